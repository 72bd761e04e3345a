/*
 * Lists a document's analyses in a modal dialog and lets the user run one again or remove it. A
 * row's index in the list is the analysis's key in the manager's client vector, so the list is
 * rebuilt whole, in vector order. Opening the dialog and a carried-out command both lead to Fill,
 * which asks for the regions, runs the queue and only then reads the answers into text.
 */
#include "host/desktop/AnalysisManagerDialog.h"

#include <cstdio>
#include <string>

#include "host/desktop/HostDialogs.h"
#include "host/document/RecordingDocument.h"
#include "host/recording/Recording.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/listbox.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

enum : WORD { kList = 101, kRerun, kRemove };

struct Exchange {
    RecordingDocument& document;
    const Recording& recording;
};

// "record 1, 0.500 s" of a position; none when the recording has no such record (an open end).
std::string PositionText(const Recording& recording, HostTickPosition at) {
    // Checked before record() is called; ClientText reads an empty result at a region's end as the
    // end of the data.
    if (at.record < 0 || at.record >= recording.recordCount())
        return {};
    const Record& record = recording.record(at.record);
    char text[64];
    // Records are counted from 1 for the user and times start at the record's own start: index 0,
    // tick 500, period 0.001 s and start 0 give "record 1, 0.500 s".
    std::snprintf(text, sizeof text, "record %d, %.3f s", static_cast<int>(at.record) + 1,
                  record.startTime() + static_cast<double>(at.tick) * record.tickPeriod());
    return text;
}

std::u16string ClientText(const AnalysisManager::Client& client, const Recording& recording) {
    std::string region = "no region reported";
    if (client.regionItem >= 0) {
        const std::string from = PositionText(recording, client.regionStart),
                          to = PositionText(recording, client.regionEnd);
        // An empty start means nothing was analysed, whatever the end holds.
        region = from.empty() ? "nothing analysed"
                              : from + " to " + (to.empty() ? std::string("the end of the data") : to);
    }
    return client.displayText + u": " + win32::Utf8ToUtf16(region) + u" (" +
           (client.active ? u"active" : u"off") + u")";
}

// Asks each analysis for its region and lists them; the selection stays where it was.
void Fill(HWND dialog, Exchange& exchange) {
    AnalysisManager& manager = exchange.document.analysisManager();
    // The index doubles as the key. Requests for all come first and the queue runs once, before
    // ClientText reads any region.
    for (std::size_t key = 0; key < manager.clients().size(); ++key)
        manager.requestRegion(static_cast<LONG>(key), 0);
    exchange.document.runAnalysisQueue();
    // Read before the reset, which drops the list's selection.
    const LRESULT selected = SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0);
    SendDlgItemMessageW(dialog, kList, LB_RESETCONTENT, 0, 0);
    for (const AnalysisManager::Client& client : manager.clients()) {
        const std::u16string text = ClientText(client, exchange.recording);
        SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    const auto count = static_cast<LRESULT>(manager.clients().size());
    // No selection (-1) or a row now past the end falls back to the first: 2 selected with 2 rows
    // left selects 0.
    SendDlgItemMessageW(dialog, kList, LB_SETCURSEL,
                        static_cast<WPARAM>(selected >= 0 && selected < count ? selected : 0), 0);
    for (const int id : {kRerun, kRemove})
        EnableWindow(GetDlgItem(dialog, id), count > 0);
}

// Runs the selected analysis again, or removes it.
bool Command(HWND dialog, WORD command, Exchange& exchange) {
    if (command != kRerun && command != kRemove)
        return false;
    const LRESULT key = SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0);
    AnalysisManager& manager = exchange.document.analysisManager();
    // The command still counts as handled; the sign is tested before the cast, which would turn -1
    // into a huge index.
    if (key < 0 || static_cast<std::size_t>(key) >= manager.clients().size())
        return true;
    if (command == kRerun)
        manager.RequestRun(static_cast<LONG>(key));
    else
        manager.requestClear(static_cast<LONG>(key));
    Fill(dialog, exchange);
    return true;
}

// The label precedes the list, so its mnemonic moves the focus there. Close carries IDOK, which
// Command declines.
user::DialogTemplate managerTemplate() {
    user::DialogTemplate t = ModalTemplate(u"Analysis Manager", 300, 130);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    t.items = {
        {u"Static", u"&Analyses of this recording: the region each analysed, and its state", 0xFFFF,
         child | SS_LEFT, 7, 7, 286, 8},
        {u"ListBox", u"", kList, child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 18, 286, 86},
        {u"Button", u"&Run Again", kRerun, child | WS_TABSTOP | BS_PUSHBUTTON, 7, 110, 55, 14},
        {u"Button", u"Re&move", kRemove, child | WS_TABSTOP | BS_PUSHBUTTON, 67, 110, 55, 14},
        {u"Button", u"Close", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 238, 110, 55, 14},
    };
    return t;
}

} // namespace

void ShowAnalysisManager(HWND owner, RecordingDocument& document, const Recording& recording) {
    Exchange exchange{document, recording};
    RunDialog(managerTemplate(), owner,
              DialogActions{[&](HWND dialog) { Fill(dialog, exchange); },
                            {},
                            [&](HWND dialog, WORD command) { return Command(dialog, command, exchange); }});
}

} // namespace Vantrel
