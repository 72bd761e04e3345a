// The system list box: items, the selection, scrolling (to the selection, and by the mouse wheel)
// and the items' picture. Owner-drawn
// items are painted by the parent through WM_DRAWITEM.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/ScrollBarParts.h"
#include "platform/user/dialog_api.h"
#include "platform/user/input_api.h"
#include "platform/user/listbox.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/scrollbar.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"
#include "platform/win32/text.h"

namespace user {
namespace {

// Implements the ListBox window class: its LB_ messages, keyboard, mouse, scrolling and painting.
// ListProc looks up the Window, takes its ListState (made on first use, dropped at WM_NCDESTROY)
// and passes both to a handler. Handlers change the state and invalidate; Paint later draws from
// the state and brings the scroll bar in line with it. Selection by key or mouse goes through
// Select, which tells the parent. Since the parent may destroy the window while it handles a
// message, code that still needs the window afterwards must look the handle up again.
constexpr UINT kDefaultItemHeight = 16;

struct ListItem {
    std::u16string text;
    // The program's own word for the item, handed to the parent in WM_DRAWITEM when the list is
    // owner-drawn.
    ULONG_PTR data = 0;
};

struct ListState {
    std::vector<ListItem> items;
    // Either -1 for no selection or a valid index; Insert and Delete shift it so that it stays
    // with its item.
    int current = -1;
    int top = 0;
    // A divisor in the row arithmetic, so it must not be zero: LB_SETITEMHEIGHT takes 1 to 255 and
    // Measure raises 0 to 1.
    UINT itemHeight = kDefaultItemHeight;
    HFONT font = nullptr;
    bool redraw = true; // WM_SETREDRAW: items added or deleted while it is off ask for no paint
};

ListState& StateOf(Window& w) {
    if (!w.control)
        w.control = std::make_shared<ListState>();
    // The cast is unchecked: control must hold a ListState for every window that reaches this
    // procedure.
    return *static_cast<ListState*>(w.control.get());
}

bool OwnerDrawn(const Window& w) {
    return (w.style & LBS_OWNERDRAWFIXED) != 0;
}

bool Valid(const ListState& s, WPARAM index) {
    // A negative index becomes a huge unsigned value and fails here too; in an empty list no index
    // is valid.
    return static_cast<std::size_t>(index) < s.items.size();
}

int Count(const ListState& s) {
    return static_cast<int>(s.items.size());
}

// An owner-drawn list box without LBS_HASSTRINGS keeps the word it is given as the item's data.
ListItem ItemFrom(const Window& w, LPARAM value) {
    if (OwnerDrawn(w) && (w.style & LBS_HASSTRINGS) == 0)
        return {{}, static_cast<ULONG_PTR>(value)};
    // The text is copied, so the caller's buffer need not outlive the message. A null pointer
    // gives an empty item.
    const auto* text = reinterpret_cast<LPCWSTR>(value);
    return {text ? std::u16string(text) : std::u16string(), 0};
}

// Whole items the client area shows, at least one.
int VisibleItems(const Window& w, const ListState& s) {
    const RECT client = ClientArea(w);
    // A client area 92 high with items of 16 gives 5; the partial sixth is not counted. The
    // minimum of one keeps paging and scrolling workable in a very small window.
    return std::max<int>(1, static_cast<int>((client.bottom - client.top) / static_cast<LONG>(s.itemHeight)));
}

RECT ItemRect(const Window& w, const ListState& s, int index) {
    const RECT client = ClientArea(w);
    // With top 3 and height 16, item 5 starts 32 below the client's top. Items scrolled out of
    // view get rectangles outside the client area.
    const LONG top = client.top + (index - s.top) * static_cast<LONG>(s.itemHeight);
    return {client.left, top, client.right, top + static_cast<LONG>(s.itemHeight)};
}

void ShowSelection(const Window& w, ListState& s) {
    if (s.current < 0)
        return;
    // Scrolls no further than needed: with 5 visible and top 0, selecting item 7 makes top 3, so
    // items 3 to 7 show.
    const int visible = VisibleItems(w, s);
    if (s.current < s.top)
        s.top = s.current;
    else if (s.current >= s.top + visible)
        s.top = s.current - visible + 1;
}

// Windows keeps a list box, unless LBS_NOINTEGRALHEIGHT, a whole number of items high: its height
// shrinks by what its client area holds of a partial item, so no item shows cut at the bottom.
void FitWholeItems(HWND hwnd, const Window& w, const ListState& s) {
    if ((w.style & LBS_NOINTEGRALHEIGHT) != 0)
        return;
    const LONG height = w.ClientHeight();
    const LONG partial = height % static_cast<LONG>(s.itemHeight);
    // The resize brings another WM_SIZE, and a partial of 0 ends that second round: 100 with items
    // of 16 shrinks by 4 to 96. A list no higher than one item is left alone, or it could shrink
    // to nothing.
    if (partial == 0 || height <= static_cast<LONG>(s.itemHeight))
        return;
    SetWindowPos(hwnd, nullptr, 0, 0, w.window.right - w.window.left,
                 w.window.bottom - w.window.top - partial, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KeepTopInRange(const Window& w, ListState& s) {
    // Leaves no blank rows below the last item while others are hidden above: 10 items with 5
    // visible limit top to 5, and a list that fits whole stays at 0.
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - VisibleItems(w, s)));
}

LRESULT Insert(Window& w, ListState& s, int at, LPARAM value) {
    // LB_ADDSTRING passes -1 to append.
    if (at < 0 || at > Count(s))
        at = Count(s);
    s.items.insert(s.items.begin() + at, ItemFrom(w, value));
    // Inserting at or before the selected item moves that item down one, so the index follows it:
    // current 2 becomes 3 after an insert at 2.
    if (s.current >= at)
        ++s.current;
    if (s.redraw)
        InvalidateRect(w.handle, nullptr, TRUE);
    return at;
}

LRESULT Delete(Window& w, ListState& s, WPARAM index) {
    if (!Valid(s, index))
        return LB_ERR;
    const auto at = static_cast<int>(index);
    s.items.erase(s.items.begin() + at);
    // Deleting the selected item leaves nothing selected, without telling the parent; deleting one
    // before it moves the index back.
    if (s.current == at)
        s.current = -1;
    else if (s.current > at)
        --s.current;
    KeepTopInRange(w, s);
    if (s.redraw)
        InvalidateRect(w.handle, nullptr, TRUE);
    return Count(s);
}

LRESULT ItemMessage(Window& w, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_ADDSTRING:
        return Insert(w, s, -1, lParam);
    case LB_INSERTSTRING:
        // Accepts 0 to the count, where the count itself appends, and -1, which appends too.
        if (static_cast<int>(wParam) != -1 &&
            (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) > Count(s)))
            return LB_ERR;
        return Insert(w, s, static_cast<int>(wParam), lParam);
    case LB_DELETESTRING:
        return Delete(w, s, wParam);
    case LB_RESETCONTENT:
        s.items.clear();
        s.current = -1;
        s.top = 0;
        InvalidateRect(w.handle, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETCOUNT:
        return Count(s);
    case LB_GETCURSEL:
        return s.current;
    // Unlike Select, this sends no LBN_SELCHANGE.
    case LB_SETCURSEL:
        // -1 clears the selection; any other index outside the list also clears it and answers LB_ERR.
        s.current = Valid(s, wParam) ? static_cast<int>(wParam) : -1;
        ShowSelection(w, s);
        InvalidateRect(w.handle, nullptr, TRUE);
        return Valid(s, wParam) ? s.current : LB_ERR;
    case LB_GETTEXT:
        if (!Valid(s, wParam) || lParam == 0)
            return LB_ERR;
        // The limit is the item's length plus the terminator, so the caller's buffer must hold
        // LB_GETTEXTLEN + 1 characters.
        return static_cast<LRESULT>(win32::CopyTruncated(
            s.items[wParam].text, reinterpret_cast<WCHAR*>(lParam), s.items[wParam].text.size() + 1));
    case LB_GETTEXTLEN:
        return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].text.size()) : LB_ERR;
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETTOPINDEX:
        // The item at the top, or as near it as the list's end lets it be.
        if (!Valid(s, wParam))
            return LB_ERR;
        s.top = static_cast<int>(wParam);
        KeepTopInRange(w, s);
        InvalidateRect(w.handle, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        if (!Valid(s, wParam) || lParam == 0)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(w, s, static_cast<int>(wParam));
        return 1;
    }
    case LB_GETITEMDATA:
        return Valid(s, wParam) ? static_cast<LRESULT>(s.items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(s, wParam))
            return LB_ERR;
        s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return LB_OKAY;
    case LB_SETITEMHEIGHT:
        if (lParam <= 0 || lParam > 255)
            return LB_ERR;
        s.itemHeight = static_cast<UINT>(lParam);
        InvalidateRect(w.handle, nullptr, TRUE);
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return s.itemHeight;
    case LB_ITEMFROMPOINT: {
        // The item under a client point in the low word; the high word is 1 outside every item.
        const RECT client = ClientArea(w);
        const LONG y = GET_Y_LPARAM(lParam);
        const LONG x = GET_X_LPARAM(lParam);
        // A point above the client area is handled apart because division rounds toward zero: -5 /
        // 16 is 0, which would count as the top row. With top 2 and height 16, y 40 is row 2, item
        // 4.
        const int row =
            y < client.top ? -1 : static_cast<int>((y - client.top) / static_cast<LONG>(s.itemHeight));
        const int item = s.top + row;
        const bool outside = row < 0 || item >= Count(s) || x < client.left || x >= client.right;
        // Outside the items the answer still names the nearest end of the list, or 0 when it is
        // empty, so callers must check the high word first.
        return MAKELPARAM(std::clamp(item, 0, std::max(0, Count(s) - 1)), outside ? 1 : 0);
    }
    default:
        return LB_ERR;
    }
}

