#pragma once
// The system tooltip class "tooltips_class32", as far as gadget windows use
// it: a pop-up that shows its window text in the info colours and the font
// it is given (WM_SETFONT), transparent to the pointer. Its owner sizes,
// places, shows and hides it. TTM_ACTIVATE with FALSE hides it and keeps it
// hidden (a SetWindowPos that would show it does not) until TTM_ACTIVATE with
// TRUE.

#include "platform/user/messages.h"
#include "platform/user/records.h"

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;

namespace user {
class ClassRegistry;
void RegisterTooltipClass(ClassRegistry& classes);
} // namespace user
