#include "host/recording/LargePages.h"

#include <climits>
#include <cstdint>
#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Vantrel {

void adviseLargePages(void* data, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t{kLargePage - 1};
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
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
