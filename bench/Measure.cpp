/*
 * Replaces the program's global new and delete to keep a running count of heap bytes and its peak,
 * and reads the CPU clocks. To measure one stretch of work, call ResetHeapPeak before it and
 * HeapPeak after it; a clock value means something only as the difference of two readings.
 */
#include "bench/Measure.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <new>

namespace {

std::atomic<std::int64_t> gHeld{0};
std::atomic<std::int64_t> gPeak{0};

void Count(void* p) {
    if (p == nullptr)
        throw std::bad_alloc();
    // Counts the block's usable size, not the size requested, because Uncount has only the pointer
    // and must subtract the same number.
    const std::int64_t now = gHeld += static_cast<std::int64_t>(malloc_usable_size(p));
    std::int64_t peak = gPeak;
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // one.
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void Uncount(void* p) {
    if (p != nullptr)
        gHeld -= static_cast<std::int64_t>(malloc_usable_size(p));
}

} // namespace

namespace bench {

std::int64_t HeapHeld() {
    return gHeld;
}

std::int64_t HeapPeak() {
    return gPeak;
}

void ResetHeapPeak() {
    gPeak = gHeld.load();
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void ReportMinAndMedian(benchmark::State& state, const std::string& name, std::vector<double> times) {
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters["min" + name + " ms"] = times.front();
    // For an even count this is the upper middle value: 1, 2, 3, 9 gives 3.
    state.counters["median" + name + " ms"] = times[times.size() / 2];
}

} // namespace bench

void* operator new(std::size_t size) {
    // malloc(0) may return null, which Count would report as bad_alloc.
    void* p = std::malloc(size == 0 ? 1 : size);
    Count(p);
    return p;
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    // Must precede free, since the size is read from the live block.
    Uncount(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}
