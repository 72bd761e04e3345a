// The point lists the loop view and the relation plots draw, and the loop traces.
#include "analysis/TarvikData.h"

#include "core/NumericHelpers.h"
#include "platform/vantrel/ISampleBlocks.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <optional>
#include <vector>

namespace Tarvik {

namespace {

// Colours (0x00BBGGRR).
constexpr COLORREF kEndDiastolicColour = 0xFFCE0C;
// The low byte is red and the third byte blue, so 0xFF is pure red and 0xC00000 a dark blue.
constexpr COLORREF kEndSystolicColour = 0xFF;
constexpr COLORREF kRelationColour = 0xE1;
constexpr COLORREF kCuvetteColour = 0xFF;
constexpr COLORREF kHighlightedColour = 0xC00000;
constexpr COLORREF kHighlightedMarkedColour = 0xFFAAA0;
constexpr COLORREF kMarkedColour = 0xC0C0C0;

// While sampling only the newest loops are drawn.
constexpr std::int32_t kOnlineLoops = 30;
// Grey levels between one loop's trace and the next while sampling: the newest loop lies 29 places
// past included - kOnlineLoops and gets 255 - 29 * 7 = 52, a dark grey, and older ones are
// lighter.
constexpr std::int32_t kOnlineFadeStep = 7;

// The clamp keeps the level within one byte, so that it cannot spill into the neighbouring colour
// when it is shifted.
COLORREF Grey(std::int32_t level) {
    const auto g = static_cast<COLORREF>(std::clamp(level, 0, 0xFF));
    return g | (g << 8) | (g << 16);
}

} // namespace

void TarvikData::ClearPoints() {
    mPressures.clear();
    mVolumes.clear();
}

// Volumes (x) and pressures (y) of the plot just built.
void TarvikData::PublishPoints(std::int32_t& count, const float*& x, const float*& y) const {
    // The pointers lead into the member vectors, not to a copy: they hold until the next plot is
    // built. An empty plot gives null pointers and a count of 0.
    count = static_cast<std::int32_t>(mVolumes.size());
    x = count > 0 ? mVolumes.data() : nullptr;
    y = count > 0 ? mPressures.data() : nullptr;
}

std::int32_t TarvikData::OnlineFirstLoop(std::int32_t first, std::int32_t included) {
    // With 100 included loops and first at 0 this gives 70. With 10 it gives max(0, -20) = 0, so a
    // short recording is drawn from its start.
    return IsOnlineMode() ? std::max(first, included - kOnlineLoops) : first;
}

// Whether the loop starts before the trace limit (positions compare record first, then tick).
bool TarvikData::BeforeTraceLimit(const TickPosition& position, const TarvikEvent& loop) const {
    if (position.record != mTraceLimit.record)
        return position.record < mTraceLimit.record;
    // Within the limit's own record the loop's start tick decides, not position.tick; a loop that
    // starts exactly at the limit is not before it.
    return loop.loopStartTick < mTraceLimit.tick;
}

void TarvikData::GetAnalysisPlotPoints(std::int32_t plot, std::int32_t& count, const float*& volumes,
                                       const float*& pressures, std::int32_t& flag, COLORREF& colour) {
    // Cleared first, so that a plot number no branch takes, or a trace that is not found,
    // publishes an empty list. The colour is then left as the caller passed it.
    ClearPoints();
    flag = 0;
    if (plot == kEndDiastolicPoints || plot == kEndSystolicPoints)
        CollectLoopPoints(plot, colour);
    else if (plot >= kHighlightedTrace)
        GetLoopTrace(plot, colour);
    PublishPoints(count, volumes, pressures);
}

// The end-diastolic or end-systolic points of the usable loops before the trace limit, walking the
// included loops with each loop's own position.
void TarvikData::CollectLoopPoints(std::int32_t plot, COLORREF& colour) {
    const bool endSystolic = plot == kEndSystolicPoints;
    colour = endSystolic ? kEndSystolicColour : kEndDiastolicColour;
    const std::int32_t included = IncludedCount();
    const EventStats* stats = mVchan.GetStats();
    TarvikEvent loop;
    // While sampling, or without statistics, the loops are read afresh on each call; otherwise the
    // points come from the rows kept in mLoopPoints.
    if (IsOnlineMode() || stats == nullptr) {
        for (std::int32_t i = OnlineFirstLoop(0, included); i < included; ++i) {
            if (!mVchan.GetLoop(i, loop))
                continue;
            const TickPosition position = mVchan.GetLoopPosition(i);
            if (loop.state != TarvikEvent::Valid)
                continue;
            // Loops are taken to come in time order, so the first valid one at or past the limit
            // ends the walk.
            if (!BeforeTraceLimit(position, loop))
                break;
            mPressures.push_back(static_cast<float>(endSystolic ? loop.pes : loop.ped));
            mVolumes.push_back(static_cast<float>(endSystolic ? loop.ves : loop.ved));
        }
        return;
    }
    // Each loop is read once for the loops as they are and the trace limit; a loop left out or put
    // back changes only which of the kept points are taken.
    const KeptTraces::ListKey key{mVchan.LoopChanges(), stats, TotalCount(), included, 0, mTraceLimit};
    // The key does not name the plot, because each row holds both the end-diastolic and the
    // end-systolic point: changing from one plot to the other reads no loops.
    if (mLoopPoints.key != key) {
        mLoopPoints.rows.clear();
        // Without a key the rows match no later request, so the key is set again only once all
        // loops have been read.
        mLoopPoints.key.reset();
        bool failed = false;
        for (std::int32_t i = 0; i < included; ++i) {
            if (!mVchan.GetLoop(i, loop)) {
                // The rows that could be read still serve this call, but with no key stored the
                // next call tries all the loops again.
                failed = true;
                continue;
            }
            const TickPosition position = mVchan.GetLoopPosition(i);
            // A loop read while the user had it marked is read so; the host's loops are valid.
            const bool userMarked = stats->GetEventState(stats->IncludedToRow(i)) == TarvikEvent::Marked;
            // The user's mark is not stored in the row. It is looked up when the points are taken,
            // so that a loop put back reappears without being read again.
            mLoopPoints.rows.push_back(
                {static_cast<float>(loop.ved), static_cast<float>(loop.ped), static_cast<float>(loop.ves),
                 static_cast<float>(loop.pes), i,
                 userMarked ? static_cast<std::uint32_t>(TarvikEvent::Valid) : loop.state,
                 BeforeTraceLimit(position, loop)});
        }
        if (!failed)
            mLoopPoints.key = key;
    }
    // The rows in the loops' order beside the loops' marks, in one pass over the records.
    const std::vector<KeptLoopPoints::Row>& rows = mLoopPoints.rows;
    // Rows and loops both run in ascending order, so one index follows along. If loop 3 could not
    // be read, the rows hold 0, 1, 2, 4: at loop 3 the index waits on row 4, and at loop 4 it
    // matches.
    std::size_t next = 0;
    bool ended = false;
    stats->ForEachIncluded([&](std::int32_t i, std::int32_t state) {
        while (!ended && next < rows.size() && rows[next].loop < i)
            ++next;
        if (ended || next == rows.size() || rows[next].loop != i)
            return;
        const KeptLoopPoints::Row& row = rows[next];
        if (state == TarvikEvent::Marked || row.state != TarvikEvent::Valid)
            return;
        // The callback has no way to stop ForEachIncluded, so this flag makes the remaining calls
        // do nothing. A marked loop past the limit returns earlier and does not set it.
        if (!row.before) {
            ended = true;
            return;
        }
        mPressures.push_back(endSystolic ? row.pes : row.ped);
        mVolumes.push_back(endSystolic ? row.ves : row.ved);
    });
}

bool TarvikData::GetLoopTrace(std::int32_t slot, COLORREF& colour) {
    ClearPoints();
    const bool highlighted = slot == kHighlightedTrace;
    // Slots above kHighlightedTrace count back from the newest loop: with 10 included loops, the
    // next slot is loop 9 and the one after it loop 8.
    const std::int32_t i =
        highlighted ? mDocument.GetHighlightedLoop() : IncludedCount() - (slot - kHighlightedTrace);
    LoopTrace trace;
    if (!FindLoopTrace(i, highlighted, IsOnlineMode(), trace))
        return false;
    // The iterators are taken after FindLoopTrace, which may append samples and so move the
    // arrays.
    const auto from = static_cast<std::ptrdiff_t>(trace.first);
    mPressures.assign(mTraces.pressures.begin() + from, mTraces.pressures.begin() + from + trace.count);
    mVolumes.assign(mTraces.volumes.begin() + from, mTraces.volumes.begin() + from + trace.count);
    colour = trace.colour;
    return true;
}

void TarvikData::GetLoopTraces(std::int32_t slots, std::vector<LoopTrace>& traces, const float*& volumes,
                               const float*& pressures) {
    traces.clear();
    // No slots asks for the highlighted loop's trace alone: the kept list stays for those that ask for it.
    if (slots > 0)
        traces = KeptLoopTraces(slots);
    LoopTrace trace;
    if (GetHighlightedTrace(trace))
        traces.push_back(trace);
    // Asked for last: finding the highlighted trace may append samples and move the arrays, which
    // would leave earlier pointers dangling. The traces' first and count index into both arrays
    // alike.
    GetTraceArrays(volumes, pressures);
}

const std::vector<TarvikData::LoopTrace>& TarvikData::KeptLoopTraces(std::int32_t slots) {
    // Comes before the key is compared, since a change of channels discards the list and its key
    // together with the samples.
    KeepTracesOfChannels();
    // Samples of loops read again are left behind; once they are half of what is kept, all go.
    if (2 * mTraces.replaced > static_cast<std::int64_t>(mTraces.pressures.size()))
        ForgetTraces();
    const std::int32_t included = IncludedCount();
    const bool online = IsOnlineMode();
    // The loops' traces stay while the loops, their states and the trace limit do (a new calculation of
    // the pressure-volume areas leaves them); while sampling the newest loops change as they come.
    const KeptTraces::ListKey key{mVchan.LoopChanges(), mVchan.GetStats(), TotalCount(), included, slots,
                                  mTraceLimit};
    if (online || mTraces.listKey != key) {
        mTraces.list.clear();
        mTraces.listKey.reset();
        // KeptTraceSamples sets this when samples cannot be read; the list is then used once but
        // gets no key, so the next call builds it again.
        mTraces.readFailed = false;
        LoopTrace trace;
        // Counting down puts the oldest loop first, the ascending order that MarkKeptTraces
        // searches by: 3 slots of 100 loops give 97, 98, 99. With more slots than loops the index
        // starts below 0, and FindLoopTrace turns those down.
        for (std::int32_t k = slots; k >= 1; --k)
            if (FindLoopTrace(included - k, false, online, trace))
                mTraces.list.push_back(trace);
        if (!online && !mTraces.readFailed)
            mTraces.listKey = key;
        // Numbered across the process: a list kept after the traces were forgotten is another list.
        static std::uint64_t lists = 0;
        mTraces.listVersion = ++lists;
        // The new list was built from the present states, so the check below finds nothing to
        // catch up on.
        mTraces.listStates = mLoopStatesVersion;
        MarkKeptTraces(std::nullopt);
    }
    // A loop left out or put back changes the marks and colours of the kept traces alone: of those
    // whose loops changed, when they are known.
    if (mTraces.listStates != mLoopStatesVersion) {
        std::vector<std::int32_t> changed;
        if (LoopStatesChangedSince(mTraces.listStates, changed))
            MarkKeptTraces(changed);
        else
            MarkKeptTraces(std::nullopt);
        mTraces.listStates = mLoopStatesVersion;
    }
    return mTraces.list;
}

// Without a list of loops all traces are marked afresh and mTraces.marked is rebuilt; with one,
// just the traces of those loops are touched. In both cases marked holds positions in the list,
// not loop numbers, in ascending order.
void TarvikData::MarkKeptTraces(const std::optional<std::vector<std::int32_t>>& loops) {
    std::vector<std::int32_t>& marked = mTraces.marked;
    if (!loops) {
        marked.clear();
        for (std::size_t k = 0; k < mTraces.list.size(); ++k) {
            MarkTrace(mTraces.list[k]);
            if (mTraces.list[k].marked)
                marked.push_back(static_cast<std::int32_t>(k));
        }
        return;
    }
    // The list holds the loops in their order: each loop's trace is found by halving.
    for (const std::int32_t loop : *loops) {
        const auto at = std::lower_bound(mTraces.list.begin(), mTraces.list.end(), loop,
                                         [](const LoopTrace& t, std::int32_t i) { return t.loop < i; });
        // A loop whose state changed may have no trace here, for instance because it is older than
        // the slots reach.
        if (at == mTraces.list.end() || at->loop != loop)
            continue;
        MarkTrace(*at);
        const auto k = static_cast<std::int32_t>(at - mTraces.list.begin());
        // Inserting at the lower bound keeps the positions sorted and free of duplicates: with {1,
        // 4}, newly marking 3 gives {1, 3, 4}, and a second call for the same loop changes
        // nothing.
        const auto place = std::lower_bound(marked.begin(), marked.end(), k);
        const bool listed = place != marked.end() && *place == k;
        if (at->marked && !listed)
            marked.insert(place, k);
        else if (!at->marked && listed)
            marked.erase(place);
    }
}

bool TarvikData::GetHighlightedTrace(LoopTrace& trace) {
    return FindLoopTrace(mDocument.GetHighlightedLoop(), true, IsOnlineMode(), trace);
}

// The pointers hold until further samples are appended or the traces are forgotten.
void TarvikData::GetTraceArrays(const float*& volumes, const float*& pressures) const {
    volumes = mTraces.volumes.data();
    pressures = mTraces.pressures.data();
}

void TarvikData::ForgetTraces() {
    mTraces = KeptTraces{};
}

bool TarvikData::FindLoopTrace(std::int32_t i, bool highlighted, bool online, LoopTrace& trace) {
    const std::int32_t included = IncludedCount();
    // Also turns down the negative indexes that slots beyond the oldest loop give.
    if (i < 0 || i >= included)
        return false;
    COLORREF fading = 0;
    if (online) {
        if (i <= included - kOnlineLoops)
            return false;
        fading = Grey(0xFF - (i - (included - kOnlineLoops)) * kOnlineFadeStep);
    }
    const EventStats* stats = mVchan.GetStats();
    const std::int32_t row = stats->IncludedToRow(i);
    // The event in the next row closes the loop, even if that event is itself left out. The last
    // row has no next one and stands in for it: with 50 rows, row 49 gives min(50, 49) = 49.
    const std::int32_t closingIndex = std::min(row + 1, stats->total() - 1);
    // The loop, then the event that closes it: the reader's cursor only moves on, so the traces of
    // loops drawn in order read each event once.
    TarvikEvent closing, loop;
    if (!mVchan.GetLoop(i, loop) || loop.state == TarvikEvent::LastInBlock)
        return false;
    const TickPosition position = mVchan.GetLoopPosition(i);
    if (position.IsNone() || !BeforeTraceLimit(position, loop) ||
        !mVchan.GetLoopByIndex(closingIndex, closing))
        return false;
    // The loop's samples are kept whole; a trace limit inside it cuts what is drawn.
    const std::int32_t whole = std::max(0, closing.tick - loop.loopStartTick);
    std::int32_t end = closing.tick;
    // A limit in a later record does not touch this loop. In the same record, a loop from tick
    // 1000 to 1600 with the limit at 1400 has 600 samples kept and 400 drawn.
    if (position.record == mTraceLimit.record)
        end = std::min(end, mTraceLimit.tick);
    const std::int32_t count = std::max(0, end - loop.loopStartTick);
    // Asking for the whole length rather than the drawn one keeps the samples valid when the limit
    // moves.
    const std::int64_t first = KeptTraceSamples(i, position.record, loop.loopStartTick, whole);
    // Written as a subtraction because first + count could overflow; past this check both first
    // and the trace's end fit in 32 bits.
    if (first < 0 || first > INT32_MAX - count)
        return false;
    trace.first = static_cast<std::int32_t>(first);
    trace.count = count;
    trace.highlighted = highlighted;
    trace.loop = i;
    // A mark that is read with the loop but is not in the statistics comes from the host. It is
    // kept apart because it stays when the user's marks change.
    trace.hostMarked = loop.state == TarvikEvent::Marked && stats->GetEventState(row) != TarvikEvent::Marked;
    // The colour to go back to when a mark is removed; outside sampling fading is 0, which is
    // black.
    trace.includedColour = highlighted ? kHighlightedColour : fading;
    // Needs loop, highlighted, hostMarked and includedColour, so it follows them.
    MarkTrace(trace);
    return true;
}

// Works from the trace's stored fields and the present statistics alone, so a changed mark needs
// neither the loop nor its samples read again.
void TarvikData::MarkTrace(LoopTrace& trace) const {
    const EventStats* stats = mVchan.GetStats();
    trace.marked =
        trace.hostMarked ||
        (stats != nullptr && stats->GetEventState(stats->IncludedToRow(trace.loop)) == TarvikEvent::Marked);
    if (trace.highlighted)
        trace.colour = trace.marked ? kHighlightedMarkedColour : trace.includedColour;
    else
        trace.colour = trace.marked ? kMarkedColour : trace.includedColour;
}

void TarvikData::KeepTracesOfChannels() {
    const std::uint32_t pressure = mDocument.GetPressureChannel();
    const std::uint32_t volume = mDocument.GetVolumeChannel();
    if (pressure != mTraces.pressureChannel || volume != mTraces.volumeChannel) {
        // Forgetting resets the channels as well, so they are stored after it.
        ForgetTraces();
        mTraces.pressureChannel = pressure;
        mTraces.volumeChannel = volume;
    }
}

// Returns where the loop's samples start in both arrays, reading them from the host on first
// request or when the loop's record, start or length has changed; -1 if they cannot be read.
std::int64_t TarvikData::KeptTraceSamples(std::int32_t i, std::int32_t record, std::int32_t start,
                                          std::int32_t count) {
    // Repeated here because KeptLoopTraces may have forgotten the traces, and the channels with
    // them, since its own call.
    KeepTracesOfChannels();
    const std::uint32_t pressure = mTraces.pressureChannel;
    const std::uint32_t volume = mTraces.volumeChannel;
    if (static_cast<std::size_t>(i) >= mTraces.loops.size())
        mTraces.loops.resize(static_cast<std::size_t>(i) + 1);
    KeptTraces::Loop& kept = mTraces.loops[static_cast<std::size_t>(i)];
    if (kept.record == record && kept.start == start && kept.count == count)
        return kept.offset;
    // The old samples stay in the arrays, as removing them would shift the offsets of other loops.
    // They are counted so that KeptLoopTraces can tell when to drop everything.
    if (kept.count > 0)
        mTraces.replaced += kept.count;
    // Emptied before the read, so that a failure does not leave an entry for samples that no
    // longer match.
    kept = KeptTraces::Loop{};
    const auto blocks = QueryInterfacePtr<ISampleBlocks>(mDocument.GetHostData(), IID_ISampleBlocks);
    if (!blocks) {
        mTraces.readFailed = true;
        return -1;
    }
    const std::size_t offset = mTraces.pressures.size();
    // Both arrays grow by the same amount, so one offset serves both, and they grow before data()
    // is taken because resizing may move them.
    mTraces.pressures.resize(offset + static_cast<std::size_t>(count), 0.0f);
    mTraces.volumes.resize(offset + static_cast<std::size_t>(count), 0.0f);
    LONG read = 0;
    const bool ok = SUCCEEDED(blocks->ReadSamples(static_cast<LONG>(pressure), record, start, count,
                                                  mTraces.pressures.data() + offset, &read)) &&
                    SUCCEEDED(blocks->ReadSamples(static_cast<LONG>(volume), record, start, count,
                                                  mTraces.volumes.data() + offset, &read));
    if (!ok) {
        // Both are cut back, even if just one read failed, to keep their lengths equal.
        mTraces.pressures.resize(offset);
        mTraces.volumes.resize(offset);
        mTraces.readFailed = true;
        return -1;
    }
    kept = KeptTraces::Loop{record, start, count, static_cast<std::int64_t>(offset)};
    return kept.offset;
}

void TarvikData::GetRelationPlotPoints(std::int32_t plot, std::int32_t first, std::int32_t loopCount,
                                       std::int32_t& count, const float*& x, const float*& y,
                                       std::int32_t& flag, COLORREF& colour) {
    ClearPoints();
    flag = 0;
    colour = plot == kCuvettePlot ? kCuvetteColour : kRelationColour;
    if (plot == kCuvettePlot)
        CollectCuvettePoints();
    else
        CollectRelationPoints(plot, first, loopCount);
    PublishPoints(count, x, y);
}

void TarvikData::CollectRelationPoints(std::int32_t plot, std::int32_t first, std::int32_t loopCount) {
    // Any other plot number leaves the lists empty.
    if (plot != kPRSWPlot && plot != kDPdtMaxPlot && plot != kSalinePlot && plot != kPVAEDVPlot &&
        plot != kPVAESPPlot)
        return;
    const std::int32_t included = IncludedCount();
    const std::int32_t from = OnlineFirstLoop(first, included);
    // Added in 64 bits, so a very large loopCount meaning "to the end" cannot overflow: first 20
    // and loopCount INT_MAX with 35 loops give 35.
    const std::int32_t to =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{first} + loopCount, included));
    TarvikEvent loop;
    PVAEvent pva;
    for (std::int32_t i = std::max(from, 0); i < to; ++i) {
        const bool read = plot == kSalinePlot ? mVchan.GetLoopWithoutVP(i, loop) : mVchan.GetLoop(i, loop);
        if (!read || loop.state != TarvikEvent::Valid)
            continue;
        double xv = loop.ved, yv = 0.0;
        if (plot == kPRSWPlot) {
            yv = loop.sw;
        } else if (plot == kDPdtMaxPlot) {
            yv = loop.dPdtMax;
        } else if (plot == kSalinePlot) {
            yv = loop.ves;
            // The extents widen with each loop plotted and are not reset here, so they can span
            // more than the points of this call.
            mExtents.salineVes.Widen(loop.ves);
            mExtents.salineVed.Widen(loop.ved);
        } else {
            // Skipped before either list grows, so that x and y stay paired.
            if (!mVchan.GetPVA(i, pva))
                continue;
            xv = plot == kPVAESPPlot ? loop.pes : loop.ved;
            yv = pva.pva;
        }
        // mVolumes holds whatever goes on the x axis, which for kPVAESPPlot is a pressure, and
        // mPressures whatever goes on the y axis.
        mVolumes.push_back(static_cast<float>(xv));
        mPressures.push_back(static_cast<float>(yv));
    }
}

