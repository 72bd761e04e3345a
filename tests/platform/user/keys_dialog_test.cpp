// Keys turned into characters, dialog navigation with WM_GETDLGCODE, the
// context menu from a right click, swapped mouse buttons and the focus of a
// window being destroyed.

#include <algorithm>

#include "ProbeWindows.h"
#include "platform/user/Input.h"

namespace {

// Simulated keys and clicks, or hand-built messages, are given to probe windows, and the tests
// then compare what those windows logged and where the focus went. Input made with PressKey and
// its like is queued until Pump turns it into messages, while Offer skips the queue and asks
// IsDialogMessageW directly. A test's hook may answer a message itself, and nullopt leaves it to
// the usual handling. Forget comes just before the step under test, so that messages from creation
// and focus changes stay out of the comparison.
class KeysAndDialogs : public ProbeWindows {
protected:
    // Keeps the order of arrival and includes control characters, so Ctrl+C shows up as \x03
    // rather than being dropped.
    std::u16string Characters(HWND hwnd) const {
        std::u16string out;
        for (const Received& r : log)
            if (r.hwnd == hwnd && r.message == WM_CHAR)
                out.push_back(static_cast<char16_t>(r.wParam));
        return out;
    }
    // For a child window the menu parameter carries the control's id. Tab and arrow order follows
    // the order of these calls, not y, so reordering them in a test changes what it checks.
    HWND Control(HWND parent, const char16_t* cls, int id, DWORD style, int y) {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 10, y, 80, 20, parent,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }
    // Offers the key to the dialog as a message loop would.
    BOOL Offer(HWND dialog, int key) {
        // The message is addressed to whichever window has the focus at this moment, not to the
        // dialog. It says nothing of Shift; a test that needs it holds the key with user::KeyDown
        // first.
        MSG msg{GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), 1, 0, {0, 0}};
        return IsDialogMessageW(dialog, &msg);
    }
    // Only the low word of wParam, the id, is kept, so a control's notifications of every kind
    // look alike here. The handle is null when no control stands behind the command.
    std::vector<std::pair<int, HWND>> Commands(HWND dialog) const {
        std::vector<std::pair<int, HWND>> out;
        for (const Received& r : log)
            if (r.hwnd == dialog && r.message == WM_COMMAND)
                out.emplace_back(LOWORD(static_cast<DWORD>(r.wParam)), reinterpret_cast<HWND>(r.lParam));
        return out;
    }
};

TEST_F(KeysAndDialogs, KeyDownsTranslateToTheirCharactersBeforeTheKeyUp) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    SetFocus(top);
    Forget();
    // Ten keys but eight characters: q, 0, 9, 7 from the number pad, then - . / and the
    // apostrophe. The left arrow and F1 add nothing.
    for (int key : std::initializer_list<int>{'Q', '0', '9', VK_NUMPAD0 + 7, VK_SUBTRACT, VK_OEM_PERIOD,
                                              VK_OEM_2, VK_OEM_7, VK_LEFT, VK_F1})
        user::PressKey(key);
    user::Desktop::Current().Pump(); // Shift is read as the keys are translated
    user::KeyDown(VK_RSHIFT);
    // With Shift down these give Q ! : and _, the next four characters of the expected string.
    for (int key : std::initializer_list<int>{'Q', '1', VK_OEM_1, VK_OEM_MINUS})
        user::PressKey(key);
    user::Desktop::Current().Pump();
    user::KeyUp(VK_RSHIFT);
    // While Ctrl is held, C gives character 3 and the digit 5 gives none, so the expected string
    // ends at \x03.
    user::KeyDown(VK_LCONTROL);
    user::PressKey('C');
    user::PressKey('5');
    user::Desktop::Current().Pump();
    user::KeyUp(VK_LCONTROL);
    user::Desktop::Current().Pump();
    EXPECT_EQ(Characters(top), u"q097-./'Q!:_\x03") << "arrows and function keys type nothing; Ctrl+C is 3";
    EXPECT_EQ(To(top, {WM_PAINT, WM_ERASEBKGND, WM_KEYUP}).front(), WM_KEYDOWN);
    // WM_KEYUP is not filtered out here, unlike in the check above: a key-up that overtook the
    // character would stand at index 1.
    EXPECT_EQ(To(top, {WM_PAINT, WM_ERASEBKGND}).at(1), WM_CHAR) << "the character comes before the key-up";
}

