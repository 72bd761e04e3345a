// Lines, rectangles, fills and pixels.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/Raster.h"
#include "platform/gdi/ShapeRegions.h"
#include "platform/gdi/Stroke.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/probe.h"
#include "platform/gdi/saturate.h"

using namespace gdi;

namespace {

Point64 Device(const DeviceContext& dc, std::int64_t x, std::int64_t y) {
    const POINT d = dc.DeviceOffset();
    return Point64{x + d.x, y + d.y};
}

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

// Whether every bit of the box from a to b of a bitmap of rows of rowWords words (bit x % 64 of word
// y * rowWords + x / 64) is set.
bool AllSet(const std::uint64_t* bits, std::ptrdiff_t rowWords, Point64 a, Point64 b) {
    const std::int64_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const std::int64_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const std::int64_t w0 = x0 >> 6, w1 = x1 >> 6;
    const std::uint64_t firstBits = ~std::uint64_t{0} << (x0 & 63);
    const std::uint64_t lastBits = ~std::uint64_t{0} >> (63 - (x1 & 63));
    const std::uint64_t* row = bits + y0 * rowWords;
    if (w0 == w1) {
        const std::uint64_t need = firstBits & lastBits;
        std::uint64_t missing = 0;
        for (std::int64_t y = y0; y <= y1; ++y, row += rowWords)
            missing |= need & ~row[w0];
        return missing == 0;
    }
    for (std::int64_t y = y0; y <= y1; ++y, row += rowWords) {
        if ((row[w0] & firstBits) != firstBits || (row[w1] & lastBits) != lastBits)
            return false;
        for (std::int64_t w = w0 + 1; w < w1; ++w)
            if (row[w] != ~std::uint64_t{0})
                return false;
    }
    return true;
}

// Whether every pixel of the box from a to b (pixels of the surface inside the gathering's box) is lit
// already: its tiles are marked full, or its pixels are lit.
bool Covered(const Raster::Gathering& g, Point64 a, Point64 b) {
    return AllSet(g.tiles, g.rowWords, Point64{a.x >> 3, a.y >> 3}, Point64{b.x >> 3, b.y >> 3}) ||
           AllSet(g.mask, g.rowWords, a, b);
}

// Marks the tiles of the box from a to b full whose pixels are all lit.
void MarkFullTiles(const Raster::Gathering& g, Point64 a, Point64 b) {
    const std::int64_t tx0 = std::min(a.x, b.x) >> 3, tx1 = std::max(a.x, b.x) >> 3;
    const std::int64_t ty0 = std::min(a.y, b.y) >> 3, ty1 = std::min(std::max(a.y, b.y) >> 3, g.rows / 8 - 1);
    for (std::int64_t ty = ty0; ty <= ty1; ++ty) {
        for (std::int64_t tx = tx0; tx <= tx1; ++tx) {
            std::uint64_t& marks = g.tiles[ty * g.rowWords + (tx >> 6)];
            const std::uint64_t mark = std::uint64_t{1} << (tx & 63);
            if (marks & mark)
                continue;
            // The tile's pixels are byte tx % 8 of word tx / 8 of its eight rows.
            const std::uint64_t* word = g.mask + ty * 8 * g.rowWords + (tx >> 3);
            const int shift = static_cast<int>(tx & 7) * 8;
            std::uint64_t all = 0xFF;
            for (int r = 0; r < 8; ++r)
                all &= word[r * g.rowWords] >> shift;
            if ((all & 0xFF) == 0xFF)
                marks |= mark;
        }
    }
}

// Gathers a one-pixel solid copied path into the surface's stroke mask (see Surface); false when the
// raster cannot gather, and nothing is drawn.
bool GatherCosmetic(DeviceContext& dc, Raster& raster, const POINT* points, std::size_t count) {
    const POINT offset = dc.DeviceOffset();
    const RECT clip = raster.ClipBox();
    std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (std::size_t i = 0; i < count; ++i) {
        left = std::min<std::int64_t>(left, points[i].x);
        right = std::max<std::int64_t>(right, points[i].x);
        top = std::min<std::int64_t>(top, points[i].y);
        bottom = std::max<std::int64_t>(bottom, points[i].y);
    }
    const auto cut = [](std::int64_t v, LONG lo, LONG hi) {
        return static_cast<LONG>(std::clamp<std::int64_t>(v, lo, hi));
    };
    const RECT area{cut(left + offset.x, clip.left, clip.right), cut(top + offset.y, clip.top, clip.bottom),
                    cut(right + offset.x + 1, clip.left, clip.right),
                    cut(bottom + offset.y + 1, clip.top, clip.bottom)};
    Raster::Gathering g;
    if (area.left >= area.right || area.top >= area.bottom)
        return true; // nothing of the path is inside
    if (!raster.Gather(PixelFromColor(PenColor(dc)), area, g))
        return false;
    // In the surface's pixels from here on.
    const std::int64_t dx = std::int64_t{offset.x} + g.x0, dy = std::int64_t{offset.y} + g.y0;
    const RECT box = Shifted(g.box, g.x0, g.y0);
    const auto light = [&](std::int64_t x, std::int64_t y) {
        g.mask[y * g.rowWords + (x >> 6)] |= std::uint64_t{1} << (x & 63);
    };
    // The segments inside the box, and every pixel between their ends with them, are stroked unless
    // lit already. A short segment is lit at once, as cheaply as its box is looked at; only a segment
    // that lit a pixel anew can have filled a tile.
    constexpr std::int64_t kShort = 8;
    const auto stroke = [&](Point64 a, Point64 b) {
        const bool isShort =
            b.x - a.x < kShort && a.x - b.x < kShort && b.y - a.y < kShort && a.y - b.y < kShort;
        if (!isShort && Covered(g, a, b))
            return;
        std::uint64_t fresh = 0;
        FollowCosmetic(a, b, box, [&](std::int64_t x, std::int64_t y, std::int64_t) {
            std::uint64_t& word = g.mask[y * g.rowWords + (x >> 6)];
            const std::uint64_t bit = std::uint64_t{1} << (x & 63);
            fresh |= bit & ~word;
            word |= bit;
        });
        if (fresh != 0)
            MarkFullTiles(g, a, b);
    };
    const bool allInside = left + offset.x >= area.left && right + offset.x < area.right &&
                           top + offset.y >= area.top && bottom + offset.y < area.bottom;
    const auto at = [&](std::size_t i) { return Point64{points[i].x + dx, points[i].y + dy}; };
    if (allInside) {
        // A run of segments whose box is lit already is passed over whole: where many paths lie on one
        // another, most are.
        constexpr std::size_t kRun = 4;
        for (std::size_t i = 1; i < count;) {
            const std::size_t end = std::min(count, i + kRun);
            if (end - i > 1) {
                Point64 low = at(i - 1), high = low;
                for (std::size_t k = i; k < end; ++k) {
                    const Point64 p = at(k);
                    low = Point64{std::min(low.x, p.x), std::min(low.y, p.y)};
                    high = Point64{std::max(high.x, p.x), std::max(high.y, p.y)};
                }
                if (Covered(g, low, high)) {
                    i = end;
                    continue;
                }
            }
            for (; i < end; ++i)
                stroke(at(i - 1), at(i));
        }
        return true;
    }
    Point64 a = at(0);
    for (std::size_t i = 1; i < count; ++i) {
        const Point64 b = at(i);
        if (a.x >= box.left && a.x < box.right && a.y >= box.top && a.y < box.bottom && b.x >= box.left &&
            b.x < box.right && b.y >= box.top && b.y < box.bottom) {
            stroke(a, b);
        } else {
            FollowCosmetic(a, b, box, [&](std::int64_t x, std::int64_t y, std::int64_t) {
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                    light(x, y);
            });
        }
        a = b;
    }
    return true;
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
    if (repaintable && pen.PixelWidth() == 1 && GatherCosmetic(dc, raster, points, count))
        return styleStep;
    Stroke stroke(pen, raster.ClipBox(), styleStep, !repaintable);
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
    c->State().styleStep = 0;
    Recorded(*c, MetaOp::MoveTo, {x, y});
    if (AddToPath(*c, {POINT{x, y}}, true))
        return TRUE;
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
        if (c->State().pathFigures.empty())
            AddToPath(*c, {from}, true);
        AddToPath(*c, {POINT{x, y}}, false);
        c->State().position = POINT{x, y};
        return TRUE;
    }
    if (DisplayListsKept())
        Record(*c, "LineTo", {from.x, from.y, x, y});
    const POINT segment[] = {from, POINT{x, y}};
    c->State().styleStep = StrokePath(*c, segment, 2, c->State().styleStep);
    c->State().position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    DeviceContext* c = DcOf(dc);
    if (!c || !points || count < 2)
        return FALSE;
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
        std::vector<POINT> device;
        for (const POINT& p : path) {
            const Point64 d = Device(*c, p.x, p.y);
            device.push_back(POINT{static_cast<LONG>(d.x), static_cast<LONG>(d.y)});
        }
        Raster raster(*c);
        const Pixel fill = PixelFromColor(BrushColor(*c, brush));
        const Region inside = PolygonRegion(device, s.polyFillMode);
        for (const RECT& r : inside.Rects())
            raster.FillRect(r, fill, s.rop2);
    }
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
    if (AddToPath(*c, {{left, top}, {right, top}, {right, bottom}, {left, bottom}}, true))
        return TRUE;
    Record(*c, "Rectangle", {left, top, right, bottom});
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    if (r == l || b == t)
        return TRUE;
    const DcState& s = c->State();
    const bool nullPen = s.pen.object->IsNull();
    if (!s.brush.object->IsNull()) {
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
    if (b->IsNull() || r.right <= r.left || r.bottom <= r.top)
        return 1;
    Raster raster(*c);
    const Pixel color = PixelFromColor(BrushColor(*c, *b));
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
    if (!raster.Inside(d.x, d.y))
        return CLR_INVALID;
    // Inside the clip, so within a LONG.
    const RECT pixel{static_cast<LONG>(d.x), static_cast<LONG>(d.y), static_cast<LONG>(d.x + 1),
                     static_cast<LONG>(d.y + 1)};
    Raster::Gathering g;
    if (raster.Gather(PixelFromColor(color), pixel, g)) {
        const std::int64_t sx = d.x + g.x0;
        g.mask[(d.y + g.y0) * g.rowWords + (sx >> 6)] |= std::uint64_t{1} << (sx & 63);
        return ColorFromPixel(g.stored);
    }
    raster.Plot(d.x, d.y, PixelFromColor(color), R2_COPYPEN);
    return ColorFromPixel(*raster.Read(d.x, d.y));
}

