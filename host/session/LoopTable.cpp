/*
 * Counts a table's included loops by scanning its rows on each call.
 */
#include "host/session/LoopTable.h"

#include <algorithm>

namespace Vantrel {

std::size_t LoopTable::includedCount() const {
    // The signed count is never negative, so the cast keeps its value.
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const LoopRow& row) { return !row.excluded; }));
}

} // namespace Vantrel
