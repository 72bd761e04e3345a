/*
 * Holds the values of the volume step, saves and loads them, and passes them to the shared
 * two-point checks with this step's texts. A change of the volume channel in the observed set-up
 * model clears the apply flag, because the line was entered for the channel chosen before.
 */
#include "workflow/VolumeCalib.h"

#include "workflow/ModelState.h"
#include "workflow/TwoPointCalib.h"

namespace Tarvik {

using namespace ModelState;

namespace {
// The volume step's caption of a value that is no number is the text "The text entered is not a number.".
constexpr TwoPointTexts kTexts{22906, 442, 443, 444, 445, 446, 447};
} // namespace

// The four values start empty, so CheckTwoPoint asks for them to be filled in until each is
// entered.
VolumeCalib::VolumeCalib(ModelDocument* document)
    : ModelBase(document), mRecorded1(EmptyValue()), mRecorded2(EmptyValue()), mKnown1(EmptyValue()),
      mKnown2(EmptyValue()), mUnit(L"L", L'm') {
    Register<ModelParam::ApplyVolumeCalibration>(mApply);
    Register<ModelParam::VolumeFirstRecorded>(mRecorded1);
    Register<ModelParam::VolumeSecondRecorded>(mRecorded2);
    Register<ModelParam::VolumeFirstKnown>(mKnown1);
    Register<ModelParam::VolumeSecondKnown>(mKnown2);
    Register<ModelParam::VolumeUnit>(mUnit);
    ObserveModel(kSetupModel);
}

// TwoPointValues pairs recorded with known, unlike the saved order; all four are doubles, so a
// swap here would still compile.
TwoPointValues VolumeCalib::Values() const {
    return {mRecorded1, mKnown1, mRecorded2, mKnown2};
}

// The reads must keep SaveState's order, since the fields are told apart by position alone.
bool VolumeCalib::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    Read(in, mApply);
    Read(in, mRecorded1);
    Read(in, mRecorded2);
    Read(in, mKnown1);
    Read(in, mKnown2);
    return ReadUnit(in, mUnit) && in.Good();
}

void VolumeCalib::SaveState(Ovo::BinOStream& out) const {
    Write(out, mApply);
    Write(out, mRecorded1);
    Write(out, mRecorded2);
    Write(out, mKnown1);
    Write(out, mKnown2);
    Write(out, mUnit);
}

StepMessage VolumeCalib::Validate() {
    return ValidateTwoPoint(Values(), kTexts);
}

StepMessage VolumeCalib::CheckCanApply() {
    const bool setupIncomplete = IsWorkflowInUse() && HasStepMessage(kSetupModel);
    return CheckTwoPoint(Values(), mApply, setupIncomplete, kTexts);
}

void VolumeCalib::OnModelParamsChanged(Model*, const ModelParamSet& changed) {
    if (changed.Test(ModelParam::VolumeChannel))
        SetAndCommit<ModelParam::ApplyVolumeCalibration>(false);
}

} // namespace Tarvik
