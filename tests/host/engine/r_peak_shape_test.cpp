// The typical R wave's likelihoods: the correlations summed in blocks are the plain sums in order for
// every length (the blocks' rests included), the R peak is likeliest at its own place, a tick or a part
// of a sample, a window that leaves the record has none, and several moved shapes at once give each
// one's own; its top is where the peaks lie from its places; the exponential that passes over a weight
// too small to count is exp itself; a fit has squares where its window lies in the record.

#include "host/engine/RPeakShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace Vantrel {
namespace {

TEST(Correlations, AreThePlainSumsInOrderForEveryLength) {
    std::vector<double> x(80);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.37 * static_cast<double>(i)) * 1e3 + 1.0 / static_cast<double>(i + 3);
    for (const std::size_t taps : {1, 5, 19}) {
        std::vector<double> w(taps);
        for (std::size_t j = 0; j < taps; ++j)
            w[j] = std::cos(0.9 * static_cast<double>(j)) / 7.0;
        for (std::size_t places = 0; places + taps <= x.size() + 1; ++places) {
            std::vector<double> out(places, -1.0);
            correlate(std::span<const double>(x).first(places + taps - 1), w, out);
            for (std::size_t i = 0; i < places; ++i) {
                double sum = 0.0;
                for (std::size_t j = 0; j < taps; ++j)
                    sum += x[i + j] * w[j];
                ASSERT_EQ(out[i], sum) << "taps " << taps << ", places " << places << ", place " << i;
            }
        }
    }
    // Too few values for the places asked: nothing is written.
    std::vector<double> out(10, -1.0);
    correlate(std::span<const double>(x).first(12), std::vector<double>(5, 1.0), out);
    EXPECT_EQ(std::count(out.begin(), out.end(), -1.0), 10);
}

// Sums of weights skip exp where it rounds to 0: the same sums only where exp gives exactly that.
TEST(ExpOrZero, IsExpWhereverItIsWorkedOut) {
    for (double x = -800.0; x <= 1.0; x += 0.03125)
        ASSERT_EQ(expOrZero(x), std::exp(x)) << "x " << x;
    for (const double x : {-746.0, -745.2, -745.13, -744.5, -744.44, -708.4, -1e-300, 0.0})
        EXPECT_EQ(expOrZero(x), std::exp(x)) << "x " << x;
    EXPECT_EQ(expOrZero(-std::numeric_limits<double>::infinity()), 0.0);
}

// An ECG of narrow R waves (a normal of 1.5 samples) every 50 samples from 40 on, one centred a
// third of a sample after its tick, and a little noise that repeats.
struct Ecg {
    static constexpr Tick kOffPeak = 240;
    static constexpr double kOff = 0.3;
    std::vector<float> samples = std::vector<float>(1000, 0.0f);
    std::vector<Tick> peaks;
    Ecg() {
        for (Tick peak = 40; peak + 40 < 1000; peak += 50) {
            peaks.push_back(peak);
            const double centre = peak + (peak == kOffPeak ? kOff : 0.0);
            for (Tick t = peak - 8; t <= peak + 8; ++t) {
                const double e = (t - centre) / 1.5;
                samples[static_cast<std::size_t>(t)] += static_cast<float>(std::exp(-0.5 * e * e));
            }
        }
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] += 0.01f * static_cast<float>((i * 7919) % 13) / 13.0f;
    }
};

