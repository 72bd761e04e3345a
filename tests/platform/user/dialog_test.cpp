// Dialogs from templates: the template bytes, creation in dialog units, the
// modal loop run by the test's script, and radio-button groups.

#include <string>
#include <vector>

#include "ProbeWindows.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/Input.h"
#include "platform/user/combobox.h"

namespace {

// kFast and kSlow must stay consecutive, because CheckRadioButton takes a range of ids and clears
// all but one in it. kOther lies just outside that range and forms a group by itself.
constexpr WORD kName = 100, kUnits = 101, kLoud = 102, kFast = 103, kSlow = 104, kOther = 105;

// Positions and sizes are in dialog units, not pixels. The order of the items matters: the edit
// comes first and so receives the focus, and each WS_GROUP starts a group that lasts until the
// next one. Fast and Slow therefore exclude each other, while Other, which has its own WS_GROUP,
// is independent. A font is named but DS_SETFONT is not set, and Build() adds that style itself.
user::DialogTemplate SettingsTemplate() {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    t.cx = 200;
    t.cy = 120;
    t.caption = u"Settings";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    t.items = {
        {u"Edit", u"", kName, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 80, 12},
        {u"ComboBox", u"", kUnits, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 30, 80, 60},
        {u"Button", u"&Loud", kLoud, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 50, 80, 10},
        {u"Button", u"&Fast", kFast, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 10, 62, 80, 10},
        {u"Button", u"&Slow", kSlow, WS_VISIBLE | BS_AUTORADIOBUTTON, 10, 74, 80, 10},
        {u"Button", u"&Other", kOther, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 100, 62, 80,
         10},
        {u"Button", u"OK", IDOK, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 100, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 145, 100, 50, 14},
    };
    return t;
}

// What the dialog procedure saw and what OK read from the controls.
struct Seen {
    LPARAM initParam = 0;
    HWND initFocus = nullptr;
    // Starts true and is combined with the owner's state at each command, so it turns false for
    // good once the owner has been found disabled.
    bool ownerEnabledInside = true;
    std::vector<std::pair<WORD, WORD>> commands; // (id, notification)
    std::u16string name;
    // CB_ERR is never a valid index, so a result of 0 or 1 shows that the selection was really
    // read.
    LRESULT units = CB_ERR;
    UINT loud = 0, fast = 0, slow = 0;
};
// The dialog procedure is a plain function and can capture nothing, so the fixture points this at
// its own record before a test runs and clears it afterwards.
Seen* seen = nullptr;
HWND owner = nullptr;

// WM_INITDIALOG fills the controls and puts them in their starting state. Each WM_COMMAND is then
// noted, and OK or Cancel also copies the controls' values before ending the dialog. Returning
// FALSE leaves a message to the dialog manager.
INT_PTR SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        seen->initParam = lParam;
        seen->initFocus = reinterpret_cast<HWND>(wParam);
        // The strings have to be in the list before one can be selected. "ms" gets index 0 and "s"
        // index 1.
        SendDlgItemMessageW(dialog, kUnits, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"ms"));
        SendDlgItemMessageW(dialog, kUnits, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"s"));
        SendDlgItemMessageW(dialog, kUnits, CB_SETCURSEL, 0, 0);
        CheckRadioButton(dialog, kFast, kSlow, kFast);
        CheckDlgButton(dialog, kOther, BST_CHECKED);
        // TRUE lets the dialog manager set the focus to the control passed in wParam, here the
        // edit.
        return TRUE;
    case WM_COMMAND: {
        // The low word holds the control's id and the high word its notification code. Enter and
        // Escape arrive with the same ids as the buttons, so they take the same path.
        const WORD id = LOWORD(static_cast<DWORD>(wParam)), code = HIWORD(static_cast<DWORD>(wParam));
        seen->commands.emplace_back(id, code);
        seen->ownerEnabledInside = seen->ownerEnabledInside && IsWindowEnabled(owner);
        if (id == IDOK || id == IDCANCEL) {
            WCHAR text[64];
            // The values are read before EndDialog, while the controls still exist. After a modal
            // dialog returns they are gone.
            GetDlgItemTextW(dialog, kName, text, 64);
            seen->name = text;
            seen->units = SendDlgItemMessageW(dialog, kUnits, CB_GETCURSEL, 0, 0);
            seen->loud = IsDlgButtonChecked(dialog, kLoud);
            seen->fast = IsDlgButtonChecked(dialog, kFast);
            seen->slow = IsDlgButtonChecked(dialog, kSlow);
            // 7 and 3 differ from IDOK (1) and IDCANCEL (2), so a test can tell that the result
            // came from this call.
            EndDialog(dialog, id == IDOK ? 7 : 3);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// SetUp makes the owner window and the template's bytes, and Run() opens the modal dialog on them,
// returning only once it has ended. Whatever is to act inside must therefore be queued through
// Scripts() beforehand. The owner and seen are shared with the dialog procedure at file scope, so
// TearDown resets them before the base class cleans up.
class Dialogs : public ProbeWindows {
protected:
    void SetUp() override {
        ProbeWindows::SetUp();
        seen = &mSeen;
        owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 50, 900, 650});
        bytes = SettingsTemplate().Build();
    }
    void TearDown() override {
        seen = nullptr;
        owner = nullptr;
        ProbeWindows::TearDown();
    }
    INT_PTR Run(LPARAM param = 0) {
        return DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                       &SettingsProc, param);
    }
    user::ScriptedDialogs& Scripts() { return user::Desktop::Current().Dialogs(); }

    Seen mSeen;
    std::vector<BYTE> bytes;
};

