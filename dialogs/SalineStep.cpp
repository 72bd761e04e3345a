/*
 * Shows the recorded boluses in a list and turns the selected rows into their mean, which becomes
 * the parallel conductance in use. OnModelChanged brings the model into the controls and
 * OnItemChanged carries the user's selection back, with mSelecting keeping the first from setting
 * off the second. Row texts are made on request in OnGetDispInfo, so filling the list means only
 * setting its item count. Context menu commands find their row by its focus, not by the selection.
 */
#include "dialogs/SalineStep.h"

#include <algorithm>

#include "controls/UxThemeDLL.h"
#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "core/OFormatStringStream.h"
#include "dialogs/EditBolusDlg.h"
#include "module/MessageIds.h"
#include "module/ModuleInstance.h"
#include "platform/user/menu_api.h"
#include "platform/user/monitor_api.h"
#include "platform/user/scrollbar.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

enum : int {
    kAnalyse = 1098,
    kSettings = 1092,
    kHeading = 1136,
    kAnalysed = 1135,
    kAdd = 1134,
    kBoluses = 1100,
    kInUse = 1102,
    kApply = 1077,
    kDelete = 40007,
    kEdit = 40008,
};
constexpr UINT kInUseText = 456;
constexpr UINT kAnalysedText = 457;
constexpr UINT kNothingText = 458;
constexpr UINT kRowText = 22946;
constexpr DWORD kListStyles = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;

const int kDescriptions[] = {1074, 1082};
const StepDlgResize kResize[] = {{1074, kSizeX}, {kAnalyse, kMoveX}, {kSettings, kMoveX},
                                 {1072, kSizeX}, {kAdd, kMoveX},     {kBoluses, kSizeX},
                                 {1082, kSizeX}, {kInUse, kSizeX},   {1073, kSizeX}};

} // namespace

// Map number 1 routes the list's own messages to ALT_MSG_MAP(1), where OnListSize handles WM_SIZE.
SalineStep::SalineStep(TarvikDocument& document) : StepDlgBase(document), mList(this, 1) {}

StepDlgTables SalineStep::Tables() const {
    StepDlgTables tables;
    tables.descriptions = kDescriptions;
    tables.resize = kResize;
    return tables;
}

void SalineStep::PrepareDialog() {
    SendDlgItemMessage(kHeading, WM_SETFONT, reinterpret_cast<WPARAM>(MakeHeadingFont(GetDlgItem(kHeading))),
                       TRUE);
    AlignSeparator(1072, kBoluses);
    AlignSeparator(1073, kBoluses);
    // Must come before the calls below, which reach the list through mList.
    mList.SubclassWindow(GetDlgItem(kBoluses));
    OvoLinkingUtils::UxThemeDLL::SetWindowTheme(mList);
    // The styles are passed as the mask too, so other extended styles keep their state.
    mList.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, kListStyles, kListStyles);
    LVCOLUMNW column{};
    // The column is inserted with no width of its own; it gets the client width once that has been
    // read.
    column.mask = LVCF_WIDTH;
    mList.SendMessage(LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    RECT client{};
    mList.GetClientRect(&client);
    mList.SendMessage(LVM_SETCOLUMNWIDTH, 0, client.right - client.left);
}

void SalineStep::SetUpControl(HWND, int id) {
    if (id == kSettings)
        AddBitmapButton(kSettings, 138);
    else if (id == kAnalyse)
        AddBitmapButton(kAnalyse, 135);
}

// Scales the value into the volume channel's current unit, then fills the number and the unit's
// text into the loaded string in that order.
std::u16string SalineStep::ShownValue(UINT id, double value) {
    const Ovo::Unit unit = GetVolumeChannelUnit(Document());
    Ovo::OFormatStringStream text(LoadModuleString(id));
    text << FormatDoubleForDisplay(unit.ScaleFromBase(value)) << Ovo::String(unit.Text());
    return text.str().ToU16String();
}

