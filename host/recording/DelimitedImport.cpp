#include "host/recording/DelimitedImport.h"

#include "host/files/ReadScale.h"
#include "host/files/RegularFile.h"
#include "host/recording/HeaderRows.h"
#include "host/recording/ParallelRows.h"
#include "host/recording/TextCells.h"
#include "host/recording/TimeAxis.h"
#include "host/recording/TimeColumn.h"
#include "host/recording/Workers.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>
#include <span>
#include <system_error>
#include <utility>

namespace Vantrel {

namespace {

constexpr std::size_t kNoColumn = std::numeric_limits<std::size_t>::max();
constexpr char kCandidates[] = {'\t', ';', ','}; // in order of preference
// A step of the time column longer than this many typical steps starts a new block.
constexpr double kBlockGap = 4.0;
// Channel names and units are shown in the module's dialogs and tables; longer ones are refused.
constexpr std::size_t kLongestName = 1000; // characters
// A line longer than this is refused as soon as it is read that far: a header row of names of the
// longest length fits, and a row of numbers is far shorter.
constexpr std::size_t kLongestLine = 4 * 1024 * 1024; // bytes
constexpr std::size_t kMostRows = static_cast<std::size_t>(std::numeric_limits<Tick>::max());
// Lines before the first row of numbers that are looked at to find the header among metadata.
constexpr std::size_t kMostPreambleLines = 1000;
constexpr double kDay = 86400.0;
// Rows fewer than this (divided by the read scale) are looked at by one thread.
constexpr std::size_t kManyRows = 1 << 16;
constexpr std::string_view kHeaderExample = "\"Time (s),Pressure (mmHg),Volume (uL)\"";

struct Failure {
    ImportError error;
};

// The characters of UTF-8 text: the bytes that do not continue one.
std::size_t utf8Length(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

[[noreturn]] void fail(std::int64_t line, std::size_t column, std::string message, bool needsRate = false) {
    throw Failure{{line, static_cast<std::int32_t>(column), std::move(message), needsRate}};
}

bool isBlank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

// A cell that stands for a missing sample: empty, "-", or "NaN" in any case.
bool isMissing(std::string_view cell) {
    const auto first = cell.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return true;
    cell = cell.substr(first, cell.find_last_not_of(' ') - first + 1);
    if (cell == "-")
        return true;
    if (cell.front() == '-' || cell.front() == '+')
        cell.remove_prefix(1);
    return equalsIgnoringCase(cell, "nan");
}

// A character other than the three delimiters that seems to separate the values of a row.
std::optional<char> foreignSeparator(std::string_view row) {
    const auto first = row.find_first_not_of(' ');
    const auto last = row.find_last_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    for (const char c : row.substr(first, last - first + 1))
        if (c == ' ' ||
            (std::ispunct(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '-' && c != '"'))
            return c;
    return std::nullopt;
}

struct Header {
    std::int64_t line = 0;
    std::vector<ChannelInfo> columns; // every column of the text, the time column too
    std::size_t timeColumn = kNoColumn;
    double timeScale = 1.0;             // seconds per unit of the time column
    std::string text;                   // the line as written, so that a repetition of it is known
    std::optional<std::string> units;   // the row of units under it, as written
    std::size_t trailingDelimiters = 0; // delimiters the line ends in after its last name
};

// A line kept while the header is looked for.
struct NumberedLine {
    std::int64_t number = 0;
    std::string text;
    bool afterBlank = false; // a blank line came before it: as a row it starts a block
};

// What precedes the first row of numbers, sorted out: the header, the units under it and the rows
// to read before the rest of the text.
struct Preamble {
    NumberedLine header;
    std::optional<NumberedLine> units;
    std::vector<NumberedLine> rows;
    std::vector<NumberedLine> notes; // comments and metadata lines, in the file's order
    char delimiter = ',';
};

// Consecutive data rows that make one record.
struct Block {
    std::int64_t firstLine = 0; // the line of its first row
    std::size_t firstRow = 0;   // the index of its first row among all rows
    std::size_t rows = 0;
};

// Numbers written with a decimal comma: a cell of the first data row holds a comma (which is not
// the delimiter, or lies inside quotes) and none holds a point.
// The first cell of the first row that holds both a point and a comma, as a number with a thousands
// separator does ("106.134,211"), and its column from 1; none where no cell does. The first row decides
// the decimal style, and such a cell has both.
std::optional<std::pair<std::size_t, std::string>> thousandsSeparated(std::string_view firstRow,
                                                                      char delimiter) {
    std::int32_t badColumn = 0;
    const auto cells = splitHeaderCells(firstRow, delimiter, badColumn);
    for (std::size_t c = 0; cells && c < cells->size(); ++c)
        if (const std::string& cell = (*cells)[c];
            cell.find('.') != std::string::npos && cell.find(',') != std::string::npos)
            return std::pair{c + 1, cell};
    return std::nullopt;
}

bool usesDecimalComma(std::string_view firstRow, char delimiter) {
    std::int32_t badColumn = 0;
    const auto cells = splitHeaderCells(firstRow, delimiter, badColumn);
    bool comma = false;
    for (const std::string& cell : cells.value_or(std::vector<std::string>{})) {
        if (cell.find('.') != std::string::npos)
            return false;
        comma = comma || cell.find(',') != std::string::npos;
    }
    return comma;
}

// How often each value of a time column's steps occurs, while they take few values (at most
// kMostValues): a regular column's steps take a handful, the printed times' rounding aside. The table
// starts small and grows with the values, so that a count for each part of a column costs little.
class StepCounts {
public:
    bool ok() const { return mOk; }
    void add(double step) { add(std::bit_cast<std::uint64_t>(step), 1); }
    // Adds the other's counts to these.
    void add(const StepCounts& other) {
        if (!other.mOk)
            mOk = false;
        for (const Entry& entry : other.mEntries)
            if (entry.count > 0 && mOk)
                add(entry.key, entry.count);
    }
    // The value at index n of the steps in ascending order.
    double nth(std::size_t n) const {
        std::vector<std::pair<double, std::size_t>> values;
        for (const Entry& entry : mEntries)
            if (entry.count > 0)
                values.emplace_back(std::bit_cast<double>(entry.key), entry.count);
        std::sort(values.begin(), values.end());
        for (const auto& [value, count] : values) {
            if (n < count)
                return value;
            n -= count;
        }
        return values.back().first;
    }

private:
    struct Entry {
        std::uint64_t key = 0;
        std::size_t count = 0;
    };

    void add(std::uint64_t key, std::size_t count) {
        if (!mOk)
            return;
        const std::size_t mask = mEntries.size() - 1;
        for (std::size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
            Entry& entry = mEntries[slot];
            if (entry.count == 0) {
                if (++mUsed > kMostValues) {
                    mOk = false;
                    return;
                }
                if (2 * mUsed > mEntries.size()) {
                    --mUsed;
                    grow();
                    add(key, count);
                    return;
                }
                entry.key = key;
            } else if (entry.key != key) {
                continue;
            }
            entry.count += count;
            return;
        }
    }
    std::size_t slotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >>
                                        (64 - std::countr_zero(mEntries.size())));
    }
    void grow() {
        std::vector<Entry> entries(2 * mEntries.size());
        std::swap(entries, mEntries);
        mUsed = 0;
        for (const Entry& entry : entries)
            if (entry.count > 0)
                add(entry.key, entry.count);
    }

    static constexpr std::size_t kMostValues = 2048;
    std::vector<Entry> mEntries = std::vector<Entry>(16);
    std::size_t mUsed = 0;
    bool mOk = true;
};

// Whether a line holds nothing but white space.
bool isWhiteSpace(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}
class Importer {
public:
    // copied: the text the lines are read from, where its bytes can be copied.
    Importer(LineReader& lines, const ImportOptions& options, const CopiedText* copied)
        : mLines(lines), mOptions(options), mPlainRows(copied) {}

