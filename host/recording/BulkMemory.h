#pragma once

// Memory for bulk data: a recording's samples, a calculation's events, the rows of results.

#include "host/recording/LargePages.h"

#include <vector>

namespace Vantrel {

/// The allocator of bulk data. An allocation of a large page or more is whole large pages of its
/// own, so that all of it may be backed by large pages (LargePageAllocator); the elements a container
/// value-initialises (resize) are left as they are, so that a buffer grown before it is written needs
/// no zeros.
template <class T> using BulkAllocator = LargePageAllocator<T>;

/// A vector of bulk data: grown by resize, its new elements are undefined until written.
template <class T> using BulkVector = std::vector<T, BulkAllocator<T>>;

} // namespace Vantrel
