// Settings files holding the module document's streams in an old layout, through `vantrel analyze
// --settings` and `--save-settings` with the loaded module.

#include "TempFolder.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/SettingsFile.h"
#include "tests/host/session/LoadedModule.h"
#include "tests/support/LegacyStreams.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

// Runs the whole program in this process with the loaded module. The files a test writes and the
// loop table of each run go to the temporary folder, and the streams keep the text of the latest
// run.
class SettingsLayoutsTest : public Testing::TempFolderTest {
protected:
    int run(std::vector<std::string> options,
            const std::string& recording = TARVIK_SOURCE_DIR "/data/mouse-steady.csv") {
        // Emptied first, so that a message shown after a failure comes from this run alone.
        out.str("");
        err.str("");
        std::vector<std::string> arguments{"analyze", recording, "-o", (folder / "loops.tsv").string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // The views point into the strings of arguments, so they are made after the last insert,
        // which could move those strings, and arguments must live until runProgram returns.
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        return runProgram(views, out, err,
                          [] { return std::make_unique<DocumentLoopAnalyzer>(Testing::loadedModule()); });
    }

    fs::path settingsOf(const std::string& name, const std::vector<BYTE>& main,
                        const std::vector<BYTE>& extra) {
        return write(name, settingsFileText(KeptSettings{
                               SettingsStreams{std::vector<std::uint8_t>(main.begin(), main.end()),
                                               std::vector<std::uint8_t>(extra.begin(), extra.end())},
                               std::nullopt}));
    }

    std::ostringstream out, err;
};

TEST_F(SettingsLayoutsTest, OldSettingsOnceSavedLoadAndSaveAsTheSameBytes) {
    // Both streams are in an old layout, so the first run has to read them before it can save
    // anything.
    const fs::path old =
        settingsOf("old.vset", TarvikTest::MainOfVersion14().Get(), TarvikTest::ExtraOfVersion7().Get());
    const std::string first = (folder / "first.vset").string(), second = (folder / "second.vset").string();
    // The old stretch holds a few beats only: status 4 (fewer loops than beats) writes all the same.
    std::string text = contents(TARVIK_SOURCE_DIR "/data/mouse-steady.csv");
    // Changes the heading alone: the numbers stay, but now count as volts. The 11 is the length of
    // "Volume (uL)"; were the heading missing, replace would throw.
    text.replace(text.find("Volume (uL)"), 11, "Volume (V)");
    for (const std::string& recording :
         {std::string(TARVIK_SOURCE_DIR "/data/mouse-steady.csv"), write("volts.csv", text).string()}) {
        SCOPED_TRACE(recording);
        ASSERT_EQ(run({"--settings", old.string(), "--save-settings", first}, recording), 4) << err.str();
        ASSERT_EQ(run({"--settings", first, "--save-settings", second}, recording), 4) << err.str();
        // The second file is compared with the first and not with the old one, whose layout may
        // differ from what is saved. A setting lost or altered in loading the first file would
        // show here.
        EXPECT_EQ(contents(second), contents(first));
    }
}

} // namespace
} // namespace Vantrel
