// Online mode and the loop markers, and the document's reactions to the host's
// messages about its recording and to its step models' notifications.

#include "document/TarvikDocument.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "analysis/EventDrawClasses.h"
#include "core/MsgData.h"
#include "core/ResourceStrings.h"
#include "core/ScaledValue.h"
#include "document/UnitUpdate.h"
#include "document/ViewWalkers.h"
#include "module/ModalOwner.h"
#include "module/SendDocMessage.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/window_api.h"
#include "platform/vantrel/HostNotices.h"
#include "platform/vantrel/ISampleBlocks.h"
#include "platform/vantrel/IVirtualChannelService.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/PressureCalibrator.h"
#include "workflow/VolumeCalibrator.h"

namespace Tarvik {

namespace {

// The one value of CurrentStep that goes with online mode: OnModelParamsChanged toggles the mode
// when the step and the mode disagree.
constexpr std::int32_t kSamplingStep = 4;
// Compared with the low byte of a reference's flags, so that an event source is not taken for a
// channel that carries the same number.
constexpr std::uint32_t kEventSourceKind = 4;

// A WordPair position holds its tick first and its record second. Comparing the members in their
// own order would rank ticks before records, hence these two accessors.
std::uint32_t Record(const WordPair& p) {
    return p.second;
}
std::uint32_t Tick(const WordPair& p) {
    return p.first;
}

} // namespace

// --- Online mode and loop markers -----------------------------------------------------------------

HRESULT TarvikDocument::OnToggleOnlineMode() {
    // Not quiet, so the user may be asked before an analysis is cleared. S_OK is returned even
    // when the user cancels and nothing changes.
    ToggleOnlineMode(false);
    return S_OK;
}

// Online data continues the analysed region only when that region reaches the end of the data; otherwise
// switching on clears the analysis (after the user agrees, or not at all when quiet) and the region starts
// at the record that sampling will create next.
void TarvikDocument::ToggleOnlineMode(bool quiet) {
    if (IsHostBusy())
        return;
    const ModelPtr setup = FindModel();
    if (!setup)
        return;
    const bool online = !GetModelParam<ModelParam::OnlineAnalysis>(setup);
    const WordPair start = GetModelParam<ModelParam::AnalysisStart>(setup),
                   end = GetModelParam<ModelParam::AnalysisEnd>(setup);
    const WordPair dataEnd = DataEnd();
    // No region means an end at or before the start within one record: start and end both at
    // record 2, tick 500, for instance. When the two records differ, the region counts as present.
    const bool noRegion = Record(start) == Record(end) && Tick(end) <= Tick(start);
    const bool analysed = GetModelParam<ModelParam::AnalysisExists>(setup);
    bool mustClear = false;
    // Only switching on can clear, and only when a non-empty analysed region ends somewhere other
    // than the data's end. An empty region or one that reaches the end goes on without a question.
    if (online && analysed && !noRegion && !(end == dataEnd)) {
        // A quiet caller gets no question and no clearing: the mode stays as it was.
        if (quiet)
            return;
        mustClear = true;
        const Ovo::String caption = LoadModuleString(174);
        Ovo::String text = LoadModuleString(22942);
        text += u"\r\nTo allow sampling, the existing analysis will be cleared and the\nanalysis region "
                u"changed to "
                u"whole channel.";
        // No parameter has been set up to here, so any answer but OK leaves the set-up and the
        // analysis untouched.
        if (MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(),
                        MB_ICONINFORMATION | MB_OKCANCEL | MB_TASKMODAL) != IDOK)
            return;
    }
    // The parameters set from here on are committed together by the single CommitChange below,
    // after the region fits the new mode.
    SetModelParam<ModelParam::OnlineAnalysis>(setup, online);
    if (!online) {
        SetModelParam<ModelParam::AnalysisStart>(setup, start);
        // Switching off replaces the open end with the data's end as read above, so the region
        // becomes finite while its start stays.
        SetModelParam<ModelParam::AnalysisEnd>(setup, dataEnd);
        WriteAnalysisFormulas();
    } else {
        // An empty region starts at the data's present end, so data already there is left out; a
        // region that reaches the end keeps its start and grows.
        WordPair newStart = noRegion ? dataEnd : start;
        if (mustClear) {
            // Reached only after the user agreed. The old channels are released before the region
            // is reset to the whole channel.
            mData->GetVChanData().ReleaseChannels();
            SetModelParam<ModelParam::AnalysisRegion>(setup, kWholeChannel);
        }
        // This overrides the start chosen above: after a clearing, or when there was no analysis,
        // only the next record onwards counts.
        if (mustClear || !analysed)
            newStart = NextRecordStart();
        SetModelParam<ModelParam::AnalysisStart>(setup, newStart);
        // Both words are open, so no tick or record limits the region while data keeps arriving.
        SetModelParam<ModelParam::AnalysisEnd>(setup, WordPair{kOpenEnd, kOpenEnd});
        SetModelParam<ModelParam::AnalysisExists>(setup, true);
    }
    EnsureSettingsLoaded();
    setup->CommitChange();
    // Collected after the change that asks for a rerun: a collection that runs to its end has read it.
    if (online)
        UpdateAnalysis(true);
    // Done for both directions, after the new mode has been committed.
    ReregisterOnlineSink();
}

