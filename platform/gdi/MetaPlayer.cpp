/*
 * Replays the records of a metafile on a device context, fitted into a target rectangle.
 * PlayRecords checks the context and runs a Player, which saves the context's state, sets
 * defaults, turns each record back into the matching GDI call and restores the state at the end.
 * Record coordinates are scaled about zero, and the shift to the target lies in the viewport
 * origin; clip regions are in device coordinates and get that shift added directly. Objects made
 * for the picture are cached by their properties and deleted only after the state is restored.
 */
#include "platform/gdi/MetaPlayer.h"

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "platform/gdi/bridge.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/saturate.h"

namespace gdi {
namespace {

// Plays once: Play deletes the cached handles without emptying the caches. It refers to the
// contents without copying them, so they must outlive it.
class Player {
public:
    Player(HDC dc, const MetafileContents& contents, const RECT& rect)
        : mDc(dc), mContents(contents), mFrame(FramePixels(contents)) {
        // At least 1, so an empty frame does not divide by zero.
        const double fw = std::max<LONG>(1, mFrame.right - mFrame.left);
        const double fh = std::max<LONG>(1, mFrame.bottom - mFrame.top);
        // Widths are taken without sign and the corner below is the smaller one, so a rectangle
        // with swapped edges plays unmirrored.
        const double rw = std::abs(std::int64_t{rect.right} - rect.left);
        const double rh = std::abs(std::int64_t{rect.bottom} - rect.top);
        // Equal sizes switch off all scaling and rounding, and let plain blits stay BitBlt.
        mIdentity = rw == fw && rh == fh;
        mScaleX = rw / fw;
        mScaleY = rh / fh;
        POINT topLeft{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom)};
        LPtoDevice(topLeft);
        // Chosen so that the frame's corner lands on the rectangle's: with frame left 20, scale
        // 0.5 and target left 100, the base is 100 - 10 = 90. X and Y read mIdentity and the
        // scales, which therefore have to be set first.
        mBase = POINT{Saturate(std::int64_t{topLeft.x} - X(mFrame.left)),
                      Saturate(std::int64_t{topLeft.y} - Y(mFrame.top))};
    }

    // before, when given, is called ahead of each record, with the context in the state the
    // earlier records left.
    void Play(const std::function<void(const MetaRecord&)>& before) {
        HRGN initial = CreateRectRgn(0, 0, 0, 0);
        // Only a result of 1 means that the context has a clip region; otherwise the handle is not
        // needed and mInitialClip stays empty.
        if (GetClipRgn(mDc, initial) == 1)
            mInitialClip = initial;
        else
            DeleteObject(initial);
        // This level is the floor for the picture's own saves, and RestoreDc records are counted
        // from it.
        mSavedAt = SaveDC(mDc);
        Defaults();
        for (const MetaRecord& r : mContents.records) {
            if (before)
                before(r);
            Apply(r);
        }
        // Returning to this level also drops saves the picture left open. It comes before the
        // deletions, so that the made objects are no longer selected in the context when they go.
        RestoreDC(mDc, mSavedAt);
        for (HGDIOBJ made : mMade)
            DeleteObject(made);
        if (mInitialClip)
            DeleteObject(*mInitialClip);
    }

private:
    // Applies the origins only: a point at 10 with window origin 0 and viewport origin 5 lands at
    // 15.
    void LPtoDevice(POINT& p) const {
        POINT vo{}, wo{};
        GetViewportOrgEx(mDc, &vo);
        GetWindowOrgEx(mDc, &wo);
        p.x = Saturate(std::int64_t{p.x} - wo.x + vo.x);
        p.y = Saturate(std::int64_t{p.y} - wo.y + vo.y);
    }

