/*
 * Opens one of the module's views inside a child frame and ties it to the document. The
 * constructor looks up the view class by kind, makes the frame and a site for it, opens the view
 * in the frame's client window and attaches the view's observer to the document's subject. Site
 * answers the view's calls on its host and passes attaching and detaching on to the host's view
 * object. The destructor takes these ties down in a fixed order.
 */
#include "host/desktop/ModuleView.h"

#include <stdexcept>

#include "host/com/ComObject.h"
#include "host/framework/ViewServices.h"
#include "host/session/ModuleHost.h"
#include "platform/user/user.h"
#include "platform/vantrel/DocView.h"
#include "platform/vantrel/Subject.h"

namespace Vantrel {

// The frame's side of the view: the window it lies in and the host's object of the view; the view
// may always go.
class ModuleView::Site : public ComObject<IHostFrameSite, IHostFrame> {
public:
    explicit Site(HWND parent) : mParent(parent) {}
    void* find(REFIID iid) override {
        if (iid == IID_IHostFrameSite)
            return static_cast<IHostFrameSite*>(this);
        return iid == IID_IHostFrame ? static_cast<IHostFrame*>(this) : nullptr;
    }
    // IViewSite is answered by the separate host view object; other interfaces go through
    // ComObject.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        return iid == IID_IViewSite ? mHostView->QueryInterface(iid, out)
                                    : ComObject::QueryInterface(iid, out);
    }
    HRESULT GetParentWindow(HWND* parent) override {
        if (parent == nullptr)
            return E_POINTER;
        *parent = mParent;
        return S_OK;
    }
    HRESULT ReleaseView(IDocView2*) override { return S_OK; }
    HRESULT CanCloseView(IDocView2*, VARIANT_BOOL*) override { return S_OK; }
    HRESULT DetachView(IDocView2*) override {
        mHostView->Detach();
        return S_OK;
    }
    HRESULT ViewAttached(IDocView2* view) override {
        mHostView->Attach(view);
        return S_OK;
    }

private:
    HWND mParent;
    ComPtr<HostViewObject> mHostView = ComPtr<HostViewObject>::Adopt(new HostViewObject);
};

namespace {

// Gives an empty title when the call fails or yields no text; SysFreeString accepts null, so one
// call covers each path.
std::u16string TitleOf(IDocView2& view) {
    BSTR text = nullptr;
    std::u16string title;
    if (SUCCEEDED(view.GetTitle(&text)) && text != nullptr)
        title = text;
    SysFreeString(text);
    return title;
}

} // namespace

ModuleView::ModuleView(ModuleHost& module, IUnknown* document, DWORD kind, HWND parent, const RECT& rect,
                       ChildFrame::Events events, bool movable)
    : mKind(kind) {
    // Looked up before the frame is made, so an unknown kind throws without a window having
    // appeared.
    const ComPtr<IDocViewClass> viewClass = module.viewClassOfKind(kind);
    if (!viewClass)
        throw std::runtime_error("the module has no view of this kind");
    mFrame = std::make_unique<ChildFrame>(parent, rect, u"", std::move(events), true, movable);
    mSite = ComPtr<Site>::Adopt(new Site(mFrame->Client()));
    mView = OpenView(*viewClass.Get(), document, *mSite.Get(), mFrame->Client(), 0, kind);
    // The view's window is found as the first child of the frame's client window; a view that made
    // none there counts as not opened.
    mWindow = mView ? GetWindow(mFrame->Client(), GW_CHILD) : nullptr;
    if (mWindow == nullptr)
        throw std::runtime_error("the view cannot be opened");
    mFrame->SetContent(mWindow);
    std::u16string title = TitleOf(*mView.Get());
    if (title.empty()) {
        // One character more than the length makes room for the terminating null, which the
        // returned count leaves out: a title of 4 is read into 5 and cut back to 4.
        title.resize(static_cast<std::size_t>(GetWindowTextLengthW(mWindow)) + 1);
        title.resize(
            static_cast<std::size_t>(GetWindowTextW(mWindow, title.data(), static_cast<int>(title.size()))));
    }
    mViewTitle = !title.empty() ? title : u"View";
    mFrame->SetTitle(mViewTitle);
    mDocument = QueryInterfacePtr<ISubject>(document, IID_ISubject);
    mObserver = QueryInterfacePtr<IObserver>(mView.Get(), IID_IObserver);
    // Either interface may be missing; the view then works without notices from the document.
    if (mDocument && mObserver)
        mDocument->Attach(mObserver.Get());
}

IUnknown* ModuleView::Unknown() const {
    return mView.Get();
}

// The frame follows the view only while it still bears the title last set here, so a title given
// to it from elsewhere stays.
void ModuleView::FollowViewTitle() {
    const std::u16string title = TitleOf(*mView.Get());
    if (title.empty() || mFrame->Title() != mViewTitle)
        return;
    mViewTitle = title;
    mFrame->SetTitle(title);
}

// The observer is detached first so that the document no longer notifies a view being closed, and
// the frame goes last because the view's window lies in it.
ModuleView::~ModuleView() {
    if (mDocument && mObserver)
        mDocument->Detach(mObserver.Get());
    mObserver.Reset();
    if (mView)
        mView->Close();
    mFrame.reset();
}

} // namespace Vantrel
