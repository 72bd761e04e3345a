/*
 * Paints and answers messages for the "Static" window class, which shows text, an icon, a bitmap,
 * an etched line or frame, or a filled rectangle depending on the type bits of the style.
 * StaticProc finds the Window, offers the message to HandleTextControlMessage with the control's
 * font, and handles the rest itself. Font and image live in a StaticState hung on the Window; the
 * image messages change it and invalidate, and the next WM_PAINT draws from it. A bitmap loaded at
 * WM_CREATE belongs to the control and is freed when replaced or at WM_NCDESTROY.
 */
#include <memory>
#include <utility>

#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/user/ClassRegistry.h"
#include "platform/user/Desktop.h"
#include "platform/user/TextControl.h"
#include "platform/user/dialog_api.h"
#include "platform/user/icon_api.h"
#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/paint_api.h"
#include "platform/user/static.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"

namespace user {
namespace {

struct StaticState {
    HFONT font = nullptr;
    // The style's type bits decide how Paint casts this handle, so the kind given must match
    // SS_ICON or SS_BITMAP.
    HANDLE image = nullptr; // HICON or HBITMAP
    bool ownsImage = false; // the bitmap the template named, loaded by the control
};

// Creates the state on first use. The cast is unchecked, so control may hold nothing but a
// StaticState for windows of this class.
StaticState& StateOf(Window& w) {
    if (!w.control)
        w.control = std::make_shared<StaticState>();
    return *static_cast<StaticState*>(w.control.get());
}

void Line(HDC dc, const RECT& r, int colour) {
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// An etched line or frame: a shadow line with a highlight line below it (right of it).
void Etched(HDC dc, const RECT& r, DWORD type) {
    if (type == SS_ETCHEDHORZ) {
        Line(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_BTNSHADOW);
        Line(dc, RECT{r.left, r.top + 1, r.right, r.top + 2}, COLOR_BTNHIGHLIGHT);
        return;
    }
    if (type == SS_ETCHEDVERT) {
        Line(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNSHADOW);
        Line(dc, RECT{r.left + 1, r.top, r.left + 2, r.bottom}, COLOR_BTNHIGHLIGHT);
        return;
    }
    Line(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_BTNSHADOW);
    Line(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_BTNSHADOW);
    // The frame is two outlines one pixel apart. The two shadow lines that follow overwrite the
    // highlight where they cross it, at (left + 1, bottom - 2) and (right - 2, top + 1), so the
    // drawing order matters.
    Line(dc, RECT{r.left + 1, r.top + 1, r.right, r.top + 2}, COLOR_BTNHIGHLIGHT);
    Line(dc, RECT{r.left + 1, r.top + 1, r.left + 2, r.bottom}, COLOR_BTNHIGHLIGHT);
    Line(dc, RECT{r.left, r.bottom - 2, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
    Line(dc, RECT{r.right - 2, r.top, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
    Line(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
    Line(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
}

// A bitmap at the control's top-left corner; under WS_EX_TRANSPARENT its top-left pixel's colour
// shows the background through.
void PaintBitmap(HDC dc, const Window& w, HBITMAP bitmap) {
    BITMAP b{};
    if (GetObjectW(bitmap, sizeof b, &b) == 0)
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    if (w.exStyle & WS_EX_TRANSPARENT)
        TransparentBlt(dc, 0, 0, b.bmWidth, b.bmHeight, source, 0, 0, b.bmWidth, b.bmHeight,
                       GetPixel(source, 0, 0));
    else
        BitBlt(dc, 0, 0, b.bmWidth, b.bmHeight, source, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC, since a bitmap that is still selected cannot be deleted
    // or selected into another DC.
    SelectObject(source, old);
    DeleteDC(source);
}

void PaintText(HWND hwnd, const Window& w, const StaticState& s, HDC dc, RECT r, DWORD type) {
    HGDIOBJ old = SelectObject(dc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    // Done after Paint has asked the parent for its colours, so grey wins for a disabled control
    // whatever the parent chose.
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    // Windows shows the text of SS_CENTERIMAGE on one line, centred vertically.
    format |= (w.style & SS_CENTERIMAGE) ? DT_SINGLELINE | DT_VCENTER : DT_WORDBREAK;
    if (w.style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    DrawTextW(dc, w.text.c_str(), -1, &r, format);
    SelectObject(dc, old);
}

void Paint(HWND hwnd, Window& w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr)
        return;
    StaticState& s = StateOf(w);
    RECT r{0, 0, w.ClientWidth(), w.ClientHeight()};
    const DWORD type = w.style & SS_TYPEMASK;
    // The whole client area is filled because WM_ERASEBKGND is answered without painting. Except
    // for SS_BLACKRECT this also lets the parent set the DC's text colour, which PaintText then
    // uses.
    FillRect(dc, &r,
             type == SS_BLACKRECT ? GetSysColorBrush(COLOR_WINDOWFRAME)
                                  : ParentControlBrush(hwnd, dc, WM_CTLCOLORSTATIC));
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size. The range tests
    // below rely on the constants' order: SS_LEFT, SS_CENTER and SS_RIGHT are 0 to 2, and the
    // etched types are consecutive.
    if (type == SS_ICON && s.image != nullptr)
        DrawIconEx(dc, 0, 0, static_cast<HICON>(s.image), 0, 0, 0, nullptr, DI_NORMAL);
    else if (type == SS_BITMAP && s.image != nullptr)
        PaintBitmap(dc, w, static_cast<HBITMAP>(s.image));
    else if (type >= SS_ETCHEDHORZ && type <= SS_ETCHEDFRAME)
        Etched(dc, r, type);
    else if (type <= SS_RIGHT)
        PaintText(hwnd, w, s, dc, r, type);
    EndPaint(hwnd, &ps);
}

void DropOwnImage(StaticState& s) {
    if (s.ownsImage && s.image != nullptr)
        DeleteObject(s.image);
    s.ownsImage = false;
}

LRESULT SetImage(HWND hwnd, Window& w, HANDLE image) {
    StaticState& s = StateOf(w);
    // An owned bitmap is deleted and forgotten first, so the caller gets null back rather than a
    // dead handle. Any other earlier handle is returned, and the control does not free it.
    if (s.ownsImage) {
        DropOwnImage(s);
        s.image = nullptr;
    }
    const HANDLE previous = std::exchange(s.image, image);
    InvalidateRect(hwnd, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(previous);
}

// A bitmap static whose text names a bitmap resource of its module ("#126", or a name) shows
// that bitmap and takes its size.
void LoadNamedBitmap(HWND hwnd, Window& w) {
    if ((w.style & SS_TYPEMASK) != SS_BITMAP || w.text.empty())
        return;
    LPCWSTR name = w.text.c_str();
    if (w.text[0] == u'#') {
        int number = 0;
        // Stops at the first character that is not a digit: "#126" gives 1, 12, 126, and "#12a"
        // gives 12.
        for (std::size_t i = 1; i < w.text.size() && w.text[i] >= u'0' && w.text[i] <= u'9'; ++i)
            number = number * 10 + (w.text[i] - u'0');
        name = MAKEINTRESOURCEW(number);
    }
    HBITMAP bitmap = LoadBitmapW(w.instance, name);
    if (bitmap == nullptr)
        return;
    StaticState& s = StateOf(w);
    s.image = bitmap;
    s.ownsImage = true;
    BITMAP b{};
    GetObjectW(bitmap, sizeof b, &b);
    SetWindowPos(hwnd, nullptr, 0, 0, b.bmWidth, b.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Lookup(hwnd);
    if (w == nullptr)
        return 0;
    // The font goes in by reference, so WM_SETFONT writes straight into this control's state.
    if (LRESULT result = 0; HandleTextControlMessage(hwnd, StateOf(*w).font, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_CREATE:
        LoadNamedBitmap(hwnd, *w);
        return 0;
    case WM_NCDESTROY:
        DropOwnImage(StateOf(*w));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse passes through to the window beneath, so the control gets no
        // clicks.
        return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_PAINT:
        Paint(hwnd, *w);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case STM_SETICON:
        return SetImage(hwnd, *w, reinterpret_cast<HANDLE>(wParam));
    case STM_SETIMAGE:
        return SetImage(hwnd, *w, reinterpret_cast<HANDLE>(lParam));
    case STM_GETICON:
    case STM_GETIMAGE:
        return reinterpret_cast<LRESULT>(StateOf(*w).image);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterStaticClass(ClassRegistry& classes) {
    WNDCLASSW c{};
    c.lpfnWndProc = &StaticProc;
    c.lpszClassName = u"Static";
    classes.Register(c);
}

} // namespace user