void SalineStep::OnModelChanged(const ModelParamSet& changed) {
    Model& model = StepModel();
    if (changed.Test(ModelParam::ApplySalineCalibration))
        CheckDlgButton(kApply, GetModelParam<ModelParam::ApplySalineCalibration>(model) ? BST_CHECKED
                                                                                        : BST_UNCHECKED);
    if (changed.Test(ModelParam::SalineParallelConductance)) {
        // Only NaN differs from itself, so a conductance that is not set clears the text.
        const double value = GetModelParam<ModelParam::SalineParallelConductance>(model);
        ::SetDlgItemTextW(m_hWnd, kInUse, value != value ? u"" : ShownValue(kInUseText, value).c_str());
    }
    // Read whatever has changed, because the selection loop needs it as well. The item count is
    // set before the selection, so that the rows exist when their state is set.
    const auto count = static_cast<int>(GetModelParam<ModelParam::SalineBoluses>(model).size());
    if (changed.Test(ModelParam::SalineBoluses))
        mList.SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count));
    if (changed.Test(ModelParam::SelectedBoluses)) {
        // The set is copied: the list's change notices must not act on it while it is walked.
        const IntSet selected = GetModelParam<ModelParam::SelectedBoluses>(model);
        // Each state change below can send LVN_ITEMCHANGED at once. Without the flag OnItemChanged
        // would read a half-updated list and store that as the user's selection.
        mSelecting = true;
        for (int row = 0; row < count; ++row) {
            LVITEMW state{};
            // The mask names only the selected bit, so the focused row stays focused.
            state.stateMask = LVIS_SELECTED;
            state.state = selected.contains(row) ? LVIS_SELECTED : 0;
            mList.SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
        }
        mSelecting = false;
    }
}

void SalineStep::AfterStepMessage() {
    ModelParamSet inUse;
    inUse.Set(ModelParam::SalineParallelConductance);
    OnModelChanged(inUse);
}

void SalineStep::OnDocumentChanged() {
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    // No fit is tried while sampling. The fitted line meets the line of identity at intercept / (1
    // - slope): an intercept of 30 and a slope of 0.4 give 30 / 0.6 = 50. A slope of about 1 has
    // no such crossing and counts as no result, which also disables Add.
    const bool fitted = !Document().IsSampling() &&
                        Document().LoopData().FitSalineLine(intercept, slope, rSquared) &&
                        !ApproxEqual(slope, 1.0);
    ::EnableWindow(GetDlgItem(kAdd), fitted);
    ::SetDlgItemTextW(m_hWnd, kAnalysed,
                      fitted ? ShownValue(kAnalysedText, RatioOverOneMinus(intercept, slope)).c_str()
                             : LoadModuleString(kNothingText).c_str());
}

// Scans for the focus bit because several rows may be selected at once, while Edit and Delete need
// a single one.
int SalineStep::FocusedRow() const {
    const auto count = static_cast<int>(mList.SendMessage(LVM_GETITEMCOUNT));
    for (int row = 0; row < count; ++row)
        if (mList.SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_FOCUSED) != 0)
            return row;
    return -1;
}

// Rebuilds the whole selection from the list rather than applying the one change reported. With
// rows 0 and 2 selected and values 40 and 50, the model gets the set {0, 2} and the mean 45.
LRESULT SalineStep::OnItemChanged(int, NMHDR*, BOOL&) {
    if (mSelecting)
        return 0;
    Model& model = StepModel();
    const std::vector<BolusRecord>& boluses = GetModelParam<ModelParam::SalineBoluses>(model);
    IntSet selected;
    double sum = 0.0;
    int counted = 0;
    const auto rows = static_cast<int>(mList.SendMessage(LVM_GETITEMCOUNT));
    for (int row = 0; row < rows; ++row) {
        if (mList.SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) == 0)
            continue;
        selected.insert(row);
        // The list's item count may differ from the vector's size, so rows beyond the records do
        // not enter the mean.
        if (row < static_cast<int>(boluses.size())) {
            sum += boluses[static_cast<std::size_t>(row)].value;
            ++counted;
        }
    }
    // Must be read before the set is moved into the model, as a moved-from set says nothing
    // reliable about its former content.
    const bool none = selected.empty();
    SetModelParam<ModelParam::SelectedBoluses>(model, std::move(selected));
    SetModelParam<ModelParam::SalineParallelConductance>(model, none ? EmptyValue() : sum / counted);
    SyncModel();
    return 0;
}

LRESULT SalineStep::OnGetDispInfo(int, NMHDR* header, BOOL&) {
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
    Model& model = StepModel();
    // The selected state is answered from the model, the same source OnModelChanged uses.
    if ((item.mask & LVIF_STATE) != 0)
        item.state =
            GetModelParam<ModelParam::SelectedBoluses>(model).contains(item.iItem) ? LVIS_SELECTED : 0;
    const std::vector<BolusRecord>& boluses = GetModelParam<ModelParam::SalineBoluses>(model);
    if ((item.mask & LVIF_TEXT) != 0 && item.iSubItem == 0 && item.iItem >= 0 &&
        item.iItem < static_cast<int>(boluses.size())) {
        // The list reads the text through the pointer after this handler has returned, so it lives
        // in a member. The next request overwrites it.
        mRowText = ShownValue(kRowText, boluses[static_cast<std::size_t>(item.iItem)].value);
        item.pszText = mRowText.data();
    }
    return 0;
}

