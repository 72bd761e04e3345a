/*
 * Keeps the calibration cells in one row-major vector and changes its shape. Growing, inserting
 * and removing go through Relayout, which fills a new vector with empty values and copies the old
 * cells to the columns a mapping names. Reading tolerates a vector shorter than the counts, while
 * SetCell relies on Grow to complete it before writing.
 */
#include "workflow/CuvetteTable.h"

#include "core/NumericHelpers.h"

namespace Tarvik {

// Takes the column first, whereas SetCell takes the row first.
double CuvetteTable::GetCell(std::int32_t column, std::int32_t row) const {
    if (column < 0 || row < 0 || static_cast<std::uint32_t>(column) >= columns ||
        static_cast<std::uint32_t>(row) >= rows)
        return EmptyValue();
    const std::uint64_t index = std::uint64_t{static_cast<std::uint32_t>(row)} * columns + column;
    return index < cells.size() ? cells[index] : EmptyValue();
}

template <class MapColumn>
void CuvetteTable::Relayout(std::uint32_t newRows, std::uint32_t newColumns, MapColumn mapColumn) {
    std::vector<double> laid(std::size_t{newRows} * newColumns, EmptyValue());
    for (std::uint32_t r = 0; r < rows && r < newRows; ++r)
        for (std::uint32_t c = 0; c < columns; ++c) {
            // The mapping must stay below newColumns, since only negative results are filtered
            // out.
            const std::int64_t to = mapColumn(c);
            if (to >= 0)
                laid[std::size_t{r} * newColumns + static_cast<std::size_t>(to)] =
                    GetCell(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
        }
    // GetCell reads through the old counts and cells, so all three are replaced only after the
    // copy.
    cells = std::move(laid);
    rows = newRows;
    columns = newColumns;
}

void CuvetteTable::SetCell(std::int32_t row, std::int32_t column, double value) {
    if (row < 0 || column < 0)
        return;
    const auto r = static_cast<std::uint32_t>(row), c = static_cast<std::uint32_t>(column);
    Grow(r + 1, c + 1);
    cells[std::size_t{r} * columns + c] = value;
}

void CuvetteTable::Grow(std::uint32_t atLeastRows, std::uint32_t atLeastColumns) {
    // The last test catches a short vector: 2 by 3 with 4 cells is laid out again at the same
    // size, so that all 6 exist.
    if (atLeastRows > rows || atLeastColumns > columns || std::size_t{rows} * columns > cells.size())
        Relayout(std::max(rows, atLeastRows), std::max(columns, atLeastColumns),
                 [](std::uint32_t old) { return std::int64_t{old}; });
}

void CuvetteTable::RemoveColumn(std::int32_t column) {
    if (column < 0 || static_cast<std::uint32_t>(column) >= columns)
        return;
    const auto gone = static_cast<std::uint32_t>(column);
    // Removing column 1 of 3 maps 0 to 0, drops 1 and moves 2 to 1.
    Relayout(rows, columns - 1, [gone](std::uint32_t old) -> std::int64_t {
        if (old == gone)
            return -1;
        return old < gone ? std::int64_t{old} : std::int64_t{old} - 1;
    });
}

void CuvetteTable::InsertColumn(std::int32_t column) {
    if (column < 0)
        return;
    const auto at = static_cast<std::uint32_t>(column);
    // Inserting at 5 into 2 columns gives max(3, 6) = 6 columns: 0 and 1 stay, 2 to 5 are empty.
    Relayout(rows, std::max(columns + 1, at + 1),
             [at](std::uint32_t old) { return old < at ? std::int64_t{old} : std::int64_t{old} + 1; });
}

bool operator==(const CuvetteTable& a, const CuvetteTable& b) {
    return a.rows == b.rows && a.columns == b.columns && a.cells == b.cells;
}

} // namespace Tarvik
