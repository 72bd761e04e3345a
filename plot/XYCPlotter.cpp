#include "plot/XYCPlotter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "controls/Fonts.h"
#include "core/NumericHelpers.h"
#include "platform/gdi/gdi.h"
#include "plot/LineClip.h"
#include "plot/MarkerPicture.h"
#include "plot/SeriesPictures.h"

namespace ZOzuve1 {
namespace {

std::uint32_t gDrawCounter = 0;
constexpr int kLegendPoints = 9;

} // namespace

// The pen of the points' colour, made only when the colour changes. Outside the anonymous namespace:
// XYCPlotterBase::Context, of external linkage, holds one.
class SeriesPen {
public:
    SeriesPen(HDC dc, int style, int width)
        : mDc(dc), mStyle(style), mWidth(width), mPen(CreatePen(style, width, 0)) {
        mOld = SelectObject(dc, mPen);
    }
    ~SeriesPen() {
        SelectObject(mDc, mOld);
        DeleteObject(mPen);
    }
    SeriesPen(const SeriesPen&) = delete;
    SeriesPen& operator=(const SeriesPen&) = delete;

    void Use(COLORREF colour) {
        if (colour == mColour)
            return;
        HPEN pen = CreatePen(mStyle, mWidth, colour);
        SelectObject(mDc, pen);
        DeleteObject(mPen);
        mPen = pen;
        mColour = colour;
    }

private:
    HDC mDc;
    int mStyle;
    int mWidth;
    HPEN mPen;
    HGDIOBJ mOld;
    COLORREF mColour = 0;
};

namespace {

constexpr int kScreenDpi = 96;
// A printed marker's half width and height at the least, in points: the cross then spans 2.8 mm.
constexpr double kPrintedMarkerPt = 4.0;

int MarkerSize(HDC dc, int index, double points) {
    return std::max(2, TruncateToInt32(GetDeviceCaps(dc, index) * points / 72.0));
}

bool Between(double v, LONG low, LONG high) {
    return low <= v && v < high;
}

bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

// Strokes kept to be drawn together: the runs' vertices and their counts, and pixels set alone or at
// the end of a run.
struct KeptStrokes {
    // The most vertices and pixels kept before they are drawn (eight megabytes).
    static constexpr std::size_t kMost = std::size_t{1} << 20;

    std::vector<POINT> points;
    std::vector<DWORD> counts;
    std::vector<POINT> pixels;

    bool Empty() const { return counts.empty() && pixels.empty(); }
    // Whether points more may be kept: the most kept, or more for a run longer than that alone.
    bool Room(std::size_t more) const {
        const std::size_t kept = points.size() + pixels.size();
        return kept == 0 || kept + more <= kMost;
    }
    // Keeps a run's vertices, growing the room no further than the most kept.
    void AddRun(const std::vector<POINT>& run) {
        if (points.size() + run.size() > points.capacity())
            points.reserve(std::max(points.size() + run.size(), std::min(kMost, 2 * points.capacity())));
        points.insert(points.end(), run.begin(), run.end());
        counts.push_back(static_cast<DWORD>(run.size()));
    }
    void Clear() {
        points.clear();
        counts.clear();
        pixels.clear();
    }
};

// The kept strokes of one drawing: the thread's own, whose room stays for its next drawing (growing
// megabytes afresh for each drawing costs page faults as long as the drawing), or while another
// drawing on the thread holds those, strokes of its own.
class KeptStrokesLease {
public:
    KeptStrokesLease() : mStrokes(tLent ? &mOwn.emplace() : &tStrokes) { tLent = true; }
    ~KeptStrokesLease() {
        mStrokes->Clear();
        if (mStrokes == &tStrokes)
            tLent = false;
    }
    KeptStrokesLease(const KeptStrokesLease&) = delete;
    KeptStrokesLease& operator=(const KeptStrokesLease&) = delete;

