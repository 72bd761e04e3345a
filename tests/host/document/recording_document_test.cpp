// The module's document in a recording of the host, through the loader: libtarvik.so registers its
// document class and calculation classes, the host opens the bundled occlusion sample with the
// module's document in it and runs the document's commands, offline and while it samples.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include <gtest/gtest.h>

#include "host/document/RecordingDocument.h"
#include "host/engine/CalcClassCatalog.h"
#include "host/framework/Text.h"
#include "host/framework/UnitConversion.h"
#include "host/loader/Host.h"
#include "host/recording/DelimitedImport.h"
#include "platform/vantrel/EventRecords.h"
#include "platform/vantrel/IRecordData.h"
#include "platform/vantrel/ISampleBlocks.h"

namespace {

using namespace Vantrel;
using Bytes = std::vector<BYTE>;

constexpr GUID kTarvikDocumentGUID = MakeGuid("{63A4A828-9A7F-4690-8267-4BA020CFC59B}");
const std::filesystem::path kDocumentData = TARVIK_SOURCE_DIR "/tests/data/document";
constexpr std::string_view kAnalyzer =
    "TarvikAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, "
    "2147483647, 2147483647), 0, 0, 2147483647, 2147483647)";
// The offset of the online flag in the golden set-up stream 0: the set-up model's state after the
// storage header, version, count and its id.
constexpr std::size_t kOnlineFlag = 71;

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ModuleDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(host.LoadModule(), S_OK);
        InstallRecordingServices(host.Zar());
        catalog = ComPtr<CalcClassCatalog>::Adopt(new CalcClassCatalog);
        const ClassRegistry& registry = host.Zar().Classes();
        for (const RegisteredClass& registered : registry.Registrations())
            if (ICAFClassObject* object =
                    registered.accepted ? registry.FindClass(registered.typeId) : nullptr)
                catalog->add(object);
        documentClass = QueryInterfacePtr<ICustomDocClass>(registry.FindClass(DocId(0)), IID_ICustomDocClass);
        ASSERT_TRUE(documentClass);
        ImportResult imported = importDelimitedFile(TARVIK_SOURCE_DIR "/data/mouse-occlusion.csv");
        ASSERT_TRUE(imported.ok());
        sample = std::make_unique<Recording>(std::move(imported.recording()));
    }

    void TearDown() override {
        if (document)
            document->closeModuleDocument();
        document.Reset();
        documentClass.Reset();
        catalog.Reset();
        host.UnloadModule();
    }

    DWORD DocId(WORD n) {
        return (static_cast<DWORD>(host.Zar().MessageIds().NumberOf(kTarvikDocumentGUID)) << 16) | n;
    }

    RecordingDocument& Open(Recording& recording, const Bytes& stream0) {
        document = ComPtr<RecordingDocument>::Adopt(
            new RecordingDocument(host.Zar(), recording, ComPtr<ICalcService>(catalog.Get()), 3));
        document->storeStream(0, stream0);
        document->storeStream(1, ReadBytes(kDocumentData / "setup-stream1.bin"));
        EXPECT_EQ(document->openModuleDocument(documentClass.Get()), S_OK);
        return *document.Get();
    }

    std::string Formula(std::u16string_view channel) {
        const auto* c = document->data().channel(channel);
        return c ? std::string(c->formula.begin(), c->formula.end()) : std::string();
    }

    // The loop events of the "tarvik" channel (not the trailing event of a record): their ticks.
    std::vector<std::int32_t> LoopTicks() {
        const auto* loops = document->data().channel(u"tarvik");
        std::vector<std::int32_t> ticks;
        for (std::int32_t r = 0; loops && loops->calculation && r < sample->recordCount(); ++r) {
            const EventBytes events = loops->calculation->events(r);
            for (std::size_t at = 0; at + kLoopEventBytes <= events.size(); at += kLoopEventBytes) {
                const auto head = ReadEventRecord<LoopEventHead>(events.data() + at);
                if (head.state != LoopEventHead::LastInBlock)
                    ticks.push_back(head.tick);
            }
        }
        return ticks;
    }

    // The recording opened with the analysis online, its online-data sink added, and analysed.
    bool OpenAnalysedOnline(Recording& recording) {
        Bytes online = ReadBytes(kDocumentData / "setup-stream0.bin");
        online.at(kOnlineFlag) = 1;
        Open(recording, online);
        document->notifyDataChanged(); // the document adds its online-data sink
        return document->sendMessage(DocId(257));
    }

    // A record of the sample's first ticks sampled into recording in one block; none: stopped before its
    // first sample.
    void SampleRecord(Recording& recording, std::size_t ticks) {
        const Record& source = sample->record(0);
        recording.startSampling(1.0 / source.sampleRate());
        std::vector<std::vector<float>> block;
        for (std::size_t c = 0; c < recording.channelCount(); ++c) {
            const auto samples = source.samples(c);
            block.emplace_back(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(ticks));
        }
        if (ticks > 0)
            recording.appendBlock(block);
        recording.stopSampling();
    }

    // The loops of a record of the "tarvik" channel as the loop table reads them (its events but the
    // trailing one).
    std::size_t LoopsOfRecord(std::int32_t record) {
        const auto events = document->data().channelEvents(u"tarvik", record);
        std::size_t count = 0;
        for (std::size_t at = 0; events && at + kLoopEventBytes <= events->size(); at += kLoopEventBytes)
            count += ReadEventRecord<LoopEventHead>(events->data() + at).state != LoopEventHead::LastInBlock;
        return count;
    }

    std::vector<std::uint32_t> ChangeNotices() {
        std::vector<std::uint32_t> flags;
        for (const auto& notice : document->notices())
            if (notice.id == DocId(33))
                flags.push_back(static_cast<std::uint32_t>(notice.payload));
        return flags;
    }

    Host host;
    ComPtr<CalcClassCatalog> catalog;
    ComPtr<ICustomDocClass> documentClass;
    std::unique_ptr<Recording> sample;
    ComPtr<RecordingDocument> document;
};

