#pragma once
// IDisplayBuffer: a record source's data as a data pane shows them, one column
// per pixel of its data area at the buffer's compression (samples per column,
// a ratio of two 64-bit integers). Records follow each other without a gap;
// a column belongs to exactly one record. Record drawers address the same
// columns as their data positions. A sample position is a tick counted
// through the records in order (record 0's ticks first).
//
// Methods are named, in slot order, with the host's slot numbers beside them.

#include "platform/vantrel/HostDocObject.h"
#include "platform/win32/unknown.h"

inline constexpr IID IID_IDisplayBuffer = MakeGuid("{2E7B14C0-91D3-4F6A-8C25-6A0D3E9B7F41}"); // our own id

struct DisplayRatio {
    LONGLONG numerator = 10;
    LONGLONG denominator = 1;
};
static_assert(sizeof(DisplayRatio) == 16);

// Columns [first, end) of one record.
struct DisplaySegment {
    LONG record = -1;
    LONG reserved = 0;
    LONGLONG first = 0;
    LONGLONG end = 0;
};
static_assert(sizeof(DisplaySegment) == 24);

// What the buffer tells of a segment's record (the pane hands it to its lanes).
struct DisplaySegmentInfo {
    LONG record = -1;
    LONG reserved = 0;
    double tickPeriod = -1.0; // seconds per sample
    LONGLONG recordStart = 0; // the column of the record's first sample
    LONGLONG recordEnd = 0;   // the column after its last
    double startTime = 0.0;   // seconds of the recording's clock at the record's first sample
};
static_assert(sizeof(DisplaySegmentInfo) == 40);

// Where new data end (op 14).
struct DisplayDataEnd {
    LONGLONG endColumn = 0;
    LONG record = -1;
    LONG ticks = 0; // the record's ticks now
};
static_assert(sizeof(DisplayDataEnd) == 16);

struct IDisplayBuffer : IUnknown {
    // The compression from now on; E_INVALIDARG unless both are positive.
    virtual HRESULT SetCompression(LONGLONG numerator, LONGLONG denominator) = 0; // slot 8
    virtual HRESULT GetCompression(DisplayRatio* ratio) = 0;                      // slot 9
    // flags 0x8000: the buffer reads another record source from now on.
    virtual HRESULT Rebind(DWORD flags, IUnknown* source) = 0; // slot 11
    // A record begins while sampling (the arguments of IOnlineDataSink::OnNewRecord).
    virtual HRESULT NewRecord(LONG record, double tickPeriod, const LONG* info, WORD isNew) = 0; // slot 13
    // count samples arrived; end receives where the data end now.
    virtual HRESULT NewData(DWORD reserved, LONG count, DisplayDataEnd* end) = 0; // slot 14
    virtual HRESULT RecordEnd(LONG record) = 0;                                   // slot 15
    // The number of columns of all records.
    virtual HRESULT GetLength(LONGLONG* columns) = 0; // slot 18
    // The sample position at a column; S_FALSE when no sample lies there.
    virtual HRESULT SampleAtColumn(LONGLONG column, LONGLONG* sample) = 0; // slot 20
    // The segment holding column; S_FALSE when none. sample (may be null) receives the sample
    // position at the column.
    virtual HRESULT FirstSegment(LONGLONG column, DisplaySegment* segment, LONGLONG* sample) = 0; // slot 21
    // The column of a sample position at the current compression.
    virtual HRESULT ColumnOfSample(LONGLONG sample, LONGLONG* column) = 0; // slot 22
    // The segment after the one given; S_FALSE after the last.
    virtual HRESULT NextSegment(DisplaySegment* segment) = 0; // slot 23
    // The record position of a column; S_FALSE beyond the data.
    virtual HRESULT PositionAtColumn(DWORD reserved, LONGLONG column, HostTickPosition* position) = 0; // 24
    // The column of a tick of a record (fractional).
    virtual HRESULT ColumnOfPosition(DWORD reserved, LONG record, double tick, double* column) = 0; // 25
    virtual HRESULT DescribeSegment(const DisplaySegment* segment, DisplaySegmentInfo* info) = 0;   // 31
    virtual HRESULT SamplingNotice(LONG a, LONG b) = 0;                                             // 32
    virtual HRESULT StartSampling(LONG record) = 0;                                                 // 33
    virtual HRESULT StopSampling(WORD flag) = 0;                                                    // 34
    // Which lanes the buffer's own changes ask to redraw (bits 24-31: all); 0 for none.
    virtual HRESULT GetChangeMask(DWORD* mask) = 0;     // slot 37
    virtual HRESULT AcknowledgeChanges(DWORD mask) = 0; // slot 38

protected:
    ~IDisplayBuffer() = default;
};
