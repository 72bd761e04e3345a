#pragma once
// The haemodynamics table's "Export...": the user chooses a file in the save
// dialog (starting in the documents folder); a name ending in "csv" goes to the
// table framework's CSV export, any other is written as tab-separated text.
//
// Tab-separated text: the main grid's rows (title row first), then, with the
// summary, an empty line and the summary grid's five rows; cells joined by TAB,
// each line ended by CR LF, in UTF-8 without a byte-order mark, as the host's
// own table files. The host's progress indicator shows the percentage of rows
// written and may cancel after any row.
//
// The file is written through the host once its text is complete: a file there is replaced only by
// the whole new one, and a cancel or a file that cannot be written (reported in a message box with
// why) leaves it as it was.

#include "core/String.h"
#include "tableview/TableInterfaces.h"

struct HWND__;

namespace Tarvik {

enum class TableExportResult { Written, Cancelled, Failed };

// A file that cannot be written is reported in a message box over owner (may be null).
TableExportResult WriteTabSeparatedTable(HWND__* owner, ITableDataManager& data, ITableStoredRowInfo& rows,
                                         const Ovo::String& fileName, bool includeSummary);

// The export command: the save dialog, then the writer the name asks for. A failed write is reported
// in a message box over owner. Nothing happens when the documents folder is unknown or the dialog is
// cancelled.
void RunTableExport(HWND__* owner, ITableViewManager* manager, ITableDataManager& data,
                    ITableStoredRowInfo& rows, bool includeSummary);

} // namespace Tarvik
