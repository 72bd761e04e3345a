#pragma once
// The host's own dialogs: files asked for with the open and save dialogs, and
// small modal dialogs made from a template in memory.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/user/DialogTemplate.h"
#include "platform/user/handles.h"

namespace Vantrel {

// Asks for a file; none when the user cancelled.
std::optional<std::filesystem::path> AskForFile(HWND owner, bool save, const char16_t* title,
                                                const std::u16string& filter, const char16_t* extension);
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

} // namespace Vantrel