    KeptStrokes& operator*() const { return *mStrokes; }
    KeptStrokes* operator->() const { return mStrokes; }

private:
    static thread_local KeptStrokes tStrokes;
    static thread_local bool tLent;
    std::optional<KeptStrokes> mOwn;
    KeptStrokes* mStrokes;
};
thread_local KeptStrokes KeptStrokesLease::tStrokes;
thread_local bool KeptStrokesLease::tLent = false;

// The segments of a series that follow one another in one colour, stroked as one polyline. A point
// on the pixel of the vertex before it adds no vertex: the segment between them has no length. With
// a solid pen the picture is the one that segment by segment drawing gives (each segment leaves its
// last pixel to the next, which starts there): the run's last pixel is set last, as the pixel of each
// point was after its segment; a run reduced to one pixel is a segment of no length.
//
// Gathering, the runs and points that end one after another in one colour are kept and drawn together,
// as one PolyPolyline and the pixels after it: a solid pen lights the same pixels in any order. Any
// other drawing (Flush) draws what is kept first.
class LineRun {
public:
    // points: how many vertices a run may hold at most.
    LineRun(HDC dc, SeriesPen& pen, int points, bool gather = false) : mDc(dc), mPen(pen) {
        mPoints.reserve(static_cast<std::size_t>(std::max(points, 0)));
        if (gather)
            mKept.emplace();
    }
    ~LineRun() { Flush(); }
    LineRun(const LineRun&) = delete;
    LineRun& operator=(const LineRun&) = delete;

    void AddSegment(COLORREF colour, POINT from, POINT to) {
        if (mPoints.empty() || colour != mColour || !(mPoints.back() == from)) {
            End();
            mPoints.push_back(from);
            mColour = colour;
        }
        if (mPoints.back() == to) {
            mMerged = true;
            return;
        }
        mPoints.push_back(to);
        mEndPixel = false;
    }
    // A segment between two points inside the plot, the pixel of its end set with the run: AddSegment
    // then SetPoint of the end, whose pixel is then the run's last vertex.
    void Continue(COLORREF colour, POINT from, POINT to) {
        AddSegment(colour, from, to);
        mEndPixel = true;
    }
    // Continue from the run's last vertex, in its colour.
    void Extend(POINT to) {
        if (mPoints.back() == to)
            mMerged = true;
        else
            mPoints.push_back(to);
        mEndPixel = true;
    }
    // Sets the pixel of a point: at once, or with the run when the point is its last vertex.
    void SetPoint(COLORREF colour, POINT p) {
        if (!mPoints.empty() && colour == mColour && mPoints.back() == p) {
            mEndPixel = true;
            return;
        }
        End();
        if (mKept) {
            KeepIn(colour, 1);
            Kept().pixels.push_back(p);
            return;
        }
        mPen.Use(colour);
        SetPixel(mDc, p.x, p.y, colour);
    }
    // Ends the run; gathering, keeps it while the runs kept are of its colour and not too many.
    void End() {
        if (mPoints.empty())
            return;
        if (mKept && mPoints.size() >= 2) {
            KeepIn(mColour, mPoints.size() + 1);
            Kept().AddRun(mPoints);
            if (mEndPixel)
                Kept().pixels.push_back(mPoints.back());
            mPoints.clear();
            mMerged = mEndPixel = false;
            return;
        }
        DrawKept();
        mPen.Use(mColour);
        if (mPoints.size() >= 2) {
            Polyline(mDc, mPoints.data(), static_cast<int>(mPoints.size()));
        } else if (mMerged) {
            MoveToEx(mDc, mPoints[0].x, mPoints[0].y, nullptr);
            LineTo(mDc, mPoints[0].x, mPoints[0].y);
        }
        if (mEndPixel)
            SetPixel(mDc, mPoints.back().x, mPoints.back().y, mColour);
        mPoints.clear();
        mMerged = mEndPixel = false;
    }
    // Ends the run and draws what is kept.
    void Flush() {
        End();
        DrawKept();
    }

private:
    KeptStrokes& Kept() { return **mKept; }
    // Draws what is kept unless it is of the colour and leaves room for points more, to keep more of
    // the colour.
    void KeepIn(COLORREF colour, std::size_t points) {
        if (mKeptColour != colour || !Kept().Room(points))
            DrawKept();
        mKeptColour = colour;
    }
    void DrawKept() {
        if (!mKept || Kept().Empty())
            return;
        KeptStrokes& kept = Kept();
        mPen.Use(mKeptColour);
        if (!kept.counts.empty())
            PolyPolyline(mDc, kept.points.data(), kept.counts.data(), static_cast<DWORD>(kept.counts.size()));
        for (const POINT& p : kept.pixels)
            SetPixel(mDc, p.x, p.y, mKeptColour);
        kept.Clear();
    }

