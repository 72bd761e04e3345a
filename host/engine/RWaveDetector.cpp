#include "host/engine/RWaveDetector.h"

#include "host/engine/PeakDetector.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

namespace Vantrel {

namespace {

constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();

// The median of the finite values; NaN for none. Reorders values.
double median(std::vector<double>& values) {
    if (values.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The samples less their baseline (step 1), and the typical heights above and below it.
struct Excursion {
    std::vector<float> values;
    double up = 0.0;
    double down = 0.0;
};

Excursion excursion(std::span<const float> samples, double sampleRate) {
    const std::size_t n = samples.size();
    const auto window = static_cast<std::size_t>(std::max(1.0, std::round(kBaselineWindow * sampleRate)));
    std::vector<double> centres, levels, finite;
    for (std::size_t start = 0; start < n; start += window) {
        const std::size_t end = std::min(n, start + window);
        finite.clear();
        for (std::size_t i = start; i < end; ++i)
            if (std::isfinite(samples[i]))
                finite.push_back(samples[i]);
        if (finite.empty())
            continue;
        centres.push_back(0.5 * static_cast<double>(start + end - 1));
        levels.push_back(median(finite));
    }
    Excursion result;
    if (centres.empty())
        return result;
    result.values.resize(n, kNoValue);
    std::size_t k = 0; // the window centre at or after i
    for (std::size_t i = 0; i < n; ++i) {
        while (k < centres.size() && centres[k] < static_cast<double>(i))
            ++k;
        double level = 0.0;
        if (k == 0)
            level = levels.front();
        else if (k == centres.size())
            level = levels.back();
        else
            level = levels[k - 1] + (levels[k] - levels[k - 1]) * (static_cast<double>(i) - centres[k - 1]) /
                                        (centres[k] - centres[k - 1]);
        if (std::isfinite(samples[i]))
            result.values[i] = static_cast<float>(samples[i] - level);
    }
    // The typical height above and below the baseline: the medians of the windows' extremes.
    std::vector<double> above, below;
    for (std::size_t start = 0; start < n; start += window) {
        double high = -std::numeric_limits<double>::infinity(), low = -high;
        for (std::size_t i = start; i < std::min(n, start + window); ++i)
            if (std::isfinite(result.values[i])) {
                high = std::max<double>(high, result.values[i]);
                low = std::min<double>(low, result.values[i]);
            }
        if (high >= low) {
            above.push_back(high);
            below.push_back(-low);
        }
    }
    result.up = median(above);
    result.down = median(below);
    return result;
}

// The heart's period in samples (step 3); 0 when none shows.
std::size_t beatPeriod(const std::vector<float>& values, double typicalHeight, double sampleRate) {
    const std::size_t used = std::min(values.size(), static_cast<std::size_t>(kPeriodStretch * sampleRate));
    // The peaks either way, their heights from the baseline.
    std::vector<EventSeries::Event> peaks, found;
    std::vector<float> turned(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(used));
    for (const float sign : {1.0f, -1.0f}) {
        for (std::size_t i = 0; i < used; ++i)
            turned[i] = sign * values[i];
        found.clear();
        PeakDetector detector(kCandidateRise * typicalHeight, 0);
        detector.feed(std::span<const float>(turned), found);
        peaks.insert(peaks.end(), found.begin(), found.end());
    }
    std::sort(peaks.begin(), peaks.end(),
              [](const EventSeries::Event& a, const EventSeries::Event& b) { return a.tick < b.tick; });
    // One event for each run of peaks closer than kCluster (a burst of artefact, a QRS complex), as
    // high as its highest.
    const auto cluster = static_cast<Tick>(std::max(1.0, std::round(kCluster * sampleRate)));
    std::vector<EventSeries::Event> events;
    for (std::size_t i = 0; i < peaks.size(); ++i)
        if (i == 0 || peaks[i].tick - peaks[i - 1].tick >= cluster)
            events.push_back(peaks[i]);
        else
            events.back().value = std::max(events.back().value, peaks[i].value);
    // The lags between events, in bins of about 1 / kLagBinRate seconds.
    const double bin = std::max(1.0, std::round(sampleRate / kLagBinRate));
    const auto shortest =
        static_cast<std::size_t>(std::max(2.0, std::floor(kShortestBeat * sampleRate / bin)));
    const auto longest = static_cast<std::size_t>(std::ceil(kLongestBeat * sampleRate / bin));
    const std::size_t reach =
        longest + static_cast<std::size_t>(std::ceil(kLagSpread * sampleRate / bin)) + 2;
    std::vector<double> pairs(reach + 1, 0.0);
    for (std::size_t i = 0; i < events.size(); ++i)
        for (std::size_t j = i + 1; j < events.size(); ++j) {
            const auto lag = static_cast<std::size_t>(std::llround((events[j].tick - events[i].tick) / bin));
            if (lag > reach)
                break;
            if (events[j].value <= kLikeHeight * events[i].value &&
                events[i].value <= kLikeHeight * events[j].value)
                pairs[lag] += 1.0;
        }
    // Summed over kLagSpread either side, as a rhythm varies from beat to beat.
    const auto spread = static_cast<std::size_t>(std::max(1.0, std::round(kLagSpread * sampleRate / bin)));
    std::vector<double> smoothed(longest + 2, 0.0);
    double largest = 0.0;
    for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
        double sum = 0.0;
        for (std::size_t k = lag - std::min(lag, spread); k <= lag + spread; ++k)
            sum += pairs[std::min(k, reach)];
        smoothed[lag] = sum;
        if (lag >= shortest && lag <= longest)
            largest = std::max(largest, smoothed[lag]);
    }
    if (!(largest > 0.0))
        return 0;
    for (std::size_t lag = shortest; lag <= longest; ++lag)
        if (smoothed[lag] >= kPeriodPeak * largest && smoothed[lag] >= smoothed[lag - 1] &&
            smoothed[lag] >= smoothed[lag + 1]) {
            // The middle of the peak's top: smoothing flattens a sharp peak over its spread.
            std::size_t end = lag;
            while (end < longest && smoothed[end + 1] == smoothed[lag])
                ++end;
            return static_cast<std::size_t>(std::llround(0.5 * static_cast<double>(lag + end) * bin));
        }
    return 0;
}

// Of the peaks within radius samples of each other, the one of the highest score (step 5), in the order
// of their ticks.
template <class Score>
std::vector<EventSeries::Event> bestApart(const std::vector<EventSeries::Event>& peaks, Tick radius,
                                          Score score) {
    std::vector<std::size_t> order(peaks.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<double> scores(peaks.size());
    for (std::size_t i = 0; i < peaks.size(); ++i)
        scores[i] = score(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    std::set<Tick> kept;
    for (const std::size_t i : order) {
        const Tick tick = peaks[i].tick;
        const auto after = kept.lower_bound(tick);
        if (after != kept.end() && *after - tick < radius)
            continue;
        if (after != kept.begin() && tick - *std::prev(after) < radius)
            continue;
        kept.insert(tick);
    }
    std::vector<EventSeries::Event> result;
    for (const EventSeries::Event& peak : peaks)
        if (kept.count(peak.tick) != 0)
            result.push_back(peak);
    return result;
}

// Whether each candidate has another of a like height (within kLikeHeight of each other) a period
// before or after it, within kPeriodSpread of the period and kCluster: a beat's waves recur so, an
// artefact between beats seldom. None recurs without a period.
std::vector<bool> recurring(const std::vector<EventSeries::Event>& candidates, Tick period,
                            double sampleRate) {
    std::vector<bool> recurs(candidates.size(), false);
    if (period <= 0)
        return recurs;
    const auto tolerance = static_cast<Tick>(std::llround(kPeriodSpread * period + kCluster * sampleRate));
    const auto like = [&](Tick tick, double value) {
        auto at = std::lower_bound(candidates.begin(), candidates.end(), tick - tolerance,
                                   [](const EventSeries::Event& c, Tick t) { return c.tick < t; });
        for (; at != candidates.end() && at->tick <= tick + tolerance; ++at)
            if (at->value <= kLikeHeight * value && value <= kLikeHeight * at->value)
                return true;
        return false;
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const EventSeries::Event& c = candidates[i];
        recurs[i] = like(c.tick + period, c.value) || like(c.tick - period, c.value);
    }
    return recurs;
}

// The R waves pointing one way (steps 4 to 6) over the excursion values, typically typicalHeight high,
// and the typical height of the beats' tallest peaks (0 for none).
struct OneWay {
    std::vector<EventSeries::Event> beats;
    double typical = 0.0;
};

OneWay rWavesOneWay(const std::vector<float>& values, double typicalHeight, Tick period, double sampleRate) {
    OneWay result;
    if (!(typicalHeight > 0.0))
        return result;
    std::vector<EventSeries::Event> candidates;
    PeakDetector detector(kCandidateRise * typicalHeight, 0);
    detector.feed(std::span<const float>(values), candidates);
    const auto radius = static_cast<Tick>(std::llround(kSeparation * static_cast<double>(period)));
    const std::vector<bool> recurs = recurring(candidates, period, sampleRate);
    std::vector<EventSeries::Event> typicalOnes;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (recurs[i])
            typicalOnes.push_back(candidates[i]);
    if (typicalOnes.empty())
        typicalOnes = candidates;
    std::vector<double> heights;
    for (const EventSeries::Event& beat :
         bestApart(typicalOnes, radius, [&](std::size_t i) { return typicalOnes[i].value; }))
        heights.push_back(beat.value);
    if (heights.empty())
        return result;
    const double typical = result.typical = median(heights);
    // Of a beat's candidates of an R wave's height, one that recurs, then the nearest to the typical.
    std::vector<EventSeries::Event> waves;
    std::vector<bool> wavesRecur;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].value <= kTallest * typical && candidates[i].value >= kSmallest * typical) {
            waves.push_back(candidates[i]);
            wavesRecur.push_back(recurs[i]);
        }
    result.beats = bestApart(waves, radius, [&](std::size_t i) {
        return (wavesRecur[i] ? 2.0 : 0.0) - std::fabs(waves[i].value - typical) / typical;
    });
    return result;
}

} // namespace

std::vector<EventSeries::Event> findRWaves(std::span<const float> samples, double sampleRate) {
    Excursion x = excursion(samples, sampleRate);
    const double typicalHeight = std::max(x.up, x.down);
    if (!(typicalHeight > 0.0))
        return {};
    const auto period = static_cast<Tick>(beatPeriod(x.values, typicalHeight, sampleRate));
    OneWay upward = rWavesOneWay(x.values, x.up, period, sampleRate);
    for (float& v : x.values)
        v = -v;
    OneWay downward = rWavesOneWay(x.values, x.down, period, sampleRate);
    std::vector<EventSeries::Event> beats =
        std::move(downward.typical > upward.typical ? downward.beats : upward.beats);
    for (EventSeries::Event& beat : beats)
        beat.value = samples[static_cast<std::size_t>(beat.tick)];
    return beats;
}

RWaveSeries::RWaveSeries(const Recording& recording, std::shared_ptr<const SampleExpression> signal,
                         std::int32_t record)
    : mRecording(recording), mSignal(std::move(signal)), mRecord(record) {}

void RWaveSeries::update() {
    if (mComplete || !SampleExpression::recordComplete(mRecording, mRecord))
        return;
    const Record& record = mRecording.record(mRecord);
    if (const auto samples = mSignal->channelSamples(mRecording, mRecord)) {
        mEvents = findRWaves(*samples, record.sampleRate());
    } else {
        std::vector<float> values(static_cast<std::size_t>(mSignal->reach(mRecording, mRecord)));
        SampleExpression::Scratch scratch;
        mSignal->read(mRecording, mRecord, 0, values, scratch);
        mEvents = findRWaves(values, record.sampleRate());
    }
    mComplete = true;
}

Tick RWaveSeries::settledBefore() const {
    return mComplete ? complete : 0;
}

} // namespace Vantrel
