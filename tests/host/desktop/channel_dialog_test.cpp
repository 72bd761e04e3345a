// Channel Settings... as a user fills it in: what it refuses, with a message and the dialog still
// open, and what it gives back.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/desktop/ChannelDialog.h"
#include "platform/user/Desktop.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"

namespace Vantrel {
namespace {

// Drives the channel dialog through scripts and checks what AskForChannelSettings returns. A
// script must be registered before the call, because the dialog runs inside it: the script fills
// fields by these control ids, presses OK or Cancel by WM_COMMAND, and leaves what it saw in
// captured locals for checking afterwards. The ids count up from 101 in the order listed, so a new
// one belongs where the dialog has it.
enum : int { kName = 101, kUnit, kRecorded1, kShown1, kRecorded2, kShown2, kRecordedLabel };

class ChannelDialog : public ::testing::Test {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
        current.name = u"Pressure";
        current.unit = current.recordedUnit = u"mmHg";
        // The two points map 0 to 0 and 1 to 1, a valid scale, so each refusal comes only from the
        // fields its case changes.
        current.recorded[0] = current.shown[0] = u"0";
        current.recorded[1] = current.shown[1] = u"1";
    }
    void TearDown() override { user::Desktop::Reset(); }

    HWND owner = nullptr;
    ChannelSettings current;
};

TEST_F(ChannelDialog, RefusesWhatMakesNoScaleAndKeepsTheDialogOpen) {
    struct Case {
        const char* what;
        int field;
        const char16_t* text;
        int otherField = 0; // 0: none
        const char16_t* otherText = u"";
    };
    // With the first point at 0 and 0, a second recorded value of 0 leaves no slope to compute and
    // a second shown value of 0 makes it flat. The steep case needs two fields: 1e9 over 0.5 is a
    // slope of 2e9.
    const Case cases[] = {
        {"an empty name", kName, u"  "},
        {"a word for a value", kRecorded1, u"abc"},
        {"infinity", kShown1, u"inf"},
        {"not a number", kShown2, u"nan"},
        {"a value too large", kRecorded2, u"2e9"},
        {"one recorded value twice", kRecorded2, u"0"},
        {"one value shown twice", kShown2, u"0"},
        {"a slope too steep", kRecorded2, u"0.5", kShown2, u"1e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int boxes = 0;
        bool stayed = false;
        user::Desktop::Current().Dialogs().Script([&](HWND d) {
            SetDlgItemTextW(d, c.field, c.text);
            if (c.otherField != 0)
                SetDlgItemTextW(d, c.otherField, c.otherText);
            user::Desktop::Current().MessageBoxes().Script([&](const user::MessageBoxShown&) {
                ++boxes;
                return IDOK;
            });
            SendMessageW(d, WM_COMMAND, IDOK, 0);
            // Read between OK and Cancel: SendMessageW returns only after the refusal and its
            // message box are done, and Cancel then ends the dialog so that the call can return.
            stayed = IsWindowVisible(d) != FALSE;
            SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_FALSE(AskForChannelSettings(owner, current));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(boxes, 1);
    }
}

TEST_F(ChannelDialog, GivesBackTheNameUnitAndPointsAsNumbers) {
    std::u16string label;
    user::Desktop::Current().Dialogs().Script([&](HWND d) {
        char16_t text[64] = {};
        // The label is read before the unit is edited, so it shows the unit the dialog opened
        // with.
        GetDlgItemTextW(d, kRecordedLabel, text, 64);
        label = text;
        SetDlgItemTextW(d, kName, u"LV pressure");
        SetDlgItemTextW(d, kUnit, u"kPa");
        // The blanks around the number are accepted and do not come back: the result holds 10
        // alone.
        SetDlgItemTextW(d, kRecorded2, u" 10 ");
        SetDlgItemTextW(d, kShown2, u"1.333");
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    const std::optional<ChannelSettings> chosen = AskForChannelSettings(owner, current);
    EXPECT_EQ(label, u"Recorded (mmHg)");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, u"LV pressure");
    EXPECT_EQ(chosen->unit, u"kPa");
    EXPECT_EQ(chosen->recorded[0], u"0");
    EXPECT_EQ(chosen->recorded[1], u"10");
    EXPECT_EQ(chosen->shown[1], u"1.333");
}

} // namespace
} // namespace Vantrel
