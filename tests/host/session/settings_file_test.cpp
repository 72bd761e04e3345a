// The settings file of --settings and --save-settings: the two streams kept byte for byte, and
// every damaged file refused with the reason.

#include "host/session/SettingsFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace Vantrel {
namespace {

TEST(SettingsFile, KeepsBothStreamsByteForByte) {
    const KeptSettings settings{SettingsStreams{{{0x11, 0x00, 0x00, 0x00, 0xFF}, {}}}, std::nullopt};
    const std::string text = settingsFileText(settings);
    EXPECT_EQ(text.substr(0, 8), "VTRLSET1");
    EXPECT_EQ(text.size(), 8u + 4 + 4 + 5 + 4 + 0 + 4);
    EXPECT_EQ(parseSettingsFile(text), settings);
    EXPECT_EQ(crc32Of("123456789"), 0xCBF43926u) << "the check value of CRC-32";
}

// Version 2 keeps the channels' numbers, titles and units after the streams; a file of version 1
// reads as before, without them.
TEST(SettingsFile, KeepsTheChannelsNamesAndUnitsInItsSecondVersion) {
    const SettingsStreams streams{{{1, 2}, {3}}};
    for (const KeptChannels& channels :
         {KeptChannels{{0, "Pressure", "mmHg"}, {2, "Volume", "\xC2\xB5L"}, std::nullopt},
          KeptChannels{{1, "LVP", "mmHg"}, {0, "LVV", "mL"}, KeptChannel{3, "ECG lead II", "mV"}}}) {
        const KeptSettings settings{streams, channels};
        const std::string text = settingsFileText(settings);
        EXPECT_EQ(text.substr(0, 8), "VTRLSET2");
        EXPECT_EQ(parseSettingsFile(text), settings);
    }
    const std::string v2 =
        settingsFileText({streams, KeptChannels{{0, "P", "mmHg"}, {1, "V", "uL"}, std::nullopt}});
    // 8 + 4 + (4 + 2) + (4 + 1) header and streams, then the count, each channel's role, number,
    // title (1 byte) and unit (4 or 2 bytes), and the checksum.
    EXPECT_EQ(v2.size(), 23u + 4 + (4 + 4 + 4 + 1 + 4 + 4) + (4 + 4 + 4 + 1 + 4 + 2) + 4);
    const std::string v1 = settingsFileText({streams, std::nullopt});
    EXPECT_EQ(parseSettingsFile(v1), (KeptSettings{streams, std::nullopt}));
}

// The bytes of a file of the third layout (the fourth with ranges) as earlier builds wrote it: the
// streams, no channels, each computed channel by the class id its writer had given its class.
std::string earlierLayout(const SettingsStreams& streams, const std::vector<KeptCalculation>& calculations,
                          bool ranges) {
    std::string out(ranges ? "VTRLSET4" : "VTRLSET3");
    const auto word = [&out](std::size_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    };
    word(2);
    for (const std::vector<std::uint8_t>& stream : streams) {
        word(stream.size());
        out.append(stream.begin(), stream.end());
    }
    word(0);
    word(calculations.size());
    for (const KeptCalculation& calculation : calculations) {
        word(calculation.classId);
        word(calculation.settings.size());
        out.append(calculation.settings.begin(), calculation.settings.end());
        word(calculation.unit.size());
        out += calculation.unit;
        if (ranges)
            word(calculation.rangeSetByHand ? 1 : 0);
    }
    word(crc32Of(out));
    return out;
}

KeptCalculation byClassId(std::uint32_t id, std::vector<std::uint8_t> settings, std::string unit,
                          bool byHand = false) {
    return KeptCalculation::byClassId(id, std::move(settings), std::move(unit), byHand);
}

constexpr GUID kSpace = MakeGuid("{C9C5B31B-1B21-478B-ACBE-2DEEA85A996E}");

KeptCalculation named(std::uint32_t number, std::vector<std::uint8_t> settings, std::string unit,
                      bool byHand = false) {
    KeptCalculation calculation = byClassId(0, std::move(settings), std::move(unit), byHand);
    calculation.space = kSpace;
    calculation.number = number;
    return calculation;
}

// Version 5 keeps each computed channel by its calculation class's space and number, which no build
// changes, with its range flag, and the mark of the recording whose loops the settings leave out; also
// when no analysis named channels yet. Settings with neither keep the second version.
TEST(SettingsFile, KeepsComputedChannelsByTheirClassesSpaceAndTheRecordingsMarkInItsFifthVersion) {
    const SettingsStreams streams{{{1, 2}, {3}}};
    const std::vector<KeptCalculation> calculations{named(0, {1, 0, 0, 0, 3, 0, 0, 0}, "\xC2\xB5L"),
                                                    named(7, {}, "", true)};
    const KeptChannels channels{{0, "P", "mmHg"}, {1, "V", "uL"}, std::nullopt};
    struct Case {
        std::optional<KeptChannels> channels;
        std::vector<KeptCalculation> calculations;
        std::optional<std::uint64_t> mark;
        const char* version;
    };
    for (const Case& c : {Case{std::nullopt, calculations, std::nullopt, "VTRLSET5"},
                          Case{channels, calculations, 0x8000000000000001ull, "VTRLSET5"},
                          Case{channels, {}, 0x0123456789ABCDEFull, "VTRLSET5"},
                          Case{channels, {}, std::nullopt, "VTRLSET2"}}) {
        const KeptSettings settings{streams, c.channels, c.calculations, c.mark};
        const std::string text = settingsFileText(settings);
        EXPECT_EQ(text.substr(0, 8), c.version);
        EXPECT_EQ(parseSettingsFile(text), settings);
    }
    // 23 bytes of header and streams, no channels, the mark, then the count and two channels: the
    // space, the number, 8 and 0 bytes of settings, units of 3 and 0 bytes and the range flags.
    EXPECT_EQ(settingsFileText({streams, std::nullopt, calculations}).size(),
              23u + 4 + 8 + 4 + (16 + 4 + 4 + 8 + 4 + 3 + 4) + (16 + 4 + 4 + 4 + 4) + 4);
}

// Files of the third and fourth versions read still, their computed channels by the class ids their
// writers gave; written again they take the fifth version, which keeps those ids so.
TEST(SettingsFile, ReadsTheComputedChannelsOfItsThirdAndFourthVersions) {
    const SettingsStreams streams{{{1, 2}, {3}}};
    for (const bool ranges : {false, true}) {
        const std::vector<KeptCalculation> calculations{byClassId(0x010b0000, {1, 0}, "mmHg"),
                                                        byClassId(0x010c0000, {2}, "", ranges)};
        const KeptSettings read = parseSettingsFile(earlierLayout(streams, calculations, ranges));
        EXPECT_EQ(read, (KeptSettings{streams, std::nullopt, calculations}));
        EXPECT_FALSE(read.calculations[0].named());
        const std::string again = settingsFileText(read);
        EXPECT_EQ(again.substr(0, 8), "VTRLSET5");
        EXPECT_EQ(parseSettingsFile(again), read);
    }
}

TEST(SettingsFile, RefusesWhatIsDamagedSayingWhy) {
    const std::string good = settingsFileText({SettingsStreams{{{1, 2, 3}, {4, 5, 6, 7}}}, std::nullopt});
    // A version 2 file with its checksum made good again after each change: the channel count at
    // byte 22, the pressure channel's role at 26 and its title's byte at 38.
    const auto withChannels = [](const std::function<void(std::string&)>& change) {
        std::string text = settingsFileText(
            {SettingsStreams{{{1}, {2}}}, KeptChannels{{0, "P", "mmHg"}, {1, "V", "uL"}, std::nullopt}});
        text.resize(text.size() - 4);
        change(text);
        std::string crc;
        for (int shift = 0; shift < 32; shift += 8)
            crc += static_cast<char>((crc32Of(text) >> shift) & 0xFF);
        return text + crc;
    };
    // A version 3 file without channels, its checksum made good likewise: the channel count at byte
    // 22, the computed channels' count at 26, the first one's settings length at 34.
    const auto withCalculations = [&](const std::function<void(std::string&)>& change) {
        return withChannels([&](std::string& t) {
            t = earlierLayout(SettingsStreams{{{1}, {2}}}, {byClassId(7, {1, 2}, "u")}, false);
            t.resize(t.size() - 4);
            change(t);
        });
    };
    // A version 4 file likewise: its one computed channel's range word at byte 45.
    const auto withRanges = [&](const std::function<void(std::string&)>& change) {
        return withChannels([&](std::string& t) {
            t = earlierLayout(SettingsStreams{{{1}, {2}}}, {byClassId(7, {1, 2}, "u", true)}, true);
            t.resize(t.size() - 4);
            change(t);
        });
    };
    // A version 5 file likewise: the mark at bytes 26 to 33, the computed channels' count at 34, the
    // first one's space at 38, its settings length at 58 and its range word at 69.
    const auto withNames = [&](const std::function<void(std::string&)>& change) {
        return withChannels([&](std::string& t) {
            t = settingsFileText(
                {SettingsStreams{{{1}, {2}}}, std::nullopt, {named(0, {1, 2}, "u", true)}, 5});
            t.resize(t.size() - 4);
            change(t);
        });
    };
    std::string flipped = good;
    flipped[18] ^= 0x40;
    std::string threeStreams = good;
    threeStreams[8] = 3;
    const std::pair<std::string, const char*> cases[] = {
        {"", "not a settings file"},
        {"Time,Pressure\n", "not a settings file: use one saved by File > Save Settings"},
        {good.substr(0, 14), "truncated"},
        {good.substr(0, 20), "truncated"},
        {good.substr(0, good.size() - 1), "truncated"},
        {good + "x", "bytes after the checksum"},
        {flipped, "checksum does not match"},
        {threeStreams, "does not hold two streams"},
        {withChannels([](std::string& t) { t[22] = 4; }), "names 4 channels, not 2 or 3"},
        {withChannels([](std::string& t) { t[26] = 1; }), "the pressure channel is not where it belongs"},
        {withChannels([](std::string& t) { t[38] = '\xFF'; }),
         "the name of the pressure channel is not UTF-8"},
        {withChannels([](std::string& t) { t.resize(40); }), "truncated"},
        {withCalculations([](std::string& t) { t[26] = 0; }), "keeps no computed channel"},
        {withCalculations([](std::string& t) { t[34] = 40; }), "computed channel's settings (truncated)"},
        {withCalculations([](std::string& t) { t.resize(26); }), "(truncated)"},
        {withCalculations([](std::string& t) { t[44] = '\xFF'; }),
         "the unit of a computed channel is not UTF-8"},
        {withCalculations([](std::string& t) { t[22] = 1; }), "names 1 channels, not 2 or 3"},
        {withCalculations([](std::string& t) { t[0] = 'X'; }), "not a settings file"},
        {withRanges([](std::string& t) { t[45] = 2; }), "neither set by hand nor following its values"},
        {earlierLayout(SettingsStreams{{{1}, {2}}}, {byClassId(7, {1, 2}, "u", true)}, true).substr(0, 47),
         "ends before a computed channel's range"},
        {withNames([](std::string& t) { t.resize(26); }), "ends before the recording's mark"},
        {withNames([](std::string& t) { t.resize(46); }), "ends inside a computed channel's class"},
        {withNames([](std::string& t) { t[58] = 40; }), "computed channel's settings (truncated)"},
        {withNames([](std::string& t) { t[69] = 2; }), "neither set by hand nor following its values"},
        {withNames([](std::string& t) { t[22] = 1; }), "names 1 channels, not 2 or 3"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        try {
            parseSettingsFile(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const SettingsFileError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
        }
    }
}

} // namespace
} // namespace Vantrel
