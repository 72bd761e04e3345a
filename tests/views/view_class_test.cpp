
/*
 * Drives the module's view classes the way a host does and checks what the host sees. A class
 * object is made or found in the registry, OpenView makes a view from it inside the frame, and the
 * test then talks to the view through its interfaces, its window or the frame's host view.
 * Reference counts matter throughout: a view is closed and let go before its class object is
 * released. The remaining tests cover print text translation and the window context helper, which
 * need no open view.
 */
#include <gtest/gtest.h>

#include "dialogs/WorkflowView.h"
#include "host/framework/ViewServices.h"
#include "library/LibraryEntry.h"
#include "module/ZAREventHandler.h"
#include "platform/theme/ThemeLibrary.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "platform/vantrel/DocView.h"
#include "platform/vantrel/HostCommands.h"
// With the view tree's interfaces in the same file: the two view interfaces must not clash.
#include "platform/vantrel/HostViews.h"
#include "platform/win32/modules.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ModuleHost.h"
#include "views/ContextualWindowDecorated.h"
#include "views/TarvikAnalysisGraphView.h"
#include "views/ZAROwlDocViewClass.h"

namespace {

using namespace Tarvik;
using LoopViewClass = ZAROwlDocViewClass<TarvikAnalysisGraphView, DocMsg::LoopView>;
using WorkflowViewClass = ZAROwlDocViewClass<WorkflowView, DocMsg::WorkflowPanelView>;

// The same handle goes to LibraryEntry and to the module object, and the class object must give it
// back from GetResourceModule.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7A770000});

// Takes the first reference on a newly made class object. Its count starts at zero, which is why
// the tests can expect the matching Release to return 0.
template <class T> T* Make(T* object) {
    object->AddRef();
    return object;
}

// Copies the text and frees the BSTR, so the caller must not use it afterwards. A null BSTR gives
// an empty string, and SysFreeString accepts null.
std::u16string Take(BSTR text) {
    std::u16string s = text ? std::u16string(text) : std::u16string();
    SysFreeString(text);
    return s;
}

class Views : public TarvikTest::ModuleHost {
protected:
    // The order counts: the desktop is reset before anything can make windows, and the module is
    // attached and the view services installed before a test makes a class object.
    void SetUp() override {
        user::Desktop::Reset();
        LibraryEntry(kInstance, DLL_PROCESS_ATTACH, nullptr);
        Vantrel::InstallViewServices(Zar(), *service.Get());
        frame = new Vantrel::HostFrame; // host objects start with one reference
        // The id 7 and this title are what GetViewId and GetTitle of an open view are expected to
        // return.
        document = new Vantrel::ViewHostDocument(7, u"Rat 12");
    }
    // Undoes SetUp from the host objects inwards. The module is unloaded while it is still
    // attached, and the desktop is reset last, when nothing should need its windows.
    void TearDown() override {
        document->Release();
        frame->Release();
        host->UnloadModule(); // the host gives back what the module registered first
        LibraryEntry(kInstance, DLL_PROCESS_DETACH, nullptr);
        TarvikTest::ModuleHost::TearDown();
        user::Desktop::Reset();
    }

    // The view is the first child of the frame's client window. The result is null when no view is
    // open, which tests use to see that a window has gone.
    HWND ViewWindow() const { return GetWindow(frame->ClientWindow(), GW_CHILD); }
    IUnknown* Doc() const { return static_cast<IHostDocument*>(document); }

