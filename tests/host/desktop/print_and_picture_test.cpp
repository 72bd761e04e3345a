// What leaves the program on paper and as a picture, chosen as a person chooses it: the print
// dialog's paper and orientation shape the pages, and File > Export Picture... asks the picture's
// size and writes it.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/PictureSizeDialog.h"
#include "host/desktop/PrintDialog.h"
#include "host/desktop/Printers.h"
#include "platform/gdi/Png.h"
#include "platform/user/Input.h"
#include "platform/user/combobox.h"
#include "platform/user/menu_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/AnalysedWindow.h"

namespace Vantrel {
namespace {

constexpr int kPaper = 101, kLandscape = 104, kWidth = 101, kHeight = 102;

// Letter turned on its side: the pages are 11 inches wide and 8.5 high, their printable area the
// paper less the margins, at the destination's resolution.
TEST(PrintDialog, ThePaperAndOrientationChosenShapeThePages) {
    user::Desktop::Reset();
    HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, nullptr, nullptr);
    const std::vector<PrintDestination> destinations{{u"Save as PDF", "", true, PdfSetup()}};
    user::Desktop::Current().Dialogs().Script([](HWND dialog) {
        user::ChooseItem(GetDlgItem(dialog, kPaper), 1); // Letter
        user::Desktop::Current().Pump();
        user::Click(GetDlgItem(dialog, kLandscape), POINT{3, 3});
        user::Desktop::Current().Pump();
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    const std::optional<PrintDestination> chosen = AskPrintDestination(owner, u"Loop View", destinations);
    ASSERT_TRUE(chosen);
    const PrinterSetup& setup = chosen->setup;
    EXPECT_EQ(setup.paper.right - setup.paper.left, 27940);
    EXPECT_EQ(setup.paper.bottom - setup.paper.top, 21590);
    EXPECT_GT(setup.printable.cx, setup.printable.cy) << "landscape";
    EXPECT_EQ(setup.dpi, PdfSetup().dpi);
    DestroyWindow(owner);
    user::Desktop::Reset();
}

class ExportedPicture : public Testing::AnalysedWindow {
protected:
    // Chooses the item of that text (with its &) from menu index of the menu bar.
    void Choose(int index, const std::u16string& text) {
        user::Desktop::Current().Menus().Script([text](const user::PopupMenuShown& menu) -> UINT {
            for (const user::MenuItemShown& item : menu.items)
                if (item.text == text)
                    return static_cast<UINT>(item.id);
            return 0;
        });
        window->Menus().Open(index);
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    }
};

// File > Export Picture... of the loop view asks the picture's size: a size beyond what a picture
// takes is refused with a message and the dialog stays; the size given is the PNG's.
TEST_F(ExportedPicture, ThePngHasTheSizeAsked) {
    Choose(3, u"&Loop View");
    ASSERT_NE(window->View(4), nullptr);
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "vantrel-exported-loop-view.png";
    std::filesystem::remove(file);
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(file.string()));
    std::vector<std::u16string> refusals;
    user::Desktop::Current().MessageBoxes().Script([&](const user::MessageBoxShown& box) {
        refusals.push_back(box.text);
        return IDOK;
    });
    user::Desktop::Current().Dialogs().Script([](HWND dialog) {
        SetDlgItemTextW(dialog, kWidth, u"30");
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); // refused: the dialog stays
        SetDlgItemTextW(dialog, kWidth, u"1500");
        SetDlgItemTextW(dialog, kHeight, u"1000");
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    Choose(0, u"Export P&icture...");
    ASSERT_EQ(refusals.size(), 1u) << "30 pixels wide was taken";
    EXPECT_NE(refusals[0].find(u"64"), std::u16string::npos) << win32::Utf16ToUtf8(refusals[0]);
    ASSERT_TRUE(std::filesystem::exists(file));
    const gdi::Surface picture = gdi::LoadPng(file.string());
    EXPECT_EQ(picture.Width(), 1500);
    EXPECT_EQ(picture.Height(), 1000);
    std::filesystem::remove(file);
}

} // namespace
} // namespace Vantrel
