/*
 * Refuses recordings whose sample rate or sample size the loop computation cannot take, and notes
 * where pressure or volume samples are missing. checkAnalysisLimits takes the records in order, in
 * each the rate first, then pressure, volume and any ECG, so the error names the first problem met
 * that way. The sorted tick lists it builds, one per record, are what MissingSamples::count
 * searches later.
 */
#include "host/session/AnalysisLimits.h"

#include "host/recording/TextCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace Vantrel {

namespace {

// Empty for a recording of one record, where a number would tell nothing; otherwise counted from
// 1, so index 0 reads "record 1: ".
std::string recordText(const Recording& recording, std::int32_t record) {
    return recording.recordCount() > 1 ? "record " + std::to_string(record + 1) + ": " : std::string();
}

// A whole number in full: 1000000 rather than 1e+06.
std::string wholeNumber(double value) {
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

// Checks the samples of a channel; the ticks of its missing samples are added to missing, when given.
void checkSamples(const Recording& recording, std::int32_t r, std::size_t channel,
                  std::vector<Tick>* missing = nullptr) {
    const Record& record = recording.record(r);
    const auto samples = record.samples(channel);
    // Blocks without such a sample, or a missing one, are passed over by a test of the whole block
    // (which vectorises).
    constexpr std::size_t kBlock = 4096;
    std::size_t from = 0;
    for (; from < samples.size(); from += kBlock) {
        const std::size_t to = std::min(samples.size(), from + kBlock);
        // The limit is a float exactly: compared as floats.
        constexpr auto kLargest = static_cast<float>(kLargestSample);
        static_assert(static_cast<double>(kLargest) == kLargestSample);
        unsigned beyond = 0, gaps = 0;
        for (std::size_t tick = from; tick < to; ++tick) {
            // NaN compares false here, so a missing sample is not refused, while an infinity
            // counts as beyond the limit.
            beyond |= std::fabs(samples[tick]) > kLargest ? 1U : 0U;
            gaps |= std::isnan(samples[tick]) ? 1U : 0U;
        }
        // Leaves from at the start of the block that holds the offending sample, where the search
        // below begins.
        if (beyond != 0)
            break;
        if (gaps != 0 && missing != nullptr)
            for (std::size_t tick = from; tick < to; ++tick)
                if (std::isnan(samples[tick]))
                    missing->push_back(static_cast<Tick>(tick));
    }
    // Runs only after the break above; otherwise from has already reached the end. The first
    // sample found throws, so the error gives the earliest tick.
    for (std::size_t tick = from; tick < samples.size(); ++tick)
        if (std::abs(samples[tick]) > kLargestSample)
            throw AnalysisLimitError(recordText(recording, r) + "the sample of " +
                                     quotedForMessage(formatChannelHeader(recording.channels()[channel])) +
                                     " at " + numberText(static_cast<double>(tick) * record.tickPeriod()) +
                                     " s is " + sampleText(samples[tick]) + ", beyond the " +
                                     wholeNumber(kLargestSample) + " in magnitude that the analysis takes");
}

} // namespace

// Both ends of the range are accepted; a NaN rate fails the comparisons and so does not fit.
bool rateFitsAnalysis(double samplesPerSecond) {
    return samplesPerSecond >= kLowestRate && samplesPerSecond <= kHighestRate;
}

std::string rateRangeText() {
    return wholeNumber(kLowestRate) + " to " + wholeNumber(kHighestRate);
}

std::int64_t MissingSamples::count(std::int32_t record, Tick first, Tick end) const {
    const std::vector<Tick>& missing = ticks.at(static_cast<std::size_t>(record));
    // Needs ascending ticks and first not after end. With ticks 3, 4 and 9 missing, first 4 and
    // end 9, the positions are 2 and 1: one missing sample, as end itself is left out.
    return std::lower_bound(missing.begin(), missing.end(), end) -
           std::lower_bound(missing.begin(), missing.end(), first);
}

MissingSamples checkAnalysisLimits(const Recording& recording, const AnalysisChannels& channels) {
    MissingSamples missing{channels, {}};
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        const double rate = recording.record(r).sampleRate();
        if (!rateFitsAnalysis(rate))
            throw AnalysisLimitError(recordText(recording, r) + "a sample rate of " + roundedNumber(rate) +
                                     " per second; the analysis takes " + rateRangeText());
        std::vector<Tick> pressure, volume;
        checkSamples(recording, r, channels.pressure, &pressure);
        checkSamples(recording, r, channels.volume, &volume);
        if (channels.ecg)
            checkSamples(recording, r, *channels.ecg);
        // Added even when nothing is missing, so that the index into ticks stays the record
        // number.
        std::vector<Tick>& either = missing.ticks.emplace_back();
        // set_union needs both lists ascending, as checkSamples fills them. A tick missing in both
        // channels counts once: 2, 5 and 5, 7 give 2, 5, 7.
        std::set_union(pressure.begin(), pressure.end(), volume.begin(), volume.end(),
                       std::back_inserter(either));
    }
    return missing;
}

} // namespace Vantrel
