/*
 * Draws pressure-volume loops with their end points and fitted relations, beside a list of loops
 * with check boxes and a strip of fit controls. The settings live in the document and its models:
 * the controls change them there, and the view follows when OnModelParamsChanged or
 * OnDocumentDataChanged reports it. BuildPlot sets up plotters whose data this view supplies
 * through GetSeriesList, GetData, GetGlyphs and GetFunctions. End points and fits are kept in
 * mKept until BuildPlot or RefreshLoopStates clears it. mStatesChanged selects a shorter path when
 * loops were merely left out or put back.
 */
#include "views/TarvikAnalysisGraphView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "analysis/EventStats.h"
#include "analysis/LoopParameters.h"
#include "controls/FontSelectionGuard.h"
#include "controls/UiFont.h"
#include "core/NumberText.h"
#include "core/OFormatStringStream.h"
#include "document/HostLoopData.h"
#include "document/TarvikDocument.h"
#include "module/ModalOwner.h"
#include "module/ModuleInstance.h"
#include "module/SendDocMessage.h"
#include "platform/gdi/gdi.h"
#include "platform/user/combobox.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "plot/PlotMessages.h"
#include "views/ViewControls.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

// The smallest value of a loop parameter below limit; a comparison with a
// value that is no number is false.
bool SmallestBelow(TarvikData* loops, std::int32_t id, double limit) {
    double minimum = 0, maximum = 0, mean = 0;
    std::int32_t count = 0;
    // The count matters: a parameter without values could otherwise leave the minimum at its
    // initial 0 and pass for a small one.
    return loops != nullptr && loops->GetParamStats(id, minimum, maximum, mean, count) && count > 0 &&
           minimum < limit;
}

constexpr std::uint32_t kNoLoop = 2; // the state of the trailing event after a block's last loop
constexpr int kAnalyzeStep = 7;
constexpr UINT kLoopViewCaption = 106, kOutOfMemoryText = 22983, kLoopsOfFitText = 22984;
constexpr COLORREF kPointMarkColour = 0x000000FF;
constexpr int kLiveLoops = 30;

const Ovo::String& Text(UINT id) {
    return CachedString(id);
}

Ovo::String Number(double value) {
    return FormatDoubleForDisplay(value);
}

// The equation texts of the fits drawn, each in its fit's colour, at the upper left of the plot, in
// lines as wide as the plot allows, each on the plot's white so that a curve passing there does not
// cross it.
class FitTextAnnotation : public ZOzuve1::Annotation {
public:
    explicit FitTextAnnotation(TarvikAnalysisGraphView& view) : mView(view) {}
    // The texts are those GetGlyphs and GetFunctions store when a fit is fetched for drawing.
    // BuildPlot resets them, so a fit that is hidden or failed has no valid curve and is passed
    // over here.
    void OnDraw(HDC dc, HDC, const RECT& plot, const RECT&) override {
        OWL::TDC wrapped(dc);
        FontSelectionGuard font(wrapped, GetUiFontPointSize(dc, false, false));
        const COLORREF oldBackground = SetBkColor(dc, RGB(255, 255, 255));
        const COLORREF oldColour = GetTextColor(dc);
        int y = plot.top + 4;
        for (const auto& [curve, colour] :
             {std::pair{&mView.EspvrCurve(), TarvikAnalysisGraphView::kEspvrColour},
              std::pair{&mView.EdpvrCurve(), TarvikAnalysisGraphView::kEdpvrColour}}) {
            if (!curve->valid || curve->text.Length() == 0)
                continue;
            SetTextColor(dc, colour);
            const int x = plot.left + 6;
            // The width left for a line is the plot's less 6 pixels on both sides: a plot from 0
            // to 400 gives x = 6 and 400 - 6 - 6 = 388. The lower bound of 1 keeps the width
            // positive in a very narrow plot.
            for (const std::u16string& line :
                 ZOzuve1::FitLines(dc, curve->text.ToU16String(), std::max<int>(1, plot.right - x - 6))) {
                SIZE extent{};
                GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
                // The white box reaches one pixel above and below the text. As y then advances by
                // the text height plus one, the boxes of successive lines overlap by a row and
                // leave no gap for a curve to show through.
                const RECT backing{x - 2, y - 1, x + extent.cx + 2, y + extent.cy + 1};
                ExtTextOutW(dc, x, y, ETO_OPAQUE, &backing, line.c_str(), static_cast<UINT>(line.size()),
                            nullptr);
                y += extent.cy + 1;
            }
            ++y;
        }
        SetTextColor(dc, oldColour);
        SetBkColor(dc, oldBackground);
    }

private:
    TarvikAnalysisGraphView& mView;
};

// "Loop drawing timed out. Reduce size of analysis." after a redraw ran out of time; otherwise,
// while the loops drawn end at a marked position, "Click here to show all loops", and a click shows
// them all again.
class TextClickAnnotation : public ZOzuve1::Annotation {
public:
    explicit TextClickAnnotation(TarvikAnalysisGraphView& view) : mView(view) {}
    void OnDraw(HDC dc, HDC, const RECT& plot, const RECT&) override {
        if (mView.DrawingTimedOut())
            DrawCornerNotice(dc, plot, Text(kDrawingTimedOutText));
        else if (Limited())
            DrawCornerNotice(dc, plot, Text(kShowAllLoopsText));
    }
    // The click's position is not tested. Without a trace limit there is nothing to lift, and
    // false reports the click as not handled.
    bool Click(const RECT&, UINT, POINT, POINT) override {
        TarvikDocument* document = mView.ModuleDocument();
        if (!Limited() || document == nullptr)
            return false;
        document->OnMarkedPositionCleared();
        return true;
    }

private:
    bool Limited() const {
        TarvikData* loops = mView.Loops();
        return loops != nullptr && !loops->GetTraceLimit().IsNone();
    }
    TarvikAnalysisGraphView& mView;
};

} // namespace

DEFINE_RESPONSE_TABLE1(TarvikAnalysisGraphView, TarvikGraphViewBase)
EV_WM_SIZE, EV_LBN_SELCHANGE(TarvikAnalysisGraphView::kLoopListId, LoopSelectionChanged), END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(TarvikAnalysisGraphView::LayoutWindow, OWL::TWindow)
EV_WM_SIZE, EV_BN_CLICKED(TarvikAnalysisGraphView::kShowEspvrId, ToggleEspvr),
    EV_BN_CLICKED(TarvikAnalysisGraphView::kShowEdpvrId, ToggleEdpvr),
    EV_CBN_SELCHANGE(TarvikAnalysisGraphView::kEspvrTypeId, EspvrTypeChanged),
    EV_CBN_SELCHANGE(TarvikAnalysisGraphView::kEdpvrTypeId, EdpvrTypeChanged), END_RESPONSE_TABLE;

// The parameter changes of the view's models.
ZARCommandTable& TarvikAnalysisGraphView::CommandTable() {
    using Rows = TableRows<TarvikAnalysisGraphView>;
    // Built on the first call and shared by the views of this class, so its rows name member
    // functions and hold no object.
    static ZARCommandTable table{
        Rows::Observer<&TarvikAnalysisGraphView::OnModelParamsChanged>(&DocMsgId<DocMsg::ModelParamsChanged>),
    };
    return table;
}

TarvikAnalysisGraphView::LayoutWindow::LayoutWindow(TarvikAnalysisGraphView& view)
    : OWL::TWindow(&view, nullptr, view.GetModule()), mView(view) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

void TarvikAnalysisGraphView::LayoutWindow::GetWindowClass(WNDCLASSW& windowClass) const {
    OWL::TWindow::GetWindowClass(windowClass);
    // Windows takes a system colour in place of a brush as its index plus one, so that index 0 is
    // not mistaken for a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
}

void TarvikAnalysisGraphView::LayoutWindow::EvSize(UINT, const OWL::TSize&) {
    Layout();
}

