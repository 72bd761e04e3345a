/*
 * Answers questions about columns, samples and record positions by asking the bound draw source,
 * which holds the compression and the record starts. The buffer itself stores just the source, the
 * sampling record and a mask of changes. SetCompression, Rebind, NewRecord and StartSampling set
 * bits in that mask; a client reads them with GetChangeMask and clears them with
 * AcknowledgeChanges. Segments are walked with FirstSegment and then NextSegment, which goes on
 * from the record in the segment it is given.
 */
#include "host/drawing/DisplayBuffer.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

// These bits are set together on each change; nothing here marks a single lane.
constexpr DWORD kAllLanes = 0xFF000000u;

} // namespace

DisplayBuffer::DisplayBuffer(ComPtr<RecordingDrawSource> source) : mSource(std::move(source)) {}

HRESULT DisplayBuffer::SetCompression(LONGLONG numerator, LONGLONG denominator) {
    if (numerator <= 0 || denominator <= 0)
        return E_INVALIDARG;
    // Repeating the current ratio sets no change bits and keeps the source's cached record starts.
    // The terms are compared as they stand, so 2/4 after 1/2 counts as a change.
    if (numerator == mSource->Numerator() && denominator == mSource->Denominator())
        return S_OK;
    mSource->SetCompression(numerator, denominator);
    mChanges |= kAllLanes;
    return S_OK;
}

HRESULT DisplayBuffer::GetCompression(DisplayRatio* ratio) {
    if (!ratio)
        return E_POINTER;
    *ratio = {mSource->Numerator(), mSource->Denominator()};
    return S_OK;
}

HRESULT DisplayBuffer::Rebind(DWORD flags, IUnknown* source) {
    if (!(flags & 0x8000u) || !source)
        return E_INVALIDARG;
    ComPtr<IRecordSource> records;
    if (FAILED(source->QueryInterface(IID_IRecordSource, reinterpret_cast<void**>(records.Put()))))
        return E_NOINTERFACE;
    // Another implementation of the interface could get this far, but the buffer calls methods of
    // RecordingDrawSource itself, so the concrete type is required.
    auto* drawSource = dynamic_cast<RecordingDrawSource*>(records.Get());
    if (!drawSource)
        return E_INVALIDARG;
    // Must come before mSource is replaced: the new source takes over the old one's ratio, so the
    // pane keeps its scale.
    drawSource->SetCompression(mSource->Numerator(), mSource->Denominator());
    mSource = ComPtr<RecordingDrawSource>(drawSource);
    mChanges |= kAllLanes;
    return S_OK;
}

HRESULT DisplayBuffer::NewRecord(LONG, double, const LONG*, WORD) {
    mChanges |= kAllLanes;
    return S_OK;
}

HRESULT DisplayBuffer::NewData(DWORD, LONG, DisplayDataEnd* end) {
    if (!end)
        return E_POINTER;
    const Recording& recording = mSource->recording();
    const LONG last = recording.recordCount() - 1;
    // The start of the record after the last one is the total length in columns. An empty
    // recording gives column 0, record -1 and 0 ticks.
    end->endColumn = mSource->RecordStart(recording.recordCount());
    end->record = last;
    end->ticks = last >= 0 ? recording.record(last).tickCount() : 0;
    return S_OK;
}

HRESULT DisplayBuffer::RecordEnd(LONG) {
    return S_OK;
}

HRESULT DisplayBuffer::GetLength(LONGLONG* columns) {
    if (!columns)
        return E_POINTER;
    *columns = mSource->RecordStart(mSource->recording().recordCount());
    return S_OK;
}

// Sample positions run on from record to record without gaps: after records of 100 and 50 ticks,
// record 2 starts at sample 150. The sum is made anew on each call.
LONGLONG DisplayBuffer::FirstSampleOf(LONG record) const {
    LONGLONG sample = 0;
    for (LONG r = 0; r < record; ++r)
        sample += mSource->recording().record(r).tickCount();
    return sample;
}

HRESULT DisplayBuffer::SampleAtColumn(LONGLONG column, LONGLONG* sample) {
    if (!sample)
        return E_POINTER;
    const LONG record = mSource->RecordAt(column);
    if (record < 0)
        return S_FALSE;
    *sample = FirstSampleOf(record) + mSource->TickAtColumn(column - mSource->RecordStart(record));
    return S_OK;
}

void DisplayBuffer::Fill(LONG record, DisplaySegment& segment) const {
    segment.record = record;
    segment.first = mSource->RecordStart(record);
    // The end is exclusive, being the first column of the next record.
    segment.end = mSource->RecordStart(record + 1);
}

