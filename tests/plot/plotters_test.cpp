// The x-y, glyph and function plotters, drawn into small bitmaps.

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/Color.h"
#include "platform/gdi/StrokeGathering.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/bridge.h"
#include "platform/win32/workers.h"
#include "plot/GlyphPlotter.h"
#include "plot/LineClip.h"
#include "plot/MarkerPicture.h"
#include "plot/SeriesPictures.h"
#include "plot/XYCPlotter.h"
#include "tests/platform/gdi/Canvas.h"
#include "tests/plot/SeriesData.h"

namespace {

using namespace ZOzuve1;
using gdi_test::Canvas;
using gdi_test::DrawnWidth;
using gdi_test::Points;
using PlotTest::SeriesData;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const RECT kPlot{10, 10, 60, 60};

// A plotter over a series with maps of its own: a value is a pixel from the
// plot rectangle's corner.
struct Plot {
    explicit Plot(SeriesData* data) {
        plotter.SetMap(Axis::X, &x);
        plotter.SetMap(Axis::Y, &y);
        plotter.SetPlotData(data, 0, true);
    }
    SeriesData& Data() { return *static_cast<SeriesData*>(plotter.Data()); }
    void Draw(Canvas& c) { plotter.Draw(c.dc(), nullptr, kPlot, kPlot); }

    ScaleMap x;
    ScaleMap y;
    XYCPlotter plotter;
};

TEST(XYCPlotter, DrawsAndBinsOnlyPointsInsideThePlot) {
    Canvas c(80, 80);
    Plot p(new SeriesData({0, 49.5f, 50, 20, 20, 20}, {0, 5, 5, 48.9f, 49, -0.5f}, kRed, 0));
    p.Data().first = 100;
    p.Draw(c);
    // x = left is in, x = right is out; y must stay above bottom - 1.
    EXPECT_EQ(c.Where(kRed), (Points{{10, 10}, {59, 15}, {30, 58}}));
    EXPECT_EQ(p.Data().BinCount(), 3u);
    PlotBin bin;
    ASSERT_TRUE(p.Data().GetBin(49, 5, &bin));
    EXPECT_EQ(bin.index, 101u) << "the owner's numbering";
    EXPECT_FLOAT_EQ(bin.x, 49.5f);
    EXPECT_FALSE(p.plotter.AlwaysRedraw());
    EXPECT_FALSE(p.Data().RedrawPending());
}

TEST(XYCPlotter, ASecondPointOfTheSameColourInAPixelIsNotPaintedAgainButBinned) {
    const gdi::KeptDisplayLists drawingLog;
    Canvas c(80, 80);
    Plot p(new SeriesData({5, 5.4f, 5.7f}, {5, 5.3f, 5}, kRed, 0));
    p.Data().perPoint = {kRed, kRed, RGB(0, 0, 255)};
    p.Draw(c);
    EXPECT_EQ(gdi::DisplayListOf(c.dc())->Named("SetPixel").size(), 2u) << "the blue one is painted";
    PlotBin bin;
    ASSERT_TRUE(p.Data().GetBin(5, 5, &bin));
    EXPECT_EQ(bin.index, 2u) << "the bin holds the last point";
    EXPECT_EQ(c.At(15, 15), RGB(0, 0, 255));
}

// The picture of a line series drawn segment by segment: each segment in its end point's colour
// (cut at the plot, broken at a missing value), then that point's pixel unless a point of its
// colour was binned in that pixel before.
void DrawSegmentBySegment(HDC dc, const SeriesData& data, int width, bool binning) {
    std::map<std::pair<int, int>, COLORREF> bins;
    HGDIOBJ old = nullptr;
    for (std::size_t i = 0; i < data.xs.size(); ++i) {
        const COLORREF colour = data.perPoint.empty() ? data.colour : data.perPoint[i];
        const HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, width, colour));
        if (old == nullptr)
            old = pen;
        else
            DeleteObject(pen);
        const double px = data.xs[i] + kPlot.left, py = data.ys[i] + kPlot.top;
        const auto in = [](double x, double y) {
            return kPlot.left <= x && x < kPlot.right && kPlot.top <= y && y < kPlot.bottom - 1;
        };
        const bool inside = in(px, py);
        if (i > 0) {
            const double qx = data.xs[i - 1] + kPlot.left, qy = data.ys[i - 1] + kPlot.top;
            if (in(qx, qy) && inside) {
                MoveToEx(dc, static_cast<int>(qx), static_cast<int>(qy), nullptr);
                LineTo(dc, static_cast<int>(px), static_cast<int>(py));
            } else {
                DrawClippedSegment(dc, qx, qy, px, py, kPlot);
            }
        }
        if (!inside)
            continue;
        const std::pair<int, int> pixel{static_cast<int>(px), static_cast<int>(py)};
        const auto bin = bins.find(pixel);
        const bool drawn = binning && bin != bins.end() && bin->second == colour;
        bins[pixel] = colour;
        if (!drawn)
            SetPixel(dc, pixel.first, pixel.second, colour);
    }
    DeleteObject(SelectObject(dc, old));
}