    Recording run();

private:
    std::optional<std::string_view> nextLine();
    Preamble readPreamble();
    Preamble sortPreamble(std::vector<NumberedLine> held, std::optional<NumberedLine> data) const;
    static std::vector<std::string> notesOf(const Preamble& preamble);
    char chooseDelimiter(std::string_view header, std::string_view firstRow, std::int64_t firstRowLine) const;
    Header parseHeader(const Preamble& preamble) const;
    std::vector<std::string> headerCells(const NumberedLine& line, char delimiter) const;
    void findTimeColumn(Header& header) const;
    void readRows(const std::vector<NumberedLine>& rows, char delimiter);
    const std::vector<bool>& unkeptColumns();
    void readPlainRows(char delimiter);
    bool skipBetweenBlocks(std::string_view line, char delimiter);
    void readLine(std::string_view line, std::int64_t number, char delimiter);
    void readRow(std::string_view line, char delimiter);
    void readQuotedRow(std::string_view line, char delimiter);
    bool takeNumber(std::size_t column, const PlainDecimal& number);
    void takeCell(std::size_t column, std::string_view cell);
    void takeClockTime(std::size_t column, std::string_view cell);
    template <class T> bool readNumber(std::string_view cell, T& value);
    [[noreturn]] void raggedRow(std::size_t cells) const;
    std::string_view withoutTrailingDelimiters(std::string_view line, char delimiter) const;
    [[noreturn]] void badCell(std::size_t column, std::string_view cell) const;
    void splitAtTimeBreaks();
    void rejoinSteadySteps(std::vector<Block>& blocks, std::size_t first, const Block& block) const;
    std::optional<double> regularPeriod(const Block& block) const;
    double typicalStep(std::span<const Block> blocks) const;
    double blockPeriod(const Block& block, double typical, std::optional<double> regular) const;
    Recording makeRecording(const std::vector<double>& periods);
    Workers* workers() const;

    LineReader& mLines;
    const ImportOptions& mOptions;
    Header mHeader;
    bool mDecimalComma = false;
    std::string mCell;         // a cell with its decimal comma made a point
    std::int64_t mLine = 0;    // of the row being read
    bool mNewBlock = true;     // the next row starts a block
    std::size_t mRows = 0;     // rows read
    double mClockDays = 0.0;   // seconds added to clock times past a midnight
    double mLastClock = -kDay; // the last clock time read, with its days
    TimeColumn mTimes;
    RowColumns mColumns;       // one per column; the time column's stays empty
    std::vector<bool> mUnkept; // per column: its samples are read but not kept
    ParallelRows mPlainRows;
    std::vector<Block> mBlocks;
    // For each block, its period where one look at its times found them regular.
    std::vector<std::optional<double>> mRegularPeriods;
    std::vector<std::string> mNotes;
};

Recording Importer::run() {
    const double rate = mOptions.sampleRate;
    if (rate != 0.0 && !(std::isfinite(rate) && rate > 0.0))
        fail(0, 0, "the sample rate must be a positive number of samples per second");
    const Preamble preamble = readPreamble();
    mNotes = notesOf(preamble);
    if (const auto separated = thousandsSeparated(preamble.rows.front().text, preamble.delimiter))
        fail(preamble.rows.front().number, separated->first,
             quotedForMessage(separated->second) +
                 " holds both a point and a comma: a number with a thousands separator cannot be read; "
                 "export the numbers without one");
    mDecimalComma = usesDecimalComma(preamble.rows.front().text, preamble.delimiter);
    mHeader = parseHeader(preamble);
    findTimeColumn(mHeader);
    mTimes = TimeColumn(mHeader.timeScale);
    readRows(preamble.rows, preamble.delimiter);
    if (mBlocks.empty()) // every line after the header repeats it
        fail(mHeader.line + 1, 0, "no data rows");
    if (mHeader.timeColumn != kNoColumn)
        splitAtTimeBreaks();
    // A block of one row takes the typical step of the whole column (found only for such a block).
    const bool singleRows =
        std::any_of(mBlocks.begin(), mBlocks.end(), [](const Block& block) { return block.rows < 2; });
    const double typical = mHeader.timeColumn != kNoColumn && singleRows ? typicalStep(mBlocks) : 0.0;
    std::vector<double> periods;
    mRegularPeriods.resize(mBlocks.size());
    for (std::size_t b = 0; b < mBlocks.size(); ++b)
        periods.push_back(blockPeriod(mBlocks[b], typical, mRegularPeriods[b]));
    return makeRecording(periods);
}

// The next line; the text's byte-order mark is no part of its first line.
std::optional<std::string_view> Importer::nextLine() {
    std::optional<std::string_view> line = mLines.next();
    if (line && mLines.lineNumber() == 1 && line->starts_with(kByteOrderMark))
        line->remove_prefix(kByteOrderMark.size());
    return line;
}

// A line holding a NUL byte or a control character that text does not use is binary data.
bool isBinary(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v' && byte != 0x1A;
    });
}