TEST(DialogTemplate, ReadsBackWhatItBuilds) {
    user::DialogTemplate t = SettingsTemplate();
    // Adds what the settings dialog lacks: a class that is not one of the system's own, and an
    // extended style.
    t.items.push_back({u"MyControl", u"custom", 9, WS_VISIBLE, 1, 2, 3, 4, WS_EX_CLIENTEDGE});
    const std::vector<BYTE> bytes = t.Build();
    const std::optional<user::DialogTemplate> back = user::DialogTemplate::Read(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    // DS_SETFONT tells a reader that a font size and name follow the caption, so the built bytes
    // must carry it although the description does not.
    EXPECT_EQ(back->style, t.style | DS_SETFONT);
    EXPECT_EQ(back->caption, u"Settings");
    EXPECT_EQ(back->fontFace, u"MS Shell Dlg");
    EXPECT_EQ(back->pointSize, 8);
    ASSERT_EQ(back->items.size(), t.items.size());
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        EXPECT_EQ(back->items[i].className, t.items[i].className);
        EXPECT_EQ(back->items[i].text, t.items[i].text);
        EXPECT_EQ(back->items[i].id, t.items[i].id);
        EXPECT_EQ(back->items[i].style, t.items[i].style);
        EXPECT_EQ(back->items[i].cy, t.items[i].cy);
    }
    EXPECT_EQ(back->items.back().exStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
    // The three cuts end in the fixed header, halfway through, and one byte short of the whole.
    // Each must give no template rather than a partial one.
    for (std::size_t cut : {std::size_t{10}, bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(user::DialogTemplate::Read(bytes.data(), cut)) << cut;
}

// The script runs while Run() is inside the modal loop, so it sees the dialog open and its owner
// disabled. What it types and clicks reaches the controls as input, and the click on OK makes
// Run() return.
TEST_F(Dialogs, TheScriptActsOnTheControlsAsAUserAndTheDialogEndsWithItsResult) {
    HWND dialogSeen = nullptr;
    Scripts().Script([&](HWND dialog) {
        // Kept so that the handle can be checked after the dialog has ended, when it must no
        // longer name a window.
        dialogSeen = dialog;
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName)); // WM_INITDIALOG answered TRUE
        // No click is needed first, since the focus already stands in the edit. That is why the
        // focus is checked just before.
        user::TypeText(u"beat");
        user::ChooseItem(GetDlgItem(dialog, kUnits), 1);
        user::Click(GetDlgItem(dialog, kLoud), {2, 2});
        user::Click(GetDlgItem(dialog, kSlow), {2, 2});
        user::Click(GetDlgItem(dialog, IDOK), {5, 5});
    });
    // 42 arrives as the lParam of WM_INITDIALOG, and 7 is what the procedure passes to EndDialog
    // for OK.
    EXPECT_EQ(Run(42), 7);

    EXPECT_EQ(mSeen.initParam, 42);
    EXPECT_EQ(mSeen.name, u"beat");
    EXPECT_EQ(mSeen.units, 1);
    EXPECT_EQ(mSeen.loud, BST_CHECKED);
    EXPECT_EQ(mSeen.slow, BST_CHECKED);
    EXPECT_EQ(mSeen.fast, BST_UNCHECKED); // its group's other button
    EXPECT_FALSE(mSeen.ownerEnabledInside);
    // The typed text and the chosen item must each have notified the dialog. Only their presence
    // is checked, not how often or in what order they came.
    const std::vector<std::pair<WORD, WORD>> kinds = {{kName, EN_CHANGE}, {kUnits, CBN_SELCHANGE}};
    for (const auto& kind : kinds)
        EXPECT_NE(std::find(mSeen.commands.begin(), mSeen.commands.end(), kind), mSeen.commands.end());
    // OK has to be the last command seen: once the dialog has ended, none may follow.
    EXPECT_EQ(mSeen.commands.back(), (std::pair<WORD, WORD>{IDOK, BN_CLICKED}));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dialogSeen));
    ASSERT_EQ(Scripts().Shown().size(), 1u);
    EXPECT_EQ(Scripts().Shown()[0].caption, u"Settings");
    EXPECT_EQ(Scripts().Shown()[0].owner, owner);
}

