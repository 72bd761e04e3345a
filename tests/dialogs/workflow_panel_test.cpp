// The workflow panel: one accordion section per step of the current workflow,
// the step's dialog made in the section that opens, the open step recorded in
// the workflow-view model, and each step's state in its section's header.

#include "controls/WindowText.h"
#include "core/NumericHelpers.h"
#include "dialogs/WorkflowPanel.h"
#include "platform/gdi/gdi.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/scrollbar.h"
#include "tests/dialogs/StepDialogFixture.h"

namespace {

using namespace Tarvik;

// Builds on a document set up before the test body runs, while the panel itself waits for Make. A
// test can therefore choose the workflow first and see how a new panel starts, or change it
// afterwards and see how an existing panel follows.
class Panel : public TarvikTest::StepDialogTest {
protected:
    void SetUp() override {
        StepDialogTest::SetUp();
        document = &OpenWithSetUp();
    }
    // The window goes first, then the panel object, then the base fixture, so that the panel is
    // taken down while the document it was built on is still there. The check covers a test that
    // ended before Make, or one whose window is already destroyed.
    void TearDown() override {
        if (panel && panel->m_hWnd != nullptr)
            panel->DestroyWindow();
        panel.reset();
        StepDialogTest::TearDown();
    }
    // Assigning panel drops the previous object, so a test that calls this twice destroys the old
    // window first. The fatal assertion leaves only Make; the calling test goes on.
    void Make() {
        panel = std::make_unique<WorkflowPanel>(*document);
        ASSERT_NE(panel->Create(section->GetHandle(), RECT{0, 0, 300, 400}), nullptr);
        Pump();
    }
    // Moves the desktop's clock on by 400 in twenty steps of 20, dispatching after each. Work that
    // one dispatch schedules for a little later thus gets its turn in a following round, which a
    // single jump of 400 with one dispatch would not give it.
    void Pump() {
        for (int i = 0; i < 20; ++i) {
            user::Desktop::Current().Clock().Advance(20);
            user::Desktop::Current().Pump();
        }
    }
    std::vector<std::u16string> Titles() {
        std::vector<std::u16string> titles;
        for (std::size_t i = 0; i < panel->SectionCount(); ++i)
            titles.push_back(GetWindowTextString(panel->Section(i).m_hWnd));
        return titles;
    }
    void OpenSection(std::size_t index) {
        panel->Section(index).Expand(true);
        Pump();
    }
    HWND Content(std::size_t index) { return panel->Section(index).Content(); }
    // Read from the model and not from the panel, so a test that compares it proves that the step
    // was recorded and not merely shown.
    std::int32_t OpenStep() {
        return GetModelParam<ModelParam::CurrentStep>(document->GetModel(kWorkflowViewModel));
    }