// The lines up to the first row of numbers, blank lines and comments ("#" first) left out.
Preamble Importer::readPreamble() {
    std::vector<NumberedLine> held;
    std::optional<NumberedLine> data;
    std::vector<NumberedLine> comments;
    bool afterBlank = false;
    while (const auto line = nextLine()) {
        if (isBinary(*line))
            fail(mLines.lineNumber(), 0,
                 "the file holds binary data, not text: open a recording exported as text, its values "
                 "separated by commas, tabs or semicolons");
        const auto first = line->find_first_not_of(' ');
        if (first == std::string_view::npos || isBlank(*line)) {
            afterBlank = true;
            continue;
        }
        if ((*line)[first] == '#') {
            comments.push_back({mLines.lineNumber(), std::string(*line), false});
            continue;
        }
        if (looksLikeDataRow(*line)) {
            data = NumberedLine{mLines.lineNumber(), std::string(*line), afterBlank};
            break;
        }
        held.push_back({mLines.lineNumber(), std::string(*line), std::exchange(afterBlank, false)});
        if (held.size() > kMostPreambleLines)
            break;
    }
    if (held.empty() && data)
        fail(data->number, 0,
             "a header row of channel names is expected, found numbers: add a row such as " +
                 std::string(kHeaderExample) + " above them");
    if (held.empty() && comments.empty())
        fail(1, 0, "the file is empty");
    if (held.empty())
        fail(mLines.lineNumber(), 0,
             "no header row after the comment lines: a row of channel names such as " +
                 std::string(kHeaderExample) + " must come before the numbers");
    Preamble preamble = sortPreamble(std::move(held), std::move(data));
    std::vector<NumberedLine> notes;
    std::merge(std::make_move_iterator(comments.begin()), std::make_move_iterator(comments.end()),
               std::make_move_iterator(preamble.notes.begin()), std::make_move_iterator(preamble.notes.end()),
               std::back_inserter(notes),
               [](const NumberedLine& a, const NumberedLine& b) { return a.number < b.number; });
    preamble.notes = std::move(notes);
    return preamble;
}

// Metadata lines (labelled, or without the delimiter where the rows have it) are passed over; the
// first other line is the header and a row of units may follow it. Any other line before the
// numbers is read as a row, so that it is refused as such.
Preamble Importer::sortPreamble(std::vector<NumberedLine> held, std::optional<NumberedLine> data) const {
    const std::string& probe = data ? data->text : held.size() > 1 ? held[1].text : std::string();
    const std::int64_t probeLine = data ? data->number : held.size() > 1 ? held[1].number : 0;
    const auto named =
        std::find_if(held.begin(), held.end(), [](const NumberedLine& l) { return !isLabelledLine(l.text); });
    Preamble preamble;
    preamble.delimiter =
        chooseDelimiter(named != held.end() ? named->text : held.front().text, probe, probeLine);
    const char delimiter = preamble.delimiter;
    const bool rowsHaveDelimiter = data && data->text.find(delimiter) != std::string::npos;
    std::vector<NumberedLine> lines;
    for (NumberedLine& line : held)
        if (!isLabelledLine(line.text) &&
            (!rowsHaveDelimiter || line.text.find(delimiter) != std::string::npos))
            lines.push_back(std::move(line));
        else
            preamble.notes.push_back(std::move(line));
    if (lines.empty())
        fail(
            data ? data->number : held.back().number, 0,
            "no row of channel names before the numbers, only metadata lines (\"NAME=\" or \"NAME:\"): add a "
            "row such as " +
                std::string(kHeaderExample) + " above the numbers");
    preamble.header = std::move(lines.front());
    std::size_t next = 1;
    if (lines.size() > 1 &&
        unitsRow(lines[1].text, delimiter, headerCells(preamble.header, delimiter).size())) {
        preamble.units = std::move(lines[1]);
        next = 2;
    }
    for (; next < lines.size(); ++next)
        preamble.rows.push_back(std::move(lines[next]));
    if (data)
        preamble.rows.push_back(std::move(*data));
    if (preamble.rows.empty())
        fail((preamble.units ? preamble.units->number : preamble.header.number) + 1, 0, "no data rows");
    return preamble;
}

