#pragma once

#include "host/files/FileError.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace Vantrel {

/// The whole content of the regular file at path, a symbolic link followed, read through
/// FileCalls. Throws FileError for a folder, a device, pipe or socket, a file that cannot be opened,
/// read or closed, and one too large for memory.
std::string readRegularFile(const std::filesystem::path& path);

/// The regular file at path, read as a stream a chunk at a time through FileCalls: no copy of the
/// whole file is held. The file is read up to the end of the last line that has its line end within
/// the size it had when it was opened: a last line without one may be a row its writer has not
/// finished (paused mid-number, "0." of "0.121"), however long ago it wrote, and is left out
/// (droppedLine() says so). Line ends are "\n", "\r\n", or "\r" alone in a file that has no other
/// (read as "\n"). The constructor throws FileError as readRegularFile does, and when the last line
/// is longer than kLongestLastLine without its line end. A failed read ends the stream with badbit
/// set; finish() then throws FileError saying why, as it does when closing fails.
class RegularFileStream : public std::istream {
public:
    explicit RegularFileStream(const std::filesystem::path& path);
    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;
    ~RegularFileStream() override;

    /// A last line longer than this without its line end is refused rather than looked for.
    static constexpr std::uintmax_t kLongestLastLine = std::uintmax_t{1} << 20;

    /// The size read: the file's size when it was opened, up to its last line end.
    std::uintmax_t size() const { return mBuffer.size; }
    /// The start of the last line left out for want of its line end (at most 40 bytes), or nothing.
    const std::optional<std::string>& droppedLine() const { return mDropped; }
    /// The file's content up to that size, mapped into memory where the file is large, the system
    /// maps it, its lines end in "\n" and nothing has been read yet: several threads may then read it
    /// at once, with no copy. Empty otherwise (a file shortened since it was opened too): read the
    /// stream then. Valid until finish(), which throws FileError when the file was shortened while
    /// its mapping was read (the pages past its new end read as zeros then). Called again, the same.
    std::string_view map();
    /// Copies bytes of the text map() gave, from offset on, into to, reading the file rather than the
    /// mapping, whose pages stay untouched (each first touch of one costs a page fault); for threads
    /// that each go through a part of a large text once. Safe from several threads at once. Returns
    /// the bytes copied: fewer where the file ends before them (shortened) or a read fails, and
    /// finish() then throws FileError saying why.
    std::size_t copyMapped(std::size_t offset, char* to, std::size_t bytes);
    /// Closes the file; throws FileError when a read or the closing failed.
    void finish();

private:
    struct Buffer : std::streambuf {
        int fd = -1;
        std::uintmax_t size = 0;
        int error = 0;       // errno of a failed read
        std::string problem; // why the read failed otherwise
        std::uintmax_t consumed = 0;
        static constexpr std::size_t kChunk = 65536; // read at a time: this divided by the read scale
        // Made on the first read through the stream: a mapped file is read without it.
        std::unique_ptr<char[]> chunk;
        int_type underflow() override;
        std::streamsize xsgetn(char* out, std::streamsize count) override;
        std::size_t fill(char* to, std::size_t capacity);
        bool crOnly = false; // lines end in "\r" alone: read as "\n"
    };

    // Finds the last line end within the size seen and whether the lines end in "\r" alone.
    void findLineEnds();

    void unmap();

    std::filesystem::path mPath;
    Buffer mBuffer;
    void* mMapped = nullptr; // the mapping of map(), of mBuffer.size bytes
    std::string_view mMappedText;
    bool mGuarded = false;                   // from SIGBUS where the file is shortened (MappingGuard)
    std::atomic<int> mCopyError{0};          // errno of a failed copyMapped
    std::atomic<bool> mCopyShortened{false}; // copyMapped met the file's end before the mapping's
    std::optional<std::string> mDropped;
};

} // namespace Vantrel
