/*
 * Checks the module's queries to its host: version text, class id, channel objects and units, and
 * graph settings. Small fakes play the document; they answer for chosen channels and records and
 * note the flags they were asked with. Many tests fill an output with a marker value first, so
 * that a cleared result can be told from an untouched one. The graph tests set preferences with
 * and without a view and then read the combined settings.
 */
#include "module/ModuleVersion.h"

#include "module/GraphDisplayInfoFromHost.h"

#include "host/com/ComObject.h"
#include "tests/support/FakeCalcSources.h"
#include "tests/support/ModuleHost.h"

#include <set>

namespace {

using Ovo::String;
using TarvikTest::ModuleHost;

// A text appears only when the build is below 1024 and the version ends in one of the accepted
// words. Build 1023 passes and 1024 does not; "1.2 Final Rev" fails because Final is not at its
// end. The description is not judged, so even N/A is shown.
TEST(ModuleVersionText, ShowsPreReleaseAndFinalBuildsOnly) {
    struct Case {
        WORD build;
        const char16_t* version;
        const char16_t* description;
        const char16_t* shown;
    };
    const Case cases[] = {
        {0, u"1.2 Beta", u"Tarvik", u"Tarvik 1.2 Beta"},
        {0, u"1.2 Alpha", u"Tarvik", u"Tarvik 1.2 Alpha"},
        {0, u"1.2 Final", u"Tarvik", u"Tarvik 1.2 Final"},
        {0, u"1.2 Final Rev", u"Tarvik", u""},
        {0, u"1.2", u"Tarvik", u""},
        {1024, u"1.2 Beta", u"Tarvik", u""},
        {1023, u"1.2 Beta", u"N/A", u"N/A 1.2 Beta"},
        {0, u"N/A", u"Tarvik", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            Tarvik::ModuleVersionTextFor(c.build, String(c.version), String(c.description)).ToU16String(),
            c.shown)
            << String(c.version).ToUtf8() << " build " << c.build;
    // 300 characters, a space and "Beta" would make 305, so the result is cut to 256.
    const String longDescription(std::u16string(300, u'x').c_str());
    EXPECT_EQ(Tarvik::ModuleVersionTextFor(0, String(u"Beta"), longDescription).Length(), 256);
}

class ModuleQueries : public ModuleHost {};

TEST_F(ModuleQueries, TheCalculationObjectClassIsNumberOneOfTheExtensionSpace) {
    const WORD space = Zar().MessageIds().NumberOf(MakeGuid("{C3397303-5AAD-11D3-AB07-00A0CC40B4CE}"));
    // The space number fills the high word and the object's number the low one: a space of 0x0123
    // would give 0x01230001.
    EXPECT_EQ(Tarvik::CalcObjectClassId(), (static_cast<DWORD>(space) << 16) | 1);
}

TEST_F(ModuleQueries, ADocumentWithoutChannelsHasNoChannelObject) {
    // Starts as a valid pointer, so the null check shows that a failed query clears its output.
    IUnknown* object = &host->Tests();
    EXPECT_FALSE(Tarvik::GetChannelObject(&host->Tests(), 0, &object));
    EXPECT_EQ(object, nullptr);
    EXPECT_FALSE(Tarvik::GetChannelObject(nullptr, 0, &object));
}

// Document data whose channel 1 has the unit mmHg in record 0 only.
struct UnitData : IDocumentData, IUnitName {
    // Adds no reference on success: the object lives on the stack or inside another one, and its
    // counts are fixed at 1.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = iid == IID_IUnitName ? static_cast<IUnitName*>(this) : nullptr;
        return *out == nullptr ? E_NOINTERFACE : S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetRecordCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetRecordEndTick(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetChannelCount(LONG, DWORD, LONG*) override { return E_NOTIMPL; }
    HRESULT GetChannelEvents(LONG, LONG, LONG, IEnumEventEx**) override { return E_NOTIMPL; }
    HRESULT GetChannelSamples(LONG, DWORD, LONG, LONG, ISampleChannel**) override { return E_NOTIMPL; }
    // Channel 1 in record 0 is the only pair with a unit. The result is cast to IDocumentData
    // first, because both bases lead to IUnknown and the direct conversion would be ambiguous.
    HRESULT GetChannelUnit(LONG channel, LONG record, DWORD flags, IUnknown** unit) override {
        flagsSeen = flags;
        *unit = channel == 1 && record == 0 ? static_cast<IDocumentData*>(this) : nullptr;
        return *unit == nullptr ? S_FALSE : S_OK;
    }
    HRESULT GetBaseText(IAutoOvoString** text) override {
        *text = String(u"mmHg").GetInterface();
        return S_OK;
    }
    HRESULT GetPrefixCode(LONG* code) override {
        *code = 7; // m
        return S_OK;
    }
    DWORD flagsSeen = 0;
};

TEST(ChannelQueries, TheUnitOfAChannelInARecordComesFromTheDocumentsData) {
    UnitData data;
    // Begins with a unit the document does not supply, so a failed query that wrote to it would
    // show.
    Ovo::Unit unit(L"V");
    EXPECT_FALSE(Tarvik::GetChannelUnitText(&data, 1, 3, unit));
    EXPECT_EQ(unit.Text(), L"V") << "unchanged";
    EXPECT_TRUE(Tarvik::GetChannelUnitText(&data, 1, 0, unit));
    // The prefix m is put before the base text mmHg, which gives three m in a row.
    EXPECT_EQ(unit.Text(), L"mmmHg");
    EXPECT_EQ(data.flagsSeen, kDataUnitFlags);
    EXPECT_FALSE(Tarvik::GetChannelUnitText(nullptr, 1, 0, unit));
}

// A document whose channel 2 has data in records 1 and 3, each with a unit object of its own,
// and whose selection starts in a record chosen by the test.
struct UnitSourceDocument
    : Vantrel::ComObject<IHostDocObject, IHostDataObject, IDocumentData, IHostSelection> {
    std::set<LONG> recordsWithData{1, 3};
    // INT32_MAX stands for no selection; GetSelection then returns null and S_FALSE.
    LONG selectedRecord = INT32_MAX;
    std::vector<DWORD> probeFlags;
    // Indexed by record number, so the four elements cover records 0 to 3. A new entry in
    // recordsWithData above 3 would need a longer array.
    UnitData units[4];

    // The selection interface is left out here, so it can only be had through GetSelection.
    void* find(REFIID iid) override {
        if (iid == IID_IHostDocObject)
            return static_cast<IHostDocObject*>(this);
        if (iid == IID_IHostDataObject)
            return static_cast<IHostDataObject*>(this);
        if (iid == IID_IDocumentData)
            return static_cast<IDocumentData*>(this);
        return nullptr;
    }
    HRESULT GetDataObject(DWORD, IHostDataObject** out) override {
        // The caller receives a reference and must release it; the final count of the test depends
        // on that.
        AddRef();
        *out = this;
        return S_OK;
    }
    HRESULT GetSelection(DWORD, IHostSelection** out) override {
        *out = selectedRecord == INT32_MAX ? nullptr : static_cast<IHostSelection*>(this);
        if (*out)
            AddRef();
        return *out ? S_OK : S_FALSE;
    }
    // Positions map to themselves, so the record a test passes in is the record that gets probed.
    HRESULT MapPosition(HostTickPosition in, HostTickPosition* out) override {
        *out = in;
        return S_OK;
    }
    HRESULT ReportPosition(HostTickPosition in, HostTickPosition* out) override {
        return MapPosition(in, out);
    }
    HRESULT GetTickCount(DWORD, std::int64_t*) override { return E_NOTIMPL; }
    // Both ends lie in the selected record, so only that record number decides which unit is
    // found.
    HRESULT GetEnds(HostTickPosition* a, HostTickPosition* b) override {
        *a = {selectedRecord, 5};
        *b = {selectedRecord, 50};
        return S_OK;
    }
    HRESULT HasSelection(WORD* present) override {
        *present = 1;
        return S_OK;
    }
    HRESULT GetRecordCount(LONG*) override { return E_NOTIMPL; }
    HRESULT GetRecordEndTick(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT GetChannelCount(LONG, DWORD, LONG*) override { return E_NOTIMPL; }
    HRESULT GetChannelEvents(LONG, LONG, LONG, IEnumEventEx**) override { return E_NOTIMPL; }
    HRESULT GetChannelSamples(LONG channel, DWORD flags, LONG record, LONG, ISampleChannel** out) override {
        // Noted before the channel and record are checked, so probes that fail are covered by the
        // flag check too.
        probeFlags.push_back(flags);
        *out = nullptr;
        if (channel != 2 || !recordsWithData.contains(record))
            return E_FAIL;
        *out = new FakeEngine::SampleChannel(std::make_shared<FakeEngine::SampleData>());
        return S_OK;
    }
    // Uses the same condition as the samples above, so a record has a unit exactly when it has
    // data. Each record returns its own object, and the pointer alone tells which one was chosen.
    HRESULT GetChannelUnit(LONG channel, LONG record, DWORD, IUnknown** unit) override {
        *unit = channel == 2 && recordsWithData.contains(record)
                    ? static_cast<IDocumentData*>(&units[static_cast<std::size_t>(record)])
                    : nullptr;
        return *unit ? S_OK : S_FALSE;
    }
};

TEST(ChannelQueries, TheUnitSourceIsTheRangesStartThenTheSelectionsWhereTheChannelHasData) {
    // Held by the single reference it starts with, so the Release at the end must reach 0.
    auto* document = new UnitSourceDocument;
    const auto source = [&](HostTickPosition rangeStart) -> IUnknown* {
        // A marker that is never followed. If the function left its output alone, the check
        // against found would fail for an unsuccessful search.
        IUnknown* unit = reinterpret_cast<IUnknown*>(std::uintptr_t{1});
        const bool found = Tarvik::FindChannelUnitSource(document, 2, rangeStart, &unit);
        EXPECT_EQ(found, unit != nullptr);
        return unit;
    };
    // With the selection in record 1, a range that starts in record 3 yields unit 3, since both
    // have data and the range comes first. A start in record 0, which has none, falls back to unit
    // 1.
    document->selectedRecord = 1;
    EXPECT_EQ(source({3, 0}), static_cast<IDocumentData*>(&document->units[3])) << "the range's start first";
    EXPECT_EQ(source({0, 0}), static_cast<IDocumentData*>(&document->units[1]))
        << "no data there: the selection";
    // INT32_MAX as the range's start names no record with data, so the selection decides again.
    EXPECT_EQ(source({INT32_MAX, INT32_MAX}), static_cast<IDocumentData*>(&document->units[1]));
    document->selectedRecord = 2;
    EXPECT_EQ(source({0, 0}), nullptr) << "neither has data";
    document->selectedRecord = INT32_MAX;
    EXPECT_EQ(source({2, 0}), nullptr) << "no selection";
    for (const DWORD flags : document->probeFlags)
        EXPECT_EQ(flags, Tarvik::kChannelDataProbe);
    IUnknown* unit = nullptr;
    EXPECT_FALSE(Tarvik::FindChannelUnitSource(nullptr, 2, {1, 0}, &unit));
    // Zero shows that every data object and selection handed out during the searches was released.
    EXPECT_EQ(document->Release(), 0u);
}

TEST_F(ModuleQueries, GraphDisplaySettingsComeFromTheHostsPreferencesForTheView) {
    using namespace ExtLib;
    auto& preferences = host->Application().Preferences();
    // Serves only as an identity: its address is the key for the view's preferences, and it
    // answers no interface of its own.
    struct ViewSettings final : Vantrel::ComObject<IUnknown> {
        void* find(REFIID) override { return nullptr; }
    };
    const auto settings = ComPtr<ViewSettings>::Adopt(new ViewSettings);
    IUnknown* view = settings.Get();
    // A null view sets the value for all views; the entry made with view below overrides the dot
    // style for that view alone.
    preferences.Set(nullptr, kGraphFirstPreference, 0);
    preferences.Set(nullptr, kGraphSecondPreference, 3);
    preferences.Set(nullptr, kGraphGridColourPreference, 0x112233);
    preferences.Set(nullptr, kGraphDotStylePreference, 1);
    preferences.Set(view, kGraphDotStylePreference, 0);
    preferences.Set(nullptr, kGraphShownPreference, 0);
    preferences.Set(nullptr, kGraphLastPreference, 42);
    const GraphDisplayInfoFromHost forView(view);
    EXPECT_TRUE(forView.FromHost());
    EXPECT_EQ(forView.Info().first, 1u) << "0 reads as 1";
    EXPECT_EQ(forView.Info().second, 3u);
    // Red and blue change places: 0x112233 has red in its high byte, and a COLORREF keeps red in
    // the low one.
    EXPECT_EQ(forView.Info().gridColour, 0x332211u) << "as a COLORREF";
    EXPECT_EQ(forView.Info().dotStyle, 0u) << "the view's own value";
    EXPECT_FALSE(forView.Info().shown);
    EXPECT_EQ(forView.LastSetting(), 42u);
    // Without a view the override of 0 is not seen, and the general value 1 comes back.
    EXPECT_EQ(GraphDisplayInfoFromHost(nullptr).Info().dotStyle, 1u);
}

TEST(GraphDisplayInfo, TheDefaultsGoToTheDrawerWithTheCallersStyle) {
    // The function takes any type that has a matching SetDisplayInfo; this one just keeps what it
    // is given.
    struct Drawer {
        ZOzuve1::GraphDisplayInfo info;
        void SetDisplayInfo(const ZOzuve1::GraphDisplayInfo& i) { info = i; }
    } drawer;
    // Cleared first, so that the colour checked below can only have come from the call.
    drawer.info.gridColour = 0;
    // The style 1 and the flag false come from the caller and return as dotStyle and shown; the
    // other checked values are the defaults.
    ExtLib::DefaultGraphDisplayInfo(drawer, 1, false);
    EXPECT_EQ(drawer.info.first, 1u);
    EXPECT_EQ(drawer.info.second, 0xAFu);
    EXPECT_EQ(drawer.info.gridColour, 0xFFAFAFu);
    EXPECT_EQ(drawer.info.dotStyle, 1u);
    EXPECT_FALSE(drawer.info.shown);
}

} // namespace
