// The system combo box: items, the current selection, the closed control's
// picture and the drop-down list, a pop-up window of its own ("ComboLBox")
// that holds the capture while it is open. Owner-drawn fields and items are
// painted by the parent through WM_DRAWITEM.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/ScrollBarParts.h"
#include "platform/user/combobox.h"
#include "platform/user/dialog_api.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/monitor_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/scrollbar.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"
#include "platform/win32/text.h"

namespace user {
namespace {

constexpr const char16_t* kListClass = u"ComboLBox";
constexpr UINT kDefaultItemHeight = 16;
constexpr LONG kBorder = 3; // between the control's edge and its selection field

struct ComboItem {
    std::u16string text;
    ULONG_PTR data = 0;
};

// One instance is shared by the control and, while it is open, its list window: both hold it
// through Window::control, so neither window's end takes it from the other. An index of -1 in
// current or hot means no item.
struct ComboState {
    std::vector<ComboItem> items;
    int current = -1;
    UINT fieldHeight = kDefaultItemHeight;
    UINT itemHeight = kDefaultItemHeight;
    HFONT font = nullptr;
    int droppedWidth = -1; // -1: the control's width
    HWND combo = nullptr;
    HWND list = nullptr; // the open list
    int hot = -1;        // the item highlighted in the open list
    int top = 0;         // the open list's first row shown
    LONG listHeight = 0; // the height the control was given: its field with the list below
    bool onBar = false;  // the open list's scroll bar follows the pointer
};

ComboState& StateOf(Window& w) {
    if (!w.control) {
        auto state = std::make_shared<ComboState>();
        // Recorded so that the list's window procedure, which starts from the shared state, can
        // reach the control.
        state->combo = w.handle;
        w.control = std::move(state);
    }
    return *static_cast<ComboState*>(w.control.get());
}

bool OwnerDrawn(const Window& w) {
    return (w.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

bool KeepsStrings(const Window& w) {
    // Without strings the text of an item stays empty and its data holds the caller's word; such
    // items are not sorted either.
    return !OwnerDrawn(w) || (w.style & CBS_HASSTRINGS) != 0;
}

bool Valid(const ComboState& s, WPARAM index) {
    // A -1 passed as WPARAM turns into a huge unsigned number, so this one comparison rejects
    // negative indices too.
    return static_cast<std::size_t>(index) < s.items.size();
}

// An owner-drawn combo box without CBS_HASSTRINGS keeps the word it is given as
// the item's data and no text.
ComboItem ItemFrom(const Window& w, LPARAM value) {
    if (!KeepsStrings(w))
        return {{}, static_cast<ULONG_PTR>(value)};
    const auto* text = reinterpret_cast<LPCWSTR>(value);
    return {text ? std::u16string(text) : std::u16string(), 0};
}

bool LessNoCase(const std::u16string& a, const std::u16string& b) {
    // Folds the letters A to Z and leaves other characters to compare by code unit, so "apple"
    // comes before "Banana" but accented capitals are not matched to their small forms.
    auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char16_t x, char16_t y) { return lower(x) < lower(y); });
}

LRESULT Add(Window& w, ComboState& s, LPARAM value) {
    ComboItem item = ItemFrom(w, value);
    auto at = s.items.end();
    // The upper bound puts a new item after those equal to it. The binary search relies on the
    // items being in this order already, while CB_INSERTSTRING places an item wherever it is told.
    if ((w.style & CBS_SORT) != 0 && KeepsStrings(w))
        at = std::upper_bound(
            s.items.begin(), s.items.end(), item,
            [](const ComboItem& a, const ComboItem& b) { return LessNoCase(a.text, b.text); });
    // Taken before the insertion, which invalidates the iterator.
    const auto index = at - s.items.begin();
    s.items.insert(at, std::move(item));
    // Keeps the same item selected: with item 2 current, an insertion at 1 makes it item 3.
    if (s.current >= index)
        ++s.current;
    return index;
}

LRESULT Insert(Window& w, ComboState& s, WPARAM index, LPARAM value) {
    const auto at = static_cast<std::ptrdiff_t>(index);
    // Both -1 and an index equal to the count append; a greater one is an error. Appending cannot
    // move the selected item, so current stays as it is on this path.
    if (at == -1 || static_cast<std::size_t>(at) >= s.items.size()) {
        if (at != -1 && static_cast<std::size_t>(at) > s.items.size())
            return CB_ERR;
        s.items.push_back(ItemFrom(w, value));
        return static_cast<LRESULT>(s.items.size() - 1);
    }
    s.items.insert(s.items.begin() + at, ItemFrom(w, value));
    if (s.current >= at)
        ++s.current;
    return at;
}

LRESULT Delete(ComboState& s, WPARAM index) {
    if (!Valid(s, index))
        return CB_ERR;
    const auto at = static_cast<int>(index);
    s.items.erase(s.items.begin() + at);
    // Removing the selected item leaves no selection; removing one before it shifts the index
    // down, so that 3 becomes 2 for the same item.
    if (s.current == at)
        s.current = -1;
    else if (s.current > at)
        --s.current;
    return static_cast<LRESULT>(s.items.size());
}

// room counts characters including the terminator, which is why CB_GETLBTEXT passes the length
// plus one.
LRESULT CopyText(const std::u16string& text, WCHAR* out, std::size_t room) {
    if (out == nullptr)
        return CB_ERR;
    if (room == 0)
        return 0;
    return static_cast<LRESULT>(win32::CopyTruncated(text, out, room));
}

LONG ClosedHeight(const ComboState& s) {
    // With the default field height of 16 this is 16 + 6 = 22.
    return static_cast<LONG>(s.fieldHeight) + 2 * kBorder;
}

bool DropsDown(const Window& w) {
    // CBS_DROPDOWNLIST has the bits of both CBS_SIMPLE and CBS_DROPDOWN, so it masks the type. A
    // style with neither bit also counts as dropping down.
    return (w.style & CBS_DROPDOWNLIST) != CBS_SIMPLE;
}

// The closed control's height follows its selection field.
void FitHeight(HWND hwnd, const Window& w, const ComboState& s) {
    const LONG height = ClosedHeight(s);
    // The resize passes through WM_WINDOWPOSCHANGING, which recognises the closed height and
    // leaves listHeight alone.
    if (w.window.bottom - w.window.top != height)
        SetWindowPos(hwnd, nullptr, 0, 0, w.window.right - w.window.left, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SetItemHeight(HWND hwnd, Window& w, ComboState& s, WPARAM index, LPARAM height) {
    // Refusing zero matters beyond appearance: ListRows and ListItemAt divide by the item height.
    if (height <= 0 || height > 255)
        return CB_ERR;
    // Index -1 addresses the selection field; any other index sets the one height that all items
    // share.
    if (static_cast<int>(index) == -1) {
        s.fieldHeight = static_cast<UINT>(height);
        FitHeight(hwnd, w, s);
    } else {
        s.itemHeight = static_cast<UINT>(height);
    }
    return CB_OKAY;
}

// Asks the parent of an owner-drawn combo box for the heights of the field and
// of the items.
void Measure(HWND hwnd, Window& w, ComboState& s) {
    HWND parent = GetParent(hwnd);
    // Two questions are asked, -1 for the field and 0 for the items. The answer for item 0 holds
    // for all items, even with CBS_OWNERDRAWVARIABLE.
    for (UINT item : {static_cast<UINT>(-1), 0u}) {
        MEASUREITEMSTRUCT m{ODT_COMBOBOX, static_cast<UINT>(w.id), item, 0, kDefaultItemHeight, 0};
        SendMessageW(parent, WM_MEASUREITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&m));
        // The parent's handler may have destroyed the control, and s with it, so the window is
        // looked up again before the answer is stored. An answer of 0 is raised to 1 to keep the
        // later divisions valid.
        Window* again = Lookup(hwnd);
        if (again == nullptr)
            return;
        (item == static_cast<UINT>(-1) ? s.fieldHeight : s.itemHeight) = std::max<UINT>(1, m.itemHeight);
    }
    FitHeight(hwnd, w, s);
}

void FillWith(HDC dc, const RECT& r, int sysColor) {
    FillRect(dc, &r, GetSysColorBrush(sysColor));
}

void PaintButton(HDC dc, const RECT& client) {
    const LONG width = GetSystemMetrics(SM_CXVSCROLL);
    // For a client width of 100 and a scroll bar width of 17, the button runs from 81 to 99, just
    // right of the field, which Paint ends at 80.
    const RECT button{client.right - kBorder + 1 - width, client.top + 1, client.right - 1,
                      client.bottom - 1};
    FillWith(dc, button, COLOR_BTNFACE);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    const LONG cx = (button.left + button.right) / 2;
    const LONG cy = (button.top + button.bottom) / 2 - 1;
    // LineTo leaves out its end point, so the rows are 7, 5, 3 and 1 pixels wide and form a
    // triangle pointing down.
    for (LONG row = 0; row < 4; ++row) {
        MoveToEx(dc, cx - 3 + row, cy + row, nullptr);
        LineTo(dc, cx + 4 - row, cy + row);
    }
    // The pen has to leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintField(HWND hwnd, const Window& w, const ComboState& s, HDC dc, const RECT& field) {
    const bool focused = GetFocus() == hwnd;
    if (OwnerDrawn(w)) {
        // With no selection, -1 becomes the largest UINT, which tells the parent there is no item
        // to draw; the data is then 0 and the item list is not indexed.
        const UINT item = static_cast<UINT>(s.current);
        const ULONG_PTR data = s.current >= 0 ? s.items[static_cast<std::size_t>(s.current)].data : 0;
        DRAWITEMSTRUCT d{ODT_COMBOBOX,
                         static_cast<UINT>(w.id),
                         item,
                         ODA_DRAWENTIRE,
                         ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0u),
                         hwnd,
                         dc,
                         field,
                         data};
        SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&d));
        return;
    }
    // With the focus, the selected item is highlighted; without an item, a focus rectangle shows. A
    // disabled field is grey.
    const bool enabled = (w.style & WS_DISABLED) == 0;
    FillWith(dc, field,
             !enabled                    ? COLOR_BTNFACE
             : focused && s.current >= 0 ? COLOR_HIGHLIGHT
                                         : COLOR_WINDOW);
    if (s.current < 0) {
        if (focused)
            DrawFocusRect(dc, &field);
        return;
    }
    HGDIOBJ oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled  ? COLOR_GRAYTEXT
                                 : focused ? COLOR_HIGHLIGHTTEXT
                                           : COLOR_WINDOWTEXT));
    RECT text = field;
    const std::u16string& t = s.items[static_cast<std::size_t>(s.current)].text;
    // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next
    // character.
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont)
        SelectObject(dc, oldFont);
}