// The stops in order are edit 10, edit 13 inside the panel and button 15; the static has no
// WS_TABSTOP and button 14 is disabled. Tab goes 10, 13, 15 and back to 10, and Shift+Tab then
// goes from 10 back to 15.
TEST_F(KeysAndDialogs, TabMovesAlongTheTabStopsAndSelectsAnEditsText) {
    const HWND dialog = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND first = Control(dialog, u"Edit", 10, WS_TABSTOP, 0);
    SetWindowTextW(first, u"abc");
    const HWND label = Control(dialog, u"Static", 11, 0, 25);
    const HWND panel = Child(dialog, 12, {0, 50, 200, 150});
    // This style makes the search for tab stops descend into the panel; without it the inner edit
    // would not be reached.
    SetWindowLongPtrW(panel, GWL_EXSTYLE, WS_EX_CONTROLPARENT);
    const HWND inner = Control(panel, u"Edit", 13, WS_TABSTOP, 0);
    SetWindowTextW(inner, u"xyz");
    const HWND disabled = Control(dialog, u"Button", 14, WS_TABSTOP | WS_DISABLED, 160);
    const HWND button = Control(dialog, u"Button", 15, WS_TABSTOP, 180);
    (void)label;
    (void)disabled;
    SetFocus(first);
    EXPECT_TRUE(Offer(dialog, VK_TAB));
    EXPECT_EQ(GetFocus(), inner) << "into the control parent, past the static";
    // Both start at 9, which no selection in a three-letter text can give, so a call that wrote
    // nothing would fail the checks for 0 and 3.
    DWORD start = 9, end = 9;
    SendMessageW(inner, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    Offer(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), button) << "past the disabled button";
    Offer(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), first) << "around to the first";
    // The direction comes from the key state, so Shift has to be down while Tab is offered.
    user::KeyDown(VK_LSHIFT);
    Offer(dialog, VK_TAB);
    user::KeyUp(VK_LSHIFT);
    EXPECT_EQ(GetFocus(), button);
    // With no control to start from, the search begins at the ends: the first stop going forward,
    // the last going back.
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), first);
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, TRUE), button);
}

TEST_F(KeysAndDialogs, EnterAndEscCommandTheDialogUnlessTheControlKeepsTheKey) {
    const HWND dialog = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND edit = Control(dialog, u"Edit", 10, WS_TABSTOP, 0);
    const HWND keeper = Child(dialog, 11, {0, 40, 50, 60}, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    const HWND cancel = Control(dialog, u"Button", IDCANCEL, WS_TABSTOP, 100);
    hook = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        // wParam holds the key being offered, so the answer can differ by key: all keys are
        // claimed for Enter, and only Tab otherwise. Either way the dialog must leave that key to
        // the control.
        if (h == keeper && m == WM_GETDLGCODE)
            return wp == VK_RETURN ? DLGC_WANTALLKEYS : DLGC_WANTTAB;
        // The low word is the default id and the high word says that there is one. No control has
        // id 77, which is why the command expected for Enter carries a null handle.
        if (h == dialog && m == DM_GETDEFID)
            return MAKELRESULT(77, DC_HASDEFID);
        return std::nullopt;
    };
    SetFocus(edit);
    Forget();
    EXPECT_TRUE(Offer(dialog, VK_RETURN));
    // Esc becomes IDCANCEL, and since a button with that id exists, its handle comes along.
    EXPECT_TRUE(Offer(dialog, VK_ESCAPE));
    EXPECT_EQ(Commands(dialog), (std::vector<std::pair<int, HWND>>{{77, nullptr}, {IDCANCEL, cancel}}));
    SetFocus(keeper);
    Forget();
    EXPECT_TRUE(Offer(dialog, VK_RETURN)) << "taken, and dispatched to the control";
    EXPECT_TRUE(Offer(dialog, VK_TAB));
    EXPECT_TRUE(Commands(dialog).empty());
    EXPECT_EQ(GetFocus(), keeper);
    // Both keys reached the control from inside IsDialogMessageW. A TRUE result therefore means
    // the message is dealt with, and a loop must not dispatch it again.
    EXPECT_EQ(To(keeper, {WM_GETDLGCODE}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN}));
    const HWND elsewhere = Top(WS_POPUP | WS_VISIBLE, {300, 0, 400, 100});
    // This message is for a window that is neither the dialog nor one of its children, so the call
    // refuses it and the loop has to dispatch it itself.
    MSG other{elsewhere, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageW(dialog, &other)) << "not the dialog's";
}

