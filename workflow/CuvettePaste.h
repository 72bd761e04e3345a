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

// Stores a readable paste from view cell (row, column) on (both from 1): the volumes times
// volumeScale, the readings times conductanceScale, into base units; the empty and the not-a-number
// value as they are. The table grows once to take every reading, so that the paste takes time in
// proportion to its cells.
void ApplyCuvettePaste(const CuvettePaste& paste, std::uint32_t row, std::uint32_t column, double volumeScale,
                       double conductanceScale, std::vector<double>& volumes, CuvetteTable& table);

} // namespace Tarvik
