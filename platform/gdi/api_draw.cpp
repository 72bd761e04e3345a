// Lines, rectangles, fills and pixels.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/Raster.h"
#include "platform/gdi/ShapeRegions.h"
#include "platform/gdi/Stroke.h"
#include "platform/gdi/StrokeGathering.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/probe.h"
#include "platform/gdi/saturate.h"

using namespace gdi;

namespace {

// Draws lines, polygons, rectangles, gradients and single pixels on a device context, and reads
// pixels back. A call resolves its handle and passes its arguments on for metafiles and display
// lists; while a path is open, the line and shape calls add to it instead of drawing. Otherwise
// outlines go through StrokePath or straight to GatherCosmetic, which gathers one-pixel solid
// lines into a mask, with a Stroke painted pixel by pixel as the general way. Fills go to a
// Raster. The current position and style step live in the context's state and tie MoveToEx to the
// LineTo calls after it.
Point64 Device(const DeviceContext& dc, std::int64_t x, std::int64_t y) {
    const POINT d = dc.DeviceOffset();
    return Point64{x + d.x, y + d.y};
}

// Pixels in the gaps of a style take the background colour in OPAQUE mode and are left alone
// otherwise. A plain copy needs no mix per pixel, so it has a loop of its own.
void Paint(DeviceContext& dc, Raster& raster, const Stroke& stroke) {
    const DcState& s = dc.State();
    const Pixel pen = PixelFromColor(PenColor(dc));
    const Pixel bk = PixelFromColor(s.bkColor);
    if (s.rop2 == R2_COPYPEN) {
        for (const StrokePixel& p : stroke.Pixels())
            if (p.on)
                raster.PlotCopy(p.x, p.y, pen);
            else if (s.bkMode == OPAQUE)
                raster.PlotCopy(p.x, p.y, bk);
        return;
    }
    for (const StrokePixel& p : stroke.Pixels()) {
        if (p.on)
            raster.Plot(p.x, p.y, pen, s.rop2);
        else if (s.bkMode == OPAQUE)
            raster.Plot(p.x, p.y, bk, s.rop2);
    }
}

// Polylines of more points than this are gathered over the clip's box rather than their own.
constexpr std::size_t kBoxedPoints = 4096;

// Gathers one-pixel solid copied polylines (counts[i] points each, one after another) into the
// surface's stroke mask (see Surface); false when the raster cannot gather, and nothing is drawn.
bool GatherCosmetic(DeviceContext& dc, Raster& raster, const POINT* points, const DWORD* counts,
                    std::size_t polylines) {
    const POINT offset = dc.DeviceOffset();
    const RECT clip = raster.ClipBox();
    std::size_t total = 0;
    for (std::size_t i = 0; i < polylines; ++i)
        total += counts[i];
    // What the strokes may light: the box of the points, or, for many, the clip's.
    RECT area = clip;
    // The scan for a tight box is skipped for long inputs; b then stays empty and must not be
    // used, which is why the same test on total is repeated below.
    const PointsBox b = total <= kBoxedPoints ? BoxOf(points, total) : PointsBox{};
    if (total <= kBoxedPoints) {
        // Clamps before narrowing, so the cast cannot lose bits however far outside the clip a
        // point lies.
        const auto cut = [](std::int64_t v, LONG lo, LONG hi) {
            return static_cast<LONG>(std::clamp<std::int64_t>(v, lo, hi));
        };
        // The point box includes its last column and row, while a RECT leaves them out, hence the
        // + 1: points from x = 5 to x = 9 without an offset give left 5 and right 10.
        area =
            RECT{cut(b.left + offset.x, clip.left, clip.right), cut(b.top + offset.y, clip.top, clip.bottom),
                 cut(b.right + offset.x + 1, clip.left, clip.right),
                 cut(b.bottom + offset.y + 1, clip.top, clip.bottom)};
    }
    Raster::Gathering g;
    if (area.left >= area.right || area.top >= area.bottom)
        return true; // nothing of the path is inside
    // False sends the caller on to the general stroke, so nothing may have been drawn by then.
    if (!raster.Gather(PixelFromColor(PenColor(dc)), area, g))
        return false;
    // The box goes along only if it was computed; a null pointer says there is none.
    GatherPolylines(g, offset, points, counts, polylines, total <= kBoxedPoints ? &b : nullptr);
    return true;
}

// Whether the selected pen and mix are a one-pixel solid copy, whose strokes are gathered.
bool Gatherable(const DeviceContext& dc) {
    const PenObject& pen = *dc.State().pen.object;
    // A mask bit can only say that a pixel gets the one pen colour, so a style with gaps, a mix
    // that depends on the destination or a wider pen has to take the general way.
    return Stroke::Solid(pen) && dc.State().rop2 == R2_COPYPEN && pen.PixelWidth() == 1;
}

// Strokes a path of logical points with the selected pen, each pixel once;
// the style pattern starts at styleStep and the step after the path is
// returned.
int StrokePath(DeviceContext& dc, const POINT* points, std::size_t count, int styleStep) {
    const PenObject& pen = *dc.State().pen.object;
    // A metafile's context records the path and has no pixels to light.
    if (pen.IsNull() || count < 2 || dc.Target() == nullptr)
        return styleStep;
    Raster raster(dc);
    const POINT offset = dc.DeviceOffset();
    const auto device = [&](const POINT& p) {
        return Point64{std::int64_t{p.x} + offset.x, std::int64_t{p.y} + offset.y};
    };
    // A solid pen copied over the pixels lights them alike however often the path crosses them.
    const bool repaintable = Stroke::Solid(pen) && dc.State().rop2 == R2_COPYPEN;
    const DWORD counts[] = {static_cast<DWORD>(count)};
    // A solid pen has no pattern to carry on, so the step goes back unchanged.
    if (Gatherable(dc) && GatherCosmetic(dc, raster, points, counts, 1))
        return styleStep;
    // The last argument asks for each pixel only once. It matters for mixes that depend on the
    // destination: under R2_XORPEN a pixel plotted twice would return to its old colour.
    Stroke stroke(pen, raster.ClipBox(), styleStep, !repaintable);
    // Neighbouring segments share a point: three points give the segments 0 to 1 and 1 to 2.
    for (std::size_t i = 1; i < count; ++i)
        stroke.AddSegment(device(points[i - 1]), device(points[i]));
    Paint(dc, raster, stroke);
    return stroke.StyleStep();
}

int StrokePath(DeviceContext& dc, const std::vector<POINT>& points, int styleStep) {
    return StrokePath(dc, points.data(), points.size(), styleStep);
}

// A brush handle, or a system colour index + 1 given in its place.
std::shared_ptr<BrushObject> BrushArg(HBRUSH brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // COLOR_WINDOW is 5 and is passed as 6, so 6 - 1 = 5 picks its brush. The range starts at 1 so
    // that a null handle is not taken for a colour, and real brush handles have to lie above it.
    if (value >= 1 && value <= static_cast<std::uintptr_t>(COLOR_MENUBAR) + 1)
        brush = GetSysColorBrush(static_cast<int>(value - 1));
    return ObjectTable::Instance().Get<BrushObject>(brush, OBJ_BRUSH);
}

std::vector<std::int64_t> RectArgs(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return FALSE;
    if (previous)
        *previous = c->State().position;
    c->State().position = POINT{x, y};
    // A move starts the style pattern afresh; the LineTo calls that follow carry it on.
    c->State().styleStep = 0;
    Recorded(*c, MetaOp::MoveTo, {x, y});
    // The last argument begins a new figure. A true answer means an open path has taken the point;
    // otherwise the call goes on.
    if (AddToPath(*c, {POINT{x, y}}, true))
        return TRUE;
    // Tested first so that no argument list is built when display lists are not kept.
    if (DisplayListsKept())
        Record(*c, "MoveToEx", {x, y});
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* position) {
    DeviceContext* c = DcOf(dc);
    if (!c || !position)
        return FALSE;
    *position = c->State().position;
    return TRUE;
}

// Recorded with the current position first: LineTo(x0, y0, x, y).
BOOL LineTo(HDC dc, int x, int y) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return FALSE;
    const POINT from = c->State().position;
    Recorded(*c, MetaOp::LineTo, {x, y});
    if (c->State().pathState == DcState::PathState::Open) {
        // A path without figures has nothing to extend, so the current position opens one before
        // the new point is added.
        if (c->State().pathFigures.empty())
            AddToPath(*c, {from}, true);
        AddToPath(*c, {POINT{x, y}}, false);
        c->State().position = POINT{x, y};
        return TRUE;
    }
    if (DisplayListsKept())
        Record(*c, "LineTo", {from.x, from.y, x, y});
    const POINT segment[] = {from, POINT{x, y}};
    // The returned step is where the next line starts, so a dash pattern runs on through
    // successive LineTo calls instead of beginning again at each.
    c->State().styleStep = StrokePath(*c, segment, 2, c->State().styleStep);
    // The position moves even if nothing was drawn, as with a null pen.
    c->State().position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    DeviceContext* c = DcOf(dc);
    if (!c || !points || count < 2)
        return FALSE;
    // Recorded answers null when no record is kept, so the points are copied only when there is a
    // record to hold them.
    if (MetaRecord* r = Recorded(*c, MetaOp::Polyline))
        r->points.assign(points, points + count);
    if (c->State().pathState == DcState::PathState::Open) {
        AddToPath(*c, std::vector<POINT>(points, points + count), true);
        return TRUE;
    }
    if (DisplayListsKept()) {
        std::vector<std::int64_t> args;
        for (int i = 0; i < count; ++i)
            args.insert(args.end(), {points[i].x, points[i].y});
        Record(*c, "Polyline", std::move(args));
    }
    // Starts at step 0 and drops the returned step: unlike LineTo, this neither uses nor changes
    // the position and style step in the state.
    StrokePath(*c, points, static_cast<std::size_t>(count), 0);
    return TRUE;
}

