#include "host/engine/PeakDetector.h"

#include <algorithm>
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

namespace {

// Samples looked at together: a block that cannot end the search for a peak or a trough only
// moves the extreme.
constexpr std::size_t kBlock = 8;

// The smallest and largest of a block of samples; false when one is not finite.
template <class T> bool blockRange(const T* samples, double& low, double& high) {
    double lowest = samples[0], highest = samples[0], differences = 0.0;
    for (std::size_t k = 0; k < kBlock; ++k) {
        const double x = samples[k];
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        differences += x - x; // NaN when x is infinite or NaN
    }
    low = lowest;
    high = highest;
    return differences == 0.0;
}

// The first sample of the block equal to value.
template <class T> std::size_t firstEqual(const T* samples, double value) {
    std::size_t k = 0;
    while (static_cast<double>(samples[k]) != value)
        ++k;
    return k;
}

} // namespace

// The state is kept in locals while the samples are fed, and stored once they are. Each sample is
// taken in turn as the class comment says; a whole block is passed over at once where no sample of
// it can end the search: its samples lie within the height of every extreme they can meet
// (floating-point subtraction keeps the order of its operands, so the block's range bounds every
// difference the samples one by one would give), and the extreme becomes the block's first sample
// beyond it, as one by one.
template <class T> void PeakDetector::feedEach(std::span<const T> samples, std::vector<Peak>& peaks) {
    Tick next = mNext;
    bool seekingPeak = mSeekingPeak;
    bool haveExtreme = mHaveExtreme;
    double extreme = mExtreme;
    Tick extremeTick = mExtremeTick;
    bool haveReported = mHaveReported;
    Tick lastReported = mLastReported;
    const std::size_t n = samples.size();
    const bool byBlocks = mHeight >= 0.0;
    for (std::size_t i = 0, oneByOne = 0; i < n;) {
        double low = 0.0, high = 0.0;
        if (oneByOne == 0 && byBlocks && haveExtreme && n - i >= kBlock &&
            blockRange(samples.data() + i, low, high)) {
            const bool quiet = seekingPeak ? !(std::max(extreme, high) - low > mHeight)
                                           : !(high - std::min(extreme, low) > mHeight);
            if (quiet) {
                const double beyond = seekingPeak ? high : low;
                if (seekingPeak ? beyond > extreme : beyond < extreme) {
                    const std::size_t k = firstEqual(samples.data() + i, beyond);
                    extreme = samples[i + k];
                    extremeTick = next + static_cast<Tick>(k);
                }
                next += static_cast<Tick>(kBlock);
                i += kBlock;
                continue;
            }
        }
        // A block that may end the search is taken one sample at a time.
        oneByOne = oneByOne == 0 ? kBlock - 1 : oneByOne - 1;
        const double x = samples[i++];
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
