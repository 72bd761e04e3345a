#pragma once

#include "TempFolder.h"
#include "host/frontend/Program.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "tests/host/session/LoadedModule.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Testing {

/// The value of a relation row of the results ("ESPVR\tEes (mmHg/uL)"); NaN when there is none.
inline double relationValue(const std::string& text, const std::string& row) {
    const std::size_t at = text.find("\n" + row + "\t");
    return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + row.size() + 2));
}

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

    /// A relation row's value in what the program wrote to out.
    double relation(const std::string& row) const { return relationValue(out.str(), row); }

    std::ostringstream out, err;
};

} // namespace Vantrel::Testing
