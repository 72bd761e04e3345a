#include "host/recording/ParallelRows.h"

#include "host/files/ReadScale.h"
#include "host/recording/LargePages.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <utility>

namespace Vantrel {

namespace {

// Plain rows are read a stretch of text at a time, the first this long, each longer than the last
// (longerStretch); stretches at least this long are read by several threads. Each of these sizes is
// divided by the read scale where it is used.
constexpr std::size_t kFirstStretch = 64 * 1024;              // bytes
constexpr std::size_t kParallelStretch = 256 * 1024;          // bytes
constexpr std::size_t kLongestStretch = std::size_t{1} << 30; // bytes
// Far more than a row of the most columns takes.
constexpr std::size_t kLongestRow = std::size_t{1} << 20; // bytes
// The room for samples the first rows are read into.
constexpr std::size_t kFirstRows = 16384;
// The parts of a stretch read by several threads, for each thread: many, so that a thread whose
// processor is held up (a virtual one can be, for milliseconds) holds up little of the stretch while
// the others take the parts left.
constexpr std::size_t kStretchPartsPerThread = 8;

// Reads the plain rows that start at row and before stop, at most `most` of them: their times into
// times, each row's samples given to store(values). Moves row to where they end and returns how many
// there were.
template <class Store>
std::size_t readPlainRowsInto(const char*& row, const char* stop, const char* end, const RowShape& shape,
                              std::size_t most, TimeColumn& times, const Store& store) {
    PlainRow values;
    std::size_t rows = 0;
    while (row < stop && rows < most) {
        const char* next = readPlainRow(row, end, shape, values);
        if (!next)
            break;
        if (shape.timeColumn < shape.columns)
            times.push(values.time);
        store(values);
        ++rows;
        row = next;
    }
    return rows;
}

// The LF characters in [first, last): counted in runs short enough for a byte to hold each run's
// count, which compilers vectorise.
std::size_t countLines(const char* first, const char* last) {
    constexpr std::ptrdiff_t kRun = 255;
    std::size_t lines = 0;
    for (; last - first >= kRun; first += kRun) {
        unsigned char run = 0;
        for (std::ptrdiff_t k = 0; k < kRun; ++k)
            run = static_cast<unsigned char>(run + (first[k] == '\n' ? 1 : 0));
        lines += run;
    }
    return lines + static_cast<std::size_t>(std::count(first, last, '\n'));
}

// The stretch of text read after one of the given length whose lines were all rows: twice as long,
// or once threads read them (each stretch costs waking them, growing the columns and a wait for the
// slowest), 64 times as long while no line has been other than a row, four times after one was: a
// text in blocks has its lines counted ahead little further than its blocks reach. While no line of
// the text has been other than a row, the first stretch threads read is the longest: the rest of a
// text of up to a gigabyte is read in one.
std::size_t longerStretch(std::size_t stretch, bool metOtherLines) {
    if (stretch < scaledReadSize(kParallelStretch)) {
        const std::size_t twice = 2 * stretch;
        return twice >= scaledReadSize(kParallelStretch) && !metOtherLines ? scaledReadSize(kLongestStretch)
                                                                           : twice;
    }
    return std::min((metOtherLines ? 4 : 64) * stretch, scaledReadSize(kLongestStretch));
}

// Where the whole lines from row on end, before stop: after the last LF before it (row when none).
const char* wholeLinesEnd(const char* row, const char* stop) {
    while (stop != row && stop[-1] != '\n')
        --stop;
    return stop;
}

// A piece of a copied text (its room; copiedPiece() the bytes copied into it), with room after it that
// readPlainRow may read ahead into.
constexpr std::size_t kCopiedPiece = 64 * 1024;
constexpr std::size_t kPieceRoom = 512;
// The rows whose samples a thread gathers before it copies them to the columns.
constexpr std::size_t kFewRows = 512;

// What a thread that reads a part of a text writes before its rows reach the columns: the piece of
// the text it copied, and the samples of its last few rows.
struct ThreadRoom {
    std::array<char, kCopiedPiece + kPieceRoom> piece;
    float samples[RowShape::kMostColumns][kFewRows];
};

// A room of the calling thread's own, freed when the thread ends by a POSIX thread key: glibc
// registers the destructor of a thread_local under the dynamic loader's lock, which a library being
// loaded holds for milliseconds.
ThreadRoom* ownRoom() {
    static const pthread_key_t key = [] {
        pthread_key_t made;
        if (const int error =
                pthread_key_create(&made, [](void* room) { delete static_cast<ThreadRoom*>(room); }))
            throw std::system_error(error, std::generic_category(), "no thread key for a reading thread");
        return made;
    }();
    auto room = std::make_unique_for_overwrite<ThreadRoom>();
    if (const int error = pthread_setspecific(key, room.get()))
        throw std::system_error(error, std::generic_category(), "no thread key for a reading thread");
    return room.release();
}

// The rooms of the threads that read, side by side in a large page kept for the process until
// releaseReadingRooms; generation tells the rooms taken since the last release.
struct SharedRooms {
    static constexpr std::size_t kRooms = kLargePage / sizeof(ThreadRoom);
    std::mutex mutex;
    ThreadRoom* rooms = nullptr;
    std::size_t taken = 0;
    std::atomic<std::uint64_t> generation{1};
};

SharedRooms& sharedRooms() {
    static SharedRooms shared;
    return shared;
}

// The calling thread's room, the same on each call from it until the rooms are released. Each first
// touch of a small page costs a page fault, and where the system is virtualised a fault costs about
// ten microseconds: the threads' rooms lie side by side in a large page kept for the process instead
// of on their stacks, so that all of them cost one fault. A thread beyond them has room of its own.
ThreadRoom& threadRoom() {
    SharedRooms& shared = sharedRooms();
    thread_local ThreadRoom* room = nullptr;
    thread_local std::uint64_t generation = 0; // of the shared room taken; 0 for a room of its own
    if (room != nullptr &&
        (generation == 0 || generation == shared.generation.load(std::memory_order_acquire)))
        return *room;
    {
        const std::lock_guard lock(shared.mutex);
        if (shared.rooms == nullptr)
            shared.rooms =
                static_cast<ThreadRoom*>(reserveLargePages(SharedRooms::kRooms * sizeof(ThreadRoom)));
        if (shared.taken < SharedRooms::kRooms) {
            room = shared.rooms + shared.taken++;
            generation = shared.generation.load(std::memory_order_relaxed);
            return *room;
        }
    }
    room = ownRoom();
    generation = 0;
    return *room;
}

std::size_t copiedPiece() {
    return scaledReadSize(kCopiedPiece);
}

// The LF characters of the copied text in [first, last).
std::size_t countCopiedLines(const CopiedText& text, const char* first, const char* last) {
    std::array<char, kCopiedPiece + kPieceRoom>& piece = threadRoom().piece;
    std::size_t lines = 0;
    for (auto at = static_cast<std::size_t>(first - text.begin),
              end = static_cast<std::size_t>(last - text.begin);
         at < end;) {
        const std::size_t got = text.copy(at, piece.data(), std::min(copiedPiece(), end - at));
        if (got == 0)
            break;
        lines += countLines(piece.data(), piece.data() + got);
        at += got;
    }
    return lines;
}

// Reads the plain rows that start at row and before stop, a line end, at most `most` of them, as
// readPlainRowsInto does but from copies of the text: the rows of a piece at a time, and the line it
// ends inside carried over to the next. Moves row to where they end and returns how many there were.
template <class Store>
std::size_t readCopiedRows(const CopiedText& text, const char*& row, const char* stop, const RowShape& shape,
                           std::size_t most, TimeColumn& times, const Store& store) {
    std::array<char, kCopiedPiece + kPieceRoom>& piece = threadRoom().piece;
    const auto end = static_cast<std::size_t>(stop - text.begin);
    std::size_t held = 0; // bytes of the line carried over, at the start of the piece
    std::size_t rows = 0;
    for (;;) {
        const std::size_t from = static_cast<std::size_t>(row - text.begin) + held;
        const std::size_t wanted = std::min(copiedPiece() - held, end - from);
        const std::size_t got = wanted > 0 ? text.copy(from, piece.data() + held, wanted) : 0;
        const std::size_t valid = held + got;
        std::memset(piece.data() + valid, 0, kPieceRoom);
        // Whole lines only: up to the last line end, unless the piece reaches stop.
        const char* const first = piece.data();
        const char* const last = from + got != end ? wholeLinesEnd(first, first + valid) : first + valid;
        if (last == first)
            break; // a line longer than a piece, which is no plain row, or nothing left
        const char* next = first;
        rows += readPlainRowsInto(next, last, first + valid + kPieceRoom, shape, most - rows, times, store);
        row += next - first;
        if (next != last || got < wanted)
            break; // a line that is not a row, or the copy came up short
        held = static_cast<std::size_t>(first + valid - last);
        std::memmove(piece.data(), last, held);
    }
    return rows;
}

// Where the first line that starts at or after at starts, before last: at itself where a line starts
// there, last where none does. The bytes looked at are copies where the text can be copied.
const char* lineStartFrom(const CopiedText* copied, const char* first, const char* at, const char* last) {
    if (at == first || at == last)
        return at;
    if (copied == nullptr) {
        if (at[-1] == '\n')
            return at;
        const void* const end = std::memchr(at, '\n', static_cast<std::size_t>(last - at));
        return end != nullptr ? static_cast<const char*>(end) + 1 : last;
    }
    const std::size_t look = scaledReadSize(4096);
    char* const piece = threadRoom().piece.data();
    for (const char* from = at - 1; from < last;) {
        const std::size_t got = copied->copy(static_cast<std::size_t>(from - copied->begin), piece,
                                             std::min(look, static_cast<std::size_t>(last - from)));
        if (got == 0)
            break;
        if (const void* end = std::memchr(piece, '\n', got))
            return from + (static_cast<const char*>(end) - piece) + 1;
        from += got;
    }
    return last;
}

// The whole lines from first to last cut into parts, each starting at a line (the first after its
// share of the bytes), and the lines of each part once counted. Counting a part finds where it starts.
struct CountedLines {
    CountedLines() = default;
    CountedLines(const char* first, const char* last, std::size_t parts)
        : starts(parts + 1, last), lines(parts, 0), mFirst(first), mLast(last) {
        starts[0] = first;
    }
    // Finds where the part starts and counts its lines; each part once, on any thread.
    void count(std::size_t part, const CopiedText* copied) {
        const char* const from = part > 0 ? lineStartFrom(copied, mFirst, share(part), mLast) : mFirst;
        const char* const to =
            part + 1 < lines.size() ? lineStartFrom(copied, mFirst, share(part + 1), mLast) : mLast;
        starts[part] = from;
        lines[part] = copied != nullptr ? countCopiedLines(*copied, from, to) : countLines(from, to);
    }