TEST_F(ModuleDocument, AnalyzeOnTheOcclusionSampleWritesTheFormulasAndFindsTheLoopsVantrelPrints) {
    Open(*sample, ReadBytes(kDocumentData / "setup-stream0.bin"));
    ASSERT_TRUE(document->sendMessage(DocId(257)));
    EXPECT_EQ(Formula(u"tarvik"), kAnalyzer);
    EXPECT_EQ(Formula(u"pvvolumewithoutvp"), "ch(2, \"base\")");
    const std::string pva = Formula(u"pva");
    EXPECT_EQ(pva.rfind("PVACalc(tarvik, 0, 1, ", 0), 0u) << pva;

    // What vantrel prints: the loop events of "tarvik" as the host's engine computes them.
    std::vector<std::int32_t> printed;
    const EventBytes events = document->data().channel(u"tarvik")->calculation->events(0);
    for (std::size_t i = 0; i < events.size() / kLoopEventBytes; ++i)
        if (const auto e = ReadEventRecord<LoopEventHead>(events.data() + i * kLoopEventBytes);
            e.state != LoopEventHead::LastInBlock)
            printed.push_back(e.tick);
    EXPECT_EQ(LoopTicks(), printed);

    const std::vector<std::uint32_t> notices = ChangeNotices();
    ASSERT_FALSE(notices.empty()) << "message 33 went out";
    EXPECT_EQ(notices.front() & 0x4A, 0x4Au) << "updated, loops rebuilt, inclusion applied";
    EXPECT_EQ(host.Zar().Progress().opened().at(0)->percents.back(), 100);
    const auto& all = document->notices();
    const auto loopChannel =
        std::find_if(all.begin(), all.end(), [](const DocumentNotice& n) { return n.loopChannel; });
    ASSERT_NE(loopChannel, all.end()) << "message 52 names the loop-event channel";
    EXPECT_EQ(*loopChannel->loopChannel, document->data().channel(u"tarvik")->ref);
    // The analysis is saved with the document: the volume channel's unit and the marker channel.
    ASSERT_EQ(document->saveSettings(), S_OK);
    EXPECT_GT(document->storedStream(0)->size(), ReadBytes(kDocumentData / "setup-stream0.bin").size());
}

