#include "host/engine/DelaySums.h"

#include "host/engine/RWaveCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <immintrin.h>

namespace Vantrel {

double profileAt(const ProfileAt& p, double delay) {
    const double x = (p.beat - delay - p.first) * static_cast<double>(kProfileSteps);
    if (!(x >= 0.0 && x <= p.last))
        return -kClipped;
    auto k = static_cast<std::size_t>(x);
    if (x - static_cast<double>(k) >= 0.5)
        ++k;
    return p.l[k];
}

namespace {

// Where a run of delays lies in a profile: delays made as one delay and a multiple of a tenth of a
// sample added (steps 1) or of a sample (steps kProfileSteps), so that each one's place in the profile
// (profileAt's x) lies steps below the one before, to within the roundings of making it: at most 1e-14 of the
// magnitudes it is made of (the tenth's own rounding among them). Where the first's place lies clear of
// a rounding boundary (half way between steps) by twice that, every place rounds to the step the run's
// steps put it at (its nearest); it lies within the profile where that step does, but for a step at
// its ends (themselves steps), where the side of the step the places lie on decides (none: too near to
// tell, worked out).
struct RunPlaces {
    bool clear = false;
    double nearest = 0.0; // the step nearest the first's place
    int side = 0;         // 1 where the places lie above their steps, -1 below, 0 too near to tell
};

[[gnu::always_inline]] inline RunPlaces runPlaces(const ProfileAt& p, std::span<const double> delays) {
    const double x = (p.beat - delays.front() - p.first) * static_cast<double>(kProfileSteps);
    const double margin = 2e-14 * (std::fabs(p.beat) + std::fabs(delays.front()) + std::fabs(delays.back()) +
                                   std::fabs(p.first) + 1.0);
    const double nearest = std::nearbyint(x), off = x - nearest;
    if (!(std::fabs(off) < 0.5 - margin && std::fabs(nearest) < 1e9))
        return {};
    return {true, nearest, off > margin ? 1 : off < -margin ? -1 : 0};
}

// Whether a step of a clear run lies in the profile (0: too near its end to tell).
[[gnu::always_inline]] inline int insideAt(const ProfileAt& p, const RunPlaces& run, double at) {
    if (at >= 1.0 && at <= p.last - 1.0)
        return 1;
    if (at == 0.0)
        return run.side;
    if (at == p.last)
        return -run.side;
    return -1;
}

// The profile at the k-th delay of a run (the last where k lies beyond the run): read at its step where
// the run tells, worked out otherwise.
double runValue(const ProfileAt& p, const RunPlaces& run, double steps, std::span<const double> delays,
                std::size_t k) {
    if (run.clear) {
        const double at = run.nearest - steps * static_cast<double>(k);
        const int inside = insideAt(p, run, at);
        if (inside != 0)
            return inside > 0 ? p.l[static_cast<std::size_t>(at)] : -kClipped;
    }
    return profileAt(p, delays[std::min(k, delays.size() - 1)]);
}

// The lanes of the q-th four of n delays that hold one.
int lanesOf(std::size_t q, std::size_t n) {
    return n >= 4 * q + 4 ? 0xf : (1 << (n - 4 * q)) - 1;
}

// sumRun in the lanes of AVX2: four delays' steps of a profile at once, read by a gather where the run
// tells where they lie.
[[gnu::target("avx2")]] std::uint64_t sumRunWide(std::span<const ProfileAt> profiles,
                                                 std::span<const double> delays, double steps, double* sums,
                                                 double floor, double best) {
    const std::size_t n = delays.size(), fours = (n + 3) / 4;
    std::uint64_t live = fours == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << fours) - 1;
    const __m256d least = _mm256_set1_pd(floor), above = _mm256_set1_pd(best);
    const __m256d clipped = _mm256_set1_pd(-kClipped), one = _mm256_set1_pd(1.0);
    const __m256d laneSteps = _mm256_setr_pd(0.0, steps, 2.0 * steps, 3.0 * steps);
    const auto apart = static_cast<std::ptrdiff_t>(steps);
    // Without a floor or a best a four is left only where its sums are all -infinity or NaN, which no
    // value added (at most 0) moves: every four may take every profile, and those left are found at
    // the end.
    const bool unpruned = !(floor > -std::numeric_limits<double>::infinity()) &&
                          !(best > -std::numeric_limits<double>::infinity());
    for (const ProfileAt& p : profiles) {
        const RunPlaces run = runPlaces(p, delays);
        if (unpruned && apart == 1 && run.clear && run.nearest - static_cast<double>(4 * fours - 1) >= 1.0 &&
            run.nearest <= p.last - 1.0) {
            // Every step of the fours within the profile: each four read at once.
            const double* const top = p.l + static_cast<std::ptrdiff_t>(run.nearest);
            for (std::size_t q = 0; q < fours; ++q) {
                const __m256d add = _mm256_permute4x64_pd(
                    _mm256_loadu_pd(top - static_cast<std::ptrdiff_t>(4 * q) - 3), 0x1b);
                _mm256_storeu_pd(sums + 4 * q, _mm256_add_pd(_mm256_loadu_pd(sums + 4 * q), add));
            }
            continue;
        }
        const __m256d end = _mm256_set1_pd(p.last);
        const __m256d startIn =
            run.side > 0 ? _mm256_castsi256_pd(_mm256_set1_epi64x(-1)) : _mm256_setzero_pd();
        const __m256d endIn =
            run.side < 0 ? _mm256_castsi256_pd(_mm256_set1_epi64x(-1)) : _mm256_setzero_pd();
        for (std::uint64_t left = live; left != 0; left &= left - 1) {
            const auto q = static_cast<std::size_t>(std::countr_zero(left));
            // The steps of the four (whole numbers, exact).
            const __m256d at =
                _mm256_sub_pd(_mm256_set1_pd(run.nearest - 4.0 * steps * static_cast<double>(q)), laneSteps);
            const __m256d atStart = _mm256_cmp_pd(at, _mm256_setzero_pd(), _CMP_EQ_OQ),
                          atEnd = _mm256_cmp_pd(at, end, _CMP_EQ_OQ);
            __m256d add;
            if (run.clear && (run.side != 0 || _mm256_movemask_pd(_mm256_or_pd(atStart, atEnd)) == 0)) {
                const __m256d within = _mm256_and_pd(_mm256_cmp_pd(at, one, _CMP_GE_OQ),
                                                     _mm256_cmp_pd(at, _mm256_sub_pd(end, one), _CMP_LE_OQ));
                const __m256d inside = _mm256_or_pd(
                    within, _mm256_or_pd(_mm256_and_pd(atStart, startIn), _mm256_and_pd(atEnd, endIn)));
                if (_mm256_movemask_pd(within) == 0xf) {
                    // All four in the profile: steps below one another read at once, or one by one.
                    const double* const first =
                        p.l + static_cast<std::ptrdiff_t>(run.nearest - 4.0 * steps * static_cast<double>(q));
                    add = apart == 1
                              ? _mm256_permute4x64_pd(_mm256_loadu_pd(first - 3), 0x1b)
                              : _mm256_setr_pd(first[0], first[-apart], first[-2 * apart], first[-3 * apart]);
                } else {
                    const __m128i index = _mm256_cvttpd_epi32(_mm256_and_pd(at, inside));
                    add = _mm256_mask_i32gather_pd(clipped, p.l, index, inside, 8);
                }
            } else {
                add = _mm256_setr_pd(
                    runValue(p, run, steps, delays, 4 * q), runValue(p, run, steps, delays, 4 * q + 1),
                    runValue(p, run, steps, delays, 4 * q + 2), runValue(p, run, steps, delays, 4 * q + 3));
            }
            const __m256d sum = _mm256_add_pd(_mm256_loadu_pd(sums + 4 * q), add);
            _mm256_storeu_pd(sums + 4 * q, sum);
            const int lanes = _mm256_movemask_pd(
                _mm256_and_pd(_mm256_cmp_pd(sum, least, _CMP_GE_OQ), _mm256_cmp_pd(sum, above, _CMP_GT_OQ)));
            if ((lanes & lanesOf(q, n)) == 0)
                live &= ~(std::uint64_t{1} << q);
        }
        if (live == 0)
            break;
    }
    if (unpruned)
        for (std::size_t q = 0; q < fours; ++q) {
            const __m256d sum = _mm256_loadu_pd(sums + 4 * q);
            const int lanes = _mm256_movemask_pd(
                _mm256_and_pd(_mm256_cmp_pd(sum, least, _CMP_GE_OQ), _mm256_cmp_pd(sum, above, _CMP_GT_OQ)));
            if ((lanes & lanesOf(q, n)) == 0)
                live &= ~(std::uint64_t{1} << q);
        }
    return live;
}

} // namespace

std::uint64_t sumRun(std::span<const ProfileAt> profiles, std::span<const double> delays, double steps,
                     double* sums, double floor, double best, std::size_t mostLanes) {
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && mostLanes >= 4)
        return sumRunWide(profiles, delays, steps, sums, floor, best);
    const std::size_t n = delays.size(), fours = (n + 3) / 4;
    std::uint64_t live = fours == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << fours) - 1;
    for (const ProfileAt& p : profiles) {
        const RunPlaces run = runPlaces(p, delays);
        for (std::uint64_t left = live; left != 0; left &= left - 1) {
            const auto q = static_cast<std::size_t>(std::countr_zero(left));
            int lanes = 0;
            for (std::size_t k = 4 * q; k < 4 * q + 4; ++k) {
                sums[k] += runValue(p, run, steps, delays, k);
                if (sums[k] >= floor && sums[k] > best)
                    lanes |= 1 << (k - 4 * q);
            }
            if ((lanes & lanesOf(q, n)) == 0)
                live &= ~(std::uint64_t{1} << q);
        }
        if (live == 0)
            break;
    }
    return live;
}

} // namespace Vantrel
