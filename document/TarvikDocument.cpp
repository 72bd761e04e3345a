/*
 * Receives the host's notices, menu commands and automation messages through one static table and
 * answers them from the parts a loop analysis needs: the step models, the two calibrators, the
 * loop data and two settings streams. Construction builds those parts in dependency order,
 * attaching loads settings that are still unread and then runs a first update, and detaching
 * withdraws the channels and the online sink before the host is released. A settings change drops
 * the claim that the loops are current, marks both streams dirty and asks for a rerun, with the
 * loading, busy and rerunning flags breaking the circle. Channel numbers come from the set-up
 * model, and units from an applied calibration or else from the host's conversion.
 */
#include "document/TarvikDocument.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/MsgData.h"
#include "core/OvoBitset.h"
#include "core/ResourceStrings.h"
#include "document/ControlSoftware.h"
#include "document/FormulaTexts.h"
#include "document/OnlineSink.h"
#include "document/UnitUpdate.h"
#include "module/HostServices.h"
#include "module/ModalOwner.h"
#include "module/ModuleVersion.h"
#include "module/SendDocMessage.h"
#include "platform/user/msgbox_api.h"
#include "platform/vantrel/HostViews.h"
#include "platform/vantrel/ICalcObject.h"
#include "platform/vantrel/IDocumentStorage.h"
#include "platform/vantrel/IHostViewService.h"
#include "platform/vantrel/Subject.h"
#include "workflow/ModelClassObjects.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/PressureCalibrator.h"
#include "workflow/VolumeCalibrator.h"
#include "workflow/WorkflowSteps.h"

