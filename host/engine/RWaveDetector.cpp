#include "host/engine/RWaveDetector.h"

#include "host/engine/PeakDetector.h"
#include "host/engine/RPeakShape.h"
#include "host/engine/RWaveCheck.h"
#include "host/engine/SignalFilters.h"
#include "host/engine/SortedSearch.h"
#include "host/recording/BulkMemory.h"
#include "host/recording/Workers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <numbers>
#include <numeric>
#include <optional>

namespace Vantrel {

namespace {

using Stretch = RWaveDetection::Stretch;
// Buffers of a record's length: their memory comes in large pages, and is not zeroed.
using Buffer = SignalBuffer;

std::size_t samplesOf(double seconds, double rate, std::size_t least = 1) {
    return std::max<std::size_t>(least, static_cast<std::size_t>(std::llround(seconds * rate)));
}

// The stretches of missing (not finite) samples, in order: found in pieces when a batch runs, and
// joined where one runs on into the next piece.
class MissingStretches {
public:
    MissingStretches(std::span<const float> samples, PieceBatch& batch)
        : mFound(piecesOf(samples.size(), kSamplesApiece)) {
        batch.add(samples.size(), mFound.size(),
                  [this, samples](std::size_t piece, std::size_t first, std::size_t end) {
                      std::vector<Stretch>& missing = mFound[piece];
                      // Blocks of finite samples are told apart at once, without a branch a sample.
                      constexpr std::size_t kBlock = 64;
                      for (std::size_t from = first; from < end; from += kBlock) {
                          const std::size_t to = std::min(end, from + kBlock);
                          unsigned notFinite = 0;
                          for (std::size_t i = from; i < to; ++i)
                              notFinite |=
                                  std::fabs(samples[i]) <= std::numeric_limits<float>::max() ? 0u : 1u;
                          if (notFinite == 0)
                              continue;
                          for (std::size_t i = from; i < to; ++i)
                              if (!std::isfinite(samples[i])) {
                                  if (missing.empty() || missing.back().end != static_cast<Tick>(i))
                                      missing.push_back({static_cast<Tick>(i), static_cast<Tick>(i + 1)});
                                  else
                                      ++missing.back().end;
                              }
                      }
                  });
    }
    MissingStretches(const MissingStretches&) = delete;
    MissingStretches& operator=(const MissingStretches&) = delete;

    std::vector<Stretch> joined() const {
        std::vector<Stretch> missing;
        for (const std::vector<Stretch>& piece : mFound)
            for (const Stretch& stretch : piece)
                if (!missing.empty() && missing.back().end == stretch.first)
                    missing.back().end = stretch.end;
                else
                    missing.push_back(stretch);
        return missing;
    }

private:
    std::vector<std::vector<Stretch>> mFound;
};

// The samples with each missing one taken as the last finite one before it (the first finite one
// at the start), into copy.
void fillMissing(std::span<const float> samples, Buffer& copy) {
    copy.resize(samples.size());
    const auto first = std::find_if(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); });
    float last = first == samples.end() ? 0.0f : *first;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::isfinite(samples[i]))
            last = samples[i];
        copy[i] = last;
    }
}

constexpr double kHumCycle = 0.016; // s: 50 Hz a little less than once, 60 Hz once

// The band of a QRS of a width (seconds) and its energy (steps 2 and 3), at a rate; its buffers keep
// their memory from one use to the next.
struct Band {
    Buffer band;   // low pass less baseline
    Buffer energy; // slope squared, integrated
    Buffer work;
    std::size_t integration = 1;

    // The band's slope at a sample, per sample.
    float slope(std::size_t i) const {
        return i == 0 || i + 1 >= band.size() ? 0.0f : 0.5f * (band[i + 1] - band[i - 1]);
    }

    // The band of samples averaged down by factor; the samples serve as they are where they need
    // neither.
    // notched: the samples notched at their own rate, made before, or none; bandMade is called once
    // the band is made, before its energy.
    void make(std::span<const float> samples, std::size_t factor, double rate, double width,
              std::span<const float> notched = {}, const std::function<void()>& bandMade = {}) {
        // The low pass's averages take out hum by themselves when they span a cycle of it or more.
        const bool notch = kLowPassWidth * width < kHumCycle;
        std::span<const float> in = samples;
        if (factor > 1) {
            decimate(samples, factor, work);
            in = work;
        }
        if (notch && factor == 1 && notched.size() == samples.size()) {
            in = notched;
        } else if (notch) {
            notchHum(in, rate, energy); // the energy takes its place once the band is made
            in = energy;
        }
        integration = samplesOf(kIntegration * width, rate) | 1;
        triangleBand(in, samplesOf(kLowPassWidth * width, rate) | 1,
                     samplesOf(kBaselineWidth * width, rate) | 1, band);
        if (bandMade)
            bandMade();
        slopeEnergy(band, integration, energy);
    }
};

// The period (samples) within shortest .. longest at which the energy's peaks of a like height
// recur (step 1): the lags between peaks within kLikeEnergy of each other, counted and summed over
// kLagSpread of the lag either side, and the shortest lag whose count peaks at kPeriodPeak of the
// largest or more (a beat's QRS complexes recur at the period, and an artefact unlike them every
// few beats recurs only at a multiple of it); how well it recurs is its count per period of the
// energy's length, at most 1 (a pair for each period). None (0) where nothing recurs.
std::pair<std::size_t, double> recurringLag(const Buffer& energy, const std::vector<std::size_t>& peaks,
                                            std::size_t shortest, std::size_t longest) {
    if (peaks.size() < 3 || shortest + 2 >= longest)
        return {0, 0.0};
    std::vector<double> counts(longest + 1, 0.0);
    for (std::size_t i = 0; i < peaks.size(); ++i)
        for (std::size_t j = i + 1; j < peaks.size() && peaks[j] - peaks[i] <= longest; ++j) {
            const double a = energy[peaks[i]], b = energy[peaks[j]];
            if (a <= kLikeEnergy * b && b <= kLikeEnergy * a)
                counts[peaks[j] - peaks[i]] += 1.0;
        }
    std::vector<double> summed(longest + 1, 0.0);
    double largest = 0.0;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        const auto spread = static_cast<std::size_t>(kLagSpread * static_cast<double>(lag));
        for (std::size_t k = lag - std::min(lag, spread); k <= std::min(longest, lag + spread); ++k)
            summed[lag] += counts[k];
        largest = std::max(largest, summed[lag]);
    }
    if (!(largest > 0.0))
        return {0, 0.0};
    for (std::size_t lag = shortest; lag <= longest; ++lag)
        if (summed[lag] >= kPeriodPeak * largest && (lag == shortest || summed[lag] >= summed[lag - 1]) &&
            (lag == longest || summed[lag] >= summed[lag + 1])) {
            // The middle of the peak's top: the sum flattens a sharp peak over its spread.
            std::size_t end = lag;
            while (end < longest && summed[end + 1] == summed[lag])
                ++end;
            const std::size_t period = (lag + end) / 2;
            return {period, std::min(1.0, summed[lag] * static_cast<double>(period) /
                                              static_cast<double>(energy.size()))};
        }
    return {0, 0.0};
}

