// Block transfers between device contexts: BitBlt and PatBlt with ternary
// raster operations, StretchBlt (nearest pixel, or box averages when a
// HALFTONE context shrinks), TransparentBlt (an exact colour key) and
// AlphaBlend (source over, premultiplied source). The source is read from its
// surface whatever its clip; the destination is clipped as any drawing is.
// Sources and destinations may be the same surface: the source is copied
// before anything is written.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/bridge.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/saturate.h"

using namespace gdi;

namespace {

// A copy of the source rectangle (device coordinates of the source context),
// with a flag per pixel for whether it lay on the source surface (no flags: every one did).
struct SourceBlock {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::unique_ptr<Pixel[]> pixels;
    std::vector<std::uint8_t> present;
    bool complete = false; // every pixel lay on the source surface
    bool mono = false;

    bool At(std::int64_t x, std::int64_t y, Pixel& p) const {
        const std::size_t i = static_cast<std::size_t>(y * width + x);
        p = pixels[i];
        return complete || present[i] != 0;
    }
};

SourceBlock CopySource(const DeviceContext& src, std::int64_t x, std::int64_t y, std::int64_t w,
                       std::int64_t h) {
    SourceBlock b;
    b.width = w;
    b.height = h;
    const auto size = static_cast<std::size_t>(w * h);
    const Surface* s = src.Target();
    if (!s) {
        b.pixels = std::make_unique<Pixel[]>(size);
        b.present.assign(size, 0);
        return b;
    }
    b.mono = s->BitsPerPixel() == 1;
    const POINT o = src.Origin();
    const POINT d = src.DeviceOffset();
    const std::int64_t left = x + d.x + o.x; // the block's left column on the surface
    const std::int64_t top = y + d.y + o.y;
    const std::int64_t i0 = std::clamp<std::int64_t>(-left, 0, w);
    const std::int64_t i1 = std::clamp<std::int64_t>(s->Width() - left, i0, w);
    // A block wholly on the surface is copied whole, and nothing of it need be cleared first.
    b.complete = i0 == 0 && i1 == w && (h == 0 || (w > 0 && top >= 0 && top + h <= s->Height()));
    if (b.complete) {
        b.pixels = std::make_unique_for_overwrite<Pixel[]>(size);
    } else {
        b.pixels = std::make_unique<Pixel[]>(size);
        b.present.assign(size, 0);
    }
    for (std::int64_t j = 0; j < h; ++j) {
        const std::int64_t sy = top + j;
        if (sy < 0 || sy >= s->Height() || i0 >= i1)
            continue;
        const Pixel* row = s->Row(static_cast<int>(sy));
        const auto at = static_cast<std::ptrdiff_t>(j * w);
        std::copy(row + left + i0, row + left + i1, b.pixels.get() + at + i0);
        if (!b.complete)
            std::fill(b.present.begin() + at + i0, b.present.begin() + at + i1, std::uint8_t{1});
    }
    return b;
}

// A monochrome source takes the destination's text colour for black and its
// background colour for white.
Pixel Expand(const DeviceContext& dst, const SourceBlock& b, Pixel p) {
    if (!b.mono)
        return p;
    return PixelFromColor((p & kRgbMask) ? dst.State().bkColor : dst.State().textColor);
}

Pixel Rop3(DWORD rop, Pixel pattern, Pixel source, Pixel dest) {
    const unsigned table = (rop >> 16) & 0xFF;
    Pixel out = 0;
    for (unsigned index = 0; index < 8; ++index) {
        if (!((table >> index) & 1u))
            continue;
        const Pixel p = (index & 4u) ? pattern : ~pattern;
        const Pixel s = (index & 2u) ? source : ~source;
        const Pixel d = (index & 1u) ? dest : ~dest;
        out |= p & s & d;
    }
    return out & kRgbMask;
}

bool UsesSource(DWORD rop) {
    const unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33u) != (t & 0x33u);
}

Pixel PatternOf(const DeviceContext& dc) {
    const BrushObject& brush = *dc.State().brush.object;
    return brush.IsNull() ? 0 : PixelFromColor(BrushColor(dc, brush));
}

