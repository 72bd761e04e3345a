/*
 * Joins a main grid and an optional fixed grid below it in one child window, and sends calls on
 * selection, scrolling and repainting to the grid the table id names. The constructor connects the
 * host and creates the window, SetupWindow adds the key filter and the grid observers, and Setup
 * supplies data and renderers. Grid notices come back through the command table; those that change
 * columns end in ColumnUpdate, the common refresh. Copy, export, print and the data pad work on
 * selected rows, or on both tables when nothing is selected.
 */
#include "tableview/TVF_TableView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controls/HostWindows.h"
#include "core/CComObjectRoot.h"
#include "core/LocaleInfo.h"
#include "module/HostServices.h"
#include "module/MessageIds.h"
#include "platform/owl/TApplication.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "platform/win32/utf.h"
#include "tableview/EventGridControl.h"
#include "tableview/GridPane.h"
#include "tableview/GridPrintout.h"
#include "tableview/GridSelection.h"
#include "tableview/RowNumbersPane.h"
#include "tableview/TVF_Renderer.h"
#include "tableview/TableExport.h"

using TVF_Grid::EventGridControl;
using TVF_Grid::GridPos;

namespace {

// The grids' notices: their words are the notice's data.
template <auto M> Tarvik::ZARCommandEntry GridNotice(DWORD id) {
    return Tarvik::TableRows<TVF_TableView>::Observer<M>([id] { return Tarvik::TarvikMessageId(id); });
}

// Tests one bit, so an id without the fixed bit counts as the main table, whatever else it holds.
DWORD GridId(DWORD tableId) {
    return (tableId & TVF_TableView::kFixedTable) ? TVF_TableView::kFixedTable : TVF_TableView::kMainTable;
}

} // namespace

DEFINE_RESPONSE_TABLE1(TVF_TableView, OWL::TWindow)
EV_WM_SIZE, EV_WM_ERASEBKGND, EV_MESSAGE(WM_MOUSEWHEEL, EvMouseWheel), END_RESPONSE_TABLE;

Tarvik::ZARCommandTable& TVF_TableView::CommandTable() {
    using Rows = Tarvik::TableRows<TVF_TableView>;
    // Built on the first call and shared by all views, so the rows name member functions and not
    // objects. The refresh notice has two rows, as it can arrive as a message or as an observer's
    // notice.
    static Tarvik::ZARCommandTable table{
        Rows::Observer<&TVF_TableView::OnFirstColumnChanged>(
            &Tarvik::FixedId<TVF_Grid::kFirstColumnChangedNotice>),
        Rows::Observer<&TVF_TableView::OnColumnResized>(&Tarvik::FixedId<TVF_Grid::kColumnResizedNotice>),
        Rows::Observer<&TVF_TableView::OnColumnMoved>(&Tarvik::FixedId<TVF_Grid::kColumnMovedNotice>),
        Rows::Observer<&TVF_TableView::OnGridClicked>(&Tarvik::FixedId<TVF_Grid::kClickedNotice>),
        Rows::Message<&TVF_TableView::MsgChannelsChanged>(
            &Tarvik::SpaceId<Tarvik::HostMsgGuid3A7D, kRefreshNotice>),
        Rows::Observer<&TVF_TableView::OnChannelsChangedNotice>(
            &Tarvik::SpaceId<Tarvik::HostMsgGuid3A7D, kRefreshNotice>),
        Rows::Message<&TVF_TableView::MsgNothing>(
            &Tarvik::SpaceId<Tarvik::HostMsgGuid3A7D, kSelectionChangedNotice>),
        Rows::Message<&TVF_TableView::MsgCopy>(&Tarvik::FixedId<kCopyMessageId>),
        Rows::Message<&TVF_TableView::MsgPrint>(&Tarvik::FixedId<kPrintMessageId>),
        Rows::Message<&TVF_TableView::MsgPreview>(&Tarvik::FixedId<kPreviewMessageId>),
    };
    return table;
}

