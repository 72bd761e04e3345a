#pragma once
// The borders between a data pane's channel panes, dragged with the mouse: over
// a border the cursor is the up-down arrow, and a drag moves it, the lane above
// growing as the one below shrinks (each keeps kMinLaneHeight pixels). The pane
// keeps the heights it is given (SetLaneHeights) as the lanes' shares of its
// height when it is resized.

#include <vector>

#include "panes/DataPane.h"

namespace StrevDraw {

inline constexpr LONG kMinLaneHeight = 12;

class LaneBorderDrag : public InteractiveObject {
public:
    explicit LaneBorderDrag(DataPane& pane) : mPane(pane) {}
    bool OnMouse(UINT message, POINT point, UINT keys) override;
    // The border under a point: the index of the lane above it; -1 when there is none.
    LONG BorderAt(POINT point) const;
    bool Dragging() const { return mDragged >= 0; }

private:
    void MoveBorder(LONG y);

    DataPane& mPane;
    LONG mDragged = -1;
    LONG mGrab = 0; // where the border was pressed, from the lane's bottom
};

} // namespace StrevDraw
