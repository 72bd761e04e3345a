/*
 * Holds the volume line of the cuvette step and decides whether it may be applied. The constructor
 * registers each member as a parameter and attaches to the conductance and set-up models; the two
 * load and save pairs move the values in two blocks. Validate judges the numbers themselves,
 * CheckCanApply whether the line can be used now. When an observed model changes, the handler
 * records the present wells and line in mStale and switches the calibration off through the change
 * transaction, whose commit asks CheckCanApply in turn.
 */
#include "workflow/CuvetteCalib.h"

#include <algorithm>

#include "module/ModuleInstance.h"
#include "workflow/ModelDocument.h"
#include "workflow/ModelState.h"

namespace Tarvik {

using namespace ModelState;

namespace {

bool OutOfRange(double v) {
    return v < -CuvetteCalib::kLimit || v > CuvetteCalib::kLimit;
}

// A NaN is unequal even to itself, so without the second test two empty intercepts would count as
// a difference.
bool Same(double a, double b) {
    return a == b || (IsNaN(a) && IsNaN(b));
}

bool HasWell(const CuvetteTable& table) {
    return std::any_of(table.cells.begin(), table.cells.end(), [](double cell) { return !IsNaN(cell); });
}

} // namespace

CuvetteCalib::CuvetteCalib(ModelDocument* document)
    : ModelBase(document), mSlope(EmptyValue()), mIntercept(EmptyValue()), mUnit(L"L", Ovo::Unit::kMicro) {
    Register<ModelParam::CuvetteSlope>(mSlope);
    Register<ModelParam::CuvetteIntercept>(mIntercept);
    Register<ModelParam::ApplyCuvetteCalibration>(mApply);
    Register<ModelParam::CuvetteVolumeUnit>(mUnit);
    Register<ModelParam::CuvetteWellVolumes>(mWells);
    Register<ModelParam::CuvetteTable>(mTable);
    ObserveModel(kConductanceModel);
    ObserveModel(kSetupModel);
}

bool CuvetteCalib::LoadState(Ovo::BinIStream& in, std::uint32_t) {
    Read(in, mSlope);
    Read(in, mIntercept);
    Read(in, mApply);
    if (!ReadUnit(in, mUnit))
        return false;
    std::uint32_t count = 0;
    Read(in, count);
    // Checked before the vector is sized, so a damaged count fails the load instead of claiming
    // memory for up to 4294967295 values.
    if (!CountFits(in, count, sizeof(double)))
        return false;
    std::vector<double> wells(count, 0.0);
    for (double& well : wells)
        Read(in, well);
    if (!in.Good())
        return false;
    // The wells are replaced only once all were read; slope, intercept, flag and unit are already
    // overwritten by then, even when the load fails.
    mWells = std::move(wells);
    mStale.reset();
    return true;
}

void CuvetteCalib::SaveState(Ovo::BinOStream& out) const {
    Write(out, mSlope);
    Write(out, mIntercept);
    Write(out, mApply);
    Write(out, mUnit);
    Write(out, static_cast<std::uint32_t>(mWells.size()));
    for (double well : mWells)
        Write(out, well);
}

bool CuvetteCalib::LoadExtraState(Ovo::BinIStream& in, std::uint32_t) {
    CuvetteTable table;
    Read(in, table.rows);
    Read(in, table.columns);
    // Both counts come from the data: their product is taken in 64 bits and must fit the stream.
    const std::uint64_t cells = std::uint64_t{table.rows} * table.columns;
    if (!CountFits(in, cells, sizeof(double)))
        return false;
    table.cells.assign(static_cast<std::size_t>(cells), 0.0);
    for (double& cell : table.cells)
        Read(in, cell);
    if (!in.Good())
        return false;
    // Built aside until here, so a failed read leaves the old table in place.
    mTable = std::move(table);
    return true;
}

void CuvetteCalib::SaveExtraState(Ovo::BinOStream& out) const {
    Write(out, mTable.rows);
    Write(out, mTable.columns);
    const std::uint64_t cells = std::uint64_t{mTable.rows} * mTable.columns;
    // The loader expects exactly rows * columns values, so a short sequence is padded: 2 rows by 3
    // columns with 4 stored cells writes 6 values, the last two empty.
    for (std::uint64_t i = 0; i < cells; ++i)
        Write(out, i < mTable.cells.size() ? mTable.cells[static_cast<std::size_t>(i)] : EmptyValue());
}

StepMessage CuvetteCalib::Validate() {
    // An edit field stores the not-a-number value for text it cannot read as a number.
    if (IsNotANumberValue(mSlope))
        return StepMessage(22905, 22925);
    if (IsNotANumberValue(mIntercept))
        return StepMessage(22905, 22926);
    // Both comparisons are false for a NaN, so an empty slope passes here and is refused by
    // CheckCanApply instead. The bounds themselves are allowed.
    if (OutOfRange(mSlope))
        return StepMessage::OutOfRange(22923, -kLimit, kLimit);
    if (ApproxEqual(mSlope, 0.0))
        return StepMessage(22927, 22928);
    if (OutOfRange(mIntercept))
        return StepMessage::OutOfRange(22924, -kLimit, kLimit);
    return StepMessage::Empty();
}

StepMessage CuvetteCalib::CheckCanApply() {
    // The conductance step's message blocks only a calibration that was not applied before the
    // change being judged.
    if (IsWorkflowInUse() && !WasApplied(ModelParam::ApplyCuvetteCalibration) &&
        HasStepMessage(kConductanceModel))
        return StepMessage(410, 419);
    if (IsNaN(mSlope) || IsNaN(mIntercept))
        return StepMessage(410, 420);
    if (IsStale())
        return StepMessage(410, 479);
    return mApply ? StepMessage::Empty() : StepMessage::Silent();
}

void CuvetteCalib::OnModelParamsChanged(Model* source, const ModelParamSet& changed) {
    // CheckCanApply depends on this flag, so observers are told of all ids although no value here
    // has changed.
    if (changed.Test(ModelParam::WorkflowInUse))
        NotifyParamsChanged(GetParamIdSet());
    // From the set-up model only a new volume channel matters; from the conductance model every
    // change does.
    if (!changed.Test(ModelParam::VolumeChannel) && source->GetModelId() != kConductanceModel)
        return;
    // Recorded before the commit below, because that commit calls CheckCanApply, which reads the
    // record.
    if (HasWell(mTable) || !IsNaN(mSlope))
        mStale = Measured{mTable, mSlope, mIntercept};
    // Must come before the switch-off, after which mApply no longer tells that the calibration was
    // on.
    if (mApply && Document() != nullptr)
        Document()->CalibrationTurnedOff(kCuvetteModel);
    SetAndCommit<ModelParam::ApplyCuvetteCalibration>(false);
}

bool CuvetteCalib::IsStale() const {
    return mStale && mStale->table == mTable && Same(mStale->slope, mSlope) &&
           Same(mStale->intercept, mIntercept);
}

} // namespace Tarvik
