// File > New Settings: the module's settings start anew on the recording open, as a new document's
// do. A document that had settings (here those `vantrel analyze` analysed with) is asked to start
// its settings objects new, which puts every step back to its defaults in place, and the loops those
// settings found go with them. Settings never loaded or accepted stay as they are. The recording
// stays open: a device's with its device and the samples it took.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/desktop/MenuBar.h"
#include "host/session/RecordingFile.h"
#include "platform/user/menu_api.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/AnalysedWindow.h"
#include "tests/host/desktop/MenuChoice.h"

namespace Vantrel {
namespace {

class NewSettings : public Testing::AnalysedWindow {
protected:
    // An item of a menu of the menu bar (0 File, 3 Tarvik) chosen.
    void Choose(int menu, const std::u16string& item) {
        Testing::ChooseFromMenu(item);
        window->Menus().Open(menu);
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    }
    void FileNewSettings() { Choose(0, u"New Settings"); }
    SettingsStreams Streams() {
        const std::optional<SettingsStreams> streams = window->CurrentSession()->Settings();
        EXPECT_TRUE(streams);
        return streams.value_or(SettingsStreams{});
    }
};

TEST_F(NewSettings, StartTheModulesSettingsAnewAtTheirDefaults) {
    const auto status = [&] { return window->Status().Text(); };
    const auto analysed = [&] { return status().find(u"loops") != std::u16string::npos; };
    ASSERT_NE(status().find(u"65 loops"), std::u16string::npos) << "the whole channel analysed";
    const SettingsStreams before = Streams();
    Session* session = window->CurrentSession();
    FileNewSettings();
    EXPECT_EQ(window->CurrentSession(), session) << "started anew in place, the recording left open";
    EXPECT_FALSE(analysed()) << "the loops of the settings before are gone: " << win32::Utf16ToUtf8(status());
    const SettingsStreams anew = Streams();
    EXPECT_NE(anew, before);
    // Kept and opened again, they are the same settings.
    window->Open(defaultSamplePath(), readRecordingFile(defaultSamplePath()), anew);
    window->RunAnalysisQueue();
    user::Desktop::Current().Pump();
    EXPECT_EQ(Streams(), anew);
    EXPECT_FALSE(analysed());

    // A recording opened without settings: its settings were never loaded or accepted, and stay as
    // they are, the recording open.
    window->Open(defaultSamplePath(), readRecordingFile(defaultSamplePath()));
    window->RunAnalysisQueue();
    user::Desktop::Current().Pump();
    session = window->CurrentSession();
    const SettingsStreams fresh = Streams();
    FileNewSettings();
    EXPECT_EQ(window->CurrentSession(), session);
    EXPECT_EQ(Streams(), fresh);
}

// A device's recording keeps its device and the samples it took, with settings or without.
TEST_F(NewSettings, KeepTheDeviceAndItsSamples) {
    const SettingsStreams analysed = Streams();
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "settings loaded" : "no settings");
        window->OpenDevice(parseDeviceSpec("replay:1x:" + defaultSamplePath().string()),
                           loaded ? std::optional<SettingsStreams>(analysed) : std::nullopt,
                           std::make_shared<const Recording>(readRecordingFile(defaultSamplePath())));
        ASSERT_TRUE(window->HasDevice());
        window->ToggleSampling();
        user::Desktop::Current().Advance(300);
        window->ToggleSampling();
        ASSERT_FALSE(window->Sampling());
        const Recording& recording = window->CurrentSession()->GetRecording();
        ASSERT_EQ(recording.recordCount(), 1);
        const std::size_t ticks = recording.record(0).tickCount();
        ASSERT_GT(ticks, 0u);
        FileNewSettings();
        EXPECT_TRUE(window->HasDevice());
        ASSERT_EQ(window->CurrentSession()->GetRecording().recordCount(), 1);
        EXPECT_EQ(window->CurrentSession()->GetRecording().record(0).tickCount(), ticks);
    }
}

} // namespace
} // namespace Vantrel