// Against the right edge: the ESPVR check box and type box, then the EDPVR pair; each check box as
// wide as its caption and box, each type box as wide as its longest word and arrow.
void TarvikAnalysisGraphView::LayoutWindow::Layout() {
    // The strip can be given a size before its controls have windows of their own; the ESPVR check
    // box stands for the four. SetupWindow gives them their contents later, and the next size
    // message lays them out.
    if (!IsWindow() || !mView.mShowEspvr->IsWindow())
        return;
    const OWL::TRect client = GetClientRect();
    const HWND self = GetHandle();
    const HDC dc = GetDC(self);
    // A fresh device context has the system font selected, so the font SetupWindow gives the
    // controls is selected for measuring. The old one goes back before the context is released.
    const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const auto textWidth = [dc](const Ovo::String& text) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.Length()), &extent);
        return static_cast<int>(extent.cx);
    };
    // The captions are measured because their length depends on the string table; 30 pixels leave
    // room for the drop-down arrow and 22 for the check mark.
    const int espvrType = std::max(textWidth(CachedString(143)), textWidth(CachedString(144))) + 30;
    const int edpvrType = std::max(textWidth(CachedString(143)), textWidth(CachedString(145))) + 30;
    const int espvrBox = textWidth(CachedString(146)) + 22;
    const int edpvrBox = textWidth(CachedString(147)) + 22;
    SelectObject(dc, old);
    // With check boxes 100 wide and type boxes 80 wide the row takes 100 + 4 + 80 + 12 + 100 + 4 +
    // 80 = 380 pixels. In a strip 500 wide it starts at 500 - 2 - 380 = 118, and the EDPVR pair at
    // 118 + 196 = 314.
    ReleaseDC(self, dc);
    // A strip too narrow for all four keeps the ESPVR pair in sight and cuts the EDPVR type box.
    const int left =
        std::max(0, client.right - 2 - (espvrBox + 4 + espvrType + 12 + edpvrBox + 4 + edpvrType));
    const int edpvrLeft = left + espvrBox + 4 + espvrType + 12;
    mView.mEspvrType->MoveWindow(left + espvrBox + 4, 1, espvrType, kTypeListHeight, true);
    mView.mEdpvrType->MoveWindow(edpvrLeft + edpvrBox + 4, 1, edpvrType, kTypeListHeight, true);
    mView.mShowEspvr->MoveWindow(left, 3, espvrBox, 18, true);
    mView.mShowEdpvr->MoveWindow(edpvrLeft, 3, edpvrBox, 18, true);
    // Kept for the view's EvSize, which puts the warning just left of this place.
    mControlsLeft = left;
    Invalidate(true);
}

TarvikAnalysisGraphView::TarvikAnalysisGraphView(OWL::TWindow* parent, IUnknown* document, IDocView2* view,
                                                 OwlDocViewClassBase* viewClass, ULONG_PTR creation)
    : TitledView(parent, document, view, viewClass, creation, kLoopViewModel),
      mTraceList(*this, LoopTraceList::Part::Included), mLeftOutTraces(*this, LoopTraceList::Part::LeftOut),
      mCurrentTrace(*this, LoopTraceList::Part::Current), mEndSystolic(*this, kEndSystolicPoints, 0),
      mEndDiastolic(*this, kEndDiastolicPoints, 0) {
    OWL::TModule* module = viewClass ? viewClass->Module() : nullptr;
    // These calls make the control objects; their windows come later, when the view's own window
    // is set up. Code that can run in between therefore tests IsWindow or mControlsReady.
    mLoopList = new OWL::TCheckList(this, kLoopListId, 0, 0, 60, 60, module);
    mStrip = new LayoutWindow(*this);
    mShowEspvr = CreateCheckBoxControl(146, mStrip, kShowEspvrId);
    mShowEdpvr = CreateCheckBoxControl(147, mStrip, kShowEdpvrId);
    mEspvrType = new OWL::TComboBox(mStrip, kEspvrTypeId, 0, 0, 0, 0, CBS_DROPDOWNLIST, 0, module);
    mEdpvrType = new OWL::TComboBox(mStrip, kEdpvrTypeId, 0, 0, 0, 0, CBS_DROPDOWNLIST, 0, module);
    mWarning = new OvoControls::ErrorProvider(this, kWarningId, 0, 0, 0, 0, ModuleInstance(),
                                              OvoControls::ErrorProvider::kBalloon |
                                                  OvoControls::ErrorProvider::kWarning |
                                                  OvoControls::ErrorProvider::kLink);
    // A drawing of many loops that runs out of time shows what it drew and goes on when the program is
    // next idle: the view never stands empty for want of time.
    GraphWindow()->resumeCutDrawing = true;
    // A loop left out or put back changes the end points' markers where its points were alone.
    mEndSystolic.KeepMarkers();
    mEndDiastolic.KeepMarkers();
}

// The child windows go with this window; the list's items go after it.
TarvikAnalysisGraphView::~TarvikAnalysisGraphView() {
    // The plotters and annotations point to this view and to its trace lists and point sets. They
    // must be gone before those members are destroyed, while the graph window may outlast them for
    // a moment.
    if (ZOzuve1::Graph2DWindow* graph = GraphWindow()) {
        graph->RemoveAllPlotters();
        graph->RemoveAllAnnotations();
    }
}

// The smallest value decides, so a single loop is enough; zero and negative values count as small
// too. UpdateWarning tests this before the volume check below.
bool TarvikAnalysisGraphView::IsLoopParam13Small(TarvikData* loops) {
    return SmallestBelow(loops, LP_Ped, 0.001);
}

bool TarvikAnalysisGraphView::IsLoopParam5Small(TarvikData* loops) {
    return SmallestBelow(loops, LP_Vmin, 0.0001);
}

void TarvikAnalysisGraphView::SetupWindow() {
    // The base call comes first because the controls need their windows before they can take
    // strings, fonts or a place in the stacking order.
    TitledView::SetupWindow();
    // The order of the entries carries meaning: position 0 is the straight line and position 1 the
    // curve, the same numbers TypeParam returns. CopyFromModel and FitTypeChanged both rely on it.
    for (UINT id : {143u, 144u})
        mEspvrType->AddString(Text(id).c_str());
    for (UINT id : {143u, 145u})
        mEdpvrType->AddString(Text(id).c_str());
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             mLoopList, mShowEspvr.get(), mShowEdpvr.get(), mEspvrType, mEdpvrType}) {
        control->SetWindowFont(font, false);
        control->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The read-out lies over the left of the strip.
    if (StaticText* title = TitleText(); title != nullptr && title->IsWindow())
        title->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The set-up model's changes come by the same subscription as the loop-view model's.
    if (IObserver* observer = Observer(); observer != nullptr)
        if (const ModelPtr setup = GetModelHolder())
            setup->SubjectPart()->Attach(observer);
    // Must be set before the next call, since CopyFromModel does nothing while it is false.
    // Passing true builds the plot for the first time.
    mControlsReady = true;
    CopyFromModel(true);
    // A view opened on an analysis shows its loops at once.
    RefillLoopList();
}

bool TarvikAnalysisGraphView::FollowsModel(const Model* model) {
    TarvikDocument* document = ModuleDocument();
    if (model == nullptr || document == nullptr)
        return false;
    bool ours = false;
    // The model is identified by comparing pointers with those the document holds, because the
    // notification carries a model and not its id. Changes of a model that another document holds,
    // or of a kind this view does not show, are thus ignored.
    document->ForEachModel([&](std::int32_t id, const ModelPtr& held) {
        if (held.get() == model)
            ours =
                id == kSetupModel || id == kLoopViewModel || id == kAnalysisModel || id == kWorkflowViewModel;
    });
    return ours;
}

