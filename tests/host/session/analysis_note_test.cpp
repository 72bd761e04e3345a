// The line a window's status gives an analysis: the loops, those that look implausible, the
// relations that cannot be a heart's, and without loops why, in words a physiologist acts on.

#include "host/session/AnalysisNote.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

Recording recording() {
    return Recording(std::vector<ChannelInfo>{{"Pressure", "mmHg"}, {"Volume", "uL"}, {"ECG", "mV"}});
}

TEST(AnalysisNote, SaysWhyNoLoopWasFound) {
    const Recording channels = recording();
    AnalysisOutcome outcome;
    outcome.channels = {0, 1, std::nullopt};
    EXPECT_EQ(analysisNote(outcome, channels, std::nullopt),
              "No loops: channel 1 \"Pressure (mmHg)\" rises less than the minimum peak height in its beats; "
              "check that it is the left-ventricular pressure and lower the minimum peak height (Tarvik > "
              "Settings...)");
    outcome.channels.ecg = 2;
    EXPECT_EQ(analysisNote(outcome, channels, 0),
              "No loops: no R waves were found in channel 3 \"ECG (mV)\"; check that it is this heart's ECG, "
              "or find end-diastole from the pressure (Tarvik > Settings...)");
    EXPECT_EQ(
        analysisNote(outcome, channels, 1),
        "No loops: the 1 R waves of channel 3 \"ECG (mV)\" open no loop in the stretch analysed (a loop "
        "runs from one R wave to the next); analyse the whole channel or a longer selection");
}

TEST(AnalysisNote, NamesWhatDoesNotLookLikeAHeart) {
    const Recording channels = recording();
    AnalysisOutcome outcome;
    outcome.table.rows.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        outcome.table.rows[i].loop = static_cast<std::int64_t>(i) + 1;
    EXPECT_EQ(analysisNote(outcome, channels, std::nullopt), "3 loops");
    outcome.table.rows[1].doubts.push_back({1, "beat interval far from its neighbours'"});
    outcome.table.relationDoubts.push_back("the ESPVR falls (Ees -1.71 mmHg/uL)");
    outcome.table.relations.push_back({"ESPVR", {"r²", ""}, 0.32, {}});
    const std::string note = analysisNote(outcome, channels, std::nullopt);
    EXPECT_EQ(note.substr(0, 28), "3 loops; loop 2 looks implau");
    EXPECT_NE(note.find("unchecking them in the loop view leaves them out"), std::string::npos);
    EXPECT_NE(note.find("; the ESPVR falls (Ees -1.71 mmHg/uL)"), std::string::npos);
    EXPECT_NE(note.find("; the loops' points scatter about ESPVR (r² 0.32)"), std::string::npos);
}

} // namespace
} // namespace Vantrel
