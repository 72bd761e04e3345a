// The R waves of generated ECGs of a mouse, a rat and a large animal, clean and with what recordings
// have (noise, a wandering baseline, spikes and bursts of gradient artefact twice the R wave, an
// inverted lead), against the generator's truth: each beat's R wave, found within a sample, and
// nothing else.

#include "host/engine/RWaveDetector.h"
#include "tools/pvsim/Simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using PvSim::SimParams;
using Animal = SimParams::Animal;

struct EcgCase {
    const char* name;
    double noise;   // mV
    double wander;  // mV, at 0.3 Hz
    bool spikes;    // 2 mV spikes in the middle of every fifth beat's diastole
    bool gradients; // 2 mV bursts of 150 Hz, 20 ms, in the middle of every third beat's diastole
    bool inverted;  // the lead shows the R waves downward
};

constexpr EcgCase kCases[] = {
    {"clean", 0.0, 0.0, false, false, false},
    {"noise", 0.03, 0.0, false, false, false},
    {"baseline wander", 0.03, 0.5, false, false, false},
    {"spikes twice the R wave", 0.03, 0.0, true, false, false},
    {"gradient artefacts twice the R wave", 0.03, 0.0, false, true, false},
    {"all at once", 0.03, 0.5, true, true, false},
    {"an inverted lead", 0.03, 0.3, false, false, true},
};

PvSim::Simulation simulate(Animal animal, const EcgCase& c) {
    SimParams params = SimParams::steadyPreset(animal);
    params.ecgNoise = c.noise;
    params.ecgWander = c.wander;
    // A beat of whole samples, as the generator rounds it; the artefacts fall in the middle of the
    // diastole, between the T wave and the next P wave, away from the R waves the truth gives.
    const double beat = std::round(60.0 / params.heartRate * params.sampleRate) / params.sampleRate;
    if (c.spikes) {
        params.ecgSpikeTime = params.leadIn + 0.5 * beat;
        params.ecgSpikeEvery = 5 * beat;
    }
    if (c.gradients) {
        params.ecgArtefactTime = params.leadIn + 0.5 * beat - 0.01;
        params.ecgArtefactEvery = 3 * beat;
    }
    return PvSim::simulate(params);
}

class RWaves : public ::testing::TestWithParam<Animal> {};

TEST_P(RWaves, AreFoundAtEveryBeatWithinASampleAndNowhereElse) {
    for (const EcgCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const PvSim::Simulation simulation = simulate(GetParam(), c);
        const Record& record = simulation.recording.record(0);
        std::vector<float> ecg(record.samples(2).begin(), record.samples(2).end());
        if (c.inverted)
            for (float& v : ecg)
                v = -v;
        const std::vector<EventSeries::Event> found = findRWaves(ecg, record.sampleRate());
        // The truth holds every beat that ended in the record; the last R wave starts one more.
        const auto& beats = simulation.beats;
        ASSERT_GE(found.size(), beats.size());
        EXPECT_LE(found.size(), beats.size() + 1);
        for (std::size_t i = 0; i < beats.size(); ++i)
            EXPECT_NEAR(found[i].tick, beats[i].edTick, 1) << "beat " << i;
        if (found.size() > beats.size())
            EXPECT_GT(found.back().tick, beats.back().edTick);
    }
}

std::string animalName(const ::testing::TestParamInfo<Animal>& info) {
    constexpr const char* kNames[] = {"Mouse", "Rat", "LargeAnimal"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Animals, RWaves, ::testing::Values(Animal::Mouse, Animal::Rat, Animal::LargeAnimal),
                         animalName);

// Premature beats keep their R waves: a beat 30 % early lies further from the one before than half a
// beat, and its compensatory pause is a beat and a third long.
TEST(RWaves, KeepPrematureBeats) {
    SimParams params = SimParams::steadyPreset(Animal::Rat);
    params.ecgNoise = 0.03;
    params.ectopicBeat = 4;
    params.ectopicEvery = 9;
    const PvSim::Simulation simulation = PvSim::simulate(params);
    const Record& record = simulation.recording.record(0);
    const std::vector<EventSeries::Event> found = findRWaves(record.samples(2), record.sampleRate());
    ASSERT_GE(found.size(), simulation.beats.size());
    for (std::size_t i = 0; i < simulation.beats.size(); ++i)
        EXPECT_NEAR(found[i].tick, simulation.beats[i].edTick, 1) << "beat " << i;
}

// A flat or empty ECG, or one of missing samples, shows no R wave; a value each R wave gives is the
// ECG's own sample.
TEST(RWaves, AreNoneWhereTheEcgShowsNone) {
    const std::vector<float> flat(5000, 0.25f), none;
    EXPECT_TRUE(findRWaves(flat, 1000).empty());
    EXPECT_TRUE(findRWaves(none, 1000).empty());
    EXPECT_TRUE(findRWaves(std::vector<float>(3000, std::nanf("")), 1000).empty());
    const PvSim::Simulation simulation = PvSim::simulate(SimParams::steadyPreset());
    const Record& record = simulation.recording.record(0);
    for (const EventSeries::Event& wave : findRWaves(record.samples(2), record.sampleRate()))
        EXPECT_EQ(wave.value, record.samples(2)[static_cast<std::size_t>(wave.tick)]);
}

} // namespace
} // namespace Vantrel
