/*
 * Decides which recorded channels serve as pressure, volume and ECG, and words the errors and
 * warnings about that choice. A channel the user names goes through findNamed; an unnamed pressure
 * or volume is guessed by chooseOne from titles and units, using the word lists of a Kind.
 * chooseChannels runs both ways and then checks that no channel fills two roles. Failures leave as
 * ChannelError with a message that lists channels, numbered from 1, though indices inside are from
 * 0. A unit that does not fit never blocks a choice; channelUnitWarnings reports it separately.
 */
#include "host/session/ChannelChoice.h"

#include "host/recording/TextCells.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace Vantrel {

namespace {

// What is needed to recognise one role and to talk about it in messages. The arrays have a fixed
// size, so shorter lists are padded with empty strings, which the searches must skip. Title words
// and units have to be in lower case, because channel texts are lowered before they are compared.
struct Kind {
    const char* role;                       // as messages name it
    const char* option;                     // the command-line option that names it
    const char* example;                    // a unit of the role
    std::array<std::string_view, 3> titles; // words of a title, lower case
    std::array<std::string_view, 10> units; // unit texts, lower case
};

constexpr Kind kPressureKind{"pressure",
                             "--pressure",
                             "mmHg",
                             {"pressure", "lvp", ""},
                             {"mmhg", "mm hg", "kpa", "pa", "cmh2o", "cm h2o", "mbar", "torr", "", ""}};
constexpr Kind kVolumeKind{"volume",
                           "--volume",
                           "uL",
                           {"volume", "lvv", ""},
                           {"ul", "\xC2\xB5l", "\xCE\xBCl", "ml", "nl", "l", "rvu", "", "", ""}};

// Conductance units, told apart from time units by their case.
constexpr std::string_view kConductanceUnits[] = {"S", "mS", "uS", "\xC2\xB5S", "\xCE\xBCS"};

// An empty item is never found; otherwise a channel without a unit would match the padding of a
// Kind's list and seem to fit both roles.
bool contains(std::span<const std::string_view> list, std::string_view item) {
    return !item.empty() && std::find(list.begin(), list.end(), item) != list.end();
}

bool contains(const std::vector<std::size_t>& list, std::size_t item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool titleSays(const ChannelInfo& channel, const Kind& kind) {
    const std::string title = asciiLowerCase(channel.title);
    // The word may stand anywhere in the title, so "Arterial Pressure" counts as pressure. The
    // padding is skipped because an empty word is found in every title.
    for (const std::string_view word : kind.titles)
        if (!word.empty() && title.find(word) != std::string::npos)
            return true;
    return false;
}

bool unitSays(const ChannelInfo& channel, const Kind& kind) {
    return contains(kind.units, asciiLowerCase(channel.unit));
}

std::string channelText(const Recording& recording, std::size_t index) {
    return std::to_string(index + 1) + " " +
           quotedForMessage(formatChannelHeader(recording.channels()[index]));
}

std::string channelList(const Recording& recording) {
    std::string list;
    for (std::size_t i = 0; i < recording.channelCount(); ++i)
        list += (i == 0 ? "" : ", ") + channelText(recording, i);
    return "(channels: " + list + ")";
}

std::size_t findNamed(const Recording& recording, const std::string& name, const char* role) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // Text made up wholly of digits is a channel number from 1, even if a channel has that title;
    // 0 or a number above the count is an error. Anything else, such as "2a" or a number too large
    // for the type, is looked up as a name.
    if (error == std::errc() && end == name.data() + name.size()) {
        if (number >= 1 && number <= recording.channelCount())
            return number - 1;
        throw ChannelError("there is no channel " + name + " for the " + role + "; the recording has " +
                           std::to_string(recording.channelCount()) + " " + channelList(recording));
    }
    const auto& channels = recording.channels();
    // A name matches either the bare title or the full header text, whatever its case. Where
    // several channels match, the first one wins without a message.
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (equalsIgnoringCase(channels[i].title, name) ||
            equalsIgnoringCase(formatChannelHeader(channels[i]), name))
            return i;
    throw ChannelError("there is no channel named " + quotedForMessage(name) + " for the " + role + " " +
                       channelList(recording));
}

// Title matches come first, and units settle ties or stand in when no title matches. It returns
// only when a single candidate is left, and otherwise throws, naming the option that settles the
// matter.
std::size_t chooseOne(const Recording& recording, const Kind& kind) {
    std::vector<std::size_t> byTitle, byUnit, conductances;
    for (std::size_t i = 0; i < recording.channelCount(); ++i) {
        if (titleSays(recording.channels()[i], kind))
            byTitle.push_back(i);
        // Conductance is compared in its original case and kept apart, so that it counts only if
        // no channel has a true volume unit. The test compares addresses, so kVolumeKind itself
        // must be passed, not a copy.
        if (unitSays(recording.channels()[i], kind))
            byUnit.push_back(i);
        else if (&kind == &kVolumeKind && contains(kConductanceUnits, recording.channels()[i].unit))
            conductances.push_back(i);
    }
    // A conductance catheter's channel is the volume where no channel is in a unit of volume.
    if (byUnit.empty())
        byUnit = std::move(conductances);
    // Of several channels with a fitting title, the one whose unit also fits is taken: with "LVP
    // (mmHg)" and "LVP raw (V)" that is the first. If none or more than one has both, the title
    // matches stay the candidates and the choice fails below.
    if (byTitle.size() > 1) {
        std::vector<std::size_t> both;
        std::ranges::copy_if(byTitle, std::back_inserter(both),
                             [&](std::size_t i) { return contains(byUnit, i); });
        if (both.size() == 1)
            return both.front();
    }
    // A single title match is taken whatever its unit, even if another channel has a fitting unit.
    const std::vector<std::size_t>& found = byTitle.empty() ? byUnit : byTitle;
    if (found.size() == 1)
        return found.front();
    if (found.empty())
        throw ChannelError(std::string("no channel looks like the ") + kind.role + "; name it with " +
                           kind.option + " " + channelList(recording));
    std::string candidates;
    for (const std::size_t i : found)
        candidates += (candidates.empty() ? "" : ", ") + channelText(recording, i);
    throw ChannelError(std::string("several channels could be the ") + kind.role + " (" + candidates +
                       "); name one with " + kind.option);
}

std::size_t resolve(const Recording& recording, const std::optional<std::string>& name, const Kind& kind) {
    return name ? findNamed(recording, *name, kind.role) : chooseOne(recording, kind);
}

} // namespace

