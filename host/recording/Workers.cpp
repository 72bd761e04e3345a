/*
 * Keeps one SharedWorkers for the process, made on first use, which both queries read and
 * ScopedSharedWorkers overrides for its lifetime.
 */
#include "host/recording/Workers.h"

namespace Vantrel {

namespace {

win32::SharedWorkers& processWorkers() {
    static win32::SharedWorkers workers;
    return workers;
}

} // namespace

Workers* sharedWorkers() {
    return processWorkers().Get();
}

bool sharedWorkersReady() {
    return processWorkers().Ready();
}

ScopedSharedWorkers::ScopedSharedWorkers(Workers* workers) : Scoped(processWorkers(), workers) {}

} // namespace Vantrel
