#include "host/recording/LargePages.h"
#include "host/recording/ParallelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <future>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Vantrel {
namespace {

constexpr std::size_t kNoTime = std::numeric_limits<std::size_t>::max();

// Rows of plain decimals of every length (so that a stretch or a part of one ends anywhere in a
// line), now and then with CR LF; a line that is no plain row after each of the rows given; and a
// last row cut before its line end. The samples of the first paddedRows rows are written with zeros
// after their digits, to the most digits a plain decimal holds: those rows are far longer than the rest.
std::string plainRows(const RowShape& shape, std::size_t rows,
                      const std::vector<std::size_t>& otherLinesAfter, std::mt19937_64& random,
                      std::size_t paddedRows = 0) {
    std::string text;
    std::size_t other = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t c = 0; c < shape.columns; ++c) {
            if (c > 0)
                text += shape.delimiter;
            if (c == shape.timeColumn) {
                text += std::to_string(i / 1000) + shape.point + std::to_string(1000 + i % 1000).substr(1);
                continue;
            }
            if (random() % 3 == 0)
                text += '-';
            // Below 2^24: every sample a float holds exactly, and so a plain decimal.
            std::string digits = std::to_string(random() % 10000000 >> (random() % 24));
            if (random() % 4 != 0)
                digits.insert(random() % (digits.size() + 1), 1, shape.point);
            if (i < paddedRows) {
                if (digits.find(shape.point) == std::string::npos)
                    digits += shape.point;
                digits.resize(15, '0'); // 14 digits and the point
            }
            text += digits;
        }
        text += random() % 50 == 0 ? "\r\n" : "\n";
        if (other < otherLinesAfter.size() && otherLinesAfter[other] == i) {
            text += std::string("1") + shape.delimiter + shape.delimiter + "2\n";
            ++other;
        }
    }
    return text + "12" + shape.point + "5";
}

// What reading a text's plain rows gave: what each read took, the samples and the times.
struct Reads {
    std::vector<std::pair<std::size_t, std::size_t>> taken; // rows and bytes, read after read
    std::vector<std::vector<float>> samples;
    std::vector<double> times;
};

// Reads the plain rows of the text at most `most` of them, as the import does: where a read stops at
// a line that is not a row, that line is passed over and the rows after it read next.
template <class Read>
Reads readAll(std::string_view text, const RowShape& shape, std::size_t most, const Read& read) {
    RowColumns columns(shape.columns, shape.timeColumn, 1000);
    TimeColumn times(1e-3);
    Reads reads;
    std::size_t rows = 0;
    for (std::size_t at = 0; at < text.size() && rows < most;) {
        const ParallelRows::Read taken = read(text.substr(at), most - rows, columns, times);
        reads.taken.emplace_back(taken.rows, taken.bytes);
        rows += taken.rows;
        at += taken.bytes;
        const std::size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string_view::npos)
            break;
        at = lineEnd + 1;
    }
    for (std::size_t c = 0; c < shape.columns; ++c)
        reads.samples.emplace_back(columns[c].begin(), columns[c].end());
    reads.times.resize(times.size());
    times.copy(0, times.size(), reads.times.data());
    return reads;
}

// The first index at which two columns differ in a bit, or their common length; only a difference
// is looked for element by element.
template <class T> std::size_t firstDifference(const std::vector<T>& a, const std::vector<T>& b) {
    const std::size_t common = std::min(a.size(), b.size());
    if (common == 0 || std::memcmp(a.data(), b.data(), common * sizeof(T)) == 0)
        return common;
    std::size_t at = 0;
    while (std::memcmp(&a[at], &b[at], sizeof(T)) == 0)
        ++at;
    return at;
}

void expectSameReads(const Reads& got, const Reads& expected) {
    ASSERT_EQ(got.taken, expected.taken);
    ASSERT_EQ(got.times.size(), expected.times.size());
    const std::size_t time = firstDifference(got.times, expected.times);
    ASSERT_EQ(time, got.times.size())
        << "time of row " << time << ": " << got.times[time] << " for " << expected.times[time];
    ASSERT_EQ(got.samples.size(), expected.samples.size());
    for (std::size_t c = 0; c < got.samples.size(); ++c) {
        ASSERT_EQ(got.samples[c].size(), expected.samples[c].size()) << "column " << c;
        const std::size_t row = firstDifference(got.samples[c], expected.samples[c]);
        ASSERT_EQ(row, got.samples[c].size()) << "column " << c << ", row " << row << ": "
                                              << got.samples[c][row] << " for " << expected.samples[c][row];
    }
}

