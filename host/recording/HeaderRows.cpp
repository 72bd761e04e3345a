/*
 * Judges single lines and cells of delimited text by their form alone: a data row, a labelled
 * line, a row of units or a clock time. Row tests first split the line into cells and then put
 * each cell through the small cell tests, so a change to one cell test shifts several verdicts. A
 * text that does not fit comes back as false or an empty optional, with no position or reason.
 * Nothing is kept between calls, so they can come in any order.
 */
#include "host/recording/HeaderRows.h"

#include "host/recording/TextCells.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Vantrel {

namespace {

// The comma comes last because it may be a decimal mark: "1,5;2,5" has to split at the semicolon
// into two numbers, not at the commas into three cells.
constexpr char kDelimiters[] = {'\t', ';', ','};

bool isMissingCell(std::string_view cell) {
    cell = trimSpaces(cell);
    return cell.empty() || cell == "-" || equalsIgnoringCase(cell, "nan") ||
           equalsIgnoringCase(cell, "-nan") || equalsIgnoringCase(cell, "+nan");
}

// Tries the cell as written, then with commas turned into points, so "1,5" passes as 1.5. The
// value is dropped; only the verdict counts.
bool isNumberCell(std::string_view cell) {
    double value = 0.0;
    if (parseNumberCell(cell, value))
        return true;
    std::string pointed(cell);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return pointed != cell && parseNumberCell(pointed, value);
}

// The first of tab, semicolon and comma that the line holds; 0 for none.
char delimiterOf(std::string_view line) {
    for (const char c : kDelimiters)
        if (line.find(c) != std::string_view::npos)
            return c;
    return 0;
}

// A line without a delimiter is one cell, taken as it stands. ok is false when the split fails,
// which an empty result alone would not tell.
std::vector<std::string> cellsOf(std::string_view line, bool& ok) {
    const char delimiter = delimiterOf(line);
    if (delimiter == 0) {
        ok = true;
        return {std::string(line)};
    }
    std::int32_t bad = 0;
    auto cells = splitHeaderCells(line, delimiter, bad);
    ok = cells.has_value();
    return cells.value_or(std::vector<std::string>{});
}

// Accepts 00 to 59, for minutes and seconds. The value is also written when it is out of range, so
// use it only after true.
bool twoDigits(std::string_view text, std::size_t at, int& value) {
    if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return value < 60;
}

} // namespace

// Missing cells are neutral, but at least one number or clock time is needed: "NaN;1,5" is data,
// "NaN;-" is not, and one word among the numbers refuses the line.
bool looksLikeDataRow(std::string_view line) {
    bool ok = false;
    const std::vector<std::string> cells = cellsOf(line, ok);
    if (!ok)
        return false;
    bool any = false;
    for (const std::string& cell : cells) {
        if (isMissingCell(cell))
            continue;
        if (!isNumberCell(cell) && !parseClockTime(cell, '.') && !parseClockTime(cell, ','))
            return false;
        any = true;
    }
    return any;
}

bool isLabelledLine(std::string_view line) {
    std::string_view cell = line.substr(0, std::min(line.find_first_of("\t;,"), line.size()));
    cell = trimSpaces(cell);
    if (cell.size() > 1 && cell.front() == '"')
        cell.remove_prefix(1);
    const auto mark = cell.find_first_of("=:");
    // A label needs text before its mark.
    if (mark == 0 || mark == std::string_view::npos)
        return false;
    // "Date: 2024" and "Subject:" are labels, "hh:mm:ss" is none.
    if (cell[mark] == ':' && mark + 1 < cell.size() && cell[mark + 1] != ' ')
        return false;
    const std::string_view label = cell.substr(0, mark);
    const bool letters = std::any_of(label.begin(), label.end(),
                                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    return letters && std::all_of(label.begin(), label.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return std::isalnum(u) || u >= 0x80 || c == ' ' || c == '_' || c == '-' || c == '.' ||
                      c == '/';
           });
}

