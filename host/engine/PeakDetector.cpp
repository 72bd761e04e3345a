#include "host/engine/PeakDetector.h"

#include <algorithm>
#include <array>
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

// The state is kept in locals while the samples are searched, and stored once they are. Each sample
// is taken in turn as the class comment says; a whole block is passed over at once where no sample of
// it can end the search: its samples lie within the height of every extreme they can meet
// (floating-point subtraction keeps the order of its operands, so the block's range bounds every
// difference the samples one by one would give), and the extreme becomes the block's first sample
// beyond it, as one by one.
template <class T, class Confirmed, class Changed>
void PeakDetector::search(Search& state, std::span<const T> samples, Confirmed confirmed,
                          Changed changed) const {
    Tick next = state.next;
    bool seekingPeak = state.seekingPeak;
    bool haveExtreme = state.haveExtreme;
    double extreme = state.extreme;
    Tick extremeTick = state.extremeTick;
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
                continue;
            }
            if (!(x - extreme > mHeight))
                continue;
            seekingPeak = true;
            extreme = x;
            extremeTick = tick;
            if (changed(tick, true))
                break;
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
        confirmed(Candidate{tick, {extremeTick, extreme}});
        seekingPeak = false;
        extreme = x;
        extremeTick = tick;
        if (changed(tick, false))
            break;
    }
    state = {next, seekingPeak, haveExtreme, extreme, extremeTick};
}

void PeakDetector::report(const Peak& peak, std::vector<Peak>& peaks) {
    if (mHaveReported && peak.tick - mLastReported < mMinPeriod)
        return;
    peaks.push_back(peak);
    mHaveReported = true;
    mLastReported = peak.tick;
}

template <class T> void PeakDetector::feedEach(std::span<const T> samples, std::vector<Peak>& peaks) {
    search(
        mSearch, samples, [&](const Candidate& candidate) { report(candidate.peak, peaks); },
        [](Tick, bool) { return false; });
}

namespace {

// Once the search from the part before has changed what it looks for, as the part's own search has,
// both track the same extreme from their next change on: they meet at the part's first few changes.
// A part keeps only these; a search from the part before that has not met them by then goes on to
// the part's end.
constexpr std::size_t kJoinChanges = 16;

// The peaks a part's candidates have room for before the part runs, on the calling thread, whose memory
// is at hand (the workers would fault theirs in page by page): eight parts hold 55 minutes of a heart
// beating 600 times a minute.
constexpr std::size_t kCandidatesRoom = 4096;

} // namespace

void PeakDetector::feed(std::span<const float> samples, std::vector<Peak>& peaks, win32::Workers& workers) {
    struct Part {
        std::size_t from = 0, to = 0; // samples
        Search search;                // from the part's start on; at its end once searched
        std::vector<Candidate> candidates;
        // The part's first changes: the tick, and whether a peak is looked for after it.
        std::array<std::pair<Tick, bool>, kJoinChanges> changes;
        std::size_t changed = 0;
    };
    const std::size_t count = workers.Parts();
    std::vector<Part> parts(count);
    for (std::size_t p = 0; p < count; ++p) {
        parts[p].from = samples.size() * p / count;
        parts[p].to = samples.size() * (p + 1) / count;
        parts[p].search.next = mSearch.next + static_cast<Tick>(parts[p].from);
        // A candidate takes a rise and a fall, each a sample of its own.
        parts[p].candidates.reserve(std::min((parts[p].to - parts[p].from) / 2 + 1, kCandidatesRoom));
    }
    // The first part goes on from where the detector stands; the others start afresh.
    parts[0].search = mSearch;
    workers.Run(count, [&](std::size_t p) {
        Part& part = parts[p];
        search(
            part.search, samples.subspan(part.from, part.to - part.from),
            [&](const Candidate& candidate) { part.candidates.push_back(candidate); },
            [&](Tick tick, bool seekingPeak) {
                if (p > 0 && part.changed < kJoinChanges)
                    part.changes[part.changed++] = {tick, seekingPeak};
                return false;
            });
    });
    // The candidates are reported in the order of their ticks as the search goes on from part to part,
    // in room for about as many peaks as the parts found (fresh memory costs a page fault a page).
    std::size_t found = peaks.size();
    for (const Part& part : parts)
        found += part.candidates.size();
    peaks.reserve(found);
    const auto reportEach = [&](const Candidate& candidate) { report(candidate.peak, peaks); };
    std::for_each(parts[0].candidates.begin(), parts[0].candidates.end(), reportEach);
    Search state = parts[0].search;
    for (std::size_t p = 1; p < count; ++p) {
        const Part& part = parts[p];
        std::size_t at = 0;
        bool joined = false;
        Tick joinedAt = 0;
        search(state, samples.subspan(part.from, part.to - part.from), reportEach,
               [&](Tick tick, bool seekingPeak) {
                   while (at < part.changed && part.changes[at].first < tick)
                       ++at;
                   joined = at < part.changed && part.changes[at] == std::pair(tick, seekingPeak);
                   joinedAt = tick;
                   return joined;
               });
        if (!joined)
            continue; // searched to the part's end from where the part before ended
        for (const Candidate& candidate : part.candidates)
            if (candidate.confirmed > joinedAt)
                reportEach(candidate);
        state = part.search;
    }
    mSearch = state;
}

Tick PeakDetector::settledBefore() const {
    return mSearch.seekingPeak ? mSearch.extremeTick : mSearch.next;
}

} // namespace Vantrel
