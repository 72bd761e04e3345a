/*
 * Runs the whole command through runProgram, with string streams for its output and a FakeAnalyzer
 * in place of the real analysis, and checks the exit status, both streams and the files left
 * behind. The recordings are small texts written to a temporary folder, apart from the bundled
 * sample. The statuses expected here are 0 for success, 1 for a file or an analysis that fails, 2
 * for bad arguments, 3 for no loops and 4 for far fewer loops than beats. The streams are emptied
 * before each run, so a check speaks of the latest run alone.
 */
#include "host/frontend/Program.h"
#include "host/session/RecordingFile.h"

#include "FakeAnalyzer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

using Testing::Outcome;

class ProgramTest : public Testing::TempFolderTest {
protected:
    // Empties both streams, then runs the command with a fake analyzer that ends as outcome says.
    // The views point into arguments, which is taken by value and so outlives the call.
    int run(std::vector<std::string> arguments, Outcome outcome = Outcome::Loops) {
        out.str("");
        err.str("");
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        return runProgram(views, out, err, [&] { return std::make_unique<Testing::FakeAnalyzer>(outcome); });
    }

    std::ostringstream out, err;
};

TEST_F(ProgramTest, PrintsTheTableOfARecordOrWritesItToAFile) {
    // The recording has no time column, so its times come from the rate: at 2 samples per second
    // the four rows lie at 0, 0.5, 1 and 1.5 s.
    const fs::path recording = write("rec.csv", "Pressure (mmHg);Volume [uL]\n1;10\n2;20\n3;30\n4;40\n");
    ASSERT_EQ(run({"analyze", recording.string(), "--rate", "2"}), 0) << err.str();
    // The fake finds a loop a second, at rows 1 and 3, with pressures 1 and 3 and volumes 10 and
    // 30. The means are 2 and 20; the SD divides by n - 1, giving sqrt(2) = 1.41421 and sqrt(200)
    // = 14.1421.
    EXPECT_EQ(out.str(), "loop\trecord\ttime (s)\tP (mmHg)\tV "
                         "(uL)\texcluded\timplausible\n1\t1\t0\t1\t10\t\t\n2\t1\t1\t3\t30\t\t\n\n"
                         "loops found\t2\nloops included\t2\nstatistic\t\t\tP (mmHg)\tV (uL)\n"
                         "mean\t\t\t2\t20\nSD\t\t\t1.41421\t14.1421\nn\t\t\t2\t2\n");
    EXPECT_EQ(err.str(), "");

    const fs::path output = folder / "loops.csv";
    // Here the options are joined to their values with "=" and one stands before the recording;
    // both forms must be understood.
    ASSERT_EQ(run({"analyze", "--format=csv", recording.string(), "--rate=2", "-o", output.string()}), 0);
    EXPECT_EQ(out.str(), "");
    // The 29 characters are the first four column names with their commas, enough to show that the
    // delimiter changed.
    EXPECT_EQ(contents(output).substr(0, 29), "loop,record,time (s),P (mmHg)");
}

TEST_F(ProgramTest, AnalysesTheBundledSampleWithoutARecording) {
    ASSERT_TRUE(fs::exists(defaultSamplePath()));
    // The fake finds a loop a second, far fewer than the sample's beats: the results are written and
    // the status and a line on err say so, with end-diastole from the pressure (loops a second apart
    // where the pressure beats every 0.12 s, as a minimum period would space them) or from the ECG.
    const struct {
        // The first case finds end-diastole from the pressure, the second from the ECG, and the
        // reason given on err must differ accordingly.
        std::vector<std::string> arguments;
        const char* why;
    } cases[] = {
        {{"analyze"}, "the loops come 1 s apart or more where the pressure beats every 0.12 s"},
        {{"analyze", "--ecg", "3"}, "channel 3 \"ECG (mV)\" shows R waves at only 9 of them"},
    };
    for (const auto& c : cases) {
        // The two cases have 1 and 3 arguments, so the size is enough to tell them apart in a
        // failure.
        SCOPED_TRACE(c.arguments.size());
        // Status 4 still comes with a full table on out, unlike status 3, where nothing is
        // written.
        ASSERT_EQ(run(c.arguments), 4) << err.str();
        EXPECT_NE(out.str().find("loops found\t8\n"), std::string::npos) << out.str();
        EXPECT_NE(err.str().find("only 8 loops found for 66 beats"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.why), std::string::npos) << err.str();
    }
}

