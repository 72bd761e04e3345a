/*
 * Connects a module window to the host that shows it. The constructor asks the document for its
 * title and the view site for its host view link, while the host view itself is looked up afresh
 * at each request. Command-state handlers fill in the Copy and Print texts and enable the commands
 * from virtual questions that derived views answer. Painting and hit testing share one grip
 * rectangle and one test for a maximised frame, so the drawn corner and the active corner agree.
 */
#include "views/ViewBase.h"

#include <algorithm>

#include "module/HostServices.h"
#include "platform/owl/TUIMetric.h"
#include "platform/user/user.h"

namespace Tarvik {

namespace {

void SetStateText(ICommandState& state, const Ovo::String& text) {
    // The adopted pointer is a temporary that lives to the end of the statement, so it outlasts
    // the SetText call and is released straight after it.
    state.SetText(ComPtr<IAutoOvoString>::Adopt(text.GetInterface()).Get());
}

} // namespace

DEFINE_RESPONSE_TABLE1(ViewBase, OWL::TWindow)
EV_WM_NCHITTEST, END_RESPONSE_TABLE;

ZARCommandTable& ViewBase::CommandTable() {
    static ZARCommandTable table{
        TableRows<ViewBase>::Enabler<&ViewBase::CeCopy>(&FixedId<kCopyCommandId>),
        TableRows<ViewBase>::Enabler<&ViewBase::CePrint>(&FixedId<kPrintCommandId>),
        TableRows<ViewBase>::Enabler<&ViewBase::CeThird>(&FixedId<kThirdCommandId>),
        TableRows<ViewBase>::Message<&ViewBase::MsgViewDefault>(&FixedId<kViewDefaultMessageId>),
    };
    return table;
}

ViewBase::ViewBase(OWL::TWindow* parent, LPCWSTR title, OWL::TModule* module, IUnknown* viewSite,
                   IUnknown* document, ULONG_PTR creation)
    : OWL::TWindow(parent, title, module), mModuleValue(module), mViewSite(viewSite), mDocument(document),
      mCreation(creation) {
    // Stored as the fallback for Title(), which asks the document again on each call.
    if (const auto hostDocument = QueryInterfacePtr<IHostDocumentEx>(mDocument, IID_IHostDocumentEx)) {
        BSTR text = nullptr;
        if (SUCCEEDED(hostDocument->GetTitle(&text)))
            mTitle.AttachBSTR(text);
    }
    if (const auto site = QueryInterfacePtr<IViewSite>(mViewSite, IID_IViewSite)) {
        if (SUCCEEDED(site->GetHostViewLink(&mHostViewLink)) && mHostViewLink != nullptr)
            mHostViewLink->Release(); // kept without a reference
    }
}

ViewBase::~ViewBase() = default;

Ovo::String ViewBase::Title() const {
    // Only a missing interface or a failed call leads to the stored title; a successful answer is
    // returned even when its text is empty.
    if (const auto hostDocument = QueryInterfacePtr<IHostDocumentEx>(mDocument, IID_IHostDocumentEx)) {
        BSTR text = nullptr;
        if (SUCCEEDED(hostDocument->GetTitle(&text))) {
            Ovo::String title;
            title.AttachBSTR(text);
            return title;
        }
    }
    return mTitle;
}

ComPtr<IHostView> ViewBase::GetHostView() const {
    ComPtr<IUnknown> hostObject;
    if (const auto site = QueryInterfacePtr<IViewSite>(mViewSite, IID_IViewSite))
        site->GetHostObject(hostObject.Put());
    else
        return nullptr;
    ComPtr<IHostView> view;
    if (const auto holder = hostObject.Query<IHostViewHolder>(IID_IHostViewHolder))
        holder->GetHostView(view.Put());
    return view;
}

OWL::TRect ViewBase::GripRect() const {
    // With metrics of 17 and 15 and a client area of 400 by 300, the square runs from (383, 283)
    // to (400, 300).
    const LONG size = std::max(OWL::TUIMetric::CxHScroll.Get(), OWL::TUIMetric::CyVScroll.Get());
    const OWL::TRect client = GetClientRect();
    return {client.right - size, client.bottom - size, client.right, client.bottom};
}

// The frame that holds the view is the parent of the view's parent.
bool ViewBase::FrameMaximised() const {
    const HWND parent = GetParentH();
    const HWND frame = parent ? ::GetParent(parent) : nullptr;
    return frame != nullptr && ::IsZoomed(frame);
}

void ViewBase::Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) {
    // Painting and hit testing have separate flags, so a derived view can turn off one without the
    // other.
    if (mPaintSizeGrip) {
        const OWL::TRect grip = GripRect();
        if (FrameMaximised())
            dc.FillRect(grip, GetSysColorBrush(COLOR_BTNFACE));
        else
            dc.DrawFrameControl(grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
    OWL::TWindow::Paint(dc, erase, rect);
}

UINT ViewBase::EvNCHitTest(const OWL::TPoint& screen) {
    OWL::TPoint point = screen;
    // The hit-test point comes in screen coordinates, but GripRect is in client coordinates.
    ScreenToClient(point);
    // HTBOTTOMRIGHT makes Windows treat the grip as a sizing corner. A maximised frame skips this,
    // and the default processing decides.
    if (!FrameMaximised() && mHitTestSizeGrip && GripRect().Contains(point))
        return static_cast<UINT>(HTBOTTOMRIGHT);
    return static_cast<UINT>(DefaultProcessing());
}

Ovo::String ViewBase::LocalisedPrintText(const Ovo::String& text, bool languageKnown, BYTE language) {
    static const Ovo::String print(u"&Print");
    static const Ovo::String imprimir(u"&Imprimir");
    constexpr BYTE kSpanish = 10;
    // The length test comes before Mid, so a text shorter than the prefix is returned unchanged.
    // In Spanish "&Print Loops" (12 characters) keeps its last 6 and becomes "&Imprimir Loops".
    if (!languageKnown || language != kSpanish || text.Length() < print.Length() ||
        text.Mid(0, print.Length()) != print)
        return text;
    Ovo::String out = imprimir;
    out += text.Mid(print.Length(), text.Length() - print.Length());
    return out;
}

void ViewBase::CeCopy(ICommandState& state) {
    Ovo::String text;
    GetCopyCommandText(text);
    SetStateText(state, text);
    state.SetEnabled(CanCopy() ? VARIANT_TRUE : VARIANT_FALSE);
}

void ViewBase::CePrint(ICommandState& state) {
    Ovo::String text;
    GetPrintCommandText(text);
    WORD language = 0;
    IHostApplication* application = GetHostApplication();
    const bool known = application != nullptr && SUCCEEDED(application->GetUiLanguage(&language));
    // Only the low byte of the language id is passed on, so regional variants count alike: 0x040A
    // and 0x0C0A both give 10. If the host is absent or the call fails, known is false and the
    // text stays as it is.
    SetStateText(state, LocalisedPrintText(text, known, static_cast<BYTE>(language & 0xFF)));
    state.SetEnabled(CanPrint() ? VARIANT_TRUE : VARIANT_FALSE);
}

void ViewBase::CeThird(ICommandState& state) {
    // Sets only the enabled state; unlike Copy and Print, no text is supplied here.
    state.SetEnabled(CanDoThirdCommand() ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT ViewBase::MsgViewDefault() {
    if (const auto view = GetHostView())
        view->RunDefault();
    // The result is 1 whether or not a host view was found.
    return 1;
}

} // namespace Tarvik