// A loop traced at 1 kHz lies many samples to a pixel, and these are joined into one polyline each
// colour; the picture stays that of drawing segment by segment, for a one-pixel and a wider pen,
// with colours per point, points out of the plot, a missing value, a point repeated and binning.
TEST(XYCPlotter, LinesJoinedIntoRunsDrawTheSegmentBySegmentPicture) {
    SeriesData loop({}, {}, kRed, kDrawLines);
    std::uint32_t seed = 7;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    for (int i = 0; i < 600; ++i) {
        const double a = 2 * M_PI * i / 300.0;
        loop.xs.push_back(static_cast<float>(25 + 34 * std::cos(a)) + noise());
        loop.ys.push_back(static_cast<float>(25 + 18 * std::sin(a)) + 0.4f * noise());
    }
    loop.ys[150] = kNaN;
    loop.xs[420] = loop.xs[419];
    loop.ys[420] = loop.ys[419];
    struct Case {
        const char* what;
        int width;
        bool colours, binning;
    };
    for (const Case& k : {Case{"one pixel", 1, false, false}, Case{"two pixels", 2, false, false},
                          Case{"colours per point", 1, true, false}, Case{"wide, colours", 2, true, false},
                          Case{"binned", 1, false, true}, Case{"binned, colours", 1, true, true}}) {
        SCOPED_TRACE(k.what);
        Plot p(new SeriesData(loop));
        p.Data().flags = kDrawLines | (k.binning ? 0u : kNoBinning);
        for (std::size_t i = 0; k.colours && i < loop.xs.size(); ++i)
            p.Data().perPoint.push_back(i % 97 < 60 ? kRed : RGB(0, 0, 200 + i % 3));
        p.plotter.SetLineWidth(static_cast<float>(k.width));
        Canvas joined(80, 80), reference(80, 80);
        p.Draw(joined);
        DrawSegmentBySegment(reference.dc(), p.Data(), k.width, k.binning);
        EXPECT_EQ(joined.NotEqual(kWhite), reference.NotEqual(kWhite));
        EXPECT_EQ(joined.Where(kRed), reference.Where(kRed));
        EXPECT_GT(reference.Where(kRed).size(), 50u);
    }
}

TEST(XYCPlotter, LinesAreCutAtThePlotAndBreakAtMissingValues) {
    Canvas c(80, 80);
    // Inside, far right, inside, no value, inside.
    Plot p(new SeriesData({10, 100, 5, kNaN, 45}, {20, 20, 45, 45, 45}, kRed, kDrawLines));
    p.Draw(c);
    for (auto [x, y] : c.Where(kRed)) {
        EXPECT_TRUE(x >= 10 && x < 60 && y >= 10 && y < 60) << x << "," << y;
    }
    EXPECT_EQ(c.At(58, 30), kRed) << "the segment to the far point is cut at right - 1";
    EXPECT_EQ(c.At(59, 30), kWhite) << "whose own pixel a line leaves out";
    // Nothing joins the point before the missing one to the one after it.
    for (int x = 20; x < 55; ++x)
        EXPECT_EQ(c.At(x, 55), kWhite) << x;
}

TEST(XYCPlotter, AMissingYWithMarkersTicksTheTopEdge) {
    Canvas c(80, 80);
    Plot p(new SeriesData({20, 45}, {kNaN, 20}, kRed, kDrawMarkers));
    p.Draw(c);
    // W = max(2, int(96 * 2 / 72)) = 2: the tick runs from px - 2 to px + 2.
    for (int x = 28; x <= 32; ++x)
        EXPECT_EQ(c.At(x, 10), kRed) << x;
    EXPECT_EQ(c.At(27, 10), kWhite);
    EXPECT_EQ(c.At(33, 10), kWhite);
    EXPECT_EQ(p.Data().BinCount(), 1u) << "a missing value is not binned";
}

TEST(XYCPlotter, MarkersTakeTheirShapeFromTheFirstShapeBit) {
    struct Case {
        std::uint32_t flags;
        Points expected;
    };
    // Half sizes int(2.5 * 2) = 5 around (30, 30).
    const Case cases[] = {
        {kDrawMarkers | 0x20 | 0x10, gdi_test::RectPoints(25, 25, 35, 35)}, // the square's bit comes first
        {kDrawMarkers | 0x100, {}},                                         // outlined square, checked below
    };
    for (const Case& k : cases) {
        Canvas c(80, 80);
        Plot p(new SeriesData({20}, {20}, kRed, k.flags));
        p.Draw(c);
        if (!k.expected.empty()) {
            EXPECT_EQ(c.Where(kRed), k.expected) << k.flags;
        } else {
            EXPECT_EQ(c.At(25, 25), kRed);
            EXPECT_EQ(c.At(35, 30), kRed);
            EXPECT_EQ(c.At(30, 30), kWhite) << "outlined";
        }
    }
    Canvas c(80, 80);
    Plot cross(new SeriesData({20}, {20}, kRed, kDrawMarkers));
    cross.Draw(c);
    EXPECT_EQ(c.At(28, 28), kRed);
    EXPECT_EQ(c.At(32, 28), kRed);
    EXPECT_EQ(c.At(30, 29), kWhite) << "a diagonal cross";
}

// A marker is as many points wide on the screen and on a picture drawn at its resolution; on a
// printer's page it is four points each side of its centre at the least (2 points would make a
// speck of 1.4 mm), whatever the printer's resolution.
TEST(XYCPlotter, MarkersOnAPrintedPageAreAtLeastFourPointsEachSide) {
    struct Case {
        int dpi;
        int halfWidth;
    };
    for (const Case c : {Case{96, 2}, Case{300, 16}, Case{600, 33}}) {
        auto page = std::make_shared<gdi::Surface>(400, 400, 32, 0xFFFFFF);
        HDC dc = gdi::CreatePrinterPageDC(page, c.dpi);
        ScaleMap x, y;
        XYCPlotter plotter;
        plotter.SetMap(Axis::X, &x);
        plotter.SetMap(Axis::Y, &y);
        plotter.SetPlotData(new SeriesData({190}, {190}, kRed, kDrawMarkers), 0, true);
        const RECT plot{10, 10, 390, 390};
        plotter.Draw(dc, nullptr, plot, plot);
        DeleteDC(dc);
        int left = 400, right = -1;
        for (int py = 0; py < 400; ++py)
            for (int px = 0; px < 400; ++px)
                if (gdi::ColorFromPixel(page->Get(px, py)) == kRed) {
                    left = std::min(left, px);
                    right = std::max(right, px);
                }
        EXPECT_EQ(right - left, 2 * c.halfWidth) << c.dpi << " dpi";
    }
}

