#pragma once
// IEventSpan: the events of a complete record in place, answered by an event stream (IEnumEventEx)
// whose record no longer grows. A reader that keeps a record's events can hold the stream and read
// them where the host holds them instead of copying them.
#include "platform/win32/unknown.h"

inline constexpr IID IID_IEventSpan = MakeGuid("{E7E38729-6000-44E6-B210-DA64CF0266BF}");

struct IEventSpan : IUnknown {
    // The events the stream delivers from its start, in order: *count records of GetEventSize bytes
    // at *events, valid and unchanged while the stream lives. S_FALSE with null and 0 while the
    // record may still grow; E_POINTER for a null pointer.
    virtual HRESULT GetEvents(const void** events, ULONG* count) = 0; // slot 3

protected:
    ~IEventSpan() = default;
};
