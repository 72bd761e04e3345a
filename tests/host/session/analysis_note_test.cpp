// The line a window's status gives an analysis: the loops, those that look implausible, the
// relations that cannot be a heart's, and without loops why, in words a physiologist acts on.

#include "host/session/AnalysisNote.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Vantrel {
namespace {

Recording recording() {
    return Recording(std::vector<ChannelInfo>{{"Pressure", "mmHg"}, {"Volume", "uL"}, {"ECG", "mV"}});
}

TEST(AnalysisNote, SaysWhyNoLoopWasFound) {
    Recording channels = recording();
    channels.addRecord(Record(0.001, {std::vector<float>(2000, 5.0F), std::vector<float>(2000, 30.0F),
                                      std::vector<float>(2000, 0.0F)}));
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
        "No loops: the only R wave of channel 3 \"ECG (mV)\" opens no loop in the stretch analysed (a loop "
        "runs from one R wave to the next); analyse the whole channel or a longer selection");
    EXPECT_EQ(
        analysisNote(outcome, channels, 2),
        "No loops: the 2 R waves of channel 3 \"ECG (mV)\" open no loop in the stretch analysed (a loop "
        "runs from one R wave to the next); analyse the whole channel or a longer selection");

    // Every record's detection finished without an R wave and with a stretch it cannot read: the lead
    // cannot be read. A record it has not finished, or one without such a stretch, says nothing of that.
    const auto detection = [](bool unreadable) {
        auto made = std::make_shared<RWaveDetection>();
        if (unreadable)
            made->unreadable.push_back({0, 2000});
        return std::shared_ptr<const RWaveDetection>(std::move(made));
    };
    const std::string unreadable = "No loops: channel 3 \"ECG (mV)\" cannot be read: no R wave stands out "
                                   "of its noise; find end-diastole from the pressure (Tarvik > Settings...)";
    const std::string noWaves = analysisNote(outcome, channels, 0);
    outcome.rWaves = {detection(true)};
    EXPECT_EQ(analysisNote(outcome, channels, 0), unreadable);
    // An ECG none of whose samples is there says so.
    Recording empty = recording();
    empty.addRecord(Record(0.001, {std::vector<float>(2000, 5.0F), std::vector<float>(2000, 30.0F),
                                   std::vector<float>(2000, std::nanf(""))}));
    EXPECT_EQ(analysisNote(outcome, empty, 0),
              "No loops: channel 3 \"ECG (mV)\" cannot be read: it holds no samples; find end-diastole from "
              "the pressure (Tarvik > Settings...)");
    for (const auto& other : {detection(false), std::shared_ptr<const RWaveDetection>()}) {
        outcome.rWaves = {detection(true), other};
        EXPECT_EQ(analysisNote(outcome, channels, 0), noWaves);
    }
}

// A new recording before sampling, or one just started: no samples to find a loop in, whatever the
// channels and settings (it said the pressure rose too little).
TEST(AnalysisNote, SaysThereAreNoSamplesYet) {
    Recording channels = recording();
    AnalysisOutcome outcome;
    const std::string none =
        "No loops: the recording has no samples yet; start sampling (File > Start "
        "Sampling), with Tarvik > Analyze while sampling on to find the loops as they come in";
    for (const std::optional<std::size_t> ecg :
         {std::optional<std::size_t>{}, std::optional<std::size_t>{2}}) {
        outcome.channels = {0, 1, ecg};
        EXPECT_EQ(analysisNote(outcome, channels, 0), none);
        // Settings that analyse the selection: there is nothing to select yet.
        outcome.region = std::make_pair(HostTickPosition{0, 0}, HostTickPosition{0, 0});
        EXPECT_EQ(analysisNote(outcome, channels, 0), none);
        outcome.region.reset();
    }
    outcome.channels = {0, 1, std::nullopt};
    channels.startSampling(0.001);
    EXPECT_EQ(analysisNote(outcome, channels, std::nullopt), "No loops yet: no samples have come in");
    channels.appendBlock(std::vector<std::vector<float>>{{5.0F}, {30.0F}, {0.0F}});
    EXPECT_NE(analysisNote(outcome, channels, std::nullopt).find("rises less than"), std::string::npos)
        << "samples that rise too little";
}

