// The haemodynamics table's export: the bytes of the tab-separated file, its progress and cancel, a
// file that cannot be written, and the save dialog's choice between it and the framework's CSV.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shell/shlobj.h"
#include "platform/user/Desktop.h"
#include "platform/user/commdlg_api.h"
#include "platform/user/msgbox_api.h"
#include "tests/views/HemoTableFixture.h"
#include "views/HemoTableExport.h"

namespace {

using namespace Tarvik;
namespace fs = std::filesystem;

// A table of fixed texts: main rows by row, the summary grid's rows after them.
class FixedTable : public ITableDataManager, public ITableStoredRowInfo {
public:
    // The main grid must have at least one row, as the column count is read from its first row;
    // the summary may be empty.
    FixedTable(std::vector<std::vector<std::u16string>> main,
               std::vector<std::vector<std::u16string>> summary)
        : mMain(std::move(main)), mSummary(std::move(summary)) {}

    // The table lives on the test's stack, so the reference counts are fixed numbers and Release
    // never deletes it.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // Bit 0x10 of the table number selects the summary grid. A cell that is empty or outside the
    // grid gives a null text with S_OK, so a writer has to take null as an empty cell.
    HRESULT GetCellText(DWORD table, DWORD row, DWORD column, IAutoOvoString** text) override {
        const auto& rows = table & 0x10 ? mSummary : mMain;
        *text = row < rows.size() && column < rows[row].size() && !rows[row][column].empty()
                    ? Ovo::String(rows[row][column]).GetInterface()
                    : nullptr;
        return S_OK;
    }
    HRESULT GetCellFlags(DWORD, DWORD, DWORD, DWORD* flags) override {
        *flags = 0x1000;
        return S_OK;
    }
    HRESULT GetColumnCount(DWORD, DWORD* count) override {
        *count = static_cast<DWORD>(mMain.front().size());
        return S_OK;
    }
    HRESULT GetSourceName(DWORD, IAutoOvoString**) override { return E_NOTIMPL; }
    HRESULT GetTitle(DWORD, IAutoOvoString**) override { return E_NOTIMPL; }
    HRESULT GetRowCount(DWORD table, DWORD* count) override {
        *count = static_cast<DWORD>((table & 0x10 ? mSummary : mMain).size());
        return S_OK;
    }

private:
    std::vector<std::vector<std::u16string>> mMain, mSummary;
};

// Loop 1 has a blank HR, so HR counts 1 where SV counts 2, and SV averages (21.52 + 21.50) / 2 =
// 21.51. The summary's HR title differs from the main one, so a writer that repeated the main
// titles would be noticed.
FixedTable SmallTable() {
    return FixedTable(
        {{u"", u"SV (\u00B5L)", u"HR (bpm)"}, {u"1", u"21.52", u" "}, {u"2", u"21.50", u"500.0"}},
        {{u"", u"SV (\u00B5L)", u"HR (\u03B4/min)"},
         {u"Avg", u"21.51", u"500.0"},
         {u"Min", u"21.50", u"500.0"},
         {u"Max", u"21.52", u"500.0"},
         {u"Count", u"2", u"1"}});
}

class HemoTableExport : public TarvikTest::HemoTableFixture {
protected:
    // The process id in the folder's name keeps test processes that run side by side apart, and
    // remains of an earlier run are removed first. The documents folder points there, which is
    // where the save dialog is expected to start.
    void SetUp() override {
        HemoTableFixture::SetUp();
        user::Desktop::Reset();
        folder = fs::temp_directory_path() / ("tarvik-export-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        shell::SetFolderPath(CSIDL_PERSONAL, folder.u16string());
    }
    void TearDown() override {
        fs::remove_all(folder);
        shell::ResetFolders();
        user::Desktop::Reset();
        HemoTableFixture::TearDown();
    }

    // Binary mode keeps CR LF as written, so the line ends are compared too.
    static std::string Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Ovo::String Name(const char* file) const { return Ovo::String((folder / file).u16string()); }
    // A directory iterator gives no fixed order, so the tests compare lists of one name at most.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path().filename());
        return files;
    }

