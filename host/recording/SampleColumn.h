#pragma once

#include "host/recording/BulkMemory.h"

namespace Vantrel {

/// One channel's samples in a record. Grown by resize, its new samples are undefined until written.
using SampleColumn = BulkVector<float>;

} // namespace Vantrel
