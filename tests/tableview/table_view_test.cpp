// The table view as a client view makes it: its picture, style and column
// moves, the host's copy message, CSV files, printing and the Data Pad.

#include <fstream>
#include <iterator>
#include <sstream>

#include "controls/UxSizableButtonGadget.h"
#include "core/LocaleInfo.h"
#include "host/framework/Text.h"
#include "module/MessageIds.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/bridge.h"
#include "platform/owl/TApplication.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "platform/win32/locale.h"
#include "platform/win32/sysinfo.h"
#include "tableview/EventGridControl.h"
#include "tableview/GridPane.h"
#include "tableview/GridPrintout.h"
#include "tableview/GridScrollBars.h"
#include "tableview/GridSelection.h"
#include "tableview/RowNumbersPane.h"
#include "tableview/SnapGadgetWindowBase.h"
#include "tests/support/GoldenImage.h"
#include "tests/tableview/TableViewFixture.h"

namespace {

using TarvikTest::TableViewTest;

std::u16string Expected(const TarvikTest::TestTable& t, int rows, const char16_t* first,
                        const char16_t* second) {
    std::u16string text = u"\tC1\tC2\tC3\r\n";
    for (int r = 1; r <= rows; ++r) {
        const std::u16string label = r == 1 ? first : r == 2 ? second : u"R" + std::u16string(1, u'0' + r);
        text += label;
        for (int c = 1; c <= 3; ++c)
            text += u"\t" + std::u16string(1, u'0' + r) + u":" + std::u16string(1, u'0' + c);
        text += u"\r\n";
    }
    (void)t;
    return text;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string DataFile(const std::string& name) {
    return std::string(TARVIK_TEST_DATA_DIR) + "/tableview/" + name;
}

std::string TempFile(const std::string& name) {
    return testing::TempDir() + name;
}

TEST_F(TableViewTest, AViewWithSummaryRowsAgainstItsReferenceAndWithoutThem) {
    Make(0x27A);
    EXPECT_TRUE(View().FixedGridShown());
    EXPECT_TRUE(golden::Matches(user::WindowPicture(frame->GetHandle()), "table-view"));
    manager->SetStyle(0x278);
    Pump();
    EXPECT_FALSE(IsWindowVisible(View().FixedGrid().GetHandle()));
    EXPECT_EQ(View().MainGrid().GetWindowRect().Height(), 300) << "the main grid takes the whole height";
    EXPECT_FALSE(View().FixedGrid().Selection().IsValid());
}

TEST_F(TableViewTest, ColumnMovesChangeTheManagersOrderOnlyUnderBit4) {
    Make(0x26A); // bit 4 clear
    auto& impl = *static_cast<TVF_TableViewMgr*>(manager.Get());
    const auto before = impl.Order();
    View().OnColumnMoved(0, 2);
    EXPECT_EQ(impl.Order(), before);
    manager->SetStyle(0x27A);
    View().OnColumnMoved(0, 2);
    EXPECT_NE(impl.Order(), before);
}

TEST_F(TableViewTest, TheCopyMessagePutsTabSeparatedTablesOnTheClipboard) {
    Make(0x27A);
    EXPECT_EQ(services.handlers.size(), 1u) << "the view registered its handler with the host";
    Send(kCopyMessageId);
    const auto text = user::Desktop::Current().ClipboardState().Text();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, Expected(main, 5, u"R1", u"R2") + u"\n" + Expected(summary, 2, u"Avg", u"Max"));
    user::Desktop::Current().ClipboardState().SetRefuseOpen(true);
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    Send(kCopyMessageId);
    ASSERT_EQ(user::Desktop::Current().MessageBoxes().Shown().size(), 1u);
    const auto& box = user::Desktop::Current().MessageBoxes().Shown()[0];
    EXPECT_EQ(box.text, u"Unable to copy to clipboard at present");
    EXPECT_EQ(box.caption, u"Error");
    manager->DestroyView(0);
    EXPECT_TRUE(services.handlers.empty());
}

// Rows selected in one grid copy and export that grid's rows alone; selections in both, both.
TEST_F(TableViewTest, ASelectionCopiesAndExportsTheRowsOfItsGridAlone) {
    Make(0x27A);
    struct Case {
        bool main, fixed;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        View().SelectRows(8, c.main ? 2 : 0, c.main ? 4 : 0);
        View().SelectRows(16, c.fixed ? 1 : 0, c.fixed ? 2 : 0);
        Send(kCopyMessageId);
        const auto text = user::Desktop::Current().ClipboardState().Text();
        ASSERT_TRUE(text.has_value());
        const std::u16string mainRows = u"\tC1\tC2\tC3\r\nR2\t2:1\t2:2\t2:3\r\nR3\t3:1\t3:2\t3:3\r\n";
        const std::u16string fixedRows = u"\tC1\tC2\tC3\r\nAvg\t1:1\t1:2\t1:3\r\n";
        const std::u16string expected =
            (c.main ? mainRows : u"") + (c.main && c.fixed ? u"\n" : u"") + (c.fixed ? fixedRows : u"");
        EXPECT_EQ(*text, expected) << "main " << c.main << ", summary " << c.fixed;
        const std::string path = TempFile("selected.csv");
        EXPECT_EQ(ExportTo(path), S_OK);
        EXPECT_EQ(FileBytes(path).find("Avg") != std::string::npos, c.fixed) << c.main << c.fixed;
        EXPECT_EQ(FileBytes(path).find("R2") != std::string::npos, c.main) << c.main << c.fixed;
    }
}

// The locale's list separator is read once per process: a test that finds it
// read already (by another test in this process) cannot choose it.
#define REQUIRE_LIST_SEPARATOR(sep)                                                                          \
    if (std::u16string(LocaleInfo::Instance().ListSeparator()) != (sep))                                     \
    GTEST_SKIP() << "the list separator was read before this test set it"

TEST_F(TableViewTest, AGreekDocumentExportsUtf16WithSemicolonsAndQuotedCells) {
    UserLocale locale;
    locale.list = u";";
    SetUserLocale(locale);
    REQUIRE_LIST_SEPARATOR(u";");
    main.SetText(2, 2, u"a;b \"c\"");
    main.SetText(3, 1, u"two\nlines");
    Make(0x27A, u"Αρουραίος.adicht");
    const std::string path = TempFile("greek.csv");
    EXPECT_EQ(ExportTo(path), S_OK);
    EXPECT_EQ(FileBytes(path), FileBytes(DataFile("greek-semicolon.csv")));
}

TEST_F(TableViewTest, ALatinDocumentUnderUsEnglishExportsUtf8WithCommas) {
    REQUIRE_LIST_SEPARATOR(u",");
    main.SetText(1, 1, u"café");
    Make(0x27A, u"Souris Été.adicht");
    const std::string path = TempFile("latin.csv");
    EXPECT_EQ(ExportTo(path), S_OK);
    EXPECT_EQ(FileBytes(path), FileBytes(DataFile("latin-comma.csv")));
    main.SetText(1, 1, u"5\" x"); // a quote and no separator: quoted all the same, so a reader sees one cell
    EXPECT_EQ(ExportTo(path), S_OK);
    EXPECT_NE(FileBytes(path).find("\"5\"\" x\","), std::string::npos);
    // A unit's micro sign and a Greek letter in a cell: UTF-8 holds them, as the table's text export.
    main.SetText(1, 1, u"SW (mmHg*\u00B5L) \u03B2-blocker");
    EXPECT_EQ(ExportTo(path), S_OK);
    EXPECT_NE(FileBytes(path).find("\nR1,SW (mmHg*\xC2\xB5L) \xCE\xB2-blocker,"), std::string::npos)
        << FileBytes(path);
}

TEST_F(TableViewTest, AnExportThatCannotBeWrittenSaysWhyOrIsCancelledFails) {
    Make(0x27A);
    auto name = Vantrel::MakeString(u"/no/such/folder/table.csv");
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    EXPECT_EQ(manager->ExportCsv(0, name), E_FAIL);
    name->Release();
    // The box names the file and says why (the first line is the module's string, which this test's
    // library has not).
    ASSERT_EQ(user::Desktop::Current().MessageBoxes().Shown().size(), 1u);
    EXPECT_TRUE(user::Desktop::Current().MessageBoxes().Shown()[0].text.ends_with(
        u"\n\ncannot write /no/such/folder/table.csv: No such file or directory"));
    user::Desktop::Current().FileDialogs().Cancel();
    EXPECT_EQ(manager->ExportCsv(0, nullptr), E_FAIL);
    ASSERT_EQ(user::Desktop::Current().FileDialogs().Shown().size(), 1u);
    EXPECT_EQ(user::Desktop::Current().FileDialogs().Shown()[0].title, u"Export to CSV file");
}

TEST_F(TableViewTest, AnEmptyDataPadGetsTitlesInRow1AndDataFromRow2) {
    Make(0x27A);
    Vantrel::DataPad& pad = host->Application().Pad();
    EXPECT_EQ(manager->AddSelectionToDataPad(0), S_OK);
    EXPECT_EQ(pad.Cell(0, 1), u"");
    EXPECT_EQ(pad.Cell(1, 1), u"C1");
    EXPECT_EQ(pad.Cell(2, 0), u"R1");
    EXPECT_EQ(pad.Cell(2, 3), u"1:3");
    EXPECT_EQ(pad.Cell(7, 0), u"") << "the summary follows at once";
    EXPECT_EQ(pad.Cell(9, 0), u"Avg") << "after one empty row and its titles";
}

TEST_F(TableViewTest, AnExportAfterRows0To4StartsAtRow6AndACancelKeepsWhatWasWritten) {
    Make(0x26A);
    Vantrel::DataPad& pad = host->Application().Pad();
    for (LONG r = 0; r <= 4; ++r)
        pad.Set(r, 0, u"kept");
    host->Zar().Progress().cancelAt(40);
    View().SelectRows(8, 1, 6);
    EXPECT_EQ(manager->AddSelectionToDataPad(0), S_OK);
    EXPECT_EQ(pad.Cell(6, 1), u"C1");
    EXPECT_EQ(pad.Cell(7, 1), u"1:1");
    EXPECT_EQ(pad.Cell(8, 1), u"2:1") << "written before the cancel";
    EXPECT_EQ(pad.Cell(9, 1), u"") << "nothing after it";
    EXPECT_EQ(pad.Cell(4, 0), u"kept");
}

// A table wider than A to Z (the haemodynamics table has 27 columns with every parameter ticked) reaches
// the pad whole, and a later export searches those columns for the free rows too.
TEST_F(TableViewTest, AFortyColumnTableReachesTheDataPadWhole) {
    main = TarvikTest::TestTable(5, 41); // 40 columns after the row titles
    main.FillDefault();
    Make(0x278);
    Vantrel::DataPad& pad = host->Application().Pad();
    EXPECT_EQ(manager->AddSelectionToDataPad(0), S_OK);
    EXPECT_EQ(pad.Cell(1, 40), u"C40") << "the row labels first, then every column's title";
    EXPECT_EQ(pad.Cell(2, 0), u"R1");
    EXPECT_EQ(pad.Cell(2, 27), u"1:27");
    EXPECT_EQ(pad.Cell(6, 40), u"5:40");
    for (LONG c = 0; c <= 40; ++c)
        EXPECT_FALSE(pad.Cell(6, c).empty()) << "column " << c;
    // Rows holding text only past Z are not free.
    for (LONG r = 1; r <= 6; ++r)
        for (LONG c = 0; c < 26; ++c)
            pad.Set(r, c, u"");
    EXPECT_EQ(manager->AddSelectionToDataPad(0), S_OK);
    EXPECT_EQ(pad.Cell(8, 1), u"C1") << "after the rows kept and one empty row";
}

TEST_F(TableViewTest, AFailedMemoryCheckWritesNothing) {
    Make(0x27A);
    win32::CurrentMemorySwitches().availVirtual = 100;
    EXPECT_EQ(manager->AddSelectionToDataPad(0), E_OUTOFMEMORY);
    EXPECT_EQ(host->Application().Pad().Writes(), 0);
    win32::ResetMemorySwitches();
}

} // namespace

