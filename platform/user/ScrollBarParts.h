#pragma once
// What the scroll bar control and a window's standard scroll bars share: the
// scroll information, the layout of arrows, track and thumb along the bar,
// and its picture.

#include <cstdint>

#include "platform/user/records.h"
#include "platform/user/scrollbar.h"

namespace user::bars {

struct BarState {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
    int grab = 0; // pointer offset into the thumb while it is dragged
};

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// The bar along its axis: arrows at both ends, the track between them and,
// while the range is larger than the page, the thumb in the track.
struct Layout {
    int length = 0;
    int arrow = 0;
    int track = 0;
    bool hasThumb = false;
    int thumbStart = 0;
    int thumbLength = 0;
};

int MaxPos(const BarState& s);
Layout LayoutOf(int length, bool vertical, const BarState& s);
Part PartAt(const Layout& l, int along);
// SB_LINEUP ... for a part; -1 for the thumb and none.
int CodeOf(Part p);
// The position the thumb stands for when the pointer is at along, the thumb held at s.grab.
int TrackPosition(const Layout& l, const BarState& s, int along);
// Holds the page within the range and the position within [min, MaxPos].
void Fit(BarState& s);
// The fields of info's mask; false for a wrong cbSize.
bool SetInfo(BarState& s, const SCROLLINFO* info);
bool GetInfo(const BarState& s, SCROLLINFO* info);
// The bar over area: a track in the scroll-bar colour, raised arrow boxes (their arrows grey while
// there is no thumb) and the thumb.
void PaintBar(HDC dc, const RECT& area, bool vertical, const BarState& s);
// The first row shown after a WM_VSCROLL of a list (wParam) that shows page rows from top of count;
// top itself for a code that moves nothing. The caller keeps it within its range.
int ScrolledTop(WPARAM wParam, int top, int page, int count);

} // namespace user::bars
