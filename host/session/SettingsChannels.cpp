#include "host/session/SettingsChannels.h"

#include "host/recording/TextCells.h"

#include <optional>

namespace Vantrel {

namespace {

bool sameChannel(const ChannelInfo& channel, const KeptChannel& kept) {
    return equalsIgnoringCase(channel.title, kept.title) && equalsIgnoringCase(channel.unit, kept.unit);
}

std::string keptText(const KeptChannel& kept) {
    return "channel " + std::to_string(kept.number + 1) + " " +
           quotedForMessage(formatChannelHeader({kept.title, kept.unit}));
}

std::optional<std::size_t> atItsNumber(const Recording& recording, const KeptChannel& kept) {
    if (kept.number < recording.channelCount() && sameChannel(recording.channels()[kept.number], kept))
        return kept.number;
    return std::nullopt;
}

std::optional<std::size_t> byName(const Recording& recording, const KeptChannel& kept) {
    for (std::size_t c = 0; c < recording.channelCount(); ++c)
        if (sameChannel(recording.channels()[c], kept))
            return c;
    return std::nullopt;
}

// Why a kept channel is not at its number: what the recording has there.
std::string mismatchText(const Recording& recording, const KeptChannel& kept, const char* role) {
    const std::string there =
        kept.number < recording.channelCount()
            ? "channel " + std::to_string(kept.number + 1) + " of the recording is " +
                  quotedForMessage(formatChannelHeader(recording.channels()[kept.number]))
            : "the recording has " + std::to_string(recording.channelCount()) + " channels";
    return "the settings analysed " + keptText(kept) + " as the " + role + ", but " + there;
}

std::string numberText(std::size_t channel) {
    return std::to_string(channel + 1);
}

} // namespace

ChannelRequest keptChannelRequest(const Recording& recording, const KeptChannels& kept,
                                  const ChannelRequest& named, bool peakHeightOrPeriod,
                                  std::vector<std::string>& warnings) {
    struct Role {
        const KeptChannel& kept;
        const std::optional<std::string>& named;
        const char* role;
        const char* option;
    };
    const Role roles[] = {{kept.pressure, named.pressure, "pressure", "--pressure"},
                          {kept.volume, named.volume, "volume", "--volume"}};
    bool allAtTheirNumbers = true;
    std::string moved;
    for (const Role& role : roles) {
        if (role.named || atItsNumber(recording, role.kept))
            continue;
        allAtTheirNumbers = false;
        if (!byName(recording, role.kept))
            throw ChannelError(mismatchText(recording, role.kept, role.role) + " and no channel is " +
                               quotedForMessage(formatChannelHeader({role.kept.title, role.kept.unit})) +
                               ": name the channels with --pressure and --volume");
    }
    ChannelRequest request = named;
    for (std::size_t r = 0; r < 2; ++r) {
        const Role& role = roles[r];
        if (role.named)
            continue;
        const std::size_t channel =
            allAtTheirNumbers ? *atItsNumber(recording, role.kept) : *byName(recording, role.kept);
        (r == 0 ? request.pressure : request.volume) = numberText(channel);
        if (channel != role.kept.number)
            moved += (moved.empty() ? "" : ", ") + std::string(role.role) + " channel " + numberText(channel);
    }
    if (kept.ecg && !named.ecg) {
        const std::optional<std::size_t> ecg = atItsNumber(recording, *kept.ecg)
                                                   ? atItsNumber(recording, *kept.ecg)
                                                   : byName(recording, *kept.ecg);
        if (peakHeightOrPeriod) {
            warnings.push_back("the settings took end-diastole from the R waves of " + keptText(*kept.ecg) +
                               "; --peak-height and --min-period take it from the pressure");
        } else if (!ecg) {
            warnings.push_back(
                "the settings took end-diastole from the R waves of " + keptText(*kept.ecg) +
                ", which the recording lacks: end-diastole comes from the pressure (name an ECG "
                "with --ecg)");
        } else {
            request.ecg = numberText(*ecg);
            if (*ecg != kept.ecg->number)
                moved += (moved.empty() ? "" : ", ") + std::string("ECG channel ") + numberText(*ecg);
        }
    }
    if (!moved.empty())
        warnings.push_back("the settings' channels are found by name at other numbers: " + moved);
    return request;
}

KeptChannels keptChannelsOf(const Recording& recording, const AnalysisChannels& channels) {
    const auto kept = [&](std::size_t c) {
        const ChannelInfo& info = recording.channels().at(c);
        return KeptChannel{static_cast<std::uint32_t>(c), info.title, info.unit};
    };
    KeptChannels result{kept(channels.pressure), kept(channels.volume), std::nullopt};
    if (channels.ecg)
        result.ecg = kept(*channels.ecg);
    return result;
}

} // namespace Vantrel