// Every measured conductance (x) at its known well volume (y).
void TarvikData::CollectCuvettePoints() {
    const CuvettePoints table = mDocument.GetCuvettePoints();
    // Rows present in just one of the two tables are ignored.
    for (std::size_t r = 0; r < table.volumes.size() && r < table.conductances.size(); ++r) {
        if (IsNaN(table.volumes[r]))
            continue;
        // Repeated measurements of a well become separate points: volume 50 with cells 1.2, NaN
        // and 1.4 gives (1.2, 50) and (1.4, 50).
        for (double cell : table.conductances[r]) {
            if (IsNaN(cell))
                continue;
            mVolumes.push_back(static_cast<float>(cell));
            mPressures.push_back(static_cast<float>(table.volumes[r]));
        }
    }
}

// Any of the four pointers may be null. When no row has both a volume and a measured conductance,
// the result is false and the outputs keep their starting values of FLT_MAX and -FLT_MAX, which
// are no range to draw.
bool TarvikData::GetCuvetteAxisRange(double* minVolume, double* maxVolume, double* minConductance,
                                     double* maxConductance) {
    for (double* minimum : {minVolume, minConductance})
        if (minimum)
            *minimum = FLT_MAX;
    for (double* maximum : {maxVolume, maxConductance})
        if (maximum)
            *maximum = -FLT_MAX;
    const CuvettePoints table = mDocument.GetCuvettePoints();
    bool any = false;
    for (std::size_t r = 0; r < table.volumes.size() && r < table.conductances.size(); ++r) {
        const double volume = table.volumes[r];
        if (IsNaN(volume))
            continue;
        PlotExtent cells;
        for (double cell : table.conductances[r])
            if (!IsNaN(cell))
                cells.Widen(cell);
        // A minimum still at FLT_MAX means that the row has no measured cell; its volume must not
        // widen the axis, since CollectCuvettePoints draws no point for it.
        if (ApproxEqual(cells.minimum, FLT_MAX))
            continue;
        any = true;
        if (minVolume)
            *minVolume = std::min(*minVolume, volume);
        if (maxVolume)
            *maxVolume = std::max(*maxVolume, volume);
        if (minConductance)
            *minConductance = std::min<double>(*minConductance, cells.minimum);
        if (maxConductance)
            *maxConductance = std::max<double>(*maxConductance, cells.maximum);
    }
    return any;
}

} // namespace Tarvik
