/*
 * Lays gadgets out in a row inside one window and shares that window's painting, mouse, timer and
 * capture among them. SetupWindow tells the gadgets that the window exists and then places them.
 * Mouse moves and releases go to the gadget holding the capture, or else to the one under the
 * pointer; presses go to the enabled gadget under the pointer. mAtMouse remembers the hovered
 * gadget and mTipGadget the one whose tip is waiting or showing, so both must be cleared when a
 * gadget leaves.
 */
#include "platform/owl/TGadgetWindow.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/user/input_api.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/sysparams_api.h"
#include "platform/user/timer_api.h"
#include "platform/user/tooltip.h"
#include "platform/user/window_api.h"

namespace OWL {

DEFINE_RESPONSE_TABLE1(TGadgetWindow, TWindow)
EV_WM_MOUSEMOVE, EV_WM_MOUSELEAVE, EV_WM_TIMER, EV_WM_LBUTTONDOWN, EV_WM_LBUTTONDBLCLK, EV_WM_LBUTTONUP,
    EV_WM_RBUTTONDOWN, EV_WM_RBUTTONUP, EV_WM_SYSCOLORCHANGE, END_RESPONSE_TABLE;

namespace {

constexpr UINT_PTR kTipTimer = 0x7E1F;

LOGFONTW GadgetFont() {
    // Zeroed first, so a failed query still leaves a defined LOGFONTW to make the font from.
    LOGFONTW f{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof f, &f, 0);
    return f;
}

} // namespace

TGadgetWindow::TGadgetWindow(TWindow* parent, TModule* module)
    : TWindow(parent, nullptr, module), mFont(std::make_unique<TFont>(GadgetFont())) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
}

TGadgetWindow::~TGadgetWindow() {
    if (mTip != nullptr && ::IsWindow(mTip))
        ::DestroyWindow(mTip);
    // Clearing mWindow first means a gadget being deleted no longer points at this half-destroyed
    // window. The loop runs over a copy, so it does not depend on mGadgets staying unchanged.
    for (TGadget* g : std::vector<TGadget*>(mGadgets)) {
        g->mWindow = nullptr;
        delete g;
    }
}

void TGadgetWindow::Insert(TGadget& gadget, TPlacement placement, TGadget* sibling) {
    auto at = std::find(mGadgets.begin(), mGadgets.end(), sibling);
    // A null or unknown sibling is not found, and the placement then means the front or the back
    // of the whole row.
    if (at == mGadgets.end())
        at = placement == Before ? mGadgets.begin() : mGadgets.end();
    else if (placement == After)
        ++at;
    mGadgets.insert(at, &gadget);
    gadget.mWindow = this;
    gadget.Inserted();
    // Before the window exists, Created and the layout are left to SetupWindow.
    if (GetHandle() != nullptr) {
        gadget.Created();
        LayoutSession();
    }
}

TGadget* TGadgetWindow::Remove(TGadget& gadget) {
    auto it = std::find(mGadgets.begin(), mGadgets.end(), &gadget);
    if (it == mGadgets.end())
        return nullptr;
    // The steps up to Removed run while mWindow is still set, because Invalidate and the capture
    // release work through this window. No layout is done here: the other gadgets keep their
    // places until LayoutSession runs.
    gadget.Invalidate();
    mGadgets.erase(it);
    if (mCapture == &gadget)
        GadgetReleaseCapture(gadget);
    if (mAtMouse == &gadget)
        mAtMouse = nullptr;
    if (mTipGadget == &gadget)
        HideTip();
    gadget.Removed();
    gadget.mWindow = nullptr;
    return &gadget;
}

TGadget* TGadgetWindow::GadgetWithId(int id) const {
    for (TGadget* g : mGadgets)
        if (g->GetId() == id)
            return g;
    return nullptr;
}

TGadget* TGadgetWindow::GadgetFromPoint(const TPoint& point) const {
    for (TGadget* g : mGadgets)
        if (g->IsVisible() && g->GetBounds().Contains(point))
            return g;
    return nullptr;
}

