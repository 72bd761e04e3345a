// Settings files written by earlier builds (tests/data/settings) open on today's desktop with every
// computed channel they keep, whatever number the writing process had given its calculation's class;
// saved again they open again with the same channels, and `vantrel analyze --save-settings` keeps
// them too.

#include <gtest/gtest.h>

#include "host/session/SettingsFile.h"
#include "tests/invariants/settings/FrontEnds.h"

namespace Vantrel::Invariants {
namespace {

const std::filesystem::path kRecording = TARVIK_SOURCE_DIR "/data/mouse-occlusion.csv";
const std::filesystem::path kFixtures = TARVIK_TEST_DATA_DIR "/settings";

struct EarlierFile {
    const char* name;
    std::size_t channels; // the computed channels it keeps
    bool analysed;        // its streams hold an analysis the command line can run again
};

TEST(SettingsUpdate, FilesOfEarlierBuildsOpenWithEveryComputedChannelAndKeepThem) {
    const EarlierFile files[] = {
        {"three-computed-channels-0x010b0000.vset", 3, false},
        {"occlusion-sw-sv-0x010b0000.vset", 2, true},
        {"occlusion-sw-sv-0x010c0000.vset", 2, true},
    };
    const ScratchFolder scratch("update");
    for (const EarlierFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::filesystem::path earlier = kFixtures / file.name, today = scratch / "today.vset";
        const FrontEndResult opened = desktop(kRecording, earlier, today);
        EXPECT_EQ(opened.computedUnits.size(), file.channels);
        EXPECT_TRUE(opened.computedValues);
        EXPECT_EQ(opened.saying("cannot be made again"), std::vector<std::string>{});
        EXPECT_EQ(readSettingsFile(today).calculations.size(), file.channels) << "saved by today's desktop";
        const FrontEndResult reopened = desktop(kRecording, today);
        EXPECT_EQ(reopened.computedUnits, opened.computedUnits)
            << "saved by today's desktop and opened again";
        EXPECT_EQ(reopened.saying("cannot be made again"), std::vector<std::string>{});
        if (file.analysed) {
            const std::filesystem::path resaved = scratch / "resaved.vset";
            EXPECT_EQ(
                commandLine(kRecording, {"--settings", earlier.string(), "--save-settings", resaved.string()})
                    .status,
                0);
            EXPECT_EQ(readSettingsFile(resaved).calculations.size(), file.channels)
                << "vantrel analyze --save-settings lost computed channels";
        }
    }
}

} // namespace
} // namespace Vantrel::Invariants
