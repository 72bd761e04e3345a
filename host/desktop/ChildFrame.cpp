#include "host/desktop/ChildFrame.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace Vantrel {

namespace {

constexpr const char16_t* kFrameClass = u"VantrelChildFrame";
constexpr const char16_t* kContentClass = u"VantrelFrameContent";
constexpr int kCloseWidth = 18;
constexpr int kCloseHeight = 14;
constexpr int kGrip = 12;          // the corner that sizes both ways
constexpr SIZE kSmallest{160, 90}; // of a frame sized by hand

bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

ChildFrame::ChildFrame(HWND parent, const RECT& rect, std::u16string title, Events events, bool closable,
                       bool movable)
    : mTitle(std::move(title)), mEvents(std::move(events)), mClosable(closable), mMovable(movable) {
    Create(kFrameClass, 0, mTitle.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect,
           parent, COLOR_BTNFACE);
    WNDCLASSW c{};
    c.lpfnWndProc = &DefWindowProcW;
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    c.lpszClassName = kContentClass;
    RegisterClassW(&c);
    mClient = CreateWindowExW(0, kContentClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1, 1,
                              Handle(), nullptr, nullptr, nullptr);
    Layout();
}

SIZE ChildFrame::FrameSizeFor(SIZE content) {
    return SIZE{content.cx + 2 * kBorder, content.cy + 2 * kBorder + kCaptionHeight};
}

void ChildFrame::SetTitle(std::u16string title) {
    mTitle = std::move(title);
    SetWindowTextW(Handle(), mTitle.c_str());
    InvalidateRect(Handle(), nullptr, FALSE);
}

void ChildFrame::SetActive(bool active) {
    if (active == mActive)
        return;
    mActive = active;
    InvalidateRect(Handle(), nullptr, FALSE);
}

RECT ChildFrame::CloseBox() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    const int top = kBorder + (kCaptionHeight - kCloseHeight) / 2;
    return RECT{client.right - kBorder - 3 - kCloseWidth, top, client.right - kBorder - 3,
                top + kCloseHeight};
}

void ChildFrame::SetContent(HWND content) {
    mContent = content;
    Layout();
}

void ChildFrame::Layout() {
    RECT client{};
    GetClientRect(Handle(), &client);
    const LONG width = std::max<LONG>(0, client.right - 2 * kBorder);
    const LONG height = std::max<LONG>(0, client.bottom - 2 * kBorder - kCaptionHeight);
    MoveWindow(mClient, kBorder, kBorder + kCaptionHeight, width, height, TRUE);
    if (mContent != nullptr && IsWindow(mContent))
        MoveWindow(mContent, 0, 0, width, height, TRUE);
}

void ChildFrame::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT all{};
    GetClientRect(Handle(), &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &all, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT caption{kBorder, kBorder, all.right - kBorder, kBorder + kCaptionHeight};
    FillRect(dc, &caption, GetSysColorBrush(mActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    HGDIOBJ oldFont = SelectObject(dc, BoldUiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(mActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text{caption.left + 6, caption.top, caption.right - (mClosable ? kCloseWidth + 8 : 4),
              caption.bottom};
    DrawTextW(dc, mTitle.c_str(), static_cast<int>(mTitle.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    if (mClosable) {
        RECT box = CloseBox();
        FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &box, GetSysColorBrush(mClosePressed ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
        HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        MoveToEx(dc, cx - 4, cy - 4, nullptr);
        LineTo(dc, cx + 4, cy + 4);
        MoveToEx(dc, cx + 4, cy - 4, nullptr);
        LineTo(dc, cx - 4, cy + 4);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    if (mMovable) {
        // The corner that sizes the frame: three short diagonal strokes.
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        for (int i = 1; i <= 3; ++i) {
            MoveToEx(dc, all.right - 1 - 3 * i, all.bottom - 1, nullptr);
            LineTo(dc, all.right - 1, all.bottom - 1 - 3 * i);
        }
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    EndPaint(Handle(), &ps);
}

ChildFrame::Drag ChildFrame::HitDrag(POINT p) const {
    if (!mMovable)
        return Drag::None;
    RECT all{};
    GetClientRect(Handle(), &all);
    const bool right = p.x >= all.right - kBorder, bottom = p.y >= all.bottom - kBorder;
    if (p.x >= all.right - kGrip && p.y >= all.bottom - kGrip)
        return Drag::SizeCorner;
    if (right)
        return Drag::SizeRight;
    if (bottom)
        return Drag::SizeBottom;
    if (p.y < kBorder + kCaptionHeight)
        return Drag::Move;
    return Drag::None;
}

void ChildFrame::Press(POINT p) {
    if (mEvents.activated)
        mEvents.activated();
    if (mClosable && Inside(CloseBox(), p)) {
        mClosePressed = true;
        SetCapture(Handle());
        InvalidateRect(Handle(), nullptr, FALSE);
        return;
    }
    mDrag = HitDrag(p);
    if (mDrag == Drag::None)
        return;
    GetCursorPos(&mDragFrom);
    GetWindowRect(Handle(), &mRectFrom);
    MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&mRectFrom), 2);
    SetCapture(Handle());
}

void ChildFrame::Follow(POINT screen) {
    const LONG dx = screen.x - mDragFrom.x, dy = screen.y - mDragFrom.y;
    const LONG width = mRectFrom.right - mRectFrom.left, height = mRectFrom.bottom - mRectFrom.top;
    switch (mDrag) {
    case Drag::Move: {
        // The caption stays reachable inside the parent.
        RECT parent{};
        GetClientRect(GetParent(Handle()), &parent);
        const LONG x =
            std::clamp<LONG>(mRectFrom.left + dx, 40 - width, std::max<LONG>(0, parent.right - 40));
        const LONG y =
            std::clamp<LONG>(mRectFrom.top + dy, 0, std::max<LONG>(0, parent.bottom - kCaptionHeight));
        SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        break;
    }
    case Drag::SizeRight:
    case Drag::SizeBottom:
    case Drag::SizeCorner: {
        const LONG w = mDrag == Drag::SizeBottom ? width : std::max<LONG>(kSmallest.cx, width + dx);
        const LONG h = mDrag == Drag::SizeRight ? height : std::max<LONG>(kSmallest.cy, height + dy);
        SetWindowPos(Handle(), nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        break;
    }
    case Drag::None:
        break;
    }
}

LRESULT ChildFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Layout();
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(PointOf(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (mEvents.activated)
            mEvents.activated();
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == Handle() && mDrag != Drag::None) {
            POINT screen{};
            GetCursorPos(&screen);
            Follow(screen);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == Handle()) {
            const bool close = mClosePressed && Inside(CloseBox(), PointOf(lParam));
            mClosePressed = false;
            mDrag = Drag::None;
            ReleaseCapture();
            InvalidateRect(Handle(), nullptr, FALSE);
            if (close && mEvents.closing)
                mEvents.closing(); // may destroy this frame
        }
        return 0;
    case WM_SETCURSOR: {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(Handle(), &p);
        switch (HitDrag(p)) {
        case Drag::SizeRight:
            SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        case Drag::SizeBottom:
            SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
            return TRUE;
        case Drag::SizeCorner:
            SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
            return TRUE;
        default:
            return Default(message, wParam, lParam);
        }
    }
    case WM_CAPTURECHANGED:
        mDrag = Drag::None;
        mClosePressed = false;
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

} // namespace Vantrel
