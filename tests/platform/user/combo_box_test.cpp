// A drop-down combo box's list as a person uses it: opened by a click, F4 or
// Alt+Down under the field (above it near the bottom of the screen), the item
// under the pointer highlighted, chosen by a click or Return, closed as it was
// by Escape, a press outside or the focus leaving; scrolled by the wheel and its
// bar when the items do not fit; owner-drawn items drawn by the parent.

#include <string>

#include "ProbeWindows.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/combobox.h"
#include "platform/user/metrics_api.h"
#include "platform/win32/utf.h"

namespace {

constexpr int kComboId = 7;

// Tests build their control with Make, act through simulated mouse and keys, and pump the desktop
// so that queued input is handled before anything is checked. The list is a top-level window of
// its own and is looked up afresh, since it comes and goes.
class ComboList : public ProbeWindows {
protected:
    // A parent with a drop-down list combo box made 150 wide and `height` high (its field and its
    // list) at `at`, holding `count` items "item 0" ... with the first selected.
    HWND Make(int count, POINT at = {20, 20}, DWORD style = 0, int height = 120) {
        // The parent fills the work area, so a press beside the combo box and its list still lands
        // in a window of the test.
        parent = Top(WS_POPUP | WS_VISIBLE, user::WorkArea());
        combo = CreateWindowExW(
            0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | style, at.x, at.y,
            150, height, parent, reinterpret_cast<HMENU>(std::intptr_t{kComboId}), nullptr, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::u16string text = u"item " + win32::Utf8ToUtf16(std::to_string(i));
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        // Messages from the set-up are delivered first and then forgotten, so the log begins with
        // what the test does.
        Pump();
        Forget();
        return combo;
    }
    static void Pump() { user::Desktop::Current().Pump(); }
    // The open list, or null.
    static HWND List() {
        for (HWND top : user::Desktop::Current().Windows().TopLevel()) {
            WCHAR name[32] = {};
            GetClassNameW(top, name, 32);
            // Visibility is part of the test: a list window that exists but is hidden counts as
            // closed.
            if (std::u16string(name) == u"ComboLBox" && IsWindowVisible(top))
                return top;
        }
        return nullptr;
    }
    static RECT WindowRect(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }
    int Selected() const { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }
    int ItemHeight() const { return static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0)); }
    // A point in the middle of the list's row (0 the first row shown), right of its text.
    POINT Row(int row) const { return POINT{120, row * ItemHeight() + ItemHeight() / 2}; }
    void ClickRow(int row) {
        // The list must be open, as List() is null otherwise. Rows count from the first one shown,
        // so after scrolling row 0 is not item 0.
        user::Click(List(), Row(row));
        Pump();
    }
    void Press(std::initializer_list<int> keys) {
        for (int key : keys)
            user::PressKey(key);
        Pump();
    }
    void AltDown() {
        // Alt is held down around the Down key, and the queue is pumped after all three steps.
        user::KeyDown(VK_MENU);
        user::PressKey(VK_DOWN);
        user::KeyUp(VK_MENU);
        Pump();
    }
    // The CBN_SELCHANGE notifications the parent received.
    int SelectionChanges() const {
        int n = 0;
        for (const Received& r : log)
            n += r.hwnd == parent && r.message == WM_COMMAND && LOWORD(r.wParam) == kComboId &&
                 HIWORD(r.wParam) == CBN_SELCHANGE;
        return n;
    }
    // The colour of a list row's left part as the screen shows it.
    static COLORREF RowColour(POINT client) {
        // The point is in the list's client coordinates and is converted in the local copy. It
        // must fall within the 800 by 600 picture.
        ClientToScreen(List(), &client);
        const gdi::Surface screen = user::ScreenPicture(800, 600);
        // The mask drops the top byte, leaving a plain colour that can be compared with
        // GetSysColor.
        return gdi::ColorFromPixel(screen.Get(client.x, client.y)) & 0x00FFFFFF;
    }

