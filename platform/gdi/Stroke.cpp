/*
 * Turns the segments of a pen stroke into a list of pixels, each marked as on or in a gap of the
 * pen's pattern. Width and pattern are fixed at construction; a segment then goes either to the
 * one-pixel line walk or to the wide-pen distance test, and both hand their pixels to one routine
 * that cuts them to the bounds. The pattern position carries over from segment to segment, so
 * these must be added in drawing order for dashes to run on through the joins.
 */
#include "platform/gdi/Stroke.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/PenObject.h"

namespace gdi {
namespace {

// Run lengths in pixels, alternately on and off and starting with on; an empty list means no gaps.
// A one-pixel cosmetic PS_DASH has unit 3 and so runs 18 on, 6 off, while PS_ALTERNATE ignores the
// unit.
std::vector<int> PatternFor(int style, int unit) {
    switch (style) {
    case PS_DASH:
        return {6 * unit, 2 * unit};
    case PS_DOT:
        return {unit, unit};
    case PS_DASHDOT:
        return {3 * unit, 2 * unit, unit, 2 * unit};
    case PS_DASHDOTDOT:
        return {3 * unit, unit, unit, unit, unit, unit};
    case PS_ALTERNATE:
        return {1, 1};
    default:
        return {};
    }
}

} // namespace

std::vector<int> Stroke::PatternOf(const PenObject& pen) {
    // Windows draws a cosmetic pen wider than one pixel solid, whatever its style; a geometric pen keeps
    // its pattern, scaled by its width.
    if (pen.IsGeometric() || pen.PixelWidth() == 1)
        return PatternFor(pen.Style(), pen.IsGeometric() ? pen.PixelWidth() : 3);
    return {};
}

bool Stroke::Solid(const PenObject& pen) {
    // A PS_NULL pen has no pattern either, so it counts as solid here.
    return PatternOf(pen).empty();
}

Stroke::Stroke(const PenObject& pen, const RECT& bounds, int styleStep, bool eachPixelOnce)
    : mWidth(pen.PixelWidth()), mPattern(PatternOf(pen)), mBounds(bounds), mStyleStep(styleStep),
      mEachPixelOnce(eachPixelOnce) {
    for (int run : mPattern)
        mPeriod += run;
}

bool Stroke::PatternOn(std::int64_t step) const {
    if (mPattern.empty())
        return true;
    std::int64_t pos = step % mPeriod;
    // The remainder of a negative step is negative and has to be wrapped. With runs 18 and 6, step
    // 20 leaves 2 in the second run, which is off, and step -1 wraps to 23, also off.
    if (pos < 0)
        pos += mPeriod;
    for (std::size_t i = 0; i < mPattern.size(); ++i) {
        if (pos < mPattern[i])
            return i % 2 == 0;
        pos -= mPattern[i];
    }
    return true;
}

void Stroke::Add(std::int64_t x, std::int64_t y, bool on) {
    if (x < mBounds.left || x >= mBounds.right || y < mBounds.top || y >= mBounds.bottom)
        return;
    // Without a pattern, repeats are harmless unless the caller asked for each pixel once, so the
    // index is skipped.
    if (!mEachPixelOnce && mPattern.empty()) {
        mPixels.push_back(StrokePixel{x, y, on});
        return;
    }
    // Going through 32 bits keeps the sign of a negative y out of the half that holds x.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    auto [it, inserted] = mIndex.emplace(key, mPixels.size());
    // On wins over off, so a gap in one segment cannot erase a dash of another that crosses it.
    if (inserted)
        mPixels.push_back(StrokePixel{x, y, on});
    else if (on)
        mPixels[it->second].on = true;
}

void Stroke::AddSegment(Point64 a, Point64 b) {
    if (mWidth == 1)
        AddCosmetic(a, b);
    else
        AddWide(a, b);
}

void Stroke::AddCosmetic(Point64 a, Point64 b) {
    const bool solid = mPattern.empty();
    const std::int64_t n = FollowCosmetic(a, b, mBounds, [&](std::int64_t x, std::int64_t y, std::int64_t i) {
        Add(x, y, solid || PatternOn(mStyleStep + i));
    });
    // Keeping the remainder stops the step from growing along a path: period 24, step 20 and 10
    // more pixels give 6. A solid pen has no period, hence the 1.
    mStyleStep = static_cast<int>((mStyleStep + n) % std::max(mPeriod, 1));
}

void Stroke::AddWide(Point64 a, Point64 b) {
    const double r = mWidth / 2.0;
    // Even widths measure from half a pixel further on. At width 2 a horizontal line on row 0 then
    // lights rows -1 and 0; without the shift it would light three.
    const double shift = mWidth % 2 == 0 ? 0.5 : 0.0;
    const auto reach = static_cast<std::int64_t>(std::ceil(r)) + 1;
    const std::int64_t x0 = std::max<std::int64_t>(std::min(a.x, b.x) - reach, mBounds.left);
    const std::int64_t x1 = std::min<std::int64_t>(std::max(a.x, b.x) + reach, mBounds.right);
    const std::int64_t y0 = std::max<std::int64_t>(std::min(a.y, b.y) - reach, mBounds.top);
    const std::int64_t y1 = std::min<std::int64_t>(std::max(a.y, b.y) + reach, mBounds.bottom);
    const double vx = static_cast<double>(b.x - a.x);
    const double vy = static_cast<double>(b.y - a.y);
    const double vv = vx * vx + vy * vy;
    const double length = std::sqrt(vv);
    for (std::int64_t y = y0; y < y1; ++y) {
        for (std::int64_t x = x0; x < x1; ++x) {
            const double ux = static_cast<double>(x - a.x) + shift;
            const double uy = static_cast<double>(y - a.y) + shift;
            // The nearest point of the segment, as a fraction of its length. Clamping it makes
            // pixels past an end measure to the endpoint, which rounds the ends; a zero-length
            // segment becomes a dot.
            const double t = vv > 0 ? std::clamp((ux * vx + uy * vy) / vv, 0.0, 1.0) : 0.0;
            const double ex = ux - t * vx;
            const double ey = uy - t * vy;
            if (ex * ex + ey * ey <= r * r)
                Add(x, y, PatternOn(mStyleStep + static_cast<std::int64_t>(std::floor(t * length))));
        }
    }
    mStyleStep = static_cast<int>((mStyleStep + static_cast<std::int64_t>(std::llround(length))) %
                                  std::max(mPeriod, 1));
}

} // namespace gdi
