// The settings streams of earlier versions, built field by field: what each version holds, how
// old values are converted, and streams that are refused changing nothing.

#include <climits>
#include <cmath>
#include <random>

#include "core/NumericHelpers.h"
#include "core/StorageBinOStreamLite.h"
#include "host/framework/Text.h"
#include "tests/document/RecordingFixture.h"
#include "tests/support/LegacyStreams.h"

namespace {

using namespace Tarvik;
using Bytes = std::vector<BYTE>;
using TarvikTest::ExtraOfVersion7;
using TarvikTest::MainHead;
using TarvikTest::MainOfVersion14;
using TarvikTest::StreamBuilder;

// Expected where a count or a length does not fit the stream. The cast is needed because the
// literal is unsigned and too large for the signed 32-bit HRESULT.
constexpr HRESULT kCorrupt = static_cast<HRESULT>(0xA004820Au);

// Load and Save both fetch the settings object for a stream index and go through
// IPersistStreamInit, so the tests use the same interface for reading and writing. Index 0 is the
// main stream, index 1 the one with loop marks and the cuvette table.
class LegacySettings : public TarvikTest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        recording = TarvikTest::ImportSample("mouse-occlusion");
        Open(*recording);
        document = &OpenModule();
    }

    // Returns the reader's result unchecked, so that a test can expect success or a particular
    // refusal.
    HRESULT Load(LONG index, const Bytes& bytes) {
        ComPtr<IPersist> persist;
        DWORD word = 0;
        document->GetSettingsObject(index, kSettingsObjectKind, &word, persist.Put());
        MemoryStream* stream = MemoryStream::Create(bytes);
        const HRESULT hr = persist.Query<IPersistStreamInit>(IID_IPersistStreamInit)->Load(stream);
        // Gives back the reference from Create; the stream must not be used after this.
        stream->Release();
        return hr;
    }

    // The saved bytes serve as a snapshot of the settings: two equal results mean that nothing the
    // stream holds has changed.
    Bytes Save(LONG index) {
        ComPtr<IPersist> persist;
        DWORD word = 0;
        document->GetSettingsObject(index, kSettingsObjectKind, &word, persist.Put());
        MemoryStream* stream = MemoryStream::Create();
        persist.Query<IPersistStreamInit>(IID_IPersistStreamInit)->Save(stream, FALSE);
        // Copied into a local before the Release below, which may end the stream's life.
        Bytes bytes = stream->Bytes();
        stream->Release();
        return bytes;
    }

    ModelPtr Model(std::int32_t id) { return document->GetModel(id); }

    std::unique_ptr<Vantrel::Recording> recording;
    TarvikDocument* document = nullptr;
};

TEST_F(LegacySettings, VersionOneHoldsTheChannelsTheRegionAndTheDetector) {
    StreamBuilder s = MainHead(1);
    s.Words(23, 1).U32(0); // 23 column flags, the trailer
    ASSERT_EQ(Load(0, s.Get()), S_OK);
    const ModelPtr setup = Model(kSetupModel);
    EXPECT_FALSE(GetModelParam<ModelParam::WorkflowInUse>(setup)) << "the workflow is off";
    EXPECT_EQ(GetModelParam<ModelParam::PressureChannel>(setup), 0u);
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(setup), 1u);
    EXPECT_EQ(GetModelParam<ModelParam::PeakMinHeight>(setup), 20.0)
        << "the unscaled pressure channel leaves the height";
    EXPECT_EQ(GetModelParam<ModelParam::PeakMinPeriod>(setup), 0.5);
    EXPECT_TRUE(GetModelParam<ModelParam::AnalysisExists>(setup));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisStart>(setup), (WordPair{100, 0}));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisEnd>(setup), (WordPair{900, 0}));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisRegion>(setup), 1);
    EXPECT_EQ(GetModelParam<ModelParam::EndDiastoleSource>(setup), 0) << "no ECG source before version 10";
    EXPECT_EQ(GetModelParam<ModelParam::SelectedLoop>(setup), -1);
    // CommitChange returns false when no change is open, so this fails if the reader left its
    // values uncommitted.
    EXPECT_FALSE(setup->CommitChange()) << "committed by the reader";
}

