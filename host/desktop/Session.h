#pragma once
// A recording open on the desktop: the recording, the host document with
// the module's document in it (opened with the settings given), and where it
// came from. The owner closes the views of the document before the session.

#include <filesystem>
#include <optional>

#include "host/document/RecordingDocument.h"
#include "host/framework/HostApplication.h"
#include "host/recording/Recording.h"
#include "host/session/SettingsFile.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {

class ModuleHost;

class Session {
public:
    // Throws std::runtime_error when the module's document cannot be opened or refuses the settings;
    // the recording is left in recording then. listener and dataWindow: the windows that show the
    // document (see RecordingDocument).
    Session(ModuleHost& module, std::filesystem::path path, Recording&& recording,
            const std::optional<SettingsStreams>& settings, RecordingDocumentListener* listener,
            HWND dataWindow);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // The recording was saved as path: the document takes its name.
    void SetPath(std::filesystem::path path);
    // The file the recording was read from or saved as, absolute: no output but the recording's own
    // save may replace it. None for a device's recording not saved yet.
    const std::optional<std::filesystem::path>& File() const { return mFile; }
    void SetFile(std::optional<std::filesystem::path> file);
    // The settings file the settings were read from or saved to last, absolute: no output but a save
    // of the settings may replace it.
    const std::optional<std::filesystem::path>& SettingsFile() const { return mSettingsFile; }
    void SetSettingsFile(const std::filesystem::path& file);
    Recording& GetRecording() { return *mRecording; }
    RecordingDocument& Document() { return *mDocument.Get(); }
    // The host document as the module's views are given it.
    IUnknown* HostDocument() { return static_cast<IHostDocument*>(mDocument.Get()); }
    IUnknown* ModuleDocument() { return mDocument->moduleDocument(); }
    // The settings streams of the module's document now; none when it cannot save them.
    std::optional<SettingsStreams> Settings();
    // Closes the module's document and gives the recording back.
    Recording Close();

private:
    std::filesystem::path mPath;
    std::optional<std::filesystem::path> mFile;
    std::optional<std::filesystem::path> mSettingsFile;
    std::unique_ptr<Recording> mRecording;
    ComPtr<RecordingDocument> mDocument;
    HostPreferences* mPreferences = nullptr; // the application's; the document's previews have values
    bool mOpen = false;
};

} // namespace Vantrel
