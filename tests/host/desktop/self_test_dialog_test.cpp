// Help > Run Self-Tests... as a person runs it: a failure's long text is shown whole beneath the list
// of results, and after the run the keyboard reaches the dialog again (Escape closes it).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/com/ComObject.h"
#include "host/desktop/SelfTestDialog.h"
#include "host/framework/Text.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/listbox.h"
#include "platform/user/user.h"
#include "platform/vantrel/UnitTest.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {
namespace {

constexpr int kRun = 101, kResults = 104, kDetail = 105;

// A failure's text as a module gives it: where it failed, then what, far longer than the list is wide.
const std::u16string kFailure =
    u"UnitTestHelperLib/TestStandardRoutines.cpp, Line 312: EventEnumOnlineOfflineComparison: the "
    u"online enumerator gave 64 events where the offline one gave 65, the last at tick 7999 of record 0 "
    u"(expected the same events from both)";

// Two cases: the first passes, the second fails with kFailure.
class TwoCases final : public ComObject<IUnitTest> {
public:
    HRESULT GetTestCount(LONG* count) override {
        *count = 2;
        return S_OK;
    }
    HRESULT RunTest(LONG index) override {
        mLast = index;
        return S_OK;
    }
    HRESULT GetTestName(LONG index, IAutoOvoString** name) override {
        *name = MakeString(index == 0 ? u"Checks::Passes" : u"Checks::FailsAtLength");
        return S_OK;
    }
    HRESULT GetResult(VARIANT_BOOL* passed, IAutoOvoString** message) override {
        *passed = mLast == 0 ? VARIANT_TRUE : VARIANT_FALSE;
        *message = MakeString(mLast == 0 ? u"" : kFailure);
        return S_OK;
    }
    HRESULT PrepareTests() override { return S_OK; }
    HRESULT GetOwner(IAutoOvoString** owner) override {
        *owner = nullptr;
        return S_OK;
    }
    HRESULT GetTestValue(LONG, double* value) override {
        *value = 0.0;
        return S_OK;
    }

private:
    void* find(REFIID iid) override { return iid == IID_IUnitTest ? static_cast<IUnitTest*>(this) : nullptr; }
    LONG mLast = -1;
};

std::u16string Text(HWND dialog, int id) {
    std::u16string text(512, u'\0');
    text.resize(static_cast<std::size_t>(GetDlgItemTextW(dialog, id, text.data(), 512)));
    return text;
}

TEST(SelfTestDialog, AFailuresTextShowsWholeAndEscapeClosesTheDialogAfterARun) {
    user::Desktop::Reset();
    HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, nullptr, nullptr);
    auto test = ComPtr<TwoCases>::Adopt(new TwoCases);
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
    EXPECT_EQ(detail, u"FAILED  Checks::FailsAtLength: " + kFailure) << "the failure is not shown whole";
    EXPECT_TRUE(focusInDialog) << "the keyboard is not in the dialog after the run";
    DestroyWindow(owner);
    user::Desktop::Current().Pump();
    user::Desktop::Reset();
}

} // namespace
} // namespace Vantrel
