#include "host/frontend/LoopTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

std::size_t LoopTable::includedCount() const {
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const LoopRow& row) { return !row.excluded; }));
}

// Row by row, each row's values once for the sums and once for the squares: every column sums its
// values in the order of the loops.
std::vector<ColumnSummary> LoopTable::summary() const {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::size_t n = columns.size();
    std::vector<double> sums(n, 0.0), squares(n, 0.0);
    std::vector<std::size_t> counts(n, 0);
    // Calls add(c, v) for each included loop's finite value v of each column c.
    const auto each = [&](auto add) {
        for (const LoopRow& row : rows) {
            if (row.excluded)
                continue;
            const std::size_t columnsOfRow = std::min(n, row.values.size());
            for (std::size_t c = 0; c < columnsOfRow; ++c)
                if (std::isfinite(row.values[c]))
                    add(c, row.values[c]);
        }
    };
    each([&](std::size_t c, double v) {
        ++counts[c];
        sums[c] += v;
    });
    std::vector<ColumnSummary> result(n, ColumnSummary{0, kNaN, kNaN});
    for (std::size_t c = 0; c < n; ++c) {
        result[c].count = counts[c];
        if (counts[c] > 0)
            result[c].mean = sums[c] / static_cast<double>(counts[c]);
    }
    each([&](std::size_t c, double v) { squares[c] += (v - result[c].mean) * (v - result[c].mean); });
    for (std::size_t c = 0; c < n; ++c)
        if (counts[c] > 1)
            result[c].sd = std::sqrt(squares[c] / static_cast<double>(counts[c] - 1));
    return result;
}

} // namespace Vantrel
