#pragma once

#include "host/recording/LargePages.h"

#include <cstddef>
#include <vector>

namespace Vantrel {

/// The events of one record side by side, a calculation's event size each. Grown by resize, its new
/// bytes are undefined until written (an event stream writes them); one of a large page or more lies
/// in whole large pages of its own.
using EventBytes = std::vector<std::byte, LargePageAllocator<std::byte>>;

} // namespace Vantrel
