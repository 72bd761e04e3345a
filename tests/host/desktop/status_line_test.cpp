// The status line while an operation reports progress: its bar and Cancel button, a click on Cancel,
// and indicators opened inside one another.

#include <gtest/gtest.h>

#include "host/desktop/StatusLine.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"

namespace Vantrel {
namespace {

// Clicks the button as the progress's message pump does: the click's messages are dispatched to it.
void Click(HWND button) {
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        DispatchMessageW(&message);
}

TEST(StatusLineProgress, CancelHoldsUntilTheOutermostProgressEnds) {
    user::Desktop::Reset();
    HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                 nullptr, nullptr, nullptr, nullptr);
    StatusLine status(owner);
    MoveWindow(status.Handle(), 0, 300, 600, StatusLine::kHeight, TRUE);
    EXPECT_FALSE(IsWindowVisible(status.CancelButton()));

    status.BeginProgress(u"Processing");
    status.SetProgress(140);
    EXPECT_EQ(status.Percent(), 100);
    status.BeginProgress(u"Channel 1, Block 1"); // an inner operation
    EXPECT_TRUE(IsWindowVisible(status.CancelButton()));
    Click(status.CancelButton());
    EXPECT_TRUE(status.ProgressCancelled());
    status.EndProgress();
    EXPECT_TRUE(status.ProgressShown());
    EXPECT_TRUE(status.ProgressCancelled()) << "the outer operation is cancelled too";
    status.EndProgress();
    EXPECT_FALSE(status.ProgressShown());
    EXPECT_FALSE(IsWindowVisible(status.CancelButton()));

    status.BeginProgress(u"Processing");
    EXPECT_FALSE(status.ProgressCancelled()) << "a new operation starts uncancelled";
    status.EndProgress();
    status.EndProgress(); // one end too many changes nothing
    EXPECT_FALSE(status.ProgressShown());
    user::Desktop::Current().Pump();
    user::Desktop::Reset();
}

} // namespace
} // namespace Vantrel
