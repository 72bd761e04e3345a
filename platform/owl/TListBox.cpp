/*
 * Wraps a list box control by turning each item operation into one LB_ message sent to the
 * control's window. The items, selection and scroll position stay in the control and nothing is
 * cached here, so the operations need the window to exist. The constructor only records style, id
 * and placement in Attr. Replies come back as the control gave them, mostly narrowed to int, so
 * callers must check for LB_ERR themselves.
 */
#include "platform/owl/TListBox.h"

namespace OWL {

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TWindow(parent, nullptr, module) {
    // LBS_NOTIFY makes the control report selection changes to its parent through WM_COMMAND;
    // without LBS_SORT, added strings keep their order of insertion.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    Attr.Id = id;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
}

int TListBox::AddString(LPCWSTR text) const {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int TListBox::InsertString(LPCWSTR text, int index) const {
    return static_cast<int>(
        SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

int TListBox::DeleteString(int index) const {
    return static_cast<int>(SendMessage(LB_DELETESTRING, static_cast<WPARAM>(index)));
}

void TListBox::ClearList() const {
    SendMessage(LB_RESETCONTENT);
}

int TListBox::GetCount() const {
    return static_cast<int>(SendMessage(LB_GETCOUNT));
}

int TListBox::GetSelIndex() const {
    return static_cast<int>(SendMessage(LB_GETCURSEL));
}

int TListBox::SetSelIndex(int index) const {
    return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)));
}

int TListBox::GetTopIndex() const {
    return static_cast<int>(SendMessage(LB_GETTOPINDEX));
}

int TListBox::SetTopIndex(int index) const {
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index)));
}

// Not narrowed to int, so a pointer stored as item data survives; a stored -1 looks the same as
// LB_ERR.
LPARAM TListBox::GetItemData(int index) const {
    return SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index));
}

int TListBox::SetItemData(int index, LPARAM data) const {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), data));
}

bool TListBox::GetItemRect(int index, TRect& rect) const {
    RECT r{0, 0, 0, 0};
    // The local r receives the reply, so the caller's rect stays untouched on failure.
    if (SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
        return false;
    rect = r;
    return true;
}

} // namespace OWL
