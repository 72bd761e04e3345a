#pragma once

// What the invariants over generated recordings share: the recordings (a mouse, a rat and a large
// animal during a caval occlusion, with noise, premature beats and an ECG), their analysis as the
// command line runs it in the process, and the comparison of a variant's loops with the whole
// recording's.

#include "host/recording/Recording.h"
#include "host/session/ChannelChoice.h"
#include "host/session/LoopTable.h"
#include "host/simulation/SimParams.h"
#include "platform/vantrel/HostDocObject.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Invariants {

struct GeneratedCase {
    const char* name;
    PvSim::SimParams params;
};

/// A mouse, a rat and a large animal: each a caval occlusion with noise on every channel, a premature
/// beat every few beats and an atrial kick, short enough for a test.
const std::vector<GeneratedCase>& generatedCases();
inline std::ostream& operator<<(std::ostream& out, const GeneratedCase& c) {
    return out << c.name;
}
std::string caseName(const GeneratedCase& c);

/// The generated recording: Pressure (mmHg), Volume (uL), ECG (mV), one record.
Recording generatedRecording(const PvSim::SimParams& params);

/// Ticks [first, end) of the recording's only record as a recording of their own.
Recording cutRecording(const Recording& recording, Tick first, Tick end);

/// The stretch of the record's ticks [first, end) as the host's selection.
using Stretch = std::pair<HostTickPosition, HostTickPosition>;
Stretch stretchOf(Tick first, Tick end);

/// The loops as `vantrel analyze` finds them in the process (the module through the library the
/// host loaded), judged as it judges them: the channels given or, without them, chosen by name and
/// unit as the command line chooses them; over the stretch when one is given.
LoopTable analyzed(Recording& recording, const std::optional<AnalysisChannels>& channels,
                   const std::optional<Stretch>& stretch = std::nullopt);

/// The factor from a whole recording's value in a column to a variant's, or none where the column is
/// not compared (a value of the relations fitted over all the loops, or a volume measured on another
/// scale).
using ColumnFactor = std::function<std::optional<double>(const NamedColumn& column)>;
/// Every column but PVA, PE and CE (they depend on the relations over all the loops), unchanged.
std::optional<double> sameValue(const NamedColumn& column);

/// How a variant's loops are compared with the whole recording's.
struct Comparison {
    Tick shift = 0;          // the variant's ticks plus shift are the whole recording's
    Tick first = 0, end = 0; // the whole recording's ticks the variant holds
    ColumnFactor factor = sameValue;
    double tolerance = 0.0; // relative, of a value
};

/// What breaks "every loop is the whole recording's loop at that beat or is named implausible":
/// a loop that starts where no loop of the whole recording starts (within a sample), or whose
/// values differ beyond the tolerance, without a doubt named; and a loop of the whole recording
/// that lies within the variant's samples but is missing (the first and the last of them may be
/// missing: a stretch may begin on the first's upstroke, and end before the peak that closes the
/// last). One line each; none when the invariant holds.
std::vector<std::string> differences(const LoopTable& whole, const LoopTable& variant, const Comparison& how);

} // namespace Vantrel::Invariants