LRESULT Paint(HWND hwnd, Window& w, ComboState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return 0;
    const RECT client = ClientArea(w);
    // WM_ERASEBKGND reports the erasing as done, so the whole client area has to be filled here
    // before the parts are drawn.
    FillWith(dc, client, (w.style & WS_DISABLED) ? COLOR_BTNFACE : COLOR_WINDOW);
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    PaintButton(dc, client);
    const RECT field{client.left + kBorder, client.top + kBorder,
                     client.right - kBorder - GetSystemMetrics(SM_CXVSCROLL), client.bottom - kBorder};
    PaintField(hwnd, w, s, dc, field);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT ItemMessage(Window& w, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case CB_ADDSTRING:
        return Add(w, s, lParam);
    case CB_INSERTSTRING:
        return Insert(w, s, wParam, lParam);
    case CB_DELETESTRING:
        return Delete(s, wParam);
    case CB_RESETCONTENT:
        s.items.clear();
        s.current = -1;
        return CB_OKAY;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(s.items.size());
    case CB_GETCURSEL:
        return s.current;
    case CB_SETCURSEL:
        // An index outside the items, -1 included, clears the selection. The parent gets no
        // CBN_SELCHANGE, as that is kept for choices the user makes through Select.
        s.current = Valid(s, wParam) ? static_cast<int>(wParam) : -1;
        InvalidateRect(w.handle, nullptr, TRUE);
        return s.current;
    case CB_GETLBTEXT:
        // The message carries no buffer size, so the caller must provide CB_GETLBTEXTLEN
        // characters plus one for the terminator.
        return Valid(s, wParam) ? CopyText(s.items[wParam].text, reinterpret_cast<WCHAR*>(lParam),
                                           s.items[wParam].text.size() + 1)
                                : CB_ERR;
    case CB_GETLBTEXTLEN:
        return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : CB_ERR;
    case CB_GETDROPPEDWIDTH:
        return s.droppedWidth >= 0 ? s.droppedWidth : w.window.right - w.window.left;
    case CB_SETDROPPEDWIDTH:
        s.droppedWidth = static_cast<int>(wParam);
        return s.droppedWidth;
    case CB_GETITEMDATA:
        return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!Valid(s, wParam))
            return CB_ERR;
        s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return CB_OKAY;
    default:
        // Messages in the routed range that have no case here end as CB_ERR and do not reach
        // DefWindowProcW.
        return CB_ERR;
    }
}

