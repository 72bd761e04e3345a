/*
 * Keeps one process-wide desktop and runs its message loop on a clock that can be simulated or
 * taken from an attached screen. Retrieve wraps Take, which looks through posted messages, the
 * quit request, paints and timers in that order, and adds the screen's polling and presenting.
 * Pump dispatches what Retrieve yields until nothing is left, and Advance alternates Pump with
 * clock steps so that timers fire at their due times. PaintPending bypasses the queue and
 * dispatches paints for a single top-level window.
 */
#include "platform/user/Desktop.h"
#include "platform/user/updown.h"

#include <stdexcept>

#include "platform/user/button.h"
#include "platform/user/combobox.h"
#include "platform/user/dialog_api.h"
#include "platform/user/edit.h"
#include "platform/user/listbox.h"
#include "platform/user/listview.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/scrollbar.h"
#include "platform/user/static.h"
#include "platform/user/tooltip.h"
#include "platform/win32/text.h"

namespace user {
namespace {

std::unique_ptr<Desktop>& Instance() {
    static std::unique_ptr<Desktop> instance;
    return instance;
}

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

} // namespace

// Registration gets mClasses directly because the instance is not stored until construction ends:
// calling Current() from here on first use would enter Reset() again without end.
Desktop::Desktop()
    : mSettings(DefaultSystemSettings()), mMonitors{Monitor{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}} {
    RegisterComboBoxClass(mClasses);
    RegisterListBoxClass(mClasses);
    RegisterListViewClass(mClasses);
    RegisterStaticClass(mClasses);
    RegisterTooltipClass(mClasses);
    RegisterButtonClass(mClasses);
    RegisterEditClass(mClasses);
    RegisterScrollBarClass(mClasses);
    RegisterUpDownClass(mClasses);
    RegisterDialogClass(mClasses);
}

void Desktop::SetMonitors(std::vector<Monitor> monitors) {
    // An empty list is ignored, which keeps the rule that at least one monitor exists.
    if (!monitors.empty())
        mMonitors = std::move(monitors);
}

Desktop& Desktop::Current() {
    if (!Instance())
        Reset();
    return *Instance();
}

void Desktop::Reset() {
    // The old desktop is destroyed here, so references obtained earlier from Current() must not be
    // used afterwards.
    Instance().reset(new Desktop());
}

UINT Desktop::RegisterMessage(const std::u16string& name) {
    if (name.empty())
        return 0;
    // The number is the index in mRegistered, so entries must never be removed or reordered. The
    // third distinct name has index 2 and gets 0xC002.
    for (std::size_t i = 0; i < mRegistered.size(); ++i) {
        if (win32::SameIgnoringCase(mRegistered[i], name))
            return WM_REGISTERED_FIRST + static_cast<UINT>(i);
    }
    // With numbers starting at 0xC000, 0x4000 entries end at 0xFFFF; a further new name gets 0.
    if (mRegistered.size() >= 0x4000)
        return 0;
    mRegistered.push_back(name);
    return WM_REGISTERED_FIRST + static_cast<UINT>(mRegistered.size() - 1);
}

bool Desktop::InFilter(HWND filter, HWND hwnd) const {
    return filter == nullptr || hwnd == filter || mWindows.IsDescendant(filter, hwnd);
}

MSG Desktop::Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const {
    return MSG{hwnd, message, wParam, lParam, mClock.TickCount(), POINT{0, 0}};
}

void Desktop::Attach(std::unique_ptr<Screen> screen) {
    mScreen = std::move(screen);
    // The clock's source captures a raw pointer to the screen that mScreen owns, so the two have
    // to change together.
    if (mScreen)
        mClock.UseSource([s = mScreen.get()] { return s->Now(); });
    else
        mClock.UseSource(nullptr);
}

bool Desktop::WaitForInput() {
    if (!mScreen)
        return false;
    mScreen->Wait(mTimers.NextDue());
    return true;
}

std::optional<MSG> Desktop::Retrieve(HWND hwnd, UINT first, UINT last, bool remove, bool quit) {
    if (mScreen)
        mScreen->Poll();
    auto found = Take(hwnd, first, last, remove, quit);
    // Windows shows what is painted at once; the display shows it when the program is idle, and at
    // least at a frame's pace while messages keep coming (a timer that is always due).
    constexpr std::uint64_t kFrame = 40;
    // Presented at 1000, a busy queue next triggers a present at the first retrieval from 1040 on;
    // an empty result presents regardless. The next due time is counted from after Present
    // returns.
    if (mScreen && (!found || mClock.Now() >= mPresentDue)) {
        mScreen->Present();
        mPresentDue = mClock.Now() + kFrame;
    }
    return found;
}

std::optional<MSG> Desktop::Take(HWND hwnd, UINT first, UINT last, bool remove, bool quit) {
    for (;;) {
        auto posted = mQueue.Next(
            [&](const MSG& m) {
                return InRange(m.message, first, last) && (hwnd == nullptr || InFilter(hwnd, m.hwnd));
            },
            remove);
        if (!posted)
            break;
        // A removed message that the hook swallows is already off the queue, so the loop goes on
        // to the next one. Peeking without removal does not consult the hook.
        if (!remove || !HookSwallows(*posted))
            return posted;
    }
    // The quit request is not checked against hwnd or the message range, so a filtered retrieval
    // can return it too.
    if (quit && mQueue.QuitRequested()) {
        MSG quit = Make(nullptr, WM_QUIT, static_cast<WPARAM>(mQueue.ExitCode()), 0);
        if (remove)
            mQueue.ClearQuit();
        return quit;
    }
    // A paint is returned whatever remove says and nothing is cleared here: it comes back until
    // the window's update region is empty.
    if (InRange(WM_PAINT, first, last) && !PaintDeferred()) {
        if (auto paint = NextPaint(hwnd))
            return paint;
    }
    if (InRange(WM_TIMER, first, last))
        return NextTimer(hwnd, remove);
    return std::nullopt;
}

std::optional<MSG> Desktop::NextPaint(HWND filter) const {
    std::optional<MSG> found;
    mWindows.ForEachPreOrder([&](Window& w) {
        if (!w.update.IsEmpty() && mWindows.IsVisible(w) && InFilter(filter, w.handle))
            found = Make(w.handle, WM_PAINT, 0, 0);
        // Returning false once a message is built ends the walk, so the first match in pre-order
        // wins.
        return !found;
    });
    return found;
}

std::optional<MSG> Desktop::NextTimer(HWND filter, bool remove) {
    const Timer* t = mTimers.FirstDue(mClock.Now(), [&](const Timer& timer) {
        // Timers without a window match only an unfiltered retrieval.
        return timer.hwnd == nullptr ? filter == nullptr : InFilter(filter, timer.hwnd);
    });
    if (t == nullptr)
        return std::nullopt;
    MSG msg = Make(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc));
    // Without remove the timer stays due and is found again by the next call.
    if (remove)
        mTimers.Consume(t->hwnd, t->id, mClock.Now());
    return msg;
}

