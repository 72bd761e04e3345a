#pragma once
// The analysis a document holds, its loops read once and kept while they stay as they were.

#include "host/session/LoopAnalyzer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Vantrel {

class ModuleHost;
class RecordingDocument;

/// The loops of the analysis a document holds, read (readAnalysis) and judged (judgeLoops) whole once
/// and kept while the events of the module's loop channel stay those read: a change that leaves the
/// loops as they are (a loop left out or put back, the relations fitted again, the pressure-volume
/// areas computed anew) takes the kept loops with the exclusions and the module's relations read
/// then, those that only implausible loops define made not defined again (judgeLoops). The table carries no
/// summary: the note needs none, and each change would have the module pass over every loop for it. The kept
/// parameter values serve what the loops and their doubts say; the values the module computes from the
/// relations (the pressure-volume areas) may have changed since.
class KeptAnalysis {
public:
    /// The analysis with the loops of excluded marked (numbers from 1); null when the document holds
    /// none that can be read. Valid until the next call or forget.
    const AnalysisOutcome* read(ModuleHost& module, RecordingDocument& document, const Recording& recording,
                                const std::vector<LoopRange>& excluded);
    /// The next read reads every loop (another recording or document, say).
    void forget() { mKept.reset(); }
    /// How many times read read every loop.
    std::size_t wholeReadings() const { return mWholeReadings; }

private:
    std::optional<AnalysisOutcome> mKept;
    const RecordingDocument* mDocument = nullptr;
    std::uint64_t mGeneration = 0;   // of the loop channel when its events were read
    bool mReadWhileSampling = false; // the recording was sampling when its events were read
    std::size_t mWholeReadings = 0;
};

} // namespace Vantrel
