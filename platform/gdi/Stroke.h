#pragma once
// The pixels a pen lights along a path, each once, in device coordinates.
//
// One-pixel (cosmetic) lines: for an x-major segment from a to b (|dx| >= |dy|)
// column x gets the row nearest to the exact line, a tie going to the smaller
// row (y-major lines alike with columns); b itself is left out, so a path's
// joints are drawn once, and a segment lights the same pixels drawn either
// way round. Wider pens are round-ended: a pixel is lit when its sample point
// lies within width/2 of the segment; the sample point is (x, y) for odd
// widths and (x + 1/2, y + 1/2) for even ones, so a horizontal line of width w
// is exactly w rows high.
//
// Styles, as on/off runs in pixels along the major axis (cosmetic) or along
// the segment (wide pens, runs scaled with the width w):
//   PS_DASH 18/6 (6w/2w), PS_DOT 3/3 (w/w), PS_DASHDOT 9/6/3/6 (3w/2w/w/2w),
//   PS_DASHDOTDOT 9/3/3/3/3/3 (3w/w/w/w/w/w), PS_ALTERNATE 1/1. A geometric pen
//   (ExtCreatePen) uses the wide pens' runs at every width.
// The pattern runs on across the segments of a path; MoveToEx restarts it.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/win32/types.h"

namespace gdi {

class PenObject;

struct StrokePixel {
    std::int64_t x;
    std::int64_t y;
    bool on; // false: a gap of a styled pen
};

struct Point64 {
    std::int64_t x;
    std::int64_t y;
};

class Stroke {
public:
    // bounds: the device box outside which pixels are not needed. eachPixelOnce false: a pixel the path
    // crosses again may be listed again, for a solid pen painted where painting twice changes nothing.
    Stroke(const PenObject& pen, const RECT& bounds, int styleStep, bool eachPixelOnce = true);

    // Whether the pen draws without gaps: no style pattern, or a cosmetic pen wider than one pixel.
    static bool Solid(const PenObject& pen);

    void AddSegment(Point64 a, Point64 b);
    int StyleStep() const { return mStyleStep; }
    const std::vector<StrokePixel>& Pixels() const { return mPixels; }

private:
    static std::vector<int> PatternOf(const PenObject& pen);
    void AddCosmetic(Point64 a, Point64 b);
    void AddWide(Point64 a, Point64 b);
    bool PatternOn(std::int64_t step) const;
    void Add(std::int64_t x, std::int64_t y, bool on);

    int mWidth;
    std::vector<int> mPattern; // empty: solid
    int mPeriod = 0;
    RECT mBounds;
    int mStyleStep;
    bool mEachPixelOnce;
    std::vector<StrokePixel> mPixels;
    std::unordered_map<std::uint64_t, std::size_t> mIndex;
};

// The pixels of a one-pixel segment from a to b by the rule above, b left out: put(x, y, i) for each
// step i (0 for a) whose major coordinate lies in [bounds' side), in order from a; pixels off the
// minor side of bounds are put too. Returns the segment's steps along its major axis.
template <class Put> std::int64_t FollowCosmetic(Point64 a, Point64 b, const RECT& bounds, Put&& put);

namespace detail {

// Steps first .. last - 1 of a cosmetic segment, Wide holding its products. Step i's minor offset is
// i minor / n rounded, a tie going down: floor((2 i minor + n - 1) / 2n), followed step by step as
// quotient q and remainder r in [0, 2n).
template <class Wide, bool XMajor, class Put>
void CosmeticSteps(std::int64_t start, std::int64_t s, std::int64_t base, std::int64_t n, std::int64_t minor,
                   std::int64_t first, std::int64_t last, Put& put) {
    const Wide den = 2 * static_cast<Wide>(n);
    const Wide step = 2 * static_cast<Wide>(minor);
    const Wide num = 2 * static_cast<Wide>(first) * minor + n - 1;
    Wide q = 0;
    Wide r = num; // from the first step, num < den
    if (first != 0) {
        q = num / den;
        if (num % den != 0 && num < 0)
            --q;
        r = num - q * den;
    }
    // The remainder leaves [0, den) on one side only, by the sign of minor: the carry is computed rather
    // than branched on, as lines of every slope make it unpredictable.
    const bool up = minor >= 0;
    for (std::int64_t i = first; i < last; ++i) {
        const std::int64_t m = start + s * i;
        const std::int64_t k = base + static_cast<std::int64_t>(q);
        if constexpr (XMajor)
            put(m, k, i);
        else
            put(k, m, i);
        r += step;
        const Wide carry = up ? Wide{r >= den} : -Wide{r < 0};
        r -= carry * den;
        q += carry;
    }
}

} // namespace detail

template <class Put> std::int64_t FollowCosmetic(Point64 a, Point64 b, const RECT& bounds, Put&& put) {
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t major = xMajor ? dx : dy;
    const std::int64_t minor = xMajor ? dy : dx;
    const std::int64_t n = major < 0 ? -major : major;
    if (n == 0)
        return 0;
    const std::int64_t s = major > 0 ? 1 : -1;
    const std::int64_t start = xMajor ? a.x : a.y;
    const std::int64_t lo = xMajor ? bounds.left : bounds.top;
    const std::int64_t hi = xMajor ? bounds.right : bounds.bottom;
    // Steps i whose major coordinate start + s*i lies in [lo, hi).
    const std::int64_t first = std::max<std::int64_t>(s > 0 ? lo - start : start - hi + 1, 0);
    const std::int64_t last = std::min<std::int64_t>(s > 0 ? hi - start : start - lo + 1, n);
    if (first >= last)
        return n;
    const std::int64_t base = xMajor ? a.y : a.x;
    // Screen-sized lines need no more than 64 bits.
    constexpr std::int64_t kSmall = std::int64_t{1} << 30;
    const bool small = n < kSmall && minor < kSmall && minor > -kSmall;
    if (small && xMajor)
        detail::CosmeticSteps<std::int64_t, true>(start, s, base, n, minor, first, last, put);
    else if (small)
        detail::CosmeticSteps<std::int64_t, false>(start, s, base, n, minor, first, last, put);
    else if (xMajor)
        detail::CosmeticSteps<__int128, true>(start, s, base, n, minor, first, last, put);
    else
        detail::CosmeticSteps<__int128, false>(start, s, base, n, minor, first, last, put);
    return n;
}

} // namespace gdi
