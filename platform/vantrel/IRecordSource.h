#pragma once
// IRecordSource: the recorded data of a document as panes and record drawers
// see it. A drawer asks it for the data object (operation 17), which answers
// the record data interface (IRecordData) that drawers read values through; a
// data pane asks it for a display buffer (operation 33) and becomes its
// online-data sink (operations 27 and 28). Operations not declared by name are
// not called by the module.

#include "platform/vantrel/HostDocObject.h"
#include "platform/win32/bstr.h"
#include "platform/win32/unknown.h"

struct IDisplayBuffer;
struct IOnlineDataSink;

inline constexpr IID IID_IRecordSource = MakeGuid("{5B3A9E42-0C71-4E58-A6D2-3F9B1C7E2A64}");

struct IRecordSource : IUnknown {
    virtual HRESULT Reserved3() { return E_NOTIMPL; } // slots 3 to 5
    virtual HRESULT Reserved4() { return E_NOTIMPL; }
    virtual HRESULT Reserved5() { return E_NOTIMPL; }
    // A word of a drawer's configuration: a grid drawer that draws each record's own grid gives
    // (0, 0), (kGridDataKey, 7) and (kGridModeKey, its grid mode + 5).
    virtual HRESULT ConfigureDrawer(DWORD key, DWORD value) { return E_NOTIMPL; } // slot 6
    virtual HRESULT Reserved7() { return E_NOTIMPL; }                             // slots 7 to 10
    virtual HRESULT Reserved8() { return E_NOTIMPL; }
    virtual HRESULT Reserved9() { return E_NOTIMPL; }
    virtual HRESULT Reserved10() { return E_NOTIMPL; }
    // The grid source of a channel (IRecordGridSource), with one reference: the grid of each of
    // its records.
    virtual HRESULT CreateGridSource(LONG channel, DWORD selector, IUnknown** source) {
        return E_NOTIMPL;
    } // 11
    // The record being sampled; S_FALSE and -1 while the source's document does not sample.
    virtual HRESULT GetSamplingRecord(LONG* record) { return E_NOTIMPL; } // slot 12
    virtual HRESULT Reserved13() { return E_NOTIMPL; }
    virtual HRESULT Reserved14() { return E_NOTIMPL; }
    virtual HRESULT Reserved15() { return E_NOTIMPL; }
    // Lets a drawer re-read what it keeps of the source (extent offsets, grid settings).
    virtual HRESULT RefreshDrawer(IUnknown* drawer, LONGLONG* value) { return E_NOTIMPL; } // slot 16
    // The data object of the source, with one reference; it answers IRecordData.
    virtual HRESULT GetDataObject(IUnknown** object) = 0; // slot 17
    // The calibration of a channel at a position: a raw value r reads as (r + offset) * gain. A
    // source whose channels have no raw values answers the channel's range as the raw range
    // -32000 .. 32000. flags: the lane's channel flags.
    virtual HRESULT GetChannelCalibration(LONG channel, DWORD flags, HostTickPosition position,
                                          double* offset, double* gain) {
        return E_NOTIMPL;
    }                                                  // slot 18
    virtual HRESULT Reserved19() { return E_NOTIMPL; } // slot 19
    virtual HRESULT Reserved20() { return E_NOTIMPL; } // slot 20
    virtual HRESULT Reserved21() { return E_NOTIMPL; } // slot 21
    virtual HRESULT Reserved22() { return E_NOTIMPL; } // slot 22
    virtual HRESULT Reserved23() { return E_NOTIMPL; } // slot 23
    // The index of the first event of channel in record at or after position, and the index
    // one past the last event before position (end); S_FALSE when the record has no events.
    virtual HRESULT FirstEventAt(LONG channel, LONG record, LONGLONG position, LONG* index) {
        return E_NOTIMPL;
    } // slot 24
    // The pixel column, relative to the record's start, of a position (flags 0x80000000: an event's).
    virtual HRESULT PositionToPixel(DWORD flags, LONGLONG position, double* pixel) { return E_NOTIMPL; } // 25
    virtual HRESULT EndEventAt(LONG channel, LONG record, LONGLONG position, LONG* index) {
        return E_NOTIMPL;
    } // slot 26
    // The sink is told of the samples the source's document records from now on; flags 0x80000000:
    // a data pane. RemoveSink answers S_FALSE for a sink that was not added.
    virtual HRESULT AddSink(DWORD flags, IOnlineDataSink* sink) { return E_NOTIMPL; }    // slot 27
    virtual HRESULT RemoveSink(DWORD flags, IOnlineDataSink* sink) { return E_NOTIMPL; } // slot 28
    virtual HRESULT Reserved29() { return E_NOTIMPL; }                                   // slot 29
    virtual HRESULT Reserved30() { return E_NOTIMPL; }                                   // slot 30
    virtual HRESULT Reserved31() { return E_NOTIMPL; }                                   // slot 31
    virtual HRESULT Reserved32() { return E_NOTIMPL; }                                   // slot 32
    // A new display buffer over the source's data, with one reference.
    virtual HRESULT CreateDisplayBuffer(IDisplayBuffer** buffer) { return E_NOTIMPL; } // slot 33

protected:
    ~IRecordSource() = default;
};

