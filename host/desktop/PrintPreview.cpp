/*
 * Shows already drawn print pages on a scaled sheet of paper and reports whether the user asked to
 * print them. ShowPrintPreview flattens the pages of all jobs into one list, so paging runs across
 * job boundaries. Its local Preview is shared by the dialog's lambdas and, through GWLP_USERDATA,
 * by the page window that paints it. A paging command changes the shown index, then ShowPageNumber
 * updates the text and buttons and invalidates the page window, whose WM_PAINT draws the new page.
 * The pages point into the caller's jobs, which must stay unchanged while the dialog runs.
 */
#include "host/desktop/PrintPreview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "host/desktop/HostDialogs.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/static.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr int kPrevious = 101, kNext = 102, kPageNumber = 103, kPage = 104;
constexpr const char16_t* kPageClass = u"VantrelPreviewPage";
constexpr int kGap = 12;   // pixels around the paper
constexpr int kShadow = 4; // the paper's shadow

struct Page {
    const PrintJob* job;
    std::size_t index;
};

struct Preview {
    std::vector<Page> pages;
    std::size_t shown = 0;
    bool print = false;
    // The page shown, drawn at twice the size it takes on the screen (then shrunk, smoothing its edges).
    std::shared_ptr<gdi::Surface> drawn;
    // No page has this index, so it matches none before the first drawing.
    std::size_t drawnPage = static_cast<std::size_t>(-1);
    SIZE drawnFor{0, 0};
};

// The paper's rectangle in the page window, fitted with a gap around it.
RECT PaperRect(const Preview& p, const RECT& client) {
    const PrinterSetup& setup = p.pages[p.shown].job->setup;
    const double width = setup.paper.right - setup.paper.left, length = setup.paper.bottom - setup.paper.top;
    // At least 1, so that a window smaller than its two gaps does not give a zero or negative
    // scale.
    const double roomX = std::max<LONG>(1, client.right - 2 * kGap),
                 roomY = std::max<LONG>(1, client.bottom - 2 * kGap);
    // The tighter direction decides. A4, 21000 by 29700, in a window of 632 by 576 has room for
    // 608 by 552; the length limits it, giving a sheet 390 by 552 at left 121, top 12.
    const double scale = std::min(roomX / width, roomY / length);
    const LONG w = std::lround(width * scale), h = std::lround(length * scale);
    const LONG left = (client.right - w) / 2, top = (client.bottom - h) / 2;
    return RECT{left, top, left + w, top + h};
}

