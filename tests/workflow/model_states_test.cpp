// The step models' persisted states, byte for byte, fresh and with values; the saline list's older
// layouts; and states that are cut short or whose counts lie.

#include <bit>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "core/NumericHelpers.h"
#include "core/StorageBinOStreamLite.h"
#include "tests/workflow/WorkflowFixture.h"
#include "workflow/LoopView.h"
#include "workflow/ModelBaseNoTpl.h"

namespace {

using namespace Tarvik;
using TarvikTest::TestModelDocument;
using TarvikTest::WorkflowTest;
using Bytes = std::vector<std::uint8_t>;

// Gives upper-case pairs with single spaces between them, the exact form of the expected texts. No
// bytes give an empty text, which is what a model without an extra state has in the table.
std::string Hex(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Takes groups separated by any white space. stoul throws on a group that does not begin with a
// hexadecimal number, and the cast keeps only the low eight bits of one longer than two digits.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    std::istringstream in(hex);
    std::string pair;
    while (in >> pair)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    return bytes;
}

// A state's bytes, after the storage header the streams write first.
Bytes Save(Tarvik::Model& model, bool extra) {
    // With false the stream leaves the header out: the expected texts begin with the model's first
    // field. No change is committed first, so a caller sees values it has just set.
    std::stringbuf buffer;
    Ovo::BinOStream out(&buffer, false);
    if (extra)
        model.SaveExtraState(out);
    else
        model.SaveState(out);
    const std::string s = buffer.str();
    return Bytes(s.begin(), s.end());
}

// Loads bytes (after a storage header of version 20) as a state of the given stream version.
bool Load(Tarvik::Model& model, bool extra, const Bytes& bytes, std::uint32_t version = 0) {
    std::stringbuf buffer;
    Ovo::BinOStream header(&buffer, false);
    // ReadHeader expects a header and Save gives none, so one is put in front; the model then
    // starts at the first byte of its state.
    header.WriteU32(kStorageStreamHeader);
    header.WriteBytes(bytes.data(), static_cast<ULONG>(bytes.size()));
    Ovo::BinIStream in(&buffer, false);
    in.ReadHeader();
    // Version 0 stands for the current one, of which main and extra states each have their own.
    if (extra)
        return model.LoadExtraState(in, version ? version : ModelBaseNoTpl::kExtraStateVersion);
    return model.LoadState(in, version ? version : ModelBaseNoTpl::kStateVersion);
}

// Makes a step to be run later on any document. kParamModel finds the model that owns P, the value
// is held by copy, and the change is not committed.
template <ModelParam P> auto Set(ModelParamType<P> value) {
    return [value](TestModelDocument& d) { SetModelParam<P>(d.GetModel(kParamModel<P>), value); };
}
// The fold runs the steps from left to right, so a later step overrides an earlier one that sets
// the same parameter.
template <class... Steps> auto All(Steps... steps) {
    return [=](TestModelDocument& d) { (steps(d), ...); };
}
const auto Fresh = [](TestModelDocument&) {};

// String records: UTF-16 marker, count with the terminator, its check, the units.
const std::string kEmptyText = "01 00 00 80 01 00 00 00 FF FF FF FF 00 00";
// The empty value, and four of them.
const std::string kEmpty = "00 00 00 00 00 70 F8 7F";
// Strings in one source file are initialised in the order of their definitions, so this line has
// to stay below kEmpty.
const std::string kEmpty4 = kEmpty + " " + kEmpty + " " + kEmpty + " " + kEmpty;

// n times " byte".
std::string Repeat(const char* byte, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::string(" ") + byte;
    return text;
}

// One row: a change made to a new document, and the two states one of its models must then write.
// A row that stops matching means the stored layout has changed.
struct Golden {
    const char* what;
    std::int32_t model;
    std::function<void(TestModelDocument&)> set;
    std::string main;
    std::string extra;
};

class ModelStates : public WorkflowTest {
protected:
    std::vector<Golden> Goldens();
};

// Each model from 1 to 12 has two rows, one fresh and one with values set. Numbers are stored low
// byte first: 12.5 has the bits 0x4029000000000000 and appears as 00 00 00 00 00 00 29 40.
std::vector<Golden> ModelStates::Goldens() {
    // The four words differ so that their stored order, 2, 1, 4, 3, can be seen: 3, 100, 4, 200
    // come out as 03, 64, 04, C8.
    BolusRecord bolus;
    bolus.value = 0.5;
    bolus.word1 = 100;
    bolus.word2 = 3;
    bolus.word3 = 200;
    bolus.word4 = 4;
    bolus.members = {7};
    CuvetteTable table;
    // Setting a cell in row 1 makes the table two rows by one column. The resize then drops the
    // 2.0 but leaves the counts, so the state must still hold 2, 1 and two cells, both empty.
    table.SetCell(1, 0, 2.0);
    table.cells.resize(1); // a cell sequence shorter than the table
    return {
        {"set-up", 1, Fresh,
         "01"
         " 00 00 00 80"
         " 00 00 00 80"
         " 00 00 00 00"
         " 00 00 00 00"
         " 00 00 00 00 " +
             kEmptyText +
             " 00 00 00 00 00 00 34 40"
             " 00 00 00 00 00 00 00 00"
             " 08 00 00 00"
             " 00 01 00",
         "FF FF FF FF"
         " 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 00 00"},
        {"set-up", 1,
         All(Set<ModelParam::WorkflowInUse>(false), Set<ModelParam::PressureChannel>(2u),
             Set<ModelParam::VolumeChannel>(0u), Set<ModelParam::WorkflowKind>(2),
             Set<ModelParam::AnalysisRegion>(1), Set<ModelParam::EndDiastoleSource>(1),
             Set<ModelParam::EcgEventSource>({u"Ecg", u"x"}), Set<ModelParam::PeakMinHeight>(12.5),
             Set<ModelParam::PeakMinPeriod>(-1.0), Set<ModelParam::PeakPeriodPrefix>(3),
             Set<ModelParam::OnlineAnalysis>(true), Set<ModelParam::ShowLoopMarkers>(false),
             Set<ModelParam::AnalysisExists>(true), Set<ModelParam::SelectedLoop>(4),
             Set<ModelParam::AnalysisStart>({100, 3}),
             Set<ModelParam::AnalysisEnd>({0x7FFFFFFF, 0x7FFFFFFF})),
         "00"
         " 02 00 00 00"
         " 00 00 00 00"
         " 02 00 00 00"
         " 01 00 00 00"
         " 01 00 00 00"
         " 01 00 00 80 04 00 00 00 FC FF FF FF 45 00 63 00 67 00 00 00" // "Ecg"
         " 00 00 00 00 00 00 29 40"
         " 00 00 00 00 00 00 F0 BF"
         " 03 00 00 00"
         " 01 00 01",
         // The record (second word) before the tick (first word): record 3, tick 100.
         "04 00 00 00"
         " 03 00 00 00 64 00 00 00"
         " FF FF FF 7F FF FF FF 7F"},
        {"pressure", 2, Fresh, kEmpty4 + " 00", ""},
        {"pressure", 2,
         All(Set<ModelParam::PressureFirstRecorded>(0.5), Set<ModelParam::PressureFirstKnown>(0.0),
             Set<ModelParam::PressureSecondRecorded>(1.5), Set<ModelParam::PressureSecondKnown>(100.0),
             Set<ModelParam::ApplyPressureCalibration>(true)),
         "00 00 00 00 00 00 E0 3F"
         " 00 00 00 00 00 00 00 00"
         " 00 00 00 00 00 00 F8 3F"
         " 00 00 00 00 00 00 59 40"
         " 01",
         ""},
        {"conductance", 3, Fresh,
         kEmpty4 + " 00"
                   " 07 00 00 00 01 00 00 80 02 00 00 00 FE FF FF FF 53 00 00 00",
         ""},
        {"conductance", 3,
         All(Set<ModelParam::ConductanceFirstRecorded>(NotANumberValue()),
             Set<ModelParam::ApplyConductanceCalibration>(true),
             Set<ModelParam::ConductanceUnit>(Ovo::Unit(L"RVU"))),
         // The not-a-number value survives bit for bit; RVU has no prefix (code 1).
         "00 00 00 00 00 60 F8 7F " + kEmpty + " " + kEmpty + " " + kEmpty +
             " 01"
             " 01 00 00 00 01 00 00 80 04 00 00 00 FC FF FF FF 52 00 56 00 55 00 00 00",
         ""},
        {"sampling", 4, Fresh, "00", ""},
        {"sampling", 4, Set<ModelParam::SamplingDone>(true), "01", ""},
        {"cuvette", 5, Fresh,
         kEmpty + " " + kEmpty +
             " 00"
             " 06 00 00 00 01 00 00 80 02 00 00 00 FE FF FF FF 4C 00 00 00"
             " 00 00 00 00",
         "00 00 00 00 00 00 00 00"},
        {"cuvette", 5,
         All(Set<ModelParam::CuvetteSlope>(1500.0), Set<ModelParam::CuvetteIntercept>(12.5),
             Set<ModelParam::ApplyCuvetteCalibration>(true), Set<ModelParam::CuvetteWellVolumes>({1.0, 2.0}),
             Set<ModelParam::CuvetteTable>(table)),
         "00 00 00 00 00 70 97 40"
         " 00 00 00 00 00 00 29 40"
         " 01"
         " 06 00 00 00 01 00 00 80 02 00 00 00 FE FF FF FF 4C 00 00 00"
         " 02 00 00 00"
         " 00 00 00 00 00 00 F0 3F"
         " 00 00 00 00 00 00 00 40",
         // Two rows of one column: the cell the sequence lacks is written empty.
         "02 00 00 00"
         " 01 00 00 00 " +
             kEmpty + " " + kEmpty},
        {"saline", 6, Fresh, kEmpty + " 00 00",
         "00 00 00 00"
         " 00 00 00 00"},
        {"saline", 6,
         All(Set<ModelParam::SalineParallelConductance>(0.00002),
             Set<ModelParam::ApplySalineCalibration>(true), Set<ModelParam::SalineBoluses>({bolus}),
             Set<ModelParam::SelectedBoluses>({0})),
         "F1 68 E3 88 B5 F8 F4 3E"
         " 01 00",
         // One bolus: value, words 2, 1, 4, 3; the selection {0}; the bolus's set {7}.
         "01 00 00 00"
         " 00 00 00 00 00 00 E0 3F"
         " 03 00 00 00 64 00 00 00 04 00 00 00 C8 00 00 00"
         " 01 00 00 00 00 00 00 00"
         " 01 00 00 00 07 00 00 00"},
        {"analysis", 7, Fresh, "00 00 00 00", ""},
        {"analysis", 7, Set<ModelParam::AnalysisType>(1), "01 00 00 00", ""},
        {"loop view", 8, Fresh, "01 01 00 00 00 00 01 00 00 00", "00 00 00 00"},
        {"loop view", 8,
         All(Set<ModelParam::ShowEsRelation>(false), Set<ModelParam::EsRelationType>(1),
             Set<ModelParam::EdRelationType>(0), Set<ModelParam::LoopInclusion>({9})),
         "00 01 01 00 00 00 00 00 00 00", "01 00 00 00 09 00 00 00"},
        {"workflow view", 9, Fresh, "01 00 00 00 01", ""},
        {"workflow view", 9, All(Set<ModelParam::CurrentStep>(7), Set<ModelParam::AutoTileViews>(false)),
         "07 00 00 00 00", ""},
        {"alpha", 10, Fresh,
         kEmpty +
             " 00"
             " 02 00 00 00 " +
             kEmpty4,
         ""},
        {"alpha", 10,
         All(Set<ModelParam::Alpha>(1.5), Set<ModelParam::ApplyAlpha>(true), Set<ModelParam::AlphaSource>(1),
             Set<ModelParam::CatheterCardiacOutput>(6.0), Set<ModelParam::ReferenceCardiacOutput>(4.0)),
         "00 00 00 00 00 00 F8 3F"
         " 01"
         " 01 00 00 00"
         " 00 00 00 00 00 00 18 40"
         " 00 00 00 00 00 00 10 40 " +
             kEmpty + " " + kEmpty,
         ""},
        {"volume", 11, Fresh,
         "00 " + kEmpty4 + " 07 00 00 00 01 00 00 80 02 00 00 00 FE FF FF FF 4C 00 00 00", ""},
        {"volume", 11,
         All(Set<ModelParam::ApplyVolumeCalibration>(true), Set<ModelParam::VolumeFirstRecorded>(1.0),
             Set<ModelParam::VolumeSecondRecorded>(2.0), Set<ModelParam::VolumeFirstKnown>(3.0),
             Set<ModelParam::VolumeSecondKnown>(4.0)),
         "01"
         " 00 00 00 00 00 00 F0 3F"
         " 00 00 00 00 00 00 00 40"
         " 00 00 00 00 00 00 08 40"
         " 00 00 00 00 00 00 10 40"
         " 07 00 00 00 01 00 00 80 02 00 00 00 FE FF FF FF 4C 00 00 00",
         ""},
        {"haemodynamics table", 12, Fresh, "01 00" + Repeat("01", 29), ""},
        {"haemodynamics table", 12,
         All(Set<ModelParam::ShowTableSummary>(false), Set<ModelParam::KeepLatestLoopInView>(true),
             Set<ModelParam::TableColumns>({0, 1, 29})),
         "00 01"
         " 01" +
             Repeat("00", 27) + " 01",
         ""},
    };
}

// Bytes are compared, not values, because the empty value and not-a-number are both NaN, which is
// unequal even to itself. Only their bytes, ending in 70 F8 7F and 60 F8 7F, tell them apart.
TEST_F(ModelStates, AreWrittenByteForByteAndReadBack) {
    for (const Golden& g : Goldens()) {
        document = std::make_unique<TestModelDocument>();
        g.set(*document);
        const ModelPtr model = document->GetModel(g.model);
        EXPECT_EQ(Hex(Save(*model, false)), g.main) << g.what;
        EXPECT_EQ(Hex(Save(*model, true)), g.extra) << g.what;

        // The copy lives in a document no step has touched, so what it saves later is either a
        // default or came from the load.
        TestModelDocument other;
        const ModelPtr copy = other.GetModel(g.model);
        ASSERT_TRUE(Load(*copy, false, Save(*model, false))) << g.what;
        ASSERT_TRUE(Load(*copy, true, Save(*model, true))) << g.what;
        // Both halves are loaded before either is checked, so this also shows that loading the
        // extra state leaves the main one as it was.
        EXPECT_EQ(Hex(Save(*copy, false)), g.main) << g.what << " read back";
        EXPECT_EQ(Hex(Save(*copy, true)), g.extra) << g.what << " read back";
    }
}

} // namespace

