#include "host/engine/SignalFilters.h"

#include "host/engine/RankedMedian.h"
#include "host/recording/Workers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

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

namespace {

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

void triangleBand(std::span<const float> in, std::size_t low, std::size_t base, SignalBuffer& out) {
    out.resize(in.size());
    inStretches(in.size(), [&](std::size_t first, std::size_t end) {
        std::array<float, kFreshSums> kept;
        Triangle(in, low).run(first, end, kept.data());
        Triangle(in, base).run(first, end, out.data() + first);
        for (std::size_t j = first; j < end; ++j)
            out[j] = kept[j - first] - out[j];
    });
}

void slopeEnergy(std::span<const float> band, std::size_t width, SignalBuffer& out) {
    out.resize(band.size());
    const std::size_t n = band.size();
    const auto square = [band, n](std::size_t i) {
        const float s = i == 0 || i + 1 >= n ? 0.0f : 0.5f * (band[i + 1] - band[i - 1]);
        return s * s;
    };
    inStretches(n, [&](std::size_t first, std::size_t end) {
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

// A notch of mains hum: a biquad section, over one signal (T double) or two at once (T HumPair).
template <class T> struct HumSection {
    double b0, b1, b2, a1, a2;
    T x1{}, x2{}, y1{}, y2{};
    T step(T in) {
        const T y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The notches, one after the other for each value (one or two of them).
template <class T> struct HumNotches {
    HumSection<T> first, second;
    bool two;
    T operator()(T v) {
        v = first.step(v);
        return two ? second.step(v) : v;
    }
    // These notches with state(v) in the place of each value v of their state.
    template <class U, class State> HumNotches<U> with(State state) const {
        const auto section = [&](const HumSection<T>& s) {
            return HumSection<U>{s.b0,        s.b1,        s.b2,        s.a1,       s.a2,
                                 state(s.x1), state(s.x2), state(s.y1), state(s.y2)};
        };
        return {section(first), section(second), two};
    }
};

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
};

// The notches over two passes in lockstep, each started at rest at its first value; the longer one
// finishes alone.
template <class Pass> void runNotches(const HumNotches<double>& notches, const Pass& a, const Pass& b) {
    const HumPair start{a.value(0), b.value(0)};
    HumNotches<HumPair> both = notches.with<HumPair>([start](double) { return start; });
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const HumPair y = both(HumPair{a.value(i), b.value(i)});
        a.put(i, y[0]);
        b.put(i, y[1]);
    }
    const int lane = b.size() > a.size() ? 1 : 0;
    const Pass& longer = lane == 1 ? b : a;
    HumNotches<double> alone = both.with<double>([lane](HumPair v) { return v[lane]; });
    for (std::size_t i = common; i < longer.size(); ++i)
        longer.put(i, alone(longer.value(i)));
}

} // namespace

void notchHum(std::span<const float> in, double rate, SignalBuffer& out) {
    PieceBatch batch;
    notchHum(in, rate, out, batch);
    batch.run();
}

void notchHum(std::span<const float> in, double rate, SignalBuffer& out, PieceBatch& batch) {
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
    // A long signal is taken in pieces at once, and each piece in two halves in lockstep: each notch
    // runs forward from warmUp samples before its half to warmUp samples after it, and back from there,
    // over which a start elsewhere has died away far below a rounding.
    constexpr double kDecay = 70.0; // e^-70: 1e-30
    const auto warmUp = static_cast<std::size_t>(std::ceil(kDecay / slowest));
    const std::size_t pieces = n < kLongSignal ? 1 : piecesOf(n, 4 * warmUp);
    batch.add(n, pieces, [in, n, warmUp, notches, &out](std::size_t, std::size_t first, std::size_t end) {
        const auto half = [&](std::size_t from, std::size_t to) {
            return HumPiece{from, to, from - std::min(from, warmUp),
                            std::vector<float>(std::min(n, to + warmUp) - to)};
        };
        const std::size_t middle = first + (end - first) / 2;
        HumPiece front = half(first, middle), back = half(middle, end);
        runNotches(notches, HumPass<false>{in, out, front}, HumPass<false>{in, out, back});
        runNotches(notches, HumPass<true>{in, out, front}, HumPass<true>{in, out, back});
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
    // Each sample is a peak or not by those within reach of it alone: the pieces' peaks, in turn.
    std::vector<std::vector<std::size_t>> found(piecesOf(n, kSamplesApiece));
    inPieces(n, found.size(), [&](std::size_t piece, std::size_t first, std::size_t end) {
        std::vector<std::size_t>& peaks = found[piece];
        for (std::size_t i = first; i < end;) {
            const float v = x[i];
            if (!(v > 0.0f) || (i > 0 && !(x[i - 1] < v)) || (reach > 0 && i + 1 < n && !(x[i + 1] <= v))) {
                ++i;
                continue;
            }
            const std::size_t to = std::min(n, i + reach + 1);
            std::size_t j = i + 1;
            while (j < to && x[j] <= v)
                ++j;
            // Those before j are no higher than i's sample, which lies within their reach: none is a peak.
            if (j < to) {
                i = j;
                continue;
            }
            std::size_t k = i >= reach ? i - reach : 0;
            while (k < i && x[k] < v)
                ++k;
            if (k == i)
                peaks.push_back(i);
            i = to;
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
