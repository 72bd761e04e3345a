/*
 * Ties the accordion sections of the workflow to the document's models, in both directions. A
 * section's notification reaches the layout window as its parent, which hands it to the panel;
 * there the step's dialog is made and the workflow-view model updated. Model changes come back
 * through the observer, which has the panel rebuild or re-mark its sections. The layout window
 * owns no sections: it reads them from the panel and measures their windows whenever it places or
 * scrolls them. Painting and mouse handling share one computed rectangle for the close mark and
 * two flags, its wanted and its last drawn hover state.
 */
#include "dialogs/WorkflowPanel.h"

#include <algorithm>

#include "controls/GdiPlusBitmap.h"
#include "controls/GdiplusStarter.h"
#include "controls/TBmpTxtButton.h"
#include "controls/UxThemeDLL.h"
#include "dialogs/StepDlgBase.h"
#include "module/HostServices.h"
#include "module/ModuleInstance.h"
#include "module/ZARSubject.h"
#include "platform/gdi/gdi.h"
#include "platform/user/scrollbar.h"
#include "platform/vantrel/HostApplication.h"
#include "resources/ModuleImages.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/WorkflowSteps.h"

namespace Tarvik {

namespace {

// A section's control id is this plus its row index in the workflow's steps, so 115 is row 2;
// OnSectionNotify subtracts it again.
constexpr int kFirstSectionId = 113;
constexpr int kMargin = 10;
constexpr int kSectionHeight = 27;
constexpr int kTileViews = 1;
constexpr int kHelp = 2;
constexpr UINT kTileViewsText = 269;
constexpr UINT kPanelTitle = 191;
constexpr UINT kHelpTip = 134;
constexpr int kHelpWidth = 30;
constexpr int kHelpHeight = 23;
constexpr COLORREF kBandGrey = 0xF0F0F0;
constexpr COLORREF kBandEdge = 0xDFDFDF;
constexpr DWORD kCloseFadeMs = 80;

// The close mark, plain (192) or under the pointer (193), loaded once.
Gdiplus::Bitmap* CloseImage(bool hot) {
    // GDI+ has to be running before the statics below load their bitmaps on the first call.
    EnsureGdiplusStarted();
    static const std::unique_ptr<Gdiplus::Bitmap> plain(LoadPngScaled(kCloseMarkPng, ModuleInstance()));
    static const std::unique_ptr<Gdiplus::Bitmap> lit(LoadPngScaled(kCloseMarkHotPng, ModuleInstance()));
    return hot ? lit.get() : plain.get();
}

SIZE CloseImageSize() {
    // Measured once, from the plain image; if that did not load, 12 by 12 keeps a rectangle that
    // can still be clicked.
    static const SIZE size = [] {
        Gdiplus::Bitmap* image = CloseImage(false);
        return image != nullptr
                   ? SIZE{static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())}
                   : SIZE{12, 12};
    }();
    return size;
}

void Fill(HDC dc, RECT rect, COLORREF colour) {
    // The stock DC brush takes its colour from the DC, so no brush has to be created or deleted.
    SetDCBrushColor(dc, colour);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

int WindowHeight(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

} // namespace

// Hears the step models' change notifications for the panel.
class WorkflowPanel::Observer final : public IObserver {
public:
    // The panel owns its observer and detaches it from the models in its destructor, so the
    // reference holds as long as notifications can come.
    explicit Observer(WorkflowPanel& panel) : mPanel(panel) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IObserver) {
            *out = static_cast<IObserver*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants: the panel's unique_ptr decides the lifetime, and Release deletes
    // nothing.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Register(ISubjectService*) override { return S_OK; }
    HRESULT Notify(ISubject*, DWORD id, DWORD, ULONG_PTR payload) override {
        // The payload is read as a pointer only for this message id. Without a panel window the
        // change is dropped, and OnCreate later reads the models' state for itself.
        if (id == ModelParamsChangedMsgId() && payload != 0 && mPanel.m_hWnd != nullptr)
            mPanel.OnModelChanged(reinterpret_cast<const ModelParamsChangedData*>(payload)->Changed());
        return S_OK;
    }

private:
    WorkflowPanel& mPanel;
};

// --- The layout window ----------------------------------------------------------------------------

int AccordionLayout::ContentHeight() const {
    // Heights are taken from the windows, so an opened section counts with its present size. Eight
    // sections of 27 pixels give 10 + 8 * 37 = 306.
    int height = kMargin;
    for (std::size_t i = 0; i < mPanel.SectionCount(); ++i)
        height += WindowHeight(mPanel.Section(i).m_hWnd) + kMargin;
    return height;
}

int AccordionLayout::Page() const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return client.bottom - client.top;
}

void AccordionLayout::UpdateScrollBar() {
    const int page = Page();
    // The layout window is created with an empty rectangle, so the page is 0 while OnCreate builds
    // the sections; the bar is set once WM_SIZE brings a real height.
    if (page == 0)
        return;
    const SCROLLINFO info{
        sizeof info, SIF_RANGE | SIF_PAGE, 0, ContentHeight(), static_cast<UINT>(page), 0, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void AccordionLayout::Layout() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The limit may have dropped since the last scroll, by a section closing or the window
    // growing. With a page of 400, content shrinking from 900 to 306 moves the limit from 500 to
    // 0, and the column returns to the top.
    mPosition = std::clamp(mPosition, 0, std::max(0, ContentHeight() - Page()));
    // Scrolled by 30, the first section starts at 10 - 30 = -20, partly above the window.
    int top = kMargin - mPosition;
    for (std::size_t i = 0; i < mPanel.SectionCount(); ++i) {
        HWND section = mPanel.Section(i).m_hWnd;
        // Only place and width are decided here; each section keeps the height it has.
        const int height = WindowHeight(section);
        ::SetWindowPos(section, nullptr, client.left + kMargin, top,
                       std::max(0, static_cast<int>(client.right - client.left) - 2 * kMargin), height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        top += height + kMargin;
    }
}

void AccordionLayout::Scroll(int request, int trackPosition) {
    int wanted = mPosition;
    switch (request) {
    case SB_LINEUP:
        wanted = mPosition - 1;
        break;
    case SB_LINEDOWN:
        wanted = mPosition + 1;
        break;
    case SB_PAGEUP:
        wanted = mPosition - Page();
        break;
    case SB_PAGEDOWN:
        wanted = mPosition + Page();
        break;
    case SB_THUMBTRACK:
        wanted = trackPosition;
        break;
    case SB_TOP:
        wanted = 0;
        break;
    default: // SB_THUMBPOSITION keeps the position reached by tracking; SB_BOTTOM and SB_ENDSCROLL do nothing
        return;
    }
    // With content 700 and page 400 the limit is 300, so a page down from 200 asks for 600 and
    // gets 300. A request that changes nothing ends below without repainting.
    const int position = std::clamp(wanted, 0, std::max(0, ContentHeight() - Page()));
    if (position == mPosition)
        return;
    // Layout places the sections by mPosition, so it is stored first. The bar then gets only its
    // new position; range and page stay.
    mPosition = position;
    Layout();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    const SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, mPosition, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

LRESULT AccordionLayout::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // Passed by reference, so the content the panel fills in arrives in the sender's own
    // structure.
    return mPanel.OnSectionNotify(*reinterpret_cast<OvoControls::AccordionNotify*>(lParam));
}

LRESULT AccordionLayout::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    // The bar comes first because showing or hiding it changes the client width that Layout gives
    // the sections.
    UpdateScrollBar();
    Layout();
    return 0;
}

LRESULT AccordionLayout::OnVScroll(UINT, WPARAM wParam, LPARAM, BOOL&) {
    // The track position is the high word of wParam, hence 16 bits wide.
    Scroll(LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)));
    return 0;
}

