// What the user sets and saves in the main window is what the program keeps, on a headless desktop:
// a save that fails loses nothing and File > Exit asks again; a recording opened with its settings and
// only looked at asks nothing; the loops a settings file leaves out are those File > Export Table and
// `vantrel analyze --settings` leave out; the cuvette view's Set From Selection takes a well's reading
// from the chart; the status line's note follows the loops found while sampling; a recording sampled
// by a program held up is saved whole and analyses as the table shown, and a record without samples is
// left out of the saved file, saying so.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "host/desktop/Chart.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/Session.h"
#include "host/desktop/StatusLine.h"
#include "host/frontend/Program.h"
#include "host/recording/DelimitedExport.h"
#include "host/sampling/Devices.h"
#include "host/session/AnalysisReader.h"
#include "host/session/ChannelChoice.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/KeptLeftOut.h"
#include "host/session/LoopPlausibility.h"
#include "host/session/LoopView.h"
#include "host/session/RecordingFile.h"
#include "host/session/TableText.h"
#include "host/simulation/Simulation.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/host/desktop/MenuChoice.h"
#include "tests/host/session/LoadedModule.h"
#include "tests/support/TempPath.h"

namespace Vantrel {
namespace {

using Testing::ChooseFromMenu;

class KeptWork : public ::testing::Test {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        window = std::make_unique<MainWindow>(Testing::loadedModule());
        handle = window->Handle();
    }
    void TearDown() override {
        user::Desktop::Current().MessageBoxes().SetDefaultScript({});
        window.reset();
        user::Desktop::Reset();
    }

