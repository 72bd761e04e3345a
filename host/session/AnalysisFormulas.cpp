/*
 * Defines, updates and removes the computed channels that mark the R waves of an ECG channel. Such
 * a channel's name depends on the ECG channel alone, while its formula may also name a pressure
 * channel, so a lookup by name finds it whichever pressure it was defined with. Changes go to the
 * document's data and are announced to the document separately: after a definition, but before a
 * removal.
 */
#include "host/session/AnalysisFormulas.h"

#include "host/document/RecordingDocument.h"
#include "host/framework/Text.h"
#include "host/recording/TextCells.h"
#include "host/session/AnalysisReader.h"
#include "host/session/ChannelChoice.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel {

namespace {

constexpr DWORD kChannelsRemoved = 0x80000000; // the flag of a "channels changed" notice

// Units are compared exactly, case included. The last two differ only in the code point of the mu,
// the micro sign or the Greek letter.
bool isVoltage(const std::string& unit) {
    return unit == "V" || unit == "mV" || unit == "uV" || unit == "\u00b5V" || unit == "\u03bcV";
}

} // namespace

// Indices count from 0, the texts from 1: channel 2 with pressure 0 gives the name rwaves3 and the
// formula RWaveDet(ch3, ch1), or RWaveDet(ch3) without a pressure. Throws std::out_of_range for a
// channel the recording lacks.
RWaveChannel rWaveChannel(const Recording& recording, std::size_t channel,
                          std::optional<std::size_t> pressure) {
    const std::string number = std::to_string(channel + 1);
    const std::string checked = pressure ? ", ch" + std::to_string(*pressure + 1) : std::string();
    return {Utf8ToUtf16("rwaves" + number), Utf8ToUtf16(recording.channels().at(channel).title + " R waves"),
            Utf8ToUtf16("RWaveDet(ch" + number + checked + ")")};
}

// Either sign is enough, a title that mentions an ECG or a unit of voltage, so a channel in mV is
// listed whatever its title. The indices come in ascending order.
std::vector<std::size_t> ecgChannels(const Recording& recording) {
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < recording.channels().size(); ++c) {
        const ChannelInfo& info = recording.channels()[c];
        const std::string title = asciiLowerCase(info.title);
        if (title.find("ecg") != std::string::npos || title.find("ekg") != std::string::npos ||
            title.find("electrocardiogram") != std::string::npos || isVoltage(info.unit))
            found.push_back(c);
    }
    return found;
}

// A channel cannot check itself. When no pressure is found the comparison holds too, and the empty
// value is returned.
std::optional<std::size_t> checkingPressure(const Recording& recording, std::size_t ecg) {
    const std::optional<std::size_t> pressure = unnamedPressure(recording);
    return pressure != ecg ? pressure : std::nullopt;
}

// Sends no notice of the change; the callers do that once the definition has succeeded.
void defineRWaveChannel(RecordingDocument& document, const Recording& recording, std::size_t channel,
                        std::optional<std::size_t> pressure) {
    const RWaveChannel waves = rWaveChannel(recording, channel, pressure);
    if (FAILED(document.data().defineChannel(waves.name, waves.title, waves.formula)))
        throw std::runtime_error("the R waves of channel " + std::to_string(channel + 1) +
                                 " cannot be found: " + Utf16ToUtf8(waves.formula));
}

// Brings R waves already defined into line with the channels the loop analysis uses, and never
// adds any. If the loops use ECG ch3 and pressure ch1, RWaveDet(ch3) becomes RWaveDet(ch3, ch1).
// True only when a formula was replaced.
bool alignRWavesWithAnalysis(RecordingDocument& document, const Recording& recording) {
    const VirtualChannelDocument::Channel* loops = document.data().channel(u"tarvik");
    if (loops == nullptr || loops->formula.empty())
        return false;
    AnalysisChannels channels;
    try {
        channels = analysedChannels(loops->formula);
    } catch (const std::runtime_error&) {
        // A formula that cannot be read leaves the R waves as they are.
        return false;
    }
    // The formula may name channels this recording does not have, and rWaveChannel would throw for
    // such an ECG channel.
    if (!channels.ecg || *channels.ecg >= recording.channelCount() ||
        channels.pressure >= recording.channelCount())
        return false;
    const RWaveChannel wanted = rWaveChannel(recording, *channels.ecg, channels.pressure);
    const VirtualChannelDocument::Channel* waves = document.data().channel(wanted.name);
    if (waves == nullptr || waves->formula.empty() || waves->formula == wanted.formula)
        return false;
    defineRWaveChannel(document, recording, *channels.ecg, channels.pressure);
    document.notifyChannelsChanged(0, {document.data().channel(wanted.name)->ref});
    return true;
}

// The pressure is left out because only the name is used. A channel with an empty formula counts
// as not shown.
bool rWavesShown(RecordingDocument& document, const Recording& recording, std::size_t channel) {
    const VirtualChannelDocument::Channel* waves =
        document.data().channel(rWaveChannel(recording, channel).name);
    return waves != nullptr && !waves->formula.empty();
}

void showRWaves(RecordingDocument& document, const Recording& recording, std::size_t channel, bool shown) {
    if (shown == rWavesShown(document, recording, channel))
        return;
    VirtualChannelDocument& data = document.data();
    const std::u16string name = rWaveChannel(recording, channel).name;
    if (shown) {
        // Defined first, as the notice needs the ref of a channel that exists.
        defineRWaveChannel(document, recording, channel, checkingPressure(recording, channel));
        document.notifyChannelsChanged(0, {data.channel(name)->ref});
        return;
    }
    // The notice goes out while the channel can still be looked up for its ref; after
    // removeChannel there would be none to read.
    document.notifyChannelsChanged(kChannelsRemoved, {data.channel(name)->ref});
    data.removeChannel(name);
}

} // namespace Vantrel
