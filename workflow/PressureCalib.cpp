/*
 * Holds the two calibration points and the apply flag as registered parameters, so they can be
 * reached by id as well as through the members. Validation and the can-apply check both hand the
 * points, in recorded, known order, to the shared two-point functions.
 */
#include "workflow/PressureCalib.h"

#include "workflow/ModelState.h"
#include "workflow/TwoPointCalib.h"

namespace Tarvik {

using namespace ModelState;

namespace {
constexpr TwoPointTexts kTexts{22905, 402, 403, 400, 401, 412, 411};
} // namespace

PressureCalib::PressureCalib(ModelDocument* document)
    : ModelBase(document), mRecorded1(EmptyValue()), mKnown1(EmptyValue()), mRecorded2(EmptyValue()),
      mKnown2(EmptyValue()) {
    Register<ModelParam::PressureFirstRecorded>(mRecorded1);
    Register<ModelParam::PressureFirstKnown>(mKnown1);
    Register<ModelParam::PressureSecondRecorded>(mRecorded2);
    Register<ModelParam::PressureSecondKnown>(mKnown2);
    Register<ModelParam::ApplyPressureCalibration>(mApply);
    ObserveModel(kSetupModel);
}

bool PressureCalib::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    // The order must match SaveState, since the stream holds bare values.
    Read(in, mRecorded1);
    Read(in, mKnown1);
    Read(in, mRecorded2);
    Read(in, mKnown2);
    Read(in, mApply);
    return in.Good();
}

void PressureCalib::SaveState(Ovo::BinOStream& out) const {
    Write(out, mRecorded1);
    Write(out, mKnown1);
    Write(out, mRecorded2);
    Write(out, mKnown2);
    Write(out, mApply);
}

StepMessage PressureCalib::Validate() {
    return ValidateTwoPoint({mRecorded1, mKnown1, mRecorded2, mKnown2}, kTexts);
}

StepMessage PressureCalib::CheckCanApply() {
    // An incomplete set-up counts only while the workflow is in use; otherwise the points and the
    // flag alone decide.
    const bool setupIncomplete = IsWorkflowInUse() && HasStepMessage(kSetupModel);
    return CheckTwoPoint({mRecorded1, mKnown1, mRecorded2, mKnown2}, mApply, setupIncomplete, kTexts);
}

void PressureCalib::OnModelParamsChanged(Model*, const ModelParamSet& changed) {
    // Only the flag is cleared. The points stay, so the calibration can be switched on again
    // without entering them anew.
    if (changed.Test(ModelParam::PressureChannel))
        SetAndCommit<ModelParam::ApplyPressureCalibration>(false);
}

} // namespace Tarvik
