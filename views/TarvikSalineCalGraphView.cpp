/*
 * Plots the saline loops, fits a line through them and takes Vp where that line meets the line y =
 * x; the user can apply this value or type another. OnBeforeChanges makes the fit and sets
 * mCalculated, mParallel and mVp, which the plot, the text and the buttons then read. Commands and
 * typing write to the saline model and commit it, and the model's change notice brings the
 * controls up to date. Model values and mVp carry no unit prefix; what is drawn or shown is scaled
 * to the volume channel's prefix. The flags mRebuilding, mChecking and mTyping stop these paths
 * from feeding back into themselves.
 */
#include "views/TarvikSalineCalGraphView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "analysis/TarvikData.h"
#include "controls/NumberFields.h"
#include "controls/QuietText.h"
#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "core/OFormatStringStream.h"
#include "core/ScaledValue.h"
#include "document/TarvikDocument.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "views/ViewControls.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/WorkflowSteps.h"

namespace Tarvik {

namespace {

// String resource ids; AnalysedText chooses among the last four, and kAnalysedFormat takes a
// number and then a unit.
constexpr UINT kEnableText = 22903;
constexpr UINT kAppliedText = 22904;
constexpr UINT kApplyText = 22939;
constexpr UINT kOnlineText = 22929;
constexpr UINT kParallelText = 22900;
constexpr UINT kTooFewText = 22901;
constexpr UINT kAnalysedFormat = 22902;
constexpr int kButtonHeight = 23;
constexpr COLORREF kBarColour = 0xDFDFDF;

} // namespace

// Each change of the Vp field goes to VpTyped, which may delay the store; losing the focus ends
// that delay through StoreTypedNow.
DEFINE_RESPONSE_TABLE1(TarvikSalineCalGraphView, TarvikGraphViewBase)
EV_WM_SIZE, EV_WM_CTLCOLORBTN, EV_WM_CTLCOLORSTATIC,
    EV_BN_CLICKED(TarvikSalineCalGraphView::kApplyButton, CmApply),
    EV_BN_CLICKED(TarvikSalineCalGraphView::kEnableBox, CmEnable),
    EV_EN_CHANGE(TarvikSalineCalGraphView::kVpEdit, VpTyped),
    EV_EN_KILLFOCUS(TarvikSalineCalGraphView::kVpEdit, StoreTypedNow), END_RESPONSE_TABLE;

ZARCommandTable& TarvikSalineCalGraphView::CommandTable() {
    using Rows = TableRows<TarvikSalineCalGraphView>;
    // One table serves all views of this class. The host state and recalculation notices share a
    // handler, while model changes go to the one that refreshes the controls.
    static ZARCommandTable table{
        Rows::Observer<&TarvikSalineCalGraphView::OnHostStateChanged>(
            &SpaceId<HostMsgGuid4EC1, kHostStateNotice>),
        Rows::Observer<&TarvikSalineCalGraphView::OnHostStateChanged>(
            &SpaceId<HostMsgGuid4EC1, kRecalculatedNotice>),
        Rows::Observer<&TarvikSalineCalGraphView::OnSalineParamsChanged>(
            DocMsgId<DocMsg::ModelParamsChanged>),
    };
    return table;
}

TarvikSalineCalGraphView::TarvikSalineCalGraphView(OWL::TWindow* parent, IUnknown* document, IDocView2* view,
                                                   OwlDocViewClassBase* viewClass, ULONG_PTR creation)
    : TitledView(parent, document, view, viewClass, creation),
      mApply(CreateButtonControl(this, kApplyButton, kApplyText)),
      mAnalysed(CreateStaticControl(0, this, kAnalysedText)),
      mEnable(CreateCheckBoxControl(0, this, kEnableBox)),
      mAppliedLabel(CreateStaticControl(0, this, kAppliedLabel)), mVpEdit(CreateEditControl(this, kVpEdit)),
      mUnit(CreateStaticControl(0, this, kUnitText)) {
    // The bars take consecutive control ids from kFirstBar on, so the ids after it must stay free
    // for as many bars as mBars holds.
    for (std::size_t i = 0; i < mBars.size(); ++i)
        mBars[i] = CreateStaticControl(0, this, kFirstBar + static_cast<int>(i));
    // The sunken client edge replaces the flat border; with both styles the field would get two
    // frames.
    mVpEdit->Attr.Style &= ~WS_BORDER;
    mVpEdit->Attr.ExStyle |= WS_EX_CLIENTEDGE;
    // The model is fetched once and may remain empty without a document, hence the tests of mModel
    // before its use.
    if (TarvikDocument* doc = ModuleDocument())
        mModel = doc->GetModel(kSalineModel);
}

TarvikSalineCalGraphView::~TarvikSalineCalGraphView() = default;

ModelPtr TarvikSalineCalGraphView::SalineModel() const {
    return mModel;
}

bool TarvikSalineCalGraphView::IsCalibrationApplicable(TarvikDocument& document) {
    return IsVolumeCalibrationApplicable(document);
}

bool TarvikSalineCalGraphView::WorkflowInUse() const {
    TarvikDocument* document = ModuleDocument();
    return document != nullptr && GetModelParam<ModelParam::WorkflowInUse>(document->FindModel());
}

void TarvikSalineCalGraphView::SetupWindow() {
    TitledView::SetupWindow();
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             mApply.get(), mAnalysed.get(), mEnable.get(), mAppliedLabel.get(), mVpEdit.get(), mUnit.get()})
        control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(ViewTitleFont()), 0);
    mEnable->SetWindowText(LoadViewTitle(kEnableText).c_str());
    mAppliedLabel->SetWindowText(LoadViewTitle(kAppliedText).c_str());
    // Must come before the first OnSalineParamsChanged below, which writes the stored Vp into the
    // field.
    InstallQuietText(mVpEdit->GetHandle()); // the model's value shown is not a value typed
    if (mModel)
        mModelLink.Follow(static_cast<ZARSubject*>(mModel.get()), Proxy()->ObserverPart());
    mDocumentLink.Follow(QueryInterfacePtr<ISubject>(Document(), IID_ISubject).Get(),
                         Proxy()->ObserverPart());
    // Opens the way for OnSalineParamsChanged, StoreVp and LayOut, which return at once while this
    // is false. It is set only after the controls have their fonts and texts, and before the first
    // refresh, which would otherwise do nothing.
    mLayoutReady = true;
    if (mModel)
        OnSalineParamsChanged(nullptr);
    LayOut();
}

