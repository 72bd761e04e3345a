#pragma once
// IOverlaySource: what a record source tells its record drawers about how each
// record is shown: the record's display mode (normal, dimmed, black, or in
// colours of the drawer's own) and the offset from the positions a pane asks
// for to the record's own, so that records laid over one another line up. A
// source without it shows every record normally, end to end.

#include "platform/win32/types.h"
#include "platform/win32/unknown.h"

inline constexpr IID IID_IOverlaySource = MakeGuid("{9BC31240-8993-40B9-B4A2-6D23DC5B68B5}");

// Display modes of a record (the low word of a mode).
inline constexpr DWORD kOverlayNormal = 0;
inline constexpr DWORD kOverlayDimmed = 1;    // the trace lightened
inline constexpr DWORD kOverlayBlack = 2;     // the trace in black
inline constexpr DWORD kOverlayOwnColour = 3; // the drawer colours the trace, or hides it

struct IOverlaySource : IUnknown {
    // How record is shown: its display mode, and the offset added to a pane's positions to give the
    // positions of the record's data. E_INVALIDARG for a record the source does not have.
    virtual HRESULT GetRecordOverlay(LONG record, DWORD* mode, LONGLONG* offset) = 0; // slot 3
    // The events of channel in record to draw for the pane's positions [from, to): the indices
    // [first, end) of its event list. S_FALSE when none of them is shown there.
    virtual HRESULT GetEventRange(LONG channel, LONG record, LONGLONG from, LONGLONG to, LONG* first,
                                  LONG* end) = 0; // slot 4

protected:
    ~IOverlaySource() = default;
};
