/*
 * Keeps the markers of a series as a mask and repairs only what changed between draws. Update
 * compares new points with the kept ones from both ends; another place or too many changes lead to
 * Redraw, otherwise Count takes the old middle out of the per-pixel counts and puts the new middle
 * in. PutOn paints the mask, and FillBins, called from a hit test, bins the kept points later. A
 * failure in Update ends in Forget, so a half-changed picture is not kept.
 */
#include "plot/MarkerPicture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "plot/PlotData.h"
#include "plot/XYCPlotter.h"

namespace ZOzuve1 {

namespace {

// By bits a NaN equals itself, so an unchanged missing value is no change; 0.0 and -0.0 differ,
// which costs only some redrawing.
bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

// With markers of 2 by 2 and pen width 1 the margin is 3 * 2 + 1 + 2 = 9.
int MarkerPicture::Margin() const {
    // A filled shape reaches 2.5 marker sizes from its centre, a cross one more pixel; the pen adds its
    // width.
    return 3 * std::max(mPlace.markerW, mPlace.markerH) + std::max(1, mPlace.penWidth) + 2;
}

// A NaN fails the comparisons and is outside. The bottom row is left out: with bottom 100, py must
// be below 99.
bool MarkerPicture::Inside(double px, double py) const {
    const RECT& r = mPlace.plot;
    return r.left <= px && px < r.right && r.top <= py && py < r.bottom - 1;
}

// x fills the high half and y the low one; the casts to 32 bits keep a negative y from spreading
// its sign over x.
std::uint64_t MarkerPicture::Key(POINT p) {
    return std::uint64_t{static_cast<std::uint32_t>(p.x)} << 32 | static_cast<std::uint32_t>(p.y);
}

bool MarkerPicture::Count(const float* xs, const float* ys, int from, int to, int delta,
                          std::vector<POINT>& changed) {
    const RECT& r = mPlace.plot;
    for (int i = from; i < to; ++i) {
        const double px = mPlace.x.ToPixel(xs[i], r.left);
        const double py = mPlace.y.ToPixel(ys[i], r.top);
        // Earlier points of the range are already counted when this gives up, so the counts are
        // unusable until they are cleared.
        if (std::isnan(py) && r.left <= px && px < r.right)
            return false;
        if (!Inside(px, py))
            continue;
        const POINT pixel{static_cast<int>(px), static_cast<int>(py)};
        int& n = mCounts[Key(pixel)];
        n += delta;
        // Going in, a count of 1 marks a pixel's first point; going out, 0 marks the loss of its
        // last. Other counts leave the marker as it is.
        if (n == (delta > 0 ? 1 : 0))
            changed.push_back(pixel);
        // Only occupied pixels stay in the map, which the contains() tests in Update and the size
        // in Pixels() rely on.
        if (n <= 0)
            mCounts.erase(Key(pixel));
    }
    return true;
}

bool MarkerPicture::Redraw(HDC reference, const DrawMarkers& draw) {
    mCounts.clear();
    const int margin = Margin();
    RECT reach = mPlace.plot;
    InflateRect(&reach, margin, margin);
    mMask = std::make_unique<SeriesPictures::Picture>(
        reference, SeriesPictures::Place{1, mPlace.colour, reach, mPlace.x, mPlace.y});
    std::vector<POINT> filled;
    // Starting from empty counts, each occupied pixel is reported once, so points sharing a pixel
    // cost one marker.
    if (!Count(mXs.data(), mYs.data(), 0, static_cast<int>(mXs.size()), 1, filled))
        return false;
    draw(mMask->Dc(), filled);
    return true;
}

bool MarkerPicture::Update(HDC reference, const Place& place, const float* xs, const float* ys, int count,
                           int firstIndex, const DrawMarkers& draw) {
    count = std::max(count, 0);
    const int old = static_cast<int>(mXs.size());
    // The points both draws share at their start and at their end.
    int start = 0, end = 0;
    const bool samePlace = Kept() && mPlace == place && mFirstIndex == firstIndex;
    if (samePlace) {
        const int shared = std::min(old, count);
        while (start < shared && SameBits(mXs[start], xs[start]) && SameBits(mYs[start], ys[start]))
            ++start;
        // Stopping at shared - start keeps the two runs from overlapping: when 5 5 becomes 5 5 5,
        // start is 2 and end 0, leaving one point to add.
        while (end < shared - start && SameBits(mXs[old - 1 - end], xs[count - 1 - end]) &&
               SameBits(mYs[old - 1 - end], ys[count - 1 - end]))
            ++end;
        if (start == old && start == count)
            return true;
    }
    mBinsPending = true;
    mFirstIndex = firstIndex;
    // Points going out plus points coming in: replacing 3000 in the middle makes 6000 and redraws
    // all, appending 100 makes 100.
    if (!samePlace || (old - start - end) + (count - start - end) > kMostChanged) {
        mPlace = place;
        mXs.assign(xs, xs + count);
        mYs.assign(ys, ys + count);
        if (!Redraw(reference, draw)) {
            Forget();
            return false;
        }
        return true;
    }
    std::vector<POINT> emptied, filled;
    // Must run before the new points are stored, since the first count reads the old ones.
    if (!Count(mXs.data(), mYs.data(), start, old - end, -1, emptied) ||
        !Count(xs, ys, start, count - end, 1, filled)) {
        Forget();
        return false;
    }
    mXs.assign(xs, xs + count);
    mYs.assign(ys, ys + count);
    // A pixel left without a point loses its marker: the mask is cleared where it reached, and every
    // marker that reaches there is drawn again.
    const int margin = Margin();
    const HDC mask = mMask->Dc();
    for (const POINT& p : emptied) {
        // The new points filled this pixel again, so its marker stays.
        if (mCounts.contains(Key(p)))
            continue;
        PatBlt(mask, p.x - margin, p.y - margin, 2 * margin + 1, 2 * margin + 1, WHITENESS);
        // Both markers reach one margin, so one up to two margins away can have lost pixels to the
        // clearing.
        const int near = 2 * margin;
        const auto close = [&](POINT q) {
            return std::abs(q.x - p.x) <= near && std::abs(q.y - p.y) <= near;
        };
        // Takes the shorter walk: margin 9 gives near 18 and 37 * 37 = 1369 pixels to look up, so
        // a map of up to 1369 entries is walked instead.
        if (mCounts.size() <= static_cast<std::size_t>((2 * near + 1) * (2 * near + 1))) {
            for (const auto& [key, n] : mCounts) {
                const POINT q{static_cast<int>(static_cast<std::uint32_t>(key >> 32)),
                              static_cast<int>(static_cast<std::uint32_t>(key))};
                if (close(q))
                    filled.push_back(q);
            }
        } else {
            for (int y = p.y - near; y <= p.y + near; ++y)
                for (int x = p.x - near; x <= p.x + near; ++x)
                    if (mCounts.contains(Key(POINT{x, y})))
                        filled.push_back(POINT{x, y});
        }
    }
    // Drawn after the last clearing, which could otherwise wipe part of a fresh marker. A pixel
    // listed twice does no harm, black over black.
    if (!filled.empty())
        draw(mask, filled);
    return true;
}

void MarkerPicture::PutOn(HDC dc) const {
    if (mMask != nullptr)
        mMask->PutOn(dc);
}

void MarkerPicture::Forget() {
    mMask.reset();
    mXs.clear();
    mYs.clear();
    mCounts.clear();
    mBinsPending = false;
}

void MarkerPicture::FillBins(XYCPlotDataBase& data) {
    // A binning by anyone else moves the data's counter away from mBinnedAt, so the bins are
    // refilled even when the points are unchanged.
    if (!Kept() || (!mBinsPending && data.Binnings() == mBinnedAt))
        return;
    mBinsPending = false;
    data.ClearBins();
    const RECT& r = mPlace.plot;
    int unused = 0;
    if (!data.BeginBinning(std::abs(r.right - r.left), std::abs(r.bottom - r.top), &unused))
        return;
    const std::uint32_t serial = NextDrawSerial();
    for (std::size_t i = 0; i < mXs.size(); ++i) {
        const double px = mPlace.x.ToPixel(mXs[i], r.left);
        const double py = mPlace.y.ToPixel(mYs[i], r.top);
        if (!Inside(px, py))
            continue;
        PlotBin held;
        // Cells count from the plot's corner: with left 50, px 62.7 falls in column 12.
        data.PutBin(static_cast<int>(px - r.left), static_cast<int>(py - r.top),
                    PlotBin{-1, mXs[i], mYs[i], static_cast<std::uint32_t>(mFirstIndex + static_cast<int>(i)),
                            serial, mPlace.colour},
                    held);
    }
    data.EndBinning();
    mBinnedAt = data.Binnings();
}

} // namespace ZOzuve1