// The heart's period from the ECG alone (step 1), seconds; 0 when none shows. Of the widths' periods,
// the shortest that recurs nearly as well as the best (a longer one is a multiple, of the beats or of
// an artefact every few beats).
double periodFromEcg(std::span<const float> filled, double rate, Band& band) {
    const std::span<const float> stretch =
        filled.first(std::min(filled.size(), samplesOf(kPeriodStretch, rate)));
    std::vector<std::pair<double, double>> found; // period, how well it recurs
    double bestScore = 0.0;
    for (const double width : kWidths) {
        const std::size_t factor =
            std::max<std::size_t>(1, static_cast<std::size_t>(rate * width / kSamplesPerWidth));
        const double workRate = rate / static_cast<double>(factor);
        band.make(stretch, factor, workRate, width);
        const double typical = width / kWidthPerPeriod;
        const double shortest = std::max(kShortestBeat, 0.5 * typical),
                     longest = std::min(kLongestBeat, 2.0 * typical);
        const std::vector<std::size_t> peaks =
            peaksOver(band.energy, std::max<std::size_t>(1, samplesOf(0.5 * shortest, workRate)));
        const auto [lag, score] = recurringLag(band.energy, peaks, samplesOf(shortest, workRate, 2),
                                               samplesOf(longest, workRate, 3));
        if (lag > 0) {
            found.emplace_back(static_cast<double>(lag) / workRate, score);
            bestScore = std::max(bestScore, score);
        }
    }
    double period = 0.0;
    for (const auto& [candidate, score] : found)
        if (score >= kNearlyAsWell * bestScore && (period == 0.0 || candidate < period))
            period = candidate;
    return period;
}

// The largest |slope| of the band within reach of a sample.
float steepest(const Band& band, std::size_t at, std::size_t reach) {
    float best = 0.0f;
    for (std::size_t i = at >= reach ? at - reach : 0; i < std::min(band.band.size(), at + reach + 1); ++i)
        best = std::max(best, std::fabs(band.slope(i)));
    return best;
}

// The beat interval the QRS detection expects: the mean of the last kRecentBeats intervals that lay
// within kNormalInterval of the expectation before them (a premature beat, a missed one or an artefact
// does not move it); after kRecentBeats intervals in a row outside, their median (the rhythm changed).
class ExpectedInterval {
public:
    explicit ExpectedInterval(double period) : mExpected(period) {}
    double operator()() const { return mExpected; }
    void add(double interval) {
        if (interval > kNormalInterval[0] * mExpected && interval < kNormalInterval[1] * mExpected) {
            mRecent.push_back(interval);
            if (mRecent.size() > kRecentBeats)
                mRecent.pop_front();
            mOutside.clear();
            mExpected =
                std::accumulate(mRecent.begin(), mRecent.end(), 0.0) / static_cast<double>(mRecent.size());
            return;
        }
        mOutside.push_back(interval);
        if (mOutside.size() >= kRecentBeats) {
            mExpected = medianOf(mOutside);
            mRecent.assign(1, mExpected);
            mOutside.clear();
        }
    }

private:
    static constexpr double kNormalInterval[2] = {0.6, 1.6};
    double mExpected;
    std::deque<double> mRecent;
    std::vector<double> mOutside;
};

std::vector<std::size_t> qrsComplexes(const Band& band, double period, double width, double rate) {
    const Buffer& e = band.energy;
    const std::size_t reach = band.integration / 2;
    const std::vector<std::size_t> peaks = peaksOver(e, std::max<std::size_t>(1, reach));
    if (peaks.empty())
        return {};
    // The energy and the band's steepest slope about each peak, found for them all at once.
    std::vector<float> height(peaks.size()), slopes(peaks.size());
    forEachBeat(peaks.size(), [&](std::size_t k) {
        height[k] = e[peaks[k]];
        slopes[k] = steepest(band, peaks[k], reach);
    });
    // The levels from the whole record: the tallest peak of each period, and the others.
    std::vector<double> tallest, others;
    {
        const auto span = static_cast<std::size_t>(std::max(1.0, period));
        std::size_t p = 0;
        for (std::size_t start = 0; start < e.size(); start += span) {
            std::size_t best = peaks.size();
            std::size_t q = p;
            for (; q < peaks.size() && peaks[q] < start + span; ++q)
                if (best == peaks.size() || height[q] > height[best])
                    best = q;
            for (std::size_t k = p; k < q; ++k)
                (k == best ? tallest : others).push_back(height[k]);
            p = q;
        }
    }
    double signal = medianOf(tallest);
    double noise = others.empty() ? 0.0 : std::min(medianOf(others), kNoiseStart * signal);
    std::vector<std::size_t> qrs;
    std::vector<float> qrsSlopes;
    ExpectedInterval expected(period);
    const auto refractory = [&] {
        return std::max(kRefractory * width * rate, kRefractoryPart * expected());
    };
    const auto tWaveReach = [&] { return std::min(kTWaveReach * width * rate, kTWavePart * expected()); };
    const auto accept = [&](std::size_t k, double weight) {
        const std::size_t at = peaks[k];
        if (!qrs.empty())
            expected.add(static_cast<double>(at - qrs.back()));
        qrs.push_back(at);
        qrsSlopes.push_back(slopes[k]);
        // An artefact far taller than the QRS complexes moves the level no more than one kLevelCap as tall.
        signal = weight * std::min<double>(height[k], kLevelCap * signal) + (1.0 - weight) * signal;
    };
    // The tallest peak since the last QRS, before peak end, above half the threshold: search-back.
    std::size_t first = 0; // the first peak after the last QRS
    const auto searchBack = [&](std::size_t end) -> std::size_t {
        const double threshold = 0.5 * (noise + kThreshold * (signal - noise));
        std::size_t best = peaks.size();
        for (std::size_t k = first; k < end; ++k) {
            const std::size_t at = peaks[k];
            if (!qrs.empty() && static_cast<double>(at - qrs.back()) < refractory())
                continue;
            if (height[k] > threshold && (best == peaks.size() || height[k] > height[best]))
                best = k;
        }
        return best;
    };
    for (std::size_t k = 0; k < peaks.size();) {
        const std::size_t at = peaks[k];
        if (!qrs.empty() && static_cast<double>(at - qrs.back()) < refractory()) {
            ++k;
            continue;
        }
        if (!qrs.empty() && static_cast<double>(at - qrs.back()) > kSearchBack * expected()) {
            if (const std::size_t found = searchBack(k); found < k) {
                accept(found, 2.0 * kLevelStep);
                k = first = found + 1;
                continue;
            }
        }
        const double threshold = noise + kThreshold * (signal - noise);
        const double v = height[k];
        if (v > threshold) {
            if (!qrs.empty() && static_cast<double>(at - qrs.back()) < tWaveReach() &&
                slopes[k] < kTWaveSlope * qrsSlopes.back()) {
                noise = kLevelStep * v + (1.0 - kLevelStep) * noise; // a T wave
            } else {
                accept(k, kLevelStep);
                first = k + 1;
            }
        } else {
            noise = kLevelStep * v + (1.0 - kLevelStep) * noise;
        }
        ++k;
    }
    // A beat missed at the end.
    while (!qrs.empty() && static_cast<double>(e.size() - qrs.back()) > kSearchBack * expected()) {
        const std::size_t found = searchBack(peaks.size());
        if (found >= peaks.size() || peaks[found] <= qrs.back())
            break;
        accept(found, 2.0 * kLevelStep);
        first = found + 1;
    }
    return qrs;
}

// The record's typical QRS on the band: the median, sample by sample, of the band about each QRS
// (at most kTemplateBeats of them, spread over the record), within half samples of its centre.
constexpr std::size_t kTemplateBeats = 400;
constexpr std::size_t kLikenessShift = 2; // samples the QRS may lie off its centre

std::vector<float> typicalQrs(const Band& band, const std::vector<std::size_t>& qrs, std::size_t half) {
    std::vector<float> shape(2 * half + 1, 0.0f);
    std::vector<std::size_t> used;
    const std::size_t step = std::max<std::size_t>(1, qrs.size() / kTemplateBeats);
    for (std::size_t k = 0; k < qrs.size(); k += step)
        if (qrs[k] >= half && qrs[k] + half < band.band.size())
            used.push_back(qrs[k]);
    if (used.empty())
        return shape;
    std::vector<float> column(used.size());
    for (std::size_t j = 0; j < shape.size(); ++j) {
        for (std::size_t k = 0; k < used.size(); ++k)
            column[k] = band.band[used[k] - half + j];
        const auto middle = column.begin() + static_cast<std::ptrdiff_t>(column.size() / 2);
        std::nth_element(column.begin(), middle, column.end());
        shape[j] = *middle;
    }
    return shape;
}

