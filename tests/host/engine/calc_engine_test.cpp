/*
 * Compiles formula texts against one made-up two-channel recording and checks the numbers, error
 * messages and events that come out. The usual path is text to Calculation, then events(0) for the
 * first record, then raw bytes turned into records for comparison. Fake classes found through a
 * shared catalog log what they were handed, and the tests read the newest log entry right after
 * the call that made it. GoogleTest builds a fresh fixture for each test, so classes registered by
 * one test do not reach the next. The last test replays the recording in blocks and expects the
 * offline bytes again.
 */
#include "host/engine/CalcEngine.h"

#include "host/engine/CalcClassCatalog.h"
#include "host/engine/FormulaError.h"
#include "host/engine/OnlineCalculation.h"
#include "host/engine/RecordRun.h"
#include "platform/vantrel/EventRecords.h"
#include "tests/support/FakeCalcClass.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace Vantrel {
namespace {

using Testing::FakeCalcClass;
using Testing::FakeClassDef;
using Testing::FakeParam;

// Treats the buffer as packed 16-byte records, so 48 bytes give three; a remainder below 16 would
// be dropped by the division.
std::vector<EventRecord> decode(const EventBytes& bytes) {
    std::vector<EventRecord> events(bytes.size() / 16);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!events.empty())
        std::memcpy(static_cast<void*>(events.data()), bytes.data(), events.size() * 16);
    return events;
}

// Sample k is taken at k / rate seconds, so the first one is sin(0) = 0. The sine is computed in
// double and narrowed only when stored.
std::vector<float> sine(int count, double omega, double rate) {
    std::vector<float> samples;
    for (int k = 0; k < count; ++k)
        samples.push_back(static_cast<float>(std::sin(omega * k / rate)));
    return samples;
}

/// ch1: sin(30 t) at 1000 Hz over 3 s; ch2: events at ticks 100, 700, 1300; three fake classes.
class CalcEngineTest : public ::testing::Test {
protected:
    // Channels are numbered from 0 here but from 1 in formulas: index 1 below is ch2 in the texts.
    CalcEngineTest() : recording(std::vector<ChannelInfo>{{"Pressure", "mmHg"}, {"ECG", "mV"}}) {
        recording.addRecord(Record(0.001, {sine(3000, 30, 1000), std::vector<float>(3000, 0.0f)}));
        // The value is the tick divided by 100, giving 1, 7 and 13, so a result shows which event
        // it came from.
        for (Tick tick : {100, 700, 1300})
            recording.addEvent(0, 1, {tick, tick / 100.0});
        relay = Testing::makeFake(
            {"Relay",
             "RelayOut",
             {{"Event Source"}, {"Offset", 0, -DBL_MAX, DBL_MAX}, {"Limit", 0, -1, DBL_MAX}}});
        sampler =
            Testing::makeFake({"Sampler", "", {{"Tick Source", kCalcParamSamples}, {"Step", 0, 1, 1e6}}});
        picker = Testing::makeFake(
            {"Picker Class",
             "PickerSelector",
             {{"Event Source"}, {"Calc Index", 0, 0, 2147483647}, {"P", 0, -DBL_MAX, DBL_MAX}},
             1,
             false});
        // The engine member was built with the catalog before this body runs, so it must find
        // classes that are added later; several tests rely on that too.
        for (auto* c : {relay.Get(), sampler.Get(), picker.Get()})
            catalog->add(static_cast<ICalcEnumClass2*>(c));
    }

    Calculation compile(const char* text) { return engine.compile(std::string_view(text)); }

    Recording recording;
    ComPtr<FakeCalcClass> relay, sampler, picker;
    ComPtr<CalcClassCatalog> catalog = ComPtr<CalcClassCatalog>::Adopt(new CalcClassCatalog);
    // Declared last because members are built in declaration order and this one uses both the
    // recording and the catalog.
    CalcEngine engine{recording, ComPtr<ICalcService>(catalog.Get())};
};

