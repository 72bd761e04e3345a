// Help > Run Self-Tests... as a person runs it: a failure's long text is shown whole beneath the list
// of results, and after the run the keyboard reaches the dialog again (Escape closes it); a quit
// during a run stops it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/desktop/SelfTestDialog.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/listbox.h"
#include "platform/user/user.h"
#include "platform/win32/com_ptr.h"
#include "tests/support/TwoCaseSelfTest.h"

namespace Vantrel {
namespace {

constexpr int kRun = 101, kResults = 104, kDetail = 105;

// A failure's text as a module gives it: where it failed, then what, far longer than the list is wide.
const std::u16string kFailure =
    u"UnitTestHelperLib/TestStandardRoutines.cpp, Line 312: EventEnumOnlineOfflineComparison: the "
    u"online enumerator gave 64 events where the offline one gave 65, the last at tick 7999 of record 0 "
    u"(expected the same events from both)";

std::u16string Text(HWND dialog, int id) {
    std::u16string text(512, u'\0');
    text.resize(static_cast<std::size_t>(GetDlgItemTextW(dialog, id, text.data(), 512)));
    return text;
}

TEST(SelfTestDialog, AFailuresTextShowsWholeAndEscapeClosesTheDialogAfterARun) {
    user::Desktop::Reset();
    HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, nullptr, nullptr);
    auto test = ComPtr<Testing::TwoCaseSelfTest>::Adopt(new Testing::TwoCaseSelfTest(u"Checks", kFailure));
    std::u16string detail;
    bool focusInDialog = false;
    user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
        user::Click(GetDlgItem(dialog, kRun), POINT{5, 5}); // every case, the list's first choice
        user::Desktop::Current().Pump();
        ASSERT_EQ(SendDlgItemMessageW(dialog, kResults, LB_GETCOUNT, 0, 0), 2);
        detail = Text(dialog, kDetail);
        focusInDialog = IsChild(dialog, GetFocus());
        user::PressKey(VK_ESCAPE); // left to the dialog's loop: it must close the dialog
    });
    RunSelfTestsDialog(owner, {test.Get()});
    EXPECT_EQ(user::Desktop::Current().Dialogs().Pending(), 0u);
    EXPECT_NE(detail.find(u'\n'), std::u16string::npos) << "the failure's text is in one line";
    std::erase(detail, u'\n');
    EXPECT_EQ(detail, u"FAILED  Checks::Second: " + kFailure) << "the failure is not shown whole";
    EXPECT_TRUE(focusInDialog) << "the keyboard is not in the dialog after the run";
    DestroyWindow(owner);
    user::Desktop::Current().Pump();
    user::Desktop::Reset();
}

// A quit while the cases run (SIGTERM reaches the desktop as one) stops the run as Close does, before
// the next case, and stays for the application's loop.
TEST(SelfTestDialog, AQuitDuringARunStopsItAndIsKeptForTheApplication) {
    user::Desktop::Reset();
    HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, nullptr, nullptr);
    auto test = ComPtr<Testing::TwoCaseSelfTest>::Adopt(new Testing::TwoCaseSelfTest(u"Checks", u""));
    user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
        PostQuitMessage(3);
        user::Click(GetDlgItem(dialog, kRun), POINT{5, 5});
        user::Desktop::Current().Pump();
        user::PressKey(VK_ESCAPE); // closes the dialog where the quit was lost
    });
    RunSelfTestsDialog(owner, {test.Get()});
    EXPECT_TRUE(test->runs.empty()) << test->runs.size() << " cases ran after the quit";
    MSG quit{};
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was lost";
    EXPECT_EQ(quit.wParam, 3u);
    DestroyWindow(owner);
    user::Desktop::Current().Pump();
    user::Desktop::Reset();
}

} // namespace
} // namespace Vantrel
