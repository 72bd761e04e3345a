#pragma once
// The loop view: the pressure-volume loops of the current analysis (volume across, pressure up),
// the end-systolic and end-diastolic points of the usable loops, the current loop drawn thicker,
// and on request the end-systolic and end-diastolic pressure-volume relation fits with their
// equations. Beside the graph the check list of loops; above it a strip with the fit controls,
// right-aligned so that the read-out keeps the left of the row; a warning balloon left of them
// reports negative end-diastolic pressures or volumes.
//
// The list names every loop of the loop data with its number from 1; a loop the user excluded is
// unchecked. Selecting an item makes its loop the current loop (SelectedLoop); checking or
// unchecking it takes the loop out of or puts it in the loop view's excluded set (LoopInclusion);
// both models then publish, and the document marks the loops again and tells its views. While the
// host samples, new loops are appended to the list by the same rules.
//
// List positions are the loop data's loop indices, the indices SelectedLoop and LoopInclusion hold: the
// trailing event after a block's last loop (state 2) is no loop and gets no item, and it has no loop
// index either, so a loop after it keeps its own index in the list.
//
// The view follows the loop-view model (its step model) and the set-up, analysis and workflow
// models: a change made elsewhere (a macro's ShowESPVRegression, the workflow's step) reaches it as
// the models' parameter-change notification and is copied into the controls and the plot.
//
// The fits are drawn in the loops' own units, where the loop data fits them; their equations are
// written in the channels' display units, so that they describe the drawn line when a channel's
// scaling is not the identity. The nonlinear curves are drawn only over volumes from 0: the
// quadratic ESPVR up to 2.0 times the largest end-systolic volume of the usable loops, the
// exponential EDPVR up to 1.2 times the largest end-diastolic volume, so that neither runs into
// negative volumes nor far beyond the loops that define it.

#include <memory>
#include <optional>
#include <vector>

#include "analysis/TarvikData.h"
#include "controls/ErrorProvider.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TCheckList.h"
#include "platform/owl/TComboBox.h"
#include "views/TarvikGraphViewBase.h"
#include "views/TitledView.h"
#include "workflow/ModelMessages.h"

namespace Tarvik {

class TarvikDocument;

// A fit's equation and its drawing record.
struct FitCurve {
    bool valid = false;
    Ovo::String text;
};

class TarvikAnalysisGraphView : public TitledView<106, TarvikGraphViewBase> {
public:
    TarvikAnalysisGraphView(OWL::TWindow* parent, IUnknown* document, IDocView2* view,
                            OwlDocViewClassBase* viewClass, ULONG_PTR creation);
    ~TarvikAnalysisGraphView() override;

    static constexpr int kLoopListId = 3001;
    static constexpr int kShowEspvrId = 3002;
    static constexpr int kShowEdpvrId = 3003;
    static constexpr int kEspvrTypeId = 3004;
    static constexpr int kEdpvrTypeId = 3005;
    static constexpr int kWarningId = 3006;
    static constexpr COLORREF kEspvrColour = 0x006464C8;
    static constexpr COLORREF kEdpvrColour = 0x00AA8908;
    static constexpr int kEdpvrSeries = 14;
    static constexpr int kEspvrSeries = 16;
    // How far the nonlinear curves reach: these times the largest volume of their own points.
    static constexpr double kEspvrReach = 2.0;
    static constexpr double kEdpvrReach = 1.2;
    // The open list of a type box.
    static constexpr int kTypeListHeight = 120;
    static constexpr int kStripHeight = 24;

    // The child window along the top that holds the fit controls and lays them out right-aligned;
    // it passes their clicks and choices to the view.
    class LayoutWindow : public OWL::TWindow {
    public:
        explicit LayoutWindow(TarvikAnalysisGraphView& view);
        LPCWSTR GetClassName() const override { return u"TarvikLoopViewControlStrip"; }
        void GetWindowClass(WNDCLASSW& windowClass) const override;
        // The left edge of the controls, in the strip's client coordinates.
        int ControlsLeft() const { return mControlsLeft; }
        void Layout();
        void EvSize(UINT kind, const OWL::TSize& size);