void TGadgetWindow::LayoutSession() {
    int x = mMargin;
    for (TGadget* g : mGadgets) {
        TSize size;
        g->GetDesiredSize(size);
        // A hidden gadget still gets bounds, but empty ones, so it takes no room. With a margin of
        // 2 and widths 20, 0 (hidden) and 30, the gadgets start at x = 2, 22 and 22.
        if (!g->IsVisible())
            size = TSize(0, 0);
        g->SetBounds(TRect(TPoint(x, mMargin), size));
        x += size.cx;
    }
    Invalidate();
}

TSize TGadgetWindow::GetDesiredSize() {
    // Widths add up while the tallest gadget sets the height: gadgets of 20x22 and 30x18 with a
    // margin of 2 need 54x26.
    TSize total(2 * mMargin, 0);
    for (TGadget* g : mGadgets) {
        TSize size;
        g->GetDesiredSize(size);
        if (!g->IsVisible())
            continue;
        total.cx += size.cx;
        total.cy = std::max(total.cy, size.cy);
    }
    total.cy += 2 * mMargin;
    return total;
}

bool TGadgetWindow::IdleAction(long idleCount) {
    // Walks a copy, so that a gadget inserted or removed by a handler cannot invalidate the loop.
    for (TGadget* g : std::vector<TGadget*>(mGadgets))
        g->IdleAction(idleCount);
    return false;
}

void TGadgetWindow::GadgetSetCapture(TGadget& gadget) {
    mCapture = &gadget;
    SetCapture();
}

void TGadgetWindow::GadgetReleaseCapture(TGadget& gadget) {
    if (mCapture != &gadget)
        return;
    mCapture = nullptr;
    ReleaseCapture();
}

void TGadgetWindow::GadgetActivated(TGadget& gadget) {
    if (const HWND parent = GetParentH())
        ::SendMessageW(parent, WM_COMMAND, static_cast<WPARAM>(gadget.GetId()), 0);
}

void TGadgetWindow::SetupWindow() {
    TWindow::SetupWindow();
    for (TGadget* g : mGadgets)
        g->Created();
    LayoutSession();
}

void TGadgetWindow::Paint(TDC& dc, bool, TRect&) {
    for (TGadget* g : mGadgets) {
        if (!g->IsVisible() || g->GetBounds().IsEmpty())
            continue;
        const int saved = dc.SaveDC();
        const TRect& b = g->GetBounds();
        // The clip comes before the viewport moves, because the bounds are in window coordinates.
        // RestoreDC undoes both for the next gadget.
        dc.IntersectClipRect(b);
        dc.SetViewportOrg(TPoint(b.left, b.top));
        g->Paint(dc);
        dc.RestoreDC(saved);
    }
}

HWND TGadgetWindow::TipWindowMade() {
    // The handle check matters because the tooltip is a popup owned by this window. No tool is
    // registered with it; ShowTip sets its text, size and place directly.
    if (mTip == nullptr && GetHandle() != nullptr) {
        mTip = ::CreateWindowExW(WS_EX_TOOLWINDOW, u"tooltips_class32", u"", WS_POPUP, 0, 0, 0, 0,
                                 GetHandle(), nullptr, nullptr, nullptr);
        if (mTip != nullptr)
            ::SendMessageW(mTip, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()), FALSE);
    }
    return mTip;
}

void TGadgetWindow::ActivateTip(bool active) {
    if (const HWND tip = TipWindowMade())
        ::SendMessageW(tip, TTM_ACTIVATE, active ? TRUE : FALSE, 0);
}