TEST_F(KeysAndDialogs, ArrowsMoveWithinTheFocusGroup) {
    const HWND dialog = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    // WS_GROUP opens a group that runs until the next control with the style, so a and b form one
    // group and c starts another. Down from b thus returns to a instead of going on to c.
    const HWND a = Control(dialog, u"Button", 1, WS_GROUP | WS_TABSTOP, 0);
    const HWND b = Control(dialog, u"Button", 2, 0, 25);
    const HWND c = Control(dialog, u"Button", 3, WS_GROUP | WS_TABSTOP, 50);
    SetFocus(b);
    Offer(dialog, VK_DOWN);
    EXPECT_EQ(GetFocus(), a) << "wrapping within the group of a and b";
    Offer(dialog, VK_UP);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(GetNextDlgGroupItem(dialog, c, FALSE), c) << "alone in its group";
}

// Arrows within a group of automatic radio buttons check the button they reach, which tells the dialog
// (BN_CLICKED): the choice follows the focus, so that Down then Enter takes the second choice. A plain
// radio button (BS_RADIOBUTTON), which its dialog checks itself, only takes the focus.
TEST_F(KeysAndDialogs, ArrowsCheckTheAutomaticRadioButtonTheyReach) {
    const HWND dialog = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND first = Control(dialog, u"Button", 1, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0);
    const HWND second = Control(dialog, u"Button", 2, BS_AUTORADIOBUTTON, 25);
    // Without WS_GROUP this button still belongs to the group above, so Down from the second
    // button reaches it.
    const HWND plain = Control(dialog, u"Button", 3, BS_RADIOBUTTON, 50);
    // WS_GROUP here closes the radio group, and BS_DEFPUSHBUTTON makes this the button that Enter
    // commands.
    Control(dialog, u"Button", IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 75);
    SendMessageW(first, BM_SETCHECK, BST_CHECKED, 0);
    SetFocus(first);
    Forget();
    Offer(dialog, VK_DOWN);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(SendMessageW(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    Offer(dialog, VK_RETURN);
    EXPECT_EQ(Commands(dialog),
              (std::vector<std::pair<int, HWND>>{{2, second}, {IDOK, GetDlgItem(dialog, IDOK)}}))
        << "the second choice heard of, then OK";
    Forget();
    // Enter left the focus on the second button, so this Down moves on to the plain one, with
    // neither a check nor a command.
    Offer(dialog, VK_DOWN);
    EXPECT_EQ(GetFocus(), plain);
    EXPECT_EQ(SendMessageW(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(Commands(dialog).empty());
}

// A group of radio buttons has its tab stop in the button checked, by the program or by a click, as
// Windows moves it: Tab into the group reaches the choice made, not the group's first button.
TEST_F(KeysAndDialogs, TabReachesTheCheckedRadioButtonOfAGroup) {
    const HWND dialog = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    const HWND first = Control(dialog, u"Button", 1, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0);
    const HWND second = Control(dialog, u"Button", 2, BS_AUTORADIOBUTTON, 25);
    const HWND ok = Control(dialog, u"Button", IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 75);
    // Checks id 2 among ids 1 to 2 and moves the tab stop with it: the second button was created
    // without WS_TABSTOP, the first with it.
    CheckRadioButton(dialog, 1, 2, 2);
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), second);
    SetFocus(ok);
    Offer(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), second) << "the program's choice";
    SendMessageW(first, BM_CLICK, 0, 0);
    SetFocus(ok);
    Offer(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), first) << "the click's choice";
    // The button that lost the check must lose the style too, or Tab would stop twice in one
    // group.
    EXPECT_EQ(GetWindowLongW(second, GWL_STYLE) & WS_TABSTOP, 0);
}