// The markers move to the pressure channel, shown or not; markerChannel keeps naming the channel they were
// last drawn on by an analysis.
HRESULT TarvikDocument::OnToggleEventMarkers() {
    if (IsHostBusy())
        return S_OK;
    const ModelPtr setup = FindModel();
    if (!setup)
        return S_OK;
    const bool show = !GetModelParam<ModelParam::ShowLoopMarkers>(setup);
    SetModelParam<ModelParam::ShowLoopMarkers>(setup, show);
    // The channel last drawn on is passed along with the present pressure channel, as the two
    // differ once another pressure channel has been chosen.
    mData->GetVChanData().MoveMarkerLink(static_cast<std::int32_t>(mMarkerChannel),
                                         static_cast<std::int32_t>(GetPressureChannel()), show);
    if (!mLoading) {
        // Shown or hidden, the markers are of the same loops: the rerun asked for finds them current.
        const bool current = mLoopsCurrent;
        EnsureSettingsLoaded();
        // Put back after EnsureSettingsLoaded and before the commit, so that what follows the
        // commit sees the loops as current if they were so before.
        mLoopsCurrent = current;
    }
    setup->CommitChange();
    return S_OK;
}

// --- Host messages --------------------------------------------------------------------------------

void TarvikDocument::OnDataRemoved(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    // The arguments are not looked at: a removal anywhere in the data clears the whole analysis,
    // if there is one.
    if (GetModelParam<ModelParam::AnalysisExists>(FindModel()))
        ClearAnalysis();
}

// Channels other than pressure and volume cause no rerun.
void TarvikDocument::OnChannelSettingsChanged(std::uint32_t channel) {
    if (channel == GetPressureChannel() || channel == GetVolumeChannel())
        UpdateAnalysis(true);
}

// A channel's unit changed: calibrations built on the old unit are switched off; the analysis follows the
// new unit.
void TarvikDocument::OnUnitsChanged(std::uint32_t, std::uint32_t, std::uint32_t channel) {
    if (!mAttached)
        return;
    const auto number = static_cast<std::int32_t>(channel);
    const bool volume = channel == GetVolumeChannel(), pressure = channel == GetPressureChannel();
    // When the cached unit still matches, the calibrations stay on, but the analysis is still
    // rerun below. Otherwise the old entry is dropped before the new one is fetched.
    if (volume && !mVolumeCalibrator->Cache().IsCurrent(number)) {
        mVolumeCalibrator->Cache().Drop(number);
        mVolumeCalibrator->Cache().Fetch(number);
        if (mVolumeCalibrator->IsApplied()) {
            // Each of the five models is changed and committed on its own, so a listener can see
            // some of the flags off while others are still on.
            const auto off = [this](std::int32_t model, auto set) {
                const ModelPtr m = GetModel(model);
                set(m);
                m->CommitChange();
            };
            off(kCuvetteModel,
                [](const ModelPtr& m) { SetModelParam<ModelParam::ApplyCuvetteCalibration>(m, false); });
            off(kSalineModel,
                [](const ModelPtr& m) { SetModelParam<ModelParam::ApplySalineCalibration>(m, false); });
            off(kConductanceModel,
                [](const ModelPtr& m) { SetModelParam<ModelParam::ApplyConductanceCalibration>(m, false); });
            off(kVolumeModel,
                [](const ModelPtr& m) { SetModelParam<ModelParam::ApplyVolumeCalibration>(m, false); });
            off(kAlphaModel, [](const ModelPtr& m) { SetModelParam<ModelParam::ApplyAlpha>(m, false); });
        }
    }
    // Not an else of the volume case: a channel that serves as both pressure and volume has both
    // sets of calibrations checked.
    if (pressure && !mPressureCalibrator->Cache().IsCurrent(number)) {
        mPressureCalibrator->Cache().Drop(number);
        const ModelPtr model = GetModel(kPressureModel);
        // The model is committed only if its flag was on, so an unapplied calibration causes no
        // notification.
        if (GetModelParam<ModelParam::ApplyPressureCalibration>(model)) {
            SetModelParam<ModelParam::ApplyPressureCalibration>(model, false);
            model->CommitChange();
        }
    }
    // The rerun comes after the calibrations are off, so it does not start with the old ones still
    // applied. A channel serving as both takes this branch alone: one rerun and no DocumentChanged
    // message.
    if (pressure) {
        UpdateAnalysis(true);
    } else if (volume) {
        CallHostDocument(DocMsgId<DocMsg::DocumentChanged>(), kVolumeUnitChanged);
        UpdateAnalysis(true);
    }
}

