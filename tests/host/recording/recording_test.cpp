/*
 * Exercises recordings and their records through their public calls alone. Most tests build a
 * small recording of two or three channels, change it by sampling or by an edit, and read back
 * samples, ticks, events and comments. Sampling runs from a start through appended blocks to a
 * stop, and an observer that logs what it is told shows the order of the calls. Refused calls are
 * told apart by exception type: a call at the wrong time, a malformed argument, or an index or
 * stretch that does not exist. Several refusals are followed by a look at the state, since a
 * refused call must leave it as it was.
 */
#include "host/recording/Recording.h"
#include "host/recording/RecordingObserver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;

// Writes every notification down as text, so that one comparison checks the order, the record and
// the ticks together. An append reads "append RECORD FIRST+COUNT": "append 1 3+1" is one tick
// added to record 1 at tick 3.
struct Log : RecordingObserver {
    std::vector<std::string> calls;
    void recordStarted(std::int32_t record) override { calls.push_back("start " + std::to_string(record)); }
    void samplesAppended(std::int32_t record, Tick first, Tick count) override {
        calls.push_back("append " + std::to_string(record) + " " + std::to_string(first) + "+" +
                        std::to_string(count));
    }
    void samplingStopped(std::int32_t record) override { calls.push_back("stop " + std::to_string(record)); }
};

Recording twoChannels() {
    return Recording({{"Pressure", "mmHg"}, {"Volume", "uL"}});
}

TEST(Recording, SamplingAppendsBlocksToANewLastRecordAndTellsObservers) {
    Recording recording = twoChannels();
    // Gives the recording a record 0 before sampling, so that sampling has to open record 1. The
    // observer is added only afterwards, which keeps the log to the calls that sampling makes.
    recording.addRecord(Record(0.001, {{1, 2}, {3, 4}}));
    Log log;
    recording.addObserver(&log);

    // A period other than record 0's 0.001, so that a value read from the wrong record shows.
    recording.startSampling(0.002, 1234.5);
    const std::vector<std::vector<float>> first{{10, 11, 12}, {20, 21, 22}};
    // Has a column for each channel but no ticks: a valid block that adds nothing and that
    // observers are not told of.
    const std::vector<std::vector<float>> empty{{}, {}};
    const std::vector<std::vector<float>> second{{13}, {23}};
    recording.appendBlock(first);
    recording.appendBlock(empty);
    recording.appendBlock(second);
    recording.stopSampling();

    // The first block gives ticks 0 to 2, hence 0+3; the empty one leaves no entry; the last
    // begins at tick 3, hence 3+1.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"start 1", "append 1 0+3", "append 1 3+1", "stop 1"}));
    ASSERT_EQ(recording.recordCount(), 2);
    const Record& sampled = recording.record(1);
    EXPECT_EQ(sampled.tickPeriod(), 0.002);
    EXPECT_EQ(sampled.startTime(), 1234.5);
    EXPECT_EQ(sampled.tickCount(), 4);
    EXPECT_EQ(std::vector<float>(sampled.samples(1).begin(), sampled.samples(1).end()),
              (std::vector<float>{20, 21, 22, 23}));
    EXPECT_EQ(recording.record(0).tickCount(), 2);
}

// Sampling stopped before its first sample leaves a record of nothing, which the next sampling starts
// again in its place: no record without samples is followed by another.
TEST(Recording, ARecordLeftWithoutSamplesIsStartedAgainNotFollowed) {
    Recording recording = twoChannels();
    Log log;
    recording.addObserver(&log);
    recording.startSampling(0.001, 5.0);
    recording.stopSampling();
    ASSERT_EQ(recording.recordCount(), 1);
    EXPECT_EQ(recording.record(0).tickCount(), 0);
    // Record 0 holds no tick yet, so this start takes it over: the log says "start 0" a second
    // time, and the new period and start time replace 0.001 and 5.0.
    recording.startSampling(0.002, 7.5);
    const std::vector<std::vector<float>> block{{1}, {2}};
    recording.appendBlock(block);
    recording.stopSampling();
    // Record 0 now holds one tick, so this start opens record 1.
    recording.startSampling(0.001, 9.0);
    recording.stopSampling();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"start 0", "stop 0", "start 0", "append 0 0+1", "stop 0",
                                                   "start 1", "stop 1"}));
    ASSERT_EQ(recording.recordCount(), 2);
    EXPECT_EQ(recording.record(0).startTime(), 7.5);
    EXPECT_EQ(recording.record(0).tickPeriod(), 0.002);
    EXPECT_EQ(recording.record(0).tickCount(), 1);
    EXPECT_EQ(recording.record(1).tickCount(), 0) << "the last may hold nothing";
}