// Settings answered with the selection as the region while nothing is selected, or the Sampling step
// before sampling: the module analyses an empty stretch, whatever the channels' signals.
TEST(AnalysisNote, SaysTheStretchAnalysedWasEmpty) {
    Recording channels = recording();
    for (int record = 0; record < 2; ++record)
        channels.addRecord(Record(0.001, {std::vector<float>(100, 5.0F), std::vector<float>(100, 30.0F),
                                          std::vector<float>(100, 0.0F)}));
    AnalysisOutcome outcome;
    const std::string empty = "No loops: the stretch analysed is empty, as nothing was selected on the Strev "
                              "View; select the stretch to analyse, or analyse the whole channel (Tarvik > "
                              "Settings...)";
    for (const std::optional<std::size_t> ecg :
         {std::optional<std::size_t>{}, std::optional<std::size_t>{2}}) {
        outcome.channels = {0, 1, ecg};
        outcome.region = std::make_pair(HostTickPosition{0, 0}, HostTickPosition{0, 0});
        EXPECT_EQ(analysisNote(outcome, channels, 0), empty);
        outcome.region = std::make_pair(HostTickPosition{1, 40}, HostTickPosition{1, 40});
        EXPECT_EQ(analysisNote(outcome, channels, 0), empty);
        outcome.region = std::make_pair(HostTickPosition{0, 40}, HostTickPosition{0, 41});
        EXPECT_NE(analysisNote(outcome, channels, 0), empty);
    }
    // The workflow's Sampling step on a recorded file: the stretch begins at the record sampling would
    // add next, and its end is the recording's (an open end read as the last sample).
    outcome.region = std::make_pair(HostTickPosition{2, 0}, HostTickPosition{1, 100});
    EXPECT_EQ(
        analysisNote(outcome, channels, 0),
        "No loops yet: in the workflow's Sampling step the stretch analysed begins after the recording's "
        "end, where sampling adds its next record; go on to a later step to analyse what is recorded");
    // Analysing while sampling: the stretch of a record just started grows from nothing.
    Recording sampled = recording();
    sampled.startSampling(0.001);
    outcome.region = std::make_pair(HostTickPosition{0, 0}, HostTickPosition{0, 0});
    EXPECT_NE(analysisNote(outcome, sampled, 0), empty);
}

TEST(AnalysisNote, NamesWhatDoesNotLookLikeAHeart) {
    const Recording channels = recording();
    AnalysisOutcome outcome;
    outcome.channels = {0, 1, std::nullopt};
    outcome.table.rows.resize(3);
    for (std::size_t i = 0; i < 3; ++i)
        outcome.table.rows[i].loop = static_cast<std::int64_t>(i) + 1;
    EXPECT_EQ(analysisNote(outcome, channels, std::nullopt), "3 loops");
    // A loop left out (unchecked, or by the settings) is counted as the table's summary counts it.
    outcome.table.rows[0].excluded = true;
    EXPECT_EQ(analysisNote(outcome, channels, std::nullopt), "3 loops, 2 included");
    outcome.table.rows[0].excluded = false;
    // The rule of the beat interval, the fourth.
    outcome.table.rows[1].doubts.push_back({3, "beat interval far from its neighbours'"});
    outcome.table.relationDoubts.push_back("the ESPVR falls (Ees -1.71 mmHg/uL)");
    outcome.table.relations.push_back({"ESPVR", {"r²", ""}, 0.32, {}});
    const std::string narrow = "the loops' volumes span 1.13 % of their mean, less than 10 %";
    for (const char* relation : {"EDPVR", "PRSW", "dP/dt max-EDV"})
        outcome.table.relations.push_back({relation, {"not defined", ""}, std::nan(""), narrow});
    const std::string note = analysisNote(outcome, channels, std::nullopt);
    EXPECT_EQ(note.substr(0, 28), "3 loops; loop 2 looks implau");
    EXPECT_NE(note.find("; loop 2 looks implausible, unchecking it in the loop view leaves it out;"),
              std::string::npos)
        << note;
    // The relations in the words of `vantrel analyze`'s warnings.
    EXPECT_NE(note.find("; the relations cannot be a heart's: the ESPVR falls (Ees -1.71 mmHg/uL)"),
              std::string::npos)
        << note;
    EXPECT_NE(note.find("; the loops' points scatter about ESPVR (r² 0.32): r² below 0.8"), std::string::npos)
        << note;
    EXPECT_NE(note.find("; EDPVR, PRSW and dP/dt max-EDV not defined: " + narrow), std::string::npos) << note;
    // What to do before why, the reasons last: a narrow status line cuts them, not the remedy.
    EXPECT_TRUE(note.ends_with("; what looks implausible: beat interval far from its neighbours': 2"))
        << note;
    outcome.table.rows[2].doubts.push_back({3, "beat interval far from its neighbours'"});
    EXPECT_NE(analysisNote(outcome, channels, std::nullopt)
                  .find("; loops 2-3 look implausible, unchecking them in the loop view leaves them out;"),
              std::string::npos);
}

