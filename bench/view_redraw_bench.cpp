// How long the module's graph views take to draw themselves again, and the memory that takes, over
// generated mouse recordings (500 beats a minute at 1 kHz, with noise and a caval occlusion) of 100,
// 1 000, 15 000 and 60 000 loops, each with its fastest and median redraw:
//   BM_LoopViewRedraw      the loop view (every loop's trace, the end-diastolic and end-systolic
//                          points and the fits);
//   BM_RelationPlotRedraw  each relation plot (PRSW, dP/dt max-EDV, PVA-EDV, PVA-ESP);
//   BM_LoopViewCurrentLoop the loop view after another loop was made the current one in its list (as
//                          a click on a table row does), until the view is painted again;
//   BM_LoopViewLoopChecked the loop view after a click on a loop's check box in its list took the loop
//                          out of the fits or put it back, until the view is painted again.
// A redraw is what a person's resize asks for: the view's window is made a pixel narrower than the last
// time (back to the widest after fifty), and everything in it is painted afresh at once, at a size it was
// not drawn at just before. Times are wall-clock milliseconds of each
// redraw; "min ms" and "median ms" of them, "min cpu ms" and "median cpu ms" of the thread's CPU
// time (which a busy machine does not inflate), "min all cpu ms" and "median all cpu ms" of the
// process's, its drawing helpers' included. Counters also: "loops"; "peak KiB", the most memory the
// redraw held at once beyond what was held before it (every allocation through operator new, the module's
// included); "B/pixel", that peak over the view's client pixels; "displayed", 1 when the views are on a real
// screen (DISPLAY set, e.g. under xvfb-run), where the views' drawing budget reads the real clock.
// With TARVIK_BENCH_PICTURES set to a folder, each view's last picture (at the full width) is written
// there as <loops>-<view kind>.png, to compare the pictures of two builds.

#include "bench/Fixtures.h"
#include "bench/Measure.h"
#include "host/framework/Framework.h"
#include "host/framework/ViewServices.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/ModuleHost.h"
#include "host/simulation/Simulation.h"
#include "platform/display/Display.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/listbox.h"
#include "platform/user/user.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kBeatsPerSecond = 500.0 / 60.0;
constexpr int kViewWidth = 1000, kViewHeight = 700;

const Vantrel::Recording& recordingOf(int loops) {
    static std::map<int, Vantrel::Recording> made;
    auto found = made.find(loops);
    if (found == made.end()) {
        PvSim::SimParams params = PvSim::SimParams::occlusionPreset();
        params.duration = (loops + 1.5) / kBeatsPerSecond;
        params.occlusionStart = params.duration * 0.4;
        params.occlusionDuration = std::min(params.duration * 0.3, 60.0);
        params.pressureNoise = 0.4;
        params.volumeNoise = 0.3;
        found = made.emplace(loops, PvSim::simulate(params).recording).first;
    }
    return found->second;
}

bool displayed() {
    static const bool started = std::getenv("DISPLAY") != nullptr && display::Start();
    return started;
}

// Paints the view at once after a resize by a pixel, as a person's drag does.
void redraw(HWND view, int& width) {
    width = width > kViewWidth - 50 ? width - 1 : kViewWidth;
    MoveWindow(view, 0, 0, width, kViewHeight, TRUE);
    RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    user::Desktop::Current().Pump();
}

