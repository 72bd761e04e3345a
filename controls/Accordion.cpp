/*
 * A collapsible panel: a header with a title, chevron and status icon, and below it a content
 * window that the parent supplies when the panel opens. A click flips the expanded state, tells
 * the parent through WM_NOTIFY and starts a timer, whose ticks move the window's height from
 * mStartHeight to mTargetHeight. The two heights are equal when nothing is moving, and the size
 * handlers rely on that to tell a resting panel from an animated one. Painting keeps mPaintedHot,
 * the highlight last drawn, apart from mHot, the highlight wanted, so that the header can fade
 * from one to the other.
 */
#include "controls/Accordion.h"

#include <algorithm>
#include <cmath>

#include "controls/BalloonHelp.h"
#include "controls/GdiPlusBitmap.h"
#include "controls/GdiplusStarter.h"
#include "controls/UxThemeDLL.h"
#include "controls/WindowText.h"
#include "module/ModuleInstance.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/text.h"
#include "resources/ModuleImages.h"

namespace OvoControls {
namespace {

// Length of the header's cross-fade when its highlight changes; a repaint without such a change
// uses 0 instead.
constexpr DWORD kFadeMs = 80;

// A PNG resource of the library, copied once into premultiplied ARGB.
std::unique_ptr<Gdiplus::Bitmap> LoadIcon(WORD id) {
    // GDI+ has to be running before any bitmap is made. A resource that cannot be loaded gives
    // null, and the callers then draw no icon.
    EnsureGdiplusStarted();
    TGdiPlusBitmapResource png;
    if (!png.LoadPngResource(MAKEINTRESOURCEW(id), Tarvik::ModuleInstance()))
        return nullptr;
    const int w = static_cast<int>(png.Get()->GetWidth()), h = static_cast<int>(png.Get()->GetHeight());
    auto copy = std::make_unique<Gdiplus::Bitmap>(w, h, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics(copy.get()).DrawImage(png.Get(), 0, 0, w, h);
    return copy;
}

// Right and bottom edges are outside, as usual for a RECT, so an empty rectangle contains no
// point.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Gradient vertices take 16 bits a channel, so each 8-bit value moves to the high byte: 0xF0
// becomes 0xF000.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
    return TRIVERTEX{x,
                     y,
                     static_cast<COLOR16>(GetRValue(c) << 8),
                     static_cast<COLOR16>(GetGValue(c) << 8),
                     static_cast<COLOR16>(GetBValue(c) << 8),
                     0};
}

} // namespace

Accordion::Accordion() : mChevron(LoadIcon(Tarvik::kChevronPng)) {}

Accordion::~Accordion() {
    if (mTitleFont != nullptr)
        DeleteObject(mTitleFont);
}

int Accordion::ClientHeight() const {
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    return r.bottom - r.top;
}

// The header strip in client coordinates, cut short when the window is lower than the header.
RECT Accordion::HeaderRect() const {
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    r.bottom = std::min<LONG>(r.bottom, r.top + mHeaderHeight);
    return r;
}

// Spacing in proportion to the title font. lfHeight is negative when it gives the character
// height, so -12 yields 9 (9.6 cut off). The font must exist already, so this works only after
// OnCreate.
int Accordion::Margin() const {
    LOGFONTW f{};
    GetObjectW(mTitleFont, sizeof f, &f);
    return static_cast<int>(-0.8 * f.lfHeight);
}

// The height the window is created with becomes the height of the header and of the collapsed
// panel, so the creator chooses it through cy.
LRESULT Accordion::OnCreate(UINT, WPARAM, LPARAM lParam, BOOL&) {
    OvoLinkingUtils::StartBufferedPainting();
    LOGFONTW f{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof f, &f, 0);
    // Segoe UI has its semibold cut as a face of its own, chosen by name; other fonts are asked
    // for weight 600.
    if (win32::SameIgnoringCase(std::u16string(f.lfFaceName), u"Segoe UI")) {
        const std::u16string semibold = u"Segoe UI Semibold";
        // Clearing the whole array first leaves the shorter copy terminated.
        std::fill(std::begin(f.lfFaceName), std::end(f.lfFaceName), u'\0');
        std::copy(semibold.begin(), semibold.end(), f.lfFaceName);
    } else {
        f.lfWeight = 600;
    }
    mTitleFont = CreateFontIndirectW(&f);
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    mCollapsedHeight = mStartHeight = mTargetHeight = mHeaderHeight = create->cy;
    mWidth = create->cx;
    // The window may appear under a resting pointer, before any mouse message arrives, so the
    // highlight is worked out here.
    POINT cursor{};
    GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    mHot = Contains(HeaderRect(), cursor);
    return 0;
}

// Balances the buffered painting started in OnCreate. Child windows are already destroyed when
// this message comes, so the content handle is only forgotten.
LRESULT Accordion::OnNcDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    OvoLinkingUtils::EndBufferedPainting();
    mContent = nullptr;
    handled = FALSE; // the window's own clean-up runs too
    return 0;
}

