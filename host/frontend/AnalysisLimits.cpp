/*
 * Refuses a recording whose sample rates or analysed samples lie outside what the analysis takes.
 * checkAnalysisLimits goes through the records in order, testing the rate before the samples, and
 * the first violation ends the check with an AnalysisLimitError. The small text helpers give its
 * message the record, channel, time and value concerned.
 */
#include "host/frontend/AnalysisLimits.h"

#include "host/recording/TextCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantrel {

namespace {

// The prefix is left out for a single record. Otherwise index 1 reads "record 2: ".
std::string recordText(const Recording& recording, std::int32_t record) {
    return recording.recordCount() > 1 ? "record " + std::to_string(record + 1) + ": " : std::string();
}

// A whole number in full: 1000000 rather than 1e+06.
std::string wholeNumber(double value) {
    // The buffer suits the limit constants passed here; fixed notation writes out each digit, so a
    // value of more than 32 digits would not fit.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0);
    return std::string(text, result.ptr);
}

// Six significant digits: 1e+09 rather than 999999999.9999999.
std::string roundedNumber(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

// The shortest text that reads back as the same float.
std::string sampleText(float sample) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, sample);
    return std::string(text, result.ptr);
}

// A NaN sample passes, because its comparison with the limit is false; an infinite one is refused.
void checkSamples(const Recording& recording, std::int32_t r, std::size_t channel) {
    const Record& record = recording.record(r);
    const auto samples = record.samples(channel);
    // Blocks without such a sample are passed over by a test of the whole block (which vectorises).
    constexpr std::size_t kBlock = 4096;
    // Shared by both loops: the first leaves it at the start of the block holding an offender, or
    // at or past the end when there is none, so the second loop then does nothing. With an
    // offender at tick 5000 it stops at 4096.
    std::size_t from = 0;
    for (; from < samples.size(); from += kBlock) {
        const std::size_t to = std::min(samples.size(), from + kBlock);
        // The limit is a float exactly: compared as floats.
        constexpr auto kLargest = static_cast<float>(kLargestSample);
        // Keeps the float test of the blocks and the double test below in agreement; a limit that
        // float cannot hold exactly could flag a block in which the second loop finds nothing.
        static_assert(static_cast<double>(kLargest) == kLargestSample);
        unsigned beyond = 0;
        for (std::size_t tick = from; tick < to; ++tick)
            beyond |= std::fabs(samples[tick]) > kLargest ? 1U : 0U;
        if (beyond != 0)
            break;
    }
    // Finds the first offending tick for the message. The time given there counts from the start
    // of the record.
    for (std::size_t tick = from; tick < samples.size(); ++tick)
        if (std::abs(samples[tick]) > kLargestSample)
            throw AnalysisLimitError(recordText(recording, r) + "the sample of " +
                                     quotedForMessage(formatChannelHeader(recording.channels()[channel])) +
                                     " at " + numberText(static_cast<double>(tick) * record.tickPeriod()) +
                                     " s is " + sampleText(samples[tick]) + ", beyond the " +
                                     wholeNumber(kLargestSample) + " in magnitude that the analysis takes");
}

} // namespace

// Both bounds are included, and a NaN rate fails because its comparisons are false.
bool rateFitsAnalysis(double samplesPerSecond) {
    return samplesPerSecond >= kLowestRate && samplesPerSecond <= kHighestRate;
}

std::string rateRangeText() {
    return wholeNumber(kLowestRate) + " to " + wholeNumber(kHighestRate);
}

void checkAnalysisLimits(const Recording& recording, const AnalysisChannels& channels) {
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        const double rate = recording.record(r).sampleRate();
        if (!rateFitsAnalysis(rate))
            throw AnalysisLimitError(recordText(recording, r) + "a sample rate of " + roundedNumber(rate) +
                                     " per second; the analysis takes " + rateRangeText());
        checkSamples(recording, r, channels.pressure);
        checkSamples(recording, r, channels.volume);
        if (channels.ecg)
            checkSamples(recording, r, *channels.ecg);
    }
}

} // namespace Vantrel
