#include "host/engine/RPeakShape.h"
#include "host/engine/SignalFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <immintrin.h>
#include <limits>
#include <numbers>
#include <optional>

namespace Vantrel {

namespace {

// Windows of a shape enough to be worth a thread's piece of their own.
constexpr std::size_t kShapeWindowsApiece = 50;

// The values less their least-squares straight line over their indices.
void withoutLine(std::vector<double>& x) {
    const auto n = static_cast<double>(x.size());
    const double middle = 0.5 * (n - 1.0);
    double mean = 0.0, slope = 0.0, squares = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        mean += x[j];
        slope += (static_cast<double>(j) - middle) * x[j];
        squares += (static_cast<double>(j) - middle) * (static_cast<double>(j) - middle);
    }
    mean /= n;
    slope = squares > 0.0 ? slope / squares : 0.0;
    for (std::size_t j = 0; j < x.size(); ++j)
        x[j] -= mean + slope * (static_cast<double>(j) - middle);
}

// Each index's value of(column) of the windows' values at it, the indices at once.
template <typename Of>
std::vector<double> shapeOfColumns(const std::vector<std::vector<double>>& windows, std::size_t size,
                                   const Of& of) {
    std::vector<double> shape(size, 0.0);
    inPieces(size, piecesOf(size, 1), [&](std::size_t, std::size_t first, std::size_t end) {
        std::vector<double> column(windows.size());
        for (std::size_t j = first; j < end; ++j) {
            for (std::size_t k = 0; k < windows.size(); ++k)
                column[k] = windows[k][j];
            shape[j] = of(column);
        }
    });
    withoutLine(shape);
    return shape;
}

// The median of each index over the windows.
std::vector<double> medianShape(const std::vector<std::vector<double>>& windows, std::size_t size) {
    return shapeOfColumns(windows, size, [](std::vector<double>& column) { return medianOf(column); });
}

// The mean of the middle half of each index's values over the windows (robust to a quarter of them
// far off either way, and nearly as exact as their mean where none is).
std::vector<double> middleMeanShape(const std::vector<std::vector<double>>& windows, std::size_t size) {
    const std::size_t quarter = windows.size() / 4;
    return shapeOfColumns(windows, size, [quarter](std::vector<double>& column) {
        std::sort(column.begin(), column.end());
        double sum = 0.0;
        for (std::size_t k = quarter; k < column.size() - quarter; ++k)
            sum += column[k];
        return sum / static_cast<double>(column.size() - 2 * quarter);
    });
}

// The spread of what the shape, scaled to fit each window, leaves of it: the median mean square, a
// window's fit taking three of its degrees of freedom (scale, baseline and slope).
double fitNoise(const std::vector<std::vector<double>>& windows, const std::vector<double>& shape) {
    double energy = 0.0;
    for (const double v : shape)
        energy += v * v;
    if (!(energy > 0.0) || windows.empty() || shape.size() <= 3)
        return 0.0;
    std::vector<double> squares;
    for (const std::vector<double>& x : windows) {
        double c = 0.0;
        for (std::size_t j = 0; j < shape.size(); ++j)
            c += x[j] * shape[j];
        double left = 0.0;
        for (std::size_t j = 0; j < shape.size(); ++j)
            left += (x[j] - c / energy * shape[j]) * (x[j] - c / energy * shape[j]);
        squares.push_back(left);
    }
    return std::sqrt(medianOf(squares) / static_cast<double>(shape.size() - 3));
}

// The correlations of w with the values from each of places starts in x, into c: Block places at once,
// then the rest in halves of a block down to four, each summed over w in its order (the same sums
// whatever the block).
template <std::size_t Block, typename Value>
[[gnu::always_inline]] inline void correlateInBlocks(const Value* x, std::span<const double> w, double* c,
                                                     std::size_t places) {
    std::size_t i = 0;
    for (; i + Block <= places; i += Block) {
        std::array<double, Block> sums{};
        for (std::size_t j = 0; j < w.size(); ++j) {
            const double wj = w[j];
            for (std::size_t k = 0; k < Block; ++k)
                sums[k] += x[i + j + k] * wj;
        }
        std::copy(sums.begin(), sums.end(), c + i);
    }
    if constexpr (Block > 4) {
        correlateInBlocks<Block / 2>(x + i, w, c + i, places - i);
        return;
    }
    for (; i < places; ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < w.size(); ++j)
            sum += x[i + j] * w[j];
        c[i] = sum;
    }
}

