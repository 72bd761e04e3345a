// Scroll bar controls (their information, the actions the pointer and keys
// report) and ScrollWindowEx (pixels moved, only the uncovered band repainted).

#include <utility>

#include "ProbeWindows.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/listbox.h"

namespace {

// Drives scroll bars, list boxes and ScrollWindowEx through the desktop emulation and checks what
// comes back. Simulated mouse and key input takes effect when the desktop is pumped; the probe
// windows record the messages they get in log, and Actions decodes the scroll messages among them.
// Other tests read update rectangles, window sizes or pixels from a picture of the window instead.
// Log and update rectangles both accumulate, so a test empties them (Forget for the log, Pump or
// UpdateWindow for pending paint) before the step it measures.
class Scrolling : public ProbeWindows {
protected:
    // A vertical bar 17 x 117 in a probe parent: arrows of 17, a track of 83.
    HWND Bar(HWND parent, DWORD style = SBS_VERT) {
        // SBS_HORZ is zero, so testing SBS_VERT is what tells the two directions apart. Any style
        // without that bit gives a bar 117 wide and 17 high, with the same arrow and track
        // lengths.
        return CreateWindowExW(0, u"ScrollBar", u"", WS_CHILD | WS_VISIBLE | style, 10, 10,
                               style & SBS_VERT ? 17 : 117, style & SBS_VERT ? 117 : 17, parent,
                               reinterpret_cast<HMENU>(std::intptr_t{100}), nullptr, nullptr);
    }
    // The mask leaves out SIF_TRACKPOS, so the trailing zero for nTrackPos is not a value being
    // set.
    static SCROLLINFO Info(int min, int max, UINT page, int pos) {
        return SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, min, max, page, pos, 0};
    }
    // (code, position word) of the scroll messages the parent received.
    std::vector<std::pair<int, int>> Actions(HWND parent, UINT message = WM_VSCROLL) const {
        // The low word of wParam is the action and the high word the position. These tests expect
        // a position other than 0 only with SB_THUMBTRACK and SB_THUMBPOSITION; the order of the
        // log is kept, so whole sequences can be compared.
        std::vector<std::pair<int, int>> out;
        for (const Received& r : log)
            if (r.hwnd == parent && r.message == message)
                out.emplace_back(LOWORD(static_cast<DWORD>(r.wParam)), HIWORD(static_cast<DWORD>(r.wParam)));
        return out;
    }
    // The point is in the bar's own client coordinates. The pump handles the press before the
    // caller goes on, so a test can look at the bar, or move the pointer, while the button is
    // still down.
    void Press(HWND bar, POINT at) {
        user::MoveMouseTo(bar, at);
        user::PressButton(VK_LBUTTON);
        user::Desktop::Current().Pump();
    }
    void Release() {
        user::ReleaseButton(VK_LBUTTON);
        user::Desktop::Current().Pump();
    }
};

using Pairs = std::vector<std::pair<int, int>>;

// A press on each arrow, then in the track above and below the thumb.
const Pairs kArrowsThenPages{{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0},
                             {SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}};

// The highest position is nMax - nPage + 1, so that the last page ends at the end of the range: 99
// - 10 + 1 = 90, and a request for 200 comes back as 90.
TEST_F(Scrolling, ScrollInformationIsKeptWithinTheRangeAndSettingItSendsNothing) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND bar = Bar(top);
    Forget();
    SCROLLINFO in = Info(0, 99, 10, 200);
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &in, TRUE), 90) << "the last position shows the last page";
    EXPECT_TRUE(Actions(top).empty());
    SCROLLINFO out{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
    EXPECT_EQ(out.nMin, 0);
    EXPECT_EQ(out.nMax, 99);
    EXPECT_EQ(out.nPage, 10u);
    EXPECT_EQ(out.nPos, 90);
    EXPECT_EQ(out.nTrackPos, 90);
    // Range 0..9 holds 10 positions, so a page of 50 becomes 10 and the highest position is 9 - 10
    // + 1 = 0. That is why -3 is raised to 0 here and the 4 asked for below does not take either.
    SCROLLINFO bigPage = Info(0, 9, 50, -3);
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &bigPage, FALSE), 0);
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
    EXPECT_EQ(out.nPage, 10u) << "the page is limited to the range";
    // SetScrollPos answers the position before the call, so this 0 does not show that the 4 was
    // refused; the GetScrollPos after it does.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 4, FALSE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "a page as large as the range leaves one position";
    // Copied from a structure that has just worked, so the size is the only difference: SCROLLINFO
    // is seven 4-byte fields, 28 bytes, and a cbSize of 24 must make the call fail.
    SCROLLINFO wrongSize = out;
    wrongSize.cbSize = 24;
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &wrongSize));
    EXPECT_FALSE(GetScrollInfo(top, SB_CTL, &out)) << "not a scroll bar";
    EXPECT_FALSE(GetScrollInfo(bar, SB_VERT, &out)) << "only the control's own bar";
}

