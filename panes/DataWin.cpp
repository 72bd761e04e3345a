/*
 * Joins a pane that draws record lanes to a child window. Window messages go down to the pane as
 * sizes, paints, timer ticks and mouse events, and the pane reaches the window through overridden
 * services and through notices sent to a subscribed observer. Copying and printing share one path:
 * the lanes are drawn into a memory image, which is then copied to a metafile or stretched onto a
 * page. The derived window keeps a list of trace drawers beside the lanes, so that the lanes can
 * be emptied and refilled from it.
 */
#include "panes/DataWin.h"

#include <algorithm>

#include "controls/ClipboardText.h"
#include "module/HostServices.h"
#include "module/ZARPrintout.h"
#include "panes/LaneBorderDrag.h"
#include "panes/PaneButtons.h"
#include "panes/PreviewControls.h"
#include "panes/ZoomControlWin.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/input_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/scroll_window.h"
#include "platform/user/window_api.h"
#include "platform/vantrel/HostApplication.h"

namespace StrevDraw {

namespace {

// The pane's menu under the right button.
constexpr UINT kCopyPictureCommand = 1;
// Command numbers must not be 0, which TrackPopupMenu returns when the menu is dismissed.
constexpr UINT kPrintPictureCommand = 2;
constexpr UINT kCopyPictureText = 318;  // "Copy"
constexpr UINT kPrintPictureText = 319; // "Print..."
constexpr UINT kPictureTitle = 320;     // "Preview"

// Holds a plain reference to the window, so the window must outlive the print job. The picture is
// drawn when a page is asked for, not when the printout is made.
class PicturePrintout : public Tarvik::ZARPrintout {
public:
    PicturePrintout(PreviewDataWin& window, const Ovo::String& title)
        : ZARPrintout(title, 0, nullptr), mWindow(window) {}

protected:
    void DrawPage(UINT, OWL::TDC& dc, DWORD) override { mWindow.DrawPictureOnPage(dc.GetHDC(), PageRect()); }

private:
    PreviewDataWin& mWindow;
};

} // namespace

// --- The data window ---------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(PreviewDataWin, OWL::TWindow)
EV_WM_SIZE, EV_WM_MOVE, EV_WM_MOUSEMOVE, EV_WM_MOUSELEAVE, EV_WM_LBUTTONDOWN, EV_WM_LBUTTONDBLCLK,
    EV_WM_LBUTTONUP, EV_WM_RBUTTONDOWN, EV_WM_RBUTTONUP, EV_WM_TIMER, EV_WM_SETCURSOR, EV_WM_ERASEBKGND,
    END_RESPONSE_TABLE;

// The style goes to the pane, while the window gets its own fixed style bits. No window handle is
// created here.
PreviewDataWin::PreviewDataWin(HWND parent, IRecordSource* source, DWORD style)
    : OWL::TWindow(static_cast<OWL::TWindow*>(nullptr)), PreviewDataPane(source, style) {
    SetParentHandle(parent);
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    SetBufferedDrawing(true);
    AddInteractiveObject(0, std::make_shared<LaneBorderDrag>(*this));
    Subscribe(&mUpdater);
}

PreviewDataWin::~PreviewDataWin() {
    // Unsubscribing comes first, so destroying the window cannot send notices to the updater.
    Unsubscribe(&mUpdater);
    // The handle may already be dead, as Windows destroys child windows along with their parent.
    if (GetHandle() && ::IsWindow(GetHandle()))
        DestroyWindow(GetHandle());
}

void PreviewDataWin::SetupWindow() {
    OWL::TWindow::SetupWindow();
    BindView(GetParentH(), GetHandle());
}

void PreviewDataWin::CleanupWindow() {
    // The lanes are detached before the base class cleans up the window they are bound to.
    DetachLanes();
    OWL::TWindow::CleanupWindow();
}

void PreviewDataWin::Updater::OnPaneNotice(const PaneNoticeArgs& notice) {
    if (!mWindow.GetHandle())
        return;
    if (notice.kind == PaneNotice::Repaint) {
        // Paints at once what is already invalid; it invalidates nothing itself.
        mWindow.UpdateWindow();
    } else if (notice.kind == PaneNotice::Scroll && notice.mask != 0) {
        const SIZE client = mWindow.ClientSize();
        // The margins at both sides stay still. With a client width of 400 and a margin of 20,
        // columns 20 to 380 scroll; a delta of 30 moves them right and leaves columns 20 to 50 to
        // be repainted.
        const RECT lanes{mWindow.HorizontalMargin(), 0, client.cx - mWindow.HorizontalMargin(), client.cy};
        // The mask's top bit asks for a full redraw in place of moving pixels.
        if (notice.mask & 0x80000000u)
            ::InvalidateRect(mWindow.GetHandle(), nullptr, FALSE);
        else
            ScrollWindowEx(mWindow.GetHandle(), static_cast<int>(notice.delta), 0, &lanes, &lanes, nullptr,
                           nullptr, SW_INVALIDATE);
    }
}

// --- The pane's window services ------------------------------------------------------------------------

void PreviewDataWin::InvalidatePane(bool erase) {
    if (GetHandle())
        ::InvalidateRect(GetHandle(), nullptr, erase ? TRUE : FALSE);
}

void PreviewDataWin::InvalidatePaneRect(const RECT& rect, bool erase) {
    if (GetHandle())
        ::InvalidateRect(GetHandle(), &rect, erase ? TRUE : FALSE);
}

void PreviewDataWin::ScrollPaneRegion(int dx, const RECT& rect) {
    if (GetHandle())
        ScrollWindowEx(GetHandle(), dx, 0, &rect, &rect, nullptr, nullptr, SW_INVALIDATE);
}

// Before the window exists the pane counts as enabled.
bool PreviewDataWin::IsPaneEnabled() const {
    return !GetHandle() || IsWindowEnabled();
}

// Before creation the place is stored in Attr, keeping the styles and the id, for the window to be
// created with.
void PreviewDataWin::MovePaneWindow(int x, int y, int width, int height, bool repaint) {
    if (GetHandle())
        MoveWindow(x, y, width, height, repaint);
    else
        Attr = {Attr.Style, Attr.ExStyle, x, y, width, height, Attr.Id};
}

void PreviewDataWin::UpdatePaneWindow() {
    if (GetHandle())
        UpdateWindow();
}

// The bar is made in the parent window, beside this one, and its window is created before the pane
// takes ownership.
std::unique_ptr<ScrollBar> PreviewDataWin::CreateScrollBarControl() {
    auto bar = std::make_unique<ScrollBarWin>(ParentWindow(), *this);
    bar->Create();
    return bar;
}

std::unique_ptr<ZoomControl> PreviewDataWin::CreateZoomControl(DWORD flags) {
    auto zoom = std::make_unique<ZoomControlWin>(ParentWindow(), *this, flags);
    zoom->Create();
    return zoom;
}

void PreviewDataWin::ShowMessage(const std::u16string& text, const std::u16string& caption) {
    MessageBoxW(GetHandle(), text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// --- Window events -----------------------------------------------------------------------------------

LRESULT PreviewDataWin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // What the display buffer changed is invalidated before the paint takes the update area.
    if (message == WM_PAINT)
        UpdateDirtyLanes();
    return OWL::TWindow::WindowProc(message, wParam, lParam);
}

void PreviewDataWin::Paint(OWL::TDC& dc, bool, OWL::TRect& rect) {
    if (BackgroundOnly()) {
        PaintBackground(dc, rect);
        return;
    }
    DataPane::Paint(dc, rect, nullptr);
}

bool PreviewDataWin::EvEraseBkgnd(HDC dc) {
    const OWL::TRect client = GetClientRect();
    // Returning true afterwards tells Windows that the background is done.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    return true;
}

void PreviewDataWin::EvSize(UINT, const OWL::TSize& size) {
    // A height of 0 is ignored and the pane keeps its last size; a width of 0 is passed on.
    if (size.cx >= 0 && size.cy >= 1)
        SetClientSize(size.cx, size.cy);
}

void PreviewDataWin::EvMove(const OWL::TPoint& origin) {
    mPosition = {origin.x, origin.y};
}

void PreviewDataWin::EvMouseMove(UINT keys, const OWL::TPoint& point) {
    // Windows drops a leave request once it has been met, so one is made at the first move of each
    // visit and the flag is cleared on leaving.
    if (!mTracked) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), 0};
        TrackMouseEvent(&track);
        mTracked = true;
    }
    DispatchMouse(WM_MOUSEMOVE, {point.x, point.y}, keys);
}

