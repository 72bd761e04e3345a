/*
 * Shows the calibration wells in a table, fits a line of volume against conductance through them,
 * and lets the user apply that line or type one. The cuvette model holds the values in base units:
 * the button, the check box and the edits write to it and commit, and its change notice refreshes
 * the controls through OnCalibrationApplied. OnBeforeChanges refits and keeps the line in mFit and
 * mCalculated for the graph and the buttons. LayOut places table, graph and equation row, and
 * leaves mGraphBand, mGraphTop and mEquationWrapped for the painting and the graph's insets.
 */
#include "views/CuvetteView.h"

#include <algorithm>
#include <cmath>

#include "analysis/TarvikData.h"
#include "controls/NumberFields.h"
#include "controls/QuietText.h"
#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "core/OFormatStringStream.h"
#include "core/ScaledValue.h"
#include "document/TarvikDocument.h"
#include "module/ModuleInstance.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "tableview/GridPane.h"
#include "tableview/TVF_Renderer.h"
#include "views/CuvetteViewParts.h"
#include "views/ViewControls.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/VolumeCalibrator.h"
#include "workflow/WorkflowSetup.h"
#include "workflow/WorkflowSteps.h"

namespace Tarvik {

namespace {

constexpr UINT kSetFromSelectionText = 22940;
constexpr UINT kDeleteRowText = 22922;
constexpr UINT kApplyText = 22939;
constexpr UINT kCalculationBoxText = 182;
constexpr UINT kEnableText = 22937;
constexpr UINT kVolumeFormat = 22936; // "Volume [ %1 ] = ("
constexpr UINT kTimesText = 22938;
constexpr UINT kInsufficientText = 183;
constexpr UINT kSquared = 251;
constexpr COLORREF kLineColour = 0xDFDFDF;
// The height the row buttons, the calculation and the equation row take under the table or a graph
// below it, with 8 pixels above the buttons; a view too narrow for the equation row beside "Enable
// cuvette calibration" puts the equation on a second row of the strip, kStripRow higher.
constexpr int kBelowGraph = 155;
constexpr int kStripHeight = 27, kStripRow = 26;

// Text as the edits' number reader takes it.
double ParsedText(const std::u16string& text) {
    return GetWindowTextAsDouble(std::wstring(text.begin(), text.end()));
}

} // namespace

// Regresses volume (y) on reading (x), in the units passed in. Each reading is a point of its own,
// so a well read three times counts three times with the same volume. Volumes 10 and 20 with
// single readings 2 and 4 give slope 5, intercept 0 and r squared 1.
std::optional<CuvetteFit> CalculateCuvetteCalibration(const std::vector<double>& volumes,
                                                      const CuvetteTable& readings) {
    std::vector<double> x, y;
    for (std::size_t well = 0; well < volumes.size(); ++well)
        for (std::uint32_t m = 0; m < readings.rows; ++m) {
            const double reading =
                readings.GetCell(static_cast<std::int32_t>(well), static_cast<std::int32_t>(m));
            // An empty cell drops one point, an empty volume drops the whole well. Readings beyond
            // the last volume are not reached, as the outer loop runs over the volumes.
            if (IsNaN(reading) || IsNaN(volumes[well]))
                continue;
            x.push_back(reading);
            y.push_back(volumes[well]);
        }
    CuvetteFit fit;
    // A flat line is refused along with a failed regression: with a slope of zero each reading
    // would give the same volume.
    if (!LinearRegression(x, y, &fit.intercept, &fit.slope, &fit.rSquared) || ApproxEqual(fit.slope, 0.0))
        return std::nullopt;
    return fit;
}

DEFINE_RESPONSE_TABLE1(CuvetteView, TarvikGraphViewBase)
EV_WM_SIZE, EV_WM_ERASEBKGND, EV_WM_CTLCOLORBTN, EV_WM_CTLCOLORSTATIC,
    EV_BN_CLICKED(CuvetteView::kSetFromSelection, CmSetFromSelection),
    EV_BN_CLICKED(CuvetteView::kDeleteRow, CmDeleteRow), EV_BN_CLICKED(CuvetteView::kApplyButton, CmApply),
    EV_BN_CLICKED(CuvetteView::kEnableBox, CmEnable), EV_EN_CHANGE(CuvetteView::kSlopeEdit, SlopeTyped),
    EV_EN_CHANGE(CuvetteView::kInterceptEdit, InterceptTyped),
    EV_EN_KILLFOCUS(CuvetteView::kSlopeEdit, StoreTypedNow),
    EV_EN_KILLFOCUS(CuvetteView::kInterceptEdit, StoreTypedNow), END_RESPONSE_TABLE;

ZARCommandTable& CuvetteView::CommandTable() {
    using Rows = TableRows<CuvetteView>;
    // Built at the first call and shared by the views of this class. ModelApplicable and
    // ModelNotApplicable both lead to OnModelReady, so either notice clears the error icon.
    static ZARCommandTable table{
        Rows::Observer<&CuvetteView::OnHostStateChanged>(&SpaceId<HostMsgGuid4EC1, kHostStateNotice>),
        Rows::Observer<&CuvetteView::OnHostStateChanged>(&SpaceId<HostMsgGuid4EC1, kRecalculatedNotice>),
        Rows::Observer<&CuvetteView::OnHostSelectionChanged>(
            &SpaceId<HostMsgGuid3A7D, kSelectionChangedNotice>),
        Rows::Observer<&CuvetteView::OnCalibrationApplied>(DocMsgId<DocMsg::ModelParamsChanged>),
        Rows::Observer<&CuvetteView::OnStepMessage>(DocMsgId<DocMsg::StepMessageRaised>),
        Rows::Observer<&CuvetteView::OnModelReady>(DocMsgId<DocMsg::ModelApplicable>),
        Rows::Observer<&CuvetteView::OnModelReady>(DocMsgId<DocMsg::ModelNotApplicable>),
        Rows::Enabler<&CuvetteView::CeSelectAll>(&FixedId<kSelectAllCommandId>),
        Rows::Message<&CuvetteView::MsgSelectAll>(&FixedId<kSelectAllMessageId>),
    };
    return table;
}

CuvetteView::CuvetteView(OWL::TWindow* parent, IUnknown* document, IDocView2* view,
                         OwlDocViewClassBase* viewClass, ULONG_PTR creation)
    : TitledView(parent, document, view, viewClass, creation),
      mSetFromSelection(CreateButtonControl(this, kSetFromSelection, kSetFromSelectionText)),
      mDeleteRow(CreateButtonControl(this, kDeleteRow, kDeleteRowText)),
      mResult(CreateStaticControl(0, this, kResultText)),
      mApply(CreateButtonControl(this, kApplyButton, kApplyText)),
      mCalculationBox(CreateStaticControl(kCalculationBoxText, this, kCalculationBox)),
      mEnable(CreateCheckBoxControl(kEnableText, this, kEnableBox)),
      mVolumeLabel(CreateStaticControl(0, this, kVolumeLabel)), mSlope(CreateEditControl(this, kSlopeEdit)),
      mTimesLabel(CreateStaticControl(kTimesText, this, kTimesLabel)),
      mIntercept(CreateEditControl(this, kInterceptEdit)),
      mError(std::make_unique<OvoControls::ErrorProvider>(this, kErrorIcon, 0, 0, 12, 12, nullptr,
                                                          OvoControls::ErrorProvider::kBalloon |
                                                              OvoControls::ErrorProvider::kError)),
      mActions(std::make_unique<Actions>(*this)), mSelectionTarget(std::make_unique<SelectionTarget>(*this)) {
    // The styles are changed in Attr because the controls' windows do not exist yet; Attr is what
    // they are created from.
    for (OWL::TEdit* edit : {mSlope.get(), mIntercept.get()}) {
        edit->Attr.Style &= ~WS_BORDER;
        edit->Attr.ExStyle |= WS_EX_CLIENTEDGE;
    }
    mCalculationBox->Attr.ExStyle |= WS_EX_TRANSPARENT;
    mEnable->Attr.Style |= BS_CENTER;
    // Without a document the constructor stops here and leaves the model, the table manager and
    // the table data unset, which is why the methods below test them before use.
    TarvikDocument* doc = ModuleDocument();
    if (doc == nullptr)
        return;
    mModel = doc->GetModel(kCuvetteModel);
    // The unit has to be known before the table data is built with it. mData is still null at this
    // point, so the call sets just the view's own copy.
    LookUpConductanceUnit();
    ITableViewManager* manager = nullptr;
    if (SUCCEEDED(CreateTableViewManager(&manager)))
        mManager = ComPtr<ITableViewManager>::Adopt(manager);
    mData = new CuvetteCalibData(*doc, mConductanceUnit);
    // mData is a plain pointer for direct calls; this holder is what keeps the object alive as
    // long as the view.
    mDataHold = ComPtr<ITableDataManager>(static_cast<ITableDataManager*>(mData));
}

CuvetteView::~CuvetteView() = default;

// The object handed out belongs to the view, so the pointer is good for no longer than the view
// lives.
void* CuvetteView::FindViewInterface(REFIID iid) {
    return iid == IID_ICuvetteSelectionTarget ? static_cast<ICuvetteSelectionTarget*>(mSelectionTarget.get())
                                              : nullptr;
}

void CuvetteView::SetupWindow() {
    // The same data object is passed three times because it implements several of the table's
    // interfaces; mActions takes the remaining place.
    if (mManager && mData != nullptr)
        mManager->CreateView(kTableStyle, GetHandle(), Document(), GetHostView().Get(), mData, mData,
                             mActions.get(), mData);
    TitledView::SetupWindow();
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             mSetFromSelection.get(), mDeleteRow.get(), mResult.get(), mApply.get(), mCalculationBox.get(),
             mEnable.get(), mVolumeLabel.get(), mSlope.get(), mTimesLabel.get(), mIntercept.get()})
        control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(ViewTitleFont()), 0);
    for (OWL::TEdit* edit : {mSlope.get(), mIntercept.get()})
        InstallQuietText(edit->GetHandle()); // the model's values shown are not values typed
    if (mModel)
        mModelLink.Follow(static_cast<ZARSubject*>(mModel.get()), Proxy()->ObserverPart());
    mDocumentLink.Follow(QueryInterfacePtr<ISubject>(Document(), IID_ISubject).Get(),
                         Proxy()->ObserverPart());
    // LayOut, UpdateControlStates, StoreTyped and OnCalibrationApplied return at once until this
    // is set, so messages that arrive during creation do not touch half-built controls. The calls
    // that follow then bring the whole view up to date, and they would do nothing or little if
    // made earlier.
    mLayoutReady = true;
    OnCalibrationApplied(nullptr);
    OnDocumentDataChanged(0);
    LayOut();
}

