#include "host/recording/PlainRows.h"

namespace Vantrel {

const char* readPlainRow(const char* row, const char* end, const RowShape& shape, PlainRow& out) {
    if (shape.columns > RowShape::kMostColumns)
        return nullptr;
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
