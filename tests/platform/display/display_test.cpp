// The demonstration dialog on a private X server, driven as a person would:
// xdotool moves the pointer, clicks and types; the dialog's procedure sees
// what the controls report, and the X window shows what the dialog painted.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/display/Display.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/combobox.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "platform/win32/utf.h"
#include "tests/platform/display/XServer.h"
#include "tools/display-demo/DemoDialog.h"

// The X and SDL libraries keep some memory for the process's life.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11\nleak:libSDL2\nleak:libdbus\nleak:libxcb\nleak:libXi\nleak:libXcursor\n";
}

namespace {

using tests::XServer;

// How long a wait on the screen may last: it ends as soon as what it waits for comes, and a loaded
// machine may take long to show it.
constexpr std::uint64_t kWaitMs = 60000;

std::string Number(long v) {
    return std::to_string(v);
}

// The centre of a control on the screen.
POINT CentreOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class DisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sServer = std::make_unique<XServer>(); }
    static void TearDownTestSuite() { sServer.reset(); }

    void SetUp() override {
        if (!sServer->Running()) {
            if (!XServer::Installed("Xvfb"))
                GTEST_SKIP() << "Xvfb is not installed: the tests on a screen need it";
            FAIL() << sServer->Why();
        }
        ASSERT_TRUE(XServer::Installed("xdotool")) << "xdotool is needed to act on the screen";
        user::Desktop::Reset();
        std::string error;
        ASSERT_TRUE(display::Start(&error)) << error;
        // The pointer starts away from where the dialogs open.
        XServer::Run({"xdotool", "mousemove", "1200", "1000"});
    }

    void TearDown() override {
        if (mDialog != nullptr && IsWindow(mDialog))
            DestroyWindow(mDialog);
        display::Stop();
        user::Desktop::Reset();
    }

    // Opens the demonstration dialog without a modal loop and waits until it is on the screen.
    void OpenDemo() {
        mBytes = demo::DemoTemplate();
        mDialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(mBytes.data()),
                                             nullptr, &demo::DemoProc, reinterpret_cast<LPARAM>(&mEvents));
        ASSERT_NE(mDialog, nullptr);
        ASSERT_TRUE(RunUntil([&] { return display::NativeWindow(mDialog) != 0; }, kWaitMs));
        Settle();
    }

    // Dispatches what comes (the dialog's keys through IsDialogMessageW) until done() holds;
    // false when it does not within ms.
    bool RunUntil(const std::function<bool()>& done, std::uint64_t ms) {
        user::Desktop& d = user::Desktop::Current();
        const std::uint64_t end = d.Clock().Now() + ms;
        while (!done()) {
            if (d.Clock().Now() >= end)
                return false;
            if (std::optional<MSG> m = d.Retrieve(nullptr, 0, 0, true, false)) {
                if (mDialog == nullptr || !IsWindow(mDialog) || !IsDialogMessageW(mDialog, &*m)) {
                    TranslateMessage(&*m);
                    DispatchMessageW(&*m);
                }
                continue;
            }
            const std::optional<std::uint64_t> due = d.Timers().NextDue();
            d.Display()->Wait(due ? std::min(*due, end) : end);
        }
        return true;
    }

    // Lets the X server map and draw what was shown.
    void Settle() {
        const std::uint64_t start = user::Desktop::Current().Clock().Now();
        RunUntil([&] { return user::Desktop::Current().Clock().Now() >= start + 300; }, 1000);
    }

    // Runs xdotool with the arguments (or, without xdotool, the program they name) while the
    // dialog's messages are dispatched, until it ends.
    void Act(std::vector<std::string> args, bool xdotool = true) {
        if (xdotool)
            args.insert(args.begin(), "xdotool");
        std::string step;
        for (const std::string& a : args)
            step += (step.empty() ? "" : " ") + a;
        const pid_t pid = XServer::Spawn(args);
        ASSERT_GT(pid, 0) << step;
        std::optional<int> status;
        ASSERT_TRUE(RunUntil([&] { return (status = XServer::Ended(pid)).has_value(); }, 60000))
            << "\"" << step << "\" did not end within a minute";
        EXPECT_EQ(*status, 0) << step;
        Settle();
    }

    static std::vector<std::string> ClickAt(POINT p, const char* button = "1") {
        return {"mousemove", Number(p.x), Number(p.y), "click", button};
    }

    static std::unique_ptr<XServer> sServer;
    std::vector<BYTE> mBytes;
    demo::DemoEvents mEvents;
    HWND mDialog = nullptr;
};