// A metafile context keeps a blit with the part of the source rectangle that lies on the source
// surface, the source coordinates moved onto that copy.
void RecordBlit(DeviceContext& d, const DeviceContext* s, BlitKind kind, std::array<std::int32_t, 9> v) {
    MetaRecord* r = Recorded(d, MetaOp::Blit);
    if (!r)
        return;
    std::copy(v.begin(), v.end(), r->v.begin());
    r->v[9] = static_cast<std::int32_t>(kind);
    if (!s || !s->Target())
        return;
    const Surface& from = *s->Target();
    const POINT o = s->Origin();
    const POINT dev = s->DeviceOffset();
    const std::int64_t shiftX = std::int64_t{dev.x} + o.x, shiftY = std::int64_t{dev.y} + o.y;
    const std::int64_t x0 = std::min<std::int64_t>(v[4], std::int64_t{v[4]} + v[6]) + shiftX;
    const std::int64_t x1 = std::max<std::int64_t>(v[4], std::int64_t{v[4]} + v[6]) + shiftX;
    const std::int64_t y0 = std::min<std::int64_t>(v[5], std::int64_t{v[5]} + v[7]) + shiftY;
    const std::int64_t y1 = std::max<std::int64_t>(v[5], std::int64_t{v[5]} + v[7]) + shiftY;
    const int left = static_cast<int>(std::clamp<std::int64_t>(x0, 0, from.Width()));
    const int right = static_cast<int>(std::clamp<std::int64_t>(x1, left, from.Width()));
    const int top = static_cast<int>(std::clamp<std::int64_t>(y0, 0, from.Height()));
    const int bottom = static_cast<int>(std::clamp<std::int64_t>(y1, top, from.Height()));
    auto copy = std::make_shared<Surface>(std::max(1, right - left), std::max(1, bottom - top),
                                          from.BitsPerPixel() == 1 ? 1 : 32);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            copy->Set(x - left, y - top, from.Get(x, y));
    r->image = std::move(copy);
    r->imageBits = from.BitsPerPixel() == 1 ? 1 : 32;
    r->v[4] = Saturate(v[4] + shiftX - left);
    r->v[5] = Saturate(v[5] + shiftY - top);
}

// A monochrome source lying whole on its own surface (not the destination's) is read where it lies: a
// pixel of it is one of two colours, and the operation bit by bit on the destination is one of two
// pairs of masks, the bits the destination keeps where it is set and those it gets where it is clear.
// False, with nothing drawn, for any other source.
bool BlitMonochrome(DeviceContext& d, const DeviceContext& s, const RECT& area, std::int64_t sx,
                    std::int64_t sy, DWORD rop, Pixel pattern, Raster& raster) {
    const Surface* from = s.Target();
    if (from == nullptr || from->BitsPerPixel() != 1 || from == d.Target())
        return false;
    const POINT o = s.Origin();
    const POINT dev = s.DeviceOffset();
    const std::int64_t left = sx + dev.x + o.x, top = sy + dev.y + o.y;
    const std::int64_t w = area.right - area.left, h = area.bottom - area.top;
    if (left < 0 || top < 0 || left + w > from->Width() || top + h > from->Height())
        return false;
    Pixel whereSet[2], whereClear[2]; // [0] a black source pixel, [1] a white one
    for (const int white : {0, 1}) {
        const Pixel colour = PixelFromColor(white != 0 ? d.State().bkColor : d.State().textColor);
        whereSet[white] = rop == SRCCOPY ? colour : Rop3(rop, pattern, colour, ~Pixel{0});
        whereClear[white] = rop == SRCCOPY ? colour : Rop3(rop, pattern, colour, 0);
    }
    const auto apply = [&](Pixel source, Pixel& out) {
        const int white = (source & kRgbMask) != 0 ? 1 : 0;
        out = (whereSet[white] & out) | (whereClear[white] & ~out);
    };
    const auto sourceRow = [&](std::int64_t py) { return from->Row(static_cast<int>(top + py - area.top)); };
    if (raster.ForEachRun(area, [&](Pixel* out, std::int64_t x0, std::int64_t x1, std::int64_t py) {
            const Pixel* source = sourceRow(py) + (left + x0 - area.left);
            for (std::int64_t i = 0; i < x1 - x0; ++i)
                apply(source[i], out[i]);
        }))
        return true;
    raster.ForEachPixel(area, [&](std::int64_t px, std::int64_t py, Pixel& out) {
        apply(sourceRow(py)[left + px - area.left], out);
    });
    return true;
}

