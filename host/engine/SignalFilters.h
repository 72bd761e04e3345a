#pragma once

// The filters the R-wave detector runs over a record's samples, each in one pass with no buffer of
// the record's length beyond what it writes: moving means, a band-pass of two triangles, the energy
// of a band's slope, mains notches, a running median, and the peaks of a signal over a reach. Long
// signals are taken in pieces at once; each gives the same values whatever the pieces.

#include "host/recording/BulkMemory.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace Vantrel {

/// Samples enough to be worth a thread's piece of their own.
inline constexpr std::size_t kSamplesApiece = std::size_t{1} << 14;

/// How many pieces of at least least items (at least 1) inPieces cuts count items into: a few for each
/// of the process's workers, 1 where there are none.
std::size_t piecesOf(std::size_t count, std::size_t least);
/// Runs part(piece, from, to) for each of pieces pieces of [0, count) at once on the process's workers
/// (the calling thread among them); on the calling thread where there are none. For work whose
/// results do not depend on where a piece starts.
void inPieces(std::size_t count, std::size_t pieces,
              const std::function<void(std::size_t, std::size_t, std::size_t)>& part);

/// The pieces of several independent jobs, run as one job of the process's workers: a thread that
/// finishes its piece of one takes a piece of another instead of waiting for the last piece.
class PieceBatch {
public:
    /// Adds part(piece, from, to) for each of pieces pieces of [0, count), as inPieces cuts them.
    void add(std::size_t count, std::size_t pieces,
             std::function<void(std::size_t, std::size_t, std::size_t)> part);
    /// Runs every piece added (on the calling thread where there are no workers), and forgets them.
    void run();

private:
    struct Job {
        std::size_t count;
        std::size_t pieces;
        std::function<void(std::size_t, std::size_t, std::size_t)> part;
    };
    std::vector<Job> mJobs;
};

/// Beats enough to be worth a thread's piece of their own.
inline constexpr std::size_t kLeastBeatsApiece = 500;
/// Adds each(k) for every k below count to a batch, in pieces where there are beats enough.
void forEachBeat(PieceBatch& batch, std::size_t count, std::function<void(std::size_t)> each);
/// Calls each(k) for every k below count, in pieces at once where there are beats enough.
void forEachBeat(std::size_t count, std::function<void(std::size_t)> each);

/// The largest of the values and 0, found in a vector's lanes at once (the largest whatever the order:
/// the values hold no NaN).
template <typename Value> Value largestOf(std::span<const Value> x) {
    constexpr std::size_t kLanes = 32 / sizeof(Value);
    std::array<Value, kLanes> most{};
    std::size_t i = 0;
    for (; i + kLanes <= x.size(); i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k)
            most[k] = std::max(most[k], x[i + k]);
    Value largest = 0;
    for (const Value v : most)
        largest = std::max(largest, v);
    for (; i < x.size(); ++i)
        largest = std::max(largest, x[i]);
    return largest;
}

/// The index of the first value at least bound (x.size() where none is), a vector's lanes of them
/// compared at once.
template <typename Value> std::size_t firstAtLeast(std::span<const Value> x, Value bound) {
    constexpr std::size_t kLanes = 32 / sizeof(Value);
    std::size_t i = 0;
    for (; i + kLanes <= x.size(); i += kLanes) {
        bool any = false;
        for (std::size_t k = 0; k < kLanes; ++k)
            any |= x[i + k] >= bound;
        if (any)
            break;
    }
    while (i < x.size() && !(x[i] >= bound))
        ++i;
    return i;
}

/// The index of the last value at least bound (x.size() where none is), as firstAtLeast.
template <typename Value> std::size_t lastAtLeast(std::span<const Value> x, Value bound) {
    constexpr std::size_t kLanes = 32 / sizeof(Value);
    std::size_t end = x.size();
    for (; end >= kLanes; end -= kLanes) {
        bool any = false;
        for (std::size_t k = 0; k < kLanes; ++k)
            any |= x[end - kLanes + k] >= bound;
        if (any)
            break;
    }
    while (end > 0 && !(x[end - 1] >= bound))
        --end;
    return end == 0 ? x.size() : end - 1;
}

/// The median of values (the upper of the middle two of an even count); NaN for none. Reorders values.
double medianOf(std::span<double> values);

/// A buffer of a record's length: its memory comes in large pages, and is not zeroed.
using SignalBuffer = BulkVector<float>;

/// The running sums of the means below start afresh at every kFreshSums-th sample: a mean does not
/// depend on where a thread's piece starts.
inline constexpr std::size_t kFreshSums = std::size_t{1} << 13;

/// The mean of each width samples about each sample of in (fewer at the ends), width odd, into out.
void movingMean(std::span<const float> in, std::size_t width, SignalBuffer& out);

/// movingMean twice over (a triangle of twice the width), into out.
void triangleMean(std::span<const float> in, std::size_t width, SignalBuffer& out);

/// triangleMean over low less triangleMean over base, into out: a band between the two widths. Long
/// signals are taken four stretches at a time in the lanes of vectors where the processor has them
/// and mostLanes allows (the same values).
void triangleBand(std::span<const float> in, std::size_t low, std::size_t base, SignalBuffer& out,
                  std::size_t mostLanes = 4);

/// The slope of band at each sample (half the difference of its neighbours; 0 at the ends) squared,
/// and its movingMean over width, into out (which may not be band). Long bands are taken as
/// triangleBand takes long signals.
void slopeEnergy(std::span<const float> band, std::size_t width, SignalBuffer& out,
                 std::size_t mostLanes = 4);

/// The samples averaged in groups of factor, into out.
void decimate(std::span<const float> x, std::size_t factor, SignalBuffer& out);

/// Notches of mains hum (50 and 60 Hz, those below 0.45 of the rate) over in, run forward and back so
/// that they shift nothing in time, into out (which may not be in).
void notchHum(std::span<const float> in, double rate, SignalBuffer& out);
/// notchHum, made when batch runs; in must stay as it is until then. Four parts of a signal are
/// notched at once in the lanes of vectors where the processor has them and mostLanes allows, two
/// otherwise (the same values).
void notchHum(std::span<const float> in, double rate, SignalBuffer& out, PieceBatch& batch,
              std::size_t mostLanes = 4);

/// The running median of width samples (odd) about each sample, of the finite ones among them; NaN
/// where there are none. Long signals are taken in parts at once.
SignalBuffer runningMedian(std::span<const float> x, std::size_t width);
/// runningMedian into out, made when batch runs; x must stay as it is until then.
void runningMedian(std::span<const float> x, std::size_t width, SignalBuffer& out, PieceBatch& batch);

/// The samples above 0 higher than every sample within reach before them, at least as high as every
/// one within reach after them, and higher than the one just before: the peaks of x at least reach
/// samples from a taller one.
std::vector<std::size_t> peaksOver(std::span<const float> x, std::size_t reach);

} // namespace Vantrel
