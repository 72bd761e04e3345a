// R waves found on real and generated ECGs, scored beat by beat (tools/ecgdb's scoreBeats: true and
// false positives, misses, sensitivity, positive predictivity, the median and 95th percentile of the
// timing error; a 150 ms match window), and the loops they open scored against the true beats.
//
//   BM_Record/NAME/LEAD/NOISE/SNR  an annotated record of the public arrhythmia database, clean and
//        with each noise of tools/ecgdb's StressNoise added at 24, 18, 12 and 6 dB as the noise stress
//        test defines the ratio; the noise is added over the whole record. The records are read from
//        TARVIK_ECG_RECORDS (a folder with NAME.hea, NAME.dat and NAME.atr; the names in
//        TARVIK_ECG_RECORD_NAMES, blank-separated, default "100"), else the excerpt in tests/data/mitdb.
//   BM_RecordLoops/NAME            the same record's first lead, clean, with a ventricle's pressure and
//        volume generated from its reference beats (host/simulation's beats at given R waves), through
//        the whole analysis. The annotations lie up to two samples before the R peak (record 100: 1118
//        on it, 1089 one and 63 two samples before), and the pressure's beats with them; the loops are
//        scored against the R peaks (the lead's extreme, the R waves' way, within two samples of each
//        annotation; a beat that has none that way, a ventricular one pointing the other way, at its
//        extreme the other way).
//   BM_Generated/CASE              pvsim recordings with ECG faults (bursts of gradient artefact, a
//        lost lead, 20 kHz and 250 Hz) and with ECG noise of 0.1 to 0.5 mV (a mouse's, a rat's and a
//        large animal's, three seeds each; a large animal's at 500 Hz and 1 kHz at 0.3 and 0.5 mV;
//        ten minutes of each at 0.3 and 0.5 mV, "long-", two seeds each; and some of them cut, "-fromS", S
//        seconds taken off their start), scored against pvsim's truth, their R waves found with the
//        pressure's beats as `vantrel analyze --ecg` finds them; then the whole analysis.
//   BM_Recording/NAME              a recording with its true beats (TARVIK_PV_RECORDINGS: a folder of
//        NAME.csv, as `vantrel analyze` reads it, with channels whose names hold Pressure, Volume and
//        ECG, and
//        NAME.truth.tsv, whose first two columns are the beat and its first tick, as pvsim writes
//        them; tools/ecgdb/beat_column.py converts a recording with a column of beat numbers), through
//        the whole analysis.
// The loops of the whole analysis are judged as `vantrel analyze --ecg` judges them and scored against
// the true beats (all but the last, whose loop the record's end may cut off): "loops" the loops found,
// "named" those named "R wave uncertain"; of the loops that open from the first true beat on, "off"
// those 2 ms or a sample (the larger) or more from every true beat, "off unnamed" those of them named
// neither "R wave uncertain" nor "premature beat" (a premature beat's name says to look at it),
// "named on time" the ones named "R wave uncertain" that are not off; of the true beats,
// "within 1" those a loop opens within a sample of, and "late" those no loop opens within 10 ms of.
// A generated case's "true top" is where the typical R wave made of its samples about the true ticks
// has its top (samples from them): what the record's beats tell of where an R wave lies, whatever
// finds it.
// The time is that of the detection alone (one record's R waves), CPU time of the process (all its
// threads).

#include "host/engine/RPeakShape.h"
#include "host/engine/RWaveDetector.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/LoopPlausibility.h"
#include "host/session/ModuleHost.h"
#include "host/session/RecordingFile.h"
#include "host/simulation/ParamsText.h"
#include "host/simulation/Simulation.h"
#include "tools/ecgdb/BeatScore.h"
#include "tools/ecgdb/StressNoise.h"
#include "tools/ecgdb/WfdbRecord.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <span>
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

Vantrel::ModuleHost& module() {
    static Vantrel::ModuleHost host;
    return host;
}

// A recording with its true beats (record 0), analysed with the R waves of its ECG.
struct TrueBeats {
    Vantrel::Recording recording;
    Vantrel::AnalysisChannels channels;
    std::vector<double> truth; // ticks, between the samples where a beat lies between them
    // A loop this many samples or more from every true beat is off.
    double offAt = 1.0;
};

// A loop 2 ms or a sample off, the larger, from exact true beats.
double offAtOf(double rate) {
    return std::max(1.0, std::ceil(0.002 * rate - 1e-9));
}

// Whether a row has a doubt whose text starts with start.
bool namedWith(const Vantrel::LoopRow& row, const char* start) {
    return std::any_of(row.doubts.begin(), row.doubts.end(),
                       [start](const Vantrel::LoopDoubt& doubt) { return doubt.text.rfind(start, 0) == 0; });
}

