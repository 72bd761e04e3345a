// The system scroll bar control: its scroll information, its picture (arrows,
// track and thumb) and the actions the pointer and the keys report to the
// parent.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/ScrollBarParts.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/scrollbar.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"

namespace user {
namespace {

using bars::BarState;
using bars::Layout;
using bars::Part;

// The control's state: the shared information and the part the pointer pressed.
struct ControlState : BarState {
    Part pressed = Part::None;
};

// The state is made on first use and dropped at WM_NCDESTROY. The cast is unchecked, so nothing
// else may be kept in w.control for a window of this class.
ControlState& StateOf(Window& w) {
    if (!w.control)
        w.control = std::make_shared<ControlState>();
    return *static_cast<ControlState*>(w.control.get());
}

bool Vertical(const Window& w) {
    return (w.style & SBS_VERT) != 0;
}

Layout LayoutOf(const Window& w, const BarState& s) {
    return bars::LayoutOf(Vertical(w) ? w.ClientHeight() : w.ClientWidth(), Vertical(w), s);
}

// The parent handles the message before this returns and may destroy the control, so code after a
// Report must look hwnd up again before it touches w or s. The position travels in a 16-bit word:
// 70000 arrives as 4464, and a parent with a longer range has to ask for nTrackPos instead.
void Report(HWND hwnd, const Window& w, int code, int pos = 0) {
    SendMessageW(GetParent(hwnd), Vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                 reinterpret_cast<LPARAM>(hwnd));
}

int Along(const Window& w, LPARAM lParam) {
    return Vertical(w) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
}

LRESULT Press(HWND hwnd, Window& w, ControlState& s, LPARAM lParam) {
    if ((w.style & WS_TABSTOP) != 0)
        SetFocus(hwnd);
    const Layout l = LayoutOf(w, s);
    const int c = Along(w, lParam);
    s.pressed = bars::PartAt(l, c);
    // Only a track without a thumb gives None. Such a press takes no capture and reports nothing.
    if (s.pressed == Part::None)
        return 0;
    SetCapture(hwnd);
    if (s.pressed == Part::Thumb) {
        // From here the layout places the thumb at trackPos, while pos stays as it was last set.
        // grab keeps the same point of the thumb under the pointer: pressed at 66 with the thumb
        // starting at 61, it is 5.
        s.tracking = true;
        s.trackPos = s.pos;
        s.grab = c - l.thumbStart;
        return 0;
    }
    Report(hwnd, w, bars::CodeOf(s.pressed));
    return 0;
}

LRESULT Drag(HWND hwnd, Window& w, ControlState& s, LPARAM lParam) {
    if (!s.tracking)
        return 0;
    const int pos = bars::TrackPosition(LayoutOf(w, s), s, Along(w, lParam));
    if (pos == s.trackPos)
        return 0;
    s.trackPos = pos;
    // Marked for painting before the report, because the control may be gone after it.
    InvalidateRect(hwnd, nullptr, FALSE);
    Report(hwnd, w, SB_THUMBTRACK, pos);
    return 0;
}

LRESULT Release(HWND hwnd, Window& w, ControlState& s) {
    if (s.pressed == Part::None)
        return 0;
    const bool thumb = s.tracking;
    // Both are cleared before ReleaseCapture: the WM_CAPTURECHANGED that follows would otherwise
    // pass for an interrupted drag and set trackPos back to pos, and the wrong position would be
    // reported below.
    s.pressed = Part::None;
    s.tracking = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // The control does not take trackPos over as pos. Unless the parent sets the position in
    // answer, the thumb is painted back where the drag began.
    if (thumb)
        Report(hwnd, w, SB_THUMBPOSITION, s.trackPos);
    if (Lookup(hwnd) != nullptr)
        Report(hwnd, w, SB_ENDSCROLL);
    InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

LRESULT Key(HWND hwnd, Window& w, WPARAM key) {
    int code = -1;
    switch (key) {
    // Both pairs of arrow keys work in either orientation; Report picks the message from the
    // style.
    case VK_UP:
    case VK_LEFT:
        code = SB_LINEUP;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        code = SB_LINEDOWN;
        break;
    case VK_PRIOR:
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        code = SB_PAGEDOWN;
        break;
    case VK_HOME:
        code = SB_TOP;
        break;
    case VK_END:
        code = SB_BOTTOM;
        break;
    default:
        return 0;
    }
    Report(hwnd, w, code);
    if (Lookup(hwnd) != nullptr)
        Report(hwnd, w, SB_ENDSCROLL);
    return 0;
}

LRESULT Paint(HWND hwnd, Window& w, const BarState& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return 0;
    bars::PaintBar(dc, RECT{0, 0, w.ClientWidth(), w.ClientHeight()}, Vertical(w), s);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT RangeMessage(HWND hwnd, ControlState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case SBM_SETPOS: {
        const int old = s.pos;
        // The cast back to int restores a negative position, which was sign-extended on its way
        // into wParam. Fit may then keep another value than the one asked for: with a range of 0
        // to 99 and a page of 10, 95 becomes 90.
        s.pos = static_cast<int>(wParam);
        bars::Fit(s);
        if (lParam != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS:
        return s.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int old = s.pos;
        s.min = static_cast<int>(wParam);
        s.max = static_cast<int>(lParam);
        bars::Fit(s);
        if (message == SBM_SETRANGEREDRAW)
            InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case SBM_GETRANGE:
        if (auto* lo = reinterpret_cast<int*>(wParam))
            *lo = s.min;
        if (auto* hi = reinterpret_cast<int*>(lParam))
            *hi = s.max;
        return 0;
    case SBM_SETSCROLLINFO:
        // Information that SetInfo refuses changes nothing and causes no redraw, but the current
        // position is returned all the same.
        if (bars::SetInfo(s, reinterpret_cast<const SCROLLINFO*>(lParam)) && wParam != 0)
            InvalidateRect(hwnd, nullptr, TRUE);
        return s.pos;
    default:
        return bars::GetInfo(s, reinterpret_cast<SCROLLINFO*>(lParam)) ? TRUE : FALSE;
    }
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    ControlState& s = StateOf(*w);
    if (message >= SBM_SETPOS && message <= SBM_GETSCROLLINFO)
        return RangeMessage(hwnd, s, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        return Paint(hwnd, *w, s);
    case WM_ERASEBKGND:
        // Paint covers the whole client area, so erasing it first would only add flicker.
        return 1;
    case WM_LBUTTONDOWN:
    // CS_DBLCLKS turns the second press of a quick pair into this message. It has to count as a
    // press, or fast clicking would lose steps.
    case WM_LBUTTONDBLCLK:
        return Press(hwnd, *w, s, lParam);
    case WM_MOUSEMOVE:
        return Drag(hwnd, *w, s, lParam);
    case WM_LBUTTONUP:
        return Release(hwnd, *w, s);
    case WM_CAPTURECHANGED:
        // Something else took the capture in mid-press. Range, page and position are kept, the
        // press and the drag are dropped, and trackPos starts again from pos.
        if (reinterpret_cast<HWND>(lParam) != hwnd && s.pressed != Part::None)
            s = ControlState{{s.min, s.max, s.page, s.pos, s.pos}};
        return 0;
    case WM_KEYDOWN:
        return Key(hwnd, *w, wParam);
    case WM_NCDESTROY:
        // s refers into this object, so it must not be used after this line.
        w->control.reset();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The scroll bar control hwnd, or null when it is none.
Window* BarWindow(HWND hwnd, int bar) {
    Window* w = Lookup(hwnd);
    // A window of another class gives null, so the functions below never send it an SBM_ message.
    if (w == nullptr || bar != SB_CTL || w->windowClass->proc != &ScrollBarProc)
        return nullptr;
    return w;
}

} // namespace

void RegisterScrollBarClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &ScrollBarProc;
    c.lpszClassName = u"ScrollBar";
    classes.Register(c);
}

} // namespace user

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (bar != SB_CTL)
        return user::SetStandardBarInfo(hwnd, bar, info, redraw != FALSE);
    if (user::BarWindow(hwnd, bar) == nullptr)
        return 0;
    // The result is the position after fitting. For info that is null or of the wrong size, a
    // control returns its unchanged position here, whereas a standard bar returns 0.
    return static_cast<int>(
        SendMessageW(hwnd, SBM_SETSCROLLINFO, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (bar != SB_CTL)
        return user::GetStandardBarInfo(hwnd, bar, info) ? TRUE : FALSE;
    if (user::BarWindow(hwnd, bar) == nullptr)
        return FALSE;
    return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) != 0 ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    if (bar != SB_CTL) {
        // Read before the change, because SetStandardBarInfo returns the new position and the
        // caller is owed the old one.
        const int old = GetScrollPos(hwnd, bar);
        SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, position, 0};
        user::SetStandardBarInfo(hwnd, bar, &info, redraw != FALSE);
        return old;
    }
    if (user::BarWindow(hwnd, bar) == nullptr)
        return 0;
    return static_cast<int>(SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar != SB_CTL) {
        SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
        // During a drag this is still the position last set; the one under the moving thumb is
        // nTrackPos.
        return user::GetStandardBarInfo(hwnd, bar, &info) ? info.nPos : 0;
    }
    if (user::BarWindow(hwnd, bar) == nullptr)
        return 0;
    return static_cast<int>(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    if (bar != SB_CTL) {
        // SetStandardBarInfo returns a position, and 0 can be a real one, so a missing window has
        // to be detected here.
        if (!IsWindow(hwnd))
            return FALSE;
        SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
        user::SetStandardBarInfo(hwnd, bar, &info, redraw != FALSE);
        return TRUE;
    }
    if (user::BarWindow(hwnd, bar) == nullptr)
        return FALSE;
    SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum),
                 static_cast<LPARAM>(maximum));
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    if (bar != SB_CTL) {
        SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
        if (!user::GetStandardBarInfo(hwnd, bar, &info))
            return FALSE;
        // Either pointer may be null when the caller wants one end only. On failure neither is
        // written.
        if (minimum != nullptr)
            *minimum = info.nMin;
        if (maximum != nullptr)
            *maximum = info.nMax;
        return TRUE;
    }
    if (user::BarWindow(hwnd, bar) == nullptr)
        return FALSE;
    SendMessageW(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
    return TRUE;
}