// Sends the notification and waits for the answer: the parent may write a window into the
// structure's content field, which lives only for this call. Callers that expect no window pass no
// pointer.
UINT Accordion::Notify(UINT code, HWND* content) {
    AccordionNotify n{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code, nullptr};
    ::SendMessageW(GetParent(), WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n));
    if (content != nullptr)
        *content = n.content;
    return code;
}

void Accordion::StartAnimation() {
    mAnimStart = GetTickCount();
    SetTimer(kAnimationTimer, 0);
    mEatNextUp = false;
}

// mExpanded changes before the parent is told, so a nested call for the same state returns at
// once.
void Accordion::SetExpanded(bool expand) {
    if (expand == mExpanded)
        return;
    mExpanded = expand;
    HWND offered = nullptr;
    if (expand)
        Notify(kExpanding, &offered);
    else
        Notify(kCollapsing);
    // A window is adopted only when none is held. Reopening during a collapse keeps the old
    // content, since OnTimer destroys it only at the end.
    if (expand && offered != nullptr && ::IsWindow(offered) && mContent == nullptr) {
        mContent = offered;
        ::SetParent(mContent, m_hWnd);
        // The content starts right below the header and leaves a pixel free on the left and right
        // for the border that PaintBody draws. It keeps its own height.
        RECT own{}, content{};
        ::GetClientRect(m_hWnd, &own);
        ::GetClientRect(mContent, &content);
        ::SetWindowPos(mContent, nullptr, 1, mHeaderHeight, own.right - 2, content.bottom,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    mTargetHeight = mCollapsedHeight;
    if (expand) {
        RECT content{0, 0, 0, 0};
        if (::IsWindow(mContent))
            ::GetClientRect(mContent, &content);
        // The extra pixel is the bottom border: a collapsed height of 30 and content of 200 give
        // 231. Without content the target is 31.
        mTargetHeight += content.bottom + 1;
    }
    StartAnimation();
}

LRESULT Accordion::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&) {
    // A double click arrives as down, up, double click, up. OnLButtonDblClk sets this flag so that
    // the second release does not undo the toggle made by the first.
    if (mEatNextUp) {
        mEatNextUp = false;
        return 0;
    }
    // A click during an animation reverses it, because the moving states count with the state they
    // lead to.
    if (mAnimState == kCollapsed || mAnimState == kCollapsingState) {
        mAnimState = kExpandingState;
        SetExpanded(true);
    } else {
        mAnimState = kCollapsingState;
        SetExpanded(false);
    }
    mEatNextUp = false;
    return 0;
}

LRESULT Accordion::OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&) {
    mEatNextUp = true;
    return 0;
}