RECT DeviceRect(const DeviceContext& dc, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    const POINT d = dc.DeviceOffset();
    return RECT{Saturate(x + d.x), Saturate(y + d.y), Saturate(x + w + d.x), Saturate(y + h + d.y)};
}

bool Blit(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop, const char* name) {
    DeviceContext* d = DcOf(dst);
    if (!d || w < 0 || h < 0)
        return false;
    const bool withSource = UsesSource(rop);
    DeviceContext* s = withSource ? DcOf(src) : nullptr;
    if (withSource && !s)
        return false;
    Record(*d, name, {x, y, w, h, sx, sy, rop});
    RecordBlit(*d, s, s ? BlitKind::Bit : BlitKind::Pat,
               {x, y, w, h, sx, sy, w, h, static_cast<std::int32_t>(rop)});
    const Pixel pattern = PatternOf(*d);
    const RECT area = DeviceRect(*d, x, y, w, h);
    Raster raster(*d);
    if (s && BlitMonochrome(*d, *s, area, sx, sy, rop, pattern, raster))
        return true;
    const SourceBlock block = s ? CopySource(*s, sx, sy, w, h) : SourceBlock{};
    if (s && rop == SRCCOPY && block.complete && !block.mono && raster.CopyBlock(area, block.pixels.get()))
        return true;
    raster.ForEachPixel(area, [&](std::int64_t px, std::int64_t py, Pixel& out) {
        Pixel source = 0;
        if (s && !block.At(px - area.left, py - area.top, source))
            return;
        source = Expand(*d, block, source);
        out = rop == SRCCOPY ? source : Rop3(rop, pattern, source, out);
    });
    return true;
}

// Source offset of destination column i of n when n destination pixels show
// m source pixels: the source pixel under the destination pixel's centre.
std::int64_t Nearest(std::int64_t i, std::int64_t n, std::int64_t m) {
    return static_cast<std::int64_t>(
        std::floor((static_cast<double>(i) + 0.5) * static_cast<double>(m) / static_cast<double>(n)));
}

// The source rows (or columns) [first, last) that average into destination
// pixel i: at least one.
std::pair<std::int64_t, std::int64_t> Box(std::int64_t i, std::int64_t n, std::int64_t m) {
    const std::int64_t first = i * m / n;
    const std::int64_t last = std::max(first + 1, (i + 1) * m / n);
    return {first, last};
}

struct StretchPlan {
    std::int64_t dw, dh, sw, sh;
    bool flipX, flipY;
    bool average;
};

// The source pixel (or box average) for destination pixel (i, j); false when
// no pixel of it lay on the source surface.
bool Sample(const SourceBlock& b, const StretchPlan& plan, std::int64_t i, std::int64_t j, Pixel& out) {
    if (plan.flipX)
        i = plan.dw - 1 - i;
    if (plan.flipY)
        j = plan.dh - 1 - j;
    if (!plan.average)
        return b.At(Nearest(i, plan.dw, plan.sw), Nearest(j, plan.dh, plan.sh), out);
    const auto [x0, x1] = Box(i, plan.dw, plan.sw);
    const auto [y0, y1] = Box(j, plan.dh, plan.sh);
    std::uint64_t sum[4] = {};
    std::uint64_t count = 0;
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; ++x) {
            Pixel p = 0;
            if (!b.At(x, y, p))
                continue;
            for (int c = 0; c < 4; ++c)
                sum[c] += (p >> (8 * c)) & 0xFF;
            ++count;
        }
    if (count == 0)
        return false;
    out = 0;
    for (int c = 0; c < 4; ++c)
        out |= static_cast<Pixel>((sum[c] + count / 2) / count) << (8 * c);
    return true;
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    return Blit(dst, x, y, width, height, src, srcX, srcY, rop, "BitBlt") ? TRUE : FALSE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    return Blit(dc, x, y, width, height, nullptr, 0, 0, rop, "PatBlt") ? TRUE : FALSE;
}