// The typical QRS with the mean of its values and the sum of their squares about it.
struct QrsTemplate {
    std::vector<float> shape;
    double mean = 0.0;
    double squares = 0.0;

    explicit QrsTemplate(std::vector<float> values) : shape(std::move(values)) {
        for (const float v : shape)
            mean += v;
        mean /= static_cast<double>(shape.size());
        for (const float v : shape)
            squares += (v - mean) * (v - mean);
    }
};

// How like the typical QRS the band about a centre is: the largest correlation over shifts of up to
// kLikenessShift samples; 0 where the band does not reach.
double likeness(const Band& band, std::size_t centre, const QrsTemplate& typical) {
    const std::vector<float>& shape = typical.shape;
    const std::size_t half = shape.size() / 2;
    const double shapeMean = typical.mean, shapeSquares = typical.squares;
    constexpr std::size_t kShifts = 2 * kLikenessShift + 1;
    // The largest correlation of the band's windows from x on, shifts of them a sample apart; their
    // means and sums against the shape each summed in order, all in one loop so that their chains of
    // additions overlap.
    const auto bestOf = [&](const float* x, std::size_t shifts) {
        std::array<double, kShifts> mean{}, cross{}, squares{};
        for (std::size_t j = 0; j < shape.size(); ++j)
            for (std::size_t s = 0; s < shifts; ++s)
                mean[s] += x[s + j];
        for (std::size_t s = 0; s < shifts; ++s)
            mean[s] /= static_cast<double>(shape.size());
        for (std::size_t j = 0; j < shape.size(); ++j) {
            const double d = shape[j] - shapeMean;
            for (std::size_t s = 0; s < shifts; ++s) {
                const double v = x[s + j] - mean[s];
                cross[s] += v * d;
                squares[s] += v * v;
            }
        }
        double best = 0.0;
        for (std::size_t s = 0; s < shifts; ++s)
            if (squares[s] > 0.0 && shapeSquares > 0.0)
                best = std::max(best, cross[s] / std::sqrt(squares[s] * shapeSquares));
        return best;
    };
    const float* const x = band.band.data();
    if (centre >= half + kLikenessShift && centre + half + kLikenessShift < band.band.size())
        return bestOf(x + centre - half - kLikenessShift, kShifts); // every shift's window in the band
    double best = 0.0;
    for (std::size_t shift = 0; shift < kShifts; ++shift) {
        const std::size_t at = centre + shift;
        if (at >= half + kLikenessShift && at + half < band.band.size() + kLikenessShift)
            best = std::max(best, bestOf(x + at - half - kLikenessShift, 1));
    }
    return best;
}

// Drops the QRS complexes that are artefacts (step 4's last part): one unlike the typical QRS (its
// likeness below kArtefactLikeness) that comes early after the one before it or shortly before the
// one after it, where the two around it lie a period apart (within kRegular of the local period).
constexpr double kArtefactLikeness = 0.6;
constexpr double kNormal[2] = {0.6, 1.6}; // of the period, an interval of the rhythm
constexpr double kRegular = 0.25;

// The indices of the QRS complexes kept; period: the heart's, in samples. The local period is the
// median of the intervals about a complex that lie near the heart's period (an artefact splits one),
// found for every complex unlike the typical one at once.
std::vector<std::size_t> withoutArtefacts(const std::vector<std::size_t>& qrs,
                                          const std::vector<double>& like, double period) {
    const auto unlike = [&](std::size_t k) { return k + 1 < qrs.size() && like[k] < kArtefactLikeness; };
    std::vector<double> locals(qrs.size(), period);
    forEachBeat(qrs.size(), [&](std::size_t k) {
        if (!unlike(k))
            return;
        std::array<double, 17> around; // the intervals ending from k - 8 to k + 8
        std::size_t count = 0;
        for (std::size_t j = k > 8 ? k - 8 : 1; j < std::min(qrs.size(), k + 9); ++j)
            if (const auto interval = static_cast<double>(qrs[j] - qrs[j - 1]);
                interval > kNormal[0] * period && interval < kNormal[1] * period)
                around[count++] = interval;
        if (count > 0)
            locals[k] = medianOf(std::span<double>(around).first(count));
    });
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k < qrs.size(); ++k) {
        if (unlike(k)) {
            const double local = locals[k];
            const std::optional<std::size_t> previous =
                kept.empty() ? std::nullopt : std::optional(qrs[kept.back()]);
            const double after = static_cast<double>(qrs[k + 1] - qrs[k]);
            const bool early = after < kEarly * local ||
                               (previous && static_cast<double>(qrs[k] - *previous) < kEarly * local);
            // Where the two about it lie a period apart, or it comes before the first within a period.
            const bool regular =
                previous ? std::fabs(static_cast<double>(qrs[k + 1] - *previous) - local) < kRegular * local
                         : after < kEarly * local;
            if (early && regular)
                continue;
        }
        kept.push_back(k);
    }
    return kept;
}

// The extremes of a QRS about centre (ticks of the recorded samples, step 5): the samples within
// kCore widths of it less a straight baseline and hum fitted to those farther out (to kOuter widths).
struct Extremes {
    Tick up = 0;
    double height = 0.0; // above the baseline
    Tick down = 0;
    double depth = 0.0; // below it
    // Samples about each extreme beyond half of it: a spike is far narrower than a QRS.
    std::size_t upWidth = 0;
    std::size_t downWidth = 0;
};
constexpr double kCore = 0.6;
constexpr double kOuter = 1.5;

// The amplitude of a frequency over the samples (a single bin of their Fourier transform).
double amplitudeAt(std::span<const float> x, double frequency, double rate) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
    std::complex<double> turn = 1.0, sum = 0.0;
    double mean = 0.0;
    for (const float v : x)
        mean += v;
    mean /= static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        sum += (x[i] - mean) * turn;
        turn *= step;
        if (i % 1024 == 1023)
            turn /= std::abs(turn); // keeps it on the unit circle
    }
    return 2.0 * std::abs(sum) / static_cast<double>(x.size());
}

// Whether mains hum shows in the samples: at 50 or 60 Hz a line kHumLine times the amplitude of the
// frequencies beside it (the ECG's own and its noise), over the first kPeriodStretch seconds. The
// amplitudes are found at once when a batch runs.
constexpr double kHumLine = 3.0;
class HumCheck {
public:
    HumCheck(std::span<const float> filled, double rate, PieceBatch& batch) {
        const std::span<const float> stretch =
            filled.first(std::min(filled.size(), samplesOf(kPeriodStretch, rate)));
        if (static_cast<double>(stretch.size()) / rate < 0.5)
            return; // too short to tell: fitted where the QRS is wide enough
        for (const double mains : {50.0, 60.0})
            if (mains < 0.45 * rate)
                for (const double off : {0.0, -4.0, -3.0, 3.0, 4.0})
                    mLines.push_back({mains + off, 0.0});
        batch.add(mLines.size(), mLines.size(),
                  [this, stretch, rate](std::size_t, std::size_t first, std::size_t end) {
                      for (std::size_t k = first; k < end; ++k)
                          mLines[k].second = amplitudeAt(stretch, mLines[k].first, rate);
                  });
        mTold = true;
    }
    HumCheck(const HumCheck&) = delete;
    HumCheck& operator=(const HumCheck&) = delete;

