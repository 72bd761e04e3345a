/*
 * Keeps the pending undo steps in one process-wide table that a signal handler can walk at any
 * instant. keep() fills a slot and raises gUsed, forget() frees it and lowers gUsed, and
 * undoOnSignal() runs whatever is left from the top down.
 */
#include "host/files/SignalUndo.h"

#include <array>
#include <atomic>
#include <csignal>
#include <unistd.h>

namespace Vantrel {

namespace {

enum Kind : int { kFree = 0, kBusy = 1, kRemove = 2, kRename = 3 };

struct Slot {
    std::atomic<int> kind{kFree};
    std::atomic<const char*> from{nullptr};
    std::atomic<const char*> to{nullptr};
};

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

std::array<Slot, 64> gSlots;
std::atomic<std::size_t> gUsed{0}; // slots at or above are free

// An atomic that took a lock could deadlock the handler when the signal interrupts code holding
// that lock.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<const char*>::is_always_lock_free);

// Only async-signal-safe calls: unlink, rename, sigaction, raise.
extern "C" void undoOnSignal(int signal) {
    for (std::size_t i = gUsed.load(); i-- > 0;) {
        const int kind = gSlots[i].kind.load();
        if (kind == kRemove)
            ::unlink(gSlots[i].from.load());
        else if (kind == kRename)
            ::rename(gSlots[i].from.load(), gSlots[i].to.load());
    }
    // The signal is blocked while its own handler runs, so the raise below stays pending and ends
    // the process by the default action once the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void installOnce() {
    static const bool installed = [] {
        for (const int signal : kSignals) {
            struct sigaction now {};
            if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler != SIG_DFL)
                continue;
            struct sigaction undo {};
            undo.sa_handler = undoOnSignal;
            // The other signals are blocked as well, so that a second one cannot start the steps
            // again halfway through.
            sigemptyset(&undo.sa_mask);
            for (const int other : kSignals)
                sigaddset(&undo.sa_mask, other);
            ::sigaction(signal, &undo, nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace

SignalUndo::SignalUndo() {
    installOnce();
}

SignalUndo::~SignalUndo() {
    // Runs before mTexts is destroyed, so that its slots do not point at freed paths.
    for (const std::size_t slot : mSlots)
        forget(slot);
}

std::size_t SignalUndo::keep(int kind, const std::string& from, const std::string& to) {
    const std::size_t slot = gUsed.load();
    if (slot >= gSlots.size())
        return kNone;
    const char* const fromText = mTexts.emplace_back(from).c_str();
    const char* const toText = mTexts.emplace_back(to).c_str();
    // kBusy matches neither step in the handler, so a signal that lands before the last store
    // skips the slot instead of using half-written paths.
    gSlots[slot].kind.store(kBusy);
    gUsed.store(slot + 1);
    gSlots[slot].from.store(fromText);
    gSlots[slot].to.store(toText);
    gSlots[slot].kind.store(kind);
    mSlots.push_back(slot);
    return slot;
}

std::size_t SignalUndo::removeOnSignal(const std::string& path) {
    return keep(kRemove, path, {});
}

std::size_t SignalUndo::renameOnSignal(const std::string& from, const std::string& to) {
    return keep(kRename, from, to);
}

void SignalUndo::forget(std::size_t handle) {
    if (handle == kNone || gSlots[handle].kind.load() == kFree)
        return;
    gSlots[handle].kind.store(kFree);
    // Free slots at the top are given back, so that a long run does not fill the table.
    std::size_t used = gUsed.load();
    // With slots 0 and 2 pending and 1 free, gUsed stays 3; forgetting 2 then brings it down to 1.
    while (used > 0 && gSlots[used - 1].kind.load() == kFree)
        --used;
    gUsed.store(used);
}

} // namespace Vantrel
