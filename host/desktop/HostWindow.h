#pragma once
// A window of the host's desktop as a C++ object: the object is the window's
// procedure (OnMessage), found again through the window's user data. The
// window goes with the object; an object whose window was destroyed by its
// parent forgets it.

#include "platform/user/handles.h"

namespace Vantrel {

class HostWindow {
public:
    HostWindow() = default;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    virtual ~HostWindow();

    HWND Handle() const { return mWindow; }

protected:
    // Registers the class (once per desktop) and makes the window; false when it cannot.
    bool Create(const char16_t* className, DWORD exStyle, const char16_t* title, DWORD style,
                const RECT& rect, HWND parent, int background = -1);
    // Messages not handled go to DefWindowProcW.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND mWindow = nullptr;
};

// The font of the host's windows: the desktop's GUI font.
HFONT UiFont();
// A bold font of the GUI font's size (kept for the process).
HFONT BoldUiFont();

} // namespace Vantrel
