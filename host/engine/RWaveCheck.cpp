#include "host/engine/RWaveCheck.h"

#include "host/engine/DelaySums.h"
#include "host/engine/SignalFilters.h"
#include "host/engine/SortedSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

namespace Vantrel {

namespace {

using NoteKind = RWaveNote::Kind;

// Whether the ECG places a wave well enough for its delay to count towards the typical one: a QRS like
// the others, more likely near its place than off it (the median of the delays takes the rest).
bool placedSharply(const EcgWave& wave) {
    return wave.note.kind == NoteKind::Certain && wave.off < 0.5;
}

// The delays from the R waves the ECG places without doubt to their pressure beats, the typical delay,
// and the recording's spread of it; on a noisy ECG also the pressure's own part of it.
class Delays {
public:
    // The spread only where asked: a noisy ECG's places and the shape's places take none.
    Delays(const std::vector<EcgWave>& waves, std::span<const double> pressureBeats, double beat,
           bool withSpread)
        : mPressure(pressureBeats),
          mInOrder(std::adjacent_find(pressureBeats.begin(), pressureBeats.end(),
                                      [](double a, double b) { return !(a <= b); }) == pressureBeats.end()) {
        // Each certain R wave to the pressure beat nearest it, then nearest it moved on by their median.
        std::vector<std::optional<std::size_t>> nearest(waves.size());
        const auto findNearest = [&](double delay, double reach) {
            inPieces(waves.size(), piecesOf(waves.size(), kLeastBeatsApiece),
                     [&](std::size_t, std::size_t first, std::size_t end) {
                         std::optional<std::size_t> after;
                         for (std::size_t k = first; k < end; ++k)
                             nearest[k] = placedSharply(waves[k])
                                              ? nearestPressure(static_cast<double>(waves[k].tick) + delay,
                                                                reach, after)
                                              : std::nullopt;
                     });
        };
        findNearest(0.0, 0.5 * beat);
        std::vector<double> all;
        for (std::size_t k = 0; k < waves.size(); ++k)
            if (const auto i = nearest[k])
                all.push_back(pressureBeats[*i] - static_cast<double>(waves[k].tick));
        if (all.empty())
            return;
        findNearest(medianOf(all), kPressureReach * 0.5 * beat);
        for (std::size_t k = 0; k < waves.size(); ++k)
            if (const auto i = nearest[k])
                mDelays.emplace_back(waves[k].tick, pressureBeats[*i] - static_cast<double>(waves[k].tick));
        // The typical delay at each place among the delays' ticks, made once for them all.
        mTypicalAt.resize(mDelays.size() + 1);
        forEachBeat(mTypicalAt.size(), [&](std::size_t at) {
            const std::size_t from = at >= kDelayNeighbours ? at - kDelayNeighbours : 0;
            const std::size_t to = std::min(mDelays.size(), at + kDelayNeighbours);
            std::array<double, 2 * kDelayNeighbours> near{};
            for (std::size_t i = from; i < to; ++i)
                near[i - from] = mDelays[i].second;
            const auto middle = near.begin() + static_cast<std::ptrdiff_t>((to - from) / 2);
            std::nth_element(near.begin(), middle, near.begin() + static_cast<std::ptrdiff_t>(to - from));
            mTypicalAt[at] = *middle;
        });
        if (!withSpread)
            return;
        std::vector<double> deviations(mDelays.size());
        forEachBeat(mDelays.size(), [&](std::size_t d) {
            deviations[d] = std::fabs(mDelays[d].second - typical(mDelays[d].first));
        });
        // The root mean square of the deviations less the largest kOutlying of them: a robust spread
        // that still counts the common ones (ticks a sample apart in a third of the beats, say).
        std::sort(deviations.begin(), deviations.end());
        const auto kept =
            deviations.size() - static_cast<std::size_t>(kOutlying * static_cast<double>(deviations.size()));
        double squares = 0.0;
        for (std::size_t d = 0; d < kept; ++d)
            squares += deviations[d] * deviations[d];
        mSpread = std::max(kTickSpread, kept > 0 ? std::sqrt(squares / static_cast<double>(kept)) : 0.0);
    }

