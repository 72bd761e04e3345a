/*
 * Timer, tick and sleep calls that work on the current desktop's timer table and clock. Setting or
 * killing a timer also adds an entry to the desktop's effects, but a call that fails early adds
 * none.
 */
#include "platform/user/timer_api.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/user/Desktop.h"

using user::Desktop;

namespace {

std::u16string Describe(HWND hwnd, UINT_PTR id, UINT elapse) {
    const std::string s = "window " + std::to_string(reinterpret_cast<std::uintptr_t>(hwnd)) + " id " +
                          std::to_string(id) +
                          (elapse != 0 ? " every " + std::to_string(elapse) + " ms" : "");
    return std::u16string(s.begin(), s.end());
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    Desktop& d = Desktop::Current();
    if (hwnd != nullptr && d.Windows().Find(hwnd) == nullptr)
        return 0;
    const UINT_PTR result = d.Timers().Set(hwnd, id, elapse, proc, d.Clock().Now());
    // The elapse is read back from the stored timer, so the effect shows the interval in force: a
    // request for 1 ms is recorded as 10.
    d.Effects().Add("SetTimer", Describe(hwnd, result, d.Timers().Find(hwnd, result)->elapse));
    // A window timer may have id 0, but 0 also means failure, so the caller gets 1 while the timer
    // stays stored under 0.
    return hwnd != nullptr && result == 0 ? 1 : result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    Desktop& d = Desktop::Current();
    if (!d.Timers().Kill(hwnd, id))
        return FALSE;
    d.Effects().Add("KillTimer", Describe(hwnd, id, 0));
    return TRUE;
}

DWORD GetTickCount() {
    return Desktop::Current().Clock().TickCount();
}

void Sleep(DWORD ms) {
    Desktop& d = Desktop::Current();
    if (d.Clock().Real())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    else
        d.Clock().Advance(ms);
}

ULONGLONG GetTickCount64() {
    return Desktop::Current().Clock().Now();
}
