#pragma once

#include <optional>

namespace Tarvik {

// A fitted end-systolic or end-diastolic pressure-volume relation P(V): a straight line
// P = slope V + intercept, a quadratic P = p0 + p1 V + p2 V^2, or an exponential P = amplitude e^(rate V).
struct PVRelation {
    enum class Kind { Line, Quadratic, Exponential };

    Kind kind = Kind::Line;
    double c[3] = {0.0, 0.0,
                   0.0}; // Line: slope, intercept; Quadratic: p0, p1, p2; Exponential: rate, amplitude

    static PVRelation Line(double intercept, double slope) { return {Kind::Line, {slope, intercept, 0.0}}; }
    static PVRelation Quadratic(double p0, double p1, double p2) { return {Kind::Quadratic, {p0, p1, p2}}; }
    static PVRelation Exponential(double amplitude, double rate) {
        return {Kind::Exponential, {rate, amplitude, 0.0}};
    }

    double Pressure(double v) const;
};

// The volumes the intersection of the relations is looked for in: from the smallest end-systolic to
// the largest end-diastolic volume of the loops the relations rest on, widened on either side by
// kIntersectionMargin times the larger of that span and the largest end-diastolic volume's magnitude,
// so that the search reaches below zero volume, where a heart's V0 lies, however its volumes are
// offset. None when the loops give no finite volumes.
inline constexpr double kIntersectionMargin = 1.0;
struct VolumeRange {
    double low = 0.0;
    double high = 0.0;
};
std::optional<VolumeRange> IntersectionRange(double smallestVes, double largestVed);

// The grid the intersection is first bracketed on, the bisection's tolerance and the test the point
// found must pass: the search interval is cut into kIntersectionSteps steps; bisection stops once the
// bracket is kVolumeTolerance of the interval wide; the two curves' pressures at the volume found
// must then agree within kPressureTolerance of the larger of that pressure and 1 (in the pressure's
// unit), so that the point lies on both curves.
inline constexpr int kIntersectionSteps = 4096;
inline constexpr double kVolumeTolerance = 1e-14;
inline constexpr double kPressureTolerance = 1e-9;

// The volume and pressure where the end-systolic relation es meets the end-diastolic relation ed
// inside range: the crossing at which the ESPVR rises from below the EDPVR to above it (below the
// point the loops' pressures fall to the EDPVR when filling, above it they are ejected against the
// ESPVR), the highest such crossing in the range when a quadratic or an exponential gives several.
// The crossing is bracketed on a grid from the top of the range down and then bisected (a sign change
// of es - ed between two grid points). None when there is no such crossing in the range (the curves
// do not meet there, or the ESPVR falls through the EDPVR, as one with a negative slope does) or the
// point found is not on both curves within kPressureTolerance. The pressure is es's at the volume.
struct PVPoint {
    double volume = 0.0;
    double pressure = 0.0;
};
std::optional<PVPoint> IntersectRelations(const PVRelation& es, const PVRelation& ed,
                                          const VolumeRange& range);

} // namespace Tarvik
