// The haemodynamics table view over an analysed recording: its grids and button strip, a row
// selection selecting the loop, column formats, the options dialog's choices, the summary and
// "always show the latest row" settings, and its export button.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "analysis/EventStats.h"
#include "analysis/LoopParameters.h"
#include "document/TarvikDocument.h"
#include "platform/gdi/Surface.h"
#include "platform/owl/TWindow.h"
#include "platform/shell/shlobj.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/button.h"
#include "platform/user/edit.h"
#include "platform/user/user.h"
#include "tableview/EventGridControl.h"
#include "tableview/GridPane.h"
#include "tableview/GridTitleBar.h"
#include "tableview/RowNumbersPane.h"
#include "tableview/TVF_TableViewMgr.h"
#include "tests/support/FileCallsProbe.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TextFit.h"
#include "tests/views/HemoDocumentHost.h"
#include "views/HemoTableOptionsDialog.h"
#include "views/TarvikHemodynamicsTableView.h"
#include "views/TarvikHemodynamicsTableViewData.h"
#include "workflow/ModelParamAccess.h"

namespace {

using namespace Tarvik;
namespace fs = std::filesystem;

// 9 is 8 | 1, the main grid's number with the bit of a single click; a double click has 2 in its
// place, as in 8 | 2 below. The summary grid's number has 0x10 instead of 8.
constexpr DWORD kMainByMouse = 9;

class HemoTableView : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<TarvikTest::HemoDocumentHost>();
        user::Desktop::Reset();
        frame = std::make_unique<OWL::TWindow>(static_cast<OWL::TWindow*>(nullptr), u"frame");
        frame->Attr.Style = WS_POPUP | WS_VISIBLE;
        frame->Attr.W = 640;
        frame->Attr.H = 480;
        ASSERT_TRUE(frame->Create());
    }
    // The frame goes first and takes the view, its child, with it while the host's document still
    // exists. The raw pointers of the fixture must not be used after this.
    void TearDown() override {
        frame.reset();
        host.reset();
        user::Desktop::Reset();
    }

    // The view opened on the analysed recording, 600 x 400.
    TarvikHemodynamicsTableView& Open(bool analyse = true, int records = 1) {
        // The document and the data belong to the host and the view to the frame, so the fixture
        // deletes none of the three itself. The pump at the end handles the waiting messages, so
        // tests that look at update regions start from a painted view.
        document = &host->Open(analyse, records);
        data = &host->Data();
        view = new TarvikHemodynamicsTableView(frame.get(), host->HostDocument(), nullptr, nullptr, 0);
        view->Attr.W = 600;
        view->Attr.H = 400;
        EXPECT_TRUE(view->Create());
        MoveWindow(view->GetHandle(), 0, 0, 600, 400, TRUE);
        user::Desktop::Current().Pump();
        return *view;
    }
    // The cast is unchecked: the view's manager has to be a TVF_TableViewMgr.
    TVF_TableView& Grid() { return *static_cast<TVF_TableViewMgr*>(view->Manager())->View(); }
    // Gives the whole table while no row is selected, and otherwise the title line with the
    // selected rows. The tests read the grid's selection this way.
    std::u16string Shown() { return Grid().BuildTableText(Ovo::String(u"\t"), false).ToU16String(); }
    DWORD Columns() {
        DWORD n = 0;
        data->GetColumnCount(0, &n);
        return n;
    }
    // The range is half open: 5, 6 is row 5 alone and 7, 9 is rows 7 and 8. It goes straight to
    // the view's handler, without a mouse message.
    HRESULT Select(DWORD table, DWORD first, DWORD end) {
        const TableCellRange range{1, first, end};
        return view->ActionHandler()->OnSelectionChanged(table, &range, 1);
    }
    std::int32_t CurrentLoop() { return GetModelParam<ModelParam::SelectedLoop>(document->FindModel()); }
    // GetWindowRect answers in screen coordinates; mapping from the null window converts them to
    // the parent's client area. The RECT is passed as its two corner points.
    static RECT RectOf(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    ModelPtr Table(TarvikDocument& d) { return d.GetModel(kHemoTableModel); }

    std::unique_ptr<TarvikTest::HemoDocumentHost> host;
    std::unique_ptr<OWL::TWindow> frame;
    TarvikDocument* document = nullptr;
    TarvikHemodynamicsTableViewData* data = nullptr;
    TarvikHemodynamicsTableView* view = nullptr; // a child of the frame
};

