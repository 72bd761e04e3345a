/*
 * Runs the open and save file dialogs behind the Win32 calls. The caller's structure is copied
 * into a record, which is answered by the next queued script, or by a person when a display is
 * attached and no script is queued. The chosen path is then copied back into the caller's buffer.
 * Cancelling and failing both return FALSE; the last error tells them apart.
 */
#include "platform/user/ScriptedFileDialogs.h"

#include <algorithm>

#include "platform/user/Desktop.h"
#include "platform/user/FileDialogNames.h"
#include "platform/user/FileDialogWindow.h"
#include "platform/user/commdlg_api.h"
#include "platform/user/msgbox_api.h"

namespace user {

std::optional<std::u16string> ScriptedFileDialogs::Show(const FileDialogShown& dialog) {
    mShown.push_back(dialog);
    if (mQueued.empty())
        throw UnexpectedFileDialog(std::string("a") + (dialog.open ? "n open" : " save") +
                                   "-file dialog appeared that the test did not expect");
    FileDialogScript script = std::move(mQueued.front());
    mQueued.pop_front();
    return script(dialog);
}

} // namespace user

namespace {

// Splits a list of null-terminated strings that ends with an empty one: "Text\0*.txt\0\0" gives
// "Text" and "*.txt". Without that final empty string the loop would read past the end.
std::vector<std::u16string> FilterPieces(LPCWSTR filter) {
    std::vector<std::u16string> pieces;
    if (filter == nullptr)
        return pieces;
    for (const char16_t* p = filter; *p != 0;) {
        std::u16string piece(p);
        p += piece.size() + 1;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::u16string Text(LPCWSTR text) {
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

namespace {

// Both dialogs: answered by the test's script, or on a display with nothing queued by the person there.
BOOL RunFileDialog(OPENFILENAMEW* dialog, bool save) {
    user::Desktop& d = user::Desktop::Current();
    user::ScriptedFileDialogs& dialogs = d.FileDialogs();
    // Cleared first, so a cancelled dialog does not report the error of an earlier call.
    dialogs.SetLastError(0);
    if (dialog == nullptr || dialog->lpstrFile == nullptr || dialog->nMaxFile == 0)
        return FALSE;
    user::FileDialogShown shown{dialog->hwndOwner,
                                FilterPieces(dialog->lpstrFilter),
                                dialog->nFilterIndex,
                                Text(dialog->lpstrFile),
                                Text(dialog->lpstrInitialDir),
                                Text(dialog->lpstrTitle),
                                Text(dialog->lpstrDefExt),
                                dialog->Flags,
                                !save};
    shown.startFolder =
        user::FileDialogStartFolder(shown.initialName, dialogs.HostFolder(), shown.initialDir);
    std::optional<std::u16string> path;
    if (d.Display() != nullptr && dialogs.Pending() == 0) {
        dialogs.Record(shown);
        path = user::RunFileDialogWindow(shown, save);
    } else {
        // A name the host refuses is told and asked for again, as the dialog on a display does.
        while ((path = dialogs.Show(shown)) && save) {
            // Each refusal goes round to Show again and uses up another queued script, which
            // throws if none is left. A script that returns no path ends the loop as a cancel; an
            // open dialog is asked once.
            const std::u16string why = dialogs.SaveRefusal(user::FileDialogPath(*path));
            if (why.empty())
                break;
            MessageBoxW(dialog->hwndOwner, why.c_str(),
                        shown.title.empty() ? u"Save As" : shown.title.c_str(), MB_OK | MB_ICONWARNING);
        }
    }
    if (!path)
        return FALSE;
    // The terminator needs room too: with nMaxFile 260, a path of 259 characters fits and one of
    // 260 fails, leaving the buffer untouched.
    if (path->size() + 1 > dialog->nMaxFile) {
        dialogs.SetLastError(FNERR_BUFFERTOOSMALL);
        return FALSE;
    }
    std::copy(path->begin(), path->end(), dialog->lpstrFile);
    dialog->lpstrFile[path->size()] = 0;
    return TRUE;
}

} // namespace

BOOL GetSaveFileNameW(OPENFILENAMEW* dialog) {
    return RunFileDialog(dialog, true);
}

BOOL GetOpenFileNameW(OPENFILENAMEW* dialog) {
    return RunFileDialog(dialog, false);
}

DWORD CommDlgExtendedError() {
    return user::Desktop::Current().FileDialogs().LastError();
}
