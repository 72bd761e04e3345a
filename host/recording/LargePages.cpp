#include "host/recording/LargePages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Vantrel {

namespace {

// A size or an address rounded up to whole large pages.
std::uintptr_t largePagesOf(std::uintptr_t bytes) {
    return (bytes + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
}

void adviseWholeLargePages(void* data, std::size_t bytes, int advice) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = largePagesOf(start);
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t{kLargePage - 1};
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, advice);
}

} // namespace

void adviseLargePages(void* data, std::size_t bytes) {
    adviseWholeLargePages(data, bytes, MADV_HUGEPAGE);
}

void adviseSmallPages(void* data, std::size_t bytes) {
    adviseWholeLargePages(data, bytes, MADV_NOHUGEPAGE);
}

namespace {

// largePagesOf(bytes); throws std::bad_alloc where that many cannot be mapped with one more.
std::size_t wholeLargePages(std::size_t bytes) {
    const std::size_t whole = largePagesOf(bytes);
    if (whole < bytes || whole > SIZE_MAX - kLargePage)
        throw std::bad_alloc();
    return whole;
}

// Fresh memory of whole large pages (whole bytes), starting on one, advised for large pages; null
// where the system has no room for it.
char* mapLargePages(std::size_t whole) {
    // One large page more than needed, so that whole ones lie within it; the rest is given back.
    void* const mapped =
        mmap(nullptr, whole + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t first = largePagesOf(start);
    if (first > start)
        munmap(mapped, first - start);
    if (const std::uintptr_t end = start + whole + kLargePage; end > first + whole)
        munmap(reinterpret_cast<void*>(first + whole), end - first - whole);
    madvise(reinterpret_cast<void*>(first), whole, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(first);
}

// Large pages a process that keeps its freed memory holds for reserveLargePages: those faulted in
// ahead and those given back, as runs of whole large pages. Those given back are kept up to
// kMostKeptBytes; past that, they are unmapped.
struct KeptLargePages {
    static constexpr std::size_t kMostKeptBytes = std::size_t{64} << 20;
    std::mutex mutex;
    bool keeping = false;
    std::size_t givenBack = 0;
    std::size_t faultedIn = 0; // by faultInLargePages
    MemoryRuns runs;
    // Mapped right after the pages faulted in ahead and never touched: a block larger than any run
    // takes the run of those pages that ends here and continues into it.
    char* headroom = nullptr;
    std::size_t headroomBytes = 0;

    std::size_t faultedInBytes() {
        const std::lock_guard lock(mutex);
        return faultedIn;
    }

    char* take(std::size_t whole) {
        const std::lock_guard lock(mutex);
        if (char* const taken = runs.take(whole))
            return taken;
        if (headroom == nullptr)
            return nullptr;
        std::size_t before = 0;
        for (const auto& [start, bytes] : runs.runs())
            if (start + bytes == headroom)
                before = bytes;
        if (before + headroomBytes < whole)
            return nullptr;
        char* const taken = headroom - before;
        if (before > 0)
            runs.takeEndingAt(headroom);
        headroom += whole - before;
        headroomBytes -= whole - before;
        return taken;
    }
    // Whether the run is kept.
    bool keep(char* start, std::size_t bytes, bool givenBackRun) {
        const std::lock_guard lock(mutex);
        if (!keeping || (givenBackRun && givenBack + bytes > kMostKeptBytes))
            return false;
        if (givenBackRun)
            givenBack += bytes;
        runs.keep(start, bytes);
        return true;
    }
};

KeptLargePages& keptLargePages() {
    static KeptLargePages kept;
    return kept;
}

} // namespace

char* MemoryRuns::take(std::size_t bytes) {
    auto run = mRuns.end();
    for (auto at = mRuns.begin(); at != mRuns.end(); ++at)
        if (at->second >= bytes && (run == mRuns.end() || at->second < run->second))
            run = at;
    if (run == mRuns.end())
        return nullptr;
    char* const taken = run->first;
    run->first += bytes;
    run->second -= bytes;
    if (run->second == 0)
        mRuns.erase(run);
    return taken;
}

std::size_t MemoryRuns::takeEndingAt(char* end) {
    const auto run = std::find_if(mRuns.begin(), mRuns.end(),
                                  [end](const auto& at) { return at.first + at.second == end; });
    if (run == mRuns.end())
        return 0;
    const std::size_t bytes = run->second;
    mRuns.erase(run);
    return bytes;
}

std::pair<char*, std::size_t> MemoryRuns::takeFromLargest(std::size_t most) {
    const auto run = std::max_element(mRuns.begin(), mRuns.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    if (run == mRuns.end() || most == 0)
        return {nullptr, 0};
    const std::size_t bytes = std::min(most, run->second);
    run->second -= bytes;
    char* const taken = run->first + run->second;
    if (run->second == 0)
        mRuns.erase(run);
    return {taken, bytes};
}

void MemoryRuns::keep(char* start, std::size_t bytes) {
    const auto before = std::find_if(mRuns.begin(), mRuns.end(),
                                     [start](const auto& run) { return run.first + run.second == start; });
    const auto after = std::find_if(mRuns.begin(), mRuns.end(),
                                    [end = start + bytes](const auto& run) { return run.first == end; });
    if (before != mRuns.end() && after != mRuns.end()) {
        before->second += bytes + after->second;
        mRuns.erase(after);
    } else if (before != mRuns.end()) {
        before->second += bytes;
    } else if (after != mRuns.end()) {
        after->first = start;
        after->second += bytes;
    } else {
        mRuns.emplace_back(start, bytes);
    }
}

void* reserveLargePages(std::size_t bytes) {
    const std::size_t whole = wholeLargePages(bytes);
    char* taken = keptLargePages().take(whole);
    if (taken == nullptr && (taken = mapLargePages(whole)) == nullptr)
        throw std::bad_alloc();
    // A last large page asked for by less than half is backed by small pages: written, its few bytes
    // would otherwise fault in all of it. Pages of it already faulted in ahead stay as they are.
    const std::size_t within = bytes & ~(kLargePage - 1);
    if (whole - bytes > kLargePage / 2) {
        adviseLargePages(taken, within);
        adviseSmallPages(taken + within, whole - within);
    } else {
        adviseLargePages(taken, whole);
    }
    return taken;
}

void releaseLargePages(void* data, std::size_t bytes) {
    const std::size_t whole = largePagesOf(bytes);
    if (!keptLargePages().keep(static_cast<char*>(data), whole, true))
        munmap(data, whole);
}

void faultInLargePages(std::size_t bytes, const std::function<bool()>& more) {
#if defined(MADV_POPULATE_WRITE)
    KeptLargePages& kept = keptLargePages();
    {
        const std::lock_guard lock(kept.mutex);
        if (!kept.keeping)
            return;
    }
    const std::size_t whole = wholeLargePages(bytes);
    // Room for the largest blocks the pages are meant for, of several times their size, mapped after
    // them: a block larger than the pages takes them and continues there instead of mapping fresh
    // pages of its own beside them (room never touched takes no memory).
    std::size_t headroom = whole <= SIZE_MAX / 8 ? 4 * whole : 0;
    char* first = headroom > 0 ? mapLargePages(whole + headroom) : nullptr;
    if (first == nullptr) {
        headroom = 0;
        first = mapLargePages(whole);
    }
    if (first == nullptr)
        return;
    // Each page is kept as soon as it is faulted in: an allocation meanwhile may take it.
    std::size_t done = 0;
    while (done < whole && more() && madvise(first + done, kLargePage, MADV_POPULATE_WRITE) == 0) {
        kept.keep(first + done, kLargePage, false);
        done += kLargePage;
    }
    {
        const std::lock_guard lock(kept.mutex);
        kept.faultedIn += done;
        if (done == whole && headroom > 0 && kept.headroom == nullptr) {
            kept.headroom = first + whole;
            kept.headroomBytes = headroom;
            headroom = 0;
        }
    }
    if (done < whole + headroom)
        munmap(first + done, whole + headroom - done);
#else
    static_cast<void>(bytes);
    static_cast<void>(more);
#endif
}

void trimKeptLargePages() {
    trimKeptLargePages(keptLargePages().faultedInBytes());
}

void trimKeptLargePages(std::size_t most) {
    KeptLargePages& kept = keptLargePages();
    const std::lock_guard lock(kept.mutex);
    std::size_t total = 0;
    for (const auto& [start, bytes] : kept.runs.runs())
        total += bytes;
    // The largest runs are cut first, from their ends; the run that ends at the headroom last, from
    // its start, so that it still joins the headroom.
    const std::size_t joined = kept.headroom != nullptr ? kept.runs.takeEndingAt(kept.headroom) : 0;
    total -= joined;
    while (total + joined > most) {
        const auto [end, bytes] = kept.runs.takeFromLargest(total + joined - most);
        if (end == nullptr)
            break;
        munmap(end, bytes);
        total -= bytes;
    }
    if (joined > 0) {
        const std::size_t cut = std::min(joined, total + joined - std::min(total + joined, most));
        if (cut > 0)
            munmap(kept.headroom - joined, cut);
        if (joined > cut)
            kept.runs.keep(kept.headroom - (joined - cut), joined - cut);
    }
}

bool keepFreedMemory() {
    {
        KeptLargePages& kept = keptLargePages();
        const std::lock_guard lock(kept.mutex);
        kept.keeping = true;
    }
#if defined(__GLIBC__)
    // Blocks up to glibc's largest threshold come from its heaps rather than from mappings of their
    // own (unmapped when freed), and a heap's free top is never trimmed. A sanitizer's allocator
    // takes no such setting.
    const bool unmapped = mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, INT_MAX) == 1;
    return unmapped && trimmed;
#else
    return false;
#endif
}

void faultInHeapBeside(std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    // Taken from the top of the heap and given back untouched (kept, see faultInHeap): the thread's
    // next allocations come from there. The whole large pages within it are advised as large pages:
    // the calling thread's allocations fill all of them, and each costs one fault instead of 512. A
    // page the calling thread writes first is there already when the other comes to it, and is left
    // as it is.
    constexpr std::size_t kBlock = std::size_t{16} << 20; // below keepFreedMemory's mapping threshold
    if (bytes == 0 || bytes >= kBlock)
        return;
    auto* const block = static_cast<char*>(std::malloc(bytes));
    if (block == nullptr)
        return;
    constexpr std::uintptr_t kSmallPage = 4096;
    const auto taken = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (taken + kSmallPage - 1) & ~(kSmallPage - 1);
    const std::uintptr_t end = (taken + bytes) & ~(kSmallPage - 1);
    adviseLargePages(block, bytes);
    std::free(block);
    try {
        // Left to end on its own: the process may end before it does.
        std::thread([start, end] {
            constexpr std::uintptr_t kStep = std::uintptr_t{256} << 10;
            for (std::uintptr_t at = start; at < end; at += kStep)
                if (madvise(reinterpret_cast<void*>(at), std::min(kStep, end - at), MADV_POPULATE_WRITE) != 0)
                    return;
        }).detach();
    } catch (const std::system_error&) {
    }
#else
    static_cast<void>(bytes);
#endif
}

void faultInHeap(std::size_t bytes, std::size_t reserve, const std::function<bool()>& more) {
#if defined(MADV_POPULATE_WRITE)
    // Kept, a block below the mapping threshold comes from the top of the thread's heap, and goes back
    // there when freed. The blocks taken lie side by side; their whole large pages are advised as large
    // pages where they are many (kLargeHeapFrom), and the first bytes of them faulted in: no page of
    // those costs a fault later, and each large page of the rest costs one when it is first written.
    constexpr std::size_t kBlock = std::size_t{16} << 20; // below keepFreedMemory's mapping threshold
    std::vector<std::pair<char*, std::size_t>> blocks;
    const std::size_t total = std::max(bytes, reserve);
    for (std::size_t taken = 0; taken < total;) {
        const std::size_t size = std::min(kBlock, total - taken);
        auto* const block = static_cast<char*>(std::malloc(size));
        if (block == nullptr)
            break;
        blocks.emplace_back(block, size);
        taken += size;
    }
    // Blocks that follow each other (a chunk's header apart) are advised as one run, so that the large
    // pages across their boundaries are advised too.
    constexpr std::ptrdiff_t kHeader = 64;
    for (std::size_t first = 0, last = 0; total >= kLargeHeapFrom && first < blocks.size(); first = last) {
        char* const start = blocks[first].first;
        char* end = start + blocks[first].second;
        for (last = first + 1;
             last < blocks.size() && blocks[last].first >= end && blocks[last].first - end <= kHeader; ++last)
            end = blocks[last].first + blocks[last].second;
        adviseLargePages(start, static_cast<std::size_t>(end - start));
    }
    constexpr std::uintptr_t kSmallPage = 4096;
    constexpr std::uintptr_t kStep = kLargePage;
    std::size_t left = bytes;
    for (const auto& [block, size] : blocks) {
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t end = (start + std::min(size, left)) & ~(kSmallPage - 1);
        left -= std::min(size, left);
        std::uintptr_t at = (start + kSmallPage - 1) & ~(kSmallPage - 1);
        for (; at < end && more(); at += kStep)
            if (madvise(reinterpret_cast<void*>(at), std::min(kStep, end - at), MADV_POPULATE_WRITE) != 0)
                break;
        if (at < end)
            break;
    }
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(block->first);
#else
    static_cast<void>(bytes);
    static_cast<void>(reserve);
    static_cast<void>(more);
#endif
}

} // namespace Vantrel
