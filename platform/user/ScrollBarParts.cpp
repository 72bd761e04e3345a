/*
 * Works out where a scroll bar's arrows, track and thumb lie, which part a point hits and which
 * position a dragged thumb stands for, and paints the result. Callers own the BarState; nothing is
 * kept here between calls. Painting and hit testing both go by the Layout that LayoutOf computes,
 * so the thumb drawn is the thumb hit. New values must pass through Fit, which holds page and
 * position to the bounds that the arithmetic expects.
 */
#include "platform/user/ScrollBarParts.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/metrics_api.h"

namespace user::bars {

namespace {

constexpr int kMinThumb = 8;

std::int64_t RangeSize(const BarState& s) {
    // Both ends count, so 0 to 99 is 100. The full int range has 2^32 positions, hence the 64
    // bits; a max below min gives 0 or less.
    return std::int64_t{s.max} - s.min + 1;
}

void Fill(HDC dc, RECT r, int colour) {
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// A face with a one-pixel raised edge.
void RaisedBox(HDC dc, const RECT& r) {
    Fill(dc, r, COLOR_BTNFACE);
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_BTNHIGHLIGHT);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNHIGHLIGHT);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNSHADOW);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNSHADOW);
}

// A small triangle pointing away from the bar's middle, one pixel row at a time.
void Arrow(HDC dc, const RECT& box, bool vertical, bool towardsStart, bool enabled) {
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    const int colour = enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
    for (int i = 0; i < 4; ++i) {
        // Row i is 2i + 1 pixels wide. The offsets run from -2 to 1 or from 1 to -2, so both
        // arrows fill the same four rows and differ in where the tip is.
        const int step = towardsStart ? i - 2 : 1 - i;
        if (vertical)
            Fill(dc, RECT{cx - i, cy + step, cx + i + 1, cy + step + 1}, colour);
        else
            Fill(dc, RECT{cx + step, cy - i, cx + step + 1, cy + i + 1}, colour);
    }
}

} // namespace

int MaxPos(const BarState& s) {
    // The last page should still fill the view: 0 to 99 with a page of 10 ends at 90. A page of 0
    // counts as 1. The result is never below min, which the clamp in Fit needs.
    const std::int64_t last = std::int64_t{s.max} - std::max<std::int64_t>(std::int64_t{s.page} - 1, 0);
    return static_cast<int>(std::max<std::int64_t>(last, s.min));
}

Layout LayoutOf(int length, bool vertical, const BarState& s) {
    Layout l;
    l.length = length;
    // Capped at half the length so that the arrows of a short bar do not overlap: 20 pixels with
    // 17-pixel arrows give 10 each and no track.
    l.arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), l.length / 2);
    l.track = l.length - 2 * l.arrow;
    const std::int64_t size = RangeSize(s);
    if (size <= 1 || (s.page != 0 && s.page >= size))
        return l;
    const std::int64_t thumb = s.page == 0
                                   ? GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB)
                                   : std::max<std::int64_t>(l.track * std::int64_t{s.page} / size, kMinThumb);
    if (thumb > l.track)
        return l;
    l.hasThumb = true;
    l.thumbLength = static_cast<int>(thumb);
    const int shown = s.tracking ? s.trackPos : s.pos;
    const std::int64_t span = std::int64_t{MaxPos(s)} - s.min;
    // The room left in the track maps to min through MaxPos. With an arrow of 16, a track of 100,
    // a thumb of 10 and the range above, position 45 gives 16 + 90 * 45 / 90 = 61.
    l.thumbStart =
        l.arrow + (span > 0 ? static_cast<int>((l.track - thumb) * (std::int64_t{shown} - s.min) / span) : 0);
    return l;
}

Part PartAt(const Layout& l, int c) {
    if (c < l.arrow)
        return Part::LineUp;
    if (c >= l.length - l.arrow)
        return Part::LineDown;
    if (!l.hasThumb)
        return Part::None;
    if (c < l.thumbStart)
        return Part::PageUp;
    if (c < l.thumbStart + l.thumbLength)
        return Part::Thumb;
    return Part::PageDown;
}

int CodeOf(Part p) {
    switch (p) {
    case Part::LineUp:
        return SB_LINEUP;
    case Part::PageUp:
        return SB_PAGEUP;
    case Part::PageDown:
        return SB_PAGEDOWN;
    case Part::LineDown:
        return SB_LINEDOWN;
    default:
        return -1;
    }
}

int TrackPosition(const Layout& l, const BarState& s, int along) {
    const int room = l.track - l.thumbLength;
    if (room <= 0)
        return s.trackPos;
    const std::int64_t offset = std::clamp<std::int64_t>(along - s.grab - l.arrow, 0, room);
    const std::int64_t span = std::int64_t{MaxPos(s)} - s.min;
    // Adding half of room rounds to the nearest position: offset 50 in a room of 90 with a span of
    // 10 gives 545 / 90 = 6, where plain division would give 5.
    return static_cast<int>(s.min + (offset * span + room / 2) / room);
}

void Fit(BarState& s) {
    const std::int64_t size = RangeSize(s);
    // The page comes first because MaxPos reads it in the next step.
    s.page = size <= 0 ? 0 : static_cast<UINT>(std::min<std::int64_t>(s.page, size));
    s.pos = std::clamp(s.pos, s.min, MaxPos(s));
    // A drag in progress keeps its own trackPos when the program sets values meanwhile.
    if (!s.tracking)
        s.trackPos = s.pos;
}

bool SetInfo(BarState& s, const SCROLLINFO* info) {
    if (info == nullptr || info->cbSize != sizeof(SCROLLINFO))
        return false;
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        s.max = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        s.page = info->nPage;
    if (info->fMask & SIF_POS)
        s.pos = info->nPos;
    // Fitted once, after all fields are in, so that a new position is measured against the new
    // range and page.
    Fit(s);
    return true;
}

bool GetInfo(const BarState& s, SCROLLINFO* info) {
    if (info == nullptr || info->cbSize != sizeof(SCROLLINFO))
        return false;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s.page;
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s.tracking ? s.trackPos : s.pos;
    return true;
}

void PaintBar(HDC dc, const RECT& area, bool vertical, const BarState& s) {
    const int length = vertical ? area.bottom - area.top : area.right - area.left;
    const Layout l = LayoutOf(length, vertical, s);
    auto span = [&](int from, int to) {
        return vertical ? RECT{area.left, area.top + from, area.right, area.top + to}
                        : RECT{area.left + from, area.top, area.left + to, area.bottom};
    };
    Fill(dc, span(0, l.length), COLOR_SCROLLBAR);
    const RECT first = span(0, l.arrow);
    const RECT last = span(l.length - l.arrow, l.length);
    RaisedBox(dc, first);
    RaisedBox(dc, last);
    Arrow(dc, first, vertical, true, l.hasThumb);
    Arrow(dc, last, vertical, false, l.hasThumb);
    if (l.hasThumb)
        RaisedBox(dc, span(l.thumbStart, l.thumbStart + l.thumbLength));
}

int ScrolledTop(WPARAM wParam, int top, int page, int count) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
    case SB_LINEUP:
        return top - 1;
    case SB_LINEDOWN:
        return top + 1;
    case SB_PAGEUP:
        return top - page;
    case SB_PAGEDOWN:
        return top + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return HIWORD(static_cast<DWORD>(wParam));
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        // This is past the last row, just as a line up from row 0 gives -1; the caller's own
        // limits bring both back.
        return count;
    default:
        return top;
    }
}

} // namespace user::bars