// --- The panel --------------------------------------------------------------------------------------

WorkflowPanel::WorkflowPanel(TarvikDocument& document)
    : mDocument(document), mWorkflowModel(document.GetModel(kWorkflowViewModel)),
      mObserver(std::make_unique<Observer>(*this)), mLayout(*this) {}

// The OWL window over the panel (and the help button it owns) goes once the panel's window is gone.
WorkflowPanel::~WorkflowPanel() {
    mOwlPanel.reset();
    // The models keep a pointer to the observer, so it is detached before mObserver is destroyed.
    // The set holds plain pointers, so the models must still be alive here.
    for (Model* model : mObserved)
        static_cast<ZARSubject*>(model)->Detach(mObserver.get());
    if (mBoldFont != nullptr)
        DeleteObject(mBoldFont);
    if (mFont != nullptr)
        DeleteObject(mFont);
}

void WorkflowPanel::Observe(const ModelPtr& model) {
    // BuildSections comes by again at each change of workflow; the set lets a model be attached
    // just once, to match the single Detach in the destructor. A null model is skipped.
    if (model && mObserved.insert(model.get()).second)
        static_cast<ZARSubject*>(model.get())->Attach(mObserver.get());
}

LRESULT WorkflowPanel::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    Observe(mWorkflowModel);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = 500;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0);
    // WM_SETFONT does not pass ownership to the check box, so the panel keeps the font and deletes
    // it in its destructor.
    mFont = CreateFontIndirectW(&metrics.lfMessageFont);
    LOGFONTW bold = metrics.lfMessageFont;
    bold.lfWeight = FW_BOLD;
    mBoldFont = CreateFontIndirectW(&bold);
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, mBoldFont);
    TEXTMETRICW text{};
    GetTextMetricsW(screen, &text);
    SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    // The band follows the bold font and is cut to whole pixels: an ascent of 13 gives 32.
    // CloseButtonRect and OnSize depend on it, so it is set before either is used.
    mBand = static_cast<int>(2.5 * text.tmAscent);

    const Ovo::String tile = LoadModuleString(kTileViewsText);
    // Created without a size; OnSize gives the box its place in the footer.
    mTileBox = CreateWindowExW(0, u"Button", tile.c_str(),
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTileViews)), nullptr, nullptr);
    ::SendMessageW(mTileBox, WM_SETFONT, reinterpret_cast<WPARAM>(mFont), FALSE);
    // The help button is a window of the OWL framework: its parent is an OWL window over the panel.
    mOwlPanel = std::make_unique<OWL::TWindow>(m_hWnd, nullptr);
    mHelpButton = new OvoControls::TBmpTxtButton(mOwlPanel.get(), kHelp, u"");
    mHelpButton->SetGlyphBitmap(kHelpGlyphBitmap);
    mHelpButton->SetTipText(LoadModuleString(kHelpTip));
    mHelpButton->Create();
    POINT cursor{};
    GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    const RECT close = CloseButtonRect();
    // Both flags start from the real cursor position, so the first paint shows the right mark
    // without a fade.
    mHot = mPaintedHot = PtInRect(&close, cursor) != FALSE;
    // The sections are children of this window, so it has to exist before BuildSections.
    mLayout.Create(m_hWnd, RECT{0, 0, 0, 0}, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN,
                   WS_EX_CONTROLPARENT);
    BuildSections();
    // Runs the change handling once with the model's own id set, so the sections' marks are right
    // before the first notification arrives.
    OnModelChanged(mWorkflowModel->GetParamIdSet());
    return 0;
}

