#pragma once

// The rows of a delimited text that hold nothing but plain decimals, the bulk of a recording: read
// as they are scanned, a long run of them by several threads at once.

#include "host/recording/TextCells.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace Vantrel {

/// What a recording's rows look like: how many cells a row has, which one is the time (none: npos),
/// the delimiter between the cells and the decimal separator.
struct RowShape {
    static constexpr std::size_t kMostColumns = 16;
    std::size_t columns = 0;
    std::size_t timeColumn = 0;
    char delimiter = ',';
    char point = '.';
};

/// One row read: the time as written, and the sample of every other column.
struct PlainRow {
    PlainDecimal time;
    float samples[RowShape::kMostColumns];
};

/// Reads the row at row when the shape has at most kMostColumns columns, every cell is a plain
/// decimal that plainDecimalValue reads (the time as a double, the others as floats) and the row ends
/// in LF (or CR LF) before end. Returns where the next line starts, or null.
const char* readPlainRow(const char* row, const char* end, const RowShape& shape, PlainRow& out);

/// Rows of plain decimals read from stretches of whole lines by threads of their own.
class PlainRowsInParallel {
public:
    /// The rows of one stretch, its columns' samples apart (the time column's left empty).
    struct Stretch {
        std::vector<std::vector<float>> columns;
        std::vector<PlainDecimal> times;
        std::size_t rows = 0;
        std::size_t bytes = 0; // the lines read, their ends included
        bool whole = false;    // every line of the stretch was such a row
    };

    /// Splits the whole lines at the start of text into stretches, one a thread, and reads each as
    /// far as its lines are rows of plain decimals. The stretches after the first one that is not
    /// whole hold nothing. Their room is kept from one call to the next.
    void read(std::string_view text, const RowShape& shape, unsigned threads);
    const std::vector<Stretch>& stretches() const { return mStretches; }

private:
    std::vector<Stretch> mStretches;
};

} // namespace Vantrel