void CuvetteView::CleanupWindow() {
    // The links go first, so that no notice from the model or the document reaches the view while
    // its table and windows are being taken down.
    mModelLink.Reset();
    mDocumentLink.Reset();
    if (mManager)
        mManager->DestroyView(0);
    TitledView::CleanupWindow();
}

bool CuvetteView::WorkflowInUse() const {
    TarvikDocument* document = ModuleDocument();
    return document != nullptr && GetModelParam<ModelParam::WorkflowInUse>(document->FindModel());
}

bool CuvetteView::Busy() const {
    TarvikDocument* document = ModuleDocument();
    return document != nullptr && document->IsHostBusy();
}

// The conductance step's unit with the guided workflow, else the unit the volume channel shows; "V"
// when the channel has none.
void CuvetteView::LookUpConductanceUnit() {
    TarvikDocument* document = ModuleDocument();
    if (document == nullptr)
        return;
    if (WorkflowInUse()) {
        mConductanceUnit = GetModelParam<ModelParam::ConductanceUnit>(document->GetModel(kConductanceModel));
    } else {
        const std::uint32_t channel = document->GetVolumeChannel();
        mConductanceUnit =
            channel != WorkflowSetup::kNoChannel
                ? document->GetVolumeCalibrator().GetConductanceUnit(static_cast<std::int32_t>(channel))
                : Ovo::Unit();
    }
    // Catches a missing channel, which left an empty unit above, and also a unit without a base
    // from either source.
    if (mConductanceUnit.base.empty())
        mConductanceUnit = Ovo::Unit(L"V");
    // The table titles and cells must use the same unit as the graph and the equation, so each
    // lookup is passed on.
    if (mData != nullptr)
        mData->SetConductanceUnit(mConductanceUnit);
}

