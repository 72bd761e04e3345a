#include "host/session/LoopValues.h"

#include <algorithm>
#include <limits>

namespace Vantrel {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// From this size on, a fresh large page costs less than the small pages it replaces.
constexpr std::size_t kManyValuesBytes = std::size_t{64} << 10;

} // namespace

LoopValues::LoopValues(std::size_t columns, std::size_t rows)
    : mColumns(columns), mRows(rows), mValues(columns * rows, kNaN) {}

LoopValues LoopValues::unwritten(std::size_t columns, std::size_t rows) {
    LoopValues values;
    values.mColumns = columns;
    values.mRows = rows;
    // Values of more than a few small pages take a large page of their own, faulted in at once.
    if (columns * rows * sizeof(double) >= kManyValuesBytes)
        reserveBulkBlock(values.mValues, columns * rows);
    values.mValues.resize(columns * rows);
    return values;
}

LoopValues LoopValues::fromRows(const std::vector<std::vector<double>>& rows) {
    std::size_t columns = 0;
    for (const std::vector<double>& row : rows)
        columns = std::max(columns, row.size());
    LoopValues values(columns, rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            values(r, c) = rows[r][c];
    return values;
}

} // namespace Vantrel
