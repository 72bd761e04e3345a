/*
 * Holds a raster's pixels lazily and batches one-colour strokes as a bit mask. Until Allocate
 * runs, mFill alone stands for every pixel. Gather lends out the mask and widens mGathered, the
 * area whose bits may be set; WriteGathered later turns those bits into pixels and empties the
 * mask. Accessors call Settle first, so they see strokes still pending.
 */
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace gdi {

Surface::Surface(int width, int height, int bitsPerPixel, Pixel fill, bool bottomUp)
    : mWidth(width), mHeight(height), mBitsPerPixel(bitsPerPixel == 1 ? 1 : 32), mBottomUp(bottomUp),
      mFill(0) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        throw std::invalid_argument("surface size out of range");
    // Quantise reads mBitsPerPixel, so the fill is reduced to what a 1-bit surface can hold before
    // any pixel copies it.
    mFill = Quantise(fill);
}

void Surface::Allocate() const {
    mPixels.assign(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight), mFill);
}

void Surface::Fill(Pixel p) {
    Settle();
    mFill = Quantise(p);
    // With no pixel memory yet, the new mFill is enough, and nothing is allocated.
    if (!mPixels.empty())
        std::fill(mPixels.begin(), mPixels.end(), mFill);
}

std::uint64_t* Surface::Gather(Pixel c, const RECT& area) {
    if (mHandedOut)
        return nullptr;
    // The mask carries no colour of its own, so pending bits must be written before
    // mGatheredColour changes.
    if (mGathered.right > mGathered.left && c != mGatheredColour)
        WriteGathered();
    if (mMask.empty()) {
        mMask.assign(static_cast<std::size_t>(MaskRowWords()) * static_cast<std::size_t>(mHeight), 0);
        mTiles.assign(static_cast<std::size_t>(MaskRowWords()) * static_cast<std::size_t>((mHeight + 7) / 8),
                      0);
    }
    if (area.right > area.left && area.bottom > area.top) {
        if (mGathered.right > mGathered.left) {
            // The union may take in columns and rows no stroke touched; that costs scanning only,
            // as just set bits are written.
            mGathered = RECT{std::min(mGathered.left, area.left), std::min(mGathered.top, area.top),
                             std::max(mGathered.right, area.right), std::max(mGathered.bottom, area.bottom)};
        } else {
            mGathered = area;
        }
    }
    mGatheredColour = c;
    return mMask.data();
}

// Each set bit of the gathered area becomes a pixel of the colour, and is cleared.
void Surface::WriteGathered() const {
    const RECT area = mGathered;
    mGathered = RECT{0, 0, 0, 0};
    if (mPixels.empty())
        Allocate();
    const Pixel colour = Quantise(mGatheredColour);
    const std::size_t rowWords = static_cast<std::size_t>(MaskRowWords());
    const auto firstWord = static_cast<std::size_t>(area.left / 64);
    // The right edge is exclusive: 64 ends in word 0, 65 in word 1.
    const auto lastWord = static_cast<std::size_t>((area.right - 1) / 64);
    // Tiles are marked only where bits were set: in the area's rows of tiles.
    std::fill(mTiles.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(area.top / 8) * rowWords),
              mTiles.begin() +
                  static_cast<std::ptrdiff_t>(static_cast<std::size_t>((area.bottom + 7) / 8) * rowWords),
              0);
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint64_t* words = mMask.data() + static_cast<std::size_t>(y) * rowWords;
        // Mask rows run top-down; Index flips the row for a bottom-up surface.
        Pixel* row = mPixels.data() + Index(0, y);
        for (std::size_t w = firstWord; w <= lastWord; ++w) {
            // Each pass drops the lowest set bit: 0b1010 in word 2 colours columns 129 and 131.
            for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
                row[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))] = colour;
            words[w] = 0;
        }
    }
}

Pixel Surface::Quantise(Pixel p) const {
    if (mBitsPerPixel != 1)
        return p;
    const int sum =
        static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) + static_cast<int>(p & 0xFF);
    // The channel sum reaches 765, so 383 is just over half: grey 127 (381) gives 0, grey 128
    // (384) gives kRgbMask.
    return sum >= 383 ? kRgbMask : 0;
}

} // namespace gdi
