// The class objects of the step dialogs, and the lookup through them.

#include "dialogs/AlphaDlg.h"
#include "dialogs/AnalyseStep.h"
#include "dialogs/CuvetteStep.h"
#include "dialogs/PressureStep.h"
#include "dialogs/SalineStep.h"
#include "dialogs/SamplingStepDlg.h"
#include "dialogs/SetupStep.h"
#include "dialogs/TwoPointStep.h"
#include "module/ModuleInstance.h"

namespace Tarvik {

namespace {

// Constructing an object here is what registers its dialog: the base constructor links it into the
// list, and CreateStepDlgById finds nothing for a dialog class that has no such object.
StepDlgClassObj<SetupStep> gSetupStep;
StepDlgClassObj<PressureStep> gPressureStep;
StepDlgClassObj<ConductanceStep> gConductanceStep;
StepDlgClassObj<SamplingStepDlg> gSamplingStep;
StepDlgClassObj<CuvetteStep> gCuvetteStep;
StepDlgClassObj<SalineStep> gSalineStep;
StepDlgClassObj<AlphaDlg> gAlphaStep;
StepDlgClassObj<AnalyseStep> gAnalyseStep;
StepDlgClassObj<VolumeStep> gVolumeStep;

} // namespace

HWND CreateStepDlgById(int id, HWND parent, TarvikDocument& document) {
    // ATL loads dialog templates from this resource instance, so it must be set before Create
    // makes the window.
    ATL::_AtlBaseModule.SetResourceInstance(ModuleInstance());
    for (StepDlgClassObjBase* object = gStepDlgClassObjects; object != nullptr; object = object->mNext)
        if (object->GetId() == id)
            return object->Create(parent, document);
    return nullptr;
}

} // namespace Tarvik
