#include "host/recording/PlainRows.h"

#include <algorithm>
#include <cstring>
#include <thread>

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

namespace {

// Reads rows from first on up to last, which ends a line, into the stretch.
void readStretch(const char* first, const char* last, const RowShape& shape,
                 PlainRowsInParallel::Stretch& into) {
    into.columns.resize(shape.columns);
    for (std::vector<float>& column : into.columns)
        column.clear();
    into.times.clear();
    into.rows = 0;
    PlainRow row;
    const char* at = first;
    while (at != last) {
        const char* next = readPlainRow(at, last, shape, row);
        if (next == nullptr)
            break;
        for (std::size_t c = 0; c < shape.columns; ++c) {
            if (c == shape.timeColumn)
                into.times.push_back(row.time);
            else
                into.columns[c].push_back(row.samples[c]);
        }
        ++into.rows;
        at = next;
    }
    into.bytes = static_cast<std::size_t>(at - first);
    into.whole = at == last;
}

} // namespace

void PlainRowsInParallel::read(std::string_view text, const RowShape& shape, unsigned threads) {
    // Stretches of about equal length, each ending with a line; a last line without its end is left.
    const std::size_t lastEnd = text.rfind('\n');
    const char* const stop = text.data() + (lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
    std::vector<const char*> bounds{text.data()};
    for (unsigned t = 1; t < threads; ++t) {
        const char* at = std::max(text.data() + (stop - text.data()) * t / threads, bounds.back());
        const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(stop - at));
        bounds.push_back(lf ? static_cast<const char*>(lf) + 1 : stop);
    }
    bounds.push_back(stop);
    mStretches.resize(threads);
    {
        std::vector<std::jthread> workers;
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back([&, t] { readStretch(bounds[t], bounds[t + 1], shape, mStretches[t]); });
        readStretch(bounds[0], bounds[1], shape, mStretches[0]);
    }
    bool whole = true;
    for (Stretch& stretch : mStretches) {
        if (!whole) {
            stretch.rows = 0;
            stretch.bytes = 0;
        }
        whole = whole && stretch.whole;
    }
}

} // namespace Vantrel
