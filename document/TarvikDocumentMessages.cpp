// The document's handlers of the automation messages that change calibrations,
// regressions, the table selection and the view layout, and the ones that take
// calibration points and parallel conductances from the analysis.

#include "document/TarvikDocument.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "core/MsgData.h"
#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "core/OFormatStringStream.h"
#include "core/ScaledValue.h"
#include "document/DocumentUi.h"
#include "document/UnitUpdate.h"
#include "document/ViewWalkers.h"
#include "module/HostServices.h"
#include "module/ModalOwner.h"
#include "module/ModuleInstance.h"
#include "module/SendDocMessage.h"
#include "platform/user/icon_api.h"
#include "platform/user/input_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/window_api.h"
#include "platform/vantrel/HostApplication.h"
#include "platform/vantrel/HostViews.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/VolumeCalibrator.h"
#include "workflow/WorkflowSetup.h"
#include "workflow/WorkflowSteps.h"

namespace Tarvik {

namespace {

// A text equal to the word ignoring ASCII case, over the whole of both.
bool IsWord(const Ovo::String& text, std::u16string_view word) {
    const std::u16string value = text.ToU16String();
    // Unequal lengths are refused before the loop, which can then index both texts with one
    // counter; "Linear " with a trailing space fails here.
    if (value.size() != word.size())
        return false;
    // Folds A to Z alone, so a letter outside ASCII has to match exactly. The cast is needed
    // because the arithmetic on char16_t is done in int.
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    for (std::size_t i = 0; i < value.size(); ++i)
        if (lower(value[i]) != lower(word[i]))
            return false;
    return true;
}

// The empty parallel conductance: the NaN whose high word is 0x7FF87000.
double EmptyValue() {
    const std::uint64_t bits = 0x7FF8700000000000ull;
    double value = 0.0;
    // Copying the bytes keeps this exact NaN pattern. A NaN compares unequal even to itself, so
    // code that looks for the empty value needs std::isnan or the bits, not ==.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// --- Calibrations ---------------------------------------------------------------------------------

bool TarvikDocument::SetUpVolumeChannel() {
    // The calibrator and the channel of the set-up model decide the update. The calibration
    // handlers return this result from the function they give to ApplyCalibrationChange, after
    // they have committed the model.
    return UpdateChannelUnits(
        *mVolumeCalibrator, HostDataInterface(),
        static_cast<std::int32_t>(GetModelParam<ModelParam::VolumeChannel>(FindModel())), *this);
}

// The box is modal: the caller goes on only after the user has closed it, and messages are handled
// meanwhile. Callers should therefore have the models in a settled state first.
void TarvikDocument::ShowCalibrationRefusal(const Ovo::String& caption, const Ovo::String& text) {
    MessageBoxW(GetModalOwnerWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
}

// Checks whether a new volume calibration may be applied, before any model is touched. A missing
// channel and an unsuitable unit are reported here; when IsVolumeCalibrationApplicable refuses,
// this method adds no message of its own.
bool TarvikDocument::CanApplyVolumeCalibration(bool cuvette) {
    constexpr UINT kCannotApply = 410, kNoVolumeChannel = 470, kNotConductance = 471;
    const std::uint32_t channel = GetVolumeChannel();
    // This test has to come first, since the channel number is used as an index further down and
    // kNoChannel is not one.
    if (channel == WorkflowSetup::kNoChannel) {
        ShowCalibrationRefusal(LoadModuleString(kCannotApply), LoadModuleString(kNoVolumeChannel));
        return false;
    }
    if (!IsVolumeCalibrationApplicable(*this))
        return false;
    // The unit matters to the cuvette calibration alone, whose slope is per conductance unit; a
    // saline calibration is accepted at this point.
    if (!cuvette)
        return true;
    const Ovo::Unit unit = mVolumeCalibrator->GetConductanceUnit(static_cast<std::int32_t>(channel));
    // Only units recognised as volume or pressure are refused. A channel with some other unit
    // passes, even if that unit is not a conductance.
    if (!IsVolumeUnit(unit) && !IsPressureUnit(unit))
        return true;
    Ovo::OFormatStringStream text(LoadModuleString(kNotConductance));
    // Channels are counted from 0 in the code and from 1 for the user, so channel 2 is shown as 3.
    // EndArgument closes the number before the unit text follows as the next argument.
    text << static_cast<std::int32_t>(channel) + 1;
    text.EndArgument();
    text << Ovo::String(unit.Text());
    ShowCalibrationRefusal(LoadModuleString(kCannotApply), text.str());
    return false;
}

// Ends a change whose values the caller has already set on the model: no status text means commit,
// a text means roll back and show it. True means the values are accepted, even when the commit
// found nothing to change.
bool TarvikDocument::CommitCalibration(const ModelPtr& model) {
    // Read while the new values are still pending, because the status has to judge them and not
    // the values that a rollback brings back.
    StepMessage message = model->GetStepStatusMessage();
    if (!message.HasMessage() || message.Message().IsEmpty()) {
        model->CommitChange(); // false when the values were there already
        return true;
    }
    // The rollback comes before the modal box, so nothing that runs while the box is open meets
    // the refused values.
    model->RollbackChange();
    ShowCalibrationRefusal(message.Caption(), message.Message());
    return false;
}

// A model that already holds the calibration applied (a step dialog or a view applied it, or the settings
// were loaded) only has its channel set up; a new calibration is checked first.
HRESULT TarvikDocument::OnApplySalineCalibration(double vp) {
    const ModelPtr held = GetModel(kSalineModel);
    // Both parts are needed: the same number with the calibration switched off counts as new and
    // goes through the checks.
    const bool echo = GetModelParam<ModelParam::ApplySalineCalibration>(held) &&
                      ApproxEqual(GetModelParam<ModelParam::SalineParallelConductance>(held), vp);
    if (!echo && !CanApplyVolumeCalibration(false))
        return S_FALSE;
    // Set through a reference from inside the function below, and only once the commit is
    // accepted. The HRESULT thus reports whether the calibration was taken, not what
    // SetUpVolumeChannel returned.
    bool applied = false;
    ApplyCalibrationChange([&] {
        const ModelPtr saline = GetModel(kSalineModel);
        // The value and the switch are set together before CommitCalibration, so the status is
        // judged on the pair and a refusal rolls back both.
        SetModelParam<ModelParam::SalineParallelConductance>(saline, vp);
        SetModelParam<ModelParam::ApplySalineCalibration>(saline, true);
        if (!CommitCalibration(saline))
            return false;

        applied = true;
        return SetUpVolumeChannel();
    });
    return applied ? S_OK : S_FALSE;
}

// Clears the switch and leaves the stored parallel conductance, so the value is still there
// afterwards. No status is checked, as nothing new is being applied, and the channel is set up
// again after the commit.
HRESULT TarvikDocument::OnDisableSalineCalibration() {
    ApplyCalibrationChange([&] {
        const ModelPtr saline = GetModel(kSalineModel);
        SetModelParam<ModelParam::ApplySalineCalibration>(saline, false);
        saline->CommitChange();
        return SetUpVolumeChannel();
    });
    return S_OK;
}

// Slope in microlitres per unprefixed conductance unit and intercept in microlitres, stored in litres.
HRESULT TarvikDocument::OnApplyCuvetteCalibration(double slope, double intercept) {
    constexpr std::int32_t kMicro = 6, kUnity = 8;
    // With scales of 1e-6 for micro and 1 for unity, a slope of 2 becomes 2e-6 litres per unit and
    // an intercept of 5 becomes 5e-6 litres.
    const double volumeSlope = slope * Ovo::PrefixCodeScale(kMicro) / Ovo::PrefixCodeScale(kUnity);
    const double volumeIntercept = intercept * Ovo::PrefixCodeScale(kMicro);
    const ModelPtr held = GetModel(kCuvetteModel);
    // The comparison uses the converted values, because the model holds litres; the arguments as
    // received would not match. ApproxEqual absorbs the rounding of the conversion.
    const bool echo = GetModelParam<ModelParam::ApplyCuvetteCalibration>(held) &&
                      ApproxEqual(GetModelParam<ModelParam::CuvetteSlope>(held), volumeSlope) &&
                      ApproxEqual(GetModelParam<ModelParam::CuvetteIntercept>(held), volumeIntercept);
    if (!echo && !CanApplyVolumeCalibration(true))
        return S_FALSE;
    bool applied = false;
    ApplyCalibrationChange([&] {
        const ModelPtr cuvette = GetModel(kCuvetteModel);
        // All three values are pending before the check, so a refusal cannot leave a new slope
        // beside an old intercept.
        SetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette, true);
        SetModelParam<ModelParam::CuvetteSlope>(cuvette, volumeSlope);
        SetModelParam<ModelParam::CuvetteIntercept>(cuvette, volumeIntercept);
        if (!CommitCalibration(cuvette))
            return false;
        applied = true;
        return SetUpVolumeChannel();
    });
    return applied ? S_OK : S_FALSE;
}

// As with saline, the slope and intercept stay in the model and just the switch is cleared.
HRESULT TarvikDocument::OnDisableCuvetteCalibration() {
    ApplyCalibrationChange([&] {
        const ModelPtr cuvette = GetModel(kCuvetteModel);
        SetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette, false);
        cuvette->CommitChange();
        return SetUpVolumeChannel();
    });
    return S_OK;
}

// --- Regressions ----------------------------------------------------------------------------------

HRESULT TarvikDocument::OnShowESPVRegression(bool show) {
    const ModelPtr loopView = GetModel(kLoopViewModel);
    SetModelParam<ModelParam::ShowEsRelation>(loopView, show);
    loopView->CommitChange();
    return S_OK;
}

HRESULT TarvikDocument::OnShowEDPVRegression(bool show) {
    const ModelPtr loopView = GetModel(kLoopViewModel);
    SetModelParam<ModelParam::ShowEdRelation>(loopView, show);
    loopView->CommitChange();
    return S_OK;
}

// An unknown text leaves the type as it was.
HRESULT TarvikDocument::OnSetESPVRegressionType(const Ovo::String& type) {
    const ModelPtr loopView = GetModel(kLoopViewModel);
    // Case is ignored, so "LINEAR" gives 0 and "quadratic" gives 1. "Exponential" is not a type of
    // this relation and changes nothing.
    if (IsWord(type, u"Linear"))
        SetModelParam<ModelParam::EsRelationType>(loopView, 0);
    else if (IsWord(type, u"Quadratic"))
        SetModelParam<ModelParam::EsRelationType>(loopView, 1);
    loopView->CommitChange();
    return S_OK;
}

// Type 1 means exponential here but quadratic for the other relation, so the two numbers must not
// be exchanged. "Quadratic" is unknown here and leaves the type alone.
HRESULT TarvikDocument::OnSetEDPVRegressionType(const Ovo::String& type) {
    const ModelPtr loopView = GetModel(kLoopViewModel);
    if (IsWord(type, u"Linear"))
        SetModelParam<ModelParam::EdRelationType>(loopView, 0);
    else if (IsWord(type, u"Exponential"))
        SetModelParam<ModelParam::EdRelationType>(loopView, 1);
    loopView->CommitChange();
    return S_OK;
}

// --- The table ------------------------------------------------------------------------------------

// Row r of the table is loop r of the loop data: the loops are counted without the events that close
// a block, which is the index every view and SelectedLoop use.
HRESULT TarvikDocument::OnTableRowSelected(std::uint32_t row) {
    const EventStats* stats = mData->GetVChanData().GetStats();
    // With 5 included loops, rows 0 to 4 pass and row 5 is ignored. Without statistics no row is
    // valid. An ignored row still returns S_OK.
    if (stats == nullptr || row >= static_cast<std::uint32_t>(stats->included()))
        return S_OK;
    // Raised before the message goes out, so a handler that runs during the send already finds it
    // set.
    mChangeFlags |= kTableRowSelected;
    SendDocMessage(
        Ovo::MakeMsgData1<std::int32_t>(DocMsgId<DocMsg::SelectLoop>(), static_cast<std::int32_t>(row)),
        *this, Target(), 0);
    return S_OK;
}

// Created on first use and then kept by the document. Adopt takes over the reference the factory
// returns, and the caller gets a borrowed pointer that it must not release. Without a factory the
// result is null, and the next call tries again.
IUnknown* TarvikDocument::GetTableViewManager() {
    if (!mTableViewManager)
        if (const DocumentUi& ui = GetDocumentUi(); ui.createTableViewManager != nullptr)
            mTableViewManager = ComPtr<IUnknown>::Adopt(ui.createTableViewManager());
    return mTableViewManager.Get();
}

// Follows the same create-once and ownership rules as the view manager, but the object is made for
// this particular document.
IUnknown* TarvikDocument::GetHemodynamicsTableData() {
    if (!mHemodynamicsTableData)
        if (const DocumentUi& ui = GetDocumentUi(); ui.createHemodynamicsTableData != nullptr)
            mHemodynamicsTableData = ComPtr<IUnknown>::Adopt(ui.createHemodynamicsTableData(*this));
    return mHemodynamicsTableData.Get();
}

HRESULT TarvikDocument::OnCopyTableToDataPad() {
    const DocumentUi& ui = GetDocumentUi();
    const HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // If the manager or the function is absent nothing is copied, yet the cursor is still restored
    // and S_OK returned.
    if (IUnknown* manager = GetTableViewManager(); manager != nullptr && ui.addSelectionToDataPad != nullptr)
        ui.addSelectionToDataPad(manager);
    SetCursor(previous);
    POINT at{0, 0};
    if (GetCursorPos(&at))
        SetCursorPos(at.x, at.y); // so that the cursor's shape is asked for again
    return S_OK;
}

// --- Calibration points from the selection -------------------------------------------------------

// The mean over the host's selection of the channel in its raw unit without prefix, when it lies
// within one record.
std::optional<double> TarvikDocument::SelectionMean(std::int32_t channel) {
    // The mean below takes its record number from the start position alone, so a selection that
    // spans records has to be turned away first.
    if (!SelectionIsWithinOneRecord(*this, channel))
        return std::nullopt;
    HostTickPosition start{INT32_MAX, INT32_MAX}, end{INT32_MAX, INT32_MAX};
    IDocumentSelection* selection = HostSelection();
    if (selection == nullptr || FAILED(selection->GetSelection(0, &start, &end)))
        return std::nullopt;
    // The calibrations take raw values in the raw unit without its prefix.
    return ChannelMeanOverRange(DocumentData(), channel, start.record, start.tick, end.tick, true) *
           RawUnitFactor(*this, channel);
}

std::optional<double> TarvikDocument::SelectionConductance() {
    const std::uint32_t channel = GetVolumeChannel();
    if (channel == WorkflowSetup::kNoChannel)
        return std::nullopt;
    // A failed mean and a NaN both end as no value, so the calibrator receives neither.
    const std::optional<double> raw = SelectionMean(static_cast<std::int32_t>(channel));
    if (!raw || std::isnan(*raw))
        return std::nullopt;
    return mVolumeCalibrator->ComputeConductance(static_cast<std::int32_t>(channel), *raw);
}

// Gives the mean as the user would read and retype it. It is divided into the displayed unit,
// formatted, parsed and scaled back: with a factor of 0.001, a mean of 0.0123456 is 12.3456, and
// if that is shown as 12.35 the result is 0.01235.
std::optional<double> TarvikDocument::SelectionPoint(std::int32_t channel) {
    const std::optional<double> mean = SelectionMean(channel);
    // A NaN skips the trip through text and is handed on as it is, unlike in SelectionConductance.
    if (!mean || std::isnan(*mean))
        return mean;
    const double factor = RawUnitFactor(*this, channel);
    return GetWindowTextAsDouble(FormatDoubleForDisplay(*mean / factor).ToWString()) * factor;
}

namespace {

// Stores the recorded value of calibration point 0 or 1.
template <ModelParam First, ModelParam Second>
void StorePoint(const ModelPtr& model, std::int32_t point, std::optional<double> value) {
    // A missing value leaves the recorded point as it was, so a failed measurement does not
    // overwrite an earlier one.
    if (!model || !value || (point != 0 && point != 1))
        return;
    if (point == 0)
        SetModelParam<First>(model, *value);
    else
        SetModelParam<Second>(model, *value);
    model->CommitChange();
}

} // namespace

HRESULT TarvikDocument::OnPressureValueFromSelection(std::int32_t point) {
    // Tested here as well as in StorePoint, because the arguments are evaluated before the call
    // and the selection would otherwise be measured for a point that does not exist.
    if (point == 0 || point == 1)
        StorePoint<ModelParam::PressureFirstRecorded, ModelParam::PressureSecondRecorded>(
            GetModel(kPressureModel), point,
            SelectionPoint(
                static_cast<std::int32_t>(GetModelParam<ModelParam::PressureChannel>(FindModel()))));
    return S_OK;
}

HRESULT TarvikDocument::OnConductanceValueFromSelection(std::int32_t point) {
    // Conductance and volume points are both measured on the volume channel; what differs is the
    // model that stores them.
    if (point == 0 || point == 1)
        StorePoint<ModelParam::ConductanceFirstRecorded, ModelParam::ConductanceSecondRecorded>(
            GetModel(kConductanceModel), point,
            SelectionPoint(static_cast<std::int32_t>(GetVolumeChannel())));
    return S_OK;
}

HRESULT TarvikDocument::OnVolumeValueFromSelection(std::int32_t point) {
    if (point == 0 || point == 1)
        StorePoint<ModelParam::VolumeFirstRecorded, ModelParam::VolumeSecondRecorded>(
            GetModel(kVolumeModel), point, SelectionPoint(static_cast<std::int32_t>(GetVolumeChannel())));
    return S_OK;
}

// --- The view layout of the workflow step ---------------------------------------------------------

HRESULT TarvikDocument::OnArrangeViews() {
    constexpr DWORD kStateFlags = 0x14, kCommandFlags = 0x114, kPlaceFlags = 0x814, kTarget = 0x100021;
    constexpr std::uint32_t kRestoredState = 0x40, kRestore = 0xF120; // SC_RESTORE
    std::vector<ViewPlacement> layout;
    BuildStepViewLayout(*this, layout);
    // A step without a layout leaves the views where they are, and no message is sent.
    if (layout.empty())
        return S_OK;
    HWND client = nullptr;
    if (IHostApplication* application = GetHostApplication())
        application->GetClientWindow(&client);
    RECT area{0, 0, 0, 0};
    if (client != nullptr)
        GetClientRect(client, &area);
    for (const ViewPlacement& entry : layout) {
        // The state and restore messages go before the placement, so that the rectangle is given
        // to a view already asked to return to its normal size.
        SendDocMessageTo(Ovo::MakeMsgData2<std::uint32_t, std::uint32_t>(kViewStateMessage, entry.viewKind,
                                                                         kRestoredState),
                         *this, Target(), kTarget, kStateFlags);
        SendDocMessageTo(
            Ovo::MakeMsgData2<std::uint32_t, std::uint32_t>(kViewCommandMessage, entry.viewKind, kRestore),
            *this, Target(), kTarget, kCommandFlags);
        const LONG width = area.right - area.left, height = area.bottom - area.top;
        // Layout edges are percentages of the client area: at a width of 1200, edges 33 and 100
        // become 396 and 1200. The multiplication must come first, since 33 / 100 is 0 in
        // integers.
        PlaceView(entry.viewKind,
                  RECT{entry.left * width / 100, entry.top * height / 100, entry.right * width / 100,
                       entry.bottom * height / 100},
                  kPlaceFlags, kTarget);
    }
    // Runs after the loop, once the placements have been sent. The temporary returned by
    // HostViewTree lives to the end of this statement and so keeps the tree's root referenced
    // during the walk.
    ForEachStepView(HostViewTree().Get(), layout, DocMsgId<DocMsg::WorkflowPanelView>());
    return S_OK;
}

// --- Parallel conductances of the saline step -----------------------------------------------------

HRESULT TarvikDocument::OnAddAnalyzedParallelConductance() {
    double intercept = 0.0, slope = 0.0, rSquared = 0.0;
    // Nothing is added while the host is busy or when no line can be fitted; the three results are
    // used only after a successful fit.
    if (IsHostBusy() || !mData->FitSalineLine(intercept, slope, rSquared))
        return S_OK;
    const double vp = RatioOverOneMinus(intercept, slope);
    // An infinite or NaN result is dropped before the saline model is touched.
    if (!std::isfinite(vp))
        return S_OK;
    const ModelPtr setup = FindModel(), saline = GetModel(kSalineModel);
    const WordPair start = GetModelParam<ModelParam::AnalysisStart>(setup),
                   end = GetModelParam<ModelParam::AnalysisEnd>(setup);
    // The record keeps where its value came from: the analysis range in the four words, the
    // included loops in members.
    BolusRecord bolus;
    bolus.members.max_load_factor(1.0f);
    bolus.members.rehash(11);
    bolus.word1 = start.first;
    bolus.word2 = start.second;
    bolus.word3 = end.first;
    bolus.word4 = end.second;
    const IntSet loops = GetModelParam<ModelParam::LoopInclusion>(GetModel(kLoopViewModel));
    bolus.members.insert(loops.begin(), loops.end());
    bolus.value = vp;
    std::vector<BolusRecord> boluses = GetModelParam<ModelParam::SalineBoluses>(saline);
    // Repeating the command on an unchanged analysis finds its own record and stops, leaving the
    // list and its selection alone.
    for (const BolusRecord& known : boluses)
        if (known == bolus)
            return S_OK;
    boluses.push_back(bolus);
    // The old flag is saved and put back rather than cleared, so a caller that had already raised
    // it keeps it. It stays raised through the commit, where observers of the model may run.
    const bool flag = mAnalysisFlag;
    mAnalysisFlag = true;
    SetModelParam<ModelParam::SalineBoluses>(saline, boluses);
    // The selection holds indexes from 0, and the new record is the last: in a list of three it is
    // {2}.
    SetModelParam<ModelParam::SelectedBoluses>(saline, IntSet{static_cast<std::int32_t>(boluses.size() - 1)});
    SetModelParam<ModelParam::SalineParallelConductance>(saline, vp);
    saline->CommitChange();
    mAnalysisFlag = flag;
    return S_OK;
}

HRESULT TarvikDocument::OnRemoveParallelConductance(std::int32_t position) {
    const ModelPtr saline = GetModel(kSalineModel);
    std::vector<BolusRecord> boluses = GetModelParam<ModelParam::SalineBoluses>(saline);
    // Positions count from 1. An empty list refuses every position, which also protects the erase
    // below.
    if (IsHostBusy() || position < 1 || position > static_cast<std::int32_t>(boluses.size()))
        return S_OK;
    boluses.erase(boluses.begin() + (position - 1));
    SetModelParam<ModelParam::SalineBoluses>(saline, boluses);
    // Whichever record was removed, the selection is emptied, the value becomes the empty NaN and
    // the calibration is switched off, all in one commit. No value derived from a removed record
    // stays applied.
    SetModelParam<ModelParam::SelectedBoluses>(saline, IntSet{});
    SetModelParam<ModelParam::SalineParallelConductance>(saline, EmptyValue());
    SetModelParam<ModelParam::ApplySalineCalibration>(saline, false);
    saline->CommitChange();
    return S_OK;
}

// The value is in the volume channel's prefixed unit; the list keeps it unprefixed, as entered by hand.
HRESULT TarvikDocument::OnEditParallelConductance(std::int32_t position, double value) {
    const ModelPtr saline = GetModel(kSalineModel);
    std::vector<BolusRecord> boluses = GetModelParam<ModelParam::SalineBoluses>(saline);
    if (IsHostBusy() || position < 1 || position > static_cast<std::int32_t>(boluses.size()))
        return S_OK;
    // This refers into the local copy of the list; the edits reach the model only through
    // SetModelParam below.
    BolusRecord& bolus = boluses[static_cast<std::size_t>(position - 1)];
    const Ovo::Unit unit = GetVolumeChannelUnit(*this);
    // A value of 2.5 in a unit with the milli prefix is stored as 0.0025; without a prefix it is
    // stored unchanged.
    bolus.value = value * (unit.prefix != 0 ? Ovo::SiPrefixScale(unit.prefix) : 1.0);
    // A typed value no longer follows from an analysis, so the range and the loops it was computed
    // from are wiped.
    bolus.word1 = bolus.word2 = bolus.word3 = bolus.word4 = BolusRecord::kUnset;
    bolus.members.clear();
    const double stored = bolus.value;
    SetModelParam<ModelParam::SalineBoluses>(saline, boluses);
    // Position 3 selects index 2. The edited value becomes the current one, while the switch that
    // applies the calibration is left as it was, unlike on removal.
    SetModelParam<ModelParam::SelectedBoluses>(saline, IntSet{position - 1});
    SetModelParam<ModelParam::SalineParallelConductance>(saline, stored);
    saline->CommitChange();
    return S_OK;
}

} // namespace Tarvik