TEST_F(Scrolling, ArrowsPagesAndTheThumbReportToTheParentWithoutMovingTheBar) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND bar = Bar(top);
    SCROLLINFO in = Info(0, 99, 20, 40);
    SetScrollInfo(bar, SB_CTL, &in, TRUE);
    // Track 17..100 (83 px), thumb 83 * 20 / 100 = 16 px at 17 + 67 * 40 / 80 = 50.
    Forget();
    // The presses land in the up arrow (0..17), the down arrow (100..117), the track above the
    // thumb (17..50) and the track below it (66..100). The thumb must still be at 50 for the last
    // two, which holds because the bar does not move itself.
    Press(bar, {8, 5});
    Release();
    Press(bar, {8, 110});
    Release();
    Press(bar, {8, 30});
    Release();
    Press(bar, {8, 80});
    Release();
    EXPECT_EQ(Actions(top), kArrowsThenPages);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);
    // Relies on the closing SB_ENDSCROLL being the last message logged; its lParam names the
    // control, which is how a parent tells several bars apart.
    EXPECT_EQ(log.back().lParam, reinterpret_cast<LPARAM>(bar));

    Forget();
    // The press at 55 is inside the thumb (50..66) and reports nothing until the pointer moves.
    // While dragging, nTrackPos follows the pointer and nPos keeps the position last set.
    Press(bar, {8, 55});
    user::MoveMouseTo(bar, {8, 72}); // 17 pixels down: 17 * 80 / 67 positions, rounded
    user::Desktop::Current().Pump();
    SCROLLINFO track{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &track);
    EXPECT_EQ(track.nTrackPos, 60);
    EXPECT_EQ(track.nPos, 40);
    // Far below the bar, yet still tracked: the position stops at the highest one, 99 - 20 + 1 =
    // 80. The earlier pump handled the first move on its own, hence two SB_THUMBTRACK reports.
    user::MoveMouseTo(bar, {8, 500});
    user::Desktop::Current().Pump();
    Release();
    EXPECT_EQ(Actions(top),
              (Pairs{{SB_THUMBTRACK, 60}, {SB_THUMBTRACK, 80}, {SB_THUMBPOSITION, 80}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Scrolling, AHorizontalBarAnswersWithWmHScrollAndAFocusedBarAnswersKeys) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND bar = Bar(top, SBS_HORZ | WS_TABSTOP);
    SCROLLINFO in = Info(0, 500, 100, 0);
    SetScrollInfo(bar, SB_CTL, &in, TRUE);
    Forget();
    // 110 is inside the right arrow (100..117). The click has to come before the key, since it
    // gives the bar the focus that sends VK_END to it.
    Press(bar, {110, 8});
    Release();
    EXPECT_EQ(GetFocus(), bar) << "a bar with WS_TABSTOP takes the focus when clicked";
    user::PressKey(VK_END);
    user::Desktop::Current().Pump();
    // The End key reports SB_RIGHT with position 0, not the highest position: it is a request, and
    // working out the new place is the parent's task.
    EXPECT_EQ(Actions(top, WM_HSCROLL),
              (Pairs{{SB_LINERIGHT, 0}, {SB_ENDSCROLL, 0}, {SB_RIGHT, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_TRUE(Actions(top, WM_VSCROLL).empty());
}

TEST_F(Scrolling, WithNothingToScrollOnlyTheArrowsAnswer) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND bar = Bar(top);
    // The page covers the whole range, so the highest position is 9 - 10 + 1 = 0 and there is
    // nowhere to go. A press in the track then sends nothing at all, not even SB_ENDSCROLL.
    SCROLLINFO in = Info(0, 9, 10, 0);
    SetScrollInfo(bar, SB_CTL, &in, TRUE);
    Forget();
    Press(bar, {8, 60});
    Release();
    EXPECT_TRUE(Actions(top).empty());
    Press(bar, {8, 110});
    Release();
    EXPECT_EQ(Actions(top), (Pairs{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

// The coordinates count from the corner of the window's picture, which takes in the frame, so a
// bar beyond the client area can be read. The mask drops the top byte, which is zero in the
// colours compared against.
COLORREF At(HWND hwnd, int x, int y) {
    return gdi::ColorFromPixel(user::WindowPicture(hwnd).Get(x, y)) & 0x00FFFFFF;
}

// A window with WS_VSCROLL: its bar is drawn in its frame, right of the client area, and reports
// to the window itself; a thumb dragged follows the pointer until the button comes up.
TEST_F(Scrolling, AWindowsOwnBarIsDrawnInItsFrameAndReportsToTheWindow) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE | WS_VSCROLL, {0, 0, 117, 117});
    user::Desktop::Current().Pump();
    RECT client{};
    GetClientRect(top, &client);
    ASSERT_EQ(client.right, 100) << "the bar takes 17 pixels";
    EXPECT_EQ(At(top, 100, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the raised arrow box, not black";
    EXPECT_EQ(At(top, 108, 58), GetSysColor(COLOR_SCROLLBAR)) << "the track";
    SCROLLINFO in = Info(0, 99, 20, 40);
    EXPECT_EQ(SetScrollInfo(top, SB_VERT, &in, TRUE), 40);
    EXPECT_EQ(GetScrollPos(top, SB_VERT), 40);
    // Track 17..100 (83 px), thumb 16 px at 50, as the bar control.
    EXPECT_EQ(At(top, 108, 58), GetSysColor(COLOR_BTNFACE)) << "the thumb";
    Forget();
    // The x of 108 is past the client's right edge at 100, in the middle of the bar. The y values
    // follow the order of kArrowsThenPages: up arrow, down arrow, above the thumb, below it.
    for (int y : {5, 110, 30, 90}) {
        user::MoveMouseTo(top, {108, y});
        user::PressButton(VK_LBUTTON);
        user::ReleaseButton(VK_LBUTTON);
        user::Desktop::Current().Pump();
    }
    EXPECT_EQ(Actions(top), kArrowsThenPages);
    for (const Received& r : log) {
        if (r.message == WM_VSCROLL) {
            EXPECT_EQ(r.lParam, 0) << "lParam: no bar control";
        }
    }
    Forget();
    // Press, move and release are all given before the one pump, which handles the whole drag. The
    // 17 pixels down are worth 20 positions, so 40 becomes 60 as with the control.
    user::MoveMouseTo(top, {108, 55});
    user::PressButton(VK_LBUTTON);
    user::MoveMouseTo(top, {108, 72});
    user::ReleaseButton(VK_LBUTTON);
    user::Desktop::Current().Pump();
    EXPECT_EQ(Actions(top), (Pairs{{SB_THUMBTRACK, 60}, {SB_THUMBPOSITION, 60}, {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetScrollPos(top, SB_VERT), 40) << "the window moves its bar itself";
}

TEST_F(Scrolling, AListBoxsBarFollowsItsItemsAndMovesItsTopItem) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 117, 80,
                                      top, nullptr, nullptr, nullptr);
    for (int i = 0; i < 20; ++i)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    user::Desktop::Current().Pump();
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    EXPECT_EQ(info.nMax, 19);
    EXPECT_EQ(info.nPage, 5u) << "80 pixels show five items of 16";
    EXPECT_EQ(At(list, 108, 40), GetSysColor(COLOR_BTNFACE)) << "the thumb at the top, not black";
    // The bar is as high as the list, 80, so its down arrow covers 63..80 and a press at 75 hits
    // it.
    user::MoveMouseTo(list, {108, 75});
    user::PressButton(VK_LBUTTON);
    user::ReleaseButton(VK_LBUTTON);
    user::Desktop::Current().Pump();
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1) << "the down arrow shows the next item";
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
    // The top item set from code: as near as the list's end lets it be; an index outside is refused.
    struct Case {
        WPARAM top;
        LRESULT answer;
        LRESULT shown;
    } const cases[] = {{7, LB_OKAY, 7}, {18, LB_OKAY, 15}, {20, LB_ERR, 15}, {0, LB_OKAY, 0}};
    // The cases build on each other. The last top item is 20 - 5 = 15, so 18 is answered with
    // LB_OKAY but shows 15, and the refused 20 leaves that 15 in place. The bar's position must
    // agree each time.
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, c.top, 0), c.answer) << c.top;
        user::Desktop::Current().Pump();
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), c.shown) << c.top;
        EXPECT_EQ(GetScrollPos(list, SB_VERT), c.shown) << c.top;
    }
}

// Items added or deleted while WM_SETREDRAW has drawing off ask for no paint, nor does turning it on
// again (whoever turned it off invalidates); with drawing on, each change asks for one.
TEST_F(Scrolling, AListBoxWithDrawingOffIsNotRepaintedForItsItems) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 117, 80,
                                      top, nullptr, nullptr, nullptr);
    // Clears the paint owed for the new window; otherwise the update rectangle would not be empty
    // below, whatever the items did.
    user::Desktop::Current().Pump();
    RECT update{};
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 20; ++i)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    SendMessageW(list, LB_DELETESTRING, 3, 0);
    EXPECT_FALSE(GetUpdateRect(list, &update, FALSE));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    EXPECT_FALSE(GetUpdateRect(list, &update, FALSE));
    // 20 added and one deleted: the items change while drawing is off, only the painting is held
    // back.
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 19);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    EXPECT_TRUE(GetUpdateRect(list, &update, FALSE));
}

