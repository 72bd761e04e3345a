#include "host/engine/SignalFilters.h"

#include "host/engine/RankedMedian.h"
#include "host/recording/Workers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Vantrel {

namespace {

// Signals of at least this many samples are worth threads of their own.
constexpr std::size_t kLongSignal = 1 << 16;

} // namespace

std::size_t piecesOf(std::size_t count, std::size_t least) {
    Workers* const workers = count < 2 * std::max<std::size_t>(least, 1) ? nullptr : sharedWorkers();
    if (workers == nullptr)
        return 1;
    // Pieces enough that a thread held up by another process leaves little of the job to wait for.
    return std::min(4 * workers->Threads(), count / std::max<std::size_t>(least, 1));
}

void PieceBatch::add(std::size_t count, std::size_t pieces,
                     std::function<void(std::size_t, std::size_t, std::size_t)> part) {
    if (pieces > 0)
        mJobs.push_back({count, pieces, std::move(part)});
}

void PieceBatch::run() {
    std::vector<std::pair<std::size_t, std::size_t>> all; // job, piece
    for (std::size_t j = 0; j < mJobs.size(); ++j)
        for (std::size_t k = 0; k < mJobs[j].pieces; ++k)
            all.emplace_back(j, k);
    const auto piece = [&](std::size_t i) {
        const auto [j, k] = all[i];
        const Job& job = mJobs[j];
        job.part(k, job.count * k / job.pieces, job.count * (k + 1) / job.pieces);
    };
    Workers* const workers = all.size() > 1 ? sharedWorkers() : nullptr;
    if (workers == nullptr) {
        for (std::size_t i = 0; i < all.size(); ++i)
            piece(i);
    } else {
        workers->Run(all.size(), piece);
    }
    mJobs.clear();
}

void inPieces(std::size_t count, std::size_t pieces,
              const std::function<void(std::size_t, std::size_t, std::size_t)>& part) {
    Workers* const workers = pieces > 1 ? sharedWorkers() : nullptr;
    const auto piece = [&](std::size_t k) { part(k, count * k / pieces, count * (k + 1) / pieces); };
    if (workers == nullptr) {
        for (std::size_t k = 0; k < pieces; ++k)
            piece(k);
        return;
    }
    workers->Run(pieces, piece);
}

void forEachBeat(PieceBatch& batch, std::size_t count, std::function<void(std::size_t)> each) {
    batch.add(count, piecesOf(count, kLeastBeatsApiece),
              [each = std::move(each)](std::size_t, std::size_t first, std::size_t end) {
                  for (std::size_t k = first; k < end; ++k)
                      each(k);
              });
}

void forEachBeat(std::size_t count, std::function<void(std::size_t)> each) {
    PieceBatch batch;
    forEachBeat(batch, count, std::move(each));
    batch.run();
}

