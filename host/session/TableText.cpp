#include "host/session/TableText.h"

#include "host/recording/BulkMemory.h"
#include "host/recording/LargePages.h"
#include "host/recording/TextCells.h"
#include "host/recording/Workers.h"
#include "host/session/LoopPlausibility.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vantrel {

namespace {

using NumberChars = std::array<char, kNumberCharsRoom>;

// A number as the table writes it: six significant digits, empty when not finite.
std::string_view valueText(double v, NumberChars& text) {
    if (!std::isfinite(v))
        return {};
    return {text.data(), roundedNumberChars(v, text.data())};
}

std::string value(double v) {
    NumberChars text;
    return std::string(valueText(v, text));
}

std::string heading(const NamedColumn& column) {
    return column.unit.empty() ? column.name : column.name + " (" + column.unit + ")";
}

std::string joined(const TextPieces& pieces) {
    std::size_t bytes = 0;
    for (const std::string_view piece : pieces)
        bytes += piece.size();
    std::string text;
    reserveInLargePages(text, bytes);
    for (const std::string_view piece : pieces)
        text += piece;
    return text;
}

// Room for text: a stretch of memory that owner holds.
struct TextRoom {
    std::span<char> room;
    std::shared_ptr<const void> owner;
};

// Writes cells and rows into the room it is given while the room lasts, then (or without one) into a
// string of its own.
class Writer {
public:
    explicit Writer(TableFormat format, TextRoom room = {})
        : mDelimiter(format == TableFormat::Csv ? ',' : '\t'), mRoom(std::move(room.owner)),
          mStart(room.room.data()), mAt(mStart), mEnd(mStart + room.room.size()) {}

    void cell(std::string_view text) {
        if (!mRowStarted)
            mRowStarted = true;
        else
            put(std::string_view(&mDelimiter, 1));
        if (mDelimiter == ',' && text.find_first_of(",\"") != std::string_view::npos)
            put(quotedCell(text));
        else
            put(text);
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
        std::array<char, 24> text;
        cell({text.data(), std::to_chars(text.data(), text.data() + text.size(), n).ptr});
    }
    void endRow() {
        put("\n");
        mRowStarted = false;
    }
    std::size_t size() const { return mText.size() + static_cast<std::size_t>(mAt - mStart); }
    // Room for bytes more in the writer's own string, where it writes without other room.
    void reserve(std::size_t bytes) {
        if (mStart == nullptr)
            mText.reserve(bytes);
    }
    // Text written elsewhere follows what is written so far.
    void adopt(const TextPieces& text) {
        takeText();
        mPieces.add(text);
    }
    TextPieces takePieces() {
        takeText();
        return std::move(mPieces);
    }
    std::string take() {
        if (mPieces.empty() && mStart == nullptr)
            return std::move(mText);
        return joined(takePieces());
    }

private:
    void put(std::string_view text) {
        if (text.size() <= static_cast<std::size_t>(mEnd - mAt)) {
            mAt = std::copy(text.begin(), text.end(), mAt);
            return;
        }
        // What the room holds moves into the writer's own string, which takes the rest.
        if (mStart != nullptr) {
            mText.append(mStart, mAt);
            mStart = mAt = mEnd = nullptr;
        }
        mText += text;
    }
    // What is written so far becomes the last of the pieces, in its room or as a string.
    void takeText() {
        if (mAt != mStart)
            mPieces.add(std::string_view(mStart, static_cast<std::size_t>(mAt - mStart)), mRoom);
        else if (!mText.empty())
            mPieces.add(std::move(mText));
        mText = std::string();
        mStart = mAt;
    }

