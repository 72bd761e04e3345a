/*
 * Presents one recording to a module's document and carries traffic both ways between them. The
 * constructor builds the parts the answers come from (channel data, draw source, sampling
 * controller, computed channels, analysis manager); openModuleDocument then has the module make
 * its document, and closeModuleDocument, also run by the destructor, lets it go. Host changes
 * reach the module as notices through its IObserver, while the module's own messages come in
 * through OnMessage and its notices through Notify, which passes them to the attached observers.
 * Changes to the samples are made first, the data is computed anew next, and the notices go out
 * last.
 */
#include "host/document/RecordingDocument.h"

#include "host/document/ChannelCalculations.h"
#include "host/document/DocumentTitle.h"
#include "platform/vantrel/GraphService.h"
#include "platform/vantrel/HostCommands.h"

#include "host/engine/CalcObject.h"
#include "host/framework/Text.h"
#include "host/framework/UnitName.h"
#include "platform/vantrel/IAnalysisManager.h"
#include "platform/vantrel/IDocumentChannels.h"
#include "platform/vantrel/IOnlineDataSink.h"
#include "platform/vantrel/IUnitService.h"
#include "platform/win32/persist.h"

#include <algorithm>
#include <cstring>

namespace Vantrel {

namespace {

// The space of the host's recording notices; its number 52 names the loop-event channel of a new
// analysis.
constexpr GUID kRecordingNoticeGuid = MakeGuid("{3A7D80F0-59D6-11D3-80AE-005004AD3C53}");
// This is only the low word of the notice's id; Notify puts the number of the space above it
// before comparing.
constexpr WORD kLoopChannelNotice = 52;

} // namespace

// Both class ids are put together at run time, because a space's number is whatever this process's
// registry gave it and differs from one process to the next.
void InstallRecordingServices(Framework& framework) {
    const DWORD kind = (static_cast<DWORD>(framework.MessageIds().NumberOf(kCalcObjectClassGuid)) << 16) |
                       kCalcObjectClassNumber;
    // The factory makes a new object for each request, and Adopt takes over the reference the
    // object is born with, so no extra AddRef is needed.
    framework.Classes().AddObjectClass(
        kind, [] { return ComPtr<IUnknown>::Adopt(static_cast<ICalcObject*>(new CalcObject)); });
    // The evaluator of channel calculations (message 17 of the host's GUID C203FC30).
    const DWORD evaluators =
        (static_cast<DWORD>(framework.MessageIds().NumberOf(kGraphSpaceGuid)) << 16) | 17;
    // What is made here is itself a class factory: whoever asks for this class gets a
    // ChannelFormulaClass and makes the calculations through it.
    framework.Classes().AddObjectClass(evaluators, [] {
        return ComPtr<IUnknown>::Adopt(static_cast<IClassFactory*>(new ChannelFormulaClass));
    });
}

// The document's state: busy while the host says so or samples; data present once a record exists.
class RecordingDocument::State : public ComObject<IHostDocState> {
public:
    // Keeps a plain reference and no count on the document, so the document has to outlive each
    // state object handed out.
    explicit State(const RecordingDocument& document) : mDocument(document) {}
    // The flag is a 16-bit word with all bits set for yes, which reads as -1 when taken as a
    // signed value; zero is no.
    HRESULT GetBusy(DWORD, WORD* busy) override {
        if (!busy)
            return E_POINTER;
        *busy = mDocument.busy() ? 0xFFFF : 0;
        return S_OK;
    }
    // The count is the number of records, so a recording without a record reports 0.
    HRESULT GetDataCount(DWORD, LONG, LONG* count) override {
        if (!count)
            return E_POINTER;
        *count = mDocument.mRecording.recordCount();
        return S_OK;
    }
    // The new object leaves with its first reference, which then belongs to the caller: the hold
    // lasts until the caller releases it.
    HRESULT HoldState(DWORD, IUnknown** hold) override {
        if (!hold)
            return E_POINTER;
        *hold = new Hold(mDocument.mHolds);
        return S_OK;
    }

private:
    // Counts itself among the document's holds while it lives.
    class Hold : public ComObject<IUnknown> {
    public:
        // taken counts the holds ever made and alive those not yet released: after two holds and
        // one release they stand at 2 and 1.
        explicit Hold(StateHolds& holds) : mHolds(holds) {
            ++mHolds.taken;
            ++mHolds.alive;
        }
        ~Hold() override { --mHolds.alive; }

    private:
        void* find(REFIID) override { return nullptr; }
        StateHolds& mHolds;
    };

