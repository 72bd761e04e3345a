// A recording's text analysed as `vantrel analyze` analyses it, without the program around it: the
// text read in memory (no file, no thread reading it while the module is made), its channels chosen
// and their samples' limits checked, the module (loaded once, as the host loads it) analysing it
// through the host's document, the loops judged and the table formatted. Whatever the text, each step
// either refuses it in one line or gives a table whose loops lie in the recording, numbered in order,
// and whose text is well formed. The command's files and statuses around these steps are the
// command line's tests'.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/ModuleDocument.h"
#include "host/recording/DelimitedImport.h"
#include "host/session/AnalysisLimits.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/LoopPlausibility.h"
#include "host/session/TableText.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

using namespace Vantrel;

// The cells of a results line; a cell in double quotes may hold the delimiter ("" is a quote).
std::vector<std::string> cells(std::string_view line, char delimiter) {
    std::vector<std::string> result(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                result.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                result.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"' && result.back().empty()) {
            quoted = true;
        } else if (c == delimiter) {
            result.emplace_back();
        } else {
            result.back() += c;
        }
    }
    FUZZ_CHECK(!quoted, "a quoted cell is closed: " + std::string(line));
    return result;
}

bool isNumber(const std::string& cell) {
    char* end = nullptr;
    const double value = std::strtod(cell.c_str(), &end);
    return !cell.empty() && end == cell.c_str() + cell.size() && std::isfinite(value);
}

// The loop table: a header, one row per loop numbered from 1 with finite numbers or empty cells (then
// whether the loop is excluded: none is here; last the loop's doubts in words), a blank line, the count of
// loops that matches the rows, all of them included, and the summary's header, means, SDs and counts.
void checkTable(const std::string& table, char delimiter) {
    std::istringstream lines(table);
    std::string line;
    FUZZ_CHECK(std::getline(lines, line) && line.starts_with(std::string("loop") + delimiter + "record"),
               table);
    const std::size_t columns = cells(line, delimiter).size();
    FUZZ_CHECK(line.ends_with(std::string(1, delimiter) + "implausible"), "the doubts come last: " + line);
    std::size_t loops = 0;
    while (std::getline(lines, line) && !line.empty()) {
        const std::vector<std::string> row = cells(line, delimiter);
        FUZZ_CHECK(row.size() == columns, "every row has every column: " + line);
        FUZZ_CHECK(row[0] == std::to_string(++loops), "loops are numbered in order: " + line);
        FUZZ_CHECK(isNumber(row[1]) && isNumber(row[2]), "a loop has a record and a time: " + line);
        // The last column names the loop's doubts in words.
        for (std::size_t c = 0; c + 1 < row.size(); ++c)
            FUZZ_CHECK(row[c].empty() || isNumber(row[c]), "values are finite numbers or empty: " + line);
    }
    const std::string count = std::to_string(loops);
    FUZZ_CHECK(std::getline(lines, line) && line == "loops found" + std::string(1, delimiter) + count,
               "the count of loops matches the rows: " + line);
    FUZZ_CHECK(std::getline(lines, line) && line == "loops included" + std::string(1, delimiter) + count,
               "every loop is included: " + line);
    FUZZ_CHECK(std::getline(lines, line) && line.starts_with("statistic"), "the summary's header follows");
    for (const char* statistic : {"mean", "SD", "n"}) {
        FUZZ_CHECK(std::getline(lines, line) && line.starts_with(statistic), "the summary's rows follow");
        for (const std::string& cell : cells(line, delimiter))
            FUZZ_CHECK(cell == statistic || cell.empty() || isNumber(cell),
                       "the summary holds finite numbers or empty cells: " + line);
    }
}

// Each loop lies in its record, in the recording's order.
void checkRows(const LoopTable& table, const Recording& recording) {
    std::pair<std::int32_t, std::int64_t> last{-1, -1};
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const LoopRow& row = table.rows[i];
        FUZZ_CHECK(row.loop == static_cast<std::int64_t>(i) + 1, "loops are numbered in order");
        FUZZ_CHECK(row.record >= 0 && row.record < recording.recordCount(), "a loop lies in a record");
        const std::int64_t ticks = recording.record(row.record).tickCount();
        FUZZ_CHECK(row.firstTick >= 0 && row.firstTick < ticks && row.endTick <= ticks,
                   "a loop's samples lie in its record");
        FUZZ_CHECK(std::make_pair(row.record, row.firstTick) > last, "loops follow the recording's order");
        last = {row.record, row.firstTick};
    }
}

void checkOneLine(const std::string& text) {
    FUZZ_CHECK(!text.empty() && text.find_first_of("\r\n") == std::string::npos,
               "a refusal is one line: " + text);
}

// The analysis of the recording, as the command makes it once the file is read; one line when the
// recording cannot be analysed.
void analyzeRecording(Recording& recording, const ChannelRequest& named, TableFormat format) {
    AnalysisRequest request;
    try {
        request.channels = chooseChannels(recording, named);
    } catch (const ChannelError& error) {
        checkOneLine(error.what());
        return;
    }
    MissingSamples missing;
    AnalysisOutcome outcome;
    try {
        missing = checkAnalysisLimits(recording, *request.channels);
        outcome = DocumentLoopAnalyzer(Fuzz::loadedModule()).analyze(recording, request);
        Fuzz::forgetRecords(Fuzz::loadedModule());
    } catch (const std::exception& error) {
        Fuzz::forgetRecords(Fuzz::loadedModule());
        checkOneLine(error.what());
        return;
    }
    if (outcome.table.rows.empty())
        return;
    judgeLoops(outcome.table, recording, outcome.channels, &missing, outcome.rWaves);
    checkRows(outcome.table, recording);
    checkTable(formatLoopTable(outcome.table, format), format == TableFormat::Csv ? ',' : '\t');
}

} // namespace

// The first byte chooses the format, a rate, and how the channels are named; the rest is the
// recording.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    const std::uint8_t choice = in.byte();
    const std::string_view text = in.rest();
    const TableFormat format = (choice & 1) != 0 ? TableFormat::Csv : TableFormat::Tsv;
    ImportOptions import;
    constexpr double kRates[] = {0.0, 1000.0, 250.0, 4000.0};
    import.sampleRate = kRates[(choice >> 3) & 3];
    ChannelRequest named;
    switch ((choice >> 5) & 3) {
    case 1:
        named = {"1", "2", std::nullopt};
        break;
    case 2:
        named = {"Pressure", "volume", std::nullopt};
        break;
    case 3:
        named.ecg = "3";
        break;
    default:
        break;
    }
    Fuzz::withinBudget("analysing the recording", size, std::chrono::seconds(1),
                       std::chrono::microseconds(60), [&] {
                           ImportResult read = importDelimitedText(text, import);
                           if (!read) {
                               checkOneLine(read.error().text());
                               return;
                           }
                           analyzeRecording(read.recording(), named, format);
                       });
    return 0;
}
