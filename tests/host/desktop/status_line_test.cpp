// The status line while an operation reports progress: its bar and Cancel button, a click on Cancel,
// indicators opened inside one another, and an analysis cancelled from it; its text: long notes, and
// the sample rates of the records.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/desktop/Chart.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/Session.h"
#include "host/desktop/StatusLine.h"
#include "host/framework/ProgressService.h"
#include "host/session/AnalysisReader.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/RecordingFile.h"
#include "host/session/TableText.h"
#include "platform/gdi/Color.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/host/session/LoadedModule.h"
#include "tests/support/TempPath.h"

namespace Vantrel {
namespace {

// Clicks the button as the progress's message pump does: the click's messages are dispatched to it.
void Click(HWND button) {
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        DispatchMessageW(&message);
}

TEST(StatusLineProgress, CancelHoldsUntilTheOutermostProgressEnds) {
    user::Desktop::Reset();
    HWND owner = CreateWindowExW(0, u"Static", u"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                 nullptr, nullptr, nullptr, nullptr);
    StatusLine status(owner);
    MoveWindow(status.Handle(), 0, 300, 600, StatusLine::kHeight, TRUE);
    EXPECT_FALSE(IsWindowVisible(status.CancelButton()));

    status.BeginProgress(u"Processing");
    status.SetProgress(140);
    EXPECT_EQ(status.Percent(), 100);
    status.BeginProgress(u"Channel 1, Block 1"); // an inner operation
    EXPECT_TRUE(IsWindowVisible(status.CancelButton()));
    Click(status.CancelButton());
    EXPECT_TRUE(status.ProgressCancelled());
    status.EndProgress();
    EXPECT_TRUE(status.ProgressShown());
    EXPECT_TRUE(status.ProgressCancelled()) << "the outer operation is cancelled too";
    status.EndProgress();
    EXPECT_FALSE(status.ProgressShown());
    EXPECT_FALSE(IsWindowVisible(status.CancelButton()));

    status.BeginProgress(u"Processing");
    EXPECT_FALSE(status.ProgressCancelled()) << "a new operation starts uncancelled";
    status.EndProgress();
    status.EndProgress(); // one end too many changes nothing
    EXPECT_FALSE(status.ProgressShown());
    user::Desktop::Current().Pump();
    user::Desktop::Reset();
}

// The analysis of one stretch, then Tarvik > Analyze Selection on another, cancelled with the status
// line's button at its first report: the loops, the table's rows and the relations are those of the
// first stretch, the status line shows what it showed, and no rerun follows the cancel.
TEST(StatusLineProgress, CancelOfAnAnalysisLeavesTheOneBefore) {
    user::Desktop::Reset();
    ModuleHost& module = Testing::loadedModule();
    Recording recording = readRecordingFile(defaultSamplePath());
    const LONG third = static_cast<LONG>(recording.record(0).tickCount() / 3);
    AnalysisRequest request;
    request.selection = std::make_pair(HostTickPosition{0, 0}, HostTickPosition{0, third});
    Recording analysed = recording;
    const AnalysisOutcome first = DocumentLoopAnalyzer(module).analyze(analysed, request);
    ASSERT_TRUE(first.settings);
    auto window = std::make_unique<MainWindow>(module);
    window->Open(defaultSamplePath(), std::move(recording), first.settings->streams);
    window->RunAnalysisQueue();
    user::Desktop::Current().Pump();
    RecordingDocument& document = window->CurrentSession()->Document();
    const auto read = [&] {
        return readAnalysis(module, document, window->CurrentSession()->GetRecording(), {});
    };
    const AnalysisOutcome before = read();
    ASSERT_GT(before.table.rows.size(), 3u);
    ASSERT_TRUE(before.region);
    ASSERT_EQ(formatLoopTable(before.table, TableFormat::Tsv),
              formatLoopTable(first.table, TableFormat::Tsv));

    // The second half of the chart dragged across, as a user selects a stretch.
    ASSERT_NE(window->RecordingChart(), nullptr);
    const RECT area = window->RecordingChart()->TraceArea();
    HWND chart = window->RecordingChart()->Handle();
    const int y = (area.top + area.bottom) / 2, from = (area.left + area.right) / 2, to = area.right - 4;
    SendMessageW(chart, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
    SendMessageW(chart, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
    SendMessageW(chart, WM_LBUTTONUP, 0, MAKELPARAM(to, y));
    window->RunAnalysisQueue();
    user::Desktop::Current().Pump();
    ASSERT_TRUE(document.selection());
    EXPECT_GT(document.selection()->first.tick, before.region->second.tick) << "the stretches overlap";
    const std::u16string shown = window->Status().Text();
    ProgressService& progress = module.framework().Progress();
    const std::size_t opened = progress.opened().size();
    StatusLine& status = window->Status();
    PostMessageW(status.CancelButton(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(status.CancelButton(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    user::Desktop::Current().Menus().Script([](const user::PopupMenuShown& menu) -> UINT {
        for (const user::MenuItemShown& item : menu.items)
            if (item.text == u"&Analyze Selection")
                return static_cast<UINT>(item.id);
        ADD_FAILURE() << "no Analyze Selection";
        return 0;
    });
    window->Menus().Open(3); // Tarvik
    window->RunAnalysisQueue();
    user::Desktop::Current().Pump();

    ASSERT_EQ(progress.opened().size(), opened + 1) << "no analysis, or a rerun after the cancel";
    const ProgressLog& log = *progress.opened().back();
    EXPECT_TRUE(log.cancelled);
    EXPECT_EQ(log.percents.size(), 1u) << "the analysis went on after Cancel";
    const AnalysisOutcome after = read();
    EXPECT_EQ(formatLoopTable(after.table, TableFormat::Tsv),
              formatLoopTable(before.table, TableFormat::Tsv));
    ASSERT_TRUE(after.region);
    EXPECT_EQ(after.region->first.tick, before.region->first.tick);
    EXPECT_EQ(after.region->second.tick, before.region->second.tick);
    EXPECT_FALSE(status.ProgressShown());
    EXPECT_EQ(status.Text(), shown);
    window.reset();
    user::Desktop::Reset();
}

// SIGTERM (a quit posted) while the analysis the kept settings ask for reports its progress: the
// analysis stops as on Cancel, and the quit stays for the message loop, which ends the program.
TEST(StatusLineProgress, AQuitWhileAnAnalysisRunsStopsItAndStaysToEndTheProgram) {
    user::Desktop::Reset();
    ModuleHost& module = Testing::loadedModule();
    Recording recording = readRecordingFile(defaultSamplePath());
    Recording analysed = recording;
    const AnalysisOutcome first = DocumentLoopAnalyzer(module).analyze(analysed, {});
    ASSERT_TRUE(first.settings);
    auto window = std::make_unique<MainWindow>(module);
    window->Open(defaultSamplePath(), std::move(recording), first.settings->streams);
    ProgressService& progress = module.framework().Progress();
    const std::size_t opened = progress.opened().size();
    PostQuitMessage(3);
    window->RunAnalysisQueue();
    ASSERT_GT(progress.opened().size(), opened) << "the analysis reported no progress";
    for (std::size_t i = opened; i < progress.opened().size(); ++i) {
        EXPECT_TRUE(progress.opened()[i]->cancelled) << "indicator " << i - opened;
        EXPECT_EQ(progress.opened()[i]->percents.size(), 1u) << "the analysis went on after the quit";
    }
    EXPECT_FALSE(window->Status().ProgressShown());
    EXPECT_TRUE(user::Desktop::Current().Queue().QuitRequested()) << "the quit was lost";
    EXPECT_EQ(user::Desktop::Current().Queue().ExitCode(), 3);
    window.reset();
    user::Desktop::Reset();
}

// A note longer than the window is wide (the relations that cannot be a heart's, say) takes as many
// lines as it needs: the status line grows and the workspace above it gives it room, and the last
// line shows the note's end. A short text takes one line again.
TEST(StatusLineText, ALongNoteTakesTheLinesItNeedsAndTheWorkspaceMakesRoom) {
    user::Desktop::Reset();
    {
        MainWindow window(Testing::loadedModule());
        SetWindowPos(window.Handle(), nullptr, 0, 0, 700, 500, SWP_NOZORDER);
        user::Desktop::Current().Pump();
        StatusLine& status = window.Status();
        const auto heightOf = [](HWND hwnd) {
            RECT r{};
            GetWindowRect(hwnd, &r);
            return r.bottom - r.top;
        };
        ASSERT_EQ(heightOf(status.Handle()), StatusLine::kHeight);
        std::u16string note = u"mouse-occlusion.csv    1 record, 3 channels, 1000 Hz    65 loops";
        for (const char16_t* doubt :
             {u"; the ESPVR's V0 -94 uL lies more than 2 times the loops' volume span (12 to 41 uL) away "
              u"from them",
              u"; the ESPVR and EDPVR do not meet near the loops between -94 and 82 uL: PVA, PE and CE are "
              u"left empty",
              u"; the loops' points scatter about ESPVR (r\u00b2 0.51), EDPVR (r\u00b2 0.43)"})
            note += doubt;
        status.SetText(note);
        user::Desktop::Current().Pump();
        const int height = heightOf(status.Handle());
        EXPECT_GT(height, 2 * StatusLine::kHeight) << "three lines at the least";
        RECT client{};
        GetClientRect(window.Handle(), &client);
        EXPECT_EQ(height, status.HeightAt(client.right));
        RECT workspace{}, line{};
        GetWindowRect(window.WorkspaceWindow(), &workspace);
        GetWindowRect(status.Handle(), &line);
        EXPECT_LE(workspace.bottom, line.top) << "the workspace lies over the status line";
        // The last line holds text: dark pixels in its band.
        const gdi::Surface picture = user::WindowPicture(status.Handle());
        int dark = 0;
        for (int y = picture.Height() - StatusLine::kHeight + 4; y < picture.Height() - 4; ++y)
            for (int x = 0; x < picture.Width(); ++x)
                dark += GetRValue(gdi::ColorFromPixel(picture.Get(x, y))) < 100 ? 1 : 0;
        EXPECT_GT(dark, 20) << "the note's last line is not drawn";

        status.SetText(u"mouse-occlusion.csv    65 loops");
        user::Desktop::Current().Pump();
        EXPECT_EQ(heightOf(status.Handle()), StatusLine::kHeight);
    }
    user::Desktop::Reset();
}

// While a recording is sampled, the status line's text changes at every arrival of samples, more often
// than a busy program paints it: the text is laid out in lines only as it is painted, and the line still
// takes the height of a long text once shown.
TEST(StatusLineText, SetMoreOftenThanPaintedItIsLaidOutOnlyAsPainted) {
    user::Desktop::Reset();
    {
        MainWindow window(Testing::loadedModule());
        SetWindowPos(window.Handle(), nullptr, 0, 0, 700, 500, SWP_NOZORDER);
        user::Desktop::Current().Pump();
        StatusLine& status = window.Status();
        const int laidOut = status.Layouts();
        for (int tick = 0; tick < 100; ++tick) {
            std::u16string text =
                u"    Sampling (record 1: " + std::u16string(1, char16_t(u'0' + tick % 10)) + u".0 s)";
            for (int word = 0; word < tick; ++word)
                text += u" loops";
            status.SetText(text);
            if (tick % 20 == 19)
                user::Desktop::Current().Pump();
        }
        EXPECT_LE(status.Layouts() - laidOut, 5 * 2) << "laid out at every change of text";
        RECT client{};
        GetClientRect(window.Handle(), &client);
        RECT line{};
        GetWindowRect(status.Handle(), &line);
        EXPECT_GT(status.HeightAt(client.right), StatusLine::kHeight)
            << "a hundred words take more than a line";
        EXPECT_EQ(line.bottom - line.top, status.HeightAt(client.right));
    }
    user::Desktop::Reset();
}

// The status line names the sample rate of every record, each once: a recording whose records were
// sampled at 1000 and 2000 a second is not a recording of 1000 Hz.
TEST(StatusLineText, NamesTheSampleRateOfEveryRecord) {
    struct Case {
        std::vector<std::pair<double, double>> records; // start (s) and sample period (s) of each
        const char* shown;
    };
    const Case cases[] = {
        {{{0.0, 0.001}}, "1 record, 2 channels, 1000 Hz    "},
        {{{0.0, 0.001}, {5.0, 0.001}}, "2 records, 2 channels, 1000 Hz    "},
        {{{0.0, 0.001}, {5.0, 0.0005}}, "2 records, 2 channels, 1000 and 2000 Hz    "},
        {{{0.0, 0.0005}, {5.0, 0.004}, {9.0, 0.001}, {12.0, 0.0005}},
         "4 records, 2 channels, 250, 1000 and 2000 Hz    "},
        {{{0.0, 0.001}, {5.0, 0.01}, {9.0, 0.004}, {12.0, 0.0005}},
         "4 records, 2 channels, 100 to 2000 Hz    "},
    };
    const std::filesystem::path file = ::Testing::UniqueTempPath("status-line-rates.csv");
    user::Desktop::Reset();
    {
        MainWindow window(Testing::loadedModule());
        for (const Case& c : cases) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << "Time (s),Pressure (mmHg),Volume (uL)\n";
            for (const auto& [start, period] : c.records)
                for (int i = 0; i < 20; ++i)
                    out << start + i * period << "," << 5 + i << ",30\n";
            out.close();
            window.Open(file, readRecordingFile(file));
            user::Desktop::Current().Pump();
            const std::string text = win32::Utf16ToUtf8(window.Status().Text());
            EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        }
    }
    user::Desktop::Reset();
    std::filesystem::remove(file);
}

} // namespace
} // namespace Vantrel