    // The sample, analysed by `vantrel analyze` with the loops of excluded left out: its settings, the
    // guided workflow off (as a macro leaves it).
    static SettingsStreams AnalysedSettings(const std::vector<LoopRange>& excluded = {}) {
        Recording recording = readRecordingFile(defaultSamplePath());
        AnalysisRequest request;
        request.excluded = excluded;
        request.macro = u"Call Doc.SetESPVRegressionType(RegressionType:=\"Linear\")\n";
        const AnalysisOutcome outcome =
            DocumentLoopAnalyzer(Testing::loadedModule()).analyze(recording, request);
        EXPECT_TRUE(outcome.settings);
        return outcome.settings ? outcome.settings->streams : SettingsStreams{};
    }
    void OpenSample(const std::optional<SettingsStreams>& settings) {
        window->Open(defaultSamplePath(), readRecordingFile(defaultSamplePath()), settings);
        Settle();
    }
    // What the main window's message loop does between messages.
    void Settle() {
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    }
    // A menu of the menu bar (0 File, 3 Tarvik), its item chosen.
    void Choose(int menu, std::u16string item) {
        ChooseFromMenu(std::move(item));
        window->Menus().Open(menu);
        Settle();
    }
    // The next "Save Changes" prompt answered with button (IDYES Save, IDNO Discard, IDCANCEL).
    void AnswerPrompt(int button) {
        user::Desktop::Current().Dialogs().Script([this, button](HWND prompt) {
            prompts.push_back(GetWindowTextString(prompt));
            SendMessageW(GetDlgItem(prompt, button), BM_CLICK, 0, 0);
        });
    }
    // The message boxes shown from now on, each answered OK.
    void CollectBoxes() {
        user::Desktop::Current().MessageBoxes().SetDefaultScript([this](const user::MessageBoxShown& box) {
            boxes.push_back(box.text);
            return IDOK;
        });
    }
    RecordingDocument& Document() { return window->CurrentSession()->Document(); }
    // The simulated catheter, the workflow off.
    void OpenCatheterWithoutWorkflow() {
        window->OpenDevice(parseDeviceSpec("catheter:noise=0.2"));
        Settle();
        user::Desktop::Current().Dialogs().Script([](HWND dialog) {
            CheckDlgButton(dialog, 1069, BST_UNCHECKED); // the workflow off
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        });
        Choose(3, u"Workflow mode...");
    }
    // Tarvik > Settings...: Whole channel, OK.
    void SettingsOfTheWholeChannel() {
        user::Desktop::Current().Dialogs().Script([](HWND dialog) {
            SendMessageW(GetDlgItem(dialog, 1004), BM_CLICK, 0, 0); // Whole channel
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        });
        Choose(3, u"Settings...");
    }
    // The simulated catheter, analysed while it samples: the workflow off, the whole channel.
    void OpenCatheterAnalysedWhileSampling() {
        OpenCatheterWithoutWorkflow();
        SettingsOfTheWholeChannel();
        Choose(3, u"Analyze while sampling");
    }
    // The program held up for ms (the clock runs on without a tick), then the timers run for after ms.
    void HoldUp(int ms, int after = 50) {
        user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + ms);
        Sample(after);
    }
    void Sample(int ms) {
        for (int t = 0; t < ms; t += 50) {
            user::Desktop::Current().Advance(50);
            Settle();
        }
    }
    std::string StatusText() const { return win32::Utf16ToUtf8(window->Status().Text()); }
    // File > Export Table... into a file of its own: the text written.
    std::string ExportedTableText() {
        const std::filesystem::path file = ::Testing::UniqueTempPath("kept-work.tsv");
        user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(file.string()));
        Choose(0, u"Export Table...");
        const std::string text = FileText(file);
        std::filesystem::remove(file);
        return text;
    }
    static std::string FileText(const std::filesystem::path& file) {
        std::ifstream in(file);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::u16string GetWindowTextString(HWND window) {
        std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
        text.resize(
            static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    // The simulated catheter sampled for 1.5 s with Tarvik > Settings... (Whole channel) accepted
    // meanwhile, which analyses nothing while it samples, then Tarvik > Analyze while sampling turned
    // on and sampled again for 3 s: the module analyses the second record, sampled since, alone.
    void AnalyseWhileSamplingFromTheSecondRecord() {
        OpenCatheterWithoutWorkflow();
        window->ToggleSampling();
        Sample(1500);
        SettingsOfTheWholeChannel();
        window->ToggleSampling();
        Settle();
        Choose(3, u"Analyze while sampling");
        window->ToggleSampling();
        Sample(3000);
        window->ToggleSampling();
        Settle();
        ASSERT_EQ(window->CurrentSession()->GetRecording().recordCount(), 2);
    }
    // A File menu item that asks for a file, answered with file.
    void SaveAs(std::u16string item, const std::filesystem::path& file) {
        user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(file.string()));
        Choose(0, std::move(item));
    }
    // What File > Export Table... writes into file.
    std::string ExportedTable(const std::filesystem::path& file) {
        SaveAs(u"Export Table...", file);
        return FileText(file);
    }
    // The desktop's loops, shown in the table text shown, are those of the second record alone, and
    // `vantrel analyze RECORDING --settings SETTINGS -o PRINTED`, run in this process, finds as many and
    // prints the same text. What it wrote to standard error.
    std::string CommandLineOfSecondRecord(const std::filesystem::path& recording,
                                          const std::filesystem::path& settings, const std::string& shown,
                                          const std::filesystem::path& printed) {
        const AnalysisOutcome desktop =
            readAnalysis(Testing::loadedModule(), Document(), window->CurrentSession()->GetRecording(), {});
        EXPECT_GE(desktop.table.rows.size(), 10u);
        const auto first = std::count_if(desktop.table.rows.begin(), desktop.table.rows.end(),
                                         [](const LoopRow& row) { return row.record != 1; });
        EXPECT_EQ(first, 0) << "loops of the first record, which the desktop did not analyse";
        const std::string err = AnalyzeWithSettings(recording, settings, printed);
        EXPECT_EQ(LoopsFound(shown), std::to_string(desktop.table.rows.size()));
        EXPECT_EQ(LoopsFound(FileText(printed)), LoopsFound(shown));
        EXPECT_EQ(FileText(printed), shown);
        return err;
    }
    // `vantrel analyze RECORDING --settings SETTINGS -o PRINTED`, run in this process, which succeeds:
    // what it wrote to standard error.
    static std::string AnalyzeWithSettings(const std::filesystem::path& recording,
                                           const std::filesystem::path& settings,
                                           const std::filesystem::path& printed) {
        const std::vector<std::string> arguments = {
            "analyze", recording.string(), "--settings", settings.string(), "-o", printed.string()};
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream out, err;
        EXPECT_EQ(runProgram(views, out, err,
                             [] { return std::make_unique<DocumentLoopAnalyzer>(Testing::loadedModule()); }),
                  0)
            << err.str();
        return err.str();
    }
    // Tarvik > Loop View, the loops unchecked in its list.
    void UncheckInTheLoopView(LoopRange loops) {
        Choose(3, u"Loop View");
        const ModuleView* loopView = window->View(4);
        ASSERT_NE(loopView, nullptr);
        LoopView::uncheck(loopView->Window(), {loops});
        Settle();
    }
    // The count of the summary's row "loops found" of a table's text; empty without it.
    static std::string LoopsFound(const std::string& text) {
        constexpr std::string_view kRow = "\nloops found\t";
        const std::size_t at = text.find(kRow);
        return at == std::string::npos
                   ? std::string()
                   : text.substr(at + kRow.size(), text.find('\n', at + 1) - at - kRow.size());
    }

    std::unique_ptr<MainWindow> window;
    HWND handle = nullptr;
    std::vector<std::u16string> prompts;
    std::vector<std::u16string> boxes;
};

// File > Save Settings... onto a full disk, then File > Exit's Save onto it again: the error is shown,
// the program stays open with the settings unsaved, and the next Exit asks again.
TEST_F(KeptWork, ASaveThatFailsKeepsTheProgramOpenAndAsksAgain) {
    OpenSample(AnalysedSettings());
    Choose(3, u"Show Cycle Markers"); // a change of the settings
    ASSERT_TRUE(Document().settingsChanged());

    user::Desktop::Current().FileDialogs().Choose(u"/dev/full");
    CollectBoxes();
    Choose(0, u"Save Settings...");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(win32::Utf16ToUtf8(boxes[0]).find("No space left on device"), std::string::npos)
        << win32::Utf16ToUtf8(boxes[0]);
    EXPECT_TRUE(Document().settingsChanged()) << "the failed save kept nothing";

    AnswerPrompt(IDYES);
    user::Desktop::Current().FileDialogs().Choose(u"/dev/full");
    Choose(0, u"Exit");
    EXPECT_EQ(prompts.size(), 1u) << "Exit asked after a failed Save Settings";
    EXPECT_EQ(boxes.size(), 2u);
    ASSERT_TRUE(IsWindow(handle)) << "the program ended with its settings unsaved";
    EXPECT_TRUE(Document().settingsChanged());

    AnswerPrompt(IDNO);
    Choose(0, u"Exit");
    EXPECT_EQ(prompts.size(), 2u) << "the next Exit asked again";
    EXPECT_FALSE(IsWindow(handle));
}

// File > Open Settings... and File > New Settings replace the module's settings: settings changed and
// not saved are asked about first. Cancel keeps them as they are, on the recording as it is; Discard
// replaces them; Save writes them to the file chosen, then replaces them. Settings as saved are
// replaced without a question.
TEST_F(KeptWork, ReplacingSettingsNotSavedAsksFirst) {
    const std::filesystem::path other = ::Testing::UniqueTempPath("kept-work-other.vset");
    const std::filesystem::path saved = ::Testing::UniqueTempPath("kept-work-saved.vset");
    const struct {
        const char16_t* item;
        bool changed;
        int answer; // 0 for no question
    } cases[] = {
        {u"Open Settings...", true, IDCANCEL}, {u"Open Settings...", true, IDNO},
        {u"Open Settings...", true, IDYES},    {u"Open Settings...", false, 0},
        {u"New Settings", true, IDCANCEL},     {u"New Settings", true, IDNO},
        {u"New Settings", true, IDYES},        {u"New Settings", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win32::Utf16ToUtf8(c.item) +
                     (c.changed ? " changed, answered " : " as saved, answered ") + std::to_string(c.answer));
        OpenSample(AnalysedSettings());
        // The settings another file keeps: the sample's own, as opened.
        user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(other.string()));
        Choose(0, u"Save Settings...");
        ASSERT_TRUE(std::filesystem::exists(other));
        const SettingsStreams opened = *window->CurrentSession()->Settings();
        if (c.changed) {
            Choose(3, u"Show Cycle Markers");
            ASSERT_TRUE(Document().settingsChanged());
        }
        const SettingsStreams before = *window->CurrentSession()->Settings();
        ASSERT_EQ(before != opened, c.changed);
        const Session* session = window->CurrentSession();
        std::filesystem::remove(saved);
        prompts.clear();
        const std::size_t dialogs = user::Desktop::Current().Dialogs().Shown().size();

        if (c.item == std::u16string(u"Open Settings..."))
            user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(other.string()));
        if (c.answer != 0)
            AnswerPrompt(c.answer);
        if (c.answer == IDYES)
            user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(saved.string()));
        Choose(0, c.item);
        EXPECT_EQ(user::Desktop::Current().FileDialogs().Pending(), 0u);

        if (c.answer == 0) {
            EXPECT_EQ(user::Desktop::Current().Dialogs().Shown().size(), dialogs) << "asked";
        } else {
            ASSERT_EQ(prompts.size(), 1u) << "not asked";
            EXPECT_EQ(prompts[0], u"Save Changes");
        }
        const std::optional<SettingsStreams> after = window->CurrentSession()->Settings();
        ASSERT_TRUE(after);
        if (c.answer == IDCANCEL) {
            EXPECT_EQ(window->CurrentSession(), session) << "the recording opened again";
            EXPECT_EQ(*after, before) << "the settings were replaced";
            EXPECT_TRUE(Document().settingsChanged());
        } else if (c.item == std::u16string(u"Open Settings...")) {
            EXPECT_EQ(*after, opened) << "not the settings of the file";
            EXPECT_FALSE(Document().settingsChanged());
        } else {
            EXPECT_NE(*after, before) << "the settings were not started anew";
        }
        EXPECT_EQ(std::filesystem::exists(saved), c.answer == IDYES);
        if (c.answer == IDYES) {
            EXPECT_EQ(readSettingsFile(saved).streams, before) << "the changes were not saved";
        }
    }
    std::filesystem::remove(other);
    std::filesystem::remove(saved);
}

