/*
 * Checks how text reaches the disk through writeOutputFile and OutputTransaction, on real files in
 * a temporary folder. A test puts an old file, a link or a pipe in place, writes to it, then looks
 * at contents, permissions, links and the number of entries, where a leftover temporary file would
 * show. Faults come from a FileCallsProbe, which is in force while its ScopedFileCalls lives: it
 * records the file calls by name and can make a chosen one fail.
 */
#include "host/files/OutputFile.h"
#include "host/files/OutputTransaction.h"

#include "TempFolder.h"
#include "host/files/RegularFile.h"
#include "tests/support/FileCallsProbe.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public Testing::TempFolderTest {
protected:
    // Counts what lies directly in the folder without descending, so a subfolder counts as one
    // whatever it holds, and a forgotten temporary file makes the count too high.
    std::size_t entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    // Gives the message of the FileError that the write must throw. A write that succeeds fails
    // the test and gives an empty text; an exception of another type is not caught here.
    static std::string failure(const fs::path& path, std::string_view text) {
        try {
            writeOutputFile(path, text);
        } catch (const FileError& error) {
            return error.what();
        }
        ADD_FAILURE() << "wrote " << path;
        return {};
    }

    static mode_t permissions(const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Drops the file type bits of st_mode and keeps the permissions together with the
        // set-user-ID, set-group-ID and sticky bits.
        return info.st_mode & 07777;
    }
};

TEST_F(OutputFileTest, ReplacesTheFileAndLeavesNothingElse) {
    const fs::path file = folder / "loops.tsv";
    writeOutputFile(file, "old\n");
    writeOutputFile(file, std::string(100000, 'x'));
    EXPECT_EQ(contents(file), std::string(100000, 'x'));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, FailsNamingTheFileAndKeepsWhatWasThere) {
    const fs::path file = folder / "loops.tsv";
    writeOutputFile(file, "old\n");
    const fs::path blocked = folder / "blocked";
    // The folder at the path to be written is not empty; entries() does not see what is inside it,
    // hence the 2 below.
    fs::create_directories(blocked / "inside");
    EXPECT_EQ(failure(blocked, "new\n"), "cannot write " + blocked.string() + ": it is a folder");
    const fs::path missing = folder / "missing" / "loops.tsv";
    EXPECT_EQ(failure(missing, "new\n"), "cannot write " + missing.string() + ": No such file or directory");
    EXPECT_EQ(contents(file), "old\n");
    EXPECT_EQ(entries(), 2u); // loops.tsv and the folder: no temporary file left
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
    const fs::path file = write("loops.tsv", "old\n");
    fs::permissions(file, fs::perms(0640));
    struct stat before {};
    ::stat(file.c_str(), &before);
    // For an ordinary user the owner check below says little, since a newly made file would belong
    // to that user anyway. Root first gives the file another owner and group, and the second stat
    // takes these as the expected values.
    if (::geteuid() == 0) { // only root may give a file away
        ASSERT_EQ(::chown(file.c_str(), before.st_uid + 1, before.st_gid + 1), 0);
    }
    ::stat(file.c_str(), &before);
    writeOutputFile(file, "new\n");
    EXPECT_EQ(permissions(file), 0640u);
    struct stat after {};
    ::stat(file.c_str(), &after);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the new file must have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    writeOutputFile(folder / "new.tsv", "new\n");
    EXPECT_EQ(permissions(folder / "new.tsv"), 0666u & ~mask);
}

