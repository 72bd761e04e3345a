// View > Preview Grid: the grid the module's previews draw behind their traces (dotted lines, dots only
// where the lines cross, or none), kept in the document's display settings, which a preview reads as it
// opens; the menu shows the one chosen.

#include <string>

#include <gtest/gtest.h>

#include "host/desktop/MenuBar.h"
#include "platform/user/menu_api.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/AnalysedWindow.h"

namespace Vantrel {
namespace {

constexpr int kMenuOfTheGrid = 2; // View

class PreviewGrid : public Testing::AnalysedWindow {
protected:
    // Chooses item of the View menu's Preview Grid, as a user opens the sub-menu and clicks it; the item
    // the sub-menu showed checked into checked.
    void Choose(const std::u16string& item, std::u16string& checked) {
        user::Desktop::Current().Menus().Script([&](const user::PopupMenuShown& menu) -> UINT {
            for (std::size_t at = 0; at < menu.items.size(); ++at) {
                if (menu.items[at].text != u"Preview &Grid")
                    continue;
                EXPECT_EQ(menu.items[at].flags & (MF_GRAYED | MF_POPUP), static_cast<UINT>(MF_POPUP));
                const HMENU grid = GetSubMenu(menu.menu, static_cast<int>(at));
                UINT chosen = 0;
                for (int i = 0; i < GetMenuItemCount(grid); ++i) {
                    WCHAR text[64] = {};
                    GetMenuStringW(grid, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                    std::u16string plain(text);
                    std::erase(plain, u'&');
                    if ((GetMenuState(grid, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0)
                        checked = plain;
                    if (plain == item)
                        chosen = GetMenuItemID(grid, i);
                }
                EXPECT_NE(chosen, 0u) << "no item " << win32::Utf16ToUtf8(item);
                return chosen;
            }
            ADD_FAILURE() << "no Preview Grid in the View menu";
            return 0;
        });
        window->Menus().Open(kMenuOfTheGrid);
        user::Desktop::Current().Pump();
    }
};

TEST_F(PreviewGrid, TheViewMenuChoosesThePreviewsGridInTheDocumentsDisplay) {
    struct Case {
        const char16_t* item;
        DWORD shown, dots;
    };
    std::u16string checked;
    std::u16string before = u"Dotted Lines";
    for (const Case c :
         {Case{u"Dots at Crossings", 1, 1}, Case{u"None", 0, 0}, Case{u"Dotted Lines", 1, 0}}) {
        SCOPED_TRACE(win32::Utf16ToUtf8(c.item));
        Choose(c.item, checked);
        EXPECT_EQ(checked, before) << "the menu shows the grid chosen before";
        const DocumentDisplay display = Document().colours().display();
        EXPECT_EQ(display.gridShown, c.shown);
        EXPECT_EQ(display.dotsAtCrossings, c.dots);
        before = c.item;
    }
}

} // namespace
} // namespace Vantrel