// The interior by the fill mode with the brush, then the closed outline with
// the pen, both through the ROP2.
BOOL Polygon(HDC dc, const POINT* points, int count) {
    DeviceContext* c = DcOf(dc);
    if (!c || !points || count < 2)
        return FALSE;
    std::vector<POINT> path(points, points + count);
    if (MetaRecord* r = Recorded(*c, MetaOp::Polygon))
        r->points = path;
    if (AddToPath(*c, path, true))
        return TRUE;
    std::vector<std::int64_t> args;
    for (const POINT& p : path)
        args.insert(args.end(), {p.x, p.y});
    Record(*c, "Polygon", std::move(args));
    const DcState& s = c->State();
    const BrushObject& brush = *s.brush.object;
    if (!brush.IsNull()) {
        // The region is built in device coordinates, so each point is moved by the device offset
        // first.
        std::vector<POINT> device;
        for (const POINT& p : path) {
            const Point64 d = Device(*c, p.x, p.y);
            device.push_back(POINT{static_cast<LONG>(d.x), static_cast<LONG>(d.y)});
        }
        Raster raster(*c);
        const Pixel fill = PixelFromColor(BrushColor(*c, brush));
        // Filled before the outline is stroked, so that the pen is applied last where the two
        // meet.
        const Region inside = PolygonRegion(device, s.polyFillMode);
        for (const RECT& r : inside.Rects())
            raster.FillRect(r, fill, s.rop2);
    }
    // Repeating the first point closes the outline. It is added only after recording and filling,
    // so a triangle is recorded with 3 points and stroked with 4.
    path.push_back(path.front());
    StrokePath(*c, path, 0);
    return TRUE;
}

