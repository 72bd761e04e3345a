#pragma once
// The files the host writes for the user, each all or none, and the files an output may not replace:
// the open recording and its settings file, by whatever name the output gives them (a symbolic link,
// a hard link, a relative path).

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

// What an output is: what leaves the program (a table, a picture, a PDF, a macro, the Data Pad), or
// the open recording's settings or samples saved, which may replace their own file.
enum class OutputKind { Export, Settings, Recording };

// A file that outputs of other kinds may not replace.
struct GuardedFile {
    std::filesystem::path path;
    OutputKind kind = OutputKind::Export; // the outputs that may replace it: its own saves
    std::string what;                     // "the open recording"
};

class OutputFiles {
public:
    // The files guarded now, asked at every write (none until it is set).
    using Guarded = std::function<std::vector<GuardedFile>()>;
    void SetGuarded(Guarded guarded) { mGuarded = std::move(guarded); }

    // Throws FileError ("cannot write PATH: it is the open recording REC, which it would replace") when
    // path names a guarded file that an output of kind may not replace, or cannot be looked at.
    void Check(const std::filesystem::path& path, OutputKind kind) const;
    // Checks path, then writes text to it as writeOutputFile does: a file is replaced only once the
    // new one is whole, and is as it was after a failure. Throws FileError naming the file and why.
    void Write(const std::filesystem::path& path, std::string_view text,
               OutputKind kind = OutputKind::Export) const;

private:
    Guarded mGuarded;
};

} // namespace Vantrel