namespace {

// Little-endian bytes of u32 words and of doubles, for hand-built states.
struct Writer {
    // As an aggregate, Writer{bytes} starts from a copy of an existing state and appends to it.
    Bytes bytes;
    // Low byte first whatever the machine's own order: 0x10000 gives 00 00 01 00.
    Writer& U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The low word goes first: 1.0 has the bits 0x3FF0000000000000, so four zero bytes are
    // followed by 00 00 F0 3F.
    Writer& F64(double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        U32(static_cast<std::uint32_t>(bits));
        return U32(static_cast<std::uint32_t>(bits >> 32));
    }
};

// The three layouts are loaded into the same model in turn, so each part starts from what the one
// before it left: two boluses, then three, then one.
TEST_F(ModelStates, SalineListsAreReadByTheStreamsVersion) {
    const ModelPtr saline = Model<kSalineModel>();
    std::vector<BolusRecord> boluses(2);
    boluses[0].value = 1.0;
    boluses[0].members = {5};
    boluses[1].value = 2.0;
    boluses[1].members = {6};
    SetModelParam<ModelParam::SalineBoluses>(saline, boluses);
    SetModelParam<ModelParam::SelectedBoluses>(saline, {1});
    saline->CommitChange();
    const std::string before = Hex(Save(*saline, true));

    // Below 11: N, N times eight and four bytes, one more word; read and dropped.
    Writer old;
    // N is 2, then come 9.0 and 1, 9.0 and 2, and the closing 0: 4 + 2 * 12 + 4 = 32 bytes. The
    // load must succeed although it keeps nothing.
    old.U32(2).F64(9.0).U32(1).F64(9.0).U32(2).U32(0);
    EXPECT_TRUE(Load(*saline, true, old.bytes, 10));
    EXPECT_EQ(Hex(Save(*saline, true)), before);

    // 11: the boluses and the selection; records within the old length keep their sets.
    Writer v11;
    // Each number tells its record and its place. The third record is 12.0, 22, 32, 42, 52, and
    // its words must land in word2, word1, word4 and word3.
    v11.U32(3);
    for (std::uint32_t i = 0; i < 3; ++i)
        v11.F64(10.0 + i).U32(20 + i).U32(30 + i).U32(40 + i).U32(50 + i); // words 2, 1, 4, 3
    v11.U32(1).U32(2);
    ASSERT_TRUE(Load(*saline, true, v11.bytes, 11));
    const std::vector<BolusRecord> read = GetModelParam<ModelParam::SalineBoluses>(saline);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].value, 12.0);
    EXPECT_EQ(read[2].word1, 32u);
    EXPECT_EQ(read[2].word2, 22u);
    EXPECT_EQ(read[2].word3, 52u);
    EXPECT_EQ(read[2].word4, 42u);
    // This layout has no sets, so the old ones are matched by position: records 0 and 1 keep {5}
    // and {6} although their values went from 1.0 and 2.0 to 10.0 and 11.0.
    EXPECT_EQ(read[0].members, IntSet{5});
    EXPECT_EQ(read[1].members, IntSet{6});
    EXPECT_TRUE(read[2].members.empty()) << "a new bolus has an empty set";
    EXPECT_EQ(GetModelParam<ModelParam::SelectedBoluses>(saline), IntSet{2});

    // 12: each bolus's set too.
    Writer v12;
    // One bolus of 0.5 with its four words, a selection of no members, then a set of two, 8 and 9.
    // The set replaces the {5} held at position 0, and the empty selection replaces {2}.
    v12.U32(1).F64(0.5).U32(1).U32(2).U32(3).U32(4).U32(0).U32(2).U32(8).U32(9);
    ASSERT_TRUE(Load(*saline, true, v12.bytes, 12));
    ASSERT_EQ(GetModelParam<ModelParam::SalineBoluses>(saline).size(), 1u);
    EXPECT_EQ(GetModelParam<ModelParam::SalineBoluses>(saline)[0].members, (IntSet{8, 9}));
    EXPECT_TRUE(GetModelParam<ModelParam::SelectedBoluses>(saline).empty());
}

