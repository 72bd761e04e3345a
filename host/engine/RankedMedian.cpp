#include "host/engine/RankedMedian.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace Vantrel {

namespace {

// Vectors of kLanes floats and as many ints, in the vector extensions of GCC and clang; their
// helpers are inlined into the code that uses them, compiled for the processors it runs on.
template <int Lanes> struct Vectors;

template <> struct Vectors<4> {
    static constexpr int kLanes = 4;
    using Floats = float __attribute__((vector_size(16)));
    using Ints = std::int32_t __attribute__((vector_size(16)));
    // Lanes 1.. of a, then lane 0 of b.
    [[gnu::always_inline]] static Ints next(Ints a, Ints b) {
        return __builtin_shufflevector(a, b, 1, 2, 3, 4);
    }
    // The sum of the lanes, in every lane.
    [[gnu::always_inline]] static Ints sum(Ints v) {
        v += __builtin_shufflevector(v, v, 2, 3, 0, 1);
        return v + __builtin_shufflevector(v, v, 1, 0, 3, 2);
    }
    // The bits of the lanes or'ed together.
    [[gnu::always_inline]] static std::int32_t any(Ints v) {
        v |= __builtin_shufflevector(v, v, 2, 3, 0, 1);
        v |= __builtin_shufflevector(v, v, 1, 0, 3, 2);
        return v[0];
    }
};

#if defined(__x86_64__)
// Eight lanes, for x86 processors with AVX2.
template <> struct Vectors<8> {
    static constexpr int kLanes = 8;
    using Floats = float __attribute__((vector_size(32)));
    using Ints = std::int32_t __attribute__((vector_size(32)));
    [[gnu::always_inline]] static Ints next(Ints a, Ints b) {
        return __builtin_shufflevector(a, b, 1, 2, 3, 4, 5, 6, 7, 8);
    }
    [[gnu::always_inline]] static Ints sum(Ints v) {
        v += __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
        v += __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
        return v + __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    }
    [[gnu::always_inline]] static std::int32_t any(Ints v) {
        v |= __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
        v |= __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
        v |= __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
        return v[0];
    }
};
#endif

// The rank of a slot past the window: none a window's sample has.
constexpr std::int32_t kPast = 1 << 24;

// The ranks of the window's w samples from p on among themselves into ranks[0, slots): a window's
// samples are ordered by value, and equal ones by where they lie; a slot past the window has kPast.
void windowRanks(const float* p, int w, int slots, std::int32_t* ranks) {
    for (int a = 0; a < slots; ++a) {
        std::int32_t rank = a < w ? 0 : kPast;
        for (int b = 0; a < w && b < w; ++b)
            rank += p[b] < p[a] || (p[b] == p[a] && b < a) ? 1 : 0;
        ranks[a] = rank;
    }
}

// rankedMedians from i on, over Count vectors of slots with the window in the first width of them;
// the window at i is inside x and finite, and x holds the slots after it. A window's samples are
// ordered by value, and equal ones by where they lie, so that the ranks are those of the samples
// sorted.
template <class Vec, int Count>
[[gnu::always_inline]] inline std::size_t ranked(const float* x, std::size_t n, std::size_t width,
                                                 std::size_t i, std::size_t end, float* out) {
    using Floats = typename Vec::Floats;
    using Ints = typename Vec::Ints;
    constexpr int kLanes = Vec::kLanes, kSlots = kLanes * Count;
    const int w = static_cast<int>(width), half = w / 2;
    const float* p = x + i - static_cast<std::size_t>(half);
    alignas(64) std::int32_t first[kSlots];
    windowRanks(p, w, kSlots, first);
    Ints ranks[Count];
    for (int v = 0; v < Count; ++v)
        std::memcpy(&ranks[v], first + kLanes * v, sizeof(Ints));
    // The last vector's lanes: those that keep the rank moved into them, the one that takes the
    // entering sample's, those past the window, and those in it.
    Ints keeps, enters, past, inside;
    for (int k = 0; k < kLanes; ++k) {
        const int slot = kLanes * (Count - 1) + k;
        keeps[k] = slot < w - 1 ? -1 : 0;
        enters[k] = slot == w - 1 ? -1 : 0;
        past[k] = slot >= w ? kPast : 0;
        inside[k] = slot < w ? -1 : 0;
    }
    out[i] = p[std::find(first, first + w, half) - first];
    const Ints middle = Ints{} + half;
    const auto load = [](const float* at) {
        Floats v;
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    // A step reads the window after this one and the slots to spare after it.
    for (; i + 1 < end && i + 1 + static_cast<std::size_t>(half + kSlots - w) < n; ++i) {
        p = x + i - static_cast<std::size_t>(half);
        const float leaving = p[0], entering = p[w];
        if (!std::isfinite(entering))
            break;
        // Comparisons give -1 where they hold: the leaving sample came before those at or above it,
        // the entering one comes before those above it and after the others (the window's samples
        // are finite).
        Ints atOrBelow{};
        for (int v = 0; v < Count; ++v) {
            const Floats s = load(p + kLanes * v);
            const Ints above = (Ints)(s > entering);
            ranks[v] += (Ints)(s >= leaving);
            ranks[v] -= above;
            atOrBelow += v + 1 < Count ? ~above : ~above & inside;
        }
        const Ints enteringRank = -Vec::sum(atOrBelow) - (leaving <= entering ? 1 : 0);
        // The ranks move down a slot as the window moves on; the median is the sample of the middle one.
        Ints median{};
        for (int v = 0; v < Count; ++v) {
            Ints moved = Vec::next(ranks[v], ranks[v + 1 < Count ? v + 1 : v]);
            if (v + 1 == Count)
                moved = (moved & keeps) | (enteringRank & enters) | past;
            ranks[v] = moved;
            median |= (Ints)(moved == middle) & std::bit_cast<Ints>(load(p + 1 + kLanes * v));
        }
        out[i + 1] = std::bit_cast<float>(Vec::any(median));
    }
    return i + 1;
}

template <class Vec, int... Counts>
[[gnu::always_inline]] inline std::size_t rankedOf(std::size_t count, const float* x, std::size_t n,
                                                   std::size_t width, std::size_t i, std::size_t end,
                                                   float* out) {
    std::size_t next = i;
    static_cast<void>(
        ((count == Counts ? (next = ranked<Vec, Counts>(x, n, width, i, end, out), true) : false) || ...));
    return next;
}

// Four lanes: any processor.
std::size_t rankedNarrow(std::size_t count, const float* x, std::size_t n, std::size_t width, std::size_t i,
                         std::size_t end, float* out) {
    return rankedOf<Vectors<4>, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12>(count, x, n, width, i, end, out);
}

#if defined(__x86_64__)
// Eight lanes: x86 processors with AVX2.
[[gnu::target("avx2")]] std::size_t rankedWide(std::size_t count, const float* x, std::size_t n,
                                               std::size_t width, std::size_t i, std::size_t end,
                                               float* out) {
    return rankedOf<Vectors<8>, 2, 3, 4, 5, 6>(count, x, n, width, i, end, out);
}

// Sixteen lanes, for x86 processors with AVX-512: as ranked<Vectors<16>, Count> would, but the
// lanes a comparison holds in are a mask of bits, counted and searched in a scalar register instead
// of summed across the vector.
template <int Count>
[[gnu::target("avx512f,popcnt,bmi")]] std::size_t
rankedMasked(const float* x, std::size_t n, std::size_t width, std::size_t i, std::size_t end, float* out) {
    constexpr int kLanes = 16, kSlots = kLanes * Count;
    const int w = static_cast<int>(width), half = w / 2;
    const float* p = x + i - static_cast<std::size_t>(half);
    alignas(64) std::int32_t first[kSlots];
    windowRanks(p, w, kSlots, first);
    __m512i ranks[Count];
    for (int v = 0; v < Count; ++v)
        ranks[v] = _mm512_load_si512(first + kLanes * v);
    // The last vector's lanes: the one that takes the entering sample's rank, those past the window,
    // and those in it.
    const int lastFirst = kLanes * (Count - 1);
    const auto enters = static_cast<__mmask16>(1u << (w - 1 - lastFirst));
    const auto past = static_cast<__mmask16>(0xFFFFu << (w - lastFirst));
    const auto inside = static_cast<__mmask16>(~past);
    out[i] = p[std::find(first, first + w, half) - first];
    const __m512i one = _mm512_set1_epi32(1), middle = _mm512_set1_epi32(half),
                  pastRank = _mm512_set1_epi32(kPast);
    for (; i + 1 < end && i + 1 + static_cast<std::size_t>(half + kSlots - w) < n; ++i) {
        p = x + i - static_cast<std::size_t>(half);
        const float leaving = p[0], entering = p[w];
        if (!std::isfinite(entering))
            break;
        const __m512 leavingLanes = _mm512_set1_ps(leaving), enteringLanes = _mm512_set1_ps(entering);
        int atOrBelow = 0;
        for (int v = 0; v < Count; ++v) {
            const __m512 s = _mm512_loadu_ps(p + kLanes * v);
            ranks[v] = _mm512_mask_sub_epi32(ranks[v], _mm512_cmp_ps_mask(s, leavingLanes, _CMP_GE_OQ),
                                             ranks[v], one);
            const __mmask16 above = _mm512_cmp_ps_mask(s, enteringLanes, _CMP_GT_OQ);
            ranks[v] = _mm512_mask_add_epi32(ranks[v], above, ranks[v], one);
            atOrBelow +=
                __builtin_popcount(static_cast<__mmask16>(~above & (v + 1 < Count ? 0xFFFFu : inside)));
        }
        const __m512i enteringRank = _mm512_set1_epi32(atOrBelow - (leaving <= entering ? 1 : 0));
        std::uint64_t found = 0;
        for (int v = 0; v < Count; ++v) {
            __m512i moved = _mm512_alignr_epi32(ranks[v + 1 < Count ? v + 1 : v], ranks[v], 1);
            if (v + 1 == Count)
                moved = _mm512_mask_blend_epi32(past, _mm512_mask_blend_epi32(enters, moved, enteringRank),
                                                pastRank);
            ranks[v] = moved;
            found |= static_cast<std::uint64_t>(_mm512_cmpeq_epi32_mask(moved, middle)) << (kLanes * v);
        }
        out[i + 1] = p[1 + std::countr_zero(found)];
    }
    return i + 1;
}

[[gnu::target("avx512f,popcnt,bmi")]] std::size_t rankedWidest(std::size_t count, const float* x,
                                                               std::size_t n, std::size_t width,
                                                               std::size_t i, std::size_t end, float* out) {
    switch (count) {
    case 1:
        return rankedMasked<1>(x, n, width, i, end, out);
    case 2:
        return rankedMasked<2>(x, n, width, i, end, out);
    case 3:
        return rankedMasked<3>(x, n, width, i, end, out);
    default:
        return i;
    }
}

// The lanes of the widest vectors the processor has, of those above.
std::size_t processorLanes() {
    static const std::size_t lanes = __builtin_cpu_supports("avx512f") ? 16
                                     : __builtin_cpu_supports("avx2")  ? 8
                                                                       : 4;
    return lanes;
}
#else
std::size_t processorLanes() {
    return 4;
}
#endif

} // namespace

std::size_t rankedMedians(std::span<const float> x, std::size_t width, std::size_t first, std::size_t end,
                          std::span<float> out, std::size_t mostLanes) {
    const std::size_t n = std::min(x.size(), out.size()), half = width / 2;
    if (width % 2 == 0 || width > kRankedWidest || first >= std::min(end, n) || first < half)
        return first;
    // Wider vectors where they serve a window wider than twelve samples.
    const std::size_t lanes = width > 12 ? std::min(mostLanes, processorLanes()) : 4;
    const std::size_t count = (width + lanes - 1) / lanes;
    if (first - half + lanes * count > n)
        return first;
    for (std::size_t j = first - half; j <= first + half; ++j)
        if (!std::isfinite(x[j]))
            return first;
#if defined(__x86_64__)
    if (lanes >= 16)
        return rankedWidest(count, x.data(), n, width, first, std::min(end, n), out.data());
    if (lanes >= 8)
        return rankedWide(count, x.data(), n, width, first, std::min(end, n), out.data());
#endif
    return rankedNarrow(count, x.data(), n, width, first, std::min(end, n), out.data());
}

} // namespace Vantrel