// --- The graph ------------------------------------------------------------------------------------------

Ovo::Unit CuvetteView::GetYUnit() {
    return mModel ? GetModelParam<ModelParam::CuvetteVolumeUnit>(mModel) : Ovo::Unit(L"L", Ovo::Unit::kMicro);
}

double CuvetteView::VolumeScale() const {
    // The factor between base and shown volume: shown = base / scale, base = typed * scale. With
    // microlitres, 5e-6 L shows as 5. The cast is needed because GetYUnit is not const.
    return Ovo::SiPrefixScale(const_cast<CuvetteView*>(this)->GetYUnit().prefix);
}

Ovo::String CuvetteView::GetXTitle() {
    return LoadViewTitle(157);
}

Ovo::String CuvetteView::GetYTitle() {
    return LoadViewTitle(156);
}

Ovo::String CuvetteView::GetHelpTipText() {
    return LoadViewTitle(173);
}

Ovo::String CuvetteView::GetHelpTopic() {
    const Ovo::String own(u"pv_cuvette_calibration");
    TarvikDocument* document = ModuleDocument();
    return document != nullptr ? ViewHelpTopic(*document, own) : own;
}

RECT CuvetteView::GetGraphInsets() {
    const OWL::TRect client = GetClientRect();
    const int lift = mEquationWrapped ? kStripRow : 0;
    // The fields set by the last LayOut decide the place. A mGraphTop above 0 means a graph below
    // the table over the full width, with 155 pixels kept free under it, or 181 with a wrapped
    // equation. Otherwise the left inset leaves mGraphBand at the right: 800 wide with a band of
    // 300 gives 500.
    if (mGraphTop > 0)
        return RECT{0, mGraphTop, 0, kBelowGraph + lift};
    // 8 pixels at the top keep the highest scale label inside the window.
    return RECT{std::max(0, static_cast<int>(client.Width()) - mGraphBand), 8, 0, 40 + lift};
}

// The line in the units shown.
bool CuvetteView::GetRegression(double& b, double& a, double& r) {
    if (!mCalculated)
        return false;
    const double x = Ovo::SiPrefixScale(mConductanceUnit.prefix), y = VolumeScale();
    // The slope is volume per conductance, so it takes both scales: 5e-3 L/S in microlitres and
    // millisiemens is 5e-3 * 1e-3 / 1e-6 = 5. The intercept is a volume and takes one. r receives
    // r squared.
    a = mFit.slope * x / y;
    b = mFit.intercept / y;
    r = mFit.rSquared;
    return true;
}

