#include "host/engine/SignalFilters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <numbers>

namespace Vantrel {

namespace {

// Signals of at least this many samples are worth threads of their own.
constexpr std::size_t kLongSignal = 1 << 16;

} // namespace

void inParts(std::size_t count, std::size_t least,
             const std::function<void(std::size_t, std::size_t)>& part) {
    const std::size_t parts = count < least ? 1 : kParts;
    std::vector<std::future<void>> others;
    const auto from = [&](std::size_t k) { return count * k / parts; };
    for (std::size_t k = 1; k < parts; ++k)
        others.push_back(std::async(std::launch::async, [&, k] { part(from(k), from(k + 1)); }));
    part(0, from(1));
    for (std::future<void>& other : others)
        other.get();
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

// movingMean value by value over values given by at(j), each entering value added before the
// leaving one is taken out.
template <class At> class BoxMean {
public:
    BoxMean(At at, std::size_t n, std::size_t width) : mAt(at), mBox(n, width) {}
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

private:
    At mAt;
    RunningBox mBox;
};

// triangleMean value by value, j = 0, 1, ...: the mean of the box means of in, each window's leaving
// mean taken out before the entering one is added, the means within the window kept in a ring.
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

} // namespace

void movingMean(std::span<const float> in, std::size_t width, SignalBuffer& out) {
    out.resize(in.size());
    BoxMean mean(SpanAt{in}, in.size(), width);
    for (std::size_t j = 0; j < out.size(); ++j)
        out[j] = mean(j);
}

void triangleMean(std::span<const float> in, std::size_t width, SignalBuffer& out) {
    out.resize(in.size());
    Triangle triangle(in, width);
    for (std::size_t j = 0; j < out.size(); ++j)
        out[j] = triangle(j);
}

void triangleBand(std::span<const float> in, std::size_t low, std::size_t base, SignalBuffer& out,
                  SignalBuffer& spare) {
    if (in.size() < kLongSignal) {
        out.resize(in.size());
        Triangle lowPass(in, low), baseline(in, base);
        for (std::size_t j = 0; j < out.size(); ++j) {
            const float kept = lowPass(j);
            out[j] = kept - baseline(j);
        }
        return;
    }
    auto baseline = std::async(std::launch::async, [&] { triangleMean(in, base, spare); });
    triangleMean(in, low, out);
    baseline.get();
    for (std::size_t j = 0; j < out.size(); ++j)
        out[j] -= spare[j];
}

void slopeEnergy(std::span<const float> band, std::size_t width, SignalBuffer& out) {
    out.resize(band.size());
    const std::size_t n = band.size();
    const auto square = [band, n](std::size_t i) {
        const float s = i == 0 || i + 1 >= n ? 0.0f : 0.5f * (band[i + 1] - band[i - 1]);
        return s * s;
    };
    BoxMean mean(square, n, width);
    for (std::size_t j = 0; j < n; ++j)
        out[j] = mean(j);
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

void notchHum(SignalBuffer& x, double rate) {
    struct Section {
        double b0, b1, b2, a1, a2;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        double step(double in) {
            const double y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    constexpr double kQ = 5.0;
    std::vector<Section> sections;
    for (const double frequency : {50.0, 60.0})
        if (frequency < 0.45 * rate) {
            const double w = 2.0 * std::numbers::pi * frequency / rate;
            const double alpha = std::sin(w) / (2.0 * kQ);
            const double a0 = 1.0 + alpha;
            sections.push_back(
                {1.0 / a0, -2.0 * std::cos(w) / a0, 1.0 / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0});
        }
    if (sections.empty() || x.size() < 3)
        return;
    // The sections' states in locals, one after the other for each sample.
    const auto run = [&](auto begin, auto end) {
        if (sections.size() == 2) {
            Section first = sections[0], second = sections[1];
            first.x1 = first.x2 = first.y1 = first.y2 = *begin;
            second.x1 = second.x2 = second.y1 = second.y2 = *begin;
            for (auto it = begin; it != end; ++it)
                *it = static_cast<float>(second.step(first.step(*it)));
            return;
        }
        for (Section& section : sections)
            section.x1 = section.x2 = section.y1 = section.y2 = *begin;
        for (auto it = begin; it != end; ++it) {
            double v = *it;
            for (Section& section : sections)
                v = section.step(v);
            *it = static_cast<float>(v);
        }
    };
    run(x.begin(), x.end());
    run(x.rbegin(), x.rend());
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
    const std::size_t n = x.size(), half = width / 2;
    SignalBuffer out(n);
    // Each part's window starts afresh: a median does not depend on the order its values came in.
    inParts(n, kLongSignal, [&](std::size_t first, std::size_t end) {
        SortedWindow window(width); // the finite values of the window
        // The window before first's, from which first's step takes its oldest value out.
        for (std::size_t i = first > half ? first - half - 1 : 0; i < std::min(n, first + half); ++i)
            if (std::isfinite(x[i]))
                window.insert(x[i]);
        for (std::size_t i = first; i < end; ++i) {
            if (i + half < n && std::isfinite(x[i + half]))
                window.insert(x[i + half]);
            if (i > half && std::isfinite(x[i - half - 1]))
                window.remove(x[i - half - 1]);
            out[i] = window.empty() ? std::numeric_limits<float>::quiet_NaN() : window.median();
        }
    });
    return out;
}

std::vector<std::size_t> peaksOver(std::span<const float> x, std::size_t reach) {
    const std::size_t n = x.size();
    std::vector<std::size_t> peaks;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = x[i];
        if (!(v > 0.0f) || (i > 0 && !(x[i - 1] < v)) || (reach > 0 && i + 1 < n && !(x[i + 1] <= v)))
            continue;
        const std::size_t to = std::min(n, i + reach + 1);
        std::size_t j = i + 1;
        while (j < to && x[j] <= v)
            ++j;
        if (j < to)
            continue;
        std::size_t k = i >= reach ? i - reach : 0;
        while (k < i && x[k] < v)
            ++k;
        if (k == i)
            peaks.push_back(i);
    }
    return peaks;
}

} // namespace Vantrel
