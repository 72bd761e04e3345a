#pragma once
// The smallest and largest finite sample of any stretch of a channel's samples, from a min/max
// pyramid built once: blocks of kBlock samples, then pairs of blocks, and so on up to the whole. A
// stretch costs its two ragged ends (under kBlock samples each) and at most two nodes a level, so a
// chart column costs the same at any zoom.

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace Vantrel {

class TraceSummary {
public:
    static constexpr std::size_t kBlock = 64;

    // low > high when the stretch holds no finite sample.
    struct Range {
        float low = std::numeric_limits<float>::infinity();
        float high = -std::numeric_limits<float>::infinity();
        bool Empty() const { return !(low <= high); }
    };

    // The summary of the samples as they are now.
    explicit TraceSummary(std::span<const float> samples);
    // The same samples grown at their end (sampling; they may have moved): what came since is taken
    // in, the time it takes that of the new samples, not of all. Fewer samples than were summarised
    // change nothing.
    void Extend(std::span<const float> samples);

    // samples[from, to) of the same channel, which may have grown since (sampling): what lies past
    // the samples summarised is scanned. to past the end means the end.
    Range Of(std::span<const float> samples, std::size_t from, std::size_t to) const;
    // The samples summarised.
    Range Whole() const;

private:
    Range Summarised(std::span<const float> samples, std::size_t from, std::size_t to) const;

    std::size_t mCount = 0;                  // the samples summarised
    std::vector<std::vector<Range>> mLevels; // [0]: a node per block; [k + 1]: a node per pair of [k]
};

} // namespace Vantrel