    HWND parent = nullptr;
    HWND combo = nullptr;
};

TEST_F(ComboList, AClickOpensTheListUnderTheFieldAndAClickOnAnItemChoosesIt) {
    Make(4);
    // Wider than the control's 150, so the width check below can tell the dropped width from the
    // field's.
    SendMessageW(combo, CB_SETDROPPEDWIDTH, 200, 0);
    user::Click(combo, {30, 8});
    Pump();
    const HWND list = List();
    ASSERT_NE(list, nullptr) << "the click opened the list";
    EXPECT_EQ(GetFocus(), combo) << "the list leaves the focus with the control";
    EXPECT_EQ(GetCapture(), list);
    const RECT field = WindowRect(combo), r = WindowRect(list);
    EXPECT_EQ(r.left, field.left);
    EXPECT_EQ(r.top, field.bottom);
    EXPECT_EQ(r.right - r.left, 200) << "the dropped width";
    // The 2 is the list's border, one pixel at the top and one at the bottom.
    EXPECT_EQ(r.bottom - r.top, 4 * ItemHeight() + 2) << "four items fit: no more rows than items, no bar";
    EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);

    EXPECT_EQ(RowColour(Row(0)), GetSysColor(COLOR_HIGHLIGHT)) << "the selection is highlighted as it opens";
    user::MoveMouseTo(list, Row(2));
    Pump();
    EXPECT_EQ(RowColour(Row(2)), GetSysColor(COLOR_HIGHLIGHT)) << "the item under the pointer";
    EXPECT_EQ(RowColour(Row(0)), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(Selected(), 0) << "hovering chooses nothing";

    ClickRow(2);
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(SelectionChanges(), 1);
    WCHAR text[32] = {};
    GetWindowTextW(combo, text, 32);
    EXPECT_EQ(std::u16string(text), u"item 2");

    user::Click(combo, {30, 8});
    Pump();
    ClickRow(2);
    // The log was not cleared in between, so the total staying at 1 means the second choice sent
    // no notification.
    EXPECT_EQ(SelectionChanges(), 1) << "the same item again: no change";
}

TEST_F(ComboList, KeysOpenTheListMoveTheHighlightAndChooseOrCancel) {
    struct Case {
        const char* what;
        std::vector<int> keys; // after the list was opened with F4
        int selected;
    };
    // 20 items, 5 rows of 19 pixels shown (120 less the 22 of the field and the list's border); the selection
    // starts at 0.
    const std::vector<Case> cases{
        {"down twice, Return", {VK_DOWN, VK_DOWN, VK_RETURN}, 2},
        {"Page Down moves a page less one", {VK_NEXT, VK_RETURN}, 4},
        {"End, Page Up", {VK_END, VK_PRIOR, VK_RETURN}, 15},
        {"End, Home", {VK_END, VK_HOME, VK_RETURN}, 0},
        {"up at the top stays", {VK_UP, VK_RETURN}, 0},
        {"F4 closes with the highlight chosen", {VK_DOWN, VK_F4}, 1},
        {"Escape closes as it was", {VK_DOWN, VK_DOWN, VK_ESCAPE}, 0},
    };
    // With 5 rows shown a page moves by 4. Page Down goes from 0 to 4, and End followed by Page Up
    // goes from 19 to 15.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(20);
        // A fixed height makes the number of rows, and with it the page size, independent of the
        // font.
        SendMessageW(combo, CB_SETITEMHEIGHT, 0, 19);
        SetFocus(combo);
        Press({VK_F4});
        ASSERT_NE(List(), nullptr);
        EXPECT_EQ(WindowRect(List()).bottom - WindowRect(List()).top, 5 * 19 + 2);
        for (int key : c.keys)
            user::PressKey(key);
        Pump();
        EXPECT_EQ(List(), nullptr);
        EXPECT_EQ(Selected(), c.selected);
        // Every case starts at item 0, so a notification is due just when the result is another
        // item. Ending at 0 covers both cancelling and choosing the same item again.
        EXPECT_EQ(SelectionChanges(), c.selected != 0 ? 1 : 0);
        // Takes the combo box along with it, so the next case starts with no list from this one.
        DestroyWindow(parent);
    }
    Make(3);
    SetFocus(combo);
    AltDown();
    ASSERT_NE(List(), nullptr) << "Alt+Down opens";
    // The highlight moves to item 1. The Down pressed with Alt afterwards must close the list
    // without moving it again, or the selection would be 2.
    user::PressKey(VK_DOWN);
    AltDown();
    EXPECT_EQ(List(), nullptr) << "and closes with the highlight chosen";
    EXPECT_EQ(Selected(), 1);
    Press({VK_DOWN});
    EXPECT_EQ(Selected(), 2) << "the closed control's arrows choose as before";
}