    bool shows() const {
        if (!mTold)
            return true;
        // Each mains frequency's own line, then the four beside it.
        for (std::size_t k = 0; k < mLines.size(); k += 5) {
            double beside = 0.0;
            for (std::size_t j = k + 1; j < k + 5; ++j)
                beside = std::max(beside, mLines[j].second);
            if (mLines[k].second > kHumLine * beside)
                return true;
        }
        return false;
    }

private:
    bool mTold = false;
    std::vector<std::pair<double, double>> mLines; // frequency, amplitude
};

bool humShows(std::span<const float> filled, double rate) {
    PieceBatch batch;
    const HumCheck check(filled, rate, batch);
    batch.run();
    return check.shows();
}

// qrsExtremes with Terms terms fitted: the baseline's two, and the hum's four where it is fitted.
template <int Terms>
Extremes extremesFitted(std::span<const float> filled, double rate, std::size_t centre, double width) {
    const std::size_t n = filled.size();
    const std::size_t core = samplesOf(kCore * width, rate);
    const std::size_t outer = samplesOf(kOuter * width, rate, core + 2);
    const std::size_t from = centre >= outer ? centre - outer : 0;
    const std::size_t to = std::min(n, centre + outer + 1);
    // Least squares of a + b t + hum over the samples outside the core.
    double normal[Terms][Terms + 1] = {};
    // The terms at each sample: the hum's turned from one sample to the next (none unless fitted). The
    // thread's buffers serve each QRS in turn.
    thread_local std::vector<std::array<double, Terms>> termsAt;
    thread_local std::vector<double> values;
    termsAt.resize(to - from);
    const double t0 = (static_cast<double>(from) - static_cast<double>(centre)) / rate;
    if constexpr (Terms == 2) {
        for (std::size_t k = 0; k < termsAt.size(); ++k)
            termsAt[k] = {1.0, (t0 + static_cast<double>(k) / rate) / width};
    } else {
        std::complex<double> at50 = std::polar(1.0, 2.0 * std::numbers::pi * 50.0 * t0);
        std::complex<double> at60 = std::polar(1.0, 2.0 * std::numbers::pi * 60.0 * t0);
        const std::complex<double> step50 = std::polar(1.0, 2.0 * std::numbers::pi * 50.0 / rate);
        const std::complex<double> step60 = std::polar(1.0, 2.0 * std::numbers::pi * 60.0 / rate);
        for (std::size_t k = 0; k < termsAt.size(); ++k) {
            const double t = t0 + static_cast<double>(k) / rate;
            termsAt[k] = {1.0, t / width, at50.imag(), at50.real(), at60.imag(), at60.real()};
            at50 *= step50;
            at60 *= step60;
        }
    }
    const auto basis = [&](std::size_t i, double* f) { std::copy_n(termsAt[i - from].begin(), Terms, f); };
    std::size_t fitted = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (i + core >= centre && i <= centre + core)
            continue;
        double f[Terms];
        basis(i, f);
        for (int r = 0; r < Terms; ++r) {
            for (int c = 0; c < Terms; ++c)
                normal[r][c] += f[r] * f[c];
            normal[r][Terms] += f[r] * filled[i];
        }
        ++fitted;
    }
    double coef[Terms] = {};
    bool solved = fitted > static_cast<std::size_t>(2 * Terms);
    for (int c = 0; c < Terms && solved; ++c) { // Gaussian elimination with partial pivoting
        int pivot = c;
        for (int r = c + 1; r < Terms; ++r)
            if (std::fabs(normal[r][c]) > std::fabs(normal[pivot][c]))
                pivot = r;
        if (!(std::fabs(normal[pivot][c]) > 1e-12)) {
            solved = false;
            break;
        }
        for (int k = 0; k <= Terms; ++k)
            std::swap(normal[c][k], normal[pivot][k]);
        for (int r = 0; r < Terms; ++r)
            if (r != c) {
                const double factor = normal[r][c] / normal[c][c];
                for (int k = c; k <= Terms; ++k)
                    normal[r][k] -= factor * normal[c][k];
            }
    }
    if (solved)
        for (int c = 0; c < Terms; ++c)
            coef[c] = normal[c][Terms] / normal[c][c];
    else
        coef[0] = filled[std::min(n - 1, centre)];
    Extremes found{static_cast<Tick>(centre), -std::numeric_limits<double>::infinity(),
                   static_cast<Tick>(centre), -std::numeric_limits<double>::infinity()};
    const std::size_t first = centre >= core ? centre - core : 0;
    values.clear();
    for (std::size_t i = first; i < std::min(n, centre + core + 1); ++i) {
        double f[Terms];
        basis(i, f);
        double model = 0.0;
        for (int c = 0; c < Terms; ++c)
            model += coef[c] * f[c];
        const double v = filled[i] - model;
        values.push_back(v);
        if (v > found.height) {
            found.height = v;
            found.up = static_cast<Tick>(i);
        }
        if (-v > found.depth) {
            found.depth = -v;
            found.down = static_cast<Tick>(i);
        }
    }
    const auto widthAbout = [&](Tick tick, double sign, double extreme) {
        const auto at = static_cast<std::size_t>(tick) - first;
        std::size_t from = at, to = at;
        while (from > 0 && sign * values[from - 1] > 0.5 * extreme)
            --from;
        while (to + 1 < values.size() && sign * values[to + 1] > 0.5 * extreme)
            ++to;
        return to - from + 1;
    };
    if (!values.empty()) {
        found.upWidth = widthAbout(found.up, 1.0, found.height);
        found.downWidth = widthAbout(found.down, -1.0, found.depth);
    }
    return found;
}

Extremes qrsExtremes(std::span<const float> filled, double rate, std::size_t centre, double width,
                     bool humShown) {
    // Hum is fitted where there is enough of a cycle of it to tell it apart.
    const bool hum = humShown && rate > 240.0 && kOuter * width >= 0.03;
    return hum ? extremesFitted<6>(filled, rate, centre, width)
               : extremesFitted<2>(filled, rate, centre, width);
}

} // namespace

namespace {

// The band's notches made early, at the recorded rate, up to this rate: a mouse's or a rat's band is
// made at the recorded rate.
constexpr double kEarlyNotchRate = 2000.0; // Hz

// The work on an ECG's samples that needs neither its period nor the pressure, added to a batch so
// that it runs beside other work: the stretches of missing samples, whether hum shows, and the
// samples notched at their own rate where asked. The last two are of the samples as they stand, and
// serve only where none is missing.
class EarlyWork {
public:
    EarlyWork(std::span<const float> samples, double rate, bool notch, PieceBatch& batch) {
        if (samples.size() < 8 || !(rate > 0.0))
            return;
        mMissing.emplace(samples, batch);
        mHum.emplace(samples, rate, batch);
        if (notch && rate <= kEarlyNotchRate)
            notchHum(samples, rate, mNotched, batch);
    }
    EarlyWork(const EarlyWork&) = delete;
    EarlyWork& operator=(const EarlyWork&) = delete;

