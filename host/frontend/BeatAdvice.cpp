/*
 * Words two hints for the user about options that leave the analysis too little to work with: a
 * minimum period too long for the pressure's beats, and a stretch too short for a loop. Both
 * functions return an empty string when there is nothing to say.
 */
#include "host/frontend/BeatAdvice.h"

#include "host/recording/TextCells.h"

#include <cmath>

namespace Vantrel {

namespace {

// Rounded down to two significant digits.
double roundedDown(double value) {
    // The value must be positive for the logarithm. For 0.437 the unit is 0.01, and floor(43.7) *
    // 0.01 gives 0.43.
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 1.0);
    return std::floor(value / unit) * unit;
}

std::string seconds(double value) {
    return roundedNumberText(value) + " s";
}

} // namespace

std::string minPeriodAdvice(const PressureBeats& beats, std::optional<double> minPeriod) {
    // Written as a negated comparison so that a NaN period gives no advice either. With a typical
    // beat of 0.874 s the bound is 0.6555 s, so 0.7 s is answered with a suggestion of 0.43.
    if (!minPeriod || !(beats.typicalPeriod > 0.0) || *minPeriod <= 0.75 * beats.typicalPeriod)
        return {};
    return "--min-period " + seconds(*minPeriod) +
           " is longer than three quarters of the pressure's beat (typically " +
           seconds(beats.typicalPeriod) + "); try --min-period " +
           roundedNumberText(roundedDown(beats.typicalPeriod / 2.0));
}

std::string shortStretchText(const Recording& recording, std::size_t pressure,
                             const std::pair<HostTickPosition, HostTickPosition>& stretch) {
    // Tick numbers belong to their record, so a length can be taken only within one.
    if (stretch.first.record != stretch.second.record)
        return {};
    const double period = findPressureBeats(recording, pressure, std::nullopt).typicalPeriod;
    const Record& record = recording.record(stretch.first.record);
    const double length = static_cast<double>(stretch.second.tick - stretch.first.tick) * record.tickPeriod();
    // End-diastoles one period apart put at least two of them inside a stretch of two periods.
    // With beats of 0.5 s, a stretch of 0.8 s gets the hint and one of 1 s does not.
    if (!(period > 0.0) || length >= 2.0 * period)
        return {};
    const auto at = [&](LONG tick) {
        return seconds(record.startTime() + static_cast<double>(tick) * record.tickPeriod());
    };
    return "the stretch from " + at(stretch.first.tick) + " to " + at(stretch.second.tick) + " lasts " +
           seconds(length) + ", less than two beats of the pressure (typically " + seconds(period) +
           " a beat), and a loop runs from one end-diastole to the next inside it; widen --from and --to";
}

} // namespace Vantrel
