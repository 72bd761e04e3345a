/*
 * Runs one desktop session and gives its exit status. Files are read and the device checked first,
 * then the screen is opened, the window is filled and run, and the screen is closed last. What was
 * read waits in locals until the window takes it. The screen is a pair of functions that a caller
 * may replace; the default pair checks the environment and forwards to a library loaded at run
 * time, which opening and closing share through one function-local static.
 */
#include "host/desktop/Desktop.h"

#include <cstdlib>
#include <string>

#include "host/desktop/MainWindow.h"
#include "host/desktop/Screen.h"
#include "host/desktop/UserFolders.h"
#include "host/session/ModuleHost.h"
#include "host/session/RecordingFile.h"
#include "platform/win32/modules.h"

namespace Vantrel {

namespace {

// The screen library's entry points, loaded on first use; null when it cannot be loaded.
struct ScreenLibrary {
    decltype(&VantrelOpenScreen) open = nullptr;
    decltype(&VantrelCloseScreen) close = nullptr;
};

// The static is filled on the first call and a failure is kept too: later calls return the same
// null pair without trying to load again.
const ScreenLibrary& screenLibrary() {
    static const ScreenLibrary library = [] {
        ScreenLibrary entries;
        const HMODULE module = LoadLibraryW(TARVIK_SCREEN_PATH);
        if (module == nullptr)
            return entries;
        entries.open =
            reinterpret_cast<decltype(&VantrelOpenScreen)>(GetProcAddress(module, "VantrelOpenScreen"));
        entries.close =
            reinterpret_cast<decltype(&VantrelCloseScreen)>(GetProcAddress(module, "VantrelCloseScreen"));
        // Both entries or neither, so testing one pointer answers for the pair.
        return entries.open && entries.close ? entries : ScreenLibrary{};
    }();
    return library;
}

} // namespace

DesktopScreen namedScreen() {
    return DesktopScreen{[](std::string& why) {
                             // SDL falls back to screens no one sees (offscreen, a console's frame
                             // buffer): a desktop is named.
                             const auto named = [](const char* variable) {
                                 // A variable set to an empty string counts as not set.
                                 const char* value = std::getenv(variable);
                                 return value != nullptr && *value != '\0';
                             };
                             // Stands only if the test below fails; later steps overwrite it.
                             why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
                             if (!named("DISPLAY") && !named("WAYLAND_DISPLAY"))
                                 return false;
                             const ScreenLibrary& library = screenLibrary();
                             if (library.open == nullptr) {
                                 why = "the screen library cannot be loaded";
                                 return false;
                             }
                             char reason[512] = "";
                             const bool opened = library.open(reason, sizeof reason);
                             // Copied whatever the result. The buffer starts empty, so a library
                             // that writes nothing leaves why empty, and runDesktop then prints
                             // its line without the colon.
                             why = reason;
                             return opened;
                         },
                         [] {
                             if (const ScreenLibrary& library = screenLibrary(); library.close != nullptr)
                                 library.close();
                         }};
}

int runDesktop(ModuleHost& module, const DesktopOptions& options, std::ostream& err,
               const DesktopScreen& screen) {
    const std::filesystem::path path = options.recording.value_or(defaultSamplePath());
    std::optional<Recording> recording;
    std::shared_ptr<const Recording> replayed;
    std::string notice; // what reading the file left out
    // Without a device, recording gets a value, and the branches below that move from it rely on
    // that. A Replay device fills replayed instead, shared because both makeFeed and the window
    // take it. A failed read throws here, before there is a screen to close.
    if (!options.device)
        recording = readRecordingFile(path, options.sampleRate, &notice);
    else if (options.device->kind == DeviceSpec::Kind::Replay)
        replayed = std::make_shared<const Recording>(
            readRecordingFile(options.device->recording, options.sampleRate));
    if (options.device)
        makeFeed(*options.device, replayed); // a device the host cannot sample is refused before any window
    std::optional<KeptSettings> kept;
    if (options.settings)
        kept = readSettingsFile(*options.settings);
    std::string why;
    if (!screen.open(why)) {
        err << "vantrel: no display to show the window on" << (why.empty() ? "" : ": " + why) << '\n';
        return 1;
    }
    TellShellTheUserFolders();
    {
        // The inner block destroys the window before the screen under it is closed.
        MainWindow window(module);
        // Only opening a recording with kept settings can turn this false.
        bool settingsTaken = true;
        if (options.device)
            window.OpenDevice(*options.device,
                              kept ? std::optional(kept->streams) : std::optional<SettingsStreams>(),
                              replayed);
        else if (kept)
            settingsTaken = window.Open(path, std::move(*recording), *kept, *options.settings);
        else
            window.Open(path, std::move(*recording));
        if (!options.device)
            window.SayLeftOut(path, std::move(notice));
        // Settings refused are not the recording's: a save of its settings does not go to them unasked.
        if (options.settings && settingsTaken)
            window.SettingsCameFrom(*options.settings);
        window.Run();
    }
    screen.close();
    return 0;
}

} // namespace Vantrel