// The first reference that names the pressure or volume channel or the ECG source decides.
void TarvikDocument::OnChannelsChanged(const ChannelsChangedData* data) {
    if (data == nullptr || data->count == 0 || !mInitialised || !mAttached || data->list == nullptr)
        return;
    VirtualChannelRef ecg; // none: (0x80000000, 0xC0000000), kind 0
    const StringPair source = GetModelParam<ModelParam::EcgEventSource>(FindModel());
    // Without a stored source name the reference stays at none, and only the pressure and volume
    // channels can match below.
    if (!source.first.IsEmpty()) {
        const auto channels =
            QueryInterfacePtr<IVirtualChannelService>(DocumentData(), IID_IVirtualChannelService);
        BSTR name = source.first.AllocBSTR();
        // A failed search may have written part of the reference, so it is set back to none.
        if (!channels || FAILED(channels->FindChannel(name, &ecg)))
            ecg = VirtualChannelRef{};
        // The BSTR was allocated here for the call and is freed whether or not the channel was
        // found.
        SysFreeString(name);
    }
    const auto kindOf = [](const VirtualChannelRef& ref) { return ref.flags & 0xFF; };
    const std::uint32_t pressure = GetPressureChannel(), volume = GetVolumeChannel();
    for (std::uint32_t i = 0; i < data->count; ++i) {
        const VirtualChannelRef& ref = data->list[i];
        const bool isEvent = kindOf(ref) == kEventSourceKind;
        const bool isChannel = !isEvent && (ref.channel == pressure || ref.channel == volume);
        // The number and the sort of source must both agree. If the ECG source is event source 3,
        // a reference to plain channel 3 does not match, because isEvent is false while the ECG's
        // kind is 4.
        const bool isEcg = ref.channel == ecg.channel && isEvent == (kindOf(ecg) == kEventSourceKind);
        if (!isChannel && !isEcg)
            continue;
        // The mark is set only from clear, by an ECG reference in a notice whose top flag bit is
        // set. If it is already set, the next deciding reference clears it.
        if (mEcgSourceLost != 0)
            mEcgSourceLost = 0;
        else if (isEcg && (data->flags & 0x80000000u) != 0)
            mEcgSourceLost = 0xFFFF;
        else
            mEcgSourceLost = 0;
        UpdateAnalysis(true);
        // Later references are not examined, so one notice asks for one rerun at most, however
        // many channels it lists.
        return;
    }
}

void TarvikDocument::OnDataRecalculated(std::uint32_t) {
    // The stored loop points go first, so that Recalculate below does not work from the old ones.
    mData->GetVChanData().ForgetLoopPoints(); // the host computed the loops afresh
    mLoopsCurrent = false;
    mData->Recalculate();
    // Flags are added to those already pending and must be set before RefreshCalculation, which
    // passes on what they name.
    mChangeFlags |= kLoopsCleared;
    RefreshCalculation();
}

