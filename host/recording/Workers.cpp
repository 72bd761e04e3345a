#include "host/recording/Workers.h"

#include <future>
#include <mutex>
#include <system_error>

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

void startSharedWorkers() {
    if (sharedWorkersReady())
        return;
    static std::once_flag started;
    static std::future<Workers*> making;
    std::call_once(started, [] {
        try {
            making = std::async(std::launch::async, sharedWorkers);
        } catch (const std::system_error&) {
        }
    });
}

ScopedSharedWorkers::ScopedSharedWorkers(Workers* workers) : Scoped(processWorkers(), workers) {}

} // namespace Vantrel