    // Answers by id for IUnknown only; the IHostDocState pointer itself comes typed from GetState.
    void* find(REFIID iid) override {
        return iid == IID_IUnknown ? static_cast<IHostDocState*>(this) : nullptr;
    }
    const RecordingDocument& mDocument;
};

// The selection the user (or a test) set, or none: a start record of INT32_MAX, a zero flag.
class RecordingDocument::Selection : public ComObject<IDocumentSelection, IHostSelection> {
public:
    // Copies nothing from the document: each call reads the selection as it is at that moment, so
    // an object fetched earlier sees later changes.
    explicit Selection(const RecordingDocument& document) : mDocument(document) {}
    HRESULT GetSelection(DWORD, HostTickPosition* start, HostTickPosition* end) override {
        return GetEnds(start, end);
    }
    // Both ends are first set to the mark for no selection and S_OK is returned either way, so
    // success does not mean that something is selected. A caller looks at the start record or asks
    // HasSelection.
    HRESULT GetEnds(HostTickPosition* start, HostTickPosition* end) override {
        if (!start || !end)
            return E_POINTER;
        *start = *end = HostTickPosition{INT32_MAX, INT32_MAX};
        if (mDocument.mSelection) {
            *start = mDocument.mSelection->first;
            *end = mDocument.mSelection->second;
        }
        return S_OK;
    }
    // Yes is 1 here, while GetBusy and IsSampling use 0xFFFF for it: compare with zero, not with a
    // fixed value.
    HRESULT HasSelection(WORD* present) override {
        if (!present)
            return E_POINTER;
        *present = mDocument.mSelection ? 1 : 0;
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        if (iid == IID_IDocumentSelection)
            return static_cast<IDocumentSelection*>(this);
        return iid == IID_IHostSelection ? static_cast<IHostSelection*>(this) : nullptr;
    }
    const RecordingDocument& mDocument;
};

// The document's further services: its analysis manager.
class RecordingDocument::Services : public ComObject<IHostServiceProvider> {
public:
    // Holds its own reference to the manager, so the provider can be kept longer than the
    // document. By then the document's destructor has called forgetDocument on that manager.
    Services(ComPtr<AnalysisManager> manager, DWORD managerId)
        : mManager(std::move(manager)), mId(managerId) {}
    // Knows the single id that GetServiceProvider worked out. For another id the result is E_FAIL
    // and the out pointer is null.
    HRESULT GetService(DWORD id, DWORD, IUnknown** service) override {
        if (!service)
            return E_POINTER;
        *service = nullptr;
        if (id != mId)
            return E_FAIL;
        *service = static_cast<IAnalysisManager*>(mManager.Get());
        (*service)->AddRef();
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        return iid == IID_IUnknown ? static_cast<IHostServiceProvider*>(this) : nullptr;
    }
    ComPtr<AnalysisManager> mManager;
    DWORD mId;
};

// Builds the parts in the order they need each other: mData is made in the initializer list
// because the draw source's channel function and mComputed both take it. No module document exists
// yet after this; openModuleDocument makes it.
RecordingDocument::RecordingDocument(Framework& framework, Recording& recording, ComPtr<ICalcService> classes,
                                     DWORD id)
    : mFramework(framework), mRecording(recording), mId(id),
      mData(ComPtr<VirtualChannelDocument>::Adopt(new VirtualChannelDocument(
          ComPtr<DocumentData>::Adopt(new DocumentData(recording)), std::move(classes)))) {
    // The destructor takes this pointer back, because mData is counted and can outlive the
    // document, for instance in the functions shownChannels gives out.
    mData->setOwner(static_cast<IHostDocument*>(this));
    // A comment marks an event of the events shown: once they are computed anew it marks nothing.
    mData->setEventsDiscarded([this] { mComments.clear(); });
    // The listener is told first, then the attached observers. mListener is read when the function
    // runs, so a listener set or removed later is respected.
    mData->setUnitApplied([this](LONG channel) {
        if (mListener)
            mListener->channelShownChanged(channel);
        notifyChannelsReread();
    });
    mDrawSource = ComPtr<RecordingDrawSource>::Adopt(new RecordingDrawSource(recording, 1, 1));
    mDrawSource->SetShownChannels(shownChannels());
    // With no device the controller stands around a null sampler. It exists from the start, so the
    // other methods call Pause, Start and Device on mController without testing it.
    mController = ComPtr<RecordingController>::Adopt(new RecordingController(nullptr));
    mComputed = std::make_unique<ComputedChannels>(
        *mData.Get(), framework.Classes(), framework.MessageIds(), static_cast<IHostDocument*>(this),
        [this](DWORD flags, const std::vector<VirtualChannelRef>& channels) {
            notifyChannelsChanged(flags, channels);
        });
    // Worked out once and captured by value: the space fills the high word, so the manager only
    // has to supply the low word of each notice.
    const DWORD space = static_cast<DWORD>(framework.MessageIds().NumberOf(kAnalysisManagerGuid)) << 16;
    // The manager reaches the document through this object, which outlives it.
    mManager = ComPtr<AnalysisManager>::Adopt(
        new AnalysisManager([this, space](WORD number, const std::vector<DWORD>& words) {
            notifyModule(space | number, words);
        }));
}

// The two functions that capture this are removed before anything else, so that closing the
// module's document cannot run them. The owner and the manager's way back to the document are cut
// last, after the module has let go.
RecordingDocument::~RecordingDocument() {
    mData->setEventsDiscarded({});
    mData->setUnitApplied({});
    closeModuleDocument();
    mData->setOwner(nullptr);
    mManager->forgetDocument();
}

// The document's own interfaces come first, and each result other than E_NOINTERFACE is final.
// What the document does not implement is passed on to the part that does, so the pointer returned
// belongs to that part and counts its references, not the document's.
HRESULT RecordingDocument::QueryInterface(REFIID iid, void** out) {
    const HRESULT hr = ComObject::QueryInterface(iid, out);
    if (hr != E_NOINTERFACE)
        return hr;
    if (iid == IID_IChannelLookup)
        return static_cast<IChannelLookup*>(mData.Get())->QueryInterface(iid, out);
    if (iid == IID_IRecordData)
        return static_cast<IRecordSource*>(mDrawSource.Get())->QueryInterface(iid, out);
    if (iid == IID_IDocumentChannels)
        return static_cast<IDocumentData*>(mData.Get())->QueryInterface(iid, out);
    if (iid == IID_IDocumentColours)
        return mColours->QueryInterface(iid, out);
    // Offered only while there is a data pad; without one the request goes on to the title lookup
    // like an unknown id.
    if (iid == IID_IDataPad && mDataPad != nullptr)
        return mDataPad->QueryInterface(iid, out);
    return QueryTitleInterface(iid, static_cast<IHostDocument*>(this), out);
}

// The result is an untyped pointer, so each branch has to cast to exactly the interface asked for.
// With this many bases every interface has its own place in the object, and a bare this would hand
// out the wrong method table. A new interface needs a base class and a branch here.
void* RecordingDocument::find(REFIID iid) {
    if (iid == IID_IHostDocument)
        return static_cast<IHostDocument*>(this);
    if (iid == IID_IHostDocObject)
        return static_cast<IHostDocObject*>(this);
    if (iid == IID_ISubject)
        return static_cast<ISubject*>(this);
    if (iid == IID_IDocumentStorage)
        return static_cast<IDocumentStorage*>(this);
    if (iid == IID_IRecordingView)
        return static_cast<IRecordingView*>(this);
    if (iid == IID_IMessageHandler)
        return static_cast<IMessageHandler*>(this);
    if (iid == IID_IChildDataHost)
        return static_cast<IChildDataHost*>(this);
    if (iid == IID_IHostDataWindow)
        return static_cast<IHostDataWindow*>(this);
    if (iid == IID_ISamplingHost)
        return static_cast<ISamplingHost*>(this);
    if (iid == IID_ISamplingSource)
        return static_cast<ISamplingSource*>(this);
    if (iid == IID_ITableHostDocument)
        return static_cast<ITableHostDocument*>(this);
    if (iid == IID_IDocumentName)
        return static_cast<IDocumentName*>(this);
    return nullptr;
}

// Kept by a record source: it keeps the data whose channels it shows.
std::function<ShownChannel(LONG)> RecordingDocument::shownChannels() const {
    return [data = mData](LONG channel) { return data->shownChannel(channel); };
}

bool RecordingDocument::busy() const {
    return mBusy || mRecording.sampling();
}

// --- The module's document ------------------------------------------------------------------------

HRESULT RecordingDocument::openModuleDocument(ICustomDocClass* documentClass) {
    if (!documentClass)
        return E_POINTER;
    // One module document at a time: a second opening is refused until closeModuleDocument has
    // emptied mModule.
    if (mModule)
        return E_UNEXPECTED;
    IUnknown* made = nullptr;
    // The module receives the document while mModule is still empty, so a FindObject call made
    // from inside CreateDocument does not find the module's document yet.
    const HRESULT hr = documentClass->CreateDocument(0, static_cast<IHostDocument*>(this), 0, &made, 0);
    // A success code without an object counts as a failure too and becomes E_FAIL.
    if (FAILED(hr) || !made)
        return FAILED(hr) ? hr : E_FAIL;
    mModule = ComPtr<IUnknown>::Adopt(made);
    const GUID* space = nullptr;
    // The id is the space's number in the high word with a zero low word; FindObject recognises
    // the module's document by it.
    if (SUCCEEDED(documentClass->GetDocumentGuid(&space)) && space)
        mModuleId = static_cast<DWORD>(mFramework.MessageIds().NumberOf(*space)) << 16;
    const auto document = mModule.Query<ICustomDocument2>(IID_ICustomDocument2);
    if (!document)
        return E_NOINTERFACE;
    mFramework.Views().AddDocument(document.Get(), mViews);
    document->OnHostDataReady(nullptr);
    // Has to be set before the settings are opened: LoadSettings compares the class of each
    // settings object with it and, while it is empty, makes no such check.
    mModuleClass = space ? std::optional<GUID>(*space) : std::nullopt;
    for (LONG index = 0; index < 2; ++index)
        openSettingsObject(index);
    // Comes last, so that the module hears of the attachment with both settings objects already
    // loaded or started new.
    attach();
    return S_OK;
}

// Each settings object is loaded from the stream stored with the recording, or, when the recording
// keeps none, started new.
void RecordingDocument::openSettingsObject(LONG index) {
    if (!mStreams[static_cast<std::size_t>(index)]) {
        // Only an InitNew that succeeds is counted; a missing settings object is passed over.
        if (const auto object = settingsObject(index); object && SUCCEEDED(object->InitNew()))
            ++mSettingsStartedNew;
        return;
    }
    // The stored streams are then left alone at opening, and the module can still fetch them
    // itself through LoadSettings.
    if (!mReadsSettingsAtOpening)
        return;
    // The null object makes LoadSettings use the module's own settings object. Its return value is
    // not needed here, since the outcome of a load stays in mLoadResults, and SysFreeString
    // accepts a null string.
    BSTR message = nullptr;
    LoadSettings(static_cast<IHostDocument*>(this), index, nullptr, 0, 0, &message);
    SysFreeString(message);
}

// Tries both objects even when the first one succeeds. The result is true when at least one
// answered exactly S_OK; other success codes do not count as a reset.
bool RecordingDocument::startSettingsAnew() {
    bool reset = false;
    for (LONG index = 0; index < 2; ++index)
        if (const auto object = settingsObject(index); object && object->InitNew() == S_OK)
            reset = true;
    return reset;
}

// Tells only the module's document, not the observers in mObservers. The payload is the address of
// the caller's words, good only until Notify returns, so a receiver that needs them later has to
// copy them.
void RecordingDocument::notifyModule(DWORD id, const std::vector<DWORD>& words) {
    const auto observer = mModule.Query<IObserver>(IID_IObserver);
    if (observer)
        observer->Notify(static_cast<ISubject*>(this), id, 0, reinterpret_cast<ULONG_PTR>(words.data()));
}

void RecordingDocument::attach() {
    notifyModule(kHostDocumentAttached, {mId, 0});
}

// The document's id is the second word here, whereas attach sends it as the first.
void RecordingDocument::notifyDataChanged() {
    notifyModule(kHostDocumentDataChanged, {0, mId});
}

// Joins the process's number for the space with the notice number: a space numbered 5 and notice
// 52 give 0x00050034. As n is a WORD it cannot spill into the space's half.
DWORD RecordingDocument::hostMessageId(REFGUID space, WORD n) {
    return (static_cast<DWORD>(mFramework.MessageIds().NumberOf(space)) << 16) | n;
}

// The conversion is applied before the notice goes out, so that a module reading the channel's
// unit on being told finds the new one.
void RecordingDocument::changeChannelUnit(LONG channel) {
    ComPtr<IUnknown> plain;
    if (SUCCEEDED(mFramework.Units().GetDefaultConversion(plain.Put())) && plain)
        mData->applyUnit(channel, plain.Get());
    notifyUnitsChanged(channel);
}

// The channel is the third word of the payload; the two before it are zero.
void RecordingDocument::notifyUnitsChanged(LONG channel) {
    notifyModule(hostMessageId(kRecordingNoticeSpace, kUnitsChangedNotice),
                 {0, 0, static_cast<DWORD>(channel)});
}

// The two cases differ only in the notice number; the payload is four zero words in both.
// deleteSelection sends the one for a part.
void RecordingDocument::notifyDataRemoved(bool wholeRecording) {
    notifyModule(
        hostMessageId(kRecordingNoticeSpace, wholeRecording ? kAllDataRemovedNotice : kDataRemovedNotice),
        {0, 0, 0, 0});
}

// Gives the selected stretch of one record, the end not included, and {0, 0} for a record outside
// the selection. With a selection from record 1, tick 100 to record 3, tick 50, record 1 gives 100
// to its end, record 2 all its ticks, record 3 gives 0 to 50 and record 4 nothing.
std::pair<Tick, Tick> RecordingDocument::selectedTicks(LONG record) const {
    if (!mSelection || record < mSelection->first.record || record > mSelection->second.record ||
        record < 0 || record >= mRecording.recordCount())
        return {0, 0};
    const auto [from, to] = *mSelection;
    const Tick count = mRecording.record(record).tickCount();
    const Tick first = std::clamp<Tick>(record == from.record ? from.tick : 0, 0, count);
    // The end is clamped from first upwards, so a stretch never has a negative length: in a record
    // of 1000 ticks, a selection from 300 back to 200 gives {300, 300}, which is empty.
    return {first, std::clamp<Tick>(record == to.record ? to.tick : count, first, count)};
}

bool RecordingDocument::canDeleteSelection() const {
    if (!mSelection || mRecording.sampling())
        return false;
    const auto [from, to] = *mSelection;
    // Checking the lower bound on the first end, the upper bound on the last and their order is
    // enough to place both ends inside the recording.
    if (from.record < 0 || to.record >= mRecording.recordCount() || from.record > to.record)
        return false;
    // Something selected, and samples left after it (records without samples do not count).
    bool selected = false, left = false;
    for (LONG r = 0; r < mRecording.recordCount(); ++r) {
        const auto [first, end] = selectedTicks(r);
        selected = selected || first < end;
        // A record outside the selection has an empty stretch, so its samples count as left. With
        // two records of 1000 and 500 ticks and the whole first one selected, 1000 - 0 is not
        // below 1000, but 0 is below 500, and deleting is allowed.
        left = left || end - first < mRecording.record(r).tickCount();
    }
    return selected && left;
}

bool RecordingDocument::deleteSelection() {
    if (!canDeleteSelection())
        return false;
    const auto [from, to] = *mSelection;
    // From the last record to the first, so that the records still to change keep their numbers. A
    // stretch across records takes the end of the first and the start of the last; they stay records of
    // their own, and those between go whole.
    for (LONG r = to.record; r >= from.record; --r)
        if (const auto [first, end] = selectedTicks(r); first < end)
            mRecording.removeTicks(r, first, end);
    // What was computed over the old ticks no longer fits the shortened records, so it is redone
    // first. The selection is dropped next, because its positions name ticks that are gone. Only
    // then is the module told, when all it may ask for is up to date again.
    mData->computeAnew();
    setSelection(std::nullopt);
    notifySelectionChanged();
    notifyDataRemoved(false);
    return true;
}

void RecordingDocument::notifyChannelSettingsChanged(LONG channel) {
    notifyModule(hostMessageId(kRecordingNoticeSpace, kChannelSettingsNotice), {static_cast<DWORD>(channel)});
}

// Calls the observer directly because the payload is a structure rather than a row of words. Its
// list points into the caller's vector, so it is good only during the call.
void RecordingDocument::notifyChannelsChanged(DWORD flags, const std::vector<VirtualChannelRef>& channels) {
    ChannelsChangedData data;
    data.flags = flags;
    data.list = channels.data();
    data.count = static_cast<DWORD>(channels.size());
    const auto observer = mModule.Query<IObserver>(IID_IObserver);
    if (observer)
        observer->Notify(static_cast<ISubject*>(this),
                         hostMessageId(kRecordingNoticeSpace, kChannelsChangedNotice), 0,
                         reinterpret_cast<ULONG_PTR>(&data));
}

// Goes to the observers that attached themselves, not through notifyModule to the module's
// document.
void RecordingDocument::notifyChannelsReread() {
    const DWORD id = hostMessageId(kRecordingNoticeSpace, kRefreshNotice);
    // The loop runs over a copy, since an observer may attach or detach while it is being told,
    // which would upset a loop over mObservers itself. The copy also holds a reference to each
    // observer until the loop ends.
    const auto observers = mObservers;
    for (const ComPtr<IObserver>& observer : observers)
        observer->Notify(static_cast<ISubject*>(this), id, 0, 0);
}

void RecordingDocument::notifySelectionChanged() {
    notifyModule(hostMessageId(kRecordingNoticeSpace, kSelectionChangedNotice), {0});
}

void RecordingDocument::notifyRecalculated() {
    notifyModule(hostMessageId(kRecalculationNoticeSpace, kRecalculatedNotice), {0});
}

// Refused while samples are coming in. Otherwise the data is computed first and the module told
// after, so it reads the new values.
bool RecordingDocument::recalculate() {
    if (mRecording.sampling())
        return false;
    mData->computeAnew();
    notifyRecalculated();
    return true;
}

void RecordingDocument::markPosition(DWORD first, DWORD second) {
    notifyModule(hostMessageId(kMarkedPositionSpace, kPositionMarkedNotice), {first, second});
}

void RecordingDocument::clearMarkedPosition() {
    notifyModule(hostMessageId(kMarkedPositionSpace, kMarkClearedNotice), {0});
}

// The drawing is only lent for the call: no reference is added for the module, which takes its own
// if it wants to keep the object.
void RecordingDocument::activateEvent(IUnknown* drawing) {
    EventActivatedData data;
    data.drawing = drawing;
    const auto observer = mModule.Query<IObserver>(IID_IObserver);
    if (observer)
        observer->Notify(static_cast<ISubject*>(this),
                         hostMessageId(kRecordingNoticeSpace, kEventActivatedNotice), 0,
                         reinterpret_cast<ULONG_PTR>(&data));
}

namespace {

// An event of the recording's trace the user clicked: its drawing class and where it lies.
class ClickedEvent final : public ComObject<IEventDrawing, IEventPosition> {
public:
    ClickedEvent(DWORD type, HostTickPosition at) : mType(type), mAt(at) {}
    HRESULT GetTypeId(DWORD* type) override {
        if (!type)
            return E_POINTER;
        *type = mType;
        return S_OK;
    }
    // Leaves the count unwritten; S_FALSE tells the caller there is none to read.
    HRESULT GetTickCount(std::int64_t*) override { return S_FALSE; }
    HRESULT GetPosition(HostTickPosition* position) override {
        if (!position)
            return E_POINTER;
        *position = mAt;
        return S_OK;
    }

private:
    void* find(REFIID iid) override {
        if (iid == IID_IEventDrawing)
            return static_cast<IEventDrawing*>(this);
        if (iid == IID_IEventPosition)
            return static_cast<IEventPosition*>(this);
        return nullptr;
    }
    DWORD mType;
    HostTickPosition mAt;
};

} // namespace

// The local pointer keeps the made object alive through the notice. Afterwards it lives on only if
// the module took a reference.
void RecordingDocument::activateEvent(DWORD drawClass, HostTickPosition at) {
    const auto drawing = ComPtr<ClickedEvent>::Adopt(new ClickedEvent(drawClass, at));
    activateEvent(static_cast<IEventDrawing*>(drawing.Get()));
}

// True only when dispatching answers exactly S_OK; no module document, a message that could not be
// made and every other result all give false.
bool RecordingDocument::sendMessage(DWORD id) {
    const auto handler = mModule.Query<IMessageHandler>(IID_IMessageHandler);
    if (!handler)
        return false;
    // A message without parameters still gets a parameter block: a single zero word.
    const DWORD noParameters = 0;
    ComPtr<IMessage> message;
    if (FAILED(mFramework.Messages().CreateMessage(id, 0, 0, 0, nullptr, &noParameters, message.Put())) ||
        !message)
        return false;
    return mFramework.Dispatcher().Dispatch(message.Get(), handler.Get()) == S_OK;
}

// Asks the module afresh each time and caches nothing. The result is empty when there is no module
// document, when it gives no object for the index, or when the object cannot be stored in a
// stream, so callers test it.
ComPtr<IPersistStreamInit> RecordingDocument::settingsObject(LONG index) {
    const auto document = mModule.Query<ICustomDocument2>(IID_ICustomDocument2);
    ComPtr<IPersist> persist;
    DWORD word = 0;
    if (!document || document->GetSettingsObject(index, kSettingsObjectKind, &word, persist.Put()) != S_OK ||
        !persist)
        return {};
    return persist.Query<IPersistStreamInit>(IID_IPersistStreamInit);
}

bool RecordingDocument::settingsChanged() {
    // Settings marked as lost count as changed whatever the objects say, until settingsKept clears
    // the mark.
    if (mSettingsLost)
        return true;
    // IsDirty answers S_OK for changed and S_FALSE for unchanged, both of them success codes, so
    // the comparison has to be with S_OK itself.
    for (LONG index = 0; index < 2; ++index)
        if (const auto stream = settingsObject(index); stream && stream->IsDirty() == S_OK)
            return true;
    return mComputed->changed();
}

// Goes through both streams even after a failure and returns the first error. A stream that could
// not be saved keeps the bytes it had before.
HRESULT RecordingDocument::saveSettings() {
    if (!mModule.Query<ICustomDocument2>(IID_ICustomDocument2))
        return E_UNEXPECTED;
    HRESULT result = S_OK;
    for (LONG index = 0; index < 2; ++index) {
        const auto stream = settingsObject(index);
        if (!stream) {
            result = SUCCEEDED(result) ? E_FAIL : result;
            continue;
        }
        MemoryStream* memory = MemoryStream::Create();
        // FALSE leaves the object's changed mark in place: having the bytes in memory does not
        // mean the recording was written. settingsKept clears the marks once it was.
        const HRESULT saved = stream ? stream->Save(memory, FALSE) : E_NOINTERFACE;
        if (saved == S_OK)
            mStreams[static_cast<std::size_t>(index)] = memory->Bytes();
        else if (SUCCEEDED(result))
            result = saved;
        memory->Release();
    }
    return result;
}

// To be called after the recording has really been stored, because settingsChanged then starts
// again from unchanged.
void RecordingDocument::settingsKept() {
    // The settings objects clear their marks only as they save: they save once more, into memory.
    for (LONG index = 0; index < 2; ++index)
        if (const auto stream = settingsObject(index)) {
            MemoryStream* memory = MemoryStream::Create();
            // TRUE is what clears the mark; the bytes written here are thrown away and mStreams is
            // not touched.
            stream->Save(memory, TRUE);
            memory->Release();
        }
    mComputed->markKept();
    mSettingsLost = false;
}

// Does nothing when no module document is open, so the destructor can call it after an explicit
// close.
void RecordingDocument::closeModuleDocument() {
    if (!mModule)
        return;
    mComments.clear();
    mComputed->clear();
    // The document is detached and taken out of the view registry while mModule still holds it.
    // References that observers, clients and kept objects may have on the module are dropped next,
    // and the document's own reference goes last.
    if (const auto document = mModule.Query<ICustomDocument2>(IID_ICustomDocument2)) {
        document->DetachSender();
        mFramework.Views().RemoveDocument(document.Get());
    }
    mManager->releaseClients();
    mObservers.clear();
    mObjects.clear();
    mModule.Reset();
}

// --- IHostDocument, IHostDocObject ----------------------------------------------------------------

HRESULT RecordingDocument::GetDocumentId(DWORD* id) {
    if (!id)
        return E_POINTER;
    *id = mId;
    return S_OK;
}

HRESULT RecordingDocument::GetDataSource(IUnknown** dataSource) {
    if (!dataSource)
        return E_POINTER;
    *dataSource = static_cast<IDocumentData*>(mData.Get());
    (*dataSource)->AddRef();
    return S_OK;
}

HRESULT RecordingDocument::GetDocumentObject(IUnknown** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = static_cast<IHostDocument*>(this);
    AddRef();
    return S_OK;
}

// The caller receives a new string and owns its reference.
HRESULT RecordingDocument::GetName(IAutoOvoString** name) {
    if (name == nullptr)
        return E_POINTER;
    *name = MakeString(mName);
    return S_OK;
}

HRESULT RecordingDocument::ShowHelp(LPCWSTR file, LPCWSTR topic) {
    if (!file || !topic)
        return E_POINTER;
    // Kept as file, bar, topic, so "a.chm" and "intro" become "a.chm|intro". Note that mHelpShower
    // takes them the other way round, topic first.
    mHelpShown.push_back(std::u16string(file) + u"|" + topic);
    if (mHelpShower)
        mHelpShower(topic, file);
    return S_OK;
}

// Looks in three places in turn: the module's document, the document itself as the recording's
// view, and the kept objects. An unknown id gives S_FALSE with a null pointer, which SUCCEEDED
// takes for success, so callers check the pointer or the exact code.
HRESULT RecordingDocument::FindObject(DWORD id, IUnknown** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The test of mModule matters because mModuleId is not reset on closing. Below, the temporary
    // copy adds a reference and Detach passes it to the caller.
    if (mModule && id == mModuleId) {
        *object = ComPtr<IUnknown>(mModule).Detach();
        return S_OK;
    }
    // The document is its own view of the recording.
    if (id == ((static_cast<DWORD>(mFramework.MessageIds().NumberOf(kGraphSpaceGuid)) << 16) |
               kRecordingViewNumber)) {
        *object = static_cast<IRecordingView*>(this);
        (*object)->AddRef();
        return S_OK;
    }
    // Should an id be kept twice, the entry that stands first is returned.
    for (const auto& [key, kept] : mObjects)
        if (key == id) {
            *object = kept.Get();
            (*object)->AddRef();
            return S_OK;
        }
    return S_FALSE;
}

// The id combines this process's number for the manager's space with the service number. It goes
// along to the provider, which compares requests with it.
HRESULT RecordingDocument::GetServiceProvider(IHostServiceProvider** provider) {
    if (!provider)
        return E_POINTER;
    const DWORD id = static_cast<DWORD>(mFramework.MessageIds().NumberOf(kAnalysisManagerGuid)) << 16 |
                     kAnalysisManagerService;
    *provider = new Services(mManager, id);
    return S_OK;
}

// Returns the same kind of object as GetSelection, seen through its other interface; its first
// reference goes to the caller.
HRESULT RecordingDocument::GetSelectionSource(IUnknown** source) {
    if (!source)
        return E_POINTER;
    *source = static_cast<IDocumentSelection*>(new Selection(*this));
    return S_OK;
}

// The listener is not owned, so it has to be removed with a null pointer before it is destroyed.
// The two functions below use mListener without a test, which works because they are installed
// only together with a listener and replaced by empty ones when it is removed.
void RecordingDocument::setListener(RecordingDocumentListener* listener) {
    mListener = listener;
    mData->setDrawingChanged(listener != nullptr ? std::function<void()>([this] { mListener->redraw(); })
                                                 : std::function<void()>());
    mData->setCalculationAssigned(listener != nullptr
                                      ? std::function<void()>([this] { mListener->calculationAssigned(); })
                                      : std::function<void()>());
}

// Redraws are counted with or without a listener.
HRESULT RecordingDocument::Redraw(DWORD) {
    ++mRedraws;
    if (mListener)
        mListener->redraw();
    return S_OK;
}

HRESULT RecordingDocument::GetChannelObject(LONG channel, DWORD kind, DWORD, IUnknown** object) {
    return mComputed->calculationOf(channel, kind, object);
}

HRESULT RecordingDocument::GetSamplingSource(IUnknown** source) {
    if (!source)
        return E_POINTER;
    *source = static_cast<ISamplingSource*>(this);
    AddRef();
    return S_OK;
}

HRESULT RecordingDocument::GetState(IHostDocState** state) {
    if (!state)
        return E_POINTER;
    *state = new State(*this);
    return S_OK;
}

HRESULT RecordingDocument::GetDataObject(DWORD, IHostDataObject** data) {
    if (!data)
        return E_POINTER;
    *data = static_cast<IHostDataObject*>(mData.Get());
    (*data)->AddRef();
    return S_OK;
}

HRESULT RecordingDocument::GetSelection(DWORD, IHostSelection** selection) {
    if (!selection)
        return E_POINTER;
    *selection = static_cast<IHostSelection*>(new Selection(*this));
    return S_OK;
}

// --- ISubject -------------------------------------------------------------------------------------

HRESULT RecordingDocument::Notify(DWORD id, ULONG_PTR payload) {
    // Each notice is recorded before it is passed on. The payload is an address that need only be
    // good during this call, so the recorded number must not be followed later; the one value
    // wanted afterwards is copied out below.
    DocumentNotice notice{id, payload, std::nullopt};
    const DWORD loopChannel =
        (static_cast<DWORD>(mFramework.MessageIds().NumberOf(kRecordingNoticeGuid)) << 16) |
        kLoopChannelNotice;
    // Only this id's payload is read as a channel reference; for other ids its form is not known
    // here. A zero payload leaves loopChannel empty.
    if (id == loopChannel && payload != 0)
        notice.loopChannel = *reinterpret_cast<const VirtualChannelRef*>(payload);
    mNotices.push_back(notice);
    // A copy for the same reason as in notifyChannelsReread: observers may detach while they are
    // being told.
    const auto observers = mObservers;
    for (const ComPtr<IObserver>& observer : observers)
        observer->Notify(static_cast<ISubject*>(this), id, 0, payload);
    return S_OK;
}

// Duplicates are not looked for: an observer attached twice is told twice and needs two calls of
// Detach, as each removes one entry.
HRESULT RecordingDocument::Attach(IObserver* observer) {
    if (!observer)
        return E_POINTER;
    mObservers.emplace_back(observer);
    return S_OK;
}

HRESULT RecordingDocument::Detach(IObserver* observer) {
    for (auto it = mObservers.begin(); it != mObservers.end(); ++it)
        if (it->Get() == observer) {
            mObservers.erase(it);
            return S_OK;
        }
    return S_FALSE;
}

// --- IDocumentStorage -----------------------------------------------------------------------------

// persist null: the module document's own settings object of the stream.
HRESULT RecordingDocument::LoadSettings(IUnknown*, LONG index, IUnknown* persist, DWORD, DWORD,
                                        BSTR* message) {
    // Cleared before the first check, so a caller can free the string on every path, as
    // openSettingsObject does.
    if (message)
        *message = nullptr;
    if (index != 0 && index != 1)
        return E_INVALIDARG;
    const auto& bytes = mStreams[static_cast<std::size_t>(index)];
    // S_FALSE means nothing was stored for this index and the object is left untouched.
    if (!bytes)
        return S_FALSE;
    ComPtr<IPersistStreamInit> target =
        QueryInterfacePtr<IPersistStreamInit>(persist, IID_IPersistStreamInit);
    // Reached not only for a null persist but also for an object that cannot load from a stream;
    // the module's own settings object is loaded instead.
    if (!target) {
        const auto document = mModule.Query<ICustomDocument2>(IID_ICustomDocument2);
        ComPtr<IPersist> object;
        DWORD word = 0;
        if (document)
            document->GetSettingsObject(index, kSettingsObjectKind, &word, object.Put());
        target = object.Query<IPersistStreamInit>(IID_IPersistStreamInit);
    }
    if (!target)
        return E_NOINTERFACE;
    // The settings stored with the recording are its module document's: an object of another class
    // is not given them.
    CLSID owner{};
    // An object that cannot tell its class is refused like one of another class. The refusal is
    // kept in mLoadResults, just as the outcome of a real load is.
    if (mModuleClass && (target->GetClassID(&owner) != S_OK || owner != *mModuleClass)) {
        mLoadResults[static_cast<std::size_t>(index)] = E_INVALIDARG;
        return E_INVALIDARG;
    }
    // The stream is made anew from the stored bytes for each load, so the same settings can be
    // loaded more than once.
    MemoryStream* stream = MemoryStream::Create(*bytes);
    // Counted before the outcome is known, so failed loads are included.
    ++mSettingsReads;
    const HRESULT hr = target->Load(stream);
    stream->Release();
    mLoadResults[static_cast<std::size_t>(index)] = hr;
    return hr;
}

// --- IRecordingView -------------------------------------------------------------------------------

HRESULT RecordingDocument::GetShownRange(HostTickPosition* start, HostTickPosition* end) {
    if (!start || !end)
        return E_POINTER;
    // A range set for the view wins; otherwise the range runs from the first tick of record 0 to
    // the end that mData reports, whose result code is passed on.
    if (mShownRange) {
        *start = mShownRange->first;
        *end = mShownRange->second;
        return S_OK;
    }
    *start = {0, 0};
    return mData->GetDataEnd(0, end);
}

// Presence in this map is itself the setting: while a channel has an entry, GetChannelRange
// returns it and GetChannelDisplayFlags sets kRangeFromView. No range removes the entry, after
// which they answer S_FALSE and 0.
void RecordingDocument::setChannelViewRange(LONG channel, std::optional<std::pair<double, double>> range) {
    if (range)
        mChannelViewRanges[channel] = *range;
    else
        mChannelViewRanges.erase(channel);
}

HRESULT RecordingDocument::GetChannelRange(LONG channel, double* low, double* high) {
    if (!low || !high)
        return E_POINTER;
    const auto found = mChannelViewRanges.find(channel);
    if (found == mChannelViewRanges.end())
        return S_FALSE;
    *low = found->second.first;
    *high = found->second.second;
    return S_OK;
}

HRESULT RecordingDocument::GetChannelDisplayFlags(LONG channel, DWORD* flags) {
    if (!flags)
        return E_POINTER;
    *flags = mChannelViewRanges.contains(channel) ? kRangeFromView : 0;
    return S_OK;
}

HRESULT RecordingDocument::GetCompression(double* ticksPerPixel) {
    if (!ticksPerPixel)
        return E_POINTER;
    *ticksPerPixel = mViewCompression;
    return S_OK;
}

HRESULT RecordingDocument::BeginSelection() {
    mViewCalls.push_back({17});
    return S_OK;
}

HRESULT RecordingDocument::SelectValueRange(LONG channel, const double* range) {
    if (!range)
        return E_POINTER;
    // range has to point at two values, since both are read and kept.
    mViewCalls.push_back({20, channel, {range[0], range[1]}});
    return S_OK;
}

HRESULT RecordingDocument::SelectRange(DWORD, const SelectionKind*, HostTickPosition start,
                                       HostTickPosition end) {
    // A stretch of records the recording does not have (the one that settings of another recording
    // keep, or none) selects nothing: the selection stays as it was.
    const auto inside = [this](HostTickPosition p) {
        // The tick has no upper limit here, as selectedTicks cuts it to the record's length later.
        // The INT32_MAX record that GetEnds reports for no selection fails the test against the
        // record count.
        return p.record >= 0 && p.record < mRecording.recordCount() && p.tick >= 0;
    };
    if (!inside(start) || !inside(end))
        return E_INVALIDARG;
    ViewCall call{29};
    call.start = start;
    call.end = end;
    mViewCalls.push_back(call);
    setSelection(std::make_pair(start, end));
    if (mListener)
        mListener->selectionChanged();
    return S_OK;
}

// --- IMessageHandler, IChildDataHost --------------------------------------------------------------

// Messages the module's document sends the host: view messages change the document's views, a unit change
// gives a channel its new conversion; each is kept.
HRESULT RecordingDocument::OnMessage(IMessage* message) {
    // The result is a flag rather than an ordinary HRESULT: 1 means the message was taken, 0 that
    // it was not.
    DWORD id = 0;
    if (!message || FAILED(message->GetId(&id)))
        return 0;
    // Recorded before anyone looks at it, so messages that nothing here takes are kept too.
    mHostMessages.push_back(ReadHostMessage(message));
    if (id == kShowComment2MessageId) {
        const bool taken = mComments.take(message) == S_OK;
        if (taken && mListener)
            mListener->commentShown();
        return taken ? 1 : 0;
    }
    if (id == kUnitChangeMessage)
        return applyUnitChange(message) ? 1 : 0;
    if (applySamplingRequest(id))
        return 1;
    const HostMessageRecord record = mHostMessages.back(); // the listener may send more
    // words[0] is the type code and words[1] the view kind, hence the size check before reading.
    // The host's own manager is shown by the listener, so this message does not reach mViews;
    // panels of other kinds go on to Handle.
    if (id == kOpenPanelMessage && record.words.size() >= 2 && record.words[1] == kAnalysisManagerViewKind) {
        if (mListener)
            mListener->analysisManagerAsked();
        return 1;
    }
    if (!mViews.Handle(record))
        return 0;
    if (mListener)
        mListener->viewMessage(record);
    return 1;
}

HRESULT RecordingDocument::GetEditLock(DWORD, LONG* locked) {
    if (!locked)
        return E_POINTER;
    *locked = mEditLock;
    return S_OK;
}

// Without a window the out pointer is null and the result S_FALSE.
HRESULT RecordingDocument::GetWindow(HWND__** window) {
    if (!window)
        return E_POINTER;
    *window = mDataWindow;
    return mDataWindow != nullptr ? S_OK : S_FALSE;
}

HRESULT RecordingDocument::ShowPosition(HostTickPosition position, DWORD, DWORD, DWORD, DWORD) {
    mShownPositions.push_back(position);
    if (mListener)
        mListener->showPosition(position);
    return S_OK;
}

namespace {

#pragma pack(push, 1)
// The values of a unit-change message after its type code.
struct UnitChange {
    // The message's block has no gaps between its values, hence the packing. In a 64-bit build
    // range lies at offset 12, right after three 4-byte words, where normal alignment would put it
    // at 16 and all later values would be read from the wrong place.
    std::uint32_t typeCode;
    std::int32_t channel;
    std::uint32_t hasScaling;
    IAutoOvoString* range;
    IAutoOvoString* rawPrefix;
    IAutoOvoString* shownPrefix;
    std::int32_t decimals;
};
#pragma pack(pop)

// "raw 1->calibrated 1;raw 2->calibrated 2\nunit": the four points and the unit text.
bool SplitRange(const std::u16string& text, std::u16string (&points)[4], std::u16string& unit) {
    // For "0 V->0;1 V->100" followed by a line break and "mmHg", the raw points become "0 V" and
    // "1 V", the calibrated ones "0" and "100", and the unit "mmHg".
    const auto line = text.find(u'\n');
    const auto semicolon = text.find(u';');
    // A semicolon found only after the line break belongs to the unit text, not between the
    // points, so such a text is refused.
    if (line == std::u16string::npos || semicolon == std::u16string::npos || semicolon > line)
        return false;
    const std::u16string first = text.substr(0, semicolon),
                         second = text.substr(semicolon + 1, line - semicolon - 1);
    const auto a = first.find(u"->"), b = second.find(u"->");
    if (a == std::u16string::npos || b == std::u16string::npos)
        return false;
    // The order is both raw points, then both calibrated ones, which is how convertChannel hands
    // them on and not how they stand in the text.
    points[0] = first.substr(0, a);
    points[2] = first.substr(a + 2);
    points[1] = second.substr(0, b);
    points[3] = second.substr(b + 2);
    unit = text.substr(line + 1);
    return true;
}

} // namespace

// A computed channel's new unit: the line through the message's two points, from the channel's
// conversion now, in the message's unit.
bool RecordingDocument::applyUnitChange(IMessage* message) {
    const void* data = nullptr;
    if (FAILED(message->GetData(&data)) || !data)
        return false;
    UnitChange change;
    // Copied rather than read in place, as the packed block need not be aligned for the
    // structure's pointers.
    std::memcpy(&change, data, sizeof change);
    std::u16string points[4], unitBase;
    if (!SplitRange(ReadString(change.range), points, unitBase))
        return false;
    // The shown prefix is put back in front of the unit, "m" and "V" giving "mV", because
    // convertChannel splits the whole name itself. Unlike scaleChannel, this path sends the module
    // no units notice: the change came from the module.
    if (!convertChannel(change.channel, points, ReadString(change.shownPrefix) + unitBase,
                        static_cast<DWORD>(change.decimals), false))
        return false;
    ++mUnitChanges;
    return true;
}

bool RecordingDocument::convertChannel(LONG channel, std::u16string points[4], const std::u16string& unit,
                                       DWORD decimals, bool recordedUnit) {
    // Builds the new conversion on the raw side of the present one, so only the calibrated side
    // changes. A channel whose present conversion cannot be read is refused, and so is a failed
    // conversion; nothing is applied in either case.
    const auto [prefixCode, base] = UnitName::split(Utf16ToUtf8(unit));
    ComPtr<IUnknown> current;
    mData->GetChannelUnit(channel, kDataAnyRecord, 0, current.Put());
    const auto conversion = current.Query<IUnitConversion>(IID_IUnitConversion);
    UnitRawInfo raw;
    ComPtr<IAutoOvoString> rawName;
    if (!conversion || FAILED(conversion->GetConversionInfo(&raw, rawName.Put(), nullptr, nullptr)))
        return false;
    // The conversion reads a raw point without a prefix of its own in the raw unit's base.
    if (recordedUnit)
        for (int i = 0; i < 2; ++i)
            points[i] += UnitName::prefixText(raw.prefixCode);
    // Each string made in the call below is held by a temporary that lives until the end of that
    // whole statement, so it outlasts the call and is then released.
    const auto text = [](const std::u16string& s) { return ComPtr<IAutoOvoString>::Adopt(MakeString(s)); };
    ComPtr<IUnknown> made;
    const HRESULT hr = mFramework.Units().MakeTwoPointConversion(
        0, &raw, rawName.Get(), text(points[0]).Get(), text(points[1]).Get(), text(points[2]).Get(),
        text(points[3]).Get(), text(base).Get(), prefixCode, decimals, 0, made.Put(), nullptr, nullptr,
        nullptr);
    return SUCCEEDED(hr) && made && SUCCEEDED(mData->applyUnit(channel, made.Get()));
}

bool RecordingDocument::scaleChannel(LONG channel, const std::u16string (&points)[4],
                                     const std::u16string& unit) {
    // convertChannel adds the raw unit's prefix to the first two points in place, so it gets a
    // copy and the caller's points stay as typed. If the prefix text is "m", a raw point "5" goes
    // in as "5m".
    std::u16string typed[4] = {points[0], points[1], points[2], points[3]};
    if (!convertChannel(channel, typed, unit, kScaledDecimals, true))
        return false;
    notifyUnitsChanged(channel);
    return true;
}

void RecordingDocument::renameChannel(LONG channel, std::string title) {
    // The negative case is tested before the cast, since -1 would turn into a huge unsigned
    // number. A channel the recording does not have is ignored and no notice is sent.
    if (channel < 0 || static_cast<std::size_t>(channel) >= mRecording.channelCount())
        return;
    mRecording.setChannelTitle(static_cast<std::size_t>(channel), std::move(title));
    notifyChannelSettingsChanged(channel);
}

HRESULT RecordingDocument::GetTarget(IMessageHandler** target) {
    if (target)
        *target = nullptr;
    return E_NOTIMPL;
}

HRESULT RecordingDocument::GetChildData(DWORD, DWORD typeId, IUnknown** data) {
    if (!data)
        return E_POINTER;
    *data = mData->childData(typeId);
    // childData returns a pointer without a reference for the caller, so one is added below. An
    // unknown type gives S_FALSE and null.
    if (!*data)
        return S_FALSE;
    (*data)->AddRef();
    return S_OK;
}

} // namespace Vantrel

