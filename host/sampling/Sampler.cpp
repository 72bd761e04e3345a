#include "host/sampling/Sampler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/user/timer_api.h"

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
    if (Running() || mTarget.sampling())
        return false;
    mTarget.startSampling(mFeed->tickPeriod(), mFeed->nextTime());
    mStartTick = GetTickCount();
    mAppended = 0;
    mTimer = SetTimer(nullptr, 0, mPeriod, &OnTimer);
    Samplers()[mTimer] = this;
    return true;
}

void Sampler::Stop() {
    if (!Running())
        return;
    Catch();
    KillTimer(nullptr, mTimer);
    Samplers().erase(mTimer);
    mTimer = 0;
    if (mTarget.sampling())
        mTarget.stopSampling();
}

void Sampler::Catch() {
    if (!Running() || !mTarget.sampling())
        return;
    const double elapsed = static_cast<std::uint32_t>(GetTickCount() - mStartTick) / 1000.0;
    // The samples of a whole number of milliseconds come whole though the period is not a binary fraction.
    const auto due = static_cast<std::int64_t>(std::floor(elapsed * mSpeed / mFeed->tickPeriod() + 1e-6));
    const std::int64_t count = due - mAppended;
    if (count <= 0)
        return;
    std::vector<std::vector<float>> block(mTarget.channelCount());
    mFeed->next(count, block);
    mAppended += count;
    mTarget.appendBlock(block);
}

} // namespace Vantrel
