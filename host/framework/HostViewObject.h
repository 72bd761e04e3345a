#pragma once
// The host's own object of one module view, which the view reaches through its
// frame site: the site the view asks for its host object, the host object that
// knows the host view, and that host view, whose message handler is the view's
// (handlers added before the view is attached to its frame join the view's
// chain when it is).

#include <vector>

#include "host/com/ComObject.h"
#include "platform/vantrel/DocView.h"
#include "platform/vantrel/IMessageHandler.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {

class HostViewObject : public ComObject<IViewSite, IHostViewHolder, IHostView, IMessageHandler> {
public:
    void* find(REFIID iid) override;

    // IViewSite
    HRESULT GetHostObject(IUnknown** hostObject) override;
    HRESULT GetHostViewLink(IUnknown** link) override;
    // IHostViewHolder
    HRESULT GetHostView(IHostView** view) override;
    // IHostView: the host's default handling is to note that it ran.
    HRESULT RunDefault() override;
    // IMessageHandler: the view's.
    HRESULT OnMessage(IMessage* message) override;
    HRESULT AddHandler(IMessageHandler* handler) override;
    HRESULT RemoveHandler(IMessageHandler* handler) override;
    HRESULT SetParent(IMessageHandler* parent) override;
    HRESULT GetTarget(IMessageHandler** target) override;

    // The view attached to the frame, and detached from it (its handler is not held: the view holds
    // its frame, which holds this object).
    void Attach(IDocView2* view);
    void Detach();
    int DefaultRuns() const { return mDefaultRuns; }

private:
    IMessageHandler* mView = nullptr;
    std::vector<ComPtr<IMessageHandler>> mWaiting; // added before the view was attached
    int mDefaultRuns = 0;
};

} // namespace Vantrel
