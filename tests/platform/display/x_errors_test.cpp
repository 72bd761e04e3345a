// An X error that SDL's wake-up of its event loop can cause must not end the process.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "platform/user/Desktop.h"
#include "tests/platform/display/XServer.h"

namespace {

TEST(XErrors, AClientMessageToAWindowAlreadyGoneLeavesTheProgramRunning) {
    const tests::XServer server;
    if (!server.Running()) {
        if (!tests::XServer::Installed("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed: the tests on a screen need it";
        FAIL() << server.Why();
    }
    user::Desktop::Reset();
    std::string error;
    ASSERT_TRUE(display::Start(&error)) << error;

    // As SDL's wake-up does: a client message over a second connection to a window that has just
    // been destroyed. Xlib's default handler would end the process at the sync.
    ::Display* second = XOpenDisplay(nullptr);
    ASSERT_NE(second, nullptr);
    const Window gone = XCreateSimpleWindow(second, DefaultRootWindow(second), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(second, gone);
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = gone;
    wake.xclient.format = 32;
    XSendEvent(second, gone, False, NoEventMask, &wake);
    XSync(second, False);
    XCloseDisplay(second);

    display::Stop();
    user::Desktop::Reset();
    SUCCEED() << "still running";
}

} // namespace