// The manager owns the view: it is made in the parent window without
// belonging to the parent's framework object.
TVF_TableView::TVF_TableView(HWND parent, ITableViewMgrInternal* manager, IUnknown* hostDocument,
                             IUnknown* hostServices)
    : OWL::TWindow(static_cast<OWL::TWindow*>(nullptr), u""), mMain(new EventGridControl(this)),
      mFixed(new EventGridControl(this)), mManager(manager), mHostDocument(hostDocument) {
    // WS_CLIPCHILDREN keeps the view's own background painting from running over the two grids.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    SetParentHandle(parent);
    for (EventGridControl* grid : {mMain, mFixed})
        grid->SetColumnResizing(true);
    if (hostServices != nullptr)
        hostServices->QueryInterface(IID_IMessageHandler, mHostServices.PutVoid());
    if (mHostServices && Proxy() != nullptr)
        mHostServices->AddHandler(Proxy()->HandlerPart());
    ObserveHostDocument(true);
    // Virtual calls made while this runs from the constructor reach this class's versions; an
    // override in a derived class isn't in force yet.
    Create();
}

// The host document, then the document object it holds, as long as each is a new subject.
void TVF_TableView::ObserveHostDocument(bool attach) {
    // Attaching and detaching take the same walk, from the host document to the object it returns
    // and onwards. An object without ISubject ends it, and so does a subject already in seen: a
    // document that returns itself would otherwise loop for ever and be attached repeatedly.
    IObserver* observer = Proxy() != nullptr ? Proxy()->ObserverPart() : nullptr;
    if (observer == nullptr)
        return;
    ComPtr<IUnknown> member = mHostDocument;
    std::vector<ISubject*> seen;
    while (member) {
        const auto subject = member.Query<ISubject>(IID_ISubject);
        if (!subject || std::find(seen.begin(), seen.end(), subject.Get()) != seen.end())
            break;
        seen.push_back(subject.Get());
        attach ? subject->Attach(observer) : subject->Detach(observer);
        ComPtr<IUnknown> owner;
        if (const auto document = member.Query<ITableHostDocument>(IID_ITableHostDocument))
            document->GetDocumentObject(owner.Put());
        member = owner;
    }
}

TVF_TableView::~TVF_TableView() {
    // The host holds a pointer to mKeyFilter, a member that is destroyed with the view, so the
    // filter has to be removed here if it was added.
    if (IHostApplication* application = Tarvik::GetHostApplication();
        application != nullptr && mKeyFilter.added)
        application->RemoveMessageFilter(&mKeyFilter);
    for (TVF_Renderer* renderer : {mMainRenderer, mFixedRenderer})
        if (renderer != nullptr) {
            // Release deletes the renderer only if no one else holds a reference. Detached first,
            // a surviving one no longer reaches the client through DrawCells.
            renderer->DetachData();
            renderer->Release();
        }
    if (Proxy() != nullptr)
        for (EventGridControl* grid : {mMain, mFixed})
            grid->Detach(Proxy()->ObserverPart());
    if (mHostServices && Proxy() != nullptr)
        mHostServices->RemoveHandler(Proxy()->HandlerPart());
    ObserveHostDocument(false);
}

void TVF_TableView::GetWindowClass(WNDCLASSW& windowClass) const {
    OWL::TWindow::GetWindowClass(windowClass);
    // Win32 takes a system colour index plus one as a background brush, which keeps index 0 apart
    // from a null handle.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
}

HRESULT TVF_TableView::QueryInterface(REFIID iid, void** out) {
    return Ovo::QueryInterfaceMap({{IID_ISubject, SubjectPart()}}, iid, out);
}

void TVF_TableView::SetupWindow() {
    OWL::TWindow::SetupWindow();
    // The success is kept so that the destructor removes only a filter that was really added.
    if (IHostApplication* application = Tarvik::GetHostApplication())
        mKeyFilter.added = SUCCEEDED(application->AddMessageFilter(&mKeyFilter));
    mMain->SetRowNumberWidth(RowNumberStripWidth());
    mFixed->SetRowNumberWidth(RowNumberStripWidth());
    for (EventGridControl* grid : {mMain, mFixed}) {
        grid->SetCustomRowLabels(true);
        if (Proxy() != nullptr)
            grid->Attach(Proxy()->ObserverPart());
    }
}

