// The channels of a recording in every order, with a settings file saved on the same recording in
// another order and without one: the same loops as the recording in its generated order, the same on
// the desktop as on the command line, and a word, the same on both, where the file's channels were
// found at other numbers.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "host/recording/ChannelInfo.h"
#include "host/recording/TextCells.h"
#include "tests/invariants/settings/DayRecordings.h"
#include "tests/invariants/settings/FrontEnds.h"

namespace Vantrel::Invariants {
namespace {

constexpr const char* kMoved = "the settings' channels are found by name at other numbers";

// Where each generated channel lies in the order.
std::size_t positionOf(const ColumnOrder& order, std::size_t channel) {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), channel) - order.begin());
}

// Whether a channel the settings keep (pressure, volume and, with end-diastole from the ECG, the ECG)
// lies elsewhere in order than in the order they were saved in.
bool keptChannelMoved(const ColumnOrder& saved, const ColumnOrder& order, bool ecgKept) {
    for (std::size_t channel = 0; channel < (ecgKept ? 3 : 2); ++channel)
        if (positionOf(saved, channel) != positionOf(order, channel))
            return true;
    return false;
}

bool takesEcg(const DayAnimal& animal) {
    return std::find(animal.options.begin(), animal.options.end(), "--ecg") != animal.options.end();
}

class ChannelOrder : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ChannelOrder, GivesTheSameLoopsOnBothFrontEndsAndSaysWhereTheSettingsChannelsMoved) {
    const DayAnimal& animal = dayAnimals()[GetParam()];
    const ScratchFolder scratch("order");
    const Recording recording = generated(animal.first);
    const ColumnOrder saved{2, 0, 1}; // the ECG first
    const auto path = [&](const ColumnOrder& order) {
        const std::filesystem::path file = scratch / ("rec-" + orderName(order) + ".csv");
        writeInOrder(file, recording, order);
        return file;
    };
    std::ofstream(scratch / "day.mac") << animal.macro;
    std::vector<std::string> analysed = animal.options;
    analysed.insert(analysed.end(), {"--run", (scratch / "day.mac").string()});
    const std::filesystem::path settings = scratch / "saved.vset";
    std::vector<std::string> saving = analysed;
    saving.insert(saving.end(), {"--save-settings", settings.string()});
    ASSERT_EQ(commandLine(path(saved), saving).status, 0);
    const FrontEndResult reference = commandLine(path(kGeneratedOrder), analysed);
    ASSERT_EQ(reference.status, 0);
    // Without settings the channels are chosen by name; the mouse's conductance is named.
    const bool conductance = animal.first.conductance != 0;
    const std::vector<std::string> plainOptions =
        conductance ? std::vector<std::string>{"--volume", "Conductance"} : std::vector<std::string>{};
    const FrontEndResult plain = commandLine(path(kGeneratedOrder), plainOptions);
    ASSERT_EQ(plain.status, 0);

    for (const ColumnOrder& order : everyOrder()) {
        SCOPED_TRACE(animal.name + ", columns " + orderName(order) + ", settings saved on " +
                     orderName(saved));
        const std::filesystem::path file = path(order);
        const FrontEndResult line = commandLine(file, {"--settings", settings.string()});
        EXPECT_EQ(line.status, 0);
        EXPECT_EQ(tableDifference(reference.table, line.table), "same")
            << "command line with the settings: " << line.loopCount() << " (" << reference.loopCount()
            << " expected)";
        EXPECT_EQ(line.saying(kMoved).size(), keptChannelMoved(saved, order, takesEcg(animal)) ? 1u : 0u);
        const FrontEndResult screen = desktop(file, settings);
        EXPECT_EQ(tableDifference(line.table, screen.table), "same")
            << "desktop with the settings: " << screen.loopCount() << ", command line " << line.loopCount();
        EXPECT_EQ(unsaidOnTheDesktop(line, screen), "");

        const FrontEndResult lineWithout = commandLine(file, plainOptions);
        EXPECT_EQ(tableDifference(plain.table, lineWithout.table), "same")
            << "command line without settings: " << lineWithout.loopCount();
        if (!conductance) {
            const FrontEndResult screenWithout = desktop(file, std::nullopt);
            EXPECT_EQ(tableDifference(lineWithout.table, screenWithout.table), "same")
                << "desktop without settings: " << screenWithout.loopCount() << ", command line "
                << lineWithout.loopCount();
        }
    }
}

