// The graph drawer without a window: layout, axes and strips, lists.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "host/graph/ScaleStrip.h"
#include "plot/Graph2DDrawer.h"
#include "plot/XYCPlotter.h"
#include "tests/platform/gdi/Canvas.h"
#include "tests/plot/PlotHost.h"
#include "tests/plot/SeriesData.h"

namespace {

using namespace ZOzuve1;
using PlotTest::MessageLog;

class GraphDrawerTest : public PlotTest::PlotHost {};

// Counts its deletions.
struct CountedDrawer : GraphDrawer {
    explicit CountedDrawer(int& d) : deleted(d) {}
    ~CountedDrawer() override { ++deleted; }
    void OnDraw(HDC, HDC, const RECT&, const RECT&) override {}
    // The counter belongs to the test and must outlive the drawer, whose destructor writes to it.
    int& deleted;
};

// The plot gives up 60 pixels on the left and 60 at the bottom, so {5, 5, 405, 305} becomes {65,
// 5, 405, 245}. Where nothing is left, the edge next to the margin stays and the opposite one
// moves to make one pixel: a right edge of 40 against a left of 60 becomes 61, and a top of 10
// against a bottom of 50 - 60 = -10 becomes -11.
TEST_F(GraphDrawerTest, ThePlotRectangleLeavesTheMarginsAndIsNeverEmpty) {
    Graph2DDrawer d;
    const struct {
        RECT in;
        RECT plot;
    } cases[] = {
        {{5, 5, 405, 305}, {65, 5, 405, 245}},
        {{0, 0, 40, 300}, {60, 0, 61, 240}},     // narrower than the left margin
        {{0, 10, 300, 50}, {60, -11, 300, -10}}, // lower than the bottom margin
    };
    for (const auto& c : cases) {
        const RECT p = d.GetPlotRect(c.in);
        EXPECT_EQ(p.left, c.plot.left);
        EXPECT_EQ(p.top, c.plot.top);
        EXPECT_EQ(p.right, c.plot.right);
        EXPECT_EQ(p.bottom, c.plot.bottom);
    }
}

TEST_F(GraphDrawerTest, MadeWithTheServicesStripsAndTheirTransforms) {
    Graph2DDrawer d;
    ASSERT_NE(d.XStrip(), nullptr);
    ASSERT_NE(d.YStrip(), nullptr);
    // Making the drawer is enough to have both strips made; no window is involved.
    EXPECT_EQ(graphs->StripsMade(), 2);
    EXPECT_EQ(d.GetXAxisTitle(), u"Units");
    auto* x = static_cast<Vantrel::ScaleStrip*>(d.XStrip());
    EXPECT_EQ(x->Title(), u"Units") << "the settings went to the strip";
    d.SetDomain(20, 60);
    d.SetRange(0, 150);
    d.SetDrawerRect({5, 5, 465, 365});
    d.SetRect({5, 5, 465, 365}, false);
    // The rectangle {5, 5, 465, 365} leaves a plot from 65 to 465 and from 5 to 305, so the x
    // strip starts at the plot's left edge and fills the 60 pixels below it.
    EXPECT_EQ(x->Rect().left, 65);
    EXPECT_EQ(x->Rect().top, 305);
    EXPECT_EQ(x->Rect().bottom, 365);
    // A pixel is the plot's edge + (value + offset) x scale. Across, 400 pixels for 40 units give
    // 10, and 60 lies at (60 - 20) x 10 = 400, the right edge. Down, the scale is -2 and the
    // offset is minus the upper end, so 150 lies at the top and 0 at 300 pixels below it.
    EXPECT_DOUBLE_EQ(d.XPixelTransform().scale, 400.0 / 40.0);
    EXPECT_DOUBLE_EQ(d.XPixelTransform().offset, -20.0);
    EXPECT_DOUBLE_EQ(d.YPixelTransform().scale, -300.0 / 150.0);
    EXPECT_DOUBLE_EQ(d.YPixelTransform().offset, -150.0);
    EXPECT_EQ(d.UpdateNesting(), 0);
}

TEST_F(GraphDrawerTest, AnEmptyRectangleChangesNothing) {
    Graph2DDrawer d;
    d.SetRect({0, 0, 300, 300}, false);
    const ScaleMap before = d.XPixelTransform();
    auto* x = static_cast<Vantrel::ScaleStrip*>(d.XStrip());
    const RECT placed = x->Rect();
    // One rectangle without width and one without height. Both must leave the transform and the
    // strip's place as the 300 x 300 layout made them.
    d.SetRect({10, 10, 10, 200}, false);
    d.SetRect({10, 10, 200, 10}, false);
    EXPECT_EQ(d.XPixelTransform(), before);
    EXPECT_EQ(x->Rect().right, placed.right);
}

TEST_F(GraphDrawerTest, SetDomainIsIgnoredWhileTheStripIsDraggedAndLeftToADrivingStrip) {
    struct Drawer : Graph2DDrawer {
        // Sets the protected count directly, so that a drag can be pretended without a strip
        // window sending messages.
        void Drag(int n) { mXDragCount = n; }
    } d;
    MessageLog log;
    d.AddChangeReceiver(&log);
    d.SetDomain(1, 2);
    EXPECT_EQ(log.names, (std::vector<std::string>{"domain"}));
    d.Drag(1);
    d.SetDomain(3, 4);
    double x0 = 0, x1 = 0;
    d.GetDomain(x0, x1);
    EXPECT_EQ(x0, 1.0);
    d.Drag(0);
    // From here the x strip drives its axis and the y strip does not, which is why SetDomain and
    // SetRange behave differently below.
    d.SetScaleObjects(d.XStrip(), d.YStrip(), true, false);
    log.names.clear();
    // The new domain goes to the strip alone: the drawer keeps (1, 2) and sends no message. The
    // strip holds its interval second value first, so the lower end, 5, is found in the second
    // place.
    d.SetDomain(5, 6);
    d.GetDomain(x0, x1);
    EXPECT_EQ(x0, 1.0) << "the strip answers with a scaling message";
    ScalePair interval{};
    d.XStrip()->GetInterval(&interval);
    EXPECT_EQ(interval.second, 5.0);
    EXPECT_TRUE(log.names.empty());
    d.SetRange(-1, 1);
    EXPECT_EQ(log.names, (std::vector<std::string>{"range"}));
}

TEST_F(GraphDrawerTest, AMinimumSpanWidensTheBoundsFirstThenTheDomainWhereItStillFits) {
    Graph2DDrawer d;
    d.SetXScaleBounds(0, 10);
    d.SetDomain(2, 3);
    // 2 + 4 = 6 still lies below the upper bound 10, so the domain keeps its lower end and its
    // upper end moves from 3 to 6.
    d.SetXMinSpan(4);
    double a = 0, b = 0;
    d.GetDomain(a, b);
    EXPECT_EQ(a, 2.0);
    EXPECT_EQ(b, 6.0);
    d.SetXMinSpan(20); // wider than the bounds: bounds (0, 20), and 6 + 20 > 10 (the old upper bound)
    d.GetXScaleBounds(a, b);
    EXPECT_EQ(b, 20.0);
    // As the span did not fit from the old lower end, the domain starts again at the lower bound:
    // 0 to 0 + 20.
    d.GetDomain(a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 20.0);
    auto* strip = static_cast<Vantrel::ScaleStrip*>(d.XStrip());
    EXPECT_EQ(strip->Bounds().first, 20.0) << "bounds travel second value first";
    d.SetXScaleBounds(-5, std::nan(""));
    d.SetDomain(2, 3);
    d.SetXMinSpan(4); // 2 + 4 <= NaN is false: from the lower bound
    d.GetDomain(a, b);
    EXPECT_EQ(a, -5.0);
    EXPECT_EQ(b, -1.0);
}

TEST_F(GraphDrawerTest, ADrawerListedTwiceIsDeletedOnceWhenTheLastEntryGoes) {
    // Declared outside the block, so that it can still be read after the drawer is destroyed.
    int deleted = 0;
    {
        Graph2DDrawer d;
        auto* p = new CountedDrawer(deleted);
        EXPECT_FALSE(d.AddPlotter(nullptr, true));
        EXPECT_TRUE(d.AddPlotter(p, true));
        EXPECT_TRUE(d.AddPlotter(p, true));
        EXPECT_EQ(p->Map(Axis::X), &d.XPixelTransform());
        EXPECT_TRUE(d.RemovePlotter(p)); // the last entry; the first still holds it
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(d.PlotterAt(0), p);
        EXPECT_EQ(d.PlotterAt(1), nullptr);
        // No other entry holds the drawer now, so this removal deletes it. The next attempt finds
        // no entry and answers false.
        EXPECT_TRUE(d.RemovePlotter(p));
        EXPECT_EQ(deleted, 1);
        EXPECT_FALSE(d.RemovePlotter(p));

        // An entry that owns and one that does not name the same drawer. Removing everything
        // deletes it once, and the third entry's drawer once: 1 + 2 = 3.
        auto* q = new CountedDrawer(deleted);
        d.AddPlotter(q, false);
        d.AddPlotter(q, true);
        d.AddPlotter(new CountedDrawer(deleted), true);
        EXPECT_TRUE(d.RemoveAllPlotters());
        EXPECT_EQ(deleted, 3);
        EXPECT_FALSE(d.RemoveAllPlotters());

        auto* a = new BasicAnnotation;
        d.AddAnnotation(a, true);
        d.AddAnnotation(a, false);
        d.RemoveAnnotation(a); // the owning entry hands its ownership to the other
        EXPECT_EQ(d.AnnotationCount(), 1);
        // The drawer's destruction deletes it once.
    }
    EXPECT_EQ(deleted, 3);
}

TEST_F(GraphDrawerTest, AppliedDomainsReachEveryDrawerAndMarkPlottersForARedraw) {
    Graph2DDrawer d;
    auto* p = new XYCPlotter;
    p->SetPlotData(new PlotTest::SeriesData({1}, {1}), 0, true);
    d.AddPlotter(p, true);
    // Cleared after the plotter was added, so that the true expected below can come only from
    // SetDomain.
    p->SetAlwaysRedraw(false);
    d.SetDomain(3, 7);
    EXPECT_TRUE(p->AlwaysRedraw());
    // One SetDomain has to reach the plotter, the data behind it and the list of queens; drawing
    // and hit tests would otherwise work with different extents.
    EXPECT_EQ(p->XExtent(), (Extent{3, 7}));
    EXPECT_EQ(static_cast<PlotTest::SeriesData*>(p->Data())->xExtent, (Extent{3, 7}));
    EXPECT_EQ(d.Queens().XExtent(), (Extent{3, 7}));
}

TEST_F(GraphDrawerTest, TheAxisSettingsReachTheStrips) {
    Graph2DDrawer d;
    auto* x = static_cast<Vantrel::ScaleStrip*>(d.XStrip());
    auto* y = static_cast<Vantrel::ScaleStrip*>(d.YStrip());
    d.SetXAxisTitle(u"Volume");
    d.SetXAxisUnit(u"\u00B5l");
    d.SetYAxisTitle(u"Pressure");
    d.SetYAxisUnit(u"mmHg");
    d.SetXScaleLimits(10, 50);
    EXPECT_EQ(x->Title(), u"Volume");
    EXPECT_EQ(x->Unit(), u"\u00B5l");
    EXPECT_EQ(y->Title(), u"Pressure");
    EXPECT_EQ(x->Limits().first, 50.0) << "limits travel second value first";
    d.SetXScaleStyleBit();
    DWORD style = 0;
    x->GetStyle(&style);
    // The added bit must leave the bit that tells the strip's kind in place.
    EXPECT_EQ(style, kStripKindX | kStripStyleBit200);
    EXPECT_EQ(d.GetXScaleProperty(), 10);
    d.SetXScaleOrigin(2.5);
    EXPECT_EQ(d.XScaleOriginRecord(), (ScaleMap{2.5, 0.0}));
    d.ResetXScaleText();
    EXPECT_EQ(x->Title(), u"Volume");
}

TEST_F(GraphDrawerTest, PaintsOnlyARealRectangleAndInRenderAllModeWithoutOverlayOnlyWhite) {
    Graph2DDrawer d;
    MessageLog redraws;
    d.AddRedrawReceiver(&redraws);
    // Black to begin with, so that a white pixel proves the paint filled the image.
    gdi_test::Canvas c(100, 100, RGB(0, 0, 0));
    // Left and right are both 10: without width there is no redraw and so no message about one.
    d.Paint(c.dc(), true, RECT{10, 10, 10, 50});
    EXPECT_TRUE(redraws.names.empty());
    d.renderAll = true;
    d.Paint(c.dc(), true, RECT{0, 0, 100, 100});
    EXPECT_TRUE(redraws.names.empty()) << "strips made without windows draw nothing into the image";
    EXPECT_EQ(c.At(50, 50), RGB(255, 255, 255));
    d.renderAll = false;
    d.Paint(c.dc(), true, RECT{0, 0, 100, 100});
    EXPECT_EQ(redraws.names, (std::vector<std::string>{"begin redraw", "end redraw"}));
    EXPECT_FALSE(d.IsImageDirty());
    // The log is declared after the drawer and so is destroyed first; it is taken off before that.
    d.RemoveRedrawReceiver(&redraws);
}

// A graph that keeps the layer below its last plotter: a loop drawn under a highlighted one that
// crosses it. A change of the highlighted loop alone is drawn over the kept layer, without asking the
// loop below for its points, into the very picture a graph drawing everything afresh makes; a change
// below draws the layer again.
TEST_F(GraphDrawerTest, AChangeAboveTheKeptLayerPaintsWhatAWholeRedrawPaints) {
    struct Graph {
        Graph2DDrawer d;
        PlotTest::SeriesData* below = new PlotTest::SeriesData({1, 9, 9, 1}, {1, 1, 9, 9}, RGB(200, 0, 0));
        PlotTest::SeriesData* above = new PlotTest::SeriesData({2, 8}, {8, 2}, RGB(0, 0, 200));
        explicit Graph(bool keep) {
            // The order of adding is the order of drawing: the second series lies over the first.
            for (PlotTest::SeriesData* data : {below, above}) {
                auto* plotter = new XYCPlotter;
                plotter->SetLineWidth(2.0f);
                plotter->SetPlotData(data, 0, true);
                d.AddPlotter(plotter, true);
                if (keep && data == above)
                    d.KeepLayerBelow(plotter);
            }
            // With the usual 60 pixels, a 120 x 100 picture would keep a plot of only 60 x 40; 10
            // leaves 110 x 90.
            d.margins[0] = d.margins[1] = 10;
            d.SetRect(RECT{0, 0, 120, 100}, false);
            d.SetDomain(0, 10);
            d.SetRange(0, 10);
        }
        void Change(PlotTest::SeriesData& data, float y) {
            data.ys[0] = y;
            // The vector is written to directly, so this mark is what tells the graph that its
            // picture is out of date.
            data.SetModified(true);
        }
    };
    const auto differing = [](const gdi_test::Canvas& a, const gdi_test::Canvas& b) {
        // Counts differing pixels. Both canvases must have the same size, as the bounds are taken
        // from the first.
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.At(x, y) != b.At(x, y) ? 1 : 0;
        return n;
    };
    Graph kept(true);
    gdi_test::Canvas shown(120, 100, RGB(0, 0, 0));
    kept.d.Paint(shown.dc(), true, RECT{0, 0, 120, 100});
    const int belowAsked = kept.below->asked;
    kept.Change(*kept.above, 5);
    kept.d.Paint(shown.dc(), true, RECT{0, 0, 120, 100});
    EXPECT_EQ(kept.below->asked, belowAsked) << "the loop below comes from the kept layer";

    // This graph keeps no layer and gets the change before its first paint, so its picture owes
    // nothing to an earlier one.
    Graph whole(false);
    whole.Change(*whole.above, 5);
    gdi_test::Canvas fresh(120, 100, RGB(0, 0, 0));
    whole.d.Paint(fresh.dc(), true, RECT{0, 0, 120, 100});
    EXPECT_EQ(differing(shown, fresh), 0);
    // The kept graph has painted twice and the other once, with one request for the upper loop in
    // each paint.
    EXPECT_EQ(kept.above->asked, whole.above->asked + 1) << "the highlighted loop drawn once more";

    kept.Change(*kept.below, 3);
    whole.Change(*whole.below, 3);
    kept.d.Paint(shown.dc(), true, RECT{0, 0, 120, 100});
    whole.d.Paint(fresh.dc(), true, RECT{0, 0, 120, 100});
    EXPECT_GT(kept.below->asked, belowAsked) << "a change below draws the layer again";
    EXPECT_EQ(differing(shown, fresh), 0);
}

// Layers kept below the second and the third of three crossing lines (the loops, the loops left out,
// the highlighted loop): a paint starts from the deepest layer below the first line that changed,
// asks no line below it for its points, and paints what a graph drawing everything afresh paints.
TEST_F(GraphDrawerTest, APaintStartsFromTheDeepestLayerBelowTheFirstChange) {
    struct Graph {
        Graph2DDrawer d;
        // The level line at 5 and the falling one from (2, 8) to (8, 2) first meet at (5, 5),
        // where a wrong drawing order would show in the colour.
        PlotTest::SeriesData* lines[3] = {
            new PlotTest::SeriesData({1, 9, 9, 1}, {1, 1, 9, 9}, RGB(0, 0, 0)),
            new PlotTest::SeriesData({1, 9}, {5, 5}, RGB(192, 192, 192)),
            new PlotTest::SeriesData({2, 8}, {8, 2}, RGB(0, 0, 200)),
        };
        explicit Graph(bool keep) {
            const GraphDrawer* splits[3] = {};
            for (int k = 0; k < 3; ++k) {
                auto* plotter = new XYCPlotter;
                plotter->SetPlotData(lines[k], 0, true);
                d.AddPlotter(plotter, true);
                splits[k] = plotter;
            }
            // Given deepest first: the order of the list decides.
            if (keep)
                d.KeepLayersBelow({splits[2], nullptr, splits[1]});
            d.margins[0] = d.margins[1] = 10;
            d.SetRect(RECT{0, 0, 120, 100}, false);
            d.SetDomain(0, 10);
            d.SetRange(0, 10);
        }
        void Change(int k, float y) {
            lines[k]->ys[0] = y;
            lines[k]->SetModified(true);
        }
    };
    const auto same = [](const gdi_test::Canvas& a, const gdi_test::Canvas& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.At(x, y) != b.At(x, y))
                    return false;
        return true;
    };
    Graph kept(true), whole(false);
    gdi_test::Canvas shown(120, 100, RGB(0, 0, 0)), fresh(120, 100, RGB(0, 0, 0));
    kept.d.Paint(shown.dc(), true, RECT{0, 0, 120, 100});
    // The cases run on the same two graphs, so each starts from the layers the one before left.
    // The {2} after {1, 2} and after {0, 2} checks that layers drawn again can be used again.
    const struct {
        std::vector<int> changed;
        int firstAsked; // the lowest line asked for its points again
    } cases[] = {
        {{2}, 2}, {{1}, 1}, {{1, 2}, 1}, {{2}, 2}, {{0}, 0}, {{0, 2}, 0}, {{2}, 2},
    };
    // Grows by 0.5 a case, from 3 to 6, so that a changed line gets a new value that stays within
    // the range 0 to 10.
    float y = 3;
    for (const auto& c : cases) {
        int asked[3];
        for (int k = 0; k < 3; ++k)
            asked[k] = kept.lines[k]->asked;
        for (int k : c.changed) {
            // Both graphs get the same change; otherwise their pictures could not be compared.
            kept.Change(k, y);
            whole.Change(k, y);
        }
        y += 0.5f;
        kept.d.Paint(shown.dc(), true, RECT{0, 0, 120, 100});
        whole.d.Paint(fresh.dc(), true, RECT{0, 0, 120, 100});
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(kept.lines[k]->asked > asked[k], k >= c.firstAsked)
                << "line " << k << " after a change of line " << c.changed.front();
        EXPECT_TRUE(same(shown, fresh)) << "after a change of line " << c.changed.front();
    }
}

} // namespace
