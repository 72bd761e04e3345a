/*
 * Builds a dialog template in memory and handles the messages of the dialog made from it. The
 * template's control ids are the ones the procedure looks up and switches on, so the two must
 * change together. WM_INITDIALOG keeps the caller's DemoEvents pointer in the DWLP_USER slot and
 * later messages fetch it from there, so that object must outlive the dialog. Control
 * notifications and menu choices both arrive as WM_COMMAND and end in one switch, which records
 * them and acts on them.
 */
#include "tools/display-demo/DemoDialog.h"

#include "platform/user/DialogTemplate.h"
#include "platform/user/combobox.h"
#include "platform/win32/global.h"
#include "platform/win32/utf.h"

#include <algorithm>
#include <fstream>

namespace demo {
namespace {

// Null until WM_INITDIALOG has stored the pointer, hence the test at each call.
DemoEvents* EventsOf(HWND dialog) {
    return reinterpret_cast<DemoEvents*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

std::u16string TextOf(HWND control) {
    // Leaves room for the terminator GetWindowTextW writes; the resize then drops it. For "abc"
    // the buffer has 4 units and the result 3.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Serves both the combo box and the list box, which differ only in the messages passed in. A
// negative index means nothing is selected and gives an empty string.
std::u16string ChoiceOf(HWND control, UINT getCurrent, UINT getText) {
    const LRESULT index = SendMessageW(control, getCurrent, 0, 0);
    if (index < 0)
        return {};
    // The get-text message carries no buffer size, so the items added in WM_INITDIALOG must stay
    // under 64 units; the longest, Pressure, has 8.
    char16_t buffer[64] = {};
    SendMessageW(control, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

void SetStatus(HWND dialog, const std::u16string& text) {
    SetDlgItemTextW(dialog, kStatus, text.c_str());
}

void ShowMenu(HWND dialog, POINT at) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kMenuCopy, u"&Copy text");
    AppendMenuW(menu, MF_STRING, kMenuPaste, u"&Paste text");
    AppendMenuW(menu, MF_STRING, kMenuAbout, u"&About...");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kMenuClear, u"C&lear");
    AppendMenuW(menu, MF_STRING, kMenuSave, u"&Save as...");
    // Without TPM_RETURNCMD the choice comes back as a WM_COMMAND to the dialog. The menu is
    // attached to no window, so it has to be destroyed here.
    TrackPopupMenu(menu, TPM_LEFTALIGN, at.x, at.y, 0, dialog, nullptr);
    DestroyMenu(menu);
}

void CopyText(HWND dialog) {
    const std::u16string text = TextOf(GetDlgItem(dialog, kEdit));
    if (!OpenClipboard(dialog))
        return;
    EmptyClipboard();
    // Clipboard memory must be movable and the text null-terminated: 5 characters take 6 units, 12
    // bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto* units = static_cast<char16_t*>(GlobalLock(block));
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = 0;
    GlobalUnlock(block);
    // On success the clipboard owns the block, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

void PasteText(HWND dialog) {
    if (!OpenClipboard(dialog))
        return;
    // The clipboard keeps ownership of this block, so it is only locked while the text is read and
    // not freed.
    if (auto block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
        SetDlgItemTextW(dialog, kEdit, static_cast<const char16_t*>(GlobalLock(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
}

// Writes the edit's text (UTF-8) to a file the save dialog names.
void SaveText(HWND dialog, DemoEvents& events) {
    char16_t path[1024] = u"notes.txt";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    // Pairs of label and pattern, each ended by a null; the literal's own terminator adds the
    // second null that closes the list.
    ofn.lpstrFilter = u"Text files (*.txt)\0*.txt\0All files\0*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = 1024;
    ofn.lpstrDefExt = u"txt";
    ofn.Flags = OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameW(&ofn))
        return;
    events.savedTo = path;
    // Binary mode keeps the line ends as the edit holds them.
    std::ofstream out(win32::Utf16ToUtf8(path), std::ios::binary);
    out << win32::Utf16ToUtf8(TextOf(GetDlgItem(dialog, kEdit)));
    SetStatus(dialog, out ? u"Saved." : u"Could not save.");
}

void Command(HWND dialog, DemoEvents& events, int id, int code) {
    switch (id) {
    case kButton:
        if (code == BN_CLICKED)
            SetStatus(dialog, u"Clicked " + std::u16string(1, u'0' + (++events.clicks % 10)) + u" times");
        break;
    case kEdit:
        if (code == EN_CHANGE)
            events.text = TextOf(GetDlgItem(dialog, kEdit));
        break;
    case kCheck:
        // The auto check box has already toggled when the click is reported, so this reads the new
        // state.
        if (code == BN_CLICKED)
            events.checked = IsDlgButtonChecked(dialog, kCheck) == BST_CHECKED;
        break;
    case kCombo:
        if (code == CBN_SELCHANGE)
            events.animal = ChoiceOf(GetDlgItem(dialog, kCombo), CB_GETCURSEL, CB_GETLBTEXT);
        break;
    case kList:
        if (code == LBN_SELCHANGE)
            events.channel = ChoiceOf(GetDlgItem(dialog, kList), LB_GETCURSEL, LB_GETTEXT);
        break;
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, id);
        break;
    default:
        // Relies on the menu ids being consecutive, 201 to 205. The last else takes whatever id is
        // left, which is kMenuAbout, so a new id in the range needs its own branch.
        if (id >= static_cast<int>(kMenuCopy) && id <= static_cast<int>(kMenuSave)) {
            events.commands.push_back(static_cast<UINT>(id));
            if (id == static_cast<int>(kMenuCopy))
                CopyText(dialog);
            else if (id == static_cast<int>(kMenuPaste))
                PasteText(dialog);
            else if (id == static_cast<int>(kMenuClear))
                SetDlgItemTextW(dialog, kEdit, u"");
            else if (id == static_cast<int>(kMenuSave))
                SaveText(dialog, events);
            else
                events.aboutAnswer =
                    MessageBoxW(dialog, u"A dialog for trying the desktop by hand.",
                                u"About the demonstration", MB_OKCANCEL | MB_ICONINFORMATION);
        }
        break;
    }
}

} // namespace

std::vector<BYTE> DemoTemplate() {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    t.x = 40;
    t.y = 40;
    t.cx = 220;
    t.cy = 150;
    t.caption = u"Display demonstration";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The order here is the tab order, and a label's & key moves the focus to the next control
    // that can take it, so each label stands just before its control. Among the statics only the
    // status text has an id of its own, because SetStatus writes to it.
    t.items = {
        {u"Static", u"&Name:", 0xFFFF, child | SS_LEFT, 7, 9, 40, 8},
        {u"Edit", u"", kEdit, child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 100, 12},
        {u"Button", u"&Say hello", kButton, child | WS_TABSTOP | BS_PUSHBUTTON, 158, 6, 55, 14},
        {u"Button", u"&Anaesthetised", kCheck, child | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 26, 100, 10},
        {u"Static", u"Spe&cies:", 0xFFFF, child | SS_LEFT, 7, 44, 40, 8},
        {u"ComboBox", u"", kCombo, child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 50, 42, 100, 60},
        {u"Static", u"C&hannels:", 0xFFFF, child | SS_LEFT, 7, 62, 40, 8},
        {u"ListBox", u"", kList, child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 50, 60, 100, 50},
        {u"Static", u"Right-click for a menu.", kStatus, child | SS_LEFT, 7, 116, 150, 8},
        {u"Button", u"OK", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 108, 130, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 163, 130, 50, 14},
    };
    return t.Build();
}

INT_PTR DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        HWND combo = GetDlgItem(dialog, kCombo);
        for (const char16_t* animal : {u"Mouse", u"Rat", u"Rabbit", u"Pig", u"Sheep"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(animal));
        // Setting the selection by message sends no CBN_SELCHANGE, so events.animal stays empty
        // until the user changes the choice.
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        HWND list = GetDlgItem(dialog, kList);
        for (const char16_t* channel : {u"Pressure", u"Volume", u"ECG", u"Flow"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(channel));
        SetTimer(dialog, kTimer, kTimerElapse, nullptr);
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kTimer) {
            // Timers repeat until killed; ending this one on its first tick makes it fire once.
            KillTimer(dialog, kTimer);
            if (DemoEvents* events = EventsOf(dialog))
                ++events->timerTicks;
        }
        return TRUE;
    case WM_CONTEXTMENU:
        // WM_CONTEXTMENU gives screen coordinates, as TrackPopupMenu expects. The macros keep the
        // sign, which screens left of or above the primary one need.
        ShowMenu(dialog, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_COMMAND:
        if (DemoEvents* events = EventsOf(dialog))
            Command(dialog, *events, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace demo