    HDC mDc;
    SeriesPen& mPen;
    std::vector<POINT> mPoints;
    COLORREF mColour = 0;
    bool mMerged = false;
    bool mEndPixel = false;
    std::optional<KeptStrokesLease> mKept; // gathering
    COLORREF mKeptColour = 0;
};

// Where a series of joined points stands after the points drawn so far.
struct JoinedTrail {
    double px = 0.0;
    double py = 0.0;
    bool inside = false;
    bool started = false;
    bool joined = false; // the run ends at this point
};

// Points of one colour joined by lines, neither marked nor binned, in a solid pen, over arrays: what
// DrawCore's steps come to for them. A point inside the plot after another continues the run; any
// other point ends it, draws the segment to it cut at the plot (none at a missing value) and, inside,
// its pixel.
void DrawJoined(HDC dc, LineRun& run, SeriesPen& pen, const ScaleMap& xm, const ScaleMap& ym, const RECT& r,
                const float* xs, const float* ys, int count, COLORREF colour, JoinedTrail& trail) {
    constexpr int kBlock = 256;
    double pxs[kBlock];
    double pys[kBlock];
    // The plot's edges as the doubles they are compared as.
    const double left = r.left, right = r.right, top = r.top, bottom = r.bottom - 1;
    for (int from = 0; from < count; from += kBlock) {
        const int n = std::min(kBlock, count - from);
        for (int k = 0; k < n; ++k)
            pxs[k] = xm.ToPixel(xs[from + k], r.left);
        for (int k = 0; k < n; ++k)
            pys[k] = ym.ToPixel(ys[from + k], r.top);
        for (int k = 0; k < n; ++k) {
            const double px = pxs[k];
            const double py = pys[k];
            const bool inside = left <= px && px < right && top <= py && py < bottom;
            if (inside && trail.inside) {
                // After the first segment of a stretch inside, the run ends at the point before.
                const POINT pixel{static_cast<int>(px), static_cast<int>(py)};
                if (trail.joined)
                    run.Extend(pixel);
                else
                    run.Continue(colour, POINT{static_cast<int>(trail.px), static_cast<int>(trail.py)},
                                 pixel);
                trail = JoinedTrail{px, py, true, true, true};
                continue;
            }
            if (trail.started) {
                run.Flush();
                pen.Use(colour);
                DrawClippedSegment(dc, trail.px, trail.py, px, py, r);
            }
            if (inside)
                run.SetPoint(colour, POINT{static_cast<int>(px), static_cast<int>(py)});
            trail = JoinedTrail{px, py, inside, true};
        }
    }
}

} // namespace

std::uint32_t NextDrawSerial() {
    return ++gDrawCounter;
}

void ClipScope::Intersect(const RECT& rect) {
    if (!mClipped && mSaveDc)
        mSaved = SaveDC(mDc);
    mClipped = true;
    IntersectClipRect(mDc, rect.left, rect.top, rect.right, rect.bottom);
}

void ClipScope::Restore() {
    if (!mClipped)
        return;
    if (mSaveDc)
        RestoreDC(mDc, -1);
    else
        SelectClipRgn(mDc, nullptr);
    mClipped = false;
}

struct XYCPlotterBase::Context {
    RECT plot{0, 0, 0, 0};
    RECT clip{0, 0, 0, 0};
    Series series;
    int markerW = 2;
    int markerH = 2;
    XYCPlotDataBase* data = nullptr;
    bool binning = false;
    std::uint32_t serial = 0;
    SeriesPen* pen = nullptr;
};

void XYCPlotterBase::OnXExtentChanged() {
    CopyExtentTo(GetXYCPlotDataBase(), Axis::X);
}

void XYCPlotterBase::OnYExtentChanged() {
    CopyExtentTo(GetXYCPlotDataBase(), Axis::Y);
}

void XYCPlotterBase::SyncExtentsToData() {
    CopyExtentTo(GetXYCPlotDataBase(), Axis::X);
    CopyExtentTo(GetXYCPlotDataBase(), Axis::Y);
}

bool XYCPlotterBase::IsDataChanged() {
    const XYCPlotDataBase* data = GetXYCPlotDataBase();
    return data == nullptr || data->RedrawPending();
}

bool XYCPlotterBase::NeedsRedraw() {
    if (mAlwaysRedraw)
        return true;
    const XYCPlotDataBase* data = GetXYCPlotDataBase();
    return data != nullptr && (data->RedrawPending() || data->keepBins);
}

void XYCPlotterBase::OnDraw(HDC dc, HDC attributeDc, const RECT& plot, const RECT& clip) {
    XYCPlotDataBase* data = GetXYCPlotDataBase();
    Context context;
    context.plot = plot;
    context.clip = clip;
    bool keep = false;
    bool open = false;
    mCut = false;
    const bool resumed = std::exchange(mResumed, false);
    if (data != nullptr) {
        SyncExtentsToData();
        keep = !data->RedrawPending() && data->keepBins;
        open = OpenSeries(!keep && !resumed, context.series);
    }
    if (open) {
        if (keep)
            data->keepBins = false;
        data->ClearRedrawPending();
        SetMarkerSizes(dc, attributeDc, context);
        context.data = data;
        if (MarkerPicture* markers = data->KeptMarkers()) {
            if (DrawKeptMarkers(dc, context, *markers)) {
                mAlwaysRedraw = false;
                return;
            }
            markers->Forget();
        }
        if (!keep)
            data->ClearBins();
        int unused = 0;
        context.binning =
            data->BeginBinning(std::abs(plot.right - plot.left), std::abs(plot.bottom - plot.top), &unused);
        DrawCore(dc, context);
        if (context.binning)
            data->EndBinning();
    }
    mAlwaysRedraw = false;
}

bool XYCPlotterBase::DrawKeptMarkers(HDC dc, const Context& c, MarkerPicture& markers) {
    const std::uint32_t flags = c.series.flags;
    if ((flags & kDrawMarkers) == 0 || (flags & (kDrawLines | kDrawLegend)) != 0 ||
        (mStyle & PS_STYLE_MASK) != PS_SOLID)
        return false;
    // The points at once, in the series' colour.
    const Chunk all = c.series.count > 0 ? NextChunk(0) : Chunk{};
    if (c.series.count > 0 && (all.count < c.series.count || all.colours != nullptr))
        return false;
    const ScaleMap identity;
    const MarkerPicture::Place place{c.plot,
                                     Map(Axis::X) != nullptr ? *Map(Axis::X) : identity,
                                     Map(Axis::Y) != nullptr ? *Map(Axis::Y) : identity,
                                     c.series.colour,
                                     flags,
                                     c.markerW,
                                     c.markerH,
                                     TruncateToInt32(mLineWidth)};
    const auto draw = [&](HDC mask, std::span<const POINT> at) {
        SeriesPen pen(mask, static_cast<int>(mStyle), TruncateToInt32(mLineWidth));
        pen.Use(RGB(0, 0, 0));
        for (const POINT& p : at)
            DrawMarker(mask, flags, p.x, p.y, c.markerW, c.markerH, RGB(0, 0, 0));
    };
    if (!markers.Update(dc, place, all.xs, all.ys, c.series.count, c.series.firstIndex, draw))
        return false;
    markers.PutOn(dc);
    DrawHighlight(dc, c);
    return true;
}

// On paper a marker of the screen's size in points is a speck of a millimetre among loops a page wide:
// a printer's page (finer than the screen; a picture drawn at the screen's resolution is the
// screen's) draws markers at least kPrintedMarkerPt wide.
void XYCPlotterBase::SetMarkerSizes(HDC dc, HDC attributeDc, Context& context) const {
    HDC caps = attributeDc != nullptr ? attributeDc : dc;
    const bool paper =
        GetDeviceCaps(caps, TECHNOLOGY) == DT_RASPRINTER && GetDeviceCaps(caps, LOGPIXELSX) > kScreenDpi;
    context.markerW =
        MarkerSize(caps, LOGPIXELSX, paper ? std::max(markerWidthPt, kPrintedMarkerPt) : markerWidthPt);
    context.markerH =
        MarkerSize(caps, LOGPIXELSY, paper ? std::max(markerHeightPt, kPrintedMarkerPt) : markerHeightPt);
}

void XYCPlotterBase::DrawCore(HDC dc, const Context& c0) {
    if (c0.series.count <= 0)
        return;
    Context c = c0;
    c.serial = NextDrawSerial();
    SeriesPen pen(dc, static_cast<int>(mStyle), TruncateToInt32(mLineWidth));
    c.pen = &pen;
    const ScaleMap identity;
    const ScaleMap& xm = Map(Axis::X) != nullptr ? *Map(Axis::X) : identity;
    const ScaleMap& ym = Map(Axis::Y) != nullptr ? *Map(Axis::Y) : identity;
    const RECT& r = c.plot;
    const std::uint32_t flags = c.series.flags;
    const bool record = c.binning && (flags & kNoBinning) == 0;
    double prevPx = 0.0;
    double prevPy = 0.0;
    bool prevInside = false;
    // Lines without markers in a solid pen are joined into runs; markers and styled pens are drawn
    // point by point, in the order that decides their overlaps and their patterns.
    const bool joined =
        (flags & kDrawLines) && !(flags & kDrawMarkers) && (mStyle & PS_STYLE_MASK) == PS_SOLID;
    LineRun run(dc, pen, joined ? c.series.count : 0);
    // Joined lines of points that are not binned: a point inside the plot after another only continues
    // the run.
    const bool plainRun = joined && !record;
    // The points' pixels are mapped a block at a time, in a loop of their own that the compiler can
    // vectorise.
    constexpr int kBlock = 256;
    double pxs[kBlock];
    double pys[kBlock];
    JoinedTrail trail;
    for (int i = 0; i < c.series.count;) {
        const Chunk chunk = NextChunk(i);
        if (chunk.count <= 0)
            break;
        if (plainRun && chunk.colours == nullptr) {
            const int n = std::min(chunk.count, c.series.count - i);
            DrawJoined(dc, run, pen, xm, ym, r, chunk.xs, chunk.ys, n, c.series.colour, trail);
            i += n;
            continue;
        }
        prevPx = trail.px;
        prevPy = trail.py;
        prevInside = trail.inside;
        for (int j = 0; j < chunk.count && i < c.series.count; ++j, ++i) {
            if (j % kBlock == 0) {
                const int n = std::min({kBlock, chunk.count - j, c.series.count - i});
                for (int k = 0; k < n; ++k)
                    pxs[k] = xm.ToPixel(chunk.xs[j + k], r.left);
                for (int k = 0; k < n; ++k)
                    pys[k] = ym.ToPixel(chunk.ys[j + k], r.top);
            }
            const COLORREF colour = chunk.colours != nullptr ? chunk.colours[j] : c.series.colour;
            const double px = pxs[j % kBlock];
            const double py = pys[j % kBlock];
            const bool inside = Between(px, r.left, r.right) && Between(py, r.top, r.bottom - 1);
            if (inside && prevInside && plainRun) { // what the steps below come to for such a point
                const POINT pixel{static_cast<int>(px), static_cast<int>(py)};
                run.Continue(colour, POINT{static_cast<int>(prevPx), static_cast<int>(prevPy)}, pixel);
                prevPx = px;
                prevPy = py;
                continue;
            }
            bool drawn = false;
            if (inside && record) {
                const int column = static_cast<int>(px - r.left);
                const int row = static_cast<int>(py - r.top);
                const auto index = static_cast<std::uint32_t>(c.series.firstIndex + i);
                PlotBin held;
                if (c.data->PutBin(column, row,
                                   PlotBin{-1, chunk.xs[j], chunk.ys[j], index, c.serial, colour}, held))
                    drawn = held.colour == colour && held.drawSerial == c.serial;
            }
            // Only a point inside the plot has a pixel: the others may be no number or far out.
            const POINT pixel = inside ? POINT{static_cast<int>(px), static_cast<int>(py)} : POINT{0, 0};
            if ((flags & kDrawLines) && i > 0) {
                if (prevInside && inside) {
                    const POINT from{static_cast<int>(prevPx), static_cast<int>(prevPy)};
                    if (joined) {
                        run.AddSegment(colour, from, pixel);
                    } else {
                        pen.Use(colour);
                        MoveToEx(dc, from.x, from.y, nullptr);
                        LineTo(dc, pixel.x, pixel.y);
                    }
                } else {
                    run.Flush();
                    pen.Use(colour);
                    // Refused when an end is not finite: the line breaks at a missing value.
                    DrawClippedSegment(dc, prevPx, prevPy, px, py, r);
                }
            }
            const bool missingY = std::isnan(py) && Between(px, r.left, r.right);
            if ((inside && !drawn) || ((flags & kDrawMarkers) && missingY)) {
                const int ix = static_cast<int>(px);
                if (!(flags & kDrawMarkers)) {
                    run.SetPoint(colour, pixel);
                } else if (missingY) {
                    pen.Use(colour);
                    MoveToEx(dc, ix - c.markerW, r.top, nullptr);
                    LineTo(dc, ix + c.markerW + 1, r.top);
                } else {
                    pen.Use(colour);
                    DrawMarker(dc, flags, ix, static_cast<int>(py), c.markerW, c.markerH, colour);
                }
            }
            prevPx = px;
            prevPy = py;
            prevInside = inside;
        }
        trail = JoinedTrail{prevPx, prevPy, prevInside, i > 0};
    }
    run.Flush();
    if (flags & kDrawLegend)
        DrawLegend(dc, c);
    DrawHighlight(dc, c);
    mAlwaysRedraw = false;
}

void XYCPlotterBase::DrawMarker(HDC dc, std::uint32_t flags, int cx, int cy, int w, int h,
                                COLORREF colour) const {
    const std::uint32_t shape = flags & kShapeMask;
    const std::uint32_t first = shape & (~shape + 1); // the lowest set bit wins
    const int a = TruncateToInt32(2.5 * w);
    const int b = TruncateToInt32(2.5 * h);
    const POINT up[] = {{cx, cy - b}, {cx - a, cy + b}, {cx + a, cy + b}};
    const POINT down[] = {{cx, cy + b}, {cx - a, cy - b}, {cx + a, cy - b}};
    const POINT diamond[] = {{cx - a, cy}, {cx, cy + b}, {cx + a, cy}, {cx, cy - b}};
    const POINT square[] = {{cx - a, cy - b}, {cx + a, cy - b}, {cx + a, cy + b}, {cx - a, cy + b}};
    const auto fill = [&](HRGN region) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRgn(dc, region, brush);
        DeleteObject(brush);
        DeleteObject(region);
    };
    const auto outline = [dc](const POINT* p, int n) {
        MoveToEx(dc, p[n - 1].x, p[n - 1].y, nullptr);
        for (int k = 0; k < n; ++k)
            LineTo(dc, p[k].x, p[k].y);
    };
    switch (first) {
    case 0x8:
        fill(CreatePolygonRgn(up, 3, ALTERNATE));
        break;
    case 0x10:
        fill(CreateRectRgn(cx - a, cy - b, cx + a, cy + b));
        break;
    case 0x20:
        fill(CreatePolygonRgn(diamond, 4, ALTERNATE));
        break;
    case 0x40:
        fill(CreatePolygonRgn(down, 3, ALTERNATE));
        break;
    case 0x80:
        outline(up, 3);
        break;
    case 0x100:
        outline(square, 4);
        break;
    case 0x200:
        outline(diamond, 4);
        break;
    case 0x400:
        outline(down, 3);
        break;
    default:
        MoveToEx(dc, cx - w, cy - h, nullptr);
        LineTo(dc, cx + w + 1, cy + h + 1);
        MoveToEx(dc, cx - w, cy + h, nullptr);
        LineTo(dc, cx + w + 1, cy - h - 1);
        break;
    }
}