namespace {

TEST_F(TableViewTest, AWideLongTablePrintsEveryRowTitlesOnTopAndLabelsOnTheLeft) {
    main = TarvikTest::TestTable(40, 13);
    main.FillDefault();
    Vantrel::PrinterSetup& printer = host->Application().Printer().Setup();
    printer.dpi = 100;
    printer.printable = SIZE{600, 500};
    Make(0x278);
    Send(kPrintMessageId);
    const auto& jobs = host->Application().Printer().Jobs();
    ASSERT_EQ(jobs.size(), 1u) << "no summary rows, nothing selected: the main grid";
    const Vantrel::PrintJob& job = jobs[0];
    EXPECT_EQ(job.title, u"Rat 3.adicht: Loop Table");
    ASSERT_EQ(job.pages.size(), job.pageCount);

    // The layout the pages were printed with: every row falls on a page.
    TVF_Grid::GridPrintout* printout =
        TVF_Grid::CreateGridPrintout(Ovo::String(), View().MainGrid(), true, true);
    auto surface = std::make_shared<gdi::Surface>(600, 500, 32, 0xFFFFFF);
    HDC dc = gdi::CreatePrinterPageDC(surface, 100);
    const RECT page{0, 0, 600, 500};
    printout->BeginPrinting(&page, dc, nullptr);
    const TVF_Grid::GridPrintout::Layout layout = printout->ComputeLayout(dc);
    EXPECT_EQ(layout.pagesAcross, 2);
    EXPECT_EQ(static_cast<UINT>(layout.pagesAcross * layout.pagesDown), job.pageCount);
    int first = 0, end = 0;
    TVF_Grid::GridPrintout::RowBand(layout, layout.pagesDown - 1, 40, first, end);
    EXPECT_EQ(end, 40) << "the last page ends with the last row";
    EXPECT_GT(end, first);
    EXPECT_EQ(layout.firstPageRows, (500 - 2 * layout.headerHeight) / layout.rowHeight)
        << "the first page keeps room for the titles";
    EXPECT_EQ(layout.laterPageRows, 500 / layout.rowHeight);
    printout->Release();
    DeleteDC(dc);

    EXPECT_TRUE(golden::Matches(job.Pixels(0), "table-print-first"));
    EXPECT_TRUE(golden::Matches(job.Pixels(1), "table-print-across"));
    EXPECT_TRUE(golden::Matches(job.Pixels(job.pages.size() - 1), "table-print-last"));
}

TEST_F(TableViewTest, TheTableWindowsAreMadeInTheirOwnClasses) {
    Make(0x27A);
    const struct {
        HWND window;
        const char16_t* name;
    } windows[] = {{View().GetHandle(), u"TVF_TableView"},
                   {View().MainGrid().GetHandle(), u"GridControl"},
                   {View().FixedGrid().GetHandle(), u"GridControl"},
                   {View().MainGrid().Pane().GetHandle(), u"GridPane"}};
    for (const auto& w : windows) {
        WCHAR name[32]{};
        GetClassNameW(w.window, name, 32);
        EXPECT_EQ(std::u16string(name), w.name);
    }
    EXPECT_EQ(GetClassLongPtrW(View().GetHandle(), GCLP_HBRBACKGROUND),
              static_cast<ULONG_PTR>(COLOR_BTNFACE + 1))
        << "the table window stands on the 3-D face colour";
}

TEST_F(TableViewTest, TheSnapToolbarSitsBelowTheMainGridsBarAndItsToggleTellsTheClient) {
    main = TarvikTest::TestTable(40, 4);
    main.FillDefault();
    Make(0x27A);
    auto PaneHeight = [this] { return View().MainGrid().Pane().GetWindowRect().Height(); };
    EXPECT_EQ(View().FixedGrid().SnapToolbar(), nullptr) << "only the main grid has one";
    TVF_Grid::SnapGadgetWindowBase* snap = View().MainGrid().SnapToolbar();
    ASSERT_NE(snap, nullptr);
    ASSERT_TRUE(View().MainGrid().VerticalBarShown());
    EXPECT_TRUE(IsWindowVisible(snap->GetHandle()));
    const OWL::TRect bar = View().MainGrid().VScrollBar().GetWindowRect();
    const OWL::TRect tool = snap->GetWindowRect();
    EXPECT_EQ(tool.Width(), bar.Width());
    EXPECT_EQ(tool.top, bar.bottom - 1) << "the toolbar takes the bottom of the bar's place";
    EXPECT_EQ(tool.right, bar.right - 1);
    EXPECT_EQ(bar.Height() + tool.Height(), PaneHeight() + 2);

    const OWL::TRect b = snap->Button()->GetBounds();
    const OWL::TRect inner = snap->Button()->GetInnerRect();
    const SIZE image = snap->Button()->ImageSize();
    EXPECT_EQ(inner.Size(), OWL::TSize(image.cx, image.cy)) << "shrink-wrapped to the picture";
    EXPECT_EQ(OWL::TPoint(inner.left, inner.top), OWL::TPoint(3 + 1, 3 + 3)) << "borders, then margins";
    EXPECT_EQ(b.Size(), OWL::TSize(image.cx + 3 + 1 + 2 + 3, image.cy + 3 + 3 + 4 + 3));
    EXPECT_LE(b.right, tool.Width()) << "the button lies whole inside the toolbar";
    EXPECT_LE(b.bottom, tool.Height());

    auto& desktop = user::Desktop::Current();
    user::MoveMouseTo(snap->GetHandle(), {(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    desktop.Advance(GetDoubleClickTime());
    desktop.Pump();
    ASSERT_NE(snap->TipWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(snap->TipWindow()));
    WCHAR tip[64]{};
    GetWindowTextW(snap->TipWindow(), tip, 64);
    EXPECT_EQ(std::u16string(tip), u"Toggle 'always show latest row when sampling'");

    const LPARAM at = MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    main.log.clear();
    for (int i = 0; i < 2; ++i) {
        SendMessageW(snap->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(snap->GetHandle(), WM_LBUTTONUP, 0, at);
        EXPECT_EQ(snap->Pressed(), i == 0);
        EXPECT_EQ(View().MainGrid().AlwaysShowLatest(), i == 0);
    }
    EXPECT_EQ(main.Take("latest"), (std::vector<std::string>{"latest 8 -1", "latest 8 0"}));
    manager->SetAlwaysShowLatest(0, -1);
    EXPECT_TRUE(snap->Pressed()) << "the manager sets the button too";

    // What lay below the toolbar (a trace, say) does not show through its margins once it is erased.
    const COLORREF below = RGB(255, 0, 0);
    HDC screen = GetDC(snap->GetHandle());
    const RECT all{0, 0, tool.Width(), tool.Height()};
    HBRUSH red = CreateSolidBrush(below);
    FillRect(screen, &all, red);
    DeleteObject(red);
    ReleaseDC(snap->GetHandle(), screen);
    InvalidateRect(snap->GetHandle(), nullptr, TRUE);
    UpdateWindow(snap->GetHandle());
    const gdi::Surface picture = user::WindowPicture(snap->GetHandle());
    int margins = 0, seeThrough = 0;
    for (int y = 0; y < tool.Height(); ++y)
        for (int x = 0; x < tool.Width(); ++x)
            if (!PtInRect(&static_cast<const RECT&>(b), POINT{x, y})) {
                ++margins;
                seeThrough += gdi::ColorFromPixel(picture.Get(x, y)) == below ? 1 : 0;
            }
    EXPECT_GT(margins, 0);
    EXPECT_EQ(seeThrough, 0) << "pixels of the toolbar's margins left as they were below it";

    manager->DestroyView(0);
    Make(0x7A); // bit 9 clear
    EXPECT_EQ(View().MainGrid().SnapToolbar(), nullptr);
    EXPECT_EQ(View().MainGrid().VScrollBar().GetWindowRect().Height(), PaneHeight() + 2)
        << "the bar takes the whole height";
}

// Rows 10 to 12 selected in row mode: only they print, on one band of pages,
// unless style bit 8 asks for every row; a page lower than a row still takes one.
TEST_F(TableViewTest, ASelectionPrintsExactlyItsRowsUnlessBit8AndTinyPagesTakeOneRowEach) {
    main = TarvikTest::TestTable(40, 4);
    main.FillDefault();
    Vantrel::PrinterSetup& printer = host->Application().Printer().Setup();
    printer.dpi = 100;
    struct Case {
        DWORD style;
        SIZE printable;
        bool select;
        int rows;      // rows printed
        int firstRow;  // the first printed row's inner index
        int pagesDown; // -1: not checked
    };
    const Case cases[] = {
        {0x278, {600, 500}, true, 3, 9, 1},    {0x378, {600, 500}, true, 40, 0, -1},
        {0x278, {600, 500}, false, 40, 0, -1}, {0x278, {600, 4}, true, 3, 9, 3},
        {0x278, {600, 4}, false, 40, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.style << std::dec << " " << c.printable.cy << " " << c.select);
        printer.printable = c.printable;
        Make(c.style);
        TVF_Grid::EventGridControl& grid = View().MainGrid();
        if (c.select)
            grid.Selection().SetRange({10, 1}, {13, 1}, {1, 1}, {4, 1});
        const size_t before = host->Application().Printer().Jobs().size();
        Send(kPrintMessageId);
        ASSERT_EQ(host->Application().Printer().Jobs().size(), before + 1);
        const Vantrel::PrintJob& job = host->Application().Printer().Jobs().back();

        TVF_Grid::GridPrintout* printout = TVF_Grid::CreateGridPrintout(Ovo::String(), grid, true, true);
        EXPECT_EQ(grid.RowCount(), c.rows);
        EXPECT_EQ(grid.Pane().Renderer().FirstPrintedRow(), c.firstRow);
        auto surface = std::make_shared<gdi::Surface>(600, 500, 32, 0xFFFFFF);
        HDC dc = gdi::CreatePrinterPageDC(surface, 100);
        const RECT page{0, 0, c.printable.cx, c.printable.cy};
        printout->BeginPrinting(&page, dc, nullptr);
        const TVF_Grid::GridPrintout::Layout layout = printout->ComputeLayout(dc);
        if (c.pagesDown > 0) {
            EXPECT_EQ(layout.pagesDown, c.pagesDown);
        }
        EXPECT_EQ(static_cast<UINT>(layout.pagesAcross * layout.pagesDown), job.pageCount)
            << "the job printed the pages the layout counts";
        int first = 0, end = 0;
        TVF_Grid::GridPrintout::RowBand(layout, layout.pagesDown - 1, c.rows, first, end);
        EXPECT_GE(end, c.rows) << "the last band reaches the last row";
        EXPECT_LT(first, c.rows);
        printout->Release();
        DeleteDC(dc);
        EXPECT_EQ(grid.RowCount(), 40) << "the grid has its rows back";
        manager->DestroyView(0);
    }
}

// The wheel scrolls the main grid a row a notch, never above its first row.
TEST_F(TableViewTest, TheWheelScrollsTheMainGridByARowANotch) {
    main.storedRows = 60;
    Make(0x27A);
    const auto wheel = [&](short delta) {
        SendMessageW(View().GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
        return View().MainGrid().Pane().TopRow();
    };
    EXPECT_EQ(wheel(-240), 2) << "two notches down";
    EXPECT_EQ(wheel(120), 1);
    EXPECT_EQ(wheel(240), 1) << "above the first row: not applied";
    EXPECT_EQ(wheel(60), 1) << "half a notch is none";
}

// An analysis run again empties the table and fills it again in steps, the columns laid out each time:
// the grid comes back to the row the user had scrolled to once the rows reach it, and a row the user
// scrolls to afterwards is the one kept.
TEST_F(TableViewTest, ATableFilledAgainShowsTheRowTheUserWasAt) {
    main.storedRows = 65;
    Make(0x27A);
    const auto top = [&] { return View().MainGrid().Pane().TopRow(); };
    const auto fill = [&](DWORD rows) {
        main.storedRows = rows;
        EXPECT_EQ(manager->ColumnsChanged(0), S_OK);
        Pump();
        return top();
    };
    SendMessageW(View().GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-8 * 120)), 0);
    ASSERT_EQ(top(), 8);
    EXPECT_EQ(fill(65), 8) << "the same rows laid out again";
    EXPECT_EQ(fill(0), 0);
    EXPECT_LT(fill(9), 8) << "too few rows for it yet";
    EXPECT_EQ(fill(31), 8);
    EXPECT_EQ(fill(65), 8);
    SendMessageW(View().GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(3 * 120)), 0);
    ASSERT_EQ(top(), 5);
    EXPECT_EQ(fill(0), 0);
    EXPECT_EQ(fill(65), 5);
}

// The grids show the same columns, laid out the same: a column scrolled to in the main grid is
// the fixed grid's first too, a width the user drags is the manager's (stored ten wider), and a
// shrink of the client's columns brings both back to the first column.
TEST_F(TableViewTest, TheGridsKeepTheirColumnsInStepAndTheManagerHasTheirWidths) {
    main.columnCount = summary.columnCount = 12;
    main.FillDefault();
    summary.FillDefault();
    Make(0x27A);
    TVF_Grid::EventGridControl& fixed = View().FixedGrid();
    TVF_Grid::EventGridControl& grid = View().MainGrid();
    EXPECT_EQ(grid.RowNumbers().Width(), fixed.RowNumbers().Width()) << "their columns line up";
    EXPECT_TRUE(View().HasColumnsLaidOut());
    grid.ScrollToColumn(4 + grid.ColumnOrigin(), grid.ColumnOrigin());
    EXPECT_EQ(grid.Pane().FirstColumn(), 4);
    EXPECT_EQ(fixed.Pane().FirstColumn(), 4);

    auto& impl = *static_cast<TVF_TableViewMgr*>(manager.Get());
    grid.OnColumnResized(2, grid.ColumnOrigin(), 80); // the client's column 2
    EXPECT_EQ(impl.Widths()[2], 90u);
    EXPECT_EQ(grid.Pane().Column(2 - grid.ColumnOrigin()).Width(), 80);
    EXPECT_EQ(fixed.Pane().Column(2 - fixed.ColumnOrigin()).Width(), 80);

    main.columnCount = summary.columnCount = 6;
    EXPECT_EQ(manager->ColumnsChanged(0), S_OK);
    EXPECT_EQ(grid.Pane().FirstColumn(), 0);
    EXPECT_EQ(fixed.Pane().FirstColumn(), 0);
    EXPECT_EQ(grid.Pane().ColumnCount(), 5) << "the client's columns after its row titles";
}

// The client's action handler reaches both grids; the columns take the default width that
// PositionView gives.
TEST_F(TableViewTest, SetupAndPositionHandTheGridsWhatTheClientAndManagerGive) {
    Make(0x27A);
    EXPECT_EQ(View().MainGrid().ClientActions(), static_cast<ITableUserActionHandler*>(&main));
    EXPECT_EQ(View().FixedGrid().ClientActions(), static_cast<ITableUserActionHandler*>(&main));
    // A column not resized yet shows the default less the ten every stored width carries.
    ASSERT_EQ(manager->PositionView(0, 0, 0, 420, 300, 40, 75, 70), S_OK);
    EXPECT_EQ(View().MainGrid().Pane().Column(0).Width(), 65);
    EXPECT_EQ(View().FixedGrid().Pane().Column(0).Width(), 65);
}

// The row numbers' strip of both grids is as wide as PositionView asks, narrower than before too, but
// never narrower than the labels painted in it need.
TEST_F(TableViewTest, TheRowNumbersStripTakesTheWidthAskedButKeepsItsLabelsWhole) {
    Make(0x27A);
    TVF_Grid::EventGridControl& grid = View().MainGrid();
    for (const int asked : {60, 30}) {
        ASSERT_EQ(manager->PositionView(0, 0, 0, 420, 300, asked, 75, 70), S_OK);
        EXPECT_EQ(grid.RowNumbers().Width(), asked);
        EXPECT_EQ(View().FixedGrid().RowNumbers().Width(), asked);
    }
    user::WindowPicture(frame->GetHandle()); // the labels painted
    const int labels = grid.RowNumbers().LabelsWidth();
    ASSERT_GT(labels, 4);
    ASSERT_EQ(manager->PositionView(0, 0, 0, 420, 300, 4, 75, 70), S_OK);
    EXPECT_EQ(grid.RowNumbers().Width(), labels);
}

// With the fit-to-title default each column is as wide as its own title with its margin, a short title
// giving a narrower column than a long one; a column the user resized keeps its width through the next
// PositionView, and the manager answers the fit marker only for the others.
TEST_F(TableViewTest, ColumnsFitToTheirTitlesUntilTheUserResizesOne) {
    main.SetText(0, 1, u"V");
    main.SetText(0, 2, u"A much longer column title");
    Make(0x27A);
    ASSERT_EQ(manager->PositionView(0, 0, 0, 420, 300, 40, kFitColumnToTitle, 70), S_OK);
    TVF_Grid::EventGridControl& grid = View().MainGrid();
    TVF_Grid::GridPane& pane = grid.Pane();
    const int origin = grid.ColumnOrigin();
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, grid.HeaderFont().GetHandle());
    for (const DWORD column : {1u, 2u}) {
        SCOPED_TRACE(column);
        const Ovo::String& title = pane.Column(static_cast<int>(column) - origin).Title();
        SIZE extent{};
        GetTextExtentPoint32W(dc, title.c_str(), title.Length(), &extent);
        EXPECT_EQ(pane.Column(static_cast<int>(column) - origin).Width(), extent.cx + 10);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_LT(pane.Column(1 - origin).Width(), pane.Column(2 - origin).Width());

    auto& internal = *static_cast<TVF_TableViewMgr*>(manager.Get());
    grid.OnColumnResized(1, origin, 80);
    ASSERT_EQ(manager->PositionView(0, 0, 0, 400, 300, 40, kFitColumnToTitle, 70), S_OK);
    EXPECT_EQ(pane.Column(1 - origin).Width(), 80);
    DWORD width = 0;
    EXPECT_EQ(internal.GetColumnWidth(0, 1, &width), S_OK);
    EXPECT_EQ(width, 80u);
    EXPECT_EQ(internal.GetColumnWidth(0, 2, &width), S_OK);
    EXPECT_EQ(width, kFitColumnToTitle);
}

// The view observes the host document: the document's notice 4 (channels changed) repaints the
// grids with the titles read again.
TEST_F(TableViewTest, TheHostDocumentsChannelNoticeRepaintsTheGrids) {
    Make(0x27A);
    ASSERT_EQ(document->Observers().size(), 1u);
    Pump();
    RECT dirty{};
    ASSERT_FALSE(GetUpdateRect(View().MainGrid().Pane().GetHandle(), &dirty, FALSE));
    const DWORD channels = Tarvik::MakeMessageId(Tarvik::MessageSpace(Tarvik::HostMsgGuid3A7D), 4);
    document->Notify(channels, 0);
    EXPECT_TRUE(GetUpdateRect(View().MainGrid().Pane().GetHandle(), &dirty, FALSE));
    EXPECT_TRUE(GetUpdateRect(View().FixedGrid().Pane().GetHandle(), &dirty, FALSE));
    manager->DestroyView(0);
    EXPECT_TRUE(document->Observers().empty()) << "the view went";
}

// A cell is repainted alone, in both grids.
TEST_F(TableViewTest, InvalidatingACellRepaintsThatCellOnly) {
    Make(0x27A);
    Pump();
    ASSERT_EQ(manager->InvalidateCell(0, 2, 1), S_OK);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(View().MainGrid().Pane().GetHandle(), &dirty, FALSE));
    const auto cell = View().MainGrid().Pane().CellRect(2 - View().MainGrid().RowOrigin(),
                                                        1 - View().MainGrid().ColumnOrigin());
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(dirty.left, cell->left);
    EXPECT_EQ(dirty.top, cell->top);
    EXPECT_EQ(dirty.right, cell->right);
    EXPECT_EQ(dirty.bottom, cell->bottom);
}

// The preview message previews the main grid and, shown, the fixed grid, titled by the document.
TEST_F(TableViewTest, ThePreviewMessagePreviewsBothGrids) {
    Make(0x27A);
    Send(kPreviewMessageId);
    const auto& jobs = host->Application().Printer().Jobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (const auto& job : jobs) {
        EXPECT_TRUE(job.preview);
        EXPECT_EQ(job.title.rfind(u"Rat 3.adicht: ", 0), 0u);
    }
}

// Keys reach the table window's pre-processing from the host's message loop (the filters it offers
// each message to): the main grid uses the arrows and the key going up; Ctrl leaves a key alone,
// characters go to their window, and another window's keys are not the table's.
TEST_F(TableViewTest, TheHostsLoopOffersKeysToTheGridThroughTheView) {
    main.storedRows = 20;
    Make(0x27A);
    View().SelectRows(8, 3, 4);
    const auto filtered = [](MSG msg) { return user::Desktop::Current().Filter(msg); };
    const HWND pane = View().MainGrid().Pane().GetHandle();
    EXPECT_TRUE(filtered(MSG{pane, WM_KEYDOWN, VK_DOWN, 1, 0, {0, 0}}));
    EXPECT_EQ(View().MainGrid().Selection().Range().rowStart.index, 4);
    EXPECT_TRUE(filtered(MSG{pane, WM_KEYUP, VK_DOWN, 1, 0, {0, 0}}));
    EXPECT_FALSE(filtered(MSG{pane, WM_CHAR, u'a', 1, 0, {0, 0}})) << "characters go to their window";
    user::KeyDown(VK_CONTROL);
    EXPECT_FALSE(filtered(MSG{pane, WM_KEYDOWN, VK_DOWN, 1, 0, {0, 0}}));
    user::KeyUp(VK_CONTROL);
    EXPECT_EQ(View().MainGrid().Selection().Range().rowStart.index, 4);
    HWND other = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 5, 5, GetParent(View().GetHandle()),
                                 nullptr, nullptr, nullptr);
    EXPECT_FALSE(filtered(MSG{other, WM_KEYDOWN, VK_DOWN, 1, 0, {0, 0}})) << "not the table's";
    DestroyWindow(other);
    EXPECT_EQ(View().MainGrid().Selection().Range().rowStart.index, 4);
}

} // namespace
