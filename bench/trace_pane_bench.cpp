// How long a trace pane takes to show a new stretch of a long recording, and the memory that takes: a lane
// 1 000 pixels wide and 200 high with the pressure trace, over a generated mouse
// recording of two hours (500 beats a minute at 1 kHz, noise and a caval occlusion), scrolled step by
// step from its start (and from the start again at its end). A step moves the view by a scroll bar's line (a
// sixteenth of five eighths of the width) and the lane is drawn afresh, as a drag of the scroll box asks;
// each step lands on data not drawn before. BM_TracePaneScroll/<samples per column>: 10 shows ten seconds
// across the lane, 7200 the whole recording. Counters: "min ms", "median ms" (wall clock) and "min cpu ms",
// "median cpu ms" (the thread's CPU time) of a step; "peak KiB", the most memory a step held at once
// beyond what was held before it; "B/pixel", that over the lane's pixels.

#include "bench/Fixtures.h"
#include "bench/Measure.h"
#include "host/drawing/RecordingDrawSource.h"
#include "panes/ChildPaneBase.h"
#include "panes/LaneOwner.h"
#include "panes/TraceDrawer.h"
#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kWidth = 1000, kHeight = 200;
constexpr LONG kPressure = 0;

// The data pane around the lane: unbuffered drawing, columns from the view's first position.
struct Owner : StrevDraw::LaneOwner {
    IDrawerDataPane* DrawerData() override { return nullptr; }
    bool DrawsBuffered() const override { return false; }
    bool IsSampling() const override { return false; }
    DWORD OptionWord() const override { return 0x80000000u; }
    bool TakeNewRecordFlag() override { return false; }
    void MarkAllLanesDirty() override {}
    void InvalidateLane(const RECT&) override {}
    void ScrollLaneRegion(int, const RECT&) override {}
    LONG ColumnOfPosition(LONGLONG position) const override { return static_cast<LONG>(position - first); }
    LONGLONG first = 0;
};

class Lane : public StrevDraw::ChildPaneBase {
public:
    using ChildPaneBase::ChildPaneBase;
    void LoadLaneState(Ovo::BinIStream&) override {}
    void SaveLaneState(Ovo::BinOStream&) override {}
};

void BM_TracePaneScroll(benchmark::State& state) {
    const auto samplesPerColumn = static_cast<LONG>(state.range(0));
    const Vantrel::Recording& recording = bench::TwoHourRecording();
    auto source = ComPtr<Vantrel::RecordingDrawSource>::Adopt(
        new Vantrel::RecordingDrawSource(recording, samplesPerColumn));
    Owner owner;
    ComPtr<Lane> lane{new Lane(&owner, 0)};
    ComPtr<StrevDraw::PolyLineTraceDrawer> trace{
        new StrevDraw::PolyLineTraceDrawer(kPressure, 0, RGB(200, 0, 0))};
    lane->SetLayout(0, {}, {0, 0, kWidth, kHeight}, 0, 0, 0);
    lane->AddDrawer(0, trace.Get(), 255);
    trace->SetSource(0, static_cast<IRecordSource*>(source.Get()));
    trace->Activate(1, 1);
    // 0 to 160 mmHg over the lane's height.
    const double scale[2] = {-kHeight / 160.0, -160.0};
    trace->SetViewRect(1, 0, scale, nullptr);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const LONGLONG columns = (recording.record(0).tickCount() + samplesPerColumn - 1) / samplesPerColumn;
    const LONGLONG step = std::max<LONGLONG>(1, kWidth * 5 / 8 / 16);
    std::vector<double> times, cpuTimes;
    std::int64_t peak = 0;
    LONGLONG first = 0;
    for (auto _ : state) {
        first = first + step + kWidth > columns ? 0 : first + step;
        owner.first = first;
        const std::int64_t before = bench::HeapHeld();
        bench::ResetHeapPeak();
        const double cpuStart = bench::ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        StrevDraw::LaneDrawArgs args;
        args.firstPosition = first;
        args.recordOffset = -first;
        args.update = all;
        lane->Draw(dc, args);
        GetPixel(dc, 0, 0); // what is drawn is on the bitmap
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1000.0);
        cpuTimes.push_back((bench::ThreadSeconds() - cpuStart) * 1000.0);
        peak = std::max(peak, bench::HeapPeak() - before);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    bench::ReportMinAndMedian(state, "", times);
    bench::ReportMinAndMedian(state, " cpu", cpuTimes);
    state.counters["peak KiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["B/pixel"] = static_cast<double>(peak) / (kWidth * kHeight);
}

BENCHMARK(BM_TracePaneScroll)->Arg(10)->Arg(7200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
