/*
 * Draws a strip of menu titles and turns a press on one into a call of the owner's callback. The
 * constructor measures each title once; painting, hit testing and the corner a menu opens at all
 * read those rectangles. A click goes through TitleAt to Open, which marks the title pressed, runs
 * the callback and has Release draw it plain again.
 */
#include "host/desktop/MenuBar.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "platform/win32/text.h"

namespace Vantrel {

namespace {

constexpr const char16_t* kMenuBarClass = u"VantrelMenuBar";
constexpr int kPadding = 9; // beside each title's text

} // namespace

MenuBar::MenuBar(HWND parent, std::vector<std::u16string> titles, std::function<void(int, POINT)> open)
    : mTitles(std::move(titles)), mOpen(std::move(open)) {
    Create(kMenuBarClass, 0, u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, kHeight}, parent, COLOR_MENUBAR);
    HDC dc = GetDC(Handle());
    HGDIOBJ old = SelectObject(dc, UiFont());
    int x = 2;
    // Each title starts where the one before it ends: a first text 30 pixels wide gives left 2 and
    // right 2 + 30 + 18 = 50, so the second title starts at 50.
    for (const std::u16string& title : mTitles) {
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &r, DT_CALCRECT | DT_SINGLELINE);
        mRects.push_back(RECT{x, 1, x + r.right + 2 * kPadding, kHeight - 1});
        x = mRects.back().right;
    }
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
}

RECT MenuBar::TitleRect(int index) const {
    return mRects.at(static_cast<std::size_t>(index));
}

int MenuBar::TitleOfMnemonic(char16_t c) const {
    for (std::size_t i = 0; i < mTitles.size(); ++i)
        if (win32::AsciiUpper(win32::MnemonicIn(mTitles[i])) == win32::AsciiUpper(c))
            return static_cast<int>(i);
    return -1;
}

// The right edge is excluded, so a point on the border two titles share belongs to the right one
// alone.
int MenuBar::TitleAt(POINT p) const {
    for (std::size_t i = 0; i < mRects.size(); ++i)
        if (p.x >= mRects[i].left && p.x < mRects[i].right && p.y >= 0 && p.y < kHeight)
            return static_cast<int>(i);
    return -1;
}

void MenuBar::Open(int index) {
    // A click beside the titles arrives here as TitleAt's -1 and opens nothing.
    if (index < 0 || index >= Count())
        return;
    mPressed = index;
    InvalidateRect(Handle(), nullptr, FALSE);
    // Paints the pressed title at once, before the callback runs, instead of leaving it to a later
    // WM_PAINT.
    UpdateWindow(Handle());
    POINT corner{mRects[static_cast<std::size_t>(index)].left,
                 mRects[static_cast<std::size_t>(index)].bottom};
    ClientToScreen(Handle(), &corner);
    mOpen(index, corner);
    // The callback may have destroyed the bar's window; there is nothing to repaint then.
    if (IsWindow(Handle()))
        Release();
}

void MenuBar::Release() {
    // The callback may have released the title already; Open's own call then ends here.
    if (mPressed < 0)
        return;
    mPressed = -1;
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
}

void MenuBar::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT all{};
    GetClientRect(Handle(), &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENUBAR));
    RECT line{all.left, all.bottom - 1, all.right, all.bottom};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < mTitles.size(); ++i) {
        RECT r = mRects[i];
        const bool pressed = static_cast<int>(i) == mPressed;
        if (pressed)
            FillRect(dc, &r, GetSysColorBrush(COLOR_MENUHILIGHT));
        SetTextColor(dc, GetSysColor(pressed ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        DrawTextW(dc, mTitles[i].c_str(), static_cast<int>(mTitles[i].size()), &r,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    SelectObject(dc, old);
    EndPaint(Handle(), &ps);
}

LRESULT MenuBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    // Paint fills the whole client area, so erasing it first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        Open(TitleAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

} // namespace Vantrel
