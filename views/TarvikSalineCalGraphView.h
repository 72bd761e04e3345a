#pragma once
// The saline calibration view: during hypertonic saline boluses the blood's conductivity rises and
// each loop's end-systolic and end-diastolic volumes, read without the parallel correction, move
// along a straight line; where it meets the line of identity Ves = Ved lies the parallel volume Vp.
// The view plots the loops (Ved, Ves), the fitted line and the identity line, shows the analysed
// Vp, and with the guided workflow off lets the user switch the saline calibration on, type a Vp or
// apply the analysed one (saline model: SalineParallelConductance, Vp in the unprefixed volume unit, and
// ApplySalineCalibration).

#include <array>
#include <memory>

#include "controls/TypingPause.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TStatic.h"
#include "views/SubjectLink.h"
#include "views/TarvikGraphViewBase.h"
#include "views/TitledView.h"
#include "workflow/Model.h"
#include "workflow/ModelMessages.h"

namespace Tarvik {

class TarvikSalineCalGraphView : public TitledView<139, TarvikGraphViewBase> {
public:
    static constexpr int kApplyButton = 3001;
    static constexpr int kAnalysedText = 3002;
    static constexpr int kEnableBox = 3003;
    static constexpr int kAppliedLabel = 3004;
    static constexpr int kVpEdit = 3005;
    static constexpr int kUnitText = 3006;
    static constexpr int kFirstBar = 3007; // three statics: light grey separator bars
    static constexpr int kIdentityGlyph = 5;
    static constexpr COLORREF kIdentityColour = 0xB6AFAF;

    TarvikSalineCalGraphView(OWL::TWindow* parent, IUnknown* document, IDocView2* view,
                             OwlDocViewClassBase* viewClass, ULONG_PTR creation);
    ~TarvikSalineCalGraphView() override;
    LPCWSTR GetClassName() const override { return u"TarvikSalineCalViewClass"; }

    // Whether a volume calibration may be switched on now: with the guided workflow, always; without
    // it, unless the volume channel's calculation cannot take it or the user keeps the channel's
    // inconsistent block units (each says why).
    static bool IsCalibrationApplicable(TarvikDocument& document);

    // --- The graph view's questions.
    bool GetRegression(double& b, double& a, double& r) override;
    Ovo::Unit GetXUnit() override;
    Ovo::Unit GetYUnit() override { return GetXUnit(); }
    // The loops without the parallel correction come in the volume unit without prefix; the view
    // shows them, their line and its ranges in the unit's prefix.
    void GetChunkPoints(int chunk, int& count, const float*& xs, const float*& ys, COLORREF& colour) override;
    Ovo::String GetXTitle() override;
    Ovo::String GetXAbbreviation() override;
    Ovo::String GetYTitle() override;
    Ovo::String GetYAbbreviation() override;
    int GetPlotKind() override { return 6; }
    int GetRegressionGlyph() override { return IsLatestLoopsOnly() ? -1 : 4; }
    bool GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) override;
    UINT GetReadoutFormat() override { return 136; }
    Ovo::String GetHelpTipText() override;
    Ovo::String GetHelpTopic() override;
    bool HasTitleText() override { return false; }
    bool UseWhiteBackground() override { return false; }
    bool HelpButtonInGraph() override { return false; }
    void OnBeforeChanges(const std::bitset<128>& changes) override;
    RECT GetGraphInsets() override { return RECT{0, 35, 0, 40}; }
    void RebuildPlot(ZOzuve1::Graph2DWindow& graph) override;
    // Glyph kIdentityGlyph is the identity line across the shown x range; the others the base's.
    bool GetGlyphs(int series, int* count, const ZOzuve1::GlyphRecord** records) override;

    // --- The controls.
    void CmApply();
    void CmEnable();
    void VpTyped();
    void StoreTypedNow();
    void EvSize(UINT kind, const OWL::TSize& size);
    // "Apply" and the analysed Vp on white, the separator bars light grey, the others as the graph's.
    HBRUSH EvCtlColor(HDC dc, HWND control);
    // The 3-D face colour, white above the top bar where "Apply" and the analysed Vp stand.
    void PaintBackground(HDC dc) override;
    void UpdateControlStates();

    bool VpCalculated() const { return mCalculated; }
    bool LinesParallel() const { return mParallel; }
    // The analysed Vp, unprefixed.
    double AnalysedVp() const { return mVp; }
    Ovo::String AnalysedText() const;
    ModelPtr SalineModel() const;

protected:
    void SetupWindow() override;
    void CleanupWindow() override;

private:
    void OnSalineParamsChanged(const ModelParamsChangedData* data);
    void OnHostStateChanged() { UpdateControlStates(); }
    void LayOut();
    void ShowVpInEdit();
    void StoreVp();
    bool WorkflowInUse() const;
    // 1 / the prefix factor of the volume unit: from unprefixed values to shown ones.
    double ShownPerBase();

    std::unique_ptr<OWL::TButton> mApply;
    std::unique_ptr<OWL::TStatic> mAnalysed;
    std::unique_ptr<OWL::TCheckBox> mEnable;
    std::unique_ptr<OWL::TStatic> mAppliedLabel;
    std::unique_ptr<OWL::TEdit> mVpEdit;
    std::unique_ptr<OWL::TStatic> mUnit;
    std::array<std::unique_ptr<OWL::TStatic>, 3> mBars;
    ModelPtr mModel;
    SubjectLink mModelLink;    // 34: the saline model's parameters changed
    SubjectLink mDocumentLink; // 33: the analysis changed
    bool mCalculated = false;
    bool mParallel = false;
    bool mRebuilding = false;
    bool mTyping = false;
    OvoControls::TypingPause mTypingPause;
    bool mChecking = false;
    bool mLayoutReady = false;
    double mVp = 0.0;
    ZOzuve1::GlyphRecord mIdentity;
    std::vector<float> mShownX, mShownY;

    DECLARE_RESPONSE_TABLE(TarvikSalineCalGraphView);

public:
    ZAR_COMMAND_TABLE(TarvikSalineCalGraphView, TarvikGraphViewBase)
};

} // namespace Tarvik
