/*
 * Holds the channel list and the records made with it, and keeps both in step: a record is added
 * only with the same channel count, and a new channel order goes to every record as well as to the
 * list. Sampling runs through startSampling, any number of appendBlock calls and stopSampling,
 * with mSampling telling which of them is allowed. Meanwhile the last record is the one being
 * filled, so calls that would add or remove records, reorder channels or release samples are
 * refused. Observers are told after the state has changed.
 */
#include "host/recording/Recording.h"

#include "host/recording/RecordingObserver.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Vantrel {

namespace {

// Events and comments count as content even without a single tick, so startSampling does not
// replace a record that carries them.
bool holdsNothing(const Record& record) {
    if (record.tickCount() > 0 || !record.comments().empty())
        return false;
    for (std::size_t c = 0; c < record.channelCount(); ++c)
        if (!record.events(c).empty())
            return false;
    return true;
}

} // namespace

Recording::Recording(std::vector<ChannelInfo> channels) : mChannels(std::move(channels)) {}

const Record& Recording::record(std::int32_t index) const {
    // The sign is tested before the cast below, which would turn a negative index into a huge one.
    if (index < 0 || index >= recordCount())
        throw std::out_of_range("no record " + std::to_string(index));
    return mRecords[static_cast<std::size_t>(index)];
}

Record& Recording::mutableRecord(std::int32_t index) {
    // Shares the range check of record(). Casting const away is valid because the records are not
    // const objects and this method is itself not const.
    return const_cast<Record&>(std::as_const(*this).record(index));
}

void Recording::addRecord(Record record) {
    if (mSampling)
        throw std::logic_error("cannot add a record while sampling");
    if (record.channelCount() != mChannels.size())
        throw std::invalid_argument("the record's channel count differs from the recording's");
    // Keeps recordCount(), which casts the size to 32 bits, from overflowing.
    if (mRecords.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("too many records");
    mRecords.push_back(std::move(record));
}

void Recording::removeTicks(std::int32_t record, Tick first, Tick end) {
    if (mSampling)
        throw std::logic_error("cannot remove samples while sampling");
    Record& changed = mutableRecord(record);
    changed.remove(first, end);
    // The erase ends the life of what changed refers to and lowers the index of each later record
    // by one. An empty stretch on a record without ticks also gets here, and its events and
    // comments go with it.
    if (changed.tickCount() == 0)
        mRecords.erase(mRecords.begin() + record);
}

bool Recording::holdsSamples() const {
    for (const Record& record : mRecords)
        if (record.tickCount() > 0)
            return true;
    return false;
}

void Recording::reorderChannels(const std::vector<std::size_t>& order) {
    if (mSampling)
        throw std::logic_error("cannot reorder the channels while sampling");
    // Checked here as well as in each record, so that a bad order is refused before any record
    // changes and even when there are no records.
    checkChannelOrder(order, mChannels.size());
    for (Record& record : mRecords)
        record.reorderChannels(order);
    std::vector<ChannelInfo> channels;
    for (const std::size_t channel : order)
        channels.push_back(mChannels.at(channel));
    mChannels = std::move(channels);
}

void Recording::releaseSamples(std::size_t channel) {
    if (mSampling)
        throw std::logic_error("cannot release a channel's samples while sampling");
    // Without records the loop below would accept any channel, so the check is made here.
    if (channel >= mChannels.size())
        throw std::out_of_range("no such channel");
    for (Record& record : mRecords)
        record.releaseSamples(channel);
}

void Recording::addEvent(std::int32_t record, std::size_t channel, Event event) {
    mutableRecord(record).addEvent(channel, event);
}

void Recording::addComment(std::int32_t record, Comment comment) {
    mutableRecord(record).addComment(std::move(comment));
}

void Recording::startSampling(double tickPeriod, double startTime) {
    if (mSampling)
        throw std::logic_error("already sampling");
    // Built and given its start time first: a bad period or time throws while the recording is
    // still as it was.
    Record record(mChannels.size(), tickPeriod);
    record.setStartTime(startTime);
    // With three records the new one gets index 3, or index 2 if the last holds nothing and is
    // replaced.
    if (!mRecords.empty() && holdsNothing(mRecords.back()))
        mRecords.back() = std::move(record);
    else
        addRecord(std::move(record));
    // Set only after addRecord, which refuses to work while sampling.
    mSampling = true;
    const std::int32_t index = recordCount() - 1;
    tellObservers([index](RecordingObserver& o) { o.recordStarted(index); });
}

void Recording::appendBlock(std::span<const std::vector<float>> block) {
    if (!mSampling)
        throw std::logic_error("blocks are appended only while sampling");
    // A last record exists here: startSampling leaves one, and removeTicks is refused until
    // sampling stops.
    Record& last = mRecords.back();
    const Tick first = last.tickCount();
    // Where append throws, observers hear nothing. A block of 50 ticks on a record of 1000 is told
    // as first 1000, count 50.
    last.append(block);
    const Tick count = last.tickCount() - first;
    const std::int32_t index = recordCount() - 1;
    if (count > 0)
        tellObservers([=](RecordingObserver& o) { o.samplesAppended(index, first, count); });
}

void Recording::stopSampling() {
    if (!mSampling)
        throw std::logic_error("not sampling");
    // Cleared before the observers are told, so that one may already add a record or start
    // sampling again from its call.
    mSampling = false;
    const std::int32_t index = recordCount() - 1;
    tellObservers([index](RecordingObserver& o) { o.samplingStopped(index); });
}

void Recording::addObserver(RecordingObserver* observer) {
    if (observer)
        mObservers.push_back(observer);
}

void Recording::removeObserver(RecordingObserver* observer) {
    // Takes out the first entry only, so an observer added twice stays registered once. An unknown
    // one is ignored.
    const auto at = std::find(mObservers.begin(), mObservers.end(), observer);
    if (at != mObservers.end())
        mObservers.erase(at);
}

template <class Call> void Recording::tellObservers(Call call) {
    // A snapshot, so that an observer may add or remove observers while it is told; one removed
    // meanwhile is not told.
    const std::vector<RecordingObserver*> observers = mObservers;
    // The search in the live list comes before each call, as an earlier observer may have removed
    // this one. One added during the round is not in the snapshot and is told from the next round
    // on.
    for (RecordingObserver* observer : observers)
        if (std::find(mObservers.begin(), mObservers.end(), observer) != mObservers.end())
            call(*observer);
}

} // namespace Vantrel