namespace {

// Whether the channel's unit is one of the role's quantity (a volume's role takes conductance too).
bool unitFits(const ChannelInfo& channel, bool pressure) {
    return pressure ? unitSays(channel, kPressureKind)
                    : unitSays(channel, kVolumeKind) || contains(kConductanceUnits, channel.unit);
}

} // namespace

bool unitOfAnotherKind(const ChannelInfo& channel, bool pressure) {
    // A missing unit is not counted as another kind, unlike in channelUnitWarnings, which warns of
    // it too.
    return !channel.unit.empty() && !unitFits(channel, pressure);
}

// The indices must be valid for this recording, as chooseChannels returns them. The pressure's
// warning comes before the volume's, and the ECG's unit is not examined.
std::vector<std::string> channelUnitWarnings(const Recording& recording, const AnalysisChannels& channels) {
    std::vector<std::string> warnings;
    const auto warn = [&](std::size_t index, const Kind& kind, const char* expected) {
        const ChannelInfo& channel = recording.channels()[index];
        const std::string named =
            "the " + std::string(kind.role) + " channel " + channelText(recording, index);
        if (channel.unit.empty())
            warnings.push_back(named +
                               " has no unit, so its values are taken as recorded and shown in V; name "
                               "its unit in the recording's header, as " +
                               quotedForMessage(channel.title + " (" + kind.example + ")"));
        else
            warnings.push_back(named + " has the unit " + quotedForMessage(channel.unit) + ", which is not " +
                               expected);
    };
    if (!unitFits(recording.channels()[channels.pressure], true))
        warn(channels.pressure, kPressureKind, "a unit of pressure (mmHg, kPa, cmH2O, ...)");
    if (!unitFits(recording.channels()[channels.volume], false))
        warn(channels.volume, kVolumeKind,
             "a unit of volume, conductance or relative volume (uL, mL, mS, RVU, ...)");
    return warnings;
}

std::size_t namedChannel(const Recording& recording, const std::string& name, const char* role) {
    return findNamed(recording, name, role);
}

// Turns both failures of the guess, no candidate and several, into an empty result; exceptions of
// other types still pass through.
std::optional<std::size_t> unnamedPressure(const Recording& recording) {
    try {
        return chooseOne(recording, kPressureKind);
    } catch (const ChannelError&) {
        return std::nullopt;
    }
}

AnalysisChannels chooseChannels(const Recording& recording, const ChannelRequest& request) {
    AnalysisChannels channels;
    channels.pressure = resolve(recording, request.pressure, kPressureKind);
    channels.volume = resolve(recording, request.volume, kVolumeKind);
    // The ECG is never guessed: without a request it stays empty.
    if (request.ecg)
        channels.ecg = findNamed(recording, *request.ecg, "ECG");
    // Both roles can land on one channel by guessing as well as by naming: a lone channel
    // "Pressure (uL)" is the pressure by its title and the volume by its unit.
    if (channels.pressure == channels.volume)
        throw ChannelError("channel " + channelText(recording, channels.pressure) +
                           " cannot be both the pressure and the volume");
    if (channels.ecg && (*channels.ecg == channels.pressure || *channels.ecg == channels.volume))
        throw ChannelError("channel " + channelText(recording, *channels.ecg) +
                           " cannot be the ECG as well as the " +
                           (*channels.ecg == channels.pressure ? "pressure" : "volume"));
    return channels;
}

} // namespace Vantrel
