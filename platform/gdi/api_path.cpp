// Paths: figures collected between BeginPath and EndPath, made a clip by
// SelectClipPath.

#include "platform/gdi/ShapeRegions.h"
#include "platform/gdi/internal.h"

using namespace gdi;

namespace {

using PathState = DcState::PathState;

} // namespace

// Turns points into a clip through a path kept in the context's state: BeginPath opens it,
// AddToPath adds points, EndPath closes it and SelectClipPath uses it up. AddToPath, EndPath and
// SelectClipPath fail and change nothing when the path is in the wrong state. Points are converted
// to device coordinates as they arrive, so a later change of the offset does not move them.
bool gdi::AddToPath(DeviceContext& dc, const std::vector<POINT>& logical, bool startFigure) {
    DcState& s = dc.State();
    if (s.pathState != PathState::Open)
        return false;
    if (startFigure || s.pathFigures.empty())
        s.pathFigures.emplace_back();
    for (const POINT& p : logical)
        s.pathFigures.back().push_back(dc.ToDevice(p));
    return true;
}

BOOL BeginPath(HDC dc) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return FALSE;
    Recorded(*c, MetaOp::BeginPath);
    c->State().pathState = PathState::Open;
    // Beginning again while a path is open throws away the figures collected so far.
    c->State().pathFigures.clear();
    return TRUE;
}

BOOL EndPath(HDC dc) {
    DeviceContext* c = DcOf(dc);
    if (!c || c->State().pathState != PathState::Open)
        return FALSE;
    Recorded(*c, MetaOp::EndPath);
    c->State().pathState = PathState::Closed;
    return TRUE;
}

BOOL AbortPath(HDC dc) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return FALSE;
    Recorded(*c, MetaOp::AbortPath);
    c->State().pathState = PathState::None;
    c->State().pathFigures.clear();
    return TRUE;
}

BOOL SelectClipPath(HDC dc, int mode) {
    DeviceContext* c = DcOf(dc);
    if (!c || c->State().pathState != PathState::Closed || mode < RGN_AND || mode > RGN_COPY)
        return FALSE;
    DcState& s = c->State();
    Region area;
    // Fewer than three points enclose nothing and are skipped. Under ALTERNATE the figures are
    // xored, so a square inside a larger one cuts a hole; otherwise they add up.
    for (const std::vector<POINT>& figure : s.pathFigures)
        if (figure.size() > 2)
            area = s.polyFillMode == ALTERNATE ? area.Xor(PolygonRegion(figure, s.polyFillMode))
                                               : area.Union(PolygonRegion(figure, s.polyFillMode));
    s.pathState = PathState::None;
    s.pathFigures.clear();
    Record(*c, "SelectClipPath", {mode});
    Recorded(*c, MetaOp::SelectClipPath, {mode});
    // With no usable figure the area is empty, and RGN_COPY then sets an empty clip rather than
    // dropping the clip.
    ChangeClip(*c, area, mode);
    return TRUE;
}
