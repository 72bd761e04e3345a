#pragma once
// Menu templates as data: the bytes of a module's RT_MENU resource, built from a description and
// read back into a menu. The bytes: a header of two words (version 0, offset 0), then the items,
// each a flags word, the command id word unless MF_POPUP, and its NUL-terminated text; a pop-up's
// own items follow it, and MF_END marks the last item of each level.

#include <optional>
#include <string>
#include <vector>

#include "platform/user/menu_api.h"

namespace user {

struct MenuTemplateItem {
    UINT flags = MF_STRING; // MF_GRAYED, MF_CHECKED, MF_SEPARATOR ...; MF_POPUP when it has items
    WORD id = 0;
    std::u16string text;
    std::vector<MenuTemplateItem> items;
};

struct MenuTemplate {
    std::vector<MenuTemplateItem> items;

    std::vector<BYTE> Build() const;
    // nullopt when the bytes end too soon, the version is not 0 or a level has no item.
    static std::optional<MenuTemplate> Read(const void* data, std::size_t size);
    // A menu with the items (pop-ups for those with items of their own); the caller owns it.
    HMENU Make() const;
};

} // namespace user
