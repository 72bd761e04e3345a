// What the desktop writes for the user (the loop table, the settings, the recording, the Data Pad, a
// macro, a picture of a view, the module's own table export) goes through the host's writer: a full
// disk leaves the file there as it was and says so, and no output replaces the open recording or its
// settings file, whatever name it gives them; each save may replace its own file.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/desktop/DataPadWindow.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/Session.h"
#include "host/framework/HostApplication.h"
#include "host/session/AnalysisTypes.h"
#include "host/session/ChannelChoice.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/RecordingFile.h"
#include "platform/user/Desktop.h"
#include "platform/user/menu_api.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/host/session/LoadedModule.h"
#include "tests/support/FileCallsProbe.h"

namespace Vantrel {
namespace {

namespace fs = std::filesystem;

constexpr int kFileMenu = 0, kViewMenu = 2, kTarvikMenu = 3, kMacroMenu = 5;

// Chooses the item from the next menu that opens.
void NextMenuChooses(std::u16string text) {
    user::Desktop::Current().Menus().Script([text](const user::PopupMenuShown& menu) -> UINT {
        for (const user::MenuItemShown& item : menu.items) {
            std::u16string plain = item.text.substr(0, item.text.find(u'\t'));
            std::erase(plain, u'&');
            if (plain == text)
                return static_cast<UINT>(item.id);
        }
        ADD_FAILURE() << "no item " << win32::Utf16ToUtf8(text);
        return 0;
    });
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        folder = fs::temp_directory_path() / ("vantrel-desktop-outputs-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        recording = folder / "rec.csv";
        fs::copy_file(defaultSamplePath(), recording);
        Recording read = readRecordingFile(recording);
        AnalysisRequest request;
        request.channels = chooseChannels(read, {});
        Recording analysed = read;
        const AnalysisOutcome outcome =
            DocumentLoopAnalyzer(Testing::loadedModule()).analyze(analysed, request);
        ASSERT_TRUE(outcome.settings);
        window = std::make_unique<MainWindow>(Testing::loadedModule());
        window->Open(recording, std::move(read), outcome.settings->streams);
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
        // The settings saved: the open recording's settings file from now on.
        settings = folder / "rec.vset";
        Run(kFileMenu, u"Save Settings...", settings);
        ASSERT_TRUE(fs::exists(settings));
        Testing::loadedModule().application().Pad().Set(0, 0, u"SV (\u00B5L)");
        Testing::loadedModule().application().Pad().Set(1, 0, u"21.52");
        Run(kViewMenu, u"Data Pad", {});
        ASSERT_NE(window->DataPad(), nullptr);
        Run(kMacroMenu, u"Record", {});
        Run(kTarvikMenu, u"Loop View", {}); // the active view, for Export Picture
        ASSERT_NE(window->View(4), nullptr);
    }
    void TearDown() override {
        window.reset();
        Testing::loadedModule().application().Pad().Clear();
        user::Desktop::Reset();
        fs::remove_all(folder);
    }

    // Chooses the item of a menu, the save dialog answered with file (unless empty) and a message box
    // with OK; refused: the name is refused, and the dialog that asks again is cancelled.
    void Run(int menu, const std::u16string& item, const fs::path& file, bool refused = false) {
        if (!file.empty())
            user::Desktop::Current().FileDialogs().Choose(file.u16string());
        if (refused)
            user::Desktop::Current().FileDialogs().Cancel();
        user::Desktop::Current().MessageBoxes().Answer(IDOK);
        NextMenuChooses(item);
        window->Menus().Open(menu);
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    }
    // The outputs, each written to file the user chose (refused: the name is refused as it is given,
    // and the dialog that asks again is cancelled).
    struct Output {
        const char* name;
        std::function<void(DesktopOutputs&, const fs::path&, bool refused)> write;
        OutputKind kind = OutputKind::Export;
    };
    static std::vector<Output> Outputs() {
        const auto item = [](int menu, const char16_t* text) {
            return [menu, text](DesktopOutputs& t, const fs::path& file, bool refused) {
                t.Run(menu, text, file, refused);
            };
        };
        return {
            {"File > Export Table", item(kFileMenu, u"Export Table...")},
            {"File > Save Settings", item(kFileMenu, u"Save Settings..."), OutputKind::Settings},
            {"File > Save Recording As", item(kFileMenu, u"Save Recording As..."), OutputKind::Recording},
            {"File > Export Picture",
             [](DesktopOutputs& t, const fs::path& file, bool refused) {
                 // The picture's size as proposed, once the name is taken.
                 if (!refused)
                     user::Desktop::Current().Dialogs().Script(
                         [](HWND dialog) { SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); });
                 t.Run(kFileMenu, u"Export Picture...", file, refused);
             }},
            {"Macro > Stop Recording", item(kMacroMenu, u"Stop Recording...")},
            {"the Data Pad's Export",
             [](DesktopOutputs& t, const fs::path& file, bool refused) {
                 user::Desktop::Current().FileDialogs().Choose(file.u16string());
                 if (refused)
                     user::Desktop::Current().FileDialogs().Cancel();
                 user::Desktop::Current().MessageBoxes().Answer(IDOK);
                 t.window->DataPad()->Export();
             }},
        };
    }
    const std::vector<user::MessageBoxShown>& Boxes() {
        return user::Desktop::Current().MessageBoxes().Shown();
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path folder, recording, settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(DesktopOutputs, NoOutputReplacesTheOpenRecordingOrItsSettingsByAnyName) {
    const std::string recorded = Contents(recording), saved = Contents(settings);
    fs::create_symlink(recording, folder / "link.tsv");
    fs::create_hard_link(recording, folder / "hard.tsv");
    fs::create_symlink("rec.vset", folder / "settings-link.tsv");
    const std::string isRecording = ": it is the open recording " + recording.string();
    const std::string isSettings = ": it is the open recording's settings file " + settings.string();
    for (const Output& output : Outputs()) {
        for (const auto& [file, why, own] :
             {std::tuple{folder / "link.tsv", isRecording, OutputKind::Recording},
              std::tuple{folder / "hard.tsv", isRecording, OutputKind::Recording},
              std::tuple{folder / "sub" / ".." / "rec.csv", isRecording, OutputKind::Recording},
              std::tuple{folder / "settings-link.tsv", isSettings, OutputKind::Settings}}) {
            if (own == output.kind)
                continue; // its own save
            SCOPED_TRACE(std::string(output.name) + " to " + file.string());
            fs::create_directories(folder / "sub");
            const std::size_t shown = Boxes().size();
            const std::size_t dialogs = user::Desktop::Current().Dialogs().Shown().size();
            output.write(*this, file, true);
            // Refused as the name is given, before any other question: the file dialog asks again.
            EXPECT_EQ(user::Desktop::Current().Dialogs().Shown().size(), dialogs) << "a dialog came first";
            EXPECT_EQ(user::Desktop::Current().FileDialogs().Pending(), 0u) << "the name was not asked again";
            ASSERT_EQ(Boxes().size(), shown + 1) << "no message";
            EXPECT_NE(win32::Utf16ToUtf8(Boxes().back().text).find(why), std::string::npos)
                << win32::Utf16ToUtf8(Boxes().back().text);
            EXPECT_EQ(Contents(recording), recorded);
            EXPECT_EQ(Contents(settings), saved);
            fs::remove(folder / "sub");
        }
    }
    EXPECT_EQ(Entries(), 5u) << "nothing left beside them";
    // The saves of the settings and of the recording replace their own files.
    Run(kFileMenu, u"Save Settings...", folder / "settings-link.tsv");
    Run(kFileMenu, u"Save Recording As...", folder / "link.tsv");
    EXPECT_EQ(Contents(settings), saved);
    EXPECT_EQ(readRecordingFile(recording).record(0).tickCount(),
              window->CurrentSession()->GetRecording().record(0).tickCount());
}

TEST_F(DesktopOutputs, OnAFullDiskEveryOutputKeepsTheOldFileAndSaysSo) {
    int n = 0;
    for (const Output& output : Outputs()) {
        SCOPED_TRACE(output.name);
        // A file of its own: the saves make theirs the recording's and the settings' files.
        const fs::path old = folder / ("old-" + std::to_string(++n) + ".tsv");
        std::ofstream(old, std::ios::binary) << "OLD FILE KEEP ME";
        const std::size_t entries = Entries();
        Testing::FileCallsProbe full;
        full.failCall = "write";
        full.failError = ENOSPC;
        const std::size_t shown = Boxes().size();
        {
            const ScopedFileCalls scope(full);
            output.write(*this, old, false);
        }
        EXPECT_EQ(full.failed, "write");
        EXPECT_EQ(Contents(old), "OLD FILE KEEP ME");
        EXPECT_EQ(Entries(), entries) << "nothing left beside it";
        ASSERT_EQ(Boxes().size(), shown + 1);
        EXPECT_EQ(Boxes().back().text, u"cannot write " + old.u16string() + u": No space left on device");
        if (output.kind == OutputKind::Settings)
            EXPECT_TRUE(window->CurrentSession()->Document().settingsChanged())
                << "the settings stay to save";
        output.write(*this, old, false); // with room on the disk
        EXPECT_EQ(Boxes().size(), shown + 1);
        EXPECT_NE(Contents(old), "OLD FILE KEEP ME");
        if (output.kind == OutputKind::Settings)
            EXPECT_FALSE(window->CurrentSession()->Document().settingsChanged());
    }
}

} // namespace
} // namespace Vantrel
