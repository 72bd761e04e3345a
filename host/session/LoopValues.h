#pragma once

#include "host/recording/BulkMemory.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace Vantrel {

/// The loops' parameter values: one column per parameter, one value per loop in each, a column's
/// values side by side in the order of the loops (so that a column is written or read in one sweep,
/// and many loops' values lie in whole large pages). NaN where there is no value.
///
/// A column holds floats while every value written to it is a float exactly, to the bit (as most
/// columns' values are); from the first that is not, it holds doubles. Either way it gives back each
/// value as it was written.
class LoopValues {
public:
    LoopValues() = default;
    /// columns of rows values each, NaN.
    LoopValues(std::size_t columns, std::size_t rows);
    /// The same, the values undefined until written: for a writer of every one of them that writes
    /// each column in the order of its rows.
    static LoopValues unwritten(std::size_t columns, std::size_t rows);
    /// Each row's values in turn; NaN in the columns a row is short of.
    static LoopValues fromRows(const std::vector<std::vector<double>>& rows);

    std::size_t columns() const { return mColumns; }
    std::size_t rows() const { return mRows; }
    /// Writes a value. Columns may be written side by side on several threads, each by one of them.
    void set(std::size_t row, std::size_t c, double v);
    double operator()(std::size_t row, std::size_t c) const {
        return mWide[c].empty() ? static_cast<double>(mNarrow[c * mRows + row]) : mWide[c][row];
    }
    /// The value, NaN for a row or column beyond the values.
    double at(std::size_t row, std::size_t c) const {
        return row < mRows && c < mColumns ? (*this)(row, c) : std::numeric_limits<double>::quiet_NaN();
    }
    /// Whether a column holds floats.
    bool narrow(std::size_t c) const { return mWide[c].empty(); }

private:
    std::size_t mColumns = 0;
    std::size_t mRows = 0;
    bool mFilled = false;                  // every value defined from the start (NaN), not unwritten
    BulkVector<float> mNarrow;             // every column's floats
    std::vector<BulkVector<double>> mWide; // a column's doubles, from its first value not a float
};

} // namespace Vantrel
