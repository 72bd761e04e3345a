#pragma once
// A device sampling into a recording as an acquisition card delivers: Start
// begins a new record in the target (the feed's tick period, at the feed's
// clock) and appends, at every tick of a window-layer timer, the samples due
// since the start at the chosen speed (1: real time). Stop appends what is due
// and ends the record. The feed runs on from where the last run stopped.
//
// As a card's buffer, it holds only so much: a tick appends at most
// kMostSecondsATick of the device's samples, and samples due longer ago than
// kMostSecondsWaiting (a program too slow to take them) are dropped and counted;
// the record then ends and a new one starts after the gap, so that no record
// joins samples that are not neighbours in time; a record that holds no sample
// yet starts again after the gap, so that none is left without samples. Stop
// appends all that the device holds, as a tick would over as many ticks.

#include <cstdint>
#include <memory>
#include <string>

#include "host/recording/Recording.h"
#include "host/sampling/SampleFeed.h"
#include "platform/win32/types.h"

namespace Vantrel {

// The most samples a second, over all channels, the host takes from a device: a device that would
// give more at its speed is refused. The desktop analysing online (the chart, the loop view and the
// table following) keeps up with about 800 000 a second on a shared eight-core machine.
inline constexpr double kMostSamplesPerSecond = 1'000'000.0;
// The device's seconds a tick appends at most, and the most that may wait, due and not taken.
inline constexpr double kMostSecondsATick = 0.5;
inline constexpr double kMostSecondsWaiting = 2.0;

// Why the host cannot sample feed at speed (more samples a second than kMostSamplesPerSecond, saying
// how many); empty when it can.
std::string samplingRateProblem(const SampleFeed& feed, double speed);

class Sampler {
public:
    // target must outlive the sampler. periodMs: how often the timer appends (at least 10).
    Sampler(Recording& target, std::unique_ptr<SampleFeed> feed, double speed = 1.0, UINT periodMs = 50);
    ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    // False (nothing changes) when it runs already, the target samples from elsewhere or the host
    // cannot take the feed at its speed (samplingRateProblem).
    bool Start();
    void Stop();
    bool Running() const { return mTimer != 0; }
    // Appends what is due now, at most a tick's share (the timer calls it).
    void Catch();
    // Appends all that is due now (what waited beyond the device's hold is dropped, as at a tick), so
    // that a change to the feed acts from the sample due now and not from the oldest waiting: the
    // occlusion switched after the program was held up starts when it was switched.
    void CatchUp();
    // Samples appended since the last Start (each a tick of every channel).
    std::int64_t Appended() const { return mAppended; }
    // Samples dropped since the sampler was made, due while the program was too slow to take them.
    std::int64_t Dropped() const { return mDropped; }
    SampleFeed& Feed() { return *mFeed; }
    double Speed() const { return mSpeed; }
    // Stops and gives the feed away, for a sampler of another document of the recording; this one
    // starts no more.
    std::unique_ptr<SampleFeed> ReleaseFeed();

private:
    // The feed's samples in seconds of the device.
    std::int64_t Samples(double seconds) const;
    // Appends what is due: at most a tick's share, or all; what waits beyond what the device holds is
    // dropped either way.
    enum class Taking { Tick, All };
    void Take(Taking how);

    Recording& mTarget;
    std::unique_ptr<SampleFeed> mFeed;
    double mSpeed;
    UINT mPeriod;
    UINT_PTR mTimer = 0;
    std::uint32_t mStartTick = 0;
    std::int64_t mAppended = 0;
    std::int64_t mPassed = 0; // samples due since Start that were appended or dropped
    std::int64_t mDropped = 0;
};

} // namespace Vantrel
