#pragma once
// Files the user names for what leaves the module (an exported table), written by the host: all or
// none, never over the recording the host has open.

#include <string_view>

#include "core/String.h"

namespace Tarvik {

// Writes bytes to the file named so. True when written; false when not, the file then as it was and
// why saying so in the host's words ("cannot write t.csv: No space left on device"), or that the host
// writes no files.
bool WriteFileThroughHost(const Ovo::String& name, std::string_view bytes, Ovo::String& why);

} // namespace Tarvik
