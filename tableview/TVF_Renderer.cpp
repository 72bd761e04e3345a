/*
 * Pulls titles, labels, flags and text from an attached data manager and paints them into a grid.
 * SetData attaches the sources and makes the pixmap, Refresh turns them into columns and a row
 * count, and DrawCells then paints one column for the rows its cursor yields, by way of CellText
 * and DrawCellText. Grid columns count from 0 while the client's include those before the column
 * origin, so the origin is added or taken off on the way. The source pointers are plain and
 * uncounted, so the sources must outlive their use here.
 */
#include "tableview/TVF_Renderer.h"

#include <algorithm>

#include "controls/Fonts.h"
#include "platform/user/user.h"
#include "tableview/EventGridControl.h"
#include "tableview/GridPane.h"

using namespace TVF_Grid;

int FittedColumnWidth(HDC dc, const Ovo::String& title) {
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, title.c_str(), title.Length(), &extent);
    // A title measuring 60 gives 70; an empty one gives the margin of 10 alone.
    return extent.cx + 10;
}

int TitleFittedWidth(const Ovo::String& title) {
    HDC screen = GetDC(nullptr);
    GuiFont font;
    MakeGuiFont(screen, font, 10, false);
    const HGDIOBJ old = SelectObject(screen, font.font->GetHandle());
    const int width = FittedColumnWidth(screen, title);
    // The font must be out of the DC before it is destroyed at the end of the function, as GDI
    // doesn't delete a font that is still selected.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return width;
}

int RowNumberStripWidth() {
    HDC screen = GetDC(nullptr);
    GuiFont font;
    MakeGuiFont(screen, font, 10, false);
    ReleaseDC(nullptr, screen);
    return 6 * font.metrics.tmAveCharWidth;
}

// Both origins are copied here, so the grid must have them before its renderer is made. Refresh
// reads the column origin again into mColumnOrigin but keeps using this row origin.
TVF_Renderer::TVF_Renderer(EventGridControl& grid)
    : mGrid(grid), mRowOrigin(grid.RowOrigin()), mGridColumnOrigin(grid.ColumnOrigin()) {
    HDC screen = GetDC(nullptr);
    GuiFont bold;
    MakeGuiFont(screen, bold, 10, true);
    ReleaseDC(nullptr, screen);
    mBoldFont = std::move(bold.font);
    mColumnEntries.reserve(8);
}

TVF_Renderer::~TVF_Renderer() = default;

void TVF_Renderer::SetData(DWORD tableId, ITableViewMgrInternal* columnLayout, ITableDataManager* data,
                           ITableStoredRowInfo* rows) {
    mTableId = tableId;
    mColumnLayout = columnLayout;
    mData = data;
    mRows = rows;
    mPixMap = ComPtr<TVF_PixMap>(new TVF_PixMap(rows, mRowOrigin, mGridColumnOrigin, tableId));
}

// Without the pixmap DrawCells returns before it reads a cell, and a Refresh finds no columns and
// no rows.
void TVF_Renderer::DetachData() {
    mData = nullptr;
    mPixMap.Reset();
}

Ovo::String TVF_Renderer::GetColumnTitle(int column) const {
    if (mData == nullptr)
        return {};
    // The title interface counts from the first data column: with an origin of 1, column 3 is
    // asked for as 2. The fallback below passes the column unshifted and reads the title from row
    // 0.
    const DWORD dataColumn = static_cast<DWORD>(column - mGridColumnOrigin);
    if (auto titles = QueryInterfacePtr<ITableColumnTitles>(mData, IID_ITableColumnTitles)) {
        Ovo::String name;
        Ovo::String unit;
        IAutoOvoString* out = nullptr;
        if (SUCCEEDED(titles->GetColumnName(dataColumn, &out)))
            name.AssignAndRelease(std::exchange(out, nullptr));
        if (SUCCEEDED(titles->GetColumnUnit(dataColumn, &out)))
            unit.AssignAndRelease(out);
        if (!unit.IsEmpty()) {
            name += u" (";
            name += unit;
            name += u")";
        }
        return name;
    }
    if (ReadCellFlags(mData, mTableId, 0, static_cast<DWORD>(column)) & kTitleCell)
        return ReadCellText(mData, mTableId, 0, static_cast<DWORD>(column));
    return {};
}