// A choice between two automatic radio buttons whose WM_INITDIALOG sets no focus (answers FALSE):
// OK ends it with the number of the button checked.
INT_PTR ChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CheckRadioButton(dialog, kFast, kSlow, kFast);
        return FALSE;
    }
    // The result is the id of the checked button itself, 103 for Fast or 104 for Slow.
    if (message == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDOK)
        EndDialog(dialog, IsDlgButtonChecked(dialog, kSlow) == BST_CHECKED ? kSlow : kFast);
    return message == WM_COMMAND ? TRUE : FALSE;
}

// Shown, such a dialog has the keyboard in its first tab stop, as Windows' dialog manager gives it:
// Down then Enter checks the second button and ends the dialog with it.
TEST_F(Dialogs, ADialogThatSetsNoFocusHasItInItsFirstTabStopAndDownChoosesTheNextButton) {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    t.cx = 150;
    t.cy = 70;
    t.caption = u"Choice";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    t.items = {
        {u"Button", u"&Fast", kFast, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 8, 8, 130, 10},
        {u"Button", u"&Slow", kSlow, WS_VISIBLE | BS_AUTORADIOBUTTON, 8, 24, 130, 10},
        {u"Button", u"OK", IDOK, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 36, 42, 50, 14},
    };
    const std::vector<BYTE> choice = t.Build();
    HWND focus = nullptr;
    Scripts().Script([&](HWND dialog) {
        // Only stored when it is the first button, so a non-null value after the dialog has closed
        // means the focus was where it belongs.
        focus = GetFocus() == GetDlgItem(dialog, kFast) ? GetFocus() : nullptr;
        // Down moves the focus to the next button of the group, and an automatic radio button is
        // checked by that move. Enter then presses the default button, OK, although the focus is
        // on a radio button.
        user::PressKey(VK_DOWN);
        user::PressKey(VK_RETURN);
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(choice.data()), owner,
                                      &ChoiceProc, 0),
              kSlow);
    EXPECT_NE(focus, nullptr) << "the first button had no focus";
}

// Each run uses up one script. Enter becomes IDOK and gives 7, while Escape and WM_CLOSE both
// become IDCANCEL and give 3.
TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels) {
    Scripts().Script([](HWND) { user::PressKey(VK_RETURN); });
    EXPECT_EQ(Run(), 7);
    Scripts().Script([](HWND) { user::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), 3);
    Scripts().Script([](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); });
    EXPECT_EQ(Run(), 3);
}

TEST_F(Dialogs, AQuitRequestCancelsTheDialogAndStaysForTheProgramsLoop) {
    // The quit request ends the modal loop as Cancel would, with 3, but must not be swallowed: the
    // program's own loop has to see it as well.
    Scripts().Script([](HWND) { PostQuitMessage(4); });
    EXPECT_EQ(Run(), 3);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG message{};
    // GetMessageW returns FALSE only for WM_QUIT, whose wParam is the exit code given to
    // PostQuitMessage.
    EXPECT_FALSE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.wParam, 4u);
}

// First no script is queued, then one returns without ending its dialog. Both throw out of the
// modal call, and the owner must be enabled again even on that path. With a default set, a dialog
// without a script is answered by it instead. All three count as shown.
TEST_F(Dialogs, AnUnexpectedOrAbandonedDialogFailsTheTestAndLeavesTheOwnerEnabled) {
    EXPECT_THROW(Run(), user::UnexpectedDialog);
    EXPECT_TRUE(IsWindowEnabled(owner));
    Scripts().Script([](HWND) { user::TypeText(u"x"); });
    EXPECT_THROW(Run(), user::UnexpectedDialog);
    EXPECT_TRUE(IsWindowEnabled(owner));
    Scripts().SetDefault(IDCANCEL);
    EXPECT_EQ(Run(), 3);
    EXPECT_EQ(Scripts().Shown().size(), 3u);
}

