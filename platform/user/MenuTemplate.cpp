/*
 * Turns a menu description into resource bytes, such bytes back into a description, and a
 * description into a live menu. Build and Read go through the item tree depth first, a pop-up's
 * own items following it directly, and Make fills a menu from the same tree. LoadMenuW finds the
 * bytes and passes them to LoadMenuIndirectW, which reads them all before it makes anything, so
 * malformed bytes give null and not a half-filled menu.
 */
#include "platform/user/MenuTemplate.h"

#include "platform/user/TemplateBytes.h"
#include "platform/win32/resources.h"

namespace user {
namespace {

constexpr WORD kEnd = 0x0080;
// Bounds the recursion of GetItems. The top level is depth 0, so 17 levels are read and a deeper
// one fails the whole template.
constexpr int kDeepest = 16;

void PutItems(TemplateWriter& out, const std::vector<MenuTemplateItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuTemplateItem& item = items[i];
        const bool popup = !item.items.empty();
        // Both structural bits are worked out from the tree, whatever the caller's flags say, so
        // they cannot contradict what is written after them.
        WORD flags = static_cast<WORD>((item.flags & ~(MF_POPUP | kEnd)) | (popup ? MF_POPUP : 0));
        if (i + 1 == items.size())
            flags |= kEnd;
        out.Put(flags);
        if (!popup)
            out.Put(item.id);
        out.PutText(item.text);
        if (popup)
            PutItems(out, item.items);
    }
}

bool GetItems(TemplateReader& in, std::vector<MenuTemplateItem>& items, int depth) {
    if (depth > kDeepest)
        return false;
    // Tests the flags just read, so a level takes at least one item and ends after the one that
    // carries the mark.
    for (WORD flags = 0; (flags & kEnd) == 0;) {
        MenuTemplateItem item;
        if (!in.Get(flags) || (!(flags & MF_POPUP) && !in.Get(item.id)) || !in.GetText(item.text))
            return false;
        item.flags = flags & ~kEnd;
        if ((flags & MF_POPUP) && !GetItems(in, item.items, depth + 1))
            return false;
        items.push_back(std::move(item));
    }
    return true;
}

void Fill(HMENU menu, const std::vector<MenuTemplateItem>& items) {
    for (const MenuTemplateItem& item : items) {
        if (item.items.empty()) {
            AppendMenuW(menu, item.flags & ~MF_POPUP, item.id, item.text.c_str());
            continue;
        }
        HMENU popup = CreatePopupMenu();
        // The sub-menu is filled first and then attached to its parent, which takes it over.
        Fill(popup, item.items);
        AppendMenuW(menu, item.flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), item.text.c_str());
    }
}

} // namespace

std::vector<BYTE> MenuTemplate::Build() const {
    TemplateWriter out;
    out.Put(WORD{0});
    out.Put(WORD{0});
    PutItems(out, items);
    return out.Take();
}

std::optional<MenuTemplate> MenuTemplate::Read(const void* data, std::size_t size) {
    TemplateReader in(data, size);
    WORD version = 1, offset = 1;
    MenuTemplate t;
    if (!in.Get(version) || !in.Get(offset) || version != 0 || offset != 0 || !GetItems(in, t.items, 0))
        return std::nullopt;
    return t;
}

HMENU MenuTemplate::Make() const {
    HMENU menu = CreateMenu();
    Fill(menu, items);
    return menu;
}

} // namespace user

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    const HRSRC found = FindResourceW(instance, name, RT_MENU);
    return found != nullptr ? LoadMenuIndirectW(LockResource(LoadResource(instance, found)),
                                                SizeofResource(instance, found))
                            : nullptr;
}

HMENU LoadMenuIndirectW(const void* menuTemplate, std::size_t size) {
    const std::optional<user::MenuTemplate> t =
        menuTemplate != nullptr ? user::MenuTemplate::Read(menuTemplate, size) : std::nullopt;
    return t ? t->Make() : nullptr;
}
