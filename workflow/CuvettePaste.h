#pragma once
// A paste into the cuvette calibration view's well table: lines of tab-separated cells (line ends
// "\r\n" or "\n", a last empty line not counted), placed from a cell of the view on. The view's first
// column holds the wells' volumes, each further column one reading of conductance of every well; a
// view row is a well, so a view column from the second on is a row of the CuvetteTable and a view row
// one of its columns.

#include <cstdint>
#include <string>
#include <vector>

#include "workflow/CuvetteTable.h"

namespace Tarvik {

struct CuvettePaste {
    std::vector<std::vector<std::u16string>> lines; // the cells of each line
    std::size_t badLine = 0;                        // the first line (from 1) with a cell that is no number
    std::u16string badCell;                         // that cell; none when every cell reads

    bool Readable() const { return badLine == 0; }
};

// A cell's text as an edit field reads it: a number, the empty value or the not-a-number value.
double ReadCuvetteCell(const std::u16string& text);

// The text's lines and cells, each cell read as ReadCuvetteCell reads it; the first cell that is no
// number is named.
CuvettePaste ReadCuvettePaste(const std::u16string& text);

// The most cells a paste may grow the table to, far beyond any calibration's wells and readings: a
// text pasted by mistake, such as a recording's columns, would otherwise lay out gigabytes of empty
// cells, and the view would take minutes over millions.
inline constexpr std::uint64_t kCuvettePasteMaxCells = std::uint64_t{1} << 16;

// The first line (from 1) whose cell would land in the view's volume column, pasted from view column
// column (from 1) on, with a negative volume, and that cell; line 0 when none has. A well holds no
// negative volume, typed or pasted.
struct CuvettePasteCell {
    std::size_t line = 0;
    std::u16string text;
};
CuvettePasteCell NegativePastedVolume(const CuvettePaste& paste, std::uint32_t column);

// The rows and columns of the table once the paste is stored from view cell (row, column) on.
struct CuvetteTableExtent {
    std::uint64_t rows = 0;
    std::uint64_t columns = 0;
};
CuvetteTableExtent CuvettePasteExtent(const CuvettePaste& paste, std::uint32_t row, std::uint32_t column,
                                      const CuvetteTable& table);

// Stores a readable paste from view cell (row, column) on (both from 1): the volumes times
// volumeScale, the readings times conductanceScale, into base units; the empty and the not-a-number
// value as they are. The table grows once to take every reading, so that the paste takes time in
// proportion to its cells. A paste that would grow the table beyond kCuvettePasteMaxCells cells is
// refused: false, and nothing is stored.
bool ApplyCuvettePaste(const CuvettePaste& paste, std::uint32_t row, std::uint32_t column, double volumeScale,
                       double conductanceScale, std::vector<double>& volumes, CuvetteTable& table);

} // namespace Tarvik
