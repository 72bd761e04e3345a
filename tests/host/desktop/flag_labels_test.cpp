// The chart's labels of flagged loops never lie over the loop markers' labels nor over each other,
// always lie whole inside the traces' area, and start at their own band; where none of that can be
// had, the label is left out.

#include "host/desktop/FlagLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Vantrel::FlagLabel;
using Vantrel::FlagLabelRoom;
using Vantrel::LabelSpan;
using Vantrel::PlacedFlagLabel;
using Vantrel::PlaceFlagLabels;
using Placed = std::optional<PlacedFlagLabel>;

constexpr int kGap = Vantrel::kFlagLabelGap;
constexpr int kInset = Vantrel::kFlagLabelInset;

// What every layout holds, whatever the case: each label placed lies whole inside the area, in a row
// there is, kGap clear of every other text of its row, and starts inside its band (at the area's right
// edge, as far right as it lies whole).
void ExpectSound(const std::vector<FlagLabel>& labels, const FlagLabelRoom& room,
                 const std::vector<Placed>& placed) {
    ASSERT_EQ(placed.size(), labels.size());
    std::vector<std::vector<LabelSpan>> rows = room.taken;
    rows.resize(static_cast<std::size_t>(std::max(room.rows, 0)));
    for (std::size_t k = 0; k < labels.size(); ++k) {
        if (!placed[k])
            continue;
        const PlacedFlagLabel& p = *placed[k];
        const int width = p.full ? labels[k].fullWidth : labels[k].shortWidth;
        SCOPED_TRACE("label " + std::to_string(k) + " at " + std::to_string(p.x) + ", row " +
                     std::to_string(p.row));
        ASSERT_GE(p.row, 0);
        ASSERT_LT(p.row, room.rows);
        EXPECT_GE(p.x, room.left + kInset);
        EXPECT_LE(p.x + width, room.right - kInset);
        const int lastInside = room.right - kInset - width;
        EXPECT_TRUE(p.x <= std::max(labels[k].bandLeft + kInset, labels[k].bandRight - 1) ||
                    p.x == lastInside)
            << "away from its band";
        for (const LabelSpan& s : rows[static_cast<std::size_t>(p.row)])
            EXPECT_TRUE(p.x >= s.right + kGap || p.x + width + kGap <= s.left)
                << "over [" << s.left << ", " << s.right << ")";
        rows[static_cast<std::size_t>(p.row)].push_back({p.x, p.x + width});
    }
}

struct Case {
    const char* name;
    FlagLabelRoom room;
    std::vector<FlagLabel> labels;
    std::vector<Placed> expected;
};

// The loop markers' labels start 3 px right of their line, which lies at the loop's start: where a
// marker's label is written, a flagged loop's label at its band's start would lie on it.
const Case kCases[] = {
    {"apart, nothing in the way: each at its band's start in the top row, why where it fits",
     {100, 900, 2, {}},
     {{200, 300, 80, 50}, {400, 500, 600, 50}},
     {PlacedFlagLabel{202, 0, true}, PlacedFlagLabel{402, 0, false}}},
    {"on a marker's label: the row below, at the band's start",
     {100, 900, 2, {{{203, 223}, {403, 423}}}},
     {{200, 300, 80, 50}, {400, 500, 0, 50}},
     {PlacedFlagLabel{202, 1, true}, PlacedFlagLabel{402, 1, false}}},
    {"on a marker's label with one row: moved right past it, inside its band",
     {100, 900, 1, {{{203, 223}}}},
     {{200, 300, 80, 50}},
     {PlacedFlagLabel{227, 0, true}}},
    {"a marker's label filling the band with one row: left out",
     {100, 900, 1, {{{203, 299}}}},
     {{200, 300, 0, 50}},
     {std::nullopt}},
    {"a marker's label just clear of the band's start: the top row",
     {100, 900, 2, {{{150, 198 - kGap}}}},
     {{200, 300, 0, 50}},
     {PlacedFlagLabel{202, 0, false}}},
    {"adjacent bands: the first's why would run into the second's band; the second below the first",
     {100, 900, 2, {}},
     {{200, 230, 200, 50}, {230, 260, 0, 50}},
     {PlacedFlagLabel{202, 0, false}, PlacedFlagLabel{232, 1, false}}},
    {"at the right edge: taken left until whole, without its why, which would lie over other loops",
     {100, 900, 2, {}},
     {{895, 900, 120, 50}},
     {PlacedFlagLabel{900 - kInset - 50, 0, false}}},
    {"a why that fits before the edge: written",
     {100, 900, 2, {}},
     {{700, 720, 196, 50}},
     {PlacedFlagLabel{702, 0, true}}},
    {"at the right edge on a marker's label: whole, in the row below",
     {100, 900, 2, {{{860, 900}}}},
     {{880, 900, 0, 50}},
     {PlacedFlagLabel{900 - kInset - 50, 1, false}}},
    {"at the left edge (a band begun before the area): at the area's start",
     {100, 900, 2, {}},
     {{100, 150, 0, 50}},
     {PlacedFlagLabel{100 + kInset, 0, false}}},
    {"wider than the area: left out", {100, 140, 2, {}}, {{100, 140, 0, 50}}, {std::nullopt}},
    {"given out of order: each answer in its label's place",
     {100, 900, 2, {}},
     {{400, 500, 0, 50}, {200, 300, 0, 50}},
     {PlacedFlagLabel{402, 0, false}, PlacedFlagLabel{202, 0, false}}},
    {"no rows: nothing", {100, 900, 0, {}}, {{200, 300, 0, 50}}, {std::nullopt}},
};

TEST(FlagLabels, APlaceForEachCase) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed> placed = PlaceFlagLabels(c.labels, c.room);
        EXPECT_EQ(placed, c.expected);
        ExpectSound(c.labels, c.room, placed);
    }
}

// A wide view: many narrow bands close together, every one on a marker's label. The labels that fit
// are written, none over another; with a row below the markers' labels, the first is always written
// and that row is used.
TEST(FlagLabels, ManyLabelsInLittleSpaceNeverOverlap) {
    for (const int spacing : {1, 3, 8, 20, 45}) {
        for (const int rows : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(spacing) + " px apart, " + std::to_string(rows) + " rows");
            FlagLabelRoom room{112, 612, rows, {{}}};
            std::vector<FlagLabel> labels;
            for (int x = 112; x < 612; x += spacing) {
                labels.push_back({x, x + spacing, 180, 52});
                room.taken[0].push_back({x + 3, x + 3 + 14});
            }
            const std::vector<Placed> placed = PlaceFlagLabels(labels, room);
            ExpectSound(labels, room, placed);
            std::vector<bool> rowUsed(static_cast<std::size_t>(rows));
            for (const Placed& p : placed)
                if (p)
                    rowUsed[static_cast<std::size_t>(p->row)] = true;
            if (rows > 1) {
                EXPECT_TRUE(placed.front().has_value());
                EXPECT_TRUE(rowUsed[1]) << "the second row left empty";
            }
        }
    }
}

} // namespace
