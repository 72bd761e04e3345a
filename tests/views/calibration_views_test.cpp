// The saline and cuvette calibration views over a conductance catheter's recording, as a user sees and
// uses them: the saline view finds the parallel volume where the bolus loops' line meets the identity
// and applies it; the cuvette view fits the wells' table and applies the relation; both change the
// analysed volumes.

#include <cmath>

#include "analysis/TarvikData.h"
#include "platform/user/Desktop.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ModuleStrings.h"
#include "tests/views/CatheterRecording.h"
#include "module/ModuleInstance.h"
#include "views/TarvikSalineCalGraphView.h"
#include "views/ZAROwlDocViewClass.h"
#include "workflow/ModelParamAccess.h"

namespace {

using namespace Tarvik;

class CalibrationViews : public TarvikTest::CatheterRecording {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        CatheterRecording::SetUp();
        document = &Document();
    }
    void TearDown() override {
        CloseView();
        if (viewClass != nullptr)
            viewClass->Release();
        CatheterRecording::TearDown();
        user::Desktop::Reset();
    }

    template <class V, DWORD Kind> V& Open(int width = 600, int height = 420) {
        viewClass = new ZAROwlDocViewClass<V, Kind>(u"Calibration", &module);
        viewClass->AddRef();
        window = OpenView(viewClass, Kind);
        EXPECT_NE(window, nullptr);
        MoveWindow(window, 0, 0, width, height, TRUE);
        Pump();
        return *dynamic_cast<V*>(OWL::GetWindowPtr(window));
    }
    static void Pump() { user::Desktop::Current().Pump(); }
    HWND Control(int id) const { return GetDlgItem(window, id); }
    static std::u16string Text(HWND control) {
        std::u16string text(256, u'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), 256)));
        return text;
    }
    void Click(int id) {
        SendMessageW(Control(id), BM_CLICK, 0, 0);
        Pump();
    }
    // The mean end-diastolic volume of the analysed loops, in the channel's unit.
    double MeanVed() {
        TarvikData& loops = document->LoopData();
        double sum = 0;
        int n = 0;
        TarvikEvent loop;
        for (std::int32_t i = 0; i < loops.GetVChanData().GetStats()->included(); ++i)
            if (loops.GetVChanData().GetLoop(i, loop) && loop.state == TarvikEvent::Valid) {
                sum += loop.ved;
                ++n;
            }
        return n > 0 ? sum / n : std::nan("");
    }

    OWL::TModule module{u"Tarvik", ModuleInstance()};
    TarvikDocument* document = nullptr;
    ICAFClassObject* viewClass = nullptr;
    HWND window = nullptr;
};

// The bolus's loops, read without the parallel correction, lie on a line that meets the identity at
// the generator's parallel volume; Apply subtracts it from the volume channel, and every analysed
// volume moves down by it.
TEST_F(CalibrationViews, TheSalineViewFindsTheParallelVolumeAndAppliesIt) {
    auto& view = Open<TarvikSalineCalGraphView, 8>();
    ASSERT_TRUE(view.VpCalculated());
    // The bolus's loops span a few microlitres and are extrapolated about thirty to the identity: the
    // loops' volumes, a sample off their true end-diastole and end-systole, carry it within 0.5 µL.
    EXPECT_NEAR(view.AnalysedVp(), kParallelVolume * 1e-6, 0.5e-6);
    EXPECT_EQ(Text(Control(TarvikSalineCalGraphView::kAnalysedText)).substr(0, 14), u"Analyzed Vp = ");
    EXPECT_TRUE(IsWindowVisible(Control(TarvikSalineCalGraphView::kApplyButton)));
    EXPECT_TRUE(golden::Matches(user::WindowPicture(window), "saline-view"));

    const double before = MeanVed();
    Click(TarvikSalineCalGraphView::kApplyButton);
    const ModelPtr saline = document->GetModel(kSalineModel);
    EXPECT_TRUE(GetModelParam<19>(saline));
    EXPECT_NEAR(GetModelParam<18>(saline), view.AnalysedVp(), 1e-18);
    EXPECT_EQ(SendMessageW(Control(TarvikSalineCalGraphView::kEnableBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_NEAR(MeanVed(), before - view.AnalysedVp() * 1e6, 1e-3) << "microlitres";
}

// Enabling the calibration with no Vp stores 0 first; a Vp typed in the unit's prefix is stored
// unprefixed; with the guided workflow the calibration's controls go and the analysed text stays; a
// stretch of too few loops gives no Vp and says why.
TEST_F(CalibrationViews, TheSalineViewsControlsFollowTheModelAndTheWorkflow) {
    auto& view = Open<TarvikSalineCalGraphView, 8>();
    const ModelPtr saline = document->GetModel(kSalineModel);
    ASSERT_TRUE(std::isnan(GetModelParam<18>(saline)));
    Click(TarvikSalineCalGraphView::kEnableBox);
    EXPECT_TRUE(GetModelParam<19>(saline));
    EXPECT_EQ(GetModelParam<18>(saline), 0.0);
    EXPECT_TRUE(IsWindowEnabled(Control(TarvikSalineCalGraphView::kVpEdit)));
    SetWindowTextW(Control(TarvikSalineCalGraphView::kVpEdit), u"12.5");
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(TarvikSalineCalGraphView::kVpEdit, EN_CHANGE),
                 reinterpret_cast<LPARAM>(Control(TarvikSalineCalGraphView::kVpEdit)));
    EXPECT_NEAR(GetModelParam<18>(saline), 12.5e-6, 1e-18);
    EXPECT_EQ(Text(Control(TarvikSalineCalGraphView::kVpEdit)), u"12.5") << "not rewritten while typing";

    SetModelParam<34>(document->FindModel(), true);
    document->FindModel()->CommitChange();
    view.UpdateControlStates();
    for (const int id : {TarvikSalineCalGraphView::kEnableBox, TarvikSalineCalGraphView::kVpEdit,
                         TarvikSalineCalGraphView::kAppliedLabel, TarvikSalineCalGraphView::kApplyButton})
        EXPECT_FALSE(IsWindowVisible(Control(id))) << id;
    EXPECT_TRUE(IsWindowVisible(Control(TarvikSalineCalGraphView::kAnalysedText)));
    SetModelParam<34>(document->FindModel(), false);
    document->FindModel()->CommitChange();

    SelectInHost(0, 7000, 7130); // one beat
    ASSERT_TRUE(Analyse());
    Pump();
    EXPECT_FALSE(view.VpCalculated());
    EXPECT_EQ(Text(Control(TarvikSalineCalGraphView::kAnalysedText)), LoadModuleString(22901).ToU16String());
    EXPECT_FALSE(IsWindowVisible(Control(TarvikSalineCalGraphView::kApplyButton)));
}

} // namespace
