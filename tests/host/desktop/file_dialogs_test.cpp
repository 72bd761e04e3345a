// The files the user names on the desktop, on a headless desktop: every file dialog starts in the
// open recording's folder, whatever the documents folder or the current folder; a name no output may
// replace is refused as it is given, and the dialog asks again; the saves offer the file they came
// from; a recording saved under another name gives its name to the chart and the document; the
// table's CSV export is UTF-8; the question before the recording is set aside says what it saves and
// what Discard loses.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/desktop/Chart.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/Session.h"
#include "host/session/ChannelChoice.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/RecordingFile.h"
#include "platform/shell/shlobj.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/MenuChoice.h"
#include "tests/host/session/LoadedModule.h"

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using Testing::ChooseFromMenu;

constexpr int kFileMenu = 0, kEditMenu = 1, kTarvikMenu = 3;
constexpr WORD kTableView = 2;
constexpr int kTableExportButton = 1000;
constexpr int kPromptQuestion = 100, kPromptLost = 101;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::u16string Text(HWND window) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The sample copied into a folder of its own (with a documents folder and a current folder elsewhere),
// opened with the settings of its analysis by `vantrel analyze`.
class FileDialogs : public ::testing::Test {
public:
    void SetUp() override {
        user::Desktop::Reset();
        root = fs::temp_directory_path() / ("vantrel-file-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* sub : {"recordings", "documents", "elsewhere"})
            fs::create_directories(root / sub);
        folder = fs::canonical(root / "recordings");
        recording = folder / "rec.csv";
        fs::copy_file(defaultSamplePath(), recording);
        shell::SetFolderPath(CSIDL_PERSONAL, (root / "documents").u16string());
        was = fs::current_path();
        fs::current_path(root / "elsewhere");
        Recording read = readRecordingFile(recording);
        AnalysisRequest request;
        request.channels = chooseChannels(read, {});
        // A macro leaves the guided workflow off: every view offered.
        request.macro = u"Call Doc.SetESPVRegressionType(RegressionType:=\"Linear\")\n";
        Recording analysed = read;
        const AnalysisOutcome outcome =
            DocumentLoopAnalyzer(Testing::loadedModule()).analyze(analysed, request);
        ASSERT_TRUE(outcome.settings);
        window = std::make_unique<MainWindow>(Testing::loadedModule());
        window->Open(recording, std::move(read), outcome.settings->streams);
        Settle();
    }
    void TearDown() override {
        window.reset();
        user::Desktop::Reset();
        shell::ResetFolders();
        fs::current_path(was);
        fs::remove_all(root);
    }

    void Settle() {
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    }
    void Choose(int menu, const std::u16string& item) {
        ChooseFromMenu(item);
        window->Menus().Open(menu);
        Settle();
    }
    // The table window's Export... button.
    void ExportFromTheTable() {
        if (window->View(kTableView) == nullptr)
            Choose(kTarvikMenu, u"Hemodynamics Table");
        ModuleView* table = window->View(kTableView);
        ASSERT_NE(table, nullptr);
        HWND button = GetDlgItem(table->Window(), kTableExportButton);
        ASSERT_NE(button, nullptr);
        SendMessageW(button, BM_CLICK, 0, 0);
        Settle();
    }
    user::ScriptedFileDialogs& Dialogs() { return user::Desktop::Current().FileDialogs(); }

    fs::path root, folder, recording, was;
    std::unique_ptr<MainWindow> window;
};

TEST_F(FileDialogs, EveryDialogStartsInTheRecordingsFolder) {
    struct Case {
        const char* name;
        std::function<void(FileDialogs&)> open;
    };
    const Case cases[] = {
        {"the table's Export...", [](FileDialogs& t) { t.ExportFromTheTable(); }},
        {"File > Export Table...", [](FileDialogs& t) { t.Choose(kFileMenu, u"Export Table..."); }},
        {"File > Save Settings...", [](FileDialogs& t) { t.Choose(kFileMenu, u"Save Settings..."); }},
        {"File > Open Recording...", [](FileDialogs& t) { t.Choose(kFileMenu, u"Open Recording..."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs().Cancel();
        const std::size_t shown = Dialogs().Shown().size();
        c.open(*this);
        ASSERT_EQ(Dialogs().Shown().size(), shown + 1);
        EXPECT_EQ(Dialogs().Shown().back().startFolder, folder);
    }
    // No recording open: the folder the program names, else the current folder.
    window->Close();
    Dialogs().Cancel();
    Choose(kFileMenu, u"Open Recording...");
    EXPECT_EQ(Dialogs().Shown().back().startFolder, fs::canonical(root / "elsewhere"));
}

// The table's Export... to the open recording (under another name) is refused as the name is given,
// and the dialog asks again; the CSV then written holds the units' micro sign in UTF-8.
TEST_F(FileDialogs, TheTablesExportRefusesTheOpenRecordingAtOnceAndWritesUtf8) {
    fs::create_symlink(recording, folder / "link.csv");
    const fs::path csv = folder / "table.csv";
    Dialogs().Choose((folder / "link.csv").u16string());
    Dialogs().Choose(csv.u16string());
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    const std::string recorded = Bytes(recording);
    ExportFromTheTable();
    ASSERT_EQ(user::Desktop::Current().MessageBoxes().Shown().size(), 1u);
    const user::MessageBoxShown& box = user::Desktop::Current().MessageBoxes().Shown()[0];
    EXPECT_EQ(box.caption, u"Export Tarvik Table View Data");
    EXPECT_NE(win32::Utf16ToUtf8(box.text).find(": it is the open recording " + recording.string()),
              std::string::npos)
        << win32::Utf16ToUtf8(box.text);
    EXPECT_EQ(Dialogs().Shown().size(), 2u) << "the name was not asked again";
    EXPECT_EQ(Bytes(recording), recorded);
    const std::string written = Bytes(csv);
    EXPECT_NE(written.find("(mmHg*\xC2\xB5L)"), std::string::npos) << written.substr(0, 300);
    EXPECT_EQ(win32::Utf16ToUtf8(win32::Utf8ToUtf16(written)), written) << "not UTF-8";
}

// Save Settings offers the file the settings came from, Save Recording As the recording's; saved as
// another file, the recording gives its new name to the chart's frame and to the document (the name
// the views print).
TEST_F(FileDialogs, TheSavesOfferTheirFilesAndARecordingSavedAsTakesItsNewName) {
    const fs::path settings = folder / "rec.vset";
    window->SettingsCameFrom(settings);
    Dialogs().Cancel();
    Choose(kFileMenu, u"Save Settings...");
    ASSERT_EQ(Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Dialogs().Shown()[0].initialName, settings.u16string());

    const fs::path saved = folder / "saved.csv";
    Dialogs().Choose(saved.u16string());
    Choose(kFileMenu, u"Save Recording As...");
    ASSERT_EQ(Dialogs().Shown().size(), 2u);
    EXPECT_EQ(Dialogs().Shown()[1].initialName, recording.u16string());
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(Text(GetParent(GetParent(window->RecordingChart()->Handle()))), u"Strev View - saved.csv");
    EXPECT_EQ(window->CurrentSession()->Document().name(), u"saved.csv");
    EXPECT_EQ(Text(window->Handle()), u"saved.csv - Vantrel");
}

// What the question asks and what it says Discard loses, for the settings changed, the samples
// changed, and both.
TEST_F(FileDialogs, TheSaveQuestionSaysWhatItSavesAndWhatDiscardLoses) {
    std::u16string question, lost;
    const auto ask = [&] {
        user::Desktop::Current().Dialogs().Script([&](HWND prompt) {
            question = Text(GetDlgItem(prompt, kPromptQuestion));
            lost = Text(GetDlgItem(prompt, kPromptLost));
            SendMessageW(GetDlgItem(prompt, IDCANCEL), BM_CLICK, 0, 0);
        });
        Choose(kFileMenu, u"Close");
    };
    Session& session = *window->CurrentSession();
    const auto selectSecond = [&] {
        session.Document().setSelection(std::make_pair(HostTickPosition{0, 1000}, HostTickPosition{0, 2000}));
        session.Document().notifySelectionChanged();
    };

    Choose(kTarvikMenu, u"Show Cycle Markers"); // the settings changed
    ASSERT_TRUE(session.Document().settingsChanged());
    ask();
    EXPECT_EQ(question, u"Save the changes to the analysis settings?");
    EXPECT_EQ(lost, u"The settings as they are now are not saved: Discard loses the changes.");

    selectSecond();
    user::Desktop::Current().MessageBoxes().Answer(IDOK); // Delete Selection confirmed
    Choose(kEditMenu, u"Delete Selection");               // and the samples
    ask();
    EXPECT_EQ(question, u"Save the analysis settings and the samples?");
    EXPECT_EQ(lost,
              u"Neither is saved as it is now: Discard loses the changes to the settings and the samples.");

    // The settings saved: the samples alone.
    Dialogs().Choose((folder / "kept.vset").u16string());
    Choose(kFileMenu, u"Save Settings...");
    ASSERT_FALSE(session.Document().settingsChanged());
    ask();
    EXPECT_EQ(question, u"Save the recording's samples?");
    EXPECT_EQ(lost, u"The samples as they are now are not saved: Discard loses them.");
}

// Channel Settings... renames a channel in the recording, not in its file: File > Close asks to save
// the channel names, Cancel keeps the recording open, and Save writes it under the name chosen with the
// new name, after which nothing is asked. Discard closes it as its file has it.
TEST_F(FileDialogs, AChannelRenamedIsAskedForAndSavedWithTheRecording) {
    std::u16string question, lost;
    const auto close = [&](int button) {
        question.clear();
        user::Desktop::Current().Dialogs().Script([&question, &lost, button](HWND prompt) {
            question = Text(GetDlgItem(prompt, kPromptQuestion));
            lost = Text(GetDlgItem(prompt, kPromptLost));
            SendMessageW(GetDlgItem(prompt, button), BM_CLICK, 0, 0);
        });
        Choose(kFileMenu, u"Close");
    };
    // The last channel's strip, its Channel Settings... given the name.
    const auto rename = [this](const char16_t* name) {
        Chart& chart = *window->RecordingChart();
        const RECT area = chart.TraceArea();
        const auto lane = (area.bottom - area.top) /
                          static_cast<LONG>(window->CurrentSession()->GetRecording().channelCount());
        ChooseFromMenu(u"Channel Settings...");
        user::Desktop::Current().Dialogs().Script([name](HWND d) {
            SetDlgItemTextW(d, 101, name);
            SendMessageW(d, WM_COMMAND, IDOK, 0);
        });
        SendMessageW(chart.Handle(), WM_RBUTTONUP, 0, MAKELPARAM(area.left + 40, area.bottom - lane / 2));
        Settle();
        ASSERT_EQ(win32::Utf8ToUtf16(window->CurrentSession()->GetRecording().channels().back().title), name);
    };

    rename(u"Lead II");
    ASSERT_FALSE(window->CurrentSession()->Document().settingsChanged());
    close(IDCANCEL);
    EXPECT_EQ(question, u"Save the recording's channel names?");
    EXPECT_EQ(lost,
              u"The channels renamed are not saved in the recording's file: Discard loses their names.");
    ASSERT_NE(window->CurrentSession(), nullptr) << "Cancel closed the recording";

    const fs::path saved = folder / "renamed.csv";
    Dialogs().Choose(saved.u16string());
    close(IDYES);
    EXPECT_EQ(window->CurrentSession(), nullptr) << "the recording saved stayed open";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(readRecordingFile(saved).channels().back().title, "Lead II");

    // Saved, then renamed again and discarded: the file keeps the name it was saved with.
    window->Open(saved, readRecordingFile(saved));
    Settle();
    Choose(kFileMenu, u"Close");
    EXPECT_EQ(window->CurrentSession(), nullptr) << "a recording as saved asked";
    window->Open(saved, readRecordingFile(saved));
    Settle();
    rename(u"ECG");
    close(IDNO);
    EXPECT_EQ(question, u"Save the recording's channel names?");
    EXPECT_EQ(window->CurrentSession(), nullptr);
    EXPECT_EQ(readRecordingFile(saved).channels().back().title, "Lead II");
}

// A recording whose file holds notes before its channel names (a comment, a metadata line), a stretch
// deleted and saved over its file with File > Save Recording As..., keeps them: they are written back
// before the names, and read again as they were.
TEST_F(FileDialogs, ARecordingSavedOverItsFileKeepsItsNotes) {
    const fs::path noted = folder / "noted.csv";
    std::ofstream(noted, std::ios::binary) << "# LV catheter, mouse 12\nSubject: mouse 12\n"
                                           << Bytes(recording);
    window->Open(noted, readRecordingFile(noted));
    Settle();
    RecordingDocument& document = window->CurrentSession()->Document();
    document.setSelection(std::make_pair(HostTickPosition{0, 1000}, HostTickPosition{0, 2000}));
    document.notifySelectionChanged();
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    Choose(kEditMenu, u"Delete Selection");
    const Tick ticks = window->CurrentSession()->GetRecording().record(0).tickCount();
    ASSERT_EQ(ticks, readRecordingFile(recording).record(0).tickCount() - 1000);
    Dialogs().Choose(noted.u16string());
    Choose(kFileMenu, u"Save Recording As...");
    const std::string written = Bytes(noted);
    EXPECT_TRUE(written.starts_with("# LV catheter, mouse 12\nSubject: mouse 12\nTime (s),"))
        << written.substr(0, 200);
    const Recording back = readRecordingFile(noted);
    EXPECT_EQ(back.notes(), (std::vector<std::string>{"# LV catheter, mouse 12", "Subject: mouse 12"}));
    EXPECT_EQ(back.record(0).tickCount(), ticks);
}

} // namespace
} // namespace Vantrel