bool CuvetteView::GetDataRange(float* xMin, float* xMax, float* yMin, float* yMax) {
    TarvikData* loops = Loops();
    double v0 = 0, v1 = 0, c0 = 0, c1 = 0;
    if (loops == nullptr || !loops->GetCuvetteAxisRange(&v0, &v1, &c0, &c1))
        return false;
    const double x = Ovo::SiPrefixScale(mConductanceUnit.prefix), y = VolumeScale();
    // The range comes with the volumes first, and they go to the y axis; the conductances go to x.
    // A caller may pass null for a limit it does not need.
    for (const auto& [out, value] : {std::pair{xMin, c0 / x}, {xMax, c1 / x}, {yMin, v0 / y}, {yMax, v1 / y}})
        if (out != nullptr)
            *out = static_cast<float>(value);
    return true;
}

void CuvetteView::GetChunkPoints(int, int& count, const float*& xs, const float*& ys, COLORREF& colour) {
    count = 0;
    xs = ys = nullptr;
    TarvikData* loops = Loops();
    if (loops == nullptr)
        return;
    std::int32_t n = 0, flag = 0;
    loops->GetRelationPlotPoints(GetPlotKind(), 0, 0, n, xs, ys, flag, colour);
    const double x = Ovo::SiPrefixScale(mConductanceUnit.prefix), y = VolumeScale();
    // The points are copied before scaling, so the arrays of the loops stay in base units. The
    // pointers handed back refer to the view's own vectors and hold until the next call refills
    // them.
    mShownX.assign(xs, xs + n);
    mShownY.assign(ys, ys + n);
    for (std::size_t i = 0; i < mShownX.size(); ++i) {
        mShownX[i] = static_cast<float>(mShownX[i] / x);
        mShownY[i] = static_cast<float>(mShownY[i] / y);
    }
    xs = mShownX.data();
    ys = mShownY.data();
    count = n;
}

bool CuvetteView::EvEraseBkgnd(HDC dc) {
    PaintBackground(dc);
    // Tells Windows that the background is done, so it does not erase it again.
    return true;
}

void CuvetteView::PaintBackground(HDC dc) {
    const OWL::TRect client = GetClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    // The stock DC pen takes its colour from the device context and needs no deleting, but both
    // the colour and the selected pen belong to the caller's context and are put back below.
    const HGDIOBJ pen = SelectObject(dc, GetStockObject(DC_PEN));
    const COLORREF before = SetDCPenColor(dc, kLineColour);
    const int strip = StripHeight();
    MoveToEx(dc, client.left, client.bottom - strip - 1, nullptr);
    LineTo(dc, client.right, client.bottom - strip - 1);
    // The dividing line follows the layout. Below the table, the 16 pixels between table and graph
    // put it 7 pixels under the table's bottom edge; beside it, it runs down just left of the
    // graph band to the strip.
    if (mGraphTop > 0) {
        MoveToEx(dc, client.left, client.top + mGraphTop - 9, nullptr);
        LineTo(dc, client.right, client.top + mGraphTop - 9);
    } else {
        MoveToEx(dc, client.right - mGraphBand - 1, client.top, nullptr);
        LineTo(dc, client.right - mGraphBand - 1, client.bottom - strip);
    }
    SetDCPenColor(dc, before);
    SelectObject(dc, pen);
    const RECT face{client.left, client.bottom - strip, client.right, client.bottom};
    FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
}

int CuvetteView::StripHeight() const {
    return kStripHeight + (mEquationWrapped ? kStripRow : 0);
}

HBRUSH CuvetteView::EvCtlColor(HDC dc, HWND control) {
    // These three stand on the bottom strip, which PaintBackground fills with COLOR_3DFACE, so
    // they get that brush and transparent text. The other controls keep the base view's colours. A
    // system colour brush must not be deleted by whoever receives it.
    if (control != mEnable->GetHandle() && control != mVolumeLabel->GetHandle() &&
        control != mTimesLabel->GetHandle())
        return TitledView::EvCtlColor(dc, control);
    SetBkMode(dc, TRANSPARENT);
    return GetSysColorBrush(COLOR_3DFACE);
}

void CuvetteView::CeSelectAll(ICommandState& state) {
    state.SetEnabled(VARIANT_TRUE); // the table has its titles' row and the row for a new well
}

HRESULT CuvetteView::MsgSelectAll() {
    if (mManager && mData != nullptr)
        mManager->SelectRows(0, 1, mData->RowCount());
    return S_OK; // handled
}

// --- The calibration -------------------------------------------------------------------------------------

std::optional<CuvetteFit> CuvetteView::CalculateCalibration() const {
    if (!mModel)
        return std::nullopt;
    return CalculateCuvetteCalibration(GetModelParam<ModelParam::CuvetteWellVolumes>(mModel),
                                       GetModelParam<ModelParam::CuvetteTable>(mModel));
}