// Keys of IRecordSource::ConfigureDrawer.
inline constexpr DWORD kGridDataKey = 0x80000001u;
inline constexpr DWORD kGridModeKey = 0x80000002u;

inline constexpr IID IID_IRecordGridSource = MakeGuid("{2E7B14C5-91D3-4F6A-8C25-6A0D3E9B7F41}"); // our own id

// The grid of a channel record by record, for a lane whose option asks for each record's own grid.
struct IRecordGridSource : IUnknown {
    // The grid the lane shows the channel with (an object answering IScaleStripTicks): each record's
    // grid is made from it.
    virtual HRESULT SetChannelGrid(IUnknown* grid) = 0; // slot 3
    // The grid of a record (answering IScaleStripTicks), with one reference; E_INVALIDARG for a record
    // the source does not have, S_FALSE and null before a channel grid was given.
    virtual HRESULT GetRecordGrid(LONG record, IUnknown** grid) = 0; // slot 4
    virtual HRESULT Reserved5() { return E_NOTIMPL; }                // slots 5 to 10
    virtual HRESULT Reserved6() { return E_NOTIMPL; }
    virtual HRESULT Reserved7() { return E_NOTIMPL; }
    virtual HRESULT Reserved8() { return E_NOTIMPL; }
    virtual HRESULT Reserved9() { return E_NOTIMPL; }
    virtual HRESULT Reserved10() { return E_NOTIMPL; }
    // The grid mode of a drawer (*mode in and out) for the request id (10: a grid drawer's).
    virtual HRESULT UpdateGridMode(DWORD id, DWORD* mode) = 0; // slot 11

protected:
    ~IRecordGridSource() = default;
};

// What a record source computes from formula texts: a calculation object's formula evaluated
// over the source's records; its events become an event channel of the source, which record
// drawers read as any other.
inline constexpr IID IID_ISourceCalculations =
    MakeGuid("{2E7B14C4-91D3-4F6A-8C25-6A0D3E9B7F41}"); // our own id

struct ISourceCalculations : IUnknown {
    // calculation: a host calculation object holding the formula text; start and end: the records
    // and ticks to evaluate ((0x80000000, 0x80000000) and (0xC0000000, 0xC0000000): all). channel
    // receives the event channel's number. E_INVALIDARG when the host's engine cannot evaluate the
    // text: error receives why.
    virtual HRESULT Evaluate(IUnknown* calculation, HostTickPosition start, HostTickPosition end,
                             LONG* channel, BSTR* error) = 0; // slot 3
    // Forgets the event channels of every calculation evaluated so far.
    virtual HRESULT ReleaseCalculations() = 0; // slot 4

protected:
    ~ISourceCalculations() = default;
};
