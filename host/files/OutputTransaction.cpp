#include "host/files/OutputTransaction.h"

#include "host/files/FileCalls.h"
#include "host/files/SignalUndo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <random>
#include <utility>

namespace Vantrel {

namespace {

namespace fs = std::filesystem;

// "cannot <what> <path>: <why>"; an empty path is left out.
[[noreturn]] void cannot(const std::string& what, const std::string& path, int error) {
    throw FileError("cannot " + what + (path.empty() ? "" : " " + path) + ": " + std::strerror(error));
}

// Writes everything; the errno of the first failure, or 0.
int writeAll(FileCalls& calls, int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = calls.write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int writeAll(FileCalls& calls, int fd, const OutputTransaction::Pieces& text) {
    for (const std::string_view piece : text)
        if (const int error = writeAll(calls, fd, piece))
            return error;
    return 0;
}

// The file a path names at the end of its symbolic links, and what is there (nothing yet when the
// link dangles or the path names no file).
struct Target {
    std::string path;
    std::optional<struct stat> info;
};

// A dangling link's own target, followed link by link (as the system does, up to 40 of them).
Target danglingTarget(FileCalls& calls, const std::string& path, const std::string& what) {
    std::string at = path;
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (calls.lstat(at.c_str(), &info) != 0) {
            if (errno != ENOENT)
                cannot(what, path, errno);
            return {at, std::nullopt};
        }
        if (!S_ISLNK(info.st_mode))
            return {at, info};
        std::vector<char> link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = calls.readlink(at.c_str(), link.data(), link.size());
        if (length < 0)
            cannot(what, path, errno);
        const fs::path next(std::string(link.data(), static_cast<std::size_t>(length)));
        at = next.is_absolute() ? next.string() : (fs::path(at).parent_path() / next).string();
    }
    cannot(what, path, ELOOP);
}

Target targetOf(FileCalls& calls, const std::string& path, const std::string& what) {
    struct stat info {};
    if (calls.stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            cannot(what, path, errno);
        return danglingTarget(calls, path, what);
    }
    if (!S_ISREG(info.st_mode))
        return {path, info}; // written where it is, through any link
    std::string resolved;
    if (calls.realpath(path.c_str(), resolved) != 0)
        cannot(what, path, errno);
    return {resolved, info};
}

// The permission bits of a new file: 0666 less the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A name beside path that no file has yet is tried with this suffix: ".tmp-" and six letters.
std::string temporaryName(const std::string& path) {
    static std::mt19937 letters{std::random_device{}()};
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = path + ".tmp-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[letters() % (sizeof kLetters - 1)];
    return name;
}

// Gives a new name beside path to what link makes (a link call answering as link(2) does),
// trying other names while one is taken; the name, or the failure's errno.
template <class Link> std::pair<std::string, int> linkBeside(const std::string& path, Link link) {
    for (int tries = 0;; ++tries) {
        std::string name = temporaryName(path);
        if (link(name.c_str()) == 0)
            return {name, 0};
        if (errno != EEXIST || tries == 100)
            return {{}, errno};
    }
}

// One file output being replaced: its temporary file, then, once it has the file's name, the
// hard link that keeps the old file until the whole transaction is done.
struct Replacement {
    Target target;
    const OutputTransaction::Pieces* text = nullptr;
    int fd = -1;           // the unnamed temporary file, until it is named
    std::string temporary; // the temporary file's name, once it has one
    std::string kept;      // the old file, kept under another name while others are written
    std::size_t undoTemporary = static_cast<std::size_t>(-1);
    std::size_t undoKept = static_cast<std::size_t>(-1);
    std::size_t undoNew = static_cast<std::size_t>(-1);
    bool replaced = false;
};

class Commit {
public:
    Commit(FileCalls& calls, SignalUndo& undo) : mCalls(calls), mUndo(undo) {}