std::unique_ptr<XServer> DisplayTest::sServer;

TEST_F(DisplayTest, TheDemonstrationDialogHearsRealClicksAndTyping) {
    OpenDemo();
    // Everything after "type" is the text to type.
    std::vector<std::string> script = ClickAt(CentreOf(GetDlgItem(mDialog, demo::kEdit)));
    for (const char* a : {"type", "--delay", "60", "Heart µ"})
        script.push_back(a);
    Act(script);
    script.clear();
    for (int id : {demo::kButton, demo::kCheck})
        for (const std::string& a : ClickAt(CentreOf(GetDlgItem(mDialog, id))))
            script.push_back(a);
    // From the check box, Tab reaches the combo box, where Down takes the next species.
    for (const char* a : {"key", "Tab", "key", "Down"})
        script.push_back(a);
    RECT list;
    GetWindowRect(GetDlgItem(mDialog, demo::kList), &list);
    // The third row of the list ("ECG").
    for (const std::string& a : ClickAt(POINT{list.left + 20, list.top + 2 + 16 * 2 + 8}))
        script.push_back(a);
    Act(script);

    EXPECT_EQ(mEvents.text, u"Heart µ");
    EXPECT_EQ(mEvents.clicks, 1);
    EXPECT_TRUE(mEvents.checked);
    EXPECT_EQ(mEvents.animal, u"Rat");
    EXPECT_EQ(mEvents.channel, u"ECG");
    // The dialog's timer came due on the real clock, once, no sooner than it was set for.
    ASSERT_TRUE(RunUntil([&] { return mEvents.timerTicks > 0; }, kWaitMs));
    EXPECT_EQ(mEvents.timerTicks, 1);
}

TEST_F(DisplayTest, TheTimerWaitsForItsTimeOnTheRealClock) {
    OpenDemo();
    // Opening took the dialog's timer (250 ms) through window creation and the first paint; a
    // second one set now must not fire before its time.
    user::Desktop& d = user::Desktop::Current();
    int ticks = 0;
    static int* sTicks = nullptr;
    sTicks = &ticks;
    const std::uint64_t set = d.Clock().Now();
    SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
        ++*sTicks;
        KillTimer(nullptr, id);
    });
    ASSERT_TRUE(RunUntil([&] { return ticks > 0; }, kWaitMs));
    EXPECT_GE(d.Clock().Now() - set, 400u);
}

TEST_F(DisplayTest, AModalDialogEndsByARealClickOnOk) {
    static pid_t sClicker = -1;
    sClicker = -1;
    // The modal loop ends with this when the click has not reached OK in time.
    constexpr INT_PTR kNoClick = 1000;
    constexpr UINT_PTR kDeadline = 0x7E57;
    // The procedure clicks OK from outside once the dialog's X window is viewable (however long a busy
    // machine takes to map it), and gives up after a minute.
    const DLGPROC proc = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_TIMER && wParam == kDeadline) {
            EndDialog(dialog, kNoClick);
            return TRUE;
        }
        const INT_PTR answer = demo::DemoProc(dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG) {
            const POINT ok = CentreOf(GetDlgItem(dialog, IDOK));
            sClicker = XServer::Spawn({"xdotool", "search", "--sync", "--onlyvisible", "--name",
                                       "^Display demonstration$", "mousemove", Number(ok.x), Number(ok.y),
                                       "click", "1"});
            SetTimer(dialog, kDeadline, 60000, nullptr);
        }
        return answer;
    };
    const std::vector<BYTE> bytes = demo::DemoTemplate();
    demo::DemoEvents events;
    const INT_PTR result =
        DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr, proc,
                                reinterpret_cast<LPARAM>(&events));
    ASSERT_GT(sClicker, 0);
    int status = 0;
    if (result == kNoClick)
        kill(sClicker, SIGTERM);
    waitpid(sClicker, &status, 0);
    ASSERT_NE(result, kNoClick) << "the click on OK did not reach the dialog within a minute of its opening";
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(user::Desktop::Current().Dialogs().Shown().size(), 1u);
    EXPECT_EQ(user::Desktop::Current().Dialogs().Shown()[0].caption, u"Display demonstration");
}