// Strips one pair of brackets, so "(mmHg)" gives "mmHg". An empty cell gives an empty string, a
// column without a unit, which differs from nullopt, a cell that cannot be a unit. The limit of 16
// counts bytes, not characters.
std::optional<std::string> unitCell(std::string_view cell) {
    std::string_view unit = trimSpaces(cell);
    if (unit.size() >= 2 &&
        ((unit.front() == '(' && unit.back() == ')') || (unit.front() == '[' && unit.back() == ']')))
        unit = trimSpaces(unit.substr(1, unit.size() - 2));
    // "NaN" and "-" under a name are a first row of missing samples, not units.
    if (unit.find_first_of(" \t()[]\"") != std::string_view::npos || isNumberCell(unit) || unit.size() > 16 ||
        (!unit.empty() && isMissingCell(unit)))
        return std::nullopt;
    return std::string(unit);
}

std::optional<std::vector<std::string>> unitsRow(std::string_view line, char delimiter, std::size_t columns) {
    std::int32_t bad = 0;
    auto cells = splitHeaderCells(line, delimiter, bad);
    if (!cells || cells->size() != columns)
        return std::nullopt;
    bool any = false;
    std::vector<std::string> units;
    for (const std::string& cell : *cells) {
        auto unit = unitCell(cell);
        if (!unit)
            return std::nullopt;
        any = any || !unit->empty();
        units.push_back(std::move(*unit));
    }
    // A row of nothing but empty cells names no units.
    if (!any)
        return std::nullopt;
    return units;
}

std::optional<std::string> windows1252ToUtf8(std::string_view text) {
    // 0x80 to 0x9F; 0 where the code page defines no character.
    static constexpr std::array<char16_t, 32> kHigh = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside the table's range the byte value is already the code point.
        const char16_t code = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
        if (code == 0)
            return std::nullopt;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Three bytes are enough, as every table entry fits in 16 bits: 0x80 maps to 0x20AC
            // and becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// Gives the time in seconds as an integer with a count of decimals, free of rounding:
// "01:02:03.25" becomes 3723, then 372325 with 2 decimals. Hours take one to three digits and may
// pass 24.
std::optional<PlainDecimal> parseClockTime(std::string_view cell, char point) {
    cell = trimSpaces(cell);
    const auto colon = cell.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon > 3)
        return std::nullopt;
    std::uint64_t hours = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(cell[i])))
            return std::nullopt;
        hours = hours * 10 + static_cast<std::uint64_t>(cell[i] - '0');
    }
    int minutes = 0, seconds = 0;
    // The order matters: each test proves that the index the next one reads lies inside the cell.
    if (!twoDigits(cell, colon + 1, minutes) || colon + 3 >= cell.size() || cell[colon + 3] != ':' ||
        !twoDigits(cell, colon + 4, seconds))
        return std::nullopt;
    PlainDecimal time;
    time.digits =
        (hours * 60 + static_cast<std::uint64_t>(minutes)) * 60 + static_cast<std::uint64_t>(seconds);
    std::size_t at = colon + 6;
    if (at < cell.size()) {
        if (cell[at] != point || at + 1 == cell.size())
            return std::nullopt;
        for (++at; at < cell.size(); ++at) {
            // Nine decimals at most keep 999:59:59.999999999 near 3.6e15, well within 64 bits.
            if (!std::isdigit(static_cast<unsigned char>(cell[at])) || time.decimals == 9)
                return std::nullopt;
            time.digits = time.digits * 10 + static_cast<std::uint64_t>(cell[at] - '0');
            ++time.decimals;
        }
    }
    return time;
}

bool isClockUnit(std::string_view unit) {
    return equalsIgnoringCase(unit, "hh:mm:ss") || equalsIgnoringCase(unit, "h:mm:ss") ||
           (unit.size() > 9 && equalsIgnoringCase(unit.substr(0, 9), "hh:mm:ss.") &&
            std::all_of(unit.begin() + 9, unit.end(), [](char c) { return c == 's' || c == 'S'; }));
}

} // namespace Vantrel
