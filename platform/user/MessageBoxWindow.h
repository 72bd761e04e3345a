#pragma once
// Message boxes drawn on a display and answered by the person at it.

#include "platform/user/ScriptedMessageBoxes.h"

namespace user {

// Shows the box as a modal dialog and returns the button pressed. An unowned box is kept above
// `above` when given (the window that was active), without being owned by it.
int RunMessageBoxWindow(const MessageBoxShown& box, HWND above = nullptr);

} // namespace user
