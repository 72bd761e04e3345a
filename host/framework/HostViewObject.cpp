/*
 * Stands in for a view on the host's side and passes messages and handler calls on to the module's
 * view. Handlers that arrive before a view is attached wait in a list, which Attach hands over in
 * the order they came. After Detach the object is back in its state without a view and can be
 * attached again.
 */
#include "host/framework/HostViewObject.h"

#include <algorithm>
#include <utility>

namespace Vantrel {

namespace {

template <class Interface> HRESULT Give(Interface* object, Interface** out) {
    if (out == nullptr)
        return E_POINTER;
    object->AddRef();
    *out = object;
    return S_OK;
}

} // namespace

void* HostViewObject::find(REFIID iid) {
    if (iid == IID_IViewSite)
        return static_cast<IViewSite*>(this);
    if (iid == IID_IHostViewHolder)
        return static_cast<IHostViewHolder*>(this);
    if (iid == IID_IHostView)
        return static_cast<IHostView*>(this);
    return iid == IID_IMessageHandler ? static_cast<IMessageHandler*>(this) : nullptr;
}

HRESULT HostViewObject::GetHostObject(IUnknown** hostObject) {
    // The cast picks one of the object's several IUnknown bases; GetHostViewLink picks another, so
    // the two pointers may differ though the object is the same.
    return Give<IUnknown>(static_cast<IHostViewHolder*>(this), hostObject);
}

HRESULT HostViewObject::GetHostViewLink(IUnknown** link) {
    return Give<IUnknown>(static_cast<IHostView*>(this), link);
}

HRESULT HostViewObject::GetHostView(IHostView** view) {
    return Give<IHostView>(this, view);
}

HRESULT HostViewObject::RunDefault() {
    ++mDefaultRuns;
    return S_OK;
}

HRESULT HostViewObject::OnMessage(IMessage* message) {
    return mView != nullptr ? mView->OnMessage(message) : S_FALSE;
}

HRESULT HostViewObject::AddHandler(IMessageHandler* handler) {
    if (handler == nullptr)
        return E_POINTER;
    if (mView != nullptr)
        return mView->AddHandler(handler);
    mWaiting.emplace_back(handler);
    return S_OK;
}

// A handler still waiting has not reached the view, so taking it off the list is enough. If it was
// added twice, one entry goes per call.
HRESULT HostViewObject::RemoveHandler(IMessageHandler* handler) {
    const auto waiting = std::find_if(mWaiting.begin(), mWaiting.end(),
                                      [handler](const auto& h) { return h.Get() == handler; });
    if (waiting != mWaiting.end()) {
        mWaiting.erase(waiting);
        return S_OK;
    }
    return mView != nullptr ? mView->RemoveHandler(handler) : S_FALSE;
}

HRESULT HostViewObject::SetParent(IMessageHandler*) {
    return E_NOTIMPL;
}

HRESULT HostViewObject::GetTarget(IMessageHandler** target) {
    if (target == nullptr)
        return E_POINTER;
    *target = nullptr;
    return mView != nullptr ? mView->GetTarget(target) : S_FALSE;
}

void HostViewObject::Attach(IDocView2* view) {
    // A view that lacks IMessageHandler leaves the object without a view, and the handlers keep
    // waiting for a later Attach.
    mView = QueryInterfacePtr<IMessageHandler>(view, IID_IMessageHandler).Get();
    if (mView == nullptr)
        return;
    // The list is emptied before the first call, and mView is already set, so a handler added
    // during the loop goes straight to the view.
    for (const ComPtr<IMessageHandler>& handler : std::exchange(mWaiting, {}))
        mView->AddHandler(handler.Get());
}

void HostViewObject::Detach() {
    mView = nullptr;
    // Handlers still waiting are dropped; those already handed to the view are not removed from it
    // here.
    mWaiting.clear();
}

} // namespace Vantrel
