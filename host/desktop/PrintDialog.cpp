/*
 * Lets the user pick a destination, a paper and an orientation, and returns a copy of that
 * destination with its setup rebuilt for them. AskPrintDestination builds the template in memory
 * and hands PrintProc a pointer to a local Choice, which the dialog keeps in DWLP_USER. Selecting
 * a destination makes ShowDestination reset the paper and orientation to that destination's own.
 * OK writes the three selections into the Choice as indices and a flag, and only after the dialog
 * has closed does SetupFor turn them into a printer setup.
 */
#include "host/desktop/PrintDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/combobox.h"
#include "platform/user/listbox.h"
#include "platform/user/static.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

// kPortrait and kLandscape must stay consecutive, because CheckRadioButton clears every button in
// the range between them.
constexpr int kPrinterList = 100, kPaper = 101, kResolution = 102, kPortrait = 103, kLandscape = 104;

struct Paper {
    const char16_t* name;
    long width, length; // hundredths of a millimetre, portrait
};

// The order counts: the combo box is filled in it without sorting, so a combo index is also an
// index here, and the first entry is what PaperOf falls back to.
constexpr Paper kPapers[] = {
    {u"A4 (210 x 297 mm)", 21000, 29700},   {u"Letter (8.5 x 11 in)", 21590, 27940},
    {u"A3 (297 x 420 mm)", 29700, 42000},   {u"A5 (148 x 210 mm)", 14800, 21000},
    {u"Legal (8.5 x 14 in)", 21590, 35560},
};

struct Choice {
    const std::vector<PrintDestination>* destinations;
    std::size_t chosen = 0;
    std::size_t paper = 0;
    bool landscape = false;
};

long Width(const PrinterSetup& setup) {
    return setup.paper.right - setup.paper.left;
}

long Length(const PrinterSetup& setup) {
    return setup.paper.bottom - setup.paper.top;
}

// The paper of the list that a setup prints on (either way round); the first when none is.
std::size_t PaperOf(const PrinterSetup& setup) {
    // Comparing the shorter and the longer side makes the match independent of orientation: a
    // setup 29700 wide and 21000 long still finds A4. Each side may differ by less than 100
    // hundredths, that is 1 mm, which absorbs rounding in the size a printer reports.
    const long shorter = std::min(Width(setup), Length(setup)),
               longer = std::max(Width(setup), Length(setup));
    for (std::size_t i = 0; i < std::size(kPapers); ++i)
        if (std::abs(kPapers[i].width - shorter) < 100 && std::abs(kPapers[i].length - longer) < 100)
            return i;
    return 0;
}

// The destination's setup for another paper or orientation: its resolution, and its widest margin on
// every side (a printer cannot print nearer the edge than that on a sheet turned round).
PrinterSetup SetupFor(const PrinterSetup& setup, const Paper& paper, bool landscape) {
    // Turns device pixels into hundredths of a millimetre, 2540 to the inch: 2400 pixels at 300
    // dpi are 20320.
    const auto hundredths = [&](LONG pixels) { return std::lround(pixels * 2540.0 / setup.dpi); };
    // The paper rectangle is measured from the corner of the printable area, so the left and top
    // margins are its negated left and top. The right and bottom margins are what remains beyond
    // the printable size: with left -340, right 20660 and 2400 printable pixels at 300 dpi, the
    // right margin is 20660 - 20320 = 340. The 0 keeps the result from going negative.
    const long margin = std::max({-static_cast<long>(setup.paper.left), -static_cast<long>(setup.paper.top),
                                  setup.paper.right - hundredths(setup.printable.cx),
                                  setup.paper.bottom - hundredths(setup.printable.cy), 0L});
    const long width = landscape ? paper.length : paper.width,
               length = landscape ? paper.width : paper.length;
    return SetupForPaper(setup.dpi, width, length, margin, margin, margin, margin);
}

