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
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find(u'\t', from);
            cells.emplace_back(line.substr(from, tab == std::u16string_view::npos ? line.npos : tab - from));
            if (paste.badLine == 0 && IsNotANumberValue(ReadCuvetteCell(cells.back()))) {
                paste.badLine = paste.lines.size();
                paste.badCell = cells.back();
            }
            if (tab == std::u16string_view::npos)
                break;
            from = tab + 1;
        }
        start = end + 1;
    }
    return paste;
}

void ApplyCuvettePaste(const CuvettePaste& paste, std::uint32_t row, std::uint32_t column, double volumeScale,
                       double conductanceScale, std::vector<double>& volumes, CuvetteTable& table) {
    // The table's extent as the cells set one by one would grow it.
    std::size_t tableRows = 0, tableColumns = 0;
    for (std::size_t i = 0; i < paste.lines.size(); ++i)
        if (column + paste.lines[i].size() > 2) {
            tableRows = std::max(tableRows, column + paste.lines[i].size() - 2);
            tableColumns = row + i;
        }
    if (tableRows > 0)
        table.Grow(static_cast<std::uint32_t>(tableRows), static_cast<std::uint32_t>(tableColumns));
    for (std::size_t i = 0; i < paste.lines.size(); ++i)
        for (std::size_t j = 0; j < paste.lines[i].size(); ++j) {
            const std::size_t r = row + i, c = column + j;
            const double shown = ReadCuvetteCell(paste.lines[i][j]);
            if (c == 1) {
                if (volumes.size() < r)
                    volumes.resize(r, EmptyValue());
                volumes[r - 1] = IsNaN(shown) ? shown : shown * volumeScale;
            } else {
                table.SetCell(static_cast<std::int32_t>(c) - 2, static_cast<std::int32_t>(r) - 1,
                              IsNaN(shown) ? shown : shown * conductanceScale);
            }
        }
}

} // namespace Tarvik
