/*
 * Plays the host's part around module views: it makes inner objects for view classes, provides
 * frames and a document, and opens and closes views. DocumentView ties these together: it creates
 * a HostFrame, has OpenView create the view inside the frame's client window, and then attaches
 * the view to the document as an observer. Closing undoes this in reverse, with the frame going
 * last. The document stores views and observers as plain pointers, so an observer has to be
 * detached before it dies.
 */
#include "host/framework/ViewServices.h"

#include "host/framework/ClassRegistry.h"
#include "host/framework/Text.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "platform/vantrel/IClassRegistry.h"

namespace Vantrel {
namespace {

// The inner part of a view class object: an object of its own identity that
// keeps no reference to its outer object, as an aggregated part does.
class InnerPart : public ComObject<IUnknown> {
    void* find(REFIID) override { return nullptr; }
};

constexpr const char16_t* kFrameClass = u"VantrelFrame";
constexpr const char16_t* kClientClass = u"VantrelFrameClient";

void EnsureFrameClasses() {
    for (const char16_t* name : {kFrameClass, kClientClass}) {
        WNDCLASSW c{};
        // The default procedure handles both windows, so nothing here resizes the client window
        // when the frame changes size.
        c.lpfnWndProc = &DefWindowProcW;
        c.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
        c.lpszClassName = name;
        RegisterClassW(&c); // refused harmlessly when the desktop has it
    }
}

} // namespace

HRESULT ViewClassService::CreateInner(IUnknown* outer, REFIID iid, void** inner) {
    if (inner == nullptr)
        return E_POINTER;
    *inner = nullptr;
    // An outer object is demanded but not stored. COM aggregation lets the first request for an
    // inner object name only IUnknown.
    if (outer == nullptr || iid != IID_IUnknown)
        return E_INVALIDARG;
    *inner = static_cast<IUnknown*>(new InnerPart);
    // Counts the parts ever made; releasing one does not lower it.
    ++mMade;
    return S_OK;
}

void InstallViewServices(Framework& framework, ViewClassService& service) {
    framework.Classes().AddService(kViewClassServiceKind, &service);
}

HostFrame::HostFrame() {
    // The size covers the whole window, so borders and caption leave the client area smaller than
    // 640 x 480.
    Make(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, SIZE{640, 480});
}

HostFrame::HostFrame(SIZE client) {
    // A plain popup has no border or caption, so its client area is as large as the window.
    Make(WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, client);
}

void HostFrame::Make(DWORD style, SIZE frame) {
    EnsureFrameClasses();
    mFrame = CreateWindowExW(0, kFrameClass, u"Vantrel", style, 0, 0, frame.cx, frame.cy, nullptr, nullptr,
                             nullptr, nullptr);
    RECT client{};
    // The client window takes the measured inner area rather than the requested size, which makes
    // it fit both styles.
    GetClientRect(mFrame, &client);
    mClient = CreateWindowExW(0, kClientClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              client.right, client.bottom, mFrame, nullptr, nullptr, nullptr);
}

HostFrame::~HostFrame() {
    // The window may have been destroyed already. Destroying the frame also destroys its child
    // windows, so the client needs no call of its own.
    if (IsWindow(mFrame))
        DestroyWindow(mFrame);
}

void* HostFrame::find(REFIID iid) {
    if (iid == IID_IHostFrameSite)
        return static_cast<IHostFrameSite*>(this);
    if (iid == IID_IHostFrame)
        return static_cast<IHostFrame*>(this);
    return nullptr;
}

HRESULT HostFrame::QueryInterface(REFIID iid, void** out) {
    // A caller asking for the site gets an interface of mHostView, not of this frame.
    return iid == IID_IViewSite ? mHostView->QueryInterface(iid, out) : ComObject::QueryInterface(iid, out);
}

HRESULT HostFrame::GetParentWindow(HWND* parent) {
    if (parent == nullptr)
        return E_POINTER;
    *parent = mClient;
    return S_OK;
}

HRESULT HostFrame::ReleaseView(IDocView2*) {
    calls.emplace_back("ReleaseView");
    return releaseAnswer;
}

HRESULT HostFrame::CanCloseView(IDocView2*, VARIANT_BOOL* canClose) {
    calls.emplace_back("CanCloseView");
    // Only a refusal is written; when closing is allowed, the caller's own value stands.
    if (canClose != nullptr && !allowClose)
        *canClose = VARIANT_FALSE;
    return S_OK;
}

HRESULT HostFrame::DetachView(IDocView2*) {
    calls.emplace_back("DetachView");
    mHostView->Detach();
    return S_OK;
}

HRESULT HostFrame::ViewAttached(IDocView2* view) {
    calls.emplace_back("ViewAttached");
    mHostView->Attach(view);
    return S_OK;
}

void* ViewHostDocument::find(REFIID iid) {
    if (iid == IID_IHostDocument)
        return static_cast<IHostDocument*>(this);
    if (iid == IID_IHostDocumentEx)
        return static_cast<IHostDocumentEx*>(this);
    if (iid == IID_IViewRegistry)
        return static_cast<IViewRegistry*>(this);
    if (iid == IID_ITableHostDocument)
        return static_cast<ITableHostDocument*>(this);
    if (iid == IID_IDocumentName)
        return static_cast<IDocumentName*>(this);
    if (iid == IID_ISubject)
        return static_cast<ISubject*>(this);
    return nullptr;
}

HRESULT ViewHostDocument::Notify(DWORD id, ULONG_PTR payload) {
    // The loop runs over a copy, so an observer may attach or detach from within Notify without
    // upsetting it. One detached midway is still called in this round and must stay alive until
    // the round ends; one added midway is first called in the next.
    for (IObserver* observer : std::vector<IObserver*>(mObservers))
        observer->Notify(static_cast<ISubject*>(this), id, 0, payload);
    return S_OK;
}

HRESULT ViewHostDocument::Attach(IObserver* observer) {
    if (observer == nullptr)
        return E_POINTER;
    // A repeated Attach succeeds without a second entry, so each observer hears a notice once and
    // a single Detach removes it. Entries are compared by address: Detach needs the very pointer
    // that was attached.
    if (std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end())
        mObservers.push_back(observer);
    return S_OK;
}

HRESULT ViewHostDocument::Detach(IObserver* observer) {
    const auto it = std::find(mObservers.begin(), mObservers.end(), observer);
    if (it == mObservers.end())
        return S_FALSE;
    mObservers.erase(it);
    return S_OK;
}

HRESULT ViewHostDocument::QueryInterface(REFIID iid, void** out) {
    // Without a pad the request goes on to the base class, and find does not know this interface.
    if (iid == IID_IDataPad && mDataPad && out != nullptr) // the application's pad
        return mDataPad->QueryInterface(iid, out);
    return ComObject::QueryInterface(iid, out);
}

HRESULT ViewHostDocument::GetDocumentObject(IUnknown** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = static_cast<IHostDocument*>(this);
    // The reference added here belongs to the caller.
    AddRef();
    return S_OK;
}

HRESULT ViewHostDocument::GetName(IAutoOvoString** name) {
    if (name == nullptr)
        return E_POINTER;
    *name = MakeString(mTitle);
    return S_OK;
}

HRESULT ViewHostDocument::ShowHelp(LPCWSTR file, LPCWSTR topic) {
    if (file == nullptr || topic == nullptr)
        return E_POINTER;
    mHelpShown.push_back(std::u16string(file) + u"|" + topic);
    return S_OK;
}

HRESULT ViewHostDocument::GetDocumentId(DWORD* id) {
    if (id == nullptr)
        return E_POINTER;
    *id = mId;
    return S_OK;
}

HRESULT ViewHostDocument::GetDataSource(IUnknown** dataSource) {
    if (dataSource != nullptr)
        *dataSource = nullptr;
    return E_NOTIMPL;
}

HRESULT ViewHostDocument::GetTitle(BSTR* title) {
    if (title == nullptr)
        return E_POINTER;
    *title = SysAllocStringLen(mTitle.data(), static_cast<UINT>(mTitle.size()));
    return S_OK;
}

HRESULT ViewHostDocument::GetObjectById(DWORD, IUnknown** object) {
    if (object != nullptr)
        *object = nullptr;
    // S_FALSE counts as success for SUCCEEDED, so a caller must test the object pointer and not
    // just the result.
    return S_FALSE;
}

HRESULT ViewHostDocument::RegisterView(IDocView2* view) {
    // Adds no reference and does not look for duplicates. Entries are not taken out again, so a
    // pointer from Views() may be used only while its view is known to live.
    mViews.push_back(view);
    return S_OK;
}

HRESULT ViewHostDocument::AttachViewClass(IUnknown*) {
    return S_OK;
}

ComPtr<IDocView2> OpenView(IDocViewClass& viewClass, IUnknown* document, IHostFrameSite& site, HWND parent,
                           DWORD index, DWORD kind) {
    ComPtr<IDocView2> view;
    // A class that reports success but gives no view counts as failed.
    if (FAILED(viewClass.CreateView(0, document, view.Put())) || !view)
        return {};
    ComPtr<IClientWindow> window;
    HWND handle = nullptr;
    if (FAILED(view->QueryInterface(IID_IClientWindow, reinterpret_cast<void**>(window.Put()))) ||
        FAILED(window->CreateClientWindow(&site, parent, &handle)))
        return {};
    // Index, kind and the attach call wait until the window exists; a view whose window fails is
    // released without ever being told it was attached.
    view->SetViewIndex(index);
    view->SetViewKind(kind);
    view->OnViewAttached();
    return view;
}

ComPtr<IDocView2> OpenView(IDocViewClass& viewClass, IUnknown* document, HostFrame& frame, DWORD index,
                           DWORD kind) {
    return OpenView(viewClass, document, frame, frame.ClientWindow(), index, kind);
}

ComPtr<IDocViewClass> FindViewClass(const ClassRegistry& classes, std::u16string_view name, bool byMenuName) {
    for (const RegisteredClass& registered : classes.Registrations()) {
        // A registration that was not accepted is not looked up; the test of viewClass below then
        // skips it.
        ICAFClassObject* object = registered.accepted ? classes.FindClass(registered.typeId) : nullptr;
        const auto viewClass = QueryInterfacePtr<IDocViewClass>(object, IID_IDocViewClass);
        BSTR text = nullptr;
        // The menu name comes from the class object, the class name from the view class. The
        // string is asked for only once the view class is known to exist.
        if (!viewClass || FAILED(byMenuName ? object->GetNameBSTR(&text) : viewClass->GetName(&text)))
            continue;
        const bool named = text != nullptr && std::u16string_view(text) == name;
        // Freed before the decision, so that a match and a miss both release it. The first match
        // in registration order wins.
        SysFreeString(text);
        if (named)
            return viewClass;
    }
    return {};
}

DocumentView::DocumentView(IDocViewClass& viewClass, IUnknown* document, DWORD kind)
    : mFrame(ComPtr<HostFrame>::Adopt(new HostFrame)) {
    Open(viewClass, document, kind);
}

DocumentView::DocumentView(IDocViewClass& viewClass, IUnknown* document, DWORD kind, SIZE size)
    : mFrame(ComPtr<HostFrame>::Adopt(new HostFrame(size))) {
    Open(viewClass, document, kind);
}

void DocumentView::Open(IDocViewClass& viewClass, IUnknown* document, DWORD kind) {
    mView = OpenView(viewClass, document, *mFrame.Get(), 0, kind);
    // Open runs inside the constructors, so after this throw the destructor does not run and only
    // the members are cleaned up. The destructor may therefore use mView without a test.
    if (!mView)
        throw std::runtime_error("the view cannot be opened");
    // The view fills its frame.
    RECT client{};
    GetClientRect(mFrame->ClientWindow(), &client);
    MoveWindow(Window(), 0, 0, client.right, client.bottom, TRUE);
    mDocument = QueryInterfacePtr<ISubject>(document, IID_ISubject);
    mObserver = QueryInterfacePtr<IObserver>(mView.Get(), IID_IObserver);
    // The link is optional and needs both interfaces. The document keeps a plain pointer, which is
    // why the destructor must detach it.
    if (mDocument && mObserver)
        mDocument->Attach(mObserver.Get());
}

DocumentView::~DocumentView() {
    // Detaching comes first so that the document cannot notify a view that is closing. The view is
    // closed while its frame still exists: mFrame is declared first among the members and so is
    // destroyed last.
    if (mDocument && mObserver)
        mDocument->Detach(mObserver.Get());
    mObserver.Reset();
    mView->Close();
}

IUnknown* DocumentView::View() const {
    return mView.Get();
}

HWND DocumentView::Window() const {
    // Looked up on each call, not stored. GW_CHILD gives the topmost child, which is the view's
    // window as long as nothing else is placed above it in the client.
    return GetWindow(mFrame->ClientWindow(), GW_CHILD);
}

} // namespace Vantrel