namespace Tarvik {

namespace {

using Rows = TableRows<TarvikDocument>;
using D = TarvikDocument;

// The table rows below are handed these functions themselves, uncalled, which is why each message
// number is a template argument: every instance is a plain function without parameters that yields
// one id.
template <WORD N> TarvikMessageId Host3A7D() {
    return MsgIdClass<HostMsgGuid3A7D, N>::Id();
}
template <WORD N> TarvikMessageId HostDE25() {
    return MsgIdClass<HostMsgGuidDE25, N>::Id();
}
template <WORD N> TarvikMessageId Host659C() {
    return MsgIdClass<kAnalysisManagerGuid, N>::Id();
}

} // namespace

// The table is a function-local static, built on the first call and shared by all documents, so
// its rows name member functions and hold nothing of one document. An id may stand in several
// rows: a menu command usually has a Command row and an Enabler row, and the plots menu has an
// enabler, a fill and a run row. Different notices may also share one handler, as the two
// data-removed notices do. A new handler has no effect until it has a row here.
ZARCommandTable& TarvikDocument::CommandTable() {
    static ZARCommandTable table{
        Rows::Observer<&D::OnHostAttach>(FixedId<kHostDocumentAttached>),
        Rows::Observer<&D::OnHostDataChanged>(FixedId<kHostDocumentDataChanged>),
        Rows::Observer<&D::OnHostStateChanged>(FixedId<kHostDocumentStateChanged>),
        Rows::Observer<&D::RefreshCalculation>(Host3A7D<kRefreshNotice>),
        Rows::Observer<&D::OnDataRemoved>(Host3A7D<kAllDataRemovedNotice>),
        Rows::Observer<&D::OnDataRemoved>(Host3A7D<kDataRemovedNotice>),
        Rows::Observer<&D::OnChannelSettingsChanged>(Host3A7D<kChannelSettingsNotice>),
        Rows::Observer<&D::OnChannelSettingsChanged>(Host3A7D<kOtherChannelSettingsNotice>),
        Rows::Observer<&D::OnDataRecalculated>(SpaceId<HostMsgGuid4EC1, kRecalculatedNotice>),
        Rows::Observer<&D::OnModelApplicable>(DocMsgId<DocMsg::ModelApplicable>),
        Rows::Observer<&D::OnModelNotApplicable>(DocMsgId<DocMsg::ModelNotApplicable>),
        Rows::Observer<&D::OnModelParamsChanged>(DocMsgId<DocMsg::ModelParamsChanged>),
        Rows::Command<&D::OnWorkflow>(DocMsgId<DocMsg::WorkflowCommand>),
        Rows::Enabler<&D::EnableWorkflow>(DocMsgId<DocMsg::WorkflowCommand>),
        Rows::Command<&D::OnSettings>(DocMsgId<DocMsg::SettingsCommand>),
        Rows::Enabler<&D::EnableSettings>(DocMsgId<DocMsg::SettingsCommand>),
        Rows::Command<&D::OnWorkflowMode>(DocMsgId<DocMsg::WorkflowModeCommand>),
        Rows::Enabler<&D::EnableWorkflowMode>(DocMsgId<DocMsg::WorkflowModeCommand>),
        Rows::Command<&D::OnOpenLoopView>(DocMsgId<DocMsg::OpenLoopViewCommand>),
        Rows::Command<&D::OnOpenTableView>(DocMsgId<DocMsg::OpenTableViewCommand>),
        Rows::Command<&D::OnOpenPRSWPlot>(DocMsgId<DocMsg::OpenPrswPlotCommand>),
        Rows::Command<&D::OnOpenDpdtPlot>(DocMsgId<DocMsg::OpenDpdtPlotCommand>),
        Rows::Command<&D::OnOpenSalineView>(DocMsgId<DocMsg::OpenSalineViewCommand>),
        Rows::Command<&D::OnOpenPvaEdvPlot>(DocMsgId<DocMsg::OpenPvaEdvPlotCommand>),
        Rows::Command<&D::OnOpenPvaEspPlot>(DocMsgId<DocMsg::OpenPvaEspPlotCommand>),
        Rows::Command<&D::OnOpenCuvetteView>(DocMsgId<DocMsg::OpenCuvetteViewCommand>),
        Rows::Enabler<&D::EnableViewGroup>(DocMsgId<DocMsg::PlotsMenuCommand>),
        Rows::Command<&D::OnShowLoopMarkers>(DocMsgId<DocMsg::ShowLoopMarkersCommand>),
        Rows::Enabler<&D::EnableShowLoopMarkers>(DocMsgId<DocMsg::ShowLoopMarkersCommand>),
        Rows::Message<&D::OnToggleEventMarkers>(DocMsgId<DocMsg::ToggleEventMarkers>),
        Rows::Command<&D::OnOnlineMode>(DocMsgId<DocMsg::OnlineModeCommand>),
        Rows::Enabler<&D::EnableOnlineMode>(DocMsgId<DocMsg::OnlineModeCommand>),
        Rows::Message<&D::OnToggleOnlineMode>(DocMsgId<DocMsg::ToggleOnlineMode>),
        Rows::Command<&D::OnAnalyze>(DocMsgId<DocMsg::AnalyzeCommand>),
        Rows::Enabler<&D::EnableAnalyze>(DocMsgId<DocMsg::AnalyzeCommand>),
        Rows::Message<&D::OnAnalyzeNow>(DocMsgId<DocMsg::AnalyzeNow>),
        Rows::Command<&D::OnClearAnalysis>(DocMsgId<DocMsg::ClearAnalysisCommand>),
        Rows::Enabler<&D::EnableAnalysedRegion>(DocMsgId<DocMsg::ClearAnalysisCommand>),
        Rows::Message<&D::OnClearAnalysisNow>(DocMsgId<DocMsg::ClearAnalysis>),
        Rows::Command<&D::OnReselect>(DocMsgId<DocMsg::ReselectCommand>),
        Rows::Enabler<&D::EnableAnalysedRegion>(DocMsgId<DocMsg::ReselectCommand>),
        Rows::Message<&D::OnReselectAnalyzedRegion>(DocMsgId<DocMsg::ReselectAnalyzedRegion>),
        Rows::Message<&D::OnApplySalineCalibration>(DocMsgId<DocMsg::ApplySalineCalibration>),
        Rows::Message<&D::OnDisableSalineCalibration>(DocMsgId<DocMsg::DisableSalineCalibration>),
        Rows::Message<&D::OnApplyCuvetteCalibration>(DocMsgId<DocMsg::ApplyCuvetteCalibration>),
        Rows::Message<&D::OnDisableCuvetteCalibration>(DocMsgId<DocMsg::DisableCuvetteCalibration>),
        Rows::Message<&D::OnShowESPVRegression>(DocMsgId<DocMsg::ShowEspvRegression>),
        Rows::Message<&D::OnShowEDPVRegression>(DocMsgId<DocMsg::ShowEdpvRegression>),
        Rows::Message<&D::OnSetESPVRegressionType>(DocMsgId<DocMsg::SetEspvRegressionType>),
        Rows::Message<&D::OnSetEDPVRegressionType>(DocMsgId<DocMsg::SetEdpvRegressionType>),
        Rows::Message<&D::OnAddSelToCuvetteCalibration>(DocMsgId<DocMsg::AddSelToCuvetteCalibration>),
        Rows::Message<&D::OnSelectLoop>(DocMsgId<DocMsg::SelectLoop>),
        Rows::Message<&D::OnTableRowSelected>(DocMsgId<DocMsg::TableRowSelected>),
        Rows::Message<&D::OnCopyTableToDataPad>(DocMsgId<DocMsg::CopyTableToDataPad>),
        Rows::Message<&D::OnPressureValueFromSelection>(DocMsgId<DocMsg::PressureValueFromSelection>),
        Rows::Message<&D::OnConductanceValueFromSelection>(DocMsgId<DocMsg::ConductanceValueFromSelection>),
        Rows::Message<&D::OnOpenSettings>(DocMsgId<DocMsg::OpenSettings>),
        Rows::Message<&D::OnArrangeViews>(DocMsgId<DocMsg::ArrangeViews>),
        Rows::Message<&D::OnAddAnalyzedParallelConductance>(DocMsgId<DocMsg::AddAnalyzedParallelConductance>),
        Rows::Message<&D::OnRemoveParallelConductance>(DocMsgId<DocMsg::RemoveParallelConductance>),
        Rows::Message<&D::OnEditParallelConductance>(DocMsgId<DocMsg::EditParallelConductance>),
        Rows::Message<&D::OnVolumeValueFromSelection>(DocMsgId<DocMsg::VolumeValueFromSelection>),
        Rows::Message<&D::OnOpenControlSoftware>(DocMsgId<DocMsg::OpenControlSoftware>),
        Rows::Observer<&D::OnEventActivated>(Host3A7D<kEventActivatedNotice>),
        Rows::Observer<&D::OnChannelsChanged>(Host3A7D<kChannelsChangedNotice>),
        Rows::Observer<&D::OnUnitsChanged>(Host3A7D<kUnitsChangedNotice>),
        Rows::Observer<&D::OnMarkedPositionSet>(HostDE25<kPositionMarkedNotice>),
        Rows::Observer<&D::OnMarkedPositionCleared>(HostDE25<kMarkClearedNotice>),
        Rows::CommandKind<&D::OnFillPlotsMenu>(DocMsgId<DocMsg::PlotsMenuCommand>),
        Rows::CommandKind<&D::OnRunPlotsMenu>(DocMsgId<DocMsg::PlotsMenuCommand>),
        Rows::Observer<&D::OnReportRegionNotice>(Host659C<kAnalysisReportRegion>),
        Rows::Observer<&D::OnRecalculateNotice>(Host659C<kAnalysisRecalculate>),
        Rows::Observer<&D::OnClearNotice>(Host659C<kAnalysisClear>),
    };
    return table;
}

// The scale operations the channel calculation asks of the document.
class TarvikDocument::ScalePart final : public ITarvikDocInterface {
public:
    // The part keeps a bare reference because the document owns it through mScale and outlives it.
    explicit ScalePart(TarvikDocument& document) : mDocument(document) {}