// The grids get their sources and the renderers their data before SetStyle lays the window out.
// Selections are reset last, once the style is in force. Without a data manager or manager actions
// the grids get no sources, but the renderers are still made.
void TVF_TableView::Setup(DWORD style, ITableDataManager* data, ITableUserActionHandler* managerActions,
                          ITableUserActionHandler* clientActions, IListGenerator* lists,
                          ITableStoredRowInfo* rows) {
    ReadChannelTitles();
    if (data != nullptr && managerActions != nullptr) {
        mMain->SetTableSources(kMainTable, data, rows, managerActions, lists, clientActions);
        mFixed->SetTableSources(kFixedTable, data, rows, managerActions, lists, clientActions);
    }
    mMainRenderer = CreateMainRenderer();
    mMainRenderer->SetData(kMainTable, mManager, data, rows);
    mMain->Pane().SetRenderer(mMainRenderer);
    if (mFixedShown) {
        mFixedRenderer = CreateFixedRenderer();
        mFixedRenderer->SetData(kFixedTable, mManager, data, rows);
        mFixed->Pane().SetRenderer(mFixedRenderer);
    }
    SetStyle(style);
    mMain->ResetSelection();
    mFixed->ResetSelection();
}

TVF_Renderer* TVF_TableView::CreateMainRenderer() {
    auto* renderer = new TVF_Renderer(*mMain);
    // This is the reference that the destructor gives up.
    renderer->AddRef();
    return renderer;
}

TVF_Renderer* TVF_TableView::CreateFixedRenderer() {
    auto* renderer = new TVF_Renderer(*mFixed);
    renderer->AddRef();
    return renderer;
}

// Bits are tested one by one: 0x62 shows the fixed grid (0x2) and puts row labels (0x20) and
// titles (0x40) into output, while 0x100 makes printing ignore selections. The whole value is kept
// as well, for OnColumnMoved's later test of bit 0x10.
void TVF_TableView::SetStyle(DWORD style) {
    mStyle = style;
    mFixedShown = (style & 0x2) != 0;
    // BuildTableText and Print look at the fixed grid's selection without asking whether the grid
    // is shown, so a selection left in a hidden grid would be taken as the user's.
    if (!mFixedShown)
        mFixed->Selection().Clear();
    mIncludeRowLabels = (style & 0x20) != 0;
    mIncludeTitles = (style & 0x40) != 0;
    mSelectionBlind = (style & 0x100) != 0;
    mMain->SetStyle(style, true);
    mFixed->SetStyle(style, false);
    Layout();
}

void TVF_TableView::Position(LONG x, LONG y, LONG width, LONG height, LONG rowNumberWidth,
                             LONG defaultColumnWidth, LONG fixedGridHeight) {
    MoveWindow(x, y, width, height, false);
    // The strip as wide as asked, never narrower than the labels painted in it need.
    const int labels = std::max<int>(mMain->RowNumbers().LabelsWidth(), rowNumberWidth);
    for (EventGridControl* grid : {mMain, mFixed})
        if (grid->RowNumbers().Width() != labels)
            grid->SetRowNumberWidth(labels);
    for (TVF_Renderer* renderer : {mMainRenderer, mFixedShown ? mFixedRenderer : nullptr})
        if (renderer != nullptr)
            renderer->SetDefaultColumnWidth(static_cast<int>(defaultColumnWidth));
    mFixedHeight = fixedGridHeight;
    Layout();
    // The new default width takes effect only here, as Refresh rebuilds the columns with it.
    ColumnUpdate(static_cast<int>(mColumns));
}

void TVF_TableView::Layout() {
    // SetStyle and Position can call this while there is no window to measure; EvSize lays out
    // again once it has a size.
    if (GetHandle() == nullptr)
        return;
    const OWL::TRect client = GetClientRect();
    const int fixed = mFixedShown ? mFixedHeight : 0;
    // With the fixed grid shown, the main grid gives up its horizontal bar; OnFirstColumnChanged
    // keeps the two scrolled alike.
    mMain->SetHorizontalBarAllowed(!mFixedShown);
    // A client height of 400 and a fixed height of 120 leave 280 for the main grid, and the fixed
    // grid starts at 280.
    mMain->MoveWindow(0, 0, client.Width(), client.Height() - fixed, true);
    mFixed->ShowWindow(mFixedShown ? SW_SHOW : SW_HIDE);
    if (mFixedShown)
        mFixed->MoveWindow(0, client.Height() - fixed, client.Width(), fixed, true);
}

void TVF_TableView::EvSize(UINT, const OWL::TSize&) {
    DefaultProcessing();
    Layout();
}