std::u16string SelectedText(const ComboState& s) {
    return s.current >= 0 ? s.items[static_cast<std::size_t>(s.current)].text : std::u16string();
}

int Count(const ComboState& s) {
    return static_cast<int>(s.items.size());
}

// Selects an item as the user does: CBN_SELCHANGE to the parent when the selection changed.
void Select(HWND hwnd, ComboState& s, int index) {
    if (index < 0 || index >= Count(s) || index == s.current)
        return;
    // Stored before the notification, so the parent reads the new selection with CB_GETCURSEL. The
    // message goes last because the parent's handler may change or destroy the control.
    s.current = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hwnd));
}

// The arrow, Home and End keys choose another item in the closed control.
LRESULT Key(HWND hwnd, ComboState& s, WPARAM key) {
    if (s.items.empty())
        return 0;
    const int last = Count(s) - 1;
    switch (key) {
    case VK_DOWN:
    case VK_RIGHT:
        // From no selection (-1), Down gives item 0. On the last item the index stays the same and
        // Select ignores it, so no notification goes out at either end.
        Select(hwnd, s, std::min(s.current + 1, last));
        break;
    case VK_UP:
    case VK_LEFT:
        Select(hwnd, s, std::max(s.current - 1, 0));
        break;
    case VK_HOME:
        Select(hwnd, s, 0);
        break;
    case VK_END:
        Select(hwnd, s, last);
        break;
    default:
        break;
    }
    return 0;
}

