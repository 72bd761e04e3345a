#include "host/desktop/StatusLine.h"

#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace Vantrel {

StatusLine::StatusLine(HWND parent) {
    Create(u"VantrelStatusLine", 0, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, kHeight}, parent,
           COLOR_BTNFACE);
}

void StatusLine::SetText(std::u16string text) {
    if (text == mText)
        return;
    mText = std::move(text);
    InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT StatusLine::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return Default(message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT all{};
    GetClientRect(Handle(), &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    RECT line{all.left, all.top, all.right, all.top + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT text{all.left + 8, all.top + 1, all.right - 8, all.bottom};
    DrawTextW(dc, mText.c_str(), static_cast<int>(mText.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, old);
    EndPaint(Handle(), &ps);
    return 0;
}

} // namespace Vantrel