LRESULT TVF_TableView::EvMouseWheel(WPARAM wParam, LPARAM) {
    // The cast to short keeps the sign of the wheel's movement. One notch is 120: a notch down
    // (-120) raises the top row by one, and a part notch such as 60 divides to 0 and leaves it. A
    // target before the row origin is ignored.
    const int delta = static_cast<short>(HIWORD(static_cast<DWORD>(wParam)));
    const int top = mMain->Pane().TopRow() + mMain->RowOrigin() - delta / 120;
    if (top >= mMain->RowOrigin())
        mMain->ScrollToRow(top, mMain->RowOrigin());
    return 0;
}

void TVF_TableView::SetColumnCount(DWORD count) {
    mColumns = count;
    ColumnUpdate(static_cast<int>(count));
}

bool TVF_TableView::HasColumnsLaidOut() const {
    // A renderer that hasn't refreshed yet reports -1 columns, which fails this test too.
    return mMainRenderer != nullptr && mMainRenderer->ColumnCount() > mMain->ColumnOrigin();
}

void TVF_TableView::ColumnUpdate(int count) {
    // Read before Refresh replaces the columns and the row count, and restored at the end, so that
    // a refresh doesn't lose the user's place.
    const int main = mMain->KeptTopRow(), fixed = mFixed->KeptTopRow();
    // Going from 8 columns to 5 could leave a grid scrolled to a column that is gone, so both
    // return to the first. The renderers get the lower count beforehand: CellText then stops
    // asking the client for removed columns if a scroll repaints. A count that is equal or higher
    // keeps the horizontal place.
    if (mMainRenderer != nullptr && mMainRenderer->ColumnCount() >= 0 &&
        count < mMainRenderer->ColumnCount()) {
        for (TVF_Renderer* renderer : {mMainRenderer, mFixedRenderer})
            if (renderer != nullptr)
                renderer->SetColumnCount(count);
        mMain->ScrollToColumn(mMain->ColumnOrigin(), mMain->ColumnOrigin());
        mFixed->ScrollToColumn(mFixed->ColumnOrigin(), mFixed->ColumnOrigin());
    }
    if (mMainRenderer != nullptr) {
        mMainRenderer->Refresh();
        mMain->InvalidateAll();
    }
    if (mFixedShown && mFixedRenderer != nullptr) {
        mFixedRenderer->Refresh();
        mFixed->InvalidateAll();
    }
    mMain->RestoreTopRow(main);
    mFixed->RestoreTopRow(fixed);
}

// The cell's row and column counted from the main grid's origins; the fixed grid repaints the same
// place.
void TVF_TableView::InvalidateCell(DWORD row, DWORD viewColumn) {
    const int r = static_cast<int>(row) - mMain->RowOrigin();
    const int c = static_cast<int>(viewColumn) - mMain->ColumnOrigin();
    // With an origin of 1, row 5 becomes pane row 4 and row 0 becomes -1. Title rows and label
    // columns come out negative and aren't part of the pane's cells.
    if (r < 0 || c < 0 || mMain->RowOrigin() < 0 || mMain->ColumnOrigin() < 0)
        return;
    mMain->Pane().InvalidateCell(r, c);
    if (mFixedShown)
        mFixed->Pane().InvalidateCell(r, c);
}

void TVF_TableView::InvalidateRows(DWORD tableId, DWORD firstRow, DWORD endRow) {
    EventGridControl& grid = GridId(tableId) == kFixedTable ? *mFixed : *mMain;
    if (&grid == mFixed && !mFixedShown)
        return;
    const int origin = grid.RowOrigin();
    // The end is exclusive and the range is clipped to the pane. With an origin of 1 and 20 pane
    // rows, rows 0 to 10 give first = max(-1, 0) = 0 and last = min(9, 20) - 1 = 8. A range that
    // ends within the title rows leaves first above last and repaints nothing.
    const int first = std::max(static_cast<int>(firstRow) - origin, 0);
    const int last = std::min(static_cast<int>(endRow) - origin, grid.Pane().RowCount()) - 1;
    if (origin >= 0 && first <= last)
        grid.Pane().InvalidateRows(first, last);
}