    // Scales about zero and leaves mBase out. Halves round away from zero, so 3 at scale 0.5 gives
    // 2.
    int X(std::int64_t v) const { return mIdentity ? Saturate(v) : Saturate(std::llround(v * mScaleX)); }
    int Y(std::int64_t v) const { return mIdentity ? Saturate(v) : Saturate(std::llround(v * mScaleY)); }
    POINT P(const POINT& p) const { return POINT{X(p.x), Y(p.y)}; }
    RECT R(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) const {
        return RECT{X(l), Y(t), X(r), Y(b)};
    }
    RECT R(const MetaRecord& r) const { return R(r.v[0], r.v[1], r.v[2], r.v[3]); }
    std::vector<POINT> Points(const std::vector<POINT>& points) const {
        std::vector<POINT> out;
        out.reserve(points.size());
        for (const POINT& p : points)
            out.push_back(P(p));
        return out;
    }
    // A length: pens one pixel wide stay so.
    int Length(int v) const {
        // Wider pens take the larger of the two scales and never fall below one pixel: 3 at 0.25
        // gives 1.
        if (mIdentity || v <= 1)
            return v;
        return std::max(1, static_cast<int>(std::lround(v * std::max(mScaleX, mScaleY))));
    }
    // Scales the edges of each rectangle, not its size, so rectangles that shared an edge still
    // share it after rounding. With device set, mBase is added, because clip regions ignore the
    // viewport origin; regions for painting are logical and get the shift from the context.
    Region Scaled(Region region, bool device) const {
        if (!mIdentity) {
            Region out;
            for (const RECT& r : region.Rects())
                out = out.Union(Region(R(r.left, r.top, r.right, r.bottom)));
            region = std::move(out);
        }
        if (device)
            region.Offset(mBase.x, mBase.y);
        return region;
    }

    // The state a new context has, as the metafile context had.
    void Defaults() {
        SelectObject(mDc, GetStockObject(BLACK_PEN));
        SelectObject(mDc, GetStockObject(WHITE_BRUSH));
        SelectObject(mDc, GetStockObject(SYSTEM_FONT));
        SetTextColor(mDc, 0x000000);
        SetBkColor(mDc, 0xFFFFFF);
        SetDCPenColor(mDc, 0x000000);
        SetDCBrushColor(mDc, 0xFFFFFF);
        SetBkMode(mDc, OPAQUE);
        SetROP2(mDc, R2_COPYPEN);
        SetTextAlign(mDc, TA_LEFT | TA_TOP);
        SetPolyFillMode(mDc, ALTERNATE);
        SetStretchBltMode(mDc, BLACKONWHITE);
        SetWindowOrgEx(mDc, 0, 0, nullptr);
        // This origin is what moves the whole picture to its target. The clip is left alone, so
        // the target's own clip stays in force.
        SetViewportOrgEx(mDc, mBase.x, mBase.y, nullptr);
        MoveToEx(mDc, 0, 0, nullptr);
    }

    // An object made for the picture, kept until it ends (a saved state may still hold it).
    HGDIOBJ Made(const std::string& key, const std::function<std::shared_ptr<GdiObject>()>& make) {
        // Selecting the same pen, brush or font again finds the existing handle; make runs only
        // for a new key.
        auto it = mByKey.find(key);
        if (it != mByKey.end())
            return it->second;
        HGDIOBJ h = ObjectTable::Instance().Add(make());
        mMade.push_back(h);
        mByKey.emplace(key, h);
        return h;
    }

    HGDIOBJ Pen(int style, int width, COLORREF color) {
        // The key holds the scaled width, so pens that end up equally wide share one object.
        const int w = Length(width);
        return Made("pen " + std::to_string(style) + " " + std::to_string(w) + " " + std::to_string(color),
                    [&] { return std::make_shared<PenObject>(style, w, color); });
    }

    HGDIOBJ Brush(UINT style, COLORREF color) {
        return Made("brush " + std::to_string(style) + " " + std::to_string(color),
                    [&] { return std::make_shared<BrushObject>(style, color); });
    }

    // The brush a FillRect-like record used (v4..v7).
    HBRUSH RecordBrush(const MetaRecord& r) {
        // System colours and the DC brush are looked up at play time: the latter has to be the
        // stock handle to follow the colour set by SetDcBrushColor records.
        switch (static_cast<BrushObject::Source>(r.v[6])) {
        case BrushObject::Source::SysColor:
            return GetSysColorBrush(r.v[7]);
        case BrushObject::Source::DcBrush:
            return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
        default:
            return static_cast<HBRUSH>(Brush(static_cast<UINT>(r.v[4]), static_cast<COLORREF>(r.v[5])));
        }
    }

    HGDIOBJ Font(const LOGFONTW& requested) {
        LOGFONTW lf = requested;
        if (!mIdentity) {
            // The sign is kept because it chooses between em and cell height. A height of -12 at
            // scale 0.5 becomes -6; the minimum of 1 stops a small font from rounding to 0, which
            // would ask for the default height.
            lf.lfHeight =
                lf.lfHeight == 0 ? 0 : (lf.lfHeight < 0 ? -1 : 1) * std::max(1, Y(std::abs(lf.lfHeight)));
            lf.lfWidth = X(lf.lfWidth);
        }
        // The raw bytes of the structure, with an explicit length because they contain zeros.
        // Leftover bytes behind the face name count too, which at worst makes a second equal font.
        std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
        return Made("font " + key, [&] { return std::make_shared<FontObject>(lf); });
    }