    fs::path folder;
};

// UTF-8, as the command line's tables: a character of no 8-bit code page is kept.
TEST_F(HemoTableExport, TheTabSeparatedFileHoldsTheGridsCellByCellInUtf8) {
    FixedTable table = SmallTable();
    // The corner cell is empty, so the first line starts with a tab, and the blank HR is written
    // as its single space. The L after \xB5 ends the hex escape; a letter from A to F there would
    // be read into it.
    const std::string main = "\tSV (\xC2\xB5L)\tHR (bpm)\r\n"
                             "1\t21.52\t \r\n"
                             "2\t21.50\t500.0\r\n";
    EXPECT_EQ(WriteTabSeparatedTable(nullptr, table, table, Name("a.txt"), false),
              TableExportResult::Written);
    EXPECT_EQ(Bytes(folder / "a.txt"), main);
    // The same name is used again, so this longer file has to replace the first. With the last
    // argument true, an empty line and the summary grid follow the main rows.
    EXPECT_EQ(WriteTabSeparatedTable(nullptr, table, table, Name("a.txt"), true), TableExportResult::Written);
    EXPECT_EQ(Bytes(folder / "a.txt"), main + "\r\n"
                                              "\tSV (\xC2\xB5L)\tHR (\xCE\xB4/min)\r\n"
                                              "Avg\t21.51\t500.0\r\n"
                                              "Min\t21.50\t500.0\r\n"
                                              "Max\t21.52\t500.0\r\n"
                                              "Count\t2\t1\r\n");
    EXPECT_EQ(Files(), std::vector<fs::path>{"a.txt"}) << "the file written beside it is gone";
}

TEST_F(HemoTableExport, WithoutAnAnalysisTheFileIsATitleLineOfEmptyCells) {
    OpenDocument();
    DWORD columns = 0;
    data->GetColumnCount(0, &columns);
    // One tab fewer than there are columns. A summary row is its label followed by the same run of
    // tabs, because the label fills the first cell.
    const std::string title = std::string(columns - 1, '\t') + "\r\n";
    EXPECT_EQ(WriteTabSeparatedTable(nullptr, *data, *data, Name("t.txt"), true), TableExportResult::Written);
    EXPECT_EQ(Bytes(folder / "t.txt"),
              title + "\r\n" + title + "Avg" + title + "Min" + title + "Max" + title + "Count" + title);
}

TEST_F(HemoTableExport, AnAnalysedTableHasTheSameNumberOfCellsOnEveryLine) {
    OpenDocument();
    Analyse();
    EXPECT_EQ(WriteTabSeparatedTable(nullptr, *data, *data, Name("loops.txt"), true),
              TableExportResult::Written);
    std::ifstream in(folder / "loops.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line, '\n');)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 66u + 1 + 5);
    const auto tabs = std::count(lines[0].begin(), lines[0].end(), '\t');
    EXPECT_EQ(tabs, 26);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Calling back() on an empty string is undefined, so an empty line ends the test here.
        // Splitting at LF leaves the CR, even on the separating line.
        ASSERT_FALSE(lines[i].empty());
        EXPECT_EQ(lines[i].back(), '\r') << i;
        if (i != 66) {
            EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), tabs) << i;
        }
    }
    EXPECT_EQ(lines[66], "\r");
    EXPECT_EQ(lines[1].substr(0, 2), "1\t");
    EXPECT_EQ(lines[71].substr(0, 9), "Count\t65\t");
}

TEST_F(HemoTableExport, ProgressShowsEachWholePercentOnceAndACancelLeavesTheOldFile) {
    // Two rows make one percent, so a text for each row would repeat percents; the expected list
    // is the title and 101 percents.
    std::vector<std::vector<std::u16string>> rows(200, {u"1", u"2"});
    FixedTable table(rows, {});
    EXPECT_EQ(WriteTabSeparatedTable(nullptr, table, table, Name("p.txt"), false),
              TableExportResult::Written);
    const auto& opened = Zar().Progress().opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->texts.front(), u"Exporting Table View");
    std::vector<std::u16string> expected{u"Exporting Table View"};
    for (int p = 0; p <= 100; ++p)
        expected.push_back(Ovo::String(std::to_wstring(p) + L" %").ToU16String());
    EXPECT_EQ(opened[0]->texts, expected) << "200 rows: 0 % after the first, then every percent once";
    EXPECT_TRUE(opened[0]->closed);
    const std::string complete = Bytes(folder / "p.txt");

    Zar().Progress().cancelAt(50);
    // The texts differ from the first export's, so a replaced file could not equal the earlier
    // bytes.
    std::vector<std::vector<std::u16string>> other(200, {u"3", u"4"});
    FixedTable changed(other, {});
    EXPECT_EQ(WriteTabSeparatedTable(nullptr, changed, changed, Name("p.txt"), false),
              TableExportResult::Cancelled);
    EXPECT_EQ(Bytes(folder / "p.txt"), complete) << "the earlier export stays whole";
    // The cancel setting still holds, now for a name without an earlier file.
    EXPECT_EQ(WriteTabSeparatedTable(nullptr, changed, changed, Name("new.txt"), false),
              TableExportResult::Cancelled);
    EXPECT_EQ(Files(), std::vector<fs::path>{"p.txt"}) << "a cancelled export leaves no file";
}

