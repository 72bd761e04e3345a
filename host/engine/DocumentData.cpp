/*
 * Answers COM queries about one recording and passes the recording's sampling events on to
 * registered sinks. The query methods share a pattern: a null out pointer gives E_POINTER, then
 * channel and record are tested, and the answer comes from the recording or from two tables
 * indexed by channel, the channel objects and the selections. Events and samples are handed out as
 * a stream or cursor made for the call. Construction joins the recording's observers and
 * destruction leaves them, which bounds the time in which sinks can be told anything.
 */
#include "host/engine/DocumentData.h"

#include "host/engine/ChannelEventSeries.h"
#include "host/engine/ChannelObject.h"
#include "host/engine/EventStream.h"
#include "host/engine/SampleCursor.h"
#include "host/framework/Text.h"

#include <algorithm>

namespace Vantrel {

DocumentData::DocumentData(Recording& recording) : mRecording(recording), mSinks(recording) {
    // Slot c of both tables belongs to channel c. They are sized once, here, while later calls
    // test a channel against the recording's current count, so that count must not grow while the
    // document lives.
    for (std::size_t c = 0; c < recording.channelCount(); ++c)
        mChannels.push_back(ComPtr<ChannelObject>::Adopt(new ChannelObject(recording, c)));
    mSelections.resize(recording.channelCount());
    // Joins last, once the tables and sinks that a notification may reach are in place.
    mRecording.addObserver(this);
}

DocumentData::~DocumentData() {
    mRecording.removeObserver(this);
}

// Each interface base has its own address within the object, so the pointer is cast to the
// interface asked for before it becomes void*; a plain this would give callers the wrong method
// table.
void* DocumentData::find(REFIID iid) {
    if (iid == IID_IDocumentData)
        return static_cast<IDocumentData*>(this);
    if (iid == IID_IChannelLookup)
        return static_cast<IChannelLookup*>(this);
    if (iid == IID_IDocumentChannels)
        return static_cast<IDocumentChannels*>(this);
    if (iid == IID_IOnlineDataSinkRegistry)
        return static_cast<IOnlineDataSinkRegistry*>(this);
    if (iid == IID_IRecordingHost)
        return static_cast<IRecordingHost*>(this);
    return nullptr;
}

ChannelObject* DocumentData::channelObject(std::size_t channel) const {
    return channel < mChannels.size() ? mChannels[channel].Get() : nullptr;
}

bool DocumentData::validRecord(LONG record) const {
    return record >= 0 && record < mRecording.recordCount();
}

bool DocumentData::validChannel(LONG channel) const {
    return channel >= 0 && static_cast<std::size_t>(channel) < mRecording.channelCount();
}

HRESULT DocumentData::GetRecordCount(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = mRecording.recordCount();
    return S_OK;
}

HRESULT DocumentData::GetRecordEndTick(LONG record, LONG* tick) {
    if (!tick)
        return E_POINTER;
    if (!validRecord(record))
        return E_INVALIDARG;
    *tick = mRecording.record(record).tickCount();
    return S_OK;
}

// Every record has the recording's channels; record 0 answers also before the first record exists.
HRESULT DocumentData::GetChannelCount(LONG record, DWORD, LONG* count) {
    if (!count)
        return E_POINTER;
    if (!validRecord(record) && record != 0)
        return E_INVALIDARG;
    *count = static_cast<LONG>(mRecording.channelCount());
    return S_OK;
}

HRESULT DocumentData::GetChannelEvents(LONG channel, LONG record, LONG endTick, IEnumEventEx** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!validChannel(channel) || !validRecord(record))
        return E_INVALIDARG;
    const auto index = static_cast<std::size_t>(channel);
    bool carriesEvents = false;
    // Looks through the records from the first and stops at one with an event. If just record 0
    // has events on the channel, record 1 still gets a stream rather than S_FALSE.
    for (std::int32_t r = 0; r < mRecording.recordCount() && !carriesEvents; ++r)
        carriesEvents = !mRecording.record(r).events(index).empty();
    // S_FALSE passes SUCCEEDED, so a caller has to test the pointer, which is null here.
    if (!carriesEvents)
        return S_FALSE;
    *out = new EventStream(std::make_shared<ChannelEventSeries>(mRecording, index, record), endTick);
    return S_OK;
}

