#include <algorithm>
#include <vector>

#include "platform/user/button.h"
#include "platform/user/dialog_api.h"
#include "platform/user/edit.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/static.h"
#include "platform/user/window_api.h"
#include "platform/win32/text.h"

namespace {

DWORD Style(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

// By the control's own style: a dialog's controls take the focus while the dialog is still hidden.
bool CanFocus(HWND h) {
    return (Style(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE;
}

// The dialog's controls in tab order; a child with WS_EX_CONTROLPARENT
// contributes its own controls instead of itself.
void Collect(HWND parent, std::vector<HWND>& out) {
    for (HWND h = GetWindow(parent, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        const auto ex = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_EXSTYLE));
        if ((ex & WS_EX_CONTROLPARENT) != 0 && CanFocus(h))
            Collect(h, out);
        else
            out.push_back(h);
    }
}

// The next item from position at that passes accept, stepping forward or back
// and wrapping within [first, end); at itself when no other does.
HWND Step(const std::vector<HWND>& items, std::size_t first, std::size_t end, std::size_t at, bool back,
          bool (*accept)(HWND)) {
    const std::size_t n = end - first;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t k = back ? first + (at - first + n * i - i) % n : first + (at - first + i) % n;
        if (accept(items[k]))
            return items[k];
    }
    return nullptr;
}

bool TabStop(HWND h) {
    return CanFocus(h) && (Style(h) & WS_TABSTOP) != 0;
}

LRESULT DialogCode(HWND control, MSG* msg) {
    return control
               ? SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg))
               : 0;
}

void MoveFocus(HWND to, bool selectText) {
    if (to == nullptr)
        return;
    SetFocus(to);
    if (selectText && (DialogCode(to, nullptr) & DLGC_HASSETSEL) != 0)
        SendMessageW(to, EM_SETSEL, 0, -1);
}

// An arrow key moves the focus within its group; an automatic radio button it reaches is checked
// as well (with a click, so that its dialog hears of it), as Windows does: the group's choice follows
// the focus.
void Arrow(HWND to) {
    MoveFocus(to, false);
    if (to == nullptr || (DialogCode(to, nullptr) & DLGC_RADIOBUTTON) == 0 ||
        (Style(to) & BS_TYPEMASK) != BS_AUTORADIOBUTTON || SendMessageW(to, BM_GETCHECK, 0, 0) == BST_CHECKED)
        return;
    SendMessageW(to, BM_CLICK, 0, 0);
}

void Command(HWND dialog, int id, HWND control) {
    if (control != nullptr && !IsWindowEnabled(control))
        return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void Enter(HWND dialog, HWND focus, LRESULT code) {
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
        Command(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    const auto answer = static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0));
    const int id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
    Command(dialog, id, GetDlgItem(dialog, id));
}

// Whether the key-down was a dialog key the focus control left to the dialog.
bool DialogKey(HWND dialog, MSG* msg) {
    const HWND focus = GetFocus();
    const LRESULT code = DialogCode(msg->hwnd, msg);
    if ((code & DLGC_WANTMESSAGE) != 0)
        return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg->wParam) {
    case VK_TAB:
        if ((code & DLGC_WANTTAB) != 0)
            return false;
        MoveFocus(GetNextDlgTabItem(dialog, focus, shift ? TRUE : FALSE), true);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if ((code & DLGC_WANTARROWS) != 0 || focus == nullptr)
            return false;
        Arrow(GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP));
        return true;
    case VK_RETURN:
        Enter(dialog, focus, code);
        return true;
    case VK_ESCAPE:
        Command(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
        return true;
    default:
        return false;
    }
}

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The character after a single '&' of a text ("&&" is an ampersand), lowercased; 0 when none.
char16_t MnemonicOf(HWND h) {
    WCHAR text[256] = {};
    GetWindowTextW(h, text, 256);
    return Lower(win32::MnemonicIn(text));
}

// The control whose mnemonic is c, searched from the one after the focus: a label or group box
// hands the focus to the next tab stop after it, a push button is clicked, a check box or radio
// button takes the focus and is clicked, any other control takes the focus.
bool Mnemonic(HWND dialog, char16_t c) {
    std::vector<HWND> items;
    Collect(dialog, items);
    const auto focus = std::find(items.begin(), items.end(), GetFocus());
    const std::size_t start = focus != items.end() ? static_cast<std::size_t>(focus - items.begin()) + 1 : 0;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const HWND h = items[(start + n) % items.size()];
        if (!CanFocus(h) || MnemonicOf(h) != c)
            continue;
        const LRESULT code = DialogCode(h, nullptr);
        if ((code & DLGC_STATIC) != 0) {
            if ((Style(h) & SS_NOPREFIX) != 0)
                continue;
            MoveFocus(GetNextDlgTabItem(dialog, h, FALSE), true);
        } else if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
            Command(dialog, GetDlgCtrlID(h), h);
        } else if ((code & DLGC_BUTTON) != 0) {
            SetFocus(h);
            SendMessageW(h, BM_CLICK, 0, 0);
        } else {
            MoveFocus(h, true);
        }
        return true;
    }
    return false;
}

// Alt with a character, or a character the focus control does not take, is a mnemonic.
bool MnemonicKey(HWND dialog, MSG* msg) {
    if (msg->wParam < 0x20)
        return false;
    if (msg->message == WM_CHAR &&
        (DialogCode(msg->hwnd, msg) & (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTMESSAGE)) != 0)
        return false;
    return Mnemonic(dialog, Lower(static_cast<char16_t>(msg->wParam)));
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> items;
    Collect(dialog, items);
    if (items.empty())
        return nullptr;
    const auto it = std::find(items.begin(), items.end(), control);
    const bool back = previous != FALSE;
    // Starting nowhere, the search begins just before the first item (or after the last).
    const std::size_t at =
        it != items.end() ? static_cast<std::size_t>(it - items.begin()) : (back ? 0 : items.size() - 1);
    return Step(items, 0, items.size(), at, back, &TabStop);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> items;
    Collect(dialog, items);
    const auto it = std::find(items.begin(), items.end(), control);
    if (it == items.end())
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(it - items.begin());
    std::size_t first = at;
    while (first > 0 && (Style(items[first]) & WS_GROUP) == 0)
        --first;
    std::size_t end = at + 1;
    while (end < items.size() && (Style(items[end]) & WS_GROUP) == 0)
        ++end;
    return Step(items, first, end, at, previous != FALSE, &CanFocus);
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (msg == nullptr || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN && DialogKey(dialog, msg))
        return TRUE;
    if ((msg->message == WM_CHAR || msg->message == WM_SYSCHAR) && MnemonicKey(dialog, msg))
        return TRUE;
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}
