/*
 * Swaps the bundled sample for a simulated catheter recording and sets the module's document up in
 * code. The base SetUp calls MakeRecording, later BeforeAnalysis, and then starts the analysis
 * itself, so parameters, selection and cuvette relation must all be in place when BeforeAnalysis
 * returns. The other methods let a test act on the host document afterwards.
 */
#include "tests/views/CatheterRecording.h"

#include "host/document/RecordingDocument.h"
#include "host/simulation/Simulation.h"
#include "workflow/ModelParamAccess.h"

namespace TarvikTest {

PvSim::SimParams CatheterRecording::Params() {
    PvSim::SimParams params = PvSim::SimParams::steadyPreset();
    params.duration = 9.0;
    params.conductance = 1;
    params.cuvetteSlope = kCuvetteSlope;
    params.cuvetteIntercept = kCuvetteIntercept;
    params.parallelVolume = kParallelVolume;
    params.cuvetteWells = 5;
    params.salineBoluses = 2;
    // The first bolus runs from 1.0 s for 3.0 s, which at 1 kHz is ticks 1000 to 4000. kBolusStart
    // and kBolusEnd repeat these numbers, so change them together.
    params.bolusStart = 1.0;
    params.bolusInterval = 4.0;
    params.bolusDuration = 3.0;
    return params;
}

std::unique_ptr<Vantrel::Recording> CatheterRecording::MakeRecording() {
    return std::make_unique<Vantrel::Recording>(PvSim::simulate(Params()).recording);
}

void CatheterRecording::SelectInHost(LONG startRecord, LONG start, LONG endRecord, LONG end) {
    RecordingHost().setSelection(
        std::make_pair(HostTickPosition{startRecord, start}, HostTickPosition{endRecord, end}));
}

bool CatheterRecording::Send(WORD number) {
    return RecordingHost().sendMessage(
        Tarvik::MakeMessageId(Tarvik::MessageSpace(Tarvik::TarvikDocumentGUID), number));
}

void CatheterRecording::KeepViewAs(WORD kind) {
    RecordingHost().keepObject(Tarvik::MakeMessageId(Tarvik::MessageSpace(Tarvik::TarvikDocumentGUID), kind),
                               ComPtr<IUnknown>(OpenedView()));
}

bool CatheterRecording::Analyse() {
    return Send(257);
}

void CatheterRecording::BeforeAnalysis(Tarvik::TarvikDocument& document) {
    using namespace Tarvik;
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::WorkflowInUse>(setup, false);
    SetModelParam<ModelParam::PressureChannel>(setup, 0u);
    SetModelParam<ModelParam::VolumeChannel>(setup, 1u);
    // Makes the host selection, set below, decide which ticks are analysed.
    SetModelParam<ModelParam::AnalysisRegion>(setup, kSelectionRegion);
    setup->CommitChange();
    SelectInHost(0, kBolusStart, kBolusEnd);
    // µL per unprefixed conductance unit, µL.
    if (AppliesCuvette())
        document.OnApplyCuvetteCalibration(kCuvetteSlope * 1000.0, kCuvetteIntercept);
}

} // namespace TarvikTest