// A change of the fit switches or types, of the workflow's step or of the analysis type rebuilds the
// plot; any other change only brings the controls up to date.
void TarvikAnalysisGraphView::OnModelParamsChanged(const ModelParamsChangedData* data) {
    if (!mControlsReady || !FollowsModel(data->model))
        return;
    const ModelParamSet changed = data->Changed();
    bool rebuild = false;
    for (const ModelParam id :
         {ModelParam::AnalysisType, ModelParam::ShowEsRelation, ModelParam::ShowEdRelation,
          ModelParam::EsRelationType, ModelParam::EdRelationType, ModelParam::CurrentStep})
        rebuild = rebuild || changed.Test(id);
    // Even with rebuild false the plot is built afresh if the change altered whether fits may be
    // shown; CopyFromModel checks that itself.
    CopyFromModel(rebuild);
}

// --- Template answers ---------------------------------------------------------------------------

Ovo::String TarvikAnalysisGraphView::GetXTitle() {
    return Text(22917);
}

Ovo::String TarvikAnalysisGraphView::GetXAbbreviation() {
    return Text(22919);
}

Ovo::String TarvikAnalysisGraphView::GetYTitle() {
    return Text(22918);
}

Ovo::String TarvikAnalysisGraphView::GetYAbbreviation() {
    return Text(22920);
}

Ovo::String TarvikAnalysisGraphView::GetHelpTipText() {
    return Text(281);
}

Ovo::String TarvikAnalysisGraphView::GetHelpTopic() {
    return Text(280);
}

bool TarvikAnalysisGraphView::GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) {
    TarvikData* loops = Loops();
    // Without loops the extents mean nothing, so the four outputs are left untouched. Volume runs
    // along x and pressure along y, and a caller may pass null for a bound it does not need.
    if (loops == nullptr || LoopCount() == 0)
        return false;
    const TarvikData::Extents& e = loops->GetExtents();
    if (xMin != nullptr)
        *xMin = e.volume.minimum;
    if (xMax != nullptr)
        *xMax = e.volume.maximum;
    if (yMin != nullptr)
        *yMin = e.pressure.minimum;
    if (yMax != nullptr)
        *yMax = e.pressure.maximum;
    return true;
}

int TarvikAnalysisGraphView::GetTitleWidth() {
    // The title gets a fixed 240 pixels when the warning's left edge, converted to this window's
    // coordinates, lies at 242 or beyond: at 300 the answer is 240, at 241 it is 0.
    if (!mWarning->IsWindow())
        return 0;
    RECT r{};
    ::GetWindowRect(mWarning->GetHandle(), &r);
    POINT p{r.left, r.top};
    ::ScreenToClient(GetHandle(), &p);
    return p.x >= 242 ? 240 : 0;
}

// The end-diastolic and end-systolic points are read from the loops once per plot built; every redraw
// after that (a new current loop) draws the kept ones.
void TarvikAnalysisGraphView::GetChunkPoints(int chunk, int& count, const float*& xs, const float*& ys,
                                             COLORREF& colour) {
    count = 0;
    xs = ys = nullptr;
    TarvikData* loops = Loops();
    if (loops == nullptr)
        return;
    // Slot 0 holds the end-diastolic points and slot 1 the end-systolic ones. Other chunks are
    // read from the loop data at each call.
    const bool pointSet = chunk == kEndDiastolicPoints || chunk == kEndSystolicPoints;
    KeptPoints* kept = pointSet ? &mKept.points[chunk == kEndSystolicPoints ? 1 : 0] : nullptr;
    if (kept != nullptr && kept->kept) {
        count = static_cast<int>(kept->xs.size());
        xs = kept->xs.data();
        ys = kept->ys.data();
        colour = kept->colour;
        return;
    }
    std::int32_t n = 0, flag = 0;
    loops->GetAnalysisPlotPoints(chunk, n, xs, ys, flag, colour);
    count = n;
    if (kept == nullptr)
        return;
    // The arrays are copied, and the outputs below are pointed at the copies, so redraws do not
    // depend on the loop data's arrays staying in place. A null array yields an empty copy, and
    // the count is then taken from the copy.
    kept->xs.assign(xs, xs + (xs != nullptr ? n : 0));
    kept->ys.assign(ys, ys + (ys != nullptr ? n : 0));
    kept->colour = colour;
    // Set for an empty result as well, so a plot without points does not read the loops again at
    // each redraw. Resetting mKept is what makes the points be read anew.
    kept->kept = true;
    count = static_cast<int>(kept->xs.size());
    xs = kept->xs.data();
    ys = kept->ys.data();
}

bool TarvikAnalysisGraphView::GetData(int series, int* count, int* firstIndex, const float** xs,
                                      const float** ys, const COLORREF** colours, COLORREF* colour,
                                      std::uint32_t* flags) {
    *firstIndex = 0;
    *colours = nullptr;
    int n = 0;
    COLORREF c = 0;
    GetChunkPoints(series, n, *xs, *ys, c);
    *count = n;
    *colour = c;
    *flags = series > kEndSystolicPoints ? 0x1002u : ZOzuve1::kDrawMarkers;
    return n > 0;
}

// --- Plot -------------------------------------------------------------------------------------------

bool TarvikAnalysisGraphView::LoopTraceList::GetSeriesList(const ZOzuve1::XYCSeries** series, int* count,
                                                           const float** xs, const float** ys) {
    *series = nullptr;
    *count = 0;
    *xs = *ys = nullptr;
    TarvikData* loops = mView.Loops();
    // The stamp is cleared together with the series; otherwise loops arriving later with the same
    // version could match it, and Collect would return without filling the empty list.
    if (loops == nullptr) {
        mSeries.clear();
        mSeriesOf = CollectedOf{};
        return false;
    }
    // mSeries is a member because the caller receives a pointer into it, valid until the next
    // collection. It also serves as the record of what was last drawn, against which
    // ModifiedIfChanged compares.
    Collect(*loops, mSeries, mSeriesOf);
    loops->GetTraceArrays(*xs, *ys);
    *series = mSeries.data();
    *count = static_cast<int>(mSeries.size());
    return *count > 0;
}

namespace {

// The pictures of the loops the loop view keeps with the loop data's traces.
struct KeptLoopPictures : TarvikData::KeptForViews {
    ZOzuve1::SeriesPictures pictures;
};

} // namespace

ZOzuve1::SeriesPictures* TarvikAnalysisGraphView::LoopTraceList::Pictures() {
    TarvikData* loops = mView.Loops();
    // The pictures apply to the list of included loops. The live list, the loops left out, the
    // current loop and rendering for output get none and are drawn directly.
    if (mPart != Part::Included || loops == nullptr || mView.RenderingForOutput())
        return nullptr;
    // The pictures hang on the loop data and not on the view, so they survive a rebuild of the
    // plot and go when the loop data drops them.
    std::shared_ptr<TarvikData::KeptForViews>& keep = loops->ViewsKeep();
    if (!keep)
        keep = std::make_shared<KeptLoopPictures>();
    // The slot is typed by its base class, so the cast yields null, and no pictures are used, if
    // it holds something of another kind.
    auto* kept = dynamic_cast<KeptLoopPictures*>(keep.get());
    return kept != nullptr ? &kept->pictures : nullptr;
}

// The key follows the version of the loop traces, so pictures made for one list can be told from
// those of the next. It is 0 for the parts that keep no pictures.
std::uint64_t TarvikAnalysisGraphView::LoopTraceList::SeriesKey() {
    TarvikData* loops = mView.Loops();
    return mPart == Part::Included && loops != nullptr ? loops->GetLoopTracesVersion() : 0;
}

