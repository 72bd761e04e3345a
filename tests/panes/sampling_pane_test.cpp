// The sampling control pane of the step dialogs: its button follows the host's
// sampling, asks the host to start and stop, and says why when there is no
// hardware.

#include <gtest/gtest.h>

#include "host/simulation/Simulation.h"
#include "library/DocumentUiInstall.h"
#include "panes/SamplingControlPane.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "tests/dialogs/StepDialogFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

constexpr int kPressureStep = 2;
constexpr int kSamplingLabel = 1105;

// A test decides on the hardware first, then opens the step dialog, and after that reaches the
// pane through Pane(). The fixture's host document drives the sampling and logs the messages the
// pane sends it.
class SamplingPane : public TarvikTest::StepDialogTest {
protected:
    void SetUp() override {
        StepDialogTest::SetUp();
        Tarvik::InstallDocumentUi();
        document = &OpenWithSetUp();
    }
    // Gives the host a simulated recording to sample from. The tests call it before Open; without
    // it the pane comes up with its button disabled.
    void WithHardware() {
        PvSim::SimParams params;
        params.duration = 2.0;
        recordingDocument->setSampledRecording(
            std::make_shared<const Vantrel::Recording>(PvSim::simulate(params).recording), 1.0, 50);
    }
    // The pane the step dialog shows in place of its placeholder.
    StrevLib::SamplingControlPane& Pane() {
        // Looks through the dialog's direct children, so the dialog must be open. The cast gives
        // null for a child that is another kind of window or has no window object, and the search
        // goes on.
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (auto* pane = dynamic_cast<StrevLib::SamplingControlPane*>(OWL::GetWindowPtr(child)))
                return *pane;
        throw std::logic_error("no sampling pane");
    }
    // The button is a gadget drawn by the pane, not a window, so the click goes to the pane's
    // window at a point 4 pixels inside the button's bounds. The pump lets the click and what
    // follows from it run before the test looks.
    void ClickButton() {
        const OWL::TRect& bounds = Pane().Button()->GetBounds();
        user::Click(Pane().GetHandle(), {bounds.left + 4, bounds.top + 4});
        user::Desktop::Current().Pump();
    }
    // A message id holds the number of the registered space in its high word and the request in
    // its low word: space 3 and request 47 give 0x0003002F. The log is not cleared, so this tells
    // whether the request was ever sent.
    bool HostWasAsked(WORD request) {
        const DWORD id =
            (static_cast<DWORD>(Zar().MessageIds().NumberOf(kSamplingRequestSpace)) << 16) | request;
        for (const auto& message : recordingDocument->hostMessages())
            if (message.id == id)
                return true;
        return false;
    }
};

TEST_F(SamplingPane, ItsButtonMirrorsTheHostsSamplingFromTheStart) {
    WithHardware();
    // Sampling starts before the dialog opens, so the pane has to read the state when it is
    // created; no later change would tell it.
    recordingDocument->controller().Start();
    ASSERT_NE(Open(kPressureStep), nullptr);
    EXPECT_EQ(Pane().Button()->GetText(), u"Stop");
    EXPECT_EQ(Pane().Button()->GetButtonState(), OWL::TButtonGadget::Down);
    EXPECT_EQ(Text(kSamplingLabel), u"Stop sampling:");
    EXPECT_FALSE(IsWindowVisible(Control(1071))) << "the pane stands in the placeholder's place";

    // Nothing is pumped before the checks, so the button and label must change within the call
    // itself.
    recordingDocument->controller().Pause();
    EXPECT_EQ(Pane().Button()->GetText(), u"Start ");
    EXPECT_EQ(Pane().Button()->GetButtonState(), OWL::TButtonGadget::Up);
    EXPECT_EQ(Text(kSamplingLabel), u"Start sampling:") << "the state call-back heard false";
}

// The button shows the host's pictures of its own start/stop sampling command: a red dot while the
// host does not sample, the dark square of the command in effect while it does.
TEST_F(SamplingPane, ItsButtonShowsThePicturesOfTheHostsSamplingCommand) {
    WithHardware();
    ASSERT_NE(Open(kPressureStep), nullptr);
    // Pumps first so that a pending repaint is in the picture, then counts the exact colour within
    // the button's bounds, which are in the same coordinates as the pane's picture.
    const auto pixelsOf = [this](COLORREF colour) {
        user::Desktop::Current().Pump();
        const gdi::Surface picture = user::WindowPicture(Pane().GetHandle());
        const OWL::TRect& button = Pane().Button()->GetBounds();
        int count = 0;
        for (LONG y = button.top; y < button.bottom; ++y)
            for (LONG x = button.left; x < button.right; ++x)
                count += gdi::ColorFromPixel(picture.Get(x, y)) == colour;
        return count;
    };
    constexpr COLORREF kDot = RGB(208, 0, 0), kSquare = RGB(32, 32, 128);
    // Each state is checked from both sides, its own picture present and the other's gone, so a
    // picture drawn over the old one would fail.
    EXPECT_GT(pixelsOf(kDot), 20);
    EXPECT_EQ(pixelsOf(kSquare), 0);
    recordingDocument->controller().Start();
    EXPECT_GT(pixelsOf(kSquare), 20);
    EXPECT_EQ(pixelsOf(kDot), 0);
    recordingDocument->controller().Pause();
}

TEST_F(SamplingPane, AClickAsksTheHostToStartAndThenToStop) {
    WithHardware();
    ASSERT_NE(Open(kPressureStep), nullptr);
    EXPECT_TRUE(Pane().Button()->GetEnabled());
    EXPECT_EQ(Pane().Button()->GetTipText(), u"Start/Stop Sampling");
    ClickButton();
    EXPECT_TRUE(HostWasAsked(47));
    // The second click means stop only if sampling really runs by now, so the test ends here
    // otherwise.
    ASSERT_TRUE(recording->sampling());
    EXPECT_EQ(Pane().Button()->GetText(), u"Stop");
    ClickButton();
    EXPECT_TRUE(HostWasAsked(49));
    EXPECT_FALSE(recording->sampling());
    EXPECT_EQ(Pane().Button()->GetText(), u"Start ");
}

TEST_F(SamplingPane, WithoutHardwareTheButtonIsDisabledAndSaysWhy) {
    ASSERT_NE(Open(kPressureStep), nullptr);
    EXPECT_FALSE(Pane().Button()->GetEnabled());
    EXPECT_EQ(Pane().Button()->GetTipText(), u"No Fluxbay available - sampling is disabled");
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse to
    // ask the host.
    Pane().Clicked();
    EXPECT_FALSE(HostWasAsked(47));
    EXPECT_FALSE(recording->sampling());
}

TEST_F(SamplingPane, StandsBesideTheStartSamplingLabelAsAPicture) {
    WithHardware();
    ASSERT_NE(Open(kPressureStep), nullptr);
    // Lets the dialog finish painting before its picture is compared.
    user::Desktop::Current().Pump();
    EXPECT_TRUE(golden::Matches(user::WindowPicture(dialog), "step-dialog-sampling-pane"));
}

} // namespace