// The head asks for an online analysis with region 0, a selection. The pair is not kept: the
// region becomes 1, online is switched off, and no analysis exists, with start and end both at {0,
// 0}.
TEST_F(LegacySettings, AnOnlineSelectionOfVersionElevenBecomesTheWholeChannel) {
    StreamBuilder s = MainHead(11, true, 0);
    s.Flag(true).Flag(true).U32(0).U32(0);                           // relations shown, linear and linear
    s.Words(23, 1).Words(4, 1).U32(3).Words(4, 1);                   // columns F0-F26, selected loop, F27-F30
    // In version 11 this block holds one word more before its check word 123456 than the version 4
    // blocks in the other tests.
    s.U32(1).U32(0).U32(0).Text(u"").Words(3, 0).U32(0).U32(123456); // the cuvette block
    s.U32(0).U32(0).Flag(false).F64(0).Flag(true).Flag(false).Text(u"ECG").U32(0);
    ASSERT_EQ(Load(0, s.Get()), S_OK);
    const ModelPtr setup = Model(kSetupModel);
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisRegion>(setup), 1);
    EXPECT_FALSE(GetModelParam<ModelParam::OnlineAnalysis>(setup));
    EXPECT_FALSE(GetModelParam<ModelParam::AnalysisExists>(setup));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisStart>(setup), (WordPair{0, 0}));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisEnd>(setup), (WordPair{0, 0}));
    EXPECT_EQ(GetModelParam<ModelParam::EcgEventSource>(setup).first, Ovo::String(u"ECG"));
}

TEST_F(LegacySettings, RelationTypesAndTheColumnsAVersionDoesNotHold) {
    // For the end-diastolic type, 2 in the stream is expected as 1. The unknown values 7 and 3 are
    // expected as 0 and 1, the same values the loop presets before loading.
    struct Case {
        std::uint32_t espvr, edpvr;
        std::int32_t expectEspvr, expectEdpvr;
    };
    for (const Case c : {Case{1, 2, 1, 1}, Case{0, 0, 0, 0}, Case{7, 3, 0, 1}}) {
        // Each case starts from the same state. The column set is emptied so that every column
        // found afterwards must have come from the load, and both models are committed so that no
        // change is open when the stream is read.
        SetModelParam<ModelParam::EsRelationType>(Model(kLoopViewModel), 0);
        SetModelParam<ModelParam::EdRelationType>(Model(kLoopViewModel), 1);
        SetModelParam<ModelParam::TableColumns>(Model(kHemoTableModel), IntSet{});
        Model(kLoopViewModel)->CommitChange();
        Model(kHemoTableModel)->CommitChange();
        StreamBuilder s = MainHead(2);
        s.Flag(true).Flag(false).U32(c.espvr).U32(c.edpvr);
        for (int flag = 0; flag < 23; ++flag)
            s.Flag(flag != 4); // column 5 hidden
        s.U32(0);
        ASSERT_EQ(Load(0, s.Get()), S_OK);
        EXPECT_EQ(GetModelParam<ModelParam::EsRelationType>(Model(kLoopViewModel)), c.expectEspvr) << c.espvr;
        EXPECT_EQ(GetModelParam<ModelParam::EdRelationType>(Model(kLoopViewModel)), c.expectEdpvr) << c.edpvr;
        const IntSet shown = GetModelParam<ModelParam::TableColumns>(Model(kHemoTableModel));
        // The stream has 23 flags but 30 columns are checked: those without a flag in version 2
        // must be switched on by the reader. Only column 5, whose flag is false, stays hidden.
        for (std::int32_t id = 0; id <= 29; ++id)
            EXPECT_EQ(shown.count(id), id == 5 ? 0u : 1u) << "column " << id;
    }
}

TEST_F(LegacySettings, OldCuvetteVolumesAreMicrolitres) {
    StreamBuilder s = MainHead(4);
    s.Flag(true).Flag(true).U32(0).U32(0).Words(23, 1).Words(4, 1).U32(0);
    // Block version 1, a count of 3, then three texts: a number, an empty text and a text that
    // does not parse.
    s.U32(1).U32(3).Text(u"12.5").Text(u"").Text(u"x");
    s.U32(0).Text(u"").Words(3, 0).U32(123456).U32(0);
    ASSERT_EQ(Load(0, s.Get()), S_OK);
    const std::vector<double> volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(Model(kCuvetteModel));
    ASSERT_EQ(volumes.size(), 3u);
    // 12.5 microlitres are stored as 12.5 * 1e-6 = 1.25e-5.
    EXPECT_DOUBLE_EQ(volumes[0], 1.25e-5);
    // A well without a usable number keeps its place as an empty value, so the wells after it do
    // not move up.
    EXPECT_TRUE(IsEmptyValue(volumes[1]));
    EXPECT_TRUE(IsEmptyValue(volumes[2])) << "a text that is not a number";
}