TEST_F(ComboList, AControlMadeOnlyAsHighAsItsFieldStillShowsFiveRowsOrEveryItem) {
    // Pairs of item count and expected rows: 3 items all show, while 8 are cut to 5.
    for (const auto& [items, rows] : {std::pair{3, 3}, std::pair{8, 5}}) {
        SCOPED_TRACE(items);
        // A height of 22 leaves no room for a list, so the number of rows cannot come from the
        // control's own height.
        Make(items, {20, 20}, 0, 22);
        user::Click(combo, {30, 8});
        Pump();
        ASSERT_NE(List(), nullptr);
        EXPECT_EQ(WindowRect(List()).bottom - WindowRect(List()).top, rows * ItemHeight() + 2);
        // The scroll bar appears when items are left over: not for 3 in 3 rows, but for 8 in 5.
        EXPECT_EQ((GetWindowLongW(List(), GWL_STYLE) & WS_VSCROLL) != 0, items > rows);
        DestroyWindow(parent);
    }
}

TEST_F(ComboList, APressOutsideTheFocusLeavingOrTheCaptureTakenClosesTheListAsItWas) {
    Make(4);
    const HWND other = CreateWindowExW(0, u"Button", u"other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 300, 300,
                                       80, 24, parent, nullptr, nullptr, nullptr);
    user::Click(combo, {30, 8});
    Pump();
    // The highlight is moved off the selection first. If closing chose the highlighted item, the
    // selection would become 3 instead of staying 0.
    user::MoveMouseTo(List(), Row(3));
    user::Click(parent, {500, 50});
    Pump();
    EXPECT_EQ(List(), nullptr) << "a press beside the list";
    EXPECT_EQ(Selected(), 0);

    user::Click(combo, {30, 8});
    Pump();
    ASSERT_NE(List(), nullptr);
    // The click must close the list and not open it again straight away, although it lands on the
    // field that normally opens it.
    user::Click(combo, {30, 8});
    Pump();
    EXPECT_EQ(List(), nullptr) << "a second click on the field";

    user::Click(combo, {30, 8});
    Pump();
    user::MoveMouseTo(List(), Row(3));
    SetFocus(other);
    Pump();
    EXPECT_EQ(List(), nullptr) << "the focus left";
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(SelectionChanges(), 0);
    EXPECT_EQ(GetCapture(), nullptr);

    user::Click(combo, {30, 8});
    Pump();
    SetCapture(other);
    // Checked without pumping: the list has to close within the SetCapture call itself.
    EXPECT_EQ(List(), nullptr) << "another window took the capture";
    ReleaseCapture();

    user::Click(combo, {30, 8});
    Pump();
    DestroyWindow(parent);
    EXPECT_EQ(List(), nullptr) << "the list goes with its control";
}