TEST_F(ModelStates, LoadedListsReplaceWhatTheModelsHeld) {
    const ModelPtr table = Model<kHemoTableModel>();
    Bytes bytes = FromHex("01 00" + Repeat("01", 29));
    // Two flag bytes come first, then one byte for each id from 1 to 29, so id n is at 2 + n - 1
    // and id 26 at 27.
    bytes[2 + 26 - 1] = 0; // PVA
    ASSERT_TRUE(Load(*table, false, bytes));
    IntSet expected;
    for (std::int32_t id = 0; id <= 29; ++id)
        if (id != 26)
            expected.insert(id);
    EXPECT_EQ(GetModelParam<ModelParam::TableColumns>(table), expected)
        << "id 0 is never stored and keeps its place";

    const ModelPtr loops = Model<kLoopViewModel>();
    // Two members are committed first, so an empty set afterwards can only come from the load. The
    // four zero bytes are a count of 0, which must clear the set and not leave the old one
    // standing.
    SetModelParam<ModelParam::LoopInclusion>(loops, {1, 2});
    loops->CommitChange();
    ASSERT_TRUE(Load(*loops, true, FromHex("00 00 00 00")));
    EXPECT_TRUE(GetModelParam<ModelParam::LoopInclusion>(loops).empty());
}