// The R waves of the recording found as `vantrel analyze --ecg` finds them, timed; then the loops of
// the whole analysis, judged and scored.
void scoreLoops(benchmark::State& state, TrueBeats& c) {
    const Vantrel::Record& record = c.recording.record(0);
    const double rate = record.sampleRate();
    for (auto _ : state) {
        const Vantrel::PressureRises beats =
            Vantrel::findPressureRises(record.samples(c.channels.pressure), rate);
        const Vantrel::RWaveDetection found =
            Vantrel::detectRWaves(record.samples(*c.channels.ecg), rate, beats);
        benchmark::DoNotOptimize(found.waves.data());
    }
    Vantrel::DocumentLoopAnalyzer analyzer(module());
    Vantrel::AnalysisRequest request;
    request.channels = c.channels;
    Vantrel::AnalysisOutcome outcome = analyzer.analyze(c.recording, request);
    Vantrel::judgeLoops(outcome.table, c.recording, outcome.channels, nullptr, outcome.rWaves);
    const std::vector<double>& truth = c.truth;
    const auto nearest = [](const std::vector<double>& ticks, double tick) {
        const auto at = std::lower_bound(ticks.begin(), ticks.end(), tick);
        double best = std::numeric_limits<double>::infinity();
        if (at != ticks.end())
            best = *at - tick;
        if (at != ticks.begin())
            best = std::min(best, tick - *std::prev(at));
        return best;
    };
    std::vector<double> starts;
    for (const Vantrel::LoopRow& row : outcome.table.rows)
        starts.push_back(static_cast<double>(row.firstTick));
    std::sort(starts.begin(), starts.end());
    const double late = std::floor(0.010 * rate + 1e-9);
    std::int64_t lateBeats = 0, within = 0;
    for (std::size_t b = 0; b + 1 < truth.size(); ++b) {
        const double off = nearest(starts, truth[b]);
        lateBeats += off > late ? 1 : 0;
        within += off <= 1 ? 1 : 0;
    }
    // Loops from half an interval before the first true beat on are scored.
    const double from = truth.size() > 1 ? truth[0] - (truth[1] - truth[0]) / 2 : 0.0;
    std::int64_t named = 0, namedOnTime = 0, off = 0, offUnnamed = 0;
    for (const Vantrel::LoopRow& row : outcome.table.rows) {
        const bool uncertain = namedWith(row, "R wave uncertain");
        named += uncertain ? 1 : 0;
        if (static_cast<double>(row.firstTick) < from)
            continue;
        if (nearest(truth, static_cast<double>(row.firstTick)) >= c.offAt) {
            ++off;
            offUnnamed += uncertain || namedWith(row, "premature beat") ? 0 : 1;
        } else {
            namedOnTime += uncertain ? 1 : 0;
        }
    }
    state.counters["beats"] = static_cast<double>(truth.size() > 0 ? truth.size() - 1 : 0);
    state.counters["within 1"] = static_cast<double>(within);
    state.counters["late"] = static_cast<double>(lateBeats);
    state.counters["loops"] = static_cast<double>(outcome.table.rows.size());
    state.counters["named"] = static_cast<double>(named);
    state.counters["named on time"] = static_cast<double>(namedOnTime);
    state.counters["off"] = static_cast<double>(off);
    state.counters["off unnamed"] = static_cast<double>(offUnnamed);
}

void scoreLead(benchmark::State& state, const Lead& lead) {
    std::vector<Vantrel::EventSeries::Event> found;
    for (auto _ : state) {
        found = Vantrel::findRWaves(lead.samples, lead.sampleRate);
        benchmark::DoNotOptimize(found.data());
    }
    report(state, EcgDb::scoreBeats(lead.beats, ticksOf(found), lead.sampleRate));
}

