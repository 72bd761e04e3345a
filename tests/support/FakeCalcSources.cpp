/*
 * Implements the array-backed sample channels and event series, and the helpers that start an
 * enumerator on them. Each cursor keeps its own position while the data are shared, so a test can
 * extend them or mark them complete between calls and the cursors notice at their next call.
 * SeriesPosition supplies the position that the event series' Next, Find and GetPosition work
 * with. Channels and series begin with one reference and delete themselves on the last Release, so
 * they must be created with new.
 */
#include "FakeCalcSources.h"

#include <algorithm>

#include "core/String.h"

namespace FakeEngine {

SampleChannel::SampleChannel(std::shared_ptr<SampleData> data, LONG position)
    : mData(std::move(data)), mPosition(position) {}

HRESULT SampleChannel::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    // ISampleSpan is offered only when the data allow reading in place; otherwise a caller has to
    // fall back on Read.
    if (iid != IID_IUnknown && iid != IID_ISampleChannel && (iid != IID_ISampleSpan || !mData->inPlace))
        return E_NOINTERFACE;
    *out = static_cast<ISampleSpan*>(this);
    AddRef();
    return S_OK;
}

ULONG SampleChannel::Release() {
    // Kept in a local because the members are gone after the delete.
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

// With 10 samples available, position 8 and room for 4, it gives 2. A position past the available
// samples gives none.
HRESULT SampleChannel::Read(ULONG maxCount, float* buffer, ULONG* count) {
    const std::size_t available = mData->Available();
    const auto position = static_cast<std::size_t>(mPosition);
    const std::size_t n = position < available ? std::min<std::size_t>(maxCount, available - position) : 0;
    // The start is capped as well, because Seek accepts positions past the end and the iterator
    // must stay within the vector.
    std::copy_n(mData->samples.begin() + static_cast<std::ptrdiff_t>(std::min(position, available)), n,
                buffer);
    *count = static_cast<ULONG>(n);
    mData->read += n;
    mPosition += static_cast<LONG>(n);
    // Measured against all samples, not just the available ones. S_FALSE arrives together with the
    // last samples, so a caller must use the count before it stops.
    const bool atEnd = mData->complete && static_cast<std::size_t>(mPosition) >= mData->samples.size();
    return atEnd ? S_FALSE : S_OK;
}

// All or nothing: if the whole span cannot be given, the position stays and the caller can use
// Read. The pointer leads into the shared vector, so it holds only while that vector is left
// unchanged.
HRESULT SampleChannel::ReadInPlace(ULONG count, const float** samples) {
    *samples = nullptr;
    const auto end = static_cast<std::size_t>(mPosition) + count;
    if (!mData->inPlace || !mData->complete || end > mData->Available())
        return E_NOTIMPL;
    *samples = mData->samples.data() + mPosition;
    mData->readInPlace += count;
    mPosition = static_cast<LONG>(end);
    return S_OK;
}

HRESULT SampleChannel::GetPosition(LONG* tick) {
    *tick = mPosition;
    return S_OK;
}

HRESULT SampleChannel::Seek(LONG tick) {
    // A negative tick becomes 0; there is no upper bound, and Read copes with positions past the
    // end.
    mPosition = std::max<LONG>(tick, 0);
    return S_OK;
}

// The copy starts at the current position and then moves on its own, but its reads add to the same
// counters in the shared data.
HRESULT SampleChannel::CloneCursor(ISampleChannel** out) {
    *out = nullptr;
    if (!clonable)
        return E_NOTIMPL;
    *out = new SampleChannel(mData, mPosition);
    return S_OK;
}

HRESULT SampleChannel::GetEventInfo(CalcEventInfo* info) {
    *info = CalcEventInfo{};
    return S_OK;
}

HRESULT SampleChannel::GetTickPeriod(double* seconds) {
    *seconds = 0.001;
    return S_OK;
}

// Records may be longer than their OvoEventBase head, so the offset uses eventSize and only the
// head is read.
std::int32_t EventData::TickAt(std::size_t i) const {
    return ReadEventRecord<OvoEventBase>(records.data() + i * eventSize).tick;
}

EventSeries::EventSeries(std::shared_ptr<EventData> data) : mData(std::move(data)) {}

HRESULT EventSeries::QueryInterface(REFIID iid, void** out) {
    *out = nullptr;
    if (iid == IID_IEventSpan && mData->inPlace)
        *out = static_cast<IEventSpan*>(&mSpan);
    else if (iid == IID_IUnknown || iid == IID_IEnumEventEx)
        *out = static_cast<IEnumEventEx*>(this);
    else
        return E_NOINTERFACE;
    // Counts for the span as well: it lives inside the series and forwards its references, so a
    // held span keeps the series alive.
    AddRef();
    return S_OK;
}

ULONG EventSeries::Release() {
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

// Every event below the returned tick has been delivered: the next event's tick when it is
// known, else the tick up to which events are known (INT32_MAX once the series is complete).
static LONG SeriesPosition(const EventData& data, std::size_t index) {
    const LONG bound = data.complete ? INT32_MAX : data.availableTick;
    const LONG next = index < data.Count() ? data.TickAt(index) : INT32_MAX;
    // With the next event at 120 and events known up to 100, the position is 100; once they are
    // known up to 500, it is 120.
    return std::min(next, bound);
}

HRESULT EventSeries::Next(ULONG bufferBytes, LONG tickLimit, void* buffer, ULONG* count, LONG* position) {
    ++nextCalls;
    const EventData& data = *mData;
    const ULONG capacity = bufferBytes / data.eventSize;
    ULONG n = 0;
    // An event at or past availableTick is held back while the series grows, even though its
    // record is already stored.
    while (n < capacity && mIndex < data.Count() && mIndex < data.failFrom &&
           data.TickAt(mIndex) < tickLimit && (data.complete || data.TickAt(mIndex) < data.availableTick)) {
        std::memcpy(static_cast<unsigned char*>(buffer) + std::size_t{n} * data.eventSize,
                    data.records.data() + mIndex * data.eventSize, data.eventSize);
        ++n;
        ++mIndex;
    }
    *count = n;
    mPosition = SeriesPosition(data, mIndex);
    *position = mPosition == INT32_MAX ? INT32_MAX : std::min(mPosition, tickLimit);
    // Fails only if room was left, so the events before failFrom are delivered first. With
    // failFrom 3 and room for 2, the first call gives two events and succeeds; the second gives
    // one and fails.
    if (n < capacity && mIndex >= data.failFrom)
        return E_FAIL;
    // Judged by the uncapped position, so a low tick limit is not mistaken for the end of the
    // series.
    return mPosition == INT32_MAX ? S_FALSE : S_OK;
}

// Forward finds the first event at or after the tick, backward the last one at or before it. With
// events at 10, 20, 20, 30 and tick 20, forward gives index 1 and backward index 2.
HRESULT EventSeries::Find(BOOL backward, LONG tick, LONG rangeStart, LONG rangeEnd, ULONG eventBytes,
                          void* event) {
    const EventData& data = *mData;
    if (rangeStart >= rangeEnd)
        return S_FALSE;
    // The range excludes rangeEnd, so the latest tick searched for is rangeEnd - 1.
    const LONG clamped = std::clamp(tick, rangeStart, rangeEnd - 1);
    std::size_t i = 0;
    while (i < data.Count() && data.TickAt(i) < clamped)
        ++i;
    if (backward) {
        while (i < data.Count() && data.TickAt(i) == clamped)
            ++i;
        if (i == 0 || data.TickAt(i - 1) < rangeStart)
            return S_FALSE;
        --i;
    }
    // From here on the cursor has moved, even if a forward search then finds nothing in range; a
    // failed backward search returns earlier and leaves it alone.
    mIndex = i;
    mPosition = SeriesPosition(data, mIndex);
    if (i >= data.Count() || data.TickAt(i) >= rangeEnd || data.TickAt(i) < rangeStart)
        return S_FALSE;
    if (event && eventBytes >= data.eventSize)
        std::memcpy(event, data.records.data() + i * data.eventSize, data.eventSize);
    return S_OK;
}

HRESULT EventSeries::GetPosition(LONG* tick) {
    *tick = SeriesPosition(*mData, mIndex);
    return S_OK;
}

// The clone starts at the first event, not at this cursor's position.
HRESULT EventSeries::Clone(IEnumEventEx** out) {
    *out = new EventSeries(mData);
    return S_OK;
}

HRESULT EventSeries::GetEventSize(ULONG* bytes) {
    *bytes = mData->eventSize;
    return S_OK;
}

HRESULT EventSeries::GetDrawClassId(DWORD* id) {
    *id = 0;
    return S_OK;
}

HRESULT EventSeries::Span::GetEvents(const void** events, ULONG* count) {
    const EventData& data = *series->mData;
    *events = nullptr;
    *count = 0;
    if (!data.complete)
        return S_FALSE;
    *events = data.records.data();
    *count = static_cast<ULONG>(std::min(data.Count(), data.failFrom));
    return S_OK;
}

std::shared_ptr<SampleData> Samples(std::vector<float> samples) {
    auto data = std::make_shared<SampleData>();
    data->samples = std::move(samples);
    return data;
}

// The events must come in tick order, since Next and Find stop at the first tick that is too late.
std::shared_ptr<EventData> Events(const std::vector<OvoEventBase>& events) {
    auto data = std::make_shared<EventData>();
    for (const OvoEventBase& e : events)
        data->Add(e);
    return data;
}

HRESULT StartRecord(ICalcEnum* enumerator, const wchar_t* args, std::vector<IUnknown*> sources,
                    double tickPeriod, DWORD flags, LONG record) {
    if (args) {
        const Ovo::String text(args);
        IAutoOvoString* rep = text.GetInterface();
        DWORD accepted = 0;
        enumerator->SetArgs(rep, &accepted);
        rep->Release();
    }
    // The result of SetArgs is not passed on; a test that cares about a refusal has to call it
    // directly.
    const HRESULT hr = enumerator->Start(record, static_cast<LONG>(sources.size()), sources.data(),
                                         tickPeriod, 0, nullptr, flags);
    if (SUCCEEDED(hr))
        enumerator->Seek(0);
    return hr;
}

std::wstring ArgsText(ICalcEnum* enumerator) {
    IAutoOvoString* text = nullptr;
    enumerator->GetArgs(&text);
    Ovo::String s;
    // Adopt takes over the reference from GetArgs, so no Release follows here, unlike in
    // StartRecord.
    s.Adopt(text);
    return s.ToWString();
}

} // namespace FakeEngine