void XYCPlotterBase::DrawHighlight(HDC dc, const Context& c) const {
    const XYCPlotDataBase& data = *c.data;
    const double hx = data.highlightX;
    const double hy = data.highlightY;
    if (!std::isfinite(hx) || !std::isfinite(hy) || hx == XYCPlotDataBase::kNoHighlight ||
        hy == XYCPlotDataBase::kNoHighlight || Map(Axis::X) == nullptr || Map(Axis::Y) == nullptr)
        return;
    const RECT& r = c.plot;
    const int cx = TruncateToInt32(Map(Axis::X)->ToPixel(hx, r.left));
    const int cy = TruncateToInt32(Map(Axis::Y)->ToPixel(hy, r.top));
    if (cx <= r.left + 1 || cx >= r.right - 1 || cy <= r.top + 1 || cy >= r.bottom - 1)
        return;
    // In 64 bits: the scale is the data owner's.
    std::int64_t hw = std::int64_t{data.highlightScale} * c.markerW * 4;
    std::int64_t hh = std::int64_t{data.highlightScale} * c.markerH * 4;
    if (cx + hw + 1 > r.right)
        hw = r.right - cx - 1;
    if (cy + hh + 1 > r.bottom)
        hh = r.bottom - cy - 1;
    if (hw <= 1 || hh <= 1)
        return;
    const int w = static_cast<int>(hw);
    const int h = static_cast<int>(hh);
    HPEN pen = MakePen(dc, data.highlightColour);
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT box[] = {
        {cx - w, cy - h}, {cx + w, cy - h}, {cx + w, cy + h}, {cx - w, cy + h}, {cx - w, cy - h}};
    Polyline(dc, box, 5);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void XYCPlotterBase::DrawLegend(HDC dc, const Context& c) const {
    const std::unique_ptr<OWL::TFont> font = CreateDialogFont(kLegendPoints, 0, dc);
    HGDIOBJ oldFont = SelectObject(dc, font->GetHandle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int rowHeight = TruncateToInt32(1.5 * tm.tmHeight);
    const int avg = tm.tmAveCharWidth;
    const int lineLength = 15 * avg;
    const int half = TruncateToInt32(2.5 * c.markerW);
    const std::u16string name = c.data->GetName();
    SIZE nameSize{0, 0};
    GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &nameSize);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = c.series.colour;
    const COLORREF oldColour = SetTextColor(dc, colour);
    LegendBounds& bounds = c.data->legendBounds;
    const int left = c.plot.left + avg;
    int row = c.data->legendSlot + 1;
    for (std::uint32_t shape = 0x8; shape <= 0x400; shape <<= 1) {
        if ((c.series.flags & shape) == 0)
            continue;
        const int top = c.plot.top + row * rowHeight;
        const int y = top + rowHeight / 2;
        c.pen->Use(colour);
        MoveToEx(dc, left, y, nullptr);
        LineTo(dc, left + lineLength, y);
        const int textX = left + lineLength + avg;
        TextOutW(dc, textX, y - tm.tmHeight / 2, name.c_str(), static_cast<int>(name.size()));
        const int markerX = textX + nameSize.cx + avg + half;
        DrawMarker(dc, shape, markerX, y, c.markerW, c.markerH, colour);
        bounds.left = std::min(bounds.left, left);
        bounds.right = std::max(bounds.right, markerX + half);
        bounds.top = std::min(bounds.top, top);
        bounds.bottom = std::max(bounds.bottom, top + rowHeight);
        bounds.rowExtent = std::max(bounds.rowExtent, markerX + half - left);
        ++row;
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
}

bool XYCPlotter::OpenSeries(bool askCanDraw, Series& series) {
    XYCPlotData* data = GetXYCPlotData();
    if (data == nullptr)
        return false;
    if (askCanDraw && !data->CanDraw(static_cast<int>(mSeries))) {
        mCut = true;
        return false;
    }
    mXs = mYs = nullptr;
    mColours = nullptr;
    return data->GetData(static_cast<int>(mSeries), &series.count, &series.firstIndex, &mXs, &mYs, &mColours,
                         &series.colour, &series.flags) &&
           (series.count <= 0 || (mXs != nullptr && mYs != nullptr));
}

XYCPlotterBase::Chunk XYCPlotter::NextChunk(int position) {
    return {1 << 30, mXs + position, mYs + position, mColours != nullptr ? mColours + position : nullptr};
}

XYCSeriesListPlotter::XYCSeriesListPlotter() = default;
XYCSeriesListPlotter::~XYCSeriesListPlotter() = default;

void XYCSeriesListPlotter::OnDraw(HDC dc, HDC attributeDc, const RECT& plot, const RECT&) {
    mAlwaysRedraw = false;
    mCut = false;
    const bool resumed = std::exchange(mResumed, false);
    const int from = std::exchange(mResumeAt, 0);
    XYCSeriesListData* data = GetSeriesListData();
    const XYCSeries* series = nullptr;
    int count = 0;
    const float* xs = nullptr;
    const float* ys = nullptr;
    if (data == nullptr)
        return;
    SyncExtentsToData();
    data->ClearRedrawPending();
    if (!data->GetSeriesList(&series, &count, &xs, &ys) || count <= 0 || xs == nullptr || ys == nullptr)
        return;
    NextDrawSerial();
    const ScaleMap identity;
    const SeriesList list{series,
                          count,
                          xs,
                          ys,
                          Map(Axis::X) != nullptr ? *Map(Axis::X) : identity,
                          Map(Axis::Y) != nullptr ? *Map(Axis::Y) : identity};
    SeriesPictures* pictures = data->Pictures();
    const std::optional<SeriesPictures::Place> place =
        pictures != nullptr ? PictureOf(dc, list, plot, data->SeriesKey()) : std::nullopt;
    if (!place) {
        DrawSeries(dc, list, plot, resumed, from);
    } else if (const SeriesPictures::Picture* kept = pictures->Find(*place)) {
        kept->PutOn(dc);
    } else {
        // Drawn into a new picture, or on into the one a cut drawing of the list at this place left (this
        // plotter's or another's over the same data, whatever made the graph draw again meanwhile), which
        // is put on the graph as far as it got, and kept whole once done or unfinished when cut again.
        int next = 0;
        std::unique_ptr<SeriesPictures::Picture> picture = pictures->TakeUnfinished(*place, next);
        if (!picture)
            picture = std::make_unique<SeriesPictures::Picture>(dc, *place);
        DrawSeries(picture->Dc(), list, plot, resumed, next, RGB(0, 0, 0));
        picture->PutOn(dc);
        if (mCut)
            pictures->KeepUnfinished(std::move(picture), mCutAt);
        else
            pictures->Keep(std::move(picture));
    }
    if (mCut)
        return;
    Context context;
    context.plot = plot;
    context.data = data;
    SetMarkerSizes(dc, attributeDc, context);
    DrawHighlight(dc, context);
}

std::optional<SeriesPictures::Place>
XYCSeriesListPlotter::PictureOf(HDC dc, const SeriesList& list, const RECT& plot, std::uint64_t key) const {
    if (key == 0)
        return std::nullopt;
    // A picture holds one colour, lines one pixel wide.
    for (int k = 0; k < list.count; ++k)
        if (list.series[k].colour != list.series[0].colour || DevicePixels(dc, list.series[k].lineWidth) != 1)
            return std::nullopt;
    return SeriesPictures::Place{key, list.series[0].colour, plot, list.x, list.y};
}

void XYCSeriesListPlotter::DrawSeries(HDC dc, const SeriesList& list, const RECT& plot, bool resumed,
                                      int from, std::optional<COLORREF> colour) {
    XYCSeriesListData* data = GetSeriesListData();
    int longest = 0;
    for (int k = 0; k < list.count; ++k)
        longest = std::max(longest, list.series[k].count);
    // A pen and its run for each width in turn, as each series had its own.
    std::optional<SeriesPen> pen;
    std::optional<LineRun> run;
    int width = -1;
    for (int k = std::min(from, list.count); k < list.count; ++k) {
        if (!(resumed && k == from) && !data->CanDraw(k)) {
            mCut = true;
            mCutAt = k;
            break;
        }
        const XYCSeries& s = list.series[k];
        if (s.count <= 0)
            continue;
        const int w = DevicePixels(dc, s.lineWidth);
        if (w != width) {
            run.reset();
            pen.reset();
            pen.emplace(dc, PS_SOLID, w);
            run.emplace(dc, *pen, longest, true);
            width = w;
        }
        JoinedTrail trail;
        DrawJoined(dc, *run, *pen, list.x, list.y, plot, list.xs + s.first, list.ys + s.first, s.count,
                   colour.value_or(s.colour), trail);
        run->End();
    }
}

void XYCSeriesListPlotter::ResumeNextDraw() {
    XYCPlotterBase::ResumeNextDraw();
    mResumeAt = mCut ? mCutAt : 0;
}

bool XYCPlotter2::OpenSeries(bool askCanDraw, Series& series) {
    XYCPlotData2* data = GetXYCPlotData();
    if (data == nullptr)
        return false;
    if (askCanDraw && !data->CanDraw(static_cast<int>(mSeries))) {
        mCut = true;
        return false;
    }
    int stride = 0;
    mXs = mYs = nullptr;
    mColours = nullptr;
    if (!data->GetData(static_cast<int>(mSeries), &series.count, &series.firstIndex, &mXs, &mYs, &mColours,
                       &stride, &series.colour, &series.flags) ||
        (series.count > 0 && (mXs == nullptr || mYs == nullptr)))
        return false;
    if (stride <= 0)
        mColours = nullptr;
    mCount = series.count;
    mXBuffer.resize(kChunk);
    mYBuffer.resize(kChunk);
    mColourBuffer.resize(kChunk);
    return true;
}

XYCPlotterBase::Chunk XYCPlotter2::NextChunk(int position) {
    const int want = std::min(kChunk, mCount - position);
    int n = std::min(mXs->Read(position, want, mXBuffer.data()), mYs->Read(position, want, mYBuffer.data()));
    if (mColours != nullptr)
        n = std::min(n, mColours->Read(position, want, mColourBuffer.data()));
    return {std::clamp(n, 0, want), mXBuffer.data(), mYBuffer.data(),
            mColours != nullptr ? mColourBuffer.data() : nullptr};
}

} // namespace ZOzuve1
