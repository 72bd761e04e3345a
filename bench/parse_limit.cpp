// The least time a reading of a delimited recording can take, the yardstick of `vantrel analyze`:
// the file read whole into memory, then every cell of every row after the first parsed as a number
// into its column of 32-bit samples, the rows cut among threads at line ends. The buffers are made
// once and reused, so that the best run is the warm limit: no page of them is fresh.
//
//     parse_limit RECORDING.csv [--runs N] [THREADS ...]
//
// Without THREADS: one thread, and one for each processor the process may run on. For each thread
// count it prints the best of N runs (default 3) and their median, in milliseconds: reading the file,
// parsing it, and the two together:
//     threads=T rows=R read_min=MS read_median=MS parse_min=MS parse_median=MS total_min=MS total_median=MS

#if __has_include(<fast_float/fast_float.h>)
#include <fast_float/fast_float.h>
#define PARSE_LIMIT_FAST_FLOAT 1
#else
#include <charconv>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "parse_limit: %s\n", message.c_str());
    std::exit(1);
}

// The whole file into text (of its size), read again on each call.
void readWhole(const char* path, std::vector<char>& text) {
    const int file = ::open(path, O_RDONLY);
    if (file < 0)
        fail(std::string("cannot open ") + path);
    struct stat info {};
    if (::fstat(file, &info) != 0)
        fail(std::string("cannot look at ") + path);
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = ::pread(file, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (got <= 0)
            fail(std::string("cannot read ") + path);
        done += static_cast<std::size_t>(got);
    }
    ::close(file);
}

const char* parseNumber(const char* at, const char* end, double& value) {
#ifdef PARSE_LIMIT_FAST_FLOAT
    const auto result = fast_float::from_chars(at, end, value);
#else
    const auto result = std::from_chars(at, end, value);
#endif
    return result.ec == std::errc() ? result.ptr : nullptr;
}

// The rows of one thread's part of the text: [first, last), whole lines.
struct Part {
    const char* first = nullptr;
    const char* last = nullptr;
    std::size_t firstRow = 0;
    std::size_t rows = 0;
    bool failed = false;
};

// Parses every cell of the part's lines into columns (row-major index firstRow on); a cell that is
// not a number marks the part failed.
void parsePart(Part& part, std::vector<std::vector<float>>& columns) {
    const char* at = part.first;
    std::size_t row = part.firstRow;
    const std::size_t width = columns.size();
    while (at < part.last) {
        for (std::size_t c = 0; c < width; ++c) {
            double value = 0;
            const char* next = parseNumber(at, part.last, value);
            if (next == nullptr) {
                part.failed = true;
                return;
            }
            columns[c][row] = static_cast<float>(value);
            at = next + 1; // the delimiter, or the line end
        }
        if (at[-1] == '\r' && at < part.last && *at == '\n')
            ++at;
        ++row;
    }
}

std::size_t countLines(const char* first, const char* last) {
    return static_cast<std::size_t>(std::count(first, last, '\n'));
}

struct Times {
    std::vector<double> read, parse, total;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// One run: the file read, its lines counted and parsed with threads threads.
std::size_t run(const char* path, unsigned threads, std::vector<char>& text,
                std::vector<std::vector<float>>& columns, Times& times) {
    const Clock::time_point start = Clock::now();
    readWhole(path, text);
    const double read = millisecondsSince(start);
    const Clock::time_point parsing = Clock::now();
    const char* const end = text.data() + text.size();
    const char* body = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
    body = body != nullptr ? body + 1 : end;
    std::vector<Part> parts(threads);
    for (unsigned t = 0; t < threads; ++t) {
        const auto cut = [&](unsigned k) {
            if (k == 0)
                return body;
            if (k == threads)
                return end;
            const char* at = body + (end - body) * static_cast<std::ptrdiff_t>(k) / threads;
            const void* line = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            return line != nullptr ? static_cast<const char*>(line) + 1 : end;
        };
        parts[t].first = cut(t);
        parts[t].last = cut(t + 1);
    }
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back([&parts, t] { parts[t].rows = countLines(parts[t].first, parts[t].last); });
    parts[0].rows = countLines(parts[0].first, parts[0].last);
    for (std::thread& thread : pool)
        thread.join();
    pool.clear();
    for (unsigned t = 1; t < threads; ++t)
        parts[t].firstRow = parts[t - 1].firstRow + parts[t - 1].rows;
    const std::size_t rows = parts.back().firstRow + parts.back().rows;
    for (std::vector<float>& column : columns)
        if (column.size() < rows)
            column.resize(rows);
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back([&parts, &columns, t] { parsePart(parts[t], columns); });
    parsePart(parts[0], columns);
    for (std::thread& thread : pool)
        thread.join();
    for (const Part& part : parts)
        if (part.failed)
            fail(std::string(path) + ": a cell is not a number (the limit reads plain numeric rows only)");
    const double parse = millisecondsSince(parsing);
    times.read.push_back(read);
    times.parse.push_back(parse);
    times.total.push_back(read + parse);
    return rows;
}

// The cells of the file's second line.
std::size_t columnsOf(const std::vector<char>& text) {
    const char* const end = text.data() + text.size();
    const char* at = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
    if (at == nullptr)
        fail("the recording has no rows");
    std::size_t cells = 1;
    for (++at; at < end && *at != '\n'; ++at)
        cells += *at == ',' ? 1 : 0;
    return cells;
}

} // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    int runs = 3;
    std::vector<unsigned> threadCounts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (path == nullptr)
            path = argv[i];
        else
            threadCounts.push_back(static_cast<unsigned>(std::max(1, std::atoi(argv[i]))));
    }
    if (path == nullptr) {
        std::fprintf(stderr, "usage: parse_limit RECORDING.csv [--runs N] [THREADS ...]\n");
        return 2;
    }
    if (threadCounts.empty()) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
        threadCounts = {1};
        if (processors > 1)
            threadCounts.push_back(static_cast<unsigned>(processors));
    }
    std::vector<char> text;
    readWhole(path, text);
    std::vector<std::vector<float>> columns(columnsOf(text));
    for (const unsigned threads : threadCounts) {
        Times times;
        std::size_t rows = 0;
        for (int r = 0; r < runs; ++r)
            rows = run(path, threads, text, columns, times);
        std::printf("threads=%u rows=%zu read_min=%.1f read_median=%.1f parse_min=%.1f parse_median=%.1f "
                    "total_min=%.1f total_median=%.1f\n",
                    threads, rows, *std::min_element(times.read.begin(), times.read.end()),
                    median(times.read), *std::min_element(times.parse.begin(), times.parse.end()),
                    median(times.parse), *std::min_element(times.total.begin(), times.total.end()),
                    median(times.total));
    }
    return 0;
}
