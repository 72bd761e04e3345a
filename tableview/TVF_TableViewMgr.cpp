/*
 * Stands between a client that numbers columns by its own data and a view that numbers them by
 * position on screen. Two shared vectors carry the translation: mOrder gives the data column at
 * each view position, and mWidths is indexed by data column. Client calls to repaint or select go
 * through ToViewColumn on their way to the view; the view's queries and user actions come back
 * through ToDataColumn to mData and mActions. CreateView has to come first, since it sets the view
 * and both client pointers. LoadState and SaveState persist only the order and widths, so a layout
 * can be loaded before a view exists.
 */
#include "tableview/TVF_TableViewMgr.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "core/XOvo.h"

HRESULT CreateTableViewManager(ITableViewManager** out) {
    if (out == nullptr)
        return E_POINTER;
    // The nothrow form gives null instead of an exception, and storing it before the check means
    // *out is already null when E_OUTOFMEMORY is returned.
    auto* manager = new (std::nothrow) TVF_TableViewMgr();
    *out = manager;
    if (manager == nullptr)
        return E_OUTOFMEMORY;
    // This reference belongs to the caller, who has to release it.
    manager->AddRef();
    return S_OK;
}

TVF_TableViewMgr::~TVF_TableViewMgr() = default;

HRESULT TVF_TableViewMgr::QueryInterface(REFIID iid, void** out) {
    // Each cast selects the base whose method table matches the id; one plain this for every id
    // could hand out the wrong table.
    return Ovo::QueryInterfaceMap({{IID_ITableViewManager, static_cast<ITableViewManager*>(this)},
                                   {IID_ITableViewMgrInternal, static_cast<ITableViewMgrInternal*>(this)},
                                   {IID_ITableUserActionHandler, static_cast<ITableUserActionHandler*>(this)},
                                   {IID_ITableDataManager, static_cast<ITableDataManager*>(this)}},
                                  iid, out);
}

DWORD TVF_TableViewMgr::ClientColumnCount() const {
    // Starts at 0 so that a call which fails without writing still gives a defined count.
    DWORD count = 0;
    if (mData != nullptr)
        mData->GetColumnCount(0, &count);
    return count;
}

// Puts the columns back in the client's order at the default width, dropping user moves and
// widths. Without client data the stored layout is left alone.
void TVF_TableViewMgr::ResetColumns() {
    if (mData == nullptr)
        return;
    mOrder.clear();
    mWidths.clear();
    const DWORD count = ClientColumnCount();
    for (DWORD i = 0; i < count; ++i) {
        mOrder.push_back(i);
        mWidths.push_back(mDefaultWidth);
    }
}

// With mOrder {2, 0, 1}, view column 0 gives data column 2. A column past the end comes back
// unchanged, so callers that index with the result check the range themselves.
DWORD TVF_TableViewMgr::ToDataColumn(DWORD viewColumn) const {
    if (!ColumnsLaidOut() || viewColumn >= mOrder.size())
        return viewColumn;
    return mOrder[viewColumn];
}

// The inverse of ToDataColumn, by linear search: with mOrder {2, 0, 1}, data column 0 gives view
// column 1. A data column not in mOrder gives 0, the same answer as for the column shown first.
DWORD TVF_TableViewMgr::ToViewColumn(DWORD dataColumn) const {
    const auto it = std::find(mOrder.begin(), mOrder.end(), dataColumn);
    return it == mOrder.end() ? 0 : static_cast<DWORD>(it - mOrder.begin());
}

HRESULT TVF_TableViewMgr::CreateView(DWORD style, HWND__* parent, IUnknown* hostDocument,
                                     IUnknown* hostServices, ITableDataManager* data,
                                     ITableStoredRowInfo* rows, ITableUserActionHandler* actions,
                                     IListGenerator* lists) {
    if (parent == nullptr || data == nullptr || rows == nullptr)
        return E_FAIL;
    auto view = std::make_unique<TVF_TableView>(parent, static_cast<ITableViewMgrInternal*>(this),
                                                hostDocument, hostServices);
    mView = std::move(view);
    mData = data;
    mActions = actions;
    // A layout already held, for instance from LoadState, survives when its size matches the
    // client's column count; otherwise it is replaced.
    if (ClientColumnCount() != mOrder.size())
        ResetColumns();
    mView->SetColumnCount(static_cast<DWORD>(mOrder.size()));
    // The manager passes itself as data source and action handler, so the view's calls get their
    // columns translated here. The client's own handler goes along as well, untranslated. Style 0
    // skips the set-up.
    if (style != 0)
        mView->Setup(style, this, this, actions, lists, rows);
    return mView ? S_OK : E_FAIL;
}