TEST_F(HemoTableExport, AFileThatCannotBeWrittenIsReportedWithWhyAndNothingIsLeft) {
    FixedTable table = SmallTable();
    // The parent folder does not exist, so the file cannot be created whatever rights the test
    // runs with.
    const fs::path missing = folder / "missing" / "t.txt";
    // The file choice and the message box's answer are scripted before the call, because
    // RunTableExport needs both while it runs.
    user::Desktop::Current().FileDialogs().Choose(missing.u16string());
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    RunTableExport(nullptr, nullptr, table, table, false);
    const auto& boxes = user::Desktop::Current().MessageBoxes().Shown();
    ASSERT_EQ(boxes.size(), 1u);
    // The path occurs twice: in the box's own sentence and in the reason that follows it.
    EXPECT_EQ(boxes[0].text, u"The table could not be written to " + missing.u16string() +
                                 u".\n\ncannot write " + missing.u16string() +
                                 u": No such file or directory");
    EXPECT_EQ(boxes[0].caption, u"Tarvik");
    EXPECT_TRUE(Files().empty());
}

TEST_F(HemoTableExport, TheSaveDialogStartsInTheDocumentsFolderAndOnlyALowerCaseCsvGoesToTheCsvExport) {
    FixedTable table = SmallTable();
    auto& dialogs = user::Desktop::Current().FileDialogs();
    // The case of the ending decides: upper.CSV is written as tab-separated text, which its first
    // four bytes show, a tab and "SV ".
    dialogs.Choose((folder / "upper.CSV").u16string());
    RunTableExport(nullptr, nullptr, table, table, false);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const user::FileDialogShown& shown = dialogs.Shown()[0];
    EXPECT_EQ(shown.filter, (std::vector<std::u16string>{u"Tarvik Table View Text File (*.txt)", u"*.txt",
                                                         u"CSV (Comma delimited) (*.csv)", u"*.csv"}));
    EXPECT_EQ(shown.filterIndex, 1u);
    EXPECT_EQ(shown.initialName, u"");
    EXPECT_EQ(shown.initialDir, folder.u16string());
    EXPECT_EQ(shown.title, u"Export Tarvik Table View Data");
    EXPECT_EQ(shown.defaultExtension, u"txt");
    EXPECT_EQ(shown.flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY));
    EXPECT_EQ(Bytes(folder / "upper.CSV").substr(0, 4), "\tSV ") << "written as tab-separated text";

    // "csv" goes to the manager's CSV export; without a manager's grid that fails, and says so.
    dialogs.Choose((folder / "lower.csv").u16string());
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    RunTableExport(nullptr, nullptr, table, table, false);
    EXPECT_FALSE(fs::exists(folder / "lower.csv"));
    // One box in total, so the export to upper.CSV before it showed none.
    EXPECT_EQ(user::Desktop::Current().MessageBoxes().Shown().size(), 1u);

    // Cancelled, or without a documents folder, nothing happens.
    dialogs.Cancel();
    RunTableExport(nullptr, nullptr, table, table, false);
    shell::SetFolderFailure(CSIDL_PERSONAL, E_FAIL);
    RunTableExport(nullptr, nullptr, table, table, false);
    // Four exports make three dialogs: upper.CSV, lower.csv and the cancelled one. The one file
    // left is upper.CSV.
    EXPECT_EQ(dialogs.Shown().size(), 3u) << "no dialog without the folder";
    EXPECT_EQ(Files().size(), 1u);
}

} // namespace