    std::vector<Stretch> missing() const { return mMissing ? mMissing->joined() : std::vector<Stretch>(); }
    bool humShows() const { return !mHum || mHum->shows(); }
    std::span<const float> notched() const { return mNotched; }
    // Gives the notched samples' memory back: they are no longer needed.
    void releaseNotched() { mNotched = Buffer(); }

private:
    std::optional<MissingStretches> mMissing;
    std::optional<HumCheck> mHum;
    Buffer mNotched;
};

// The R waves as the ECG places them (step 5's last part and step 6): where its noise can lift a
// sample above the R peak's (evidence.noisy), each is placed by the shape of the R wave within reach of
// its extreme and the chance that it is off is the shape's; elsewhere each stays at its extreme, with
// the doubt found of its place (own). One whose QRS the shape does not fit as it fits the others
// (likeTypical; the typical fit, of the waves placed sharply, goes into evidence) is unlike them; one
// in a stretch without a readable ECG is doubted for it.
std::vector<EcgWave> ecgWaves(const std::vector<Tick>& ticks, const std::vector<RWaveNote::Kind>& own,
                              EcgEvidence& evidence) {
    std::vector<EcgWave> waves(ticks.size());
    std::vector<RPeakShape::Fit> fits(ticks.size());
    forEachBeat(ticks.size(), [&](std::size_t k) {
        EcgWave& wave = waves[k];
        wave.tick = ticks[k];
        wave.note.kind = evidence.noisy ? RWaveNote::Kind::Certain : own[k];
        // The shape fits best about the extreme; on a noisy ECG the wave goes there.
        const Tick first = std::max<Tick>(0, ticks[k] - static_cast<Tick>(evidence.reach));
        thread_local std::vector<double> l; // the thread's, for each wave in turn
        l.resize(2 * evidence.reach + 1);
        evidence.shape->likelihoodsInto(first, l);
        const PeakOdds odds = peakOdds(l, evidence.within);
        const Tick best = first + static_cast<Tick>(odds.best);
        if (evidence.noisy) {
            wave.tick = best;
            wave.off = odds.off;
        }
        fits[k] = evidence.shape->fit(best);
    });
    std::vector<RPeakShape::Fit> sharp;
    for (std::size_t k = 0; k < waves.size(); ++k)
        if (waves[k].off < kOffChance)
            sharp.push_back(fits[k]);
    setTypicalFit(evidence, sharp);
    forEachBeat(waves.size(), [&](std::size_t k) {
        EcgWave& wave = waves[k];
        wave.unlike = !likeTypical(fits[k], evidence);
        if (wave.unlike && wave.note.kind == RWaveNote::Kind::Certain)
            wave.note.kind = RWaveNote::Kind::UnlikeQrs;
        const auto after = std::upper_bound(evidence.unreadable.begin(), evidence.unreadable.end(), wave.tick,
                                            [](Tick t, const Stretch& s) { return t < s.first; });
        if (after != evidence.unreadable.begin() && wave.tick < std::prev(after)->end)
            wave.note.kind = RWaveNote::Kind::Unreadable;
    });
    return waves;
}

// detectRWaves, with the early work on the samples done.
RWaveDetection detectWith(std::span<const float> samples, double sampleRate, const PressureRises& pressure,
                          EarlyWork& early, std::optional<bool> shownDownward = std::nullopt) {
    const std::span<const Tick> pressureBeats = pressure.ticks;
    RWaveDetection result;
    result.checkedAgainstPressure = !pressureBeats.empty();
    if (samples.size() < 8 || !(sampleRate > 0.0))
        return result;
    const std::vector<Stretch> missing = early.missing();
    // Missing samples are filled in a copy; without them the samples serve as they are.
    Buffer copy;
    if (!missing.empty())
        fillMissing(samples, copy);
    const std::span<const float> filled = missing.empty() ? samples : std::span<const float>(copy);
    if (missing.size() == 1 && missing.front().first == 0 &&
        missing.front().end == static_cast<Tick>(samples.size())) {
        result.unreadable = missing;
        return result;
    }
    // Step 1: the period.
    double period = 0.0;
    if (pressureBeats.size() >= kLeastBeats) {
        std::vector<double> intervals;
        for (std::size_t i = 1; i < pressureBeats.size(); ++i)
            intervals.push_back(static_cast<double>(pressureBeats[i] - pressureBeats[i - 1]) / sampleRate);
        period = medianOf(intervals);
    }
    Band band;
    const bool fromPressure = period >= kShortestBeat && period <= kLongestBeat;
    if (!fromPressure)
        period = periodFromEcg(filled, sampleRate, band);
    if (!(period > 0.0))
        return result;
    std::vector<std::size_t> qrs;
    double width = 0.0;
    std::size_t factor = 1;
    double workRate = sampleRate;
    for (int pass = 0; pass < 2; ++pass) {
        width = std::clamp(kWidthPerPeriod * period, kNarrowest, kWidest);
        factor = std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate * width / kSamplesPerWidth));
        workRate = sampleRate / static_cast<double>(factor);
        // The band of the pressure's period is made once: the notched samples' memory then serves its
        // energy.
        band.make(filled, factor, workRate, width,
                  missing.empty() ? early.notched() : std::span<const float>(), [&] {
                      if (fromPressure)
                          early.releaseNotched();
                  });
        qrs = qrsComplexes(band, period * workRate, width, workRate);
        // A period that few of the beats' intervals lie near (a multiple of theirs, or a fraction) is
        // taken again from them; artefacts between some of the beats leave the others near it.
        std::vector<double> intervals;
        std::size_t near = 0;
        for (std::size_t i = 1; i < qrs.size(); ++i) {
            intervals.push_back(static_cast<double>(qrs[i] - qrs[i - 1]) / workRate);
            near += std::fabs(intervals.back() - period) < kNearPeriod * period ? 1 : 0;
        }
        const double found = medianOf(intervals);
        if (fromPressure || !(found > 0.0) || 3 * near >= intervals.size() || pass == 1)
            break;
        period = std::clamp(found, kShortestBeat, kLongestBeat);
    }
    result.period = period;
    // Step 5: the R peaks, in the direction the lead shows them.
    std::vector<Extremes> extremes;
    std::vector<double> heights, depths;
    // Hum is fitted about each QRS only where it shows: fitted to noise alone, it moves a flat R peak.
    const bool humShown = missing.empty() ? early.humShows() : humShows(filled, sampleRate);
    // The artefacts among them: unlike the typical QRS, or far taller or smaller than the typical R
    // wave, and out of the rhythm. Each one's extremes and its likeness to the typical QRS of them all
    // are found at once.
    const std::size_t half = samplesOf(width, workRate);
    bool downward = false; // whether the lead shows its R waves downward: its extremes' median that way
    extremes.resize(qrs.size());
    {
        const QrsTemplate shape(typicalQrs(band, qrs, half));
        std::vector<double> like(qrs.size()), size, breadth;
        PieceBatch batch;
        forEachBeat(batch, qrs.size(), [&](std::size_t k) {
            extremes[k] =
                qrsExtremes(filled, sampleRate, std::min(filled.size() - 1, qrs[k] * factor + factor / 2),
                            width, humShown);
        });
        forEachBeat(batch, qrs.size(), [&](std::size_t k) { like[k] = likeness(band, qrs[k], shape); });
        batch.run();
        for (const Extremes& found : extremes) {
            heights.push_back(found.height);
            depths.push_back(found.depth);
        }
        downward = shownDownward ? *shownDownward : !depths.empty() && medianOf(depths) > medianOf(heights);
        for (std::size_t k = 0; k < qrs.size(); ++k) {
            size.push_back(downward ? extremes[k].depth : extremes[k].height);
            breadth.push_back(static_cast<double>(downward ? extremes[k].downWidth : extremes[k].upWidth));
        }
        std::vector<double> sizes = size, breadths = breadth;
        const double typicalSize = sizes.empty() ? 0.0 : medianOf(sizes);
        const double typicalBreadth = breadths.empty() ? 0.0 : medianOf(breadths);
        for (std::size_t k = 0; k < qrs.size(); ++k)
            if (size[k] > kTallestWave * typicalSize || size[k] < kSmallestWave * typicalSize ||
                breadth[k] < kNarrowestPart * typicalBreadth)
                like[k] = std::min(like[k], 0.0);
        std::vector<std::size_t> keptQrs;
        std::vector<Extremes> keptExtremes;
        for (const std::size_t k : withoutArtefacts(qrs, like, period * workRate)) {
            keptQrs.push_back(qrs[k]);
            keptExtremes.push_back(extremes[k]);
        }
        qrs = std::move(keptQrs);
        extremes = std::move(keptExtremes);
    }
    // A QRS whose samples about it (step 5) run past the record's first or last sample is placed on
    // part of them, off by a few samples where the record is cut there: it gives no R wave. Every QRS
    // still tells the quiet samples from the QRS's (step 7).
    const std::vector<std::size_t> everyQrs = qrs;
    const std::size_t edge = samplesOf(kOuter * width, sampleRate, samplesOf(kCore * width, sampleRate) + 2);
    {
        std::size_t kept = 0;
        for (std::size_t k = 0; k < qrs.size(); ++k) {
            const std::size_t centre = std::min(filled.size() - 1, qrs[k] * factor + factor / 2);
            if (centre < edge || centre + edge >= filled.size())
                continue;
            qrs[kept] = qrs[k];
            extremes[kept++] = extremes[k];
        }
        qrs.resize(kept);
        extremes.resize(kept);
    }
    const Buffer& energy = band.energy;
    std::vector<double> qrsEnergy;
    std::vector<Tick> ticks(qrs.size());
    std::vector<double> offsets(qrs.size());
    qrsEnergy.resize(qrs.size());
    // Each R peak's offset from the band's own extreme that way near the QRS (the band holds no hum,
    // baseline or artefact far above the QRS's frequencies): the same for every beat the ECG shows
    // clearly.
    const auto bandPeak = [&](std::size_t at) {
        const std::size_t reach = samplesOf(kCore * width, workRate);
        std::size_t best = at;
        for (std::size_t i = at >= reach ? at - reach : 0; i < std::min(band.band.size(), at + reach + 1);
             ++i)
            if ((downward ? -1.0f : 1.0f) * (band.band[i] - band.band[best]) > 0.0f)
                best = i;
        return static_cast<double>(best * factor + factor / 2);
    };
    for (std::size_t k = 0; k < qrs.size(); ++k)
        qrsEnergy[k] = energy[qrs[k]];
    const double typicalEnergy = medianOf(qrsEnergy);
    // Step 7's windows of a period are judged with the offsets, at once (see below).
    const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(period * workRate));
    std::vector<char> unreadableWindow((energy.size() + window - 1) / window, 0);
    {
        PieceBatch batch;
        forEachBeat(batch, qrs.size(), [&](std::size_t k) {
            ticks[k] = downward ? extremes[k].down : extremes[k].up;
            offsets[k] = static_cast<double>(ticks[k]) - bandPeak(qrs[k]);
        });
        // A sample is of a QRS within coreReach of one.
        const auto coreReach = static_cast<std::size_t>(kQuiet * period * workRate);
        batch.add(
            unreadableWindow.size(), piecesOf(unreadableWindow.size(), kLeastBeatsApiece),
            [&](std::size_t, std::size_t firstWindow, std::size_t endWindow) {
                // The QRS complexes from the first whose core reaches the piece on, and the missing samples.
                const std::size_t pieceStart = firstWindow * window;
                std::size_t nextQrs =
                    static_cast<std::size_t>(std::lower_bound(everyQrs.begin(), everyQrs.end(),
                                                              pieceStart - std::min(pieceStart, coreReach)) -
                                             everyQrs.begin());
                std::size_t nextMissing = static_cast<std::size_t>(
                    std::upper_bound(missing.begin(), missing.end(), static_cast<Tick>(pieceStart * factor),
                                     [](Tick t, const Stretch& s) { return t < s.end; }) -
                    missing.begin());
                for (std::size_t w = firstWindow; w < endWindow; ++w) {
                    const std::size_t start = w * window, end = std::min(energy.size(), start + window);
                    const float largest =
                        largestOf(std::span<const float>(energy).subspan(start, end - start));
                    // The quiet samples, a stretch between two cores at a time, in order.
                    double quietSum = 0.0;
                    std::size_t quiet = 0;
                    for (std::size_t i = start; i < end;) {
                        while (nextQrs < everyQrs.size() && everyQrs[nextQrs] + coreReach < i)
                            ++nextQrs;
                        if (nextQrs < everyQrs.size() && everyQrs[nextQrs] <= i + coreReach) {
                            i = std::min(end, everyQrs[nextQrs] + coreReach + 1); // past the core
                            continue;
                        }
                        const std::size_t stop =
                            nextQrs < everyQrs.size() ? std::min(end, everyQrs[nextQrs] - coreReach) : end;
                        quiet += stop - i;
                        for (; i < stop; ++i)
                            quietSum += energy[i];
                    }
                    // The missing samples of the window, at the recorded rate.
                    const auto first = static_cast<Tick>(start * factor),
                               last = static_cast<Tick>(end * factor);
                    Tick gone = 0;
                    while (nextMissing < missing.size() && missing[nextMissing].end <= first)
                        ++nextMissing;
                    for (std::size_t m = nextMissing; m < missing.size() && missing[m].first < last; ++m)
                        gone += std::min(last, missing[m].end) - std::max(first, missing[m].first);
                    unreadableWindow[w] =
                        2 * gone > last - first || largest < kFlatEnergy * typicalEnergy ||
                        (quiet > 0 && quietSum / static_cast<double>(quiet) > kNoiseEnergy * typicalEnergy);
                }
            });
        batch.run();
    }
    std::vector<double> sortedOffsets = offsets;
    const double typicalOffset = sortedOffsets.empty() ? 0.0 : medianOf(sortedOffsets);
    // Step 6: the ECG's own doubt of a place: its extreme off the band's peak by more than the others'.
    const double placementTolerance = kPlacementTolerance * width * sampleRate;
    std::vector<RWaveNote::Kind> own(qrs.size(), RWaveNote::Kind::Certain);
    for (std::size_t k = 0; k < qrs.size(); ++k)
        if (std::fabs(offsets[k] - typicalOffset) > placementTolerance)
            own[k] = RWaveNote::Kind::BesideQrs;
    // Step 7: the stretches without a readable ECG, of the windows judged above.
    {
        std::vector<Stretch> stretches;
        for (std::size_t w = 0; w < unreadableWindow.size(); ++w) {
            if (!unreadableWindow[w])
                continue;
            const auto first = static_cast<Tick>(w * window * factor);
            const Tick to = std::min(static_cast<Tick>(samples.size()),
                                     static_cast<Tick>(std::min(energy.size(), (w + 1) * window) * factor));
            if (!stretches.empty() && stretches.back().end == first)
                stretches.back().end = to;
            else
                stretches.push_back({first, to});
        }
        for (const Stretch& stretch : stretches)
            if (static_cast<double>(stretch.end - stretch.first) >= kUnreadableBeats * period * sampleRate)
                result.unreadable.push_back(stretch);
    }
    EcgEvidence evidence;
    evidence.within =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(kOffTime * sampleRate - 1e-9)));
    const std::size_t core = samplesOf(kCore * width, sampleRate);
    evidence.reach = std::max<std::size_t>(1, core / 2);
    evidence.beat = period * sampleRate;
    evidence.sampleRate = sampleRate;
    evidence.end = static_cast<Tick>(samples.size());
    evidence.unreadable = result.unreadable;
    // On a noisy ECG the shape is made again of the R waves its first shape places sharply: the QRS
    // search takes noise for a QRS now and then.
    std::optional<RPeakShape> shape(std::in_place, filled, ticks, core, downward);
    evidence.shape = &*shape;
    evidence.noisy = shape->made() && !shape->extremeHolds(evidence.within);
    std::vector<EcgWave> waves = ecgWaves(ticks, own, evidence);
    if (evidence.noisy) {
        std::vector<Tick> sharp;
        for (const EcgWave& wave : waves)
            if (wave.off < kOffChance)
                sharp.push_back(wave.tick);
        if (sharp.size() >= kLeastBeats) {
            shape.emplace(filled, sharp, core, downward);
            evidence.shape = &*shape;
            waves = ecgWaves(ticks, own, evidence);
        }
    }
    if (!pressureBeats.empty()) {
        // On a noisy ECG, the shape again at the places the pressure gives the R waves: they owe nothing
        // to the ECG's noise, which would shape itself into a shape aligned on it and overstate how
        // sure a place is. Each shape places them better for the next (kShapePasses).
        for (int pass = 0; pass < kShapePasses && evidence.noisy; ++pass) {
            const std::vector<double> placed = expectedRWaves(waves, pressure.at, evidence, kShapeBeats);
            if (placed.size() < kLeastBeats)
                break;
            shape.emplace(filled, std::span<const double>(placed), core, downward);
            // Where the ECG's noise hides which way the lead shows its R waves, the R waves of the
            // beats' extremes are as often another wave of the QRS, a few samples off, as the R wave,
            // and the pressure's places, as far off, give a shape whose R wave lies off its middle:
            // where it is taller the other way, the R waves are found again that way.
            if (!shownDownward && shape->tallerTheOtherWay())
                return detectWith(samples, sampleRate, pressure, early, !downward);
            evidence.shape = &*shape;
            waves = ecgWaves(ticks, own, evidence);
        }
        waves = checkAgainstPressure(waves, pressure.at, evidence);
    } else {
        for (EcgWave& wave : waves)
            if (wave.note.kind == RWaveNote::Kind::Certain && wave.off >= kOffChance)
                wave.note = {RWaveNote::Kind::Noise,
                             static_cast<float>(static_cast<double>(evidence.within) * 1000.0 / sampleRate),
                             0.0f};
    }
    // On a noisy ECG a stretch whose R waves the shape places after all is readable.
    if (evidence.noisy)
        std::erase_if(result.unreadable, [&](const Stretch& stretch) {
            return std::none_of(waves.begin(), waves.end(), [&](const EcgWave& wave) {
                return wave.tick >= stretch.first && wave.tick < stretch.end && wave.note.uncertain();
            });
        });
    // A shape of the pressure's places that shows no R wave: the ECG cannot be read anywhere, and gives
    // no R wave. The pressure's beats would place them only by a delay taken of the ECG's noise, the
    // same error on every loop, and a lead of noise alone ends here or finds no QRS at all as the
    // record is cut: the same answer either way.
    if (evidence.noisy && !pressureBeats.empty() && !shape->showsRWave()) {
        result.unreadable = {{0, static_cast<Tick>(samples.size())}};
        return result;
    }
    // Nor does any R wave within as many samples of either end, the ECG's or one the pressure placed:
    // its beat is not wholly recorded, and a loop it opened or closed would come and go as the record
    // is cut.
    std::erase_if(waves, [&](const EcgWave& wave) {
        return wave.tick < static_cast<Tick>(edge) ||
               wave.tick + static_cast<Tick>(edge) >= static_cast<Tick>(samples.size());
    });
    notePrematureBeats(waves, sampleRate);
    for (const EcgWave& wave : waves) {
        result.waves.push_back({wave.tick, filled[static_cast<std::size_t>(wave.tick)]});
        result.uncertain.push_back(wave.note.uncertain());
        result.notes.push_back(wave.note);
    }
    return result;
}

