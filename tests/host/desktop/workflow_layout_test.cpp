// The workflow's Analyze step lays out the workspace for its analysis type, as a user switches it in
// the workflow panel on a headless desktop: the step's views fill the workspace, the chart among them,
// and a view the step leaves out stays reachable from the Window menu. The panel's frame follows the
// document's name.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/desktop/Chart.h"
#include "host/desktop/ChildFrame.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/session/RecordingFile.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/combobox.h"
#include "platform/user/menu_api.h"
#include "platform/user/user.h"
#include "tests/host/session/LoadedModule.h"
#include "tests/support/TempPath.h"

namespace Vantrel {
namespace {

constexpr WORD kTable = 2, kLoopView = 4, kPrsw = 5, kPvaEdv = 9, kPvaEsp = 10;
// The set-up step's lists (workflow kind, pressure, volume) and the Analyze step's analysis type.
constexpr int kWorkflowKind = 1070, kPressure = 1005, kVolume = 1006, kAnalysisType = 1095;

HWND Descendant(HWND root, int id) {
    for (HWND h = GetWindow(root, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(h) == id)
            return h;
        if (HWND found = Descendant(h, id))
            return found;
    }
    return nullptr;
}

RECT ScreenRect(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

class WorkflowLayout : public ::testing::Test {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        window = std::make_unique<MainWindow>(Testing::loadedModule());
        window->Open(defaultSamplePath(), readRecordingFile(defaultSamplePath()));
        Settle();
        Choose(u"Workflow");
        ASSERT_NE(window->Panel(), nullptr);
        // A small mammal's workflow on the pressure and volume channels, as the set-up step offers them.
        for (const auto& [id, item] : {std::pair{kWorkflowKind, 0}, {kPressure, 0}, {kVolume, 1}}) {
            HWND list = Descendant(window->Panel()->Window(), id);
            ASSERT_NE(list, nullptr) << id;
            user::ChooseItem(list, item);
            Settle();
        }
    }
    void TearDown() override {
        window.reset();
        user::Desktop::Reset();
    }
    void Settle() {
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
    }
    // Chooses an item of the Tarvik menu (3) or the Window menu (4) by its text, & left out.
    void Choose(const std::u16string& text, int menu = 3) {
        user::Desktop::Current().Menus().Script([text](const user::PopupMenuShown& shown) -> UINT {
            for (const user::MenuItemShown& item : shown.items) {
                std::u16string plain = item.text;
                std::erase(plain, u'&');
                if (plain.find(text) != std::u16string::npos)
                    return static_cast<UINT>(item.id);
            }
            ADD_FAILURE() << "no item " << std::string(text.begin(), text.end());
            return 0;
        });
        window->Menus().Open(menu);
        Settle();
    }
    // The workflow panel's last section, Analyze, opened with a click on its header.
    void OpenAnalyzeStep() {
        // The column of sections: the ancestor of the set-up step's list that holds the eight steps.
        std::vector<HWND> sections;
        for (HWND h = Descendant(window->Panel()->Window(), kWorkflowKind);
             h != nullptr && sections.size() != 8; h = GetParent(h)) {
            sections.clear();
            for (HWND s = GetWindow(GetParent(h), GW_CHILD); s != nullptr; s = GetWindow(s, GW_HWNDNEXT))
                sections.push_back(s);
        }
        ASSERT_EQ(sections.size(), 8u) << "a small mammal's eight steps";
        const HWND last = *std::max_element(sections.begin(), sections.end(), [](HWND a, HWND b) {
            return ScreenRect(a).top < ScreenRect(b).top;
        });
        user::Click(last, POINT{40, 12});
        Settle();
        ASSERT_NE(Descendant(window->Panel()->Window(), kAnalysisType), nullptr)
            << "the Analyze step is not open";
    }
    void ChooseAnalysisType(int type) {
        user::ChooseItem(Descendant(window->Panel()->Window(), kAnalysisType), type);
        Settle();
    }
    bool Shown(WORD view) {
        ModuleView* v = window->View(view);
        return v != nullptr && IsWindowVisible(v->Frame().Handle());
    }
    // Points of the workspace, every 50 pixels, that no frame shown covers: the grey the layout leaves.
    int Uncovered() {
        const RECT area = ScreenRect(window->WorkspaceWindow());
        std::vector<RECT> frames{ScreenRect(window->ChartFrame()->Handle())};
        for (const WORD view : {kTable, kLoopView, kPrsw, kPvaEdv, kPvaEsp})
            if (Shown(view))
                frames.push_back(ScreenRect(window->View(view)->Frame().Handle()));
        int uncovered = 0;
        for (LONG y = area.top + 25; y < area.bottom; y += 50)
            for (LONG x = area.left + 25; x < area.right; x += 50)
                uncovered += std::none_of(frames.begin(), frames.end(), [&](const RECT& r) {
                    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                });
        return uncovered;
    }
    std::vector<std::u16string> WindowMenu() {
        std::vector<std::u16string> texts;
        user::Desktop::Current().Menus().Script([&](const user::PopupMenuShown& shown) -> UINT {
            for (const user::MenuItemShown& item : shown.items)
                texts.push_back(item.text);
            return 0;
        });
        window->Menus().Open(4);
        return texts;
    }

    std::unique_ptr<MainWindow> window;
};

// Baseline lays out the table over the loop view and the chart; Occlusion the three relation plots
// over them, which it opens, and leaves the table out: it stays in the Window menu, which shows it
// again. Baseline again brings the table back and leaves the plots out. The step's views fill the
// workspace each time: no grey lies between them.
TEST_F(WorkflowLayout, TheAnalyzeStepsViewsFillTheWorkspaceForEachAnalysisType) {
    OpenAnalyzeStep();
    EXPECT_TRUE(Shown(kTable));
    EXPECT_TRUE(Shown(kLoopView));
    EXPECT_EQ(Uncovered(), 0) << "Baseline";

    ChooseAnalysisType(1);
    for (const WORD plot : {kPrsw, kPvaEdv, kPvaEsp})
        EXPECT_TRUE(Shown(plot)) << "the Occlusion step's plot " << plot;
    EXPECT_TRUE(Shown(kLoopView));
    EXPECT_FALSE(Shown(kTable));
    ASSERT_NE(window->View(kTable), nullptr) << "the table was closed";
    EXPECT_EQ(Uncovered(), 0) << "Occlusion";
    // The chart lies where the step places it: the right 60 % of the lower half.
    const RECT area = ScreenRect(window->WorkspaceWindow()),
               chart = ScreenRect(window->ChartFrame()->Handle());
    const LONG width = area.right - area.left, height = area.bottom - area.top;
    EXPECT_NEAR(chart.left - area.left, width * 40 / 100, 1);
    EXPECT_NEAR(chart.top - area.top, height / 2, 1);
    const std::vector<std::u16string> menu = WindowMenu();
    EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [](const std::u16string& text) {
        return text.find(u"Hemodynamics Table") != std::u16string::npos;
    })) << "the table left the Window menu";

