// The pointer, keys and hooks: routing to the window under the pointer or to
// the capture, WM_SETCURSOR, leave tracking, hooks before delivery, key state.

#include "tests/platform/user/ProbeWindows.h"

#include "platform/user/Input.h"
#include "platform/win32/modules.h"

namespace {

// Tests clear the log, drive the pointer or keyboard, pump the desktop and then count or list what
// each window received. Key state and the messages sent during a pointer move can be checked
// before the pump; queued input only after it.
class Input : public ProbeWindows {
protected:
    // (message, x, y) of the mouse messages hwnd received.
    std::vector<std::tuple<UINT, int, int>> Mouse(HWND hwnd) const {
        // The coordinates are read as signed words, because a captured pointer may lie left of or
        // above the window. They are client coordinates except for the wheel, whose message
        // carries screen coordinates.
        std::vector<std::tuple<UINT, int, int>> out;
        for (const Received& r : log)
            if (r.hwnd == hwnd && r.message >= WM_MOUSEFIRST && r.message <= WM_MOUSELAST)
                out.emplace_back(r.message, GET_X_LPARAM(r.lParam), GET_Y_LPARAM(r.lParam));
        return out;
    }
    // Each comparison yields 0 or 1, so the sum is the number of matching messages.
    int Count(HWND hwnd, UINT message) const {
        int n = 0;
        for (const Received& r : log)
            n += r.hwnd == hwnd && r.message == message;
        return n;
    }
};

TEST_F(Input, MouseMessagesGoToTheWindowUnderThePointerOrToTheCapture) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
    const HWND child = Child(top, 1, {10, 10, 60, 60});
    Forget();
    // The child's client area starts at 100 + 10 = 110 on both axes, so this point is (10, 15)
    // inside it.
    user::MoveMouse({120, 125});
    user::PressButton(VK_LBUTTON);
    user::Desktop::Current().Pump();
    EXPECT_EQ(Mouse(child),
              (std::vector<std::tuple<UINT, int, int>>{{WM_MOUSEMOVE, 10, 15}, {WM_LBUTTONDOWN, 10, 15}}));
    SetCapture(child);
    Forget();
    // This point is outside both windows, yet the capture keeps sending to the child, in its own
    // coordinates: 250 - 110 = 140 and 90 - 110 = -20.
    user::MoveMouse({250, 90});
    user::ReleaseButton(VK_LBUTTON);
    user::Desktop::Current().Pump();
    EXPECT_EQ(Mouse(child),
              (std::vector<std::tuple<UINT, int, int>>{{WM_MOUSEMOVE, 140, -20}, {WM_LBUTTONUP, 140, -20}}));
    EXPECT_TRUE(Mouse(top).empty());
}

// As on Windows 10, the wheel goes to the window under the pointer, not to the focus elsewhere; a
// child that does not scroll by it (DefWindowProc) hands it to its parent. Over no window it goes to
// the focus.
TEST_F(Input, TheWheelGoesToTheWindowUnderThePointerWhichHandsItUp) {
    const HWND focused = Top(WS_POPUP | WS_VISIBLE, {0, 0, 90, 90});
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
    const HWND child = Child(top, 1, {10, 10, 60, 60});
    // The focus sits in a window away from the pointer, so a wheel routed by focus would show up
    // in the wrong window's count.
    SetFocus(focused);
    Forget();
    user::MoveMouse({120, 125});
    user::Wheel(-WHEEL_DELTA);
    user::Desktop::Current().Pump();
    EXPECT_EQ(Count(child, WM_MOUSEWHEEL), 1);
    EXPECT_EQ(Count(top, WM_MOUSEWHEEL), 1) << "the child's DefWindowProc hands it up";
    EXPECT_EQ(Count(focused, WM_MOUSEWHEEL), 0);
    Forget();
    user::MoveMouse({600, 600});
    user::Wheel(WHEEL_DELTA);
    user::Desktop::Current().Pump();
    EXPECT_EQ(Count(focused, WM_MOUSEWHEEL), 1) << "over no window: the focus";
}

TEST_F(Input, ATransparentStaticPassesThePointerToItsParentAndSetCursorComesFirst) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND label = CreateWindowExW(0, u"Static", u"x", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr,
                                       nullptr, nullptr);
    const HWND notifying = CreateWindowExW(0, u"Static", u"y", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 100, 0, 50,
                                           50, top, nullptr, nullptr, nullptr);
    // A static without SS_NOTIFY answers the hit test as transparent, so the search goes on to the
    // parent beneath it; with SS_NOTIFY it is found itself.
    EXPECT_EQ(WindowFromPoint({10, 10}), top);
    EXPECT_EQ(WindowFromPoint({110, 10}), notifying);
    Forget();
    // The check comes before the pump on purpose: the hit test and WM_SETCURSOR are sent during
    // the call, while WM_MOUSEMOVE waits in the queue.
    user::MoveMouse({10, 10});
    EXPECT_EQ(To(top), (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR})) << "the move is queued, not sent";
    user::Desktop::Current().Pump();
    EXPECT_EQ(Count(top, WM_MOUSEMOVE), 1);
    (void)label;
}

