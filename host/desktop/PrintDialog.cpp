#include "host/desktop/PrintDialog.h"

#include <cmath>
#include <cstdio>

#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/listbox.h"
#include "platform/user/static.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

constexpr int kPrinterList = 100;
constexpr int kPaper = 101;

struct Choice {
    const std::vector<PrintDestination>* destinations;
    std::size_t chosen = 0;
};

// "A4 paper (210 x 297 mm), printed at 600 dpi"
std::u16string PaperText(const PrinterSetup& setup) {
    const double width = (setup.paper.right - setup.paper.left) / 100.0;
    const double length = (setup.paper.bottom - setup.paper.top) / 100.0;
    char text[96];
    const char* name = std::abs(width - 210) < 1 && std::abs(length - 297) < 1       ? "A4 paper"
                       : std::abs(width - 215.9) < 1 && std::abs(length - 279.4) < 1 ? "Letter paper"
                                                                                     : "Paper";
    std::snprintf(text, sizeof text, "%s (%.0f x %.0f mm), drawn at %d dpi", name, width, length, setup.dpi);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

void ShowPaper(HWND dialog) {
    const auto* choice = reinterpret_cast<Choice*>(GetWindowLongPtrW(dialog, DWLP_USER));
    const LRESULT at = SendDlgItemMessageW(dialog, kPrinterList, LB_GETCURSEL, 0, 0);
    if (choice == nullptr || at < 0 || static_cast<std::size_t>(at) >= choice->destinations->size())
        return;
    SetDlgItemTextW(dialog, kPaper,
                    PaperText((*choice->destinations)[static_cast<std::size_t>(at)].setup).c_str());
}

INT_PTR PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const auto* choice = reinterpret_cast<Choice*>(lParam);
        std::size_t selected = 0;
        for (std::size_t i = 0; i < choice->destinations->size(); ++i) {
            const PrintDestination& d = (*choice->destinations)[i];
            SendDlgItemMessageW(dialog, kPrinterList, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(d.shown.c_str()));
            if (d.isDefault)
                selected = i;
        }
        SendDlgItemMessageW(dialog, kPrinterList, LB_SETCURSEL, selected, 0);
        ShowPaper(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kPrinterList && HIWORD(wParam) == LBN_SELCHANGE) {
            ShowPaper(dialog);
        } else if (LOWORD(wParam) == IDOK) {
            auto* choice = reinterpret_cast<Choice*>(GetWindowLongPtrW(dialog, DWLP_USER));
            const LRESULT at = SendDlgItemMessageW(dialog, kPrinterList, LB_GETCURSEL, 0, 0);
            if (at < 0)
                return TRUE;
            choice->chosen = static_cast<std::size_t>(at);
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

std::optional<PrintDestination> AskPrintDestination(HWND owner, const std::u16string& what,
                                                    const std::vector<PrintDestination>& destinations) {
    user::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = 230;
    t.cy = 142;
    t.caption = u"Print";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    const DWORD child = WS_CHILD | WS_VISIBLE;
    t.items = {
        {u"Static", u"Print \u201c" + what + u"\u201d on:", 0xFFFF, child | SS_LEFT, 7, 7, 216, 8},
        {u"ListBox", u"", kPrinterList, child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 19, 216,
         70},
        {u"Static", u"", kPaper, child | SS_LEFT, 7, 95, 216, 8},
        {u"Button", u"&Print", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 118, 121, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 173, 121, 50, 14},
    };
    const std::vector<BYTE> bytes = t.Build();
    Choice choice{&destinations};
    if (DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                &PrintProc, reinterpret_cast<LPARAM>(&choice)) != IDOK)
        return std::nullopt;
    return destinations[choice.chosen];
}

} // namespace Vantrel