void TVF_TableView::InvalidateColumn(DWORD tableId, DWORD viewColumn) {
    EventGridControl& grid = GridId(tableId) == kFixedTable ? *mFixed : *mMain;
    if ((&grid == mFixed && !mFixedShown) || grid.ColumnOrigin() < 0)
        return;
    grid.Pane().InvalidateColumn(static_cast<int>(viewColumn) - grid.ColumnOrigin());
}

void TVF_TableView::SelectRows(DWORD tableId, DWORD firstRow, DWORD endRow) {
    EventGridControl& grid = GridId(tableId) == kFixedTable ? *mFixed : *mMain;
    const int origin = grid.RowOrigin(), colOrigin = grid.ColumnOrigin();
    const auto first = static_cast<int>(firstRow), end = static_cast<int>(endRow);
    // An empty range, one that ends within the title rows, or one for a hidden fixed grid clears
    // the selection instead. Otherwise it spans the full width: with a column origin of 1 and 4
    // columns, columns 1 up to but not including 5.
    if (end > mMain->RowOrigin() && first < end && (&grid == mMain || mFixedShown)) {
        grid.Selection().SetRange(GridPos{first, origin}, GridPos{end, origin}, GridPos{colOrigin, colOrigin},
                                  GridPos{colOrigin + grid.Pane().ColumnCount(), colOrigin});
        // Rows in sight stay where they are: only the rows whose selection changed repaint.
        if (!grid.IsRowVisible(first, origin))
            grid.ScrollToRow(first, origin);
        if (!grid.IsRowVisible(end - 1, origin))
            grid.EnsureRowVisible(end - 1, origin);
    } else {
        grid.Selection().Clear();
    }
}

void TVF_TableView::SelectCells(DWORD tableId, DWORD viewColumn, DWORD firstRow, DWORD endRow) {
    EventGridControl& grid = GridId(tableId) == kFixedTable ? *mFixed : *mMain;
    // Kept even if the fixed grid is hidden and the call goes no further.
    mSelectedColumn = viewColumn;
    if (&grid == mFixed && !mFixedShown)
        return;
    const int origin = grid.RowOrigin(), colOrigin = grid.ColumnOrigin();
    const auto column = static_cast<int>(viewColumn);
    // Needs at least one row: 5 to 6 selects row 5 alone, while 5 to 5 clears the selection. The
    // grid scrolls to the column in both cases.
    if (static_cast<int>(endRow) - static_cast<int>(firstRow) >= 1) {
        grid.Selection().SetRange(GridPos{static_cast<int>(firstRow), origin},
                                  GridPos{static_cast<int>(endRow), origin}, GridPos{column, colOrigin},
                                  GridPos{column + 1, colOrigin});
        grid.EnsureRowVisible(static_cast<int>(endRow) - 1, origin);
    } else {
        grid.Selection().Clear();
    }
    grid.ScrollToColumn(column, colOrigin);
}

void TVF_TableView::ShowRow(DWORD tableId, DWORD row) {
    EventGridControl& grid = GridId(tableId) == kFixedTable ? *mFixed : *mMain;
    mShownRow = row;
    // Unlike SelectRows, the row counts from the first data row, so the origin is added for the
    // grid. A row past the end shows the last one: 30 in a table of 20 becomes 19 plus the origin.
    // The largest DWORD turns into -1 here and also shows the last row.
    const auto r = static_cast<int>(row);
    if (r >= 0 && r < grid.Pane().RowCount())
        grid.ScrollToRow(r + grid.RowOrigin(), grid.RowOrigin());
    else if (grid.Pane().RowCount() > 0)
        grid.EnsureRowVisible(grid.Pane().RowCount() - 1 + grid.RowOrigin(), grid.RowOrigin());
}

void TVF_TableView::SetAlwaysShowLatest(bool on) {
    mMain->SetAlwaysShowLatest(on);
}

bool TVF_TableView::AlwaysShowLatest() const {
    return mMain->AlwaysShowLatest();
}

void TVF_TableView::OnFirstColumnChanged(std::int32_t column) {
    // Both grids follow whichever one reported the change, which keeps a column at the same place
    // in each.
    mMain->ScrollToColumn(column, mMain->ColumnOrigin());
    if (mFixedShown)
        mFixed->ScrollToColumn(column, mFixed->ColumnOrigin());
}

