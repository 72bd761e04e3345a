/*
 * Stands in for the analysis module with results that can be worked out by hand from the
 * recording. The outcome chosen at construction decides how far analyze goes: it throws, returns
 * only channels and settings, or also fills a loop table and its summary from the first record's
 * samples.
 */
#pragma once

#include "host/session/LoopAnalyzer.h"

#include <cmath>
#include <stdexcept>

namespace Vantrel::Testing {

enum class Outcome { Loops, Failure, NoLoops };

/// Gives every recording one loop per second of its first record, or fails, or finds none; what
/// the request calls before the analysis is called first.
class FakeAnalyzer : public LoopAnalyzer {
public:
    explicit FakeAnalyzer(Outcome outcome = Outcome::Loops) : mOutcome(outcome) {}

    AnalysisOutcome analyze(Recording& recording, const AnalysisRequest& request) override {
        if (request.beforeAnalysis)
            request.beforeAnalysis();
        // The message has a line break in it, so callers are tested with an error of two lines.
        if (mOutcome == Outcome::Failure)
            throw std::runtime_error("no end-diastolic points\nfound");
        AnalysisOutcome outcome;
        outcome.channels = request.channels.value_or(AnalysisChannels{0, 1, std::nullopt});
        outcome.settings = KeptSettings{SettingsStreams{{{1, 2, 3}, {4, 5}}}, std::nullopt};
        LoopTable& table = outcome.table;
        // Returns with channels and settings filled in, but no columns, rows or summary.
        if (mOutcome == Outcome::NoLoops)
            return outcome;
        const AnalysisChannels channels = outcome.channels;
        table.columns = {{"P", recording.channels()[channels.pressure].unit},
                         {"V", recording.channels()[channels.volume].unit}};
        const Record& record = recording.record(0);
        std::vector<std::vector<double>> values;
        // Steps by the sample rate cut to whole ticks, which must be at least 1 for the loop to
        // advance. At 1000 samples a second, 2500 ticks give loops at ticks 0, 1000 and 2000.
        for (Tick tick = 0; tick < record.tickCount(); tick += static_cast<Tick>(record.sampleRate())) {
            // The size is read before the row is added, so loops are numbered from 1.
            table.rows.push_back(
                {static_cast<std::int64_t>(table.rows.size()) + 1, 0, tick * record.tickPeriod()});
            values.push_back(
                {record.samples(channels.pressure)[tick], record.samples(channels.volume)[tick]});
        }
        table.values = LoopValues::fromRows(values);
        // The summary a module gives: each column's count, mean and sample SD over the loops.
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            ColumnSummary& column = table.summary.emplace_back();
            column.count = values.size();
            double sum = 0.0, squares = 0.0;
            for (const std::vector<double>& row : values)
                sum += row[c];
            // Without loops the mean keeps its default instead of dividing by zero.
            column.mean = values.empty() ? column.mean : sum / static_cast<double>(values.size());
            for (const std::vector<double>& row : values)
                squares += (row[c] - column.mean) * (row[c] - column.mean);
            // The sample SD divides by n - 1 and so needs two loops. Values 1 and 3 have mean 2
            // and squares 2, giving sqrt(2 / 1), about 1.41.
            if (values.size() > 1)
                column.sd = std::sqrt(squares / static_cast<double>(values.size() - 1));
        }
        return outcome;
    }

private:
    Outcome mOutcome;
};

} // namespace Vantrel::Testing