void TarvikSalineCalGraphView::CleanupWindow() {
    // The links are dropped before the base class cleans up, so that no notice reaches controls
    // whose windows are going away.
    mModelLink.Reset();
    mDocumentLink.Reset();
    TitledView::CleanupWindow();
}

// --- The graph ----------------------------------------------------------------------------------------

bool TarvikSalineCalGraphView::GetRegression(double& b, double& a, double& r) {
    TarvikData* loops = Loops();
    if (loops == nullptr || !loops->FitSalineLine(b, a, r))
        return false;
    // Only the intercept is a volume. The slope is volume over volume, and both axes are scaled by
    // the same factor, so it stays as fitted.
    b *= ShownPerBase();
    return true;
}

Ovo::Unit TarvikSalineCalGraphView::GetXUnit() {
    TarvikDocument* document = ModuleDocument();
    return document != nullptr ? GetVolumeChannelUnit(*document) : Ovo::Unit();
}

double TarvikSalineCalGraphView::ShownPerBase() {
    // A prefix scale of 0.001 gives a factor of 1000, so a stored 0.02 is drawn as 20.
    return 1.0 / Ovo::SiPrefixScale(GetXUnit().prefix);
}

void TarvikSalineCalGraphView::GetChunkPoints(int chunk, int& count, const float*& xs, const float*& ys,
                                              COLORREF& colour) {
    TitledView::GetChunkPoints(chunk, count, xs, ys, colour);
    const double factor = ShownPerBase();
    // The base class's points are copied before scaling, as they are const. The pointers handed
    // out lead into these members and hold until the next call, which refills them for another
    // chunk.
    mShownX.assign(xs, xs + count);
    mShownY.assign(ys, ys + count);
    for (std::size_t i = 0; i < mShownX.size(); ++i) {
        mShownX[i] = static_cast<float>(mShownX[i] * factor);
        mShownY[i] = static_cast<float>(mShownY[i] * factor);
    }
    xs = mShownX.data();
    ys = mShownY.data();
}

