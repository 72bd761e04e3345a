// The graph views over an analysed recording, as a user sees them: the loop view plots the loops
// with their end-systolic and end-diastolic points and the relation fits whose equations match the
// document's fits; a point click selects its loop; the relation plots show one point per loop with
// their regression; drawing stops when a redraw runs over its budget, on a screen by the real clock.

#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "analysis/LoopParameters.h"
#include "host/framework/HostApplication.h"
#include "host/framework/PrintService.h"
#include "module/GraphDisplayInfoFromHost.h"
#include "platform/display/Display.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/probe.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/listbox.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "tests/platform/display/XServer.h"
#include "tests/platform/gdi/Canvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ModuleStrings.h"
#include "tests/views/GraphViewFixture.h"
#include "views/TarvikAnalysisGraphView.h"
#include "views/TarvikRelationViews.h"
#include "views/ZAROwlDocViewClass.h"
#include "workflow/ModelParamAccess.h"

namespace {

using namespace Tarvik;

using GraphViews = TarvikTest::GraphViewFixture;

TEST_F(GraphViews, TheLoopViewPlotsEveryLoopAndTheFitsWithTheDocumentsEquations) {
    auto& loopView = Open<TarvikAnalysisGraphView, DocMsg::LoopView>();
    ZOzuve1::Graph2DWindow& graph = *loopView.GraphWindow();
    const int loops = loopView.LoopCount();
    EXPECT_EQ(loopView.LoopList().GetCount(), loops);

    // The fits are shown at first; the user unticks the ESPVR and ticks it again: each time the view
    // asks the document, which stores the switch.
    const ModelPtr model = document->GetModel(kLoopViewModel);
    ASSERT_TRUE(GetModelParam<ModelParam::ShowEsRelation>(model) &&
                GetModelParam<ModelParam::ShowEdRelation>(model));
    EXPECT_EQ(loopView.ShowEspvrBox().GetCheck(), static_cast<UINT>(BST_CHECKED));
    // Three plotters draw the loops' traces (every loop's, the loops left out over them, then the
    // current loop's over all), then come the two point sets, each drawn twice (the second time in red
    // over the loops), and the two fit lines.
    EXPECT_EQ(graph.PlotterCount(), 3 + 2 * 2 + 2);
    EXPECT_EQ(TracesDrawn(graph), loops + (document->GetHighlightedLoop() >= 0 ? 1 : 0));
    SendMessageW(loopView.ShowEspvrBox().GetHandle(), BM_CLICK, 0, 0);
    ASSERT_EQ(Sent(264).size(), 1u);
    EXPECT_EQ(FirstWord(Sent(264)[0]), 0u);
    EXPECT_FALSE(GetModelParam<ModelParam::ShowEsRelation>(model));
    EXPECT_EQ(loopView.ShowEspvrBox().GetCheck(), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(graph.PlotterCount(), 3 + 2 + 1);
    SendMessageW(loopView.ShowEspvrBox().GetHandle(), BM_CLICK, 0, 0);
    ASSERT_EQ(Sent(264).size(), 2u);
    EXPECT_EQ(FirstWord(Sent(264)[1]), 1u);
    EXPECT_EQ(graph.PlotterCount(), 3 + 2 * 2 + 2);
    graph.OWL::TWindow::Invalidate(true);
    Pump();

    // The equations shown are the document's linear fits (its channels show their own units).
    TarvikData& data = document->LoopData();
    double b = 0, a = 0, r2 = 0;
    ASSERT_TRUE(data.FitLinearESPVR(b, a, r2));
    EXPECT_TRUE(loopView.EspvrCurve().valid);
    EXPECT_EQ(loopView.EspvrCurve().text.ToU16String(),
              TarvikAnalysisGraphView::LinearText(true, a, b, r2).ToU16String());
    const std::u16string espvr = loopView.EspvrCurve().text.ToU16String();
    EXPECT_EQ(espvr.rfind(u"ESPVR: Pes = ", 0), 0u) << std::string(espvr.begin(), espvr.end());
    ASSERT_TRUE(data.FitLinearEDPVR(b, a, r2));
    EXPECT_EQ(loopView.EdpvrCurve().text.ToU16String(),
              TarvikAnalysisGraphView::LinearText(false, a, b, r2).ToU16String());

    // Both fits are copied, one line each.
    Ovo::String copied;
    ASSERT_TRUE(loopView.GetRegressionText(copied));
    EXPECT_EQ(copied.ToU16String(), espvr + u"\r\n" + loopView.EdpvrCurve().text.ToU16String());

    // The quadratic type goes to the document as its word; the curve becomes the polynomial.
    loopView.EspvrTypeBox().SetSelIndex(1);
    loopView.EspvrTypeChanged();
    ASSERT_EQ(Sent(266).size(), 1u);
    EXPECT_EQ(GetModelParam<ModelParam::EsRelationType>(model), 1);
    graph.OWL::TWindow::Invalidate(true);
    Pump();
    std::vector<double> c;
    double q2 = 0;
    ASSERT_TRUE(data.FitQuadraticRelation(c, &q2, false));
    EXPECT_EQ(loopView.EspvrCurve().text.ToU16String(),
              TarvikAnalysisGraphView::QuadraticText(c, q2).ToU16String());
    // With the exponential EDPVR too, both curves start at volume 0 and end inside the plot.
    loopView.EdpvrTypeBox().SetSelIndex(1);
    loopView.EdpvrTypeChanged();
    EXPECT_EQ(GetModelParam<ModelParam::EdRelationType>(model), 1);
    Pump();
    EXPECT_TRUE(golden::Matches(user::WindowPicture(window), "loop-view-nonlinear"));
    {
        // The loop list shows whole rows: none is cut at its bottom.
        RECT list{};
        GetClientRect(loopView.LoopList().GetHandle(), &list);
        const auto row =
            static_cast<LONG>(SendMessageW(loopView.LoopList().GetHandle(), LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(row, 0);
        EXPECT_EQ(list.bottom % row, 0) << list.bottom << " pixels for rows of " << row;
    }
    {
        // Below the equations, the curves' pixels lie between volume 0 and the EDPVR's reach of
        // 1.2 times the largest end-diastolic volume, which it reaches.
        const gdi::Surface picture = user::WindowPicture(graph.GetHandle());
        const RECT plot = graph.GetPlotRect(graph.DrawerRect());
        const LONG zero = PixelOf(graph, 0, 0).x;
        const LONG reach = PixelOf(graph, 1.2 * data.GetExtents().ved.maximum, 0).x;
        LONG left[2] = {plot.right, plot.right}, right[2] = {plot.left, plot.left};
        for (LONG y = plot.top + 40; y < plot.bottom; ++y)
            for (LONG x = plot.left; x < plot.right; ++x)
                for (int i : {0, 1})
                    if (gdi::ColorFromPixel(picture.Get(x, y)) ==
                        (i == 0 ? TarvikAnalysisGraphView::kEspvrColour
                                : TarvikAnalysisGraphView::kEdpvrColour)) {
                        left[i] = std::min(left[i], x);
                        right[i] = std::max(right[i], x);
                    }
        EXPECT_GE(left[0], zero - 1);
        EXPECT_GE(left[1], zero - 1);
        EXPECT_LE(left[1], zero + 2);
        EXPECT_NEAR(right[1], reach, 2);
    }

    // With the EDPVR unticked only the ESPVR is copied, without a line break.
    SendMessageW(loopView.ShowEdpvrBox().GetHandle(), BM_CLICK, 0, 0);
    ASSERT_EQ(Sent(265).size(), 1u);
    EXPECT_EQ(FirstWord(Sent(265)[0]), 0u);
    EXPECT_FALSE(GetModelParam<ModelParam::ShowEdRelation>(model));
    ASSERT_TRUE(loopView.GetRegressionText(copied));
    EXPECT_EQ(copied.ToU16String(), TarvikAnalysisGraphView::QuadraticText(c, q2).ToU16String());
}

TEST_F(GraphViews, ClickingAnEndSystolicPointSelectsItsLoop) {
    auto& loopView = Open<TarvikAnalysisGraphView, DocMsg::LoopView>();
    ZOzuve1::Graph2DWindow& graph = *loopView.GraphWindow();
    graph.OWL::TWindow::Invalidate(true);
    Pump();
    const auto [chosen, at] = LoneEndSystolicPoint(graph, loopView.LoopCount());
    ASSERT_GE(chosen, 0);
    Click(graph.GetHandle(), at);
    const auto selected = Sent(268);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(FirstWord(selected[0])), chosen);
    EXPECT_EQ(GetModelParam<ModelParam::SelectedLoop>(document->FindModel()), chosen);
}

TEST_F(GraphViews, ARelationPlotShowsItsRegressionAndReadsOutThePointUnderTheMouse) {
    auto& prsw = Open<TarvikPRSWGraphView, DocMsg::PrswPlotView>();
    ZOzuve1::Graph2DWindow& graph = *prsw.GraphWindow();
    EXPECT_EQ(prsw.GetYUnitText().ToU16String(), u"mmHg*" + prsw.GetXUnitText().ToU16String());
    double b = 0, a = 0, r = 0;
    ASSERT_TRUE(document->LoopData().FitPRSWLine(b, a, r));
    Ovo::String text;
    ASSERT_TRUE(prsw.GetRegressionText(text));
    EXPECT_EQ(text.ToU16String(), prsw.FormatRegressionText(b, a, r).ToU16String());
    EXPECT_EQ(text.ToU16String().rfind(u"PRSW = ", 0), 0u);

    ASSERT_TRUE(prsw.CopyRegressionToClipboard());
    EXPECT_EQ(user::Desktop::Current().ClipboardState().Text(), std::optional(text.ToU16String()));

    // The mouse over the first loop's point: the title reads it out.
    TarvikEvent loop;
    ASSERT_TRUE(
        document->LoopData().GetVChanData().GetLoop(document->LoopData().UsableToIncludedIndex(0), loop));
    const double ved = loop.ved, sw = loop.sw;
    graph.OWL::TWindow::Invalidate(true);
    Pump();
    const POINT p = PixelOf(graph, ved, sw);
    SendMessageW(graph.GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    const std::u16string readout = prsw.TitleText()->GetText().ToU16String();
    EXPECT_EQ(readout.rfind(u"Stroke Work = ", 0), 0u) << std::string(readout.begin(), readout.end());
    RECT line{};
    GetWindowRect(prsw.TitleText()->GetHandle(), &line);
    EXPECT_GT(line.right - line.left, 200)
        << "the read-out has the view's width (the host gave no creation width)";
}

// In a loop view too narrow for the fits' equations, each equation is written whole, in lines inside
// the picture (before, each was one line cut at the plot's right).
TEST_F(GraphViews, ANarrowLoopViewWritesEachEquationWholeInLines) {
    auto& loopView = Open<TarvikAnalysisGraphView, DocMsg::LoopView>();
    const RECT page{0, 0, 240, 300};
    const gdi::KeptDisplayLists drawingLog;
    gdi_test::Canvas canvas(page.right, page.bottom);
    loopView.RenderToDC(canvas.dc(), page, nullptr);
    const auto texts = gdi::DisplayListOf(canvas.dc())->Named("ExtTextOutW");
    for (const auto& [curve, colour] :
         {std::pair{&loopView.EspvrCurve(), TarvikAnalysisGraphView::kEspvrColour},
          std::pair{&loopView.EdpvrCurve(), TarvikAnalysisGraphView::kEdpvrColour}}) {
        const std::u16string equation = curve->text.ToU16String();
        SCOPED_TRACE(std::string(equation.begin(), equation.end()));
        ASSERT_TRUE(curve->valid);
        std::u16string joined;
        int lines = 0;
        for (const gdi::DrawCall& t : texts)
            if (t.textColor == colour) {
                EXPECT_GE(t.args[0], page.left);
                EXPECT_LE(t.args[0] + gdi_test::DrawnWidth(canvas.dc(), t), page.right)
                    << std::string(t.text.begin(), t.text.end());
                joined += (joined.empty() ? u"" : u" ") + t.text;
                ++lines;
            }
        EXPECT_GT(lines, 1);
        EXPECT_EQ(joined, equation);
    }
}

// A PRSW plot whose chunks hold ten loops and whose clock moves by step while a chunk's points are
// fetched, or whose fetching takes pause on the real clock.
class SlowPlot : public TarvikPRSWGraphView {
public:
    using TarvikPRSWGraphView::TarvikPRSWGraphView;
    bool GetChunkInfo(int& first, int& last, int& size, int& lastSize) override {
        first = GetPlotKind();
        size = 10;
        last = first + (LoopCount() + 9) / 10;
        lastSize = LoopCount() % 10;
        return true;
    }
    void GetChunkPoints(int chunk, int& count, const float*& xs, const float*& ys,
                        COLORREF& colour) override {
        ++fetched;
        user::Desktop::Current().Clock().Advance(step);
        std::this_thread::sleep_for(pause);
        TarvikPRSWGraphView::GetChunkPoints(chunk, count, xs, ys, colour);
    }
    // The range autoscaling sees, when set.
    bool GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) override {
        if (!range)
            return TarvikPRSWGraphView::GetDataRange(xMin, xMax, yMin, yMax);
        *xMin = (*range)[0];
        *xMax = (*range)[1];
        *yMin = (*range)[2];
        *yMax = (*range)[3];
        return true;
    }
    int fetched = 0;
    std::uint64_t step = 0;
    std::chrono::milliseconds pause{0};
    std::optional<std::array<float, 4>> range;
};

TEST_F(GraphViews, DrawingStopsAfterSevenHundredMillisecondsAndSaysSo) {
    auto& plot = Open<SlowPlot, DocMsg::PrswPlotView>();
    ZOzuve1::Graph2DWindow& graph = *plot.GraphWindow();
    ASSERT_GE(plot.LoopCount(), 30);
    struct Case {
        std::uint64_t step;
        int fetched;
        bool notice;
    };
    // The budget is asked before each chunk: a chunk that starts at exactly 700 ms is drawn.
    for (const Case c :
         {Case{700, 2, true}, Case{701, 1, true}, Case{0, (plot.LoopCount() + 9) / 10, false}}) {
        plot.step = c.step;
        plot.fetched = 0;
        plot.OnDocumentDataChanged(0);
        Pump();
        EXPECT_EQ(plot.fetched, c.fetched) << c.step;
        EXPECT_EQ(NoticePixels(graph) > 20, c.notice) << c.step;
    }
}

// On a screen the budget is kept on the real clock. Each chunk takes 400 ms to fetch, so the budget
// has run out by the third chunk's turn however slow the machine: one or two chunks are drawn, and the
// notice says the drawing stopped.
TEST_F(GraphViews, OnAScreenDrawingStopsAtItsBudgetOnTheRealClock) {
    tests::XServer server;
    if (!server.Running()) {
        if (!tests::XServer::Installed("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed: the tests on a screen need it";
        FAIL() << server.Why();
    }
    std::string error;
    ASSERT_TRUE(display::Start(&error)) << error;
    struct Stop {
        ~Stop() { display::Stop(); }
    } stop;
    auto& plot = Open<SlowPlot, DocMsg::PrswPlotView>();
    ZOzuve1::Graph2DWindow& graph = *plot.GraphWindow();
    ASSERT_GE((plot.LoopCount() + 9) / 10, 3);
    plot.pause = std::chrono::milliseconds(400);
    plot.fetched = 0;
    plot.OnDocumentDataChanged(0);
    Pump();
    EXPECT_GE(plot.fetched, 1);
    EXPECT_LE(plot.fetched, 2);
    EXPECT_GT(NoticePixels(graph), 20);
    CloseView();
}

TEST_F(GraphViews, APrintedViewDrawsEveryLoopWhateverTheScreensBudget) {
    auto& plot = Open<SlowPlot, DocMsg::PrswPlotView>();
    plot.step = 701;
    plot.fetched = 0;
    plot.OnDocumentDataChanged(0);
    Pump();
    ASSERT_EQ(plot.fetched, 1) << "the screen stopped after the first chunk";
    plot.fetched = 0;
    EXPECT_EQ(plot.PrintView(), S_OK);
    EXPECT_EQ(plot.fetched, (plot.LoopCount() + 9) / 10);
    EXPECT_FALSE(plot.RenderingForOutput());
    const auto& jobs = host->Application().Printer().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, plot.Title().ToU16String() + u": PRSW Plot");
    ASSERT_EQ(jobs[0].pages.size(), 1u);
    const gdi::Surface page = jobs[0].Pixels(0);
    int red = 0;
    for (int y = 0; y < page.Height(); y += 2)
        for (int x = 0; x < page.Width(); x += 2) {
            const COLORREF c = gdi::ColorFromPixel(page.Get(x, y));
            red += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
        }
    EXPECT_GT(red, 20) << "the loops' points are on the page";
}

TEST_F(GraphViews, AutoscaleShowsTwiceTheDataSpanAndKeepsTheUsersZoom) {
    auto& plot = Open<SlowPlot, DocMsg::PrswPlotView>();
    ZOzuve1::Graph2DWindow& graph = *plot.GraphWindow();
    struct Case {
        std::array<float, 4> range;
        double x0, x1;
    };
    for (const Case c : {Case{{1, 3, 10, 20}, 0, 4}, Case{{5, 5, 10, 20}, 4.5, 5.5},
                         Case{{-2, -2, 10, 20}, -2.2, -1.8}, Case{{0, 0, 10, 20}, -1, 1}}) {
        plot.range = c.range;
        plot.AutoScale();
        double a = 0, b = 0;
        graph.GetXScaleLimits(a, b);
        EXPECT_NEAR(a, c.x0, 1e-6) << c.range[0];
        EXPECT_NEAR(b, c.x1, 1e-6) << c.range[0];
        graph.GetDomain(a, b);
        EXPECT_NEAR(a, c.x0, 1e-6) << "the shown range follows the limits";
        graph.GetYScaleLimits(a, b);
        EXPECT_NEAR(a, 5, 1e-6);
        EXPECT_NEAR(b, 25, 1e-6);
    }
    // The user zoomed in: new data move the limits, not the shown range.
    graph.SetDomain(0.2, 0.4);
    plot.range = std::array<float, 4>{10, 20, 10, 20};
    plot.AutoScale();
    double a = 0, b = 0;
    graph.GetXScaleLimits(a, b);
    EXPECT_NEAR(a, 5, 1e-6);
    graph.GetDomain(a, b);
    EXPECT_NEAR(a, 0.2, 1e-6);
    EXPECT_NEAR(b, 0.4, 1e-6);
}

// A long steady recording's loops have no pressure-volume areas (their relations are not defined):
// the PVA plot's y extent holds no point, its ends FLT_MAX and -FLT_MAX. The y scale keeps what it
// had instead of spanning 1e37 with labels longer than the strip; the x scale follows the volumes.
TEST_F(GraphViews, AutoscaleKeepsTheScaleOfAnAxisWithoutPoints) {
    auto& plot = Open<SlowPlot, DocMsg::PrswPlotView>();
    ZOzuve1::Graph2DWindow& graph = *plot.GraphWindow();
    double before0 = 0, before1 = 0;
    graph.GetYScaleLimits(before0, before1);
    plot.range = std::array<float, 4>{37.5f, 45.5f, FLT_MAX, -FLT_MAX};
    plot.AutoScale();
    double a = 0, b = 0;
    graph.GetYScaleLimits(a, b);
    EXPECT_EQ(a, before0);
    EXPECT_EQ(b, before1);
    graph.GetXScaleLimits(a, b);
    EXPECT_NEAR(a, 33.5, 1e-6);
    EXPECT_NEAR(b, 49.5, 1e-6);
}

// A pressure-volume-area plot without a point says why in its corner: with too few loops left for the
// relations that close each loop's area; with them, nothing.
TEST_F(GraphViews, AnEmptyPressureVolumeAreaPlotSaysWhy) {
    auto& plot = Open<TarvikPVAEDVView, DocMsg::PvaEdvPlotView>();
    EXPECT_TRUE(plot.EmptyPlotReason().IsEmpty()) << "an occlusion's loops have their areas";
    const RECT corner = [&] {
        const RECT r = plot.GraphWindow()->GetPlotRect(plot.GraphWindow()->DrawerRect());
        return RECT{r.right - 200, r.bottom - 40, r.right - 6, r.bottom - 6};
    }();
    const auto textInCorner = [&] {
        Pump();
        const gdi::Surface shown = user::WindowPicture(plot.GraphWindow()->GetHandle());
        int dark = 0;
        for (LONG y = corner.top; y < corner.bottom; ++y)
            for (LONG x = corner.left; x < corner.right; ++x)
                if (const auto p = shown.Get(x, y);
                    (p & 0xFF) < 0x80 && (p >> 8 & 0xFF) < 0x80 && (p >> 16 & 0xFF) < 0x80)
                    ++dark;
        return dark;
    };
    EXPECT_EQ(textInCorner(), 0);

    IntSet allButOne;
    for (std::int32_t loop = 1; loop < document->LoopData().GetVChanData().GetStats()->included(); ++loop)
        allButOne.insert(loop);
    const ModelPtr loopView = document->GetModel(kLoopViewModel);
    SetModelParam<ModelParam::LoopInclusion>(loopView, allButOne);
    loopView->CommitChange();
    plot.OnDocumentDataChanged(0);
    EXPECT_EQ(
        plot.EmptyPlotReason().ToU16String(),
        u"No pressure-volume area: too few loops for the ESPVR and the EDPVR, which close each loop's area.");
    EXPECT_GT(textInCorner(), 50) << "written in the plot's lower right corner";

    // The first loops come before the occlusion: their volumes span too little to define a relation.
    IntSet allButThree;
    for (std::int32_t loop = 3; loop < document->LoopData().GetVChanData().GetStats()->total(); ++loop)
        allButThree.insert(loop);
    SetModelParam<ModelParam::LoopInclusion>(loopView, allButThree);
    loopView->CommitChange();
    plot.OnDocumentDataChanged(0);
    EXPECT_EQ(
        plot.EmptyPlotReason().ToU16String(),
        u"No pressure-volume area: the loops' volumes span too little to define the ESPVR and the EDPVR, "
        u"which close each loop's area. Both relations need loops whose filling changes, as an occlusion "
        u"gives them.");
}

TEST(RegressionText, TheInterceptsSignIsAWordAndANaNReadsAsMinus) {
    Tarvik::SetModuleInstance(TarvikTest::StringTableModule());
    struct Case {
        double b;
        const char16_t* sign;
    };
    for (const Case c : {Case{-2.5, u" - 2.5, "}, Case{0.0, u" + 0, "}, Case{std::nan(""), u" - "}}) {
        const std::u16string text = TarvikAnalysisGraphView::LinearText(true, 1.5, c.b, 0.9).ToU16String();
        EXPECT_NE(text.find(c.sign), std::u16string::npos) << std::string(text.begin(), text.end());
    }
    // A quadratic with c1 < 0 and c0 = 0.
    const std::u16string q = TarvikAnalysisGraphView::QuadraticText({0.0, -3.0, 2.0}, 0.5).ToU16String();
    EXPECT_NE(q.find(u"Ves² - 3 * Ves + 0"), std::u16string::npos) << std::string(q.begin(), q.end());
    EXPECT_EQ(TarvikAnalysisGraphView::QuadraticText({1.0, 2.0}, 0.5).Length(), 0u);
}

} // namespace

namespace {

using namespace Tarvik;

// What the host asks of every graph view, shown on the PRSW plot.
TEST_F(GraphViews, TheHostsQuestionsNoticesAndCommandsReachTheGraphView) {
    auto& plot = Open<TarvikPRSWGraphView, DocMsg::PrswPlotView>();
    const auto observer = QueryInterfacePtr<IObserver>(plot.Proxy()->ObserverPart(), IID_IObserver);
    ASSERT_TRUE(observer);

    // Its preferred size, into the caller's record.
    SIZE size{0, 0};
    observer->Notify(nullptr, 0x80080002, 0, reinterpret_cast<ULONG_PTR>(&size));
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 200);

    // Changed display settings are read again and given to the graph.
    const DWORD settingsChanged = MakeMessageId(MessageSpace(HostMsgGuid3A7D), 8);
    Vantrel::HostPreferences& preferences = host->Application().Preferences();
    preferences.Set(nullptr, ExtLib::kGraphGridColourPreference, 0x00FF0000);
    EXPECT_NE(plot.GraphWindow()->GetDisplayInfo().gridColour, RGB(255, 0, 0));
    observer->Notify(nullptr, settingsChanged, 0, 0);
    EXPECT_EQ(plot.GraphWindow()->GetDisplayInfo().gridColour, RGB(255, 0, 0)) << "the host's 0x00RRGGBB";

    // The help button opens the plot's topic.
    SendMessageW(window, WM_COMMAND, TarvikGraphViewBase::kHelpButtonId, 0);
    EXPECT_EQ(HelpShown(), std::vector<std::u16string>{u"TarvikHelp|pv_prsw_plot"});

    // The class repaints whole on a resize, on the white its controls take too.
    WCHAR className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_EQ(std::u16string(className), u"TarvikPRSWGraphViewClass");
    EXPECT_EQ(GetClassLongPtrW(window, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW),
              ULONG_PTR{CS_HREDRAW | CS_VREDRAW});
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND),
              reinterpret_cast<ULONG_PTR>(GetStockObject(WHITE_BRUSH)));
    const HDC dc = GetDC(window);
    EXPECT_EQ(
        reinterpret_cast<HBRUSH>(SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                              reinterpret_cast<LPARAM>(plot.HelpButton()->GetHandle()))),
        GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    ReleaseDC(window, dc);

    // The view class announces "Copy PV Regression" in the Edit menu, bound to message 30.
    const auto viewClassObject = QueryInterfacePtr<IDocViewClass>(viewClass, IID_IDocViewClass);
    ASSERT_TRUE(viewClassObject);
    const ComPtr<ZARProxyEventHandler> handler(new ZARProxyEventHandler); // a handler of no view
    viewClassObject->AttachCommandTarget(handler.Get());
    const auto& items = Zar().CommandUI().Items();
    const auto copy = std::find_if(items.begin(), items.end(), [](const Vantrel::MenuItem& item) {
        return item.path == u"Edit|Copy PV Regression^DATA_21";
    });
    ASSERT_NE(copy, items.end());
    EXPECT_EQ(copy->commandId, DocMsgId<DocMsg::CopyRegressionCommand>());
}

TEST_F(GraphViews, CopyingAGraphPutsItsPictureOnTheClipboardAsAMetafileThatDrawsTheGraph) {
    auto& plot = Open<TarvikPRSWGraphView, DocMsg::PrswPlotView>();
    // The host's copy command reaches the view as a message.
    IMessage* message = nullptr;
    ASSERT_EQ(Zar().Messages().CreateMessage(0x80010008, 0, 0, 0, nullptr, nullptr, &message), S_OK);
    EXPECT_EQ(plot.Proxy()->HandlerPart()->OnMessage(message), 1);
    message->Release();
    user::Clipboard& clipboard = user::Desktop::Current().ClipboardState();
    EXPECT_FALSE(clipboard.IsOpen());
    const auto picture = static_cast<HENHMETAFILE>(clipboard.Get(CF_ENHMETAFILE));
    ASSERT_NE(picture, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    // The frame follows the screen's size per pixel: w x HORZSIZE x 100 / HORZRES hundredths of a
    // millimetre, truncated.
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(picture, sizeof header, &header), sizeof header);
    const HDC screen = GetDC(window);
    EXPECT_EQ(header.rclFrame.right + 1,
              client.right * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES));
    ReleaseDC(window, screen);
    // Played back at the view's size, the picture is the graph the view draws for output.
    const gdi::Surface played = gdi::RenderEnhMetaFile(picture);
    ASSERT_EQ(played.Width(), client.right);
    ASSERT_EQ(played.Height(), client.bottom);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(client.right, client.bottom, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    plot.RenderToDC(memory, client, nullptr);
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_EQ(gdi::DifferentPixels(played, *gdi::SurfaceOf(bitmap)), 0u);
    DeleteObject(bitmap);
    int red = 0;
    for (int y = 0; y < played.Height(); ++y)
        for (int x = 0; x < played.Width(); ++x) {
            const COLORREF c = gdi::ColorFromPixel(played.Get(x, y));
            red += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
        }
    EXPECT_GT(red, 100) << "the loops' points";
    const std::string svg = gdi::EnhMetaFileSvg(picture);
    EXPECT_NE(svg.find("<text"), std::string::npos) << "the axes' labels are text";
}

} // namespace
