/*
 * Exports the haemodynamics table to a file the user picks. RunTableExport asks for the name and
 * chooses the writer by its ending. WriteTabSeparatedTable gathers the rows from RowLine as UTF-8
 * in memory, advancing ExportProgress after each, and passes the complete text to the host's
 * writer.
 */
#include "views/HemoTableExport.h"

#include <string>

#include "module/ProgressIndicator.h"
#include "platform/shell/shlobj.h"
#include "platform/user/commdlg_api.h"
#include "platform/win32/modules.h"
#include "platform/win32/utf.h"
#include "tableview/TableExport.h"

namespace Tarvik {

namespace {

constexpr DWORD kMainGrid = 0;
constexpr DWORD kSummaryGrid = 0x10;

std::u16string RowLine(ITableDataManager& data, DWORD grid, DWORD row, DWORD columns) {
    std::u16string line;
    for (DWORD c = 0; c < columns; ++c) {
        if (c > 0)
            line += u'\t';
        IAutoOvoString* text = nullptr;
        data.GetCellText(grid, row, c, &text);
        Ovo::String cell;
        cell.AssignAndRelease(text);
        line += cell.ToU16String();
    }
    return line + u"\r\n";
}

// The percentage of rows written, shown as text when it changed; true when the user cancelled.
class ExportProgress {
public:
    explicit ExportProgress(DWORD total)
        : mIndicator(Ovo::String(), Ovo::String(u"Exporting Table View")), mTotal(total) {}

    bool RowWritten() {
        ++mWritten;
        // Multiplied in 64 bits, because 100 times a row count above 42,949,672 does not fit a
        // DWORD. The result rounds down: of three rows, the first gives 33, the second 66 and the
        // third 100.
        const LONG percent =
            mTotal == 0 ? 100 : static_cast<LONG>(static_cast<unsigned long long>(mWritten) * 100 / mTotal);
        // In a long table many rows share one percentage, so the text is set only when the number
        // moves. mShown starts at -1, so even a first value of 0 is shown.
        if (percent != mShown) {
            mShown = percent;
            mIndicator.SetText(Ovo::String(std::to_wstring(percent) + L" %"));
        }
        // Called for each row, also when the percentage stands still, because its answer is how a
        // cancel is noticed.
        return mIndicator.SetPercent(percent);
    }

private:
    ProgressIndicator mIndicator;
    DWORD mTotal;
    DWORD mWritten = 0;
    LONG mShown = -1;
};

} // namespace

TableExportResult WriteTabSeparatedTable(HWND owner, ITableDataManager& data, ITableStoredRowInfo& rows,
                                         const Ovo::String& fileName, bool includeSummary) {
    DWORD columns = 0, mainRows = 0, summaryRows = 0;
    data.GetColumnCount(kMainGrid, &columns);
    rows.GetRowCount(kMainGrid, &mainRows);
    rows.GetRowCount(kSummaryGrid, &summaryRows);
    // Counts just the rows that will be written, so that the last one brings the progress to 100;
    // the empty line before the summary is not counted.
    const DWORD total = mainRows + (includeSummary ? summaryRows : 0);
    ExportProgress progress(total);
    // The whole text first: the host writes the file at once, so that a cancel or a failure leaves
    // the chosen file as it was.
    std::string bytes;
    for (DWORD r = 0; r < mainRows; ++r) {
        bytes += win32::Utf16ToUtf8(RowLine(data, kMainGrid, r, columns));
        if (progress.RowWritten())
            return TableExportResult::Cancelled;
    }
    if (includeSummary) {
        bytes += "\r\n";
        for (DWORD r = 0; r < summaryRows; ++r) {
            bytes += win32::Utf16ToUtf8(RowLine(data, kSummaryGrid, r, columns));
            if (progress.RowWritten())
                return TableExportResult::Cancelled;
        }
    }
    return TVF_Grid::WriteTableFile(owner, fileName, bytes) ? TableExportResult::Written
                                                            : TableExportResult::Failed;
}

void RunTableExport(HWND owner, ITableViewManager* manager, ITableDataManager& data,
                    ITableStoredRowInfo& rows, bool includeSummary) {
    WCHAR folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(owner, CSIDL_PERSONAL, nullptr, 0, folder)))
        return;
    // The empty first character tells the dialog that there is no name to start with. The buffer
    // has room for 255 characters and the terminator.
    WCHAR file[256] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
    // second null that ends the list.
    dialog.lpstrFilter = u"Tarvik Table View Text File (*.txt)\0*.txt\0"
                         u"CSV (Comma delimited) (*.csv)\0*.csv\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = 256;
    dialog.lpstrInitialDir = folder;
    dialog.lpstrTitle = u"Export Tarvik Table View Data";
    dialog.lpstrDefExt = u"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog))
        return;
    const Ovo::String name(file);
    const std::u16string path = name.ToU16String();
    const auto dot = path.rfind(u'.');
    // The name alone decides, not the filter picked in the dialog. Only what follows the last dot
    // counts: "run.1.csv" goes to the CSV export, "run.csv.txt" is written tab-separated.
    if (dot == std::u16string::npos || path.substr(dot + 1) != u"csv") {
        WriteTabSeparatedTable(owner, data, rows, name, includeSummary);
        return;
    }
    // The framework's CSV export says why when its file cannot be written.
    if (manager == nullptr) {
        TVF_Grid::ReportTableWriteFailure(owner, name, Ovo::String(u"The table has no grid to export."));
        return;
    }
    const auto text = ComPtr<IAutoOvoString>::Adopt(name.GetInterface());
    manager->ExportCsv(0, text.Get());
}

} // namespace Tarvik
