/*
 * Runs two child windows, a scroll bar and a row of zoom buttons, and turns their messages into
 * calls on the DataPane that owns them. A pressed button arrives as WM_COMMAND: WindowProc picks
 * out the ratio menu's ids, and the response table serves the other commands. In the other
 * direction, callers set the ratio text, the live-follow state, the place and the enabled state.
 * The constructor creates the buttons, but they get their common size in SetupWindow, when there
 * is a window to measure with.
 */
#include "panes/ZoomControlWin.h"

#include <array>
#include <cstdio>

#include "core/NumericHelpers.h"
#include "platform/user/menu_api.h"
#include "platform/user/window_api.h"
#include "resources/ModuleResources.h"
#include "resources/PaneImages.h"

namespace StrevDraw {

namespace {

// The compressions of the ratio menu's commands 1130 .. 1146.
constexpr std::array<double, 17> kRatioSteps{0.1, 0.2, 0.5, 1,    2,    5,    10,    20,   50,
                                             100, 200, 500, 1000, 2000, 5000, 10000, 20000};
// Three significant digits, as "%.3g" writes them in the classic locale.
std::u16string General3(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Both ends belong to the range. RatioOfCommand relies on this test for its array index: 1130 to
// 1146 become 0 to 16, the seventeen entries of kRatioSteps.
bool IsRatioCommand(int id) {
    return id >= kFirstRatioCommand && id <= kLastRatioCommand;
}

} // namespace

// 5000 / 1 gives "5k:1", 2 / 1 gives "2:1" and 1 / 2 gives "x2". The denominator may be 0, since
// the division is done in double.
std::u16string RatioText(std::int64_t numerator, std::int64_t denominator) {
    const double r = static_cast<double>(numerator) / static_cast<double>(denominator);
    // From a thousand up the value is divided first, because "%.3g" would write 1000 as "1e+03".
    if (r > 999.999)
        return General3(r / 1000) + u"k:1";
    if (r >= 1)
        return General3(r) + u":1";
    // r == r is false only for NaN, which 0 / 0 gives. NaN and zero have no reciprocal to show and
    // end as "x?".
    if (r != 0 && r == r)
        return u"x" + General3(1 / r);
    return u"x?";
}

HMENU MakeRatioMenu() {
    return LoadModuleMenu(Tarvik::kCompressExpandMenu);
}

// --- The scroll bar ----------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(ScrollBarWin, OWL::TScrollBar)
EV_WM_HSCROLL, END_RESPONSE_TABLE;

ScrollBarWin::ScrollBarWin(HWND parent, DataPane& owner)
    : OWL::TScrollBar(nullptr, 100, 0, 0, 0, 0, true), mOwner(owner) {
    // The bar has no OWL parent object, only a window handle, which must be set before the window
    // is created. The same goes for the style: without the two bits, keyboard navigation passes
    // the bar by.
    SetParentHandle(parent);
    Attr.Style &= ~(WS_TABSTOP | WS_GROUP);
}

void ScrollBarWin::EvHScroll(UINT code, UINT, HWND) {
    // Only the code is passed on. The thumb position in the message has 16 bits; the owner can
    // read the full one through GetInfo.
    mOwner.OnScrollBarEvent(code);
}

void ScrollBarWin::MoveTo(const RECT& rect) {
    if (GetHandle())
        MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, false);
}

bool ScrollBarWin::IsEnabled() const {
    return GetHandle() && IsWindowEnabled();
}

void ScrollBarWin::Enable(bool enable) {
    if (GetHandle())
        EnableWindow(enable);
}

// Without a window only cbSize and fMask are written, so the caller should hand in an initialised
// structure.
void ScrollBarWin::GetInfo(SCROLLINFO& info) const {
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = SIF_ALL;
    if (GetHandle())
        ::GetScrollInfo(GetHandle(), SB_CTL, &info);
}

void ScrollBarWin::SetInfo(const SCROLLINFO& info, bool repaint) {
    if (!GetHandle())
        return;
    // Copied because cbSize has to be right and info is const. The caller's fMask stays and
    // decides which fields take effect.
    SCROLLINFO copy = info;
    copy.cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(GetHandle(), SB_CTL, &copy, repaint ? TRUE : FALSE);
}

void ScrollBarWin::Show(bool show) {
    if (GetHandle())
        ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void ScrollBarWin::Invalidate() {
    if (GetHandle())
        OWL::TScrollBar::Invalidate(false);
}

// --- The zoom control --------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(ZoomControlWin, OvoControls::UxBorderlessGadgetWindow)
EV_COMMAND(kCompressCommand, Compress), EV_COMMAND(kExpandCommand, Expand),
    EV_COMMAND(kLiveFollowCommand, ToggleLiveFollow), EV_COMMAND(kFitAllCommand, FitAll),
    EV_COMMAND_ENABLE(kCompressCommand, EnableWithOwner), EV_COMMAND_ENABLE(kExpandCommand, EnableWithOwner),
    EV_COMMAND_ENABLE(kRatioCommand, EnableWithOwner), EV_WM_ERASEBKGND, EV_WM_LBUTTONDOWN, EV_WM_LBUTTONUP,
    END_RESPONSE_TABLE;

ZoomControlWin::ZoomControlWin(HWND parent, DataPane& owner, DWORD style)
    : OvoControls::UxBorderlessGadgetWindow(nullptr), mOwner(owner), mStyle(style) {
    SetParentHandle(parent);
    mMargin = 0;
    const auto button = [](int id, int image, UINT hint, OWL::TButtonGadget::TType type) {
        auto* gadget = new PaneButton(id, image, type);
        gadget->SetTipText(PaneString(hint));
        gadget->SetShrinkWrap(true, true);
        return gadget;
    };
    // mLive and mFit stay null without their style bits, so code that uses them has to test them
    // first.
    if (style & kZoomLiveFollowButton)
        mLive = button(kLiveFollowCommand, Tarvik::kLiveFollowPng, 310, OWL::TButtonGadget::NonExclusive);
    if (style & kZoomFitAllButton)
        mFit = button(kFitAllCommand, Tarvik::kFitAllPng, 312, OWL::TButtonGadget::Command);
    mCompress = button(kCompressCommand, Tarvik::kCompressPng, 308, OWL::TButtonGadget::Command);
    mRatio = new PaneMenuButton(kRatioCommand, nullptr, UxSizableButtonGadget::kButtonClass, MakeRatioMenu(),
                                this, u"");
    mRatio->SetTipText(PaneString(309));
    mExpand = button(kExpandCommand, Tarvik::kExpandPng, 307, OWL::TButtonGadget::Command);
    // The list fixes the order of the buttons in the row; the optional ones that were not created
    // are passed over.
    for (OWL::TGadget* gadget : {static_cast<OWL::TGadget*>(mLive), static_cast<OWL::TGadget*>(mFit),
                                 static_cast<OWL::TGadget*>(mCompress), static_cast<OWL::TGadget*>(mRatio),
                                 static_cast<OWL::TGadget*>(mExpand)})
        if (gadget)
            Insert(*gadget);
    // The buttons are sized once the window can measure texts (SetupWindow); the ratio shown
    // until then is the pane's.
    const Ratio ratio = owner.GetCompression();
    mRatio->SetText(StrevDraw::RatioText(ratio.numerator, ratio.denominator));
}

void ZoomControlWin::SetupWindow() {
    OvoControls::UxBorderlessGadgetWindow::SetupWindow();
    // Every button takes the size of the ratio button showing " 5000:1 ".
    const std::u16string shown = mRatio->GetText();
    // The sample text is there only to be measured, and the real one returns below. With a fixed
    // size the row keeps its width when the ratio changes from, say, 2:1 to 500:1.
    mRatio->SetText(u" 5000:1 ");
    mRatio->SetShrinkWrap(true, true);
    OWL::TSize common;
    mRatio->GetDesiredSize(common);
    mRatio->SetText(shown);
    for (OWL::TGadget* gadget : Gadgets()) {
        if (auto* fixed = dynamic_cast<PaneButton*>(gadget))
            fixed->SetFixedSize(common);
        else if (auto* menu = dynamic_cast<PaneMenuButton*>(gadget))
            menu->SetFixedSize(common);
    }
    // The layout has to follow the new sizes. The idle action then runs the command enabling at
    // once, so the buttons do not wait for the next idle time to show their state.
    LayoutSession();
    IdleAction(0);
}

// The command is sent, not posted, to the control itself: it passes through WindowProc and the
// response table and has been carried out when this returns.
void ZoomControlWin::GadgetActivated(OWL::TGadget& gadget) {
    if (GetHandle())
        SendMessage(WM_COMMAND, static_cast<WPARAM>(gadget.GetId()), 0);
}

LRESULT ZoomControlWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The ratio ids have no entry in the response table, so they must be caught before the base
    // class sees them.
    if (message == WM_COMMAND && IsRatioCommand(static_cast<int>(LOWORD(wParam)))) {
        mOwner.OnZoomRatioCommand(static_cast<int>(LOWORD(wParam)));
        return 0;
    }
    if (message == OWL::WM_COMMAND_ENABLE) {
        auto* enabler = reinterpret_cast<OWL::TCommandEnabler*>(lParam);
        if (enabler && IsRatioCommand(static_cast<int>(enabler->GetId()))) {
            // The check mark is asked of the pane each time, so the menu holds no state of its own
            // to keep up to date.
            enabler->SetCheck(mOwner.ZoomRatioChecked(static_cast<int>(enabler->GetId())) ? 1 : 0);
            return 0;
        }
    }
    if (message == WM_INITMENUPOPUP) {
        // Runs whenever a popup is about to open. The last argument is one past the last ratio id,
        // 1147.
        mOwner.FillZoomMenu(reinterpret_cast<HMENU>(wParam), kFirstRatioCommand, kLastRatioCommand + 1);
        return 0;
    }
    return OvoControls::UxBorderlessGadgetWindow::WindowProc(message, wParam, lParam);
}

// Up stands for following. SetLiveFollow writes the same mapping that is read here, so the two
// have to change together.
void ZoomControlWin::ToggleLiveFollow() {
    if (mLive)
        mOwner.SetLiveFollowFlag(mLive->GetButtonState() == OWL::TButtonGadget::Up, true);
}

void ZoomControlWin::EvLButtonDown(UINT modKeys, const OWL::TPoint& point) {
    ActivateTip(false);
    ActivateTip(true);
    OvoControls::UxBorderlessGadgetWindow::EvLButtonDown(modKeys, point);
}

void ZoomControlWin::EvLButtonUp(UINT modKeys, const OWL::TPoint& point) {
    ActivateTip(true);
    OvoControls::UxBorderlessGadgetWindow::EvLButtonUp(modKeys, point);
}

bool ZoomControlWin::EvEraseBkgnd(HDC dc) {
    EraseWithFace(GetHandle(), dc);
    // True tells Windows that the background is done.
    return true;
}

void ZoomControlWin::EnableWithOwner(OWL::TCommandEnabler& enabler) {
    enabler.Enable(mOwner.IsPaneEnabled());
}

void ZoomControlWin::MoveTo(const RECT& rect) {
    if (!GetHandle())
        return;
    // An empty rectangle, such as left 50 and right 50, hides the control where it is; the next
    // one with an area shows it again and moves it.
    const bool empty = rect.left >= rect.right || rect.top >= rect.bottom;
    ShowWindow(empty ? SW_HIDE : SW_SHOW);
    if (!empty)
        MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, false);
}

