/*
 * Draws, hit-tests and flashes a comment as a small circle at a position that comes with each
 * call's record. GetMarkerRect holds the geometry and GetDrawRect defers to it. Drawing and
 * flashing go through GetDrawRect, hit testing and the popup through GetMarkerRect, so a derived
 * class can change what is drawn without changing what can be hit. The colour is the only state
 * this class adds.
 */
#include "document/comments/EventCommentBase.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"
#include "platform/user/input_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_api.h"
#include "platform/user/window_api.h"

namespace StrevClient {
namespace {

constexpr COLORREF kGuideColour = 0xC0C0C0;
constexpr int kFlashInflation = 50;

// Device pixels per 96-dpi pixel, at least 1.
double Scale(HDC dc) {
    // 144 dpi gives 1.5; 72 dpi would give 0.75 and is raised to 1, so the marker does not shrink
    // below its 96-dpi size.
    const double scale = GetDeviceCaps(dc, LOGPIXELSX) / 96.0;
    return std::isnan(scale) ? 1.0 : std::max(scale, 1.0);
}

// The end of the guide line.
LONG GuideBottom(const CommentDrawRecord& d) {
    // A flag with an altBottom of zero or less still falls back to bottom.
    return (d.flags & kCommentUseAltBottom) != 0 && d.altBottom > 0 ? d.altBottom : d.bottom;
}

} // namespace

COLORREF EventCommentBase::GetFillColour(bool selected) const {
    return selected ? 0 : mColour;
}

HRESULT EventCommentBase::GetMarkerRect(HDC dc, const CommentDrawRecord* record, RECT* rect) const {
    // At 144 dpi h = trunc(4.5) = 4, so the point (100, 20) gives (96, 20, 105, 29), 9 pixels each
    // way. The added 1 makes up for the exclusive right and bottom edges and keeps x in the middle
    // column.
    const int h = static_cast<int>(Scale(dc) * 3.0);
    *rect = RECT{record->x - h, record->y, record->x + h + 1, record->y + 2 * h + 1};
    return S_OK;
}

HRESULT EventCommentBase::GetDrawRect(HDC dc, const CommentDrawRecord* record, RECT* rect) const {
    return GetMarkerRect(dc, record, rect);
}

HRESULT EventCommentBase::Draw(HDC dc, HDC attributeDc, const CommentDrawRecord* record, DWORD, DWORD) {
    const CommentDrawRecord& d = *record;
    if ((d.flags & (kCommentGuideLine | kCommentGuideLineToo)) != 0) {
        const DWORD width = static_cast<DWORD>(Scale(attributeDc));
        const LOGBRUSH brush{BS_SOLID, kGuideColour, 0};
        // dc takes the output while attributeDc supplies the resolution. Only when both are the
        // same display context is the alternate-pixel pen chosen; other output gets a geometric
        // dotted pen.
        const bool screen = dc == attributeDc && (GetDeviceCaps(dc, TECHNOLOGY) & 1) != 0;
        const DWORD style = screen ? static_cast<DWORD>(PS_ALTERNATE) : PS_GEOMETRIC | PS_DOT;
        // A pen the device cannot make draws no line rather than one in whatever pen is selected.
        if (const HPEN pen = ExtCreatePen(style, width, &brush, 0, nullptr)) {
            const HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, d.x, d.y, nullptr);
            LineTo(dc, d.x, GuideBottom(d));
            SelectObject(dc, old);
            DeleteObject(pen);
        }
    }
    // Drawn after the guide line, so that the filled circle covers the line's upper end.
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const HBRUSH fill = CreateSolidBrush(GetFillColour((d.flags & kCommentSelected) != 0));
    const HGDIOBJ oldBrush = SelectObject(dc, fill);
    RECT marker{};
    GetDrawRect(attributeDc, record, &marker);
    Ellipse(dc, marker.left, marker.top, marker.right, marker.bottom);
    // The brush must be out of the context before it is deleted; the black pen is a stock object
    // and needs no deletion.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    return S_OK;
}

HRESULT EventCommentBase::HitTest(HDC dc, const CommentDrawRecord* record, POINT point, DWORD, DWORD* flags) {
    RECT marker{};
    GetMarkerRect(dc, record, &marker);
    // The whole bounding square counts, corners outside the circle included. A miss returns
    // S_FALSE, also a success code, so callers have to compare with S_OK.
    const bool hit = PtInRect(&marker, point) != FALSE;
    if (flags != nullptr)
        *flags = hit ? kCommentHitMarker : 0;
    return hit ? S_OK : S_FALSE;
}

HRESULT EventCommentBase::ShowPopupAt(HWND window, const CommentDrawRecord* record, IAutoOvoString* timeText,
                                      ICommentPopupWindow** popup, DWORD) {
    RECT marker{};
    const HDC dc = GetDC(window);
    // Measured with the window's own context, so the marker has the size it has at that window's
    // resolution.
    GetMarkerRect(dc, record, &marker);
    ReleaseDC(window, dc);
    return OpenPopup(window, 0, timeText, popup, 0, marker);
}

bool EventCommentBase::FlashPath(HWND window, const CommentDrawRecord* record, RECT* from, RECT* to) const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement) ||
        (placement.showCmd != SW_SHOWNORMAL && placement.showCmd != SW_SHOWMAXIMIZED))
        return false;
    const HDC dc = GetDC(window);
    GetDrawRect(dc, record, to);
    ReleaseDC(window, dc);
    *from = *to;
    // Grows the rectangle by 50 pixels on each side: a 7 x 7 marker starts as a 107 x 107 ellipse.
    InflateRect(from, kFlashInflation, kFlashInflation);
    POINT at{record->x, record->y};
    ClientToScreen(window, &at);
    // Only the marker's top centre point is tested, and a child window lying there counts as
    // covering it. Both rectangles are already filled by then, so callers must go by the result.
    return WindowFromPoint(at) == window;
}

HRESULT EventCommentBase::Flash(HWND window, const CommentDrawRecord* record, DWORD duration, DWORD) {
    RECT from{}, marker{};
    // A marker that cannot be seen is no error here, whereas BeginFlash answers S_FALSE and leaves
    // the animation null.
    if (!FlashPath(window, record, &from, &marker))
        return S_OK;
    return AnimateEllipse(window, from, marker, duration);
}

HRESULT EventCommentBase::BeginFlash(HWND window, const CommentDrawRecord* record, DWORD duration,
                                     ICommentAnimation** animation) {
    if (animation == nullptr)
        return E_POINTER;
    *animation = nullptr;
    RECT from{}, marker{};
    if (record == nullptr || !FlashPath(window, record, &from, &marker))
        return S_FALSE;
    return BeginAnimation(window, 1, from, marker, duration, animation);
}

HRESULT EventCommentBase::GetDisplayFlags(DWORD* flags) {
    *flags = 0;
    return S_OK;
}

} // namespace StrevClient
