/*
 * Turns pointer, button and key changes into the messages windows receive, and answers queries
 * about that input. Each change is stored first in the desktop's one InputState, then a target is
 * found by capture, focus or hit test, and the message is queued with the state as it now stands.
 * Hit testing sends WM_NCHITTEST, so window procedures run while a target is being looked for. The
 * hook list lives in the same state and is consulted by HookSwallows for a message and by
 * CallReturnHooks for an answered one. Buttons are stored by physical button and turned into
 * logical ones when messages and flags are built.
 */
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/combobox.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"

using user::Desktop;
using user::InputState;
using user::Window;

namespace {

InputState& Input() {
    return Desktop::Current().Input();
}

// A child's rectangle is kept relative to its parent's client area, a top-level window's in screen
// coordinates. A child at left 10 in a parent whose client area starts at x 100 gives 110.
RECT ScreenRect(Desktop& d, const Window& w) {
    const Window* parent = d.Windows().Find(w.parent);
    if (parent == nullptr)
        return w.window;
    const POINT o = d.Windows().ClientOrigin(*parent);
    return user::Offset(w.window, o.x, o.y);
}

bool Covers(Desktop& d, const Window& w, POINT screen) {
    const RECT r = ScreenRect(d, w);
    if (!user::Contains(r, screen))
        return false;
    // The region is measured from the window's own top left corner, so the screen point is shifted
    // by it first.
    return !w.region || w.region->Contains(screen.x - r.left, screen.y - r.top);
}

struct Hit {
    HWND hwnd = nullptr;
    LRESULT code = HTNOWHERE;
};

// The deepest window at the point among list (topmost first) and their children.
Hit HitIn(Desktop& d, const std::vector<HWND>& list, POINT screen) {
    // The loop runs over a copy because the WM_NCHITTEST sent below runs window procedures that
    // may create, destroy or reorder windows. A handle that no longer exists is skipped by the
    // lookup.
    for (HWND h : std::vector<HWND>(list)) {
        const Window* w = d.Windows().Find(h);
        if (w == nullptr || (w->style & WS_VISIBLE) == 0 || !Covers(d, *w, screen))
            continue;
        // Windows gives a disabled top-level window, and with it every window inside it, no input:
        // the point hits it with HTERROR and no mouse message is posted (a modal dialog's owner). A
        // disabled child lets its parent have the press.
        if ((w->style & WS_DISABLED) != 0 && w->parent == nullptr)
            return Hit{h, HTERROR};
        const POINT origin = d.Windows().ClientOrigin(*w);
        const RECT client{origin.x, origin.y, origin.x + w->ClientWidth(), origin.y + w->ClientHeight()};
        // Children are tried before the window itself, which makes the deepest one win, and only
        // for points in the client area, so the part of a child that sticks out of it cannot be
        // hit.
        if (user::Contains(client, screen)) {
            const Hit child = HitIn(d, w->children, screen);
            if (child.hwnd != nullptr)
                return child;
        }
        // The children of a disabled child have had their turn by now. The search goes on with the
        // siblings below it, and the parent answers if none of them does.
        if ((w->style & WS_DISABLED) != 0)
            continue;
        const LRESULT code = SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        if (code != HTTRANSPARENT)
            return Hit{h, code};
    }
    return Hit{};
}

Hit HitAt(POINT screen) {
    Desktop& d = Desktop::Current();
    return HitIn(d, d.Windows().TopLevel(), screen);
}

bool Swapped() {
    return Desktop::Current().Settings().swapButtons;
}

// The logical button of a physical one.
int Logical(int button) {
    // The mapping is its own inverse, so it also turns a logical button into the physical one.
    // Other keys pass unchanged, which lets GetKeyState hand it any key.
    if (!Swapped() || (button != VK_LBUTTON && button != VK_RBUTTON))
        return button;
    return button == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
}

WPARAM KeyFlags() {
    const InputState& in = Input();
    WPARAM f = 0;
    // The state is stored by physical button, so the logical left button is mapped back: with the
    // buttons swapped, MK_LBUTTON reports the physical right one.
    if (in.down[static_cast<std::size_t>(Logical(VK_LBUTTON))])
        f |= MK_LBUTTON;
    if (in.down[static_cast<std::size_t>(Logical(VK_RBUTTON))])
        f |= MK_RBUTTON;
    if (in.down[VK_MBUTTON])
        f |= MK_MBUTTON;
    if (in.down[VK_LSHIFT] || in.down[VK_RSHIFT])
        f |= MK_SHIFT;
    if (in.down[VK_LCONTROL] || in.down[VK_RCONTROL])
        f |= MK_CONTROL;
    return f;
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop& d = Desktop::Current();
    // The time and pointer position are fixed here, when the message is queued; HookSwallows later
    // hands this position to mouse hooks, even if the pointer has moved since.
    d.Queue().Post(MSG{hwnd, message, wParam, lParam, d.Clock().TickCount(), Input().cursor});
}

// The leave notice of a tracked window the pointer is no longer over.
void CheckLeave(const Hit& now) {
    InputState& in = Input();
    if (in.tracked == nullptr)
        return;
    // A window destroyed while tracked gets no notice; the request is just dropped.
    if (!IsWindow(in.tracked)) {
        in.tracked = nullptr;
        return;
    }
    if ((now.hwnd == in.tracked && now.code == HTCLIENT) || GetCapture() == in.tracked)
        return; // a window holding the capture has the pointer wherever it is
    // The request is cleared as the notice is queued, so one request yields at most one
    // WM_MOUSELEAVE.
    Post(std::exchange(in.tracked, nullptr), WM_MOUSELEAVE, 0, 0);
}

} // namespace

