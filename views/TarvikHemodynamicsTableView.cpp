/*
 * Puts the loop table and its summary in a window with four buttons and keeps them in step with
 * the analysis and the table settings. The constructor fetches the table manager and the data
 * object from the document, SetupWindow lets the manager create its grids inside the window, and
 * CleanupWindow takes them down. Changes come in through OnDocumentDataChanged, which picks one of
 * three refreshes by its flags; user actions in the grids come back through the Actions member.
 * Three guard flags keep selections made by the view itself from being handled as the user's.
 */
#include "views/TarvikHemodynamicsTableView.h"

#include <vector>

#include "analysis/LoopParameters.h"
#include "analysis/TarvikData.h"
#include "controls/TBmpTxtButton.h"
#include "core/MsgData.h"
#include "document/HostLoopData.h"
#include "document/TarvikDocument.h"
#include "module/ModuleInstance.h"
#include "module/SendDocMessage.h"
#include "platform/gdi/gdi.h"
#include "platform/owl/TButton.h"
#include "platform/user/paint_api.h"
#include "platform/user/user.h"
#include "platform/vantrel/CommandHandler.h"
#include "resources/ModuleImages.h"
#include "tableview/SigFigDialog.h"
#include "views/HemoTableExport.h"
#include "views/HemoTableOptionsDialog.h"
#include "views/TarvikHemodynamicsTableViewData.h"
#include "views/ViewControls.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

constexpr DWORD kMainGrid = 8;
constexpr DWORD kSummaryGrid = 0x10;
constexpr DWORD kActionMainGrid = 8; // a selection or activation in the main grid
constexpr DWORD kDoubleClick = 2;
constexpr UINT kHelpTip = 171;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CENTER;

// The buttons' font, made once for the process.
HFONT ButtonFont() {
    // The destructor deletes the font when the statics are torn down, so code that gets the handle
    // must not delete it.
    struct Font {
        HFONT handle =
            CreateFontW(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
        ~Font() { DeleteObject(handle); }
    };
    static const Font font;
    return font.handle;
}

// The button starts with no size or position; EvSize places it later. Attr.Style is overwritten
// whole, so kButtonStyle has to name WS_CHILD and WS_VISIBLE itself.
OWL::TButton* TextButton(OWL::TWindow* parent, int id, LPCWSTR text, OWL::TModule* module) {
    auto* button = new OWL::TButton(parent, id, text, 0, 0, 0, 0, false, module);
    button->Attr.Style = kButtonStyle;
    return button;
}

} // namespace