// Four values from x on as doubles.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d fourAt(const float* x) {
    return _mm256_cvtps_pd(_mm_loadu_ps(x));
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d fourAt(const double* x) {
    return _mm256_loadu_pd(x);
}

// correlateInBlocks in the lanes of AVX2: sixteen places at once, then four, each lane's sum over w in
// its order; fewer than four left, the last four places again (the same sums written once more).
template <typename Value>
[[gnu::target("avx2")]] void correlateWide(const Value* x, std::span<const double> w, double* c,
                                           std::size_t places) {
    std::size_t i = 0;
    for (; i + 16 <= places; i += 16) {
        __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0;
        for (std::size_t j = 0; j < w.size(); ++j) {
            const __m256d wj = _mm256_set1_pd(w[j]);
            const Value* const at = x + i + j;
            s0 = _mm256_add_pd(s0, _mm256_mul_pd(fourAt(at), wj));
            s1 = _mm256_add_pd(s1, _mm256_mul_pd(fourAt(at + 4), wj));
            s2 = _mm256_add_pd(s2, _mm256_mul_pd(fourAt(at + 8), wj));
            s3 = _mm256_add_pd(s3, _mm256_mul_pd(fourAt(at + 12), wj));
        }
        _mm256_storeu_pd(c + i, s0);
        _mm256_storeu_pd(c + i + 4, s1);
        _mm256_storeu_pd(c + i + 8, s2);
        _mm256_storeu_pd(c + i + 12, s3);
    }
    while (i < places && places >= 4) {
        const std::size_t at = std::min(i, places - 4);
        __m256d s = _mm256_setzero_pd();
        for (std::size_t j = 0; j < w.size(); ++j)
            s = _mm256_add_pd(s, _mm256_mul_pd(fourAt(x + at + j), _mm256_set1_pd(w[j])));
        _mm256_storeu_pd(c + at, s);
        i = at + 4;
    }
    correlateInBlocks<1>(x + i, w, c + i, places - i);
}

template <typename Value>
void correlateAny(const Value* x, std::span<const double> w, double* c, std::size_t places) {
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        correlateWide(x, w, c, places);
    else
        correlateInBlocks<8>(x, w, c, places);
}

// The samples either side of a shape's extreme at peak (sign: the R waves' way) that a parabola about
// its top is fitted to: half as many as lie above half its height, and at least two. Counted, not walked
// out to the first below: noise about half the height would end the walk early.
std::ptrdiff_t topSpread(const std::vector<double>& shape, std::size_t peak, double sign) {
    const double half = 0.5 * sign * shape[peak];
    if (!(half > 0.0))
        return 2;
    const auto above = std::count_if(shape.begin(), shape.end(), [&](double v) { return sign * v > half; });
    return std::max<std::ptrdiff_t>(2, above / 2);
}

// The top of the parabola fitted by least squares to the samples of a shape within spread of peak, from
// peak (samples); none where they do not lie within the shape or the parabola does not bend the R
// waves' way (sign).
std::optional<double> parabolaTop(const std::vector<double>& shape, std::size_t peak, std::ptrdiff_t spread,
                                  double sign) {
    const auto at = static_cast<std::ptrdiff_t>(peak);
    if (at < spread || at + spread >= static_cast<std::ptrdiff_t>(shape.size()))
        return std::nullopt;
    // Over x = -spread .. spread, x and x^2 - c are orthogonal, c the mean of x^2.
    const auto m = static_cast<double>(spread), points = 2.0 * m + 1.0;
    const double squares = m * (m + 1.0) * points / 3.0, c = squares / points;
    double xy = 0.0, ey = 0.0, ee = 0.0;
    for (std::ptrdiff_t x = -spread; x <= spread; ++x) {
        const double y = shape[static_cast<std::size_t>(at + x)];
        const double e = static_cast<double>(x * x) - c;
        xy += static_cast<double>(x) * y;
        ey += e * y;
        ee += e * e;
    }
    const double slope = xy / squares, bend = ey / ee;
    if (!(sign * bend < 0.0))
        return std::nullopt;
    return -slope / (2.0 * bend);
}

} // namespace

