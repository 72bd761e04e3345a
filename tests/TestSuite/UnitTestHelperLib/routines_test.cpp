// The enumerator test routines on test documents the host fills, against a calculation that keeps
// the enumerator contract and against ones with one fault each: every fault fails its check with
// its text, and none hangs a routine.

#include "TestSuite/UnitTestHelperLib/BounceTest.h"
#include "TestSuite/UnitTestHelperLib/FindTest.h"
#include "TestSuite/UnitTestHelperLib/OnlineOfflineComparison.h"
#include "TestSuite/UnitTestHelperLib/SetSourcesTest.h"
#include "TestSuite/UnitTestHelperLib/TestDocumentAccess.h"
#include "TestSuite/UnitTestHelperLib/TestStandardRoutines.h"
#include "host/testbed/TestDocument.h"
#include "tests/support/FaultyCalcClass.h"
#include "tests/support/ModuleHost.h"

#include <gtest/gtest.h>

#include <string>

namespace ExtLib {
namespace {

using Testing::Fault;

// Each test gets a fresh host with the faulty calculation added to it. That has to happen before a
// routine runs, because the texts from Config name the calculation as Faulty and the host has to
// find it by then.
class RoutinesTest : public TarvikTest::ModuleHost {
protected:
    RoutinesTest() {
        faulty = ComPtr<Testing::FaultyCalcClass>::Adopt(new Testing::FaultyCalcClass);
        host->SelfTestBed().addCalcClass(static_cast<ICalcEnumClass2*>(faulty.Get()));
    }

    /// One source channel sin(30 t) at 1000 Hz, records of 2000 ticks, and text evaluated on them.
    static EnumTestConfig Config(const Ovo::String& text) {
        EnumTestConfig config;
        config.mEnumID = FormulaCalcClassId();
        config.mExpressions = {Ovo::String(u"sin(30*t)")};
        config.mSourceIndices = {0};
        config.mArithString = text;
        config.mNumSamples = 2000;
        config.mSampleRates = {1000.0};
        return config;
    }
    // The fault travels inside the formula as its number, so a fault of value 3 gives the text
    // Faulty(ch1, 3). The cast follows the enum, so renumbering the faults needs no change here.
    static EnumTestConfig Config(Fault fault) {
        const std::string text = "Faulty(ch1, " + std::to_string(static_cast<int>(fault)) + ")";
        return Config(Ovo::String(text.c_str()));
    }

    /// The failure text the routine ends with; empty when it passes.
    template <class Routine> static std::string FailureOf(Routine routine) {
        // Only the exception of a failed check is turned into text. Any other exception passes
        // through to the test framework and fails the test there, so a crash of another kind
        // cannot pass for an expected failure.
        try {
            routine();
        } catch (const UnitTestException& e) {
            return e.message().ToUtf8();
        }
        return {};
    }