TEST(Recording, RefusesBlocksOutsideSamplingAndRaggedBlocksWithoutChange) {
    Recording recording = twoChannels();
    const std::vector<std::vector<float>> block{{1}, {2}};
    EXPECT_THROW(recording.appendBlock(block), std::logic_error);
    EXPECT_THROW(recording.stopSampling(), std::logic_error);

    recording.startSampling(0.001);
    EXPECT_THROW(recording.startSampling(0.001), std::logic_error);
    // The record has the right number of channels, so only the sampling under way can be the
    // reason for the refusal.
    EXPECT_THROW(recording.addRecord(Record(2, 0.001)), std::logic_error);
    // One column for each of the two channels, but of two ticks and one; the next block has equal
    // columns but one too few. Both are bad arguments, not calls at a wrong time.
    const std::vector<std::vector<float>> ragged{{1, 2}, {3}};
    const std::vector<std::vector<float>> oneColumn{{1}};
    EXPECT_THROW(recording.appendBlock(ragged), std::invalid_argument);
    EXPECT_THROW(recording.appendBlock(oneColumn), std::invalid_argument);
    EXPECT_EQ(recording.record(0).tickCount(), 0);
    // The ragged block's first column is sound by itself. That channel 0 is still empty shows that
    // no column is appended before the whole block has been checked.
    EXPECT_EQ(recording.record(0).samples(0).size(), 0u);
}

