#include "host/recording/LargePages.h"

#include <climits>
#include <cstdint>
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

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks up to glibc's largest threshold come from its heaps rather than from mappings of their
    // own (unmapped when freed), and a heap's free top is never trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}

} // namespace Vantrel
