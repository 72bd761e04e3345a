#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace Vantrel {

/// The steps that put files back as they were when SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE stops the
/// process while outputs are written: remove a temporary file, or rename a kept copy back over the
/// file that was replaced. On such a signal the handler takes the pending steps of every live
/// SignalUndo, last first, then lets the signal end the process as it would have. The handler is
/// installed for a signal only where the process left it at its default (an ignored SIGHUP stays
/// ignored). Steps are kept in a fixed table of async-signal-safe slots; one that does not fit is not
/// kept. Not thread-safe: one writer at a time.
class SignalUndo {
public:
    SignalUndo();
    SignalUndo(const SignalUndo&) = delete;
    SignalUndo& operator=(const SignalUndo&) = delete;
    /// Forgets every step still pending.
    ~SignalUndo();

    /// A step: remove path on a signal. Returns its handle.
    std::size_t removeOnSignal(const std::string& path);
    /// A step: rename from to to on a signal. Returns its handle.
    std::size_t renameOnSignal(const std::string& from, const std::string& to);
    /// Drops a step once it is no longer needed (done or undone).
    void forget(std::size_t handle);

private:
    std::size_t keep(int kind, const std::string& from, const std::string& to);

    std::deque<std::string> mTexts; // the paths the slots point into; a deque keeps them in place
    std::vector<std::size_t> mSlots;
};

} // namespace Vantrel