constexpr int kFewestRows = 5;

// The open list: whole rows of the height the control was given, below its field, and no more
// rows than items (one at least). A height that holds fewer rows (a grid's editor is made as high
// as its cell) still shows five, or every item when there are fewer.
int ListRows(const ComboState& s) {
    // A given height of 150 with a closed height of 22 and borders of 1 leaves 126, or 7 rows of
    // 16. Three items reduce that to 3 rows, and an empty list still gets 1. A given height of 22
    // leaves -2, so the minimum of five applies.
    const LONG room = s.listHeight - ClosedHeight(s) - 2 * GetSystemMetrics(SM_CYBORDER);
    const int fit = std::max(kFewestRows, static_cast<int>(room / static_cast<LONG>(s.itemHeight)));
    return std::clamp(Count(s), 1, fit);
}

void KeepTopInRange(ComboState& s) {
    // With 20 items and 7 rows the top stops at 13, which keeps the last row filled. A top of -1,
    // as when nothing is selected, becomes 0, and the inner maximum keeps the upper limit valid
    // when there are no items.
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - ListRows(s)));
}

void SyncListBar(const ComboState& s) {
    // The list gets its scroll bar style when it is created, so a list that fitted then has no bar
    // to update.
    if (s.list == nullptr || (GetWindowLongW(s.list, GWL_STYLE) & WS_VSCROLL) == 0)
        return;
    // The range ends at the last index, not the count. With 20 items and a page of 7 the bar's
    // last position is 19 - 7 + 1 = 13, the same limit as in KeepTopInRange.
    const SCROLLINFO info{sizeof info,
                          SIF_RANGE | SIF_PAGE | SIF_POS,
                          0,
                          std::max(0, Count(s) - 1),
                          static_cast<UINT>(ListRows(s)),
                          s.top,
                          0};
    SetScrollInfo(s.list, SB_VERT, &info, TRUE);
}