Ovo::String TarvikSalineCalGraphView::GetXTitle() {
    return LoadViewTitle(122);
}

Ovo::String TarvikSalineCalGraphView::GetXAbbreviation() {
    return LoadViewTitle(162);
}

Ovo::String TarvikSalineCalGraphView::GetYTitle() {
    return LoadViewTitle(121);
}

Ovo::String TarvikSalineCalGraphView::GetYAbbreviation() {
    return LoadViewTitle(178);
}

Ovo::String TarvikSalineCalGraphView::GetHelpTipText() {
    return LoadViewTitle(278);
}

Ovo::String TarvikSalineCalGraphView::GetHelpTopic() {
    TarvikDocument* document = ModuleDocument();
    return document != nullptr ? ViewHelpTopic(*document, LoadViewTitle(279)) : LoadViewTitle(279);
}

// The loops' extents, widened to Vp when it lies below both minimums or above both maximums, so
// that the point where the lines meet is in sight.
bool TarvikSalineCalGraphView::GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) {
    TarvikData* loops = Loops();
    if (loops == nullptr)
        return false;
    const TarvikData::PlotRanges ranges = loops->GetSalinePlotRanges();
    if (!ranges.drawable)
        return false;
    const double factor = ShownPerBase();
    float x0 = static_cast<float>(ranges.x.minimum * factor),
          x1 = static_cast<float>(ranges.x.maximum * factor);
    float y0 = static_cast<float>(ranges.y.minimum * factor),
          y1 = static_cast<float>(ranges.y.maximum * factor);
    // Both axes move together so that the point (Vp, Vp) comes into view. With x from 20 to 60 and
    // y from 10 to 45, a Vp of 5 lowers both minimums to 5; a Vp of 15 lies above the smaller
    // minimum and changes nothing.
    if (mCalculated) {
        const float vp = static_cast<float>(mVp * factor);
        if (vp < std::min(x0, y0))
            x0 = y0 = vp;
        else if (vp > std::max(x1, y1))
            x1 = y1 = vp;
    }
    for (const auto& [out, value] : {std::pair{xMin, x0}, {xMax, x1}, {yMin, y0}, {yMax, y1}})
        if (out != nullptr)
            *out = value;
    return true;
}

void TarvikSalineCalGraphView::RebuildPlot(ZOzuve1::Graph2DWindow& graph) {
    TitledView::RebuildPlot(graph);
    // The line y = x is drawn for a parallel fit too, where it shows that the lines do not meet;
    // without a usable fit it is left out.
    if (!mCalculated && !mParallel)
        return;
    auto* identity = new ZOzuve1::GlyphPlotter;
    identity->SetStyle(PS_DOT);
    identity->SetColour(kIdentityColour);
    identity->SetPlotData(FunctionPart(), kIdentityGlyph, false);
    graph.AddPlotter(identity, true);
}