bool ZoomControlWin::IsEnabled() const {
    return GetHandle() && IsWindowEnabled();
}

void ZoomControlWin::Enable(bool enable) {
    if (GetHandle())
        EnableWindow(enable);
    // Each gadget has an enabled flag of its own, apart from the window's. The loop needs no
    // handle, so it also runs before the window is created.
    for (OWL::TGadget* gadget : Gadgets())
        gadget->SetEnabled(enable);
}

std::u16string ZoomControlWin::RatioText(std::int64_t numerator, std::int64_t denominator) const {
    // The qualification is needed: a plain RatioText would find this member and call itself
    // without end.
    return StrevDraw::RatioText(numerator, denominator);
}

void ZoomControlWin::SetRatio(std::int64_t numerator, std::int64_t denominator) {
    mRatio->SetText(StrevDraw::RatioText(numerator, denominator));
    mRatio->Invalidate();
}

SIZE ZoomControlWin::GetSize() const {
    // The row shrink-wraps its buttons: its size is the one they need.
    const OWL::TSize desired = const_cast<ZoomControlWin*>(this)->GetDesiredSize();
    SIZE size{desired.cx, desired.cy};
    // Once the row is laid out, the ratio button's real height counts. Before that its bounds have
    // no height and the desired one stands.
    if (mRatio->GetBounds().Height() > 0)
        size.cy = mRatio->GetBounds().Height();
    return size;
}

void ZoomControlWin::SetRatioButtonText(const std::u16string& text) {
    mRatio->SetText(text);
}

void ZoomControlWin::SetLiveFollow(bool follow) {
    if (mLive)
        mLive->SetButtonState(follow ? OWL::TButtonGadget::Up : OWL::TButtonGadget::Down);
}

// Command 1139 is index 9 and so the ratio 100. An id outside the menu gives 0 / 1, which
// RatioText would show as "x?".
Ratio ZoomControlWin::RatioOfCommand(int command) const {
    if (!IsRatioCommand(command))
        return {0, 1};
    const boost::rational<std::int64_t> r =
        ToRational(kRatioSteps[static_cast<std::size_t>(command - kFirstRatioCommand)]);
    return {r.numerator(), r.denominator()};
}

void ZoomControlWin::Invalidate() {
    if (GetHandle())
        OvoControls::UxBorderlessGadgetWindow::Invalidate(false);
}

} // namespace StrevDraw
