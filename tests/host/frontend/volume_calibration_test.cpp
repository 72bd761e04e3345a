// Volume calibration through `vantrel analyze --run`: a conductance catheter's recording, calibrated by
// a macro of the module's automation commands, gives the generator's true volumes; a calibration the
// module cannot apply stops the run with the module's own message.

#include "ModuleProgramTest.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/simulation/Simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

// The generator's catheter: 20 µL per mS in the cuvette, -4 µL at 0 mS, a parallel volume of 10 µL.
constexpr double kSlopePerSiemens = 20000.0; // µL per S, as the macro takes it
constexpr double kIntercept = -4.0;          // µL
constexpr double kParallelLitres = 10e-6;    // L, unprefixed as the macro takes it

class VolumeCalibration : public Testing::ModuleProgramTest {
protected:
    // The loop table's rows (first block of the output), each cell by its column's title.
    std::vector<std::map<std::string, std::string>> loops() const {
        std::istringstream in(out.str());
        std::string line;
        std::getline(in, line);
        const std::vector<std::string> titles = cells(line);
        std::vector<std::map<std::string, std::string>> rows;
        while (std::getline(in, line) && !line.empty()) {
            const std::vector<std::string> values = cells(line);
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < titles.size() && i < values.size(); ++i)
                row[titles[i]] = values[i];
            rows.push_back(row);
        }
        return rows;
    }

    // A value of the relations block: the row of that relation and parameter.
    double relation(const std::string& name, const std::string& parameter) const {
        std::istringstream in(out.str());
        std::string line;
        while (std::getline(in, line)) {
            const std::vector<std::string> row = cells(line);
            if (row.size() == 3 && row[0] == name && row[1] == parameter)
                return std::stod(row[2]);
        }
        ADD_FAILURE() << "no " << name << " " << parameter << " in\n" << out.str();
        return std::nan("");
    }

    static std::vector<std::string> cells(const std::string& line) {
        std::vector<std::string> result;
        std::istringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '\t'))
            result.push_back(cell);
        return result;
    }
};

// A mouse during a caval occlusion measured by a conductance catheter, with its cuvette wells.
PvSim::SimParams catheterOcclusion() {
    PvSim::SimParams params = PvSim::SimParams::occlusionPreset();
    params.conductance = 1;
    params.cuvetteWells = 5;
    return params;
}

// The cuvette relation and the parallel conductance applied by a macro turn the conductance into the
// generator's volumes: every loop's end-diastolic and end-systolic volume, and the ESPVR through the
// origin with the generator's elastance.
TEST_F(VolumeCalibration, CuvetteAndSalineByAMacroGiveTheTrueVolumes) {
    const PvSim::SimParams params = catheterOcclusion();
    const PvSim::Simulation simulation = PvSim::simulate(params);
    PvSim::writeSimulationFiles(folder / "catheter", params, simulation);
    const fs::path macro =
        write("calibrate.mac",
              "Call Doc.ApplyTarvikCuvetteCalibration(slope:=" + std::to_string(kSlopePerSiemens) +
                  ", intercept:=" + std::to_string(kIntercept) + ")\n" +
                  "Call Doc.ApplyTarvikSalineCalibration(Vp:=" + std::to_string(kParallelLitres) + ")\n");
    ASSERT_EQ(run({"analyze", (folder / "catheter.csv").string(), "--volume", "2", "--run", macro.string()}),
              0)
        << err.str();
    const auto rows = loops();
    ASSERT_GE(rows.size(), simulation.beats.size() - 2);
    // The conductance is written with 3 decimals (0.01 µL at 20 µL/mS) and end-diastole is found on
    // the pressure's upstroke, within a sample of the R wave, where the volume moves by a few hundredths
    // of a microlitre.
    constexpr double kVolumeTolerance = 0.1; // µL
    const double period = 1.0 / params.sampleRate;
    std::size_t matched = 0;
    for (const auto& row : rows) {
        ASSERT_TRUE(row.count("Ved (uL)")) << "the volume shows in microlitres";
        const double start = std::stod(row.at("time (s)"));
        for (const PvSim::BeatTruth& beat : simulation.beats)
            if (std::abs(static_cast<double>(beat.edTick) * period - start) < 0.01) {
                EXPECT_NEAR(std::stod(row.at("Ved (uL)")), beat.edVolume, kVolumeTolerance) << start;
                EXPECT_NEAR(std::stod(row.at("Ves (uL)")), beat.esVolume, kVolumeTolerance) << start;
                ++matched;
            }
    }
    EXPECT_EQ(matched, rows.size());
    // The generator's ESPVR is P = ees * V: the fit over the occlusion's 65 loops recovers it to 1 %
    // and its intercept to half a microlitre (a sampled end-systole lies up to half a sample off).
    EXPECT_NEAR(relation("ESPVR", "Ees (mmHg/uL)"), params.ees, 0.01 * params.ees);
    EXPECT_NEAR(relation("ESPVR", "V0 (uL)"), 0.0, 0.5);
}

