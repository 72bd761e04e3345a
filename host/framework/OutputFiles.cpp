/*
 * Compares an output's target with each guarded file by file identity, not by path text, before
 * writing, so another name for the same file is caught too.
 */
#include "host/framework/OutputFiles.h"

#include "host/files/OutputFile.h"
#include "host/files/OutputTransaction.h"

namespace Vantrel {

void OutputFiles::Check(const std::filesystem::path& path, OutputKind kind) const {
    if (!mGuarded)
        return;
    std::vector<GuardedFile> guarded = mGuarded();
    const FileIdentity output = identityOf(path, "write");
    // A target that does not exist yet cannot be a guarded file.
    if (!output.exists)
        return;
    for (const GuardedFile& file : guarded) {
        // A save of the file's own kind may replace it, and an empty path guards nothing.
        if (file.kind == kind || file.path.empty())
            continue;
        FileIdentity identity;
        try {
            identity = identityOf(file.path, "read");
        } catch (const FileError&) {
            continue; // gone or out of reach since it was opened: not what path names
        }
        if (identity.exists && identity == output)
            throw FileError("cannot write " + path.string() + ": it is " + file.what + " " +
                            file.path.string() + ", which it would replace");
    }
}

void OutputFiles::Write(const std::filesystem::path& path, std::string_view text, OutputKind kind) const {
    Check(path, kind);
    writeOutputFile(path, text);
}

} // namespace Vantrel
