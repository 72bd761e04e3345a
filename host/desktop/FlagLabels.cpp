#include "host/desktop/FlagLabels.h"

#include <algorithm>
#include <numeric>

namespace Vantrel {

namespace {

// The text of the row in the way of one of the width at x (within kFlagLabelGap of it); end for none.
std::vector<LabelSpan>::const_iterator InTheWay(const std::vector<LabelSpan>& row, int x, int width) {
    return std::find_if(row.begin(), row.end(), [&](const LabelSpan& s) {
        return x < s.right + kFlagLabelGap && s.left < x + width + kFlagLabelGap;
    });
}

// The leftmost start in [x, last] where a text of the width lies clear of the row's; none.
std::optional<int> FirstClear(const std::vector<LabelSpan>& row, int x, int last, int width) {
    while (x <= last) {
        const auto hit = InTheWay(row, x, width);
        if (hit == row.end())
            return x;
        x = hit->right + kFlagLabelGap; // past the text in the way: x only grows
    }
    return std::nullopt;
}

// The label's place with one of its texts in the rows as they are; none.
std::optional<PlacedFlagLabel> Place(const FlagLabel& label, int width, bool full, int nextBand,
                                     const FlagLabelRoom& room,
                                     const std::vector<std::vector<LabelSpan>>& rows) {
    const int first = room.left + kFlagLabelInset;
    const int lastInside = room.right - kFlagLabelInset - width;
    if (width <= 0 || lastInside < first)
        return std::nullopt;
    // At the band's start, or as near as the area's right edge lets it.
    const int start = std::clamp(label.bandLeft + kFlagLabelInset, first, lastInside);
    int last = std::min(lastInside, std::max(start, label.bandRight - 1));
    // The why only right of the band's start: taken left, it would lie over the loops before.
    if (full && start != label.bandLeft + kFlagLabelInset)
        return std::nullopt;
    if (full)
        last = std::min(last, nextBand - kFlagLabelGap - width);
    if (last < start)
        return std::nullopt;
    // At the start, the top row first; then further right, the top row first.
    for (const int furthest : {start, last})
        for (int r = 0; r < room.rows; ++r)
            if (const std::optional<int> x =
                    FirstClear(rows[static_cast<std::size_t>(r)], start, furthest, width))
                return PlacedFlagLabel{*x, r, full};
    return std::nullopt;
}

} // namespace

std::vector<std::optional<PlacedFlagLabel>> PlaceFlagLabels(std::span<const FlagLabel> labels,
                                                            const FlagLabelRoom& room) {
    std::vector<std::optional<PlacedFlagLabel>> placed(labels.size());
    if (room.rows <= 0)
        return placed;
    std::vector<std::vector<LabelSpan>> rows = room.taken;
    rows.resize(static_cast<std::size_t>(room.rows));
    std::vector<std::size_t> order(labels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].bandLeft < labels[b].bandLeft; });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const FlagLabel& label = labels[order[k]];
        const int nextBand =
            k + 1 < order.size() ? labels[order[k + 1]].bandLeft : room.right + kFlagLabelGap;
        std::optional<PlacedFlagLabel> at = Place(label, label.fullWidth, true, nextBand, room, rows);
        if (!at)
            at = Place(label, label.shortWidth, false, nextBand, room, rows);
        if (!at)
            continue;
        const int width = at->full ? label.fullWidth : label.shortWidth;
        rows[static_cast<std::size_t>(at->row)].push_back(LabelSpan{at->x, at->x + width});
        placed[order[k]] = at;
    }
    return placed;
}

} // namespace Vantrel
