/*
 * Frames a table: it creates the cell pane, title bar, row numbers, scroll bars and optional snap
 * toolbar, and keeps their places, ranges and visibility in agreement. A size change runs through
 * UpdateScrollBars, which decides which bars are needed, to LayoutPanes, which places the children
 * by those flags and refreshes the ranges. When scrolling, the pane takes the new top row or first
 * column first, and the bars and headers then follow the position it settled on. Cell texts and
 * flags are read from the client's data manager on demand, with row and column numbers that
 * include the origins.
 */
#include "tableview/GridControl.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "controls/Fonts.h"
#include "platform/user/metrics_api.h"
#include "platform/user/user.h"
#include "tableview/GridPane.h"
#include "tableview/GridScrollBars.h"
#include "tableview/GridTitleBar.h"
#include "tableview/RowNumbersPane.h"
#include "tableview/SnapGadgetWindowBase.h"

namespace TVF_Grid {

Ovo::String ReadCellText(ITableDataManager* data, DWORD tableId, DWORD row, DWORD column) {
    Ovo::String text;
    // The client returns a reference in out. AssignAndRelease uses it up on success, and a
    // reference left by a failed call is released here; a failure or a missing data source gives
    // an empty text.
    IAutoOvoString* out = nullptr;
    if (data != nullptr && SUCCEEDED(data->GetCellText(tableId, row, column, &out)))
        text.AssignAndRelease(out);
    else if (out != nullptr)
        out->Release();
    return text;
}

DWORD ReadCellFlags(ITableDataManager* data, DWORD tableId, DWORD row, DWORD column, DWORD initial) {
    DWORD flags = initial;
    // The result is not examined: initial stays in force when the client writes no flags or there
    // is no data source.
    if (data != nullptr)
        data->GetCellFlags(tableId, row, column, &flags);
    return flags;
}

std::int32_t ParseListIndex(const Ovo::String& text) {
    std::istringstream in(text.Narrow());
    // The classic locale keeps the digit grouping of the user's locale out of the parsing.
    in.imbue(std::locale::classic());
    long long value = 0;
    // Reading into a wider type makes a value beyond 32 bits detectable. "12" gives 12, while an
    // empty text, "abc" and "3000000000" give kNotAListIndex. Parsing stops at the first character
    // that does not belong to the number, so "12x" also gives 12.
    if (!(in >> value) || value < INT32_MIN || value > INT32_MAX)
        return static_cast<std::int32_t>(kNotAListIndex);
    return static_cast<std::int32_t>(value);
}

void DrawRaisedEdge(HDC dc, const OWL::TRect& box) {
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    // One path runs round the box: up the left side and along the top in the light colour, then
    // down the right side and back along the bottom in the shadow colour.
    MoveToEx(dc, box.left, box.bottom - 1, nullptr);
    LineTo(dc, box.left, box.top);
    LineTo(dc, box.right - 1, box.top);
    SelectObject(dc, shadow);
    LineTo(dc, box.right - 1, box.bottom - 1);
    // LineTo leaves out its end point, so aiming one pixel past the left edge paints the corner
    // pixel too.
    LineTo(dc, box.left - 1, box.bottom - 1);
    // The pens must be out of the device context before they can be deleted.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(shadow);
}

namespace {

std::unique_ptr<OWL::TFont> MakeFont(int& height) {
    // The screen's device context is needed only to make and measure the font.
    HDC screen = GetDC(nullptr);
    GuiFont font;
    MakeGuiFont(screen, font, 10, false);
    ReleaseDC(nullptr, screen);
    height = font.metrics.tmHeight;
    return std::move(font.font);
}

} // namespace

GridControl::GridControl(OWL::TWindow* parent) : OWL::TWindow(parent, u"") {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP;
    mPane = new GridPane(*this);
    mTitleBar = new GridTitleBar(*this);
    mRowNumbers = new RowNumbersPane(*this);
    mVBar = new GridVScrollBar(*this);
    mHBar = new GridHScrollBar(*this);
    mVBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    mHBarHeight = GetSystemMetrics(SM_CYHSCROLL);
    int cellHeight = 0;
    mCellFont = MakeFont(cellHeight);
    // MakeFont writes the height that the next line reads, so the order matters.
    mHeaderFont = MakeFont(mHeaderFontHeight);
    mHeaderHeight = mHeaderFontHeight + 3;
    ResetSelection();
}

GridControl::~GridControl() {
    delete mPane;
    delete mTitleBar;
    delete mVBar;
    delete mHBar;
    delete mRowNumbers;
    // Null unless the toolbar was created, in which case deleting it does nothing.
    delete mSnap;
}

DEFINE_RESPONSE_TABLE1(GridControl, OWL::TWindow)
EV_WM_WINDOWPOSCHANGED, EV_WM_ERASEBKGND, EV_WM_CONTEXTMENU, EV_WM_LBUTTONDOWN,
    EV_COMMAND(kToggleLatestCommand, CmToggleLatest), END_RESPONSE_TABLE;

void GridControl::SetupWindow() {
    OWL::TWindow::SetupWindow();
    // A style set before the window existed only recorded the wish for a toolbar; it is created
    // here, once there is a window to hold it.
    if (mShowSnapToolbar)
        CreateSnapToolbar();
    UpdateVerticalRange();
}

int GridControl::RowCount() const {
    return mPane->RowCount();
}

int GridControl::ColumnCount() const {
    return mPane->ColumnCount();
}

int GridControl::RowNumberWidth() const {
    return std::max(mRowNumbers->Width(), 0);
}

void GridControl::SetRowNumberWidth(int width) {
    mRowNumbers->SetWidth(width);
    // Before the window exists only the width is stored; a later layout picks it up.
    if (IsWindow()) {
        LayoutPanes();
        InvalidateAll();
    }
}

void GridControl::CreateSnapToolbar() {
    // Removes an earlier toolbar, so a second call replaces it.
    delete mSnap;
    mSnap = new SnapGadgetWindowBase(this);
    mSnap->Create();
    mSnap->MoveWindow(0, 0, mVBarWidth, mSnap->GetDesiredSize().cy, false);
    // The latest-row setting may have been changed before the toolbar existed, so the button takes
    // over the current state.
    mSnap->SetPressed(mAlwaysShowLatest);
    // The toolbar shares the vertical bar's strip and is shown or hidden with it.
    mSnap->ShowWindow(mVBarShown ? SW_SHOW : SW_HIDE);
    LayoutPanes();
}

void GridControl::SetAlwaysShowLatest(bool on) {
    // Changes the state and the button without telling the action handler; only the user's command
    // in CmToggleLatest reports it.
    mAlwaysShowLatest = on;
    if (mSnap != nullptr)
        mSnap->SetPressed(on);
}

void GridControl::CmToggleLatest() {
    mAlwaysShowLatest = !mAlwaysShowLatest;
    if (mSnap != nullptr)
        mSnap->SetPressed(mAlwaysShowLatest);
    // The state goes out as -1 or 0, the two values of a COM VARIANT_BOOL.
    if (mActions != nullptr && ColumnCount() > 0)
        mActions->OnAlwaysShowLatestToggled(mTableId, mAlwaysShowLatest ? SHORT(-1) : SHORT(0));
}

void GridControl::SetTableSources(DWORD tableId, ITableDataManager* data, ITableStoredRowInfo* rows,
                                  ITableUserActionHandler* actions, IListGenerator* lists,
                                  ITableUserActionHandler* clientActions) {
    mClientActions = clientActions;
    mTableId = tableId;
    mData = data;
    mRows = rows;
    mActions = actions;
    mLists = lists;
}

void GridControl::SetStyle(DWORD style, bool mainGrid) {
    mEditAsText = (style & 0x1) != 0;
    const bool rowMode = (style & 0x8) != 0;
    mColumnMoving = (style & 0x10) != 0;
    // This bit can only forbid the bar; a style without it leaves the permission as it was, and
    // SetHorizontalBarAllowed is the way to grant it again.
    if (style & 0x80)
        mHBarAllowed = false;
    mStyleBit8 = (style & 0x100) != 0;
    if (mainGrid && (style & 0x200) && !mShowSnapToolbar) {
        mShowSnapToolbar = true;
        if (IsWindow()) // a style set after creation
            CreateSnapToolbar();
    }
    // The selection is rebuilt only when the mode really changes, since a reset discards what is
    // selected.
    if (rowMode != mRowMode) {
        mRowMode = rowMode;
        ResetSelection();
    }
}

void GridControl::SetHorizontalBarAllowed(bool allowed) {
    if (allowed == mHBarAllowed)
        return;
    mHBarAllowed = allowed;
    UpdateScrollBars(true);
}

void GridControl::SetColumnSource(int count, int origin) {
    mSourceColumns = count;
    mSourceOrigin = origin;
}

DWORD GridControl::CellFlags(int row, int dataColumn) const {
    // Only the column is shifted by its origin here; the row must already include its own.
    return ReadCellFlags(mData, mTableId, static_cast<DWORD>(row),
                         static_cast<DWORD>(dataColumn + mColumnOrigin));
}

bool GridControl::HasChoices(DWORD row, DWORD column) const {
    DWORD count = 0;
    // Without an action handler a choice could not be delivered, so the cell counts as having
    // none.
    return mActions != nullptr && mLists != nullptr &&
           SUCCEEDED(mLists->GetItemCount(0, row, column, &count)) && count > 0;
}

int GridControl::ChooseFromList(DWORD row, DWORD column, HWND owner) const {
    DWORD count = 0;
    if (mActions == nullptr || mLists == nullptr || FAILED(mLists->GetItemCount(0, row, column, &count)) ||
        count == 0)
        return -1;
    HMENU menu = CreatePopupMenu();
    for (DWORD i = 0; i < count; ++i) {
        IAutoOvoString* out = nullptr;
        Ovo::String text;
        // An item whose text cannot be read is still added, with an empty text, so that menu
        // positions keep matching list indexes.
        if (SUCCEEDED(mLists->GetItemText(0, row, column, i, &out)))
            text.AssignAndRelease(out);
        // Command numbers start at 1 because TrackPopupMenu returns 0 when the menu is dismissed.
        // The third item has number 3 and comes back as index 2; a dismissed menu gives -1.
        AppendMenuW(menu, MF_STRING, i + 1, text.c_str());
    }
    POINT at{0, 0};
    GetCursorPos(&at);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
    DestroyMenu(menu);
    return chosen == 0 ? -1 : static_cast<int>(chosen) - 1;
}

void GridControl::ResetSelection() {
    // The old selection object is destroyed here, so references to it or its range must not be
    // kept across this call.
    mSelection = std::make_unique<GridSelection>(*this, mRowMode);
}

void GridControl::InvalidateAll() {
    if (!IsWindow())
        return;
    Invalidate(true);
    // With WS_CLIPCHILDREN, repainting this window leaves out the children's areas, so each pane
    // is invalidated separately.
    for (OWL::TWindow* child : {static_cast<OWL::TWindow*>(mRowNumbers), static_cast<OWL::TWindow*>(mPane),
                                static_cast<OWL::TWindow*>(mTitleBar)})
        if (child->IsWindow())
            child->Invalidate(true);
}

void GridControl::SelectionChanged(const SelectionRange& before, const SelectionRange& after) {
    mPane->EndEditing(false);
    // When the columns stay the same, only the rows of the old and new ranges need repainting; any
    // other change, or an invalid range on either side, repaints everything.
    const bool sameColumns = before.IsValid() && after.IsValid() && before.colStart == after.colStart &&
                             before.colEnd == after.colEnd;
    if (!sameColumns || !mRowNumbers->IsWindow()) {
        InvalidateAll();
        return;
    }
    for (const SelectionRange* range : {&before, &after})
        mRowNumbers->RepaintRows(range->rowStart.Inner(), range->rowEnd.Inner() - 1);
}

// Layout.

void GridControl::EvWindowPosChanged(const WINDOWPOS&) {
    const OWL::TRect client = GetClientRect();
    mClientWidth = client.Width();
    mClientHeight = client.Height();
    mHeaderHeight = mHeaderFontHeight + 3;
    mCellAreaWidth = mClientWidth - RowNumberWidth() - 1;
    mCellAreaHeight = mClientHeight - mHeaderHeight - 1;
    // No layout is asked for here because LayoutPanes follows at once with the new bar states.
    UpdateScrollBars(false);
    LayoutPanes();
    InvalidateCorners();
    DefaultProcessing();
}

void GridControl::InvalidateCorners() {
    const int rn = RowNumberWidth();
    const int cw = mClientWidth;
    const int ch = mClientHeight;
    // These are the parts this window paints itself: the four corners beside the panes and bars,
    // then the top and left border lines. Their places depend on the size, so old ones must be
    // redrawn after a resize.
    const OWL::TRect boxes[] = {{1, 1, rn + 1, mHeaderHeight + 1},
                                {cw - mVBarWidth, 1, cw, mHeaderHeight + 1},
                                {1, ch - mHBarHeight, rn + 1, ch},
                                {cw - mVBarWidth, ch - mHBarHeight, cw, ch},
                                {0, 0, cw, 1},
                                {0, 0, 1, ch}};
    for (const OWL::TRect& box : boxes)
        InvalidateRect(box, true);
}

void GridControl::LayoutPanes() {
    if (!mVBar->IsWindow() || !mHBar->IsWindow())
        return;
    const int rn = RowNumberWidth();
    mHeaderHeight = mHeaderFontHeight + 3;
    // Computed again although EvWindowPosChanged did so, because the row number width can change
    // without a resize.
    mCellAreaHeight = mClientHeight - mHeaderHeight - 1;
    mCellAreaWidth = mClientWidth - rn - 1;
    const int h = mHBarShown ? mHBarHeight : 0;
    const int v = mVBarShown ? mVBarWidth : 0;
    // For a client of 400 by 300, a header of 20, row numbers of 40 and both bars 17 thick, the
    // cell area is 359 by 279 and the grid 342 by 262.
    const int gridHeight = mCellAreaHeight - h;
    const int gridWidth = mCellAreaWidth - v;
    if (mVBarShown) {
        int t = 0;
        if (mSnap != nullptr && mSnap->IsWindow()) {
            // The toolbar takes the lower end of the strip, and the bar above it is shortened by
            // the same height.
            t = mSnap->GetWindowRect().Height();
            mSnap->MoveWindow(mClientWidth - v - 1, mHeaderHeight - t + gridHeight + 2, v, t, true);
        }
        mVBar->MoveWindow(mClientWidth - v, mHeaderHeight + 1, v, gridHeight - t + 2, true);
    }
    if (mHBarShown)
        mHBar->MoveWindow(rn + 1, mClientHeight - h, gridWidth, h, true);
    mPane->MoveWindow(rn + 1, mHeaderHeight + 1, gridWidth, gridHeight, true);
    // The width is limited so that a very narrow window gives neither an overlap with the vertical
    // bar nor a negative size.
    mRowNumbers->MoveWindow(1, mHeaderHeight + 1, std::max(0, std::min(rn, mClientWidth - v)), gridHeight,
                            true);
    mTitleBar->MoveWindow(rn + 1, 1, gridWidth, mHeaderHeight, true);
    // The ranges depend on how much the pane shows, so they are refreshed after it has been moved.
    if (mVBarShown)
        UpdateVerticalRange();
    if (mHBarShown)
        UpdateHorizontalRange();
}

void GridControl::UpdateScrollBars(bool relayout) {
    if (!mVBar->IsWindow() || !mHBar->IsWindow())
        return;
    const int h = mHBarShown ? mHBarHeight : 0;
    // A scrolled grid keeps its bar even when the remaining rows would fit, or there would be no
    // bar to scroll back with. Otherwise 10 rows of 18 pixels need one as soon as the height is
    // below 180.
    const bool needV = mPane->TopRow() != 0 ||
                       (mPane->RowCount() - mPane->TopRow()) * mPane->RowHeight() > mCellAreaHeight - h;
    if (needV != mVBarShown) {
        mVBarShown = needV;
        mVBar->ShowWindow(needV ? SW_SHOW : SW_HIDE);
        if (mSnap != nullptr && mSnap->IsWindow())
            mSnap->ShowWindow(needV ? SW_SHOW : SW_HIDE);
    }
    // The vertical bar is settled first, because its width reduces the room the columns are
    // measured against.
    const int v = mVBarShown ? mVBarWidth : 0;
    const bool needH = mPane->FirstColumn() != 0 || mPane->TotalColumnWidth() > mCellAreaWidth - v;
    if ((needH && mHBarAllowed) != mHBarShown) {
        mHBarShown = needH && mHBarAllowed;
        mHBar->ShowWindow(mHBarShown ? SW_SHOW : SW_HIDE);
    }
    if (relayout)
        LayoutPanes();
}

void GridControl::UpdateVerticalRange() {
    if (!mVBar->IsWindow() || !mVBarShown)
        return;
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = std::max(mPane->RowCount() - 1, 0);
    // The page shrinks to the rows left below the top row. With 100 rows, top row 95 and 20
    // visible, the page is 5 and the bar can stand at 99 - 5 + 1 = 95; a page of 20 would stop it
    // at 80.
    info.nPage =
        static_cast<UINT>(std::max(0, std::min(mPane->RowCount() - mPane->TopRow(), mPane->VisibleRows())));
    mVBar->SetScrollInfo(&info, true);
}

void GridControl::UpdateHorizontalRange() {
    if (!mHBar->IsWindow() || !mHBarShown)
        return;
    SCROLLINFO info{};
    mHBar->GetScrollInfo(&info, SIF_RANGE);
    const int total = mPane->TotalColumnWidth();
    // The horizontal range counts pixels, not columns, and is written only when the total width
    // has changed.
    if (info.nMax != total) {
        info.fMask = SIF_RANGE;
        info.nMin = 0;
        info.nMax = total;
        mHBar->SetScrollInfo(&info, true);
    }
    // The page is the width of the columns shown whole from the first one, so
    // that the bar can still move while the last column is cut off.
    if (const int page = mPane->FullyVisibleWidth(); page > 0) {
        info.fMask = SIF_PAGE;
        info.nPage = static_cast<UINT>(page);
        mHBar->SetScrollInfo(&info, true);
    }
}

// Rows.

void GridControl::ScrollToRow(int row, int origin) {
    // A row before the first one is ignored, so scrolling up by one from the top does nothing.
    if (origin > row || origin < 0)
        return;
    mPane->ScrollToTop(row - origin, true);
    // The bar takes the top row the pane reports, which need not be the one requested.
    mVBar->SetPosition(mPane->TopRow(), true);
    mRowNumbers->FollowScroll();
}

void GridControl::ScrollRows(int delta) {
    ScrollToRow(mPane->TopRow() + mRowOrigin + delta, mRowOrigin);
}

bool GridControl::IsRowVisible(int row, int origin) const {
    const auto [first, end] = mPane->GetVisibleRows();
    return first <= row - origin && row - origin < end;
}

void GridControl::EnsureRowVisible(int row, int origin) {
    if (row < 0 || origin < 0)
        return;
    // A row near the start brings the grid to its top; any other becomes the last of the visible
    // rows. With origin 0 and 10 visible rows, row 30 puts row 21 on top. There is no check
    // whether the row is already visible, so callers test that first if they want no movement.
    const int h = mPane->VisibleRows() - 1;
    if (row - origin < h)
        ScrollToRow(origin, origin);
    else
        ScrollToRow(row - h, origin);
}

// After a shrink that leaves the top row past the last full page the grid
// scrolls back one page; when that page would still show no row (a large
// shrink) it goes to the last page.
void GridControl::SetRowCount(int count, int origin) {
    // The count includes the origin, so 21 with origin 1 means 20 rows.
    const int rows = count - origin;
    if (mPane->RowCount() != rows)
        mPane->SetRowCount(rows);
    const int visible = mPane->VisibleRows();
    if (mPane->TopRow() > count - visible - origin) {
        // With top row 50, 10 visible rows and origin 0, a shrink to 55 rows goes back one page to
        // 40. A shrink to 20 would leave 40 past the end, so the top becomes 10.
        int top = std::max(mPane->TopRow() - visible, 0);
        if (top >= rows)
            top = std::max(rows - visible, 0);
        ScrollToRow(top + mRowOrigin, mRowOrigin);
    }
    UpdateVerticalRange();
    UpdateScrollBars(true);
}

// Columns.

void GridControl::ApplyFirstColumn(int col) {
    mPane->SetFirstColumn(col);
    // The first column is read back from the pane, so the bar, the title bar and the notification
    // all follow the column really in place. There must be at least one column; the callers check
    // that.
    const int first = mPane->FirstColumn();
    mHBar->SetPosition(mPane->Column(first).Left(), true);
    if (mTitleBar->IsWindow())
        mTitleBar->Invalidate(true);
    OnFirstColumnChanged(first + mColumnOrigin, mColumnOrigin);
}

void GridControl::ScrollToColumn(int col, int origin) {
    const int count = mPane->ColumnCount();
    if (col < mColumnOrigin) {
        col = mColumnOrigin;
        // The origin is replaced together with the column, since their difference is the pane's
        // zero-based index.
        origin = mColumnOrigin;
    } else if (col > count - 1 + mColumnOrigin) {
        col = count - 1 + mColumnOrigin;
        origin = mColumnOrigin;
    }
    // Skipping an unchanged column avoids a needless repaint and notification.
    if (count >= 1 && col - origin != mPane->FirstColumn())
        ApplyFirstColumn(col - origin);
}

void GridControl::ScrollColumns(int delta) {
    const int count = mPane->ColumnCount();
    // The lower limit of 0 keeps the clamp's upper bound from falling below its lower one when
    // there are no columns.
    const int target = std::clamp(mPane->FirstColumn() + mColumnOrigin + delta, mColumnOrigin,
                                  std::max(count - 1, 0) + mColumnOrigin);
    if (count >= 1 && target - mColumnOrigin != mPane->FirstColumn())
        ApplyFirstColumn(target - mColumnOrigin);
}

void GridControl::ScrollToColumnPixel(int pixel, bool alignToColumn) {
    const int count = mPane->ColumnCount();
    if (count == 0)
        return;
    int col = mPane->ColumnAtX(pixel);
    SCROLLINFO info{};
    mHBar->GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
    // When the page reaches the end of the range, the column under the pixel may leave the last
    // one cut off, so the pane's last scrollable first column is used instead.
    if (pixel + static_cast<int>(info.nPage) >= info.nMax && col != count - 1)
        col = mPane->LastScrollableFirstColumn();
    if (col != mPane->FirstColumn())
        ApplyFirstColumn(col);
    // The bar either snaps to the left edge of the first column or stays at the exact pixel asked
    // for.
    mHBar->SetPosition(alignToColumn ? mPane->Column(mPane->FirstColumn()).Left() : pixel, true);
}

bool GridControl::IsColumnVisible(int col, int origin) const {
    const int first = mPane->FirstColumn();
    // The upper bound is inclusive, so the column after the whole ones counts as visible: first
    // column 2 with three whole columns accepts 2 to 5.
    return first <= col - origin && col - origin <= first + mPane->FullyVisibleColumnCount();
}

void GridControl::ResizeColumn(int col, int origin, int newRight) {
    const int index = col - origin;
    if (index < 0 || index >= mPane->ColumnCount())
        return;
    mPane->ResizeColumn(index, newRight);
    if (mPane->IsWindow())
        mPane->Invalidate(true);
    if (mTitleBar->IsWindow())
        mTitleBar->Invalidate(true);
    // The width is read back from the pane rather than worked out from newRight, so the notice
    // carries the width in effect.
    OnColumnResized(col, origin, mPane->Column(index).Width());
}

int GridControl::KeptTopRow() const {
    const int top = mPane->TopRow();
    // The wished row is returned only while the grid still stands where RestoreTopRow left it;
    // once the top row has moved, the actual one counts.
    return mHeldTop && top == mHeldFrom ? *mHeldTop : top;
}

void GridControl::RestoreTopRow(int row) {
    if (row != mPane->TopRow())
        ScrollToRow(row + mRowOrigin, mRowOrigin);
    if (mPane->TopRow() == row) {
        mHeldTop.reset();
    } else {
        // The pane did not reach the row, so the wish is remembered with the place where it
        // stopped. If row 80 is wanted and the pane stops at 20, KeptTopRow answers 80 until the
        // top row is no longer 20.
        mHeldTop = row;
        mHeldFrom = mPane->TopRow();
    }
}

// Cells.

int GridControl::GetCellKind(int, int, int col, int colOrigin) {
    const int index = col - colOrigin;
    if (index < 0 || index >= mPane->ColumnCount())
        return 0;
    const GridColumn& column = mPane->Column(index);
    // Grey takes precedence over the column's own kind.
    return column.IsGrey() ? 2 : column.Kind();
}

std::unique_ptr<CellData> GridControl::CreateCellData(int row, int, int col, int) {
    const DWORD flags = ReadCellFlags(mData, mTableId, static_cast<DWORD>(row), static_cast<DWORD>(col));
    const Ovo::String text = ReadCellText(mData, mTableId, static_cast<DWORD>(row), static_cast<DWORD>(col));
    if (flags & kChoiceCell) {
        auto data = std::make_unique<TVF_CellUint32Data>();
        // A choice text that is no number is stored as kNotAListIndex, and a negative index wraps
        // to unsigned: -1 is kept as 4294967295.
        data->SetValue(static_cast<std::uint32_t>(ParseListIndex(text)));
        return data;
    }
    auto data = std::make_unique<TVF_CellStringData>();
    data->SetText(text);
    return data;
}

void GridControl::PrepareCellColours(HDC dc, int row, int, int col, int, int state, const COLORREF* colour) {
    const bool selected = mSelection->Range().Contains(row, col);
    // A given colour fills the background of a selected cell but colours the text of an unselected
    // one. With highlighting off, the background is left alone and the colour goes to the text
    // either way.
    if (!mNoHighlight)
        SetBkColor(dc, selected ? (colour ? *colour : GetSysColor(COLOR_HIGHLIGHT)) : RGB(255, 255, 255));
    COLORREF text = RGB(0, 0, 0);
    // State 2 is tested first, so its dark grey text overrides both the given colour and the
    // highlight colour.
    if (state == 2)
        text = RGB(64, 64, 64);
    else if (colour != nullptr && (!selected || mNoHighlight))
        text = *colour;
    else if (selected && !mNoHighlight)
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    SetTextColor(dc, text);
}

Ovo::String GridControl::GetRowLabel(int row, int origin) {
    if (row - origin >= mPane->RowCount())
        return {};
    GridRenderer& renderer = mPane->Renderer();
    // When the renderer is this control itself, asking it for the label would call this method
    // again without end.
    if (mCustomRowLabels && &renderer != this)
        return renderer.GetRowLabel(row, origin);
    // Labels count from 1 whatever the origin: row 5 reads "5" with origin 1 and "6" with origin
    // 0.
    return Ovo::String(std::to_string(row - origin + 1).c_str());
}

// Painting.

void GridControl::PaintFace(HDC dc, const OWL::TRect& box) const {
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    DrawRaisedEdge(dc, box);
}

void GridControl::Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) {
    const int rn = RowNumberWidth();
    const int cw = mClientWidth;
    const int ch = mClientHeight;
    const int v = mVBarShown ? mVBarWidth : 0;
    const int h = mHBarShown ? mHBarHeight : 0;
    PaintFace(dc, {1, 1, rn + 1, mHeaderHeight + 1});
    if (erase) {
        OWL::TRect inner = rect;
        // The fill is cut back so that it stays off the strips of the scroll bars.
        inner.right = std::min(inner.right, cw - v);
        inner.bottom = std::min(inner.bottom, ch - h);
        if (!inner.IsEmpty())
            dc.FillRect(inner, GetSysColorBrush(COLOR_WINDOW));
    }
    if (mVBarShown)
        PaintFace(dc, {cw - v, 1, cw, mHeaderHeight + 1});
    if (mVBarShown && mHBarShown)
        PaintFace(dc, {cw - v, ch - h, cw, ch});
    if (mHBarShown)
        PaintFace(dc, {1, ch - h, rn + 1, ch});
    // The border lines come last, so the fill above cannot cover them.
    OWL::TPen shadow(GetSysColor(COLOR_BTNSHADOW));
    dc.SelectObject(shadow);
    dc.MoveTo(0, 0);
    dc.LineTo(cw, 0);
    dc.MoveTo(0, 0);
    dc.LineTo(0, ch);
    // Takes the shadow pen out of the device context before the pen is destroyed at the end of the
    // method.
    dc.RestorePen();
}

} // namespace TVF_Grid
