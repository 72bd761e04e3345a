#pragma once
// `vantrel open`: the main window on the desktop's screen.

#include <ostream>

#include "host/frontend/AnalyzeOptions.h"

namespace Vantrel {

class ModuleHost;

// Opens the screen, shows the recording of options (the bundled sample without one) in the main
// window, opened with the settings of options, and runs until the window is closed. Returns the exit
// status: 1, with one line on err, when there is no screen; throws std::runtime_error when the
// recording or the settings cannot be read.
int runDesktop(ModuleHost& module, const AnalyzeOptions& options, std::ostream& err);

} // namespace Vantrel
