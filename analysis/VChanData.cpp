#include "analysis/VChanData.h"

#include "analysis/ChannelOperations.h"
#include "platform/win32/com_ptr.h"

#include "platform/vantrel/IDocumentEvents.h"
#include "platform/vantrel/IEventSpan.h"
#include "platform/vantrel/IVirtualChannelService.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Tarvik {

namespace {

constexpr const char16_t* kChannelNames[VChanData::kChannelCount] = {u"tarvik", u"pva", u"pvvolumewithoutvp",
                                                                     u"pveventwithoutvp"};
constexpr const char16_t* kLoopChannelTitle = u"Tarvik";

// A BSTR freed when it goes.
class Text {
public:
    explicit Text(const char16_t* text = nullptr) : mB(text ? SysAllocString(text) : nullptr) {}
    ~Text() { SysFreeString(mB); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    BSTR get() const { return mB; }
    BSTR* put() {
        SysFreeString(mB);
        mB = nullptr;
        return &mB;
    }

private:
    BSTR mB;
};

} // namespace

VChanData::VChanData(IDocumentData* document, CalculationFactory calculations)
    : mDocument(document), mCalculations(std::move(calculations)) {
    Reset();
}

// The copy has its own statistics and readers that open their records on first use.
VChanData::VChanData(const VChanData& other)
    : VChanDataInit(other), mStats(other.mStats ? std::make_unique<EventStats>(*other.mStats) : nullptr),
      mDocument(other.mDocument), mCalculations(other.mCalculations), mRefs(other.mRefs),
      mFormulas(other.mFormulas), mDefined(other.mDefined) {}

VChanData::~VChanData() = default;

bool VChanData::IsOwnChannel(std::u16string_view name) {
    return std::find(std::begin(kChannelNames), std::end(kChannelNames), name) != std::end(kChannelNames);
}

void VChanData::DefineChannels() {
    if (mRefs[Loops].IsDefined())
        return;
    const auto service = QueryInterfacePtr<IVirtualChannelService>(mDocument, IID_IVirtualChannelService);
    if (!service)
        return;
    for (int c = 0; c < kChannelCount; ++c) {
        Text name(kChannelNames[c]), key;
        VirtualChannelRef ref;
        if (FAILED(service->CreateChannel(name.get(), &ref, key.put())))
            continue;
        mRefs[static_cast<std::size_t>(c)] = ref;
        if (c == Loops) {
            Text title(kLoopChannelTitle);
            service->SetChannelVisible(key.get(), 0xFFFF);
            service->SetChannelTitle(key.get(), title.get());
        }
    }
}

bool VChanData::SetLoopCalculation(const Ovo::String& loops, const Ovo::String& volume,
                                   const Ovo::String& loopsWithoutVP) {
    const auto events = QueryInterfacePtr<IDocumentEvents>(mDocument, IID_IDocumentEvents);
    if (events)
        events->MarkDataEnd();
    ForgetLoopPoints();
    CloseReaders();
    mDefined = 0xFFFF;
    if (!SetCalculation(Loops, loops))
        return false;
    SetCalculation(VolumeWithoutVP, volume);
    SetCalculation(LoopsWithoutVP, loopsWithoutVP);
    return true;
}

void VChanData::SetPVACalculation(const Ovo::String& text) {
    if (mRefs[Loops].IsDefined())
        SetCalculation(Pva, text);
}

void VChanData::RestoreLoops(const VChanData& kept) {
    if (kept.mDefined && (mFormulas != kept.mFormulas || !mDefined)) {
        SetLoopCalculation(kept.mFormulas[Loops], kept.mFormulas[VolumeWithoutVP],
                           kept.mFormulas[LoopsWithoutVP]);
        SetPVACalculation(kept.mFormulas[Pva]);
    }
    mStats = kept.mStats ? std::make_unique<EventStats>(*kept.mStats) : nullptr;
    ForgetLoopPoints();
    CloseReaders();
}

bool VChanData::ReleaseChannels() {
    if (!mDefined)
        return false;
    const auto service = QueryInterfacePtr<IVirtualChannelService>(mDocument, IID_IVirtualChannelService);
    if (service)
        for (Channel c : {Loops, VolumeWithoutVP, LoopsWithoutVP, Pva})
            service->ReleaseChannel(mRefs[c]);
    mDefined = 0;
    mFormulas = {};
    Reset();
    return true;
}

bool VChanData::GetChannelRefs(VirtualChannelRef& loops, VirtualChannelRef& pva) const {
    loops = mRefs[Loops];
    pva = mRefs[Pva];
    return mRefs[Loops].IsDefined();
}

void VChanData::RefreshChannels() {
    const auto service = QueryInterfacePtr<IVirtualChannelService>(mDocument, IID_IVirtualChannelService);
    ForgetLoopPoints();
    CloseReaders();
    if (!service)
        return;
    for (const VirtualChannelRef& ref : mRefs) {
        Text key;
        if (SUCCEEDED(service->GetChannelKey(ref, key.put())))
            service->RefreshChannel(key.get());
    }
}

void VChanData::MoveMarkerLink(std::int32_t oldChannel, std::int32_t newChannel, bool show) {
    const auto service = QueryInterfacePtr<IVirtualChannelService>(mDocument, IID_IVirtualChannelService);
    if (!service)
        return;
    if (oldChannel != -1)
        service->UnlinkEvents(oldChannel, mRefs[Loops]);
    if (show && mRefs[Loops].IsDefined()) {
        const EventDrawLink link{mRefs[Loops], kEventDrawLoopMarkers, 0};
        service->LinkEvents(0, newChannel, kEventLinkFlags, &link);
    }
}

void VChanData::AddLoop(std::int32_t record, const TarvikEvent& e) {
    if (!mStats)
        mStats = std::make_unique<EventStats>();
    const auto before = static_cast<std::size_t>(mStats->total());
    mStats->AddEvent(record, e);
    ++mLoopChanges;
    ForgetEvents();
    // While kept, a loop counted is a loop read: its point is the next one.
    if (mKeepPoints && mPoints.size() == before && static_cast<std::size_t>(mStats->total()) == before + 1) {
        // Room for many loops at once: memory reserved is not touched until points fill it, and the
        // points are not copied as they grow.
        constexpr std::size_t kReservedPoints = std::size_t{1} << 16;
        if (mPoints.capacity() == 0)
            mPoints.reserve(kReservedPoints);
        mPoints.push_back({e.ves, e.pes, e.ved, e.ped, e.state});
    } else
        ForgetLoopPoints();
}

void VChanData::Reset() {
    mStats.reset();
    ForgetLoopPoints();
    CloseReaders();
}

void VChanData::CloseReaders() {
    mLoopReader.Reset();
    mPvaReader.Reset();
    mWithoutVPReader.Reset();
}

bool VChanData::Locate(Space space, std::int32_t i, Place& place) const {
    if (i < 0 || !mStats)
        return false;
    // An index past the counted loops has no record: the host may hold more events than were
    // counted (while sampling), and any of them would be the wrong loop.
    if (space == Space::Global) {
        if (i >= mStats->total())
            return false;
        place.record = mStats->FindRecord(i, place.offset);
        place.stateKey = i;
    } else {
        if (i >= mStats->included())
            return false;
        place.record = mStats->FindRecordIncluded(i, place.offset);
        place.stateKey = mStats->IncludedToRow(i);
    }
    return true;
}

VChanData::KeptEvents* VChanData::KeptEventsFor(Channel channel, std::uint32_t bytes) {
    if (channel != Loops && channel != Pva)
        return nullptr;
    if (!EventsKept()) {
        ForgetEvents();
        return nullptr;
    }
    KeptEvents& kept = mKeptEvents[channel];
    const auto total = static_cast<std::size_t>(mStats->total());
    if (kept.size == 0) {
        kept.size = bytes;
        kept.total = total;
        kept.records.resize(mStats->records().size());
    }
    return kept.size == bytes && kept.total == total ? &kept : nullptr;
}

const VChanData::RecordEvents* VChanData::EventsInPlace(KeptEvents& kept, Channel channel,
                                                        std::int32_t record) {
    if (record < 0 || static_cast<std::size_t>(record) >= kept.records.size())
        return nullptr;
    RecordEvents& events = kept.records[static_cast<std::size_t>(record)];
    if (!events.asked) {
        events.asked = true;
        const auto source = QueryInterfacePtr<IDocumentEvents>(mDocument, IID_IDocumentEvents);
        ComPtr<IEnumEventEx> stream;
        ULONG size = 0, count = 0;
        const void* first = nullptr;
        if (source &&
            SUCCEEDED(source->CreateEventEnumerator(kEventSourceFlag | kEventSourceVirtual,
                                                    mRefs[channel].channel, kEventEnumeratorFlags, 0, record,
                                                    INT32_MAX, 0, stream.Put())) &&
            stream && SUCCEEDED(stream->GetEventSize(&size)) && size >= kept.size) {
            const auto span = QueryInterfacePtr<IEventSpan>(stream.Get(), IID_IEventSpan);
            if (span && span->GetEvents(&first, &count) == S_OK) {
                events.stream = std::move(stream);
                events.events = static_cast<const unsigned char*>(first);
                events.count = count;
                events.size = size;
            }
        }
    }
    return events.stream ? &events : nullptr;
}

bool VChanData::ReadEvent(VChanEventReader& reader, Channel channel, Space space, std::int32_t i, void* out,
                          std::uint32_t bytes, Place& place) {
    if (!Locate(space, i, place))
        return false;
    KeptEvents* kept = KeptEventsFor(channel, bytes);
    if (kept != nullptr) {
        if (const RecordEvents* events = EventsInPlace(*kept, channel, place.record)) {
            const auto offset = static_cast<std::size_t>(place.offset);
            if (offset >= events->count)
                return false;
            std::memcpy(out, events->events + offset * events->size, bytes);
            return true;
        }
        if (kept->read.empty()) {
            kept->read.assign(kept->total, KeptEvents::kUnread);
            kept->bytes = std::make_unique_for_overwrite<unsigned char[]>(kept->total * bytes);
        }
    }
    const auto k = static_cast<std::size_t>(place.stateKey);
    if (kept != nullptr && kept->read[k] != KeptEvents::kUnread) {
        if (kept->read[k] == KeptEvents::kAbsent)
            return false;
        std::memcpy(out, kept->bytes.get() + k * bytes, bytes);
        return true;
    }
    // The host gives the same answer while its events stay: an event it does not have is not asked
    // for again either.
    const bool read =
        reader.Read(mDocument, mRefs[channel].channel, i, place.record, place.offset, out, bytes);
    if (kept != nullptr) {
        if (read)
            std::memcpy(kept->bytes.get() + k * bytes, out, bytes);
        kept->read[k] = read ? KeptEvents::kRead : KeptEvents::kAbsent;
    }
    return read;
}

bool VChanData::ReadLoop(VChanEventReader& reader, Channel channel, Space space, std::int32_t i,
                         TarvikEvent& out) {
    Place place;
    if (!ReadEvent(reader, channel, space, i, &out, sizeof(TarvikEvent), place))
        return false;
    if (mStats->GetEventState(place.stateKey) == TarvikEvent::Marked)
        out.state = TarvikEvent::Marked;
    return true;
}

bool VChanData::ReadLoopWithoutVP(Space space, std::int32_t i, TarvikEvent& out) {
    if (!ReadLoop(mWithoutVPReader, LoopsWithoutVP, space, i, out))
        return false;
    TarvikEvent loop;
    if (ReadLoop(mLoopReader, Loops, space, i, loop) && loop.state == TarvikEvent::Marked)
        out.state = TarvikEvent::Marked;
    return true;
}

TickPosition VChanData::ReadPosition(Space space, std::int32_t i) {
    Place place;
    TarvikEvent loop;
    if (!ReadEvent(mLoopReader, Loops, space, i, &loop, sizeof(TarvikEvent), place))
        return TickPosition::None();
    return {place.record, loop.tick};
}

bool VChanData::GetLoopByIndex(std::int32_t i, TarvikEvent& out) {
    return ReadLoop(mLoopReader, Loops, Space::Global, i, out);
}

bool VChanData::GetLoop(std::int32_t i, TarvikEvent& out) {
    return ReadLoop(mLoopReader, Loops, Space::Included, i, out);
}

bool VChanData::GetHostLoop(std::int32_t i, TarvikEvent& out) {
    Place place;
    return ReadEvent(mLoopReader, Loops, Space::Included, i, &out, sizeof(TarvikEvent), place);
}

bool VChanData::HostLoopsInPlace(std::int32_t count, std::vector<const unsigned char*>& at) {
    return LoopsInPlace(Space::Included, count, at);
}

bool VChanData::HostLoopsByIndexInPlace(std::int32_t count, std::vector<const unsigned char*>& at) {
    return LoopsInPlace(Space::Global, count, at);
}

bool VChanData::LoopsInPlace(Space space, std::int32_t count, std::vector<const unsigned char*>& at) {
    const OneKeptAnswer answered(*this);
    KeptEvents* const kept = KeptEventsFor(Loops, sizeof(TarvikEvent));
    if (kept == nullptr)
        return false;
    at.assign(static_cast<std::size_t>(std::max(count, 0)), nullptr);
    for (std::int32_t i = 0; i < count; ++i) {
        Place place;
        if (!Locate(space, i, place))
            continue;
        const RecordEvents* const events = EventsInPlace(*kept, Loops, place.record);
        if (events == nullptr)
            return false;
        const auto offset = static_cast<std::size_t>(place.offset);
        if (offset < events->count)
            at[static_cast<std::size_t>(i)] = events->events + offset * events->size;
    }
    return true;
}

bool VChanData::GetHostLoopByIndex(std::int32_t i, TarvikEvent& out) {
    Place place;
    return ReadEvent(mLoopReader, Loops, Space::Global, i, &out, sizeof(TarvikEvent), place);
}

bool VChanData::GetPVAByIndex(std::int32_t i, PVAEvent& out) {
    Place place;
    return ReadEvent(mPvaReader, Pva, Space::Global, i, &out, sizeof(PVAEvent), place);
}

void VChanData::ForEachPVAByIndex(std::int32_t count, const std::function<void(const PVAEvent&)>& each) {
    const OneKeptAnswer answered(*this);
    std::int32_t endedRecord = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        Place place;
        if (!Locate(Space::Global, i, place) || place.record == endedRecord)
            continue;
        PVAEvent pva;
        if (ReadEvent(mPvaReader, Pva, Space::Global, i, &pva, sizeof(PVAEvent), place))
            each(pva);
        else
            endedRecord = place.record;
    }
}

