/*
 * Keeps one block of a recording as vectors that run in parallel, one entry per channel for the
 * samples, the released flag and the events, beside one tick count and one comment list for all
 * channels. A channel that was not released has as many samples as the tick count; a released one
 * has an empty column and a set flag, so lengths are taken from kept columns only. Changes that
 * can be refused check their arguments first and touch the vectors afterwards. Events and comments
 * are kept sorted by tick at insertion, and removing ticks preserves that order.
 */
#include "host/recording/Record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Vantrel {

namespace {

double checkedPeriod(double tickPeriod) {
    // The finite test is needed beside the comparison: NaN <= 0.0 is false, so NaN would pass it.
    if (!std::isfinite(tickPeriod) || tickPeriod <= 0.0)
        throw std::invalid_argument("tick period must be a positive number of seconds");
    return tickPeriod;
}

// Takes the first column's length as the measure for the others. No columns at all give 0, not an
// error.
template <class Column> std::size_t commonLength(std::span<const Column> columns) {
    const std::size_t length = columns.empty() ? 0 : columns.front().size();
    for (const auto& column : columns)
        if (column.size() != length)
            throw std::invalid_argument("sample columns differ in length");
    return length;
}

Tick checkedTicks(std::size_t have, std::size_t added) {
    // Compares by subtraction so that the sum cannot wrap around. It relies on have being no
    // larger than the limit, which holds for 0 and for a record's own count. With 2147483000 ticks
    // present, 647 more are accepted and 648 throw.
    if (added > static_cast<std::size_t>(std::numeric_limits<Tick>::max()) - have)
        throw std::length_error("a record holds at most 2147483647 ticks");
    return static_cast<Tick>(have + added);
}

} // namespace

Record::Record(std::size_t channelCount, double tickPeriod)
    : mTickPeriod(checkedPeriod(tickPeriod)), mSamples(channelCount), mReleased(channelCount),
      mEvents(channelCount) {}

// The length comes as its own argument because a released column is empty and its size says
// nothing about the record's ticks. The flags and event series are sized from mSamples, not from
// the moved-from parameter; this works because mSamples is declared before them and so is
// initialized first.
Record::Record(double tickPeriod, std::vector<SampleColumn> columns, std::size_t length)
    : mTickPeriod(checkedPeriod(tickPeriod)), mTickCount(checkedTicks(0, length)),
      mSamples(std::move(columns)), mReleased(mSamples.size()), mEvents(mSamples.size()) {}

Record::Record(double tickPeriod, const std::vector<std::vector<float>>& columns)
    : Record(
          tickPeriod,
          [&columns] {
              std::vector<SampleColumn> copies;
              copies.reserve(columns.size());
              for (const std::vector<float>& column : columns)
                  copies.emplace_back(column.begin(), column.end());
              return copies;
          }(),
          commonLength(std::span<const std::vector<float>>(columns))) {}

Record Record::ofColumns(double tickPeriod, std::vector<SampleColumn> columns, std::vector<bool> released) {
    // No flags means that every column is kept: resize fills the vector with false.
    if (released.empty())
        released.resize(columns.size());
    if (released.size() != columns.size())
        throw std::invalid_argument("a record needs to be told of each column whether it was released");
    // The kept columns are gathered apart so that commonLength compares only these. With released
    // = {false, true, false}, kept holds columns 0 and 2; the loop below then runs from the back,
    // giving kept[1] to place 2, an empty column to place 1 and kept[0] to place 0.
    std::vector<SampleColumn> kept;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (!released[c])
            kept.push_back(std::move(columns[c]));
    if (kept.empty() && !columns.empty())
        throw std::invalid_argument("a record keeps the samples of one channel at least");
    const std::size_t length = commonLength(std::span<const SampleColumn>(kept));
    // Each kept column back in its place, without a copy; a released one empty.
    for (std::size_t c = columns.size(), k = kept.size(); c-- > 0;)
        columns[c] = released[c] ? SampleColumn() : std::move(kept[--k]);
    Record record(tickPeriod, std::move(columns), length);
    // The constructor marks every channel as kept, so the flags are set here, each bool becoming a
    // byte of 0 or 1.
    record.mReleased.assign(released.begin(), released.end());
    return record;
}

void Record::setStartTime(double seconds) {
    if (!std::isfinite(seconds))
        throw std::invalid_argument("a record's start time must be a finite number of seconds");
    mStartTime = seconds;
}

std::span<const float> Record::samples(std::size_t channel) const {
    // samplesKept throws for a bad channel, which makes the unchecked index below valid. The
    // message counts channels from 1, the code from 0.
    if (!samplesKept(channel))
        throw std::logic_error("the samples of channel " + std::to_string(channel + 1) + " were released");
    return mSamples[channel];
}

