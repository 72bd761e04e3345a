// Macros replayed by `vantrel analyze --run` through the loaded module: what cannot be replayed is
// refused by name on one short line with status 1, before anything is written.

#include "TempFolder.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "tests/host/session/LoadedModule.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

class MacroTest : public Testing::TempFolderTest {
protected:
    int run(const std::string& macro) {
        out.str("");
        err.str("");
        const fs::path file = write("run.mac", macro);
        const std::vector<std::string> arguments{"analyze", TARVIK_SOURCE_DIR "/data/mouse-steady.csv",
                                                 "--run",   file.string(),
                                                 "-o",      (folder / "loops.tsv").string()};
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        return runProgram(views, out, err,
                          [] { return std::make_unique<DocumentLoopAnalyzer>(Testing::loadedModule()); });
    }

    std::ostringstream out, err;
};

TEST_F(MacroTest, RefusesWhatCannotBeReplayedByNameOnOneShortLine) {
    const std::string huge(1 << 20, 'x');
    const struct {
        std::string macro;
        std::string message; // after "vantrel: <macro>: "
    } cases[] = {
        {"Call Doc.SetESPVRegressionType(RegressionType:=\"Cubic\")\n",
         "macro line 1: SetESPVRegressionType takes \"Linear\" or \"Quadratic\" as its type, not \"Cubic\""},
        {"' types\nCall Doc.SetEDPVRegressionType(RegressionType:=\"Quadratic\")\n",
         "macro line 2: SetEDPVRegressionType takes \"Linear\" or \"Exponential\" as its type, not "
         "\"Quadratic\""},
        // Numbers and booleans were turned into texts the module ignored, with status 0.
        {"Call Doc.SetESPVRegressionType(RegressionType:=3)\n",
         "macro line 1: SetESPVRegressionType takes \"Linear\" or \"Quadratic\" as its type, not the number "
         "3"},
        {"Call Doc.SetEDPVRegressionType(RegressionType:=1.5)\n",
         "macro line 1: SetEDPVRegressionType takes \"Linear\" or \"Exponential\" as its type, not the "
         "number "
         "1.5"},
        {"Call Doc.SetESPVRegressionType(RegressionType:=True)\n",
         "macro line 1: SetESPVRegressionType takes \"Linear\" or \"Quadratic\" as its type, not the boolean "
         "True"},
        {"Call Doc.Frobnicate(Value:=1)\n",
         "macro line 1: the module has no command \"Frobnicate\"; check its spelling"},
        {"Call Doc.OpenTarvikSettings()\n",
         "macro line 1: OpenTarvikSettings opens a dialog (\"Tarvik Settings\"), which nobody "
         "can answer while a macro is replayed; "
         "leave the call out and give its values on the command line"},
        {"Call Doc." + huge + "()\n", "macro line 1: the module has no command \"" + huge.substr(0, 60) +
                                          "...\" (1048576 characters); "
                                          "check its spelling"},
        {"Print " + huge + "\n",
         "macro line 1: only calls (Call Doc.Name(...)) can be replayed, not \"Print " + huge.substr(0, 54) +
             "...\" (1048582 characters)"},
        {"Call Doc.SetESPVRegressionType(\"Linear\")\n",
         "macro line 1: an argument without its name (name:=value): \"\"Linear\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 80));
        EXPECT_EQ(run(c.macro), 1);
        EXPECT_EQ(err.str(), "vantrel: " + (folder / "run.mac").string() + ": " + c.message + "\n");
        EXPECT_FALSE(fs::exists(folder / "loops.tsv"));
    }
}

TEST_F(MacroTest, ReplaysCallsWithAndWithoutParenthesesAndTypesInAnyCase) {
    EXPECT_EQ(run("Call Doc.SetESPVRegressionType(RegressionType:=\"quadratic\")\n"
                  "Call Doc.ReselectTarvikAnalyzedRegion()\r\n"
                  "Call Doc.ReselectTarvikAnalyzedRegion\n"),
              0)
        << err.str();
    EXPECT_TRUE(contents(folder / "loops.tsv").starts_with("loop\trecord"));
}

// A macro saved by a Windows editor: its byte order mark was read as part of the first call, which was
// refused as no call with the mark invisible in the quoted line.
TEST_F(MacroTest, ReplaysAMacroThatStartsWithAByteOrderMark) {
    EXPECT_EQ(run("\xEF\xBB\xBF"
                  "Call Doc.SetESPVRegressionType(RegressionType:=\"Quadratic\")\r\n"),
              0)
        << err.str();
    EXPECT_TRUE(contents(folder / "loops.tsv").starts_with("loop\trecord"));
    // Only at the start: elsewhere the mark stays in the line it is in, and is refused there.
    EXPECT_EQ(run("Call Doc.ReselectTarvikAnalyzedRegion\n\xEF\xBB\xBF"
                  "Call Doc.ReselectTarvikAnalyzedRegion\n"),
              1);
    EXPECT_NE(err.str().find("macro line 2: only calls"), std::string::npos) << err.str();
}

} // namespace
} // namespace Vantrel