// The outline runs inside the box (through right - 1 and bottom - 1) and the
// brush fills what it encloses; with a null pen the fill covers
// [left, right - 1) x [top, bottom - 1). Both go through the ROP2.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return FALSE;
    Recorded(*c, MetaOp::Rectangle, {left, top, right, bottom});
    // The path takes the corners as passed, without the 1 that the drawn outline takes off right
    // and bottom.
    if (AddToPath(*c, {{left, top}, {right, top}, {right, bottom}, {left, bottom}}, true))
        return TRUE;
    Record(*c, "Rectangle", {left, top, right, bottom});
    // Corners given in reverse are put in order for drawing only; the records above keep them as
    // passed.
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    if (r == l || b == t)
        return TRUE;
    const DcState& s = c->State();
    const bool nullPen = s.pen.object->IsNull();
    if (!s.brush.object->IsNull()) {
        // With a pen the fill starts one pixel in and, as right and bottom are left out, ends one
        // pixel short of the outline: Rectangle(0, 0, 10, 10) fills 1 to 8 and the outline runs
        // along 0 and 9. With a null pen the fill covers 0 to 8.
        const int inset = nullPen ? 0 : 1;
        Raster raster(*c);
        raster.FillRect(c->ToDevice(RECT{l + inset, t + inset, r - 1, b - 1}),
                        PixelFromColor(BrushColor(*c, *s.brush.object)), s.rop2);
    }
    StrokePath(*c, {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}}, 0);
    return TRUE;
}