RPeakShape::RPeakShape(std::span<const float> samples, std::span<const Tick> peaks, std::size_t half,
                       bool downward)
    : mSamples(samples), mHalf(half) {
    const std::size_t size = 2 * half + 1;
    // A window whose R peak lies at its index half, shifted by a few samples at most.
    const std::size_t reach = std::max<std::size_t>(1, half / 2);
    const auto window = [&](Tick peak, std::ptrdiff_t shift) {
        std::vector<double> x(size);
        const auto first = static_cast<std::ptrdiff_t>(peak) + shift - static_cast<std::ptrdiff_t>(half);
        for (std::size_t j = 0; j < size; ++j)
            x[j] = samples[static_cast<std::size_t>(first) + j];
        withoutLine(x);
        return x;
    };
    std::vector<Tick> used;
    const std::size_t step = std::max<std::size_t>(1, peaks.size() / kShapeBeats);
    for (std::size_t k = 0; k < peaks.size(); k += step)
        if (static_cast<std::size_t>(peaks[k]) >= half + reach &&
            static_cast<std::size_t>(peaks[k]) + half + reach < samples.size())
            used.push_back(peaks[k]);
    if (used.size() < 3 || half < 2)
        return;
    std::vector<std::vector<double>> windows;
    for (const Tick peak : used)
        windows.push_back(window(peak, 0));
    const std::vector<double> first = medianShape(windows, size);
    // Each window aligned on the first median, where it correlates best; the windows at once.
    inPieces(used.size(), piecesOf(used.size(), kShapeWindowsApiece),
             [&](std::size_t, std::size_t from, std::size_t to) {
                 for (std::size_t k = from; k < to; ++k) {
                     double best = -std::numeric_limits<double>::infinity();
                     for (auto shift = -static_cast<std::ptrdiff_t>(reach);
                          shift <= static_cast<std::ptrdiff_t>(reach); ++shift) {
                         std::vector<double> x = window(used[k], shift);
                         double c = 0.0;
                         for (std::size_t j = 0; j < size; ++j)
                             c += x[j] * first[j];
                         if (c > best) {
                             best = c;
                             windows[k] = std::move(x);
                         }
                     }
                 }
             });
    mShape = medianShape(windows, size);
    mFitNoise = fitNoise(windows, mShape);
    finish(used, downward);
}

RPeakShape::RPeakShape(std::span<const float> samples, std::span<const double> places, std::size_t half,
                       bool downward)
    : mSamples(samples), mHalf(half) {
    const std::size_t size = 2 * half + 1;
    std::vector<Tick> used;
    std::vector<std::vector<double>> windows;
    const std::size_t step = std::max<std::size_t>(1, places.size() / kShapeBeats);
    for (std::size_t k = 0; k < places.size(); k += step) {
        const double first = places[k] - static_cast<double>(half);
        const double below = std::floor(first);
        if (!(below >= 0.0) || below + static_cast<double>(size) + 1.0 >= static_cast<double>(samples.size()))
            continue;
        // The samples at the place's distance from each tick, on the straight line between two.
        const auto from = static_cast<std::size_t>(below);
        const double part = first - below;
        std::vector<double> x(size);
        for (std::size_t j = 0; j < size; ++j)
            x[j] = (1.0 - part) * samples[from + j] + part * samples[from + j + 1];
        withoutLine(x);
        windows.push_back(std::move(x));
        used.push_back(static_cast<Tick>(std::llround(places[k])));
    }
    if (used.size() < 3 || half < 2)
        return;
    mShape = middleMeanShape(windows, size);
    mFitNoise = fitNoise(windows, mShape);
    finish(used, downward);
}

