/*
 * Compares the signal filters with slow, direct versions of the same calculations, over made-up
 * signals from one sample to several hundred thousand. Where a filter may round differently from
 * its reference the comparison has a tolerance; where only the division of the work changes, into
 * lanes, halves or pieces for workers, the results must be equal. The shared workers are set for a
 * scope, so the same call can be run with and without them. The division into pieces and the
 * search for a bound have tests of their own.
 */
#include "host/engine/RankedMedian.h"
#include "host/engine/SignalFilters.h"
#include "host/recording/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {
namespace {

// Signals the filters meet: shorter than their windows, noise, a slow rise with noise, plateaus, and
// one long enough to be taken in parts at once.
struct Signal {
    std::string name;
    std::vector<float> x;
};

// The fixed seed gives the same signals at each call. They draw from one generator in turn, so a
// new noisy signal put in the middle changes the noise of those after it.
std::vector<Signal> signals() {
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<Signal> all;
    all.push_back({"one sample", {2.5f}});
    all.push_back({"three samples", {1.0f, -2.0f, 4.0f}});
    std::vector<float> x(1000);
    for (float& v : x)
        v = noise(random);
    all.push_back({"noise", x});
    x.assign(1500, 0.0f);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 0.01f * static_cast<float>(i) + 0.2f * noise(random);
    all.push_back({"rise", x});
    x.assign(700, 0.0f);
    // Runs of 25 equal samples at 0, 1 and 2 in turn: sample 60 is in run 2 and has the value 2.
    // The equal neighbours test how ties are settled.
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>((i / 25) % 3);
    all.push_back({"plateaus", x});
    x.assign(200000, 0.0f);
    // Each sample keeps 0.999 of the one before, so the signal wanders slowly, with a spread of
    // about 22 times that of the noise. It starts at index 1 because x[0] has no predecessor and
    // stays 0.
    for (std::size_t i = 1; i < x.size(); ++i)
        x[i] = 0.999f * x[i - 1] + noise(random);
    all.push_back({"long", x});
    return all;
}

// Centred mean by direct summing. Near the ends the window is cut off and the sum is divided by
// the samples really in it: for 1, -2, 4 and width 3 the results are -0.5, 1 and 1. An even width
// acts as the next odd one, since half is width / 2 on both sides.
std::vector<float> meanOf(const std::vector<float>& x, std::size_t width) {
    // Signed, because i - half goes below zero near the start.
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    const auto half =
        std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(width / 2), std::max<std::ptrdiff_t>(0, n - 1));
    std::vector<float> out(x.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        double sum = 0.0;
        std::ptrdiff_t count = 0;
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - half); j <= std::min(n - 1, i + half);
             ++j, ++count)
            sum += x[static_cast<std::size_t>(j)];
        out[static_cast<std::size_t>(i)] = static_cast<float>(sum / static_cast<double>(count));
    }
    return out;
}

// The tolerance is absolute near zero and relative for large values: 1e-4 at 0, 1e-3 at 9. A
// failed ASSERT leaves only this helper, so the calling test goes on with its next comparison.
void expectNear(const SignalBuffer& found, const std::vector<float>& expected, const std::string& what) {
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(found[i], expected[i], 1e-4 * (1.0 + std::fabs(expected[i]))) << what << " at " << i;
}