// The parent runs before this returns and may destroy the list box. Callers must not use the
// window or its state afterwards without a new Lookup.
void Notify(HWND hwnd, const Window& w, WORD code) {
    if ((w.style & LBS_NOTIFY) != 0)
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<int>(w.id), code),
                     reinterpret_cast<LPARAM>(hwnd));
}

// Selects an item as the user does: LBN_SELCHANGE when the selection moved.
void Select(HWND hwnd, Window& w, ListState& s, int index) {
    if (index < 0 || index >= Count(s) || index == s.current)
        return;
    // The state is complete before Notify, because the parent may ask for LB_GETCURSEL while
    // handling the message, and Notify comes last because the window may be gone after it.
    s.current = index;
    ShowSelection(w, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, w, LBN_SELCHANGE);
}

LRESULT Key(HWND hwnd, Window& w, ListState& s, WPARAM key) {
    if (s.items.empty())
        return 0;
    const int last = Count(s) - 1;
    const int page = VisibleItems(w, s);
    const int from = s.current;
    int to = from;
    switch (key) {
    case VK_DOWN:
    case VK_RIGHT:
        // With nothing selected, both up and down start at the first item.
        to = from < 0 ? 0 : std::min(from + 1, last);
        break;
    case VK_UP:
    case VK_LEFT:
        to = from < 0 ? 0 : std::max(from - 1, 0);
        break;
    case VK_NEXT:
        // A page moves one item less than the visible count, so one item of context remains: with
        // 5 visible, item 2 goes to 6 on page down and to 0 on page up.
        to = std::min(std::max(from, 0) + page - 1, last);
        break;
    case VK_PRIOR:
        to = std::max(std::max(from, 0) - page + 1, 0);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = last;
        break;
    default:
        return 0;
    }
    Select(hwnd, w, s, to);
    return 0;
}

