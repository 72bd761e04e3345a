/*
 * Checks the two readers that hand a recording to calculations: a cursor over the samples of an
 * expression and a stream over a channel's events. Both are made on the newest record, so a test
 * that starts sampling first gets them on the growing one. They share one convention: S_OK with a
 * count of 0 means that more may come, S_FALSE that the record has nothing further. Each reader
 * keeps its own position, which the tests check after reads, searches, refusals and copies.
 */
#include "host/engine/ChannelEventSeries.h"
#include "host/engine/EventStream.h"
#include "host/engine/FormulaParser.h"
#include "host/engine/SampleCursor.h"
#include "platform/vantrel/EventRecords.h"
#include "platform/win32/com_ptr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace Vantrel {
namespace {

/// One channel whose sample at tick k is k, 10 ms per tick; events at ticks 10, 20, 20, 40.
class HostSourcesTest : public ::testing::Test {
protected:
    // The values are chosen to be recognised: a sample equals its tick, an event's value is its
    // tick plus 0.5. Two events share tick 20 to show that neither is lost or delivered twice.
    HostSourcesTest() : recording(std::vector<ChannelInfo>{{"P", "mmHg"}}) {
        std::vector<float> ramp;
        for (int k = 0; k < 50; ++k)
            ramp.push_back(static_cast<float>(k));
        recording.addRecord(Record(0.01, {ramp}));
        for (Tick tick : {10, 20, 20, 40})
            recording.addEvent(0, 0, {tick, tick + 0.5});
    }

    // The record is fixed when the cursor is made, so a test about a growing record must call
    // startSampling before this.
    ComPtr<ISampleChannel> cursor(const char* formula) {
        auto expression =
            std::make_shared<SampleExpression>(FormulaParser::parse(std::string_view(formula)), 1);
        return ComPtr<ISampleChannel>::Adopt(
            new SampleCursor(recording, expression, recording.recordCount() - 1));
    }
    ComPtr<IEnumEventEx> stream() {
        return ComPtr<IEnumEventEx>::Adopt(
            new EventStream(std::make_shared<ChannelEventSeries>(recording, 0, recording.recordCount() - 1)));
    }

