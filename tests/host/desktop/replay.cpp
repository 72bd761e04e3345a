// desktop_replay: `vantrel open` on a headless screen of its own, fed the input a desktop test gave
// the real window (desktop_lib.sh writes it down as it acts) and drawing the screen as a display
// would show it wherever the test took a screenshot, so that each screenshot can be compared with
// the same window drawn headless. Its clock runs with the processor time it takes: a loaded machine
// draws what an idle one does.
//
// usage: desktop_replay ACTIONS OUT WIDTHxHEIGHT [vantrel open's arguments]
// ACTIONS holds one action a line: "click X Y", "double X Y" (a double-click), "drag X1 Y1 X2 Y2",
// "type TEXT", "key NAME" (an xdotool key name, or ctrl+LETTER), "close" (the main window's close box)
// and "shot NAME" (the screen into OUT/NAME.png, then every window painted again from scratch into
// OUT/NAME-repainted.png when that differs in any pixel). An action is taken when the window is idle and
// the timers due within a second of the last action have run, as a person waits for the screen to hold
// still; when the actions run out the program is asked to quit.
// With DESKTOP_SCREENSHOTS naming the folder of the screenshots the test took of the real window, each
// shot adds a line "NAME SCREEN STALE" to OUT/differing.txt: the pixels differing by more than 10% in a
// colour between DIR/NAME.png and the headless drawing (SCREEN), and between that drawing and the one
// painted again from scratch (STALE).

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/desktop/Desktop.h"
#include "host/frontend/CommandLine.h"
#include "host/session/ModuleHost.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/Surface.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/paint_api.h"
#include "platform/user/window_api.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/IdleScreen.h"

namespace {

constexpr std::uint64_t kSettleMs = 1000;
// A pixel differs when its red, green or blue differs by more than 10% of the range.
constexpr int kColourTolerance = 25;

int KeyOf(const std::string& name) {
    static const std::map<std::string, int> keys{
        {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},   {"BackSpace", VK_BACK},
        {"Delete", VK_DELETE}, {"space", VK_SPACE},   {"Up", VK_UP},     {"Down", VK_DOWN},
        {"Left", VK_LEFT},     {"Right", VK_RIGHT},   {"Home", VK_HOME}, {"End", VK_END}};
    const auto it = keys.find(name);
    if (it == keys.end())
        throw std::runtime_error("desktop_replay: no key named " + name);
    return it->second;
}

class ReplayScreen final : public IdleScreen {
public:
    ReplayScreen(std::deque<std::string> actions, std::string out, int width, int height)
        : IdleScreen(kSettleMs, Clock::Worked), mActions(std::move(actions)), mOut(std::move(out)),
          mWidth(width), mHeight(height) {}

private:
    void Act() override {
        if (mActions.empty()) {
            if (mQuitting)
                throw std::runtime_error("desktop_replay: the window stays open after the actions ran out");
            mQuitting = true;
            PostQuitMessage(0);
            return;
        }
        const std::string line = mActions.front();
        mActions.pop_front();
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "click" || verb == "rightclick") {
            int x = 0, y = 0;
            in >> x >> y;
            MoveTo(x, y);
            const int button = verb == "click" ? VK_LBUTTON : VK_RBUTTON;
            user::PressButton(button);
            user::ReleaseButton(button);
        } else if (verb == "double") {
            int x = 0, y = 0;
            in >> x >> y;
            MoveTo(x, y);
            for (int i = 0; i < 2; ++i) {
                user::PressButton(VK_LBUTTON);
                user::ReleaseButton(VK_LBUTTON);
            }
        } else if (verb == "drag") {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            in >> x1 >> y1 >> x2 >> y2;
            MoveTo(x1, y1);
            user::PressButton(VK_LBUTTON);
            MoveTo((x1 + x2) / 2, (y1 + y2) / 2);
            MoveTo(x2, y2);
            user::ReleaseButton(VK_LBUTTON);
        } else if (verb == "type") {
            user::TypeText(win32::Utf8ToUtf16(line.substr(std::min(line.size(), verb.size() + 1))));
        } else if (verb == "key") {
            std::string name;
            in >> name;
            // A modifier's state is read when the key's message is handled: it is let go only then.
            if (name.size() == 6 && name.starts_with("ctrl+")) { // "ctrl+c": the letter with Ctrl held
                user::KeyDown(VK_CONTROL);
                user::PressKey(std::toupper(static_cast<unsigned char>(name[5])));
                user::Desktop::Current().Pump();
                user::KeyUp(VK_CONTROL);
            } else if (name.starts_with("shift+")) { // "shift+Home": the key pressed while Shift is held
                user::KeyDown(VK_SHIFT);
                user::PressKey(KeyOf(name.substr(6)));
                user::Desktop::Current().Pump();
                user::KeyUp(VK_SHIFT);
            } else {
                user::PressKey(KeyOf(name));
            }
        } else if (verb == "close") {
            // The window manager's close box of the main window.
            PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
        } else if (verb == "shot") {
            std::string name;
            in >> name;
            const gdi::Surface drawn = user::ScreenPicture(mWidth, mHeight);
            gdi::SavePng(drawn, mOut + "/" + name + ".png");
            // Every window painted again from scratch: what differs was left stale. Written only when
            // some pixel differs, for the test to measure.
            for (HWND top : user::Desktop::Current().Windows().TopLevel())
                RedrawWindow(top, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            const gdi::Surface repainted = user::ScreenPicture(mWidth, mHeight);
            const bool same = SamePixels(drawn, repainted);
            if (!same)
                gdi::SavePng(repainted, mOut + "/" + name + "-repainted.png");
            if (const char* screenshots = std::getenv("DESKTOP_SCREENSHOTS")) {
                const gdi::Surface screen = gdi::LoadPng(std::string(screenshots) + "/" + name + ".png");
                std::ofstream differing(mOut + "/differing.txt", std::ios::app);
                differing << name << ' ' << gdi::DifferentPixels(screen, drawn, kColourTolerance) << ' '
                          << (same ? 0 : gdi::DifferentPixels(drawn, repainted, kColourTolerance)) << '\n';
                if (!differing)
                    throw std::runtime_error("desktop_replay: " + mOut + "/differing.txt cannot be written");
            }
        } else if (!verb.empty()) {
            throw std::runtime_error("desktop_replay: no action " + line);
        }
    }