// The expected text is the count of numbers followed by the numbers. Sources are not counted, and
// omitted trailing arguments are not filled in: Relay(ch2) gives just "0". Constant expressions
// arrive folded, so -(1+1)*pi/pi becomes -2, and letter case in the function name does not matter.
TEST_F(CalcEngineTest, HandsEachClassItsNumbersInOneText) {
    struct Case {
        const char* formula;
        FakeCalcClass* calcClass;
        const char* text;
    } cases[] = {
        {"Relay(ch2, 2.5, -1)", relay.Get(), "2 2.5 -1"},
        {"relay(ch2)", relay.Get(), "0"},
        {"RELAY(ch2, -(1+1)*pi/pi, 2147483647)", relay.Get(), "2 -2 2147483647"},
        {"Relay(ch2, 4.60996e-05)", relay.Get(), "1 4.60996e-05"},
        {"PickerSelector(Relay(ch2), 3, 0.001)", picker.Get(), "3 0.001"},
        {"Sampler(ch1 * 2, 10)", sampler.Get(), "1 10"},
    };
    for (const Case& c : cases) {
        compile(c.formula);
        // The relay serves several cases and its log keeps growing, so only the last entry belongs
        // to the formula just compiled.
        EXPECT_EQ(c.calcClass->log()->arguments.back(), c.text) << c.formula;
    }
}

// Positions are zero-based offsets to the start of the offending part. In Relay(ch2, 1, 2, 3) the
// 3 at offset 17 is the first surplus argument, as the source counts towards the limit of 3. For
// "ch1 +" the position is 5, the length of the text. Messages give function names in lower case.
TEST_F(CalcEngineTest, RefusesFormulasItCannotEvaluateWithThePosition) {
    struct Case {
        const char* formula;
        std::size_t position;
        const char* message;
    } cases[] = {
        {"Nothing(ch1)", 0, "unknown function 'nothing'"},
        {"Relay()", 0, "'relay' needs 1 sources but has 0"},
        {"Relay(ch2, 1, 2, 3)", 17, "'relay' takes at most 3 arguments"},
        {"Relay(ch2, t)", 11, "'Offset' of 'relay' must be a number"},
        {"Relay(ch2, 1, -2)", 14, "'Limit' of 'relay' must lie between -1 and 1.7976931348623157e+308"},
        {"Relay(ch2, 1/0)", 11, "'Offset' of 'relay' must be a finite number"},
        {"Relay(2 + t)", 6, "a signal where events are needed"},
        {"Relay(ch3)", 6, "there is no channel 3"},
        {"Sampler(Relay(ch2))", 8, "'relay' gives events where a signal is needed"},
        {"Sampler(cmpeakdet(ch1, 1))", 8, "'cmpeakdet' gives events where a signal is needed"},
        {"sin(cmpeakdet(ch1, 1))", 4, "'cmpeakdet' gives events, not a sample per tick"},
        {"cmpeakdet(ch1)", 0, "cmpeakdet takes a signal, a minimum height and a minimum period"},
        {"cmpeakdet(ch1, -1)", 15, "the minimum height of cmpeakdet must not be negative"},
        {"cmpeakdet(ch1, 1, ch1)", 18, "the minimum period of cmpeakdet must be a number"},
        {"ALEND(ch1)", 0, "unknown function 'alend'"},
        {"ch1 +", 5, "expected a number, a name or '(' but found the end of the text"},
    };
    for (const Case& c : cases) {
        try {
            compile(c.formula);
            // A non-fatal failure, so the remaining formulas are still checked.
            ADD_FAILURE() << "accepted: " << c.formula;
        } catch (const FormulaError& e) {
            EXPECT_EQ(e.position(), c.position) << c.formula;
            EXPECT_EQ(e.message(), c.message) << c.formula;
        }
    }
}

