/*
 * Keeps the lowest and highest finite values of a run of samples in a tree of ranges, so that a
 * stretch can be answered without reading all of it. The bottom level is scanned from the samples,
 * and each level above joins pairs from the one below until a single node remains. Extending
 * recomputes only the nodes that new samples touch. The samples themselves are not kept: the
 * caller passes them again with each query, for the ragged ends and whatever lies past the
 * summary.
 */
#include "host/desktop/TraceSummary.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

using Range = TraceSummary::Range;

// An empty range, with its infinities the wrong way round, changes nothing when joined, so callers
// need no test for it.
void Join(Range& into, const Range& other) {
    into.low = std::min(into.low, other.low);
    into.high = std::max(into.high, other.high);
}

Range Scan(std::span<const float> samples) {
    Range range;
    for (const float v : samples)
        if (std::isfinite(v)) {
            range.low = std::min(range.low, v);
            range.high = std::max(range.high, v);
        }
    return range;
}

} // namespace

TraceSummary::TraceSummary(std::span<const float> samples) : mCount(samples.size()) {
    // Rounded up, so the last block may be short: 130 samples make three blocks, the last holding
    // 2.
    std::vector<Range> level((samples.size() + kBlock - 1) / kBlock);
    for (std::size_t b = 0; b < level.size(); ++b)
        level[b] = Scan(samples.subspan(b * kBlock, std::min(kBlock, samples.size() - b * kBlock)));
    mLevels.push_back(std::move(level));
    while (mLevels.back().size() > 1) {
        const std::vector<Range>& below = mLevels.back();
        // An odd last node gets a parent of its own: 5 nodes give 3, then 2, then 1.
        std::vector<Range> above((below.size() + 1) / 2);
        for (std::size_t i = 0; i < below.size(); ++i)
            Join(above[i / 2], below[i]);
        mLevels.push_back(std::move(above));
    }
}

void TraceSummary::Extend(std::span<const float> samples) {
    if (samples.size() <= mCount)
        return;
    // From the block the new samples begin in (the last, not full, or a new one) up the levels.
    std::size_t changed = mCount / kBlock;
    mCount = samples.size();
    std::vector<Range>& blocks = mLevels.front();
    blocks.resize((mCount + kBlock - 1) / kBlock);
    for (std::size_t b = changed; b < blocks.size(); ++b)
        blocks[b] = Scan(samples.subspan(b * kBlock, std::min(kBlock, mCount - b * kBlock)));
    for (std::size_t l = 0; mLevels[l].size() > 1; ++l) {
        // The new level is added before the references below are taken, since growing mLevels may
        // move its vectors.
        if (l + 1 == mLevels.size())
            mLevels.emplace_back();
        const std::vector<Range>& below = mLevels[l];
        std::vector<Range>& above = mLevels[l + 1];
        above.resize((below.size() + 1) / 2);
        // The parent of the first changed node is the first to change here; those before it cover
        // only full, untouched blocks.
        changed /= 2;
        for (std::size_t i = changed; i < above.size(); ++i) {
            above[i] = below[2 * i];
            if (2 * i + 1 < below.size())
                Join(above[i], below[2 * i + 1]);
        }
    }
}

Range TraceSummary::Whole() const {
    return mLevels.back().empty() ? Range{} : mLevels.back().front();
}

Range TraceSummary::Of(std::span<const float> samples, std::size_t from, std::size_t to) const {
    to = std::min(to, samples.size());
    if (from >= to)
        return Range{};
    // Split at the summarised count: with 1000 summarised, [900, 1200) takes [900, 1000) from the
    // tree and scans [1000, 1200).
    Range range = Summarised(samples, from, std::min(to, mCount));
    if (const std::size_t past = std::max(from, mCount); past < to)
        Join(range, Scan(samples.subspan(past, to - past)));
    return range;
}

Range TraceSummary::Summarised(std::span<const float> samples, std::size_t from, std::size_t to) const {
    if (from >= to)
        return Range{};
    std::size_t lo = (from + kBlock - 1) / kBlock, hi = to / kBlock; // the whole blocks inside
    // With no whole block inside, as in [10, 50) where lo is 1 and hi 0, the end scans below would
    // reach outside the stretch.
    if (lo >= hi)
        return Scan(samples.subspan(from, to - from));
    Range range = Scan(samples.subspan(from, lo * kBlock - from));
    Join(range, Scan(samples.subspan(hi * kBlock, to - hi * kBlock)));
    // Up the levels: a node at an odd edge lies wholly inside and is taken; the rest pair up.
    for (std::size_t l = 0; lo < hi; ++l, lo /= 2, hi /= 2) {
        // For [100, 1000) lo is 2 and hi 15: level 0 gives block 14, level 1 nodes 1 and 6, level
        // 2 nodes 1 and 2, which together cover blocks 2 to 14 once each.
        if (lo % 2 == 1)
            Join(range, mLevels[l][lo++]);
        if (hi % 2 == 1)
            Join(range, mLevels[l][--hi]);
    }
    return range;
}

} // namespace Vantrel