    private:
        void ToggleEspvr() { mView.ToggleEspvr(); }
        void ToggleEdpvr() { mView.ToggleEdpvr(); }
        void EspvrTypeChanged() { mView.EspvrTypeChanged(); }
        void EdpvrTypeChanged() { mView.EdpvrTypeChanged(); }

        TarvikAnalysisGraphView& mView;
        int mControlsLeft = 0;

        DECLARE_RESPONSE_TABLE(LayoutWindow);
    };

    // The loops' traces for one plotter, from the newest `loops` included loops oldest first and the
    // highlighted loop, its line thicker when there is a current loop; the data is read from the loop
    // data as each redraw asks, and the drawing budget is asked before each loop: a drawing out of time
    // shows the loops it drew and goes on with the rest at the graph's next paint. The plot draws every
    // loop in the colour of an included loop, the loops left out over them in their grey (a trace
    // covers its own pixels again), and the highlighted loop over all; it keeps the image below the
    // loops left out and below the highlighted loop, so that a loop left out or put back, or a new
    // current loop, is drawn over a kept image. While the host samples, the loops are drawn in their
    // own colours in their order.
    class LoopTraceList : public ZOzuve1::XYCSeriesListData {
    public:
        enum class Part {
            Own,      // every loop but the highlighted one, in its own colour
            Included, // every loop but the highlighted one, in the colour of an included loop
            LeftOut,  // the loops left out but the highlighted one, in their own colour
            Current,  // the highlighted loop
        };
        LoopTraceList(TarvikAnalysisGraphView& view, Part part) : mView(view), mPart(part) {}
        void SetLoops(int loops, bool thickCurrent, Part part) {
            mLoops = loops;
            mThickCurrent = thickCurrent;
            mPart = part;
        }
        bool GetSeriesList(const ZOzuve1::XYCSeries** series, int* count, const float** xs,
                           const float** ys) override;
        bool CanDraw(int) override { return mView.ContinueDrawing(); }
        // Every loop in the colour of an included loop on the screen is kept as a picture with the loop
        // data's traces, for as long as they stay: a view drawn again at a size it was drawn at, or
        // opened again, puts the picture up instead of drawing every loop.
        ZOzuve1::SeriesPictures* Pictures() override;
        std::uint64_t SeriesKey() override;
        // Marks the list modified when the traces it would draw now differ from those it drew last.
        void ModifiedIfChanged();

    private:
        // What the series of every loop were collected for: the loop data's list of traces and the
        // list's loops and part.
        struct CollectedOf {
            std::uint64_t version = 0;
            int loops = 0;
            Part part = Part::Own;
            bool operator==(const CollectedOf&) const = default;
        };
        // The series this list draws now, over the loop data's arrays, in place of series (which hold
        // the series of every loop collected for `of`, which they are then collected for).
        void Collect(TarvikData& loops, std::vector<ZOzuve1::XYCSeries>& series, CollectedOf& of) const;

        TarvikAnalysisGraphView& mView;
        Part mPart;
        int mLoops = 0;
        bool mThickCurrent = false;
        std::vector<ZOzuve1::XYCSeries> mSeries;
        CollectedOf mSeriesOf;
        std::vector<ZOzuve1::XYCSeries> mFresh;
    };

    // Whether the loops' smallest end-diastolic pressure (loop parameter 13)
    // is below 0.001, or their smallest minimum volume (parameter 5) below
    // 0.0001: values a relation plot cannot take on a logarithmic axis. False
    // without loop data, without loops, and for a value that is no number.
    static bool IsLoopParam13Small(TarvikData* loops);
    static bool IsLoopParam5Small(TarvikData* loops);

