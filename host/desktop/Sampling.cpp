// The main window's sampling: File > Sampling... chooses a device, into whose new recording the
// host samples; Start/Stop Sampling (F5) and the simulated catheter's occlusion (F6); the chart and
// the status line follow the recording while it grows.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/desktop/Chart.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/RecordingFollower.h"
#include "host/desktop/SamplingDialog.h"
#include "host/desktop/Session.h"
#include "host/session/RecordingFile.h"
#include "platform/user/input_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/timer_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

MainWindow* gKeysGoTo = nullptr; // the window whose recording F5 and F6 sample

// F5 and F6 reach the main window before any view's own keyboard handling sees them, unless a modal
// dialog holds the main window.
LRESULT KeyHook(int code, WPARAM key, LPARAM flags) {
    if (code == HC_ACTION && gKeysGoTo != nullptr && IsWindowEnabled(gKeysGoTo->Handle()) &&
        (key == VK_F5 || key == VK_F6)) {
        const bool down = (static_cast<DWORD>(flags) & 0x80000000u) == 0;
        return !down || gKeysGoTo->SamplingKey(static_cast<int>(key)) ? 1 : 0;
    }
    return CallNextHookEx(nullptr, code, key, flags);
}

} // namespace

void MainWindow::FollowRecording() {
    static const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD, &KeyHook, nullptr, 0);
    static_cast<void>(hook);
    gKeysGoTo = this;
    mFollower.reset();
    if (mSession)
        mFollower =
            std::make_unique<RecordingFollower>(mSession->GetRecording(), [this] { FollowSampling(); });
}

void MainWindow::StopFollowing() {
    mFollower.reset();
    if (gKeysGoTo == this)
        gKeysGoTo = nullptr;
}

void MainWindow::FollowSampling() {
    mRecordingChanged = true;
    if (mChart)
        mChart->Grew();
    // Analysed while sampling, the loops grow with the samples: the note counts them, again at most once
    // a second (each count reads the loop events of the record being sampled).
    constexpr ULONGLONG kNoteInterval = 1000;
    if (mSession && mSession->Document().data().channel(u"tarvik") != nullptr) {
        const ULONGLONG now = GetTickCount64();
        if (now - mNoteReadWhileSampling >= kNoteInterval) {
            mNoteReadWhileSampling = now;
            AnalysisMayHaveChanged();
        }
    }
    UpdateStatus();
}

void MainWindow::OpenDevice(const DeviceSpec& spec, const std::optional<SettingsStreams>& settings,
                            std::shared_ptr<const Recording> replayed) {
    std::unique_ptr<SampleFeed> feed;
    try {
        if (spec.kind == DeviceSpec::Kind::Replay && !replayed)
            replayed = std::make_shared<const Recording>(readRecordingFile(spec.recording));
        feed = makeFeed(spec, std::move(replayed));
    } catch (const std::exception& error) {
        Failed(u"Sampling", error.what());
        return;
    }
    const std::u16string name = feed->name();
    Open(std::filesystem::path(win32::Utf16ToUtf8(name)), Recording(feed->channels()), settings);
    mSession->SetFile(std::nullopt); // named after its device until it is saved
    mSession->Document().setDevice(std::move(feed), spec.speed);
    mDevice = spec;
    mLastDevice = spec;
    UpdateStatus();
}

bool MainWindow::Sampling() const {
    return mSession && mSession->GetRecording().sampling();
}

void MainWindow::ToggleSampling() {
    if (!mSession || !mDevice)
        return;
    RecordingController& controller = mSession->Document().controller();
    if (Sampling())
        controller.Pause();
    else if (const HRESULT started = controller.Start(); FAILED(started))
        Failed(u"Sampling", "The device did not start sampling.");
    // Stopped, the note reads the loops of the whole record sampled.
    AnalysisMayHaveChanged();
    UpdateStatus();
}

void MainWindow::ToggleOcclusion() {
    Sampler* device = mSession && mDevice ? mSession->Document().controller().Device() : nullptr;
    if (auto* catheter = device ? dynamic_cast<CatheterFeed*>(&device->Feed()) : nullptr) {
        device->CatchUp(); // samples due before the key came are taken as they were
        catheter->setOccluded(!catheter->occluded());
        UpdateStatus();
    }
}

void MainWindow::ChooseDevice() {
    if (const std::optional<DeviceSpec> spec = AskForDevice(Handle(), mDevice.value_or(mLastDevice));
        spec && MaySetAside())
        OpenDevice(*spec);
}

void MainWindow::AppendSamplingItems(HMENU menu) {
    Sampler* device = mSession && mDevice ? mSession->Document().controller().Device() : nullptr;
    const auto* catheter = device ? dynamic_cast<CatheterFeed*>(&device->Feed()) : nullptr;
    const bool sampling = Sampling();
    const bool samples = mSession && mSession->GetRecording().recordCount() > 0;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kChooseDevice, u"Sa&mpling...");
    AppendMenuW(menu, MF_STRING | (device ? MF_ENABLED : MF_GRAYED), kStartStop,
                sampling ? u"S&top Sampling\tF5" : u"S&tart Sampling\tF5");
    AppendMenuW(menu,
                MF_STRING | (catheter ? MF_ENABLED : MF_GRAYED) |
                    (catheter && catheter->occluded() ? MF_CHECKED : MF_UNCHECKED),
                kOcclusion, u"Occl&usion\tF6");
    AppendMenuW(menu, MF_STRING | (samples ? MF_ENABLED : MF_GRAYED), kSaveRecording,
                u"Save &Recording As...");
}

bool MainWindow::SamplingCommand(UINT id) {
    switch (id) {
    case kChooseDevice:
        ChooseDevice();
        return true;
    case kStartStop:
        ToggleSampling();
        return true;
    case kOcclusion:
        ToggleOcclusion();
        return true;
    case kSaveRecording:
        SaveRecordingAs();
        return true;
    default:
        return false;
    }
}

bool MainWindow::SamplingKey(int key) {
    if (key == VK_F5 && mDevice) {
        ToggleSampling();
        return true;
    }
    if (key == VK_F6 && mDevice) {
        ToggleOcclusion();
        return true;
    }
    return false;
}

// "    Sampling (record 2: 12.3 s), occluded, 5000 samples dropped: the program could not keep up"
std::u16string MainWindow::SamplingStatus() const {
    if (!mSession || !mDevice)
        return {};
    const Recording& recording = mSession->GetRecording();
    std::u16string text = Sampling() ? u"    Sampling" : u"    Stopped";
    if (recording.recordCount() > 0) {
        const Record& last = recording.record(recording.recordCount() - 1);
        char seconds[48];
        std::snprintf(seconds, sizeof seconds, " (record %d: %.1f s)", recording.recordCount(),
                      static_cast<double>(last.tickCount()) * last.tickPeriod());
        text += win32::Utf8ToUtf16(seconds);
    }
    Sampler* device = mSession->Document().controller().Device();
    if (const auto* catheter = device ? dynamic_cast<const CatheterFeed*>(&device->Feed()) : nullptr;
        catheter && catheter->occluded())
        text += u", occluded";
    if (const std::int64_t dropped = device ? device->Dropped() : 0; dropped > 0)
        text += win32::Utf8ToUtf16(", " + std::to_string(dropped) + (dropped == 1 ? " sample" : " samples") +
                                   " dropped: the program could not keep up");
    return text;
}

} // namespace Vantrel