// Series data whose markers are kept as a picture between draws.
struct MarkedSeriesData : SeriesData {
    using SeriesData::SeriesData;
    MarkerPicture* KeptMarkers() override { return &picture; }
    MarkerPicture picture;
};

// Markers kept as a picture and changed only where the points changed show what drawing every point
// afresh shows, after each change: a point taken from a pixel another point holds, a lone point whose
// marker crosses a neighbour's, points put back, points whose markers reach out of the plot, many
// points at once, a change of scale, and no points at all.
TEST(XYCPlotter, KeptMarkersShowWhatDrawingEveryPointAfreshShows) {
    using Xy = std::vector<std::pair<float, float>>;
    const Xy first = {{0.5f, 0.5f}, {20, 20}, {20.4f, 20.3f}, {23, 21},
                      {40, 40},     {70, 70}, {49.5f, 30},    {30, 48.9f}};
    const auto without = [](Xy points, std::initializer_list<int> gone) {
        for (auto k = std::rbegin(gone); k != std::rend(gone); ++k)
            points.erase(points.begin() + *k);
        return points;
    };
    Xy many;
    for (int k = 0; k < MarkerPicture::kMostChanged + 10; ++k)
        many.emplace_back(static_cast<float>(k % 41) + 0.25f * static_cast<float>(k % 3),
                          static_cast<float>(k / 41 % 45));
    const struct {
        const char* name;
        Xy points;
        double scale = 1.0;
    } steps[] = {
        {"all", first},
        {"a point from a shared pixel", without(first, {2})},
        {"a lone point over a neighbour's marker", without(first, {1, 2})},
        {"both put back", first},
        {"a point at the plot's corner", without(first, {0})},
        {"points at the right and bottom edges, one added",
         [&] {
             Xy p = without(first, {0, 6, 7});
             p.insert(p.begin() + 3, {41, 41});
             return p;
         }()},
        {"many points", many},
        {"one of many", without(many, {500})},
        {"twice the scale", without(many, {500}), 2.0},
        {"none", {}},
        {"all again", first},
    };
    Canvas kept(80, 80);
    auto* data = new MarkedSeriesData({}, {}, kRed, kDrawMarkers);
    Plot keeping(data);
    keeping.plotter.SetLineWidth(2.0f);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        data->xs.clear();
        data->ys.clear();
        for (const auto& [x, y] : step.points) {
            data->xs.push_back(x);
            data->ys.push_back(y);
        }
        keeping.x.scale = keeping.y.scale = step.scale;
        kept.Clear(kWhite);
        keeping.Draw(kept);
        Canvas afresh(80, 80);
        Plot fresh(new SeriesData(data->xs, data->ys, kRed, kDrawMarkers));
        fresh.plotter.SetLineWidth(2.0f);
        fresh.x.scale = fresh.y.scale = step.scale;
        fresh.Draw(afresh);
        EXPECT_EQ(kept.Where(kRed), afresh.Where(kRed));
        EXPECT_EQ(kept.NotEqual(kWhite), afresh.NotEqual(kWhite));
        EXPECT_EQ(data->BinCount(), 0u) << "the bins wait for the mouse";
    }
    EXPECT_TRUE(data->picture.Kept());
    EXPECT_FALSE(kept.Where(kRed).empty());
}

// The mouse finds a point of kept markers by its number among the points drawn last: a point taken out
// before it moves it up, one put back moves it down, and a point taken out is found no more. The bins
// are filled at the first hit test after a change, and again after the data binned other points.
TEST(XYCPlotter, TheMouseFindsKeptMarkersByTheirNumberAmongThePointsDrawnLast) {
    Canvas c(80, 80);
    auto* data = new MarkedSeriesData({5, 20, 35}, {5, 20, 35}, kRed, kDrawMarkers);
    data->first = 100;
    Plot p(data);
    const auto found = [&](int x, int y) -> std::int64_t {
        TrackInfo record;
        record.mouseX = x;
        record.mouseY = y;
        return data->HitTest(0, &record) && record.found ? std::int64_t{record.index} : -1;
    };
    p.Draw(c);
    EXPECT_EQ(found(35, 35), 102);
    data->xs = {20, 35};
    data->ys = {20, 35};
    p.Draw(c);
    EXPECT_EQ(found(35, 35), 101) << "moved up";
    EXPECT_EQ(found(5, 5), -1) << "taken out";
    data->xs = {5, 20, 35};
    data->ys = {5, 20, 35};
    p.Draw(c);
    EXPECT_EQ(found(35, 35), 102) << "moved down";
    EXPECT_EQ(found(5, 5), 100);
    // Bins of other points, as a page printed without the picture leaves them.
    int unused = 0;
    data->ClearBins();
    ASSERT_TRUE(data->BeginBinning(50, 50, &unused));
    data->SetBin(35, 35, 0, 0, 7, kRed, 0);
    data->EndBinning();
    EXPECT_EQ(found(35, 35), 102);
}

