// How long the main window takes to open the bundled occlusion recording with kept settings that
// hold many computed channels (each the module's stroke volume per loop), as `vantrel open
// --settings` opens them: the module's settings of an analysis (as `vantrel analyze
// --save-settings` keeps them), each channel made again, titled, its settings applied and the module
// told, the chart made with a strip for each, the analysis the settings start run and every channel
// given its loops' values, and the window drawn. 300, 600 and 2 000 channels: the time per channel
// stays the same when the opening is linear. Counters: "min ms" and "median ms" (wall clock) of an
// opening, and "per channel ms" of the median.

#include "bench/Fixtures.h"
#include "bench/Measure.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/Session.h"
#include "host/document/ChannelCalculations.h"
#include "host/session/ChannelChoice.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/RecordingFile.h"
#include "platform/user/Desktop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The module's settings after an analysis of the recording with the channels chosen as the command
// line chooses them.
std::optional<Vantrel::SettingsStreams> AnalysedSettings(Vantrel::ModuleHost& module,
                                                         const Vantrel::Recording& recording) {
    Vantrel::Recording analysed(recording);
    Vantrel::AnalysisRequest request;
    request.channels = Vantrel::chooseChannels(analysed, {});
    const Vantrel::AnalysisOutcome outcome = Vantrel::DocumentLoopAnalyzer(module).analyze(analysed, request);
    if (!outcome.settings)
        return std::nullopt;
    return outcome.settings->streams;
}

void BM_OpenWithComputedChannels(benchmark::State& state) {
    Vantrel::ModuleHost& module = bench::LoadedModule();
    const Vantrel::Recording recording = Vantrel::readRecordingFile(Vantrel::defaultSamplePath());
    const std::vector<ICalculationClass*> classes =
        Vantrel::ChannelCalculationClasses(module.framework().Classes());
    DWORD id = 0;
    if (classes.empty() || FAILED(classes.front()->GetClassId(&id))) {
        state.SkipWithError("the module has no channel calculation");
        return;
    }
    const std::optional<Vantrel::SettingsStreams> streams = AnalysedSettings(module, recording);
    if (!streams) {
        state.SkipWithError("the analysis kept no settings");
        return;
    }
    // The calculation's settings as the desktop keeps them: version 1, parameter 3 (SV), the display
    // range -1 to 1 (two floats), which follows the values.
    std::vector<std::uint8_t> settings{1, 0, 0, 0, 3, 0, 0, 0};
    for (const float end : {-1.0F, 1.0F}) {
        std::uint8_t bytes[sizeof end];
        std::memcpy(bytes, &end, sizeof end);
        settings.insert(settings.end(), bytes, bytes + sizeof end);
    }
    const auto strokeVolume = Vantrel::KeptCalculation::byClassId(id, settings, "\xC2\xB5L", false);
    const std::vector<Vantrel::KeptCalculation> kept(static_cast<std::size_t>(state.range(0)), strokeVolume);
    std::vector<double> times;
    for (auto _ : state) {
        Vantrel::MainWindow window(module);
        const auto start = std::chrono::steady_clock::now();
        window.Open(Vantrel::defaultSamplePath(), Vantrel::Recording(recording), streams, kept);
        // As the window's message loop does: the analysis the settings ask for, then what it posted.
        window.RunAnalysisQueue();
        user::Desktop::Current().Pump();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1000.0);
        const Vantrel::ComputedChannels& computed = window.CurrentSession()->Document().computed();
        if (computed.size() != kept.size()) {
            state.SkipWithError("not every computed channel was made");
            break;
        }
        const std::vector<float>& values = computed.at(kept.size() - 1).values.at(0);
        if (std::none_of(values.begin(), values.end(),
                         [](float v) { return std::isfinite(v) && v > 0.0F; })) {
            state.SkipWithError("the last computed channel shows no loop's stroke volume");
            break;
        }
    }
    bench::ReportMinAndMedian(state, "", times);
    std::sort(times.begin(), times.end());
    state.counters["per channel ms"] = times[times.size() / 2] / static_cast<double>(kept.size());
}

BENCHMARK(BM_OpenWithComputedChannels)->Arg(300)->Arg(600)->Arg(2000)->UseManualTime()->Iterations(3);

} // namespace
