/*
 * Implements the class object by which the host recognises a kind of view and reads its names,
 * flags, accepted document type and resource module. The constructor has the host's view-class
 * service make an inner object around this one, and QueryInterface falls back on it.
 * AttachHostObject is where a host object comes in: it enters the class in the view registry and
 * passes the command handler to AttachCommandTarget, which makes the command object and announces
 * the menu entries. Either part is skipped when the host object does not offer its interface.
 */
#include "views/OwlDocViewClassBase.h"

#include "module/HostCommands.h"
#include "module/HostServices.h"
#include "module/MessageIds.h"
#include "module/ModuleInstance.h"

namespace Tarvik {

OwlDocViewClassBase::OwlDocViewClassBase(const Ovo::String& className, const GUID* documentType, DWORD flags,
                                         const Ovo::String& menuName, OWL::TModule* module)
    : mClassName(className), mMenuName(menuName.IsEmpty() ? className : menuName),
      mDocumentType(documentType), mFlags(flags), mModule(module) {
    // The service gets a pointer to this object while it is still being built; the hold stops a
    // reference taken and dropped meanwhile from destroying it.
    HoldDuringConstruction();
    ComPtr<IViewClassService> service;
    if (SUCCEEDED(GetRegistryService(kViewClassServiceKind, IID_IViewClassService, service.PutVoid())) &&
        service)
        service->CreateInner(static_cast<IDocViewClass*>(this), IID_IUnknown, mInner.PutVoid());
    EndConstructionHold();
}

OwlDocViewClassBase::~OwlDocViewClassBase() = default;

HRESULT OwlDocViewClassBase::QueryInterface(REFIID iid, void** out) {
    IUnknown* primary = static_cast<IDocViewClass*>(this);
    HRESULT hr = Ovo::QueryInterfaceMap(
        {{IID_ICAFClassObject, primary}, {IID_IViewClass, primary}, {IID_IDocViewClass, primary}}, iid, out);
    // Asked second, so the inner object cannot take over the three interfaces above. Any result
    // other than E_NOINTERFACE is returned as it stands.
    if (hr == E_NOINTERFACE && mInner)
        hr = mInner->QueryInterface(iid, out);
    return hr;
}

HRESULT OwlDocViewClassBase::GetTypeGuid(const GUID** type) {
    if (type == nullptr)
        return E_POINTER;
    *type = mDocumentType;
    return S_OK;
}

HRESULT OwlDocViewClassBase::GetNameBSTR(BSTR* name) {
    return (mMenuName.IsEmpty() ? mClassName : mMenuName).PutBSTR(name);
}

HRESULT OwlDocViewClassBase::IsTypeGuid(const GUID* type) {
    if (type == nullptr || mDocumentType == nullptr)
        return S_FALSE;
    // Equal pointers settle it at once; otherwise the contents are compared, so a copy of the GUID
    // at another address matches too.
    return type == mDocumentType || *type == *mDocumentType ? S_OK : S_FALSE;
}

HRESULT OwlDocViewClassBase::GetName(BSTR* name) {
    return mClassName.PutBSTR(name);
}

HRESULT OwlDocViewClassBase::GetResourceModule(HINSTANCE* module) {
    if (module == nullptr)
        return E_POINTER;
    *module = mModule ? mModule->GetHandle() : nullptr;
    return S_OK;
}

HRESULT OwlDocViewClassBase::GetFlags(DWORD* flags) {
    if (flags == nullptr)
        return E_POINTER;
    *flags = mFlags;
    return S_OK;
}

HRESULT OwlDocViewClassBase::AttachHostObject(IUnknown* hostObject) {
    if (hostObject == nullptr)
        return S_OK;
    if (const auto registry = QueryInterfacePtr<IViewRegistry>(hostObject, IID_IViewRegistry))
        registry->AttachViewClass(static_cast<IDocViewClass*>(this));
    if (const auto handler = QueryInterfacePtr<ICAFCommandHandler>(hostObject, IID_ICAFCommandHandler))
        AttachCommandTarget(handler.Get());
    return S_OK;
}

HRESULT OwlDocViewClassBase::Lock() {
    InterlockedIncrement(&mLockCount);
    return S_OK;
}

HRESULT OwlDocViewClassBase::Unlock() {
    InterlockedDecrement(&mLockCount);
    return S_OK;
}

HRESULT OwlDocViewClassBase::GetLockCount(ULONG_PTR, ULONG_PTR, LONG* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = mLockCount;
    return S_OK;
}

// The command object of the view's id space replaces the one held before.
HRESULT OwlDocViewClassBase::AttachCommandTarget(ICAFCommandHandler* handler) {
    // The high word is the number of the view's message space: a type id of 0x00050002 looks up
    // space 5 below.
    DWORD typeId = 0;
    GetClassId(&typeId);
    const GUID* space = nullptr;
    IMessageIdService* ids = GetMessageIdService();
    ICommandFactory* factory = GetCommandFactory();
    if (ids == nullptr || factory == nullptr || FAILED(ids->IdToGuid(HIWORD(typeId), &space)))
        return S_OK;
    ComPtr<ICAFCommand> command;
    factory->CreateCommand(space, handler, reinterpret_cast<ULONG_PTR>(static_cast<IDocViewClass*>(this)),
                           command.Put());
    mCommand = std::move(command);
    // A space number of 0 gives no base for message ids, so the command object is then kept
    // without menu entries.
    if (const WORD module = MessageSpace(TarvikDocumentGUID); mCommand && module != 0)
        for (const ViewCommandDescription& d : CommandDescriptions())
            AddHostMenuEntry(mCommand.Get(), ModuleInstance(), Ovo::String(d.path),
                             MakeMessageId(module, DocMsgNumber(d.command)), d.textId, nullptr, 0, d.flags);
    return S_OK;
}

} // namespace Tarvik
