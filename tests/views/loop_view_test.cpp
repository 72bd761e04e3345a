// The loop view as a user meets it over the analysed occlusion sample: it follows changes of its
// models made elsewhere (a macro, the workflow), selects and excludes loops by their index in the
// loop data however many records the recording has, appends the loops that arrive while the host
// samples, shows only the newest loops then, and offers "Click here to show all loops" while the
// loops drawn end at a marked position.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "analysis/EventStats.h"
#include "analysis/TarvikData.h"
#include "platform/gdi/gdi.h"
#include "platform/user/WindowSurfaces.h"
#include "tests/views/GraphViewFixture.h"
#include "views/TarvikAnalysisGraphView.h"

namespace {

// Allocation failure injection: while size is set, this thread's allocations of that many bytes are counted
// and the one whose count is failAt throws.
struct FailingAllocation {
    std::size_t size = 0;
    int failAt = 0;
    int seen = 0;
};
thread_local FailingAllocation gFailing;

} // namespace

void* operator new(std::size_t size) {
    if (gFailing.size != 0 && size == gFailing.size && ++gFailing.seen == gFailing.failAt)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The rest of the replaceable set, so that every allocation of these forms is freed where it was made.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using namespace Tarvik;

class LoopView : public TarvikTest::GraphViewFixture {
public:
    explicit LoopView(int records = 1) : GraphViewFixture(records) {}

protected:
    TarvikAnalysisGraphView& OpenLoopView() { return Open<TarvikAnalysisGraphView, DocMsg::LoopView>(); }
    // The user selects list item p (a click beside its box).
    void SelectItem(TarvikAnalysisGraphView& view, int p) {
        view.LoopList().SetSelIndex(p);
        SendMessageW(view.GetHandle(), WM_COMMAND,
                     MAKEWPARAM(TarvikAnalysisGraphView::kLoopListId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(view.LoopList().GetHandle()));
    }
    // The user toggles item p's box with the space bar.
    void ToggleItem(TarvikAnalysisGraphView& view, int p) {
        view.LoopList().SetSelIndex(p);
        SendMessageW(view.LoopList().GetHandle(), WM_CHAR, u' ', 0);
    }
    std::int32_t CurrentLoop() { return GetModelParam<ModelParam::SelectedLoop>(document->FindModel()); }
    // The graph's picture as shown, and as the plot built afresh draws it.
    static auto Shown(TarvikAnalysisGraphView& view) {
        return user::WindowPicture(view.GraphWindow()->GetHandle()).Pixels();
    }
    // Afresh: the pictures of the loops and of the end points' markers kept for later drawings are let
    // go first.
    static auto Afresh(TarvikAnalysisGraphView& view) {
        if (TarvikData* loops = view.Loops())
            loops->ViewsKeep().reset();
        for (ViewPlotData* points : {&view.EndSystolicPoints(), &view.EndDiastolicPoints()})
            if (ZOzuve1::MarkerPicture* markers = points->KeptMarkers())
                markers->Forget();
        view.RebuildPlot(*view.GraphWindow());
        view.GraphWindow()->OWL::TWindow::Invalidate(true);
        Pump();
        return Shown(view);
    }
    std::u16string ItemText(TarvikAnalysisGraphView& view, int p) {
        return view.LoopList().GetItem(p)->GetText();
    }
    static std::u16string Number(int n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    }
};

class LoopViewInThreeRecords : public LoopView {
public:
    LoopViewInThreeRecords() : LoopView(3) {}
};

TEST_F(LoopView, ChangesMadeElsewhereReachItsControlsAndPlot) {
    auto& view = OpenLoopView();
    ZOzuve1::Graph2DWindow& graph = *view.GraphWindow();
    const int loops = view.LoopCount();
    ASSERT_EQ(graph.PlotterCount(), 3 + 2 * 2 + 2);
    EXPECT_EQ(TracesDrawn(graph), loops + (document->GetHighlightedLoop() >= 0 ? 1 : 0));

    // What a macro's ShowEDPVRegression(False) and SetESPVRegressionType("Quadratic") reach: the
    // document's handlers, not the view.
    document->OnShowEDPVRegression(false);
    document->OnSetESPVRegressionType(Ovo::String(u"Quadratic"));
    EXPECT_EQ(view.ShowEdpvrBox().GetCheck(), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(view.EspvrTypeBox().GetSelIndex(), 1);
    EXPECT_FALSE(IsWindowEnabled(view.EdpvrTypeBox().GetHandle())) << "no type for a fit not shown";
    EXPECT_EQ(graph.PlotterCount(), 3 + 2 + 1) << "the ESPVR's points (twice) and its curve";
    graph.OWL::TWindow::Invalidate(true);
    Pump();
    std::vector<double> c;
    double r2 = 0;
    ASSERT_TRUE(document->LoopData().FitQuadraticRelation(c, &r2, false));
    EXPECT_EQ(view.EspvrCurve().text.ToU16String(),
              TarvikAnalysisGraphView::QuadraticText(c, r2).ToU16String());

    // The workflow in use: the fits show only in its Analyze step (7) with analysis type 1.
    struct Case {
        std::int32_t step, type;
        bool shown;
    };
    const ModelPtr setup = document->FindModel();
    SetModelParam<ModelParam::WorkflowInUse>(setup, true);
    setup->CommitChange();
    for (const Case k : {Case{7, 1, true}, Case{4, 1, false}, Case{7, 0, false}}) {
        const ModelPtr workflow = document->GetModel(kWorkflowViewModel);
        const ModelPtr analysis = document->GetModel(kAnalysisModel);
        SetModelParam<ModelParam::CurrentStep>(workflow, k.step);
        workflow->CommitChange();
        SetModelParam<ModelParam::AnalysisType>(analysis, k.type);
        analysis->CommitChange();
        EXPECT_EQ(IsWindowVisible(view.ShowEspvrBox().GetHandle()) != FALSE, k.shown)
            << k.step << " " << k.type;
        EXPECT_EQ(graph.PlotterCount(), 3 + (k.shown ? 3 : 0)) << k.step << " " << k.type;
    }
}

// Each record ends with an event that is no loop: the list, the selected loop and the excluded set
// count loops without them, as the loop data does.
TEST_F(LoopViewInThreeRecords, AnItemIsTheLoopOfItsIndexInEveryRecord) {
    auto& view = OpenLoopView();
    TarvikData& loops = document->LoopData();
    const EventStats& stats = *loops.GetVChanData().GetStats();
    ASSERT_EQ(stats.records().size(), 3u);
    ASSERT_EQ(view.LoopList().GetCount(), stats.included());
    const std::int32_t third = stats.records()[0].includedCount + stats.records()[1].includedCount;
    const std::int32_t loop = third + 4;
    ASSERT_EQ(loops.GetLoopPosition(loop).record, 2);

    SelectItem(view, loop);
    EXPECT_EQ(CurrentLoop(), loop);
    EXPECT_EQ(ItemText(view, loop), Number(loop + 1));
    ToggleItem(view, loop);
    EXPECT_EQ(GetModelParam<ModelParam::LoopInclusion>(document->GetModel(kLoopViewModel)), IntSet{loop});
    TarvikEvent event;
    ASSERT_TRUE(loops.GetVChanData().GetLoop(loop, event));
    EXPECT_EQ(event.state, static_cast<std::uint32_t>(TarvikEvent::Marked))
        << "the loop excluded is the item's";
    EXPECT_FALSE(view.LoopList().GetItem(loop)->IsChecked());
    ASSERT_TRUE(loops.GetVChanData().GetLoop(loop - 1, event));
    EXPECT_EQ(event.state, static_cast<std::uint32_t>(TarvikEvent::Valid));

    // A loop selected elsewhere (a clicked marker sends its index) is the item selected.
    document->OnSelectLoop(third + 1);
    EXPECT_EQ(view.LoopList().GetSelIndex(), third + 1);
}

// A loop left out in the list and put back: the analysis is not run again (a rerun reads every loop
// of the recording on each click), the box shows the loop's state, and the fit drawn is the module's
// fit over the loops left in.
TEST_F(LoopView, ALoopLeftOutAsksForNoRerunAndTheFitDrawnLeavesItOut) {
    auto& view = OpenLoopView();
    ZOzuve1::Graph2DWindow& graph = *view.GraphWindow();
    RunAnalysisQueue(); // what opening the recording asked for
    const auto drawnFit = [&] {
        graph.OWL::TWindow::Invalidate(true);
        Pump();
        double intercept = 0, slope = 0, r2 = 0;
        EXPECT_TRUE(document->LoopData().FitLinearESPVR(intercept, slope, r2));
        EXPECT_EQ(view.EspvrCurve().text.ToU16String(),
                  TarvikAnalysisGraphView::LinearText(true, slope, intercept, r2).ToU16String());
        return slope;
    };
    const double all = drawnFit();
    constexpr int kLoop = 2;
    ToggleItem(view, kLoop);
    EXPECT_EQ(RunAnalysisQueue(), 0) << "a loop left out asks for no rerun";
    EXPECT_FALSE(view.LoopList().GetItem(kLoop)->IsChecked());
    EXPECT_TRUE(view.LoopList().GetItem(kLoop + 1)->IsChecked());
    EXPECT_EQ(ItemText(view, kLoop), Number(kLoop + 1));
    EXPECT_EQ(CurrentLoop(), kLoop);
    EXPECT_NE(drawnFit(), all) << "the fit leaves the loop out";
    ToggleItem(view, kLoop);
    EXPECT_EQ(RunAnalysisQueue(), 0) << "a loop put back asks for no rerun";
    EXPECT_TRUE(view.LoopList().GetItem(kLoop)->IsChecked());
    EXPECT_DOUBLE_EQ(drawnFit(), all);
}

// A new current loop is drawn over the kept picture of the other loops, with the points and fits read
// when the plot was built: the view shows what drawing it all afresh shows, for each loop chosen.
TEST_F(LoopView, ANewCurrentLoopShowsWhatDrawingTheViewAfreshShows) {
    auto& view = OpenLoopView();
    const auto shown = [&] { return Shown(view); };
    const auto afresh = [&] { return Afresh(view); };
    for (const int item : {3, 1, 5}) {
        SelectItem(view, item);
        Pump();
        ASSERT_EQ(CurrentLoop(), item);
        const auto picture = shown();
        EXPECT_TRUE(picture == afresh()) << "item " << item;
        EXPECT_TRUE(view.EspvrCurve().valid && view.EdpvrCurve().valid);
    }
}

// Loops left out and put back in the list are drawn over the kept picture of the loops, with the
// points and fits of the loops left in: after each round of clicks the view shows what drawing it all
// afresh shows. The sample's first loops lie nearly on one another, so the order they are drawn in
// shows.
TEST_F(LoopView, LoopsLeftOutAndPutBackShowWhatDrawingTheViewAfreshShows) {
    auto& view = OpenLoopView();
    const int loops = view.LoopCount();
    ASSERT_GT(loops, 50);
    // Light grey, as a loop left out is drawn, on its own or over a black line's edge.
    const auto grey = [](const auto& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](auto p) {
            const auto r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
            return r == g && g == b && r >= 0x90 && r <= 0xD0;
        });
    };
    const auto none = grey(Shown(view));
    // Loops of the occlusion, each crossing its neighbours, left out and put back; then another loop
    // is made the current one.
    const int a = loops / 2, b = a + 3, c = a + 6;
    const struct {
        std::vector<int> toggled;
        IntSet leftOut;
        int current;
    } rounds[] = {
        {{a}, {a}, 2},       {{b, c}, {a, b, c}, 2}, {{a}, {b, c}, 1},
        {{a, a}, {b, c}, 3}, {{b}, {c}, 2},          {{c}, {}, 2},
    };
    for (const auto& round : rounds) {
        for (int item : round.toggled) {
            ToggleItem(view, item);
            Pump();
        }
        SelectItem(view, round.current);
        Pump();
        const std::string name = "after toggling " + std::to_string(round.toggled.front());
        ASSERT_EQ(GetModelParam<ModelParam::LoopInclusion>(document->GetModel(kLoopViewModel)), round.leftOut)
            << name;
        const auto picture = Shown(view);

        if (round.leftOut.empty())
            EXPECT_EQ(grey(picture), none) << name;
        else
            EXPECT_GT(grey(picture), none + 20) << name << ": the loops left out show";
        EXPECT_TRUE(picture == Afresh(view)) << name;
    }
}

// A click on a loop's end-systolic point selects that loop after loops before it were left out and put
// back in the list, each time: the mouse finds the points by their loops as they are now.
TEST_F(LoopView, AClickOnAPointSelectsItsLoopAfterLoopsBeforeItAreLeftOutAndPutBack) {
    auto& view = OpenLoopView();
    ZOzuve1::Graph2DWindow& graph = *view.GraphWindow();
    Pump();
    // A loop after those left out, whose end-systolic point stands alone.
    const auto [chosen, at] = LoneEndSystolicPoint(graph, view.LoopCount(), 4);
    ASSERT_GT(chosen, 3);
    const struct {
        std::vector<int> toggled;
        IntSet leftOut;
    } rounds[] = {{{}, {}}, {{0}, {0}}, {{1, 2}, {0, 1, 2}}, {{0}, {1, 2}}, {{1, 2}, {}}};
    for (const auto& round : rounds) {
        for (int item : round.toggled) {
            ToggleItem(view, item);
            Pump();
        }
        SelectItem(view, 3);
        Pump();
        ASSERT_EQ(GetModelParam<ModelParam::LoopInclusion>(document->GetModel(kLoopViewModel)),
                  round.leftOut);
        ASSERT_EQ(CurrentLoop(), 3);
        Click(graph.GetHandle(), at);
        EXPECT_EQ(CurrentLoop(), chosen) << round.leftOut.size() << " left out";
    }
}

// The pixels of a colour inside the graph's plot, but for its lower right corner where notices go: in
// black, the loops.
std::vector<bool> PlotPixelsOf(ZOzuve1::Graph2DWindow& graph, const gdi::Surface& picture,
                               COLORREF colour = RGB(0, 0, 0)) {
    const RECT plot = graph.GetPlotRect(graph.DrawerRect());
    std::vector<bool> found;
    for (LONG y = plot.top + 1; y < plot.bottom - 30; ++y)
        for (LONG x = plot.left + 1; x < plot.right - 1; ++x)
            found.push_back(gdi::ColorFromPixel(picture.Get(x, y)) == colour);
    return found;
}

// A loop view whose clock moves on by step each time its drawing asks whether there is time left,
// before each loop and each point set.
class LoopViewOnASlowClock : public TarvikAnalysisGraphView {
public:
    using TarvikAnalysisGraphView::TarvikAnalysisGraphView;
    bool IsDrawingTimeLimited() override {
        user::Desktop::Current().Clock().Advance(step);
        ++asked;
        return TarvikAnalysisGraphView::IsDrawingTimeLimited();
    }
    std::uint64_t step = 0;
    int asked = 0; // how often the drawing asked
};

// A drawing that runs out of its 700 ms shows the loops it drew, says nothing of a time-out, and goes on
// with the rest when the program is next idle, until the view shows what an unhurried drawing shows:
// out of time after a few loops, or before the first (each later paint then draws one loop).
TEST_F(LoopView, ADrawingOutOfTimeShowsTheLoopsItDrewAndFinishesWhenIdle) {
    auto& view = Open<LoopViewOnASlowClock, DocMsg::LoopView>();
    ZOzuve1::Graph2DWindow& graph = *view.GraphWindow();
    const HWND handle = graph.GetHandle();
    const auto loopPixels = [&](const gdi::Surface& picture) { return PlotPixelsOf(graph, picture); };
    const gdi::Surface unhurried = user::WindowPicture(handle);
    const std::vector<bool> all = loopPixels(unhurried);
    // What is drawn after the loops (the current loop, the points) covers some of them.
    const std::vector<bool> blank = PlotPixelsOf(graph, unhurried, RGB(255, 255, 255));
    const auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
    ASSERT_GT(count(all), 200);
    for (const std::uint64_t step : {100u, 800u}) {
        view.step = step;
        view.Loops()->ViewsKeep().reset(); // no picture of the loops kept to put up
        view.OnDocumentDataChanged(0);
        UpdateWindow(handle); // one paint, as the program gives it
        const gdi::Surface first = user::Desktop::Current().Paint().Snapshot(handle);
        const std::vector<bool> shown = loopPixels(first);
        std::size_t strays = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            strays += shown[i] && blank[i] ? 1 : 0;
        EXPECT_EQ(strays, 0u) << step;
        if (step == 100) {
            EXPECT_GT(count(shown), 20) << "the loops drawn in time are shown";
            EXPECT_LT(count(shown), count(all)) << "the drawing stopped";
        }
        EXPECT_LT(NoticePixels(graph, first), 20) << step << ": no time-out notice";
        Pump();
        EXPECT_TRUE(user::WindowPicture(handle).Pixels() == unhurried.Pixels()) << step;
    }
}

// A drawing cut at every paint and invalidated between paints, by whatever a view meets while it
// opens, still finishes within a bounded number of paints, every loop drawn, on the picture of an
// unhurried drawing; then the window holds still.
TEST_F(LoopView, ADrawingCutAtEveryPaintFinishesWhateverInvalidatesItMeanwhile) {
    auto& view = Open<LoopViewOnASlowClock, DocMsg::LoopView>();
    ZOzuve1::Graph2DWindow& graph = *view.GraphWindow();
    const HWND handle = graph.GetHandle();
    const auto unhurried = Shown(view);
    ASSERT_GT(view.LoopCount(), 50);
    // However many loops: a few paints of a budget that grows.
    constexpr int kPaints = 16;
    RECT placed{};
    GetWindowRect(view.GetHandle(), &placed);
    MapWindowPoints(nullptr, GetParent(view.GetHandle()), reinterpret_cast<POINT*>(&placed), 2);
    const POINT middle = PixelOf(graph, 0, 0);
    const struct {
        const char* name;
        std::function<void()> invalidate;
    } cases[] = {
        {"nothing", [] {}},
        {"the graph invalidated", [&] { graph.OWL::TWindow::Invalidate(true); }},
        {"the view invalidated", [&] { view.Invalidate(true); }},
        {"the view placed where it is",
         [&] {
             MoveWindow(view.GetHandle(), placed.left, placed.top, placed.right - placed.left,
                        placed.bottom - placed.top, TRUE);
         }},
        {"the pointer moved over the graph",
         [&] { SendMessageW(handle, WM_MOUSEMOVE, 0, MAKELPARAM(middle.x + 40, middle.y + 40)); }},
        {"the current loop shown again", [&] { view.OnDocumentDataChanged(kSelectedLoopChanged); }},
        {"the document's data changed", [&] { view.OnDocumentDataChanged(0); }},
    };
    for (const std::uint64_t step : {800u, 100u})
        for (const auto& c : cases) {
            const std::string name = std::string(c.name) + " " + std::to_string(step);
            view.step = 0;
            view.Loops()->ViewsKeep().reset();
            view.OnDocumentDataChanged(0);
            view.step = step;
            // One paint of the graph at a time, the view's own before it.
            int paints = 0;
            while (++paints <= kPaints) {
                RedrawWindow(view.GetHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
                UpdateWindow(handle);
                if (!GetUpdateRect(handle, nullptr, FALSE))
                    break;
                c.invalidate();
            }
            EXPECT_LE(paints, kPaints) << name << ": the drawing still goes on";
            view.step = 0;
            SendMessageW(handle, WM_MOUSELEAVE, 0, 0); // the pointer's mark goes
            EXPECT_TRUE(Shown(view) == unhurried) << name;
            Pump();
        }
}

// A loop view opened again over the same loops puts up the picture of the loops that the first one
// drew, asking for time before no loop, and shows what the first one showed.
TEST_F(LoopView, OpenedAgainItPutsUpThePictureOfTheLoopsDrawnBefore) {
    auto& first = Open<LoopViewOnASlowClock, DocMsg::LoopView>();
    const int loops = first.LoopCount();
    ASSERT_GT(loops, 50);
    EXPECT_GE(first.asked, loops) << "the first drawing draws every loop";
    const std::vector<bool> black =
        PlotPixelsOf(*first.GraphWindow(), user::WindowPicture(first.GraphWindow()->GetHandle()));
    EXPECT_GT(std::count(black.begin(), black.end(), true), 200) << "the loops are shown";
    const auto shown = Shown(first);
    CloseView();
    viewClass->Release();
    viewClass = nullptr;
    auto& again = Open<LoopViewOnASlowClock, DocMsg::LoopView>();
    EXPECT_LT(again.asked, loops / 2);
    EXPECT_TRUE(Shown(again) == shown);
    EXPECT_TRUE(Afresh(again) == shown);
}

TEST_F(LoopViewInThreeRecords, WhileTheHostSamplesNewLoopsAreAppendedAndOnlyTheNewestDrawn) {
    auto& view = OpenLoopView();
    const ModelPtr setup = document->FindModel();
    const EventStats* stats = document->LoopData().GetVChanData().GetStats();
    const std::int32_t all = stats->included();
    const WordPair end = GetModelParam<ModelParam::AnalysisEnd>(setup);
    const std::int32_t region = GetModelParam<ModelParam::AnalysisRegion>(setup);
    // The analysis so far, of a stretch, ends with the first record (a whole channel runs to the end of
    // the data).
    SetModelParam<ModelParam::AnalysisRegion>(setup, kSelectionRegion);
    SetModelParam<ModelParam::AnalysisEnd>(setup, WordPair{0, 1});
    document->CollectLoops(document->GetPressureChannel());
    stats = document->LoopData().GetVChanData().GetStats();
    const std::int32_t first = stats->included();
    ASSERT_LT(first, all);
    ASSERT_EQ(view.LoopList().GetCount(), first);
    ToggleItem(view, 1);
    ASSERT_FALSE(view.LoopList().GetItem(1)->IsChecked());

    // Sampling in online mode: the rest arrives.
    SetModelParam<ModelParam::OnlineAnalysis>(setup, true);
    setup->CommitChange();
    SetHostBusy(true);
    SetModelParam<ModelParam::AnalysisRegion>(setup, region);
    SetModelParam<ModelParam::AnalysisEnd>(setup, end);
    document->CollectLoops(document->GetPressureChannel());
    ASSERT_EQ(view.LoopList().GetCount(), all);
    EXPECT_FALSE(view.LoopList().GetItem(1)->IsChecked()) << "the items there keep their state";
    for (int p : {first, all - 1}) {
        EXPECT_EQ(ItemText(view, p), Number(p + 1));
        EXPECT_TRUE(view.LoopList().GetItem(p)->IsChecked());
    }
    // The traces of the newest 29 loops, which fade in (the current loop, item 2, is older than
    // those), the two point sets (each twice), no fit.
    ASSERT_GT(all, 30);
    EXPECT_EQ(view.GraphWindow()->PlotterCount(), 3 + 2 * 2);
    EXPECT_EQ(TracesDrawn(*view.GraphWindow()), 29);
    Ovo::String copied;
    EXPECT_FALSE(view.GetRegressionText(copied)) << "no fit is copied while sampling";
    SetHostBusy(false);
}

// Memory that runs out while the view builds its plot, at whichever plotter: the view says so, no exception
// leaves it, and the next rebuild draws everything again. Out of memory at the second, red plotter of a
// point set still leaves the two fits drawn.
TEST_F(LoopView, RunningOutOfMemoryWhileBuildingThePlotShowsAMessageAndKeepsTheViewUsable) {
    auto& view = OpenLoopView();
    ZOzuve1::Graph2DWindow& graph = *view.GraphWindow();
    const int full = graph.PlotterCount();
    ASSERT_EQ(full, 3 + 2 * 2 + 2);
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    boxes.SetDefault(IDOK);
    gFailing = {sizeof(ZOzuve1::XYCPlotter), 0, 0};
    view.RebuildPlot(graph);
    const int made = gFailing.seen;
    gFailing = {};
    ASSERT_GE(made, 4) << "the point sets' plotters, each made twice";
    std::vector<int> left;
    for (int n = 1; n <= made; ++n) {
        gFailing = {sizeof(ZOzuve1::XYCPlotter), n, 0};
        view.RebuildPlot(graph);
        gFailing = {};
        ASSERT_EQ(boxes.Shown().size(), static_cast<std::size_t>(n));
        EXPECT_EQ(boxes.Shown().back().text, u"Tarvik ran out of memory :(");
        EXPECT_EQ(boxes.Shown().back().caption, u"Loop View");
        EXPECT_EQ(boxes.Shown().back().style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        left.push_back(graph.PlotterCount());
        view.RebuildPlot(graph);
        EXPECT_EQ(graph.PlotterCount(), full) << "the next rebuild starts afresh";
    }
    EXPECT_NE(std::find(left.begin(), left.end(), 2), left.end()) << "the fits after a red plotter failed";
}

TEST_F(LoopView, ClickHereToShowAllLoopsShowsWhileTheLoopsEndAtAMarkAndClearsIt) {
    auto& view = OpenLoopView();
    ZOzuve1::Graph2DWindow& graph = *view.GraphWindow();
    EXPECT_LT(NoticePixels(graph), 20);
    const TickPosition mark = document->LoopData().GetLoopPosition(10);
    document->OnMarkedPositionSet(static_cast<std::uint32_t>(mark.record),
                                  static_cast<std::uint32_t>(mark.tick));
    graph.OWL::TWindow::Invalidate(true);
    Pump();
    EXPECT_GT(NoticePixels(graph), 20) << "the notice";

    const RECT plot = graph.GetPlotRect(graph.DrawerRect());
    SendMessageW(graph.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(plot.right - 40, plot.bottom - 10));
    SendMessageW(graph.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(plot.right - 40, plot.bottom - 10));
    EXPECT_TRUE(document->LoopData().GetTraceLimit().IsNone());
    graph.OWL::TWindow::Invalidate(true);
    Pump();
    EXPECT_LT(NoticePixels(graph), 20) << "gone once every loop is drawn again";
}

} // namespace