LRESULT WorkflowPanel::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    // The section windows still exist at WM_DESTROY, as a parent gets it before its children. With
    // the list empty, a late model change finds no section to address.
    RemoveSections(true);
    return 0;
}

void WorkflowPanel::BuildSections() {
    // CurrentStep holds a step-dialog id, not an index; if no row built here has it, no section is
    // opened.
    const std::int32_t open = GetModelParam<ModelParam::CurrentStep>(mWorkflowModel);
    const std::span<const WorkflowStepRow> rows = GetWorkflowSteps(GetWorkflowKind(mDocument));
    // A section left by RemoveSections(false) stays as row 0 and building resumes at row 1, so
    // list index, row and control id keep agreeing. With eight rows, ids 114 to 120 are then made
    // anew.
    const std::size_t first = mSections.empty() ? 0 : 1;
    OvoControls::Accordion* toOpen = nullptr;
    for (std::size_t i = first; i < rows.size(); ++i) {
        auto section = std::make_unique<OvoControls::Accordion>();
        const Ovo::String title = LoadModuleString(rows[i].title);
        section->Create(mLayout.m_hWnd, RECT{0, 0, 0, kSectionHeight}, title.c_str(), 0x56000000,
                        WS_EX_CONTROLPARENT, kFirstSectionId + i);
        if (static_cast<std::int32_t>(rows[i].stepDialogId) == open)
            toOpen = section.get();
        Observe(mDocument.GetModel(static_cast<std::int32_t>(rows[i].modelId)));
        mSections.push_back(std::move(section));
    }
    mLayout.UpdateScrollBar();
    mLayout.Layout();
    // Expanding waits until every section is in the list and placed, because OnSectionNotify goes
    // through the list to close the others.
    if (toOpen != nullptr)
        toOpen->Expand(true);
}