void TVF_TableView::OnColumnResized(std::int32_t column, std::int32_t width) {
    // The notice lives on the stack, so observers must copy what they need before Notify returns.
    // The manager has to store the width before ColumnUpdate, because Refresh asks it for the
    // widths and would otherwise bring the old one back.
    TVF_Grid::GridNotice notice{{column, width}};
    Notify(TVF_Grid::kColumnResizedNotice, reinterpret_cast<ULONG_PTR>(&notice));
    mManager->SetColumnWidth(0, static_cast<DWORD>(column), static_cast<DWORD>(width));
    ColumnUpdate(static_cast<int>(mColumns));
}

void TVF_TableView::OnColumnMoved(std::int32_t from, std::int32_t to) {
    TVF_Grid::GridNotice notice{{from, to}};
    Notify(TVF_Grid::kColumnMovedNotice, reinterpret_cast<ULONG_PTR>(&notice));
    // Observers hear of the move either way; without this style bit the manager's column order
    // stays as it was.
    if (!(mStyle & 0x10))
        return;
    mManager->MoveColumn(0, static_cast<DWORD>(from), static_cast<DWORD>(to));
    ColumnUpdate(static_cast<int>(mColumns));
}

void TVF_TableView::OnGridClicked() {
    mMain->Selection().Clear();
    mFixed->Selection().Clear();
}

HRESULT TVF_TableView::MsgChannelsChanged() {
    // The title map is replaced before the repaint. The columns aren't rebuilt here, so their
    // widths and the scroll places stay.
    ReadChannelTitles();
    mMain->InvalidateAll();
    if (mFixedShown)
        mFixed->InvalidateAll();
    return S_OK;
}

// Gives null when there is no host document or it lacks the interface; callers must allow for
// that.
ComPtr<IUnknown> TVF_TableView::DocumentObject() const {
    ComPtr<ITableHostDocument> document;
    ComPtr<IUnknown> object;
    if (mHostDocument && SUCCEEDED(mHostDocument->QueryInterface(IID_ITableHostDocument, document.PutVoid())))
        document->GetDocumentObject(object.Put());
    return object;
}

void TVF_TableView::ReadChannelTitles() {
    mChannelTitles = BuildChannelTitleMap(DocumentObject().Get());
}

Ovo::String TVF_TableView::DocumentName() const {
    ComPtr<IDocumentName> name;
    Ovo::String text;
    const ComPtr<IUnknown> object = DocumentObject();
    IAutoOvoString* out = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(IID_IDocumentName, name.PutVoid())) &&
        SUCCEEDED(name->GetName(&out)))
        text.AssignAndRelease(out);
    return text;
}

Ovo::String TVF_TableView::TableTitle() const {
    Ovo::String title;
    IAutoOvoString* out = nullptr;
    if (ITableDataManager* data = mMain->DataSource(); data != nullptr && SUCCEEDED(data->GetTitle(0, &out)))
        title.AssignAndRelease(out);
    return title;
}

void TVF_TableView::PrintGrid(IHostPrintService& service, EventGridControl& grid, bool preview) {
    Ovo::String title = DocumentName();
    title += u": ";
    title += TableTitle();
    TVF_Grid::GridPrintout* printout =
        TVF_Grid::CreateGridPrintout(title, grid, mIncludeRowLabels, mIncludeTitles);
    if (printout == nullptr)
        return;
    if (preview)
        service.Preview(printout);
    else
        service.Print(printout, 1);
    // Gives up the creator's reference; a preview that goes on after this call has to hold its
    // own.
    printout->Release();
}

// Selections in both grids print both, and a selection in one prints that one alone. With no
// selection, or with selections ignored by the style, the main grid is printed and then the fixed
// one if shown. Having no print service also returns S_OK.
HRESULT TVF_TableView::Print(bool preview) {
    IHostApplication* application = Tarvik::GetHostApplication();
    ComPtr<IHostPrintService> service;
    if (application == nullptr || FAILED(application->GetPrintService(service.Put())) || !service)
        return S_OK;
    bool printed = false;
    if (mMain->Selection().IsValid() && !mSelectionBlind) {
        PrintGrid(*service.Get(), *mMain, preview);
        printed = true;
    }
    if (mFixed->Selection().IsValid() && !mSelectionBlind) {
        PrintGrid(*service.Get(), *mFixed, preview);
        return S_OK;
    }
    if (!printed) {
        PrintGrid(*service.Get(), *mMain, preview);
        if (mFixedShown)
            PrintGrid(*service.Get(), *mFixed, preview);
    }
    return S_OK;
}

