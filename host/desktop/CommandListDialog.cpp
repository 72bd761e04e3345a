/*
 * Fills a modal dialog with a list of commands and keeps two text fields beside it in step with
 * the selected row. ShowCommandList hands RunDialog a template and two callbacks: one fills the
 * list and selects the first row, the other answers the list's notifications. Both end in
 * ShowChosen, which reads the selection back from the list box, so no selection is kept outside
 * the window.
 */
#include "host/desktop/CommandListDialog.h"

#include "host/desktop/HostDialogs.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/listbox.h"
#include "platform/user/static.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

enum : WORD { kCommandList = 101, kSummary, kDetails };

// The chosen command's texts in the fields beside the list.
void ShowChosen(HWND dialog, const std::vector<AutomationCommand>& commands) {
    // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected, as with an empty list; both
    // fields are then emptied.
    const LRESULT at = SendDlgItemMessageW(dialog, kCommandList, LB_GETCURSEL, 0, 0);
    std::u16string summary, details;
    if (at >= 0 && static_cast<std::size_t>(at) < commands.size()) {
        const AutomationCommand& command = commands[static_cast<std::size_t>(at)];
        summary =
            command.category.empty() ? command.description : command.category + u": " + command.description;
        for (const std::u16string& line : command.descriptionLines)
            details += line + u"\n";
        details += u"\nDefault call:\n" + command.defaultCall;
    }
    SetDlgItemTextW(dialog, kSummary, summary.c_str());
    SetDlgItemTextW(dialog, kDetails, details.c_str());
}

// The list is wide enough for the longest command's name.
user::DialogTemplate Template(bool none) {
    user::DialogTemplate t = ModalTemplate(u"Automation Commands", 390, 180);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    // The list box has no LBS_SORT, so row n stays commands[n], which ShowChosen relies on.
    // SS_NOPREFIX shows an ampersand in a command's texts as it is.
    t.items = {
        {u"Static",
         none ? u"The module offers no commands to macros." : u"&Commands the module offers to macros:",
         0xFFFF, child | SS_LEFT, 7, 7, 376, 8},
        {u"ListBox", u"", kCommandList, child | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 18, 170,
         134},
        {u"Static", u"", kSummary, child | SS_LEFT | SS_NOPREFIX, 185, 18, 198, 26},
        {u"Static", u"", kDetails, child | SS_LEFT | SS_NOPREFIX, 185, 48, 198, 104},
        {u"Button", u"Close", IDOK, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 328, 159, 55, 14},
    };
    return t;
}

} // namespace

void ShowCommandList(HWND owner, const std::vector<AutomationCommand>& commands) {
    const auto fill = [&](HWND dialog) {
        for (const AutomationCommand& command : commands)
            SendDlgItemMessageW(dialog, kCommandList, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(command.name.c_str()));
        // Selecting by message sends no notification, so the fields are filled by hand.
        SendDlgItemMessageW(dialog, kCommandList, LB_SETCURSEL, 0, 0);
        ShowChosen(dialog, commands);
    };
    const auto command = [&](HWND dialog, WORD id) {
        if (id != kCommandList)
            return false;
        ShowChosen(dialog, commands);
        return true;
    };
    RunDialog(Template(commands.empty()), owner, DialogActions{fill, {}, command});
}

} // namespace Vantrel
