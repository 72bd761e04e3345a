/*
 * Implements the system button: push buttons, check boxes, radio buttons and group boxes share one
 * window procedure, told apart by the type bits of the window style. ButtonProc looks the window
 * up, fetches its lazily created state and answers directly or passes on to painting, press
 * tracking or the click path. A press takes focus and capture, pointer moves switch the pushed
 * look, and a release inside the client area reaches Clicked, which updates the check and then
 * notifies the parent. State changes invalidate the window rather than draw, so the picture
 * follows in a later WM_PAINT.
 */
#include <algorithm>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/Desktop.h"
#include "platform/user/TextControl.h"
#include "platform/user/button.h"
#include "platform/user/dialog_api.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"

namespace user {
namespace {

// The font handle is borrowed: WM_SETFONT stores it and nothing here deletes it. tracking lasts
// from the press to the release or loss of capture, while pushed may go off and on in that time as
// the pointer leaves and returns.
struct ButtonState {
    HFONT font = nullptr;
    LRESULT check = BST_UNCHECKED;
    bool pushed = false;
    bool tracking = false;
};

ButtonState& StateOf(Window& w) {
    // Created on first use, so a message that comes before any set-up still finds a state. The
    // cast below is unchecked: for this class, control must hold nothing but a ButtonState.
    if (!w.control)
        w.control = std::make_shared<ButtonState>();
    return *static_cast<ButtonState*>(w.control.get());
}

DWORD Kind(const Window& w) {
    return w.style & BS_TYPEMASK;
}

bool IsCheck(const Window& w) {
    // The types are consecutive numbers, not flags, so they must be compared whole: BS_GROUPBOX
    // (7) contains the bit of BS_CHECKBOX (2).
    const DWORD k = Kind(w);
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON;
}

// A radio button's check carries the tab stop with it, as Windows sets it: Tab, and the focus a dialog
// hands to its first tab stop, reach a group's checked button.
void SetCheck(Window& w, LRESULT check) {
    StateOf(w).check = check;
    if (Kind(w) == BS_RADIOBUTTON || Kind(w) == BS_AUTORADIOBUTTON)
        w.style = check == BST_UNCHECKED ? w.style & ~DWORD{WS_TABSTOP} : w.style | WS_TABSTOP;
}

void Fill(HDC dc, const RECT& r, int index) {
    FillRect(dc, &r, GetSysColorBrush(index));
}

void Edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    // The right and bottom of a RECT are exclusive, hence the one-pixel strips. The bottom and
    // right strips come last and so own the top-right and bottom-left corner pixels.
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void Text(HDC dc, const Window& w, RECT r, UINT format) {
    // Without this the text would be drawn on a filled background and cover the face or the
    // parent's brush beneath it.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((w.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextW(dc, w.text.c_str(), -1, &r, format | DT_SINGLELINE | DT_VCENTER);
}

// The box (square, or round for a radio button) left of the text, the text, and the focus
// rectangle around the text while the button has the focus; check boxes, radio buttons and group
// boxes stand on their parent's background (WM_CTLCOLORSTATIC).
void PaintCheck(HWND hwnd, const Window& w, const ButtonState& s, HDC dc, const RECT& all) {
    FillRect(dc, &all, ParentControlBrush(hwnd, dc, WM_CTLCOLORSTATIC));
    const LONG side = 13;
    // Centred vertically: in a client area 20 high the box starts at (20 - 13) / 2 = 3 and ends at
    // 16.
    RECT box{0, (all.bottom - side) / 2, side, (all.bottom - side) / 2 + side};
    const DWORD kind = Kind(w);
    const UINT shape =
        kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    DrawFrameControl(dc, &box, DFC_BUTTON,
                     shape | (s.check == BST_CHECKED ? DFCS_CHECKED : 0) | (s.pushed ? DFCS_PUSHED : 0) |
                         ((w.style & WS_DISABLED) ? DFCS_INACTIVE : 0));
    const RECT text{side + 4, 0, all.right, all.bottom};
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask for both bits; neither
    // bit set means left.
    const DWORD align = w.style & BS_CENTER;
    Text(dc, w, text, align == BS_CENTER ? DT_CENTER : align == BS_RIGHT ? DT_RIGHT : DT_LEFT);
    if (GetFocus() == hwnd && !w.text.empty()) {
        // DT_CALCRECT draws nothing and overwrites the rectangle with the measured size, so a copy
        // is passed and text stays whole for the sums below.
        RECT extent = text;
        DrawTextW(dc, w.text.c_str(), -1, &extent, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        const LONG width = extent.right - extent.left, height = extent.bottom - extent.top;
        // With a client width of 100 the text area runs from 17 to 100. Text 40 wide leaves 43
        // spare, so centred text starts at 17 + 21 = 38 and its focus rectangle spans 37 to 79.
        // Text wider than the area gives 0, not a negative shift.
        const LONG spare = std::max<LONG>(text.right - text.left - width, 0);
        const LONG left = text.left + (align == BS_CENTER ? spare / 2 : align == BS_RIGHT ? spare : 0);
        const RECT focus{left - 1, (all.bottom - height) / 2 - 1, std::min(left + width + 1, all.right),
                         (all.bottom - height) / 2 + height + 1};
        DrawFocusRect(dc, &focus);
    }
}

// An etched frame whose top edge runs through the middle of the title; the title is cut out of
// the line on the parent's background, and the inside is left to the controls in the box.
void PaintGroup(HWND hwnd, const Window& w, HDC dc, const RECT& all) {
    RECT extent{0, 0, all.right, 0};
    DrawTextW(dc, w.text.c_str(), -1, &extent, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    const LONG height = std::max<LONG>(extent.bottom - extent.top, 1);
    const RECT frame{0, height / 2, all.right, all.bottom};
    // Two nested edges with their colours swapped make the line look engraved.
    Edge(dc, frame, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Edge(dc, RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, COLOR_BTNHIGHLIGHT,
         COLOR_BTNSHADOW);
    if (w.text.empty())
        return;
    // A title 40 wide clears 6 to 50 and is drawn from 8, which leaves two pixels free on either
    // side. This must follow the edges, since it erases the part of the line behind the title.
    const RECT title{6, 0, std::min(all.right, 6 + (extent.right - extent.left) + 4), height};
    FillRect(dc, &title, ParentControlBrush(hwnd, dc, WM_CTLCOLORSTATIC));
    Text(dc, w, RECT{title.left + 2, 0, title.right, height}, DT_LEFT);
}

void Paint(HWND hwnd, Window& w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return;
    ButtonState& s = StateOf(w);
    const RECT all{0, 0, w.ClientWidth(), w.ClientHeight()};
    // The previous font is selected back before EndPaint, so the DC is returned without the
    // control's font in it.
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
    if (IsCheck(w)) {
        PaintCheck(hwnd, w, s, dc, all);
    } else if (Kind(w) == BS_GROUPBOX) {
        PaintGroup(hwnd, w, dc, all);
    } else {
        Fill(dc, all, COLOR_BTNFACE);
        // Swapping light and shadow makes the face look sunk; the label moves one pixel right and
        // down with it.
        Edge(dc, all, s.pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT,
             s.pushed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
        if (Kind(w) == BS_DEFPUSHBUTTON)
            Edge(dc, RECT{1, 1, all.right - 1, all.bottom - 1}, COLOR_BTNFACE, COLOR_BTNSHADOW);
        if ((w.style & BS_BITMAP) == 0) {
            const LONG shift = s.pushed ? 1 : 0;
            Text(dc, w, Offset(all, shift, shift), DT_CENTER);
        }
        if (GetFocus() == hwnd) {
            const RECT focus{3, 3, all.right - 3, all.bottom - 3};
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
    // Pointer moves call this repeatedly during a press; the test limits repainting to real
    // changes.
    if (s.pushed != pushed) {
        s.pushed = pushed;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT r;
    GetClientRect(hwnd, &r);
    // With the capture held, the pointer can be left of or above the window. The signed macros
    // keep -5 as -5, where LOWORD would give 65531 and the test would compare the wrong point.
    return Contains(r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

// Unchecks the other automatic radio buttons of the button's group: the siblings from the last
// WS_GROUP control up to it to the next WS_GROUP control.
void UncheckGroup(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (parent == nullptr)
        return;
    HWND start = hwnd;
    // For siblings A (WS_GROUP), B, C, D (WS_GROUP) and a click on C, this walks back to A; the
    // loop below then visits A and B, skips C and stops at D. Without a WS_GROUP sibling the group
    // starts at the first one.
    while ((GetWindowLongW(start, GWL_STYLE) & WS_GROUP) == 0) {
        HWND previous = GetWindow(start, GW_HWNDPREV);
        if (previous == nullptr)
            break;
        start = previous;
    }
    for (HWND c = start; c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != start && (GetWindowLongW(c, GWL_STYLE) & WS_GROUP) != 0)
            break;
        if (c == hwnd)
            continue;
        // The class is compared first because the low style bits mean something else in other
        // classes. Going through BM_SETCHECK lets the sibling drop its tab stop and repaint
        // itself.
        if (Window* other = Lookup(c); other != nullptr && other->windowClass == Lookup(hwnd)->windowClass &&
                                       Kind(*other) == BS_AUTORADIOBUTTON)
            SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void Clicked(HWND hwnd, Window& w) {
    ButtonState& s = StateOf(w);
    // Only the automatic kinds change their own check; BS_CHECKBOX and BS_RADIOBUTTON leave that
    // to the parent. The change precedes the notification, so a parent that asks for BM_GETCHECK
    // in its handler gets the new value.
    if (Kind(w) == BS_AUTOCHECKBOX) {
        s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    } else if (Kind(w) == BS_AUTORADIOBUTTON) {
        SetCheck(w, BST_CHECKED);
        UncheckGroup(hwnd);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<int>(w.id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
}

LRESULT DialogCode(const Window& w) {
    switch (Kind(w)) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    ButtonState& s = StateOf(*w);
    switch (message) {
    case WM_PAINT:
        Paint(hwnd, *w);
        return 0;
    case WM_NCHITTEST:
        // The pointer passes through a group box to what lies under it.
        return Kind(*w) == BS_GROUPBOX ? HTTRANSPARENT : DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Nonzero reports the background as dealt with, so it is not filled ahead of Paint, which
        // would flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // The capture brings the release here even when the pointer has left the button; without
        // it the button could stay pushed.
        SetCapture(hwnd);
        s.tracking = true;
        SetPushed(hwnd, s, true);
        return 0;
    case WM_MOUSEMOVE:
        if (s.tracking)
            SetPushed(hwnd, s, Inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!s.tracking)
            return 0;
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds the press already
        // over. Clicked comes last because the parent's handler may do anything, even destroy this
        // window, and the state is not touched after it.
        s.tracking = false;
        const bool inside = Inside(hwnd, lParam);
        SetPushed(hwnd, s, false);
        ReleaseCapture();
        if (inside)
            Clicked(hwnd, *w);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture cancels the press without a click.
        s.tracking = false;
        SetPushed(hwnd, s, false);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
        return DialogCode(*w);
    case BM_GETCHECK:
        return s.check;
    case BM_SETCHECK:
        SetCheck(*w, static_cast<LRESULT>(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_GETSTATE:
        // The check value and the flags occupy separate bits: checked (1) with the focus (8) gives
        // 9.
        return s.check | (s.pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, s, wParam != 0);
        return 0;
    case BM_CLICK:
        Clicked(hwnd, *w);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterButtonClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    c.lpfnWndProc = &ButtonProc;
    c.lpszClassName = u"Button";
    classes.Register(c);
}

} // namespace user
