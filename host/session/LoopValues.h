#pragma once

#include "host/recording/BulkMemory.h"

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace Vantrel {

/// The loops' parameter values: one column per parameter, one value per loop in each, a column's
/// values side by side in the order of the loops (so that a column is written or read in one sweep,
/// and many loops' values lie in whole large pages). NaN where there is no value.
class LoopValues {
public:
    LoopValues() = default;
    /// columns of rows values each, NaN.
    LoopValues(std::size_t columns, std::size_t rows);
    /// The same, the values undefined until written: for a writer of every one of them.
    static LoopValues unwritten(std::size_t columns, std::size_t rows);
    /// Each row's values in turn; NaN in the columns a row is short of.
    static LoopValues fromRows(const std::vector<std::vector<double>>& rows);

    std::size_t columns() const { return mColumns; }
    std::size_t rows() const { return mRows; }
    std::span<double> column(std::size_t c) { return {mValues.data() + c * mRows, mRows}; }
    std::span<const double> column(std::size_t c) const { return {mValues.data() + c * mRows, mRows}; }
    double& operator()(std::size_t row, std::size_t c) { return mValues[c * mRows + row]; }
    double operator()(std::size_t row, std::size_t c) const { return mValues[c * mRows + row]; }
    /// The value, NaN for a row or column beyond the values.
    double at(std::size_t row, std::size_t c) const {
        return row < mRows && c < mColumns ? (*this)(row, c) : std::numeric_limits<double>::quiet_NaN();
    }

private:
    std::size_t mColumns = 0;
    std::size_t mRows = 0;
    BulkVector<double> mValues;
};

} // namespace Vantrel
