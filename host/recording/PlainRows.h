#pragma once

// The rows of a delimited text that hold nothing but plain decimals, the bulk of a recording: read
// as they are scanned.

#include "host/recording/TextCells.h"

#include <cstddef>

namespace Vantrel {

/// What a recording's rows look like: how many cells a row has, which one is the time (none: npos),
/// the delimiter between the cells and the decimal separator.
struct RowShape {
    static constexpr std::size_t kMostColumns = 16;
    std::size_t columns = 0;
    std::size_t timeColumn = 0;
    char delimiter = ',';
    char point = '.';
    /// The delimiters a row ends in after its last cell (as the header did).
    std::size_t trailingDelimiters = 0;
};

/// One row read: the time as written, and the sample of every other column.
struct PlainRow {
    PlainDecimal time;
    float samples[RowShape::kMostColumns];
};

/// Reads the row at row when the shape has at most kMostColumns columns, every cell is a plain
/// decimal that plainDecimalValue reads (the time as a double, the others as floats) and the row ends
/// in LF (or CR LF) before end, after a delimiter where the shape's rows end in one. Returns where the
/// next line starts, or null.
const char* readPlainRow(const char* row, const char* end, const RowShape& shape, PlainRow& out);

} // namespace Vantrel
