#pragma once
// What the redraw benchmarks measure besides time: the heap a benchmark program holds (every allocation
// through operator new, the module's included, counted in bytes, with the most held at once since the
// last reset); and the fastest and median of a list of times as counters.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

std::int64_t HeapHeld();
// The most held at once since ResetHeapPeak.
std::int64_t HeapPeak();
// The peak starts again from what is held now.
void ResetHeapPeak();

// CPU seconds the calling thread has used: a busy machine does not inflate them.
double ThreadSeconds();
// CPU seconds every thread of the process has used, the drawing's helpers too.
double ProcessSeconds();

// Counters "min<name> ms" and "median<name> ms" of the times (milliseconds), when there are any.
void ReportMinAndMedian(benchmark::State& state, const std::string& name, std::vector<double> times);

} // namespace bench