// The R peak of each reference beat: the lead's extreme, the way most beats point, within kPeakReach
// samples of the annotation, between the samples where the parabola through it and its neighbours
// puts it (a peak between two samples of almost the same value is as near one as the other). Where
// that extreme lies on the reach's edge with the lead going on beyond it, the beat has no peak that
// way (a ventricular beat pointing the other way): its extreme the other way, where it has one.
std::vector<double> rPeaks(const Lead& lead) {
    constexpr std::int64_t kPeakReach = 2;
    const auto size = static_cast<std::int64_t>(lead.samples.size());
    const auto at = [&](std::int64_t t) {
        return lead.samples[static_cast<std::size_t>(std::clamp<std::int64_t>(t, 0, size - 1))];
    };
    const auto extreme = [&](std::int64_t beat, bool up) {
        std::int64_t best = std::clamp<std::int64_t>(beat, 0, size - 1);
        for (std::int64_t t = std::max<std::int64_t>(0, beat - kPeakReach);
             t <= std::min(size - 1, beat + kPeakReach); ++t)
            if ((up ? 1.0f : -1.0f) * (at(t) - at(best)) > 0.0f)
                best = t;
        return best;
    };
    // The way the beats point: the extreme each way against the lead 20 samples before the beat.
    std::int64_t upward = 0;
    for (const std::int64_t beat : lead.beats) {
        const float before = at(beat - 10 * kPeakReach);
        upward += at(extreme(beat, true)) - before > before - at(extreme(beat, false)) ? 1 : -1;
    }
    // Whether t is the extreme of its neighbours, one way.
    const auto isPeak = [&](std::int64_t t, bool up) {
        const float sign = up ? 1.0f : -1.0f;
        return sign * (at(t) - at(t - 1)) >= 0.0f && sign * (at(t) - at(t + 1)) >= 0.0f;
    };
    std::vector<double> peaks;
    for (const std::int64_t beat : lead.beats) {
        std::int64_t t = extreme(beat, upward >= 0);
        if (!isPeak(t, upward >= 0) && isPeak(extreme(beat, upward < 0), upward < 0))
            t = extreme(beat, upward < 0);
        const double a = at(t - 1), b = at(t), c = at(t + 1), curve = a - 2.0 * b + c;
        peaks.push_back(static_cast<double>(t) +
                        (curve != 0.0 ? std::clamp(0.5 * (a - c) / curve, -0.5, 0.5) : 0.0));
    }
    return peaks;
}

// A ventricle's pressure and volume made from a lead's reference beats (a large animal's, at the
// median rate of the beats), with the lead as its ECG.
TrueBeats withPressureFromBeats(const Lead& lead) {
    PvSim::SimParams params = PvSim::SimParams::steadyPreset(PvSim::SimParams::Animal::LargeAnimal);
    std::vector<double> intervals;
    for (std::size_t b = 1; b < lead.beats.size(); ++b)
        intervals.push_back(static_cast<double>(lead.beats[b] - lead.beats[b - 1]) / lead.sampleRate);
    std::nth_element(intervals.begin(), intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2),
                     intervals.end());
    params.heartRate = 60.0 / intervals[intervals.size() / 2];
    params.sampleRate = lead.sampleRate;
    params.duration = static_cast<double>(lead.samples.size()) / lead.sampleRate;
    params.leadIn = 0.0;
    PvSim::Simulation simulation =
        PvSim::simulate(params, std::vector<Vantrel::Tick>(lead.beats.begin(), lead.beats.end()));
    const Vantrel::Record& made = simulation.recording.record(0);
    std::vector<std::vector<float>> columns = {
        std::vector<float>(made.samples(0).begin(), made.samples(0).end()),
        std::vector<float>(made.samples(1).begin(), made.samples(1).end()), lead.samples};
    Vantrel::Recording recording(
        {{"Pressure", "mmHg"}, {"Volume", "uL"}, {lead.name.empty() ? "ECG" : lead.name, "mV"}});
    recording.addRecord(Vantrel::Record(1.0 / lead.sampleRate, std::move(columns)));
    return {std::move(recording), Vantrel::AnalysisChannels{0, 1, 2}, rPeaks(lead), offAtOf(lead.sampleRate)};
}

// The records' leads, each clean and with each noise at each ratio; the first lead clean with a
// pressure made from its beats.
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
        if (record.signals.empty() || beats.size() < 2)
            continue;
        const Lead first{record.signals[0].description, record.sampleRate, record.signals[0].samples, beats};
        auto loops = std::make_shared<TrueBeats>(withPressureFromBeats(first));
        benchmark::RegisterBenchmark(("BM_RecordLoops/" + name).c_str(),
                                     [loops](benchmark::State& state) { scoreLoops(state, *loops); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    }
}

// The generated cases: a preset and its settings as pvsim takes them.
struct GeneratedCase {
    std::string name;
    PvSim::SimParams::Animal animal;
    std::string settings;
    double from = 0.0; // s cut from the record's start
};

