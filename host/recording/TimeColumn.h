#pragma once

#include "host/recording/TextCells.h"
#include "host/recording/Workers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantrel {

/// The times of a delimited text's time column, in seconds, held exactly in little memory. Times
/// written as plain decimals are kept as whole counts of the finest decimal written, in runs of equal
/// steps: a regular column takes a few bytes whatever its length. Where that cannot hold them (a time
/// with an exponent or too many digits, or steps too irregular for runs to pay) every time is kept as
/// a double. Reading the rows in order costs no search.
class TimeColumn {
public:
    /// scale: seconds per unit of the column (1e-3 for milliseconds).
    explicit TimeColumn(double scale = 1.0) : mScale(scale) {}

    /// Appends a time written as a plain decimal that plainDecimalValue reads as a double.
    void push(const PlainDecimal& time) {
        // Most times continue the last run in its units.
        if (!mDoubles && time.decimals == mDecimals && !mRuns.empty() && time.digits < kExactIntegers &&
            (time.digits != 0 || !time.negative)) {
            Run& run = mRuns.back();
            const auto units = time.negative ? -static_cast<std::int64_t>(time.digits)
                                             : static_cast<std::int64_t>(time.digits);
            if (run.count >= 2 && units == run.first + run.step * static_cast<std::int64_t>(run.count)) {
                ++run.count;
                ++mSize;
                return;
            }
        }
        pushAnother(time);
    }
    /// Appends a time written otherwise, read as value (in the column's unit).
    void push(double value);

    /// Appends every time of other, a column of the same scale: the times read are those of
    /// pushing other's times here one by one.
    void append(const TimeColumn& other);

    std::size_t size() const { return mSize; }
    /// Seconds per unit of the column.
    double scale() const { return mScale; }
    /// The times of rows first .. first + count - 1, in seconds, to out.
    void copy(std::size_t first, std::size_t count, double* out) const;
    /// The first row i of from .. to - 1 (from at least 1) whose time and the previous row's make
    /// found(i, time, previous) true, or to when none does. found is called from several threads at
    /// once when workers are given, in no particular order of rows.
    template <class Found>
    std::size_t findStep(std::size_t from, std::size_t to, const Found& found,
                         Workers* workers = nullptr) const;
    /// A row's time in seconds: its value times the scale.
    double operator[](std::size_t row) const {
        if (!mDoubles && holds(mRuns[mLastRun], row))
            return valueIn(mRuns[mLastRun], row);
        return lookUp(row);
    }

private:
    // Rows row .. row + count - 1 hold first, first + step, ... (in units of 10^-mDecimals).
    struct Run {
        std::int64_t first;
        std::int64_t step;
        std::size_t row;
        std::size_t count;
    };

    void pushAnother(const PlainDecimal& time);
    void pushUnits(std::int64_t units);
    void pushRun(const Run& run);
    bool rescale(int decimals);
    void keepDoubles();
    double lookUp(std::size_t row) const;
    static bool holds(const Run& run, std::size_t row) { return row >= run.row && row - run.row < run.count; }
    // A count of units over the exact power of ten rounds as the decimal it stands for.
    double unitsValue(std::int64_t units) const {
        return static_cast<double>(units) / kExactPowersOfTen[mDecimals] * mScale;
    }
    double valueIn(const Run& run, std::size_t row) const {
        return unitsValue(run.first + run.step * static_cast<std::int64_t>(row - run.row));
    }

    double mScale;
    int mDecimals = 0;
    std::vector<Run> mRuns;
    std::vector<double> mSeconds; // every time, once they are kept as doubles
    bool mDoubles = false;
    std::size_t mSize = 0;
    mutable std::size_t mLastRun = 0; // where the last lookup found its row
};

template <class Found>
std::size_t TimeColumn::findStep(std::size_t from, std::size_t to, const Found& found,
                                 Workers* workers) const {
    const auto find = [this, &found](std::size_t first, std::size_t last) {
        constexpr std::size_t kBlock = 1024;
        double times[kBlock];
        double previous = (*this)[first - 1];
        for (std::size_t at = first; at < last; at += kBlock) {
            const std::size_t n = std::min(kBlock, last - at);
            copy(at, n, times);
            for (std::size_t k = 0; k < n; ++k) {
                if (found(at + k, times[k], previous))
                    return at + k;
                previous = times[k];
            }
        }
        return last;
    };
    constexpr std::size_t kFewRows = 1 << 16; // not worth the threads
    if (workers == nullptr || workers->Threads() < 2 || to - std::min(from, to) < kFewRows)
        return from < to ? find(from, to) : to;
    const std::size_t parts = workers->Parts();
    std::vector<std::size_t> first(parts, to);
    workers->Run(parts, [&](std::size_t p) {
        const std::size_t begin = from + (to - from) * p / parts;
        const std::size_t end = from + (to - from) * (p + 1) / parts;
        const std::size_t at = find(begin, end);
        first[p] = at < end ? at : to;
    });
    return *std::min_element(first.begin(), first.end());
}

} // namespace Vantrel