    OWL::TModule module{u"Tarvik", kInstance};
    ComPtr<Vantrel::ViewClassService> service =
        ComPtr<Vantrel::ViewClassService>::Adopt(new Vantrel::ViewClassService);
    Vantrel::HostFrame* frame = nullptr;
    Vantrel::ViewHostDocument* document = nullptr;
};

TEST_F(Views, AViewIsMadeThroughItsClassObjectShownInItsFrameAndGoesByReferenceCount) {
    auto* viewClass = Make(new LoopViewClass(u"Loop View", &module));
    // Making the class object already accounts for one inner object of the service, before there
    // is a view.
    EXPECT_EQ(service->InnerObjects(), 1);
    {
        auto view = Vantrel::OpenView(*viewClass, Doc(), *frame, 0x12345, 4);
        ASSERT_TRUE(view);
        const HWND window = ViewWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(GetParent(window), frame->ClientWindow());
        EXPECT_EQ(document->Views().size(), 1u);
        EXPECT_EQ(frame->calls, (std::vector<std::string>{"ViewAttached"}));

        DWORD documentId = 0;
        DWORD viewWord = 0;
        view->GetViewId(&documentId, &viewWord);
        EXPECT_EQ(documentId, 7u);
        // The index 0x12345 keeps only its low word 0x2345, and the kind 4 goes above it, which
        // gives 0x00042345.
        EXPECT_EQ(viewWord, 0x00042345u) << "the kind in the high word, the index's low word";
        BSTR title = nullptr;
        view->GetTitle(&title);
        EXPECT_EQ(Take(title), u"Rat 12");

        // The size is fixed and pending messages are handled before the picture is taken, so that
        // the comparison does not depend on the initial layout.
        MoveWindow(window, 0, 0, 300, 200, TRUE);
        user::Desktop::Current().Pump();
        EXPECT_TRUE(golden::Matches(user::WindowPicture(frame->FrameWindow()), "loop-view-in-frame"));
        // Too narrow for the fit controls: the ESPVR check box stays inside the view.
        auto& loopView = dynamic_cast<TarvikAnalysisGraphView&>(*OWL::GetWindowPtr(window));
        RECT box{}, client{};
        GetWindowRect(loopView.ShowEspvrBox().GetHandle(), &box);
        GetWindowRect(window, &client);
        EXPECT_GE(box.left, client.left);
        const gdi::Surface picture = user::WindowPicture(window);
        EXPECT_EQ(gdi::ColorFromPixel(picture.Get(10, 3)), GetSysColor(COLOR_3DFACE))
            << "the control strip above the check boxes has the three-dimensional face colour";

        VARIANT_BOOL canClose = VARIANT_FALSE;
        EXPECT_EQ(view->CanClose(&canClose), S_OK);
        EXPECT_EQ(view->Close(), S_OK);
        EXPECT_FALSE(IsWindow(window));
        // The list holds the calls since the view was opened. CanClose adds the second entry and
        // Close the last two, so the frame is asked to release the view before the view is
        // detached.
        EXPECT_EQ(frame->calls,
                  (std::vector<std::string>{"ViewAttached", "CanCloseView", "ReleaseView", "DetachView"}));
        BSTR afterClose = nullptr;
        // Once closed, the view no longer answers with the document's title but with its own class
        // title.
        view->GetTitle(&afterClose);
        EXPECT_EQ(Take(afterClose), TarvikAnalysisGraphView::GetTitle().ToU16String());
        // Close must have dropped the references of the frame and the document, leaving the one
        // held by this variable.
        EXPECT_EQ(TarvikTest::RefCount(view.Get()), 1u);
    }
    // The view has gone with the inner scope, so nothing else holds the class object and its count
    // reaches zero.
    EXPECT_EQ(viewClass->Release(), 0u);
}

// The view class objects and the views list their diagnostic part in the framework's object
// registry while they live.
TEST_F(Views, ViewsAndTheirClassesAreListedInTheObjectRegistryWhileTheyLive) {
    // This is a reference to the live registry and not a copy, so the later size checks see
    // objects come and go.
    const auto& listed = Zar().Objects().Objects();
    const std::size_t before = listed.size();
    auto* viewClass = Make(new LoopViewClass(u"Loop View", &module));
    // The registry's key is the address of the IObjInfo base. The static_cast comes first because
    // that address can differ from the address of the whole object.
    EXPECT_TRUE(
        listed.contains(reinterpret_cast<ULONG_PTR>(static_cast<IObjInfo*>(&viewClass->DebugPart()))));
    {
        auto view = Vantrel::OpenView(*viewClass, Doc(), *frame, 0, 4);
        ASSERT_TRUE(view);
        // One entry for the class object and one for the view.
        EXPECT_EQ(listed.size(), before + 2);
        ComPtr<IObjInfo> info;
        ASSERT_EQ(view->QueryInterface(IID_IObjInfo, reinterpret_cast<void**>(info.Put())), S_OK);
        EXPECT_TRUE(listed.contains(reinterpret_cast<ULONG_PTR>(info.Get())));
        BSTR name = nullptr;
        EXPECT_EQ(info->GetName(&name), S_OK);
        EXPECT_FALSE(Take(name).empty());
        // Drops this extra reference first, so that the view variable holds the last one when the
        // scope ends.
        info.Reset();
        view->Close();
    }
    EXPECT_EQ(listed.size(), before + 1) << "the view went with its last reference";
    viewClass->Release();
    EXPECT_EQ(listed.size(), before);
}

TEST_F(Views, TheHostOpensAViewThroughTheClassObjectTheModuleRegistered) {
    ASSERT_EQ(RegisterClassObjects(&host->Application()), S_OK);
    ICAFClassObject* registered = Zar().Classes().FindClass(DocMsgId<DocMsg::WorkflowPanelView>());
    ASSERT_NE(registered, nullptr);
    ComPtr<IDocViewClass> workflow;
    ASSERT_EQ(registered->QueryInterface(IID_IDocViewClass, reinterpret_cast<void**>(workflow.Put())), S_OK);
    // Sessions are compared with this starting count, so the test does not depend on how many were
    // open before.
    const int sessions = theme::BufferedPaintSessions();
    auto view = Vantrel::OpenView(*workflow.Get(), Doc(), *frame, 0, 12);
    ASSERT_TRUE(view);
    ASSERT_NE(ViewWindow(), nullptr);
    EXPECT_EQ(GetParent(ViewWindow()), frame->ClientWindow());
    // The panel's own class, which redraws only what a resize uncovers, and buffered painting while
    // it is open.
    WCHAR name[64]{};
    GetClassNameW(ViewWindow(), name, 64);
    EXPECT_EQ(std::u16string(name), u"TarvikWorkflowView");
    // Neither CS_HREDRAW nor CS_VREDRAW is set, since either would invalidate the whole window on
    // a resize.
    EXPECT_EQ(GetClassLongPtrW(ViewWindow(), GCL_STYLE), 0u);
    EXPECT_EQ(theme::BufferedPaintSessions(), sessions + 1);
    EXPECT_EQ(view->Close(), S_OK);
    EXPECT_EQ(ViewWindow(), nullptr);
    EXPECT_EQ(theme::BufferedPaintSessions(), sessions);
}

TEST_F(Views, AFrameSiteThatKeepsTheViewLeavesItOpen) {
    auto* viewClass = Make(new LoopViewClass(u"Loop View", &module));
    auto view = Vantrel::OpenView(*viewClass, Doc(), *frame, 1, 4);
    ASSERT_TRUE(view);
    // The frame now declines to release the view. Close passes that S_FALSE on and must leave the
    // window standing.
    frame->releaseAnswer = S_FALSE;
    EXPECT_EQ(view->Close(), S_FALSE);
    EXPECT_TRUE(IsWindow(ViewWindow()));
    frame->allowClose = false;
    // Starts as VARIANT_TRUE, so the VARIANT_FALSE below must have been written by the call.
    VARIANT_BOOL canClose = VARIANT_TRUE;
    EXPECT_EQ(view->CanClose(&canClose), S_FALSE);
    EXPECT_EQ(canClose, VARIANT_FALSE);

    ComPtr<IClientWindow> client;
    ASSERT_EQ(view->QueryInterface(IID_IClientWindow, reinterpret_cast<void**>(client.Put())), S_OK);
    HWND again = nullptr;
    // The view still has its window, so a request for a second one must fail.
    EXPECT_EQ(client->CreateClientWindow(frame, frame->ClientWindow(), &again), E_FAIL);
    // The handle is taken now because ViewWindow could no longer find the window after it is
    // destroyed.
    const HWND window = ViewWindow();
    EXPECT_EQ(client->DestroyClientWindow(), S_OK);
    EXPECT_FALSE(IsWindow(window)) << "a window made over an alias of the frame's window goes at once";
    view.Reset();
    viewClass->Release();
}

TEST_F(Views, AViewClassNamesItselfAcceptsTheModulesDocumentsAndCountsLocks) {
    auto* viewClass = Make(new WorkflowViewClass(u"Tarvik Workflow", &module));
    BSTR name = nullptr;
    viewClass->GetName(&name);
    EXPECT_EQ(Take(name), u"Tarvik Workflow") << "string 191";
    BSTR menu = nullptr;
    viewClass->GetNameBSTR(&menu);
    EXPECT_EQ(Take(menu), u"Tarvik Workflow");

    // Equal in value but at another address, so the test fails if types are compared by pointer.
    const GUID copy = kTarvikViewDocumentType;
    EXPECT_EQ(viewClass->IsTypeGuid(&kTarvikViewDocumentType), S_OK);
    EXPECT_EQ(viewClass->IsTypeGuid(&copy), S_OK);
    EXPECT_EQ(viewClass->IsTypeGuid(&IID_IUnknown), S_FALSE);
    EXPECT_EQ(viewClass->IsTypeGuid(nullptr), S_FALSE);

    // Two locks and one unlock leave a count of 1.
    viewClass->Lock();
    viewClass->Lock();
    viewClass->Unlock();
    LONG locks = 0;
    viewClass->GetLockCount(0, 0, &locks);
    EXPECT_EQ(locks, 1);
    DWORD flags = 0;
    viewClass->GetFlags(&flags);
    EXPECT_EQ(flags, 1u);
    DWORD typeId = 0;
    viewClass->GetClassId(&typeId);
    EXPECT_EQ(typeId, DocMsgId<DocMsg::WorkflowPanelView>());
    HINSTANCE resources = nullptr;
    viewClass->GetResourceModule(&resources);
    EXPECT_EQ(resources, kInstance);

    void* out = nullptr;
    EXPECT_EQ(viewClass->QueryInterface(IID_IDocViewClass, &out), S_OK);
    // QueryInterface returned a counted pointer. Without this release the final count could not
    // reach 0.
    static_cast<IDocViewClass*>(out)->Release();
    EXPECT_EQ(viewClass->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(viewClass->Release(), 0u);
}

// The enumerator holds two interfaces, the host's document first and then the module's. The steps
// below walk it past its end, clone it halfway and check how missing out pointers are treated.
TEST_F(Views, TheAcceptedInterfacesAreEnumerated) {
    auto* viewClass = Make(new LoopViewClass(u"", &module));
    BSTR menu = nullptr;
    viewClass->GetNameBSTR(&menu);
    EXPECT_EQ(Take(menu), u"Loop View") << "no menu name: the class name (string 106)";

    ComPtr<IEnumInterface> e;
    ASSERT_EQ(viewClass->EnumInterfaces(e.Put()), S_OK);
    const GUID* got[3] = {};
    // Begins at a value that no call should return, so an unwritten count would show.
    ULONG fetched = 9;
    EXPECT_EQ(e->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(*got[0], kHostDocumentInterface);
    ComPtr<IEnumInterface> clone;
    ASSERT_EQ(e->Clone(clone.Put()), S_OK);
    // Three are asked for and one is left, so the call delivers that one, reports 1 and answers
    // S_FALSE.
    EXPECT_EQ(e->Next(3, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(*got[0], kModuleDocumentInterface);
    EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // The count may be left out only when a single item is requested, as in the first call. For
    // two it is required.
    EXPECT_EQ(e->Next(2, got, nullptr), E_POINTER);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(*got[0], kModuleDocumentInterface) << "the clone starts where the original was";
    e->Reset();
    // After Reset both entries lie ahead again, and skipping three runs past the end.
    EXPECT_EQ(e->Skip(3), S_FALSE);
    e.Reset();
    clone.Reset();
    viewClass->Release();
}

struct RecordedState : Vantrel::ComObject<ICommandState> {
    void* find(REFIID iid) override {
        return iid == IID_ICommandState ? static_cast<ICommandState*>(this) : nullptr;
    }
    HRESULT SetText(IAutoOvoString* t) override {
        text.AssignFromInterface(t);
        return S_OK;
    }
    HRESULT SetEnabled(VARIANT_BOOL e) override {
        enabled = e;
        return S_OK;
    }
    Ovo::String text;
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so an enabler that never sets the
    // state is noticed.
    VARIANT_BOOL enabled = 7;
};

// Supplies an English print text and allows printing, so that the answer under test is the one the
// view base builds from these two.
class PrintableView : public TarvikAnalysisGraphView {
public:
    using TarvikAnalysisGraphView::TarvikAnalysisGraphView;
    void GetPrintCommandText(Ovo::String& text) override { text = Ovo::String(u"&Print Loop View"); }
    bool CanPrint() override { return true; }
};

TEST_F(Views, TheViewBaseAnswersThePrintStateInTheHostsLanguage) {
    auto* viewClass = Make(new ZAROwlDocViewClass<PrintableView, DocMsg::LoopView>(u"Loop View", &module));
    auto view = Vantrel::OpenView(*viewClass, Doc(), *frame, 1, 4);
    ASSERT_TRUE(view);
    auto* window = static_cast<ViewBase*>(OWL::GetWindowPtr(ViewWindow()));
    ASSERT_NE(window, nullptr);
    RecordedState state;
    ASSERT_EQ(ZAREventHandler::FireCommandEnabler(*window, kPrintCommandId, &state), S_OK);
    EXPECT_EQ(state.text.ToU16String(), u"&Print Loop View");
    EXPECT_EQ(state.enabled, VARIANT_TRUE);
    host->Application().SetUiLanguage(10);
    // The same open view is asked again after the language change, so the text has to be
    // translated when the state is requested and not when the view is made.
    ZAREventHandler::FireCommandEnabler(*window, kPrintCommandId, &state);
    EXPECT_EQ(state.text.ToU16String(), u"&Imprimir Loop View");
    ZAREventHandler::FireCommandEnabler(*window, kCopyCommandId, &state);
    EXPECT_EQ(state.enabled, VARIANT_TRUE) << "a graph view copies itself";
    view->Close();
    view.Reset();
    viewClass->Release();
}

// A view that notes the document's data-changed notifications it hears.
class ListeningView : public TarvikAnalysisGraphView {
public:
    using TarvikAnalysisGraphView::TarvikAnalysisGraphView;
    // Only records the flags and does not call the base class, so the test sees the notification
    // without the refresh it would normally cause.
    void OnDocumentDataChanged(std::uint32_t flags) override { heard.push_back(flags); }
    std::vector<std::uint32_t> heard;
};

TEST_F(Views, TheDocumentsDataChangedNotificationReachesTheViewThroughTheViewBasesTable) {
    auto* viewClass = Make(new ZAROwlDocViewClass<ListeningView, DocMsg::LoopView>(u"Loop View", &module));
    auto view = Vantrel::OpenView(*viewClass, Doc(), *frame, 1, 4);
    ASSERT_TRUE(view);
    auto* window = static_cast<ListeningView*>(OWL::GetWindowPtr(ViewWindow()));
    ASSERT_NE(window, nullptr);
    window->heard.clear(); // the view's set-up refreshed it once
    // The document sends the flags word itself as the notification's data.
    ZAREventHandler::FireObserverEvent(*window, nullptr, DocMsgId<DocMsg::DocumentChanged>(), 0x24);
    // A model's parameter change is the loop view's own row, and of no model of its document here.
    const ModelParamsChangedData change{nullptr, {0x24, 0}};
    // Here the data is a pointer to a structure, unlike the plain flags word above. It points to a
    // local variable, which must last until the call returns.
    ZAREventHandler::FireObserverEvent(*window, nullptr, DocMsgId<DocMsg::ModelParamsChanged>(),
                                       reinterpret_cast<ULONG_PTR>(&change));
    // Both notifications carry 0x24. A single entry shows that the one for a null model was not
    // passed on as a document change.
    EXPECT_EQ(window->heard, std::vector<std::uint32_t>{0x24});
    // The view base's own rows still answer behind it.
    RecordedState state;
    EXPECT_EQ(ZAREventHandler::FireCommandEnabler(*window, kCopyCommandId, &state), S_OK);
    view->Close();
    view.Reset();
    viewClass->Release();
}

// A handler behind the view's that notes the messages reaching it.
class NotingHandler : public IMessageHandler {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IMessageHandler)
            return E_NOINTERFACE;
        *out = static_cast<IMessageHandler*>(this);
        return S_OK;
    }
    // The counts are constants because the handler lives on the test's stack and must never delete
    // itself. It therefore has to be removed from the host view before the test ends.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT OnMessage(IMessage* message) override {
        DWORD id = 0;
        message->GetId(&id);
        heard.push_back(id);
        return 0;
    }
    HRESULT AddHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler*) override { return S_OK; }
    HRESULT GetTarget(IMessageHandler**) override { return E_NOTIMPL; }
    std::vector<DWORD> heard;
};

// The view finds the host's object of it through its frame: the host's default handling runs for the
// view's message without parameters, and a handler put behind the view before the frame knows the view
// (as a table does while the view sets itself up) hears the host's messages once the view is attached.
TEST_F(Views, TheViewReachesItsHostViewThroughItsFrame) {
    NotingHandler behind;
    ASSERT_EQ(frame->HostView().AddHandler(&behind), S_OK);
    auto* viewClass = Make(new LoopViewClass(u"Loop View", &module));
    auto view = Vantrel::OpenView(*viewClass, Doc(), *frame, 1, 4);
    ASSERT_TRUE(view);
    auto& window = dynamic_cast<ViewBase&>(*OWL::GetWindowPtr(ViewWindow()));
    EXPECT_EQ(window.GetHostView().Get(), static_cast<IHostView*>(&frame->HostView()));
    EXPECT_FALSE(QueryInterfacePtr<IHostTreeView>(window.GetHostView().Get(), IID_IHostTreeView))
        << "a module view's host object is not a view of the host's tree";

    // The first id should trigger the default handling and the second should not, which gives one
    // default run although the handler behind hears both.
    for (const DWORD id : {kViewDefaultMessageId, kViewDefaultMessageId + 0x1000u}) {
        IMessage* message = nullptr;
        ASSERT_EQ(Zar().Messages().CreateMessage(id, 0, 0, 0, nullptr, nullptr, &message), S_OK);
        frame->HostView().OnMessage(message);
        // CreateMessage hands over a reference, and the test gives it back once the message has
        // been delivered.
        message->Release();
    }
    EXPECT_EQ(frame->HostView().DefaultRuns(), 1);
    EXPECT_EQ(behind.heard, (std::vector<DWORD>{kViewDefaultMessageId, kViewDefaultMessageId + 0x1000u}))
        << "the default message goes on behind the view base";
    // The frame outlives the test body, so it must not keep a pointer to this local handler.
    EXPECT_EQ(frame->HostView().RemoveHandler(&behind), S_OK);
    view->Close();
    view.Reset();
    viewClass->Release();
}

// Text is changed only when the language is known, is 10, and the text begins with the whole
// "&Print". So "&Pri" is too short, "Do &Print" has it in the wrong place, and language 9 leaves
// the text alone. What follows the prefix is kept.
TEST(PrintText, OnlyALeadingAmpersandPrintIsTranslated) {
    struct Case {
        const char16_t* text;
        bool known;
        BYTE language;
        const char16_t* expected;
    };
    for (const Case c :
         {Case{u"&Print Tarvik", true, 10, u"&Imprimir Tarvik"}, Case{u"&Print", true, 10, u"&Imprimir"},
          Case{u"&Print Tarvik", true, 9, u"&Print Tarvik"},
          Case{u"&Print Tarvik", false, 10, u"&Print Tarvik"},
          Case{u"Print Tarvik %1", true, 10, u"Print Tarvik %1"}, Case{u"Do &Print", true, 10, u"Do &Print"},
          Case{u"&Pri", true, 10, u"&Pri"}})
        EXPECT_EQ(ViewBase::LocalisedPrintText(Ovo::String(c.text), c.known, c.language).ToU16String(),
                  std::u16string(c.expected));
}

TEST_F(Views, TheSizeGripHitTestsOnlyOutsideAMaximisedFrame) {
    auto* viewClass = Make(new LoopViewClass(u"Loop View", &module));
    auto view = Vantrel::OpenView(*viewClass, Doc(), *frame, 1, 4);
    const HWND window = ViewWindow();
    MoveWindow(window, 0, 0, 200, 100, TRUE);
    // Five pixels inside the right and bottom edges of the 200 by 100 view. WM_NCHITTEST takes
    // screen coordinates, hence the conversion.
    POINT corner{195, 95};
    ClientToScreen(window, &corner);
    POINT middle{100, 50};
    ClientToScreen(window, &middle);
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), HTCLIENT);

    ShowWindow(frame->FrameWindow(), SW_MAXIMIZE);
    MoveWindow(window, 0, 0, 200, 100, TRUE);
    // The point already holds screen coordinates from the first check, and the frame has changed
    // place since. It is set back to client coordinates before it is converted again.
    ClientToScreen(window, &(corner = POINT{195, 95}));
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTCLIENT);
    // The grip is the view's own: its children (the graph) are put out of the way.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        ShowWindow(child, SW_HIDE);
    user::Desktop::Current().Pump();
    const gdi::Surface picture = user::WindowPicture(window);
    // With the frame maximised, the corner shows plain button-face colour where the grip would be.
    EXPECT_EQ(gdi::ColorFromPixel(picture.Get(195, 95)), GetSysColor(COLOR_BTNFACE));
    view->Close();
    view.Reset();
    viewClass->Release();
}

