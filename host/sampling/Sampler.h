#pragma once
// A device sampling into a recording as an acquisition card delivers: Start
// begins a new record in the target (the feed's tick period, at the feed's
// clock) and appends, at every tick of a window-layer timer, the samples due
// since the start at the chosen speed (1: real time). Stop appends what is due
// and ends the record. The feed runs on from where the last run stopped.

#include <cstdint>
#include <memory>

#include "host/recording/Recording.h"
#include "host/sampling/SampleFeed.h"
#include "platform/win32/types.h"

namespace Vantrel {

class Sampler {
public:
    // target must outlive the sampler. periodMs: how often the timer appends (at least 10).
    Sampler(Recording& target, std::unique_ptr<SampleFeed> feed, double speed = 1.0, UINT periodMs = 50);
    ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    // False (nothing changes) when it runs already or the target samples from elsewhere.
    bool Start();
    void Stop();
    bool Running() const { return mTimer != 0; }
    // Appends what is due now (the timer calls it).
    void Catch();
    // Samples appended since the last Start.
    std::int64_t Appended() const { return mAppended; }
    SampleFeed& Feed() { return *mFeed; }
    double Speed() const { return mSpeed; }

private:
    Recording& mTarget;
    std::unique_ptr<SampleFeed> mFeed;
    double mSpeed;
    UINT mPeriod;
    UINT_PTR mTimer = 0;
    std::uint32_t mStartTick = 0;
    std::int64_t mAppended = 0;
};

} // namespace Vantrel
