// File > Sampling... as a user fills it in: a heart rate that is no number is refused with the
// dialog still open, the device chosen is given back, and Cancel gives none.

#include <gtest/gtest.h>

#include "host/desktop/SamplingDialog.h"
#include "platform/user/Desktop.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"

namespace Vantrel {
namespace {

// Drives the sampling dialog from scripts set before AskForDevice opens it, as that call returns
// only with the user's choice. The scripts address controls by the ids here, which count on from
// 101 so that kRate is 104, and leave what they saw in locals for the checks afterwards.
enum : int { kCatheter = 101, kReplay, kAnimal, kRate };

TEST(SamplingDialog, RefusesARateThatIsNoNumberAndGivesBackTheCatheterChosen) {
    user::Desktop::Reset();
    HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 500,
                                 nullptr, nullptr, nullptr, nullptr);
    int boxes = 0;
    // Both start at the value that fails, so a script that never ran cannot pass.
    bool stayed = false, rateEnabledWithReplay = true;
    user::Desktop::Current().Dialogs().Script([&](HWND d) {
        SetDlgItemTextW(d, kRate, u"fast");
        // Set before OK is sent: SendMessageW returns only once the dialog has handled it, box
        // included.
        user::Desktop::Current().MessageBoxes().Script([&](const user::MessageBoxShown&) {
            ++boxes;
            return IDOK;
        });
        SendMessageW(d, WM_COMMAND, IDOK, 0);
        stayed = IsWindowVisible(d) != FALSE;
        CheckRadioButton(d, kCatheter, kReplay, kReplay);
        // CheckRadioButton moves the mark without notifying the dialog, so the click's WM_COMMAND
        // is sent by hand.
        SendMessageW(d, WM_COMMAND, kReplay, 0);
        rateEnabledWithReplay = IsWindowEnabled(GetDlgItem(d, kRate)) != FALSE;
        CheckRadioButton(d, kCatheter, kReplay, kCatheter);
        SendMessageW(d, WM_COMMAND, kCatheter, 0);
        SetDlgItemTextW(d, kRate, u"450");
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    const std::optional<DeviceSpec> chosen = AskForDevice(owner, DeviceSpec{});
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(rateEnabledWithReplay);
    // Ends the test on an empty result, which the next lines would dereference.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->kind, DeviceSpec::Kind::Catheter);
    EXPECT_EQ(chosen->heartRate, 450.0);

    user::Desktop::Current().Dialogs().Script([](HWND d) { SendMessageW(d, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(AskForDevice(owner, DeviceSpec{}));
    user::Desktop::Reset();
}

} // namespace
} // namespace Vantrel
