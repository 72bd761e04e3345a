/*
 * Delivers a feed's samples to a recording at the pace of the wall clock. Start checks the rate,
 * opens a record and registers a timer; ticks, CatchUp and Stop all end in Take, which works out
 * what is due, drops what has waited too long and appends the rest. Take compares the samples due
 * since Start with mPassed, which therefore has to count dropped samples as well as appended ones.
 */
#include "host/sampling/Sampler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/user/timer_api.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

// The samplers by the id of their thread timer.
std::map<UINT_PTR, Sampler*>& Samplers() {
    static std::map<UINT_PTR, Sampler*> samplers;
    return samplers;
}

void OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Samplers().find(id);
    if (found != Samplers().end())
        found->second->Catch();
}

} // namespace

// The limit applies to all channels together, at the playing speed: 8 channels at 10000 Hz and
// speed 10 make 800000 a second and pass, 16 channels make 1600000 and are refused.
std::string samplingRateProblem(const SampleFeed& feed, double speed) {
    const double ticks = speed / feed.tickPeriod();
    const double samples = ticks * static_cast<double>(feed.channels().size());
    if (samples <= kMostSamplesPerSecond)
        return {};
    char text[320];
    // A long device name only cuts the message short; snprintf stays within the buffer and ends
    // the text.
    std::snprintf(text, sizeof text,
                  "%s asks for %.0f samples a second (%zu channels at %.0f Hz, %gx); this host takes at most "
                  "%.0f a second",
                  win32::Utf16ToUtf8(feed.name()).c_str(), samples, feed.channels().size(),
                  1.0 / feed.tickPeriod(), speed, kMostSamplesPerSecond);
    return text;
}

Sampler::Sampler(Recording& target, std::unique_ptr<SampleFeed> feed, double speed, UINT periodMs)
    : mTarget(target), mFeed(std::move(feed)), mSpeed(speed > 0 ? speed : 1.0),
      mPeriod(std::max<UINT>(periodMs, 10)) {}

Sampler::~Sampler() {
    if (Running()) {
        KillTimer(nullptr, mTimer);
        Samplers().erase(mTimer);
    }
}

bool Sampler::Start() {
    // Every refusal comes before the target is touched. mDropped is not reset below, as it counts
    // over all runs.
    if (!mFeed || Running() || mTarget.sampling() || !samplingRateProblem(*mFeed, mSpeed).empty())
        return false;
    mTarget.startSampling(mFeed->tickPeriod(), mFeed->nextTime());
    mStartTick = GetTickCount();
    mAppended = 0;
    mPassed = 0;
    mTimer = SetTimer(nullptr, 0, mPeriod, &OnTimer);
    Samplers()[mTimer] = this;
    return true;
}

void Sampler::Stop() {
    if (!Running())
        return;
    // Needs mTimer still set, since Take does nothing when the sampler is not running.
    Take(Taking::All);
    KillTimer(nullptr, mTimer);
    Samplers().erase(mTimer);
    mTimer = 0;
    if (mTarget.sampling())
        mTarget.stopSampling();
}

// Leaves mFeed null, which makes Start answer false from then on. Feed must not be called
// afterwards, as it dereferences the pointer.
std::unique_ptr<SampleFeed> Sampler::ReleaseFeed() {
    Stop();
    return std::move(mFeed);
}

void Sampler::Catch() {
    Take(Taking::Tick);
}

void Sampler::CatchUp() {
    Take(Taking::All);
}

// At least 1, so that a feed whose period is longer than a tick's share still moves on.
std::int64_t Sampler::Samples(double seconds) const {
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds / mFeed->tickPeriod()));
}

void Sampler::Take(Taking how) {
    if (!Running() || !mTarget.sampling())
        return;
    const double elapsed = static_cast<std::uint32_t>(GetTickCount() - mStartTick) / 1000.0;
    // The samples of a whole number of milliseconds come whole though the period is not a binary fraction.
    const auto due = static_cast<std::int64_t>(std::floor(elapsed * mSpeed / mFeed->tickPeriod() + 1e-6));
    const std::int64_t waiting = due - mPassed;
    if (waiting <= 0)
        return;
    // At a 0.001 s period the share is 500 samples and 2000 more may wait. With 3000 waiting, 500
    // are lost; a tick then appends 500 and leaves 2000, while All appends 2500.
    const std::int64_t share = Samples(kMostSecondsATick);
    // The oldest go when more wait than the device holds; the record ends at the gap they leave.
    const std::int64_t lost = std::max<std::int64_t>(0, waiting - share - Samples(kMostSecondsWaiting));
    const std::int64_t count = how == Taking::All ? waiting - lost : std::min(waiting, share);
    if (lost > 0) {
        // The skip comes before the new record is started, because nextTime must already give the
        // time after the gap. Adding the loss to mPassed keeps these samples from being counted as
        // waiting again at the next call.
        mFeed->skip(lost);
        mPassed += lost;
        mDropped += lost;
        mTarget.stopSampling();
        mTarget.startSampling(mFeed->tickPeriod(), mFeed->nextTime());
    }
    std::vector<std::vector<float>> block(mTarget.channelCount());
    mFeed->next(count, block);
    mAppended += count;
    mPassed += count;
    mTarget.appendBlock(block);
}

} // namespace Vantrel