void TarvikDocument::OnMarkedPositionSet(std::uint32_t first, std::uint32_t second) {
    // The marked position becomes the limit of the trace. OnMarkedPositionCleared undoes this with
    // TickPosition::None() and the same flag and refresh.
    mData->SetTraceLimit(TickPosition{static_cast<std::int32_t>(first), static_cast<std::int32_t>(second)});
    mChangeFlags |= kLoopsCleared;
    RefreshCalculation();
}

void TarvikDocument::OnMarkedPositionCleared() {
    mData->SetTraceLimit(TickPosition::None());
    mChangeFlags |= kLoopsCleared;
    RefreshCalculation();
}

// A loop marker the user activated selects its loop.
void TarvikDocument::OnEventActivated(const EventActivatedData* data) {
    const auto drawing =
        QueryInterfacePtr<IEventDrawing>(data != nullptr ? data->drawing : nullptr, IID_IEventDrawing);
    DWORD type = 0;
    // Drawings of other event classes are ignored, and so is a notice without data, since it
    // yields no drawing.
    if (!drawing || FAILED(drawing->GetTypeId(&type)) ||
        type != MsgIdClass<TarvikEventDrawGUID, kLoopEventDrawClass>::Id())
        return;
    // Set before the selection: SelectLoop refreshes when a flag is pending, so activating the
    // marker of the loop already selected still has an effect.
    mChangeFlags |= kLoopPicked;
    // Keeps its starting value when neither route below is open, and the search then runs with
    // that far position.
    HostTickPosition position{INT32_MAX, INT32_MAX};
    std::int64_t ticks = 0;
    const auto data2 = QueryInterfacePtr<IDocumentDataEx>(DocumentData(), IID_IDocumentDataEx);
    // Only an exact S_OK takes the tick-count route; other success codes go on to IEventPosition.
    // Once a tick count is given, that second route is not tried, even without the data interface.
    if (drawing->GetTickCount(&ticks) == S_OK) {
        if (data2)
            data2->PositionOfTickCount(ticks, &position);
    } else if (const auto located = drawing.Query<IEventPosition>(IID_IEventPosition)) {
        located->GetPosition(&position);
    }
    SelectLoopAt(position);
}

// --- Loop selection -------------------------------------------------------------------------------

void TarvikDocument::SelectLoopAt(const HostTickPosition& position) {
    const EventStats* stats = mData->GetVChanData().GetStats();
    // -1 selects no loop. It remains when there are no statistics or no loop lies at the position.
    std::int32_t index = -1;
    if (stats != nullptr) {
        const std::int32_t global = mData->GetVChanData().FindLoopAt(position.record, position.tick);
        // FindLoopAt counts over all events, while SelectLoop expects the loop's index in the loop
        // data, so the index is converted here.
        index = global >= 0 ? stats->RecordIndexAt(global) : -1;
    }
    SelectLoop(index);
}

// index is a loop's index in the loop data (the events that close a block are no loops); indices
// outside -1 .. loops - 1 select no loop.
HRESULT TarvikDocument::OnSelectLoop(std::int32_t index) {
    // Set even if the index turns out to be the present one, so that SelectLoop finds a flag
    // pending and the views are refreshed.
    mChangeFlags |= kSelectedLoopChanged;
    const EventStats* stats = mData->GetVChanData().GetStats();
    const std::int32_t count = stats != nullptr ? stats->included() : 0;
    // With 5 loops, -1 to 4 pass and 5 becomes -1. Without statistics the count is 0, so every
    // index becomes -1.
    SelectLoop(index >= -1 && index < count ? index : -1);
    return S_OK;
}

void TarvikDocument::SelectLoop(std::int32_t index) {
    const ModelPtr setup = FindModel();
    if (!setup)
        return;
    SetModelParam<ModelParam::SelectedLoop>(setup, index);
    // A changed loop was told with the model's change; the flags left are those of a loop chosen
    // again.
    setup->CommitChange();
    if (mChangeFlags != 0)
        RefreshCalculation();
}

// --- Model notifications --------------------------------------------------------------------------

