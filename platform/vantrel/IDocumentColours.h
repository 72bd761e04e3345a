#pragma once
// The display colours of a host document, one source for every window that
// draws its channels: each channel's trace colour and line width, the
// background, the grid settings and the colours of events.

#include "platform/win32/unknown.h"

inline constexpr IID IID_IDocumentColours = MakeGuid("{B43836B3-BDA6-4F14-8DB2-754731A027BE}");
inline constexpr IID IID_IEventColourSource =
    MakeGuid("{6C1F2A95-3B55-4E0D-9A41-52D8E6B1C903}"); // our own id

// What a document shows behind and over its traces.
struct DocumentDisplay {
    COLORREF background = 0xFFFFFF;
    DWORD gridShown = 1;       // non-zero: the grid is drawn
    DWORD gridOption = 0;      // the grid drawers' option word
    DWORD dotsAtCrossings = 0; // non-zero: grid dots only where grid lines cross
};

static_assert(sizeof(DocumentDisplay) == 16);

// The colours of the events of one event channel.
struct IEventColourSource : IUnknown {
    // The colour of the event of record at position (the document's continuous position).
    virtual HRESULT GetEventColour(LONG record, LONGLONG position, COLORREF* colour) = 0; // slot 3

protected:
    ~IEventColourSource() = default;
};

struct IDocumentColours : IUnknown {
    // A channel's trace colour and line width in pixels; E_INVALIDARG for a channel the document
    // does not have.
    virtual HRESULT GetTraceStyle(LONG channel, COLORREF* colour, LONG* width) = 0; // slot 3
    virtual HRESULT GetDisplay(DocumentDisplay* display) = 0;                       // slot 4
    // The colour source of the events of channel, with one reference; S_FALSE and null when its
    // events have no colours of their own.
    virtual HRESULT GetEventColours(LONG channel, IEventColourSource** source) = 0; // slot 5

protected:
    ~IDocumentColours() = default;
};