TEST_F(Input, LeaveTrackingPostsOneNoticePerArming) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND child = Child(top, 1, {50, 50, 100, 100});
    user::MoveMouse({10, 10});
    // An arming is used up by the notice it causes; a window that wants another must call
    // TrackMouseEvent again.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, top, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    Forget();
    user::MoveMouse({60, 60}); // onto the child: the parent is left
    // The parent's arming was spent by the move before, so this one adds no second notice.
    user::MoveMouse({300, 300});
    user::Desktop::Current().Pump();
    EXPECT_EQ(Count(top, WM_MOUSELEAVE), 1);
    // Arming a window that the pointer is not over brings the notice without any further movement.
    track.hwndTrack = child;
    TrackMouseEvent(&track); // the pointer is elsewhere already
    user::Desktop::Current().Pump();
    EXPECT_EQ(Count(child, WM_MOUSELEAVE), 1);
}

// A non-zero result from a mouse hook drops the message before the window gets it. Everything else
// is passed along the hook chain, so the button's release still arrives.
LRESULT SwallowClicks(int code, WPARAM message, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN)
        return 1;
    return CallNextHookEx(nullptr, code, message, lParam);
}

// A hook procedure is a plain function with no context argument, so its record lives at file scope
// and the test clears it before use.
std::vector<UINT> returned;
// For this kind of hook lParam points to a CWPRETSTRUCT, handed over once the window procedure has
// returned.
LRESULT RecordReturns(int, WPARAM, LPARAM lParam) {
    returned.push_back(reinterpret_cast<const CWPRETSTRUCT*>(lParam)->message);
    return 0;
}

TEST_F(Input, HooksSeeInputBeforeTheWindowAndSentMessagesAfter) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    // The mouse hook is bound to this thread, while the thread id 0 given for the second one does
    // not limit it to a single thread.
    const HHOOK mouse = SetWindowsHookExW(WH_MOUSE, &SwallowClicks, nullptr, GetCurrentThreadId());
    const HHOOK calls = SetWindowsHookExW(WH_CALLWNDPROCRET, &RecordReturns, nullptr, 0);
    Forget();
    returned.clear();
    user::Click(top, {5, 5});
    user::Desktop::Current().Pump();
    EXPECT_EQ(Count(top, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Count(top, WM_LBUTTONUP), 1);
    EXPECT_NE(std::find(returned.begin(), returned.end(), WM_LBUTTONUP), returned.end());
    // The hooks outlive the test body unless removed, and the first would go on swallowing clicks.
    // Removing the same handle twice must fail.
    EXPECT_TRUE(UnhookWindowsHookEx(mouse));
    EXPECT_TRUE(UnhookWindowsHookEx(calls));
    EXPECT_FALSE(UnhookWindowsHookEx(mouse));
}

TEST_F(Input, KeysGoToTheFocusAndLeftAndRightKeysAreKeptApart) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    SetFocus(top);
    Forget();
    // The state changes at once, without a pump. The right key sets its own code and the common
    // one but leaves the left one up; the down bit is the top bit of a SHORT, so a pressed key
    // reads as negative.
    user::KeyDown(VK_RCONTROL);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState(VK_RCONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_LCONTROL) & 0x8000, 0);
    user::KeyUp(VK_RCONTROL);
    // Text typed without a key press yields just a WM_CHAR, with no WM_KEYDOWN or WM_KEYUP around
    // it.
    user::TypeText(u"5");
    user::Desktop::Current().Pump();
    EXPECT_EQ(To(top, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_CHAR}));
    // The message names the common VK_CONTROL even though the right key was pressed.
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(VK_CONTROL));
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
}

