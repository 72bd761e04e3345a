#pragma once
// The next menu shown, answered as a user answers it: the item with a text, not greyed.

#include <string>

#include <gtest/gtest.h>

#include "platform/user/Desktop.h"
#include "platform/user/menu_api.h"
#include "platform/win32/utf.h"

namespace Vantrel::Testing {

// Chooses the item of the next menu shown with text (its mnemonic's & left out).
inline void ChooseFromMenu(std::u16string text) {
    user::Desktop::Current().Menus().Script([text](const user::PopupMenuShown& menu) -> UINT {
        for (const user::MenuItemShown& item : menu.items) {
            std::u16string plain = item.text;
            std::erase(plain, u'&');
            if (plain == text) {
                EXPECT_EQ(item.flags & MF_GRAYED, 0u) << "greyed: " << win32::Utf16ToUtf8(text);
                return static_cast<UINT>(item.id);
            }
        }
        ADD_FAILURE() << "no item " << win32::Utf16ToUtf8(text);
        return 0;
    });
}

} // namespace Vantrel::Testing
