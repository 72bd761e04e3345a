/*
 * Loads the analysis module and sorts what it registered into the classes the rest of the host
 * asks for. The constructor installs the host's services, loads the module, catalogues its
 * accepted classes, then hands the document class and each view class a command router. User
 * commands reach the router first, which passes them to whichever document setCommandDocument last
 * named. The lookups by name and by kind go to the host's class registry. Destruction runs the
 * other way: references into the module are dropped before it is unloaded.
 */
#include "host/session/ModuleHost.h"

#include "host/com/ComObject.h"
#include "host/engine/CalcClassCatalog.h"
#include "host/engine/HresultText.h"
#include "host/framework/Text.h"
#include "host/framework/ViewServices.h"
#include "host/graph/GraphService.h"
#include "host/loader/Host.h"
#include "host/session/LoopParameterNames.h"
#include "platform/vantrel/CommandHandler.h"
#include "platform/vantrel/CommandService.h"
#include "platform/vantrel/DocView.h"

#include <stdexcept>

namespace Vantrel {

// The host's target of the commands of the module's menu: the document it passes them to.
class ModuleHost::CommandRouter : public ComObject<ICAFCommandHandler> {
public:
    void* find(REFIID iid) override {
        return iid == IID_ICAFCommandHandler ? static_cast<ICAFCommandHandler*>(this) : nullptr;
    }
    void setDocument(IUnknown* document) {
        // A document without the command interface leaves this null, and the router then behaves
        // as if it had no document.
        mDocument = QueryInterfacePtr<ICAFCommandHandler>(document, IID_ICAFCommandHandler);
    }
    HRESULT OnCommand(DWORD id) override { return mDocument ? mDocument->OnCommand(id) : S_FALSE; }
    HRESULT OnCommandUpdate(DWORD id, ICommandState* state) override {
        if (mDocument)
            return mDocument->OnCommandUpdate(id, state);
        // Without a document the command is shown disabled, and the update itself still succeeds.
        if (state != nullptr)
            state->SetEnabled(VARIANT_FALSE);
        return S_OK;
    }
    HRESULT OnCommandEvent(DWORD id, DWORD kind, ULONG_PTR word1, ULONG_PTR word2) override {
        return mDocument ? mDocument->OnCommandEvent(id, kind, word1, word2) : S_FALSE;
    }

private:
    ComPtr<ICAFCommandHandler> mDocument;
};

ModuleHost::ModuleHost()
    : mHost(std::make_unique<Host>()), mViewClasses(ComPtr<ViewClassService>::Adopt(new ViewClassService)),
      mGraphs(ComPtr<GraphService>::Adopt(new GraphService)) {
    // Both services must be installed before LoadModule, so that the module finds them when its
    // own registration runs.
    InstallViewServices(mHost->Zar(), *mViewClasses.Get());
    InstallGraphService(mHost->Zar(), *mGraphs.Get());
    // A throw in this constructor skips the destructor, and the members then go in reverse order
    // of declaration. mHost is declared first so that it outlives the references to the module's
    // classes.
    if (const HRESULT result = mHost->LoadModule(); FAILED(result)) {
        throw std::runtime_error("cannot load the analysis module " + Utf16ToUtf8(DefaultModulePath()) +
                                 " (" + hresultText(result) + ")");
    }
    auto catalog = ComPtr<CalcClassCatalog>::Adopt(new CalcClassCatalog);
    const ClassRegistry& registry = mHost->Zar().Classes();
    for (const RegisteredClass& registered : registry.Registrations())
        if (ICAFClassObject* classObject =
                registered.accepted ? registry.FindClass(registered.typeId) : nullptr) {
            catalog->add(classObject);
            // The first class that offers the document interface is kept; later ones are
            // catalogued but do not replace it.
            if (!mDocumentClass)
                mDocumentClass = QueryInterfacePtr<ICustomDocClass>(classObject, IID_ICustomDocClass);
        }
    if (!catalog->find(u"TarvikAnalyzer"))
        throw std::runtime_error("the analysis module registered no loop analyser");
    if (!mDocumentClass)
        throw std::runtime_error("the analysis module registered no document class");
    mClasses = catalog;
    mCommands = ComPtr<CommandRouter>::Adopt(new CommandRouter);
    mDocumentClass->AttachCommandTarget(static_cast<ICAFCommandHandler*>(mCommands.Get()), 0);
    // Told the host's command target, the view classes announce their commands (Edit > Copy PV
    // Regression) to the host's command service.
    for (const RegisteredClass& registered : registry.Registrations())
        if (const auto viewClass = QueryInterfacePtr<IDocViewClass>(
                registered.accepted ? registry.FindClass(registered.typeId) : nullptr, IID_IDocViewClass))
            viewClass->AttachHostObject(static_cast<ICAFCommandHandler*>(mCommands.Get()));
}

// The module's objects are released while its code is still loaded: a release after UnloadModule
// would call into a library that may be gone. The router is the host's own object, so it only has
// to let go of the module's document.
ModuleHost::~ModuleHost() {
    mCommands->setDocument(nullptr);
    mDocumentClass.Reset();
    mClasses.Reset();
    mHost->UnloadModule();
}

ComPtr<IDocViewClass> ModuleHost::viewClass(std::u16string_view name) const {
    return FindViewClass(mHost->Zar().Classes(), name);
}

DWORD ModuleHost::viewKind(WORD n) const {
    const GUID* space = nullptr;
    if (FAILED(mDocumentClass->GetDocumentGuid(&space)) || space == nullptr)
        return 0;
    // A space numbered 5 and n = 4 give 0x00050004. The result is 0 when the document class names
    // no space.
    return (static_cast<DWORD>(mHost->Zar().MessageIds().NumberOf(*space)) << 16) | n;
}

ComPtr<IDocViewClass> ModuleHost::viewClassOfKind(DWORD kind) const {
    // The kind serves as the type id in the registry; a class found there that is no view class
    // gives null too.
    return QueryInterfacePtr<IDocViewClass>(mHost->Zar().Classes().FindClass(kind), IID_IDocViewClass);
}

void ModuleHost::setCommandDocument(IUnknown* moduleDocument) {
    mCommands->setDocument(moduleDocument);
}

Framework& ModuleHost::framework() {
    return mHost->Zar();
}

HostApplication& ModuleHost::application() {
    return mHost->Application();
}

std::vector<IUnitTest*> ModuleHost::selfTests() const {
    return mHost->Tests().Tests();
}

LoopParameterNamer ModuleHost::parameterNamer() const {
    // The namer copies the module's handle, not this object, but it reads the module's strings at
    // each call, so it must not be called after the module is unloaded.
    const HMODULE instance = mHost->Module().Instance();
    return [instance](int id, const ChannelInfo& pressure, const ChannelInfo& volume) {
        return loopParameterColumn(id, pressure, volume,
                                   [instance](UINT text) { return moduleString(instance, text); });
    };
}

} // namespace Vantrel
