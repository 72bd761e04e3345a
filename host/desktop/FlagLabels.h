#pragma once
// Where the chart writes the labels of the loops it flags ("loop 5: why", "loop 5 ?"): along the top
// of the traces, in rows of text, clear of what is written there already (the loop markers' labels
// of the top strip) and of each other. Pure: pixels in, places out.

#include <optional>
#include <span>
#include <vector>

namespace Vantrel {

// Pixels [left, right) of a row taken by a text.
struct LabelSpan {
    int left = 0;
    int right = 0;
    bool operator==(const LabelSpan&) const = default;
};

// A flagged loop's label: its band on the chart and the widths of its two texts.
struct FlagLabel {
    int bandLeft = 0;
    int bandRight = 0;  // past the band; bandRight > bandLeft
    int fullWidth = 0;  // "loop 5: why"; 0 when there is no why
    int shortWidth = 0; // "loop 5 ?"
};

struct PlacedFlagLabel {
    int x = 0;   // the text's left
    int row = 0; // 0 the top row
    bool full = false;
    bool operator==(const PlacedFlagLabel&) const = default;
};

struct FlagLabelRoom {
    int left = 0;  // the traces' area, x
    int right = 0; // past it
    int rows = 1;
    // taken[row]: what is written in that row already; rows past its size are free.
    std::vector<std::vector<LabelSpan>> taken;
};

// Inset of a label from its band's left and from the area's edges; the least gap between two texts.
inline constexpr int kFlagLabelInset = 2;
inline constexpr int kFlagLabelGap = 4;

// A place for each label (in the order given), none for a label that fits nowhere. A label lies whole
// inside the area (a cut "loop 6" of "loop 65 ?" would name another loop), never within
// kFlagLabelGap of another text of its row, and starts inside its band or, at the area's right edge,
// as near its start as it can. The full text is written only where it starts at its band's start and
// ends before the next band (bands in order of bandLeft), so that it never reads as another loop's;
// otherwise the short one. It
// prefers, in order: the full text to the short, the band's start to a place further right, the top
// row to the ones below.
std::vector<std::optional<PlacedFlagLabel>> PlaceFlagLabels(std::span<const FlagLabel> labels,
                                                            const FlagLabelRoom& room);

} // namespace Vantrel