    // Identity and lifetime are the document's: a caller that holds this interface holds the
    // document, and the part has no count of its own. A separate count would let the document go
    // while the interface was still in use.
    HRESULT QueryInterface(REFIID iid, void** out) override { return mDocument.QueryInterface(iid, out); }
    ULONG AddRef() override { return mDocument.AddRef(); }
    ULONG Release() override { return mDocument.Release(); }
    HRESULT GetPressureScale(DWORD, double* scale) override {
        return Scale(mDocument.GetPressureChannel(), scale);
    }
    HRESULT GetVolumeScale(DWORD, double* scale) override {
        return Scale(mDocument.GetVolumeChannel(), scale);
    }

private:
    // The scale is found by sending 1.0 through ApplyChannelScaling. As that leaves its value
    // alone, both scales come out as 1.0: the channel values already arrive in shown units. The
    // DWORD the callers pass is not used.
    HRESULT Scale(std::uint32_t channel, double* scale) {
        if (scale == nullptr)
            return E_POINTER;
        *scale = 1.0;
        mDocument.ApplyChannelScaling(channel, *scale);
        return S_OK;
    }

    TarvikDocument& mDocument;
};

// Built in the order the models and parts need each other: the set-up model, the loop data (which
// keeps the host's data object), the calibrators (which make the models they use), and last the
// loop data handed to the host as the document's child data. The construction hold keeps the
// document alive while its parts take and drop references to it.
TarvikDocument::TarvikDocument(IUnknown* documentClass, IUnknown* creator, DWORD flags)
    : StrevChildDocument(creator, documentClass, flags), mSink(std::make_unique<OnlineSink>(*this)),
      mScale(std::make_unique<ScalePart>(*this)) {
    HoldDuringConstruction();
    // Called for its effect, not its result: it makes the set-up model. FindModel makes nothing,
    // and the channel questions the later parts may ask go through it.
    GetModel(kSetupModel);
    mData = ComPtr<TarvikData>::Adopt(new TarvikData(*this));
    mData->KeepHostEvents();
    mVolumeCalibrator = std::make_unique<VolumeCalibrator>(*this);
    mPressureCalibrator = std::make_unique<PressureCalibrator>(*this);
    // Without a channel lookup from the host the document is still complete; the loop data is then
    // just not handed over as child data.
    if (IChannelLookup* channels = HostChannels())
        channels->SetChildData(0, static_cast<IStrevDataChildData*>(mData.Get()));
    EndConstructionHold();
}

// The models go before the calibrators that also hold them; the persistence objects, which the host
// may still hold, forget the document.
TarvikDocument::~TarvikDocument() {
    mModels.Clear();
    mPressureCalibrator.reset();
    mVolumeCalibrator.reset();
    mData.Reset();
    // Either object may never have been asked for, hence the null test. Each was given a reference
    // to this document when made, and one that outlives it would otherwise point at freed memory.
    for (ComPtr<PersistSettings>* persist : {&mPersistExtra, &mPersistMain})
        if (*persist)
            (*persist)->Detach();
}

// Two interfaces are answered by separate part objects instead of base classes, and the reference
// is counted on the document, which owns both parts. A null out pointer skips both tests and is
// left to the base class.
HRESULT TarvikDocument::QueryInterface(REFIID iid, void** out) {
    if (out != nullptr && iid == IID_IOnlineDataSink) {
        *out = static_cast<IOnlineDataSink*>(mSink.get());
        AddRef();
        return S_OK;
    }
    if (out != nullptr && iid == IID_ITarvikDocInterface) {
        *out = static_cast<ITarvikDocInterface*>(mScale.get());
        AddRef();
        return S_OK;
    }
    return StrevChildDocument::QueryInterface(iid, out);
}

// --- The host's document slots ------------------------------------------------------------------

HRESULT TarvikDocument::OnOpenControlSoftware() {
    OpenControlSoftware();
    return S_OK;
}

// The order matters: the virtual channels and the sink are taken back while the host can still be
// reached, and the base class lets go of it last. The sink is removed without asking whether
// online mode had added it.
HRESULT TarvikDocument::DetachSender() {
    if (mData)
        mData->GetVChanData().ReleaseChannels();
    if (IOnlineDataSinkRegistry* sampling = HostSampling())
        sampling->RemoveSink(mSink.get());
    return StrevChildDocument::DetachSender();
}

// Both outputs are cleared before anything can fail, so a caller does not read stale values. Index
// 0 or 1 with the settings kind yields an object; index 2, or another kind, answers S_FALSE with a
// null pointer, which a plain FAILED test does not catch.
HRESULT TarvikDocument::GetSettingsObject(LONG index, DWORD kind, DWORD* word, IPersist** persist) {
    if (word != nullptr)
        *word = 0;
    if (persist == nullptr)
        return E_POINTER;
    *persist = nullptr;
    if ((index != 0 && index != 1) || kind != kSettingsObjectKind)
        return S_FALSE;
    // This local reference ends with the method; the one the caller receives is added by
    // QueryInterface.
    const ComPtr<PersistSettings> object = GetSettingsPersist(index);
    if (!object || FAILED(object->QueryInterface(IID_IPersist, reinterpret_cast<void**>(persist))))
        return E_FAIL;
    return S_OK;
}

HRESULT TarvikDocument::OnHostDataReady(IUnknown*) {
    RegisterVirtualChannels();
    // Set after the channels are defined, so that code which tests the flag does not run ahead of
    // them.
    mInitialised = true;
    return S_OK;
}

void TarvikDocument::RegisterVirtualChannels() {
    mData->GetVChanData().DefineChannels();
}

// --- Step models ----------------------------------------------------------------------------------

ModelPtr TarvikDocument::GetModel(std::int32_t id) {
    // The map may have to make the model, so it is given the document and its observer part along
    // with the id. Use FindModel where asking must not create anything.
    return mModels.GetModel(id, this, ObserverPart());
}

ModelPtr TarvikDocument::FindModel() {
    return mModels.Find(kSetupModel);
}

// Each model's reset is a change of its own (opened before its state is copied), so that committing it
// tells the document and the views. The settings are a new document's then, which has analysed
// nothing: the loops of the settings before go too, rather than stay shown under settings that did not
// find them.
void TarvikDocument::ResetModels() {
    // Fresh models name no channel, so the conversions the calibrations gave the channels are taken
    // back here, from the fresh calibrators, on the channels the settings had.
    const auto volume = static_cast<std::int32_t>(GetVolumeChannel());
    // Both numbers are read before the loop below, because it also resets the set-up model they
    // come from.
    const auto pressure = static_cast<std::int32_t>(GetPressureChannel());
    mModels.ForEach([this](std::int32_t id, const ModelPtr& model) {
        const ModelPtr fresh =
            MakeModelSharedPtr(CreateRegisteredObject(static_cast<std::uint32_t>(id), this));
        // A model whose class yields no fresh object keeps its present state.
        if (!fresh)
            return;
        model->BeginChange();
        // The state is copied into the existing object instead of replacing it, so pointers that
        // the calibrators and others hold to the model stay good.
        model->CopyStateFrom(fresh.get());
        model->CommitChange();
    });
    UpdateChannelUnits(*mVolumeCalibrator, HostDataInterface(), volume, *this);
    UpdateChannelUnits(*mPressureCalibrator, HostDataInterface(), pressure, *this);
    if (mData->GetVChanData().IsDefined())
        ClearAnalysis();
}

// Nothing is loaded here; this is the answer to a settings change. The loops stop being current in
// every case, even during loading. While loading it ends there, since values just read from the
// streams are not unsaved changes. Otherwise the streams are marked, and a recalibration or rerun
// under way suppresses only the request for another rerun.
void TarvikDocument::EnsureSettingsLoaded() {
    // Whatever asks for a rerun changed what the loops were collected from.
    mLoopsCurrent = false;
    if (mLoading)
        return;
    MarkSettingsDirty();
    // A rerun marks the settings too; it asks for no further rerun, or reruns would never end.
    if (!mBusy && !mRerunning)
        AskRerun();
}

// The flag goes up before the request, so that a rerun notice arriving from within the call would
// already find it set.
void TarvikDocument::AskRerun() {
    mOwnRerunAsked = true;
    RequestReanalysis();
}

// Unlike EnsureSettingsLoaded, this leaves mLoopsCurrent as it is, because such a change does not
// affect what the loops were collected from.
void TarvikDocument::MarkSettingsChanged() {
    if (!mLoading)
        MarkSettingsDirty();
}

// IsDirty follows the COM convention of S_OK for changed and S_FALSE for unchanged. Both are
// success codes, so the test must be for S_OK and not SUCCEEDED. Asking may create the persistence
// objects.
bool TarvikDocument::SettingsUnsaved() {
    for (LONG index = 0; index < 2; ++index)
        if (GetSettingsPersist(index)->IsDirty() == S_OK)
            return true;
    return false;
}

// Both streams are marked whichever setting changed, as the caller does not say where the setting
// is stored.
void TarvikDocument::MarkSettingsDirty() {
    mSettingsChanged = true;
    for (LONG index = 0; index < 2; ++index)
        GetSettingsPersist(index)->SetDirty();
}

// Zero stands for no document data and for a failed query alike, so callers cannot tell either
// from a document without channels.
std::int32_t TarvikDocument::GetHostChannelCount() {
    LONG count = 0;
    if (IDocumentData* data = DocumentData(); data == nullptr || FAILED(data->GetChannelCount(0, 0, &count)))
        return 0;
    return count;
}

// Whether the channel (kind 4: an event source; any other kind: a channel of samples) depends on the
// analysis: it is one of the module's virtual channels, or its own calculation reads one. Asked when a
// channel is chosen: a channel that depends on the analysis would make the analysis depend on itself.
// A channel without a calculation of its own (a recorded channel), or one the document does not have,
// depends on nothing; a channel whose sources the host cannot tell counts as dependent.
bool TarvikDocument::IsChannelFlaggedAtPosition(std::uint32_t number, std::uint32_t kind) {
    constexpr std::uint32_t kEventSourceKind = 4;
    // The unset number is turned away for sample channels only; an event source goes on to the
    // source query whatever its number.
    if (kind != kEventSourceKind && number == kNoChannel)
        return false;
    IChannelLookup* settings = HostChannels();
    ComPtr<IChannelLookup> fromData;
    if (settings == nullptr) {
        // The pointer in use is a bare one; fromData holds the reference behind it until the
        // method returns.
        fromData = QueryInterfacePtr<IChannelLookup>(HostDataSource(), IID_IChannelLookup);
        settings = fromData.Get();
    }
    // With no lookup at all the sources cannot be told, so the cautious answer is that the channel
    // depends on the analysis.
    if (settings == nullptr)
        return true;
    const VChanData& vchan = mData->GetVChanData();
    // The Loops channel is the test for whether the virtual channels exist. Without it there is no
    // analysis a channel could read.
    if (!vchan.GetChannelRef(VChanData::Loops).IsDefined())
        return false;
    std::vector<std::uint32_t> analysis;
    // Undefined virtual channels are left out, so that their meaningless numbers cannot match a
    // real channel.
    for (int c = 0; c < VChanData::kChannelCount; ++c)
        if (const VirtualChannelRef ref = vchan.GetChannelRef(static_cast<VChanData::Channel>(c));
            ref.IsDefined())
            analysis.push_back(ref.channel);
    if (std::find(analysis.begin(), analysis.end(), number) != analysis.end())
        return true;
    // A channel the document does not have depends on nothing.
    ComPtr<IUnknown> channel;
    // Compared with S_OK and not tested with FAILED, so S_FALSE also means that the document lacks
    // the channel. Event sources skip this question.
    if (kind != kEventSourceKind &&
        settings->GetChannel(static_cast<LONG>(number), kChannelObject, channel.Put()) != S_OK)
        return false;
    ComPtr<IOvoBitset> events, channels;
    if (FAILED(settings->GetCalculationSources(0, VirtualChannelRef{number, 0xC0000000}, events.Put(),
                                               channels.Put(), 1)))
        return true;
    const OvoBitset set = OvoBitset::FromInterface(events.Get());
    // One shared number is enough. With analysis channels 8 and 9, a source set holding 1 and 8
    // answers true, and one holding 1 and 2 answers false.
    return std::any_of(analysis.begin(), analysis.end(), [&set](std::uint32_t c) { return set.Test(c); });
}

IUnitService* TarvikDocument::UnitService() {
    return GetUnitService();
}

// Only the start of the range is used; the end is ignored. The answer stays null when the host
// document does not offer IHostDocObject or no unit is found.
IUnknown* TarvikDocument::FindUnitElsewhere(std::int32_t channel, Position start, Position) {
    IUnknown* unit = nullptr;
    if (const auto host = QueryInterfacePtr<IHostDocObject>(HostDocumentObject(), IID_IHostDocObject))
        FindChannelUnitSource(host.Get(), channel, {start.record, start.tick}, &unit);
    return unit;
}

// Three host objects are tried in turn, and the first to offer the interface is kept for the
// document's life. A failure is not remembered, so a call made too early does no harm and the next
// one tries again. The member keeps the reference, so callers must not release the pointer.
IDocumentData* TarvikDocument::DocumentData() {
    if (!mDocumentData)
        mDocumentData = QueryInterfacePtr<IDocumentData>(HostDataSource(), IID_IDocumentData);
    if (!mDocumentData)
        mDocumentData = QueryInterfacePtr<IDocumentData>(HostDocumentObject(), IID_IDocumentData);
    if (!mDocumentData)
        mDocumentData = QueryInterfacePtr<IDocumentData>(GetHostDataSource(), IID_IDocumentData);
    return mDocumentData.Get();
}

// --- Settings -------------------------------------------------------------------------------------

ComPtr<PersistSettings> TarvikDocument::GetSettingsPersist(LONG index) {
    // Index 0 is the main stream, and any other value means the extra one; the range is not
    // checked here but in GetSettingsObject.
    ComPtr<PersistSettings>& slot = index == 0 ? mPersistMain : mPersistExtra;
    if (!slot) {
        slot = ComPtr<PersistSettings>(new PersistSettings(*this, index != 0));
        // The change may have come before the object existed. Without this the new object would
        // report that it has nothing to save.
        if (mSettingsChanged)
            slot->SetDirty();
    }
    return slot;
}

// Looks at the slots directly, because GetSettingsPersist would create the object. One that was
// never requested counts as not loading.
bool TarvikDocument::IsSettingsObjectLoading(LONG index) const {
    const ComPtr<PersistSettings>& slot = index == 0 ? mPersistMain : mPersistExtra;
    return slot && slot->HasBegunLoading();
}

// Returning for want of storage leaves mSettingsLoaded false, so a later call can try again. The
// storage interface is required, while the host document may be passed on as null.
void TarvikDocument::LoadPersistedSettings() {
    if (mSettingsLoaded)
        return;
    const auto storage = QueryInterfacePtr<IDocumentStorage>(HostDocumentObject(), IID_IDocumentStorage);
    const auto host = QueryInterfacePtr<IHostDocument>(HostDocumentObject(), IID_IHostDocument);
    if (!storage)
        return;
    HRESULT last = E_FAIL;
    for (LONG index = 0; index < 2; ++index) {
        const ComPtr<PersistSettings> persist = GetSettingsPersist(index);
        BSTR message = nullptr;
        last = storage->LoadSettings(host.Get(), index, static_cast<IPersistStreamInit*>(persist.Get()), 0, 0,
                                     &message);
        // The message is not shown, but its string belongs to the caller and must be freed;
        // SysFreeString accepts null when none was set.
        SysFreeString(message);
    }
    // Each pass overwrites the result, so the flag follows stream 1, the last one read. If that
    // stream does not answer S_OK, a later call reads both again.
    mSettingsLoaded = last == S_OK;
}

// --- Channels and their scaling -------------------------------------------------------------------

ComPtr<IUnknown> TarvikDocument::GetChannelConversionAt(LONG record, LONG channel, DWORD flags) {
    ComPtr<IUnknown> conversion;
    if (ISampleBlocks* data = HostDataInterface())
        data->GetChannelConversion(flags, record, channel, conversion.Put());
    return conversion;
}

ComPtr<IUnknown> TarvikDocument::GetChannelUnitConversion(std::int32_t channel) {
    WordPair start;
    // Region positions are (tick, record) pairs, so the record is the second word: an analysis
    // starting at (500, 2) takes the conversion of record 2.
    const LONG record = GetAnalysisRegion(&start, nullptr, nullptr) ? static_cast<LONG>(start.second) : 0;
    LONG records = 0;
    ISampleBlocks* data = HostDataInterface();
    // The unset channel 0x80000000 becomes negative as a signed number and ends here. With three
    // records in the document, records 0 to 2 pass; an open start or a record since removed does
    // not.
    if (channel < 0 || data == nullptr || FAILED(data->GetRecordTotal(0, &records)) || record < 0 ||
        record >= records)
        return {};
    return GetChannelConversionAt(record, channel, kChannelConversionShown);
}

namespace {

// The line of a conversion from raw to shown values; false when it has none or does not scale.
bool ConversionLine(IUnknown* conversion, double& scale, double& offset) {
    const auto info = QueryInterfacePtr<IUnitConversion>(conversion, IID_IUnitConversion);
    UnitScalingInfo scaling;
    // Cleared beforehand, so that a conversion which leaves the structure untouched reads as
    // having no scaling.
    scaling.flags = scaling.hasScaling = 0;
    if (!info || FAILED(info->GetConversionInfo(nullptr, nullptr, &scaling, nullptr)) ||
        scaling.hasScaling == 0)
        return false;
    // Written only on success; on every false return the caller's own starting values remain.
    scale = scaling.scale;
    offset = scaling.offset;
    return true;
}

} // namespace

void TarvikDocument::ApplyChannelScaling(std::uint32_t, double&) {}

// The host's conversions map raw to shown values as scale * raw + offset, the offset in shown units.
void TarvikDocument::ApplyInverseChannelScaling(std::uint32_t channel, double& value) {
    // Solves shown = scale * raw + offset for raw. With scale 0.5 and offset 10, a shown 60 gives
    // (60 - 10) / 0.5 = 100, and 0.5 * 100 + 10 leads back to 60. A scale of zero or one that is
    // not finite has no usable inverse, so the value then stays as it was.
    double scale = 1.0, offset = 0.0;
    const ComPtr<IUnknown> conversion = GetChannelUnitConversion(static_cast<std::int32_t>(channel));
    if (ConversionLine(conversion.Get(), scale, offset) && scale != 0.0 && std::isfinite(scale))
        value = (value - offset) / scale;
}

// --- ILoopDataDocument ----------------------------------------------------------------------------

DWORD TarvikDocument::GetChildDataTypeId() {
    return DocMsgId<DocMsg::LoopDataType>();
}

std::uint32_t TarvikDocument::GetPressureChannel() {
    return GetPressureChannelParam(FindModel());
}

std::uint32_t TarvikDocument::GetVolumeChannel() {
    return GetVolumeChannelParam(FindModel());
}

bool TarvikDocument::IsAnalysingWhileSampling() {
    return GetModelParam<ModelParam::OnlineAnalysis>(FindModel());
}

std::int32_t TarvikDocument::GetHighlightedLoop() {
    const ModelPtr setup = FindModel();
    // A missing set-up model gives the same -1 as no loop selected, so callers need just one test.
    return setup ? GetModelParam<ModelParam::SelectedLoop>(setup) : -1;
}

std::int32_t TarvikDocument::GetEspvrType() {
    // GetModel makes the loop view model if need be, so the type can be asked for before any loop
    // view was opened.
    return GetEspvrRegressionType(GetModel(kLoopViewModel));
}

std::int32_t TarvikDocument::GetEdpvrType() {
    return GetEdpvrRegressionType(GetModel(kLoopViewModel));
}

// Well r's volume (CuvetteWellVolumes) and the conductances measured in it: column r of the table.
CuvettePoints TarvikDocument::GetCuvettePoints() {
    const ModelPtr cuvette = GetModel(kCuvetteModel);
    CuvettePoints points;
    points.volumes = GetModelParam<ModelParam::CuvetteWellVolumes>(cuvette);
    const CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(cuvette);
    // The outer loop runs over columns, so conductances[r] pairs with volumes[r]: a table of 4
    // columns and 2 rows gives four lists of two readings. The volumes come from a separate
    // parameter, and the two lengths are not compared here.
    for (std::uint32_t column = 0; column < table.columns; ++column) {
        std::vector<double> measured;
        for (std::uint32_t row = 0; row < table.rows; ++row)
            measured.push_back(
                table.GetCell(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)));
        points.conductances.push_back(std::move(measured));
    }
    return points;
}