// Refused streams of either kind leave every setting as it was and no change open.
TEST_F(LegacySettings, RefusedStreamsChangeNothing) {
    // Requested before the first Save, so that any effect the first request for a model has on the
    // saved bytes is already in the snapshot.
    for (std::int32_t id : {kLoopViewModel, kHemoTableModel})
        Model(id);
    const Bytes before0 = Save(0), before1 = Save(1);
    StreamBuilder badCheck = MainHead(4);
    badCheck.Flag(true).Flag(true).U32(0).U32(0).Words(23, 1).Words(4, 1).U32(0);
    // 999 stands where the streams that load have 123456. The block before it is well formed, so
    // values have been read by the time the refusal comes and must not have been applied.
    badCheck.U32(1).U32(0).U32(0).Text(u"").Words(3, 0).U32(999).U32(0);
    StreamBuilder newerBlock = MainHead(4);
    // The stream ends right after block version 2, so the reader has to refuse on the version
    // alone.
    newerBlock.Flag(true).Flag(true).U32(0).U32(0).Words(23, 1).Words(4, 1).U32(0).U32(2);
    StreamBuilder hugeCount = MainHead(5);
    // The count is followed by no texts at all. It has to be held against the bytes left before
    // anything is allocated for it.
    hugeCount.Flag(true).Flag(true).U32(0).U32(0).Words(23, 1).Words(4, 1).U32(0).U32(1).U32(0xFFFFFFFFu);
    StreamBuilder marks;
    // The count 3 and its check -2 sum to 1. Three marks do follow, so the length alone would not
    // give the stream away.
    marks.U32(1).U32(0).U32(3).U32(static_cast<std::uint32_t>(-2)).Words(3, 1);
    StreamBuilder table;
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits. A size check on a 32-bit product would
    // let this table through.
    table.U32(3).U32(0).U32(0).U32(0).U32(1).U32(65536).U32(65536);
    StreamBuilder empty;
    // With no columns the table has 0 cells and needs no bytes, however many rows it claims, so
    // the row count needs a limit of its own. The check word is right, which leaves the rows as
    // the reason for refusal.
    empty.U32(3).U32(0).U32(0).U32(0).U32(1).U32(0x7FFFFFFFu).U32(0).F64(1).F64(0).U32(123456);
    StreamBuilder extraCheck;
    extraCheck.U32(2).U32(0).U32(0).U32(0).U32(1).U32(0).F64(1).F64(0).U32(7);
    struct Case {
        const char* what;
        LONG index;
        Bytes bytes;
        HRESULT expected;
    };
    const Case cases[] = {
        {"a wrong check word", 0, badCheck.Get(), E_FAIL},
        {"a cuvette block of version 2", 0, newerBlock.Get(), static_cast<HRESULT>(0xA0048205u)},
        {"a count the stream cannot hold", 0, hugeCount.Get(), kCorrupt},
        {"loop marks whose count and check do not sum to 0", 1, marks.Get(), kCorrupt},
        {"a cuvette table the stream cannot hold", 1, table.Get(), kCorrupt},
        {"a cuvette table of more empty rows than the stream has bytes", 1, empty.Get(), kCorrupt},
        {"a wrong check word of stream 1", 1, extraCheck.Get(), E_FAIL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.index, c.bytes), c.expected) << c.what;
        // Both streams are compared whichever one was loaded, since a refused load must not touch
        // the settings of the other either.
        EXPECT_EQ(Save(0), before0) << c.what;
        EXPECT_EQ(Save(1), before1) << c.what;
        // Equal bytes do not rule out a change still open; CommitChange returning false does. It
        // comes after the comparisons because it would itself commit such a change.
        for (std::int32_t id : {kSetupModel, kLoopViewModel, kCuvetteModel, kHemoTableModel, kSalineModel})
            EXPECT_FALSE(Model(id)->CommitChange()) << c.what << ": no change open in model " << id;
    }
}

