/*
 * Turns kept settings into the bytes of a settings file and back. Writing appends to one string
 * (header, streams, then the channels, mark and computed channels that the version has) and ends
 * with a checksum of everything before it. Reading walks the bytes once with a cursor that each
 * helper moves on, so the read calls must follow the order of the writes exactly. The header fixes
 * at the start which sections are expected, and the checksum is compared only after the whole
 * structure has been read. Faults in the bytes surface as SettingsFileError, to which the file
 * reader adds the path.
 */
#include "host/session/SettingsFile.h"

#include "host/files/RegularFile.h"
#include "host/recording/TextCells.h"

#include <algorithm>
#include <string_view>

namespace Vantrel {

namespace {

// The headers must stay equally long: the parser skips the length of this one whichever version it
// found.
constexpr std::string_view kMagic = "VTRLSET1";
constexpr std::string_view kMagicWithChannels = "VTRLSET2";
constexpr std::string_view kMagicWithCalculations = "VTRLSET3";
constexpr std::string_view kMagicWithRanges = "VTRLSET4";
constexpr std::string_view kMagicWithNames = "VTRLSET5";
constexpr std::uint32_t kRangeSetByHand = 1;
constexpr std::uint32_t kStreams = 2;
// Indexed by the role number stored in the file, so the order here is part of the format.
constexpr const char* kRoles[] = {"the pressure channel", "the volume channel", "the ECG channel"};

// Appends the lowest byte first whatever the machine's own byte order: 0x01020304 goes out as 04
// 03 02 01.
void putWord(std::string& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((word >> shift) & 0xFF);
}

// A cursor over the file's bytes. mAt moves only after a length check, so it never passes the end
// and the subtractions below cannot wrap. The string is held by reference and must outlive the
// cursor.
class KeptBytes {
public:
    explicit KeptBytes(const std::string& bytes) : mBytes(bytes) {}