TEST_F(DisplayTest, APopupMenuAndAMessageBoxAreAnsweredWithTheKeyboard) {
    OpenDemo();
    SetDlgItemTextW(mDialog, demo::kEdit, u"to be cleared");
    RECT client;
    GetWindowRect(GetDlgItem(mDialog, demo::kStatus), &client);
    const POINT free{client.right + 10, client.top};
    // Right-click for the menu, Down to its fourth item past the separator ("Clear"), Return, typed at
    // once: the keys wait for the menu, which runs its own loop inside the click's dispatch, however
    // long a busy machine takes to show it.
    std::vector<std::string> script = ClickAt(free, "3");
    for (const char* a : {"key", "Down", "Down", "Down", "Down", "Return"})
        script.push_back(a);
    Act(script);
    EXPECT_EQ(mEvents.commands, std::vector<UINT>{demo::kMenuClear});
    EXPECT_EQ(mEvents.text, u"");
    const user::ScriptedMenus& menus = user::Desktop::Current().Menus();
    ASSERT_EQ(menus.Shown().size(), 1u);
    EXPECT_EQ(menus.Shown()[0].items.size(), 6u);

    // The menu again, its third item by its letter: the About box, then Escape answers it with Cancel.
    script = ClickAt(free, "3");
    for (const char* a : {"key", "a", "key", "Escape"})
        script.push_back(a);
    Act(script);
    EXPECT_EQ(mEvents.commands, (std::vector<UINT>{demo::kMenuClear, demo::kMenuAbout}));
    EXPECT_EQ(mEvents.aboutAnswer, IDCANCEL);
    ASSERT_EQ(user::Desktop::Current().MessageBoxes().Shown().size(), 1u);
    EXPECT_EQ(user::Desktop::Current().MessageBoxes().Shown()[0].caption, u"About the demonstration");
}

