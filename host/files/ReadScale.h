#pragma once
// The sizes at which the reading of a file or a recording changes its way (a file mapped rather than
// read a chunk at a time, the chunk, rows read by several threads in stretches) are divided by the
// read scale: 1, unless a fuzz harness or a test makes it larger, so that a small text takes every way
// a large one takes.

#include <algorithm>
#include <cstddef>

namespace Vantrel {

std::size_t readScale();

/// size divided by the read scale, at least 1.
inline std::size_t scaledReadSize(std::size_t size) {
    return std::max<std::size_t>(1, size / readScale());
}

/// Sets the read scale while it lives (for one thread's reads at a time: set it before they start).
class ScopedReadScale {
public:
    explicit ScopedReadScale(std::size_t scale);
    ~ScopedReadScale();
    ScopedReadScale(const ScopedReadScale&) = delete;
    ScopedReadScale& operator=(const ScopedReadScale&) = delete;

private:
    std::size_t mBefore;
};

} // namespace Vantrel
