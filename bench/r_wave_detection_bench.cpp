// R waves found on real and generated ECGs, scored beat by beat (tools/ecgdb's scoreBeats: true and
// false positives, misses, sensitivity, positive predictivity, the median and 95th percentile of the
// timing error; a 150 ms match window).
//
//   BM_Record/NAME/LEAD/NOISE/SNR  an annotated record of the public arrhythmia database, clean and
//        with each noise of tools/ecgdb's StressNoise added at 24, 18, 12 and 6 dB as the noise stress
//        test defines the ratio; the noise is added over the whole record. The records are read from
//        TARVIK_ECG_RECORDS (a folder with NAME.hea, NAME.dat and NAME.atr; the names in
//        TARVIK_ECG_RECORD_NAMES, blank-separated, default "100"), else the excerpt in tests/data/mitdb.
//   BM_Generated/CASE              pvsim recordings with ECG faults (the two, and a clean one,
//        ECG noise, a lost lead, 20 kHz and 250 Hz), scored against pvsim's truth, their R waves found
//        with the pressure's beats as `vantrel analyze --ecg` finds them; then the whole analysis in
//        process: "late" counts the beats that open no loop within 10 ms of their R wave, "off" the
//        loops more than 2 ms off their R wave, "unnamed" those of them not named implausible.
// The time is that of the detection alone (one record's R waves), CPU time of the process (all its
// threads).

#include "host/engine/RWaveDetector.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/LoopPlausibility.h"
#include "host/session/ModuleHost.h"
#include "host/simulation/ParamsText.h"
#include "host/simulation/Simulation.h"
#include "tools/ecgdb/BeatScore.h"
#include "tools/ecgdb/StressNoise.h"
#include "tools/ecgdb/WfdbRecord.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef TARVIK_SOURCE_DIR
#define TARVIK_SOURCE_DIR "."
#endif