    // Writes the temporary file with the text, on the disk, with the file's permissions.
    void stage(Replacement& r) {
        const std::string& path = r.target.path;
        const std::string folder = fs::path(path).parent_path().string();
        r.fd = mCalls.open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        std::string failed = "write";
        std::string named = path;
        if (r.fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            // A file system without unnamed files: a named one, removed on a signal.
            std::string name = path + ".tmp-XXXXXX";
            const int fd = mCalls.makeTemporary(name.data());
            if (fd < 0)
                cannot("create the temporary file", path + ".tmp-XXXXXX", errno);
            r.temporary = name;
            r.undoTemporary = mUndo.removeOnSignal(name);
            r.fd = fd;
            failed = "write the temporary file";
            named = name;
        }
        if (r.fd < 0)
            cannot("write", path, errno);
        const std::optional<struct stat>& old = r.target.info;
        int error = writeAll(mCalls, r.fd, *r.text);
        if (!error && mCalls.fsync(r.fd) != 0)
            error = errno;
        if (!error && old && mCalls.fchown(r.fd, old->st_uid, old->st_gid) != 0 && errno != EPERM)
            error = errno;
        if (!error && mCalls.fchmod(r.fd, old ? old->st_mode & 07777 : newFileMode()) != 0)
            error = errno;
        if (error)
            cannot(failed, named, error);
        if (!r.temporary.empty()) {
            const int fd = std::exchange(r.fd, -1);
            if (mCalls.close(fd) != 0)
                cannot(failed, named, errno);
        }
    }

    // Puts the temporary file in the file's place; keep: keeps the old file under another name.
    void replace(Replacement& r, bool keep) {
        const std::string& path = r.target.path;
        if (r.temporary.empty()) {
            auto [name, error] =
                linkBeside(path, [&](const char* to) { return mCalls.linkOpenFile(r.fd, to); });
            if (error)
                cannot("write", path, error);
            r.temporary = name;
            r.undoTemporary = mUndo.removeOnSignal(name);
            const int fd = std::exchange(r.fd, -1);
            if (mCalls.close(fd) != 0)
                cannot("write", path, errno);
        }
        if (keep && r.target.info) {
            auto [name, error] =
                linkBeside(path, [&](const char* to) { return mCalls.link(path.c_str(), to); });
            if (error)
                cannot("write", path, error);
            r.kept = name;
            r.undoKept = mUndo.removeOnSignal(name);
        }
        if (mCalls.rename(r.temporary.c_str(), path.c_str()) != 0)
            cannot("rename the temporary file " + r.temporary + " to", path, errno);
        r.replaced = true;
        mUndo.forget(r.undoTemporary);
        r.temporary.clear();
        if (!r.kept.empty()) {
            mUndo.forget(r.undoKept);
            r.undoKept = mUndo.renameOnSignal(r.kept, path);
        } else if (!r.target.info) {
            r.undoNew = mUndo.removeOnSignal(path);
        }
    }

    // Puts back what a failed transaction changed: old files in their place, new ones removed, no
    // temporary file left.
    void rollBack(std::vector<Replacement>& replacements) {
        for (auto r = replacements.rbegin(); r != replacements.rend(); ++r) {
            if (r->fd >= 0)
                mCalls.close(r->fd);
            if (!r->temporary.empty())
                mCalls.unlink(r->temporary.c_str());
            if (r->replaced && !r->kept.empty())
                mCalls.rename(r->kept.c_str(), r->target.path.c_str());
            else if (r->replaced && !r->target.info)
                mCalls.unlink(r->target.path.c_str());
            else if (!r->kept.empty())
                mCalls.unlink(r->kept.c_str());
        }
    }

