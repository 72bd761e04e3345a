/*
 * Judges pressure beats against a minimum period, the spacing of the loops, a stretch or a number
 * of loops, and words the result as advice on why loops are missing. Most functions take beats the
 * caller has already found; shortStretch finds them itself over the whole recording.
 * shortStretchText calls shortStretch, while skippingText expects the interval that
 * skippingInterval returned. A typical beat not above zero counts as unknown, and minPeriodAdvice,
 * skippingInterval and shortStretch then report nothing.
 */
#include "host/session/BeatAdvice.h"

#include "host/recording/TextCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantrel {

namespace {

// Rounded down to two significant digits.
double roundedDown(double value) {
    // The unit is the place of the second significant digit: for 0.0675 the logarithm floors to
    // -2, the unit is 0.001, and 67.5 units become 67, giving 0.067. The value must be above zero,
    // as the logarithm has no finite result otherwise.
    const double unit = std::pow(10.0, std::floor(std::log10(value)) - 1.0);
    return std::floor(value / unit) * unit;
}

std::string seconds(double value) {
    return roundedNumberText(value) + " s";
}

} // namespace

std::string minPeriodAdvice(const PressureBeats& beats, std::optional<double> minPeriod) {
    // Written as a negated comparison so that a NaN beat is turned away along with zero; this also
    // keeps suggestedMinPeriod below from rounding a value that has no logarithm.
    if (!minPeriod || !(beats.typicalPeriod > 0.0) || *minPeriod <= 0.75 * beats.typicalPeriod)
        return {};
    return "--min-period " + seconds(*minPeriod) +
           " is longer than three quarters of the pressure's beat (typically " +
           seconds(beats.typicalPeriod) + "); try --min-period " +
           roundedNumberText(suggestedMinPeriod(beats));
}

double suggestedMinPeriod(const PressureBeats& beats) {
    return roundedDown(beats.typicalPeriod / 2.0);
}

std::optional<double> skippingInterval(const LoopTable& table, const PressureBeats& beats) {
    if (!(beats.typicalPeriod > 0.0))
        return std::nullopt;
    std::optional<double> shortest;
    // Only neighbouring rows of one record are compared, since a gap between records is no
    // interval between loops. Without two such rows, shortest stays empty and there is no answer.
    for (std::size_t i = 1; i < table.rows.size(); ++i)
        if (table.rows[i].record == table.rows[i - 1].record)
            shortest = std::min(shortest.value_or(HUGE_VAL), table.rows[i].time - table.rows[i - 1].time);
    if (!shortest || !(*shortest >= 1.5 * beats.typicalPeriod))
        return std::nullopt;
    return shortest;
}

std::string skippingText(double interval, const PressureBeats& beats) {
    return "the loops come " + seconds(interval) + " apart or more where the pressure beats every " +
           seconds(beats.typicalPeriod) + ": a minimum period between peaks passes over beats";
}

std::optional<ShortStretch> shortStretch(const Recording& recording, std::size_t pressure,
                                         const std::pair<HostTickPosition, HostTickPosition>& stretch) {
    // The record index must be checked before recording.record is called with it below, and ticks
    // of different records cannot be subtracted to give a length.
    if (stretch.first.record != stretch.second.record || stretch.first.record < 0 ||
        stretch.first.record >= recording.recordCount())
        return std::nullopt;
    const double period = findPressureBeats(recording, pressure, std::nullopt).typicalPeriod;
    const Record& record = recording.record(stretch.first.record);
    const auto at = [&](LONG tick) {
        return record.startTime() + static_cast<double>(tick) * record.tickPeriod();
    };
    const ShortStretch found{
        at(stretch.first.tick), at(stretch.second.tick),
        static_cast<double>(stretch.second.tick - stretch.first.tick) * record.tickPeriod(), period};
    // A stretch of exactly two beats already counts as long enough: with a beat of 0.12 s the
    // limit is 0.24 s.
    if (!(period > 0.0) || found.length >= 2.0 * period)
        return std::nullopt;
    return found;
}

std::string shortStretchText(const Recording& recording, std::size_t pressure,
                             const std::pair<HostTickPosition, HostTickPosition>& stretch) {
    const std::optional<ShortStretch> found = shortStretch(recording, pressure, stretch);
    if (!found)
        return {};
    return "the stretch from " + seconds(found->begin) + " to " + seconds(found->end) + " lasts " +
           seconds(found->length) + ", less than two beats of the pressure (typically " +
           seconds(found->period) + " a beat), and a loop runs from one end-diastole to the next inside it";
}

std::string risesText(const PressureBeats& beats, const std::string& unit) {
    const auto amount = [&](double v) {
        char text[32];
        // Three significant digits in general format need far less than the 32 characters, so the
        // result's error code is not looked at. Amounts from 1000 up come out with an exponent.
        const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 3).ptr;
        return std::string(text, end) + (unit.empty() ? "" : " " + unit);
    };
    return "rises " + amount(beats.smallestRise) + " to " + amount(beats.largestRise) +
           " in its beats (typically " + amount(beats.typicalRise) + ")";
}

bool fewLoops(std::size_t loops, const PressureBeats& beats, std::int32_t records) {
    // With 100 beats in one record the limit is 95: 92 loops plus 2 make 94, too few, while 93
    // loops pass. Without beats the limit is 0 and the answer is false.
    return static_cast<double>(loops + 2 * static_cast<std::size_t>(records)) <
           0.95 * static_cast<double>(beats.count);
}

} // namespace Vantrel
