/*
 * Decides what the workflow shows and permits: the steps of each workflow kind, their titles and
 * help topics, the commands allowed in the current step and the views laid out for it. Nearly
 * everything starts from the kind, which picks a step table, or from the current step's dialog id
 * in the workflow view model. With the workflow off, the kind reads as 0, commands are not
 * restricted and no layout is given.
 */
#include "workflow/WorkflowSteps.h"

#include <array>
#include <span>

#include "core/NumericHelpers.h"
#include "module/ModuleInstance.h"
#include "workflow/ModelDocument.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

// A row's position is the step index that GetWorkflowStepTitle takes, and it is not the dialog id.
// The alpha step has dialog id 8 at index 6, and the analysis step has id 7 at index 7, so
// reordering rows changes the sequence but not the lookup by id.
constexpr std::array<WorkflowStepRow, 8> kSmallMammalSteps{{
    {430, 1, 1, L"pv_setup_tarvik_small"},
    {431, 2, 2, L"pv_pressure_calibration_small"},
    {432, 3, 3, L"pv_conductance_calibration_small"},
    {434, 4, 4, L"pv_sampling_small"},
    {435, 5, 5, L"pv_cuvette_calibration_small"},
    {436, 6, 6, L"pv_saline_calibration_small"},
    {437, 8, 10, L"pv_alpha_calibration_small"},
    {438, 7, 7, L"pv_analyze_small"},
}};

// There is no cuvette row here, and the volume calibration, dialog id 9, stands where the
// small-mammal table has conductance.
constexpr std::array<WorkflowStepRow, 7> kLargeMammalSteps{{
    {430, 1, 1, L"pv_setup_tarvik_large"},
    {431, 2, 2, L"pv_pressure_calibration_large"},
    {439, 9, 11, L"pv_volume_calibration_large"},
    {434, 4, 4, L"pv_sampling_large"},
    {436, 6, 6, L"pv_saline_calibration_large"},
    {437, 8, 10, L"pv_alpha_calibration_large"},
    {438, 7, 7, L"pv_analyze_large"},
}};

constexpr std::array<WorkflowStepRow, 1> kDefaultSteps{{{430, 1, 1, L"pv_workflows"}}};
constexpr const wchar_t* kDefaultHelpTopic = L"pv_workflows";

// The tables have static storage, so the spans, and the row pointers taken from them, stay valid
// throughout the program. Any kind other than 1 or 2 gets the single default row.
std::span<const WorkflowStepRow> StepsOfKind(std::int32_t kind) {
    if (kind == 1)
        return kSmallMammalSteps;
    if (kind == 2)
        return kLargeMammalSteps;
    return kDefaultSteps;
}

} // namespace

std::span<const WorkflowStepRow> GetWorkflowSteps(std::int32_t kind) {
    return StepsOfKind(kind);
}

namespace {

// Step-dialog ids.
constexpr std::int32_t kCuvetteStep = 5;
// These ids must match the dialog ids in the step tables, since CurrentStep is compared with them.
constexpr std::int32_t kSalineStep = 6;
constexpr std::int32_t kAnalyzeStep = 7;
constexpr std::int32_t kAlphaStep = 8;

std::int32_t CurrentStep(ModelDocument& document) {
    return GetModelParam<ModelParam::CurrentStep>(document.GetModel(kWorkflowViewModel));
}

std::int32_t AnalysisType(ModelDocument& document) {
    return GetModelParam<ModelParam::AnalysisType>(document.GetModel(kAnalysisModel));
}

TarvikMessageId StrevView() {
    return MsgIdClass<HostMsgGuidC203, kRecordingViewNumber>::Id();
}

bool OneOf(std::int32_t step, std::initializer_list<std::int32_t> steps) {
    for (std::int32_t s : steps)
        if (s == step)
            return true;
    return false;
}

} // namespace

bool IsWorkflowOff(ModelDocument& document) {
    return !GetModelParam<ModelParam::WorkflowInUse>(document.FindModel());
}

// The stored kind is hidden while the workflow is off, so callers need only test for 1 or 2.
std::int32_t GetWorkflowKind(ModelDocument& document) {
    return IsWorkflowOff(document) ? 0 : GetModelParam<ModelParam::WorkflowKind>(document.FindModel());
}

// Returns null when the kind has no such step, for example the cuvette dialog 5 in the
// large-mammal workflow.
const WorkflowStepRow* GetWorkflowStepRow(std::int32_t kind, std::int32_t stepDialogId) {
    for (const WorkflowStepRow& row : StepsOfKind(kind))
        if (static_cast<std::int32_t>(row.stepDialogId) == stepDialogId)
            return &row;
    return nullptr;
}

Ovo::String GetWorkflowStepTitle(ModelDocument& document, std::int32_t index) {
    const std::int32_t kind = GetWorkflowKind(document);
    std::span<const WorkflowStepRow> steps = kind == 1 || kind == 2 ? StepsOfKind(kind) : kDefaultSteps;
    // An index past the table gives an empty title: 7 is the last step of the small-mammal
    // workflow but lies outside the seven rows of the large one.
    if (index < 0 || static_cast<std::size_t>(index) >= steps.size()) {
        if (index != 0)
            return Ovo::String();
        steps = kDefaultSteps;
    }
    return LoadModuleString(steps[static_cast<std::size_t>(index)].title);
}