    bool known() const { return !mDelays.empty(); }
    // The recording's spread of the delay (samples); kTickSpread where not asked for.
    double spread() const { return mSpread; }
    // The typical delay about a tick; known() only.
    double typical(double tick) const {
        return mTypicalAt[partitionPoint(
            std::span<const std::pair<Tick, double>>(mDelays),
            [tick](const std::pair<Tick, double>& d) { return d.first < tick; })];
    }
    // The pressure beat nearest a tick within reach of it. from: where known, the first pressure beat at
    // or after a tick near this one; then this tick's.
    std::optional<std::size_t> nearestPressure(double tick, double reach,
                                               std::optional<std::size_t>& from) const {
        // The pressure's beats in order: a tick near the last one's is a few steps from its beat, the
        // same beat as a search finds.
        std::size_t after = 0;
        if (from && mInOrder) {
            after = *from;
            while (after > 0 && !(mPressure[after - 1] < tick))
                --after;
            while (after < mPressure.size() && mPressure[after] < tick)
                ++after;
        } else {
            after = partitionPoint(mPressure, [tick](double t) { return t < tick; });
        }
        from = after;
        std::optional<std::size_t> best;
        for (std::size_t c = after > 0 ? after - 1 : 0; c < std::min(mPressure.size(), after + 1); ++c)
            if (std::fabs(mPressure[c] - tick) <= reach &&
                (!best || std::fabs(mPressure[c] - tick) < std::fabs(mPressure[*best] - tick)))
                best = c;
        return best;
    }

private:
    std::span<const double> mPressure;
    bool mInOrder;                                // whether the pressure's beats rise (none missing)
    std::vector<std::pair<Tick, double>> mDelays; // the tick of each certain R wave, and its delay
    std::vector<double> mTypicalAt;
    double mSpread = kTickSpread;
};

// The ticks from the lesser to the greater of two places, and reach either side, within the record.
std::pair<Tick, std::size_t> spanAbout(const EcgEvidence& ecg, Tick a, Tick b) {
    const auto reach = static_cast<Tick>(ecg.reach);
    const Tick first = std::max<Tick>(0, std::min(a, b) - reach);
    const Tick last = std::min<Tick>(ecg.end - 1, std::max(a, b) + reach);
    return {first, static_cast<std::size_t>(std::max<Tick>(0, last - first + 1))};
}

RWaveNote pressureNote(double ticksLater, double sampleRate) {
    return {ticksLater > 0.0 ? NoteKind::PressureLater : NoteKind::PressureEarlier,
            static_cast<float>(std::fabs(ticksLater) * 1000.0 / sampleRate), 0.0f};
}

RWaveNote noiseNote(const EcgEvidence& ecg) {
    return {NoteKind::Noise, static_cast<float>(static_cast<double>(ecg.within) * 1000.0 / ecg.sampleRate),
            0.0f};
}

// The spread (standard deviation, samples) of a place whose log-likelihoods at places a sample apart
// are given.
double likelihoodSpread(std::span<const double> logLikelihoods) {
    if (logLikelihoods.empty())
        return 0.0;
    const double top = *std::max_element(logLikelihoods.begin(), logLikelihoods.end());
    double all = 0.0, mean = 0.0, squares = 0.0;
    for (std::size_t i = 0; i < logLikelihoods.size(); ++i) {
        const double w = std::exp(logLikelihoods[i] - top), at = static_cast<double>(i);
        all += w;
        mean += w * at;
        squares += w * at * at;
    }
    mean /= all;
    return std::sqrt(std::max(0.0, squares / all - mean * mean));
}

bool unreadableAt(const EcgEvidence& ecg, Tick tick) {
    const auto after = std::upper_bound(ecg.unreadable.begin(), ecg.unreadable.end(), tick,
                                        [](Tick t, const RWaveDetection::Stretch& s) { return t < s.first; });
    return after != ecg.unreadable.begin() && tick < std::prev(after)->end;
}

// A wave on a noisy ECG (or a pressure beat's, near where the ECG's R wave was, or at expected where it
// shows none) placed where the shape and the pressure make it likeliest together (the shape's
// log-likelihood, and a normal of the place's spread about expected), and judged there: unlike the R wave
// (likeTypical: unlike, the note given), off the pressure's place beyond both spreads (the pressure's and the
// shape's about the ECG's own peak there), or with a chance of kOffChance or more of being off; one the
// record's end leaves without a likelihood of its own where the pressure puts it, placed there.
EcgWave placeOnNoisyEcg(Tick near, double expected, double spread, const EcgEvidence& ecg, NoteKind unlike) {
    // A place the pressure makes likely whose window the record cuts has no likelihood of its own: the
    // shape would pull the wave to the first place it fits. The pressure alone places it.
    const double likely = kDelaySpreads * spread;
    for (const double at : {expected - likely, expected + likely})
        if (!ecg.shape->fitsAt(static_cast<Tick>(std::llround(at))))
            return {std::clamp<Tick>(static_cast<Tick>(std::llround(expected)), 0, ecg.end - 1),
                    {NoteKind::Unreadable, 0.0f, 0.0f},
                    false};
    const auto [first, count] = spanAbout(ecg, near, static_cast<Tick>(std::llround(expected)));
    // The thread's buffers serve each wave in turn.
    thread_local std::vector<double> weights, own;
    weights.resize(count);
    ecg.shape->likelihoodsInto(first, weights);
    for (std::size_t i = 0; i < count; ++i) {
        const double from = static_cast<double>(first) + static_cast<double>(i) - expected;
        weights[i] -= from * from / (2.0 * spread * spread);
    }
    const PeakOdds odds = peakOdds(weights, ecg.within);
    const Tick placed = first + static_cast<Tick>(odds.best);
    if (!likeTypical(ecg.shape->fit(placed), ecg))
        return {placed, {unlike, 0.0f, 0.0f}, true};
    // The ECG's own peak about the place, by the shape alone.
    const auto [around, aroundCount] = spanAbout(ecg, placed, placed);
    own.resize(aroundCount);
    ecg.shape->likelihoodsInto(around, own);
    const auto peak = static_cast<std::size_t>(std::max_element(own.begin(), own.end()) - own.begin());
    const double later = expected - static_cast<double>(around) - static_cast<double>(peak);
    if (std::fabs(later) > std::max(static_cast<double>(ecg.within) - 0.5,
                                    kDelaySpreads * std::hypot(spread, likelihoodSpread(own))))
        return {placed, pressureNote(later, ecg.sampleRate), false};
    if (odds.off >= kOffChance)
        return {placed, noiseNote(ecg), false};
    return {placed, {}, false};
}

// Sorts waves by their ticks as std::sort does, the first inOrder of them mostly in order already:
// where no two ticks are equal, the order is the only one, and those first ones (where in order) are
// merged with the rest sorted.
void sortByTick(std::vector<EcgWave>& waves, std::size_t inOrder) {
    const auto earlier = [](const EcgWave& a, const EcgWave& b) { return a.tick < b.tick; };
    const auto notEarlier = [](const EcgWave& a, const EcgWave& b) { return !(a.tick < b.tick); };
    const auto head = waves.begin() + static_cast<std::ptrdiff_t>(inOrder);
    if (std::adjacent_find(waves.begin(), head, notEarlier) == head) {
        std::vector<EcgWave> rest(head, waves.end());
        std::sort(rest.begin(), rest.end(), earlier);
        const bool distinct = std::adjacent_find(rest.begin(), rest.end(), notEarlier) == rest.end() &&
                              std::none_of(rest.begin(), rest.end(), [&](const EcgWave& wave) {
                                  return std::binary_search(waves.begin(), head, wave, earlier);
                              });
        if (distinct) {
            std::copy(rest.begin(), rest.end(), head);
            std::inplace_merge(waves.begin(), head, waves.end(), earlier);
            return;
        }
    }
    std::sort(waves.begin(), waves.end(), earlier);
}

// A wave with a pressure beat of its own, where the pressure puts it at expected (on a noisy ECG with
// that place's spread).
EcgWave checkWave(const EcgWave& wave, double expected, double spread, const Delays& delays,
                  const EcgEvidence& ecg) {
    if (ecg.noisy)
        return placeOnNoisyEcg(wave.tick, expected, spread, ecg,
                               wave.note.kind == NoteKind::Unreadable ? NoteKind::Unreadable
                                                                      : NoteKind::UnlikeQrs);
    const double later =
        expected - static_cast<double>(wave.tick); // the pressure's beat, after its usual delay
    const double tolerance = std::max(static_cast<double>(ecg.within) - 0.5, kDelaySpreads * delays.spread());
    if (wave.note.kind != NoteKind::Certain) {
        // The ECG doubts it: where it disagrees, the pressure places it.
        if (std::fabs(later) > tolerance)
            return {static_cast<Tick>(std::llround(expected)), wave.note, wave.unlike};
        return wave;
    }
    // A QRS like the others whose extreme holds is off its R peak by the rounding to a sample alone, at
    // most half a sample (kTickSpread of the recording's spread): the rest of that spread is the
    // pressure's own, and a disagreement is evidence only beyond half a sample and kDelaySpreads of it
    // (and beyond the tolerance of a wave the ECG doubts).
    const double pressureOwn =
        std::sqrt(std::max(0.0, delays.spread() * delays.spread() - kTickSpread * kTickSpread));
    const double sharp = std::max(tolerance, 0.5 + kDelaySpreads * pressureOwn);
    if (std::fabs(later) <= sharp)
        return wave;
    // Far from where the pressure puts it, the ECG may have shown something else than this beat's QRS:
    // it moves where the shape of the R wave shows better.
    if (ecg.shape != nullptr && ecg.shape->made() && std::fabs(later) > kFarOff * sharp) {
        const auto expectedTick = static_cast<Tick>(std::llround(expected));
        const auto [first, count] = spanAbout(ecg, expectedTick, expectedTick);
        const std::vector<double> there = ecg.shape->likelihoods(first, count);
        const std::vector<double> here = ecg.shape->likelihoods(wave.tick, 1);
        const auto best = std::max_element(there.begin(), there.end());
        if (best != there.end() && !here.empty() && *best > here[0]) {
            const Tick moved = first + static_cast<Tick>(best - there.begin());
            if (likeTypical(ecg.shape->fit(moved), ecg))
                return {moved, pressureNote(later, ecg.sampleRate), false};
        }
    }
    return {wave.tick, pressureNote(later, ecg.sampleRate), wave.unlike};
}

// The standard deviation (samples) of a delay about one, the sums of the profiles at tenths of a sample
// within kErrorReach samples of it taken as its log-likelihoods.
double delaySpread(std::span<const ProfileAt> profiles, double delay) {
    constexpr auto tenths = static_cast<std::size_t>(kErrorReach * 10.0);
    std::array<double, 2 * tenths + 1> delays{};
    std::array<double, (delays.size() + 3) / 4 * 4> all{};
    for (std::size_t t = 0; t < delays.size(); ++t)
        delays[t] = delay + 0.1 * (static_cast<double>(t) - static_cast<double>(tenths));
    sumRun(profiles, delays, 1.0, all.data());
    const std::span<const double> sums(all.data(), delays.size());
    return 0.1 * likelihoodSpread(sums);
}

// Where the typical delay puts each pressure beat's R wave on a noisy ECG, made more exact: the delay
// that the kPlaceNeighbours pressure beats either side of it give their R waves at once, the likeliest
// by the sum of the shape's log-likelihoods there, to a tenth of a sample. The beat's own ECG is left
// out: its R wave is judged by its own likelihood against this place (and a shape is made of these
// places), where its noise would otherwise count twice; a sharp peak of noise would pull the place
// after it and leave the wave a sample off without doubt. Each beat's
// likelihoods are smoothed by a normal of a spread (each beat's own delay lies about the others': where
// the ECG's noise is small, its likelihood is sharper than the delays agree) and clipped kClipped below their
// largest within reach (so that a beat of another delay, a premature one say, does not pull). The noise moves
// one R wave's place by samples; the likeliest place of fourteen at once by a few tenths, and the beats
// next to one share most of theirs, so that the places drift together over a run of beats: errors, if
// given, takes each place's standard error (samples) by the sums about its delay. Fewer neighbours
// leave the places a sample off over such runs; more miss the delay's change during an occlusion.
// Only every stride-th beat is refined (from the first); the others keep their places.
void refineExpected(std::span<const double> pressureBeats, std::vector<double>& expected, double spread,
                    const EcgEvidence& ecg, std::size_t stride = 1, std::vector<double>* errors = nullptr) {
    // Searched within kDelaySearch of a period, at least the shape's reach, either side of the local and
    // of the record's median delay (a few beats about one may give it a wrong one).
    const auto reach = std::max(static_cast<Tick>(ecg.reach), static_cast<Tick>(kDelaySearch * ecg.beat));
    const std::size_t beats = expected.size();
    std::vector<double> delays(beats);
    for (std::size_t i = 0; i < beats; ++i)
        delays[i] = pressureBeats[i] - expected[i];
    const double overall = medianOf(delays);
    // Each beat's profile: its log-likelihoods from its first tick, at every kProfileSteps-th of a
    // sample, about where the delays put it; none where that leaves the record.
    std::vector<Tick> firsts(beats);
    std::vector<std::size_t> counts(beats, 0);
    for (std::size_t i = 0; i < beats; ++i) {
        const double local = expected[i], other = pressureBeats[i] - overall;
        firsts[i] = static_cast<Tick>(std::floor(std::min(local, other))) - reach;
        const Tick last = static_cast<Tick>(std::ceil(std::max(local, other))) + reach;
        if (firsts[i] >= 0 && last < ecg.end)
            counts[i] = static_cast<std::size_t>(last - firsts[i] + 1) * kProfileSteps;
    }
    // A log-likelihood between the ticks is not the line, nor the parabola, through those at the ticks,
    // and the beats about one are alike in where their rises lie between the ticks, so that such a
    // curve's error would not average out: the shape is moved to each step.
    std::array<RPeakShape::Moved, kProfileSteps> moved;
    for (std::size_t step = 0; step < kProfileSteps; ++step)
        moved[step] = ecg.shape->moved(static_cast<double>(step) / static_cast<double>(kProfileSteps));
    // Each beat's own delay spreads about the neighbours' (spread, samples): its likelihoods are smoothed
    // by a normal of that spread.
    const auto taps =
        static_cast<std::ptrdiff_t>(std::ceil(3.0 * spread * static_cast<double>(kProfileSteps)));
    std::vector<double> kernel(static_cast<std::size_t>(2 * taps + 1));
    for (std::ptrdiff_t t = -taps; t <= taps; ++t) {
        const double e = static_cast<double>(t) / static_cast<double>(kProfileSteps) / spread;
        kernel[static_cast<std::size_t>(t + taps)] = std::exp(-0.5 * e * e);
    }
    const double kernelSum = std::accumulate(kernel.begin(), kernel.end(), 0.0);
    // Below this part of the largest, a smoothed likelihood's log lies below -kClipped (log is exact to
    // far less than the margin).
    const double clippedPart = std::exp(-kClipped) * (1.0 - 1e-9);
    std::vector<double> refined = expected;
    if (errors != nullptr)
        errors->assign(beats, 0.0);
    // A beat refined alone makes up to fifteen profiles, where one among its neighbours makes one; beats
    // a stride of fifteen or more apart share none, and each is worth a piece of its own.
    constexpr std::size_t slots = 2 * kPlaceNeighbours + 1;
    const std::size_t chosen = (beats + stride - 1) / stride;
    const std::size_t pieces = piecesOf(chosen, stride >= slots ? 1 : kLeastBeatsApiece / stride);
    inPieces(chosen, pieces, [&](std::size_t, std::size_t begin, std::size_t end) {
        // The profiles of the beats about the one searched, each in the slot of its index modulo theirs.
        std::array<std::vector<double>, slots> profiles;
        std::array<std::size_t, slots> held;
        held.fill(std::numeric_limits<std::size_t>::max());
        std::vector<double> taken, smooth, tried;
        const auto profile = [&](std::size_t j) -> const std::vector<double>& {
            std::vector<double>& l = profiles[j % slots];
            if (held[j % slots] == j)
                return l;
            held[j % slots] = j;
            const std::size_t size = counts[j];
            l.resize(size);
            ecg.shape->likelihoodsAtSteps(firsts[j], moved, l);
            // The largest (log-likelihoods are finite and at least 0).
            const double top = largestOf<double>(l);
            // Only the places within two kernels of one whose likelihood comes within kClipped (and the
            // kernel's sum) of the largest are smoothed: elsewhere the smoothed likelihood lies below
            // clippedPart of its largest, which is at least the largest's own (1) times the kernel's middle
            // (1).
            const double live = top + std::log(clippedPart / kernelSum) - 1e-6;
            const auto length = static_cast<std::ptrdiff_t>(size);
            // The first and the last of them, each looked for from its end (the largest is one).
            const auto first = static_cast<std::ptrdiff_t>(firstAtLeast<double>(l, live));
            const std::ptrdiff_t last =
                first == length ? -1 : static_cast<std::ptrdiff_t>(lastAtLeast<double>(l, live));
            const std::ptrdiff_t smoothFrom = std::max<std::ptrdiff_t>(0, first - taps);
            const std::ptrdiff_t smoothTo = std::min(length, last + taps + 1);
            // The likelihoods the smoothing takes, relative to the largest, and none beyond the ends.
            const std::ptrdiff_t takenFrom = smoothFrom - taps;
            taken.assign(static_cast<std::size_t>(smoothTo + taps - takenFrom), 0.0);
            for (std::ptrdiff_t n = std::max<std::ptrdiff_t>(0, takenFrom);
                 n < std::min(length, smoothTo + taps); ++n)
                taken[static_cast<std::size_t>(n - takenFrom)] =
                    std::exp(l[static_cast<std::size_t>(n)] - top);
            // Each sum over the kernel in its order (a likelihood of none beyond the ends adds nothing to
            // a sum of likelihoods).
            smooth.resize(size);
            correlate(taken, kernel,
                      std::span<double>(smooth).subspan(static_cast<std::size_t>(smoothFrom),
                                                        static_cast<std::size_t>(smoothTo - smoothFrom)));
            const double most = *std::max_element(smooth.begin() + smoothFrom, smooth.begin() + smoothTo);
            std::fill(l.begin(), l.begin() + smoothFrom, -kClipped);
            std::fill(l.begin() + smoothTo, l.end(), -kClipped);
            for (std::ptrdiff_t n = smoothFrom; n < smoothTo; ++n) {
                const double r = smooth[static_cast<std::size_t>(n)] / most;
                l[static_cast<std::size_t>(n)] =
                    r < clippedPart ? -kClipped : std::max(std::log(std::max(r, 1e-300)), -kClipped);
            }
            return l;
        };
        for (std::size_t i = begin * stride; i < end * stride; i += stride) {
            const std::size_t from = i >= kPlaceNeighbours ? i - kPlaceNeighbours : 0;
            const std::size_t to = std::min(beats, i + kPlaceNeighbours + 1);
            std::array<ProfileAt, slots> near{};
            std::size_t neighbours = 0;
            for (std::size_t j = from; j < to; ++j)
                if (counts[j] > 0 && j != i)
                    near[neighbours++] = {profile(j).data(), static_cast<double>(firsts[j]), pressureBeats[j],
                                          static_cast<double>(counts[j] - 1)};
            double best = -std::numeric_limits<double>::infinity(),
                   bestDelay = pressureBeats[i] - expected[i];
            const std::span<const ProfileAt> nearSpan(near.data(), neighbours);
            // The sums over the neighbours of a run of delays tried, each in the neighbours' order (at most
            // kRunMost at once); then the best, the first of equals in the delays' order. A delay whose sum
            // falls below floor (that of a delay tried) or to the best so far is not the best: its sum is
            // left.
            const auto tryRun = [&](double steps, double floor) {
                for (std::size_t d = 0; d < tried.size(); d += kRunMost) {
                    const auto run =
                        std::span<const double>(tried).subspan(d, std::min(kRunMost, tried.size() - d));
                    std::array<double, kRunMost> sums{};
                    const std::uint64_t live = sumRun(nearSpan, run, steps, sums.data(), floor, best);
                    for (std::size_t k = 0; k < run.size(); ++k)
                        if ((live >> (k / 4) & 1) != 0 && sums[k] > best) {
                            best = sums[k];
                            bestDelay = run[k];
                        }
                }
            };
            // By whole samples about the local and the overall delay, then by tenths about the best; the
            // local delay's sum, tried first, is the floor of the whole samples'. Where the two are one
            // (half the beats of a noisy half hour), the second run's sums are the first's, none above
            // the best: it is tried once.
            const double local = pressureBeats[i] - expected[i];
            std::array<double, 4> atLocal{};
            sumRun(nearSpan, std::span<const double>(&local, 1), 1.0, atLocal.data());
            const std::array<double, 2> starts{local, overall};
            for (std::size_t run = 0; run < (overall == local ? 1 : 2); ++run) {
                const double start = starts[run];
                tried.clear();
                for (Tick shift = -reach; shift <= reach; ++shift)
                    tried.push_back(start + static_cast<double>(shift));
                tryRun(static_cast<double>(kProfileSteps), atLocal[0]);
            }
            const double whole = bestDelay;
            tried.clear();
            for (int tenth = -9; tenth <= 9; ++tenth)
                tried.push_back(whole + 0.1 * tenth);
            tryRun(1.0, -std::numeric_limits<double>::infinity());
            refined[i] = pressureBeats[i] - bestDelay;
            if (errors != nullptr)
                (*errors)[i] = delaySpread(nearSpan, bestDelay);
        }
    });
    expected = std::move(refined);
}

// The spread of each pressure beat's place of its R wave: the place's own standard error (errors) and
// the pressure's own spread, the one among kPressureSpreads under which the shape's likelihoods of the
// R waves like the typical one (within reach of the place: a peak of noise farther off is none of the
// pressure's spread) are likeliest in all: the product over them of the sum of likelihood times a
// normal of both spreads at once. Each wave's part of the evidence is made when a batch runs, and
// summed in the waves' order.
class PlaceSpreads {
public:
    PlaceSpreads(const std::vector<EcgWave>& waves, const std::vector<std::optional<std::size_t>>& owned,
                 const std::vector<double>& expected, const std::vector<double>& errors,
                 const EcgEvidence& ecg, PieceBatch& batch)
        : mErrors(errors), mParts(waves.size()) {
        forEachBeat(batch, waves.size(),
                    [waves = waves.data(), owned = owned.data(), expected = expected.data(), ecg = &ecg,
                     this](std::size_t k) {
                        if (!owned[k] || waves[k].unlike || waves[k].note.kind != NoteKind::Certain)
                            return;
                        const double at = expected[*owned[k]];
                        const auto [first, count] = spanAbout(*ecg, static_cast<Tick>(std::llround(at)),
                                                              static_cast<Tick>(std::llround(at)));
                        thread_local std::vector<double> l; // the thread's, for each wave in turn
                        l.resize(count);
                        ecg->shape->likelihoodsInto(first, l);
                        if (l.empty())
                            return;
                        const double top = *std::max_element(l.begin(), l.end());
                        std::array<double, kSpreads>& part = mParts[k].emplace();
                        for (std::size_t g = 0; g < kSpreads; ++g) {
                            const double spread = spreadOf(g, *owned[k]);
                            double sum = 0.0;
                            for (std::size_t i = 0; i < count; ++i) {
                                const double from = static_cast<double>(first) + static_cast<double>(i) - at;
                                sum += expOrZero(l[i] - top - from * from / (2.0 * spread * spread));
                            }
                            part[g] = std::log(std::max(sum, 1e-300) / spread);
                        }
                    });
    }

