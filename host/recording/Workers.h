#pragma once
// The process's workers: threads that help the calling thread with one job at a time.

#include "platform/win32/workers.h"

namespace Vantrel {

using win32::Workers;

/// The process's workers, or none where it may run on one processor only.
Workers* sharedWorkers();
/// Whether sharedWorkers() answers at once (the workers are made already, or replaced).
bool sharedWorkersReady();

/// Puts the given workers (or none: null) in the place of the process's for its lifetime, so that a
/// test runs both ways whatever the machine. Not thread-safe.
class ScopedSharedWorkers : public win32::SharedWorkers::Scoped {
public:
    explicit ScopedSharedWorkers(Workers* workers);
};

} // namespace Vantrel
