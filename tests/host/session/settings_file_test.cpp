// The settings file of --settings and --save-settings: the two streams kept byte for byte, and
// every damaged file refused with the reason.

#include "host/session/SettingsFile.h"

#include <gtest/gtest.h>

#include <functional>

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

// Version 3 keeps the computed channels (their calculation's class id and settings) after the
// channels, also when no analysis named channels yet.
TEST(SettingsFile, KeepsTheComputedChannelsInItsThirdVersion) {
    const SettingsStreams streams{{{1, 2}, {3}}};
    const std::vector<KeptCalculation> calculations{{0x00120000, {1, 0, 0, 0, 3, 0, 0, 0}, "\xC2\xB5L"},
                                                    {0x00120000, {}, ""}};
    for (const std::optional<KeptChannels>& channels :
         {std::optional<KeptChannels>{},
          std::optional<KeptChannels>{KeptChannels{{0, "P", "mmHg"}, {1, "V", "uL"}, std::nullopt}}}) {
        const KeptSettings settings{streams, channels, calculations};
        const std::string text = settingsFileText(settings);
        EXPECT_EQ(text.substr(0, 8), "VTRLSET3");
        EXPECT_EQ(parseSettingsFile(text), settings);
    }
    // 23 bytes of header and streams, no channels, then the count and two channels of 8 and 0 bytes
    // with units of 3 and 0 bytes.
    EXPECT_EQ(settingsFileText({streams, std::nullopt, calculations}).size(),
              23u + 4 + 4 + (4 + 4 + 8 + 4 + 3) + (4 + 4 + 4) + 4);
}

// A computed channel whose range was set by hand takes the fourth version, which keeps that for each
// channel; without one the third is written, as readers of the third expect.
TEST(SettingsFile, KeepsAComputedChannelsRangeSetByHandInItsFourthVersion) {
    const SettingsStreams streams{{{1, 2}, {3}}};
    for (const bool byHand : {false, true}) {
        const KeptSettings settings{
            streams, std::nullopt, {{0x00120000, {1, 0}, "mmHg", false}, {0x00120000, {2}, "", byHand}}};
        const std::string text = settingsFileText(settings);
        EXPECT_EQ(text.substr(0, 8), byHand ? "VTRLSET4" : "VTRLSET3");
        EXPECT_EQ(parseSettingsFile(text), settings);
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
            t = settingsFileText({SettingsStreams{{{1}, {2}}}, std::nullopt, {{7, {1, 2}, "u"}}});
            t.resize(t.size() - 4);
            change(t);
        });
    };
    // A version 4 file likewise: its one computed channel's range word at byte 45.
    const auto withRanges = [&](const std::function<void(std::string&)>& change) {
        return withChannels([&](std::string& t) {
            t = settingsFileText({SettingsStreams{{{1}, {2}}}, std::nullopt, {{7, {1, 2}, "u", true}}});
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
        {settingsFileText({SettingsStreams{{{1}, {2}}}, std::nullopt, {{7, {1, 2}, "u", true}}})
             .substr(0, 47),
         "ends before a computed channel's range"},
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