// The rows a text holds read one after the other by readPlainRow, by one thread, up to the first
// line that is not a row: what every way of reading them must give.
ParallelRows::Read readRowByRow(std::string_view text, const RowShape& shape, std::size_t most,
                                RowColumns& columns, TimeColumn& times) {
    const char* row = text.data();
    const char* const end = row + text.size();
    std::size_t rows = 0;
    PlainRow values;
    while (rows < most) {
        const char* const next = readPlainRow(row, end, shape, values);
        if (next == nullptr)
            break;
        if (shape.timeColumn < shape.columns)
            times.push(values.time);
        for (std::size_t c = 0; c < shape.columns; ++c)
            if (c != shape.timeColumn)
                columns.push(c, values.samples[c]);
        ++rows;
        row = next;
    }
    return {rows, static_cast<std::size_t>(row - text.data())};
}

// Megabytes of rows read by threads, each its parts of a stretch, from the text or from copies of it,
// or by one thread a stretch at a time, give the rows readPlainRow gives one after the other: stretches
// and parts ending anywhere in a line, lines that are not rows deep inside a stretch, a limit on the
// rows that falls inside one, a last line cut short, and a stretch of far more rows than the first
// rows' length promises (the columns grown while its lines are counted grow again).
TEST(ParallelRows, ReadsWhatOneThreadReadsRowByRow) {
    const struct {
        const char* name;
        RowShape shape;
        std::size_t most;
        std::vector<std::size_t> otherLinesAfter;
        std::size_t paddedRows = 0;
    } cases[] = {
        {"time first", {3, 0, ',', '.'}, kNoTime, {}},
        {"lines that are not rows", {3, 0, ',', '.'}, kNoTime, {9000, 9001, 60017, 73456, 100000}},
        {"at most 90 001 rows", {3, 0, ',', '.'}, 90001, {}},
        {"no time column, decimal commas", {4, kNoTime, ';', ','}, kNoTime, {70000}},
        {"time in the middle, tabs", {5, 2, '\t', '.'}, kNoTime, {50}},
        {"first rows far longer than the rest", {3, 0, ',', '.'}, kNoTime, {}, 20000},
    };
    Workers threads(4);
    // More threads than the process keeps rooms for in a large page: some read into rooms of their own.
    Workers many(24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(17);
        const std::string text = plainRows(c.shape, 120000, c.otherLinesAfter, random, c.paddedRows);
        const Reads expected =
            readAll(text, c.shape, c.most,
                    [&](std::string_view rows, std::size_t most, RowColumns& columns, TimeColumn& times) {
                        return readRowByRow(rows, c.shape, most, columns, times);
                    });
        ASSERT_EQ(expected.taken.size(), c.otherLinesAfter.size() + 1);
        std::atomic<std::size_t> copiedBytes{0};
        const CopiedText copied{text.data(),
                                [&text, &copiedBytes](std::size_t offset, char* to, std::size_t bytes) {
                                    const std::size_t got = std::min(bytes, text.size() - offset);
                                    std::memcpy(to, text.data() + offset, got);
                                    copiedBytes += got;
                                    return got;
                                }};
        const struct {
            Workers* workers;
            const CopiedText* copied;
            bool roomsReleased; // before the read, and their page handed out again
        } ways[] = {{nullptr, nullptr, false},  {nullptr, &copied, false}, {&threads, nullptr, false},
                    {&threads, &copied, false}, {&threads, &copied, true}, {&many, &copied, false},
                    {&many, &copied, true}};
        for (const auto& [workers, copies, roomsReleased] : ways) {
            SCOPED_TRACE(
                (workers ? std::to_string(workers->Threads()) + " threads" : std::string("one thread")) +
                (copies ? ", from copies" : "") + (roomsReleased ? ", rooms released" : ""));
            const ScopedSharedWorkers shared(workers);
            // Threads that read before take rooms anew: none writes into the page its room was in.
            char* released = nullptr;
            if (roomsReleased) {
                releaseReadingRooms();
                released = static_cast<char*>(reserveLargePages(kLargePage));
                std::memset(released, 0x5A, kLargePage);
            }
            ParallelRows reader(copies);
            copiedBytes = 0;
            const Reads got =
                readAll(text, c.shape, c.most,
                        [&](std::string_view rows, std::size_t most, RowColumns& columns, TimeColumn& times) {
                            return reader.read(rows, c.shape, most, columns, times);
                        });
            expectSameReads(got, expected);
            // Rows of a mapped file read where they lie would hold its pages in the process's memory:
            // every byte of the rows goes through a copy, however many threads read them.
            std::size_t taken = 0;
            for (const auto& [rows, bytes] : got.taken)
                taken += bytes;
            if (copies != nullptr)
                EXPECT_GE(copiedBytes.load(), taken);
            if (released != nullptr) {
                EXPECT_EQ(std::count(released, released + kLargePage, char{0x5A}),
                          static_cast<std::ptrdiff_t>(kLargePage))
                    << "a thread wrote into a released room";
                releaseLargePages(released, kLargePage);
            }
        }
    }
}