std::vector<GeneratedCase> generatedCases() {
    using Animal = PvSim::SimParams::Animal;
    std::vector<GeneratedCase> cases = {
        {"mouse-clean", Animal::Mouse, ""},
        {"mouse-gradient-bursts", Animal::Mouse,
         "ecgArtefactTime=0.5 ecgArtefactHeight=2 ecgArtefactDuration=0.05 ecgArtefactFrequency=200 "
         "ecgArtefactEvery=0.9 seed=7"},
        {"rat-wander-spikes-bursts-noise", Animal::Rat,
         "ecgWander=0.5 ecgSpikeTime=1.3 ecgSpikeHeight=2.5 ecgSpikeEvery=2.1 ecgArtefactTime=0.7 "
         "ecgArtefactHeight=2 ecgArtefactDuration=0.08 ecgArtefactFrequency=60 ecgArtefactEvery=1.7 "
         "ecgNoise=0.05 seed=3"},
        {"mouse-lost-lead", Animal::Mouse, "ecgLostTime=2 ecgLostDuration=1.5 ecgNoise=0.02 seed=4"},
        {"mouse-20kHz-bursts", Animal::Mouse,
         "sampleRate=20000 substeps=2 ecgArtefactTime=0.5 ecgArtefactHeight=2 ecgArtefactDuration=0.05 "
         "ecgArtefactFrequency=200 ecgArtefactEvery=0.9 seed=7"},
        {"large-250Hz-noise", Animal::LargeAnimal, "ecgNoise=0.1 ecgWander=0.3 seed=2"},
        {"mouse-premature", Animal::Mouse, "ectopicBeat=5 ectopicEvery=11 ecgNoise=0.1 seed=6"},
    };
    // ECG noise of a tenth to a half of the R wave, three seeds each.
    const std::pair<const char*, Animal> animals[] = {
        {"mouse", Animal::Mouse}, {"rat", Animal::Rat}, {"large", Animal::LargeAnimal}};
    for (const auto& [animal, preset] : animals)
        for (const char* noise : {"0.1", "0.3", "0.5"})
            for (const char* seed : {"4", "9", "17"})
                cases.push_back({std::string(animal) + "-noise" + noise + "-seed" + seed, preset,
                                 std::string("ecgNoise=") + noise + " seed=" + seed});
    // A large animal's broad R wave at 500 Hz and 1 kHz: its top spans many samples.
    for (const char* rate : {"500", "1000"})
        for (const char* noise : {"0.3", "0.5"})
            for (const char* seed : {"4", "9", "17"})
                cases.push_back({std::string("large-") + rate + "Hz-noise" + noise + "-seed" + seed,
                                 Animal::LargeAnimal,
                                 std::string("sampleRate=") + rate + " ecgNoise=" + noise + " seed=" + seed});
    // Ten minutes of each at 0.3 and 0.5 mV, two seeds: beyond a few hundred beats the shape made of
    // the pressure's places takes only some of them.
    for (const auto& [animal, preset] : animals)
        for (const char* noise : {"0.3", "0.5"})
            for (const char* seed : {"9", "17"})
                cases.push_back({std::string("long-") + animal + "-noise" + noise + "-seed" + seed, preset,
                                 std::string("duration=600 ecgNoise=") + noise + " seed=" + seed});
    // Records cut where a record of fewer beats, or one that starts in a QRS, once misled the R waves:
    // the lead's way taken from the S waves (seeds 2 and 9), eleven beats too few to show an R wave
    // through the noise, the rest of a QRS at the start taken for an R wave; and one whose places drift
    // a sample early over a run of beats (seed 3).
    const GeneratedCase cut[] = {
        {"large-noise0.5-seed9-from6s", Animal::LargeAnimal, "ecgNoise=0.5 seed=9", 6.0},
        {"large-noise0.5-seed9-from12.084s", Animal::LargeAnimal, "ecgNoise=0.5 seed=9", 12.084},
        {"large-noise0.5-seed2-from4s", Animal::LargeAnimal, "ecgNoise=0.5 seed=2", 4.0},
        {"large-noise0.5-seed3-from3.5s", Animal::LargeAnimal, "ecgNoise=0.5 seed=3", 3.5},
        {"rat-noise0.5-seed17-from0.4s", Animal::Rat, "ecgNoise=0.5 seed=17", 0.4},
    };
    cases.insert(cases.end(), std::begin(cut), std::end(cut));
    return cases;
}

// Where the record's own R waves have their top from their true ticks (samples): the typical R wave
// made of the samples about the true ticks, as the detection makes it of the places the pressure gives.
// The noise left in it moves its top, and with it every place taken from the record's R waves: a case
// whose top lies half a sample or more off leaves its loops a sample off, or doubted, whatever finds
// them.
double trueTop(std::span<const float> ecg, const std::vector<std::int64_t>& truth, double rate) {
    const std::vector<double> places(truth.begin(), truth.end());
    const auto half = static_cast<std::size_t>(std::ceil(0.05 * rate));
    const Vantrel::RPeakShape shape(ecg, places, half, false);
    return shape.made() ? shape.top() : std::numeric_limits<double>::quiet_NaN();
}