double medianOf(std::span<double> values) {
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

namespace {

// Stretches side by side in the lanes of vectors: as many as a vector of four doubles holds, for
// x86 processors with AVX2.
constexpr std::size_t kStretchLanes = 4;
constexpr std::size_t kStretchGroup = kStretchLanes * kFreshSums;
#if defined(__x86_64__)
using LaneFloats = float __attribute__((vector_size(16)));
using LaneDoubles = double __attribute__((vector_size(32)));

// The steps in lanes are written out in blocks of this many, each lane to its stretch.
constexpr std::size_t kLaneBlock = 256;

// A thread's buffer for stretches' samples side by side, kept from one group of stretches to the
// next.
std::vector<LaneFloats>& laneSamples() {
    thread_local std::vector<LaneFloats> samples;
    return samples;
}
#endif

// A box mean moved on one value at a time over n values: its window about j is
// [max(0, j - half), min(n, j + half + 1)), its sum kept in double, each value added as it enters
// and taken out as it leaves; mean(j) is that window's mean.
struct RunningBox {
    std::size_t n;
    std::size_t half;
    double full;
    double sum = 0.0;

    RunningBox(std::size_t count, std::size_t width)
        : n(count), half(std::min(width / 2, count > 0 ? count - 1 : 0)),
          full(1.0 / static_cast<double>(2 * half + 1)) {}
    // The values entering and leaving at j: [enteredBefore(j), entered(j)) and [leftBefore(j), left(j)).
    std::size_t enteredBefore(std::size_t j) const { return j == 0 ? 0 : std::min(n, j + half); }
    std::size_t entered(std::size_t j) const { return std::min(n, j + half + 1); }
    std::size_t leftBefore(std::size_t j) const { return j > half + 1 ? j - half - 1 : 0; }
    std::size_t left(std::size_t j) const { return j > half ? j - half : 0; }
    // Whether j's window and the one before it are whole: one value enters and one leaves.
    bool inside(std::size_t j) const { return j > half && j + half < n; }
    // The js inside, [insideFrom(), insideEnd()) (empty where none is), moved on by shift.
    std::size_t insideFrom(std::size_t shift = 0) const { return half + 1 > shift ? half + 1 - shift : 0; }
    std::size_t insideEnd(std::size_t shift = 0) const { return n > half + shift ? n - half - shift : 0; }
    float mean(std::size_t j) const {
        const std::size_t count = entered(j) - left(j);
        return static_cast<float>(count == 2 * half + 1 ? sum * full : sum / static_cast<double>(count));
    }
};

// The values of a span by index.
struct SpanAt {
    std::span<const float> in;
    float operator()(std::size_t j) const { return in[j]; }
};

// [first, end) within [from, to): the steps a filter takes in its tight loop.
std::pair<std::size_t, std::size_t> within(std::size_t first, std::size_t end, std::size_t from,
                                           std::size_t to) {
    const std::size_t a = std::clamp(from, first, end);
    return {a, std::clamp(to, a, end)};
}

// movingMean value by value over values given by at(j), each entering value added before the
// leaving one is taken out.
template <class At> class BoxMean {
public:
    friend class Triangle;
    BoxMean(At at, std::size_t n, std::size_t width) : mAt(at), mBox(n, width) {}
    // Makes the next mean that of j (of the window before it, whose values are summed afresh).
    void seek(std::size_t j) {
        mBox.sum = 0.0;
        for (std::size_t t = mBox.leftBefore(j); t < mBox.enteredBefore(j); ++t)
            mBox.sum += mAt(t);
    }
    // The sum a run from j starts with.
    double sought(std::size_t j) {
        seek(j);
        return mBox.sum;
    }
    float operator()(std::size_t j) {
        if (mBox.inside(j)) {
            mBox.sum += mAt(j + mBox.half);
            mBox.sum -= mAt(j - mBox.half - 1);
            return static_cast<float>(mBox.sum * mBox.full);
        }
        for (std::size_t t = mBox.enteredBefore(j); t < mBox.entered(j); ++t)
            mBox.sum += mAt(t);
        for (std::size_t f = mBox.leftBefore(j); f < mBox.left(j); ++f)
            mBox.sum -= mAt(f);
        return mBox.mean(j);
    }
    // The means of [first, end) into out[0, end - first), sought afresh; the steps inside the
    // signal's ends, as operator() takes them, with the sum held in a register.
    void run(std::size_t first, std::size_t end, float* out) {
        seek(first);
        const auto [from, to] = within(first, end, mBox.insideFrom(), mBox.insideEnd());
        std::size_t j = first;
        for (; j < from; ++j)
            out[j - first] = (*this)(j);
        const At at = mAt;
        const std::size_t half = mBox.half;
        const double full = mBox.full;
        double sum = mBox.sum;
        for (; j < to; ++j) {
            sum += at(j + half);
            sum -= at(j - half - 1);
            out[j - first] = static_cast<float>(sum * full);
        }
        mBox.sum = sum;
        for (; j < end; ++j)
            out[j - first] = (*this)(j);
    }

private:
    At mAt;
    RunningBox mBox;
};

// triangleMean value by value, j = 0, 1, ... (or from where it was sought): the mean of the box means
// of in, each window's leaving mean taken out before the entering one is added, the means within the
// window kept in a ring.
class Triangle {
public:
    Triangle(std::span<const float> in, std::size_t width)
        : mFirst(SpanAt{in}, in.size(), width), mSecond(in.size(), width) {
        std::size_t ring = 1;
        while (ring < 2 * mSecond.half + 2)
            ring *= 2;
        mRing.resize(ring);
        mMask = ring - 1;
    }
    // Makes the next value that of j: the box means of the window before it, made afresh.
    void seek(std::size_t j) {
        const std::size_t from = mSecond.leftBefore(j), to = mSecond.enteredBefore(j);
        mSecond.sum = 0.0;
        mFirst.seek(from);
        for (std::size_t t = from; t < to; ++t)
            enter(t);
    }
    float operator()(std::size_t j) {
        RunningBox& box = mSecond;
        if (box.inside(j)) {
            box.sum -= mRing[(j - box.half - 1) & mMask];
            enter(j + box.half);
            return static_cast<float>(box.sum * box.full);
        }
        for (std::size_t f = box.leftBefore(j); f < box.left(j); ++f)
            box.sum -= mRing[f & mMask];
        for (std::size_t t = box.enteredBefore(j); t < box.entered(j); ++t)
            enter(t);
        return box.mean(j);
    }
    // The values of [first, end) into out[0, end - first), sought afresh; the steps where both means
    // are inside the signal's ends, as operator() takes them, with the sums held in registers.
    void run(std::size_t first, std::size_t end, float* out) {
        seek(first);
        RunningBox& inner = mFirst.mBox;
        const std::size_t h1 = inner.half, h2 = mSecond.half;
        const auto [from, to] = within(first, end, std::max(mSecond.insideFrom(), inner.insideFrom(h2)),
                                       std::min(mSecond.insideEnd(), inner.insideEnd(h2)));
        std::size_t j = first;
        for (; j < from; ++j)
            out[j - first] = (*this)(j);
        const float* const in = mFirst.mAt.in.data();
        float* const ring = mRing.data();
        const std::size_t mask = mMask;
        const double full1 = inner.full, full2 = mSecond.full;
        double sum1 = inner.sum, sum2 = mSecond.sum;
        for (; j < to; ++j) {
            sum2 -= ring[(j - h2 - 1) & mask];
            sum1 += in[j + h2 + h1];
            sum1 -= in[j + h2 - h1 - 1];
            const float v = static_cast<float>(sum1 * full1);
            ring[(j + h2) & mask] = v;
            sum2 += v;
            out[j - first] = static_cast<float>(sum2 * full2);
        }
        inner.sum = sum1;
        mSecond.sum = sum2;
        for (; j < end; ++j)
            out[j - first] = (*this)(j);
    }

    // Whether run takes every step of [first, end) in its tight loop, with a ring of no more than
    // kFreshSums means (so that stretches kFreshSums apart keep theirs in the same slots).
    bool tight(std::size_t first, std::size_t end) const {
        const RunningBox& inner = mFirst.mBox;
        return mRing.size() <= kFreshSums &&
               first >= std::max(mSecond.insideFrom(), inner.insideFrom(mSecond.half)) &&
               end <= std::min(mSecond.insideEnd(), inner.insideEnd(mSecond.half));
    }

#if defined(__x86_64__)
    // A triangle's state in the lanes: its sums, and its ring, whose slots are the same in every
    // stretch.
    struct InLanes {
        std::size_t h1, h2, mask;
        double full1, full2;
        LaneDoubles sum1, sum2;
        std::vector<LaneFloats> ring;
    };

    // The triangles' states, each sought afresh at first and kFreshSums samples apart.
    static InLanes inLanes(std::array<Triangle, kStretchLanes>& triangles, std::size_t first) {
        const Triangle& one = triangles[0];
        InLanes lanes{
            one.mFirst.mBox.half, one.mSecond.half, one.mMask,     one.mFirst.mBox.full,
            one.mSecond.full,     LaneDoubles{},    LaneDoubles{}, std::vector<LaneFloats>(one.mRing.size())};
        for (std::size_t k = 0; k < kStretchLanes; ++k) {
            Triangle& triangle = triangles[k];
            triangle.seek(first + k * kFreshSums);
            lanes.sum1[k] = triangle.mFirst.mBox.sum;
            lanes.sum2[k] = triangle.mSecond.sum;
            for (std::size_t r = 0; r < triangle.mRing.size(); ++r)
                lanes.ring[r][k] = triangle.mRing[r];
        }
        return lanes;
    }

    // A step of run's tight loop in each lane: x, the samples side by side, from the step's own on;
    // at, the step's sample in the first stretch.
    [[gnu::target("avx2"), gnu::always_inline]] static inline LaneFloats
    stepInLanes(InLanes& l, const LaneFloats* x, std::size_t at) {
        const LaneFloats* const inner = x + l.h2; // the inner box's middle
        l.sum2 -= _mm256_cvtps_pd(l.ring[(at - l.h2 - 1) & l.mask]);
        l.sum1 += _mm256_cvtps_pd(inner[l.h1]);
        l.sum1 -= _mm256_cvtps_pd(*(inner - l.h1 - 1));
        const LaneFloats v = _mm256_cvtpd_ps(l.sum1 * l.full1);
        l.ring[(at + l.h2) & l.mask] = v;
        l.sum2 += _mm256_cvtps_pd(v);
        return _mm256_cvtpd_ps(l.sum2 * l.full2);
    }

    // The values of low less those of base over the kStretchLanes stretches of kFreshSums samples
    // from first on, each sought afresh, into out[0, kStretchGroup): the stretches side by side in
    // the lanes of vectors, each lane's steps those of run's tight loop, value for value. Only where
    // both are tight over all of them.
    [[gnu::target("avx2")]] static void differenceInLanes(std::array<Triangle, kStretchLanes>& low,
                                                          std::array<Triangle, kStretchLanes>& base,
                                                          std::size_t first, float* out) {
        constexpr std::size_t kStretch = kFreshSums;
        InLanes a = inLanes(low, first), b = inLanes(base, first);
        // The samples the stretches read, side by side: from before, before the first step, to after,
        // past the last.
        const std::size_t before = std::max(a.h1 + 1, b.h1 + 1), after = std::max(a.h1 + a.h2, b.h1 + b.h2);
        const float* const in = low[0].mFirst.mAt.in.data() + first - before;
        std::vector<LaneFloats>& samples = laneSamples();
        samples.resize(before + kStretch + after);
        for (std::size_t t = 0; t < samples.size(); ++t)
            samples[t] = LaneFloats{in[t], in[kStretch + t], in[2 * kStretch + t], in[3 * kStretch + t]};
        const LaneFloats* const x = samples.data() + before;
        for (std::size_t from = 0; from < kStretch; from += kLaneBlock) {
            LaneFloats values[kLaneBlock];
            for (std::size_t j = 0; j < kLaneBlock; ++j)
                values[j] = stepInLanes(a, x + from + j, first + from + j) -
                            stepInLanes(b, x + from + j, first + from + j);
            for (std::size_t k = 0; k < kStretchLanes; ++k)
                for (std::size_t j = 0; j < kLaneBlock; ++j)
                    out[k * kStretch + from + j] = values[j][k];
        }
    }
#endif

private:
    void enter(std::size_t t) {
        const float v = mFirst(t);
        mRing[t & mMask] = v;
        mSecond.sum += v;
    }

    BoxMean<SpanAt> mFirst;
    RunningBox mSecond;
    std::vector<float> mRing;
    std::size_t mMask = 0;
};

// Runs stretch(from, to) over [0, count) for each kFreshSums samples; long signals' stretches in
// pieces at once.
void inStretches(std::size_t count, const std::function<void(std::size_t, std::size_t)>& stretch) {
    const std::size_t stretches = (count + kFreshSums - 1) / kFreshSums;
    inPieces(stretches, count < kLongSignal ? 1 : piecesOf(stretches, 1),
             [&](std::size_t, std::size_t first, std::size_t end) {
                 for (std::size_t k = first; k < end; ++k)
                     stretch(k * kFreshSums, std::min(count, (k + 1) * kFreshSums));
             });
}

bool stretchesInLanes(std::size_t mostLanes) {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has && mostLanes >= kStretchLanes;
#else
    static_cast<void>(mostLanes);
    return false;
#endif
}

// inStretches, where group(first) may take the kStretchLanes stretches from first on at once
// (returning whether it did) when lanes are asked for.
void inStretchGroups(std::size_t count, bool lanes, const std::function<bool(std::size_t)>& group,
                     const std::function<void(std::size_t, std::size_t)>& stretch) {
    if (!lanes || count < 2 * kStretchGroup) {
        inStretches(count, stretch);
        return;
    }
    const std::size_t groups = (count + kStretchGroup - 1) / kStretchGroup;
    inPieces(groups, piecesOf(groups, 1), [&](std::size_t, std::size_t firstGroup, std::size_t endGroup) {
        for (std::size_t g = firstGroup; g < endGroup; ++g) {
            const std::size_t first = g * kStretchGroup, end = std::min(count, first + kStretchGroup);
            if (end - first == kStretchGroup && group(first))
                continue;
            for (std::size_t from = first; from < end; from += kFreshSums)
                stretch(from, std::min(end, from + kFreshSums));
        }
    });
}

#if defined(__x86_64__)
// The slope energy's means over the kStretchLanes stretches from first on into out[0,
// kStretchGroup), each sought afresh (from the sums sought): the stretches side by side in the lanes
// of vectors, each lane's steps those of BoxMean's tight loop, value for value. Only where every step
// is inside the band's ends, and every square within them.
[[gnu::target("avx2")]] void slopeEnergyInLanes(std::span<const float> band, std::size_t half, double full,
                                                const std::array<double, kStretchLanes>& sought,
                                                std::size_t first, float* out) {
    constexpr std::size_t kStretch = kFreshSums;
    // The band about the stretches, side by side: from half + 2 before the first step on; then, in
    // their place, the squares of its slopes, from half + 1 before it.
    std::vector<LaneFloats>& samples = laneSamples();
    samples.resize(kStretch + 2 * half + 3);
    const float* const at = band.data() + first - half - 2;
    for (std::size_t t = 0; t < samples.size(); ++t)
        samples[t] = LaneFloats{at[t], at[kStretch + t], at[2 * kStretch + t], at[3 * kStretch + t]};
    for (std::size_t t = 0; t + 2 < samples.size(); ++t) {
        const LaneFloats slope = 0.5f * (samples[t + 2] - samples[t]);
        samples[t] = slope * slope;
    }
    LaneDoubles sum;
    for (std::size_t k = 0; k < kStretchLanes; ++k)
        sum[k] = sought[k];
    const LaneFloats* const x = samples.data() + half + 1; // the first step's square
    for (std::size_t from = 0; from < kStretch; from += kLaneBlock) {
        LaneFloats values[kLaneBlock];
        for (std::size_t j = 0; j < kLaneBlock; ++j) {
            sum += _mm256_cvtps_pd(x[from + j + half]);
            sum -= _mm256_cvtps_pd(*(x + from + j - half - 1));
            values[j] = _mm256_cvtpd_ps(sum * full);
        }
        for (std::size_t k = 0; k < kStretchLanes; ++k)
            for (std::size_t j = 0; j < kLaneBlock; ++j)
                out[k * kStretch + from + j] = values[j][k];
    }
}
#endif

} // namespace

void movingMean(std::span<const float> in, std::size_t width, SignalBuffer& out) {
    out.resize(in.size());
    inStretches(in.size(), [&](std::size_t first, std::size_t end) {
        BoxMean(SpanAt{in}, in.size(), width).run(first, end, out.data() + first);
    });
}

void triangleMean(std::span<const float> in, std::size_t width, SignalBuffer& out) {
    out.resize(in.size());
    inStretches(in.size(), [&](std::size_t first, std::size_t end) {
        Triangle(in, width).run(first, end, out.data() + first);
    });
}

void triangleBand(std::span<const float> in, std::size_t low, std::size_t base, SignalBuffer& out,
                  std::size_t mostLanes) {
    const std::size_t n = in.size();
    out.resize(n);
    // Four stretches at a time in the lanes of vectors where both triangles take all their steps in
    // their tight loops.
    const auto group = [&]([[maybe_unused]] std::size_t first) {
#if defined(__x86_64__)
        std::array<Triangle, kStretchLanes> lows{Triangle(in, low), Triangle(in, low), Triangle(in, low),
                                                 Triangle(in, low)};
        std::array<Triangle, kStretchLanes> bases{Triangle(in, base), Triangle(in, base), Triangle(in, base),
                                                  Triangle(in, base)};
        if (!lows[0].tight(first, first + kStretchGroup) || !bases[0].tight(first, first + kStretchGroup))
            return false;
        Triangle::differenceInLanes(lows, bases, first, out.data() + first);
        return true;
#endif
        return false;
    };
    inStretchGroups(n, stretchesInLanes(mostLanes), group, [&](std::size_t first, std::size_t end) {
        std::array<float, kFreshSums> kept;
        Triangle(in, low).run(first, end, kept.data());
        Triangle(in, base).run(first, end, out.data() + first);
        for (std::size_t j = first; j < end; ++j)
            out[j] = kept[j - first] - out[j];
    });
}

void slopeEnergy(std::span<const float> band, std::size_t width, SignalBuffer& out, std::size_t mostLanes) {
    out.resize(band.size());
    const std::size_t n = band.size();
    const auto square = [band, n](std::size_t i) {
        const float s = i == 0 || i + 1 >= n ? 0.0f : 0.5f * (band[i + 1] - band[i - 1]);
        return s * s;
    };
    // Four stretches at a time in the lanes of vectors where every step is inside the band's ends and
    // every square's two samples within them.
    const auto group = [&]([[maybe_unused]] std::size_t first) {
#if defined(__x86_64__)
        const RunningBox box(n, width);
        if (first < box.half + 2 || first + kStretchGroup + box.half + 1 >= n)
            return false;
        std::array<double, kStretchLanes> sought;
        for (std::size_t k = 0; k < kStretchLanes; ++k)
            sought[k] = BoxMean(square, n, width).sought(first + k * kFreshSums);
        slopeEnergyInLanes(band, box.half, box.full, sought, first, out.data() + first);
        return true;
#endif
        return false;
    };
    inStretchGroups(n, stretchesInLanes(mostLanes), group, [&](std::size_t first, std::size_t end) {
        BoxMean(square, n, width).run(first, end, out.data() + first);
    });
}

void decimate(std::span<const float> x, std::size_t factor, SignalBuffer& out) {
    out.resize((x.size() + factor - 1) / factor);
    if (factor == 1) {
        std::copy(x.begin(), x.end(), out.begin());
        return;
    }
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::size_t from = k * factor, to = std::min(x.size(), from + factor);
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += x[i];
        out[k] = static_cast<float>(sum / static_cast<double>(to - from));
    }
}

