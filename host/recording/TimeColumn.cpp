/*
 * Builds and reads a column of times held either as runs of evenly spaced whole counts or, once
 * those fail or take too much room, as doubles. A pushed time that does not simply continue the
 * last run ends in pushUnits, which grows or starts a run, or in push(double), which gives the
 * runs up. That change goes one way and converts the earlier rows too, so a column is wholly in
 * one form and mDoubles says which. A time with more decimals first rescales every run.
 */
#include "host/recording/TimeColumn.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Vantrel {

namespace {

constexpr auto kExactUnits = static_cast<std::int64_t>(kExactIntegers);
constexpr int kMostDecimals = 22;    // 10^22 is the largest exact power of ten
constexpr std::size_t kFewRuns = 64; // runs kept even when they are short

// value * 10^power when its magnitude stays below kExactUnits.
bool timesPowerOfTen(std::int64_t& value, int power) {
    // Tested before multiplying, so the product cannot overflow. After false, value may already
    // hold some of the factors and must not be used.
    for (int k = 0; k < power; ++k) {
        if (std::llabs(value) >= kExactUnits / 10)
            return false;
        value *= 10;
    }
    return true;
}

} // namespace

void TimeColumn::pushAnother(const PlainDecimal& time) {
    auto units = static_cast<std::int64_t>(time.digits);
    // The order of the tests counts: the digits are known to fit before units is multiplied, and a
    // finer time rescales the runs before its power is taken, which is then 0. With mDecimals 3,
    // 1.5 arrives as digits 15 and decimals 1 and becomes 1500 units. Minus zero goes to the
    // doubles, since a whole count cannot hold its sign.
    if (mDoubles || time.decimals > kMostDecimals || time.digits >= static_cast<std::uint64_t>(kExactUnits) ||
        (time.negative && time.digits == 0) || (time.decimals > mDecimals && !rescale(time.decimals)) ||
        !timesPowerOfTen(units, mDecimals - time.decimals)) {
        double value = 0.0;
        plainDecimalValue(time, value);
        push(value);
        return;
    }
    pushUnits(time.negative ? -units : units);
}

void TimeColumn::push(double value) {
    // Earlier rows are converted first, so that mSeconds stays in row order.
    keepDoubles();
    mSeconds.push_back(value * mScale);
    ++mSize;
}

// A run of one row has no step yet and takes whatever comes next: 0, 1, 2, 5, 9 becomes 0, 1, 2
// with step 1, then 5, 9 with step 4.
void TimeColumn::pushUnits(std::int64_t units) {
    if (mRuns.empty()) {
        mRuns.push_back({units, 0, 0, 1});
    } else if (Run& run = mRuns.back(); run.count == 1) {
        run.step = units - run.first;
        run.count = 2;
    } else if (units - (run.first + run.step * static_cast<std::int64_t>(run.count - 1)) == run.step) {
        ++run.count;
    } else {
        mRuns.push_back({units, 0, mSize, 1});
    }
    ++mSize;
    // Runs that hold a few rows each take more room than the doubles.
    if (mRuns.size() > kFewRuns && mRuns.size() * sizeof(Run) > mSize * sizeof(double) / 2)
        keepDoubles();
}

// Pushes first, first + step, ... as pushUnits does one by one: once three are in, the last run
// holds the last two with this step, and the rest continue it.
void TimeColumn::pushRun(const Run& run) {
    // Two would not do when the last run holds a single row: after 10, the times 20, 21, 22 join
    // 20 to the 10, start a run at 21 and set its step at 22.
    const std::size_t one = std::min<std::size_t>(run.count, 3);
    for (std::size_t k = 0; k < one; ++k) {
        const std::int64_t units = run.first + run.step * static_cast<std::int64_t>(k);
        // Tested on each pass, as pushUnits may have just turned the column to doubles.
        if (!mDoubles) {
            pushUnits(units);
            continue;
        }
        mSeconds.push_back(unitsValue(units));
        ++mSize;
    }
    if (run.count <= one)
        return;
    if (mDoubles) {
        for (std::size_t k = one; k < run.count; ++k)
            mSeconds.push_back(unitsValue(run.first + run.step * static_cast<std::int64_t>(k)));
        mSize += run.count - one;
        return;
    }
    mRuns.back().count += run.count - one;
    mSize += run.count - one;
}

