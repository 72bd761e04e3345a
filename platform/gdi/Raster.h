#pragma once
// Writes pixels of one drawing call into a device context's target, in device
// coordinates, inside the effective clip. Pen and brush output goes through a
// binary raster operation (ROP2); text coverage is blended.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gdi/Color.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/constants.h"

namespace gdi {

class DeviceContext;

// ROP2 code r (1..16) read as a truth table: bit (2 x pen + destination) of
// r - 1 is the result bit, applied to each of the 24 colour bits; alpha 0.
Pixel ApplyRop2(int rop2, Pixel pen, Pixel destination);

class Raster {
public:
    explicit Raster(DeviceContext& dc);

    // Device-coordinate box of the clip, for callers that bound their work.
    RECT ClipBox() const;
    // Narrows the clip to a device rectangle for the rest of this call.
    void Limit(const RECT& device);

    void Plot(std::int64_t x, std::int64_t y, Pixel color, int rop2);
    // Plot with R2_COPYPEN, for the many pixels of a stroke.
    void PlotCopy(std::int64_t x, std::int64_t y, Pixel color) {
        if (mSurface && mClip.Rects().size() == 1) {
            const RECT& r = mClip.Rects().front();
            const std::int64_t sx = x + mOrigin.x, sy = y + mOrigin.y;
            if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom && sx >= 0 && sy >= 0 &&
                sx < mSurface->Width() && sy < mSurface->Height())
                mSurface->Set(static_cast<int>(sx), static_cast<int>(sy), color & kRgbMask);
            return;
        }
        Plot(x, y, color, R2_COPYPEN);
    }
    // Where copied one-pixel strokes of one colour are gathered (see Surface): device pixel (x, y) of box
    // is bit (x + x0) % 64 of mask[(y + y0) * rowWords + (x + x0) / 64].
    struct Gathering {
        std::uint64_t* mask = nullptr;
        std::uint64_t* tiles = nullptr; // its full tiles (Surface::GatheredTiles)
        std::ptrdiff_t rowWords = 0;
        std::int64_t rows = 0; // of the mask
        std::int64_t x0 = 0, y0 = 0;
        RECT box{0, 0, 0, 0};
        Pixel stored = 0; // what the surface keeps of the colour
    };
    // Gathers in colour c over the device area (what the strokes to come may light) cut to the clip;
    // false when the clip is not one rectangle, the surface's pixels were handed out or nothing of the
    // area is inside.
    bool Gather(Pixel c, const RECT& area, Gathering& out);
    // Copies a block of pixels (rows of device's width, top to bottom) onto the device rectangle inside
    // the clip, as they are (alpha too); false, copying nothing, onto a 1-bit surface.
    bool CopyBlock(const RECT& device, const Pixel* block);
    void FillSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, Pixel color, int rop2);
    void FillRect(const RECT& device, Pixel color, int rop2);
    void Blend(std::int64_t x, std::int64_t y, Pixel color, std::uint8_t coverage);
    std::optional<Pixel> Read(std::int64_t x, std::int64_t y) const;
    // Whether a device pixel is on the surface and inside the clip.
    bool Inside(std::int64_t x, std::int64_t y) const;

    // Calls fn(x, y, pixel) for every pixel of the device rectangle inside the
    // clip, in rows top to bottom; pixel is the surface's, written as is (the
    // blits keep the alpha byte).
    template <class F> void ForEachPixel(const RECT& device, F&& fn) {
        if (!mSurface)
            return;
        const RECT box = ClipBox();
        const std::int64_t top = std::max<std::int64_t>(device.top, box.top);
        const std::int64_t bottom = std::min<std::int64_t>(device.bottom, box.bottom);
        for (std::int64_t y = top; y < bottom; ++y) {
            const int sy = static_cast<int>(y + mOrigin.y);
            mClip.ForEachSpan(sy, ClampX(device.left), ClampX(device.right), [&](int a, int b) {
                for (int sx = a; sx < b; ++sx) {
                    Pixel p = mSurface->Get(sx, sy);
                    fn(std::int64_t{sx} - mOrigin.x, y, p);
                    mSurface->Set(sx, sy, p);
                }
            });
        }
    }

    // Calls fn(pixels, x0, x1, y) for each run of device columns [x0, x1) of device row y inside the
    // device rectangle and the clip, pixels being the surface's pixel of column x0, written as is;
    // false, calling nothing, onto a surface of other than 32 bits a pixel.
    template <class F> bool ForEachRun(const RECT& device, F&& fn) {
        if (!mSurface || mSurface->BitsPerPixel() != 32)
            return false;
        const RECT box = ClipBox();
        const std::int64_t top = std::max<std::int64_t>(device.top, box.top);
        const std::int64_t bottom = std::min<std::int64_t>(device.bottom, box.bottom);
        for (std::int64_t y = top; y < bottom; ++y) {
            const int sy = static_cast<int>(y + mOrigin.y);
            Pixel* row = mSurface->Row(sy);
            mClip.ForEachSpan(sy, ClampX(device.left), ClampX(device.right), [&](int a, int b) {
                fn(row + a, std::int64_t{a} - mOrigin.x, std::int64_t{b} - mOrigin.x, y);
            });
        }
        return true;
    }

private:
    int ClampX(std::int64_t x) const;

public:
private:
    Surface* mSurface;
    POINT mOrigin;
    Region mClip; // surface coordinates
};

} // namespace gdi
