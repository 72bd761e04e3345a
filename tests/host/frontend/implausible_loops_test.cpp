// Loops that do not look like a heart's, named by `vantrel analyze` on generated recordings whose
// truth is known: a pressure spike, a dropout, a premature beat, a volume calibration offset and an
// inverted volume; and the relations of a recording with such loops left out. With end-diastole from
// an ECG, the loops whose R waves the ECG cannot place (bursts over them, a lost lead), the
// stretches without a readable ECG, and a lead with no R wave to read.

#include "ModuleProgramTest.h"
#include "host/recording/DelimitedExport.h"
#include "host/simulation/ParamsText.h"
#include "host/simulation/Simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using PvSim::BeatTruth;
using PvSim::SimParams;

class ImplausibleLoops : public Testing::ModuleProgramTest {
protected:
    // The loops of the table: their start, in ticks of the 250 Hz record, and their last cell.
    struct Loop {
        double tick;
        std::string doubts;
    };
    std::vector<Loop> loops(double rate) const {
        std::vector<Loop> result;
        std::istringstream lines(out.str());
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line) && !line.empty()) {
            std::vector<std::string> cells;
            std::istringstream in(line);
            for (std::string cell; std::getline(in, cell, '\t');)
                cells.push_back(cell);
            if (line.back() == '\t')
                cells.emplace_back();
            result.push_back({std::stod(cells.at(2)) * rate, cells.back()});
        }
        return result;
    }
};

// The generated recording as a user's export, its volume changed as the case asks.
// The simulation's record from its sample `first` on, as the host exports it.
fs::path writeExport(const fs::path& path, const PvSim::Simulation& simulation,
                     const std::function<float(float)>& volume, const std::function<float(float)>& ecg = {},
                     std::size_t first = 0) {
    const Recording& generated = simulation.recording;
    std::vector<std::vector<float>> columns;
    for (std::size_t c = 0; c < generated.channels().size(); ++c) {
        const auto samples = generated.record(0).samples(c);
        columns.emplace_back(samples.begin() + static_cast<std::ptrdiff_t>(first), samples.end());
    }
    if (volume)
        for (float& v : columns[1])
            v = volume(v);
    if (ecg)
        for (float& v : columns[2])
            v = ecg(v);
    Recording recording(generated.channels());
    recording.addRecord(Record(generated.record(0).tickPeriod(), std::move(columns)));
    writeDelimitedFile(path, recording, 0, PvSim::sampleExportOptions());
    return path;
}

// The beat (from 0) whose R wave is the last at or before a tick.
std::size_t beatAt(const std::vector<BeatTruth>& beats, double tick) {
    std::size_t b = 0;
    while (b + 1 < beats.size() && beats[b + 1].edTick <= tick)
        ++b;
    return b;
}

// The large animal's occlusion (29 loops of 167 samples at 250 Hz) with one fault each.
struct Case {
    const char* name;
    std::function<void(SimParams&)> fault;
    std::function<float(float)> volume; // a change of the written volume; none: as generated
    // The beats whose loops must be named, from the truth and the parameters.
    std::function<std::vector<std::size_t>(const SimParams&, const std::vector<BeatTruth>&)> badBeats;
    const char* doubt;     // what their last column says
    bool relationsRecover; // with them left out, the relations are the clean recording's
    bool fromEcg = false;  // end-diastole from the R waves of channel 3
};

std::vector<std::size_t> beatsBetween(const std::vector<BeatTruth>& beats, double from, double to) {
    std::vector<std::size_t> result;
    for (std::size_t b = beatAt(beats, from * 250.0); b <= beatAt(beats, to * 250.0); ++b)
        result.push_back(b);
    return result;
}

