/*
 * Gives the default answer to window messages that a window's own procedure passes on.
 * DefWindowProcW finds the window's record on the current desktop and hands it to a helper for the
 * message, or answers 0 when the window or the message is unknown. The helpers share that record:
 * the title, the styles, and the window and client rectangles, from which hit testing and frame
 * painting work out where the border, caption and client area lie. Some defaults send further
 * messages, whose handlers may destroy the window, so the record must not be relied on after such
 * a send.
 */
#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/icon_api.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/sysparams_api.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"
#include "platform/win32/text.h"

using user::Desktop;
using user::Window;

namespace {

LRESULT GetText(const Window& w, WPARAM length, LPARAM buffer) {
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    // With length 0 there is no room even for a terminator, so nothing is written and 0 is the
    // count.
    if (out == nullptr || length == 0)
        return 0;
    return static_cast<LRESULT>(win32::CopyTruncated(w.text, out, length));
}

// With wParam nonzero, lParam points to an NCCALCSIZE_PARAMS whose first rectangle is the proposed
// window; otherwise it points to a bare RECT. Either way that rectangle is overwritten in place
// with the client rectangle.
LRESULT NcCalcSize(const Window& w, WPARAM calcValidRects, LPARAM lParam) {
    RECT* r = calcValidRects ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(lParam);
    if (r != nullptr)
        *r = user::DefaultClientRect(*r, w.style, w.exStyle);
    return 0;
}

LRESULT NcHitTest(HWND hwnd, const Window& w, LPARAM lParam) {
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT window;
    GetWindowRect(hwnd, &window);
    if (!user::Contains(window, p))
        return HTNOWHERE;
    // The record keeps both rectangles in the same coordinates, so the distance the window moved
    // to reach the screen also carries the client area there: with w.window.left 10 and
    // w.client.left 12, a screen left of 110 puts the client at 112.
    const RECT client = user::Offset(w.client, window.left - w.window.left, window.top - w.window.top);
    if (user::Contains(client, p))
        return HTCLIENT;
    // WS_CAPTION is made of two style bits, so the whole mask is compared; a plain border has just
    // one of them. With client.top 30 and a caption height of 22, y from 8 to 29 is the caption,
    // and y 7 falls through to the scroll bars and the border.
    if ((w.style & WS_CAPTION) == WS_CAPTION && p.y < client.top &&
        p.y >= client.top - GetSystemMetrics(SM_CYCAPTION))
        return HTCAPTION;
    if (const LRESULT bar = user::HitStandardBar(hwnd, p); bar != HTNOWHERE)
        return bar;
    return HTBORDER;
}

// WM_MOVE with the client's position in the parent, then WM_SIZE, for whatever changed.
LRESULT PositionChanged(HWND hwnd, const Window& w, const WINDOWPOS& wp) {
    // The rectangle is copied and the size kind worked out before anything is sent: the WM_MOVE
    // handler may destroy the window, and w with it. For the same reason IsWindow is asked again
    // before WM_SIZE.
    const RECT client = w.client;
    const WPARAM kind = (w.style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                        : (w.style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                  : SIZE_RESTORED;
    if ((wp.flags & SWP_NOCLIENTMOVE) == 0)
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    if ((wp.flags & SWP_NOCLIENTSIZE) == 0 && IsWindow(hwnd))
        SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(user::Width(client), user::Height(client)));
    return 0;
}

LRESULT Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    // The BeginPaint and EndPaint pair marks the update region as painted; without it WM_PAINT
    // would keep coming back.
    if (BeginPaint(hwnd, &ps) != nullptr)
        EndPaint(hwnd, &ps);
    return 0;
}

// A child passes the question to its parent first; in the client area the
// class cursor is shown.
LRESULT SetCursorFor(HWND hwnd, const Window& w, WPARAM wParam, LPARAM lParam) {
    if (w.IsChild() && SendMessageW(w.parent, WM_SETCURSOR, wParam, lParam) != 0)
        return TRUE;
    if (LOWORD(static_cast<DWORD>(lParam)) != HTCLIENT)
        return FALSE;
    // The parent's WM_SETCURSOR handler may have destroyed this window, so the record is looked up
    // again instead of trusting w.
    const Window* now = Desktop::Current().Windows().Find(hwnd);
    if (now == nullptr || now->windowClass->cursor == nullptr)
        return FALSE;
    SetCursor(now->windowClass->cursor);
    return TRUE;
}

void Band(HDC dc, const RECT& r, int index) {
    FillRect(dc, &r, GetSysColorBrush(index));
}

// The window's title in the caption bar, in the caption font, left-aligned and cut with an ellipsis
// where it does not fit.
void CaptionText(HDC dc, const Window& w, const RECT& bar) {
    if (w.text.empty())
        return;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    // The previous font goes back into the DC before the caption font is deleted, because a font
    // must not be deleted while it is selected.
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    RECT text{bar.left + 5, bar.top, bar.right - 5, bar.bottom};
    DrawTextW(dc, w.text.c_str(), static_cast<int>(w.text.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    DeleteObject(font);
}

// The frame between the window and client rectangles: a one-pixel border in
// the frame colour, a sunken client edge, a caption bar with the window's
// title, and the standard scroll bars.
LRESULT NcPaint(HWND hwnd, const Window& w) {
    // Equal rectangles leave no frame to paint, so no DC is fetched.
    if (user::Equal(w.window, w.client))
        return 0;
    HDC dc = GetWindowDC(hwnd);
    const RECT all{0, 0, user::Width(w.window), user::Height(w.window)};
    RECT inner = all;
    if (w.style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) {
        HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
        FrameRect(dc, &inner, frame);
        inner = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
    }
    // The window DC has its origin at the window's top left corner, so the client rectangle is
    // shifted to match.
    const RECT client = user::Offset(w.client, -w.window.left, -w.window.top);
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        // The bar runs from inside the border down to the client top. The client edge is drawn
        // after it because its upper line lies two pixels above the client, over the bar.
        const RECT bar{inner.left, inner.top, inner.right, client.top};
        Band(dc, bar, COLOR_ACTIVECAPTION);
        CaptionText(dc, w, bar);
    }
    if (w.exStyle & WS_EX_CLIENTEDGE) {
        // The ring is one pixel thick, two pixels out: a client of 10,10,50,50 gives an edge of
        // 8,8,52,52. Shadow above and left with highlight below and right makes it look sunken;
        // the highlight bands come last and so own the corners they share.
        const RECT edge{client.left - 2, client.top - 2, client.right + 2, client.bottom + 2};
        Band(dc, RECT{edge.left, edge.top, edge.right, edge.top + 1}, COLOR_BTNSHADOW);
        Band(dc, RECT{edge.left, edge.top, edge.left + 1, edge.bottom}, COLOR_BTNSHADOW);
        Band(dc, RECT{edge.left, edge.bottom - 1, edge.right, edge.bottom}, COLOR_BTNHIGHLIGHT);
        Band(dc, RECT{edge.right - 1, edge.top, edge.right, edge.bottom}, COLOR_BTNHIGHLIGHT);
    }
    user::PaintStandardBars(w, dc);
    ReleaseDC(hwnd, dc);
    return 0;
}

// The menu asked for where the right button came up (screen coordinates).
LRESULT ContextMenuAt(HWND hwnd, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &p);
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
    return 0;
}

LRESULT NcCreate(Window& w, LPARAM lParam) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // A name may be an atom, a small number in place of a pointer, which must not be read as a
    // string. The title then stays as it was, and TRUE lets creation go on.
    if (cs != nullptr && cs->lpszName != nullptr && !user::IsAtomName(cs->lpszName))
        w.text = cs->lpszName;
    return TRUE;
}

} // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop& d = Desktop::Current();
    Window* w = d.Windows().Find(hwnd);
    if (w == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return NcCreate(*w, lParam);
    case WM_NCCALCSIZE:
        return NcCalcSize(*w, wParam, lParam);
    case WM_NCHITTEST:
        return NcHitTest(hwnd, *w, lParam);
    case WM_SETTEXT:
        // A null text clears the title.
        w->text = lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        return TRUE;
    case WM_GETTEXT:
        return GetText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_PAINT:
        return Paint(hwnd);
    case WM_ERASEBKGND:
        return d.Paint().EraseBackground(hwnd, reinterpret_cast<HDC>(wParam), w->windowClass->background) ? 1
                                                                                                          : 0;
    case WM_WINDOWPOSCHANGED:
        // WM_MOVE and WM_SIZE are derived here, so a procedure that keeps WM_WINDOWPOSCHANGED to
        // itself does not get them from this default.
        return lParam != 0 ? PositionChanged(hwnd, *w, *reinterpret_cast<const WINDOWPOS*>(lParam)) : 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETCURSOR:
        return SetCursorFor(hwnd, *w, wParam, lParam);
    case WM_NCPAINT:
        return NcPaint(hwnd, *w);
    case WM_NCLBUTTONDOWN:
        // wParam is the hit code, as NcHitTest answers it, and the point is in screen coordinates.
        user::TrackStandardBar(hwnd, static_cast<LRESULT>(wParam),
                               POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_RBUTTONUP:
        return ContextMenuAt(hwnd, lParam);
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window.
        if (wParam == static_cast<WPARAM>(VK_F4))
            PostMessageW(d.Windows().TopLevelOf(*w).handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_CONTEXTMENU:
        // A child that shows no menu leaves it to its parent.
        return w->IsChild() ? SendMessageW(w->parent, WM_CONTEXTMENU, wParam, lParam) : 0;
    case WM_MOUSEWHEEL:
        // A child that does not scroll by the wheel leaves it to its parent.
        return w->IsChild() ? SendMessageW(w->parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
    default:
        return 0;
    }
}
