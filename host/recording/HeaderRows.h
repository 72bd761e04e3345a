#pragma once

// What a delimited text holds before and between its rows of numbers: labelled metadata lines, a
// row of channel names, a row of units under it, and clock times in the time column.

#include "host/recording/TextCells.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// Whether a line reads as a row of samples: split at its first tab, semicolon or comma (in that
/// order of preference; quotes respected), every cell a number (with a decimal point or comma), a
/// clock time or a missing sample ("", "NaN", "-"), and at least one cell not missing.
bool looksLikeDataRow(std::string_view line);

/// Whether a line is a labelled metadata line: its first cell (up to the first tab, semicolon or
/// comma) is a label followed by "=", or by ":" at its end or before a blank ("Interval=",
/// "Subject:", "Date: 2024-05-02"). A label is letters, digits, spaces and "_-./" (no brackets, so
/// that a header cell such as "Time (hh:mm:ss)" is none; nor is a unit "hh:mm:ss").
bool isLabelledLine(std::string_view line);

/// The unit a cell of a row of units holds: the cell, trimmed and without parentheses or square
/// brackets around it, when it holds no blanks or brackets inside, is no number and has at most 16
/// bytes ("mmHg", "uL", "mL/min", "%"; "" for an empty cell). Nothing when the cell is not a unit.
std::optional<std::string> unitCell(std::string_view cell);

/// The units of a row under the channel names, one per column (empty where a column has none), when
/// the line is one: as many cells as columns, none a number, each empty or a unit ("mmHg", "uL",
/// "mL/min", "%"; no blanks inside, optionally in parentheses or square brackets) and one at least
/// not empty.
std::optional<std::vector<std::string>> unitsRow(std::string_view line, char delimiter, std::size_t columns);

/// The text as UTF-8 when it is Windows-1252 (Latin-1 with the printable characters of 0x80-0x9F),
/// as exports from Windows write "µ" and "°"; nothing for a byte that code page leaves undefined.
std::optional<std::string> windows1252ToUtf8(std::string_view text);

/// A clock time "h:mm:ss" with an optional fraction after point ("10:15:02.250"), as seconds since
/// midnight written as a plain decimal (36902.250); hours of one to three digits, minutes and
/// seconds of two, below 60. Spaces around it are allowed. Nothing when the cell is not one.
std::optional<PlainDecimal> parseClockTime(std::string_view cell, char point);

/// Whether a time column's unit names clock times: "hh:mm:ss", with an optional ".sss" (any case).
bool isClockUnit(std::string_view unit);

} // namespace Vantrel
