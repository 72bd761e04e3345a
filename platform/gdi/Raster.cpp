/*
 * Carries out the pixel writes of a drawing call. Callers pass device coordinates; the origin is
 * added to reach surface coordinates, in which the clip is kept, and the sums are 64-bit so that
 * far-off coordinates cannot overflow. Plots and rectangles come down to row spans, which the clip
 * cuts into visible runs. Surface, origin and clip are taken once at construction, so narrowing
 * the clip affects this object alone, and without a surface nothing is drawn.
 */
#include "platform/gdi/Raster.h"
#include "platform/gdi/saturate.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"

namespace gdi {

Pixel ApplyRop2(int rop2, Pixel pen, Pixel destination) {
    // A code outside the sixteen defined ones acts as a plain copy.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        rop2 = R2_COPYPEN;
    // R2_XORPEN is 7, so the table is 6 (binary 0110): the second and third terms apply, giving
    // the bits where pen and destination differ. R2_COPYPEN is 13, table 12, whose two terms add
    // up to the pen.
    const unsigned table = static_cast<unsigned>(rop2 - 1);
    const Pixel p = pen & kRgbMask;
    const Pixel d = destination & kRgbMask;
    Pixel out = 0;
    if (table & 1u)
        out |= ~p & ~d;
    if (table & 2u)
        out |= ~p & d;
    if (table & 4u)
        out |= p & ~d;
    if (table & 8u)
        out |= p & d;
    // The inverted operands have their alpha bits set, so the mask is needed again.
    return out & kRgbMask;
}

Raster::Raster(DeviceContext& dc) : mSurface(dc.Target()), mOrigin(dc.Origin()), mClip(dc.EffectiveClip()) {}

RECT Raster::ClipBox() const {
    // The origin is widened before negation because the lowest 32-bit value has no 32-bit
    // negative.
    return Shifted(mClip.Bounds(), -std::int64_t{mOrigin.x}, -std::int64_t{mOrigin.y});
}

void Raster::Limit(const RECT& device) {
    mClip = mClip.Intersect(Region(Shifted(device, mOrigin.x, mOrigin.y)));
}

bool Raster::Gather(Pixel c, const RECT& area, Gathering& out) {
    // Gathered strokes are bounded by a single box, which can stand for the clip only if the clip
    // is one rectangle.
    if (!mSurface || mClip.Rects().size() != 1)
        return false;
    const RECT clip = ClipBox();
    out.box = RECT{std::max(area.left, clip.left), std::max(area.top, clip.top),
                   std::min(area.right, clip.right), std::min(area.bottom, clip.bottom)};
    if (out.box.left >= out.box.right || out.box.top >= out.box.bottom)
        return false;
    out.mask = mSurface->Gather(c & kRgbMask, Shifted(out.box, mOrigin.x, mOrigin.y));
    out.tiles = mSurface->GatheredTiles();
    out.rowWords = mSurface->MaskRowWords();
    out.rows = mSurface->Height();
    out.x0 = mOrigin.x;
    out.y0 = mOrigin.y;
    out.stored = mSurface->Quantise(c & kRgbMask);
    // When this returns false, out may already be partly filled, so its contents count only after
    // true.
    return out.mask != nullptr;
}

bool Raster::CopyBlock(const RECT& device, const Pixel* block) {
    if (!mSurface || mSurface->BitsPerPixel() != 32)
        return false;
    const RECT box = ClipBox();
    const std::int64_t width = std::int64_t{device.right} - device.left;
    const std::int64_t top = std::max<std::int64_t>(device.top, box.top);
    const std::int64_t bottom = std::min<std::int64_t>(device.bottom, box.bottom);
    for (std::int64_t y = top; y < bottom; ++y) {
        const int sy = static_cast<int>(y + mOrigin.y);
        // Offsets into the block start from the unclipped top and width, so clipped rows are
        // skipped in the source too. With device.left 10 and origin 5, first is 15, and a run
        // starting at surface column 18 reads from block column 3.
        const Pixel* row = block + (y - device.top) * width;
        const std::int64_t first = std::int64_t{device.left} + mOrigin.x; // the row's first surface column
        mClip.ForEachSpan(sy, ClampX(device.left), ClampX(device.right), [&](int a, int b) {
            std::copy(row + (a - first), row + (b - first), mSurface->Row(sy) + a);
        });
    }
    return true;
}

void Raster::Plot(std::int64_t x, std::int64_t y, Pixel color, int rop2) {
    FillSpan(y, x, x + 1, color, rop2);
}

void Raster::FillSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, Pixel color, int rop2) {
    if (!mSurface)
        return;
    const std::int64_t sy = y + mOrigin.y;
    const std::int64_t sx0 = x0 + mOrigin.x;
    const std::int64_t sx1 = x1 + mOrigin.x;
    // Past this test the row fits an int. The span's ends may still lie far outside, so they are
    // saturated and left to the clip to trim.
    if (sy < 0 || sy >= mSurface->Height() || sx1 <= 0 || sx0 >= mSurface->Width())
        return;
    // A copy does not depend on the destination, so each run is set whole; other operations must
    // read every pixel first.
    if (rop2 == R2_COPYPEN) {
        mClip.ForEachSpan(static_cast<int>(sy), Saturate(sx0), Saturate(sx1), [&](int a, int b) {
            mSurface->SetRow(static_cast<int>(sy), a, b, color & kRgbMask);
        });
        return;
    }
    mClip.ForEachSpan(static_cast<int>(sy), Saturate(sx0), Saturate(sx1), [&](int a, int b) {
        for (int x = a; x < b; ++x) {
            const Pixel d = mSurface->Get(x, static_cast<int>(sy));
            mSurface->Set(x, static_cast<int>(sy),
                          rop2 == R2_COPYPEN ? color & kRgbMask : ApplyRop2(rop2, color, d));
        }
    });
}