bool VChanData::GetPVA(std::int32_t i, PVAEvent& out) {
    Place place;
    return ReadEvent(mPvaReader, Pva, Space::Included, i, &out, sizeof(PVAEvent), place);
}

bool VChanData::GetLoopWithoutVPByIndex(std::int32_t i, TarvikEvent& out) {
    return ReadLoopWithoutVP(Space::Global, i, out);
}

bool VChanData::GetLoopWithoutVP(std::int32_t i, TarvikEvent& out) {
    return ReadLoopWithoutVP(Space::Included, i, out);
}

TickPosition VChanData::GetLoopPositionByIndex(std::int32_t i) {
    return ReadPosition(Space::Global, i);
}

TickPosition VChanData::GetLoopPosition(std::int32_t i) {
    return ReadPosition(Space::Included, i);
}

// The formula goes to the host in a new calculation object named after the channel, assigned to it.
bool VChanData::SetCalculation(Channel channel, const Ovo::String& text) {
    if (text != mFormulas[channel])
        mKeptEvents[channel] = KeptEvents{};
    const auto calculation = ComPtr<IUnknown>::Adopt(mCalculations ? mCalculations() : nullptr);
    if (!calculation ||
        !ExtLib::SetChannelCalculation(mDocument, calculation.Get(), Ovo::String(kChannelNames[channel]),
                                       text, static_cast<std::int32_t>(mRefs[channel].channel)))
        return false;
    mFormulas[channel] = text;
    return true;
}

