#include "host/desktop/Session.h"

#include <stdexcept>
#include <utility>

#include "host/framework/HostApplication.h"
#include "host/session/AnalysisFormulas.h"
#include "host/session/ModuleHost.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr DWORD kDocumentId = 1;
// What the document's previews are shown with: a palette index, the panes' style word, a flag.
constexpr std::pair<DWORD, DWORD> kPreviewDisplay[] = {{0x800C000A, 0}, {0x800C000E, 2}, {0x800C0009, 0}};

// The path from the root, so that it names the same file whatever the working folder becomes.
std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
}

} // namespace

Session::Session(ModuleHost& module, std::filesystem::path path, Recording&& recording,
                 const std::optional<SettingsStreams>& settings, RecordingDocumentListener* listener,
                 HWND dataWindow)
    : mPath(std::move(path)), mFile(Absolute(mPath)),
      mRecording(std::make_unique<Recording>(std::move(recording))) {
    InstallRecordingServices(module.framework());
    mDocument = ComPtr<RecordingDocument>::Adopt(
        new RecordingDocument(module.framework(), *mRecording, module.calcClasses(), kDocumentId));
    mDocument->setDataWindow(dataWindow);
    mDocument->setName(win32::Utf8ToUtf16(mPath.filename().string()));
    mDocument->setDataPad(&module.application().Pad());
    mPreferences = &module.application().Preferences();
    for (const auto& [id, value] : kPreviewDisplay)
        mPreferences->Set(static_cast<IHostDocument*>(mDocument.Get()), id, value);
    mDocument->setListener(listener);
    // The R waves of each ECG channel, before the module's document opens, so that its Settings offer
    // them and settings that name them find them; checked against the pressure channel the recording's
    // names and units point to until an analysis names its own. A channel the host cannot define is
    // not offered.
    for (const std::size_t ecg : ecgChannels(*mRecording)) {
        try {
            defineRWaveChannel(*mDocument.Get(), *mRecording, ecg, checkingPressure(*mRecording, ecg));
        } catch (const std::runtime_error&) {
        }
    }
    if (settings)
        for (int s = 0; s < 2; ++s)
            mDocument->storeStream(s, std::vector<BYTE>((*settings)[s].begin(), (*settings)[s].end()));
    if (FAILED(mDocument->openModuleDocument(module.documentClass().Get()))) {
        mDocument->setListener(nullptr);
        mPreferences->Forget(static_cast<IHostDocument*>(mDocument.Get()));
        mDocument.Reset();
        recording = std::move(*mRecording);
        throw std::runtime_error("the module's document cannot be opened");
    }
    mOpen = true;
    if (settings && (mDocument->settingsLoadResult(0) != S_OK || mDocument->settingsLoadResult(1) != S_OK)) {
        recording = Close();
        throw std::runtime_error("the module refused the settings");
    }
}

Session::~Session() {
    if (mOpen)
        Close();
}

std::optional<SettingsStreams> Session::Settings() {
    if (mDocument->saveSettings() != S_OK || !mDocument->storedStream(0) || !mDocument->storedStream(1))
        return std::nullopt;
    return SettingsStreams{
        std::vector<std::uint8_t>(mDocument->storedStream(0)->begin(), mDocument->storedStream(0)->end()),
        std::vector<std::uint8_t>(mDocument->storedStream(1)->begin(), mDocument->storedStream(1)->end())};
}

Recording Session::Close() {
    mOpen = false;
    mDocument->setListener(nullptr);
    mDocument->closeModuleDocument();
    mPreferences->Forget(static_cast<IHostDocument*>(mDocument.Get()));
    mDocument.Reset();
    return std::move(*mRecording);
}

void Session::SetPath(std::filesystem::path path) {
    mPath = std::move(path);
    mFile = Absolute(mPath);
    mDocument->setName(win32::Utf8ToUtf16(mPath.filename().string()));
}

void Session::SetFile(std::optional<std::filesystem::path> file) {
    mFile = file ? std::optional(Absolute(*file)) : std::nullopt;
}

void Session::SetSettingsFile(const std::filesystem::path& file) {
    mSettingsFile = Absolute(file);
}

} // namespace Vantrel
