// Timers on the test clock: due times, replacement, the minimum, coalescing,
// delivery order as the clock advances, and the tick count's wrap.

#include "ProbeWindows.h"

using Timers = ProbeWindows;

namespace {

// Filled by the hook with timer id and tick count per WM_TIMER. It lives at namespace scope and
// outlives a single test, so SetUp empties it.
std::vector<std::pair<UINT_PTR, DWORD>> tickTimes;

} // namespace

class TimerClock : public Timers {
protected:
    void SetUp() override {
        Timers::SetUp();
        tickTimes.clear();
        // Returning an empty optional lets the message take its normal course; a value would
        // become the window's answer instead. The recorder therefore watches ticks without
        // changing them.
        hook = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_TIMER)
                tickTimes.emplace_back(w, GetTickCount());
            return std::nullopt;
        };
        window = Top();
        // Works off whatever creating the window left pending, so each test starts with only the
        // messages it causes itself.
        user::Desktop::Current().Pump();
    }
    user::Desktop& desktop() { return user::Desktop::Current(); }
    HWND window = nullptr;
};

using Tick = std::pair<UINT_PTR, DWORD>;

// Timer 1 falls due at 30, 60 and 90, timer 2 at 50 and 100. The end point belongs to the advance,
// so the tick at 100 still arrives, while timer 1's next at 120 does not.
TEST_F(TimerClock, AdvancingDeliversDueTicksInTimeOrder) {
    SetTimer(window, 1, 30, nullptr);
    SetTimer(window, 2, 50, nullptr);
    desktop().Advance(100);
    EXPECT_EQ(tickTimes, (std::vector<Tick>{{1, 30}, {2, 50}, {1, 60}, {1, 90}, {2, 100}}));
    EXPECT_EQ(GetTickCount(), 100u);
}

TEST_F(TimerClock, SettingTheSameIdReplacesTheTimer) {
    EXPECT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
    desktop().Advance(60);
    SetTimer(window, 7, 20, nullptr); // due 20 ms from now, not from the first setting
    // The clock goes from 60 to 105, which covers 80 and 100. Had the first setting survived, its
    // own due time of 100 would add a second entry there.
    desktop().Advance(45);
    EXPECT_EQ(tickTimes, (std::vector<Tick>{{7, 80}, {7, 100}}));
}

TEST_F(TimerClock, ElapseBelowTheMinimumIsTenMilliseconds) {
    SetTimer(window, 1, 0, nullptr);
    // An elapse of 0 is raised to 10, giving ticks at 10 and 20; the next, at 30, lies beyond 25.
    desktop().Advance(25);
    EXPECT_EQ(tickTimes, (std::vector<Tick>{{1, 10}, {1, 20}}));
}

TEST_F(TimerClock, ATimerWaitsWithAtMostOneTickAndKeepsItsPhase) {
    SetTimer(window, 1, 30, nullptr);
    desktop().Clock().Advance(100); // as if the thread were busy: nothing delivered
    desktop().Pump();
    // The due times 30, 60 and 90 all passed during the jump and collapsed into one tick at 100.
    // The next stays on the multiples of 30, so it comes at 120 and not at 130, inside the advance
    // to 125.
    desktop().Advance(25);
    EXPECT_EQ(tickTimes, (std::vector<Tick>{{1, 100}, {1, 120}}));
}

// A handler busy for longer than the advance leaves the clock later than asked; the clock never runs
// back, and a timer that came due meanwhile is delivered at the time the handler ended.
TEST_F(TimerClock, AHandlerThatTakesTimeMovesTheClockOnForGood) {
    hook = [](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) {
            tickTimes.emplace_back(w, GetTickCount());
            if (w == 1) {
                // Timer 1 must go before the clock jumps: its next due time, 60, would be long
                // past, and another tick would push the clock 200 further.
                KillTimer(h, 1);
                user::Desktop::Current().Clock().Advance(200);
            }
        }
        return std::nullopt;
    };
    SetTimer(window, 1, 30, nullptr);
    SetTimer(window, 2, 100, nullptr);
    // Timer 1 ticks at 30 and its handler moves the clock to 230, past the target of 100. Timer 2,
    // due at 100, is then delivered at 230, and the next advance counts from there to 280.
    desktop().Advance(100);
    EXPECT_EQ(GetTickCount(), 230u);
    desktop().Advance(50);
    EXPECT_EQ(GetTickCount(), 280u);
    EXPECT_EQ(tickTimes, (std::vector<Tick>{{1, 30}, {2, 230}}));
}

