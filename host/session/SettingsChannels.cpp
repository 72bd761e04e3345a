/*
 * Matches the channels an earlier analysis kept (number, title and unit) against a recording whose
 * channels may be ordered otherwise. Every lookup tries the kept number first and then the first
 * channel of the same title and unit; only the ECG may also match by title alone. Two routes build
 * on this: keptChannelRequest turns the matches into channel numbers for a request, while
 * arrangementForSettings works out an order that puts the recording's channels at the settings'
 * numbers, and arrangedRequest translates a request into that order. A lacking pressure or volume
 * channel stops either route, whereas a lacking ECG does not. Numbers are zero-based inside and
 * one-based in messages and requests.
 */
#include "host/session/SettingsChannels.h"

#include "host/recording/TextCells.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

namespace {

// The unit with its micro prefix written "u" (the micro sign and the Greek mu are the same prefix).
std::string microAsU(std::string unit) {
    // Each prefix is two bytes in UTF-8 and shrinks to one, so the search resumes at the "u" just
    // written and finds any later occurrence.
    for (const std::string_view micro : {"\xC2\xB5", "\xCE\xBC"})
        for (std::size_t at = unit.find(micro); at != std::string::npos; at = unit.find(micro, at))
            unit.replace(at, micro.size(), "u");
    return unit;
}

// Title and unit must both match, so two channels of one title but different units stay distinct.
// Letter case and the spelling of the micro prefix do not count: "µL" written with either sign
// equals "uL".
bool sameChannel(const ChannelInfo& channel, const KeptChannel& kept) {
    return equalsIgnoringCase(channel.title, kept.title) &&
           equalsIgnoringCase(microAsU(channel.unit), microAsU(kept.unit));
}

std::string keptText(const KeptChannel& kept) {
    return "channel " + std::to_string(kept.number + 1) + " " +
           quotedForMessage(formatChannelHeader({kept.title, kept.unit}));
}

// The bound is tested before the channel is read, since the settings may come from a recording
// with more channels.
std::optional<std::size_t> atItsNumber(const Recording& recording, const KeptChannel& kept) {
    if (kept.number < recording.channelCount() && sameChannel(recording.channels()[kept.number], kept))
        return kept.number;
    return std::nullopt;
}

// Where several channels share title and unit, the lowest number wins.
std::optional<std::size_t> byName(const Recording& recording, const KeptChannel& kept) {
    for (std::size_t c = 0; c < recording.channelCount(); ++c)
        if (sameChannel(recording.channels()[c], kept))
            return c;
    return std::nullopt;
}

// The kept ECG: at its number or elsewhere by title and unit, else by its title alone (at its number
// first). Its R waves are found alike in any unit.
std::optional<std::size_t> ecgOf(const Recording& recording, const KeptChannel& kept) {
    // Title and unit at any number come before a title alone, so a channel with the kept unit
    // elsewhere is preferred to one at the kept number whose unit differs.
    if (const std::optional<std::size_t> found =
            atItsNumber(recording, kept) ? atItsNumber(recording, kept) : byName(recording, kept))
        return found;
    const auto titled = [&](std::size_t c) {
        return equalsIgnoringCase(recording.channels()[c].title, kept.title);
    };
    if (kept.number < recording.channelCount() && titled(kept.number))
        return kept.number;
    for (std::size_t c = 0; c < recording.channelCount(); ++c)
        if (titled(c))
            return c;
    return std::nullopt;
}

// Why a kept channel is not at its number: what the recording has there.
std::string mismatchText(const Recording& recording, const KeptChannel& kept, const char* role) {
    // A kept number past the last channel has no header to quote, so the text gives the channel
    // count instead.
    const std::string there =
        kept.number < recording.channelCount()
            ? "channel " + std::to_string(kept.number + 1) + " of the recording is " +
                  quotedForMessage(formatChannelHeader(recording.channels()[kept.number]))
            : "the recording has " + std::to_string(recording.channelCount()) + " channels";
    return "the settings analysed " + keptText(kept) + " as the " + role + ", but " + there;
}

// A kept channel found neither at its number nor elsewhere by title and unit.
std::string notFoundText(const Recording& recording, const KeptChannel& kept, const char* role) {
    return mismatchText(recording, kept, role) + " and no channel is " +
           quotedForMessage(formatChannelHeader({kept.title, kept.unit}));
}

std::string numberText(std::size_t channel) {
    return std::to_string(channel + 1);
}

} // namespace

