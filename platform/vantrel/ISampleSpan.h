#pragma once
// A sample channel cursor that can also give its samples where they lie in the host's memory, when
// they lie side by side and stay as they are (a recorded channel, not a computed one, in a complete
// record): a reader takes them there instead of copying them. Otherwise ReadInPlace answers
// E_NOTIMPL and the reader reads them (ISampleChannel::Read).

#include "platform/vantrel/ISampleChannel.h"

inline constexpr IID IID_ISampleSpan = MakeGuid("{C5081536-062F-4B9B-94CE-81E325D4364C}");

struct ISampleSpan : ISampleChannel {
    // Points *samples at the count samples from the cursor on and moves the cursor past them. They
    // stay valid while the host document is open. S_OK; E_NOTIMPL, with the cursor where it was,
    // when those samples are not all kept side by side (computed, not recorded yet, or past the
    // record's end).
    virtual HRESULT ReadInPlace(ULONG count, const float** samples) = 0; // slot 10

protected:
    ~ISampleSpan() = default;
};