HRESULT DisplayBuffer::FirstSegment(LONGLONG column, DisplaySegment* segment, LONGLONG* sample) {
    if (!segment)
        return E_POINTER;
    const LONG record = mSource->RecordAt(column);
    if (record < 0)
        return S_FALSE;
    Fill(record, *segment);
    if (sample)
        SampleAtColumn(column, sample);
    return S_OK;
}

HRESULT DisplayBuffer::NextSegment(DisplaySegment* segment) {
    if (!segment)
        return E_POINTER;
    const Recording& recording = mSource->recording();
    // Records that take no columns are passed over, so a walk never yields a segment without
    // width. At the end the caller's segment stays as it was.
    for (LONG r = segment->record + 1; r < recording.recordCount(); ++r)
        if (mSource->RecordStart(r + 1) > mSource->RecordStart(r)) {
            Fill(r, *segment);
            return S_OK;
        }
    return S_FALSE;
}

HRESULT DisplayBuffer::ColumnOfSample(LONGLONG sample, LONGLONG* column) {
    if (!column)
        return E_POINTER;
    const Recording& recording = mSource->recording();
    LONGLONG first = 0;
    for (LONG r = 0; r < recording.recordCount(); ++r) {
        const LONGLONG ticks = recording.record(r).tickCount();
        // The last record also takes samples past the data, so their columns run on beyond its
        // end, while the max below puts a negative sample at column 0. With records of 100 and 50
        // ticks at 10 ticks a column, sample 125 lies 25 ticks into record 1, which starts at
        // column 10, and gives column 12.
        if (sample < first + ticks || r + 1 == recording.recordCount()) {
            const long double offset = static_cast<long double>(std::max<LONGLONG>(sample - first, 0)) *
                                       mSource->Denominator() / mSource->Numerator();
            *column = mSource->RecordStart(r) + static_cast<LONGLONG>(std::floor(offset));
            return S_OK;
        }
        first += ticks;
    }
    *column = 0;
    return S_FALSE;
}

HRESULT DisplayBuffer::PositionAtColumn(DWORD, LONGLONG column, HostTickPosition* position) {
    if (!position)
        return E_POINTER;
    const Recording& recording = mSource->recording();
    if (recording.recordCount() == 0)
        return S_FALSE;
    LONG record = mSource->RecordAt(column);
    // S_FALSE still comes with a filled position, namely the nearer end of the data.
    if (record < 0) {
        // Beyond the data: the end of the last record.
        if (column < 0) {
            *position = {0, 0};
            return S_FALSE;
        }
        record = recording.recordCount() - 1;
        *position = {record, recording.record(record).tickCount()};
        return S_FALSE;
    }
    *position = {record, mSource->TickAtColumn(column - mSource->RecordStart(record))};
    return S_OK;
}

HRESULT DisplayBuffer::ColumnOfPosition(DWORD, LONG record, double tick, double* column) {
    if (!column)
        return E_POINTER;
    // The result is not rounded: at 10 ticks a column, tick 25 lies 2.5 columns after its record's
    // start.
    if (record < 0 || record >= mSource->recording().recordCount())
        return E_INVALIDARG;
    *column = static_cast<double>(mSource->RecordStart(record)) +
              tick * static_cast<double>(mSource->Denominator()) / static_cast<double>(mSource->Numerator());
    return S_OK;
}

HRESULT DisplayBuffer::DescribeSegment(const DisplaySegment* segment, DisplaySegmentInfo* info) {
    if (!segment || !info)
        return E_POINTER;
    const Recording& recording = mSource->recording();
    if (segment->record < 0 || segment->record >= recording.recordCount())
        return E_INVALIDARG;
    const Record& record = recording.record(segment->record);
    info->record = segment->record;
    info->tickPeriod = record.tickPeriod();
    info->recordStart = mSource->RecordStart(segment->record);
    info->recordEnd = mSource->RecordStart(segment->record + 1);
    info->startTime = record.startTime();
    return S_OK;
}

HRESULT DisplayBuffer::SamplingNotice(LONG, LONG) {
    return S_OK;
}

HRESULT DisplayBuffer::StartSampling(LONG record) {
    mSampling = record;
    mChanges |= kAllLanes;
    return S_OK;
}

HRESULT DisplayBuffer::StopSampling(WORD) {
    mSampling = -1;
    return S_OK;
}

HRESULT DisplayBuffer::GetChangeMask(DWORD* mask) {
    if (!mask)
        return E_POINTER;
    *mask = mChanges;
    return S_OK;
}

HRESULT DisplayBuffer::AcknowledgeChanges(DWORD mask) {
    mChanges &= ~mask;
    return S_OK;
}

} // namespace Vantrel
