// The common list view in report view: rows and their states, texts held or asked of the parent,
// the header, vertical scrolling, the mouse and the keys, and the rows' picture.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/ScrollBarParts.h"
#include "platform/user/dialog_api.h"
#include "platform/user/input_api.h"
#include "platform/user/listview.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/scrollbar.h"
#include "platform/user/styles.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"
#include "platform/win32/text.h"

namespace user {
namespace {

// Counts the terminator too, so a parent can hand back at most 259 characters through the buffer
// CellText lends it.
constexpr int kTextBuffer = 260;
// The states a row stores. SetRowState and InsertItem mask with these, so other bits a caller
// passes are dropped.
constexpr UINT kStates = LVIS_FOCUSED | LVIS_SELECTED;

struct Column {
    int width = 0;
    std::u16string text;
};

// The two vectors grow in step and may be shorter than the list of columns; a cell past their end
// reads as empty text.
struct Row {
    UINT state = 0;
    LPARAM data = 0;
    std::vector<std::u16string> texts; // per column; unused with LVS_OWNERDATA
    std::vector<bool> callback;        // per column: the text is asked of the parent
};

// Hangs on the window's control pointer: StateOf makes it on first use and WM_NCDESTROY drops it.
struct ViewState {
    std::vector<Column> columns;
    std::vector<Row> rows;
    DWORD exStyle = 0;
    // First row shown. Deleting rows or turning the wheel may push it out of range until
    // KeepTopInRange, reached through Redraw, pulls it back.
    int top = 0;
    int anchor = -1; // where a Shift extension starts: the row last chosen without Shift
    // Null leaves the device context's own font in place. The control does not own the font and
    // never deletes it.
    HFONT font = nullptr;
};

// Creating the state on demand lets a message that comes before WM_CREATE find one. The cast
// relies on the windows of this class keeping nothing but a ViewState in control.
ViewState& StateOf(Window& w) {
    if (!w.control)
        w.control = std::make_shared<ViewState>();
    return *static_cast<ViewState*>(w.control.get());
}

int Count(const ViewState& s) {
    return static_cast<int>(s.rows.size());
}

bool Valid(const ViewState& s, int row) {
    return row >= 0 && row < Count(s);
}

bool OwnerData(const Window& w) {
    return (w.style & LVS_OWNERDATA) != 0;
}

// Measured afresh on each call, so a new font needs no cached height refreshed. A text height of
// 13 gives rows of 16 pixels; the floor of 12 also keeps PerPage and HitRow from dividing by zero.
int RowHeight(HWND hwnd, const ViewState& s) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = s.font ? SelectObject(dc, s.font) : nullptr;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return std::max<int>(metrics.tmHeight + 3, 12);
}

// With rows of 16 pixels the header takes 21. Zero under LVS_NOCOLUMNHEADER lets all the row
// arithmetic add it without a special case.
int HeaderHeight(HWND hwnd, const Window& w, const ViewState& s) {
    return (w.style & LVS_NOCOLUMNHEADER) != 0 ? 0 : RowHeight(hwnd, s) + 5;
}

// Whole rows the client area shows below the header, at least one.
int PerPage(HWND hwnd, const Window& w, const ViewState& s) {
    // A client area 200 high with a 21 pixel header and 16 pixel rows holds 179 / 16 = 11 rows.
    // The floor of one covers a window lower than its header, where the height left is negative.
    const RECT client = ClientArea(w);
    return std::max(1, static_cast<int>(client.bottom - client.top - HeaderHeight(hwnd, w, s)) /
                           RowHeight(hwnd, s));
}

// Pure arithmetic that does not read the row, so any index will do, and a row scrolled away gets a
// rectangle outside the view. With top 5, a 21 pixel header and 16 pixel rows, row 7 spans 53 to
// 69. The width is the sum of the columns, not the client area's.
RECT RowRect(HWND hwnd, const Window& w, const ViewState& s, int row) {
    const RECT client = ClientArea(w);
    int width = 0;
    for (const Column& column : s.columns)
        width += column.width;
    const int height = RowHeight(hwnd, s);
    const LONG top = client.top + HeaderHeight(hwnd, w, s) + (row - s.top) * height;
    return {client.left, top, client.left + std::max<LONG>(width, 1), top + height};
}

// The highest top is the one that shows the last full page: 100 rows at 11 a page allow 0 to 89.
// The inner max keeps the upper bound from falling below 0, which std::clamp does not permit.
void KeepTopInRange(HWND hwnd, const Window& w, ViewState& s) {
    s.top = std::clamp(s.top, 0, std::max(0, Count(s) - PerPage(hwnd, w, s)));
}

// Scrolls by the least that shows the row: one above the view becomes the top, one below becomes
// the last whole row, so row 20 with a page of 11 gives top 10. An invalid row, such as the -1 of
// a click beside the rows, changes nothing. Callers repaint afterwards with Redraw.
void EnsureVisible(HWND hwnd, const Window& w, ViewState& s, int row) {
    if (!Valid(s, row))
        return;
    const int page = PerPage(hwnd, w, s);
    if (row < s.top)
        s.top = row;
    else if (row >= s.top + page)
        s.top = row - page + 1;
    KeepTopInRange(hwnd, w, s);
}

// The vertical bar is there while the rows do not fit; its range is the rows, its page the rows
// shown, its position the top row.
void SyncBar(HWND hwnd, Window& w, ViewState& s) {
    const bool needed = Count(s) > PerPage(hwnd, w, s);
    // ShowScrollBar is called only when the style bit disagrees with the need, so an ordinary
    // redraw leaves the frame alone.
    if (needed != ((w.style & WS_VSCROLL) != 0)) {
        ShowScrollBar(hwnd, SB_VERT, needed);
        // Changing the bar can run other code, so the window is looked up again before w and s are
        // used further.
        Window* again = Lookup(hwnd);
        if (again == nullptr)
            return;
    }
    // Comes before the early return on purpose: when all rows fit, this is what brings top back to
    // 0.
    KeepTopInRange(hwnd, w, s);
    if (!needed)
        return;
    // The upper end of the range is inclusive, hence the index of the last row. For 100 rows and a
    // page of 11 the bar stops at 99 - 11 + 1 = 89, the same limit KeepTopInRange sets.
    const SCROLLINFO info{sizeof info,
                          SIF_RANGE | SIF_PAGE | SIF_POS,
                          0,
                          std::max(0, Count(s) - 1),
                          static_cast<UINT>(PerPage(hwnd, w, s)),
                          s.top,
                          0};
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// For changes that can alter the row count, the page or top: the bar is settled and top clamped
// before the repaint is asked for. Changes to a cell, a state or a column only invalidate.
void Redraw(HWND hwnd, Window& w, ViewState& s) {
    SyncBar(hwnd, w, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The caller sets the code and passes the header that begins its larger structure, so the parent
// can cast the pointer back to the whole. The send is synchronous: the parent may delete rows or
// destroy the window before it returns, so callers must check both again before using them.
LRESULT Notify(HWND hwnd, const Window& w, NMHDR& header) {
    header.hwndFrom = hwnd;
    header.idFrom = static_cast<UINT_PTR>(w.id);
    return SendMessageW(GetParent(hwnd), WM_NOTIFY, static_cast<WPARAM>(w.id),
                        reinterpret_cast<LPARAM>(&header));
}

// Sets the states in mask of one row; LVN_ITEMCHANGED when they changed. A newly focused row takes
// the focus from the row that had it.
void SetRowState(HWND hwnd, ViewState& s, int row, UINT state, UINT mask) {
    mask &= kStates;
    if (!Valid(s, row))
        return;
    // The old holder loses the focus before this row gains it. The nested call only clears the
    // bit, so it never reaches this loop itself and the recursion stays one level deep.
    if ((mask & LVIS_FOCUSED) != 0 && (state & LVIS_FOCUSED) != 0)
        for (int other = 0; other < Count(s); ++other)
            if (other != row && (s.rows[static_cast<std::size_t>(other)].state & LVIS_FOCUSED) != 0)
                SetRowState(hwnd, s, other, 0, LVIS_FOCUSED);
    // The nested calls notified the parent, so both the window and the row have to be checked
    // anew.
    Window* w = Lookup(hwnd);
    if (w == nullptr || !Valid(s, row))
        return;
    const UINT old = s.rows[static_cast<std::size_t>(row)].state;
    // Bits outside mask survive: a selected row given LVIS_FOCUSED under the mask LVIS_FOCUSED
    // ends up with both.
    const UINT now = (old & ~mask) | (state & mask);
    // Choose and Extend run over all the rows and rely on this to notify only for those that
    // really change.
    if (now == old)
        return;
    // Stored before the notification, so a parent that asks for the state while handling it gets
    // the new one.
    s.rows[static_cast<std::size_t>(row)].state = now;
    InvalidateRect(hwnd, nullptr, TRUE);
    NMLISTVIEW change{};
    change.hdr.code = LVN_ITEMCHANGED;
    change.iItem = row;
    change.uNewState = now;
    change.uOldState = old;
    change.uChanged = LVIF_STATE;
    change.lParam = s.rows[static_cast<std::size_t>(row)].data;
    Notify(hwnd, *w, change.hdr);
}

// Every row's states; rows may go while the parent answers, so the count is read again each time.
void SetAllStates(HWND hwnd, ViewState& s, UINT state, UINT mask) {
    if ((mask & LVIS_FOCUSED) != 0 && (state & LVIS_FOCUSED) != 0) {
        // One row at most is focused: focusing "every row" focuses the first.
        SetRowState(hwnd, s, 0, state, mask);
        // With the bit left in, the loop below would hand the focus from row to row and leave it
        // on the last.
        mask &= ~LVIS_FOCUSED;
    }
    for (int row = 0; row < Count(s) && Lookup(hwnd) != nullptr; ++row)
        SetRowState(hwnd, s, row, state, mask);
}

int FocusedRow(const ViewState& s) {
    for (int row = 0; row < Count(s); ++row)
        if ((s.rows[static_cast<std::size_t>(row)].state & LVIS_FOCUSED) != 0)
            return row;
    return -1;
}

// Shrinking drops rows from the end together with their states; growing adds rows with no state
// and no text. A negative count empties the list.
void Resize(ViewState& s, int count) {
    count = std::max(0, count);
    s.rows.resize(static_cast<std::size_t>(count));
}

// The text of a cell: held, or asked of the parent.
std::u16string CellText(HWND hwnd, const Window& w, const ViewState& s, int row, int column) {
    const Row& r = s.rows[static_cast<std::size_t>(row)];
    const auto at = static_cast<std::size_t>(column);
    // A column beyond the stored texts gives an empty string. A negative column becomes a huge
    // index in the cast and ends the same way.
    if (!OwnerData(w) && (at >= r.callback.size() || !r.callback[at]))
        return at < r.texts.size() ? r.texts[at] : std::u16string();
    // The parent may write into this buffer or point pszText at a string of its own; either way
    // the text is copied before returning.
    std::array<WCHAR, kTextBuffer> buffer{};
    NMLVDISPINFOW info{};
    info.hdr.code = LVN_GETDISPINFOW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = kTextBuffer;
    info.item.lParam = r.data;
    Notify(hwnd, w, info.hdr);
    // The callback marker is a special pointer value, not a string, so it must be caught before
    // anything is read through it.
    if (info.item.pszText == nullptr || info.item.pszText == LPSTR_TEXTCALLBACKW)
        return {};
    std::u16string text(info.item.pszText);
    // Text in the lent buffer is held to 259 characters; a string of the parent's own is taken at
    // full length.
    return text.substr(0, info.item.pszText == buffer.data() ? kTextBuffer - 1 : text.size());
}

// The header, the space right of the last column and the space below the last row all give -1. A
// row cut off by the bottom edge can still be hit.
int HitRow(HWND hwnd, const Window& w, const ViewState& s, POINT p) {
    const RECT client = ClientArea(w);
    const int header = HeaderHeight(hwnd, w, s);
    if (p.x < client.left || p.x >= client.right || p.y < client.top + header || p.y >= client.bottom)
        return -1;
    // With top 5, a 21 pixel header and 16 pixel rows, y = 60 gives 5 + 39 / 16 = row 7. The
    // result may lie past the last row, which the return statement checks.
    const int row = s.top + static_cast<int>(p.y - client.top - header) / RowHeight(hwnd, s);
    const RECT r = RowRect(hwnd, w, s, row);
    return Valid(s, row) && p.x < r.right ? row : -1;
}

// A negative position inserts first and one past the end appends; the return value tells where the
// row went. Under LVS_OWNERDATA it is refused, since there the rows come from LVM_SETITEMCOUNT.
// The initial state is stored without an LVN_ITEMCHANGED.
LRESULT InsertItem(HWND hwnd, Window& w, ViewState& s, const LVITEMW* item) {
    if (item == nullptr || OwnerData(w))
        return -1;
    const int at = std::clamp(item->iItem, 0, Count(s));
    Row row;
    if ((item->mask & LVIF_TEXT) != 0 && item->pszText != nullptr) {
        // Compared as a pointer, before any string is built from it.
        const bool callback = item->pszText == LPSTR_TEXTCALLBACKW;
        row.texts.push_back(callback ? std::u16string() : std::u16string(item->pszText));
        row.callback.push_back(callback);
    }
    if ((item->mask & LVIF_PARAM) != 0)
        row.data = item->lParam;
    if ((item->mask & LVIF_STATE) != 0)
        row.state = item->state & item->stateMask & kStates;
    s.rows.insert(s.rows.begin() + at, std::move(row));
    Redraw(hwnd, w, s);
    return at;
}

// The row comes from the message's wParam, passed as index, and not from item->iItem; only the
// column is read from the item.
LRESULT SetItemText(HWND hwnd, Window& w, ViewState& s, int index, const LVITEMW* item) {
    if (item == nullptr || OwnerData(w) || !Valid(s, index) || item->iSubItem < 0)
        return FALSE;
    Row& row = s.rows[static_cast<std::size_t>(index)];
    const auto at = static_cast<std::size_t>(item->iSubItem);
    // Both vectors must keep the same length. Setting column 3 of a row with one text makes four
    // entries, columns 1 and 2 being empty and held here.
    if (row.texts.size() <= at) {
        row.texts.resize(at + 1);
        row.callback.resize(at + 1);
    }
    // The flag is set first because the next line reads it. A null text clears the cell, and the
    // callback marker leaves the held text empty.
    row.callback[at] = item->pszText == LPSTR_TEXTCALLBACKW;
    row.texts[at] = item->pszText == nullptr || row.callback[at] ? std::u16string() : item->pszText;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// The search starts after from, so -1 covers the list from row 0, and passing each result back in
// visits all matches until -1. A row must meet every flag given; with neither flag the next row
// matches.
LRESULT GetNextItem(const ViewState& s, int from, UINT flags) {
    for (int row = std::max(from + 1, 0); row < Count(s); ++row) {
        const UINT state = s.rows[static_cast<std::size_t>(row)].state;
        if (((flags & LVNI_FOCUSED) == 0 || (state & LVIS_FOCUSED) != 0) &&
            ((flags & LVNI_SELECTED) == 0 || (state & LVIS_SELECTED) != 0))
            return row;
    }
    return -1;
}

// Answers the messages ViewProc routes here by number. One it does not handle returns 0 and does
// not reach DefWindowProcW.
LRESULT ViewMessage(HWND hwnd, Window& w, ViewState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read as a signed int so that a caller's -1 stays -1: it means every row for LVM_SETITEMSTATE
    // and "from the start" for LVM_GETNEXTITEM. For LVM_SETITEMCOUNT it is the count.
    const int index = static_cast<int>(wParam);
    switch (message) {
    case LVM_GETITEMCOUNT:
        return Count(s);
    case LVM_SETITEMCOUNT:
        Resize(s, index);
        Redraw(hwnd, w, s);
        return TRUE;
    case LVM_INSERTITEMW:
        return InsertItem(hwnd, w, s, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM:
        if (!Valid(s, index))
            return FALSE;
        // The rows after it move up one index and keep their states. Redraw then lowers top if the
        // shorter list requires it.
        s.rows.erase(s.rows.begin() + index);
        Redraw(hwnd, w, s);
        return TRUE;
    case LVM_DELETEALLITEMS:
        s.rows.clear();
        s.top = 0;
        Redraw(hwnd, w, s);
        return TRUE;
    case LVM_SETITEMTEXTW:
        return SetItemText(hwnd, w, s, index, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMTEXTW: {
        auto* item = reinterpret_cast<LVITEMW*>(lParam);
        if (item == nullptr || !Valid(s, index) || item->pszText == nullptr || item->cchTextMax <= 0)
            return 0;
        const std::u16string text = CellText(hwnd, w, s, index, item->iSubItem);
        return static_cast<LRESULT>(
            win32::CopyTruncated(text, item->pszText, static_cast<std::size_t>(item->cchTextMax)));
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
        if (item == nullptr)
            return FALSE;
        if (index == -1)
            SetAllStates(hwnd, s, item->state, item->stateMask);
        else if (Valid(s, index))
            SetRowState(hwnd, s, index, item->state, item->stateMask);
        else
            return FALSE;
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return Valid(s, index) ? static_cast<LRESULT>(s.rows[static_cast<std::size_t>(index)].state &
                                                      static_cast<UINT>(lParam))
                               : 0;
    // Counted from the rows on each call, so no separate total has to be kept in step with
    // SetRowState, inserts and deletes.
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s.rows.begin(), s.rows.end(),
                             [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM:
        return GetNextItem(s, index, LOWORD(static_cast<DWORD>(lParam)));
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || !Valid(s, index))
            return FALSE;
        *rect = RowRect(hwnd, w, s, index);
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (hit == nullptr)
            return -1;
        // A hit is reported as on the label wherever in the row it falls, and the sub-item is
        // always 0; the header counts as nowhere.
        hit->iItem = HitRow(hwnd, w, s, hit->pt);
        hit->iSubItem = 0;
        hit->flags = hit->iItem < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
        return hit->iItem;
    }
    // An index that is no row scrolls nothing and returns FALSE.
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, w, s, index);
        Redraw(hwnd, w, s);
        return Valid(s, index);
    case LVM_GETTOPINDEX:
        return s.top;
    case LVM_GETCOUNTPERPAGE:
        return PerPage(hwnd, w, s);
    case LVM_INSERTCOLUMNW: {
        const auto* column = reinterpret_cast<const LVCOLUMNW*>(lParam);
        if (column == nullptr || index < 0)
            return -1;
        // An index past the end appends, so with two columns index 9 becomes 2. A column given
        // without LVCF_WIDTH starts 0 wide.
        const int at = std::min(index, static_cast<int>(s.columns.size()));
        Column c;
        if ((column->mask & LVCF_WIDTH) != 0)
            c.width = std::max(0, column->cx);
        if ((column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr)
            c.text = column->pszText;
        s.columns.insert(s.columns.begin() + at, std::move(c));
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case LVM_GETCOLUMNWIDTH:
        return index >= 0 && index < static_cast<int>(s.columns.size())
                   ? s.columns[static_cast<std::size_t>(index)].width
                   : 0;
    case LVM_SETCOLUMNWIDTH:
        if (index < 0 || index >= static_cast<int>(s.columns.size()))
            return FALSE;
        s.columns[static_cast<std::size_t>(index)].width = std::max(0, static_cast<int>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s.exStyle;
        // A zero mask replaces the whole style. From 0x20, the value 0x01 gives 0x01 with mask 0
        // but 0x21 with mask 0x01. The style from before the change is returned.
        const DWORD mask = wParam == 0 ? ~DWORD{0} : static_cast<DWORD>(wParam);
        s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(s.exStyle);
    default:
        return 0;
    }
}

bool SingleSelection(const Window& w) {
    return (w.style & LVS_SINGLESEL) != 0;
}

// The user's choice of one row: it alone is selected and it has the focus.
void Choose(HWND hwnd, ViewState& s, int row) {
    // Later Shift clicks and Shift keys extend from here.
    s.anchor = row;
    for (int other = 0; other < Count(s) && Lookup(hwnd) != nullptr; ++other)
        if (other != row)
            SetRowState(hwnd, s, other, 0, LVIS_SELECTED);
    // Both states are set in one call, so the chosen row sends one LVN_ITEMCHANGED, after those of
    // the rows that lost the selection.
    SetRowState(hwnd, s, row, LVIS_SELECTED | LVIS_FOCUSED, kStates);
}

// Selects the rows from the anchor to row, the focus moving to row.
void Extend(HWND hwnd, ViewState& s, int row) {
    // The anchor stays where it is, so successive extensions pivot on it: from anchor 5, going to
    // row 8 selects 5 to 8 and then going to row 3 selects 3 to 5. Without a valid anchor the
    // focused row serves, or else row 0.
    const int anchor = Valid(s, s.anchor) ? s.anchor : std::max(FocusedRow(s), 0);
    const int first = std::min(anchor, row), last = std::max(anchor, row);
    for (int other = 0; other < Count(s) && Lookup(hwnd) != nullptr; ++other)
        SetRowState(hwnd, s, other, other >= first && other <= last ? LVIS_SELECTED : 0, LVIS_SELECTED);
    SetRowState(hwnd, s, row, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Takes only the handle and looks the window up itself, because the steps before it may have
// destroyed the window.
void NotifyCode(HWND hwnd, UINT code) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return;
    NMHDR header{};
    header.code = code;
    Notify(hwnd, *w, header);
}

// Both buttons pass through here: focus, hit test, new states, scrolling, and last the
// notification. That order lets the parent's click handler see the finished selection. The
// notification is sent even when no row was hit.
LRESULT Click(HWND hwnd, ViewState& s, WPARAM keys, LPARAM point, bool right) {
    SetFocus(hwnd);
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    // A modifier counts if either the message or the key state reports it; a negative GetKeyState
    // means the key is down.
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    const int row = HitRow(hwnd, *w, s, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)});
    const bool several = !SingleSelection(*w);
    // A plain left click beside the rows clears the selection but leaves the focus where it was.
    // With Ctrl, Shift or the right button nothing changes.
    if (row < 0) {
        if (!right && (keys & (MK_CONTROL | MK_SHIFT)) == 0)
            SetAllStates(hwnd, s, 0, LVIS_SELECTED);
    } else if (right) {
        // A right click keeps a selection it falls in, so that the menu acts on all of it.
        if ((s.rows[static_cast<std::size_t>(row)].state & LVIS_SELECTED) == 0)
            Choose(hwnd, s, row);
        else
            SetRowState(hwnd, s, row, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (several && (keys & MK_SHIFT) != 0) {
        Extend(hwnd, s, row);
    } else if (several && (keys & MK_CONTROL) != 0) {
        // Ctrl toggles this row alone and leaves the others as they are. The row also becomes the
        // anchor for the next Shift click.
        s.anchor = row;
        SetRowState(hwnd, s, row,
                    (s.rows[static_cast<std::size_t>(row)].state ^ LVIS_SELECTED) | LVIS_FOCUSED, kStates);
    } else {
        Choose(hwnd, s, row);
    }
    // The state changes notified the parent, so the window is looked up again before scrolling.
    if ((w = Lookup(hwnd)) != nullptr) {
        EnsureVisible(hwnd, *w, s, row);
        Redraw(hwnd, *w, s);
    }
    NotifyCode(hwnd, right ? NM_RCLICK : NM_CLICK);
    return 0;
}

LRESULT Key(HWND hwnd, Window& w, ViewState& s, WPARAM key) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Comes before the check for an empty list, so the menu can be called up there too. The point
    // (-1, -1) is the convention for a context menu asked for by keyboard.
    if (key == static_cast<WPARAM>(VK_APPS) || (shift && key == static_cast<WPARAM>(VK_F10))) {
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
        return 0;
    }
    if (s.rows.empty())
        return 0;
    // -1 when no row has the focus; Up and Down then go to row 0, and the paging keys count from
    // row 0.
    const int from = FocusedRow(s);
    const int last = Count(s) - 1;
    const int page = PerPage(hwnd, w, s);
    int to = from;
    switch (key) {
    case VK_DOWN:
        to = from < 0 ? 0 : std::min(from + 1, last);
        break;
    case VK_UP:
        to = from < 0 ? 0 : std::max(from - 1, 0);
        break;
    case VK_NEXT:
        // Moves a page less one row, so that one row stays in view: with a page of 11, row 10 goes
        // to 20, and EnsureVisible then makes row 10 the top.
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
    case VK_SPACE:
        // Ctrl+Space toggles the focused row and plain Space selects it. The other rows, the focus
        // and the anchor are left alone.
        if (from >= 0)
            SetRowState(hwnd, s, from,
                        control ? s.rows[static_cast<std::size_t>(from)].state ^ LVIS_SELECTED
                                : LVIS_SELECTED,
                        LVIS_SELECTED);
        return 0;
    case 'A':
        if (control && !SingleSelection(w))
            SetAllStates(hwnd, s, LVIS_SELECTED, LVIS_SELECTED);
        return 0;
    default:
        return 0;
    }
    // Shift outranks Ctrl. Ctrl alone moves the focus without touching the selection, which lets
    // the user walk to a row and toggle it with Ctrl+Space. Under LVS_SINGLESEL Shift is ignored.
    if (shift && !SingleSelection(w))
        Extend(hwnd, s, to);
    else if (control)
        SetRowState(hwnd, s, to, LVIS_FOCUSED, LVIS_FOCUSED);
    else
        Choose(hwnd, s, to);
    if (Window* again = Lookup(hwnd)) {
        EnsureVisible(hwnd, *again, s, to);
        Redraw(hwnd, *again, s);
    }
    return 0;
}

// The band spans the whole client width, also where no column reaches. The columns start at the
// left edge with the same widths PaintRow uses, which keeps headings and cells aligned.
void PaintHeader(HWND hwnd, const Window& w, const ViewState& s, HDC dc) {
    const RECT client = ClientArea(w);
    const int height = HeaderHeight(hwnd, w, s);
    RECT band{client.left, client.top, client.right, client.top + height};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    LONG x = client.left;
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (const Column& column : s.columns) {
        RECT cell{x, client.top, x + column.width, client.top + height};
        RECT text{cell.left + 6, cell.top, cell.right - 4, cell.bottom};
        // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
        DrawTextW(dc, column.text.c_str(), static_cast<int>(column.text.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        RECT edge{cell.right - 1, cell.top + 2, cell.right, cell.bottom - 2};
        FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
        x = cell.right;
    }
    RECT line{client.left, band.bottom - 1, client.right, band.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
}

void PaintRow(HWND hwnd, const Window& w, const ViewState& s, HDC dc, int row, bool focused) {
    const RECT r = RowRect(hwnd, w, s, row);
    const UINT state = s.rows[static_cast<std::size_t>(row)].state;
    // A selection shows while the control has the focus, in the highlight colour; without the
    // focus it shows only under LVS_SHOWSELALWAYS, on the button face colour.
    const bool shown = (state & LVIS_SELECTED) != 0 && (focused || (w.style & LVS_SHOWSELALWAYS) != 0);
    const int face = focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
    LONG x = r.left;
    for (std::size_t column = 0; column < s.columns.size(); ++column) {
        const RECT cell{x, r.top, x + s.columns[column].width, r.bottom};
        x = cell.right;
        const std::u16string text = CellText(hwnd, w, s, row, static_cast<int>(column));
        // CellText may have asked the parent, which can remove rows or the window, so both are
        // checked before more is read.
        if (Lookup(hwnd) == nullptr || !Valid(s, row))
            return;
        RECT inner{cell.left + 6, cell.top, cell.right - 2, cell.bottom};
        const bool highlighted = shown && (fullRow || column == 0);
        if (highlighted) {
            RECT fill = cell;
            if (!fullRow) {
                SIZE extent{};
                GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
                // Without full-row selection the fill hugs the text of the first column: a 40
                // pixel text in a cell from 0 to 100 is filled from 2 to 50.
                fill = RECT{cell.left + 2, cell.top, std::min(cell.right, inner.left + extent.cx + 4),
                            cell.bottom};
            }
            FillRect(dc, &fill, GetSysColorBrush(face));
        }
        // The highlight text colour goes with the highlight fill only; on the button face the
        // normal text colour is kept.
        SetTextColor(dc, GetSysColor(highlighted && focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inner,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // Drawn after the cells, whose fills would otherwise cover it.
    if (focused && (state & LVIS_FOCUSED) != 0)
        DrawFocusRect(dc, &r);
}

LRESULT Paint(HWND hwnd, Window& w, ViewState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return 0;
    const RECT client = ClientArea(w);
    // The whole background is painted here because WM_ERASEBKGND reports it as done without
    // drawing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = s.font ? SelectObject(dc, s.font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    if ((w.style & LVS_NOCOLUMNHEADER) == 0)
        PaintHeader(hwnd, w, s, dc);
    const bool focused = GetFocus() == hwnd;
    // One row more than fits whole, for the row cut off at the bottom: top 10 with a page of 11
    // paints rows 10 to 21. The loop checks the count again for each row, as painting can call the
    // parent.
    const int end = std::min(Count(s), s.top + PerPage(hwnd, w, s) + 1);
    for (int row = s.top; row < end && Lookup(hwnd) != nullptr && row < Count(s); ++row)
        PaintRow(hwnd, w, s, dc, row, focused);
    if (oldFont)
        SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT Scrolled(HWND hwnd, Window& w, ViewState& s, WPARAM wParam) {
    const int page = PerPage(hwnd, w, s);
    // The result needs no clamping here, since Redraw does that and moves the bar to the new
    // position.
    s.top = bars::ScrolledTop(wParam, s.top, page, Count(s));
    Redraw(hwnd, w, s);
    return 0;
}

LRESULT ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    ViewState& s = StateOf(*w);
    // Selects by message number, so a message added to ViewMessage must lie within these bounds or
    // it never gets there.
    if (message >= LVM_GETITEMCOUNT && message <= LVM_SETITEMTEXTW)
        return ViewMessage(hwnd, *w, s, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        s.font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        return 0;
    case WM_PAINT:
        return Paint(hwnd, *w, s);
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Redraw(hwnd, *w, s);
        return 0;
    case WM_SETFONT:
        // The row height follows the font, so the bar and the page change as well; that is why a
        // full Redraw is used, and only when the sender asks for one.
        s.font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(static_cast<DWORD>(lParam)))
            Redraw(hwnd, *w, s);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    // The selection colours and the focus rectangle depend on the focus, so the rows are repainted
    // both ways.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        return Click(hwnd, s, wParam, lParam, false);
    // Handled as a click first, so the row is chosen and NM_CLICK sent before NM_DBLCLK. These
    // messages arrive only because the class is registered with CS_DBLCLKS.
    case WM_LBUTTONDBLCLK:
        Click(hwnd, s, wParam, lParam, false);
        NotifyCode(hwnd, NM_DBLCLK);
        return 0;
    case WM_RBUTTONDOWN:
        return Click(hwnd, s, wParam, lParam, true);
    case WM_KEYDOWN:
        return Key(hwnd, *w, s, wParam);
    case WM_MOUSEWHEEL: {
        // The high word is signed, 120 to a notch. One notch towards the user is -120 and moves
        // top down by 3 rows; Redraw clamps any overshoot.
        const int notches = static_cast<short>(HIWORD(static_cast<DWORD>(wParam))) / 120;
        s.top -= 3 * notches;
        Redraw(hwnd, *w, s);
        return 0;
    }
    case WM_VSCROLL:
        // A nonzero lParam names a scroll bar control, not the window's own bar, and is ignored.
        return lParam == 0 ? Scrolled(hwnd, *w, s, wParam) : 0;
    case WM_GETDLGCODE:
        // Inside a dialog this sends the arrow keys to the list instead of moving between
        // controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCDESTROY:
        // Drops the window's hold on the state, so s must not be used after this.
        w->control.reset();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterListViewClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &ViewProc;
    c.lpszClassName = WC_LISTVIEWW;
    classes.Register(c);
}

} // namespace user
