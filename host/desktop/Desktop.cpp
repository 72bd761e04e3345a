#include "host/desktop/Desktop.h"

#include <cstdlib>
#include <string>

#include "host/desktop/MainWindow.h"
#include "host/frontend/ModuleHost.h"
#include "host/frontend/Program.h"
#include "host/frontend/RecordingFile.h"
#include "platform/display/Display.h"

namespace Vantrel {

DesktopScreen namedScreen() {
    return DesktopScreen{[](std::string& why) {
                             // SDL falls back to screens no one sees (offscreen, a console's frame
                             // buffer): a desktop is named.
                             const auto named = [](const char* variable) {
                                 const char* value = std::getenv(variable);
                                 return value != nullptr && *value != '\0';
                             };
                             why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
                             return (named("DISPLAY") || named("WAYLAND_DISPLAY")) && display::Start(&why);
                         },
                         [] { display::Stop(); }};
}

int runDesktop(ModuleHost& module, const AnalyzeOptions& options, std::ostream& err,
               const DesktopScreen& screen) {
    const std::filesystem::path path = options.recording.value_or(defaultSamplePath());
    Recording recording = readRecordingFile(path, options.sampleRate);
    std::optional<SettingsStreams> settings;
    if (options.settings)
        settings = readSettingsFile(*options.settings).streams;
    std::string why;
    if (!screen.open(why)) {
        err << "vantrel: no display to show the window on" << (why.empty() ? "" : ": " + why) << '\n';
        return 1;
    }
    {
        MainWindow window(module);
        window.Open(path, std::move(recording), settings);
        window.Run();
    }
    screen.close();
    return 0;
}

} // namespace Vantrel