TEST_F(OutputFileTest, WritesThroughALinkToTheFileItNames) {
    const fs::path file = write("loops.tsv", "old\n");
    fs::permissions(file, fs::perms(0600));
    fs::create_directory(folder / "links");
    const fs::path link = folder / "links" / "latest.tsv";
    // A relative target counts from the folder of the link, not from the working directory:
    // links/../loops.tsv is the file written above.
    fs::create_symlink("../loops.tsv", link);
    writeOutputFile(link, "new\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(file), "new\n");
    EXPECT_EQ(permissions(file), 0600u);

    // A link to a file not there yet makes the file, through a chain of links.
    fs::create_symlink("next.tsv", folder / "dangling.tsv");
    fs::create_symlink("dangling.tsv", folder / "chain.tsv");
    writeOutputFile(folder / "chain.tsv", "made\n");
    EXPECT_TRUE(fs::is_symlink(folder / "chain.tsv"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.tsv"));
    EXPECT_EQ(contents(folder / "next.tsv"), "made\n");

    // Each link names the other, so following them never arrives at a file.
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    EXPECT_EQ(failure(folder / "loop-a", "x"),
              "cannot write " + (folder / "loop-a").string() + ": Too many levels of symbolic links");
}

TEST_F(OutputFileTest, WritesToADeviceOrPipeAndNeverReplacesIt) {
    // The probe refuses renames, so that a fault here cannot replace /dev/null.
    Testing::FileCallsProbe probe;
    probe.refuseRenames = true;
    const ScopedFileCalls scope(probe);
    writeOutputFile("/dev/null", "results\n");
    EXPECT_FALSE(probe.made("makeTemporary") || probe.made("linkOpenFile"));
    EXPECT_FALSE(probe.made("rename"));

    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe waits for its other end, so the reader needs a thread of its own. It reads
    // until the writer closes the pipe, and received may be looked at only after the join.
    std::thread reader([&] { received = contents(pipe); });
    writeOutputFile(pipe, "through the pipe\n");
    reader.join();
    EXPECT_EQ(received, "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, AFailureOfTheTemporaryFileNamesItWhereItHasAName) {
    const fs::path file = write("loops.tsv", "old\n");
    Testing::FileCallsProbe unnamed;
    unnamed.failCall = "write";
    {
        const ScopedFileCalls scope(unnamed);
        EXPECT_EQ(failure(file, "new\n"), "cannot write " + file.string() + ": Input/output error");
    }
    Testing::FileCallsProbe probe;
    probe.failCall = "write";
    // Without unnamed files the temporary file has a path, and the message must give that path
    // instead of the output's.
    probe.noUnnamedFiles = true;
    const ScopedFileCalls scope(probe);
    const std::string message = failure(file, "new\n");
    EXPECT_TRUE(message.starts_with("cannot write the temporary file " + file.string() + ".tmp-")) << message;
    EXPECT_TRUE(message.ends_with(": Input/output error")) << message;
    // The message must hold the name really made, not the pattern with its placeholder letters.
    EXPECT_EQ(message.find("XXXXXX"), std::string::npos) << message;
    EXPECT_EQ(contents(file), "old\n");
    EXPECT_EQ(entries(), 1u);
}

// A text in pieces is written as one text; a piece that cannot be written leaves the old file.
TEST_F(OutputFileTest, WritesATextInPiecesAsOneOrNothing) {
    const fs::path file = write("loops.tsv", "old\n");
    // A long piece and an empty one stand between two short ones: 5 + 70000 + 0 + 5 = 70010
    // characters must arrive in order.
    const OutputTransaction::Pieces pieces = {"loop\n", std::string(70000, 'x'), "", "\nend\n"};
    std::ostringstream stream;
    OutputTransaction outputs;
    outputs.add(file, pieces);
    outputs.add(stream, "standard output", pieces);
    outputs.commit();
    const std::string whole = "loop\n" + std::string(70000, 'x') + "\nend\n";
    EXPECT_EQ(contents(file), whole);
    EXPECT_EQ(stream.str(), whole);

    // The calls of a whole write, then the same write failing at its second piece.
    write("loops.tsv", "old\n");
    Testing::FileCallsProbe counted;
    {
        const ScopedFileCalls scope(counted);
        OutputTransaction outputs;
        outputs.add(file, OutputTransaction::Pieces{"new", "er\n"});
        outputs.commit();
    }
    const auto firstWrite = std::find(counted.calls.begin(), counted.calls.end(), "write");
    ASSERT_NE(firstWrite, counted.calls.end());
    // Two pieces must give two writes in a row, or the call number worked out below would hit
    // something else.
    ASSERT_EQ(*(firstWrite + 1), "write");
    write("loops.tsv", "old\n");
    Testing::FileCallsProbe probe;
    // Calls are numbered from 1 but indexed from 0. If the first write is at index 7, it is call
    // 8, and the second write is call 9 = 7 + 2. The old file was restored above so that this run
    // makes the same calls as the counted one.
    probe.failAt = static_cast<int>(firstWrite - counted.calls.begin()) + 2;
    const ScopedFileCalls scope(probe);
    OutputTransaction failing;
    failing.add(file, OutputTransaction::Pieces{"new", "er\n"});
    EXPECT_THROW(failing.commit(), FileError);
    EXPECT_EQ(probe.failed, "write");
    EXPECT_EQ(contents(file), "old\n");
    EXPECT_EQ(entries(), 1u);
}

} // namespace
} // namespace Vantrel