TEST_F(ComboList, ManyItemsScrollByTheWheelAndTheBarAndAListNearTheBottomOpensAbove) {
    const RECT work = user::WorkArea();
    // The control starts 40 pixels above the bottom of the work area, too little for a list of 5 *
    // 19 + 2 = 97 pixels below the field.
    Make(30, {20, work.bottom - 40});
    SendMessageW(combo, CB_SETITEMHEIGHT, 0, 19);
    user::Click(combo, {30, 8});
    Pump();
    const HWND list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(WindowRect(list).bottom, WindowRect(combo).top) << "no room below: above the field";
    EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0) << "30 items in 5 rows";

    // The pointer is put over the list before the wheel turns. The negative delta scrolls towards
    // the end.
    user::MoveMouseTo(list, Row(0));
    user::Wheel(-WHEEL_DELTA);
    Pump();
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &info);
    EXPECT_EQ(info.nPos, 3) << "three rows a notch";
    // After scrolling by three, the first row shown is item 3.
    ClickRow(0);
    EXPECT_EQ(Selected(), 3);

    user::Click(combo, {30, 8});
    Pump();
    // Sent straight to the combo box, which handles the keys while its list is open.
    SendMessageW(combo, WM_KEYDOWN, VK_END, 0);
    Pump();
    GetScrollInfo(List(), SB_VERT, &info);
    // The last item, 29, is on the bottom row, so the first of the 5 rows shown is 30 - 5 = 25.
    EXPECT_EQ(info.nPos, 25) << "the highlight scrolled into view";
    RECT client{};
    GetClientRect(List(), &client);
    user::Click(List(), {client.right + 5, 3}); // the bar's up arrow
    Pump();
    ASSERT_NE(List(), nullptr) << "a click on the bar keeps the list open";
    EXPECT_EQ(GetCapture(), List());
    GetScrollInfo(List(), SB_VERT, &info);
    // The arrow scrolls back by one row, from 25 to 24. Row 4 is then item 24 + 4 = 28.
    EXPECT_EQ(info.nPos, 24);
    ClickRow(4);
    EXPECT_EQ(Selected(), 28);
}

TEST_F(ComboList, TheParentDrawsOwnerDrawnItemsWithTheHighlightedOneSelected) {
    struct Drawn {
        UINT item;
        UINT state;
        HWND hwndItem;
        LONG height;
    };
    std::vector<Drawn> drawn;
    // Set before Make, because the parent is asked for the item height while the control is being
    // created.
    hook = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 18;
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The field is drawn through the same message. Its drawings are left out so that the
            // record holds list rows alone.
            if ((d->itemState & ODS_COMBOBOXEDIT) == 0)
                drawn.push_back({d->itemID, d->itemState, d->hwndItem, d->rcItem.bottom - d->rcItem.top});
            FillRect(d->hDC, &d->rcItem,
                     GetSysColorBrush((d->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            return TRUE;
        }
        return std::nullopt;
    };
    Make(3, {20, 20}, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    user::Click(combo, {30, 8});
    Pump();
    ASSERT_NE(List(), nullptr);
    // Drops the drawings made while the list opened, leaving those caused by the pointer's move.
    drawn.clear();
    // With rows 18 high, y = 18 + 9 = 27 is the middle of the second row, item 1.
    user::MoveMouseTo(List(), POINT{40, 18 + 9});
    Pump();
    // The move draws each of the three rows once, not just the two whose highlight changed.
    ASSERT_EQ(drawn.size(), 3u);
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.item);
        EXPECT_EQ(d.hwndItem, combo);
        EXPECT_EQ(d.height, 18);
        EXPECT_EQ((d.state & ODS_SELECTED) != 0, d.item == 1) << "the item under the pointer";
    }
    // The highlight seen on the screen comes from the hook's own fill, so this shows that the
    // parent's drawing reaches the list window.
    EXPECT_EQ(RowColour({40, 18 + 9}), GetSysColor(COLOR_HIGHLIGHT));
    user::Click(List(), {40, 18 + 9});
    Pump();
    EXPECT_EQ(Selected(), 1);
}

} // namespace