// Saving the settings leaves them marked changed until what was saved is kept: a file that could not
// be written loses nothing, and the program asks again before it ends.
TEST_F(ModuleDocument, SavedSettingsStayChangedUntilTheyAreKept) {
    Open(*sample, ReadBytes(kDocumentData / "setup-stream0.bin"));
    ASSERT_TRUE(document->sendMessage(DocId(257)));
    document->runAnalysisQueue();
    ASSERT_TRUE(document->settingsChanged()) << "analysed";
    ASSERT_EQ(document->saveSettings(), S_OK);
    ASSERT_TRUE(document->storedStream(0) && document->storedStream(1));
    EXPECT_TRUE(document->settingsChanged()) << "saved into memory, not yet kept";
    document->settingsKept();
    EXPECT_FALSE(document->settingsChanged());
    ASSERT_TRUE(document->sendMessage(DocId(257)));
    EXPECT_TRUE(document->settingsChanged()) << "analysed again";
}

// With the analysis online, the host's online data reach the document as the recording samples.
TEST_F(ModuleDocument, SampledInBlocksTheDocumentReadsTheLoopsAsTheyArrive) {
    Recording sampled(sample->channels());
    ASSERT_TRUE(OpenAnalysedOnline(sampled));
    const std::size_t before = ChangeNotices().size();
    const Record& source = sample->record(0);
    sampled.startSampling(1.0 / source.sampleRate());
    for (std::size_t first = 0; first < static_cast<std::size_t>(source.tickCount()); first += 500) {
        std::vector<std::vector<float>> block;
        for (std::size_t c = 0; c < sampled.channelCount(); ++c) {
            const auto samples = source.samples(c);
            block.emplace_back(samples.begin() + static_cast<std::ptrdiff_t>(first),
                               samples.begin() +
                                   static_cast<std::ptrdiff_t>(std::min(first + 500, samples.size())));
        }
        sampled.appendBlock(block);
    }
    sampled.stopSampling();
    const std::vector<std::uint32_t> notices = ChangeNotices();
    const auto read = std::count(notices.begin() + static_cast<std::ptrdiff_t>(before), notices.end(), 0x18u);
    EXPECT_GE(read, 10) << "loops read block by block";
    document->closeModuleDocument();
    document.Reset(); // before the recording it reads
}

// Sampling rebuilds the loop data without its pressure-volume areas, which are computed once the host
// is idle again: a record that brings no new loop (stopped after a few samples) left them empty, and
// the table's PVA, PE and CE columns and the PVA relations with them, where the command line gives
// them for the same samples.
TEST_F(ModuleDocument, ARecordWithoutNewLoopsLeavesThePressureVolumeAreasComputed) {
    Recording sampled(sample->channels());
    ASSERT_TRUE(OpenAnalysedOnline(sampled));
    // The whole record, then one of a few samples, then one stopped before its first sample.
    for (const std::size_t ticks :
         {static_cast<std::size_t>(sample->record(0).tickCount()), std::size_t{15}, std::size_t{0}}) {
        SCOPED_TRACE(ticks);
        SampleRecord(sampled, ticks);
        const std::string pva = Formula(u"pva");
        EXPECT_EQ(pva.rfind("PVACalc(tarvik, 0, 1, ", 0), 0u) << pva;
    }
    EXPECT_GT(LoopsOfRecord(0), 10u);
    document->closeModuleDocument();
    document.Reset(); // before the recording it reads
}