TEST_F(ProgramTest, RefusesAMalformedRecordingNamingLineAndColumnAndWritesNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"unknown delimiter", "Time (s)|Pressure (mmHg)|Volume (uL)\n0|1|2\n0.001|1|2\n", "line 2"},
        {"non-numeric cell", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.001,1,x2\n", "line 3, column 3"},
        {"ragged row", "Time (s)\tPressure (mmHg)\tVolume (uL)\n0\t1\t2\n0.001\t1\n", "line 3"},
        {"time not increasing", "Time (s);Pressure (mmHg);Volume (uL)\n0;1;2\n0;1;2\n", "line 3, column 1"},
        {"missing channel", "Time (s),Pressure (mmHg),Flow (mL/s)\n0,1,2\n0.001,1,2\n",
         "no channel looks like the volume"},
    };
    const fs::path output = folder / "loops.tsv";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path recording = write("bad.csv", c.text);
        EXPECT_EQ(run({"analyze", recording.string(), "-o", output.string()}), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(err.str().starts_with("vantrel: " + recording.string() + ": ")) << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        const std::string message = err.str();
        // A single line break, at the end, means that the whole refusal fits on one line.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
        EXPECT_FALSE(fs::exists(output));
    }
}

// The output may be touched only once there are results: a failed analysis must leave the earlier
// file as it was, and a recording that does not exist ends with the same status.
TEST_F(ProgramTest, KeepsAnEarlierOutputWhenTheAnalysisFails) {
    const fs::path recording = write("rec.csv", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.5,1,2\n");
    const fs::path output = write("loops.tsv", "earlier results\n");
    EXPECT_EQ(run({"analyze", recording.string(), "-o", output.string()}, Outcome::Failure), 1);
    EXPECT_EQ(err.str(), "vantrel: " + recording.string() +
                             ": cannot analyse the recording: no end-diastolic points found\n");
    EXPECT_EQ(contents(output), "earlier results\n");
    EXPECT_EQ(run({"analyze", (folder / "none.csv").string()}), 1);
    EXPECT_NE(err.str().find("none.csv"), std::string::npos);
}

TEST_F(ProgramTest, RefusesTheBadCasesWithTheirStatusAndOneLine) {
    const fs::path recording = write("rec.csv", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.5,1,2\n");
    // Without a time column the command has to use --rate, so the bad rates below are really
    // looked at.
    const fs::path untimed = write("untimed.csv", "Pressure (mmHg),Volume (uL)\n1,2\n1,2\n");
    // Two other names for the recording. Comparing paths would miss both, and resolving links
    // would still miss the hard link, which is no link to follow but the same file under a second
    // name.
    fs::create_symlink(recording, folder / "link.csv");
    fs::create_hard_link(recording, folder / "hard.csv");
    fs::create_directory(folder / "folder");
    // 3e38 is a finite number that even a float can hold, so it is refused for its size and not as
    // unreadable text.
    const std::string huge = write("huge.csv", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.5,3e38,2\n");
    // Two samples 1e-9 s apart make 1e+09 per second, above the upper limit of 1000000.
    const std::string fast = write("fast.csv", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n1e-9,1,2\n");
    // Two samples 10 s apart make 0.1 per second, below the lower limit of 1.
    const std::string slow = write("slow.csv", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n10,1,2\n");
    const std::string rec = recording.string();
    // The shared start of two messages. A rate given as an option is a usage error with status 2,
    // whereas a rate that follows from the times in the recording is a fault of the file, with
    // status 1.
    const std::string rate = "--rate takes a number of samples per second from 1 to 1000000, not ";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // The end of the one line on err, so that a case may leave out the start of a long
        // message.
        std::string message;
    } cases[] = {
        {{"analyze", rec, "-o", rec},
         2,
         "the output " + rec + " is the recording " + rec + "; the results would replace it"},
        {{"analyze", rec, "--save-settings", rec},
         2,
         "the output " + rec + " is the recording " + rec + "; the results would replace it"},
        {{"analyze", rec, "-o", (folder / "link.csv").string()},
         2,
         "is the recording " + rec + "; the results would replace it"},
        {{"analyze", (folder / "link.csv").string(), "--output", (folder / "hard.csv").string()},
         2,
         "link.csv; the results would replace it"},
        {{"analyze", (folder / "folder").string()},
         1,
         "cannot read " + (folder / "folder").string() + ": it is a folder, not a file"},
        {{"analyze", "/dev/null"}, 1, "cannot read /dev/null: it is a device, pipe or socket, not a file"},
        {{"analyze", rec, "-o", (folder / "folder").string()},
         1,
         "cannot write " + (folder / "folder").string() + ": it is a folder"},
        {{"analyze", untimed.string(), "--rate", "1e308"}, 2, rate + "\"1e308\""},
        {{"analyze", untimed.string(), "--rate", "1e-300"}, 2, rate + "\"1e-300\""},
        {{"analyze", huge},
         1,
         huge + ": the sample of \"Pressure (mmHg)\" at 0.5 s is 3e+38, beyond the 1000000000 in magnitude "
                "that the analysis takes"},
        {{"analyze", fast}, 1, fast + ": a sample rate of 1e+09 per second; the analysis takes 1 to 1000000"},
        {{"analyze", slow}, 1, slow + ": a sample rate of 0.1 per second; the analysis takes 1 to 1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(run(c.arguments), c.status);
        EXPECT_EQ(out.str(), "");
        const std::string message = err.str();
        EXPECT_TRUE(message.starts_with("vantrel: ") && message.ends_with(c.message + "\n")) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    }
    // The recording was named as an output four times, under its own name and through both links,
    // and must still hold its first text.
    EXPECT_EQ(contents(recording), "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.5,1,2\n");
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
}

TEST_F(ProgramTest, AFailedWriteToStandardOutputIsAFailure) {
    // A stream buffer that takes nothing, as a full device or a closed stream.
    struct Refusing : std::streambuf {
        // The buffer has no room of its own, so each character written goes through overflow, and
        // the end-of-file answer puts the stream in a failed state.
        int_type overflow(int_type) override { return traits_type::eof(); }
    } refusing;
    std::ostream full(&refusing);
    const fs::path recording = write("rec.csv", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.5,1,2\n");
    // The table, the help and the version are separate paths to standard output, and each must
    // notice the failed write.
    for (const std::vector<std::string_view>& arguments :
         {std::vector<std::string_view>{"analyze", recording.c_str()}, {"--help"}, {"--version"}}) {
        err.str("");
        EXPECT_EQ(runProgram(arguments, full, err, [] { return std::make_unique<Testing::FakeAnalyzer>(); }),
                  1);
        EXPECT_TRUE(err.str().starts_with("vantrel: cannot write to standard output")) << err.str();
        // The error state stays on the stream. Left there, the next run would meet a stream that
        // had already failed instead of failing by its own write.
        full.clear();
    }
}

TEST_F(ProgramTest, LeavesTheRecordingAndResultsOfAWrittenRunToTheLeftovers) {
    const fs::path recording = write("rec.csv", "Pressure (mmHg);Volume [uL]\n1;10\n2;20\n3;30\n4;40\n");
    // Like run(), but lets the test hand over a Leftovers, or null for none.
    const auto runWith = [&](const std::vector<std::string_view>& arguments, Leftovers* leftovers) {
        out.str("");
        err.str("");
        return runProgram(
            arguments, out, err, [] { return std::make_unique<Testing::FakeAnalyzer>(); }, {}, leftovers);
    };
    const std::vector<std::string_view> analyze{"analyze", recording.c_str(), "--rate", "2"};
    ASSERT_EQ(runWith(analyze, nullptr), 0) << err.str();
    // The output of the run without a Leftovers is the measure: handing one over must not change a
    // character of the results.
    const std::string freed = out.str();
    Leftovers leftovers;
    ASSERT_EQ(runWith(analyze, &leftovers), 0) << err.str();
    EXPECT_EQ(out.str(), freed);
    EXPECT_FALSE(leftovers.empty());
    // A run that writes no results leaves nothing: its process ends as any other.
    Leftovers none;
    // The same object goes through a run that only prints help and one that fails on a missing
    // recording, and must still be empty after both.
    EXPECT_EQ(runWith({"analyze", "--help"}, &none), 0);
    EXPECT_EQ(runWith({"analyze", (folder / "missing.csv").c_str()}, &none), 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(ProgramTest, SaysWhyNoLoopsWereFoundWithItsOwnExitStatusAndWritesNothing) {
    // Channels are numbered without the time column: LVP is channel 1, the volume 2 and the ECG 3,
    // although the ECG is the fourth column of the file.
    const fs::path recording = write("rec.csv", "Time (s),LVP (kPa),Volume (uL),ECG\n0,1,2,0\n0.5,1,2,0\n");
    const fs::path output = folder / "loops.tsv";
    // No loops is an outcome of its own, with status 3 instead of the 1 of a failed analysis, but
    // it creates no output either.
    EXPECT_EQ(run({"analyze", recording.string(), "-o", output.string()}, Outcome::NoLoops), 3);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(err.str(), "vantrel: " + recording.string() +
                             ": no loops found; channel 1 \"LVP (kPa)\" shows no beats: check that it is the "
                             "left-ventricular pressure (--pressure)\n");
    // With --ecg the advice turns from the pressure channel to the ECG. The channel is chosen by
    // its name here, while the test of the bundled sample chooses it by number.
    EXPECT_EQ(run({"analyze", recording.string(), "--ecg", "ECG"}, Outcome::NoLoops), 3);
    EXPECT_NE(err.str().find("check that channel 3 \"ECG\" is an ECG with one R wave a beat"),
              std::string::npos)
        << err.str();
}

TEST_F(ProgramTest, WarnsOfAChannelUnitThatDoesNotFitItsRoleAndGoesOn) {
    // The header calls the channel a pressure but gives it a unit of voltage; the name decides the
    // role, and the unit leads to a warning only.
    const fs::path recording = write("rec.csv", "Pressure (mV);Volume (mL)\n1;10\n2;20\n");
    ASSERT_EQ(run({"analyze", recording.string(), "--rate", "1"}), 0);
    EXPECT_EQ(err.str(), "vantrel: warning: " + recording.string() +
                             ": the pressure channel 1 \"Pressure (mV)\" has the unit \"mV\", which is not a "
                             "unit of pressure (mmHg, kPa, cmH2O, ...)\n");
    // The warning goes to err and the table still goes to out: two samples at 1 per second give
    // the fake's two loops.
    EXPECT_NE(out.str().find("loops found\t2"), std::string::npos);
}

TEST_F(ProgramTest, AnswersHelpAndUsageErrors) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.str().find("usage: vantrel analyze"), std::string::npos);
    // The line break is part of the text looked for, so wrapping the help differently breaks this
    // check.
    EXPECT_NE(out.str().find("3 when a recording gives\nno loops"), std::string::npos);
    EXPECT_EQ(run({"analyze", "--help"}), 0);
    EXPECT_NE(out.str().find("--format tsv|csv"), std::string::npos);
    EXPECT_EQ(run({"analyze", "--format", "xml"}), 2);
    EXPECT_EQ(out.str(), "");
    // A usage error leaves out empty and answers on err with one line that quotes the refused
    // value.
    EXPECT_EQ(err.str(), "vantrel: --format takes tsv or csv, not \"xml\"\n");
}

} // namespace
} // namespace Vantrel

namespace Vantrel {
namespace {

// --save-settings keeps the settings once the results are written; --settings reads them back. A
// damaged settings file or an unreadable macro is refused before any analysis: one line, status 1,
// nothing written.
TEST_F(ProgramTest, KeepsTheSettingsOnlyWithCompleteResultsAndRefusesDamagedOnes) {
    const fs::path recording = write("rec.csv", "Pressure (mmHg);Volume [uL]\n1;10\n2;20\n3;30\n4;40\n");
    const fs::path kept = folder / "kept.vset";
    ASSERT_EQ(run({"analyze", recording.string(), "--rate", "2", "--save-settings", kept.string()}), 0)
        << err.str();
    // Reads the kept file back with the parser itself and expects both streams whole, the first
    // with three values and the second with two.
    EXPECT_EQ(parseSettingsFile(contents(kept)).streams, (SettingsStreams{{{1, 2, 3}, {4, 5}}}));
    ASSERT_EQ(run({"analyze", recording.string(), "--rate", "2", "--settings", kept.string()}), 0)
        << err.str();

    const fs::path missed = folder / "missed.vset";
    // The same command with a failing analysis: settings without results would suggest a run that
    // never finished.
    EXPECT_EQ(run({"analyze", recording.string(), "--rate", "2", "--save-settings", missed.string()},
                  Outcome::Failure),
              1);
    EXPECT_FALSE(fs::exists(missed)) << "no results, no settings";

    const std::string good = contents(kept);
    // Three kinds of damage: a good file cut short by three characters, the right opening mark
    // with nonsense after it, and a text without that mark.
    for (const std::string& damaged : {good.substr(0, good.size() - 3), std::string("VTRLSET1garbage"),
                                       std::string("not settings at all")}) {
        const fs::path file = write("damaged.vset", damaged);
        EXPECT_EQ(run({"analyze", recording.string(), "--rate", "2", "--settings", file.string()}), 1);
        EXPECT_EQ(out.str(), "");
        const std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    }
    // A folder given as the settings file must be refused as unreadable, with its path in the
    // message.
    EXPECT_EQ(run({"analyze", recording.string(), "--rate", "2", "--settings", folder.string()}), 1);
    EXPECT_NE(err.str().find("cannot read " + folder.string()), std::string::npos) << err.str();
    // A macro that does not exist is refused in the same way, by its path and with status 1.
    EXPECT_EQ(run({"analyze", recording.string(), "--rate", "2", "--run", (folder / "none.mac").string()}),
              1);
    EXPECT_NE(err.str().find("cannot read " + (folder / "none.mac").string()), std::string::npos)
        << err.str();
    // Speaks for the last run alone, since run() empties out each time.
    EXPECT_EQ(out.str(), "");
}

} // namespace
} // namespace Vantrel