const Case kCases[] = {
    {"clean", [](SimParams&) {}, nullptr,
     [](const SimParams&, const std::vector<BeatTruth>&) { return std::vector<std::size_t>{}; }, "", true},
    // A 12 ms spike of 60 mmHg in diastole splits its beat into a short loop and a shorter one.
    {"spike", [](SimParams& p) { p.spikeTime = 8.6; }, nullptr,
     [](const SimParams& p, const std::vector<BeatTruth>& beats) {
         return beatsBetween(beats, p.spikeTime, p.spikeTime);
     },
     "beat interval", true},
    // With end-diastole from the ECG the spike stays inside its beat's loop, whose dP/dt max is the
    // spike's (10025 mmHg/s, its neighbours' about 1450).
    {"spike in diastole, from the ECG", [](SimParams& p) { p.spikeTime = 8.6; }, nullptr,
     [](const SimParams& p, const std::vector<BeatTruth>& beats) {
         return beatsBetween(beats, p.spikeTime, p.spikeTime);
     },
     "dP/dt max 10025 mmHg/s against 14", false, true},
    // A slower one (50 mmHg over 50 ms) lifts dP/dt max by less than noise may (2025 mmHg/s against
    // about 1440): the pressure rising again after the beat's peak names it.
    {"slow spike in diastole, from the ECG",
     [](SimParams& p) {
         p.spikeTime = 8.6;
         p.spikeHeight = 50.0;
         p.spikeDuration = 0.05;
     },
     nullptr,
     [](const SimParams& p, const std::vector<BeatTruth>& beats) {
         return beatsBetween(beats, p.spikeTime, p.spikeTime);
     },
     "the pressure rises again by", false, true},
    // The same spike in ejection, 150 ms after the R wave: the loop's end-systole is the spike's.
    {"spike in ejection", [](SimParams& p) { p.spikeTime = 8.36; }, nullptr,
     [](const SimParams& p, const std::vector<BeatTruth>& beats) {
         return beatsBetween(beats, p.spikeTime, p.spikeTime);
     },
     "around it", true},
    // A second of pressure and volume missing joins two beats into one loop with a gap in it.
    {"dropout", [](SimParams& p) { p.dropoutTime = 8.3; }, nullptr,
     [](const SimParams& p, const std::vector<BeatTruth>& beats) {
         return beatsBetween(beats, p.dropoutTime, p.dropoutTime + p.dropoutDuration);
     },
     "missing samples", true},
    // Beat 10 comes 30 % early: the beat before it is short, its own (the compensatory pause) long.
    {"premature beat", [](SimParams& p) { p.ectopicBeat = 10; }, nullptr,
     [](const SimParams& p, const std::vector<BeatTruth>&) {
         const auto e = static_cast<std::size_t>(p.ectopicBeat);
         return std::vector<std::size_t>{e - 1, e};
     },
     "beat interval", true},
    // A volume 50 mL too low: where the stroke volume exceeds the volume written at end-diastole,
    // the ejection fraction exceeds 100 %.
    {"volume offset", [](SimParams& p) { p.volumeOffset = -50000.0; }, nullptr,
     [](const SimParams& p, const std::vector<BeatTruth>& beats) {
         std::vector<std::size_t> result;
         for (std::size_t b = 0; b < beats.size(); ++b)
             if (beats[b].strokeVolume > beats[b].edVolume + p.volumeOffset)
                 result.push_back(b);
         return result;
     },
     "outside 1-100 %", false},
    // A volume that falls as the ventricle fills (a conductance of the wrong sign) runs every loop
    // clockwise.
    {"inverted volume", [](SimParams&) {}, [](float v) { return 200000.0F - v; },
     [](const SimParams&, const std::vector<BeatTruth>& beats) {
         std::vector<std::size_t> all(beats.size());
         for (std::size_t b = 0; b < all.size(); ++b)
             all[b] = b;
         return all;
     },
     "negative stroke work", false},
};

// Left out, the faulty loops leave loops on the generator's ESPVR and EDPVR, as in the clean
// recording: the fits then differ by the samples' rounding to 3 decimals and the loops fewer, well
// below 0.1 %. (The lines of the relation plots are no property of the generated heart: a premature
// beat changes the filling of the beats after it, and with it their stroke work, by about 0.5 %.)
constexpr double kSameRelation = 1e-3;

