/*
 * Keeps class objects in the order they were added and answers lookups by scanning that list for a
 * lower-cased name. Names are read from an object once, when it is added, so lookups and counts
 * compare stored strings. There is no lock, and adding can move the entries, so adding must not
 * overlap with lookups or counting on other threads.
 */
#include "host/engine/CalcClassCatalog.h"

#include "host/framework/Text.h"
#include "platform/vantrel/ICalcEnumNumericParams.h"

#include <algorithm>
#include <atomic>

namespace Vantrel {
namespace {

// Folds only A to Z; other letters keep their case. Stored names and search keys both pass through
// here, so they compare alike.
std::u16string lowerCase(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& c : result)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return result;
}

} // namespace

void* CalcClassCatalog::find(REFIID iid) {
    return iid == IID_ICalcService ? static_cast<ICalcService*>(this) : nullptr;
}

bool CalcClassCatalog::add(IUnknown* classObject) {
    ComPtr<ICalcEnumClass2> calcClass =
        ComPtr<IUnknown>(classObject).Query<ICalcEnumClass2>(IID_ICalcEnumClass2);
    if (!calcClass)
        return false;
    Entry entry;
    ComPtr<IAutoOvoString> name;
    calcClass->GetName(name.Put());
    entry.name = lowerCase(ReadString(name.Get()));
    if (auto params = calcClass.Query<ICalcEnumNumericParams>(IID_ICalcEnumNumericParams)) {
        ComPtr<IAutoOvoString> output;
        params->GetOutputName(0, output.Put());
        // The marker is compared before folding, so only the all-capitals spelling is dropped.
        if (const std::u16string text = ReadString(output.Get()); text != u"ALEND")
            entry.outputName = lowerCase(text);
    }
    entry.calcClass = calcClass;
    mClasses.push_back(std::move(entry));
    return true;
}

ComPtr<ICalcEnumClass2> CalcClassCatalog::find(std::u16string_view name) const {
    const std::u16string key = lowerCase(name);
    // Without the empty-key test, an empty name would match the first class that has no output
    // name.
    for (const Entry& entry : mClasses)
        if (!key.empty() && (entry.name == key || entry.outputName == key))
            return entry.calcClass;
    return {};
}

// Calculations may start on several threads at once (selectors read side by side).
void CalcClassCatalog::started(const ICalcEnumClass2* calcClass) {
    // Matches by pointer identity, so an object added twice is counted in both entries.
    for (Entry& entry : mClasses)
        if (entry.calcClass.Get() == calcClass)
            std::atomic_ref<std::int64_t>(entry.runs).fetch_add(1, std::memory_order_relaxed);
}

std::int64_t CalcClassCatalog::runs(std::u16string_view name) const {
    const std::u16string key = lowerCase(name);
    for (const Entry& entry : mClasses)
        if (!key.empty() && (entry.name == key || entry.outputName == key))
            return entry.runs;
    return 0;
}

HRESULT CalcClassCatalog::FindCalcClass(IAutoOvoString* name, ICalcEnumClass2** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!name)
        return S_FALSE;
    // Detach passes the reference to the caller, who must release it.
    ComPtr<ICalcEnumClass2> found = find(ReadString(name));
    *out = found.Detach();
    return *out ? S_OK : S_FALSE;
}

} // namespace Vantrel
