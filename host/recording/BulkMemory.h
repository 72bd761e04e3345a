#pragma once

// Memory for bulk data: a recording's samples, a calculation's events, the rows of results.

#include "host/recording/LargePages.h"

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

/// Room for count elements of a bulk vector that many elements will fill at once: from a large page
/// on, whole large pages of its own; less comes from the heap (which a process that keeps its freed
/// memory has faulted in ahead, see faultInHeap). Never rounded up to a large page: its first touch
/// would fault in all of it, memory the run holds however few of its bytes are written.
template <class T> void reserveBulkBlock(BulkVector<T>& vector, std::size_t count) {
    vector.reserve(count);
}

} // namespace Vantrel