TEST_F(DisplayTest, TheXWindowShowsThePlatformsPixelsExactly) {
    if (!XServer::Installed("import"))
        GTEST_SKIP() << "ImageMagick's import is needed to read the X window";
    OpenDemo();
    const unsigned long id = display::NativeWindow(mDialog);
    ASSERT_NE(id, 0u);
    RECT client;
    GetClientRect(mDialog, &client);
    const std::string path = testing::TempDir() + "display-demo-x.rgb";
    ASSERT_EQ(
        XServer::Run({"import", "-window", Number(static_cast<long>(id)), "-depth", "8", "rgb:" + path}), 0);
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> shot((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(client.right * client.bottom * 3));

    // The native window shows the client area; the platform's picture holds the whole window.
    const gdi::Surface picture = user::WindowPicture(mDialog);
    POINT origin{0, 0};
    ClientToScreen(mDialog, &origin);
    RECT window;
    GetWindowRect(mDialog, &window);
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    int differing = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * client.right + x) * 3;
            const gdi::Pixel p = picture.Get(x + dx, y + dy) & 0xFFFFFF;
            const gdi::Pixel q = (gdi::Pixel{shot[i]} << 16) | (gdi::Pixel{shot[i + 1]} << 8) | shot[i + 2];
            differing += p != q ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace

namespace {

TEST_F(DisplayTest, TheSaveDialogTakesAFolderAndAFileNameTypedByHand) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testing::TempDir()) / ("display-save-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "runs");
    std::ofstream(folder / "old.txt") << "old";
    ASSERT_EQ(chdir(folder.c_str()), 0);
    OpenDemo();
    SetDlgItemTextW(mDialog, demo::kEdit, u"LV µ");
    RECT status;
    GetWindowRect(GetDlgItem(mDialog, demo::kStatus), &status);
    // The menu's last item by its letter opens the save dialog in the working folder with its
    // name selected; typing a sub-folder's name and Return opens it, then a name without
    // extension and Return saves. Everything is typed at once: each key waits for the window that
    // takes it.
    // One shell runs every step: the dialog's modal loop holds the test until it ends.
    const std::string free = Number(status.right + 10) + " " + Number(status.top);
    Act({"sh", "-c",
         "xdotool mousemove " + free +
             " click 3 key s && xdotool type --delay 40 runs && xdotool key Return && "
             "xdotool type --delay 40 beat && xdotool key Return"},
        false);
    EXPECT_EQ(mEvents.savedTo, win32::Utf8ToUtf16((folder / "runs" / "beat.txt").string()));
    std::ifstream saved(folder / "runs" / "beat.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "LV \xC2\xB5");
    const user::ScriptedFileDialogs& dialogs = user::Desktop::Current().FileDialogs();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(dialogs.Shown()[0].open);
    chdir("/");
    fs::remove_all(folder);
}

} // namespace

namespace {

// The X clipboard as other programs see it, through xclip: what `xclip -o -t TYPE` prints, and what
// `xclip -i -t TYPE` offers (xclip stays behind to serve it until the clipboard is taken again).
class XClip {
public:
    XClip() {
        char name[] = "/tmp/xclip-test-XXXXXX";
        mFolder = mkdtemp(name);
    }
    ~XClip() { std::filesystem::remove_all(mFolder); }
    std::optional<std::string> Out(const std::string& type) const {
        const std::string file = mFolder + "/out";
        if (XServer::Run({"sh", "-c", "xclip -selection clipboard -o -t '" + type + "' > " + file}) != 0)
            return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void In(const std::string& type, const std::string& bytes) const {
        const std::string file = mFolder + "/in";
        std::ofstream(file, std::ios::binary) << bytes;
        ASSERT_EQ(XServer::Run({"sh", "-c", "xclip -selection clipboard -i -t '" + type + "' " + file}), 0);
    }

private:
    std::string mFolder;
};

// Puts a block of bytes on the clipboard as the module's copies do.
void PutOnClipboard(UINT format, const void* bytes, std::size_t size) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    ASSERT_NE(SetClipboardData(format, block), nullptr);
    CloseClipboard();
}

void PutText(const std::u16string& text) {
    PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

gdi::Surface Picture() {
    gdi::Surface s(37, 21, 32, 0xFFFFFF);
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            s.Set(x, y, gdi::PixelFromColor(RGB(x * 6, y * 12, (x + y) % 2 ? 255 : 0)));
    return s;
}

TEST_F(DisplayTest, TextCrossesTheScreensClipboardBothWays) {
    if (!XServer::Installed("xclip"))
        GTEST_SKIP() << "xclip is not installed";
    const XClip xclip;
    OpenDemo();
    SetDlgItemTextW(mDialog, demo::kEdit, u"ESPVR µ slope");
    RECT status;
    GetWindowRect(GetDlgItem(mDialog, demo::kStatus), &status);
    const POINT free{status.right + 10, status.top};
    // "Copy text" by its letter: other programs get the edit's text, in UTF-8 and as Latin-1.
    std::vector<std::string> script = ClickAt(free, "3");
    for (const char* a : {"key", "c"})
        script.push_back(a);
    Act(script);
    EXPECT_EQ(xclip.Out("UTF8_STRING"), std::optional<std::string>("ESPVR \xC2\xB5 slope"));
    EXPECT_EQ(xclip.Out("text/plain;charset=utf-8"), std::optional<std::string>("ESPVR \xC2\xB5 slope"));
    EXPECT_EQ(xclip.Out("STRING"), std::optional<std::string>("ESPVR \xB5 slope"));
    const std::optional<std::string> targets = xclip.Out("TARGETS");
    ASSERT_TRUE(targets);
    EXPECT_NE(targets->find("UTF8_STRING"), std::string::npos) << *targets;
    EXPECT_NE(targets->find("TIMESTAMP"), std::string::npos) << *targets;

    // Text another program put there comes back with "Paste text".
    xclip.In("UTF8_STRING", "from elsewhere \xC2\xB5L");
    script = ClickAt(free, "3");
    for (const char* a : {"key", "p"})
        script.push_back(a);
    Act(script);
    char16_t text[64] = {};
    GetDlgItemTextW(mDialog, demo::kEdit, text, 64);
    EXPECT_EQ(std::u16string(text), u"from elsewhere µL");
}

TEST_F(DisplayTest, LargeTextGoesOutInIncrements) {
    if (!XServer::Installed("xclip"))
        GTEST_SKIP() << "xclip is not installed";
    const XClip xclip;
    std::u16string table;
    while (table.size() < 600000)
        table += u"12.5\t13.25\t\u00b5L\r\n";
    PutText(table);
    const std::optional<std::string> out = xclip.Out("UTF8_STRING");
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, win32::Utf16ToUtf8(table));
}

TEST_F(DisplayTest, PicturesCrossTheScreensClipboardAsPngAndSvg) {
    if (!XServer::Installed("xclip"))
        GTEST_SKIP() << "xclip is not installed";
    const XClip xclip;
    // A bitmap copied goes out as PNG.
    const gdi::Surface picture = Picture();
    BITMAPINFOHEADER header{
        sizeof(BITMAPINFOHEADER), picture.Width(), -picture.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const gdi::Pixel p = picture.Get(x, y);
            dib += {static_cast<char>(p), static_cast<char>(p >> 8), static_cast<char>(p >> 16), 0};
        }
    PutOnClipboard(CF_DIB, dib.data(), dib.size());
    std::optional<std::string> png = xclip.Out("image/png");
    ASSERT_TRUE(png);
    EXPECT_EQ(
        gdi::DifferentPixels(gdi::DecodePng(std::vector<std::uint8_t>(png->begin(), png->end())), picture),
        0u);

    // A PNG another program copied comes in as a bitmap.
    gdi::Surface other = Picture();
    other.Set(3, 4, gdi::PixelFromColor(RGB(1, 2, 3)));
    const std::vector<std::uint8_t> otherPng = gdi::EncodePng(other);
    xclip.In("image/png", std::string(otherPng.begin(), otherPng.end()));
    // xclip takes the selection in the background after its first process has ended: the paste is
    // read again until the other program's copy has arrived, for at most a minute.
    std::optional<gdi::Surface> pasted;
    for (int attempt = 0; attempt < 1200; ++attempt) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        const auto got = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
        ASSERT_NE(got, nullptr);
        int depth = 0;
        pasted = gdi::DecodePackedDib(static_cast<const BYTE*>(GlobalLock(got)), GlobalSize(got), &depth);
        GlobalUnlock(got);
        CloseClipboard();
        ASSERT_TRUE(pasted);
        if (gdi::DifferentPixels(*pasted, other) == 0)
            break;
        usleep(50000);
    }
    EXPECT_EQ(gdi::DifferentPixels(*pasted, other), 0u);

    // A metafile goes out as SVG, and as PNG: its pixels played back.
    const RECT frame{0, 0, 2000, 1000};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    MoveToEx(dc, 2, 2, nullptr);
    LineTo(dc, 60, 30);
    TextOutW(dc, 5, 10, u"PRSW", 4);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_ENHMETAFILE, metafile), nullptr);
    CloseClipboard();
    const std::optional<std::string> svg = xclip.Out("image/svg+xml");
    ASSERT_TRUE(svg);
    EXPECT_NE(svg->find("<svg"), std::string::npos);
    EXPECT_NE(svg->find(">P</tspan>"), std::string::npos) << "the text goes out as text";
    png = xclip.Out("image/png");
    ASSERT_TRUE(png);
    EXPECT_EQ(gdi::DifferentPixels(gdi::DecodePng(std::vector<std::uint8_t>(png->begin(), png->end())),
                                   gdi::RenderEnhMetaFile(metafile)),
              0u);
}

