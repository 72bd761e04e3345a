// Nothing goes unasked: before the open recording is closed or replaced, or the program ends, the
// user is asked whether to save the module's settings and the recording's samples (or the names its
// channels were given) that are not saved; before the module's settings are replaced (File > Open
// Settings..., File > New Settings), whether to save those settings.

#include <string>
#include <vector>

#include "host/desktop/HostDialogs.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/Session.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

constexpr WORD kQuestion = 100, kLost = 101;

struct Question {
    std::u16string asked, lost;
};

INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* question = reinterpret_cast<const Question*>(lParam);
        SetDlgItemTextW(dialog, kQuestion, question->asked.c_str());
        SetDlgItemTextW(dialog, kLost, question->lost.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (const WORD id = LOWORD(wParam); id == IDYES || id == IDNO || id == IDCANCEL) {
            EndDialog(dialog, id);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The question, what Discard loses, and Save (IDYES), Discard (IDNO) and Cancel (IDCANCEL).
int AskToSave(HWND owner, const Question& question) {
    user::DialogTemplate t = ModalTemplate(u"Save Changes", 230, 74);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    t.items = {
        {u"Static", u"", kQuestion, child | SS_LEFT, 10, 9, 210, 9},
        {u"Static", u"", kLost, child | SS_LEFT, 10, 23, 210, 20},
        {u"Button", u"&Save", IDYES, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 63, 52, 50, 14},
        {u"Button", u"&Discard", IDNO, child | WS_TABSTOP | BS_PUSHBUTTON, 118, 52, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 173, 52, 50, 14},
    };
    const std::vector<BYTE> bytes = t.Build();
    return static_cast<int>(DialogBoxIndirectParamW(nullptr,
                                                    reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                                    &Procedure, reinterpret_cast<LPARAM>(&question)));
}

const Question kSettingsQuestion{u"Save the changes to the analysis settings?",
                                 u"The settings as they are now are not saved: Discard loses the changes."};

} // namespace

bool MainWindow::MayReplaceSettings() {
    if (!mSession || !mSession->Document().settingsChanged())
        return true;
    switch (AskToSave(Handle(), kSettingsQuestion)) {
    case IDNO:
        return true;
    case IDYES:
        // A save the user cancelled, or one that failed, keeps the settings.
        SaveSettingsFile();
        return !mSession->Document().settingsChanged();
    default:
        return false;
    }
}

bool MainWindow::MaySetAside() {
    if (!mSession)
        return true;
    const bool settings = mSession->Document().settingsChanged();
    // A recording whose records hold no samples (sampling stopped before the first came) has none to lose.
    const bool holds = mSession->GetRecording().holdsSamples();
    const bool samples = mRecordingChanged && holds;
    // Channels renamed while the samples are as saved: the recording's file still has the old names.
    const bool names = !samples && mChannelsRenamed && holds;
    if (!settings && !samples && !names)
        return true;
    const Question question =
        settings && samples
            ? Question{u"Save the analysis settings and the samples?",
                       u"Neither is saved as it is now: Discard loses the changes to the settings and the "
                       u"samples."}
        : settings && names
            ? Question{u"Save the analysis settings and the channel names?",
                       u"Neither is saved as it is now: Discard loses the changes to the settings and the "
                       u"channel names."}
        : settings ? kSettingsQuestion
        : samples  ? Question{u"Save the recording's samples?",
                             u"The samples as they are now are not saved: Discard loses them."}
                   : Question{u"Save the recording's channel names?",
                             u"The channels renamed are not saved in the recording's file: Discard loses "
                             u"their names."};
    switch (AskToSave(Handle(), question)) {
    case IDNO:
        return true;
    case IDYES:
        break;
    default:
        return false;
    }
    // A save the user cancelled, or one that failed, keeps the recording open.
    if (settings) {
        SaveSettingsFile();
        if (mSession->Document().settingsChanged())
            return false;
    }
    if (samples || names) {
        SaveRecordingAs();
        if (mRecordingChanged || mChannelsRenamed)
            return false;
    }
    return true;
}

} // namespace Vantrel
