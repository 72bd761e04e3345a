/*
 * One function-local instance, built on first use, serves both the lookup and the scoped
 * replacement.
 */
#include "core/ModuleWorkers.h"

namespace Ovo {

namespace {

win32::SharedWorkers& Shared() {
    static win32::SharedWorkers workers;
    return workers;
}

} // namespace

Workers* ModuleWorkers() {
    return Shared().Get();
}

ScopedModuleWorkers::ScopedModuleWorkers(Workers* workers) : Scoped(Shared(), workers) {}

} // namespace Ovo