TEST_F(ImplausibleLoops, AreNamedInExcludeSyntaxAndLeftOutGiveTheCleanRelations) {
    const SimParams preset = SimParams::occlusionPreset(SimParams::Animal::LargeAnimal);
    const fs::path clean = writeExport(folder / "clean.csv", PvSim::simulate(preset), nullptr);
    ASSERT_EQ(run({"analyze", clean.string()}), 0) << err.str();
    const char* kRelations[] = {"ESPVR\tEes (mmHg/uL)", "EDPVR\tA (mmHg)", "EDPVR\tk (1/uL)"};
    std::vector<double> cleanRelations;
    for (const char* row : kRelations)
        cleanRelations.push_back(relation(row));

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SimParams params = preset;
        c.fault(params);
        const PvSim::Simulation simulation = PvSim::simulate(params);
        const fs::path path = writeExport(folder / "rec.csv", simulation, c.volume);
        std::vector<std::string> args{"analyze", path.string()};
        if (c.fromEcg)
            args.insert(args.end(), {"--ecg", "3"});
        ASSERT_EQ(run(args), 0) << err.str();
        std::vector<std::size_t> bad = c.badBeats(params, simulation.beats);
        // A loop opens a sample or so before its beat's R wave: the beat it belongs to is the one
        // whose R wave lies nearest after a quarter of a beat before it.
        std::vector<std::int64_t> named, expected;
        const std::vector<Loop> table = loops(250.0);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::size_t beat = beatAt(simulation.beats, table[i].tick + 167.0 / 4);
            if (std::find(bad.begin(), bad.end(), beat) != bad.end()) {
                expected.push_back(static_cast<std::int64_t>(i + 1));
                EXPECT_NE(table[i].doubts.find(c.doubt), std::string::npos) << "loop " << i + 1;
            }
            if (!table[i].doubts.empty())
                named.push_back(static_cast<std::int64_t>(i + 1));
        }
        EXPECT_EQ(named, expected);
        if (expected.empty()) {
            EXPECT_EQ(err.str(), "");
            continue;
        }
        const std::smatch warning = [&] {
            static std::string text;
            text = err.str();
            std::smatch match;
            std::regex_search(
                text, match,
                std::regex(
                    "^vantrel: warning: " + path.string() +
                    R"(: loops? [-0-9, ]+ looks? implausible \(.*\); --exclude ([-0-9,]+) leaves (it|them) out\n)"));
            return match;
        }();
        ASSERT_FALSE(warning.empty()) << err.str();
        if (!c.relationsRecover)
            continue;
        ASSERT_EQ(run({"analyze", path.string(), "--exclude", warning[1].str()}), 0) << err.str();
        EXPECT_EQ(err.str().find("implausible"), std::string::npos) << err.str();
        for (std::size_t r = 0; r < std::size(kRelations); ++r)
            EXPECT_NEAR(relation(kRelations[r]), cleanRelations[r],
                        kSameRelation * std::abs(cleanRelations[r]))
                << kRelations[r];
    }
}