TEST(XYCPlotter, TheHighlightIsCutToThePlot) {
    Canvas c(80, 80);
    Plot p(new SeriesData({}, {}, kRed, 0));
    p.Data().xs = {1};
    p.Data().ys = {1};
    p.Data().highlightX = 40;
    p.Data().highlightY = 20;
    p.Data().highlightScale = 1;
    p.Data().highlightColour = RGB(0, 0, 255);
    p.Draw(c);
    // Half sizes 1 * 2 * 4 = 8; on x cut to right - centre - 1 = 9.
    EXPECT_EQ(c.At(42, 22), RGB(0, 0, 255)) << "left edge at 50 - 8";
    EXPECT_EQ(c.At(58, 30), RGB(0, 0, 255)) << "right edge at 50 + 8";
    EXPECT_EQ(c.At(50, 30), kWhite);
}

TEST(XYCPlotter, AnOwnerThatCannotDrawEndsTheDraw) {
    Canvas c(80, 80);
    Plot p(new SeriesData({5}, {5}, kRed, 0));
    p.Data().canDraw = false;
    p.Draw(c);
    EXPECT_TRUE(c.Where(kRed).empty());
    EXPECT_FALSE(p.plotter.AlwaysRedraw());
    EXPECT_EQ(p.Data().asked, 0);
}

TEST(XYCPlotter, ExtentsReachTheDataOnlyAsProperIntervals) {
    Plot p(new SeriesData({}, {}));
    p.Data().ClearRedrawPending();
    p.plotter.SetXExtent(5, 5);
    EXPECT_EQ(p.Data().xExtent, (Extent{}));
    EXPECT_FALSE(p.Data().RedrawPending());
    p.plotter.SetXExtent(1, 5);
    EXPECT_EQ(p.Data().xExtent, (Extent{1, 5}));
    EXPECT_TRUE(p.Data().RedrawPending());
    EXPECT_TRUE(p.plotter.IsDataChanged());
}

TEST(XYCPlotter, TheLegendWidensTheDatasBounds) {
    const gdi::KeptDisplayLists drawingLog;
    Canvas c(300, 200);
    Plot p(new SeriesData({5}, {5}, kRed, kDrawMarkers | kDrawLegend | 0x10 | 0x40));
    p.Data().SetName(u"Loops");
    p.plotter.Draw(c.dc(), nullptr, RECT{10, 10, 290, 190}, RECT{10, 10, 290, 190});
    const LegendBounds& b = p.Data().legendBounds;
    EXPECT_EQ(b.left, 10 + 6) << "one average character in";
    EXPECT_EQ(b.top, 10);
    EXPECT_GT(b.bottom, b.top + 2 * 12) << "two rows";
    EXPECT_GT(b.rowExtent, 15 * 5);
    const auto texts = gdi::DisplayListOf(c.dc())->Named("TextOutW");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"Loops");
    EXPECT_EQ(texts[0].fontFace, u"MS Shell Dlg 2");
}

// Values read through iterators, counting the chunk sizes asked for.
struct Iterated : XYCPlotData2 {
    struct Values : GraphFloatIterator {
        int Read(int position, int count, float* buffer) override {
            reads.push_back(count);
            for (int i = 0; i < count; ++i)
                buffer[i] = static_cast<float>((position + i) % 50);
            return count;
        }
        std::vector<int> reads;
    } xs, ys;
    bool GetData(int, int* count, int* first, GraphFloatIterator** x, GraphFloatIterator** y,
                 GraphColorrefIterator** colours, int* stride, COLORREF* colour,
                 std::uint32_t* flags) override {
        *count = 300;
        *first = 0;
        *x = &xs;
        *y = &ys;
        *colours = nullptr;
        *stride = 0;
        *colour = kRed;
        *flags = 0;
        return true;
    }
};

// Draws the data (which the plotter takes) with a value a pixel from the plot's corner.
void DrawWithIdentityMaps(Plotter& plotter, PlotData* data, Canvas& c, const RECT& plot = kPlot) {
    ScaleMap identity;
    plotter.SetMap(Axis::X, &identity);
    plotter.SetMap(Axis::Y, &identity);
    plotter.SetPlotData(data, 0, true);
    plotter.Draw(c.dc(), nullptr, plot, plot);
    plotter.SetMap(Axis::X, nullptr);
    plotter.SetMap(Axis::Y, nullptr);
}

TEST(XYCPlotter2, ReadsItsPointsInChunksOf128) {
    Canvas c(80, 80);
    auto* data = new Iterated;
    XYCPlotter2 plotter;
    DrawWithIdentityMaps(plotter, data, c);
    EXPECT_EQ(data->xs.reads, (std::vector<int>{128, 128, 44}));
    EXPECT_EQ(c.At(10 + 48, 10 + 48), kRed);
}

// Series over shared arrays; it records which series it was asked to draw.
class SeriesList : public XYCSeriesListData {
public:
    bool GetSeriesList(const XYCSeries** s, int* n, const float** x, const float** y) override {
        *s = series.data();
        *n = static_cast<int>(series.size());
        *x = xs.data();
        *y = ys.data();
        return !series.empty();
    }
    bool CanDraw(int k) override {
        asked.push_back(k);
        return k < drawable;
    }
    void Add(const std::vector<float>& x, const std::vector<float>& y, COLORREF colour, float width) {
        series.push_back(
            {static_cast<std::int32_t>(xs.size()), static_cast<std::int32_t>(x.size()), colour, width});
        xs.insert(xs.end(), x.begin(), x.end());
        ys.insert(ys.end(), y.begin(), y.end());
    }

