// Straight-line relations over loops and the nonlinear pressure-volume relation fits.
#include "analysis/TarvikData.h"

#include "analysis/ExponFunc.h"
#include "analysis/LineFit.h"
#include "analysis/LoopParameters.h"
#include "analysis/PVRelation.h"
#include "analysis/QuadraticFunc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvik {

namespace {

// A quadratic has three coefficients, so fewer than three points cannot fix it.
constexpr std::size_t kQuadraticMinimumPoints = 3;
// The exponential has two unknowns, amplitude and rate. Only points with a pressure above zero
// count towards this minimum.
constexpr std::size_t kExponentialMinimumPoints = 2;

// A loop value as the lines take it: rounded to single precision.
double Single(double v) {
    // The cast to float does the rounding and the return widens it again, so 0.1 comes back as
    // about 0.1000000015. The curve fits take their points unrounded from CollectRelationData.
    return static_cast<float>(v);
}

} // namespace

// points(i, loop, x, y): the point of loop i by global index; false when the loop cannot be read.
template <class Points> LineFit TarvikData::GlobalLine(Points points) {
    // One loop object is reused for the whole pass, so the callback must fill it, state included,
    // before it returns true.
    const std::int32_t total = TotalCount();
    LineFit line;
    TarvikEvent loop;
    for (std::int32_t i = 0; i < total; ++i) {
        double x = 0.0, y = 0.0;
        // The order matters: state belongs to the loop just read only once points has succeeded. A
        // loop that fails either test is skipped and the pass goes on.
        if (points(i, loop, x, y) && loop.state == TarvikEvent::Valid)
            line.Add(Single(x), Single(y));
    }
    return line;
}

// The line through (x, y) of the loops by global index, read with or without volume correction.
LineFit TarvikData::LoopLine(bool withoutVP, double TarvikEvent::*x, double TarvikEvent::*y) {
    // The member pointers choose which two loop values are paired, so one routine serves several
    // lines. GlobalLine calls the lambda before it returns, so the captured this stays valid.
    return GlobalLine([this, withoutVP, x, y](std::int32_t i, TarvikEvent& loop, double& px, double& py) {
        if (!(withoutVP ? mVchan.GetLoopWithoutVPByIndex(i, loop) : mVchan.GetLoopByIndex(i, loop)))
            return false;
        px = loop.*x;
        py = loop.*y;
        return true;
    });
}

LineFit TarvikData::PVALine(LoopAccessor accessor) {
    return GlobalLine([this, accessor](std::int32_t i, TarvikEvent& loop, double& x, double& y) {
        PVAEvent pva;
        // Both reads use the same index, which keeps x and y from the same loop. If either fails,
        // the loop gives no point. The accessor is called without a null test here; FitPVALine
        // makes that test first.
        if (!mVchan.GetLoopByIndex(i, loop) || !mVchan.GetPVAByIndex(i, pva))
            return false;
        x = accessor(loop);
        y = pva.pva;
        return true;
    });
}

// Fitted once for the usable points as they were made: the loop view, the table's relations and
// the pressure-volume areas' formula all ask for the same lines after a change.
LineFit TarvikData::IncludedLine(bool endSystolic) {
    // This call has to come before the comparison below, because it may rebuild the points and
    // raise mRelationPointsMade. Tested the other way round, a line fitted to the previous points
    // would pass as current.
    const std::vector<RelationPoint>& points = UsableRelationPoints();
    KeptLine& kept = mIncludedLines[endSystolic ? 1 : 0];
    if (kept.line && kept.pointsMade == mRelationPointsMade)
        return *kept.line;
    LineFit line;
    for (const RelationPoint& p : points)
        line.Add(Single(endSystolic ? p.ves : p.ved), Single(endSystolic ? p.pes : p.ped));
    kept = {mRelationPointsMade, line};
    return line;
}

// The span test runs first, so volumes lying too close together return false without Solve being
// called, and the three outputs keep the caller's values.
bool TarvikData::SolveRelation(const LineFit& line, double& intercept, double& slope, double& rSquared) {
    return PvSpansEnough(line.lowestX(), line.highestX(), line.meanX()) &&
           line.Solve(intercept, slope, rSquared);
}

