// The relations of the loop data as the host reads them (IPvRelations): the fits the views draw, with
// the points each rests on.
#include "analysis/TarvikData.h"

#include "analysis/LineFit.h"
#include "analysis/LoopParameters.h"
#include "analysis/LoopsInPlace.h"
#include "core/ModuleWorkers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvik {

namespace {

// Turns the loop data into fit records for the host and keeps them until something they rest on
// changes. GetRelation compares a snapshot of the loop version, statistics and relation types with
// the kept one, and on a difference has FitRelations refill the whole table. That takes the two
// pressure-volume relations from RelationFigures and gathers four more lines from mLoopLinePoints,
// which ReadLoopLinePoints must bring up to date first. GetIntersection stands apart and does not
// use the table. NaN marks a figure that does not exist.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A value that is not finite (a slope of 0 gives an infinite x at zero) as NaN.
double FiniteOrNaN(double v) {
    return std::isfinite(v) ? v : kNaN;
}

// The count, range and mean of the points' x.
void DescribePoints(const std::vector<double>& x, PvRelationFit& fit) {
    fit.points = static_cast<std::int32_t>(x.size());
    // Set ahead of the empty test: with no points there is no element to dereference, and the mean
    // would be 0 / 0.
    fit.lowest = fit.highest = fit.mean = kNaN;
    if (x.empty())
        return;
    const auto [low, high] = std::minmax_element(x.begin(), x.end());
    fit.lowest = *low;
    fit.highest = *high;
    double sum = 0.0;
    for (const double v : x)
        sum += v;
    fit.mean = sum / static_cast<double>(x.size());
}

} // namespace

PvRelationFit TarvikData::LineFigures(const LineFit& line) {
    PvRelationFit fit;
    fit.form = kPvLine;
    fit.points = line.count();
    fit.lowest = line.lowestX();
    fit.highest = line.highestX();
    fit.mean = line.meanX();
    fit.rSquared = fit.xAtZero = kNaN;
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    // Without a solution the count, range and mean still stand, while rSquared and xAtZero stay
    // NaN.
    if (SolveRelation(line, intercept, slope, rSquared)) {
        fit.fitted = 1;
        fit.terms[0] = intercept;
        fit.terms[1] = slope;
        fit.rSquared = rSquared;
        // Solves 0 = intercept + slope * x: an intercept of -20 with a slope of 2 gives x = 10.
        fit.xAtZero = FiniteOrNaN(-intercept / slope);
    }
    return fit;
}

PvRelationFit TarvikData::RelationFigures(bool endSystolic) {
    const std::int32_t type = endSystolic ? mDocument.GetEspvrType() : mDocument.GetEdpvrType();
    if (type == EspvrLinear) // the linear type is 0 for both
        return LineFigures(IncludedLine(endSystolic));
    PvRelationFit fit;
    fit.form = endSystolic ? kPvQuadratic : kPvExponential;
    fit.rSquared = fit.xAtZero = kNaN;
    std::vector<double> x, y;
    // Only x is used here, to describe the points; the curve fits below are not handed these
    // vectors.
    CollectRelationData(endSystolic, true, !endSystolic, x, y);
    DescribePoints(x, fit);
    const std::int32_t curve =
        endSystolic ? static_cast<std::int32_t>(EspvrQuadratic) : static_cast<std::int32_t>(EdpvrExponential);
    if (type != curve)
        return fit; // a type of no relation: nothing fitted
    if (endSystolic) {
        std::vector<double> terms;
        double rSquared = 0.0;
        // The size test also bounds the copy into fit.terms, which writes as many values as the
        // vector holds.
        if (FitQuadraticRelation(terms, &rSquared, true) && terms.size() == 3) {
            fit.fitted = 1;
            std::copy(terms.begin(), terms.end(), fit.terms);
            fit.rSquared = rSquared;
        }
    } else {
        double amplitude = 0.0, rate = 0.0, rSquared = kNaN;
        if (FitExponentialRelation(&amplitude, &rate, &rSquared, true)) {
            fit.fitted = 1;
            fit.terms[0] = amplitude;
            fit.terms[1] = rate;
            fit.rSquared = rSquared;
        }
    }
    return fit;
}

void TarvikData::FitRelations() {
    // Both objects last until the function returns, so they span the two relation fits and the
    // loop reading alike.
    const RelationPointsKept kept(*this);
    const VChanData::OneKeptAnswer answered(mVchan);
    PvRelationFit* fits = mRelations.fits;
    fits[kPvEspvr] = RelationFigures(true);
    fits[kPvEdpvr] = RelationFigures(false);
    // The lines over every loop by global index (as LoopLine and PVALine), in one reading.
    LineFit prsw, dPdtMax, pvaVed, pvaPes;
    ReadLoopLinePoints();
    // Dereferenced below without a test: GetRelation returns before calling here when there are no
    // statistics.
    const EventStats* stats = mVchan.GetStats();
    for (std::size_t i = 0; i < mLoopLinePoints.size(); ++i) {
        const LoopLinePoint& loop = mLoopLinePoints[i];
        const auto global = static_cast<std::int32_t>(i);
        if (!loop.read || loop.state != TarvikEvent::Valid ||
            stats->GetEventState(global) == TarvikEvent::Marked)
            continue;
        prsw.Add(static_cast<float>(loop.ved), static_cast<float>(loop.sw));
        dPdtMax.Add(static_cast<float>(loop.ved), static_cast<float>(loop.dPdtMax));
        PVAEvent pva;
        // A loop without a PVA has already entered the first two lines, so the counts can differ:
        // 10 loops, 2 of them without, give 10 points there and 8 in the PVA lines.
        if (!mVchan.GetPVAByIndex(global, pva))
            continue;
        pvaVed.Add(static_cast<float>(loop.ved), static_cast<float>(pva.pva));
        pvaPes.Add(static_cast<float>(loop.pes), static_cast<float>(pva.pva));
    }
    fits[kPvPrsw] = LineFigures(prsw);
    fits[kPvDpdtMaxEdv] = LineFigures(dPdtMax);
    fits[kPvPvaEdv] = LineFigures(pvaVed);
    fits[kPvPvaEsp] = LineFigures(pvaPes);
}

