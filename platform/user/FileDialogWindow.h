#pragma once
// The open and save dialogs drawn on a display and answered by the person at it.

#include <optional>
#include <string>

#include "platform/user/ScriptedFileDialogs.h"

namespace user {

// Shows the dialog and returns the full path chosen, none when cancelled.
std::optional<std::u16string> RunFileDialogWindow(const FileDialogShown& shown, bool save);

} // namespace user