// Pressures of at least this many samples are worth threads of their own.
constexpr std::size_t kLongPressure = std::size_t{1} << 18;

// A pressure made ready for its beats: averaged down to at most 2 kHz, missing samples kept missing,
// and spikes taken out by a running median (it keeps a monotonic rise where it is), made when the
// batch runs.
struct SmoothedPressure {
    std::size_t factor = 1;
    std::size_t width = 1; // the running median's, samples of smooth
    Buffer coarse;
    Buffer smooth;

    SmoothedPressure(std::span<const float> pressure, double sampleRate, PieceBatch& batch)
        : factor(std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate / 2000.0))) {
        const double rate = sampleRate / static_cast<double>(factor);
        if (factor > 1) {
            coarse.resize((pressure.size() + factor - 1) / factor);
            for (std::size_t k = 0; k < coarse.size(); ++k) {
                double sum = 0.0;
                std::size_t count = 0;
                for (std::size_t i = k * factor; i < std::min(pressure.size(), (k + 1) * factor); ++i)
                    if (std::isfinite(pressure[i])) {
                        sum += pressure[i];
                        ++count;
                    }
                coarse[k] = count > 0 ? static_cast<float>(sum / static_cast<double>(count))
                                      : std::numeric_limits<float>::quiet_NaN();
            }
        }
        width = samplesOf(kSpikeWidth, rate) | 1;
        runningMedian(factor > 1 ? std::span<const float>(coarse) : pressure, width, smooth, batch);
    }
    SmoothedPressure(const SmoothedPressure&) = delete;
    SmoothedPressure& operator=(const SmoothedPressure&) = delete;
};

