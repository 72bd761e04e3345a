/*
 * Draws and runs a child window's own caption, border and buttons inside a parent window, with the
 * content held in an inner window below the caption. Mouse messages enter through OnMessage: Press
 * picks a box or a drag, Follow moves or sizes the frame while the capture is held, and the
 * button's release carries out the box or reports the new place. SetState switches mState before
 * the window gets its new size, because the WM_SIZE that follows runs Layout, which reads it. The
 * owner hears of activation, closing and placing through optional callbacks.
 */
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

// The right and bottom edges are outside, so an empty RECT{} contains no point; BoxAt relies on
// this for boxes the frame does not have.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The coordinates are signed: under mouse capture the pointer can be left of or above the frame,
// and LOWORD would turn -5 into 65531.
POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

ChildFrame::ChildFrame(HWND parent, const RECT& rect, std::u16string title, Events events, bool closable,
                       bool movable)
    : mTitle(std::move(title)), mEvents(std::move(events)), mClosable(closable), mMovable(movable) {
    // The outer window comes first, since the inner one is created as a child of its handle.
    Create(kFrameClass, 0, mTitle.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect,
           parent, COLOR_BTNFACE);
    WNDCLASSW c{};
    c.lpfnWndProc = &DefWindowProcW;
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    c.lpszClassName = kContentClass;
    // Runs for each frame. Once the class exists the call fails, which is ignored, and the window
    // below uses the class already registered.
    RegisterClassW(&c);
    // The 1 by 1 size is a placeholder; Layout gives the window its real place.
    mClient = CreateWindowExW(0, kContentClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1, 1,
                              Handle(), nullptr, nullptr, nullptr);
    Layout();
}

// The inverse of the subtraction in Layout: a border on both sides, and the caption once in the
// height. The two must change together.
SIZE ChildFrame::FrameSizeFor(SIZE content) {
    return SIZE{content.cx + 2 * kBorder, content.cy + 2 * kBorder + kCaptionHeight};
}

void ChildFrame::SetTitle(std::u16string title) {
    mTitle = std::move(title);
    // The window text is kept equal to mTitle, but Paint draws the caption from mTitle, hence the
    // invalidation.
    SetWindowTextW(Handle(), mTitle.c_str());
    InvalidateRect(Handle(), nullptr, FALSE);
}

void ChildFrame::SetActive(bool active) {
    if (active == mActive)
        return;
    mActive = active;
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The caption's boxes from the right: the close box, then (movable) maximise and minimise.
RECT ChildFrame::CloseBox() const {
    // Computed even for a frame that cannot be closed, because the other boxes are placed relative
    // to it; callers check mClosable themselves.
    RECT client{};
    GetClientRect(Handle(), &client);
    const int top = kBorder + (kCaptionHeight - kCloseHeight) / 2;
    return RECT{client.right - kBorder - 3 - kCloseWidth, top, client.right - kBorder - 3,
                top + kCloseHeight};
}

namespace {

// Shifts a box left by whole places of 20 pixels, its width of 18 and a gap of 2. With boxes = 2,
// a left edge at 100 becomes 60; with 0 the box stays where it is.
RECT LeftOf(const RECT& box, int boxes) {
    const LONG dx = boxes * (kCloseWidth + 2);
    return RECT{box.left - dx, box.top, box.right - dx, box.bottom};
}

} // namespace

RECT ChildFrame::MaximiseBox() const {
    // Without a close box the maximise box takes its place at the right end, and minimise moves up
    // with it.
    return mMovable ? LeftOf(CloseBox(), mClosable ? 1 : 0) : RECT{};
}

RECT ChildFrame::MinimiseBox() const {
    return mMovable ? LeftOf(CloseBox(), mClosable ? 2 : 1) : RECT{};
}

ChildFrame::Box ChildFrame::BoxAt(POINT p) const {
    if (mClosable && Inside(CloseBox(), p))
        return Box::Close;
    if (Inside(MaximiseBox(), p))
        return Box::Maximise;
    if (Inside(MinimiseBox(), p))
        return Box::Minimise;
    return Box::None;
}

void ChildFrame::SetState(State state) {
    // The place to restore is saved only on leaving Normal. Going from maximised to minimised
    // keeps the earlier rectangle, so Restore does not bring back the parent-filling size.
    if (mState == State::Normal && state != State::Normal) {
        GetWindowRect(Handle(), &mRestored);
        // GetWindowRect gives screen coordinates, while SetWindowPos takes a child's place in its
        // parent's client coordinates.
        MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&mRestored), 2);
    }
    mState = state;
    Layout();
    InvalidateRect(Handle(), nullptr, FALSE);
}