// The notes as UTF-8, Windows-1252 text converted; a line that is neither is left out.
std::vector<std::string> Importer::notesOf(const Preamble& preamble) {
    std::vector<std::string> notes;
    for (const NumberedLine& line : preamble.notes) {
        std::string_view text = line.text;
        while (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (isValidUtf8(text))
            notes.emplace_back(text);
        else if (std::optional<std::string> converted = windows1252ToUtf8(text))
            notes.push_back(std::move(*converted));
    }
    return notes;
}

char Importer::chooseDelimiter(std::string_view header, std::string_view firstRow,
                               std::int64_t firstRowLine) const {
    if (mOptions.delimiter != Delimiter::Detect)
        return delimiterChar(mOptions.delimiter);
    for (const char c : kCandidates)
        if (firstRow.find(c) != std::string_view::npos)
            return c;
    // One value per row, unless the values are separated by something else.
    if (const auto other = foreignSeparator(firstRow))
        fail(firstRowLine, 0,
             "values separated by " + quotedForMessage(std::string_view(&*other, 1)) +
                 ": comma, tab or semicolon expected; export the recording with one of them between the "
                 "values");
    for (const char c : kCandidates)
        if (header.find(c) != std::string_view::npos)
            return c;
    return ',';
}

// A line of channel names or units, its cells unquoted, as UTF-8: Windows-1252 text is converted.
std::vector<std::string> Importer::headerCells(const NumberedLine& line, char delimiter) const {
    std::int32_t badColumn = 0;
    auto cells = splitHeaderCells(line.text, delimiter, badColumn);
    if (!cells)
        fail(line.number, static_cast<std::size_t>(badColumn), "unclosed or misplaced double quote");
    for (std::size_t c = 0; c < cells->size(); ++c) {
        std::string& cell = (*cells)[c];
        if (isValidUtf8(cell))
            continue;
        auto converted = windows1252ToUtf8(cell);
        if (!converted)
            fail(line.number, c + 1,
                 "the channel name is neither UTF-8 nor Windows-1252 text: save the file as UTF-8");
        cell = std::move(*converted);
    }
    return *cells;
}

Header Importer::parseHeader(const Preamble& preamble) const {
    const std::int64_t at = preamble.header.number;
    std::vector<std::string> cells = headerCells(preamble.header, preamble.delimiter);
    // Delimiters after the last name, as some exporters end every line (a spreadsheet with columns
    // once used, say), name no column; the rows' own after their last cell are passed over
    // (withoutTrailingDelimiters).
    Header header;
    while (cells.size() > 1 && isBlank(cells.back())) {
        cells.pop_back();
        ++header.trailingDelimiters;
    }
    header.line = at;
    header.text = preamble.header.text;
    bool allNumbers = true;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string& cell = cells[c];
        double number = 0.0;
        allNumbers = allNumbers && parseNumberCell(cell, number);
        header.columns.push_back(parseChannelHeader(cell));
        if (header.columns.back().title.empty())
            fail(at, c + 1, "missing channel name: give every column a name in the header row");
    }
    if (allNumbers)
        fail(at, 0,
             "a header row of channel names is expected, found numbers: add a row such as " +
                 std::string(kHeaderExample) + " above them");
    if (preamble.units) {
        header.units = preamble.units->text;
        const std::vector<std::string> units = headerCells(*preamble.units, preamble.delimiter);
        for (std::size_t c = 0; c < units.size() && c < header.columns.size(); ++c)
            if (header.columns[c].unit.empty())
                header.columns[c].unit = unitCell(units[c]).value_or("");
    }
    for (std::size_t c = 0; c < header.columns.size(); ++c)
        for (const auto& [what, text] : {std::pair{"channel name", &header.columns[c].title},
                                         std::pair{"unit", &header.columns[c].unit}})
            if (const std::size_t length = utf8Length(*text); length > kLongestName)
                fail(at, c + 1,
                     std::string("the ") + what + " is " + std::to_string(length) +
                         " characters long; at most " + std::to_string(kLongestName) + " are read");
    return header;
}

void Importer::findTimeColumn(Header& header) const {
    const std::string_view name =
        mOptions.timeColumn.empty() ? std::string_view("Time") : mOptions.timeColumn;
    for (std::size_t c = 0; c < header.columns.size() && header.timeColumn == kNoColumn; ++c)
        if (equalsIgnoringCase(header.columns[c].title, name))
            header.timeColumn = c;
    if (header.timeColumn == kNoColumn) {
        if (!mOptions.timeColumn.empty())
            fail(header.line, 0, "no column named " + quotedForMessage(name));
        return;
    }
    const std::string& unit = header.columns[header.timeColumn].unit;
    if (unit == "ms")
        header.timeScale = 1e-3;
    else if (!unit.empty() && unit != "s" && !isClockUnit(unit))
        fail(header.line, header.timeColumn + 1,
             "time unit " + quotedForMessage(unit) + " not understood: s, ms or hh:mm:ss expected");
    if (header.columns.size() == 1)
        fail(header.line, 0, "no channel besides the time column: export the channels with it");
}

// The columns whose samples options.keepSamples leaves out (set in mUnkept); none where it keeps none.
const std::vector<bool>& Importer::unkeptColumns() {
    mUnkept.assign(mHeader.columns.size(), false);
    if (!mOptions.keepSamples)
        return mUnkept;
    std::vector<ChannelInfo> channels;
    for (std::size_t c = 0; c < mHeader.columns.size(); ++c)
        if (c != mHeader.timeColumn)
            channels.push_back(mHeader.columns[c]);
    const std::vector<bool> keep = mOptions.keepSamples(channels);
    if (keep.size() != channels.size() || std::find(keep.begin(), keep.end(), true) == keep.end())
        return mUnkept;
    for (std::size_t c = 0, k = 0; c < mHeader.columns.size(); ++c)
        if (c != mHeader.timeColumn)
            mUnkept[c] = !keep[k++];
    return mUnkept;
}