// A device's samples not saved stay unsaved through File > Open Settings...: File > Close still asks
// for them. The device stays, and samples on.
TEST_F(KeptWork, SamplesNotSavedStayAskedForAfterOpenSettings) {
    const std::filesystem::path settings = ::Testing::UniqueTempPath("kept-work-device.vset");
    window->OpenDevice(parseDeviceSpec("catheter:noise=0.2"));
    Settle();
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(settings.string()));
    Choose(0, u"Save Settings...");
    window->ToggleSampling();
    Sample(300);
    window->ToggleSampling();
    ASSERT_FALSE(window->Sampling());
    ASSERT_TRUE(window->CurrentSession()->GetRecording().holdsSamples());

    const Record& first = window->CurrentSession()->GetRecording().record(0);
    const double firstEnd = first.startTime() + static_cast<double>(first.tickCount()) * first.tickPeriod();
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(settings.string()));
    Choose(0, u"Open Settings...");
    std::filesystem::remove(settings);
    ASSERT_TRUE(window->CurrentSession()->GetRecording().holdsSamples());
    EXPECT_FALSE(Document().settingsChanged());
    // The device samples on into the recording opened again, from where it stopped.
    ASSERT_TRUE(window->HasDevice());
    EXPECT_NE(StatusText().find("Stopped (record 1:"), std::string::npos) << StatusText();
    window->ToggleSampling();
    ASSERT_TRUE(window->Sampling()) << "the device did not start";
    Sample(300);
    window->ToggleSampling();
    const Recording& recording = window->CurrentSession()->GetRecording();
    ASSERT_EQ(recording.recordCount(), 2);
    EXPECT_GE(recording.record(1).startTime(), firstEnd - 1e-9);
    EXPECT_GT(recording.record(1).tickCount(), 0);
    AnswerPrompt(IDCANCEL);
    Choose(0, u"Close");
    ASSERT_EQ(prompts.size(), 1u) << "the samples went unasked";
    EXPECT_EQ(prompts[0], u"Save Changes");
    EXPECT_NE(window->CurrentSession(), nullptr) << "closed after Cancel";
}

// Settings accepted while a device samples analyse nothing: once it stops, the status line says the
// recording is not analysed and what analyses it, the settings saved or not; doing so analyses its
// record.
TEST_F(KeptWork, SettingsAcceptedWhileSamplingLeaveANoteOnceItStops) {
    const std::filesystem::path settings = ::Testing::UniqueTempPath("kept-work-unanalysed.vset");
    OpenCatheterWithoutWorkflow();
    window->ToggleSampling();
    Sample(500);
    SettingsOfTheWholeChannel();
    Sample(500);
    window->ToggleSampling();
    Settle();
    ASSERT_FALSE(window->Sampling());
    EXPECT_NE(StatusText().find("Not analysed yet: Tarvik > Settings..., OK analyses the recording"),
              std::string::npos)
        << StatusText();
    EXPECT_NE(StatusText().find("(settings accepted while sampling analyse nothing)"), std::string::npos)
        << StatusText();
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(settings.string()));
    Choose(0, u"Save Settings...");
    Settle();
    std::filesystem::remove(settings);
    EXPECT_FALSE(Document().settingsChanged());
    window->ToggleSampling(); // and another stretch sampled
    Sample(300);
    window->ToggleSampling();
    Settle();
    EXPECT_NE(StatusText().find("Not analysed yet"), std::string::npos)
        << "gone once saved: " << StatusText();
    EXPECT_NE(StatusText().find("(settings accepted while sampling analyse nothing)"), std::string::npos)
        << StatusText();
    SettingsOfTheWholeChannel();
    Settle();
    EXPECT_EQ(StatusText().find("Not analysed yet"), std::string::npos) << StatusText();
    EXPECT_NE(StatusText().find(" loops"), std::string::npos) << StatusText();
}

// A recording read from a file whose loops are cleared (Tarvik > Clear Analysis) is not analysed: the
// status line says so and what analyses it, and nothing of a device's sampling, which it has none of.
TEST_F(KeptWork, LoopsClearedOnARecordingOfAFileLeaveTheNoteWithoutSampling) {
    OpenSample(AnalysedSettings({{3, 4}}));
    ASSERT_NE(StatusText().find(" loops"), std::string::npos) << StatusText();
    Choose(3, u"Clear Analysis");
    EXPECT_NE(StatusText().find("Not analysed yet: Tarvik > Settings..., OK analyses the recording"),
              std::string::npos)
        << StatusText();
    EXPECT_EQ(StatusText().find("sampling"), std::string::npos) << StatusText();
}

// Opened with its settings, the recording is as they keep it: opening views, the loop view among
// them, changes nothing to save, and File > Exit asks nothing.
TEST_F(KeptWork, SettingsOpenedAndOnlyLookedAtAskNothingOnExit) {
    OpenSample(AnalysedSettings({{3, 4}}));
    EXPECT_FALSE(Document().settingsChanged()) << "changed by opening them";
    Choose(3, u"Loop View");
    Choose(3, u"Hemodynamics Table");
    EXPECT_FALSE(Document().settingsChanged()) << "changed by opening two views";
    user::Desktop::Current().Dialogs().SetDefault(IDCANCEL);
    const std::size_t dialogs = user::Desktop::Current().Dialogs().Shown().size();
    Choose(0, u"Exit");
    EXPECT_EQ(user::Desktop::Current().Dialogs().Shown().size(), dialogs) << "Exit asked";
    EXPECT_FALSE(IsWindow(handle));
}

