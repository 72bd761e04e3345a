// A recording file that its writer grows, pauses in or shortens while it is read: the text is
// written, the file opened, and at a read the input chooses the file grows by bytes or is cut short.
// What is read is what the file held when it was opened up to its last line end (a last line without
// one is left out, however long its writer pauses, and said so), exactly as the in-memory import reads
// that text; a file cut short while it is read is refused with one line, never read in part. The
// sizes at which the reading changes its way are scaled down (ScopedReadScale), so that a file of a few
// dozen kilobytes is mapped, as one of megabytes is.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/RecordingCheck.h"
#include "host/files/FileCalls.h"
#include "host/files/ReadScale.h"
#include "host/files/RegularFile.h"
#include "host/recording/DelimitedImport.h"
#include "host/recording/Workers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

namespace {

using namespace Vantrel;

// File calls that change the file at the n-th read of any kind (0: at once), from whichever thread
// makes it, and map nothing when asked (so that the file is read a chunk at a time). The file grows
// as its writer grows it, by appending.
class ChangingFile : public FileCalls {
public:
    int at = 0;
    std::string path;
    std::optional<std::size_t> cutTo; // else grow
    std::string grown;
    bool mapping = true;
    bool changed = false;

    ssize_t read(int fd, void* buffer, std::size_t size) override {
        change();
        return FileCalls::read(fd, buffer, size);
    }
    ssize_t readAt(int fd, void* buffer, std::size_t size, off_t offset) override {
        change();
        return FileCalls::readAt(fd, buffer, size, offset);
    }
    void* mapForReading(int fd, std::size_t size) override {
        change();
        return mapping ? FileCalls::mapForReading(fd, size) : MAP_FAILED;
    }

    void change() {
        const std::lock_guard lock(mChanging);
        if (changed || at-- > 0)
            return;
        changed = true;
        if (cutTo)
            ::truncate(path.c_str(), static_cast<off_t>(*cutTo));
        else
            std::ofstream(path, std::ios::binary | std::ios::app) << grown;
    }

private:
    std::mutex mChanging;
};

} // namespace

// The first bytes: the read at which the file changes, how (grows, or is cut to a length below its
// own), whether it may be mapped, and the text it grows by; the rest the recording's text. Comment
// lines put before it make the file large enough to be mapped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kReadScale = 256;
    static const ScopedReadScale scale(kReadScale);
    Fuzz::Input in(data, size);
    ChangingFile calls;
    calls.at = in.byte() % 8;
    const std::uint8_t how = in.byte();
    calls.mapping = (how & 1) != 0;
    const bool large = (how & 2) != 0;
    const std::string grownBy = in.bytes(32);
    const std::uint16_t cut = in.raw<std::uint16_t>();
    std::string text(in.rest());
    if (large) {
        static const std::string comments = [] {
            std::string lines;
            while (lines.size() < (std::size_t{5} << 20) / kReadScale)
                lines += "# " + std::string(1000, 'x') + "\n";
            return lines;
        }();
        text = comments + text;
    }
    if ((how & 4) != 0 && !text.empty())
        calls.cutTo = cut % text.size();
    else
        calls.grown = grownBy;
    calls.path = (Fuzz::folder() / "growing.csv").string();
    Fuzz::write(calls.path, text);

    std::optional<ImportResult> read;
    std::optional<std::string> dropped;
    std::string refusal;
    {
        // Two threads split the rows as many do, at a cost the fuzzer can bear.
        static Workers threads(2);
        const ScopedSharedWorkers shared(&threads);
        ScopedFileCalls scoped(calls);
        try {
            RegularFileStream file(calls.path);
            read = importDelimitedStream(file);
            dropped = file.droppedLine();
        } catch (const FileError& error) {
            refusal = error.what();
        }
    }
    if (!refusal.empty() || (read && !read->ok() && read->error().line == 0)) {
        const std::string why = refusal.empty() ? read->error().text() : refusal;
        FUZZ_CHECK(calls.cutTo.has_value() || why.find("no line end") != std::string::npos,
                   "only a file cut short, or one whose last line is too long, is refused: " + why);
        FUZZ_CHECK(why.find('\n') == std::string::npos, "a refusal is one line");
        return 0;
    }
    FUZZ_CHECK(read.has_value(), "the file is read or refused");
    const std::string expected = Fuzz::textAsTheFileIsRead(text);
    Fuzz::checkSameImport(*read, importDelimitedText(expected), "the file and its text");
    const std::string_view left = std::string_view(text).substr(text.find_last_of("\r\n") + 1);
    FUZZ_CHECK(dropped.has_value() == !left.empty() && (!dropped || *dropped == left.substr(0, 40)),
               "the line left out is said");
    return 0;
}