    // A region of the record on the target, as a handle of its own for one call.
    template <class F> void WithRegion(const Region& region, bool device, F&& call) {
        // The handle is deleted right after the call, so call must not keep it.
        HRGN h = CreateRectRgn(0, 0, 0, 0);
        SetRegionOfHandle(h, Scaled(region, device));
        call(h);
        DeleteObject(h);
    }

    // The picture's clip stays inside the target's clip at the start.
    void KeepInsideInitialClip() {
        // Copying a region or selecting a path can widen the clip beyond what the target allowed,
        // so it is intersected with the initial one again.
        if (mInitialClip)
            ExtSelectClipRgn(mDc, *mInitialClip, RGN_AND);
    }

    // v holds the target position and size in 0..3, the source position and size in 4..7, a value
    // that depends on the kind in 8, and the kind in 9.
    void Blit(const MetaRecord& r) {
        const auto kind = static_cast<BlitKind>(r.v[9]);
        // Scales both edges instead of the size, so neighbouring tiles still meet: at 0.5, tiles
        // 0..3 and 3..6 become 0..2 and 2..3.
        const RECT to = R(r.v[0], r.v[1], std::int64_t{r.v[0]} + r.v[2], std::int64_t{r.v[1]} + r.v[3]);
        const int w = to.right - to.left, h = to.bottom - to.top;
        const DWORD rop = static_cast<DWORD>(r.v[8]);
        // A pattern fill uses the selected brush and needs no source picture.
        if (kind == BlitKind::Pat) {
            PatBlt(mDc, to.left, to.top, w, h, rop);
            return;
        }
        if (!r.image)
            return;
        HDC source = CreateCompatibleDC(nullptr);
        // The cast only satisfies the bitmap's type: the bitmap is used as a source here and is
        // not drawn on.
        HBITMAP bitmap = CreateBitmapOver(std::const_pointer_cast<Surface>(r.image), r.imageBits);
        const HGDIOBJ old = SelectObject(source, bitmap);
        switch (kind) {
        case BlitKind::Bit:
            // BitBlt has no source size and copies pixel for pixel, so it fits only an unscaled
            // picture; otherwise the recorded source size is stretched to the target.
            if (mIdentity)
                BitBlt(mDc, to.left, to.top, w, h, source, r.v[4], r.v[5], rop);
            else
                StretchBlt(mDc, to.left, to.top, w, h, source, r.v[4], r.v[5], r.v[6], r.v[7], rop);
            break;
        case BlitKind::Stretch:
            StretchBlt(mDc, to.left, to.top, w, h, source, r.v[4], r.v[5], r.v[6], r.v[7], rop);
            break;
        case BlitKind::Transparent:
            // Here v[8] is the colour to leave out, not a raster operation.
            TransparentBlt(mDc, to.left, to.top, w, h, source, r.v[4], r.v[5], r.v[6], r.v[7],
                           static_cast<UINT>(r.v[8]));
            break;
        case BlitKind::Alpha:
            // Here v[8] packs the constant alpha in its low byte and the alpha format in the next:
            // 0x0180 means alpha 128 with format 1.
            AlphaBlend(mDc, to.left, to.top, w, h, source, r.v[4], r.v[5], r.v[6], r.v[7],
                       BLENDFUNCTION{AC_SRC_OVER, 0, static_cast<BYTE>(r.v[8] & 0xFF),
                                     static_cast<BYTE>((r.v[8] >> 8) & 0xFF)});
            break;
        default:
            break;
        }
        // The bitmap has to be out of the context before it can be deleted.
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(bitmap);
    }

