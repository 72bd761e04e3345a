#pragma once

#include "host/document/AnalysisManager.h"
#include "host/document/ComputedChannels.h"
#include "host/document/DocumentColours.h"
#include "host/document/DocumentViews.h"
#include "host/document/TraceComments.h"
#include "host/drawing/RecordingDrawSource.h"
#include "host/engine/VirtualChannelDocument.h"
#include "host/framework/Framework.h"
#include "host/sampling/SamplingObjects.h"
#include "platform/vantrel/DocumentClass.h"
#include "platform/vantrel/HostDocObject.h"
#include "platform/vantrel/HostMessageSpaces.h"
#include "platform/vantrel/HostNotices.h"
#include "platform/vantrel/HostViews.h"
#include "platform/vantrel/IDocumentStorage.h"
#include "platform/vantrel/IMessageHandler.h"
#include "platform/vantrel/ISampling.h"
#include "platform/vantrel/Subject.h"
#include "platform/vantrel/TableHost.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel {

/// Lets the framework's class registry make the host's calculation objects (for the module's
/// virtual channels), as a host that opens recordings does.
void InstallRecordingServices(Framework& framework);

/// A notice the module's document sent the host document (message 33 with its flags, 38, 52 ...).
struct DocumentNotice {
    DWORD id = 0;
    ULONG_PTR payload = 0;
    /// The loop-event channel that a new analysis draws from (the host's message 52, whose payload
    /// is the address of the reference, valid only during the call).
    std::optional<VirtualChannelRef> loopChannel;
};

/// What the host's windows of a document follow (RecordingDocument::setListener). Each call comes once
/// the document has taken what the module asked for.
class RecordingDocumentListener {
public:
    /// A view message the document's views took (open, place, tile ...).
    virtual void viewMessage(const HostMessageRecord& message) = 0;
    /// The module asked for the recording to be drawn again.
    virtual void redraw() = 0;
    /// The module gave one of its channels a calculation: what its analysis gives may have changed where
    /// nothing drawn did (the loops it leaves out, its relations).
    virtual void calculationAssigned() {}
    /// The module gave the recording a comment to show; its analysis stays as it was.
    virtual void commentShown() { redraw(); }
    /// The module asked the recording view to show a position.
    virtual void showPosition(HostTickPosition position) = 0;
    /// The module selected a stretch of the recording.
    virtual void selectionChanged() = 0;
    /// A channel is shown anew: it was given another unit conversion (a calibration applied or
    /// turned off).
    virtual void channelShownChanged(LONG channel) = 0;
    /// The module asked for the host's Analysis Manager.
    virtual void analysisManagerAsked() {}

protected:
    ~RecordingDocumentListener() = default;
};

/// One call of the module on the recording view.
struct ViewCall {
    int slot = 0; // 17 begin, 20 value range, 29 time range
    LONG channel = 0;
    double range[2] = {0.0, 0.0};
    HostTickPosition start{}, end{};
};