    std::vector<XYCSeries> series;
    std::vector<float> xs, ys;
    int drawable = 1 << 30;
    std::vector<int> asked;
};

// Draws each series of the list with an x-y plotter of its own, lines in its colour and width.
void DrawEachOnItsOwn(const SeriesList& list, Canvas& c) {
    for (const XYCSeries& s : list.series) {
        Plot p(
            new SeriesData(std::vector<float>(list.xs.begin() + s.first, list.xs.begin() + s.first + s.count),
                           std::vector<float>(list.ys.begin() + s.first, list.ys.begin() + s.first + s.count),
                           s.colour, kDrawLines | kNoBinning));
        p.plotter.SetLineWidth(s.lineWidth);
        p.Draw(c);
    }
}

// Overlapping noisy loops, as a recording's loops lie on one another: grey and black one-pixel
// loops, one reaching out of the plot, one with a missing value, one repeating a point, a series of
// no points, and a wider loop in blue last. One plotter draws them as one plotter a series would.
TEST(XYCSeriesListPlotter, DrawsEverySeriesAsAPlotterOfItsOwnWould) {
    constexpr COLORREF kGrey = RGB(192, 192, 192), kBlue = RGB(0, 0, 192), kBlack = RGB(0, 0, 0);
    std::uint32_t seed = 11;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    auto* list = new SeriesList;
    const COLORREF colours[] = {kGrey, kBlack, kGrey, kBlack, kBlack, kBlue};
    for (int k = 0; k < 6; ++k) {
        std::vector<float> x, y;
        const int points = k == 4 ? 0 : 200 + 37 * k;
        for (int i = 0; i < points; ++i) {
            const double a = 2 * M_PI * i / points;
            x.push_back(static_cast<float>(25 + (20 + 3 * k) * std::cos(a)) + noise());
            y.push_back(static_cast<float>(25 + (12 + 2 * k) * std::sin(a)) + 0.4f * noise());
        }
        if (k == 1)
            x[50] += 60;
        if (k == 2)
            y[80] = kNaN;
        if (k == 3)
            x[30] = x[29], y[30] = y[29];
        list->Add(x, y, colours[k], k == 5 ? 2.0f : 1.0f);
    }
    Canvas one(80, 80), each(80, 80);
    XYCSeriesListPlotter plotter;
    DrawWithIdentityMaps(plotter, list, one);
    DrawEachOnItsOwn(*list, each);
    EXPECT_EQ(one.NotEqual(kWhite), each.NotEqual(kWhite));
    for (COLORREF colour : {kGrey, kBlack, kBlue}) {
        EXPECT_EQ(one.Where(colour), each.Where(colour)) << colour;
        EXPECT_GT(one.Where(colour).size(), 30u) << colour;
    }
    EXPECT_EQ(list->asked, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(plotter.AlwaysRedraw());
    EXPECT_FALSE(list->RedrawPending());
}

TEST(XYCSeriesListPlotter, AnOwnerThatCannotDrawEndsTheDrawBeforeTheNextSeries) {
    auto* list = new SeriesList;
    list->Add({5, 40}, {5, 5}, kRed, 1.0f);
    list->Add({5, 40}, {20, 20}, kRed, 1.0f);
    list->Add({5, 40}, {30, 30}, kRed, 1.0f);
    list->drawable = 1;
    Canvas c(80, 80);
    XYCSeriesListPlotter plotter;
    DrawWithIdentityMaps(plotter, list, c);
    EXPECT_EQ(c.At(30, 15), kRed);
    EXPECT_EQ(c.At(30, 30), kWhite);
    EXPECT_EQ(list->asked, (std::vector<int>{0, 1}));
}

// A drawing of a list whose data keeps pictures, cut short, leaves its picture with the data: the next
// drawing at that place, by a plotter made afresh (the graph's plot built again meanwhile), goes on with
// the series it was cut before and shows what an uncut drawing shows; at another place it starts over.
TEST(XYCSeriesListPlotter, ADrawingCutShortIsGoneOnWithByTheNextDrawingAtItsPlace) {
    class KeptList : public SeriesList {
    public:
        SeriesPictures* Pictures() override { return &pictures; }
        std::uint64_t SeriesKey() override { return 1; }
        SeriesPictures pictures;
    };
    const RECT elsewhere{12, 10, 62, 60};
    for (const bool samePlace : {true, false}) {
        SCOPED_TRACE(samePlace);
        KeptList list;
        for (const float y : {5.0f, 20.0f, 30.0f})
            list.Add({5, 40}, {y, y}, kRed, 1.0f);
        const auto draw = [&list](Canvas& c, const RECT& plot) {
            ScaleMap identity;
            XYCSeriesListPlotter plotter;
            plotter.SetMap(Axis::X, &identity);
            plotter.SetMap(Axis::Y, &identity);
            plotter.SetPlotData(&list, 0, false);
            plotter.Draw(c.dc(), nullptr, plot, plot);
        };
        Canvas cut(80, 80), next(80, 80), whole(80, 80);
        list.drawable = 1;
        draw(cut, kPlot);
        ASSERT_EQ(cut.At(30, 15), kRed);
        ASSERT_EQ(cut.At(30, 30), kWhite) << "the first series alone";
        list.drawable = 1 << 30;
        list.asked.clear();
        const RECT& plot = samePlace ? kPlot : elsewhere;
        draw(next, plot);
        EXPECT_EQ(list.asked, (samePlace ? std::vector<int>{1, 2} : std::vector<int>{0, 1, 2}));
        list.pictures.Clear();
        draw(whole, plot);
        EXPECT_EQ(next.Where(kRed), whole.Where(kRed));
        EXPECT_EQ(whole.At(plot.left + 20, plot.top + 30), kRed) << "the last series too";
    }
}

// Loops of one colour one after another are drawn together, shared out among workers when there are
// many: the picture is still each series' own, when points stand alone between missing values, when
// loops of another colour lie over them and the first colour comes back, and when a loop leaves the
// plot.
TEST(XYCSeriesListPlotter, LoopsOfOneColourDrawnTogetherDrawWhatEachSeriesDraws) {
    constexpr COLORREF kBlack = RGB(0, 0, 0), kGrey = RGB(160, 160, 160);
    // n loops of 120 points around (cx, cy) in a colour; every gap-th loop, smaller, inside the others,
    // has every other point missing, leaving points alone.
    const auto add = [](SeriesList& list, int n, float cx, float cy, COLORREF colour, int gap) {
        std::uint32_t seed = 9;
        for (int k = 0; k < n; ++k) {
            std::vector<float> x, y;
            for (int i = 0; i < 120; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const double a = 2 * M_PI * i / 120;
                const bool sparse = gap > 0 && k % gap == 0;
                const double r = sparse ? 0.5 : 1.0;
                x.push_back(static_cast<float>(cx + 22 * r * std::cos(a)) + static_cast<float>(seed >> 30));
                y.push_back(sparse && i % 2 == 1 ? kNaN
                                                 : static_cast<float>(cy + 15 * r * std::sin(a)) +
                                                       static_cast<float>((seed >> 28) & 3));
            }
            list.Add(x, y, colour, 1.0f);
        }
    };
    const struct {
        const char* name;
        std::vector<std::tuple<int, float, float, COLORREF, int>> loops; // n, cx, cy, colour, gap
    } cases[] = {
        {"many loops, some with points alone", {{700, 25, 25, kBlack, 50}}},
        {"one colour, another over it, the first again",
         {{300, 25, 25, kBlack, 0}, {40, 28, 27, kGrey, 7}, {300, 27, 24, kBlack, 0}, {1, 12, 30, kGrey, 0}}},
    };
    win32::Workers three(3);
    const win32::SharedWorkers::Scoped scoped(gdi::StrokeWorkers(), &three);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* list = new SeriesList;
        for (const auto& [n, cx, cy, colour, gap] : c.loops)
            add(*list, n, cx, cy, colour, gap);
        Canvas one(80, 80), each(80, 80);
        XYCSeriesListPlotter plotter;
        DrawWithIdentityMaps(plotter, list, one);
        DrawEachOnItsOwn(*list, each);
        EXPECT_EQ(one.NotEqual(kWhite), each.NotEqual(kWhite));
        for (COLORREF colour : {kBlack, kGrey})
            EXPECT_EQ(one.Where(colour), each.Where(colour)) << colour;
        EXPECT_GT(one.Where(kBlack).size(), 100u);
    }
}

