// The scroll bars in a window's frame (WS_VSCROLL, WS_HSCROLL): the window
// scrolls itself on the WM_VSCROLL and WM_HSCROLL they send it.

#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/user/ScrollBarParts.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"

namespace user {
namespace {

struct StandardBars {
    bars::BarState horizontal;
    bars::BarState vertical;
};

StandardBars& BarsOf(Window& w) {
    // Both bars share one object, made on first use. GetStandardBarInfo takes its presence as a
    // sign that there is information to give.
    if (!w.scrollBars)
        w.scrollBars = std::make_shared<StandardBars>();
    return *static_cast<StandardBars*>(w.scrollBars.get());
}

bars::BarState* BarOf(HWND hwnd, int bar) {
    Window* w = Lookup(hwnd);
    if (w == nullptr || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    return bar == SB_VERT ? &BarsOf(*w).vertical : &BarsOf(*w).horizontal;
}

bool Shown(const Window& w, bool vertical) {
    return (w.style & (vertical ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// The bar beside the client area, in window coordinates.
RECT BarRect(const Window& w, bool vertical) {
    // The bar lies just outside the client area. With the window's left edge at 100 and the
    // client's right edge at 300 on the screen, the vertical bar starts at 200.
    const RECT client = Offset(w.client, -w.window.left, -w.window.top);
    if (vertical)
        return RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
    return RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

void Redraw(HWND hwnd) {
    const Window* w = Lookup(hwnd);
    if (w == nullptr || !IsWindowVisible(hwnd))
        return;
    // The bars are in the frame, which a client-area DC does not reach, so they are painted at
    // once through the window's DC.
    HDC dc = GetWindowDC(hwnd);
    PaintStandardBars(*w, dc);
    ReleaseDC(hwnd, dc);
}

int AlongBar(const RECT& bar, bool vertical, POINT p) {
    return vertical ? p.y - bar.top : p.x - bar.left;
}

} // namespace

int SetStandardBarInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw) {
    bars::BarState* s = BarOf(hwnd, bar);
    // Values are kept even while the window lacks the bar's style, so a range may be set before
    // the bar is shown.
    if (s == nullptr || !bars::SetInfo(*s, info))
        return 0;
    if (redraw)
        Redraw(hwnd);
    return s->pos;
}

// A window that has neither the bar nor had its information set has none to give.
bool GetStandardBarInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    const Window* w = Lookup(hwnd);
    // Tested before BarOf is called: BarOf creates the state, and a mere query would then make
    // later ones succeed.
    if (w == nullptr || (!w->scrollBars && !Shown(*w, bar == SB_VERT)))
        return false;
    const bars::BarState* s = BarOf(hwnd, bar);
    return s != nullptr && bars::GetInfo(*s, info);
}

void PaintStandardBars(const Window& w, HDC dc) {
    // A const window cannot be given state here. The default range of 0 to 0 paints a bar with
    // grey arrows and no thumb.
    const StandardBars none;
    const StandardBars& kept = w.scrollBars ? *static_cast<const StandardBars*>(w.scrollBars.get()) : none;
    if (Shown(w, true))
        bars::PaintBar(dc, BarRect(w, true), true, kept.vertical);
    if (Shown(w, false))
        bars::PaintBar(dc, BarRect(w, false), false, kept.horizontal);
    if (Shown(w, true) && Shown(w, false)) {
        // Neither bar covers the square where they would meet, so it is filled separately.
        const RECT v = BarRect(w, true), h = BarRect(w, false);
        const RECT corner{v.left, h.top, v.right, h.bottom};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

LRESULT HitStandardBar(HWND hwnd, POINT screen) {
    const Window* w = Lookup(hwnd);
    if (w == nullptr)
        return HTNOWHERE;
    RECT window{};
    GetWindowRect(hwnd, &window);
    const POINT p{screen.x - window.left, screen.y - window.top};
    for (bool vertical : {true, false})
        if (Shown(*w, vertical) && Contains(BarRect(*w, vertical), p))
            return vertical ? HTVSCROLL : HTHSCROLL;
    return HTNOWHERE;
}

void TrackStandardBar(HWND hwnd, LRESULT hit, POINT screen) {
    Window* w = Lookup(hwnd);
    if (w == nullptr || (hit != HTVSCROLL && hit != HTHSCROLL))
        return;
    const bool vertical = hit == HTVSCROLL;
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    RECT window{};
    GetWindowRect(hwnd, &window);
    // Kept in screen coordinates because the messages below carry the pointer's screen position in
    // pt.
    const RECT bar = Offset(BarRect(*w, vertical), window.left, window.top);
    bars::BarState& s = vertical ? BarsOf(*w).vertical : BarsOf(*w).horizontal;
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    // Computed once for the whole drag: TrackPosition uses only the arrow, track and thumb lengths
    // from it, not the thumb's start, which moves.
    const bars::Layout l = bars::LayoutOf(length, vertical, s);
    const int along = AlongBar(bar, vertical, screen);
    const bars::Part part = bars::PartAt(l, along);
    if (part == bars::Part::None)
        return;
    SetCapture(hwnd);
    if (part == bars::Part::Thumb) {
        s.tracking = true;
        s.trackPos = s.pos;
        s.grab = along - l.thumbStart;
    } else {
        // An arrow or the track scrolls once, on the press. The loop below then only waits for the
        // button to come up.
        SendMessageW(hwnd, message, MAKEWPARAM(bars::CodeOf(part), 0), 0);
    }
    // The pointer is followed here, as Windows does in a loop of its own, until the button comes up;
    // other messages are dispatched meanwhile. Pointer input queued before the capture was taken
    // arrives as non-client messages.
    Desktop& d = Desktop::Current();
    while (!d.Queue().QuitRequested()) {
        std::optional<MSG> m = d.Retrieve(nullptr, 0, 0, true, false);
        if (!m && d.WaitForInput()) // on a display, the button is still down
            continue;
        // The test for an empty m must come first, as the others read through it. With no message
        // and nothing to wait for, the drag ends here too.
        if (!m || m->message == WM_LBUTTONUP || m->message == WM_NCLBUTTONUP)
            break;
        if (m->message != WM_MOUSEMOVE && m->message != WM_NCMOUSEMOVE) {
            TranslateMessage(&*m);
            DispatchMessageW(&*m);
            continue;
        }
        // A message dispatched above may have destroyed the window, and s lives in the window's
        // state, so the lookup must come before s is read. Without a thumb held, pointer moves are
        // swallowed.
        if (Lookup(hwnd) == nullptr || !s.tracking)
            continue;
        const int pos = bars::TrackPosition(l, s, AlongBar(bar, vertical, m->pt));
        if (pos != s.trackPos) {
            // Stored before the message goes out, so a handler that asks for nTrackPos gets the
            // full position and not just the 16 bits in wParam.
            s.trackPos = pos;
            Redraw(hwnd);
            SendMessageW(hwnd, message, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        }
    }
    // Any handler run so far may have destroyed the window; s must not be touched before this
    // check.
    if (Lookup(hwnd) == nullptr)
        return;
    const bool thumb = s.tracking;
    // With tracking off the thumb is drawn at pos again. It stays where it was dropped only if the
    // window sets that position while handling SB_THUMBPOSITION.
    s.tracking = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (thumb)
        SendMessageW(hwnd, message, MAKEWPARAM(SB_THUMBPOSITION, s.trackPos), 0);
    if (Lookup(hwnd) != nullptr)
        SendMessageW(hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    // Redraw looks the window up itself, so it does nothing if the last message destroyed it.
    Redraw(hwnd);
}

} // namespace user

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    user::Window* w = user::Lookup(hwnd);
    if (w == nullptr || bar < SB_HORZ || bar > SB_BOTH || bar == SB_CTL)
        return FALSE;
    const DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    const DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    // Nothing to change counts as success and spares the window a new frame calculation.
    if (style == w->style)
        return TRUE;
    SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
    // The style alone does not move the client area. SWP_FRAMECHANGED has the frame worked out
    // again, to make room for the bar or give it back, while the other flags keep place, size,
    // order and activation.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}
