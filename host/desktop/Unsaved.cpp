// Nothing goes unasked: before the open recording is closed or replaced, or the program ends, the
// user is asked whether to save the module's settings and the recording's samples that are not saved.

#include <string>
#include <vector>

#include "host/desktop/HostDialogs.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/Session.h"
#include "platform/user/DialogTemplate.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

constexpr WORD kWhat = 100;

INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, kWhat, reinterpret_cast<const char16_t*>(lParam));
        return TRUE;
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

// "Save changes to the settings?" with Save (IDYES), Discard (IDNO) and Cancel (IDCANCEL).
int AskToSave(HWND owner, const std::u16string& what) {
    user::DialogTemplate t = ModalTemplate(u"Save Changes", 230, 74);
    const DWORD child = WS_CHILD | WS_VISIBLE;
    t.items = {
        {u"Static", u"Save changes to the settings?", 0xFFFF, child | SS_LEFT, 10, 9, 210, 9},
        {u"Static", u"", kWhat, child | SS_LEFT, 10, 23, 210, 20},
        {u"Button", u"&Save", IDYES, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 63, 52, 50, 14},
        {u"Button", u"&Discard", IDNO, child | WS_TABSTOP | BS_PUSHBUTTON, 118, 52, 50, 14},
        {u"Button", u"Cancel", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 173, 52, 50, 14},
    };
    const std::vector<BYTE> bytes = t.Build();
    return static_cast<int>(DialogBoxIndirectParamW(nullptr,
                                                    reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                                    &Procedure, reinterpret_cast<LPARAM>(what.c_str())));
}

} // namespace

bool MainWindow::MaySetAside() {
    if (!mSession)
        return true;
    const bool settings = mSession->Document().settingsChanged();
    // A recording whose records hold no samples (sampling stopped before the first came) has none to lose.
    const Recording& recording = mSession->GetRecording();
    bool sampled = false;
    for (std::int32_t r = 0; r < recording.recordCount() && !sampled; ++r)
        sampled = recording.record(r).tickCount() > 0;
    const bool samples = mRecordingChanged && sampled;
    if (!settings && !samples)
        return true;
    const std::u16string what = settings && samples
                                    ? u"The analysis settings and the recording's samples are not saved."
                                : settings ? u"The analysis settings are not saved."
                                           : u"The recording's samples are not saved.";
    switch (AskToSave(Handle(), what)) {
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
    if (samples) {
        SaveRecordingAs();
        if (mRecordingChanged)
            return false;
    }
    return true;
}

} // namespace Vantrel
