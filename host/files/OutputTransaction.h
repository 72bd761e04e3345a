#pragma once

#include "host/files/FileError.h"
#include "host/files/TextPieces.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Vantrel {

/// The outputs of one run, written all or none, through FileCalls:
/// - a regular file, or none yet, is replaced as one step: its text goes to a temporary file in the
///   same folder (unnamed where the file system allows, so that even SIGKILL leaves nothing behind),
///   which takes the file's name once it is complete and on the disk; a reader sees the old file or
///   the whole new one. A replaced file keeps its permission bits (and its owner and group, as far
///   as the process may give them); a new one gets 0666 less the umask;
/// - a symbolic link is followed and the file it names is written as above; the link stays;
/// - a device, pipe or socket (/dev/null, a named pipe), and a stream such as standard output, is
///   written to in place, once every file's text is complete beside it and before any file takes
///   its name: what may wait for a reader waits while nothing is named, so that even SIGKILL then
///   leaves every file as it was. The files then take their names one after the other.
/// commit() throws FileError naming the file and why when any output cannot be written; the files
/// are then as they were (those already replaced are put back from a hard link kept for the purpose
/// until the last file is in place) and no temporary file is left. Only what a device, pipe or
/// stream took before the failure cannot be taken back. SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE
/// during commit() undo it the same way.
class OutputTransaction {
public:
    using Pieces = TextPieces;

    /// text for the file at path.
    void add(const std::filesystem::path& path, std::string text);
    void add(const std::filesystem::path& path, Pieces text);
    /// text for a stream; name names it in messages ("standard output").
    void add(std::ostream& stream, std::string name, std::string text);
    void add(std::ostream& stream, std::string name, Pieces text);

    void commit();

private:
    struct Output {
        std::filesystem::path path;
        std::ostream* stream = nullptr;
        std::string name;
        Pieces text;
    };
    std::vector<Output> mOutputs;
};

/// Where a path leads, to tell whether two paths name the same file: the device and inode of an
/// existing file (links followed), else the absolute path the file would be created at.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    bool regular = false; // a regular file or none yet: one that outputs replace

    bool operator==(const FileIdentity& other) const {
        return exists == other.exists &&
               (exists ? device == other.device && inode == other.inode : path == other.path);
    }
};

/// The identity of path; FileError when it cannot be looked at (as "cannot <what> <path>: why").
FileIdentity identityOf(const std::filesystem::path& path, const std::string& what);

} // namespace Vantrel
