#pragma once

#include "host/engine/EventSeries.h"
#include "platform/win32/workers.h"

#include <span>
#include <vector>

namespace Vantrel {

/// The host's peak detector, "CMPeakDet(signal, minHeight, minPeriod)", as a streaming state
/// machine over one record's samples.
///
/// A peak's height is its rise above the preceding trough. The detector alternates between looking
/// for a trough and looking for a peak, with minHeight as hysteresis (after E. Billauer's "peakdet"):
/// - looking for a trough, it tracks the smallest sample; once a sample rises more than minHeight
///   above it, that smallest sample is the trough and the detector looks for a peak;
/// - looking for a peak, it tracks the largest sample; once a sample falls more than minHeight below
///   it, that largest sample is a peak (its rise above the trough exceeds minHeight) and the detector
///   looks for a trough again.
/// The record starts looking for a trough, so the first peak needs a rise from a minimum before it.
/// Each peak is reported once, at the tick of its largest sample (the first of equal samples), with
/// that sample's value. A peak less than minPeriod ticks after the last reported peak is not
/// reported (a refractory period). A candidate the record ends on, not yet confirmed by a fall, is
/// not a peak. Samples that are not finite are skipped. The result depends only on the samples, not
/// on how they are split into blocks, so a record gives the same peaks offline and while sampling.
class PeakDetector {
public:
    using Peak = EventSeries::Event;

    /// minHeight >= 0 (signal units), minPeriodTicks >= 0.
    PeakDetector(double minHeight, Tick minPeriodTicks);

    /// Feeds the samples of ticks next() .. next() + samples.size() - 1 and appends the peaks they
    /// confirm.
    void feed(std::span<const double> samples, std::vector<Peak>& peaks);
    /// The same for samples held as floats, each taken as the double it is.
    void feed(std::span<const float> samples, std::vector<Peak>& peaks);
    /// The same as feed, the samples cut into parts searched at once on the workers. A part is
    /// searched as if a record started there; the search from the end of the part before it then
    /// goes on only until it changes from looking for a trough to a peak, or back, at the sample
    /// where the part's own search changed alike: from there on the two are the same search.
    void feed(std::span<const float> samples, std::vector<Peak>& peaks, win32::Workers& workers);
    /// The next tick to feed.
    Tick next() const { return mSearch.next; }
    /// No peak not yet reported can lie before this tick.
    Tick settledBefore() const;

private:
    // Where the search stands: the next tick, what it looks for and the extreme so far.
    struct Search {
        Tick next = 0;
        bool seekingPeak = false;
        bool haveExtreme = false;
        double extreme = 0.0; // the smallest (seeking a trough) or largest (seeking a peak) sample
        Tick extremeTick = 0;
    };
    // A peak the search confirmed by a fall at tick confirmed, before the refractory period.
    struct Candidate {
        Tick confirmed;
        Peak peak;
    };

    template <class T> void feedEach(std::span<const T> samples, std::vector<Peak>& peaks);
    // Searches the samples from tick search.next on; confirmed(candidate) for each peak confirmed,
    // then changed(tick, seekingPeak) after each change of what it looks for, which stops the search
    // after that sample by returning true.
    template <class T, class Confirmed, class Changed>
    void search(Search& search, std::span<const T> samples, Confirmed confirmed, Changed changed) const;
    // Reports the peak unless it lies within the refractory period of the last one reported.
    void report(const Peak& peak, std::vector<Peak>& peaks);

    double mHeight;
    Tick mMinPeriod;
    Search mSearch;
    bool mHaveReported = false;
    Tick mLastReported = 0;
};

} // namespace Vantrel
