/*
 * Reads the analysed region from the set-up model's parameters, without making that model when it
 * is missing.
 */
#include "workflow/ModelDocument.h"

#include "workflow/ModelParamAccess.h"

namespace Tarvik {

void ModelDocument::AnalysisRange(Position& start, Position& end, bool& wholeRecording) {
    const ModelPtr setup = FindModel();
    const WordPair first = GetModelParam<ModelParam::AnalysisStart>(setup),
                   last = GetModelParam<ModelParam::AnalysisEnd>(setup);
    // The stored pair is (tick, record) but Position takes the record first: {500, 2} becomes {2,
    // 500}.
    start = {static_cast<std::int32_t>(first.second), static_cast<std::int32_t>(first.first)};
    end = {static_cast<std::int32_t>(last.second), static_cast<std::int32_t>(last.first)};
    wholeRecording = GetModelParam<ModelParam::AnalysisRegion>(setup) == 1;
}

} // namespace Tarvik
