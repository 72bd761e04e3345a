#pragma once
// What a module notes about the loops of its analysis that a physiologist should act on (a pressure
// whose zero looks offset, say), in its own words, as its loop data (the child data it hands the host
// document) gives them: a host shows these notes as they are, and judges none of the module's values
// itself.

#include "platform/win32/bstr.h"
#include "platform/win32/unknown.h"

#include <cstdint>

inline constexpr IID IID_IAnalysisNotes = MakeGuid("{6B5644AB-1368-4C05-BF27-63FCDFB6940E}"); // our own id

struct IAnalysisNotes : IUnknown {
    // How many notes there are now: 0 without an analysis or with nothing to note.
    virtual HRESULT GetNoteCount(std::int32_t* count) = 0; // slot 3
    // Note index (from 0) as a new BSTR for the caller to free: a phrase that reads on after "; " in a
    // status line, without a final full stop. E_INVALIDARG for an index out of range; E_POINTER for a
    // null text.
    virtual HRESULT GetNote(std::int32_t index, BSTR* text) = 0; // slot 4

protected:
    ~IAnalysisNotes() = default;
};
