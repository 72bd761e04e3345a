/*
 * Finds beats in a pressure channel from the samples alone and sums them up as rises and periods.
 * spansOf turns the stretch into one tick range per record, and both later passes go over these
 * ranges. The first pass takes the 5th and 95th percentiles, half of whose distance becomes the
 * peak detector's height; the second collects each peak's rise and the time since the peak before.
 * PressureBeatsMemo keeps the last result under a key made from the request and a sampling of the
 * data.
 */
#include "host/session/PressureBeats.h"

#include "host/engine/PeakDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vantrel {

namespace {

// A half-open range of ticks in one record, with 0 <= from <= to <= the record's length, so that
// its length can be cast to an unsigned size.
struct Span {
    std::int32_t record;
    Tick from, to;
};

std::vector<Span> spansOf(const Recording& recording,
                          const std::optional<std::pair<HostTickPosition, HostTickPosition>>& stretch) {
    std::vector<Span> spans;
    // With records of 1000 ticks, a stretch from record 0, tick 300 to record 2, tick 100 gives
    // 300 to 1000, 0 to 1000 and 0 to 100.
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        Tick from = 0, to = recording.record(r).tickCount();
        if (stretch) {
            if (r < stretch->first.record || r > stretch->second.record)
                continue;
            if (r == stretch->first.record)
                from = std::clamp<Tick>(stretch->first.tick, 0, to);
            // Clamped from below by from, so that an end before the start in the same record gives
            // an empty span, not a negative length.
            if (r == stretch->second.record)
                to = std::clamp<Tick>(stretch->second.tick, from, to);
        }
        spans.push_back({r, from, to});
    }
    return spans;
}

// The samples of the spans, one span at a time.
std::span<const float> samplesOf(const Recording& recording, std::size_t channel, const Span& span) {
    return recording.record(span.record)
        .samples(channel)
        .subspan(static_cast<std::size_t>(span.from), static_cast<std::size_t>(span.to - span.from));
}

// Floats as unsigned integers in the order of their values: a negative one with every bit flipped,
// any other with its sign bit set.
std::uint32_t orderKey(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // -1.0f (0xBF800000) becomes 0x407FFFFF, 0.0f becomes 0x80000000 and 1.0f (0x3F800000) becomes
    // 0xBF800000, so comparing the keys compares the values.
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// The finite samples of the spans at fractions low <= high of the way through them in order (none
// with fewer than two). The samples are counted by the upper half of their keys; only those in the
// two buckets that hold the ranks sought are then put in order.
std::optional<std::pair<float, float>> percentiles(const Recording& recording, std::size_t channel,
                                                   const std::vector<Span>& spans, double low, double high) {
    constexpr int kShift = 16;
    // 65536 counters stand in for a sorted copy of the samples, which for a long recording would
    // be far larger.
    std::vector<std::uint32_t> counts(std::size_t{1} << kShift);
    std::size_t finite = 0;
    for (const Span& span : spans)
        for (const float v : samplesOf(recording, channel, span))
            if (std::isfinite(v)) {
                ++counts[orderKey(v) >> kShift];
                ++finite;
            }
    if (finite < 2)
        return std::nullopt;
    const auto rankAt = [&](double fraction) {
        // Rounds down to a whole rank: of 1000 finite samples, 0.05 gives rank 49 and 0.95 gives
        // rank 949.
        return static_cast<std::size_t>(fraction * static_cast<double>(finite - 1));
    };
    struct Sought {
        std::size_t rank;     // among all the finite samples
        std::uint32_t bucket; // that holds it
        std::size_t before;   // samples in the buckets below
        std::vector<float> values;
    };
    Sought sought[2] = {{rankAt(low), 0, 0, {}}, {rankAt(high), 0, 0, {}}};
    for (Sought& s : sought) {
        std::size_t below = 0;
        // Stops at the bucket holding the rank, skipping empty ones. With counts 3, 0, 4 and rank
        // 5 it stops at the third bucket with 3 samples before, so the value sought is at index 2
        // there. It cannot run past the last bucket, since the rank is below the number of finite
        // samples.
        while (below + counts[s.bucket] <= s.rank)
            below += counts[s.bucket++];
        s.before = below;
        s.values.reserve(counts[s.bucket]);
    }
    // Both ranks may fall in one bucket; each then collects its own copy of the samples.
    for (const Span& span : spans)
        for (const float v : samplesOf(recording, channel, span))
            if (std::isfinite(v))
                for (Sought& s : sought)
                    if (orderKey(v) >> kShift == s.bucket)
                        s.values.push_back(v);
    float result[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<float>& values = sought[i].values;
        const auto at = values.begin() + static_cast<std::ptrdiff_t>(sought[i].rank - sought[i].before);
        std::nth_element(values.begin(), at, values.end());
        result[i] = *at;
    }
    return std::make_pair(result[0], result[1]);
}

} // namespace