PressureRises upstrokesOf(const SmoothedPressure& pressure);

} // namespace

RWaveDetection detectRWaves(std::span<const float> samples, double sampleRate,
                            std::span<const Tick> pressureBeats) {
    return detectRWaves(samples, sampleRate,
                        PressureRises{std::vector<Tick>(pressureBeats.begin(), pressureBeats.end()),
                                      std::vector<double>(pressureBeats.begin(), pressureBeats.end())});
}

RWaveDetection detectRWaves(std::span<const float> samples, double sampleRate,
                            const PressureRises& pressure) {
    PieceBatch batch;
    EarlyWork early(samples, sampleRate, false, batch);
    batch.run();
    return detectWith(samples, sampleRate, pressure, early);
}

std::vector<EventSeries::Event> findRWaves(std::span<const float> samples, double sampleRate) {
    return detectRWaves(samples, sampleRate).waves;
}

std::vector<Tick> findPressureUpstrokes(std::span<const float> pressure, double sampleRate) {
    return findPressureRises(pressure, sampleRate).ticks;
}

PressureRises findPressureRises(std::span<const float> pressure, double sampleRate) {
    if (pressure.size() < 8 || !(sampleRate > 0.0))
        return {};
    PieceBatch batch;
    const SmoothedPressure smoothed(pressure, sampleRate, batch);
    batch.run();
    return upstrokesOf(smoothed);
}

