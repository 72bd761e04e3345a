/*
 * Answers the graph view base's questions for the four relation plots: line, titles, units, axis
 * ranges and help texts. The views keep no results here; each answer is taken from the document's
 * loop data at the time of the call, so it follows the current analysis. A regression or range
 * query returns false when there is no loop data. Both pressure-volume-area plots share one fit,
 * one y extent and one explanation for an empty plot, and differ only in the loop quantity on x.
 */
#include "views/TarvikRelationViews.h"

#include "analysis/TarvikData.h"
#include "document/TarvikDocument.h"
#include "workflow/ChannelQueries.h"

namespace Tarvik {

namespace {

Ovo::String Text(UINT id) {
    return LoadViewTitle(id);
}

// Extents of a point list: x first. Only written when the list can be drawn.
bool WriteRange(bool drawable, const PlotExtent& x, const PlotExtent& y, float* xMin, float* xMax,
                float* yMin, float* yMax) {
    // A false return leaves the caller's four values untouched, so they must not be read after it.
    if (!drawable)
        return false;
    // Each bound is optional: a caller that wants only some of them passes null for the others.
    if (xMin != nullptr)
        *xMin = x.minimum;
    if (xMax != nullptr)
        *xMax = x.maximum;
    if (yMin != nullptr)
        *yMin = y.minimum;
    if (yMax != nullptr)
        *yMax = y.maximum;
    return true;
}

constexpr UINT kNoLoopsText = 22988, kPvaWhileSamplingText = 22989, kPvaTooFewLoopsText = 22990,
               kPvaRelationsApartText = 22991, kPvaNarrowSpanText = 22992;

// Whether the ESPVR or the EDPVR has points that spread too little to define it (PvSpansEnough).
bool RelationTooNarrow(TarvikData& loops) {
    // A relation that cannot be had, or that rests on fewer than two points, does not count as
    // narrow; the caller then falls back to the text about relations lying apart.
    for (const std::int32_t relation : {kPvEspvr, kPvEdpvr}) {
        PvRelationFit fit;
        if (loops.GetRelation(relation, &fit) == S_OK && fit.points >= 2 &&
            !PvSpansEnough(fit.lowest, fit.highest, fit.mean))
            return true;
    }
    return false;
}

// Why a pressure-volume-area plot shows no point: no loops, the newest loops only while analysing the
// samples as they come in, or no loop with an area (the ESPVR and EDPVR, which close every loop's area,
// are missing, rest on loops of too little spread, or do not meet near the loops).
Ovo::String PvaAbsentReason(TarvikGraphViewBase& view) {
    // The order of the tests decides the text: each later one relies on the earlier ones having
    // failed. The null test must come first, since the extent and the loop count test further down
    // use the pointer.
    TarvikData* loops = view.Loops();
    if (loops == nullptr || view.LoopCount() == 0)
        return CachedString(kNoLoopsText);
    if (view.IsLatestLoopsOnly())
        return CachedString(kPvaWhileSamplingText);
    const PlotExtent& pva = loops->PvaExtent();
    // An extent whose minimum does not exceed its maximum holds at least one value, so there are
    // points to show and the reason is empty. An extent without values is recognised by its bounds
    // being the wrong way round.
    if (pva.minimum <= pva.maximum)
        return Ovo::String();
    if (!loops->HasEnoughLoops())
        return CachedString(kPvaTooFewLoopsText);
    // Enough loops but no area leaves the two relations as the cause: spread is tested first, and
    // only if both pass is their position blamed.
    return CachedString(RelationTooNarrow(*loops) ? kPvaNarrowSpanText : kPvaRelationsApartText);
}

} // namespace

// --- dP/dt max against end-diastolic volume -------------------------------------------------------------

bool TarvikdPdTMaxEDVGraphView::GetRegression(double& b, double& a, double& r) {
    TarvikData* loops = Loops();
    // The null test short-circuits, so without loop data the fit is not called and b, a and r keep
    // the caller's values.
    return loops != nullptr && loops->FitdPdtMaxEDVLine(b, a, r);
}

Ovo::String TarvikdPdTMaxEDVGraphView::GetXTitle() {
    return Text(122);
}

Ovo::String TarvikdPdTMaxEDVGraphView::GetXAbbreviation() {
    return Text(162);
}

Ovo::String TarvikdPdTMaxEDVGraphView::GetYTitle() {
    return Text(137);
}

Ovo::String TarvikdPdTMaxEDVGraphView::GetYAbbreviation() {
    return Text(126);
}

Ovo::String TarvikdPdTMaxEDVGraphView::GetYUnitText() {
    // The suffix goes on the text of the y unit, prefix included: "mmHg" becomes "mmHg/s".
    return Ovo::String(GetYUnit().Text() + L"/s");
}

bool TarvikdPdTMaxEDVGraphView::GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) {
    TarvikData* loops = Loops();
    if (loops == nullptr)
        return false;
    const TarvikData::PlotRanges ranges = loops->GetdPdtMaxEDVPlotRanges();
    return WriteRange(ranges.drawable, ranges.x, ranges.y, xMin, xMax, yMin, yMax);
}