// Gives the text for the first role lacking, pressure before volume, or none when both are found.
// A role the request names itself is not looked up, so it cannot be missing.
std::optional<std::string> keptChannelMissing(const Recording& recording, const KeptChannels& kept,
                                              const ChannelRequest& named) {
    const std::pair<const KeptChannel*, const char*> roles[] = {{&kept.pressure, "pressure"},
                                                                {&kept.volume, "volume"}};
    for (const bool pressure : {true, false}) {
        const auto& [channel, role] = roles[pressure ? 0 : 1];
        if ((pressure ? named.pressure : named.volume) || atItsNumber(recording, *channel) ||
            byName(recording, *channel))
            continue;
        return notFoundText(recording, *channel, role);
    }
    return std::nullopt;
}

// Stricter than keptChannelMissing about what counts: a kept channel that is not found is reported
// only when its number lies past the recording's last channel, or when the channel there has a
// unit of another kind. A channel merely retitled, with a fitting unit, passes.
std::optional<std::string> keptChannelUnfit(const Recording& recording, const KeptChannels& kept) {
    for (const bool pressure : {true, false}) {
        const KeptChannel& channel = pressure ? kept.pressure : kept.volume;
        const char* role = pressure ? "pressure" : "volume";
        if (atItsNumber(recording, channel) || byName(recording, channel))
            continue;
        const std::string missing = notFoundText(recording, channel, role);
        if (channel.number >= recording.channelCount())
            return missing;
        if (const ChannelInfo& there = recording.channels()[channel.number];
            unitOfAnotherKind(there, pressure))
            return missing + "; " + quotedForMessage(there.unit) + " is no unit of a " + role;
    }
    return std::nullopt;
}

