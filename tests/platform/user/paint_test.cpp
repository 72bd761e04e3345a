// Invalidation and the paint cycle: what accumulates, who is painted when, and
// the device contexts handed out on the way.

#include "ProbeWindows.h"

#include "platform/gdi/gdi.h"
#include "platform/user/Screen.h"
#include "platform/user/WindowSurfaces.h"

#include <memory>

using Paint = ProbeWindows;
using Pair = std::pair<HWND, UINT>;

TEST_F(Paint, InvalidationsAccumulateIntoOnePaint) {
    HWND w = Top();
    user::Desktop::Current().Pump();
    RECT painted{};
    hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        painted = ps.rcPaint;
        EndPaint(h, &ps);
        return 0;
    };
    const RECT a{10, 10, 20, 20};
    const RECT b{30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    Forget();
    EXPECT_EQ(user::Desktop::Current().Pump(), 1);
    EXPECT_EQ(To(w), (std::vector<UINT>{WM_PAINT}));
    EXPECT_TRUE(user::Equal(painted, RECT{10, 5, 40, 20}));
    Forget();
    EXPECT_EQ(user::Desktop::Current().Pump(), 0);
    EXPECT_EQ(user::Desktop::Current().Paint().Outstanding(), 0);
}

TEST_F(Paint, EraseIsSentOnlyWhenAskedFor) {
    HWND w = Top();
    user::Desktop::Current().Pump();
    for (BOOL erase : {FALSE, TRUE}) {
        InvalidateRect(w, nullptr, erase);
        Forget();
        user::Desktop::Current().Pump();
        const std::vector<UINT> expected =
            erase ? std::vector<UINT>{WM_PAINT, WM_ERASEBKGND} : std::vector<UINT>{WM_PAINT};
        EXPECT_EQ(To(w), expected) << erase;
    }
}

TEST_F(Paint, ParentsPaintBeforeChildrenAndAChildDoesNotDirtyItsParent) {
    HWND top = Top(WS_OVERLAPPED | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = Child(top, 1, {10, 10, 60, 60});
    Forget();
    user::Desktop::Current().Pump();
    EXPECT_EQ(Only({WM_PAINT}), (std::vector<Pair>{{top, WM_PAINT}, {child, WM_PAINT}}));
    InvalidateRect(child, nullptr, TRUE);
    Forget();
    user::Desktop::Current().Pump();
    EXPECT_EQ(Only({WM_PAINT}), (std::vector<Pair>{{child, WM_PAINT}}));
}

TEST_F(Paint, AParentWithoutClipChildrenInvalidatesTheChildrenUnderTheRectangle) {
    struct Case {
        DWORD parentStyle;
        RECT rect;
        bool childPainted;
    };
    const Case cases[] = {
        {WS_OVERLAPPED | WS_VISIBLE, {0, 0, 20, 20}, true},
        {WS_OVERLAPPED | WS_VISIBLE, {100, 100, 120, 120}, false}, // not over the child
        {WS_OVERLAPPED | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 20, 20}, false},
    };
    for (const Case& c : cases) {
        HWND top = Top(c.parentStyle);
        HWND child = Child(top, 1, {10, 10, 60, 60});
        user::Desktop::Current().Pump();
        InvalidateRect(top, &c.rect, FALSE);
        RECT update{};
        EXPECT_EQ(GetUpdateRect(child, &update, FALSE) != 0, c.childPainted) << c.parentStyle;
        if (c.childPainted) {
            EXPECT_TRUE(
                user::Equal(update, RECT{0, 0, 10, 10})); // the covered corner, in the child's coordinates
        }
        DestroyWindow(top);
    }
}

TEST_F(Paint, HiddenWindowsCollectNothingAndShowingPaintsThemWhole) {
    HWND w = Top(WS_OVERLAPPED);
    InvalidateRect(w, nullptr, TRUE);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    ShowWindow(w, SW_SHOW);
    EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_TRUE(user::Equal(update, RECT{0, 0, 400, 300}));
}

TEST_F(Paint, UpdateWindowPaintsNowAndValidationCancels) {
    HWND w = Top();
    user::Desktop::Current().Pump();
    InvalidateRect(w, nullptr, FALSE);
    Forget();
    UpdateWindow(w);
    EXPECT_EQ(To(w), (std::vector<UINT>{WM_PAINT}));
    const RECT r{0, 0, 5, 5};
    InvalidateRect(w, &r, FALSE);
    ValidateRect(w, nullptr);
    Forget();
    UpdateWindow(w);
    user::Desktop::Current().Pump();
    EXPECT_TRUE(log.empty());
}

TEST_F(Paint, ValidatingAStripShrinksTheUpdateBox) {
    HWND w = Top();
    user::Desktop::Current().Pump();
    InvalidateRect(w, nullptr, FALSE);
    const RECT top{0, 0, 400, 100};
    ValidateRect(w, &top);
    RECT update;
    GetUpdateRect(w, &update, FALSE);
    EXPECT_TRUE(user::Equal(update, RECT{0, 100, 400, 300}));
    const RECT middle{100, 150, 200, 200}; // a hole would not leave a rectangle: kept
    ValidateRect(w, &middle);
    GetUpdateRect(w, &update, FALSE);
    EXPECT_TRUE(user::Equal(update, RECT{0, 100, 400, 300}));
}

