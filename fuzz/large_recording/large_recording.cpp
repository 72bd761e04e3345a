// A large recording through every path that reads one: the text in memory and the file (mapped, or a
// chunk at a time), each by one thread and by several, which split the rows among them in stretches
// of their own. The sizes at which the reading changes its way are scaled down (ScopedReadScale), and
// the input's rows repeated to a few times the scaled stretch at which threads start, so that the
// threads' stretches meet anywhere in them (blocks, quoted cells, missing samples, odd rows): the path
// the input chooses gives what one thread reading the text gives, sample for sample, or the same
// refusal.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzFiles.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/RecordingCheck.h"
#include "host/files/FileCalls.h"
#include "host/files/ReadScale.h"
#include "host/recording/DelimitedImport.h"
#include "host/recording/Workers.h"

#include <sys/mman.h>

#include <optional>
#include <string>

namespace {

using namespace Vantrel;

// The read scale: files of 4 KiB are mapped, rows are read by several threads in stretches from
// 2 KiB on, as they are from 4 MiB and 2 MiB.
constexpr std::size_t kReadScale = 1024;

// File calls that map nothing: the file is read a chunk at a time.
class NoMappings : public FileCalls {
public:
    void* mapForReading(int, std::size_t) override { return MAP_FAILED; }
};

} // namespace

// The first byte: the size to repeat the rows to (its value % 3: 3, 5 or 9 MiB, scaled) and the path
// (its value / 3 % 4, in the order of `ways`); the next two how many bytes of the first repetition to
// leave out (so that the rows fall anywhere against the threads' stretches); the rest the recording:
// its first line the header, the others the rows repeated.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScopedReadScale scale(kReadScale);
    Fuzz::Input in(data, size);
    constexpr std::size_t kSizes[] = {(3 << 20) / kReadScale, (5 << 20) / kReadScale, (9 << 20) / kReadScale};
    const std::uint8_t choice = in.byte();
    const std::size_t target = kSizes[choice % 3];
    const std::size_t skip = in.raw<std::uint16_t>();
    const std::string_view given = in.rest();
    const std::size_t headerEnd = given.find('\n');
    if (headerEnd == std::string_view::npos || headerEnd + 1 == given.size())
        return 0;
    const std::string_view rows = given.substr(headerEnd + 1);
    std::string text(given.substr(0, headerEnd + 1));
    text.reserve(target + rows.size());
    text += rows.substr(std::min(skip % rows.size(), rows.size()));
    while (text.size() < target)
        text += rows;
    if (text.back() != '\n')
        text += '\n';

    static Workers threads(4);
    const std::filesystem::path path = Fuzz::folder() / "large.csv";
    Fuzz::write(path, text);
    const std::string read = Fuzz::textAsTheFileIsRead(text);
    std::optional<ImportResult> one;
    {
        const ScopedSharedWorkers shared(nullptr);
        one = importDelimitedText(read);
    }
    NoMappings noMappings;
    const struct {
        const char* name;
        bool fromFile, mapped;
        Workers* workers;
    } ways[] = {{"the text by four threads", false, false, &threads},
                {"the mapped file by one thread", true, true, nullptr},
                {"the mapped file by four threads", true, true, &threads},
                {"the file a chunk at a time by four threads", true, false, &threads}};
    const auto& way = ways[choice / 3 % std::size(ways)];
    const ScopedSharedWorkers shared(way.workers);
    std::optional<ScopedFileCalls> calls;
    if (!way.mapped)
        calls.emplace(noMappings);
    const ImportResult other = way.fromFile ? importDelimitedFile(path) : importDelimitedText(read);
    Fuzz::checkSameImport(*one, other, std::string("one thread reading the text and ") + way.name);
    return 0;
}
