#include "controls/ClipboardText.h"

#include "platform/user/clipboard_api.h"
#include "platform/win32/global.h"

std::u16string ClipboardText(HWND owner) {
    std::u16string text;
    if (!OpenClipboard(owner))
        return text;
    if (const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
        if (const auto* chars = static_cast<const char16_t*>(GlobalLock(block))) {
            text = chars;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}