// A settings file that keeps loops unchecked: File > Export Table marks them and leaves them out of
// the summary, before the loop view was ever opened, as `vantrel analyze --settings` does.
TEST_F(KeptWork, TheLoopsASettingsFileLeavesOutAreThoseTheCommandLineLeavesOut) {
    const SettingsStreams settings = AnalysedSettings({{3, 4}});
    Recording recording = readRecordingFile(defaultSamplePath());
    AnalysisRequest request;
    request.settings = settings;
    AnalysisOutcome analysed = DocumentLoopAnalyzer(Testing::loadedModule()).analyze(recording, request);
    judgeLoops(analysed.table, recording, analysed.channels);
    ASSERT_EQ(analysed.settingsLeftOut, (std::vector<LoopRange>{{3, 4}}));
    ASSERT_EQ(analysed.settingsLeftOutFate, KeptLeftOutFate::LeftOutUnmarked);
    ASSERT_EQ(analysed.table.includedCount(), analysed.table.rows.size() - 2);

    OpenSample(settings);
    const std::filesystem::path file = ::Testing::UniqueTempPath("kept-work.tsv");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(file.string()));
    Choose(0, u"Export Table...");
    std::ifstream in(file);
    const std::string exported{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    EXPECT_EQ(exported, formatLoopTable(analysed.table, TableFormat::Tsv));
}

