/*
 * Runs the change transaction of the step models. BeginChange copies the model into a snapshot,
 * CommitChange validates, compares with that snapshot and tells the document and the observers,
 * and RollbackChange copies the snapshot back. Parameters are found through a map from id to
 * member that each concrete model fills by registering, and comparing walks that map. Copying
 * instead passes through the model's own save and load functions, so a parameter must be both
 * registered and persisted to be compared and restored.
 */
#include "workflow/ModelBaseNoTpl.h"

#include <utility>
#include <vector>

#include "core/StorageBinIStreamLite.h"
#include "core/StorageBinOStreamLite.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/stream.h"
#include "workflow/ModelClassObjects.h"
#include "workflow/ModelDocument.h"

namespace Tarvik {

ZARCommandTable& ModelBaseNoTpl::CommandTable() {
    using Rows = TableRows<ModelBaseNoTpl>;
    static ZARCommandTable table{
        Rows::Observer<&ModelBaseNoTpl::OnParamsChangedMessage>(DocMsgId<DocMsg::ModelParamsChanged>)};
    return table;
}

ModelBaseNoTpl::ModelBaseNoTpl(ModelDocument* document) : mDocument(document) {}

ModelBaseNoTpl::~ModelBaseNoTpl() = default;

void ModelBaseNoTpl::RegisterParam(ModelParam id, ModelParamKind kind, void* member) {
    // Keeps the bare address, so the member must live as long as the model and stay in place.
    mParams[id] = ModelParamRef{kind, member};
}

void* ModelBaseNoTpl::ParamAddress(ModelParam id, ModelParamKind kind) {
    const auto it = mParams.find(id);
    // The kind must match too, because GetParamPtr casts the address to that kind's type without a
    // further check.
    return it != mParams.end() && it->second.kind == kind ? it->second.member : nullptr;
}

ModelParamSet ModelBaseNoTpl::GetParamIdSet() const {
    ModelParamSet ids;
    for (const auto& entry : mParams)
        ids.Set(entry.first);
    return ids;
}

ModelParamSet ModelBaseNoTpl::DiffModelParams(Model& a, Model& b) {
    // Models of different ids have no common parameters to compare, so everything counts as
    // changed.
    if (a.GetModelId() != b.GetModelId())
        return ModelParamSet::All();
    ModelParamSet changed;
    for (ModelParam id : a.GetParamIdSet().Ids()) {
        const bool equal = VisitParamKind(ParamRow(id).kind, [&]<ModelParamKind K>() {
            const auto* x = a.GetParamPtr<K>(id);
            const auto* y = b.GetParamPtr<K>(id);
            // A parameter that either side cannot supply counts as changed.
            return x != nullptr && y != nullptr && ParamValuesEqual<K>(*x, *y);
        });
        if (!equal)
            changed.Set(id);
    }
    return changed;
}

void ModelBaseNoTpl::BeginChange() {
    // A second begin keeps the first snapshot, so a rollback returns to the state before the
    // earliest setter.
    if (mSnapshot)
        return;
    ModelPtr snapshot =
        MakeModelSharedPtr(CreateRegisteredObject(static_cast<std::uint32_t>(GetModelId()), mDocument));
    if (!snapshot)
        return;
    mSnapshot = snapshot;
    snapshot->CopyStateFrom(this);
}

bool ModelBaseNoTpl::CommitChange() {
    if (!mSnapshot)
        return false;
    // While suspended the stored values stay, but they are neither validated nor reported.
    if (mSuspended) {
        mSnapshot.reset();
        return false;
    }
    // The snapshot is kept, so the change stays open: the value can be corrected and committed
    // again, or rolled back.
    if (GetStepMessage().HasMessage())
        return false;
    const ModelParamSet changed = DiffModelParams(*this, *mSnapshot);
    // Needs the state before the change, so it has to run before the snapshot is moved away.
    const ModelParamSet analysisInputs = AnalysisInputs(changed, *mSnapshot);
    const ModelPtr before = std::move(mSnapshot); // no change open from here on
    if (changed.Empty())
        return false;
    // An observer may commit another change of this model during the notices; only the outermost
    // commit clears the flag.
    const bool outermost = !mNotifying;
    mNotifying = true;
    if (mDocument) {
        // A change of SelectedLoop alone, or of a cuvette slope while that calibration stays off,
        // takes the first branch.
        if (analysisInputs.Empty())
            mDocument->MarkSettingsChanged();
        else
            mDocument->EnsureSettingsLoaded();
    }
    // Paired with LeaveCommit at the end. A return added in between would leave the document
    // inside the commit and mNotifying set.
    if (mDocument)
        mDocument->EnterCommit(GetModelId(), changed);
    const ModelParamsChangedData data{this, {changed.Word(0), changed.Word(1)}};
    NotifyObservers(ModelParamsChangedMsgId(), &data);
    // Judged against the state before the change: an observer may have changed the model since, in a
    // change of its own.
    ModelPtr outer = std::exchange(mCommitted, before);
    // CheckCanApply may ask WasApplied, which reads mCommitted when no change is open. For a
    // calibration just switched on it finds the flag still off there, although the member is
    // already true.
    const bool applicable = !CheckCanApply().HasMessage();
    // Gives an enclosing commit its own earlier state back.
    mCommitted = std::move(outer);
    const ModelNoticeData notice{this};
    NotifyObservers(applicable ? ModelApplicableMsgId() : ModelNotApplicableMsgId(), &notice);
    if (outermost)
        mNotifying = false;
    if (mDocument)
        mDocument->LeaveCommit();
    return true;
}

namespace {

// A calibration's values and the switch that applies it.
struct CalibrationParamGroup {
    ModelParam apply;
    std::vector<ModelParam> values;
};

// A calibration missing from this list would have its values count as analysis inputs even while
// it is switched off.
const std::vector<CalibrationParamGroup>& CalibrationParamGroups() {
    static const std::vector<CalibrationParamGroup> calibrations{
        {ModelParam::ApplyPressureCalibration,
         {ModelParam::PressureFirstRecorded, ModelParam::PressureFirstKnown,
          ModelParam::PressureSecondRecorded, ModelParam::PressureSecondKnown}},
        {ModelParam::ApplyConductanceCalibration,
         {ModelParam::ConductanceFirstRecorded, ModelParam::ConductanceFirstKnown,
          ModelParam::ConductanceSecondRecorded, ModelParam::ConductanceSecondKnown,
          ModelParam::ConductanceUnit}},
        {ModelParam::ApplyVolumeCalibration,
         {ModelParam::VolumeFirstRecorded, ModelParam::VolumeSecondRecorded, ModelParam::VolumeFirstKnown,
          ModelParam::VolumeSecondKnown, ModelParam::VolumeUnit}},
        {ModelParam::ApplyCuvetteCalibration,
         {ModelParam::CuvetteSlope, ModelParam::CuvetteIntercept, ModelParam::CuvetteVolumeUnit,
          ModelParam::CuvetteWellVolumes, ModelParam::CuvetteTable}},
        {ModelParam::ApplySalineCalibration, {ModelParam::SalineParallelConductance}},
        {ModelParam::ApplyAlpha,
         {ModelParam::Alpha, ModelParam::AlphaSource, ModelParam::CatheterCardiacOutput,
          ModelParam::ReferenceCardiacOutput, ModelParam::CatheterStrokeVolume,
          ModelParam::ReferenceStrokeVolume}},
    };
    return calibrations;
}

bool IsCalibrationApplied(const Model& model, ModelParam apply) {
    const bool* value = model.GetParamPtr<ModelParamKind::Bool>(apply);
    // A model without this flag counts as not applied. The groups of other models thus pass the
    // test too, but their ids are not among this model's changes.
    return value != nullptr && *value;
}

} // namespace

// With the cuvette flag off before and after, a slope going from 2 to 3 is taken out. If the same
// change also switches the flag on, both ids remain.
ModelParamSet ModelBaseNoTpl::AnalysisInputs(const ModelParamSet& changed, const Model& before) const {
    ModelParamSet inputs = changed;
    // The current loop, the loops left out and whether their markers are shown change no input of the
    // analysis.
    for (const ModelParam id :
         {ModelParam::SelectedLoop, ModelParam::LoopInclusion, ModelParam::ShowLoopMarkers})
        inputs.Reset(id);
    // Nor do a calibration's values while it is applied neither before nor after the change: what is
    // typed into a step reruns nothing until the calibration is applied.
    for (const CalibrationParamGroup& calibration : CalibrationParamGroups())
        if (!IsCalibrationApplied(*this, calibration.apply) &&
            !IsCalibrationApplied(before, calibration.apply))
            for (const ModelParam id : calibration.values)
                inputs.Reset(id);
    return inputs;
}

ModelParamSet ModelBaseNoTpl::GetOpenChange() {
    return mSnapshot ? DiffModelParams(*this, *mSnapshot) : ModelParamSet();
}

void ModelBaseNoTpl::RollbackChange() {
    if (!mSnapshot)
        return;
    // Held here: the copy may notify observers that open or end changes of this model.
    const ModelPtr snapshot = mSnapshot;
    CopyStateFrom(snapshot.get());
    // Cleared only after the copy, so a BeginChange during the copy's notices finds the change
    // still open and takes no new snapshot.
    mSnapshot.reset();
}

namespace {

// A memory stream that frees its memory on release.
ComPtr<IStream> MemoryStream() {
    ComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, stream.Put());
    return stream;
}

// Writing leaves the position at the end, where a reader would find nothing.
bool Rewind(IStream* stream) {
    return stream != nullptr && SUCCEEDED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
}

} // namespace