TEST_F(Paint, BeginPaintReportsWhetherTheWindowErased) {
    HWND w = Top();
    user::Desktop::Current().Pump();
    BOOL fErase = -1;
    HDC erasedWith = nullptr;
    HDC paintedWith = nullptr;
    hook = [&](HWND h, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ERASEBKGND) {
            erasedWith = reinterpret_cast<HDC>(wParam);
            return 0; // did not erase
        }
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            paintedWith = BeginPaint(h, &ps);
            fErase = ps.fErase;
            EndPaint(h, &ps);
            return 0;
        }
        return std::nullopt;
    };
    InvalidateRect(w, nullptr, TRUE);
    user::Desktop::Current().Pump();
    EXPECT_EQ(fErase, TRUE);
    EXPECT_NE(paintedWith, nullptr);
    EXPECT_EQ(erasedWith, paintedWith);
    EXPECT_EQ(user::Desktop::Current().Paint().Outstanding(), 0);
}

TEST_F(Paint, MovingAChildRepaintsItAndWhereItWas) {
    HWND top = Top(WS_OVERLAPPED | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = Child(top, 1, {10, 10, 60, 60});
    user::Desktop::Current().Pump();
    MoveWindow(child, 100, 10, 50, 50, TRUE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
    EXPECT_TRUE(user::Equal(update, RECT{10, 10, 60, 60}));
    ASSERT_TRUE(GetUpdateRect(child, &update, FALSE));
    EXPECT_TRUE(user::Equal(update, RECT{0, 0, 50, 50}));
    // Without repaint nothing is invalidated.
    user::Desktop::Current().Pump();
    MoveWindow(child, 0, 0, 50, 50, FALSE);
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
}

// A child moved or sized over a sibling uncovers part of it, which paints again there though the
// parent clips its children (else the moved child's old pixels stay drawn over the sibling); a
// sibling it never covered is left alone.
TEST_F(Paint, AChildMovedOrSizedOffASiblingRepaintsTheSiblingWhereItWas) {
    HWND top = Top(WS_OVERLAPPED | WS_VISIBLE | WS_CLIPCHILDREN, {100, 50, 600, 450});
    HWND under = Child(top, 1, {0, 0, 300, 300});
    HWND apart = Child(top, 2, {350, 0, 450, 100});
    HWND over = Child(top, 3, {50, 50, 150, 150});
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    struct Case {
        const char* name;
        RECT to;
        RECT uncovered; // in the sibling's client coordinates
    };
    const Case cases[] = {
        {"moved by its title", {80, 60, 180, 160}, {50, 50, 150, 150}},
        {"made smaller by its corner", {80, 60, 130, 110}, {80, 60, 180, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user::Desktop::Current().Pump();
        MoveWindow(over, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top, TRUE);
        RECT update{};
        ASSERT_TRUE(GetUpdateRect(under, &update, FALSE));
        EXPECT_TRUE(user::Contains(update, c.uncovered))
            << "the sibling repaints (whole) where it was uncovered";
        EXPECT_FALSE(GetUpdateRect(apart, &update, FALSE));
    }
}

// A child raised over a sibling paints again whole, and the sibling it now covers keeps its pixels
// (a view opened over the chart repaints no chart); lowered under the sibling, it uncovers the sibling,
// which paints again there.
TEST_F(Paint, AChildRaisedPaintsItselfAloneAndOneLoweredRepaintsTheSiblingOverIt) {
    HWND top = Top(WS_OVERLAPPED | WS_VISIBLE | WS_CLIPCHILDREN, {100, 50, 600, 450});
    HWND under = Child(top, 1, {0, 0, 300, 300}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    HWND over = Child(top, 2, {50, 50, 150, 150}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS); // made below
    user::Desktop::Current().Pump();
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(over, &update, FALSE));
    EXPECT_TRUE(user::Equal(update, RECT{0, 0, 100, 100}));
    EXPECT_FALSE(GetUpdateRect(under, &update, FALSE)) << "the sibling now covered paints nothing";
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
    user::Desktop::Current().Pump();
    SetWindowPos(over, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(GetUpdateRect(under, &update, FALSE));
    EXPECT_TRUE(user::Contains(update, RECT{50, 50, 150, 150}));
    DestroyWindow(top);
}

// A child hidden or destroyed over a sibling uncovers it: the sibling paints again there though the
// parent clips its children (else the closed child's pixels stay drawn over it, an unpainted patch);
// a sibling it never covered is left alone.
TEST_F(Paint, AChildHiddenOrDestroyedOverASiblingRepaintsTheSibling) {
    const struct {
        const char* name;
        std::function<void(HWND)> close;
    } cases[] = {
        {"hidden", [](HWND h) { ShowWindow(h, SW_HIDE); }},
        {"hidden by its place",
         [](HWND h) {
             SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
         }},
        {"destroyed", [](HWND h) { DestroyWindow(h); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = Top(WS_OVERLAPPED | WS_VISIBLE | WS_CLIPCHILDREN, {100, 50, 600, 450});
        HWND under = Child(top, 1, {0, 0, 300, 300});
        HWND apart = Child(top, 2, {350, 0, 450, 100});
        HWND over = Child(top, 3, {50, 50, 150, 150});
        SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        user::Desktop::Current().Pump();
        c.close(over);
        RECT update{};
        ASSERT_TRUE(GetUpdateRect(under, &update, FALSE));
        EXPECT_TRUE(user::Contains(update, RECT{50, 50, 150, 150}));
        ASSERT_TRUE(GetUpdateRect(top, &update, FALSE));
        EXPECT_TRUE(user::Contains(update, RECT{50, 50, 150, 150}));
        EXPECT_FALSE(GetUpdateRect(apart, &update, FALSE));
        DestroyWindow(top);
    }
}

// A display that shows nothing, whose clock moves only when told to, counting how often it is shown:
// while it is attached, the desktop is not headless.
class BlankScreen : public user::Screen {
public:
    std::uint64_t now = 0;
    int presents = 0;
    std::uint64_t Now() override { return now; }
    void Poll() override {}
    void Present() override { ++presents; }
    void Wait(std::optional<std::uint64_t>) override {}
    void SetClipboard(std::vector<user::ClipboardFormat>) override {}
    bool OwnsClipboard() override { return true; }
    std::optional<std::vector<std::uint8_t>> ClipboardBytes(const std::string&) override {
        return std::nullopt;
    }
};

// Windows that nobody sees can be left to paint when a picture of them is asked for: the pump and
// UpdateWindow paint nothing, the picture paints what is pending, parents first, and shows what the
// pump would have painted. A display paints as usual.
TEST_F(Paint, WindowsLeftToPaintWhenAskedPaintForAPictureWhatThePumpWould) {
    user::Desktop& desktop = user::Desktop::Current();
    const auto build = [&] {
        HWND top = Top(WS_OVERLAPPED | WS_VISIBLE);
        HWND box = Child(top, 1, {5, 5, 200, 100});
        hook = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
            EndPaint(h, &ps);
            return 0;
        };
        CreateWindowExW(0, u"Static", u"Pressure channel", WS_CHILD | WS_VISIBLE, 10, 10, 150, 20, box,
                        nullptr, nullptr, nullptr);
        CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 40, 80, 24, box,
                        nullptr, nullptr, nullptr);
        return std::make_pair(top, box);
    };
    const auto [eager, eagerBox] = build();
    desktop.Pump();
    const gdi::Surface painted = user::WindowPicture(eager);
    DestroyWindow(eager);

    desktop.SetPaintWhenAsked(true);
    const auto [top, box] = build();
    Forget();
    desktop.Pump();
    UpdateWindow(top);
    EXPECT_TRUE(Only({WM_PAINT, WM_ERASEBKGND}).empty());
    const gdi::Surface asked = user::WindowPicture(top);
    EXPECT_EQ(Only({WM_PAINT}), (std::vector<Pair>{{top, WM_PAINT}, {box, WM_PAINT}}));
    EXPECT_EQ(asked.Pixels(), painted.Pixels());
    Forget();
    EXPECT_EQ(user::WindowPicture(top).Pixels(), painted.Pixels());
    EXPECT_TRUE(log.empty());

    desktop.Attach(std::make_unique<BlankScreen>());
    InvalidateRect(box, nullptr, TRUE);
    desktop.Pump();
    EXPECT_EQ(Only({WM_PAINT}), (std::vector<Pair>{{box, WM_PAINT}}));
    desktop.Attach(nullptr);
}

namespace {

// A timer whose work takes longer than its period is always due, so the queue is never empty; what
// the program paints is still shown at a frame's pace, as Windows shows it at once.
TEST_F(Paint, TheDisplayIsShownWhileATimerIsAlwaysDue) {
    user::Desktop& desktop = user::Desktop::Current();
    auto owned = std::make_unique<BlankScreen>();
    BlankScreen& screen = *owned;
    desktop.Attach(std::move(owned));
    HWND w = Top(WS_OVERLAPPED | WS_VISIBLE);
    hook = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_TIMER)
            return std::nullopt;
        screen.now += 25; // the work of one tick
        return 0;
    };
    SetTimer(w, 1, 10, nullptr);
    desktop.Pump();
    screen.now += 10;
    const int before = screen.presents;
    for (int tick = 0; tick < 40; ++tick) {
        std::optional<MSG> m = desktop.Retrieve(nullptr, 0, 0, true, false);
        ASSERT_TRUE(m.has_value()) << "the timer is not due at tick " << tick;
        DispatchMessageW(&*m);
    }
    // 40 ticks of 25 ms: a second, shown at a frame's pace (at least every other tick).
    EXPECT_GE(screen.presents - before, 19);
    KillTimer(w, 1);
    desktop.Attach(nullptr);
}

} // namespace
