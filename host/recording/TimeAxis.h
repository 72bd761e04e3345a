#pragma once

#include "host/recording/TimeColumn.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

namespace Vantrel {

/// Where a time column fails: the row (from 0) and why.
/// The smallest period beside a record's times (times up to T need a period of at least T times
/// this): a step of 2^-46 of the times is known to within 1/64, so the import tells such times apart
/// and the export writes them apart again.
inline constexpr double kTimeResolution = 0x1p-46;

struct TimeAxisFault {
    std::size_t row = 0;
    std::string message;
};

/// The tick period (seconds) of a time column in seconds, or the first fault. The times must
/// increase strictly; no step may differ from the mean step by more than half of it and no time
/// may lie more than one mean step off the regular grid that starts at the first time, which
/// allows for times printed with few digits. A period within 1e-6 of an integer rate is taken as
/// that rate exactly, since the printed times only approximate it. Needs at least two rows.
/// times: rows first .. first + count - 1 of the column; workers, when given, look at parts of them
/// at once.
std::optional<double> periodFromTimes(const TimeColumn& times, std::size_t first, std::size_t count,
                                      TimeAxisFault& fault, Workers* workers = nullptr);

/// The checks periodFromTimes makes of the steps of rows first .. first + count - 1 of a column
/// (count at least 2), one step at a time: where no step fails them, periodFromTimes gives period().
class TimeAxisSteps {
public:
    TimeAxisSteps(const TimeColumn& times, std::size_t first, std::size_t count);

    /// Whether the step from previous to the time of row (of the column) does not increase, is more
    /// than half the mean step off it, or ends more than a mean step off the grid.
    bool fails(std::size_t row, double time, double previous) const {
        return !(time > previous) || offStep(time - previous) || offGrid(row, time);
    }
    bool offStep(double step) const { return std::abs(step - mMeanStep) > 0.5 * mMeanStep; }
    bool offGrid(std::size_t row, double time) const {
        return offGridAt(static_cast<double>(row - mFirst), time);
    }
    /// offGrid for the row that many steps after the first (a whole number).
    bool offGridAt(double steps, double time) const {
        return std::abs(time - (mFirstTime + steps * mMeanStep)) > mMeanStep;
    }
    /// Where the grid puts the time of row (of the column).
    double expectedAt(std::size_t row) const {
        return mFirstTime + static_cast<double>(row - mFirst) * mMeanStep;
    }
    double meanStep() const { return mMeanStep; }
    /// The tick period: the mean step, or the integer rate it lies within 1e-6 of.
    double period() const;

private:
    std::size_t mFirst;
    double mFirstTime;
    double mMeanStep;
};

} // namespace Vantrel