    std::vector<const char*> starts;
    std::vector<std::size_t> lines;

private:
    // Where the part would start were its share of the bytes to start a line.
    const char* share(std::size_t part) const {
        return mFirst + static_cast<std::size_t>(mLast - mFirst) * part / lines.size();
    }

    const char* mFirst = nullptr;
    const char* mLast = nullptr;
};

// One read's text, and where its rows go.
struct Reading {
    const CopiedText* copied;
    const RowShape& shape;
    const char* begin; // of the text
    const char* end;
    RowColumns& columns;
    TimeColumn& times;
    std::size_t rows = 0; // read so far
    CountedLines counted; // the lines of the next stretch, where they were counted ahead
};

// The plain rows of the whole lines from first to last, each part of them read by a worker straight
// into its place in the columns: the lines of each part are counted first, and where every line is a
// row, a part's rows follow those of the parts before it. The lines of the next stretch, up to
// nextLast, are counted while these rows are read: each stretch takes the workers once. The columns
// grow without zeros first. A text that can be copied is read from copies. Returns where the rows end
// (last, or the line that is not one); the columns are cut back to the rows before it.
const char* readAtOnce(Reading& reading, Workers& pool, const char* first, const char* last,
                       const char* nextLast) {
    const RowShape& shape = reading.shape;
    const CopiedText* const copied = reading.copied;
    RowColumns& columns = reading.columns;
    CountedLines& counted = reading.counted;
    const std::size_t parts = kStretchPartsPerThread * pool.Threads();
    std::vector<std::size_t> samples; // the columns that keep samples
    for (std::size_t c = 0; c < shape.columns; ++c)
        if (columns.keeps(c))
            samples.push_back(c);
    if (counted.starts.empty() || counted.starts.front() != first || counted.starts.back() != last) {
        counted = CountedLines(first, last, parts);
        // The columns that the rows of the stretch will not fit, as long as the rows read so far tell,
        // grow while the lines are counted: a fresh large page can take milliseconds where the system
        // is virtualised. No more room than that: the last large page of a column is taken whole once
        // it holds half a page of samples. A stretch of more rows grows them again once counted.
        std::vector<std::size_t> growing;
        std::size_t expected = 0;
        if (reading.rows > 0 && first > reading.begin) {
            const auto bytes = static_cast<double>(last - first);
            const double perRow =
                static_cast<double>(first - reading.begin) / static_cast<double>(reading.rows);
            const auto stretchRows = static_cast<std::size_t>(bytes / perRow);
            expected = columns.rows() + stretchRows;
            growing = columns.shortOfRoom(expected);
        }
        pool.Run(growing.size() + parts, [&](std::size_t p) {
            if (p < growing.size())
                columns.grow(growing[p], expected);
            else
                counted.count(p - growing.size(), copied);
        });
    }
    const std::vector<const char*> starts = std::move(counted.starts);
    // The row each part's first row takes, were every line a row.
    std::vector<std::size_t> firstRows(parts + 1, columns.rows());
    for (std::size_t p = 0; p < parts; ++p)
        firstRows[p + 1] = firstRows[p] + counted.lines[p];
    const std::size_t rows = firstRows[parts];
    std::vector<float*> to(shape.columns, nullptr);
    columns.reserve(rows, &pool);
    for (const std::size_t c : samples) {
        columns[c].resize(rows);
        to[c] = columns[c].data();
    }
    counted = nextLast != last ? CountedLines(last, nextLast, parts) : CountedLines();
    const std::size_t counting = counted.lines.size();
    struct alignas(64) PartRows {
        TimeColumn times;
        std::size_t rows = 0;
        const char* reached = nullptr;
    };
    std::vector<PartRows> read(parts);
    // Parts after one that met a line that is not a row are of no use.
    std::atomic<std::size_t> firstStopped{parts};
    pool.Run(parts + counting, [&](std::size_t p) {
        if (p >= parts) {
            counted.count(p - parts, copied);
            return;
        }
        if (p > firstStopped.load(std::memory_order_relaxed))
            return;
        TimeColumn times(reading.times.scale());
        const char* row = starts[p];
        // The samples are gathered a few rows at a time, and copied to the columns together: whole cache
        // lines written at once, never read.
        float(&few)[RowShape::kMostColumns][kFewRows] = threadRoom().samples;
        std::size_t held = 0;
        std::size_t at = firstRows[p];
        const auto copy = [&] {
            for (const std::size_t c : samples)
                std::memcpy(to[c] + at, few[c], held * sizeof(float));
            at += std::exchange(held, 0);
        };
        const auto store = [&](const PlainRow& values) {
            for (const std::size_t c : samples)
                few[c][held] = values.samples[c];
            if (++held == kFewRows)
                copy();
        };
        // No more rows than lines counted, whatever the text holds now.
        const std::size_t most = firstRows[p + 1] - firstRows[p];
        const std::size_t count =
            copied != nullptr ? readCopiedRows(*copied, row, starts[p + 1], shape, most, times, store)
                              : readPlainRowsInto(row, starts[p + 1], reading.end, shape, most, times, store);
        copy();
        read[p] = {std::move(times), count, row};
        if (row != starts[p + 1]) {
            std::size_t stopped = firstStopped.load(std::memory_order_relaxed);
            while (p < stopped && !firstStopped.compare_exchange_weak(stopped, p))
                ;
        }
    });
    // The parts' rows follow each other up to the first part that met a line that is not a row.
    const char* reached = first;
    std::size_t taken = firstRows[0];
    for (std::size_t p = 0; p < parts; ++p) {
        const PartRows& part = read[p];
        reading.times.append(part.times);
        reading.rows += part.rows;
        taken += part.rows;
        reached = part.reached;
        if (reached != starts[p + 1])
            break;
    }
    if (taken < rows)
        for (const std::size_t c : samples)
            columns[c].resize(taken);
    return reached;
}

} // namespace

// The first rows, read by one thread, go to room in small pages: a fresh large page can take it
// milliseconds where the system is virtualised, and the threads reading the rest of a large text
// take the columns' large pages side by side (reserve). Room reserved and never written takes no
// memory.
RowColumns::RowColumns(std::size_t columns, std::size_t timeColumn, std::size_t expectedRows,
                       const std::vector<bool>& unkept)
    : mColumns(columns), mKeeps(columns), mExpectedRows(expectedRows) {
    for (std::size_t c = 0; c < mColumns.size(); ++c) {
        mKeeps[c] = c != timeColumn && (c >= unkept.size() || !unkept[c]);
        if (mKeeps[c])
            mColumns[c].reserve(std::min(mExpectedRows, kFirstRows));
    }
}

std::size_t RowColumns::rows() const {
    return mColumns[static_cast<std::size_t>(std::find(mKeeps.begin(), mKeeps.end(), true) - mKeeps.begin())]
        .size();
}

// The first touch of a fresh large page can take milliseconds where the system is virtualised: the
// columns' are touched on threads of their own.
void RowColumns::reserve(std::size_t rows, Workers* workers) {
    const std::vector<std::size_t> growing = shortOfRoom(rows);
    if (workers != nullptr && growing.size() > 1) {
        workers->Run(growing.size(), [&](std::size_t k) { grow(growing[k], rows); });
        return;
    }
    for (const std::size_t c : growing)
        grow(c, rows);
}

std::vector<std::size_t> RowColumns::shortOfRoom(std::size_t rows) const {
    std::vector<std::size_t> growing;
    for (std::size_t c = 0; c < mColumns.size(); ++c)
        if (mKeeps[c] && mColumns[c].capacity() < rows)
            growing.push_back(c);
    return growing;
}

void RowColumns::grow(std::size_t column, std::size_t rows) {
    SampleColumn& samples = mColumns[column];
    SampleColumn grown;
    grown.reserve(room(samples.size(), rows));
    grown.assign(samples.begin(), samples.end());
    samples.swap(grown);
}

void releaseReadingRooms() {
    SharedRooms& shared = sharedRooms();
    const std::lock_guard lock(shared.mutex);
    if (shared.rooms == nullptr)
        return;
    releaseLargePages(shared.rooms, SharedRooms::kRooms * sizeof(ThreadRoom));
    shared.rooms = nullptr;
    shared.taken = 0;
    shared.generation.fetch_add(1, std::memory_order_release);
}

ParallelRows::ParallelRows(const CopiedText* copied)
    : mCopied(copied), mStretch(scaledReadSize(kFirstStretch)) {}

// A line that is not a row costs at most the stretch it ends, and the stretches start short again
// after it.
ParallelRows::Read ParallelRows::read(std::string_view text, const RowShape& shape, std::size_t most,
                                      RowColumns& columns, TimeColumn& times) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    Reading reading{mCopied, shape, begin, end, columns, times, 0, {}};
    const char* row = begin;
    const auto pushRow = [&](const PlainRow& values) {
        for (std::size_t c = 0; c < shape.columns; ++c)
            if (columns.keeps(c))
                columns.push(c, values.samples[c]);
    };
    while (row != end) {
        const char* const stop = row + std::min(mStretch, static_cast<std::size_t>(end - row));
        bool stopped = false; // by a line that is not a plain row
        Workers* const pool = mStretch >= scaledReadSize(kParallelStretch) && mStretch < most - reading.rows
                                  ? sharedWorkers()
                                  : nullptr;
        if (pool != nullptr) {
            const char* const last = wholeLinesEnd(row, stop);
            if (last == row)
                break;
            const std::size_t next = longerStretch(mStretch, mMetOtherLines);
            row =
                readAtOnce(reading, *pool, row, last,
                           wholeLinesEnd(last, last + std::min(next, static_cast<std::size_t>(end - last))));
            stopped = row != last;
        } else if (const char* const last = stop == end ? end : wholeLinesEnd(row, stop);
                   mCopied != nullptr && last != row) {
            // One thread reads copies too: the pages of a mapped file it read where they lie would
            // count as the process's memory, as much as the file.
            reading.rows += readCopiedRows(*mCopied, row, last, shape, most - reading.rows, times, pushRow);
            stopped = row != last;
        } else {
            reading.rows += readPlainRowsInto(row, stop, end, shape, most - reading.rows, times, pushRow);
            // A line the text holds only the start of may yet be a row; one longer than any row is
            // none, and is not looked through to its end.
            const auto rest = static_cast<std::size_t>(end - row);
            if (row < stop && rest <= kLongestRow && !std::memchr(row, '\n', rest))
                break;
            stopped = row < stop;
        }
        if (stopped) {
            mStretch = scaledReadSize(kFirstStretch);
            mMetOtherLines = true;
            break;
        }
        mStretch = longerStretch(mStretch, mMetOtherLines);
    }
    return {reading.rows, static_cast<std::size_t>(row - begin)};
}

} // namespace Vantrel
