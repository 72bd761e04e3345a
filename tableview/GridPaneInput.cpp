// The grid pane's mouse, keys and in-cell editing.

#include <algorithm>

#include "platform/user/metrics_api.h"
#include "platform/user/user.h"
#include "tableview/GridControl.h"
#include "tableview/GridPane.h"
#include "tableview/RowNumbersPane.h"

namespace TVF_Grid {

namespace {

// Frees the editors of ended edits once no message of theirs is being answered.
constexpr UINT kFreeRetired = WM_APP + 0x21;

// GetAsyncKeyState reports the physical buttons, so with swapped buttons the primary one is the
// right. The high bit means the button is down now.
bool PrimaryButtonDown() {
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (static_cast<std::uint16_t>(GetAsyncKeyState(button)) & 0x8000) != 0;
}

// The character a key puts into a new editor, or 0.
char16_t SeedCharacter(UINT key) {
    if (key >= '0' && key <= '9')
        return static_cast<char16_t>(key);
    // Letter key codes equal the capital letters, and Shift is not looked at, so the B key gives
    // 'b'.
    if (key >= 'A' && key <= 'Z')
        return static_cast<char16_t>(key - 'A' + 'a');
    if (key >= static_cast<UINT>(VK_NUMPAD0) && key <= static_cast<UINT>(VK_NUMPAD0 + 9))
        return static_cast<char16_t>(u'0' + (key - VK_NUMPAD0));
    switch (key) {
    case VK_SPACE:
        return u' ';
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        return u'-';
    case VK_OEM_COMMA:
        return u',';
    case VK_OEM_PERIOD:
    case VK_DECIMAL:
        return u'.';
    default:
        return 0;
    }
}

} // namespace

DEFINE_RESPONSE_TABLE1(GridPane, OWL::TWindow)
EV_WM_LBUTTONDOWN, EV_WM_LBUTTONUP, EV_WM_LBUTTONDBLCLK, EV_WM_RBUTTONDOWN, EV_WM_RBUTTONUP,
    EV_WM_CONTEXTMENU, EV_WM_MOUSEMOVE, EV_WM_SIZE, EV_WM_KEYDOWN, EV_WM_ERASEBKGND,
    EV_MESSAGE(kFreeRetired, EvFreeRetired), END_RESPONSE_TABLE;

// Pairs the grid's index with its origin, so index minus origin is the pane's row again: with
// origin 1, row 0 becomes {1, 1}.
GridPos GridPane::RowPos(int row) const {
    return {row + mGrid.RowOrigin(), mGrid.RowOrigin()};
}

GridPos GridPane::ColPos(int col) const {
    return {col + mGrid.ColumnOrigin(), mGrid.ColumnOrigin()};
}

DWORD GridPane::FlagsOf(int row, int col) const {
    return mGrid.CellFlags(row + mGrid.RowOrigin(), Column(col).DataColumn());
}

// Mouse.

void GridPane::EvLButtonDown(UINT, const OWL::TPoint& p) {
    // Taking the focus from an open editor makes its alias commit, so the old edit is stored
    // before the selection changes.
    SetFocus();
    const auto cell = CellAt(p);
    if (!cell) {
        mGrid.Selection().Clear();
        return;
    }
    const auto [row, col] = *cell;
    mDragging = true;
    mGrid.Selection().MouseDown(RowPos(row), ColPos(col));
    if (FlagsOf(row, col) & kOpensOnClick)
        StartEditing(row, col, 0);
}

void GridPane::EvLButtonUp(UINT, const OWL::TPoint& p) {
    // In row selection mode the row numbers pane handles the mouse; it needs only the y.
    if (mGrid.RowSelectionMode()) {
        mGrid.RowNumbers().ReleaseAt(p.y);
        return;
    }
    mDragging = false;
    if (mRowCount == 0 || ColumnCount() == 0)
        return;
    // A release outside the cells counts for the nearest row. Raising a negative y to 0 first
    // keeps it at the top visible row: with 16-pixel rows and an offset of 160, y = -40 would
    // otherwise give row 7 instead of 10. The check for no rows above keeps the clamp's upper
    // bound from falling below 0.
    const int row = std::clamp(RowAtY(std::max(p.y, 0)), 0, mRowCount - 1);
    mGrid.Selection().MouseUp(RowPos(row), ColPos(ColumnAtX(p.x + mHOffset)));
}

void GridPane::EvLButtonDblClk(UINT, const OWL::TPoint& p) {
    if (mGrid.RowSelectionMode()) {
        mGrid.RowNumbers().DoubleClickAt(p.y);
        return;
    }
    DoubleClickAt(p);
}

void GridPane::DoubleClickAt(const OWL::TPoint& p) {
    const auto cell = CellAt(p);
    if (!cell)
        return;
    const auto [row, col] = *cell;
    GridSelection& selection = mGrid.Selection();
    const GridPos r = RowPos(row);
    const GridPos c = ColPos(col);
    // The range's ends are exclusive, so row 3 alone runs from 3 to 4.
    selection.SetRange(r, {r.index + 1, r.origin}, c, {c.index + 1, c.origin});
    selection.Activate(r, c, GridSelection::ModifierKeys() | kDoubleClick);
    if (mGrid.EditAsText() && (FlagsOf(row, col) & kEditableByDoubleClick)) {
        CommitEditing();
        StartEditing(row, col, 0);
    }
}

void GridPane::EvRButtonDown(UINT, const OWL::TPoint& p) {
    SetFocus();
    if (const auto cell = CellAt(p))
        mGrid.Selection().SelectAt(RowPos(cell->first), ColPos(cell->second),
                                   GridSelection::ModifierKeys() | kRightButton);
    else
        mGrid.Selection().Clear();
}

void GridPane::EvRButtonUp(UINT, const OWL::TPoint& p) {
    if (const auto cell = CellAt(p))
        mGrid.Selection().EndSelect(RowPos(cell->first), ColPos(cell->second),
                                    GridSelection::ModifierKeys() | kRightButton);
    // Windows' default handling of the button release is what sends WM_CONTEXTMENU; without it a
    // right-click would not reach EvContextMenu.
    DefaultProcessing();
}

// A list cell's choices; any other cell leaves the right-click to the windows around the grid (the
// host's menu for the view).
void GridPane::EvContextMenu(HWND, const OWL::TPoint&) {
    const SelectionRange& range = mGrid.Selection().Range();
    if (!range.IsValid() || !range.IsSingleCell() ||
        !mGrid.HasChoices(static_cast<DWORD>(range.rowStart.index),
                          static_cast<DWORD>(range.colStart.index))) {
        DefaultProcessing();
        return;
    }
    const int row = range.rowStart.index;
    const int col = range.colStart.index;
    const int item = mGrid.ChooseFromList(static_cast<DWORD>(row), static_cast<DWORD>(col), GetParentH());
    // A negative item means that nothing was chosen, and the cell keeps its value.
    if (item >= 0)
        mGrid.ChooseListItem(2, row, range.rowStart.origin, col, range.colStart.origin, item);
}

void GridPane::EvMouseMove(UINT, const OWL::TPoint& p) {
    if (mGrid.RowSelectionMode()) {
        mGrid.RowNumbers().DragAt(p.y);
        return;
    }
    // The button is asked for directly, so moves without it held change nothing; neither do moves
    // with a modifier key down.
    if (mRowCount == 0 || ColumnCount() == 0 || !PrimaryButtonDown() || GridSelection::ModifierKeys() != 0)
        return;
    const int row = std::clamp(RowAtY(std::max(p.y, 0)), 0, mRowCount - 1);
    const int col = ColumnAtX(std::max(p.x, 0) + mHOffset);
    mGrid.Selection().MouseDrag(RowPos(row), ColPos(col));
    // A column cut off at the right edge already counts as outside, so each move over it scrolls
    // by one. The row test below works the same way, and since row is clamped to the last row,
    // scrolling down stops once that one is fully visible.
    if (col >= mFirstColumn + FullyVisibleColumnCount())
        mGrid.ScrollColumns(1);
    if (row >= GetVisibleRows().second)
        mGrid.ScrollRows(1);
}

void GridPane::EvSize(UINT, const OWL::TSize& size) {
    // Rounds down to whole rows: a height of 100 gives 6 rows of 16 pixels.
    mVisibleRows = size.cy / mRowHeight;
}

void GridPane::EvKeyDown(UINT key, UINT repeat, UINT flags) {
    mGrid.OnKeyDown(key, repeat, flags);
}

// Editing.

HWND GridPane::EditorWindow() const {
    return mEditing.editor ? mEditing.editor->GetHandle() : nullptr;
}

bool GridPane::StartEditing(int row, int col, UINT key) {
    if (col < 0 || col >= ColumnCount())
        return false;
    // A cell out of sight has no rectangle to put an editor in, so the call fails and leaves any
    // open edit alone.
    const auto rect = CellRect(row, col);
    if (!rect)
        return false;
    // There is room for one open edit only, so the earlier one is stored first. It stays ended
    // even if no new editor opens below.
    CommitEditing();
    const int rowOrigin = mGrid.RowOrigin();
    const int colOrigin = mGrid.ColumnOrigin();
    const int outerCol = Column(col).DataColumn() + colOrigin;
    Editing editing;
    editing.data = mGrid.CreateCellData(row + rowOrigin, rowOrigin, outerCol, colOrigin);
    const DWORD flags = FlagsOf(row, col);
    if (mGrid.EditAsText() || (flags & kChoiceCell))
        editing.controlClass = std::make_unique<GridText>();
    if (auto* text = dynamic_cast<CellStringData*>(editing.data.get());
        text != nullptr && (flags & kNoChoice))
        text->SetText(Ovo::String());
    // A choice cell's list replaces the text editor chosen above, so the list wins even when the
    // grid edits as text.
    if (flags & kChoiceCell) {
        auto list = std::make_unique<GridStringList>();
        for (const auto& [index, choice] : mGrid.ChoiceList())
            list->AddString(choice);
        editing.controlClass = std::move(list);
        mGrid.Selection().ForgetPressedCell();
    }
    if (!editing.controlClass)
        return false;
    GridItemControl* item = nullptr;
    editing.editor = editing.controlClass->CreateEditor(*this, item);
    // On failure the local Editing frees what was built, and the pane's own edit state is not
    // touched.
    if (!editing.editor || item == nullptr || !editing.editor->Create())
        return false;
    // Made after Create, because the alias attaches to the editor's window handle.
    editing.alias = std::make_unique<ControlAlias>(editing.editor->GetHandle(), *this, col, row);
    item->SetCellData(editing.data.get());
    // Moving the unique_ptrs leaves the objects where they are, so the data pointer just given to
    // the item stays good.
    mEditing = std::move(editing);
    mEditorItem = item;
    mEditRow = row;
    mEditColumn = col;
    OWL::TWindow& editor = *mEditing.editor;
    editor.SetWindowFont(mGrid.CellFont(), false);
    // Needs the cell data set above; without it Transfer would leave the window empty.
    item->Transfer(false);
    // One pixel less than the row, which leaves the grid line at the row's bottom visible.
    editor.MoveWindow(rect->left, rect->top, rect->Width(), rect->Height() - 1, true);
    editor.ShowWindow(SW_SHOW);
    editor.SetFocus();
    // With everything selected, the first character typed replaces the old text.
    editor.SendMessage(EM_SETSEL, 0, -1);
    // Comes after the transfer and the selection, since the seed has to replace both.
    SetSeedText(key);
    if (!mGrid.IsColumnVisible(col + colOrigin, colOrigin))
        mGrid.ScrollToColumn(col + colOrigin, colOrigin);
    if (!mGrid.IsRowVisible(row + rowOrigin, rowOrigin))
        mGrid.EnsureRowVisible(row + rowOrigin, rowOrigin);
    return true;
}

void GridPane::SetSeedText(UINT key) {
    auto* edit = dynamic_cast<GridEditCtrl*>(mEditing.editor.get());
    const char16_t seed[2] = {SeedCharacter(key), 0};
    if (edit == nullptr || seed[0] == 0)
        return;
    edit->SetWindowText(seed);
    // Puts the caret behind the seed, so that typing goes on after it: opening with the B key
    // shows "b" and a following C makes "bc".
    edit->SendMessage(EM_SETSEL, 1, 1);
}

void GridPane::CommitEditing() {
    if (mEnding || !IsEditing())
        return;
    // Must come before EndEditing, which destroys the window and hands on the text held in the
    // cell data.
    mEditorItem->Transfer(true);
    EndEditing(true);
}

void GridPane::EditorKey(UINT key) {
    if (key == VK_ESCAPE) {
        EndEditing(false);
    } else if (key == VK_RETURN) {
        CommitEditing();
    } else if (key == VK_TAB && IsEditing()) {
        // Then on to the next cell as Tab moves from a cell not being edited, so that what is typed
        // next goes there instead of replacing what was just typed.
        CommitEditing();
        // Handing the value to the grid can lead to another edit; the move is made only if none is
        // open.
        if (!IsEditing())
            mGrid.OnKeyDown(VK_TAB, 0, 0);
    }
}

void GridPane::EditorPaste() {
    EndEditing(false);
    mGrid.OnKeyDown('V', 0, 0);
}

void GridPane::EditorDoubleClick(const OWL::TPoint& editorPoint) {
    POINT p = editorPoint;
    // Converted before the commit, which destroys the editor's window and with it the handle the
    // conversion needs.
    MapWindowPoints(EditorWindow(), GetHandle(), &p, 1);
    CommitEditing();
    DoubleClickAt(p);
}

// Destroying the focused editor sends it WM_KILLFOCUS, which commits; the
// guard makes that a no-op, so an edit ended without committing stays so.
void GridPane::EndEditing(bool commit) {
    if (mEnding || !IsEditing())
        return;
    mEnding = true;
    const int rowOrigin = mGrid.RowOrigin();
    const int colOrigin = mGrid.ColumnOrigin();
    const int row = mEditRow + rowOrigin;
    const int col =
        (mEditColumn >= 0 && mEditColumn < ColumnCount() ? Column(mEditColumn).DataColumn() : -1) + colOrigin;
    // Text, row and column are copied now because RetireEditing clears the edit before the grid
    // gets them.
    const Ovo::String text = mEditing.data->GetText();
    const HWND editor = EditorWindow();
    // Asked before the window is destroyed, when it can still be compared. The pane then takes the
    // focus only if the editor had it or nobody has it, so a window the user has moved to keeps
    // it.
    const bool editorHadFocus = GetFocus() == editor;
    DestroyWindow(editor);
    RetireEditing();
    mEnding = false;
    if (editorHadFocus || GetFocus() == nullptr)
        SetFocus();
    // Comes last, with the edit retired and mEnding cleared, so that whatever the grid does in
    // answer finds no edit open and can start a new one.
    if (commit)
        mGrid.SetCellText(row, rowOrigin, col, colOrigin, text);
}

void GridPane::RetireEditing() {
    // The objects are kept, not freed, because the call may come from a handler of this very
    // editor or its alias.
    mRetired.push_back(std::move(mEditing));
    mEditing = Editing{};
    mEditorItem = nullptr;
    mEditRow = mEditColumn = -1;
    FreeRetiredLater();
}

void GridPane::FreeRetiredLater() {
    // Posted rather than sent, so the handler now running can return before anything is freed.
    PostMessage(kFreeRetired);
}

// An editor still answering a message stays: an edit ended from the editor's own keys (Enter, Tab,
// Ctrl+V) hands on to the client, whose message box runs a modal loop that dispatches this message
// while the editor's handler is still under way. The alias asks again once it has returned.
LRESULT GridPane::EvFreeRetired(WPARAM, LPARAM) {
    std::erase_if(mRetired, [](const Editing& e) { return e.alias == nullptr || !e.alias->Answering(); });
    return 0;
}

} // namespace TVF_Grid