TEST(SignalFilters, MeansAndTheBandAreThoseOfTheirWindows) {
    for (const Signal& signal : signals())
        for (const std::size_t width : {1, 3, 7, 31}) {
            const std::string what = signal.name + ", width " + std::to_string(width);
            // One buffer serves all four filters in turn, so each must replace both the size and
            // the contents that the previous one left.
            SignalBuffer found;
            movingMean(signal.x, width, found);
            expectNear(found, meanOf(signal.x, width), what + ": moving mean");
            // Averaging twice with the same width gives triangular weights, which is the reference
            // for triangleMean.
            const std::vector<float> triangle = meanOf(meanOf(signal.x, width), width);
            triangleMean(signal.x, width, found);
            expectNear(found, triangle, what + ": triangle");
            // The band is the narrow triangle less the wide one, here three times as wide. The
            // vector first holds the wide mean and is then overwritten with the difference.
            std::vector<float> band = meanOf(meanOf(signal.x, 3 * width), 3 * width);
            for (std::size_t i = 0; i < band.size(); ++i)
                band[i] = triangle[i] - band[i];
            triangleBand(signal.x, width, 3 * width, found);
            expectNear(found, band, what + ": band");
            // The slope takes a neighbour on both sides, so the first and last entries stay 0 yet
            // still count in the mean. Where a plateau steps from 0 to 1, the two samples at the
            // step each have slope 0.5 and energy 0.25.
            std::vector<float> squares(signal.x.size(), 0.0f);
            for (std::size_t i = 1; i + 1 < squares.size(); ++i) {
                const float s = 0.5f * (signal.x[i + 1] - signal.x[i - 1]);
                squares[i] = s * s;
            }
            slopeEnergy(signal.x, width, found);
            expectNear(found, meanOf(squares, width), what + ": slope energy");
        }
}

// The notches one after the other for each value (in double), forward then back, each pass started
// at rest at its first value: the notches in one piece.
std::vector<float> notchedOf(const std::vector<float>& x, double rate) {
    std::vector<std::array<double, 5>> sections; // b0 b1 b2 a1 a2
    // A notch is used only below 0.45 of the rate. At 100 Hz the limit is 45 Hz and no section is
    // made, at 125 Hz it is 56.25 Hz and only the 50 Hz notch remains, and at 250 Hz both run.
    for (const double frequency : {50.0, 60.0})
        if (frequency < 0.45 * rate) {
            // The usual two-pole notch: the numerator 1, -2 cos w, 1 is zero exactly at w, and
            // alpha sets how narrow the notch is. All coefficients are divided by a0, so a0 itself
            // need not be kept.
            const double w = 2.0 * std::numbers::pi * frequency / rate, alpha = std::sin(w) / 10.0;
            const double a0 = 1.0 + alpha;
            sections.push_back(
                {1.0 / a0, -2.0 * std::cos(w) / a0, 1.0 / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0});
        }
    std::vector<float> y = x;
    // Without a notch, or with fewer than three samples, the signal comes back unchanged.
    if (sections.empty() || y.size() < 3)
        return y;
    // Taking iterators lets the same code run forward and, with reverse iterators, backward. It
    // works in place: each sample is read before it is overwritten.
    const auto pass = [&](auto first, auto last) {
        std::vector<std::array<double, 4>> states(sections.size()); // x1 x2 y1 y2
        // Filling the past inputs and outputs with the first value makes the filter start as if
        // that value had always been there. The notch passes a constant unchanged, so a signal
        // that starts at 80 has no jump from 0 at its start.
        for (auto& state : states)
            state.fill(*first);
        for (auto it = first; it != last; ++it) {
            double v = *it;
            for (std::size_t s = 0; s < sections.size(); ++s) {
                const auto& c = sections[s];
                auto& [x1, x2, y1, y2] = states[s];
                // The output uses the two previous inputs and outputs, so the states may move on
                // only after it. It then becomes the next section's input, still in double;
                // rounding to float happens once per pass, which matters where results are later
                // compared for equality.
                const double out = c[0] * v + c[1] * x1 + c[2] * x2 - c[3] * y1 - c[4] * y2;
                x2 = x1;
                x1 = v;
                y2 = y1;
                y1 = out;
                v = out;
            }
            *it = static_cast<float>(v);
        }
    };
    pass(y.begin(), y.end());
    // The backward pass starts from the forward result and cancels its phase shift, so features
    // stay in place in time. The notches thereby act twice.
    pass(y.rbegin(), y.rend());
    return y;
}

