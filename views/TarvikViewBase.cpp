/*
 * Ties a view window to the module's document and, when a step id is given, to that step's model.
 * The constructor looks both up, and set-up then links the view's observer to the model. Change
 * notices from the document come in through the command table and end in a virtual hook that a
 * derived view overrides to refresh itself.
 */
#include "views/TarvikViewBase.h"

#include "document/HostLoopData.h"
#include "document/TarvikDocument.h"
#include "module/HostServices.h"
#include "module/ModuleInstance.h"
#include "platform/user/user.h"
#include "workflow/ModelMessages.h"

namespace Tarvik {

Ovo::String LoadViewTitle(UINT id) {
    return LoadModuleString(id);
}

DEFINE_RESPONSE_TABLE1(TarvikViewBase, ViewBase)
EV_WM_DESTROY, END_RESPONSE_TABLE;

// The document's data-changed notification: its data word is the word of change flags itself.
ZARCommandTable& TarvikViewBase::CommandTable() {
    // Built on the first call and shared by all views of the class, so a row must not depend on
    // one view's state.
    static ZARCommandTable table{
        TableRows<TarvikViewBase>::Observer<&TarvikViewBase::OnDataChangedNotice>(
            &DocMsgId<DocMsg::DocumentChanged>),
    };
    return table;
}

TarvikViewBase::TarvikViewBase(OWL::TWindow* parent, IUnknown* document, IDocView2* view,
                               OwlDocViewClassBase* viewClass, ULONG_PTR creation, std::int32_t stepId)
    : ViewBase(parent, nullptr, viewClass ? viewClass->Module() : nullptr, view, document, creation),
      mViewClass(viewClass), mModuleDocument(ModuleDocumentOf(document)) {
    // Paint fills the whole client area; the clip styles keep that fill off child controls and
    // overlapping siblings.
    Attr.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // With step id 0 or no module document the model stays empty, and SetupWindow then skips both
    // observer steps.
    if (stepId != 0 && mModuleDocument != nullptr)
        mStepModel = mModuleDocument->GetModel(stepId);
}

ModelPtr TarvikViewBase::GetModelHolder() const {
    return mModuleDocument != nullptr ? mModuleDocument->FindModel() : ModelPtr();
}

Ovo::String TarvikViewBase::GetDlgItemString(int id) const {
    const HWND control = IsWindow() ? ::GetDlgItem(GetHandle(), id) : nullptr;
    if (control == nullptr)
        return Ovo::String();
    // One extra character holds the terminator: a text of 5 gets a buffer of 6, the read returns 5
    // and the resize drops the terminator. A failed read gives 0 and so an empty string.
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, u'\0');
    const int length = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return Ovo::String(text);
}

IObserver* TarvikViewBase::Observer() const {
    ZARProxyEventHandlerBase* proxy = Proxy();
    return proxy != nullptr ? proxy->ObserverPart() : nullptr;
}

void TarvikViewBase::SetupWindow() {
    IObserver* observer = Observer();
    if (mStepModel && observer != nullptr)
        mStepModel->SubjectPart()->Attach(observer);
    ViewBase::SetupWindow();
    if (ISubjectService* subjects = GetSubjectService();
        mStepModel && observer != nullptr && subjects != nullptr)
        subjects->Register(observer, ModelParamsChangedMsgId(), 0);
}

void TarvikViewBase::Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) {
    OWL::TRect client = GetClientRect();
    dc.FillRect(client, GetSysColorBrush(COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    const Ovo::String& title = ViewTitle();
    dc.DrawText(title.c_str(), title.Length(), client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The base paints last, so its size grip lies on top of the background filled here.
    ViewBase::Paint(dc, erase, rect);
}

void TarvikViewBase::OnDataChangedNotice(ULONG_PTR flags) {
    OnDocumentDataChanged(static_cast<std::uint32_t>(flags));
}

void TarvikViewBase::EvDestroy() {
    Detach();
    DefaultProcessing();
}

} // namespace Tarvik
