// vantrel: the host stand-in's command line.

#include "host/desktop/Desktop.h"
#include "host/frontend/Program.h"
#include "host/frontend/SelfTests.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/ModuleHost.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

// Connects the command line to the module host. The three callbacks make the host only when the
// chosen command calls for it, and they share one owner here, so the host outlives the analyzer or
// desktop that refers to it.
int main(int argc, char** argv) {
    Vantrel::enlargeOutputPipe();
    // The views point into argv, which lasts for the whole of main. The program's own name is
    // skipped.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::unique_ptr<Vantrel::ModuleHost> module;
    const Vantrel::AnalyzerFactory makeAnalyzer = [&module]() -> std::unique_ptr<Vantrel::LoopAnalyzer> {
        module = std::make_unique<Vantrel::ModuleHost>();
        return std::make_unique<Vantrel::DocumentLoopAnalyzer>(*module);
    };
    const Vantrel::DesktopRunner openDesktop = [&module](const Vantrel::AnalyzeOptions& options,
                                                         std::ostream& err) {
        module = std::make_unique<Vantrel::ModuleHost>();
        return Vantrel::runDesktop(
            *module, {options.recording, options.sampleRate, options.settings, options.device}, err);
    };
    const Vantrel::SelfTestRunner runSelfTests = [&module](bool list, const std::vector<std::string>& names,
                                                           std::ostream& out, std::ostream& err) {
        module = std::make_unique<Vantrel::ModuleHost>();
        return Vantrel::runSelfTests(module->selfTests(), list, names, out, err);
    };
    Vantrel::Leftovers leftovers;
    // Only a process that may end at once passes a place for leftovers to runProgram; otherwise it
    // gets null.
    const bool atOnce = Vantrel::endsAtOnce();
    const int status = Vantrel::runProgram(arguments, std::cout, std::cerr, makeAnalyzer, openDesktop,
                                           atOnce ? &leftovers : nullptr, runSelfTests);
    if (atOnce && !leftovers.empty()) {
        // Standard output was flushed by the run; what a stream or stdio still holds goes now.
        std::cerr.flush();
        // _Exit runs no destructors or exit handlers and need not flush stdio, so whatever is
        // still buffered must be written before it.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    // The module stays loaded until the process ends: LeakSanitizer's check at exit reads the
    // library's thread-local block.
    static const Vantrel::ModuleHost* const kept = module.release();
    static_cast<void>(kept);
    return status;
}
