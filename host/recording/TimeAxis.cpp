#include "host/recording/TimeAxis.h"

#include "host/recording/TextCells.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace Vantrel {

namespace {

// Rows of a time column, numbered from 0.
struct Times {
    const TimeColumn& column;
    std::size_t first;
    std::size_t count;

    double operator[](std::size_t row) const { return column[first + row]; }
    std::size_t size() const { return count; }
    double front() const { return column[first]; }
    double back() const { return column[first + count - 1]; }
};

// A time for a message, rounded to a hundredth of the resolution (a step of the column), so that
// neighbouring times stay apart and printing noise goes: 0.0030000000000000027 is "0.003".
std::string timeText(double seconds, double resolution) {
    const int decimals =
        resolution > 0.0 ? std::clamp(static_cast<int>(std::ceil(-std::log10(resolution))) + 2, 0, 9) : 9;
    return fixedNumberText(seconds, decimals);
}

std::optional<std::size_t> firstNonIncreasing(const Times& times, Workers* workers) {
    const std::size_t end = times.first + times.count;
    const std::size_t row = times.column.findStep(
        times.first + 1, end, [](std::size_t, double time, double previous) { return !(time > previous); },
        workers);
    if (row == end)
        return std::nullopt;
    return row - times.first;
}

// The median step: what the column's steps mostly are, whatever one of them does.
double typicalStep(const Times& times) {
    std::vector<double> steps(times.size() - 1);
    for (std::size_t i = 1; i < times.size(); ++i)
        steps[i - 1] = times[i] - times[i - 1];
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

std::optional<TimeAxisFault> firstIrregular(const Times& times, const TimeAxisSteps& steps,
                                            Workers* workers) {
    const double meanStep = steps.meanStep();
    const auto text = [meanStep](double seconds) { return timeText(seconds, meanStep) + " s"; };
    const std::size_t end = times.first + times.count;
    const std::size_t row = times.column.findStep(
        times.first + 1, end,
        [&steps](std::size_t i, double time, double previous) {
            return steps.offStep(time - previous) || steps.offGrid(i, time);
        },
        workers);
    if (row == end)
        return std::nullopt;
    const std::size_t i = row - times.first;
    const double time = times[i];
    const double previous = times[i - 1];
    const double step = time - previous;
    const auto stepFault = [&](std::size_t at, double period) {
        return TimeAxisFault{at, "irregular time column: " + text(times[at]) + " follows " +
                                     text(times[at - 1]) + ", a step of " + text(times[at] - times[at - 1]) +
                                     " where the sample period is " + text(period)};
    };
    if (steps.offStep(step))
        return stepFault(i, typicalStep(times));
    // Off the grid of the mean step with every step near it: where the steps change (a rate that
    // changes within the record pulls the mean between its two periods, and the grid drifts from the
    // first rows on), the first step off the typical one (by more than 0.4 of it, so that a rate
    // halved is found whatever the rounding of its times) is the fault to name; the times drift only
    // where there is none.
    const double typical = typicalStep(times);
    const std::size_t changed = times.column.findStep(
        times.first + 1, end,
        [typical](std::size_t, double time, double previous) {
            return std::abs(time - previous - typical) > 0.4 * typical;
        },
        workers);
    if (changed != end)
        return stepFault(changed - times.first, typical);
    return TimeAxisFault{i, "irregular time column: " + text(time) + " where " + text(steps.expectedAt(row)) +
                                " was expected"};
}

double snappedToIntegerRate(double period) {
    const double rate = std::round(1.0 / period);
    if (rate >= 1.0 && std::abs(rate * period - 1.0) <= 1e-6)
        return 1.0 / rate;
    return period;
}

} // namespace

std::optional<double> periodFromTimes(const TimeColumn& column, std::size_t first, std::size_t count,
                                      TimeAxisFault& fault, Workers* workers) {
    const Times times{column, first, count};
    if (times.size() < 2) {
        fault = {0, "one data row: the time column gives no sample rate"};
        return std::nullopt;
    }
    if (const auto row = firstNonIncreasing(times, workers)) {
        const double resolution = std::abs(times[*row] - times[0]) / static_cast<double>(*row);
        fault = {*row, "time " + timeText(times[*row], resolution) + " s does not increase on " +
                           timeText(times[*row - 1], resolution) + " s"};
        return std::nullopt;
    }
    const TimeAxisSteps steps(column, first, count);
    if (auto irregular = firstIrregular(times, steps, workers)) {
        fault = std::move(*irregular);
        return std::nullopt;
    }
    return steps.period();
}

TimeAxisSteps::TimeAxisSteps(const TimeColumn& times, std::size_t first, std::size_t count)
    : mFirst(first), mFirstTime(times[first]),
      mMeanStep((times[first + count - 1] - mFirstTime) / static_cast<double>(count - 1)) {}

double TimeAxisSteps::period() const {
    return snappedToIntegerRate(mMeanStep);
}

} // namespace Vantrel