void scoreGenerated(benchmark::State& state, const GeneratedCase& c) {
    PvSim::SimParams params = PvSim::SimParams::occlusionPreset(c.animal);
    std::istringstream settings(c.settings);
    for (std::string setting; settings >> setting;) {
        const auto equals = setting.find('=');
        PvSim::setParam(params, setting.substr(0, equals), setting.substr(equals + 1));
    }
    PvSim::Simulation simulation = PvSim::simulate(params);
    const auto cut = static_cast<Vantrel::Tick>(std::llround(c.from * params.sampleRate));
    if (cut > 0)
        simulation.recording.removeTicks(0, 0, cut);
    const Vantrel::Record& record = simulation.recording.record(0);
    const double rate = record.sampleRate();
    std::vector<std::int64_t> truth;
    for (const PvSim::BeatTruth& beat : simulation.beats)
        if (beat.edTick >= cut)
            truth.push_back(beat.edTick - cut);
    const Vantrel::RWaveDetection found =
        Vantrel::detectRWaves(record.samples(2), rate, Vantrel::findPressureRises(record.samples(0), rate));
    // The truth holds the beats that end in the record: the R wave after the last one is not scored.
    const double period = 60.0 / params.heartRate;
    std::vector<std::int64_t> detected;
    for (const Vantrel::EventSeries::Event& wave : found.waves)
        if (static_cast<double>(wave.tick) < static_cast<double>(truth.back()) + 0.5 * period * rate)
            detected.push_back(wave.tick);
    report(state, EcgDb::scoreBeats(truth, detected, rate, std::min(EcgDb::kMatchWindow, 0.5 * period)));
    state.counters["true top"] = trueTop(record.samples(2), truth, rate);
    TrueBeats loops{std::move(simulation.recording), Vantrel::AnalysisChannels{0, 1, 2},
                    std::vector<double>(truth.begin(), truth.end()), offAtOf(rate)};
    scoreLoops(state, loops);
}

// A recording of the folder TARVIK_PV_RECORDINGS with its truth; null when it cannot be read.
std::shared_ptr<TrueBeats> readRecording(const std::filesystem::path& csv) {
    try {
        Vantrel::Recording recording = Vantrel::readRecordingFile(csv);
        std::ifstream in(std::filesystem::path(csv).replace_extension(".truth.tsv"));
        std::string line;
        std::getline(in, line); // the header
        std::vector<double> truth;
        for (std::int64_t beat = 0, tick = 0; in >> beat >> tick; in.ignore(1 << 20, '\n'))
            truth.push_back(static_cast<double>(tick));
        Vantrel::AnalysisChannels channels;
        const auto& list = recording.channels();
        const auto named = [&](const char* word) -> std::optional<std::size_t> {
            for (std::size_t k = 0; k < list.size(); ++k)
                if (list[k].title.find(word) != std::string::npos)
                    return k;
            return std::nullopt;
        };
        if (!named("Pressure") || !named("Volume") || !named("ECG") || truth.size() < 2) {
            std::cerr << "r_wave_detection: " << csv.string()
                      << ": channels Pressure, Volume and ECG and a truth of two beats are needed\n";
            return nullptr;
        }
        channels = {*named("Pressure"), *named("Volume"), named("ECG")};
        const double rate = recording.record(0).sampleRate();
        return std::make_shared<TrueBeats>(TrueBeats{std::move(recording), channels, truth, offAtOf(rate)});
    } catch (const std::exception& e) {
        std::cerr << "r_wave_detection: " << e.what() << "\n";
        return nullptr;
    }
}

void registerRecordings() {
    const char* folder = std::getenv("TARVIK_PV_RECORDINGS");
    if (folder == nullptr)
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".csv")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
        if (auto recording = readRecording(file))
            benchmark::RegisterBenchmark(
                ("BM_Recording/" + file.stem().string()).c_str(),
                [recording](benchmark::State& state) { scoreLoops(state, *recording); })
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime();
}

const int gRegistered = [] {
    registerRecords();
    registerRecordings();
    static const std::vector<GeneratedCase> generated = generatedCases();
    for (const GeneratedCase& c : generated)
        benchmark::RegisterBenchmark(("BM_Generated/" + c.name).c_str(),
                                     [&c](benchmark::State& state) { scoreGenerated(state, c); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime();
    return 0;
}();

} // namespace
