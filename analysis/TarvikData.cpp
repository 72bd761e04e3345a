/*
 * Collects loop events from the host and keeps the results drawn from them. An enumerator opened
 * for one record feeds each event to the virtual-channel object, whose event statistics supply the
 * loop counts and hold the marks, while the plot extents widen alongside. Some costlier results
 * wait until asked for, with a flag or a pending count telling whether they are current. Version
 * counters tell caches, and callers following the marks, that something moved, and a bounded log
 * names the loops whose marks changed.
 */
#include "analysis/TarvikData.h"

#include "analysis/LoopParameters.h"
#include "platform/vantrel/IDocumentEvents.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

namespace Tarvik {

namespace {

// Initial bucket count of the statistics caches.
constexpr std::size_t kCacheBuckets = 11;

} // namespace

TarvikData::TarvikData(ILoopDataDocument& document)
    : mDocument(document),
      mVchan(document.GetHostData(), [&document] { return document.CreateCalculationObject(); }),
      mLoopParamStats(kCacheBuckets), mPvaParamStats(kCacheBuckets) {
    mLoopParamStats.max_load_factor(1.0f);
    mPvaParamStats.max_load_factor(1.0f);
    ResetRanges();
}

// A copy holds no enumerator of its own: the original's stays with the original, so that the two
// never pull from one enumerator.
TarvikData::TarvikData(const TarvikData& other)
    : IStrevDataChildData(other), IPvRelations(other), mDocument(other.mDocument),
      mReaderRecord(other.mReaderRecord), mReaderTick(other.mReaderTick),
      mReaderRecordEnd(other.mReaderRecordEnd), mReaderEventSize(other.mReaderEventSize),
      mPressures(other.mPressures), mVolumes(other.mVolumes), mVisibleParamIds(other.mVisibleParamIds),
      mExtents(other.mExtents), mIntersectionVolume(other.mIntersectionVolume),
      mIntersectionPressure(other.mIntersectionPressure), mIntersectionValid(other.mIntersectionValid),
      mIntersectionSearched(other.mIntersectionSearched), mSalineExtentsValid(other.mSalineExtentsValid),
      mPvaExtentLoops(other.mPvaExtentLoops), mTraceLimit(other.mTraceLimit), mVchan(other.mVchan),
      mLoopParamStats(other.mLoopParamStats), mPvaParamStats(other.mPvaParamStats) {
    std::copy(std::begin(other.mViewFloats), std::end(other.mViewFloats), mViewFloats);
}

HRESULT TarvikData::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // IUnknown is answered through the same base each time, because COM compares that pointer to
    // tell whether two interfaces belong to one object.
    if (iid == IID_IUnknown || iid == IID_IStrevDataChildData)
        *out = static_cast<IStrevDataChildData*>(this);
    else if (iid == IID_IPvRelations)
        *out = static_cast<IPvRelations*>(this);
    else if (iid == IID_ILoopStatistics)
        *out = static_cast<ILoopStatistics*>(this);
    else if (iid == IID_IAnalysisNotes)
        *out = static_cast<IAnalysisNotes*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG TarvikData::AddRef() {
    return ++mReferences;
}

ULONG TarvikData::Release() {
    // The count goes into a local because mReferences no longer exists once the object is deleted.
    const ULONG left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

HRESULT TarvikData::GetTypeId(DWORD* id) {
    if (!id)
        return E_POINTER;
    *id = mDocument.GetChildDataTypeId();
    return S_OK;
}

HRESULT TarvikData::Clone(IUnknown* host, IStrevDataChildData** copy) {
    if (!copy)
        return E_POINTER;
    // The host sees a query for its data; the copy keeps no answer.
    QueryInterfacePtr<IUnknown>(host, IID_IDocumentData);
    *copy = new TarvikData(*this);
    // The copy starts with one reference, which passes to the caller, so no AddRef follows.
    return S_OK;
}

bool TarvikData::OpenEventSource(std::int32_t record, std::int32_t fromTick, DWORD channel, DWORD source) {
    mReaderRecord = record;
    mReaderTick = fromTick;
    IDocumentData* data = mDocument.GetHostData();
    LONG end = 0;
    if (data && SUCCEEDED(data->GetRecordEndTick(record, &end)))
        mReaderRecordEnd = end;
    // The previous enumerator goes before any step that can fail. A failed open therefore leaves
    // mConnected false, and ReadRecordEvents returns 0 instead of continuing with the old record.
    mReader.Reset();
    mConnected = false;
    const auto events = QueryInterfacePtr<IDocumentEvents>(data, IID_IDocumentEvents);
    if (!events)
        return false;
    ComPtr<IEnumEventEx> opened;
    const HRESULT hr =
        events->CreateEventEnumerator(source | kEventSourceFlag, channel, kEventEnumeratorFlags, fromTick,
                                      record, INT32_MAX, 0, opened.Put());
    if (FAILED(hr) || !opened)
        return false;
    mReader = std::move(opened);
    ULONG size = 0;
    // A loop event is a whole TarvikEvent; a smaller record is not one.
    if (FAILED(mReader->GetEventSize(&size)) || size < sizeof(TarvikEvent) || size > 0x10000)
        return false;
    mReaderEventSize = size;
    mConnected = true;
    return true;
}

std::int32_t TarvikData::ReadRecordEvents(std::int32_t limit) {
    constexpr ULONG kBlockEvents = 64; // events asked for at once
    if (!mReader || !mConnected)
        return 0;
    // OpenEventSource accepts events of at most 65536 bytes, so this block takes no more than 64 *
    // 65536 bytes, 4 MiB.
    std::vector<unsigned char> buffer(std::size_t{mReaderEventSize} * kBlockEvents);
    std::int32_t read = 0;
    for (;;) {
        ULONG count = 0;
        LONG position = 0;
        const HRESULT hr =
            mReader->Next(static_cast<ULONG>(buffer.size()), limit, buffer.data(), &count, &position);
        // A failure ends the reading just as an exhausted enumerator does; the loops already added
        // stay and are in the returned number.
        if (FAILED(hr) || count == 0)
            break;
        for (ULONG k = 0; k < std::min(count, kBlockEvents); ++k) {
            // Events lie mReaderEventSize apart, which may exceed sizeof(TarvikEvent): were they
            // 512 bytes, event 3 would begin at byte 1536. Stepping by the structure's own size
            // would read the wrong bytes.
            const auto e = ReadEventRecord<TarvikEvent>(buffer.data() + std::size_t{k} * mReaderEventSize);
            if (e.state != TarvikEvent::LastInBlock)
                WidenExtents(e);
            mVchan.AddLoop(mReaderRecord, e);
            LoopsChanged();
            read += 1;
        }
    }
    return read;
}

void TarvikData::WidenExtents(const TarvikEvent& e) {
    // Pressure and volume bring a separate field for each bound; the quantities widened with Widen
    // have one value per loop, which can move either bound.
    mExtents.pressure.WidenMaximum(e.pMax);
    mExtents.pressure.WidenMinimum(e.pMin);
    mExtents.volume.WidenMaximum(e.vMax);
    mExtents.volume.WidenMinimum(e.vMin);
    mExtents.sw.Widen(e.sw);
    mExtents.ved.Widen(e.ved);
    mExtents.dPdtMax.Widen(e.dPdtMax);
    mExtents.ves.Widen(e.ves);
    if (e.state == TarvikEvent::Valid)
        mExtents.validVes.WidenMaximum(e.ves);
    mExtents.pes.Widen(e.pes);
}

// The parameter statistics and the intersection are not touched here: ClearLoopMap drops the loop
// statistics, Recalculate the other two.
void TarvikData::ResetRanges() {
    LoopsChanged();
    mExtents = Extents{};
    mSalineExtentsValid = 0;
    mPvaExtentLoops = 0;
    ForgetTraces();
}

ComPtr<TarvikData> TarvikData::KeepLoops() const {
    return ComPtr<TarvikData>::Adopt(new TarvikData(*this));
}

void TarvikData::RestoreLoops(const TarvikData& kept) {
    // What the open enumerator still has to give belongs to the loops being replaced, and must not
    // be added to the restored ones.
    CloseEventSource();
    mVchan.RestoreLoops(kept.mVchan);
    // The version moves forward and is not taken from the copy: a number used before could match a
    // cache filled for the loops just replaced.
    LoopsChanged();
    mExtents = kept.mExtents;
    mSalineExtentsValid = kept.mSalineExtentsValid;
    mPvaExtentLoops = kept.mPvaExtentLoops;
    mIntersectionVolume = kept.mIntersectionVolume;
    mIntersectionPressure = kept.mIntersectionPressure;
    mIntersectionValid = kept.mIntersectionValid;
    mIntersectionSearched = kept.mIntersectionSearched;
    mLoopParamStats = kept.mLoopParamStats;
    mPvaParamStats = kept.mPvaParamStats;
    ForgetTraces();
}

void TarvikData::Recalculate() {
    LoopsChanged(); // the pressure-volume areas are computed anew
    // Dropped before the formula is built, since a fit asked for during that step would otherwise
    // be answered with the old intersection.
    mIntersectionValid = 0;
    mPvaParamStats.clear();
    {
        // The formula's fits and their intersection all take the same loops.
        const RelationPointsKept kept(*this);
        mVchan.SetPVACalculation(mDocument.BuildPvaCalcFormula());
    }
    mExtents.pva = PlotExtent{};
    mPvaExtentLoops = TotalCount();
}

const PlotExtent& TarvikData::PvaExtent() {
    if (mPvaExtentLoops > 0) {
        // Taking the count and leaving 0 makes the pass happen once: with 40 loops pending, the
        // first call reads 40 PVA events and the next returns the kept extent.
        const std::int32_t loops = std::exchange(mPvaExtentLoops, 0);
        mVchan.ForEachPVAByIndex(loops, [this](const PVAEvent& pva) { mExtents.pva.Widen(pva.pva); });
    }
    return mExtents.pva;
}

// These guards may nest. One made while the points are already kept has mOuter false and leaves
// the setting alone, so its end does not drop points the outer guard still relies on.
TarvikData::LoopsKept::LoopsKept(TarvikData& data) : mData(data), mOuter(!data.mVchan.LoopPointsKept()) {
    if (mOuter)
        mData.mVchan.KeepLoopPoints(true);
}

TarvikData::LoopsKept::~LoopsKept() {
    if (mOuter)
        mData.mVchan.KeepLoopPoints(false);
}

void TarvikData::ClearLoopMap() {
    mLoopParamStats.clear();
}

void TarvikData::KeepHostEvents() {
    mVchan.KeepEventsWhile([this] { return !mDocument.IsSampling(); });
}

// Without statistics the count is 0, so passes over included indices do nothing and need no null
// check of their own.
std::int32_t TarvikData::IncludedCount() const {
    const EventStats* stats = mVchan.GetStats();
    return stats ? stats->included() : 0;
}

std::int32_t TarvikData::TotalCount() const {
    const EventStats* stats = mVchan.GetStats();
    return stats ? stats->total() : 0;
}

void TarvikData::MarkSelectedLoops(LoopIndexSet& selected) {
    selected.clear();
    const std::int32_t included = IncludedCount();
    VChanData::LoopPoint loop;
    for (std::int32_t i = 0; i < included; ++i)
        if (mVchan.GetLoopPoint(i, loop) && loop.state == TarvikEvent::Marked)
            selected.insert(i);
}

void TarvikData::ApplyLoopSelection(const LoopIndexSet& selected, bool usersChange) {
    EventStats* stats = mVchan.GetStats();
    const std::int32_t included = IncludedCount();
    std::vector<std::int32_t> changed;
    const auto apply = [&](std::int32_t i) {
        const std::uint32_t wanted = selected.count(i) ? TarvikEvent::Marked : TarvikEvent::Valid;
        VChanData::LoopPoint loop;
        const std::uint32_t current = mVchan.GetLoopPoint(i, loop) ? loop.state : EventStats::kNoLoopState;
        if (current == wanted)
            return;
        // stats is not null here: apply runs only for indices below included, which is 0 without
        // statistics. States are stored by row, hence the conversion from the included index.
        stats->SetEventState(stats->IncludedToRow(i), static_cast<std::int32_t>(wanted));
        LoopsChanged();
        changed.push_back(i);
        if (usersChange)
            mDocument.MarkSettingsChanged();
    };
    // While the statistics stay as the last selection left them, only the loops it differs in change.
    if (mAppliedSelection && stats != nullptr && mAppliedSelection->stats == stats->identity() &&
        mAppliedSelection->changes == stats->changes()) {
        // Only the difference is visited. Going from {2, 5} to {5, 7}, this pass puts loop 2 back
        // and the next marks loop 7; loop 5 is not looked at.
        for (const std::int32_t i : mAppliedSelection->loops)
            if (i >= 0 && i < included && !selected.count(i))
                apply(i);
        for (const std::int32_t i : selected)
            if (i >= 0 && i < included && !mAppliedSelection->loops.count(i))
                apply(i);
    } else {
        for (std::int32_t i = 0; i < included; ++i)
            apply(i);
    }
    // Taken after the states are set, so that the change count covers this call's own changes. A
    // later change from elsewhere makes the counts differ, and the next selection then checks
    // every included loop.
    if (stats != nullptr)
        mAppliedSelection = AppliedSelection{stats->identity(), stats->changes(), selected};
    if (changed.empty())
        return;
    // One step for the whole selection, so all its entries in the log share a version.
    ++mLoopStatesVersion;
    NoteStateChanges(changed);
}

void TarvikData::NoteStateChanges(const std::vector<std::int32_t>& loops) {
    // The log holds what changed for a few thousand loops; older changes are told as unknown.
    constexpr std::size_t kLogged = 4096;
    for (const std::int32_t i : loops)
        mStateChanges.push_back({mLoopStatesVersion, i});
    if (mStateChanges.size() > kLogged) {
        // Trimming to half the limit keeps it from recurring at each new entry: 4097 entries drop
        // the oldest 2049 and keep 2048.
        const std::size_t drop = mStateChanges.size() - kLogged / 2;
        // The version of the last entry dropped is still answerable, because a caller already at
        // that version needs only later changes.
        mStatesLoggedFrom = mStateChanges[drop - 1].version;
        mStateChanges.erase(mStateChanges.begin(), mStateChanges.begin() + static_cast<std::ptrdiff_t>(drop));
    }
}

bool TarvikData::LoopStatesChangedSince(std::uint64_t version, std::vector<std::int32_t>& loops) const {
    loops.clear();
    if (version > mLoopStatesVersion || version < mStatesLoggedFrom)
        return false;
    // Versions rise along the log, so walking back from the newest can stop at the first entry the
    // caller knows. A caller at the current version gets true and no loops.
    for (auto it = mStateChanges.rbegin(); it != mStateChanges.rend() && it->version > version; ++it)
        loops.push_back(it->loop);
    return true;
}

bool TarvikData::HasEnoughLoops() {
    const EventStats* stats = mVchan.GetStats();
    // Loops with a state set are taken off the total: 5 loops with 3 stated leave 2, enough for a
    // linear ESPVR but not for the other types.
    const std::int32_t usable = stats ? stats->total() - stats->statedCount() : 0;
    return usable > (mDocument.GetEspvrType() == EspvrLinear ? 1 : 2);
}

TarvikData::PlotRanges TarvikData::GetPRSWPlotRanges() const {
    return {mExtents.ved, mExtents.sw, TotalCount() > 1};
}

TarvikData::PlotRanges TarvikData::GetdPdtMaxEDVPlotRanges() const {
    return {mExtents.ved, mExtents.dPdtMax, TotalCount() > 1};
}

TarvikData::PlotRanges TarvikData::GetSalinePlotRanges() {
    if (!mSalineExtentsValid)
        ComputeSalineExtents();
    return {mExtents.salineVed, mExtents.salineVes, TotalCount() > 1};
}

void TarvikData::ComputeSalineExtents() {
    const std::int32_t included = IncludedCount();
    TarvikEvent loop;
    for (std::int32_t i = 0; i < included; ++i) {
        if (!mVchan.GetLoopWithoutVP(i, loop))
            continue;
        mExtents.salineVes.Widen(loop.ves);
        mExtents.salineVed.Widen(loop.ved);
    }
    // Set even when no loop could be read, so that the pass is not repeated for each plot request.
    // ResetRanges clears the flag together with the extents.
    mSalineExtentsValid = 0xFFFF;
}

TickPosition TarvikData::GetLoopPosition(std::int32_t i) {
    if (i >= IncludedCount())
        return TickPosition::None();
    return mVchan.GetLoopPosition(i);
}

std::int32_t TarvikData::UsableToIncludedIndex(std::int32_t k) {
    const std::int32_t included = IncludedCount();
    std::int32_t usable = 0;
    VChanData::LoopPoint loop;
    // With states Valid, Marked, Valid, k = 1 gives index 2: loop 0 is usable number 0, loop 1 is
    // passed over and loop 2 is number 1. A negative k gives -1 without reading a loop.
    for (std::int32_t i = 0; i < included && k >= 0; ++i) {
        if (!mVchan.GetLoopPoint(i, loop) || loop.state != TarvikEvent::Valid)
            continue;
        if (usable == k)
            return i;
        usable += 1;
    }
    return -1;
}

bool TarvikData::IsOnlineMode() {
    return mDocument.IsAnalysingWhileSampling() && mDocument.IsSampling();
}

} // namespace Tarvik