namespace Vantrel {

// --- Sampling -----------------------------------------------------------------------------------------

void RecordingDocument::setSampledRecording(std::shared_ptr<const Recording> source, double speed,
                                            UINT periodMs) {
    // Another recording plays the device: its samples are fed in through the same path as those of
    // a real feed.
    setDevice(std::make_unique<ReplayFeed>(std::move(source)), speed, periodMs);
}

void RecordingDocument::setDevice(std::unique_ptr<SampleFeed> feed, double speed, UINT periodMs) {
    // The old controller can live on, as GetRecordingController hands out references to it.
    // Dropping it here would therefore not be enough to stop its sampler, so it is paused first.
    mController->Pause();
    mController = ComPtr<RecordingController>::Adopt(
        new RecordingController(std::make_unique<Sampler>(mRecording, std::move(feed), speed, periodMs)));
}

std::optional<std::pair<std::unique_ptr<SampleFeed>, double>> RecordingDocument::takeDevice() {
    // Moves the feed and its speed out, for instance to hand them to another document's setDevice.
    // Without a device there is nothing to take and the result is empty.
    Sampler* const sampler = mController->Device();
    if (sampler == nullptr)
        return std::nullopt;
    const double speed = sampler->Speed();
    std::unique_ptr<SampleFeed> feed = sampler->ReleaseFeed();
    // The sampler has lost its feed, so a controller with no device takes its place and
    // GetDeviceCount reports 0 from here on.
    mController = ComPtr<RecordingController>::Adopt(new RecordingController(nullptr));
    return std::make_pair(std::move(feed), speed);
}

// True says that the id was a sampling request and has been passed to the controller, not that
// sampling did start or stop.
bool RecordingDocument::applySamplingRequest(DWORD id) {
    const DWORD space = static_cast<DWORD>(mFramework.MessageIds().NumberOf(kSamplingRequestSpace)) << 16;
    if (id == (space | kStartSamplingRequest)) {
        mController->Start();
        return true;
    }
    if (id == (space | kStopSamplingRequest)) {
        mController->Pause();
        return true;
    }
    return false;
}

HRESULT RecordingDocument::GetDeviceCount(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = mController->Device() ? 1 : 0;
    return S_OK;
}

HRESULT RecordingDocument::GetRecordingController(IRecordingController** controller) {
    if (!controller)
        return E_POINTER;
    *controller = mController.Get();
    (*controller)->AddRef();
    return S_OK;
}

// Looks at the recording alone; the host's own busy flag, which GetBusy also counts, plays no
// part.
HRESULT RecordingDocument::IsSampling(DWORD, WORD* sampling) {
    if (!sampling)
        return E_POINTER;
    *sampling = mRecording.sampling() ? 0xFFFF : 0;
    return S_OK;
}

ComPtr<RecordingDrawSource> RecordingDocument::paneSource() {
    auto made = ComPtr<RecordingDrawSource>::Adopt(new RecordingDrawSource(mRecording, 10, 1));
    // Each source has its own table of formulas by name, so "vch3" in one pane does not mean the
    // formula of another. It is shared with the evaluator function, which keeps it alive between
    // evaluations.
    auto names = std::make_shared<std::map<std::string, std::u16string>>();
    made->SetEvaluator(
        [this, names](IUnknown* calculation, std::vector<std::vector<Tick>>& events, std::u16string& name,
                      std::string& error) { return evaluate(calculation, *names, events, name, error); });
    made->SetSamplingOwner(ComPtr<IUnknown>(static_cast<IHostDocument*>(this)));
    made->SetShownChannels(shownChannels());
    return made;
}

// Every call makes a new source, and Detach passes its reference to the caller.
HRESULT RecordingDocument::CreateRecordSource(DWORD, IRecordSource** source) {
    if (!source)
        return E_POINTER;
    ++mPaneSources;
    *source = static_cast<IRecordSource*>(paneSource().Detach());
    return S_OK;
}

// The samples as they come in are shown as the recorded ones are, events computed for them too (a
// preview's end-diastolic points once its own sampling stops).
HRESULT RecordingDocument::OpenConnection(ISamplingConnection** connection) {
    if (!connection)
        return E_POINTER;
    *connection = new SamplingConnection(paneSource());
    return S_OK;
}

namespace {

// The number after the first "ch" that stands as a name of its own in a formula text ("ch3" in
// "PVEdpDet(ch3, 20)"); 0 when there is none.
int FirstChannelNumber(const std::u16string& text) {
    // Tells whether a character continues a name: ASCII letters, digits and the underscore do.
    const auto word = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    };
    // In "vch2+ch3" the first "ch" follows a "v" and is skipped as part of a longer name; the
    // second follows "+" and gives 3. Writing the bound as i + 2 avoids the wrap that size() - 2
    // would have for texts shorter than two characters.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const bool starts = i == 0 || !word(text[i - 1]);
        if (!starts || (text[i] != u'c' && text[i] != u'C') || (text[i + 1] != u'h' && text[i + 1] != u'H'))
            continue;
        int number = 0;
        std::size_t j = i + 2;
        for (; j < text.size() && text[j] >= u'0' && text[j] <= u'9'; ++j)
            number = number * 10 + (text[j] - u'0');
        // A "ch" without a digit after it does not end the search: "chan + CH12" goes on and gives
        // 12.
        if (j > i + 2)
            return number;
    }
    return 0;
}

} // namespace

