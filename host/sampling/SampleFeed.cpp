/*
 * Gives feeds a default way to pass over samples, and plays a recording's first record in a loop.
 * The replay's position is a lap count and a cursor within the lap. Its next copies from the
 * cursor and leaves the advance to skip, so samples read and samples passed over move the clock
 * alike.
 */
#include "host/sampling/SampleFeed.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Vantrel {

// Draws the samples and throws them away, so that a feed that computes them ends where reading
// would have left it. A count of 150000 goes as 65536, 65536 and 18928. A feed whose own next
// calls skip must override it, or the two would call each other without end.
void SampleFeed::skip(std::int64_t count) {
    constexpr std::int64_t kPiece = 65536; // a bounded buffer, however many are passed over
    std::vector<std::vector<float>> columns(channels().size());
    for (std::int64_t done = 0; done < count; done += kPiece) {
        for (std::vector<float>& column : columns)
            column.clear();
        next(std::min(kPiece, count - done), columns);
    }
}

ReplayFeed::ReplayFeed(std::shared_ptr<const Recording> source, std::u16string name)
    : mSource(std::move(source)), mName(std::move(name)) {
    // The other methods rely on this check: they take record 0 untested and divide by its length.
    if (!mSource || mSource->recordCount() == 0 || mSource->record(0).tickCount() == 0)
        throw std::invalid_argument("the recording to replay has no samples");
}

// The clock runs on across laps, so that records sampled one after another follow each other.
double ReplayFeed::nextTime() const {
    // With a start at 10 s, 1000 ticks of 0.001 s, two laps and the cursor at 500, the next sample
    // is at 12.5 s.
    const Record& first = mSource->record(0);
    return first.startTime() + static_cast<double>(mLaps * first.tickCount() + mCursor) * first.tickPeriod();
}

void ReplayFeed::next(std::int64_t count, std::vector<std::vector<float>>& columns) {
    const Record& source = mSource->record(0);
    const std::int64_t length = source.tickCount();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::vector<float>& column = columns[c];
        column.reserve(column.size() + static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i)
            column.push_back(c < source.channelCount()
                                 ? source.samples(c)[static_cast<std::size_t>((mCursor + i) % length)]
                                 : std::numeric_limits<float>::quiet_NaN());
    }
    // Only after the last column, since each column reads from the same cursor.
    skip(count);
}

void ReplayFeed::skip(std::int64_t count) {
    const std::int64_t length = mSource->record(0).tickCount();
    // Laps come first, as they need the old cursor: 80 plus 250 in a record of 100 ticks adds 3
    // laps and leaves the cursor at 30.
    mLaps += (mCursor + count) / length;
    mCursor = (mCursor + count) % length;
}

} // namespace Vantrel
