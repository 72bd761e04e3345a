#pragma once
// `vantrel open`: the main window on the desktop's screen.

#include <functional>
#include <ostream>
#include <string>

#include "host/frontend/AnalyzeOptions.h"

namespace Vantrel {

class ModuleHost;

// Where the window is shown: open attaches a screen to the desktop (false, with the reason in why,
// when there is none); close detaches it once the window is gone.
struct DesktopScreen {
    std::function<bool(std::string& why)> open;
    std::function<void()> close;
};

// The screen the environment names (DISPLAY, WAYLAND_DISPLAY).
DesktopScreen namedScreen();

// Opens the screen, shows the recording of options (the bundled sample without one) in the main
// window, opened with the settings of options, and runs until the window is closed. Returns the exit
// status: 1, with one line on err, when there is no screen; throws std::runtime_error when the
// recording or the settings cannot be read.
int runDesktop(ModuleHost& module, const AnalyzeOptions& options, std::ostream& err,
               const DesktopScreen& screen = namedScreen());

} // namespace Vantrel
