// Every window of the workflow and settings dialogs as its user sees it,
// against reference pictures: the workflow panel of each workflow (closed and
// open sections, a step's warning in its header, the close mark under the
// pointer), each step dialog, and the set-up, workflow-mode, bolus edit,
// results copy and channel-calculation dialogs in their main states, the set-up
// dialog also with a channel list open.

#include "core/NumericHelpers.h"
#include "dialogs/EditBolusDlg.h"
#include "dialogs/ResultsViewCopyDlg.h"
#include "dialogs/TarvikChannelCalculationDlg.h"
#include "dialogs/TarvikSetupDialog.h"
#include "dialogs/WorkflowModeDlg.h"
#include "dialogs/WorkflowPanel.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/combobox.h"
#include "tests/dialogs/StepDialogFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TextFit.h"

namespace {

using namespace Tarvik;

// Compares the windows of the workflow and settings dialogs with stored reference pictures. Each
// test brings up a window in a known state, lets pending messages run so that it has painted, and
// passes it to Looks, which first checks that no label is cut. Panel tests put their state into
// the document's models and commit it before they create the panel, then destroy the panel and
// settle again. Modal dialogs block their caller, so Modal queues a script that examines the
// dialog from inside its own run. Pop-ups lie outside a dialog's own picture and are taken from
// the screen instead.
class DialogPictures : public TarvikTest::StepDialogTest {
protected:
    void SetUp() override {
        StepDialogTest::SetUp();
        document = &OpenWithSetUp();
    }
    // The window matches its reference picture, and every label in it shows whole.
    static ::testing::AssertionResult Looks(HWND window, const std::string& name) {
        // The text check comes first, so a cut label is reported by its words and not as a mere
        // difference in pixels.
        if (const std::string cut = TarvikTest::CutTexts(window); !cut.empty())
            return ::testing::AssertionFailure() << name << ": texts cut by their controls:\n" << cut;
        return golden::Matches(user::WindowPicture(window), name);
    }
    // Runs a modal dialog whose script looks at it in its states.
    static void Modal(const std::function<void(HWND)>& look, const std::function<void()>& run) {
        // The script is registered before run, because run does not return until the dialog has
        // closed. It holds look by reference, which is sound as long as the dialog runs within
        // this call.
        user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
            user::Desktop::Current().Pump();
            look(dialog);
            // Cancel is clicked after look returns, whatever look found, since the modal loop
            // would otherwise keep run from returning.
            SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        });
        run();
    }
    // The screen over a window's client area: what it shows with the pop-ups open on it.
    static gdi::Surface ScreenOver(HWND window) {
        RECT r{};
        GetClientRect(window, &r);
        // With no target window the points become screen coordinates, and the count of 2 converts
        // both corners of the rectangle. A client area of 200 by 100 at screen position (30, 40)
        // becomes 30, 40, 230, 140.
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        // The picture reaches from the screen's origin to the far corner of the area, so the copy
        // below must add r.left and r.top. In the example above, column 199 of the part reads
        // column 229 of a picture 230 wide.
        const gdi::Surface screen = user::ScreenPicture(r.right, r.bottom);
        gdi::Surface part(r.right - r.left, r.bottom - r.top);
        for (int y = 0; y < part.Height(); ++y)
            for (int x = 0; x < part.Width(); ++x)
                part.Set(x, y, screen.Get(x + r.left, y + r.top));
        return part;
    }
    static void Type(HWND dialog, int id, std::u16string_view text) {
        // Focus goes first, because the key and text calls name no window and so reach whichever
        // control has it.
        SetFocus(GetDlgItem(dialog, id));
        // The range 0 to -1 selects the whole text, so that Delete clears what the field held and
        // the new text replaces it instead of being added to it.
        SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
        user::PressKey(VK_DELETE);
        user::TypeText(text);
        user::Desktop::Current().Pump();
    }
};

TEST_F(DialogPictures, TheWorkflowPanelOfEachWorkflow) {
    section->MoveWindow(0, 0, 300, 560, true);
    for (std::int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        SetKind(kind);
        // Each round starts at step 0, and the change is committed before the panel is created, so
        // the first picture does not depend on the round before.
        SetModelParam<ModelParam::CurrentStep>(document->GetModel(kWorkflowViewModel), 0);
        document->GetModel(kWorkflowViewModel)->CommitChange();
        WorkflowPanel panel(*document);
        ASSERT_NE(panel.Create(section->GetHandle(), RECT{0, 0, 300, 560}), nullptr);
        Settle();
        const std::string name = kind == 1 ? "small" : "large";
        EXPECT_TRUE(Looks(panel.m_hWnd, "workflow-panel-" + name));
        panel.Section(1).Expand(true); // the pressure calibration
        Settle();
        EXPECT_TRUE(Looks(panel.m_hWnd, "workflow-panel-" + name + "-pressure"));
        // The window is destroyed while its panel object still lives, and before the next round
        // creates another panel in the same section.
        panel.DestroyWindow();
        Settle();
    }
}