LRESULT Accordion::OnTimer(UINT, WPARAM id, LPARAM, BOOL& handled) {
    if (id != kAnimationTimer) {
        handled = FALSE;
        return 0;
    }
    // The height follows elapsed time, not the number of ticks, so slow painting skips steps and
    // does not prolong the animation. The unsigned difference stays right when the tick count
    // wraps. From 30 to 231, half the time gives 30 + 100 = 130.
    const DWORD e = GetTickCount() - mAnimStart;
    int h = mTargetHeight;
    if (e < kAnimationMs)
        h = mStartHeight +
            static_cast<int>((mTargetHeight - mStartHeight) / static_cast<double>(kAnimationMs) * e);
    h = std::max(h, mCollapsedHeight);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // SWP_NOSENDCHANGING keeps this step from reaching OnWindowPosChanging, which would take it
    // for an outside resize and stop the timer.
    SetWindowPos(nullptr, 0, 0, client.right, h,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (e >= kAnimationMs) {
        mStartHeight = h;
        KillTimer(kAnimationTimer);
        // The content lives until the collapse has finished, so it stays visible while the panel
        // closes over it.
        if (!mExpanded && mContent != nullptr) {
            ::DestroyWindow(mContent);
            mContent = nullptr;
        }
        mAnimState = mExpanded ? kExpanded : kCollapsed;
    }
    // Sent after every step; at the last one the state is already settled and collapsed content is
    // gone.
    Notify(kStepped);
    return 0;
}

// Animates to the content's present height after it has changed. A collapsed panel has nothing to
// fit and leaves the message unhandled.
LRESULT Accordion::OnRelayout(UINT, WPARAM, LPARAM, BOOL& handled) {
    if (!mExpanded) {
        handled = FALSE;
        return 0;
    }
    RECT content{0, 0, 0, 0};
    if (::IsWindow(mContent))
        ::GetClientRect(mContent, &content);
    mTargetHeight = mHeaderHeight + 1 + content.bottom;
    mAnimStart = GetTickCount();
    SetTimer(kAnimationTimer, 0);
    return 0;
}

LRESULT Accordion::OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL&) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (pos->flags & SWP_NOSIZE)
        return 0;
    // At rest and collapsed, the panel holds its header height whatever height is asked for.
    if (!mExpanded && mStartHeight == mTargetHeight)
        pos->cy = mHeaderHeight;
    if (pos->cy != ClientHeight()) { // an outside resize wins over the animation
        mStartHeight = mTargetHeight = pos->cy;
        KillTimer(kAnimationTimer);
        mAnimState = mExpanded ? kExpanded : kCollapsed;
    }
    return 0;
}

// Keeps the content two pixels narrower than the panel, for the side borders, and leaves its
// height alone.
LRESULT Accordion::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (mContent == nullptr)
        return 0;
    const int w = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
    RECT content{};
    ::GetClientRect(mContent, &content);
    if (content.right != w - 2)
        ::SetWindowPos(mContent, nullptr, 0, 0, w - 2, content.bottom,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The chevron sits at the right edge, so a new width moves it and the whole header is redrawn.
    if (w != mWidth) {
        InvalidateHeader(true);
        mWidth = w;
    }
    return 0;
}

// Both strings set the error; a null for either one clears it.
LRESULT Accordion::OnSetTexts(UINT, WPARAM title, LPARAM text, BOOL&) {
    if (title != 0 && text != 0) {
        mErrorTitle = reinterpret_cast<LPCWSTR>(title);
        mErrorText = reinterpret_cast<LPCWSTR>(text);
        mError = true;
    } else {
        mError = false;
    }
    InvalidateHeader(true);
    return 0;
}

LRESULT Accordion::OnSetFlag(UINT, WPARAM done, LPARAM, BOOL&) {
    mDone = done != 0;
    InvalidateHeader(true);
    return 0;
}

void Accordion::InvalidateHeader(bool erase) {
    const RECT header = HeaderRect();
    ::InvalidateRect(m_hWnd, &header, erase ? TRUE : FALSE);
}

// An error outranks the done mark. Icons are loaded when first needed and stay owned by the panel.
Gdiplus::Bitmap* Accordion::StatusIcon() {
    if (mError) {
        if (!mErrorIcon)
            mErrorIcon = LoadIcon(Tarvik::kErrorPng);
        return mErrorIcon.get();
    }
    if (mDone) {
        if (!mDoneIcon)
            mDoneIcon = LoadIcon(Tarvik::kDonePng);
        return mDoneIcon.get();
    }
    return nullptr;
}

