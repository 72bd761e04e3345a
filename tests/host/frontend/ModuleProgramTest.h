#pragma once

#include "LoadedModule.h"
#include "TempFolder.h"
#include "host/frontend/DocumentLoopAnalyzer.h"
#include "host/frontend/Program.h"

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Testing {

/// `vantrel` with the module as the host loads it, in a folder of its own: run() gives the status,
/// out and err what it wrote.
class ModuleProgramTest : public TempFolderTest {
protected:
    int run(std::vector<std::string> arguments) {
        out.str("");
        err.str("");
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        return runProgram(views, out, err,
                          [] { return std::make_unique<DocumentLoopAnalyzer>(loadedModule()); });
    }

    std::ostringstream out, err;
};

} // namespace Vantrel::Testing
