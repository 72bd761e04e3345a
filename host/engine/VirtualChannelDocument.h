#pragma once

#include "host/com/ComObject.h"
#include "host/engine/CalcEngine.h"
#include "host/engine/DocumentData.h"
#include "host/engine/RecordEventStream.h"
#include "host/engine/ShownChannel.h"
#include "host/engine/VirtualChannelObject.h"
#include "platform/vantrel/HostDocObject.h"
#include "platform/vantrel/IChannelLookup.h"
#include "platform/vantrel/IDocumentData.h"
#include "platform/vantrel/IDocumentEvents.h"
#include "platform/vantrel/ISampleBlocks.h"
#include "platform/vantrel/IVirtualChannelService.h"
#include "platform/win32/com_ptr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel {

/// A recording's document data with the module's virtual channels: channels made by name whose values
/// a formula computes (the calculation object assigned to the channel), events read back record by
/// record through event enumerators; and the document's data interface (ISampleBlocks: samples,
/// records, the end of the data, channel units). Virtual channels are numbered after the recorded
/// ones; a formula may name a virtual channel that has one, and then reads it as if its formula
/// stood there, taking the events the channel keeps. Every other call and interface of the document
/// data goes to the wrapped DocumentData. A channel's events are computed when first read and kept
/// until it is given a calculation that computes something else, is refreshed or is released; they
/// are computed once for the channel and every formula that names it. Dropping a channel's data (or that of a
/// virtual channel it reads) sets its events aside: a calculation assigned next that computes the
/// same takes them back, any other discards them. The events of a record still being sampled are
/// computed afresh, and an enumerator over it follows the record as it grows.
///
/// It also keeps what the module hands the document: the child data by type id, and the unit a
/// channel is given (ApplyChannelUnit, or through the host document's unit-change message). A recorded
/// channel is shown through the unit it was given wherever the document hands out its values: the
/// formulas' "chN", the sample blocks (ReadSamples) and shownChannel for the host's own windows;
/// GetChannelSamples and ch(N, "base") read it as recorded, as a calibration is made from it.
class VirtualChannelDocument
    : public ComObject<IDocumentData, IChannelLookup, IVirtualChannelService, IDocumentEvents, ISampleBlocks,
                       IChannelCalcAssign, IHostDataObject, IDocumentDataEx> {
public:
    /// classes: the calculation classes the channels' formulas may name.
    VirtualChannelDocument(ComPtr<DocumentData> data, ComPtr<ICalcService> classes);
    ~VirtualChannelDocument() override;

    struct Channel {
        std::u16string name;
        VirtualChannelRef ref;
        bool visible = false;
        std::u16string title;
        std::u16string formula;                                           // empty while none is assigned
        std::shared_ptr<const Calculation> calculation;                   // bound formula
        std::set<std::int32_t> sources;                                   // channel numbers the formula reads
        std::map<std::int32_t, std::shared_ptr<const EventBytes>> events; // by record
        std::map<std::int32_t, std::shared_ptr<const EventBytes>> dropped; // set aside
        std::string droppedKey; // the key of the calculation that computed them
        ComPtr<VirtualChannelObject> object;
        /// Changes (to a number no channel of any document had) whenever the events it keeps are thrown
        /// away or set aside: while it stays, the channel's kept events are those read before.
        std::uint64_t generation = 0;
        std::uint64_t droppedGeneration = 0; // of the events set aside
    };
    /// The channel of that name, or null.
    const Channel* channel(std::u16string_view name) const;
    /// A formula over the document's channels, recorded and virtual (by name): throws FormulaError for
    /// a text the engine cannot evaluate.
    Calculation compile(std::u16string_view formula) const;
    /// Selects start .. end on every recorded channel; nullopt clears the selection.
    void setSelection(std::optional<std::pair<HostTickPosition, HostTickPosition>> selection);
    /// The events every channel keeps go, to be computed anew (the recording lost samples, or the user
    /// asked for them again).
    void computeAnew();
    /// A channel of the host's own whose formula the user gave (the R waves of an ECG, say), shown with
    /// its title; E_INVALIDARG when the formula cannot be compiled (nothing made then).
    HRESULT defineChannel(std::u16string_view name, std::u16string_view title, std::u16string_view formula);
    /// Takes the virtual channel of that name out of the document: its events, the drawings of them
    /// and those drawn on it go, and the channels that read it compute theirs anew (they find it no
    /// more). Its number is not handed out again. E_INVALIDARG for no such channel.
    HRESULT removeChannel(std::u16string_view name);
    /// The channel numbers after the recorded ones are handed out here, one each to the virtual
    /// channels and to the host's computed channels, so that a number names one channel: the number
    /// the next channel takes (no channel of the document had it), and taking it.
    LONG nextChannelNumber() const;
    LONG takeChannelNumber();
    /// The events of the virtual channel of that name in a record: those it keeps, computed now (and
    /// kept, for a complete record) when it has none. Null for no such channel or one without events
    /// or record; throws FormulaError as Calculation::events does.
    std::shared_ptr<const EventBytes> channelEvents(std::u16string_view name, std::int32_t record);
    /// How often the module marked the data end.
    int dataEnds() const { return mDataEnds; }
    /// Channels on which the events of a virtual channel are drawn, with the drawing style.
    const std::multimap<LONG, EventDrawLink>& links() const { return mLinks; }
    /// Called whenever the events drawn on a channel change: linked, unlinked, computed anew, given a
    /// calculation that computes something else while they are drawn (the channel shown, linked or read
    /// by a channel that is), shown or hidden.
    void setDrawingChanged(std::function<void()> changed) { mDrawingChanged = std::move(changed); }
    /// Called whenever a channel is given a calculation, after the drawing-changed call when there is
    /// one; the channel's generation tells whether its events stay.
    void setCalculationAssigned(std::function<void()> assigned) {
        mCalculationAssigned = std::move(assigned);
    }
    /// Called whenever a virtual channel's events are thrown away to be computed anew: given another
    /// calculation, refreshed or released.
    void setEventsDiscarded(std::function<void()> discarded) { mEventsDiscarded = std::move(discarded); }
    /// The child data of a type id the module handed over (not add-referenced), or null.
    IUnknown* childData(DWORD typeId) const;
    /// The interface iid of the first child data the module handed over that answers it, or null.
    template <class I> ComPtr<I> childDataAnswering(REFIID iid) const {
        for (const auto& [type, data] : mChildData)
            if (ComPtr<I> answer = QueryInterfacePtr<I>(data.Get(), iid))
                return answer;
        return {};
    }
    /// The unit conversion a channel was given, or null (not add-referenced).
    IUnknown* appliedUnit(LONG channel) const;
    /// Gives a channel a unit conversion from now on; E_INVALIDARG for an unknown channel.
    HRESULT applyUnit(LONG channel, IUnknown* unit);
    /// How a recorded channel is shown; the identity without a unit for a channel the recording does
    /// not have.
    ShownChannel shownChannel(LONG channel) const;
    /// Called with the channel whenever a recorded channel is given a unit conversion.
    void setUnitApplied(std::function<void(LONG channel)> applied) { mUnitApplied = std::move(applied); }
    const Recording& recording() const { return mData->recording(); }
    /// Compiles a formula that may name the virtual channels; E_INVALIDARG and the error's text for
    /// one the engine cannot evaluate.
    HRESULT compile(std::u16string_view text, std::unique_ptr<Calculation>& out, std::string& error) const {
        return mEngine.tryCompile(text, out, error, channelFormulas());
    }
    /// As compile, with further channel names (lower case) that are tried before the document's.
    HRESULT compile(std::u16string_view text, std::unique_ptr<Calculation>& out, std::string& error,
                    const CalcEngine::ChannelFormulas& extra) const {
        const CalcEngine::ChannelFormulas own = channelFormulas();
        return mEngine.tryCompile(text, out, error,
                                  [&](const std::string& name) -> std::optional<CalcEngine::NamedChannel> {
                                      if (auto named = extra ? extra(name) : std::nullopt)
                                          return named;
                                      return own(name);
                                  });
    }
    /// The host object that owns the data (borrowed; null to forget it).
    void setOwner(IUnknown* owner) { mOwner = owner; }
    /// GetCalculationSources fails for every channel from now on (as a host that cannot tell).
    void failCalculationSources(bool fail) { mFailSources = fail; }

    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT GetRecordCount(LONG* count) override;
    HRESULT GetRecordEndTick(LONG record, LONG* tick) override;
    HRESULT GetChannelCount(LONG record, DWORD flags, LONG* count) override;
    HRESULT GetChannelEvents(LONG channel, LONG record, LONG endTick, IEnumEventEx** out) override;
    HRESULT GetChannelSamples(LONG channel, DWORD flags, LONG record, LONG endTick,
                              ISampleChannel** out) override;
    HRESULT GetChannelUnit(LONG channel, LONG record, DWORD flags, IUnknown** unit) override;

    HRESULT GetChannel(LONG channel, DWORD kind, IUnknown** out) override;

    HRESULT CreateChannel(BSTR name, VirtualChannelRef* ref, BSTR* key) override;
    HRESULT SetChannelVisible(BSTR key, WORD visible) override;
    HRESULT SetChannelTitle(BSTR key, BSTR title) override;
    HRESULT GetChannelKey(VirtualChannelRef ref, BSTR* key) override;
    HRESULT LinkEvents(LONG reserved, LONG channel, DWORD flags, const EventDrawLink* link) override;
    HRESULT UnlinkEvents(LONG channel, VirtualChannelRef ref) override;
    HRESULT ReleaseChannel(VirtualChannelRef ref) override;
    HRESULT RefreshChannel(BSTR key) override;
    HRESULT FindChannel(BSTR name, VirtualChannelRef* ref) override;
    HRESULT GetChannelName(ULONG index, BSTR* name) override;
    HRESULT GetChannelTitle(BSTR name, BSTR* title) override;
    /// which: kAllVirtualChannels (E_INVALIDARG otherwise); the names in the order the channels were made.
    HRESULT EnumChannelNames(DWORD which, IEnumChannelNames** names) override;

    HRESULT CreateEventEnumerator(DWORD source, DWORD channel, DWORD flags, LONG fromTick, LONG record,
                                  LONG endTick, LONG reserved, IEnumEventEx** out) override;
    HRESULT MarkDataEnd() override;

    HRESULT ReadSamples(LONG channel, LONG record, LONG startTick, LONG count, float* buffer,
                        LONG* read) override;
    HRESULT GetRecordTotal(DWORD flags, LONG* count) override;
    HRESULT GetRecordTicks(DWORD reserved, LONG record, LONG* ticks) override;
    HRESULT GetDataEnd(DWORD flags, HostTickPosition* end) override;
    HRESULT GetChannelConversion(DWORD flags, LONG record, LONG channel, IUnknown** conversion) override;
    HRESULT GetChannelSettings(DWORD reserved, IUnknown** settings) override;
    HRESULT ApplyChannelUnit(DWORD reserved1, DWORD reserved2, LONG channel, DWORD flag,
                             IUnknown* unit) override;

    HRESULT SetChildData(DWORD reserved, IUnknown* data) override;
    /// Both sets hold the channels the calculation reads, recorded and virtual, through the virtual
    /// channels it names.
    HRESULT GetCalculationSources(DWORD reserved, VirtualChannelRef calculation, IOvoBitset** events,
                                  IOvoBitset** channels, WORD recursive) override;
    HRESULT GetDrawnEvents(LONG channel, DWORD flags, ULONG index, EventDrawLink* link) override;

    /// channel: a virtual channel's object; calculation: a CalcObject whose formula can be evaluated
    /// (events or samples). E_INVALIDARG otherwise (the channel keeps what it had).
    HRESULT AssignCalculation(IUnknown* channel, IUnknown* calculation, IUnknown* unit) override;

    // Positions (VirtualChannelPositions.cpp). A position of the data is (record, tick); the
    // recording's tick count runs through its records in order.
    /// The position itself: the data's positions do not move.
    HRESULT MapPosition(HostTickPosition in, HostTickPosition* out) override;
    HRESULT ReportPosition(HostTickPosition in, HostTickPosition* out) override;
    HRESULT GetTickCount(DWORD reserved, std::int64_t* count) override;
    HRESULT IsValidPosition(HostTickPosition position, WORD* valid) override;
    /// E_FAIL while no owner is set.
    HRESULT GetOwnerObject(IUnknown** owner) override;
    /// E_INVALIDARG beyond the recording.
    HRESULT PositionOfTickCount(std::int64_t count, HostTickPosition* position) override;
    HRESULT TickCountOfPosition(HostTickPosition position, std::int64_t* count) override;

private:
    void* find(REFIID iid) override;
    Channel* byNumber(LONG channel);
    Channel* byKey(BSTR key);
    Channel* byRef(const VirtualChannelRef& ref);
    void drop(LONG channel);
    // A generation no channel had.
    static std::uint64_t newGeneration();
    // Whether the events of a channel are drawn: it is shown, linked to a channel, or read by one that is.
    bool drawn(const Channel& channel) const;
    // Throws away the events the channels kept that are chosen and tells the listeners.
    void discardEvents(const std::function<bool(const Channel&)>& which);
    HRESULT recordEvents(Channel& channel, LONG record, std::shared_ptr<const EventBytes>& events);
    std::shared_ptr<const EventBytes> computedEvents(Channel& channel, std::int32_t record);
    CalcEngine::ChannelFormulas channelFormulas() const;
    // How a formula reads a recorded channel: through the unit conversion it was given, or in its
    // recorded unit's base.
    CalcEngine::ChannelLine channelLine(std::int32_t channel, bool base) const;
    // The events channel number keeps for a complete record while its formula is this one; null
    // otherwise, or when they cannot be computed.
    std::shared_ptr<const EventBytes> keptEvents(LONG number, const std::u16string& formula,
                                                 std::int32_t record);
    std::set<std::int32_t> sourcesOf(std::u16string_view formula) const;

    ComPtr<DocumentData> mData;
    CalcEngine mEngine;
    std::vector<std::unique_ptr<Channel>> mChannels;
    std::multimap<LONG, EventDrawLink> mLinks;
    std::function<void()> mDrawingChanged;
    std::function<void()> mEventsDiscarded;
    std::function<void()> mCalculationAssigned;
    std::function<void(LONG)> mUnitApplied;
    std::map<DWORD, ComPtr<IUnknown>> mChildData;
    std::map<LONG, ComPtr<IUnknown>> mUnits; // given to recorded channels
    int mDataEnds = 0;
    LONG mNextNumber = 0; // at least the recorded channel count when handed out
    IUnknown* mOwner = nullptr;
    bool mFailSources = false;
    // Expires with the object: the kept events that compiled formulas ask for are no more.
    std::shared_ptr<VirtualChannelDocument* const> mAlive =
        std::make_shared<VirtualChannelDocument* const>(this);
};

} // namespace Vantrel
