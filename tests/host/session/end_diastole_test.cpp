// End-diastole found by the module on generated recordings of a mouse, a rat and a large animal
// during a caval occlusion, each plain, with an atrial contraction (an a-wave before the
// upstroke), with a slow filling ramp and with both, against the generator's truth: the onset of
// the ventricle's contraction, which the ECG's R wave marks.

#include "LoadedModule.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/ModuleHost.h"
#include "host/simulation/Simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Vantrel {
namespace {

using PvSim::BeatTruth;
using PvSim::SimParams;
using Animal = SimParams::Animal;

// Where end-diastole from the pressure upstroke may lie: samples before the onset of contraction,
// and how far its pressure (mmHg) and volume (relative) may be from the onset's.
struct Tolerance {
    double ticks;
    double pressure;
    double volume;
};

// The foot of the upstroke lies a sample before the onset at most. A filling ramp moves the
// pressure by less than 0.1 mmHg and the volume by less than 1 % in that sample; the last of an
// atrial kick with a slow filling still adds up to 1.3 % of the volume in the mouse. The kick
// raises the pressure by 3.5 to 4.5 mmHg and the volume by 10 to 20 % before the onset: a point
// inside it, such as the dividing line's crossing 4 samples (16 ms at 250 Hz) before the onset in
// the large animal, is 0.5 mmHg and 1.5 % of the volume off, and fails the pressure bound.
constexpr Tolerance kFoot{1.0, 0.1, 0.015};

struct Variant {
    const char* name;
    double atrialKick;       // mmHg added to the filling pressure by the atrium
    double mitralResistance; // times the preset's: 4 leaves the pressure rising at end-diastole
};

constexpr Variant kVariants[] = {{"plain", 0.0, 1.0},
                                 {"filling ramp", 0.0, 4.0},
                                 {"a-wave", 6.0, 1.0},
                                 {"a-wave and filling ramp", 6.0, 4.0}};

// Float samples of values near 100: their rounding, relative.
constexpr double kFloat = 1e-6;

PvSim::Simulation simulate(Animal animal, const Variant& variant) {
    SimParams params = SimParams::occlusionPreset(animal);
    params.atrialKick = variant.atrialKick;
    params.mitralResistance *= variant.mitralResistance;
    return PvSim::simulate(params);
}

class EndDiastole : public ::testing::TestWithParam<Animal> {
protected:
    static ModuleHost& module() { return Testing::loadedModule(); }

    static LoopTable analyze(Recording& recording, std::optional<std::size_t> ecg) {
        DocumentLoopAnalyzer analyzer(module());
        return analyzer.analyze(recording, {AnalysisChannels{0, 1, ecg}, std::nullopt, {}}).table;
    }

    static std::size_t column(const LoopTable& table, const std::string& name) {
        const auto found = std::find_if(table.columns.begin(), table.columns.end(),
                                        [&](const NamedColumn& c) { return c.name == name; });
        return static_cast<std::size_t>(found - table.columns.begin());
    }
};

// A loop from the pressure upstroke is closed by the next beat's systolic peak; beats whose next
// peak lies past the record's end have none.
std::vector<BeatTruth> closedByPressure(const PvSim::Simulation& simulation) {
    std::vector<BeatTruth> beats = simulation.beats;
    const Tick end = simulation.recording.record(0).tickCount();
    const Tick beat = beats.size() > 1 ? beats[1].edTick - beats[0].edTick : end;
    std::erase_if(beats, [&](const BeatTruth& b) { return b.esTick + beat >= end; });
    return beats;
}

TEST_P(EndDiastole, FromPressureLiesAtTheOnsetOfContractionWithOrWithoutAnAtrialKick) {
    for (const Variant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        PvSim::Simulation simulation = simulate(GetParam(), variant);
        const LoopTable table = analyze(simulation.recording, std::nullopt);
        const std::vector<BeatTruth> truth = closedByPressure(simulation);
        ASSERT_EQ(table.rows.size(), truth.size());
        const double rate = simulation.recording.record(0).sampleRate();
        const std::size_t ped = column(table, "Ped"), ved = column(table, "Ved");
        const Tolerance& tolerance = kFoot;
        for (std::size_t i = 0; i < truth.size(); ++i) {
            SCOPED_TRACE("loop " + std::to_string(i + 1));
            const LoopRow& row = table.rows[i];
            const double ticks = row.time * rate - truth[i].edTick;
            EXPECT_LE(ticks, 1e-6);
            EXPECT_GE(ticks, -tolerance.ticks - 1e-6);
            EXPECT_NEAR(table.value(i, ped), truth[i].edPressure, tolerance.pressure);
            EXPECT_NEAR(table.value(i, ved), truth[i].edVolume, truth[i].edVolume * tolerance.volume);
        }
    }
}

TEST_P(EndDiastole, FromTheEcgIsTheRWaveWhateverTheFilling) {
    for (const Variant& variant : {kVariants[0], kVariants[3]}) {
        SCOPED_TRACE(variant.name);
        PvSim::Simulation simulation = simulate(GetParam(), variant);
        const LoopTable table = analyze(simulation.recording, 2);
        ASSERT_EQ(table.rows.size(), simulation.beats.size());
        const double rate = simulation.recording.record(0).sampleRate();
        const std::size_t ped = column(table, "Ped"), ved = column(table, "Ved");
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const BeatTruth& beat = simulation.beats[i];
            SCOPED_TRACE("loop " + std::to_string(i + 1));
            EXPECT_NEAR(table.rows[i].time * rate, beat.edTick, 1e-6);
            EXPECT_NEAR(table.value(i, ped), beat.edPressure, beat.edPressure * kFloat);
            EXPECT_NEAR(table.value(i, ved), beat.edVolume, beat.edVolume * kFloat);
        }
    }
}

