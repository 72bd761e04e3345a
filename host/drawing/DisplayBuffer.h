#pragma once
// The display buffer a record source hands a data pane: the source's records
// as columns at the compression the pane chooses (the source's own, so that
// its record drawers draw the same columns), segments of one record each, and
// the conversions between columns, sample positions and record positions.

#include "host/com/ComObject.h"
#include "host/drawing/RecordingDrawSource.h"
#include "platform/vantrel/IDisplayBuffer.h"
#include "platform/win32/com_ptr.h"

namespace Vantrel {

class DisplayBuffer : public ComObject<IDisplayBuffer> {
public:
    explicit DisplayBuffer(ComPtr<RecordingDrawSource> source);

    RecordingDrawSource& Source() const { return *mSource.Get(); }
    // The record the buffer was told sampling goes into; -1 when it was not.
    LONG SamplingRecord() const { return mSampling; }

    HRESULT SetCompression(LONGLONG numerator, LONGLONG denominator) override;
    HRESULT GetCompression(DisplayRatio* ratio) override;
    HRESULT Rebind(DWORD flags, IUnknown* source) override;
    HRESULT NewRecord(LONG record, double tickPeriod, const LONG* info, WORD isNew) override;
    HRESULT NewData(DWORD reserved, LONG count, DisplayDataEnd* end) override;
    HRESULT RecordEnd(LONG record) override;
    HRESULT GetLength(LONGLONG* columns) override;
    HRESULT SampleAtColumn(LONGLONG column, LONGLONG* sample) override;
    HRESULT FirstSegment(LONGLONG column, DisplaySegment* segment, LONGLONG* sample) override;
    HRESULT ColumnOfSample(LONGLONG sample, LONGLONG* column) override;
    HRESULT NextSegment(DisplaySegment* segment) override;
    HRESULT PositionAtColumn(DWORD reserved, LONGLONG column, HostTickPosition* position) override;
    HRESULT ColumnOfPosition(DWORD reserved, LONG record, double tick, double* column) override;
    HRESULT DescribeSegment(const DisplaySegment* segment, DisplaySegmentInfo* info) override;
    HRESULT SamplingNotice(LONG a, LONG b) override;
    HRESULT StartSampling(LONG record) override;
    HRESULT StopSampling(WORD flag) override;
    HRESULT GetChangeMask(DWORD* mask) override;
    HRESULT AcknowledgeChanges(DWORD mask) override;

private:
    void* find(REFIID iid) override {
        return iid == IID_IDisplayBuffer ? static_cast<IDisplayBuffer*>(this) : nullptr;
    }
    // The sample position of a record's first tick.
    LONGLONG FirstSampleOf(LONG record) const;
    void Fill(LONG record, DisplaySegment& segment) const;

    ComPtr<RecordingDrawSource> mSource;
    LONG mSampling = -1;
    DWORD mChanges = 0;
};

} // namespace Vantrel
