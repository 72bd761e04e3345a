#pragma once
// The step models and their parameters. Each parameter (ModelParam, ids 0 to
// 61) belongs to exactly one model and has one kind; the table below is the one
// place that says which. Step models register their members against it (checked
// when they are compiled), and the typed setters and getters take their types
// from it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "workflow/ModelParamKind.h"

namespace Tarvik {

// The parameters. Each value is the parameter's id: the number persisted with the models' states
// and sent in change sets (bit n of a ModelParamSet), so no value may change.
enum class ModelParam : std::int32_t {
    WorkflowKind = 0,           // 0 none chosen, 1 small mammal, 2 large mammal
    PressureChannel = 1,        // 0-based channel index; WorkflowSetup::kNoChannel for none
    VolumeChannel = 2,          // the conductance or volume channel, as PressureChannel
    PressureFirstRecorded = 3,  // recorded (sampled) value of the first calibration point
    PressureFirstKnown = 4,     // known pressure of the first point
    PressureSecondRecorded = 5, // recorded value of the second point
    PressureSecondKnown = 6,    // known pressure of the second point
    ApplyPressureCalibration = 7,
    ConductanceFirstRecorded = 8,   // recorded value of the first point
    ConductanceFirstKnown = 9,      // known conductance of the first point, in ConductanceUnit's base unit
    ConductanceSecondRecorded = 10, // recorded value of the second point
    ConductanceSecondKnown = 11,    // known conductance of the second point
    ApplyConductanceCalibration = 12,
    ConductanceUnit = 13, // unit of the known conductances
    SamplingDone = 14,    // the sampling step is done
    CuvetteSlope = 15,    // volume per conductance
    CuvetteIntercept = 16,
    ApplyCuvetteCalibration = 17,
    SalineParallelConductance = 18, // the parallel conductance (Vp) subtracted from the volume signal
    ApplySalineCalibration = 19,    // subtract the parallel conductance
    AnalysisType = 20,              // 0 loops, 1 also the relations (PRSW, PVA against EDV and ESP)
    ShowEsRelation = 21,            // show the end-systolic pressure-volume relation
    ShowEdRelation = 22,            // show the end-diastolic pressure-volume relation
    EsRelationType = 23,            // 0 linear, 1 quadratic
    EdRelationType = 24,            // 0 linear, 1 exponential
    CurrentStep = 25,               // the workflow's current step, a step-dialog id
    AutoTileViews = 26,             // arrange the views for each step (the workflow panel's tile box)
    AnalysisRegion = 27,            // 0 the selection, 1 the whole channel
    EndDiastoleSource = 28,         // 1 ECG events, otherwise the pressure signal
    EcgEventSource = 29,            // the ECG event source: its first string names it
    PeakMinHeight = 30,             // least peak height of the pressure-based end-diastole detector
    PeakMinPeriod = 31,             // least period between peaks, in seconds (the detector's second argument)
    PeakPeriodPrefix = 32,          // SI prefix code PeakMinPeriod is shown with: 7 milli, 8 none
    CuvetteVolumeUnit = 33,         // unit of the well volumes
    WorkflowInUse = 34,
    OnlineAnalysis = 35, // analyse while sampling, with an open end
    ShowLoopMarkers = 36,
    CuvetteWellVolumes = 37, // one known volume per column (well) of CuvetteTable
    CuvetteTable = 38,       // the cuvette calibration table
    AnalysisExists = 39,
    SalineBoluses = 40,   // the analysed saline boluses
    SelectedBoluses = 41, // positions of the boluses selected in the saline step's list
    Alpha = 42,           // the factor the volume is divided by
    ApplyAlpha = 43,
    AlphaSource = 44,           // 1 cardiac output, 2 stroke volume
    CatheterCardiacOutput = 45, // cardiac output measured through the catheter
    ReferenceCardiacOutput = 46,
    CatheterStrokeVolume = 47, // stroke volume measured through the catheter
    ReferenceStrokeVolume = 48,
    VolumeUnit = 49,           // unit of the known volumes
    VolumeFirstRecorded = 50,  // recorded value of the first point
    VolumeSecondRecorded = 51, // recorded value of the second point
    VolumeFirstKnown = 52,     // known volume of the first point, in VolumeUnit's base unit
    VolumeSecondKnown = 53,    // known volume of the second point
    ApplyVolumeCalibration = 54,
    TableColumns = 55,         // the loop-parameter ids shown as columns of the haemodynamics table
    ShowTableSummary = 56,     // the table shows (and exports) its summary rows
    KeepLatestLoopInView = 57, // the table keeps its latest row in view
    SelectedLoop = 58,         // index of the selected loop, -1 for none
    AnalysisStart = 59,        // start of the analysed region: tick, record
    AnalysisEnd = 60,          // end of the analysed region: tick, record
    LoopInclusion = 61,        // loop indices excluded from or included in the results
};
inline constexpr std::int32_t kModelParamCount = 62;

// The parameter's id as a number, and as an index (of kModelParams, of a ModelParamSet's bits).
constexpr std::int32_t ParamNumber(ModelParam p) {
    return static_cast<std::int32_t>(p);
}
constexpr std::size_t ParamIndex(ModelParam p) {
    return static_cast<std::size_t>(p);
}

// Model ids (a separate numbering from the step-dialog ids of the workflow tables).
enum ModelId : std::int32_t {
    kSetupModel = 1,
    kPressureModel = 2,
    kConductanceModel = 3,
    kSamplingModel = 4,
    kCuvetteModel = 5,
    kSalineModel = 6,
    kAnalysisModel = 7,
    kLoopViewModel = 8,
    kWorkflowViewModel = 9,
    kAlphaModel = 10,
    kVolumeModel = 11,
    kHemoTableModel = 12,
};
inline constexpr std::int32_t kFirstModelId = kSetupModel;
inline constexpr std::int32_t kLastModelId = kHemoTableModel;

struct ModelParamRow {
    ModelParam param;
    std::int32_t model;
    ModelParamKind kind;
};

namespace detail {
using K = ModelParamKind;
using P = ModelParam;
} // namespace detail

// Row i is parameter i.
inline constexpr std::array<ModelParamRow, kModelParamCount> kModelParams{{
    {detail::P::WorkflowKind, kSetupModel, detail::K::Int},
    {detail::P::PressureChannel, kSetupModel, detail::K::Unsigned},
    {detail::P::VolumeChannel, kSetupModel, detail::K::Unsigned},
    {detail::P::PressureFirstRecorded, kPressureModel, detail::K::Double},
    {detail::P::PressureFirstKnown, kPressureModel, detail::K::Double},
    {detail::P::PressureSecondRecorded, kPressureModel, detail::K::Double},
    {detail::P::PressureSecondKnown, kPressureModel, detail::K::Double},
    {detail::P::ApplyPressureCalibration, kPressureModel, detail::K::Bool},
    {detail::P::ConductanceFirstRecorded, kConductanceModel, detail::K::Double},
    {detail::P::ConductanceFirstKnown, kConductanceModel, detail::K::Double},
    {detail::P::ConductanceSecondRecorded, kConductanceModel, detail::K::Double},
    {detail::P::ConductanceSecondKnown, kConductanceModel, detail::K::Double},
    {detail::P::ApplyConductanceCalibration, kConductanceModel, detail::K::Bool},
    {detail::P::ConductanceUnit, kConductanceModel, detail::K::Unit},
    {detail::P::SamplingDone, kSamplingModel, detail::K::Bool},
    {detail::P::CuvetteSlope, kCuvetteModel, detail::K::Double},
    {detail::P::CuvetteIntercept, kCuvetteModel, detail::K::Double},
    {detail::P::ApplyCuvetteCalibration, kCuvetteModel, detail::K::Bool},
    {detail::P::SalineParallelConductance, kSalineModel, detail::K::Double},
    {detail::P::ApplySalineCalibration, kSalineModel, detail::K::Bool},
    {detail::P::AnalysisType, kAnalysisModel, detail::K::Int},
    {detail::P::ShowEsRelation, kLoopViewModel, detail::K::Bool},
    {detail::P::ShowEdRelation, kLoopViewModel, detail::K::Bool},
    {detail::P::EsRelationType, kLoopViewModel, detail::K::Int},
    {detail::P::EdRelationType, kLoopViewModel, detail::K::Int},
    {detail::P::CurrentStep, kWorkflowViewModel, detail::K::Int},
    {detail::P::AutoTileViews, kWorkflowViewModel, detail::K::Bool},
    {detail::P::AnalysisRegion, kSetupModel, detail::K::Int},
    {detail::P::EndDiastoleSource, kSetupModel, detail::K::Int},
    {detail::P::EcgEventSource, kSetupModel, detail::K::StringPair},
    {detail::P::PeakMinHeight, kSetupModel, detail::K::Double},
    {detail::P::PeakMinPeriod, kSetupModel, detail::K::Double},
    {detail::P::PeakPeriodPrefix, kSetupModel, detail::K::Int},
    {detail::P::CuvetteVolumeUnit, kCuvetteModel, detail::K::Unit},
    {detail::P::WorkflowInUse, kSetupModel, detail::K::Bool},
    {detail::P::OnlineAnalysis, kSetupModel, detail::K::Bool},
    {detail::P::ShowLoopMarkers, kSetupModel, detail::K::Bool},
    {detail::P::CuvetteWellVolumes, kCuvetteModel, detail::K::Doubles},
    {detail::P::CuvetteTable, kCuvetteModel, detail::K::CuvetteTable},
    {detail::P::AnalysisExists, kSetupModel, detail::K::Bool},
    {detail::P::SalineBoluses, kSalineModel, detail::K::Boluses},
    {detail::P::SelectedBoluses, kSalineModel, detail::K::IndexSet},
    {detail::P::Alpha, kAlphaModel, detail::K::Double},
    {detail::P::ApplyAlpha, kAlphaModel, detail::K::Bool},
    {detail::P::AlphaSource, kAlphaModel, detail::K::Int},
    {detail::P::CatheterCardiacOutput, kAlphaModel, detail::K::Double},
    {detail::P::ReferenceCardiacOutput, kAlphaModel, detail::K::Double},
    {detail::P::CatheterStrokeVolume, kAlphaModel, detail::K::Double},
    {detail::P::ReferenceStrokeVolume, kAlphaModel, detail::K::Double},
    {detail::P::VolumeUnit, kVolumeModel, detail::K::Unit},
    {detail::P::VolumeFirstRecorded, kVolumeModel, detail::K::Double},
    {detail::P::VolumeSecondRecorded, kVolumeModel, detail::K::Double},
    {detail::P::VolumeFirstKnown, kVolumeModel, detail::K::Double},
    {detail::P::VolumeSecondKnown, kVolumeModel, detail::K::Double},
    {detail::P::ApplyVolumeCalibration, kVolumeModel, detail::K::Bool},
    {detail::P::TableColumns, kHemoTableModel, detail::K::IdSet},
    {detail::P::ShowTableSummary, kHemoTableModel, detail::K::Bool},
    {detail::P::KeepLatestLoopInView, kHemoTableModel, detail::K::Bool},
    {detail::P::SelectedLoop, kSetupModel, detail::K::Int},
    {detail::P::AnalysisStart, kSetupModel, detail::K::WordPair},
    {detail::P::AnalysisEnd, kSetupModel, detail::K::WordPair},
    {detail::P::LoopInclusion, kLoopViewModel, detail::K::IndexSet},
}};

namespace detail {
constexpr bool RowsInIdOrder() {
    for (std::size_t i = 0; i < kModelParams.size(); ++i)
        if (ParamIndex(kModelParams[i].param) != i)
            return false;
    return true;
}
} // namespace detail
static_assert(detail::RowsInIdOrder(), "row i of kModelParams must be parameter i");

// The row of a parameter inside 0 to 61.
constexpr const ModelParamRow& ParamRow(ModelParam p) {
    return kModelParams[ParamIndex(p)];
}

template <ModelParam P> constexpr ModelParamKind kParamKind = ParamRow(P).kind;
template <ModelParam P> constexpr std::int32_t kParamModel = ParamRow(P).model;
// The C++ type of parameter P.
template <ModelParam P> using ModelParamType = ModelParamKindT<kParamKind<P>>;

} // namespace Tarvik
