#include "platform/user/msgbox_api.h"

#include <vector>

#include "platform/user/Desktop.h"
#include "platform/user/MessageBoxWindow.h"
#include "platform/user/window_api.h"

namespace {

// Windows disables every top-level window of the thread while a task-modal box without an owner is up,
// and enables again those it disabled when the box goes, however it goes.
class TaskModal {
public:
    TaskModal(HWND owner, UINT type) {
        if (owner != nullptr || (type & MB_TASKMODAL) == 0)
            return;
        user::Desktop& d = user::Desktop::Current();
        mFocus = GetFocus();
        mActive = GetActiveWindow();
        for (HWND h : d.Windows().TopLevel()) {
            const user::Window* w = d.Windows().Find(h);
            if (w == nullptr || w->process != 0 || w->destroying)
                continue;
            if (mActive == nullptr && (w->style & (WS_VISIBLE | WS_CAPTION)) == (WS_VISIBLE | WS_CAPTION))
                mActive = h; // none has the focus: the frontmost framed window
            if (IsWindowEnabled(h))
                mDisabled.push_back(h);
        }
        for (HWND h : mDisabled)
            EnableWindow(h, FALSE); // the focus goes with them
    }
    ~TaskModal() {
        for (HWND h : mDisabled)
            if (IsWindow(h))
                EnableWindow(h, TRUE);
        // The keyboard goes back where it was, unless the box's caller moved it meanwhile.
        if (GetFocus() == nullptr && IsWindow(mFocus) && IsWindowEnabled(mFocus) && IsWindowVisible(mFocus))
            SetFocus(mFocus);
    }
    TaskModal(const TaskModal&) = delete;
    TaskModal& operator=(const TaskModal&) = delete;

    // The window the box is kept above: the one that was active.
    HWND Active() const { return mActive; }

private:
    HWND mFocus = nullptr;
    HWND mActive = nullptr;
    std::vector<HWND> mDisabled;
};

} // namespace

int MessageBoxExW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, WORD languageId) {
    user::Desktop& d = user::Desktop::Current();
    user::MessageBoxShown box{owner, text != nullptr ? text : u"", caption != nullptr ? caption : u"Error",
                              type, languageId};
    d.Effects().Add("MessageBox", box.caption + u": " + box.text);
    const TaskModal modal(owner, type);
    if (d.Display() != nullptr && d.MessageBoxes().Pending() == 0) {
        d.MessageBoxes().Record(box);
        return user::RunMessageBoxWindow(box, modal.Active());
    }
    return d.MessageBoxes().Show(box);
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return MessageBoxExW(owner, text, caption, type, 0);
}

BOOL MessageBeep(UINT type) {
    const std::string code = std::to_string(type);
    user::Desktop::Current().Effects().Add("Beep", std::u16string(code.begin(), code.end()));
    return TRUE;
}