double PressureBeats::suggestedPeakHeight() const {
    const double half = typicalRise / 2.0;
    // Written so that NaN is turned away as well as 0: the logarithm below needs a positive
    // number.
    if (!(half > 0.0))
        return 0.0;
    // The unit is the place of the second significant digit. A median rise of 97.4 gives half
    // 48.7, unit 1 and height 48.
    const double unit = std::pow(10.0, std::floor(std::log10(half)) - 1.0);
    return std::floor(half / unit) * unit;
}

PressureBeats findPressureBeats(const Recording& recording, std::size_t channel,
                                const std::optional<std::pair<HostTickPosition, HostTickPosition>>& stretch) {
    const std::vector<Span> spans = spansOf(recording, stretch);
    PressureBeats beats;
    const auto range = percentiles(recording, channel, spans, 0.05, 0.95);
    if (!range)
        return beats;
    // Percentiles of 8 and 98 give a height of 45. A flat channel gives 0 and ends with no beats.
    const double height = (range->second - range->first) / 2.0;
    if (!(height > 0.0))
        return beats;
    std::vector<double> rises, periods;
    for (const Span& span : spans) {
        const std::span<const float> values = samplesOf(recording, channel, span);
        // A new detector for each span, so that no beat or period reaches across two records. Its
        // ticks count from the start of the span and so index values directly.
        PeakDetector detector(height, 0);
        std::vector<PeakDetector::Peak> peaks;
        detector.feed(values, peaks);
        for (std::size_t k = 1; k < peaks.size(); ++k)
            periods.push_back(static_cast<double>(peaks[k].tick - peaks[k - 1].tick) *
                              recording.record(span.record).tickPeriod());
        std::size_t since = 0;
        for (const PeakDetector::Peak& peak : peaks) {
            const auto at = static_cast<std::size_t>(peak.tick);
            // Starting at the peak's own value keeps the rise from going below 0. In 10, 5, 90,
            // 20, 8, 95 with peaks at 90 and 95, the rises are 90 - 5 = 85 and 95 - 8 = 87.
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
    // With an even number of rises this is the upper of the middle two: the third of four.
    beats.typicalRise = rises[rises.size() / 2];
    beats.largestRise = rises.back();
    if (!periods.empty()) {
        std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2),
                         periods.end());
        beats.typicalPeriod = periods[periods.size() / 2];
    }
    return beats;
}

// The reference is to the memo's own result, which a later call may overwrite. After forget() the
// key is empty and matches no request, as a new key has at least two entries.
const PressureBeats&
PressureBeatsMemo::beats(const Recording& recording, std::size_t channel,
                         const std::optional<std::pair<HostTickPosition, HostTickPosition>>& stretch) {
    constexpr std::size_t kLooks = 64; // samples of each record looked at
    std::vector<std::uint64_t> key{channel, stretch ? 1u : 0u};
    if (stretch)
        for (const HostTickPosition& at : {stretch->first, stretch->second})
            key.insert(key.end(),
                       {static_cast<std::uint64_t>(at.record), static_cast<std::uint64_t>(at.tick)});
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        const Record& record = recording.record(r);
        key.push_back(static_cast<std::uint64_t>(record.tickCount()));
        // A record without samples for the channel still counts in the key by its length.
        if (channel >= record.channelCount() || !record.samplesKept(channel))
            continue;
        const std::span<const float> samples = record.samples(channel);
        // Evenly spaced from the first sample to the last: of 6301 samples, every hundredth. Their
        // bits are compared, not their values, so that a NaN equals itself and does not force a
        // new search.
        for (std::size_t i = 0; i < kLooks && !samples.empty(); ++i)
            key.push_back(std::bit_cast<std::uint32_t>(samples[i * (samples.size() - 1) / (kLooks - 1)]));
    }
    if (key != mKey) {
        mBeats = findPressureBeats(recording, channel, stretch);
        mKey = std::move(key);
    }
    return mBeats;
}

} // namespace Vantrel
