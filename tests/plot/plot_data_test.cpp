/*
 * Tests the grid of bins that plot data keeps, with at most one bin a cell, and the flags and hit
 * test that go with it. A test opens a grid with BeginBinning, fills cells through SetBin,
 * AddBinRecord or PutBin, and reads them back by cell with GetBin or by distance with
 * FindNearestBin and HitTest. Small hand-made grids pin down the edge cases. Two tests with random
 * points compare the grid with a plain model kept beside it, from fixed seeds so that a failure
 * can be repeated.
 */
#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "plot/PlotData.h"

namespace {

using namespace ZOzuve1;

// The data of the tests: the grid behaves as in any x-y data.
struct Data : XYCPlotDataBase {};

// Hands back data whose binning is still open, so a test can write cells at once but could not
// call BeginBinning again before EndBinning. The -1 in out shows that the 0 was really written by
// the call.
Data Grid(int width, int height) {
    Data d;
    int out = -1;
    EXPECT_TRUE(d.BeginBinning(width, height, &out));
    EXPECT_EQ(out, 0);
    return d;
}

TEST(PlotData, ModifiedRaisesTheRedrawAndHitTestFlags) {
    Data d;
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(d.xExtent, (Extent{-DBL_MAX, DBL_MAX}));
    EXPECT_EQ(d.legendSlot, -1);
    EXPECT_EQ(d.legendBounds.right, -INT_MAX);
    EXPECT_EQ(d.highlightX, 2147483647.0);
    EXPECT_EQ(d.GridWidth(), -1);
    d.SetModified(true);
    EXPECT_TRUE(d.IsModified() && d.RedrawPending() && d.HitTestStale());
    // These two calls leave the hit-test flag alone; it is the HitTest below that lowers it, even
    // though there are no bins to search.
    d.ClearModified();
    d.ClearRedrawPending();
    EXPECT_FALSE(d.IsModified() || d.RedrawPending());
    TrackInfo info;
    // Set beforehand, so that the check after the miss proves HitTest resets it.
    info.found = true;
    EXPECT_FALSE(d.HitTest(0, &info)) << "no bins";
    EXPECT_FALSE(info.found);
    EXPECT_FALSE(d.HitTestStale());
    EXPECT_FALSE(d.HitTest(0, nullptr));
}

TEST(PlotData, BinningOpensOnlyOnceAndKeepsBinsForTheSameSize) {
    Data d;
    int out = 0;
    EXPECT_FALSE(d.BeginBinning(0, 10, &out));
    ASSERT_TRUE(d.BeginBinning(50, 40, &out));
    EXPECT_FALSE(d.BeginBinning(50, 40, &out)) << "already open";
    d.SetBin(3, 4, 1.5, 2.5, 7, 0xFF, 1);
    d.EndBinning();
    ASSERT_TRUE(d.BeginBinning(50, 40, &out));
    EXPECT_EQ(d.BinCount(), 1u);
    d.EndBinning();
    // One column more is already another size, so the bin kept by the reopening above is dropped.
    ASSERT_TRUE(d.BeginBinning(51, 40, &out));
    EXPECT_EQ(d.BinCount(), 0u);
}

TEST(PlotData, CellsHoldTheLastPointAndIgnoreWritesOffTheGrid) {
    Data d = Grid(10, 10);
    d.SetBin(2, 3, 1.0, 1.0, 1, 0xFF, 1);
    d.SetBin(2, 3, 2.0, 2.0, 2, 0xFF, 1);
    d.AddBinRecord(2, 3, PlotBin{5, 9.0, 9.0, 9, 9, 9}); // occupied: kept
    d.AddBinRecord(4, 4, PlotBin{5, 9.0, 9.0, 9, 9, 9});
    for (auto [c, r] : {std::pair{-1, 0}, {10, 0}, {0, 10}, {0, -1}})
        d.SetBin(c, r, 0, 0, 0, 0, 0);
    PlotBin bin;
    ASSERT_TRUE(d.GetBin(2, 3, &bin));
    EXPECT_EQ(bin.index, 2u);
    // SetBin takes no id and leaves -1, while AddBinRecord stores the id of the record it is
    // given.
    EXPECT_EQ(bin.id, -1);
    ASSERT_TRUE(d.GetBin(4, 4, &bin));
    EXPECT_EQ(bin.id, 5);
    // Cells (2, 3) and (4, 4): neither overwriting, nor the refused record, nor the writes off the
    // grid add to the count.
    EXPECT_EQ(d.BinCount(), 2u);
    EXPECT_FALSE(d.GetBin(10, 0, &bin));
    EXPECT_FALSE(d.GetBin(5, 5, &bin));
    // Put: an empty cell takes the bin and tells of none, a full one hands back the bin it held.
    PlotBin held{7, 0.0, 0.0, 7, 7, 7};
    EXPECT_FALSE(d.PutBin(5, 5, PlotBin{-1, 3.0, 3.0, 3, 1, 0xFF}, held));
    EXPECT_EQ(held.id, 7) << "untouched";
    EXPECT_TRUE(d.PutBin(5, 5, PlotBin{-1, 4.0, 4.0, 4, 2, 0xFE}, held));
    EXPECT_EQ(held.index, 3u);
    EXPECT_EQ(held.colour, 0xFFu);
    ASSERT_TRUE(d.GetBin(5, 5, &bin));
    EXPECT_EQ(bin.index, 4u);
    for (auto [c, r] : {std::pair{-1, 0}, {10, 0}, {0, 10}, {0, -1}})
        EXPECT_FALSE(d.PutBin(c, r, PlotBin{}, held));
    EXPECT_EQ(d.BinCount(), 3u);
}

// A long series fills many cells, several points a cell: every cell holds its last point, each point
// put finds the cell's earlier one, and a cleared grid holds nothing until filled again.
TEST(PlotData, AGridOfManyCellsHoldsEachCellsLastPoint) {
    constexpr int kWidth = 300, kHeight = 200;
    Data d = Grid(kWidth, kHeight);
    // About 91,000 of the 100,000 points fall inside the 60,000 cells, so empty and occupied cells
    // both come up often; the rest land up to five cells off an edge.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> column(-5, kWidth + 5), row(-5, kHeight + 5);
    // The model: the index last put in each cell, row by row, or -1 for an empty one. It is signed
    // and 64 bits wide so that -1 can't be mistaken for an index.
    std::vector<std::int64_t> last(kWidth * kHeight, -1);
    for (int round = 0; round < 2; ++round) {
        std::size_t cells = 0;
        for (std::uint32_t i = 0; i < 100000; ++i) {
            const int c = column(random), r = row(random);
            PlotBin held;
            const bool inside = c >= 0 && r >= 0 && c < kWidth && r < kHeight;
            const bool full = d.PutBin(c, r, PlotBin{-1, 0.0, 0.0, i, 1, 0xFF}, held);
            if (!inside) {
                EXPECT_FALSE(full);
                continue;
            }
            std::int64_t& was = last[static_cast<std::size_t>(r * kWidth + c)];
            // Checked before held is read, since PutBin leaves held untouched when the cell was
            // empty.
            ASSERT_EQ(full, was >= 0) << i;
            if (full)
                ASSERT_EQ(held.index, static_cast<std::uint32_t>(was)) << i;
            else
                ++cells;
            was = i;
        }
        EXPECT_EQ(d.BinCount(), cells);
        for (int r = 0; r < kHeight; ++r)
            for (int c = 0; c < kWidth; ++c) {
                PlotBin bin;
                const std::int64_t was = last[static_cast<std::size_t>(r * kWidth + c)];
                ASSERT_EQ(d.GetBin(c, r, &bin), was >= 0);
                if (was >= 0)
                    ASSERT_EQ(bin.index, static_cast<std::uint32_t>(was));
            }
        d.ClearBins();
        EXPECT_EQ(d.BinCount(), 0u);
        PlotBin bin;
        EXPECT_FALSE(d.GetBin(0, 0, &bin) || d.FindNearestBin(150, 100, 20, &bin));
        // The model must be emptied along with the grid, or the second round would expect bins
        // that ClearBins removed.
        std::fill(last.begin(), last.end(), -1);
    }
}

TEST(PlotData, TheNearestBinIsStrictlyWithinTheRadiusAndTiesGoUpThenLeft) {
    Data d = Grid(100, 100);
    PlotBin bin;
    d.SetBin(53, 54, 0, 0, 1, 0, 0); // d2 = 9 + 16 = 25
    EXPECT_FALSE(d.FindNearestBin(50, 50, 5, &bin)) << "d2 equal to radius2";
    EXPECT_TRUE(d.FindNearestBin(50, 51, 5, &bin)) << "d2 = 9 + 9 = 18";
    d.SetBin(50, 47, 0, 0, 2, 0, 0); // 3 up
    d.SetBin(53, 50, 0, 0, 3, 0, 0); // 3 right
    d.SetBin(47, 50, 0, 0, 4, 0, 0); // 3 left
    ASSERT_TRUE(d.FindNearestBin(50, 50, 5, &bin));
    EXPECT_EQ(bin.index, 2u) << "the upper row wins";
    // The right bin is now put before the left one, so the left can't win merely by having been
    // put first.
    d.ClearBins();
    d.SetBin(53, 50, 0, 0, 3, 0, 0);
    d.SetBin(47, 50, 0, 0, 4, 0, 0);
    ASSERT_TRUE(d.FindNearestBin(50, 50, 5, &bin));
    EXPECT_EQ(bin.index, 4u) << "in the same row the left one";
}

TEST(PlotData, HitTestCopiesTheNearestBinWithinTwentyPixels) {
    Data d = Grid(100, 100);
    d.SetBin(30, 40, 1.25, -3.5, 17, 0xFF00, 4);
    TrackInfo info;
    info.mouseX = 30 + 12;
    info.mouseY = 40 + 15; // d2 = 144 + 225 = 369 < 400
    ASSERT_TRUE(d.HitTest(0, &info));
    EXPECT_TRUE(info.found);
    EXPECT_EQ(info.x, 1.25);
    EXPECT_EQ(info.y, -3.5);
    EXPECT_EQ(info.index, 17u);
    // Only the column moves; the row is still 15 off, so d2 = 400 + 225 = 625, beyond 400. The
    // record still says found from the hit before, which the miss has to undo.
    info.mouseX = 30 + 20;
    EXPECT_FALSE(d.HitTest(0, &info));
    EXPECT_FALSE(info.found);
}

// The search over the cells in reach equals a scan of every bin.
TEST(PlotData, FindNearestBinEqualsABruteForceSearch) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 30; ++trial) {
        const int w = 20 + static_cast<int>(random() % 200);
        const int h = 20 + static_cast<int>(random() % 200);
        Data d = Grid(w, h);
        std::vector<std::pair<int, int>> cells;
        const int n = static_cast<int>(random() % 300);
        for (int i = 0; i < n; ++i) {
            const int c = static_cast<int>(random() % w);
            const int r = static_cast<int>(random() % h);
            // The index names the cell: with w = 50, column 3 of row 2 gives 103. A cell drawn
            // twice gets the same index again, so repeats in the list don't affect the comparison.
            d.SetBin(c, r, c, r, static_cast<std::uint32_t>(r * w + c), 0, 0);
            cells.emplace_back(c, r);
        }
        for (int q = 0; q < 50; ++q) {
            // From 20 before the grid to 19 past its last cell, so the search area is often cut by
            // an edge or lies wholly outside.
            const int x = static_cast<int>(random() % (w + 40)) - 20;
            const int y = static_cast<int>(random() % (h + 40)) - 20;
            const int radius = 1 + static_cast<int>(random() % 30);
            // No d2 within the radius reaches this value, so the first cell in reach is taken by
            // distance alone and the {-1, -1} of expected never takes part in a tie.
            long best = LONG_MAX;
            std::pair<int, int> expected{-1, -1};
            for (auto [c, r] : cells) {
                const long d2 = long{c - x} * (c - x) + long{r - y} * (r - y);
                const bool before = r < expected.second || (r == expected.second && c < expected.first);
                if (d2 < long{radius} * radius && (d2 < best || (d2 == best && before))) {
                    best = d2;
                    expected = {c, r};
                }
            }
            PlotBin bin;
            const bool found = d.FindNearestBin(x, y, radius, &bin);
            ASSERT_EQ(found, expected.first >= 0) << trial << " " << q;
            if (found) {
                EXPECT_EQ(bin.index, static_cast<std::uint32_t>(expected.second * w + expected.first));
            }
        }
    }
}

} // namespace
