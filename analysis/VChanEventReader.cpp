/*
 * Reads events by record and offset through a host enumerator, one buffered block at a time. Read
 * either walks on from the cursor or has Open make a new enumerator, then steps with Advance until
 * mOffset reaches the offset asked for. ReadBlock refills the buffer and notes block starts in
 * mStarts, from which Read picks where to re-open. mOffset and mCurrent must move together, since
 * the offset is counted here and not taken from the event.
 */
#include "analysis/VChanEventReader.h"

#include <algorithm>
#include <cstring>

namespace Tarvik {

// Keeps mStarts, because Open also calls this to re-open the same record. The zero mEnd tells the
// next ReadBlock that no event precedes its block.
void VChanEventReader::Close() {
    mEnumerator.Reset();
    mCurrent = mBegin = mEnd = 0;
    mReturned = 0;
    mCursorIndex = mCursorRecord = mCursorOffset = -2;
}

void VChanEventReader::Reset() {
    Close();
    mStarts.clear();
    mStartsRecord = -2;
}

bool VChanEventReader::Open(IUnknown* source, DWORD channel, std::int32_t record, const Start& from) {
    Close();
    if (record != mStartsRecord || channel != mStartsChannel) {
        mStarts.clear();
        mStartsRecord = record;
        mStartsChannel = channel;
    }
    const auto events = QueryInterfacePtr<IDocumentEvents>(source, IID_IDocumentEvents);
    if (!events)
        return false;
    const HRESULT hr =
        events->CreateEventEnumerator(kEventSourceFlag | kEventSourceVirtual, channel, kEventEnumeratorFlags,
                                      from.tick, record, INT32_MAX, 0, mEnumerator.Put());
    if (FAILED(hr) || !mEnumerator) {
        mEnumerator.Reset();
        return false;
    }
    ULONG size = 0;
    // TickAt copies a LONG from the front of an event, so smaller events are refused; the upper
    // bound keeps the buffer size within 0x80000 bytes.
    if (FAILED(mEnumerator->GetEventSize(&size)) || size < sizeof(LONG) || size > 0x10000)
        return false;
    mEventSize = size;
    mBufferSize = size * kBufferEvents;
    mBuffer.assign(mBufferSize, 0);
    mOffset = from.offset;
    return ReadBlock();
}

LONG VChanEventReader::TickAt(std::size_t byte) const {
    LONG tick = 0;
    std::memcpy(&tick, mBuffer.data() + byte, sizeof(tick));
    return tick;
}

bool VChanEventReader::ReadBlock() {
    // The event before this block, when it was read: a block start whose tick it does not share can
    // be opened at again.
    const bool before = mEnd > mBegin;
    // Must be taken before Next overwrites the buffer.
    const LONG beforeTick = before ? TickAt(mEnd - mEventSize) : 0;
    mReturned = 0;
    mBegin = mCurrent = mEnd = 0;
    if (!mEnumerator)
        return false;
    mLastResult = mEnumerator->Next(mBufferSize, mLimit, mBuffer.data(), &mReturned, &mNextPosition);
    if (FAILED(mLastResult) || mReturned > static_cast<ULONG>(kBufferEvents))
        mReturned = 0;
    mEnd = mBegin + std::size_t{mReturned} * mEventSize;
    // With tick 480 before the block and 500 at its start, the start is noted; if both were 500,
    // opening at 500 could land on the earlier event and shift the offsets. The offset test keeps
    // mStarts ascending when blocks are read again.
    if (mReturned > 0 && before && beforeTick < TickAt(mBegin) &&
        (mStarts.empty() || mStarts.back().offset < mOffset))
        mStarts.push_back({mOffset, TickAt(mBegin)});
    return mReturned > 0;
}

bool VChanEventReader::HasCurrent() {
    if (mCurrent < mEnd)
        return true;
    return ReadBlock();
}

bool VChanEventReader::Advance() {
    if (!HasCurrent())
        return false;
    mCurrent += mEventSize;
    ++mOffset;
    return HasCurrent();
}

VChanEventReader::Start VChanEventReader::StartBefore(std::int32_t offset) const {
    // With starts at 8, 16 and 24, offset 20 finds 24 and steps back to 16; offset 5 has none
    // before it.
    const auto after = std::upper_bound(mStarts.begin(), mStarts.end(), offset,
                                        [](std::int32_t o, const Start& s) { return o < s.offset; });
    return after == mStarts.begin() ? Start{0, 0} : *(after - 1);
}

bool VChanEventReader::Read(IUnknown* source, DWORD channel, std::int32_t index, std::int32_t record,
                            std::int32_t offset, void* out, std::uint32_t bytes) {
    const bool sameRecord =
        mEnumerator && record == mCursorRecord && channel == mStartsChannel && mCursorOffset >= 0;
    // Forward from the cursor unless a block start lies more than a block nearer (within a block of
    // the cursor none can).
    const bool near = sameRecord && offset >= mCursorOffset && offset - mCursorOffset <= kBufferEvents;
    const Start start =
        !near && record == mStartsRecord && channel == mStartsChannel ? StartBefore(offset) : Start{0, 0};
    // With the cursor at 20 and offset 60 asked for, a nearest start at 24 means reading on; one
    // at 56 is 36 events ahead and is opened instead.
    const bool forward =
        near || (sameRecord && offset >= mCursorOffset && start.offset - mCursorOffset <= kBufferEvents);
    bool found = false;
    if (forward) {
        found = HasCurrent();
    } else {
        found = Open(source, channel, record, start);
        // A block start that no longer holds its event: the host's events changed under the cursor.
        if (start.offset > 0 && (!found || TickAt(mCurrent) != start.tick)) {
            mStarts.clear();
            found = Open(source, channel, record, Start{0, 0});
        }
    }
    while (found && mOffset < offset)
        found = Advance();
    mCursorIndex = index;
    mCursorRecord = record;
    mCursorOffset = found ? offset : -2; // after a failure the record is read again from its start
    if (!found || bytes > mEventSize)
        return false;
    std::memcpy(out, mBuffer.data() + mCurrent, bytes);
    return true;
}

} // namespace Tarvik
