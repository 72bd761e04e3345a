/*
 * Makes the class objects that tie each view or event-drawing policy to the module.
 * RegisterFixedClasses calls this once per registration and passes the results on one by one.
 */
#include "library/ViewClassObjects.h"

#include "dialogs/WorkflowView.h"
#include "module/ModuleInstance.h"
#include "views/CuvetteView.h"
#include "views/TarvikAnalysisGraphView.h"
#include "views/TarvikEventDrawPolicy.h"
#include "views/TarvikHemodynamicsTableView.h"
#include "views/TarvikPRSWGraphView.h"
#include "views/TarvikPVAEDVView.h"
#include "views/TarvikPVAESPView.h"
#include "views/TarvikSalineCalGraphView.h"
#include "views/TarvikdPdTMaxEDVGraphView.h"
#include "views/ZAROwlDocViewClass.h"

namespace Tarvik {

// The vector holds plain pointers and owns nothing, so the caller must hand over each element, as
// RegisterClass does. The order of the braces is the order of registration. Each view entry pairs
// a view type with its DocMsg number and a title, so a new view needs all three to match.
std::vector<ICAFClassObject*> MakeViewClassObjects() {
    // Read once and shared by the nine view classes; LibraryEntry must already have set it.
    OWL::TModule* m = ModuleObject();
    return {
        new ZAROwlDocViewClass<TarvikHemodynamicsTableView, DocMsg::HemoTableView>(
            u"Tarvik Hemodynamics TableView", m),
        new ZAROwlDocViewClass<TarvikAnalysisGraphView, DocMsg::LoopView>(u"Loop View", m),
        new ZAROwlDocViewClass<TarvikPRSWGraphView, DocMsg::PrswPlotView>(u"Tarvik PRSW GraphView", m),
        new ZAROwlDocViewClass<TarvikdPdTMaxEDVGraphView, DocMsg::DpdtMaxEdvPlotView>(
            u"Tarvik dP/dt Max versus EDV GraphView", m),
        new ZAROwlDocViewClass<TarvikSalineCalGraphView, DocMsg::SalineCalibrationView>(
            u"Tarvik Saline Calibration GraphView", m),
        new ZAROwlDocViewClass<TarvikPVAEDVView, DocMsg::PvaEdvPlotView>(u"Tarvik PVA EDV View", m),
        new ZAROwlDocViewClass<TarvikPVAESPView, DocMsg::PvaEspPlotView>(u"Tarvik PVA ESP View", m),
        new ZAROwlDocViewClass<CuvetteView, DocMsg::CuvetteCalibrationView>(
            u"Tarvik Cuvette Calibration View", m),
        new ZAROwlDocViewClass<WorkflowView, DocMsg::WorkflowPanelView>(u"Tarvik Workflow", m),
        static_cast<ICAFClassObject*>(new StrevClient::TEventDrawClass<TarvikEventDrawPolicy>),
        static_cast<ICAFClassObject*>(new StrevClient::TEventDrawClass<TarvikEdpEventDrawPolicy>),
    };
}

} // namespace Tarvik