HRESULT TVF_TableViewMgr::PositionView(DWORD, LONG x, LONG y, LONG width, LONG height, LONG rowNumberWidth,
                                       DWORD defaultColumnWidth, LONG fixedGridHeight) {
    // A different default width discards the whole layout, moved columns included; repeating the
    // same width keeps it.
    if (defaultColumnWidth != mDefaultWidth) {
        mDefaultWidth = defaultColumnWidth;
        ResetColumns();
    }
    if (mView)
        mView->Position(x, y, width, height, rowNumberWidth, static_cast<LONG>(defaultColumnWidth),
                        fixedGridHeight);
    return S_OK;
}

// Only the view goes. The order, widths and client pointers stay, so a later CreateView with the
// same column count finds the layout again.
HRESULT TVF_TableViewMgr::DestroyView(DWORD) {
    mView.reset();
    return S_OK;
}

HRESULT TVF_TableViewMgr::ColumnsChanged(DWORD) {
    if (!mView || mData == nullptr)
        return E_FAIL;
    const DWORD count = ClientColumnCount();
    // Added columns go to the end and leave the existing order and widths intact: growing from 3
    // to 5 appends 3 and 4.
    for (DWORD i = static_cast<DWORD>(mOrder.size()); i < count; ++i) {
        mOrder.push_back(i);
        mWidths.push_back(mDefaultWidth);
    }
    // Removed columns could leave entries in mOrder that no longer exist, so shrinking starts
    // afresh.
    if (count < mOrder.size())
        ResetColumns();
    // Comes last because the view lays its columns out again on this call and needs the finished
    // order.
    mView->SetColumnCount(count);
    return S_OK;
}

HRESULT TVF_TableViewMgr::InvalidateCell(DWORD, DWORD row, DWORD column) {
    if (!mView)
        return E_FAIL;
    mView->InvalidateCell(row, ToViewColumn(column));
    return S_OK;
}

HRESULT TVF_TableViewMgr::InvalidateRows(DWORD tableId, DWORD firstRow, DWORD endRow) {
    if (!mView)
        return E_FAIL;
    mView->InvalidateRows(tableId, firstRow, endRow);
    return S_OK;
}

HRESULT TVF_TableViewMgr::InvalidateColumn(DWORD tableId, DWORD column) {
    if (!mView)
        return E_FAIL;
    mView->InvalidateColumn(tableId, ToViewColumn(column));
    return S_OK;
}

HRESULT TVF_TableViewMgr::SelectRows(DWORD tableId, DWORD firstRow, DWORD endRow) {
    if (!mView)
        return E_FAIL;
    mView->SelectRows(tableId, firstRow, endRow);
    return S_OK;
}

HRESULT TVF_TableViewMgr::SelectCells(DWORD tableId, DWORD column, DWORD firstRow, DWORD endRow) {
    if (!mView)
        return E_FAIL;
    mView->SelectCells(tableId, ToViewColumn(column), firstRow, endRow);
    return S_OK;
}

HRESULT TVF_TableViewMgr::SetStyle(DWORD style) {
    if (!mView)
        return E_FAIL;
    mView->SetStyle(style);
    return S_OK;
}

HRESULT TVF_TableViewMgr::AddSelectionToDataPad(DWORD) {
    return mView ? mView->AddSelectionToDataPad() : E_FAIL;
}