// Settings that leave loops 3-4 out, opened with a recording as `vantrel open --settings` opens them,
// say what became of those loops in the command line's words: on the recording they were saved with
// they stay left out, said on the status line; on another every loop is included, said in the Open
// Settings box as the other warnings. Either way the selection stays none (the settings analysed the
// whole recording).
TEST_F(KeptWork, TheLoopsSettingsLeaveOutAreSaidAndTheSelectionStaysTheirs) {
    const Recording recording = readRecordingFile(defaultSamplePath());
    const std::uint64_t here = recordingMark(recording, chooseChannels(recording, {}));
    const std::string kept =
        "kept.vset: the settings leave out loops 3-4 (unchecked in the loop view when they were saved): "
        "marked excluded, and left out of the summary and the relations";
    const std::string aside = "kept.vset: the settings leave out loops 3-4 of the recording they were saved "
                              "with, and this is another recording: every loop is included";
    struct Case {
        const char* name;
        std::uint64_t mark;
        std::string status, box;
    } cases[] = {
        {"its own recording", here, kept, ""},
        {"another recording", here + 1, "", aside},
    };
    const SettingsStreams streams = AnalysedSettings({{3, 4}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        CollectBoxes();
        KeptSettings settings;
        settings.streams = streams;
        settings.recordingMark = c.mark;
        ASSERT_TRUE(window->Open(defaultSamplePath(), recording, settings, "kept.vset"));
        Settle();
        EXPECT_EQ(boxes.empty() ? std::string() : win32::Utf16ToUtf8(boxes[0]), c.box);
        EXPECT_EQ(boxes.size(), c.box.empty() ? 0u : 1u);
        EXPECT_EQ(StatusText().find(kept) != std::string::npos, !c.status.empty()) << StatusText();
        EXPECT_FALSE(Document().selection()) << StatusText();
    }
    // Once the settings change, the status line no longer says what the settings opened did.
    KeptSettings own;
    own.streams = streams;
    own.recordingMark = here;
    ASSERT_TRUE(window->Open(defaultSamplePath(), recording, own, "kept.vset"));
    Settle();
    Choose(3, u"Show Cycle Markers");
    ASSERT_TRUE(Document().settingsChanged());
    EXPECT_EQ(StatusText().find("kept.vset"), std::string::npos) << StatusText();
}

// A conductance catheter's recording opened with settings that apply its cuvette calibration with the
// workflow off: Tarvik > Workflow mode... turning the workflow on keeps the calibration applied: File >
// Export Table reads in microlitres before and after, and the settings File > Save Settings... keeps
// then analyse in microlitres as `vantrel analyze --settings` analyses them.
TEST_F(KeptWork, TurningTheWorkflowOnKeepsACalibrationApplied) {
    PvSim::SimParams params = PvSim::SimParams::occlusionPreset();
    params.conductance = 1;
    params.duration = 4.0;
    const Recording recording = PvSim::simulate(params).recording;
    AnalysisRequest calibrated;
    calibrated.channels = chooseChannels(recording, {std::nullopt, std::string("2"), std::nullopt});
    calibrated.macro = u"Call Doc.ApplyTarvikCuvetteCalibration(slope:=20000, intercept:=-4)\n";
    Recording analysed = recording;
    const AnalysisOutcome outcome =
        DocumentLoopAnalyzer(Testing::loadedModule()).analyze(analysed, calibrated);
    ASSERT_TRUE(outcome.settings);
    window->Open("catheter.csv", recording, outcome.settings->streams);
    Settle();
    const auto exportedHeader = [this] {
        const std::string text = ExportedTableText();
        return text.substr(0, text.find('\n'));
    };
    ASSERT_NE(exportedHeader().find("Vmax (uL)"), std::string::npos) << "the calibration was not applied";

    user::Desktop::Current().Dialogs().Script([](HWND dialog) {
        CheckDlgButton(dialog, 1069, BST_CHECKED); // the workflow on
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    Choose(3, u"Workflow mode...");
    EXPECT_NE(exportedHeader().find("Vmax (uL)"), std::string::npos) << "the calibration was set aside";

    const std::filesystem::path saved = ::Testing::UniqueTempPath("kept-work.vset");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(saved.string()));
    Choose(0, u"Save Settings...");
    AnalysisRequest again;
    again.settings = readSettingsFile(saved).streams;
    std::filesystem::remove(saved);
    Recording reanalysed = recording;
    const AnalysisOutcome kept = DocumentLoopAnalyzer(Testing::loadedModule()).analyze(reanalysed, again);
    const std::string table = formatLoopTable(kept.table, TableFormat::Tsv);
    EXPECT_NE(table.substr(0, table.find('\n')).find("Vmax (uL)"), std::string::npos)
        << "the settings saved analyse without the calibration";
}

// A conductance catheter's recording analysed with the workflow on as it opens: Macro > Run... of a
// cuvette calibration the workflow refuses (its conductance step comes first) says the workflow's
// reason once, in the module's box; the status line then says the refusal as `vantrel analyze --run`
// says it (a second box said the reason again).
TEST_F(KeptWork, AMacroTheWorkflowRefusesSaysTheWorkflowsReason) {
    PvSim::SimParams params = PvSim::SimParams::occlusionPreset();
    params.conductance = 1;
    params.duration = 4.0;
    window->Open("catheter.csv", PvSim::simulate(params).recording);
    Settle();
    user::Desktop::Current().Dialogs().Script([](HWND dialog) {
        SendMessageW(GetDlgItem(dialog, 1004), BM_CLICK, 0, 0); // Whole channel
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    Choose(3, u"Settings...");
    const std::filesystem::path macro = ::Testing::UniqueTempPath("calibrate.mac");
    std::ofstream(macro) << "Call Doc.ApplyTarvikCuvetteCalibration(slope:=20000, intercept:=-4)\n";
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(macro.string()));
    CollectBoxes();
    Choose(5, u"Run...");
    std::filesystem::remove(macro);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(win32::Utf16ToUtf8(boxes.front()),
              "Complete the conductance calibration step before applying cuvette calibration.");
    const std::string refusal =
        macro.filename().string() +
        ": macro line 1: the document did not handle ApplyTarvikCuvetteCalibration: Can't Apply "
        "Calibration: Complete the conductance calibration step before applying cuvette calibration.";
    EXPECT_NE(StatusText().find(refusal), std::string::npos) << StatusText();

    // A refusal no box of the module explained keeps its own box.
    std::ofstream(macro) << "Call Doc.NoSuchCommand()\n";
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(macro.string()));
    Choose(5, u"Run...");
    std::filesystem::remove(macro);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(win32::Utf16ToUtf8(boxes.back()), macro.filename().string() +
                                                    ": macro line 1: the module has no command "
                                                    "\"NoSuchCommand\"; check its spelling");
    EXPECT_EQ(StatusText().find(refusal), std::string::npos) << "the note of the run before";
}

// Macro > Run... of a relation's type the module does not know: the module took it without a word and
// left the type as it was, where `vantrel analyze --run` refuses the same macro with status 1. The
// desktop's box says what the command line says, in its words after the macro's name; a type the
// module knows, in any case and after a Windows editor's byte order mark, runs without a box.
TEST_F(KeptWork, MacroRunRefusesARelationTypeInTheCommandLinesWords) {
    OpenSample(AnalysedSettings());
    const std::filesystem::path macro = ::Testing::UniqueTempPath("relation.mac");
    const auto runOnDesktop = [&](const std::string& text) {
        std::ofstream(macro, std::ios::binary) << text;
        user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(macro.string()));
        Choose(5, u"Run...");
    };
    const auto refusalOnCommandLine = [&](const std::string& text) {
        std::ofstream(macro, std::ios::binary) << text;
        const std::filesystem::path printed = ::Testing::UniqueTempPath("relation.tsv");
        const std::vector<std::string> arguments = {
            "analyze", defaultSamplePath().string(), "--run", macro.string(), "-o", printed.string()};
        const std::vector<std::string_view> views(arguments.begin(), arguments.end());
        std::ostringstream out, err;
        EXPECT_EQ(runProgram(views, out, err,
                             [] { return std::make_unique<DocumentLoopAnalyzer>(Testing::loadedModule()); }),
                  1);
        EXPECT_FALSE(std::filesystem::exists(printed));
        const std::string prefix = "vantrel: " + macro.string() + ": ";
        EXPECT_TRUE(err.str().starts_with(prefix)) << err.str();
        std::string words = err.str().substr(std::min(prefix.size(), err.str().size()));
        if (words.ends_with('\n'))
            words.pop_back();
        return words;
    };
    for (const std::string text : {"Call Doc.SetESPVRegressionType(RegressionType:=\"Cubic\")\n",
                                   "' types\nCall Doc.SetEDPVRegressionType(RegressionType:=\"Quadratic\")\n",
                                   "Call Doc.SetESPVRegressionType(RegressionType:=2)\n",
                                   "Call Doc.SetEDPVRegressionType(RegressionType:=True)\n"}) {
        SCOPED_TRACE(text);
        const std::string words = refusalOnCommandLine(text);
        ASSERT_NE(words.find("as its type, not"), std::string::npos) << words;
        CollectBoxes(); // the command line's run answered its own boxes
        const std::size_t shown = boxes.size();
        runOnDesktop(text);
        ASSERT_EQ(boxes.size(), shown + 1) << "the desktop ran the macro without a word";
        EXPECT_EQ(win32::Utf16ToUtf8(boxes.back()), macro.filename().string() + ": " + words);
    }
    const std::size_t shown = boxes.size();
    runOnDesktop("\xEF\xBB\xBF"
                 "Call Doc.SetESPVRegressionType(RegressionType:=\"quadratic\")\r\n");
    EXPECT_EQ(boxes.size(), shown) << win32::Utf16ToUtf8(boxes.back());
    std::filesystem::remove(macro);
}

// Macro > Record goes on while the recording opens again: File > Open Settings... opens it with a new
// document of the module, and so does File > Open Recording... with the next one. The calls made after
// either were left out of the macro Stop Recording... wrote, without a word, while the status line said
// "Recording a macro" throughout.
TEST_F(KeptWork, AMacroRecordsTheCallsAfterTheRecordingOpensAgain) {
    const std::filesystem::path settings = ::Testing::UniqueTempPath("recorded-across.vset");
    const std::filesystem::path macro = ::Testing::UniqueTempPath("recorded-across.mac");
    OpenSample(AnalysedSettings());
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(settings.string()));
    Choose(0, u"Save Settings...");
    ASSERT_TRUE(std::filesystem::exists(settings));
    Choose(5, u"Record");
    Choose(3, u"Analyze Channel");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(settings.string()));
    if (Document().settingsChanged())
        AnswerPrompt(IDNO);
    Choose(0, u"Open Settings...");
    Choose(3, u"Analyze Channel");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(defaultSamplePath().string()));
    if (Document().settingsChanged())
        AnswerPrompt(IDNO);
    Choose(0, u"Open Recording...");
    user::Desktop::Current().Dialogs().Script([](HWND dialog) {
        CheckDlgButton(dialog, 1069, BST_UNCHECKED); // the workflow off
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    Choose(3, u"Workflow mode...");
    SettingsOfTheWholeChannel();
    Choose(3, u"Analyze Channel");
    EXPECT_NE(StatusText().find("Recording a macro"), std::string::npos) << StatusText();
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(macro.string()));
    Choose(5, u"Stop Recording...");
    const std::string recorded = FileText(macro);
    std::size_t calls = 0;
    for (std::size_t at = recorded.find("Call Doc.AnalyzeTarvikNow\n"); at != std::string::npos;
         at = recorded.find("Call Doc.AnalyzeTarvikNow\n", at + 1))
        ++calls;
    EXPECT_EQ(calls, 3u) << recorded;
    std::filesystem::remove(settings);
    std::filesystem::remove(macro);
}