// A mnemonic (the letter after '&') reaches its control: a label's passes the focus to the next
// tab stop, a push button's clicks it, a check box's takes the focus and toggles it. A character a
// focused edit takes is typed, unless Alt is held (WM_SYSCHAR).
TEST_F(KeysAndDialogs, MnemonicsReachTheirControls) {
    const HWND dialog = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 300});
    // The label is created just before the edit because its mnemonic goes to the next tab stop in
    // creation order.
    const HWND label = CreateWindowExW(0, u"Static", u"&Peak height:", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20,
                                       dialog, nullptr, nullptr, nullptr);
    const HWND edit = Control(dialog, u"Edit", 10, WS_TABSTOP, 25);
    const HWND check = Control(dialog, u"Button", 11, WS_TABSTOP | BS_AUTOCHECKBOX, 50);
    SetWindowTextW(check, u"&Auto scale");
    const HWND button = Control(dialog, u"Button", 12, WS_TABSTOP, 75);
    SetWindowTextW(button, u"&Help && more");
    const HWND literal = Control(dialog, u"Button", 13, WS_TABSTOP, 100);
    SetWindowTextW(literal, u"Save &&Quit");
    (void)label;
    // Like Offer, but with a character message, since mnemonics are matched on characters and not
    // on key codes.
    const auto offer = [&](UINT message, char16_t c) {
        MSG msg{GetFocus(), message, static_cast<WPARAM>(c), 1, 0, {0, 0}};
        return IsDialogMessageW(dialog, &msg);
    };
    SetFocus(button);
    Forget();
    // The focus is on a push button, which takes no characters, so the letter is free to be
    // matched, in either case, with the P of the label.
    EXPECT_TRUE(offer(WM_CHAR, u'p'));
    EXPECT_EQ(GetFocus(), edit) << "the label's control";
    EXPECT_TRUE(offer(WM_CHAR, u'a')) << "dispatched to the edit";
    EXPECT_EQ(GetFocus(), edit) << "a character the edit takes is typed";
    EXPECT_TRUE(offer(WM_SYSCHAR, u'A'));
    EXPECT_EQ(GetFocus(), check);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 11), BST_CHECKED);
    EXPECT_TRUE(offer(WM_CHAR, u'h'));
    std::vector<std::pair<int, HWND>> clicks = Commands(dialog);
    std::erase_if(clicks, [](const auto& c) { return c.first == 10; }); // the edit's notifications
    EXPECT_EQ(clicks, (std::vector<std::pair<int, HWND>>{{11, check}, {12, button}}));
    EXPECT_EQ(GetFocus(), check) << "a push button is clicked where the focus is";
    Forget();
    offer(WM_CHAR, u'q');
    EXPECT_TRUE(Commands(dialog).empty()) << "\"&&\" is an ampersand, not a mnemonic";
}