// Analyze while sampling turned on after records analyses from the next record on. A last record that
// sampling stopped before its first sample is sampled again in its place: the analysis began after it,
// so the record sampled there was not analysed ("No loops") and settings saved then named a record
// the recording lacked; and the loops read of it while it was empty were kept, so the table showed
// its loops' values as zeros.
TEST_F(ModuleDocument, AnalysedWhileSamplingAfterARecordWithoutSamplesTheRecordSampledInItsPlaceIsAnalysed) {
    Recording sampled(sample->channels());
    Open(sampled, ReadBytes(kDocumentData / "setup-stream0.bin"));
    document->notifyDataChanged();
    const std::size_t ticks = static_cast<std::size_t>(sample->record(0).tickCount());
    SampleRecord(sampled, ticks);
    SampleRecord(sampled, 0);
    ASSERT_EQ(sampled.recordCount(), 2);
    ASSERT_TRUE(document->sendMessage(DocId(260))); // Tarvik > Analyze while sampling
    EXPECT_EQ(LoopsOfRecord(1), 0u) << "stopped before its first sample";
    SampleRecord(sampled, ticks);
    ASSERT_EQ(sampled.recordCount(), 2) << "sampled in the empty record's place";
    EXPECT_EQ(LoopsOfRecord(0), 0u) << "sampled before the analysis";
    EXPECT_GT(LoopsOfRecord(1), 10u);
    const std::string formula = Formula(u"tarvik");
    EXPECT_TRUE(formula.ends_with(", 1, 0, -1, -1)")) << formula;
    document->closeModuleDocument();
    document.Reset(); // before the recording it reads
}

// What the document told the windows of the selection.
class SelectionListener final : public RecordingDocumentListener {
public:
    void viewMessage(const HostMessageRecord&) override {}
    void redraw() override {}
    void showPosition(HostTickPosition) override {}
    void selectionChanged() override { ++changes; }
    void channelShownChanged(LONG) override {}
    int changes = 0;
};

// Settings of another recording keep a stretch in records this one lacks, and Tarvik > Reselect
// Analyzed Data selected it: the main window's status line then asked for a record that is not there
// and the program ended on the exception. Such a stretch selects nothing.
TEST_F(ModuleDocument, AStretchInRecordsTheRecordingLacksSelectsNothing) {
    RecordingDocument& opened = Open(*sample, ReadBytes(kDocumentData / "setup-stream0.bin"));
    SelectionListener listener;
    opened.setListener(&listener);
    const SelectionKind* kind = nullptr;
    constexpr LONG kNone = 2147483647;
    for (const auto& [from, to] : {std::pair{HostTickPosition{1, 0}, HostTickPosition{1, 900}},
                                   {HostTickPosition{0, 0}, HostTickPosition{kNone, kNone}},
                                   {HostTickPosition{-1, 5}, HostTickPosition{0, 10}},
                                   {HostTickPosition{0, -3}, HostTickPosition{0, 10}}}) {
        EXPECT_EQ(opened.SelectRange(0, kind, from, to), E_INVALIDARG);
        EXPECT_FALSE(opened.selection().has_value());
    }
    EXPECT_EQ(listener.changes, 0);
    ASSERT_EQ(opened.SelectRange(0, kind, HostTickPosition{0, 100}, HostTickPosition{0, 900}), S_OK);
    EXPECT_EQ(opened.selection()->second.tick, 900);
    EXPECT_EQ(listener.changes, 1);
    opened.setListener(nullptr);
}