ChannelRequest keptChannelRequest(const Recording& recording, const KeptChannels& kept,
                                  const ChannelRequest& named, bool peakHeightOrPeriod,
                                  std::vector<std::string>& warnings) {
    struct Role {
        const KeptChannel& kept;
        const std::optional<std::string>& named;
        const char* role;
    };
    const Role roles[] = {{kept.pressure, named.pressure, "pressure"}, {kept.volume, named.volume, "volume"}};
    // Cleared when any role left to the settings is not at its number. From then on neither kept
    // number is relied on, and both roles are looked up by name.
    bool allAtTheirNumbers = true;
    std::string moved;
    for (const Role& role : roles) {
        if (role.named || atItsNumber(recording, role.kept))
            continue;
        allAtTheirNumbers = false;
    }
    // Must come before the loop below, which dereferences the lookups unchecked: past this point
    // each unnamed role has a match, and a match at its number is also one byName finds.
    if (const std::optional<std::string> missing = keptChannelMissing(recording, kept, named))
        throw ChannelError(*missing + ": name the channels with --pressure and --volume");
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
        const std::optional<std::size_t> ecg = ecgOf(recording, *kept.ecg);
        // Options that take end-diastole from the pressure win over the kept ECG: the request gets
        // no ECG, and a warning says so.
        if (peakHeightOrPeriod) {
            warnings.push_back("the settings took end-diastole from the R waves of " + keptText(*kept.ecg) +
                               "; --peak-height and --min-period take it from the pressure");
        } else if (!ecg) {
            // The dereference holds because keptEcgLacking gives a text under just this condition:
            // an ECG was kept and ecgOf finds none.
            warnings.push_back(*keptEcgLacking(recording, kept) + " (name an ECG with --ecg)");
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

// Returns an empty arrangement when nothing has to move and also when the roles cannot be placed.
// Otherwise order[n] is the recording's channel to take as number n, and the text tells the user
// of it.
ChannelArrangement arrangementForSettings(const Recording& recording, const KeptChannels& kept,
                                          const ChannelRequest& named, bool withEcg) {
    struct Role {
        const KeptChannel& kept;
        const std::optional<std::string>& named;
        const char* role;
        bool mayLack; // the ECG: end-diastole then comes from the pressure
    };
    std::vector<Role> roles{{kept.pressure, named.pressure, "pressure", false},
                            {kept.volume, named.volume, "volume", false}};
    if (kept.ecg && withEcg)
        roles.push_back({*kept.ecg, named.ecg, "ECG", true});
    const std::size_t count = recording.channelCount();
    // The count is no valid channel index, so it can mark free places.
    std::vector<std::size_t> order(count, count); // count: no channel placed there yet
    std::vector<bool> placed(count);
    std::string moved;
    for (const Role& role : roles) {
        std::optional<std::size_t> found;
        try {
            found = role.named     ? std::optional(namedChannel(recording, *role.named, role.role))
                    : role.mayLack ? ecgOf(recording, role.kept)
                                   : atItsNumber(recording, role.kept);
        } catch (const ChannelError&) {
            // A name that fits no channel gives no arrangement here instead of an error.
            return {};
        }
        if (!found)
            found = byName(recording, role.kept);
        if (!found && role.mayLack)
            continue;
        const std::size_t at = role.kept.number;
        // Gives up when a role has no match, its number lies past the recording, two roles claim
        // one place, or one channel would serve two roles; any of these would keep order from
        // being a permutation.
        if (!found || at >= count || order[at] != count || placed[*found])
            return {};
        order[at] = *found;
        placed[*found] = true;
        if (*found != at)
            moved += (moved.empty() ? "" : ", ") + std::string(role.role) + " channel " + numberText(*found);
    }
    if (moved.empty())
        return {};
    // The channels without a role fill the free places in ascending order. With four channels,
    // pressure kept at 0 but found at 2 and volume at 1, order starts as {2, 1, free, free} and
    // ends as {2, 1, 0, 3}. As many channels as places are left, so next stays in range.
    std::size_t next = 0;
    for (std::size_t& channel : order) {
        while (channel == count && placed[next])
            ++next;
        if (channel == count) {
            channel = next;
            placed[next] = true;
        }
    }
    std::string numbered;
    for (std::size_t at = 0; at < count; ++at)
        numbered += (at == 0 ? "" : ", ") + numberText(at) + " " +
                    quotedForMessage(formatChannelHeader(recording.channels()[order[at]]));
    return {order, "the settings' channels are found by name at other numbers: " + moved +
                       "; the recording's channels are taken in the settings' order: " + numbered};
}

// Translates one-based channel numbers of the recording into their places in order: with {2, 1, 0,
// 3}, "3" becomes "1".
ChannelRequest arrangedRequest(const ChannelRequest& request, const std::vector<std::size_t>& order) {
    const auto arranged = [&](const std::optional<std::string>& name) -> std::optional<std::string> {
        std::size_t number = 0;
        // Only text that is wholly a number within range is translated; titles, "2x", "0" and
        // numbers too large pass unchanged. An overflowing number leaves number at 0 and so passes
        // too. With an empty order everything passes unchanged.
        if (!name || name->empty() ||
            std::from_chars(name->data(), name->data() + name->size(), number).ptr !=
                name->data() + name->size() ||
            number < 1 || number > order.size())
            return name;
        // The search succeeds because order holds every channel index once.
        const auto at = std::find(order.begin(), order.end(), number - 1);
        return numberText(static_cast<std::size_t>(at - order.begin()));
    };
    return {arranged(request.pressure), arranged(request.volume), arranged(request.ecg)};
}

// None means either that no ECG was kept or that it was found; keptEcgIn tells the two apart from
// a lacking one no better, giving none for both no kept ECG and no match.
std::optional<std::string> keptEcgLacking(const Recording& recording, const KeptChannels& kept) {
    if (!kept.ecg || ecgOf(recording, *kept.ecg))
        return std::nullopt;
    return "the settings took end-diastole from the R waves of " + keptText(*kept.ecg) +
           ", which the recording lacks: end-diastole comes from the pressure, and any loops the settings "
           "leave out are included";
}

std::optional<std::size_t> keptEcgIn(const Recording& recording, const KeptChannels& kept) {
    return kept.ecg ? ecgOf(recording, *kept.ecg) : std::nullopt;
}

// Records the channels in the form the lookups above read back: zero-based number, with title and
// unit as the recording writes them, since differences in case and micro sign are levelled only on
// comparison.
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