// The ECG's faults over R waves, as a physiologist met them: bursts of gradient artefact twice the R
// wave on five beats of a mouse (which pulled the EDPVR to A 2.26, k 0.039, r² 0.05), a rat's with
// bursts, spikes, wander and noise, a lead lost for a second and a half, and noise of 0.3 mV (which
// named 55 of 67 loops on time, and left loops 2 ms late unnamed). Every beat opens a loop within
// 10 ms of its R wave, every loop 2 ms off or more is named "R wave uncertain" with why (over the
// faults, loops on time too: their QRS is distorted), at most a tenth of the loops on time are where
// the ECG has noise alone, and the mouse's EDPVR is the generator's.
TEST_F(ImplausibleLoops, ALoopWhoseRWaveTheEcgCannotPlaceOpensAtItsBeatAndIsNamed) {
    struct EcgCase {
        const char* name;
        SimParams::Animal animal;
        const char* settings;
        const char* why;     // what the loops named are named for; none: no loop need be named
        const char* stretch; // the start of the warning on a stretch without a readable ECG
    };
    const EcgCase cases[] = {
        {"bursts over R waves", SimParams::Animal::Mouse,
         "ecgArtefactTime=0.5 ecgArtefactHeight=2 ecgArtefactDuration=0.05 ecgArtefactFrequency=200 "
         "ecgArtefactEvery=0.9 seed=7",
         "R wave uncertain: its QRS is unlike the others", nullptr},
        {"bursts, spikes, wander and noise", SimParams::Animal::Rat,
         "ecgWander=0.5 ecgSpikeTime=1.3 ecgSpikeHeight=2.5 ecgSpikeEvery=2.1 ecgArtefactTime=0.7 "
         "ecgArtefactHeight=2 ecgArtefactDuration=0.08 ecgArtefactFrequency=60 ecgArtefactEvery=1.7 "
         "ecgNoise=0.05 seed=3",
         "R wave uncertain: ", nullptr},
        {"a lost lead", SimParams::Animal::Mouse, "ecgLostTime=2 ecgLostDuration=1.5 ecgNoise=0.02 seed=4",
         "R wave uncertain: the ECG cannot be read there; the loop opens at the pressure's beat",
         "channel 3 \"ECG (mV)\" cannot be read from 2.04 s to 3.48 s: loops "},
        {"noise of 0.3 mV", SimParams::Animal::Mouse, "ecgNoise=0.3 seed=4", nullptr, nullptr},
    };
    for (const EcgCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams params = SimParams::occlusionPreset(c.animal);
        std::istringstream words(c.settings);
        for (std::string word; words >> word;)
            PvSim::setParam(params, word.substr(0, word.find('=')), word.substr(word.find('=') + 1));
        const PvSim::Simulation simulation = PvSim::simulate(params);
        const fs::path path = writeExport(folder / "rec.csv", simulation, nullptr);
        ASSERT_EQ(run({"analyze", path.string(), "--ecg", "3"}), 0) << err.str();
        const double rate = params.sampleRate;
        const std::vector<Loop> table = loops(rate);
        // Each beat but the last (whose loop the record's end cuts) opens a loop near its R wave.
        ASSERT_EQ(table.size(), simulation.beats.size());
        std::size_t named = 0, namedOnTime = 0;
        for (std::size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE("loop " + std::to_string(i + 1));
            const double off =
                std::abs(table[i].tick - static_cast<double>(simulation.beats[i].edTick)) / rate;
            const bool uncertain = table[i].doubts.find("R wave uncertain: ") != std::string::npos;
            EXPECT_LE(off, 0.010 + 1e-9);
            if (off >= 0.002 - 1e-9)
                EXPECT_TRUE(uncertain) << table[i].doubts;
            else
                namedOnTime += uncertain ? 1 : 0;
            if (uncertain && c.why != nullptr)
                EXPECT_NE(table[i].doubts.find(c.why), std::string::npos) << table[i].doubts;
            named += uncertain ? 1 : 0;
        }
        if (c.why != nullptr) {
            EXPECT_GT(named, 0u);
            EXPECT_NE(err.str().find(" look implausible (R wave uncertain: "), std::string::npos)
                << err.str();
        }
        if (c.why == nullptr) // noise alone: the loops named are those that may be off
            EXPECT_LE(namedOnTime * 10, table.size());
        if (c.stretch != nullptr)
            EXPECT_NE(err.str().find(": " + std::string(c.stretch)), std::string::npos) << err.str();
        else
            EXPECT_EQ(err.str().find("cannot be read"), std::string::npos) << err.str();
        if (c.animal == SimParams::Animal::Mouse && c.stretch == nullptr) {
            EXPECT_NEAR(relation("EDPVR\tA (mmHg)"), params.edpvrA, 0.02 * params.edpvrA);
            EXPECT_NEAR(relation("EDPVR\tk (1/uL)"), params.edpvrK, 0.02 * params.edpvrK);
        }
    }
}