bool TarvikDocument::ShowsTableParameter(std::int32_t id) {
    return GetModelParam<ModelParam::TableColumns>(GetModel(kHemoTableModel)).count(id) != 0;
}

std::vector<std::int32_t> TarvikDocument::GetExcludedParameterIds() {
    std::vector<std::int32_t> ids;
    GetHiddenLoopParamIds(*this, ids);
    return ids;
}

HMODULE TarvikDocument::GetResourceModule() {
    return ModuleInstance();
}

namespace {

Ovo::Unit ShownUnit(IUnknown* conversion) {
    const auto name = QueryInterfacePtr<IUnitName>(conversion, IID_IUnitName);
    Ovo::Unit unit;
    // A fresh unit is returned instead of the local one, which a failed conversion may have partly
    // filled.
    if (!name || !Ovo::UnitNameToUnit(name.Get(), unit))
        return Ovo::Unit();
    return unit;
}

} // namespace

Ovo::Unit TarvikDocument::GetPressureUnit() {
    const std::uint32_t channel = GetPressureChannel();
    // An applied calibration decides the unit. Otherwise it is the one the host shows at the start
    // record of the analysed region, so it can differ between records.
    if (mPressureCalibrator->IsApplied())
        return mPressureCalibrator->GetUnit(static_cast<std::int32_t>(channel));
    return ShownUnit(GetChannelUnitConversion(static_cast<std::int32_t>(channel)).Get());
}

