/*
 * Lets the user drag the border between two neighbouring lanes. A button press on a border picks
 * it, mouse moves resize the two lanes beside it, and releasing the button applies the last
 * position and ends the drag. OnMouse returns true only for messages it acted on.
 */
#include "panes/LaneBorderDrag.h"

#include <algorithm>

#include "platform/user/icon_api.h"
#include "platform/user/messages.h"
#include "platform/user/window_api.h"

namespace StrevDraw {

LONG LaneBorderDrag::BorderAt(POINT point) const {
    const RECT area{mPane.HorizontalMargin(), 0, mPane.ClientSize().cx - mPane.HorizontalMargin(),
                    mPane.ClientSize().cy};
    if (point.x < area.left || point.x >= area.right)
        return -1;
    // The gap between two lanes and a pixel of each.
    for (LONG i = 0; i + 1 < mPane.ChannelPaneCount(); ++i)
        if (point.y >= mPane.Lane(i)->Rect().bottom - 1 && point.y <= mPane.Lane(i + 1)->Rect().top)
            return i;
    return -1;
}

bool LaneBorderDrag::OnMouse(UINT message, POINT point, UINT) {
    switch (message) {
    case WM_MOUSEMOVE:
        if (!Dragging())
            return false;
        MoveBorder(point.y);
        return true;
    case WM_SETCURSOR:
        if (!Dragging() && BorderAt(point) < 0)
            return false;
        SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
        return true;
    case WM_LBUTTONDOWN:
        mDragged = BorderAt(point);
        if (!Dragging())
            return false;
        // Keeps the border from jumping to the pointer: pressed at 102 with the lane's bottom at
        // 100, the offset is 2.
        mGrab = point.y - mPane.Lane(mDragged)->Rect().bottom;
        if (mPane.PaneWindow())
            SetCapture(mPane.PaneWindow());
        return true;
    case WM_LBUTTONUP:
        if (!Dragging())
            return false;
        // The final move must come before mDragged is cleared, because MoveBorder does nothing
        // without it.
        MoveBorder(point.y);
        mDragged = -1;
        if (mPane.PaneWindow() && GetCapture() == mPane.PaneWindow())
            ReleaseCapture();
        return true;
    default:
        return false;
    }
}

void LaneBorderDrag::MoveBorder(LONG y) {
    const LONG count = mPane.ChannelPaneCount();
    if (mDragged < 0 || mDragged + 1 >= count)
        return;
    std::vector<LONG> heights(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i)
        heights[static_cast<std::size_t>(i)] = mPane.Lane(i)->Rect().bottom - mPane.Lane(i)->Rect().top;
    LONG& above = heights[static_cast<std::size_t>(mDragged)];
    LONG& below = heights[static_cast<std::size_t>(mDragged) + 1];
    const LONG pair = above + below;
    // With less than 24 pixels for both lanes, the clamp below would get a lower limit above its
    // upper one, which std::clamp does not allow.
    if (pair < 2 * kMinLaneHeight)
        return;
    const LONG top = mPane.Lane(mDragged)->Rect().top;
    // For lanes of 100 and 60 pixels, a drag asking for 155 gives 148 and 12.
    above = std::clamp<LONG>(y - mGrab - top, kMinLaneHeight, pair - kMinLaneHeight);
    below = pair - above;
    mPane.SetLaneHeights(heights, std::vector<LONG>(heights.size(), 0));
}

} // namespace StrevDraw
