/*
 * Loads the analysis module into a Host and collects what the frontend needs from it: a catalog of
 * its accepted calculation classes, its document class, its view classes and its parameter names.
 * The constructor installs the host's services, loads the module and then reads the class
 * registry, and it throws if the loop analyser or the document class is absent. The destructor
 * lets go of the module's classes before unloading it.
 */
#include "host/frontend/ModuleHost.h"

#include "host/engine/CalcClassCatalog.h"
#include "host/engine/HresultText.h"
#include "host/framework/Text.h"
#include "host/framework/ViewServices.h"
#include "host/frontend/LoopParameterNames.h"
#include "host/graph/GraphService.h"
#include "host/loader/Host.h"

#include <stdexcept>

namespace Vantrel {

ModuleHost::ModuleHost()
    : mHost(std::make_unique<Host>()), mViewClasses(ComPtr<ViewClassService>::Adopt(new ViewClassService)),
      mGraphs(ComPtr<GraphService>::Adopt(new GraphService)) {
    // The view and graph services go in before LoadModule, so that the module finds them in place
    // while it loads.
    InstallViewServices(mHost->Zar(), *mViewClasses.Get());
    InstallGraphService(mHost->Zar(), *mGraphs.Get());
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
            // Keeps the first accepted class that offers ICustomDocClass; later ones are not
            // asked.
            if (!mDocumentClass)
                mDocumentClass = QueryInterfacePtr<ICustomDocClass>(classObject, IID_ICustomDocClass);
        }
    if (!catalog->find(u"TarvikAnalyzer"))
        throw std::runtime_error("the analysis module registered no loop analyser");
    if (!mDocumentClass)
        throw std::runtime_error("the analysis module registered no document class");
    mClasses = catalog;
}

// The references must go first, because releasing a module's object runs code that is gone after
// UnloadModule. Left to the members' own destructors, they would be released after this body.
ModuleHost::~ModuleHost() {
    mDocumentClass.Reset();
    mClasses.Reset();
    mHost->UnloadModule();
}

ComPtr<IDocViewClass> ModuleHost::viewClass(std::u16string_view name) const {
    return FindViewClass(mHost->Zar().Classes(), name);
}

// Packs the number the framework gives the document's GUID into the high word and n into the low
// word: number 3 with n 2 gives 0x00030002. Returns 0 when the document class yields no GUID.
DWORD ModuleHost::viewKind(WORD n) const {
    const GUID* space = nullptr;
    if (FAILED(mDocumentClass->GetDocumentGuid(&space)) || space == nullptr)
        return 0;
    return (static_cast<DWORD>(mHost->Zar().MessageIds().NumberOf(*space)) << 16) | n;
}

ComPtr<IDocViewClass> ModuleHost::viewClassOfKind(DWORD kind) const {
    return QueryInterfacePtr<IDocViewClass>(mHost->Zar().Classes().FindClass(kind), IID_IDocViewClass);
}

Framework& ModuleHost::framework() {
    return mHost->Zar();
}

HostApplication& ModuleHost::application() {
    return mHost->Application();
}

// The returned function holds the module's instance handle and not this object, yet it reads the
// module's resources at each call, so it must not be used after the ModuleHost is destroyed.
LoopParameterNamer ModuleHost::parameterNamer() const {
    const HMODULE instance = mHost->Module().Instance();
    return [instance](int id, const ChannelInfo& pressure, const ChannelInfo& volume) {
        return loopParameterColumn(id, pressure, volume,
                                   [instance](UINT text) { return moduleString(instance, text); });
    };
}

} // namespace Vantrel
