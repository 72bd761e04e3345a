// An X error that SDL's wake-up of its event loop can cause must not end the process; a display that
// cannot be reached is no screen; a connection lost ends the process at once.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/socket.h>

#include <cstdlib>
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

// Skips the test, or fails it, where no X server runs for it.
#define NEED_SERVER(server)                                                                                  \
    if (!(server).Running()) {                                                                               \
        if (!tests::XServer::Installed("Xvfb"))                                                              \
            GTEST_SKIP() << "Xvfb is not installed: the tests on a screen need it";                          \
        FAIL() << (server).Why();                                                                            \
    }

// SDL would fall back to a screen no one sees and the program would wait there for input forever.
TEST(XErrors, ADisplayThatCannotBeReachedIsNoScreenAndSaysWhich) {
    const tests::XServer server;
    NEED_SERVER(server);
    user::Desktop::Reset();
    const std::string reached = std::getenv("DISPLAY");
    setenv("DISPLAY", ":4093", 1);
    std::string error;
    EXPECT_FALSE(display::Start(&error));
    EXPECT_FALSE(display::Started());
    EXPECT_NE(error.find("\":4093\""), std::string::npos) << error;
    setenv("DISPLAY", reached.c_str(), 1);
    EXPECT_TRUE(display::Start(&error)) << error;
    display::Stop();
    user::Desktop::Reset();
}

// Xlib's own handler would exit(), and the exit handlers would wait forever on the lost connection.
TEST(XErrors, AConnectionLostEndsTheProcessAtOnceSayingSo) {
    const tests::XServer server;
    NEED_SERVER(server);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            user::Desktop::Reset();
            std::string error;
            if (!display::Start(&error))
                std::exit(2);
            ::Display* connection = XOpenDisplay(nullptr);
            if (connection == nullptr)
                std::exit(3);
            shutdown(ConnectionNumber(connection), SHUT_RDWR);
            XSync(connection, False);
            std::exit(4);
        },
        ::testing::ExitedWithCode(1), "the connection to the X display \".*\" was lost");
}

} // namespace