Ovo::String TVF_TableView::BuildTableText(const Ovo::String& separator, bool quote) {
    // The default positions stand for the whole table. The style bit that makes printing ignore
    // selections isn't consulted here.
    TVF_Grid::ExportOptions whole{mIncludeRowLabels, mIncludeTitles, GridPos{}, GridPos{}};
    auto selected = [&](EventGridControl& grid) {
        const TVF_Grid::SelectionRange& r = grid.Selection().Range();
        return TVF_Grid::ExportOptions{mIncludeRowLabels, mIncludeTitles, r.rowStart, r.rowEnd};
    };
    Ovo::String main, fixed;
    const bool mainSelected = mMain->Selection().IsValid();
    if (mainSelected)
        TVF_Grid::CopySelection(*mMain, main, selected(*mMain), separator, quote);
    // A selection in one grid gives that grid's rows alone; nothing selected gives both grids whole.
    if (mFixed->Selection().IsValid()) {
        TVF_Grid::CopySelection(*mFixed, fixed, selected(*mFixed), separator, quote);
    } else if (!mainSelected) {
        TVF_Grid::CopySelection(*mMain, main, whole, separator, quote);
        if (mFixedShown)
            TVF_Grid::CopySelection(*mFixed, fixed, whole, separator, quote);
    }
    // The line break is added only between two non-empty parts, so a single table gets no stray
    // blank line.
    if (!main.IsEmpty() && !fixed.IsEmpty())
        main += u"\n";
    main += fixed;
    return main;
}

HRESULT TVF_TableView::MsgCopy() {
    return CopyToClipboard();
}

HRESULT TVF_TableView::CopyToClipboard() {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (ISharedHostObject* shared = Tarvik::GetSharedHostObject())
        shared->BeforeClipboard(0);
    // Opening with the view's handle makes it the clipboard's owner once EmptyClipboard has run.
    // The text is built only after that, so no work is done when another program holds the
    // clipboard.
    if (OpenClipboard(GetHandle())) {
        EmptyClipboard();
        const Ovo::String text = BuildTableText(Ovo::String(u"\t"), false);
        const auto units = static_cast<std::size_t>(text.Length());
        // Ten characters need (10 + 1) * 2 = 22 bytes, the extra unit being the terminating zero
        // that CF_UNICODETEXT requires. SetClipboardData expects a moveable block.
        if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(char16_t))) {
            auto* out = static_cast<char16_t*>(GlobalLock(block));
            std::copy(text.c_str(), text.c_str() + units, out);
            out[units] = 0;
            GlobalUnlock(block);
            // On success the system owns the block and it must not be freed here; on failure it is
            // still ours.
            if (SetClipboardData(CF_UNICODETEXT, block) == nullptr)
                GlobalFree(block);
        }
        CloseClipboard();
    } else {
        MessageBoxW(GetHandle(), u"Unable to copy to clipboard at present", u"Error", MB_OK);
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return S_OK;
}

bool TVF_TableView::UseUnicodeCsv(const Ovo::String& name) {
    // One character above 0xFF in the name is enough to choose UTF-16. Otherwise the host's
    // language decides, compared as a whole id: 0x0804 matches, 0x0404 doesn't. If the language
    // can't be read, the answer is false.
    for (const WCHAR* c = name.c_str(); *c != 0; ++c)
        if (*c > 0xFF)
            return true;
    WORD language = 0;
    IHostApplication* application = Tarvik::GetHostApplication();
    if (application != nullptr && SUCCEEDED(application->GetUiLanguage(&language)))
        for (WORD id : {0x0804, 0x0411, 0x0004, 0x0011, 0x0012, 0x0007, 0x000D, 0x0001})
            if (language == id)
                return true;
    return false;
}