TEST(SignalFilters, TheNotchesAreThoseOfTheWholeSignalAndTakeOutHum) {
    // With the process's workers (a long signal in parts) and without.
    Workers* const processWorkers = sharedWorkers();
    for (Workers* const workers : {processWorkers, static_cast<Workers*>(nullptr)})
        for (const double rate : {100.0, 250.0, 1000.0, 2000.0})
            for (Signal signal : signals()) {
                const ScopedSharedWorkers scoped(workers);
                const std::string what = signal.name + " at " + std::to_string(rate) + " Hz" +
                                         (workers != nullptr ? " in parts" : "");
                // At a rate of 100 Hz this sine is sampled at its zero crossings, so practically
                // nothing is added, and no notch runs there either.
                for (std::size_t i = 0; i < signal.x.size(); ++i)
                    signal.x[i] += 3.0f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 50.0 *
                                                                      static_cast<double>(i) / rate));
                SignalBuffer found;
                notchHum(signal.x, rate, found);
                const std::vector<float> expected = notchedOf(signal.x, rate);
                ASSERT_EQ(found.size(), expected.size()) << what;
                for (std::size_t i = 0; i < expected.size(); ++i)
                    ASSERT_NEAR(found[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i])))
                        << what << " at " << i;
                // The hum is gone from the middle of a long signal.
                if (signal.x.size() > 10000 && rate > 100.0) {
                    // What the filter left beyond the clean signal is multiplied by the hum's own
                    // sine and summed. Over 4000 samples, a whole number of periods at these
                    // rates, a remaining amplitude A sums to 2000 A, so the division by 2000 gives
                    // A back. Hum left untouched would give 3; the limit is a tenth of that.
                    double hum = 0.0;
                    for (std::size_t i = signal.x.size() / 2; i < signal.x.size() / 2 + 4000; ++i)
                        hum += (found[i] - (signal.x[i] - 3.0f * static_cast<float>(std::sin(
                                                                     2.0 * std::numbers::pi * 50.0 *
                                                                     static_cast<double>(i) / rate)))) *
                               std::sin(2.0 * std::numbers::pi * 50.0 * static_cast<double>(i) / rate);
                    EXPECT_LT(std::fabs(hum / 2000.0), 0.3) << what;
                }
            }
}

TEST(SignalFilters, TheRunningMedianIsThatOfTheFiniteSamplesOfEachWindow) {
    const float missing = std::numeric_limits<float>::quiet_NaN();
    for (Signal signal : signals()) {
        // Missing samples: single ones, infinite ones, and a stretch longer than the window.
        for (std::size_t i = 5; i < signal.x.size(); i += 97)
            signal.x[i] = missing;
        // The sign alternates: sample 300 becomes plus infinity, sample 1313 minus infinity.
        // Neither may count as a highest or lowest value in the median.
        for (std::size_t i = 300; i < signal.x.size(); i += 1013)
            signal.x[i] = (i / 1013) % 2 == 0 ? std::numeric_limits<float>::infinity()
                                              : -std::numeric_limits<float>::infinity();
        // Forty missing samples in a row leave windows up to 21 wide with nothing finite, where
        // the median must be NaN. Windows of 47 and 49 reach past the gap in the longer signals.
        for (std::size_t i = signal.x.size() / 2; i < std::min(signal.x.size(), signal.x.size() / 2 + 40);
             ++i)
            signal.x[i] = missing;
        // The widest window taken by ranks and one wider, on the shorter signals.
        for (const std::size_t width : {1, 5, 21, 47, 49}) {
            if (width > 21 && signal.x.size() > 10000)
                continue;
            const SignalBuffer found = runningMedian(signal.x, width);
            ASSERT_EQ(found.size(), signal.x.size());
            const std::size_t half = width / 2;
            std::vector<float> window;
            for (std::size_t i = 0; i < signal.x.size(); ++i) {
                window.clear();
                // The window is cut off at both ends of the signal; the test on i keeps the
                // unsigned subtraction from wrapping.
                for (std::size_t j = i >= half ? i - half : 0; j < std::min(signal.x.size(), i + half + 1);
                     ++j)
                    if (std::isfinite(signal.x[j]))
                        window.push_back(signal.x[j]);
                // With an even number of finite samples this is the upper of the two middle ones,
                // not their average: of four values, the third lowest. For an empty window it
                // equals end, which nth_element accepts.
                const auto middle = window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2);
                std::nth_element(window.begin(), middle, window.end());
                if (window.empty())
                    ASSERT_TRUE(std::isnan(found[i])) << signal.name << " at " << i;
                else
                    ASSERT_EQ(found[i], window[window.size() / 2])
                        << signal.name << ", width " << width << " at " << i;
            }
        }
    }
}