Choice& ChoiceOf(HWND dialog) {
    return *reinterpret_cast<Choice*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The destination chosen shows its own paper, upright, and its resolution.
void ShowDestination(HWND dialog) {
    Choice& choice = ChoiceOf(dialog);
    // LB_GETCURSEL gives a negative value when nothing is selected, as with an empty list; the
    // controls then stay as they are.
    const LRESULT at = SendDlgItemMessageW(dialog, kPrinterList, LB_GETCURSEL, 0, 0);
    if (at < 0 || static_cast<std::size_t>(at) >= choice.destinations->size())
        return;
    const PrinterSetup& setup = (*choice.destinations)[static_cast<std::size_t>(at)].setup;
    SendDlgItemMessageW(dialog, kPaper, CB_SETCURSEL, PaperOf(setup), 0);
    const bool landscape = Width(setup) > Length(setup);
    CheckRadioButton(dialog, kPortrait, kLandscape, landscape ? kLandscape : kPortrait);
    char text[64];
    std::snprintf(text, sizeof text, "Drawn at %d dpi", setup.dpi);
    SetDlgItemTextW(dialog, kResolution,
                    std::u16string(text, text + std::char_traits<char>::length(text)).c_str());
}

INT_PTR PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // This must come before ShowDestination, which finds the Choice through DWLP_USER.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        const auto* choice = reinterpret_cast<Choice*>(lParam);
        std::size_t selected = 0;
        // Strings go in by position, so a row's index is the destination's index. The last
        // destination marked as default is selected, or the first row when none is.
        for (std::size_t i = 0; i < choice->destinations->size(); ++i) {
            const PrintDestination& d = (*choice->destinations)[i];
            SendDlgItemMessageW(dialog, kPrinterList, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(d.shown.c_str()));
            if (d.isDefault)
                selected = i;
        }
        for (const Paper& paper : kPapers)
            SendDlgItemMessageW(dialog, kPaper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper.name));
        SendDlgItemMessageW(dialog, kPrinterList, LB_SETCURSEL, selected, 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the first selection has to be shown explicitly.
        ShowDestination(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kPrinterList && HIWORD(wParam) == LBN_SELCHANGE) {
            ShowDestination(dialog);
        } else if (LOWORD(wParam) == IDOK) {
            Choice& choice = ChoiceOf(dialog);
            const LRESULT at = SendDlgItemMessageW(dialog, kPrinterList, LB_GETCURSEL, 0, 0);
            const LRESULT paper = SendDlgItemMessageW(dialog, kPaper, CB_GETCURSEL, 0, 0);
            // Without both a destination and a paper, OK does nothing and the dialog stays open,
            // so the indices stored below are never negative.
            if (at < 0 || paper < 0)
                return TRUE;
            choice.chosen = static_cast<std::size_t>(at);
            choice.paper = static_cast<std::size_t>(paper);
            choice.landscape = IsDlgButtonChecked(dialog, kLandscape) == BST_CHECKED;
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
    t.cy = 172;
    t.caption = u"Print";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Neither the list nor the combo box has a sort style, since their indices are used directly
    // on the destinations and on kPapers. LBS_NOTIFY is what makes the list report a new selection
    // to PrintProc. WS_GROUP on Portrait and again on the resolution text encloses the two radio
    // buttons, so that checking one clears the other.
    t.items = {
        {u"Static", u"Print \u201c" + what + u"\u201d on:", 0xFFFF, child | SS_LEFT, 7, 7, 216, 8},
        {u"ListBox", u"", kPrinterList, child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 19, 216,
         58},
        {u"Static", u"Pape&r:", 0xFFFF, child | SS_LEFT, 7, 85, 50, 8},
        {u"ComboBox", u"", kPaper, child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 60, 83, 163, 80},
        {u"Static", u"Orientation:", 0xFFFF, child | SS_LEFT, 7, 102, 50, 8},
        {u"Button", u"P&ortrait", kPortrait, child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 60, 101, 60,
         10},
        {u"Button", u"&Landscape", kLandscape, child | BS_AUTORADIOBUTTON, 125, 101, 70, 10},
        {u"Static", u"", kResolution, child | SS_LEFT | WS_GROUP, 7, 120, 216, 8},
        {u"Button", u"&Print", IDOK, child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 118, 151, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 173, 151, 50, 14},
    };
    const std::vector<BYTE> bytes = t.Build();
    Choice choice{&destinations};
    if (DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                &PrintProc, reinterpret_cast<LPARAM>(&choice)) != IDOK)
        return std::nullopt;
    // Working on a copy leaves the caller's list with the setups it came with. The setup is
    // rebuilt even when the user changed nothing, so the widest margin then applies on every side
    // too.
    PrintDestination destination = destinations[choice.chosen];
    destination.setup = SetupFor(destination.setup, kPapers[choice.paper], choice.landscape);
    return destination;
}

} // namespace Vantrel