void ChildFrame::Maximise() {
    if (!mMovable || mState == State::Maximised)
        return;
    SetState(State::Maximised);
    // Changes the stacking order alone, bringing the frame above its siblings; FitParent sets the
    // place and leaves the order as it is.
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    FitParent();
}

void ChildFrame::Minimise() {
    if (!mMovable || mState == State::Minimised)
        return;
    SetState(State::Minimised);
    // Slot 0 is the bottom left corner, whatever else is minimised there; another slot takes a
    // further call of PlaceMinimised.
    PlaceMinimised(0);
}

void ChildFrame::Restore() {
    if (mState == State::Normal)
        return;
    SetState(State::Normal);
    SetWindowPos(Handle(), nullptr, mRestored.left, mRestored.top, mRestored.right - mRestored.left,
                 mRestored.bottom - mRestored.top, SWP_NOZORDER);
}

// Slots fill rows from the left, starting at the parent's bottom and going up. With three to a
// row, slot 4 is column 1 of the second row, so its top is two heights above the bottom.
void ChildFrame::PlaceMinimised(int slot) {
    if (mState != State::Minimised)
        return;
    RECT parent{};
    GetClientRect(GetParent(Handle()), &parent);
    const int height = kCaptionHeight + 2 * kBorder;
    // At least one to a row, or a parent narrower than a minimised frame would cause a division by
    // zero.
    const int perRow = std::max<int>(1, parent.right / kMinimisedWidth);
    const int x = slot % perRow * kMinimisedWidth, y = parent.bottom - (slot / perRow + 1) * height;
    SetWindowPos(Handle(), nullptr, x, std::max(0, y), kMinimisedWidth, height, SWP_NOZORDER);
}

// Does nothing unless the frame is maximised, so it can be called again on a change of the
// parent's size without checking the state first.
void ChildFrame::FitParent() {
    if (mState != State::Maximised)
        return;
    RECT parent{};
    GetClientRect(GetParent(Handle()), &parent);
    SetWindowPos(Handle(), nullptr, 0, 0, parent.right, parent.bottom, SWP_NOZORDER);
}

// byHand is true after a drag that changed the rectangle, false after a box or a double-click
// changed the state.
void ChildFrame::Placed(bool byHand) {
    if (mEvents.placed)
        mEvents.placed(byHand);
}

void ChildFrame::SetContent(HWND content) {
    // The content is placed at 0, 0 of its own parent, which suits a window created inside
    // mClient; it is not given a new parent here.
    mContent = content;
    Layout();
}

void ChildFrame::Layout() {
    // A minimised frame keeps its content's size and hides it.
    ShowWindow(mClient, mState == State::Minimised ? SW_HIDE : SW_SHOW);
    if (mState == State::Minimised)
        return;
    RECT client{};
    GetClientRect(Handle(), &client);
    // A frame smaller than its borders and caption gives a content size of zero, not a negative
    // one.
    const LONG width = std::max<LONG>(0, client.right - 2 * kBorder);
    const LONG height = std::max<LONG>(0, client.bottom - 2 * kBorder - kCaptionHeight);
    MoveWindow(mClient, kBorder, kBorder + kCaptionHeight, width, height, TRUE);
    // mContent is not cleared when its window is destroyed, so the handle is checked before use.
    if (mContent != nullptr && IsWindow(mContent))
        MoveWindow(mContent, 0, 0, width, height, TRUE);
}