COLORREF GetPixel(HDC dc, int x, int y) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return CLR_INVALID;
    Raster raster(*c);
    const Point64 d = Device(*c, x, y);
    const std::optional<Pixel> p = raster.Read(d.x, d.y);
    return p ? ColorFromPixel(*p) : CLR_INVALID;
}

namespace {

// A channel's 8-bit value at step i of n from a to b (16-bit channels).
BYTE Channel(COLOR16 a, COLOR16 b, std::int64_t i, std::int64_t n) {
    const std::int64_t v = a + (std::int64_t{b} - a) * i / n;
    return static_cast<BYTE>(v >> 8);
}

} // namespace

BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode) {
    DeviceContext* c = DcOf(dc);
    if (!c || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V))
        return FALSE;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG m = 0; m < meshCount; ++m)
        if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount)
            return FALSE;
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
        const std::int64_t n = vertical ? box.bottom - box.top : box.right - box.left;
        for (std::int64_t i = 0; i < n; ++i) {
            const COLORREF colour = RGB(Channel(a.Red, b.Red, i, n), Channel(a.Green, b.Green, i, n),
                                        Channel(a.Blue, b.Blue, i, n));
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
    for (DWORD i = 0; i < polylines; ++i)
        if (counts[i] < 2)
            return FALSE;
    std::vector<std::int64_t> args;
    for (DWORD i = 0; i < polylines; ++i)
        args.push_back(counts[i]);
    const POINT* p = points;
    for (DWORD i = 0; i < polylines; ++i) {
        const std::vector<POINT> path(p, p + counts[i]);
        for (const POINT& q : path)
            args.insert(args.end(), {q.x, q.y});
        p += counts[i];
    }
    Record(*c, "PolyPolyline", std::move(args));
    if (MetaRecord* r = Recorded(*c, MetaOp::PolyPolyline)) {
        r->counts.assign(counts, counts + polylines);
        r->points.assign(points, p);
    }
    p = points;
    for (DWORD i = 0; i < polylines; ++i) {
        StrokePath(*c, std::vector<POINT>(p, p + counts[i]), 0);
        p += counts[i];
    }
    return TRUE;
}

BOOL GdiFlush() {
    return TRUE;
}
