/*
 * Keeps the parallel conductance, its apply flag and the boluses behind it, and persists them in
 * two parts: a fixed state and a versioned extra state. Changes arriving from other models switch
 * the correction off, and CheckCanApply decides whether the step counts as complete.
 */
#include "workflow/SalineCalib.h"

#include "workflow/LoopView.h"
#include "workflow/ModelDocument.h"
#include "workflow/ModelState.h"
#include "workflow/WorkflowSteps.h"

namespace Tarvik {

using namespace ModelState;

namespace {
// Bytes of a bolus record in the stream: its value and four words.
constexpr std::uint64_t kBolusBytes = 8 + 4 * 4;
// The layout read below version 11: per bolus eight and four bytes.
constexpr std::uint64_t kOldBolusBytes = 8 + 4;
// First stream versions with the present bolus records and with the bolus sets. LoadExtraState
// picks its layout by them.
constexpr std::uint32_t kBolusVersion = 11;
constexpr std::uint32_t kBolusSetsVersion = 12;
} // namespace

SalineCalib::SalineCalib(ModelDocument* document) : ModelBase(document), mParallelConductance(EmptyValue()) {
    Register<ModelParam::SalineParallelConductance>(mParallelConductance);
    Register<ModelParam::ApplySalineCalibration>(mApply);
    Register<ModelParam::SalineBoluses>(mBoluses);
    Register<ModelParam::SelectedBoluses>(mSelected);
    for (std::int32_t observed : {kSetupModel, kCuvetteModel, kVolumeModel})
        ObserveModel(observed);
}

bool SalineCalib::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    Read(in, mParallelConductance);
    Read(in, mApply);
    bool ignored = false;
    Read(in, ignored);
    return in.Good();
}

void SalineCalib::SaveState(Ovo::BinOStream& out) const {
    Write(out, mParallelConductance);
    Write(out, mApply);
    Write(out, false);
}

bool SalineCalib::LoadExtraState(Ovo::BinIStream& in, std::uint32_t version) {
    std::uint32_t count = 0;
    Read(in, count);
    if (version < kBolusVersion) {
        if (!CountFits(in, count, kOldBolusBytes))
            return false;
        // The old records are followed by one more 32-bit word, so 3 boluses take 3 * 12 + 4 = 40
        // bytes. All are consumed to leave the stream at the end of this block.
        std::vector<std::uint8_t> skipped(count * kOldBolusBytes + sizeof(std::uint32_t));
        in.ReadBytes(skipped.data(), static_cast<ULONG>(skipped.size()));
        return in.Good();
    }
    if (!CountFits(in, count, kBolusBytes))
        return false;
    // Starts from a copy because version 11 carries no sets: with 2 boluses held and 3 read, the
    // first two keep their members and the third starts with a default record.
    std::vector<BolusRecord> boluses = mBoluses;
    boluses.resize(count);
    for (BolusRecord& bolus : boluses) {
        Read(in, bolus.value);
        // The words are stored in the order 2, 1, 4, 3; SaveExtraState writes the same order.
        Read(in, bolus.word2);
        Read(in, bolus.word1);
        Read(in, bolus.word4);
        Read(in, bolus.word3);
    }
    IntSet selected;
    if (!ReadIntSet(in, selected))
        return false;
    if (version >= kBolusSetsVersion)
        for (BolusRecord& bolus : boluses)
            if (!ReadIntSet(in, bolus.members))
                return false;
    // The plain reads above do not report failure, so the stream is checked once before the
    // members are replaced.
    if (!in.Good())
        return false;
    mBoluses = std::move(boluses);
    mSelected = std::move(selected);
    return true;
}

void SalineCalib::SaveExtraState(Ovo::BinOStream& out) const {
    Write(out, static_cast<std::uint32_t>(mBoluses.size()));
    for (const BolusRecord& bolus : mBoluses) {
        Write(out, bolus.value);
        Write(out, bolus.word2);
        Write(out, bolus.word1);
        Write(out, bolus.word4);
        Write(out, bolus.word3);
    }
    WriteIntSet(out, mSelected);
    // The sets come last, after the selection, so everything before them has the version 11
    // layout.
    for (const BolusRecord& bolus : mBoluses)
        WriteIntSet(out, bolus.members);
}

StepMessage SalineCalib::Validate() {
    // An edit field stores the not-a-number value for text it cannot read as a number.
    if (IsNotANumberValue(mParallelConductance))
        return StepMessage(22905, 421);
    // A NaN that passes the first test also passes here, as it compares false with both bounds;
    // CheckCanApply reports it.
    if (mParallelConductance < -kLimit || mParallelConductance > kLimit)
        return StepMessage::OutOfRange(476, -kLimit, kLimit);
    return StepMessage::Empty();
}

StepMessage SalineCalib::CheckCanApply() {
    // The volume calibration this step builds on is cuvette for kind 1 and volume for kind 2. It
    // is not demanded when WasApplied answers true for the flag.
    if (IsWorkflowInUse() && !WasApplied(ModelParam::ApplySalineCalibration) && Document() != nullptr) {
        const std::int32_t kind = GetWorkflowKind(*Document());
        if (kind == 1 && HasStepMessage(kCuvetteModel))
            return StepMessage(410, 423);
        if (kind == 2 && HasStepMessage(kVolumeModel))
            return StepMessage(410, 448);
    }
    if (IsNaN(mParallelConductance))
        return StepMessage(410, 422);
    return mApply ? StepMessage::Empty() : StepMessage::Silent();
}

void SalineCalib::OnModelParamsChanged(Model* source, const ModelParamSet& changed) {
    // CheckCanApply depends on whether the workflow is in use, so its result can change although
    // no parameter here did.
    if (changed.Test(ModelParam::WorkflowInUse))
        NotifyParamsChanged(GetParamIdSet());
    const std::int32_t from = source->GetModelId();
    if (!changed.Test(ModelParam::WorkflowKind) && from != kCuvetteModel && from != kVolumeModel &&
        from != kConductanceModel)
        return;
    // Must come before the flag is cleared below, or mApply would already be false and the
    // document would not be told.
    if (mApply && Document() != nullptr)
        Document()->CalibrationTurnedOff(kSalineModel);
    SetAndCommit<ModelParam::ApplySalineCalibration>(false);
}

} // namespace Tarvik
