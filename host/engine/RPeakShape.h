#pragma once

#include "host/recording/Tick.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace Vantrel {

/// The typical R wave of an ECG at its recorded rate, for placing R peaks where noise moves the
/// samples' own extreme: a matched filter (the maximum-likelihood place of a known shape in white
/// Gaussian noise, Turin 1960).
///
/// The shape is the median, sample by sample, of the samples within half of each R peak given (at most
/// kShapeBeats of them, spread over the record), each window aligned once more on the median of the
/// first alignment (which lines up noise too, and sharpens the shape a little where the noise is
/// large); less its straight line, so that a beat's baseline and its slope do not move a
/// correlation. The noise is that of the samples from one to the next: the spread (1.4826 median
/// absolute deviation) of their second differences beside the QRS complexes, over the root of 6. The
/// ECG's own slow waves, a filtered ECG's smoothed noise and a QRS that changes with breathing move
/// the samples' extreme far less than noise of that size from sample to sample does. Over a window's
/// samples x, a place s has the log-likelihood l(s) = c(s) / s^2 with c(s) = sum x(s + j) shape(j), up
/// to what does not depend on s (an R wave of the shape's own size, which is the typical R wave's, a
/// baseline and slope free) and s the larger of the noise and the spread of what the shape leaves of
/// the windows it is made of (a QRS that changes from beat to beat, a shape between the samples); a
/// negative correlation explains nothing. The shape scaled to fit each window best would give
/// c(s)^2 / (2 s^2 E), E its energy, whose differences grow with the scale fitted: noise that makes an
/// R wave taller would make its place look surer than it is, and one it makes smaller less sure.
class RPeakShape {
public:
    /// samples: the ECG (no missing sample); peaks: each R wave's extreme, ascending; half: the
    /// samples either side of a peak the shape spans; downward: whether the R waves point down.
    RPeakShape(std::span<const float> samples, std::span<const Tick> peaks, std::size_t half, bool downward);
    /// The shape of the samples about places other evidence than the samples' gives (ticks, between
    /// samples where they lie between), ascending: the mean of the middle half of the samples at each
    /// distance (on the straight line between two samples), not aligned again.
    RPeakShape(std::span<const float> samples, std::span<const double> places, std::size_t half,
               bool downward);

    /// Whether the shape is made (enough peaks away from the ends, and a shape that is not flat).
    bool made() const { return mEnergy > 0.0; }
    /// Where its R peak lies from the middle of the windows it is made of (samples, between them where
    /// the top of its R wave lies between them): how far off the peaks or places given lie, as the
    /// samples show it.
    double top() const { return mTop; }
    /// Its energy: the sum of its squares.
    double energy() const { return mEnergy; }
    /// Samples it spans.
    std::size_t size() const { return mShape.size(); }
    /// The samples' spread about the shape.
    double noise() const { return mNoise; }
    /// Whether the samples' own extreme cannot lie within samples or more off the R peak: the shape
    /// falls from its peak to every sample that far or farther by kSure noise differences (the
    /// difference of two samples' noise) or more.
    bool extremeHolds(std::size_t within) const;
    /// Whether the shape's extreme the other way than its R peak, anywhere in it, lies farther from
    /// its straight line than the R peak does: the lead shows its R waves that way.
    bool tallerTheOtherWay() const;
    /// Whether its R peak stands out of the noise the shape keeps of its windows (kSure of the samples'
    /// noise over the root of their number): a shape that does not shows no R wave.
    bool showsRWave() const;
    /// The log-likelihood of the R peak at each tick from first to first + count - 1 (0 where the
    /// window does not fit in the samples).
    std::vector<double> likelihoods(Tick first, std::size_t count) const;
    /// likelihoods(first, out.size()) into out: the same values, without a buffer of its own.
    void likelihoodsInto(Tick first, std::span<double> out) const;
    /// The same at first + i + part for i below count (part in [0, 1)): the shape moved by part on the
    /// cubic through the four of its samples about each place (Catmull and Rom 1974).
    std::vector<double> likelihoods(Tick first, std::size_t count, double part) const;

