/*
 * Finds the beats in one pressure channel and sums them up as a count, rises and a typical period,
 * which the command line turns into advice when loops are missing. The samples are read twice: the
 * first pass over all spans sets one detection height from the spread of their values, the second
 * runs a peak detector over each span with that height. The recording is only read and nothing is
 * shared between calls, so a search can run on a thread of its own.
 */
#include "host/frontend/PressureBeats.h"

#include "host/engine/PeakDetector.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Vantrel {

namespace {

// Ticks of one record, from included and to excluded.
struct Span {
    std::int32_t record;
    Tick from, to;
};

std::vector<Span> spansOf(const Recording& recording,
                          const std::optional<std::pair<HostTickPosition, HostTickPosition>>& stretch) {
    std::vector<Span> spans;
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        Tick from = 0, to = recording.record(r).tickCount();
        if (stretch) {
            if (r < stretch->first.record || r > stretch->second.record)
                continue;
            // Clamping from into the record, then to no lower than from, keeps a span from having
            // a negative length; it can be empty.
            if (r == stretch->first.record)
                from = std::clamp<Tick>(stretch->first.tick, 0, to);
            if (r == stretch->second.record)
                to = std::clamp<Tick>(stretch->second.tick, from, to);
        }
        spans.push_back({r, from, to});
    }
    return spans;
}

// The values at fractions low <= high of the way through values in order; values are left
// reordered. The low one lies among those the high one's selection put before it.
std::pair<double, double> percentiles(std::vector<float>& values, double low, double high) {
    // Needs at least one value, since size() - 1 wraps at zero. The index is cut to a whole
    // number: of 1000 values, 0.05 gives index 49 and 0.95 gives 949.
    const auto at = [&](double fraction) {
        return values.begin() +
               static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1));
    };
    const auto upper = at(high), lower = at(low);
    std::nth_element(values.begin(), upper, values.end());
    std::nth_element(values.begin(), lower, upper);
    return {*lower, *upper};
}

} // namespace

double PressureBeats::suggestedPeakHeight() const {
    const double half = typicalRise / 2.0;
    // Also true for NaN, so the logarithm below gets a positive number.
    if (!(half > 0.0))
        return 0.0;
    // Rounds down to two significant digits: a typical rise of 94.6 has half 47.3, unit 1 and
    // result 47.
    const double unit = std::pow(10.0, std::floor(std::log10(half)) - 1.0);
    return std::floor(half / unit) * unit;
}

PressureBeats findPressureBeats(const Recording& recording, std::size_t channel,
                                const std::optional<std::pair<HostTickPosition, HostTickPosition>>& stretch) {
    const std::vector<Span> spans = spansOf(recording, stretch);
    std::size_t ticks = 0;
    for (const Span& span : spans)
        ticks += static_cast<std::size_t>(span.to - span.from);
    std::vector<float> all;
    all.reserve(ticks);
    for (const Span& span : spans)
        for (const float v :
             recording.record(span.record)
                 .samples(channel)
                 .subspan(static_cast<std::size_t>(span.from), static_cast<std::size_t>(span.to - span.from)))
            if (std::isfinite(v))
                all.push_back(v);
    PressureBeats beats;
    if (all.size() < 2)
        return beats;
    const auto [low, high] = percentiles(all, 0.05, 0.95);
    // Percentiles keep a few stray spikes from setting the height: 6 and 118 give 56.
    const double height = (high - low) / 2.0;
    if (!(height > 0.0))
        return beats;
    all = {};
    // The detector takes doubles: the samples go through it a block at a time.
    constexpr std::size_t kBlock = 4096;
    std::vector<double> block(kBlock);
    std::vector<double> rises, periods;
    for (const Span& span : spans) {
        const std::span<const float> values =
            recording.record(span.record)
                .samples(channel)
                .subspan(static_cast<std::size_t>(span.from), static_cast<std::size_t>(span.to - span.from));
        // A fresh detector for each span keeps a peak in one record from depending on the samples
        // of another.
        PeakDetector detector(height, 0);
        std::vector<PeakDetector::Peak> peaks;
        for (std::size_t from = 0; from < values.size(); from += kBlock) {
            const std::size_t n = std::min(kBlock, values.size() - from);
            std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(from), n, block.begin());
            detector.feed(std::span<const double>(block.data(), n), peaks);
        }
        // Only neighbours within a span are paired, so gaps between records never count as
        // periods.
        for (std::size_t k = 1; k < peaks.size(); ++k)
            periods.push_back(static_cast<double>(peaks[k].tick - peaks[k - 1].tick) *
                              recording.record(span.record).tickPeriod());
        std::size_t since = 0;
        for (const PeakDetector::Peak& peak : peaks) {
            const auto at = static_cast<std::size_t>(peak.tick);
            // Starting at the peak's own value gives a rise of 0 where no lower finite sample
            // precedes it. The search runs from the previous peak, or the span's start for the
            // first.
            double trough = values[at];
            for (std::size_t i = since; i < at; ++i)
                if (std::isfinite(values[i]))
                    trough = std::min(trough, static_cast<double>(values[i]));
            rises.push_back(static_cast<double>(values[at]) - trough);
            since = at;
        }
    }
    beats.count = rises.size();
    if (rises.empty())
        return beats;
    std::sort(rises.begin(), rises.end());
    beats.smallestRise = rises.front();
    // The upper median: of four rises, the third smallest.
    beats.typicalRise = rises[rises.size() / 2];
    beats.largestRise = rises.back();
    if (!periods.empty()) {
        std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2),
                         periods.end());
        beats.typicalPeriod = periods[periods.size() / 2];
    }
    return beats;
}

} // namespace Vantrel
