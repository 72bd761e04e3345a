/*
 * Evaluates fitted pressure-volume curves and finds where the end-systolic one climbs above the
 * end-diastolic one. IntersectionRange turns loop volumes into a search interval;
 * IntersectRelations scans it downwards in steps, bisects the first suitable step and checks the
 * result on both curves. Each stage reports failure as an empty optional.
 */
#include "analysis/PVRelation.h"

#include <algorithm>
#include <cmath>

namespace Tarvik {

double PVRelation::Pressure(double v) const {
    switch (kind) {
    case Kind::Line:
        return c[0] * v + c[1];
    case Kind::Quadratic:
        return v * c[2] * v + v * c[1] + c[0];
    case Kind::Exponential:
        return c[1] * std::exp(c[0] * v);
    }
    return 0.0;
}

std::optional<VolumeRange> IntersectionRange(double smallestVes, double largestVed) {
    if (!std::isfinite(smallestVes) || !std::isfinite(largestVed))
        return std::nullopt;
    const double low = std::min(smallestVes, largestVed), high = std::max(smallestVes, largestVed);
    // Volumes 40 and 120 give a margin of max(80, 120) = 120, hence a range from -80 to 240.
    const double margin = kIntersectionMargin * std::max(high - low, std::fabs(largestVed));
    // The margin is zero only when both volumes are 0; it can also overflow to infinity.
    if (!(margin > 0.0) || !std::isfinite(margin))
        return std::nullopt;
    return VolumeRange{low - margin, high + margin};
}

std::optional<PVPoint> IntersectRelations(const PVRelation& es, const PVRelation& ed,
                                          const VolumeRange& range) {
    const double width = range.high - range.low;
    if (!(width > 0.0) || !std::isfinite(width))
        return std::nullopt;
    const auto gap = [&](double v) { return es.Pressure(v) - ed.Pressure(v); };
    // From the top of the range down: the first step whose upper end has the ESPVR above the EDPVR and
    // whose lower end has it at or below.
    double upper = range.high, upperGap = gap(upper);
    for (int i = kIntersectionSteps - 1; i >= 0; --i) {
        double lower = range.low + width * i / kIntersectionSteps;
        const double lowerGap = gap(lower);
        // A NaN gap fails these comparisons, so such a step is passed over.
        if (upperGap > 0.0 && lowerGap <= 0.0) {
            while (upper - lower > kVolumeTolerance * width) {
                // Each halving keeps the gap positive at upper, so the crossing stays bracketed.
                const double middle = 0.5 * (lower + upper);
                if (middle <= lower || middle >= upper)
                    break; // no double lies between them
                (gap(middle) > 0.0 ? upper : lower) = middle;
            }
            const double volume = 0.5 * (lower + upper);
            const double pressure = es.Pressure(volume);
            // Written as a negation so that a NaN gap is rejected too; lower steps are not tried
            // afterwards.
            if (!(std::fabs(gap(volume)) <= kPressureTolerance * std::max(1.0, std::fabs(pressure))))
                return std::nullopt;
            return PVPoint{volume, pressure};
        }
        upper = lower;
        upperGap = lowerGap;
    }
    return std::nullopt;
}

} // namespace Tarvik
