/*
 * Runs the host's modal dialogs: the common file dialogs, and dialogs built in memory whose
 * behaviour comes from a set of callbacks. RunDialog passes the callbacks' address through
 * RunModal to one shared dialog procedure, which keeps it in the dialog and calls them as commands
 * arrive. TextOf, NumberIn and NumberText move values between controls and code. While a file
 * dialog is up, a global holds the kind of output it was opened for.
 */
#include "host/desktop/HostDialogs.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/user/commdlg_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

// Export whenever no file dialog is running.
OutputKind gSaving = OutputKind::Export;

} // namespace

OutputKind SavingKind() {
    return gSaving;
}

std::optional<std::filesystem::path> AskForFile(HWND owner, bool save, const char16_t* title,
                                                const std::u16string& filter, const char16_t* extension,
                                                const std::filesystem::path& offered, OutputKind kind) {
    std::u16string buffer(1024, u'\0');
    // A name offered is one the dialog can give back as it is.
    const std::u16string name = win32::Utf8ToUtf16(offered.string());
    // The strict comparison leaves room for the closing NUL: 1023 units fit, 1024 do not. A name
    // that changes on the way to UTF-16 and back is not offered, and the dialog starts empty.
    if (!offered.empty() && name.size() < buffer.size() && win32::Utf16ToUtf8(name) == offered.string())
        std::copy(name.begin(), name.end(), buffer.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = extension;
    dialog.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    // The destructor restores the earlier kind on each way out, cancelling included, so a dialog
    // opened within another gives the outer one its kind back.
    struct Saving {
        OutputKind was;
        explicit Saving(OutputKind kind) : was(std::exchange(gSaving, kind)) {}
        ~Saving() { gSaving = was; }
    } saving(kind);
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
        return std::nullopt;
    // Cut at the first NUL, which drops what is left of the buffer.
    return std::filesystem::path(win32::Utf16ToUtf8(std::u16string(buffer.c_str())));
}

std::optional<TableFile> AskForTableFile(HWND owner, const char16_t* title) {
    const auto path = AskForFile(
        owner, true, title,
        FileFilter({u"Tab-separated text (*.tsv)", u"*.tsv", u"Comma-separated text (*.csv)", u"*.csv"}),
        u"tsv");
    if (!path)
        return std::nullopt;
    return TableFile{*path, path->extension() == ".csv"};
}

// A filter of the file dialogs: pairs of description and pattern, each ended by a NUL.
std::u16string FileFilter(std::initializer_list<const char16_t*> parts) {
    std::u16string filter;
    for (const char16_t* part : parts) {
        filter += part;
        filter += u'\0';
    }
    return filter;
}

user::DialogTemplate ModalTemplate(std::u16string caption, short cx, short cy) {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = cx;
    t.cy = cy;
    t.caption = std::move(caption);
    // The size and face are used because DS_SETFONT is among the styles.
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    return t;
}

INT_PTR RunModal(const user::DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM lParam) {
    // Held in a local because the template must stay in memory during the call, which returns only
    // once the dialog has ended.
    const std::vector<BYTE> bytes = dialog.Build();
    return DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                   procedure, lParam);
}

BusyWindow::BusyWindow(HWND window) : mWas(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {
    // Paints what is already invalid now, since the work that follows may keep the message loop
    // from doing it.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BusyWindow::~BusyWindow() {
    SetCursor(mWas);
}

namespace {

INT_PTR ActionsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Stored before init runs, so a command that init sets off already finds the actions.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        if (const auto& init = reinterpret_cast<const DialogActions*>(lParam)->init)
            init(dialog);
        return TRUE;
    }
    // Some messages, WM_SETFONT for one, come before WM_INITDIALOG; the stored pointer is read
    // only past this test.
    if (message != WM_COMMAND)
        return FALSE;
    const auto* actions = reinterpret_cast<const DialogActions*>(GetWindowLongPtrW(dialog, DWLP_USER));
    const WORD command = LOWORD(wParam);
    if (command == IDOK) {
        // An accept that returns false keeps the dialog open; without an accept, OK always closes
        // it.
        if (!actions->accept || actions->accept(dialog))
            EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (command == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return actions->command && actions->command(dialog, command) ? TRUE : FALSE;
}

} // namespace

bool RunDialog(const user::DialogTemplate& dialog, HWND owner, const DialogActions& actions) {
    // Cancelling and a dialog that could not be created both give false.
    return RunModal(dialog, owner, &ActionsProcedure, reinterpret_cast<LPARAM>(&actions)) == IDOK;
}

std::u16string TextOf(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    // One more than the length, for the NUL that GetWindowTextW writes; the resize then trims to
    // the characters copied.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::u16string NumberText(double value) {
    char text[32];
    // Gives the shortest text that reads back as the same double, whatever the locale: 0.1 becomes
    // "0.1". No double needs all 32 characters.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return win32::Utf8ToUtf16(std::string(text, end));
}

std::optional<double> NumberIn(HWND dialog, int id) {
    std::string text = win32::Utf16ToUtf8(TextOf(dialog, id));
    // For text of spaces alone this erases everything, and the next line then has nothing to do.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    // An empty field counts as zero, not as an error.
    if (text.empty())
        return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in range: " 2.5 " gives 2.5, while "2.5x" and "1e999" give
    // none.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace Vantrel
