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
// A filter of the file dialogs from pairs of description and pattern, each ended by a NUL.
std::u16string FileFilter(std::initializer_list<const char16_t*> parts);

} // namespace Vantrel
