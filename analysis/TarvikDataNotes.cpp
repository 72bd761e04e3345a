// What the loop data notes about its loops for the host (IAnalysisNotes), in the module's words.
#include "analysis/TarvikData.h"

#include "analysis/LoopParameters.h"
#include "core/NumberText.h"
#include "core/OFormatStringStream.h"

namespace Tarvik {

namespace {

// "%1 of %2 loops have an end-diastolic pressure of 0 or below (the lowest %3 %4): ..." and what it
// leaves of the exponential EDPVR.
constexpr UINT kNotPositivePedNote = 22985, kExponentialRestsOnNote = 22986, kExponentialTooFewNote = 22987;
// The exponential EDPVR takes no fewer points than this (FitExponentialRelation).
constexpr std::int32_t kExponentialPoints = 2;

Ovo::String Whole(std::int32_t n) {
    return Ovo::String(std::to_wstring(n));
}

} // namespace

std::vector<Ovo::String> TarvikData::Notes() {
    std::vector<Ovo::String> notes;
    if (mVchan.GetStats() == nullptr)
        return notes;
    const EndDiastolicPressures pressures = GetEndDiastolicPressures();
    if (pressures.notPositive > 0) {
        const HMODULE strings = mDocument.GetResourceModule();
        Ovo::OFormatStringStream text(strings, kNotPositivePedNote);
        text << Whole(pressures.notPositive) << Whole(pressures.loops)
             << FormatDoubleForDisplay(pressures.lowest) << Ovo::String(mDocument.GetPressureUnit().Text());
        Ovo::String note = text.str();
        if (mDocument.GetEdpvrType() == EdpvrExponential) {
            const std::int32_t left = pressures.loops - pressures.notPositive;
            Ovo::OFormatStringStream rest(strings, left >= kExponentialPoints ? kExponentialRestsOnNote
                                                                              : kExponentialTooFewNote);
            rest << Whole(left);
            note += rest.str();
        }
        notes.push_back(note);
    }
    return notes;
}

HRESULT TarvikData::GetNoteCount(std::int32_t* count) {
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<std::int32_t>(Notes().size());
    return S_OK;
}

HRESULT TarvikData::GetNote(std::int32_t index, BSTR* text) {
    if (text == nullptr)
        return E_POINTER;
    *text = nullptr;
    const std::vector<Ovo::String> notes = Notes();
    if (index < 0 || static_cast<std::size_t>(index) >= notes.size())
        return E_INVALIDARG;
    *text = SysAllocString(notes[static_cast<std::size_t>(index)].ToU16String().c_str());
    return S_OK;
}

} // namespace Tarvik