Ovo::String CuvetteView::CalculationText(const CuvetteFit& fit) const {
    const Ovo::Unit volume = const_cast<CuvetteView*>(this)->GetYUnit();
    const double slope =
        fit.slope * Ovo::SiPrefixScale(mConductanceUnit.prefix) / Ovo::SiPrefixScale(volume.prefix);
    const double intercept = fit.intercept / Ovo::SiPrefixScale(volume.prefix);
    Ovo::String text = LoadViewTitle(156);
    text += Ovo::String(u" = ");
    text += FormatDoubleForDisplay(slope);
    text += Ovo::String(u" \u00D7 ");
    text += LoadViewTitle(157);
    // The sign is written as an operator and the number without it, so an intercept of -3 reads "
    // - 3" and not " + -3".
    text += Ovo::String(intercept < 0 ? u" - " : u" + ");
    text += FormatDoubleForDisplay(std::fabs(intercept));
    text += Ovo::String(u", r");
    text += LoadViewTitle(kSquared);
    text += Ovo::String(u" = ");
    text += FormatDoubleForDisplay(fit.rSquared);
    return text;
}

void CuvetteView::OnBeforeChanges(const std::bitset<128>&) {
    // The steps below can send messages and resize children; a call that comes in while they run
    // returns here instead of starting a second rebuild.
    if (mRebuilding)
        return;
    mRebuilding = true;
    // The unit comes first because the column titles, the calculation text and the layout widths
    // are all made with it.
    LookUpConductanceUnit();
    if (mManager)
        mManager->ColumnsChanged(0);
    const std::optional<CuvetteFit> fit = CalculateCalibration();
    // Without a fit mFit keeps the previous line, so readers must test mCalculated before they use
    // it.
    mCalculated = fit.has_value();
    if (fit)
        mFit = *fit;
    mResult->SetWindowText(fit ? CalculationText(*fit).c_str() : LoadViewTitle(kInsufficientText).c_str());
    const int band = mGraphBand, top = mGraphTop;
    LayOut();
    if (mGraphBand != band || mGraphTop != top) { // a column came or went: the graph follows its place
        const OWL::TRect client = GetClientRect();
        // The client size is unchanged, so no size message would come by itself; the base handler
        // is called with the current size to move the graph. It is called directly because this
        // class's EvSize would run LayOut once more.
        TitledView::EvSize(SIZE_RESTORED, OWL::TSize(client.Width(), client.Height()));
        RepaintGraph();
    }
    UpdateControlStates();
    UpdateSetFromSelectionState();
    Invalidate(true);
    mRebuilding = false;
}

void CuvetteView::SyncCalculatedCalibration() {
    // Keeps the model's line equal to the calculated one while the guided workflow is in use;
    // outside it the user takes the line over with the Apply button.
    if (!mCalculated || !mModel || !WorkflowInUse())
        return;
    // Values that already agree are not committed again, so repeated calls raise no further change
    // notices.
    if (ApproxEqual(GetModelParam<ModelParam::CuvetteIntercept>(mModel), mFit.intercept) &&
        ApproxEqual(GetModelParam<ModelParam::CuvetteSlope>(mModel), mFit.slope))
        return;
    SetModelParam<ModelParam::CuvetteIntercept>(mModel, mFit.intercept);
    SetModelParam<ModelParam::CuvetteSlope>(mModel, mFit.slope);
    // A line that has changed is stored as not applied, unlike in CmApply, which stores its line
    // and applies it in one commit.
    SetModelParam<ModelParam::ApplyCuvetteCalibration>(mModel, false);
    mModel->CommitChange();
}

void CuvetteView::CmApply() {
    // A typed value still waiting is stored before the fit is written. Stored later, it would
    // overwrite the slope or intercept just applied.
    mTyping.TakeNow();
    TarvikDocument* document = ModuleDocument();
    const std::optional<CuvetteFit> fit = CalculateCalibration();
    if (!fit || !mModel || document == nullptr || !IsVolumeCalibrationApplicable(*document))
        return;
    SetModelParam<ModelParam::CuvetteIntercept>(mModel, fit->intercept);
    SetModelParam<ModelParam::CuvetteSlope>(mModel, fit->slope);
    SetModelParam<ModelParam::ApplyCuvetteCalibration>(mModel, true);
    mModel->CommitChange();
}

void CuvetteView::CmEnable() {
    mTyping.TakeNow();
    if (!mModel)
        return;
    const bool checked = mEnable->GetCheck() == BST_CHECKED;
    TarvikDocument* document = ModuleDocument();
    // A refused click takes the check mark back and leaves the model as it was.
    if (checked && (document == nullptr || !IsVolumeCalibrationApplicable(*document))) {
        mEnable->Uncheck();
        return;
    }
    // An applied line needs numbers, so empty values get a start in base units: 1e-06 L per unit
    // of conductance, which shows as 1 with microlitres and an unprefixed unit, and an intercept
    // of 0. Clearing the box leaves the stored values alone.
    if (checked && IsNaN(GetModelParam<ModelParam::CuvetteSlope>(mModel)))
        SetModelParam<ModelParam::CuvetteSlope>(mModel, 1e-06);
    if (checked && IsNaN(GetModelParam<ModelParam::CuvetteIntercept>(mModel)))
        SetModelParam<ModelParam::CuvetteIntercept>(mModel, 0.0);
    SetModelParam<ModelParam::ApplyCuvetteCalibration>(mModel, checked);
    mModel->CommitChange();
}