Ovo::String TarvikdPdTMaxEDVGraphView::GetHelpTipText() {
    return Text(272);
}

Ovo::String TarvikdPdTMaxEDVGraphView::GetHelpTopic() {
    return Text(273);
}

// --- Pressure-volume products -----------------------------------------------------------------------

Ovo::String PressureVolumeProductView::GetYUnitText() {
    TarvikDocument* document = ModuleDocument();
    // Without loops the unit stays empty rather than naming channels that no point comes from.
    if (document == nullptr || LoopCount() == 0)
        return Ovo::String();
    // Pressure comes first: channels in mmHg and mL give "mmHg*mL".
    return Ovo::String(GetPressureChannelUnit(*document).Text() + L"*" +
                       GetVolumeChannelUnit(*document).Text());
}

Ovo::String PressureVolumeProductView::GetXAbbreviation() {
    return Text(162);
}

bool TarvikPRSWGraphView::GetRegression(double& b, double& a, double& r) {
    TarvikData* loops = Loops();
    return loops != nullptr && loops->FitPRSWLine(b, a, r);
}

Ovo::String TarvikPRSWGraphView::GetXTitle() {
    return Text(122);
}

Ovo::String TarvikPRSWGraphView::GetYTitle() {
    return Text(112);
}

Ovo::String TarvikPRSWGraphView::GetYAbbreviation() {
    return Text(179);
}

bool TarvikPRSWGraphView::GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) {
    TarvikData* loops = Loops();
    if (loops == nullptr)
        return false;
    const TarvikData::PlotRanges ranges = loops->GetPRSWPlotRanges();
    return WriteRange(ranges.drawable, ranges.x, ranges.y, xMin, xMax, yMin, yMax);
}

Ovo::String TarvikPRSWGraphView::GetHelpTipText() {
    return Text(270);
}

Ovo::String TarvikPRSWGraphView::GetHelpTopic() {
    return Text(271);
}

bool TarvikPVAEDVView::GetRegression(double& b, double& a, double& r) {
    TarvikData* loops = Loops();
    // The member pointer picks the x value of each loop; the ESP plot passes LoopPes to the same
    // fit, so a change to that fit affects both plots.
    return loops != nullptr && loops->FitPVALine(&TarvikData::LoopVed, b, a, r);
}

Ovo::String TarvikPVAEDVView::GetXTitle() {
    return Text(122);
}

Ovo::String TarvikPVAEDVView::GetYTitle() {
    return Text(244);
}

bool TarvikPVAEDVView::GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) {
    TarvikData* loops = Loops();
    if (loops == nullptr)
        return false;
    // Whether the plot can be drawn rests on the number of loops alone. The y extent may still be
    // empty then, which is the case EmptyPlotReason explains.
    return WriteRange(loops->HasEnoughLoops(), loops->GetExtents().ved, loops->PvaExtent(), xMin, xMax, yMin,
                      yMax);
}

Ovo::String TarvikPVAEDVView::EmptyPlotReason() {
    return PvaAbsentReason(*this);
}

Ovo::String TarvikPVAEDVView::GetHelpTipText() {
    return Text(274);
}

Ovo::String TarvikPVAEDVView::GetHelpTopic() {
    return Text(275);
}

bool TarvikPVAESPView::GetRegression(double& b, double& a, double& r) {
    TarvikData* loops = Loops();
    return loops != nullptr && loops->FitPVALine(&TarvikData::LoopPes, b, a, r);
}

Ovo::Unit TarvikPVAESPView::GetXUnit() {
    TarvikDocument* document = ModuleDocument();
    // Replaces the x unit for this plot, as its x axis is a pressure; a default unit stands in
    // until there are loops.
    return document != nullptr && LoopCount() > 0 ? GetPressureChannelUnit(*document) : Ovo::Unit();
}

Ovo::String TarvikPVAESPView::GetXTitle() {
    return Text(120);
}

Ovo::String TarvikPVAESPView::GetXAbbreviation() {
    return Text(163);
}

Ovo::String TarvikPVAESPView::GetYTitle() {
    return Text(244);
}

bool TarvikPVAESPView::GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) {
    TarvikData* loops = Loops();
    if (loops == nullptr)
        return false;
    // Same rule as the EDV plot, with the end-systolic pressures as the x extent.
    return WriteRange(loops->HasEnoughLoops(), loops->GetExtents().pes, loops->PvaExtent(), xMin, xMax, yMin,
                      yMax);
}

Ovo::String TarvikPVAESPView::EmptyPlotReason() {
    return PvaAbsentReason(*this);
}

Ovo::String TarvikPVAESPView::GetHelpTipText() {
    return Text(276);
}

Ovo::String TarvikPVAESPView::GetHelpTopic() {
    return Text(277);
}

} // namespace Tarvik