// The sample's cuvette calibration applied in the cuvette view (its volume read as a conductance in
// uL, times 1.05, less 0.3 uL), its settings saved and opened again: File > New Settings starts every
// step at its defaults, and the module's box says the calibration was turned off, but the volume
// channel kept the calibration's conversion, so the loops analysed next had the calibrated volumes
// where the sample analysed anew, and `vantrel analyze` without settings, has its own.
TEST_F(KeptWork, NewSettingsTakesACalibrationOffTheChannel) {
    const auto exported = [this] { return ExportedTableText(); };
    OpenSample(AnalysedSettings());
    const std::string fresh = exported();
    ASSERT_FALSE(fresh.empty());
    Choose(3, u"Cuvette Calibration");
    const ModuleView* cuvette = window->View(11);
    ASSERT_NE(cuvette, nullptr);
    const HWND view = cuvette->Window();
    SendMessageW(GetDlgItem(view, 3003), BM_CLICK, 0, 0); // Enable cuvette calibration
    Settle();
    SetWindowTextW(GetDlgItem(view, 3005), u"1.05");
    SetWindowTextW(GetDlgItem(view, 3007), u"-0.3");
    Sample(1000); // the typed values are taken once the typing pauses
    ASSERT_NE(exported(), fresh) << "the calibration was not applied";
    // The settings saved, and opened again as the next day's settings are.
    const std::filesystem::path settings = ::Testing::UniqueTempPath("new-settings.vset");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(settings.string()));
    Choose(0, u"Save Settings...");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(settings.string()));
    Choose(0, u"Open Settings...");
    std::filesystem::remove(settings);
    const std::string calibrated = exported();
    ASSERT_NE(calibrated, fresh) << "the settings opened were not calibrated";

    CollectBoxes();
    if (Document().settingsChanged())
        AnswerPrompt(IDNO);
    Choose(0, u"New Settings");
    SettingsOfTheWholeChannel();
    EXPECT_EQ(exported(), fresh);
}

// Settings whose minimum peak height the pressure never reaches find no loops: File > Export Table
// writes no table, as `vantrel analyze` writes none, and says why in the status line's words.
TEST_F(KeptWork, ExportTableWithoutLoopsWritesNothingAndSaysWhy) {
    Recording recording = readRecordingFile(defaultSamplePath());
    AnalysisRequest request;
    request.peakHeight = 1000.0;
    const AnalysisOutcome analysed =
        DocumentLoopAnalyzer(Testing::loadedModule()).analyze(recording, request);
    ASSERT_TRUE(analysed.table.rows.empty());
    ASSERT_TRUE(analysed.settings);

    OpenSample(analysed.settings->streams);
    CollectBoxes();
    const std::filesystem::path file = ::Testing::UniqueTempPath("kept-work-none.tsv");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(file.string()));
    Choose(0, u"Export Table...");
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        win32::Utf16ToUtf8(boxes[0]),
        "There are no loops to export: channel 1 \"Pressure (mmHg)\" rises less than the minimum peak "
        "height in its beats; check that it is the left-ventricular pressure and lower the minimum peak "
        "height (Tarvik > Settings...)");
}

// A recording whose last line is still being written opens without it, and the status line says so
// in the command line's words.
TEST_F(KeptWork, ALastLineStillBeingWrittenIsSaidToBeLeftOut) {
    std::ifstream in(defaultSamplePath(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(text.ends_with("\n"));
    text.resize(text.size() - 5); // the last row's last characters and its line end not yet written
    const std::filesystem::path file = ::Testing::UniqueTempPath("partial.csv");
    std::ofstream(file, std::ios::binary) << text;
    const std::string row = text.substr(text.rfind('\n') + 1);

    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(file.string()));
    Choose(0, u"Open Recording...");
    Settle();
    const std::string status = win32::Utf16ToUtf8(window->Status().Text());
    std::filesystem::remove(file);
    EXPECT_NE(
        status.find(file.filename().string() +
                    ": its last line has no line end and was left out, as a row still being written: \"" +
                    row + "\""),
        std::string::npos)
        << status;
}

// Sampled from the simulated catheter with Tarvik > Analyze while sampling on, the status line's
// note follows the loops found: it counts them while the device samples and after it stops, and says
// nothing of none found.
TEST_F(KeptWork, TheNoteFollowsTheLoopsFoundWhileSampling) {
    OpenCatheterAnalysedWhileSampling();
    const auto loopsNoted = [this] {
        const std::string text = win32::Utf16ToUtf8(window->Status().Text());
        EXPECT_EQ(text.find("No loops"), std::string::npos) << text;
        const std::size_t at = text.find(" loops");
        std::size_t from = at;
        while (from > 0 && text[from - 1] >= '0' && text[from - 1] <= '9')
            --from;
        return at == std::string::npos || from == at ? 0 : std::stoul(text.substr(from, at - from));
    };
    window->ToggleSampling();
    ASSERT_TRUE(window->Sampling());
    std::size_t noted = 0;
    for (int t = 0; t < 3000; t += 50) {
        user::Desktop::Current().Advance(50);
        Settle();
        if (t == 2000)
            noted = loopsNoted();
    }
    EXPECT_GT(noted, 5u) << "while sampling";
    window->ToggleSampling();
    Settle();
    const std::size_t loops =
        readAnalysis(Testing::loadedModule(), Document(), window->CurrentSession()->GetRecording(), {})
            .table.rows.size();
    EXPECT_GT(loops, noted);
    EXPECT_EQ(loopsNoted(), loops) << "after sampling";
}

// The simulated catheter sampled by a program held up soon after F5 and again later (a busy machine),
// the occlusion switched after a hold-up, stopped: File > Save Recording As writes every sample the
// program took, and `vantrel analyze` of the file gives the table shown while sampling.
TEST_F(KeptWork, ARecordingSampledByAProgramHeldUpIsSavedWholeAndAnalysesAsTheTableShown) {
    OpenCatheterAnalysedWhileSampling();
    const std::uint64_t started = user::Desktop::Current().Clock().Now();
    window->ToggleSampling();
    user::Desktop::Current().Clock().Set(started + 10); // before the first tick
    HoldUp(3000);
    HoldUp(3000);
    Sample(1500);
    HoldUp(1500, 0);
    window->ToggleOcclusion(); // the key came while the program was held up
    const Recording& recording = window->CurrentSession()->GetRecording();
    const Record& atSwitch = recording.record(recording.recordCount() - 1);
    EXPECT_DOUBLE_EQ(atSwitch.startTime() + static_cast<double>(atSwitch.tickCount()) * atSwitch.tickPeriod(),
                     static_cast<double>(user::Desktop::Current().Clock().Now() - started) / 1000.0)
        << "the occlusion starts at the sample due when it was switched";
    Sample(2500);
    window->ToggleSampling();
    Settle();
    ASSERT_NE(StatusText().find("samples dropped"), std::string::npos) << StatusText();
    ASSERT_GE(recording.recordCount(), 2) << "no gap";
    for (std::int32_t r = 0; r < recording.recordCount(); ++r)
        EXPECT_GT(recording.record(r).tickCount(), 0) << "record " << r + 1 << " holds no samples";

    CollectBoxes();
    const std::filesystem::path table = ::Testing::UniqueTempPath("held-up.tsv");
    const std::filesystem::path saved = ::Testing::UniqueTempPath("held-up.csv");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(table.string()));
    Choose(0, u"Export Table...");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(saved.string()));
    Choose(0, u"Save Recording As...");
    EXPECT_TRUE(boxes.empty()) << win32::Utf16ToUtf8(boxes.front());
    const std::string shown = FileText(table);
    std::filesystem::remove(table);
    ASSERT_TRUE(std::filesystem::exists(saved)) << "nothing saved";
    Recording back = readRecordingFile(saved);
    std::filesystem::remove(saved);
    ASSERT_EQ(back.recordCount(), recording.recordCount());
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        EXPECT_EQ(back.record(r).startTime(), recording.record(r).startTime());
        for (std::size_t c = 0; c < recording.channelCount(); ++c) {
            const auto a = recording.record(r).samples(c), b = back.record(r).samples(c);
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "record " << r + 1;
        }
    }
    AnalysisOutcome analysed = DocumentLoopAnalyzer(Testing::loadedModule()).analyze(back, AnalysisRequest{});
    judgeLoops(analysed.table, back, analysed.channels);
    EXPECT_GE(analysed.table.rows.size(), 20u);
    EXPECT_EQ(formatLoopTable(analysed.table, TableFormat::Tsv), shown);
}

