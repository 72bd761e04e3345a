/*
 * Exports a block of a grid's cells as separated text or into the Data Pad, and writes finished
 * table bytes to a file through the host. Both exports take their rows and columns from BlockOf,
 * their title line from Title and their cells from Cell, so they differ only in where the text
 * goes and in how a "no choice" cell appears. After each row they report to a Progress, and a
 * cancel ends the loop with the rows already written left in place. File writing is separate: it
 * takes ready bytes and reports a failure in a message box.
 */
#include "tableview/TableExport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "module/HostFiles.h"
#include "module/ModuleInstance.h"
#include "module/ProgressIndicator.h"
#include "platform/user/msgbox_api.h"
#include "platform/win32/modules.h"
#include "platform/win32/sysinfo.h"
#include "tableview/CellFlags.h"
#include "tableview/GridControl.h"
#include "tableview/GridSelection.h"

namespace TVF_Grid {
namespace {

// Tested on a column's row 0 cell; without this bit the column is exported with an empty title.
constexpr DWORD kTitleCell = 0x10;
constexpr UINT kCaptionText = 174;       // "Tarvik"
constexpr UINT kWriteFailedText = 22970; // "The table could not be written to %1."
// A flat estimate that CheckMemoryFor multiplies by the cell count; the real text lengths are not
// measured.
constexpr long long kBytesPerCell = 20;

// The client rows and columns of a block.
struct Block {
    // Client row numbers, the end not included. BlockOf keeps endRow at or above firstRow, so the
    // unsigned difference that callers take cannot wrap.
    DWORD firstRow = 0;
    DWORD endRow = 0;
    std::vector<DWORD> columns;
};

// Client rows are the option's inner rows plus the row origin, cut at the stored count. With
// origin 1, start 4, end 9 and 8 stored rows, the block is rows 5 to 7: first 5, end min(10, 8).
Block BlockOf(const GridControl& grid, const ExportOptions& o) {
    Block b;
    DWORD stored = 0;
    if (grid.RowSource() != nullptr)
        grid.RowSource()->GetRowCount(grid.TableId(), &stored);
    const DWORD origin = static_cast<DWORD>(std::max(grid.RowOrigin(), 0));
    if (!o.start.IsValid() || !o.end.IsValid()) {
        b.firstRow = origin;
        b.endRow = stored;
    } else {
        b.firstRow = static_cast<DWORD>(std::max(0, o.start.Inner())) + origin;
        b.endRow = std::min<DWORD>(static_cast<DWORD>(std::max(0, o.end.Inner())) + origin, stored);
    }
    // A start beyond the stored rows, or no row source (stored stays 0), becomes an empty block
    // here.
    b.endRow = std::max(b.endRow, b.firstRow);
    const SelectionRange& selection = grid.Selection().Range();
    // A valid cell selection settles the columns alone: includeRowLabels and the column origin are
    // not consulted, and the rows stay those of the options.
    if (grid.Selection().IsValid() && !grid.RowSelectionMode()) {
        for (int c = selection.colStart.index; c < selection.colEnd.index; ++c)
            b.columns.push_back(static_cast<DWORD>(c));
        return b;
    }
    DWORD count = 0;
    if (grid.DataSource() != nullptr)
        grid.DataSource()->GetColumnCount(grid.TableId(), &count);
    // With a column origin of 1 and 5 data columns this gives columns 1 to 4, or 0 to 4 with row
    // labels. Without a data source the count stays 0 and the block has no columns.
    for (DWORD c = o.includeRowLabels ? 0 : static_cast<DWORD>(std::max(grid.ColumnOrigin(), 0)); c < count;
         ++c)
        b.columns.push_back(c);
    return b;
}

Ovo::String Title(const GridControl& grid, DWORD column) {
    if (!(ReadCellFlags(grid.DataSource(), grid.TableId(), 0, column) & kTitleCell))
        return Ovo::String();
    return ReadCellText(grid.DataSource(), grid.TableId(), 0, column);
}

// The text a cell is exported with: a list cell's choice; with blankNoChoice a
// "<Select Channel>" cell is empty.
Ovo::String Cell(GridControl& grid, DWORD row, DWORD column, bool blankNoChoice) {
    Ovo::String text = ReadCellText(grid.DataSource(), grid.TableId(), row, column);
    if (text.IsEmpty())
        return text;
    const DWORD flags = ReadCellFlags(grid.DataSource(), grid.TableId(), row, column, 1);
    // The text of a choice cell is an index into the grid's choice list. A negative index, or one
    // the list lacks, exports as empty text rather than as the number.
    if (flags & kChoiceCell) {
        const std::int32_t index = ParseListIndex(text);
        const auto& choices = grid.ChoiceList();
        const auto it = index < 0 ? choices.end() : choices.find(index);
        text = it == choices.end() ? Ovo::String() : it->second;
    }
    // Comes after the lookup so that it also clears a text taken from the choice list.
    // CopySelection asks for this; AddToDataPad does not.
    if (blankNoChoice && (flags & kNoChoice))
        text = Ovo::String();
    return text;
}

// With separator ";" the cell a;b becomes "a;b" in quotes, and a cell holding one double quote
// becomes four of them: the doubled one inside the enclosing pair.
Ovo::String Quoted(const Ovo::String& cell, const Ovo::String& separator) {
    const std::u16string text = cell.ToU16String();
    const std::u16string sep = separator.ToU16String();
    // An empty separator has to be excluded, because find would match it at position 0 and every
    // cell would be quoted.
    if ((sep.empty() || text.find(sep) == std::u16string::npos) &&
        text.find_first_of(u"\"\r\n") == std::u16string::npos)
        return cell;
    std::u16string out = u"\"";
    for (char16_t c : text) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
    return Ovo::String(out.c_str());
}

// Shows the progress of a row; true when the user cancelled.
class Progress {
public:
    explicit Progress(const Ovo::String& caption) : mIndicator(caption, Ovo::String()) {}
    // The host is called only when the whole percent changes. With 1000 rows, row 1 reports 0,
    // rows 2 to 9 return at once and row 10 reports 1, so a cancel is seen at the next change.
    bool RowDone(DWORD done, DWORD total) {
        // Multiplying by 100.0 moves the sum to floating point, so a large row count cannot
        // overflow a DWORD.
        const int percent = total == 0 ? 100 : static_cast<int>(done * 100.0 / total);
        if (percent == mLast)
            return false;
        mLast = percent;
        if (mIndicator.SetPercent(percent))
            return true;
        const std::string digits = std::to_string(percent) + " %";
        mIndicator.SetText(Ovo::String(std::u16string(digits.begin(), digits.end()).c_str()));
        return false;
    }

private:
    Tarvik::ProgressIndicator mIndicator;
    // Below any real percent, so the first row reports even at 0.
    int mLast = -1;
};

// A cell that cannot be read counts as empty; a string handed out despite the failure is still
// released.
Ovo::String ReadPad(IDataPad& pad, LONG row, LONG column) {
    Ovo::String text;
    IAutoOvoString* out = nullptr;
    if (SUCCEEDED(pad.GetCellText(0, 0, row, column, &out)))
        text.AssignAndRelease(out);
    else if (out != nullptr)
        out->Release();
    return text;
}

HRESULT WritePad(IDataPad& pad, LONG row, LONG column, const Ovo::String& text) {
    IAutoOvoString* value = text.GetInterface();
    const HRESULT hr = pad.SetCellText(0, 0, row, column, value, 0xFFFF);
    if (value != nullptr)
        value->Release();
    return hr;
}

// The row after the first two empty rows in a row, over the columns A to Z and those a block of
// `columns` columns writes.
LONG FreeRow(IDataPad& pad, LONG columns) {
    // A block wider than the usual search width must have all its columns checked, or it could
    // land on cells further right.
    const LONG searched = std::max(kDataPadSearchedColumns, columns);
    int empty = 0;
    for (LONG r = 0; r < kDataPadRows; ++r) {
        bool blank = true;
        for (LONG c = 0; c < searched && blank; ++c)
            blank = ReadPad(pad, r, c).IsEmpty();
        // A single empty row between filled ones does not count, since the next filled row resets
        // the run. With rows 0 to 4 filled and the rest empty, row 6 is returned and row 5 stays
        // as a gap.
        empty = blank ? empty + 1 : 0;
        if (empty == 2)
            return r;
    }
    // No free place: one past the last row, which AddToDataPad tests for before it writes.
    return kDataPadRows;
}

} // namespace

HRESULT CheckMemoryFor(long long rows, long long columns) {
    // Passing -1 for both sizes asks Windows to trim the process's working set; it sets no new
    // limits.
    if (!SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1)))
        return HRESULT_FROM_WIN32(GetLastError());
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return HRESULT_FROM_WIN32(GetLastError());
    // Negative counts are taken as 0. For 1000 rows and 10 columns this is 200000 bytes, compared
    // with the free address space of the process, not with physical memory.
    const long long needed = std::max(0LL, rows) * std::max(0LL, columns) * kBytesPerCell;
    return static_cast<ULONGLONG>(needed) > status.ullAvailVirtual ? E_OUTOFMEMORY : S_OK;
}

