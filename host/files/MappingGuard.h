#pragma once

#include <cstddef>

namespace Vantrel {

/// Keeps a read-only file mapping that is being read from raising SIGBUS where its file is
/// shortened meanwhile (by another program): the pages past the file's new end read as zeros
/// instead, and end() tells that it happened. One mapping is guarded at a time. The process's SIGBUS
/// handler is put in place once, and hands every other SIGBUS to the handler it replaced.
class MappingGuard {
public:
    /// Guards the mapping of size bytes at first; false when another mapping is guarded or the
    /// handler cannot be put in place.
    static bool begin(const void* first, std::size_t size);
    /// Ends the guard; whether a page past the file's end was read while it lasted.
    static bool end();
};

} // namespace Vantrel
