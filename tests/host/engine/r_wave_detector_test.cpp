// The R waves of generated ECGs of a mouse, a rat and a large animal, clean and with what recordings
// have (noise, a wandering baseline, spikes and bursts of gradient artefact twice the R wave, an
// inverted lead), against the generator's truth: each beat's R wave, found within a sample, and
// nothing else. Then a real ECG (three minutes of a public annotated record) clean and with the
// noises of a noise stress test, against its reference annotations; and ECGs the detector cannot
// read everywhere, checked against the pressure's beats: every beat keeps an R wave near its own,
// and each one it cannot place within 2 ms is named uncertain.

#include "host/engine/FormulaParser.h"
#include "host/engine/RPeakShape.h"
#include "host/engine/RWaveCheck.h"
#include "host/engine/RWaveDetector.h"
#include "host/recording/Workers.h"
#include "host/simulation/ParamsText.h"
#include "host/simulation/Simulation.h"
#include "tools/ecgdb/BeatScore.h"
#include "tools/ecgdb/StressNoise.h"
#include "tools/ecgdb/WfdbRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <thread>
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

// The first three minutes of record 100 of the MIT-BIH Arrhythmia Database (tests/data/mitdb), its
// first lead (MLII), at 360 Hz, and its 223 annotated beats.
struct RealEcg {
    std::vector<float> samples;
    double rate = 0.0;
    std::vector<std::int64_t> beats;
};

const RealEcg& realEcg() {
    static const RealEcg ecg = [] {
        const std::string base = std::string(TARVIK_TEST_DATA_DIR) + "/mitdb/100-excerpt";
        const EcgDb::WfdbRecord record = EcgDb::readRecord(base);
        return RealEcg{record.signals.at(0).samples, record.sampleRate,
                       EcgDb::beatSamples(EcgDb::readAnnotations(base + ".atr"))};
    }();
    return ecg;
}

EcgDb::BeatScore scoreOf(const std::vector<float>& samples) {
    std::vector<std::int64_t> ticks;
    for (const EventSeries::Event& wave : findRWaves(samples, realEcg().rate))
        ticks.push_back(wave.tick);
    return EcgDb::scoreBeats(realEcg().beats, ticks, realEcg().rate);
}

// Clean, every annotated beat is found and nothing else, its R wave within a sample (2.8 ms) of the
// annotation: the annotators placed it at the R wave's peak or a sample beside it.
TEST(RWavesOfARealEcg, AreEveryAnnotatedBeatAndNothingElseWhenClean) {
    const EcgDb::BeatScore score = scoreOf(realEcg().samples);
    EXPECT_EQ(score.truePositives, 223);
    EXPECT_EQ(score.falsePositives, 0);
    EXPECT_EQ(score.misses, 0);
    EXPECT_LE(score.medianError, 1000.0 / 360.0 + 1e-9);
}

// With each noise added as the noise stress test measures it: at 12 dB (the noise's power a
// sixteenth of the QRS's) a beat in a hundred may be missed or added, at 6 dB one in twenty.
TEST(RWavesOfARealEcg, HoldUnderTheNoisesOfTheNoiseStressTest) {
    const RealEcg& ecg = realEcg();
    std::uint64_t seed = 1;
    for (const EcgDb::Noise kind : {EcgDb::Noise::BaselineWander, EcgDb::Noise::ElectrodeMotion,
                                    EcgDb::Noise::Muscle, EcgDb::Noise::Mains, EcgDb::Noise::AllFour}) {
        const std::vector<float> noise = EcgDb::makeNoise(kind, ecg.samples.size(), ecg.rate, seed++);
        for (const auto& [snr, least] : {std::pair{12.0, 99.0}, std::pair{6.0, 95.0}}) {
            SCOPED_TRACE(std::string(EcgDb::noiseName(kind)) + " at " + std::to_string(snr) + " dB");
            const EcgDb::BeatScore score =
                scoreOf(EcgDb::withNoise(ecg.samples, noise, snr, ecg.beats, ecg.rate));
            EXPECT_GE(score.sensitivity, least);
            EXPECT_GE(score.positivePredictivity, least);
            EXPECT_LE(score.medianError, 3.0);
        }
    }
}

// A generated recording with faults on its ECG, its R waves found with its pressure's beats.
struct Checked {
    PvSim::Simulation simulation;
    RWaveDetection detection;
};

Checked detectChecked(SimParams params, const std::string& settings, bool withPressure = true) {
    std::istringstream words(settings);
    for (std::string word; words >> word;)
        PvSim::setParam(params, word.substr(0, word.find('=')), word.substr(word.find('=') + 1));
    Checked checked{PvSim::simulate(params), {}};
    const Record& record = checked.simulation.recording.record(0);
    checked.detection = withPressure ? detectRWaves(record.samples(2), record.sampleRate(),
                                                    findPressureRises(record.samples(0), record.sampleRate()))
                                     : detectRWaves(record.samples(2), record.sampleRate());
    return checked;
}

struct FaultCase {
    const char* name;
    Animal animal;
    const char* settings; // as pvsim takes them
};