// The recording with its channel at index (the third: the ECG) as channel, each of its samples made of
// the ECG's and the pressure's by value.
Recording withChannel(const Recording& recording, std::size_t index, const ChannelInfo& channel,
                      const std::function<float(float ecg, float pressure)>& value) {
    std::vector<ChannelInfo> channels = recording.channels();
    channels[index] = channel;
    const Record& record = recording.record(0);
    std::vector<std::vector<float>> columns;
    for (std::size_t c = 0; c < 3; ++c) {
        const auto samples = record.samples(c);
        columns.emplace_back(samples.begin(), samples.end());
    }
    for (std::size_t i = 0; i < columns[index].size(); ++i)
        columns[index][i] = value(columns[2][i], columns[0][i]);
    Recording changed(std::move(channels));
    changed.addRecord(Record(record.tickPeriod(), columns));
    return changed;
}

// The recording with its channel at index a flow with beats of its own ("Flow (ml/min)", the pressure's
// samples), written as flow.csv in scratch.
std::filesystem::path withFlowWritten(const Recording& recording, std::size_t index,
                                      const ScratchFolder& scratch) {
    const std::filesystem::path file = scratch / "flow.csv";
    writeInOrder(
        file,
        withChannel(recording, index, {"Flow", "ml/min"}, [](float, float pressure) { return pressure; }),
        kGeneratedOrder);
    return file;
}

// The animal's recording analysed as its options and macro ask, its settings saved in scratch: the
// command line's result, and the file.
std::pair<FrontEndResult, std::filesystem::path>
savedSettings(const DayAnimal& animal, const Recording& recording, const ScratchFolder& scratch) {
    std::ofstream(scratch / "day.mac") << animal.macro;
    std::vector<std::string> saving = animal.options;
    const std::filesystem::path saved = scratch / "rec.csv", settings = scratch / "saved.vset";
    saving.insert(saving.end(),
                  {"--run", (scratch / "day.mac").string(), "--save-settings", settings.string()});
    writeInOrder(saved, recording, kGeneratedOrder);
    return {commandLine(saved, saving), settings};
}

// Settings that took end-diastole from "ECG (mV)", on the recording with its ECG in µV, at its number
// and first: the same loops as with the ECG the settings saw, on both front ends, and no word of a
// missing ECG. Its R waves are found alike in any unit.
TEST_P(ChannelOrder, SettingsFindTheirEcgInAnotherUnit) {
    const DayAnimal& animal = dayAnimals()[GetParam()];
    if (!takesEcg(animal))
        GTEST_SKIP() << animal.name << " takes end-diastole from the pressure";
    const ScratchFolder scratch("ecg-unit");
    const Recording recording = generated(animal.first);
    ASSERT_EQ(recording.channels()[2].unit, "mV");
    // The ECG as the file in mV holds it (3 decimals), in µV.
    const Recording microvolts = withChannel(recording, 2, {recording.channels()[2].title, "uV"},
                                             [](float ecg, float) { return std::round(ecg * 1000.0f); });
    const auto [reference, settings] = savedSettings(animal, recording, scratch);
    ASSERT_EQ(reference.status, 0);
    for (const ColumnOrder& order : {kGeneratedOrder, ColumnOrder{2, 0, 1}}) {
        SCOPED_TRACE(animal.name + ", the ECG in uV, columns " + orderName(order));
        const std::filesystem::path file = scratch / ("uv-" + orderName(order) + ".csv");
        writeInOrder(file, microvolts, order);
        const FrontEndResult line = commandLine(file, {"--settings", settings.string()});
        EXPECT_EQ(line.status, 0);
        EXPECT_EQ(tableDifference(reference.table, line.table), "same")
            << "command line with the settings: " << line.loopCount() << " (" << reference.loopCount()
            << " expected)";
        EXPECT_EQ(line.saying("lacks"), std::vector<std::string>{});
        const FrontEndResult screen = desktop(file, settings);
        EXPECT_EQ(tableDifference(line.table, screen.table), "same")
            << "desktop with the settings: " << screen.loopCount() << ", command line " << line.loopCount();
        EXPECT_EQ(unsaidOnTheDesktop(line, screen), "");
    }
}

