/*
 * Keeps one process-wide divisor; nested scopes must end in reverse order to restore it.
 */
#include "host/files/ReadScale.h"

#include <atomic>

namespace Vantrel {

namespace {

std::atomic<std::size_t> gReadScale{1};

} // namespace

std::size_t readScale() {
    return gReadScale.load(std::memory_order_relaxed);
}

// A scale of 0 becomes 1, since scaledReadSize() divides by it.
ScopedReadScale::ScopedReadScale(std::size_t scale)
    : mBefore(gReadScale.exchange(std::max<std::size_t>(1, scale))) {}

ScopedReadScale::~ScopedReadScale() {
    gReadScale.store(mBefore);
}

} // namespace Vantrel