// Seeded corruptions of a stream 0 of version 14 and a stream 1 of version 7: every load ends,
// refused or read, and a refused one changes nothing. ASan fails the test on any overrun or huge
// allocation.
TEST_F(LegacySettings, CorruptedStreamsNeverCrashAndRefusedOnesChangeNothing) {
    const StreamBuilder main = MainOfVersion14(), extra = ExtraOfVersion7();
    for (std::int32_t id : {kLoopViewModel, kHemoTableModel})
        Model(id);
    // The intact streams are loaded first, which also proves that the golden bytes are accepted
    // before they are corrupted.
    ASSERT_EQ(Load(0, main.Get()), S_OK);
    ASSERT_EQ(Load(1, extra.Get()), S_OK);
    // The standard fixes the sequence of mt19937 for a given seed, so a failing round can be
    // repeated from the index and round in its message.
    std::mt19937 random(5111);
    for (const auto& [index, golden] : {std::pair<LONG, Bytes>{0, main.Get()}, {1, extra.Get()}}) {
        for (int round = 0; round < 200; ++round) {
            Bytes corrupt = golden;
            // Overwrites one to three bytes, at offsets from 4 on; the first four bytes stay as
            // they were. A new byte may equal the old one, so a round can also load normally.
            for (int f = 1 + static_cast<int>(random() % 3); f > 0; --f)
                corrupt[4 + random() % (corrupt.size() - 4)] = static_cast<BYTE>(random());
            // Taken anew in each round, because a corrupted stream that is still accepted changes
            // the settings for the rounds after it.
            const Bytes before0 = Save(0), before1 = Save(1);
            if (Load(index, corrupt) != S_OK) {
                EXPECT_EQ(Save(0), before0) << index << " round " << round;
                EXPECT_EQ(Save(1), before1) << index << " round " << round;
            }
        }
    }
}

// Settings read from the old layouts and saved in the current one load and save as the same bytes.
TEST_F(LegacySettings, OldSettingsOnceSavedLoadAndSaveAsTheSameBytes) {
    ASSERT_EQ(Load(0, MainOfVersion14().Get()), S_OK);
    ASSERT_EQ(Load(1, ExtraOfVersion7().Get()), S_OK);
    // The old streams cannot serve as the expected bytes, as the layout saved here is the current
    // one. The first save is therefore loaded back and compared with the second.
    const Bytes first0 = Save(0), first1 = Save(1);
    ASSERT_EQ(Load(0, first0), S_OK);
    ASSERT_EQ(Load(1, first1), S_OK);
    EXPECT_EQ(Save(0), first0);
    EXPECT_EQ(Save(1), first1);
}

// A stream 0 cut short, anywhere up to its trailer, is refused and changes nothing.
TEST_F(LegacySettings, AStreamCutShortIsRefusedAndChangesNothing) {
    for (std::int32_t id : {kLoopViewModel, kHemoTableModel})
        Model(id);
    const Bytes before0 = Save(0), before1 = Save(1);
    for (const Bytes& full : {MainHead(1).Words(23, 1).U32(1).Get(), MainOfVersion14().Get()}) {
        // Cuts of 1 to 12 bytes go one by one to cover the fields at the end, then in steps of 37
        // (49, 86, ...) to keep the number of loads down. At least 8 bytes are left.
        for (std::size_t cut = 1; cut <= full.size() - 8; cut += cut < 12 ? 1 : 37) {
            SCOPED_TRACE(std::to_string(cut) + " bytes short of " + std::to_string(full.size()));
            // Cut before the cuvette block's check word it is that word that is wrong (E_FAIL).
            const HRESULT hr = Load(0, Bytes(full.begin(), full.end() - static_cast<std::ptrdiff_t>(cut)));
            EXPECT_TRUE(hr == kCorrupt || hr == E_FAIL) << hr;
            EXPECT_EQ(Save(0), before0);
            EXPECT_EQ(Save(1), before1);
        }
    }
}

