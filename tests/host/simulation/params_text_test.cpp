/*
 * Checks that simulation settings and beat truths survive being written as text and parsed back.
 * Settings must return equal in every compared field, while truths return rounded to their printed
 * decimals. Malformed text must raise std::invalid_argument, and for settings the exact message is
 * compared too.
 */
#include "host/simulation/ParamsText.h"
#include "host/simulation/TruthText.h"

#include <gtest/gtest.h>

namespace {

using namespace PvSim;

TEST(ParamsText, ReadsBackWhatItWrites) {
    SimParams params = SimParams::occlusionPreset();
    params.tau1 = 0.1 + 0.2; // needs all 17 digits
    // Larger than 32 bits can hold, so a seed narrowed on the way through the text would not
    // compare equal.
    params.seed = 123456789012;
    params.substeps = 7;
    EXPECT_EQ(parseParams(formatParams(params)), params);
    // A substring search, so a line for atrialKickLead or atrialKickDuration would fail it as
    // well.
    EXPECT_EQ(formatParams(params).find("atrialKick"), std::string::npos) << "written only when set";
    for (const auto animal : {SimParams::Animal::Rat, SimParams::Animal::LargeAnimal}) {
        SimParams kicked = SimParams::occlusionPreset(animal);
        kicked.atrialKick = 6.0;
        EXPECT_EQ(parseParams(formatParams(kicked)), kicked);
    }
    SimParams faulty = SimParams::occlusionPreset();
    faulty.ectopicBeat = 4;
    faulty.ectopicEvery = 9;
    faulty.ectopicPrematurity = 0.25;
    faulty.spikeTime = 2.5;
    faulty.spikeEvery = 1.5;
    faulty.dropoutTime = 3.25;
    faulty.volumeOffset = -15;
    EXPECT_EQ(parseParams(formatParams(faulty)), faulty);
    EXPECT_EQ(formatParams(params).find("spike"), std::string::npos) << "written only when set";
    // Settings not named keep their defaults; the blank line, indentation, trailing comment and
    // carriage return must not disturb the one value given.
    EXPECT_EQ(parseParams("# only a comment\n\n  heartRate = 480 # bpm\r\n"), [] {
        SimParams p;
        p.heartRate = 480;
        return p;
    }());
}

TEST(ParamsText, NamesTheLineOfABadSetting) {
    const std::pair<const char*, const char*> cases[] = {
        {"ees = 5\nspeed = 3\n", "line 2: unknown parameter \"speed\""},
        {"\nees 5\n", "line 2: \"name = value\" expected"},
        {"ees = five\n", "line 1: ees: \"five\" is not a number"},
        {"substeps = 2.5\n", "line 1: substeps: \"2.5\" is not a number"},
    };
    for (const auto& [text, message] : cases) {
        try {
            parseParams(text);
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(TruthText, ReadsBackWithinThePrintedPrecision) {
    // Digits beyond the printed ones are deliberate: 7.77501 must come back as 7.7750 and 500.0004
    // as 500.000.
    const BeatTruth beat{3, 410, 7.77501, 41.52416, 446, 110.53839, 20.09793, 21.52104, 500.0004};
    const std::vector<BeatTruth> read = parseTruth(formatTruth(std::vector{beat}));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].edTick, 410);
    EXPECT_EQ(read[0].esTick, 446);
    EXPECT_DOUBLE_EQ(read[0].edPressure, 7.7750);
    EXPECT_DOUBLE_EQ(read[0].esVolume, 20.0979);
    EXPECT_DOUBLE_EQ(read[0].heartRate, 500.000);
    EXPECT_THROW(parseTruth("beat\n"), std::invalid_argument);
    // With no beats the text is the header alone, so the rows appended below are refused for
    // having 3 and 10 cells instead of 9.
    const std::string header = formatTruth({});
    EXPECT_THROW(parseTruth(header + "1\t2\t3\n"), std::invalid_argument);
    EXPECT_THROW(parseTruth(header + "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n"), std::invalid_argument);
}

} // namespace