void RPeakShape::finish(const std::vector<Tick>& used, bool downward) {
    mWindows = used.size();
    const std::size_t size = mShape.size(), half = mHalf;
    const std::size_t reach = std::max<std::size_t>(1, half / 2);
    const double sign = downward ? -1.0 : 1.0;
    mPeak = half;
    for (std::size_t j = half - reach; j <= half + reach; ++j)
        if (sign * mShape[j] > sign * mShape[mPeak])
            mPeak = j;
    // The R peak at the top of the parabola fitted to the samples about the extreme that lie above half
    // its height, and at least two either side: where the R wave is broad, the noise left in a shape of few
    // beats moves its extreme sample by one now and then, and a shape of places between the samples has its
    // top between them. Five samples of an R wave fifteen wide (a large animal's at 1 kHz) lie where it
    // hardly bends, and their noise moved the top by samples; farther out the Q and S waves would bend the
    // parabola. Where its flat top leaves the extreme more than a sample off the top, the parabola is fitted
    // again about the sample nearest the top.
    mTop = static_cast<double>(mPeak) - static_cast<double>(half);
    const std::ptrdiff_t spread = topSpread(mShape, mPeak, sign);
    std::optional<double> fitted = parabolaTop(mShape, mPeak, spread, sign);
    for (int again = 0; again < kTopFits && fitted && std::lround(*fitted) != 0; ++again) {
        const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(mPeak) + std::lround(*fitted);
        if (to < static_cast<std::ptrdiff_t>(half - reach) || to > static_cast<std::ptrdiff_t>(half + reach))
            break;
        const std::optional<double> there = parabolaTop(mShape, static_cast<std::size_t>(to), spread, sign);
        if (!there)
            break;
        mPeak = static_cast<std::size_t>(to);
        fitted = there;
    }
    if (fitted) {
        const double top = std::clamp(*fitted, -1.0, 1.0);
        const auto nearest = std::lround(top);
        mPeak = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(mPeak) + nearest);
        // The shape moved by what is left, so that its top lies on the peak's sample.
        const double left = top - static_cast<double>(nearest);
        mTop = static_cast<double>(mPeak) - static_cast<double>(half) + left;
        std::vector<double> moved(size);
        for (std::size_t j = 0; j < size; ++j) {
            const double at = std::clamp(static_cast<double>(j) + left, 0.0, static_cast<double>(size - 1));
            const auto below = std::min(static_cast<std::size_t>(at), size - 2);
            const double part = at - static_cast<double>(below);
            moved[j] = (1.0 - part) * mShape[below] + part * mShape[below + 1];
        }
        withoutLine(moved);
        mShape = std::move(moved);
    }
    for (const double v : mShape)
        mEnergy += v * v;
    if (!(mEnergy > 0.0))
        return;
    // The noise of the samples: second differences (a noise of spread s gives them a spread of s
    // times the root of 6; the slow waves of the ECG next to none) beside each QRS, from half to three
    // halves of a window from its R peak, where the ECG is quietest.
    // Those of the windows in pieces at once, then in the windows' order.
    const std::size_t pieces = piecesOf(used.size(), kShapeWindowsApiece);
    std::vector<std::vector<double>> ofPiece(pieces);
    inPieces(used.size(), pieces, [&](std::size_t piece, std::size_t from, std::size_t to) {
        std::vector<double>& found = ofPiece[piece];
        for (std::size_t k = from; k < to; ++k)
            for (const std::ptrdiff_t side : {-1, 1})
                for (std::size_t j = half + 1; j <= 3 * half; ++j) {
                    const std::ptrdiff_t at =
                        static_cast<std::ptrdiff_t>(used[k]) + side * static_cast<std::ptrdiff_t>(j);
                    if (at >= 1 && static_cast<std::size_t>(at) + 1 < mSamples.size())
                        found.push_back(
                            std::fabs(static_cast<double>(mSamples[static_cast<std::size_t>(at) + 1]) -
                                      2.0 * mSamples[static_cast<std::size_t>(at)] +
                                      mSamples[static_cast<std::size_t>(at) - 1]));
                }
    });
    std::vector<double> differences;
    for (const std::vector<double>& found : ofPiece)
        differences.insert(differences.end(), found.begin(), found.end());
    const double floor = 1e-6 * std::fabs(mShape[mPeak]);
    if (differences.empty()) {
        mNoise = floor;
        return;
    }
    mNoise = std::max(1.4826 * medianOf(differences) / std::sqrt(6.0), floor);
}