// Repeats the leave check with the pointer where it stands, so a tracked window that was moved or
// covered beneath a still pointer gets its notice too.
void user::CheckTrackedLeave() {
    CheckLeave(HitAt(Input().cursor));
}

namespace {

// A client message (client coordinates) or, off the client area without a
// capture, the matching non-client message (screen coordinates, hit code).
void PostMouse(UINT message, WPARAM extra = 0) {
    InputState& in = Input();
    // The hit test is made even under a capture, since the leave check needs it.
    const Hit hit = HitAt(in.cursor);
    CheckLeave(hit);
    const HWND capture = GetCapture();
    // The capturing window gets the client message wherever the pointer is, without WM_SETCURSOR.
    // Its client coordinates may be negative, for example when the pointer is left of the window.
    if (capture != nullptr) {
        POINT p = in.cursor;
        ScreenToClient(capture, &p);
        Post(capture, message, KeyFlags() | extra, MAKELPARAM(p.x, p.y));
        return;
    }
    if (hit.hwnd == nullptr)
        return;
    if (hit.code == HTERROR)
        return;
    // This is sent, not queued, so the window has answered it before the mouse message enters the
    // queue.
    SendMessageW(hit.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hit.hwnd),
                 MAKELPARAM(static_cast<int>(hit.code), static_cast<int>(message)));
    if (hit.code == HTCLIENT) {
        POINT p = in.cursor;
        ScreenToClient(hit.hwnd, &p);
        Post(hit.hwnd, message, KeyFlags() | extra, MAKELPARAM(p.x, p.y));
    } else if (message != WM_MOUSEWHEEL) {
        // Client and non-client mouse messages follow the same order, so a fixed shift converts
        // them: WM_LBUTTONDOWN 0x0201 becomes WM_NCLBUTTONDOWN 0x00A1. The wheel has no non-client
        // counterpart and is left out.
        Post(hit.hwnd, message - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit.code),
             MAKELPARAM(in.cursor.x, in.cursor.y));
    }
}