// A list box is a whole number of its 16-pixel items high, as created and as sized later, so that
// its last row is never cut; with LBS_NOINTEGRALHEIGHT it keeps the height it is given.
TEST_F(Scrolling, AListBoxIsAWholeNumberOfItemsHighUnlessToldOtherwise) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 300});
    using Heights = std::pair<LONG, LONG>; // window, client
    // A client area starts at zero, so its bottom is its height; the window's height also counts
    // the border.
    const auto height = [](HWND list) {
        RECT window{}, client{};
        GetWindowRect(list, &window);
        GetClientRect(list, &client);
        return Heights{window.bottom - window.top, client.bottom};
    };
    for (const DWORD integral : {DWORD{0}, LBS_NOINTEGRALHEIGHT}) {
        SCOPED_TRACE(integral);
        const HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | integral, 0,
                                          0, 100, 90, top, nullptr, nullptr, nullptr);
        // The border takes a pixel on each side: 88 pixels hold five items and half of one.
        EXPECT_EQ(height(list), (integral ? Heights{90, 88} : Heights{82, 80}));
        MoveWindow(list, 0, 0, 100, 100, TRUE);
        EXPECT_EQ(height(list), (integral ? Heights{100, 98} : Heights{98, 96}));
        // Ten client pixels hold no whole item, and rounding down would leave a list of no height,
        // so here both styles give the same answer.
        MoveWindow(list, 0, 0, 100, 12, TRUE);
        EXPECT_EQ(height(list), (Heights{12, 10})) << "less than an item stays as it is";
        DestroyWindow(list);
    }
}

