// Pictures of the module's views from the command line: the loop view, the four relation plots and
// the haemodynamics table drawn headless after the analysis, as PNG files of the size asked for.

#include "TempFolder.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/RecordingFile.h"
#include "platform/gdi/Png.h"
#include "tests/host/session/LoadedModule.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

class ViewPictures : public Testing::TempFolderTest {
protected:
    int run(const std::vector<std::string>& arguments) {
        out.str("");
        err.str("");
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        return runProgram(views, out, err,
                          [] { return std::make_unique<DocumentLoopAnalyzer>(Testing::loadedModule()); });
    }

    // The bundled sample cut in two records: its first and second half with a blank line between.
    fs::path twoRecords() const {
        std::ifstream in(defaultSamplePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::ostringstream text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text << (i == lines.size() / 2 ? "\n" : "") << lines[i] << '\n';
        return write("two-records.csv", text.str());
    }

    std::ostringstream out, err;
};

TEST_F(ViewPictures, TheSixViewsOfTheSampleAndOfTwoRecordsAreDrawnAtTheSizeAskedFor) {
    struct Case {
        const char* name;
        fs::path recording;
        std::vector<std::string> size; // the option, or none for the default
        int width, height;
    } cases[] = {
        {"bundled sample", defaultSamplePath(), {}, 800, 600},
        {"two records", twoRecords(), {"--picture-size", "640x480"}, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pictures = folder / c.name;
        std::vector<std::string> arguments{"analyze",    c.recording.string(),
                                           "-o",         (folder / "loops.tsv").string(),
                                           "--pictures", pictures.string()};
        arguments.insert(arguments.end(), c.size.begin(), c.size.end());
        ASSERT_EQ(run(arguments), 0) << err.str();
        for (const char* file : kPictureFiles) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(fs::exists(pictures / file));
            const gdi::Surface picture = gdi::LoadPng((pictures / file).string());
            EXPECT_EQ(picture.Width(), c.width);
            EXPECT_EQ(picture.Height(), c.height);
        }
    }
    EXPECT_TRUE(golden::Matches(gdi::LoadPng((folder / "bundled sample" / "loop-view.png").string()),
                                "loop-view-sample"));
}

TEST_F(ViewPictures, NothingIsDrawnWhenTheAnalysisFindsNoLoops) {
    // A pressure that never rises by the detection height.
    std::ostringstream flat;
    flat << "Time (s),Pressure (mmHg),Volume (uL)\n";
    for (int i = 0; i < 2000; ++i)
        flat << i * 0.001 << ',' << 5 + (i % 100) * 0.01 << ',' << 30 + (i % 100) * 0.05 << '\n';
    const fs::path recording = write("flat.csv", flat.str());
    EXPECT_EQ(run({"analyze", recording.string(), "--pictures", (folder / "pictures").string()}), 3);
    EXPECT_FALSE(fs::exists(folder / "pictures"));
}

} // namespace
} // namespace Vantrel