void TVF_Renderer::Refresh() {
    DWORD count = 0;
    if (mData != nullptr)
        mData->GetColumnCount(mTableId, &count);
    mColumnCount = static_cast<int>(count);
    mColumnOrigin = mGrid.ColumnOrigin();
    mGrid.SetColumnSource(mColumnCount, mColumnOrigin);
    GridPane& pane = mGrid.Pane();
    pane.ClearColumns();
    // One entry for each data column, which DrawCells uses as its bound. With 5 client columns and
    // an origin of 1 there are 4, and client columns 1 to 4 become grid columns 0 to 3.
    mColumnEntries.resize(static_cast<std::size_t>(std::max(mColumnCount - mColumnOrigin, 0)));
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, mGrid.HeaderFont().GetHandle());
    for (int c = mColumnOrigin; c < mColumnCount; ++c) {
        const Ovo::String title = GetColumnTitle(c);
        // Preset to the default, which stands when there is no layout or the layout writes no
        // width.
        auto width = static_cast<DWORD>(mDefaultWidth);
        if (mColumnLayout != nullptr)
            mColumnLayout->GetColumnWidth(0, static_cast<DWORD>(c), &width);
        const int pixels =
            width == kFitColumnToTitle ? FittedColumnWidth(screen, title) : static_cast<int>(width);
        pane.AddColumn(std::make_unique<UniformGridColumn>(title, c - mColumnOrigin, pixels));
        mGrid.UpdateScrollBars(false);
    }
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // A table without data columns still gets one untitled column. If the default width is the
    // fit-to-title marker there is no title to measure, so the fixed width is used.
    if (mColumnCount <= mColumnOrigin)
        pane.AddColumn(std::make_unique<UniformGridColumn>(
            Ovo::String(), 0,
            static_cast<DWORD>(mDefaultWidth) == kFitColumnToTitle ? kDefaultColumnWidth : mDefaultWidth));
    mGrid.UpdateScrollBars(true);
    LONGLONG total = 0;
    if (mPixMap) {
        mPixMap->Rebuild();
        mPixMap->GetTotal(&total);
    }
    // GetTotal leaves out the rows before the origin, and SetRowCount takes a count that includes
    // them. With no gap, 50 stored rows and an origin of 1 this is 49 + 1 = 50.
    mGrid.SetRowCount(static_cast<int>(total) + mRowOrigin, mRowOrigin);
    if (mGrid.IsWindow())
        mGrid.InvalidateAll();
}

Ovo::String TVF_Renderer::GetRowLabel(int row, int) {
    Ovo::String label = ReadCellText(mData, mTableId, static_cast<DWORD>(row), 0);
    if (!label.IsEmpty() && (ReadCellFlags(mData, mTableId, static_cast<DWORD>(row), 0) & kIndented)) {
        Ovo::String indented(u"   ");
        indented += label;
        return indented;
    }
    return label;
}

void TVF_Renderer::PrepareCellColours(HDC dc, int row, int rowOrigin, int col, int colOrigin, int state,
                                      const COLORREF* colour) {
    mGrid.PrepareCellColours(dc, row, rowOrigin, col, colOrigin, state, colour);
}

void TVF_Renderer::OnCellPainted(OWL::TDC& dc, int row, int rowOrigin, int col, int colOrigin,
                                 bool selected) {
    mGrid.OnCellPainted(dc, row, rowOrigin, col, colOrigin, selected);
}

bool TVF_Renderer::PrintsSelectedRows() const {
    return mGrid.Selection().IsValid() && !mGrid.StyleBit8();
}

void TVF_Renderer::BeginPrintRows() {
    if (!PrintsSelectedRows()) {
        // -1 marks that nothing was saved, so EndPrintRows leaves the row count alone.
        mSavedRowEnd = mSavedRowOrigin = -1;
        return;
    }
    mSavedRowEnd = mGrid.RowCount() + mGrid.RowOrigin();
    mSavedRowOrigin = mGrid.RowOrigin();
    const SelectionRange& range = mGrid.Selection().Range();
    // The selection's end is exclusive: rows 5 to 9 with an origin of 1 give 9 - 5 + 1 = 5, which
    // is four printed rows plus the one before the origin.
    mGrid.SetRowCount(range.rowEnd.index - range.rowStart.index + mGrid.RowOrigin(), mGrid.RowOrigin());
}

int TVF_Renderer::FirstPrintedRow() const {
    return mGrid.NoHighlight() && PrintsSelectedRows() ? mGrid.Selection().Range().rowStart.Inner() : 0;
}

void TVF_Renderer::EndPrintRows() {
    if (mSavedRowEnd >= 0 && mSavedRowOrigin >= 0)
        mGrid.SetRowCount(mSavedRowEnd, mSavedRowOrigin);
    mSavedRowEnd = mSavedRowOrigin = -1;
}