void WorkflowPanel::RemoveSections(bool all) {
    // The minimum matters for an empty list: resizing that to 1 would add a null section.
    const std::size_t keep = all ? 0 : std::min<std::size_t>(1, mSections.size());
    for (std::size_t i = keep; i < mSections.size(); ++i)
        if (mSections[i]->m_hWnd != nullptr)
            mSections[i]->DestroyWindow();
    mSections.resize(keep);
}

LRESULT WorkflowPanel::OnSectionNotify(OvoControls::AccordionNotify& notify) {
    switch (notify.code) {
    case OvoControls::Accordion::kExpanding: {
        // Closes every section but the sender, so at most one stays open.
        for (auto& section : mSections)
            if (section->m_hWnd != notify.hwndFrom)
                section->Expand(false);
        // Id 113 gives row 0. An index past the rows leaves the notification without content.
        const std::size_t index = notify.idFrom - kFirstSectionId;
        const std::span<const WorkflowStepRow> rows = GetWorkflowSteps(GetWorkflowKind(mDocument));
        if (index >= rows.size())
            return 0;
        const auto step = static_cast<std::int32_t>(rows[index].stepDialogId);
        // The dialog goes back to the accordion through the notification.
        notify.content = CreateStepDlgById(step, mLayout.m_hWnd, mDocument);
        // A locked CurrentStep keeps its value, yet the section still opens with its dialog.
        if (!mWorkflowModel->IsParamLocked(ModelParam::CurrentStep))
            SetModelParam<ModelParam::CurrentStep>(mWorkflowModel, step);
        mWorkflowModel->CommitChange();
        return 0;
    }
    case OvoControls::Accordion::kStepped:
        // A section reports a step of its movement; measuring all heights again lets those below
        // it move along.
        mLayout.UpdateScrollBar();
        mLayout.Layout();
        return 0;
    default:
        return 0;
    }
}

void WorkflowPanel::OnModelChanged(const ModelParamSet& changed) {
    // The rebuild goes first, so the loop below marks the sections of the new workflow.
    if (changed.Test(ModelParam::WorkflowKind)) {
        RemoveSections(false);
        BuildSections();
    }
    const std::span<const WorkflowStepRow> rows = GetWorkflowSteps(GetWorkflowKind(mDocument));
    // Both bounds are needed: models are observed before the sections exist, and the list is empty
    // after WM_DESTROY, while the rows are there throughout.
    for (std::size_t i = 0; i < rows.size() && i < mSections.size(); ++i) {
        const ModelPtr model = mDocument.GetModel(static_cast<std::int32_t>(rows[i].modelId));
        if (!model)
            continue;
        // Two different messages are asked for: the status message decides the done mark, the step
        // message whether kSetTexts is sent at all.
        HWND section = mSections[i]->m_hWnd;
        ::SendMessageW(section, OvoControls::Accordion::kSetDone,
                       model->GetStepStatusMessage().HasMessage() ? 0 : 1, 0);
        if (!model->GetStepMessage().HasMessage())
            ::SendMessageW(section, OvoControls::Accordion::kSetTexts, 0, 0);
    }
    // The workflow model is observed before the box is created, hence the null check. BM_SETCHECK
    // sends no click, so the value is not written back to the model.
    if (changed.Test(ModelParam::AutoTileViews) && mTileBox != nullptr)
        ::SendMessageW(mTileBox, BM_SETCHECK,
                       GetModelParam<ModelParam::AutoTileViews>(mWorkflowModel) ? BST_CHECKED : BST_UNCHECKED,
                       0);
}