    // Each place's spread, once the batch ran.
    std::vector<double> spreads() const {
        std::array<double, kSpreads> evidence{};
        for (const auto& part : mParts)
            if (part)
                for (std::size_t g = 0; g < kSpreads; ++g)
                    evidence[g] += (*part)[g];
        const auto own =
            static_cast<std::size_t>(std::max_element(evidence.begin(), evidence.end()) - evidence.begin());
        std::vector<double> placeSpreads(mErrors.size());
        for (std::size_t i = 0; i < mErrors.size(); ++i)
            placeSpreads[i] = spreadOf(own, i);
        return placeSpreads;
    }

private:
    static constexpr std::size_t kSpreads = std::size(kPressureSpreads);
    double spreadOf(std::size_t g, std::size_t i) const {
        return std::hypot(kPressureSpreads[g], mErrors[i]);
    }

    const std::vector<double>& mErrors;
    std::vector<std::optional<std::array<double, kSpreads>>> mParts;
};

} // namespace

std::vector<double> expectedRWaves(const std::vector<EcgWave>& waves, std::span<const double> pressureBeats,
                                   const EcgEvidence& ecg, std::size_t most) {
    const Delays delays(waves, pressureBeats, ecg.beat, false);
    std::vector<double> expected(delays.known() ? pressureBeats.size() : 0);
    forEachBeat(expected.size(),
                [&](std::size_t i) { expected[i] = pressureBeats[i] - delays.typical(pressureBeats[i]); });
    const std::size_t stride = std::max<std::size_t>(1, expected.size() / std::max<std::size_t>(1, most));
    if (ecg.noisy && !expected.empty())
        refineExpected(pressureBeats, expected, kTickSpread, ecg, stride);
    std::vector<double> places;
    for (std::size_t i = 0; i < expected.size(); i += stride)
        places.push_back(expected[i]);
    return places;
}

void setTypicalFit(EcgEvidence& ecg, std::span<const RPeakShape::Fit> fits) {
    std::vector<double> scales, squares;
    for (const RPeakShape::Fit& fit : fits)
        if (std::isfinite(fit.squares)) {
            scales.push_back(fit.scale);
            squares.push_back(fit.squares);
        }
    if (!scales.empty()) {
        // The two medians at once.
        inPieces(2, piecesOf(2, 1), [&](std::size_t, std::size_t first, std::size_t end) {
            for (std::size_t m = first; m < end; ++m)
                (m == 0 ? ecg.typicalScale : ecg.typicalSquares) = medianOf(m == 0 ? scales : squares);
        });
    }
}

bool likeTypical(const RPeakShape::Fit& fit, const EcgEvidence& ecg) {
    if (!std::isfinite(fit.squares))
        return true; // at the record's ends: nothing to judge by
    const RPeakShape& shape = *ecg.shape;
    const double noise = static_cast<double>(shape.size() - 3) * shape.noise() * shape.noise();
    const double size = shape.energy() * ecg.typicalScale * ecg.typicalScale;
    // A scale the noise can make (kSure of its spread off the typical one) is no evidence.
    const double scaleNoise = kSure * shape.noise() / std::sqrt(shape.energy());
    // A QRS taller than the typical one leaves its part of the squares of its own energy.
    const double own =
        shape.energy() * std::max(fit.scale, ecg.typicalScale) * std::max(fit.scale, ecg.typicalScale);
    return fit.scale > std::min(kSmallestWave * ecg.typicalScale, ecg.typicalScale - scaleNoise) &&
           fit.scale < std::max(kTallestWave * ecg.typicalScale, ecg.typicalScale + scaleNoise) &&
           (fit.squares <= kMisfit * std::max({ecg.typicalSquares, noise, 1e-4 * size}) ||
            fit.squares <= kUnlikePart * own);
}

std::vector<EcgWave> checkAgainstPressure(const std::vector<EcgWave>& waves,
                                          std::span<const double> pressureBeats, const EcgEvidence& ecg) {
    const Delays delays(waves, pressureBeats, ecg.beat, !ecg.noisy);
    if (!delays.known())
        return waves;
    // Where the typical delay puts each pressure beat's R wave, and the pressure beat nearest where it
    // puts each R wave.
    std::vector<double> expected(pressureBeats.size());
    std::vector<std::optional<std::size_t>> nearest(waves.size());
    {
        PieceBatch batch;
        forEachBeat(batch, pressureBeats.size(), [&](std::size_t i) {
            expected[i] = pressureBeats[i] - delays.typical(pressureBeats[i]);
        });
        batch.add(waves.size(), piecesOf(waves.size(), kLeastBeatsApiece),
                  [&](std::size_t, std::size_t first, std::size_t end) {
                      std::optional<std::size_t> after;
                      for (std::size_t k = first; k < end; ++k) {
                          const auto tick = static_cast<double>(waves[k].tick);
                          nearest[k] = delays.nearestPressure(tick + delays.typical(tick),
                                                              kPressureReach * 0.5 * ecg.beat, after);
                      }
                  });
        batch.run();
    }
    // Each pressure beat is the beat of the R wave nearest where the typical delay puts it.
    std::vector<std::optional<std::size_t>> owner(pressureBeats.size()); // the R wave of each
    std::vector<std::optional<std::size_t>> owned(waves.size());         // the pressure beat of each
    for (std::size_t k = 0; k < waves.size(); ++k) {
        const auto i = nearest[k];
        if (!i)
            continue;
        const auto off = [&](std::size_t r) {
            return std::fabs(static_cast<double>(waves[r].tick) - expected[*i]);
        };
        if (!owner[*i] || off(k) < off(*owner[*i])) {
            if (owner[*i])
                owned[*owner[*i]].reset();
            owner[*i] = k;
            owned[k] = i;
        }
    }
    // On a noisy ECG each QRS is judged at the pressure's place, by the typical fit at those places: the
    // shape's own likeliest place is where the noise fits it best, and the fits there are taller and
    // leave less than a fit at the R wave itself.
    // Each place's spread is its own standard error and the pressure's own part, the one under which the
    // shape's likelihoods of the R waves about the places are likeliest in all (empirical Bayes); found
    // at once with the fits.
    EcgEvidence judged = ecg;
    std::vector<double> errs, spreads;
    if (ecg.noisy) {
        refineExpected(pressureBeats, expected, kTickSpread, ecg, 1, &errs);
        std::vector<RPeakShape::Fit> fits(expected.size());
        PieceBatch batch;
        forEachBeat(batch, expected.size(), [&](std::size_t i) {
            fits[i] = ecg.shape->fit(static_cast<Tick>(std::llround(expected[i])));
        });
        const PlaceSpreads placeSpreads(waves, owned, expected, errs, ecg, batch);
        batch.run();
        setTypicalFit(judged, fits);
        spreads = placeSpreads.spreads();
    }
    // Pressure beats on both sides within two periods.
    const auto pressureTracked = [&](Tick tick) {
        const std::size_t after = partitionPoint(pressureBeats, [tick](double t) { return t <= tick; });
        return after > 0 && after < pressureBeats.size() &&
               pressureBeats[after] - pressureBeats[after - 1] < 2.0 * ecg.beat;
    };
    std::vector<EcgWave> checked(waves.size());
    forEachBeat(waves.size(), [&](std::size_t k) {
        if (owned[k]) {
            checked[k] = checkWave(waves[k], expected[*owned[k]], ecg.noisy ? spreads[*owned[k]] : 0.0,
                                   delays, judged);
            checked[k].paired = true;
        }
    });
    // The R wave of each pressure beat: its own, or where the pressure puts it.
    std::vector<double> shown(pressureBeats.size());
    for (std::size_t i = 0; i < pressureBeats.size(); ++i)
        shown[i] = owner[i] ? static_cast<double>(checked[*owner[i]].tick) : expected[i];
    if (std::adjacent_find(shown.begin(), shown.end(), [](double a, double b) { return !(a < b); }) !=
        shown.end())
        std::sort(shown.begin(), shown.end());
    std::vector<EcgWave> beats;
    beats.reserve(waves.size() + pressureBeats.size());
    std::optional<double> previous;
    for (std::size_t k = 0; k < waves.size(); ++k) {
        const EcgWave& wave = waves[k];
        if (owned[k]) {
            beats.push_back(checked[k]);
            previous = static_cast<double>(checked[k].tick);
            continue;
        }
        // An R wave without a pressure beat of its own, where the pressure shows its beats: an artefact
        // when the ECG doubts it, it is unlike the typical QRS, or it comes early after the beat before
        // (so is an early one after the pressure's last beat) or early before the pressure's next beat:
        // a ventricle still refractory makes no QRS, so a wave that crowds a regular interval is a P
        // wave or noise.
        const auto tick = static_cast<double>(wave.tick);
        const std::size_t next =
            partitionPoint(std::span<const double>(shown), [tick](double t) { return t <= tick; });
        if (next > 0 && (!previous || shown[next - 1] > *previous))
            previous = shown[next - 1];
        const bool early = (previous && tick - *previous < kEarly * ecg.beat) ||
                           (next < shown.size() && shown[next] - tick < kEarly * ecg.beat);
        // After the pressure's last beat, one that comes early is one the pressure would show.
        const bool afterLast = static_cast<double>(wave.tick) > pressureBeats.back();
        if (early && afterLast)
            continue;
        if (!pressureTracked(wave.tick)) {
            // Beyond the pressure's beats a wave on a noisy ECG has the ECG's doubt alone; one within
            // two periods of the first or the last whose rise the pressure would show (its middle beyond the
            // reach of the pressure's running median from the record's ends) has no pressure beat of its own.
            beats.push_back(wave);
            if (ecg.noisy && wave.note.kind == NoteKind::Certain && wave.off >= kOffChance)
                beats.back().note = noiseNote(ecg);
            // The delay and its spread at the pressure's first or last beat (on a noisy ECG its place's).
            const std::size_t endBeat = tick < pressureBeats.front() ? 0 : pressureBeats.size() - 1;
            const double delay =
                ecg.noisy ? pressureBeats[endBeat] - expected[endBeat] : delays.typical(tick);
            const double rise = tick + delay;
            const double edge = 0.5 * kSpikeWidth * ecg.sampleRate +
                                kDelaySpreads * (ecg.noisy ? spreads[endBeat] : delays.spread());
            const bool nearBeats =
                (rise < pressureBeats.front() && rise > pressureBeats.front() - 2.0 * ecg.beat) ||
                (rise > pressureBeats.back() && rise < pressureBeats.back() + 2.0 * ecg.beat);
            if (beats.back().note.kind == NoteKind::Certain && nearBeats && rise >= edge &&
                rise <= static_cast<double>(ecg.end - 1) - edge)
                beats.back().note = {NoteKind::NoPressureBeat, 0.0f, 0.0f};
            previous = tick;
        } else if (wave.note.kind == NoteKind::Certain && wave.off < kOffChance && !wave.unlike && !early) {
            beats.push_back({wave.tick, {NoteKind::NoPressureBeat, 0.0f, 0.0f}});
            previous = tick;
        }
    }
    // Pressure beats without an R wave get one where the typical delay (and on a noisy ECG the shape)
    // puts it.
    const std::size_t ofWaves = beats.size();
    for (std::size_t i = 0; i < pressureBeats.size(); ++i) {
        if (owner[i])
            continue;
        const auto tick = static_cast<Tick>(std::llround(expected[i]));
        if (tick < 0 || tick >= ecg.end)
            continue;
        const NoteKind none = unreadableAt(ecg, tick) ? NoteKind::Unreadable : NoteKind::NoRWave;
        beats.push_back(ecg.noisy ? placeOnNoisyEcg(tick, expected[i], spreads[i], judged, none)
                                  : EcgWave{tick, {none, 0.0f, 0.0f}});
        beats.back().paired = true;
    }
    sortByTick(beats, ofWaves);
    return beats;
}

void notePrematureBeats(std::vector<EcgWave>& waves, double sampleRate) {
    // A wave whose QRS the ECG shows, or that is unlike the others with a pressure beat of its own (a
    // ventricular premature beat), or whose only doubt is its pressure beat's delay.
    const auto shown = [](const EcgWave& wave) {
        return wave.note.kind == NoteKind::Certain || wave.note.kind == NoteKind::PressureLater ||
               wave.note.kind == NoteKind::PressureEarlier ||
               ((wave.note.kind == NoteKind::UnlikeQrs || wave.note.kind == NoteKind::BesideQrs) &&
                wave.paired);
    };
    std::vector<double> intervals(waves.size(), 0.0);
    for (std::size_t k = 1; k < waves.size(); ++k)
        intervals[k] = static_cast<double>(waves[k].tick - waves[k - 1].tick);
    // Each wave by the intervals alone: the waves at once.
    forEachBeat(waves.size(), [&](std::size_t k) {
        if (k == 0 || !shown(waves[k]))
            return;
        std::array<double, 2 * kRecentBeats + 1> around;
        std::size_t count = 0;
        for (std::size_t j = k > kRecentBeats ? k - kRecentBeats : 1;
             j < std::min(waves.size(), k + kRecentBeats + 1); ++j)
            if (j != k && j != k + 1)
                around[count++] = intervals[j];
        if (count < 2)
            return;
        const double usual = medianOf(std::span<double>(around).first(count));
        if (intervals[k] < kPrematureInterval * usual)
            waves[k].note = {NoteKind::Premature, static_cast<float>(intervals[k] * 1000.0 / sampleRate),
                             static_cast<float>(usual * 1000.0 / sampleRate)};
    });
}

} // namespace Vantrel