TEST_F(DisplayTest, MovingAndSizingTheXWindowMovesAndSizesTheDialog) {
    OpenDemo();
    const std::string id = Number(static_cast<long>(display::NativeWindow(mDialog)));
    RECT before;
    GetWindowRect(mDialog, &before);
    Act({"windowmove", "--sync", id, "300", "200"});
    Act({"windowsize", "--sync", id, "500", "400"});
    POINT origin{0, 0};
    ClientToScreen(mDialog, &origin);
    EXPECT_EQ(origin.x, 300);
    EXPECT_EQ(origin.y, 200);
    RECT client;
    GetClientRect(mDialog, &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 400);
}

} // namespace

namespace {

// The screen's pixels of a rectangle, as 0xRRGGBB, read by ImageMagick's import from the root window.
std::vector<gdi::Pixel> ScreenPixels(const RECT& r) {
    const std::string path = testing::TempDir() + "display-root.rgb";
    const long w = r.right - r.left, h = r.bottom - r.top;
    if (XServer::Run({"import", "-window", "root", "-crop",
                      Number(w) + "x" + Number(h) + "+" + Number(r.left) + "+" + Number(r.top), "-depth", "8",
                      "rgb:" + path}) != 0)
        return {};
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> shot((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    std::vector<gdi::Pixel> pixels;
    for (std::size_t i = 0; i + 2 < shot.size(); i += 3)
        pixels.push_back((gdi::Pixel{shot[i]} << 16) | (gdi::Pixel{shot[i + 1]} << 8) | shot[i + 2]);
    return pixels;
}

// A window closed while the program is busy (its messages not read) leaves at once what it covered,
// drawn from the pixels the window below already holds: X keeps no copy of a covered window's
// pixels, and the window below paints nothing new.
TEST_F(DisplayTest, AClosedWindowUncoversTheWindowBelowWhileTheProgramIsBusy) {
    if (!XServer::Installed("import"))
        GTEST_SKIP() << "ImageMagick's import is needed to read the screen";
    OpenDemo();
    RECT below;
    GetWindowRect(mDialog, &below);
    const RECT covered{below.left + 20, below.top + 40, below.left + 140, below.top + 120};
    WNDCLASSW cls{};
    cls.lpfnWndProc = DefWindowProcW;
    cls.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
    cls.lpszClassName = u"DisplayTestCover";
    RegisterClassW(&cls);
    HWND cover = CreateWindowExW(0, u"DisplayTestCover", u"", WS_POPUP | WS_VISIBLE, covered.left,
                                 covered.top, covered.right - covered.left, covered.bottom - covered.top,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(RunUntil([&] { return display::NativeWindow(cover) != 0; }, kWaitMs));
    Settle();
    const std::vector<gdi::Pixel> shown = ScreenPixels(covered);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0xFF0000u), static_cast<long>(shown.size()))
        << "the red window is not on the screen";

    DestroyWindow(cover);
    const std::vector<gdi::Pixel> uncovered = ScreenPixels(covered);
    const gdi::Surface picture = user::WindowPicture(mDialog);
    ASSERT_EQ(uncovered.size(), shown.size());
    int differing = 0;
    for (LONG y = covered.top; y < covered.bottom; ++y)
        for (LONG x = covered.left; x < covered.right; ++x) {
            const std::size_t i = static_cast<std::size_t>(
                (y - covered.top) * (covered.right - covered.left) + (x - covered.left));
            differing += uncovered[i] != (picture.Get(x - below.left, y - below.top) & 0xFFFFFF) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0) << "of " << uncovered.size() << " pixels the closed window uncovered";
    UnregisterClassW(u"DisplayTestCover", nullptr);
}

} // namespace

namespace {

// A connection of the test's own to the X server: input given through XTest, which the server takes
// as a person's, and where the server sends the keyboard.
class XInput {
public:
    XInput() : mX(XOpenDisplay(nullptr)) {
        int event = 0, error = 0, major = 0, minor = 0;
        mUsable = mX != nullptr && XTestQueryExtension(mX, &event, &error, &major, &minor);
    }
    ~XInput() {
        if (mX != nullptr)
            XCloseDisplay(mX);
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool Usable() const { return mUsable; }

    // Each call returns once the server has sent the input on to the window it goes to.
    void Key(KeySym key) {
        const KeyCode code = XKeysymToKeycode(mX, key);
        XTestFakeKeyEvent(mX, code, True, CurrentTime);
        XTestFakeKeyEvent(mX, code, False, CurrentTime);
        XSync(mX, False);
    }

    Window Focus() {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(mX, &focus, &revert);
        return focus;
    }
    // The keyboard given to a window, as X gives it to a pop-up it maps without a window manager.
    void GiveKeyboard(Window window) {
        XSetInputFocus(mX, window, RevertToNone, CurrentTime);
        XSync(mX, False);
    }
    // From now on, the server tells the root window when the keyboard goes to no window.
    void WatchKeyboard() {
        XSelectInput(mX, DefaultRootWindow(mX), FocusChangeMask);
        XSync(mX, False);
    }
    bool KeyboardWentNowhere() {
        XSync(mX, False);
        while (XPending(mX) > 0) {
            XEvent e;
            XNextEvent(mX, &e);
            if (e.type == FocusIn && e.xfocus.window == DefaultRootWindow(mX) &&
                (e.xfocus.detail == NotifyDetailNone || e.xfocus.detail == NotifyPointerRoot))
                mNowhere = true;
        }
        return mNowhere;
    }

private:
    Display* mX;
    bool mUsable = false;
    bool mNowhere = false;
};

// A window that had the keyboard goes (a menu, a tooltip: without a window manager, X gives every
// window SDL shows the keyboard): the keyboard goes on to the window that takes it, never to no
// window, where X drops the keys typed. The keys the server sent the going window before the program
// read them reach the focus, as on a machine too busy to keep up.
TEST_F(DisplayTest, KeysReachTheFocusAsAPopupThatHadTheKeyboardGoes) {
    XInput x;
    ASSERT_TRUE(x.Usable()) << "the X server offers no XTest";
    OpenDemo();
    WNDCLASSW cls{};
    cls.lpfnWndProc = DefWindowProcW;
    cls.hbrBackground = CreateSolidBrush(RGB(0, 0, 255));
    cls.lpszClassName = u"DisplayTestPopup";
    RegisterClassW(&cls);
    const auto text = [&] {
        char16_t buffer[64] = {};
        GetDlgItemTextW(mDialog, demo::kEdit, buffer, 64);
        return std::u16string(buffer);
    };
    const POINT centre = CentreOf(GetDlgItem(mDialog, demo::kCheck));
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "hidden");
        SetDlgItemTextW(mDialog, demo::kEdit, u"");
        SetFocus(GetDlgItem(mDialog, demo::kEdit));
        // An owned pop-up, a menu's or a tooltip's kind of window, with the keyboard.
        HWND popup = CreateWindowExW(0, u"DisplayTestPopup", u"", WS_POPUP | WS_VISIBLE, centre.x - 30,
                                     centre.y - 12, 60, 24, mDialog, nullptr, nullptr, nullptr);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(RunUntil([&] { return display::NativeWindow(popup) != 0; }, kWaitMs));
        Settle();
        x.GiveKeyboard(display::NativeWindow(popup));
        x.WatchKeyboard();
        x.Key(XK_a);
        if (destroyed)
            DestroyWindow(popup);
        else
            ShowWindow(popup, SW_HIDE);
        EXPECT_TRUE(RunUntil([&] { return text() == u"a"; }, kWaitMs))
            << "the edit holds \"" << win32::Utf16ToUtf8(text()) << '"';
        EXPECT_FALSE(x.KeyboardWentNowhere()) << "the keyboard went to no window as the pop-up went";
        EXPECT_EQ(x.Focus(), display::NativeWindow(mDialog));
        x.Key(XK_b);
        EXPECT_TRUE(RunUntil([&] { return text() == u"ab"; }, kWaitMs))
            << "the edit holds \"" << win32::Utf16ToUtf8(text()) << '"';
        DestroyWindow(popup);
    }
    UnregisterClassW(u"DisplayTestPopup", nullptr);
}

} // namespace
