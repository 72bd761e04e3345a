#pragma once

#include "LoadedModule.h"
#include "TempFolder.h"
#include "host/frontend/DocumentLoopAnalyzer.h"
#include "host/frontend/Program.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Testing {

/// `vantrel` run on the loaded module with its arguments, its standard output and error kept.
class ModuleRunTest : public TempFolderTest {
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