// Centres the icon vertically in the header: 16 pixels high in a header of 30 gives a top of 7.
RECT Accordion::IconRect(Gdiplus::Bitmap& icon, int left) const {
    const int w = static_cast<int>(icon.GetWidth()), h = static_cast<int>(icon.GetHeight());
    const int top = (mHeaderHeight - h) / 2;
    return RECT{left, top, left + w, top + h};
}

LRESULT Accordion::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // The casts to short keep coordinates left of or above the window negative.
    const POINT p{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                  static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
    mHot = Contains(HeaderRect(), p);
    // Compared with what is on screen, so moves within the header cause no repaint.
    if (mHot != mPaintedHot)
        InvalidateHeader(false);
    // A leave request is used up once it fires, so it is made again with each move.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
    POINT screen = p;
    ::ClientToScreen(m_hWnd, &screen);
    if (mError) {
        if (!mErrorIcon)
            mErrorIcon = LoadIcon(Tarvik::kErrorPng);
        if (mErrorIcon) {
            RECT r = IconRect(*mErrorIcon, Margin());
            POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
            ::ClientToScreen(m_hWnd, &corners[0]);
            ::ClientToScreen(m_hWnd, &corners[1]);
            r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            const bool empty = mBalloonRect.right <= mBalloonRect.left;
            // The balloon opens only when the pointer enters the icon, not on each move over it. A
            // filled mBalloonRect marks it as shown, and moving off the icon empties it for the
            // next entry. All of these positions are in screen coordinates.
            if (empty && Contains(r, screen) && !Contains(r, mLastMouse)) {
                mBalloonRect = r;
                ShowErrorBalloon(r);
            } else if (!empty && !Contains(r, screen)) {
                mBalloonRect = RECT{0, 0, 0, 0};
            }
        }
    }
    mLastMouse = screen;
    return 0;
}

LRESULT Accordion::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&) {
    mHot = false;
    if (mPaintedHot)
        InvalidateHeader(false);
    return 0;
}

void Accordion::ShowErrorBalloon(const RECT& screenIcon) {
    auto* balloon = new WTL::CBalloonHelpEx();
    balloon->SetNearRect(screenIcon);
    balloon->SetAnchorPoint(
        POINT{(screenIcon.left + screenIcon.right) / 2, (screenIcon.top + screenIcon.bottom) / 2});
    balloon->SetMouseTolerance(3);
    balloon->SetIconImage(nullptr, IDI_EXCLAMATION);
    // The balloon is deleted here only if it fails to open; after success the panel keeps no
    // pointer to it.
    if (!balloon->Open(m_hWnd, mErrorTitle.c_str(), mErrorText.c_str(), nullptr, 0x87E38, nullptr, 0,
                       WTL::CBalloonHelp::kDefaultLayout))
        delete balloon;
}

