/*
 * Moves values between a cell's data and the window that edits it, and steers that window's
 * messages to the pane. The pane fills a newly opened editor with Transfer(false) and reads it
 * back with Transfer(true) before an edit ends with a commit. ControlAlias sees the editor's
 * messages first, takes some keys and the double click for the pane, and leaves other input to the
 * editor.
 */
#include "tableview/GridEditors.h"

#include <vector>

#include "controls/ClipboardText.h"
#include "platform/user/input_api.h"
#include "tableview/GridPane.h"

namespace TVF_Grid {

GridEditCtrl::GridEditCtrl(OWL::TWindow* parent, int argument)
    : OWL::TEdit(parent, kEditorId, u"", 0, 0, 0, 0), mArgument(argument) {}

void GridEditCtrl::Transfer(bool toCell) {
    auto* cell = dynamic_cast<CellStringData*>(mData);
    if (cell == nullptr)
        return;
    if (!toCell) {
        SetWindowText(cell->GetText().c_str());
        return;
    }
    std::vector<char16_t> text(kMaxCommitted + 1);
    // The buffer has room for the terminating null, so at most 512 characters arrive; n leaves the
    // null out.
    const int n = GetWindowText(text.data(), static_cast<int>(text.size()));
    cell->SetText(Ovo::String(text.data(), n));
}

namespace {
// Whether the clipboard's text holds more than one cell: a tab, or a line break before its last line
// (a spreadsheet ends even one copied cell with a line break).
bool ClipboardHoldsCells(HWND owner) {
    std::u16string text = ClipboardText(owner);
    // With nothing but line breaks the search gives npos, and npos + 1 is 0, so the whole text
    // goes. "a\r\nb\r\n" becomes "a\r\nb" and counts as cells; "a\r\n" becomes "a" and does not.
    text.erase(text.find_last_not_of(u"\r\n") + 1);
    return text.find_first_of(u"\t\r\n") != std::u16string::npos;
}

// WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_GROUP | WS_TABSTOP | CBS_AUTOHSCROLL
// | CBS_DROPDOWNLIST.
constexpr DWORD kComboStyle = 0x50230043;
constexpr UINT kComboTextLimit = 32;
} // namespace

StringComboBox::StringComboBox(OWL::TWindow* parent, const std::vector<Ovo::String>& choices, int argument)
    : OWL::TComboBox(parent, kEditorId, 0, 0, 0, 0, CBS_DROPDOWNLIST, kComboTextLimit), mChoices(choices),
      mArgument(argument) {
    Attr.Style = kComboStyle;
    Attr.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void StringComboBox::SetupWindow() {
    OWL::TComboBox::SetupWindow();
    // The style lacks CBS_SORT, so the entries keep the order of mChoices and the selected index
    // is an index into it.
    for (const Ovo::String& choice : mChoices)
        AddString(choice.c_str());
}

void StringComboBox::Transfer(bool toCell) {
    auto* cell = dynamic_cast<CellUint32Data*>(mData);
    if (cell == nullptr)
        return;
    if (toCell)
        cell->SetValue(static_cast<std::uint32_t>(GetSelIndex()));
    else
        SetSelIndex(static_cast<int>(cell->GetValue()));
}

ControlAlias::ControlAlias(HWND editor, GridPane& pane, int col, int row)
    : OWL::TWindow(editor), mPane(pane), mCol(col), mRow(row) {}

DEFINE_RESPONSE_TABLE1(ControlAlias, OWL::TWindow)
EV_WM_KEYDOWN, EV_WM_CHAR, EV_WM_KILLFOCUS, EV_WM_SETFOCUS, EV_WM_LBUTTONDBLCLK, END_RESPONSE_TABLE;

LRESULT ControlAlias::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OWL::TWindow::WindowProc(message, wParam, lParam);
    // A nested message still leaves an event in hand, so the request waits for the outermost one;
    // a null handle tells that the editor's window is gone.
    if (CurrentEvent() == nullptr && GetHandle() == nullptr)
        mPane.FreeRetiredLater();
    return result;
}

void ControlAlias::EvKeyDown(UINT key, UINT, UINT) {
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)
        mPane.EditorKey(key);
    else if (key == 'V' && GetKeyState(VK_CONTROL) < 0 && ClipboardHoldsCells(GetHandle()))
        mPane.EditorPaste();
    else
        DefaultProcessing();
}

void ControlAlias::EvChar(UINT key, UINT, UINT) {
    if (key != VK_TAB)
        DefaultProcessing();
}

void ControlAlias::EvKillFocus(HWND) {
    // The editor finishes its own focus handling first, because the commit destroys its window.
    DefaultProcessing();
    mPane.CommitEditing();
}

void ControlAlias::EvSetFocus(HWND) {
    DefaultProcessing();
}

void ControlAlias::EvLButtonDblClk(UINT, const OWL::TPoint& p) {
    mPane.EditorDoubleClick(p);
}

} // namespace TVF_Grid
