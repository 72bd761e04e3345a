#pragma once
// A view of the module opened on a host document as a user opens it, and the regression it copies
// for the Edit menu's "Copy PV Regression".

#include "host/session/ModuleHost.h"
#include "platform/win32/unknown.h"

#include <memory>
#include <string>

namespace Vantrel::Testing {

class ModuleViewRegression {
public:
    /// The view of that number in the module's space (4 the loop view, 9 and 10 the PVA plots).
    ModuleViewRegression(ModuleHost& module, IUnknown* hostDocument, WORD number);
    ~ModuleViewRegression();
    /// The text the view puts on the clipboard; empty when it puts none.
    std::u16string Copied();

private:
    struct Open;
    ModuleHost& mModule;
    std::unique_ptr<Open> mOpen;
};

} // namespace Vantrel::Testing
