/*
 * Passes file operations on to the POSIX calls and returns their results with errno as set there.
 * Nothing is retried or completed, so an interrupted call or a short read or write is left to the
 * caller. The methods are virtual, and current() chooses between an installed replacement and the
 * one system object.
 */
#include "host/files/FileCalls.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vantrel {

// The leading :: is needed here and below: without it the name would find the member itself, which
// would call itself without end.
int FileCalls::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int FileCalls::makeTemporary(char* nameTemplate) {
    return ::mkostemp(nameTemplate, O_CLOEXEC);
}

int FileCalls::fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}

int FileCalls::stat(const char* path, struct stat* info) {
    return ::stat(path, info);
}

int FileCalls::lstat(const char* path, struct stat* info) {
    return ::lstat(path, info);
}

// The system call writes no terminating zero: only the returned number of bytes is valid, and a
// longer target is cut to size.
ssize_t FileCalls::readlink(const char* path, char* buffer, std::size_t size) {
    return ::readlink(path, buffer, size);
}

int FileCalls::realpath(const char* path, std::string& resolved) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free below. On
    // failure resolved keeps its old value.
    char* full = ::realpath(path, nullptr);
    if (!full)
        return -1;
    resolved = full;
    std::free(full);
    return 0;
}

ssize_t FileCalls::read(int fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t FileCalls::readAt(int fd, void* buffer, std::size_t size, off_t offset) {
    return ::pread(fd, buffer, size, offset);
}

// A size of 0 fails with EINVAL. The mapping stays after fd is closed, until unmap.
void* FileCalls::mapForReading(int fd, std::size_t size) {
    return ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
}

int FileCalls::unmap(void* address, std::size_t size) {
    return ::munmap(address, size);
}

ssize_t FileCalls::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int FileCalls::fsync(int fd) {
    return ::fsync(fd);
}

int FileCalls::fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int FileCalls::fchown(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}

int FileCalls::close(int fd) {
    return ::close(fd);
}

int FileCalls::rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int FileCalls::unlink(const char* path) {
    return ::unlink(path);
}

int FileCalls::link(const char* from, const char* to) {
    return ::link(from, to);
}

int FileCalls::linkOpenFile(int fd, const char* to) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the open
    // file instead of that entry.
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

// Returns the pointer by reference so that ScopedFileCalls can save and replace it; null stands
// for the system's calls.
FileCalls*& FileCalls::installed() {
    static FileCalls* calls = nullptr;
    return calls;
}

FileCalls& FileCalls::system() {
    static FileCalls calls;
    return calls;
}

FileCalls& FileCalls::current() {
    FileCalls* calls = installed();
    return calls ? *calls : system();
}

} // namespace Vantrel
