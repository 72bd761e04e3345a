// Settings kept with their channels' names and units, reused on the same recording, on one whose
// columns come in another order, on one that lacks them, and with an ECG source; and a file of the
// first version, which has no names.

#include "ModuleProgramTest.h"
#include "host/session/SettingsFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

const fs::path kOcclusion = TARVIK_SOURCE_DIR "/data/mouse-occlusion.csv";

using KeptSettingsTest = Testing::ModuleProgramTest;

// The sample with its columns (after the time) in the order given, named as given.
std::string columns(const std::vector<std::size_t>& order, const std::vector<std::string>& names) {
    std::ifstream in(kOcclusion);
    std::string line;
    std::getline(in, line);
    std::string text = "Time (s)";
    for (const std::string& name : names)
        text += "," + name;
    text += "\n";
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, ',');)
            cells.push_back(cell);
        text += cells[0];
        for (const std::size_t c : order)
            text += "," + cells[c];
        text += "\n";
    }
    return text;
}

// The loop column's times: the end-diastolic points, as the table prints them.
std::string loopTimes(const std::string& table) {
    std::istringstream lines(table);
    std::string line, times;
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.empty()) {
        std::istringstream cells(line);
        std::string loop, record, time;
        std::getline(cells, loop, '\t');
        std::getline(cells, record, '\t');
        std::getline(cells, time, '\t');
        times += time + " ";
    }
    return times;
}