void TGadgetWindow::ShowTip() {
    if (mTipGadget == nullptr || TipWindowMade() == nullptr)
        return;
    const std::u16string& text = mTipGadget->GetTipText();
    ::SetWindowTextW(mTip, text.c_str());
    SIZE extent{};
    HDC dc = ::GetDC(mTip);
    // The text must be measured in the font the tooltip draws with. An extent of 60x13 gives a
    // window of 68x17 after padding.
    HGDIOBJ old = ::SelectObject(dc, GetFont());
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(mTip, dc);
    POINT at{};
    ::GetCursorPos(&at);
    constexpr int kPadX = 4, kPadY = 2;
    ::SetWindowPos(mTip, nullptr, at.x, at.y + ::GetSystemMetrics(SM_CYCURSOR) / 2, extent.cx + 2 * kPadX,
                   extent.cy + 2 * kPadY, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TGadgetWindow::HideTip() {
    // The timer may still be pending, and would otherwise fire for a gadget the pointer has left.
    if (mTipGadget != nullptr && GetHandle() != nullptr)
        ::KillTimer(GetHandle(), kTipTimer);
    mTipGadget = nullptr;
    if (mTip != nullptr)
        ::ShowWindow(mTip, SW_HIDE);
}

void TGadgetWindow::EvTimer(UINT_PTR id) {
    // Timers repeat until killed, so killing this one on its first tick shows the tip once.
    if (id != kTipTimer)
        return;
    ::KillTimer(GetHandle(), kTipTimer);
    ShowTip();
}

void TGadgetWindow::EvMouseLeave() {
    // Windows drops the TME_LEAVE request once it has reported the leave, so the next move must
    // ask again.
    mTracking = false;
    HideTip();
    if (TGadget* g = std::exchange(mAtMouse, nullptr))
        g->MouseLeave(0, TPoint(-1, -1));
}

void TGadgetWindow::EvMouseMove(UINT modKeys, const TPoint& point) {
    if (!mTracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), 0};
        mTracking = ::TrackMouseEvent(&track) != FALSE;
    }
    // While captured, the gadget gets every move, even outside its bounds where the local point
    // can be negative. Hover and tip state stay as they were.
    if (mCapture != nullptr) {
        mCapture->MouseMove(modKeys, Local(*mCapture, point));
        return;
    }
    TGadget* g = GadgetFromPoint(point);
    if (g != mAtMouse) {
        if (mAtMouse != nullptr)
            mAtMouse->MouseLeave(modKeys, Local(*mAtMouse, point));
        mAtMouse = g;
        // Runs before mTipGadget is set anew, as it clears that field and stops the old gadget's
        // timer.
        HideTip();
        if (g != nullptr) {
            g->MouseEnter(modKeys, Local(*g, point));
            if (!g->GetTipText().empty()) {
                mTipGadget = g;
                ::SetTimer(GetHandle(), kTipTimer, ::GetDoubleClickTime(), nullptr);
            }
        }
    }
    if (g != nullptr)
        g->MouseMove(modKeys, Local(*g, point));
}

void TGadgetWindow::EvLButtonDown(UINT modKeys, const TPoint& point) {
    HideTip();
    if (TGadget* g = GadgetFromPoint(point); g != nullptr && g->GetEnabled())
        g->LButtonDown(modKeys, Local(*g, point));
}

void TGadgetWindow::EvLButtonUp(UINT modKeys, const TPoint& point) {
    // The capturing gadget gets the release wherever it happens, so it can end its press.
    TGadget* g = mCapture != nullptr ? mCapture : GadgetFromPoint(point);
    if (g != nullptr)
        g->LButtonUp(modKeys, Local(*g, point));
}

void TGadgetWindow::EvRButtonDown(UINT modKeys, const TPoint& point) {
    HideTip();
    if (TGadget* g = GadgetFromPoint(point); g != nullptr && g->GetEnabled())
        g->RButtonDown(modKeys, Local(*g, point));
}

void TGadgetWindow::EvRButtonUp(UINT modKeys, const TPoint& point) {
    TGadget* g = mCapture != nullptr ? mCapture : GadgetFromPoint(point);
    if (g != nullptr)
        g->RButtonUp(modKeys, Local(*g, point));
}

void TGadgetWindow::EvSysColorChange() {
    for (TGadget* g : mGadgets)
        g->SysColorChange();
    Invalidate();
}

} // namespace OWL