TEST(RPeakShape, IsLikeliestAtEachRPeakAndBetweenTheSamplesWhereThePeakIs) {
    const Ecg ecg;
    const RPeakShape shape(ecg.samples, ecg.peaks, 6, false);
    ASSERT_TRUE(shape.made());
    const std::vector<double> l = shape.likelihoods(0, ecg.samples.size());
    for (const Tick peak : ecg.peaks) {
        const auto from = static_cast<std::size_t>(peak - 20);
        const auto best = std::max_element(l.begin() + static_cast<std::ptrdiff_t>(from),
                                           l.begin() + static_cast<std::ptrdiff_t>(from + 41)) -
                          l.begin();
        EXPECT_EQ(best, peak) << "R peak at " << peak;
    }
    // Among the tenths of a sample about the peak moved off its tick, the likeliest is where it lies.
    double bestPart = -1.0, most = -1.0;
    for (int tenth = -10; tenth < 10; ++tenth) {
        const Tick tick = Ecg::kOffPeak + (tenth < 0 ? -1 : 0);
        const double part = (tenth < 0 ? tenth + 10 : tenth) / 10.0;
        const double at = shape.likelihoods(tick, 1, part)[0];
        // The same through the moved shape made once.
        double into = -1.0;
        shape.likelihoodsInto(tick, shape.moved(part), std::span<double>(&into, 1));
        EXPECT_EQ(into, at) << "part " << part;
        if (at > most) {
            most = at;
            bestPart = static_cast<double>(tick - Ecg::kOffPeak) + part;
        }
    }
    EXPECT_NEAR(bestPart, Ecg::kOff, 0.05);
}

TEST(RPeakShape, HasNoLikelihoodWhereItsWindowLeavesTheRecord) {
    const Ecg ecg;
    const RPeakShape shape(ecg.samples, ecg.peaks, 6, false);
    ASSERT_TRUE(shape.made());
    const auto size = static_cast<Tick>(ecg.samples.size());
    // Places from before the record's start to after its end, whole and moved between the samples.
    for (const double part : {0.0, 0.5}) {
        const std::vector<double> l = shape.likelihoods(-30, ecg.samples.size() + 60, part);
        for (Tick place = -30; place < size + 30; ++place) {
            const double at = l[static_cast<std::size_t>(place + 30)];
            const bool fits = place - 6 >= 0 && place + 6 < size;
            if (place < -1 || place > size + 1)
                EXPECT_EQ(at, 0.0) << "place " << place << ", part " << part;
            if (fits)
                EXPECT_EQ(at, shape.likelihoods(place, 1, part)[0]) << "place " << place << ", part " << part;
        }
    }
    // The likelihoods at the ticks into a buffer are the same; a fit has squares (finite) where its
    // window lies in the record, and fitsAt says so.
    const std::vector<double> whole = shape.likelihoods(-30, ecg.samples.size() + 60);
    std::vector<double> into(whole.size(), -1.0);
    shape.likelihoodsInto(-30, into);
    EXPECT_EQ(into, whole);
    for (Tick place = -30; place < size + 30; ++place) {
        const bool fitted = std::isfinite(shape.fit(place).squares);
        EXPECT_EQ(shape.fitsAt(place), fitted) << "place " << place;
        if (place < 0 || place >= size)
            EXPECT_FALSE(fitted) << "place " << place;
        if (place >= 20 && place + 20 < size)
            EXPECT_TRUE(fitted) << "place " << place;
    }
}

// Several moved shapes at once give each one's likelihoods, laid side by side, to the bit: in the
// record, and over its start and its end where some windows leave it.
TEST(RPeakShape, LikelihoodsAtStepsAreEachMovedShapesSideBySide) {
    const Ecg ecg;
    const RPeakShape shape(ecg.samples, ecg.peaks, 6, false);
    ASSERT_TRUE(shape.made());
    const std::vector<RPeakShape::Moved> moved = {shape.moved(0.0), shape.moved(0.3), shape.moved(0.5),
                                                  shape.moved(0.9)};
    const std::size_t count = 61;
    const auto size = static_cast<Tick>(ecg.samples.size());
    for (const Tick first : {Tick{-40}, Tick{-3}, Tick{230}, size - 50, size + 5}) {
        std::vector<double> together(count * moved.size(), -1.0);
        shape.likelihoodsAtSteps(first, moved, together);
        for (std::size_t s = 0; s < moved.size(); ++s) {
            std::vector<double> alone(count, -1.0);
            shape.likelihoodsInto(first, moved[s], alone);
            for (std::size_t n = 0; n < count; ++n)
                ASSERT_EQ(together[n * moved.size() + s], alone[n])
                    << "first " << first << ", step " << s << ", place " << n;
        }
    }
}