TEST_F(Dialogs, ControlsAreLaidOutInTheDialogFontsUnitsAndTemplatesComeFromResources) {
    const HMODULE module = reinterpret_cast<HMODULE>(std::uintptr_t{0x7100});
    RegisterResource(module, RT_DIALOG, MAKEINTRESOURCEW(134), 0, bytes);
    Scripts().Script([](HWND dialog) {
        // Edges in dialog units, matching the combo box of the template: x 10 and width 80 give a
        // right edge of 90. MapDialogRect turns them into pixels in place. The height is not
        // compared, since a closed combo box does not keep its template's height.
        RECT units{10, 30, 90, 42};
        ASSERT_TRUE(MapDialogRect(dialog, &units));
        RECT combo;
        GetWindowRect(GetDlgItem(dialog, kUnits), &combo);
        POINT origin{0, 0};
        // GetWindowRect answers in screen coordinates, so the dialog's client origin is needed
        // there too before the positions can be compared.
        ClientToScreen(dialog, &origin);
        EXPECT_EQ(combo.left - origin.x, units.left);
        EXPECT_EQ(combo.top - origin.y, units.top);
        EXPECT_EQ(combo.right - combo.left, units.right - units.left);
        EXPECT_GT(units.right - units.left, 80); // an 8-point font is wider than 4 pixels a unit
        EXPECT_EQ(SendMessageW(GetDlgItem(dialog, kUnits), WM_GETFONT, 0, 0),
                  SendMessageW(dialog, WM_GETFONT, 0, 0));
        // The low word of DM_GETDEFID's result is the default button's id; the high word only says
        // that there is one.
        EXPECT_EQ(LOWORD(static_cast<DWORD>(SendMessageW(dialog, DM_GETDEFID, 0, 0))), IDOK);
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(134), owner, &SettingsProc, 0), 3);
    // Nothing is registered under 135, so no dialog is created and the call returns -1. No script
    // has to be queued for it.
    EXPECT_EQ(DialogBoxParamW(module, MAKEINTRESOURCEW(135), owner, &SettingsProc, 0), -1);
    UnregisterResources(module);
}

TEST_F(Dialogs, AModelessDialogStaysUntilDestroyedAndCentresWhenAsked) {
    user::DialogTemplate t = SettingsTemplate();
    t.style |= DS_CENTER;
    const std::vector<BYTE> centred = t.Build();
    // A modeless dialog returns at once with its window: no script is needed and the owner stays
    // enabled.
    HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(centred.data()),
                                             owner, &SettingsProc, 5);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    RECT r;
    GetWindowRect(dialog, &r);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &info);
    // Left plus right is twice the centre, which avoids a division. The difference of 1 allowed
    // covers a width that cannot be split evenly.
    EXPECT_LE(std::abs((r.left + r.right) - (info.rcWork.left + info.rcWork.right)), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) - (info.rcWork.top + info.rcWork.bottom)), 1);
    SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(dialog)); // EndDialog hides a modeless dialog
    // Ending a modeless dialog leaves its window in existence, so the caller has to destroy it.
    EXPECT_TRUE(DestroyWindow(dialog));
    EXPECT_TRUE(Scripts().Shown().empty());
}

// A popup dialog placed from its owner's client origin stays inside the owner's monitor's work area:
// an owner near the right or bottom edge, one reaching left of its monitor, and one on the second
// monitor. A dialog from an owner well inside keeps its place.
TEST_F(Dialogs, AModelessDialogOpensInsideItsOwnersMonitor) {
    user::Desktop::Current().SetMonitors({{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 984}},
                                          {RECT{1280, 0, 2560, 1024}, RECT{1280, 0, 2560, 984}}});
    struct Case {
        const char* name;
        RECT owner;
        RECT work;
    };
    // Each case gives an owner's edges and the work area its dialog must fit into. The first owner
    // starts at x = 1150, 130 pixels from the edge, which is too little for a dialog 200 units
    // wide.
    const Case cases[] = {
        {"near the right edge", {1150, 100, 1270, 300}, {0, 0, 1280, 984}},
        {"near the bottom right corner", {1100, 900, 1270, 980}, {0, 0, 1280, 984}},
        {"reaching left of the screen", {-300, 200, 200, 500}, {0, 0, 1280, 984}},
        {"on the second monitor, at its right edge", {2400, 100, 2550, 400}, {1280, 0, 2560, 984}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A popup without a frame has its client origin at its own corner, so the case's left and
        // top are exactly where the dialog would open if it were not moved.
        const HWND top = Top(WS_POPUP | WS_VISIBLE, c.owner);
        HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                                 top, &SettingsProc, 0);
        ASSERT_NE(dialog, nullptr);
        RECT r{};
        GetWindowRect(dialog, &r);
        EXPECT_GE(r.left, c.work.left);
        EXPECT_GE(r.top, c.work.top);
        EXPECT_LE(r.right, c.work.right);
        EXPECT_LE(r.bottom, c.work.bottom);
        DestroyWindow(dialog);
        DestroyWindow(top);
    }
    // The fixture's owner starts at (100, 50), which leaves ample room on the first monitor, so
    // the dialog must stay within 10 pixels of the owner's client origin.
    HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                             owner, &SettingsProc, 0);
    RECT r{};
    GetWindowRect(dialog, &r);
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    EXPECT_GE(r.left, origin.x - 10) << "a dialog that fits stays by its owner";
    EXPECT_LE(r.left, origin.x + 10);
    DestroyWindow(dialog);
}

} // namespace