// Hands out the pointer without counting it, since AddRef and Release keep no count here. The
// object is a member of the view, so the pointer is valid only as long as the view lives.
HRESULT TarvikHemodynamicsTableView::Actions::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ITableUserActionHandler) {
        *out = static_cast<ITableUserActionHandler*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

DEFINE_RESPONSE_TABLE1(TarvikHemodynamicsTableView, TarvikViewBase)
EV_WM_SIZE, EV_COMMAND(TarvikHemodynamicsTableView::kExportButton, CmExport),
    EV_COMMAND(TarvikHemodynamicsTableView::kOptionsButton, CmOptions),
    EV_COMMAND(TarvikHemodynamicsTableView::kDataPadButton, CmAddToDataPad),
    EV_COMMAND(TarvikHemodynamicsTableView::kHelpButton, CmHelp), END_RESPONSE_TABLE;

ZARCommandTable& TarvikHemodynamicsTableView::CommandTable() {
    using Rows = TableRows<TarvikHemodynamicsTableView>;
    // One table serves all views of this class and is built on the first call. Its rows therefore
    // name member functions, never a particular view.
    static ZARCommandTable table{
        Rows::Enabler<&TarvikHemodynamicsTableView::CeSelectAll>(&FixedId<kSelectAllCommandId>),
        Rows::Observer<&TarvikHemodynamicsTableView::OnHostChannelsChanged>(
            &SpaceId<HostMsgGuid3A7D, kRedrawNotice>),
        Rows::Message<&TarvikHemodynamicsTableView::MsgSelectAll>(&FixedId<kSelectAllMessageId>),
        Rows::Observer<&TarvikHemodynamicsTableView::OnModelParamsChanged>(
            &DocMsgId<DocMsg::ModelParamsChanged>),
    };
    return table;
}

TarvikHemodynamicsTableView::TarvikHemodynamicsTableView(OWL::TWindow* parent, IUnknown* document,
                                                         IDocView2* view, OwlDocViewClassBase* viewClass,
                                                         ULONG_PTR creation)
    : TitledView<109>(parent, document, view, viewClass, creation, kHemoTableModel) {
    OWL::TModule* module = viewClass ? viewClass->Module() : nullptr;
    mExportButton = TextButton(this, kExportButton, u"Export...", module);
    mOptionsButton = TextButton(this, kOptionsButton, u"Options...", module);
    mDataPadButton = TextButton(this, kDataPadButton, u"Add to Data Pad", module);
    mHelpButton = new OvoControls::TBmpTxtButton(this, kHelpButton, u"", module);
    if (TarvikDocument* doc = ModuleDocument()) {
        mManager = QueryInterfacePtr<ITableViewManager>(doc->GetTableViewManager(), IID_ITableViewManager);
        mDataHold =
            QueryInterfacePtr<ITableDataManager>(doc->GetHemodynamicsTableData(), IID_ITableDataManager);
        // A plain pointer to the concrete class behind mDataHold, which keeps the object alive. It
        // is null without a document or when the object is of another class, so code using mData
        // tests it first.
        mData = dynamic_cast<TarvikHemodynamicsTableViewData*>(mDataHold.Get());
    }
}

TarvikHemodynamicsTableView::~TarvikHemodynamicsTableView() = default;

ModelPtr TarvikHemodynamicsTableView::TableModel() const {
    return StepModel();
}

// A change of the table's settings made elsewhere (a macro, another view) shows at once.
void TarvikHemodynamicsTableView::OnModelParamsChanged(const ModelParamsChangedData* data) {
    // Notices about other models are passed over. So are those that arrive before the window
    // exists, because SetupWindow does a full refresh of its own.
    if (data->model == StepModel().get() && IsWindow())
        OnDocumentDataChanged(kLoopListRebuilt | kLoopDataStale);
}

// The count includes the title row: 20 loops give 21 for the main grid. Without a data object it
// is 0.
DWORD TarvikHemodynamicsTableView::RowCount(DWORD tableId) const {
    DWORD count = 0;
    if (mData != nullptr)
        mData->GetRowCount(tableId, &count);
    return count;
}

void TarvikHemodynamicsTableView::SetupWindow() {
    // A host that gives the view no host view of its own has the table's handler put behind the
    // view's: the host's copy, print and preview messages, which the view leaves to the handlers
    // behind it, reach the table.
    const ComPtr<IHostView> hostView = GetHostView();
    // This pointer only borrows from hostView, so hostView has to stay in scope until CreateView
    // has returned.
    IUnknown* services = hostView             ? static_cast<IUnknown*>(hostView.Get())
                         : Proxy() != nullptr ? static_cast<IUnknown*>(Proxy()->HandlerPart())
                                              : nullptr;
    if (mManager && mData != nullptr)
        mManager->CreateView(kGridStyle, GetHandle(), Document(), services, mData, mData, &mActions, nullptr);
    // The base call creates the child windows, so it has to come before the calls that give the
    // buttons their font, bitmap and tip.
    TitledView<109>::SetupWindow();
    for (OWL::TButton* button : {mExportButton, mOptionsButton, mDataPadButton})
        button->SetWindowFont(ButtonFont(), false);
    mHelpButton->SetGlyphBitmap(kHelpGlyphBitmap);
    mHelpButton->SetTipText(LoadModuleString(kHelpTip));
    // kLoopListRebuilt keeps this call off both short paths of OnDocumentDataChanged, so the first
    // layout sets the style, the latest-row mode and the columns in full.
    OnDocumentDataChanged(kLoopListRebuilt | kLoopDataStale);
}

// The manager's view was created on this window's handle, so it is destroyed before the base class
// cleans up the window.
void TarvikHemodynamicsTableView::CleanupWindow() {
    if (mManager)
        mManager->DestroyView(0);
    TitledView<109>::CleanupWindow();
}

void TarvikHemodynamicsTableView::Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) {
    // The fill comes first so that the strip behind the buttons has the button-face colour and
    // whatever the base class paints lies on top.
    dc.FillRect(GetClientRect(), GetSysColorBrush(COLOR_BTNFACE));
    ViewBase::Paint(dc, erase, rect);
    if (mManager)
        mManager->ColumnsChanged(0);
}