bool TarvikSalineCalGraphView::GetGlyphs(int series, int* count, const ZOzuve1::GlyphRecord** records) {
    if (series != kIdentityGlyph)
        return TitledView::GetGlyphs(series, count, records);
    double x0 = 0, x1 = 0;
    // The segment runs from (x0, x0) to (x1, x1), so it spans the x domain the graph has at the
    // time of the call. It is kept in a member because the caller receives a pointer to it.
    GraphWindow()->GetDomain(x0, x1);
    mIdentity = ZOzuve1::GlyphRecord{};
    mIdentity.kind = ZOzuve1::kGlyphSegment;
    mIdentity.x = mIdentity.y = x0;
    mIdentity.x2 = mIdentity.y2 = x1;
    mIdentity.colour = kIdentityColour;
    *records = &mIdentity;
    *count = 1;
    return true;
}

// --- Vp ------------------------------------------------------------------------------------------------

void TarvikSalineCalGraphView::OnBeforeChanges(const std::bitset<128>&) {
    // Setting texts and moving controls below can lead back here; the nested call is dropped.
    if (mRebuilding)
        return;
    mRebuilding = true;
    mUnit->SetWindowText(GetXUnitText().c_str());
    // Cleared before the fit, so a failed fit leaves both false. mVp then keeps its old value and
    // may be read only while mCalculated is true.
    mCalculated = mParallel = false;
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    TarvikData* loops = Loops();
    // Calls the loops' fit rather than GetRegression, whose intercept is already scaled for
    // display; mVp has to stay unprefixed to be stored in the model.
    if (!IsLatestLoopsOnly() && loops != nullptr && loops->FitSalineLine(intercept, slope, rSquared)) {
        // With y = slope * x + intercept, the meeting point with y = x is intercept / (1 - slope):
        // 10 and 0.5 give 20. A slope of about 1 would divide by nearly zero, so it counts as
        // parallel and gives no Vp.
        mParallel = ApproxEqual(slope, 1.0);
        mCalculated = !mParallel;
        if (mCalculated)
            mVp = RatioOverOneMinus(intercept, slope);
    }
    UpdateControlStates();
    mAnalysed->SetWindowText(AnalysedText().c_str());
    LayOut();
    mRebuilding = false;
}

Ovo::String TarvikSalineCalGraphView::AnalysedText() const {
    // The cast is needed because the base queries used here are not const.
    const auto self = const_cast<TarvikSalineCalGraphView*>(this);
    // Tested first: OnBeforeChanges makes no fit in this state, so both flags are false and the
    // text about too few loops would appear instead.
    if (self->IsLatestLoopsOnly())
        return LoadViewTitle(kOnlineText);
    if (mParallel)
        return LoadViewTitle(kParallelText);
    if (!mCalculated)
        return LoadViewTitle(kTooFewText);
    const Ovo::Unit unit = self->GetXUnit();
    Ovo::OFormatStringStream text(LoadViewTitle(kAnalysedFormat));
    text << FormatDoubleForDisplay(RescaleToPrefix(unit, ScaledValue{mVp, 1.0, 1.0}).value)
         << Ovo::String(unit.Text());
    return text.str();
}

void TarvikSalineCalGraphView::CmApply() {
    // A typed value still waiting is dealt with first, so that it cannot be stored later over the
    // Vp applied here.
    mTypingPause.TakeNow();
    TarvikDocument* document = ModuleDocument();
    if (!mCalculated || !mModel || document == nullptr || !IsCalibrationApplicable(*document))
        return;
    // The value and the switch are set before the single commit, so they take effect as one
    // change.
    SetModelParam<ModelParam::SalineParallelConductance>(mModel, mVp);
    SetModelParam<ModelParam::ApplySalineCalibration>(mModel, true);
    mModel->CommitChange();
}

