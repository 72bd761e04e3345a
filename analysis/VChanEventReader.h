#pragma once

#include "platform/vantrel/IDocumentEvents.h"
#include "platform/win32/com_ptr.h"

#include <cstdint>
#include <vector>

namespace Tarvik {

// A cursor over the events of one virtual channel, one record at a time, read from the host eight
// events per block. Reading the next event of the record under the cursor, the same event again or a
// later one costs no call to the host beyond one block read per eight events. An earlier event
// re-opens its record at the tick of the nearest block start read before it (the host finds a tick
// without reading the events before it), so that going back over events already read, as a table
// painted column by column does, reads no more than a block before them.
class VChanEventReader {
public:
    static constexpr std::int32_t kBufferEvents = 8;

    VChanEventReader() = default;
    // A copy has no enumerator of its own yet: it opens its record on its first read, so that two
    // copies never pull from one enumerator.
    VChanEventReader(const VChanEventReader&) : VChanEventReader() {}
    VChanEventReader& operator=(const VChanEventReader&) = delete;

    // Copies the event at `offset` in `record` of the virtual channel `channel` (`bytes` bytes; the
    // channel's events must be at least that large) into out. `source` answers IDocumentEvents; it is
    // asked only when a record is opened. `index` is the caller's number of the event; the cursor
    // remembers it. False when the record cannot be opened or holds no such event; the cursor then
    // stays on the index and record tried.
    bool Read(IUnknown* source, DWORD channel, std::int32_t index, std::int32_t record, std::int32_t offset,
              void* out, std::uint32_t bytes);
    // Releases the enumerator and forgets the block starts read; the next read opens its record from
    // its start. Call it whenever the host's events may have changed.
    void Reset();

    std::int32_t cursorIndex() const { return mCursorIndex; }
    std::int32_t cursorRecord() const { return mCursorRecord; }

private:
    // An event's offset in its record and its tick, which no earlier event of the record has.
    struct Start {
        std::int32_t offset;
        LONG tick;
    };

    void Close();
    bool Open(IUnknown* source, DWORD channel, std::int32_t record, const Start& from);
    bool ReadBlock();
    // True when an event lies under the cursor, reading the next block when the buffer is used up.
    bool HasCurrent();
    bool Advance();
    LONG TickAt(std::size_t byte) const;
    // The latest block start read at or before offset in the record open; offset 0 when none.
    Start StartBefore(std::int32_t offset) const;

    std::vector<unsigned char> mBuffer;
    std::uint32_t mBufferSize = 0;                  // bytes
    std::uint32_t mEventSize = 0;                   // bytes
    std::size_t mCurrent = 0, mBegin = 0, mEnd = 0; // byte offsets into mBuffer
    ComPtr<IEnumEventEx> mEnumerator;
    ULONG mReturned = 0;
    HRESULT mLastResult = S_OK;
    LONG mNextPosition = 0;
    LONG mLimit = INT32_MAX;
    std::int32_t mCursorIndex = -2;
    std::int32_t mCursorRecord = -2;
    std::int32_t mCursorOffset = -2; // offset in the record of the event under the cursor
    std::int32_t mOffset = 0;        // offset in the record of the event at mCurrent
    // The block starts read in record mStartsRecord of channel mStartsChannel, by ascending offset.
    std::vector<Start> mStarts;
    std::int32_t mStartsRecord = -2;
    DWORD mStartsChannel = 0;
};

} // namespace Tarvik
