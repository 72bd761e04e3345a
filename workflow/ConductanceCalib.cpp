/*
 * Keeps two pairs of recorded and known conductance values, the unit of the known ones and the
 * apply flag as registered model parameters. The shared two-point functions judge the pairs, with
 * this step's own message numbers passed in through kTexts.
 */
#include "workflow/ConductanceCalib.h"

#include "core/UnitChoices.h"

#include "workflow/ModelState.h"
#include "workflow/TwoPointCalib.h"

namespace Tarvik {

using namespace ModelState;

namespace {
constexpr TwoPointTexts kTexts{22905, 413, 414, 415, 416, 417, 418};
} // namespace

ConductanceCalib::ConductanceCalib(ModelDocument* document)
    : ModelBase(document), mRecorded1(EmptyValue()), mKnown1(EmptyValue()), mRecorded2(EmptyValue()),
      mKnown2(EmptyValue()), mUnit(Ovo::GetConductanceUnitChoices().front()) {
    Register<ModelParam::ConductanceFirstRecorded>(mRecorded1);
    Register<ModelParam::ConductanceFirstKnown>(mKnown1);
    Register<ModelParam::ConductanceSecondRecorded>(mRecorded2);
    Register<ModelParam::ConductanceSecondKnown>(mKnown2);
    Register<ModelParam::ApplyConductanceCalibration>(mApply);
    Register<ModelParam::ConductanceUnit>(mUnit);
    ObserveModel(kSetupModel);
}

bool ConductanceCalib::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    Read(in, mRecorded1);
    Read(in, mKnown1);
    Read(in, mRecorded2);
    Read(in, mKnown2);
    Read(in, mApply);
    // The unit comes last, as in SaveState, and a unit that cannot be read fails the load even if
    // the stream is still good.
    return ReadUnit(in, mUnit) && in.Good();
}

void ConductanceCalib::SaveState(Ovo::BinOStream& out) const {
    Write(out, mRecorded1);
    Write(out, mKnown1);
    Write(out, mRecorded2);
    Write(out, mKnown2);
    Write(out, mApply);
    Write(out, mUnit);
}

StepMessage ConductanceCalib::Validate() {
    return ValidateTwoPoint({mRecorded1, mKnown1, mRecorded2, mKnown2}, kTexts);
}

StepMessage ConductanceCalib::CheckCanApply() {
    // The set-up step's message counts only while the guided workflow is in use; outside it, an
    // incomplete set-up is not reported to CheckTwoPoint.
    const bool setupIncomplete = IsWorkflowInUse() && HasStepMessage(kSetupModel);
    return CheckTwoPoint({mRecorded1, mKnown1, mRecorded2, mKnown2}, mApply, setupIncomplete, kTexts);
}

void ConductanceCalib::OnModelParamsChanged(Model*, const ModelParamSet& changed) {
    // A new volume channel switches the calibration off but keeps the entered pairs and unit, so
    // they can be looked at and applied again.
    if (changed.Test(ModelParam::VolumeChannel))
        SetAndCommit<ModelParam::ApplyConductanceCalibration>(false);
}

} // namespace Tarvik
