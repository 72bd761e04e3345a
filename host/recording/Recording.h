#pragma once

#include "host/recording/ChannelInfo.h"
#include "host/recording/Record.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vantrel {

class RecordingObserver;

/// A recorded document: a fixed list of channels and the records (blocks) made with them. Complete
/// records are added offline; while sampling, blocks of samples are appended to the last record
/// and observers are told. Not thread-safe; observers are not owned.
class Recording {
public:
    explicit Recording(std::vector<ChannelInfo> channels);

    const std::vector<ChannelInfo>& channels() const { return mChannels; }
    std::size_t channelCount() const { return mChannels.size(); }
    /// Throws std::out_of_range for a bad channel.
    void setChannelTitle(std::size_t channel, std::string title) {
        mChannels.at(channel).title = std::move(title);
    }
    /// The lines its file held before the channel names that are not read (comments starting with "#",
    /// metadata lines such as "Subject: mouse 12"), in UTF-8 and their order: written back before the
    /// names when the recording is saved.
    const std::vector<std::string>& notes() const { return mNotes; }
    void setNotes(std::vector<std::string> notes) { mNotes = std::move(notes); }
    std::int32_t recordCount() const { return static_cast<std::int32_t>(mRecords.size()); }
    /// Whether any record holds a sample (a new device's recording holds none before it samples).
    bool holdsSamples() const;
    /// Throws std::out_of_range for a bad index.
    const Record& record(std::int32_t index) const;

    /// Adds a complete record. Throws std::invalid_argument when its channel count differs, and
    /// std::logic_error while sampling.
    void addRecord(Record record);
    /// Adds an event or comment to a record (see Record). Throws std::out_of_range for a bad index.
    void addEvent(std::int32_t record, std::size_t channel, Event event);
    void addComment(std::int32_t record, Comment comment);
    /// Removes ticks first .. end - 1 of the record (see Record::remove); a record left without
    /// samples goes, and the records after it move forward. Throws std::logic_error while sampling,
    /// std::out_of_range for a bad record or stretch.
    void removeTicks(std::int32_t record, Tick first, Tick end);
    /// Puts channel order[i] at i in every record (see Record::reorderChannels). Throws
    /// std::logic_error while sampling, std::invalid_argument unless order holds each channel once.
    void reorderChannels(const std::vector<std::size_t>& order);
    /// Gives back the memory of the channel's samples in every record, for a reader that reads no more
    /// of them (see Record::releaseSamples). Throws std::logic_error while sampling,
    /// std::out_of_range for a bad channel.
    void releaseSamples(std::size_t channel);

    /// Starts a new, empty record with the given tick period (seconds) and start time (seconds of
    /// the recording's clock) and tells observers. A last record that holds nothing (its sampling
    /// stopped before the first sample came) is started again in its place, so that no record is
    /// followed by another without holding samples. Throws std::logic_error while already sampling,
    /// std::invalid_argument for a bad period or a start time that is not finite.
    void startSampling(double tickPeriod, double startTime = 0.0);
    /// Appends one column per channel to the record being sampled and tells observers of a
    /// non-empty block. Throws std::logic_error when not sampling, and as Record::append.
    void appendBlock(std::span<const std::vector<float>> block);
    /// Ends sampling and tells observers. Throws std::logic_error when not sampling.
    void stopSampling();
    bool sampling() const { return mSampling; }

    /// Observers are told in the order they were added; one added twice is told twice.
    void addObserver(RecordingObserver* observer);
    void removeObserver(RecordingObserver* observer);

private:
    template <class Call> void tellObservers(Call call);
    Record& mutableRecord(std::int32_t index);

    std::vector<ChannelInfo> mChannels;
    std::vector<std::string> mNotes;
    std::vector<Record> mRecords;
    std::vector<RecordingObserver*> mObservers;
    bool mSampling = false;
};

} // namespace Vantrel