// Applies the same point filter as CollectRelationData but always measures unscaled volumes, so
// the answer does not depend on the units a fit asks for. For volumes 40, 50 and 90 it passes on
// lowest 40, highest 90 and mean 60.
bool TarvikData::RelationSpansEnough(bool endSystolic, bool positivePressure) {
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest, sum = 0.0;
    std::size_t count = 0;
    for (const RelationPoint& point : UsableRelationPoints()) {
        const double v = endSystolic ? point.ves : point.ved, p = endSystolic ? point.pes : point.ped;
        if (!std::isfinite(v) || !std::isfinite(p) || (positivePressure && !(p > 0.0)))
            continue; // as CollectRelationData
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
        ++count;
    }
    // The count test comes first because without points the mean would be zero divided by zero and
    // the limits would still be infinite.
    return count > 0 && PvSpansEnough(lowest, highest, sum / static_cast<double>(count));
}

bool TarvikData::FitPRSWLine(double& intercept, double& slope, double& rSquared) {
    return SolveRelation(LoopLine(false, &TarvikEvent::ved, &TarvikEvent::sw), intercept, slope, rSquared);
}

bool TarvikData::FitdPdtMaxEDVLine(double& intercept, double& slope, double& rSquared) {
    return SolveRelation(LoopLine(false, &TarvikEvent::ved, &TarvikEvent::dPdtMax), intercept, slope,
                         rSquared);
}

// Uses the volumes read without correction and goes straight to Solve, so the span test in
// SolveRelation does not apply to this line.
bool TarvikData::FitSalineLine(double& intercept, double& slope, double& rSquared) {
    return LoopLine(true, &TarvikEvent::ved, &TarvikEvent::ves).Solve(intercept, slope, rSquared);
}

bool TarvikData::FitPVALine(LoopAccessor accessor, double& intercept, double& slope, double& rSquared) {
    return accessor != nullptr && SolveRelation(PVALine(accessor), intercept, slope, rSquared);
}

bool TarvikData::FitLinearEDPVR(double& intercept, double& slope, double& rSquared) {
    return SolveRelation(IncludedLine(false), intercept, slope, rSquared);
}

bool TarvikData::FitLinearESPVR(double& intercept, double& slope, double& rSquared) {
    return SolveRelation(IncludedLine(true), intercept, slope, rSquared);
}

// Only the outermost of nested guards has mOuter set. It alone drops the keys on entry and ends
// the keeping on exit, so an inner guard neither forces a new read nor ends the outer one's scope.
TarvikData::RelationPointsKept::RelationPointsKept(TarvikData& data)
    : mData(data), mOuter(!data.mKeepRelationPoints) {
    // While the flag is set, a matching key is enough to reuse points. Old keys must therefore go
    // first, or points read before this scope would be served throughout it.
    if (mOuter && !mData.mVchan.EventsKept()) {
        // The host's loops may have changed: read them at the first fit.
        mData.mRelationPointsKey.reset();
        mData.mIncludedPointsKey.reset();
        mData.mLoopLinePointsKey.reset();
    }
    mData.mKeepRelationPoints = true;
}

TarvikData::RelationPointsKept::~RelationPointsKept() {
    if (mOuter)
        mData.mKeepRelationPoints = false;
}

// Returns a reference to the member vector, which a later rebuild clears and refills. Do not hold
// it across calls that may change the loops or their states.
const std::vector<TarvikData::RelationPoint>& TarvikData::UsableRelationPoints() {
    const EventStats* stats = mVchan.GetStats();
    const RelationPointsKey key{mVchan.LoopChanges(), stats, stats != nullptr ? stats->changes() : 0};
    // An equal key is not enough by itself: the points are reused only inside a RelationPointsKept
    // scope or while the channel keeps its events.
    if (mRelationPointsKey == key && (mKeepRelationPoints || mVchan.EventsKept()))
        return mRelationPoints;
    mRelationPoints.clear();
    mRelationPointsKey.reset();
    // Raised on every rebuild, even if the points come out the same. IncludedLine and the raw
    // exponential fit compare against it to tell whether their results still belong to these
    // points.
    ++mRelationPointsMade;
    const std::int32_t included = IncludedCount();
    const bool failed = !ReadIncludedPoints();
    // Room for them all at once: growing would copy them and fault in the fresh pages of every size.
    mRelationPoints.reserve(static_cast<std::size_t>(std::max(included, 0)));
    // Marked loops are filtered here and not while reading. This key follows stats->changes() but
    // the read key follows stats->identity(), so a change seen only by the former filters again
    // without reading the loops again.
    for (const IncludedPoint& p : mIncludedPoints)
        if (p.point.state == TarvikEvent::Valid && stats->GetEventState(p.stateKey) != TarvikEvent::Marked)
            mRelationPoints.push_back({p.point.ves, p.point.pes, p.point.ved, p.point.ped});
    // After a failed read the points that were obtained are still returned, but with no key set
    // the next call rebuilds them.
    if (!failed)
        mRelationPointsKey = key;
    return mRelationPoints;
}