// An ECG lead that shows no R wave out of its noise (here noise alone, 0.5 mV), or whose cells are all
// empty, gives no loops, and the line that says so names the lead as unreadable, why, and how to go
// on; without --ecg the pressure's loops are found. A lead that is flat shows no ECG at all and keeps
// the line that asks whether it is one.
TEST_F(ImplausibleLoops, AnEcgWithNoRWaveToReadGivesNoLoopsAndSaysItCannotBeRead) {
    const SimParams params = SimParams::occlusionPreset(SimParams::Animal::LargeAnimal);
    const PvSim::Simulation simulation = PvSim::simulate(params);
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0F, 0.5F);
    const struct {
        const char* name;
        std::function<float(float)> ecg;
        const char* says; // after "no loops found; "
    } cases[] = {
        {"noise", [&](float) { return noise(random); },
         "channel 3 \"ECG (mV)\" cannot be read: no R wave stands out of its noise; leave out --ecg to find "
         "end-diastole from the pressure\n"},
        {"empty", [](float) { return std::numeric_limits<float>::quiet_NaN(); },
         "channel 3 \"ECG (mV)\" cannot be read: it holds no samples; leave out --ecg to find end-diastole "
         "from the pressure\n"},
        {"flat", [](float) { return 0.0F; },
         "check that channel 3 \"ECG (mV)\" is an ECG with one R wave a beat (--ecg) and that channel 1 "
         "\"Pressure (mmHg)\" is the left-ventricular pressure (--pressure)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = writeExport(folder / "rec.csv", simulation, nullptr, c.ecg);
        EXPECT_EQ(run({"analyze", path.string(), "--ecg", "3"}), 3);
        EXPECT_EQ(err.str(), "vantrel: " + path.string() + ": no loops found; " + c.says);
        ASSERT_EQ(run({"analyze", path.string()}), 0) << err.str();
        EXPECT_EQ(loops(params.sampleRate).size(), simulation.beats.size());
    }
}

// A lead of noise alone says the same wherever the recording is cut: some cuts found a few of the
// noise's peaks at a steady delay from the pressure's beats, and opened every loop there.
TEST_F(ImplausibleLoops, AnEcgOfNoiseAloneCannotBeReadWhereverTheRecordingIsCut) {
    const SimParams params = SimParams::occlusionPreset(SimParams::Animal::Rat);
    const PvSim::Simulation simulation = PvSim::simulate(params);
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0F, 0.5F);
    std::vector<float> lead(simulation.recording.record(0).samples(2).size());
    for (float& v : lead)
        v = noise(random);
    const auto rate = static_cast<std::size_t>(params.sampleRate);
    for (std::size_t first = 0; first < 6 * rate; first += rate / 4) {
        SCOPED_TRACE("cut at " + std::to_string(first) + " samples");
        std::size_t next = first;
        const fs::path path = writeExport(
            folder / "rec.csv", simulation, nullptr, [&](float) { return lead[next++]; }, first);
        EXPECT_EQ(run({"analyze", path.string(), "--ecg", "3"}), 3);
        EXPECT_EQ(err.str(),
                  "vantrel: " + path.string() +
                      ": no loops found; channel 3 \"ECG (mV)\" cannot be read: no R wave stands out "
                      "of its noise; leave out --ecg to find end-diastole from the pressure\n");
    }
}

