#include "host/files/RegularFile.h"

#include "host/files/FileCalls.h"
#include "host/files/MappingGuard.h"
#include "host/files/ReadScale.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <utility>

namespace Vantrel {

namespace {

// What a thread unmaps at a time (a multiple of the page size).
constexpr std::size_t kUnmappedPiece = std::size_t{1} << 20;
constexpr const char* kShortened = "it was shortened while it was read; read it again once it is written";

// Appends everything fd holds to text; an errno or 0. size is what fstat gave, to reserve room.
int readAll(FileCalls& calls, int fd, off_t size, std::string& text) {
    text.reserve(static_cast<std::size_t>(size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = calls.read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

// Why the file open at fd cannot be read as a regular file, or nothing; info receives its status.
std::string notRegular(FileCalls& calls, int fd, struct stat& info) {
    if (calls.fstat(fd, &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a folder, not a file";
    if (!S_ISREG(info.st_mode))
        return "it is a device, pipe or socket, not a file";
    return {};
}

// Opens path for reading. Not blocking: a named pipe opens at once and is then refused.
int openForReading(FileCalls& calls, const std::filesystem::path& path) {
    const int fd = calls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0)
        throw FileError("cannot read " + path.string() + ": " + std::strerror(errno));
    return fd;
}

} // namespace

std::string readRegularFile(const std::filesystem::path& path) {
    FileCalls& calls = FileCalls::current();
    const int fd = openForReading(calls, path);
    std::string text;
    struct stat info {};
    std::string why = notRegular(calls, fd, info);
    if (why.empty()) {
        try {
            if (const int error = readAll(calls, fd, info.st_size, text))
                why = std::strerror(error);
        } catch (const std::bad_alloc&) {
            why = "its " + std::to_string(info.st_size) + " bytes do not fit in memory";
        }
    }
    if (calls.close(fd) != 0 && why.empty())
        why = std::strerror(errno);
    if (!why.empty())
        throw FileError("cannot read " + path.string() + ": " + why);
    return text;
}

RegularFileStream::RegularFileStream(const std::filesystem::path& path) : std::istream(nullptr), mPath(path) {
    FileCalls& calls = FileCalls::current();
    const int fd = openForReading(calls, path);
    struct stat info {};
    if (std::string why = notRegular(calls, fd, info); !why.empty()) {
        calls.close(fd);
        throw FileError("cannot read " + path.string() + ": " + why);
    }
    mBuffer.fd = fd;
    mBuffer.size = static_cast<std::uintmax_t>(info.st_size);
    rdbuf(&mBuffer);
    try {
        findLineEnds();
    } catch (const FileError&) {
        calls.close(std::exchange(mBuffer.fd, -1));
        throw;
    }
}

void RegularFileStream::findLineEnds() {
    FileCalls& calls = FileCalls::current();
    constexpr std::size_t kPiece = 65536;
    std::string piece(static_cast<std::size_t>(std::min<std::uintmax_t>(kPiece, mBuffer.size)), '\0');
    // The bytes from start, at most kPiece of them, before end.
    const auto readPiece = [&](std::uintmax_t start, std::uintmax_t end) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(kPiece, end - start));
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n =
                calls.readAt(mBuffer.fd, piece.data() + got, wanted - got, static_cast<off_t>(start + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw FileError("cannot read " + mPath.string() + ": " + std::strerror(errno));
            if (n == 0)
                throw FileError("cannot read " + mPath.string() + ": " + kShortened);
            got += static_cast<std::size_t>(n);
        }
        return std::string_view(piece.data(), wanted);
    };
    const std::uintmax_t size = mBuffer.size;
    if (size == 0)
        return;
    // Old Macintosh exports end their lines in "\r" alone: the head of the file tells.
    const std::string_view head = readPiece(0, size);
    mBuffer.crOnly = head.find('\n') == std::string_view::npos && head.find('\r') != std::string_view::npos;
    std::uintmax_t cut = 0;
    for (std::uintmax_t end = size; end > 0; end -= std::min<std::uintmax_t>(kPiece, end)) {
        if (size - end >= kLongestLastLine)
            throw FileError("cannot read " + mPath.string() + ": its last line, of more than " +
                            std::to_string(kLongestLastLine) +
                            " bytes, has no line end; read it again once it is written");
        const std::uintmax_t start = end - std::min<std::uintmax_t>(kPiece, end);
        const std::string_view text = readPiece(start, end);
        if (const std::size_t lineEnd = text.find_last_of("\r\n"); lineEnd != std::string_view::npos) {
            cut = start + lineEnd + 1;
            break;
        }
    }
    if (cut < size) {
        constexpr std::uintmax_t kShown = 40;
        mDropped = std::string(readPiece(cut, std::min(size, cut + kShown)));
        mBuffer.size = cut;
    }
}

RegularFileStream::~RegularFileStream() {
    unmap();
    if (mBuffer.fd >= 0)
        FileCalls::current().close(mBuffer.fd);
}

std::string_view RegularFileStream::map() {
    // Smaller files (below this divided by the read scale) are read as fast a chunk at a time, into
    // memory that is used again.
    constexpr std::uintmax_t kSmallestMapped = std::uintmax_t{4} << 20;
    if (mMapped != nullptr)
        return mMappedText;
    if (mBuffer.size < scaledReadSize(kSmallestMapped) ||
        mBuffer.size > std::numeric_limits<std::size_t>::max() || mBuffer.fd < 0 || mBuffer.consumed > 0 ||
        mBuffer.crOnly)
        return {};
    const auto size = static_cast<std::size_t>(mBuffer.size);
    void* const mapped = FileCalls::current().mapForReading(mBuffer.fd, size);
    if (mapped == MAP_FAILED)
        return {};
    mMapped = mapped;
    // A file shortened since it was opened is read as a stream: a page past its end cannot be read.
    struct stat info {};
    if (FileCalls::current().fstat(mBuffer.fd, &info) != 0 ||
        static_cast<std::uintmax_t>(info.st_size) < mBuffer.size || !MappingGuard::begin(mapped, size)) {
        unmap();
        return {};
    }
    mGuarded = true;
    const std::string_view text(static_cast<const char*>(mapped), size);
    mBuffer.consumed = mBuffer.size;
    mMappedText = text;
    return text;
}

std::size_t RegularFileStream::copyMapped(std::size_t offset, char* to, std::size_t bytes) {
    if (mMapped == nullptr || offset > mMappedText.size())
        return 0;
    bytes = std::min(bytes, mMappedText.size() - offset);
    FileCalls& calls = FileCalls::current();
    std::size_t copied = 0;
    while (copied < bytes) {
        const ssize_t got =
            calls.readAt(mBuffer.fd, to + copied, bytes - copied, static_cast<off_t>(offset + copied));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                mCopyError.store(errno);
            else
                mCopyShortened.store(true);
            break;
        }
        copied += static_cast<std::size_t>(got);
    }
    return copied;
}

// Unmapping a large file takes milliseconds that nothing waits for: a thread of its own takes them,
// a piece at a time, so that the process's own mappings made meanwhile wait little for each piece. A
// mapping of one piece or less is unmapped at once.
void RegularFileStream::unmap() {
    if (mMapped == nullptr)
        return;
    if (std::exchange(mGuarded, false) && MappingGuard::end() && mBuffer.problem.empty())
        mBuffer.problem = kShortened;
    void* const mapped = std::exchange(mMapped, nullptr);
    mMappedText = {};
    const auto size = static_cast<std::size_t>(mBuffer.size);
    FileCalls& calls = FileCalls::current();
    if (&calls != &FileCalls::system() || size <= kUnmappedPiece) {
        calls.unmap(mapped, size);
        return;
    }
    try {
        std::thread([mapped, size] {
            char* const first = static_cast<char*>(mapped);
            for (std::size_t done = 0; done < size; done += kUnmappedPiece)
                ::munmap(first + done, std::min(kUnmappedPiece, size - done));
        }).detach();
    } catch (const std::system_error&) {
        calls.unmap(mapped, size);
    }
}

void RegularFileStream::finish() {
    unmap();
    const int fd = std::exchange(mBuffer.fd, -1);
    const int closed = fd >= 0 ? FileCalls::current().close(fd) : 0;
    if (mBuffer.error == 0)
        mBuffer.error = mCopyError.load();
    if (mCopyShortened.load() && mBuffer.problem.empty())
        mBuffer.problem = kShortened;
    if (mBuffer.error != 0)
        throw FileError("cannot read " + mPath.string() + ": " + std::strerror(mBuffer.error));
    if (!mBuffer.problem.empty())
        throw FileError("cannot read " + mPath.string() + ": " + mBuffer.problem);
    if (closed != 0)
        throw FileError("cannot read " + mPath.string() + ": " + std::strerror(errno));
}

// A failed read throws: the stream catches it and sets badbit.
RegularFileStream::Buffer::int_type RegularFileStream::Buffer::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!chunk)
        chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    const std::size_t kept = fill(chunk.get(), scaledReadSize(kChunk));
    if (kept == 0)
        return traits_type::eof();
    setg(chunk.get(), chunk.get(), chunk.get() + kept);
    return traits_type::to_int_type(*gptr());
}

// A large read goes straight to its destination, without passing through the chunk.
std::streamsize RegularFileStream::Buffer::xsgetn(char* out, std::streamsize count) {
    std::streamsize got = 0;
    while (got < count) {
        if (gptr() < egptr()) {
            const auto held = std::min<std::streamsize>(count - got, egptr() - gptr());
            std::memcpy(out + got, gptr(), static_cast<std::size_t>(held));
            gbump(static_cast<int>(held));
            got += held;
            continue;
        }
        const auto wanted = static_cast<std::size_t>(count - got);
        if (wanted < scaledReadSize(kChunk)) {
            if (traits_type::eq_int_type(underflow(), traits_type::eof()))
                break;
            continue;
        }
        const std::size_t kept = fill(out + got, wanted);
        if (kept == 0)
            break;
        got += static_cast<std::streamsize>(kept);
    }
    return got;
}

// One read into to, of at most capacity bytes; the bytes kept, 0 at the end.
std::size_t RegularFileStream::Buffer::fill(char* to, std::size_t capacity) {
    if (fd < 0 || error != 0 || !problem.empty() || consumed >= size)
        return 0;
    FileCalls& calls = FileCalls::current();
    for (;;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uintmax_t>(capacity, size - consumed));
        const ssize_t got = calls.read(fd, to, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            throw FileError(std::strerror(error));
        }
        if (got == 0) {
            // Shortened since it was opened: what was read is not the whole of what was seen.
            problem = kShortened;
            throw FileError(problem);
        }
        consumed += static_cast<std::uintmax_t>(got);
        if (crOnly)
            std::replace(to, to + got, '\r', '\n');
        return static_cast<std::size_t>(got);
    }
}

} // namespace Vantrel