TEST(Recording, RefusesBadRecordsAndPeriods) {
    Recording recording = twoChannels();
    // Three channels for a recording of two.
    EXPECT_THROW(recording.addRecord(Record(3, 0.001)), std::invalid_argument);
    EXPECT_THROW(Record(0.001, {{1, 2}, {3}}), std::invalid_argument);
    for (const double period :
         {0.0, -0.001, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(recording.startSampling(period), std::invalid_argument) << period;
    // The period is valid here, so the start time alone causes the refusal.
    EXPECT_THROW(recording.startSampling(0.001, std::numeric_limits<double>::quiet_NaN()),
                 std::invalid_argument);
    EXPECT_FALSE(recording.sampling());
    // None of the refused starts may leave an empty record behind, so even index 0 is out of
    // range.
    EXPECT_THROW(recording.record(0), std::out_of_range);
    EXPECT_THROW(recording.record(-1), std::out_of_range);
    Record record(2, 0.001);
    // A start time may be negative; it has to be a number, and a refused one leaves the earlier
    // value in place.
    record.setStartTime(-2.5);
    EXPECT_EQ(record.startTime(), -2.5);
    EXPECT_THROW(record.setStartTime(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_EQ(record.startTime(), -2.5);
}

TEST(Recording, AnObserverRemovedWhileTellingIsNotToldAgain) {
    Recording recording = twoChannels();
    struct Remover : RecordingObserver {
        Recording* recording = nullptr;
        RecordingObserver* other = nullptr;
        void recordStarted(std::int32_t) override { recording->removeObserver(other); }
    } remover;
    Log removed;
    remover.recording = &recording;
    remover.other = &removed;
    // The order matters: the remover is added first and is told first, so the log is taken out
    // while the same notification is still on its way to it. Told the other way round, the log
    // would already hold "start 0".
    recording.addObserver(&remover);
    recording.addObserver(&removed);

    recording.startSampling(0.001);
    EXPECT_TRUE(removed.calls.empty());
}

TEST(Recording, EventsAndCommentsStayInTickOrder) {
    Recording recording = twoChannels();
    recording.addRecord(Record(2, 0.001));
    recording.addEvent(0, 1, {30, 1.0});
    recording.addEvent(0, 1, {10, 2.0});
    // Shares tick 30 with an event added before it. Events on one tick stay in the order they were
    // added, so value 1.0 comes before 3.0.
    recording.addEvent(0, 1, {30, 3.0});
    recording.addComment(0, {50, "second"});
    recording.addComment(0, {5, "first"});

    EXPECT_EQ(recording.record(0).events(1), (std::vector<Event>{{10, 2.0}, {30, 1.0}, {30, 3.0}}));
    EXPECT_TRUE(recording.record(0).events(0).empty());
    EXPECT_EQ(recording.record(0).comments(), (std::vector<Comment>{{5, "first"}, {50, "second"}}));
    // Channels and records count from 0: with two channels, channel 2 does not exist, and with one
    // record, neither does record 1.
    EXPECT_THROW(recording.addEvent(0, 2, {1, 0.0}), std::out_of_range);
    EXPECT_THROW(recording.addComment(1, {1, "x"}), std::out_of_range);
}

// A stretch removed takes its samples on every channel, and the events and comments in it; those after
// it move back, so that each still marks the sample it marked. A record left empty goes.
TEST(Recording, RemovingAStretchKeepsWhatFollowsAtItsSamples) {
    Recording recording = twoChannels();
    recording.addRecord(Record(0.001, {{0, 1, 2, 3, 4, 5}, {10, 11, 12, 13, 14, 15}}));
    recording.addRecord(Record(0.002, {{7, 8}, {17, 18}}));
    recording.addEvent(0, 1, {1, 1.0});
    recording.addEvent(0, 1, {2, 2.0});
    recording.addEvent(0, 1, {4, 4.0});
    recording.addComment(0, {3, "in the stretch"});
    recording.addComment(0, {5, "after"});

    // The end is exclusive: ticks 2 and 3 go. The event on tick 2 goes with them, the one on tick
    // 4 moves to 2, and the comment on tick 5 moves to 3. The event on tick 1 lies before the
    // stretch and stays.
    recording.removeTicks(0, 2, 4);
    const Record& first = recording.record(0);
    EXPECT_EQ(std::vector<float>(first.samples(0).begin(), first.samples(0).end()),
              (std::vector<float>{0, 1, 4, 5}));
    EXPECT_EQ(std::vector<float>(first.samples(1).begin(), first.samples(1).end()),
              (std::vector<float>{10, 11, 14, 15}));
    EXPECT_EQ(first.events(1), (std::vector<Event>{{1, 1.0}, {2, 4.0}}));
    EXPECT_EQ(first.comments(), (std::vector<Comment>{{3, "after"}}));

    // Takes all four ticks that are left, so the record itself goes and the one after it becomes
    // record 0, known by its period of 0.002. The reference taken above is not used past this
    // point.
    recording.removeTicks(0, 0, 4);
    ASSERT_EQ(recording.recordCount(), 1);
    EXPECT_EQ(recording.record(0).tickPeriod(), 0.002);

    // Two ticks are left in the only record: the first stretch ends past them, the second ends
    // before it begins, and the third names a record that is gone.
    EXPECT_THROW(recording.removeTicks(0, 1, 3), std::out_of_range);
    EXPECT_THROW(recording.removeTicks(0, 2, 1), std::out_of_range);
    EXPECT_THROW(recording.removeTicks(1, 0, 1), std::out_of_range);
    EXPECT_EQ(recording.record(0).tickCount(), 2) << "a refused removal changed the record";
    recording.startSampling(0.001);
    // Sampling fills record 1, yet a valid stretch of the finished record 0 is refused too.
    EXPECT_THROW(recording.removeTicks(0, 0, 1), std::logic_error);
}

// Channels put in another order take their titles, samples and events with them, in every record; an
// order that misses or repeats a channel changes nothing.
TEST(Recording, ReorderedChannelsKeepTheirSamplesAndEvents) {
    Recording recording({{"ECG", "mV"}, {"Pressure", "mmHg"}, {"Volume", "uL"}});
    recording.addRecord(Record(0.001, {{1, 2}, {3, 4}, {5, 6}}));
    recording.addRecord(Record(0.001, {{7}, {8}, {9}}));
    recording.addEvent(0, 0, {1, 0.5});
    recording.addEvent(1, 2, {0, 9.0});

    // Each entry names the old channel that comes to that place: place 0 takes old channel 1, and
    // old channel 0 goes to place 2. So the event on channel 0 of record 0 is found on channel 2,
    // and the one on channel 2 of record 1 on channel 1.
    recording.reorderChannels({1, 2, 0});
    EXPECT_EQ(recording.channels(),
              (std::vector<ChannelInfo>{{"Pressure", "mmHg"}, {"Volume", "uL"}, {"ECG", "mV"}}));
    const auto samples = [&](std::int32_t r, std::size_t c) {
        const auto span = recording.record(r).samples(c);
        return std::vector<float>(span.begin(), span.end());
    };
    EXPECT_EQ(samples(0, 0), (std::vector<float>{3, 4}));
    EXPECT_EQ(samples(0, 2), (std::vector<float>{1, 2}));
    EXPECT_EQ(samples(1, 1), (std::vector<float>{9}));
    EXPECT_EQ(recording.record(0).events(2), (std::vector<Event>{{1, 0.5}}));
    EXPECT_EQ(recording.record(1).events(1), (std::vector<Event>{{0, 9.0}}));

    // The first order leaves out channel 2, the second repeats channel 0, and the third names a
    // channel 3 that does not exist.
    for (const std::vector<std::size_t>& order : {std::vector<std::size_t>{0, 1}, {0, 0, 1}, {0, 1, 3}})
        EXPECT_THROW(recording.reorderChannels(order), std::invalid_argument);
    EXPECT_EQ(samples(0, 0), (std::vector<float>{3, 4})) << "a refused order changed the recording";
    recording.startSampling(0.001);
    // An order that would change nothing is still refused while sampling.
    EXPECT_THROW(recording.reorderChannels({0, 1, 2}), std::logic_error);
}

// A channel whose samples were released keeps its place, ticks and events in every record; reading
// its samples is refused, not an empty span, and removing ticks or reordering the channels leaves the
// other channels' samples right.
TEST(Recording, ReleasedSamplesAreRefusedWhileTheChannelStays) {
    Recording recording({{"Pressure", "mmHg"}, {"ECG", "mV"}, {"Volume", "uL"}});
    const std::vector<bool> released{false, true, false};
    // The released channel is given an empty column and marked in the mask. The record's four
    // ticks therefore come from the kept columns, and an event on tick 3 of the released channel
    // is still valid.
    recording.addRecord(Record::ofColumns(0.001, {{1, 2, 3, 4}, {}, {9, 10, 11, 12}}, released));
    recording.addRecord(Record::ofColumns(0.001, {{13}, {}, {15}}, released));
    recording.addEvent(0, 1, {3, 1.0});

    const auto samples = [&](std::int32_t r, std::size_t c) {
        const auto span = recording.record(r).samples(c);
        return std::vector<float>(span.begin(), span.end());
    };
    for (std::int32_t r = 0; r < 2; ++r) {
        EXPECT_FALSE(recording.record(r).samplesKept(1));
        EXPECT_TRUE(recording.record(r).samplesKept(0));
        EXPECT_THROW(recording.record(r).samples(1), std::logic_error);
    }
    EXPECT_EQ(recording.record(0).tickCount(), 4);
    EXPECT_EQ(samples(1, 2), (std::vector<float>{15}));

    // Ticks 1 and 2 go, so the released channel's event moves from tick 3 to 1 although there are
    // no samples to cut there.
    recording.removeTicks(0, 1, 3);
    EXPECT_EQ(samples(0, 0), (std::vector<float>{1, 4}));
    EXPECT_EQ(samples(0, 2), (std::vector<float>{9, 12}));
    EXPECT_EQ(recording.record(0).events(1), (std::vector<Event>{{1, 1.0}}));

    // The released mark moves with its channel, from place 1 to place 0.
    recording.reorderChannels({1, 2, 0});
    EXPECT_FALSE(recording.record(0).samplesKept(0));
    EXPECT_EQ(samples(0, 1), (std::vector<float>{9, 12}));
    EXPECT_EQ(samples(0, 2), (std::vector<float>{1, 4}));

    Record record = Record::ofColumns(0.001, {{1}, {}}, {false, true});
    // Well formed for two channels, so the refusal comes from the released channel, which cannot
    // take samples again.
    const std::vector<std::vector<float>> block{{3}, {4}};
    EXPECT_THROW(record.append(block), std::logic_error);
    EXPECT_EQ(record.tickCount(), 1) << "a refused block changed the record";
    // Kept columns must agree in length; one kept at least, and a word for each.
    for (const auto& [columns, mask] :
         {std::pair<std::vector<SampleColumn>, std::vector<bool>>{{{1, 2}, {}, {3}}, {false, true, false}},
          {{{}, {}}, {true, true}},
          {{{1}, {2}}, {false}}})
        EXPECT_THROW(Record::ofColumns(0.001, columns, mask), std::invalid_argument);
}

// Samples released once read (Recording::releaseSamples) go from every record, as those released
// while reading do: the channel, its ticks and events stay, its samples are refused, the other
// channels' are as they were; refused while sampling and for a channel the recording lacks.
TEST(Recording, SamplesReleasedAfterReadingAreRefusedInEveryRecord) {
    Recording recording({{"Pressure", "mmHg"}, {"Volume", "uL"}});
    recording.addRecord(Record(0.001, {{1, 2, 3}, {4, 5, 6}}));
    recording.addRecord(Record(0.001, {{7}, {8}}));
    recording.addEvent(1, 1, {0, 2.0});
    recording.releaseSamples(1);
    for (std::int32_t r = 0; r < 2; ++r) {
        EXPECT_TRUE(recording.record(r).samplesKept(0));
        EXPECT_FALSE(recording.record(r).samplesKept(1));
        EXPECT_THROW(recording.record(r).samples(1), std::logic_error);
    }
    const auto pressure = recording.record(0).samples(0);
    EXPECT_EQ(std::vector<float>(pressure.begin(), pressure.end()), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(recording.record(0).tickCount(), 3);
    EXPECT_EQ(recording.record(1).events(1), (std::vector<Event>{{0, 2.0}}));
    recording.releaseSamples(1); // again: nothing more to give back
    EXPECT_FALSE(recording.record(0).samplesKept(1));
    // The recording has channels 0 and 1 only.
    EXPECT_THROW(recording.releaseSamples(2), std::out_of_range);
    recording.startSampling(0.001);
    EXPECT_THROW(recording.releaseSamples(0), std::logic_error);
    EXPECT_TRUE(recording.record(0).samplesKept(0));
}

} // namespace