bool RPeakShape::extremeHolds(std::size_t within) const {
    if (!made())
        return true;
    const double sign = mShape[mPeak] < 0.0 ? -1.0 : 1.0;
    for (std::size_t j = 0; j < mShape.size(); ++j)
        if ((j + within <= mPeak || j >= mPeak + within) &&
            sign * (mShape[mPeak] - mShape[j]) < kSure * std::numbers::sqrt2 * mNoise)
            return false;
    return true;
}

bool RPeakShape::tallerTheOtherWay() const {
    if (!made())
        return false;
    const double sign = mShape[mPeak] < 0.0 ? -1.0 : 1.0;
    return std::any_of(mShape.begin(), mShape.end(),
                       [&](double v) { return -sign * v > sign * mShape[mPeak]; });
}

bool RPeakShape::showsRWave() const {
    return made() && std::fabs(mShape[mPeak]) >= kSure * mNoise / std::sqrt(static_cast<double>(mWindows));
}

std::vector<double> RPeakShape::likelihoods(Tick first, std::size_t count) const {
    std::vector<double> found(count);
    logLikelihoods(first, mShape, mEnergy, found);
    return found;
}

void RPeakShape::likelihoodsInto(Tick first, std::span<double> out) const {
    logLikelihoods(first, mShape, mEnergy, out);
}

std::vector<double> RPeakShape::likelihoods(Tick first, std::size_t count, double part) const {
    std::vector<double> found(count);
    likelihoodsInto(first, moved(part), found);
    return found;
}

RPeakShape::Moved RPeakShape::moved(double part) const {
    if (!made())
        return {mShape, mEnergy, 0.0};
    if (part == 0.0)
        return {mShape, mEnergy, likelihoodScale(mEnergy)};
    // The shape with its peak part of a sample later: each sample the cubic's value part of a sample
    // before it.
    const std::size_t size = mShape.size();
    const auto value = [&](std::ptrdiff_t j) {
        return mShape[static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(j, 0, static_cast<std::ptrdiff_t>(size) - 1))];
    };
    Moved moved{std::vector<double>(size), 0.0, 0.0};
    const double t = 1.0 - part; // between j - 1 and j
    for (std::size_t j = 0; j < size; ++j) {
        const auto k = static_cast<std::ptrdiff_t>(j);
        const double p0 = value(k - 2), p1 = value(k - 1), p2 = value(k), p3 = value(k + 1);
        moved.shape[j] = 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                                (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
    }
    withoutLine(moved.shape);
    for (const double v : moved.shape)
        moved.energy += v * v;
    if (moved.energy > 0.0)
        moved.scale = likelihoodScale(moved.energy);
    return moved;
}

void RPeakShape::likelihoodsInto(Tick first, const Moved& moved, std::span<double> out) const {
    logLikelihoods(first, moved.shape, moved.energy, out);
}

std::pair<std::size_t, std::size_t> RPeakShape::fitting(Tick first, std::size_t count) const {
    // A window starts mPeak before its place.
    const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(first) - static_cast<std::ptrdiff_t>(mPeak);
    const auto size = static_cast<std::ptrdiff_t>(count);
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(-start, 0, size);
    const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(
        static_cast<std::ptrdiff_t>(mSamples.size() - mShape.size()) - start + 1, from, size);
    return {static_cast<std::size_t>(from), static_cast<std::size_t>(to)};
}

double RPeakShape::likelihoodScale(double energy) const {
    const double noise = std::max(mNoise, mFitNoise);
    // A shape moved between the samples at the energy of the shape itself: the cubic between the samples
    // loses some of it, the R wave does not.
    return std::sqrt(mEnergy / energy) / (noise * noise);
}

void RPeakShape::logLikelihoods(Tick first, std::span<const double> shape, double energy,
                                std::span<double> out) const {
    if (!(energy > 0.0) || shape.size() > mSamples.size()) {
        std::fill(out.begin(), out.end(), 0.0);
        return;
    }
    // The places whose window fits in the samples; the others are 0.
    const auto [from, to] = fitting(first, out.size());
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(from), 0.0);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(to), out.end(), 0.0);
    if (from == to)
        return;
    double* const c = out.data() + from;
    const std::size_t places = to - from;
    correlateAny(mSamples.data() + (static_cast<std::ptrdiff_t>(first) - static_cast<std::ptrdiff_t>(mPeak) +
                                    static_cast<std::ptrdiff_t>(from)),
                 shape, c, places);
    const double scale = likelihoodScale(energy);
    // A select rather than a branch: the compiler takes the places in vector lanes.
    for (std::size_t i = 0; i < places; ++i)
        c[i] = (c[i] > 0.0 ? c[i] : 0.0) * scale;
}