bool ModelBaseNoTpl::CopyStateFrom(Model* source) {
    if (source == nullptr || source->GetModelId() != GetModelId())
        return false;
    // Taken before loading; afterwards both models hold the same values and the difference would
    // be lost.
    const ModelParamSet changed = DiffModelParams(*this, *source);
    const ComPtr<IStream> main = MemoryStream(), extra = MemoryStream();
    {
        // The block ends both writers before their streams are rewound and read.
        StorageBinOStreamLite mainOut(main.Get(), true), extraOut(extra.Get(), true);
        source->SaveState(mainOut);
        source->SaveExtraState(extraOut);
    }
    if (!Rewind(main.Get()) || !Rewind(extra.Get()))
        return false;
    {
        StorageBinIStreamLite in(main.Get());
        // A failure here or in the second block returns without a notice, possibly with part of
        // the state already replaced.
        if (!LoadState(in, kStateVersion))
            return false;
    }
    {
        StorageBinIStreamLite in(extra.Get());
        if (!LoadExtraState(in, kExtraStateVersion))
            return false;
    }
    NotifyParamsChanged(changed);
    return true;
}

void ModelBaseNoTpl::NotifyParamsChanged(const ModelParamSet& ids) {
    const ModelParamsChangedData data{this, {ids.Word(0), ids.Word(1)}};
    NotifyObservers(ModelParamsChangedMsgId(), &data);
}

