/*
 * Gives the simple text controls their shared answers to font, text and erase messages, and asks a
 * control's parent for the background brush.
 */
#include "platform/user/TextControl.h"

#include "platform/gdi/gdi.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/paint_api.h"
#include "platform/user/window_api.h"

namespace user {

bool HandleTextControlMessage(HWND hwnd, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the erase as done, so the control's WM_PAINT has to fill its whole area.
        result = 1;
        return true;
    case WM_SETFONT:
        font = reinterpret_cast<HFONT>(wParam);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        result = 0;
        return true;
    case WM_GETFONT:
        result = reinterpret_cast<LRESULT>(font);
        return true;
    case WM_SETTEXT:
        // The default procedure stores the new text before the repaint is requested.
        result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

HBRUSH ParentControlBrush(HWND hwnd, HDC dc, UINT message) {
    // Set before the message goes out, so colours the parent sets on this DC win.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    const HWND parent = GetParent(hwnd);
    const auto brush = reinterpret_cast<HBRUSH>(
        parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd))
               : 0);
    return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

} // namespace user