void PreviewDataWin::EvMouseLeave() {
    mTracked = false;
    OnMouseLeft();
}

void PreviewDataWin::EvLButtonDown(UINT keys, const OWL::TPoint& point) {
    DispatchMouse(WM_LBUTTONDOWN, {point.x, point.y}, keys);
}

void PreviewDataWin::EvLButtonDblClk(UINT keys, const OWL::TPoint& point) {
    DispatchMouse(WM_LBUTTONDBLCLK, {point.x, point.y}, keys);
}

void PreviewDataWin::EvLButtonUp(UINT keys, const OWL::TPoint& point) {
    DispatchMouse(WM_LBUTTONUP, {point.x, point.y}, keys);
}

void PreviewDataWin::EvRButtonDown(UINT keys, const OWL::TPoint& point) {
    DispatchMouse(WM_RBUTTONDOWN, {point.x, point.y}, keys);
}

void PreviewDataWin::EvRButtonUp(UINT keys, const OWL::TPoint& point) {
    // The pane has first call on the click; the menu opens when it does not take it.
    if (DispatchMouse(WM_RBUTTONUP, {point.x, point.y}, keys))
        return;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kCopyPictureCommand, PaneString(kCopyPictureText).c_str());
    AppendMenuW(menu, MF_STRING, kPrintPictureCommand, PaneString(kPrintPictureText).c_str());
    POINT at{point.x, point.y};
    ::ClientToScreen(GetHandle(), &at);
    // TPM_RETURNCMD hands back the choice directly instead of sending WM_COMMAND, so the work can
    // start after the menu is gone.
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, GetHandle(), nullptr));
    DestroyMenu(menu);
    if (command == kCopyPictureCommand)
        CopyPicture();
    else if (command == kPrintPictureCommand)
        PrintPicture();
}