// The R waves of an ECG full of artefacts still open every loop: a baseline wandering by half the R
// wave and bursts of gradient artefact twice the R wave in every third beat's diastole, which a height
// of half the ECG's range (the artefacts' own) would take for the only beats.
TEST_P(EndDiastole, FromAnEcgWithGradientArtefactsIsStillTheRWave) {
    SimParams params = SimParams::occlusionPreset(GetParam());
    const double beat = std::round(60.0 / params.heartRate * params.sampleRate) / params.sampleRate;
    params.ecgNoise = 0.03;
    params.ecgWander = 0.5;
    params.ecgArtefactTime = params.leadIn + 0.5 * beat - 0.01;
    params.ecgArtefactEvery = 3 * beat;
    PvSim::Simulation simulation = PvSim::simulate(params);
    const LoopTable table = analyze(simulation.recording, 2);
    ASSERT_EQ(table.rows.size(), simulation.beats.size());
    const double rate = simulation.recording.record(0).sampleRate();
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        EXPECT_NEAR(table.rows[i].time * rate, simulation.beats[i].edTick, 1e-6) << "loop " << i + 1;
}

// A recording as a catheter gives it: an atrial kick of 4 mmHg (in the large animal ending 20 ms
// before the R wave, so that the pressure rests on a plateau), noise on every channel and a premature
// beat. End-diastole from the pressure lies within -20 ms to +60 ms of the ECG's R wave, the window a
// physiologist accepts (the pressure may rise up to 60 ms after the R wave in a large heart), and with
// this generator's onset at the R wave, within 3 samples before it.
TEST_P(EndDiastole, FromPressureLiesAtTheRWaveOfARealisticRecording) {
    SimParams params = SimParams::occlusionPreset(GetParam());
    params.atrialKick = 4.0;
    params.pressureNoise = 0.4;
    params.volumeNoise = GetParam() == Animal::LargeAnimal ? 500.0 : GetParam() == Animal::Rat ? 1.0 : 0.3;
    params.ecgNoise = 0.03;
    params.ectopicBeat = 12;
    if (GetParam() == Animal::LargeAnimal) {
        params.atrialKickLead = 0.12;
        params.atrialKickDuration = 0.1;
    }
    PvSim::Simulation simulation = PvSim::simulate(params);
    const double rate = simulation.recording.record(0).sampleRate();
    std::vector<double> rWaves;
    for (const LoopRow& row : analyze(simulation.recording, 2).rows)
        rWaves.push_back(row.time);
    const LoopTable fromPressure = analyze(simulation.recording, std::nullopt);
    ASSERT_GE(rWaves.size(), fromPressure.rows.size());
    std::vector<double> offsets;
    for (const LoopRow& row : fromPressure.rows) {
        const double nearest = *std::min_element(rWaves.begin(), rWaves.end(), [&](double a, double b) {
            return std::abs(a - row.time) < std::abs(b - row.time);
        });
        offsets.push_back(row.time - nearest);
        EXPECT_GE(offsets.back(), -0.020 - 1e-9) << "loop at " << row.time << " s";
        EXPECT_LE(offsets.back(), 0.060 + 1e-9) << "loop at " << row.time << " s";
        EXPECT_GE(offsets.back() * rate, -3.0 - 1e-6) << "loop at " << row.time << " s";
    }
    std::sort(offsets.begin(), offsets.end());
    EXPECT_NEAR(offsets[offsets.size() / 2] * rate, -1.0, 1e-6) << "the median: a sample before";
}

std::string animalName(const ::testing::TestParamInfo<Animal>& info) {
    constexpr const char* kNames[] = {"Mouse", "Rat", "LargeAnimal"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Animals, EndDiastole,
                         ::testing::Values(Animal::Mouse, Animal::Rat, Animal::LargeAnimal), animalName);

} // namespace
} // namespace Vantrel
