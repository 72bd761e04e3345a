#include "host/engine/PeakDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace Vantrel {
namespace {

using Peak = PeakDetector::Peak;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::vector<Peak> detect(const std::vector<double>& samples, double height, Tick period = 0) {
    PeakDetector detector(height, period);
    std::vector<Peak> peaks;
    detector.feed(samples, peaks);
    return peaks;
}

TEST(PeakDetector, ReportsEachPeakOnceAtItsMaximumWhenItRisesAboveTheTroughBeforeIt) {
    struct Case {
        const char* what;
        std::vector<double> samples;
        double height;
        Tick period;
        std::vector<Peak> peaks;
    } cases[] = {
        {"rise and fall", {0, 1, 3, 2, 0}, 1.0, 0, {{2, 3}}},
        {"the fall must exceed the height", {0, 3, 2, 2.5}, 1.0, 0, {}},
        {"the rise must exceed the height", {0, 1, 0, 1, 0}, 1.0, 0, {}},
        {"a record that starts on a peak has no trough before it", {5, 4, 0, 4, 0}, 1.0, 0, {{3, 4}}},
        {"small wiggles do not split a peak", {0, 4, 3.5, 5, 4.5, 0}, 1.0, 0, {{3, 5}}},
        {"the first of equal maxima", {0, 4, 4, 4, 0}, 1.0, 0, {{1, 4}}},
        {"a candidate the record ends on is no peak", {0, 4, 0, 5}, 1.0, 0, {{1, 4}}},
        {"a refractory period drops a close peak", {0, 4, 0, 4, 0, 0, 4, 0}, 1.0, 4, {{1, 4}, {6, 4}}},
        {"height 0 takes every strict local maximum", {0, 1, 0, 2, 2, 1}, 0.0, 0, {{1, 1}, {3, 2}}},
        {"not-finite samples are skipped",
         {0, nan, 4, std::numeric_limits<double>::infinity(), nan, 0},
         1.0,
         0,
         {{2, 4}}},
        {"only NaN", {nan, nan, nan}, 1.0, 0, {}},
        {"negative signal", {-10, -5, -9}, 1.0, 0, {{1, -5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect(c.samples, c.height, c.period), c.peaks) << c.what;
}

TEST(PeakDetector, FindsEveryCycleOfASineWithItsPeakValue) {
    // sin(30 t) at 1000 Hz: maxima at t = (pi/2 + 2 pi k) / 30, 209.44 ticks apart.
    std::vector<double> samples;
    for (int k = 0; k < 10000; ++k)
        samples.push_back(std::sin(30.0 * k / 1000.0));
    std::vector<Peak> peaks = detect(samples, 0.3, 10);
    // The sample nearest a maximum is at most half a tick (0.5 ms, 0.015 rad) away from it.
    const double valueTolerance = 1.0 - std::cos(30.0 * 0.0005);
    ASSERT_EQ(peaks.size(), 48u); // the 48th maximum is at 9.896 s, the 49th at 10.091 s
    for (std::size_t i = 0; i < peaks.size(); ++i) {
        double expected =
            (std::numbers::pi / 2 + 2 * std::numbers::pi * static_cast<double>(i)) / 30.0 * 1000.0;
        EXPECT_NEAR(peaks[i].tick, expected, 0.5 + 1e-9) << i;
        EXPECT_NEAR(peaks[i].value, 1.0, valueTolerance) << i;
    }
}

TEST(PeakDetector, GivesTheSamePeaksWhateverTheBlocks) {
    std::vector<double> samples;
    for (int k = 0; k < 5000; ++k)
        samples.push_back(std::sin(0.05 * k) + 0.3 * std::sin(0.9 * k));
    const std::vector<Peak> whole = detect(samples, 0.5, 3);
    ASSERT_FALSE(whole.empty());
    for (std::size_t block : {1u, 7u, 64u, 1000u}) {
        PeakDetector detector(0.5, 3);
        std::vector<Peak> peaks;
        for (std::size_t first = 0; first < samples.size(); first += block) {
            std::size_t n = std::min(block, samples.size() - first);
            detector.feed(std::span(samples).subspan(first, n), peaks);
            for (const Peak& p : peaks)
                EXPECT_LT(p.tick, detector.next());
            if (!peaks.empty()) {
                EXPECT_LT(peaks.back().tick, detector.settledBefore());
            }
        }
        EXPECT_EQ(peaks, whole) << block;
    }
}

// The detector as the class comment states it, one sample at a time.
std::vector<Peak> detectOneByOne(const std::vector<double>& samples, double height, Tick period) {
    std::vector<Peak> peaks;
    bool seekingPeak = false, haveExtreme = false;
    double extreme = 0.0;
    Tick extremeTick = 0;
    for (Tick tick = 0; tick < static_cast<Tick>(samples.size()); ++tick) {
        const double x = samples[static_cast<std::size_t>(tick)];
        if (!std::isfinite(x))
            continue;
        if (!haveExtreme || (seekingPeak ? x > extreme : x < extreme)) {
            haveExtreme = true;
            extreme = x;
            extremeTick = tick;
        } else if (seekingPeak ? extreme - x > height : x - extreme > height) {
            if (seekingPeak && (peaks.empty() || extremeTick - peaks.back().tick >= period))
                peaks.push_back({extremeTick, extreme});
            seekingPeak = !seekingPeak;
            extreme = x;
            extremeTick = tick;
        }
    }
    return peaks;
}

TEST(PeakDetector, FindsWhatOneSampleAtATimeFindsInNoisyBeatsWithPlateausAndGaps) {
    // Beats of 100 to 300 samples with noise, flat tops and troughs of equal samples, signed zeros,
    // and now and then a NaN, an infinity or a run of missing samples; heights around the beats'
    // rise and around the noise (above it none: no part's search meets the one before it). Fed at
    // once, in blocks of any length, and in parts on workers.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    win32::Workers threeThreads(3), fiveThreads(5);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<double> samples;
        const double noise = trial % 4 == 0 ? 0.0 : unit(random) * 3.0;
        while (samples.size() < 20000) {
            const int length = 100 + static_cast<int>(unit(random) * 200);
            const double top = 80.0 + unit(random) * 40.0;
            for (int k = 0; k < length; ++k) {
                const double phase = static_cast<double>(k) / length;
                double v = phase < 0.4 ? top * std::sin(std::numbers::pi * phase / 0.4) : 0.0;
                if (trial % 3 == 0)
                    v = std::round(v / 5.0) * 5.0; // plateaus of equal samples
                v += noise * (unit(random) - 0.5);
                const double u = unit(random);
                if (u < 0.001)
                    v = nan;
                else if (u < 0.0015)
                    v = (u < 0.00125 ? 1 : -1) * std::numeric_limits<double>::infinity();
                else if (u < 0.002)
                    v = -0.0;
                samples.push_back(v);
            }
            if (unit(random) < 0.05)
                samples.insert(samples.end(), 40, nan);
        }
        for (const double height : {0.0, 1.0, 2.5, 20.0, 60.0, 150.0})
            for (const Tick period : {Tick{0}, Tick{150}}) {
                const std::vector<Peak> expected = detectOneByOne(samples, height, period);
                EXPECT_EQ(detect(samples, height, period), expected)
                    << "trial " << trial << " height " << height << " period " << period;
                // Floats, as the recording holds them, in blocks of any length.
                const std::vector<float> floats(samples.begin(), samples.end());
                const std::vector<double> asFloats(floats.begin(), floats.end());
                PeakDetector detector(height, period);
                std::vector<Peak> peaks;
                for (std::size_t first = 0, block = 1; first < floats.size();
                     first += block, block = block * 3 % 101 + 1)
                    detector.feed(std::span(floats).subspan(first, std::min(block, floats.size() - first)),
                                  peaks);
                EXPECT_EQ(peaks, detectOneByOne(asFloats, height, period))
                    << "floats, trial " << trial << " height " << height << " period " << period;
                // In parts on workers, after a start fed one block at a time: the same peaks, and the
                // same search afterwards.
                for (win32::Workers* workers : {&threeThreads, &fiveThreads}) {
                    PeakDetector inParts(height, period);
                    std::vector<Peak> found;
                    const std::size_t start = 777 * static_cast<std::size_t>(trial % 3);
                    inParts.feed(std::span(floats).first(start), found);
                    inParts.feed(std::span(floats).subspan(start), found, *workers);
                    EXPECT_EQ(found, peaks) << "in parts, trial " << trial << " height " << height
                                            << " period " << period << " threads " << workers->Threads();
                    EXPECT_EQ(inParts.settledBefore(), detector.settledBefore());
                    EXPECT_EQ(inParts.next(), detector.next());
                }
            }
    }
}

TEST(PeakDetector, SettledTickBoundsThePeakToCome) {
    PeakDetector detector(1.0, 0);
    std::vector<Peak> peaks;
    std::vector<double> rise{0, 2, 3};
    detector.feed(rise, peaks);
    EXPECT_EQ(detector.settledBefore(), 2); // the candidate at tick 2 may still become the peak
    std::vector<double> fall{1};
    detector.feed(fall, peaks);
    ASSERT_EQ(peaks.size(), 1u);
    EXPECT_EQ(detector.settledBefore(), 4); // looking for a trough: no peak before the next tick
}

} // namespace
} // namespace Vantrel