Ovo::String GetWorkflowHelpTopic(ModelDocument& document, std::int32_t stepDialogId) {
    const WorkflowStepRow* row = GetWorkflowStepRow(GetWorkflowKind(document), stepDialogId);
    // A step that the current kind lacks falls back to the general workflow topic.
    return Ovo::String(row != nullptr ? row->helpTopic : kDefaultHelpTopic);
}

Ovo::String ViewHelpTopic(ModelDocument& document, const Ovo::String& ownTopic) {
    return IsWorkflowOff(document) ? ownTopic : GetWorkflowHelpTopic(document, CurrentStep(document));
}

// Commands named below are tied to certain steps; one that is not named is allowed in every step.
bool IsCommandAllowedInStep(ModelDocument& document, TarvikMessageId command) {
    if (IsWorkflowOff(document))
        return true;
    const std::int32_t step = CurrentStep(document);
    if (command == DocMsgId<DocMsg::OpenTableViewCommand>())
        return OneOf(step, {kAnalyzeStep, kAlphaStep});
    if (command == DocMsgId<DocMsg::AnalyzeCommand>())
        return OneOf(step, {kAnalyzeStep, kAlphaStep, kSalineStep});
    if (command == DocMsgId<DocMsg::OpenPrswPlotCommand>() ||
        command == DocMsgId<DocMsg::OpenDpdtPlotCommand>() ||
        command == DocMsgId<DocMsg::OpenPvaEdvPlotCommand>() ||
        command == DocMsgId<DocMsg::OpenPvaEspPlotCommand>())
        return step == kAnalyzeStep;
    if (command == DocMsgId<DocMsg::OpenSalineViewCommand>())
        return step == kSalineStep;
    if (command == DocMsgId<DocMsg::OpenCuvetteViewCommand>())
        return step == kCuvetteStep;
    // The menu is open in the saline and cuvette steps, but in the analysis step only when the
    // analysis type is not 0. The type is read only once the step is known to be the analysis
    // step.
    if (command == DocMsgId<DocMsg::PlotsMenuCommand>())
        return OneOf(step, {kSalineStep, kCuvetteStep, kAnalyzeStep}) &&
               !(step == kAnalyzeStep && AnalysisType(document) == 0);
    return true;
}

// Fills list with the views of the current step and the place of each. The four numbers are left,
// top, right and bottom on a scale of 0 to 100: in the saline layout two views meet at 50 across
// the top, and the recording view takes the full width from 60 down. The list stays empty for a
// step without a layout, which is also the result when the workflow is off.
void BuildStepViewLayout(ModelDocument& document, std::vector<ViewPlacement>& list) {
    list.clear();
    if (IsWorkflowOff(document))
        return;
    const std::int32_t step = CurrentStep(document);
    // Outside the analysis step the type is -1, which matches neither analysis layout, so the
    // model is not asked for it.
    const std::int32_t type = step == kAnalyzeStep ? AnalysisType(document) : -1;
    if (step == kCuvetteStep) {
        list = {{DocMsgId<DocMsg::CuvetteCalibrationView>(), 0, 0, 100, 50}, {StrevView(), 0, 50, 100, 100}};
    } else if (step == kSalineStep) {
        list = {{DocMsgId<DocMsg::SalineCalibrationView>(), 0, 0, 50, 60},
                {DocMsgId<DocMsg::LoopView>(), 50, 0, 100, 60},
                {StrevView(), 0, 60, 100, 100}};
    } else if ((step == kAnalyzeStep && type == 0) || step == kAlphaStep) {
        list = {{DocMsgId<DocMsg::HemoTableView>(), 0, 0, 100, 50},
                {DocMsgId<DocMsg::LoopView>(), 0, 50, 40, 100},
                {StrevView(), 40, 50, 100, 100}};
    } else if (step == kAnalyzeStep && type == 1) {
        list = {{DocMsgId<DocMsg::PrswPlotView>(), 0, 0, 33, 50},
                {DocMsgId<DocMsg::PvaEdvPlotView>(), 33, 0, 66, 50},
                {DocMsgId<DocMsg::PvaEspPlotView>(), 66, 0, 100, 50},
                {DocMsgId<DocMsg::LoopView>(), 0, 50, 40, 100},
                {StrevView(), 40, 50, 100, 100}};
    }
}

void GetHiddenLoopParamIds(ModelDocument& document, std::vector<std::int32_t>& list) {
    list.clear();
    // The three ids are hidden only while the workflow is in use with analysis type 0; otherwise
    // the list is empty and nothing is hidden.
    if (!IsWorkflowOff(document) && AnalysisType(document) == 0)
        for (std::int32_t id : {26, 27, 28}) // PVA, PE, CE
            PushCommandId(list, id);
}

void PushCommandId(std::vector<std::int32_t>& list, std::int32_t id) {
    list.push_back(id);
}

// Adding 0.5 before truncating moves the change to the next integer to the halfway point, and the
// remainder keeps its sign: 2.3 gives 2 and 0.3, 2.5 gives 3 and -0.5.
RoundedWithRemainder RoundToNearestWithRemainder(double x) {
    const std::int32_t n = TruncateToInt32(x + 0.5);
    return {n, static_cast<float>(x - n)};
}

} // namespace Tarvik
