#pragma once
// What a device samples: blocks of samples, one column per channel, at a fixed
// tick period, on a clock that runs on from sampling to sampling.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/recording/ChannelInfo.h"
#include "host/recording/Recording.h"

namespace Vantrel {

class SampleFeed {
public:
    virtual ~SampleFeed() = default;
    virtual std::vector<ChannelInfo> channels() const = 0;
    virtual double tickPeriod() const = 0;
    // The time of the next sample, in seconds of the recording's clock.
    virtual double nextTime() const = 0;
    // Appends the next count samples to each of columns (one per channel; a channel the device
    // lacks gets NaN).
    virtual void next(std::int64_t count, std::vector<std::vector<float>>& columns) = 0;
    // Passes over the next count samples, as samples lost on their way.
    virtual void skip(std::int64_t count);
    // What the device is, for people ("Simulated catheter (mouse, 500 bpm)").
    virtual std::u16string name() const = 0;
};

// A recording's first record played from where the last block ended, from its start again when it
// runs out. The source must have samples.
class ReplayFeed : public SampleFeed {
public:
    // Throws std::invalid_argument when source has no samples.
    ReplayFeed(std::shared_ptr<const Recording> source, std::u16string name = u"Replayed recording");
    std::vector<ChannelInfo> channels() const override { return mSource->channels(); }
    double tickPeriod() const override { return mSource->record(0).tickPeriod(); }
    double nextTime() const override;
    void next(std::int64_t count, std::vector<std::vector<float>>& columns) override;
    void skip(std::int64_t count) override;
    std::u16string name() const override { return mName; }

private:
    std::shared_ptr<const Recording> mSource;
    std::u16string mName;
    std::int64_t mCursor = 0; // the next tick of the first record
    std::int64_t mLaps = 0;   // times the record ran out
};

} // namespace Vantrel