void TarvikDocument::RefreshCalibratorFor(std::int32_t model) {
    // The cuvette and saline models have no case here: OnModelApplicable and OnModelNotApplicable
    // send messages for them instead.
    switch (model) {
    case kPressureModel:
        // The function handed over returns true only if a differing unit was passed on to the
        // channel.
        ApplyCalibrationChange([this] {
            return UpdateChannelUnits(*mPressureCalibrator, HostDataInterface(),
                                      static_cast<std::int32_t>(GetPressureChannel()), *this);
        });
        break;
    // These three steps all act on the volume channel's unit, so they share one update.
    case kConductanceModel:
    case kAlphaModel:
    case kVolumeModel:
        ApplyCalibrationChange([this] {
            return UpdateChannelUnits(*mVolumeCalibrator, HostDataInterface(),
                                      static_cast<std::int32_t>(GetVolumeChannel()), *this);
        });
        break;
    case kLoopViewModel:
        mData->Recalculate();
        break;
    default:
        break;
    }
}

void TarvikDocument::OnModelApplicable(const ModelNoticeData* data) {
    if (data == nullptr || data->model == nullptr)
        return;
    const std::int32_t id = data->model->GetModelId();
    RefreshCalibratorFor(id);
    if (id == kCuvetteModel) {
        constexpr std::int32_t kMicro = 6, kUnity = 8;
        // Slope and intercept are both rescaled between the unity and micro prefix codes before
        // they are sent. The saline conductance below goes out as stored.
        const auto micro = [](double value) {
            return RescaleValue(ScaledValue{value, Ovo::PrefixCodeScale(kUnity), 1.0}, kMicro, kUnity).value;
        };
        SendDocMessage(Ovo::MakeMsgData2(DocMsgId<DocMsg::ApplyCuvetteCalibration>(),
                                         micro(GetModelParam<ModelParam::CuvetteSlope>(*data->model)),
                                         micro(GetModelParam<ModelParam::CuvetteIntercept>(*data->model))),
                       *this, Target(), 0);
    } else if (id == kSalineModel) {
        SendDocMessage(Ovo::MakeMsgData1(DocMsgId<DocMsg::ApplySalineCalibration>(),
                                         GetModelParam<ModelParam::SalineParallelConductance>(*data->model)),
                       *this, Target(), 0);
    }
}

void TarvikDocument::OnModelNotApplicable(const ModelNoticeData* data) {
    if (data == nullptr || data->model == nullptr)
        return;
    const std::int32_t id = data->model->GetModelId();
    // A calibration applied whose own values no longer make one (no Vp chosen, as a click on another
    // row of the saline step's list leaves it on the way) is turned off below: said with those its
    // change turned off. One the change itself was to apply is refused, not turned off.
    const bool cuvette = id == kCuvetteModel, saline = id == kSalineModel;
    // For other models this stays false, so they are never recorded as turned off here.
    const bool applied = cuvette  ? GetModelParam<ModelParam::ApplyCuvetteCalibration>(*data->model)
                         : saline ? GetModelParam<ModelParam::ApplySalineCalibration>(*data->model)
                                  : false;
    const ModelParam apply =
        cuvette ? ModelParam::ApplyCuvetteCalibration : ModelParam::ApplySalineCalibration;
    // If the cuvette model started the change and its apply flag is among the changed ones, the
    // calibration was refused and is not listed. If another model started it, the calibration is
    // listed.
    if (applied && !(StartedBy() == id && StartedChanged().Test(apply)))
        CalibrationTurnedOff(id);
    RefreshCalibratorFor(id);
    // Sent whether or not the calibration was applied, after the calibrator has been refreshed.
    if (id == kCuvetteModel)
        SendAutomation(DocMsgId<DocMsg::DisableCuvetteCalibration>());
    else if (id == kSalineModel)
        SendAutomation(DocMsgId<DocMsg::DisableSalineCalibration>());
}

namespace {

// The step label of a model whose change turns calibrations off; the set-up's changes are named by
// what changed.
UINT TurnedOffCause(std::int32_t source, const ModelParamSet& changed) {
    switch (source) {
    case kConductanceModel:
        return 432;
    case kCuvetteModel:
        return 435;
    case kSalineModel:
        return 436;
    case kVolumeModel:
        return 439;
    default:
        // Reached for any model not listed above. The volume channel's change has its own label;
        // other changes share one.
        return changed.Test(ModelParam::VolumeChannel) ? 483 : 484;
    }
}

UINT StepLabel(std::int32_t model) {
    return model == kCuvetteModel ? 435 : model == kSalineModel ? 436 : 437;
}

} // namespace

