#pragma once

#include "host/recording/BulkMemory.h"
#include "host/session/LoopValues.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Vantrel {

/// A named value with its unit text ("SW", "mmHg*uL"); the unit may be empty.
struct NamedColumn {
    std::string name;
    std::string unit;

    bool operator==(const NamedColumn&) const = default;
};

/// Why a loop looks implausible: the rule it breaks (an index the checks define) and the words.
struct LoopDoubt {
    int rule = 0;
    std::string text;

    bool operator==(const LoopDoubt&) const = default;
};

/// One loop: where the end-diastolic point that opens it lies (its parameter values are the row of
/// the same index of LoopTable::values).
struct LoopRow {
    std::int64_t loop = 0;   // from 1, in the order of the recording
    std::int32_t record = 0; // from 0
    double time = 0.0;       // seconds, on the recording's own clock (Record::startTime)
    bool excluded = false;   // left out of the summary and the relations
    /// The loop's samples: ticks [firstTick, endTick) of its record; none while endTick <= firstTick.
    std::int64_t firstTick = 0;
    std::int64_t endTick = 0;
    /// What makes the loop look implausible (judgeLoops); empty when nothing does.
    std::vector<LoopDoubt> doubts;
};

/// A column over the included loops' finite values, as the module computed it: their count, mean
/// and sample standard deviation (NaN for a mean of none and a deviation of fewer than two).
struct ColumnSummary {
    std::size_t count = 0;
    double mean = std::numeric_limits<double>::quiet_NaN();
    double sd = std::numeric_limits<double>::quiet_NaN();
};

/// One parameter of a pressure-volume relation fit over the loops ("ESPVR", "Ees", "mmHg/uL"), or a
/// note in its place (value NaN) when the relation is not defined over the loops.
struct RelationValue {
    std::string relation;
    NamedColumn parameter;
    double value = 0.0;
    std::string note;
};

/// The results of an analysis: every loop found, and the relation fits where they exist.
struct LoopTable {
    std::vector<NamedColumn> columns;
    /// Many rows are bulk data (see BulkAllocator).
    BulkVector<LoopRow> rows;
    /// The parameter values of the rows, in the order of columns; a row or column beyond them has
    /// none (NaN, see value).
    LoopValues values;
    std::vector<RelationValue> relations;
    /// The module's figures of each column, in the order of columns (readSummary); a column beyond
    /// them has none (a ColumnSummary as made).
    std::vector<ColumnSummary> summary;
    /// What makes the relations unlike a heart's (relationDoubts); empty when nothing does.
    std::vector<std::string> relationDoubts;
    /// The stretches of the loops where the ECG whose R waves opened them cannot be read (judgeLoops).
    std::vector<std::string> ecgDoubts;
    /// What the module notes about the loops (its IAnalysisNotes), in its words; empty when nothing.
    std::vector<std::string> moduleNotes;
    /// Decimals of the times: a tenth of the shortest tick period of the recording.
    int timeDecimals = 4;

    /// The value of a row in a column; NaN where there is none.
    double value(std::size_t row, std::size_t column) const { return values.at(row, column); }
    /// The loops not excluded.
    std::size_t includedCount() const;
};

} // namespace Vantrel