void ChildFrame::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT all{};
    GetClientRect(Handle(), &all);
    // The whole face is filled here because WM_ERASEBKGND erases nothing. The brushes from
    // GetSysColorBrush belong to the system and are not deleted.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &all, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT caption{kBorder, kBorder, all.right - kBorder, kBorder + kCaptionHeight};
    FillRect(dc, &caption, GetSysColorBrush(mActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    HGDIOBJ oldFont = SelectObject(dc, BoldUiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(mActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const int boxes = (mClosable ? 1 : 0) + (mMovable ? 2 : 0);
    // Keeps the title clear of the boxes: three boxes take 3 * 20 + 6 = 66 pixels from the right,
    // none takes 4.
    RECT text{caption.left + 6, caption.top, caption.right - (boxes > 0 ? boxes * (kCloseWidth + 2) + 6 : 4),
              caption.bottom};
    DrawTextW(dc, mTitle.c_str(), static_cast<int>(mTitle.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    if (mClosable)
        PaintBox(dc, Box::Close);
    if (mMovable) {
        PaintBox(dc, Box::Maximise);
        PaintBox(dc, Box::Minimise);
    }
    if (mMovable && mState == State::Normal) {
        // The corner that sizes the frame: three short diagonal strokes.
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The strokes start 4, 7 and 10 pixels from the right edge, within the 12 pixels of kGrip
        // that HitDrag accepts.
        for (int i = 1; i <= 3; ++i) {
            MoveToEx(dc, all.right - 1 - 3 * i, all.bottom - 1, nullptr);
            LineTo(dc, all.right - 1, all.bottom - 1 - 3 * i);
        }
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    EndPaint(Handle(), &ps);
}

// A box's face and its mark: a cross, a square (maximise), a bar (minimise), or two squares (restore).
void ChildFrame::PaintBox(HDC dc, Box which) {
    RECT box = which == Box::Close ? CloseBox() : which == Box::Maximise ? MaximiseBox() : MinimiseBox();
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &box, GetSysColorBrush(mPressed == which ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // In these states the box leads back to Normal, as the release handling in OnMessage does, so
    // it shows the restore mark.
    const bool restores = (which == Box::Maximise && mState == State::Maximised) ||
                          (which == Box::Minimise && mState == State::Minimised);
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    if (which == Box::Close) {
        HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, cx - 4, cy - 4, nullptr);
        LineTo(dc, cx + 4, cy + 4);
        MoveToEx(dc, cx + 4, cy - 4, nullptr);
        LineTo(dc, cx - 4, cy + 4);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    } else if (restores) {
        const RECT back{cx - 2, cy - 5, cx + 5, cy + 2}, front{cx - 5, cy - 2, cx + 2, cy + 5};
        FrameRect(dc, &back, ink);
        // Filling the front square hides the part of the back one that it overlaps, so the order
        // of these calls matters.
        FillRect(dc, &front, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(dc, &front, ink);
    } else if (which == Box::Maximise) {
        const RECT mark{cx - 5, cy - 4, cx + 5, cy + 5}, top{cx - 5, cy - 4, cx + 5, cy - 2};
        FrameRect(dc, &mark, ink);
        FillRect(dc, &top, ink);
    } else {
        const RECT bar{cx - 4, cy + 2, cx + 4, cy + 4};
        FillRect(dc, &bar, ink);
    }
}

ChildFrame::Drag ChildFrame::HitDrag(POINT p) const {
    if (!mMovable || mState != State::Normal)
        return Drag::None;
    RECT all{};
    GetClientRect(Handle(), &all);
    const bool right = p.x >= all.right - kBorder, bottom = p.y >= all.bottom - kBorder;
    // The corner goes first because it overlaps both edges. The edges go before the caption, so
    // the right border beside the caption sizes the frame; the left and top borders do not size.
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
    // A box wins over a drag, since the boxes lie on the caption, where HitDrag would answer Move.
    if (const Box box = BoxAt(p); box != Box::None) {
        mPressed = box;
        SetCapture(Handle());
        InvalidateRect(Handle(), nullptr, FALSE);
        return;
    }
    mDrag = HitDrag(p);
    if (mDrag == Drag::None)
        return;
    // The start is kept in screen coordinates: the frame moves under the pointer, so client
    // coordinates would shift during the drag.
    GetCursorPos(&mDragFrom);
    GetWindowRect(Handle(), &mRectFrom);
    MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&mRectFrom), 2);
    SetCapture(Handle());
}

// A double-click on the caption maximises a frame, or restores a minimised or maximised one.
void ChildFrame::DoubleClick(POINT p) {
    // The second of two quick clicks arrives as a double-click, so on a box or outside the caption
    // it is treated as a plain press; otherwise that click would be lost.
    if (!mMovable || p.y >= kBorder + kCaptionHeight || BoxAt(p) != Box::None) {
        Press(p);
        return;
    }
    if (mEvents.activated)
        mEvents.activated();
    mState == State::Normal ? Maximise() : Restore();
    Placed(false);
}

void ChildFrame::Follow(POINT screen) {
    // Offsets count from the start of the drag, not from the last move, so nothing accumulates and
    // a frame held at a limit follows again once the pointer comes back.
    const LONG dx = screen.x - mDragFrom.x, dy = screen.y - mDragFrom.y;
    const LONG width = mRectFrom.right - mRectFrom.left, height = mRectFrom.bottom - mRectFrom.top;
    switch (mDrag) {
    case Drag::Move: {
        // The caption stays reachable inside the parent.
        RECT parent{};
        GetClientRect(GetParent(Handle()), &parent);
        // At least 40 pixels stay inside the parent on either side: a frame 300 wide can go left
        // to x = -260. The max with 0 keeps the upper limit from going negative in a very small
        // parent.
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
        // Each edge changes its own dimension, and the corner both. A frame 300 wide dragged 200
        // to the left stops at 160, the smallest width.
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
        Press(PointOf(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        DoubleClick(PointOf(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (mEvents.activated)
            mEvents.activated();
        return 0;
    case WM_MOUSEMOVE:
        // A move counts only while this window holds the capture and a drag is on; a pressed box
        // also holds the capture but leaves mDrag at None.
        if (GetCapture() == Handle() && mDrag != Drag::None) {
            POINT screen{};
            GetCursorPos(&screen);
            Follow(screen);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == Handle()) {
            // A box acts only if the button is released over the box it was pressed on; sliding
            // off cancels it.
            const Box released =
                mPressed != Box::None && BoxAt(PointOf(lParam)) == mPressed ? mPressed : Box::None;
            // What the release needs is copied before ReleaseCapture, which sends
            // WM_CAPTURECHANGED at once and so clears mDrag and mPressed.
            const bool dragged = mDrag != Drag::None;
            RECT now{};
            GetWindowRect(Handle(), &now);
            MapWindowPoints(nullptr, GetParent(Handle()), reinterpret_cast<POINT*>(&now), 2);
            mPressed = Box::None;
            mDrag = Drag::None;
            ReleaseCapture();
            InvalidateRect(Handle(), nullptr, FALSE);
            switch (released) {
            case Box::Close:
                if (mEvents.closing)
                    mEvents.closing(); // may destroy this frame
                // Nothing may touch the members after the callback, so this returns directly.
                return 0;
            case Box::Maximise:
                mState == State::Maximised ? Restore() : Maximise();
                Placed(false);
                return 0;
            case Box::Minimise:
                mState == State::Minimised ? Restore() : Minimise();
                Placed(false);
                return 0;
            case Box::None:
                break;
            }
            // A click on the caption without movement also starts and ends a drag; comparing the
            // rectangles keeps it from being reported as a placing.
            if (dragged && (now.left != mRectFrom.left || now.top != mRectFrom.top ||
                            now.right != mRectFrom.right || now.bottom != mRectFrom.bottom))
                Placed(true);
        }
        return 0;
    case WM_SETCURSOR: {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(Handle(), &p);
        // HitDrag also decides the cursor, so the sizing arrows show exactly where a press would
        // size the frame; the caption keeps the default cursor.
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
    // Also arrives when another window takes the capture mid-drag. The frame then stays where it
    // got to, and the later button release is ignored because the capture is gone.
    case WM_CAPTURECHANGED:
        mDrag = Drag::None;
        mPressed = Box::None;
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

} // namespace Vantrel
