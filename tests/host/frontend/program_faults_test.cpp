// Every file call that `vantrel analyze` makes, on the recording and on its outputs, made to fail
// in turn: each failure ends the command with status 1 and one line on standard error naming the
// file, leaves the recording and every earlier output as they were, and leaves no temporary file.

#include "host/frontend/Program.h"

#include "FakeAnalyzer.h"
#include "TempFolder.h"
#include "tests/support/FileCallsProbe.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

// An output of the command: the option, the path given, what was there before ("" for nothing), and
// the file it names at the end of its links when that is another.
struct Output {
    std::string option;
    fs::path path;
    std::string earlier;
    fs::path written = {};
};

class ProgramFaultTest : public Testing::TempFolderTest {
protected:
    // Runs the command with the n-th file call failing, for n = 1, 2, ... until a run makes fewer
    // calls than n (and succeeds), checking each failed run; the names of the calls that failed.
    std::set<std::string> failEachCall(const std::vector<Output>& outputs, bool unnamedFiles = true) {
        const std::string recordingText = contents(recording);
        std::vector<std::string> arguments{"analyze", recording.string()};
        for (const Output& output : outputs) {
            arguments.push_back(output.option);
            arguments.push_back(output.path.string());
        }
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::set<std::string> failed;
        for (int n = 1; n < 400; ++n) {
            for (const Output& output : outputs)
                if (!output.earlier.empty())
                    write(
                        fs::relative(output.written.empty() ? output.path : output.written, folder).string(),
                        output.earlier);
                else
                    fs::remove(output.written.empty() ? output.path : output.written);
            Testing::FileCallsProbe probe;
            probe.failAt = n;
            probe.noUnnamedFiles = !unnamedFiles;
            std::ostringstream out, err;
            int status = 0;
            {
                const ScopedFileCalls scope(probe);
                status =
                    runProgram(views, out, err, [] { return std::make_unique<Testing::FakeAnalyzer>(); });
            }
            if (probe.failed.empty()) {
                EXPECT_EQ(status, 0) << err.str();
                for (const Output& output : outputs)
                    EXPECT_NE(contents(output.path), output.earlier) << output.path;
                return failed;
            }
            SCOPED_TRACE("call " + std::to_string(n) + ", " + probe.failed);
            failed.insert(probe.failed);
            if (status == 0 && probe.failed == "unlink") {
                // Removing a kept old file once every output is in place: the run has succeeded.
                for (const Output& output : outputs)
                    EXPECT_NE(contents(output.path), output.earlier) << output.path;
                for (const auto& entry : fs::directory_iterator(folder))
                    if (entry.path().string().find(".tmp-") != std::string::npos)
                        fs::remove(entry.path());
                continue;
            }
            EXPECT_EQ(status, 1);
            EXPECT_EQ(out.str(), "");
            const std::string message = err.str();
            EXPECT_TRUE(message.starts_with("vantrel: cannot ") &&
                        message.ends_with(": Input/output error\n"))
                << message;
            bool named = message.find(recording.string()) != std::string::npos;
            for (const Output& output : outputs)
                named =
                    named || message.find(output.path.string()) != std::string::npos ||
                    (!output.written.empty() && message.find(output.written.string()) != std::string::npos);
            EXPECT_TRUE(named) << message;
            EXPECT_EQ(contents(recording), recordingText);
            for (const Output& output : outputs) {
                if (output.earlier.empty())
                    EXPECT_FALSE(fs::exists(output.path)) << output.path;
                else
                    EXPECT_EQ(contents(output.path), output.earlier) << output.path;
            }
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
        }
        ADD_FAILURE() << "the command never succeeded";
        return failed;
    }

    const fs::path recording =
        write("rec.csv", "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.5,1,2\n1,1,2\n1.5,1,2\n");
};

TEST_F(ProgramFaultTest, EachFailedCallOfTheImportAndTheAtomicWriteLosesNothing) {
    const fs::path output = write("loops.tsv", "earlier results\n");
    // The old file is kept under another name (link) until the new one is in place (unlink).
    EXPECT_EQ(failEachCall({{"-o", output, "earlier results\n"}}),
              (std::set<std::string>{"stat", "open", "fstat", "read", "close", "realpath", "write", "fsync",
                                     "fchown", "fchmod", "linkOpenFile", "link", "rename", "unlink"}));
    EXPECT_EQ(failEachCall({{"-o", output, "earlier results\n"}}, false),
              (std::set<std::string>{"stat", "open", "fstat", "read", "close", "realpath", "makeTemporary",
                                     "write", "fsync", "fchown", "fchmod", "link", "rename", "unlink"}));
}

TEST_F(ProgramFaultTest, ANewOutputIsNotCreatedWhenACallFails) {
    EXPECT_EQ(failEachCall({{"-o", folder / "new.tsv", ""}}),
              (std::set<std::string>{"stat", "lstat", "open", "fstat", "read", "close", "realpath", "write",
                                     "fsync", "fchmod", "linkOpenFile", "rename"}));
}

TEST_F(ProgramFaultTest, AnOutputThroughALinkLosesNothingEither) {
    const fs::path target = write("target.tsv", "earlier results\n");
    fs::create_directory(folder / "links");
    fs::create_symlink("../target.tsv", folder / "links" / "loops.tsv");
    fs::create_symlink("../missing.tsv", folder / "links" / "dangling.tsv");
    EXPECT_TRUE(failEachCall({{"-o", folder / "links" / "loops.tsv", "earlier results\n", target}})
                    .contains("realpath"));
    EXPECT_EQ(contents(target).substr(0, 4), "loop");
    EXPECT_TRUE(
        failEachCall({{"-o", folder / "links" / "dangling.tsv", "", folder / "links" / ".." / "missing.tsv"}})
            .contains("readlink"));
    EXPECT_TRUE(fs::is_symlink(folder / "links" / "dangling.tsv"));
}

// With three outputs a failure may come once the first ones are in place: they are put back.
TEST_F(ProgramFaultTest, EveryOutputOfARunIsWrittenOrNone) {
    const std::vector<Output> outputs{
        {"-o", write("loops.tsv", "earlier loops\n"), "earlier loops\n"},
        {"--summary", folder / "summary.tsv", ""},
        {"--save-settings", write("kept.vset", "earlier settings"), "earlier settings"}};
    EXPECT_TRUE(failEachCall(outputs).contains("link"));
    EXPECT_TRUE(failEachCall(outputs, false).contains("makeTemporary"));
}

} // namespace
} // namespace Vantrel