// The module's document class as another module's would answer its document GUID.
class OtherDocumentClass final : public ComObject<ICustomDocClass> {
public:
    explicit OtherDocumentClass(ComPtr<ICustomDocClass> inner) : mInner(std::move(inner)) {}
    HRESULT GetClassId(DWORD* id) override { return mInner->GetClassId(id); }
    HRESULT GetTypeGuid(const GUID** type) override { return mInner->GetTypeGuid(type); }
    HRESULT GetNameBSTR(BSTR* name) override { return mInner->GetNameBSTR(name); }
    HRESULT IsTypeGuid(const GUID* type) override { return mInner->IsTypeGuid(type); }
    HRESULT GetName(BSTR* name) override { return mInner->GetName(name); }
    HRESULT GetFlags(DWORD* flags) override { return mInner->GetFlags(flags); }
    HRESULT CreateDocument(ULONG_PTR a, IUnknown* creator, DWORD flags, IUnknown** made,
                           ULONG_PTR b) override {
        return mInner->CreateDocument(a, creator, flags, made, b);
    }
    HRESULT AttachCommandTarget(IUnknown* object, ULONG_PTR value) override {
        return mInner->AttachCommandTarget(object, value);
    }
    HRESULT GetDocumentGuid(const GUID** guid) override {
        static constexpr GUID kOther = MakeGuid("{0D1E2F30-4152-6374-8596-A7B8C9DAEBFC}");
        *guid = &kOther;
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_ICustomDocClass || iid == IID_ICAFClassObject ? static_cast<ICustomDocClass*>(this)
                                                                        : nullptr;
    }
    ComPtr<ICustomDocClass> mInner;
};

// A recording that keeps no settings starts the module's settings objects new; stored settings are
// loaded into the document's objects only when they are of the document class that opened.
TEST_F(ModuleDocument, SettingsObjectsAreLoadedOrStartedNewAndOnlyOfTheDocumentsClass) {
    const auto make = [&] {
        return ComPtr<RecordingDocument>::Adopt(
            new RecordingDocument(host.Zar(), *sample, ComPtr<ICalcService>(catalog.Get()), 3));
    };
    document = make();
    ASSERT_EQ(document->openModuleDocument(documentClass.Get()), S_OK);
    EXPECT_EQ(document->settingsStartedNew(), 2);
    EXPECT_EQ(document->settingsReads(), 0);
    document->closeModuleDocument();

    Open(*sample, ReadBytes(kDocumentData / "setup-stream0.bin"));
    EXPECT_EQ(document->settingsStartedNew(), 0);
    EXPECT_EQ(document->settingsReads(), 2);
    EXPECT_EQ(document->settingsLoadResult(0), S_OK);
    document->closeModuleDocument();

    document = make();
    document->storeStream(0, ReadBytes(kDocumentData / "setup-stream0.bin"));
    document->storeStream(1, ReadBytes(kDocumentData / "setup-stream1.bin"));
    const auto other = ComPtr<OtherDocumentClass>::Adopt(new OtherDocumentClass(documentClass));
    ASSERT_EQ(document->openModuleDocument(other.Get()), S_OK);
    EXPECT_EQ(document->settingsReads(), 0)
        << "the settings are the module's document's, not another class's";
    EXPECT_NE(document->settingsLoadResult(0), S_OK);
    EXPECT_NE(document->settingsLoadResult(1), S_OK);
}

// The host's windows of a document: which channels it was told are shown anew.
// The notices a window observing the document receives.
class NoticeRecorder final : public ComObject<IObserver> {
public:
    HRESULT Register(ISubjectService*) override { return S_OK; }
    HRESULT Notify(ISubject*, DWORD id, DWORD, ULONG_PTR) override {
        ids.push_back(id);
        return S_OK;
    }
    std::vector<DWORD> ids;

private:
    void* find(REFIID iid) override { return iid == IID_IObserver ? static_cast<IObserver*>(this) : nullptr; }
};

class ShownListener final : public RecordingDocumentListener {
public:
    void viewMessage(const HostMessageRecord&) override {}
    void redraw() override {}
    void showPosition(HostTickPosition) override {}
    void selectionChanged() override {}
    void channelShownChanged(LONG channel) override { shownAnew.push_back(channel); }
    std::vector<LONG> shownAnew;
};

