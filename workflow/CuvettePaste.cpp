/*
 * Splits pasted text into lines and cells and stores them as well volumes and conductance
 * readings. The paste is turned on its side: a text line is one well, so it fills one column of
 * the table. ApplyCuvettePaste looks neither at badLine nor for negative volumes, so a caller has
 * to ask Readable and NegativePastedVolume first. It works out the final extent before storing, so
 * a refusal leaves both targets untouched.
 */
#include "workflow/CuvettePaste.h"

#include <algorithm>

#include "core/NumberText.h"
#include "core/NumericHelpers.h"

namespace Tarvik {

double ReadCuvetteCell(const std::u16string& text) {
    return GetWindowTextAsDouble(std::wstring(text.begin(), text.end()));
}

CuvettePaste ReadCuvettePaste(const std::u16string& text) {
    CuvettePaste paste;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        std::vector<std::u16string>& cells = paste.lines.emplace_back();
        // Ends only after the piece behind the last tab, so each line has at least one cell: "5"
        // and a tab give "5" and an empty cell.
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find(u'\t', from);
            cells.emplace_back(line.substr(from, tab == std::u16string_view::npos ? line.npos : tab - from));
            if (paste.badLine == 0 && IsNotANumberValue(ReadCuvetteCell(cells.back()))) {
                // The current line is already in the list, so its size is the line number from 1.
                paste.badLine = paste.lines.size();
                paste.badCell = cells.back();
            }
            if (tab == std::u16string_view::npos)
                break;
            from = tab + 1;
        }
        // After a final line end start equals the text's size, and the loop stops without adding
        // an empty line.
        start = end + 1;
    }
    return paste;
}

// Only a paste that starts in view column 1 reaches the volumes, and then only with the first cell
// of each line.
CuvettePasteCell NegativePastedVolume(const CuvettePaste& paste, std::uint32_t column) {
    if (column != 1)
        return {};
    for (std::size_t i = 0; i < paste.lines.size(); ++i) {
        if (paste.lines[i].empty())
            continue;
        const double volume = ReadCuvetteCell(paste.lines[i].front());
        if (!IsNaN(volume) && volume < 0.0)
            return {i + 1, paste.lines[i].front()};
    }
    return {};
}

CuvetteTableExtent CuvettePasteExtent(const CuvettePaste& paste, std::uint32_t row, std::uint32_t column,
                                      const CuvetteTable& table) {
    // The table's extent as the cells set one by one would grow it: a line is a column of the table,
    // its cells from the view's second column on the rows.
    CuvetteTableExtent extent{table.rows, table.columns};
    // Four cells in the second line (i = 1) of a paste at row 3, column 2 cover view columns 2 to
    // 5, so the table needs 2 + 4 - 2 = 4 rows and 3 + 1 = 4 columns. A line with nothing but a
    // volume (1 + 1 = 2) needs no room.
    for (std::size_t i = 0; i < paste.lines.size(); ++i)
        if (column + paste.lines[i].size() > 2) {
            extent.rows = std::max<std::uint64_t>(extent.rows, column + paste.lines[i].size() - 2);
            extent.columns = std::max<std::uint64_t>(extent.columns, row + i);
        }
    return extent;
}

bool ApplyCuvettePaste(const CuvettePaste& paste, std::uint32_t row, std::uint32_t column, double volumeScale,
                       double conductanceScale, std::vector<double>& volumes, CuvetteTable& table) {
    const CuvetteTableExtent extent = CuvettePasteExtent(paste, row, column, table);
    const bool grows = extent.rows > table.rows || extent.columns > table.columns;
    // The limit applies only to growth: a table already larger still takes a paste that fits
    // inside it.
    if (grows && extent.rows * extent.columns > kCuvettePasteMaxCells)
        return false;
    const bool readings = std::any_of(paste.lines.begin(), paste.lines.end(),
                                      [column](const auto& line) { return column + line.size() > 2; });
    if (readings)
        table.Grow(static_cast<std::uint32_t>(extent.rows), static_cast<std::uint32_t>(extent.columns));
    for (std::size_t i = 0; i < paste.lines.size(); ++i)
        for (std::size_t j = 0; j < paste.lines[i].size(); ++j) {
            const std::size_t r = row + i, c = column + j;
            const double shown = ReadCuvetteCell(paste.lines[i][j]);
            if (c == 1) {
                // Wells skipped on the way to row r get empty volumes.
                if (volumes.size() < r)
                    volumes.resize(r, EmptyValue());
                volumes[r - 1] = IsNaN(shown) ? shown : shown * volumeScale;
            } else {
                // View column 2 is table row 0 and view row 1 is table column 0, hence the swapped
                // indices and the different offsets.
                table.SetCell(static_cast<std::int32_t>(c) - 2, static_cast<std::int32_t>(r) - 1,
                              IsNaN(shown) ? shown : shown * conductanceScale);
            }
        }
    return true;
}

} // namespace Tarvik
