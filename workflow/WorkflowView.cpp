/*
 * Registers the panel's step and flag as model parameters and streams both as its saved state.
 */
#include "workflow/WorkflowView.h"

#include "workflow/ModelState.h"

namespace Tarvik {

WorkflowViewModel::WorkflowViewModel(ModelDocument* document) : ModelBase(document) {
    Register<ModelParam::CurrentStep>(mCurrentStep);
    Register<ModelParam::AutoTileViews>(mAutoTileViews);
}

// The version is ignored, so every stream must hold the step, then the flag.
bool WorkflowViewModel::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    ModelState::Read(in, mCurrentStep);
    ModelState::Read(in, mAutoTileViews);
    return in.Good();
}

void WorkflowViewModel::SaveState(Ovo::BinOStream& out) const {
    // LoadState reads by position, so both orders must change together.
    ModelState::Write(out, mCurrentStep);
    ModelState::Write(out, mAutoTileViews);
}

} // namespace Tarvik
