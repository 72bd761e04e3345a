/*
 * Keeps one unit object per channel, taken from the owner's data object, then from its other
 * sources, then from the unit service's default. Fetch replaces an entry, while IsCurrent asks the
 * same sources, except the default, and compares the answer without changing the map. Save and
 * Load carry the map through a stream, with the unit service writing and reading each object.
 * Pointers from Find and GetUnitName carry a reference the caller must release.
 */
#include "core/ChannelUnitCache.h"

#include <algorithm>
#include <vector>

#include "core/String.h"
#include "core/Unit.h"
#include "core/XOvo.h"

namespace Ovo {

namespace {

constexpr DWORD kCacheVersion = 1;

ComPtr<IUnitName> AsUnitName(IUnknown* unit) {
    return QueryInterfacePtr<IUnitName>(unit, IID_IUnitName);
}

// The unit's base text without blanks around it, and its prefix code; false without a unit name.
bool UnitText(IUnknown* unit, Unit& out) {
    const bool ok = UnitNameToUnit(AsUnitName(unit).Get(), out);
    const auto first = out.base.find_first_not_of(L" \t");
    const auto last = out.base.find_last_not_of(L" \t");
    // A base of blanks only becomes empty. For " m/s " first is 1 and last is 3, so substr(1, 3)
    // keeps "m/s".
    out.base = first == std::wstring::npos ? std::wstring() : out.base.substr(first, last - first + 1);
    return ok;
}

} // namespace

void ChannelUnitCache::Clear() {
    mUnits.clear();
}

void ChannelUnitCache::Store(std::int32_t channel, ComPtr<IUnknown> unit) {
    mUnits[channel] = std::move(unit);
}

IUnknown* ChannelUnitCache::Find(std::int32_t channel) const {
    const auto it = mUnits.find(channel);
    if (it == mUnits.end())
        return nullptr;
    // The temporary takes a second reference and Detach passes it to the caller, so the map keeps
    // its own.
    return ComPtr<IUnknown>(it->second).Detach();
}

IUnitName* ChannelUnitCache::GetUnitName(std::int32_t channel) const {
    const auto it = mUnits.find(channel);
    return it == mUnits.end() ? nullptr : AsUnitName(it->second.Get()).Detach();
}

// The unit object the host gives channel now: from the data object at the
// analysed range's start record (any record when the range is empty), then elsewhere.
ComPtr<IUnknown> ChannelUnitCache::ResolveUnit(std::int32_t channel) {
    ChannelUnitOwner::Position start, end;
    bool whole = false;
    mOwner.AnalysisRange(start, end, whole);
    IDocumentData* data = mOwner.DocumentData();
    // A whole-recording analysis with equal positions is widened to all records: 5 records give
    // {0, 0} to {4, INT32_MAX}. FindUnitElsewhere below receives this widened range too.
    if (whole && start == end) {
        LONG records = 0;
        if (data)
            data->GetRecordCount(&records);
        start = {0, 0};
        end = {records - 1, INT32_MAX};
    }
    ComPtr<IUnknown> unit;
    if (data) {
        // An empty range, or a start record of INT32_MAX, names no record to ask about, so any
        // record may answer.
        const bool ranged = !(start == end) && start.record != INT32_MAX;
        data->GetChannelUnit(channel, ranged ? start.record : kDataAnyRecord, kDataUnitFlags, unit.Put());
    }
    // Success is judged by the pointer, not by a result code. FindUnitElsewhere returns a counted
    // pointer, so Adopt takes it over without another AddRef.
    if (!unit)
        unit = ComPtr<IUnknown>::Adopt(mOwner.FindUnitElsewhere(channel, start, end));
    return unit;
}

bool ChannelUnitCache::Fetch(std::int32_t channel) {
    // The old entry goes first, so a channel for which no source has a unit ends up uncached
    // instead of keeping a stale one.
    mUnits.erase(channel);
    if (ComPtr<IUnknown> unit = ResolveUnit(channel)) {
        Store(channel, std::move(unit));
        return true;
    }
    return FetchDefault(channel);
}

bool ChannelUnitCache::FetchDefault(std::int32_t channel) {
    IUnitService* service = mOwner.UnitService();
    ComPtr<IUnknown> unit;
    if (!service || FAILED(service->GetDefaultConversion(unit.Put())) || !unit)
        return false;
    Store(channel, std::move(unit));
    return true;
}

bool ChannelUnitCache::UnitsDiffer(IUnknown* a, IUnknown* b) {
    Unit ua, ub;
    const bool hasA = UnitText(a, ua), hasB = UnitText(b, ub);
    // A unit name on one side only counts as a difference, whatever the texts are.
    return hasA != hasB || !(ua == ub);
}

bool ChannelUnitCache::IsCurrent(std::int32_t channel) {
    const auto it = mUnits.find(channel);
    if (it == mUnits.end())
        return false;
    const ComPtr<IUnknown> now = ResolveUnit(channel);
    if (!now || UnitsDiffer(it->second.Get(), now.Get()))
        return false;
    // Equal texts settle the matter unless both objects are conversions. Two units that both read
    // "mV" but scale by 1 and by 2 pass the text test and are told apart by SameConversion.
    const bool conversions = QueryInterfacePtr<IUnitConversion>(it->second.Get(), IID_IUnitConversion) &&
                             QueryInterfacePtr<IUnitConversion>(now.Get(), IID_IUnitConversion);
    return !conversions || SameConversion(it->second.Get(), now.Get());
}

bool ChannelUnitCache::SameConversion(IUnknown* a, IUnknown* b) {
    // The same pointer is accepted at once, even for an object without IUnitConversion.
    if (a == b)
        return true;
    const auto first = QueryInterfacePtr<IUnitConversion>(a, IID_IUnitConversion);
    const auto second = QueryInterfacePtr<IUnitConversion>(b, IID_IUnitConversion);
    if (!first || !second)
        return false;
    UnitRawInfo raw[2];
    UnitScalingInfo scaling[2];
    ComPtr<IAutoOvoString> names[2];
    for (int i = 0; i < 2; ++i) {
        raw[i].flags = scaling[i].flags = scaling[i].hasScaling = 0;
        if (FAILED(
                (i == 0 ? first : second)->GetConversionInfo(&raw[i], nullptr, &scaling[i], names[i].Put())))
            return false;
    }
    // hasScaling is compared as yes or no, so 1 and 2 agree, while scale and offset must be
    // exactly equal, with no tolerance.
    return raw[0].prefixCode == raw[1].prefixCode &&
           (scaling[0].hasScaling != 0) == (scaling[1].hasScaling != 0) &&
           scaling[0].scale == scaling[1].scale && scaling[0].offset == scaling[1].offset &&
           scaling[0].prefixCode == scaling[1].prefixCode &&
           Ovo::String(names[0].Get()) == Ovo::String(names[1].Get());
}

HRESULT ChannelUnitCache::Save(IBinOutStream* out) const {
    std::vector<std::int32_t> channels;
    for (const auto& entry : mUnits)
        channels.push_back(entry.first);
    // An unordered_map has no dependable order; sorting makes the same set of channels always be
    // written in the same sequence.
    std::sort(channels.begin(), channels.end());
    IUnitService* service = mOwner.UnitService();
    HRESULT hr = out->WriteU32(kCacheVersion);
    // Load reads exactly this many channel and unit pairs before it expects the trailer.
    hr = out->WriteU32(static_cast<DWORD>(channels.size()));
    for (std::int32_t channel : channels) {
        hr = out->WriteU32(static_cast<DWORD>(channel));
        hr = service ? service->WriteConversion(out, mUnits.at(channel).Get()) : E_FAIL;
    }
    return out->WriteU32(kCacheVersion) == S_OK && SUCCEEDED(hr) ? S_OK : E_FAIL;
}

// A failed stream or an unreadable unit ends the reading at once: nothing is built from a dead
// stream, and the cache is replaced only by a load that reads to the trailer.
HRESULT ChannelUnitCache::Load(IBinInStream* in) {
    DWORD version = 0;
    // Version 0 is accepted as well as 1; the trailer must then be 0 for Load to return S_OK.
    if (in->ReadU32(&version) != S_OK || version > kCacheVersion)
        return OVO_E_PERSISTED_DATA;
    IUnitService* service = mOwner.UnitService();
    DWORD count = 0;
    if (in->ReadU32(&count) != S_OK)
        return OVO_E_PERSISTED_DATA;
    std::unordered_map<std::int32_t, ComPtr<IUnknown>> units;
    // count comes from the stream and no space is reserved from it, so too large a value ends at
    // the first entry that cannot be read.
    for (DWORD i = 0; i < count; ++i) {
        DWORD channel = 0;
        ComPtr<IUnknown> unit;
        if (in->ReadU32(&channel) != S_OK || !service || FAILED(service->ReadConversion(in, unit.Put())) ||
            !unit || in->GetStatus() != S_OK)
            return OVO_E_PERSISTED_DATA;
        // If a channel occurs twice, the later unit replaces the earlier one, whose reference is
        // released.
        units[static_cast<std::int32_t>(channel)] = std::move(unit);
    }
    DWORD trailer = 0;
    if (in->ReadU32(&trailer) != S_OK)
        return OVO_E_PERSISTED_DATA;
    mUnits = std::move(units);
    return trailer == version ? S_OK : OVO_E_UNEXPECTED_DATA;
}

} // namespace Ovo
