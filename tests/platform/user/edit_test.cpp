// The single-line edit control: typing through the keyboard, the selection,
// the limit and the EN_CHANGE notices its parent relies on.

#include "ProbeWindows.h"
#include "platform/user/Input.h"

namespace {

// Each test makes edits as children of one popup, feeds them input through the user:: functions,
// pumps the desktop so that the queued input arrives, and then compares text, selection and
// notices. The notices come from the base fixture's log, which also holds what creation and
// focusing caused, so a test calls Forget just before the step it measures.
class Edit : public ProbeWindows {
protected:
    void SetUp() override {
        ProbeWindows::SetUp();
        parent = Top(WS_POPUP | WS_VISIBLE, {0, 0, 300, 100});
    }
    // The new control takes the focus, so with several edits in one test, typed input goes to the
    // one made last. For a child window the menu argument is its id; 42 is what Notices looks for.
    HWND Make(DWORD style = ES_AUTOHSCROLL, const char16_t* text = u"", int width = 200) {
        const HWND h =
            CreateWindowExW(0, u"Edit", text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, width, 22,
                            parent, reinterpret_cast<HMENU>(std::intptr_t{42}), nullptr, nullptr);
        SetFocus(h);
        return h;
    }
    // The buffer takes 599 characters and the terminator; a longer text would come back cut.
    static std::u16string Text(HWND h) {
        char16_t buffer[600] = {};
        GetWindowTextW(h, buffer, 600);
        return buffer;
    }
    // The notification codes the parent received from the control, in order.
    std::vector<WORD> Notices() const {
        // WM_COMMAND carries the control's id in the low word of wParam and the notification code
        // in the high word, so commands with another id are left out.
        std::vector<WORD> out;
        for (const Received& r : log)
            if (r.hwnd == parent && r.message == WM_COMMAND && LOWORD(static_cast<DWORD>(r.wParam)) == 42)
                out.push_back(HIWORD(static_cast<DWORD>(r.wParam)));
        return out;
    }
    static std::pair<DWORD, DWORD> Selection(HWND h) {
        DWORD start = 0, end = 0;
        SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // The keys are all queued first and pumped once, so they are handled in the order given. A
    // modifier the caller holds down around the call is still down while they are handled.
    static void Keys(std::initializer_list<int> keys) {
        for (int k : keys)
            user::PressKey(k);
        user::Desktop::Current().Pump();
    }
    HWND parent = nullptr;
};

using Codes = std::vector<WORD>;

TEST_F(Edit, KeysTypeTheirCharactersAndEachChangeIsAnnouncedAfterTheTextIsStored) {
    const HWND edit = Make();
    std::vector<std::u16string> seen;
    // The hook reads the text back while the parent is handling EN_CHANGE, which fails if the
    // control announces a change before storing it. Returning nullopt leaves the message to its
    // normal handling.
    hook = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (h == parent && m == WM_COMMAND && HIWORD(static_cast<DWORD>(wp)) == EN_CHANGE)
            seen.push_back(Text(edit));
        return std::nullopt;
    };
    Forget();
    // Without Shift these give a, 7, 3, minus, point and space. With Shift held the next two give
    // B and <, and the backspace then removes the <. Eight characters and one deletion make the
    // nine texts in seen, and the caret ends at 7.
    Keys({'A', '7', VK_NUMPAD0 + 3, VK_OEM_MINUS, VK_DECIMAL, VK_SPACE});
    user::KeyDown(VK_LSHIFT);
    Keys({'B', VK_OEM_COMMA});
    user::KeyUp(VK_LSHIFT);
    Keys({VK_BACK, VK_TAB, VK_RETURN, VK_ESCAPE});
    EXPECT_EQ(Text(edit), u"a73-. B");
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"a7", u"a73", u"a73-", u"a73-.", u"a73-. ",
                                                 u"a73-. B", u"a73-. B<", u"a73-. B"}))
        << "tabs, returns and escapes are not taken";
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{7, 7}));
    EXPECT_NE(SendMessageW(edit, EM_GETMODIFY, 0, 0), 0);
    Forget();
    // Unlike typing, setting the text puts the caret back at 0 and clears the modified flag that
    // the keys had set.
    SetWindowTextW(edit, u"12.5");
    EXPECT_EQ(Notices(), Codes{EN_CHANGE}) << "setting the text announces it too";
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), 0);
}