namespace {

// The first of the lowest finite samples of x from from up to to, where they lie below bound; to
// where none does. Their least is found in eight lanes without a branch (a comparison with a missing
// sample fails and keeps the least), then the first sample equal to it.
std::size_t firstLowest(std::span<const float> x, std::size_t from, std::size_t to, float bound) {
    constexpr std::size_t kLanes = 8;
    const auto lower = [](float v, float than) {
        return (v < than) & (v > -std::numeric_limits<float>::infinity());
    };
    std::array<float, kLanes> least;
    least.fill(bound);
    std::size_t i = from;
    for (; i + kLanes <= to; i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k)
            least[k] = lower(x[i + k], least[k]) ? x[i + k] : least[k];
    float lowest = bound;
    for (const float v : least)
        lowest = v < lowest ? v : lowest;
    for (; i < to; ++i)
        lowest = lower(x[i], lowest) ? x[i] : lowest;
    if (!(lowest < bound))
        return to;
    std::size_t at = from;
    while (!(x[at] == lowest))
        ++at;
    return at;
}

PressureRises upstrokesOf(const SmoothedPressure& pressure) {
    const Buffer& smooth = pressure.smooth;
    const std::size_t factor = pressure.factor;
    // The span from every stride-th sample, gathered in pieces (they lie in the caches of the threads
    // that made them), and its two ends found at once.
    const std::size_t stride = std::max<std::size_t>(1, smooth.size() / 100000);
    std::vector<float> finite((smooth.size() + stride - 1) / stride);
    inPieces(finite.size(), piecesOf(finite.size(), kSamplesApiece),
             [&](std::size_t, std::size_t first, std::size_t end) {
                 for (std::size_t k = first; k < end; ++k)
                     finite[k] = smooth[k * stride];
             });
    std::erase_if(finite, [](float v) { return !std::isfinite(v); });
    if (finite.size() < 8)
        return {};
    std::vector<float> other = finite;
    double ends[2] = {0.0, 0.0};
    inPieces(2, piecesOf(2, 1), [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t e = first; e < end; ++e) {
            std::vector<float>& values = e == 0 ? finite : other;
            const auto k =
                static_cast<std::ptrdiff_t>((e == 0 ? 0.05 : 0.95) * static_cast<double>(values.size() - 1));
            std::nth_element(values.begin(), values.begin() + k, values.end());
            ends[e] = static_cast<double>(values[static_cast<std::size_t>(k)]);
        }
    });
    const double span = ends[1] - ends[0];
    if (!(span > 0.0))
        return {};
    // Long signals are searched in parts at once, and their beats found in parts: each peak's beat
    // lies between it and the peak before.
    const bool inPartsAtOnce = smooth.size() >= kLongPressure;
    std::vector<EventSeries::Event> peaks;
    PeakDetector detector(0.5 * span, 0);
    if (Workers* const workers = inPartsAtOnce ? sharedWorkers() : nullptr)
        detector.feed(std::span<const float>(smooth), peaks, *workers);
    else
        detector.feed(std::span<const float>(smooth), peaks);
    std::vector<std::optional<std::pair<Tick, double>>> found(peaks.size());
    inPieces(peaks.size(), inPartsAtOnce ? piecesOf(peaks.size(), 1) : 1,
             [&](std::size_t, std::size_t first, std::size_t end) {
                 for (std::size_t k = first; k < end; ++k) {
                     const auto top = static_cast<std::size_t>(peaks[k].tick);
                     const std::size_t trough = firstLowest(
                         smooth, k > 0 ? static_cast<std::size_t>(peaks[k - 1].tick) : 0, top, smooth[top]);
                     // Within half the running median's width of an end it sees one side of the signal,
                     // which moves a trough and a rise. A first beat whose trough lies there (or before
                     // the record, its pressure rising from the first sample) takes the next beat's.
                     const std::size_t edge = pressure.width / 2;
                     float bottom = smooth[trough];
                     if (k == 0 && trough <= edge && peaks.size() > 1) {
                         const auto next = static_cast<std::size_t>(peaks[1].tick);
                         const std::size_t after =
                             firstLowest(smooth, top, next, std::numeric_limits<float>::infinity());
                         if (after < next)
                             bottom = smooth[after];
                     }
                     // The rise's middle: the first sample from the trough on at or above half the rise.
                     const float half = 0.5f * (bottom + smooth[top]);
                     std::size_t middle = trough;
                     while (middle < top && !(smooth[middle] >= half))
                         ++middle;
                     if (middle > trough && middle <= top && middle > edge && middle + edge < smooth.size()) {
                         const double below = smooth[middle - 1], above = smooth[middle];
                         const double crossing = static_cast<double>(middle - 1) +
                                                 (above > below ? (half - below) / (above - below) : 1.0);
                         found[k] = std::pair(static_cast<Tick>(middle * factor + factor / 2),
                                              crossing * static_cast<double>(factor) +
                                                  static_cast<double>(factor / 2));
                     }
                 }
             });
    PressureRises beats;
    for (const auto& beat : found)
        if (beat) {
            beats.ticks.push_back(beat->first);
            beats.at.push_back(beat->second);
        }
    return beats;
}

// The samples of a complete record a formula computes: the record's own where it reads a channel as
// it stands, else computed into copy.
std::span<const float> formulaSamples(const Recording& recording, const SampleExpression& expression,
                                      std::int32_t record, std::vector<float>& copy) {
    if (const auto samples = expression.channelSamples(recording, record))
        return *samples;
    copy.resize(static_cast<std::size_t>(expression.reach(recording, record)));
    SampleExpression::Scratch scratch;
    expression.read(recording, record, 0, copy, scratch);
    return copy;
}

RWaveDetection searchRecord(const Recording& recording, const SampleExpression& signal,
                            const SampleExpression* pressure, std::int32_t record) {
    const double rate = recording.record(record).sampleRate();
    std::vector<float> signalCopy, pressureCopy;
    const std::span<const float> ecg = formulaSamples(recording, signal, record, signalCopy);
    if (pressure == nullptr)
        return detectRWaves(ecg, rate);
    // The period, and so the band's rate, comes from the pressure's beats: the early work on the ECG
    // (its notches at the recorded rate among it) runs with the pressure's running median, in one job.
    const std::span<const float> pressureSamples = formulaSamples(recording, *pressure, record, pressureCopy);
    PieceBatch batch;
    EarlyWork early(ecg, rate, true, batch);
    std::optional<SmoothedPressure> smoothed;
    if (pressureSamples.size() >= 8 && rate > 0.0)
        smoothed.emplace(pressureSamples, rate, batch);
    batch.run();
    const PressureRises upstrokes = smoothed ? upstrokesOf(*smoothed) : PressureRises();
    smoothed.reset(); // its memory serves the band
    return detectWith(ecg, rate, upstrokes, early);
}

// The searches finished (RWaveSearches), and those waiting for them.
struct SearchesFinished {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;
};

SearchesFinished& searchesFinished() {
    static SearchesFinished searches;
    return searches;
}

RWaveDetection detectInRecord(const Recording& recording, const SampleExpression& signal,
                              const SampleExpression* pressure, std::int32_t record) {
    RWaveDetection found = searchRecord(recording, signal, pressure, record);
    SearchesFinished& searches = searchesFinished();
    {
        const std::lock_guard lock(searches.mutex);
        ++searches.count;
    }
    searches.changed.notify_all();
    return found;
}

} // namespace

std::size_t RWaveSearches::finished() {
    SearchesFinished& searches = searchesFinished();
    const std::lock_guard lock(searches.mutex);
    return searches.count;
}

void RWaveSearches::awaitAfter(std::size_t seen, const std::function<bool()>& released) {
    SearchesFinished& searches = searchesFinished();
    std::unique_lock lock(searches.mutex);
    searches.changed.wait(lock, [&] { return searches.count > seen || released(); });
}

void RWaveSearches::wake() {
    SearchesFinished& searches = searchesFinished();
    { // taken so that a waiter between asking released() and waiting is not passed over
        const std::lock_guard lock(searches.mutex);
    }
    searches.changed.notify_all();
}

std::shared_ptr<const RWaveDetection> RWaveMemo::detection(const Recording& recording,
                                                           const SampleExpression& signal,
                                                           const SampleExpression* pressure,
                                                           std::int32_t record) {
    const Tick ticks = recording.record(record).tickCount();
    {
        const std::lock_guard lock(mMutex);
        if (const auto found = mRecords.find(record); found != mRecords.end() && found->second.first == ticks)
            return found->second.second;
    }
    auto made = std::make_shared<const RWaveDetection>(detectInRecord(recording, signal, pressure, record));
    const std::lock_guard lock(mMutex);
    mRecords[record] = {ticks, made};
    return made;
}

RWaveSeries::RWaveSeries(const Recording& recording, std::shared_ptr<const SampleExpression> signal,
                         std::shared_ptr<const SampleExpression> pressure, std::shared_ptr<RWaveMemo> memo,
                         std::int32_t record)
    : mRecording(recording), mSignal(std::move(signal)), mPressure(std::move(pressure)),
      mMemo(std::move(memo)), mRecord(record) {}

void RWaveSeries::update() {
    if (mComplete || !SampleExpression::recordComplete(mRecording, mRecord))
        return;
    if (mMemo)
        mEvents = mMemo->detection(mRecording, *mSignal, mPressure.get(), mRecord)->waves;
    else
        mEvents = detectInRecord(mRecording, *mSignal, mPressure.get(), mRecord).waves;
    mComplete = true;
}

Tick RWaveSeries::settledBefore() const {
    return mComplete ? complete : 0;
}

} // namespace Vantrel
