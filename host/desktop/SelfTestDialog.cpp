/*
 * Lets the user pick self-tests from a list and runs them one by one on the dialog's own thread,
 * showing progress and results. RunSelfTestsDialog owns a Run that the dialog procedure and the
 * progress bar reach through pointers stored in their windows. RunChosen alternates between a case
 * and Pump, which handles waiting messages so that the dialog stays usable. Closing during a run
 * only sets a flag, and RunChosen ends the dialog itself once its loop has stopped.
 */
#include "host/desktop/SelfTestDialog.h"

#include <string>

#include "host/testbed/TestRunner.h"
#include "platform/gdi/gdi.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/button.h"
#include "platform/user/listbox.h"
#include "platform/user/message_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/static.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr int kChoices = 100, kRun = 101, kProgress = 102, kStatus = 103, kResults = 104, kDetail = 105;
constexpr const char16_t* kProgressClass = u"VantrelSelfTestProgress";

// The state of one dialog. choices and results run parallel to the entries of the two list boxes:
// an index selected in a list is used directly in its vector, so a line must be added to both or
// to neither.
struct Run {
    const TestRunner* runner;
    std::vector<std::string> cases;
    // The list's entries: every case, a test's cases, one case.
    std::vector<std::vector<std::string>> choices;
    // The results' lines whole, which the list cuts at its edge.
    std::vector<std::u16string> results;
    // total stays 0 until the first run, and the bar is then drawn empty.
    std::size_t done = 0, total = 0;
    bool running = false;
    // Set while a case list is being worked through; RunChosen looks at it before each case.
    bool closing = false;
};

// The part before "::", so "Curve::rises" gives "Curve"; a name without it is returned whole, as
// find then gives npos.
std::string TestOf(const std::string& caseName) {
    return caseName.substr(0, caseName.find("::"));
}

std::u16string Text(const std::string& s) {
    return win32::Utf8ToUtf16(s);
}

// The bar: the share of the run's cases done.
LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProcW(window, message, wParam, lParam);
    // Null until WM_INITDIALOG has stored the pointer; a paint before that shows an empty bar.
    const auto* run = reinterpret_cast<const Run*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client{};
    GetClientRect(window, &client);
    // The background is painted here on every paint, because the window class has no brush and
    // RunChosen invalidates without erasing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (run != nullptr && run->total > 0) {
        RECT done = client;
        // Multiplies before dividing, as the division is one of integers: 3 of 8 cases on 200
        // pixels give 600 / 8 = 75, whereas 3 / 8 would be 0.
        done.right = static_cast<LONG>(client.right * run->done / run->total);
        FillRect(dc, &done, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    EndPaint(window, &ps);
    return 0;
}

// The dialog's messages between two cases. A quit (SIGTERM, the session ending) stops the run as Close
// does and is posted again for the loop that owns it.
void Pump(HWND dialog, Run& run) {
    MSG message;
    // PeekMessageW does not wait, so the run goes on as soon as the queue is empty. The null
    // window takes the messages of every window of this thread, not just the dialog's.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            run.closing = true;
            PostQuitMessage(static_cast<int>(message.wParam));
            // Returning at once is essential: another turn of the loop would take out the quit
            // just posted and post it again without end.
            return;
        }
        // Gives Tab, Enter and Escape their dialog meaning. Escape becomes the command IDCANCEL,
        // which sets run.closing while a run is on.
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// text broken into lines that fit width pixels in the control's font: after blanks, and a word wider
// than a line (a file's path) wherever it must be.
std::u16string Wrapped(HWND control, const std::u16string& text, LONG width) {
    HDC dc = GetDC(control);
    // A device context starts with the default font, so the control's own is selected for
    // measuring and the old one put back before the release.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const auto fits = [&](const std::u16string& line) {
        SIZE size{};
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        return size.cx <= width;
    };
    std::u16string out, line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        line += text[i];
        // A single character is accepted however wide it is; otherwise the cut below would be 0
        // and the line would never get shorter.
        if (fits(line) || line.size() == 1)
            continue;
        // The blank stays at the end of its line: the lines joined again are the text.
        const std::size_t blank = line.rfind(u' ', line.size() - 2);
        // "ab cd" overflowing at the d is cut after the blank, giving "ab " and leaving "cd";
        // "abcd" has no blank and gives "abc", leaving "d".
        const std::size_t cut = blank != std::u16string::npos ? blank + 1 : line.size() - 1;
        out += line.substr(0, cut) + u"\n";
        line.erase(0, cut);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return out + line;
}