void TarvikSalineCalGraphView::CmEnable() {
    mTypingPause.TakeNow();
    // Unchecking the box or committing the model below can call this again; mChecking ends that
    // nested call.
    if (mChecking || !mModel)
        return;
    mChecking = true;
    const bool checked = mEnable->GetCheck() == BST_CHECKED;
    TarvikDocument* document = ModuleDocument();
    // Only switching on needs an applicable calibration; switching off is let through in any case.
    // A refused tick is taken back and the model is left alone.
    if (checked && (document == nullptr || !IsCalibrationApplicable(*document))) {
        mEnable->Uncheck();
    } else {
        // Switching on without a stored number starts from a Vp of 0, so the calibration is not
        // applied with not-a-number.
        if (checked && IsNaN(GetModelParam<ModelParam::SalineParallelConductance>(mModel)))
            SetModelParam<ModelParam::SalineParallelConductance>(mModel, 0.0);
        SetModelParam<ModelParam::ApplySalineCalibration>(mModel, checked);
        mModel->CommitChange();
    }
    mChecking = false;
}

// While the calibration is applied, a value stored reruns the analysis: it is stored once the typing
// is complete.
void TarvikSalineCalGraphView::VpTyped() {
    if (mModel && GetModelParam<ModelParam::ApplySalineCalibration>(mModel)) {
        mTypingPause.Typed(mVpEdit->GetHandle(), [this] { StoreVp(); });
        return;
    }
    // When the calibration is not applied the store happens at once, after any wait left from
    // before has been ended.
    mTypingPause.TakeNow();
    StoreVp();
}

void TarvikSalineCalGraphView::StoreTypedNow() {
    mTypingPause.TakeNow();
}

// A number typed in the volume unit's prefix, stored unprefixed; an empty field the empty value, text
// that is no number the not-a-number value (the model's validation names it).
void TarvikSalineCalGraphView::StoreVp() {
    if (!mModel || !mLayoutReady)
        return;
    // The commit notifies this view too; while mTyping is set the field is not rewritten, which
    // would disturb the text and caret under the user's hands.
    mTyping = true;
    const std::u16string text = mVpEdit->GetText();
    const double typed = GetWindowTextAsDouble(std::wstring(text.begin(), text.end()));
    // A typed 20 with a prefix scale of 0.001 is stored as 0.02. A not-a-number value skips the
    // conversion, so that the empty value and the invalid one reach the model unchanged.
    SetModelParam<ModelParam::SalineParallelConductance>(
        mModel, IsNaN(typed) ? typed : ToBaseScaledValue(MakeScaledValue(GetXUnit(), typed)).value);
    mModel->CommitChange();
    mTyping = false;
}

void TarvikSalineCalGraphView::ShowVpInEdit() {
    const double vp = GetModelParam<ModelParam::SalineParallelConductance>(mModel);
    // The reverse of StoreVp: an unprefixed 0.02 appears as 20 under a prefix scale of 0.001, and
    // not-a-number values again pass unscaled.
    const double shown = IsNaN(vp) ? vp : RescaleToPrefix(GetXUnit(), ScaledValue{vp, 1.0, 1.0}).value;
    RefreshWindowTextFromDouble(mVpEdit->GetHandle(), shown);
}

// null: everything.
void TarvikSalineCalGraphView::OnSalineParamsChanged(const ModelParamsChangedData* data) {
    // Notices about the document's other models arrive here as well and are told apart by the
    // model pointer.
    if (!mLayoutReady || !mModel || (data != nullptr && data->model != mModel.get()))
        return;
    const ModelParamSet changed = data != nullptr ? data->Changed() : mModel->GetParamIdSet();
    if (changed.Test(ModelParam::ApplySalineCalibration))
        mEnable->SetCheck(GetModelParam<ModelParam::ApplySalineCalibration>(mModel) ? BST_CHECKED
                                                                                    : BST_UNCHECKED);
    if (changed.Test(ModelParam::SalineParallelConductance) && !mTyping)
        ShowVpInEdit();
    // Runs for each accepted change, since the Vp field's enabled state depends on the apply
    // switch.
    UpdateControlStates();
}

