#pragma once
// Macro > Commands...: the automation commands the module offers to macros, one
// a line; the one chosen shows its description, the lines that describe it with
// its parameters, and the call a macro makes of it with default values.

#include <vector>

#include "host/framework/AutomationCommands.h"
#include "platform/user/handles.h"

namespace Vantrel {

// Shows the commands until the user closes the window.
void ShowCommandList(HWND owner, const std::vector<AutomationCommand>& commands);

} // namespace Vantrel