// Settings that took end-diastole from the ECG, on a recording whose third channel is another signal
// with beats of its own: end-diastole comes from the pressure on both front ends, and both say so.
TEST_P(ChannelOrder, SettingsWhoseEcgTheRecordingLacksTakeEndDiastoleFromThePressureOnBothFrontEnds) {
    const DayAnimal& animal = dayAnimals()[GetParam()];
    if (!takesEcg(animal))
        GTEST_SKIP() << animal.name << " takes end-diastole from the pressure";
    const ScratchFolder scratch("ecg-lacking");
    const Recording recording = generated(animal.first);
    const auto [reference, settings] = savedSettings(animal, recording, scratch);
    ASSERT_EQ(reference.status, 0);
    const std::filesystem::path file = withFlowWritten(recording, 2, scratch);
    const FrontEndResult line = commandLine(file, {"--settings", settings.string()});
    EXPECT_EQ(line.status, 0);
    const std::string lacking = "the settings took end-diastole from the R waves of channel 3 \"ECG (mV)\", "
                                "which the recording lacks: end-diastole comes from the pressure";
    EXPECT_EQ(line.saying(lacking).size(), 1u);
    const FrontEndResult screen = desktop(file, settings);
    EXPECT_EQ(tableDifference(line.table, screen.table), "same")
        << "desktop with the settings: " << screen.loopCount() << ", command line " << line.loopCount();
    EXPECT_EQ(screen.saying(lacking).size(), 1u);
}

// Settings on a recording whose second channel is a flow where they analysed a volume: the command
// line refuses them, and the desktop leaves them unopened with the command line's words, where it
// took the flow for the volume at the settings' number.
TEST_P(ChannelOrder, SettingsWhoseVolumeTheRecordingLacksAreRefusedOnBothFrontEnds) {
    const DayAnimal& animal = dayAnimals()[GetParam()];
    const ScratchFolder scratch("volume-lacking");
    const Recording recording = generated(animal.first);
    const auto [reference, settings] = savedSettings(animal, recording, scratch);
    ASSERT_EQ(reference.status, 0);
    const std::filesystem::path file = withFlowWritten(recording, 1, scratch);
    const std::string lacking = "the settings analysed channel 2 " +
                                quotedForMessage(formatChannelHeader(recording.channels()[1])) +
                                " as the volume, but channel 2 of the recording is \"Flow (ml/min)\" and no "
                                "channel is " +
                                quotedForMessage(formatChannelHeader(recording.channels()[1]));
    const FrontEndResult line = commandLine(file, {"--settings", settings.string()});
    EXPECT_EQ(line.status, 1);
    EXPECT_EQ(line.saying(lacking + ": name the channels with --pressure and --volume").size(), 1u);
    const FrontEndResult screen = desktop(file, settings);
    EXPECT_EQ(screen.table, "");
    EXPECT_EQ(
        screen.saying(lacking + "; \"ml/min\" is no unit of a volume: the settings are not opened").size(),
        1u);
}

INSTANTIATE_TEST_SUITE_P(Animals, ChannelOrder, ::testing::Range<std::size_t>(0, 3),
                         [](const auto& info) { return animalTestName(info.param); });

} // namespace
} // namespace Vantrel::Invariants
