/*
 * Runs the "tooltips_class32" window, a framed box with one centred line of the window's text in
 * the system's tooltip colours. TooltipProc offers messages to HandleTextControlMessage first,
 * then handles painting, activation and showing. TTM_ACTIVATE sets a flag in the TooltipState kept
 * on the Window, and WM_WINDOWPOSCHANGING reads it to keep an inactive tooltip hidden.
 */
#include <memory>

#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/Desktop.h"
#include "platform/user/TextControl.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/paint_api.h"
#include "platform/user/styles.h"
#include "platform/user/tooltip.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"

namespace user {
namespace {

struct TooltipState {
    HFONT font = nullptr;
    bool active = true;
};

// Creates the state on first use; the cast requires that control holds no other type.
TooltipState& StateOf(Window& w) {
    if (!w.control)
        w.control = std::make_shared<TooltipState>();
    return *static_cast<TooltipState*>(w.control.get());
}

void Paint(HWND hwnd, Window& w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return;
    RECT r{0, 0, w.ClientWidth(), w.ClientHeight()};
    FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
    // Drawn after the fill, which would otherwise cover it.
    FrameRect(dc, &r, GetSysColorBrush(COLOR_INFOTEXT));
    const TooltipState& s = StateOf(w);
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, w.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    if (LRESULT result = 0; HandleTextControlMessage(hwnd, StateOf(*w).font, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case TTM_ACTIVATE:
        StateOf(*w).active = wParam != 0;
        // Activating merely permits showing; it does not show the window.
        if (wParam == 0)
            ShowWindow(hwnd, SW_HIDE);
        return 0;
    case WM_WINDOWPOSCHANGING:
        // Strips the show flag before the change is applied, so a request to show has no effect
        // while the tooltip is inactive.
        if (!StateOf(*w).active)
            reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
        return 0;
    case WM_PAINT:
        Paint(hwnd, *w);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterTooltipClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    c.lpfnWndProc = &TooltipProc;
    c.lpszClassName = u"tooltips_class32";
    classes.Register(c);
}

} // namespace user
