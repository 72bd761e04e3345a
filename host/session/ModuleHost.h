#pragma once

#include "host/engine/CalcClassCatalog.h"
#include "host/session/LoopAnalyzer.h"
#include "platform/vantrel/DocumentClass.h"
#include "platform/vantrel/ICalcService.h"
#include "platform/vantrel/UnitTest.h"
#include "platform/win32/com_ptr.h"

#include <memory>
#include <string_view>
#include <vector>

struct IDocViewClass;

namespace Vantrel {

class Framework;
class GraphService;
class Host;
class HostApplication;
class ViewClassService;

/// The analysis module loaded as the host loads it (Host::LoadModule: the library, its entry,
/// DllRegisterClassObjects with the host), for the life of the object, with the calculation
/// classes it registered, looked up by the names formulas use. The host's view-class service and
/// graph service (the scale strips of the module's plots) are there before the module loads.
class ModuleHost {
public:
    /// Throws std::runtime_error when the module cannot be loaded or registers no loop analyser or no
    /// document class.
    ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;
    /// Unloads the module; nothing it handed out may be held any more.
    ~ModuleHost();

    ComPtr<ICalcService> calcClasses() const { return ComPtr<ICalcService>(mClasses.Get()); }
    /// The same classes, with how often each was run.
    const CalcClassCatalog& catalog() const { return *mClasses.Get(); }
    /// The class of the module's document, which the host opens in a recording document.
    ComPtr<ICustomDocClass> documentClass() const { return mDocumentClass; }
    /// A view class the module registered, by its name; null when it has none of that name.
    ComPtr<IDocViewClass> viewClass(std::u16string_view name) const;
    /// The kind of the module's views of number n: the host's number of the document's space in the
    /// high word, n in the low word. The module registers each view class under its kind.
    DWORD viewKind(WORD n) const;
    /// The view class of a kind; null when the module registered none.
    ComPtr<IDocViewClass> viewClassOfKind(DWORD kind) const;
    Framework& framework();
    HostApplication& application();
    /// The self-tests the module gave the host's test registry, in its order (not held).
    std::vector<IUnitTest*> selfTests() const;
    /// Names and units of the loop parameters, the names from the module's string table.
    LoopParameterNamer parameterNamer() const;
    /// The module's menu is added once the module is loaded, through a command target of the host that
    /// passes the user's commands on to the module's document set here; without one (null) its
    /// commands are disabled and do nothing.
    void setCommandDocument(IUnknown* moduleDocument);

private:
    std::unique_ptr<Host> mHost;
    ComPtr<ViewClassService> mViewClasses;
    ComPtr<GraphService> mGraphs;
    class CommandRouter;
    ComPtr<CommandRouter> mCommands;
    ComPtr<CalcClassCatalog> mClasses;
    ComPtr<ICustomDocClass> mDocumentClass;
};

} // namespace Vantrel