// Faults the ECG shows over some R waves: bursts of gradient artefact on them (a mouse's at 200 Hz,
// a rat's at 60 Hz, with spikes, wander and noise), noise a fifth of the R wave, a lead lost for a
// second and a half, and the same at 20 kHz and at 250 Hz.
constexpr FaultCase kFaults[] = {
    {"bursts over R waves", Animal::Mouse,
     "ecgArtefactTime=0.5 ecgArtefactHeight=2 ecgArtefactDuration=0.05 ecgArtefactFrequency=200 "
     "ecgArtefactEvery=0.9 seed=7"},
    {"bursts, spikes, wander and noise", Animal::Rat,
     "ecgWander=0.5 ecgSpikeTime=1.3 ecgSpikeHeight=2.5 ecgSpikeEvery=2.1 ecgArtefactTime=0.7 "
     "ecgArtefactHeight=2 ecgArtefactDuration=0.08 ecgArtefactFrequency=60 ecgArtefactEvery=1.7 "
     "ecgNoise=0.05 "
     "seed=3"},
    {"noise a fifth of the R wave", Animal::Mouse, "ecgNoise=0.2 seed=5"},
    {"a lost lead", Animal::Rat, "ecgLostTime=2 ecgLostDuration=1.5 ecgNoise=0.02 seed=4"},
    {"bursts at 20 kHz", Animal::Mouse,
     "sampleRate=20000 substeps=2 duration=4 ecgArtefactTime=0.5 ecgArtefactHeight=2 "
     "ecgArtefactDuration=0.05 "
     "ecgArtefactFrequency=200 ecgArtefactEvery=0.9 seed=7"},
    {"a lost lead at 250 Hz", Animal::LargeAnimal, "ecgLostTime=8 ecgLostDuration=3 ecgNoise=0.05 seed=2"},
};

// Every beat has one R wave within 10 ms of its own, and an R wave more than 2 ms off is uncertain;
// none is found that no beat has (but the one after the last beat the truth holds).
TEST(RWavesCheckedAgainstThePressure, OpenEveryBeatNearItsRWaveAndNameThoseOff) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        const Checked checked = detectChecked(SimParams::occlusionPreset(c.animal), c.settings);
        const double rate = checked.simulation.recording.record(0).sampleRate();
        const auto& beats = checked.simulation.beats;
        const RWaveDetection& found = checked.detection;
        ASSERT_EQ(found.uncertain.size(), found.waves.size());
        ASSERT_GE(found.waves.size(), beats.size());
        EXPECT_LE(found.waves.size(), beats.size() + 1);
        std::size_t uncertain = 0;
        for (std::size_t i = 0; i < beats.size(); ++i) {
            SCOPED_TRACE("beat " + std::to_string(i));
            const double off = std::fabs(static_cast<double>(found.waves[i].tick - beats[i].edTick)) / rate;
            EXPECT_LE(off, 0.010);
            if (off > 0.002)
                EXPECT_TRUE(found.uncertain[i]);
            uncertain += found.uncertain[i] ? 1 : 0;
        }
        // The faults are on a few beats: most stay certain.
        EXPECT_LT(uncertain, beats.size() / 2);
    }
}

// ECG noise of a tenth to a half of the R wave, with the pressure's beats: each beat opens within 2 ms
// or a sample (the larger) of its R wave or is named, and a tenth of the beats at most are named while
// on time. The R waves are placed by their shape and the pressure where the noise moves the samples'
// own extreme (at 0.5 mV by a sample or two in most beats of a mouse). Over ten minutes of a large
// animal at 0.5 mV the places the pressure gives drift together by most of a sample over runs of beats
// (neighbours share their ECG): a place made of fewer neighbours, with a spread that left out its own
// error, put three waves a sample early without doubt, and over 29 beats a fifth were named on time.
TEST(RWavesCheckedAgainstThePressure, OnANoisyEcgAreOnTimeOrNamedAndFewAreNamedOnTime) {
    const FaultCase kNoisy[] = {
        {"a mouse's, 0.3 mV", Animal::Mouse, "ecgNoise=0.3 seed=4"},
        {"a mouse's, 0.5 mV", Animal::Mouse, "ecgNoise=0.5 seed=17"},
        {"a rat's, 0.5 mV", Animal::Rat, "ecgNoise=0.5 seed=4"},
        {"a large animal's at 250 Hz, 0.3 mV", Animal::LargeAnimal, "ecgNoise=0.3 seed=4"},
        {"a large animal's at 250 Hz, 0.5 mV", Animal::LargeAnimal, "ecgNoise=0.5 seed=4"},
        {"ten minutes of a large animal's at 250 Hz, 0.5 mV", Animal::LargeAnimal,
         "duration=600 ecgNoise=0.5 seed=17"},
        // Broad R waves: their typical shape's top through five samples lay samples off, and the loops
        // with it (18 of these 29 two samples late, unnamed; at 500 Hz 10 named while on time).
        {"a large animal's at 1 kHz, 0.3 mV", Animal::LargeAnimal, "sampleRate=1000 ecgNoise=0.3 seed=1"},
        {"a large animal's at 500 Hz, 0.3 mV", Animal::LargeAnimal, "sampleRate=500 ecgNoise=0.3 seed=1"},
    };
    for (const FaultCase& c : kNoisy) {
        SCOPED_TRACE(c.name);
        const Checked checked = detectChecked(SimParams::occlusionPreset(c.animal), c.settings);
        const double rate = checked.simulation.recording.record(0).sampleRate();
        const auto offAt = static_cast<Tick>(std::max(1.0, std::ceil(0.002 * rate - 1e-9)));
        const auto& beats = checked.simulation.beats;
        const RWaveDetection& found = checked.detection;
        ASSERT_EQ(found.notes.size(), found.waves.size());
        std::size_t namedOnTime = 0;
        for (std::size_t i = 0; i < beats.size(); ++i) {
            SCOPED_TRACE("beat " + std::to_string(i));
            const auto nearest =
                std::min_element(found.waves.begin(), found.waves.end(), [&](auto& a, auto& b) {
                    return std::abs(a.tick - beats[i].edTick) < std::abs(b.tick - beats[i].edTick);
                });
            const auto k = static_cast<std::size_t>(nearest - found.waves.begin());
            if (std::abs(nearest->tick - beats[i].edTick) >= offAt)
                EXPECT_TRUE(found.notes[k].uncertain()) << "off " << nearest->tick - beats[i].edTick;
            else
                namedOnTime += found.notes[k].uncertain() ? 1 : 0;
        }
        EXPECT_LE(namedOnTime * 10, beats.size());
    }
}

