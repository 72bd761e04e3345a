// How long the main window takes to open the bundled occlusion recording with settings that keep many
// computed channels (each the module's stroke volume per loop), as `vantrel open --settings` opens
// them: each channel made again, titled, its settings applied and the module told, and the chart
// made with a strip for each. Counters: "min ms" and "median ms" (wall clock) of an opening, and
// "per channel ms" of the median.

#include "bench/Fixtures.h"
#include "bench/Measure.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/Session.h"
#include "host/document/ChannelCalculations.h"
#include "host/session/RecordingFile.h"
#include "platform/user/Desktop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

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
    // The calculation's settings as the desktop keeps them: version 1, parameter 3 (SV), the display
    // range -1 to 1 (two floats), which follows the values.
    std::vector<std::uint8_t> settings{1, 0, 0, 0, 3, 0, 0, 0};
    for (const float end : {-1.0F, 1.0F}) {
        std::uint8_t bytes[sizeof end];
        std::memcpy(bytes, &end, sizeof end);
        settings.insert(settings.end(), bytes, bytes + sizeof end);
    }
    const Vantrel::KeptCalculation strokeVolume{id, settings, "\xC2\xB5L", false};
    const std::vector<Vantrel::KeptCalculation> kept(static_cast<std::size_t>(state.range(0)), strokeVolume);
    std::vector<double> times;
    for (auto _ : state) {
        Vantrel::MainWindow window(module);
        const auto start = std::chrono::steady_clock::now();
        window.Open(Vantrel::defaultSamplePath(), Vantrel::Recording(recording), std::nullopt, kept);
        user::Desktop::Current().Pump();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1000.0);
        if (window.CurrentSession()->Document().computed().size() != kept.size())
            state.SkipWithError("not every computed channel was made");
    }
    bench::ReportMinAndMedian(state, "", times);
    std::sort(times.begin(), times.end());
    state.counters["per channel ms"] = times[times.size() / 2] / static_cast<double>(kept.size());
}

BENCHMARK(BM_OpenWithComputedChannels)->Arg(300)->Arg(2000)->UseManualTime()->Iterations(3);

} // namespace