    /// The shape moved by a part of a sample, its straight line taken out, its energy (none where the
    /// shape is not made), and what turns its correlation with the samples into a log-likelihood.
    struct Moved {
        std::vector<double> shape;
        double energy = 0.0;
        double scale = 0.0;
    };
    Moved moved(double part) const;
    /// likelihoods(first, out.size(), part) for the shape moved by part, into out: the same values,
    /// without a buffer of its own.
    void likelihoodsInto(Tick first, const Moved& moved, std::span<double> out) const;
    /// likelihoodsInto for several moved shapes at once, laid side by side: out[n * moved.size() + s] is
    /// the log-likelihood of moved[s] at first + n, for n below out.size() / moved.size() (the same
    /// values; the samples are read once for them all).
    void likelihoodsAtSteps(Tick first, std::span<const Moved> moved, std::span<double> out) const;

    /// How the shape fits the samples with its R peak at a tick: its scale (1: the shape's size) and
    /// the sum of the squares of what it leaves (a baseline and slope taken out too); none (scale 0,
    /// squares infinite) where the window does not fit in the samples.
    struct Fit {
        double scale = 0.0;
        double squares = 0.0;
    };
    Fit fit(Tick peak) const;
    /// Whether fit(peak) fits the shape to a window of the samples (its squares finite, the samples
    /// holding no missing one): the shape is made and its window about peak lies within them.
    bool fitsAt(Tick peak) const;

private:
    // The peak, the energy and the noise of the shape made of windows about used.
    void finish(const std::vector<Tick>& used, bool downward);
    // The log-likelihoods of a shape of an energy with its R peak at each tick from first on, into out.
    void logLikelihoods(Tick first, std::span<const double> shape, double energy,
                        std::span<double> out) const;
    // Of count places from first, the first and the end of those whose window fits in the samples.
    std::pair<std::size_t, std::size_t> fitting(Tick first, std::size_t count) const;
    // What turns a moved shape's correlation into its log-likelihood.
    double likelihoodScale(double energy) const;

    std::span<const float> mSamples;
    std::size_t mHalf;
    std::vector<double> mShape; // over -half .. half about the peak, its straight line taken out
    std::size_t mPeak = 0;      // the index of the R peak in mShape: its extreme the lead's way
    double mTop = 0.0;
    double mEnergy = 0.0;
    double mNoise = 0.0;
    double mFitNoise = 0.0;   // the spread of what the shape leaves of the windows it is made of
    std::size_t mWindows = 0; // the windows it is made of
};

/// Where a peak most likely lies among places a sample apart, from their log-weights: the index of the
/// largest, and the chance (the weights normalised) that the peak lies within samples or more of it.
struct PeakOdds {
    std::size_t best = 0;
    double off = 0.0;
};
PeakOdds peakOdds(std::span<const double> logWeights, std::size_t within);

/// out[i] = the sum over j of x[i + j] w[j], in the order of j, for every i below out.size() (x holding
/// out.size() + w.size() - 1 values at least; nothing otherwise).
void correlate(std::span<const double> x, std::span<const double> w, std::span<double> out);

/// exp(x), and 0 without working it out where exp rounds to 0 (below its least subnormal, exp(-744.44)).
inline double expOrZero(double x) {
    return x < -746.0 ? 0.0 : std::exp(x);
}

/// Beats the shape is made of at most.
inline constexpr std::size_t kShapeBeats = 400;
/// Times the parabola about a shape's top is fitted again about the sample nearest its top, at most.
inline constexpr int kTopFits = 4;
/// Noise differences a shape falls by for its extreme to hold (a chance of about 1 in 10^4 that a
/// sample's noise lifts it above the peak's).
inline constexpr double kSure = 3.7;

} // namespace Vantrel