    static HWND MainWindow() {
        for (HWND top : user::Desktop::Current().Windows().TopLevel()) {
            char16_t name[32] = {};
            if (GetClassNameW(top, name, 32) > 0 && std::u16string_view(name) == u"VantrelMain")
                return top;
        }
        throw std::runtime_error("desktop_replay: no main window to close");
    }

    static bool SamePixels(const gdi::Surface& a, const gdi::Surface& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        for (int y = 0; y < a.Height(); ++y)
            if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y)))
                return false;
        return true;
    }

    static void MoveTo(int x, int y) {
        POINT now{};
        GetCursorPos(&now);
        if (now.x != x || now.y != y)
            user::MoveMouse(POINT{x, y});
    }

    std::deque<std::string> mActions;
    std::string mOut;
    int mWidth, mHeight;
    bool mQuitting = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: desktop_replay ACTIONS OUT WIDTHxHEIGHT [vantrel open's arguments]\n";
        return 2;
    }
    std::deque<std::string> actions;
    std::ifstream file(argv[1]);
    for (std::string line; std::getline(file, line);)
        actions.push_back(line);
    int width = 0, height = 0;
    if (std::sscanf(argv[3], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::cerr << "desktop_replay: a screen size is WIDTHxHEIGHT\n";
        return 2;
    }
    std::vector<std::string_view> arguments{"open"};
    for (int i = 4; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    const Vantrel::AnalyzeOptions options = Vantrel::parseCommandLine(arguments).analyze;
    Vantrel::ModuleHost module;
    const Vantrel::DesktopScreen screen{
        [&](std::string&) {
            user::Desktop& d = user::Desktop::Current();
            const RECT all{0, 0, width, height};
            d.SetMonitors({user::Monitor{all, all}});
            d.Attach(std::make_unique<ReplayScreen>(std::move(actions), argv[2], width, height));
            return true;
        },
        [] { user::Desktop::Current().Attach(nullptr); }};
    return Vantrel::runDesktop(
        module, {options.recording, options.sampleRate, options.settings, options.device}, std::cerr, screen);
}
