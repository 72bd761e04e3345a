// The sums of a delay search: each delay's reads of the profiles, added in the profiles' order, to the
// bit, whether the run of delays lies within the profiles, across their ends or beyond them, on their
// steps or between; and a four left out of the sums only where none of its delays can still be the best.

#include "host/engine/DelaySums.h"
#include "host/engine/RWaveCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace Vantrel {
namespace {

// Profiles of 120 steps (values from -kClipped to 0) whose pressure beats lie off their first tick
// by a whole number of samples plus off, so that a run's places lie on the steps (off 0), a part of
// a step above or below them, or half way between.
struct Profiles {
    std::vector<std::vector<double>> values;
    std::vector<ProfileAt> at;
    Profiles(double off, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> value(-kClipped, 0.0);
        for (int k = 0; k < 6; ++k) {
            values.emplace_back(120);
            for (double& v : values.back())
                v = value(random);
        }
        for (int k = 0; k < 6; ++k) {
            const double first = 1000.0 * (k + 1) + 37.0;
            at.push_back(
                {values[static_cast<std::size_t>(k)].data(), first, first + 6.0 + k % 3 + off, 119.0});
        }
    }
};

// The plain sums: each delay's reads in the profiles' order.
std::vector<double> plainSums(const std::vector<ProfileAt>& profiles, const std::vector<double>& delays) {
    std::vector<double> sums(delays.size(), 0.0);
    for (const ProfileAt& p : profiles)
        for (std::size_t k = 0; k < delays.size(); ++k)
            sums[k] += profileAt(p, delays[k]);
    return sums;
}

struct DelayRun {
    const char* name;
    double from; // the delay the run is made about
    int least, most;
    double apart; // a tenth or a sample
};

TEST(DelaySums, AreEachDelaysReadsInOrderWhereverTheRunLies) {
    // Places in the first profile (steps, 0 to 119); the others' lie 10 and 20 steps higher.
    const DelayRun runs[] = {
        {"tenths within (20 to 60)", 2.0, -20, 20, 0.1},
        {"samples onto the start (0 to 80)", 2.0, -4, 4, 1.0},
        {"samples over both ends (-180 to 180)", 6.0, -18, 18, 1.0},
        {"tenths over the start (-12 to 6)", 6.3, -9, 9, 0.1},
        {"tenths onto and over the end (110 to 128)", -5.9, -9, 9, 0.1},
        {"samples beyond (-380 to -280)", 40.0, -5, 5, 1.0},
        {"one delay", 5.0, 0, 0, 1.0},
    };
    for (const double off : {0.0, 0.03, -0.03, 0.05, 0.049999999, 1e-12, -1e-12}) {
        const Profiles profiles(off, 5);
        for (const DelayRun& run : runs) {
            std::vector<double> delays;
            for (int k = run.least; k <= run.most; ++k)
                delays.push_back(run.from + run.apart * k);
            const double steps = run.apart == 1.0 ? static_cast<double>(kProfileSteps) : 1.0;
            const std::vector<double> plain = plainSums(profiles.at, delays);
            for (const std::size_t lanes : {1, 4}) {
                std::array<double, kRunMost> sums{};
                const std::uint64_t live =
                    sumRun(profiles.at, delays, steps, sums.data(), -std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), lanes);
                for (std::size_t k = 0; k < delays.size(); ++k) {
                    ASSERT_NE(live >> (k / 4) & 1, 0u) << run.name << ", off " << off << ", lanes " << lanes;
                    ASSERT_EQ(sums[k], plain[k])
                        << run.name << ", off " << off << ", lanes " << lanes << ", delay " << k;
                }
            }
        }
    }
}

// Without a floor or a best, a four whose sums all reach -infinity (a profile's value at a place) is
// left as it is in lanes and not: the same sums, and the same fours come back, whether the run lies
// within the profiles or across an end.
TEST(DelaySums, LeaveTheSameFoursWhereAProfileHoldsMinusInfinity) {
    for (const double from : {2.0, 6.3}) {
        Profiles profiles(0.0, 13);
        // From 2.0 the run lies within the profiles (places 60 down to 20 of the first): delays 12 to
        // 15, a whole four, read -infinity in the second profile, and delay 20 in the fourth. From 6.3
        // it runs over their starts.
        for (const int place : {44, 45, 46, 47})
            profiles.values[1][static_cast<std::size_t>(place + 10 + 1)] =
                -std::numeric_limits<double>::infinity();
        profiles.values[3][40] = -std::numeric_limits<double>::infinity();
        std::vector<double> delays;
        for (int k = -20; k <= 20; ++k)
            delays.push_back(from + 0.1 * k);
        std::array<std::array<double, kRunMost>, 2> sums{};
        std::array<std::uint64_t, 2> live{};
        for (const std::size_t lanes : {1, 4})
            live[lanes / 4] = sumRun(profiles.at, delays, 1.0, sums[lanes / 4].data(),
                                     -std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(), lanes);
        EXPECT_EQ(live[1], live[0]) << "from " << from;
        for (std::size_t k = 0; k < delays.size(); ++k)
            ASSERT_EQ(sums[1][k], sums[0][k]) << "from " << from << ", delay " << k;
        const std::vector<double> plain = plainSums(profiles.at, delays);
        for (std::size_t k = 0; k < delays.size(); ++k)
            ASSERT_EQ(sums[1][k], plain[k]) << "from " << from << ", delay " << k;
    }
}

// With a floor and a best so far, a four is left only where each of its delays' plain sums lies below
// the floor or at most at the best, and the fours kept have the plain sums.
TEST(DelaySums, LeaveAFourOnlyWhereNoneOfItsDelaysCanBeTheBest) {
    const Profiles profiles(0.0, 9);
    std::vector<double> delays;
    for (int k = -18; k <= 18; ++k)
        delays.push_back(6.0 + k);
    const std::vector<double> plain = plainSums(profiles.at, delays);
    const double middle = plain[18];
    for (const auto& [floor, best, lanes] : {std::tuple(middle, -1e9, 4), std::tuple(-1e9, middle, 4),
                                             std::tuple(middle, middle, 4), std::tuple(middle, middle, 1)}) {
        std::array<double, kRunMost> sums{};
        const std::uint64_t live = sumRun(profiles.at, delays, static_cast<double>(kProfileSteps),
                                          sums.data(), floor, best, static_cast<std::size_t>(lanes));
        for (std::size_t k = 0; k < delays.size(); ++k) {
            const bool kept = (live >> (k / 4) & 1) != 0;
            if (kept)
                ASSERT_EQ(sums[k], plain[k]) << "delay " << k;
            else
                ASSERT_TRUE(plain[k] < floor || plain[k] <= best) << "delay " << k;
        }
        // The delays far off read the profiles beyond their ends: their fours are left.
        EXPECT_EQ(live & 1, 0u) << "floor " << floor << ", best " << best;
    }
}

} // namespace
} // namespace Vantrel
