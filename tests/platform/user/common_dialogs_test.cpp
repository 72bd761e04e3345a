// The clipboard, the scripted save-file dialog and the up-down control.

#include "ProbeWindows.h"
#include "platform/user/Input.h"
#include "platform/win32/global.h"

namespace {

using Clipboard = ProbeWindows;

// Three blocks are made here: the refused one, the first text and the second. Setting the second
// text without emptying the clipboard again replaces the first and must free its block, so the
// live count ends at before + 3 - 1 = before + 2.
TEST_F(Clipboard, HoldsTheTextItWasGivenAndFreesBlocksItReplaces) {
    const int before = win32::LiveGlobalBlocks();
    HWND w = Top();
    // SetClipboardData takes over a block only when it succeeds, so this refused one still counts
    // as live at the end.
    EXPECT_FALSE(SetClipboardData(CF_UNICODETEXT, TextBlock(u"lost"))); // not open: the caller keeps it
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_FALSE(OpenClipboard(w)); // open already
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, TextBlock(u"a\tb\r\n")));
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, TextBlock(u"c\td\r\n")));
    ASSERT_TRUE(CloseClipboard());
    user::Clipboard& c = user::Desktop::Current().ClipboardState();
    EXPECT_EQ(c.Text(), u"c\td\r\n");
    EXPECT_EQ(c.Owner(), w);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(win32::LiveGlobalBlocks(), before + 2); // the refused one and the one held
    // The clipboard was closed above, so the failure that follows comes from this switch and not
    // from a window holding it open.
    c.SetRefuseOpen(true);
    EXPECT_FALSE(OpenClipboard(w));
}

using FileDialogs = ProbeWindows;

// Answers are queued in order and each call uses up one: a path, a cancel, then a path that does
// not fit. The next save call finds the queue empty and throws.
TEST_F(FileDialogs, TheScriptChoosesThePathOrCancelsAndTheDialogIsRecorded) {
    HWND w = Top();
    // Eight characters include the terminator: "a.csv" needs 6 and fits, "too-long.csv" needs 13
    // and does not.
    WCHAR file[8] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = w;
    // A filter is a run of strings that each end in a null, closed by an empty one. The literal's
    // own terminator supplies that last null.
    ofn.lpstrFilter = u"CSV (*.csv)\0*.csv\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = 8;
    ofn.lpstrTitle = u"Export";
    ofn.lpstrDefExt = u"csv";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    user::ScriptedFileDialogs& dialogs = user::Desktop::Current().FileDialogs();
    dialogs.Choose(u"a.csv");
    dialogs.Cancel();
    dialogs.Choose(u"too-long.csv");
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::u16string(file), u"a.csv");
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    // Cancelling and failing both return FALSE, and only the extended error tells them apart: zero
    // means the user cancelled.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    ASSERT_EQ(dialogs.Shown().size(), 3u);
    const user::FileDialogShown& shown = dialogs.Shown()[0];
    EXPECT_EQ(shown.owner, w);
    EXPECT_EQ(shown.filter, (std::vector<std::u16string>{u"CSV (*.csv)", u"*.csv"}));
    EXPECT_EQ(shown.title, u"Export");
    // OFN_OVERWRITEPROMPT is 2 and OFN_HIDEREADONLY is 4, so the record holds 6.
    EXPECT_EQ(shown.flags, 6u);
    EXPECT_FALSE(shown.open);
    EXPECT_THROW(GetSaveFileNameW(&ofn), user::UnexpectedFileDialog);

    // The open dialog is answered the same way and recorded as one.
    dialogs.Choose(u"b.csv");
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::u16string(file), u"b.csv");
    EXPECT_TRUE(dialogs.Shown().back().open);
}

using UpDown = ProbeWindows;