void TarvikDocument::CalibrationTurnedOff(std::int32_t model) {
    // Only collected here: one change can turn off several calibrations, and ChangesSettled names
    // them in a single message.
    mTurnedOff.push_back(model);
}

void TarvikDocument::ChangesSettled() {
    std::vector<std::int32_t> turnedOff;
    // The list is emptied before anything else. Calibrations turned off while the message box is
    // open go into a fresh list, and a list that is not shown is dropped instead of turning up
    // with a later change.
    turnedOff.swap(mTurnedOff);
    if (turnedOff.empty() || mLoading || !GetModelParam<ModelParam::WorkflowInUse>(FindModel()))
        return;
    // Named once each, in the order of their steps (the models' ids follow it).
    std::sort(turnedOff.begin(), turnedOff.end());
    // unique removes only neighbouring repeats, so it relies on the sort: saline, cuvette, saline
    // becomes cuvette, saline.
    turnedOff.erase(std::unique(turnedOff.begin(), turnedOff.end()), turnedOff.end());
    std::u16string names;
    for (const std::int32_t model : turnedOff) {
        std::u16string name = LoadModuleString(StepLabel(model)).ToU16String();
        // The labels are joined inside a sentence, so their first letter is made small: "First"
        // and "Second" give "first, second".
        if (!name.empty())
            name[0] = static_cast<char16_t>(std::towlower(static_cast<wint_t>(name[0])));
        names += (names.empty() ? u"" : u", ") + name;
    }
    std::u16string text = LoadModuleString(481).ToU16String();
    const std::u16string cause =
        LoadModuleString(TurnedOffCause(StartedBy(), StartedChanged())).ToU16String();
    // %1 takes the cause and %2 the names. A text without one of the marks is shown without that
    // part.
    if (const std::size_t at = text.find(u"%1"); at != std::u16string::npos)
        text.replace(at, 2, cause);
    if (const std::size_t at = text.find(u"%2"); at != std::u16string::npos)
        text.replace(at, 2, names);
    // The extra paragraph is added once, and only if the cuvette calibration is among those turned
    // off.
    if (std::find(turnedOff.begin(), turnedOff.end(), kCuvetteModel) != turnedOff.end())
        text += u"\n\n" + LoadModuleString(482).ToU16String();
    const Ovo::String caption = LoadModuleString(480);
    MessageBoxW(GetModalOwnerWindow(), Ovo::String(text).c_str(), caption.c_str(),
                MB_ICONINFORMATION | MB_OK);
}