HRESULT RecordingDocument::evaluate(IUnknown* calculation, std::map<std::string, std::u16string>& names,
                                    std::vector<std::vector<Tick>>& events, std::u16string& name,
                                    std::string& error) {
    // Counts each attempt, failed ones included.
    ++mPaneEvaluations;
    const auto text = QueryInterfacePtr<ICalcObjectText>(calculation, IID_ICalcObjectText);
    // The formula can be read only from the host's own CalcObject, so an object of another class
    // is refused even if it offers the text interface. The pointer is borrowed from text, which
    // has to stay in scope.
    const auto* object = dynamic_cast<const CalcObject*>(text.Get());
    if (!object) {
        error = "not a calculation object";
        return E_INVALIDARG;
    }
    const std::u16string formula = object->formula();
    std::unique_ptr<Calculation> compiled;
    // A name is looked up among the formulas this pane evaluated earlier, so one calculation can
    // build on another. For a name not in the table the lookup returns nothing.
    const HRESULT hr =
        mData->compile(formula, compiled, error,
                       [&names](const std::string& channel) -> std::optional<CalcEngine::NamedChannel> {
                           const auto found = names.find(channel);
                           if (found == names.end())
                               return std::nullopt;
                           return CalcEngine::NamedChannel{found->second, {}};
                       });
    if (FAILED(hr))
        return E_INVALIDARG;
    // One list per record, empty at first, so the result has an entry for every record even when
    // the formula gives no events.
    events.assign(static_cast<std::size_t>(mRecording.recordCount()), {});
    if (compiled->givesEvents()) {
        const std::size_t size = compiled->eventSize();
        try {
            for (std::int32_t r = 0; r < mRecording.recordCount(); ++r) {
                const EventBytes bytes = compiled->events(r);
                // Events lie one after another, size bytes each, with the tick in the first four.
                // With a size of 12, 36 bytes give the ticks at 0, 12 and 24; of 30 bytes only the
                // first two events are read. The check on size also keeps a size of zero from
                // looping forever.
                for (std::size_t at = 0; size >= sizeof(std::int32_t) && at + size <= bytes.size();
                     at += size) {
                    std::int32_t tick = 0;
                    std::memcpy(&tick, bytes.data() + at, sizeof tick);
                    events[static_cast<std::size_t>(r)].push_back(tick);
                }
            }
        } catch (const std::exception& e) {
            // Caught here so that the caller gets the failure as a result code and text. The lists
            // may already hold events of earlier records.
            error = e.what();
            return E_INVALIDARG;
        }
    }
    // The result is named after the first channel the formula reads: "PVEdpDet(ch3, 20)" becomes
    // "vch3", and later formulas can use that name. It is entered only after success, so a failed
    // formula changes nothing, and a newer one on the same channel replaces the older. Without a
    // channel the name is "vch0" and nothing is entered.
    const int channel = FirstChannelNumber(formula);
    name = u"vch" + Utf8ToUtf16(std::to_string(channel));
    if (channel > 0)
        names["vch" + std::to_string(channel)] = formula;
    return S_OK;
}

} // namespace Vantrel
