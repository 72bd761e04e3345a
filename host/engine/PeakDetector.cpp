#include "host/engine/PeakDetector.h"

#include <cmath>

namespace Vantrel {

PeakDetector::PeakDetector(double minHeight, Tick minPeriodTicks)
    : mHeight(minHeight), mMinPeriod(minPeriodTicks) {}

void PeakDetector::feed(std::span<const double> samples, std::vector<Peak>& peaks) {
    feedEach(samples, peaks);
}

void PeakDetector::feed(std::span<const float> samples, std::vector<Peak>& peaks) {
    feedEach(samples, peaks);
}

// The state is kept in locals while the samples are fed, and stored once they are.
template <class T> void PeakDetector::feedEach(std::span<const T> samples, std::vector<Peak>& peaks) {
    Tick next = mNext;
    bool seekingPeak = mSeekingPeak;
    bool haveExtreme = mHaveExtreme;
    double extreme = mExtreme;
    Tick extremeTick = mExtremeTick;
    bool haveReported = mHaveReported;
    Tick lastReported = mLastReported;
    for (const double x : samples) {
        const Tick tick = next++;
        if (!std::isfinite(x))
            continue;
        if (!seekingPeak) {
            // Looking for a trough: the smallest sample, until one rises more than the height above it.
            if (!haveExtreme || x < extreme) {
                haveExtreme = true;
                extreme = x;
                extremeTick = tick;
            } else if (x - extreme > mHeight) {
                seekingPeak = true;
                extreme = x;
                extremeTick = tick;
            }
            continue;
        }
        // Looking for a peak: the largest sample, until one falls more than the height below it.
        if (x > extreme) {
            extreme = x;
            extremeTick = tick;
            continue;
        }
        if (extreme - x <= mHeight)
            continue;
        if (!haveReported || extremeTick - lastReported >= mMinPeriod) {
            peaks.push_back({extremeTick, extreme});
            haveReported = true;
            lastReported = extremeTick;
        }
        seekingPeak = false;
        extreme = x;
        extremeTick = tick;
    }
    mNext = next;
    mSeekingPeak = seekingPeak;
    mHaveExtreme = haveExtreme;
    mExtreme = extreme;
    mExtremeTick = extremeTick;
    mHaveReported = haveReported;
    mLastReported = lastReported;
}

Tick PeakDetector::settledBefore() const {
    return mSeekingPeak ? mExtremeTick : mNext;
}

} // namespace Vantrel