    LPCWSTR GetClassName() const override { return u"TarvikAnalysisGraphViewClass"; }
    // A new analysis (flag 0x2) empties the list first; then everything is redrawn and the list is
    // filled again from the loop data unless the host is sampling. A change of the current loop
    // alone only selects its item and draws the highlighted loop again.
    void OnDocumentDataChanged(std::uint32_t flags) override;
    OWL::TCheckList& LoopList() const { return *mLoopList; }
    LayoutWindow& ControlStrip() const { return *mStrip; }
    // Fills the list from the loop data: items are reused in place, new ones appended and the rest
    // removed; the current loop's item is selected. appendOnly: only loops beyond the last item get
    // items (the host is sampling).
    void RefillLoopList(bool appendOnly = false);
    void EvSize(UINT kind, const OWL::TSize& size);

    // --- The graph view's template.
    bool GetRegression(double&, double&, double&) override { return false; }
    Ovo::String GetXTitle() override;
    Ovo::String GetXAbbreviation() override;
    Ovo::String GetYTitle() override;
    Ovo::String GetYAbbreviation() override;
    int GetPlotKind() override { return 18; }
    int GetFirstChunkNumber() override { return 17; }
    int GetRegressionGlyph() override { return 0; }
    bool GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) override;
    UINT GetReadoutFormat() override { return 184; }
    Ovo::String GetHelpTipText() override;
    Ovo::String GetHelpTopic() override;
    RECT GetGraphInsets() override { return RECT{62, 6, 0, 0}; }
    int GetTitleWidth() override;
    bool UseWhiteBackground() override { return false; }
    bool GetChunkInfo(int&, int&, int&, int&) override { return false; }
    void OnChangeBit0(ZOzuve1::Graph2DWindow& graph) override;
    void RebuildPlot(ZOzuve1::Graph2DWindow& graph) override;
    void BuildPlot(ZOzuve1::Graph2DWindow& graph);
    void ReportOutOfMemory();
    void OnOtherChange(int bit) override;
    bool GetRegressionText(Ovo::String& text) override;
    bool CanCopyRegression() override;
    void GetChunkPoints(int chunk, int& count, const float*& xs, const float*& ys, COLORREF& colour) override;

    // --- The fits.
    // Series 14: the linear EDPVR, any other: the linear ESPVR.
    bool GetGlyphs(int series, int* count, const ZOzuve1::GlyphRecord** records) override;
    // Series 14: the exponential EDPVR, 16: the quadratic ESPVR.
    bool GetFunctions(int series, int* count, const ZOzuve1::FunctionRecord** records) override;
    // The equation texts: linear ESPVR (slope and intercept of Pes over Ves in display units),
    // linear EDPVR, quadratic ESPVR (coefficients c0, c1, c2) and exponential EDPVR (A, k).
    static Ovo::String LinearText(bool endSystolic, double slope, double intercept, double rSquared);
    static Ovo::String QuadraticText(const std::vector<double>& c, double rSquared);
    // The exponential EDPVR's equation; with the loops it rests on when it leaves some out (their
    // end-diastolic pressure is 0 or below).
    static Ovo::String ExponentialText(double amplitude, double rate, double rSquared, TarvikData& loops);
    const FitCurve& EspvrCurve() const { return mEspvr; }
    const FitCurve& EdpvrCurve() const { return mEdpvr; }

    // Fits and point markers are shown when the workflow is not in use, or in its Analyze step with
    // analysis type 1.
    bool FitDisplayAllowed();
    // The warning of the balloon: the pressure warning wins over the volume warning.
    void UpdateWarning();
    // The controls from the loop-view model; the plot is rebuilt when asked or when the display
    // test's answer changed.
    void CopyFromModel(bool rebuild);
    // A parameter change of one of the view's models (loop view, set-up, analysis, workflow view).
    void OnModelParamsChanged(const ModelParamsChangedData* data);
    void ToggleEspvr() { ToggleFit(true); }
    void ToggleEdpvr() { ToggleFit(false); }
    void EspvrTypeChanged() { FitTypeChanged(true); }
    void EdpvrTypeChanged() { FitTypeChanged(false); }