// --- Printing and copying ------------------------------------------------------------------------------

SIZE PreviewDataWin::PictureSize() const {
    const RECT& pane = PaneRect();
    // The height runs from the pane's top to the bottom of the data window. With the pane's top at
    // 10, the origin at 40 and a client height of 300, it is 330.
    return {pane.right - pane.left, Origin().y - pane.top + ClientSize().cy};
}

void PreviewDataWin::DrawPicture(HDC dc) {
    const SIZE size = PictureSize();
    const RECT all{0, 0, size.cx, size.cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The lanes draw in the pane window's coordinates.
    POINT old{};
    // This call serves to read the old origin, which is needed for the shift and for putting it
    // back.
    SetViewportOrgEx(dc, 0, 0, &old);
    // With an old origin of 0, a window origin of (60, 40) and a pane corner of (0, 10), the
    // window's (0, 0) lands at (60, 30), leaving room for what lies left of and above the lanes.
    SetViewportOrgEx(dc, old.x + Origin().x - PaneRect().left, old.y + Origin().y - PaneRect().top, nullptr);
    BeginDrawing(reinterpret_cast<DWORD_PTR>(dc));
    // Both passes use the same dc, so what the second draws lands over the first.
    DrawLanes(kPrintLanePictures, true, 0, dc, -1);
    DrawLanes(0, true, 0, dc, -1);
    EndDrawing();
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    // The lanes' images now hold the picture's drawing: the screen draws its own again.
    ResetLaneCaches();
    InvalidatePane(false);
}

// Draws afresh on every call, which also resets the lane caches and invalidates the pane.
std::unique_ptr<LayerBitmap> PreviewDataWin::Picture() {
    const SIZE size = PictureSize();
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    // The window's dc serves as the model for the image and is released before the drawing starts.
    const HDC screen = GetDC(GetHandle());
    auto image = std::make_unique<LayerBitmap>(screen, RECT{0, 0, size.cx, size.cy});
    ReleaseDC(GetHandle(), screen);
    DrawPicture(image->Dc());
    return image;
}

bool PreviewDataWin::CopyPicture() {
    const std::unique_ptr<LayerBitmap> picture = Picture();
    if (!picture)
        return false;
    const int w = picture->Width(), h = picture->Height();
    const HDC dc = CreateScreenMetafile(GetHandle(), w, h);
    if (dc == nullptr)
        return false;
    // The metafile records one bitmap copy, so the picture scales as pixels, not as lines.
    BitBlt(dc, 0, 0, w, h, picture->Dc(), 0, 0, SRCCOPY);
    const HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    if (metafile == nullptr)
        return false;
    return PutOnClipboard(GetHandle(), CF_ENHMETAFILE, metafile);
}

HRESULT PreviewDataWin::PrintPicture() {
    ComPtr<IHostPrintService> service;
    IHostApplication* application = Tarvik::GetHostApplication();
    if (application == nullptr || FAILED(application->GetPrintService(service.Put())) || !service)
        return E_FAIL;
    auto* printout = new PicturePrintout(*this, Ovo::String(PaneString(kPictureTitle)));
    // This reference keeps the printout alive through Print, whatever references the service takes
    // and releases.
    printout->AddRef();
    const HRESULT hr = service->Print(printout, 1);
    printout->Release();
    return hr;
}

void PreviewDataWin::DrawPictureOnPage(HDC dc, const RECT& page) {
    const std::unique_ptr<LayerBitmap> picture = Picture();
    if (!picture)
        return;
    const int w = picture->Width(), h = picture->Height();
    // The smaller ratio keeps the proportions. A picture of 800 by 400 on a page of 2000 by 3000
    // gets min(2.5, 7.5) = 2.5 and fills 2000 by 1000 at the top left. Picture() has ruled out a
    // zero width or height.
    const double scale = std::min(static_cast<double>(page.right - page.left) / w,
                                  static_cast<double>(page.bottom - page.top) / h);
    // An empty or inverted page rectangle gives a scale of 0 or less.
    if (!(scale > 0.0))
        return;
    StretchBlt(dc, page.left, page.top, static_cast<int>(w * scale), static_cast<int>(h * scale),
               picture->Dc(), 0, 0, w, h, SRCCOPY);
}

void PreviewDataWin::EvTimer(UINT_PTR id) {
    OnTimerTick(id);
}

bool PreviewDataWin::EvSetCursor(HWND window, UINT, UINT) {
    // The message comes before the mouse move that caused it: the objects get where the pointer is.
    POINT point{};
    GetCursorPos(&point);
    ::ScreenToClient(GetHandle(), &point);
    // A message about another window is answered true without asking the pane's objects.
    if (window != GetHandle() || DispatchMouse(WM_SETCURSOR, point, 0))
        return true;
    DefaultProcessing();
    return false;
}

// --- The data window with buttons --------------------------------------------------------------------

PreviewDataWinWButtons::PreviewDataWinWButtons(HWND parent, IRecordSource* source, DWORD style)
    : PreviewDataWin(parent, source, style) {
    // The callback captures this object, so the destructor has to take it back.
    SetDrawerCallback([this](bool all) { Rebuild(all); });
}

PreviewDataWinWButtons::~PreviewDataWinWButtons() {
    // The base pane outlives mItems, so the callback goes before the list does.
    SetDrawerCallback(nullptr);
    mItems.clear();
}

std::unique_ptr<PreviewControl> PreviewDataWinWButtons::CreatePreviewControl(DWORD options) {
    auto row = std::make_unique<PreviewControlWin>(ParentWindow(), *this, options);
    row->Create();
    row->UpdateButtons();
    return row;
}

std::unique_ptr<PreviewControl> PreviewDataWinWButtons::CreateTraceControl(DWORD options) {
    auto row = std::make_unique<TraceControlWin>(ParentWindow(), *this, options);
    row->Create();
    row->UpdateButtons();
    return row;
}

HRESULT PreviewDataWinWButtons::AddTraceDrawer(IStrevRecordDrawer* drawer, LONG lane, bool hidden) {
    if (!drawer)
        return E_POINTER;
    // The list entry keeps the drawer at hand, so Rebuild can add it again after its lane has been
    // cleared.
    mItems.push_back({ComPtr<IStrevRecordDrawer>(drawer), lane, hidden});
    return AddLaneDrawer(lane, drawer);
}

void PreviewDataWinWButtons::ClearLaneDrawers(LONG lane) {
    // Lane -1 stands for the time scale. The cast gives both branches a common type.
    ChildPaneBase* target = lane == -1 ? static_cast<ChildPaneBase*>(Scale()) : Lane(lane);
    if (target)
        target->RemoveDrawers(0, ChannelPair{});
    // The redraw is requested even when the lane was not found.
    AddRedrawMask(kRedrawAllLanes);
}

// Collects the distinct lanes first, so each is cleared once: items in lanes 2, 0 and 2 give 2 and
// 0. Clearing a lane also removes drawers that were never listed.
void PreviewDataWinWButtons::ClearDrawers() {
    std::vector<LONG> lanes;
    for (const TraceDrawerItem& item : mItems)
        if (std::find(lanes.begin(), lanes.end(), item.lane) == lanes.end())
            lanes.push_back(item.lane);
    for (const LONG lane : lanes)
        ClearLaneDrawers(lane);
    mItems.clear();
}

void PreviewDataWinWButtons::Rebuild(bool all) {
    mLastAll = all;
    // Works on a copy, so changes to mItems during the rebuild cannot upset the loops.
    const std::vector<TraceDrawerItem> items = mItems;
    std::vector<LONG> lanes;
    for (const TraceDrawerItem& item : items)
        if (std::find(lanes.begin(), lanes.end(), item.lane) == lanes.end())
            lanes.push_back(item.lane);
    for (const LONG lane : lanes)
        ClearLaneDrawers(lane);
    // Adding starts after the last lane is cleared and keeps the list's order. With items A, B
    // (hidden) and C, a call with false adds A and C; B stays listed for a later call with true.
    for (const TraceDrawerItem& item : items)
        if (all || !item.hidden)
            AddLaneDrawer(item.lane, item.drawer.Get());
}

} // namespace StrevDraw