// Reads what SaveState writes: version, count, order, widths, end marker. The members are assigned
// only after the marker matches, so a failed load leaves the current layout as it was.
HRESULT TVF_TableViewMgr::LoadState(DWORD, IBinInStream* in) {
    if (in == nullptr)
        return E_FAIL;
    LONG version = 0;
    if (FAILED(in->Read4(&version)))
        return E_FAIL;
    // Compared unsigned, so a negative version also counts as too new. This case throws, while the
    // other failures return E_FAIL.
    if (static_cast<DWORD>(version) > kVersion)
        throw XOvo(OVO_E_PERSISTED_DATA);
    LONG n = 0;
    if (FAILED(in->Read4(&n)) || n < 0)
        return E_FAIL;
    // Read into copies, one entry at a time: a count beyond the stream ends
    // in a failed read long before it could exhaust memory.
    std::vector<std::uint32_t> order, widths;
    for (LONG i = 0; i < n; ++i) {
        LONG entry = 0;
        if (FAILED(in->Read4(&entry)))
            return E_FAIL;
        order.push_back(static_cast<std::uint32_t>(entry));
    }
    // Sorting a copy exposes duplicates, gaps and negative entries at once: {2, 0, 1} sorts to 0,
    // 1, 2 and passes, while {0, 2, 2} fails at index 1.
    std::vector<std::uint32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != i)
            return E_FAIL; // not a permutation of 0..N-1
    // Version 1 data holds no widths, so each column gets the current default.
    if (version > 1) {
        for (LONG i = 0; i < n; ++i) {
            LONG width = 0;
            if (FAILED(in->Read4(&width)))
                return E_FAIL;
            widths.push_back(static_cast<std::uint32_t>(width));
        }
    } else {
        widths.assign(order.size(), mDefaultWidth);
    }
    LONG marker = 0;
    if (FAILED(in->Read4(&marker)) || static_cast<DWORD>(marker) != kEndMarker)
        return E_FAIL;
    mOrder = std::move(order);
    mWidths = std::move(widths);
    return S_OK;
}

HRESULT TVF_TableViewMgr::SaveState(DWORD, IBinOutStream* out) {
    if (out == nullptr)
        return E_FAIL;
    out->WriteU32(kVersion);
    out->WriteU32(static_cast<DWORD>(mOrder.size()));
    for (std::uint32_t c : mOrder)
        out->WriteU32(c);
    // Writes exactly one width per order entry, since LoadState reads both lists with the same
    // count. The values go out as stored, with kStoredExtra still included.
    for (std::size_t i = 0; i < mOrder.size(); ++i)
        out->WriteU32(i < mWidths.size() ? mWidths[i] : mDefaultWidth);
    out->WriteU32(kEndMarker);
    // A write that failed shows in the stream's state: the save has not succeeded then.
    return out->GetStatus() == S_OK ? S_OK : E_FAIL;
}

HRESULT TVF_TableViewMgr::ShowRow(DWORD tableId, DWORD row) {
    if (!mView)
        return E_FAIL;
    // While the latest row is kept in view, a request for another row is dropped and still reports
    // success.
    if (!mAlwaysShowLatest)
        mView->ShowRow(tableId, row);
    return S_OK;
}

HRESULT TVF_TableViewMgr::SetAlwaysShowLatest(DWORD, SHORT on) {
    if (!mView)
        return E_FAIL;
    mAlwaysShowLatest = on != 0;
    mView->SetAlwaysShowLatest(mAlwaysShowLatest);
    return S_OK;
}

HRESULT TVF_TableViewMgr::ExportCsv(DWORD, IAutoOvoString* fileName) {
    if (!mView)
        return E_FAIL;
    Ovo::String name;
    // A null fileName is passed on as an empty name; the view decides what that means.
    if (fileName != nullptr)
        name.AssignFromInterface(fileName);
    return mView->ExportCsv(name);
}

HRESULT TVF_TableViewMgr::MoveColumn(DWORD, DWORD source, DWORD target) {
    if (source >= mOrder.size())
        return E_FAIL;
    const std::uint32_t moved = mOrder[source];
    mOrder.erase(mOrder.begin() + source);
    // The target counts positions after the removal: in {0, 1, 2, 3}, moving 0 to 2 gives {1, 2,
    // 0, 3}. A larger target is cut to the end. Widths need no change, being kept by data column.
    target = std::min<DWORD>(target, static_cast<DWORD>(mOrder.size()));
    mOrder.insert(mOrder.begin() + target, moved);
    return S_OK;
}