TEST(IntSetState, ASetIsSavedAsTheSameBytesHoweverItWasFilled) {
    IntSet grown;
    for (std::int32_t member = 0; member < 40; ++member)
        grown.insert(member % 2 == 0 ? member : -member);
    IntSet filled(grown.begin(), grown.end());
    // The same members now lie in at least 1000 buckets, so the two equal sets may be walked in
    // different orders. Writing them in that order could give different bytes.
    filled.rehash(1000); // another bucket order
    const auto bytes = [](const IntSet& set) {
        std::stringbuf buffer;
        Ovo::BinOStream out(&buffer, false);
        WriteIntSet(out, set);
        return buffer.str();
    };
    EXPECT_EQ(bytes(grown), bytes(filled));
    // Past the four count bytes the members stand in ascending signed order: -3 as FD FF FF FF,
    // then 2, then 7. The length 12 is needed because the text contains zero bytes, where a plain
    // conversion would stop.
    EXPECT_EQ(bytes({7, -3, 2}).substr(4), std::string("\xFD\xFF\xFF\xFF\x02\0\0\0\x07\0\0\0", 12));
}

TEST_F(ModelStates, StatesCutShortAreRefused) {
    for (const Golden& g : Goldens()) {
        document = std::make_unique<TestModelDocument>();
        g.set(*document);
        const ModelPtr model = document->GetModel(g.model);
        for (bool extra : {false, true}) {
            const Bytes whole = Save(*model, extra);
            // Tries each length from 0 to one byte short of the whole. An empty extra state has no
            // such length, so nothing is loaded for it.
            for (std::size_t length = 0; length < whole.size(); ++length) {
                // A new model for each cut, since one that a refused load had partly filled could
                // affect the next result.
                TestModelDocument other;
                EXPECT_FALSE(
                    Load(*other.GetModel(g.model), extra, Bytes(whole.begin(), whole.begin() + length)))
                    << g.what << (extra ? " extra" : " main") << " cut to " << length << " bytes";
            }
        }
    }
}

