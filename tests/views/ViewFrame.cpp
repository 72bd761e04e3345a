/*
 * Opens a module view inside a host frame and connects it to its document's notices. The
 * constructor installs the view and graph services that views rely on; Open then creates the view
 * and attaches it to the document as an observer. Close undoes this, and the destructor calls it
 * while the frame and services still exist. One view is held at a time.
 */
#include "host/framework/ViewServices.h"
#include "host/graph/GraphService.h"
#include "platform/user/user.h"
#include "tests/views/AnalysedRecording.h"

namespace TarvikTest {

struct ViewFrame::Parts {
    ComPtr<Vantrel::ViewClassService> service =
        ComPtr<Vantrel::ViewClassService>::Adopt(new Vantrel::ViewClassService);
    ComPtr<Vantrel::HostFrame> frame = ComPtr<Vantrel::HostFrame>::Adopt(new Vantrel::HostFrame);
    ComPtr<Vantrel::GraphService> graphs = ComPtr<Vantrel::GraphService>::Adopt(new Vantrel::GraphService);
    ComPtr<IDocView2> view;
    // The view hears the document's notices, as the host's document views do.
    ComPtr<ISubject> document;
    ComPtr<IObserver> observer;
};

ViewFrame::ViewFrame(Vantrel::Framework& framework) : mParts(std::make_unique<Parts>()) {
    Vantrel::InstallViewServices(framework, *mParts->service.Get());
    // The graphs' scale strips.
    Vantrel::InstallGraphService(framework, *mParts->graphs.Get());
}

ViewFrame::~ViewFrame() {
    Close();
}

HWND ViewFrame::Open(IUnknown* viewClass, IUnknown* document, DWORD kind) {
    const auto docViewClass = QueryInterfacePtr<IDocViewClass>(viewClass, IID_IDocViewClass);
    if (!docViewClass)
        return nullptr;
    mParts->view = Vantrel::OpenView(*docViewClass.Get(), document, *mParts->frame.Get(), 0, kind);
    if (mParts->view) {
        mParts->document = QueryInterfacePtr<ISubject>(document, IID_ISubject);
        mParts->observer = QueryInterfacePtr<IObserver>(mParts->view.Get(), IID_IObserver);
        // If either side lacks its interface, the view stays open but hears no notices.
        if (mParts->document && mParts->observer)
            mParts->document->Attach(mParts->observer.Get());
    }
    return mParts->view ? GetWindow(mParts->frame->ClientWindow(), GW_CHILD) : nullptr;
}

IUnknown* ViewFrame::View() const {
    return mParts->view.Get();
}

// Detaches first, so that no notice reaches a closed view. The pointers end up null, so a second
// call, such as the destructor's after an explicit Close, does nothing.
void ViewFrame::Close() {
    if (mParts->document && mParts->observer)
        mParts->document->Detach(mParts->observer.Get());
    mParts->document.Reset();
    mParts->observer.Reset();
    if (mParts->view)
        mParts->view->Close();
    mParts->view.Reset();
}

} // namespace TarvikTest