void CuvetteView::StoreTyped(OWL::TEdit& edit, bool slope) {
    if (!mModel || !mLayoutReady)
        return;
    // The commit below brings the change notice back to OnCalibrationApplied, which skips
    // ShowEquation while this is set. Without it the text would be rewritten under the user's
    // caret.
    mStoringTyped = true;
    const double typed = ParsedText(edit.GetText());
    const double volume = VolumeScale(), conductance = Ovo::SiPrefixScale(mConductanceUnit.prefix);
    // The reverse of ShowEquation: a slope typed as 5 in microlitres per millisiemens is stored as
    // 5 * 1e-6 / 1e-3 = 5e-3. NaN from the number reader is stored as it is, so the value counts
    // as empty.
    const double base = IsNaN(typed) ? typed : slope ? typed * volume / conductance : typed * volume;
    if (slope)
        SetModelParam<ModelParam::CuvetteSlope>(mModel, base);
    else
        SetModelParam<ModelParam::CuvetteIntercept>(mModel, base);
    mModel->CommitChange();
    mStoringTyped = false;
}

void CuvetteView::SlopeTyped() {
    Typed(*mSlope, true);
}

void CuvetteView::InterceptTyped() {
    Typed(*mIntercept, false);
}

// While the calibration is applied, a value stored reruns the analysis: it is stored once the typing
// is complete.
void CuvetteView::Typed(OWL::TEdit& edit, bool slope) {
    // The callback keeps references to the view and the edit and may run after this method has
    // returned, so both must still exist then.
    mTyping.Changed(edit.GetHandle(), mModel && GetModelParam<ModelParam::ApplyCuvetteCalibration>(mModel),
                    [this, &edit, slope] { StoreTyped(edit, slope); });
}

void CuvetteView::StoreTypedNow() {
    // Reached when either edit loses the focus, so a value typed and left is not kept waiting.
    mTyping.TakeNow();
}

// Needs mModel to be set; OnCalibrationApplied tests it before the call. Base values are turned
// into the units shown, and a NaN is passed on unscaled.
void CuvetteView::ShowEquation() {
    const double slope = GetModelParam<ModelParam::CuvetteSlope>(mModel),
                 intercept = GetModelParam<ModelParam::CuvetteIntercept>(mModel);
    const double volume = VolumeScale(), conductance = Ovo::SiPrefixScale(mConductanceUnit.prefix);
    RefreshWindowTextFromDouble(mSlope->GetHandle(), IsNaN(slope) ? slope : slope * conductance / volume);
    RefreshWindowTextFromDouble(mIntercept->GetHandle(), IsNaN(intercept) ? intercept : intercept / volume);
}

// null: everything.
void CuvetteView::OnCalibrationApplied(const ModelParamsChangedData* data) {
    // Notices about other models are dropped here. SetupWindow passes null to fill the controls
    // for the first time.
    if (!mLayoutReady || !mModel || (data != nullptr && data->model != mModel.get()))
        return;
    // Setting the check mark from code sends no click notice, so this does not run CmEnable and
    // write back to the model.
    mEnable->SetCheck(GetModelParam<ModelParam::ApplyCuvetteCalibration>(mModel) ? BST_CHECKED
                                                                                 : BST_UNCHECKED);
    UpdateControlStates();
    if (!mStoringTyped)
        ShowEquation();
    if (mManager)
        mManager->ColumnsChanged(0);
    OnDocumentDataChanged(0);
}

void CuvetteView::OnStepMessage(const StepMessageRaisedData* data) {
    // The message is shown only when it concerns the cuvette model; the icon stays until
    // OnModelReady clears it for the same model.
    if (data != nullptr && mModel && data->model == mModel.get())
        mError->SetError(data->caption, data->message, true);
}

void CuvetteView::OnModelReady(const ModelNoticeData* data) {
    if (data != nullptr && mModel && data->model == mModel.get())
        mError->SetError(Ovo::String(), Ovo::String(), false);
}

void CuvetteView::OnHostStateChanged() {
    UpdateControlStates();
    UpdateSetFromSelectionState();
}

void CuvetteView::OnHostSelectionChanged() {
    UpdateSetFromSelectionState();
}

void CuvetteView::UpdateControlStates() {
    if (!mLayoutReady || !mModel)
        return;
    const bool busy = Busy(), applied = GetModelParam<ModelParam::ApplyCuvetteCalibration>(mModel),
               workflow = WorkflowInUse();
    // Apply needs a fit and an idle host, and is hidden in the guided workflow. The equation's
    // labels and edits are usable only while the calibration is applied, whereas the check box
    // stays usable so that it can be switched on.
    mApply->EnableWindow(mCalculated && !busy);
    mApply->ShowWindow(mCalculated && !workflow ? SW_SHOW : SW_HIDE);
    mEnable->EnableWindow(!busy);
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{mVolumeLabel.get(), mTimesLabel.get(),
                                                                      mSlope.get(), mIntercept.get()})
        control->EnableWindow(!busy && applied);
    for (OWL::TWindow* control : std::initializer_list<OWL::TWindow*>{
             mEnable.get(), mVolumeLabel.get(), mTimesLabel.get(), mSlope.get(), mIntercept.get()})
        control->ShowWindow(workflow ? SW_HIDE : SW_SHOW);
    // LayOut records the state it was made for in mWorkflowLaidOut, so this runs once per change
    // and not at each update.
    if (workflow != mWorkflowLaidOut)
        LayOut(); // the equation row shows or goes: the strip may wrap or unwrap
}

