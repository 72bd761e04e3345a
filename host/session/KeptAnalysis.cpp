#include "host/session/KeptAnalysis.h"

#include "host/document/RecordingDocument.h"
#include "host/session/AnalysisReader.h"
#include "host/session/LoopPlausibility.h"

#include <stdexcept>

namespace Vantrel {

const AnalysisOutcome* KeptAnalysis::read(ModuleHost& module, RecordingDocument& document,
                                          const Recording& recording,
                                          const std::vector<LoopRange>& excluded) {
    const VirtualChannelDocument::Channel* loops = document.data().channel(u"tarvik");
    // The events of a record still being sampled are computed afresh at each reading, and a reading
    // made while sampling is not the one of the record sampled whole.
    const bool same = mKept && loops != nullptr && mDocument == &document &&
                      mGeneration == loops->generation && !recording.sampling() && !mReadWhileSampling;
    try {
        if (same) {
            markExcluded(mKept->table, excluded);
            readRelations(document, recording, *mKept);
            // As judged when read whole: the module fits its relations over every loop it includes.
            undefineRelationsOfImplausibleLoops(mKept->table);
            return &*mKept;
        }
        mKept.reset();
        ++mWholeReadings;
        // Taken before: events thrown away while they are read leave the next reading whole.
        const std::uint64_t generation = loops != nullptr ? loops->generation : 0;
        AnalysisOutcome outcome = readAnalysis(module, document, recording, excluded, false);
        judgeLoops(outcome.table, recording, outcome.channels, nullptr, outcome.rWaves);
        mKept = std::move(outcome);
        mDocument = &document;
        mGeneration = generation;
        mReadWhileSampling = recording.sampling();
        return &*mKept;
    } catch (const std::runtime_error&) {
        mKept.reset(); // not analysed
        return nullptr;
    }
}

} // namespace Vantrel
