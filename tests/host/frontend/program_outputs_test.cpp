// The outputs of `vantrel analyze` (-o, --summary, --save-settings, standard output) as one whole:
// outputs that would replace an input or each other are refused before anything is read, and a run
// writes every output or none, also when a signal stops it.

#include "host/frontend/Program.h"

#include "FakeAnalyzer.h"
#include "TempFolder.h"
#include "tests/support/FileCallsProbe.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

class ProgramOutputsTest : public Testing::TempFolderTest {
protected:
    int run(const std::vector<std::string>& arguments, Testing::FileCallsProbe* probe = nullptr) {
        out.str("");
        err.str("");
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::optional<ScopedFileCalls> scope;
        if (probe)
            scope.emplace(*probe);
        return runProgram(views, out, err, [] { return std::make_unique<Testing::FakeAnalyzer>(); });
    }

    // Names of the folder's files that look temporary.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().string().find(".tmp-") != std::string::npos)
                names.push_back(entry.path().string());
        return names;
    }

    const fs::path recording =
        write("rec.csv", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.5,1,2\n1,1,2\n");
    std::ostringstream out, err;
};

TEST_F(ProgramOutputsTest, EveryOutputIsIntactOrAllAreWritten) {
    const std::string loops = write("loops.tsv", "earlier loops\n").string();
    const std::string summary = write("summary.tsv", "earlier summary\n").string();
    const std::string settings = write("kept.vset", "earlier settings").string();
    const std::string macro = write("run.mac", "' nothing to do\n").string();
    fs::create_symlink(loops, folder / "loops-link.tsv");
    fs::create_directory(folder / "folder");
    const std::string link = (folder / "loops-link.tsv").string();
    const std::string inFolder = (folder / "folder").string();
    const std::string missing = (folder / "missing" / "kept.vset").string();
    const std::string fresh = (folder / "fresh.vset").string();
    const std::string rec = recording.string();
    // The pictures' folder, and one whose pictures are links to the settings file and the macro.
    fs::create_directory(folder / "pictures");
    fs::create_directory(folder / "linked");
    fs::create_symlink(settings, folder / "linked" / "loop-view.png");
    fs::create_symlink(macro, folder / "linked" / "prsw.png");
    const std::string pictures = (folder / "pictures").string(), linked = (folder / "linked").string();
    const std::string table = (folder / "pictures" / "table.png").string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message; // the end of the one line on standard error; "" for none
    } cases[] = {
        {{"-o", loops, "--summary", loops},
         2,
         "-o " + loops + " and --summary " + loops + " name the same file; give each output its own"},
        {{"-o", loops, "--save-settings", loops}, 2, "name the same file; give each output its own"},
        {{"--summary", summary, "--save-settings", summary},
         2,
         "name the same file; give each output its own"},
        {{"-o", link, "--summary", loops}, 2, "name the same file; give each output its own"},
        {{"--summary", fresh, "--save-settings", fresh}, 2, "name the same file; give each output its own"},
        {{"--settings", settings, "-o", settings},
         2,
         "-o " + settings + " is the file of --settings " + settings + "; writing it would replace it"},
        {{"--run", macro, "--summary", macro},
         2,
         "--summary " + macro + " is the file of --run " + macro + "; writing it would replace it"},
        // The pictures are outputs as the others are: they replaced them, the settings and the macro.
        {{"-o", table, "--pictures", pictures},
         2,
         "-o " + table + " and --pictures " + table + " name the same file; give each output its own"},
        {{"--summary", (folder / "pictures" / "prsw.png").string(), "--pictures", pictures},
         2,
         "name the same file; give each output its own"},
        {{"--save-settings", table, "--pictures", pictures},
         2,
         "name the same file; give each output its own"},
        {{"--settings", settings, "--pictures", linked},
         2,
         "--pictures " + linked + "/loop-view.png is the file of --settings " + settings +
             "; writing it would replace it"},
        {{"--run", macro, "--pictures", linked},
         2,
         "--pictures " + linked + "/prsw.png is the file of --run " + macro +
             "; writing it would replace it"},
        {{"-o", loops, "--summary", "/dev/full"}, 1, "cannot write /dev/full: No space left on device"},
        {{"--summary", "/dev/full"}, 1, "cannot write /dev/full: No space left on device"},
        {{"-o", loops, "--save-settings", inFolder}, 1, "cannot write " + inFolder + ": it is a folder"},
        {{"-o", loops, "--save-settings", "/dev/full"}, 1, "cannot write /dev/full: No space left on device"},
        {{"-o", loops, "--summary", summary, "--save-settings", missing},
         1,
         "cannot write " + missing + ": No such file or directory"},
        {{"-o", "/dev/null", "--summary", "/dev/null", "--save-settings", "/dev/null"}, 0, ""},
        {{"-o", loops, "--summary", summary, "--save-settings", fresh}, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"analyze", rec};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        write("loops.tsv", "earlier loops\n");
        write("summary.tsv", "earlier summary\n");
        fs::remove(fresh);
        EXPECT_EQ(run(arguments), c.status);
        EXPECT_EQ(out.str(), "");
        if (c.status == 0) {
            EXPECT_EQ(err.str(), "");
            if (c.arguments[1] == loops) {
                EXPECT_TRUE(contents(loops).starts_with("loop\trecord"));
                EXPECT_TRUE(contents(summary).starts_with("loops found"));
                EXPECT_TRUE(contents(fresh).starts_with("VTRLSET1"));
            }
        } else {
            EXPECT_TRUE(err.str().starts_with("vantrel: ") && err.str().ends_with(c.message + "\n"))
                << err.str();
            EXPECT_EQ(contents(loops), "earlier loops\n");
            EXPECT_EQ(contents(summary), "earlier summary\n");
            EXPECT_EQ(contents(settings), "earlier settings");
            EXPECT_EQ(contents(macro), "' nothing to do\n");
            EXPECT_FALSE(fs::exists(fresh));
        }
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(ProgramOutputsTest, StandardOutputTakesNothingWhenAFileCannotBeWritten) {
    EXPECT_EQ(run({"analyze", recording.string(), "--summary", (folder / "none" / "s.tsv").string()}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run({"analyze", recording.string(), "--summary", (folder / "s.tsv").string()}), 0);
    EXPECT_TRUE(out.str().starts_with("loop\trecord"));
    EXPECT_TRUE(contents(folder / "s.tsv").starts_with("loops found"));
}

// The command runs in a child process that the signal stops at the n-th file call of the run, for
// every n: what is on the disk afterwards is every earlier output, or, past the last step, every new
// one; never a temporary file, whichever temporary files the file system offers. SIGKILL cannot be
// caught: unnamed temporary files leave nothing while they are written, and a device (here /dev/null,
// as a pipe without its reader would) is written before any file takes its name. The last file kept
// no old copy, so that a signal after its rename left it new and the others old.
TEST_F(ProgramOutputsTest, ASignalWhileTheOutputsAreWrittenLeavesThemAsTheyWere) {
    const std::string loops = (folder / "loops.tsv").string();
    const std::string summary = (folder / "summary.tsv").string();
    const std::vector<std::string> arguments{"analyze", recording.string(), "-o",       loops, "--summary",
                                             summary,   "--save-settings",  "/dev/null"};
    struct Case {
        int signal;
        bool unnamedFiles;
        std::string during; // "": at every call, else at each call of this name
    } cases[] = {{SIGINT, true, ""},  {SIGTERM, false, ""},     {SIGHUP, true, ""},     {SIGQUIT, true, ""},
                 {SIGPIPE, true, ""}, {SIGKILL, true, "write"}, {SIGKILL, true, "open"}};
    for (const Case& c : cases) {
        bool stopped = true;
        for (int n = 1; stopped; ++n) {
            SCOPED_TRACE("signal " + std::to_string(c.signal) + " at call " + std::to_string(n));
            write("loops.tsv", "earlier loops\n");
            write("summary.tsv", "earlier summary\n");
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Testing::FileCallsProbe probe;
                probe.noUnnamedFiles = !c.unnamedFiles;
                probe.signalAt = n;
                probe.signal = c.signal;
                probe.signalCall = c.during;
                ::_exit(run(arguments, &probe));
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            stopped = WIFSIGNALED(status);
            if (WIFSIGNALED(status)) {
                EXPECT_EQ(WTERMSIG(status), c.signal);
                const std::string now = contents(loops);
                if (now == "earlier loops\n")
                    EXPECT_EQ(contents(summary), "earlier summary\n");
                else
                    EXPECT_TRUE(now.starts_with("loop\trecord") &&
                                contents(summary).starts_with("loops found"))
                        << now;
                EXPECT_EQ(temporaries(), std::vector<std::string>{});
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_TRUE(contents(summary).starts_with("loops found"));
            }
        }
    }
}

} // namespace
} // namespace Vantrel