// Equal sampled values applied: the step's header shows the model's message; the close mark lights
// under the pointer.
TEST_F(DialogPictures, TheWorkflowPanelWithAWarningAndTheCloseMarkUnderThePointer) {
    section->MoveWindow(0, 0, 300, 560, true);
    SetKind(1);
    WorkflowPanel panel(*document);
    ASSERT_NE(panel.Create(section->GetHandle(), RECT{0, 0, 300, 560}), nullptr);
    Settle();
    panel.Section(1).Expand(true);
    Settle();
    // The content is asked for once the section is open and settled. The check below ends the test
    // before anything is typed into a dialog that is not there.
    HWND pressure = panel.Section(1).Content();
    ASSERT_NE(pressure, nullptr);
    // Fields 1079 and 1081 both get 1 while 1078 and 1080 get 0 and 100, so one sampled value is
    // paired with two different numbers.
    for (const auto& [id, text] : {std::pair{1079, u"1"}, {1081, u"1"}, {1078, u"0"}, {1080, u"100"}})
        Type(pressure, id, text);
    user::Click(GetDlgItem(pressure, 1077), {3, 3});
    Settle();
    // The error is asserted before the picture is taken, so a missing warning fails here by name.
    ASSERT_TRUE(panel.Section(1).HasError());
    const RECT close = panel.CloseButtonRect();
    // This move comes last before the picture, because the click above left the pointer over the
    // step's button. Four pixels in from the corner puts it inside the mark.
    user::MoveMouseTo(panel.m_hWnd, {close.left + 4, close.top + 4});
    Settle();
    EXPECT_TRUE(Looks(panel.m_hWnd, "workflow-panel-warning-hot-close"));
    panel.DestroyWindow();
    Settle();
}

// The saline step in its section with three boluses, two of them selected, and then with a parallel
// conductance that is no number applied: the section's header shows the model's message.
TEST_F(DialogPictures, TheSalineStepWithBolusesAndWithAWarning) {
    section->MoveWindow(0, 0, 300, 720, true);
    SetKind(1);
    const ModelPtr saline = document->GetModel(kSalineModel);
    std::vector<BolusRecord> boluses(3);
    boluses[0].value = 2e-6;
    boluses[1].value = 5e-6;
    boluses[2].value = 4e-6;
    SetModelParam<ModelParam::SalineBoluses>(saline, boluses);
    // The selection holds indices, so 0 and 2 pick 2e-6 and 4e-6 and leave out 5e-6. The
    // conductance set next, 3e-6, is the mean of those two.
    SetModelParam<ModelParam::SelectedBoluses>(saline, IntSet{0, 2});
    SetModelParam<ModelParam::SalineParallelConductance>(saline, 3e-6);
    saline->CommitChange();
    WorkflowPanel panel(*document);
    ASSERT_NE(panel.Create(section->GetHandle(), RECT{0, 0, 300, 720}), nullptr);
    Settle();
    constexpr std::size_t step = 5; // setup, pressure, conductance, sampling, cuvette, saline
    // The index counts from 0, so the panel needs at least six sections before the sixth may be
    // used.
    ASSERT_GT(panel.SectionCount(), step);
    panel.Section(step).Expand(true);
    Settle();
    ASSERT_NE(GetDlgItem(panel.Section(step).Content(), 1100), nullptr);
    EXPECT_TRUE(Looks(panel.m_hWnd, "workflow-panel-saline"));

    HWND dialog = panel.Section(step).Content();
    // The value is set through the model and committed before the click, so the button applies a
    // conductance that is already not a number.
    SetModelParam<ModelParam::SalineParallelConductance>(saline, NotANumberValue());
    saline->CommitChange();
    user::Click(GetDlgItem(dialog, 1077), {3, 3});
    Settle();
    ASSERT_TRUE(panel.Section(step).HasError());
    EXPECT_TRUE(Looks(panel.m_hWnd, "workflow-panel-saline-warning"));
    panel.DestroyWindow();
    Settle();
}

TEST_F(DialogPictures, EachStepDialog) {
    const struct {
        int step;
        const char* name;
    } steps[] = {{1, "setup"},   {2, "pressure"}, {3, "conductance"}, {4, "sampling"},
                 {5, "cuvette"}, {7, "analyse"},  {8, "alpha"},       {9, "volume"}};
    // Every round opens, pictures and closes one dialog. The trace names the step in a failure,
    // and a step that does not open ends the whole test.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_NE(Open(s.step), nullptr);
        Settle();
        EXPECT_TRUE(Looks(dialog, std::string("step-") + s.name));
        Close();
    }
}