TEST_F(CalcEngineTest, AnswersABadTextWithAFailureCode) {
    std::unique_ptr<Calculation> calculation;
    std::string error;
    // The column in the text is the zero-based position plus one: "Relay(" ends at position 6,
    // reported as column 7.
    EXPECT_EQ(engine.tryCompile(u"Relay(", calculation, error), E_INVALIDARG);
    EXPECT_FALSE(calculation);
    EXPECT_EQ(error, "column 7: expected a number, a name or '(' but found the end of the text");
    // The minimum period is optional, while leaving out the minimum height as well is refused in
    // the test above.
    EXPECT_EQ(engine.tryCompile(u"cmpeakdet(ch1, 0.3)", calculation, error), S_OK);
    ASSERT_TRUE(calculation);
    EXPECT_TRUE(calculation->givesEvents());
}

TEST_F(CalcEngineTest, ReportsAClassThatRefusesItsArgumentsOrSources) {
    auto refusing = Testing::makeFake({"Stubborn", "", {{"Event Source"}}, 1, true, true});
    auto starting = Testing::makeFake({"Unstartable", "", {{"Event Source"}}, 1, true, false, true});
    catalog->add(static_cast<ICalcEnumClass2*>(refusing.Get()));
    catalog->add(static_cast<ICalcEnumClass2*>(starting.Get()));
    EXPECT_THROW(compile("Stubborn(ch2)"), FormulaError);
    // Stays outside the try block: this formula has to compile, and the refusal may come only when
    // events are asked for. The message must name the inner class, not the relay around it.
    Calculation calculation = compile("Relay(Unstartable(ch2))");
    try {
        calculation.events(0);
        FAIL();
    } catch (const FormulaError& e) {
        EXPECT_EQ(e.message(), "'unstartable' refused its sources (0x80004005)");
    }
    EXPECT_EQ(starting->log()->clears, 1); // a run that fails still clears what it started
}

TEST_F(CalcEngineTest, StopsAStreamThatMakesNoProgressInsteadOfHanging) {
    auto stuck = Testing::makeFake({"Stuck", "", {{"Event Source"}}, 1, true, false, false, true});
    catalog->add(static_cast<ICalcEnumClass2*>(stuck.Get()));
    try {
        compile("Stuck(ch2)").events(0);
        FAIL();
    } catch (const FormulaError& e) {
        EXPECT_EQ(e.message(), "'stuck' stopped at tick 5 of a complete record");
    }
}

TEST_F(CalcEngineTest, WiresInnerCalculationsAndHostFunctionsAsSources) {
    // Stored events passed through two relays, each adding its offset.
    std::vector<EventRecord> relayed = decode(compile("Relay(Relay(ch2, 1), 10)").events(0));
    // Fatal on a mismatch, because the indexing below would read past the end of a shorter result.
    ASSERT_EQ(relayed.size(), 3u);
    EXPECT_EQ(relayed[1].tick, 700);
    EXPECT_EQ(relayed[1].value, 7 + 1 + 10);
    // The host's peaks of sin(30 t): a maximum every 209.44 ticks from tick 52.
    std::vector<EventRecord> peaks = decode(compile("CMPeakDet(ch1, 0.3, 0.01)").events(0));
    // The sine has a fifteenth maximum near tick 2984.5, but by the last sample it has fallen only
    // to about 0.91, less than the height of 0.3. The expected count leaves that one out.
    ASSERT_EQ(peaks.size(), 14u);
    EXPECT_EQ(peaks[0].tick, 52);
    // acos(0) is pi/2 and acos(-1) is pi, so this is the maximum after 13 full periods: 83.252 /
    // 30 * 1000 = 2775.07, rounded to tick 2775.
    EXPECT_EQ(peaks[13].tick, std::lround((std::acos(0.0) + 26 * std::acos(-1.0)) / 30 * 1000));
    // A computed signal read through a sample cursor every 250 ticks.
    std::vector<EventRecord> sampled = decode(compile("Sampler(2 * ch1 + t, 250)").events(0));
    // 3000 ticks in steps of 250 give ticks 0 to 2750. Entry 3 is tick 750, where t is 0.75 and
    // the sine's argument is 30 * 0.75 = 22.5.
    ASSERT_EQ(sampled.size(), 12u);
    EXPECT_FLOAT_EQ(static_cast<float>(sampled[3].value), static_cast<float>(2 * std::sin(22.5) + 0.75));
    const auto& start = sampler->log()->starts.back();
    // The whole expression 2 * ch1 + t reaches the class as a single source, although it combines
    // a channel with the time.
    EXPECT_EQ(start.sourceCount, 1);
    EXPECT_EQ(start.tickPeriod, 0.001);
    EXPECT_EQ(start.flags, 0u);
}