// The series of every loop are collected afresh only for another list of traces: a loop left out or
// put back changes the list's marks alone, and the loops left out are the marked traces the loop data
// lists.
void TarvikAnalysisGraphView::LoopTraceList::Collect(TarvikData& loops,
                                                     std::vector<ZOzuve1::XYCSeries>& series,
                                                     CollectedOf& of) const {
    const auto add = [&](const TarvikData::LoopTrace& trace, COLORREF colour) {
        series.push_back(
            {trace.first, trace.count, colour, trace.highlighted && mThickCurrent ? 2.0f : 1.0f});
    };
    // The current loop is handled before the loop count is looked at, because SetTraceLists gives
    // this part a count of 0 and its trace comes from the highlighted loop.
    if (mPart == Part::Current) {
        series.clear();
        TarvikData::LoopTrace trace;
        if (loops.GetHighlightedTrace(trace))
            add(trace, trace.colour);
        return;
    }
    if (mLoops <= 0) {
        series.clear();
        of = CollectedOf{};
        return;
    }
    const std::vector<TarvikData::LoopTrace>& kept = loops.KeptLoopTraces(mLoops);
    if (mPart == Part::LeftOut) {
        series.clear();
        for (const std::int32_t k : loops.KeptMarkedTraces())
            add(kept[static_cast<std::size_t>(k)], kept[static_cast<std::size_t>(k)].colour);
        return;
    }
    // Loop count and part belong to the stamp because the same traces give different series for
    // them: the part decides the colour. Version 0 is not accepted as a match, so such a list is
    // collected each time.
    const CollectedOf now{loops.GetLoopTracesVersion(), mLoops, mPart};
    if (now.version != 0 && of == now)
        return;
    series.clear();
    // Included draws each trace in the colour of a loop left in, since the LeftOut list is drawn
    // over it with the marked ones. Own has no such second list and uses the trace's own colour.
    for (const TarvikData::LoopTrace& trace : kept)
        add(trace, mPart == Part::Included ? trace.includedColour : trace.colour);
    of = now;
}

void TarvikAnalysisGraphView::LoopTraceList::ModifiedIfChanged() {
    TarvikData* loops = mView.Loops();
    if (loops == nullptr)
        return;
    // Every loop's series are those drawn while the list of traces is.
    if (mPart == Part::Included || mPart == Part::Own) {
        // The returned list is not needed here. The call comes first so that the version read next
        // belongs to the traces for this number of loops.
        if (mLoops > 0)
            loops->KeptLoopTraces(mLoops);
        const CollectedOf now{mLoops > 0 ? loops->GetLoopTracesVersion() : 0, mLoops, mPart};
        // With loops, the drawing is out of date when the stamp differs or the version is 0.
        // Without loops, it is out of date only if something was drawn before.
        if (mLoops > 0 ? now.version == 0 || now != mSeriesOf : !mSeries.empty())
            SetModified(true);
        return;
    }
    CollectedOf unused;
    // Collected into a separate list with a throwaway stamp, so mSeries still holds what was last
    // drawn and the comparison below stays meaningful.
    Collect(*loops, mFresh, unused);
    const auto same = [](const ZOzuve1::XYCSeries& a, const ZOzuve1::XYCSeries& b) {
        return a.first == b.first && a.count == b.count && a.colour == b.colour && a.lineWidth == b.lineWidth;
    };
    if (!std::equal(mFresh.begin(), mFresh.end(), mSeries.begin(), mSeries.end(), same))
        SetModified(true);
}

bool TarvikAnalysisGraphView::LiveSampling() {
    return IsLatestLoopsOnly();
}

bool TarvikAnalysisGraphView::FitDisplayAllowed() {
    TarvikDocument* document = ModuleDocument();
    if (document == nullptr)
        return false;
    // Outside a workflow the fits may be shown at any time. Within one, two conditions must hold
    // together: the workflow is at step 7 and the analysis type is 1. At step 6, or with type 0,
    // the fits and their controls stay hidden.
    const ModelPtr setup = document->FindModel();
    if (!setup || !GetModelParam<ModelParam::WorkflowInUse>(setup))
        return true;
    // The step models as they stand: a model not made yet holds its defaults.
    ModelPtr workflow, analysis;
    document->ForEachModel([&](std::int32_t id, const ModelPtr& model) {
        if (id == kWorkflowViewModel)
            workflow = model;
        else if (id == kAnalysisModel)
            analysis = model;
    });
    return GetModelParam<ModelParam::CurrentStep>(workflow) == kAnalyzeStep &&
           GetModelParam<ModelParam::AnalysisType>(analysis) == 1;
}

// Read from the loop-view model on each call, so that the check boxes, the menu ticks, the plot
// and the copied text agree without a copy kept in the view.
bool TarvikAnalysisGraphView::ShowParam(bool endSystolic) {
    TarvikDocument* document = ModuleDocument();
    if (document == nullptr)
        return false;
    const ModelPtr loopView = document->GetModel(kLoopViewModel);
    return endSystolic ? GetModelParam<ModelParam::ShowEsRelation>(loopView)
                       : GetModelParam<ModelParam::ShowEdRelation>(loopView);
}

// 0 stands for the straight line and 1 for the curve, which is quadratic for ESPVR and exponential
// for EDPVR. Without a document the answer is 0.
int TarvikAnalysisGraphView::TypeParam(bool endSystolic) {
    TarvikDocument* document = ModuleDocument();
    if (document == nullptr)
        return 0;
    const ModelPtr loopView = document->GetModel(kLoopViewModel);
    return endSystolic ? GetModelParam<ModelParam::EsRelationType>(loopView)
                       : GetModelParam<ModelParam::EdRelationType>(loopView);
}

// Memory that runs out while the plot is built leaves an empty plot and a message, never an exception
// out of the window's message handling; the next rebuild starts afresh.
void TarvikAnalysisGraphView::RebuildPlot(ZOzuve1::Graph2DWindow& graph) {
    // The short path needs plotters already in place. It is not taken during live sampling, where
    // the loops are listed in another way and no fits are drawn.
    if (mStatesChanged && mPlotBuilt && !LiveSampling()) {
        RefreshLoopStates();
        return;
    }
    try {
        BuildPlot(graph);
    } catch (const std::bad_alloc&) {
        // Plotters added before the failure are taken out again, and mPlotBuilt stays false so
        // that neither RefreshLoopStates nor ShowCurrentLoop is used on a plot that is not there.
        graph.RemoveAllPlotters();
        mPlotBuilt = false;
        ReportOutOfMemory();
    }
}

