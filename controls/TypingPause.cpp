/*
 * Delays taking typed values until a pause. Typed stores the action and restarts the field's
 * timer; Elapsed finds the owner through the shared Owners map, because a timer callback carries
 * no object pointer, and runs everything pending through TakeNow.
 */
#include "controls/TypingPause.h"

#include <algorithm>
#include <map>

#include "platform/user/timer_api.h"
#include "platform/user/window_api.h"

namespace OvoControls {
namespace {

constexpr UINT_PTR kPauseTimer = 0x7950;

// The pause each field's timer belongs to.
std::map<HWND, TypingPause*>& Owners() {
    static std::map<HWND, TypingPause*> owners;
    return owners;
}

} // namespace

TypingPause::~TypingPause() {
    StopTimers();
}

void TypingPause::Typed(HWND field, std::function<void()> take) {
    const auto same = [field](const auto& pending) { return pending.first == field; };
    if (const auto it = std::find_if(mPending.begin(), mPending.end(), same); it != mPending.end())
        it->second = std::move(take);
    else
        mPending.emplace_back(field, std::move(take));
    Owners()[field] = this;
    // Setting a timer with the same window and id replaces the running one, so each keystroke
    // starts the full 1000 ms again.
    SetTimer(field, kPauseTimer, kPauseMs, &TypingPause::Elapsed);
}

void TypingPause::Changed(HWND field, bool pause, std::function<void()> take) {
    if (pause) {
        Typed(field, std::move(take));
        return;
    }
    TakeNow();
    take();
}

void TypingPause::TakeNow() {
    // Must come before the exchange, since it walks mPending to find the timers.
    StopTimers();
    // Taking a value notifies the model's observers, which may type or take again.
    const auto pending = std::exchange(mPending, {});
    for (const auto& [field, take] : pending)
        if (IsWindow(field))
            take();
}

void TypingPause::StopTimers() {
    for (const auto& [field, take] : mPending) {
        KillTimer(field, kPauseTimer);
        // The entry stays when another TypingPause has since registered the same field.
        if (const auto it = Owners().find(field); it != Owners().end() && it->second == this)
            Owners().erase(it);
    }
}

void TypingPause::Elapsed(HWND field, UINT, UINT_PTR, DWORD) {
    KillTimer(field, kPauseTimer);
    if (const auto it = Owners().find(field); it != Owners().end())
        it->second->TakeNow();
}

} // namespace OvoControls