void TarvikDocument::OnModelParamsChanged(const ModelParamsChangedData* data) {
    if (data == nullptr || data->model == nullptr)
        return;
    // One notice can carry several changed parameters, so the tests below are independent and more
    // than one may run.
    const ModelParamSet changed = data->Changed();
    Model& model = *data->model;
    if (changed.Test(ModelParam::SelectedBoluses)) {
        const IntSet selected = GetModelParam<ModelParam::SelectedBoluses>(model);
        // A bolus is analysed only when it alone is selected; an empty or multiple selection
        // starts nothing.
        if (selected.size() == 1)
            AnalyzeBolus(*selected.begin());
    }
    if (changed.Test(ModelParam::CurrentStep) || changed.Test(ModelParam::AnalysisType)) {
        // Views are rearranged only if automatic tiling is on; the command states are refreshed
        // either way.
        if (GetModelParam<ModelParam::AutoTileViews>(GetModel(kWorkflowViewModel)))
            SendAutomation(DocMsgId<DocMsg::ArrangeViews>());
        RefreshCommandStates();
    }
    if (changed.Test(ModelParam::CurrentStep)) {
        const bool online = GetModelParam<ModelParam::OnlineAnalysis>(FindModel());
        const std::int32_t step = GetModelParam<ModelParam::CurrentStep>(model);
        // Online at step 5 switches the mode off, and offline at step 4 switches it on. Being
        // quiet, the toggle gives up without asking if an analysis would have to be cleared.
        if ((online && step != kSamplingStep) || (!online && step == kSamplingStep))
            ToggleOnlineMode(true);
    }
    if (changed.Test(ModelParam::WorkflowKind))
        ApplyCalibrationChange([this] {
            return UpdateChannelUnits(*mVolumeCalibrator, HostDataInterface(),
                                      static_cast<std::int32_t>(GetVolumeChannel()), *this);
        });
    if (changed.Test(ModelParam::LoopInclusion)) {
        const IntSet map = GetModelParam<ModelParam::LoopInclusion>(model);
        // Lives to the end of this block, so it spans both the new loop selection and the refresh.
        const TarvikData::LoopsKept kept(*mData.Get());
        mData->ApplyLoopSelection(LoopIndexSet(map.begin(), map.end()));
        mChangeFlags |= kLoopDataStale;
        RefreshCalculation();
    }
    if (changed.Test(ModelParam::EsRelationType) || changed.Test(ModelParam::EdRelationType)) {
        // The pressure-volume areas follow the new relations, and every view that shows them is told.
        mChangeFlags |= kLoopDataStale;
        RefreshCalculation();
    }
    if (changed.Test(ModelParam::SelectedLoop)) {
        // SelectLoop's commit leads here when the loop really changed; choosing the same loop
        // again is covered by SelectLoop's own refresh.
        mChangeFlags |= kSelectedLoopChanged;
        RefreshCalculation();
    }
    if (changed.Test(ModelParam::WorkflowInUse)) {
        RefreshCommandStates();
        // The workflow views are walked only when the workflow has been switched off; switching it
        // on just refreshes the command states.
        if (!GetModelParam<ModelParam::WorkflowInUse>(FindModel()))
            ForEachWorkflowView(HostViewTree().Get(), DocMsgId<DocMsg::WorkflowPanelView>());
    }
}

// --- Saline boluses -------------------------------------------------------------------------------

// A bolus index comes from the stored settings: anything outside the list is ignored.
void TarvikDocument::AnalyzeBolus(std::int32_t index) {
    const std::vector<BolusRecord> boluses = GetModelParam<ModelParam::SalineBoluses>(GetModel(kSalineModel));
    if (index < 0 || index >= static_cast<std::int32_t>(boluses.size()))
        return;
    const BolusRecord& bolus = boluses[static_cast<std::size_t>(index)];
    // The words are taken in swapped pairs: word2 and word1 make the start, word4 and word3 the
    // end.
    const HostTickPosition start{static_cast<LONG>(bolus.word2), static_cast<LONG>(bolus.word1)};
    const HostTickPosition end{static_cast<LONG>(bolus.word4), static_cast<LONG>(bolus.word3)};
    // A bolus without extent is neither selected nor analysed.
    if (start.record == end.record && start.tick == end.tick)
        return;
    if (IRecordingView* view = HostView()) {
        // A reference of its own keeps the view alive through both selection calls.
        const ComPtr<IRecordingView> held(view);
        // The low bound lies above the high one, so the range holds no value.
        const double range[2] = {HUGE_VAL, -HUGE_VAL};
        const SelectionKind kind;
        held->SelectValueRange(static_cast<LONG>(GetVolumeChannel()), range);
        held->SelectRange(0, &kind, start, end);
    }
    if (!mAnalysisFlag)
        ScrollToBolus(start, end);
    // The bolus's members are loop indices, so they are applied only once the analysis of its
    // range has succeeded.
    if (!AnalyzeNow())
        return;
    const ModelPtr loopView = GetModel(kLoopViewModel);
    SetModelParam<ModelParam::LoopInclusion>(loopView, bolus.members);
    // The change of LoopInclusion is what makes OnModelParamsChanged apply the selection to the
    // loop data.
    loopView->CommitChange();
}

// The recording view shows the bolus's middle when it lies in one record, else its start.
void TarvikDocument::ScrollToBolus(HostTickPosition start, const HostTickPosition& end) {
    // Ticks can be compared only within one record: 1000 to 3000 gives 2000. The start is a copy,
    // so the caller's position does not move.
    if (start.record == end.record)
        start.tick = start.tick + (end.tick - start.tick) / 2;
    constexpr DWORD kTimePosition = 0x801E0000;
    if (IRecordingView* view = HostView())
        view->ShowPosition(start, kTimePosition, 0, 0, 1);
}

} // namespace Tarvik
