// Regions and the application clip.

#include <algorithm>
#include <utility>

#include "platform/gdi/RegionObject.h"
#include "platform/gdi/ShapeRegions.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/saturate.h"

using namespace gdi;

namespace {

// Keeps regions behind handles in the object table and uses them to change a context's application
// clip or to paint. Calls check their arguments and handles first, so a failing call records and
// changes nothing; drawing and clipping calls then record themselves before they act. Three
// coordinate systems meet here: logical plus the device offset gives device, and device plus the
// origin gives surface. The application clip is held in device coordinates, the effective clip in
// surface coordinates.
std::shared_ptr<RegionObject> RegionOf(HRGN h) {
    return ObjectTable::Instance().Get<RegionObject>(h, OBJ_REGION);
}

// The answer of the region and clip calls: 1 for empty, 2 for a single rectangle, 3 for more.
// Success is therefore never 0, which is ERROR.
int Complexity(const Region& r) {
    if (r.IsEmpty())
        return NULLREGION;
    return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Corners may come in either order: (10, 8, 2, 3) becomes {2, 3, 10, 8}.
RECT Normalized(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// RGN_COPY lands in the default case and yields the first operand. That suits CombineRgn, where
// the first operand is the source; ChangeClip must handle RGN_COPY itself, because its first
// operand is the old clip.
Region Combined(const Region& a, const Region& b, int mode) {
    switch (mode) {
    case RGN_AND:
        return a.Intersect(b);
    case RGN_OR:
        return a.Union(b);
    case RGN_XOR:
        return a.Xor(b);
    case RGN_DIFF:
        return a.Subtract(b);
    default:
        return a;
    }
}

} // namespace

// No clip yet counts as the whole device.
int gdi::ChangeClip(DeviceContext& dc, const Region& device, int mode) {
    const Region current = dc.State().appClip ? *dc.State().appClip : dc.DeviceBounds();
    dc.SetAppClip(mode == RGN_COPY ? device : Combined(current, device, mode));
    // The answer describes the effective clip, not the application clip just set, so the two can
    // differ in kind.
    return Complexity(dc.EffectiveClip());
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return static_cast<HRGN>(ObjectTable::Instance().Add(
        std::make_shared<RegionObject>(Region(Normalized(left, top, right, bottom)))));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    auto d = RegionOf(dest);
    auto ra = RegionOf(a);
    // RGN_COPY does not look at b, so the caller may pass null for it; reusing ra lets the check
    // below pass.
    auto rb = mode == RGN_COPY ? ra : RegionOf(b);
    if (!d || !ra || !rb || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // The result is built in full before it is stored, so dest may be the same handle as a or b.
    d->Set(Combined(ra->Get(), rb->Get(), mode));
    return Complexity(d->Get());
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = RegionOf(a);
    auto rb = RegionOf(b);
    if (!ra || !rb)
        return FALSE;
    return ra->Get() == rb->Get() ? TRUE : FALSE;
}

int OffsetRgn(HRGN region, int dx, int dy) {
    auto r = RegionOf(region);
    if (!r)
        return ERROR;
    Region moved = r->Get();
    moved.Offset(dx, dy);
    r->Set(std::move(moved));
    return Complexity(r->Get());
}

int GetRgnBox(HRGN region, RECT* box) {
    auto r = RegionOf(region);
    if (!r || !box)
        return ERROR;
    *box = r->Get().Bounds();
    return Complexity(r->Get());
}

BOOL PtInRegion(HRGN region, int x, int y) {
    auto r = RegionOf(region);
    // An unknown handle answers FALSE, the same as a point outside the region.
    return r && r->Get().Contains(x, y) ? TRUE : FALSE;
}

// The region is given in device coordinates and copied; a null region drops
// the application clip.
int SelectClipRgn(HDC dc, HRGN region) {
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode) {
    DeviceContext* c = DcOf(dc);
    if (!c || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (!region) {
        // Only RGN_COPY has a meaning without a region: it removes the clip. The other modes would
        // have nothing to combine with.
        if (mode != RGN_COPY)
            return ERROR;
        Recorded(*c, MetaOp::SelectClipRegion, {mode});
        c->SetAppClip(std::nullopt);
        return Complexity(c->EffectiveClip());
    }
    auto r = RegionOf(region);
    if (!r)
        return ERROR;
    // The record gets its own copy of the region, so changing or deleting the handle later does
    // not alter what was recorded.
    if (MetaRecord* m = Recorded(*c, MetaOp::SelectClipRegion, {mode}))
        m->region = std::make_shared<Region>(r->Get());
    return ChangeClip(*c, r->Get(), mode);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return ERROR;
    Recorded(*c, MetaOp::IntersectClip, {left, top, right, bottom});
    // The record above keeps the logical numbers, while the clip takes the rectangle in device
    // coordinates. A later change of the offset leaves this clip where it is.
    return ChangeClip(*c, Region(c->ToDevice(Normalized(left, top, right, bottom))), RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return ERROR;
    Recorded(*c, MetaOp::ExcludeClip, {left, top, right, bottom});
    return ChangeClip(*c, Region(c->ToDevice(Normalized(left, top, right, bottom))), RGN_DIFF);
}

// 1 and a copy of the application clip (device coordinates), 0 when there is
// none, -1 on error.
int GetClipRgn(HDC dc, HRGN region) {
    DeviceContext* c = DcOf(dc);
    auto r = RegionOf(region);
    if (!c || !r)
        return -1;
    // Without an application clip the caller's region keeps its old contents.
    if (!c->State().appClip)
        return 0;
    r->Set(*c->State().appClip);
    return 1;
}

int GetClipBox(HDC dc, RECT* box) {
    DeviceContext* c = DcOf(dc);
    if (!c || !box)
        return ERROR;
    const Region& clip = c->EffectiveClip();
    // The effective clip is in surface coordinates, so both origin and device offset are taken off
    // to get logical ones: a left edge of 120 with origin 100 and offset 5 becomes 15. The
    // negation is done in 64 bits because negating the smallest 32-bit value would overflow.
    const POINT o = c->Origin();
    const POINT d = c->DeviceOffset();
    *box = clip.IsEmpty() ? RECT{0, 0, 0, 0}
                          : Shifted(clip.Bounds(), -std::int64_t{o.x} - d.x, -std::int64_t{o.y} - d.y);
    return Complexity(clip);
}

BOOL RectVisible(HDC dc, const RECT* rect) {
    DeviceContext* c = DcOf(dc);
    if (!c || !rect)
        return FALSE;
    RECT d = c->ToDevice(Normalized(rect->left, rect->top, rect->right, rect->bottom));
    // ToDevice has added the device offset; the origin is still missing before the rectangle can
    // be compared with the effective clip. This is the reverse of GetClipBox.
    const POINT o = c->Origin();
    d = Shifted(d, o.x, o.y);
    return c->EffectiveClip().Intersects(d) ? TRUE : FALSE;
}

namespace {

HRGN AddRegion(Region region) {
    return static_cast<HRGN>(ObjectTable::Instance().Add(std::make_shared<RegionObject>(std::move(region))));
}

// The region moved to device coordinates of the context.
Region OnDevice(const DeviceContext& dc, Region r) {
    const POINT d = dc.DeviceOffset();
    r.Offset(d.x, d.y);
    return r;
}

// Draws one rectangle at a time, so the region's rectangles must not overlap when rop2 reads the
// destination: under R2_XORPEN a pixel covered twice would return to its old colour.
void FillRegion(DeviceContext& dc, const Region& device, Pixel color, int rop2) {
    Raster raster(dc);
    for (const RECT& r : device.Rects())
        raster.FillRect(r, color, rop2);
}

std::shared_ptr<BrushObject> BrushOf(HBRUSH brush) {
    return ObjectTable::Instance().Get<BrushObject>(brush, OBJ_BRUSH);
}

} // namespace

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING))
        return nullptr;
    return AddRegion(PolygonRegion(std::vector<POINT>(points, points + count), fillMode));
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
    return AddRegion(RoundRectRegion(RECT{left, top, right, bottom}, width, height));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return AddRegion(EllipseRegion(RECT{left, top, right, bottom}));
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    DeviceContext* c = DcOf(dc);
    if (!c)
        return FALSE;
    Record(*c, "Ellipse", {left, top, right, bottom});
    Recorded(*c, MetaOp::Ellipse, {left, top, right, bottom});
    const RECT box{std::min(left, right), std::min(top, bottom), std::max(left, right),
                   std::max(top, bottom)};
    // A box without width or height draws nothing but still counts as success, and it has already
    // been recorded.
    if (box.right == box.left || box.bottom == box.top)
        return TRUE;
    const DcState& s = c->State();
    const Region shape = OnDevice(*c, EllipseRegion(box));
    const bool nullPen = s.pen.object->IsNull();
    const int width = s.pen.object->PixelWidth();
    // The outline is cut from the inside of the shape, so a wide pen does not grow past the box.
    // The brush gets only what the outline leaves, so no pixel is combined with both colours under
    // rop2. With a null pen the outline is empty and the brush covers the whole shape.
    const Region outline = nullPen ? Region() : RegionBorder(shape, width, width);
    if (!s.brush.object->IsNull())
        FillRegion(*c, shape.Subtract(outline), PixelFromColor(BrushColor(*c, *s.brush.object)), s.rop2);
    if (!nullPen)
        FillRegion(*c, outline, PixelFromColor(PenColor(*c)), s.rop2);
    return TRUE;
}

// Takes the region in logical coordinates and paints with the given brush under R2_COPYPEN,
// whatever raster operation the context has set. PaintRgn differs in using the context's own brush
// and rop2.
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    DeviceContext* c = DcOf(dc);
    auto r = RegionOf(region);
    auto b = BrushOf(brush);
    if (!c || !r || !b)
        return FALSE;
    const RECT box = r->Get().Bounds();
    Record(*c, "FillRgn", {box.left, box.top, box.right, box.bottom}, {}, b.get());
    if (MetaRecord* m = Recorded(*c, MetaOp::FillRegion)) {
        m->region = std::make_shared<Region>(r->Get());
        PutBrush(*m, *b);
    }
    if (!b->IsNull())
        FillRegion(*c, OnDevice(*c, r->Get()), PixelFromColor(BrushColor(*c, *b)), R2_COPYPEN);
    return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN region) {
    DeviceContext* c = DcOf(dc);
    auto r = RegionOf(region);
    if (!c || !r)
        return FALSE;
    const RECT box = r->Get().Bounds();
    Record(*c, "PaintRgn", {box.left, box.top, box.right, box.bottom});
    if (MetaRecord* m = Recorded(*c, MetaOp::PaintRegion))
        m->region = std::make_shared<Region>(r->Get());
    const BrushObject& b = *c->State().brush.object;
    if (!b.IsNull())
        FillRegion(*c, OnDevice(*c, r->Get()), PixelFromColor(BrushColor(*c, b)), c->State().rop2);
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
    DeviceContext* c = DcOf(dc);
    auto r = RegionOf(region);
    auto b = BrushOf(brush);
    if (!c || !r || !b || width < 0 || height < 0)
        return FALSE;
    const RECT box = r->Get().Bounds();
    Record(*c, "FrameRgn", {box.left, box.top, box.right, box.bottom, width, height}, {}, b.get());
    if (MetaRecord* m = Recorded(*c, MetaOp::FrameRegion)) {
        m->region = std::make_shared<Region>(r->Get());
        PutBrush(*m, *b);
        // Code that reads the record back must take the frame's width and height from these same
        // slots.
        m->v[8] = width;
        m->v[9] = height;
    }
    // The border is worked out before the move to device coordinates; the move is a plain shift,
    // so the order does not change the result.
    if (!b->IsNull())
        FillRegion(*c, OnDevice(*c, RegionBorder(r->Get(), width, height)),
                   PixelFromColor(BrushColor(*c, *b)), R2_COPYPEN);
    return TRUE;
}

int SetPolyFillMode(HDC dc, int mode) {
    DeviceContext* c = DcOf(dc);
    if (!c || (mode != ALTERNATE && mode != WINDING))
        return 0;
    Recorded(*c, MetaOp::SetPolyFillMode, {mode});
    // Returns the mode that was set before. Both modes are non-zero, so 0 can only mean failure.
    return std::exchange(c->State().polyFillMode, mode);
}

int GetPolyFillMode(HDC dc) {
    DeviceContext* c = DcOf(dc);
    return c ? c->State().polyFillMode : 0;
}

namespace gdi {

// The pixels of r within width columns or height rows of its outside.
Region RegionBorder(const Region& r, int width, int height) {
    // A pixel stays in inner only if its neighbours up to width columns and height rows away are
    // also in r. A 10 by 10 square with width 2 and height 1 keeps 6 by 8 pixels, so the border
    // has 52. Each distance is tested, not just the largest: next to a hole one pixel wide, a
    // shift by 2 alone would jump across the hole and miss that edge. With both sizes 0 the border
    // is empty.
    Region inner = r;
    for (int i = 1; i <= width; ++i)
        for (int sign : {-1, 1}) {
            Region moved = r;
            moved.Offset(sign * i, 0);
            inner = inner.Intersect(moved);
        }
    for (int i = 1; i <= height; ++i)
        for (int sign : {-1, 1}) {
            Region moved = r;
            moved.Offset(0, sign * i);
            inner = inner.Intersect(moved);
        }
    return r.Subtract(inner);
}

std::shared_ptr<Region> RegionOfHandle(HRGN region) {
    auto r = RegionOf(region);
    return r ? std::make_shared<Region>(r->Get()) : nullptr;
}

bool SetRegionOfHandle(HRGN region, const Region& value) {
    auto r = RegionOf(region);
    if (!r)
        return false;
    r->Set(value);
    return true;
}

} // namespace gdi
