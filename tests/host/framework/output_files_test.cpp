// The files the host writes for the user: never the open recording or its settings file, whatever
// name the output gives them, but for the save of each over its own file; a failure leaves the file
// there as it was.

#include "host/framework/OutputFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/files/FileError.h"
#include "tests/support/FileCallsProbe.h"

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

class OutputFilesTest : public ::testing::Test {
protected:
    // The process id in the name keeps simultaneous test runs apart, and a folder left over under
    // the same name is cleared first.
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vantrel-outputs-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        recording = write("rec.csv", "Time (s),Pressure (mmHg)\n0,1\n");
        settings = write("rec.vset", "VTRLSET2");
        outputs.SetGuarded([this] {
            return std::vector<GuardedFile>{{recording, OutputKind::Recording, "the open recording"},
                                            {settings, OutputKind::Settings, "its settings file"}};
        });
    }
    void TearDown() override {
        // A test may have moved into the folder, so the working directory goes back first.
        // Otherwise the process would be left in a directory that is being deleted.
        fs::current_path(kStarted);
        fs::remove_all(folder);
    }

    fs::path write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before its path is returned.
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Why writing path as kind fails; empty when it was written.
    std::string refusal(const fs::path& path, OutputKind kind = OutputKind::Export) const {
        // FileError alone is turned into text. Any other exception escapes and fails the test.
        try {
            outputs.Write(path, "new\n", kind);
        } catch (const FileError& error) {
            return error.what();
        }
        return {};
    }

    const fs::path kStarted = fs::current_path();
    fs::path folder, recording, settings;
    OutputFiles outputs;
};

TEST_F(OutputFilesTest, NoExportReplacesTheRecordingOrItsSettingsByAnyName) {
    fs::create_symlink(recording, folder / "link.png");
    // A hard link has no target to follow, so only the identity of the file shows that this is the
    // recording.
    fs::create_hard_link(recording, folder / "hard.png");
    // The target is relative and is resolved from the link's own folder, not from the working
    // directory.
    fs::create_symlink("rec.vset", folder / "settings-link.pdf");
    fs::current_path(folder / "sub");
    const std::string isRecording =
        ": it is the open recording " + recording.string() + ", which it would replace";
    const std::string isSettings =
        ": it is its settings file " + settings.string() + ", which it would replace";
    struct Case {
        fs::path output;
        std::string why;
    };
    for (const Case& c : {Case{recording, isRecording}, Case{folder / "link.png", isRecording},
                          Case{folder / "hard.png", isRecording}, Case{"../rec.csv", isRecording},
                          Case{"../sub/../rec.csv", isRecording},
                          Case{folder / "settings-link.pdf", isSettings}, Case{"../rec.vset", isSettings}}) {
        // The message names the output as the caller wrote it and the guarded file by its full
        // path.
        EXPECT_EQ(refusal(c.output), "cannot write " + c.output.string() + c.why) << c.output;
        EXPECT_EQ(contents(recording), "Time (s),Pressure (mmHg)\n0,1\n");
        EXPECT_EQ(contents(settings), "VTRLSET2");
    }
    // The exemption goes by kind: a settings save may not replace the recording, nor a recording
    // save the settings.
    EXPECT_EQ(refusal(recording, OutputKind::Settings), "cannot write " + recording.string() + isRecording);
    EXPECT_EQ(refusal("../rec.vset", OutputKind::Recording), "cannot write ../rec.vset" + isSettings);
    // Two files, `sub` and three links make 6, so the refused writes left no stray file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 6);
}

TEST_F(OutputFilesTest, EachSaveMayReplaceItsOwnFileAndOtherFilesAreWritten) {
    // No link is made in this test, so despite its name this is a new ordinary file.
    EXPECT_EQ(refusal(folder / "settings-link.vset"), "");
    EXPECT_EQ(refusal(settings, OutputKind::Settings), "");
    EXPECT_EQ(contents(settings), "new\n");
    EXPECT_EQ(refusal(recording, OutputKind::Recording), "");
    EXPECT_EQ(contents(recording), "new\n");
    EXPECT_EQ(refusal(folder / "table.csv"), "");
    EXPECT_EQ(contents(folder / "table.csv"), "new\n");
    // A guarded file gone since it was opened guards nothing.
    fs::remove(recording);
    EXPECT_EQ(refusal(folder / "table.csv"), "");
}

TEST_F(OutputFilesTest, AFullDiskLeavesTheOldFileAndSaysSo) {
    const fs::path old = write("old.png", "OLD PICTURE");
    Testing::FileCallsProbe full;
    full.failCall = "write";
    full.failError = ENOSPC;
    {
        // The probe is in force only inside this block, so the checks afterwards use the real
        // calls.
        const ScopedFileCalls scope(full);
        EXPECT_EQ(refusal(old), "cannot write " + old.string() + ": No space left on device");
    }
    EXPECT_EQ(contents(old), "OLD PICTURE");
    // The two fixture files, `sub` and the old picture make 4, so nothing half-written stays
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
}

} // namespace
} // namespace Vantrel
