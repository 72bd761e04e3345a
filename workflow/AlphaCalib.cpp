/*
 * Holds the alpha factor, its apply flag and the catheter and reference pairs behind it as
 * registered model parameters. Validate judges the entered numbers, while CheckCanApply answers
 * from alpha and the flag alone. A relevant change in an observed model arrives in
 * OnModelParamsChanged, which tells the document and then clears the flag, leaving alpha and the
 * pairs as they were.
 */
#include "workflow/AlphaCalib.h"

#include "core/OFormatStringStream.h"
#include "module/ModuleInstance.h"
#include "workflow/ModelDocument.h"
#include "workflow/ModelState.h"

namespace Tarvik {

using namespace ModelState;

AlphaCalib::AlphaCalib(ModelDocument* document)
    : ModelBase(document), mAlpha(EmptyValue()), mCatheterCO(EmptyValue()), mReferenceCO(EmptyValue()),
      mCatheterSV(EmptyValue()), mReferenceSV(EmptyValue()) {
    Register<ModelParam::Alpha>(mAlpha);
    Register<ModelParam::ApplyAlpha>(mApply);
    Register<ModelParam::AlphaSource>(mSource);
    Register<ModelParam::CatheterCardiacOutput>(mCatheterCO);
    Register<ModelParam::ReferenceCardiacOutput>(mReferenceCO);
    Register<ModelParam::CatheterStrokeVolume>(mCatheterSV);
    Register<ModelParam::ReferenceStrokeVolume>(mReferenceSV);
    for (std::int32_t observed : {kSetupModel, kCuvetteModel, kSalineModel, kVolumeModel, kConductanceModel})
        ObserveModel(observed);
}

bool AlphaCalib::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    // The reads follow the order in which SaveState writes. The version argument is not consulted,
    // so both lists must change together.
    Read(in, mAlpha);
    Read(in, mApply);
    Read(in, mSource);
    Read(in, mCatheterCO);
    Read(in, mReferenceCO);
    Read(in, mCatheterSV);
    Read(in, mReferenceSV);
    return in.Good();
}

void AlphaCalib::SaveState(Ovo::BinOStream& out) const {
    Write(out, mAlpha);
    Write(out, mApply);
    Write(out, mSource);
    Write(out, mCatheterCO);
    Write(out, mReferenceCO);
    Write(out, mCatheterSV);
    Write(out, mReferenceSV);
}

StepMessage AlphaCalib::Validate() {
    // An edit field stores the not-a-number value for text it cannot read as a number.
    if (IsNotANumberValue(mAlpha))
        return StepMessage(22905, 424);
    if (mAlpha < 0.0) {
        Ovo::OFormatStringStream format(LoadModuleString(22947));
        format << 0;
        format.EndArgument();
        return StepMessage(LoadModuleString(22907), format.str());
    }
    // Negative values have left with their own message by now, so this catches zero and its close
    // neighbours, by which a volume cannot sensibly be divided.
    if (ApproxEqual(mAlpha, 0.0))
        return StepMessage(22907, 22948);
    // The pair named by mSource is the one checked, so an unreadable number left in the other pair
    // does not block the step.
    if (mSource == kFromCardiacOutput) {
        if (IsNotANumberValue(mCatheterCO))
            return StepMessage(22905, 426);
        if (IsNotANumberValue(mReferenceCO))
            return StepMessage(22905, 427);
        // Alpha is the catheter's value over the reference: a reference of 0 gives none to apply.
        if (ApproxEqual(mReferenceCO, 0.0))
            return StepMessage(22949, 485);
    }
    if (mSource == kFromStrokeVolume) {
        if (IsNotANumberValue(mCatheterSV))
            return StepMessage(22905, 428);
        if (IsNotANumberValue(mReferenceSV))
            return StepMessage(22905, 429);
        if (ApproxEqual(mReferenceSV, 0.0))
            return StepMessage(22949, 486);
    }
    return StepMessage::Empty();
}

StepMessage AlphaCalib::CheckCanApply() {
    // This comes before the flag is looked at, so a missing alpha gives its message even while
    // alpha is not applied.
    if (IsNaN(mAlpha))
        return StepMessage(410, 425);
    return mApply ? StepMessage::Empty() : StepMessage::Silent();
}

void AlphaCalib::OnModelParamsChanged(Model* source, const ModelParamSet& changed) {
    const std::int32_t from = source->GetModelId();
    // The set-up model is the one observed model not named here: its change counts when the volume
    // channel is in the set. A new pressure channel alone returns here and leaves alpha applied.
    if (from != kCuvetteModel && from != kSalineModel && from != kConductanceModel && from != kVolumeModel &&
        !changed.Test(ModelParam::VolumeChannel))
        return;
    // The document is told before the flag is cleared, and not at all when alpha was not applied.
    if (mApply && Document() != nullptr)
        Document()->CalibrationTurnedOff(kAlphaModel);
    SetAndCommit<ModelParam::ApplyAlpha>(false);
}

} // namespace Tarvik