int SetStretchBltMode(HDC dc, int mode) {
    DeviceContext* c = DcOf(dc);
    if (!c || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    Recorded(*c, MetaOp::SetStretchMode, {mode});
    return std::exchange(c->State().stretchMode, mode);
}

int GetStretchBltMode(HDC dc) {
    DeviceContext* c = DcOf(dc);
    return c ? c->State().stretchMode : 0;
}

// A negative width or height on one side only mirrors the picture.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    DeviceContext* d = DcOf(dst);
    DeviceContext* s = DcOf(src);
    if (!d || !s || width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return FALSE;
    Record(*d, "StretchBlt", {x, y, width, height, srcX, srcY, srcWidth, srcHeight, rop});
    RecordBlit(*d, s, BlitKind::Stretch,
               {x, y, width, height, srcX, srcY, srcWidth, srcHeight, static_cast<std::int32_t>(rop)});
    const std::int64_t left = width < 0 ? std::int64_t{x} + width : x;
    const std::int64_t top = height < 0 ? std::int64_t{y} + height : y;
    const std::int64_t sLeft = srcWidth < 0 ? std::int64_t{srcX} + srcWidth : srcX;
    const std::int64_t sTop = srcHeight < 0 ? std::int64_t{srcY} + srcHeight : srcY;
    StretchPlan plan{std::abs(std::int64_t{width}),
                     std::abs(std::int64_t{height}),
                     std::abs(std::int64_t{srcWidth}),
                     std::abs(std::int64_t{srcHeight}),
                     (width < 0) != (srcWidth < 0),
                     (height < 0) != (srcHeight < 0),
                     false};
    plan.average = d->State().stretchMode == HALFTONE && (plan.sw > plan.dw || plan.sh > plan.dh);
    const SourceBlock block = CopySource(*s, sLeft, sTop, plan.sw, plan.sh);
    const Pixel pattern = PatternOf(*d);
    const RECT area = DeviceRect(*d, left, top, plan.dw, plan.dh);
    Raster raster(*d);
    raster.ForEachPixel(area, [&](std::int64_t px, std::int64_t py, Pixel& out) {
        Pixel source = 0;
        if (!Sample(block, plan, px - area.left, py - area.top, source))
            return;
        source = Expand(*d, block, source);
        out = rop == SRCCOPY ? source : Rop3(rop, pattern, source, out);
    });
    return TRUE;
}

// Copies, stretching to the nearest pixel, every source pixel whose colour
// is not the key.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent) {
    DeviceContext* d = DcOf(dst);
    DeviceContext* s = DcOf(src);
    if (!d || !s || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    Record(*d, "TransparentBlt", {x, y, width, height, srcX, srcY, srcWidth, srcHeight, transparent});
    RecordBlit(
        *d, s, BlitKind::Transparent,
        {x, y, width, height, srcX, srcY, srcWidth, srcHeight, static_cast<std::int32_t>(transparent)});
    const SourceBlock block = CopySource(*s, srcX, srcY, srcWidth, srcHeight);
    const StretchPlan plan{width, height, srcWidth, srcHeight, false, false, false};
    const Pixel key = PixelFromColor(transparent & kRgbMask);
    const RECT area = DeviceRect(*d, x, y, width, height);
    Raster raster(*d);
    raster.ForEachPixel(area, [&](std::int64_t px, std::int64_t py, Pixel& out) {
        Pixel source = 0;
        if (!Sample(block, plan, px - area.left, py - area.top, source))
            return;
        source = Expand(*d, block, source);
        if ((source & kRgbMask) != key)
            out = source;
    });
    return TRUE;
}

// dst = src x k + dst x (1 - srcAlpha x k), k = SourceConstantAlpha / 255,
// on a premultiplied source with AC_SRC_ALPHA (srcAlpha 1 without it).
// Refused when the source rectangle leaves the source surface.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    DeviceContext* d = DcOf(dst);
    DeviceContext* s = DcOf(src);
    if (!d || !s || !s->Target() || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 ||
        blend.BlendOp != AC_SRC_OVER)
        return FALSE;
    const RECT sourceDevice = DeviceRect(*s, srcX, srcY, srcWidth, srcHeight);
    const POINT o = s->Origin();
    if (sourceDevice.left + o.x < 0 || sourceDevice.top + o.y < 0 ||
        sourceDevice.right + o.x > s->Target()->Width() || sourceDevice.bottom + o.y > s->Target()->Height())
        return FALSE;
    Record(
        *d, "AlphaBlend",
        {x, y, width, height, srcX, srcY, srcWidth, srcHeight, blend.SourceConstantAlpha, blend.AlphaFormat});
    RecordBlit(*d, s, BlitKind::Alpha,
               {x, y, width, height, srcX, srcY, srcWidth, srcHeight,
                static_cast<std::int32_t>(blend.SourceConstantAlpha | (blend.AlphaFormat << 8))});
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return TRUE;
    const SourceBlock block = CopySource(*s, srcX, srcY, srcWidth, srcHeight);
    const StretchPlan plan{width, height, srcWidth, srcHeight, false, false, false};
    const unsigned k = blend.SourceConstantAlpha;
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    const RECT area = DeviceRect(*d, x, y, width, height);
    Raster raster(*d);
    raster.ForEachPixel(area, [&](std::int64_t px, std::int64_t py, Pixel& out) {
        Pixel p = 0;
        if (!Sample(block, plan, px - area.left, py - area.top, p))
            return;
        const unsigned srcAlpha = perPixel ? (p >> 24) & 0xFF : 255;
        const unsigned a = (srcAlpha * k + 127) / 255;
        Pixel blended = 0;
        for (int c = 0; c < 4; ++c) {
            const unsigned sc = c == 3 ? srcAlpha : (p >> (8 * c)) & 0xFF;
            const unsigned dc = (out >> (8 * c)) & 0xFF;
            const unsigned v = (sc * k + 127) / 255 + (dc * (255 - a) + 127) / 255;
            blended |= static_cast<Pixel>(std::min(v, 255u)) << (8 * c);
        }
        out = blended;
    });
    return TRUE;
}

