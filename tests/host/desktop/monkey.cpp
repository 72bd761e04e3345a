// desktop_monkey: `vantrel open` on a headless screen of its own, used by a monkey: random clicks (on
// the menus, the menu items and the dialogs open, and anywhere), keys, typed text, drags, pastes,
// resizes of the main window and files typed into the file dialogs (the bad ones given among them),
// drawn from a seeded generator, each taken once the window is idle. Each action is written to
// OUT/actions.txt before it is taken, so that a crash leaves the last actions behind; at the end the
// numbers of actions and seconds go to standard output as "actions N seconds S".
//
// usage: desktop_monkey SEED SECONDS OUT [FILE...]
// FILE: files the monkey types into the file dialogs, besides names in OUT.

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "host/desktop/Desktop.h"
#include "host/session/ModuleHost.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/user.h"
#include "platform/user/window_api.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/IdleScreen.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1024;
// Timers due this soon after the last action run before the next one, as the screen settles.
constexpr std::uint64_t kSettleMs = 40;

std::string Caption(HWND window) {
    char16_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return win32::Utf16ToUtf8(text);
}

class MonkeyScreen final : public IdleScreen {
public:
    MonkeyScreen(unsigned seed, std::uint64_t milliseconds, std::string out, std::vector<std::string> files)
        : IdleScreen(kSettleMs), mRandom(seed), mEnd(milliseconds), mActions(out + "/actions.txt"),
          mOut(std::move(out)), mFiles(std::move(files)) {}

