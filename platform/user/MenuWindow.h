#pragma once
// Pop-up menus drawn on a display and driven by the person at it.

#include "platform/user/ScriptedMenus.h"

namespace user {

// Shows the menu at menu.at and runs until an item is chosen (its command) or
// the menu is dismissed (0).
UINT RunMenuWindow(const PopupMenuShown& menu);

} // namespace user