// Only 32-bit BI_RGB bitmaps; *bits points at the pixels (bytes B, G, R, A;
// rows top-down for a negative height, bottom-up otherwise), which live as
// long as the bitmap.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const std::int64_t height = std::abs(std::int64_t{h.biHeight});
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB ||
        h.biWidth <= 0 || height == 0 || h.biWidth > Surface::kMaxSide || height > Surface::kMaxSide)
        return nullptr;
    auto surface = std::make_shared<Surface>(h.biWidth, static_cast<int>(height), 32, 0, h.biHeight > 0);
    if (bits)
        *bits = surface->HandOutPixels();
    return CreateBitmapOver(std::move(surface), 32);
}

namespace gdi {

bool DrawMaskedPicture(HDC dc, const RECT& logical, const Surface& picture, const Surface* mask, bool image,
                       bool maskBits) {
    DeviceContext* d = DcOf(dc);
    if (!d)
        return false;
    Record(*d, "DrawMaskedPicture", {logical.left, logical.top, logical.right, logical.bottom});
    if (MetaRecord* r =
            Recorded(*d, MetaOp::MaskedPicture,
                     {logical.left, logical.top, logical.right, logical.bottom, image, maskBits})) {
        r->image = std::make_shared<Surface>(picture);
        if (mask)
            r->mask = std::make_shared<Surface>(*mask);
    }
    const std::int64_t w = Width(logical), h = Height(logical);
    if (w <= 0 || h <= 0 || picture.Width() == 0 || picture.Height() == 0)
        return true;
    const RECT area = DeviceRect(*d, logical.left, logical.top, w, h);
    Raster raster(*d);
    raster.ForEachPixel(area, [&](std::int64_t px, std::int64_t py, Pixel& out) {
        const int sx = static_cast<int>(Nearest(px - area.left, w, picture.Width()));
        const int sy = static_cast<int>(Nearest(py - area.top, h, picture.Height()));
        const Pixel p = picture.Get(sx, sy);
        const bool transparent = mask ? (mask->Get(sx, sy) & kRgbMask) != 0 : (p >> 24) < 128;
        if (image && maskBits) {
            if (!transparent)
                out = p | 0xFF000000u;
        } else if (image) {
            out = p | 0xFF000000u;
        } else if (maskBits) {
            out = transparent ? kRgbMask : 0;
        }
    });
    return true;
}

} // namespace gdi