// Takes the logical button; anything but right and middle counts as left.
UINT ButtonMessage(int button, bool down) {
    switch (button) {
    case VK_RBUTTON:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case VK_MBUTTON:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

// A second press of the same button on the same window of a CS_DBLCLKS class,
// soon and near enough, is a double click.
UINT PressMessage(int button) {
    Desktop& d = Desktop::Current();
    InputState& in = Input();
    const UINT down = ButtonMessage(button, true);
    const HWND capture = GetCapture();
    const HWND target = capture != nullptr ? capture : HitAt(in.cursor).hwnd;
    const Window* w = d.Windows().Find(target);
    // The time limit is inclusive, and the distance is half the metric to either side: a metric of
    // 4 allows 2 pixels each way. Comparing the message makes a left press after a right one a new
    // first press.
    const bool dbl = w != nullptr && (w->windowClass->style & CS_DBLCLKS) != 0 &&
                     in.lastPress.hwnd == target && in.lastPress.message == down &&
                     d.Clock().Now() - in.lastPress.time <= GetDoubleClickTime() &&
                     std::abs(in.lastPress.at.x - in.cursor.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                     std::abs(in.lastPress.at.y - in.cursor.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl) {
        // Forgetting the press makes a third quick one a plain press again instead of a second
        // double click.
        in.lastPress = {};
        // The down, up and double-click messages of a button are consecutive: 0x0201 for a left
        // press becomes 0x0203.
        return down + 2;
    }
    in.lastPress = {target, down, d.Clock().Now(), in.cursor};
    return down;
}

LPARAM KeyData(int key, bool up, bool wasDown) {
    // Bit 0 is a repeat count of 1, and the virtual key takes the place of the scan code in bits
    // 16 to 23. Bit 30 tells that the key was already down, bit 31 that it is going up. 'A' (0x41)
    // gives 0x00410001 when first pressed and 0xC0410001 when released.
    DWORD data = 1 | (static_cast<DWORD>(key & 0xFF) << 16);
    if (key == VK_RCONTROL || key == VK_RSHIFT)
        data |= 1u << 24;
    if (wasDown)
        data |= 1u << 30;
    if (up)
        data |= 1u << 31;
    return static_cast<LPARAM>(data);
}

// Bit 29 of a key message's lParam, which marks Alt as held.
constexpr LPARAM kAltFlag = static_cast<LPARAM>(1u << 29);

// Windows sends keys pressed with Alt (and without Control), Alt itself and F10 as system keys.
bool SystemKey(int key) {
    // Reads the stored key state, so the answer depends on whether the caller has updated it yet;
    // see KeyUp.
    const InputState& in = Input();
    const bool control = in.down[VK_LCONTROL] || in.down[VK_RCONTROL] || in.down[VK_CONTROL];
    return !control && (key == VK_F10 || key == VK_MENU || in.down[VK_MENU]);
}

// The key as a window sees it: left- and right-hand keys report the generic key.
int Generic(int key) {
    if (key == VK_LSHIFT || key == VK_RSHIFT)
        return VK_SHIFT;
    if (key == VK_LCONTROL || key == VK_RCONTROL)
        return VK_CONTROL;
    return key;
}

} // namespace

namespace user {

void MoveMouse(POINT screen) {
    // Stored first, because PostMouse and Post both read the pointer from the state.
    Input().cursor = screen;
    PostMouse(WM_MOUSEMOVE);
}

void MoveMouseTo(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    MoveMouse(client);
}

void PressButton(int button) {
    // Set before posting, so the press message carries its own button flag; ReleaseButton clears
    // it first, so the release message does not.
    Input().down[static_cast<std::size_t>(button & 0xFF)] = true;
    PostMouse(PressMessage(Logical(button)));
}

void ReleaseButton(int button) {
    Input().down[static_cast<std::size_t>(button & 0xFF)] = false;
    PostMouse(ButtonMessage(Logical(button), false));
}

// All three messages are queued before the window handles any of them, so a capture taken in
// answer to the queued press does not yet steer the release.
void Click(HWND hwnd, POINT client, int button) {
    MoveMouseTo(hwnd, client);
    PressButton(button);
    ReleaseButton(button);
}

void KeyDown(int key) {
    InputState& in = Input();
    const std::size_t k = static_cast<std::size_t>(key & 0xFF);
    // A second KeyDown without a KeyUp acts as auto-repeat: the message says the key was already
    // down, and the toggle bit stays as it is.
    const bool wasDown = in.down[k];
    in.down[k] = true;
    if (!wasDown)
        in.toggled[k] = !in.toggled[k];
    const bool system = SystemKey(key);
    HWND focus = GetFocus();
    if (focus != nullptr)
        Post(focus, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(Generic(key)),
             KeyData(key, false, wasDown) | (system && key != VK_F10 ? kAltFlag : 0));
    // Remembered for TypeText, together with the key, so that releasing some other key does not
    // end the link.
    in.keyTarget = focus;
    in.keyTargetKey = key & 0xFF;
}

void KeyUp(int key) {
    InputState& in = Input();
    // Asked before the key is cleared, so Control still counts as held during its own release: let
    // go while Alt is down, it gives WM_KEYUP and not WM_SYSKEYUP.
    const bool system = SystemKey(key);
    in.down[static_cast<std::size_t>(key & 0xFF)] = false;
    if ((key & 0xFF) == in.keyTargetKey)
        in.keyTarget = nullptr;
    // The release goes to the window that has the focus now, which may not be the one that got the
    // press.
    if (HWND focus = GetFocus())
        Post(focus, system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(Generic(key)),
             KeyData(key, true, true) | (system && key != VK_F10 ? kAltFlag : 0));
}

// The key's target is forgotten on return, so text that belongs to a key must be typed between
// KeyDown and KeyUp.
void PressKey(int key) {
    KeyDown(key);
    KeyUp(key);
}

// Windows translates a key into its characters for the window the key went to, even when handling the
// key moved the focus (a grid cell that opens its editor on the key): the text typed with a key goes
// where the key went, and is lost with that window. Text without a key goes to the focus.
void TypeText(std::u16string_view text) {
    const InputState& in = Input();
    HWND target = in.keyTarget != nullptr ? in.keyTarget : GetFocus();
    if (target == nullptr || !IsWindow(target))
        return;
    // One message per UTF-16 unit, so a character outside the basic plane arrives as two.
    for (char16_t c : text)
        Post(target, WM_CHAR, c, 1);
}

void ChooseItem(HWND combo, int index) {
    Post(combo, kComboUserChoice, static_cast<WPARAM>(index), 0);
}

// Windows 10 gives the wheel to the window under the pointer (its "scroll inactive windows" setting,
// on by default), the capture's while one holds the mouse, and the focus's only when the pointer lies
// on no window that takes input.
void Wheel(int delta) {
    HWND target = GetCapture();
    if (target == nullptr) {
        const Hit hit = HitAt(Input().cursor);
        if (hit.hwnd != nullptr && hit.code != HTERROR && hit.code != HTNOWHERE)
            target = hit.hwnd;
    }
    if (target == nullptr)
        target = GetFocus();
    // The delta sits in the high word as a signed 16-bit value: -120 becomes 0xFF88. The position
    // is in screen coordinates, unlike that of the other client mouse messages.
    if (target != nullptr)
        Post(target, WM_MOUSEWHEEL, KeyFlags() | (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16),
             MAKELPARAM(Input().cursor.x, Input().cursor.y));
}

bool HookSwallows(const MSG& msg) {
    const bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                       (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONUP);
    // WM_CHAR lies inside the key range but is no keystroke, so keyboard hooks do not see it.
    const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && msg.message != WM_CHAR;
    if (!mouse && !key)
        return false;
    const int kind = mouse ? WH_MOUSE : WH_KEYBOARD;
    // The copy lets a hook procedure add or remove hooks while it runs. New hooks are inserted at
    // the front, so the first match is the newest; its answer alone decides, and older ones run
    // only if it calls CallNextHookEx.
    for (const Hook& h : std::vector<Hook>(Input().hooks)) {
        if (h.kind != kind)
            continue;
        if (mouse) {
            MOUSEHOOKSTRUCT info{msg.pt, msg.hwnd, 0, 0};
            // PostMouse stores the hit code in wParam of non-client messages; client messages hold
            // key flags there, so their code is given as HTCLIENT.
            if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONUP)
                info.wHitTestCode = static_cast<UINT>(msg.wParam);
            else
                info.wHitTestCode = static_cast<UINT>(HTCLIENT);
            return h.proc(HC_ACTION, msg.message, reinterpret_cast<LPARAM>(&info)) != 0;
        }
        return h.proc(HC_ACTION, msg.wParam, msg.lParam) != 0;
    }
    return false;
}

void CallReturnHooks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT result) {
    for (const Hook& h : std::vector<Hook>(Input().hooks)) {
        if (h.kind != WH_CALLWNDPROCRET)
            continue;
        // The hook gets a local copy and its answer is ignored, so it can watch the result but not
        // change it.
        CWPRETSTRUCT info{result, lParam, wParam, message, hwnd};
        h.proc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&info));
        return;
    }
}

} // namespace user

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr)
        return FALSE;
    *point = Input().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    user::MoveMouse(POINT{x, y});
    return TRUE;
}

