// The main window's keys and menus as a person uses them on a headless desktop: an access key of its
// own for every item of a menu, Ctrl+A in the haemodynamics table, Ctrl+C as Edit > Copy of what is
// active, and the wheel and the zoom keys
// acting on the chart under the pointer whichever view has the keyboard.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "platform/gdi/metafile.h"
#include "platform/user/Input.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/message_api.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "platform/win32/text.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/AnalysedWindow.h"

namespace Vantrel {
namespace {

constexpr int kFile = 0, kEdit = 1, kView = 2, kModule = 3, kWindow = 4, kMacro = 5, kHelp = 6;
constexpr WORD kLoopViewId = 4, kTableId = 2;

class KeysAndMenus : public Testing::AnalysedWindow {
protected:
    // The messages waiting, taken as the main window's message loop takes them: its own keys first.
    void RunMessages() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (!window->PreTranslate(message) && !user::Desktop::Current().Filter(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    }
    // The items of a menu of the menu bar, as it shows them.
    std::vector<user::MenuItemShown> MenuItems(int index) {
        std::vector<user::MenuItemShown> items;
        user::Desktop::Current().Menus().Script([&](const user::PopupMenuShown& menu) -> UINT {
            items = menu.items;
            return 0;
        });
        window->Menus().Open(index);
        return items;
    }
    // Chooses an item of the Tarvik menu by its text (its & left out).
    void FromTarvikMenu(const std::u16string& text) {
        user::Desktop::Current().Menus().Script([text](const user::PopupMenuShown& menu) -> UINT {
            for (const user::MenuItemShown& item : menu.items) {
                std::u16string plain = item.text;
                std::erase(plain, u'&');
                if (plain == text)
                    return static_cast<UINT>(item.id);
            }
            ADD_FAILURE() << "no item " << win32::Utf16ToUtf8(text);
            return 0;
        });
        window->Menus().Open(kModule);
        RunMessages();
    }
    // The chart's x of the start of loop number (from 0): it moves when the chart scrolls or zooms.
    int XOfLoop(std::size_t number) {
        const LoopRow& row = mRows.at(number);
        return TheChart().XOf(HostTickPosition{row.record, static_cast<LONG>(row.firstTick)}).value_or(-1);
    }
    // The pointer over the middle of a window.
    static void PointAt(HWND hwnd) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        user::MoveMouse(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    static std::u16string ClipboardText() {
        std::u16string text;
        if (!OpenClipboard(nullptr))
            return text;
        if (const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
            text = static_cast<const char16_t*>(GlobalLock(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return text;
    }
    // The key pressed while the modifier is held: its messages are taken before the modifier goes up.
    void Chord(int modifier, int key) {
        user::KeyDown(modifier);
        user::PressKey(key);
        RunMessages();
        user::KeyUp(modifier);
        RunMessages();
    }
};

// The first window of a class under root, depth first.
HWND Descendant(HWND root, std::u16string_view windowClass) {
    for (HWND h = GetWindow(root, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        char16_t name[32] = {};
        GetClassNameW(h, name, 32);
        if (std::u16string_view(name) == windowClass)
            return h;
        if (HWND found = Descendant(h, windowClass))
            return found;
    }
    return nullptr;
}

// Each item's access key (the letter after its &), lowercase; none for an item without one.
std::map<char16_t, std::vector<std::u16string>> AccessKeys(const std::vector<user::MenuItemShown>& items) {
    std::map<char16_t, std::vector<std::u16string>> keys;
    for (const user::MenuItemShown& item : items)
        if (const char16_t key = win32::MnemonicIn(item.text); key != 0 && (item.flags & MF_SEPARATOR) == 0)
            keys[key >= u'A' && key <= u'Z' ? static_cast<char16_t>(key - u'A' + u'a') : key].push_back(
                item.text);
    return keys;
}

// In every menu of the host's own (File, Edit, View, Window, Macro, Help), with the chart active and with
// each view of the module active, no two items share an access key: File's Save Settings... and Print
// Preview... once both answered to V.
TEST_F(KeysAndMenus, NoTwoItemsOfAHostMenuShareAnAccessKey) {
    const auto check = [&](const char* active) {
        for (const int menu : {kFile, kEdit, kView, kWindow, kMacro, kHelp})
            for (const auto& [key, texts] : AccessKeys(MenuItems(menu)))
                EXPECT_EQ(texts.size(), 1u)
                    << active << ", menu " << menu << ": " << win32::Utf16ToUtf8(texts.front()) << " and "
                    << win32::Utf16ToUtf8(texts.back()) << " share the key";
    };
    check("the chart");
    FromTarvikMenu(u"Loop View");
    ASSERT_NE(window->View(kLoopViewId), nullptr);
    check("the loop view");
    FromTarvikMenu(u"Hemodynamics Table");
    ASSERT_NE(window->View(kTableId), nullptr);
    check("the table");
}

// Ctrl+A in the table selects every row, as Edit > Select All does: Ctrl+C then copies every loop.
TEST_F(KeysAndMenus, CtrlAInTheTableSelectsEveryRow) {
    FromTarvikMenu(u"Hemodynamics Table");
    ModuleView* table = window->View(kTableId);
    ASSERT_NE(table, nullptr);
    const HWND pane = Descendant(table->Window(), u"GridPane"); // the loops' grid, the first
    ASSERT_NE(pane, nullptr) << "no grid in the table";
    user::Click(pane, POINT{60, 30}); // a row of the loops
    RunMessages();
    Chord(VK_LCONTROL, 'A');
    Chord(VK_LCONTROL, 'C');
    const std::u16string copied = ClipboardText();
    const auto lines = std::count(copied.begin(), copied.end(), u'\n');
    EXPECT_GE(static_cast<std::size_t>(lines), mRows.size() + 1) << "the header and every loop's row";
}

// Ctrl+C is Edit > Copy of the active window: the loop view's plot as a picture; the chart offers no
// copy (Edit > Copy greyed), and with it active Ctrl+C leaves the clipboard as it was, though the loop
// view is open beside it.
TEST_F(KeysAndMenus, CtrlCCopiesTheActiveViewAndWithTheChartActiveNothing) {
    FromTarvikMenu(u"Loop View");
    ASSERT_NE(window->View(kLoopViewId), nullptr);
    const auto putText = [] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        const std::u16string mark = u"mark";
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (mark.size() + 1) * sizeof(char16_t));
        std::copy_n(mark.c_str(), mark.size() + 1, static_cast<char16_t*>(GlobalLock(block)));
        GlobalUnlock(block);
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    };
    const auto copyOffered = [&] {
        for (const user::MenuItemShown& item : MenuItems(kEdit))
            if (item.text == u"&Copy\tCtrl+C")
                return (item.flags & MF_GRAYED) == 0;
        return false;
    };
    // A window made active from the Window menu, as a click on it makes it active.
    const auto activate = [&](std::u16string title) {
        user::Desktop::Current().Menus().Script([title](const user::PopupMenuShown& menu) -> UINT {
            for (const user::MenuItemShown& item : menu.items)
                if (item.text.find(title) != std::u16string::npos)
                    return static_cast<UINT>(item.id);
            ADD_FAILURE() << "no window " << win32::Utf16ToUtf8(title);
            return 0;
        });
        window->Menus().Open(kWindow);
        RunMessages();
    };
    const struct {
        const char* active;
        const char16_t* title;
        bool copies;
    } cases[] = {
        {"the chart", u"Strev View", false},
        {"the loop view", u"Loop View", true},
        {"the chart again", u"Strev View", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        activate(c.title);
        EXPECT_EQ(copyOffered(), c.copies) << "Edit > Copy";
        putText();
        Chord(VK_LCONTROL, 'C');
        EXPECT_EQ(ClipboardText() == u"mark", !c.copies) << "the clipboard's text";
        EXPECT_EQ(IsClipboardFormatAvailable(CF_ENHMETAFILE) != FALSE, c.copies) << "a picture copied";
    }
}

// With the keyboard in the loop view, the wheel with Ctrl and the + key zoom the chart under the
// pointer; over the loop view, + leaves the chart as it was.
TEST_F(KeysAndMenus, TheWheelAndTheZoomKeysActOnTheChartUnderThePointer) {
    FromTarvikMenu(u"Loop View");
    ModuleView* loops = window->View(kLoopViewId);
    ASSERT_NE(loops, nullptr);
    const std::size_t loop = mRows.size() / 4; // off the middle, about which the wheel zooms
    const auto focusLoopView = [&] {
        SetFocus(loops->Window());
        ASSERT_NE(GetFocus(), TheChart().Handle());
    };

    focusLoopView();
    PointAt(TheChart().Handle());
    int before = XOfLoop(loop);
    user::KeyDown(VK_LCONTROL);
    user::Wheel(WHEEL_DELTA);
    user::KeyUp(VK_LCONTROL);
    RunMessages();
    EXPECT_NE(XOfLoop(loop), before) << "Ctrl and the wheel over the chart did not zoom it";

    focusLoopView();
    before = XOfLoop(loop);
    user::PressKey(VK_ADD);
    RunMessages();
    EXPECT_NE(XOfLoop(loop), before) << "+ with the pointer over the chart did not zoom it";

    focusLoopView();
    PointAt(loops->Window());
    before = XOfLoop(loop);
    user::PressKey(VK_ADD);
    RunMessages();
    EXPECT_EQ(XOfLoop(loop), before) << "+ over the loop view zoomed the chart";
}

} // namespace
} // namespace Vantrel