// Records cut at any point, on a noisy ECG. A large animal's at 250 Hz with 0.5 mV of noise on its
// narrow R wave: the beats' own extremes point the other way as often as the R wave's (to its S wave,
// 24 ms later), and a record of fewer beats took that way for the lead's: every R wave a sample or more
// late, none named, each loop opening 24 ms into its systole. A rat's cut just after an R wave: the rest
// of that QRS was taken for an R wave before the pressure's first beat, where the pressure would show its
// rise and shows none, and opened a loop in systole. A record that starts ten samples before an R wave:
// the places before the R wave's window fits the record had no likelihood, and the wave went to the
// first place it fits, two samples late. The last eight seconds of the large animal's, its
// eleven beats too few to show an R wave through the noise: the R waves were the noise's, some a fifth
// of a beat off, unnamed. Each R wave lies within 2 ms (or a sample) of its beat's or is named, and so
// is a wave of no beat.
TEST(RWavesCheckedAgainstThePressure, OnANoisyEcgAreOnTimeOrNamedWhereverTheRecordStarts) {
    struct Cuts {
        Animal animal;
        const char* settings;
        std::vector<Tick> cuts;
    };
    const Cuts kCuts[] = {
        {Animal::LargeAnimal, "ecgNoise=0.5 seed=9", {0, 901, 1431, 1500, 1749, 2226, 3021}},
        {Animal::LargeAnimal, "ecgNoise=0.5 seed=2", {1000}},
        {Animal::LargeAnimal, "ecgNoise=0.5 seed=1", {875}},
        {Animal::Rat, "ecgNoise=0.5 seed=17", {400}},
    };
    for (const Cuts& c : kCuts) {
        SimParams params = SimParams::occlusionPreset(c.animal);
        std::istringstream words(c.settings);
        for (std::string word; words >> word;)
            PvSim::setParam(params, word.substr(0, word.find('=')), word.substr(word.find('=') + 1));
        const PvSim::Simulation simulation = PvSim::simulate(params);
        const Record& record = simulation.recording.record(0);
        const double rate = record.sampleRate();
        const auto offAt = static_cast<Tick>(std::max(1.0, std::ceil(0.002 * rate - 1e-9)));
        for (const Tick cut : c.cuts) {
            SCOPED_TRACE(std::string(c.settings) + ", cut at " + std::to_string(cut));
            const auto from = static_cast<std::size_t>(cut);
            const RWaveDetection found =
                detectRWaves(record.samples(2).subspan(from), rate,
                             findPressureRises(record.samples(0).subspan(from), rate));
            std::vector<Tick> truth;
            for (const PvSim::BeatTruth& beat : simulation.beats)
                if (beat.edTick >= cut)
                    truth.push_back(beat.edTick - cut);
            ASSERT_GE(truth.size(), 10u);
            ASSERT_EQ(found.notes.size(), found.waves.size());
            const auto offFrom = [&](Tick tick) {
                Tick least = std::numeric_limits<Tick>::max();
                for (const Tick t : truth)
                    least = std::min(least, std::abs(tick - t));
                return least;
            };
            // The generator gives no truth of the beat its record ends in.
            const Tick last = truth.back() + (truth[1] - truth[0]) / 2;
            std::size_t off = 0;
            for (std::size_t k = 0; k < found.waves.size() && found.waves[k].tick < last; ++k)
                if (offFrom(found.waves[k].tick) >= offAt && !found.notes[k].uncertain()) {
                    ++off;
                    ADD_FAILURE() << "wave " << k << " at " << found.waves[k].tick << " off "
                                  << offFrom(found.waves[k].tick) << ", not named";
                }
            EXPECT_EQ(off, 0u);
        }
    }
}