// --- Layout ---------------------------------------------------------------------------------------------

void CuvetteView::EvSize(UINT kind, const OWL::TSize& size) {
    // An empty size, as for a minimized window, folds the table away and skips LayOut, so the last
    // band, graph position and wrapping are kept for when the view returns.
    if (size.cx == 0 && size.cy == 0) {
        if (mManager)
            mManager->PositionView(0, 0, 0, 0, 0, 0, 0, 0);
        TitledView::EvSize(kind, size);
        return;
    }
    // LayOut has to come before the base handler, because GetGraphInsets works from the fields it
    // sets.
    LayOut();
    TitledView::EvSize(kind, size);
    RepaintGraph();
}

// The graph's scales are windows of their own, which a graph moved and resized at once (below the
// table) left drawn for its old size: they are painted again with it.
void CuvetteView::RepaintGraph() {
    if (GraphWindow() != nullptr && GraphWindow()->GetHandle() != nullptr)
        RedrawWindow(GraphWindow()->GetHandle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The row numbers' strip, the columns fitted to their titles with a pixel between them, the vertical
// scroll bar and the frame.
int CuvetteView::TableWidthWanted(int rowNumbers) const {
    int width = rowNumbers + GetSystemMetrics(SM_CXVSCROLL) + 4;
    // Column 0 is the number strip, already counted in rowNumbers. Without readings two columns
    // remain, the volume and the blank reading: a strip of 40, a scroll bar of 17 and two titles
    // of 90 give 40 + 17 + 4 + 2 * 91 = 243.
    if (mData != nullptr)
        for (DWORD column = 1; column < mData->ColumnCount(); ++column)
            width += TitleFittedWidth(mData->CellText(0, column)) + 1;
    return width;
}

// The table at the left above "Set From Selection" and "Delete Row...", the calculated relation in its
// box below them, the equation row in the strip along the bottom; the graph takes the band at the
// right, narrowed down to a floor where the table's column titles would otherwise be cut. In a view
// too narrow for both (tiled), the table takes the whole width and the graph goes below it, unless the
// band left beside the table still gives the graph more room (a low view); the row numbers' strip
// gives up its spare width last.
void CuvetteView::LayOut() {
    if (!mLayoutReady)
        return;
    const OWL::TRect client = GetClientRect();
    const int w = client.Width(), h = client.Height();
    constexpr int kMargins = 15;                // 8 left of the table, 7 between the table and the graph band
    constexpr int kTableTop = 8, kBetween = 16; // the table's top; between the table and a graph below
    int rowNumbers = RowNumberStripWidth();
    // What is left for the graph once the table has its wanted width: 1000 - 15 - 400 = 585. It
    // can be negative in a narrow view.
    const int beside = w - kMargins - TableWidthWanted(rowNumbers);
    // The equation row: "Enable cuvette calibration", then the equation, each label as wide as its
    // text; a second row of the strip takes the equation where the view is too narrow for both.
    const Ovo::Unit volume = GetYUnit();
    // The label gets its text before the equation is placed, since a wrapped row is fitted to the
    // measured text.
    Ovo::OFormatStringStream label(LoadViewTitle(kVolumeFormat));
    label << Ovo::String(volume.Text());
    mVolumeLabel->SetWindowText(label.str().c_str());
    constexpr int kEnableLeft = 40, kEnableWidth = 170, kEquationGap = 4;
    mWorkflowLaidOut = WorkflowInUse();
    // Measured at full label widths, the equation takes 98 + 59 + 108 + 59 + 12 = 336 pixels; with
    // 40 + 170 + 4 before it, the row wraps in a view narrower than 550. In the guided workflow
    // the row is hidden and does not wrap.
    const bool wrapped = !mWorkflowLaidOut &&
                         kEnableLeft + kEnableWidth + kEquationGap + PlaceEquation(0, 0, false, false) > w;
    if (wrapped != mEquationWrapped) {
        mEquationWrapped = wrapped;
        Invalidate(true); // the strip's height
    }
    const int lift = wrapped ? kStripRow : 0;
    const int room = std::max(0, h - kBelowGraph - lift - kTableTop);
    // A graph below takes what the table's rows and a blank line leave, at least half of the room; a
    // graph beside the table has the view's height less its 8 and 40 pixels of insets.
    const int tableRows = mData != nullptr ? static_cast<int>(mData->RowCount()) : 0;
    // Half the room is the most the table gets; with few rows it takes less and the graph gains.
    // For a height of 600 without wrapping, room is 437, the table gets at most 218 and the graph
    // at least 203.
    const int tableBelow = std::min(room / 2, (tableRows + 1) * TVF_Grid::GridPane::kRowHeight + 8);
    const int graphBelow = room - tableBelow - kBetween;
    // Between the two band limits the graph goes where its shorter side is longer. With 200 beside
    // and a height of 300, the shorter side beside is min(200, 252) = 200, while below there is
    // less than 137 - 16 = 121, so it stays beside. Under the lower limit it goes below in any
    // case.
    const bool below = beside < kNarrowestGraphBand &&
                       (beside < kNarrowestBesideBand || std::min(beside, h - 48) < std::min(w, graphBelow));
    int table = 0, height = room;
    if (below) {
        table = std::max(0, w - 16);
        height = tableBelow;
        mGraphBand = w;
        mGraphTop = kTableTop + tableBelow + kBetween;
        // The strip narrows to its digits where the columns' titles need its spare width.
        const int digits = TitleFittedWidth(Ovo::String(u"000"));
        // Takes the missing width from the strip: 60 wide, with 320 wanted and 300 there, becomes
        // 40. The floor is the width of three digits, and the inner min keeps it from exceeding
        // the upper bound, which std::clamp requires.
        rowNumbers = std::clamp(rowNumbers - (TableWidthWanted(rowNumbers) - table),
                                std::min(digits, rowNumbers), rowNumbers);
    } else {
        // Width beyond kGraphBand goes to the table instead of the graph.
        mGraphBand = std::clamp(beside, kNarrowestBesideBand, kGraphBand);
        // Zero marks the graph as standing beside the table for GetGraphInsets and
        // PaintBackground.
        mGraphTop = 0;
        table = std::max(0, w - kMargins - mGraphBand);
    }
    // The calculation box and the result keep at least this base width when the table gets
    // narrower.
    const int left = std::max(60, table);
    if (mManager)
        mManager->PositionView(0, 8, kTableTop, table, height, rowNumbers, kFitColumnToTitle, 0);
    // "Delete Row..." ends at the table's right edge and keeps clear of "Set From Selection" in a
    // narrow view.
    constexpr int kSetLeft = 8, kSetWidth = 115, kGap = 8, kDeleteWidth = 96;
    // A wrapped equation lifts everything between the table and the strip by one row, so the
    // controls are placed from here and not from h.
    const int bottom = h - lift;
    mSetFromSelection->MoveWindow(kSetLeft, bottom - 147, kSetWidth, 23, true);
    // A table 300 wide puts the button at 300 + 10 - 96 = 214; at 200 that would be 114, over its
    // neighbour, so it stops at 8 + 115 + 8 = 131.
    mDeleteRow->MoveWindow(std::max(kSetLeft + kSetWidth + kGap, table + 10 - kDeleteWidth), bottom - 147,
                           kDeleteWidth, 23, true);
    mCalculationBox->MoveWindow(8, bottom - 116, left, 16, true);
    mResult->MoveWindow(16, bottom - 96, std::max(0, left - 16), 32, true);
    mApply->MoveWindow(std::max(16, left + 8 - 75), bottom - 60, 75, 23, true);
    const int row = h - 24;
    // When wrapped, the check box moves up to h - 50 and the equation has the bottom row at h - 24
    // to itself, starting at the same left edge of 40.
    mEnable->MoveWindow(kEnableLeft, row - lift, kEnableWidth, 20, true);
    PlaceEquation(wrapped ? kEnableLeft : kEnableLeft + kEnableWidth + kEquationGap, row, true, wrapped);
}

// "Volume [ unit ] = (", the slope, "x Conductance) +", the intercept and the error icon from x along
// the row at y, the labels at their full widths or (fitted) no wider than their texts; the width they
// take.
int CuvetteView::PlaceEquation(int x, int y, bool move, bool fitted) {
    constexpr int kEdit = 55, kGap = 2, kEditGap = 4, kIcon = 12, kVolumeWidth = 96, kTimesWidth = 106;
    const HFONT font = ViewTitleFont();
    // Fitting can narrow a label but not widen it past its full width, so a long unit text is cut
    // and does not push the edits along.
    const auto width = [&](int id, int full) {
        return fitted ? std::min(full, MeasureControlText(id, font) + kGap) : full;
    };
    const int volume = width(kVolumeLabel, kVolumeWidth), times = width(kTimesLabel, kTimesWidth);
    const int start = x;
    const auto place = [&](OWL::TWindow& control, int width, int dy, int height, int gap) {
        if (move)
            control.MoveWindow(x, y + dy, width, height, true);
        // x advances whether or not the control is moved, so measuring and placing go through the
        // same sums and cannot disagree.
        x += width + gap;
    };
    place(*mVolumeLabel, volume, 3, 16, kGap);
    place(*mSlope, kEdit, 0, 21, kEditGap);
    place(*mTimesLabel, times, 3, 16, kGap);
    place(*mIntercept, kEdit, 0, 21, kEditGap);
    if (move)
        mError->MoveWindow(x, y + 4, kIcon, kIcon, true);
    // x has moved past the last gap, so adding the icon gives the full extent from the start.
    return x + kIcon - start;
}

} // namespace Tarvik