// Loops too few for the pressure's beats are named with what to try, as `vantrel analyze` names them:
// the peak height that finds every beat, or, with end-diastole from an ECG, the ECG.
TEST(AnalysisNote, NamesLoopsTooFewForThePressuresBeats) {
    Recording channels = recording();
    channels.addRecord(Record(
        0.001, {std::vector<float>(10, 5.0F), std::vector<float>(10, 30.0F), std::vector<float>(10, 0.0F)}));
    AnalysisOutcome outcome;
    outcome.channels = {0, 1, std::nullopt};
    outcome.table.rows.resize(32);
    PressureBeats beats;
    beats.count = 83;
    beats.smallestRise = 20.25;
    beats.typicalRise = 41.0;
    beats.largestRise = 45.5;
    beats.typicalPeriod = 0.12;
    // The loops a beat apart, where the pressure's smaller beats are passed over for their height; then
    // two beats apart, where a minimum period between peaks passes over every other beat.
    const auto apart = [&](double seconds) {
        for (std::size_t i = 0; i < outcome.table.rows.size(); ++i)
            outcome.table.rows[i].time = seconds * static_cast<double>(i);
    };
    apart(0.12);
    EXPECT_EQ(analysisNote(outcome, channels, std::nullopt, &beats),
              "32 loops; only 32 loops for 83 beats: the pressure rises 20.2 mmHg to 45.5 mmHg in its beats "
              "(typically 41 mmHg); a minimum peak height of 20 finds them (Tarvik > Settings...)");
    apart(0.24);
    EXPECT_EQ(
        analysisNote(outcome, channels, std::nullopt, &beats),
        "32 loops; only 32 loops for 83 beats: the loops come 0.24 s apart or more where the pressure beats "
        "every "
        "0.12 s: a minimum period between peaks passes over beats; a minimum period of 0.06 s finds them "
        "(Tarvik > Settings...)");
    outcome.channels.ecg = 2;
    EXPECT_EQ(
        analysisNote(outcome, channels, std::nullopt, &beats),
        "32 loops; only 32 loops for 83 beats: channel 3 \"ECG (mV)\" shows R waves at only 33 of them; "
        "check that it is this heart's ECG, or find end-diastole from the pressure (Tarvik > "
        "Settings...)");
    // A loop for each beat but the record's first and last: enough.
    outcome.table.rows.resize(81);
    EXPECT_EQ(analysisNote(outcome, channels, std::nullopt, &beats), "81 loops");
}

// A channel without a unit, shown in V as any such channel is, is named with what to do about it, as
// `vantrel analyze` names it; so is one whose unit does not fit its role.
TEST(AnalysisNote, NamesAChannelWithoutAUnitOrWithOneThatDoesNotFit) {
    const Recording channels(std::vector<ChannelInfo>{{"Pressure", "mV"}, {"Volume", ""}});
    AnalysisOutcome outcome;
    outcome.channels = {0, 1, std::nullopt};
    outcome.table.rows.resize(2);
    EXPECT_EQ(
        analysisNote(outcome, channels, std::nullopt),
        "2 loops; the pressure channel 1 \"Pressure (mV)\" has the unit \"mV\", which is not a unit of "
        "pressure (mmHg, kPa, cmH2O, ...); the volume channel 2 \"Volume\" has no unit, so its values are "
        "taken as recorded and shown in V; name its unit in the recording's header, as \"Volume (uL)\"");
}

// A selection shorter than two beats holds no loop from one end-diastole to the next, whatever the
// pressure's height: the note names the stretch and the beat (1 kHz, 0.125 s beats of 100 mmHg).
TEST(AnalysisNote, SaysTheStretchAnalysedHoldsLessThanTwoBeats) {
    std::vector<float> pressure(4000), volume(4000, 30.0F);
    for (std::size_t i = 0; i < pressure.size(); ++i)
        pressure[i] = i % 125 < 40 ? 100.0F * std::sin(static_cast<float>(i % 125) * 3.14159F / 40.0F) : 5.0F;
    Recording channels({{"Pressure", "mmHg"}, {"Volume", "uL"}});
    channels.addRecord(Record(0.001, {pressure, volume}));
    AnalysisOutcome outcome;
    outcome.channels = {0, 1, std::nullopt};
    outcome.region = std::make_pair(HostTickPosition{0, 1000}, HostTickPosition{0, 1200});
    EXPECT_EQ(
        analysisNote(outcome, channels, std::nullopt),
        "No loops: the 0.2 s selected holds less than two beats (0.125 s each); select a longer stretch, or "
        "analyse the whole channel (Tarvik > Settings...)");
    // Two beats and more: the pressure is what the note looks at.
    outcome.region = std::make_pair(HostTickPosition{0, 1000}, HostTickPosition{0, 1250});
    const std::string note = analysisNote(outcome, channels, std::nullopt);
    EXPECT_TRUE(note.starts_with("No loops: channel 1 \"Pressure (mmHg)\" rises less")) << note;
}

} // namespace
} // namespace Vantrel
