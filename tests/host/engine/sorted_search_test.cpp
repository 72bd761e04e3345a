#include "host/engine/SortedSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Vantrel::partitionPoint;

// The first not before a value, of every value about those of sorted lists of every length up to a
// few dozen, with runs of equal values: where std::partition_point finds it.
TEST(SortedSearch, FindsThePartitionPointOfEveryValue) {
    for (std::size_t size = 0; size <= 40; ++size) {
        std::vector<int> values(size);
        for (std::size_t i = 0; i < size; ++i)
            values[i] = static_cast<int>(3 * (i / 3) + i % 2); // 0 1 3 4 6 7 ... with repeats
        std::sort(values.begin(), values.end());
        for (int value = -1; value <= static_cast<int>(3 * size) + 1; ++value)
            for (const bool lower : {true, false}) {
                const auto before = [value, lower](int v) { return lower ? v < value : v <= value; };
                const auto expected = static_cast<std::size_t>(
                    std::partition_point(values.begin(), values.end(), before) - values.begin());
                ASSERT_EQ(partitionPoint(std::span<const int>(values), before), expected)
                    << size << " values, " << (lower ? "below " : "at or below ") << value;
            }
    }
}

} // namespace
