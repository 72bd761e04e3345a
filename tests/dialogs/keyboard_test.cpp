// The module's dialogs by keyboard alone: Tab visits their controls in order,
// Enter is OK and Esc is Cancel, and the mnemonics (the letters after "&")
// reach their controls. The step dialogs, which are modeless, are reached
// through the host's message loop and the message filter each registers.

#include <functional>

#include "dialogs/EditBolusDlg.h"
#include "dialogs/ResultsViewCopyDlg.h"
#include "dialogs/TarvikChannelCalculationDlg.h"
#include "dialogs/TarvikSetupDialog.h"
#include "dialogs/WorkflowModeDlg.h"
#include "tests/dialogs/StepDialogFixture.h"

namespace {

using namespace Tarvik;

class Keyboard : public TarvikTest::StepDialogTest {
protected:
    void SetUp() override {
        StepDialogTest::SetUp();
        document = &OpenWithSetUp();
    }
    static void Pump() { user::Desktop::Current().Pump(); }
    static void Press(int key) {
        user::PressKey(key);
        Pump();
    }
    static int FocusId() { return GetDlgCtrlID(GetFocus()); }
    // Delivers what is queued as a modal dialog's loop does: through IsDialogMessage first.
    static void ModalPump(HWND dialog) {
        while (auto m = user::Desktop::Current().Retrieve(nullptr, 0, 0, true, false))
            if (!IsDialogMessageW(dialog, &*m)) {
                TranslateMessage(&*m);
                DispatchMessageW(&*m);
            }
    }
    // The control ids the focus visits, pressing Tab count times; pump delivers each key.
    static std::vector<int> TabOrder(std::size_t count, const std::function<void()>& pump) {
        std::vector<int> order;
        for (std::size_t i = 0; i < count; ++i) {
            user::PressKey(VK_TAB);
            pump();
            order.push_back(FocusId());
        }
        return order;
    }
    // Alt with a letter, as the system reports it to the focus: a system key.
    static void AltKey(char16_t letter, const std::function<void()>& pump) {
        const auto key = static_cast<WPARAM>(letter >= u'a' ? letter - u'a' + u'A' : letter);
        PostMessageW(GetFocus(), WM_SYSKEYDOWN, key, LPARAM{1} << 29);
        pump();
    }
};

struct ModalCase {
    const char* name;
    std::vector<int> tabOrder; // the focus after each Tab from where the dialog puts it
    char16_t mnemonic;         // with Alt; 0: the dialog has none
    int reached;               // the control the mnemonic focuses
};

TEST_F(Keyboard, ModalDialogsTabInOrderTakeEnterAsOkEscAsCancelAndAnswerTheirMnemonics) {
    bool workflow = true;
    double bolus = 3e-6;
    ComPtr<TarvikChannelCalculation::Settings> settings =
        ComPtr<TarvikChannelCalculation::Settings>::Adopt(TarvikChannelCalculation::Settings::Create());
    const std::vector<std::pair<ModalCase, std::function<INT_PTR()>>> cases = {
        {{"workflow mode", {1, 2, 1069, 1}, u'e', 1069},
         [&] { return static_cast<INT_PTR>(RunWorkflowModeDialog(section->GetHandle(), workflow)); }},
        {{"set-up", {1010, 1004, 1008, 1006, 1007, 1063, 1001, 1, 2, 1003}, u'v', 1010},
         [&] {
             return static_cast<INT_PTR>(
                 RunSetupDialog(section->GetHandle(), *document, document->FindModel()));
         }},
        {{"bolus edit", {1, 2, 1131}, u'p', 1131},
         [&] {
             EditBolusDlg dialog(&bolus, Ovo::Unit(L"L", L'\u00B5'));
             return dialog.Run(section->GetHandle());
         }},
        {{"results copy", {1, 2, 1038, 1}, 0, 0},
         [&] {
             ResultsViewCopyDlg dialog(section.get(), MAKEINTRESOURCEW(121), 0);
             return static_cast<INT_PTR>(dialog.Execute());
         }},
        // New settings scale automatically: the scale's edits are disabled and out of the tab order.
        {{"channel calculation", {1045, 1046, 9, 1, 2, 1058}, 0, 0},
         [&] {
             TarvikChannelCalculationDlg dialog(
                 section.get(), static_cast<IHostDocument*>(recordingDocument.Get()), *settings.Get());
             return static_cast<INT_PTR>(dialog.Execute());
         }},
    };
    auto& dialogs = user::Desktop::Current().Dialogs();
    for (const auto& [keys, run] : cases) {
        const auto& c = keys; // clang 14 captures no structured binding in a lambda
        SCOPED_TRACE(c.name);
        dialogs.Script([&](HWND dialog) {
            const auto pump = [dialog] { ModalPump(dialog); };
            pump();
            EXPECT_EQ(TabOrder(c.tabOrder.size(), pump), c.tabOrder);
            if (c.mnemonic != 0) {
                AltKey(c.mnemonic, pump);
                EXPECT_EQ(FocusId(), c.reached) << "the mnemonic's control";
            }
            user::PressKey(VK_ESCAPE);
            pump();
        });
        EXPECT_EQ(run(), IDCANCEL) << "Esc";
        dialogs.Script([&](HWND dialog) {
            ModalPump(dialog);
            user::PressKey(VK_RETURN);
            ModalPump(dialog);
        });
        EXPECT_EQ(run(), IDOK) << "Enter";
    }
}

TEST_F(Keyboard, ReturnAndEscChooseInAndCloseAnOpenChannelListNotTheDialog) {
    constexpr int kVolumeChannel = 1010;
    user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
        ModalPump(dialog);
        const HWND volume = GetDlgItem(dialog, kVolumeChannel);
        SetFocus(volume);
        const LRESULT before = SendMessageW(volume, CB_GETCURSEL, 0, 0);
        for (int key : {VK_F4, VK_DOWN, VK_RETURN})
            user::PressKey(key);
        ModalPump(dialog);
        EXPECT_EQ(SendMessageW(volume, CB_GETCURSEL, 0, 0), before + 1) << "Return chose the next channel";
        for (int key : {VK_F4, VK_UP, VK_ESCAPE})
            user::PressKey(key);
        ModalPump(dialog);
        EXPECT_EQ(SendMessageW(volume, CB_GETCURSEL, 0, 0), before + 1) << "Esc left it";
        user::PressKey(VK_ESCAPE);
        ModalPump(dialog);
    });
    EXPECT_EQ(RunSetupDialog(section->GetHandle(), *document, document->FindModel()), IDCANCEL)
        << "only the last Esc, with the list closed, cancels";
}

TEST_F(Keyboard, StepDialogsTabThroughTheHostsMessageFilterAndAnswerTheirMnemonics) {
    const struct {
        int step;
        std::vector<int> tabOrder;
        char16_t mnemonic; // with Alt
        int reached;
    } cases[] = {
        {1, {1005, 1006, 1070}, u'v', 1006},
        {2, {1079, 1078, 1076, 1081, 1080, 1077, 1075}, 0, 0},
        {4, {1077}, 0, 0},
        {7, {1098, 1092, 1094, 1095}, u't', 1095},
        {8, {1117, 1121, 1077, 1115}, u'a', 1077},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_NE(Open(c.step), nullptr);
        EXPECT_EQ(TabOrder(c.tabOrder.size(), Pump), c.tabOrder);
        if (c.mnemonic != 0) {
            AltKey(c.mnemonic, Pump);
            EXPECT_EQ(FocusId(), c.reached) << "the mnemonic's control";
        }
        Close();
    }
}

} // namespace
