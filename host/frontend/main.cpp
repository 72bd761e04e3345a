// vantrel: the host stand-in's command line.

#include "host/desktop/Desktop.h"
#include "host/frontend/DocumentLoopAnalyzer.h"
#include "host/frontend/ModuleHost.h"
#include "host/frontend/Program.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace {

// Whether the process ends as soon as a run has written its results, leaving its memory to the
// system: in a release build not run under a leak checker (the sanitizers', valgrind's).
bool endsAtOnce() {
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
#ifdef RUNNING_ON_VALGRIND
    if (RUNNING_ON_VALGRIND)
        return false;
#endif
    return true;
}

// Standard output that is a pipe holds as much as Linux lets a process give it (1 MiB unless raised),
// so that a table of many loops goes to the reader in a few writes instead of waiting for the reader
// after every 64 KiB. Where the pipe cannot grow, it stays as it is.
void enlargeOutputPipe() {
#if defined(F_SETPIPE_SZ)
    struct stat info {};
    if (fstat(STDOUT_FILENO, &info) == 0 && S_ISFIFO(info.st_mode))
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
}

} // namespace

int main(int argc, char** argv) {
    enlargeOutputPipe();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::unique_ptr<Vantrel::ModuleHost> module;
    const Vantrel::AnalyzerFactory makeAnalyzer = [&module]() -> std::unique_ptr<Vantrel::LoopAnalyzer> {
        module = std::make_unique<Vantrel::ModuleHost>();
        return std::make_unique<Vantrel::DocumentLoopAnalyzer>(*module);
    };
    const Vantrel::DesktopRunner openDesktop = [&module](const Vantrel::AnalyzeOptions& options,
                                                         std::ostream& err) {
        module = std::make_unique<Vantrel::ModuleHost>();
        return Vantrel::runDesktop(*module, options, err);
    };
    Vantrel::Leftovers leftovers;
    const bool atOnce = endsAtOnce();
    const int status = Vantrel::runProgram(arguments, std::cout, std::cerr, makeAnalyzer, openDesktop,
                                           atOnce ? &leftovers : nullptr);
    if (atOnce && !leftovers.empty()) {
        // Standard output was flushed by the run; what a stream or stdio still holds goes now.
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    // The module stays loaded until the process ends: LeakSanitizer's check at exit reads the
    // library's thread-local block.
    static const Vantrel::ModuleHost* const kept = module.release();
    static_cast<void>(kept);
    return status;
}