    char mDelimiter;
    bool mRowStarted = false;
    std::shared_ptr<const void> mRoom; // what holds the room
    char* mStart;                      // the room's text
    char* mAt;                         // the end of the room's text
    char* mEnd;                        // the end of the room
    std::string mText;                 // the text when it has no room
    TextPieces mPieces;                // what precedes the text
};

void writeRow(const LoopTable& table, std::size_t r, Writer& out) {
    const LoopRow& row = table.rows[r];
    out.integer(row.loop);
    out.integer(row.record + 1);
    out.fixed(row.time, table.timeDecimals);
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        out.number(table.value(r, c));
    out.cell(row.excluded ? "yes" : "");
    out.cell(doubtsText(row));
    out.endRow();
}

void writeRows(const LoopTable& table, std::size_t first, std::size_t last, Writer& out) {
    for (std::size_t r = first; r < last; ++r) {
        const std::size_t start = out.size();
        writeRow(table, r, out);
        // Rows are alike: the first one tells how much room the rows take.
        if (r == first)
            out.reserve(out.size() + (out.size() - start) * 5 / 4 * (last - first - 1) + 4096);
    }
}

// Room for the text of a table's rows written in parts at once: one block of bulk memory (large pages
// of its own from a large page on, see BulkAllocator), each part a stretch of it. A stretch holds the
// part's rows at the length of the longest of a few rows spread over the table, and an eighth more;
// a part that outgrows it goes on in a string of its own.
class RowsRoom {
public:
    RowsRoom(const LoopTable& table, TableFormat format, std::size_t parts)
        : mParts(parts), mRows(table.rows.size()) {
        constexpr std::size_t kSamples = 8, kSlack = 4096;
        std::size_t longest = 0;
        for (std::size_t s = 0; s < kSamples; ++s) {
            Writer sample(format);
            writeRow(table, mRows * s / kSamples, sample);
            longest = std::max(longest, sample.size());
        }
        mStarts.push_back(0);
        for (std::size_t p = 0; p < parts; ++p)
            mStarts.push_back(mStarts.back() + (part(p + 1) - part(p)) * longest * 9 / 8 + kSlack);
        mBlock = std::make_shared<BulkVector<char>>();
        mBlock->resize(mStarts.back()); // not zeroed
    }
    // The first row of a part, or the end of the rows for part mParts.
    std::size_t part(std::size_t p) const { return mRows * p / mParts; }
    TextRoom room(std::size_t p) const {
        return {{mBlock->data() + mStarts[p], mStarts[p + 1] - mStarts[p]}, mBlock};
    }

private:
    std::size_t mParts;
    std::size_t mRows;
    std::vector<std::size_t> mStarts; // of each part's stretch, and the end of the last
    std::shared_ptr<BulkVector<char>> mBlock;
};

// Many rows are written in parts at once, each into room of its own (RowsRoom).
void writeLoops(const LoopTable& table, Writer& out, TableFormat format) {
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
    Workers* const workers = rows >= kManyRows ? sharedWorkers() : nullptr;
    if (workers == nullptr) {
        writeRows(table, 0, rows, out);
        return;
    }
    const RowsRoom room(table, format, workers->Parts());
    std::vector<TextPieces> parts(workers->Parts());
    workers->Run(parts.size(), [&](std::size_t p) {
        Writer part(format, room.room(p));
        writeRows(table, room.part(p), room.part(p + 1), part);
        parts[p] = part.takePieces();
    });
    for (const TextPieces& part : parts)
        out.adopt(part);
}

// The module's figures of each column; none (count 0, no mean, no deviation) for a column it gave none.
void writeSummary(const LoopTable& table, Writer& out) {
    out.cell("loops found");
    out.cell(std::to_string(table.rows.size()));
    out.endRow();
    out.cell("loops included");
    out.cell(std::to_string(table.includedCount()));
    out.endRow();
    const auto row = [&](const char* name, auto cell) {
        out.cell(name);
        out.cell("");
        out.cell("");
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            out.cell(cell(c < table.summary.size() ? table.summary[c] : ColumnSummary{}));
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
        out.cell(relation.note.empty() ? value(relation.value) : relation.note);
        out.endRow();
    }
}

void writeSummaryAndRelations(const LoopTable& table, Writer& out) {
    writeSummary(table, out);
    if (!table.relations.empty()) {
        out.endRow();
        writeRelations(table, out);
    }
}

void writeLoopTable(const LoopTable& table, TableFormat format, Writer& out) {
    writeLoops(table, out, format);
    out.endRow();
    writeSummaryAndRelations(table, out);
}

} // namespace

std::string formatLoopTable(const LoopTable& table, TableFormat format) {
    Writer out(format);
    writeLoopTable(table, format, out);
    return out.take();
}

TextPieces loopTablePieces(const LoopTable& table, TableFormat format) {
    Writer out(format);
    writeLoopTable(table, format, out);
    return out.takePieces();
}

std::string formatLoopRows(const LoopTable& table, TableFormat format) {
    Writer out(format);
    writeLoops(table, out, format);
    return out.take();
}

TextPieces loopRowsPieces(const LoopTable& table, TableFormat format) {
    Writer out(format);
    writeLoops(table, out, format);
    return out.takePieces();
}

std::string formatSummary(const LoopTable& table, TableFormat format) {
    Writer out(format);
    writeSummaryAndRelations(table, out);
    return out.take();
}

} // namespace Vantrel