    // The meaning of v depends on the operation. Positions go through X and Y, lengths through
    // Length, while colours, modes and flags pass unchanged.
    void Apply(const MetaRecord& r) {
        const auto& v = r.v;
        switch (r.op) {
        case MetaOp::SelectStock:
            SelectObject(mDc, GetStockObject(v[0]));
            break;
        case MetaOp::SelectSysBrush:
            SelectObject(mDc, GetSysColorBrush(v[0]));
            break;
        case MetaOp::SelectPen:
            SelectObject(mDc, Pen(v[0], v[1], static_cast<COLORREF>(v[2])));
            break;
        case MetaOp::SelectBrush:
            SelectObject(mDc, Brush(static_cast<UINT>(v[0]), static_cast<COLORREF>(v[1])));
            break;
        case MetaOp::SelectFont:
            if (r.font)
                SelectObject(mDc, Font(*r.font));
            break;
        case MetaOp::SetTextColor:
            SetTextColor(mDc, static_cast<COLORREF>(v[0]));
            break;
        case MetaOp::SetBkColor:
            SetBkColor(mDc, static_cast<COLORREF>(v[0]));
            break;
        case MetaOp::SetBkMode:
            SetBkMode(mDc, v[0]);
            break;
        case MetaOp::SetRop2:
            SetROP2(mDc, v[0]);
            break;
        case MetaOp::SetTextAlign:
            SetTextAlign(mDc, static_cast<UINT>(v[0]));
            break;
        case MetaOp::SetDcPenColor:
            SetDCPenColor(mDc, static_cast<COLORREF>(v[0]));
            break;
        case MetaOp::SetDcBrushColor:
            SetDCBrushColor(mDc, static_cast<COLORREF>(v[0]));
            break;
        case MetaOp::SetPolyFillMode:
            SetPolyFillMode(mDc, v[0]);
            break;
        case MetaOp::SetStretchMode:
            SetStretchBltMode(mDc, v[0]);
            break;
        case MetaOp::SetViewportOrg:
            // The picture's viewport origin is relative to its own corner, so mBase is added;
            // without it the picture would jump to the target's device origin.
            SetViewportOrgEx(mDc, Saturate(std::int64_t{X(v[0])} + mBase.x),
                             Saturate(std::int64_t{Y(v[1])} + mBase.y), nullptr);
            break;
        case MetaOp::SetWindowOrg:
            // The window origin is logical: it is scaled like the coordinates it is subtracted
            // from, without mBase.
            SetWindowOrgEx(mDc, X(v[0]), Y(v[1]), nullptr);
            break;
        case MetaOp::SaveDc:
            SaveDC(mDc);
            break;
        case MetaOp::RestoreDc:
            // Positive levels count from the picture's first save, so with mSavedAt 3, level 1
            // becomes 4. Negative ones are relative to the current level and pass unchanged.
            RestoreDC(mDc, v[0] > 0 ? mSavedAt + v[0] : v[0]);
            break;
        case MetaOp::MoveTo:
            MoveToEx(mDc, X(v[0]), Y(v[1]), nullptr);
            break;
        case MetaOp::IntersectClip: {
            const RECT c = R(r);
            // Takes logical coordinates and can only shrink the clip, so the initial clip need not
            // be applied again.
            IntersectClipRect(mDc, c.left, c.top, c.right, c.bottom);
            break;
        }
        case MetaOp::ExcludeClip: {
            const RECT c = R(r);
            ExcludeClipRect(mDc, c.left, c.top, c.right, c.bottom);
            break;
        }
        case MetaOp::SelectClipRegion:
            // A record without a region removes the picture's clip: the target's initial clip
            // comes back, or none if it had none.
            if (r.region)
                WithRegion(*r.region, true, [&](HRGN h) { ExtSelectClipRgn(mDc, h, v[0]); });
            else
                ExtSelectClipRgn(mDc, mInitialClip.value_or(nullptr), RGN_COPY);
            KeepInsideInitialClip();
            break;
        case MetaOp::BeginPath:
            BeginPath(mDc);
            break;
        case MetaOp::EndPath:
            EndPath(mDc);
            break;
        case MetaOp::AbortPath:
            AbortPath(mDc);
            break;
        case MetaOp::SelectClipPath:
            SelectClipPath(mDc, v[0]);
            KeepInsideInitialClip();
            break;
        case MetaOp::LineTo:
            LineTo(mDc, X(v[0]), Y(v[1]));
            break;
        case MetaOp::Polyline: {
            const std::vector<POINT> p = Points(r.points);
            Polyline(mDc, p.data(), static_cast<int>(p.size()));
            break;
        }
        case MetaOp::PolyPolyline: {
            const std::vector<POINT> p = Points(r.points);
            // The counts say how many points each line has, so scaling leaves them alone.
            PolyPolyline(mDc, p.data(), r.counts.data(), static_cast<DWORD>(r.counts.size()));
            break;
        }
        case MetaOp::Polygon: {
            const std::vector<POINT> p = Points(r.points);
            Polygon(mDc, p.data(), static_cast<int>(p.size()));
            break;
        }
        case MetaOp::Rectangle: {
            const RECT b = R(r);
            Rectangle(mDc, b.left, b.top, b.right, b.bottom);
            break;
        }
        case MetaOp::Ellipse: {
            const RECT b = R(r);
            Ellipse(mDc, b.left, b.top, b.right, b.bottom);
            break;
        }
        case MetaOp::FillRect: {
            const RECT b = R(r);
            FillRect(mDc, &b, RecordBrush(r));
            break;
        }
        case MetaOp::FrameRect: {
            const RECT b = R(r);
            FrameRect(mDc, &b, RecordBrush(r));
            break;
        }
        case MetaOp::SetPixel:
            SetPixel(mDc, X(v[0]), Y(v[1]), static_cast<COLORREF>(v[2]));
            break;
        case MetaOp::FocusRect: {
            const RECT b = R(r);
            DrawFocusRect(mDc, &b);
            break;
        }
        case MetaOp::FrameControl: {
            RECT b = R(r);
            DrawFrameControl(mDc, &b, static_cast<UINT>(v[4]), static_cast<UINT>(v[5]));
            break;
        }
        case MetaOp::FillRegion:
            if (r.region) {
                HBRUSH brush = RecordBrush(r);
                // FillRgn takes logical coordinates, so the region is scaled without mBase, which
                // would otherwise count twice.
                WithRegion(*r.region, false, [&](HRGN h) { FillRgn(mDc, h, brush); });
            }
            break;
        case MetaOp::FrameRegion:
            if (r.region) {
                HBRUSH brush = RecordBrush(r);
                WithRegion(*r.region, false,
                           [&](HRGN h) { FrameRgn(mDc, h, brush, Length(v[8]), Length(v[9])); });
            }
            break;
        case MetaOp::PaintRegion:
            if (r.region)
                WithRegion(*r.region, false, [&](HRGN h) { PaintRgn(mDc, h); });
            break;
        case MetaOp::GradientFill: {
            // The contents are const, so the vertices are scaled in a copy.
            std::vector<TRIVERTEX> vertices = r.vertices;
            for (TRIVERTEX& t : vertices) {
                t.x = X(t.x);
                t.y = Y(t.y);
            }
            std::vector<GRADIENT_RECT> mesh;
            // The counts hold pairs of vertex indices, upper left then lower right: 0, 1, 2, 3
            // gives two rectangles. An odd last index is ignored.
            for (std::size_t i = 0; i + 1 < r.counts.size(); i += 2)
                mesh.push_back(GRADIENT_RECT{r.counts[i], r.counts[i + 1]});
            GradientFill(mDc, vertices.data(), static_cast<ULONG>(vertices.size()), mesh.data(),
                         static_cast<ULONG>(mesh.size()), static_cast<ULONG>(v[0]));
            break;
        }
        case MetaOp::TextOut: {
            const RECT box = R(v[3], v[4], v[5], v[6]);
            std::vector<INT> dx;
            for (INT d : r.dx)
                dx.push_back(X(d));
            // v[7] tells whether the record had a rectangle. Without recorded advances a null
            // pointer is passed, so the text is spaced by the selected font.
            ExtTextOutW(mDc, X(v[0]), Y(v[1]), static_cast<UINT>(v[2]), v[7] ? &box : nullptr, r.text.c_str(),
                        static_cast<UINT>(r.text.size()), r.dx.empty() ? nullptr : dx.data());
            break;
        }
        case MetaOp::DrawText: {
            RECT box = R(r);
            // The text is laid out anew in the scaled box with the scaled font, so line breaks are
            // decided at play time.
            DrawTextW(mDc, r.text.c_str(), static_cast<int>(r.text.size()), &box, static_cast<UINT>(v[4]));
            break;
        }
        case MetaOp::Blit:
            Blit(r);
            break;
        case MetaOp::MaskedPicture:
            // The mask may be absent and is then passed as null.
            if (r.image)
                DrawMaskedPicture(mDc, R(r), *r.image, r.mask.get(), v[4] != 0, v[5] != 0);
            break;
        }
    }

    HDC mDc;
    const MetafileContents& mContents;
    RECT mFrame;
    bool mIdentity = true;
    double mScaleX = 1, mScaleY = 1;
    // Device position of the picture's scaled (0, 0).
    POINT mBase{};
    int mSavedAt = 0;
    // Empty when the target had no clip at the start; otherwise a copy owned by the player until
    // Play ends.
    std::optional<HRGN> mInitialClip;
    // Owns the handles; mByKey only finds them again.
    std::vector<HGDIOBJ> mMade;
    std::map<std::string, HGDIOBJ> mByKey;
};

} // namespace

bool PlayRecords(HDC dc, const MetafileContents& contents, const RECT& rect,
                 const std::function<void(const MetaRecord&)>& before) {
    // Returns before anything is drawn or saved when the handle names no device context.
    if (DcOf(dc) == nullptr)
        return false;
    Player(dc, contents, rect).Play(before);
    return true;
}

} // namespace gdi