LRESULT WorkflowPanel::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // With a size of 300 by 600 and a band of 32, the footer starts at 568, the help button sits
    // at 261, 572, the check box is 250 wide and the layout window gets the 536 pixels between the
    // bands. The check box starts a pixel below the footer's top, clear of the edge line OnPaint
    // draws there.
    const int width = LOWORD(static_cast<DWORD>(lParam));
    const int height = HIWORD(static_cast<DWORD>(lParam));
    const int footer = height - mBand;
    const int helpLeft = width - 9 - kHelpWidth;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (mHelpButton != nullptr)
        ::SetWindowPos(mHelpButton->GetHandle(), nullptr, helpLeft, footer + (mBand - kHelpHeight) / 2,
                       kHelpWidth, kHelpHeight, flags);
    ::SetWindowPos(mTileBox, nullptr, kMargin, footer + 1, std::max(0, helpLeft - 1 - kMargin), mBand - 2,
                   flags);
    ::SetWindowPos(mLayout.m_hWnd, nullptr, 0, mBand, width, std::max(0, height - 2 * mBand), flags);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return 0;
}

RECT WorkflowPanel::CloseButtonRect() const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Worked out from the client area at each call, so a resize needs no update. For a client
    // width of 300, a band of 32 and a 12 pixel image it is 278 to 290 across and 10 to 22 down.
    const SIZE image = CloseImageSize();
    const int top = client.top + (mBand - image.cy) / 2;
    return RECT{client.right - kMargin - image.cx, top, client.right - kMargin, top + image.cy};
}

void WorkflowPanel::DrawCloseImage(HDC dc, const RECT& close, bool hot) {
    // The band colour goes under the image, and stands alone if the image did not load.
    Fill(dc, close, kBandGrey);
    if (Gdiplus::Bitmap* image = CloseImage(hot)) {
        Gdiplus::Graphics graphics(dc);
        graphics.DrawImage(image, static_cast<INT>(close.left), static_cast<INT>(close.top));
    }
}

// The close mark in its hover state; on Windows NT 6.0 or later it fades in 80 ms from the state
// last drawn (without an animation, the last drawn state stays).
void WorkflowPanel::PaintCloseButton(HDC dc) {
    const RECT close = CloseButtonRect();
    if (!OvoLinkingUtils::BufferedPaintingAvailable()) {
        DrawCloseImage(dc, close, mHot);
        mPaintedHot = mHot;
        return;
    }
    // A duration of 0 when the state is unchanged makes an ordinary repaint appear without a fade.
    BP_ANIMATIONPARAMS fade{sizeof(BP_ANIMATIONPARAMS), 0, BPAS_LINEAR,
                            mHot != mPaintedHot ? kCloseFadeMs : 0};
    HDC from = nullptr, to = nullptr;
    HANIMATIONBUFFER animation = nullptr;
    try {
        animation =
            OvoLinkingUtils::UxThemeDLL::BeginBufferedAnimation(m_hWnd, dc, &close, &fade, &from, &to);
    } catch (const std::exception&) { // no theme library
    }
    if (animation == nullptr) {
        DrawCloseImage(dc, close, mPaintedHot);
        return;
    }
    // The fade runs between two frames: the state last drawn and the wanted one. mPaintedHot
    // changes only after both are drawn, since the first still needs the old value.
    if (from != nullptr)
        DrawCloseImage(from, close, mPaintedHot);
    if (to != nullptr)
        DrawCloseImage(to, close, mHot);
    OvoLinkingUtils::UxThemeDLL::EndBufferedAnimation(animation);
    mPaintedHot = mHot;
}

