/*
 * Handles the host's setup and query calls around a record's scan. Arguments are parsed into the
 * detector's params, Start binds the sources for one record using the limits held there, and Seek
 * moves the delivery position. Working state, checkpoints and held event belong to one scan, so
 * new arguments, Start and Clear drop all three together.
 */
#include "analysis/EEH3EnumeratorBase.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "analysis/OvoEventBase.h"
#include "core/OStringStream.h"
#include "core/String.h"
#include "core/basic_istrstream.h"

namespace EEH3 {

EEH3EnumeratorBase::EEH3EnumeratorBase(ICAFClassObject* classObject) : CalcEnumEventBase(classObject) {}

// A clone takes over the tick period but no scan state, position or held event, and it counts as
// not started until its own Start.
EEH3EnumeratorBase::EEH3EnumeratorBase(const EEH3EnumeratorBase& other)
    : CalcEnumEventBase(other), mTickPeriod(other.mTickPeriod) {}

EEH3EnumeratorBase::~EEH3EnumeratorBase() = default;

// The text: the leading integer (the count of numbers that follow, by the engine's convention),
// then the detector's numbers, in the classic locale.
HRESULT EEH3EnumeratorBase::SetArgs(IAutoOvoString* text, DWORD* flags) {
    ParamsBase& params = Params();
    params.ResetLimits();
    AcceptArgs(flags);
    const std::wstring wide = Ovo::String(text).ToWString();
    Ovo::basic_istrstream<wchar_t> in(wide.c_str());
    in.imbue(std::locale::classic());
    std::int32_t leading = 0;
    // Text without a leading integer keeps the earlier leadingInteger; ReadArgs still runs, on the
    // failed stream.
    if (in >> leading)
        params.leadingInteger = leading;
    params.ReadArgs(in);
    params.NormaliseLimits();
    mPosition = 0;
    ResetRecord(); // states built under the old arguments are void
    return S_OK;
}

// Writes the count of numbers, then the numbers, blank-separated: a text SetArgs reads back.
HRESULT EEH3EnumeratorBase::GetArgs(IAutoOvoString** text) {
    if (!text)
        return E_POINTER;
    std::wostringstream numbers;
    numbers.imbue(std::locale::classic());
    Params().WriteArgs(numbers);
    // The count goes first but is known only once the numbers are written, so they are buffered
    // and split at blanks: "0.5 10 20" becomes "3 0.5 10 20".
    std::wistringstream tokens(numbers.str());
    int count = 0;
    for (std::wstring token; tokens >> token;)
        ++count;
    Ovo::OStringStream out;
    out.imbue(std::locale::classic());
    out << count;
    if (count > 0)
        out << L' ' << numbers.str();
    *text = out.str().GetInterface();
    return S_OK;
}

HRESULT EEH3EnumeratorBase::Start(LONG record, LONG sourceCount, IUnknown* const* sources, double tickPeriod,
                                  LONG unitCount, IUnitName* const* units, DWORD flags) {
    // Also resets mStarted, so a Start that fails below leaves the enumerator unstarted.
    Clear();
    ParamsBase& params = Params();
    mTickPeriod = tickPeriod;
    params.tickPeriod = tickPeriod;
    params.currentRecord = record;
    mOnline = (flags & kCalcStartOnline) != 0;
    mPosition = 0;
    if (sourceCount < 0 || (sourceCount > 0 && !sources) || !params.BuildSources(sources, sourceCount)) {
        // BuildSources may fail after adding some sources; those are dropped.
        params.sources.clear();
        return E_FAIL;
    }
    for (LONG i = 0; units && i < unitCount; ++i)
        params.units.Add(units[i]);
    for (auto& source : params.sources)
        source->SetEndTick(params.UpperBound(record));
    mStarted = true;
    return S_OK;
}

HRESULT EEH3EnumeratorBase::Seek(LONG tick) {
    // The held event was found for the old position. State and checkpoints stay, so the next
    // search can resume from them.
    mHeld.clear();
    const ParamsBase& params = Params();
    if (params.currentRecord == params.limitStart.record)
        tick = std::max(tick, params.limitStart.tick);
    // With the range starting at tick 500 of this record, Seek(200) gives 500; in another record
    // it gives 200, and a negative tick gives 0.
    mPosition = std::max<LONG>(tick, 0);
    return S_OK;
}

HRESULT EEH3EnumeratorBase::Clear() {
    ResetRecord();
    Params().sources.clear();
    Params().units.Resize(0);
    mStarted = false;
    return S_OK;
}

void EEH3EnumeratorBase::ResetRecord() {
    mState.reset();
    mCheckpoints.clear();
    mHeld.clear();
}

HRESULT EEH3EnumeratorBase::GetSamplePeriod(double* seconds) {
    if (!seconds)
        return E_POINTER;
    *seconds = mTickPeriod;
    return mTickPeriod > 0.0 ? S_OK : S_FALSE;
}

HRESULT EEH3EnumeratorBase::GetEventInfo(CalcEventInfo* info) {
    if (!info)
        return E_POINTER;
    *info = CalcEventInfo{};
    ParamsBase& params = Params();
    // Only the first source is asked; before Start the caller gets default info, still with S_OK.
    if (mStarted && !params.sources.empty())
        params.sources.front()->GetEventInfo(*info);
    return S_OK;
}

HRESULT EEH3EnumeratorBase::GetEventSize(ULONG* bytes) {
    if (!bytes)
        return E_POINTER;
    *bytes = EventSize();
    return S_OK;
}

HRESULT EEH3EnumeratorBase::GetPosition(LONG* tick) {
    if (!tick)
        return E_POINTER;
    *tick = mPosition;
    return S_OK;
}

std::int32_t EEH3EnumeratorBase::TickOf(const unsigned char* event) const {
    return ReadEventRecord<OvoEventBase>(event).tick;
}

void EEH3EnumeratorBase::Hold(const unsigned char* event) {
    // Copied first, because Complete writes the missing values into the event, and done now
    // because a detector may discard its pending values once a Next is over.
    mHeld.assign(event, event + EventSize());
    Complete(mHeld.data(), 1);
}

} // namespace EEH3
