/*
 * Checks the stream against a plain filter over a small table of events. Each event carries its
 * own index, so comparing index lists exposes a skipped, repeated or reordered event even among
 * equal ticks. One test drains the stream through repeated Next calls; the other reads the same
 * ranges through GetEvents and checks that the pointers lie in the shared buffer.
 */
#include "host/engine/RecordEventStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Vantrel {
namespace {

// Events of 8 bytes: the tick, then the event's index among all of them.
constexpr ULONG kEventSize = 8;
// Ascending, with runs of equal ticks and gaps between them: a bound of 3 must take or leave
// indices 1 to 3 together, and a bound of 4 falls where no event lies.
const std::vector<std::int32_t> kTicks{1, 3, 3, 3, 7, 10, 10, 15};

RecordEventStream::Events events() {
    auto bytes = std::make_shared<EventBytes>(kTicks.size() * kEventSize);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kTicks.size()); ++i) {
        std::memcpy(bytes->data() + i * kEventSize, &kTicks[static_cast<std::size_t>(i)], 4);
        std::memcpy(bytes->data() + i * kEventSize + 4, &i, 4);
    }
    return bytes;
}

// The indices of the events with ticks in [from, end) below limit, as the ticks say.
std::vector<std::int32_t> expected(Tick from, Tick end, LONG limit) {
    // A scan of the whole table, independent of any search in the stream. From 3 to 10 without a
    // lower limit gives 1, 2, 3, 4; a from at or above end gives nothing.
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kTicks.size()); ++i)
        if (kTicks[static_cast<std::size_t>(i)] >= from && kTicks[static_cast<std::size_t>(i)] < end &&
            kTicks[static_cast<std::size_t>(i)] < limit)
            indices.push_back(i);
    return indices;
}

TEST(RecordEventStream, DeliversTheEventsOfItsRangeBelowTheLimitInBuffersOfAnySize) {
    const Tick bounds[] = {0, 1, 2, 3, 4, 10, 11, 15, 16, INT_MAX};
    for (const Tick from : bounds)
        for (const Tick end : bounds)
            for (const LONG limit : {3, 10, 16, INT_MAX})
                for (ULONG capacity = 1; capacity <= 9; ++capacity) {
                    SCOPED_TRACE(testing::Message() << "from " << from << " end " << end << " limit " << limit
                                                    << " capacity " << capacity);
                    // A fresh stream for each combination, since the calls below continue from
                    // where the previous one stopped.
                    RecordEventStream stream(events(), kEventSize, from, end);
                    std::vector<std::int32_t> delivered;
                    std::vector<std::byte> buffer(capacity * kEventSize);
                    // Capacity 1 needs eight calls for all eight events; the cap makes a stream
                    // that never ends fail the comparison instead of hanging.
                    for (int calls = 0; calls < 20; ++calls) {
                        ULONG count = 0;
                        LONG position = 0;
                        // The size is in bytes while count is in events: capacity 3 passes 24.
                        const HRESULT hr = stream.Next(static_cast<ULONG>(buffer.size()), limit,
                                                       buffer.data(), &count, &position);
                        // Must stop the test here, because a larger count would make the loop
                        // below read past the buffer.
                        ASSERT_LE(count, capacity);
                        for (ULONG k = 0; k < count; ++k) {
                            std::int32_t index = 0;
                            std::memcpy(&index, buffer.data() + k * kEventSize + 4, 4);
                            delivered.push_back(index);
                        }
                        // Tested after the copy, so events arriving together with S_FALSE still
                        // count.
                        if (hr == S_FALSE || count == 0)
                            break;
                    }
                    EXPECT_EQ(delivered, expected(from, end, limit));
                }
}

// In place, a complete record's stream gives what it delivers from its start, where the events lie;
// a growing record's gives none.
TEST(RecordEventStream, GivesTheEventsOfItsRangeInPlaceOnlyOnceTheRecordIsComplete) {
    const RecordEventStream::Events all = events();
    const Tick bounds[] = {0, 1, 3, 4, 10, 15, 16, INT_MAX};
    for (const Tick from : bounds)
        for (const Tick end : bounds) {
            SCOPED_TRACE(testing::Message() << "from " << from << " end " << end);
            RecordEventStream stream(all, kEventSize, from, end);
            IEventSpan* span = nullptr;
            ASSERT_EQ(stream.QueryInterface(IID_IEventSpan, reinterpret_cast<void**>(&span)), S_OK);
            const void* first = nullptr;
            ULONG count = 0;
            EXPECT_EQ(span->GetEvents(&first, &count), S_OK);
            span->Release();
            std::vector<std::int32_t> given;
            for (ULONG k = 0; k < count; ++k) {
                const auto* event = static_cast<const std::byte*>(first) + k * kEventSize;
                EXPECT_TRUE(event >= all->data() && event < all->data() + all->size()) << "in place";
                std::int32_t index = 0;
                std::memcpy(&index, event + 4, 4);
                given.push_back(index);
            }
            EXPECT_EQ(given, expected(from, end, INT_MAX));
        }
    RecordEventStream growing([all] { return std::pair{all, false}; }, kEventSize, 0, INT_MAX);
    // Starts non-null, and count non-zero, so the checks below prove that GetEvents cleared both.
    const void* first = &growing;
    ULONG count = 1;
    EXPECT_EQ(growing.GetEvents(&first, &count), S_FALSE);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(count, 0u);
}

} // namespace
} // namespace Vantrel