// Paints whatever the view and its children have left to paint.
void paintNow(HWND view) {
    user::Desktop::Current().Pump();
    RedrawWindow(view, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    user::Desktop::Current().Pump();
}

// The loop view's list of loops (its child 3001).
HWND loopList(HWND view) {
    return GetDlgItem(view, 3001);
}

// Makes loop 10 or 11 the current one by turns from the loop view's list, as a person's click on its
// item does, and paints.
void selectLoop(HWND view, int& turn) {
    const HWND list = loopList(view);
    turn = turn == 10 ? 11 : 10;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(turn), 0);
    SendMessageW(view, WM_COMMAND, MAKEWPARAM(3001, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    paintNow(view);
}

// Clicks the check box of loop 10 in the loop view's list and paints.
void checkLoop(HWND view, int&) {
    const HWND list = loopList(view);
    SendMessageW(list, LB_SETTOPINDEX, 5, 0);
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, 10, reinterpret_cast<LPARAM>(&item));
    const LPARAM at = MAKELPARAM(item.left + 6, (item.top + item.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    paintNow(view);
}

using Step = std::function<void(HWND view, int& turn)>;

// Analyses the recording of state.range(0) loops, opens the named view on it and times each step
// (by default a redraw).
void measureView(benchmark::State& state, const char16_t* viewName, DWORD kind, const Step& step = redraw) {
    const int loops = static_cast<int>(state.range(0));
    Vantrel::Recording recording = recordingOf(loops);
    const bool onScreen = displayed();
    Vantrel::DocumentLoopAnalyzer analyzer(bench::LoadedModule());
    Vantrel::AnalysisRequest request;
    request.channels = Vantrel::chooseChannels(recording, {});
    request.whileOpen = [&](IUnknown* document) {
        const ComPtr<IDocViewClass> viewClass =
            Vantrel::FindViewClass(bench::LoadedModule().framework().Classes(), viewName, true);
        if (!viewClass) {
            state.SkipWithError("the module has no such view");
            return;
        }
        Vantrel::DocumentView view(*viewClass.Get(), document, kind);
        const HWND window = view.Window();
        // An analysis leaves its windows unpainted until a picture is asked for; a view a person
        // watches paints at once.
        user::Desktop::Current().SetPaintWhenAsked(false);
        int width = kViewWidth;
        // The frame and its client big enough to show the whole view.
        const HWND frameClient = GetParent(window);
        MoveWindow(GetParent(frameClient), 0, 0, kViewWidth + 40, kViewHeight + 60, TRUE);
        MoveWindow(frameClient, 0, 0, kViewWidth + 20, kViewHeight + 20, TRUE);
        redraw(window, width); // the first one lays the view out and makes its buffers
        std::int64_t peak = 0;
        std::vector<double> times, cpuTimes, allCpuTimes;
        for (auto _ : state) {
            const std::int64_t before = bench::HeapHeld();
            bench::ResetHeapPeak();
            const double cpuStart = bench::ThreadSeconds();
            const double allCpuStart = bench::ProcessSeconds();
            const auto start = std::chrono::steady_clock::now();
            step(window, width);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(took.count());
            times.push_back(took.count() * 1000.0);
            cpuTimes.push_back((bench::ThreadSeconds() - cpuStart) * 1000.0);
            allCpuTimes.push_back((bench::ProcessSeconds() - allCpuStart) * 1000.0);
            peak = std::max(peak, bench::HeapPeak() - before);
        }
        if (width != kViewWidth) {
            width = kViewWidth - 50; // the next redraw is at the full width
            redraw(window, width);
        }
        if (const char* dir = std::getenv("TARVIK_BENCH_PICTURES"))
            user::SaveWindowPng(window, std::string(dir) + "/" + std::to_string(loops) + "-" +
                                            std::to_string(kind) + ".png");
        bench::ReportMinAndMedian(state, "", times);
        bench::ReportMinAndMedian(state, " cpu", cpuTimes);
        bench::ReportMinAndMedian(state, " all cpu", allCpuTimes);
        RECT client{};
        GetClientRect(window, &client);
        state.counters["peak KiB"] = static_cast<double>(peak) / 1024.0;
        state.counters["B/pixel"] =
            static_cast<double>(peak) / std::max<LONG>(1, client.right * client.bottom);
    };
    const Vantrel::AnalysisOutcome outcome = analyzer.analyze(recording, request);
    state.counters["loops"] = static_cast<double>(outcome.table.rows.size());
    state.counters["displayed"] = onScreen ? 1 : 0;
}

void BM_LoopViewRedraw(benchmark::State& state) {
    measureView(state, u"Loop View", 4);
}

void BM_LoopViewCurrentLoop(benchmark::State& state) {
    measureView(state, u"Loop View", 4, selectLoop);
}

void BM_LoopViewLoopChecked(benchmark::State& state) {
    measureView(state, u"Loop View", 4, checkLoop);
}

struct RelationView {
    const char16_t* name;
    DWORD kind;
};
constexpr RelationView kRelationViews[] = {
    {u"Tarvik PRSW GraphView", 5},
    {u"Tarvik dP/dt Max versus EDV GraphView", 7},
    {u"Tarvik PVA EDV View", 9},
    {u"Tarvik PVA ESP View", 10},
};

void BM_RelationPlotRedraw(benchmark::State& state) {
    const RelationView& view = kRelationViews[state.range(1)];
    state.SetLabel(std::string(view.name, view.name + std::char_traits<char16_t>::length(view.name)));
    measureView(state, view.name, view.kind);
}

BENCHMARK(BM_LoopViewRedraw)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(15000)
    ->Arg(60000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_LoopViewCurrentLoop)
    ->Arg(15000)
    ->Arg(60000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_LoopViewLoopChecked)
    ->Arg(15000)
    ->Arg(60000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_RelationPlotRedraw)
    ->ArgsProduct({{100, 1000, 15000}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
