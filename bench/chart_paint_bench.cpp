// How long the recording's chart takes to draw a step of a person's zoom or scroll, over the generated
// two-hour mouse recording, in a chart 1 200 x 700 that paints at once:
//   BM_ChartZoomStep    the whole recording, then half of it around the middle, and back (Ctrl+wheel);
//   BM_ChartScrollStep  a view of an eighth of the recording moved by a tenth of its width (the wheel),
//                       from the start to the end and from the start again.
// Counters: "min ms", "median ms" (wall clock) and "min cpu ms", "median cpu ms" (the thread's CPU
// time) of a step. "build ms" is the chart's making, which summarises each channel once.

#include "bench/Fixtures.h"
#include "bench/Measure.h"
#include "host/desktop/Chart.h"
#include "host/desktop/Session.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 1200, kHeight = 700;

void measureChart(benchmark::State& state, const std::function<void(Vantrel::Chart&)>& setUp,
                  const std::function<void(Vantrel::Chart&, int)>& step) {
    Vantrel::Session session(bench::LoadedModule(), "two-hours.csv",
                             Vantrel::Recording(bench::TwoHourRecording()), std::nullopt, nullptr, nullptr);
    HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr, nullptr, nullptr);
    user::Desktop::Current().SetPaintWhenAsked(false);
    const auto built = std::chrono::steady_clock::now();
    {
        Vantrel::Chart chart(parent, RECT{0, 0, kWidth, kHeight}, session.GetRecording(), session.Document(),
                             bench::LoadedModule().framework().Classes(), {});
        const std::chrono::duration<double> building = std::chrono::steady_clock::now() - built;
        setUp(chart);
        UpdateWindow(chart.Handle());
        std::vector<double> times, cpuTimes;
        int n = 0;
        for (auto _ : state) {
            const double cpuStart = bench::ThreadSeconds();
            const auto start = std::chrono::steady_clock::now();
            step(chart, n++);
            UpdateWindow(chart.Handle());
            user::Desktop::Current().Pump();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            times.push_back(took.count() * 1000.0);
            cpuTimes.push_back((bench::ThreadSeconds() - cpuStart) * 1000.0);
        }
        bench::ReportMinAndMedian(state, "", times);
        bench::ReportMinAndMedian(state, " cpu", cpuTimes);
        state.counters["build ms"] = building.count() * 1000.0;
    }
    DestroyWindow(parent);
    session.Close();
}

void BM_ChartZoomStep(benchmark::State& state) {
    measureChart(
        state, [](Vantrel::Chart& chart) { chart.ShowAll(); },
        [](Vantrel::Chart& chart, int n) { n % 2 == 0 ? chart.ZoomIn() : chart.ZoomOut(); });
}

void BM_ChartScrollStep(benchmark::State& state) {
    measureChart(
        state,
        [](Vantrel::Chart& chart) {
            chart.ShowAll();
            for (int i = 0; i < 3; ++i)
                chart.ZoomIn();
            chart.ShowPosition(HostTickPosition{0, 0});
        },
        [](Vantrel::Chart& chart, int) {
            if (chart.Shown().second >=
                static_cast<double>(bench::TwoHourRecording().record(0).tickCount()) - 1)
                chart.ShowPosition(HostTickPosition{0, 0});
            else
                SendMessageW(chart.Handle(), WM_MOUSEWHEEL, static_cast<WPARAM>(-WHEEL_DELTA) << 16, 0);
        });
}

BENCHMARK(BM_ChartZoomStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ChartScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
