// A settings file, whatever its bytes, through `vantrel analyze --settings FILE --save-settings SAVED
// -o LOOPS` with the loaded module on a recording of a few loops: the command analyses and writes every
// output, or fails (status 1, or 3 for no loops) with one line on standard error and every output as
// it was. Settings it saved are taken again: they analyse to the same table (settings of an old layout
// analysed otherwise than the settings they saved) and save as the same bytes; the settings file is
// never changed and no temporary file is left.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/ModuleDocument.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/SettingsFile.h"

#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace Vantrel;

struct Run {
    int status = 0;
    std::string err;
};

Run analyze(const fs::path& settings, const fs::path& saved, const fs::path& loops) {
    const fs::path recording = Fuzz::folder() / "recording.csv";
    const std::vector<std::string> arguments{
        "analyze",         recording.string(), "--settings", settings.string(),
        "--save-settings", saved.string(),     "-o",         loops.string()};
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out, err;
    Run run;
    run.status = runProgram(views, out, err,
                            [] { return std::make_unique<DocumentLoopAnalyzer>(Fuzz::loadedModule()); });
    run.err = err.str();
    FUZZ_CHECK(out.str().empty(), "with -o nothing goes to standard output");
    return run;
}

// The lines on standard error that are not warnings.
std::vector<std::string> failures(const std::string& err) {
    std::istringstream lines(err);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        FUZZ_CHECK(line.starts_with("vantrel: "), "every line on standard error is the program's: " + line);
        if (!line.starts_with("vantrel: warning: "))
            found.push_back(line);
    }
    return found;
}

} // namespace

// The first byte: with bit 0 set, the file's last four bytes are made the checksum of those before,
// so that changed streams reach the module; the rest is the settings file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = Fuzz::folder();
    Fuzz::write(folder / "recording.csv", Fuzz::loopRecordingText());
    const bool checksummed = size > 0 && (data[0] & 1) != 0;
    std::string bytes(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    if (checksummed && bytes.size() >= 4) {
        const std::uint32_t crc = crc32Of(bytes.substr(0, bytes.size() - 4));
        for (std::size_t i = 0; i < 4; ++i)
            bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
    }
    const fs::path settings = folder / "in.vset", saved = folder / "saved.vset", loops = folder / "loops.tsv";
    Fuzz::write(settings, bytes);
    Fuzz::write(saved, "earlier settings");
    Fuzz::write(loops, "earlier loops\n");
    Run run;
    Fuzz::withinBudget("analysing with the settings", size, std::chrono::seconds(2),
                       std::chrono::microseconds(20), [&] { run = analyze(settings, saved, loops); });
    FUZZ_CHECK(Fuzz::contents(settings) == bytes, "the settings file is left as it was");
    FUZZ_CHECK(Fuzz::entries() == 4, "no temporary file is left");
    const std::vector<std::string> failed = failures(run.err);
    if (run.status == 1 || run.status == 3) {
        FUZZ_CHECK(failed.size() == 1, "a failure is one line on standard error: " + run.err);
        FUZZ_CHECK(Fuzz::contents(saved) == "earlier settings" && Fuzz::contents(loops) == "earlier loops\n",
                   "a failure leaves every output as it was: " + run.err);
        return 0;
    }
    FUZZ_CHECK(run.status == 0 || run.status == 4,
               "a status the program documents: " + std::to_string(run.status));
    FUZZ_CHECK(failed.size() == (run.status == 4 ? 1U : 0U), "one line for too few loops only: " + run.err);
    FUZZ_CHECK(Fuzz::contents(loops).starts_with("loop\trecord"), "the loop table is written");
    const std::string first = Fuzz::contents(saved), table = Fuzz::contents(loops);
    const fs::path again = folder / "again.vset";
    const Run second = analyze(saved, again, loops);
    FUZZ_CHECK(second.status == run.status, "saved settings analyse again as they did: " + second.err);
    FUZZ_CHECK(Fuzz::contents(loops) == table, "to the same table:\n" + table.substr(0, 600) + "\nthen\n" +
                                                   Fuzz::contents(loops).substr(0, 600));
    FUZZ_CHECK(Fuzz::contents(again) == first, "and save as the same bytes");
    fs::remove(again);
    return 0;
}