// Blank lines between rows end a block; blank lines at the end end the text. What follows a blank
// line is held back while it is all white space, as the end of the text would drop it. The rows
// found before the header was known come first.
void Importer::readRows(const std::vector<NumberedLine>& rows, char delimiter) {
    // Rows tend to be alike; the first one gives the number to make room for.
    const std::size_t expectedRows = mLines.remainingBytes() / (rows.back().text.size() + 1) + rows.size();
    mColumns = RowColumns(mHeader.columns.size(), mHeader.timeColumn, expectedRows, unkeptColumns());
    for (const NumberedLine& row : rows) {
        mNewBlock = mNewBlock || row.afterBlank;
        readLine(row.text, row.number, delimiter);
    }
    std::vector<std::pair<std::int64_t, std::string>> heldBack;
    bool afterBlank = false;
    for (;;) {
        if (!afterBlank && !mNewBlock)
            readPlainRows(delimiter);
        const std::optional<std::string_view> line = mLines.next();
        if (!line)
            break;
        if (afterBlank && isWhiteSpace(*line)) {
            heldBack.emplace_back(mLines.lineNumber(), *line);
            continue;
        }
        for (const auto& [number, text] : heldBack)
            readLine(text, number, delimiter);
        heldBack.clear();
        afterBlank = isBlank(*line);
        readLine(*line, mLines.lineNumber(), delimiter);
    }
}

// Rows of plain decimals inside a block, read straight from the text the reader holds, as readLine
// reads them, up to the first line that is not such a row or does not end in what the reader holds:
// readLine takes that one.
void Importer::readPlainRows(char delimiter) {
    const RowShape shape{mColumns.size(), mHeader.timeColumn, delimiter, mDecimalComma ? ',' : '.',
                         mHeader.trailingDelimiters};
    const ParallelRows::Read read =
        mPlainRows.read(mLines.buffered(), shape, kMostRows - mBlocks.back().rows, mColumns, mTimes);
    if (read.rows == 0)
        return;
    mBlocks.back().rows += read.rows;
    mRows += read.rows;
    mLines.skipLines(read.bytes, static_cast<std::int64_t>(read.rows));
    mLine = mLines.lineNumber();
}

// Threads for the work on many rows, where there are rows enough and processors for them.
Workers* Importer::workers() const {
    return mRows >= scaledReadSize(kManyRows) ? sharedWorkers() : nullptr;
}

// A line between rows that starts a new block and holds no samples: the header or its row of units
// written again (an export in blocks repeats them), or a labelled metadata line. A row of names that
// differ from the header's is refused.
bool Importer::skipBetweenBlocks(std::string_view line, char delimiter) {
    const char c = line[line.find_first_not_of(' ')];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',')
        return false;
    if (line == mHeader.text || (mHeader.units && line == *mHeader.units) || isLabelledLine(line)) {
        mNewBlock = true;
        return true;
    }
    if (!std::isalpha(static_cast<unsigned char>(c)))
        return false;
    std::int32_t badColumn = 0;
    const auto cells = splitHeaderCells(line, delimiter, badColumn);
    if (!cells || cells->size() != mHeader.columns.size() || looksLikeDataRow(line))
        return false;
    for (const std::string& cell : *cells) {
        double number = 0.0;
        if (isMissing(cell) || parseNumberCell(cell, number))
            return false;
    }
    fail(mLine, 0,
         "a header row whose channels differ from those of line " + std::to_string(mHeader.line) +
             ": the blocks of a recording need the same channels; export each set as a file of its own");
}

void Importer::readLine(std::string_view line, std::int64_t number, char delimiter) {
    mLine = number;
    if (isBlank(line)) {
        mNewBlock = true;
        return;
    }
    if (skipBetweenBlocks(line, delimiter))
        return;
    if (std::exchange(mNewBlock, false))
        mBlocks.push_back({mLine, mRows, 0});
    if (mBlocks.back().rows == kMostRows)
        fail(mLine, 0, "more rows than one record holds (2147483647): split the recording into files");
    if (std::memchr(line.data(), '"', line.size()))
        readQuotedRow(line, delimiter);
    else
        readRow(line, delimiter);
    ++mBlocks.back().rows;
    ++mRows;
}

// A cell that is a plain decimal right up to its delimiter is taken as it is scanned; any other
// goes the general way.
void Importer::readRow(std::string_view line, char delimiter) {
    line = withoutTrailingDelimiters(line, delimiter);
    const char* cell = line.data();
    const char* const end = cell + line.size();
    const std::size_t count = mColumns.size();
    const char point = mDecimalComma ? ',' : '.';
    for (std::size_t c = 0; c < count; ++c) {
        const bool last = c + 1 == count;
        PlainDecimal number;
        const char* cellEnd = scanPlainDecimal(cell, end, point, number);
        if (cellEnd && (last ? cellEnd == end : cellEnd != end && *cellEnd == delimiter) &&
            takeNumber(c, number)) {
            cell = cellEnd + 1;
            continue;
        }
        cellEnd =
            static_cast<const char*>(std::memchr(cell, delimiter, static_cast<std::size_t>(end - cell)));
        if ((cellEnd == nullptr) != last)
            raggedRow(static_cast<std::size_t>(std::count(line.begin(), line.end(), delimiter)) + 1);
        if (!cellEnd)
            cellEnd = end;
        takeCell(c, std::string_view(cell, static_cast<std::size_t>(cellEnd - cell)));
        cell = cellEnd + 1;
    }
}

// The row without a delimiter after its last cell, as some exporters end every line: where it has a
// cell more than the columns, the last empty.
std::string_view Importer::withoutTrailingDelimiters(std::string_view line, char delimiter) const {
    auto delimiters = static_cast<std::size_t>(std::count(line.begin(), line.end(), delimiter));
    while (!line.empty() && line.back() == delimiter && delimiters >= mColumns.size()) {
        line.remove_suffix(1);
        --delimiters;
    }
    return line;
}

// A row with double quotes: a quoted cell may hold the delimiter.
void Importer::readQuotedRow(std::string_view line, char delimiter) {
    std::int32_t badColumn = 0;
    auto cells = splitHeaderCells(line, delimiter, badColumn);
    if (!cells)
        fail(mLine, static_cast<std::size_t>(badColumn), "unclosed or misplaced double quote");
    while (cells->size() > mColumns.size() && cells->back().empty())
        cells->pop_back();
    if (cells->size() != mColumns.size())
        raggedRow(cells->size());
    for (std::size_t c = 0; c < cells->size(); ++c)
        takeCell(c, (*cells)[c]);
}

