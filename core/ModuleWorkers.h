#pragma once
// The module's workers: threads that help the calling thread with one job at a time. Their threads
// are the host's (win32::SharedWorkers): a part the host runs on them that asks the module for work
// has that job done on its own thread.

#include "platform/win32/workers.h"

namespace Ovo {

using win32::Workers;

// The module's workers, or none where it may run on one processor only.
Workers* ModuleWorkers();

// Puts the given workers (or none: null) in the place of the module's while it lives, so that a test
// runs both ways whatever the machine. Not thread-safe.
class ScopedModuleWorkers : public win32::SharedWorkers::Scoped {
public:
    explicit ScopedModuleWorkers(Workers* workers);
};

} // namespace Ovo