void RPeakShape::likelihoodsAtSteps(Tick first, std::span<const Moved> moved, std::span<double> out) const {
    const std::size_t steps = moved.size();
    if (steps == 0)
        return;
    const std::size_t count = out.size() / steps;
    if (!made() || mShape.size() > mSamples.size()) {
        std::fill(out.begin(), out.end(), 0.0);
        return;
    }
    const auto [from, to] = fitting(first, count);
    // 0 where a window does not fit in the samples or a moved shape has no energy; the rest is written
    // below.
    if (from == to ||
        !std::all_of(moved.begin(), moved.end(), [](const Moved& m) { return m.energy > 0.0; })) {
        std::fill(out.begin(), out.end(), 0.0);
    } else {
        std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(from * steps), 0.0);
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(to * steps), out.end(), 0.0);
    }
    if (from == to)
        return;
    // The samples the windows span, as doubles once (the products are the same).
    const std::size_t places = to - from;
    thread_local std::vector<double> x, c;
    const float* const samples =
        mSamples.data() + (static_cast<std::ptrdiff_t>(first) - static_cast<std::ptrdiff_t>(mPeak) +
                           static_cast<std::ptrdiff_t>(from));
    x.assign(samples, samples + places + mShape.size() - 1);
    c.resize(places);
    for (std::size_t s = 0; s < steps; ++s) {
        if (!(moved[s].energy > 0.0))
            continue;
        correlateAny(x.data(), moved[s].shape, c.data(), places);
        const double scale = moved[s].scale;
        double* const at = out.data() + from * steps + s;
        for (std::size_t i = 0; i < places; ++i)
            at[i * steps] = (c[i] > 0.0 ? c[i] : 0.0) * scale;
    }
}

bool RPeakShape::fitsAt(Tick peak) const {
    const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(peak) - static_cast<std::ptrdiff_t>(mPeak);
    return made() && start >= 0 && static_cast<std::size_t>(start) + mShape.size() <= mSamples.size();
}

RPeakShape::Fit RPeakShape::fit(Tick peak) const {
    // Within the samples the squares are finite: the scale's part of a window is at most the window
    // (Cauchy-Schwarz), whose samples are finite floats.
    if (!fitsAt(peak))
        return {0.0, std::numeric_limits<double>::infinity()};
    const auto start = static_cast<std::ptrdiff_t>(peak) - static_cast<std::ptrdiff_t>(mPeak);
    // The thread's buffer serves each fit in turn.
    thread_local std::vector<double> x;
    x.assign(mSamples.begin() + start, mSamples.begin() + start + static_cast<std::ptrdiff_t>(mShape.size()));
    withoutLine(x);
    double c = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j)
        c += x[j] * mShape[j];
    const double scale = c / mEnergy;
    double squares = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j)
        squares += (x[j] - scale * mShape[j]) * (x[j] - scale * mShape[j]);
    return {scale, squares};
}

void correlate(std::span<const double> x, std::span<const double> w, std::span<double> out) {
    if (x.size() + 1 >= w.size() + out.size())
        correlateAny(x.data(), w, out.data(), out.size());
}

PeakOdds peakOdds(std::span<const double> logWeights, std::size_t within) {
    if (logWeights.empty())
        return {};
    const auto best =
        static_cast<std::size_t>(std::max_element(logWeights.begin(), logWeights.end()) - logWeights.begin());
    double all = 0.0, off = 0.0;
    for (std::size_t i = 0; i < logWeights.size(); ++i) {
        const double w = expOrZero(logWeights[i] - logWeights[best]);
        all += w;
        if (i + within <= best || i >= best + within)
            off += w;
    }
    return {best, off / all};
}

} // namespace Vantrel