LRESULT WorkflowPanel::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (OvoLinkingUtils::BufferedPaintingAvailable()) {
        try {
            // While a fade is running, this call paints its current frame and returns true;
            // drawing the panel as well would overwrite that frame.
            if (OvoLinkingUtils::UxThemeDLL::BufferedPaintRenderAnimation(m_hWnd, dc)) {
                ::EndPaint(m_hWnd, &paint);
                return 0;
            }
        } catch (const std::exception&) { // no theme library: painted directly
        }
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const RECT header{client.left, client.top, client.right, client.top + mBand};
    const RECT footer{client.left, client.bottom - mBand, client.right, client.bottom};
    static const Ovo::String title = LoadModuleString(kPanelTitle);
    HGDIOBJ old = SelectObject(dc, mBoldFont);
    RECT text{};
    // Measures only, nothing is drawn; the rectangle is then moved into place. A text 16 high in a
    // band of 32 starts at 8.
    DrawTextW(dc, title.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
    OffsetRect(&text, kMargin, header.top + (mBand - (text.bottom - text.top)) / 2);
    const RECT close = CloseButtonRect();
    // The title and the close mark are cut out of the fills, so they do not flicker by being
    // painted over first. RestoreDC lifts the cut-outs before both are drawn.
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, text.left, text.top, text.right, text.bottom);
    ExcludeClipRect(dc, close.left, close.top, close.right, close.bottom);
    Fill(dc, header, kBandGrey);
    Fill(dc, footer, kBandGrey);
    Fill(dc, RECT{header.left, header.bottom - 1, header.right, header.bottom}, kBandEdge);
    Fill(dc, RECT{footer.left, footer.top, footer.right, footer.top + 1}, kBandEdge);
    RestoreDC(dc, saved);
    // The title's rectangle was not filled, so the text brings its own background in the band
    // colour.
    SetBkColor(dc, kBandGrey);
    DrawTextW(dc, title.c_str(), -1, &text, DT_SINGLELINE);
    SelectObject(dc, old);
    PaintCloseButton(dc);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT WorkflowPanel::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // The cast to short keeps the sign, as captured mouse positions can lie left of or above the
    // window: 0xFFFB is -5, not 65531.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const RECT close = CloseButtonRect();
    mHot = PtInRect(&close, point) != FALSE;
    // Compared with the state last drawn, so moving about without crossing the mark's border
    // repaints nothing.
    if (mHot != mPaintedHot)
        ::InvalidateRect(m_hWnd, &close, FALSE);
    // A leave request is used up by one WM_MOUSELEAVE, so it is renewed at each move.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
    return 0;
}

LRESULT WorkflowPanel::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&) {
    mHot = false;
    if (mPaintedHot) {
        const RECT close = CloseButtonRect();
        ::InvalidateRect(m_hWnd, &close, FALSE);
    }
    return 0;
}

LRESULT WorkflowPanel::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&) {
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const RECT close = CloseButtonRect();
    // The capture also serves as the record that the press began on the close mark; OnLButtonUp
    // reads it.
    if (PtInRect(&close, point))
        ::SetCapture(m_hWnd);
    return 0;
}

LRESULT WorkflowPanel::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const RECT close = CloseButtonRect();
    // Asked before ReleaseCapture, which would wipe out the answer.
    const bool captured = ::GetCapture() == m_hWnd;
    ::ReleaseCapture();
    // Press and release must both fall on the mark, so dragging off it cancels. The close request
    // comes last, as the panel's window may be gone when it returns.
    if (captured && PtInRect(&close, point))
        ::SendMessageW(GetParent(), WM_CLOSE, 0, 0);
    return 0;
}

LRESULT WorkflowPanel::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
    case kTileViews:
        // An automatic check box has already switched itself when its click arrives, so this reads
        // the new state.
        SetModelParam<ModelParam::AutoTileViews>(mWorkflowModel,
                                                 ::SendMessageW(mTileBox, BM_GETCHECK, 0, 0) == BST_CHECKED);
        mWorkflowModel->CommitChange();
        return 0;
    case kHelp:
        ShowHelp();
        return 0;
    default:
        // Other commands go on to the default handling.
        handled = FALSE;
        return 0;
    }
}

void WorkflowPanel::ShowHelp() {
    static const Ovo::String file(u"TarvikHelp");
    const Ovo::String topic =
        GetWorkflowHelpTopic(mDocument, GetModelParam<ModelParam::CurrentStep>(mWorkflowModel));
    // Without a host application the request for help is dropped.
    if (IHostApplication* application = GetHostApplication())
        application->ShowHelp(topic.c_str(), file.c_str());
}

LRESULT WorkflowPanel::OnControlColour(UINT, WPARAM wParam, LPARAM, BOOL&) {
    // Gives the check box the footer's grey. The returned brush is a stock object, so nobody has
    // to delete it.
    SetDCBrushColor(reinterpret_cast<HDC>(wParam), kBandGrey);
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
}

} // namespace Tarvik