// False when the number's value needs its text.
bool Importer::takeNumber(std::size_t column, const PlainDecimal& number) {
    if (column == mHeader.timeColumn) {
        double time = 0.0;
        if (!plainDecimalValue(number, time))
            return false;
        mTimes.push(number);
        return true;
    }
    float sample = 0.0F;
    if (!plainDecimalValue(number, sample))
        return false;
    mColumns.push(column, sample);
    return true;
}

void Importer::takeCell(std::size_t column, std::string_view cell) {
    if (column == mHeader.timeColumn) {
        double time = 0.0;
        if (readNumber(cell, time)) {
            mTimes.push(time);
            return;
        }
        takeClockTime(column, cell);
        return;
    }
    float sample = 0.0F;
    if (!readNumber(cell, sample)) {
        if (!isMissing(cell))
            badCell(column, cell);
        sample = std::numeric_limits<float>::quiet_NaN();
    }
    mColumns.push(column, sample);
}

// With a decimal comma, a cell's comma is read as the point and a point makes it no number.
template <class T> bool Importer::readNumber(std::string_view cell, T& value) {
    if (!mDecimalComma)
        return parseNumberCell(cell, value);
    if (cell.find('.') != std::string_view::npos)
        return false;
    mCell.assign(cell);
    std::replace(mCell.begin(), mCell.end(), ',', '.');
    return parseNumberCell(mCell, value);
}

// A clock time counts seconds from the midnight before the first; a time more than half a day
// before the one read last has passed a midnight.
void Importer::takeClockTime(std::size_t column, std::string_view cell) {
    auto clock = parseClockTime(cell, mDecimalComma ? ',' : '.');
    double seconds = 0.0;
    if (!clock || !plainDecimalValue(*clock, seconds))
        badCell(column, cell);
    if (seconds + mClockDays < mLastClock - kDay / 2)
        mClockDays += kDay;
    mLastClock = seconds + mClockDays;
    clock->digits += static_cast<std::uint64_t>(mClockDays) *
                     static_cast<std::uint64_t>(kExactPowersOfTen[clock->decimals]);
    if (!plainDecimalValue(*clock, seconds))
        badCell(column, cell);
    mTimes.push(*clock);
}

void Importer::raggedRow(std::size_t cells) const {
    const std::size_t columns = mColumns.size();
    fail(mLine, std::min(cells, columns) + 1,
         std::to_string(cells) + (cells == 1 ? " value" : " values") + " where the header has " +
             std::to_string(columns) + (columns == 1 ? " column" : " columns") +
             ": every row needs a cell for each column (an empty one for a missing sample)");
}

void Importer::badCell(std::size_t column, std::string_view cell) const {
    const std::string& title = mHeader.columns[column].title;
    const bool empty = isBlank(cell);
    const bool time = column == mHeader.timeColumn;
    const std::string expected = std::string(mDecimalComma ? " (a finite number with a decimal comma"
                                                           : " (a finite number with a decimal point") +
                                 (time ? " or a clock time hh:mm:ss is expected)"
                                       : " is expected; an empty cell, NaN or - marks a missing sample)");
    std::string number(cell);
    if (mDecimalComma)
        std::replace(number.begin(), number.end(), ',', '.');
    if (!empty && column != mHeader.timeColumn && beyondFloat(number))
        fail(mLine, column + 1,
             quotedForMessage(cell) + " in " + quotedForMessage(title) +
                 " is beyond the range of a sample (3.4e38 in magnitude)");
    fail(mLine, column + 1,
         (empty ? std::string("empty cell") : quotedForMessage(cell) + " is not a number") + " in " +
             quotedForMessage(title) + (empty ? "" : expected));
}