// More vertices than the plotter keeps at once (a million, eight megabytes): it strokes them in several
// PolyPolylines of at most that many, which together hold every run of every series in order, as each
// series drawn on its own strokes them; drawn again, the same calls.
TEST(XYCSeriesListPlotter, LoopsBeyondWhatIsKeptAtOnceAreAllStrokedInBoundedBatches) {
    constexpr std::size_t kMostKept = std::size_t{1} << 20;
    auto* list = new SeriesList;
    for (int k = 0; k < 12000; ++k) {
        std::vector<float> x, y;
        const double r = 14 + k % 7;
        for (int i = 0; i < 100; ++i) {
            x.push_back(static_cast<float>(25 + r * std::cos(2 * M_PI * i / 100)));
            y.push_back(static_cast<float>(25 + r * std::sin(2 * M_PI * i / 100)));
        }
        list->Add(x, y, RGB(0, 0, 0), 1.0f);
    }
    const gdi::KeptDisplayLists drawingLog;
    // The vertices of the calls of a name in order, how many polylines they make and the most of one call.
    struct Strokes {
        std::vector<std::int64_t> vertices;
        std::size_t polylines = 0, largest = 0;
    };
    const auto strokes = [](Canvas& c, std::string_view name) {
        Strokes s;
        for (const gdi::DrawCall& call : gdi::DisplayListOf(c.dc())->Named(name)) {
            // A PolyPolyline's arguments: the counts, then the points.
            std::size_t counts = 0, points = 0;
            if (name == "PolyPolyline")
                for (; counts + 2 * points < call.args.size(); ++counts)
                    points += static_cast<std::size_t>(call.args[counts]);
            s.polylines += name == "PolyPolyline" ? counts : 1;
            s.largest = std::max(s.largest, (call.args.size() - counts) / 2);
            s.vertices.insert(s.vertices.end(), call.args.begin() + static_cast<std::ptrdiff_t>(counts),
                              call.args.end());
        }
        return s;
    };
    Canvas each(80, 80);
    DrawEachOnItsOwn(*list, each);
    const Strokes alone = strokes(each, "Polyline");
    ASSERT_GT(alone.vertices.size() / 2, kMostKept);
    XYCSeriesListPlotter plotter;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Canvas together(80, 80);
        DrawWithIdentityMaps(plotter, list, together);
        const Strokes kept = strokes(together, "PolyPolyline");
        EXPECT_EQ(gdi::DisplayListOf(together.dc())->Named("PolyPolyline").size(), 2u);
        EXPECT_LE(kept.largest, kMostKept);
        EXPECT_EQ(kept.polylines, alone.polylines);
        EXPECT_TRUE(kept.vertices == alone.vertices);
        EXPECT_EQ(together.NotEqual(kWhite), each.NotEqual(kWhite));
    }
}

