// Recordings as acquisition programs export them, analysed by `vantrel analyze`: the bundled sample
// written with a metadata block, a row of units in Latin-1, clock times, decimal commas and its
// header again at a second block gives the sample's loops; refusals say what to do.

#include "ModuleProgramTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

const fs::path kOcclusion = TARVIK_SOURCE_DIR "/data/mouse-occlusion.csv";

using UserExports = Testing::ModuleProgramTest;

// The sample's rows "t,p,v,e" as "hh:mm:ss,sss;p;v;e" with decimal commas, from 10:15:02, the header
// and its units again (after a labelled line) before row 4000.
std::string messyExport() {
    std::ifstream in(kOcclusion);
    std::string line;
    std::getline(in, line);
    const std::string header = "Time;Pressure;Volume;ECG\r\nhh:mm:ss.sss;mmHg;\xB5L;mV\r\n";
    std::string text =
        "Experiment 12 - mouse 3 after dobutamine\r\nRecorded:;2024-05-02;10:15\r\nRate=;1000;Hz\r\n" +
        header;
    for (int row = 0; std::getline(in, line); ++row) {
        if (row == 4000)
            text += "Block=;2\r\n" + header;
        double t = 0;
        std::sscanf(line.c_str(), "%lf", &t);
        const double clock = 36902.0 + t;
        char time[32];
        std::snprintf(time, sizeof time, "%02d:%02d:%06.3f", static_cast<int>(clock / 3600),
                      static_cast<int>(std::fmod(clock, 3600.0) / 60), std::fmod(clock, 60.0));
        std::string cells = std::string(time) + line.substr(line.find(','));
        for (char& c : cells)
            c = c == '.' ? ',' : c == ',' ? ';' : c;
        text += cells + "\r\n";
    }
    return text;
}

TEST_F(UserExports, AMessyExportOfTheSampleGivesItsLoops) {
    ASSERT_EQ(run({"analyze", kOcclusion.string()}), 0) << err.str();
    const double ees = relation("ESPVR\tEes (mmHg/uL)");
    const fs::path messy = write("messy.csv", messyExport());
    ASSERT_EQ(run({"analyze", messy.string()}), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_NE(out.str().find("\tSW (mmHg*\xC2\xB5L)\t"), std::string::npos) << "the units row's Latin-1 µ";
    EXPECT_NE(out.str().find("\n1\t1\t36902.049\t"), std::string::npos) << "times on the recording's clock";
    EXPECT_NE(out.str().find("\t2\t36906."), std::string::npos) << "the second block is a record of its own";
    // Cut at 4 s, the recording loses the loop that spanned the cut.
    EXPECT_NE(out.str().find("loops found\t64\n"), std::string::npos);
    // Ees of the generated heart, 5.5 mmHg/uL; the loops left out move the fit by far less than 0.1 %.
    EXPECT_NEAR(relation("ESPVR\tEes (mmHg/\xC2\xB5L)"), ees, 1e-3 * ees);
}

TEST_F(UserExports, RefusalsSayWhatToDo) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"no time column",
         "Pressure (mmHg),Volume (uL)\n1,2\n3,4\n",
         {},
         "line 1: no time column and no sample rate given: give the samples per second with --rate HZ"},
        {"a rate that is not the time column's",
         "Time (s),Pressure (mmHg),Volume (uL)\n0,1,2\n0.001,3,4\n",
         {"--rate", "500"},
         "line 1, column 1: the time column gives 1000 samples per second, the sample rate given is 500: "
         "leave out --rate or give the time column's rate"},
        {"numbers without names",
         "0,1,2\n0.001,3,4\n",
         {},
         "line 1: a header row of channel names is expected, found numbers: add a row such as \"Time "
         "(s),Pressure (mmHg),Volume (uL)\" above them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = write("rec.csv", c.text);
        std::vector<std::string> arguments{"analyze", path.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(run(arguments), 1);
        EXPECT_EQ(err.str(), "vantrel: " + path.string() + ": " + c.message + "\n");
    }
}

} // namespace
} // namespace Vantrel
