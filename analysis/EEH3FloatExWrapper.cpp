#include "analysis/EEH3FloatExWrapper.h"

#include <algorithm>

namespace EEH3 {

FloatExWrapper::FloatExWrapper(ISampleChannel* channel)
    : mChannel(channel), mInPlace(QueryInterfacePtr<ISampleSpan>(channel, IID_ISampleSpan)) {}

// Samples buffered from the cursor on are the host's own: they are passed over for those in place.
const float* FloatExWrapper::ReadInPlace(std::int32_t count) {
    if (!mInPlace || mEnded || count <= 0)
        return nullptr;
    const std::int32_t position = mBufferStart + mCursor;
    if (std::int64_t{position} + count > mEndTick)
        return nullptr;
    const bool buffered = mCursor != mCount;
    if (!mChannelAt || buffered)
        mChannel->Seek(position);
    // Where the host has them not so, the channel's cursor stays at the position: past a buffer's
    // end only when nothing is buffered.
    mChannelAt = !buffered;
    const float* samples = nullptr;
    if (FAILED(mInPlace->ReadInPlace(static_cast<ULONG>(count), &samples)) || samples == nullptr)
        return nullptr;
    mBufferStart = position + count;
    mCursor = mCount = 0;
    mChannelAt = true;
    return samples;
}

std::int32_t FloatExWrapper::Read(float* out, std::int32_t count) {
    std::int32_t copied = 0;
    while (copied < count) {
        if (mCursor == mCount) {
            const std::int32_t got = ReadThrough(out + copied, count - copied);
            if (got == 0)
                break;
            copied += got;
            continue;
        }
        if (!HasCurrent())
            break;
        const std::int32_t n = std::min(count - copied, mCount - mCursor);
        std::copy_n(mBuffer.begin() + mCursor, n, out + copied);
        mCursor += n;
        copied += n;
    }
    return copied;
}

// As Fill, but into out and for up to count samples at once, leaving nothing buffered.
std::int32_t FloatExWrapper::ReadThrough(float* out, std::int32_t count) {
    if (mEnded || !mChannel)
        return 0;
    const std::int32_t position = mBufferStart + mCursor;
    if (position >= mEndTick) {
        mEnded = true;
        return 0;
    }
    if (!mChannelAt)
        mChannel->Seek(position);
    const auto wanted =
        static_cast<ULONG>(std::min<std::int64_t>(static_cast<std::int64_t>(mEndTick) - position, count));
    ULONG got = 0;
    const HRESULT hr = mChannel->Read(wanted, out, &got);
    if (FAILED(hr))
        got = 0;
    got = std::min(got, wanted);
    mBufferStart = position + static_cast<std::int32_t>(got);
    mCursor = mCount = 0;
    mChannelAt = true;
    if (got == 0 && hr == S_FALSE)
        mEnded = true;
    return static_cast<std::int32_t>(got);
}

// Reads the next block at the cursor: at most up to the end tick. A complete
// record read to its end, or the end tick reached, ends the input.
bool FloatExWrapper::Fill() {
    if (mEnded || !mChannel)
        return false;
    const std::int32_t position = mBufferStart + mCursor;
    if (position >= mEndTick) {
        mEnded = true;
        return false;
    }
    if (!mChannelAt)
        mChannel->Seek(position);
    const auto wanted = static_cast<ULONG>(
        std::min<std::int64_t>(static_cast<std::int64_t>(mEndTick) - position, kBufferSize));
    ULONG got = 0;
    const HRESULT hr = mChannel->Read(wanted, mBuffer.data(), &got);
    if (FAILED(hr))
        got = 0;
    mBufferStart = position;
    mCursor = 0;
    mCount = static_cast<std::int32_t>(std::min(got, wanted));
    mChannelAt = true;
    if (mCount == 0 && hr == S_FALSE)
        mEnded = true;
    return mCount > 0;
}

void FloatExWrapper::Seek(std::int32_t tick) {
    tick = std::max(tick, 0);
    if (tick >= mEndTick) {
        mEnded = true;
        mBufferStart = mEndTick;
        mCursor = mCount = 0;
        mChannelAt = false;
        return;
    }
    mEnded = false;
    if (tick >= mBufferStart && tick < mBufferStart + mCount) {
        mCursor = tick - mBufferStart;
        return;
    }
    // Just past the buffer the channel's cursor already stands where the next block starts.
    mChannelAt = mChannelAt && tick == mBufferStart + mCount;
    mBufferStart = tick;
    mCursor = mCount = 0;
}

void FloatExWrapper::GetEventInfo(CalcEventInfo& info) {
    CalcEventInfo answer;
    if (mChannel && SUCCEEDED(mChannel->GetEventInfo(&answer)))
        info = answer;
}

bool FloatExWrapper::IsRecordComplete() {
    return !mChannel || mChannel->IsRecordComplete() == S_OK;
}

} // namespace EEH3