namespace {

SHORT PhysicalKeyState(int key) {
    const InputState& in = Input();
    const std::size_t k = static_cast<std::size_t>(key & 0xFF);
    bool down = in.down[k];
    if (key == VK_SHIFT)
        down = in.down[VK_LSHIFT] || in.down[VK_RSHIFT] || in.down[VK_SHIFT];
    else if (key == VK_CONTROL)
        down = in.down[VK_LCONTROL] || in.down[VK_RCONTROL] || in.down[VK_CONTROL];
    // The cast makes 0x8000 the sign bit, so a key that is down yields a negative value.
    return static_cast<SHORT>((down ? 0x8000 : 0) | (in.toggled[k] ? 1 : 0));
}

} // namespace

SHORT GetKeyState(int key) {
    return PhysicalKeyState(Logical(key));
}

SHORT GetAsyncKeyState(int key) {
    return static_cast<SHORT>(PhysicalKeyState(key) & 0x8000);
}

UINT GetDoubleClickTime() {
    return 500;
}

HWND WindowFromPoint(POINT point) {
    // A disabled top-level window is returned as well, since the hit code HTERROR is dropped here.
    return HitAt(point).hwnd;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT))
        return FALSE;
    InputState& in = Input();
    // Handled before the window check, because the caller's hwndTrack is an output here and need
    // not be valid.
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = in.tracked != nullptr ? TME_LEAVE : 0;
        track->hwndTrack = in.tracked;
        return TRUE;
    }
    if (!IsWindow(track->hwndTrack))
        return FALSE;
    if (track->dwFlags & TME_CANCEL) {
        if ((track->dwFlags & TME_LEAVE) && in.tracked == track->hwndTrack)
            in.tracked = nullptr;
        return TRUE;
    }
    if ((track->dwFlags & TME_LEAVE) == 0)
        return TRUE;
    // There is one slot for the whole desktop: a new request replaces that of another window,
    // which then gets no notice.
    in.tracked = track->hwndTrack;
    CheckLeave(HitAt(in.cursor));
    return TRUE;
}