// A calibration the module installs on a channel (a unit conversion) reaches every reader of the
// host's: its own data and sample blocks, the record sources of its panes (values, ranges, units) and
// its windows, told that the channel is shown anew. Given back its recorded unit, the channel shows
// its samples as recorded again.
TEST(ShownChannels, AChannelGivenAUnitIsShownThroughItByEveryReaderAndAsRecordedAgainWithout) {
    Host host;
    InstallRecordingServices(host.Zar());
    ImportResult imported = importDelimitedFile(TARVIK_SOURCE_DIR "/data/mouse-occlusion.csv");
    ASSERT_TRUE(imported.ok());
    Recording& recording = imported.recording();
    auto document = ComPtr<RecordingDocument>::Adopt(new RecordingDocument(host.Zar(), recording, {}, 3));
    ShownListener listener;
    document->setListener(&listener);
    const auto observer = ComPtr<NoticeRecorder>::Adopt(new NoticeRecorder);
    ASSERT_EQ(document->Attach(observer.Get()), S_OK);
    const DWORD reread =
        (static_cast<DWORD>(host.Zar().MessageIds().NumberOf(kRecordingNoticeSpace)) << 16) | kRefreshNotice;
    ComPtr<IRecordSource> pane;
    ASSERT_EQ(document->CreateRecordSource(0, pane.Put()), S_OK);
    const auto paneData = pane.Query<IRecordData>(IID_IRecordData);
    const auto ownData =
        QueryInterfacePtr<IRecordData>(static_cast<IHostDocument*>(document.Get()), IID_IRecordData);
    ASSERT_TRUE(paneData && ownData);
    const auto blocks =
        QueryInterfacePtr<ISampleBlocks>(static_cast<IDocumentData*>(&document->data()), IID_ISampleBlocks);
    ASSERT_TRUE(blocks);
    const std::span<const float> recorded = recording.record(0).samples(1);
    const auto [lowest, highest] = std::minmax_element(recorded.begin(), recorded.end());
    const auto text = [](const char16_t* t) { return ComPtr<IAutoOvoString>::Adopt(MakeString(t)); };

    // The volume channel in uL through the line 2 v + 3, in uL (its raw unit is L with the micro prefix).
    struct Case {
        const char* name;
        const char16_t* shownUnit; // the base unit of the conversion; empty: the recorded one again
        double gain, offset;
        const char* unit;
    } const cases[] = {{"calibrated", u"L", 2.0, 3.0, "uL"}, {"as recorded", nullptr, 1.0, 0.0, "uL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUnknown> conversion;
        if (c.shownUnit != nullptr) {
            UnitRawInfo raw;
            raw.prefixCode = 6; // micro
            ASSERT_EQ(host.Zar().Units().MakeTwoPointConversion(
                          0, &raw, text(u"L").Get(), text(u"0u").Get(), text(u"1u").Get(), text(u"3").Get(),
                          text(u"5").Get(), text(c.shownUnit).Get(), 6, 2, 0, conversion.Put(), nullptr,
                          nullptr, nullptr),
                      S_OK);
        } else {
            conversion =
                ComPtr<IUnknown>(static_cast<IUnitConversion*>(UnitConversion::fromText("uL").Get()));
        }
        listener.shownAnew.clear();
        observer->ids.clear();
        ASSERT_EQ(document->data().applyUnit(1, conversion.Get()), S_OK);
        EXPECT_EQ(listener.shownAnew, std::vector<LONG>{1});
        EXPECT_EQ(observer->ids, std::vector<DWORD>{reread}) << "observing windows read the channels again";
        const ShownChannel shown = document->data().shownChannel(1);
        EXPECT_NEAR(shown.gain, c.gain, 1e-12);
        EXPECT_NEAR(shown.offset, c.offset, 1e-12);
        EXPECT_EQ(shown.unit, c.unit);
        const auto value = [&](double sample) { return c.gain * sample + c.offset; };

        float read[4] = {};
        LONG count = 0;
        ASSERT_EQ(blocks->ReadSamples(1, 0, 100, 4, read, &count), S_OK);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(read[i], static_cast<float>(value(recorded[100 + static_cast<std::size_t>(i)])))
                << i;
        for (IRecordData* data : {paneData.Get(), ownData.Get()}) {
            double at = 0.0, low = 0.0, high = 0.0;
            LONGLONG position = 0;
            ASSERT_EQ(data->TickToPosition(100, 0, &position), S_OK);
            ASSERT_EQ(data->GetValue(0, position, 1, &at), S_OK);
            EXPECT_FLOAT_EQ(static_cast<float>(at), static_cast<float>(value(recorded[100])));
            BSTR name = nullptr, unit = nullptr;
            ASSERT_EQ(data->GetChannelInfo(1, 0, &name, &unit, &low, &high), S_OK);
            EXPECT_EQ(std::u16string(unit, SysStringLen(unit)), Utf8ToUtf16(c.unit));
            SysFreeString(name);
            SysFreeString(unit);
            EXPECT_FLOAT_EQ(static_cast<float>(low), static_cast<float>(value(*lowest)));
            EXPECT_FLOAT_EQ(static_cast<float>(high), static_cast<float>(value(*highest)));
        }
    }
    document->Detach(observer.Get());
    document->setListener(nullptr);
}

// Channel Settings' two points are typed in the units the dialog shows them in: the recorded values in
// the channel's recorded unit ("Recorded (uL)"), the shown ones in the unit chosen.
TEST(ShownChannels, ChannelSettingsTakeTheRecordedValuesInTheRecordedUnit) {
    Host host;
    InstallRecordingServices(host.Zar());
    ImportResult imported = importDelimitedFile(TARVIK_SOURCE_DIR "/data/mouse-occlusion.csv");
    ASSERT_TRUE(imported.ok());
    Recording& recording = imported.recording();
    auto document = ComPtr<RecordingDocument>::Adopt(new RecordingDocument(host.Zar(), recording, {}, 3));
    struct Case {
        LONG channel; // 0 Pressure (mmHg), 1 Volume (uL)
        std::u16string points[4];
        const char16_t* unit;
        double gain, offset; // shown = gain * recorded + offset
        const char* shown;
    } const cases[] = {
        {0, {u"0", u"1", u"0", u"2"}, u"mmHg", 2.0, 0.0, "mmHg"},
        {1, {u"0", u"1", u"0", u"2"}, u"uL", 2.0, 0.0, "uL"},
        {1, {u"10", u"20", u"0.01", u"0.02"}, u"mL", 0.001, 0.0, "mL"},
        {1, {u"0", u"100", u"5", u"105"}, u"uL", 1.0, 5.0, "uL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " on channel " + std::to_string(c.channel));
        ASSERT_TRUE(document->scaleChannel(c.channel, c.points, c.unit));
        const ShownChannel shown = document->data().shownChannel(c.channel);
        EXPECT_NEAR(shown.gain, c.gain, 1e-9 * c.gain);
        EXPECT_NEAR(shown.offset, c.offset, 1e-9);
        EXPECT_EQ(shown.unit, c.shown);
    }
}

// The analysis manager answers later what a client asks for: a settings object handed over once it
// has begun loading asks for a rerun, as a client's own request does, once however often.
TEST(AnalysisQueue, SettingsHandedOverLoadedAskForARerunOfTheirClient) {
    auto manager =
        ComPtr<AnalysisManager>::Adopt(new AnalysisManager([](WORD, const std::vector<DWORD>&) {}));
    LONG key = -1;
    ASSERT_EQ(manager->RegisterClient(nullptr, nullptr, &key), S_OK);
    // Any object stands for a client's settings object here.
    const ComPtr<UnitConversion> settings = UnitConversion::fromText("V");
    ASSERT_EQ(manager->SetSettingsObject(key, 0, static_cast<IUnitConversion*>(settings.Get()), 0), S_OK);
    EXPECT_EQ(manager->pending(), 0u) << "settings not loaded: nothing to run again";
    ASSERT_EQ(manager->SetSettingsObject(key, 1, static_cast<IUnitConversion*>(settings.Get()), 0xFFFF),
              S_OK);
    ASSERT_EQ(manager->RequestRun(key), S_OK);
    EXPECT_EQ(manager->pending(), 1u);
    EXPECT_EQ(manager->runPending(), 1);
    EXPECT_EQ(manager->pending(), 0u);
}

} // namespace