HRESULT TVF_TableViewMgr::GetColumnWidth(DWORD, DWORD column, DWORD* width) {
    if (width == nullptr)
        return E_POINTER;
    *width = mDefaultWidth;
    if (!ColumnsLaidOut())
        return S_OK;
    // Both indices are checked because ToDataColumn returns an out-of-range column unchanged. On
    // E_FAIL, *width still holds the default.
    const DWORD data = ToDataColumn(column);
    if (column >= mWidths.size() || data >= mWidths.size())
        return E_FAIL;
    *width = mWidths[data] == kFitColumnToTitle ? kFitColumnToTitle : mWidths[data] - kStoredExtra;
    return S_OK;
}

HRESULT TVF_TableViewMgr::SetColumnWidth(DWORD, DWORD column, DWORD width) {
    if (!ColumnsLaidOut())
        return S_OK;
    const DWORD data = ToDataColumn(column);
    if (column >= mWidths.size() || data >= mWidths.size())
        return E_FAIL;
    // Stored with kStoredExtra added, which GetColumnWidth takes off again, so a width of 100
    // reads back as 100.
    mWidths[data] = width + kStoredExtra;
    return S_OK;
}

HRESULT TVF_TableViewMgr::OnSelectionChanged(DWORD tableId, const TableCellRange* ranges, DWORD count) {
    if (mActions == nullptr || !ColumnsLaidOut())
        return S_OK;
    // The ranges are const, so the columns are translated in a copy. A null pointer gives an empty
    // list whatever count says, and the client is then told 0.
    std::vector<TableCellRange> mapped(ranges, ranges + (ranges ? count : 0));
    for (TableCellRange& r : mapped)
        r.column = ToDataColumn(r.column);
    return mActions->OnSelectionChanged(tableId, mapped.data(), static_cast<DWORD>(mapped.size()));
}

HRESULT TVF_TableViewMgr::OnCellActivated(DWORD tableIdAndHow, DWORD row, DWORD column) {
    if (mActions == nullptr || !ColumnsLaidOut())
        return S_OK;
    return mActions->OnCellActivated(tableIdAndHow, row, ToDataColumn(column));
}

HRESULT TVF_TableViewMgr::OnCellTextEdited(DWORD tableId, DWORD row, DWORD column, IAutoOvoString* text) {
    if (mActions == nullptr || !ColumnsLaidOut())
        return S_OK;
    return mActions->OnCellTextEdited(tableId, row, ToDataColumn(column), text);
}

HRESULT TVF_TableViewMgr::OnListItemChosen(DWORD tableId, DWORD command, DWORD row, DWORD column,
                                           DWORD item) {
    if (mActions == nullptr || !ColumnsLaidOut())
        return S_OK;
    return mActions->OnListItemChosen(tableId, command, row, ToDataColumn(column), item);
}

HRESULT TVF_TableViewMgr::OnAlwaysShowLatestToggled(DWORD tableId, SHORT on) {
    if (mActions == nullptr || !ColumnsLaidOut())
        return S_OK;
    return mActions->OnAlwaysShowLatestToggled(tableId, on);
}

HRESULT TVF_TableViewMgr::GetCellText(DWORD tableId, DWORD row, DWORD column, IAutoOvoString** text) {
    if (text == nullptr)
        return E_POINTER;
    if (!ColumnsLaidOut() || mData == nullptr) {
        *text = nullptr; // the empty string
        return S_OK;
    }
    return mData->GetCellText(tableId, row, ToDataColumn(column), text);
}

HRESULT TVF_TableViewMgr::GetCellFlags(DWORD tableId, DWORD row, DWORD column, DWORD* flags) {
    if (flags == nullptr)
        return E_POINTER;
    if (!ColumnsLaidOut() || mData == nullptr) {
        *flags = 1;
        return S_OK;
    }
    return mData->GetCellFlags(tableId, row, ToDataColumn(column), flags);
}

HRESULT TVF_TableViewMgr::GetColumnCount(DWORD tableId, DWORD* count) {
    // Answers with the client's live count, which can differ from mOrder.size() until
    // ColumnsChanged is called.
    return mData ? mData->GetColumnCount(tableId, count) : E_FAIL;
}

HRESULT TVF_TableViewMgr::GetSourceName(DWORD tableId, IAutoOvoString** name) {
    return mData ? mData->GetSourceName(tableId, name) : E_FAIL;
}

HRESULT TVF_TableViewMgr::GetTitle(DWORD tableId, IAutoOvoString** title) {
    return mData ? mData->GetTitle(tableId, title) : E_FAIL;
}