int Desktop::Pump() {
    Hold hold(*this);
    int count = 0;
    // A quit request stays for the message loop that owns it.
    while (auto msg = Retrieve(nullptr, 0, 0, true, false)) {
        // Exactly kPumpLimit messages may be dispatched or filtered; the next one throws. Filtered
        // messages count as well.
        if (++count > kPumpLimit)
            throw std::runtime_error(
                "the message pump does not become idle: a window keeps posting, invalidating "
                "itself or leaves WM_PAINT without validating");
        if (Filter(*msg))
            continue;
        TranslateMessage(&*msg);
        DispatchMessageW(&*msg);
    }
    return count;
}

void Desktop::PaintPending(HWND hwnd) {
    const Window* w = mWindows.Find(hwnd);
    // The flag stops a paint handler from starting a nested pass. While set, it also makes
    // PaintDeferred() false, so paints retrieved during the pass are not held back.
    if (w == nullptr || mPaintingPending)
        return;
    Hold hold(*this);
    const HWND top = mWindows.TopLevelOf(*w).handle;
    mPaintingPending = true;
    struct Done {
        bool& flag;
        // The destructor clears the flag even when a handler or the limit check throws; otherwise
        // later calls would return at once.
        ~Done() { flag = false; }
    } done{mPaintingPending};
    int count = 0;
    while (auto paint = NextPaint(top)) {
        if (++count > kPumpLimit)
            throw std::runtime_error("a window leaves WM_PAINT without validating");
        DispatchMessageW(&*paint);
    }
}

void Desktop::Advance(std::uint32_t ms) {
    // From 100 with ms 50, end is 150. A timer due at 120 moves the clock to 120 and is pumped; if
    // it is next due at 170, the loop stops and the clock goes to 150.
    const std::uint64_t end = mClock.Now() + ms;
    Pump();
    // NextDue is asked again after every pump because handlers can add, change or remove timers.
    for (auto due = mTimers.NextDue(); due && *due <= end; due = mTimers.NextDue()) {
        if (*due > mClock.Now())
            mClock.Set(*due);
        Pump();
    }
    // A handler that moved the clock itself (as a busy one takes time) leaves it later than end: the
    // clock never runs back.
    if (end > mClock.Now())
        mClock.Set(end);
    Pump();
}

} // namespace user
