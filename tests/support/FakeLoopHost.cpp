/*
 * Plays the host for the loop data in tests: HostData answers from the event and sample maps a
 * test fills, and logs the service calls as lines of text in one list. ChannelObject writes to
 * that same list through a pointer that GetChannel sets, so the order of calls across both objects
 * can be checked. HostData and ChannelObject only count their references, while a CalcObject
 * deletes itself with its last one. Enumerators stay referenced by HostData until its destructor,
 * which lets their read counts be summed at any time before that.
 */
#include "FakeLoopHost.h"

#include "core/String.h"
#include "tests/support/ModuleStrings.h"

#include <algorithm>
#include <cstring>

namespace FakeLoopHost {

namespace {

// A null BSTR becomes an empty string, so the logging methods can be called without a name or key.
std::string Narrow(BSTR text) {
    return text ? Ovo::String(text).ToUtf8() : std::string();
}

BSTR Copy(const std::string& text) {
    return Ovo::String(text.c_str()).AllocBSTR();
}

// The events of data from fromTick on.
std::shared_ptr<FakeEngine::EventData> From(const FakeEngine::EventData& data, LONG fromTick) {
    auto from = std::make_shared<FakeEngine::EventData>();
    from->eventSize = data.eventSize;
    // Each record is tested by itself, so the events need not be sorted. With ticks 50, 150, 250
    // and fromTick 150, the second and third records are copied; an event exactly on fromTick is
    // kept.
    for (std::size_t i = 0; i < data.Count(); ++i)
        if (data.TickAt(i) >= fromTick)
            from->records.insert(from->records.end(), data.records.begin() + i * data.eventSize,
                                 data.records.begin() + (i + 1) * data.eventSize);
    return from;
}

} // namespace

// Gives back the reference that CreateEventEnumerator took for this list, not the caller's.
HostData::~HostData() {
    for (FakeEngine::EventSeries* series : mHandedOut)
        series->Release();
}

HRESULT HostData::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    // IUnknown is answered through IDocumentData because the class inherits it several times over,
    // and COM wants the same IUnknown pointer for each query. The casts matter, as each base may
    // sit at its own address.
    if (iid == IID_IUnknown || iid == IID_IDocumentData)
        *out = static_cast<IDocumentData*>(this);
    else if (iid == IID_IDocumentEvents) {
        *out = static_cast<IDocumentEvents*>(this);
        ++eventQueries;
    } else if (iid == IID_ISampleBlocks)
        *out = static_cast<ISampleBlocks*>(this);
    else if (iid == IID_IVirtualChannelService)
        *out = static_cast<IVirtualChannelService*>(this);
    else if (iid == IID_IChannelLookup)
        *out = static_cast<IChannelLookup*>(this);
    else if (iid == IID_IChannelCalcAssign)
        *out = static_cast<IChannelCalcAssign*>(this);
    if (!*out)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// The count is the highest record index with events on any channel, plus one: events in records 0
// and 3 give 4. Records that have samples but no events do not count, and without events the
// result is 0.
HRESULT HostData::GetRecordCount(LONG* count) {
    *count = 0;
    for (const auto& entry : events)
        *count = std::max(*count, entry.first.second + 1);
    return S_OK;
}

HRESULT HostData::GetRecordEndTick(LONG, LONG* tick) {
    *tick = recordEndTick;
    return S_OK;
}

HRESULT HostData::GetChannelCount(LONG, DWORD, LONG* count) {
    *count = 2;
    return S_OK;
}

// Reports no events here; a test's events are reached through CreateEventEnumerator, and its
// samples through ReadSamples.
HRESULT HostData::GetChannelEvents(LONG, LONG, LONG, IEnumEventEx** out) {
    *out = nullptr;
    return S_FALSE;
}

HRESULT HostData::GetChannelSamples(LONG, DWORD, LONG, LONG, ISampleChannel** out) {
    *out = nullptr;
    return E_FAIL;
}

HRESULT HostData::GetChannelUnit(LONG, LONG, DWORD, IUnknown** unit) {
    *unit = nullptr;
    return S_FALSE;
}

HRESULT HostData::CreateEventEnumerator(DWORD source, DWORD channel, DWORD flags, LONG fromTick, LONG record,
                                        LONG endTick, LONG reserved, IEnumEventEx** out) {
    *out = nullptr;
    // Just one form of request is accepted, up to the largest tick, so a caller that passes other
    // flags or an end tick fails at once.
    if (source != (kEventSourceFlag | kEventSourceVirtual) || flags != kEventEnumeratorFlags ||
        endTick != INT32_MAX || reserved != 0)
        return E_INVALIDARG;
    // A channel and record set with an empty list still opens; one that was never set is refused.
    const auto it = events.find({channel, record});
    if (it == events.end())
        return E_INVALIDARG;
    // The enumerator gets its own filtered copy, so a later SetEvents does not change what it
    // delivers. The in-place flag is likewise read at opening.
    auto data = From(*it->second, fromTick);
    data->inPlace = eventsInPlace;
    auto* series = new FakeEngine::EventSeries(std::move(data));
    // This second reference belongs to mHandedOut. It keeps the series alive after the caller's
    // Release, so NextCalls can still read its counter.
    series->AddRef();
    mHandedOut.push_back(series);
    *out = series;
    ++opens;
    return S_OK;
}

// Each object starts with one reference, the map's own, so exactly 1 means balanced. One Release
// too few or too many both give false; with no channel asked for the answer is true.
bool HostData::ChannelObjectsReleased() const {
    return std::all_of(mChannels.begin(), mChannels.end(),
                       [](const auto& c) { return c.second.references == 1; });
}

int HostData::NextCalls() const {
    int n = 0;
    for (const FakeEngine::EventSeries* series : mHandedOut)
        n += series->nextCalls;
    return n;
}

HRESULT HostData::MarkDataEnd() {
    calls.push_back("MarkDataEnd");
    return S_OK;
}

// Fills all count entries, with zeros outside the stored samples, but counts only the stored ones
// in *read. With three samples, startTick -1 and count 5, the buffer gets 0, the three samples, 0,
// and *read is 3. Refused calls count in sampleReads too, and leave buffer and *read untouched.
HRESULT HostData::ReadSamples(LONG channel, LONG record, LONG startTick, LONG count, float* buffer,
                              LONG* read) {
    ++sampleReads;
    const auto it = samples.find({channel, record});
    if (it == samples.end() || count < 0)
        return E_INVALIDARG;
    *read = 0;
    for (LONG k = 0; k < count; ++k) {
        // Widened to 64 bits before adding, so that a start near the largest LONG cannot overflow.
        const std::int64_t tick = std::int64_t{startTick} + k;
        const bool inside = tick >= 0 && tick < static_cast<std::int64_t>(it->second.size());
        buffer[k] = inside ? it->second[static_cast<std::size_t>(tick)] : 0.0f;
        *read += inside ? 1 : 0;
    }
    return S_OK;
}

// A name that is none of the three compared here gets kLoopWithoutVPChannel. The key has a colon
// and the name, "key:pva", while GetChannelKey builds "key101", so the log shows which of the two
// calls a key came from.
HRESULT HostData::CreateChannel(BSTR name, VirtualChannelRef* ref, BSTR* key) {
    const std::string text = Narrow(name);
    calls.push_back("CreateChannel " + text);
    const DWORD channel = text == "tarvik"              ? kLoopChannel
                          : text == "pva"               ? kPvaChannel
                          : text == "pvvolumewithoutvp" ? kVolumeChannel
                                                        : kLoopWithoutVPChannel;
    *ref = {channel, 0xC0000000u};
    *key = Copy("key:" + text);
    return S_OK;
}

HRESULT HostData::SetChannelVisible(BSTR key, WORD visible) {
    calls.push_back("SetChannelVisible " + Narrow(key) + " " + std::to_string(visible));
    return S_OK;
}

HRESULT HostData::SetChannelTitle(BSTR key, BSTR title) {
    calls.push_back("SetChannelTitle " + Narrow(key) + " " + Narrow(title));
    return S_OK;
}

HRESULT HostData::GetChannelKey(VirtualChannelRef ref, BSTR* key) {
    calls.push_back("GetChannelKey " + std::to_string(ref.channel));
    *key = Copy("key" + std::to_string(ref.channel));
    return S_OK;
}

// The logged numbers are, in order, reserved, channel, flags, the linked events' channel and the
// style, all in decimal. The link must not be null.
HRESULT HostData::LinkEvents(LONG reserved, LONG channel, DWORD flags, const EventDrawLink* link) {
    calls.push_back("LinkEvents " + std::to_string(reserved) + " " + std::to_string(channel) + " " +
                    std::to_string(flags) + " " + std::to_string(link->events.channel) + " " +
                    std::to_string(link->style));
    return S_OK;
}

HRESULT HostData::UnlinkEvents(LONG channel, VirtualChannelRef ref) {
    calls.push_back("UnlinkEvents " + std::to_string(channel) + " " + std::to_string(ref.channel));
    return S_OK;
}

// Only logs: the channel's events and its object stay in their maps and can still be asked for.
HRESULT HostData::ReleaseChannel(VirtualChannelRef ref) {
    calls.push_back("ReleaseChannel " + std::to_string(ref.channel));
    return S_OK;
}

HRESULT HostData::RefreshChannel(BSTR key) {
    calls.push_back("RefreshChannel " + Narrow(key));
    return S_OK;
}

HRESULT HostData::GetChannel(LONG channel, DWORD kind, IUnknown** out) {
    *out = nullptr;
    if (kind != kChannelObject)
        return S_FALSE;
    // The object is made on the first request and reused afterwards. A std::map does not move its
    // elements, so pointers handed out stay good as channels are added, until HostData is
    // destroyed.
    ChannelObject& object = mChannels[channel];
    object.channel = channel;
    object.calls = &calls;
    *out = static_cast<IChannelInfo*>(&object);
    object.AddRef();
    return S_OK;
}

HRESULT HostData::AssignCalculation(IUnknown* channel, IUnknown* calculation, IUnknown* unit) {
    IChannelInfo* info = nullptr;
    ICalcObjectText* texts = nullptr;
    if (FAILED(channel->QueryInterface(IID_IChannelInfo, reinterpret_cast<void**>(&info))) ||
        FAILED(calculation->QueryInterface(IID_ICalcObjectText, reinterpret_cast<void**>(&texts))))
        return E_INVALIDARG;
    // Casting the interfaces back to the concrete classes relies on the caller passing a
    // ChannelObject and a CalcObject from this fake.
    const auto* object = static_cast<ChannelObject*>(info);
    const auto* calc = static_cast<CalcObject*>(texts);
    // Logged before the refusal is decided, so a refused assignment appears in the calls as well.
    calls.push_back("Assign " + std::to_string(object->channel) + " " + calc->name + ": " + calc->formula);
    // Worked out before the releases, since a CalcObject deletes itself when its last reference
    // goes. The whole formula must match, not a part of it.
    const bool refused = calc->formula == refusedFormula;
    info->Release();
    texts->Release();
    return refused ? E_FAIL : S_OK;
}

HRESULT CalcObject::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_ICalcObjectText)
        return E_NOINTERFACE;
    *out = static_cast<ICalcObjectText*>(this);
    AddRef();
    return S_OK;
}