TEST_F(KeptSettingsTest, ChannelsAreFoundByNameOrTheSettingsAreRefusedNamingBoth) {
    const std::string kept = (folder / "kept.vset").string(), ecg = (folder / "ecg.vset").string();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--save-settings", kept}), 0) << err.str();
    const std::string fromPressure = loopTimes(out.str());
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--ecg", "3", "--save-settings", ecg}), 0) << err.str();
    const std::string fromEcg = loopTimes(out.str());
    ASSERT_NE(fromEcg, fromPressure) << "the R waves lie a sample after the pressure's foot";
    const KeptSettings settings = readSettingsFile(ecg);
    ASSERT_TRUE(settings.channels);
    EXPECT_EQ(*settings.channels,
              (KeptChannels{{0, "Pressure", "mmHg"}, {1, "Volume", "uL"}, KeptChannel{2, "ECG", "mV"}}));

    const std::vector<std::string> names{"Pressure (mmHg)", "Volume (uL)", "ECG (mV)"};
    struct Case {
        const char* name;
        std::string recording;
        std::string settings;
        std::vector<std::string> more;
        int status;
        const std::string* times; // the loops expected; none: refused
        const char* message;      // on standard error
    };
    const Case cases[] = {
        {"the same recording", columns({1, 2, 3}, names), kept, {}, 0, &fromPressure, ""},
        {"columns in another order",
         columns({2, 3, 1}, {names[1], names[2], names[0]}),
         kept,
         {},
         0,
         &fromPressure,
         "warning: rec.csv: the settings' channels are found by name at other numbers: pressure channel 3, "
         "volume channel 1; the recording's channels are taken in the settings' order: 1 \"Pressure "
         "(mmHg)\", "
         "2 \"Volume (uL)\", 3 \"ECG (mV)\"\n"},
        {"other names",
         columns({1, 2}, {"LVP (mmHg)", "Volume (uL)"}),
         kept,
         {},
         1,
         nullptr,
         "kept.vset: the settings analysed channel 1 \"Pressure (mmHg)\" as the pressure, but channel 1 of "
         "the "
         "recording is \"LVP (mmHg)\" and no channel is \"Pressure (mmHg)\": name the channels with "
         "--pressure "
         "and --volume\n"},
        {"the volume's micro written as the micro sign",
         columns({1, 2}, {names[0], "Volume (\xC2\xB5L)"}),
         kept,
         {},
         0,
         &fromPressure,
         ""},
        {"the volume's micro written as the Greek mu",
         columns({1, 2}, {names[0], "Volume (\xCE\xBCl)"}),
         kept,
         {},
         0,
         &fromPressure,
         ""},
        {"other names with the channels named",
         columns({1, 2}, {"LVP (mmHg)", "LVV (uL)"}),
         kept,
         {"--pressure", "LVP", "--volume", "2"},
         0,
         &fromPressure,
         ""},
        {"the ECG kept", columns({1, 2, 3}, names), ecg, {}, 0, &fromEcg, ""},
        {"the ECG kept, moved",
         columns({3, 1, 2}, {names[2], names[0], names[1]}),
         ecg,
         {},
         0,
         &fromEcg,
         "warning: rec.csv: the settings' channels are found by name at other numbers: pressure channel 2, "
         "volume channel 3, ECG channel 1; the recording's channels are taken in the settings' order: 1 "
         "\"Pressure (mmHg)\", 2 \"Volume (uL)\", 3 \"ECG (mV)\"\n"},
        {"the ECG kept, missing",
         columns({1, 2}, {names[0], names[1]}),
         ecg,
         {},
         0,
         &fromPressure,
         "warning: rec.csv: the settings took end-diastole from the R waves of channel 3 \"ECG (mV)\", which "
         "the "
         "recording lacks: end-diastole comes from the pressure, and any loops the settings leave out are "
         "included (name an ECG with --ecg)\n"},
        {"the ECG kept, a peak height given",
         columns({1, 2, 3}, names),
         ecg,
         {"--peak-height", "20"},
         0,
         &fromPressure,
         "warning: rec.csv: the settings took end-diastole from the R waves of channel 3 \"ECG (mV)\"; "
         "--peak-height and --min-period take it from the pressure\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path recording = write("rec.csv", c.recording);
        std::vector<std::string> arguments{"analyze", recording.string(), "--settings", c.settings};
        arguments.insert(arguments.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(run(arguments), c.status);
        std::string expected = c.message;
        for (const std::string file : {"rec.csv", "kept.vset"})
            if (const auto at = expected.find(file); at != std::string::npos)
                expected.replace(at, file.size(), (folder / file).string());
        EXPECT_EQ(err.str(), expected.empty() ? "" : "vantrel: " + expected);
        if (c.times) {
            EXPECT_EQ(loopTimes(out.str()), *c.times);
        }
    }
}

// The loops a settings file keeps unchecked are left out again, as the desktop opened with the same
// file leaves them out: the table marks them, the summary and the relations are those of the other
// loops, and a line names them; --exclude leaves out more. A file that cannot tell which recording they
// belong to leaves them out with a warning. An analysis that finds other loops than those the settings
// were saved with (another stretch) leaves none of them out, and says so.
TEST_F(KeptSettingsTest, LoopsTheSettingsLeaveOutAreLeftOutAgainAndNamed) {
    const std::string kept = (folder / "kept.vset").string();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--exclude", "3-4", "--save-settings", kept}), 0)
        << err.str();
    const std::string excluded = out.str();
    ASSERT_NE(excluded.find("\nloops included\t63\n"), std::string::npos) << excluded;

    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--settings", kept}), 0) << err.str();
    EXPECT_EQ(out.str(), excluded);
    EXPECT_NE(err.str().find("vantrel: " + kept +
                             ": the settings leave out loops 3-4 (unchecked in the loop view when they were "
                             "saved): marked excluded, and left out of the summary and the relations\n"),
              std::string::npos)
        << err.str();

    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--exclude", "3-5"}), 0) << err.str();
    const std::string more = out.str();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--settings", kept, "--exclude", "5"}), 0) << err.str();
    EXPECT_EQ(out.str(), more);

    // A file of an earlier version keeps no mark of the recording: they are left out, and it is said
    // that the file cannot tell whether this is their recording.
    KeptSettings unmarked = readSettingsFile(kept);
    ASSERT_TRUE(unmarked.recordingMark);
    unmarked.recordingMark.reset();
    const fs::path earlier = write("earlier.vset", settingsFileText(unmarked));
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--settings", earlier.string()}), 0) << err.str();
    EXPECT_EQ(out.str(), excluded);
    EXPECT_NE(err.str().find("vantrel: warning: " + earlier.string() +
                             ": the settings leave out loops 3-4 (unchecked in the loop view when they were "
                             "saved): marked excluded, and left out of the summary and the relations; the "
                             "settings do not say which recording they were saved with (an earlier version "
                             "saved them): check that it was this one\n"),
              std::string::npos)
        << err.str();

    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--from", "2", "--to", "6"}), 0) << err.str();
    const std::string stretch = out.str();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--settings", kept, "--from", "2", "--to", "6"}), 0)
        << err.str();
    EXPECT_EQ(out.str(), stretch);
    EXPECT_NE(err.str().find("vantrel: warning: " + kept +
                             ": the settings leave out loops 3-4 of the loops they were saved with, but this "
                             "analysis found other loops: every loop is included\n"),
              std::string::npos)
        << err.str();

    // Settings that took end-diastole from the ECG, whose loops the pressure's beats replace: their own
    // loops are found first, and the ones they leave out are named as left aside.
    const std::string ecg = (folder / "ecg.vset").string();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--ecg", "3", "--exclude", "3-4", "--save-settings", ecg}),
              0)
        << err.str();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--settings", ecg, "--peak-height", "20"}), 0)
        << err.str();
    EXPECT_NE(out.str().find("\nloops included\t65\n"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("vantrel: warning: " + ecg +
                             ": the settings leave out loops 3-4 of the loops they were saved with, but this "
                             "analysis found other loops: every loop is included\n"),
              std::string::npos)
        << err.str();
}

// Settings saved with a stretch, used on another recording, take it at the same samples from the
// record's start: where that falls on this recording's clock is said, and where it runs past the end.
TEST_F(KeptSettingsTest, AStretchOfAnotherRecordingIsSaidWhereItFallsHere) {
    const std::string kept = (folder / "stretch.vset").string();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--from", "2", "--to", "6", "--save-settings", kept}), 0)
        << err.str();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--settings", kept}), 0) << err.str();
    EXPECT_EQ(err.str().find("stretch"), std::string::npos) << err.str();
    // The recording from 2.345 s on: its clock starts there.
    const std::string whole = columns({1, 2, 3}, {"Pressure (mmHg)", "Volume (uL)", "ECG (mV)"});
    std::size_t at = whole.find('\n') + 1;
    const std::size_t header = at;
    for (int row = 0; row < 2345; ++row)
        at = whole.find('\n', at) + 1;
    const fs::path cut = write("cut.csv", whole.substr(0, header) + whole.substr(at));
    ASSERT_EQ(run({"analyze", cut.string(), "--settings", kept}), 0) << err.str();
    EXPECT_NE(
        err.str().find("vantrel: warning: " + kept +
                       ": the settings analysed a stretch of another recording: here it is taken at the "
                       "same samples from the record's start, 4.345 s to 8.345 s, past the record's end "
                       "at 8 s (give the stretch with --from and --to)\n"),
        std::string::npos)
        << err.str();
    // A recording that ends inside the stretch: where the stretch fell is said first.
    const fs::path shortOne = write("short.csv", whole.substr(0, header) + whole.substr(header, at - header));
    run({"analyze", shortOne.string(), "--settings", kept});
    EXPECT_TRUE(
        err.str().starts_with("vantrel: warning: " + kept +
                              ": the settings analysed a stretch of another recording: here it is taken "
                              "at the same samples from the record's start, 2 s to 6 s, past the record's "
                              "end at 2.345 s"))
        << err.str();
    // A recording at a quarter of the rate: the same samples lie four times as late.
    std::string slow = whole;
    for (std::size_t line = slow.find('\n') + 1; line < slow.size(); line = slow.find('\n', line) + 1) {
        const std::size_t comma = slow.find(',', line);
        const double time = std::stod(slow.substr(line, comma - line)) * 4.0;
        slow.replace(line, comma - line, std::to_string(time));
    }
    const fs::path slower = write("slower.csv", slow);
    run({"analyze", slower.string(), "--settings", kept});
    EXPECT_NE(
        err.str().find(": the settings analysed a stretch of another recording: here it is taken at the same "
                       "samples from the record's start, 8 s to 24 s (give the stretch"),
        std::string::npos)
        << err.str();
}

// A file of the first version keeps no names: the channels are the module's numbers, as before,
// and one whose numbers the recording lacks is refused with what to do.
TEST_F(KeptSettingsTest, AFileOfTheFirstVersionIsReadStill) {
    const std::string kept = (folder / "kept.vset").string();
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--save-settings", kept}), 0) << err.str();
    const std::string times = loopTimes(out.str());
    const KeptSettings settings = readSettingsFile(kept);
    const fs::path old = write("old.vset", settingsFileText({settings.streams, std::nullopt}));
    ASSERT_EQ(run({"analyze", kOcclusion.string(), "--settings", old.string()}), 0) << err.str();
    EXPECT_EQ(loopTimes(out.str()), times);
    const fs::path one = write("one.csv", columns({1}, {"LVP (mmHg)"}));
    EXPECT_EQ(run({"analyze", one.string(), "--settings", old.string()}), 1);
    EXPECT_NE(
        err.str().find(": the module analysed no channels: the settings name channels the recording lacks; "
                       "name them with --pressure and --volume\n"),
        std::string::npos)
        << err.str();
}

} // namespace
} // namespace Vantrel