HRESULT DocumentData::GetChannelSamples(LONG channel, DWORD, LONG record, LONG endTick,
                                        ISampleChannel** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!validChannel(channel) || !validRecord(record))
        return E_FAIL;
    // A lone channel node lets the cursor read a plain channel through the expression type
    // formulas use. A negative end tick, such as -5, becomes 0 below.
    FormulaNode node;
    node.kind = FormulaNode::Kind::Channel;
    node.channel = channel;
    auto expression = std::make_shared<SampleExpression>(node, mRecording.channelCount());
    *out = new SampleCursor(mRecording, std::move(expression), record, std::max<LONG>(endTick, 0));
    return S_OK;
}

HRESULT DocumentData::GetChannelUnit(LONG channel, LONG record, DWORD, IUnknown** unit) {
    if (!unit)
        return E_POINTER;
    *unit = nullptr;
    // The record the next sampling adds has the channel's own unit already: a calibration set up
    // before the first sample is built from it.
    const bool next = record == mRecording.recordCount();
    // With two records, 0 and 1 pass as existing, 2 passes as the next one and 3 is refused. The
    // next record has no data to look up, so it is asked for as kDataAnyRecord.
    if (!validChannel(channel) || (record != kDataAnyRecord && !validRecord(record) && !next))
        return E_INVALIDARG;
    return mChannels[static_cast<std::size_t>(channel)]->unitIn(next ? kDataAnyRecord : record, unit);
}

HRESULT DocumentData::GetChannel(LONG channel, DWORD, IUnknown** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // A channel out of range gives S_FALSE here, not E_INVALIDARG as in GetChannelUnit.
    if (!validChannel(channel))
        return S_FALSE;
    ChannelObject* object = mChannels[static_cast<std::size_t>(channel)].Get();
    // This reference is the caller's to release; the table keeps its own.
    object->AddRef();
    *out = static_cast<IChannelInfo*>(object);
    return S_OK;
}

void DocumentData::setSelection(std::size_t channel, HostTickPosition start, HostTickPosition end) {
    mSelections.at(channel) = Selection{start, end};
}

void DocumentData::clearSelection(std::size_t channel) {
    mSelections.at(channel).reset();
}

HRESULT DocumentData::GetChannelCount(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = static_cast<LONG>(mRecording.channelCount());
    return S_OK;
}

HRESULT DocumentData::GetChannelTitle(LONG channel, IAutoOvoString** title) {
    if (!title)
        return E_POINTER;
    *title = nullptr;
    if (!validChannel(channel))
        return E_INVALIDARG;
    *title = MakeString(Utf8ToUtf16(mRecording.channels()[static_cast<std::size_t>(channel)].title));
    return S_OK;
}

HRESULT DocumentData::HasSelection(LONG channel, SHORT* selected) {
    if (!selected)
        return E_POINTER;
    // A selection is reported as -1, COM's VARIANT_TRUE, not 1.
    if (!validChannel(channel))
        return E_INVALIDARG;
    *selected = mSelections[static_cast<std::size_t>(channel)] ? static_cast<SHORT>(-1) : SHORT{0};
    return S_OK;
}

HRESULT DocumentData::GetSelection(LONG channel, LONG* startRecord, LONG* startTick, LONG* endRecord,
                                   LONG* endTick) {
    if (!startRecord || !startTick || !endRecord || !endTick)
        return E_POINTER;
    if (!validChannel(channel))
        return E_INVALIDARG;
    const auto& selection = mSelections[static_cast<std::size_t>(channel)];
    // Without a selection the four outputs keep whatever the caller had in them.
    if (!selection)
        return S_FALSE;
    *startRecord = selection->start.record;
    *startTick = selection->start.tick;
    *endRecord = selection->end.record;
    *endTick = selection->end.tick;
    return S_OK;
}

HRESULT DocumentData::AddSink(IOnlineDataSink* sink) {
    return mSinks.add(sink);
}

void DocumentData::takeSinks(DocumentData& other) {
    mSinks.takeFrom(other.mSinks);
}

HRESULT DocumentData::RemoveSink(IOnlineDataSink* sink) {
    return mSinks.remove(sink);
}

void DocumentData::recordStarted(std::int32_t record) {
    mSinks.recordStarted(record);
}

void DocumentData::samplesAppended(std::int32_t record, Tick first, Tick count) {
    mSinks.samplesAppended(record, first, count);
}

void DocumentData::samplingStopped(std::int32_t record) {
    mSinks.samplingStopped(record);
}

} // namespace Vantrel
