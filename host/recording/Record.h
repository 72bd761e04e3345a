#pragma once

#include "host/recording/Comment.h"
#include "host/recording/Event.h"
#include "host/recording/SampleColumn.h"
#include "host/recording/Tick.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Vantrel {

/// Throws std::invalid_argument unless order holds each of the channels (0 .. channels - 1) once.
void checkChannelOrder(const std::vector<std::size_t>& order, std::size_t channels);

/// One block of a recording: a tick period and, per channel, samples of equal length, an event
/// series and the record's comments. Channels are indexed from 0 in the recording's order.
class Record {
public:
    /// An empty record. Throws std::invalid_argument unless tickPeriod (seconds per sample) is
    /// finite and positive.
    Record(std::size_t channelCount, double tickPeriod);

    /// A complete record from one sample column per channel. Throws std::invalid_argument for a bad
    /// tick period or columns of unequal length, std::length_error past the largest Tick.
    Record(double tickPeriod, const std::vector<std::vector<float>>& columns);
    /// The same from the columns themselves, which the record keeps without a copy; released: true for
    /// a channel whose samples were read but not kept (its column empty; the channel, its events and
    /// the record's ticks stay), none where all are kept. Throws std::invalid_argument where every
    /// channel's are released.
    static Record ofColumns(double tickPeriod, std::vector<SampleColumn> columns,
                            std::vector<bool> released = {});

    double tickPeriod() const { return mTickPeriod; }
    /// The time of tick 0, seconds: what the recording's own clock showed there (0 by default).
    double startTime() const { return mStartTime; }
    /// Throws std::invalid_argument unless seconds is finite.
    void setStartTime(double seconds);
    double sampleRate() const { return 1.0 / mTickPeriod; }
    Tick tickCount() const { return mTickCount; }
    std::size_t channelCount() const { return mSamples.size(); }

    /// The channel's samples, ticks 0 .. tickCount() - 1. Throws std::out_of_range for a bad channel,
    /// std::logic_error for one whose samples were released.
    std::span<const float> samples(std::size_t channel) const;
    /// Whether the channel's samples are kept (not released, see ofColumns and releaseSamples). Throws
    /// std::out_of_range for a bad channel.
    bool samplesKept(std::size_t channel) const;
    /// Gives back the memory of the channel's samples, which samples() then refuses; its events and
    /// the record's ticks stay. Another channel's samples may be read meanwhile. Throws
    /// std::out_of_range for a bad channel.
    void releaseSamples(std::size_t channel);
    /// The channel's events in ascending tick order.
    const std::vector<Event>& events(std::size_t channel) const;
    /// The comments in ascending tick order.
    const std::vector<Comment>& comments() const { return mComments; }

    /// Appends one column per channel, all of equal length. Throws std::invalid_argument for a
    /// wrong column count or unequal lengths, std::length_error past the largest Tick, std::logic_error
    /// where a channel's samples were released; the record is unchanged then.
    void append(std::span<const std::vector<float>> block);
    /// Adds an event after any event at the same tick. Throws std::out_of_range for a bad channel.
    void addEvent(std::size_t channel, Event event);
    /// Adds a comment after any comment at the same tick.
    void addComment(Comment comment);
    /// Removes ticks first .. end - 1 on every channel with the events and comments there; those after
    /// move back by the ticks removed. Throws std::out_of_range unless first <= end <= tickCount().
    void remove(Tick first, Tick end);
    /// Puts channel order[i] at i, its samples and events with it. Throws std::invalid_argument unless
    /// order holds each channel once.
    void reorderChannels(const std::vector<std::size_t>& order);

    bool operator==(const Record&) const = default;

private:
    Record(double tickPeriod, std::vector<SampleColumn> columns, std::size_t length);

    double mTickPeriod;
    double mStartTime = 0.0;
    Tick mTickCount = 0;
    std::vector<SampleColumn> mSamples;
    // Per channel: its samples were released; a byte each, so that releasing one channel's samples
    // does not touch what a reader of another's reads.
    std::vector<std::uint8_t> mReleased;
    std::vector<std::vector<Event>> mEvents;
    std::vector<Comment> mComments;
};

} // namespace Vantrel