TEST_F(ModelStates, CountsTheStreamCannotHoldAreRefusedBeforeAnythingIsAllocated) {
    // A state's bytes up to its last word, then the count given.
    const auto patched = [](Bytes bytes, std::uint32_t count) {
        // Needs at least four bytes, or the size would wrap round. A fresh cuvette main state ends
        // with the count of its well volumes, and that is the word replaced.
        bytes.resize(bytes.size() - 4);
        return Writer{bytes}.U32(count).bytes;
    };
    const Bytes cuvetteMain = Save(*Model<kCuvetteModel>(), false);
    // Some of these sizes look small in 32 bits: 2^30 set members of four bytes make 2^32 bytes,
    // which is 0 there. Comparing a count with what the stream still holds must not wrap in this
    // way.
    struct Case {
        const char* what;
        std::int32_t model;
        bool extra;
        Bytes bytes;
        std::uint32_t version;
    } cases[] = {
        {"loop set of 2^32 - 1 members", kLoopViewModel, true, Writer{}.U32(0xFFFFFFFF).U32(1).bytes, 12},
        {"loop set one member short", kLoopViewModel, true, Writer{}.U32(2).U32(1).bytes, 12},
        {"2^28 well volumes", kCuvetteModel, false, patched(cuvetteMain, 0x10000000), 17},
        // 65536 x 65536 is 0 in 32 bits: a table whose counts disagree with its cells.
        {"a table of 2^32 cells", kCuvetteModel, true, Writer{}.U32(0x10000).U32(0x10000).bytes, 12},
        {"a table of 2^64 - 2^33 + 1 cells", kCuvetteModel, true,
         Writer{}.U32(0xFFFFFFFF).U32(0xFFFFFFFF).bytes, 12},
        {"a table one cell short", kCuvetteModel, true, Writer{}.U32(1).U32(2).F64(1.0).bytes, 12},
        {"2^32 - 1 boluses", kSalineModel, true, Writer{}.U32(0xFFFFFFFF).bytes, 12},
        {"2^31 - 1 old boluses to skip", kSalineModel, true, Writer{}.U32(0x7FFFFFFF).U32(0).bytes, 10},
        {"a selection of 2^32 - 1", kSalineModel, true,
         Writer{}.U32(1).F64(1.0).U32(1).U32(2).U32(3).U32(4).U32(0xFFFFFFFF).bytes, 12},
        {"a bolus set of 2^30", kSalineModel, true,
         Writer{}.U32(1).F64(1.0).U32(1).U32(2).U32(3).U32(4).U32(0).U32(0x40000000).U32(7).bytes, 12},
    };
    for (const Case& c : cases) {
        const ModelPtr model = document->GetModel(c.model);
        // Both states are kept, since a refused load may change neither. In the last case a whole
        // record and an empty selection are read before the bad count, so a model that stored
        // parts as it read them would fail.
        const std::string main = Hex(Save(*model, false)), extra = Hex(Save(*model, true));
        EXPECT_FALSE(Load(*model, c.extra, c.bytes, c.version)) << c.what;
        EXPECT_EQ(Hex(Save(*model, false)), main) << c.what << ": nothing changed";
        EXPECT_EQ(Hex(Save(*model, true)), extra) << c.what << ": nothing changed";
    }
}

} // namespace