// Rows 10 pixels high, each painted in a colour of its own (from the row's
// index in content coordinates), so moved pixels can be told from repainted ones.
struct Striped {
    int offset = 0; // content row at the client's top, in pixels
    std::vector<RECT> painted;

    // Colours repeat after 20 rows, 200 pixels of content, so two places compared by colour must
    // be closer than that.
    static COLORREF Colour(int row) { return RGB(10 * (row % 20), 100, 200); }
    void Paint(HWND hwnd) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        painted.push_back(ps.rcPaint);
        // Goes by single pixel lines, not whole rows, because the update rectangle may start or
        // end inside a row. The offset must already be the new one when this runs, or the band
        // would be painted with the old content.
        for (int y = ps.rcPaint.top; y < ps.rcPaint.bottom; ++y) {
            HBRUSH b = CreateSolidBrush(Colour((y + offset) / 10));
            RECT line{ps.rcPaint.left, y, ps.rcPaint.right, y + 1};
            FillRect(dc, &line, b);
            DeleteObject(b);
        }
        EndPaint(hwnd, &ps);
    }
};

TEST_F(Scrolling, ScrollWindowExMovesThePixelsAndRepaintsOnlyTheUncoveredBand) {
    Striped stripes;
    const HWND top = Top(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 0, 100, 100});
    hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == top && m == WM_PAINT) {
            stripes.Paint(h);
            return 0;
        }
        return std::nullopt;
    };
    const HWND child = Child(top, 7, {20, 50, 40, 60});
    user::Desktop::Current().Pump();
    // Drops the first full paint, so that what is recorded from here on comes from the scroll
    // alone.
    stripes.painted.clear();

    // Set before the scroll, as a program moves its content first: the kept pixels still carry the
    // old offset's colours, and only the band is painted with the new one.
    stripes.offset = 30; // three rows down
    RECT band{};
    EXPECT_EQ(ScrollWindowEx(top, 0, -30, nullptr, nullptr, nullptr, &band,
                             SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE),
              SIMPLEREGION);
    EXPECT_TRUE(user::Equal(band, RECT{0, 70, 100, 100}));
    RECT moved{};
    GetWindowRect(child, &moved);
    EXPECT_EQ(moved.top, 20) << "the child moves with the contents";
    UpdateWindow(top);
    ASSERT_EQ(stripes.painted.size(), 1u);
    EXPECT_TRUE(user::Equal(stripes.painted[0], band));
    for (int y : {0, 45, 69, 70, 99})
        EXPECT_EQ(At(top, 5, y), Striped::Colour((y + 30) / 10)) << y;

    stripes.painted.clear();
    stripes.offset = 30 + 150;
    EXPECT_EQ(ScrollWindowEx(top, 0, -150, nullptr, nullptr, nullptr, &band, SW_INVALIDATE), SIMPLEREGION);
    EXPECT_TRUE(user::Equal(band, RECT{0, 0, 100, 100})) << "a move beyond the window uncovers it all";
}