// R waves of one size (a normal of 1.5 samples) every 60 samples on their ticks, in white noise half
// their height: the chance that the likeliest place is off does not depend on how tall the noise makes
// a wave. With the shape scaled to fit each window, a wave the noise made taller looked surer than it
// was, and one it made smaller less sure.
TEST(RPeakShape, ChanceOfBeingOffDoesNotGrowWithTheHeightTheNoiseGivesAWave) {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.5);
    std::vector<float> samples(60 * 3000);
    std::vector<double> peaks;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(noise(random));
    for (Tick peak = 40; peak + 40 < static_cast<Tick>(samples.size()); peak += 60) {
        peaks.push_back(static_cast<double>(peak));
        for (Tick t = peak - 8; t <= peak + 8; ++t) {
            const double e = (t - peak) / 1.5;
            samples[static_cast<std::size_t>(t)] += static_cast<float>(std::exp(-0.5 * e * e));
        }
    }
    const RPeakShape shape(samples, peaks, 12, false);
    ASSERT_TRUE(shape.made());
    // Chances said and places off, of the waves the shape fits smaller than it and of those it fits taller.
    double said[2] = {}, off[2] = {};
    for (const double peak : peaks) {
        const auto first = static_cast<Tick>(peak) - 6;
        const PeakOdds odds = peakOdds(shape.likelihoods(first, 13), 1);
        const int taller = shape.fit(first + static_cast<Tick>(odds.best)).scale > 1.0 ? 1 : 0;
        said[taller] += odds.off;
        off[taller] += odds.best != 6 ? 1.0 : 0.0;
    }
    ASSERT_GT(off[0], 100.0);
    ASSERT_GT(off[1], 100.0);
    EXPECT_NEAR((off[1] / said[1]) / (off[0] / said[0]), 1.0, 0.15)
        << "smaller " << off[0] << " off, " << said[0] << " said; taller " << off[1] << " off, " << said[1]
        << " said";
}

// R waves of one shape, a normal of spread samples, every 200 samples from 100 on, in white noise of a
// given spread; the places given lie 0.4 of a sample before their peaks.
struct BroadWaves {
    static constexpr double kEarly = 0.4;
    std::vector<float> samples = std::vector<float>(200 * 30, 0.0f);
    std::vector<double> places;
    BroadWaves(double spread, double noise, unsigned seed) {
        std::mt19937 random(seed);
        std::normal_distribution<double> normal(0.0, noise);
        for (float& sample : samples)
            sample = static_cast<float>(normal(random));
        for (Tick peak = 100; peak + 100 < static_cast<Tick>(samples.size()); peak += 200) {
            places.push_back(static_cast<double>(peak) - kEarly);
            for (Tick t = peak - 40; t <= peak + 40; ++t) {
                const double e = static_cast<double>(t - peak) / spread;
                samples[static_cast<std::size_t>(t)] += static_cast<float>(std::exp(-0.5 * e * e));
            }
        }
    }
};

// The shape's top lies where the R waves' peaks lie from the places it is made of, between the samples:
// without noise for a narrow R wave and a broad one; and through noise of a third of its height on a
// large animal's broad R wave at 1 kHz (a normal of 7.5 samples), 29 beats a record, within a few tenths
// record after record. The parabola through five samples about the extreme, where such a wave hardly
// bends, put its top up to three samples off.
TEST(RPeakShape, ItsTopIsWhereThePeaksLieFromItsPlaces) {
    for (const double spread : {1.5, 7.5}) {
        const BroadWaves waves(spread, 0.0, 1);
        const RPeakShape shape(waves.samples, waves.places, 48, false);
        ASSERT_TRUE(shape.made());
        EXPECT_NEAR(shape.top(), BroadWaves::kEarly, 0.1) << "spread " << spread;
    }
    double squares = 0.0;
    constexpr unsigned kRecords = 20;
    for (unsigned seed = 1; seed <= kRecords; ++seed) {
        const BroadWaves waves(7.5, 0.3, seed);
        const RPeakShape shape(waves.samples, waves.places, 48, false);
        ASSERT_TRUE(shape.made());
        const double error = shape.top() - BroadWaves::kEarly;
        EXPECT_LT(std::fabs(error), 0.75) << "seed " << seed;
        squares += error * error;
    }
    EXPECT_LT(std::sqrt(squares / kRecords), 0.4);
}

} // namespace
} // namespace Vantrel
