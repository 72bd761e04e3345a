#pragma once

// Searches of sorted values without a branch that depends on them.

#include <cstddef>
#include <span>

namespace Vantrel {

/// The index of the first of the values for which before fails, where it holds for those before it and
/// fails for those after (as std::partition_point finds it), found without a branch that depends on
/// the values: a search among thousands of beats' ticks costs no wrongly guessed branches.
template <class T, class Before> std::size_t partitionPoint(std::span<const T> values, Before before) {
    std::size_t first = 0, count = values.size();
    while (count > 1) {
        const std::size_t half = count / 2;
        first = before(values[first + half - 1]) ? first + half : first;
        count -= half;
    }
    return first + (count == 1 && before(values[first]) ? 1 : 0);
}

} // namespace Vantrel
