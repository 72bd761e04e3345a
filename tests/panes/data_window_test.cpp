// The preview data window as the host drives it: a recording replayed into the
// host document as if sampled, followed by the pane; its zoom control, ratio
// menu and scroll bar used through their windows; its lane layout and lane
// settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "PaneHost.h"
#include "ScaleDrawing.h"
#include "core/BinIStream.h"
#include "core/BinOStream.h"
#include "core/XOvo.h"
#include "host/framework/HostApplication.h"
#include "panes/LaneBorderDrag.h"
#include "panes/PreviewControls.h"
#include "panes/ZoomControlWin.h"
#include "platform/gdi/Color.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/metafile.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/icon_api.h"
#include "platform/user/user.h"
#include "tests/support/GoldenImage.h"

namespace panes_test {

DEFINE_RESPONSE_TABLE1(Frame, OWL::TWindow)
EV_WM_ERASEBKGND, END_RESPONSE_TABLE;

namespace {

using StrevDraw::PaneNotice;
using StrevDraw::PaneNoticeArgs;

// What a pane told its observers, with the clock's time.
struct NoticeLog : StrevDraw::DataPaneObserver {
    void OnPaneNotice(const PaneNoticeArgs& notice) override {
        notices.push_back({notice.kind, GetTickCount(), notice.delta, notice.mask});
    }
    struct Entry {
        PaneNotice kind;
        DWORD time;
        LONGLONG delta;
        DWORD mask;
    };
    std::vector<DWORD> Times(PaneNotice kind) const {
        std::vector<DWORD> times;
        for (const Entry& e : notices)
            if (e.kind == kind)
                times.push_back(e.time);
        return times;
    }
    int Count(PaneNotice kind) const { return static_cast<int>(Times(kind).size()); }
    std::vector<Entry> notices;
};

// Clicks a gadget of a row in the middle.
void ClickGadget(HWND row, const OWL::TGadget& gadget) {
    const OWL::TRect& bounds = gadget.GetBounds();
    user::Click(row, {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2});
    user::Desktop::Current().Pump();
}

class DataWindow : public PaneHost {
protected:
    StrevDraw::PreviewControlWin& PreviewRow() {
        return dynamic_cast<StrevDraw::PreviewControlWin&>(*window->PreviewRow());
    }
    StrevDraw::ZoomControlWin& Zoom() {
        return dynamic_cast<StrevDraw::ZoomControlWin&>(*window->ZoomControlWindow());
    }
    bool ScrollBarShown() { return IsWindowVisible(window->ScrollBarControl()->Window()) != FALSE; }
    // The frame's picture once the messages waiting are handled.
    gdi::Surface Shown() {
        Pump();
        return user::WindowPicture(frame->GetHandle());
    }
    // The frame's picture with every lane of the window drawn afresh.
    gdi::Surface Afresh() {
        window->ResetLaneCaches();
        window->InvalidatePane(true);
        return Shown();
    }
    void Advance(int milliseconds) {
        for (int t = 0; t < milliseconds; t += 50) {
            user::Desktop::Current().Advance(50);
            Pump();
        }
    }
    // Moves the clock on in the data's 50 ms steps until `log` holds one more notice of `kind`, for at
    // most `limit` ms; says whether it came.
    bool AdvanceUntil(const NoticeLog& log, PaneNotice kind, int limit) {
        const int before = log.Count(kind);
        for (int t = 0; t < limit && log.Count(kind) == before; t += 50)
            Advance(50);
        return log.Count(kind) > before;
    }
};

TEST_F(DataWindow, FollowsARecordingTheHostSamplesAndRepaintsAtMostEvery300Milliseconds) {
    OpenRecording(CopyOf(*Generated(2.0)));
    recordingDocument->setSampledRecording(Generated(10.0), 1.0, 50);
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    pane.SetSamplingController(&recordingDocument->controller());
    NoticeLog log;
    pane.Subscribe(&log);
    EXPECT_EQ(pane.DataLength(), 200) << "2 s at 1 kHz, ten samples a column";

    ClickGadget(PreviewRow().GetHandle(), *PreviewRow().Button(StrevDraw::kStartSampling));
    ASSERT_TRUE(recording->sampling());
    EXPECT_EQ(pane.SamplingState(), StrevDraw::kStartSampling);
    EXPECT_EQ(log.Count(PaneNotice::SamplingStarted), 1);
    for (int step = 0; step < 80; ++step) {
        Advance(50);
        // The newest data stand at the right edge; the scroll bar waits for the end.
        ASSERT_EQ(pane.RightEdgeColumn(), pane.DataLength()) << step;
        ASSERT_FALSE(ScrollBarShown()) << step;
    }
    EXPECT_EQ(pane.DataLength(), 200 + 400) << "4 s more";
    const std::vector<DWORD> repaints = log.Times(PaneNotice::Repaint);
    ASSERT_GE(repaints.size(), 10u);
    for (std::size_t i = 1; i < repaints.size(); ++i) {
        EXPECT_GT(repaints[i] - repaints[i - 1], 300u) << i;
        EXPECT_LE(repaints[i] - repaints[i - 1], 350u) << "data keep coming every 50 ms";
    }

    ClickGadget(PreviewRow().GetHandle(), *PreviewRow().Button(StrevDraw::kPauseSampling));
    EXPECT_FALSE(recording->sampling());
    EXPECT_EQ(recording->recordCount(), 2) << "sampling went into a record of its own";
    EXPECT_EQ(log.Count(PaneNotice::SamplingStopped), 1);
    EXPECT_TRUE(ScrollBarShown()) << "600 columns do not fit";
    SCROLLINFO info{};
    pane.ScrollBarControl()->GetInfo(info);
    EXPECT_EQ(info.nMax, 601);
    EXPECT_EQ(static_cast<int>(info.nPage), pane.DataWidth());
}

TEST_F(DataWindow, KeepsItsViewForDataOutsideSamplingAndCountsTheRepaintTimeAcrossTheClocksWrap) {
    OpenRecording(CopyOf(*Generated(2.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 1);
    NoticeLog log;
    pane.Subscribe(&log);
    const LONGLONG edge = pane.RightEdgeColumn();
    pane.OnNewData(100);
    EXPECT_EQ(pane.RightEdgeColumn(), edge);
    EXPECT_EQ(log.Count(PaneNotice::Repaint), 0) << "data before the start of sampling request nothing";

    user::Desktop::Current().Clock().Set(0xFFFFFF00u); // 256 ms before GetTickCount wraps
    pane.OnStartSampling(0);
    const struct {
        std::uint32_t advance;
        int repaints;
    } steps[] = {{0, 1}, {100, 1}, {201, 2}, {100, 2}, {300, 3}, {1, 3}};
    for (const auto& step : steps) {
        user::Desktop::Current().Advance(step.advance);
        pane.OnNewData(10);
        EXPECT_EQ(log.Count(PaneNotice::Repaint), step.repaints) << GetTickCount();
    }
}

// A pane slow to paint (a busy machine: each repaint takes a second here) paints again no sooner after
// a repaint than it took, so that the program keeps half its time while data stream in.
TEST_F(DataWindow, APaneSlowToPaintWhileDataStreamInPaintsAtMostHalfTheTime) {
    OpenRecording(CopyOf(*Generated(2.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 1);
    struct SlowPaint : StrevDraw::DataPaneObserver {
        void OnPaneNotice(const PaneNoticeArgs& notice) override {
            if (notice.kind != PaneNotice::Repaint)
                return;
            ++repaints;
            user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + 1000);
        }
        int repaints = 0;
    } slow;
    pane.Subscribe(&slow);
    pane.OnStartSampling(0);
    const std::uint64_t start = user::Desktop::Current().Clock().Now();
    while (user::Desktop::Current().Clock().Now() - start < 20000) {
        user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + 50);
        pane.OnNewData(10);
    }
    pane.Unsubscribe(&slow);
    EXPECT_GE(slow.repaints, 8);
    EXPECT_LE(slow.repaints * 1000, 10000 + 1000) << "painted most of the time";
}

// A program held up ends the record and starts another at every tick while it catches up, and each end
// and start asks for every lane afresh. A pane slow to draw afresh (a second here; the strip of new data
// takes little) draws every lane again no sooner after such a redraw than it took, so that the program
// keeps half its time; what was asked meanwhile is drawn then, the last stop with no data coming, and
// the picture it ends with is the one drawing everything afresh gives, every record in it.
TEST_F(DataWindow, APaneSlowToDrawAfreshWhileRecordsEndAtEveryTickDrawsAfreshAtMostHalfTheTime) {
    OpenRecording(CopyOf(*Generated(2.0)));
    // The clock moves on by the time each paint takes, never back (as Desktop::Advance would set it).
    auto& clock = user::Desktop::Current().Clock();
    const auto pass = [&](int milliseconds) {
        for (int t = 0; t < milliseconds; t += 100) {
            clock.Set(clock.Now() + 100);
            Pump();
        }
    };
    for (const bool buffered : {true, false}) {
        SCOPED_TRACE(buffered ? "buffered" : "drawn straight into the window");
        StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 1);
        pane.SetBufferedDrawing(buffered);
        Shown();
        struct SlowPaint : StrevDraw::DataPaneObserver {
            explicit SlowPaint(StrevDraw::PreviewDataWinWButtons& pane) : pane(pane) {}
            void OnPaneNotice(const PaneNoticeArgs& notice) override {
                if (notice.kind != PaneNotice::PaintBegin)
                    return;
                const RECT& lane = pane.Lane(0)->Rect();
                const RECT& drawn = pane.DrawsBuffered() ? pane.Lane(0)->LayerAt(0).dirty : *notice.rect;
                const bool afresh = 2 * (drawn.right - drawn.left) > lane.right - lane.left;
                afreshPaints += afresh;
                user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() +
                                                     (afresh ? 1000 : 5));
            }
            StrevDraw::PreviewDataWinWButtons& pane;
            int afreshPaints = 0;
        } slow(pane);
        pane.Subscribe(&slow);
        const double period = recording->record(0).tickPeriod();
        const std::uint64_t start = clock.Now();
        while (clock.Now() - start < 10000) {
            // Each record at a level of its own.
            const float level = static_cast<float>(recording->recordCount() % 7) * 20.0f;
            const std::vector<std::vector<float>> block(recording->channelCount(),
                                                        std::vector<float>(100, level));
            recording->startSampling(period);
            recording->appendBlock(block);
            Pump();
            recording->stopSampling();
            pass(200);
        }
        EXPECT_GE(slow.afreshPaints, 4) << "nothing drawn afresh while records kept ending";
        EXPECT_LE(slow.afreshPaints * 1000, 5000 + 1000) << "drawn afresh most of the time";

        // Caught up, a start is drawn afresh at once; a stop soon after waits for the start's time, and is
        // drawn then with no data coming (buffered, the lanes' images are shown again, nothing is drawn
        // afresh); then nothing more is.
        const int stop = buffered ? 0 : 1;
        pass(3000);
        const int settled = slow.afreshPaints;
        const std::vector<std::vector<float>> block(recording->channelCount(),
                                                    std::vector<float>(100, 50.0f));
        recording->startSampling(period);
        recording->appendBlock(block);
        Pump();
        EXPECT_EQ(slow.afreshPaints, settled + 1) << "the start";
        recording->stopSampling();
        Pump();
        EXPECT_EQ(slow.afreshPaints, settled + 1) << "the stop drawn afresh sooner than the start took";
        pass(1100);
        EXPECT_EQ(slow.afreshPaints, settled + 1 + stop) << "the stop not drawn once its time had passed";
        pass(3000);
        EXPECT_EQ(slow.afreshPaints, settled + 1 + stop) << "drawn afresh again with nothing asked";
        pane.Unsubscribe(&slow);
        const gdi::Surface shown = Shown();
        EXPECT_EQ(gdi::DifferentPixels(shown, Afresh()), 0u)
            << "the picture misses what the records' ends and starts asked for (" << recording->recordCount()
            << " records)";
    }
}

// Data arrive every 50 ms; a paint pending when the next arrive is handled first. A buffered pane tells
// its window of the strip new data uncover only when a repaint is due (every 300 ms), not at every
// arrival; the strips held back are shown, by the pane window's timer, when the data stop coming, and
// nothing of them is lost.
TEST_F(DataWindow, ABufferedPaneSampledPaintsItsNewStripsOnlyAsOftenAsItRepaints) {
    OpenRecording(CopyOf(*Generated(2.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 1);
    ASSERT_TRUE(pane.DrawsBuffered());
    Shown();
    NoticeLog log;
    pane.Subscribe(&log);
    const double period = recording->record(0).tickPeriod();
    recording->startSampling(period);
    for (int tick = 0; tick < 60; ++tick) {
        const float level = static_cast<float>(tick % 5) * 20.0f;
        recording->appendBlock(
            std::vector<std::vector<float>>(recording->channelCount(), std::vector<float>(50, level)));
        user::Desktop::Current().Advance(50);
        Pump();
    }
    const int paints = log.Count(PaneNotice::PaintBegin);
    EXPECT_GE(paints, 5) << "nothing drawn in 3 s of data";
    EXPECT_LE(paints, log.Count(PaneNotice::Repaint) + 2) << "painted at every arrival of data";
    // No more data: the strips held back since the last repaint are painted within two repaint periods.
    AdvanceUntil(log, PaneNotice::PaintBegin, 2 * 300 + 50);
    const gdi::Surface shown = Shown();
    pane.Unsubscribe(&log);
    EXPECT_EQ(gdi::DifferentPixels(shown, Afresh()), 0u) << "the last strips held back are not shown";
    recording->stopSampling();
}

TEST_F(DataWindow, ZoomsThroughItsButtonsAndRatioMenuInStepsOfOneTwoFive) {
    OpenRecording(CopyOf(*Generated(20.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    StrevDraw::ZoomControlWin& zoom = Zoom();
    const auto click = [&](int command) {
        ClickGadget(zoom.GetHandle(), *zoom.GadgetWithId(command));
        return pane.GetCompression().Value();
    };
    EXPECT_EQ(zoom.RatioButton()->GetText(), u"10:1");
    EXPECT_EQ(click(StrevDraw::kCompressCommand), 20.0);
    EXPECT_EQ(click(StrevDraw::kCompressCommand), 50.0);
    EXPECT_EQ(zoom.RatioButton()->GetText(), u"50:1");
    for (const double expected : {20.0, 10.0, 5.0, 2.0, 1.0, 0.5, 0.2, 0.1, 0.1})
        EXPECT_EQ(click(StrevDraw::kExpandCommand), expected);
    EXPECT_EQ(zoom.RatioButton()->GetText(), u"x10");
    EXPECT_EQ(pane.DataLength(), 200000) << "ten columns a sample";

    pane.SetCompression(20000, 1);
    EXPECT_EQ(click(StrevDraw::kCompressCommand), 20000.0) << "the coarsest step";

    // The ratio menu lists the seventeen ratios, the current one checked, and sets the one chosen.
    user::Desktop::Current().Menus().Answer(1135);
    ClickGadget(zoom.GetHandle(), *zoom.RatioButton());
    ASSERT_EQ(user::Desktop::Current().Menus().Shown().size(), 1u);
    const auto& items = user::Desktop::Current().Menus().Shown()[0].items;
    ASSERT_EQ(items.size(), 17u);
    EXPECT_EQ(items.front().text, u"x10");
    EXPECT_EQ(items.back().text, u"20k:1");
    EXPECT_NE(items.back().flags & MF_CHECKED, 0u);
    EXPECT_EQ(items[5].flags & MF_CHECKED, 0u);
    EXPECT_EQ(pane.GetCompression().Value(), 5.0);
    EXPECT_EQ(zoom.RatioButton()->GetText(), u"5:1");
}

// While a button of the preview row is held down the row's tooltip shows nothing; the release lets
// it show tips again.
TEST_F(DataWindow, AButtonHeldDownShowsNoTip) {
    OpenRecording(CopyOf(*Generated(2.0)));
    MakeWindow(Source().Get(), 1);
    StrevDraw::PreviewControlWin& row = PreviewRow();
    ASSERT_FALSE(row.Gadgets().empty());
    const OWL::TRect& b = row.Gadgets().front()->GetBounds();
    const auto tipCanShow = [&row] {
        const HWND tip = row.TipWindow();
        SetWindowPos(tip, nullptr, 0, 0, 20, 10, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        const bool shown = IsWindowVisible(tip) != FALSE;
        ShowWindow(tip, SW_HIDE);
        return shown;
    };
    user::MoveMouseTo(row.GetHandle(), {(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    user::PressButton(VK_LBUTTON);
    user::Desktop::Current().Pump();
    ASSERT_NE(row.TipWindow(), nullptr);
    EXPECT_FALSE(tipCanShow());
    user::ReleaseButton(VK_LBUTTON);
    user::Desktop::Current().Pump();
    EXPECT_TRUE(tipCanShow());
}

TEST_F(DataWindow, KeepsTheSampleUnderTheAnchorInTheMiddleWhenTheCompressionChanges) {
    OpenRecording(CopyOf(*Generated(20.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 1);
    const LONG width = pane.ClientSize().cx;
    LONGLONG sample = 0;
    pane.Buffer()->SampleAtColumn(pane.ColumnAt(width / 2), &sample);
    pane.SetCompression(5, 1);
    LONGLONG middle = 0;
    pane.Buffer()->SampleAtColumn(pane.RightEdgeColumn() - pane.DataWidth() / 2, &middle);
    EXPECT_NEAR(static_cast<double>(middle), static_cast<double>(sample), 5.0);
    EXPECT_EQ(pane.DataLength(), 4000);
}

TEST_F(DataWindow, RatioTextsHaveThreeSignificantDigits) {
    const struct {
        std::int64_t n, d;
        const char16_t* text;
    } cases[] = {{1, 1, u"1:1"},         {500, 1, u"500:1"},   {1000, 1, u"1k:1"},
                 {12345, 1, u"12.3k:1"}, {20000, 1, u"20k:1"}, {1, 2, u"x2"},
                 {1, 10, u"x10"},        {1, 3, u"x3"},        {0, 1, u"x?"}};
    for (const auto& c : cases)
        EXPECT_EQ(StrevDraw::RatioText(c.n, c.d), c.text) << c.n << "/" << c.d;
    OpenRecording(CopyOf(*Generated(1.0)));
    MakeWindow(Source().Get(), 1);
    EXPECT_EQ(Zoom().RatioOfCommand(1130), (StrevDraw::Ratio{1, 10}));
    EXPECT_EQ(Zoom().RatioOfCommand(1146), (StrevDraw::Ratio{20000, 1}));
    EXPECT_EQ(Zoom().RatioOfCommand(1129), (StrevDraw::Ratio{0, 1}));
    EXPECT_EQ(Zoom().RatioOfCommand(1147), (StrevDraw::Ratio{0, 1}));
}

TEST_F(DataWindow, ScrollsThroughItsScrollBar) {
    OpenRecording(CopyOf(*Generated(20.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    ASSERT_TRUE(ScrollBarShown());
    const LONGLONG width = pane.DataWidth(), length = pane.DataLength();
    EXPECT_EQ(pane.RightEdgeColumn(), width) << "the view opens on the start";
    HWND bar = pane.ScrollBarControl()->Window();
    const auto scroll = [&](int code) {
        SendMessageW(frame->GetHandle(), WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar));
        Pump();
        return pane.RightEdgeColumn();
    };
    const int page = pane.ScrollBarControl()->GetPageSize(), line = pane.ScrollBarControl()->GetStepValue();
    EXPECT_EQ(page, static_cast<int>(width * 5 / 8));
    EXPECT_EQ(line, page / 16);
    EXPECT_EQ(scroll(SB_PAGERIGHT), width + page);
    EXPECT_EQ(scroll(SB_LINELEFT), width + page - line);
    EXPECT_EQ(scroll(SB_THUMBPOSITION), width + page - line) << "only clamps";
    EXPECT_EQ(scroll(SB_RIGHT), length);
    EXPECT_EQ(scroll(SB_PAGERIGHT), length);
    EXPECT_EQ(scroll(SB_LEFT), width);

    // A position comes to the left edge, unless the view would pass the end of the data.
    pane.ScrollToPosition(0, 5000);
    EXPECT_EQ(pane.RightEdgeColumn(), 500 + width);
    HostTickPosition start{}, end{};
    ASSERT_EQ(pane.GetVisibleRange(&start, &end), S_OK);
    EXPECT_EQ(start.record, 0);
    EXPECT_EQ(start.tick, 5000);
    pane.ScrollToPosition(0, 19900);
    EXPECT_EQ(pane.RightEdgeColumn(), length);
}

// The lanes keep their pictures in memory images and redraw only what changed. Whatever the window
// goes through - uncovered with nothing new to draw, moved by its scroll bar, data sampled in at its
// right edge - it shows what drawing everything afresh shows, buffered or not.
TEST_F(DataWindow, ItsBufferedLanesShowWhatDrawingAfreshShows) {
    OpenRecording(CopyOf(*Generated(6.0)));
    recordingDocument->setSampledRecording(Generated(10.0), 1.0, 50);
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    pane.SetSamplingController(&recordingDocument->controller());
    ASSERT_TRUE(pane.DrawsBuffered());
    const HWND top = frame->GetHandle();
    const gdi::Surface opened = Afresh();
    for (LONG lane = 0; lane < 2; ++lane)
        ASSERT_FALSE(pane.Lane(lane)->NeedsDrawing()) << lane;
    ASSERT_FALSE(pane.Scale()->NeedsDrawing());
    pane.InvalidatePane(true); // erased, and no lane has anything to redraw
    EXPECT_EQ(gdi::DifferentPixels(Shown(), opened), 0u) << "uncovered";
    pane.SetBufferedDrawing(false);
    EXPECT_EQ(gdi::DifferentPixels(Afresh(), opened), 0u) << "drawn straight into the window";
    pane.SetBufferedDrawing(true);

    HWND bar = pane.ScrollBarControl()->Window();
    for (const int code : {SB_PAGERIGHT, SB_LINERIGHT, SB_LINELEFT}) {
        SendMessageW(top, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar));
        const gdi::Surface scrolled = Shown();
        EXPECT_EQ(gdi::DifferentPixels(scrolled, Afresh()), 0u) << "scroll code " << code;
    }

    // While sampling the window is told of new strips only as often as it repaints: the picture is
    // compared just after a repaint.
    NoticeLog log;
    pane.Subscribe(&log);
    ClickGadget(PreviewRow().GetHandle(), *PreviewRow().Button(StrevDraw::kStartSampling));
    ASSERT_TRUE(recording->sampling());
    for (int step = 1; step <= 24; ++step) {
        Advance(50);
        const RECT& strip = pane.Lane(0)->LayerAt(0).dirty;
        ASSERT_LT(2 * (strip.right - strip.left), pane.Lane(0)->Rect().right - pane.Lane(0)->Rect().left)
            << "only what came in is drawn, not the whole lane";
        if (step % 6 != 0)
            continue;
        ASSERT_TRUE(AdvanceUntil(log, PaneNotice::Repaint, 300 + 50)) << "no repaint while data came";
        const gdi::Surface sampled = Shown();
        EXPECT_EQ(gdi::DifferentPixels(sampled, Afresh()), 0u) << "at the repaint after step " << step;
    }
    pane.Unsubscribe(&log);
}

// A lane given a new value range - applied, set through its strip as an auto-scale does, or dragged
// by its strip - and a window whose lanes are laid out anew (resized, a lane border dragged) show what
// drawing everything afresh shows: no pixel of an earlier scaling or layout stays, in a lane, its
// frame or between the lanes. The window is not drawn afresh before: what it showed on opening counts.
TEST_F(DataWindow, ARescaledLaneShowsWhatDrawingAfreshShows) {
    OpenRecording(CopyOf(*Generated(6.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    ASSERT_TRUE(pane.DrawsBuffered());
    const HWND top = frame->GetHandle();
    StrevDraw::ChannelPane& lane = *pane.Lane(0);
    const auto range = [&lane] {
        double low = 0.0, high = 0.0;
        EXPECT_TRUE(lane.GetScaleRange(1, low, high));
        return std::pair(low, high);
    };
    const gdi::Surface opened = Shown();
    const struct {
        const char* how;
        double low, high;
        bool applied, askWindow;
    } cases[] = {{"applied", -20.0, 200.0, true, false},
                 {"applied with the strip's limits", 10.0, 90.0, true, true},
                 {"set through the strip", -50.0, 300.0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.applied)
            ASSERT_TRUE(lane.ApplyScaleRange(1, c.low, c.high, c.askWindow, true));
        else
            ASSERT_EQ(lane.SetScaleRange(1, c.low, c.high), S_OK);
        const gdi::Surface rescaled = Shown();
        EXPECT_GT(gdi::DifferentPixels(rescaled, opened), 100u) << "the trace moved";
        EXPECT_EQ(gdi::DifferentPixels(rescaled, Afresh()), 0u);
    }

    // The strip dragged down by the mouse: the range follows at each step.
    RECT strip{};
    ASSERT_EQ(lane.GetLeftStrip().Query<IScaleStripTicks>(IID_IScaleStripTicks)->GetStripRect(&strip), S_OK);
    const POINT grip{(strip.left + strip.right) / 2, (strip.top + strip.bottom) / 2};
    const auto before = range();
    user::MoveMouseTo(top, grip);
    user::PressButton(VK_LBUTTON);
    for (int step = 1; step <= 3; ++step) {
        user::MoveMouseTo(top, {grip.x, grip.y + 9 * step});
        const gdi::Surface dragged = Shown();
        EXPECT_EQ(gdi::DifferentPixels(dragged, Afresh()), 0u) << "dragged, step " << step;
    }
    user::ReleaseButton(VK_LBUTTON);
    EXPECT_GT(range().second, before.second) << "dragged down, the range moved up";

    ASSERT_EQ(lane.OnAutoScale(1), S_OK);
    EXPECT_EQ(gdi::DifferentPixels(Shown(), Afresh()), 0u) << "auto-scaled";

    const RECT placed = pane.PaneRect();
    for (const LONG grow : {-60L, 40L}) {
        pane.SetPaneRect({placed.left, placed.top, placed.right + grow, placed.bottom + grow});
        const gdi::Surface resized = Shown();
        EXPECT_EQ(gdi::DifferentPixels(resized, Afresh()), 0u) << "resized by " << grow;
    }
    const LONG border = (pane.Lane(0)->Rect().bottom + pane.Lane(1)->Rect().top) / 2;
    const LONG x = pane.ClientSize().cx / 2;
    user::MoveMouseTo(pane.GetHandle(), {x, border});
    user::PressButton(VK_LBUTTON);
    user::MoveMouseTo(pane.GetHandle(), {x, border + 25});
    user::ReleaseButton(VK_LBUTTON);
    EXPECT_EQ(gdi::DifferentPixels(Shown(), Afresh()), 0u) << "a lane border dragged";
}

TEST_F(DataWindow, SharesItsHeightAmongItsLanesAboveTheTimeScale) {
    OpenRecording(CopyOf(*Generated(1.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 3);
    const SIZE client = pane.ClientSize();
    const LONG band = pane.Scale()->Height() + 4;
    const double share = (client.cy - 4.0 * 3 - band) / 3;
    LONG y = 2;
    for (LONG lane = 0; lane < 3; ++lane) {
        const RECT& rect = pane.Lane(lane)->Rect();
        EXPECT_EQ(rect.left, 2);
        EXPECT_EQ(rect.right, client.cx - 2);
        EXPECT_EQ(rect.top, y) << lane;
        EXPECT_EQ(rect.bottom, lane == 2 ? client.cy - band - 2 : static_cast<LONG>(y + share + 0.5)) << lane;
        y += static_cast<LONG>(share) + 4;
    }
    EXPECT_EQ(pane.Scale()->Rect().bottom, client.cy - 2);

    NoticeLog log;
    pane.Subscribe(&log);
    StrevDraw::ChannelPane* first = pane.Lane(0);
    pane.SetChannelPaneCount(3);
    EXPECT_EQ(log.notices.size(), 0u) << "the same count changes nothing";
    pane.SetChannelPaneCount(1);
    EXPECT_EQ(pane.Lane(0), first) << "lanes go from the bottom";
    EXPECT_EQ(pane.Lane(0)->Rect().bottom, client.cy - band - 2);
    EXPECT_EQ(log.Count(PaneNotice::LaneRemoved), 2);
    EXPECT_EQ(log.Count(PaneNotice::LaneCount), 1);
}

// The border between two lanes dragged with the mouse: the lane above grows as the one below
// shrinks, never below 12 pixels, and the lanes keep their shares when the window is resized.
TEST_F(DataWindow, ItsLaneBordersAreDraggedWithTheMouse) {
    OpenRecording(CopyOf(*Generated(2.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 3);
    const HWND window = pane.GetHandle();
    const auto height = [&](LONG lane) {
        return pane.Lane(lane)->Rect().bottom - pane.Lane(lane)->Rect().top;
    };
    const LONG first = height(0), second = height(1), third = height(2);
    const LONG border = (pane.Lane(0)->Rect().bottom + pane.Lane(1)->Rect().top) / 2;
    const LONG x = pane.ClientSize().cx / 2;

    user::MoveMouseTo(window, {x, border - 20});
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_SIZENS)) << "inside a lane";
    user::MoveMouseTo(window, {x, border});
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZENS)) << "over the border";
    user::PressButton(VK_LBUTTON);
    user::MoveMouseTo(window, {x, border + 30});
    user::ReleaseButton(VK_LBUTTON);
    Pump();
    // The equal shares the lanes opened with are whole pixels: the first drag may round by one.
    EXPECT_NEAR(height(0), first + 30, 1);
    EXPECT_NEAR(height(1), second - 30, 1);
    EXPECT_NEAR(height(2), third, 1) << "the other lanes stay";

    const LONG pair = height(0) + height(1);
    user::MoveMouseTo(window, {x, pane.Lane(1)->Rect().top});
    user::PressButton(VK_LBUTTON);
    user::MoveMouseTo(window, {x, pane.ClientSize().cy - 1}); // past the lane below
    user::ReleaseButton(VK_LBUTTON);
    Pump();
    EXPECT_EQ(height(1), StrevDraw::kMinLaneHeight);
    EXPECT_EQ(height(0) + height(1), pair);

    const LONG before = height(0);
    const RECT placed = pane.PaneRect();
    pane.SetPaneRect({placed.left, placed.top, placed.right, placed.bottom + 100});
    Pump();
    EXPECT_NEAR(static_cast<double>(height(0)) / height(2), static_cast<double>(before) / third, 0.05)
        << "the shares stay when the window grows";
}

TEST_F(DataWindow, LaneSettingsRoundTripAndRefuseLaterVersions) {
    OpenRecording(CopyOf(*Generated(1.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    std::stringbuf saved;
    {
        Ovo::BinOStream out(&saved, false);
        pane.SaveLaneSettings(out);
    }
    const std::string bytes = saved.str();
    ASSERT_EQ(bytes.size(), 12u) << "the pane's version 2, then each lane's 3";
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\0\0\0", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x03\0\0\0", 4));
    {
        std::stringbuf in(bytes);
        Ovo::BinIStream stream(&in, false);
        EXPECT_NO_THROW(pane.LoadLaneSettings(stream));
        EXPECT_EQ(stream.Remaining(), 0);
    }
    // A lane's version 2 carries ranges, read and dropped; the next lane reads after them.
    std::string old("\x02\0\0\0", 4);
    old += std::string("\x02\0\0\0", 4) + std::string("\x01\0", 2) + std::string(16, '\0') +
           std::string("\0\0", 2);
    old += std::string("\x03\0\0\0", 4);
    {
        std::stringbuf in(old);
        Ovo::BinIStream stream(&in, false);
        EXPECT_NO_THROW(pane.LoadLaneSettings(stream));
        EXPECT_EQ(stream.Remaining(), 0);
    }
    for (const std::string& later : {std::string("\x03\0\0\0", 4), std::string("\x02\0\0\0\x04\0\0\0", 8)}) {
        std::stringbuf in(later);
        Ovo::BinIStream stream(&in, false);
        EXPECT_THROW(pane.LoadLaneSettings(stream), XOvo);
    }
}

} // namespace
} // namespace panes_test

namespace panes_test {
namespace {

// The time axis reads the recording's clock in seconds, as the host's chart does: the labels the pane
// lays out for a record whose clock starts at 100 s begin at 100, not at 0 nor at 1:40.
TEST_F(DataWindow, ItsTimeAxisShowsTheRecordingsClockInSeconds) {
    const std::shared_ptr<const Vantrel::Recording> generated = Generated(6.0);
    auto late = std::make_unique<Vantrel::Recording>(generated->channels());
    Vantrel::Record record = generated->record(0);
    record.setStartTime(100.0);
    late->addRecord(record);
    OpenRecording(std::move(late));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    pane.InvalidatePane(true);
    Pump();
    // The pane's layout of its last segment, its labels drawn by a time scale of their own.
    ScaleDrawing drawing;
    const std::vector<std::u16string> labels = drawing.Labels(pane.AxisLayout(), RecordTime{100.0, 0.0});
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels.front(), u"100");
    EXPECT_EQ(labels[1], u"101");
}

TEST_F(DataWindow, ShowsItsLanesWithTheirStripsAndItsControlsAsAPicture) {
    OpenRecording(CopyOf(*Generated(12.0)));
    recordingDocument->setSampledRecording(Generated(4.0), 1.0, 50);
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    pane.SetSamplingController(&recordingDocument->controller());
    pane.ScrollToPosition(0, 2500);
    Pump();
    EXPECT_TRUE(golden::Matches(user::WindowPicture(frame->GetHandle()), "panes-preview-data-window"));
}

} // namespace
} // namespace panes_test

namespace panes_test {
namespace {

TEST_F(DataWindow, ItsPreviewRowSwitchesBetweenTheRecordingAndWhatTheHostSamples) {
    OpenRecording(CopyOf(*Generated(12.0)));
    recordingDocument->setSampledRecording(Generated(4.0), 1.0, 50);
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    IRecordSource* recorded = pane.RecordSource();
    pane.OnSamplingCommand(StrevDraw::kStartSampling);
    EXPECT_EQ(pane.SamplingState(), StrevDraw::kShowRecorded) << "nothing happens without a controller";
    pane.SetSamplingController(&recordingDocument->controller());
    pane.ScrollToPosition(0, 3000);

    const struct {
        int command;
        int state;
        bool sampling;
        bool live; // the pane shows the connection's source
    } steps[] = {
        {StrevDraw::kStartSampling, StrevDraw::kStartSampling, true, true},
        {StrevDraw::kStartSampling, StrevDraw::kStartSampling, true, true}, // the same state: nothing
        {StrevDraw::kPauseSampling, StrevDraw::kPauseSampling, false, true},
        {StrevDraw::kApplyAgain, StrevDraw::kPauseSampling, false, true},
        {StrevDraw::kShowRecorded, StrevDraw::kShowRecorded, false, false},
    };
    for (const auto& step : steps) {
        pane.OnSamplingCommand(step.command);
        Advance(200);
        EXPECT_EQ(pane.SamplingState(), step.state) << step.command;
        EXPECT_EQ(recording->sampling(), step.sampling) << step.command;
        EXPECT_EQ(pane.RecordSource() != recorded, step.live) << step.command;
        EXPECT_EQ(pane.Connection() != nullptr, step.live) << step.command;
    }
    EXPECT_EQ(recording->recordCount(), 2) << "one record sampled";
    HostTickPosition start{}, end{};
    ASSERT_EQ(pane.GetVisibleRange(&start, &end), S_OK);
    EXPECT_EQ(start.record, 0);
    EXPECT_EQ(start.tick, 3000) << "back where sampling started";
    EXPECT_EQ(PreviewRow().Button(StrevDraw::kShowRecorded)->GetButtonState(), OWL::TButtonGadget::Down);
}

TEST_F(DataWindow, AStartThatFailsIsToldAndLeavesThePaneOnTheRecording) {
    OpenRecording(CopyOf(*Generated(2.0))); // the host has no device
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 1);
    IRecordSource* recorded = pane.RecordSource();
    pane.SetSamplingController(&recordingDocument->controller());
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    PreviewRow().Start();
    const auto& boxes = user::Desktop::Current().MessageBoxes().Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Vantrel::kNoDeviceText);
    EXPECT_EQ(boxes[0].caption, u"Vantrel");
    EXPECT_FALSE(recording->sampling());
    EXPECT_EQ(pane.SamplingState(), StrevDraw::kShowRecorded);
    EXPECT_EQ(pane.RecordSource(), recorded);
    EXPECT_EQ(pane.Connection(), nullptr);
    EXPECT_EQ(PreviewRow().Button(StrevDraw::kShowRecorded)->GetButtonState(), OWL::TButtonGadget::Down);
    EXPECT_EQ(PreviewRow().Button(StrevDraw::kStartSampling)->GetButtonState(), OWL::TButtonGadget::Up);
}

TEST_F(DataWindow, ItsTraceRowShowsTheSourceTraceAloneAndBringsTheOthersBack) {
    OpenRecording(CopyOf(*Generated(2.0)));
    StrevDraw::PreviewDataWinWButtons& pane =
        MakeWindow(Source().Get(), 2, RECT{4, 4, 636, 296}, 0x1 | 0x4 | 0x8);
    auto& row = dynamic_cast<StrevDraw::TraceControlWin&>(*pane.TraceRow());
    // The volume trace over the pressure, left out while only the source trace shows.
    pane.AddTraceDrawer(
        ComPtr<StrevDraw::PolyLineTraceDrawer>(new StrevDraw::PolyLineTraceDrawer(kVolume, 0)).Get(), 0,
        true);
    ASSERT_EQ(pane.Lane(0)->DrawerCount(), 3u);
    row.UpdateButtons();
    EXPECT_FALSE(row.Button(StrevDraw::kStackTraces)->GetEnabled()) << "stacking is not offered";
    EXPECT_TRUE(row.Button(StrevDraw::kOverlayTraces)->GetEnabled());

    ClickGadget(row.GetHandle(), *row.Button(StrevDraw::kSourceTraceOnly));
    EXPECT_EQ(pane.Lane(0)->DrawerCount(), 2u);
    EXPECT_FALSE(pane.LastRebuildAll());
    EXPECT_FALSE(row.Button(StrevDraw::kOverlayTraces)->GetEnabled()) << "while the source trace shows alone";
    ClickGadget(row.GetHandle(), *row.Button(StrevDraw::kSourceTraceOnly));
    EXPECT_EQ(pane.Lane(0)->DrawerCount(), 3u);
    EXPECT_TRUE(pane.LastRebuildAll());
    EXPECT_EQ(row.RememberedChoice(), 0) << "overlay when none was chosen";
    EXPECT_TRUE(row.Button(StrevDraw::kOverlayTraces)->GetEnabled());
}

} // namespace
} // namespace panes_test

namespace panes_test {
namespace {

// Pixels of a size at two places of two pictures that differ in colour.
int DifferingIn(const gdi::Surface& a, POINT aAt, const gdi::Surface& b, POINT bAt, SIZE size) {
    int differing = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
            differing += gdi::ColorFromPixel(a.Get(aAt.x + x, aAt.y + y)) !=
                                 gdi::ColorFromPixel(b.Get(bAt.x + x, bAt.y + y))
                             ? 1
                             : 0;
    return differing;
}

// The pane's menu under the right button, answered with its item of that text.
void ChooseFromPaneMenu(HWND window, const std::u16string& text) {
    user::Desktop::Current().Menus().Script([&](const user::PopupMenuShown& menu) -> UINT {
        for (const user::MenuItemShown& item : menu.items)
            if (item.text == text)
                return static_cast<UINT>(item.id);
        ADD_FAILURE() << "no item " << std::string(text.begin(), text.end());
        return 0;
    });
    user::Click(window, {200, 40}, VK_RBUTTON);
    user::Desktop::Current().Pump();
}

// Copied from the menu under the right button: the lanes and the scale strips beside them as the
// window shows them (the strips are windows of their own, drawn into the picture), on white.
TEST_F(DataWindow, CopiesItsLanesWithTheirStripsAsTheyAreShown) {
    OpenRecording(CopyOf(*Generated(12.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    pane.ScrollToPosition(0, 2500);
    pane.InvalidatePane(true);
    Pump();
    const gdi::Surface screen = user::WindowPicture(frame->GetHandle());
    ChooseFromPaneMenu(pane.GetHandle(), u"Copy");
    ASSERT_EQ(user::Desktop::Current().Menus().Shown().size(), 1u);
    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto metafile = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    ASSERT_NE(metafile, nullptr) << "the picture is on the clipboard";
    const gdi::Surface copied = gdi::RenderEnhMetaFile(metafile);
    CloseClipboard();
    const SIZE size = pane.PictureSize();
    ASSERT_EQ(copied.Width(), size.cx);
    ASSERT_EQ(copied.Height(), size.cy);

    const RECT& placed = pane.PaneRect();
    const POINT origin = pane.Origin();
    for (LONG lane = 0; lane < 2; ++lane) {
        const RECT& rect = pane.Lane(lane)->Rect();
        const SIZE lanes{rect.right - rect.left, rect.bottom - rect.top};
        EXPECT_EQ(DifferingIn(copied, {origin.x - placed.left + rect.left, origin.y - placed.top + rect.top},
                              screen, {origin.x + rect.left, origin.y + rect.top}, lanes),
                  0)
            << "lane " << lane;
    }
    // The strip of the lower lane (the preview row lies over the upper one's).
    const RECT& lower = pane.Lane(1)->Rect();
    const SIZE strip{pane.LeftLabelWidth(), lower.bottom - lower.top};
    EXPECT_EQ(DifferingIn(copied, {origin.x - placed.left - strip.cx, origin.y - placed.top + lower.top},
                          screen, {origin.x - strip.cx, origin.y + lower.top}, strip),
              0);
    EXPECT_TRUE(golden::Matches(copied, "panes-preview-copied"));

    // The window draws its own picture again afterwards.
    pane.InvalidatePane(true);
    Pump();
    EXPECT_EQ(gdi::DifferentPixels(user::WindowPicture(frame->GetHandle()), screen), 0u);
}

// Printed from the same menu: the host's print service gets one page with the picture as wide as
// the page allows.
TEST_F(DataWindow, PrintsItsPictureOnAPageOfItsOwn) {
    OpenRecording(CopyOf(*Generated(6.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    ChooseFromPaneMenu(pane.GetHandle(), u"Print...");
    const auto& jobs = host->Application().Printer().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, u"Preview");
    ASSERT_EQ(jobs[0].pages.size(), 1u);
    const gdi::Surface page = jobs[0].Pixels(0);
    const SIZE size = pane.PictureSize();
    const int width = jobs[0].setup.printable.cx, height = width * size.cy / size.cx;
    int red = 0, blue = 0, below = 0;
    for (int y = 0; y < page.Height(); y += 3)
        for (int x = 0; x < page.Width(); x += 3) {
            const COLORREF c = gdi::ColorFromPixel(page.Get(x, y));
            const bool pressure = GetRValue(c) > 150 && GetGValue(c) < 60 && GetBValue(c) < 60;
            const bool volume = GetBValue(c) > 150 && GetRValue(c) < 60 && GetGValue(c) < 60;
            red += pressure ? 1 : 0;
            blue += volume ? 1 : 0;
            below += y > height + 30 && c != RGB(255, 255, 255) ? 1 : 0;
        }
    EXPECT_GT(red, 100) << "the pressure trace";
    EXPECT_GT(blue, 100) << "the volume trace";
    EXPECT_EQ(below, 0) << "the picture keeps its proportions";
}

// Drawers ask the pane to redraw their layer (ops 8 and 9 of its drawer-data interface): drawer
// ids 0-2047 address the eight layers by id / 256, later ones none; -1 is the time scale; the
// window repaints what was asked for.
TEST_F(DataWindow, DrawersHaveTheirLayersRedrawnThroughThePane) {
    OpenRecording(CopyOf(*Generated(2.0)));
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    IDrawerDataPane& drawers = *pane.DrawerData();
    const RECT lane = pane.Lane(1)->Rect();
    const RECT part{lane.left + 10, lane.top - 50, lane.left + 40, lane.bottom + 50};
    struct Case {
        LONG lane;
        LONG id;
        int layer; // -1: none
    };
    for (const Case c :
         {Case{1, 0, 0}, Case{1, 0x2FF, 2}, Case{1, 2047, 7}, Case{1, 2048, -1}, Case{-1, 256, 1}}) {
        SCOPED_TRACE(testing::Message() << "lane " << c.lane << ", drawer " << c.id);
        StrevDraw::ChildPaneBase& target =
            c.lane == -1 ? static_cast<StrevDraw::ChildPaneBase&>(*pane.Scale()) : *pane.Lane(c.lane);
        ASSERT_FALSE(target.NeedsDrawing());
        ASSERT_EQ(drawers.SetDrawerValue(c.lane, c.id, 77 + c.id), S_OK);
        ASSERT_EQ(drawers.SetDrawerClip(c.lane, c.id, &part), S_OK);
        for (int i = 0; i < StrevDraw::kLayerCount; ++i) {
            const StrevDraw::Layer& layer = target.LayerAt(i);
            EXPECT_EQ(layer.userValue, i == c.layer ? 77 + c.id : 0) << "layer " << i;
            if (i != c.layer) {
                EXPECT_EQ(layer.dirty.right - layer.dirty.left, 0) << "layer " << i;
                continue;
            }
            const RECT& to = target.Rect();
            EXPECT_EQ(layer.dirty.left, part.left);
            EXPECT_EQ(layer.dirty.right, part.right);
            EXPECT_EQ(layer.dirty.top, to.top) << "cut at the lane";
            EXPECT_EQ(layer.dirty.bottom, to.bottom) << "cut at the lane";
        }
        Pump();
        EXPECT_FALSE(target.NeedsDrawing()) << "the window painted it";
        if (c.layer >= 0)
            drawers.SetDrawerValue(c.lane, c.id, 0);
    }
    const RECT empty{};
    ASSERT_EQ(drawers.SetDrawerClip(0, 0, &part), S_OK);
    ASSERT_EQ(drawers.SetDrawerClip(0, 0, &empty), S_OK);
    EXPECT_FALSE(pane.Lane(0)->NeedsDrawing()) << "an empty request takes the earlier back";
    EXPECT_EQ(drawers.SetDrawerClip(2, 0, &part), E_INVALIDARG);
    EXPECT_EQ(drawers.SetDrawerValue(-2, 0, 1), E_INVALIDARG);
    Pump();

    // A new scaling of a lane: its grid (layer 0) and trace (layer 2) ask for their layers, the
    // others stay as they are, and the window paints them.
    pane.Lane(0)->ApplyScaleRange(1, -20.0, 200.0, true, true);
    for (int i = 0; i < StrevDraw::kLayerCount; ++i) {
        const RECT& dirty = pane.Lane(0)->LayerAt(i).dirty;
        EXPECT_EQ(dirty.right - dirty.left,
                  i == 0 || i == 2 ? pane.Lane(0)->Rect().right - pane.Lane(0)->Rect().left : 0)
            << "layer " << i;
    }
    Pump();
    EXPECT_FALSE(pane.Lane(0)->NeedsDrawing());
}

// With live read-outs the lanes show the value at the newest column while the pane follows the
// sampling, in the lane's unit, in their top right corner and nowhere else.
TEST_F(DataWindow, ShowsTheValuesComingInWhileItFollowsTheSampling) {
    OpenRecording(CopyOf(*Generated(6.0)));
    recordingDocument->setSampledRecording(Generated(10.0), 1.0, 50);
    StrevDraw::PreviewDataWinWButtons& pane = MakeWindow(Source().Get(), 2);
    pane.SetSamplingController(&recordingDocument->controller());
    pane.SetLiveReadouts(true);
    WORD shown = 0;
    ASSERT_EQ(pane.AnyLaneReadout(1, &shown), S_OK);
    EXPECT_EQ(shown, 0xFFFF) << "at the view's right edge";
    ASSERT_EQ(pane.AnyLaneReadout(2, &shown), S_OK);
    EXPECT_EQ(shown, 0) << "no lane has a right axis";
    EXPECT_FALSE(pane.LiveReadoutsShown()) << "not sampling";
    const auto picture = [&] {
        pane.InvalidatePane(false);
        Pump();
        return user::WindowPicture(pane.GetHandle());
    };

    ClickGadget(PreviewRow().GetHandle(), *PreviewRow().Button(StrevDraw::kStartSampling));
    ASSERT_TRUE(recording->sampling());
    Advance(600);
    ASSERT_TRUE(pane.LiveReadoutsShown());
    const gdi::Surface with = picture();
    pane.SetLiveReadouts(false);
    const gdi::Surface without = picture();
    pane.SetLiveReadouts(true);
    int outside = 0;
    std::vector<int> inside(2, 0);
    for (int y = 0; y < with.Height(); ++y)
        for (int x = 0; x < with.Width(); ++x) {
            if (gdi::ColorFromPixel(with.Get(x, y)) == gdi::ColorFromPixel(without.Get(x, y)))
                continue;
            bool corner = false;
            for (LONG lane = 0; lane < 2; ++lane) {
                const RECT& rect = pane.Lane(lane)->Rect();
                if (x >= rect.right - 100 && x < rect.right && y >= rect.top && y < rect.top + 18) {
                    ++inside[static_cast<std::size_t>(lane)];
                    corner = true;
                }
            }
            outside += corner ? 0 : 1;
        }
    EXPECT_EQ(outside, 0);
    for (LONG lane = 0; lane < 2; ++lane) {
        const std::u16string text = pane.Lane(lane)->ReadoutText();
        EXPECT_TRUE(text.ends_with(lane == 0 ? u" mmHg" : u" uL")) << std::string(text.begin(), text.end());
        EXPECT_GT(inside[static_cast<std::size_t>(lane)], 30) << "lane " << lane << " shows its value";
    }
    const std::u16string before = pane.Lane(0)->ReadoutText();
    Advance(300);
    EXPECT_NE(pane.Lane(0)->ReadoutText(), before) << "the value follows the data";

    pane.OnSamplingCommand(StrevDraw::kPauseSampling);
    Advance(200);
    EXPECT_FALSE(pane.LiveReadoutsShown()) << "no longer sampling";
}

} // namespace
} // namespace panes_test