void CopySelection(GridControl& grid, Ovo::String& text, const ExportOptions& options,
                   const Ovo::String& separator, bool quote) {
    Progress progress(Ovo::String(u"Copying"));
    const Block b = BlockOf(grid, options);
    // Titles and cells share this step, so a line of n cells has n - 1 separators and one CR LF. A
    // block without columns adds no text, not even line ends.
    auto append = [&](const Ovo::String& cell, bool last) {
        text += quote ? Quoted(cell, separator) : cell;
        text += last ? Ovo::String(u"\r\n") : separator;
    };
    if (options.includeTitles)
        for (std::size_t i = 0; i < b.columns.size(); ++i)
            append(Title(grid, b.columns[i]), i + 1 == b.columns.size());
    for (DWORD row = b.firstRow; row < b.endRow; ++row) {
        for (std::size_t i = 0; i < b.columns.size(); ++i)
            append(Cell(grid, row, b.columns[i], true), i + 1 == b.columns.size());
        if (progress.RowDone(row - b.firstRow + 1, b.endRow - b.firstRow))
            break;
    }
}

HRESULT AddToDataPad(GridControl& grid, IDataPad& pad, const ExportOptions& options) {
    try {
        const Block b = BlockOf(grid, options);
        // Widened before the subtraction so that it runs in 64 bits; the extra row stands for the
        // title line, whether or not it is asked for.
        const HRESULT memory = CheckMemoryFor(static_cast<long long>(b.endRow) - b.firstRow + 1,
                                              static_cast<long long>(b.columns.size()));
        if (memory != S_OK)
            return memory;
        Progress progress(Ovo::String(u"Adding to Data Pad"));
        // Every column goes to the pad: a cell it refuses (a block wider than the sheet) fails the export.
        const auto columns = static_cast<LONG>(b.columns.size());
        LONG at = FreeRow(pad, columns);
        // On a full pad the titles are skipped, and the first row of the block then returns
        // S_FALSE.
        if (options.includeTitles && at < kDataPadRows) {
            for (LONG i = 0; i < columns; ++i)
                if (const HRESULT hr =
                        WritePad(pad, at, i, Title(grid, b.columns[static_cast<std::size_t>(i)]));
                    FAILED(hr))
                    return hr;
            ++at;
        }
        for (DWORD row = b.firstRow; row < b.endRow; ++row) {
            if (at >= kDataPadRows)
                return S_FALSE;
            for (LONG i = 0; i < columns; ++i)
                if (const HRESULT hr =
                        WritePad(pad, at, i, Cell(grid, row, b.columns[static_cast<std::size_t>(i)], false));
                    FAILED(hr))
                    return hr;
            ++at;
            // A cancel still returns S_OK, so the caller cannot tell it from a complete export.
            if (progress.RowDone(row - b.firstRow + 1, b.endRow - b.firstRow))
                break;
        }
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

bool WriteTableFile(HWND owner, const Ovo::String& name, std::string_view bytes) {
    Ovo::String why;
    if (Tarvik::WriteFileThroughHost(name, bytes, why))
        return true;
    ReportTableWriteFailure(owner, name, why);
    return false;
}

void ReportTableWriteFailure(HWND owner, const Ovo::String& name, const Ovo::String& why) {
    // Only the first %1 is replaced, and in one step, so a file name that itself contains %1 is
    // shown unchanged.
    std::u16string text = Tarvik::LoadModuleString(kWriteFailedText).ToU16String();
    if (const auto at = text.find(u"%1"); at != std::u16string::npos)
        text.replace(at, 2, name.ToU16String());
    if (!why.IsEmpty())
        text += u"\n\n" + why.ToU16String();
    MessageBoxW(owner, text.c_str(), Tarvik::LoadModuleString(kCaptionText).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

} // namespace TVF_Grid
