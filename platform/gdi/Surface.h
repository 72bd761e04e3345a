#pragma once
// An in-memory raster: memory bitmaps, window back buffers and printer pages
// are all surfaces. Pixels are kept 32-bit whatever depth is reported; a
// 1-bit surface stores only black and white, mapping every colour written to
// the nearer of the two, as drawing onto a monochrome bitmap does. A bottom-up
// surface (a bottom-up device-independent bitmap) keeps its last row first in
// Pixels(); Get and Set take top-down coordinates either way. The pixel memory
// is allocated when a pixel is first written or the pixels are asked for as a
// whole: until then every pixel reads as the fill, so a window or screen that
// is only measured, never painted, costs no raster.
//
// Copied one-pixel strokes of one colour may be gathered as a mask of the
// pixels they light (a bit a pixel) and written at once: before any other
// read or write of the surface, or when strokes of another colour come. A pixel
// that many overlapping strokes light is then written once, and the strokes
// touch a mask a thirty-second the size of the pixels. Pixels handed out to be
// written from outside (a DIB section's bits) are never gathered over.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/Color.h"
#include "platform/win32/types.h"

namespace gdi {

class Surface {
public:
    // Largest side accepted; larger requests are refused by the callers that
    // take sizes from outside.
    static constexpr int kMaxSide = 32768;

    Surface(int width, int height, int bitsPerPixel = 32, Pixel fill = 0, bool bottomUp = false);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int BitsPerPixel() const { return mBitsPerPixel; }
    bool BottomUp() const { return mBottomUp; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }

    // Callers keep (x, y) inside; Contains says where that is.
    Pixel Get(int x, int y) const {
        Settle();
        return mPixels.empty() ? mFill : mPixels[Index(x, y)];
    }
    void Set(int x, int y, Pixel p) {
        Settle();
        if (mPixels.empty())
            Allocate();
        mPixels[Index(x, y)] = mBitsPerPixel == 1 ? Quantise(p) : p;
    }
    // Sets the pixels [x0, x1) of row y, kept inside, to p.
    void SetRow(int y, int x0, int x1, Pixel p) {
        Settle();
        if (mPixels.empty())
            Allocate();
        const std::size_t at = Index(x0, y);
        std::fill(mPixels.begin() + static_cast<std::ptrdiff_t>(at),
                  mPixels.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(x1 - x0)),
                  mBitsPerPixel == 1 ? Quantise(p) : p);
    }
    void Fill(Pixel p);
    // Row y's pixels, left to right; callers keep y inside.
    const Pixel* Row(int y) const {
        Settle();
        if (mPixels.empty())
            Allocate();
        return mPixels.data() + Index(0, y);
    }
    Pixel* Row(int y) {
        Settle();
        if (mPixels.empty())
            Allocate();
        return mPixels.data() + Index(0, y);
    }
    // What the surface keeps when p is written: p, or black or white on a 1-bit surface.
    Pixel Quantise(Pixel p) const;
    // Whether the pixel memory exists yet (every pixel is the fill while not), what is gathered written.
    bool Allocated() const {
        Settle();
        return !mPixels.empty();
    }

    const std::vector<Pixel>& Pixels() const {
        Settle();
        if (mPixels.empty())
            Allocate();
        return mPixels;
    }
    std::vector<Pixel>& Pixels() {
        Settle();
        if (mPixels.empty())
            Allocate();
        return mPixels;
    }
    // The pixels, for writing from outside the drawing calls for as long as the surface lives.
    Pixel* HandOutPixels() {
        mHandedOut = true;
        return Pixels().data();
    }

    // The mask that gathers strokes of colour c, with area (inside the surface) added to what the next
    // write covers; null when the pixels were handed out. Pixel (x, y) is bit x % 64 of word
    // y * MaskRowWords() + x / 64. Strokes gathered before in another colour are written first.
    std::uint64_t* Gather(Pixel c, const RECT& area);
    int MaskRowWords() const { return (mWidth + 63) / 64; }
    // The mask's full tiles, made with the mask: bit t % 64 of word (y / 8) * MaskRowWords() + t / 64,
    // t = x / 8, may be set once every pixel of the 8 x 8 tile at (8 t, y & ~7) is gathered; a tile
    // not marked may be full too. Cleared as the mask is written.
    std::uint64_t* GatheredTiles() { return mTiles.data(); }
    // Writes what is gathered.
    void Settle() const {
        if (mGathered.right > mGathered.left)
            WriteGathered();
    }

private:
    std::size_t Index(int x, int y) const {
        const int row = mBottomUp ? mHeight - 1 - y : y;
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x);
    }
    void Allocate() const;

    int mWidth;
    int mHeight;
    int mBitsPerPixel;
    bool mBottomUp;
    Pixel mFill; // every pixel's value until mPixels is allocated
    mutable std::vector<Pixel> mPixels;
    bool mHandedOut = false;
    void WriteGathered() const;
    mutable std::vector<std::uint64_t> mMask; // empty until strokes are first gathered
    mutable std::vector<std::uint64_t> mTiles;
    mutable RECT mGathered{0, 0, 0, 0}; // the area the mask's bits may be set in; empty: none
    Pixel mGatheredColour = 0;
};

} // namespace gdi