// Loops that open after their beat's end-diastole, as end-diastole found from a rat's pressure put
// them: a second of pressure and volume missing from 3 s ends in beat 18's ejection, and the loop
// opening on the gap's end read Ped 73 mmHg and Ved 161 against 209 uL; a spike on beat 19's R wave
// splits it, and the loop after the spike opens in the upstroke (Ped 66.6 mmHg, Ved 214 against 248
// uL). Each is named with the loop its fault split or joined, no other, and left out they leave the
// relations without the scatter they brought.
TEST_F(ImplausibleLoops, ALoopOpeningAfterItsEndDiastoleIsNamed) {
    struct LateCase {
        const char* name;
        std::function<void(SimParams&)> fault;
        std::vector<std::int64_t> named;
        std::size_t late; // the loop that opens late, from 1
        const char* doubt;
        const char* exclude;
    };
    const LateCase cases[] = {
        {"a gap ending in the ejection",
         [](SimParams& p) { p.dropoutTime = 3.0; },
         {18, 19},
         19,
         "Ped 73 mmHg against 5.36 mmHg around it; opens right after missing samples of pressure or volume",
         "18-19"},
        {"a spike on the R wave",
         [](SimParams& p) { p.spikeTime = 3.3; },
         {20, 21},
         21,
         "Ped 66.6 mmHg against 5.55 mmHg around it",
         "20-21"},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        SimParams params = SimParams::occlusionPreset(SimParams::Animal::Rat);
        c.fault(params);
        const fs::path path = writeExport(folder / "rec.csv", PvSim::simulate(params), nullptr);
        ASSERT_EQ(run({"analyze", path.string()}), 0) << err.str();
        const std::vector<Loop> table = loops(params.sampleRate);
        std::vector<std::int64_t> named;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (!table[i].doubts.empty())
                named.push_back(static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(named, c.named);
        ASSERT_GE(table.size(), c.late);
        EXPECT_NE(table[c.late - 1].doubts.find(c.doubt), std::string::npos) << table[c.late - 1].doubts;
        ASSERT_EQ(run({"analyze", path.string(), "--exclude", c.exclude}), 0) << err.str();
        EXPECT_EQ(err.str(), "");
    }
}

// An atrial kick of 8 mmHg in 1 mmHg of pressure noise: end-diastole from the pressure lands before the
// kick's filling ends on three loops of a large animal's occlusion (8 and 9 samples early, Ved 7-13 %
// low, Ped about half), which opened unnamed. They are named, and only they; each opens well before its
// beat, and every other loop within three samples of its own.
TEST_F(ImplausibleLoops, ALoopOpeningBeforeItsFillingEndsIsNamed) {
    SimParams params = SimParams::occlusionPreset(SimParams::Animal::LargeAnimal);
    params.seed = 8;
    params.atrialKick = 8.0;
    params.pressureNoise = 1.0;
    const PvSim::Simulation simulation = PvSim::simulate(params);
    const fs::path path = writeExport(folder / "kick.csv", simulation, nullptr);
    ASSERT_EQ(run({"analyze", path.string()}), 0) << err.str();
    EXPECT_NE(err.str().find("loops 14, 26, 28 look implausible (end-diastole before the filling's end: "
                             "14,26,28); --exclude 14,26,28 leaves them out"),
              std::string::npos)
        << err.str();
    const std::vector<Loop> table = loops(params.sampleRate);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("loop " + std::to_string(i + 1));
        double early = 1e9;
        for (const BeatTruth& beat : simulation.beats)
            if (std::fabs(static_cast<double>(beat.edTick) - table[i].tick) < std::fabs(early))
                early = static_cast<double>(beat.edTick) - table[i].tick;
        const bool named =
            table[i].doubts.find("the ventricle fills after its end-diastole") != std::string::npos;
        EXPECT_EQ(named, i + 1 == 14 || i + 1 == 26 || i + 1 == 28) << table[i].doubts;
        if (named)
            EXPECT_GE(early, 6.0);
        else
            EXPECT_LE(std::fabs(early), 3.0);
    }
}

// A record that starts within a QRS or just before one holds that beat only in part: the beat opens
// no loop, flagged or not, and the first loop is one of the whole record's.
TEST_F(ImplausibleLoops, ARecordStartingJustBeforeAnRWaveOpensNoLoopThere) {
    SimParams params = SimParams::occlusionPreset(SimParams::Animal::Mouse);
    params.ecgNoise = 0.02;
    const PvSim::Simulation simulation = PvSim::simulate(params);
    const double rate = params.sampleRate;
    const fs::path whole = writeExport(folder / "whole.csv", simulation, nullptr);
    ASSERT_EQ(run({"analyze", whole.string(), "--ecg", "3"}), 0) << err.str();
    const std::vector<Loop> all = loops(rate);
    const auto rWave = static_cast<std::size_t>(simulation.beats[3].edTick);
    for (std::size_t before = 0; before <= static_cast<std::size_t>(0.03 * rate); before += 3) {
        SCOPED_TRACE("from " + std::to_string(before) + " samples before an R wave");
        const std::size_t first = rWave - before;
        const fs::path path = writeExport(folder / "rec.csv", simulation, nullptr, {}, first);
        ASSERT_EQ(run({"analyze", path.string(), "--ecg", "3"}), 0) << err.str();
        EXPECT_EQ(err.str().find("R wave uncertain"), std::string::npos) << err.str();
        const std::vector<Loop> cut = loops(rate);
        ASSERT_FALSE(cut.empty());
        const double at = cut.front().tick + static_cast<double>(first);
        EXPECT_TRUE(
            std::any_of(all.begin(), all.end(), [&](const Loop& l) { return std::abs(l.tick - at) < 0.5; }))
            << "its first loop at tick " << at;
    }
}