HRESULT TVF_TableView::ExportCsv(const Ovo::String& fileName) {
    Ovo::String name = fileName;
    if (name.IsEmpty()) {
        // Zeroed because the dialog takes the buffer's contents as the initial file name. The 256
        // units include the terminator.
        WCHAR file[256] = {};
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = GetHandle();
        // The filter list ends at a double zero: the one written here and the literal's own.
        dialog.lpstrFilter = u"CSV (Comma delimited) (*.csv)\0*.csv\0";
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file;
        dialog.nMaxFile = 256;
        dialog.lpstrInitialDir = u".";
        dialog.lpstrTitle = u"Export to CSV file";
        dialog.lpstrDefExt = u"csv";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
        if (GetSaveFileNameW(&dialog))
            name = Ovo::String(file);
    }
    // Still empty means the dialog was cancelled or failed, which is reported as E_FAIL before
    // anything is built or written.
    if (name.IsEmpty())
        return E_FAIL;
    // Uses the locale's list separator with quoting on, where the clipboard text uses tabs and no
    // quotes.
    const Ovo::String text = BuildTableText(Ovo::String(LocaleInfo::Instance().ListSeparator()), true);
    std::string bytes;
    if (UseUnicodeCsv(DocumentName())) {
        // The two bytes are the UTF-16 little-endian mark, so each unit follows with its low byte
        // first: 0x4E2D is written as 2D 4E.
        bytes = "\xFF\xFE";
        for (const WCHAR* c = text.c_str(); c != text.c_str() + text.Length(); ++c) {
            bytes += static_cast<char>(*c & 0xFF);
            bytes += static_cast<char>(*c >> 8);
        }
    } else {
        // The 8-bit form is UTF-8, the system's encoding on Linux, as the table's text export is.
        bytes = win32::Utf16ToUtf8(text.ToU16String());
    }
    return TVF_Grid::WriteTableFile(GetHandle(), name, bytes) ? S_OK : E_FAIL;
}

HRESULT TVF_TableView::AddSelectionToDataPad() {
    ComPtr<IDataPad> pad;
    const ComPtr<IUnknown> object = DocumentObject();
    if (!object || FAILED(object->QueryInterface(IID_IDataPad, pad.PutVoid())) || !pad)
        return S_FALSE;
    auto selected = [&](EventGridControl& grid) {
        const TVF_Grid::SelectionRange& r = grid.Selection().Range();
        return TVF_Grid::ExportOptions{mIncludeRowLabels, mIncludeTitles, r.rowStart, r.rowEnd};
    };
    // A selection in the main grid wins and the fixed grid's is then left out, unlike in
    // BuildTableText, which takes both.
    if (mMain->Selection().IsValid())
        return TVF_Grid::AddToDataPad(*mMain, *pad.Get(), selected(*mMain));
    if (mFixed->Selection().IsValid())
        return TVF_Grid::AddToDataPad(*mFixed, *pad.Get(), selected(*mFixed));
    const TVF_Grid::ExportOptions whole{mIncludeRowLabels, mIncludeTitles, GridPos{}, GridPos{}};
    HRESULT result = TVF_Grid::AddToDataPad(*mMain, *pad.Get(), whole);
    // The fixed table follows only after an exact S_OK; another result from the main table, even a
    // success code, is returned as it is.
    if (result == S_OK && mFixedShown)
        result = TVF_Grid::AddToDataPad(*mFixed, *pad.Get(), whole);
    return result;
}

BOOL TVF_TableView::KeyFilter::PreTranslateMessage(MSG* msg) {
    const HWND window = view.GetHandle();
    // The host passes messages for other windows too. Only those for the view or a window inside
    // it, such as a grid, go on to the framework; TRUE tells the host that the message has been
    // dealt with.
    if (msg == nullptr || window == nullptr || (msg->hwnd != window && !IsChild(window, msg->hwnd)))
        return FALSE;
    return OWL::TApplication::ProcessAppMsg(*msg) ? TRUE : FALSE;
}

bool TVF_TableView::PreProcessMsg(MSG& msg) {
    if (OWL::TWindow::PreProcessMsg(msg))
        return true;
    const bool key = msg.message >= WM_KEYDOWN && msg.message <= 0x109;
    // The high bit of GetKeyState means the key is down. Combinations with Ctrl are left unhandled
    // so that they can travel on, for instance to the host's shortcuts; the base class has had its
    // chance by then. Everything else goes to the main grid's key handling, even when the focus is
    // in the fixed grid.
    if (key && (GetKeyState(VK_CONTROL) & 0x8000))
        return false;
    return mMain->FilterDialogKey(msg, GetHandle());
}
