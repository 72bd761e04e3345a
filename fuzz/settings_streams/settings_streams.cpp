// The module document's two settings streams, in the current layout or an old one, stored with a
// recording document and loaded as the host opens the module's document, then saved: settings
// that load save, load and save again as the same bytes; a stream that is refused leaves the document
// as a fresh one saves it (when it is the only stream given).

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/ModuleDocument.h"

#include <string>

namespace {

using Streams = std::array<std::optional<std::vector<std::uint8_t>>, 2>;

std::string hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < 400; ++i)
        text += std::string(1, digits[bytes[i] >> 4]) + digits[bytes[i] & 15] + ' ';
    return text;
}

const Vantrel::SettingsStreams& fresh() {
    static const Vantrel::SettingsStreams saved = *Fuzz::loadAndSave({}).saved;
    return saved;
}

} // namespace

// The first byte says which streams are given (bit 0: stream 0, bit 1: stream 1); the next two the
// length of stream 0, which takes that many bytes of the rest; stream 1 is what is left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    const std::uint8_t given = in.byte();
    const auto length = static_cast<std::size_t>(in.raw<std::uint16_t>());
    const std::string_view rest = in.rest();
    const std::string_view first = rest.substr(0, length);
    const std::string_view second = rest.substr(first.size());
    Streams streams;
    if (given & 1)
        streams[0] = std::vector<std::uint8_t>(first.begin(), first.end());
    if (given & 2)
        streams[1] = std::vector<std::uint8_t>(second.begin(), second.end());
    (void)fresh();

    Fuzz::SettingsRoundTrip loaded;
    Fuzz::withinBudget("loading the settings", size, std::chrono::milliseconds(500),
                       std::chrono::microseconds(20), [&] { loaded = Fuzz::loadAndSave(streams); });
    FUZZ_CHECK(loaded.saved.has_value(), "the document saves its settings whatever it was given");
    bool accepted = true;
    for (std::size_t s = 0; s < 2; ++s)
        accepted = accepted && (!streams[s] || loaded.loaded[s] == S_OK);
    if (!accepted) {
        if (streams[0].has_value() != streams[1].has_value())
            FUZZ_CHECK(*loaded.saved == fresh(), "a refused stream changes nothing");
        return 0;
    }
    const Vantrel::SettingsStreams& once = *loaded.saved;
    const Fuzz::SettingsRoundTrip again = Fuzz::loadAndSave({once[0], once[1]});
    FUZZ_CHECK(again.loaded[0] == S_OK && again.loaded[1] == S_OK, "saved settings load");
    for (std::size_t s = 0; s < 2; ++s)
        FUZZ_CHECK(again.saved && (*again.saved)[s] == once[s],
                   "and save as the same bytes: stream " + std::to_string(s) + ": " + hex(once[s]) +
                       " then " + (again.saved ? hex((*again.saved)[s]) : std::string("nothing")));
    return 0;
}