// A display's text input gives a key's characters after the key was handled. As Windows translates
// the key for the window it went to, the characters go there, even when the key moved the focus (a grid
// cell opening its editor on the key, seeded with the key's character); text typed with no key down
// goes to the focus; with the key's window gone, the characters are lost with it.
TEST_F(Input, TextTypedWithAKeyGoesWhereTheKeyWentThoughTheKeyMovedTheFocus) {
    const HWND grid = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND editor = Child(grid, 1, {10, 10, 60, 30});
    // Stands in for a grid that opens its editor on a key: the focus moves while WM_KEYDOWN is
    // being handled, before the text arrives.
    hook = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == grid && m == WM_KEYDOWN)
            SetFocus(editor);
        return std::nullopt;
    };
    const auto typed = [&](HWND h) {
        std::u16string text;
        for (const Received& r : log)
            if (r.hwnd == h && r.message == WM_CHAR)
                text += static_cast<char16_t>(r.wParam);
        return text;
    };
    user::Desktop& desktop = user::Desktop::Current();
    SetFocus(grid);
    Forget();
    // Pumping before TypeText matters: the key must have been handled, and the focus moved, while
    // the key is still down.
    user::KeyDown('9');
    desktop.Pump();
    ASSERT_EQ(GetFocus(), editor);
    user::TypeText(u"9");
    user::KeyUp('9');
    desktop.Pump();
    EXPECT_EQ(typed(editor), u"");
    EXPECT_NE(typed(grid).find(u'9'), std::u16string::npos);

    Forget();
    user::TypeText(u"x");
    desktop.Pump();
    EXPECT_EQ(typed(editor), u"x") << "no key down: to the focus";

    SetFocus(grid);
    user::KeyDown('8');
    desktop.Pump();
    // The editor is a child of the grid and is destroyed with it. The log is cleared afterwards,
    // and the count below covers every window, so the character may not turn up anywhere.
    DestroyWindow(grid);
    Forget();
    user::TypeText(u"8");
    user::KeyUp('8');
    desktop.Pump();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const Received& r) { return r.message == WM_CHAR; }),
              0)
        << "the key's window is gone";
    // The hook refers to this test's local variables and must not be called once they are gone.
    hook = nullptr;
}

TEST_F(Input, KeysWithAltAndF10AreSystemKeysAndAltF4ClosesTheWindow) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    SetFocus(top);
    Forget();
    // Alt turns its own press and release, and those of the X between them, into system messages;
    // F10 is a system key even without Alt.
    user::KeyDown(VK_MENU);
    user::PressKey('X');
    user::KeyUp(VK_MENU);
    user::PressKey(VK_F10);
    // With Control as well (AltGr), a key is an ordinary one.
    user::KeyDown(VK_LCONTROL);
    // Control is already down when Alt goes down and is released after it, so Alt's own two
    // messages are ordinary ones as well.
    user::KeyDown(VK_MENU);
    user::PressKey('Q');
    user::KeyUp(VK_MENU);
    user::KeyUp(VK_LCONTROL);
    user::Desktop::Current().Pump();
    // Character messages are left out of the list, which checks only presses and releases with
    // their order; the system character is counted separately, in lower case because Shift is up.
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const Received& r : log)
        if (r.hwnd == top && r.message >= WM_KEYFIRST && r.message <= WM_KEYLAST && r.message != WM_CHAR &&
            r.message != WM_SYSCHAR)
            keys.emplace_back(r.message, r.wParam);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const Received& r) { return r.message == WM_SYSCHAR && r.wParam == u'x'; }),
              1)
        << "Alt+X is the system character x (a mnemonic)";
    const std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'},  {WM_SYSKEYUP, 'X'},       {WM_SYSKEYUP, VK_MENU},
        {WM_SYSKEYDOWN, VK_F10},  {WM_SYSKEYUP, VK_F10}, {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_MENU},
        {WM_KEYDOWN, 'Q'},        {WM_KEYUP, 'Q'},       {WM_KEYUP, VK_MENU},      {WM_KEYUP, VK_CONTROL}};
    EXPECT_EQ(keys, expected);

    // The key reaches the default handling, which closes the window, and closing destroys it by
    // default, so the handle is no longer valid after the pump.
    user::KeyDown(VK_MENU);
    user::PressKey(VK_F4);
    user::KeyUp(VK_MENU);
    user::Desktop::Current().Pump();
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(Input, ASecondQuickPressOnADoubleClickClassIsADoubleClick) {
    WNDCLASSW c{};
    // Only a class with this style gets WM_LBUTTONDBLCLK; without it the second press would be
    // another WM_LBUTTONDOWN.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &ProbeProc;
    c.lpszClassName = u"DoubleProbe";
    RegisterClassW(&c);
    const HWND w = CreateWindowExW(0, u"DoubleProbe", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                   nullptr, nullptr, nullptr);
    Forget();
    user::Click(w, {5, 5});
    // One pixel of movement between the presses is still close enough for a double click.
    user::Click(w, {5, 6});
    // Moving the desktop's clock on makes the third press too late to pair with the earlier ones,
    // so the totals are two plain presses and one double click.
    user::Desktop::Current().Advance(600);
    user::Click(w, {5, 6});
    user::Desktop::Current().Pump();
    EXPECT_EQ(Count(w, WM_LBUTTONDBLCLK), 1);
    EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 2);
}

} // namespace
