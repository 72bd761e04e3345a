/*
 * Delivers one record's fixed-size events between two ticks, from a byte buffer that is either
 * given once or fetched again from a source while the record grows. bound() turns the two ticks
 * into the indexes mFirst and mLast by binary search, and Next and Find move mNext between them.
 * These indexes survive a refresh only because new events are appended behind the old ones, in
 * tick order. Next asks the source again only when its events run out, Find before each search.
 */
#include "host/engine/RecordEventStream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>

namespace Vantrel {

RecordEventStream::RecordEventStream(Events events, ULONG eventSize, Tick fromTick, Tick endTick)
    : mEvents(std::move(events)), mEventSize(eventSize), mFrom(fromTick), mEnd(endTick), mReached(fromTick) {
    bound();
    mNext = mFirst;
}

RecordEventStream::RecordEventStream(Source source, ULONG eventSize, Tick fromTick, Tick endTick)
    : mSource(std::move(source)), mComplete(false), mEventSize(eventSize), mFrom(fromTick), mEnd(endTick),
      mReached(fromTick) {
    refresh();
    mNext = mFirst;
}

void RecordEventStream::bound() {
    // Null events or a zero event size count as no events, which keeps tickAt from being reached.
    const std::size_t count = mEvents && mEventSize ? mEvents->size() / mEventSize : 0;
    mFirst = firstAtOrAfter(0, count, mFrom);
    // Searching from mFirst keeps mLast from falling below it, even when mEnd lies before mFrom.
    mLast = firstAtOrAfter(mFirst, count, mEnd);
    mNext = std::max(mNext, mFirst);
}

std::size_t RecordEventStream::firstAtOrAfter(std::size_t from, std::size_t to, Tick tick) const {
    // The events lie in the order of their ticks: halving finds the first without reading the rest.
    while (from < to) {
        // With ticks 10, 20, 20, 30, 40 and tick 20, middle goes 2, 1, 0 and the result is 1, the
        // first of the equal ticks.
        const std::size_t middle = from + (to - from) / 2;
        if (tickAt(middle) < tick)
            from = middle + 1;
        else
            to = middle;
    }
    return from;
}

void RecordEventStream::refresh() {
    if (mComplete || !mSource)
        return;
    std::tie(mEvents, mComplete) = mSource();
    bound();
}

Tick RecordEventStream::tickAt(std::size_t index) const {
    std::int32_t tick = 0;
    std::memcpy(&tick, mEvents->data() + index * mEventSize, sizeof(tick));
    return tick;
}

Tick RecordEventStream::position() const {
    if (mNext < mLast)
        return tickAt(mNext);
    return mComplete ? INT_MAX : mReached;
}

HRESULT RecordEventStream::Next(ULONG bufferBytes, LONG tickLimit, void* buffer, ULONG* count,
                                LONG* position) {
    if (!buffer || !count || !position || bufferBytes < mEventSize)
        return E_INVALIDARG;
    if (mNext >= mLast)
        refresh();
    const std::size_t capacity = bufferBytes / mEventSize;
    // tickLimit is exclusive: with room for four events at ticks 5, 7, 9, 12 and a limit of 9, n
    // is 2.
    const auto n = static_cast<ULONG>(
        firstAtOrAfter(mNext, std::min<std::size_t>(mLast, mNext + capacity), tickLimit) - mNext);
    if (n > 0) {
        // The events given lie side by side: one copy.
        std::memcpy(buffer, mEvents->data() + mNext * mEventSize, std::size_t{n} * mEventSize);
        mReached = tickAt(mNext + n - 1) + 1;
        mNext += n;
    }
    *count = n;
    // Taken after mNext has moved, so the batch that delivers a complete record's last events
    // already answers S_FALSE along with them. A next event beyond tickLimit is reported as
    // tickLimit.
    const Tick reached = this->position();
    *position = reached == INT_MAX ? INT_MAX : std::min<LONG>(reached, tickLimit);
    return reached == INT_MAX ? S_FALSE : S_OK;
}

HRESULT RecordEventStream::Find(BOOL backward, LONG tick, LONG rangeStart, LONG rangeEnd, ULONG eventBytes,
                                void* event) {
    refresh();
    std::size_t found = mLast;
    if (backward) {
        // Runs on past a match, so of several events at one tick the last is kept.
        for (std::size_t i = mFirst; i < mLast && tickAt(i) <= tick; ++i)
            if (tickAt(i) >= rangeStart && tickAt(i) < rangeEnd)
                found = i;
    } else {
        for (std::size_t i = mFirst; i < mLast && found == mLast; ++i)
            if (tickAt(i) >= std::max(tick, rangeStart) && tickAt(i) < rangeEnd)
                found = i;
    }
    // mLast stands for no match; mNext then stays where it was.
    if (found == mLast)
        return S_FALSE;
    mNext = found;
    // The copy is optional: RecordRun::seek passes null to move the stream only.
    if (event && eventBytes >= mEventSize)
        std::memcpy(event, mEvents->data() + found * mEventSize, mEventSize);
    return S_OK;
}

HRESULT RecordEventStream::GetPosition(LONG* tick) {
    if (!tick)
        return E_POINTER;
    *tick = position();
    return S_OK;
}

HRESULT RecordEventStream::Clone(IEnumEventEx** out) {
    if (!out)
        return E_POINTER;
    auto* copy = mSource ? new RecordEventStream(mSource, mEventSize, mFrom, mEnd)
                         : new RecordEventStream(mEvents, mEventSize, mFrom, mEnd);
    copy->setDrawClassSource(mDrawClass);
    *out = copy;
    return S_OK;
}

HRESULT RecordEventStream::GetEventSize(ULONG* bytes) {
    if (!bytes)
        return E_POINTER;
    *bytes = mEventSize;
    return S_OK;
}

HRESULT RecordEventStream::GetDrawClassId(DWORD* id) {
    if (!id)
        return E_POINTER;
    *id = mDrawClass ? mDrawClass() : 0;
    return S_OK;
}

HRESULT RecordEventStream::GetEvents(const void** events, ULONG* count) {
    if (!events || !count)
        return E_POINTER;
    *events = nullptr;
    *count = 0;
    // A stream with a source answers S_FALSE even once its record is complete.
    if (!mComplete || mSource)
        return S_FALSE;
    if (mLast > mFirst) {
        *events = mEvents->data() + mFirst * mEventSize;
        *count = static_cast<ULONG>(mLast - mFirst);
    }
    return S_OK;
}

void* RecordEventStream::find(REFIID iid) {
    // The cast comes before the conversion to void*, because the two interfaces are separate bases
    // whose addresses can differ.
    if (iid == IID_IEnumEventEx)
        return static_cast<IEnumEventEx*>(this);
    return iid == IID_IEventSpan ? static_cast<IEventSpan*>(this) : nullptr;
}

} // namespace Vantrel
