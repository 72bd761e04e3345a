/*
 * Makes the services reachable in two ways: the constructor enters some in the class registry
 * under kind words, and QueryInterface searches six others by interface id. The registry is itself
 * among the six, so a caller that has the class object can get from one set to the other.
 * AttachMenus links a document class to the command service, and ReleaseModuleObjects lets go of
 * what a module left in the services.
 */
#include "host/framework/Framework.h"

#include "platform/win32/activation.h"

namespace Vantrel {

Framework::Framework() {
    ClassRegistry& classes = Classes();
    classes.AddService(kHostMessageServiceKind, static_cast<IHostMessageService*>(mMessages.Get()));
    classes.AddService(kHostViewServiceKind, static_cast<IHostViewService*>(mViews.Get()));
    classes.AddService(kHostDocumentServiceKind, static_cast<IHostDocumentService*>(mDocuments.Get()));
    classes.AddService(kDocClassServiceKind, static_cast<IDocClassService*>(mDocClasses.Get()));
    classes.AddService(kHostCommandUIServiceKind, static_cast<IHostCommandUIService*>(mCommandUI.Get()));
    classes.AddService(kCommandFactoryKind, static_cast<ICommandFactory*>(mCommands.Get()));
    // The unit service's kind is the number of its GUID in the high word.
    classes.AddService(static_cast<DWORD>(MessageIds().NumberOf(kUnitServiceGuid)) << 16,
                       static_cast<IUnitService*>(mUnits.Get()));
    // This kind also carries a class number in its low word: a GUID numbered 5 with a class
    // numbered 3 would give 0x00050003.
    classes.AddService((static_cast<DWORD>(MessageIds().NumberOf(kProgressClassGuid)) << 16) |
                           kProgressClassNumber,
                       static_cast<IProgressFactory*>(mProgress.Get()));
}

Framework::~Framework() {
    // The members are destroyed after this body, so the services still exist while the module's
    // objects are given back.
    ReleaseModuleObjects();
}

int Framework::Requests(REFIID iid) const {
    std::lock_guard guard(mRequestLock);
    auto it = mRequests.find(GuidToString(iid));
    return it == mRequests.end() ? 0 : it->second;
}

// The counts that Requests reads are kept.
void Framework::ForgetRecords() {
    Messages().ForgetCreated();
    Dispatcher().ForgetDispatched();
    Subjects().ForgetDepartures();
    Documents().ForgetRegistered();
    Views().ForgetRequests();
    Progress().forgetOpened();
}

HRESULT Framework::Register() {
    // A nonzero cookie marks the object as registered. A repeated call keeps the first cookie,
    // which Revoke needs.
    if (mCookie != 0)
        return S_FALSE;
    return CoRegisterClassObject(CLSID_ZARFrameWork, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                 &mCookie);
}

void Framework::Revoke() {
    if (mCookie != 0)
        CoRevokeClassObject(mCookie);
    mCookie = 0;
}

namespace {

// The host's command target of a document class: passes the commands of the
// class's menu items to the class (not held: the class holds the command that
// holds this target).
class CommandTarget : public ComObject<ICAFCommandHandler> {
public:
    explicit CommandTarget(ICAFCommandHandler* documentClass) : mClass(documentClass) {}
    void* find(REFIID iid) override {
        return iid == IID_ICAFCommandHandler ? static_cast<ICAFCommandHandler*>(this) : nullptr;
    }
    HRESULT OnCommand(DWORD id) override { return mClass->OnCommand(id); }
    HRESULT OnCommandUpdate(DWORD id, ICommandState* state) override {
        return mClass->OnCommandUpdate(id, state);
    }
    HRESULT OnCommandEvent(DWORD id, DWORD kind, ULONG_PTR word1, ULONG_PTR word2) override {
        return mClass->OnCommandEvent(id, kind, word1, word2);
    }

private:
    ICAFCommandHandler* mClass;
};

} // namespace

HostCommand* Framework::AttachMenus(ICustomDocClass* documentClass) {
    auto handler = ComPtr<IUnknown>(documentClass).Query<ICAFCommandHandler>(IID_ICAFCommandHandler);
    if (!handler)
        return nullptr;
    // The target keeps a bare pointer, and the reference in handler ends with this method, so the
    // target must not be called once the document class is gone.
    auto target = ComPtr<CommandTarget>::Adopt(new CommandTarget(handler.Get()));
    // The new command is found by the growth of the factory's list: with 2 commands before and 3
    // after, the third is returned; with still 2, null. If the class adds several, the last one is
    // returned.
    const std::size_t before = Commands().Commands().size();
    documentClass->AttachCommandTarget(static_cast<ICAFCommandHandler*>(target.Get()), 0);
    return Commands().Commands().size() > before ? Commands().Commands().back() : nullptr;
}

// Open documents go first, while the class objects are still registered. The destructor calls this
// too, so it runs a second time after a host's own call.
void Framework::ReleaseModuleObjects() {
    Documents().CloseDocuments();
    Commands().ReleaseCommands();
    MessageClasses().ReleaseClasses();
    Classes().ReleaseClasses();
}

HRESULT Framework::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    {
        // The lock covers the count alone and is released before any service is called. Ids that
        // end in E_NOINTERFACE are counted as well.
        std::lock_guard guard(mRequestLock);
        ++mRequests[GuidToString(iid)];
    }
    // IUnknown is answered before the search, since the first service would otherwise answer it
    // with its own identity.
    if (iid == IID_IUnknown) {
        AddRef();
        *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    IUnknown* services[] = {static_cast<IClassRegistry*>(mClasses.Get()),
                            static_cast<IMessageIdService*>(mMessageIds.Get()),
                            static_cast<IMessageFactory*>(mMessageClasses.Get()),
                            static_cast<IMessageDispatcher*>(mDispatcher.Get()),
                            static_cast<ISubjectService*>(mSubjects.Get()),
                            static_cast<ISubject*>(mObjects.Get())};
    for (IUnknown* service : services)
        if (SUCCEEDED(service->QueryInterface(iid, out)))
            return S_OK;
    return E_NOINTERFACE;
}

} // namespace Vantrel
