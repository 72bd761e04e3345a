// A macro, whatever its text, replayed as `vantrel analyze --run MACRO` replays it, without the rest of
// the program: on the module's document of a small recording, the guided workflow left. It replays, or
// is refused with one short line (a refused macro names its line, within the macro). What it did is what
// the host's script recorder wrote of its calls: that recording, replayed on a fresh document, records
// the same and leaves the document's settings as the macro left them.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ModuleDocument.h"
#include "host/framework/Text.h"

#include <algorithm>

namespace {

// A refusal quotes at most a few dozen characters of the macro.
constexpr std::size_t kLongestRefusal = 300;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::u16string macro = Vantrel::Utf8ToUtf16(text);
    Fuzz::MacroReplay replay;
    Fuzz::withinBudget("replaying the macro", size, std::chrono::seconds(1), std::chrono::microseconds(20),
                       [&] { replay = Fuzz::replayOnFreshDocument(macro); });
    FUZZ_CHECK(replay.saved.has_value(), "the document saves its settings after any macro");
    if (replay.refusal) {
        const std::string& why = *replay.refusal;
        FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos && why.size() <= kLongestRefusal,
                   "a refusal is one short line: " + why.substr(0, 400));
        constexpr std::string_view kLine = "macro line ";
        if (why.starts_with(kLine)) {
            const std::size_t line = std::stoul(why.substr(kLine.size()));
            const auto count = static_cast<std::size_t>(std::count(macro.begin(), macro.end(), u'\n')) + 1;
            FUZZ_CHECK(line >= 1 && line <= count, "the refused line is in the macro: " + why);
        }
    }
    if (replay.recorded.empty())
        return 0;
    const Fuzz::MacroReplay again = Fuzz::replayOnFreshDocument(replay.recorded);
    FUZZ_CHECK(again.recorded == replay.recorded, "the recording of the calls replays as the same calls:\n" +
                                                      Vantrel::Utf16ToUtf8(replay.recorded).substr(0, 600) +
                                                      "\nthen\n" +
                                                      Vantrel::Utf16ToUtf8(again.recorded).substr(0, 600));
    FUZZ_CHECK(again.saved == replay.saved, "and leaves the settings as the macro did:\n" +
                                                Vantrel::Utf16ToUtf8(replay.recorded).substr(0, 600));
    return 0;
}