// Copies the brush onto [left, right) x [top, bottom), whatever the ROP2.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* c = DcOf(dc);
    std::shared_ptr<BrushObject> b = BrushArg(brush);
    if (!c || !rect || !b)
        return 0;
    Record(*c, "FillRect", RectArgs(*rect), {}, b.get());
    if (MetaRecord* r = Recorded(*c, MetaOp::FillRect, {rect->left, rect->top, rect->right, rect->bottom}))
        PutBrush(*r, *b);
    // A null brush paints nothing yet counts as success, and the call has been recorded by now.
    if (b->IsNull())
        return 1;
    Raster raster(*c);
    raster.FillRect(c->ToDevice(*rect), PixelFromColor(BrushColor(*c, *b)), R2_COPYPEN);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* c = DcOf(dc);
    std::shared_ptr<BrushObject> b = BrushArg(brush);
    if (!c || !rect || !b)
        return 0;
    Record(*c, "FrameRect", RectArgs(*rect), {}, b.get());
    if (MetaRecord* r = Recorded(*c, MetaOp::FrameRect, {rect->left, rect->top, rect->right, rect->bottom}))
        PutBrush(*r, *b);
    const RECT& r = *rect;
    // An empty or reversed rectangle draws no frame but still answers 1, like a null brush.
    if (b->IsNull() || r.right <= r.left || r.bottom <= r.top)
        return 1;
    Raster raster(*c);
    const Pixel color = PixelFromColor(BrushColor(*c, *b));
    // Four strips one pixel thick: top, bottom, left, right. The corners are filled twice, which
    // does not show because the brush is copied rather than mixed.
    for (const RECT& side :
         {RECT{r.left, r.top, r.right, r.top + 1}, RECT{r.left, r.bottom - 1, r.right, r.bottom},
          RECT{r.left, r.top, r.left + 1, r.bottom}, RECT{r.right - 1, r.top, r.right, r.bottom}})
        raster.FillRect(c->ToDevice(side), color, R2_COPYPEN);
    return 1;
}

// Answers the colour actually stored (a monochrome bitmap stores black or
// white), CLR_INVALID outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return CLR_INVALID;
    if (DisplayListsKept())
        Record(*c, "SetPixel", {x, y, color});
    Recorded(*c, MetaOp::SetPixel, {x, y, static_cast<std::int32_t>(color)});
    Raster raster(*c);
    const Point64 d = Device(*c, x, y);
    // Has to come before the casts and the mask index below, which rely on the point being inside
    // the clip.
    if (!raster.Inside(d.x, d.y))
        return CLR_INVALID;
    // Inside the clip, so within a LONG.
    const RECT pixel{static_cast<LONG>(d.x), static_cast<LONG>(d.y), static_cast<LONG>(d.x + 1),
                     static_cast<LONG>(d.y + 1)};
    Raster::Gathering g;
    if (raster.Gather(PixelFromColor(color), pixel, g)) {
        // g.x0 and g.y0 shift device coordinates onto the mask.
        const std::int64_t sx = d.x + g.x0;
        // A row is rowWords words of 64 pixels each: sx = 70 falls in word 70 >> 6 = 1, at bit 70
        // & 63 = 6. The OR keeps pixels gathered earlier.
        g.mask[(d.y + g.y0) * g.rowWords + (sx >> 6)] |= std::uint64_t{1} << (sx & 63);
        // The gathering already carries the colour as stored, so the pixel need not be read back.
        return ColorFromPixel(g.stored);
    }
    raster.Plot(d.x, d.y, PixelFromColor(color), R2_COPYPEN);
    // Read back after plotting, because the stored colour may differ from the one asked for; the
    // Inside test above is what allows the direct dereference.
    return ColorFromPixel(*raster.Read(d.x, d.y));
}

COLORREF GetPixel(HDC dc, int x, int y) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return CLR_INVALID;
    Raster raster(*c);
    const Point64 d = Device(*c, x, y);
    // An empty result means there is no pixel to read at that point and becomes CLR_INVALID.
    const std::optional<Pixel> p = raster.Read(d.x, d.y);
    return p ? ColorFromPixel(*p) : CLR_INVALID;
}

namespace {

// A channel's 8-bit value at step i of n from a to b (16-bit channels).
BYTE Channel(COLOR16 a, COLOR16 b, std::int64_t i, std::int64_t n) {
    // Works on the 16-bit scale and keeps the high byte: from 0 to 0xFF00, step 2 of 4 gives 65280
    // x 2 / 4 = 32640, or 0x7F80, and so 0x7F. Step 0 gives a exactly; b itself is not reached, as
    // i stays below n. n must not be zero.
    const std::int64_t v = a + (std::int64_t{b} - a) * i / n;
    return static_cast<BYTE>(v >> 8);
}

} // namespace

BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode) {
    DeviceContext* c = DcOf(dc);
    if (!c || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    // Every index is checked before anything is recorded or drawn, so a bad mesh does not leave
    // half a gradient behind.
    for (ULONG m = 0; m < meshCount; ++m)
        if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount)
            return FALSE;
    // The metafile gets one record for the whole mesh, its index pairs laid flat in counts,
    // whereas Record is called below for each rectangle.
    if (MetaRecord* r = Recorded(*c, MetaOp::GradientFill, {static_cast<std::int32_t>(mode)})) {
        r->vertices.assign(vertices, vertices + vertexCount);
        for (ULONG m = 0; m < meshCount; ++m)
            r->counts.insert(r->counts.end(), {rects[m].UpperLeft, rects[m].LowerRight});
    }
    Raster raster(*c);
    for (ULONG m = 0; m < meshCount; ++m) {
        const TRIVERTEX& a = vertices[rects[m].UpperLeft];
        const TRIVERTEX& b = vertices[rects[m].LowerRight];
        Record(*c, "GradientFill", {a.x, a.y, b.x, b.y, static_cast<std::int64_t>(mode)});
        const RECT box =
            c->ToDevice(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
        const bool vertical = mode == GRADIENT_FILL_RECT_V;
        // An empty box gives n = 0 and skips the loop, so Channel does not divide by zero.
        const std::int64_t n = vertical ? box.bottom - box.top : box.right - box.left;
        for (std::int64_t i = 0; i < n; ++i) {
            const COLORREF colour = RGB(Channel(a.Red, b.Red, i, n), Channel(a.Green, b.Green, i, n),
                                        Channel(a.Blue, b.Blue, i, n));
            // One band a pixel thick for each step: a row when vertical, a column when horizontal.
            const RECT band = vertical ? RECT{box.left, static_cast<LONG>(box.top + i), box.right,
                                              static_cast<LONG>(box.top + i + 1)}
                                       : RECT{static_cast<LONG>(box.left + i), box.top,
                                              static_cast<LONG>(box.left + i + 1), box.bottom};
            raster.FillRect(band, PixelFromColor(colour), R2_COPYPEN);
        }
    }
    return TRUE;
}

// Each polyline is stroked on its own, its style pattern starting afresh.
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines) {
    DeviceContext* c = DcOf(dc);
    if (!c || !points || !counts || polylines == 0)
        return FALSE;
    std::size_t total = 0;
    for (DWORD i = 0; i < polylines; ++i) {
        // All counts are checked and summed before a point is read; a single short polyline
        // refuses the whole call.
        if (counts[i] < 2)
            return FALSE;
        total += counts[i];
    }
    if (DisplayListsKept()) {
        // The counts come first, so that the flat run of points after them can be split up again.
        std::vector<std::int64_t> args(counts, counts + polylines);
        for (std::size_t i = 0; i < total; ++i)
            args.insert(args.end(), {points[i].x, points[i].y});
        Record(*c, "PolyPolyline", std::move(args));
    }
    if (MetaRecord* r = Recorded(*c, MetaOp::PolyPolyline)) {
        r->counts.assign(counts, counts + polylines);
        r->points.assign(points, points + total);
    }
    if (c->State().pathState == DcState::PathState::Open) {
        // The order in the step matters: points must move past the polyline just added before i
        // changes, or it would skip by the next one's count.
        for (DWORD i = 0; i < polylines; points += counts[i], ++i)
            AddToPath(*c, std::vector<POINT>(points, points + counts[i]), true);
        return TRUE;
    }
    if (c->Target() == nullptr || c->State().pen.object->IsNull())
        return TRUE;
    if (Gatherable(*c)) {
        Raster raster(*c);
        // One gathering takes all the polylines together; if it is refused nothing has been drawn,
        // and the loop below strokes them one by one.
        if (GatherCosmetic(*c, raster, points, counts, polylines))
            return TRUE;
    }
    for (DWORD i = 0; i < polylines; points += counts[i], ++i)
        StrokePath(*c, points, counts[i], 0);
    return TRUE;
}

// Answers TRUE without touching a context or surface, so strokes gathered in a mask stay as they
// are.
BOOL GdiFlush() {
    return TRUE;
}
