#pragma once
// The desktop's open and save dialogs as its commands ask for files.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/user/handles.h"

namespace Vantrel {

// Asks for a file to open or save; none when the user cancelled. filter: see FileFilter.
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
// A filter of the file dialogs from pairs of description and pattern, each ended by a NUL.
std::u16string FileFilter(std::initializer_list<const char16_t*> parts);

} // namespace Vantrel
