#pragma once
// A view of the module shown by the host: made by its view class for the
// host's document, its window in a frame of the main window, told what the
// document tells its views (as an observer of the document) until it closes
// with this object.

#include <memory>
#include <string>

#include "host/desktop/ChildFrame.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/unknown.h"

struct IDocView2;
struct IObserver;
struct ISubject;

namespace Vantrel {

class ModuleHost;

class ModuleView {
public:
    // A view of the kind made by the module's view class for it. Throws std::runtime_error when the
    // module has no such class, or it makes no view or no window. The document must outlive the
    // object; parent is the window the frame lies in, rect the frame's place there.
    ModuleView(ModuleHost& module, IUnknown* document, DWORD kind, HWND parent, const RECT& rect,
               ChildFrame::Events events, bool movable = true);
    ~ModuleView();
    ModuleView(const ModuleView&) = delete;
    ModuleView& operator=(const ModuleView&) = delete;

    DWORD Kind() const { return mKind; }
    ChildFrame& Frame() { return *mFrame; }
    // The view's own window.
    HWND Window() const { return mWindow; }
    IDocView2& View() const { return *mView.Get(); }
    IUnknown* Unknown() const;
    // A frame titled with what the view gave as its title takes the title the view gives now (its
    // document's name, after the recording was saved under another); a title the host gave stays.
    void FollowViewTitle();

private:
    class Site;

    DWORD mKind;
    std::unique_ptr<ChildFrame> mFrame;
    ComPtr<Site> mSite;
    ComPtr<IDocView2> mView;
    HWND mWindow = nullptr;
    std::u16string mViewTitle; // the title the frame took from the view
    ComPtr<ISubject> mDocument;
    ComPtr<IObserver> mObserver;
};

} // namespace Vantrel