// The included loops' points as the host gives them, read again only when the loops may have
// changed. A loop that cannot be read is left out, and the points are read again next time.
bool TarvikData::ReadIncludedPoints() {
    const EventStats* stats = mVchan.GetStats();
    const std::int32_t included = IncludedCount();
    const LoopsReadKey key{mVchan.LoopChanges(), stats, stats != nullptr ? stats->identity() : 0, included};
    if (mIncludedPointsKey == key && (mKeepRelationPoints || mVchan.EventsKept()))
        return true;
    mIncludedPoints.clear();
    mIncludedPointsKey.reset();
    // The count is held at zero or above because a negative value cast to size_t would ask for an
    // enormous reservation.
    mIncludedPoints.reserve(static_cast<std::size_t>(std::max(included, 0)));
    IncludedPoint read;
    bool failed = false;
    for (std::int32_t i = 0; i < included; ++i) {
        if (mVchan.GetUnmarkedLoopPoint(i, read.point, read.stateKey))
            mIncludedPoints.push_back(read);
        else
            failed = true;
    }
    if (!failed)
        mIncludedPointsKey = key;
    return !failed;
}

// Appends to x and y, which stay paired by index, and leaves what they already hold in place.
void TarvikData::CollectRelationData(bool endSystolic, bool rawUnits, bool positivePressure,
                                     std::vector<double>& x, std::vector<double>& y) {
    const std::uint32_t volumeChannel = mDocument.GetVolumeChannel();
    const std::uint32_t pressureChannel = mDocument.GetPressureChannel();
    const std::vector<RelationPoint>& points = UsableRelationPoints();
    x.reserve(x.size() + points.size());
    y.reserve(y.size() + points.size());
    for (const RelationPoint& point : points) {
        double v = endSystolic ? point.ves : point.ved;
        double p = endSystolic ? point.pes : point.ped;
        // The test is on the unscaled values, so the same loops are chosen with or without channel
        // scaling.
        if (!std::isfinite(v) || !std::isfinite(p) || (positivePressure && !(p > 0.0)))
            continue;
        if (!rawUnits) {
            mDocument.ApplyChannelScaling(volumeChannel, v);
            mDocument.ApplyChannelScaling(pressureChannel, p);
        }
        x.push_back(v);
        y.push_back(p);
    }
}

bool TarvikData::FitQuadraticRelation(std::vector<double>& params, double* rSquared, bool rawUnits) {
    std::vector<double> x, y;
    CollectRelationData(true, rawUnits, false, x, y);
    if (x.size() < kQuadraticMinimumPoints || !RelationSpansEnough(true, false))
        return false;
    const QuadraticFunc model;
    // Raw and scaled fits have separate memos, so asking for one does not displace the other.
    CurveFitMemo& memo = mQuadraticFits[rawUnits ? 0 : 1];
    std::vector<double> p;
    // The points are moved away here, so the size test has to come earlier.
    bool ok = memo.Fit(model, std::move(x), std::move(y), p);
    if (ok && rSquared)
        ok = memo.RSquared(model, *rSquared);
    // Reached even when the fit or its rSquared failed, so params may change on a false return.
    // The early return above leaves it alone.
    params = p;
    return ok;
}

TarvikData::EndDiastolicPressures TarvikData::GetEndDiastolicPressures() {
    EndDiastolicPressures pressures;
    const std::uint32_t pressureChannel = mDocument.GetPressureChannel();
    for (const RelationPoint& point : UsableRelationPoints()) {
        if (!std::isfinite(point.ved) || !std::isfinite(point.ped))
            continue;
        ++pressures.loops;
        // The sign is judged on the raw pressure, before scaling; lowest below is kept in scaled
        // units.
        if (!(point.ped > 0.0)) // as CollectRelationData leaves them out of the exponential
            ++pressures.notPositive;
        double shown = point.ped;
        mDocument.ApplyChannelScaling(pressureChannel, shown);
        // Written as a negation so that it also holds when lowest is NaN. From such a start,
        // pressures 8, 5 and 6 leave 5.
        if (!(shown >= pressures.lowest))
            pressures.lowest = shown;
    }
    return pressures;
}