// The simulated catheter sampled, Tarvik > Settings... (Whole channel) accepted while it samples,
// which analyses nothing, Tarvik > Analyze while sampling turned on once it stopped (the analysis
// begins with the next record), sampled again: the desktop analyses the second record alone. File >
// Save Settings... and File > Save Recording As... then keep what it analysed: `vantrel analyze
// --settings` of the saved recording finds as many loops and prints the table File > Export Table
// wrote, byte for byte, and so does the recording opened again with its settings.
TEST_F(KeptWork, SettingsSavedAfterAnalysingWhileSamplingAnalyseTheSameRecordsOnTheCommandLine) {
    AnalyseWhileSamplingFromTheSecondRecord();
    const std::filesystem::path table = ::Testing::UniqueTempPath("while-sampling.tsv");
    const std::filesystem::path saved = ::Testing::UniqueTempPath("while-sampling.csv");
    const std::filesystem::path settings = ::Testing::UniqueTempPath("while-sampling.vset");
    const std::filesystem::path printed = ::Testing::UniqueTempPath("while-sampling-cli.tsv");
    const std::string shown = ExportedTable(table);
    SaveAs(u"Save Recording As...", saved);
    SaveAs(u"Save Settings...", settings);
    EXPECT_EQ(CommandLineOfSecondRecord(saved, settings, shown, printed), "");

    // Opened again with its settings, the recording shows the same table.
    window->Open(saved, readRecordingFile(saved), readSettingsFile(settings), settings);
    Settle();
    EXPECT_EQ(ExportedTable(table), shown);
    for (const auto& file : {table, saved, settings, printed})
        std::filesystem::remove(file);
}

