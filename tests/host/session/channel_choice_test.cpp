/*
 * Checks how a recording's channels are matched to the roles of pressure, volume and ECG, by what
 * the caller asks for or else by titles and units. Tables of cases run chooseChannels on small
 * recordings from withChannels and compare 0-based indices, or a part of the ChannelError text
 * where the choice must be refused. The last test passes indices straight to channelUnitWarnings,
 * where an unfitting unit gives a warning and no refusal.
 */
#include "host/session/ChannelChoice.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

Recording withChannels(std::vector<ChannelInfo> channels) {
    Recording recording(std::move(channels));
    // The count is read from the recording because the vector has been moved from by now. The
    // record has a tick period of 1 ms and no samples, so titles and units are all a choice can
    // rest on.
    recording.addRecord(Record(recording.channelCount(), 0.001));
    return recording;
}

TEST(ChannelChoice, FindsNamedChannelsByTitleHeaderOrNumber) {
    const Recording recording = withChannels({{"ECG", "mV"}, {"LV Pressure", "mmHg"}, {"Conductance", "uS"}});
    // The request lists pressure, volume and ECG in that order. "lv pressure" matches its title
    // whatever the case, "3" counts from 1 and so gives index 2, and "ECG (mV)" is a title with
    // its unit.
    const AnalysisChannels channels = chooseChannels(recording, {"lv pressure", "3", "ECG (mV)"});
    EXPECT_EQ(channels.pressure, 1u);
    EXPECT_EQ(channels.volume, 2u);
    EXPECT_EQ(channels.ecg, 0u);
}

TEST(ChannelChoice, ChoosesUnnamedChannelsByTitleThenUnit) {
    struct Case {
        const char* name;
        std::vector<ChannelInfo> channels;
        // Expected 0-based indices. In "title wins over unit" both Aortic and LV pressure are in
        // mmHg, but only the second has pressure in its title, so index 1 is expected.
        std::size_t pressure, volume;
    } cases[] = {
        {"titles", {{"Volume", ""}, {"Pressure", ""}}, 1, 0},
        {"units only", {{"Ch A", "mmHg"}, {"Ch B", "\xC2\xB5L"}}, 0, 1},
        {"abbreviations", {{"LVV", "RVU"}, {"LVP", "kPa"}}, 1, 0},
        {"title wins over unit", {{"Aortic", "mmHg"}, {"LV pressure", "mmHg"}, {"Vol", "ml"}}, 1, 2},
        {"unit breaks a tie of titles",
         {{"Pressure ref", "V"}, {"Pressure", "mmHg"}, {"Volume", "uL"}},
         1,
         2},
        // A conductance catheter's channel before calibration; a unit of volume comes first.
        {"a conductance", {{"Pressure", "mmHg"}, {"Conductance", "mS"}, {"ECG", "mV"}}, 0, 1},
        {"a volume beside a conductance", {{"P", "mmHg"}, {"G", "\xC2\xB5S"}, {"V", "uL"}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnalysisChannels channels = chooseChannels(withChannels(c.channels), {});
        EXPECT_EQ(channels.pressure, c.pressure);
        EXPECT_EQ(channels.volume, c.volume);
        // An ECG is not picked unasked: the "a conductance" case holds a channel titled ECG in mV
        // and still expects none.
        EXPECT_FALSE(channels.ecg);
    }
}

TEST(ChannelChoice, RefusesMissingAmbiguousAndDoubleChoices) {
    struct Case {
        std::vector<ChannelInfo> channels;
        // A role left empty is chosen automatically, which is how asking for "1" as the volume
        // collides: P in mmHg has already become the pressure.
        ChannelRequest request;
        const char* message;
    } cases[] = {
        {{{"P", "mmHg"}, {"Flow", "mL/s"}}, {}, "no channel looks like the volume; name it with --volume"},
        {{{"P", "mmHg"}, {"G1", "mS"}, {"G2", "mS"}},
         {},
         "several channels could be the volume (2 \"G1 (mS)\", 3 \"G2 (mS)\"); name one with --volume"},
        {{{"LV Pressure", "mmHg"}, {"Ao Pressure", "mmHg"}, {"V", "uL"}},
         {},
         "several channels could be the pressure (1 \"LV Pressure (mmHg)\", 2 \"Ao Pressure (mmHg)\"); name "
         "one with --pressure"},
        {{{"P", "mmHg"}, {"V", "uL"}},
         {"Pressure", {}, {}},
         "there is no channel named \"Pressure\" for the pressure"},
        {{{"P", "mmHg"}, {"V", "uL"}},
         {{}, "3", {}},
         "there is no channel 3 for the volume; the recording has 2"},
        {{{"P", "mmHg"}, {"V", "uL"}}, {{}, "0", {}}, "there is no channel 0"},
        {{{"P", "mmHg"}, {"V", "uL"}}, {{}, "1", {}}, "cannot be both the pressure and the volume"},
        {{{"P", "mmHg"}, {"V", "uL"}}, {{}, {}, "V"}, "cannot be the ECG as well as the volume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            chooseChannels(withChannels(c.channels), c.request);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted";
        } catch (const ChannelError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(ChannelChoice, WarnsOfUnitsThatDoNotFitTheirRole) {
    struct Case {
        ChannelInfo pressure, volume;
        // Compared as a whole and in order, the pressure's warning before the volume's; an empty
        // list means that both units fit.
        std::vector<std::string> warnings;
    } cases[] = {
        {{"P", "mmHg"}, {"V", "uL"}, {}},
        {{"P", "kPa"}, {"G", "mS"}, {}},
        {{"P", "cmH2O"}, {"V", "RVU"}, {}},
        {{"P", ""},
         {"V", ""},
         {"the pressure channel 1 \"P\" has no unit, so its values are taken as recorded and shown in V; "
          "name "
          "its unit in the recording's header, as \"P (mmHg)\"",
          "the volume channel 2 \"V\" has no unit, so its values are taken as recorded and shown in V; name "
          "its "
          "unit in the recording's header, as \"V (uL)\""}},
        {{"P", "mV"},
         {"V", "mL"},
         {"the pressure channel 1 \"P (mV)\" has the unit \"mV\", which is not a unit of "
          "pressure (mmHg, kPa, cmH2O, ...)"}},
        {{"P", "mmHg"},
         {"V", "ms"},
         {"the volume channel 2 \"V (ms)\" has the unit \"ms\", which is not a unit of volume, conductance "
          "or "
          "relative volume (uL, mL, mS, RVU, ...)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(channelUnitWarnings(withChannels({c.pressure, c.volume}), {0, 1, std::nullopt}), c.warnings)
            << c.pressure.unit << " " << c.volume.unit;
}

} // namespace
} // namespace Vantrel