void VChanData::KeepLoopPoints(bool keep) {
    mKeepPoints = keep;
    mPoints.clear();
}

bool VChanData::GetLoopPoint(std::int32_t i, LoopPoint& out) {
    std::int32_t stateKey = -1;
    if (!GetUnmarkedLoopPoint(i, out, stateKey))
        return false;
    if (mStats->GetEventState(stateKey) == TarvikEvent::Marked)
        out.state = TarvikEvent::Marked;
    return true;
}

bool VChanData::GetUnmarkedLoopPoint(std::int32_t i, LoopPoint& out, std::int32_t& stateKey) {
    Place place;
    LoopPoint* kept = nullptr;
    if (mKeepPoints && Locate(Space::Included, i, place)) {
        // While the host's events are kept too, a loop is read from them as often as asked: the room for
        // every loop's point, made afresh each time the points are kept, would cost more than a check of
        // a loop or two reads.
        const auto total = static_cast<std::size_t>(mStats->total());
        if (mPoints.size() != total && !EventsKept())
            mPoints.assign(total, LoopPoint{0.0, 0.0, 0.0, 0.0, kUnread});
        if (mPoints.size() == total)
            kept = &mPoints[static_cast<std::size_t>(place.stateKey)];
    }
    if (kept == nullptr || kept->state == kUnread) {
        TarvikEvent loop;
        if (!ReadEvent(mLoopReader, Loops, Space::Included, i, &loop, sizeof(TarvikEvent), place))
            return false;
        const LoopPoint read{loop.ves, loop.pes, loop.ved, loop.ped, loop.state};
        if (kept != nullptr)
            *kept = read;
        out = read;
    } else {
        out = *kept;
    }
    stateKey = place.stateKey;
    return true;
}

std::int32_t VChanData::FindLoopAt(std::int32_t record, std::int32_t tick) {
    if (!mStats || record < 0 || static_cast<std::size_t>(record) >= mStats->records().size())
        return -1;
    const EventStats::RecordStats& counted = mStats->records()[static_cast<std::size_t>(record)];
    VChanEventReader reader;
    OvoEventBase head;
    for (std::int32_t k = 0; k < counted.count; ++k) {
        if (!reader.Read(mDocument, mRefs[Loops].channel, k, record, k, &head, sizeof(head)))
            return -1;
        if (head.tick == tick)
            return counted.first + k;
    }
    return -1;
}

} // namespace Tarvik
