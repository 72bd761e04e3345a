#include "host/recording/LargePages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Vantrel {

namespace {

void adviseWholeLargePages(void* data, std::size_t bytes, int advice) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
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

void* reserveLargePages(std::size_t bytes) {
    const std::size_t whole = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    if (whole < bytes || whole > SIZE_MAX - kLargePage)
        throw std::bad_alloc();
    // One large page more than needed, so that whole ones lie within it; the rest is given back.
    void* const mapped =
        mmap(nullptr, whole + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t first = (start + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
    if (first > start)
        munmap(mapped, first - start);
    if (const std::uintptr_t end = start + whole + kLargePage; end > first + whole)
        munmap(reinterpret_cast<void*>(first + whole), end - first - whole);
    madvise(reinterpret_cast<void*>(first), whole, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(first);
}

void releaseLargePages(void* data, std::size_t bytes) {
    munmap(data, (bytes + kLargePage - 1) & ~(kLargePage - 1));
}

bool keepFreedMemory() {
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

void faultInHeap(std::size_t bytes, const std::function<bool()>& more) {
#if defined(MADV_POPULATE_WRITE)
    // Kept, a block below the mapping threshold comes from the top of the thread's heap, and goes back
    // there when freed. Its whole large pages are large pages: no page of them costs a fault later.
    void* const block = std::malloc(bytes);
    if (block == nullptr)
        return;
    adviseLargePages(block, bytes);
    constexpr std::uintptr_t kSmallPage = 4096;
    constexpr std::uintptr_t kStep = kLargePage;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t end = (start + bytes) & ~(kSmallPage - 1);
    for (std::uintptr_t at = (start + kSmallPage - 1) & ~(kSmallPage - 1); at < end && more(); at += kStep)
        if (madvise(reinterpret_cast<void*>(at), std::min(kStep, end - at), MADV_POPULATE_WRITE) != 0)
            break;
    std::free(block);
#else
    static_cast<void>(bytes);
    static_cast<void>(more);
#endif
}

} // namespace Vantrel
