#include "host/session/LoopTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

std::size_t LoopTable::includedCount() const {
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const LoopRow& row) { return !row.excluded; }));
}

// Column by column, each column's values once for the sum and once for the squares, in the order of
// the loops.
std::vector<ColumnSummary> LoopTable::summary() const {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::vector<ColumnSummary> result(columns.size(), ColumnSummary{0, kNaN, kNaN});
    const std::size_t valued = std::min(rows.size(), values.rows());
    for (std::size_t c = 0; c < std::min(columns.size(), values.columns()); ++c) {
        const std::span<const double> column = values.column(c);
        // Calls add(v) for each included loop's finite value v.
        const auto each = [&](auto add) {
            for (std::size_t r = 0; r < valued; ++r)
                if (!rows[r].excluded && std::isfinite(column[r]))
                    add(column[r]);
        };
        std::size_t count = 0;
        double sum = 0.0, squares = 0.0;
        each([&](double v) {
            ++count;
            sum += v;
        });
        ColumnSummary& summary = result[c];
        summary.count = count;
        if (count > 0)
            summary.mean = sum / static_cast<double>(count);
        each([&](double v) { squares += (v - summary.mean) * (v - summary.mean); });
        if (count > 1)
            summary.sd = std::sqrt(squares / static_cast<double>(count - 1));
    }
    return result;
}

} // namespace Vantrel