void TimeColumn::append(const TimeColumn& other) {
    if (other.mSize == 0)
        return;
    if (!mDoubles && !other.mDoubles) {
        // A copy, because rescale changes its column and other is still read below if the copy
        // cannot be made finer.
        TimeColumn finer = other;
        const int decimals = std::max(mDecimals, other.mDecimals);
        if ((decimals == mDecimals || rescale(decimals)) &&
            (decimals == finer.mDecimals || finer.rescale(decimals))) {
            for (const Run& run : finer.mRuns)
                pushRun(run);
            return;
        }
    }
    keepDoubles();
    mSeconds.reserve(mSize + other.mSize);
    // other[row] has the scale in it already, so it is stored unscaled, unlike the value in push.
    for (std::size_t row = 0; row < other.mSize; ++row)
        mSeconds.push_back(other[row]);
    mSize += other.mSize;
}

// Counts every run in finer units; false (the times kept as doubles) when they would grow too large.
bool TimeColumn::rescale(int decimals) {
    const int power = decimals - mDecimals;
    // Worked on apart, so that a run that does not fit leaves mRuns and mDecimals matching for
    // keepDoubles to convert.
    std::vector<Run> finer = mRuns;
    for (Run& run : finer) {
        // The rows between lie within the two ends, so checking those is enough. From tenths to
        // thousandths, 1, 2, 3 gets the ends 100 and 300 and the step (300 - 100) / 2 = 100.
        std::int64_t last = run.first + run.step * static_cast<std::int64_t>(run.count - 1);
        if (!timesPowerOfTen(run.first, power) || !timesPowerOfTen(last, power)) {
            keepDoubles();
            return false;
        }
        run.step = run.count > 1 ? (last - run.first) / static_cast<std::int64_t>(run.count - 1) : 0;
    }
    mRuns = std::move(finer);
    mDecimals = decimals;
    return true;
}

void TimeColumn::keepDoubles() {
    if (mDoubles)
        return;
    mSeconds.reserve(mSize);
    for (const Run& run : mRuns)
        for (std::size_t k = 0; k < run.count; ++k)
            mSeconds.push_back(unitsValue(run.first + run.step * static_cast<std::int64_t>(k)));
    mRuns = {};
    mDoubles = true;
}

void TimeColumn::copy(std::size_t first, std::size_t count, double* out) const {
    if (count == 0)
        return;
    if (mDoubles) {
        std::copy_n(mSeconds.begin() + static_cast<std::ptrdiff_t>(first), count, out);
        return;
    }
    // The last run starting at or before first; there is one, since the first run starts at row 0.
    auto run = std::upper_bound(mRuns.begin(), mRuns.end(), first,
                                [](std::size_t r, const Run& run) { return r < run.row; }) -
               1;
    // Both branches below divide and then scale, as unitsValue does, so that copy and operator[]
    // give the same double for a row.
    const double power = kExactPowersOfTen[mDecimals];
    for (std::size_t row = first; row < first + count; ++run) {
        const std::size_t last = std::min(first + count, run->row + run->count);
        const std::int64_t start = run->first + run->step * static_cast<std::int64_t>(row - run->row);
        const std::int64_t step = run->step;
        const std::size_t n = last - row;
        double* to = out + (row - first);
        if (n <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
            static_cast<std::uint64_t>(std::llabs(step)) * n < kExactIntegers) {
            // Every count of units and every step times k is an exact double: the same units, in
            // arithmetic that vectorises.
            const auto base = static_cast<double>(start);
            const auto delta = static_cast<double>(step);
            const auto count = static_cast<std::int32_t>(n);
            for (std::int32_t k = 0; k < count; ++k)
                to[k] = (base + delta * static_cast<double>(k)) / power * mScale;
        } else {
            for (std::size_t k = 0; k < n; ++k)
                to[k] = static_cast<double>(start + step * static_cast<std::int64_t>(k)) / power * mScale;
        }
        row = last;
    }
}

double TimeColumn::lookUp(std::size_t row) const {
    if (mDoubles)
        return mSeconds[row];
    // Reading in order leaves a run only for the next one, so that is tried before the binary
    // search.
    if (mLastRun + 1 < mRuns.size() && holds(mRuns[mLastRun + 1], row)) {
        ++mLastRun;
    } else {
        const auto after = std::upper_bound(mRuns.begin(), mRuns.end(), row,
                                            [](std::size_t r, const Run& run) { return r < run.row; });
        mLastRun = static_cast<std::size_t>(after - mRuns.begin()) - 1;
    }
    return valueIn(mRuns[mLastRun], row);
}

} // namespace Vantrel
