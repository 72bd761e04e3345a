/*
 * Moves an inverted outline from one rectangle to another, one frame per Step call. The first call
 * only asks for a delay, the next lets Begin choose the window and save its background, and later
 * ones wipe the previous frame and draw the next until Finish frees what was saved. Play runs this
 * loop with Sleep, while another caller can wait by itself for the time Step gives. mNext and
 * mShown record what is on the window, so Step and Stop wipe only what was drawn.
 */
#include "document/comments/CommentAnimation.h"

#include <new>

#include "platform/gdi/gdi.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_api.h"
#include "platform/user/timer_api.h"
#include "platform/user/window_api.h"

namespace StrevClient {
namespace {

// Edge a + (b - a) * step / 10, the product truncated toward zero.
LONG Between(LONG a, LONG b, int step) {
    // Widened to long long so the product cannot overflow. From 10 to 25, step 3 gives 10 + 45 /
    // 10 = 14; from 25 to 10 it gives 25 - 4 = 21.
    return a + static_cast<LONG>((static_cast<long long>(b) - a) * step / CommentAnimation::kFrames);
}

bool ShownAndNotMinimised(HWND hwnd) {
    return hwnd != nullptr && IsWindow(hwnd) && IsWindowVisible(hwnd) && !IsIconic(hwnd);
}

// The window itself or its nearest ancestor with a sizing frame.
HWND FrameWindow(HWND hwnd) {
    // For a popup GetParent gives the owner, so the search can go on into the owning window. When
    // no window has a sizing frame, the null result makes Begin fail through Shows.
    for (HWND w = hwnd; w != nullptr; w = GetParent(w)) {
        WINDOWINFO info{};
        info.cbSize = sizeof info;
        if (GetWindowInfo(w, &info) && (info.dwStyle & WS_THICKFRAME) != 0)
            return w;
    }
    return nullptr;
}

LONG Width(const RECT& r) {
    return r.right - r.left;
}

LONG Height(const RECT& r) {
    return r.bottom - r.top;
}

// A device context over the whole window, drawing inverted with a 2-pixel pen and no fill.
class InvertingDC {
public:
    // Members are initialised in declaration order, which must keep mDC and mPen ahead of the
    // SelectObject calls using them. R2_NOT inverts the pixels whatever the pen's colour, so the
    // same line drawn twice restores them.
    explicit InvertingDC(HWND window)
        : mWindow(window), mDC(GetWindowDC(window)), mPen(CreatePen(PS_SOLID, 2, 0)),
          mOldPen(SelectObject(mDC, mPen)), mOldBrush(SelectObject(mDC, GetStockObject(NULL_BRUSH))),
          mOldRop(SetROP2(mDC, R2_NOT)) {}
    InvertingDC(const InvertingDC&) = delete;
    InvertingDC& operator=(const InvertingDC&) = delete;
    ~InvertingDC() {
        // Batched drawing goes out before the context is released, and the pen is deselected first
        // because a selected pen cannot be deleted.
        GdiFlush();
        SetROP2(mDC, mOldRop);
        SelectObject(mDC, mOldBrush);
        SelectObject(mDC, mOldPen);
        DeleteObject(mPen);
        ReleaseDC(mWindow, mDC);
    }
    HDC Get() const { return mDC; }

private:
    HWND mWindow;
    HDC mDC;
    HPEN mPen;
    HGDIOBJ mOldPen;
    HGDIOBJ mOldBrush;
    int mOldRop;
};

void Outline(HDC dc, const RECT& r) {
    // Polyline does not close a figure, hence the repeated first corner.
    const POINT outline[] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    Polyline(dc, outline, 5);
}

} // namespace

ComPtr<CommentAnimation> CommentAnimation::Make(HWND window, Target target, Shape shape, const RECT& from,
                                                const RECT& to, DWORD milliseconds) {
    if (!ShownAndNotMinimised(window))
        return {};
    auto* made = new (std::nothrow) CommentAnimation(window, target, shape, from, to, milliseconds);
    if (made == nullptr)
        return {};
    made->AddRef();
    return ComPtr<CommentAnimation>::Adopt(made);
}

// Whole milliseconds only: 505 gives 50 per frame, and a duration below 10 gives 0, frames without
// a pause.
CommentAnimation::CommentAnimation(HWND window, Target target, Shape shape, const RECT& from, const RECT& to,
                                   DWORD milliseconds)
    : mWindow(window), mTarget(target), mShape(shape), mFrom(from), mTo(to), mStep(milliseconds / kFrames) {}

CommentAnimation::~CommentAnimation() {
    // Wipes a frame still showing when the last reference goes in mid-animation.
    Stop();
}

HRESULT CommentAnimation::QueryInterface(REFIID iid, void** out) {
    return Ovo::QueryInterfaceMap({{IID_ICommentAnimation, static_cast<ICommentAnimation*>(this)}}, iid, out);
}

RECT CommentAnimation::Frame(int i) const {
    // Frame 0 is mFrom; the last frame drawn is 9, nine tenths of the way, so mTo itself is not
    // drawn. Needs the origin that Begin sets.
    RECT r{Between(mFrom.left, mTo.left, i), Between(mFrom.top, mTo.top, i),
           Between(mFrom.right, mTo.right, i), Between(mFrom.bottom, mTo.bottom, i)};
    OffsetRect(&r, mOrigin.x, mOrigin.y);
    return r;
}

bool CommentAnimation::Shows() const {
    return ShownAndNotMinimised(mWindow) && ShownAndNotMinimised(mDrawn);
}

bool CommentAnimation::Begin() {
    mDrawn = mTarget == Target::Frame ? FrameWindow(mWindow) : mWindow;
    if (!Shows())
        return false;
    WINDOWINFO info{};
    info.cbSize = sizeof info;
    GetWindowInfo(mDrawn, &info);
    // From the window's client area to the drawn window's (non-client) coordinates.
    mOrigin = POINT{0, 0};
    // MapWindowPoints gives a point in mDrawn's client area, while GetWindowDC counts from the
    // window's outer corner. A window at (100, 100) whose client area starts at (108, 131) adds 8
    // and 31.
    MapWindowPoints(mWindow, mDrawn, &mOrigin, 1);
    mOrigin.x += info.rcClient.left - info.rcWindow.left;
    mOrigin.y += info.rcClient.top - info.rcWindow.top;
    if (mShape == Shape::Ellipse) {
        const RECT first = Frame(0);
        const HDC dc = GetWindowDC(mDrawn);
        mSaved = CreateCompatibleDC(dc);
        // Made from the window's context, as a new memory context would give a monochrome bitmap.
        // Only the first frame's area is kept, so an ellipse must stay within its first rectangle
        // to be wiped fully.
        mBackground = CreateCompatibleBitmap(dc, Width(first), Height(first));
        mOldBitmap = SelectObject(mSaved, mBackground);
        BitBlt(mSaved, 0, 0, Width(first), Height(first), dc, first.left, first.top, SRCCOPY);
        ReleaseDC(mDrawn, dc);
    }
    return true;
}

void CommentAnimation::Draw(int i) {
    const InvertingDC dc(mDrawn);
    const RECT r = Frame(i);
    if (mShape == Shape::Ellipse)
        Ellipse(dc.Get(), r.left + 1, r.top, r.right, r.bottom);
    else
        Outline(dc.Get(), r);
}

void CommentAnimation::Wipe(int i) {
    // An outline is wiped by inverting it again at the same place, so i must be the frame drawn
    // last. The ellipse is copied back from the bitmap, and SRCCOPY is not affected by the R2_NOT
    // mode.
    const InvertingDC dc(mDrawn);
    if (mShape == Shape::Ellipse) {
        const RECT first = Frame(0);
        BitBlt(dc.Get(), first.left, first.top, Width(first), Height(first), mSaved, 0, 0, SRCCOPY);
    } else {
        Outline(dc.Get(), Frame(i));
    }
}

// S_OK means call again after the wait, S_FALSE that the animation is over. A full run takes
// twelve calls: one for the delay, ten drawing frames 0 to 9, and one wiping frame 9.
HRESULT CommentAnimation::Step(DWORD* wait) {
    if (wait != nullptr)
        *wait = 0;
    if (mOver)
        return S_FALSE;
    if (mNext < 0) {
        GdiFlush();
        mNext = 0;
        if (wait != nullptr)
            *wait = kDelay;
        return S_OK;
    }
    // mNext is 0 for a single call, so Begin runs once; later calls only check that both windows
    // still show.
    if (mNext == 0 ? !Begin() : !Shows()) {
        Finish(); // nothing shows: nothing to draw or wipe
        return S_FALSE;
    }
    if (mShown)
        Wipe(mNext - 1);
    // Cleared before Finish can run, or Stop in the destructor would invert the wiped outline
    // again and leave it visible.
    mShown = false;
    if (mNext == kFrames) {
        Finish();
        return S_FALSE;
    }
    Draw(mNext++);
    mShown = true;
    if (wait != nullptr)
        *wait = mStep;
    return S_OK;
}

HRESULT CommentAnimation::Stop() {
    // A second call finds mShown false and mSaved null and draws nothing.
    if (mShown && Shows())
        Wipe(mNext - 1);
    mShown = false;
    Finish();
    return S_OK;
}

void CommentAnimation::Finish() {
    mOver = true;
    if (mSaved == nullptr)
        return;
    // The old bitmap goes back first, since a bitmap selected into a context cannot be deleted.
    SelectObject(mSaved, mOldBitmap);
    DeleteObject(mBackground);
    DeleteDC(mSaved);
    mSaved = nullptr;
    mBackground = nullptr;
}

void CommentAnimation::Play() {
    DWORD wait = 0;
    while (Step(&wait) == S_OK)
        Sleep(wait);
}

} // namespace StrevClient