void Accordion::PaintHeader(HDC dc, bool hot) {
    const RECT header = HeaderRect();
    const RECT inner{header.left + 1, header.top + 1, header.right - 1, header.bottom - 1};
    // The outer rectangle minus the inner one leaves a frame one pixel wide.
    HRGN frame = CreateRectRgnIndirect(&header);
    HRGN hole = CreateRectRgnIndirect(&inner);
    CombineRgn(frame, frame, hole, RGN_DIFF);
    HBRUSH frameBrush = CreateSolidBrush(hot ? 0xB2B2B2 : 0xBFBFBF);
    FillRgn(dc, frame, frameBrush);
    DeleteObject(frameBrush);
    DeleteObject(frame);
    DeleteObject(hole);
    TRIVERTEX v[2] = {Vertex(inner.left, inner.top, hot ? 0xF0F0F0 : 0xEDEDED),
                      Vertex(inner.right, inner.bottom, hot ? 0xE0E0E0 : 0xDEDEDE)};
    GRADIENT_RECT g{0, 1};
    GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
    const int m = Margin();
    int titleLeft = m;
    {
        // The block ends the GDI+ object's use of the device context before GDI draws the title on
        // it.
        Gdiplus::Graphics graphics(dc);
        if (mChevron) {
            const RECT c = IconRect(*mChevron, header.right - static_cast<int>(mChevron->GetWidth()) - m);
            graphics.DrawImage(mChevron.get(), c.left, c.top);
        }
        if (Gdiplus::Bitmap* status = StatusIcon()) {
            const RECT s = IconRect(*status, m);
            graphics.DrawImage(status, s.left, s.top);
            // The title moves right of a status icon: with a margin of 9 and an icon of 16 it
            // starts at 34, otherwise at 9.
            titleLeft = s.right + m;
        }
    }
    const std::u16string title = GetWindowTextString(m_hWnd);
    if (title.empty())
        return;
    HGDIOBJ oldFont = SelectObject(dc, mTitleFont);
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, title.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    const int top = (mHeaderHeight - (measured.bottom - measured.top)) / 2;
    RECT text{titleLeft, top, titleLeft + (measured.right - measured.left),
              top + (measured.bottom - measured.top)};
    SetBkMode(dc, TRANSPARENT);
    // COLORREF holds blue, green, red from the high byte down, so 0x275B35 is a dark green, used
    // for done without an error.
    SetTextColor(dc, mDone && !mError ? 0x275B35 : hot ? 0x000000 : 0x444444);
    DrawTextW(dc, title.c_str(), -1, &text, DT_SINGLELINE);
    SelectObject(dc, oldFont);
}

void Accordion::PaintBody(HDC dc) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (client.bottom <= mHeaderHeight)
        return;
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, client.left, client.top, client.right, mHeaderHeight);
    const RECT body{client.left, mHeaderHeight, client.right, client.bottom};
    // The border colour fills the body, then white covers all but a pixel at the left, right and
    // bottom. The header's frame closes the top.
    Fill(dc, body, 0xBFBFBF);
    const RECT inside{body.left + 1, body.top, body.right - 1, body.bottom - 1};
    Fill(dc, inside, 0xFFFFFF);
    RestoreDC(dc, saved);
}

LRESULT Accordion::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    bool painted = false;
    if (OvoLinkingUtils::BufferedPaintingAvailable()) {
        try {
            // True means a frame of a running fade has just been drawn, so nothing more is
            // painted, but BeginPaint still needs its EndPaint.
            if (OvoLinkingUtils::UxThemeDLL::BufferedPaintRenderAnimation(m_hWnd, dc)) {
                ::EndPaint(m_hWnd, &ps);
                return 0;
            }
            PaintBody(dc);
            // The header cross-fades; the body beneath it is painted directly.
            const RECT header = HeaderRect();
            BP_ANIMATIONPARAMS fade{sizeof(BP_ANIMATIONPARAMS), 0, BPAS_LINEAR,
                                    mHot != mPaintedHot ? kFadeMs : 0};
            HDC from = nullptr, to = nullptr;
            HANIMATIONBUFFER animation =
                OvoLinkingUtils::UxThemeDLL::BeginBufferedAnimation(m_hWnd, dc, &header, &fade, &from, &to);
            if (animation == nullptr) {
                PaintHeader(dc, mHot);
            } else {
                // Either buffer may be missing. The first gets the old look and the second the new
                // one, and the theme library blends them.
                if (from != nullptr)
                    PaintHeader(from, mPaintedHot);
                if (to != nullptr)
                    PaintHeader(to, mHot);
                OvoLinkingUtils::UxThemeDLL::EndBufferedAnimation(animation);
                mPaintedHot = mHot;
            }
            painted = true;
        } catch (const std::exception&) { // no theme library: painted directly below
        }
    }
    // Also reached when a theme call threw after the body was painted; painting it again does no
    // harm.
    if (!painted) {
        PaintBody(dc);
        PaintHeader(dc, mHot);
        mPaintedHot = mHot;
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

} // namespace OvoControls
