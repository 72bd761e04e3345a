// The bolus edit dialog: one parallel conductance shown in its unit's
// prefixed scale, stored back unprefixed on OK, untouched on Cancel.

#include "core/NumericHelpers.h"
#include "dialogs/EditBolusDlg.h"
#include "platform/win32/utf.h"
#include "tests/dialogs/StepDialogFixture.h"

namespace {

using namespace Tarvik;

// Runs the bolus edit dialog on a local double and checks both what it shows and what it leaves in
// that double. Each test queues a script first, since Run blocks; the script reads and types in
// the open dialog and ends it with a button. Run's result and the double are checked only
// afterwards.
class EditBolus : public TarvikTest::StepDialogTest {};

TEST_F(EditBolus, ShowsTheValueInTheUnitAndStoresTheTypedNumberOnOk) {
    const Ovo::Unit micro(L"L", L'\u00B5');
    // With the micro prefix 3.14e-6 shows as 3.14, and a typed 5 is stored as 5 * 1e-6 = 5e-6.
    // Without a prefix the factor is 1, so 1e-3 is stored as typed.
    const struct {
        const char* name;
        double value;
        Ovo::Unit unit;
        std::u16string shown, typed;
        int button;
        INT_PTR result;
        double stored;
    } cases[] = {
        {"OK", 3.14e-6, micro, u"3.14", u"5", IDOK, IDOK, 5e-6},
        {"Cancel", 3.14e-6, micro, u"3.14", u"5", IDCANCEL, IDCANCEL, 3.14e-6},
        {"no prefix", 2.0, Ovo::Unit(L"RVU"), u"2", u"1e-3", IDOK, IDOK, 1e-3},
    };
    for (const auto& c : cases) {
        // The dialog writes through a pointer, so each case edits a copy and the table stays
        // unchanged.
        double value = c.value;
        user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
            WCHAR text[64];
            GetDlgItemTextW(dialog, 1131, text, 64);
            EXPECT_EQ(std::u16string(text), c.shown) << c.name;
            GetDlgItemTextW(dialog, 1133, text, 64);
            EXPECT_EQ(std::u16string(text), c.unit.Text() == L"RVU" ? u"RVU" : u"\u00B5L") << c.name;
            SetFocus(GetDlgItem(dialog, 1131));
            SendDlgItemMessageW(dialog, 1131, EM_SETSEL, 0, -1);
            user::PressKey(VK_DELETE);
            user::TypeText(c.typed);
            user::Click(GetDlgItem(dialog, c.button), {3, 3});
            user::Desktop::Current().Pump();
        });
        EditBolusDlg editor(&value, c.unit);
        EXPECT_EQ(editor.Run(section->GetHandle()), c.result) << c.name;
        EXPECT_DOUBLE_EQ(value, c.stored) << c.name;
    }
}

TEST_F(EditBolus, AFieldWithoutANumberCannotBeConfirmed) {
    // One start is a number and the other the empty value, so OK is seen both enabled and disabled
    // when the dialog opens.
    for (double start : {1e-6, EmptyValue()}) {
        double value = start;
        user::Desktop::Current().Dialogs().Script([&](HWND dialog) {
            HWND ok = GetDlgItem(dialog, IDOK);
            EXPECT_EQ(IsWindowEnabled(ok) != FALSE, !IsEmptyValue(start)) << "OK starts as the value allows";
            SetFocus(GetDlgItem(dialog, 1131));
            SendDlgItemMessageW(dialog, 1131, EM_SETSEL, 0, -1);
            user::PressKey(VK_DELETE);
            user::Desktop::Current().Pump();
            EXPECT_FALSE(IsWindowEnabled(ok));
            // Nor does "0,3" read as 0 where the point is the decimal separator.
            for (const char16_t* typed : {u"abc", u"0,3"}) {
                // Selecting everything again makes each text replace the one before it; otherwise
                // the second round would test "abc0,3".
                SendDlgItemMessageW(dialog, 1131, EM_SETSEL, 0, -1);
                user::TypeText(typed);
                user::Desktop::Current().Pump();
                EXPECT_FALSE(IsWindowEnabled(ok)) << win32::Utf16ToUtf8(typed);
            }
            // The command is sent straight to the dialog because a disabled button takes no click,
            // which tests the handler's own refusal.
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
            EXPECT_TRUE(IsWindow(dialog)) << "OK with no number does not close";
            user::Click(GetDlgItem(dialog, IDCANCEL), {3, 3});
            user::Desktop::Current().Pump();
        });
        EditBolusDlg editor(&value, Ovo::Unit(L"L", L'\u00B5'));
        EXPECT_EQ(editor.Run(section->GetHandle()), IDCANCEL);
        // Two empty values are compared by IsEmptyValue, so the check does not rely on the empty
        // value being equal to itself.
        EXPECT_TRUE(value == start || (IsEmptyValue(value) && IsEmptyValue(start)));
    }
}

} // namespace