LRESULT SalineStep::OnListSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
    // The list lays itself out first (its scroll bar), then its one column fills its width.
    mList.DefWindowProc(message, wParam, lParam);
    RECT client{};
    mList.GetClientRect(&client);
    mList.SendMessage(LVM_SETCOLUMNWIDTH, 0, client.right - client.left);
    ::ShowScrollBar(mList, SB_HORZ, FALSE);
    return 0;
}

LRESULT SalineStep::OnContextMenu(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    if (reinterpret_cast<HWND>(wParam) != mList.m_hWnd)
        return 0;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Coordinates of -1, -1 mean that the menu was asked for by keyboard. It then opens at the
    // middle of the focused row, or not at all without one.
    if (at.x == -1 && at.y == -1) {
        const int row = FocusedRow();
        if (row < 0)
            return 0;
        // LVM_GETITEMRECT takes the wanted part of the row in the left member and overwrites it
        // with the result.
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        mList.SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
        at = POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        mList.ClientToScreen(&at);
    }
    LVHITTESTINFO hit{};
    // The hit test works on a copy in client coordinates; the menu and the monitor check need the
    // point in screen coordinates.
    hit.pt = at;
    mList.ScreenToClient(&hit.pt);
    const auto row = static_cast<int>(mList.SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // Away from every row no row keeps the focus, so that Edit and Delete act on none.
    LVITEMW focus{};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = row >= 0 ? LVIS_FOCUSED : 0;
    // Row -1 addresses all rows, so a miss clears the focus everywhere with one message.
    mList.SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&focus));
    // Only a point that lies on no monitor is moved. With a work area from 0 to 1920, an x of 2000
    // becomes 1919, since the right edge is exclusive.
    if (MonitorFromPoint(at, MONITOR_DEFAULTTONULL) == nullptr) {
        MONITORINFO monitor{sizeof monitor, {}, {}, 0};
        if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor))
            at.x = std::clamp(at.x, monitor.rcWork.left, monitor.rcWork.right - 1);
    }
    const UINT enabled = row >= 0 ? MF_ENABLED : MF_GRAYED;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | enabled, kEdit, u"&Edit");
    AppendMenuW(menu, MF_STRING | enabled, kDelete, u"&Delete");
    // The choice arrives as a WM_COMMAND for this dialog, handled by OnEdit or OnDelete, which
    // look up the row focused above.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
    return 0;
}

LRESULT SalineStep::OnAdjustDetector(WORD, WORD, HWND, BOOL&) {
    SendAutomation(DocMsg::OpenSettings, 4);
    return 0;
}

LRESULT SalineStep::OnAnalyse(WORD, WORD, HWND, BOOL&) {
    SendAutomation(DocMsg::AnalyzeNow);
    return 0;
}

LRESULT SalineStep::OnAdd(WORD, WORD, HWND, BOOL&) {
    SendAutomation(DocMsg::AddAnalyzedParallelConductance);
    return 0;
}

LRESULT SalineStep::OnApply(WORD, WORD, HWND, BOOL&) {
    OnApplyClicked(kApply, [this](bool apply) {
        SetModelParam<ModelParam::ApplySalineCalibration>(StepModel(), apply);
    });
    return 0;
}

LRESULT SalineStep::OnDelete(WORD, WORD, HWND, BOOL&) {
    // The message counts rows from one, so row 0 is sent as 1. Without a focused row nothing is
    // sent.
    if (const int row = FocusedRow(); row >= 0)
        SendToDocument(
            Ovo::MakeMsgData1<std::int32_t>(DocMsgId<DocMsg::RemoveParallelConductance>(), row + 1));
    return 0;
}

LRESULT SalineStep::OnEdit(WORD, WORD, HWND, BOOL&) {
    const int row = FocusedRow();
    const std::vector<BolusRecord>& boluses = GetModelParam<ModelParam::SalineBoluses>(StepModel());
    if (row < 0 || row >= static_cast<int>(boluses.size()))
        return 0;
    // The dialog edits a local copy, so Cancel leaves the record as it was.
    double value = boluses[static_cast<std::size_t>(row)].value;
    const Ovo::Unit unit = GetVolumeChannelUnit(Document());
    EditBolusDlg dialog(&value, unit);
    // The dialog returns the value unprefixed, but the message carries it in the unit's prefixed
    // scale, hence the conversion.
    if (dialog.Run(GetActiveWindow()) == IDOK)
        SendToDocument(Ovo::MakeMsgData2<std::int32_t, double>(DocMsgId<DocMsg::EditParallelConductance>(),
                                                               row + 1, unit.ScaleFromBase(value)));
    return 0;
}

} // namespace Tarvik