HHOOK SetWindowsHookExW(int kind, HOOKPROC proc, HINSTANCE, DWORD) {
    if (proc == nullptr || (kind != WH_MOUSE && kind != WH_KEYBOARD && kind != WH_CALLWNDPROCRET))
        return nullptr;
    InputState& in = Input();
    in.nextHook += 0x10;
    // The handle is a counter value dressed as a pointer; it serves for comparison and must not be
    // dereferenced.
    const HHOOK handle = reinterpret_cast<HHOOK>(in.nextHook);
    in.hooks.insert(in.hooks.begin(), user::Hook{handle, kind, proc});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& hooks = Input().hooks;
    const auto it =
        std::find_if(hooks.begin(), hooks.end(), [&](const user::Hook& h) { return h.handle == hook; });
    if (it == hooks.end())
        return FALSE;
    hooks.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    const std::vector<user::Hook> hooks = Input().hooks;
    const auto it =
        std::find_if(hooks.begin(), hooks.end(), [&](const user::Hook& h) { return h.handle == hook; });
    // A hook that has already removed itself is not found, and the chain ends with 0, which
    // HookSwallows takes as letting the message through.
    if (it == hooks.end())
        return 0;
    // Older hooks follow in the list, and those of other kinds are stepped over.
    for (auto next = it + 1; next != hooks.end(); ++next)
        if (next->kind == it->kind)
            return next->proc(code, wParam, lParam);
    return 0;
}
