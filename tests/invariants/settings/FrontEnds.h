#pragma once
// The two front ends a physiologist uses on a recording: `vantrel analyze` and the desktop, driven
// as a user drives it (File > Open Recording..., File > Open Settings..., Tarvik > Settings...,
// File > Export Table...) on a headless screen. Each gives the table it wrote and what it said.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Invariants {

struct FrontEndResult {
    int status = 0;    // of `vantrel analyze`; the desktop's is 0
    std::string table; // the results written (-o, File > Export Table); empty without loops
    /// Warnings and notes, one a line: standard error without "vantrel: "; the message boxes' lines
    /// and the status line as the settings opened.
    std::vector<std::string> said;
    /// The desktop's computed channels once the settings are open: each one's unit, and whether it
    /// has a value in every record.
    std::vector<std::string> computedUnits;
    bool computedValues = true;

    /// The lines said that hold text, each from text on.
    std::vector<std::string> saying(const std::string& text) const;
    /// The number of loops of the table and how many are included, "249 loops, 247 included".
    std::string loopCount() const;
};

/// `vantrel analyze RECORDING ARGUMENTS...`, its results written to a file.
FrontEndResult commandLine(const std::filesystem::path& recording, const std::vector<std::string>& arguments);

/// The desktop: the recording opened with File > Open Recording..., then the settings with File >
/// Open Settings..., or without them analysed with Tarvik > Settings... (whole channel, the
/// channels and detection it proposes) after the workflow is turned off; then File > Export Table....
/// Message boxes are answered OK and what they say kept. With saveSettings, File > Save Settings...
/// then writes the settings there.
FrontEndResult desktop(const std::filesystem::path& recording,
                       const std::optional<std::filesystem::path>& settings,
                       const std::optional<std::filesystem::path>& saveSettings = std::nullopt);

/// What the command line said of the settings (its lines from "the settings" on, warnings or not) and
/// the desktop did not say, a line each; empty when the desktop said it all.
std::string unsaidOnTheDesktop(const FrontEndResult& commandLine, const FrontEndResult& desktop);

/// A folder of the test's own under the temporary folder, empty, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

/// The text of a file; empty when there is none.
std::string fileText(const std::filesystem::path& path);

/// Where two tables first differ, in a line ("same" when they do not; there is nothing to compare
/// without the expected table).
std::string tableDifference(const std::string& expected, const std::string& actual);

} // namespace Vantrel::Invariants
