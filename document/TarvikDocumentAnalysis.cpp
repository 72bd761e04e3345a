// The document's analysis driver: from the set-up model's region to the formula texts in the
// host's virtual channels, and from the loop events the host computes to the loop data.

#include <algorithm>
#include <climits>
#include <new>

#include "analysis/ChannelOperations.h"
#include "core/MsgData.h"
#include "core/ResourceStrings.h"
#include "document/ChannelTicks.h"
#include "document/CuvetteSelection.h"
#include "document/FormulaTexts.h"
#include "document/TarvikDocument.h"
#include "document/UnitUpdate.h"
#include "module/MessageIds.h"
#include "module/ModalOwner.h"
#include "module/ModuleInstance.h"
#include "module/ProgressIndicator.h"
#include "module/SendDocMessage.h"
#include "platform/user/msgbox_api.h"
#include "platform/vantrel/HostDocObject.h"
#include "platform/vantrel/IChannelCalc.h"
#include "platform/vantrel/IDocumentEvents.h"
#include "platform/vantrel/IVirtualChannelService.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/PressureCalibrator.h"
#include "workflow/VolumeCalibrator.h"

namespace Tarvik {

namespace {

WordPair FromHost(const HostTickPosition& p) {
    return {static_cast<std::uint32_t>(p.tick), static_cast<std::uint32_t>(p.record)};
}

std::int32_t Record(const WordPair& p) {
    return static_cast<std::int32_t>(p.second);
}

std::int32_t Tick(const WordPair& p) {
    return static_cast<std::int32_t>(p.first);
}

// Positions order by record, then tick.
bool Before(const WordPair& a, const WordPair& b) {
    return Record(a) != Record(b) ? Record(a) < Record(b) : Tick(a) < Tick(b);
}

} // namespace

bool TarvikDocument::GetAnalysisRegion(WordPair* start, WordPair* end, bool* wholeChannel) {
    const ModelPtr setup = FindModel();
    if (start != nullptr)
        *start = GetModelParam<ModelParam::AnalysisStart>(setup);
    if (end != nullptr)
        *end = GetModelParam<ModelParam::AnalysisEnd>(setup);
    if (wholeChannel != nullptr)
        *wholeChannel = GetModelParam<ModelParam::AnalysisRegion>(setup) == kWholeChannel;
    return GetModelParam<ModelParam::AnalysisExists>(setup);
}

// An end the host cannot tell is an open end, up to whatever data there is.
WordPair TarvikDocument::DataEnd() {
    HostTickPosition end{0, 0};
    if (ISampleBlocks* data = HostDataInterface();
        data == nullptr || FAILED(data->GetDataEnd(kDataEndRecorded, &end)))
        return {kOpenEnd, kOpenEnd};
    return FromHost(end);
}

// Where online data will start: the record after the last one, or the first record of a document
// without data (or whose end the host cannot tell). A last record without samples (its sampling stopped
// before the first came) is sampled again in its place.
WordPair TarvikDocument::NextRecordStart() {
    const WordPair dataEnd = DataEnd();
    LONG records = 0;
    ISampleBlocks* data = HostDataInterface();
    if (data == nullptr || FAILED(data->GetRecordTotal(0, &records)) || records <= 0 ||
        Record(dataEnd) == static_cast<std::int32_t>(kOpenEnd))
        return {0, 0};
    const bool empty = Tick(dataEnd) == 0;
    return {0, static_cast<std::uint32_t>(Record(dataEnd) + (empty ? 0 : 1))};
}

// --- Commands and messages ------------------------------------------------------------------------

void TarvikDocument::EnableAnalyze(ICommandState& state) {
    static const Ovo::String kSelection = LoadModuleString(1086);
    static const Ovo::String kChannel = LoadModuleString(1085);
    state.SetEnabled(IsHostBusy() ? VARIANT_FALSE : VARIANT_TRUE);
    const std::int32_t region = GetModelParam<ModelParam::AnalysisRegion>(FindModel());
    if (region == kSelectionRegion || region == kWholeChannel) {
        const auto text =
            ComPtr<IAutoOvoString>::Adopt((region == kWholeChannel ? kChannel : kSelection).GetInterface());
        state.SetText(text.Get());
    }
}

void TarvikDocument::EnableAnalysedRegion(ICommandState& state) {
    WordPair start, end;
    const bool analysed = GetAnalysisRegion(&start, &end, nullptr);
    state.SetEnabled(!IsHostBusy() && analysed && !(start == end) ? VARIANT_TRUE : VARIANT_FALSE);
}

HRESULT TarvikDocument::OnAnalyzeNow() {
    AnalyzeNow();
    return S_OK;
}

bool TarvikDocument::AnalyzeNow() {
    if (IsHostBusy())
        return true;
    const ModelPtr setup = FindModel();
    const ModelPtr loopView = GetModel(kLoopViewModel);
    if (!setup)
        return true;
    WordPair start{0, 0}, end{0, 0};
    if (GetModelParam<ModelParam::AnalysisRegion>(setup) == kSelectionRegion) {
        HostTickPosition a{INT32_MAX, INT32_MAX}, b{INT32_MAX, INT32_MAX};
        if (IDocumentSelection* selection = HostSelection();
            selection && SUCCEEDED(selection->GetSelection(0, &a, &b))) {
            start = FromHost(a);
            end = FromHost(b);
        } else {
            start.second = kOpenEnd;
        }
    } else if (GetModelParam<ModelParam::AnalysisRegion>(setup) == kWholeChannel) {
        end = DataEnd();
    }
    if (start.second == kOpenEnd)
        start = end = WordPair{0, 0};
    if (GetModelParam<ModelParam::OnlineAnalysis>(setup))
        end = WordPair{kOpenEnd, kOpenEnd};
    const WordPair earlierStart = GetModelParam<ModelParam::AnalysisStart>(setup);
    const WordPair earlierEnd = GetModelParam<ModelParam::AnalysisEnd>(setup);
    const bool earlierExists = GetModelParam<ModelParam::AnalysisExists>(setup);
    const IntSet earlierInclusion = GetModelParam<ModelParam::LoopInclusion>(loopView);
    const auto setRegion = [&](WordPair from, WordPair to, bool exists, const IntSet& inclusion) {
        SetModelParam<ModelParam::AnalysisStart>(setup, from);
        SetModelParam<ModelParam::AnalysisEnd>(setup, to);
        SetModelParam<ModelParam::AnalysisExists>(setup, exists);
        SetModelParam<ModelParam::LoopInclusion>(loopView, inclusion);
        WithoutRerun([&] {
            setup->CommitChange();
            loopView->CommitChange();
        });
    };
    if (!mVolumeCalibrator->IsApplied())
        mVolumeCalibrator->Cache().Fetch(
            static_cast<std::int32_t>(GetModelParam<ModelParam::VolumeChannel>(setup)));
    MarkSettingsChanged();
    setRegion(start, end, true, IntSet{});
    // Cancelled with the earlier analysis's loops back (its formulas still set): its region comes back.
    if (UpdateAnalysis(true))
        return true;
    if (mData->GetVChanData().IsDefined())
        setRegion(earlierStart, earlierEnd, earlierExists, earlierInclusion);
    return false;
}

HRESULT TarvikDocument::OnClearAnalysisNow() {
    ClearAnalysis();
    return S_OK;
}

void TarvikDocument::ClearAnalysis() {
    if (IsHostBusy())
        return;
    const ModelPtr setup = FindModel();
    if (!setup)
        return;
    const bool wasOnline = GetModelParam<ModelParam::OnlineAnalysis>(setup);
    if (wasOnline)
        SetModelParam<ModelParam::OnlineAnalysis>(setup, false);
    mData->GetVChanData().MoveMarkerLink(static_cast<std::int32_t>(GetPressureChannel()), -1, false);
    mData->GetVChanData().ReleaseChannels();
    SetModelParam<ModelParam::AnalysisStart>(setup, WordPair{0, 0});
    SetModelParam<ModelParam::AnalysisEnd>(setup, WordPair{0, 0});
    SetModelParam<ModelParam::AnalysisExists>(setup, false);
    // Online analysis goes on from the next record: a new open-ended region whose formulas are written
    // again, ready for the data to come.
    if (wasOnline)
        ToggleOnlineMode(false);
    mChangeFlags |= kLoopsCleared;
    RefreshCalculation();
    if (IHostDocObject* host = HostChildDocument())
        host->Redraw(0);
    if (!mLoading)
        EnsureSettingsLoaded();
    setup->CommitChange();
}

HRESULT TarvikDocument::OnReselectAnalyzedRegion() {
    if (IsHostBusy())
        return S_OK;
    WordPair start{kOpenEnd, kOpenEnd}, end{kOpenEnd, kOpenEnd};
    bool whole = false;
    const bool analysed = GetAnalysisRegion(&start, &end, &whole);
    if (whole)
        end = DataEnd();
    IRecordingView* view = HostView();
    if (!analysed || view == nullptr)
        return S_OK;
    const ComPtr<IRecordingView> held(view);
    const HostTickPosition a{Record(start), Tick(start)}, b{Record(end), Tick(end)};
    const SelectionKind kind;
    const double range[2] = {32000.0, -32000.0};
    held->BeginSelection();
    held->SelectRange(0, &kind, a, b);
    held->SelectValueRange(static_cast<LONG>(GetPressureChannel()), range);
    held->SelectRange(0, &kind, a, b);
    held->SelectValueRange(static_cast<LONG>(GetVolumeChannel()), range);
    return S_OK;
}

HRESULT TarvikDocument::OnAddSelToCuvetteCalibration() {
    AddSelectionToCuvetteView(*this);
    return S_OK;
}

// --- The analysis ---------------------------------------------------------------------------------

void TarvikDocument::HandleLostEcgSource() {
    if (mEcgSourceLost == 0)
        return;
    const Ovo::String caption = LoadModuleString(174);
    Ovo::String text = LoadModuleString(22943);
    text += u"\n\n";
    text += LoadModuleString(22944);
    MessageBoxW(GetModalOwnerWindow(), text.c_str(), caption.c_str(), MB_ICONWARNING | MB_OK);
    const ModelPtr setup = FindModel();
    SetModelParam<ModelParam::EcgEventSource>(setup, StringPair{});
    SetModelParam<ModelParam::EndDiastoleSource>(setup, 0);
    if (setup)
        setup->CommitChange();
    mEcgSourceLost = 0;
}

bool TarvikDocument::UpdateAnalysis(bool markSettings) {
    // Whatever asks for a new analysis (a unit, a channel's settings, a calibration) may have changed the
    // samples of the loop traces and the loop events, also when the analysis itself waits.
    mData->ForgetTraces();
    mData->GetVChanData().ForgetLoopPoints();
    mLoopsCurrent = false;
    if (!mAttached || mBusy)
        return true;
    const std::uint32_t pressure = GetPressureChannel(), volume = GetVolumeChannel();
    if (!GetAnalysisRegion(nullptr, nullptr, nullptr) || pressure == kNoChannel || volume == kNoChannel)
        return true;
    HandleLostEcgSource();
    VChanData& channels = mData->GetVChanData();
    // The loops of an earlier analysis, whose formulas the host still computes, come back when the
    // user cancels the collection of the new ones.
    const ComPtr<TarvikData> earlier = channels.IsDefined() ? mData->KeepLoops() : ComPtr<TarvikData>();
    const std::uint32_t flags = mChangeFlags;
    mChangeFlags |= kAnalysisUpdated;
    if (mInitialised)
        WriteAnalysisFormulas();
    channels.MoveMarkerLink(static_cast<std::int32_t>(mMarkerChannel), -1, false);
    if (markSettings)
        MarkSettingsChanged();
    bool completed = true;
    try {
        completed = CollectLoops(pressure);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
    }
    if (!completed && earlier) {
        mData->RestoreLoops(*earlier.Get());
        mChangeFlags = flags;
        RefreshChannelDrawings();
    } else if (!completed) {
        SendAutomation(DocMsgId<DocMsg::ClearAnalysis>());
    } else if (markSettings) {
        // A rerun is asked for only by an analysis that ran to its end: one cancelled asks for none.
        EnsureSettingsLoaded();
        // The rerun asked for here finds these loops, unless something changes before it comes.
        mLoopsCurrent = !mLoading;
    }
    channels.MoveMarkerLink(static_cast<std::int32_t>(mMarkerChannel), static_cast<std::int32_t>(pressure),
                            GetModelParam<ModelParam::ShowLoopMarkers>(FindModel()));
    mMarkerChannel = pressure;
    const VirtualChannelRef loops = channels.GetChannelRef(VChanData::Loops);
    CallHostDocument(MsgIdClass<HostMsgGuid3A7D, kChannelDataChangedNotice>::Id(),
                     reinterpret_cast<ULONG_PTR>(&loops));
    return completed;
}

void TarvikDocument::WriteAnalysisFormulas() {
    const ModelPtr setup = FindModel();
    if (GetPressureChannel() == kNoChannel || GetVolumeChannel() == kNoChannel)
        return;
    mData->GetVChanData().SetLoopCalculation(MakeAnalyzerFormula(setup),
                                             MakeVolumeFormula(*mVolumeCalibrator, setup),
                                             MakeAnalyzerFormulaOnVirtualVolume(setup));
}

// The progress of one loop collection: ticks read of the total, and whether the user cancelled.
struct LoopProgress {
    ProgressIndicator indicator;
    std::int64_t total = 0;
    std::int64_t read = 0;
    bool carryOn = true;
};

void TarvikDocument::ReadRecordLoops(std::int32_t record, WordPair start, WordPair end, std::int64_t chunk,
                                     LoopProgress& progress) {
    LONG length = 0;
    if (ISampleBlocks* data = HostDataInterface();
        data == nullptr || FAILED(data->GetRecordTicks(0, record, &length)))
        length = 0;
    const std::int64_t from = record == Record(start) ? Tick(start) : 0;
    const std::int64_t to = record == Record(end) ? std::min<std::int64_t>(Tick(end), length) : length;
    const VirtualChannelRef loops = mData->GetVChanData().GetChannelRef(VChanData::Loops);
    bool ok =
        mData->OpenEventSource(record, static_cast<std::int32_t>(from), loops.channel, kEventSourceVirtual);
    for (std::int64_t pos = from; pos < to && ok;) {
        const std::int64_t n = std::min(to - pos, chunk);
        if (n <= 0)
            break;
        pos += n;
        progress.read += n;
        mData->ReadRecordEvents(static_cast<std::int32_t>(pos));
        const auto percent = static_cast<LONG>(static_cast<double>(progress.read) * 100.0 / progress.total);
        if (progress.indicator.SetPercent(percent)) {
            progress.carryOn = false;
            break;
        }
    }
    mData->CloseEventSource();
}

// Reads the loop events of the region record by record, in chunks behind a progress indicator whose
// cancel stops the reading: the loops read so far are left for the caller to put right, and nothing
// is computed from them. Records after the region's end record are not read, and a region without
// ticks reads nothing.
bool TarvikDocument::CollectLoops(std::uint32_t pressureChannel) {
    mChangeFlags |= kLoopListRebuilt;
    VChanData& channels = mData->GetVChanData();
    channels.Reset();
    mData->ResetRanges();
    mData->ClearLoopMap();
    const WordPair dataEnd = DataEnd();
    WordPair start, end;
    bool wholeChannel = false;
    const bool analysed = GetAnalysisRegion(&start, &end, &wholeChannel);
    // The whole channel runs to the end of the data, whatever end the settings were saved with (those of
    // a shorter recording, say): the formula texts have the host find loops up to it.
    const WordPair effectiveEnd =
        GetModelParam<ModelParam::OnlineAnalysis>(FindModel()) || wholeChannel ? dataEnd : end;
    if (!channels.GetChannelRef(VChanData::Loops).IsDefined() || !analysed) {
        mChangeFlags |= kLoopsCleared;
        RefreshCalculation();
        return true;
    }
    const WordPair last = Before(effectiveEnd, dataEnd) ? effectiveEnd : dataEnd;
    LoopProgress progress{ProgressIndicator(Ovo::String(), Ovo::String(L"Processing"))};
    progress.total = CountTicksBetween(HostDataInterface(), start, last);
    const std::int64_t chunk = LoopReadChunk(progress.total);
    mData->ResetRanges();
    mData->ClearLoopMap();
    // The loops read here serve the fits, the selection and the fits again.
    const TarvikData::LoopsKept kept(*mData.Get());
    for (std::int32_t r = Record(start); progress.total > 0 && r <= Record(last) && progress.carryOn; ++r) {
        Ovo::String text(L"Channel ");
        text += Ovo::String(std::to_wstring(pressureChannel + 1));
        text += u", Block ";
        text += Ovo::String(std::to_wstring(r + 1));
        progress.indicator.SetText(text);
        ReadRecordLoops(r, start, last, chunk, progress);
    }
    if (!progress.carryOn)
        return false;
    mData->Recalculate();
    mChangeFlags |= kInclusionApplied;
    const IntSet included = GetModelParam<ModelParam::LoopInclusion>(GetModel(kLoopViewModel));
    mData->ApplyLoopSelection(LoopIndexSet(included.begin(), included.end()), false);
    // The fits of the loops read were made before the user's exclusions were marked on them again:
    // made anew without the excluded loops, as when the user excludes them.
    if (!included.empty())
        mChangeFlags |= kLoopDataStale;
    RefreshCalculation();
    mChangeFlags &= ~static_cast<std::uint32_t>(kInclusionApplied);
    RefreshChannelDrawings();
    return true;
}

// Each channel the module's channel calculation computes is handed its own settings again, applied
// with force: it takes the loop sources and scale factors of the analysis just collected. The host
// draws its views again when any was handed back, or when a channel draws the loop events (the loop
// markers). Channels a host computes follow its recorded ones: they are asked for past the counts the
// host reports, while it answers for them.
void TarvikDocument::RefreshChannelDrawings() {
    constexpr DWORD kChannelObjectFlags = 0xC0000000;
    constexpr LONG kMostChannels = 0x10000;
    IDocumentData* data = DocumentData();
    IHostDocObject* host = HostChildDocument();
    const std::int32_t channels = ExtLib::GetLargestOfThree(data);
    const DWORD kind = MsgIdClass<HostMsgGuidC9C5, kChannelCalculationClassNumber>::Id();
    bool handedBack = false;
    for (LONG channel = 0; host != nullptr && channel < kMostChannels; ++channel) {
        ComPtr<IUnknown> object;
        const HRESULT hr = host->GetChannelObject(channel, kind, kChannelObjectFlags, object.Put());
        if (FAILED(hr) && channel >= channels)
            break;
        const auto calculation = QueryInterfacePtr<IChannelCalc>(object.Get(), IID_IChannelCalc);
        ComPtr<IPersistObject> settings;
        if (!calculation || FAILED(calculation->GetSettings(settings.Put())) || !settings)
            continue;
        calculation->ApplySettings(settings.Get(), TRUE);
        handedBack = true;
    }
    if (host != nullptr && (handedBack || LoopEventsDrawn(data)))
        host->Redraw(0);
}

bool TarvikDocument::LoopEventsDrawn(IDocumentData* data) {
    const auto links = QueryInterfacePtr<IVirtualChannelService>(data, IID_IVirtualChannelService);
    const VirtualChannelRef loops = mData->GetVChanData().GetChannelRef(VChanData::Loops);
    if (!links || !loops.IsDefined())
        return false;
    const std::int32_t channels = ExtLib::GetLargestOfThree(data);
    for (LONG channel = 0; channel < channels; ++channel) {
        EventDrawLink link{};
        for (ULONG index = 0; links->GetDrawnEvents(channel, 0, index, &link) == S_OK; ++index)
            if (link.events == loops)
                return true;
    }
    return false;
}

// The loop data is recalculated before the views hear of the change: a view that draws the
// pressure-volume areas reads them computed from the relations over the loops it is told of.
void TarvikDocument::RefreshCalculation() {
    const std::uint32_t flags = mChangeFlags;
    if (!IsHostBusy() && (flags & kLoopDataStale) != 0) {
        mData->Recalculate();
        mData->ClearLoopMap();
    }
    CallHostDocument(DocMsgId<DocMsg::DocumentChanged>(), flags);
    const std::int32_t selected = GetModelParam<ModelParam::SelectedLoop>(FindModel());
    if (selected >= 0 && (flags & (kSelectedLoopChanged | kTableRowSelected)) != 0)
        ShowLoopEventComment(mData->GetLoopPosition(selected));
    mChangeFlags = 0;
}

// --- The analysis manager's client ----------------------------------------------------------------

bool TarvikDocument::ApplyLoadedCalibrations() {
    const bool volume = UpdateChannelUnits(*mVolumeCalibrator, HostDataInterface(),
                                           static_cast<std::int32_t>(GetVolumeChannel()), *this);
    const bool pressure = UpdateChannelUnits(*mPressureCalibrator, HostDataInterface(),
                                             static_cast<std::int32_t>(GetPressureChannel()), *this);
    return volume || pressure;
}

// A rerun this document asked for, with nothing changed since the last completed collection, would
// read the same loops again: it applies the calibrations and tells the host, and the loops stay as
// they are. One the host asks for itself reads them again.
void TarvikDocument::RecalibrateAndReanalyse() {
    const bool setBusy = !mBusy;
    mBusy = true;
    if (ApplyLoadedCalibrations())
        mLoopsCurrent = false;
    if (setBusy)
        mBusy = false;
    const bool current = mLoopsCurrent && mOwnRerunAsked;
    mOwnRerunAsked = false;
    const bool rerunning = mRerunning;
    mRerunning = true;
    // A rerun makes again the analysis the settings describe and changes none of them: settings as they
    // were loaded or saved stay so (a change that asked for the rerun marked them already).
    const bool unsaved = SettingsUnsaved();
    if (!current && GetAnalysisRegion(nullptr, nullptr, nullptr))
        UpdateAnalysis(true);
    if (!unsaved)
        for (LONG index = 0; index < 2; ++index)
            GetSettingsPersist(index)->ClearDirty();
    mRerunning = rerunning;
    CallHostDocument(DocMsgId<DocMsg::DocumentRecalibrated>(), 0);
}

void TarvikDocument::OnRecalculateNotice(std::uint32_t key) {
    if (static_cast<LONG>(key) == ClientKey())
        OnRecalculateRequested();
}

void TarvikDocument::OnClearNotice(std::uint32_t key) {
    if (static_cast<LONG>(key) == ClientKey())
        OnClearRequested();
}

void TarvikDocument::OnReportRegionNotice(std::uint32_t key, std::uint32_t item) {
    if (static_cast<LONG>(key) == ClientKey())
        ReportRegion(static_cast<LONG>(item));
}

} // namespace Tarvik
