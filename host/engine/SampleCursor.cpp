/*
 * Reads the samples of one record in tick order from a sample expression, either copied into the
 * caller's buffer or as a pointer to samples the expression keeps. Both ways share mPosition and
 * stop at reach(), the lower of what the expression can compute so far and the end tick.
 */
#include "host/engine/SampleCursor.h"

#include "platform/win32/com_ptr.h"

#include <algorithm>

namespace Vantrel {

SampleCursor::SampleCursor(const Recording& recording, std::shared_ptr<const SampleExpression> expression,
                           std::int32_t record, Tick endTick)
    : mRecording(recording), mExpression(std::move(expression)), mRecord(record), mEnd(endTick) {}

Tick SampleCursor::reach() const {
    return std::min(mExpression->reach(mRecording, mRecord), mEnd);
}

bool SampleCursor::complete() const {
    return SampleExpression::recordComplete(mRecording, mRecord) || reach() >= mEnd;
}

void* SampleCursor::find(REFIID iid) {
    return iid == IID_ISampleChannel || iid == IID_ISampleSpan ? static_cast<ISampleSpan*>(this) : nullptr;
}

HRESULT SampleCursor::ReadInPlace(ULONG count, const float** samples) {
    if (!samples)
        return E_POINTER;
    *samples = nullptr;
    // Each E_NOTIMPL leaves mPosition untouched, so the caller can fetch the same samples with
    // Read.
    if (!SampleExpression::recordComplete(mRecording, mRecord))
        return E_NOTIMPL;
    const auto kept = mExpression->channelSamples(mRecording, mRecord);
    // Summed in 64 bits, since mPosition plus a large count could overflow a Tick. It is all or
    // nothing: at position 900 with reach 1000, a count of 200 is refused, where Read would give
    // 100.
    const std::int64_t end = std::int64_t{mPosition} + count;
    if (!kept || end > reach() || end > static_cast<std::int64_t>(kept->size()))
        return E_NOTIMPL;
    *samples = kept->data() + mPosition;
    mPosition = static_cast<Tick>(end);
    return S_OK;
}

HRESULT SampleCursor::Read(ULONG maxCount, float* buffer, ULONG* count) {
    if (!count || (!buffer && maxCount > 0))
        return E_POINTER;
    const Tick reach = this->reach();
    // Seek may have put mPosition past reach; the difference is then negative and is raised to 0.
    const Tick n = static_cast<Tick>(std::min<std::int64_t>(
        maxCount, std::max<std::int64_t>(0, static_cast<std::int64_t>(reach) - mPosition)));
    *count = static_cast<ULONG>(n);
    // The read that takes the last samples still answers S_OK; S_FALSE comes with the empty read
    // after it.
    if (n == 0)
        return complete() && mPosition >= reach ? S_FALSE : S_OK;
    mExpression->read(mRecording, mRecord, mPosition, std::span<float>(buffer, static_cast<std::size_t>(n)),
                      mScratch);
    mPosition += n;
    return S_OK;
}

HRESULT SampleCursor::GetPosition(LONG* tick) {
    if (!tick)
        return E_POINTER;
    *tick = mPosition;
    return S_OK;
}

HRESULT SampleCursor::Seek(LONG tick) {
    // Only the lower bound is enforced here; a tick past the end shows up as an empty Read.
    mPosition = std::max<LONG>(tick, 0);
    return S_OK;
}

HRESULT SampleCursor::IsRecordComplete() {
    // S_FALSE is also a success code, so callers must compare with S_OK rather than use SUCCEEDED.
    return complete() ? S_OK : S_FALSE;
}

HRESULT SampleCursor::CloneCursor(ISampleChannel** out) {
    if (!out)
        return E_POINTER;
    auto* clone = new SampleCursor(mRecording, mExpression, mRecord, mEnd);
    // The clone goes on from the current tick, unlike RecordEventStream::Clone, which starts over;
    // its scratch space is its own.
    clone->mPosition = mPosition;
    *out = clone;
    return S_OK;
}

HRESULT SampleCursor::GetEventInfo(CalcEventInfo* info) {
    if (!info)
        return E_POINTER;
    *info = CalcEventInfo{};
    return S_OK;
}

HRESULT SampleCursor::GetTickPeriod(double* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = mRecording.record(mRecord).tickPeriod();
    return S_OK;
}

} // namespace Vantrel