void ScrollList(ComboState& s, int top) {
    const int before = s.top;
    s.top = top;
    KeepTopInRange(s);
    // Compared after clamping, so scrolling on at either end repaints nothing.
    if (s.top == before)
        return;
    SyncListBar(s);
    InvalidateRect(s.list, nullptr, FALSE);
}

// Highlights an item of the open list and scrolls it into view.
void SetHot(ComboState& s, int index) {
    if (index < 0 || index >= Count(s))
        return;
    if (index != s.hot) {
        s.hot = index;
        InvalidateRect(s.list, nullptr, FALSE);
    }
    // Scrolls no further than needed: with 7 rows from top 0, highlighting item 9 moves the top to
    // 3, and rows 3 to 9 show. An item already in view leaves the top alone.
    const int rows = ListRows(s);
    if (s.hot < s.top)
        ScrollList(s, s.hot);
    else if (s.hot >= s.top + rows)
        ScrollList(s, s.hot - rows + 1);
}

// Under the field, or above it when the monitor's work area has no room below; as wide as the
// dropped width, never narrower than the control.
RECT ListPlace(HWND hwnd, const ComboState& s, LONG height) {
    RECT field{};
    GetWindowRect(hwnd, &field);
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // The unset dropped width of -1 loses to the control's own width here.
    const LONG width = std::max<LONG>(field.right - field.left, s.droppedWidth);
    LONG y = field.bottom;
    // Moves above only when the list fits there; with too little room on both sides it stays below
    // the field.
    if (y + height > work.bottom && field.top - height >= work.top)
        y = field.top - height;
    // On a work area from 0 to 1000, a list 200 wide under a field at 900 moves left to 800. The
    // left limit is applied last, so a list wider than the work area starts at its left edge.
    const LONG x = std::max(work.left, std::min(field.left, work.right - width));
    return RECT{x, y, x + width, y + height};
}

void OpenList(HWND hwnd) {
    Window* w = Lookup(hwnd);
    if (w == nullptr || !DropsDown(*w) || (w->style & WS_DISABLED) != 0 || StateOf(*w).list != nullptr)
        return;
    // Setting the focus runs other windows' handlers, which may destroy this control or move the
    // focus on. Both are checked again, since the open list depends on the control receiving the
    // keys.
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        w = Lookup(hwnd);
        if (w == nullptr || GetFocus() != hwnd)
            return;
    }
    ComboState& s = StateOf(*w);
    // Holds the state through the window creation below, then goes to the list window, so both
    // windows work on the same object.
    const std::shared_ptr<void> state = w->control;
    const int rows = ListRows(s);
    const DWORD style = WS_POPUP | WS_BORDER | (Count(s) > rows ? WS_VSCROLL : 0u);
    // The outer height adds the two borders to whole rows: 7 rows of 16 with borders of 1 make
    // 114.
    const RECT at =
        ListPlace(hwnd, s, rows * static_cast<LONG>(s.itemHeight) + 2 * GetSystemMetrics(SM_CYBORDER));
    s.hot = s.current;
    // The list opens with the selection as its first row where possible: of 20 items with 7 rows,
    // item 15 gives a top of 13 after clamping.
    s.top = s.current;
    KeepTopInRange(s);
    HWND list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kListClass, u"", style, at.left, at.top,
                                at.right - at.left, at.bottom - at.top, hwnd, nullptr, nullptr, nullptr);
    // Until the state is attached below, ListProc finds none and passes the creation messages to
    // DefWindowProcW.
    Window* l = Lookup(list);
    if (l == nullptr)
        return;
    l->control = state;
    // Must precede SyncListBar, which does nothing while no list is recorded.
    s.list = list;
    SyncListBar(s);
    // Shown without activation, so the focus and the keyboard stay with the control, whose
    // ComboProc passes the keys to ListKey.
    ShowWindow(list, SW_SHOWNOACTIVATE);
    // The capture brings presses outside the list here as well, which is how such a press can
    // close it.
    SetCapture(list);
}