Ovo::Unit TarvikDocument::GetVolumeUnit() {
    const std::uint32_t channel = GetVolumeChannel();
    // The same choice as for pressure, made by the volume calibrator on its own: one channel may
    // be calibrated while the other still shows the host's unit.
    if (mVolumeCalibrator->IsApplied())
        return mVolumeCalibrator->GetUnit(static_cast<std::int32_t>(channel));
    return ShownUnit(GetChannelUnitConversion(static_cast<std::int32_t>(channel)).Get());
}

Ovo::String TarvikDocument::BuildPvaCalcFormula() {
    const ModelPtr loopView = GetModel(kLoopViewModel);
    return BuildPvaCalcText(*mData.Get(), GetEspvrRegressionType(loopView), GetEdpvrRegressionType(loopView),
                            IsHostBusy());
}

// The pointer is typed IUnknown but is the ICalcObject interface that was asked for. Null means
// either that there is no class registry or that it could not supply the object.
IUnknown* TarvikDocument::CreateCalculationObject() {
    IClassRegistry* registry = GetClassRegistry();
    IUnknown* object = nullptr;
    if (registry == nullptr ||
        FAILED(registry->GetService(CalcObjectClassId(), IID_ICalcObject, reinterpret_cast<void**>(&object))))
        return nullptr;
    return object;
}