    std::unique_ptr<WorkflowPanel> panel;
};

TEST_F(Panel, ListsTheStepsOfEachWorkflow) {
    SetModelParam<ModelParam::WorkflowInUse>(document->FindModel(), false);
    document->FindModel()->CommitChange();
    Make();
    EXPECT_EQ(Titles(), std::vector<std::u16string>{u"Setup Tarvik"}) << "the workflow off";

    // The panel made with the workflow off stays in use: its list must follow the model from one
    // section to eight, then to seven, without another Make.
    SetKind(1);
    EXPECT_EQ(Titles(),
              (std::vector<std::u16string>{u"Setup Tarvik", u"Pressure calibration",
                                           u"Conductance calibration", u"Sampling", u"Cuvette calibration",
                                           u"Saline calibration", u"Alpha calibration", u"Analyze"}));
    SetKind(2);
    EXPECT_EQ(Titles(), (std::vector<std::u16string>{
                            u"Setup Tarvik", u"Pressure calibration", u"Volume calibration", u"Sampling",
                            u"Saline calibration", u"Alpha calibration", u"Analyze"}));
    // The ids follow the position in the list, not the step: the seven sections of kind 2 carry
    // 113 to 119 without a gap, even though the list held eight before.
    for (std::size_t i = 0; i < panel->SectionCount(); ++i)
        EXPECT_EQ(GetDlgCtrlID(panel->Section(i).m_hWnd), static_cast<int>(113 + i));
}

TEST_F(Panel, OpeningASectionMakesItsStepDialogAndRecordsTheStep) {
    SetKind(2);
    Make();
    OpenSection(1);
    ASSERT_NE(Content(1), nullptr) << "the pressure calibration dialog";
    EXPECT_NE(GetDlgItem(Content(1), 1079), nullptr);
    // The recorded number is the step's own, not the section's index: sections 0, 1 and 2 of this
    // workflow record 1, 2 and 9.
    EXPECT_EQ(OpenStep(), 2);

    OpenSection(0);
    EXPECT_FALSE(panel->Section(1).IsExpanded()) << "one section open at a time";
    // OpenSection has already pumped once; this second round gives the closing section more time
    // before its dialog is expected to be gone.
    Pump();
    EXPECT_EQ(Content(1), nullptr) << "a closed section's dialog is gone";
    ASSERT_NE(Content(0), nullptr);
    EXPECT_EQ(OpenStep(), 1);

    OpenSection(2);
    ASSERT_NE(Content(2), nullptr) << "the volume calibration dialog";
    EXPECT_NE(GetDlgItem(Content(2), 1127), nullptr);
    EXPECT_EQ(OpenStep(), 9);
    // Leaves step 1 recorded, which is what the next panel has to find in the model.
    OpenSection(0);

    // A new panel opens the recorded step again.
    panel->DestroyWindow();
    Make();
    EXPECT_TRUE(panel->Section(0).IsExpanded());
}

TEST_F(Panel, ChangingTheWorkflowKeepsTheOpenSetupStep) {
    SetKind(1);
    Make();
    OpenSection(0);
    HWND setup = Content(0);
    ASSERT_NE(setup, nullptr);
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand below. Index 1 in the list stands for workflow kind 2.
    SendDlgItemMessageW(setup, 1070, CB_SETCURSEL, 1, 0);
    SendMessageW(setup, WM_COMMAND, MAKEWPARAM(1070, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(setup, 1070)));
    Pump();
    EXPECT_EQ(GetModelParam<ModelParam::WorkflowKind>(document->FindModel()), 2);
    EXPECT_EQ(panel->SectionCount(), 7u);
    // Comparing handles shows that the dialog was not destroyed and made again. The change comes
    // from a control inside that dialog, so rebuilding the section would remove the dialog while
    // it is handling its own message.
    EXPECT_EQ(Content(0), setup) << "the set-up section and its dialog stay";
    EXPECT_EQ(GetWindowTextString(panel->Section(2).m_hWnd), u"Volume calibration");
}

TEST_F(Panel, EachSectionShowsWhetherItsStepCanBeApplied) {
    SetKind(1);
    Make();
    EXPECT_TRUE(panel->Section(0).IsDone()) << "the set-up of the recording is complete";
    EXPECT_FALSE(panel->Section(1).IsDone()) << "no pressure calibration values";

    // The pressure step becomes applicable while its section is closed.
    const ModelPtr pressure = document->GetModel(kPressureModel);
    // Two points, 0 recorded as 0 and 1 recorded as 100, plus the apply flag make the step
    // complete. They are committed together, so the header is checked after one change from
    // incomplete to complete.
    SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 0.0);
    SetModelParam<ModelParam::PressureFirstKnown>(pressure, 0.0);
    SetModelParam<ModelParam::PressureSecondRecorded>(pressure, 1.0);
    SetModelParam<ModelParam::PressureSecondKnown>(pressure, 100.0);
    SetModelParam<ModelParam::ApplyPressureCalibration>(pressure, true);
    pressure->CommitChange();
    Pump();
    EXPECT_TRUE(panel->Section(1).IsDone());
    // The apply flag stays true here: emptying one of the four values is enough to take the mark
    // away again.
    SetModelParam<ModelParam::PressureSecondKnown>(pressure, EmptyValue());
    pressure->CommitChange();
    Pump();
    EXPECT_FALSE(panel->Section(1).IsDone());
}

TEST_F(Panel, TileViewsHelpAndClose) {
    SetKind(1);
    Make();
    const ModelPtr workflow = document->GetModel(kWorkflowViewModel);
    // The starting value is read, not assumed, so the click is tested as a toggle from either
    // state.
    const bool tiled = GetModelParam<ModelParam::AutoTileViews>(workflow);
    user::Click(GetDlgItem(panel->m_hWnd, 1), {3, 3});
    Pump();
    EXPECT_EQ(GetModelParam<ModelParam::AutoTileViews>(workflow), !tiled);

    // Section 6 of kind 1 is the alpha calibration, and the help topic expected below belongs to
    // that open step.
    OpenSection(6);
    user::Click(GetDlgItem(panel->m_hWnd, 2), {3, 3});
    Pump();
    EXPECT_EQ(host->Application().HelpShown(),
              std::vector<std::u16string>{u"pv_alpha_calibration_small in TarvikHelp"});
}