// The order of the steps decides which flag wins. An empty cell loses its text before it can be
// read as a choice index; an index that is negative or not in the list gives empty text; kNoChoice
// then puts the prompt in place of either. The last step removes that prompt on paper, after any
// indent has been added.
Ovo::String TVF_Renderer::CellText(int row, int clientColumn, int limit, DWORD& flags) const {
    const bool printing = mGrid.NoHighlight();
    Ovo::String text;
    flags = 1;
    if (row < limit && clientColumn < mColumnCount) {
        text = ReadCellText(mData, mTableId, static_cast<DWORD>(row), static_cast<DWORD>(clientColumn));
        flags = ReadCellFlags(mData, mTableId, static_cast<DWORD>(row), static_cast<DWORD>(clientColumn), 1);
    }
    if (flags & kEmptyCell)
        text = Ovo::String();
    if (flags & kChoiceCell) {
        const std::int32_t index = ParseListIndex(text);
        const auto& choices = mGrid.ChoiceList();
        const auto it = index < 0 ? choices.end() : choices.find(index);
        text = it == choices.end() ? Ovo::String() : it->second;
        if (!(flags & kEditableByClick))
            text = Ovo::String();
        if (flags & kNoChoice)
            text = Ovo::String(kNoChoiceText);
    }
    if (flags & kIndented) {
        Ovo::String indented(u"   ");
        indented += text;
        text = indented;
    }
    if (printing && (flags & kNoChoice))
        text = Ovo::String();
    return text;
}

int TVF_Renderer::DrawCellText(OWL::TDC& dc, const OWL::TRect& rect, const Ovo::String& text,
                               DWORD flags) const {
    if (flags & kNoChoice)
        dc.SetTextColor(kNoChoiceColour);
    if (!mGrid.NoHighlight()) {
        const bool bold = (flags & kTitleCell) && !(flags & (kEmptyCell | kNoChoice));
        SelectObject(dc, bold ? mBoldFont->GetHandle() : mGrid.CellFont().GetHandle());
    }
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // ETO_OPAQUE fills the whole cell, so empty text still paints over what was there before.
    dc.ExtTextOut(rect.left, rect.top, ETO_OPAQUE | ETO_CLIPPED, &rect, text.c_str(), text.Length());
    return dc.GetTextExtent(text.c_str(), text.Length()).cx;
}

// Rows are walked record by record through the pixmap, stopping at the end
// of the records.
bool TVF_Renderer::DrawCells(OWL::TDC& dc, const GridColumn& column, const OWL::TRect& rect,
                             RowPosCursor& rows, int& widestCell, int& widestText) {
    // The placeholder column of an empty table ends here: it is column 0 and there are 0 entries.
    if (column.DataColumn() >= static_cast<int>(mColumnEntries.size()) || !mPixMap)
        return true;
    const int rowOrigin = mGrid.RowOrigin();
    const int clientColumn = column.DataColumn() + mColumnOrigin;
    const int gridColumn = column.DataColumn() + mGrid.ColumnOrigin();
    DWORD stored = 0;
    if (mRows != nullptr)
        mRows->GetRowCount(mTableId, &stored);
    int limit = static_cast<int>(stored);
    int firstRow = 0;
    if (mGrid.NoHighlight()) {
        // On paper, trailing rows and whole columns without a choice are left out.
        const auto firstDataColumn = static_cast<DWORD>(mColumnOrigin);
        // With 50 rows of which the last three have no choice, the limit drops to 47. Rows from
        // there on are still walked, but CellText gives them empty text without asking the client.
        while (
            limit > rowOrigin &&
            (ReadCellFlags(mData, mTableId, static_cast<DWORD>(limit - 1), firstDataColumn, 1) & kNoChoice))
            --limit;
        // The first row after the title rows speaks for the whole column.
        if (ReadCellFlags(mData, mTableId, static_cast<DWORD>(rowOrigin), static_cast<DWORD>(clientColumn),
                          1) &
            kNoChoice)
            return true;
        firstRow = FirstPrintedRow();
    }
    // -1 forces a lookup for the first row; later rows are looked up again only on reaching the
    // end of the current record. A row outside the records ends the drawing.
    LONGLONG recordEnd = -1;
    for (; rows.HasMore(); rows.Next()) {
        const int row = rows.Row().Inner() + firstRow;
        if (row >= recordEnd) {
            PixMapPosition at{};
            if (mPixMap->FindRecord(row, &at, &recordEnd) != S_OK)
                break;
        }
        const OWL::TRect cell(rect.left, rows.Top(), rect.right, rows.Bottom());
        // Set afresh for each cell, since the one before may have left the accent or no-choice
        // text colour in the DC. The accent needs a second call because the flags are known only
        // once the cell has been read.
        mGrid.PrepareCellColours(dc, row + rowOrigin, rowOrigin, gridColumn, mGrid.ColumnOrigin(), 0,
                                 nullptr);
        DWORD flags = 1;
        const Ovo::String text = CellText(row + rowOrigin, clientColumn, limit, flags);
        if (flags & kAccentText)
            mGrid.PrepareCellColours(dc, row + rowOrigin, rowOrigin, gridColumn, mGrid.ColumnOrigin(), 0,
                                     &kAccentColour);
        const int width = DrawCellText(dc, cell, text, flags);
        widestText = std::max(widestText, width);
        widestCell = std::max(widestCell, cell.Width());
    }
    return true;
}