    std::uint64_t Actions() const { return mCount; }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <class T> const T& OneOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
    }

    void Log(const std::string& action) {
        mActions << action << (mOver.empty() ? "" : "  (over \"" + mOver + "\")") << '\n';
        mActions.flush();
        ++mCount;
    }

    // The topmost window shown: an open menu, message box or dialog before the main window.
    static HWND Topmost() {
        for (HWND top : user::Desktop::Current().Windows().TopLevel())
            if (IsWindowVisible(top))
                return top;
        return nullptr;
    }

    void Click(int x, int y, bool right = false) {
        Log(std::string(right ? "right-click " : "click ") + std::to_string(x) + " " + std::to_string(y));
        user::MoveMouse(POINT{x, y});
        user::PressButton(right ? VK_RBUTTON : VK_LBUTTON);
        user::ReleaseButton(right ? VK_RBUTTON : VK_LBUTTON);
    }

    void ClickIn(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        Click(Between(static_cast<int>(r.left), static_cast<int>(std::max(r.left, r.right - 1))),
              Between(static_cast<int>(r.top), static_cast<int>(std::max(r.top, r.bottom - 1))));
    }

    void Type(const std::string& text) {
        Log("type " + text);
        user::TypeText(win32::Utf8ToUtf16(text));
    }

    void Key(const char* name, int key, int modifier = 0) {
        Log(std::string("key ") + name);
        if (modifier != 0)
            user::KeyDown(modifier);
        user::PressKey(key);
        if (modifier != 0)
            user::KeyUp(modifier);
    }

    void AnyKey() {
        struct Named {
            const char* name;
            int key, modifier;
        };
        static const std::vector<Named> keys{{"Return", VK_RETURN, 0},
                                             {"Escape", VK_ESCAPE, 0},
                                             {"Tab", VK_TAB, 0},
                                             {"shift+Tab", VK_TAB, VK_LSHIFT},
                                             {"Up", VK_UP, 0},
                                             {"Down", VK_DOWN, 0},
                                             {"Left", VK_LEFT, 0},
                                             {"Right", VK_RIGHT, 0},
                                             {"Home", VK_HOME, 0},
                                             {"End", VK_END, 0},
                                             {"Delete", VK_DELETE, 0},
                                             {"BackSpace", VK_BACK, 0},
                                             {"space", VK_SPACE, 0},
                                             {"F10", VK_F10, 0},
                                             {"alt+f", 'F', VK_MENU},
                                             {"alt+t", 'T', VK_MENU},
                                             {"alt+w", 'W', VK_MENU},
                                             {"ctrl+c", 'C', VK_LCONTROL},
                                             {"ctrl+v", 'V', VK_LCONTROL},
                                             {"ctrl+a", 'A', VK_LCONTROL},
                                             {"plus", VK_ADD, 0},
                                             {"minus", VK_SUBTRACT, 0},
                                             {"Prior", VK_PRIOR, 0},
                                             {"Next", VK_NEXT, 0}};
        const Named& k = OneOf(keys);
        Key(k.name, k.key, k.modifier);
    }

    void AnyText() {
        static const std::vector<std::string> texts{
            "0",       "1",         "-1",       "2.5", "1e308",
            "-1e-300", "nan",       "inf",      "0,5", "20",
            "1000000", "abc",       "\xC2\xB5", "  ",  std::string(300, '9'),
            "1;2;3",   "\"quoted\""};
        Type(OneOf(texts));
    }

    // A file for a file dialog: one of those given, a name in OUT, or one that does not work.
    void AnyFile() {
        std::vector<std::string> names = mFiles;
        names.insert(names.end(), {mOut + "/saved.vset", mOut + "/table.tsv", mOut + "/table.csv", mOut,
                                   mOut + "/missing/x.vset", "/dev/null", "/", std::string(2000, 'n')});
        Type(OneOf(names));
        if (Chance(80))
            Key("Return", VK_RETURN);
    }

    void Drag() {
        const int x1 = Between(0, kWidth - 1), y1 = Between(0, kHeight - 1);
        const int x2 = std::clamp(x1 + Between(-400, 400), 0, kWidth - 1);
        const int y2 = std::clamp(y1 + Between(-200, 200), 0, kHeight - 1);
        Log("drag " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
            std::to_string(y2));
        user::MoveMouse(POINT{x1, y1});
        user::PressButton(VK_LBUTTON);
        user::MoveMouse(POINT{(x1 + x2) / 2, (y1 + y2) / 2});
        user::MoveMouse(POINT{x2, y2});
        user::ReleaseButton(VK_LBUTTON);
    }

    // The main window sized (and placed) as a window manager would at a person's drag.
    void Resize() {
        HWND main = nullptr;
        for (HWND top : user::Desktop::Current().Windows().TopLevel()) {
            char16_t name[32] = {};
            if (GetClassNameW(top, name, 32) > 0 && std::u16string_view(name) == u"VantrelMain")
                main = top;
        }
        if (main == nullptr)
            return;
        const int w = Between(120, kWidth), h = Between(80, kHeight);
        const int x = Between(0, kWidth - w), y = Between(0, kHeight - h);
        Log("resize " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
            std::to_string(h));
        SetWindowPos(main, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void Paste() {
        static const std::vector<std::u16string> texts{u"1\t2\r\n3\t4\r\n",
                                                       u"50\t0.41\r\n100\t0.83\r\n150\t1.2\r\n", u"x\ty\r\n",
                                                       u"", u"1e308\t-1e308\r\n"};
        std::u16string text = OneOf(texts);
        if (Chance(10)) // a column of a recording pasted by mistake
            for (int i = 0; i < 3000; ++i)
                text += win32::Utf8ToUtf16(std::to_string(i * 0.001)) + u"\r\n";
        Log("clipboard " + std::to_string(text.size()) + " characters");
        OfferText(win32::Utf16ToUtf8(text));
        Key("ctrl+v", 'V', VK_LCONTROL);
    }

    void Act() override {
        if (Now() >= mEnd) {
            // Time is up: the program is asked to end, as on a signal; modal loops end first.
            if (!mQuitting)
                Log("quit");
            mQuitting = true;
            PostQuitMessage(0);
            return;
        }
        const HWND top = Topmost();
        const std::string caption = top != nullptr ? Caption(top) : std::string();
        const bool main = caption.ends_with("Vantrel");
        mOver = main ? std::string() : caption.empty() ? std::string("a window without a caption") : caption;
        const bool fileDialog =
            caption.starts_with("Open ") || caption.starts_with("Save ") || caption.starts_with("Export ");
        const int roll = Between(1, 100);
        if (fileDialog && roll <= 40)
            AnyFile();
        else if (!main && top != nullptr && roll <= 70)
            ClickIn(top); // a menu item, a dialog's control
        else if (main && roll <= 30)
            Click(Between(20, 240), 51); // the menu bar's titles
        else if (roll <= 50)
            Click(Between(0, kWidth - 1), Between(0, kHeight - 1), Chance(10));
        else if (roll <= 70)
            AnyKey();
        else if (roll <= 80)
            AnyText();
        else if (roll <= 88)
            Drag();
        else if (roll <= 93)
            Resize();
        else
            Paste();
    }

    std::mt19937 mRandom;
    std::uint64_t mEnd;
    std::ofstream mActions;
    std::string mOut;
    std::vector<std::string> mFiles;
    std::uint64_t mCount = 0;
    bool mQuitting = false;
    std::string mOver; // the caption of the window open over the main window, for the log
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: desktop_monkey SEED SECONDS OUT [FILE...]\n";
        return 2;
    }
    const auto seed = static_cast<unsigned>(std::stoul(argv[1]));
    const double seconds = std::stod(argv[2]);
    const std::string out = argv[3];
    const std::vector<std::string> files(argv + 4, argv + argc);
    Vantrel::ModuleHost module;
    MonkeyScreen* monkey = nullptr;
    const Vantrel::DesktopScreen screen{[&](std::string&) {
                                            user::Desktop& d = user::Desktop::Current();
                                            const RECT all{0, 0, kWidth, kHeight};
                                            d.SetMonitors({user::Monitor{all, all}});
                                            auto made = std::make_unique<MonkeyScreen>(
                                                seed, static_cast<std::uint64_t>(seconds * 1000), out, files);
                                            monkey = made.get();
                                            d.Attach(std::move(made));
                                            return true;
                                        },
                                        [&] {
                                            if (monkey != nullptr)
                                                std::cout << "actions " << monkey->Actions() << " seconds "
                                                          << seconds << std::endl;
                                            user::Desktop::Current().Attach(nullptr);
                                        }};
    return Vantrel::runDesktop(module, {}, std::cerr, screen);
}