// The median step between the times of the rows of the blocks given; 0 when none has two rows. A regular
// column's steps take few values, the printed times' rounding aside: they are counted by value (in
// parts of the rows at once, the parts' counts added up), and only a column with too many of them has
// its steps listed.
double Importer::typicalStep(std::span<const Block> blocks) const {
    StepCounts counts;
    std::size_t total = 0;
    // Counts the positive steps of rows from .. to - 1, until the counts hold too many values.
    const auto countSteps = [this](std::size_t from, std::size_t to, StepCounts& into, std::size_t& steps) {
        mTimes.findStep(from, to, [&into, &steps](std::size_t, double time, double previous) {
            if (const double step = time - previous; step > 0.0) {
                into.add(step);
                ++steps;
            }
            return !into.ok();
        });
    };
    for (const Block& block : blocks) {
        if (block.rows < 2)
            continue;
        const std::size_t from = block.firstRow + 1;
        const std::size_t to = block.firstRow + block.rows;
        Workers* const pool = to - from >= scaledReadSize(kManyRows) ? workers() : nullptr;
        if (pool == nullptr) {
            countSteps(from, to, counts, total);
        } else {
            // A few parts a thread, so that a thread kept waiting for a processor holds up little.
            const std::size_t parts = pool->Parts();
            std::vector<StepCounts> partCounts(parts);
            std::vector<std::size_t> partTotals(parts, 0);
            pool->Run(parts, [&](std::size_t p) {
                std::size_t steps = 0;
                countSteps(from + (to - from) * p / parts, from + (to - from) * (p + 1) / parts,
                           partCounts[p], steps);
                partTotals[p] = steps;
            });
            for (std::size_t p = 0; p < parts; ++p) {
                counts.add(partCounts[p]);
                total += partTotals[p];
            }
        }
        if (!counts.ok())
            break;
    }
    if (counts.ok())
        return total > 0 ? counts.nth(total / 2) : 0.0;
    std::vector<double> steps;
    for (const Block& block : blocks)
        for (std::size_t i = block.firstRow + 1; i < block.firstRow + block.rows; ++i)
            if (mTimes[i] > mTimes[i - 1])
                steps.push_back(mTimes[i] - mTimes[i - 1]);
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

// A block also ends where its time column restarts (falls back to the block's first time or
// before it, after two rows at least) or jumps ahead by more than kBlockGap of its typical steps
// (those of its own rows: blocks between blank lines may differ in rate) and of the steps beside the
// jump: the rows after a gap may be sampled at another rate, and those of a stretch sampled more
// slowly than most of the block are one record, not a record each. Smaller irregularities stay in
// their block, whose time axis refuses them.
void Importer::splitAtTimeBreaks() {
    std::vector<Block> blocks;
    std::vector<std::optional<double>> regularPeriods;
    for (const Block& block : mBlocks) {
        if (const std::optional<double> period = regularPeriod(block)) {
            blocks.push_back(block);
            regularPeriods.resize(blocks.size());
            regularPeriods.back() = period;
            continue;
        }
        const double typical = typicalStep(std::span<const Block>(&block, 1));
        Block current = block;
        current.rows = 1;
        double start = mTimes[block.firstRow];
        const std::size_t end = block.firstRow + block.rows;
        const std::size_t firstPiece = blocks.size();
        for (std::size_t i = block.firstRow + 1; i < end;) {
            const std::size_t currentFirst = current.firstRow;
            const std::size_t at = mTimes.findStep(
                i, end,
                [currentFirst, start, typical](std::size_t row, double time, double previous) {
                    const bool restarts = row - currentFirst > 1 && time <= start;
                    return restarts || (typical > 0.0 && time - previous > kBlockGap * typical);
                },
                workers());
            current.rows += at - i;
            if (at == end)
                break;
            blocks.push_back(current);
            current = {block.firstLine + static_cast<std::int64_t>(at - block.firstRow), at, 1};
            start = mTimes[at];
            i = at + 1;
        }
        blocks.push_back(current);
        rejoinSteadySteps(blocks, firstPiece, block);
    }
    mBlocks = std::move(blocks);
    mRegularPeriods = std::move(regularPeriods);
}

// The pieces of block (blocks from first on) split where a step exceeded kBlockGap of the block's
// typical steps, joined again where the step is no jump beside its neighbours: not kBlockGap times
// the smaller of the steps before and after it. A stretch sampled more slowly than most of the block
// steps that far at every row, and stays one piece; a gap, a single row between two gaps, and a rate
// that falls by more than kBlockGap still start a piece. A step that falls back (a restart) stays a
// break.
void Importer::rejoinSteadySteps(std::vector<Block>& blocks, std::size_t first, const Block& block) const {
    const std::size_t end = block.firstRow + block.rows;
    const auto step = [this](std::size_t row) { return mTimes[row] - mTimes[row - 1]; };
    std::size_t kept = first;
    for (std::size_t b = first + 1; b < blocks.size(); ++b) {
        const std::size_t row = blocks[b].firstRow;
        const double jump = step(row);
        double beside = std::numeric_limits<double>::infinity();
        if (row >= block.firstRow + 2)
            beside = std::min(beside, step(row - 1));
        if (row + 1 < end)
            beside = std::min(beside, step(row + 1));
        if (jump > 0.0 && std::isfinite(beside) && jump <= kBlockGap * beside) {
            blocks[kept].rows += blocks[b].rows;
            continue;
        }
        blocks[++kept] = blocks[b];
    }
    blocks.resize(kept + 1);
}

// The period of a block whose times are regular, from one look at each of its steps: each is checked as
// periodFromTimes checks it, and the smallest and the largest are kept. Nothing where the block may
// have to be split or a step fails a check: splitAtTimeBreaks and blockPeriod look at it step by step
// then. A block is split where a step exceeds kBlockGap typical (median) steps; no step can where the
// largest is at most kBlockGap times the smallest, which steps that pass the checks always are (within
// half a mean step of it). (Times that only increase never fall back to the block's first.)
std::optional<double> Importer::regularPeriod(const Block& block) const {
    if (block.rows < 2)
        return std::nullopt;
    const TimeAxisSteps check(mTimes, block.firstRow, block.rows);
    struct Survey {
        double smallest = std::numeric_limits<double>::infinity();
        double largest = -std::numeric_limits<double>::infinity();
        bool failed = false;
    };
    // A block of times at a time, each step looked at without a branch, so that the look vectorises.
    const auto survey = [this, &check, &block](std::size_t from, std::size_t to, Survey& into) {
        constexpr std::int32_t kBlock = 1024;
        double times[kBlock + 1];
        times[kBlock] = mTimes[from - 1];
        for (std::size_t at = from; at < to && !into.failed; at += kBlock) {
            const auto n = static_cast<std::int32_t>(std::min<std::size_t>(kBlock, to - at));
            times[0] = times[kBlock];
            mTimes.copy(at, static_cast<std::size_t>(n), times + 1);
            // Whole numbers of steps, each exact as a double.
            const auto steps = static_cast<double>(at - block.firstRow);
            double smallest = into.smallest;
            double largest = into.largest;
            unsigned failed = 0; // or-ed without branches
            for (std::int32_t k = 0; k < n; ++k) {
                const double step = times[k + 1] - times[k];
                smallest = std::min(smallest, step);
                largest = std::max(largest, step);
                failed |=
                    static_cast<unsigned>(!(times[k + 1] > times[k])) |
                    static_cast<unsigned>(check.offStep(step)) |
                    static_cast<unsigned>(check.offGridAt(steps + static_cast<double>(k), times[k + 1]));
            }
            into = {smallest, largest, failed != 0};
            times[kBlock] = times[n];
        }
    };
    const std::size_t from = block.firstRow + 1;
    const std::size_t to = block.firstRow + block.rows;
    Workers* const pool = to - from >= scaledReadSize(kManyRows) ? workers() : nullptr;
    const std::size_t parts = pool != nullptr ? pool->Parts() : 1;
    std::vector<Survey> surveys(parts);
    if (pool == nullptr)
        survey(from, to, surveys.front());
    else
        pool->Run(parts, [&](std::size_t p) {
            survey(from + (to - from) * p / parts, from + (to - from) * (p + 1) / parts, surveys[p]);
        });
    Survey& all = surveys.front();
    for (std::size_t p = 1; p < parts; ++p) {
        all.smallest = std::min(all.smallest, surveys[p].smallest);
        all.largest = std::max(all.largest, surveys[p].largest);
        all.failed = all.failed || surveys[p].failed;
    }
    // Every step that passes the checks is positive: the typical one is at least the smallest.
    if (all.failed || !(all.smallest > 0.0 && all.largest <= kBlockGap * all.smallest))
        return std::nullopt;
    return check.period();
}

double Importer::blockPeriod(const Block& block, double typical, std::optional<double> regular) const {
    const double rate = mOptions.sampleRate;
    const std::size_t timeColumn = mHeader.timeColumn;
    if (timeColumn == kNoColumn) {
        if (rate == 0.0)
            fail(mHeader.line, 0, "no time column and no sample rate given", true);
        return 1.0 / rate;
    }
    if (block.rows < 2 && rate != 0.0)
        return 1.0 / rate;
    if (block.rows < 2 && typical > 0.0)
        return typical;
    TimeAxisFault fault;
    const auto period =
        regular ? regular : periodFromTimes(mTimes, block.firstRow, block.rows, fault, workers());
    if (!period)
        fail(block.firstLine + static_cast<std::int64_t>(fault.row), timeColumn + 1, fault.message,
             block.rows < 2 && rate == 0.0);
    if (rate != 0.0 && std::abs(1.0 / *period - rate) > 1e-3 * rate)
        fail(mHeader.line, timeColumn + 1,
             "the time column gives " + roundedNumberText(1.0 / *period) +
                 " samples per second, the sample rate given is " + roundedNumberText(rate),
             true);
    const double start = mTimes[block.firstRow];
    const double last = start + static_cast<double>(block.rows - 1) * *period;
    if (*period < kTimeResolution * std::max(std::abs(start), std::abs(last)))
        fail(block.firstLine + 1, timeColumn + 1,
             "the time column's steps are too small beside its times to tell them apart: write the times "
             "with more digits or starting nearer 0");
    return *period;
}

// Column by column, each freed once its blocks have their copies: at most one column is held twice.
Recording Importer::makeRecording(const std::vector<double>& periods) {
    std::vector<ChannelInfo> channels;
    std::vector<std::vector<SampleColumn>> samples(mBlocks.size()); // by block, then channel
    std::vector<bool> released;
    for (std::size_t c = 0; c < mColumns.size(); ++c) {
        if (c == mHeader.timeColumn)
            continue;
        channels.push_back(std::move(mHeader.columns[c]));
        released.push_back(mUnkept[c]);
        if (mUnkept[c]) {
            for (std::vector<SampleColumn>& block : samples)
                block.emplace_back();
            continue;
        }
        if (mBlocks.size() == 1) {
            samples.front().push_back(std::move(mColumns[c]));
            continue;
        }
        for (std::size_t b = 0; b < mBlocks.size(); ++b) {
            const auto first = mColumns[c].begin() + static_cast<std::ptrdiff_t>(mBlocks[b].firstRow);
            samples[b].emplace_back(first, first + static_cast<std::ptrdiff_t>(mBlocks[b].rows));
        }
        mColumns[c] = {};
    }
    Recording recording(std::move(channels));
    recording.setNotes(std::move(mNotes));
    for (std::size_t b = 0; b < mBlocks.size(); ++b) {
        Record record = Record::ofColumns(periods[b], std::move(samples[b]), released);
        if (mHeader.timeColumn != kNoColumn)
            record.setStartTime(mTimes[mBlocks[b].firstRow]);
        recording.addRecord(std::move(record));
    }
    return recording;
}

ImportResult importDelimitedText(LineReader& lines, const ImportOptions& options,
                                 const CopiedText* copied = nullptr) {
    lines.refuseLinesLongerThan(kLongestLine);
    try {
        return Importer(lines, options, copied).run();
    } catch (const Failure& failure) {
        return failure.error;
    } catch (const LineTooLong& tooLong) {
        return ImportError{tooLong.line, 0,
                           "the line has more than " + std::to_string(tooLong.longest) +
                               " bytes: a header row holds channel names and units of at most " +
                               std::to_string(kLongestName) + " characters, a row of numbers far fewer"};
    }
}

} // namespace

