// The cuvette view's editing of its well table: typing and clearing cells, the row menu, "Set From
// Selection", deleting a well, pasting wells and copying the view.

#include <cstring>

#include "controls/ClipboardText.h"
#include "core/MsgData.h"
#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "core/OFormatStringStream.h"
#include "document/DocumentUi.h"
#include "document/TarvikDocument.h"
#include "module/ModalOwner.h"
#include "module/ModuleInstance.h"
#include "module/SendDocMessage.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/icon_api.h"
#include "platform/user/input_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "views/CuvetteView.h"
#include "views/CuvetteViewParts.h"
#include "workflow/ChannelQueries.h"
#include "workflow/CuvettePaste.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/VolumeCalibrator.h"
#include "workflow/WorkflowSetup.h"

namespace Tarvik {

namespace {

constexpr UINT kCaption = 142;         // "Tarvik Cuvette Calibration"
constexpr UINT kOneBlockOnly = 161;    // "The selection may only include data from one block."
constexpr UINT kNoSelection = 170;     // "There must first be a selection in channel %1 ..."
constexpr UINT kDeleteQuestion = 155;  // "Are you sure you want to delete row %1?"
constexpr UINT kClipboardBusy = 472;   // "Unable to copy to clipboard at present"
constexpr UINT kNothingToPaste = 473;  // "The clipboard holds no text to paste ..."
constexpr UINT kNoSamples = 475;       // "The selection in channel %1 holds no samples to average ..."
constexpr UINT kPasteNotANumber = 474; // "Line %1 of the pasted text holds "%2" ..."
constexpr UINT kCellNotANumber = 478;  // ""%1" is not a number: the cell keeps what it held."
constexpr UINT kNegativeVolume = 487;  // "A well holds no negative volume: "%1" is not a known volume, ..."
constexpr UINT kPasteTooLarge = 477;   // "The pasted text would make the well table %1 wells ..."
constexpr UINT kPasteNegative = 488;   // "Line %1 of the pasted text holds "%2" as a known volume ..."
constexpr DWORD kCellsChanged = 0x18;  // the document's change flags of a table edit

} // namespace

void CuvetteView::ShowCuvetteMessage(UINT textId, std::int32_t channelNumber) {
    Ovo::String text = LoadModuleString(textId);
    if (channelNumber >= 0) {
        Ovo::OFormatStringStream format(text);
        format << channelNumber;
        format.EndArgument();
        text = format.str();
    }
    MessageBoxW(GetModalOwnerWindow(), text.c_str(), LoadModuleString(kCaption).c_str(), MB_OK | MB_ICONSTOP);
}

// --- The table's call-backs -------------------------------------------------------------------------------

HRESULT CuvetteView::OnSelectionChanged(DWORD, const TableCellRange* ranges, DWORD count) {
    mRanges.assign(ranges, ranges + (ranges != nullptr ? count : 0));
    if (mRanges.empty() || (mRanges.size() == 1 && mRanges[0].endRow <= mRanges[0].firstRow)) {
        mRanges.clear();
        mOneSelected = mSeveralSelected = false;
    } else {
        mSeveralSelected = mRanges.size() > 1 || mRanges[0].endRow - mRanges[0].firstRow > 1;
        mOneSelected = !mSeveralSelected;
        if (mOneSelected) {
            mSelectedRow = mRanges[0].firstRow;
            mSelectedColumn = mRanges[0].column;
        }
    }
    UpdateSetFromSelectionState();
    return S_OK;
}

HRESULT CuvetteView::OnCellActivated(DWORD, DWORD row, DWORD column) {
    mSelectedRow = row;
    mSelectedColumn = column;
    mOneSelected = true;
    mSeveralSelected = false;
    UpdateSetFromSelectionState();
    return S_OK;
}

HRESULT CuvetteView::OnCellTextEdited(DWORD, DWORD row, DWORD column, IAutoOvoString* text) {
    if (text == nullptr) {
        StoreCell(row, column, nullptr);
        return S_OK;
    }
    text->AddRef();
    Ovo::String typed;
    typed.AssignAndRelease(text);
    StoreCell(row, column, &typed);
    return S_OK;
}

// Clearing a cell is allowed on a well's cell (the grid then clears it with an empty text); the row
// menu inserts a well before the row or deletes it; Ctrl+V pastes at the cell.
HRESULT CuvetteView::OnTableAction(DWORD, DWORD action, DWORD row, DWORD column, DWORD item) {
    if (action == kClearAction)
        return row >= 1 && column >= 1 && mDeleteRow->IsWindowEnabled() ? S_FALSE : S_OK;
    if (action == kRowMenuAction && column == 0 && mData != nullptr) {
        if (item == 0) {
            mData->InsertWell(static_cast<std::int32_t>(row) - 1);
            AfterTableEdit();
        } else if (item == 1) {
            ConfirmAndDeleteRow(row);
        } else {
            return E_INVALIDARG;
        }
        return S_OK;
    }
    if (action == kPasteAction) {
        mSelectedRow = row;
        mSelectedColumn = column;
        mOneSelected = true;
        PasteWells();
        return S_OK;
    }
    return E_INVALIDARG;
}

// --- Cells --------------------------------------------------------------------------------------------

// Text that is no number ("2,5" where the decimal separator is a point) is refused as a paste of it
// is, and so is a negative known volume: the cell keeps what it held rather than a value no well has.
void CuvetteView::StoreCell(DWORD row, DWORD column, const Ovo::String* text) {
    if (row == 0 || column == 0)
        return;
    const double value = text != nullptr ? ReadCuvetteCell(text->ToU16String()) : EmptyValue();
    const bool negativeVolume = column == 1 && !IsNaN(value) && value < 0.0;
    if (IsNotANumberValue(value) || negativeVolume) {
        Ovo::OFormatStringStream message(
            LoadModuleString(negativeVolume ? kNegativeVolume : kCellNotANumber));
        message << *text;
        MessageBoxW(GetModalOwnerWindow(), message.str().c_str(), LoadModuleString(kCaption).c_str(),
                    MB_OK | MB_ICONSTOP);
        return;
    }
    StoreValue(row, column, value);
    AfterTableEdit();
}

// A shown value (or the empty and the not-a-number value, kept as they are) into a cell, in base units.
void CuvetteView::StoreValue(DWORD row, DWORD column, double shown) {
    if (!mModel || row == 0 || column == 0)
        return;
    if (column == 1) {
        std::vector<double> volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(mModel);
        if (volumes.size() < row)
            volumes.resize(row, EmptyValue());
        volumes[row - 1] = IsNaN(shown) ? shown : shown * VolumeScale();
        SetModelParam<ModelParam::CuvetteWellVolumes>(mModel, volumes);
    } else {
        CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(mModel);
        table.SetCell(static_cast<std::int32_t>(column) - 2, static_cast<std::int32_t>(row) - 1,
                      IsNaN(shown) ? shown : shown * Ovo::SiPrefixScale(mConductanceUnit.prefix));
        SetModelParam<ModelParam::CuvetteTable>(mModel, table);
    }
    mModel->CommitChange();
}

void CuvetteView::AfterTableEdit() {
    if (mManager)
        mManager->ColumnsChanged(0);
    if (TarvikDocument* document = ModuleDocument())
        document->EnsureSettingsLoaded();
    OnDocumentDataChanged(kCellsChanged);
    SyncCalculatedCalibration();
}

// --- Set From Selection ---------------------------------------------------------------------------------

void CuvetteView::CmSetFromSelection() {
    TarvikDocument* document = ModuleDocument();
    if (document != nullptr)
        SendDocMessage(Ovo::MsgData0{DocMsgId<DocMsg::AddSelToCuvetteCalibration>(), 0}, *this,
                       document->Target(), 0);
}

void CuvetteView::UpdateSetFromSelectionState() {
    if (!mLayoutReady)
        return;
    TarvikDocument* document = ModuleDocument();
    const std::uint32_t channel =
        document != nullptr ? document->GetVolumeChannel() : WorkflowSetup::kNoChannel;
    const bool cell = mOneSelected && mSelectedRow >= 1 && mSelectedColumn >= 1;
    mSetFromSelection->EnableWindow(
        cell && channel != WorkflowSetup::kNoChannel &&
        SelectionIsWithinOneRecord(*document, static_cast<std::int32_t>(channel)));
    const bool wellRow = (mOneSelected || mSeveralSelected) && mSelectedRow >= 1 && mData != nullptr &&
                         mSelectedRow + 1 < mData->RowCount();
    mDeleteRow->EnableWindow(wellRow);
}

void CuvetteView::AddSelectionToTable() {
    TarvikDocument* document = ModuleDocument();
    if (document == nullptr)
        return;
    UpdateSetFromSelectionState();
    const std::uint32_t channel = document->GetVolumeChannel();
    const auto number = static_cast<std::int32_t>(channel);
    if (!mSetFromSelection->IsWindowEnabled()) {
        const bool twoRecords = channel != WorkflowSetup::kNoChannel && mOneSelected && mSelectedRow >= 1 &&
                                mSelectedColumn >= 1 && HasSelection(*document, number) &&
                                !SelectionIsWithinOneRecord(*document, number);
        if (twoRecords)
            ShowCuvetteMessage(kOneBlockOnly);
        else
            ShowCuvetteMessage(kNoSelection, (channel == WorkflowSetup::kNoChannel ? 0 : number) + 1);
        return;
    }
    SetCellFromSelection(mSelectedRow, mSelectedColumn);
    OnDocumentDataChanged(kCellsChanged);
    SyncCalculatedCalibration();
}

// The mean of the selection into the cell; from the row's number or volume, into the well's first
// empty reading. Then the selection moves on to the next well, or to the first well's next reading.
void CuvetteView::SetCellFromSelection(DWORD row, DWORD column) {
    TarvikDocument* document = ModuleDocument();
    if (row < 1 || document == nullptr || !mModel)
        return;
    CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(mModel);
    if (column < 2) {
        std::uint32_t m = 0;
        while (m < table.rows &&
               !IsNaN(table.GetCell(static_cast<std::int32_t>(row) - 1, static_cast<std::int32_t>(m))))
            ++m;
        column = m + 2;
    }
    const std::optional<double> mean = document->SelectionConductance();
    if (!mean) {
        ShowCuvetteMessage(kNoSamples, static_cast<std::int32_t>(document->GetVolumeChannel()) + 1);
        return;
    }
    table.SetCell(static_cast<std::int32_t>(column) - 2, static_cast<std::int32_t>(row) - 1, *mean);
    SetModelParam<ModelParam::CuvetteTable>(mModel, table);
    mModel->CommitChange();
    if (mManager)
        mManager->ColumnsChanged(0);
    document->EnsureSettingsLoaded();
    const DWORD wells = static_cast<DWORD>(GetModelParam<ModelParam::CuvetteWellVolumes>(mModel).size());
    if (row < wells) {
        ++row;
    } else if (mData != nullptr && column + 1 < mData->ColumnCount()) {
        row = 1;
        ++column;
    }
    mSelectedRow = row;
    mSelectedColumn = column;
    mOneSelected = true;
    if (mManager)
        mManager->SelectCells(0, column, row, row + 1);
    UpdateSetFromSelectionState();
}

// --- Rows -------------------------------------------------------------------------------------------------

void CuvetteView::CmDeleteRow() {
    if (mSelectedRow >= 1)
        ConfirmAndDeleteRow(mSelectedRow);
}

bool CuvetteView::ConfirmAndDeleteRow(DWORD row) {
    Ovo::OFormatStringStream question(LoadModuleString(kDeleteQuestion));
    question << row;
    question.EndArgument();
    if (MessageBoxW(GetModalOwnerWindow(), question.str().c_str(), LoadModuleString(kCaption).c_str(),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (mData == nullptr || row == 0 || row >= mData->RowCount())
        return false;
    mData->RemoveWell(static_cast<std::int32_t>(row) - 1);
    Invalidate(true);
    AfterTableEdit();
    return true;
}

// --- Paste ------------------------------------------------------------------------------------------------

bool CuvetteView::PasteWells() {
    const CuvettePaste paste = ReadCuvettePaste(ClipboardText(GetHandle()));
    if (paste.lines.empty() || !mModel) {
        ShowCuvetteMessage(kNothingToPaste);
        return false;
    }
    const DWORD row = mOneSelected && mSelectedRow >= 1 ? mSelectedRow : 1;
    const DWORD column = mOneSelected && mSelectedColumn >= 1 ? mSelectedColumn : 1;
    // Every cell is checked before any is stored: each must read as a number, and a known volume
    // must not be negative, as when typed.
    const CuvettePasteCell negative = NegativePastedVolume(paste, column);
    if (!paste.Readable() || negative.line != 0) {
        Ovo::OFormatStringStream message(
            LoadModuleString(paste.Readable() ? kPasteNegative : kPasteNotANumber));
        message << static_cast<std::int32_t>(paste.Readable() ? negative.line : paste.badLine);
        message.EndArgument();
        message << Ovo::String(paste.Readable() ? negative.text : paste.badCell);
        MessageBoxW(GetModalOwnerWindow(), message.str().c_str(), LoadModuleString(kCaption).c_str(),
                    MB_OK | MB_ICONSTOP);
        return false;
    }
    std::vector<double> volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(mModel);
    CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(mModel);
    if (!ApplyCuvettePaste(paste, row, column, VolumeScale(), Ovo::SiPrefixScale(mConductanceUnit.prefix),
                           volumes, table)) {
        // A table column is a well, a table row one reading of every well.
        const CuvetteTableExtent extent = CuvettePasteExtent(paste, row, column, table);
        Ovo::OFormatStringStream message(LoadModuleString(kPasteTooLarge));
        message << static_cast<std::int64_t>(extent.columns);
        message.EndArgument();
        message << static_cast<std::int64_t>(extent.rows);
        message.EndArgument();
        message << static_cast<std::int64_t>(kCuvettePasteMaxCells);
        message.EndArgument();
        MessageBoxW(GetModalOwnerWindow(), message.str().c_str(), LoadModuleString(kCaption).c_str(),
                    MB_OK | MB_ICONSTOP);
        return false;
    }
    SetModelParam<ModelParam::CuvetteWellVolumes>(mModel, volumes);
    SetModelParam<ModelParam::CuvetteTable>(mModel, table);
    mModel->CommitChange();
    AfterTableEdit();
    return true;
}

// --- Copy -------------------------------------------------------------------------------------------------

Ovo::String CuvetteView::TableText() const {
    std::u16string text;
    if (mData == nullptr)
        return Ovo::String(text);
    const DWORD columns = mData->ColumnCount();
    for (DWORD row = 0; row < mData->RowCount(); ++row)
        for (DWORD column = 0; column < columns; ++column) {
            text += mData->CellText(row, column).ToU16String();
            text += column + 1 < columns ? u"\t" : u"\r\n";
        }
    return Ovo::String(text);
}

// The question first, then the clipboard, open only while it is written: a clipboard held open across
// a modal dialog would keep every other program from it.
bool CuvetteView::CopyGraph() {
    const DocumentUi& ui = GetDocumentUi();
    int choice = mCopyChoice;
    if (ui.runResultsCopyDialog == nullptr || ui.runResultsCopyDialog(this, choice) != IDOK)
        return false;
    mCopyChoice = choice;
    const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (!OpenClipboard(GetHandle())) {
        SetCursor(previous);
        ShowCuvetteMessage(kClipboardBusy);
        return false;
    }
    EmptyClipboard();
    bool copied = false;
    if (choice != 1) {
        copied = CopyAsMetafile();
    } else {
        const Ovo::String text = TableText();
        const std::size_t bytes = (text.Length() + 1) * sizeof(char16_t);
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            std::memcpy(GlobalLock(memory), text.c_str(), bytes);
            GlobalUnlock(memory);
            copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            if (!copied)
                GlobalFree(memory);
        }
    }
    CloseClipboard();
    SetCursor(previous);
    return copied;
}

} // namespace Tarvik