ULONG CalcObject::Release() {
    // The count is kept in a local because the member no longer exists after the delete. It starts
    // at 1, so the creator must release once.
    const ULONG left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CalcObject::SetTexts(IAutoOvoString* nameText, IAutoOvoString* formulaText, WORD) {
    name = Ovo::String(nameText).ToUtf8();
    formula = Ovo::String(formulaText).ToUtf8();
    return S_OK;
}

HRESULT ChannelObject::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IChannelInfo)
        *out = static_cast<IChannelInfo*>(this);
    else if (iid == IID_IChannelDataReset)
        *out = static_cast<IChannelDataReset*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT ChannelObject::GetUnit(IUnknown** unit) {
    *unit = static_cast<IChannelInfo*>(this); // any object stands for the unit here
    // The unit shares the channel's count, so a unit that is not released makes
    // ChannelObjectsReleased false.
    AddRef();
    return S_OK;
}

// Needs the calls pointer, which GetChannel sets before it hands the object out.
HRESULT ChannelObject::DropData() {
    calls->push_back("DropData " + std::to_string(channel));
    return S_OK;
}

HMODULE Document::GetResourceModule() {
    return TarvikTest::StringTableModule();
}

bool Document::ShowsTableParameter(std::int32_t id) {
    return std::find(tableIds.begin(), tableIds.end(), id) != tableIds.end();
}