TEST_F(Edit, TypingReplacesTheSelectionAndTheCaretKeysMoveAndExtendIt) {
    const HWND edit = Make(ES_AUTOHSCROLL, u"hello");
    // An end of -1 stands for the end of the text, so this selects all five characters and the
    // typed x replaces them.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 5}));
    user::TypeText(u"x");
    user::Desktop::Current().Pump();
    EXPECT_EQ(Text(edit), u"x");
    SetWindowTextW(edit, u"abcdef");
    // End puts the caret at 6 and the two Lefts bring it to 4. With Shift down that position stays
    // as the anchor while the caret goes on to 2, so the selection is 2 to 4 and Delete removes
    // "cd".
    Keys({VK_END, VK_LEFT, VK_LEFT});
    user::KeyDown(VK_LSHIFT);
    Keys({VK_LEFT, VK_LEFT});
    user::KeyUp(VK_LSHIFT);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{2, 4}));
    Keys({VK_DELETE});
    EXPECT_EQ(Text(edit), u"abef");
    // With nothing selected, Delete takes the character after the caret, here the a.
    Keys({VK_HOME, VK_DELETE});
    EXPECT_EQ(Text(edit), u"bef");
    SendMessageW(edit, EM_SETSEL, 1, 2);
    // The e between 1 and 2 gives way to three characters and the caret lands behind them at 1 + 3
    // = 4, the position the -1 case below collapses to.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"XYZ"));
    EXPECT_EQ(Text(edit), u"bXYZf");
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{4, 4})) << "-1 drops the selection at the caret";
}

TEST_F(Edit, TheLimitHoldsWhatTheUserTypesButNotWhatIsSet) {
    const HWND edit = Make();
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 32767);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    Forget();
    // Three characters fit and each sends EN_CHANGE; the 4 and the 5 are refused, each with its
    // own EN_MAXTEXT and no EN_CHANGE.
    user::TypeText(u"12345");
    user::Desktop::Current().Pump();
    EXPECT_EQ(Text(edit), u"123");
    EXPECT_EQ(Notices(), (Codes{EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_MAXTEXT, EN_MAXTEXT}));
    SetWindowTextW(edit, u"123456");
    EXPECT_EQ(Text(edit), u"123456");
    // The text is now longer than the limit of 3. The selection is empty, so replacing it frees no
    // room and EM_REPLACESEL, which keeps to the limit, inserts nothing.
    SendMessageW(edit, EM_SETSEL, 6, 6);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"7"));
    EXPECT_EQ(Text(edit), u"123456") << "nothing is left of the limit";
}

TEST_F(Edit, StylesFilterAndConvertWhatIsTyped) {
    const HWND number = Make(ES_AUTOHSCROLL | ES_NUMBER);
    // Typed characters are filtered one at a time: x and the minus are dropped while 4 and 2 stay.
    // A paste into the same style is treated differently, as the clipboard test shows.
    user::TypeText(u"4x2-");
    user::Desktop::Current().Pump();
    EXPECT_EQ(Text(number), u"42");
    const HWND upper = Make(ES_AUTOHSCROLL | ES_UPPERCASE);
    user::TypeText(u"mmHg");
    user::Desktop::Current().Pump();
    EXPECT_EQ(Text(upper), u"MMHG");
    const HWND readOnly = Make(ES_AUTOHSCROLL | ES_READONLY, u"fixed");
    user::TypeText(u"z");
    Keys({VK_BACK, VK_DELETE});
    EXPECT_EQ(Text(readOnly), u"fixed");
    // How many letters fit in 30 pixels depends on the font, so the test only asks that some are
    // taken and some refused.
    const HWND narrow = Make(0, u"", 30);
    user::TypeText(u"wwwwwwwwwwww");
    user::Desktop::Current().Pump();
    EXPECT_LT(Text(narrow).size(), 12u) << "without ES_AUTOHSCROLL the text must fit the control";
    EXPECT_FALSE(Text(narrow).empty());
}