// Four stretches side by side in the lanes of vectors give the band's values, and its slope energy's,
// exactly as one stretch at a time does: for narrow and wide windows, one too wide for the lanes
// (taken a stretch at a time), a signal that ends within a group of four or just after one (within
// the windows' reach), and missing samples.
TEST(SignalFilters, TheBandAndItsEnergyInLanesAreThoseStretchByStretch) {
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> x(150001);
    for (std::size_t i = 1; i < x.size(); ++i)
        x[i] = 0.99f * x[i - 1] + noise(random) + (i % 700 < 9 ? 40.0f : 0.0f);
    x[77777] = std::numeric_limits<float>::quiet_NaN();
    // Compares bit patterns, because NaN is not equal to itself and the signal holds a missing
    // sample. This also tells 0 from -0.
    const auto expectSame = [](const SignalBuffer& inLanes, const SignalBuffer& stepByStep,
                               const std::string& what) {
        ASSERT_EQ(inLanes.size(), stepByStep.size()) << what;
        for (std::size_t i = 0; i < inLanes.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(inLanes[i]), std::bit_cast<std::uint32_t>(stepByStep[i]))
                << what << ", at " << i << ": " << inLanes[i] << " against " << stepByStep[i];
    };
    // That is 65546 samples: two full groups of four stretches of 8192, and ten more. The full
    // signal of 150001 instead ends partway through its fifth group.
    const std::vector<float> justAfter(x.begin(), x.begin() + 2 * 4 * 8192 + 10);
    const std::pair<std::size_t, std::size_t> widths[] = {{1, 3}, {3, 11}, {9, 41}, {21, 401}, {5, 9001}};
    for (const std::vector<float>* signal : {static_cast<const std::vector<float>*>(&x), &justAfter})
        for (const auto& [low, base] : widths) {
            const std::string what = std::to_string(signal->size()) + " samples, widths " +
                                     std::to_string(low) + " and " + std::to_string(base);
            SignalBuffer inLanes, stepByStep;
            triangleBand(*signal, low, base, inLanes);
            // The last argument takes one stretch at a time, giving the result that the lanes must
            // match bit for bit.
            triangleBand(*signal, low, base, stepByStep, 1);
            expectSame(inLanes, stepByStep, what + ": band");
            slopeEnergy(*signal, base, inLanes);
            slopeEnergy(*signal, base, stepByStep, 1);
            expectSame(inLanes, stepByStep, what + ": slope energy");
        }
}

TEST(SignalFilters, LongRunsOfNoiseWithEqualSamplesKeepTheirMedians) {
    // Noise in steps of a hundredth, so that many samples are equal, over long runs without a
    // missing sample, for windows of one to six vectors of four, eight or sixteen lanes (those the
    // processor has), as the filter and the ranks alone take them.
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    std::vector<float> x(30000);
    // A ramp from 0 to 3 that restarts every 3000 samples, plus noise, rounded to hundredths:
    // 1.2345 becomes 1.23.
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::round(100.0f * (0.001f * static_cast<float>(i % 3000) + noise(random))) / 100.0f;
    for (const std::size_t width : {3, 9, 13, 21, 41, 47}) {
        const std::size_t half = width / 2;
        std::vector<float> expected(x.size()), window;
        // Only places with a full window on both sides are compared, so the median is simply the
        // value at index half.
        for (std::size_t i = half; i + half < x.size(); ++i) {
            window.assign(x.begin() + static_cast<std::ptrdiff_t>(i - half),
                          x.begin() + static_cast<std::ptrdiff_t>(i + half + 1));
            std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(half),
                             window.end());
            expected[i] = window[half];
        }
        const SignalBuffer found = runningMedian(x, width);
        for (std::size_t i = half; i + half < x.size(); ++i)
            ASSERT_EQ(found[i], expected[i]) << "width " << width << " at " << i;
        for (const std::size_t lanes : {4, 8, 16}) {
            std::vector<float> ranked(x.size());
            // The ranks may stop before the end of the signal and return the index they reached.
            // Fewer than 64 samples may be left over, and only the medians before that index are
            // compared.
            const std::size_t end = rankedMedians(x, width, half, x.size(), ranked, lanes);
            ASSERT_GT(end + 64, x.size()) << "width " << width << ", " << lanes << " lanes";
            for (std::size_t i = half; i < end; ++i)
                ASSERT_EQ(ranked[i], expected[i]) << "width " << width << ", " << lanes << " lanes, at " << i;
        }
    }
}

