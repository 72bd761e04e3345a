/*
 * Binds a window to a C++ object through the window's user data. Create hands the object to
 * CreateWindowExW, Procedure stores it at WM_NCCREATE and from then on passes messages to the
 * virtual OnMessage, and WM_NCDESTROY or the destructor cuts the link.
 */
#include "host/desktop/HostWindow.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace Vantrel {

HostWindow::~HostWindow() {
    if (mWindow != nullptr && IsWindow(mWindow)) {
        // Unlinked first, so the messages DestroyWindow sends go to DefWindowProcW and not to
        // OnMessage of an object whose derived part is already gone.
        SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
        DestroyWindow(mWindow);
    }
}

bool HostWindow::Create(const char16_t* className, DWORD exStyle, const char16_t* title, DWORD style,
                        const RECT& rect, HWND parent, int background) {
    WNDCLASSW c{};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &Procedure;
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = background >= 0 ? GetSysColorBrush(background) : nullptr;
    c.lpszClassName = className;
    RegisterClassW(&c); // refused harmlessly when the desktop has it
    mWindow = CreateWindowExW(exStyle, className, title, style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, nullptr, nullptr, this);
    return mWindow != nullptr;
}

LRESULT HostWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
}

LRESULT HostWindow::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(mWindow, message, wParam, lParam);
}

LRESULT HostWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before CreateWindowExW returns, since OnMessage already runs for WM_NCCREATE and
        // WM_CREATE and Default needs the handle.
        self->mWindow = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE has stored the object.
    if (self == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // OnMessage never sees WM_NCDESTROY; with the handle forgotten, the destructor has nothing
        // to destroy.
        self->mWindow = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

HFONT UiFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HFONT BoldUiFont() {
    // Made on the first call and shared by all callers, who must not delete it.
    static HFONT bold = [] {
        LOGFONTW font{};
        GetObjectW(UiFont(), sizeof font, &font);
        font.lfWeight = FW_BOLD;
        return CreateFontIndirectW(&font);
    }();
    return bold;
}

} // namespace Vantrel