StepMessage ModelBaseNoTpl::GetStepMessage() {
    StepMessage message = Validate();
    if (!message.HasMessage())
        return message;
    const bool suspended = mSuspended;
    // An observer that commits while handling the message would otherwise validate again and raise
    // the same message in a loop. The old value is put back afterwards, so a suspension set from
    // outside survives.
    mSuspended = true;
    const StepMessageRaisedData data{this, message.Caption(), message.Message()};
    NotifyObservers(StepMessageRaisedMsgId(), &data);
    mSuspended = suspended;
    return message;
}

StepMessage ModelBaseNoTpl::GetStepStatusMessage() {
    StepMessage message = GetStepMessage();
    if (message.HasMessage())
        return message;
    // Asked only once the values are valid, so a validation message takes precedence.
    message = CheckCanApply();
    return message.HasMessage() ? message : StepMessage::Empty();
}

void ModelBaseNoTpl::OnParamsChangedMessage(const ModelParamsChangedData* data) {
    // Models are loaded with notices of their own. Reacting to them would, for instance, let a
    // loaded conductance step switch off the cuvette calibration.
    if (mDocument != nullptr && mDocument->IsLoadingSettings())
        return;
    OnModelParamsChanged(data->model, data->Changed());
}

void ModelBaseNoTpl::ObserveModel(std::int32_t id) {
    if (mDocument == nullptr)
        return;
    // A model the document does not supply at this moment is passed over and not attached later.
    if (const ModelPtr model = mDocument->GetModel(id))
        model->Attach(ObserverPart());
}

bool ModelBaseNoTpl::HasStepMessage(std::int32_t id) {
    const ModelPtr model = mDocument != nullptr ? mDocument->GetModel(id) : ModelPtr();
    // More than a query: it validates the other model, and a message found there is sent to that
    // model's observers.
    return model && model->GetStepStatusMessage().HasMessage();
}

bool ModelBaseNoTpl::WasApplied(ModelParam apply) const {
    // An open change is judged against its snapshot, a running commit against the state it
    // replaced, and otherwise the present value counts.
    const Model* before = mSnapshot ? mSnapshot.get() : mCommitted.get();
    const bool* applied = (before != nullptr ? before : this)->GetParamPtr<ModelParamKind::Bool>(apply);
    return applied != nullptr && *applied;
}

bool ModelBaseNoTpl::IsWorkflowInUse() {
    const ModelPtr setup = mDocument != nullptr ? mDocument->FindModel() : ModelPtr();
    const bool* inUse = setup ? setup->GetParamPtr<ModelParamKind::Bool>(ModelParam::WorkflowInUse) : nullptr;
    // Without a document or a set-up model the workflow counts as not in use.
    return inUse != nullptr && *inUse;
}

} // namespace Tarvik
