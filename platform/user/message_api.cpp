/*
 * Carries messages to window procedures, either at once through SendMessageW or by way of the
 * Desktop's queue. A message loop takes them out with GetMessageW or PeekMessageW and passes them
 * to DispatchMessageW, which ends in SendMessageW except for timers that have a callback. Time is
 * the Desktop's clock, which GetMessageW moves forward when only a timer is left to wait for.
 */
#include "platform/user/message_api.h"

#include <stdexcept>

#include "platform/user/Desktop.h"
#include "platform/user/messages.h"

using user::Desktop;

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop::Hold hold(Desktop::Current());
    return proc != nullptr ? proc(hwnd, message, wParam, lParam)
                           : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop& d = Desktop::Current();
    user::Window* w = d.Windows().Find(hwnd);
    if (w == nullptr)
        return 0;
    const LRESULT result = CallWindowProcW(w->proc, hwnd, message, wParam, lParam);
    // The hooks run after the window procedure, since they are given its result.
    if (!d.Input().hooks.empty())
        user::CallReturnHooks(hwnd, message, wParam, lParam, result);
    return result;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Desktop& d = Desktop::Current();
    // A null window is accepted and queued; only a handle that names no window is refused.
    if (hwnd != nullptr && d.Windows().Find(hwnd) == nullptr)
        return FALSE;
    d.Queue().Post(MSG{hwnd, message, wParam, lParam, d.Clock().TickCount(), POINT{0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Desktop::Current().Queue().RequestQuit(exitCode);
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterFirst, UINT filterLast, UINT removeFlags) {
    if (msg == nullptr)
        return FALSE;
    auto found = Desktop::Current().Retrieve(hwnd, filterFirst, filterLast, (removeFlags & PM_REMOVE) != 0);
    if (!found)
        return FALSE;
    *msg = *found;
    return TRUE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterFirst, UINT filterLast) {
    if (msg == nullptr)
        return FALSE;
    Desktop& d = Desktop::Current();
    for (;;) {
        if (auto found = d.Retrieve(hwnd, filterFirst, filterLast, true)) {
            *msg = *found;
            return msg->message == WM_QUIT ? FALSE : TRUE;
        }
        if (d.WaitForInput())
            continue;
        auto due = d.Timers().NextDue();
        // Retrieve has just found nothing, so a timer that is already due would make this loop
        // spin. Otherwise the clock jumps: at 100 with a timer due at 250 it is set to 250, and
        // the next pass looks again.
        if (!due || *due <= d.Clock().Now())
            throw std::runtime_error("GetMessageW would wait forever: nothing is queued, to paint or timed");
        d.Clock().Set(*due);
    }
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr)
        return 0;
    Desktop& d = Desktop::Current();
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        const user::Timer* t = d.Timers().Find(msg->hwnd, msg->wParam);
        // The timer may have been removed or given another callback since this message was queued;
        // the callback runs only if it is still the registered one.
        if (t == nullptr || reinterpret_cast<LPARAM>(t->proc) != msg->lParam)
            return 0;
        const TIMERPROC proc = t->proc;
        Desktop::Hold hold(d);
        proc(msg->hwnd, WM_TIMER, msg->wParam, d.Clock().TickCount());
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT RegisterWindowMessageW(LPCWSTR name) {
    return name == nullptr ? 0 : Desktop::Current().RegisterMessage(name);
}