TEST(GraphDrawer, WithoutItsOwnDrawingItSaysSo) {
    const gdi::KeptDisplayLists drawingLog;
    Canvas c(300, 100);
    struct Bare : GraphDrawer {
    } bare;
    bare.Draw(c.dc(), nullptr, RECT{0, 0, 300, 100}, RECT{0, 0, 300, 100});
    const auto texts = gdi::DisplayListOf(c.dc())->Named("TextOutW");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"You forgot the OnDraw handler");
    EXPECT_EQ(texts[0].args[0], 150);
}

// Glyphs and functions of the tests.
struct Glyphs : FunctionGlyphPlotData {
    bool GetGlyphs(int, int* count, const GlyphRecord** records) override {
        *count = static_cast<int>(glyphs.size());
        *records = glyphs.data();
        return true;
    }
    bool GetFunctions(int, int* count, const FunctionRecord** records) override {
        *count = static_cast<int>(functions.size());
        *records = functions.data();
        return true;
    }
    std::vector<GlyphRecord> glyphs;
    std::vector<FunctionRecord> functions;
};

TEST(GlyphPlotter, GlyphsOnThePlotsEdgesAreLeftOut) {
    const gdi::KeptDisplayLists drawingLog;
    Canvas c(80, 80);
    auto* data = new Glyphs;
    auto glyph = [](std::int32_t kind, double x, double y) {
        GlyphRecord g;
        g.kind = kind;
        g.x = x;
        g.y = y;
        g.colour = kRed;
        return g;
    };
    data->glyphs = {glyph(kGlyphArrow, 0, 0), glyph(kGlyphArrow, 50, 0), glyph(kGlyphHorizontal, 0, 0),
                    glyph(kGlyphHorizontal, 0, 50), glyph(kGlyphVertical, 20, 0)};
    GlyphPlotter g;
    DrawWithIdentityMaps(g, data, c);
    EXPECT_TRUE(gdi::DisplayListOf(c.dc())->Named("Polygon").empty()) << "arrows at left and right";
    EXPECT_EQ(c.At(30, 10), kRed) << "the vertical rule";
    EXPECT_EQ(c.At(40, 10), kWhite) << "no rule on the top or bottom edge";
    EXPECT_EQ(c.At(40, 59), kWhite);
}

int TextWidth(HDC dc, std::u16string_view text) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

// An equation too wide for its room is broken after its comma before any blank, then at blanks, and
// a word wider than the room between its characters (a surrogate pair kept whole); no line is wider
// than the room unless it is one character, and nothing is lost: only the blanks at breaks go.
TEST(FitLines, BreakAfterTheCommaThenAtBlanksThenBetweenCharacters) {
    Canvas c(10, 10);
    const std::u16string text = u"ESPVR: Pes = 5.5 * Ves + 3.438e-3, r\u00b2 = 1 \U0001D6FC";
    const std::u16string first = u"ESPVR: Pes = 5.5 * Ves + 3.438e-3,";
    const struct {
        const char* what;
        int width;
        std::vector<std::u16string> lines; // empty: only checked for width and content
    } cases[] = {
        {"room for all", TextWidth(c.dc(), text), {text}},
        {"room for the part before the comma", TextWidth(c.dc(), first), {first, u"r\u00b2 = 1 \U0001D6FC"}},
        {"room for a few words", TextWidth(c.dc(), u"ESPVR: Pes ="), {}},
        {"room for less than a character", 1, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<std::u16string> lines = FitLines(c.dc(), text, k.width);
        if (!k.lines.empty())
            EXPECT_EQ(lines, k.lines);
        std::u16string joined, squeezed;
        for (const std::u16string& line : lines) {
            EXPECT_TRUE(line.size() == 1 || (line.size() == 2 && line[0] >= 0xD800) ||
                        TextWidth(c.dc(), line) <= k.width)
                << std::string(line.begin(), line.end());
            EXPECT_FALSE(line.empty() || line.front() == u' ' || line.back() == u' ');
            joined += line;
        }
        for (char16_t ch : text)
            if (ch != u' ')
                squeezed += ch;
        std::erase(joined, u' ');
        EXPECT_EQ(joined, squeezed);
    }
}

// A segment's label wider than the plot is written in lines inside it, from its upper left corner
// down; all of it, as FitLines breaks it.
TEST(GlyphPlotter, ASegmentsLabelIsWrittenInLinesInsideANarrowPlot) {
    const std::u16string label = u"PRSW = 67.106 * Ved - 1016.8, r\u00b2 = 0.9967";
    for (const int width : {400, 150, 80}) {
        SCOPED_TRACE(width);
        const gdi::KeptDisplayLists drawingLog;
        Canvas c(460, 200);
        const RECT plot{10, 10, 10 + width, 190};
        auto* data = new Glyphs;
        GlyphRecord g;
        g.kind = kGlyphSegment;
        g.x = 0;
        g.y = 0;
        g.x2 = width;
        g.y2 = 180;
        g.colour = kRed;
        g.label = label;
        data->glyphs = {g};
        GlyphPlotter plotter;
        DrawWithIdentityMaps(plotter, data, c, plot);
        const auto texts = gdi::DisplayListOf(c.dc())->Named("TextOutW");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.size() > 1, width < 400);
        std::u16string joined;
        std::int64_t y = plot.top;
        for (const gdi::DrawCall& t : texts) {
            EXPECT_GT(t.args[0], plot.left);
            EXPECT_LE(t.args[0] + DrawnWidth(c.dc(), t), plot.right)
                << std::string(t.text.begin(), t.text.end());
            EXPECT_GT(t.args[1], y) << "each line below the one before";
            y = t.args[1];
            joined += (joined.empty() ? u"" : u" ") + t.text;
        }
        EXPECT_LT(y, plot.bottom);
        EXPECT_EQ(joined, label);
    }
}

