// A settings file saved on one recording, with two loops left out, applied to the next recording of the
// same animal: the channels, calibrations and detection it keeps analyse the next recording as they
// analysed the first, the loops it leaves out are left aside there with a word, and the desktop shows
// what the command line prints and says the same words. On the recording it was saved on, those loops
// stay left out.

#include <fstream>

#include <gtest/gtest.h>

#include "tests/invariants/settings/DayRecordings.h"
#include "tests/invariants/settings/FrontEnds.h"

namespace Vantrel::Invariants {
namespace {

constexpr const char* kLeftOut = "the settings leave out loops 3-4";

class SettingsReused : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SettingsReused, AnalyseTheNextRecordingAsTheFirstButLeaveItsExclusionsAside) {
    const DayAnimal& animal = dayAnimals()[GetParam()];
    const ScratchFolder scratch("reused");
    const std::filesystem::path first = scratch / "first.csv", next = scratch / "next.csv";
    writeInOrder(first, generated(animal.first), kGeneratedOrder);
    writeInOrder(next, generated(animal.next), kGeneratedOrder);
    std::ofstream(scratch / "day.mac") << animal.macro;
    std::vector<std::string> analysed = animal.options;
    analysed.insert(analysed.end(), {"--run", (scratch / "day.mac").string()});
    std::vector<std::string> excluded = analysed;
    excluded.insert(excluded.end(), {"--exclude", "3-4"});
    const std::filesystem::path settings = scratch / "first.vset";
    std::vector<std::string> saving = excluded;
    saving.insert(saving.end(), {"--save-settings", settings.string()});
    const FrontEndResult saved = commandLine(first, saving);
    ASSERT_EQ(saved.status, 0);
    const std::vector<std::string> kept{"--settings", settings.string()};

    SCOPED_TRACE(animal.name + ": the next recording");
    const FrontEndResult fresh = commandLine(next, analysed);
    ASSERT_EQ(fresh.status, 0);
    const FrontEndResult line = commandLine(next, kept);
    EXPECT_EQ(line.status, 0);
    EXPECT_EQ(tableDifference(fresh.table, line.table), "same")
        << "command line with the settings: " << line.loopCount() << " (" << fresh.loopCount()
        << " expected)";
    const std::vector<std::string> leftAside = line.saying(kLeftOut);
    ASSERT_EQ(leftAside.size(), 1u);
    EXPECT_NE(leftAside[0].find("every loop is included"), std::string::npos) << leftAside[0];
    const FrontEndResult screen = desktop(next, settings);
    EXPECT_EQ(tableDifference(line.table, screen.table), "same")
        << "desktop with the settings: " << screen.loopCount() << ", command line " << line.loopCount();
    EXPECT_EQ(unsaidOnTheDesktop(line, screen), "");

    SCOPED_TRACE(animal.name + ": the recording the settings were saved on");
    const FrontEndResult again = commandLine(first, kept);
    EXPECT_EQ(tableDifference(saved.table, again.table), "same")
        << "command line with the settings: " << again.loopCount() << " (" << saved.loopCount()
        << " expected)";
    const FrontEndResult screenAgain = desktop(first, settings);
    EXPECT_EQ(tableDifference(again.table, screenAgain.table), "same")
        << "desktop with the settings: " << screenAgain.loopCount() << ", command line " << again.loopCount();
    EXPECT_EQ(unsaidOnTheDesktop(again, screenAgain), "");
}

INSTANTIATE_TEST_SUITE_P(Animals, SettingsReused, ::testing::Range<std::size_t>(0, 3),
                         [](const auto& info) { return animalTestName(info.param); });

} // namespace
} // namespace Vantrel::Invariants