// Keeps the sequence of shown and hidden notifications, so that both their order and any repeats
// can be checked.
struct Decorated : ContextualWindowDecorated {
    std::vector<bool> shown;
    void OnShown(bool s) override { shown.push_back(s); }
};

// The owner answers a registered message with its context and hears when its window is shown or
// hidden. The window class uses DefWindowProcW, so both must come from what ReplaceContentWindow
// sets up.
TEST(ContextualWindow, TheWindowAnswersItsOwnersContextAndTheOwnerHearsItShown) {
    user::Desktop::Reset();
    WNDCLASSW c{};
    c.lpfnWndProc = &DefWindowProcW;
    c.lpszClassName = u"Decorated";
    RegisterClassW(&c);
    Decorated owner;
    owner.window =
        CreateWindowExW(0, u"Decorated", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    owner.context = 0x5150;
    owner.ReplaceContentWindow(nullptr);
    // Windows returns the same id for the same string within a session, so the test can reach the
    // message by name alone.
    const UINT getContext = RegisterWindowMessageW(u"ZARGetWindowContext");
    EXPECT_EQ(SendMessageW(owner.window, getContext, 0, 0), 0x5150);
    ShowWindow(owner.window, SW_SHOW);
    // A second call for the same window must not double the notifications: the list at the end
    // still has one true and one false.
    owner.ReplaceContentWindow(nullptr);
    // The context changes without another call to ReplaceContentWindow, so the answer has to be
    // read from the owner each time the message arrives.
    owner.context = 0x6160;
    EXPECT_EQ(SendMessageW(owner.window, getContext, 0, 0), 0x6160);
    ShowWindow(owner.window, SW_HIDE);
    EXPECT_EQ(owner.shown, (std::vector<bool>{true, false}));
    // The window is destroyed while its owner still exists, since messages sent during destruction
    // may still reach the owner.
    DestroyWindow(owner.window);
    user::Desktop::Reset();
}

} // namespace
