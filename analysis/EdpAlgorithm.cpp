#include "analysis/EdpAlgorithm.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <optional>

#include "analysis/Saturate.h"
#include "core/ModuleWorkers.h"
#include "core/NumericHelpers.h"

namespace Tarvik {

namespace {

constexpr double kLeastAngle = std::numbers::pi / 6; // 30 degrees between upstroke and baseline
constexpr std::int32_t kNoiseRun = 2;                // samples off the flat that noise may give in a row

// The cycle's samples from the diastolic minimum up to the peak: v[k] is tick tmin + k.
struct Upstroke {
    std::vector<double>& v;
    std::int32_t tmin = 0;
    double pmin = 0.0;
    double at(std::int32_t tick) const { return v[static_cast<std::size_t>(tick - tmin)]; }
    std::int32_t end() const { return tmin + static_cast<std::int32_t>(v.size()); } // the peak tick c
};

// The baseline slope S2: the least secant from the minimum, over the last three quarters of the
// rise, then over all of it, then 0; the first whose angle to the upstroke is at least 30 degrees.
double BaselineSlope(const Upstroke& up, std::int32_t tu, double scale, double theta1, double& theta2) {
    const std::int32_t quarter = TruncateToInt32((3.0 * up.tmin + tu) * 0.25);
    for (std::int32_t from : {quarter, up.tmin}) {
        const double s2 =
            EdpAlgorithm::ExtremeSecantSlope(up.v, up.tmin, from, tu, up.tmin, up.pmin, false, DBL_MAX);
        theta2 = std::atan(scale * s2);
        if (theta1 - theta2 >= kLeastAngle)
            return s2;
    }
    theta2 = 0.0;
    return 0.0;
}

// The end-diastolic tick of a cycle from its upstroke samples and peak pressure.
std::int32_t FootOfUpstroke(const Upstroke& up, double peak) {
    const double amplitude = peak - up.pmin;
    double vu = 0.0;
    const std::int32_t tu = EdpAlgorithm::FindLastAboveLevel(up.v, up.tmin, (peak + up.pmin) * 0.5, vu);
    const double s1 = EdpAlgorithm::ExtremeSecantSlope(up.v, up.tmin, up.tmin, tu, tu, vu, true, 0.0);
    const double scale = static_cast<double>(up.v.size()) / amplitude; // ticks per pressure unit
    const double theta1 = std::atan(scale * s1);
    double theta2 = 0.0;
    const double s2 = BaselineSlope(up, tu, scale, theta1, theta2);
    const double phi = 0.4 * (std::numbers::pi - (theta1 - theta2)) - theta2;
    const double s3 = -std::tan(phi) / scale;
    const double b1 = vu - s1 * tu;
    const double b2 = up.pmin - s2 * up.tmin;
    const double b3 = b2 + (s2 - s3) * (b1 - b2) / (s2 - s1);

    const std::int32_t last = up.end() - 1;
    std::int32_t j = last;
    while (j > up.tmin && !(up.at(j) <= s3 * j + b3))
        --j;
    const double threshold = (9.0 * s2 + s1) / 5.0;
    const auto flat = [&](std::int32_t t) {
        return t == last ? up.at(t) - up.at(t - 1) <= threshold / 2
                         : up.at(t + 1) - up.at(t - 1) <= threshold;
    };
    // The rise is a run of more than kNoiseRun samples that are not flat: noise on the pressure
    // breaks a flat stretch by one or two at a time.
    const auto onRise = [&](std::int32_t t) {
        if (t + kNoiseRun >= last)
            return true;
        for (std::int32_t k = t; k <= t + kNoiseRun; ++k)
            if (flat(k))
                return false;
        return true;
    };
    // A crossing before the rise (on the top of an atrial kick, a filling ramp, or noise) lies
    // before the onset of contraction: walk on to the last flat sample before the rise. A crossing
    // on the rise walks back to the first flat sample.
    if (j > up.tmin && !onRise(j)) {
        std::optional<std::int32_t> lastFlat;
        if (flat(j))
            lastFlat = j;
        int steep = flat(j) ? 0 : 1;
        for (std::int32_t k = j + 1; k + 1 <= last && k < tu; ++k) {
            if (flat(k)) {
                lastFlat = k;
                steep = 0;
            } else if (++steep > kNoiseRun) {
                break;
            }
        }
        if (lastFlat)
            return *lastFlat;
    }
    while (j > up.tmin && !flat(j))
        --j;
    return j;
}

// The end-diastolic tick of the cycle whose samples from its previous peak on are v (v[k] at tick
// previous + k; v is cut down to the upstroke) before its peak of pressure peak, with its sample in
// value.
std::int32_t LocateInSamples(std::vector<double>& v, std::int32_t previous, double peak, double& value) {
    Upstroke up{v};
    const auto minimum = std::min_element(up.v.begin(), up.v.end()); // the earliest of equals
    up.tmin = previous + static_cast<std::int32_t>(minimum - up.v.begin());
    up.pmin = *minimum;
    up.v.erase(up.v.begin(), minimum);
    const std::int32_t edp = FootOfUpstroke(up, peak);
    value = up.at(edp);
    return edp;
}

std::uint64_t CycleKey(std::int32_t previous, std::int32_t current) {
    return std::uint64_t{static_cast<std::uint32_t>(previous)} << 32 | static_cast<std::uint32_t>(current);
}

// Cycles a look-ahead takes at most, and the samples they may span: fewer take longer to hand to the
// workers than to do here.
constexpr std::size_t kAheadCycles = 1024;
constexpr std::size_t kFewCycles = 64;
constexpr std::int64_t kAheadSamples = std::int64_t{1} << 20;

// Locates the end-diastolic points of the cycle being processed and of the cycles after it, between
// the peaks still to come, on the module's workers, into params.ahead; the detector then takes them
// from there as it reaches their cycles. Only cycles whose samples have all been read, between peaks
// inside the range in increasing order. The detector's own cursors and peaks are left alone.
void LookAhead(const EdpState& state, EdpParams& params) {
    Ovo::Workers* const workers = Ovo::ModuleWorkers();
    if (workers == nullptr)
        return;
    if (params.aheadRecord != params.currentRecord) {
        params.ahead.clear();
        params.aheadRecord = params.currentRecord;
        params.aheadThrough = -1;
    }
    if (state.currentTick <= params.aheadThrough)
        return; // looked at already
    std::vector<OvoEventBase> peaks;
    params.Peaks().PeekFrom(state.currentTick + 1, kAheadCycles, peaks);
    std::vector<std::int32_t> bounds{state.previousTick, state.currentTick};
    for (const OvoEventBase& peak : peaks) {
        if (!params.IsInsideLimits(peak.tick) || peak.tick <= bounds.back() ||
            std::int64_t{peak.tick} - bounds.front() >= kAheadSamples)
            break;
        bounds.push_back(peak.tick);
    }
    params.aheadThrough = bounds.back();
    const std::size_t cycles = bounds.size() - 1;
    if (cycles < kFewCycles)
        return;
    // One read from the first cycle's previous peak through the last cycle's peak, as ReadSpan reads
    // (only all of them will do); the workers widen the samples to double as ReadSpan does.
    const auto span = static_cast<std::int32_t>(bounds.back() + 1 - bounds.front());
    EEH3::FloatExWrapper& cursor = params.SecondCursor();
    cursor.Seek(bounds.front());
    const float* samples = cursor.ReadInPlace(span);
    if (samples == nullptr) {
        params.aheadSamples.resize(static_cast<std::size_t>(span));
        if (cursor.Read(params.aheadSamples.data(), span) != span)
            return;
        samples = params.aheadSamples.data();
    }
    std::vector<EdpParams::AheadPoint> points(cycles);
    const std::size_t parts = std::min(cycles, 4 * workers->Threads());
    workers->Run(parts, [&](std::size_t part) {
        std::vector<double> v;
        for (std::size_t k = cycles * part / parts; k < cycles * (part + 1) / parts; ++k) {
            const auto from = static_cast<std::size_t>(bounds[k] - bounds.front());
            const auto to = static_cast<std::size_t>(bounds[k + 1] - bounds.front());
            v.assign(samples + from, samples + to);
            points[k].tick = LocateInSamples(v, bounds[k], samples[to], points[k].value);
        }
    });
    // The peaks rise from a tick of 0 or more: the keys come in their order.
    params.ahead.clear();
    for (std::size_t k = 0; k < cycles; ++k)
        params.ahead.emplace_back(CycleKey(bounds[k], bounds[k + 1]), points[k]);
}

// The cycle's point when a look-ahead located it: the cursors stand where locating it here leaves
// them (the pressure at the peak, the second cursor past the cycle's samples).
bool TakeAheadPoint(EdpState& state, EdpParams& params) {
    if (params.aheadRecord != params.currentRecord)
        return false;
    const std::uint64_t key = CycleKey(state.previousTick, state.currentTick);
    // The cycles are mostly taken in order: the one after the last taken first.
    auto found =
        params.ahead.begin() + static_cast<std::ptrdiff_t>(std::min(params.aheadNext, params.ahead.size()));
    if (found == params.ahead.end() || found->first != key)
        found = std::lower_bound(params.ahead.begin(), params.ahead.end(), key,
                                 [](const auto& point, std::uint64_t k) { return point.first < k; });
    if (found == params.ahead.end() || found->first != key)
        return false;
    params.aheadNext = static_cast<std::size_t>(found - params.ahead.begin()) + 1;
    params.Pressure().Seek(state.currentTick);
    params.SecondCursor().Seek(state.currentTick);
    state.pending.tick = found->second.tick;
    state.pending.fraction = 0.0f;
    state.pending.value = found->second.value;
    return true;
}

// Phases 0 and 1: the first peak inside the range with a finite value, then the first peak (from
// there on) whose reference minimum passes the height test and lies inside the range. True when
// phase 2 is reached; false when events or samples are still to come.
bool FindFirstPeak(EdpState& state, EdpParams& params) {
    EEH3::EventWrapper& peaks = params.Peaks();
    while (state.phase == 0) {
        state.resultCode = 2;
        if (!peaks.HasCurrent())
            return false;
        const OvoEventBase peak = peaks.Current();
        if (params.IsInsideLimits(peak.tick) && std::isfinite(peak.value))
            state.phase = 1;
        else
            peaks.Advance();
    }
    while (state.phase == 1) {
        if (!peaks.HasCurrent())
            return false;
        const OvoEventBase peak = peaks.Current();
        std::int32_t tick = 0;
        const auto found =
            EdpAlgorithm::FindFirstReference(params, peak.tick, SaturateToFloat(peak.value), tick);
        if (found == EdpAlgorithm::Outcome::NeedData)
            return false;
        if (found == EdpAlgorithm::Outcome::Found) {
            state.currentTick = tick;
            if (params.IsInsideLimits(tick)) {
                state.phase = 2;
                state.firstCycle = true;
                return true;
            }
        }
        peaks.Advance();
    }
    return true;
}

// Phase 2: the next peak closes a cycle begun at the previous one. False when it lies outside the
// range, which ends the record.
bool TakePeak(EdpState& state, EdpParams& params) {
    EEH3::EventWrapper& peaks = params.Peaks();
    const OvoEventBase peak = peaks.Current();
    state.previousTick = state.currentTick;
    state.currentTick = peak.tick;
    if (!params.IsInsideLimits(peak.tick))
        return false;
    state.phase = 3;
    params.Pressure().Seek(peak.tick);
    state.pending.secondTick = peak.tick;
    state.pending.secondFraction = peak.fraction;
    state.pending.secondValue = peak.value;
    peaks.Advance();
    return true;
}

// The first tick the detector reads of the current record: the range start in the start record.
std::int32_t ScanStart(const EdpParams& params) {
    return params.currentRecord == params.limitStart.record ? params.limitStart.tick : 0;
}

// Whether the first cycle's end-diastolic point may lie before the samples read: the foot was found
// where they start, or within the samples that noise may give off the flat; the stretch (or the
// record) then began on the cycle's upstroke, and its minimum is no diastole.
bool CutByTheStart(const EdpState& state, const EdpParams& params) {
    return state.firstCycle && state.pending.tick - std::max(ScanStart(params), 0) <= kNoiseRun;
}

// Nothing can be emitted now: resume at the current tick (no end-diastolic point to come lies
// before it), or nowhere once the peak events have ended.
bool Wait(EdpState& state, EdpParams& params) {
    state.resumeTick = params.Peaks().InputEnded() ? INT32_MAX : std::max(state.currentTick, 0);
    return false;
}

} // namespace

// A cycle whose point cannot be located (its samples missing, or its peaks out of order) is
// skipped: nothing is emitted for it, and its peak opens the next cycle.
bool EdpAlgorithm::NextEdp(EdpState& state, EdpParams& params, TarvikEdpEvent& out) {
    if (state.finished) {
        state.resumeTick = INT32_MAX;
        return false;
    }
    for (;;) {
        if (state.phase < 2 && !FindFirstPeak(state, params))
            return Wait(state, params);
        if (state.phase == 2) {
            if (!params.Peaks().HasCurrent())
                return Wait(state, params);
            if (!TakePeak(state, params)) {
                state.resumeTick = INT32_MAX;
                return false;
            }
        }
        const bool ordered = state.previousTick >= 0 && state.previousTick < state.currentTick;
        const Outcome located = ordered ? LocateEdp(state, params) : Outcome::Failed;
        if (located == Outcome::NeedData) {
            state.resumeTick = state.previousTick;
            return false;
        }
        if (located == Outcome::Failed || CutByTheStart(state, params)) {
            state.firstCycle = false;
            state.phase = 2;
            continue;
        }
        if (state.endLimit >= 0 && state.pending.tick >= state.endLimit) {
            state.resumeTick = state.endLimit;
            return false;
        }
        state.firstCycle = false;
        state.resumeTick = state.pending.tick + 1;
        state.phase = 2;
        out = state.pending;
        return true;
    }
}

// Taking the first sample above level instead (always the one next to the peak) would make S1 the
// chord to the peak, a fraction of the upstroke's slope, and let the walk back run on through an
// atrial kick or a filling ramp.
std::int32_t EdpAlgorithm::FindLastAboveLevel(const std::vector<double>& samples, std::int32_t first,
                                              double level, double& value) {
    std::size_t k = samples.size();
    while (k > 0 && samples[k - 1] > level)
        --k;
    if (k == samples.size()) {
        value = samples.empty() ? 0.0 : samples.front();
        return first - 1;
    }
    value = samples[k];
    return first + static_cast<std::int32_t>(k);
}

double EdpAlgorithm::ExtremeSecantSlope(const std::vector<double>& samples, std::int32_t first,
                                        std::int32_t start, std::int32_t end, std::int32_t refTick,
                                        double refValue, bool greater, double best) {
    start = std::max(start, first);
    end = std::min<std::int64_t>(end, first + static_cast<std::int64_t>(samples.size()));
    for (std::int32_t i = start; i < end; ++i) {
        const double candidate = (samples[static_cast<std::size_t>(i - first)] - refValue) / (i - refTick);
        if (greater ? candidate > best : candidate < best)
            best = candidate;
    }
    return best;
}

EdpAlgorithm::Outcome EdpAlgorithm::ReadSpan(EEH3::FloatExWrapper& cursor, std::int32_t from, std::int32_t to,
                                             std::vector<double>& samples) {
    samples.clear();
    if (to <= from)
        return Outcome::Found;
    samples.reserve(static_cast<std::size_t>(to - from));
    cursor.Seek(from);
    std::array<float, 256> block;
    for (std::int32_t left = to - from; left > 0;) {
        const std::int32_t wanted = std::min(left, static_cast<std::int32_t>(block.size()));
        const std::int32_t read = cursor.Read(block.data(), wanted);
        samples.insert(samples.end(), block.begin(), block.begin() + read);
        if (read < wanted)
            return cursor.InputEnded() ? Outcome::Failed : Outcome::NeedData;
        left -= read;
    }
    return Outcome::Found;
}

// Scans from the range start (in the start record) or the record start up to the peak, keeping the
// earliest of equal minima; the rise is measured in float, as the height is given.
EdpAlgorithm::Outcome EdpAlgorithm::FindFirstReference(const EdpParams& params, std::int32_t te, float vp,
                                                       std::int32_t& tick) {
    const std::int32_t start = ScanStart(params);
    EEH3::FloatExWrapper& cursor = params.SecondCursor();
    float best = vp;
    std::int32_t bestTick = te;
    cursor.Seek(start);
    for (std::int32_t t = start; t < te; ++t) {
        if (!cursor.HasCurrent())
            return cursor.InputEnded() ? Outcome::Failed : Outcome::NeedData;
        if (cursor.Value() < best) {
            best = cursor.Value();
            bestTick = t;
        }
        cursor.Advance();
    }
    if (!(vp - best >= params.minPeakHeight))
        return Outcome::Failed;
    tick = bestTick;
    return Outcome::Found;
}

EdpAlgorithm::Outcome EdpAlgorithm::LocateEdp(EdpState& state, EdpParams& params) {
    if (TakeAheadPoint(state, params))
        return Outcome::Found;
    LookAhead(state, params);
    if (TakeAheadPoint(state, params))
        return Outcome::Found;
    EEH3::FloatExWrapper& pressure = params.Pressure();
    pressure.Seek(state.currentTick);
    if (!pressure.HasCurrent())
        return pressure.InputEnded() ? Outcome::Failed : Outcome::NeedData;
    const double peak = pressure.Value();
    const Outcome read =
        ReadSpan(params.SecondCursor(), state.previousTick, state.currentTick, params.upstroke);
    if (read != Outcome::Found)
        return read;
    state.pending.tick = LocateInSamples(params.upstroke, state.previousTick, peak, state.pending.value);
    state.pending.fraction = 0.0f;
    return Outcome::Found;
}

} // namespace Tarvik
