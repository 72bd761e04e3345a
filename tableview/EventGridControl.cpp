/*
 * Turns key presses into selection moves, scrolling, cell clearing and editor starts, and passes
 * edits, choices and column changes on to the action handler and the observers. FilterDialogKey
 * offers each key press to OnKeyDown, which either feeds an open editor or moves the selection
 * through Step and ExtendToRow and then scrolls the grid to show the result. Selection indexes
 * include the grid's row and column origins while the pane counts from zero, so an origin is added
 * or taken off wherever the two meet.
 */
#include "tableview/EventGridControl.h"

#include <algorithm>

#include "platform/user/dialog_api.h"
#include "platform/user/input_api.h"
#include "tableview/GridPane.h"

namespace TVF_Grid {

EventGridControl::EventGridControl(OWL::TWindow* parent) : GridControl(parent) {
    InternalAddRef(); // the window's own reference, never given back
}

EventGridControl::~EventGridControl() = default;

HRESULT EventGridControl::QueryInterface(REFIID iid, void** out) {
    return Ovo::QueryInterfaceMap({{IID_ISubject, static_cast<ISubject*>(this)}}, iid, out);
}

// The constructor's reference keeps the count above zero.
ULONG EventGridControl::Release() {
    return InternalRelease();
}

void EventGridControl::Notify2(DWORD id, std::int32_t a, std::int32_t b) {
    // The notice lives in this stack frame, so an observer has to read its words before Notify
    // returns.
    GridNotice notice{{a, b}};
    Notify(id, reinterpret_cast<ULONG_PTR>(&notice));
}

void EventGridControl::OnFirstColumnChanged(int col, int origin) {
    // A repeat of the same column and origin is dropped. Both fields start at -1, so the first
    // report always passes.
    if (mFirstColumn >= 0 && mFirstColumnOrigin >= 0 && mFirstColumn == col && mFirstColumnOrigin == origin)
        return;
    mFirstColumn = col;
    mFirstColumnOrigin = origin;
    UpdateScrollBars(true);
    if (HasColumns())
        Notify2(kFirstColumnChangedNotice, col, 0);
}

void EventGridControl::OnColumnResized(int col, int, int width) {
    UpdateScrollBars(true);
    if (HasColumns())
        Notify2(kColumnResizedNotice, col, width);
}

void EventGridControl::OnColumnMoved(int from, int, int to, int) {
    if (HasColumns())
        Notify2(kColumnMovedNotice, from, to);
}

void EventGridControl::OnClicked() {
    if (HasColumns())
        Notify(kClickedNotice, 0);
}

void EventGridControl::SetCellText(int row, int, int col, int, const Ovo::String& text) {
    if (ActionHandler() == nullptr || !HasColumns())
        return;
    Ovo::IOvoString* itf = text.GetInterface();
    ActionHandler()->OnCellTextEdited(TableId(), static_cast<DWORD>(row), static_cast<DWORD>(col), itf);
    // Gives back the reference taken above once the handler has returned; a handler that keeps the
    // text needs a reference of its own.
    itf->Release();
}

void EventGridControl::ChooseListItem(int kind, int row, int, int col, int, int index) {
    if (ActionHandler() != nullptr && HasColumns())
        ActionHandler()->OnListItemChosen(TableId(), static_cast<DWORD>(kind), static_cast<DWORD>(row),
                                          static_cast<DWORD>(col), static_cast<DWORD>(index));
}

void EventGridControl::ClearCell(int code, int row, int rowOrigin, int col, int colOrigin) {
    if (ActionHandler() == nullptr || !HasColumns())
        return;
    if (ActionHandler()->OnListItemChosen(static_cast<DWORD>(code), 1, static_cast<DWORD>(row),
                                          static_cast<DWORD>(col), 0) != 0)
        SetCellText(row, rowOrigin, col, colOrigin, Ovo::String());
}

// Keys.

GridPos EventGridControl::AnchorRowOr(const SelectionRange& range) const {
    // With no anchor, or one on the title, the selection's first row stands in, so that a step
    // starts from a data row.
    const GridPos anchor = Selection().AnchorRow();
    return anchor.IsValid() && !anchor.IsTitle() ? anchor : range.rowStart;
}

GridPos EventGridControl::AnchorColumnOr(const SelectionRange& range) const {
    const GridPos anchor = Selection().AnchorColumn();
    return anchor.IsValid() && !anchor.IsTitle() ? anchor : range.colStart;
}

// Codes: 1 for a single cell; else 8, plus 2 for the first cell or plus 4
// for the last; rows outer, columns inner.
void EventGridControl::ClearSelectedCells() {
    // A copy, so that a handler changing the selection during the calls cannot move the bounds of
    // the loops.
    const SelectionRange range = Selection().Range();
    const bool single = range.IsSingleCell();
    for (int r = range.rowStart.index; r < range.rowEnd.index; ++r)
        for (int c = range.colStart.index; c < range.colEnd.index; ++c) {
            int code = 1;
            if (!single) {
                const bool first = r == range.rowStart.index && c == range.colStart.index;
                const bool last = r == range.rowEnd.index - 1 && c == range.colEnd.index - 1;
                // A selection of two rows by two columns sends 10, 8, 8 and 12.
                code = 8 + (first ? 2 : last ? 4 : 0);
            }
            ClearCell(code, r, range.rowStart.origin, c, range.colStart.origin);
        }
}

// Without Shift the single cell one step from the anchor (in row mode, from
// the selection's first row), kept within the rows or columns; with Shift
// the selection's edge on the side of the step grows by one while it can.
// Returns the row or column reached.
int EventGridControl::Step(bool rows, int step, bool shift) {
    GridSelection& selection = Selection();
    SelectionRange range = selection.Range();
    const int first = rows ? RowOrigin() : ColumnOrigin();
    // Both limits are inclusive and carry the origin: 20 rows with origin 1 give 1 to 20.
    const int last = (rows ? RowCount() : ColumnCount()) - 1 + first;
    if (!shift) {
        GridPos row = rows && RowSelectionMode() ? range.rowStart : AnchorRowOr(range);
        GridPos col = AnchorColumnOr(range);
        // Refers to whichever position the step changes, so the SetRange call below serves rows
        // and columns alike.
        GridPos& moved = rows ? row : col;
        // std::clamp needs first to be no greater than last, so a step requires at least one row
        // or column.
        moved.index = std::clamp(moved.index + step, first, last);
        selection.SetRange(row, {row.index + 1, row.origin}, col, {col.index + 1, col.origin});
        return moved.index;
    }
    GridPos& start = rows ? range.rowStart : range.colStart;
    GridPos& end = rows ? range.rowEnd : range.colEnd;
    // The end is exclusive and may therefore reach last + 1. With last 20, an end of 20 grows to
    // 21 and the row or column reached is 20.
    if (step > 0 && end.index <= last)
        ++end.index;
    else if (step < 0 && start.index > first)
        --start.index;
    selection.SetRange(range.rowStart, range.rowEnd, range.colStart, range.colEnd);
    return step > 0 ? end.index - 1 : start.index;
}

void EventGridControl::ExtendToRow(int row) {
    SelectionRange range = Selection().Range();
    if (!range.IsValid())
        return;
    range.IncludeRow({row, RowOrigin()});
    Selection().SetRange(range.rowStart, range.rowEnd, range.colStart, range.colEnd);
}

bool EventGridControl::FilterDialogKey(MSG& msg, HWND table) {
    // The grid has to see keys before IsDialogMessageW, which would take arrows and Tab for moving
    // between controls.
    if (msg.message == WM_KEYDOWN &&
        OnKeyDown(static_cast<UINT>(msg.wParam), LOWORD(static_cast<DWORD>(msg.lParam)),
                  HIWORD(static_cast<DWORD>(msg.lParam))))
        return true;
    if (msg.message == WM_KEYUP && OnKeyUp(static_cast<UINT>(msg.wParam)))
        return true;
    if (msg.message == WM_CHAR)
        return false;
    return IsDialogMessageW(table, &msg) != FALSE;
}

bool EventGridControl::OnKeyDown(UINT key, UINT, UINT) {
    // Reported as used although nothing happens, which keeps the arrows from reaching the dialog
    // navigation; the keys below are treated likewise when there are no rows.
    if (!HasColumns() && (key == VK_LEFT || key == VK_RIGHT))
        return true;
    switch (key) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_HOME:
    case VK_UP:
    case VK_PRIOR:
    case VK_DOWN:
    case VK_END:
    case VK_NEXT:
    case VK_TAB:
        if (RowCount() == 0)
            return true;
        break;
    default:
        break;
    }
    // The high bit of GetKeyState tells that the key is down; the low bit is only its toggle
    // state.
    const bool shift = (static_cast<std::uint16_t>(GetKeyState(VK_SHIFT)) & 0x8000) != 0;
    const int o = RowOrigin();
    const auto [top, end] = Pane().GetVisibleRows();
    const int f = top + o;
    const int l = end + o;
    // While an editor is open only Escape, Tab and Return are passed to it from here; the other
    // keys are reported as unused and leave the selection alone.
    if (Pane().IsEditing()) {
        if (key != VK_ESCAPE && key != VK_TAB && key != VK_RETURN)
            return false;
        Pane().EditorKey(key);
        return true;
    }
    const SelectionRange& range = Selection().Range();
    const bool valid = range.IsValid();
    const bool single = valid && range.IsSingleCell();
    // Flags are read for a single selected cell only, so with a larger selection Tab goes across
    // and typing opens no editor. CellFlags adds the column origin itself, hence Inner for the
    // column but not for the row.
    const DWORD flags = single ? CellFlags(range.rowStart.index, range.colStart.Inner()) : 0;
    // Tab moves on to the next cell and Shift+Tab back to the one before, across (down on a cell
    // flagged so); neither grows the selection.
    bool extend = shift;
    if (key == VK_TAB) {
        const bool down = (flags & kTabMovesDown) != 0;
        // Tab is rewritten as an arrow key before the switch, so it shares the arrows' stepping
        // and scrolling.
        key = shift ? (down ? VK_UP : VK_LEFT) : (down ? VK_DOWN : VK_RIGHT);
        extend = false;
    }
    // Ctrl+V: the client pastes at the selection's first cell (action 3).
    if (key == 'V' && (static_cast<std::uint16_t>(GetKeyState(VK_CONTROL)) & 0x8000) != 0) {
        if (valid)
            ChooseListItem(3, range.rowStart.index, range.rowStart.origin, range.colStart.index,
                           range.colStart.origin, 0);
        // Returning here keeps the V from reaching the default branch, where it would open an
        // editor.
        return true;
    }
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        if (valid)
            ClearSelectedCells();
        return true;
    case VK_RIGHT:
    case VK_LEFT:
        // Without a selection, or when whole rows are selected, there is no column to step, so the
        // arrows scroll instead.
        if (!valid || RowSelectionMode()) {
            ScrollColumns(key == VK_LEFT ? -1 : 1);
        } else if (const int col = Step(false, key == VK_LEFT ? -1 : 1, extend);
                   !IsColumnVisible(col, ColumnOrigin())) {
            ScrollToColumn(col, ColumnOrigin());
        }
        return true;
    // Return acts as Down, since only VK_UP steps backwards.
    case VK_RETURN:
    case VK_DOWN:
    case VK_UP:
        if (!valid) {
            ScrollRows(key == VK_UP ? -1 : 1);
        } else if (const int row = Step(true, key == VK_UP ? -1 : 1, extend);
                   !IsRowVisible(row, RowOrigin())) {
            EnsureRowVisible(row, RowOrigin());
        }
        return true;
    case VK_ESCAPE:
        Selection().Clear();
        return true;
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: {
        // With origin 0, rows 20 to 29 visible and f = 20, l = 30, Page Up aims at row 10 and Page
        // Down at row 30. Without Shift these keys scroll and leave the selection as it is.
        int target = o;
        if (key == VK_END)
            target = RowCount() + o;
        else if (key == VK_PRIOR)
            target = std::max(2 * f - l, o);
        else if (key == VK_NEXT)
            target = std::min(l, RowCount() - 1 + o);
        // End aims one past the last row, so the target is cut back to a real row before the
        // selection takes it in.
        if (shift)
            ExtendToRow(std::min(target, RowCount() - 1 + o));
        ScrollToRow(target, o);
        return true;
    }
    default:
        if (single && (flags & kOpensOnTyping))
            Pane().StartEditing(range.rowStart.Inner(), range.colStart.Inner(), key);
        // The key counts as unused even when it has just opened an editor.
        return false;
    }
}

} // namespace TVF_Grid