TEST_F(Scrolling, APendingRepaintMovesWithThePixelsAndWithoutSwInvalidateNothingIsDirtied) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    UpdateWindow(top);
    RECT pending{10, 10, 30, 20};
    InvalidateRect(top, &pending, FALSE);
    RECT band{};
    // With no flags the uncovered band is reported but not invalidated. The pending rectangle
    // still moves by 15, from 10..30 to 25..45; had the band been added, the update box would
    // start at 0, 0.
    EXPECT_EQ(ScrollWindowEx(top, 15, 0, nullptr, nullptr, nullptr, &band, 0), SIMPLEREGION);
    EXPECT_TRUE(user::Equal(band, RECT{0, 0, 15, 100}));
    RECT now{};
    GetUpdateRect(top, &now, FALSE);
    EXPECT_TRUE(user::Equal(now, RECT{25, 10, 45, 20}));
    // The region must exist before the call, which fills it, and the caller deletes it. Moving by
    // 5 both ways uncovers a strip at the left and one along the top, an L shape: hence
    // COMPLEXREGION, with the whole client as its box.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ScrollWindowEx(top, 5, 5, nullptr, nullptr, region, nullptr, 0), COMPLEXREGION);
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_TRUE(user::Equal(box, RECT{0, 0, 100, 100}));
    DeleteObject(region);
    EXPECT_EQ(ScrollWindowEx(nullptr, 0, 5, nullptr, nullptr, nullptr, nullptr, 0), ERROR);
}

} // namespace
