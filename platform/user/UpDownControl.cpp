/*
 * Runs the up-down control, a pair of arrow buttons that steps a position within a range and can
 * mirror it in a buddy window's text. Mouse presses reach Step through UpDownProc; arrow keys
 * typed in the buddy reach it through BuddyProc, which replaces the buddy's procedure under
 * UDS_ARROWKEYS. Step reads the buddy, asks the parent by WM_NOTIFY, then stores the new position,
 * writes it back and reports it by WM_VSCROLL. Both procedures share the UpDownState on the
 * control's Window, and the buddy's procedure saved there has to be put back before the buddy
 * changes or the control goes away.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClass.h"
#include "platform/user/input_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/paint_api.h"
#include "platform/user/scrollbar.h"
#include "platform/user/updown.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"

namespace user {
namespace {

struct UpDownState {
    int lower = 100; // the platform's default range runs from 100 down to 0
    int upper = 0;
    int pos = 0;
    HWND buddy = nullptr;
    WNDPROC buddyProc = nullptr; // the buddy's procedure before UDS_ARROWKEYS took its arrow keys
    int pressed = 0;             // +1 upper half, -1 lower half
};

// Creates the state on first use. The cast is unchecked, so callers must know that the window is
// an up-down control.
UpDownState& StateOf(Window& w) {
    if (!w.control)
        w.control = std::make_shared<UpDownState>();
    return *static_cast<UpDownState*>(w.control.get());
}

// The range may run either way, so the bounds are sorted first: with lower 100 and upper 0, 130
// becomes 100 and -5 becomes 0.
int Clamp(const UpDownState& s, int v) {
    const int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
    return std::max(lo, std::min(hi, v));
}

void WriteBuddy(const Window& w, const UpDownState& s) {
    if (s.buddy != nullptr && (w.style & UDS_SETBUDDYINT)) {
        const std::string digits = std::to_string(s.pos);
        SetWindowTextW(s.buddy, std::u16string(digits.begin(), digits.end()).c_str());
    }
}

// Takes a buddy's text that is a number in the range as the position; false otherwise.
bool ReadBuddy(const Window& w, UpDownState& s) {
    // With no buddy text to go by, the stored position counts as good.
    if (s.buddy == nullptr || !(w.style & UDS_SETBUDDYINT))
        return true;
    WCHAR text[32] = {};
    GetWindowTextW(s.buddy, text, 32);
    std::string narrow;
    // Commas are dropped as thousands separators, so "1,234" reads as 1234; under UDS_NOTHOUSANDS
    // they stay and make the parse fail. Characters beyond ASCII become '?' and fail likewise.
    for (const WCHAR* c = text; *c; ++c)
        if (*c != u',' || (w.style & UDS_NOTHOUSANDS))
            narrow += static_cast<char>(*c < 0x80 ? *c : '?');
    char* end = nullptr;
    const long v = std::strtol(narrow.c_str(), &end, 10);
    // The value is limited before the cast, so a long too large for int cannot wrap into the
    // range. A number outside the range differs from its clamped self and is refused, leaving pos
    // alone.
    if (narrow.empty() || *end != 0 ||
        v != Clamp(s, static_cast<int>(std::max(-0x7FFFFFFFL, std::min(v, 0x7FFFFFFFL)))))
        return false;
    s.pos = static_cast<int>(v);
    return true;
}

void Step(HWND hwnd, Window& w, int direction) {
    UpDownState& s = StateOf(w);
    // Text typed into the buddy becomes the starting point; if it is not usable, the step starts
    // from the stored position.
    ReadBuddy(w, s);
    // Up moves towards upper, so with the default range of 100 down to 0 it subtracts one.
    const int delta = s.upper >= s.lower ? direction : -direction;
    NMUPDOWN n{{hwnd, static_cast<UINT_PTR>(w.id), UDN_DELTAPOS}, s.pos, delta};
    HWND parent = GetParent(hwnd);
    // A nonzero answer from the parent cancels the step.
    if (parent &&
        SendMessageW(parent, WM_NOTIFY, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&n)) != 0)
        return;
    int next = s.pos + delta;
    // With lower 0, upper 10 and pos 10, a step up gives 11: UDS_WRAP turns it into 0, otherwise
    // it becomes 10, which equals pos and ends the step with no WM_VSCROLL.
    if (next != Clamp(s, next))
        next = (w.style & UDS_WRAP) ? (delta > 0 ? std::min(s.lower, s.upper) : std::max(s.lower, s.upper))
                                    : Clamp(s, next);
    if (next == s.pos)
        return;
    s.pos = next;
    WriteBuddy(w, s);
    if (parent)
        SendMessageW(parent, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)),
                     reinterpret_cast<LPARAM>(hwnd));
}

LRESULT BuddyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The up-down control beside a buddy whose arrow keys it takes, or null.
HWND UpDownOfBuddy(HWND buddy) {
    const HWND parent = GetParent(buddy);
    for (HWND h = parent ? GetWindow(parent, GW_CHILD) : nullptr; h != nullptr;
         h = GetWindow(h, GW_HWNDNEXT)) {
        Window* w = Lookup(h);
        // The class name is checked before StateOf, whose cast would misread the state of another
        // control class.
        if (w != nullptr && !w->destroying && w->windowClass != nullptr &&
            w->windowClass->name == UPDOWN_CLASSW && w->control && StateOf(*w).buddy == buddy &&
            StateOf(*w).buddyProc != nullptr)
            return h;
    }
    return nullptr;
}

// With UDS_ARROWKEYS the Up and Down keys in the buddy step the control as its arrows do: the buddy's
// procedure is replaced by one that takes them and passes every other message on.
void TakeBuddysArrows(const Window& w, UpDownState& s) {
    // Taking the keys twice would save BuddyProc as the buddy's own procedure and make it call
    // itself without end.
    if ((w.style & UDS_ARROWKEYS) == 0 || s.buddy == nullptr || s.buddyProc != nullptr)
        return;
    s.buddyProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(s.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
}

// The buddy's own procedure back, while nothing else has replaced it since.
void ReleaseBuddysArrows(UpDownState& s) {
    // If something has subclassed the buddy since, that procedure stays in place and may still
    // call BuddyProc. Clearing buddyProc then sends BuddyProc to its fallback.
    if (s.buddyProc != nullptr && IsWindow(s.buddy) &&
        GetWindowLongPtrW(s.buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc))
        SetWindowLongPtrW(s.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.buddyProc));
    s.buddyProc = nullptr;
}

LRESULT BuddyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND upDown = UpDownOfBuddy(hwnd);
    Window* control = upDown != nullptr ? Lookup(upDown) : nullptr;
    if (control != nullptr && message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
        Step(upDown, *control, wParam == VK_UP ? 1 : -1);
        return 0;
    }
    Window* buddy = Lookup(hwnd);
    // The saved procedure while a control claims this buddy, otherwise the buddy's class
    // procedure, as when BuddyProc was left in a chain after release.
    WNDPROC next = control != nullptr                                  ? StateOf(*control).buddyProc
                   : buddy != nullptr && buddy->windowClass != nullptr ? buddy->windowClass->proc
                                                                       : nullptr;
    return next != nullptr ? CallWindowProcW(next, hwnd, message, wParam, lParam)
                           : DefWindowProcW(hwnd, message, wParam, lParam);
}

void Arrow(HDC dc, const RECT& r, bool up, bool pressed) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // Swapping the light and dark edges makes the pressed half look sunken.
    const int light = pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
    const int dark = pressed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
    const RECT edges[4] = {{r.left, r.top, r.right, r.top + 1},
                           {r.left, r.top, r.left + 1, r.bottom},
                           {r.left, r.bottom - 1, r.right, r.bottom},
                           {r.right - 1, r.top, r.right, r.bottom}};
    for (int i = 0; i < 4; ++i)
        FillRect(dc, &edges[i], GetSysColorBrush(i < 2 ? light : dark));
    // In a rectangle from (0,0) to (16,10) the centre is (8,5); the up arrow then has its base at
    // (5,6) and (11,6) and its tip at (8,3).
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const POINT tip[3] = {
        {cx - 3, up ? cy + 1 : cy - 1}, {cx + 3, up ? cy + 1 : cy - 1}, {cx, up ? cy - 2 : cy + 2}};
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNTEXT));
    // Polygon also outlines with the current pen; the null pen leaves just the fill.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, tip, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void Paint(HWND hwnd, Window& w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return;
    const UpDownState& s = StateOf(w);
    // An odd height gives the spare row to the lower half; WM_LBUTTONDOWN splits at the same
    // place.
    const LONG half = w.ClientHeight() / 2;
    Arrow(dc, RECT{0, 0, w.ClientWidth(), half}, true, s.pressed > 0);
    Arrow(dc, RECT{0, half, w.ClientWidth(), w.ClientHeight()}, false, s.pressed < 0);
    EndPaint(hwnd, &ps);
}

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    UpDownState& s = StateOf(*w);
    switch (message) {
    case WM_CREATE:
        if (w->style & UDS_AUTOBUDDY)
            s.buddy = GetWindow(hwnd, GW_HWNDPREV);
        TakeBuddysArrows(*w, s);
        return 0;
    case WM_DESTROY:
        ReleaseBuddysArrows(s);
        return 0;
    case WM_PAINT:
        Paint(hwnd, *w);
        return 0;
    case WM_LBUTTONDOWN:
        s.pressed = GET_Y_LPARAM(lParam) < w->ClientHeight() / 2 ? 1 : -1;
        // Capture brings the button release here even when the pointer has left the control, so
        // pressed gets cleared.
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        Step(hwnd, *w, s.pressed);
        return 0;
    case WM_LBUTTONUP:
        // Checked so that a capture another window has taken meanwhile is left alone.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        s.pressed = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case UDM_SETRANGE:
        // Both halves are signed 16-bit values: a low word of 0xFFF6 sets upper to -10.
        s.upper = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
        s.lower = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
        s.pos = Clamp(s, s.pos);
        return 0;
    case UDM_GETRANGE:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower)));
    case UDM_SETRANGE32:
        s.lower = static_cast<int>(wParam);
        s.upper = static_cast<int>(lParam);
        s.pos = Clamp(s, s.pos);
        return 0;
    case UDM_GETRANGE32:
        if (auto* lo = reinterpret_cast<int*>(wParam))
            *lo = s.lower;
        if (auto* hi = reinterpret_cast<int*>(lParam))
            *hi = s.upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int previous = s.pos;
        s.pos = Clamp(s, message == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))
                                               : static_cast<int>(lParam));
        // Updates the buddy but, unlike Step, sends the parent no WM_VSCROLL.
        WriteBuddy(*w, s);
        return previous;
    }
    case UDM_GETPOS:
        // A high word of 1 reports that the buddy's text was not usable.
        return ReadBuddy(*w, s) ? static_cast<WORD>(s.pos) : MAKELONG(static_cast<WORD>(s.pos), 1);
    case UDM_GETPOS32: {
        const bool ok = ReadBuddy(*w, s);
        if (auto* error = reinterpret_cast<BOOL*>(lParam))
            *error = ok ? FALSE : TRUE;
        return s.pos;
    }
    case UDM_SETBUDDY: {
        HWND previous = s.buddy;
        // Must come before buddy changes, as it restores the procedure of the window that s.buddy
        // still names.
        ReleaseBuddysArrows(s);
        s.buddy = reinterpret_cast<HWND>(wParam);
        TakeBuddysArrows(*w, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s.buddy);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterUpDownClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    c.lpfnWndProc = &UpDownProc;
    // UpDownOfBuddy recognises these controls by this same class name.
    c.lpszClassName = UPDOWN_CLASSW;
    classes.Register(c);
}

} // namespace user