    Recording recording;
};

TEST_F(HostSourcesTest, SampleCursorReadsSeeksAndClonesAnIndependentCursor) {
    ComPtr<ISampleChannel> a = cursor("ch1 * 2");
    float buffer[8];
    ULONG count = 0;
    LONG position = 0;
    ASSERT_EQ(a->Read(3, buffer, &count), S_OK);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(buffer[2], 4.0f);
    a->GetPosition(&position);
    EXPECT_EQ(position, 3);
    ComPtr<ISampleChannel> b;
    ASSERT_EQ(a->CloneCursor(b.Put()), S_OK);
    b->Seek(45);
    // Samples 45 to 49 are left, so the read is short but still S_OK, and the last value is 49 * 2
    // = 98.
    EXPECT_EQ(b->Read(8, buffer, &count), S_OK);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(buffer[4], 98.0f);
    EXPECT_EQ(b->Read(8, buffer, &count), S_FALSE); // the end of a complete record
    EXPECT_EQ(count, 0u);
    a->Read(1, buffer, &count);
    EXPECT_EQ(buffer[0], 6.0f); // the first cursor did not move
    // A seek before the start is brought to 0 instead of being refused.
    a->Seek(-7);
    a->GetPosition(&position);
    EXPECT_EQ(position, 0);
    double period = 0;
    EXPECT_EQ(a->GetTickPeriod(&period), S_OK);
    EXPECT_EQ(period, 0.01);
    EXPECT_EQ(a->IsRecordComplete(), S_OK);
    EXPECT_EQ(a->Read(1, buffer, nullptr), E_POINTER);
}

TEST_F(HostSourcesTest, SampleCursorWaitsForSamplesWhileTheRecordGrows) {
    recording.startSampling(0.01);
    ComPtr<ISampleChannel> c = cursor("ch1");
    float buffer[4];
    // Starts at 9 so that the 0 below must have been written by Read.
    ULONG count = 9;
    EXPECT_EQ(c->Read(4, buffer, &count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(c->IsRecordComplete(), S_FALSE);
    std::vector<std::vector<float>> block{{1.5f, 2.5f}};
    recording.appendBlock(block);
    EXPECT_EQ(c->Read(4, buffer, &count), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[1], 2.5f);
    recording.stopSampling();
    // The same call at the same place gave S_OK while sampling ran; stopping is what makes it
    // S_FALSE.
    EXPECT_EQ(c->Read(4, buffer, &count), S_FALSE);
}

// A recorded channel's samples in a complete record are given where they lie; computed samples,
// samples past the record's end and a record still growing are not, and leave the cursor where it was.
TEST_F(HostSourcesTest, SampleCursorGivesOnlyARecordedChannelsCompleteSamplesInPlace) {
    const auto inPlace = [](const ComPtr<ISampleChannel>& c) {
        return QueryInterfacePtr<ISampleSpan>(c.Get(), IID_ISampleSpan);
    };
    ComPtr<ISampleChannel> recorded = cursor("ch1");
    const auto span = inPlace(recorded);
    ASSERT_TRUE(span);
    const float* samples = nullptr;
    recorded->Seek(40);
    // Ticks 40 to 49 reach exactly to the end of the 50 samples, the longest span possible from
    // here.
    ASSERT_EQ(span->ReadInPlace(10, &samples), S_OK);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples[0], 40.0f);
    EXPECT_EQ(samples[9], 49.0f);
    LONG position = 0;
    recorded->GetPosition(&position);
    EXPECT_EQ(position, 50) << "moved past them";
    recorded->Seek(45);
    // Six samples from 45 would need tick 50. The request is refused whole, not shortened to five,
    // and the pointer is set to null so that the earlier span cannot be used by mistake.
    EXPECT_EQ(span->ReadInPlace(6, &samples), E_NOTIMPL) << "past the end";
    EXPECT_EQ(samples, nullptr);
    recorded->GetPosition(&position);
    EXPECT_EQ(position, 45);
    EXPECT_EQ(span->ReadInPlace(1, nullptr), E_POINTER);

    ComPtr<ISampleChannel> computed = cursor("ch1 * 2");
    EXPECT_EQ(inPlace(computed)->ReadInPlace(4, &samples), E_NOTIMPL) << "computed";
    computed->GetPosition(&position);
    EXPECT_EQ(position, 0);

    recording.startSampling(0.01);
    ComPtr<ISampleChannel> growing = cursor("ch1");
    std::vector<std::vector<float>> block{{1.5f, 2.5f}};
    recording.appendBlock(block);
    // The refusal leaves the cursor at 0, so the same request after stopSampling gives both
    // samples from the start.
    EXPECT_EQ(inPlace(growing)->ReadInPlace(2, &samples), E_NOTIMPL) << "still growing";
    recording.stopSampling();
    ASSERT_EQ(inPlace(growing)->ReadInPlace(2, &samples), S_OK);
    EXPECT_EQ(samples[1], 2.5f);
}

// The expression is worked out in double and narrowed only at the end. Tick 0 gives -1e300, which
// is beyond float and becomes -infinity; tick 1 gives 1e300 - 1e300 = 0, which in float would have
// been infinity minus infinity.
TEST_F(HostSourcesTest, SampleCursorTurnsValuesBeyondFloatIntoInfinities) {
    ComPtr<ISampleChannel> c = cursor("ch1 * 1e300 - 1e300");
    float buffer[2];
    ULONG count = 0;
    c->Read(2, buffer, &count);
    EXPECT_EQ(buffer[0], -INFINITY);
    EXPECT_EQ(buffer[1], 0.0f);
}

TEST_F(HostSourcesTest, EventStreamDeliversBelowTheLimitAndReportsWhereItStands) {
    ComPtr<IEnumEventEx> s = stream();
    EventRecord events[4];
    ULONG count = 0;
    LONG position = 0;
    // The limit is exclusive: the events at 20 wait for the next call.
    EXPECT_EQ(s->Next(sizeof events, 20, events, &count, &position), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(position, 20); // the next event is at 20
    EXPECT_EQ(s->Next(sizeof events, 30, events, &count, &position), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(events[1].value, 20.5);
    EXPECT_EQ(position, 30); // lowered to the limit: the next event is at 40
    // The buffer has room for one event of 16 bytes, and the one at 40 is the last. The stream
    // reports its end along with it, not one call later.
    EXPECT_EQ(s->Next(16, INT_MAX, events, &count, &position), S_FALSE);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(events[0].tick, 40);
    EXPECT_EQ(events[0].fraction, 0.0f);
    EXPECT_EQ(position, INT_MAX);
    // One byte less than an event needs, which is an error and not an empty read.
    EXPECT_EQ(s->Next(15, INT_MAX, events, &count, &position), E_INVALIDARG);
    ULONG size = 0;
    s->GetEventSize(&size);
    EXPECT_EQ(size, 16u);
}

TEST_F(HostSourcesTest, EventStreamFindsForwardAndBackwardAndDeliversTheFindAgain) {
    ComPtr<IEnumEventEx> s = stream();
    EventRecord found;
    EventRecord events[4];
    ULONG count = 0;
    LONG position = 0;
    // Forward takes the first event at or after the given tick, backward the last one at or before
    // it. The numbers 0 and 100 bound the search, the upper one exclusive.
    EXPECT_EQ(s->Find(FALSE, 11, 0, 100, 16, &found), S_OK);
    EXPECT_EQ(found.tick, 20);
    EXPECT_EQ(s->Find(TRUE, 39, 0, 100, 16, &found), S_OK);
    EXPECT_EQ(found.tick, 20);
    // The backward search stopped at the second of the two events at 20, and the stream goes on
    // with the event found, not after it.
    s->Next(sizeof events, INT_MAX, events, &count, &position);
    EXPECT_EQ(count, 2u); // the second event at 20, then 40
    EXPECT_EQ(events[0].tick, 20);
    // A search without a result still moves the stream: forward from 21 it stands at 40, backward
    // from 9 at the first event, 10.
    EXPECT_EQ(s->Find(FALSE, 21, 0, 40, 16, &found), S_FALSE); // 40 lies outside the range
    s->GetPosition(&position);
    EXPECT_EQ(position, 40);
    EXPECT_EQ(s->Find(TRUE, 9, 0, 100, 16, &found), S_FALSE);
    ComPtr<IEnumEventEx> clone;
    // The copy starts where the original stands.
    s->Clone(clone.Put());
    clone->GetPosition(&position);
    EXPECT_EQ(position, 10);
}

TEST_F(HostSourcesTest, EventStreamOfARecordBeingSampledSettlesAtItsEnd) {
    recording.startSampling(0.01);
    // Added before any sample of the record exists, so the stream has to hold it back until the
    // sampled end has passed tick 3.
    recording.addEvent(1, 0, {3, 1.0});
    ComPtr<IEnumEventEx> s = stream();
    EventRecord events[4];
    ULONG count = 0;
    LONG position = 0;
    EXPECT_EQ(s->Next(sizeof events, INT_MAX, events, &count, &position), S_OK);
    EXPECT_EQ(count, 0u); // tick 3 has not been sampled yet
    EXPECT_EQ(position, 0);
    std::vector<std::vector<float>> block{{0, 0, 0, 0, 0}};
    recording.appendBlock(block);
    EXPECT_EQ(s->Next(sizeof events, INT_MAX, events, &count, &position), S_OK);
    EXPECT_EQ(count, 1u);
    // Five ticks are sampled, and a later event could still lie at 5 or beyond, so the position
    // goes no further until sampling stops.
    EXPECT_EQ(position, 5);
    recording.stopSampling();
    EXPECT_EQ(s->Next(sizeof events, INT_MAX, events, &count, &position), S_FALSE);
    EXPECT_EQ(position, INT_MAX);
}

} // namespace
} // namespace Vantrel
