// A module dialog on a private X server: the bolus edit dialog is shown in a
// native window whose pixels are the platform's, and OK clicked there ends it.
// With TARVIK_SCREENSHOTS set to a folder, the X window is also saved there as
// a PNG for people to look at.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "dialogs/EditBolusDlg.h"
#include "platform/display/Display.h"
#include "tests/dialogs/StepDialogFixture.h"
#include "tests/platform/display/XServer.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11\nleak:libSDL2\nleak:libdbus\nleak:libxcb\nleak:libXi\nleak:libXcursor\n";
}

namespace {

using namespace Tarvik;

class BolusOnScreen : public TarvikTest::StepDialogTest {};

TEST_F(BolusOnScreen, TheDialogIsShownAndEndsByAClickOnOk) {
    tests::XServer server;
    if (!server.Running()) {
        if (!tests::XServer::Installed("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed: the tests on a screen need it";
        FAIL() << server.Why();
    }
    ASSERT_TRUE(tests::XServer::Installed("xdotool"));
    std::string error;
    ASSERT_TRUE(display::Start(&error)) << error;
    static pid_t sClicker;
    sClicker = -1;
    user::Desktop::Current().Dialogs().Script([](HWND dialog) {
        // Painted and presented: SDL has the X window mapped, and its pixels put, when it returns.
        user::Desktop::Current().Pump();
        const unsigned long id = display::NativeWindow(dialog);
        ASSERT_NE(id, 0u);
        if (const char* folder = std::getenv("TARVIK_SCREENSHOTS"))
            tests::XServer::Run({"import", "-window", std::to_string(id),
                                 std::string(folder) + "/bolus-edit-dialog-xvfb.png"});
        RECT ok;
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        sClicker = tests::XServer::Spawn({"xdotool", "mousemove", std::to_string((ok.left + ok.right) / 2),
                                          std::to_string((ok.top + ok.bottom) / 2), "click", "1"});
    });
    double value = 3.14e-6;
    EditBolusDlg editor(&value, Ovo::Unit(L"L", L'\u00B5'));
    EXPECT_EQ(editor.Run(section->GetHandle()), IDOK);
    ASSERT_GT(sClicker, 0);
    waitpid(sClicker, nullptr, 0);
    EXPECT_DOUBLE_EQ(value, 3.14e-6);
    display::Stop();
}

} // namespace