TEST_F(LegacySettings, StreamOneMarksLoopsAndReadsTheOldCuvetteTable) {
    StreamBuilder s;
    // Four marks, with count 4 and check -4 summing to 0. The marks 1, 0, 1, 0 include loops 0 and
    // 2.
    s.U32(3).U32(0).U32(4).U32(static_cast<std::uint32_t>(-4)).U32(1).U32(0).U32(1).U32(0);
    s.U32(1).U32(2).U32(3); // cuvette block 1, two rows of three columns
    // In each row the second text is the volume and the third the table cell. Row 0 gives volume
    // 5, taken without the microlitre factor of old stream 0, and cell 0.25; the empty last text
    // of row 1 gives an empty cell.
    s.Text(u"a").Text(u"5").Text(u"0.25").Text(u"b").Text(u"x").Text(u"");
    s.F64(0).F64(3).U32(123456); // slope 0 becomes 1 below version 6
    ASSERT_EQ(Load(1, s.Get()), S_OK);
    EXPECT_EQ(GetModelParam<ModelParam::LoopInclusion>(Model(kLoopViewModel)), (IntSet{0, 2}));
    const ModelPtr cuvette = Model(kCuvetteModel);
    const std::vector<double> volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette);
    ASSERT_GE(volumes.size(), 1u);
    EXPECT_EQ(volumes[0], 5.0);
    const CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(cuvette);
    EXPECT_EQ(table.GetCell(0, 0), 0.25);
    EXPECT_TRUE(IsEmptyValue(table.GetCell(1, 0)));
}

// Below version 9 the cuvette calibration was kept against the volume channel's raw values; it is
// moved onto the values of the channel's conversion (converted = raw F + O, in a unit of prefix
// factor P): slope s / F / P, intercept c - O s / F, cells (cell F + O) P.
TEST_F(LegacySettings, OldCuvetteCalibrationsMoveOntoTheChannelsConversion) {
    UnitRawInfo raw;
    const auto text = [](const char16_t* t) { return ComPtr<IAutoOvoString>::Adopt(Vantrel::MakeString(t)); };
    ComPtr<IUnknown> line;
    ASSERT_EQ(Zar().Units().MakeTwoPointConversion(
                  0, &raw, text(u"mmHg").Get(), text(u"1").Get(), text(u"2").Get(), text(u"3").Get(),
                  text(u"5").Get(), text(u"L").Get(), 7, 3, 0, line.Put(), nullptr, nullptr, nullptr),
              S_OK);
    // The conversion has to be on the channel before the stream is loaded, because the reader
    // takes the factor and offset from there.
    ASSERT_EQ(recordingDocument->data().applyUnit(0, line.Get()), S_OK);
    UnitScalingInfo scaling;
    // F and O are read back from the conversion instead of being worked out here, so the expected
    // values follow whatever line the two points give.
    line.Query<IUnitConversion>(IID_IUnitConversion)->GetConversionInfo(nullptr, nullptr, &scaling, nullptr);
    const double F = scaling.scale, O = scaling.offset, P = 1e-3;

    // The channels are swapped so that the volume channel is the one with the conversion, and
    // committed so that the reader finds the choice in place.
    SetModelParam<ModelParam::VolumeChannel>(Model(kSetupModel), 0u); // the volume channel is channel 1, mmHg
    SetModelParam<ModelParam::PressureChannel>(Model(kSetupModel), 1u);
    ASSERT_TRUE(Model(kSetupModel)->CommitChange());
    StreamBuilder s;
    // Version 7, no loop marks, then cuvette block 1 with one row of three columns, whose cell is
    // 3. Slope 4 and intercept 10 follow.
    s.U32(7).U32(0).U32(0).U32(0).U32(1).U32(1).U32(3).Text(u"").Text(u"").Text(u"3");
    s.F64(4).F64(10).Words(4, 0).Words(4, 0);
    s.U32(0).U32(0).U32(INT_MAX).U32(INT_MAX).U32(123456);
    ASSERT_EQ(Load(1, s.Get()), S_OK);
    const ModelPtr cuvette = Model(kCuvetteModel);
    // Moving the calibration must not change its result. On raw values the cell gives 4 * 3 + 10 =
    // 22; on converted ones (4 / F / P) * (3 F + O) P + 10 - 4 O / F = 12 + 4 O / F + 10 - 4 O / F
    // = 22 again. The comparisons allow a few units in the last place, as the reader may order the
    // operations differently.
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::CuvetteSlope>(cuvette), 4 / F / P);
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::CuvetteIntercept>(cuvette), 10 - O * 4 / F);
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::CuvetteTable>(cuvette).GetCell(0, 0), (3 * F + O) * P);
}

} // namespace
