// The open and save dialogs on a display: a folder's sub-folders and the files
// that match the chosen type, a file name and the list of types. Choosing a
// folder in the list puts its name in the name field; OK (or a double-click in
// the list) on a folder's name (or "..") opens that folder, on a pattern
// ("*.txt") lists by it, and on a file's name ends the dialog with its full
// path: for saving, with the default extension added when the name has none, a
// name the host refuses refused, and after asking before replacing a file
// (OFN_OVERWRITEPROMPT); for opening, only a file that exists.

#include "platform/user/FileDialogWindow.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/user/Desktop.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/FileDialogNames.h"
#include "platform/user/button.h"
#include "platform/user/combobox.h"
#include "platform/user/commdlg_api.h"
#include "platform/user/edit.h"
#include "platform/user/listbox.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/static.h"
#include "platform/user/window_api.h"
#include "platform/win32/text.h"
#include "platform/win32/utf.h"

namespace user {
namespace {

namespace fs = std::filesystem;

// Runs a modal dialog from a template built in memory and returns the path settled on.
// RunFileDialogWindow keeps one FileRun on its stack and passes its address through WM_INITDIALOG;
// from then on FileProc finds it in DWLP_USER. Commands lead to ChooseType, Selected or Accept,
// and each new listing goes through Fill, which keeps the list box rows and run.entries in step.
// Accept alone sets run.chosen, just before it ends the dialog with IDOK.
constexpr int kFolder = 1001;
constexpr int kList = 1002;
constexpr int kName = 1003;
constexpr int kType = 1004;

struct FileRun {
    const FileDialogShown* shown = nullptr;
    bool save = false;
    fs::path folder;
    std::vector<std::u16string> patterns; // of the chosen type, split at ';'
    std::vector<FileDialogEntry> entries; // as listed
    // An index into entries, so it means something only until the next Fill, which clears it.
    // Typing in the name field leaves it set, which is why Accept hands over both the text and
    // this index.
    std::optional<std::size_t> selected;  // the entry whose text the list put in the name field
    std::optional<std::u16string> chosen;
};

// Null until WM_INITDIALOG has stored the pointer, so callers must check it.
FileRun* RunOf(HWND dialog) {
    return reinterpret_cast<FileRun*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

std::u16string Text(HWND control) {
    // One unit more than the length, for the terminator GetWindowTextW writes; its return value
    // then trims it. "a.txt" takes a buffer of 6 and ends at 5.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::u16string Wide(const fs::path& p) {
    return FileDialogText(p);
}

void Fill(HWND dialog, FileRun& run) {
    SetDlgItemTextW(dialog, kFolder, Wide(run.folder).c_str());
    // Row i of the list box must stay run.entries[i], because Selected uses the row as an index.
    // The rows are added in order and the list has no LBS_SORT style; sorting it would break the
    // match.
    run.entries = ListFileDialogFolder(run.folder, run.patterns);
    run.selected.reset();
    HWND list = GetDlgItem(dialog, kList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const FileDialogEntry& e : run.entries)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.shown.c_str()));
}

void ChooseType(HWND dialog, FileRun& run) {
    const LRESULT index = SendDlgItemMessageW(dialog, kType, CB_GETCURSEL, 0, 0);
    const std::vector<std::u16string>& filter = run.shown->filter;
    // The filter holds pairs of description and patterns, so row 1 reads filter[3]. No selection
    // (a negative index) counts as row 0, and a missing patterns text lists everything.
    const std::size_t at = static_cast<std::size_t>(std::max<LRESULT>(index, 0)) * 2 + 1;
    run.patterns = SplitFilePatterns(at < filter.size() ? filter[at] : u"*");
    Fill(dialog, run);
}

void Open(HWND dialog, FileRun& run, const fs::path& folder) {
    std::error_code error;
    // Resolves "..", so going up from /a/b shows /a and not /a/b/... If that fails, the folder is
    // used as given.
    const fs::path canonical = fs::weakly_canonical(folder, error);
    run.folder = error ? folder : canonical;
    SetDlgItemTextW(dialog, kName, u"");
    Fill(dialog, run);
}

// OK: a folder opens, a pattern lists, a file ends the dialog.
void Accept(HWND dialog, FileRun& run) {
    const FileDialogStep step =
        FileDialogNameStep(Text(GetDlgItem(dialog, kName)), run.folder, run.entries, run.selected);
    const char16_t* title = !run.shown->title.empty() ? run.shown->title.c_str()
                            : run.save                ? u"Save As"
                                                      : u"Open";
    switch (step.kind) {
    case FileDialogStep::Kind::Nothing:
        return;
    case FileDialogStep::Kind::ListBy:
        // These patterns stay in force in folders opened later, until a type is chosen again.
        run.patterns = step.patterns;
        Fill(dialog, run);
        return;
    case FileDialogStep::Kind::OpenFolder:
        Open(dialog, run, step.path);
        return;
    case FileDialogStep::Kind::Refuse:
        MessageBoxW(dialog, step.why.c_str(), title, MB_OK | MB_ICONWARNING);
        return;
    case FileDialogStep::Kind::Choose:
        break;
    }
    fs::path path = step.path;
    std::error_code error;
    // Comes before the checks below, so that they and the replace question concern the final name:
    // "notes" with default "txt" becomes "notes.txt", while "notes.md" stays.
    if (run.save && !path.has_extension() && !run.shown->defaultExtension.empty())
        path += "." + win32::Utf16ToUtf8(run.shown->defaultExtension);
    // With an error_code this returns false instead of throwing, so when opening, a path that
    // cannot be examined gets the not-found message.
    const bool exists = fs::exists(path, error);
    if (!run.save && !exists) {
        MessageBoxW(dialog, (Wide(path) + u"\nFile not found. Check the file name and try again.").c_str(),
                    title, MB_OK | MB_ICONWARNING);
        return;
    }
    if (run.save && !fs::is_directory(path.parent_path(), error)) {
        MessageBoxW(dialog, (Wide(path.parent_path()) + u"\nThe folder does not exist.").c_str(), title,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    if (run.save) {
        // An empty text means no objection. Asked before the replace question, so nobody confirms
        // replacing a file whose name is then refused.
        if (const std::u16string why = Desktop::Current().FileDialogs().SaveRefusal(path); !why.empty()) {
            MessageBoxW(dialog, why.c_str(), title, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    // Any answer but Yes leaves the dialog open with the name as it was. Without the flag, an
    // existing file is accepted without a question.
    if (run.save && exists && (run.shown->flags & OFN_OVERWRITEPROMPT) != 0 &&
        MessageBoxW(dialog, (Wide(path.filename()) + u" already exists.\nDo you want to replace it?").c_str(),
                    u"Confirm Save As", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    run.chosen = Wide(path);
    EndDialog(dialog, IDOK);
}

void Selected(HWND dialog, FileRun& run) {
    // With no row selected the index is negative, and both the name and run.selected are kept.
    const LRESULT index = SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < run.entries.size()) {
        SetDlgItemTextW(dialog, kName, run.entries[static_cast<std::size_t>(index)].shown.c_str());
        run.selected = static_cast<std::size_t>(index);
    }
}

INT_PTR FileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* run = reinterpret_cast<FileRun*>(lParam);
        // Stored before the controls are filled, so commands they send meanwhile can find the run.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        HWND types = GetDlgItem(dialog, kType);
        // Steps over the patterns: four filter texts give two rows.
        for (std::size_t i = 0; i < run->shown->filter.size(); i += 2)
            SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(run->shown->filter[i].c_str()));
        // filterIndex counts from 1, and 0 also means the first type. The row must be set before
        // ChooseType, which reads it back to make the first listing.
        const DWORD index = run->shown->filterIndex > 0 ? run->shown->filterIndex - 1 : 0;
        SendMessageW(types, CB_SETCURSEL, index, 0);
        SetDlgItemTextW(dialog, kName, Wide(FileDialogPath(run->shown->initialName).filename()).c_str());
        ChooseType(dialog, *run);
        // The name starts selected, so typing replaces it.
        SetFocus(GetDlgItem(dialog, kName));
        SendDlgItemMessageW(dialog, kName, EM_SETSEL, 0, -1);
        // FALSE tells the dialog manager that the focus is already set, so it does not move it.
        return FALSE;
    }
    case WM_COMMAND: {
        FileRun* run = RunOf(dialog);
        if (run == nullptr)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            Accept(dialog, *run);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case kList:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                Selected(dialog, *run);
            // A double-click opens what it chose, as OK does.
            if (HIWORD(wParam) == LBN_DBLCLK) {
                // The list reports a change only when the selection moves. A double-click on the
                // row already selected may follow a retyped name, so the row's text is copied
                // again before Accept reads it.
                Selected(dialog, *run);
                Accept(dialog, *run);
            }
            return TRUE;
        case kType:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                ChooseType(dialog, *run);
            return TRUE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

} // namespace

std::optional<std::u16string> RunFileDialogWindow(const FileDialogShown& shown, bool save) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = 260;
    t.cy = 170;
    t.caption = !shown.title.empty() ? shown.title : save ? u"Save As" : u"Open";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The order is also the tab order, and each label's mnemonic goes to the control after it.
    // Without LBS_NOTIFY the list would send FileProc no selection or double-click.
    t.items = {
        {u"Static", u"Look in:", 0xFFFF, child | SS_LEFT, 7, 8, 40, 8},
        {u"Static", u"", kFolder, child | SS_LEFT, 50, 8, 203, 8},
        {u"ListBox", u"", kList, child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 20, 246, 92},
        {u"Static", u"File &name:", 0xFFFF, child | SS_LEFT, 7, 120, 45, 8},
        {u"Edit", u"", kName, child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 55, 118, 140, 12},
        {u"Static", u"Files of &type:", 0xFFFF, child | SS_LEFT, 7, 138, 45, 8},
        {u"ComboBox", u"", kType, child | WS_TABSTOP | CBS_DROPDOWNLIST, 55, 136, 140, 60},
        {u"Button", save ? u"&Save" : u"&Open", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 203, 117, 50,
         14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 203, 135, 50, 14},
    };
    const std::vector<BYTE> bytes = t.Build();
    FileRun run;
    run.shown = &shown;
    run.save = save;
    run.folder = shown.startFolder;
    const INT_PTR result =
        DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), shown.owner,
                                &FileProc, reinterpret_cast<LPARAM>(&run));
    // Cancelling, or a dialog that could not be created, gives none.
    return result == IDOK ? run.chosen : std::nullopt;
}

} // namespace user
