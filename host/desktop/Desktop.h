#pragma once
// `vantrel open`: the main window on the desktop's screen.

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "host/sampling/Devices.h"

namespace Vantrel {

class ModuleHost;

// Where the window is shown: open attaches a screen to the desktop (false, with the reason in why,
// when there is none); close detaches it once the window is gone.
struct DesktopScreen {
    std::function<bool(std::string& why)> open;
    std::function<void()> close;
};

// What `vantrel open` shows: the recording (none: the bundled sample), the samples per second of one
// without a time column (0: none given), and the settings to open the module's document with.
struct DesktopOptions {
    std::optional<std::filesystem::path> recording;
    double sampleRate = 0.0;
    std::optional<std::filesystem::path> settings;
    // A new recording sampling from this device, in place of the recording.
    std::optional<DeviceSpec> device;
};

// The screen the environment names (DISPLAY, WAYLAND_DISPLAY).
DesktopScreen namedScreen();

// Opens the screen, shows the recording of options (the bundled sample without one) in the main
// window, opened with the settings of options, and runs until the window is closed. Returns the exit
// status: 1, with one line on err, when there is no screen; throws std::runtime_error when the
// recording or the settings cannot be read.
int runDesktop(ModuleHost& module, const DesktopOptions& options, std::ostream& err,
               const DesktopScreen& screen = namedScreen());

} // namespace Vantrel