bool Record::samplesKept(std::size_t channel) const {
    return mReleased.at(channel) == 0;
}

void Record::releaseSamples(std::size_t channel) {
    // at() throws for a bad channel before anything changes, and covers the unchecked index on the
    // next line.
    mReleased.at(channel) = 1;
    // Swapping with a temporary hands the buffer to it, to be freed at the end of the statement;
    // clear() could leave the capacity allocated.
    SampleColumn().swap(mSamples[channel]);
}

const std::vector<Event>& Record::events(std::size_t channel) const {
    return mEvents.at(channel);
}

void Record::append(std::span<const std::vector<float>> block) {
    if (block.size() != mSamples.size())
        throw std::invalid_argument("a block needs one sample column per channel");
    const std::size_t length = commonLength(block);
    // An empty block passes even where samples were released, since it adds no ticks that a
    // released column would lack.
    if (length > 0 && std::find(mReleased.begin(), mReleased.end(), 1) != mReleased.end())
        throw std::logic_error("a record whose samples were released takes no more");
    // Computed before the first insertion, so that a block past the limit throws while all columns
    // still have their old length.
    const Tick newCount = checkedTicks(static_cast<std::size_t>(mTickCount), length);
    for (std::size_t c = 0; c < block.size(); ++c)
        mSamples[c].insert(mSamples[c].end(), block[c].begin(), block[c].end());
    mTickCount = newCount;
}

void Record::addEvent(std::size_t channel, Event event) {
    auto& series = mEvents.at(channel);
    // upper_bound finds the first event with a later tick, so equal ticks keep the order in which
    // they were added. With events at 5, 8 and 8, a new one at 8 goes last and one at 6 goes right
    // after 5.
    const auto at = std::upper_bound(series.begin(), series.end(), event.tick,
                                     [](Tick tick, const Event& e) { return tick < e.tick; });
    series.insert(at, event);
}

void Record::addComment(Comment comment) {
    const auto at = std::upper_bound(mComments.begin(), mComments.end(), comment.tick,
                                     [](Tick tick, const Comment& c) { return tick < c.tick; });
    mComments.insert(at, std::move(comment));
}

// The stretch is half open, and first == end removes nothing. With 100 ticks, remove(10, 15)
// leaves an event at 9 alone, drops one at 12, moves one at 15 to 10 and leaves 95 ticks. Released
// columns are skipped, as they have no samples to erase.
void Record::remove(Tick first, Tick end) {
    if (first < 0 || first > end || end > mTickCount)
        throw std::out_of_range("the stretch to remove lies outside the record");
    const Tick count = end - first;
    for (std::size_t c = 0; c < mSamples.size(); ++c)
        if (mReleased[c] == 0)
            mSamples[c].erase(mSamples[c].begin() + first, mSamples[c].begin() + end);
    // What lay in the stretch goes; what lay after it moves back.
    const auto close = [&](auto& items) {
        // Erasing must come before moving: an item moved from 15 to 10 would otherwise lie in the
        // stretch and be dropped too. Since all later items move by the same count, the order by
        // tick stays.
        std::erase_if(items, [&](const auto& item) { return item.tick >= first && item.tick < end; });
        for (auto& item : items)
            if (item.tick >= end)
                item.tick -= count;
    };
    for (std::vector<Event>& series : mEvents)
        close(series);
    close(mComments);
    mTickCount -= count;
}

// The loop refuses numbers out of range and repeats, so an order that also has the right size must
// hold every channel. For three channels {2, 0, 1} passes, {0, 0, 1} fails at the repeat and {0,
// 1} only at the size.
void checkChannelOrder(const std::vector<std::size_t>& order, std::size_t channels) {
    std::vector<bool> seen(channels);
    for (const std::size_t channel : order) {
        if (channel >= seen.size() || seen[channel])
            throw std::invalid_argument("a channel order must hold each channel once");
        seen[channel] = true;
    }
    if (order.size() != channels)
        throw std::invalid_argument("a channel order must hold each channel once");
}

void Record::reorderChannels(const std::vector<std::size_t>& order) {
    // Must precede the moves below: a repeated channel would be moved from twice, and a left-out
    // one would be lost.
    checkChannelOrder(order, mSamples.size());
    std::vector<SampleColumn> samples;
    std::vector<std::uint8_t> released;
    std::vector<std::vector<Event>> events;
    for (const std::size_t channel : order) {
        samples.push_back(std::move(mSamples[channel]));
        // The flag travels with its column, so that an empty column is still known as released in
        // its new place.
        released.push_back(mReleased[channel]);
        events.push_back(std::move(mEvents[channel]));
    }
    mSamples = std::move(samples);
    mReleased = std::move(released);
    mEvents = std::move(events);
}

} // namespace Vantrel