void TarvikSalineCalGraphView::UpdateControlStates() {
    // The controls exist as objects before they have windows; until then there is nothing to
    // enable or show.
    if (!mApply->IsWindow())
        return;
    TarvikDocument* document = ModuleDocument();
    const bool busy = document != nullptr && document->IsHostBusy();
    const bool enabled = mModel && GetModelParam<ModelParam::ApplySalineCalibration>(mModel);
    const bool workflow = WorkflowInUse();
    // "Apply" needs a calculated Vp and an idle host. While the workflow is in use, it and the
    // calibration's controls are hidden, but the analysed text and the bars stay.
    mApply->EnableWindow(mCalculated && !busy);
    mApply->ShowWindow(!workflow && mCalculated ? SW_SHOW : SW_HIDE);
    mEnable->EnableWindow(!busy);
    for (OWL::TWindow* control :
         std::initializer_list<OWL::TWindow*>{mVpEdit.get(), mAppliedLabel.get(), mUnit.get()})
        control->EnableWindow(!busy && enabled);
    for (OWL::TWindow* control :
         std::initializer_list<OWL::TWindow*>{mEnable.get(), mVpEdit.get(), mAppliedLabel.get(), mUnit.get()})
        control->ShowWindow(workflow ? SW_HIDE : SW_SHOW);
}

void TarvikSalineCalGraphView::PaintBackground(HDC dc) {
    TitledView::PaintBackground(dc);
    const OWL::TRect client = GetClientRect();
    // The strip's 34 pixels end where LayOut puts the first bar; change both together.
    const RECT top{client.left, client.top, client.right, client.top + 34};
    FillRect(dc, &top, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

HBRUSH TarvikSalineCalGraphView::EvCtlColor(HDC dc, HWND control) {
    // The button and the analysed text lie on the white strip, so their background is white and
    // their text is drawn transparently over it.
    if (control == mApply->GetHandle() || control == mAnalysed->GetHandle()) {
        SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    for (const auto& bar : mBars)
        if (control == bar->GetHandle()) {
            SetBkMode(dc, TRANSPARENT);
            // The stock DC brush takes its colour from the device context, so the colour is set on
            // each request before the brush is returned. Stock brushes need no deleting.
            SetDCBrushColor(dc, kBarColour);
            return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
        }
    return TitledView::EvCtlColor(dc, control);
}

// --- Layout ---------------------------------------------------------------------------------------------

void TarvikSalineCalGraphView::EvSize(UINT kind, const OWL::TSize& size) {
    TitledView::EvSize(kind, size);
    LayOut();
}

// The analysed Vp and "Apply" in the strip above the graph, the calibration's controls in the strip
// below it beside the help button, grey bars between the strips and the graph.
void TarvikSalineCalGraphView::LayOut() {
    // Size messages can arrive while the window is still being set up; SetupWindow lays out once
    // itself when the controls are ready.
    if (!mLayoutReady || !mApply->IsWindow())
        return;
    const OWL::TRect client = GetClientRect();
    const int width = client.right - client.left, height = client.bottom - client.top;
    // The lower strip is 40 pixels high. In a client area of 600 by 400 it starts at 360, "Apply"
    // is at x 517, and the analysed text runs from 8 to 509, leaving 8 pixels between them. Below
    // a width of 99 the text's width is held at 0 instead of going negative.
    const int bottom = height - 40;
    mApply->MoveWindow(width - 83, 6, 75, kButtonHeight, true);
    mAnalysed->MoveWindow(8, 10, std::max(0, width - 99), 16, true);
    mEnable->MoveWindow(40, bottom + 9, 164, kButtonHeight, true);
    mAppliedLabel->MoveWindow(220, bottom + 13, 74, 16, true);
    mVpEdit->MoveWindow(296, bottom + 10, 55, 21, true);
    mUnit->MoveWindow(356, bottom + 13, 40, 16, true);
    mBars[0]->MoveWindow(0, 34, width, 1, true);
    mBars[1]->MoveWindow(0, bottom, width, 1, true);
    mBars[2]->MoveWindow(210, bottom + 6, 1, 29, true);
}

} // namespace Tarvik