// The generator makes every QRS alike: on a large animal's noisy ECG at 250 Hz none is named unlike the
// others (the shape's own likeliest place picks the noise that fits it best, and a typical fit taken
// there made a seventh of these beats look small). A QRS turned upside down in the same noise is named
// for it, unlike the others or as no R wave at its pressure beat, and no other is.
TEST(RWavesCheckedAgainstThePressure, OnANoisyEcgNameOnlyAQrsUnlikeTheOthers) {
    for (const char* seed : {"9", "17"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        SimParams params = SimParams::occlusionPreset(Animal::LargeAnimal);
        PvSim::setParam(params, "duration", "120");
        PvSim::setParam(params, "ecgNoise", "0.5");
        PvSim::setParam(params, "seed", seed);
        const PvSim::Simulation simulation = PvSim::simulate(params);
        const Record& record = simulation.recording.record(0);
        const double rate = record.sampleRate();
        const PressureRises rises = findPressureRises(record.samples(0), rate);
        std::vector<float> samples(record.samples(2).begin(), record.samples(2).end());
        // The ticks of the waves named for their QRS.
        const auto namedForQrs = [&] {
            const RWaveDetection found = detectRWaves(samples, rate, rises);
            std::vector<Tick> named;
            for (std::size_t k = 0; k < found.waves.size(); ++k)
                if (found.notes[k].kind == RWaveNote::Kind::UnlikeQrs ||
                    found.notes[k].kind == RWaveNote::Kind::NoRWave)
                    named.push_back(found.waves[k].tick);
            return named;
        };
        const auto& beats = simulation.beats;
        ASSERT_GE(beats.size(), 150u);
        EXPECT_EQ(namedForQrs(), std::vector<Tick>{});
        // The QRS of one beat upside down: the samples within 30 ms of its R wave, about the mean of the
        // two at the ends.
        const Tick tick = beats[80].edTick;
        const auto peak = static_cast<std::size_t>(tick);
        const auto half = static_cast<std::size_t>(0.03 * rate);
        const float middle = 0.5f * (samples[peak - half] + samples[peak + half]);
        for (std::size_t j = peak - half; j <= peak + half; ++j)
            samples[j] = 2.0f * middle - samples[j];
        const std::vector<Tick> named = namedForQrs();
        ASSERT_EQ(named.size(), 1u);
        EXPECT_LE(std::abs(named[0] - tick), 2);
    }
}

// R waves of a regular rhythm (a period of 120 samples, each pressure beat 10 samples after its R
// wave) with one wave more, where the pressure shows no beat of its own. One that comes a fifth of a
// period before the next beat (a P wave the noise lifts) opens no loop, whether the ECG shows the beat
// before it or only the pressure does, and the beat after it is not premature; a beat of a regular ECG
// that the pressure misses stays.
TEST(RWavesCheckedAgainstThePressure, DropAWaveWithoutAPressureBeatThatCrowdsTheNextBeat) {
    constexpr Tick kBeat = 120, kDelay = 10, kFirst = 50;
    constexpr std::size_t kBeats = 20, kAt = 8; // the wave more, or the beat changed, after beat kAt
    struct Case {
        const char* name;
        Tick extra;             // the wave more, after beat kAt's R wave (0: none)
        bool ecgShowsBeat;      // whether the ECG shows beat kAt's R wave
        bool pressureShowsNext; // whether the pressure shows beat kAt + 1
    };
    const Case kCases[] = {
        {"a P wave after a beat the ECG shows", kBeat * 4 / 5, true, true},
        {"a P wave after a beat only the pressure shows", kBeat * 4 / 5, false, true},
        {"a P wave three quarters of a period after the beat", kBeat * 3 / 4, true, true},
        {"a beat the pressure misses", 0, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<EcgWave> waves;
        std::vector<double> pressure;
        for (std::size_t i = 0; i < kBeats; ++i) {
            const Tick tick = kFirst + static_cast<Tick>(i) * kBeat;
            if (i != kAt || c.ecgShowsBeat)
                waves.push_back({tick, {}});
            if (i != kAt + 1 || c.pressureShowsNext)
                pressure.push_back(static_cast<double>(tick + kDelay));
            if (i == kAt && c.extra > 0)
                waves.push_back({tick + c.extra, {}});
        }
        EcgEvidence ecg;
        ecg.beat = static_cast<double>(kBeat);
        ecg.sampleRate = 1000.0;
        ecg.end = kFirst + static_cast<Tick>(kBeats) * kBeat;
        ecg.within = 2;
        std::vector<EcgWave> checked = checkAgainstPressure(waves, pressure, ecg);
        notePrematureBeats(checked, ecg.sampleRate);
        EXPECT_EQ(checked.size(), kBeats);
        for (std::size_t i = 0; i < std::min(kBeats, checked.size()); ++i) {
            SCOPED_TRACE("beat " + std::to_string(i));
            EXPECT_EQ(checked[i].tick, kFirst + static_cast<Tick>(i) * kBeat);
            EXPECT_EQ(checked[i].note.kind,
                      !c.ecgShowsBeat && i == kAt ? RWaveNote::Kind::NoRWave : RWaveNote::Kind::Certain);
        }
    }
}

// A clean ECG whose pressure's beat comes two samples late once (8 ms at 250 Hz, within the rhythm's
// reach): the R wave stays on the ECG's own peak and is named for the delay, with how late the
// pressure's beat comes; the others are not named.
TEST(RWavesCheckedAgainstThePressure, StayOnTheEcgsOwnPeakWhereThePressureDisagreesAndNameIt) {
    SimParams params = SimParams::occlusionPreset(Animal::LargeAnimal);
    PvSim::setParam(params, "ecgNoise", "0.02");
    const PvSim::Simulation simulation = PvSim::simulate(params);
    const Record& record = simulation.recording.record(0);
    const auto& beats = simulation.beats;
    std::vector<float> pressure(record.samples(0).begin(), record.samples(0).end());
    // Beat 12's rise two samples later: its samples from its R wave to its end-systole moved on.
    constexpr std::size_t kLate = 12;
    const auto from = static_cast<std::size_t>(beats[kLate].edTick),
               to = static_cast<std::size_t>(beats[kLate].esTick);
    for (std::size_t t = to; t >= from + 2; --t)
        pressure[t] = pressure[t - 2];
    const RWaveDetection found = detectRWaves(record.samples(2), record.sampleRate(),
                                              findPressureRises(pressure, record.sampleRate()));
    ASSERT_GE(found.waves.size(), beats.size());
    for (std::size_t i = 0; i < beats.size(); ++i) {
        SCOPED_TRACE("beat " + std::to_string(i));
        EXPECT_EQ(found.waves[i].tick, beats[i].edTick);
        if (i == kLate) {
            EXPECT_EQ(found.notes[i].kind, RWaveNote::Kind::PressureLater);
            EXPECT_NEAR(found.notes[i].ms, 8.0, 1.0);
        } else {
            EXPECT_EQ(found.notes[i].kind, RWaveNote::Kind::Certain);
        }
    }
}

// A clean ECG at 360 Hz whose pressure's beats jitter by whole samples, as a catheter's beat does
// against a sharp R peak: most on their usual delay, a third a sample early, one in 37 2.2 samples
// early (the recording's spread about 0.6 samples). Those R waves stay and are not named; a wave the
// ECG shows 6 samples before or after its QRS, or 24 before it (a copy of it), is named for the
// pressure's delay.
TEST(RWavesCheckedAgainstThePressure, AreNotNamedForThePressuresOwnJitterOnACleanEcg) {
    constexpr Tick kBeat = 287, kDelay = 20, kFirst = 100;
    constexpr std::size_t kBeats = 400;
    constexpr double kRate = 360.0;
    const std::map<std::size_t, Tick> kOff = {{100, 6}, {200, 24}, {300, -6}}; // samples early
    std::vector<EcgWave> waves;
    std::vector<double> pressure;
    for (std::size_t i = 0; i < kBeats; ++i) {
        const Tick tick = kFirst + static_cast<Tick>(i) * kBeat;
        const double early = i % 37 == 5 ? 2.2 : (i * 7) % 10 < 3 ? 1.0 : 0.0;
        pressure.push_back(static_cast<double>(tick + kDelay) - early +
                           0.2 * std::sin(2.3 * static_cast<double>(i)));
        const auto off = kOff.find(i);
        waves.push_back({tick - (off != kOff.end() ? off->second : 0), {}});
    }
    EcgEvidence ecg;
    ecg.beat = static_cast<double>(kBeat);
    ecg.sampleRate = kRate;
    ecg.end = kFirst + static_cast<Tick>(kBeats) * kBeat;
    ecg.within = 1;
    const std::vector<EcgWave> checked = checkAgainstPressure(waves, pressure, ecg);
    ASSERT_EQ(checked.size(), kBeats);
    for (std::size_t i = 0; i < kBeats; ++i) {
        SCOPED_TRACE("beat " + std::to_string(i));
        EXPECT_EQ(checked[i].tick, waves[i].tick);
        const auto off = kOff.find(i);
        if (off == kOff.end()) {
            EXPECT_EQ(checked[i].note.kind, RWaveNote::Kind::Certain) << checked[i].note.ms << " ms";
            continue;
        }
        EXPECT_EQ(checked[i].note.kind,
                  off->second > 0 ? RWaveNote::Kind::PressureLater : RWaveNote::Kind::PressureEarlier);
        EXPECT_NEAR(checked[i].note.ms, std::abs(off->second) * 1000.0 / kRate, 1.5 * 1000.0 / kRate);
    }
}

// A QRS is like the others by the part of its own energy the typical shape leaves: one a sixth taller
// with a slurred upstroke (a correlation of about 0.85) is like them, the same slur on a QRS of the
// typical height is not, nor is a broad wave pointing the other way (a ventricular beat).
TEST(RWaveShapes, AreLikeTheOthersByThePartOfTheirOwnEnergyTheShapeLeaves) {
    constexpr Tick kBeat = 100, kFirst = 50, kOdd = 15 * kBeat + kFirst;
    constexpr std::size_t kBeats = 30;
    const auto wave = [](double t, double spread, double height) {
        return height * std::exp(-0.5 * (t / spread) * (t / spread));
    };
    struct Case {
        const char* name;
        double height; // of the R wave
        double slur;   // a ramp up to this over the 6 samples from 8 before the peak
        bool ventricular;
        bool like;
    };
    const Case kCases[] = {
        {"the typical QRS", 1.0, 0.0, false, true},
        {"a QRS a sixth taller with a slurred upstroke", 1.17, 0.8, false, true},
        {"the same slur on a QRS of the typical height", 1.0, 0.8, false, false},
        {"a broad wave pointing the other way", 1.5, 0.0, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples(kBeats * kBeat + 2 * kFirst, 0.0f);
        std::vector<Tick> peaks;
        for (std::size_t b = 0; b < kBeats; ++b) {
            const Tick peak = kFirst + static_cast<Tick>(b) * kBeat;
            peaks.push_back(peak);
            for (Tick t = -12; t <= 12; ++t) {
                const auto d = static_cast<double>(t);
                double v = wave(d, 2.0, 1.0);
                if (peak == kOdd)
                    v = c.ventricular
                            ? -wave(d, 5.0, c.height)
                            : wave(d, 2.0, c.height) + (t >= -8 && t <= -2 ? c.slur * (d + 8.0) / 6.0 : 0.0);
                samples[static_cast<std::size_t>(peak + t)] += static_cast<float>(v);
            }
        }
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] += 0.01f * static_cast<float>((i * 7919) % 13) / 13.0f;
        const RPeakShape shape(samples, peaks, 8, false);
        ASSERT_TRUE(shape.made());
        EcgEvidence ecg;
        ecg.shape = &shape;
        const RPeakShape::Fit typical = shape.fit(kOdd - kBeat);
        ecg.typicalScale = typical.scale;
        ecg.typicalSquares = typical.squares;
        const RPeakShape::Fit odd = shape.fit(kOdd);
        EXPECT_EQ(likeTypical(odd, ecg), c.like)
            << "scale " << odd.scale << ", squares " << odd.squares / shape.energy() << " of the energy";
    }
}

// Premature beats whose QRS the ECG shows are named as premature beats, by their interval, and their
// R waves are not doubted though their pressure rises otherwise.
TEST(RWavesCheckedAgainstThePressure, NamePrematureBeatsAsSuch) {
    const Checked checked = detectChecked(SimParams::steadyPreset(Animal::Rat),
                                          "ectopicBeat=4 ectopicEvery=9 ecgNoise=0.03 seed=2");
    const auto& beats = checked.simulation.beats;
    const RWaveDetection& found = checked.detection;
    ASSERT_GE(found.waves.size(), beats.size());
    for (std::size_t i = 0; i < beats.size(); ++i) {
        SCOPED_TRACE("beat " + std::to_string(i));
        EXPECT_NEAR(found.waves[i].tick, beats[i].edTick, 1);
        const bool premature = i >= 4 && (i - 4) % 9 == 0;
        EXPECT_EQ(found.notes[i].kind, premature ? RWaveNote::Kind::Premature : RWaveNote::Kind::Certain);
        if (premature) {
            // 30 % of the rat's 171 ms early: 120 ms after the beat before (a sample either way).
            EXPECT_NEAR(found.notes[i].ms, 120.0, 2.0);
            EXPECT_NEAR(found.notes[i].usual, 171.0, 2.0);
        }
    }
}

// The real ECG with a pressure made from its annotated beats (the generator's beats at given R
// waves): no R wave within a sample of its annotation is doubted, and its atrial premature beat is
// named as one.
TEST(RWavesOfARealEcg, WithAPressureOfItsBeatsAreNotDoubtedWhereOnTimeAndNameTheirPrematureBeat) {
    const RealEcg& ecg = realEcg();
    SimParams params = SimParams::steadyPreset(Animal::LargeAnimal);
    params.sampleRate = ecg.rate;
    params.heartRate = 75.0;
    params.leadIn = 0.0;
    params.duration = static_cast<double>(ecg.samples.size()) / ecg.rate;
    const PvSim::Simulation simulation =
        PvSim::simulate(params, std::vector<Tick>(ecg.beats.begin(), ecg.beats.end()));
    const RWaveDetection found = detectRWaves(
        ecg.samples, ecg.rate, findPressureRises(simulation.recording.record(0).samples(0), ecg.rate));
    ASSERT_EQ(found.waves.size(), ecg.beats.size());
    std::size_t premature = 0;
    for (std::size_t i = 0; i < ecg.beats.size(); ++i) {
        SCOPED_TRACE("beat " + std::to_string(i));
        if (std::abs(found.waves[i].tick - ecg.beats[i]) <= 1)
            EXPECT_FALSE(found.notes[i].uncertain());
        if (found.notes[i].kind == RWaveNote::Kind::Premature) {
            ++premature;
            EXPECT_LT(found.notes[i].ms, 0.85 * found.notes[i].usual);
        }
    }
    EXPECT_EQ(premature, 1u);
}

// A lead lost for a second and a half is a stretch without a readable ECG; with the pressure its
// beats are placed from the pressure's and uncertain, without it none is made up there.
TEST(RWavesCheckedAgainstThePressure, NameAStretchWithoutAReadableEcg) {
    for (const bool withPressure : {true, false}) {
        SCOPED_TRACE(withPressure ? "with the pressure" : "without it");
        const Checked checked =
            detectChecked(SimParams::occlusionPreset(Animal::Rat),
                          "ecgLostTime=2 ecgLostDuration=1.5 ecgNoise=0.02 seed=4", withPressure);
        const double rate = checked.simulation.recording.record(0).sampleRate();
        const RWaveDetection& found = checked.detection;
        ASSERT_EQ(found.unreadable.size(), 1u);
        // In windows of a period: the stretch is found within a beat of where the lead was lost.
        const double beat = 60.0 / SimParams::occlusionPreset(Animal::Rat).heartRate;
        EXPECT_NEAR(static_cast<double>(found.unreadable[0].first) / rate, 2.0, beat);
        EXPECT_NEAR(static_cast<double>(found.unreadable[0].end) / rate, 3.5, beat);
        EXPECT_EQ(found.checkedAgainstPressure, withPressure);
        std::size_t inside = 0;
        for (std::size_t i = 0; i < found.waves.size(); ++i) {
            const double t = static_cast<double>(found.waves[i].tick) / rate;
            if (t > 2.0 && t < 3.5) {
                ++inside;
                EXPECT_TRUE(found.uncertain[i]) << "at " << t << " s";
            }
        }
        if (withPressure)
            EXPECT_EQ(inside, 9u); // the beats of 1.5 s at 350 a minute
        else
            EXPECT_EQ(inside, 0u);
    }
}

// A long recording is taken in pieces at once wherever the detector can: with the pressure's beats
// and without, with bursts over R waves, a lost lead and missing samples across the pieces' seams,
// and on an ECG whose noise moves its peaks (placed by the typical R wave), the R waves, their doubts
// and the unreadable stretches are exactly those found in one piece.
struct PiecesCase {
    const char* name;
    const char* settings;
};
class RWavesInPieces : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(RWavesInPieces, AreTheSameAsInOne) {
    SimParams params = SimParams::occlusionPreset(Animal::Mouse);
    PvSim::setParam(params, "duration", "150");
    std::istringstream words(GetParam().settings);
    for (std::string word; words >> word;)
        PvSim::setParam(params, word.substr(0, word.find('=')), word.substr(word.find('=') + 1));
    const PvSim::Simulation simulation = PvSim::simulate(params);
    const Record& record = simulation.recording.record(0);
    std::vector<float> ecg(record.samples(2).begin(), record.samples(2).end());
    // Missing samples about a third and two thirds of the way, where pieces meet.
    for (const std::size_t at : {ecg.size() / 3, 2 * ecg.size() / 3})
        for (std::size_t i = at - 40; i < at + 40; ++i)
            ecg[i] = std::numeric_limits<float>::quiet_NaN();
    const auto detect = [&](Workers* workers, bool withPressure) {
        const ScopedSharedWorkers scoped(workers);
        const std::vector<Tick> beats = withPressure
                                            ? findPressureUpstrokes(record.samples(0), record.sampleRate())
                                            : std::vector<Tick>();
        return std::pair(beats, detectRWaves(ecg, record.sampleRate(), beats));
    };
    for (const bool withPressure : {true, false}) {
        SCOPED_TRACE(withPressure ? "with the pressure" : "without it");
        const auto [beats, whole] = detect(nullptr, withPressure);
        ASSERT_GT(whole.waves.size(), 1000u);
        ASSERT_FALSE(whole.unreadable.empty());
        for (const std::size_t threads : {3, 8}) {
            Workers workers(threads);
            const auto [piecesBeats, pieces] = detect(&workers, withPressure);
            SCOPED_TRACE(std::to_string(threads) + " threads");
            EXPECT_EQ(piecesBeats, beats);
            ASSERT_EQ(pieces.waves.size(), whole.waves.size());
            for (std::size_t i = 0; i < whole.waves.size(); ++i) {
                ASSERT_EQ(pieces.waves[i].tick, whole.waves[i].tick) << "wave " << i;
                ASSERT_EQ(pieces.uncertain[i], whole.uncertain[i]) << "wave " << i;
                ASSERT_EQ(pieces.notes[i], whole.notes[i]) << "wave " << i;
            }
            EXPECT_EQ(pieces.unreadable, whole.unreadable);
            EXPECT_EQ(pieces.period, whole.period);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ecgs, RWavesInPieces,
    ::testing::Values(
        PiecesCase{"BurstsAndALostLead", "ecgArtefactTime=0.5 ecgArtefactHeight=2 ecgArtefactDuration=0.05 "
                                         "ecgArtefactFrequency=200 ecgArtefactEvery=0.9 ecgLostTime=70 "
                                         "ecgLostDuration=3 ecgNoise=0.05 seed=7"},
        PiecesCase{"NoisyWithALostLead", "ecgLostTime=70 ecgLostDuration=3 ecgNoise=0.3 seed=4"}),
    [](const ::testing::TestParamInfo<PiecesCase>& info) { return std::string(info.param.name); });

// An occlusion with ECG noise, its true R waves as the ECG's waves, and its pressure's beats.
struct TrueWaves {
    PvSim::Simulation simulation;
    double rate = 0.0, beat = 0.0; // samples a second, and a period's
    std::vector<Tick> ticks;
    std::vector<EcgWave> waves;
    PressureRises rises;
};

TrueWaves trueWaves(Animal animal, const char* noise, const char* seed) {
    SimParams params = SimParams::occlusionPreset(animal);
    PvSim::setParam(params, "ecgNoise", noise);
    PvSim::setParam(params, "seed", seed);
    TrueWaves t{PvSim::simulate(params)};
    const Record& record = t.simulation.recording.record(0);
    t.rate = record.sampleRate();
    t.beat = t.rate * 60.0 / params.heartRate;
    for (const auto& beat : t.simulation.beats) {
        t.ticks.push_back(beat.edTick);
        t.waves.push_back({beat.edTick, {}});
    }
    t.rises = findPressureRises(record.samples(0), t.rate);
    return t;
}

// What a noisy ECG of a shape gives the check (off from within samples, the shape tried reach either
// side).
EcgEvidence noisyEvidence(const RPeakShape& shape, const TrueWaves& t, std::size_t within,
                          std::size_t reach) {
    EcgEvidence ecg;
    ecg.shape = &shape;
    ecg.noisy = true;
    ecg.within = within;
    ecg.reach = reach;
    ecg.beat = t.beat;
    ecg.sampleRate = t.rate;
    ecg.end = static_cast<Tick>(t.simulation.recording.record(0).samples(2).size());
    return ecg;
}

// A shape made of the pressure's places takes every n-th of them, so only those are searched: the
// places of fewer beats are the whole search's at every n-th beat from the first, on a noisy ECG.
TEST(RWavesCheckedAgainstThePressure, PlacesOfFewerBeatsAreTheWholeSearchsAtTheBeatsTaken) {
    const TrueWaves t = trueWaves(Animal::Mouse, "0.3", "4");
    const auto& [simulation, rate, beat, ticks, waves, rises] = t;
    const RPeakShape shape(simulation.recording.record(0).samples(2), ticks, 10, false);
    ASSERT_TRUE(shape.made());
    const EcgEvidence ecg = noisyEvidence(shape, t, 2, 5);
    const std::vector<double> whole = expectedRWaves(waves, rises.at, ecg);
    ASSERT_GE(whole.size(), 40u);
    // Beats taken farther apart than their neighbours reach are searched each in a piece of its own.
    Workers workers(4);
    const ScopedSharedWorkers scoped(&workers);
    for (const std::size_t most : {1u, 3u, 10u, 25u, 1000u}) {
        SCOPED_TRACE("at most " + std::to_string(most));
        const std::size_t every = std::max<std::size_t>(1, whole.size() / most);
        const std::vector<double> fewer = expectedRWaves(waves, rises.at, ecg, most);
        ASSERT_EQ(fewer.size(), (whole.size() + every - 1) / every);
        for (std::size_t i = 0; i < fewer.size(); ++i)
            EXPECT_EQ(fewer[i], whole[i * every]) << "beat " << i * every;
    }
}

// Where the pressure puts a beat's R wave on a noisy ECG owes nothing to the ECG at that R wave: the
// wave is judged by its own likelihood against that place, and a peak of noise at it would otherwise
// pull the place after it and leave it off without doubt. The ECG about one beat's R wave changed (a
// spike a sample after or before its peak, the wave gone) leaves that beat's place as it was and moves
// its neighbours', whose places it is evidence for.
TEST(RWavesCheckedAgainstThePressure, APlaceOfThePressureOwesNothingToItsOwnRWave) {
    const TrueWaves t = trueWaves(Animal::LargeAnimal, "0.5", "9");
    const auto& [simulation, rate, period, ticks, waves, rises] = t;
    const std::span<const float> ecgSamples = simulation.recording.record(0).samples(2);
    std::vector<float> samples(ecgSamples.begin(), ecgSamples.end());
    const RPeakShape shape(samples, ticks, 12, false);
    ASSERT_TRUE(shape.made());
    const EcgEvidence ecg = noisyEvidence(shape, t, 1, 6);
    const std::vector<double> before = expectedRWaves(waves, rises.at, ecg);
    ASSERT_GE(before.size(), 25u);
    const std::size_t beat = 12;
    const auto peak = static_cast<std::size_t>(ticks[beat]);
    // The nearest R wave of the pressure's places is the beat's own.
    ASSERT_LT(std::fabs(before[beat] - static_cast<double>(ticks[beat])), 2.0);
    struct Change {
        const char* name;
        std::ptrdiff_t at; // from the R peak
        float by;          // mV added there; 0: the samples within 3 of the peak flattened
    };
    const Change kChanges[] = {{"a spike a sample after", 1, 3.0f},
                               {"a spike a sample before", -1, 3.0f},
                               {"the R wave gone", 0, 0.0f}};
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        std::copy(ecgSamples.begin(), ecgSamples.end(), samples.begin());
        if (c.by == 0.0f)
            for (std::size_t j = peak - 3; j <= peak + 3; ++j)
                samples[j] = 0.0f;
        else
            samples[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(peak) + c.at)] += c.by;
        const std::vector<double> after = expectedRWaves(waves, rises.at, ecg);
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after[beat], before[beat]);
        std::size_t moved = 0;
        for (std::size_t i = beat - kPlaceNeighbours; i <= beat + kPlaceNeighbours; ++i)
            moved += after[i] != before[i] ? 1 : 0;
        EXPECT_GT(moved, 0u);
    }
}

// The pressure's beats under the faults a catheter records: one a beat, none for a spike or in a
// dropout, at the same delay from its R wave within 6 ms (the noise moves a rise's middle by a few
// samples, and so does a spike on the rise that the running median takes out).
TEST(PressureUpstrokes, AreOneABeatAtTheSameDelayFromItsRWave) {
    struct Case {
        const char* name;
        const char* settings;
        std::size_t gone; // beats whose rise lies in the dropout
    };
    const Case kCases[] = {
        {"clean", "", 0},
        {"noise", "pressureNoise=3 seed=2", 0},
        {"spikes of 60 mmHg", "spikeTime=0.53 spikeEvery=0.7", 0},
        {"a dropout", "dropoutTime=3 dropoutDuration=0.5", 4},
        {"premature beats", "ectopicBeat=5 ectopicEvery=9", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SimParams params = SimParams::occlusionPreset(Animal::Mouse);
        std::istringstream words(c.settings);
        for (std::string word; words >> word;)
            PvSim::setParam(params, word.substr(0, word.find('=')), word.substr(word.find('=') + 1));
        const PvSim::Simulation simulation = PvSim::simulate(params);
        const Record& record = simulation.recording.record(0);
        const std::vector<Tick> rises = findPressureUpstrokes(record.samples(0), record.sampleRate());
        const auto& beats = simulation.beats;
        // Each beat's rise, the first after its R wave and before the next.
        std::vector<double> delays;
        std::size_t missing = 0;
        for (std::size_t i = 0; i < beats.size(); ++i) {
            const Tick next = i + 1 < beats.size() ? beats[i + 1].edTick : record.tickCount();
            const auto rise = std::lower_bound(rises.begin(), rises.end(), beats[i].edTick);
            if (rise == rises.end() || *rise >= next) {
                ++missing;
                continue;
            }
            delays.push_back(static_cast<double>(*rise - beats[i].edTick));
            EXPECT_TRUE(std::next(rise) == rises.end() || *std::next(rise) >= next) << "beat " << i;
        }
        EXPECT_EQ(missing, c.gone);
        std::sort(delays.begin(), delays.end());
        ASSERT_FALSE(delays.empty());
        EXPECT_LE(delays.back() - delays.front(), 6.0) << "the delays spread";
    }
}

// A recording cut at another point places each rise's middle at the same delay from its R wave, the
// first too: a record that starts after the first beat's trough shows its rise only from its first
// sample, and the middle of that part lay up to half a sample late.
TEST(PressureUpstrokes, LieAtTheSameDelayFromTheirRWavesWhereverTheRecordStarts) {
    for (const Animal animal : {Animal::Mouse, Animal::LargeAnimal}) {
        const PvSim::Simulation simulation = PvSim::simulate(SimParams::steadyPreset(animal));
        const Record& record = simulation.recording.record(0);
        const std::span<const float> pressure = record.samples(0);
        const auto& beats = simulation.beats;
        const Tick period = beats[2].edTick - beats[1].edTick;
        for (Tick cut = 0; cut < period; cut += period / 7) {
            SCOPED_TRACE(::testing::Message() << "animal " << static_cast<int>(animal) << ", cut at " << cut);
            const PressureRises rises =
                findPressureRises(pressure.subspan(static_cast<std::size_t>(cut)), record.sampleRate());
            ASSERT_GE(rises.at.size(), 5u);
            // Each rise from the R wave before it, in the whole record's ticks.
            std::vector<double> delays;
            for (const double at : rises.at) {
                // The last beats have no truth of their own.
                const double tick = at + static_cast<double>(cut);
                if (tick > static_cast<double>(beats.back().edTick))
                    break;
                const auto after = std::upper_bound(
                    beats.begin(), beats.end(), tick,
                    [](double t, const PvSim::BeatTruth& b) { return t < static_cast<double>(b.edTick); });
                ASSERT_NE(after, beats.begin());
                delays.push_back(tick - static_cast<double>(std::prev(after)->edTick));
            }
            const auto [least, most] = std::minmax_element(delays.begin(), delays.end());
            EXPECT_LT(*most - *least, 0.02) << ::testing::PrintToString(delays);
        }
    }
}

// Work that waits for the R-wave searches goes on once one more has finished, or once it is released
// without one.
TEST(RWaveSearches, AWaiterGoesOnOnceASearchHasFinishedOrItIsReleased) {
    std::atomic<bool> released = false;
    std::thread waiter(
        [&] { RWaveSearches::awaitAfter(RWaveSearches::finished(), [&] { return released.load(); }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    released = true;
    RWaveSearches::wake();
    waiter.join();

    SimParams params = SimParams::steadyPreset(Animal::Mouse);
    PvSim::setParam(params, "duration", "10");
    const PvSim::Simulation simulation = PvSim::simulate(params);
    const std::size_t seen = RWaveSearches::finished();
    std::atomic<bool> goneOn = false;
    std::thread afterSearch([&] {
        RWaveSearches::awaitAfter(seen, [] { return false; });
        goneOn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(goneOn);
    const std::size_t channels = simulation.recording.channelCount();
    RWaveSeries series(
        simulation.recording,
        std::make_shared<const SampleExpression>(FormulaParser::parse(std::string_view("ch3")), channels),
        std::make_shared<const SampleExpression>(FormulaParser::parse(std::string_view("ch1")), channels),
        nullptr, 0);
    series.update();
    afterSearch.join();
    EXPECT_TRUE(goneOn);
    EXPECT_EQ(RWaveSearches::finished(), seen + 1);
}

} // namespace
} // namespace Vantrel