namespace {

struct Lead {
    std::string name;
    double sampleRate = 360.0;
    std::vector<float> samples;
    std::vector<std::int64_t> beats; // the reference annotations
};

void report(benchmark::State& state, const EcgDb::BeatScore& score) {
    state.counters["TP"] = static_cast<double>(score.truePositives);
    state.counters["FP"] = static_cast<double>(score.falsePositives);
    state.counters["miss"] = static_cast<double>(score.misses);
    state.counters["Se%"] = score.sensitivity;
    state.counters["+P%"] = score.positivePredictivity;
    state.counters["med ms"] = score.medianError;
    state.counters["p95 ms"] = score.error95;
}

std::vector<std::int64_t> ticksOf(const std::vector<Vantrel::EventSeries::Event>& events) {
    std::vector<std::int64_t> ticks;
    for (const Vantrel::EventSeries::Event& e : events)
        ticks.push_back(e.tick);
    return ticks;
}

void scoreLead(benchmark::State& state, const Lead& lead) {
    std::vector<Vantrel::EventSeries::Event> found;
    for (auto _ : state) {
        found = Vantrel::findRWaves(lead.samples, lead.sampleRate);
        benchmark::DoNotOptimize(found.data());
    }
    report(state, EcgDb::scoreBeats(lead.beats, ticksOf(found), lead.sampleRate));
}

// The records' leads, each clean and with each noise at each ratio.
void registerRecords() {
    const char* folder = std::getenv("TARVIK_ECG_RECORDS");
    const char* names = std::getenv("TARVIK_ECG_RECORD_NAMES");
    const std::filesystem::path dir = folder != nullptr ? folder : TARVIK_SOURCE_DIR "/tests/data/mitdb";
    std::istringstream list(names != nullptr ? names : (folder != nullptr ? "100" : "100-excerpt"));
    for (std::string name; list >> name;) {
        EcgDb::WfdbRecord record;
        std::vector<std::int64_t> beats;
        try {
            record = EcgDb::readRecord(dir / name);
            beats = EcgDb::beatSamples(EcgDb::readAnnotations(dir / (name + ".atr")));
        } catch (const std::exception& e) {
            std::cerr << "r_wave_detection: " << e.what() << "\n";
            continue;
        }
        for (const EcgDb::WfdbSignal& signal : record.signals) {
            auto clean =
                std::make_shared<Lead>(Lead{signal.description, record.sampleRate, signal.samples, beats});
            benchmark::RegisterBenchmark(("BM_Record/" + name + "/" + signal.description + "/clean").c_str(),
                                         [clean](benchmark::State& state) { scoreLead(state, *clean); })
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime();
            std::uint64_t seed = 1;
            for (const EcgDb::Noise noise :
                 {EcgDb::Noise::BaselineWander, EcgDb::Noise::ElectrodeMotion, EcgDb::Noise::Muscle,
                  EcgDb::Noise::Mains, EcgDb::Noise::AllFour}) {
                const std::vector<float> made =
                    EcgDb::makeNoise(noise, clean->samples.size(), record.sampleRate, seed++);
                for (const int snr : {24, 18, 12, 6}) {
                    auto noisy = std::make_shared<Lead>(*clean);
                    noisy->samples = EcgDb::withNoise(clean->samples, made, snr, beats, record.sampleRate);
                    benchmark::RegisterBenchmark(
                        ("BM_Record/" + name + "/" + signal.description + "/" + EcgDb::noiseName(noise) +
                         "/" + std::to_string(snr) + "dB")
                            .c_str(),
                        [noisy](benchmark::State& state) { scoreLead(state, *noisy); })
                        ->Unit(benchmark::kMillisecond)
                        ->MeasureProcessCPUTime();
                }
            }
        }
    }
}

// The generated cases: a preset and its settings as pvsim takes them.
struct GeneratedCase {
    const char* name;
    const char* preset; // "occlusion" (a mouse) or "rat-occlusion"
    const char* settings;
};
constexpr GeneratedCase kGenerated[] = {
    {"mouse-clean", "occlusion", ""},
    {"mouse-gradient-bursts", "occlusion",
     "ecgArtefactTime=0.5 ecgArtefactHeight=2 ecgArtefactDuration=0.05 ecgArtefactFrequency=200 "
     "ecgArtefactEvery=0.9 seed=7"},
    {"rat-wander-spikes-bursts-noise", "rat-occlusion",
     "ecgWander=0.5 ecgSpikeTime=1.3 ecgSpikeHeight=2.5 ecgSpikeEvery=2.1 ecgArtefactTime=0.7 "
     "ecgArtefactHeight=2 ecgArtefactDuration=0.08 ecgArtefactFrequency=60 ecgArtefactEvery=1.7 "
     "ecgNoise=0.05 seed=3"},
    {"mouse-noise", "occlusion", "ecgNoise=0.2 seed=5"},
    {"mouse-lost-lead", "occlusion", "ecgLostTime=2 ecgLostDuration=1.5 ecgNoise=0.02 seed=4"},
    {"mouse-20kHz-bursts", "occlusion",
     "sampleRate=20000 substeps=2 ecgArtefactTime=0.5 ecgArtefactHeight=2 ecgArtefactDuration=0.05 "
     "ecgArtefactFrequency=200 ecgArtefactEvery=0.9 seed=7"},
    {"large-250Hz-noise", "large-occlusion", "ecgNoise=0.1 ecgWander=0.3 seed=2"},
};

Vantrel::ModuleHost& module() {
    static Vantrel::ModuleHost host;
    return host;
}

void scoreGenerated(benchmark::State& state, const GeneratedCase& c) {
    const std::string preset = c.preset;
    PvSim::SimParams params = PvSim::SimParams::occlusionPreset(
        preset == "rat-occlusion"     ? PvSim::SimParams::Animal::Rat
        : preset == "large-occlusion" ? PvSim::SimParams::Animal::LargeAnimal
                                      : PvSim::SimParams::Animal::Mouse);
    std::istringstream settings(c.settings);
    for (std::string setting; settings >> setting;) {
        const auto equals = setting.find('=');
        PvSim::setParam(params, setting.substr(0, equals), setting.substr(equals + 1));
    }
    PvSim::Simulation simulation = PvSim::simulate(params);
    const Vantrel::Record& record = simulation.recording.record(0);
    const double rate = record.sampleRate();
    std::vector<std::int64_t> truth;
    for (const PvSim::BeatTruth& beat : simulation.beats)
        truth.push_back(beat.edTick);
    const std::span<const float> ecg = record.samples(2);
    Vantrel::RWaveDetection found;
    for (auto _ : state) {
        const std::vector<Vantrel::Tick> beats = Vantrel::findPressureUpstrokes(record.samples(0), rate);
        found = Vantrel::detectRWaves(ecg, rate, beats);
        benchmark::DoNotOptimize(found.waves.data());
    }
    // The truth holds the beats that end in the record: the R wave after the last one is not scored.
    const double period = 60.0 / params.heartRate;
    std::vector<std::int64_t> detected;
    for (const Vantrel::EventSeries::Event& wave : found.waves)
        if (static_cast<double>(wave.tick) < static_cast<double>(truth.back()) + 0.5 * period * rate)
            detected.push_back(wave.tick);
    report(state, EcgDb::scoreBeats(truth, detected, rate, std::min(EcgDb::kMatchWindow, 0.5 * period)));
    // The loops of the whole analysis, judged as `vantrel analyze --ecg 3` judges them.
    Vantrel::DocumentLoopAnalyzer analyzer(module());
    Vantrel::AnalysisRequest request;
    request.channels = Vantrel::AnalysisChannels{0, 1, 2};
    Vantrel::AnalysisOutcome outcome = analyzer.analyze(simulation.recording, request);
    Vantrel::judgeLoops(outcome.table, simulation.recording, outcome.channels, nullptr, outcome.rWaves);
    const auto nearest = [](const std::vector<std::int64_t>& ticks, std::int64_t tick) {
        std::int64_t best = INT64_MAX;
        for (const std::int64_t t : ticks)
            best = std::min<std::int64_t>(best, std::llabs(t - tick));
        return best;
    };
    std::vector<std::int64_t> starts;
    for (const Vantrel::LoopRow& row : outcome.table.rows)
        starts.push_back(row.firstTick);
    const auto within = [&](double seconds) {
        return static_cast<std::int64_t>(std::floor(seconds * rate + 1e-9));
    };
    // Beats that can open a loop: all but the last, whose loop the record's end cuts off.
    std::int64_t late = 0;
    for (std::size_t b = 0; b + 1 < truth.size(); ++b)
        late += nearest(starts, truth[b]) > within(0.010) ? 1 : 0;
    std::int64_t off = 0, unnamed = 0;
    for (const Vantrel::LoopRow& row : outcome.table.rows)
        if (nearest(truth, row.firstTick) > within(0.002)) {
            ++off;
            unnamed += row.doubts.empty() ? 1 : 0;
        }
    state.counters["beats"] = static_cast<double>(truth.size());
    state.counters["loops"] = static_cast<double>(outcome.table.rows.size());
    state.counters["late"] = static_cast<double>(late);
    state.counters["off"] = static_cast<double>(off);
    state.counters["unnamed"] = static_cast<double>(unnamed);
}

const int gRegistered = [] {
    registerRecords();
    for (const GeneratedCase& c : kGenerated)
        benchmark::RegisterBenchmark((std::string("BM_Generated/") + c.name).c_str(),
                                     [&c](benchmark::State& state) { scoreGenerated(state, c); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    return 0;
}();

} // namespace