// The chosen result's line whole, under the list.
void ShowResult(HWND dialog, const Run& run) {
    // LB_GETCURSEL answers -1 without a selection, and the text below is then cleared. RunChosen
    // uses this to empty it at the start of a run.
    const LRESULT at = SendDlgItemMessageW(dialog, kResults, LB_GETCURSEL, 0, 0);
    const HWND detail = GetDlgItem(dialog, kDetail);
    RECT area{};
    GetClientRect(detail, &area);
    const std::u16string text = at >= 0 && static_cast<std::size_t>(at) < run.results.size()
                                    ? Wrapped(detail, run.results[static_cast<std::size_t>(at)], area.right)
                                    : std::u16string();
    SetWindowTextW(detail, text.c_str());
}

// Runs the cases of the selected entry to the end or until closing is asked for. It is called from
// WM_COMMAND and handles further messages through Pump, so the dialog procedure is entered again
// while it is still active.
void RunChosen(HWND dialog, Run& run) {
    const LRESULT at = SendDlgItemMessageW(dialog, kChoices, LB_GETCURSEL, 0, 0);
    if (at < 0 || static_cast<std::size_t>(at) >= run.choices.size())
        return;
    const std::vector<std::string> chosen = run.choices[static_cast<std::size_t>(at)];
    // Set before any message is pumped: from here on the dialog procedure ignores another Run and
    // turns Close into a request.
    run.running = true;
    run.done = 0;
    run.total = chosen.size();
    // The focus leaves the controls that go grey for the results, where Escape still reaches the dialog.
    SetFocus(GetDlgItem(dialog, kResults));
    EnableWindow(GetDlgItem(dialog, kRun), FALSE);
    EnableWindow(GetDlgItem(dialog, kChoices), FALSE);
    SendDlgItemMessageW(dialog, kResults, LB_RESETCONTENT, 0, 0);
    run.results.clear();
    ShowResult(dialog, run);
    // The index of the first failed line in results; -1 while none has failed.
    int firstFailure = -1;
    int failed = 0;
    for (const std::string& c : chosen) {
        const std::u16string status = u"Running case " + Text(std::to_string(run.done + 1)) + u" of " +
                                      Text(std::to_string(run.total)) + u": " + Text(c);
        SetDlgItemTextW(dialog, kStatus, status.c_str());
        InvalidateRect(GetDlgItem(dialog, kProgress), nullptr, FALSE);
        UpdateWindow(dialog);
        // Pumping comes after the status text and before the case, because no message is handled
        // while the case runs. The text therefore names the case about to run.
        Pump(dialog, run);
        if (run.closing)
            break;
        const TestCaseResult result = run.runner->run(c);
        // The line is not added yet, so the current size is the index it will get.
        if (!result.passed && firstFailure < 0)
            firstFailure = static_cast<int>(run.results.size());
        failed += result.passed ? 0 : 1;
        const std::u16string line = result.passed
                                        ? u"passed  " + Text(c)
                                        : u"FAILED  " + Text(c) + u": " +
                                              Text(result.message.empty() ? "no message" : result.message);
        SendDlgItemMessageW(dialog, kResults, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        run.results.push_back(line);
        ++run.done;
    }
    run.running = false;
    // Counts only the cases that ran. With 5 done and 2 failed it reads "5 cases: 3 passed, 2
    // failed", even if more had been chosen.
    const std::u16string summary = Text(std::to_string(run.done)) +
                                   (run.done == 1 ? u" case: " : u" cases: ") +
                                   Text(std::to_string(run.done - static_cast<std::size_t>(failed))) +
                                   u" passed, " + Text(std::to_string(failed)) + u" failed";
    SetDlgItemTextW(dialog, kStatus, summary.c_str());
    InvalidateRect(GetDlgItem(dialog, kProgress), nullptr, FALSE);
    // Enabled again before SetFocus below, since a disabled button cannot take the focus.
    EnableWindow(GetDlgItem(dialog, kRun), TRUE);
    EnableWindow(GetDlgItem(dialog, kChoices), TRUE);
    if (run.closing) {
        // The dialog procedure left this to us, as ending the dialog during the loop would have
        // pulled it away from a run still in progress.
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The first failure shown whole; the focus on Run again, where Enter runs and Escape closes.
    if (firstFailure >= 0) {
        SendDlgItemMessageW(dialog, kResults, LB_SETCURSEL, static_cast<WPARAM>(firstFailure), 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the detail text has to be updated by hand.
        ShowResult(dialog, run);
    }
    SetFocus(GetDlgItem(dialog, kRun));
}

// Some messages arrive before WM_INITDIALOG, when run is still null; the default branch leaves
// them to the system without touching it.
INT_PTR SelfTestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* run = reinterpret_cast<Run*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        run = reinterpret_cast<Run*>(lParam);
        SetWindowLongPtrW(GetDlgItem(dialog, kProgress), GWLP_USERDATA, lParam);
        // Adds to the list and to run->choices together, which keeps their indexes equal.
        const auto add = [&](const std::u16string& text, std::vector<std::string> cases) {
            SendDlgItemMessageW(dialog, kChoices, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            run->choices.push_back(std::move(cases));
        };
        add(u"Every test (" + Text(std::to_string(run->cases.size())) + u" cases)", run->cases);
        std::string test;
        // A heading is added whenever the test differs from that of the case before, so the cases
        // of one test are expected next to each other. A::x, A::y and B::z give six entries: every
        // test, A with 2 cases, x, y, B with 1 case, z.
        for (const std::string& c : run->cases) {
            if (TestOf(c) != test) {
                test = TestOf(c);
                std::vector<std::string> ofTest;
                for (const std::string& d : run->cases)
                    if (TestOf(d) == test)
                        ofTest.push_back(d);
                add(Text(test) + u" (" + Text(std::to_string(ofTest.size())) + u" cases)", ofTest);
            }
            add(u"      " + Text(c.substr(c.find("::") + 2)), {c});
        }
        SendDlgItemMessageW(dialog, kChoices, LB_SETCURSEL, 0, 0);
        SetDlgItemTextW(dialog, kStatus, u"Choose what to run, then Run.");
        // TRUE lets the system give the focus to the first control that takes it, the list of
        // choices.
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kResults && HIWORD(wParam) == LBN_SELCHANGE) {
            ShowResult(dialog, *run);
        } else if (LOWORD(wParam) == kRun && !run->running) {
            RunChosen(dialog, *run);
        } else if (LOWORD(wParam) == IDCANCEL) {
            // IDCANCEL comes from the Close button, from Escape and from the close box of the
            // title bar alike.
            if (run->running)
                run->closing = true; // after the case that runs
            else
                EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void RunSelfTestsDialog(HWND owner, const std::vector<IUnitTest*>& tests) {
    const TestRunner runner(tests);
    // runner and run live on this stack frame, and the windows hold bare pointers to run. That
    // works because DialogBoxIndirectParamW returns only after the dialog has ended.
    Run run{&runner, runner.caseNames(), {}};
    WNDCLASSW c{};
    c.lpfnWndProc = &ProgressProc;
    c.lpszClassName = kProgressClass;
    RegisterClassW(&c); // refused harmlessly when the desktop has it
    user::DialogTemplate t;
    // DS_SETFONT makes the dialog use the point size and font face given below; its units scale
    // with that font.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.cx = 330;
    t.cy = 262;
    t.caption = u"Run Self-Tests";
    t.pointSize = 8;
    t.fontFace = u"MS Shell Dlg";
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // Neither list has LBS_SORT: sorted entries would no longer match the indexes of choices and
    // results. The detail text has SS_NOPREFIX so that an ampersand in a failure message is shown
    // and not taken for a mnemonic.
    t.items = {
        {u"Static", u"The module's self-tests of its calculation classes: choose what to run.", 0xFFFF,
         child | SS_LEFT, 7, 7, 316, 8},
        {u"ListBox", u"", kChoices, child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 18, 316, 82},
        {u"Button", u"&Run", kRun, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 273, 104, 50, 14},
        {kProgressClass, u"", kProgress, child, 7, 106, 260, 10},
        {u"Static", u"", kStatus, child | SS_LEFT, 7, 122, 316, 8},
        {u"ListBox", u"", kResults, child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 133, 316,
         62},
        {u"Static", u"", kDetail, child | SS_LEFT | SS_NOPREFIX, 7, 198, 316, 40},
        {u"Button", u"&Close", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 273, 241, 50, 14},
    };
    // Kept in a variable because the dialog is created from a pointer into these bytes.
    const std::vector<BYTE> bytes = t.Build();
    DialogBoxIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner, &SelfTestProc,
                            reinterpret_cast<LPARAM>(&run));
}

} // namespace Vantrel