// The application's message filter sees what the desktop's loop retrieves before it is
// dispatched, and what it handles goes no further.
TEST_F(KeysAndDialogs, TheMessageFilterSeesEachMessageBeforeItIsDispatched) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    SetFocus(top);
    // Clears waiting messages before the filter is installed; otherwise they would be recorded
    // among the keys.
    user::Desktop::Current().Pump();
    std::vector<UINT> filtered;
    // Returning true takes the message. The Tab key-down is then not translated either, so no
    // WM_CHAR follows it, while its key-up still passes: five messages are seen and four arrive.
    user::Desktop::Current().SetMessageFilter([&](MSG& msg) {
        filtered.push_back(msg.message);
        return msg.message == WM_KEYDOWN && msg.wParam == VK_TAB;
    });
    Forget();
    user::PressKey(VK_TAB);
    user::PressKey('X');
    user::Desktop::Current().Pump();
    // The filter refers to the local vector, so it is removed while that vector still exists.
    user::Desktop::Current().SetMessageFilter(nullptr);
    EXPECT_EQ(filtered, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(To(top), (std::vector<UINT>{WM_KEYUP, WM_KEYDOWN, WM_CHAR, WM_KEYUP})) << "the Tab taken";
}

TEST_F(KeysAndDialogs, ARightButtonReleaseAsksForTheContextMenuWhichChildrenPassUp) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
    const HWND child = Child(top, 1, {10, 20, 60, 60});
    Forget();
    user::Click(child, {5, 6}, VK_RBUTTON);
    user::Desktop::Current().Pump();
    // The release comes first, then the child's own WM_CONTEXTMENU; the child does not answer it,
    // and default handling passes it to the parent.
    EXPECT_EQ(Only({WM_RBUTTONUP, WM_CONTEXTMENU}),
              (std::vector<std::pair<HWND, UINT>>{
                  {child, WM_RBUTTONUP}, {child, WM_CONTEXTMENU}, {top, WM_CONTEXTMENU}}));
    const Received& menu = *std::find_if(log.begin(), log.end(), [&](const Received& r) {
        return r.hwnd == top && r.message == WM_CONTEXTMENU;
    });
    // wParam still names the child that was clicked, even in the message the parent gets.
    EXPECT_EQ(reinterpret_cast<HWND>(menu.wParam), child);
    // The position is in screen coordinates: 100 + 10 + 5 = 115 across and 100 + 20 + 6 = 126
    // down, from the parent, the child and the click.
    EXPECT_EQ(GET_X_LPARAM(menu.lParam), 115);
    EXPECT_EQ(GET_Y_LPARAM(menu.lParam), 126);
}

TEST_F(KeysAndDialogs, SwappedButtonsMakeThePhysicalRightButtonThePrimaryOne) {
    user::Desktop::Current().Settings().swapButtons = true;
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    Forget();
    user::MoveMouseTo(top, {5, 5});
    user::PressButton(VK_RBUTTON);
    // A key that is down sets the top bit of the returned SHORT, which makes it negative.
    EXPECT_LT(GetAsyncKeyState(VK_RBUTTON), 0) << "the physical button";
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0) << "the logical one";
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0);
    user::ReleaseButton(VK_RBUTTON);
    user::Desktop::Current().Pump();
    // The messages follow the logical button: the physical right button arrives as the left one.
    EXPECT_EQ(To(top, {WM_MOUSEMOVE, WM_SETCURSOR, WM_NCHITTEST, WM_PAINT, WM_ERASEBKGND}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(KeysAndDialogs, AHiddenWindowDestroyedWithTheFocusGetsKillFocusFirst) {
    const HWND top = Top(WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    // WS_VISIBLE is left out; a hidden window can still hold the focus.
    const HWND hidden = Child(top, 1, {0, 0, 10, 10}, WS_CHILD);
    SetFocus(hidden);
    ASSERT_EQ(GetFocus(), hidden);
    Forget();
    DestroyWindow(hidden);
    // The focus goes to the parent before WM_DESTROY, so the window hears of its loss while it
    // still exists.
    EXPECT_EQ(Only({WM_KILLFOCUS, WM_SETFOCUS, WM_DESTROY}),
              (std::vector<std::pair<HWND, UINT>>{
                  {hidden, WM_KILLFOCUS}, {top, WM_SETFOCUS}, {hidden, WM_DESTROY}}));
}

} // namespace
