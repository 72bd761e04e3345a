#pragma once

// The plain rows of a delimited text, the bulk of a large recording, read by several threads at once.
//
// What goes on in parallel, and why: the text is read a stretch at a time, each stretch longer than
// the last while every line is a plain row (a line that is not costs at most the stretch it ends).
// A long stretch is cut into parts at line starts, many for each thread, so that a thread whose
// processor is held up holds up little of it; the lines of each part are counted first, which gives
// every part's first row, and then each part is read by whichever thread is free straight into its
// place in the columns, while the lines of the next stretch are counted: a stretch takes the threads
// once. Page faults are what a large read is otherwise held up by, on a virtualised system most of
// all: the columns grow into whole large pages, each column on a thread of its own; the threads read
// a mapped file from copies of it a piece at a time (the faults of one mapping are not served in
// parallel), into rooms that lie side by side in one large page.

#include "host/recording/PlainRows.h"
#include "host/recording/SampleColumn.h"
#include "host/recording/TimeColumn.h"
#include "host/recording/Workers.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace Vantrel {

/// A text mapped from a file whose bytes can also be copied without touching its pages: copy(offset,
/// to, bytes) copies what lies at begin + offset and returns the bytes copied, fewer where the file
/// came up short.
struct CopiedText {
    const char* begin = nullptr;
    std::function<std::size_t(std::size_t offset, char* to, std::size_t bytes)> copy;
};

/// The sample columns a text's rows are read into, one for each column of the text; the time
/// column's stays empty, and so do those whose samples are not kept. A column that needs more room is
/// given room for all the rows the text is expected to hold at least, and twice what it holds, so that
/// its moves stay few.
class RowColumns {
public:
    RowColumns() = default;
    /// columns: of the text; timeColumn: the one that holds no samples (none: columns or more);
    /// expectedRows: the rows the whole text is expected to hold; unkept: true for a column whose
    /// samples are read but not kept (none: all are kept). One sample column at least is kept.
    RowColumns(std::size_t columns, std::size_t timeColumn, std::size_t expectedRows,
               const std::vector<bool>& unkept = {});

    std::size_t size() const { return mColumns.size(); }
    /// Whether the column keeps its samples: not the time column, nor one not kept.
    bool keeps(std::size_t column) const { return mKeeps[column]; }
    SampleColumn& operator[](std::size_t column) { return mColumns[column]; }
    void push(std::size_t column, float sample) {
        if (!mKeeps[column])
            return;
        SampleColumn& samples = mColumns[column];
        if (samples.size() == samples.capacity())
            samples.reserve(room(samples.size(), samples.size() + 1));
        samples.push_back(sample);
    }
    /// The rows the columns hold: the samples of a sample column (there is one at least).
    std::size_t rows() const;
    /// Room for rows samples at least in each sample column; each column moved is moved on a thread
    /// of its own where workers are given.
    void reserve(std::size_t rows, Workers* workers);
    /// The sample columns with room for fewer than rows samples, and the growth of one of them to room
    /// for rows at least (as reserve grows it): each on a thread of its own, beside other work.
    std::vector<std::size_t> shortOfRoom(std::size_t rows) const;
    void grow(std::size_t column, std::size_t rows);

private:
    std::size_t room(std::size_t size, std::size_t rows) const {
        return std::max({rows, 2 * size, mExpectedRows});
    }

    std::vector<SampleColumn> mColumns;
    std::vector<bool> mKeeps;
    std::size_t mExpectedRows = 0;
};

/// Reads the plain rows of a text (readPlainRow) into its columns, the long stretches of them with the
/// process's workers (sharedWorkers). One reader serves one text: how long its stretches are carries
/// over from one read to the next.
class ParallelRows {
public:
    /// What a read took: its rows, and the bytes of their lines.
    struct Read {
        std::size_t rows = 0;
        std::size_t bytes = 0;
    };

    /// copied: how the text read can be copied, where it is a mapped file's (see CopiedText); null
    /// where it is read where it lies.
    explicit ParallelRows(const CopiedText* copied = nullptr);

    /// Reads the plain rows from the start of text on, at most `most` of them, up to the first line
    /// that is not one or whose line end text does not hold: appends their samples to columns and,
    /// where the shape has a time column, their times to times. The rows read are those readPlainRow
    /// reads one after the other, however the text is cut among threads.
    Read read(std::string_view text, const RowShape& shape, std::size_t most, RowColumns& columns,
              TimeColumn& times);

private:
    const CopiedText* mCopied;
    std::size_t mStretch;        // of text whose plain rows are read next
    bool mMetOtherLines = false; // a line among the rows was not a plain row
};

/// Gives back the large page that the threads reading rows (ParallelRows) write their rooms in, kept
/// for the process until now: for a process done reading, whose next allocations may take the page
/// (releaseLargePages). Only while no rows are read; a read after it takes the rooms anew.
void releaseReadingRooms();

} // namespace Vantrel
