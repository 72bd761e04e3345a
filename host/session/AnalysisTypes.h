#pragma once
// Values that the front ends and the session share: how a table is written, a moment of the
// recording, and a run of loops.

#include <cstdint>
#include <optional>

namespace Vantrel {

/// How the loop table is written: tab- or comma-separated text.
enum class TableFormat { Tsv, Csv };

/// A moment of the recording as the command line names it: seconds on the recording's own clock,
/// in a record (from 1) when one is named ("2:13.5").
struct RecordingTime {
    std::optional<std::int32_t> record;
    double seconds = 0.0;

    bool operator==(const RecordingTime&) const = default;
};

/// Loops as the table numbers them, from 1: first to last, both included.
struct LoopRange {
    std::int64_t first = 0;
    std::int64_t last = 0;

    bool operator==(const LoopRange&) const = default;
};

} // namespace Vantrel
