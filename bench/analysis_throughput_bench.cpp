// Analysis throughput on generated steady mouse recordings (10 and 30 minutes at 1 kHz, 30 minutes
// at 10 kHz), on one core:
//   BM_StreamOnly            copies the pressure and volume samples once: the memory-streaming
//                            baseline;
//   BM_PerBeat               a plain per-beat computation over the same beats from a precomputed
//                            beat list (Pmax, Pmin, EDV, ESV, SV, SW by trapezoid, dP/dt max and
//                            min): the simplest program that does part of the job;
//   BM_NumpyWork             what bench/numpy_per_beat.py does, over the same arrays: beats found at
//                            the pressure's midline crossings, 18 values a beat;
//   BM_ReadAndParse          the import of the recording's file (delimited text, 3 decimals);
//   BM_Analysis              one pass of the loop analyser's formula, evaluated by the host's
//                            calculation engine over the module's enumerators;
//   BM_AnalyzeRun            the whole `vantrel analyze` path in process on the imported recording:
//                            channels chosen, every loop parameter, the relations, the table text;
//   BM_AnalyzeRunWithImport  the same from the recording's file, import included.
// Each reports loops and samples (rows) per second and its time as a multiple of the baselines
// measured in the same benchmark ("x stream", "x beat", "x numpy work"). Times are the process's CPU
// time (any thread of it), so that other work on a busy machine does not inflate them; the import
// reads with several threads, so the wall time is given beside ("wall ms", "loops/s wall",
// "x numpy work wall", the baselines being one thread's). The module is loaded
// once, before any timing;
//   BM_ModuleStartup         measures loading the module and registering its classes on its own.
// bench/whole-run runs the program itself, startup included.

#include "host/engine/CalcEngine.h"
#include "host/engine/DocumentData.h"
#include "host/frontend/Program.h"
#include "host/recording/DelimitedExport.h"
#include "host/recording/DelimitedImport.h"
#include "host/session/ChannelChoice.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/ModuleHost.h"
#include "host/session/TableText.h"
#include "host/simulation/Simulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

namespace {

// The loop analyser's formula of the module's default set-up over pressure ch1 and volume ch2, the
// whole recording.
constexpr const char* kLoopFormula =
    "TarvikAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, "
    "2147483647, 2147483647), 0, 0, 2147483647, 2147483647)";

struct Generated {
    Vantrel::Recording recording;
    std::vector<Vantrel::Tick> beats; // end-diastolic ticks, in order
    std::filesystem::path file;       // the recording as delimited text
};

// The recording of a length and rate, generated once and written to a temporary file as pvsim
// writes it. The ODE needs fewer substeps at the higher rate.
Generated& generatedAt(double seconds, double rate) {
    static std::map<std::pair<double, double>, Generated> generated;
    auto found = generated.find({seconds, rate});
    if (found == generated.end()) {
        PvSim::SimParams params = PvSim::SimParams::steadyPreset();
        params.duration = seconds;
        params.sampleRate = rate;
        params.substeps = rate >= 10000.0 ? 2 : 20;
        PvSim::Simulation simulation = PvSim::simulate(params);
        Generated g{std::move(simulation.recording), {}, {}};
        for (const PvSim::BeatTruth& beat : simulation.beats)
            g.beats.push_back(beat.edTick);
        g.file = std::filesystem::temp_directory_path() /
                 ("tarvik-bench-" + std::to_string(static_cast<int>(seconds)) + "s-" +
                  std::to_string(static_cast<int>(rate)) + "hz.csv");
        Vantrel::writeDelimitedFile(g.file, g.recording, 0, PvSim::sampleExportOptions());
        found = generated.emplace(std::make_pair(seconds, rate), std::move(g)).first;
    }
    return found->second;
}

Vantrel::ModuleHost& module() {
    static Vantrel::ModuleHost host;
    return host;
}

// CPU seconds the process has used, in all its threads.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The fastest of a few runs of f, in seconds.
template <class F> double fastest(F f, int runs = 10) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const double start = cpuSeconds();
        f();
        best = std::min(best, cpuSeconds() - start);
    }
    return best;
}