// --- Menu commands --------------------------------------------------------------------------------

void TarvikDocument::SendAutomation(DWORD id) {
    // Menu commands go out as automation messages without arguments and come back through the
    // command table, so the menu and automation share one handler. Analyze, for example, sends
    // AnalyzeNow, which the table gives to OnAnalyzeNow. The id sent must differ from the
    // command's own, or the command would call itself.
    SendDocMessage(Ovo::MsgData0{id, 0}, *this, Target(), 0);
}

void TarvikDocument::OnShowLoopMarkers() {
    SendAutomation(DocMsgId<DocMsg::ToggleEventMarkers>());
}

void TarvikDocument::OnOnlineMode() {
    SendAutomation(DocMsgId<DocMsg::ToggleOnlineMode>());
}

void TarvikDocument::OnAnalyze() {
    SendAutomation(DocMsgId<DocMsg::AnalyzeNow>());
}

void TarvikDocument::OnClearAnalysis() {
    SendAutomation(DocMsgId<DocMsg::ClearAnalysis>());
}

void TarvikDocument::OnReselect() {
    SendAutomation(DocMsgId<DocMsg::ReselectAnalyzedRegion>());
}

// --- Lifecycle ------------------------------------------------------------------------------------

void TarvikDocument::OnHostAttach(std::uint32_t subject, std::uint32_t) {
    // Notices about other documents arrive here too and are dropped.
    if (subject != HostIdentity())
        return;
    mAttached = true;
    AnalysisClientBase::Register();
    // The actions of the document's views go to the document's command handler.
    if (IHostViewService* views = GetHostViewService())
        views->RegisterActions(kPanelActionMessage, CommandPart(), HostDocumentObject());
    RefreshCommandStates();
    // Settings the host has already read are not read again. Loading has to come before the update
    // below, which would otherwise analyse with default values.
    if (!HasSettings())
        LoadPersistedSettings();
    // False because attaching changes no setting and must not leave the document marked as
    // unsaved.
    UpdateAnalysis(false);
}

