#include "host/recording/LargePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace Vantrel {

void adviseLargePages(void* data, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
    const std::uintptr_t end = (start + bytes) & ~std::uintptr_t{kLargePage - 1};
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace Vantrel
