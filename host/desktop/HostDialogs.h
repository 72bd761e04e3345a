#pragma once
// The host's own dialogs: files asked for with the open and save dialogs, and
// small modal dialogs made from a template in memory.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "host/framework/OutputFiles.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/handles.h"

namespace Vantrel {

// Asks for a file; none when the user cancelled. offered: the name the dialog starts with (its folder
// the dialog's), unless empty. A save asks for a file for an output of kind: the file dialogs' check
// of the name (SavingKind) takes it.
std::optional<std::filesystem::path> AskForFile(HWND owner, bool save, const char16_t* title,
                                                const std::u16string& filter, const char16_t* extension,
                                                const std::filesystem::path& offered = {},
                                                OutputKind kind = OutputKind::Export);
// The kind of output the save dialog open asks a file for: an export but while AskForFile asks for
// another kind.
OutputKind SavingKind();
// A table file to save and whether it is comma-separated (else tab-separated, the first choice).
struct TableFile {
    std::filesystem::path path;
    bool csv = false;
};
// Asks where to save a table as tab- or comma-separated text (by the name's extension); none when the
// user cancelled.
std::optional<TableFile> AskForTableFile(HWND owner, const char16_t* title);
// A filter of the file dialogs: pairs of description and pattern, each ended by a NUL.
std::u16string FileFilter(std::initializer_list<const char16_t*> parts);

// A modal dialog's template, centred on its owner, with its caption and the dialog font; cx and cy in
// dialog units. The caller adds the items.
user::DialogTemplate ModalTemplate(std::u16string caption, short cx, short cy);
// Runs the dialog of the template with procedure; lParam reaches WM_INITDIALOG. The dialog's result.
INT_PTR RunModal(const user::DialogTemplate& dialog, HWND owner, DLGPROC procedure, LPARAM lParam);

// For a long piece of work after a dialog closed: the window is painted at once where the dialog was,
// and the wait cursor shows until the object goes.
class BusyWindow {
public:
    explicit BusyWindow(HWND window);
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    HCURSOR mWas;
};

// What a host dialog does: fills its fields; takes them on OK (false keeps the dialog open, after
// the dialog said why); answers its other commands (false: not one of its own). Cancel cancels.
struct DialogActions {
    std::function<void(HWND dialog)> init;
    std::function<bool(HWND dialog)> accept;
    std::function<bool(HWND dialog, WORD command)> command;
};
// Runs the dialog of the template with the actions; true when it ended with OK.
bool RunDialog(const user::DialogTemplate& dialog, HWND owner, const DialogActions& actions);

// The text of a dialog's field.
std::u16string TextOf(HWND dialog, int id);
// A number as a field shows it: the shortest text that reads back as the same number.
std::u16string NumberText(double value);
// The number in a field, spaces around it allowed (empty: 0); none when it is not one.
std::optional<double> NumberIn(HWND dialog, int id);

} // namespace Vantrel