    ChooseAnalysisType(0);
    EXPECT_TRUE(Shown(kTable));
    EXPECT_FALSE(Shown(kPrsw));
    EXPECT_EQ(Uncovered(), 0) << "Baseline again";

    ChooseAnalysisType(1);
    Choose(u"Hemodynamics Table", 4);
    EXPECT_TRUE(Shown(kTable)) << "the Window menu did not show the table again";
}

// The workflow panel's frame shows the document's name, as the main window and the chart do: a
// recording saved under another name gives it to all three (the panel kept the name it opened with,
// a sampling device's).
TEST_F(WorkflowLayout, ARecordingSavedUnderAnotherNameGivesItToTheWorkflowPanel) {
    ChildFrame& panel = window->Panel()->Frame();
    EXPECT_EQ(panel.Title(), u"mouse-occlusion.csv");
    const std::filesystem::path saved = ::Testing::UniqueTempPath("live.csv");
    user::Desktop::Current().FileDialogs().Choose(saved.u16string());
    Choose(u"Save Recording As...", 0);
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::filesystem::remove(saved);
    const std::u16string name = saved.filename().u16string();
    EXPECT_EQ(panel.Title(), name);
    std::u16string shown(64, u'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(panel.Handle(), shown.data(), 64)));
    EXPECT_EQ(shown, name);
    EXPECT_EQ(window->ChartFrame()->Title(), u"Strev View - " + name);
}

// The main window opens where the screen's work area holds it whole, its status line too, with room
// for a window manager's title bar: on a laptop's 1366x768 screen as on a large one.
TEST(MainWindowPlace, TheWindowAndItsStatusLineFitTheScreensWorkArea) {
    const struct {
        RECT monitor, work;
    } screens[] = {{{0, 0, 1366, 768}, {0, 0, 1366, 740}},
                   {{0, 0, 1024, 600}, {0, 24, 1024, 600}},
                   {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.monitor.right) + "x" + std::to_string(screen.monitor.bottom));
        user::Desktop::Reset();
        user::Desktop::Current().SetMonitors({{screen.monitor, screen.work}});
        MainWindow window(Testing::loadedModule());
        window.Open(defaultSamplePath(), readRecordingFile(defaultSamplePath()));
        const RECT place = ScreenRect(window.Handle());
        const RECT status = ScreenRect(window.Status().Handle());
        EXPECT_GE(place.left, screen.work.left);
        EXPECT_GE(place.top, screen.work.top);
        EXPECT_LE(place.right, screen.work.right);
        EXPECT_LE(place.bottom + 40, screen.work.bottom) << "room for a title bar";
        EXPECT_LE(status.bottom, place.bottom);
        EXPECT_GT(status.bottom, status.top);
        if (screen.monitor.right >= 1920)
            EXPECT_EQ(place.right - place.left, 1200) << "a large screen: the window as before";
    }
    user::Desktop::Reset();
}

} // namespace
} // namespace Vantrel
