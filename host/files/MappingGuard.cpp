#include "host/files/MappingGuard.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace Vantrel {

namespace {

std::atomic<std::uintptr_t> gFirst{0}; // of the guarded mapping; 0: none
std::atomic<std::size_t> gSize{0};
std::atomic<bool> gShortened{false};
std::uintptr_t gPageSize = 4096;
struct sigaction gPrevious {};

// A page past the end of a shortened file raises SIGBUS: zeros take the place of the rest of the
// mapping (every page after one past the end is past it too), and the access is made again. mmap is a
// plain system call, safe in a signal handler.
void onBusError(int signal, siginfo_t* info, void* context) {
    const std::uintptr_t first = gFirst.load();
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (first != 0 && at >= first && at - first < gSize.load()) {
        const std::uintptr_t page = at & ~(gPageSize - 1);
        if (mmap(reinterpret_cast<void*>(page), first + gSize.load() - page, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            gShortened = true;
            return;
        }
    }
    if ((gPrevious.sa_flags & SA_SIGINFO) != 0 && gPrevious.sa_sigaction != nullptr) {
        gPrevious.sa_sigaction(signal, info, context);
    } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
    } else {
        // As if no handler had been put in place: the access is made again and faults as it would.
        sigaction(SIGBUS, &gPrevious, nullptr);
        if (info->si_code <= 0) // sent, not raised by an access
            raise(signal);
    }
}

bool handlerInPlace() {
    static const bool inPlace = [] {
        if (const long size = sysconf(_SC_PAGESIZE); size > 0)
            gPageSize = static_cast<std::uintptr_t>(size);
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &gPrevious) == 0;
    }();
    return inPlace;
}

} // namespace

bool MappingGuard::begin(const void* first, std::size_t size) {
    if (!handlerInPlace())
        return false;
    // Nothing of the mapping is read before it is guarded: its size may follow its address.
    std::uintptr_t none = 0;
    if (!gFirst.compare_exchange_strong(none, reinterpret_cast<std::uintptr_t>(first)))
        return false;
    gSize = size;
    gShortened = false;
    return true;
}

bool MappingGuard::end() {
    const bool shortened = gShortened.load();
    gFirst = 0;
    return shortened;
}

} // namespace Vantrel