TEST_F(TimerClock, KilledTimersAndTimersOfDestroyedWindowsAreGone) {
    SetTimer(window, 1, 10, nullptr);
    SetTimer(window, 2, 10, nullptr);
    EXPECT_TRUE(KillTimer(window, 1));
    EXPECT_FALSE(KillTimer(window, 1));
    desktop().Advance(10);
    EXPECT_EQ(tickTimes, (std::vector<Tick>{{2, 10}}));
    DestroyWindow(window);
    desktop().Advance(100);
    EXPECT_EQ(tickTimes.size(), 1u);
    // Destroying the window removed timer 2 as well, so the timer list is empty, not merely
    // silent.
    EXPECT_FALSE(desktop().Timers().NextDue().has_value());
    EXPECT_EQ(SetTimer(window, 1, 10, nullptr), 0u);
}

TEST_F(TimerClock, TimersComeAfterPostedMessagesAndPaints) {
    SetTimer(window, 1, 10, nullptr);
    // Moves time without delivering anything, so the timer, the paint and the posted message are
    // all pending when Pump starts and their order is Pump's choice.
    desktop().Clock().Advance(10);
    InvalidateRect(window, nullptr, FALSE);
    PostMessageW(window, WM_USER, 0, 0);
    Forget();
    desktop().Pump();
    EXPECT_EQ(To(window), (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(TimerClock, HandlersRunBetweenTicksAndSeeTheClockAtTheirDueTime) {
    std::vector<DWORD> posted;
    // Each tick posts a message that records the clock when it is handled. Were posted messages
    // left until the end of the advance, both entries would read 100 instead of 40 and 80.
    hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER)
            PostMessageW(h, WM_USER, 0, 0);
        if (m == WM_USER)
            posted.push_back(GetTickCount());
        return std::nullopt;
    };
    SetTimer(window, 1, 40, nullptr);
    desktop().Advance(100);
    EXPECT_EQ(posted, (std::vector<DWORD>{40, 80}));
}

namespace {

std::vector<std::pair<UINT_PTR, DWORD>> procTicks;

// Records the time handed to the procedure, not a tick count read here, so the test checks that
// argument too.
void OnTimer(HWND, UINT message, UINT_PTR id, DWORD time) {
    if (message == WM_TIMER)
        procTicks.emplace_back(id, time);
}

} // namespace

TEST_F(TimerClock, ThreadTimersGetFreshIdsAndCallTheirProcedure) {
    procTicks.clear();
    const UINT_PTR a = SetTimer(nullptr, 0, 15, &OnTimer);
    const UINT_PTR b = SetTimer(nullptr, 0, 20, &OnTimer);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // Replaced while the clock is still at 0, timer a is now due at 50, and no tick appears at 15,
    // 30 or 45. Timer b keeps its 20 and 40.
    EXPECT_EQ(SetTimer(nullptr, a, 50, &OnTimer), a); // an existing id is replaced
    desktop().Advance(50);
    EXPECT_EQ(procTicks, (std::vector<Tick>{{b, 20}, {b, 40}, {a, 50}}));
}

TEST_F(TimerClock, TheTickCountWrapsAt32Bits) {
    // 16 ms short of 2^32: advancing by 20 leaves 4 in the low 32 bits, while the 64-bit count
    // goes on to 2^32 + 4.
    desktop().Clock().Set(0xFFFFFFF0ull);
    const DWORD before = GetTickCount();
    SetTimer(window, 1, 20, nullptr);
    desktop().Advance(20);
    EXPECT_EQ(GetTickCount(), 4u);
    EXPECT_EQ(GetTickCount() - before, 20u); // unsigned difference across the wrap
    EXPECT_EQ(tickTimes, (std::vector<Tick>{{1, 4}}));
    EXPECT_EQ(GetTickCount64(), 0x100000004ull);
}

TEST_F(TimerClock, GetMessageWaitsOnTheClockForTheNextTimer) {
    SetTimer(window, 3, 250, nullptr);
    MSG msg;
    // No test code advances the clock here. With nothing queued, the call itself moves time to the
    // timer's due point at 250 and returns its message.
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(GetTickCount(), 250u);
}
