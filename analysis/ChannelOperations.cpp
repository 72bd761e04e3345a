/*
 * Works on a document's channels through host interfaces queried for each call; nothing is kept
 * between calls. Assigning a calculation looks the channel up, drops its data and then hands over
 * the calculation with the channel's unit. Success means exactly S_OK, so S_FALSE counts as
 * failure; the channel counts alone accept any success code.
 */
#include "analysis/ChannelOperations.h"

#include <algorithm>

#include "platform/vantrel/ICalcObject.h"
#include "platform/vantrel/IDocumentData.h"
#include "platform/win32/com_ptr.h"

namespace ExtLib {

namespace {

// The channel object of channel; empty when there is none.
ComPtr<IUnknown> ChannelObject(IUnknown* document, std::int32_t channel) {
    const auto lookup = QueryInterfacePtr<IChannelLookup>(document, IID_IChannelLookup);
    ComPtr<IUnknown> object;
    if (!lookup || lookup->GetChannel(channel, kChannelObject, object.Put()) != S_OK)
        return nullptr;
    return object;
}

} // namespace

bool SetChannelCalculation(IUnknown* document, IUnknown* calculation, const Ovo::String& name,
                           const Ovo::String& formula, std::int32_t channel) {
    const auto texts = QueryInterfacePtr<ICalcObjectText>(calculation, IID_ICalcObjectText);
    if (!texts)
        return false;
    const auto nameText = ComPtr<IAutoOvoString>::Adopt(name.GetInterface());
    const auto formulaText = ComPtr<IAutoOvoString>::Adopt(formula.GetInterface());
    const HRESULT hr = texts->SetTexts(nameText.Get(), formulaText.Get(), 0);
    // The texts are set first; if that fails, the channel is not touched and keeps its data.
    return hr == S_OK && AssignChannelCalculation(document, calculation, channel);
}

bool AssignChannelCalculation(IUnknown* document, IUnknown* calculation, std::int32_t channel) {
    const auto object = ChannelObject(document, channel);
    const auto reset = QueryInterfacePtr<IChannelDataReset>(object.Get(), IID_IChannelDataReset);
    const auto info = QueryInterfacePtr<IChannelInfo>(object.Get(), IID_IChannelInfo);
    const auto assign = QueryInterfacePtr<IChannelCalcAssign>(document, IID_IChannelCalcAssign);
    ComPtr<IUnknown> unit;
    // All three interfaces are checked before DropData runs, so a missing one leaves the old data
    // in place. Once it has run, a later failure returns false with the data already dropped.
    const bool ok = reset && info && assign && reset->DropData() == S_OK;
    return ok && info->GetUnit(unit.Put()) == S_OK &&
           assign->AssignCalculation(object.Get(), calculation, unit.Get()) == S_OK;
}

bool ResetChannel(IUnknown* document, std::int32_t channel) {
    const auto object = ChannelObject(document, channel);
    const auto reset = QueryInterfacePtr<IChannelDataReset>(object.Get(), IID_IChannelDataReset);
    return reset && reset->DropData() == S_OK;
}

IChannelInfo* FindChannel(IUnknown* document, std::int32_t channel) {
    const auto object = ChannelObject(document, channel);
    // Detach gives the reference to the caller, who must release it; the channel object itself is
    // released here.
    return QueryInterfacePtr<IChannelInfo>(object.Get(), IID_IChannelInfo).Detach();
}

std::int32_t GetLargestOfThree(IUnknown* document) {
    const auto data = QueryInterfacePtr<IDocumentData>(document, IID_IDocumentData);
    if (!data)
        return 0;
    LONG records = 0;
    // A failed query counts as 0, so it cannot raise the maximum.
    const auto count = [&](LONG record, DWORD flags) {
        LONG n = 0;
        return SUCCEEDED(data->GetChannelCount(record, flags, &n)) ? n : 0;
    };
    data->GetRecordCount(&records);
    // Records are indexed from 0: with five records the last is 4, and with none the index is held
    // at 0 instead of -1. Counts of 4, 2 and 6 give 6.
    return std::max(
        {count(0, kDataSourceRaw), count(0, kDataSourceScaled), count(std::max<LONG>(records - 1, 0), 0)});
}

} // namespace ExtLib