// Room reserved as RecordRun::roomForEvents says for the events a formula gives holds them where it
// lies: the pulls never move them.
TEST_F(CalcEngineTest, EventsGivenTheirRoomStayInIt) {
    const Calculation peaks = compile("CMPeakDet(ch1, 0.3, 0.01)");
    const EventBytes expected = peaks.events(0);
    EventBytes room;
    room.reserve(RecordRun::roomForEvents(expected.size() / sizeof(EventRecord), sizeof(EventRecord)));
    // Taken after reserve, which may itself move the buffer. The first run above was needed to
    // learn how many events to make room for.
    const std::byte* const start = room.data();
    peaks.events(0, room);
    EXPECT_EQ(room, expected);
    EXPECT_EQ(room.data(), start);
}

TEST_F(CalcEngineTest, GivesTheSameEventsOnlineAsOfflineWhateverTheBlocks) {
    // The step of 7 divides none of the block sizes used, so sampling steps fall across block
    // ends.
    const char* formulas[] = {"Relay(cmpeakdet(shift(ch1, -0.1), 1, 0), 0.5)",
                              "Sampler(shift(ch1, -0.05), 7)", "Relay(ch2)"};
    for (const char* formula : formulas) {
        const EventBytes offline = compile(formula).events(0);
        for (std::size_t block : {1u, 13u, 512u, 5000u}) {
            Recording live(recording.channels());
            // The engine is a temporary that is gone after this statement, so the calculation must
            // work without it. The recording is declared first and therefore outlives the
            // calculation that follows it.
            OnlineCalculation online(
                live,
                CalcEngine(live, ComPtr<ICalcService>(catalog.Get())).compile(std::string_view(formula)));
            live.startSampling(0.001);
            const Record& source = recording.record(0);
            for (std::size_t first = 0; first < 3000; first += block) {
                // Shortens the last block: 13 leaves 10 samples at the end, 512 leaves 440, and
                // 5000 takes all 3000 at once.
                std::size_t n = std::min<std::size_t>(block, 3000 - first);
                std::vector<std::vector<float>> columns;
                for (std::size_t c = 0; c < 2; ++c) {
                    auto samples = source.samples(c).subspan(first, n);
                    columns.emplace_back(samples.begin(), samples.end());
                }
                // An event arrives with the block that holds its tick.
                for (const Event& e : source.events(1))
                    if (e.tick >= static_cast<Tick>(first) && e.tick < static_cast<Tick>(first + n))
                        live.addEvent(0, 1, e);
                // Samples follow the events of their block, so an event is already there when the
                // samples reach its tick.
                live.appendBlock(columns);
            }
            // All 3000 samples are in, yet the run counts as open until sampling stops, since more
            // could still arrive.
            EXPECT_FALSE(online.finished(0));
            live.stopSampling();
            EXPECT_TRUE(online.finished(0));
            EXPECT_EQ(online.events(0), offline) << formula << " in blocks of " << block;
        }
    }
    // The offline run of each formula comes before its online ones, so the relay's newest start is
    // an online one; an offline start has flags 0.
    EXPECT_EQ(relay->log()->starts.back().flags, kCalcStartOnline);
}

} // namespace
} // namespace Vantrel