// Copies the pressure and volume samples once, as the analysis must read them at the least.
void streamChannels(const Vantrel::Record& record) {
    static std::vector<float> copy;
    copy.resize(static_cast<std::size_t>(record.tickCount()));
    for (const std::size_t channel : {0u, 1u}) {
        const auto samples = record.samples(channel);
        std::memcpy(copy.data(), samples.data(), samples.size_bytes());
        benchmark::ClobberMemory();
    }
}

struct BeatValues {
    double pMax, pMin, edv, esv, sv, sw, dpdtMax, dpdtMin;
};

// The per-beat values of every beat between two end-diastolic ticks.
void perBeat(const Vantrel::Record& record, const std::vector<Vantrel::Tick>& beats,
             std::vector<BeatValues>& out) {
    const std::span<const float> p = record.samples(0);
    const std::span<const float> v = record.samples(1);
    const double rate = record.sampleRate();
    out.clear();
    for (std::size_t b = 0; b + 1 < beats.size(); ++b) {
        const auto first = static_cast<std::size_t>(beats[b]);
        const auto end = static_cast<std::size_t>(beats[b + 1]);
        BeatValues beat{p[first], p[first], v[first], v[first], 0.0, 0.0, 0.0, 0.0};
        double dpMax = -1e300, dpMin = 1e300;
        for (std::size_t k = first + 1; k < end; ++k) {
            beat.pMax = std::max<double>(beat.pMax, p[k]);
            beat.pMin = std::min<double>(beat.pMin, p[k]);
            beat.esv = std::min<double>(beat.esv, v[k]);
            beat.sw += 0.5 * (static_cast<double>(p[k]) + p[k - 1]) * (static_cast<double>(v[k - 1]) - v[k]);
            const double dp = (static_cast<double>(p[k]) - p[k - 1]) * rate;
            dpMax = std::max(dpMax, dp);
            dpMin = std::min(dpMin, dp);
        }
        beat.sv = beat.edv - beat.esv;
        beat.dpdtMax = dpMax;
        beat.dpdtMin = dpMin;
        out.push_back(beat);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// np.percentile's linear interpolation between the two order statistics around q % of the way.
double percentile(std::vector<double> values, double q) {
    const double at = q / 100.0 * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(below), values.end());
    const double low = values[below];
    if (below + 1 >= values.size())
        return low;
    const double high =
        *std::min_element(values.begin() + static_cast<std::ptrdiff_t>(below) + 1, values.end());
    return low + (at - static_cast<double>(below)) * (high - low);
}

// The values bench/numpy_per_beat.py computes for each beat.
struct NumpyBeat {
    double pMax, pMin, pMean, ped, ved, pes, ves, vMax, vMin, sv, ef, sw, dpdtMax, dpdtMin, dvdtMax, dvdtMin,
        hr, ea;
};

// bench/numpy_per_beat.py's per-beat analysis in C++ over the recording's arrays: end-diastole before
// each upstroke through the pressure's midline, then each beat's values from its samples.
void numpyWork(const Vantrel::Record& record, std::vector<NumpyBeat>& out) {
    const std::span<const float> pf = record.samples(0), vf = record.samples(1);
    const std::vector<double> p(pf.begin(), pf.end()), v(vf.begin(), vf.end());
    const double rate = record.sampleRate();
    std::vector<double> dp(p.size() - 1), dv(p.size() - 1);
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        dp[i] = (p[i + 1] - p[i]) * rate;
        dv[i] = (v[i + 1] - v[i]) * rate;
    }
    const double mid = 0.5 * (percentile(p, 5) + percentile(p, 95));
    const double steep = 0.1 * percentile(dp, 99.5);
    std::vector<std::size_t> flat, ed;
    for (std::size_t i = 0; i < dp.size(); ++i)
        if (dp[i] < steep)
            flat.push_back(i);
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (p[i] < mid && p[i + 1] >= mid) {
            const auto before = std::lower_bound(flat.begin(), flat.end(), i);
            if (before != flat.begin() && (ed.empty() || ed.back() != before[-1] + 1))
                ed.push_back(before[-1] + 1);
        }
    out.clear();
    for (std::size_t b = 0; b + 1 < ed.size(); ++b) {
        const std::size_t a = ed[b], e = ed[b + 1];
        NumpyBeat beat{p[a], p[a], 0.0, p[a],  v[a],  0.0,   0.0,   v[a], v[a],
                       0.0,  0.0,  0.0, dp[a], dp[a], dv[a], dv[a], 0.0,  0.0};
        double ratio = p[a] / v[a], sum = 0.0;
        std::size_t es = a;
        for (std::size_t k = a; k <= e; ++k) {
            beat.pMax = std::max(beat.pMax, p[k]);
            beat.pMin = std::min(beat.pMin, p[k]);
            beat.vMax = std::max(beat.vMax, v[k]);
            beat.vMin = std::min(beat.vMin, v[k]);
            sum += p[k];
            if (p[k] / v[k] > ratio) {
                ratio = p[k] / v[k];
                es = k;
            }
            if (k > a)
                beat.sw += 0.5 * (p[k] + p[k - 1]) * (v[k - 1] - v[k]);
            if (k < e) {
                beat.dpdtMax = std::max(beat.dpdtMax, dp[k]);
                beat.dpdtMin = std::min(beat.dpdtMin, dp[k]);
                beat.dvdtMax = std::max(beat.dvdtMax, dv[k]);
                beat.dvdtMin = std::min(beat.dvdtMin, dv[k]);
            }
        }
        beat.pMean = sum / static_cast<double>(e - a + 1);
        beat.pes = p[es];
        beat.ves = v[es];
        beat.sv = beat.vMax - beat.vMin;
        beat.ef = 100.0 * beat.sv / beat.vMax;
        beat.hr = 60.0 * rate / static_cast<double>(e - a);
        beat.ea = beat.pes / beat.sv;
        out.push_back(beat);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

// The baselines, the fastest of several runs each, in seconds.
struct Baselines {
    double stream;
    double beat;
    double numpyWork;
};

Baselines baselines(const Generated& g) {
    const Vantrel::Record& record = g.recording.record(0);
    std::vector<BeatValues> values;
    std::vector<NumpyBeat> numpyBeats;
    perBeat(record, g.beats, values); // its pages are mapped before the timing starts
    numpyWork(record, numpyBeats);
    streamChannels(record);
    return {fastest([&] { streamChannels(record); }, 20), fastest([&] { perBeat(record, g.beats, values); }),
            fastest([&] { numpyWork(record, numpyBeats); }, 5)};
}

// Seconds on the clock.
double wallSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Times each iteration's run(), after one run untimed that maps the memory it keeps; reports loops
// and rows per second and the ratios to the baselines, by CPU time (the benchmark's time) and by
// wall time (what a user waits for, the import's threads at work at once). run() gives the loops it
// found.
template <class Run> void measure(benchmark::State& state, const Generated& g, Run run) {
    const Baselines base = baselines(g);
    double total = 0.0, totalWall = 0.0;
    std::int64_t loops = run();
    for (auto _ : state) {
        const double start = cpuSeconds();
        const double startWall = wallSeconds();
        loops = run();
        const double seconds = cpuSeconds() - start;
        totalWall += wallSeconds() - startWall;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double each = total / iterations;
    const double eachWall = totalWall / iterations;
    state.counters["loops"] = static_cast<double>(loops);
    state.counters["loops/s"] = benchmark::Counter(static_cast<double>(loops) / each);
    state.counters["loops/s wall"] = benchmark::Counter(static_cast<double>(loops) / eachWall);
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(g.recording.record(0).tickCount()) / each);
    state.counters["wall ms"] = 1e3 * eachWall;
    state.counters["x stream"] = each / base.stream;
    state.counters["x beat"] = each / base.beat;
    state.counters["x numpy work"] = each / base.numpyWork;
    state.counters["x numpy work wall"] = eachWall / base.numpyWork;
}

Generated& generatedFor(const benchmark::State& state) {
    return generatedAt(static_cast<double>(state.range(0)), static_cast<double>(state.range(1)));
}

void BM_StreamOnly(benchmark::State& state) {
    const Generated& g = generatedFor(state);
    measure(state, g, [&] {
        streamChannels(g.recording.record(0));
        return static_cast<std::int64_t>(g.beats.size()) - 1;
    });
}

void BM_PerBeat(benchmark::State& state) {
    const Generated& g = generatedFor(state);
    std::vector<BeatValues> values;
    measure(state, g, [&] {
        perBeat(g.recording.record(0), g.beats, values);
        return static_cast<std::int64_t>(values.size());
    });
}

void BM_NumpyWork(benchmark::State& state) {
    const Generated& g = generatedFor(state);
    std::vector<NumpyBeat> beats;
    measure(state, g, [&] {
        numpyWork(g.recording.record(0), beats);
        return static_cast<std::int64_t>(beats.size());
    });
}

void BM_ReadAndParse(benchmark::State& state) {
    const Generated& g = generatedFor(state);
    measure(state, g, [&] {
        const Vantrel::ImportResult imported = Vantrel::importDelimitedFile(g.file);
        if (!imported.ok())
            state.SkipWithError(imported.error().text().c_str());
        return static_cast<std::int64_t>(g.beats.size()) - 1;
    });
}

void BM_Analysis(benchmark::State& state) {
    Generated& g = generatedFor(state);
    auto document = ComPtr<Vantrel::DocumentData>::Adopt(new Vantrel::DocumentData(g.recording));
    std::optional<Vantrel::Calculation> analyzer;
    try {
        const Vantrel::CalcEngine engine(g.recording, module().calcClasses(),
                                         ComPtr<IUnknown>(static_cast<IDocumentData*>(document.Get())));
        analyzer = engine.compile(std::string_view(kLoopFormula));
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    Vantrel::EventBytes events; // kept from run to run, as a caller analysing again would
    measure(state, g, [&] {
        analyzer->events(0, events);
        // Less the trailing event.
        return static_cast<std::int64_t>(events.size() / analyzer->eventSize()) - 1;
    });
}

void BM_AnalyzeRun(benchmark::State& state) {
    const Generated& g = generatedFor(state);
    Vantrel::Recording recording = g.recording;
    Vantrel::DocumentLoopAnalyzer analyzer(module());
    measure(state, g, [&] {
        Vantrel::AnalysisRequest request;
        request.channels = Vantrel::chooseChannels(recording, {});
        const Vantrel::AnalysisOutcome outcome = analyzer.analyze(recording, request);
        benchmark::DoNotOptimize(Vantrel::formatLoopTable(outcome.table, Vantrel::TableFormat::Tsv));
        return static_cast<std::int64_t>(outcome.table.rows.size());
    });
}

// A stream that keeps nothing.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_AnalyzeRunWithImport(benchmark::State& state) {
    const Generated& g = generatedFor(state);
    const std::string path = g.file.string();
    const std::vector<std::string_view> arguments{"analyze", path};
    const Vantrel::AnalyzerFactory makeAnalyzer = []() -> std::unique_ptr<Vantrel::LoopAnalyzer> {
        return std::make_unique<Vantrel::DocumentLoopAnalyzer>(module());
    };
    NullBuffer nothing;
    std::ostream out(&nothing), err(&nothing);
    measure(state, g, [&] {
        if (Vantrel::runProgram(arguments, out, err, makeAnalyzer) != 0)
            state.SkipWithError("vantrel analyze failed");
        return static_cast<std::int64_t>(g.beats.size()) - 1;
    });
}

// Loading the module as the host loads it, its classes registered, and unloading it.
void BM_ModuleStartup(benchmark::State& state) {
    for (auto _ : state) {
        const double start = cpuSeconds();
        {
            const Vantrel::ModuleHost host;
            benchmark::DoNotOptimize(&host);
        }
        state.SetIterationTime(cpuSeconds() - start);
    }
}
// Seconds and samples per second of the recordings.
void recordings(benchmark::internal::Benchmark* b) {
    b->ArgNames({"s", "Hz"})->Args({600, 1000})->Args({1800, 1000})->Args({1800, 10000});
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

// First, before the benchmarks that keep the module loaded.
BENCHMARK(BM_ModuleStartup)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamOnly)->Apply(recordings);
BENCHMARK(BM_PerBeat)->Apply(recordings);
BENCHMARK(BM_NumpyWork)->Apply(recordings);
BENCHMARK(BM_ReadAndParse)->Apply(recordings);
BENCHMARK(BM_Analysis)->Apply(recordings);
BENCHMARK(BM_AnalyzeRun)->Apply(recordings);
BENCHMARK(BM_AnalyzeRunWithImport)->Apply(recordings);

} // namespace