TEST(SignalFilters, PeaksAreTheFirstHighestOfTheirReach) {
    for (const Signal& signal : signals())
        for (const std::size_t reach : {0, 1, 4, 30}) {
            const std::vector<float>& x = signal.x;
            std::vector<std::size_t> expected;
            for (std::size_t i = 0; i < x.size(); ++i) {
                // A peak must be positive and above the sample just before it, even at reach 0.
                // Earlier samples must be lower but later ones may be equal, so a flat top counts
                // once, at its start. In the plateaus, sample 50 starts a run of 2s and is a peak,
                // sample 51 is not; sample 25 starts a run of 1s and is a peak at reach 4, but not
                // at reach 30, which sees the 2s from 50 on.
                bool peak = x[i] > 0.0f && (i == 0 || x[i - 1] < x[i]);
                for (std::size_t j = i >= reach ? i - reach : 0; peak && j < i; ++j)
                    peak = x[j] < x[i];
                for (std::size_t j = i + 1; peak && j < std::min(x.size(), i + reach + 1); ++j)
                    peak = x[j] <= x[i];
                if (peak)
                    expected.push_back(i);
            }
            EXPECT_EQ(peaksOver(x, reach), expected) << signal.name << ", reach " << reach;
        }
}

// Cut in pieces among workers of several sizes, the notches, the running median and the peaks are
// exactly what they are in one piece: each notch warms up over its piece's neighbours long enough
// that no rounding shows. The notches, which run over the halves of each piece in lockstep, are
// exactly those of one pass also without workers: of one and two sections, over halves of unequal
// length, and over a signal shorter than two warm-ups.
TEST(SignalFilters, InPiecesTheFiltersGiveExactlyWhatTheyGiveInOne) {
    std::vector<float> x(300000);
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 3.0f * static_cast<float>(
                          std::sin(2.0 * std::numbers::pi * 50.0 * static_cast<double>(i) / 1000.0)) +
               (i % 140 < 8 ? 10.0f : 0.0f) + noise(random);
    for (std::size_t i = 777; i < x.size(); i += 50000)
        x[i] = std::numeric_limits<float>::quiet_NaN(); // the median passes them over
    // The notches feed their output back, so one NaN would spread to all later samples. They and
    // the other filters get this copy with zeros; only the median gets x with its gaps.
    std::vector<float> finite = x;
    for (float& v : finite)
        if (!std::isfinite(v))
            v = 0.0f;
    // An odd length cannot be cut into equal halves.
    const std::vector<float> odd(finite.begin(), finite.begin() + 70001),
        shorter(finite.begin(), finite.begin() + 3001);
    // The rate chooses the number of sections: one at 125 Hz, two at the others.
    const std::pair<const std::vector<float>*, double> notchCases[] = {
        {&finite, 250.0},  {&finite, 1000.0}, {&finite, 2000.0},  {&odd, 125.0},     {&odd, 1000.0},
        {&shorter, 125.0}, {&shorter, 250.0}, {&shorter, 1000.0}, {&shorter, 2000.0}};
    // Returns the results in a fixed order, the notch cases first, so that entry k belongs to
    // notchCases[k]. Then come four filters for each of two widths, the median and the peaks.
    // Later loops rely on this order.
    const auto filtered = [&](Workers* workers) {
        const ScopedSharedWorkers scoped(workers);
        std::vector<std::vector<float>> out;
        for (const auto& [signal, rate] : notchCases) {
            SignalBuffer notched;
            notchHum(*signal, rate, notched);
            out.emplace_back(notched.begin(), notched.end());
        }
        for (const std::size_t width : {7, 61}) {
            SignalBuffer mean;
            movingMean(finite, width, mean);
            out.emplace_back(mean.begin(), mean.end());
            triangleMean(finite, width, mean);
            out.emplace_back(mean.begin(), mean.end());
            triangleBand(finite, width, 4 * width + 1, mean);
            out.emplace_back(mean.begin(), mean.end());
            slopeEnergy(finite, width, mean);
            out.emplace_back(mean.begin(), mean.end());
        }
        const SignalBuffer median = runningMedian(x, 21);
        out.emplace_back(median.begin(), median.end());
        out.emplace_back();
        // Peak indices are kept as floats to fit the list. Below 300000 this is exact, as a float
        // holds whole numbers up to 2^24.
        for (const std::size_t peak : peaksOver(finite, 30))
            out.back().push_back(static_cast<float>(peak));
        return out;
    };
    const std::vector<std::vector<float>> whole = filtered(nullptr);
    Workers three(3);
    for (std::size_t k = 0; k < std::size(notchCases); ++k) {
        const auto [signal, rate] = notchCases[k];
        // The reference also works in double and rounds to float once per pass, so equality can be
        // asked here instead of a tolerance.
        const std::vector<float> expected = notchedOf(*signal, rate);
        ASSERT_EQ(whole[k].size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(whole[k][i], expected[i])
                << signal->size() << " samples at " << rate << " Hz, at " << i;
        // Two parts of a piece at a time, as where the processor has no wider vectors.
        for (Workers* const workers : {static_cast<Workers*>(nullptr), &three}) {
            const ScopedSharedWorkers scoped(workers);
            // The buffer is declared before the batch and must stay in place until the batch has
            // run; its values are read only after that.
            SignalBuffer inHalves;
            PieceBatch batch;
            notchHum(*signal, rate, inHalves, batch, 2);
            batch.run();
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(inHalves[i], expected[i])
                    << signal->size() << " samples at " << rate << " Hz in halves, at " << i;
        }
    }
    for (const std::size_t threads : {2, 3, 8}) {
        Workers workers(threads);
        const std::vector<std::vector<float>> pieces = filtered(&workers);
        ASSERT_EQ(pieces.size(), whole.size()) << threads << " threads";
        for (std::size_t f = 0; f < whole.size(); ++f) {
            ASSERT_EQ(pieces[f].size(), whole[f].size()) << threads << " threads, filter " << f;
            // Two missing values are passed over, since NaN never equals NaN. If just one side is
            // finite, the comparison still runs and fails.
            for (std::size_t i = 0; i < whole[f].size(); ++i)
                if (std::isfinite(whole[f][i]) || std::isfinite(pieces[f][i]))
                    ASSERT_EQ(pieces[f][i], whole[f][i])
                        << threads << " threads, filter " << f << " at " << i;
        }
    }
}

TEST(SignalFilters, PiecesCoverEveryIndexOnce) {
    Workers workers(3);
    for (Workers* const shared : {static_cast<Workers*>(nullptr), &workers}) {
        const ScopedSharedWorkers scoped(shared);
        // 1999 and 2000 lie on either side of the point where two pieces of at least 1000 become
        // possible. With workers, 2000 gives 2 pieces and 100000 gives 12, the cap; a count of 0
        // still gives one piece, with an empty range.
        for (const std::size_t count : {0, 1, 7, 1999, 2000, 100000}) {
            const std::size_t pieces = piecesOf(count, 1000);
            EXPECT_EQ(pieces,
                      shared == nullptr || count < 2000 ? 1u : std::min<std::size_t>(12, count / 1000))
                << count;
            // Atomic, because pieces may run on several threads at once.
            std::vector<std::atomic<int>> seen(count);
            std::vector<std::atomic<int>> called(pieces);
            inPieces(count, pieces, [&](std::size_t piece, std::size_t from, std::size_t to) {
                ++called[piece];
                // Each piece ends where the next begins, so rounding leaves no gap or overlap:
                // 100000 in 12 pieces starts 0 to 8333, then 8333 to 16666.
                EXPECT_EQ(from, count * piece / pieces);
                EXPECT_EQ(to, count * (piece + 1) / pieces);
                for (std::size_t i = from; i < to; ++i)
                    ++seen[i];
            });
            for (std::size_t p = 0; p < pieces; ++p)
                ASSERT_EQ(called[p], 1) << count << ", piece " << p;
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(seen[i], 1) << count << " at " << i;
        }
        // Two jobs in one batch, each cut as inPieces cuts it.
        std::vector<std::atomic<int>> first(5000), second(301);
        PieceBatch batch;
        // The job pointer is captured by value, because the loop variable is gone when the batch
        // runs. With workers, the 301 entries are cut at 100 and 200.
        for (auto* job : {&first, &second})
            batch.add(job->size(), piecesOf(job->size(), 100),
                      [job](std::size_t, std::size_t from, std::size_t to) {
                          for (std::size_t i = from; i < to; ++i)
                              ++(*job)[i];
                      });
        batch.run();
        batch.run(); // forgotten once run
        // Had the second run repeated the jobs, the counts would be 2.
        for (const auto* job : {&first, &second})
            for (std::size_t i = 0; i < job->size(); ++i)
                ASSERT_EQ((*job)[i], 1) << job->size() << " at " << i;
    }
}

// The first and the last value at least a bound, against a plain search from each end: none, one at
// each place of a vector's lanes and beyond them, several, all, and signals shorter than a vector.
TEST(SignalFilters, TheFirstAndLastAtLeastABoundAreThoseOfAPlainSearch) {
    // Gives the size when no value reaches the bound, and so does the search from the end. For
    // five values with only index 3 at the bound or above, both give 3; with none, both give 5.
    const auto plainFirst = [](const std::vector<double>& x, double bound) {
        std::size_t i = 0;
        while (i < x.size() && !(x[i] >= bound))
            ++i;
        return i;
    };
    const auto plainLast = [](const std::vector<double>& x, double bound) {
        for (std::size_t i = x.size(); i > 0; --i)
            if (x[i - 1] >= bound)
                return i - 1;
        return x.size();
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> below(-10.0, -1.0);
    for (std::size_t size = 0; size <= 21; ++size)
        for (std::size_t picks = 0; picks <= 3; ++picks)
            for (int round = 0; round < 8; ++round) {
                std::vector<double> x(size);
                for (double& v : x)
                    v = below(random);
                // Picks may land on the same place, so there are at most this many raised values.
                // The test on size keeps size - 1 from wrapping for an empty signal.
                for (std::size_t p = 0; p < picks && size > 0; ++p)
                    x[std::uniform_int_distribution<std::size_t>(0, size - 1)(random)] = -0.5;
                if (round == 7)
                    std::fill(x.begin(), x.end(), -1.0); // every value exactly at the bound
                // Outside the last round, -1 finds just the raised values, -0.5 finds them by
                // exact equality, 0 finds none and -20 finds all, giving index 0 from the front
                // and size - 1 from the back.
                for (const double bound : {-1.0, -0.5, 0.0, -20.0}) {
                    SCOPED_TRACE(testing::Message()
                                 << "size " << size << " picks " << picks << " bound " << bound);
                    EXPECT_EQ(firstAtLeast<double>(x, bound), plainFirst(x, bound));
                    EXPECT_EQ(lastAtLeast<double>(x, bound), plainLast(x, bound));
                }
            }
}

} // namespace
} // namespace Vantrel
