#pragma once

// Memory for bulk data: a recording's samples, a calculation's events, the rows of results.

#include "host/recording/LargePages.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Vantrel {

/// The allocator of bulk data. An allocation of a large page or more is whole large pages of its
/// own, so that all of it may be backed by large pages (LargePageAllocator); the elements a container
/// value-initialises (resize) are left as they are, so that a buffer grown before it is written needs
/// no zeros.
template <class T> using BulkAllocator = LargePageAllocator<T>;

/// A vector of bulk data: grown by resize, its new elements are undefined until written.
template <class T> using BulkVector = std::vector<T, BulkAllocator<T>>;

/// Room for count elements of a bulk vector that many elements will fill at once: from half a large
/// page on, a block of its own (a large page at least), so that its first touch costs one page fault;
/// less stays in small pages, as a large page would hold it and mostly nothing.
template <class T> void reserveBulkBlock(BulkVector<T>& vector, std::size_t count) {
    constexpr std::size_t kLargePageElements = kLargePage / sizeof(T);
    vector.reserve(count >= kLargePageElements / 2 ? std::max(count, kLargePageElements) : count);
}

} // namespace Vantrel