    OWL::TCheckBox& ShowEspvrBox() const { return *mShowEspvr; }
    OWL::TCheckBox& ShowEdpvrBox() const { return *mShowEdpvr; }
    OWL::TComboBox& EspvrTypeBox() const { return *mEspvrType; }
    OWL::TComboBox& EdpvrTypeBox() const { return *mEdpvrType; }
    OvoControls::ErrorProvider& Warning() const { return *mWarning; }
    ViewPlotData& EndDiastolicPoints() { return mEndDiastolic; }
    ViewPlotData& EndSystolicPoints() { return mEndSystolic; }

    bool ReceiveMessage(const MessSys::Message& message) override;

    ZAR_COMMAND_TABLE(TarvikAnalysisGraphView, TarvikGraphViewBase)

protected:
    void SetupWindow() override;
    bool GetData(int series, int* count, int* firstIndex, const float** xs, const float** ys,
                 const COLORREF** colours, COLORREF* colour, std::uint32_t* flags) override;

private:
    void EmptyLoopList();
    void LoopSelectionChanged();
    void ToggleFit(bool endSystolic);
    void FitTypeChanged(bool endSystolic);
    void UpdateControlStates();
    bool LiveSampling();
    // Whether the model is one of this document's that the view follows.
    bool FollowsModel(const Model* model);
    // The display scaling of a channel: shown = (value + offset) * scale.
    void ChannelScaling(std::uint32_t channel, double& scale, double& offset);
    // The linear fit in display units: slope and intercept of the shown line.
    bool LinearFit(bool endSystolic, double& intercept, double& slope, double& rSquared, bool display);
    bool ShowParam(bool endSystolic);
    int TypeParam(bool endSystolic);

    // A change of the current loop alone: its item selected, its trace drawn over the others.
    void ShowCurrentLoop();
    // The three trace lists set for the loops to draw and the current loop.
    void SetTraceLists();
    // Loops left out or put back (and perhaps a new current loop) in a plot as built: the points and
    // fits are read again, and the trace lists whose traces changed are drawn again.
    void RefreshLoopStates();

    // What the plot as built reads from the loops, read once: each redraw for a new current loop
    // draws the points and the fits again over it without reading the loops or fitting. Index 0 is
    // end-diastolic, 1 end-systolic. Building the plot forgets them.
    struct KeptPoints {
        bool kept = false;
        std::vector<float> xs, ys;
        COLORREF colour = 0;
    };
    struct KeptFit {
        bool kept = false;
        bool fitted = false;
        FitCurve curve;                   // the equation, in display units
        double intercept = 0, slope = 0;  // a line, in the loops' units
        ZOzuve1::FunctionRecord function; // a curve
    };
    struct KeptPlot {
        KeptPoints points[2];
        KeptFit lines[2];
        KeptFit curves[2];
    };
    KeptPlot mKept;

    LoopTraceList mTraceList;
    LoopTraceList mLeftOutTraces;
    LoopTraceList mCurrentTrace;
    bool mPlotBuilt = false;
    bool mStatesChanged = false; // while a change of the loops' states alone is handled
    ViewPlotData mEndSystolic;
    ViewPlotData mEndDiastolic;
    ZOzuve1::GlyphRecord mLine;
    ZOzuve1::FunctionRecord mFunction;
    FitCurve mEspvr;
    FitCurve mEdpvr;
    OWL::TCheckList* mLoopList; // child windows: the window deletes them
    LayoutWindow* mStrip;
    OvoControls::ErrorProvider* mWarning;
    // Children of the strip.
    std::unique_ptr<OWL::TCheckBox> mShowEspvr;
    std::unique_ptr<OWL::TCheckBox> mShowEdpvr;
    OWL::TComboBox* mEspvrType;
    OWL::TComboBox* mEdpvrType;
    std::vector<std::unique_ptr<OWL::TCheckListItem>> mItems;
    int mLoopListTop = 0; // the item shown first when the list was emptied, shown first again
    std::optional<std::uint64_t> mListStates; // the version of the loops' marks the list shows
    bool mFitDisplayAllowed = false;
    bool mControlsReady = false;

    DECLARE_RESPONSE_TABLE(TarvikAnalysisGraphView);
};

} // namespace Tarvik
