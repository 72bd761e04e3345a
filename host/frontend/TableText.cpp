/*
 * Turns a loop table into delimited text: the rows of loops, then a summary of the columns, then
 * the fitted relations. The writing goes through a Writer, which puts in delimiters, quotes and
 * line ends and can hold its text as a list of pieces. Large tables are written in parts by the
 * shared workers, and the parts are adopted in row order, so the text does not depend on which
 * part ends first. The public functions choose the sections and whether the pieces are joined into
 * one string or handed over as they are.
 */
#include "host/frontend/TableText.h"

#include "host/recording/LargePages.h"
#include "host/recording/TextCells.h"
#include "host/recording/Workers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

namespace {

using NumberChars = std::array<char, kNumberCharsRoom>;

// A number as the table writes it: six significant digits, empty when not finite.
std::string_view valueText(double v, NumberChars& text) {
    if (!std::isfinite(v))
        return {};
    // The view points into the caller's buffer and holds only as long as that buffer does.
    return {text.data(), roundedNumberChars(v, text.data())};
}

// Returns a string of its own, since a view of the local buffer would dangle.
std::string value(double v) {
    NumberChars text;
    return std::string(valueText(v, text));
}

std::string heading(const NamedColumn& column) {
    return column.unit.empty() ? column.name : column.name + " (" + column.unit + ")";
}

std::string joined(const TextPieces& pieces) {
    // The total is added up first, so the room is reserved once and the text is not moved while it
    // grows.
    std::size_t bytes = 0;
    for (const std::string& piece : pieces)
        bytes += piece.size();
    std::string text;
    reserveInLargePages(text, bytes);
    for (const std::string& piece : pieces)
        text += piece;
    return text;
}

// Builds text cell by cell. The current text is in mText, and finished pieces that come before it
// are in mPieces. A row is open from its first cell to endRow, and endRow without a cell gives a
// blank line.
class Writer {
public:
    explicit Writer(TableFormat format) : mDelimiter(format == TableFormat::Csv ? ',' : '\t') {}