bool TarvikData::FitExponentialRelation(double* amplitude, double* rate, double* rSquared, bool rawUnits) {
    const ExponFunc model;
    CurveFitMemo& memo = mExponentialFits[rawUnits ? 0 : 1];
    std::vector<double> p;
    bool fitted = false;
    // A check asks for the curve in raw units several times over the same points (the areas' formula,
    // the relations the host reads, their intersection, the loop view): they are collected once.
    UsableRelationPoints();
    if (rawUnits && mRawExponentialMade == mRelationPointsMade) {
        // The refusal has to be remembered separately: Fit was not called for these points, so
        // LastFit would answer for an earlier set.
        if (mRawExponentialTooFew)
            return false;
        fitted = memo.LastFit(p);
    } else {
        std::vector<double> x, y;
        CollectRelationData(false, rawUnits, true, x, y);
        // Pressures at or below zero are already gone here. Three loops with pressures 4, 0 and -1
        // leave one point, which is too few.
        const bool tooFew = x.size() < kExponentialMinimumPoints || !RelationSpansEnough(false, true);
        if (rawUnits) {
            mRawExponentialMade = mRelationPointsMade;
            mRawExponentialTooFew = tooFew;
        }
        if (tooFew)
            return false;
        fitted = memo.Fit(model, std::move(x), std::move(y), p);
    }
    // The parameters are ordered rate, then amplitude. A negative amplitude is refused, while zero
    // passes.
    bool ok = fitted && p[1] >= 0.0;
    if (ok && rSquared)
        memo.RSquared(model, *rSquared);
    if (amplitude)
        *amplitude = p[1];
    if (rate)
        *rate = p[0];
    return ok;
}

bool TarvikData::FitPressureVolumeRelations(double& pressure, double& volume) {
    // This flag is the only test made before the kept crossing is returned, so whatever changes
    // the points or the relation types must clear it first.
    if (mIntersectionValid) {
        pressure = mIntersectionPressure;
        volume = mIntersectionVolume;
        return true;
    }
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Set to NaN before any early return, so a failed search does not leave the range of an
    // earlier one behind.
    mIntersectionSearched = {kNaN, kNaN};
    const std::int32_t esType = mDocument.GetEspvrType();
    const std::int32_t edType = mDocument.GetEdpvrType();
    PVRelation es, ed;
    double a = 0.0, b = 0.0, r = 0.0;
    if (edType == EdpvrExponential) {
        double amplitude = 0.0, rate = 0.0;
        // Raw units are asked for because the straight lines are fitted to unscaled points, and
        // both relations must share units to be intersected.
        if (!FitExponentialRelation(&amplitude, &rate, nullptr, true))
            return false;
        ed = PVRelation::Exponential(amplitude, rate);
    } else if (edType == EdpvrLinear) {
        if (!FitLinearEDPVR(b, a, r))
            return false;
        // The fit returns its intercept in b and its slope in a, hence the order of the arguments.
        ed = PVRelation::Line(b, a);
    } else {
        return false; // no end-diastolic relation of that kind
    }
    if (esType == EspvrLinear) {
        if (!FitLinearESPVR(b, a, r))
            return false;
        es = PVRelation::Line(b, a);
    } else if (esType == EspvrQuadratic) {
        std::vector<double> p;
        if (!FitQuadraticRelation(p, nullptr, true))
            return false;
        es = PVRelation::Quadratic(p[0], p[1], p[2]);
    } else {
        return false;
    }
    // The search range comes from the smallest end-systolic and the largest end-diastolic volume:
    // 40 and 35 with 110 and 120 give 35 and 120. A volume counts only if its own pressure is
    // finite too.
    double smallestVes = std::numeric_limits<double>::infinity(), largestVed = -smallestVes;
    for (const RelationPoint& point : UsableRelationPoints()) {
        if (std::isfinite(point.ves) && std::isfinite(point.pes))
            smallestVes = std::min(smallestVes, point.ves);
        if (std::isfinite(point.ved) && std::isfinite(point.ped))
            largestVed = std::max(largestVed, point.ved);
    }
    const std::optional<VolumeRange> range = IntersectionRange(smallestVes, largestVed);
    if (!range)
        return false;
    // Stored before the search, so the range remains available when the relations do not meet in
    // it.
    mIntersectionSearched = *range;
    const std::optional<PVPoint> meet = IntersectRelations(es, ed, *range);
    if (!meet)
        return false;
    // Only a crossing that was found is kept; after a failure the next call fits and searches
    // again.
    mIntersectionVolume = volume = meet->volume;
    mIntersectionPressure = pressure = meet->pressure;
    mIntersectionValid = 0xFFFF;
    return true;
}

} // namespace Tarvik
