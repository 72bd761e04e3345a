/*
 * Turns one record's signal into peaks, a stretch at each update. An update feeds the detector
 * from its next tick to the signal's reach, directly from the channel or evaluated in blocks, and
 * confirmed peaks join mEvents. The detector's own position is the only one kept, so no tick is
 * fed twice.
 */
#include "host/engine/PeakSeries.h"

#include "host/recording/Workers.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {
namespace {

Tick periodTicks(double seconds, double tickPeriod) {
    double ticks = std::round(seconds / tickPeriod);
    // 0.25 s at 0.001 s a tick gives 250; a negative period gives 0.
    return ticks >= INT_MAX ? INT_MAX : static_cast<Tick>(std::max(ticks, 0.0));
}

} // namespace

PeakSeries::PeakSeries(const Recording& recording, std::shared_ptr<const SampleExpression> signal,
                       std::int32_t record, double minHeight, double minPeriodSeconds)
    : mRecording(recording), mSignal(std::move(signal)), mRecord(record),
      mDetector(minHeight, periodTicks(minPeriodSeconds, recording.record(record).tickPeriod())) {}

void PeakSeries::update() {
    if (mComplete)
        return;
    // Asked before the reach, so that a record ending between the two calls is not marked complete
    // with samples unfed.
    const bool complete = SampleExpression::recordComplete(mRecording, mRecord);
    const Tick reach = mSignal->reach(mRecording, mRecord);
    // A channel read as it stands is fed as the record holds it, without a copy; a long stretch is
    // searched in parts at once.
    if (const auto samples = mSignal->channelSamples(mRecording, mRecord);
        samples && static_cast<std::size_t>(reach) <= samples->size() && mDetector.next() < reach) {
        const auto next = static_cast<std::size_t>(mDetector.next());
        const auto stretch = samples->subspan(next, static_cast<std::size_t>(reach) - next);
        constexpr std::size_t kManySamples = std::size_t{1} << 18;
        if (Workers* const workers = stretch.size() >= kManySamples ? sharedWorkers() : nullptr)
            mDetector.feed(stretch, mEvents, *workers);
        else
            mDetector.feed(stretch, mEvents);
    }
    // Does nothing after a direct feed, which leaves next() at reach.
    constexpr Tick block = 4096;
    while (mDetector.next() < reach) {
        const Tick n = std::min(block, reach - mDetector.next());
        mValues.resize(static_cast<std::size_t>(n));
        mSignal->evaluate(mRecording, mRecord, mDetector.next(), mValues, mScratch);
        mDetector.feed(mValues, mEvents);
    }
    mComplete = complete;
}

Tick PeakSeries::settledBefore() const {
    // After completion, an extreme still awaiting its fall no longer holds this back.
    return mComplete ? complete : mDetector.settledBefore();
}

} // namespace Vantrel
