#pragma once

#include "host/session/ModuleHost.h"

namespace Vantrel::Testing {

/// The analysis module, loaded once for the whole test program as the host loads it: a process
/// loads the library once, and its class objects register themselves once. It stays loaded until the
/// process ends: unloaded by a static destructor, the library's thread-local block would be gone
/// before LeakSanitizer's check at exit reads it.
inline ModuleHost& loadedModule() {
    static ModuleHost& host = *new ModuleHost;
    return host;
}

} // namespace Vantrel::Testing