// A press on an item selects it; a double-click on one then tells the parent (LBN_DBLCLK).
LRESULT Click(HWND hwnd, Window& w, ListState& s, LPARAM point, bool twice) {
    SetFocus(hwnd);
    // Moving the focus sends messages whose handlers may destroy this window, and the state with
    // it.
    Window* again = Lookup(hwnd);
    if (again == nullptr)
        return 0;
    const auto hit = static_cast<DWORD>(ItemMessage(w, s, LB_ITEMFROMPOINT, 0, point));
    // A press below the last item takes the focus but changes no selection, and a double-click
    // there sends nothing.
    if (HIWORD(hit) != 0)
        return 0;
    Select(hwnd, w, s, LOWORD(hit));
    // Select may have notified the parent, which may have closed the window, so the handle is
    // looked up once more.
    if (Window* still = twice ? Lookup(hwnd) : nullptr)
        Notify(hwnd, *still, LBN_DBLCLK);
    return 0;
}

void Measure(HWND hwnd, Window& w, ListState& s) {
    // The height is filled in beforehand, so a parent that does not answer WM_MEASUREITEM leaves
    // the default.
    MEASUREITEMSTRUCT m{ODT_LISTBOX, static_cast<UINT>(w.id), 0, 0, kDefaultItemHeight, 0};
    SendMessageW(GetParent(hwnd), WM_MEASUREITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&m));
    if (Lookup(hwnd) != nullptr)
        s.itemHeight = std::max<UINT>(1, m.itemHeight);
}

void PaintItem(HWND hwnd, const Window& w, const ListState& s, HDC dc, int index, bool focused) {
    const RECT r = ItemRect(w, s, index);
    const bool selected = index == s.current;
    const ListItem& item = s.items[static_cast<std::size_t>(index)];
    // The parent paints the whole row, background and highlight included. ODS_FOCUS goes only to
    // the selected item, and only while the list has the focus.
    if (OwnerDrawn(w)) {
        DRAWITEMSTRUCT d{ODT_LISTBOX,
                         static_cast<UINT>(w.id),
                         static_cast<UINT>(index),
                         ODA_DRAWENTIRE,
                         (selected ? ODS_SELECTED : 0u) | (selected && focused ? ODS_FOCUS : 0u),
                         hwnd,
                         dc,
                         r,
                         item.data};
        SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&d));
        return;
    }
    PaintTextRow(dc, r, item.text, selected);
}

