// The workflow's step tables and the rules read from them: titles, help topics, allowed commands,
// view layouts, hidden loop parameters, and the rounding the loop analysis uses.

#include <gtest/gtest.h>

#include "tests/workflow/WorkflowFixture.h"
#include "workflow/WorkflowSteps.h"

namespace {

using namespace Tarvik;
using TarvikTest::WorkflowTest;

// Tests set the document's workflow state with Use, then call functions that read it back through
// the document, so one test can switch state several times.
class WorkflowSteps : public WorkflowTest {
protected:
    // The workflow on (kind 1 small, 2 large) or off (kind 0), at step-dialog id step with analysis
    // type type.
    void Use(std::int32_t kind, std::int32_t step = 1, std::int32_t type = 0) {
        const ModelPtr setup = Model<kSetupModel>();
        SetModelParam<ModelParam::WorkflowInUse>(setup, kind != 0);
        SetModelParam<ModelParam::WorkflowKind>(setup, kind);
        SetModelParam<ModelParam::CurrentStep>(Model<kWorkflowViewModel>(), step);
        SetModelParam<ModelParam::AnalysisType>(Model<kAnalysisModel>(), type);
    }

    std::string Titles() {
        std::string text;
        // Runs one index past each end of the longest table, whose positions are 0 to 7. A bar
        // follows each title, so an index without a title shows up as an empty slot rather than
        // vanishing.
        for (std::int32_t index = -1; index <= 8; ++index)
            text += GetWorkflowStepTitle(*document, index).ToUtf8() + "|";
        return text;
    }
};

TEST_F(WorkflowSteps, TitlesFollowTheTableOfTheWorkflowKind) {
    Use(1);
    EXPECT_EQ(Titles(),
              "|Setup Tarvik|Pressure calibration|Conductance calibration|Sampling|Cuvette calibration|"
              "Saline calibration|Alpha calibration|Analyze||");
    Use(2);
    EXPECT_EQ(Titles(), "|Setup Tarvik|Pressure calibration|Volume calibration|Sampling|Saline calibration|"
                        "Alpha calibration|Analyze|||");
    Use(0);
    EXPECT_EQ(Titles(), "|Setup Tarvik|||||||||");
    // The kind is still 0 from the call above, so the flag alone must not bring up either table.
    SetModelParam<ModelParam::WorkflowInUse>(Model<kSetupModel>(), true); // on, but no kind chosen
    EXPECT_EQ(Titles(), "|Setup Tarvik|||||||||");
}

TEST_F(WorkflowSteps, HelpTopicsByStepDialogId) {
    const auto topics = [&] {
        std::string text;
        // Ids are not positions in the title list: with kind 1, id 7 is the analysis and id 8 the
        // alpha calibration, while the titles put Alpha calibration (index 6) before Analyze
        // (index 7).
        for (std::int32_t step = 0; step <= 10; ++step)
            text += GetWorkflowHelpTopic(*document, step).ToUtf8() + " ";
        return text;
    };
    Use(1);
    EXPECT_EQ(topics(),
              "pv_workflows pv_setup_tarvik_small pv_pressure_calibration_small "
              "pv_conductance_calibration_small pv_sampling_small pv_cuvette_calibration_small "
              "pv_saline_calibration_small pv_analyze_small pv_alpha_calibration_small pv_workflows "
              "pv_workflows ");
    // Kind 2 has no topic of its own for ids 3 and 5 and falls back to the general one. Volume
    // calibration has id 9, though its title stands at index 2.
    Use(2);
    EXPECT_EQ(topics(), "pv_workflows pv_setup_tarvik_large pv_pressure_calibration_large pv_workflows "
                        "pv_sampling_large pv_workflows pv_saline_calibration_large pv_analyze_large "
                        "pv_alpha_calibration_large pv_volume_calibration_large pv_workflows ");
    Use(0);
    EXPECT_EQ(topics(), "pv_workflows pv_workflows pv_workflows pv_workflows pv_workflows pv_workflows "
                        "pv_workflows pv_workflows pv_workflows pv_workflows pv_workflows ");
    // Stops the test on a null row, which the next line would dereference. Null is the answer for
    // an id that a known kind lacks, as with kind 1 and id 9 below.
    ASSERT_NE(GetWorkflowStepRow(2, 9), nullptr);
    EXPECT_EQ(GetWorkflowStepRow(2, 9)->modelId, 11u) << "step-dialog 9 shows model 11";
    EXPECT_EQ(GetWorkflowStepRow(1, 8)->modelId, 10u);
    EXPECT_EQ(GetWorkflowStepRow(1, 9), nullptr);
    EXPECT_EQ(GetWorkflowStepRow(7, 1)->title, 430u) << "any other kind: the default row";
}

TEST_F(WorkflowSteps, CommandsAllowedInEachStep) {
    // Per command, the steps that allow it with analysis type 0 and with type 1.
    struct Rule {
        // Each digit is a step-dialog id, which works while ids stay below 10. Command 22 alone
        // depends on the analysis type: type 1 adds step 7.
        WORD command;
        const char* type0;
        const char* type1;
    } rules[] = {
        {14, "78", "78"},
        {21, "678", "678"},
        {22, "56", "567"},
        {23, "7", "7"},
        {24, "7", "7"},
        {25, "7", "7"},
        {26, "7", "7"},
        {27, "6", "6"},
        {28, "5", "5"},
        {13, "123456789", "123456789"},
        {99, "123456789", "123456789"},
    };
    // Both kinds must give the same answers, even at ids 3 and 5, where kind 2 has no help topic
    // of its own.
    for (std::int32_t kind : {1, 2})
        for (std::int32_t type : {0, 1})
            for (std::int32_t step = 1; step <= 9; ++step) {
                Use(kind, step, type);
                for (const Rule& rule : rules) {
                    const bool expected =
                        std::string(type == 0 ? rule.type0 : rule.type1).find(char('0' + step)) !=
                        std::string::npos;
                    EXPECT_EQ(IsCommandAllowedInStep(
                                  *document, MakeMessageId(MessageSpace(TarvikDocumentGUID), rule.command)),
                              expected)
                        << "command " << rule.command << " step " << step << " type " << type;
                }
            }
    for (std::int32_t step = 1; step <= 9; ++step) {
        Use(0, step, 0);
        for (const Rule& rule : rules)
            EXPECT_TRUE(IsCommandAllowedInStep(*document,
                                               MakeMessageId(MessageSpace(TarvikDocumentGUID), rule.command)))
                << "workflow off";
    }
    // The same number in the document's own space is refused in this state, so the rules must look
    // at the space as well as the command.
    Use(1, 7, 0);
    EXPECT_TRUE(IsCommandAllowedInStep(*document, MakeMessageId(0x8001, 22))) << "another space's command";
}

TEST_F(WorkflowSteps, ViewLayoutsOfTheSteps) {
    const auto layout = [&](std::int32_t kind, std::int32_t step, std::int32_t type) {
        Use(kind, step, type);
        // Starts with a made-up placement, so a function that appended to the list, or left it
        // alone for a step without a layout, would leave that entry in the text.
        std::vector<ViewPlacement> list{{1, 1, 1, 1, 1}};
        BuildStepViewLayout(*document, list);
        std::string text;
        for (const ViewPlacement& view : list) {
            // The upper 16 bits hold the message space and the lower 16 the view's number. Views
            // in this one space print as a word, so their number is not checked.
            const std::string kind = (view.viewKind >> 16) == MessageSpace(HostMsgGuidC203)
                                         ? "strev"
                                         : std::to_string(view.viewKind & 0xFFFF);
            text += kind + ":" + std::to_string(view.left) + "," + std::to_string(view.top) + "," +
                    std::to_string(view.right) + "," + std::to_string(view.bottom) + " ";
        }
        return text;
    };
    // The rectangles of each non-empty result tile a 100 by 100 square: here two halves, and in
    // the five-view case three columns split at 33 and 66 above two split at 40.
    EXPECT_EQ(layout(1, 5, 0), "11:0,0,100,50 strev:0,50,100,100 ");
    EXPECT_EQ(layout(1, 6, 0), "8:0,0,50,60 4:50,0,100,60 strev:0,60,100,100 ");
    EXPECT_EQ(layout(2, 7, 0), "2:0,0,100,50 4:0,50,40,100 strev:40,50,100,100 ");
    EXPECT_EQ(layout(2, 8, 1), "2:0,0,100,50 4:0,50,40,100 strev:40,50,100,100 ");
    EXPECT_EQ(layout(1, 7, 1), "5:0,0,33,50 9:33,0,66,50 10:66,0,100,50 4:0,50,40,100 strev:40,50,100,100 ");
    EXPECT_EQ(layout(1, 7, 2), "");
    EXPECT_EQ(layout(1, 1, 0), "");
    EXPECT_EQ(layout(0, 5, 0), "") << "workflow off";
}

TEST_F(WorkflowSteps, TheTableHidesPvaPeAndCeInTheBaselineAnalysisOnly) {
    // The 99 must be gone after the first call and the three ids after the second, so the function
    // has to replace the list's contents.
    std::vector<std::int32_t> hidden{99};
    Use(1, 7, 0);
    GetHiddenLoopParamIds(*document, hidden);
    EXPECT_EQ(hidden, (std::vector<std::int32_t>{26, 27, 28}));
    Use(2, 3, 1);
    GetHiddenLoopParamIds(*document, hidden);
    EXPECT_TRUE(hidden.empty());
    Use(0, 7, 0);
    GetHiddenLoopParamIds(*document, hidden);
    EXPECT_TRUE(hidden.empty());
}

TEST(RoundToNearestWithRemainderTest, RoundsHalvesUpAndTruncatesBelowMinusAHalf) {
    // The expected values match adding 0.5 and cutting toward zero: 2.5 becomes 3.0 and gives 3,
    // -1.7 becomes -1.2 and gives -1. The remainder is x minus n, so it can fall below -0.5.
    struct Case {
        double x;
        std::int32_t n;
        float remainder;
    } cases[] = {{2.4, 2, 0.4f},    {2.5, 3, -0.5f},   {-0.6, 0, -0.6f},
                 {-2.5, -2, -0.5f}, {-1.7, -1, -0.7f}, {0.0, 0, 0.0f}};
    for (const Case& c : cases) {
        const RoundedWithRemainder r = RoundToNearestWithRemainder(c.x);
        EXPECT_EQ(r.n, c.n) << c.x;
        EXPECT_EQ(r.remainder, c.remainder) << c.x;
    }
    // C++ leaves the conversion of a NaN to an integer undefined, so this result cannot rest on a
    // plain cast.
    EXPECT_EQ(RoundToNearestWithRemainder(std::nan("")).n, INT32_MIN) << "as Windows converts a NaN";
}

} // namespace