// The edit has to be created before the up-down control, because UDS_AUTOBUDDY takes the window
// that precedes it in z-order. UDS_SETBUDDYINT then makes each step rewrite the edit's text.
TEST_F(UpDown, ArrowsStepTheBuddysNumberWithinTheRangeAndTellTheParent) {
    HWND parent = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    HWND edit = CreateWindowExW(0, u"Edit", u"4", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, parent, nullptr,
                                nullptr, nullptr);
    HWND spin =
        CreateWindowExW(0, UPDOWN_CLASSW, u"", WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT, 50,
                        10, 12, 20, parent, reinterpret_cast<HMENU>(std::intptr_t{1003}), nullptr, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), edit);
    SendMessageW(spin, UDM_SETRANGE32, 1, 10);
    // Set to TRUE beforehand so that the check below proves the control wrote FALSE here.
    BOOL error = TRUE;
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 4);
    EXPECT_FALSE(error);
    Forget();
    // Eight clicks start from 4: six of them step to 5, 6, 7, 8, 9 and 10, and the last two change
    // nothing and send the parent nothing. The control is 20 high, so y = 4 lies in its upper
    // arrow.
    for (int i = 0; i < 8; ++i)
        user::Click(spin, POINT{6, 4}); // the upper half
    user::Desktop::Current().Pump();
    WCHAR text[8] = {};
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(std::u16string(text), u"10");
    EXPECT_EQ(Only({WM_VSCROLL}).size(), 6u); // 5 .. 10, then nothing past the top
    // The position is read back from the buddy's text. 11 lies outside 1..10, so the control
    // reports an error and gives 10.
    SetWindowTextW(edit, u"11");
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 10);
    EXPECT_TRUE(error);
}

// With UDS_ARROWKEYS the Up and Down keys in the buddy step the control as its arrows do, and the
// buddy's other keys stay its own; without the style they are the buddy's alone.
TEST_F(UpDown, ArrowKeysInTheBuddyStepTheControlWithUdsArrowKeys) {
    HWND parent = Top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 100});
    // Each pass makes its own edit and up-down control and destroys both at its end, so the second
    // pass does not meet the first one's windows.
    for (const bool arrowKeys : {true, false}) {
        SCOPED_TRACE(arrowKeys ? "UDS_ARROWKEYS" : "without UDS_ARROWKEYS");
        HWND edit = CreateWindowExW(0, u"Edit", u"4", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, parent, nullptr,
                                    nullptr, nullptr);
        HWND spin = CreateWindowExW(
            0, UPDOWN_CLASSW, u"",
            WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | (arrowKeys ? UDS_ARROWKEYS : 0), 50, 10,
            12, 20, parent, reinterpret_cast<HMENU>(std::intptr_t{1003}), nullptr, nullptr);
        SendMessageW(spin, UDM_SETRANGE32, 1, 10);
        SendMessageW(spin, UDM_SETPOS32, 0, 4);
        SetFocus(edit);
        // Drops what the setup caused, so that the WM_VSCROLL count below covers the key presses
        // alone.
        Forget();
        // With the style the value runs 4, 5, 6, 5, 6: four steps, four messages, ending at 6.
        for (const int key : {VK_UP, VK_UP, VK_DOWN, VK_UP})
            user::PressKey(key);
        user::Desktop::Current().Pump();
        WCHAR text[8] = {};
        GetWindowTextW(edit, text, 8);
        EXPECT_EQ(std::u16string(text), arrowKeys ? u"6" : u"4");
        EXPECT_EQ(Only({WM_VSCROLL}).size(), arrowKeys ? 4u : 0u) << "the parent told of each step";
        user::TypeText(u"9");
        user::Desktop::Current().Pump();
        GetWindowTextW(edit, text, 8);
        // Looks for the digit anywhere in the text, since the caret's place after the arrow keys
        // is not what is tested.
        EXPECT_NE(std::u16string(text).find(u'9'), std::u16string::npos) << "typing is the edit's";
        DestroyWindow(spin);
        DestroyWindow(edit);
    }
}

} // namespace
