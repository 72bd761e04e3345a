#include "host/session/AnalysisFormulas.h"

#include "host/document/RecordingDocument.h"
#include "host/framework/Text.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Vantrel {

namespace {

constexpr DWORD kChannelsRemoved = 0x80000000; // the flag of a "channels changed" notice

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isVoltage(const std::string& unit) {
    return unit == "V" || unit == "mV" || unit == "uV" || unit == "\u00b5V" || unit == "\u03bcV";
}

} // namespace

RWaveChannel rWaveChannel(const Recording& recording, std::size_t channel) {
    const std::string number = std::to_string(channel + 1);
    return {Utf8ToUtf16("rwaves" + number), Utf8ToUtf16(recording.channels().at(channel).title + " R waves"),
            Utf8ToUtf16("RWaveDet(ch" + number + ")")};
}

std::vector<std::size_t> ecgChannels(const Recording& recording) {
    std::vector<std::size_t> found;
    for (std::size_t c = 0; c < recording.channels().size(); ++c) {
        const ChannelInfo& info = recording.channels()[c];
        const std::string title = lowerCase(info.title);
        if (title.find("ecg") != std::string::npos || title.find("ekg") != std::string::npos ||
            title.find("electrocardiogram") != std::string::npos || isVoltage(info.unit))
            found.push_back(c);
    }
    return found;
}

void defineRWaveChannel(RecordingDocument& document, const Recording& recording, std::size_t channel) {
    const RWaveChannel waves = rWaveChannel(recording, channel);
    if (FAILED(document.data().defineChannel(waves.name, waves.title, waves.formula)))
        throw std::runtime_error("the R waves of channel " + std::to_string(channel + 1) +
                                 " cannot be found: " + Utf16ToUtf8(waves.formula));
}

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
        defineRWaveChannel(document, recording, channel);
        document.notifyChannelsChanged(0, {data.channel(name)->ref});
        return;
    }
    document.notifyChannelsChanged(kChannelsRemoved, {data.channel(name)->ref});
    data.removeChannel(name);
}

} // namespace Vantrel