void PaintPage(HWND window, HDC dc, Preview& p) {
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    if (p.pages.empty())
        return;
    const RECT paper = PaperRect(p, client);
    const RECT shadow{paper.left + kShadow, paper.top + kShadow, paper.right + kShadow,
                      paper.bottom + kShadow};
    FillRect(dc, &shadow, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    FillRect(dc, &paper, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const Page& page = p.pages[p.shown];
    const PrinterSetup& setup = page.job->setup;
    // The printable area on the paper, as the paper is shown.
    const double perHundredth =
        static_cast<double>(paper.right - paper.left) / (setup.paper.right - setup.paper.left);
    // The printable corner is the origin of the paper rectangle, so a negative left is the margin.
    // With A4 shown 390 pixels wide, a margin of 340 hundredths becomes 340 * 390 / 21000, about 6
    // pixels.
    const LONG left = paper.left + std::lround(-setup.paper.left * perHundredth);
    const LONG top = paper.top + std::lround(-setup.paper.top * perHundredth);
    // Device pixels go to hundredths of a millimetre and then to screen pixels: 2400 at 300 dpi
    // are 20320 hundredths, or 377 pixels on that same sheet.
    const LONG width = std::lround(setup.printable.cx * 2540.0 / setup.dpi * perHundredth);
    const LONG height = std::lround(setup.printable.cy * 2540.0 / setup.dpi * perHundredth);
    if (width <= 0 || height <= 0)
        return;
    // Replaying the metafile is kept to a change of page or of shown size; other repaints reuse
    // the surface.
    if (!p.drawn || p.drawnPage != p.shown || p.drawnFor.cx != width || p.drawnFor.cy != height) {
        const double scale = 2.0 * width / setup.printable.cx;
        p.drawn =
            std::make_shared<gdi::Surface>(gdi::RenderEnhMetaFile(page.job->pages[page.index].get(), scale));
        p.drawnPage = p.shown;
        p.drawnFor = SIZE{width, height};
    }
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = gdi::CreateBitmapOver(p.drawn, 32);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    // HALFTONE averages the source pixels when shrinking, where the default mode would drop rows
    // and columns and lose thin lines.
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, left, top, width, height, memory, 0, 0, p.drawn->Width(), p.drawn->Height(), SRCCOPY);
    // The bitmap has to be out of the device context before it can be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

LRESULT PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* p = reinterpret_cast<Preview*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // The pointer is null until the dialog's init step stores it. BeginPaint and EndPaint run
        // regardless, since they validate the window; otherwise WM_PAINT would keep coming.
        if (p != nullptr)
            PaintPage(window, dc, *p);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // PaintPage fills the whole client area itself, so erasing first would only add flicker.
        return 1;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void ShowPageNumber(HWND dialog, const Preview& p) {
    const Page& page = p.pages[p.shown];
    const std::u16string text = u"Page " + win32::Utf8ToUtf16(std::to_string(p.shown + 1)) + u" of " +
                                win32::Utf8ToUtf16(std::to_string(p.pages.size())) + u":  " + page.job->title;
    SetDlgItemTextW(dialog, kPageNumber, text.c_str());
    // The buttons are disabled at the ends of the list, matching the bounds that the command
    // handler checks.
    EnableWindow(GetDlgItem(dialog, kPrevious), p.shown > 0);
    EnableWindow(GetDlgItem(dialog, kNext), p.shown + 1 < p.pages.size());
    InvalidateRect(GetDlgItem(dialog, kPage), nullptr, FALSE);
}

} // namespace

bool ShowPrintPreview(HWND owner, const std::vector<PrintJob>& jobs) {
    Preview preview;
    // Jobs without pages add nothing; when no job has a page, the dialog is not opened at all,
    // which lets PaperRect and ShowPageNumber index the list without checking.
    for (const PrintJob& job : jobs)
        for (std::size_t i = 0; i < job.pages.size(); ++i)
            preview.pages.push_back(Page{&job, i});
    if (preview.pages.empty())
        return false;
    // The class must exist before the dialog is created, because the template names it for the
    // page control.
    WNDCLASSW c{};
    c.lpfnWndProc = &PageProc;
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.lpszClassName = kPageClass;
    RegisterClassW(&c); // refused harmlessly when the desktop has it
    user::DialogTemplate t = ModalTemplate(u"Print Preview", 330, 330);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    t.items = {
        {u"Button", u"&Print...", IDOK, child | WS_TABSTOP | BS_PUSHBUTTON, 7, 6, 50, 14},
        {u"Button", u"< P&revious", kPrevious, child | WS_TABSTOP | BS_PUSHBUTTON, 62, 6, 50, 14},
        {u"Button", u"&Next >", kNext, child | WS_TABSTOP | BS_PUSHBUTTON, 117, 6, 50, 14},
        {u"Button", u"&Close", IDCANCEL, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 273, 6, 50, 14},
        {u"Static", u"", kPageNumber, child | SS_LEFT, 7, 24, 316, 8},
        {kPageClass, u"", kPage, child, 7, 35, 316, 288},
    };
    DialogActions actions;
    actions.init = [&](HWND dialog) {
        SetWindowLongPtrW(GetDlgItem(dialog, kPage), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&preview));
        ShowPageNumber(dialog, preview);
    };
    // A paging command at either end moves nothing but still counts as handled; only other
    // commands return false.
    actions.command = [&](HWND dialog, WORD command) {
        if (command == kPrevious && preview.shown > 0)
            --preview.shown;
        else if (command == kNext && preview.shown + 1 < preview.pages.size())
            ++preview.shown;
        else if (command != kPrevious && command != kNext)
            return false;
        ShowPageNumber(dialog, preview);
        return true;
    };
    preview.print = RunDialog(t, owner, actions);
    return preview.print;
}

} // namespace Vantrel
