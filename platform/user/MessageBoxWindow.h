#pragma once
// Message boxes drawn on a display and answered by the person at it.

#include "platform/user/ScriptedMessageBoxes.h"

namespace user {

// Shows the box as a modal dialog and returns the button pressed.
int RunMessageBoxWindow(const MessageBoxShown& box);

} // namespace user