// Every loop by global index as the host gives it, read again only when the loops may have changed.
// A loop that cannot be read takes no part, and the loops are read again next time.
void TarvikData::ReadLoopLinePoints() {
    const EventStats* stats = mVchan.GetStats();
    const std::int32_t total = TotalCount();
    // An address alone cannot tell a new statistics object from an earlier one at the same place,
    // so the identity goes with it.
    const LoopsReadKey key{mVchan.LoopChanges(), stats, stats != nullptr ? stats->identity() : 0, total};
    if (mLoopLinePointsKey == key && (mKeepRelationPoints || mVchan.EventsKept()))
        return;
    // Dropped before the points are overwritten, so an incomplete reading cannot pass for a
    // current one.
    mLoopLinePointsKey.reset();
    // A negative total must become 0 before the cast, or it would turn into a huge size. Entries
    // not filled later keep their default state, which FitRelations tests through read.
    mLoopLinePoints.assign(static_cast<std::size_t>(std::max(total, 0)), LoopLinePoint{});
    const auto point = [](const TarvikEvent& loop) {
        return LoopLinePoint{LoopVed(loop), loop.sw, loop.dPdtMax, LoopPes(loop), loop.state, true};
    };
    // Many loops that the host keeps in place are read on the workers too.
    Ovo::Workers* const workers = mLoopLinePoints.size() >= kManyLoops ? Ovo::ModuleWorkers() : nullptr;
    std::vector<const unsigned char*> at;
    if (workers != nullptr && mVchan.HostLoopsByIndexInPlace(total, at)) {
        // One byte for each part rather than vector<bool>, whose packed bits share memory and
        // would race between workers. The points need no lock, as each index writes its own
        // element.
        std::vector<std::uint8_t> partFailed(LoopParts(*workers, at.size()), 0);
        ForEachLoopInPlace(*workers, at, [&](std::size_t p, std::size_t i, const TarvikEvent* loop) {
            if (loop == nullptr)
                partFailed[p] = 1;
            else
                mLoopLinePoints[i] = point(*loop);
        });
        if (std::find(partFailed.begin(), partFailed.end(), 1) == partFailed.end())
            mLoopLinePointsKey = key;
        return;
    }
    bool failed = false;
    TarvikEvent loop;
    for (std::int32_t i = 0; i < total; ++i) {
        if (!mVchan.GetHostLoopByIndex(i, loop)) {
            failed = true;
            continue;
        }
        mLoopLinePoints[static_cast<std::size_t>(i)] = point(loop);
    }
    if (!failed)
        mLoopLinePointsKey = key;
}

HRESULT TarvikData::GetRelation(std::int32_t relation, PvRelationFit* fit) {
    if (fit == nullptr)
        return E_POINTER;
    *fit = PvRelationFit{};
    // The relation indexes the fits array directly, so it must be in range. The caller's record is
    // already reset by now, also for the S_FALSE return below.
    if (relation < 0 || relation >= kPvRelationCount)
        return E_INVALIDARG;
    const EventStats* stats = mVchan.GetStats();
    if (stats == nullptr)
        return S_FALSE;
    // The values are given by position and must follow the member order of KeptRelations; the last
    // one starts the fits empty.
    const KeptRelations now{true,
                            mLoopsVersion,
                            stats,
                            stats->total(),
                            stats->included(),
                            mDocument.GetEspvrType(),
                            mDocument.GetEdpvrType(),
                            {}};
    const KeptRelations& was = mRelations;
    if (!was.kept || was.version != now.version || was.stats != now.stats || was.total != now.total ||
        was.included != now.included || was.espvrType != now.espvrType || was.edpvrType != now.edpvrType) {
        // Must come before FitRelations, which writes into mRelations.fits; assigned afterwards,
        // it would wipe the new fits. It also changes was, a reference to the same object.
        mRelations = now;
        FitRelations();
    }
    *fit = mRelations.fits[relation];
    return S_OK;
}

HRESULT TarvikData::GetIntersection(PvIntersection* meet) {
    if (meet == nullptr)
        return E_POINTER;
    *meet = PvIntersection{};
    meet->searchedFrom = meet->searchedTo = kNaN;
    if (mVchan.GetStats() == nullptr)
        return S_FALSE;
    double pressure = 0.0, volume = 0.0;
    const bool found = FitPressureVolumeRelations(pressure, volume);
    if (found) {
        meet->found = 1;
        meet->volume = volume;
        meet->pressure = pressure;
    }
    // Read after the fit and outside the test, so the searched range is reported with S_OK even
    // when no intersection was found.
    meet->searchedFrom = mIntersectionSearched.low;
    meet->searchedTo = mIntersectionSearched.high;
    return S_OK;
}

} // namespace Tarvik
