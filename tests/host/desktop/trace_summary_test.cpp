// The chart's min/max summary gives every stretch the extremes of its finite samples, whatever its
// length and place against the summary's blocks.

#include "host/desktop/TraceSummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace {

using Vantrel::TraceSummary;

// The reference answer, found by a plain scan. An end past the samples is cut to their count, and
// a start at or past the end leaves the range as constructed. So a new Range has to count as empty
// and give way to the first finite sample in min and max.
TraceSummary::Range Brute(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    TraceSummary::Range range;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        if (std::isfinite(samples[i])) {
            range.low = std::min(range.low, samples[i]);
            range.high = std::max(range.high, samples[i]);
        }
    return range;
}

// Noise with gaps: a run of NaN longer than a block, single infinities, and a spike in the last
// block, which is not full.
std::vector<float> Samples(std::size_t n) {
    // A fixed seed, so a failing stretch fails again on the next run.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 10.0f);
    std::vector<float> samples(n);
    for (float& v : samples)
        v = noise(random);
    const std::size_t block = TraceSummary::kBlock;
    // The run covers blocks 3 and 4 whole, counted from 0, with the last 5 samples of block 2 and
    // the first 9 of block 5, so some blocks have no finite sample while their neighbours are
    // mixed.
    for (std::size_t i = 3 * block - 5; i < 5 * block + 9 && i < n; ++i)
        samples[i] = std::numeric_limits<float>::quiet_NaN();
    // The stride is odd, so the sign alternates: 7 gives plus infinity, 1004 minus, 2001 plus.
    for (std::size_t i = 7; i < n; i += 997)
        samples[i] = i % 2 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    // Set last, so that neither the gap nor an infinity overwrites it. With one sample, n - 2
    // would wrap round.
    if (n >= 2)
        samples[n - 2] = 1000.0f;
    return samples;
}

// Sampling: a summary taken in block by block, of a tick's length or across many blocks, or from none,
// is the summary made of all the samples at once.
TEST(TraceSummary, ExtendedAsSamplesComeItIsTheSummaryOfThemAll) {
    const std::size_t block = TraceSummary::kBlock;
    const std::vector<float> samples = Samples(300 * block + 17);
    // Steps that stay within a block, drift across its edges, match it, or pass 37 blocks at once.
    for (const std::size_t step : {std::size_t{1}, block - 3, block, std::size_t{50}, 37 * block + 5}) {
        TraceSummary grown(std::span<const float>(samples).first(0));
        int extended = 0;
        for (std::size_t n = 0; n < samples.size();) {
            n = std::min(samples.size(), n + step);
            // Extend takes all the samples so far, not just the new ones.
            grown.Extend(std::span<const float>(samples).first(n));
            // A fresh summary is built at one extension in 13 and at the last, since building one
            // at each single-sample step would take quadratic time.
            if (++extended % 13 != 0 && n != samples.size())
                continue;
            const TraceSummary whole(std::span<const float>(samples).first(n));
            for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{0, n},
                                           {n / 3, n},
                                           {n / 2, n / 2 + 2 * block + 1},
                                           {n > 5 ? n - 5 : 0, n}}) {
                // Both summaries know the first n samples but are handed all of them, so a stretch
                // from the middle may end past n.
                const TraceSummary::Range a = grown.Of(samples, from, to), b = whole.Of(samples, from, to);
                ASSERT_EQ(a.Empty(), b.Empty()) << step << " a step, " << n << " samples";
                if (!a.Empty()) {
                    ASSERT_EQ(a.low, b.low)
                        << step << " a step, " << n << " samples, [" << from << ", " << to;
                    ASSERT_EQ(a.high, b.high)
                        << step << " a step, " << n << " samples, [" << from << ", " << to;
                }
            }
            ASSERT_EQ(grown.Whole().high, whole.Whole().high) << step << " a step, " << n << " samples";
            ASSERT_EQ(grown.Whole().low, whole.Whole().low) << step << " a step, " << n << " samples";
        }
    }
}

TEST(TraceSummary, EveryStretchHasTheExtremesOfItsFiniteSamples) {
    const std::size_t block = TraceSummary::kBlock;
    // At 5 * block the gap reaches the end, and the spike is the last block's one finite sample.
    for (const std::size_t n :
         {std::size_t{1}, block - 1, block, 5 * block, 37 * block + 11, 1000 * block + 3}) {
        const std::vector<float> samples = Samples(n);
        // Summarised whole, or before the last third arrived (a recording sampled further since).
        for (const std::size_t summarised : {n, n - n / 3}) {
            const TraceSummary summary(std::span<const float>(samples).first(summarised));
            // A failed ASSERT leaves this lambda alone, so the stretches after it are still
            // checked.
            const auto expect = [&](std::size_t from, std::size_t to) {
                const TraceSummary::Range want = Brute(samples, from, to),
                                          got = summary.Of(samples, from, to);
                ASSERT_EQ(got.Empty(), want.Empty()) << n << " samples, [" << from << ", " << to << ")";
                if (!want.Empty()) {
                    ASSERT_EQ(got.low, want.low) << n << " samples, [" << from << ", " << to << ")";
                    ASSERT_EQ(got.high, want.high) << n << " samples, [" << from << ", " << to << ")";
                }
            };
            // Whole answers for the summarised samples, while Of must also find extremes in those
            // that came later.
            const TraceSummary::Range whole = summary.Whole(), all = Brute(samples, 0, summarised);
            EXPECT_EQ(whole.low, all.low);
            EXPECT_EQ(whole.high, all.high);
            // Edges on, beside and between block boundaries, and a stretch past the end.
            std::vector<std::size_t> edges{0, 1, n / 2, n - 1, n, n + 5};
            // For b = 0, b * block - 1 wraps to the largest size_t and is dropped by e <= n. The
            // cap of 40 keeps the largest case to 125 edges, or 15625 pairs.
            for (std::size_t b = 0; b <= n / block && b < 40; ++b)
                for (const std::size_t e : {b * block - 1, b * block, b * block + 1})
                    if (e <= n)
                        edges.push_back(e);
            // The pairs include equal and reversed edges, for which the scan finds nothing and Of
            // must be empty too.
            for (const std::size_t from : edges)
                for (const std::size_t to : edges)
                    expect(from, to);
            std::mt19937 random(11);
            // Both bounds are inclusive, so a stretch can end at n.
            std::uniform_int_distribution<std::size_t> at(0, n);
            for (int i = 0; i < 2000; ++i) {
                const std::size_t a = at(random), b = at(random);
                expect(std::min(a, b), std::max(a, b));
            }
        }
    }
}

TEST(TraceSummary, AStretchWithoutFiniteSamplesIsEmpty) {
    const std::vector<float> gap(3 * TraceSummary::kBlock, std::numeric_limits<float>::quiet_NaN());
    const TraceSummary summary(gap);
    EXPECT_TRUE(summary.Whole().Empty());
    EXPECT_TRUE(summary.Of(gap, 10, 150).Empty());
    // No samples at all, so there is not even a block to ask.
    EXPECT_TRUE(TraceSummary(std::span<const float>{}).Whole().Empty());
    EXPECT_TRUE(summary.Of(gap, 5, 5).Empty());
}

} // namespace