void TarvikDocument::OnHostStateChanged(std::uint32_t subject) {
    if (subject == HostIdentity())
        RefreshCommandStates();
}

void TarvikDocument::OnHostDataChanged(std::uint32_t, std::uint32_t subject) {
    // Here the document is named by the second argument, not the first as in the other two host
    // notices.
    if (subject != HostIdentity())
        return;
    // The samples of the loop traces, and the loops computed from them, may have changed with the
    // recording's data.
    mData->ForgetTraces();
    mData->GetVChanData().ForgetLoopPoints();
    // The caches above are dropped before the views are told by RefreshCalculation; in the other
    // order they could draw the old traces again.
    ReregisterOnlineSink();
    RefreshCalculation();
}

void TarvikDocument::ReregisterOnlineSink() {
    IOnlineDataSinkRegistry* sampling = HostSampling();
    if (sampling == nullptr)
        return;
    // Removed first whatever the mode, so that the sink is never registered twice. With online
    // mode off, the removal is all that happens.
    sampling->RemoveSink(mSink.get());
    if (IsAnalysingWhileSampling())
        sampling->AddSink(mSink.get());
}

void TarvikDocument::ReportOutOfMemory() {
    const Ovo::String caption = LoadModuleString(174);
    Ovo::String text;
    Ovo::LoadResString(text, ModuleInstance(), 22950, true);
    // The box is modal to the host's window, so the caller does not continue until the user has
    // closed it.
    MessageBoxW(GetModalOwnerWindow(), text.c_str(), caption.c_str(), MB_ICONWARNING | MB_OK);
}

} // namespace Tarvik
