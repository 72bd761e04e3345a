#include "host/recording/PlainRows.h"

#include <bit>

namespace Vantrel {

namespace {

// A row of short cells, each a number detail::shortNumber reads after an optional '-' (at most 15
// bytes), with 16 bytes readable after each '-'. Returns where the next line starts, or null where the
// row must be read the general way (it may still be a plain row).
const char* readShortRow(const char* row, const RowShape& shape, PlainRow& out) {
    const char* cell = row;
    for (std::size_t c = 0; c < shape.columns; ++c) {
        PlainDecimal number;
        number.negative = *cell == '-';
        const char* cellEnd = detail::shortNumber(cell + (number.negative ? 1 : 0), shape.point, number);
        if (cellEnd == nullptr)
            return nullptr;
        if (c == shape.timeColumn)
            out.time = number; // 14 digits at most: plainDecimalValue reads it as a double
        else if (!plainDecimalValue(number, out.samples[c]))
            return nullptr;
        if (c + 1 < shape.columns) {
            if (*cellEnd != shape.delimiter)
                return nullptr;
        } else {
            cellEnd += *cellEnd == '\r' ? 1 : 0;
            if (*cellEnd != '\n')
                return nullptr;
        }
        cell = cellEnd + 1;
    }
    return cell;
}

// The bytes readShortRow may read of a row: each cell of at most 17 bytes with its delimiter, and the
// 16 read after the last one's '-'.
constexpr std::ptrdiff_t kShortCellBytes = 17;
constexpr std::ptrdiff_t kShortRowRoom =
    static_cast<std::ptrdiff_t>(RowShape::kMostColumns) * kShortCellBytes + kShortCellBytes;

} // namespace

const char* readPlainRow(const char* row, const char* end, const RowShape& shape, PlainRow& out) {
    if (shape.columns > RowShape::kMostColumns)
        return nullptr;
    if (std::endian::native == std::endian::little && end - row >= kShortRowRoom)
        if (const char* next = readShortRow(row, shape, out))
            return next;
    const char* cell = row;
    for (std::size_t c = 0; c < shape.columns; ++c) {
        PlainDecimal number;
        const char* cellEnd = scanPlainDecimal(cell, end, shape.point, number);
        if (!cellEnd || cellEnd == end)
            return nullptr;
        if (c + 1 < shape.columns) {
            if (*cellEnd != shape.delimiter)
                return nullptr;
        } else if (*cellEnd == '\r' && cellEnd + 1 != end) {
            ++cellEnd;
        }
        if (c == shape.timeColumn) {
            if (number.digits >= kExactIntegers || number.decimals > 22)
                return nullptr;
            out.time = number;
        } else if (!plainDecimalValue(number, out.samples[c])) {
            return nullptr;
        }
        cell = cellEnd + 1;
    }
    return cell[-1] == '\n' ? cell : nullptr;
}

} // namespace Vantrel