    std::uint32_t word(const char* what) {
        if (mBytes.size() - mAt < 4)
            throw SettingsFileError(std::string("it ends before ") + what + " (truncated)");
        std::uint32_t value = 0;
        // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended
        // over the higher bits.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(mBytes[mAt + i])) << (8 * i);
        mAt += 4;
        return value;
    }
    std::vector<std::uint8_t> bytes(std::uint32_t count, const char* what) {
        // Comparing with what is left, rather than adding count to mAt, cannot overflow, and it
        // refuses a damaged length before memory is taken for it.
        if (mBytes.size() - mAt < count)
            throw SettingsFileError(std::string("it ends inside ") + what + " (truncated)");
        std::vector<std::uint8_t> out(mBytes.begin() + static_cast<std::ptrdiff_t>(mAt),
                                      mBytes.begin() + static_cast<std::ptrdiff_t>(mAt + count));
        mAt += count;
        return out;
    }
    std::size_t at() const { return mAt; }
    std::size_t left() const { return mBytes.size() - mAt; }

private:
    const std::string& mBytes;
    std::size_t mAt = 0;
};

} // namespace

// Works bit by bit, without a table, on the reflected polynomial. The register starts as all ones
// and is inverted at the end, so no bytes at all give 0.
std::uint32_t crc32Of(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

namespace {

void putGuid(std::string& out, const GUID& guid) {
    putWord(out, guid.Data1);
    // Data2 takes the low half, so in the file its two bytes come before those of Data3.
    putWord(out, static_cast<std::uint32_t>(guid.Data2) | (static_cast<std::uint32_t>(guid.Data3) << 16));
    for (const BYTE byte : guid.Data4)
        out += static_cast<char>(byte);
}

void putText(std::string& out, const std::string& text) {
    putWord(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

void putCalculation(std::string& out, const KeptCalculation& calculation) {
    putGuid(out, calculation.space);
    // One word serves both kinds of identifier; the reader makes the same choice through named()
    // once it has the space.
    putWord(out, calculation.named() ? calculation.number : calculation.classId);
    putWord(out, static_cast<std::uint32_t>(calculation.settings.size()));
    out.append(calculation.settings.begin(), calculation.settings.end());
    putText(out, calculation.unit);
    putWord(out, calculation.rangeSetByHand ? kRangeSetByHand : 0);
}

} // namespace

std::string settingsFileText(const KeptSettings& settings) {
    // Computed channels or a mark need the newest layout; otherwise the file gets the oldest
    // version that can hold its content. Versions 3 and 4 are no longer written.
    const bool fifth = !settings.calculations.empty() || settings.recordingMark;
    std::string out(fifth ? kMagicWithNames : settings.channels ? kMagicWithChannels : kMagic);
    putWord(out, kStreams);
    for (const auto& stream : settings.streams) {
        putWord(out, static_cast<std::uint32_t>(stream.size()));
        out.append(stream.begin(), stream.end());
    }
    if (const auto& channels = settings.channels) {
        putWord(out, channels->ecg ? 3 : 2);
        std::uint32_t role = 0;
        // The place in this list is the role number, and the null pointer of a missing ECG ends
        // the loop.
        for (const KeptChannel* channel :
             {&channels->pressure, &channels->volume, channels->ecg ? &*channels->ecg : nullptr}) {
            if (channel == nullptr)
                break;
            putWord(out, role++);
            putWord(out, channel->number);
            putText(out, channel->title);
            putText(out, channel->unit);
        }
    } else if (fifth) {
        // The newest layout has a channel count in every file, so the absence of channels is
        // written out as 0.
        putWord(out, 0);
    }
    if (fifth) {
        // 0 stands for no mark, and the reader turns it back into none.
        const std::uint64_t mark = settings.recordingMark.value_or(0);
        putWord(out, static_cast<std::uint32_t>(mark));
        putWord(out, static_cast<std::uint32_t>(mark >> 32));
        putWord(out, static_cast<std::uint32_t>(settings.calculations.size()));
        for (const KeptCalculation& calculation : settings.calculations)
            putCalculation(out, calculation);
    }
    // The checksum is computed before putWord appends, so it does not cover its own four bytes.
    putWord(out, crc32Of(out));
    return out;
}

namespace {

KeptChannel readChannel(KeptBytes& in, std::uint32_t role) {
    if (in.word("a channel") != role)
        throw SettingsFileError(std::string("corrupt (") + kRoles[role] + " is not where it belongs)");
    KeptChannel channel;
    channel.number = in.word(kRoles[role]);
    for (std::string* text : {&channel.title, &channel.unit}) {
        // The inner call reads the length first, then the outer one takes that many bytes.
        const std::vector<std::uint8_t> bytes = in.bytes(in.word(kRoles[role]), kRoles[role]);
        text->assign(bytes.begin(), bytes.end());
        if (!isValidUtf8(*text))
            throw SettingsFileError(std::string("corrupt (the name of ") + kRoles[role] + " is not UTF-8)");
    }
    return channel;
}

GUID readGuid(KeptBytes& in) {
    GUID guid{};
    guid.Data1 = in.word("a computed channel's class");
    const std::uint32_t words = in.word("a computed channel's class");
    guid.Data2 = static_cast<WORD>(words & 0xFFFF);
    guid.Data3 = static_cast<WORD>(words >> 16);
    const std::vector<std::uint8_t> rest = in.bytes(8, "a computed channel's class");
    std::copy(rest.begin(), rest.end(), guid.Data4);
    return guid;
}

// A computed channel of a file of version 3 or later: its class as the version names it, its settings
// and unit, and with ranges the word that says whether its range was set by hand.
KeptCalculation readCalculation(KeptBytes& in, bool named, bool withRanges) {
    KeptCalculation calculation;
    // Files without names leave the space at its default. It has to be filled before the
    // identifier is read, because named() then decides which field receives it.
    if (named)
        calculation.space = readGuid(in);
    const std::uint32_t id = in.word("a computed channel");
    (calculation.named() ? calculation.number : calculation.classId) = id;
    calculation.settings = in.bytes(in.word("a computed channel"), "a computed channel's settings");
    const std::vector<std::uint8_t> unit =
        in.bytes(in.word("a computed channel's unit"), "a computed channel's unit");
    calculation.unit.assign(unit.begin(), unit.end());
    if (!isValidUtf8(calculation.unit))
        throw SettingsFileError("corrupt (the unit of a computed channel is not UTF-8)");
    if (withRanges) {
        const std::uint32_t flags = in.word("a computed channel's range");
        // Any bit other than the lowest is refused, so a word of 2 or 3 is an error rather than
        // being read as a flag.
        if ((flags & ~kRangeSetByHand) != 0)
            throw SettingsFileError("corrupt (a computed channel's range is neither set by hand nor "
                                    "following its values)");
        calculation.rangeSetByHand = flags == kRangeSetByHand;
    }
    return calculation;
}

bool startsWith(const std::string& bytes, std::string_view magic) {
    // Bytes shorter than the header compare as unequal, so an empty file simply matches no
    // version.
    return bytes.compare(0, magic.size(), magic) == 0;
}

} // namespace

KeptSettings parseSettingsFile(const std::string& bytes) {
    // Each flag includes the later versions: "VTRLSET4" sets withRanges, withCalculations and
    // withChannels but not withNames.
    const bool withNames = startsWith(bytes, kMagicWithNames);
    const bool withRanges = withNames || startsWith(bytes, kMagicWithRanges);
    const bool withCalculations = withRanges || startsWith(bytes, kMagicWithCalculations);
    const bool withChannels = withCalculations || startsWith(bytes, kMagicWithChannels);
    if (!withChannels && !startsWith(bytes, kMagic))
        throw SettingsFileError("not a settings file: use one saved by File > Save Settings or by vantrel "
                                "analyze --save-settings");
    KeptBytes in(bytes);
    in.bytes(static_cast<std::uint32_t>(kMagic.size()), "the header");
    if (in.word("the stream count") != kStreams)
        throw SettingsFileError("not a settings file of this version (it does not hold two streams)");
    KeptSettings settings;
    for (std::size_t s = 0; s < settings.streams.size(); ++s) {
        const char* name = s == 0 ? "settings stream 0" : "settings stream 1";
        settings.streams[s] = in.bytes(in.word(name), name);
    }
    if (withChannels) {
        const std::uint32_t count = in.word("the channel count");
        if (count == 0 && withCalculations) {
            // Computed channels kept before an analysis named its channels.
        } else if (count != 2 && count != 3) {
            throw SettingsFileError("corrupt (it names " + std::to_string(count) + " channels, not 2 or 3)");
        } else {
            // Braces evaluate their items from left to right, which guarantees that the pressure
            // is read before the volume.
            KeptChannels channels{readChannel(in, 0), readChannel(in, 1), std::nullopt};
            if (count == 3)
                channels.ecg = readChannel(in, 2);
            settings.channels = std::move(channels);
        }
    }
    if (withNames) {
        // The low half is read in a statement of its own because the operands of | have no fixed
        // order of evaluation.
        const std::uint64_t low = in.word("the recording's mark");
        const std::uint64_t mark = low | (static_cast<std::uint64_t>(in.word("the recording's mark")) << 32);
        if (mark != 0)
            settings.recordingMark = mark;
    }
    if (withCalculations) {
        const std::uint32_t count = in.word("the computed channel count");
        // Versions 3 and 4 must hold at least one computed channel; version 5 may hold none, for
        // example when it keeps only a mark.
        if (count == 0 && !withNames)
            throw SettingsFileError("corrupt (it keeps no computed channel)");
        // The list grows entry by entry, so a damaged count runs into the end of the bytes instead
        // of reserving memory up front.
        for (std::uint32_t c = 0; c < count; ++c)
            settings.calculations.push_back(readCalculation(in, withNames, withRanges));
    }
    // Taken before the checksum is read, since that moves the cursor past the bytes it covers.
    const std::size_t covered = in.at();
    const std::uint32_t stored = in.word("the checksum");
    if (in.left() != 0)
        throw SettingsFileError("corrupt (bytes after the checksum)");
    if (stored != crc32Of(bytes.substr(0, covered)))
        throw SettingsFileError("corrupt (the checksum does not match)");
    return settings;
}

KeptSettings readSettingsFile(const std::filesystem::path& path) {
    std::string bytes;
    // Two separate try blocks: the error from reading is passed on with its own text, and only
    // parsing errors get the path put in front.
    try {
        bytes = readRegularFile(path);
    } catch (const FileError& error) {
        throw SettingsFileError(error.what());
    }
    try {
        return parseSettingsFile(bytes);
    } catch (const SettingsFileError& error) {
        throw SettingsFileError(path.string() + ": " + error.what());
    }
}

} // namespace Vantrel