void TarvikHemodynamicsTableView::EvSize(UINT, const OWL::TSize& size) {
    if (!mManager)
        return;
    // A minimised window reports a size of 0 by 0. The grids shrink to nothing and the buttons
    // stay where they were, instead of moving to y = -31.
    if (size.cx == 0 && size.cy == 0) {
        mManager->PositionView(0, 0, 0, 0, 0, 60, 100, 100);
        return;
    }
    // With a client height of 400 the buttons start at 369 and end at 392, while the strip starts
    // at 400 - 39 = 361. That leaves 8 pixels above and below them, so the 31, the 23 and
    // kStripHeight have to change together.
    const int y = size.cy - 31;
    mHelpButton->MoveWindow(8, y, 30, 23, true);
    mExportButton->MoveWindow(44, y, 75, 23, true);
    mOptionsButton->MoveWindow(125, y, 75, 23, true);
    mDataPadButton->MoveWindow(206, y, 112, 23, true);
    const OWL::TRect client = GetClientRect();
    mManager->PositionView(0, client.left, client.top, client.Width(), client.Height() - kStripHeight, 60,
                           100, 100);
    // The strip is erased and painted before this handler returns, so moved buttons leave no
    // traces while the user drags the border.
    RECT strip{client.left, client.bottom - kStripHeight, client.right, client.bottom};
    RedrawWindow(GetHandle(), &strip, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TarvikHemodynamicsTableView::OnDocumentDataChanged(std::uint32_t flags) {
    TarvikDocument* document = ModuleDocument();
    const ModelPtr table = TableModel();
    if (document == nullptr || !table || !mManager)
        return;
    // Only the call that set the guard may clear it; a nested call leaves it set for the outer
    // one. While it is set, OnSelectionChanged sends no TableRowSelected, so a row selected here
    // is not reported back to the analysis. Each return after this point has to clear the guard in
    // the same way.
    const bool outer = !mDataChanging;
    mDataChanging = true;
    // A new current loop moves the selection only: the columns, the style and the rows stay.
    constexpr std::uint32_t kCurrentLoopOnly = kSelectedLoopChanged | kTableRowSelected | kLoopPicked;
    // Flags of 0 do not count as a change of selection and go on to the full refresh.
    // kTableRowSelected alone ends here without any work, because SelectCurrentLoopRow answers
    // only to the other two flags.
    if (flags != 0 && (flags & ~kCurrentLoopOnly) == 0) {
        SelectCurrentLoopRow(*document, flags);
        if (outer)
            mDataChanging = false;
        return;
    }
    // Loops left out or put back (perhaps with a new current loop): the columns, the style and the rows
    // stay, and only what the marks change repaints.
    if ((flags & kLoopDataStale) != 0 && (flags & ~(kCurrentLoopOnly | kLoopDataStale)) == 0 &&
        RepaintLoopStates(*document)) {
        // RepaintLoopStates stands last in the condition because it repaints as it answers. When
        // it returns false it has invalidated nothing, and the full refresh below takes over.
        SelectCurrentLoopRow(*document, flags);
        if (outer)
            mDataChanging = false;
        return;
    }
    // The full refresh covers all marks up to this version, so the next call of RepaintLoopStates
    // compares against it.
    mShownStates = document->LoopData().GetLoopStatesVersion();
    // The style is 0x27A with the summary grid and 0x278 without it.
    mManager->SetStyle(GetModelParam<ModelParam::ShowTableSummary>(table) ? kGridStyle | kSummaryStyleBit
                                                                          : kGridStyle);
    SelectCurrentLoopRow(*document, flags);
    const bool latest = GetModelParam<ModelParam::KeepLatestLoopInView>(table);
    mManager->SetAlwaysShowLatest(0, latest ? -1 : 0);
    if (!latest && document->LoopData().IsOnlineMode())
        mManager->ShowRow(0, static_cast<DWORD>(-1));
    mManager->ColumnsChanged(0);
    if (outer)
        mDataChanging = false;
}

bool TarvikHemodynamicsTableView::RepaintLoopStates(TarvikDocument& document) {
    TarvikData& loops = document.LoopData();
    std::vector<std::int32_t> changed;
    // mShownStates is empty until the first full refresh, so it is tested before it is read. An
    // empty list of changes also gives false: the data is then stale for a reason other than the
    // marks, and repainting a few rows would not be enough.
    if (!mShownStates || !loops.LoopStatesChangedSince(*mShownStates, changed) || changed.empty() ||
        loops.IsOnlineMode())
        return false;
    // Moved forward only once the partial repaint is certain; on the false paths the caller
    // records the version.
    mShownStates = loops.GetLoopStatesVersion();
    // Row r + 1 shows loop r.
    for (const std::int32_t loop : changed)
        mManager->InvalidateRows(kMainGrid, static_cast<DWORD>(loop) + 1, static_cast<DWORD>(loop) + 2);
    // A position in the visible ids is also the column number in the grid. The test relies on the
    // parameters affected by other loops' marks having ids from LP_PVA to LP_CE; one with an id
    // outside that range would keep its old values on screen here.
    const std::vector<std::int32_t>& shown = loops.GetVisibleParamIds();
    for (std::size_t column = 0; column < shown.size(); ++column)
        if (shown[column] >= LP_PVA && shown[column] <= LP_CE)
            mManager->InvalidateColumn(kMainGrid, static_cast<DWORD>(column));
    mManager->InvalidateRows(kSummaryGrid, 0, RowCount(kSummaryGrid));
    return true;
}

void TarvikHemodynamicsTableView::SelectCurrentLoopRow(TarvikDocument& document, std::uint32_t flags) {
    if ((flags & (kLoopPicked | kSelectedLoopChanged)) == 0)
        return;
    // Row r + 1 shows loop r, the index SelectedLoop holds.
    const std::int32_t row = GetModelParam<ModelParam::SelectedLoop>(document.FindModel());
    // Row ranges exclude their end, so loop 4 selects rows 5 to 6, which is row 5 alone. A
    // negative index leaves the grid's selection as it is. The manager is not tested here because
    // OnDocumentDataChanged has already done so.
    if (row >= 0)
        mManager->SelectRows(0, static_cast<DWORD>(row) + 1, static_cast<DWORD>(row) + 2);
}

HRESULT TarvikHemodynamicsTableView::OnSelectionChanged(DWORD tableId, const TableCellRange* ranges,
                                                        DWORD count) {
    if (count == 0 || ranges == nullptr)
        return S_OK;
    const bool main = (tableId & kActionMainGrid) != 0;
    // An empty range clears the selection. MsgSelectAll sets mRefreshingRows to skip this, or
    // selecting the rows of one grid would clear those of the other.
    if (!mRefreshingRows && mManager)
        mManager->SelectRows(main ? kSummaryGrid : kMainGrid, 0, 0); // the other grid's selection goes
    const TableCellRange& range = ranges[0];
    TarvikDocument* document = ModuleDocument();
    // Only a single loop row picked by the user is sent on: rows 5 to 6 report loop 4, while a
    // range of several rows reports nothing. The test for row 1 or higher also keeps the title row
    // out, where the unsigned subtraction would wrap around.
    if (!mRefreshingSelection && main && range.endRow == range.firstRow + 1 && range.firstRow >= 1 &&
        !mDataChanging && document != nullptr)
        SendDocMessage(
            Ovo::MakeMsgData1<std::uint32_t>(DocMsgId<DocMsg::TableRowSelected>(), range.firstRow - 1),
            *document, document->Target(), 0);
    return S_OK;
}

HRESULT TarvikHemodynamicsTableView::OnCellActivated(DWORD tableIdAndHow, DWORD row, DWORD column) {
    // The grid's bits share this value with the kind of click and are not looked at, so the title
    // row of either grid opens the dialog.
    if ((tableIdAndHow & kDoubleClick) != 0 && row == 0)
        FormatColumn(column);
    return S_OK;
}

HRESULT TarvikHemodynamicsTableView::OnAlwaysShowLatestToggled(SHORT on) {
    const ModelPtr table = TableModel();
    // The setting is written to the table's model, where OnDocumentDataChanged reads it, so the
    // view holds no copy that could differ.
    if (table && SetModelParam<ModelParam::KeepLatestLoopInView>(table, on != 0))
        table->CommitChange();
    return S_OK;
}

void TarvikHemodynamicsTableView::FormatColumn(DWORD column) {
    if (mData == nullptr)
        return;
    // The id is -1 for a column past the visible ones and 0 for the loop number, which is written
    // as a whole number and has no figures to set.
    const std::int32_t id = mData->ParamIdOfColumn(column);
    if (id <= 0)
        return;
    // This is a reference to the stored format, so the assignment below changes how the column's
    // cells are written from then on.
    ColumnFormat& format = mData->FormatOf(id);
    TableView::SigFigDialog dialog(this);
    dialog.significantFigures = static_cast<std::int32_t>(format.significantFigures);
    if (dialog.Execute() == IDCANCEL)
        return;
    const auto figures = static_cast<std::uint32_t>(dialog.significantFigures);
    if (dialog.applyToAll)
        mData->SetFiguresOfAllColumns(figures);
    else
        format.significantFigures = figures;
    if (mManager)
        mManager->ColumnsChanged(0);
}

HRESULT TarvikHemodynamicsTableView::MsgSelectAll() {
    // Remembers which guards were clear, so that only those are cleared again at the end.
    // mRefreshingSelection matters when there is just one loop: the range is then rows 1 to 2,
    // which OnSelectionChanged would otherwise send on as a pick of loop 0.
    const bool rows = !mRefreshingRows, selection = !mRefreshingSelection;
    mRefreshingRows = mRefreshingSelection = true;
    if (mManager) {
        // Starts at 1 to leave out the title row.
        mManager->SelectRows(0, 1, RowCount(0));
        mManager->SelectRows(kSummaryGrid, 1, RowCount(kSummaryGrid));
    }
    if (rows)
        mRefreshingRows = false;
    if (selection)
        mRefreshingSelection = false;
    return S_FALSE;
}

void TarvikHemodynamicsTableView::CeSelectAll(ICommandState& state) {
    state.SetEnabled(RowCount(0) > 0 ? VARIANT_TRUE : VARIANT_FALSE);
}

void TarvikHemodynamicsTableView::OnHostChannelsChanged() {
    if (mManager)
        mManager->ColumnsChanged(0);
    Invalidate(true);
}

void TarvikHemodynamicsTableView::CmExport() {
    // The model tells whether the summary grid is on. Without it, or without the data object, the
    // button does nothing.
    const ModelPtr table = TableModel();
    if (mData != nullptr && table)
        RunTableExport(GetHandle(), mManager.Get(), *mData, *mData,
                       GetModelParam<ModelParam::ShowTableSummary>(table));
}

void TarvikHemodynamicsTableView::CmHelp() {
    ShowHostHelp(Document(), Ovo::String(u"pv_hemodynamics_table"));
}

void TarvikHemodynamicsTableView::GetWindowClass(WNDCLASSW& windowClass) const {
    TitledView<109>::GetWindowClass(windowClass);
    // Added to the base class's styles, not put in their place. Without these bits Windows would
    // invalidate only the newly uncovered area on a resize.
    windowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

void TarvikHemodynamicsTableView::CmOptions() {
    TarvikDocument* document = ModuleDocument();
    const ModelPtr table = TableModel();
    // The dialog works on the same model the refresh reads, so a true result is followed by a full
    // refresh to bring the columns and the summary style up to date.
    if (document != nullptr && table && RunHemoTableOptions(this, *document, table))
        OnDocumentDataChanged(kLoopListRebuilt | kLoopDataStale);
}

void TarvikHemodynamicsTableView::CmAddToDataPad() {
    if (TarvikDocument* document = ModuleDocument())
        SendDocMessage(Ovo::MsgData0{DocMsgId<DocMsg::CopyTableToDataPad>(), 0}, *document,
                       document->Target(), 0);
}

} // namespace Tarvik