    ComPtr<Testing::FaultyCalcClass> faulty;
};

using Routine = void (*)(const EnumTestConfig&);

// One run of a routine against one fault. An empty failure text means that the routine has to
// pass. Name and fault number together form the test's name, so no two rows may share both.
struct RoutineCase {
    const char* name;
    Routine routine;
    Fault fault;
    const char* failure; // the whole text, or its start when it ends in "..."
};

// The wrappers give routines with extra arguments the single-argument signature that the table
// stores. This one fixes the event size to that of OvoEventBase, the event type the other routines
// take as their template argument.
void NextOffline(const EnumTestConfig& config) {
    TestNextOffline(config, sizeof(OvoEventBase));
}
void NextOnline(const EnumTestConfig& config) {
    TestNextOnline(config, sizeof(OvoEventBase));
}
// The flag is fixed here and in Bounce2, so that both settings of the bounce routine appear in the
// table as routines with names of their own.
void Bounce(const EnumTestConfig& config) {
    BounceTest<OvoEventBase>(config, false);
}
void Bounce2(const EnumTestConfig& config) {
    BounceTest<OvoEventBase>(config, true);
}

// Rows with Fault::None prove that a routine accepts a correct calculation, the others that it
// stops at one particular check. The texts repeat the check's file, line, expression and message
// exactly, so changing any of these in a routine means changing its row. Correct events lie at 50,
// 150 and so on with the values 1, 2 and so on, so 2000 ticks hold 20 events, the last at 1950. A
// reversed online batch therefore starts with [150, 2] where offline has [50, 1].
const RoutineCase kCases[] = {
    {"NextOffline", NextOffline, Fault::None, ""},
    {"NextOffline", NextOffline, Fault::FalseBeforeEnd,
     "TestStandardRoutines, Line 124 [nut==kRecordEndOffset || hr==S_OK], [Bad HResult from Next.]"},
    {"NextOffline", NextOffline, Fault::ShortBatch,
     "TestStandardRoutines, Line 126 [nRetd == numbufelems || nut == endTick || nut == kRecordEndOffset], "
     "[nRetd and nextUnexaminedTick inconsistent in Next.]"},
    {"NextOffline", NextOffline, Fault::NeverEnds,
     "TestStandardRoutines, Line 140 [preventinfiniteloop<4], [Enumerator isn't returning kRecordEndOffset "
     "at "
     "end of record]"},
    {"NextOffline", NextOffline, Fault::PastEnd,
     "TestStandardRoutines, Line 145 [hr == S_FALSE], [Enumerators should return S_FALSE when out of data "
     "and "
     "not filling.]"},
    {"NextOffline", NextOffline, Fault::RepeatsForever,
     "TestStandardRoutines, Line 127 [calls<=NextCallBudget(numsamples)], [Enumerator never finishes the "
     "record.]"},
    {"NextOffline", NextOffline, Fault::StuckBeforeEnd,
     "TestStandardRoutines, Line 141 [calls<=NextCallBudget(numsamples)], [Enumerator never finishes the "
     "record.]"},
    {"NextOnline", NextOnline, Fault::None, ""},
    {"NextOnline", NextOnline, Fault::FalseBeforeEnd,
     "TestStandardRoutines, Line 197 [hr==S_OK || nut==kRecordEndOffset], [S_FALSE and kRecordEndOffset must "
     "go "
     "together.]"},
    {"NextOnline", NextOnline, Fault::AheadOfData,
     "TestStandardRoutines, Line 198 [nut==kRecordEndOffset || nut <= itot], [NextUnusedTick returned by "
     "Next "
     "is bad.]"},
    {"NextOnline", NextOnline, Fault::RepeatsForever,
     "TestStandardRoutines, Line 199 [calls<=NextCallBudget(numsamples)], [Enumerator never finishes the "
     "record.]"},
    {"Bounce", Bounce, Fault::None, ""},
    {"Bounce2", Bounce2, Fault::None, ""},
    {"Bounce", Bounce, Fault::BounceSkips,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 192 [tp1 == tp2], [Bounce gave different result! Peak "
     "was "
     "at ..."},
    {"Bounce2", Bounce2, Fault::BounceSkips,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 192 [tp1 == tp2], [Bounce gave different result! Peak "
     "was "
     "at ..."},
    {"Bounce", Bounce, Fault::RepeatsForever,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 123 [edg.GetRecordData<TBufType>(i,results[i])]"},
    {"OnlineOffline", OnlineOfflineComparison<OvoEventBase>, Fault::None, ""},
    {"OnlineOffline", OnlineOfflineComparison<OvoEventBase>, Fault::OnlineValues,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 323 [EventHelper::same(buf[i],vec[ndx+i])], [Event #0 "
     "differs between online and offline ([50, 2] vs [50, 1]).]"},
    {"OnlineOffline", OnlineOfflineComparison<OvoEventBase>, Fault::OnlineReversed,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 323 [EventHelper::same(buf[i],vec[ndx+i])], [Event #0 "
     "differs between online and offline ([150, 2] vs [50, 1]).]"},
    {"OnlineOffline", OnlineOfflineComparison<OvoEventBase>, Fault::OnlineRepeats,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 323 [EventHelper::same(buf[i],vec[ndx+i])], [Event #1 "
     "differs between online and offline ([50, 1] vs [150, 2]).]"},
    {"OnlineOffline", OnlineOfflineComparison<OvoEventBase>, Fault::OnlineStopsEarly,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 336 [ndx==vec.size()], [Offline found 20 events, but "
     "online found 18 events!]"},
    {"OnlineOffline", OnlineOfflineComparison<OvoEventBase>, Fault::OverCounts,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 318 [n<=numbufelems], [Next reported more records than "
     "the buffer holds.]"},
    {"Find", TestFind<OvoEventBase>, Fault::None, ""},
    {"Find", TestFind<OvoEventBase>, Fault::FindStopsAtProbe,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 418 [nPos == pos0], [Find fails to find known event "
     "going "
     "backwards.]"},
    {"SetSources", TestSetSources<OvoEventBase>, Fault::None, ""},
    {"SetSources", TestSetSources<OvoEventBase>, Fault::IgnoresStart,
     "UnitTestHelperLib/TestStandardRoutinescpp, Line 807 [posok], [Incorrect position after SetSources (0 "
     "instead of 16999 in record with 17000 ticks).]"},
};

// The fixture already is a test class, so only the parameter interface is added. Deriving from
// TestWithParam as well would bring in a second test base.
class RoutineCheckTest : public RoutinesTest, public ::testing::WithParamInterface<RoutineCase> {};

TEST_P(RoutineCheckTest, FailsExactlyAtTheFaultsCheck) {
    const RoutineCase& c = GetParam();
    // The configuration is built inside the lambda, so a check that failed there would be reported
    // as text too.
    const std::string failure = FailureOf([&] { c.routine(Config(c.fault)); });
    const std::string expected = c.failure;
    // The length test keeps a bare "..." from becoming an empty prefix, which would match every
    // result, even a pass. An empty expected text takes the other branch and so demands an empty
    // failure. A failure shorter than the prefix is harmless, as substr then returns all of it and
    // the comparison fails.
    if (expected.size() > 3 && expected.ends_with("..."))
        EXPECT_EQ(failure.substr(0, expected.size() - 3), expected.substr(0, expected.size() - 3));
    else
        EXPECT_EQ(failure, expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, RoutineCheckTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoutineCase>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores, so the number of the fault is used: NextOffline with a
                             // fault of value 2 becomes NextOffline_Fault2.
                             return std::string(info.param.name) + "_Fault" +
                                    std::to_string(static_cast<int>(info.param.fault));
                         });

// Covers a calculation name the host does not know and a formula that exists but yields samples.
// Each must end in a failed check with a text, because a routine that went on would work with an
// enumerator it does not have.
TEST_F(RoutinesTest, ACalculationThatCannotBeReadFailsWithAMessageInsteadOfCrashing) {
    EXPECT_EQ(FailureOf([] { NextOffline(Config(Ovo::String(u"NoSuchCalculation(ch1)"))); }),
              "TestStandardRoutines, Line 108 [created], [The enumerator could not be created.]");
    // A sample formula has no events to read.
    EXPECT_EQ(FailureOf([] { NextOnline(Config(Ovo::String(u"2 * ch1"))); }),
              "TestStandardRoutines, Line 176 [started], [The enumerator could not be started.]");
    // The comparison creates its enumerator through a reader of its own, so the same unknown name
    // is reported by another check, and without a message.
    EXPECT_EQ(FailureOf([] {
                  OnlineOfflineComparison<OvoEventBase>(Config(Ovo::String(u"NoSuchCalculation(ch1)")));
              }),
              "UnitTestHelperLib/TestStandardRoutinescpp, Line 246 [edg.CreateEnum(config.mEnumID, "
              "config.mArithString)]");
}

TEST_F(RoutinesTest, TheContractTestsNeedMoreThan200Samples) {
    EnumTestConfig config = Config(Fault::None);
    // The check is a strict "greater than", so 200 is the largest length refused and 201, set
    // below, the smallest accepted.
    config.mNumSamples = 200;
    EXPECT_EQ(FailureOf([&] { NextOffline(config); }), "TestStandardRoutines, Line 84 [numsamples>200]");
    EXPECT_EQ(FailureOf([&] { NextOnline(config); }), "TestStandardRoutines, Line 160 [numsamples>200]");
    config.mNumSamples = 201;
    // At 201 samples the routine runs to its end, with the events at 50 and 150 in the record.
    EXPECT_EQ(FailureOf([&] { NextOffline(config); }), "");
}

TEST_F(RoutinesTest, FindNeedsThreeEventsAndTheComparisonOne) {
    EnumTestConfig config = Config(Fault::None);
    // The third event would lie at 250, past the end of the record, so the find routine gets two
    // events where its check asks for more than two.
    config.mNumSamples = 240; // events at 50 and 150 only
    EXPECT_EQ(
        FailureOf([&] { TestFind<OvoEventBase>(config); }),
        "UnitTestHelperLib/TestStandardRoutinescpp, Line 368 [vec.size()>2], [EventEnumTestFind Comparison "
        "needs some events to work with.]");
    // The record now ends before the first event at 50, so the comparison finds an empty list.
    config.mNumSamples = 40;
    EXPECT_EQ(
        FailureOf([&] { OnlineOfflineComparison<OvoEventBase>(config); }),
        "UnitTestHelperLib/TestStandardRoutinescpp, Line 248 [vec.size()>0], [OnlineOffline Comparison needs "
        "some events to work with.]");
}

// Each configuration text becomes a channel of the test document, whose calculation it is; the
// routines run on as without texts. A document that makes no channel fails the check at line 66.
TEST_F(RoutinesTest, ConfigurationTextsBecomeChannelsOfTheTestDocument) {
    EnumTestConfig config = Config(Fault::None);
    config.mDocumentTexts = {Ovo::String(u"CMPeakDet(ch1, 0.5, 0)"), Ovo::String(u"ch1 * 2")};
    EXPECT_EQ(FailureOf([&] { NextOffline(config); }), "");
    EXPECT_EQ(FailureOf([&] { NextOnline(config); }), "");

    // The routines keep their documents to themselves, so the test makes one from the same
    // configuration to look at the channels.
    const OfflineTestDocument document(config, 2000);
    // The document is seen only through its interface, and the dynamic cast yields null if another
    // class implements it. The assertion on the next line has to come before the first use of the
    // pointer.
    const auto* made = dynamic_cast<const Vantrel::TestDocument*>(static_cast<IRecordData*>(document.Get()));
    ASSERT_NE(made, nullptr);
    // The size is asserted rather than expected, because the lines below index both entries.
    ASSERT_EQ(made->configuration().size(), 2u);
    // Keys count from 1 while the list counts from 0, so entry 0 has the key config1.
    EXPECT_EQ(made->configuration()[0].key, u"config1");
    EXPECT_EQ(made->configuration()[0].formula, u"CMPeakDet(ch1, 0.5, 0)");
    EXPECT_EQ(made->configuration()[1].key, u"config2");
    EXPECT_EQ(made->configuration()[1].formula, u"ch1 * 2");
    // Channel numbers follow the order of the texts without a gap.
    EXPECT_EQ(made->configuration()[1].ref.channel, made->configuration()[0].ref.channel + 1);
    EXPECT_GE(made->configuration()[0].ref.channel,
              static_cast<DWORD>(Vantrel::TestDocument::kFirstConfigChannel))
        << "no number a declared channel can have";

    // An object that is no document with channels of its own.
    auto plain = ComPtr<Testing::FaultyCalcClass>::Adopt(new Testing::FaultyCalcClass);
    EXPECT_EQ(FailureOf([&] {
                  SendConfigTexts(static_cast<ICalcEnumClass2*>(plain.Get()), config.mDocumentTexts);
              }),
              "TestStandardRoutines, Line 66 [hr==S_OK]");
}

TEST_F(RoutinesTest, TheReaderGathersARecordInBatchesOfAHundred) {
    EnumTestConfig config = Config(Fault::None);
    // The length given here decides how long the record is, not the 2000 samples in the
    // configuration. Ticks run from 0 to 25049, so the event that would come at 25050 is just
    // outside and the count is exactly 250.
    const OfflineTestDocument document(config, 25050); // 250 events
    TestEventReader reader(document.Get(), kEnumGetterOffline);
    // The enumerator has to be created before a record is read. Creation is asserted because
    // everything after it depends on the reader having one.
    ASSERT_TRUE(reader.CreateEnum(config.mEnumID, config.mArithString));
    std::vector<OvoEventBase> events;
    ASSERT_TRUE(reader.GetRecordData(0, events));
    ASSERT_EQ(events.size(), 250u);
    // The last event has index 249 and lies at 50 + 249 * 100 = 24950, which shows that no event
    // was lost or doubled where two batches meet.
    EXPECT_EQ(events[249].tick, 24950);
    // Reading a whole record leaves the reader in the state of not being started.
    EXPECT_FALSE(reader.Started());

    // Forty ticks end before the first event at 50, so the record is valid but holds no events.
    const OfflineTestDocument empty(config, 40);
    TestEventReader emptyReader(empty.Get(), 1);
    ASSERT_TRUE(emptyReader.CreateEnum(config.mEnumID, config.mArithString));
    // The list starts with three stale events, so finding it empty afterwards proves that the read
    // clears what the caller passed in.
    events.assign(3, OvoEventBase{});
    // A record without events is a success, not a failure to read.
    EXPECT_TRUE(emptyReader.GetRecordData(0, events));
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace ExtLib
