// A settings file, whatever its bytes, read as `vantrel analyze --settings` and File > Open Settings read
// it, without the rest of the program: parseSettingsFile gives what the file keeps or refuses it in one
// line. What it keeps is written back (settingsFileText) as the same bytes (a file of the third or
// fourth layout as one of the fifth; one of the fifth that keeps neither a mark nor computed channels as
// one of the second or first), which read back the same. The channels it keeps are found in a recording
// of a few loops as the analysis finds them (keptChannelRequest, then chooseChannels): channels the
// recording has, or a refusal in one line; arranged as the settings number them
// (arrangementForSettings), each kept channel lies at its number with its title and unit. Its streams
// load into the module's document as the analysis opens it: settings the document takes save, load and
// save again as the same bytes.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ModuleDocument.h"
#include "host/recording/TextCells.h"
#include "host/session/ChannelChoice.h"
#include "host/session/SettingsChannels.h"
#include "host/session/SettingsFile.h"

#include <algorithm>

namespace {

using namespace Vantrel;

bool oneLine(const std::string& text) {
    return !text.empty() && text.find_first_of("\r\n") == std::string::npos;
}

// The channels kept, looked for in the recording as an analysis with these settings looks for them.
void findChannels(const KeptChannels& kept) {
    const Recording& recording = Fuzz::smallRecording();
    std::vector<std::string> warnings;
    ChannelRequest request;
    try {
        request = keptChannelRequest(recording, kept, ChannelRequest{}, false, warnings);
    } catch (const ChannelError& error) {
        FUZZ_CHECK(oneLine(error.what()),
                   std::string("a channel not found is said in one line: ") + error.what());
        return;
    }
    for (const std::string& warning : warnings)
        FUZZ_CHECK(oneLine(warning), "a warning is one line: " + warning);
    AnalysisChannels channels;
    try {
        channels = chooseChannels(recording, request);
    } catch (const ChannelError& error) {
        FUZZ_CHECK(oneLine(error.what()),
                   std::string("a channel not chosen is said in one line: ") + error.what());
        return;
    }
    FUZZ_CHECK(channels.pressure < recording.channelCount() && channels.volume < recording.channelCount() &&
                   channels.pressure != channels.volume &&
                   (!channels.ecg || *channels.ecg < recording.channelCount()),
               "the channels found are the recording's, pressure and volume apart");
    // Found at their numbers or elsewhere, they are the channels kept: their titles and units.
    const auto same = [&](std::size_t found, const KeptChannel& channel) {
        const ChannelInfo& info = recording.channels()[found];
        return equalsIgnoringCase(info.title, channel.title) && equalsIgnoringCase(info.unit, channel.unit);
    };
    FUZZ_CHECK(same(channels.pressure, kept.pressure) && same(channels.volume, kept.volume),
               "the pressure and volume channels found have the titles and units kept");
}

// The recording arranged as the settings number their channels: each kept channel at its number.
void arrangeChannels(const KeptChannels& kept) {
    Recording recording = Fuzz::smallRecording();
    const ChannelArrangement arrangement = arrangementForSettings(recording, kept, ChannelRequest{}, true);
    if (arrangement.order.empty())
        return;
    FUZZ_CHECK(oneLine(arrangement.note), "the arrangement is said in one line: " + arrangement.note);
    recording.reorderChannels(arrangement.order);
    for (const KeptChannel* channel : {&kept.pressure, &kept.volume}) {
        const ChannelInfo& info = recording.channels().at(channel->number);
        FUZZ_CHECK(equalsIgnoringCase(info.title, channel->title) &&
                       equalsIgnoringCase(info.unit, channel->unit),
                   "a kept channel lies at its number once arranged");
    }
}

} // namespace

// The first byte: with bit 0 set, the file's last four bytes are made the checksum of those before,
// so that changed content reaches the readers; the rest is the settings file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool checksummed = size > 0 && (data[0] & 1) != 0;
    std::string bytes(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    if (checksummed && bytes.size() >= 4) {
        const std::uint32_t crc = crc32Of(bytes.substr(0, bytes.size() - 4));
        for (std::size_t i = 0; i < 4; ++i)
            bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
    }
    KeptSettings kept;
    try {
        Fuzz::withinBudget("reading the settings file", size, std::chrono::milliseconds(20),
                           std::chrono::nanoseconds(200), [&] { kept = parseSettingsFile(bytes); });
    } catch (const SettingsFileError& error) {
        FUZZ_CHECK(oneLine(error.what()), std::string("a refusal is one line: ") + error.what());
        return 0;
    }
    const std::string written = settingsFileText(kept);
    if (bytes.starts_with("VTRLSET3") || bytes.starts_with("VTRLSET4"))
        FUZZ_CHECK(written.starts_with("VTRLSET5"), "a third or fourth layout is written as the fifth");
    else if (bytes.starts_with("VTRLSET5") && kept.calculations.empty() && !kept.recordingMark)
        FUZZ_CHECK(written.starts_with(kept.channels ? "VTRLSET2" : "VTRLSET1"),
                   "a fifth layout that keeps no mark and no computed channel is written as the second or "
                   "first");
    else
        FUZZ_CHECK(written == bytes, "what the file keeps is written back as the same bytes");
    FUZZ_CHECK(parseSettingsFile(written) == kept, "and reads back the same");
    if (kept.channels) {
        findChannels(*kept.channels);
        arrangeChannels(*kept.channels);
    }

    Fuzz::SettingsRoundTrip loaded;
    Fuzz::withinBudget("loading the settings", size, std::chrono::milliseconds(500),
                       std::chrono::microseconds(20), [&] {
                           loaded = Fuzz::loadAndSave({kept.streams[0], kept.streams[1]});
                       });
    FUZZ_CHECK(loaded.saved.has_value(), "the document saves its settings whatever it was given");
    if (loaded.loaded[0] != S_OK || loaded.loaded[1] != S_OK)
        return 0;
    const SettingsStreams& once = *loaded.saved;
    const Fuzz::SettingsRoundTrip again = Fuzz::loadAndSave({once[0], once[1]});
    FUZZ_CHECK(again.loaded[0] == S_OK && again.loaded[1] == S_OK, "saved settings load");
    FUZZ_CHECK(again.saved && *again.saved == once, "and save as the same bytes");
    return 0;
}
