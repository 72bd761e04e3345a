// A paste into the cuvette calibration view's well table, whatever the clipboard holds: the text is
// read into lines of cells, and a paste with a cell that is no number names it and stores nothing;
// otherwise every cell lands at its place (a volume in the view's first column, a reading in the
// table), scaled, the other cells as they were, the same as the cells stored one by one give; in time
// proportional to the text (it grew the table once for each cell before: minutes for a recording's
// column pasted by mistake). A paste that would grow the table beyond the cells it may hold is refused
// and stores nothing.

#include "core/NumericHelpers.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "workflow/CuvettePaste.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Tarvik;

// Pastes of more lines than this grow the table of the cells stored one by one to its extent first.
constexpr std::size_t kLinesStoredOneByOne = 64;

bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameTables(const CuvetteTable& a, const CuvetteTable& b) {
    return a.rows == b.rows && a.columns == b.columns && a.cells.size() == b.cells.size() &&
           (a.cells.empty() ||
            std::memcmp(a.cells.data(), b.cells.data(), a.cells.size() * sizeof(double)) == 0);
}

} // namespace

// The first bytes: the cell the paste starts at (row and column, from 1), the table and volumes held
// before (their size); the rest the clipboard's text, two bytes a character.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    const std::uint32_t row = 1 + in.byte() % 16, column = 1 + in.byte() % 16;
    CuvetteTable before;
    for (std::int32_t r = 0, rows = in.byte() % 6; r < rows; ++r)
        for (std::int32_t c = 0, columns = in.byte() % 6; c < columns; ++c)
            before.SetCell(r, c, 100.0 * r + c);
    const std::vector<double> volumesBefore(in.byte() % 8, 5.0);
    const std::string_view rest = in.rest();
    std::u16string text;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        text += static_cast<char16_t>(static_cast<std::uint8_t>(rest[i]) |
                                      (static_cast<std::uint8_t>(rest[i + 1]) << 8));
    constexpr double kVolumeScale = 1e-6, kConductanceScale = 1e-3;

    CuvettePaste paste;
    Fuzz::withinBudget("reading the paste", size, std::chrono::milliseconds(20), std::chrono::microseconds(3),
                       [&] { paste = ReadCuvettePaste(text); });
    if (!paste.Readable()) {
        FUZZ_CHECK(paste.badLine >= 1 && paste.badLine <= paste.lines.size(), "the bad cell's line is named");
        FUZZ_CHECK(IsNotANumberValue(ReadCuvetteCell(paste.badCell)), "the cell named is no number");
        return 0;
    }
    // The table's extent once every reading is stored: a line is a column of the table, its readings
    // (view columns from the second on) rows.
    std::uint64_t rows = 0, columns = 0;
    for (std::size_t i = 0; i < paste.lines.size(); ++i)
        if (column + paste.lines[i].size() > 2) {
            rows = std::max<std::uint64_t>(rows, column + paste.lines[i].size() - 2);
            columns = row + i;
        }
    const bool grows = rows > before.rows || columns > before.columns;
    const std::uint64_t cells =
        std::max<std::uint64_t>(rows, before.rows) * std::max<std::uint64_t>(columns, before.columns);
    const bool tooLarge = grows && cells > kCuvettePasteMaxCells;
    // Storing takes time in proportion to the text and to the table it lays out (a few lines of many
    // cells make a table of their product).
    std::vector<double> volumes = volumesBefore;
    CuvetteTable table = before;
    bool stored = false;
    Fuzz::withinBudget("storing the paste", size + (tooLarge ? 0 : cells), std::chrono::milliseconds(20),
                       std::chrono::microseconds(1), [&] {
                           volumes = volumesBefore;
                           table = before;
                           stored = ApplyCuvettePaste(paste, row, column, kVolumeScale, kConductanceScale,
                                                      volumes, table);
                       });
    FUZZ_CHECK(stored == !tooLarge, "a paste is refused exactly when it grows the table beyond its cells");
    if (!stored) {
        FUZZ_CHECK(sameTables(table, before) && volumes == volumesBefore, "a paste too large stores nothing");
        return 0;
    }
    // The same cells stored one by one. Each line is a column of the table, which a cell stored
    // beyond it grows one column at a time: a long paste grows it to its extent first (as a cell
    // stored at that corner would), so that the check takes time in proportion to the table.
    std::vector<double> oneByOne = volumesBefore;
    CuvetteTable slow = before;
    if (paste.lines.size() > kLinesStoredOneByOne && rows > 0)
        slow.SetCell(
            static_cast<std::int32_t>(rows) - 1, static_cast<std::int32_t>(columns) - 1,
            before.GetCell(static_cast<std::int32_t>(columns) - 1, static_cast<std::int32_t>(rows) - 1));
    for (std::size_t i = 0; i < paste.lines.size(); ++i)
        for (std::size_t j = 0; j < paste.lines[i].size(); ++j) {
            const std::size_t r = row + i, c = column + j;
            const double shown = ReadCuvetteCell(paste.lines[i][j]);
            FUZZ_CHECK(!IsNotANumberValue(shown), "a readable paste holds numbers or empty cells");
            if (c == 1) {
                if (oneByOne.size() < r)
                    oneByOne.resize(r, EmptyValue());
                oneByOne[r - 1] = IsNaN(shown) ? shown : shown * kVolumeScale;
                continue;
            }
            const double stored = IsNaN(shown) ? shown : shown * kConductanceScale;
            slow.SetCell(static_cast<std::int32_t>(c) - 2, static_cast<std::int32_t>(r) - 1, stored);
            FUZZ_CHECK(same(table.GetCell(static_cast<std::int32_t>(r) - 1, static_cast<std::int32_t>(c) - 2),
                            stored),
                       "a reading lands at its place");
        }
    FUZZ_CHECK(sameTables(table, slow), "the paste gives the table the cells stored one by one give");
    FUZZ_CHECK(oneByOne.size() == volumes.size(), "the volumes are as long as stored one by one");
    for (std::size_t v = 0; v < volumes.size(); ++v)
        FUZZ_CHECK(same(volumes[v], oneByOne[v]), "each volume as stored one by one");
    return 0;
}