void TarvikAnalysisGraphView::ReportOutOfMemory() {
    MessageBoxW(GetModalOwnerWindow(), LoadModuleString(kOutOfMemoryText).c_str(),
                LoadModuleString(kLoopViewCaption).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void TarvikAnalysisGraphView::BuildPlot(ZOzuve1::Graph2DWindow& graph) {
    // Cleared before any work, so an exception on the way cannot leave a half-built plot marked as
    // built.
    mPlotBuilt = false;
    // Drops the kept points and fits; the next draw reads and computes them from the present
    // loops.
    mKept = KeptPlot{};
    graph.RemoveAllPlotters();
    graph.RemoveAllAnnotations();
    graph.SetDisplayInfo(DisplaySettings());
    const bool live = LiveSampling();
    SetTraceLists();
    // The older loops first, the newest last among them, the loops left out over them, the current
    // loop last of all.
    const ZOzuve1::GraphDrawer* splits[2] = {};
    for (LoopTraceList* list : {&mTraceList, &mLeftOutTraces, &mCurrentTrace}) {
        list->SetModified(true);
        auto* traces = new ZOzuve1::XYCSeriesListPlotter;
        traces->SetPlotData(list, 0, false);
        graph.AddPlotter(traces, true);
        if (list != &mTraceList)
            splits[list == &mCurrentTrace ? 1 : 0] = traces;
    }
    // The two plotters mark the places in the drawing order where a change may start: the loops
    // left out and the current loop. What lies below them can be kept when only they change.
    graph.KeepLayersBelow({splits[0], splits[1]});
    mPlotBuilt = true;
    const bool allowed = FitDisplayAllowed();
    const bool showEs = allowed && ShowParam(true);
    const bool showEd = allowed && ShowParam(false);
    for (const auto& [show, points] : {std::pair{showEd, &mEndDiastolic}, std::pair{showEs, &mEndSystolic}}) {
        if (!show)
            continue;
        points->SetModified(true);
        auto* plotter = new ZOzuve1::XYCPlotter;
        plotter->SetLineWidth(2.0f);
        plotter->SetPlotData(points, static_cast<std::uint32_t>(points->Chunk()), false);
        graph.AddPlotter(plotter, true);
    }
    // The points once more, two pixels wide in red, over the loops.
    try {
        for (const auto& [show, points] :
             {std::pair{showEd, &mEndDiastolic}, std::pair{showEs, &mEndSystolic}}) {
            if (!show)
                continue;
            auto plotter = std::make_unique<ZOzuve1::XYCPlotter>();
            plotter->SetLineWidth(2.0f);
            plotter->SetColour(kPointMarkColour);
            plotter->SetPlotData(points, static_cast<std::uint32_t>(points->Chunk()), false);
            // The plotter is released to the graph after AddPlotter has returned. Should that call
            // run out of memory, the unique_ptr still deletes it.
            graph.AddPlotter(plotter.get(), true);
            plotter.release();
        }
    } catch (const std::bad_alloc&) {
        graph.RemoveAllPlotters();
        mPlotBuilt = false;
        ReportOutOfMemory();
    }
    mEspvr = FitCurve{};
    mEdpvr = FitCurve{};
    // The type chooses the plotter and with it the source of the data: the function plotter draws
    // the curve from GetFunctions, the plain glyph plotter the line from GetGlyphs. Either way the
    // fit is computed when it is first fetched, not here. Live sampling shows no fits, and both
    // callbacks refuse then too.
    if (showEs && !live) {
        ZOzuve1::GlyphPlotter* fit =
            TypeParam(true) == 1 ? new ZOzuve1::FunctionGlyphPlotter<ZOzuve1::PolynomialFunctionPolicy>
                                 : new ZOzuve1::GlyphPlotter;
        fit->SetLineWidth(1.0f);
        fit->SetPlotData(FunctionPart(), kEspvrSeries, false);
        graph.AddPlotter(fit, true);
    }
    if (showEd && !live) {
        ZOzuve1::GlyphPlotter* fit =
            TypeParam(false) == 1 ? new ZOzuve1::FunctionGlyphPlotter<ZOzuve1::ExponentialFunctionPolicy>
                                  : new ZOzuve1::GlyphPlotter;
        fit->SetLineWidth(1.0f);
        fit->SetPlotData(FunctionPart(), kEdpvrSeries, false);
        graph.AddPlotter(fit, true);
    }
    // One hit record is shared by the reset and the two point annotations, so that end-diastolic
    // and end-systolic points are weighed against each other. The reset is added ahead of them.
    auto hit = std::make_shared<NearestHit>();
    graph.AddAnnotation(new NearestHitReset(hit), true);
    graph.AddAnnotation(new SharedBasicAnnotation(*this, hit, mEndDiastolic), true);
    graph.AddAnnotation(new SharedBasicAnnotation(*this, hit, mEndSystolic), true);
    graph.AddAnnotation(new FitTextAnnotation(*this), true);
    graph.AddAnnotation(new TextClickAnnotation(*this), true);
}

void TarvikAnalysisGraphView::SetTraceLists() {
    using Part = LoopTraceList::Part;
    TarvikDocument* document = ModuleDocument();
    int n = LoopCount();
    const bool live = LiveSampling();
    // During live sampling the trace list is limited: with 45 loops it gets 30 and the left-out
    // list 0. Otherwise both lists get 45.
    if (live)
        n = std::min(n, kLiveLoops);
    // A negative number means that no loop is selected; the lists are then told not to thicken
    // one.
    const std::int32_t current =
        document != nullptr ? GetModelParam<ModelParam::SelectedLoop>(document->FindModel()) : -1;
    mTraceList.SetLoops(n, current >= 0, live ? Part::Own : Part::Included);
    mLeftOutTraces.SetLoops(live ? 0 : n, current >= 0, Part::LeftOut);
    mCurrentTrace.SetLoops(0, current >= 0, Part::Current);
}

// The counterpart of BuildPlot for loops left out or put back. Plotters and annotations stay as
// they are; the kept points and fits are dropped, because they depend on which loops count, and a
// trace list is marked for drawing if its series really differ.
void TarvikAnalysisGraphView::RefreshLoopStates() {
    mKept = KeptPlot{};
    mEspvr = FitCurve{};
    mEdpvr = FitCurve{};
    SetTraceLists();
    for (LoopTraceList* list : {&mTraceList, &mLeftOutTraces, &mCurrentTrace})
        list->ModifiedIfChanged();
    // The points and the fits over the loops left in.
    mEndDiastolic.SetModified(true);
    mEndSystolic.SetModified(true);
}

void TarvikAnalysisGraphView::OnChangeBit0(ZOzuve1::Graph2DWindow& graph) {
    TarvikGraphViewBase::OnChangeBit0(graph);
    UpdateWarning();
}

void TarvikAnalysisGraphView::UpdateWarning() {
    if (!mWarning->IsWindow())
        return;
    TarvikData* loops = Loops();
    // "Learn more" opens the warning's help topic.
    const auto learnMore = [this](const char16_t* topic) {
        // The link is followed long after this function has returned. Capturing the bare pointer
        // works because the topics passed in are string literals; a pointer to a temporary string
        // would not last.
        mWarning->SetLink(Text(190), [this, topic] { ShowHostHelp(Document(), Ovo::String(topic)); });
    };
    // One warning is shown at a time, and small pressure comes before small volume. When neither
    // applies, the empty texts clear a warning left from earlier data.
    if (IsLoopParam13Small(loops)) {
        learnMore(u"pv_pressure_error");
        mWarning->SetError(Text(186), Text(187), true);
    } else if (IsLoopParam5Small(loops)) {
        learnMore(u"pv_volume_error");
        mWarning->SetError(Text(188), Text(189), true);
    } else {
        mWarning->SetError(Ovo::String(), Ovo::String(), false);
    }
}

// Bit 4 refills the loop list when the host is not sampling, bit 5 appends the new loops while it
// samples.
void TarvikAnalysisGraphView::OnOtherChange(int bit) {
    TarvikDocument* document = ModuleDocument();
    if (!mControlsReady || document == nullptr || (bit != 4 && bit != 5))
        return;
    const bool sampling = document->IsSampling();
    if (bit == 4 && !sampling)
        RefillLoopList();
    else if (bit == 5 && sampling)
        RefillLoopList(true);
}

// --- Fits -------------------------------------------------------------------------------------------

void TarvikAnalysisGraphView::ChannelScaling(std::uint32_t channel, double& scale, double& offset) {
    TarvikDocument* document = ModuleDocument();
    double zero = 0.0, one = 1.0;
    if (document != nullptr) {
        // The scaling has the form shown = (raw + offset) * scale, so two probes reveal it. If 0
        // becomes 10 and 1 becomes 12, the scale is 12 - 10 = 2 and the offset 10 / 2 = 5; a raw 3
        // is then shown as (3 + 5) * 2 = 16.
        document->ApplyChannelScaling(channel, zero);
        document->ApplyChannelScaling(channel, one);
    }
    scale = one - zero;
    offset = scale != 0.0 && std::isfinite(scale) ? zero / scale : 0.0;
    // LinearFit divides by the scale, so a zero or non-finite one is replaced by the identity,
    // with offset 0.
    if (scale == 0.0 || !std::isfinite(scale)) {
        scale = 1.0;
        offset = 0.0;
    }
}

bool TarvikAnalysisGraphView::LinearFit(bool endSystolic, double& intercept, double& slope, double& rSquared,
                                        bool display) {
    TarvikData* loops = Loops();
    TarvikDocument* document = ModuleDocument();
    // The outputs start as no number, so a caller that gets false is not left with figures that
    // look like a fit.
    intercept = slope = rSquared = std::nan("");
    if (loops == nullptr || document == nullptr)
        return false;
    const bool fitted = endSystolic ? loops->FitLinearESPVR(intercept, slope, rSquared)
                                    : loops->FitLinearEDPVR(intercept, slope, rSquared);
    if (!fitted || !display)
        return fitted;
    // shown volume V = (v + oV) sV and pressure P = (p + oP) sP, with p = b + a v.
    double sV = 1, oV = 0, sP = 1, oP = 0;
    ChannelScaling(document->GetVolumeChannel(), sV, oV);
    ChannelScaling(document->GetPressureChannel(), sP, oP);
    const double a = slope, b = intercept;
    // With a = 2, b = 1, sV = 2, oV = 5, sP = 3 and oP = 0 the shown slope is 2 * 3 / 2 = 3 and
    // the intercept (1 - 10 + 0) * 3 = -27. Check: v = 1 is shown as 12 and p = 3 as 9, and 3 * 12
    // - 27 = 9. r squared needs no conversion, as linear scaling leaves it unchanged.
    slope = a * sP / sV;
    intercept = (b - a * oV + oP) * sP;
    return true;
}

Ovo::String TarvikAnalysisGraphView::LinearText(bool endSystolic, double slope, double intercept,
                                                double rSquared) {
    Ovo::String text(endSystolic ? u"ESPVR: Pes = " : u"EDPVR: Ped = ");
    text += Number(slope);
    text += Ovo::String(endSystolic ? u" * Ves " : u" * Ved ");
    // Sign and size are written apart, so an intercept of -5 reads "- 5" and not "+ -5".
    text += Ovo::String(intercept >= 0 ? u"+ " : u"- ");
    text += Number(std::fabs(intercept));
    text += Ovo::String(u", r");
    text += Text(kSquaredText);
    text += Ovo::String(u" = ");
    text += Number(rSquared);
    return text;
}

Ovo::String TarvikAnalysisGraphView::QuadraticText(const std::vector<double>& c, double rSquared) {
    // The coefficients run from the constant upwards, while the text is filled from the highest
    // power down. {4, -3, 2} is passed as 2, "-", 3, "+", 4, followed by r squared. Fewer than
    // three coefficients give an empty text.
    if (c.size() < 3)
        return Ovo::String();
    Ovo::OFormatStringStream out(Text(200));
    out << Number(c[2]) << Ovo::String(c[1] >= 0 ? u"+" : u"-") << Number(std::fabs(c[1]))
        << Ovo::String(c[0] >= 0 ? u"+" : u"-") << Number(std::fabs(c[0])) << Number(rSquared);
    return out.str();
}

Ovo::String TarvikAnalysisGraphView::ExponentialText(double amplitude, double rate, double rSquared,
                                                     TarvikData& loops) {
    Ovo::OFormatStringStream out(Text(201));
    out << Number(amplitude) << Number(rate) << Number(rSquared);
    const TarvikData::EndDiastolicPressures pressures = loops.GetEndDiastolicPressures();
    // When some end-diastolic pressures are not positive, the text also says how many loops have a
    // usable one: 12 loops with 2 not positive add the numbers 10 and 12.
    if (pressures.notPositive == 0)
        return out.str();
    Ovo::OFormatStringStream counted(Text(kLoopsOfFitText));
    counted << out.str() << Ovo::String(std::to_wstring(pressures.loops - pressures.notPositive))
            << Ovo::String(std::to_wstring(pressures.loops));
    return counted.str();
}

bool TarvikAnalysisGraphView::GetGlyphs(int series, int* count, const ZOzuve1::GlyphRecord** records) {
    *count = 0;
    if (LiveSampling())
        return false;
    const bool endSystolic = series != kEdpvrSeries;
    KeptFit& kept = mKept.lines[endSystolic ? 1 : 0];
    // Computed at the first draw after mKept was reset and then reused. A failed fit is kept as
    // well, so it is not tried again at each redraw.
    if (!kept.kept) {
        double b = 0, a = 0, r2 = 0;
        // The first fit is in display units and supplies the text; the second, in the loops' own
        // units, supplies the line.
        kept.fitted = LinearFit(endSystolic, b, a, r2, true);
        kept.curve = FitCurve{kept.fitted, LinearText(endSystolic, a, b, r2)};
        // The line is drawn in the loops' own units, as the points are.
        if (kept.fitted)
            LinearFit(endSystolic, kept.intercept, kept.slope, r2, false);
        kept.kept = true;
    }
    (endSystolic ? mEspvr : mEdpvr) = kept.curve;
    if (!kept.fitted)
        return false;
    double x0 = 0, x1 = 0;
    // The ends are worked out at each call, because zooming changes the domain. With intercept 1
    // and slope 2, a domain of 0 to 50 gives a segment from (0, 1) to (50, 101).
    GraphWindow()->GetDomain(x0, x1);
    // A member, because the caller receives its address. The next call overwrites it, so a record
    // must be used before the other fit is asked for.
    mLine = ZOzuve1::GlyphRecord{};
    mLine.kind = ZOzuve1::kGlyphSegment;
    mLine.colour = endSystolic ? kEspvrColour : kEdpvrColour;
    mLine.x = x0;
    mLine.y = kept.intercept + kept.slope * x0;
    mLine.x2 = x1;
    mLine.y2 = kept.intercept + kept.slope * x1;
    *records = &mLine;
    *count = 1;
    return true;
}

bool TarvikAnalysisGraphView::GetFunctions(int series, int* count, const ZOzuve1::FunctionRecord** records) {
    *count = 0;
    TarvikData* loops = Loops();
    if (loops == nullptr || LiveSampling() || (series != kEdpvrSeries && series != kEspvrSeries))
        return false;
    const bool endSystolic = series == kEspvrSeries;
    KeptFit& kept = mKept.curves[endSystolic ? 1 : 0];
    if (!kept.kept) {
        // Set before the fits are tried: an early return below then leaves fitted false, and the
        // failure is remembered until mKept is reset.
        kept.kept = true;
        ZOzuve1::FunctionRecord& function = kept.function;
        if (!endSystolic) {
            double a = 0, k = 0, r2 = std::nan("");
            double da = 0, dk = 0, dr2 = std::nan("");
            // Two fits are needed, as for the line: the one asked for with true gives the
            // coefficients drawn, the one with false the numbers in the text. Both must succeed
            // before anything is kept.
            if (!loops->FitExponentialRelation(&a, &k, &r2, true) ||
                !loops->FitExponentialRelation(&da, &dk, &dr2, false))
                return false;
            kept.curve = FitCurve{true, ExponentialText(da, dk, dr2, *loops)};
            function.colour = kEdpvrColour;
            function.coefficients = {a, k};
            function.xMax = kEdpvrReach * loops->GetExtents().ved.maximum;
        } else {
            std::vector<double> c, dc;
            double r2 = 0, dr2 = 0;
            if (!loops->FitQuadraticRelation(c, &r2, true) || !loops->FitQuadraticRelation(dc, &dr2, false))
                return false;
            kept.curve = FitCurve{true, QuadraticText(dc, dr2)};
            function.colour = kEspvrColour;
            function.coefficients = c;
            // The curve ends in proportion to the largest valid end-systolic volume, so it runs on
            // past the points by a fixed factor and not to the edge of the axis.
            function.xMax = kEspvrReach * loops->GetExtents().validVes.maximum;
        }
        // From volume 0 to the curve's reach.
        function.flags = ZOzuve1::kClipToXMin | ZOzuve1::kClipToXMax;
        function.xMin = 0.0;
        kept.fitted = true;
    }
    if (!kept.fitted)
        return false;
    (endSystolic ? mEspvr : mEdpvr) = kept.curve;
    // Copied to a member whose address can be handed out; the kept record itself stays unchanged
    // behind it.
    mFunction = kept.function;
    *records = &mFunction;
    *count = 1;
    return true;
}

// Makes the text for the fits switched on, ESPVR first, one to a line. It computes them afresh in
// display units and does not use mKept, so the text does not depend on the plot having been drawn.
// On false, text is left as it was.
bool TarvikAnalysisGraphView::GetRegressionText(Ovo::String& text) {
    TarvikData* loops = Loops();
    if (loops == nullptr || LiveSampling())
        return false;
    Ovo::String all;
    for (const bool endSystolic : {true, false}) {
        if (!ShowParam(endSystolic))
            continue;
        Ovo::String line;
        if (TypeParam(endSystolic) == 0) {
            double b = 0, a = 0, r2 = 0;
            if (LinearFit(endSystolic, b, a, r2, true))
                line = LinearText(endSystolic, a, b, r2);
        } else if (endSystolic) {
            std::vector<double> c;
            double r2 = 0;
            if (loops->FitQuadraticRelation(c, &r2, false))
                line = QuadraticText(c, r2);
        } else {
            double a = 0, k = 0, r2 = std::nan("");
            if (loops->FitExponentialRelation(&a, &k, &r2, false))
                line = ExponentialText(a, k, r2, *loops);
        }
        // A fit that failed, or had too few coefficients, adds neither a line nor a line break.
        if (line.Length() == 0)
            continue;
        if (all.Length() != 0)
            all += Ovo::String(u"\r\n");
        all += line;
    }
    if (all.Length() == 0)
        return false;
    text = all;
    return true;
}

bool TarvikAnalysisGraphView::CanCopyRegression() {
    Ovo::String text;
    // Makes the whole text to find out, so copying is offered just when there is something to
    // copy. The answer costs the same fits as the copy.
    return GetRegressionText(text);
}

// --- Controls ----------------------------------------------------------------------------------------

void TarvikAnalysisGraphView::UpdateControlStates() {
    TarvikDocument* document = ModuleDocument();
    // A missing document counts as sampling, which leaves the controls disabled. A type box also
    // needs its fit switched on.
    const bool sampling = document == nullptr || document->IsSampling();
    const bool shown = FitDisplayAllowed();
    const bool es = ShowParam(true), ed = ShowParam(false);
    mShowEspvr->EnableWindow(!sampling);
    mShowEdpvr->EnableWindow(!sampling);
    mEspvrType->EnableWindow(!sampling && es);
    mEdpvrType->EnableWindow(!sampling && ed);
    for (OWL::TWindow* control :
         std::initializer_list<OWL::TWindow*>{mShowEspvr.get(), mShowEdpvr.get(), mEspvrType, mEdpvrType})
        control->ShowWindow(shown ? SW_SHOWNA : SW_HIDE);
}

void TarvikAnalysisGraphView::CopyFromModel(bool rebuild) {
    if (!mControlsReady || ModuleDocument() == nullptr)
        return;
    // Setting a check or a selection by program sends no click or selection notification in
    // Windows, so this does not come back as ToggleFit or FitTypeChanged.
    for (const bool endSystolic : {true, false}) {
        const int type = TypeParam(endSystolic);
        // A type other than the two in the box leaves the present selection alone.
        if (type == 0 || type == 1)
            (endSystolic ? mEspvrType : mEdpvrType)->SetSelIndex(type);
        (endSystolic ? *mShowEspvr : *mShowEdpvr)
            .SetCheck(ShowParam(endSystolic) ? BST_CHECKED : BST_UNCHECKED);
    }
    UpdateControlStates();
    const bool allowed = FitDisplayAllowed();
    // A change that neither asks for a rebuild nor alters whether fits may be shown ends here,
    // with the controls up to date and the plot untouched.
    if (!rebuild && allowed == mFitDisplayAllowed)
        return;
    mFitDisplayAllowed = allowed;
    mStatesChanged = false; // the plot's make-up changed: it is built afresh
    RebuildPlot(*GraphWindow());
    if (GraphWindow()->IsWindow())
        GraphWindow()->OWL::TWindow::Invalidate(false);
}

void TarvikAnalysisGraphView::ToggleFit(bool endSystolic) {
    TarvikDocument* document = ModuleDocument();
    if (document == nullptr)
        return;
    // The new state is the opposite of the model's, not of the check box, so the box and the
    // context menu can share this method. The box itself is set by CopyFromModel once the model
    // reports the change.
    const std::uint32_t show = ShowParam(endSystolic) ? 0 : 1;
    if (endSystolic)
        SendDocMessage(Ovo::MakeMsgData1<std::uint32_t>(DocMsgId<DocMsg::ShowEspvRegression>(), show), *this,
                       document->Target(), 0);
    else
        SendDocMessage(Ovo::MakeMsgData1<std::uint32_t>(DocMsgId<DocMsg::ShowEdpvRegression>(), show), *this,
                       document->Target(), 0);
}

void TarvikAnalysisGraphView::FitTypeChanged(bool endSystolic) {
    TarvikDocument* document = ModuleDocument();
    const int position = (endSystolic ? mEspvrType : mEdpvrType)->GetSelIndex();
    if (document == nullptr || position < 0 || position > 1)
        return;
    // The message carries the type as a word and not as a number: position 1 in the EDPVR box
    // sends string 145. The reference obtained here is held until the message has been sent and
    // given back after it.
    Ovo::IOvoString* word = Text(position == 0 ? 143 : (endSystolic ? 144 : 145)).GetInterface();
    const Ovo::MsgData1<IAutoOvoString*> record{endSystolic ? DocMsgId<DocMsg::SetEspvRegressionType>()
                                                            : DocMsgId<DocMsg::SetEdpvRegressionType>(),
                                                0, kParamString, word};
    SendDocMessage(record, *this, document->Target(), 0);
    word->Release();
}

// The graph's context menu: items 1 and 2 show whether each fit is shown, and toggle it.
bool TarvikAnalysisGraphView::ReceiveMessage(const MessSys::Message& message) {
    if (const auto* before = dynamic_cast<const ZOzuve1::PreDisplayMenuMessage*>(&message)) {
        if ((before->id == 1 || before->id == 2) && before->ticked != nullptr) {
            *before->ticked = ShowParam(before->id == 1);
            return true;
        }
    }
    if (const auto* chosen = dynamic_cast<const ZOzuve1::OnMenuItemMessage*>(&message)) {
        if (chosen->id == 1 || chosen->id == 2) {
            ToggleFit(chosen->id == 1);
            return true;
        }
    }
    return TitledView::ReceiveMessage(message);
}

// --- The loop list -------------------------------------------------------------------------------------

void TarvikAnalysisGraphView::OnDocumentDataChanged(std::uint32_t flags) {
    constexpr std::uint32_t kCurrentLoopOnly = kSelectedLoopChanged | kTableRowSelected | kLoopPicked;
    // Taken when no flag besides the current-loop ones is set: kLoopPicked alone redraws just the
    // current loop, while kLoopPicked with kAnalysisUpdated goes the full way. Flags of 0 also go
    // the full way.
    if (flags != 0 && (flags & ~kCurrentLoopOnly) == 0 && mPlotBuilt && !LiveSampling()) {
        ShowCurrentLoop();
        return;
    }
    // The items describe the loops of the earlier analysis, so they go before the base class
    // handles the change.
    if ((flags & kAnalysisUpdated) != 0)
        EmptyLoopList();
    // Loops left out or put back: the plot as built is drawn again where it changed.
    mStatesChanged = (flags & kLoopDataStale) != 0 && (flags & ~(kCurrentLoopOnly | kLoopDataStale)) == 0;
    // mStatesChanged is meant for this call alone: RebuildPlot and RefillLoopList read it while
    // the change is handled. Left set, it would make a later, unrelated rebuild take the short
    // path.
    TitledView::OnDocumentDataChanged(flags);
    mStatesChanged = false;
}

void TarvikAnalysisGraphView::ShowCurrentLoop() {
    TarvikDocument* document = ModuleDocument();
    const std::int32_t current =
        document != nullptr ? GetModelParam<ModelParam::SelectedLoop>(document->FindModel()) : -1;
    mCurrentTrace.SetLoops(0, current >= 0, LoopTraceList::Part::Current);
    // The other two lists are not marked, so their loops need not be collected again for a new
    // current loop.
    mCurrentTrace.SetModified(true);
    // The range check is needed because the list may hold fewer items than the model's number
    // suggests, for example just after it was emptied.
    if (mLoopList->IsWindow() && current >= 0 && static_cast<std::size_t>(current) < mItems.size() &&
        mLoopList->GetSelIndex() != current)
        mLoopList->SetSelIndex(current);
    if (GraphWindow()->IsWindow())
        GraphWindow()->OWL::TWindow::Invalidate(false);
}

void TarvikAnalysisGraphView::EmptyLoopList() {
    // Without a recorded state the next refill cannot update single boxes and goes through the
    // whole list.
    mListStates.reset();
    if (mLoopList->IsWindow()) {
        // The scroll position is remembered before clearing, which would lose it; RefillLoopList
        // restores it once.
        mLoopListTop = std::max(0, mLoopList->GetTopIndex());
        // The list box holds plain pointers to the items that mItems owns, so it must let go of
        // them before mItems is cleared.
        mLoopList->ClearList();
    }
    mItems.clear();
}

void TarvikAnalysisGraphView::RefillLoopList(bool appendOnly) {
    TarvikDocument* document = ModuleDocument();
    TarvikData* loops = Loops();
    if (document == nullptr || loops == nullptr || !mLoopList->IsWindow())
        return;
    const EventStats* stats = loops->GetVChanData().GetStats();
    // Counts events, including those that mark the end of a block, so it can exceed the number of
    // loops listed. Without statistics it is 0 and the fill loop does not run.
    const std::int32_t total = stats != nullptr ? stats->total() : 0;
    const ModelPtr setup = GetModelHolder();
    const std::int32_t current = setup ? GetModelParam<ModelParam::SelectedLoop>(setup) : -1;
    // Loops left out or put back, with the list as it was filled: their boxes alone change.
    std::vector<std::int32_t> changed;
    // The shortest way, open when only loop states changed and the state at the last fill is
    // known. If the loop data cannot tell what changed since then, the full pass below is made.
    if (mStatesChanged && !appendOnly && mListStates &&
        loops->LoopStatesChangedSince(*mListStates, changed)) {
        for (const std::int32_t i : changed) {
            if (i < 0 || static_cast<std::size_t>(i) >= mItems.size())
                continue;
            OWL::TCheckListItem& item = *mItems[static_cast<std::size_t>(i)];
            // The list skips the events that end a block, so a list position must be turned into
            // an event row before its state is read.
            const bool checked = stats->GetEventState(stats->IncludedToRow(i)) != TarvikEvent::Marked;
            if (item.IsChecked() == checked)
                continue;
            checked ? item.Check() : item.Uncheck();
            mLoopList->Update(i);
        }
        mListStates = loops->GetLoopStatesVersion();
        if (current >= 0 && static_cast<std::size_t>(current) < mItems.size() &&
            mLoopList->GetSelIndex() != current)
            mLoopList->SetSelIndex(current);
        return;
    }
    mListStates = loops->GetLoopStatesVersion();
    // Items added or taken out are drawn once, after the last: each would otherwise ask to draw the list.
    mLoopList->SendMessage(WM_SETREDRAW, FALSE);
    const int countBefore = mLoopList->GetCount();
    mItems.reserve(static_cast<std::size_t>(std::max(0, total)));
    std::size_t used = 0;
    for (std::int32_t i = 0; i < total; ++i) {
        const auto state = static_cast<std::uint32_t>(stats->GetEventState(i));
        if (state == kNoLoop)
            continue;
        // Positions count loops alone. If rows 0, 1 and 3 are loops and row 2 ends a block, they
        // get positions 0, 1 and 2 and are labelled 1, 2 and 3.
        const std::size_t position = used++;
        // While appending, existing items are not even compared: with 10 items and 12 loops, just
        // the items labelled 11 and 12 are made.
        if (appendOnly && position < mItems.size())
            continue;
        const bool checked = state != TarvikEvent::Marked;
        const std::string digits = std::to_string(position + 1);
        const std::u16string number(digits.begin(), digits.end());
        if (position < mItems.size()) {
            // An item as it stands is left alone: a loop left out or put back changes one box.
            OWL::TCheckListItem& item = *mItems[position];
            if (item.IsChecked() == checked && item.GetText() == number)
                continue;
            item.SetText(number);
            checked ? item.Check() : item.Uncheck();
            mLoopList->Update(static_cast<int>(position));
        } else {
            // mItems owns the item and the list box gets its address. The unique_ptr keeps that
            // address fixed when the vector grows.
            mItems.push_back(std::make_unique<OWL::TCheckListItem>(number, checked));
            mLoopList->AddItem(mItems.back().get());
        }
    }
    if (!appendOnly) {
        // Surplus items are detached from the end backwards, so the positions still to come do not
        // shift, and before resize destroys them.
        for (int p = mLoopList->GetCount() - 1; p >= static_cast<int>(used); --p)
            mLoopList->DetachItem(p);
        mItems.resize(used);
        // A rerun refills the list: it stays where the user scrolled it.
        if (mLoopListTop > 0 && used > 0)
            mLoopList->SetTopIndex(std::min(mLoopListTop, static_cast<int>(used) - 1));
        mLoopListTop = 0;
    }
    mLoopList->SendMessage(WM_SETREDRAW, TRUE);
    // Switching redraw on again does not repaint by itself, so the list is drawn here if items
    // were added or removed.
    if (mLoopList->GetCount() != countBefore)
        mLoopList->Invalidate(true);
    if (current >= 0 && static_cast<std::size_t>(current) < mItems.size())
        mLoopList->SetSelIndex(current);
}

void TarvikAnalysisGraphView::LoopSelectionChanged() {
    const int p = mLoopList->GetSelIndex();
    TarvikDocument* document = ModuleDocument();
    if (p < 0 || static_cast<std::size_t>(p) >= mItems.size() || document == nullptr)
        return;
    const ModelPtr setup = GetModelHolder();
    const ModelPtr& loopView = StepModel();
    if (!setup || !loopView)
        return;
    // Despite its name the parameter holds the positions of the loops left out. Unticking the item
    // labelled 4 inserts 3, and ticking it again erases 3; merely selecting a loop leaves the set
    // as it was.
    IntSet excluded = GetModelParam<ModelParam::LoopInclusion>(loopView);
    if (mItems[static_cast<std::size_t>(p)]->IsChecked())
        excluded.erase(p);
    else
        excluded.insert(p);
    // Both values are set before either model is committed, so whoever reacts to the first commit
    // does not meet the new exclusions with the old current loop.
    SetModelParam<ModelParam::SelectedLoop>(setup, p);
    SetModelParam<ModelParam::LoopInclusion>(loopView, excluded);
    loopView->CommitChange();
    setup->CommitChange();
}

// The loop list down the left below the strip; the strip along the top (it lays out its controls);
// the warning left of the strip's controls.
void TarvikAnalysisGraphView::EvSize(UINT kind, const OWL::TSize& size) {
    // A minimised window reports no size; laying out for it would give the list a negative height.
    if (size.cx <= 0 || size.cy <= 0)
        return;
    const OWL::TRect client = GetClientRect();
    mLoopList->MoveWindow(client.left + 2, client.top + 26, 60, (client.bottom - 2) - (client.top + 26) - 1,
                          true);
    // The strip is moved before the warning, because a new size reaches its Layout within this
    // call and sets the ControlsLeft used next. With 118 there and client.left 0, the warning
    // stands at 2 + 118 - 24 = 96 and ends at 114, six pixels before the controls.
    mStrip->MoveWindow(client.left + 2, client.top + 2, client.right - client.left - 4, kStripHeight, true);
    mWarning->MoveWindow(client.left + 2 + mStrip->ControlsLeft() - 24, client.top + 5, 18, 18, false);
    // Comes last so that GetTitleWidth, which measures from the warning, finds it in its new
    // place.
    TitledView::EvSize(kind, size);
}

} // namespace Tarvik
