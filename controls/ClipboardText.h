#pragma once
// The clipboard's text (CF_UNICODETEXT), read with the clipboard opened for OWNER.

#include <string>

#include "platform/user/handles.h"

// Empty when the clipboard holds no text or cannot be opened.
std::u16string ClipboardText(HWND owner);
