/*
 * Steps through an inner enumerator's events by way of a small buffer of raw records, which Fill
 * replaces as a whole once the cursor has passed the last one. Attach vets the source before a
 * wrapper is built, so the other methods use mInner unchecked and can read a head from each
 * record. Position never pulls data, while HasCurrent and Advance may. Seek moves inside the
 * buffer where it can; otherwise it repositions the inner enumerator and leaves the buffer empty
 * for the next HasCurrent.
 */
#include "analysis/EEH3EventWrapper.h"

#include <algorithm>

#include "platform/vantrel/ICalcEnum.h"

namespace EEH3 {

ComPtr<IEnumEventEx> EventWrapper::Attach(IUnknown* source, std::uint32_t minimumEventSize,
                                          std::uint32_t& eventSize) {
    auto inner = QueryInterfacePtr<IEnumEventEx>(source, IID_IEnumEventEx);
    if (!inner)
        return nullptr;
    ULONG size = 0;
    // The OvoEventBase test holds even for a minimum of 0, because TickAt reads that head from
    // every record.
    if (FAILED(inner->GetEventSize(&size)) || size < minimumEventSize || size < sizeof(OvoEventBase))
        return nullptr;
    eventSize = size;
    return inner;
}

std::unique_ptr<EventWrapper> EventWrapper::Create(IUnknown* source, std::uint32_t minimumEventSize) {
    std::uint32_t size = 0;
    ComPtr<IEnumEventEx> inner = Attach(source, minimumEventSize, size);
    return inner ? std::unique_ptr<EventWrapper>(new EventWrapper(std::move(inner), size)) : nullptr;
}

EventWrapper::EventWrapper(ComPtr<IEnumEventEx> inner, std::uint32_t eventSize)
    : mInner(std::move(inner)), mEventSize(eventSize), mBuffer(std::size_t{eventSize} * kBufferEvents) {}

std::int32_t EventWrapper::TickAt(std::uint32_t index) const {
    return ReadEventRecord<OvoEventBase>(mBuffer.data() + std::size_t{index} * mEventSize).tick;
}

std::int32_t EventWrapper::Position() {
    if (mEnded)
        return INT32_MAX;
    if (mCursor < mCount)
        return TickAt(mCursor);
    return mInnerPosition;
}

bool EventWrapper::HasCurrent() {
    return mCursor < mCount || Fill();
}

bool EventWrapper::Advance() {
    if (!HasCurrent())
        return false;
    ++mCursor;
    return HasCurrent();
}

// Pulls the next events below the end tick. A failing inner calculation counts
// as one whose data have ended, so that no detector waits for it forever.
bool EventWrapper::Fill() {
    if (mEnded)
        return false;
    ULONG got = 0;
    LONG position = mInnerPosition;
    const HRESULT hr =
        mInner->Next(static_cast<ULONG>(mBuffer.size()), mEndTick, mBuffer.data(), &got, &position);
    mCursor = 0;
    // The clamp keeps TickAt inside mBuffer whatever count the inner call reports.
    mCount = FAILED(hr) ? 0 : std::min<std::uint32_t>(got, kBufferEvents);
    mInnerPosition = position;
    if (hr == S_FALSE || FAILED(hr))
        mInnerAtEnd = true;
    // Events that arrive together with the end are still handed out first. An empty, successful
    // read short of the end tick leaves the input open, so a later call tries again.
    if (mCount == 0 && (mInnerAtEnd || position >= mEndTick))
        mEnded = true;
    return mCount > 0;
}

void EventWrapper::Seek(std::int32_t tick) {
    if (tick >= mEndTick) {
        mEnded = true;
        mCursor = mCount = 0;
        return;
    }
    mEnded = false;
    // Relies on ascending ticks: with 10, 20 and 30 buffered, Seek(15) stops at 20. The upper test
    // also guarantees that the loop ends.
    if (mCount > 0 && tick >= TickAt(0) && tick <= TickAt(mCount - 1)) {
        std::uint32_t i = 0;
        while (TickAt(i) < tick)
            ++i;
        mCursor = i;
        return;
    }
    mCursor = mCount = 0;
    // tick is below mEndTick here, so tick + 1 cannot overflow.
    mInner->Find(FALSE, tick, tick, tick + 1, 0, nullptr);
    LONG position = tick;
    if (FAILED(mInner->GetPosition(&position)))
        position = tick;
    mInnerPosition = position;
    mInnerAtEnd = position == INT32_MAX;
    mEnded = mInnerAtEnd;
}

void EventWrapper::PeekFrom(std::int32_t tick, std::size_t most, std::vector<OvoEventBase>& out) const {
    constexpr ULONG kPeekEvents = 256;
    out.clear();
    ComPtr<IEnumEventEx> copy;
    if (tick >= mEndTick || FAILED(mInner->Clone(copy.Put())) || !copy)
        return;
    copy->Find(FALSE, tick, tick, tick + 1, 0, nullptr);
    std::vector<unsigned char> buffer(std::size_t{mEventSize} * kPeekEvents);
    while (out.size() < most) {
        ULONG got = 0;
        LONG position = tick;
        const HRESULT hr =
            copy->Next(static_cast<ULONG>(buffer.size()), mEndTick, buffer.data(), &got, &position);
        if (FAILED(hr))
            return;
        // With most at 300, a full first batch gives 256 heads and the second adds only 44.
        got = std::min(got, kPeekEvents);
        for (ULONG k = 0; k < got && out.size() < most; ++k)
            out.push_back(ReadEventRecord<OvoEventBase>(buffer.data() + std::size_t{k} * mEventSize));
        if (got == 0 || hr == S_FALSE)
            return;
    }
}

void EventWrapper::GetEventInfo(CalcEventInfo& info) {
    if (const auto calc = mInner.Query<ICalcEnum>(IID_ICalcEnum)) {
        CalcEventInfo answer;
        if (SUCCEEDED(calc->GetEventInfo(&answer)))
            info = answer;
    }
}

bool EventWrapper::IsRecordComplete() {
    // Buffered events may still be unread when this turns true.
    return mEnded || mInnerAtEnd;
}

} // namespace EEH3