void Raster::FillRect(const RECT& device, Pixel color, int rop2) {
    const RECT box = ClipBox();
    // Rows are cut to the clip box before the loop, so a very tall rectangle costs only the rows
    // that can show.
    const std::int64_t top = std::max<std::int64_t>(device.top, box.top);
    const std::int64_t bottom = std::min<std::int64_t>(device.bottom, box.bottom);
    for (std::int64_t y = top; y < bottom; ++y)
        FillSpan(y, device.left, device.right, color, rop2);
}

void Raster::Blend(std::int64_t x, std::int64_t y, Pixel color, std::uint8_t coverage) {
    if (!mSurface || coverage == 0)
        return;
    const std::int64_t sx = x + mOrigin.x;
    const std::int64_t sy = y + mOrigin.y;
    // The surface test runs first on saturated values; once it passes, the plain casts to int lose
    // nothing.
    if (!mSurface->Contains(Saturate(sx), Saturate(sy)) ||
        !mClip.Contains(static_cast<int>(sx), static_cast<int>(sy)))
        return;
    const Pixel d = mSurface->Get(static_cast<int>(sx), static_cast<int>(sy));
    const unsigned c = coverage;
    Pixel out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned t = (color >> shift) & 0xFF;
        const unsigned b = (d >> shift) & 0xFF;
        // Adding 127 rounds to nearest. Colour 200 over 100 at coverage 128 gives (25600 + 12700 +
        // 127) / 255 = 150, and coverage 255 gives the colour exactly.
        out |= static_cast<Pixel>((t * c + b * (255 - c) + 127) / 255) << shift;
    }
    mSurface->Set(static_cast<int>(sx), static_cast<int>(sy), out);
}

int Raster::ClampX(std::int64_t x) const {
    // Returns a surface column. Without a surface the upper limit is 0, which makes any range
    // empty.
    return static_cast<int>(std::clamp<std::int64_t>(x + mOrigin.x, 0, mSurface ? mSurface->Width() : 0));
}

bool Raster::Inside(std::int64_t x, std::int64_t y) const {
    const std::int64_t sx = x + mOrigin.x;
    const std::int64_t sy = y + mOrigin.y;
    return mSurface && mSurface->Contains(Saturate(sx), Saturate(sy)) &&
           mClip.Contains(static_cast<int>(sx), static_cast<int>(sy));
}

std::optional<Pixel> Raster::Read(std::int64_t x, std::int64_t y) const {
    if (!Inside(x, y))
        return std::nullopt;
    return mSurface->Get(static_cast<int>(x + mOrigin.x), static_cast<int>(y + mOrigin.y));
}

} // namespace gdi