TEST_F(HemoTableView, ItShowsALineOfTitlesOneLinePerLoopAndTheButtonStripBelow) {
    Open();
    const std::u16string shown = Shown();
    const std::u16string firstLine = shown.substr(0, shown.find(u'\n'));
    EXPECT_NE(firstLine.find(u"SV (\u00B5L)"), std::u16string::npos) << Ovo::String(firstLine).ToUtf8();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), u'\n'), 1 + 65 + 1 + 5)
        << "the title line, 65 loops, then the summary grid the stored settings show";
    EXPECT_NE(shown.find(u"\nCount\t65\t"), std::u16string::npos);
    // The 0x2 bit belongs to the summary grid: once the options test turns the summary off, it
    // expects kGridStyle alone.
    EXPECT_EQ(Grid().Style(), TarvikHemodynamicsTableView::kGridStyle | 0x2);

    struct Button {
        int id, x, width;
        const char16_t* text;
    };
    // A button starts 6 pixels after the one before it: 8 + 30 + 6 = 44, 44 + 75 + 6 = 125, 125 +
    // 75 + 6 = 206. The strip is 23 high and starts 31 above the bottom edge, which leaves 8 below
    // it; the grid ends 39 above the edge, which leaves 8 over it.
    for (const Button& b :
         {Button{9, 8, 30, u""}, Button{1000, 44, 75, u"Export..."}, Button{1001, 125, 75, u"Options..."},
          Button{1002, 206, 112, u"Add to Data Pad"}}) {
        const HWND button = GetDlgItem(view->GetHandle(), b.id);
        ASSERT_NE(button, nullptr) << b.id;
        const RECT r = RectOf(button);
        EXPECT_EQ(r.left, b.x) << b.id;
        EXPECT_EQ(r.top, 400 - 31) << b.id;
        EXPECT_EQ(r.right - r.left, b.width) << b.id;
        EXPECT_EQ(r.bottom - r.top, 23) << b.id;
        WCHAR text[32] = {};
        GetWindowTextW(button, text, 32);
        EXPECT_EQ(std::u16string(text), b.text);
    }
    const RECT grid = RectOf(Grid().GetHandle());
    EXPECT_EQ(grid.bottom - grid.top, 400 - 39);
    EXPECT_EQ(grid.right - grid.left, 600);
}

// After the first selection the expected loop stays 4, so a selection that wrongly cleared the
// loop would be noticed as well as one that moved it. Row 10 then shows that selecting still works
// after the ignored selections.
TEST_F(HemoTableView, SelectingOneLoopRowSelectsThatLoopAndOtherSelectionsSelectNothing) {
    Open();
    ASSERT_EQ(CurrentLoop(), -1);
    Select(kMainByMouse, 5, 6);
    EXPECT_EQ(CurrentLoop(), 4) << "row 5 is the fifth loop";
    Select(kMainByMouse, 7, 9);
    EXPECT_EQ(CurrentLoop(), 4) << "two rows select no loop";
    Select(0x11, 2, 3);
    EXPECT_EQ(CurrentLoop(), 4) << "a summary row selects no loop";
    Select(kMainByMouse, 0, 1);
    EXPECT_EQ(CurrentLoop(), 4) << "the title row selects no loop";
    Select(kMainByMouse, 10, 11);
    EXPECT_EQ(CurrentLoop(), 9);

    // The loop chosen elsewhere (the loop view) is the row the table selects.
    document->SelectLoop(20);
    view->OnDocumentDataChanged(kSelectedLoopChanged);
    EXPECT_EQ(CurrentLoop(), 20) << "selecting the row sent no selection back";
    const std::u16string selected = Shown();
    // Loop index 20 is numbered 21. It stands right after the title line because the text now
    // starts with the selected row, not with loop 1.
    EXPECT_EQ(selected.substr(selected.find(u'\n') + 1, 3), u"21\t");
}