TEST_F(Edit, TheClipboardKeysCopyCutAndPasteTheSelection) {
    // Reads the desktop's clipboard state directly, without opening the clipboard; the fallback
    // text keeps an absent text apart from an empty one.
    const auto clipboard = [] {
        return user::Desktop::Current().ClipboardState().Text().value_or(u"(none)");
    };
    // SetClipboardData needs the clipboard open, and emptying it first makes the opener its owner.
    // On success the block belongs to the clipboard, so it is not freed here.
    const auto put = [&](const std::u16string& text) {
        ASSERT_TRUE(OpenClipboard(parent));
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, TextBlock(text));
        CloseClipboard();
    };
    // Keys pumps before Control is released, so the edit handles the key while Control still reads
    // as down.
    const auto control = [&](int key) {
        user::KeyDown(VK_LCONTROL);
        Keys({key});
        user::KeyUp(VK_LCONTROL);
    };
    const HWND edit = Make(ES_AUTOHSCROLL, u"hello world");
    SendMessageW(edit, EM_SETSEL, 0, 5);
    control('C');
    EXPECT_EQ(clipboard(), u"hello");
    // The range takes in the space before "world". The cut leaves the caret at 5, so two pastes of
    // these six characters make 5 + 6 + 6 = 17, with one EN_CHANGE for each paste however long it
    // is.
    SendMessageW(edit, EM_SETSEL, 5, 11);
    control('X');
    EXPECT_EQ(Text(edit), u"hello");
    EXPECT_EQ(clipboard(), u" world");
    Forget();
    control('V');
    control('V');
    EXPECT_EQ(Text(edit), u"hello world world");
    EXPECT_EQ(Notices(), (Codes{EN_CHANGE, EN_CHANGE}));
    control('A');
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 17}));

    struct Case {
        DWORD style;
        const char16_t* clipboard;
        const char16_t* pasted; // into "ab" with the caret at its end
    };
    for (const Case& c : {Case{ES_AUTOHSCROLL, u"12\r\n34", u"ab12"}, // a single line takes the first
                          Case{ES_AUTOHSCROLL, u"x\ty", u"abxy"},     // control characters go
                          Case{ES_AUTOHSCROLL | ES_UPPERCASE, u"mmHg", u"abMMHG"},
                          Case{ES_AUTOHSCROLL | ES_NUMBER, u"4x2", u"ab"}, // refused whole
                          Case{ES_AUTOHSCROLL | ES_READONLY, u"z", u"ab"}}) {
        // A fresh control for each case keeps the text and selection of one from reaching the
        // next.
        const HWND e = Make(c.style, u"ab");
        SendMessageW(e, EM_SETSEL, 2, 2);
        put(c.clipboard);
        SendMessageW(e, WM_PASTE, 0, 0);
        EXPECT_EQ(Text(e), c.pasted) << "style " << c.style;
    }
    const HWND limited = Make(ES_AUTOHSCROLL, u"ab");
    // With two characters present, a limit of 4 leaves room for two of the six pasted. The notice
    // of the cut-off comes before that of the change.
    SendMessageW(limited, EM_LIMITTEXT, 4, 0);
    SendMessageW(limited, EM_SETSEL, 2, 2);
    put(u"123456");
    Forget();
    SendMessageW(limited, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(limited), u"ab12") << "what passes the limit is dropped";
    EXPECT_EQ(Notices(), (Codes{EN_MAXTEXT, EN_CHANGE}));
    const HWND readOnly = Make(ES_AUTOHSCROLL | ES_READONLY, u"fixed");
    SendMessageW(readOnly, EM_SETSEL, 0, -1);
    SendMessageW(readOnly, WM_CUT, 0, 0);
    EXPECT_EQ(Text(readOnly), u"fixed") << "a read-only text is copied, not cut";
    EXPECT_EQ(clipboard(), u"fixed");
}

TEST_F(Edit, AClickFocusesAndPlacesTheCaretAndFocusChangesAreAnnounced) {
    const HWND edit = Make(ES_AUTOHSCROLL, u"abcdef");
    // Make had focused the edit; moving the focus away first means that the click has to bring it
    // back and cause EN_SETFOCUS.
    SetFocus(parent);
    Forget();
    user::Click(edit, {1, 5});
    user::Desktop::Current().Pump();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
    user::Click(edit, {190, 5});
    user::Desktop::Current().Pump();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{6, 6})) << "right of the text: the end";
    SetFocus(parent);
    // The second click falls on an edit that already has the focus, so it adds no further
    // EN_SETFOCUS.
    EXPECT_EQ(Notices(), (Codes{EN_SETFOCUS, EN_KILLFOCUS}));
    // The control asks a dialog for characters and arrow keys but not for Tab or all keys, so the
    // dialog keeps Tab for moving between controls.
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

} // namespace