// The vertical bar of a list box with WS_VSCROLL: its range is the items, its page the items the
// client area shows, its position the top item. Redrawn only when that changed.
void SyncBar(HWND hwnd, const Window& w, const ListState& s) {
    if ((w.style & WS_VSCROLL) == 0)
        return;
    SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(hwnd, SB_VERT, &now);
    // The maximum is the last index, not the count: 10 items with a page of 5 give range 0 to 9
    // and a last position of 5, the same limit as KeepTopInRange.
    const SCROLLINFO wanted{sizeof wanted,
                            SIF_RANGE | SIF_PAGE | SIF_POS,
                            0,
                            std::max(0, Count(s) - 1),
                            static_cast<UINT>(VisibleItems(w, s)),
                            s.top,
                            0};
    if (now.nMin != wanted.nMin || now.nMax != wanted.nMax || now.nPage != wanted.nPage ||
        now.nPos != wanted.nPos)
        SetScrollInfo(hwnd, SB_VERT, &wanted, TRUE);
}

// The list's own bar moves the top item.
LRESULT Scrolled(HWND hwnd, Window& w, ListState& s, WPARAM wParam) {
    const int page = VisibleItems(w, s);
    s.top = bars::ScrolledTop(wParam, s.top, page, Count(s));
    KeepTopInRange(w, s);
    // The bar itself moves in the paint this asks for, through SyncBar.
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT Paint(HWND hwnd, Window& w, ListState& s) {
    SyncBar(hwnd, w, s);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return 0;
    const RECT client = ClientArea(w);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    const bool focused = GetFocus() == hwnd;
    // One row beyond the whole ones, so that a partial row at the bottom is drawn too when the
    // height is not a multiple of the item height.
    const int end = std::min(Count(s), s.top + VisibleItems(w, s) + 1);
    for (int i = s.top; i < end; ++i)
        PaintItem(hwnd, w, s, dc, i, focused);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    ListState& s = StateOf(*w);
    // Relies on the LB_ messages being numbered in one run; those in it without a case answer
    // LB_ERR.
    if (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT)
        return ItemMessage(*w, s, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        if (OwnerDrawn(*w))
            Measure(hwnd, *w, s);
        return 0;
    case WM_PAINT:
        return Paint(hwnd, *w, s);
    // Reports the background as erased, since Paint fills the whole client area itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        FitWholeItems(hwnd, *w, s);
        if (Lookup(hwnd) == nullptr)
            return 0;
        // First brings the selection into a smaller window, then closes the gap a larger one would
        // leave after the last item.
        ShowSelection(*w, s);
        KeepTopInRange(*w, s);
        return 0;
    case WM_SETFONT:
        // The font stays the sender's: it is selected for painting and not deleted here, so it
        // must live as long as the list uses it.
        s.font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(static_cast<DWORD>(lParam)))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_SETREDRAW:
        // As Windows does, drawing on again asks for no paint: whoever turned it off invalidates.
        s.redraw = wParam != 0;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return Click(hwnd, *w, s, lParam, message == WM_LBUTTONDBLCLK);
    case WM_KEYDOWN:
        return Key(hwnd, *w, s, wParam);
    case WM_MOUSEWHEEL: {
        // Three items a notch, without touching the selection.
        const int notches = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / 120;
        s.top -= 3 * notches;
        KeepTopInRange(*w, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_VSCROLL:
        // A nonzero lParam comes from a separate scroll bar control, not the list's own bar.
        return lParam == 0 ? Scrolled(hwnd, *w, s, wParam) : 0;
    case WM_GETDLGCODE:
        // Without this the dialog manager would use the arrow keys to move between controls, and
        // Key would not see them.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCDESTROY:
        // Frees the state, so s must not be used after this.
        w->control.reset();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void PaintTextRow(HDC dc, const RECT& row, std::u16string_view text, bool selected) {
    FillRect(dc, &row, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT r = row;
    r.left += 2;
    // DT_NOPREFIX shows '&' in an item as it is rather than as an underline mark. The length is
    // passed because a string_view need not end in a null.
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void RegisterListBoxClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    // Without CS_DBLCLKS the second press would arrive as another WM_LBUTTONDOWN, and LBN_DBLCLK
    // would not be sent.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &ListProc;
    c.lpszClassName = u"ListBox";
    classes.Register(c);
}

} // namespace user