/// A recording open in the host, as the module's document sees its host document: the host document
/// and child document of the module's document (IHostDocument, IHostDocObject), its data (a
/// VirtualChannelDocument: records, channels, units, the module's virtual channels, the online-data
/// registry), its state (busy, data present), selection, recording view, service provider (the
/// analysis manager), the storage of its settings streams 0 and 1, and its message interface
/// (ISubject), which the module notifies and which hands notices on to the observers attached to it.
/// Messages the module's document does not take reach it (IMessageHandler): a unit-change message
/// gives the channel the conversion through its points; a comment's message gives the trace view the
/// comment; a sampling request (47 start, 49 stop of the sampling space) starts or pauses sampling.
///
/// It samples (ISamplingHost, ISamplingSource) when it is given a device (a simulated catheter, a
/// recording to replay): its recording controller then samples from it into this recording. Record sources it
/// makes for panes (ISamplingSource) evaluate formula texts over the recording with the document's
/// calculation classes; a text may name an earlier one's events as "vchN", N being the number of the
/// recorded channel the earlier text read first ("ch" N). The document's data interface (IRecordData,
/// also its online-data source) is a record source over the recording.
///
/// A recorded channel given a unit conversion (a calibration the module installs) is shown through it
/// to every reader: the record sources of panes and the document's own, its data (VirtualChannelDocument),
/// and the listener, which is told when a channel is shown anew.
///
/// The module's document is opened in it as the host opens it: made by the module's document class
/// with this object as its creator, its virtual channels defined (document slot 14), the stored
/// settings streams read into its persistence objects, then attached. The module's document holds
/// this object: close it (closeModuleDocument) before letting go. The recording must outlive the
/// object.
class RecordingDocument
    : public ComObject<IHostDocument, IHostDocObject, ISubject, IDocumentStorage, IRecordingView,
                       IMessageHandler, IChildDataHost, IHostDataWindow, ISamplingHost, ISamplingSource,
                       ITableHostDocument, IDocumentName> {
public:
    /// classes: the calculation classes the document's formulas may name. id: the document's id.
    RecordingDocument(Framework& framework, Recording& recording, ComPtr<ICalcService> classes, DWORD id);

    HRESULT QueryInterface(REFIID iid, void** out) override;

    VirtualChannelDocument& data() { return *mData.Get(); }
    AnalysisManager& analysisManager() { return *mManager.Get(); }
    /// The comments the module's document sent, as the trace view keeps them (until the module's
    /// document is closed).
    TraceComments& comments() { return mComments; }
    DWORD id() const { return mId; }
    /// The channels a channel calculation computes, after the recorded ones (let go of with the
    /// module's document).
    ComputedChannels& computed() { return *mComputed; }
    const ComputedChannels& computed() const { return *mComputed; }

    // --- The module's document.
    /// S_OK, or the class's failure (nothing is open then).
    HRESULT openModuleDocument(ICustomDocClass* documentClass);
    IUnknown* moduleDocument() const { return mModule.Get(); }
    /// Lifecycle notifications naming this document.
    void attach();
    void notifyDataChanged();
    /// Delivers an automation message of the module (an id without parameters) to its document; true
    /// when it was handled.
    bool sendMessage(DWORD id);
    /// Stores what the module's two settings objects save; the first failure (nothing stored for
    /// that stream then). The settings stay marked changed until settingsKept says they are kept.
    HRESULT saveSettings();
    /// The settings saveSettings stored, and the computed channels, are kept where they belong (a
    /// file written whole): they are marked unchanged.
    void settingsKept();
    /// Whether the module's settings changed since they were saved or loaded (its settings objects
    /// say they are dirty), or the computed channels did, or the settings saved last were not kept.
    bool settingsChanged();
    /// A save of the settings that did not reach its file: until settingsKept, they count as changed,
    /// whether or not they changed before.
    void settingsNotKept() { mSettingsLost = true; }
    /// Slot 5, then lets go of the document.
    void closeModuleDocument();

    // --- The analysis manager's queue.
    /// Answers what the module's document asked the analysis manager for since the last call: a rerun
    /// (asked after its settings were loaded, among them the calibrations the analysis takes, and after
    /// each settings change), a clear, a region report. Vantrel answers them once the command, load or
    /// notice that asked is done; the front ends call this then. Requests made meanwhile wait for the
    /// next call. Returns how many were answered.
    int runAnalysisQueue() { return mManager->runPending(); }

    // --- The host's notices about the recording, sent as the host sends them when it changes.
    /// A channel's unit changed (the channel is given a plain unit of its own first, as a user's unit
    /// change in the host would) (message 34).
    void changeChannelUnit(LONG channel);
    void notifyUnitsChanged(LONG channel);
    /// Data removed (14 for a record, 16 for the whole recording).
    void notifyDataRemoved(bool wholeRecording);
    /// Whether the user may delete the selected stretch: one is selected, the recording does not
    /// sample, and samples would remain.
    bool canDeleteSelection() const;
    /// The ticks first .. end - 1 of a record that lie in the selection; first == end for none.
    std::pair<Tick, Tick> selectedTicks(LONG record) const;
    /// Deletes the selected stretch from the recording on every channel (a record left without samples
    /// goes); the selection is cleared and the module hears the data removed. False, with nothing
    /// changed, when it may not (canDeleteSelection).
    bool deleteSelection();
    /// The user gave a channel the line through two points (recorded value 1, recorded value 2, in the
    /// recorded unit, shown value 1, shown value 2, in unit, as typed) to a unit ("mmHg", "mL"); the module
    /// hears the unit changed. False, with the channel as it was, when the points make no line or a number is
    /// not one.
    bool scaleChannel(LONG channel, const std::u16string (&points)[4], const std::u16string& unit);
    /// The user renamed a recorded channel; the module hears its settings changed.
    void renameChannel(LONG channel, std::string title);
    /// A channel's display settings changed (20).
    void notifyChannelSettingsChanged(LONG channel);
    /// Channels or event sources added, changed or removed (51; flags 0x80000000: removed).
    void notifyChannelsChanged(DWORD flags, const std::vector<VirtualChannelRef>& channels);
    /// Tells the windows that observe the document to read its channels' calculations and titles
    /// again (4): a channel was given another conversion.
    void notifyChannelsReread();
    /// The recording's data were computed again (4EC1 16).
    void notifyRecalculated();
    /// The user asked the host to compute its channels again: the events of every virtual channel are
    /// computed anew, and the module hears the data recalculated. False while the recording samples.
    bool recalculate();
    /// The user selected another stretch of the recording, or none (0).
    void notifySelectionChanged();
    /// A position marked and cleared (DE25 12 and 13).
    void markPosition(DWORD first, DWORD second);
    void clearMarkedPosition();
    /// The user activated an event drawing (44).
    void activateEvent(IUnknown* drawing);
    /// The user clicked an event of drawClass (its class id) at a position of the trace.
    void activateEvent(DWORD drawClass, HostTickPosition at);
    /// The host's id of number n of a space.
    DWORD hostMessageId(REFGUID space, WORD n);

    // --- Sampling.
    /// From now on the host can sample: its device replays source (which must have samples) at speed
    /// (1: the source's own rate), appending every periodMs of the window layer's clock.
    void setSampledRecording(std::shared_ptr<const Recording> source, double speed = 1.0, UINT periodMs = 50);
    /// From now on the host samples from feed's device at speed (1: real time), appending every
    /// periodMs of the window layer's clock.
    void setDevice(std::unique_ptr<SampleFeed> feed, double speed = 1.0, UINT periodMs = 50);
    /// The device's feed and its speed, stopped and taken off this document (which keeps no device)
    /// for another document of its recording to sample on from where it stopped; none without a device.
    std::optional<std::pair<std::unique_ptr<SampleFeed>, double>> takeDevice();
    RecordingController& controller() { return *mController.Get(); }

    // --- Storage.
    /// Whether the host reads the stored streams into the module's document before attaching it (by
    /// default); without, the document asks for them itself.
    void setReadsSettingsAtOpening(bool reads) { mReadsSettingsAtOpening = reads; }
    /// How often a stream was read into a settings object, and what the last read of each stream
    /// answered (S_FALSE before any).
    int settingsReads() const { return mSettingsReads; }
    /// Settings objects started new (InitNew) because the recording kept no stream for them.
    int settingsStartedNew() const { return mSettingsStartedNew; }
    /// Starts the module's settings objects new (IPersistStreamInit::InitNew), as a new document's are:
    /// true when one put the settings back to their defaults, false when the module's document never
    /// loaded or accepted settings (InitNew then leaves them as they are).
    bool startSettingsAnew();
    HRESULT settingsLoadResult(int index) const { return mLoadResults.at(static_cast<std::size_t>(index)); }
    const std::optional<std::vector<BYTE>>& storedStream(int index) const { return mStreams.at(index); }
    void storeStream(int index, std::vector<BYTE> bytes) { mStreams.at(index) = std::move(bytes); }

    // --- What the host shows and what the module did.
    void setBusy(bool busy) { mBusy = busy; }
    bool busy() const;
    /// No selection: nullopt.
    void setSelection(std::optional<std::pair<HostTickPosition, HostTickPosition>> selection) {
        mSelection = selection;
        mData->setSelection(selection);
    }
    const std::optional<std::pair<HostTickPosition, HostTickPosition>>& selection() const {
        return mSelection;
    }
    const std::vector<DocumentNotice>& notices() const { return mNotices; }
    /// The messages the module's document sent the host (views, units ...), in order.
    const std::vector<HostMessageRecord>& hostMessages() const { return mHostMessages; }
    DocumentViews& views() { return mViews; }
    /// The host's windows that follow the document (null: none); it must outlive the module's document.
    /// Events linked to a channel, unlinked or computed anew are drawn again through it too.
    void setListener(RecordingDocumentListener* listener);
    /// The window of the recording's data (dialogs' parent; floating views centre in it).
    void setDataWindow(HWND__* window) { mDataWindow = window; }
    /// Whether a modal task of the host holds the settings (the Settings command is disabled then).
    void setSettingsLocked(bool locked) { mEditLock = locked ? 1 : 0; }
    /// The compression of the recording view from now on (ticks per pixel; 1 at first).
    void setViewCompression(double ticksPerPixel) { mViewCompression = ticksPerPixel; }
    /// The stretch the recording view shows from now on (the end exclusive); until it is set, or once
    /// it is cleared, the view shows the whole recording.
    void setShownRange(std::optional<std::pair<HostTickPosition, HostTickPosition>> shown) {
        mShownRange = shown;
    }
    /// The values at the bottom and the top of a channel's strip in the recording view; none: the view
    /// shows no strip of it (any more).
    void setChannelViewRange(LONG channel, std::optional<std::pair<double, double>> range);
    /// Positions the recording view was asked to show.
    const std::vector<HostTickPosition>& shownPositions() const { return mShownPositions; }
    const std::vector<ViewCall>& viewCalls() const { return mViewCalls; }
    int redraws() const { return mRedraws; }
    /// Record sources made for panes, and the formula texts evaluated for them (a preview's
    /// detections).
    int paneSources() const { return mPaneSources; }
    int paneEvaluations() const { return mPaneEvaluations; }
    /// Unit-change messages answered.
    int unitChanges() const { return mUnitChanges; }
    /// Holds of the document's state taken (HoldState) and still alive.
    struct StateHolds {
        int taken = 0;
        int alive = 0;
    };
    const StateHolds& stateHolds() const { return mHolds; }
    /// The help topics asked for, each as "file|topic"; each is also handed to the shower, when one is set
    /// (the desktop's status line).
    const std::vector<std::u16string>& helpShown() const { return mHelpShown; }
    void setHelpShower(std::function<void(std::u16string topic, std::u16string file)> shower) {
        mHelpShower = std::move(shower);
    }
    /// Objects the document keeps by id (FindObject).
    void keepObject(DWORD id, ComPtr<IUnknown> object) { mObjects.emplace_back(id, std::move(object)); }
    /// Lets go of the objects kept under id (a view that closed).
    void forgetObject(DWORD id) {
        std::erase_if(mObjects, [id](const auto& kept) { return kept.first == id; });
    }

    /// The document's name (its file's name), its title in views and printouts; and the Data Pad its
    /// tables add to (the application's), not held: it must outlive the document.
    void setName(std::u16string name) { mName = std::move(name); }
    void setDataPad(IDataPad* pad) { mDataPad = pad; }
    /// The colours the desktop's chart and the module's panes draw the document's channels with.
    DocumentColours& colours() { return *mColours.Get(); }
    const DocumentColours& colours() const { return *mColours.Get(); }

    const std::u16string& name() const { return mName; }

    // ITableHostDocument (the document object is this one), IDocumentName; the title interface of
    // views (IHostDocumentEx) is an object of its own (DocumentTitle.h).
    HRESULT GetDocumentObject(IUnknown** object) override;
    HRESULT GetName(IAutoOvoString** name) override;

    // IHostDocument
    HRESULT GetDocumentId(DWORD* id) override;
    HRESULT GetDataSource(IUnknown** dataSource) override;
    HRESULT FindObject(DWORD id, IUnknown** object) override;
    HRESULT ShowHelp(LPCWSTR file, LPCWSTR topic) override;
    // IHostDocObject
    HRESULT GetServiceProvider(IHostServiceProvider** provider) override;
    HRESULT GetSelectionSource(IUnknown** source) override;
    /// kRangeFromView for a channel the recording view shows a strip of (setChannelViewRange), else 0.
    HRESULT GetChannelDisplayFlags(LONG channel, DWORD* flags) override;
    /// The document itself, as its ISamplingSource.
    HRESULT GetSamplingSource(IUnknown** source) override;
    HRESULT Redraw(DWORD) override;
    /// The calculation of a computed channel, by its class id.
    HRESULT GetChannelObject(LONG channel, DWORD kind, DWORD flags, IUnknown** object) override;
    HRESULT GetState(IHostDocState** state) override;
    HRESULT GetDataObject(DWORD, IHostDataObject** data) override;
    HRESULT GetSelection(DWORD, IHostSelection** selection) override;
    HRESULT GetEditLock(DWORD, LONG* locked) override;
    // IHostDataWindow
    HRESULT GetWindow(HWND__** window) override;
    // ISubject
    HRESULT Notify(DWORD id, ULONG_PTR payload) override;
    HRESULT Attach(IObserver* observer) override;
    HRESULT Detach(IObserver* observer) override;
    HRESULT NotifyEx(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
    // IDocumentStorage
    HRESULT LoadSettings(IUnknown* hostDocument, LONG index, IUnknown* persist, DWORD, DWORD,
                         BSTR* message) override;
    // IRecordingView
    HRESULT GetShownRange(HostTickPosition* start, HostTickPosition* end) override;
    HRESULT GetCompression(double* ticksPerPixel) override;
    HRESULT GetChannelRange(LONG channel, double* low, double* high) override;
    HRESULT BeginSelection() override;
    HRESULT SelectValueRange(LONG channel, const double* range) override;
    HRESULT SelectRange(DWORD, const SelectionKind* kind, HostTickPosition start,
                        HostTickPosition end) override;
    HRESULT ShowPosition(HostTickPosition position, DWORD, DWORD, DWORD, DWORD) override;
    // IMessageHandler
    HRESULT OnMessage(IMessage* message) override;
    HRESULT AddHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT GetTarget(IMessageHandler** target) override;
    // IChildDataHost
    HRESULT GetChildData(DWORD, DWORD typeId, IUnknown** data) override;
    // ISamplingHost
    HRESULT GetDeviceCount(LONG* count) override;
    HRESULT GetRecordingController(IRecordingController** controller) override;
    HRESULT IsSampling(DWORD, WORD* sampling) override;
    // ISamplingSource
    HRESULT CreateRecordSource(DWORD flags, IRecordSource** source) override;
    HRESULT OpenConnection(ISamplingConnection** connection) override;

private:
    ComPtr<DocumentColours> mColours = ComPtr<DocumentColours>::Adopt(new DocumentColours);
    std::u16string mName;
    IDataPad* mDataPad = nullptr;
    class State;
    class Selection;
    class Services;

    ~RecordingDocument() override;
    void* find(REFIID iid) override;
    // Notifies the module's document (its observer part) of id with the words as payload.
    void notifyModule(DWORD id, const std::vector<DWORD>& words);
    bool applyUnitChange(IMessage* message);
    // Gives the channel the line through points (raw 1, raw 2, shown 1, shown 2), from its recorded
    // values. Raw points may carry a prefix of their own ("1.5m"); recordedUnit: they are numbers in the
    // channel's recorded unit, and take its prefix.
    bool convertChannel(LONG channel, std::u16string points[4], const std::u16string& unit, DWORD decimals,
                        bool recordedUnit);
    static constexpr DWORD kScaledDecimals = 3;
    // How the document's channels are shown, for a record source.
    std::function<ShownChannel(LONG)> shownChannels() const;
    // A record source of the document's for a pane: its channels as the document shows them, and
    // computing what the document computes.
    ComPtr<RecordingDrawSource> paneSource();
    bool applySamplingRequest(DWORD id);
    // The module's settings object of stream index; null when it has none.
    ComPtr<IPersistStreamInit> settingsObject(LONG index);
    void openSettingsObject(LONG index);
    // What a record source of this document computes for a calculation object (see the class).
    HRESULT evaluate(IUnknown* calculation, std::map<std::string, std::u16string>& names,
                     std::vector<std::vector<Tick>>& events, std::u16string& name, std::string& error);

    Framework& mFramework;
    Recording& mRecording;
    DWORD mId;
    ComPtr<VirtualChannelDocument> mData;
    ComPtr<AnalysisManager> mManager;
    ComPtr<RecordingDrawSource> mDrawSource;
    ComPtr<RecordingController> mController;
    TraceComments mComments;
    std::unique_ptr<ComputedChannels> mComputed;
    DWORD mModuleId = 0xFFFFFFFF; // the id FindObject answers the module's document for
    ComPtr<IUnknown> mModule;
    std::array<std::optional<std::vector<BYTE>>, 2> mStreams;
    bool mSettingsLost = false; // a save of the settings did not reach its file
    std::optional<std::pair<HostTickPosition, HostTickPosition>> mSelection;
    std::vector<ComPtr<IObserver>> mObservers;
    std::vector<std::pair<DWORD, ComPtr<IUnknown>>> mObjects;
    std::vector<DocumentNotice> mNotices;
    std::vector<HostMessageRecord> mHostMessages;
    DocumentViews mViews;
    HWND__* mDataWindow = nullptr;
    RecordingDocumentListener* mListener = nullptr;
    LONG mEditLock = 0;
    std::vector<HostTickPosition> mShownPositions;
    std::vector<ViewCall> mViewCalls;
    bool mBusy = false;
    bool mReadsSettingsAtOpening = true;
    int mSettingsReads = 0;
    int mSettingsStartedNew = 0;
    std::optional<GUID> mModuleClass; // the class of the module's document, by its document GUID
    std::array<HRESULT, 2> mLoadResults{S_FALSE, S_FALSE};
    int mRedraws = 0;
    int mPaneSources = 0;
    int mPaneEvaluations = 0;
    int mUnitChanges = 0;
    std::vector<std::u16string> mHelpShown;
    std::function<void(std::u16string topic, std::u16string file)> mHelpShower;
    mutable StateHolds mHolds;
    double mViewCompression = 1.0;
    std::optional<std::pair<HostTickPosition, HostTickPosition>> mShownRange;
    std::map<LONG, std::pair<double, double>> mChannelViewRanges;
};

} // namespace Vantrel
