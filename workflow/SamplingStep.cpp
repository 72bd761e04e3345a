/*
 * Tracks whether sampling is done in a single persisted flag, which changes in the observed models
 * can clear.
 */
#include "workflow/SamplingStep.h"

#include "workflow/ModelState.h"

namespace Tarvik {

SamplingStep::SamplingStep(ModelDocument* document) : ModelBase(document) {
    Register<ModelParam::SamplingDone>(mDone);
    for (std::int32_t observed : {kPressureModel, kConductanceModel, kVolumeModel, kSetupModel})
        ObserveModel(observed);
}

bool SamplingStep::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    ModelState::Read(in, mDone);
    return in.Good();
}

void SamplingStep::SaveState(Ovo::BinOStream& out) const {
    ModelState::Write(out, mDone);
}

StepMessage SamplingStep::CheckCanApply() {
    return mDone ? StepMessage::Empty() : StepMessage::Silent();
}

void SamplingStep::OnModelParamsChanged(Model* source, const ModelParamSet& changed) {
    // A change from a model other than set-up clears the flag whichever parameter it names. From
    // set-up only three count: changing ShowLoopMarkers alone leaves sampling done.
    if (source->GetModelId() != kSetupModel || changed.Test(ModelParam::WorkflowKind) ||
        changed.Test(ModelParam::PressureChannel) || changed.Test(ModelParam::VolumeChannel))
        SetAndCommit<ModelParam::SamplingDone>(false);
}

} // namespace Tarvik