// A fit that the loops' points do not follow is reported with a note and a warning, its numbers kept:
// the spike's split loops pull the ESPVR off, and on a steady recording with noise the loops' volumes
// span more than a tenth only by noise.
TEST_F(ImplausibleLoops, AFitWithALowRSquaredIsNamedInTheRelationsAndOnStandardError) {
    SimParams spiked = SimParams::occlusionPreset(SimParams::Animal::LargeAnimal);
    spiked.spikeTime = 8.6;
    SimParams noisy = SimParams::steadyPreset(SimParams::Animal::Mouse);
    noisy.pressureNoise = 2.0;
    noisy.volumeNoise = 1.0;
    for (const SimParams& params : {spiked, noisy}) {
        const fs::path path = writeExport(folder / "rec.csv", PvSim::simulate(params), nullptr);
        ASSERT_EQ(run({"analyze", path.string()}), 0) << err.str();
        EXPECT_LT(relation("ESPVR\tr²"), 0.8);
        EXPECT_FALSE(std::isnan(relation("ESPVR\tEes (mmHg/uL)")));
        EXPECT_NE(out.str().find("\nESPVR\tnote\tr² is below 0.8: "), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(": the loops' points scatter about ESPVR (r² 0."), std::string::npos)
            << err.str();
    }
}

// On a steady recording a spike's loop alone spreads the end-systolic volumes past a tenth of their
// mean: the ESPVR it alone defines (Ees 15.4 mmHg/uL where the heart's is 5.5, r² 0.91) is not defined,
// as it is with the loop left out, and the reason names the loop; the desktop's status line says it
// in the same words.
TEST_F(ImplausibleLoops, ARelationThatOnlyASpikesLoopDefinesIsNotDefined) {
    SimParams params = SimParams::steadyPreset(SimParams::Animal::Mouse);
    params.spikeTime = 4.03;
    params.pressureNoise = 0.5;
    params.volumeNoise = 0.1;
    params.seed = 7;
    const fs::path path = writeExport(folder / "rec.csv", PvSim::simulate(params), nullptr);
    ASSERT_EQ(run({"analyze", path.string()}), 0) << err.str();
    const std::smatch spike = [&] {
        static std::string text;
        text = err.str();
        std::smatch match;
        std::regex_search(text, match, std::regex(R"(: loop ([0-9]+) looks implausible \()"));
        return match;
    }();
    ASSERT_FALSE(spike.empty()) << err.str();
    EXPECT_TRUE(std::isnan(relation("ESPVR\tEes (mmHg/uL)"))) << out.str();
    const std::regex undefined(
        "\nESPVR\tnot defined\tthe loops' volumes span [0-9.]+ % of their mean without loop " +
        spike[1].str() + ", which looks implausible, less than 10 %\n");
    EXPECT_TRUE(std::regex_search(out.str(), undefined)) << out.str();
    EXPECT_EQ(out.str().find("\nintersect\t"), std::string::npos)
        << "where an undefined ESPVR meets the EDPVR";
    ASSERT_EQ(run({"analyze", path.string(), "--exclude", spike[1].str()}), 0) << err.str();
    EXPECT_TRUE(std::isnan(relation("ESPVR\tEes (mmHg/uL)")));
}

} // namespace
} // namespace Vantrel
