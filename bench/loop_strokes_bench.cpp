// How long one-pixel solid polylines take to draw onto a bitmap where they lie on one another, as a
// loop view draws a long recording's loops: 60 000 loops of 120 points each on a 600 x 500 bitmap,
//   BM_LoopStrokesSame   every loop on the same pixels (a steady recording);
//   BM_LoopStrokesNoisy  each loop moved by up to two pixels of noise (a band of loops).
// Times are wall-clock milliseconds of one whole drawing, until the bitmap's pixels are read.

#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 600, kHeight = 500, kLoops = 60000, kPoints = 120;

// A loop's points around the middle of the bitmap, moved by noise of up to `noise` pixels.
std::vector<POINT> Loop(std::uint32_t& seed, int noise) {
    std::vector<POINT> points;
    for (int i = 0; i <= kPoints; ++i) {
        const double a = 6.283185307179586 * i / kPoints;
        seed = seed * 1664525u + 1013904223u;
        const int dx = noise > 0 ? static_cast<int>((seed >> 8) % (2 * noise + 1)) - noise : 0;
        const int dy = noise > 0 ? static_cast<int>((seed >> 16) % (2 * noise + 1)) - noise : 0;
        points.push_back(
            POINT{300 + static_cast<LONG>(std::lround(180 * std::cos(a) + 40 * std::cos(3 * a))) + dx,
                  250 + static_cast<LONG>(std::lround(150 * std::sin(a))) + dy});
    }
    return points;
}

void measure(benchmark::State& state, int noise) {
    std::uint32_t seed = 7;
    std::vector<std::vector<POINT>> loops;
    for (int k = 0; k < (noise > 0 ? 64 : 1); ++k)
        loops.push_back(Loop(seed, noise));
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        for (int k = 0; k < kLoops; ++k) {
            const std::vector<POINT>& loop = loops[static_cast<std::size_t>(k) % loops.size()];
            Polyline(dc, loop.data(), static_cast<int>(loop.size()));
        }
        benchmark::DoNotOptimize(GetPixel(dc, 0, 0));
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void BM_LoopStrokesSame(benchmark::State& state) {
    measure(state, 0);
}

void BM_LoopStrokesNoisy(benchmark::State& state) {
    measure(state, 2);
}

BENCHMARK(BM_LoopStrokesSame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopStrokesNoisy)->Unit(benchmark::kMillisecond);

} // namespace