// The sample with a negative zero in every 500th pressure sample (as an export that rounds a small
// negative pressure writes "-0.000"), a stretch taken out with Edit > Delete Selection, analysed again
// with loop 5 unchecked in the loop view, and kept with File > Save Recording As... and File > Save
// Settings...: `vantrel analyze --settings` of the saved file leaves loop 5 out as the desktop does (the
// settings' mark of the recording is that of the file) and prints the table File > Export Table wrote,
// byte for byte.
TEST_F(KeptWork, AnEditedRecordingSavedWithItsSettingsAnalysesAsTheTableShown) {
    const Recording sample = readRecordingFile(defaultSamplePath());
    std::vector<std::vector<float>> columns;
    for (std::size_t c = 0; c < sample.channelCount(); ++c) {
        const std::span<const float> samples = sample.record(0).samples(c);
        columns.emplace_back(samples.begin(), samples.end());
    }
    std::vector<float>& pressure = columns[chooseChannels(sample, {}).pressure];
    for (std::size_t t = 250; t < pressure.size(); t += 500)
        pressure[t] = -0.0F;
    Recording recording(sample.channels());
    recording.addRecord(Record(sample.record(0).tickPeriod(), columns));
    window->Open("negative-zero.csv", std::move(recording));
    Settle();
    user::Desktop::Current().Dialogs().Script([](HWND dialog) {
        CheckDlgButton(dialog, 1069, BST_UNCHECKED); // the workflow off
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    Choose(3, u"Workflow mode...");
    Document().setSelection(std::make_pair(HostTickPosition{0, 1000}, HostTickPosition{0, 2500}));
    Document().notifySelectionChanged();
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    Choose(1, u"Delete Selection");
    ASSERT_EQ(window->CurrentSession()->GetRecording().record(0).tickCount(),
              sample.record(0).tickCount() - 1500);
    SettingsOfTheWholeChannel();
    UncheckInTheLoopView({5, 5});

    const std::filesystem::path table = ::Testing::UniqueTempPath("edited.tsv");
    const std::filesystem::path saved = ::Testing::UniqueTempPath("edited.csv");
    const std::filesystem::path settings = ::Testing::UniqueTempPath("edited.vset");
    const std::filesystem::path printed = ::Testing::UniqueTempPath("edited-cli.tsv");
    const std::string shown = ExportedTable(table);
    const std::string found = LoopsFound(shown);
    ASSERT_FALSE(found.empty()) << shown;
    EXPECT_NE(shown.find("\nloops included\t" + std::to_string(std::stoi(found) - 1) + "\n"),
              std::string::npos)
        << "loop 5 was not left out on the desktop";
    SaveAs(u"Save Recording As...", saved);
    SaveAs(u"Save Settings...", settings);

    const std::string err = AnalyzeWithSettings(saved, settings, printed);
    EXPECT_NE(err.find("the settings leave out loop 5 (unchecked in the loop view"), std::string::npos)
        << err;
    EXPECT_EQ(FileText(printed), shown);
    for (const auto& file : {table, saved, settings, printed})
        std::filesystem::remove(file);
}

// The same settings with loop 2 unchecked in the loop view, opened with another recording of two
// records: the loops they leave out are included, and the records sampled since Analyze while sampling
// was turned on are analysed again, the second alone, as `vantrel analyze --settings` analyses them.
TEST_F(KeptWork, SettingsAnalysingWhileSamplingAnalyseTheirRecordsOfAnotherRecording) {
    AnalyseWhileSamplingFromTheSecondRecord();
    UncheckInTheLoopView({2, 2});
    const std::filesystem::path saved = ::Testing::UniqueTempPath("while-sampling.csv");
    const std::filesystem::path other = ::Testing::UniqueTempPath("while-sampling-other.csv");
    const std::filesystem::path settings = ::Testing::UniqueTempPath("while-sampling.vset");
    const std::filesystem::path table = ::Testing::UniqueTempPath("while-sampling.tsv");
    const std::filesystem::path printed = ::Testing::UniqueTempPath("while-sampling-cli.tsv");
    SaveAs(u"Save Recording As...", saved);
    SaveAs(u"Save Settings...", settings);
    // The first record twice, the second at the second's start time.
    const Recording back = readRecordingFile(saved);
    Recording twice(back.channels());
    twice.addRecord(back.record(0));
    Record again = back.record(0);
    again.setStartTime(back.record(1).startTime());
    twice.addRecord(std::move(again));
    std::ofstream(other) << exportDelimitedRecording(twice);

    CollectBoxes();
    window->Open(other, readRecordingFile(other), readSettingsFile(settings), settings);
    Settle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(win32::Utf16ToUtf8(boxes[0]).find("this is another recording: every loop is included"),
              std::string::npos)
        << win32::Utf16ToUtf8(boxes[0]);
    const std::string err = CommandLineOfSecondRecord(other, settings, ExportedTable(table), printed);
    EXPECT_NE(err.find("this is another recording: every loop is included"), std::string::npos) << err;
    for (const auto& file : {saved, other, settings, table, printed})
        std::filesystem::remove(file);
}

// A record whose sampling stopped before its first sample came, or that has none yet, holds nothing:
// Save Recording As writes the others and the status line says it left it out; a recording of no
// samples is not written, and File > Exit asks nothing of it.
TEST_F(KeptWork, ARecordWithoutSamplesIsLeftOutOfTheSavedFileSayingSo) {
    window->OpenDevice(parseDeviceSpec("catheter"));
    Settle();
    window->ToggleSampling();
    window->ToggleSampling(); // within the same millisecond
    CollectBoxes();
    const std::filesystem::path saved = ::Testing::UniqueTempPath("no-samples.csv");
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(saved.string()));
    Choose(0, u"Save Recording As...");
    ASSERT_EQ(boxes.size(), 1u) << "a recording of no samples was saved";
    EXPECT_NE(win32::Utf16ToUtf8(boxes[0]).find("no record holds samples"), std::string::npos)
        << win32::Utf16ToUtf8(boxes[0]);
    EXPECT_FALSE(std::filesystem::exists(saved));

    const Recording& recording = window->CurrentSession()->GetRecording();
    window->ToggleSampling();
    Sample(1000);
    window->ToggleSampling();
    window->ToggleSampling(); // saved before the first tick
    ASSERT_EQ(recording.recordCount(), 2) << "the record stopped at once was not started again";
    user::Desktop::Current().FileDialogs().Choose(win32::Utf8ToUtf16(saved.string()));
    Choose(0, u"Save Recording As...");
    ASSERT_EQ(boxes.size(), 1u) << win32::Utf16ToUtf8(boxes.back());
    EXPECT_NE(StatusText().find("record 2 not in " + saved.filename().string() + ": it held no samples"),
              std::string::npos)
        << StatusText();
    const Recording back = readRecordingFile(saved);
    std::filesystem::remove(saved);
    ASSERT_EQ(back.recordCount(), 1);
    EXPECT_EQ(back.record(0).tickCount(), 1000);
    EXPECT_EQ(back.record(0), recording.record(0));

    window->OpenDevice(parseDeviceSpec("catheter"));
    window->ToggleSampling();
    window->ToggleSampling();
    user::Desktop::Current().Dialogs().SetDefault(IDCANCEL);
    const std::size_t dialogs = user::Desktop::Current().Dialogs().Shown().size();
    Choose(0, u"Exit");
    EXPECT_EQ(user::Desktop::Current().Dialogs().Shown().size(), dialogs) << "Exit asked";
    EXPECT_FALSE(IsWindow(handle));
}

// The cuvette view open in the workspace is the document's: its Set From Selection (the module's
// AddSelToTarvikCuvetteCalibration) reaches it, and without a well's cell chosen it says so.
TEST_F(KeptWork, TheCuvetteViewIsFoundByTheDocumentItsSetFromSelectionReaches) {
    OpenSample(AnalysedSettings());
    Choose(3, u"Cuvette Calibration");
    ASSERT_NE(window->View(11), nullptr);
    Document().setSelection(std::make_pair(HostTickPosition{0, 100}, HostTickPosition{0, 900}));
    CollectBoxes();
    constexpr GUID kModuleSpace = MakeGuid("{63A4A828-9A7F-4690-8267-4BA020CFC59B}");
    ASSERT_TRUE(Document().sendMessage(Document().hostMessageId(kModuleSpace, 256)));
    Settle();
    ASSERT_EQ(boxes.size(), 1u) << "the view was not reached";
    EXPECT_NE(win32::Utf16ToUtf8(boxes[0]).find("There must first be a selection"), std::string::npos)
        << win32::Utf16ToUtf8(boxes[0]);
}

// Channel Settings... on the volume strip of an analysed recording, recorded in uL: the line through
// (0 uL, 0 uL) and (1 uL, 2 uL) doubles the volumes, and they stay doubled once the module has analysed
// again, its loops' volumes with them.
TEST_F(KeptWork, ChannelSettingsOnAnAnalysedVolumeChannelStay) {
    OpenSample(AnalysedSettings());
    const auto strokeVolume = [this] {
        const AnalysisOutcome outcome =
            readAnalysis(Testing::loadedModule(), Document(), window->CurrentSession()->GetRecording(), {});
        for (std::size_t c = 0; c < outcome.table.columns.size(); ++c)
            if (outcome.table.columns[c].name == "SV")
                return outcome.table.value(0, c);
        return 0.0;
    };
    const double before = strokeVolume();
    ASSERT_GT(before, 0.0);
    const std::u16string points[4] = {u"0", u"1", u"0", u"2"};
    ASSERT_TRUE(Document().scaleChannel(1, points, u"uL"));
    Settle();
    EXPECT_NEAR(Document().data().shownChannel(1).gain, 2.0, 1e-9) << "the module put the recorded unit back";
    EXPECT_NEAR(strokeVolume(), 2 * before, 1e-4 * before);
}

} // namespace
} // namespace Vantrel
