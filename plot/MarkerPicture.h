#pragma once
// The markers of one x-y series kept as a picture for later draws: the pixels its points fall on, how
// many points each holds, and a monochrome mask of the markers drawn at them. A draw of the series at
// the same place compares the points with those of the last draw and changes the mask only where the
// points between their longest common start and end were: a pixel that gains its first point gets its
// marker, one that loses its last point has the mask cleared around it and the markers near it drawn
// again. The mask is then put on the graph in the series' colour.
//
// The points' pixel bins (for the mouse) are left to the first hit test after a change, which fills them
// as a draw binning every point would.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/win32/types.h"
#include "plot/GraphDrawer.h"
#include "plot/SeriesPictures.h"

namespace ZOzuve1 {

class XYCPlotDataBase;

class MarkerPicture {
public:
    // Where the markers are drawn and how.
    struct Place {
        RECT plot{0, 0, 0, 0};
        ScaleMap x, y;
        COLORREF colour = 0;
        std::uint32_t flags = 0; // the series' drawing flags: its marker shape
        int markerW = 2, markerH = 2;
        int penWidth = 1;
        bool operator==(const Place& other) const {
            return plot.left == other.plot.left && plot.top == other.plot.top &&
                   plot.right == other.plot.right && plot.bottom == other.plot.bottom && x == other.x &&
                   y == other.y && colour == other.colour && flags == other.flags &&
                   markerW == other.markerW && markerH == other.markerH && penWidth == other.penWidth;
        }
    };
    // Draws a marker in black at each of the pixels on dc, as the plotter draws one.
    using DrawMarkers = std::function<void(HDC dc, std::span<const POINT> at)>;

    // Changes from the whole set of points to another beyond which the mask is drawn afresh.
    static constexpr int kMostChanged = 4096;

    // Brings the picture to the points drawn at place. False, with nothing kept, for points it cannot
    // draw (a point inside the plot's width whose y is missing ticks the plot's top edge instead).
    bool Update(HDC reference, const Place& place, const float* xs, const float* ys, int count,
                int firstIndex, const DrawMarkers& draw);
    // Paints the markers onto dc, whose other pixels stay as they are.
    void PutOn(HDC dc) const;
    void Forget();
    bool Kept() const { return mMask != nullptr; }

    // Fills data's bins for the points kept when they changed, or the data binned other points, since they
    // were last filled: each pixel holds the last point on it, numbered from the series' first index.
    void FillBins(XYCPlotDataBase& data);
    // How many pixels hold points.
    std::size_t Pixels() const { return mCounts.size(); }

private:
    // The mask reaches this far beyond the plot, where markers of points near its edges reach.
    int Margin() const;
    bool Inside(double px, double py) const;
    static std::uint64_t Key(POINT p);
    // Counts the points from..to of xs, ys in (delta 1) or out (delta -1); the pixels that gained their
    // first point or lost their last one go to changed. False for a point it cannot draw.
    bool Count(const float* xs, const float* ys, int from, int to, int delta, std::vector<POINT>& changed);
    // Every point of the kept ones drawn into a clear mask.
    bool Redraw(HDC reference, const DrawMarkers& draw);

    Place mPlace;
    std::unique_ptr<SeriesPictures::Picture> mMask;
    std::vector<float> mXs, mYs;
    int mFirstIndex = 0;
    std::unordered_map<std::uint64_t, int> mCounts; // points on each pixel
    bool mBinsPending = false;
    std::uint32_t mBinnedAt = 0; // the data's binnings when the bins were filled
};

} // namespace ZOzuve1
