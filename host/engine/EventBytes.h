#pragma once

#include "host/recording/BulkMemory.h"

#include <cstddef>

namespace Vantrel {

/// The events of one record side by side, a calculation's event size each. Grown by resize, its new
/// bytes are undefined until written (an event stream writes them).
using EventBytes = BulkVector<std::byte>;

} // namespace Vantrel