// Threads reading rows from copies wait for nothing of the dynamic loader: they read while a library
// is being loaded (its constructor holding the loader's lock), as the command line reads a recording
// while the module loads. The reading thread and the workers are started before the loading is,
// and read for the first time during it.
TEST(ParallelRows, ReadFromCopiesWhileALibraryIsBeingLoaded) {
    const RowShape shape{4, 0, ',', '.'};
    std::mt19937_64 random(5);
    const std::string text = plainRows(shape, 60000, {}, random);
    const auto readAllOf = [&](const auto& read) {
        return readAll(text, shape, kNoTime,
                       [&](std::string_view rows, std::size_t most, RowColumns& columns, TimeColumn& times) {
                           return read(rows, most, columns, times);
                       });
    };
    const Reads expected =
        readAllOf([&](std::string_view rows, std::size_t most, RowColumns& columns, TimeColumn& times) {
            return readRowByRow(rows, shape, most, columns, times);
        });
    const CopiedText copied{text.data(), [&text](std::size_t offset, char* to, std::size_t bytes) {
                                const std::size_t got = std::min(bytes, text.size() - offset);
                                std::memcpy(to, text.data() + offset, got);
                                return got;
                            }};
    Workers threads(4);
    const ScopedSharedWorkers shared(&threads);
    std::promise<void> start;
    std::promise<Reads> done;
    std::thread reader([&] {
        start.get_future().wait();
        ParallelRows rows(&copied);
        done.set_value(
            readAllOf([&](std::string_view part, std::size_t most, RowColumns& columns, TimeColumn& times) {
                return rows.read(part, shape, most, columns, times);
            }));
    });
    int announce[2], release[2];
    ASSERT_EQ(::pipe(announce), 0);
    ASSERT_EQ(::pipe(release), 0);
    ASSERT_EQ(::setenv("TARVIK_LOADING_FDS",
                       (std::to_string(announce[1]) + "," + std::to_string(release[0])).c_str(), 1),
              0);
    std::thread loading([] {
        void* const library = ::dlopen(TARVIK_LOADING_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            ::dlclose(library);
    });
    char byte = 0;
    const bool loadingBegun = ::read(announce[0], &byte, 1) == 1;
    start.set_value();
    std::future<Reads> reading = done.get_future();
    // Bounded only so that a reading that waits for the loader fails instead of never ending.
    const bool readWhileLoading = reading.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    byte = 1;
    EXPECT_EQ(::write(release[1], &byte, 1), 1);
    loading.join();
    reader.join();
    ::unsetenv("TARVIK_LOADING_FDS");
    for (const int end : {announce[0], announce[1], release[0], release[1]})
        ::close(end);
    ASSERT_TRUE(loadingBegun);
    ASSERT_TRUE(readWhileLoading) << "the rows were read only once the library was loaded";
    expectSameReads(reading.get(), expected);
}

} // namespace
} // namespace Vantrel