// Drawn after the sections move: the content of an opened section shows its dialog, not the
// headers that passed over it, and the layout's scroll bar spans the content.
TEST_F(Panel, AnOpenedSectionShowsItsDialogAndTheScrollBarSpansTheContent) {
    SetKind(1);
    Make();
    OpenSection(1);
    HWND content = Content(1);
    ASSERT_NE(content, nullptr);
    RECT box{};
    // GetWindowRect answers in screen coordinates, while the picture is read in the panel's, hence
    // the conversion of the corner.
    GetWindowRect(content, &box);
    POINT corner{box.left, box.top};
    ScreenToClient(panel->m_hWnd, &corner);
    const gdi::Surface picture = user::WindowPicture(panel->m_hWnd);
    // Samples twenty rows, 0 to 57 pixels down, in a column 2 pixels inside the dialog's left
    // edge. The mask drops the top byte so that only the colour is compared with white.
    for (int y = corner.y; y < corner.y + 60; y += 3)
        EXPECT_EQ(gdi::ColorFromPixel(picture.Get(corner.x + 2, y)) & 0xFFFFFF, 0xFFFFFFu)
            << "the dialog's white margin, " << y - corner.y << " pixels down";
    SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(panel->Layout().m_hWnd, SB_VERT, &bar));
    RECT client{};
    GetClientRect(panel->Layout().m_hWnd, &client);
    EXPECT_EQ(bar.nMax, panel->Layout().ContentHeight());
    EXPECT_EQ(bar.nPage, static_cast<UINT>(client.bottom));
}

TEST_F(Panel, TheCloseMarkLightsUnderThePointerAndGoesOutWhenThePointerLeaves) {
    SetKind(1);
    Make();
    const RECT close = panel->CloseButtonRect();
    user::MoveMouseTo(panel->m_hWnd, {close.left + 5, close.top + 5});
    Pump();
    EXPECT_TRUE(panel->CloseDrawnHot());
    // Mouse moves go to the window under the pointer, so the panel must notice the leaving itself
    // and not wait for another move.
    user::MoveMouse({1500, 900}); // off the panel, over no window
    Pump();
    EXPECT_FALSE(panel->CloseDrawnHot());
    EXPECT_EQ(GetWindowTextString(GetDlgItem(panel->m_hWnd, 1)), u"Automatically tile views");
}

TEST_F(Panel, ScrollingStaysWithinTheContent) {
    SetKind(1);
    Make();
    AccordionLayout& layout = panel->Layout();
    RECT client{};
    GetClientRect(layout.m_hWnd, &client);
    // The furthest the content can move before its end meets the bottom of the view; zero when
    // everything fits.
    const int most = std::max(0, layout.ContentHeight() - static_cast<int>(client.bottom));
    ASSERT_GT(most, 0) << "8 sections overflow the panel";
    const struct {
        int request, track, expected;
    } steps[] = {
        {SB_LINEUP, 0, 0},
        {SB_LINEDOWN, 0, 1},
        {SB_PAGEDOWN, 0, std::min(most, 1 + static_cast<int>(client.bottom))},
        {SB_THUMBTRACK, 5, 5},
        {SB_BOTTOM, 0, 5},
        {SB_THUMBTRACK, 100000, most},
        {SB_PAGEUP, 0, std::max(0, most - static_cast<int>(client.bottom))},
        {SB_TOP, 0, 0},
    };
    // The rows build on each other, each starting where the last one left the position. If the
    // view were 380 high and most were 50, the page down from 1 would stop at min(50, 381) = 50,
    // and the later page up at max(0, 50 - 380) = 0. SB_BOTTOM is expected to leave the position
    // at 5, and a thumb position beyond the end is cut to most.
    for (const auto& step : steps) {
        layout.Scroll(step.request, step.track);
        EXPECT_EQ(layout.ScrollPosition(), step.expected) << step.request;
    }
}

} // namespace