TEST(FunctionGlyphPlotter, SamplesEveryColumnInJoinedRunsOf512) {
    const gdi::KeptDisplayLists drawingLog;
    Canvas c(1320, 100);
    auto* data = new Glyphs;
    FunctionRecord line;
    line.coefficients = {10.0, 0.01}; // y = 10 + x / 100
    line.colour = kRed;
    data->functions = {line};
    FunctionGlyphPlotter<PolynomialFunctionPolicy> f;
    ScaleMap identity;
    f.SetMap(Axis::X, &identity);
    f.SetMap(Axis::Y, &identity);
    f.SetPlotData(data, 0, true);
    const RECT plot{10, 0, 1310, 100};
    f.Draw(c.dc(), nullptr, plot, plot);
    const auto runs = gdi::DisplayListOf(c.dc())->Named("PolyPolyline");
    ASSERT_EQ(runs.size(), 3u);
    // args: the counts, then the points; a run of c columns has c - 1 segments.
    EXPECT_EQ(runs[0].args.size(), 511u + 511u * 4u);
    EXPECT_EQ(runs[2].args.size(), 275u + 275u * 4u);
    const auto lastOf = [](const gdi::DrawCall& call) {
        return std::pair{call.args[call.args.size() - 2], call.args.back()};
    };
    const auto firstOf = [](const gdi::DrawCall& call, std::size_t segments) {
        return std::pair{call.args[segments], call.args[segments + 1]};
    };
    EXPECT_EQ(lastOf(runs[0]), firstOf(runs[1], 511)) << "the runs join";
    EXPECT_EQ(firstOf(runs[0], 511), (std::pair<std::int64_t, std::int64_t>{10, 10}));
    EXPECT_EQ(lastOf(runs[2]), (std::pair<std::int64_t, std::int64_t>{1310, 23}));
}

TEST(FunctionGlyphPlotter, ClipsTheCurveToItsRangeAndSurvivesOverflow) {
    Canvas c(80, 80);
    auto* data = new Glyphs;
    FunctionRecord clipped;
    clipped.flags = kClipToXMin;
    clipped.xMin = 20;
    clipped.coefficients = {5.0};
    clipped.colour = kRed;
    FunctionRecord huge;
    huge.coefficients = {1.0, 50.0}; // exp(50 x): overflows to infinity
    huge.colour = RGB(0, 0, 255);
    data->functions = {clipped, huge};
    FunctionGlyphPlotter<ExponentialFunctionPolicy> exponential;
    FunctionGlyphPlotter<PolynomialFunctionPolicy> polynomial;
    ScaleMap identity;
    for (GraphDrawer* d : std::initializer_list<GraphDrawer*>{&exponential, &polynomial}) {
        d->SetMap(Axis::X, &identity);
        d->SetMap(Axis::Y, &identity);
    }
    polynomial.SetPlotData(data, 0, false);
    polynomial.Draw(c.dc(), nullptr, kPlot, kPlot);
    EXPECT_EQ(c.At(10 + 19, 15), kWhite) << "before xMin";
    EXPECT_EQ(c.At(10 + 21, 15), kRed);
    exponential.SetPlotData(data, 0, true);
    exponential.Draw(c.dc(), nullptr, kPlot, kPlot);
    for (auto [x, y] : c.Where(RGB(0, 0, 255)))
        EXPECT_TRUE(x >= 10 && x < 60 && y >= 10 && y < 60) << x << "," << y;
    FunctionGlyphPlotter<PolynomialFunctionPolicy> narrow;
    narrow.SetMap(Axis::X, &identity);
    narrow.SetMap(Axis::Y, &identity);
    auto* one = new Glyphs;
    one->functions = {clipped};
    one->functions[0].flags = 0;
    narrow.SetPlotData(one, 0, true);
    narrow.Draw(c.dc(), nullptr, RECT{70, 0, 71, 20}, RECT{70, 0, 71, 20});
    EXPECT_EQ(c.At(70, 5), kRed) << "one column: one sample";
}

TEST(FunctionPolicies, EvaluateTheirFunctions) {
    FunctionRecord f;
    f.coefficients = {1.0, 2.0, 3.0};
    EXPECT_DOUBLE_EQ(PolynomialFunctionPolicy::Evaluate(f, 2.0), 1 + 4 + 12);
    f.powerScale = 0.5; // c0 + c1 x + c2 x (0.5 x)
    EXPECT_DOUBLE_EQ(PolynomialFunctionPolicy::Evaluate(f, 2.0), 1 + 4 + 6);
    f.coefficients = {1.2, 0.045};
    EXPECT_DOUBLE_EQ(ExponentialFunctionPolicy::Evaluate(f, 40.0), 1.2 * std::exp(1.8));
    EXPECT_FALSE(ExponentialFunctionPolicy::Drawable(FunctionRecord{}));
}

} // namespace