// A calibration the module cannot apply ends the run: status 1, one line naming the macro's line and the
// module's message, nothing written.
TEST_F(VolumeCalibration, ACalibrationThatCannotApplyStopsTheRunWithTheModulesMessage) {
    const fs::path sample = TARVIK_SOURCE_DIR "/data/mouse-occlusion.csv";
    const PvSim::SimParams params = catheterOcclusion();
    PvSim::writeSimulationFiles(folder / "catheter", params, PvSim::simulate(params));
    const fs::path catheter = folder / "catheter.csv";
    struct Case {
        const char* name;
        fs::path recording;
        const char* macro;
        const char* says;
    } cases[] = {
        {"a cuvette calibration of a volume channel", sample,
         "Call Doc.ApplyTarvikCuvetteCalibration(slope:=20000, intercept:=-4)",
         "macro line 1: the document did not handle ApplyTarvikCuvetteCalibration: Can't Apply Calibration: "
         "The cuvette calibration turns conductance into volume, but channel 2 is in \xC2\xB5L, which is not "
         "a unit of conductance."},
        {"a slope of zero", catheter,
         "' cuvette\nCall Doc.ApplyTarvikCuvetteCalibration(slope:=0, intercept:=-4)",
         "macro line 2: the document did not handle ApplyTarvikCuvetteCalibration: Invalid Slope: The slope "
         "can not be zero."},
        // A parallel volume beyond a litre left every volume at -1e16 uL or empty, or was not applied.
        {"a parallel conductance of 1e10", catheter, "Call Doc.ApplyTarvikSalineCalibration(Vp:=1e10)",
         "macro line 1: the document did not handle ApplyTarvikSalineCalibration: Out of Range: The parallel "
         "conductance must be between -1 and 1."},
        {"a parallel conductance of -1e308", catheter, "Call Doc.ApplyTarvikSalineCalibration(Vp:=-1e308)",
         "macro line 1: the document did not handle ApplyTarvikSalineCalibration: Out of Range: The parallel "
         "conductance must be between -1 and 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = folder / "loops.tsv";
        EXPECT_EQ(run({"analyze", c.recording.string(), "--volume", "2", "--run",
                       write("refused.mac", std::string(c.macro) + "\n").string(), "-o", output.string()}),
                  1);
        EXPECT_EQ(err.str(), "vantrel: " + (folder / "refused.mac").string() + ": " + c.says + "\n");
        EXPECT_FALSE(fs::exists(output));
    }
}

// A parallel volume the module takes but no heart's loops allow (a litre, typed where microlitres were
// meant) leaves loops that cannot be a mouse's: a litre added gives an EF of thousandths of a percent,
// a litre taken away negative volumes. Every loop is named, with why, in the table and in the warning.
TEST_F(VolumeCalibration, AParallelVolumeOfALitreNamesEveryLoopWithWhy) {
    const PvSim::SimParams params = catheterOcclusion();
    PvSim::writeSimulationFiles(folder / "catheter", params, PvSim::simulate(params));
    struct Case {
        const char* vp;
        const char* doubt; // what each loop's implausible cell says
        const char* rule;  // what the warning groups them under
    };
    for (const Case& c : {Case{"-1", " % outside 1-100 %", "EF outside 1-100 %: 1-"},
                          Case{"1", " uL below 0", "negative volume: 1-"}}) {
        SCOPED_TRACE(c.vp);
        const fs::path macro =
            write("calibrate.mac", "Call Doc.ApplyTarvikCuvetteCalibration(slope:=20000, intercept:=-4)\n"
                                   "Call Doc.ApplyTarvikSalineCalibration(Vp:=" +
                                       std::string(c.vp) + ")\n");
        ASSERT_EQ(
            run({"analyze", (folder / "catheter.csv").string(), "--volume", "2", "--run", macro.string()}), 0)
            << err.str();
        const auto rows = loops();
        ASSERT_GT(rows.size(), 50u);
        for (const auto& row : rows)
            EXPECT_NE(row.at("implausible").find(c.doubt), std::string::npos)
                << row.at("loop") << ": " << row.at("implausible");
        EXPECT_NE(err.str().find("loops 1-" + std::to_string(rows.size()) + " look implausible ("),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(c.rule), std::string::npos) << err.str();
    }
}

} // namespace
} // namespace Vantrel
