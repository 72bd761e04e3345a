#include "host/session/LoopValues.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace Vantrel {

LoopValues::LoopValues(std::size_t columns, std::size_t rows)
    : mColumns(columns), mRows(rows), mFilled(true),
      mNarrow(columns * rows, std::numeric_limits<float>::quiet_NaN()), mWide(columns) {}

LoopValues LoopValues::unwritten(std::size_t columns, std::size_t rows) {
    LoopValues values;
    values.mColumns = columns;
    values.mRows = rows;
    values.mWide.resize(columns);
    // Bulk memory (BulkAllocator): large pages of their own where they fill one, else the heap.
    values.mNarrow.resize(columns * rows);
    return values;
}

LoopValues LoopValues::fromRows(const std::vector<std::vector<double>>& rows) {
    std::size_t columns = 0;
    for (const std::vector<double>& row : rows)
        columns = std::max(columns, row.size());
    LoopValues values(columns, rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            values.set(r, c, rows[r][c]);
    return values;
}

void LoopValues::set(std::size_t row, std::size_t c, double v) {
    BulkVector<double>& wide = mWide[c];
    if (wide.empty()) {
        const auto narrow = static_cast<float>(v);
        if (std::bit_cast<std::uint64_t>(static_cast<double>(narrow)) == std::bit_cast<std::uint64_t>(v)) {
            mNarrow[c * mRows + row] = narrow;
            return;
        }
        // The column's floats so far become doubles: all of them, or those before this row where the
        // rest are not written yet. Its room among the floats stays unused.
        const float* const floats = mNarrow.data() + c * mRows;
        wide.resize(mRows);
        std::copy(floats, floats + (mFilled ? mRows : row), wide.begin());
    }
    wide[row] = v;
}

} // namespace Vantrel
