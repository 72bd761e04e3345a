// Every dialog template of the module as its controls lay it out in the pinned dialog font: each
// label, check box, button and group box title shows its whole text.

#include <gtest/gtest.h>

#include "platform/user/Desktop.h"
#include "platform/user/user.h"
#include "platform/win32/resources.h"
#include "resources/ModuleDialogs.h"
#include "tests/support/TextFit.h"

namespace {

const HMODULE kDialogsModule = reinterpret_cast<HMODULE>(std::uintptr_t{0x7731});

INT_PTR LeftAsMade(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

class ModuleDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        Tarvik::RegisterModuleDialogs(kDialogsModule);
    }
    void TearDown() override {
        UnregisterResources(kDialogsModule);
        user::Desktop::Reset();
    }
};

// The templates' own texts; a text the dialog sets when it opens is measured where its dialog is
// tested. The workflow's step dialogs, which their sections lay out again, are measured as shown
// (tests/dialogs).
TEST_F(ModuleDialogs, EveryTextFitsItsControl) {
    const struct {
        LPCWSTR name;
        const char* what;
    } dialogs[] = {
        {MAKEINTRESOURCEW(Tarvik::kSetupDialogTemplate), "settings"},
        {MAKEINTRESOURCEW(Tarvik::kWorkflowModeDialogTemplate), "workflow mode"},
        {MAKEINTRESOURCEW(Tarvik::kSigFigDialog), "significant figures"},
        {Tarvik::kInvalidSettingsDialog, "invalid settings"},
        {MAKEINTRESOURCEW(Tarvik::kHemoTableOptionsDialog), "haemodynamics table options"},
        {MAKEINTRESOURCEW(Tarvik::kChannelCalculationDialog), "channel calculation"},
        {MAKEINTRESOURCEW(143), "bolus edit"},
        {MAKEINTRESOURCEW(121), "results copy"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        HWND dialog = CreateDialogParamW(kDialogsModule, d.name, nullptr, &LeftAsMade, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(TarvikTest::CutTexts(dialog), "");
        DestroyWindow(dialog);
    }
}

} // namespace