ImportResult importDelimitedText(std::string_view text, const ImportOptions& options) {
    LineReader lines(text);
    return importDelimitedText(lines, options);
}

// A large file is read where it is mapped, its parts by several threads at once; any other a chunk at
// a time. No copy of the whole file is ever held.
ImportResult importDelimitedStream(RegularFileStream& file, const ImportOptions& options) {
    ImportResult result = [&] {
        if (const std::string_view text = file.map(); !text.empty()) {
            // The threads that read its rows start while its header and first rows are read (or when
            // first needed, where no thread can start them now), unless they have started already.
            std::future<Workers*> starting;
            try {
                if (!sharedWorkersReady())
                    starting = std::async(std::launch::async, sharedWorkers);
            } catch (const std::system_error&) {
            }
            LineReader lines(text);
            const CopiedText copied{text.data(), [&file](std::size_t offset, char* to, std::size_t bytes) {
                                        return file.copyMapped(offset, to, bytes);
                                    }};
            return importDelimitedText(lines, options, &copied);
        }
        // Gone, with any read it had begun, before the file is closed.
        LineReader lines(file, static_cast<std::size_t>(file.size()));
        return importDelimitedText(lines, options);
    }();
    file.finish();
    return result;
}

ImportResult importDelimitedFile(const std::filesystem::path& path, const ImportOptions& options) {
    try {
        RegularFileStream file(path);
        return importDelimitedStream(file, options);
    } catch (const FileError& error) {
        return ImportError{0, 0, error.what()};
    }
}

} // namespace Vantrel