    // Every output is in place: the old files kept meanwhile are no longer needed. A signal from
    // now on only removes them.
    void finish(std::vector<Replacement>& replacements) {
        for (Replacement& r : replacements) {
            mUndo.forget(r.undoNew);
            mUndo.forget(r.undoKept);
            if (!r.kept.empty())
                r.undoKept = mUndo.removeOnSignal(r.kept);
        }
        for (Replacement& r : replacements)
            if (!r.kept.empty()) {
                mCalls.unlink(r.kept.c_str());
                mUndo.forget(r.undoKept);
            }
    }

private:
    FileCalls& mCalls;
    SignalUndo& mUndo;
};

// A device, pipe or socket: written to as it is.
void writeInPlace(FileCalls& calls, const std::string& path, const OutputTransaction::Pieces& text) {
    const int fd = calls.open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
    if (fd < 0)
        cannot("write", path, errno);
    int error = writeAll(calls, fd, text);
    if (calls.close(fd) != 0 && !error)
        error = errno;
    if (error)
        cannot("write", path, error);
}

void writeToStream(std::ostream& stream, const std::string& name, const OutputTransaction::Pieces& text) {
    errno = 0;
    for (const std::string_view piece : text)
        stream.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (!stream.flush()) {
        const int error = errno;
        throw FileError("cannot write to " + name + (error ? std::string(": ") + std::strerror(error) : ""));
    }
}

} // namespace

void OutputTransaction::add(const fs::path& path, std::string text) {
    Pieces pieces;
    pieces.add(std::move(text));
    add(path, std::move(pieces));
}

void OutputTransaction::add(const fs::path& path, Pieces text) {
    mOutputs.push_back({path, nullptr, path.string(), std::move(text)});
}

void OutputTransaction::add(std::ostream& stream, std::string name, std::string text) {
    Pieces pieces;
    pieces.add(std::move(text));
    add(stream, std::move(name), std::move(pieces));
}

void OutputTransaction::add(std::ostream& stream, std::string name, Pieces text) {
    mOutputs.push_back({{}, &stream, std::move(name), std::move(text)});
}

void OutputTransaction::commit() {
    FileCalls& calls = FileCalls::current();
    std::vector<Replacement> replacements;
    std::vector<std::pair<std::string, const Output*>> inPlace;
    for (const Output& output : mOutputs) {
        if (output.stream)
            continue;
        if (output.path.empty() || !output.path.has_filename())
            throw FileError("cannot write " + output.path.string() + ": not a file name");
        Target target = targetOf(calls, output.path.string(), "write");
        if (target.info && S_ISDIR(target.info->st_mode))
            throw FileError("cannot write " + output.path.string() + ": it is a folder");
        if (target.info && !S_ISREG(target.info->st_mode))
            inPlace.emplace_back(target.path, &output);
        else {
            Replacement& r = replacements.emplace_back();
            r.target = std::move(target);
            r.text = &output.text;
        }
    }
    SignalUndo undo;
    Commit commit(calls, undo);
    try {
        for (Replacement& r : replacements)
            commit.stage(r);
        // What may wait (a pipe without a reader, a slow device, standard output) is written while the
        // files are staged without names: a process killed meanwhile, even by SIGKILL or by SIGPIPE
        // from a reader gone, leaves every file as it was.
        for (const auto& [path, output] : inPlace)
            writeInPlace(calls, path, output->text);
        for (const Output& output : mOutputs)
            if (output.stream)
                writeToStream(*output.stream, output.name, output.text);
        // Then the files take their names one after the other, with nothing between that waits; each
        // old file is kept until the last is in place, so that a signal puts every one back.
        for (Replacement& r : replacements)
            commit.replace(r, true);
    } catch (...) {
        commit.rollBack(replacements);
        throw;
    }
    commit.finish(replacements);
}

FileIdentity identityOf(const fs::path& path, const std::string& what) {
    FileCalls& calls = FileCalls::current();
    const Target target = targetOf(calls, path.string(), what);
    FileIdentity identity;
    if (target.info) {
        identity.exists = true;
        identity.device = target.info->st_dev;
        identity.inode = target.info->st_ino;
        identity.regular = S_ISREG(target.info->st_mode);
        identity.path = target.path;
        return identity;
    }
    std::error_code error;
    identity.path = fs::weakly_canonical(fs::absolute(target.path, error), error).string();
    if (identity.path.empty())
        identity.path = target.path;
    identity.regular = true;
    return identity;
}

} // namespace Vantrel
