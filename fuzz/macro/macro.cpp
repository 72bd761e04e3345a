// A macro, whatever its text, replayed by `vantrel analyze --run MACRO -o LOOPS` with the loaded
// module on a small recording: the command analyses and writes the table, or fails with one short line
// on standard error (a refused macro names its line, within the macro) and the output as it was; the
// macro is never changed.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/ModuleDocument.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"

#include <algorithm>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace Vantrel;

// A refusal quotes at most a few dozen characters of the macro besides the paths.
constexpr std::size_t kLongestLine = 400;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = Fuzz::folder();
    const fs::path recording = folder / "recording.csv", macro = folder / "run.mac",
                   loops = folder / "loops.tsv";
    Fuzz::write(recording, Fuzz::smallRecordingText());
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Fuzz::write(macro, text);
    Fuzz::write(loops, "earlier loops\n");
    const std::vector<std::string> arguments{"analyze", recording.string(), "--run", macro.string(),
                                             "-o",      loops.string()};
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out, err;
    int status = 0;
    Fuzz::withinBudget(
        "replaying the macro", size, std::chrono::seconds(2), std::chrono::microseconds(20), [&] {
            out.str("");
            err.str("");
            status = runProgram(views, out, err,
                                [] { return std::make_unique<DocumentLoopAnalyzer>(Fuzz::loadedModule()); });
        });
    FUZZ_CHECK(out.str().empty(), "with -o nothing goes to standard output");
    FUZZ_CHECK(Fuzz::contents(macro) == text, "the macro is left as it was");
    FUZZ_CHECK(Fuzz::entries() == 3, "no temporary file is left");
    std::istringstream lines(err.str());
    std::vector<std::string> failures;
    for (std::string line; std::getline(lines, line);) {
        FUZZ_CHECK(line.starts_with("vantrel: "), "every line on standard error is the program's: " + line);
        FUZZ_CHECK(line.size() <= kLongestLine, "a line on standard error is short: " + line.substr(0, 200));
        if (!line.starts_with("vantrel: warning: "))
            failures.push_back(line);
    }
    if (status == 0 || status == 4) {
        FUZZ_CHECK(failures.size() == (status == 4 ? 1U : 0U),
                   "one line for too few loops only: " + err.str());
        FUZZ_CHECK(Fuzz::contents(loops).starts_with("loop\trecord"), "the loop table is written");
        return 0;
    }
    FUZZ_CHECK(status == 1 || status == 3, "a status the program documents: " + std::to_string(status));
    FUZZ_CHECK(failures.size() == 1, "a failure is one line on standard error: " + err.str());
    FUZZ_CHECK(Fuzz::contents(loops) == "earlier loops\n", "a failure leaves the output as it was");
    const std::string prefix = "vantrel: " + macro.string() + ": macro line ";
    if (failures[0].starts_with(prefix)) {
        const std::size_t line = std::stoul(failures[0].substr(prefix.size()));
        const auto count = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(line >= 1 && line <= count, "the refused line is in the macro: " + failures[0]);
    }
    return 0;
}