    void cell(std::string_view text) {
        // A flag marks the open row because the text cannot: a first cell may be empty and still
        // needs a delimiter after it.
        if (!mRowStarted)
            mRowStarted = true;
        else
            mText += mDelimiter;
        // Quoting is for CSV alone. In tab-separated text the cell is written as it stands.
        if (mDelimiter == ',' && text.find_first_of(",\"") != std::string_view::npos)
            mText += quotedCell(text);
        else
            mText += text;
    }
    void number(double v) {
        NumberChars text;
        cell(valueText(v, text));
    }
    void fixed(double v, int decimals) {
        NumberChars text;
        cell({text.data(), fixedNumberChars(v, decimals, text.data())});
    }
    template <class Integer> void integer(Integer n) {
        // 24 characters hold any 64-bit integer, which needs at most 20 with its sign. to_chars
        // writes no terminator, so the view ends at the pointer it returns.
        std::array<char, 24> text;
        cell({text.data(), std::to_chars(text.data(), text.data() + text.size(), n).ptr});
    }
    void endRow() {
        mText += '\n';
        mRowStarted = false;
    }
    std::size_t size() const { return mText.size(); }
    void reserve(std::size_t bytes) { mText.reserve(bytes); }
    // Text written elsewhere follows what is written so far, as a piece of its own.
    void adopt(std::string text) {
        mPieces.push_back(std::move(mText));
        mPieces.push_back(std::move(text));
        // A moved-from string has an unspecified value, so it is replaced by an empty one before
        // more cells are written.
        mText = std::string();
    }
    TextPieces takePieces() {
        mPieces.push_back(std::move(mText));
        // Adopting text right after other adopted text leaves an empty piece between them, which
        // is dropped here.
        std::erase_if(mPieces, [](const std::string& piece) { return piece.empty(); });
        return std::move(mPieces);
    }
    std::string take() {
        // With no pieces the text is moved out without a copy, and joining is paid for only after
        // an adopt.
        if (mPieces.empty())
            return std::move(mText);
        return joined(takePieces());
    }

private:
    char mDelimiter;
    bool mRowStarted = false;
    std::string mText;
    TextPieces mPieces; // what precedes mText
};

void writeRows(const LoopTable& table, std::size_t first, std::size_t last, Writer& out) {
    for (std::size_t r = first; r < last; ++r) {
        const LoopRow& row = table.rows[r];
        // Marks where the row begins, to measure it for the reservation below. If the first of
        // 1000 rows takes 80 bytes, each other row is given 80 * 5 / 4 = 100, so 99,900 bytes and
        // 4096 more are reserved.
        const std::size_t start = out.size();
        out.integer(row.loop);
        // Records are counted from 0 in the table and from 1 in the text.
        out.integer(row.record + 1);
        out.fixed(row.time, table.timeDecimals);
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            out.number(table.value(r, c));
        out.cell(row.excluded ? "yes" : "");
        std::string doubts;
        for (const LoopDoubt& doubt : row.doubts)
            doubts += (doubts.empty() ? "" : "; ") + doubt.text;
        out.cell(doubts);
        out.endRow();
        // Rows are alike: the first one tells how much room the rows take.
        if (r == first)
            out.reserve(out.size() + (out.size() - start) * 5 / 4 * (last - first - 1) + 4096);
    }
}

// Many rows are written in parts at once, each part's text its own, then joined; the summary, when
// asked for, is computed meanwhile as one part more. Each part's rows are passed to beforeRows, when
// given, just before they are written.
void writeLoops(const LoopTable& table, Writer& out, TableFormat format, const RowsHook& beforeRows,
                std::optional<std::vector<ColumnSummary>>* summary = nullptr) {
    out.cell("loop");
    out.cell("record");
    out.cell("time (s)");
    for (const NamedColumn& column : table.columns)
        out.cell(heading(column));
    out.cell("excluded");
    out.cell("implausible");
    out.endRow();
    constexpr std::size_t kManyRows = 2048;
    const std::size_t rows = table.rows.size();
    // Below kManyRows, or when there are no shared workers, the rows are written on this thread
    // and the summary is left unset for the caller.
    Workers* const workers = rows >= kManyRows ? sharedWorkers() : nullptr;
    const auto write = [&](std::size_t first, std::size_t last, Writer& to) {
        if (beforeRows)
            beforeRows(first, last);
        writeRows(table, first, last, to);
    };
    if (workers == nullptr) {
        write(0, rows, out);
        return;
    }
    std::vector<std::string> parts(workers->Parts());
    const std::size_t summaryParts = summary != nullptr ? 1 : 0;
    // Job 0 is the summary when one is asked for, and the row parts follow it. Each job writes
    // only its own slot, so the jobs need no lock, but beforeRows may be called from several of
    // them at once.
    workers->Run(summaryParts + parts.size(), [&](std::size_t p) {
        if (p < summaryParts) {
            *summary = table.summary();
            return;
        }
        p -= summaryParts;
        Writer part(format);
        // The bounds meet without gaps or overlap: 2050 rows in 4 parts give 0-512, 512-1025,
        // 1025-1537 and 1537-2050, each end excluded.
        write(rows * p / parts.size(), rows * (p + 1) / parts.size(), part);
        parts[p] = part.take();
    });
    for (std::string& part : parts)
        out.adopt(std::move(part));
}

void writeSummary(const LoopTable& table, const std::vector<ColumnSummary>& summary, Writer& out) {
    out.cell("loops found");
    out.cell(std::to_string(table.rows.size()));
    out.endRow();
    out.cell("loops included");
    out.cell(std::to_string(table.includedCount()));
    out.endRow();
    // The two empty cells after the name stand under "record" and "time (s)", so each statistic
    // falls under its own column of the loop rows.
    const auto row = [&](const char* name, auto cell) {
        out.cell(name);
        out.cell("");
        out.cell("");
        for (const ColumnSummary& column : summary)
            out.cell(cell(column));
        out.endRow();
    };
    out.cell("statistic");
    out.cell("");
    out.cell("");
    for (const NamedColumn& column : table.columns)
        out.cell(heading(column));
    out.endRow();
    row("mean", [](const ColumnSummary& c) { return value(c.mean); });
    row("SD", [](const ColumnSummary& c) { return value(c.sd); });
    row("n", [](const ColumnSummary& c) { return std::to_string(c.count); });
}

void writeRelations(const LoopTable& table, Writer& out) {
    out.cell("relation");
    out.cell("parameter");
    out.cell("value");
    out.endRow();
    for (const RelationValue& relation : table.relations) {
        out.cell(relation.relation);
        out.cell(heading(relation.parameter));
        // A relation that is not defined carries a note, which takes the place of its number.
        out.cell(relation.note.empty() ? value(relation.value) : relation.note);
        out.endRow();
    }
}

void writeSummaryAndRelations(const LoopTable& table, const std::vector<ColumnSummary>& summary,
                              Writer& out) {
    writeSummary(table, summary, out);
    if (!table.relations.empty()) {
        // No cell was written since the last row, so this gives the blank line between the
        // sections.
        out.endRow();
        writeRelations(table, out);
    }
}

void writeLoopTable(const LoopTable& table, TableFormat format, Writer& out,
                    const RowsHook& beforeRows = {}) {
    std::optional<std::vector<ColumnSummary>> summary;
    writeLoops(table, out, format, beforeRows, &summary);
    out.endRow();
    if (!summary) // few rows: written on this thread, the summary not yet computed
        summary = table.summary();
    writeSummaryAndRelations(table, *summary, out);
}

} // namespace

std::string formatLoopTable(const LoopTable& table, TableFormat format) {
    Writer out(format);
    writeLoopTable(table, format, out);
    return out.take();
}

// Hands the pieces over unjoined, which spares a large table the copy into one string. Written one
// after another they are the same text as formatLoopTable gives.
TextPieces loopTablePieces(const LoopTable& table, TableFormat format, const RowsHook& beforeRows) {
    Writer out(format);
    writeLoopTable(table, format, out, beforeRows);
    return out.takePieces();
}

std::string formatLoopRows(const LoopTable& table, TableFormat format) {
    Writer out(format);
    writeLoops(table, out, format, {});
    return out.take();
}

TextPieces loopRowsPieces(const LoopTable& table, TableFormat format, const RowsHook& beforeRows) {
    Writer out(format);
    writeLoops(table, out, format, beforeRows);
    return out.takePieces();
}

std::string formatSummary(const LoopTable& table, TableFormat format) {
    Writer out(format);
    writeSummaryAndRelations(table, table.summary(), out);
    return out.take();
}

} // namespace Vantrel
