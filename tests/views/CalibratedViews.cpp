/*
 * Opens module views one at a time in the caller's frame, over its host document, and reads them
 * or enters values in them. Each job makes a local OpenedView, whose constructor closes whatever
 * the frame had open and whose destructor closes the new view again. Results are therefore taken
 * while that local is alive, and a view the caller had open in the frame is gone afterwards.
 */
#include "tests/views/CalibratedViews.h"

#include "controls/TypingPause.h"

#include "module/ModuleInstance.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "tests/views/AnalysedRecording.h"
#include "views/CuvetteView.h"
#include "views/TarvikAnalysisGraphView.h"
#include "views/TarvikRelationViews.h"
#include "views/TarvikSalineCalGraphView.h"
#include "views/ZAROwlDocViewClass.h"

namespace TarvikTest {

namespace {

using namespace Tarvik;

// A view of a kind opened in the frame (the one open there before closed), as wide and high as asked.
template <class V, DocMsg Kind> class OpenedView {
public:
    // Takes a reference on the view class for as long as this object lives. The window stays null
    // when the frame cannot open the view, and View() then returns null too. The final Pump lets
    // the messages caused by opening and resizing be handled before the caller reads anything.
    OpenedView(ViewFrame& frame, IUnknown* hostDocument, int width = 640, int height = 440)
        : mFrame(frame), mClass(new ZAROwlDocViewClass<V, Kind>(u"Calibrated", &mModule)) {
        mClass->AddRef();
        mFrame.Close();
        mWindow = mFrame.Open(mClass, hostDocument, DocMsgNumber(Kind));
        if (mWindow != nullptr)
            MoveWindow(mWindow, 0, 0, width, height, TRUE);
        user::Desktop::Current().Pump();
    }
    ~OpenedView() {
        // The view closes before its class is released, and mModule, a member, outlives both
        // steps.
        mFrame.Close();
        mClass->Release();
    }
    // A copy would close the frame and release mClass a second time.
    OpenedView(const OpenedView&) = delete;
    OpenedView& operator=(const OpenedView&) = delete;

    V* View() const { return mWindow ? dynamic_cast<V*>(OWL::GetWindowPtr(mWindow)) : nullptr; }
    HWND Window() const { return mWindow; }
    void Click(int id) const {
        SendMessageW(GetDlgItem(mWindow, id), BM_CLICK, 0, 0);
        user::Desktop::Current().Pump();
    }
    // The text typed, and a pause: with its calibration applied, a value is taken once the typing is
    // complete.
    void Type(int id, const char16_t* text) const {
        SetWindowTextW(GetDlgItem(mWindow, id), text);
        // Tells the view of the change as an edit control would. The first Pump handles it,
        // Advance moves the desktop's clock past the typing pause, and the second Pump delivers
        // what then fell due.
        SendMessageW(mWindow, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(mWindow, id)));
        user::Desktop::Current().Pump();
        user::Desktop::Current().Advance(OvoControls::TypingPause::kPauseMs);
        user::Desktop::Current().Pump();
    }

private:
    ViewFrame& mFrame;
    // Has to stay declared before mClass, whose initialiser passes this module's address: members
    // are initialised in declaration order.
    OWL::TModule mModule{u"Tarvik", ModuleInstance()};
    ICAFClassObject* mClass;
    HWND mWindow = nullptr;
};

template <class V, DocMsg Kind> std::u16string EquationOf(ViewFrame& frame, IUnknown* hostDocument) {
    const OpenedView<V, Kind> opened(frame, hostDocument);
    Ovo::String text;
    // Empty also when the view did not open, so an empty equation alone does not tell the two
    // cases apart.
    return opened.View() != nullptr && opened.View()->GetRegressionText(text) ? text.ToU16String()
                                                                              : std::u16string();
}

} // namespace

ViewEquations ReadEquations(ViewFrame& frame, IUnknown* hostDocument) {
    ViewEquations equations;
    equations.loopView = EquationOf<TarvikAnalysisGraphView, DocMsg::LoopView>(frame, hostDocument);
    equations.prsw = EquationOf<TarvikPRSWGraphView, DocMsg::PrswPlotView>(frame, hostDocument);
    equations.dpdtMax =
        EquationOf<TarvikdPdTMaxEDVGraphView, DocMsg::DpdtMaxEdvPlotView>(frame, hostDocument);
    equations.pvaEdv = EquationOf<TarvikPVAEDVView, DocMsg::PvaEdvPlotView>(frame, hostDocument);
    equations.pvaEsp = EquationOf<TarvikPVAESPView, DocMsg::PvaEspPlotView>(frame, hostDocument);
    return equations;
}

gdi::Surface LoopViewPicture(ViewFrame& frame, IUnknown* hostDocument, int width, int height) {
    const OpenedView<TarvikAnalysisGraphView, DocMsg::LoopView> opened(frame, hostDocument, width, height);
    // The picture is made before opened is destroyed and its window closed.
    return user::WindowPicture(opened.Window());
}

bool ApplyByCuvetteView(ViewFrame& frame, IUnknown* hostDocument,
                        const std::vector<std::pair<std::u16string, std::u16string>>& wells) {
    const OpenedView<CuvetteView, DocMsg::CuvetteCalibrationView> opened(frame, hostDocument, 630, 440);
    CuvetteView* view = opened.View();
    if (view == nullptr)
        return false;
    for (std::size_t well = 0; well < wells.size(); ++well)
        for (const auto& [column, text] :
             {std::pair{1u, wells[well].first}, std::pair{2u, wells[well].second}}) {
            const Ovo::String typed(text);
            IAutoOvoString* handed = typed.GetInterface();
            // Table rows count from 1: wells[0] goes to row 1, and wells[2].second to row 3,
            // column 2. The reference from GetInterface is released once the view has handled the
            // text.
            view->OnCellTextEdited(8, static_cast<DWORD>(well + 1), column, handed);
            handed->Release();
        }
    // Without a relation Apply is not clicked. True means that the click was sent, not that the
    // document's result was checked.
    if (!view->IsCalculated())
        return false;
    opened.Click(CuvetteView::kApplyButton);
    return true;
}

void ApplyBySalineView(ViewFrame& frame, IUnknown* hostDocument, const char16_t* vp) {
    const OpenedView<TarvikSalineCalGraphView, DocMsg::SalineCalibrationView> opened(frame, hostDocument);
    // Enabled first, because Type counts on the calibration being applied when its pause ends.
    opened.Click(TarvikSalineCalGraphView::kEnableBox);
    opened.Type(TarvikSalineCalGraphView::kVpEdit, vp);
}

} // namespace TarvikTest