// A new current loop, by a row click or picked elsewhere, repaints the row numbers and cells of the
// rows it leaves and enters and nothing else; what shows then is what a full repaint shows.
TEST_F(HemoTableView, ANewCurrentLoopRepaintsOnlyTheRowsItLeavesAndEnters) {
    Open();
    TVF_Grid::EventGridControl& grid = Grid().MainGrid();
    const int h = grid.Pane().RowHeight();
    const HWND cells = grid.Pane().GetHandle();
    // Makes loop 4 current and paints it, so that both windows have no pending repaint and the
    // first step starts from a known row.
    Select(kMainByMouse, 5, 6);
    view->OnDocumentDataChanged(kTableRowSelected | kSelectedLoopChanged);
    user::Desktop::Current().Pump();
    ASSERT_EQ(CurrentLoop(), 4);
    ASSERT_EQ(grid.Pane().TopRow(), 0);

    struct Step {
        const char* how;
        std::int32_t loop;
        bool click;
    };
    // The click moves from loop 4 to 5, so the dirty area runs from 4h to 6h. The second step
    // moves from 5 to 3: GetUpdateRect gives the bounding rectangle, 3h to 6h, which spans row 4
    // in between. The order matters, as the second step starts where the first ended.
    for (const Step& step : {Step{"a row click", 5, true}, Step{"a loop picked elsewhere", 3, false}}) {
        const std::int32_t before = CurrentLoop();
        if (step.click) { // the press and release at once, leaving the repaint to the test
            // Aims at the middle of the row. The titles have a window of their own, so loop i
            // starts at i * h in the pane.
            const LPARAM at = MAKELPARAM(10, step.loop * h + h / 2);
            SendMessageW(cells, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(cells, WM_LBUTTONUP, 0, at);
        } else
            document->SelectLoop(step.loop);
        view->OnDocumentDataChanged(step.click ? kTableRowSelected | kSelectedLoopChanged : kLoopPicked);
        ASSERT_EQ(CurrentLoop(), step.loop) << step.how;
        RECT dirty{};
        for (HWND window : {cells, grid.RowNumbers().GetHandle()}) {
            // GetUpdateRect reports the region and leaves it pending, so the pump below still has
            // it to paint.
            ASSERT_TRUE(GetUpdateRect(window, &dirty, FALSE)) << step.how;
            EXPECT_EQ(dirty.top, std::min(before, step.loop) * h) << step.how;
            EXPECT_EQ(dirty.bottom, (std::max(before, step.loop) + 1) * h) << step.how;
        }
        for (HWND window : {grid.TitleBar().GetHandle(), grid.GetHandle(),
                            Grid().FixedGrid().Pane().GetHandle(), Grid().GetHandle(), view->GetHandle()})
            EXPECT_FALSE(GetUpdateRect(window, &dirty, FALSE)) << step.how << ": nothing else repaints";
        user::Desktop::Current().Pump();
        // Taken after the partial repaint and compared with a picture taken once everything was
        // invalidated: a changed row missing from the update region would still have its old
        // pixels here.
        const gdi::Surface moved = user::WindowPicture(grid.GetHandle());
        grid.InvalidateAll();
        user::Desktop::Current().Pump();
        EXPECT_TRUE(moved.Pixels() == user::WindowPicture(grid.GetHandle()).Pixels()) << step.how;
        EXPECT_EQ(grid.Pane().TopRow(), 0) << step.how << ": rows in sight stay";
    }
}

// A loop left out, another left out, and the first put back (as an undo puts it back): each repaints
// that loop's row and the statistics alone, and the table then shows what it shows laid out afresh.
TEST_F(HemoTableView, ALoopLeftOutOrPutBackRepaintsItsRowAndTheStatisticsAlone) {
    Open();
    TVF_Grid::EventGridControl& grid = Grid().MainGrid();
    TVF_Grid::EventGridControl& summary = Grid().FixedGrid();
    ASSERT_TRUE(IsWindowVisible(summary.Pane().GetHandle())) << "the stored settings show the summary";
    const int h = grid.Pane().RowHeight();
    const HWND cells = grid.Pane().GetHandle();
    const ModelPtr loopView = document->GetModel(kLoopViewModel);
    const std::u16string all = Shown();
    struct Step {
        const char* how;
        IntSet leftOut;
        std::int32_t loop; // the loop whose state changes
    };
    // LoopInclusion holds the whole set of loops left out, so a step gives the full set and the
    // one loop that differs from the step before: {3} to {3, 6} changes 6, and {3, 6} to {6}
    // changes 3.
    for (const Step& step : {Step{"a loop left out", {3}, 3}, Step{"another left out", {3, 6}, 6},
                             Step{"the first put back", {6}, 3}}) {
        SetModelParam<ModelParam::LoopInclusion>(loopView, step.leftOut);
        loopView->CommitChange();
        // kLoopDataStale alone must lead to the small update; with kLoopListRebuilt added, at the
        // end of the step, the table is laid out afresh and gives the reference to compare with.
        view->OnDocumentDataChanged(kLoopDataStale);
        RECT dirty{};
        ASSERT_TRUE(GetUpdateRect(cells, &dirty, FALSE)) << step.how;
        EXPECT_EQ(dirty.top, step.loop * h) << step.how;
        EXPECT_EQ(dirty.bottom, (step.loop + 1) * h) << step.how;
        EXPECT_TRUE(GetUpdateRect(summary.Pane().GetHandle(), &dirty, FALSE))
            << step.how << ": the statistics";
        // The row numbers are in this list too: a loop left out keeps its number, so that window
        // has nothing to repaint.
        for (HWND window : {grid.TitleBar().GetHandle(), grid.RowNumbers().GetHandle(), grid.GetHandle(),
                            summary.TitleBar().GetHandle(), Grid().GetHandle(), view->GetHandle()})
            EXPECT_FALSE(GetUpdateRect(window, &dirty, FALSE)) << step.how << ": nothing else repaints";
        user::Desktop::Current().Pump();
        const gdi::Surface shown = user::WindowPicture(view->GetHandle());
        const std::u16string text = Shown();
        // At least one loop is out at each step, so the text must differ from the one with none
        // left out. Without this the comparison below would also pass on a table that did not
        // change.
        EXPECT_NE(text, all) << step.how;
        view->OnDocumentDataChanged(kLoopListRebuilt | kLoopDataStale);
        user::Desktop::Current().Pump();
        EXPECT_TRUE(shown.Pixels() == user::WindowPicture(view->GetHandle()).Pixels()) << step.how;
        EXPECT_EQ(text, Shown()) << step.how;
    }
}

// Each record ends with an event that is no loop; rows, the selected loop and the loop data's loops
// are counted without them.
TEST_F(HemoTableView, InThreeRecordsARowAndTheLoopItSelectsAreOneIndex) {
    Open(true, 3);
    TarvikData& loops = document->LoopData();
    const EventStats& stats = *loops.GetVChanData().GetStats();
    ASSERT_EQ(stats.records().size(), 3u);
    // One event per record is no loop, so an index counted in events would be off by 2 at the
    // start of the third record.
    ASSERT_EQ(stats.total(), stats.included() + 3);
    // The number of loops in the first two records is the index of the third record's first loop,
    // and 2 more is its third. With 10 loops in each, third would be 20 and loop 22, shown in row
    // 23.
    const std::int32_t third = stats.records()[0].includedCount + stats.records()[1].includedCount;
    const std::int32_t loop = third + 2;
    ASSERT_EQ(loops.GetLoopPosition(loop).record, 2);

    Select(kMainByMouse, static_cast<DWORD>(loop) + 1, static_cast<DWORD>(loop) + 2);
    EXPECT_EQ(CurrentLoop(), loop) << "the row's loop, the third of the third record";

    // A loop chosen elsewhere (a point clicked in a graph) selects its own row.
    document->OnSelectLoop(loop - 1);
    view->OnDocumentDataChanged(kSelectedLoopChanged);
    EXPECT_EQ(CurrentLoop(), loop - 1);
    const std::u16string chosen = Shown();
    // The loop with index loop - 1 is numbered loop. Its line must begin at the first line feed,
    // directly after the titles, which makes it the first selected row.
    const std::u16string previous =
        std::u16string(u"\n") + Ovo::String(std::to_wstring(loop)).ToU16String() + u"\t";
    EXPECT_EQ(chosen.find(previous), chosen.find(u'\n'));
}

TEST_F(HemoTableView, SelectAllSelectsEveryRowWithoutSelectingALoop) {
    Open();
    ASSERT_EQ(view->MsgSelectAll(), S_FALSE);
    EXPECT_EQ(CurrentLoop(), -1);
    const std::u16string all = Shown();
    EXPECT_EQ(std::count(all.begin(), all.end(), u'\n'), 1 + 65 + 1 + 5)
        << "every row of both grids selected";
}

TEST_F(HemoTableView, DoubleClickingAColumnTitleFormatsTheColumnButNotTheLoopNumbers) {
    Open();
    const DWORD sv = 3; // loop number, SW, CO, SV
    ASSERT_EQ(data->ParamIdOfColumn(sv), LP_SV);
    auto& dialogs = user::Desktop::Current().Dialogs();
    view->ActionHandler()->OnCellActivated(8 | 2, 0, 0);
    EXPECT_TRUE(dialogs.Shown().empty()) << "the loop-number column has no format";
    view->ActionHandler()->OnCellActivated(8 | 1, 0, sv);
    EXPECT_TRUE(dialogs.Shown().empty()) << "a single click formats nothing";

    // The script runs inside the dialog that the next call opens, so it is set before that call.
    // Control 1001 takes the figures, 1002 is "Apply to all columns", and IDOK ends the dialog.
    dialogs.Script([](HWND d) {
        SetDlgItemTextW(d, 1001, u"2");
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    view->ActionHandler()->OnCellActivated(8 | 2, 0, sv);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].caption, u"Format Column");
    EXPECT_EQ(data->CellText(0, 1, sv).ToU16String(), u"22") << "21.52 uL in two figures";
    EXPECT_EQ(data->FormatOf(LP_SW).significantFigures, 4u);

    dialogs.Script([](HWND d) {
        SetDlgItemTextW(d, 1001, u"3");
        CheckDlgButton(d, 1002, BST_CHECKED);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    view->ActionHandler()->OnCellActivated(8 | 2, 0, sv);
    EXPECT_EQ(data->FormatOf(LP_SW).significantFigures, 3u) << "Apply to all columns";
}

TEST_F(HemoTableView, TheOptionsDialogChoosesTheColumnsAndTheSummaryAndCancelChangesNothing) {
    Open();
    auto& dialogs = user::Desktop::Current().Dialogs();
    const DWORD before = Columns();
    ASSERT_EQ(before, 27u);

    // Cancel after "Uncheck All".
    dialogs.Script([](HWND d) {
        SendMessageW(d, WM_COMMAND, TableViewOptionsDialog::kUncheckAll, 0);
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    view->CmOptions();
    EXPECT_EQ(Columns(), before);

    // The stored workflow's analysis gives no PVA, PE or CE: their boxes are off and disabled.
    bool pvaEnabled = true;
    // 9 is none of the button states, and pvaEnabled starts with the value the test rejects, so a
    // script that did not run would fail the checks after the dialog.
    UINT pvaChecked = 9, svChecked = 9, summaryChecked = 9;
    dialogs.Script([&](HWND d) {
        pvaEnabled = IsWindowEnabled(GetDlgItem(d, 1036));
        pvaChecked = IsDlgButtonChecked(d, 1036);
        svChecked = IsDlgButtonChecked(d, 1015);
        summaryChecked = IsDlgButtonChecked(d, 1034);
        // Check All starts from nothing checked, so a box that is off afterwards was passed over
        // by it. The second Uncheck All leaves SV as the one parameter chosen.
        SendMessageW(d, WM_COMMAND, TableViewOptionsDialog::kUncheckAll, 0);
        SendMessageW(d, WM_COMMAND, TableViewOptionsDialog::kCheckAll, 0);
        EXPECT_EQ(IsDlgButtonChecked(d, 1036), static_cast<UINT>(BST_UNCHECKED)) << "Check All skips it";
        SendMessageW(d, WM_COMMAND, TableViewOptionsDialog::kUncheckAll, 0);
        CheckDlgButton(d, 1015, BST_CHECKED);
        CheckDlgButton(d, 1034, BST_UNCHECKED);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    view->CmOptions();
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[1].caption, u"Tarvik Hemodynamics Options");
    EXPECT_FALSE(pvaEnabled);
    EXPECT_EQ(pvaChecked, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(svChecked, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(summaryChecked, static_cast<UINT>(BST_CHECKED)) << "the stored settings show the summary";

    // Unchecking everything does not remove the loop-number column, so SV comes second.
    ASSERT_EQ(Columns(), 2u) << "the loop number and SV";
    EXPECT_EQ(data->ParamIdOfColumn(1), LP_SV);
    // PVA has no column and a disabled box, yet OK must keep its id in the stored set; HR, whose
    // box was unchecked, loses its id.
    const IntSet shown = GetModelParam<ModelParam::TableColumns>(Table(*document));
    EXPECT_EQ(shown.count(LP_PVA), 1u) << "the unavailable parameters keep their membership";
    EXPECT_EQ(shown.count(LP_HR), 0u);
    EXPECT_FALSE(GetModelParam<ModelParam::ShowTableSummary>(Table(*document)));
    EXPECT_EQ(Grid().Style(), TarvikHemodynamicsTableView::kGridStyle) << "the summary grid hidden";
    const std::u16string text = Shown();
    EXPECT_EQ(text.substr(0, 19), u"\tSV (\u00B5L)\r\n1\t21.52\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 1 + 65);
}

TEST_F(HemoTableView, TheAlwaysShowLatestToggleIsKeptInTheTableSettings) {
    Open();
    view->ActionHandler()->OnAlwaysShowLatestToggled(8, 1);
    EXPECT_TRUE(GetModelParam<ModelParam::KeepLatestLoopInView>(Table(*document)));
    // A notification without a flag is enough to carry the stored setting to the grid.
    view->OnDocumentDataChanged(0);
    EXPECT_TRUE(Grid().AlwaysShowLatest());
    view->ActionHandler()->OnAlwaysShowLatestToggled(8, 0);
    EXPECT_FALSE(GetModelParam<ModelParam::KeepLatestLoopInView>(Table(*document)));
}

TEST_F(HemoTableView, TheExportButtonWritesTheTableAsShown) {
    Open();
    const fs::path folder = fs::temp_directory_path() / ("tarvik-view-export-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    shell::SetFolderPath(CSIDL_PERSONAL, folder.u16string());
    user::Desktop::Current().FileDialogs().Choose((folder / "table.txt").u16string());
    // SendMessageW returns after the command has been handled, so the file can be read at once;
    // the dialog's choice has to be made before it.
    SendMessageW(view->GetHandle(), WM_COMMAND, TarvikHemodynamicsTableView::kExportButton, 0);
    std::ifstream in(folder / "table.txt", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 66 + 1 + 5) << "with the summary it shows";
    EXPECT_NE(bytes.find("\r\nAvg\t"), std::string::npos);
    EXPECT_EQ(bytes.substr(0, 4), "\tSW ");
    // Closed before the folder is removed, since Windows normally refuses to delete an open file.
    // The shell folder is reset here because the fixture's TearDown does not do it.
    in.close();
    fs::remove_all(folder);
    shell::ResetFolders();
}

// Both of the export button's writers, the tab-separated text and the framework's CSV, write through
// the host: on a full disk the file there stays as it was, nothing is left beside it (the user's own
// file named as the old writer named its temporary file stays too) and a message box says why; the
// open recording is never replaced, whatever name the export gives it.
TEST_F(HemoTableView, ItsExportsKeepTheOldFileOnAFullDiskAndNeverReplaceTheRecording) {
    Open();
    const fs::path folder = fs::temp_directory_path() / ("tarvik-view-full-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    shell::SetFolderPath(CSIDL_PERSONAL, folder.u16string());
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const auto entries = [&] {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    };
    auto& boxes = user::Desktop::Current().MessageBoxes();
    // An answer is given whether or not a message box is expected; the tests tell the two cases
    // apart by counting the boxes shown.
    const auto exportTo = [&](const fs::path& path) {
        user::Desktop::Current().FileDialogs().Choose(path.u16string());
        boxes.Answer(IDOK);
        SendMessageW(view->GetHandle(), WM_COMMAND, TarvikHemodynamicsTableView::kExportButton, 0);
    };
    for (const std::string name : {"old.txt", "old.csv"}) {
        const fs::path old = folder / name, partial = folder / (name + ".partial");
        std::ofstream(old, std::ios::binary) << "OLD TABLE KEEP ME";
        std::ofstream(partial, std::ios::binary) << "the user's own";
        // Makes the write call fail with the disk-full error. The inner braces end its effect
        // before the second export, which must succeed, while the probe itself is declared outside
        // them because its record of the failed call is read afterwards.
        Vantrel::Testing::FileCallsProbe full;
        full.failCall = "write";
        full.failError = ENOSPC;
        const std::size_t shown = boxes.Shown().size();
        {
            const Vantrel::ScopedFileCalls scope(full);
            exportTo(old);
        }
        EXPECT_EQ(full.failed, "write") << name;
        EXPECT_EQ(bytes(old), "OLD TABLE KEEP ME") << name;
        EXPECT_EQ(bytes(partial), "the user's own") << name;
        EXPECT_EQ(entries(), 2) << name << ": nothing left beside them";
        ASSERT_EQ(boxes.Shown().size(), shown + 1) << name;
        EXPECT_EQ(boxes.Shown().back().text, u"The table could not be written to " + old.u16string() +
                                                 u".\n\ncannot write " + old.u16string() +
                                                 u": No space left on device");
        // The same export with working file calls now replaces the old text, so the file above was
        // kept because of the failure. Both files are removed afterwards, so the next pass again
        // finds two entries.
        exportTo(old); // with room on the disk
        EXPECT_EQ(boxes.Shown().size(), shown + 1) << name;
        EXPECT_NE(bytes(old).find("Avg"), std::string::npos) << name;
        EXPECT_EQ(bytes(partial), "the user's own") << name;
        fs::remove(old);
        fs::remove(partial);
    }
    const fs::path recording = folder / "rec.csv";
    std::ofstream(recording, std::ios::binary) << "Time (s),Pressure (mmHg)\n0,1\n";
    const std::string kept = bytes(recording);
    host->GuardRecordingFile(recording);
    fs::create_directories(folder / "sub");
    // These names differ from the recording's and lead to the same file, so comparing path texts
    // would miss them. The folder "sub" has to exist for sub/.. to resolve. The .csv names go to
    // the CSV writer and hard.txt to the text writer.
    fs::create_symlink(recording, folder / "link.csv");
    fs::create_hard_link(recording, folder / "hard.txt");
    for (const fs::path& other :
         {folder / "link.csv", folder / "hard.txt", folder / "sub" / ".." / "rec.csv"}) {
        const std::size_t shown = boxes.Shown().size();
        exportTo(other);
        EXPECT_EQ(bytes(recording), kept) << other;
        ASSERT_EQ(boxes.Shown().size(), shown + 1) << other;
        EXPECT_NE(boxes.Shown().back().text.find(u": it is the open recording " + recording.u16string()),
                  std::u16string::npos)
            << other;
    }
    fs::remove_all(folder);
    shell::ResetFolders();
}

// The help buttons of the view and of its options dialog open their topics; the view's class
// repaints it whole when it is resized.
TEST_F(HemoTableView, TheHelpButtonsOpenTheirTopicsAndTheClassRepaintsOnAResize) {
    Open();
    SendMessageW(view->GetHandle(), WM_COMMAND, TarvikHemodynamicsTableView::kHelpButton, 0);
    // The script asks for help and then cancels, so that the dialog ends and CmOptions returns.
    user::Desktop::Current().Dialogs().Script([](HWND d) {
        SendMessageW(d, WM_COMMAND, TableViewOptionsDialog::kHelp, 0);
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    view->CmOptions();
    EXPECT_EQ(host->HelpShown(), (std::vector<std::u16string>{u"TarvikHelp|pv_hemodynamics_table",
                                                              u"TarvikHelp|pv_hemodynamics_options"}));
    // The mask keeps the two resize bits, so other class styles do not matter.
    EXPECT_EQ(GetClassLongPtrW(view->GetHandle(), GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW),
              ULONG_PTR{CS_HREDRAW | CS_VREDRAW});
}

// The view and its options dialog as a user sees them, compared with their reference pictures; every
// label of the view and of the dialog shows whole.
TEST_F(HemoTableView, TheViewAndItsOptionsDialogAsDrawn) {
    Open();
    user::Desktop::Current().Pump();
    EXPECT_TRUE(golden::Matches(user::WindowPicture(view->GetHandle()), "hemodynamics-table-view"));
    EXPECT_EQ(TarvikTest::CutTexts(view->GetHandle()), "");
    // The messages are pumped inside the script, so the dialog is painted before its picture is
    // compared; the cancel then lets CmOptions return.
    user::Desktop::Current().Dialogs().Script([](HWND d) {
        user::Desktop::Current().Pump();
        EXPECT_EQ(TarvikTest::CutTexts(d), "");
        EXPECT_TRUE(golden::Matches(user::WindowPicture(d), "hemodynamics-table-options"));
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    view->CmOptions();
}

} // namespace