// The offset is added before scaling: with offset 2 and scale 10, a value of 3 becomes 50. A
// channel without an entry keeps its value.
void Document::ApplyChannelScaling(std::uint32_t channel, double& value) {
    const auto it = scaling.find(channel);
    if (it != scaling.end())
        value = (value + it->second.first) * it->second.second;
}

// Treats the loop as a rectangle between the two volumes and the two pressures. With ved 120, ves
// 50, ped 10 and pes 100, sw is 70 * 90 = 6300 and dPdtMax is 1000. The maxima and minima are
// copied, not compared, so ved should not be below ves, nor pes below ped.
Tarvik::TarvikEvent MakeLoop(const LoopValues& v) {
    Tarvik::TarvikEvent e;
    e.tick = v.tick;
    e.loopStartTick = v.tick;
    e.state = v.state;
    e.ved = v.ved;
    e.ped = v.ped;
    e.ves = v.ves;
    e.pes = v.pes;
    e.vMax = v.ved;
    e.vMin = v.ves;
    e.pMax = v.pes;
    e.pMin = v.ped;
    e.sw = (v.ved - v.ves) * (v.pes - v.ped);
    e.dPdtMax = 10.0 * v.pes;
    return e;
}

// Sets just the ticks and the state; the other fields keep the defaults of TarvikEvent.
Tarvik::TarvikEvent LastInBlock(std::int32_t tick) {
    Tarvik::TarvikEvent e;
    e.tick = tick;
    e.loopStartTick = tick;
    e.state = Tarvik::TarvikEvent::LastInBlock;
    return e;
}

} // namespace FakeLoopHost