// Closes the open list; with choose, its highlighted item becomes the selection.
void CloseList(HWND hwnd, ComboState& s, bool choose) {
    // Cleared first because releasing the capture and destroying the window send messages that can
    // lead back here; those nested calls find no list and return.
    const HWND list = std::exchange(s.list, nullptr);
    if (list == nullptr)
        return;
    if (GetCapture() == list)
        ReleaseCapture();
    DestroyWindow(list);
    // Last, since it notifies the parent, and by then the list is gone. A highlight of -1 is
    // ignored by Select.
    if (choose)
        Select(hwnd, s, s.hot);
}

// The keys of an open list: the arrows, Page Up, Page Down, Home and End move the highlight,
// Return and F4 choose it, Escape closes the list as it was.
LRESULT ListKey(HWND hwnd, ComboState& s, WPARAM key) {
    const int last = Count(s) - 1;
    const int page = ListRows(s);
    // Starts from 0 when nothing is highlighted, so Page Down then behaves as from the first item;
    // Down has its own case, as it would otherwise skip item 0. In an empty list, SetHot rejects
    // whatever index results.
    const int from = std::max(s.hot, 0);
    switch (key) {
    case VK_DOWN:
    case VK_RIGHT:
        SetHot(s, s.hot < 0 ? 0 : std::min(from + 1, last));
        break;
    case VK_UP:
    case VK_LEFT:
        SetHot(s, std::max(from - 1, 0));
        break;
    case VK_NEXT:
        // Moves by a page less one row: with 7 rows, item 0 leads to 6 and then to 12, so one row
        // of the old view stays visible.
        SetHot(s, std::min(from + page - 1, last));
        break;
    case VK_PRIOR:
        SetHot(s, std::max(from - page + 1, 0));
        break;
    case VK_HOME:
        SetHot(s, 0);
        break;
    case VK_END:
        SetHot(s, last);
        break;
    case VK_RETURN:
    case VK_F4:
        CloseList(hwnd, s, true);
        break;
    case VK_ESCAPE:
        CloseList(hwnd, s, false);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT Choose(HWND hwnd, ComboState& s, int index) {
    // Closed without choosing, because the item comes from the message and not from the highlight.
    CloseList(hwnd, s, false);
    SetFocus(hwnd);
    // The focus change may have destroyed the control, and s is not used unless the window still
    // exists.
    if (Lookup(hwnd) != nullptr)
        Select(hwnd, s, index);
    return 0;
}

void ScrollByWheel(ComboState& s, WPARAM wParam) {
    // The high word is signed: a turn of -240 gives -2 notches and moves the top down by 6 rows.
    // The division drops anything less than a full notch.
    const int notches = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / WHEEL_DELTA;
    ScrollList(s, s.top - 3 * notches);
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    ComboState& s = StateOf(*w);
    // Item messages are sorted out first by their number range. The two item height messages lie
    // outside it and have their own cases below.
    if ((message >= CB_ADDSTRING && message <= CB_SETITEMDATA) || message == CB_GETDROPPEDWIDTH ||
        message == CB_SETDROPPEDWIDTH)
        return ItemMessage(*w, s, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        // The height given to a drop-down combo box is its open list's; the closed control is as
        // high as its selection field.
        s.listHeight = w->window.bottom - w->window.top;
        // An owner-drawn control learns its field height from the parent before it can be fitted,
        // so Measure does both. listHeight is stored above because the fitting shrinks the window.
        if (OwnerDrawn(*w))
            Measure(hwnd, *w, s);
        else if (DropsDown(*w))
            FitHeight(hwnd, *w, s);
        return 0;
    case CB_SETITEMHEIGHT:
        return SetItemHeight(hwnd, *w, s, wParam, lParam);
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        // WS_VSCROLL and WS_HSCROLL are the dropped list's: the control itself has no frame.
        return 0;
    case WM_WINDOWPOSCHANGING:
        // A height given to a drop-down combo box is its list's; the control keeps its field's.
        if (auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            position != nullptr && DropsDown(*w) && (position->flags & SWP_NOSIZE) == 0) {
            // A height equal to the closed one comes from FitHeight or an unchanged size and says
            // nothing about the list. Given 150 with a closed height of 22, listHeight becomes 150
            // and the control is held at 22.
            if (position->cy != ClosedHeight(s))
                s.listHeight = position->cy;
            position->cy = ClosedHeight(s);
        }
        return 0;
    case kComboUserChoice:
        return Choose(hwnd, s, static_cast<int>(wParam));
    case CB_GETITEMHEIGHT:
        return static_cast<int>(wParam) == -1 ? s.fieldHeight : s.itemHeight;
    case WM_PAINT:
        return Paint(hwnd, *w, s);
    case WM_ERASEBKGND:
        return 1;
    case WM_GETTEXT:
        return CopyText(SelectedText(s), reinterpret_cast<WCHAR*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(SelectedText(s).size());
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the sender's request to redraw at once.
        if (LOWORD(static_cast<DWORD>(lParam)))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_CANCELMODE:
        // An open list does not outlive the focus or a disabled control; it closes without
        // changing the selection.
        CloseList(hwnd, s, false);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (DropsDown(*w))
            OpenList(hwnd);
        else
            SetFocus(hwnd);
        return 0;
    case WM_KEYDOWN:
        // Handled here only to open; with the list open, F4 goes on to ListKey, which takes the
        // highlighted item.
        if (wParam == static_cast<WPARAM>(VK_F4) && s.list == nullptr) {
            OpenList(hwnd);
            return 0;
        }
        return s.list != nullptr ? ListKey(hwnd, s, wParam) : Key(hwnd, s, wParam);
    case WM_SYSKEYDOWN:
        // Alt+Down or Alt+Up opens the list, or closes it with the highlighted item chosen.
        if (wParam != static_cast<WPARAM>(VK_DOWN) && wParam != static_cast<WPARAM>(VK_UP))
            return DefWindowProcW(hwnd, message, wParam, lParam);
        if (s.list != nullptr)
            CloseList(hwnd, s, true);
        else
            OpenList(hwnd);
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel scrolls an open list but leaves the selection of a closed control as it is.
        if (s.list != nullptr)
            ScrollByWheel(s, wParam);
        return 0;
    case WM_GETDLGCODE:
        // While the list is open, Return and Escape are the list's, not the dialog's.
        return DLGC_WANTARROWS | DLGC_WANTCHARS |
               (s.list != nullptr &&
                        (wParam == static_cast<WPARAM>(VK_RETURN) || wParam == static_cast<WPARAM>(VK_ESCAPE))
                    ? DLGC_WANTMESSAGE
                    : 0);
    case WM_DESTROY:
        // Done while the control's window still exists, before WM_NCDESTROY lets go of the state.
        CloseList(hwnd, s, false);
        return 0;
    case WM_NCDESTROY:
        // Drops the control's share of the state, so s must not be used after this.
        w->control.reset();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

RECT ListRow(const ComboState& s, const RECT& client, int index) {
    // Rows are placed relative to the first one shown: with a top of 3 and a height of 16, item 5
    // starts 32 pixels down.
    const LONG top = client.top + (index - s.top) * static_cast<LONG>(s.itemHeight);
    return RECT{client.left, top, client.right, top + static_cast<LONG>(s.itemHeight)};
}

// The item at a client point of the open list; -1 outside the items.
int ListItemAt(const ComboState& s, const RECT& client, POINT p) {
    if (!Contains(client, p))
        return -1;
    // The reverse of ListRow: 40 pixels down with a top of 3 and a height of 16 is item 3 + 2 = 5.
    // The space below the last item gives -1.
    const int index = s.top + static_cast<int>((p.y - client.top) / static_cast<LONG>(s.itemHeight));
    return index < Count(s) ? index : -1;
}

void PaintList(HWND list, ComboState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    if (dc == nullptr)
        return;
    RECT client{};
    GetClientRect(list, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    const Window* combo = Lookup(s.combo);
    HGDIOBJ oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    // One row past the full ones is included, in case the client area shows part of it.
    const int end = std::min(Count(s), s.top + ListRows(s) + 1);
    for (int i = s.top; combo != nullptr && i < end; ++i) {
        const RECT r = ListRow(s, client, i);
        const bool hot = i == s.hot;
        const ComboItem& item = s.items[static_cast<std::size_t>(i)];
        if (OwnerDrawn(*combo)) {
            DRAWITEMSTRUCT d{ODT_COMBOBOX,
                             static_cast<UINT>(combo->id),
                             static_cast<UINT>(i),
                             ODA_DRAWENTIRE,
                             hot ? ODS_SELECTED : 0u,
                             s.combo,
                             dc,
                             r,
                             item.data};
            SendMessageW(GetParent(s.combo), WM_DRAWITEM, static_cast<WPARAM>(combo->id),
                         reinterpret_cast<LPARAM>(&d));
            // The parent's drawing code ran in between and may have destroyed the control; a null
            // here ends the loop before the control is used again.
            combo = Lookup(s.combo);
            continue;
        }
        PaintTextRow(dc, r, item.text, hot);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(list, &ps);
}

// The open list holds the capture: the pointer highlights the item under it, a release over an
// item chooses it, a press outside the list (the control's field too) or the capture taken by
// another window closes it as it was.
LRESULT ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(list);
    // This copy keeps the state alive through the whole message, even when handling it destroys
    // the list or the control.
    const std::shared_ptr<void> state = w != nullptr ? w->control : nullptr;
    auto* s = static_cast<ComboState*>(state.get());
    if (s == nullptr)
        return DefWindowProcW(list, message, wParam, lParam);
    RECT client{};
    GetClientRect(list, &client);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT:
        PaintList(list, *s);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        // Sets the highlight directly instead of through SetHot, so the list does not scroll under
        // the pointer.
        if (const int item = ListItemAt(*s, client, p); item >= 0 && item != s->hot) {
            s->hot = item;
            InvalidateRect(list, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        POINT screen = p;
        ClientToScreen(list, &screen);
        // With the capture held, presses on the scroll bar arrive as client messages too, so the
        // bar has to be tested for by screen position.
        if (message == WM_LBUTTONDOWN && HitStandardBar(list, screen) == HTVSCROLL) {
            // Tracking the bar takes the capture from the list; the flag stops WM_CAPTURECHANGED
            // from closing it meanwhile. Afterwards the capture is taken back, provided the list
            // is still the open one.
            s->onBar = true;
            TrackStandardBar(list, HTVSCROLL, screen);
            s->onBar = false;
            if (s->list == list && IsWindow(list))
                SetCapture(list);
            return 0;
        }
        RECT all{};
        // The window rectangle includes the border and the scroll bar, so a press there does not
        // count as outside.
        GetWindowRect(list, &all);
        if (!Contains(all, screen))
            CloseList(s->combo, *s, false);
        return 0;
    }
    case WM_LBUTTONUP:
        // The release that ends the press on the control's field lies outside the items and is
        // ignored, so one click leaves the list open.
        if (const int item = ListItemAt(*s, client, p); item >= 0) {
            s->hot = item;
            CloseList(s->combo, *s, true);
        }
        return 0;
    case WM_MOUSEWHEEL:
        ScrollByWheel(*s, wParam);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the pointer: the list closes as it was.
        if (!s->onBar && s->list == list)
            CloseList(s->combo, *s, false);
        return 0;
    case WM_VSCROLL:
        // A zero lParam marks the window's own scroll bar as the sender, not a separate scroll bar
        // control.
        if (lParam == 0)
            ScrollList(*s, bars::ScrolledTop(wParam, s->top, ListRows(*s), Count(*s)));
        return 0;
    case WM_NCDESTROY:
        // When the list is destroyed by some way other than CloseList, this lets the control open
        // a new one; CloseList has already cleared the handle.
        if (s->list == list)
            s->list = nullptr;
        w->control.reset();
        return 0;
    default:
        return DefWindowProcW(list, message, wParam, lParam);
    }
}

} // namespace

void RegisterComboBoxClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    // With this style a quick second press arrives as WM_LBUTTONDBLCLK, which ComboProc treats
    // like a first one.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &ComboProc;
    c.lpszClassName = u"ComboBox";
    classes.Register(c);
    // The list's class has to be registered before a combo box can open, as OpenList creates its
    // window by this name.
    WNDCLASSW list{};
    list.lpfnWndProc = &ListProc;
    list.lpszClassName = kListClass;
    classes.Register(list);
}

} // namespace user