TEST_F(DialogPictures, TheSetUpDialogPlainAndWithItsMarks) {
    Modal(
        [](HWND dialog) {
            EXPECT_TRUE(Looks(dialog, "setup-dialog"));
            // One text is no number and the other is a negative number, so the second picture
            // covers both kinds of bad input at once.
            Type(dialog, 1006, u"abc");
            Type(dialog, 1007, u"-1");
            EXPECT_TRUE(Looks(dialog, "setup-dialog-marks"));
        },
        [&] { RunSetupDialog(section->GetHandle(), *document, document->FindModel()); });
}

TEST_F(DialogPictures, TheSetUpDialogWithAChannelListOpenAndAChannelChosenInIt) {
    constexpr int kVolumeChannel = 1010;
    Modal(
        [](HWND dialog) {
            const HWND volume = GetDlgItem(dialog, kVolumeChannel);
            // The earlier choice is kept so that the end of the script can prove the click in the
            // list changed it.
            const LRESULT before = SendMessageW(volume, CB_GETCURSEL, 0, 0);
            user::Click(volume, {40, 8});
            user::Desktop::Current().Pump();
            RECT field{};
            GetWindowRect(volume, &field);
            const int row = static_cast<int>(SendMessageW(volume, CB_GETITEMHEIGHT, 0, 0));
            // The point is in screen coordinates, like the field's rectangle. With the field's
            // bottom at 100 and rows 16 high, y is 100 + 1 + 8 = 109, the middle of the first row.
            user::MoveMouse(POINT{field.left + 40, field.bottom + 1 + row / 2}); // the first item
            user::Desktop::Current().Pump();
            // Looks would picture the dialog alone, so the screen is compared here to include the
            // open list.
            EXPECT_TRUE(golden::Matches(ScreenOver(dialog), "setup-dialog-channel-list"));
            user::PressButton(VK_LBUTTON);
            user::ReleaseButton(VK_LBUTTON);
            user::Desktop::Current().Pump();
            EXPECT_EQ(SendMessageW(volume, CB_GETCURSEL, 0, 0), 0);
            // Without this check the one above could pass although the click had chosen nothing.
            EXPECT_NE(before, 0) << "the first item is another channel";
            EXPECT_TRUE(IsWindowVisible(dialog));
        },
        [&] { RunSetupDialog(section->GetHandle(), *document, document->FindModel()); });
}

TEST_F(DialogPictures, TheSmallModalDialogs) {
    bool workflow = true;
    Modal([](HWND dialog) { EXPECT_TRUE(Looks(dialog, "workflow-mode-dialog")); },
          [&] { RunWorkflowModeDialog(section->GetHandle(), workflow); });
    double bolus = 3.14e-6;
    Modal(
        [](HWND dialog) {
            EXPECT_TRUE(Looks(dialog, "bolus-dialog"));
            Type(dialog, 1131, u"");
            EXPECT_TRUE(Looks(dialog, "bolus-dialog-empty")) << "OK disabled";
        },
        [&] {
            // The unit carries the micro prefix, so the dialog shows 3.14e-6 as 3.14.
            EditBolusDlg editor(&bolus, Ovo::Unit(L"L", L'\u00B5'));
            editor.Run(section->GetHandle());
        });
    Modal([](HWND dialog) { EXPECT_TRUE(Looks(dialog, "results-copy-dialog")); },
          [&] {
              ResultsViewCopyDlg copy(section.get(), MAKEINTRESOURCEW(121), 1);
              copy.Execute();
          });
}

TEST_F(DialogPictures, TheChannelCalculationDialogWithAndWithoutAutoScale) {
    // The settings are held outside the run, so they outlive the dialog that is given a reference
    // to them.
    auto settings =
        ComPtr<TarvikChannelCalculation::Settings>::Adopt(TarvikChannelCalculation::Settings::Create());
    settings->parameter = 3; // stroke volume
    Modal(
        [](HWND dialog) {
            EXPECT_TRUE(Looks(dialog, "channel-calculation-dialog-auto"));
            // The first picture shows the automatic state, and a single click on the box turns it
            // off for the second.
            SendMessageW(GetDlgItem(dialog, TarvikChannelCalculationDlg::kAutoScale), BM_CLICK, 0, 0);
            user::Desktop::Current().Pump();
            EXPECT_TRUE(Looks(dialog, "channel-calculation-dialog"));
        },
        [&] {
            TarvikChannelCalculationDlg calc(
                section.get(), static_cast<IHostDocument*>(recordingDocument.Get()), *settings.Get());
            calc.Execute();
        });
}

} // namespace