namespace {

// Two doubles, each lane's arithmetic that of a double: two signals notched in lockstep.
using HumPair = double __attribute__((vector_size(16)));

// A notch of mains hum: a biquad section, over one signal (T double) or several at once (T a vector of
// doubles). Its steps are inlined where they run, in the code for the processor they run on.
template <class T> struct HumSection {
    double b0, b1, b2, a1, a2;
    T x1{}, x2{}, y1{}, y2{};
    // The section's output for v, in its place.
    [[gnu::always_inline]] void step(T& v) {
        const T y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
};

// The notches, one after the other for each value (one or two of them).
template <class T> struct HumNotches {
    HumSection<T> first, second;
    bool two;
    // The notches' output for v, in its place.
    [[gnu::always_inline]] void apply(T& v) {
        first.step(v);
        if (two)
            second.step(v);
    }
};

// The notches over several signals at once, each lane's state at rest at start's value in it.
template <class Lanes>
[[gnu::always_inline]] inline HumNotches<Lanes> notchesAt(const HumNotches<double>& notches,
                                                          const Lanes& start) {
    const auto section = [&start](const HumSection<double>& s) {
        return HumSection<Lanes>{s.b0, s.b1, s.b2, s.a1, s.a2, start, start, start, start};
    };
    return {section(notches.first), section(notches.second), notches.two};
}

// One lane of notches over several signals.
template <class Lanes>
[[gnu::always_inline]] inline HumNotches<double> laneOf(const HumNotches<Lanes>& notches, std::size_t lane) {
    const auto section = [lane](const HumSection<Lanes>& s) {
        return HumSection<double>{s.b0,       s.b1,       s.b2,       s.a1,      s.a2,
                                  s.x1[lane], s.x2[lane], s.y1[lane], s.y2[lane]};
    };
    return {section(notches.first), section(notches.second), notches.two};
}

// A piece the notches run over: [from, to) of the output, the forward pass warmed on the samples from
// start (warmUp before from, fewer at the record's start), the backward pass on the forward values of
// the warmUp samples after to (fewer at its end), kept apart.
struct HumPiece {
    std::size_t from, to, start;
    std::vector<float> after;
};

// The notches' pass over a piece, forward over the samples or back over the forward values: value(i)
// its i-th value, put(i, y) its i-th output, passed over while it warms.
template <bool kBack> struct HumPass {
    std::span<const float> in;
    SignalBuffer& out;
    HumPiece& piece;
    std::size_t warm() const { return kBack ? piece.after.size() : piece.from - piece.start; }
    std::size_t size() const { return piece.to + piece.after.size() - (kBack ? piece.from : piece.start); }
    // The sample of the i-th value.
    std::size_t at(std::size_t i) const {
        return kBack ? piece.to + piece.after.size() - 1 - i : piece.start + i;
    }
    float& forward(std::size_t j) const { return j < piece.to ? out[j] : piece.after[j - piece.to]; }
    double value(std::size_t i) const { return kBack ? forward(at(i)) : in[at(i)]; }
    void put(std::size_t i, double y) const {
        if (i >= warm())
            forward(at(i)) = static_cast<float>(y);
    }

    // The values in stretches, in order: those up to end, the first of them at from and the others
    // kStep apart, put in their places from to on (none while the pass warms).
    struct Stretch {
        std::size_t end;
        const float* from;
        float* to;
    };
    static constexpr std::ptrdiff_t kStep = kBack ? -1 : 1;
    std::array<Stretch, 3> stretches() const {
        const std::size_t warming = warm(), afterCount = piece.after.size();
        if (kBack) {
            // The last of the values after the piece, and of the piece (none where there are none).
            const float* const lastAfter = afterCount > 0 ? piece.after.data() + afterCount - 1 : nullptr;
            float* const last = piece.to > piece.from ? out.data() + piece.to - 1 : nullptr;
            return {Stretch{warming, lastAfter, nullptr}, Stretch{size(), last, last},
                    Stretch{size(), nullptr, nullptr}};
        }
        return {Stretch{warming, in.data() + piece.start, nullptr},
                Stretch{warming + piece.to - piece.from, in.data() + piece.from, out.data() + piece.from},
                Stretch{size(), in.data() + piece.to, piece.after.data()}};
    }
};

// The notches over as many passes in lockstep as Lanes has lanes, each started at rest at its first
// value; those longer than the shortest finish alone. The values are taken in blocks within which
// each pass reads and writes by pointers, without a branch a value.
template <class Lanes, class Pass, std::size_t kCount>
[[gnu::always_inline]] inline void runNotches(const HumNotches<double>& notches,
                                              const std::array<Pass, kCount>& passes) {
    Lanes start{};
    std::size_t common = passes[0].size();
    std::array<std::array<typename Pass::Stretch, 3>, kCount> stretches;
    for (std::size_t k = 0; k < kCount; ++k) {
        start[k] = passes[k].value(0);
        common = std::min(common, passes[k].size());
        stretches[k] = passes[k].stretches();
    }
    HumNotches<Lanes> all = notchesAt(notches, start);
    std::array<std::size_t, kCount> stretch{}; // the stretch each pass is in
    for (std::size_t i = 0; i < common;) {
        // The block: from i to where the first of the passes' stretches ends.
        std::size_t end = common;
        std::array<const float*, kCount> from;
        std::array<float*, kCount> to;
        for (std::size_t k = 0; k < kCount; ++k) {
            while (stretches[k][stretch[k]].end <= i)
                ++stretch[k];
            const typename Pass::Stretch& in = stretches[k][stretch[k]];
            const std::size_t begin = stretch[k] == 0 ? 0 : stretches[k][stretch[k] - 1].end;
            const std::ptrdiff_t offset = Pass::kStep * static_cast<std::ptrdiff_t>(i - begin);
            from[k] = in.from + offset;
            to[k] = in.to == nullptr ? nullptr : in.to + offset;
            end = std::min(end, in.end);
        }
        for (std::size_t j = 0; j < end - i; ++j) {
            const std::ptrdiff_t at = Pass::kStep * static_cast<std::ptrdiff_t>(j);
            Lanes v;
            for (std::size_t k = 0; k < kCount; ++k)
                v[k] = from[k][at];
            all.apply(v);
            for (std::size_t k = 0; k < kCount; ++k)
                if (to[k] != nullptr)
                    to[k][at] = static_cast<float>(v[k]);
        }
        i = end;
    }
    for (std::size_t k = 0; k < kCount; ++k) {
        HumNotches<double> alone = laneOf(all, k);
        for (std::size_t i = common; i < passes[k].size(); ++i) {
            double v = passes[k].value(i);
            alone.apply(v);
            passes[k].put(i, v);
        }
    }
}

// The notches forward over the pieces' samples in lockstep, then back over their forward values.
template <class Lanes, std::size_t kCount>
[[gnu::always_inline]] inline void notchPieces(const HumNotches<double>& notches, std::span<const float> in,
                                               SignalBuffer& out, std::array<HumPiece, kCount>& pieces) {
    const auto passes = [&]<bool kBack>() {
        return [&]<std::size_t... k>(std::index_sequence<k...>) {
            return std::array<HumPass<kBack>, kCount>{HumPass<kBack>{in, out, pieces[k]}...};
        }
        (std::make_index_sequence<kCount>());
    };
    runNotches<Lanes>(notches, passes.template operator()<false>());
    runNotches<Lanes>(notches, passes.template operator()<true>());
}

// Four parts of a piece in the lanes of vectors, for x86 processors with AVX2.
#if defined(__x86_64__)
using HumQuad = double __attribute__((vector_size(32)));

[[gnu::target("avx2")]] void notchQuarters(const HumNotches<double>& notches, std::span<const float> in,
                                           SignalBuffer& out, std::array<HumPiece, 4>& quarters) {
    notchPieces<HumQuad>(notches, in, out, quarters);
}

#endif

// Whether the processor has the vectors for four parts at once.
bool notchesInQuarters() {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

} // namespace

void notchHum(std::span<const float> in, double rate, SignalBuffer& out) {
    PieceBatch batch;
    notchHum(in, rate, out, batch);
    batch.run();
}

void notchHum(std::span<const float> in, double rate, SignalBuffer& out, PieceBatch& batch,
              std::size_t mostLanes) {
    constexpr double kQ = 5.0;
    std::vector<HumSection<double>> sections;
    double slowest = 1.0; // the largest radius of the sections' poles
    for (const double frequency : {50.0, 60.0})
        if (frequency < 0.45 * rate) {
            const double w = 2.0 * std::numbers::pi * frequency / rate;
            const double alpha = std::sin(w) / (2.0 * kQ);
            const double a0 = 1.0 + alpha;
            sections.push_back(
                {1.0 / a0, -2.0 * std::cos(w) / a0, 1.0 / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0});
            slowest = std::min(slowest, -std::log(std::sqrt((1.0 - alpha) / (1.0 + alpha))));
        }
    const std::size_t n = in.size();
    out.resize(n);
    if (sections.empty() || n < 3) {
        std::copy(in.begin(), in.end(), out.begin());
        return;
    }
    const HumNotches<double> notches{sections.front(), sections.back(), sections.size() > 1};
    // A long signal is taken in pieces at once, and each piece in two halves in lockstep (four quarters
    // where the processor has AVX2): each notch runs forward from warmUp samples before its part to
    // warmUp samples after it, and back from there, over which a start elsewhere has died away far
    // below a rounding.
    constexpr double kDecay = 70.0; // e^-70: 1e-30
    const auto warmUp = static_cast<std::size_t>(std::ceil(kDecay / slowest));
    const std::size_t pieces = n < kLongSignal ? 1 : piecesOf(n, 4 * warmUp);
    const bool quarters = mostLanes >= 4 && notchesInQuarters();
    batch.add(n, pieces,
              [in, n, warmUp, notches, quarters, &out](std::size_t, std::size_t first, std::size_t end) {
                  // The piece's kCount parts, of about equal length.
                  const auto parts = [&]<std::size_t kCount>() {
                      std::array<HumPiece, kCount> all;
                      for (std::size_t k = 0; k < kCount; ++k) {
                          const std::size_t from = first + (end - first) * k / kCount,
                                            to = first + (end - first) * (k + 1) / kCount;
                          all[k] = HumPiece{from, to, from - std::min(from, warmUp),
                                            std::vector<float>(std::min(n, to + warmUp) - to)};
                      }
                      return all;
                  };
#if defined(__x86_64__)
                  if (quarters) {
                      std::array<HumPiece, 4> fourths = parts.template operator()<4>();
                      notchQuarters(notches, in, out, fourths);
                      return;
                  }
#else
                  static_cast<void>(quarters);
#endif
                  std::array<HumPiece, 2> halves = parts.template operator()<2>();
                  notchPieces<HumPair>(notches, in, out, halves);
              });
}

namespace {

// The values of a window in order, in the middle of a larger array: a value enters or leaves by
// moving the fewer of those on either side of its place, so that a signal rising or falling, whose
// oldest value leaves at one end as the newest enters at the other, moves none.
class SortedWindow {
public:
    explicit SortedWindow(std::size_t width)
        : mValues(4 * width + 8), mFirst(mValues.size() / 2), mEnd(mFirst) {}
    bool empty() const { return mFirst == mEnd; }
    void clear() { mFirst = mEnd = mValues.size() / 2; }
    float median() const { return mValues[mFirst + (mEnd - mFirst) / 2]; }
    void insert(float v) {
        if (mFirst == 0 || mEnd == mValues.size())
            recentre();
        float* w = mValues.data();
        std::size_t at = mEnd;
        if (mFirst != mEnd && v < w[mEnd - 1])
            at = v < w[mFirst] ? mFirst
                               : static_cast<std::size_t>(std::upper_bound(w + mFirst, w + mEnd, v) - w);
        if (at - mFirst < mEnd - at) {
            for (std::size_t k = mFirst; k < at; ++k)
                w[k - 1] = w[k];
            --mFirst;
            w[at - 1] = v;
        } else {
            for (std::size_t k = mEnd; k > at; --k)
                w[k] = w[k - 1];
            ++mEnd;
            w[at] = v;
        }
    }
    // v is one of the values.
    void remove(float v) {
        float* w = mValues.data();
        std::size_t at = mFirst;
        if (!(w[mFirst] == v))
            at = w[mEnd - 1] == v ? mEnd - 1
                                  : static_cast<std::size_t>(std::lower_bound(w + mFirst, w + mEnd, v) - w);
        if (at - mFirst < mEnd - 1 - at) {
            for (std::size_t k = at; k > mFirst; --k)
                w[k] = w[k - 1];
            ++mFirst;
        } else {
            for (std::size_t k = at; k + 1 < mEnd; ++k)
                w[k] = w[k + 1];
            --mEnd;
        }
    }

private:
    void recentre() {
        const std::size_t size = mEnd - mFirst, first = (mValues.size() - size) / 2;
        std::memmove(mValues.data() + first, mValues.data() + mFirst, size * sizeof(float));
        mFirst = first;
        mEnd = first + size;
    }

    std::vector<float> mValues;
    std::size_t mFirst, mEnd; // the window: [mFirst, mEnd)
};

} // namespace

SignalBuffer runningMedian(std::span<const float> x, std::size_t width) {
    SignalBuffer out;
    PieceBatch batch;
    runningMedian(x, width, out, batch);
    batch.run();
    return out;
}

void runningMedian(std::span<const float> x, std::size_t width, SignalBuffer& out, PieceBatch& batch) {
    const std::size_t n = x.size(), half = width / 2;
    out.resize(n);
    // Each piece's window starts afresh: a median does not depend on the order its values came in.
    // Full windows of finite samples are taken by their ranks, the others by their values in order.
    batch.add(n, piecesOf(n, kSamplesApiece),
              [x, n, width, half, &out](std::size_t, std::size_t first, std::size_t end) {
                  SortedWindow window(width); // the finite values of the window
                  bool stepped = false;       // whether it holds the window before i's
                  for (std::size_t i = first; i < end;) {
                      if (const std::size_t next = rankedMedians(x, width, i, end, out); next > i) {
                          i = next;
                          stepped = false;
                          continue;
                      }
                      if (!stepped) {
                          // The window before i's, from which i's step takes its oldest value out.
                          window.clear();
                          for (std::size_t j = i > half ? i - half - 1 : 0; j < std::min(n, i + half); ++j)
                              if (std::isfinite(x[j]))
                                  window.insert(x[j]);
                          stepped = true;
                      }
                      if (i + half < n && std::isfinite(x[i + half]))
                          window.insert(x[i + half]);
                      if (i > half && std::isfinite(x[i - half - 1]))
                          window.remove(x[i - half - 1]);
                      out[i] = window.empty() ? std::numeric_limits<float>::quiet_NaN() : window.median();
                      ++i;
                  }
              });
}

std::vector<std::size_t> peaksOver(std::span<const float> x, std::size_t reach) {
    const std::size_t n = x.size();
    // Whether the sample at i is a peak: above 0, above every sample within reach before it and at
    // least as high as every one within reach after it. Where it is not for one after it, j, those
    // between the two are not either (i's sample is as high and within their reach): the next sample
    // to look at is returned in next.
    const auto isPeak = [x, n, reach](std::size_t i, std::size_t& next) {
        const float v = x[i];
        const std::size_t to = std::min(n, i + reach + 1);
        std::size_t j = i + 1;
        while (j < to && x[j] <= v)
            ++j;
        if (j < to) {
            next = j;
            return false;
        }
        next = to;
        std::size_t k = i >= reach ? i - reach : 0;
        while (k < i && x[k] < v)
            ++k;
        return k == i;
    };
    // Each sample is a peak or not by those within reach of it alone: the pieces' peaks, in turn. A
    // peak rises above the sample before it and is as high as the one after (where it has them): those
    // that do are told apart in blocks without a branch a sample, and only they are looked at.
    std::vector<std::vector<std::size_t>> found(piecesOf(n, kSamplesApiece));
    inPieces(n, found.size(), [&](std::size_t piece, std::size_t first, std::size_t end) {
        std::vector<std::size_t>& peaks = found[piece];
        std::size_t next = first; // the first sample that may still be a peak
        const auto look = [&](std::size_t i) {
            if (i >= next && isPeak(i, next))
                peaks.push_back(i);
        };
        constexpr std::size_t kBlock = 64;
        for (std::size_t from = first; from < end; from += kBlock) {
            const std::size_t to = std::min(end, from + kBlock);
            if (from == 0 || to + 1 > n) { // the signal's ends
                for (std::size_t i = from; i < to; ++i)
                    if (x[i] > 0.0f && (i == 0 || x[i - 1] < x[i]) &&
                        (reach == 0 || i + 1 >= n || x[i + 1] <= x[i]))
                        look(i);
                continue;
            }
            std::array<unsigned char, kBlock> rises{};
            const float* const before = x.data() + from - 1; // the sample before the block's first
            for (std::size_t k = 0; k < to - from; ++k) {
                const float v = before[k + 1];
                rises[k] = static_cast<unsigned char>((v > 0.0f) & (before[k] < v) &
                                                      (reach == 0 || before[k + 2] <= v));
            }
            for (std::size_t word = 0; word < kBlock; word += 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, rises.data() + word, sizeof bytes);
                for (; bytes != 0; bytes &= bytes - 1)
                    look(from + word + static_cast<std::size_t>(std::countr_zero(bytes)) / 8);
            }
        }
    });
    std::size_t total = 0;
    for (const std::vector<std::size_t>& piece : found)
        total += piece.size();
    std::vector<std::size_t> peaks;
    peaks.reserve(total);
    for (const std::vector<std::size_t>& piece : found)
        peaks.insert(peaks.end(), piece.begin(), piece.end());
    return peaks;
}

} // namespace Vantrel
