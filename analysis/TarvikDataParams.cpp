// Loop parameters of single loops and their statistics over the loops, in display units.
#include "analysis/TarvikData.h"

#include "analysis/LoopParamNames.h"
#include "analysis/LoopParameters.h"
#include "analysis/LoopsInPlace.h"
#include "core/ModuleWorkers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace Tarvik {

namespace {

constexpr std::int32_t kFirstTableId = 0;
constexpr std::int32_t kLastTableId = 29;

bool IsPVAParam(std::int32_t id) {
    return id >= LP_PVA && id <= LP_CE;
}

// Parameters that are a pressure or a volume themselves, not a difference, product or rate of them.
bool IsLevel(std::int32_t id) {
    switch (id) {
    case LP_Vmax:
    case LP_Vmin:
    case LP_Ves:
    case LP_Ved:
    case LP_Pmax:
    case LP_Pmin:
    case LP_Pmean:
    case LP_Pes:
    case LP_Ped:
    case LP_PAtdVdtMax:
    case LP_PAtdPdtMax:
    case LP_VAtdPdtMax:
    case LP_VAtdPdtMin:
        return true;
    default:
        return false;
    }
}

// The columns whose sums one pass over the loops takes together.
constexpr std::size_t kColumnsSummedTogether = 4;

// made[k] = column k's statistics over its values at rows, in the rows' order: as ParamStats::Add
// takes them one by one, with several columns in one pass. The statistics are added up in locals:
// in *made[k], which the values might alias as far as the compiler knows, every addition would go to
// memory and wait for the last one stored.
template <std::size_t N, class T>
void SumColumnsOf(std::span<const T* const> columns, const std::vector<std::int32_t>& rows,
                  std::span<ParamStats* const> made) {
    ParamStats local[N];
    for (std::size_t k = 0; k < N; ++k)
        local[k] = *made[k];
    for (const std::int32_t row : rows)
        for (std::size_t k = 0; k < N; ++k)
            local[k].Add(columns[k][row]);
    for (std::size_t k = 0; k < N; ++k)
        *made[k] = local[k];
}

template <class T>
void SumColumns(std::span<const T* const> columns, const std::vector<std::int32_t>& rows,
                std::span<ParamStats* const> made) {
    static_assert(kColumnsSummedTogether == 4);
    switch (columns.size()) {
    case 1:
        return SumColumnsOf<1>(columns, rows, made);
    case 2:
        return SumColumnsOf<2>(columns, rows, made);
    case 3:
        return SumColumnsOf<3>(columns, rows, made);
    default:
        return SumColumnsOf<4>(columns, rows, made);
    }
}

// The group of columns of one element type from first on, kColumnsSummedTogether of them (fewer at
// the end), with the statistics each is summed into, in one pass; the deviations, where asked for, in
// a second pass over each column.
template <class T>
void SumColumnGroup(const std::vector<const T*>& columns, const std::vector<ParamStats*>& made,
                    std::size_t first, const std::vector<std::int32_t>& rows, bool deviations) {
    const std::size_t n = std::min(kColumnsSummedTogether, columns.size() - first);
    SumColumns<T>(std::span(columns).subspan(first, n), rows, std::span(made).subspan(first, n));
    if (deviations)
        for (std::size_t k = first; k < first + n; ++k) {
            ParamStats column = *made[k];
            for (const std::int32_t row : rows)
                column.AddDeviation(columns[k][row]);
            column.deviated = true;
            *made[k] = column;
        }
}

// The groups of columns of one element type (SumColumnGroup).
template <class T> std::size_t ColumnGroups(const std::vector<const T*>& columns) {
    return (columns.size() + kColumnsSummedTogether - 1) / kColumnsSummedTogether;
}

void WriteStats(const ParamStats& stats, double& minimum, double& maximum, double& mean,
                std::int32_t& count) {
    minimum = stats.minimum;
    maximum = stats.maximum;
    mean = stats.Mean();
    count = stats.count;
}

} // namespace

// The factor of a channel's display units. A unit conversion value' = scale value + offset maps a
// pressure or volume level with its offset, but differences, products and rates by the scale alone.
double TarvikData::ChannelFactor(std::uint32_t channel) {
    double one = 1.0, zero = 0.0;
    mDocument.ApplyChannelScaling(channel, one);
    mDocument.ApplyChannelScaling(channel, zero);
    return one - zero;
}

namespace {

// The channels' display units as a pass over the loops finds them: asked of the document once.
struct DisplayUnits {
    std::uint32_t pressure = 0, volume = 0;
    double pressureFactor = 1.0, volumeFactor = 1.0;
};

// document: none where the channels' units are those the analysis read (the levels stay as they are).
double LoopDisplayValue(ILoopDataDocument* document, const DisplayUnits& units, std::int32_t id,
                        const TarvikEvent& loop) {
    if (!IsLevel(id))
        return ScaledLoopParamValue(id, loop, units.pressureFactor, units.volumeFactor);
    ParamScaling scaling;
    double value = LoopParamValue(loop, id, scaling);
    if (document != nullptr)
        document->ApplyChannelScaling(scaling.pressure ? units.pressure : units.volume, value);
    return value;
}

// A value into its column: as a float while every finite value of the column is a float's value (the
// statistics leave out what is not finite, whatever NaN it is); false where it is not, and the column
// turns to doubles.
bool PutNarrow(float* narrow, std::size_t i, double value) {
    const auto single = static_cast<float>(value);
    narrow[i] = single;
    return single == value || !std::isfinite(value);
}

// Whether 0 and 1 of the pressure and of the volume (scaled: as ApplyChannelScaling gives them) stay
// 0 and 1: a unit conversion, value' = scale value + offset, that leaves the values as they are.
bool Unscaled(const double (&scaled)[4]) {
    return scaled[0] == 0.0 && scaled[1] == 1.0 && scaled[2] == 0.0 && scaled[3] == 1.0;
}

// The values of the loops whose events lie at at[i] (none: a loop not read), in parts on the workers,
// as LoopParamValues reads them one by one: a column turns to doubles from its first value that is no
// float's, the values before it kept as the floats they were.
template <class ParamValues>
void ReadParamValues(ParamValues& kept, const DisplayUnits& units,
                     const std::vector<const unsigned char*>& at, Ovo::Workers& workers) {
    const std::size_t included = at.size(), n = kept.ids.size();
    const std::size_t parts = LoopParts(workers, included);
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    // firstWide[p * n + k]: the first loop of part p whose value of column k is no float's.
    std::vector<std::size_t> firstWide(parts * n, kNone);
    ForEachLoopInPlace(workers, at, [&](std::size_t p, std::size_t i, const TarvikEvent* loop) {
        if (loop == nullptr)
            return;
        kept.usable[i] = loop->state != TarvikEvent::Marked;
        std::size_t* const wide = firstWide.data() + p * n;
        for (std::size_t k = 0; k < n; ++k)
            if (!PutNarrow(kept.columns[k].narrow.data(), i,
                           LoopDisplayValue(nullptr, units, kept.ids[k], *loop)) &&
                wide[k] == kNone)
                wide[k] = i;
    });
    // The columns that turn to doubles, from the first loop of each whose value is no float's: a second
    // pass in parts takes their values as doubles from there on, and those before as the floats they were.
    std::vector<std::size_t> wideColumns, wideFrom;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t from = kNone;
        for (std::size_t p = 0; p < parts && from == kNone; ++p)
            from = firstWide[p * n + k];
        if (from == kNone)
            continue;
        wideColumns.push_back(k);
        wideFrom.push_back(from);
        kept.columns[k].wide.resize(included);
    }
    if (wideColumns.empty())
        return;
    ForEachLoopInPlace(workers, at, [&](std::size_t, std::size_t i, const TarvikEvent* loop) {
        for (std::size_t w = 0; w < wideColumns.size(); ++w) {
            typename ParamValues::Column& column = kept.columns[wideColumns[w]];
            column.wide[i] = loop != nullptr && i >= wideFrom[w]
                                 ? LoopDisplayValue(nullptr, units, kept.ids[wideColumns[w]], *loop)
                                 : column.narrow[i];
        }
    });
    for (const std::size_t k : wideColumns)
        std::vector<float>().swap(kept.columns[k].narrow);
}

} // namespace

double TarvikData::DisplayValue(std::int32_t id, const TarvikEvent& loop) {
    const std::uint32_t pressure = mDocument.GetPressureChannel(), volume = mDocument.GetVolumeChannel();
    return LoopDisplayValue(&mDocument, {pressure, volume, ChannelFactor(pressure), ChannelFactor(volume)},
                            id, loop);
}

double TarvikData::DisplayValue(std::int32_t id, const PVAEvent& pva) {
    return ScaledPVAParamValue(id, pva, ChannelFactor(mDocument.GetPressureChannel()),
                               ChannelFactor(mDocument.GetVolumeChannel()));
}

double TarvikData::GetLoopParamValue(std::int32_t id, std::int32_t i) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    TarvikEvent loop;
    if (!mVchan.GetLoop(i, loop))
        return kNaN;
    if (loop.state == TarvikEvent::LastInBlock)
        return NoValue();
    if (!IsPVAParam(id))
        return DisplayValue(id, loop);
    PVAEvent pva;
    return mVchan.GetPVA(i, pva) ? DisplayValue(id, pva) : kNaN;
}

const TarvikData::ParamValues& TarvikData::LoopParamValues(const std::vector<std::int32_t>& wanted) {
    const std::uint32_t pressure = mDocument.GetPressureChannel(), volume = mDocument.GetVolumeChannel();
    ParamValues::Key key{mVchan.LoopChanges(), mVchan.GetStats(), IncludedCount(), pressure, volume,
                         {0, 1, 0, 1}};
    mDocument.ApplyChannelScaling(pressure, key.scaled[0]);
    mDocument.ApplyChannelScaling(pressure, key.scaled[1]);
    mDocument.ApplyChannelScaling(volume, key.scaled[2]);
    mDocument.ApplyChannelScaling(volume, key.scaled[3]);
    ParamValues& kept = mParamValues;
    if (kept.key != key || !mVchan.EventsKept())
        kept.ids.clear();
    const auto missing = [&kept](std::int32_t id) {
        return std::find(kept.ids.begin(), kept.ids.end(), id) == kept.ids.end();
    };
    if (kept.key == key && std::none_of(wanted.begin(), wanted.end(), missing))
        return kept;
    for (const std::int32_t id : wanted)
        if (missing(id))
            kept.ids.push_back(id);
    const DisplayUnits units{pressure, volume, ChannelFactor(pressure), ChannelFactor(volume)};
    const auto included = static_cast<std::size_t>(std::max(key.included, 0));
    const std::size_t n = kept.ids.size();
    kept.key.reset();
    kept.rowsOf.reset();
    kept.columns.assign(n, {});
    for (ParamValues::Column& column : kept.columns)
        column.narrow.assign(included, 0.0f);
    kept.usable.assign(included, 0);
    // Many loops that the host keeps in place are read on the workers too, where the channels' units
    // are those the analysis read (the document is not asked to scale each level from several threads).
    Ovo::Workers* const workers =
        included >= kManyLoops && Unscaled(key.scaled) ? Ovo::ModuleWorkers() : nullptr;
    std::vector<const unsigned char*> at;
    if (workers != nullptr && mVchan.HostLoopsInPlace(key.included, at)) {
        ReadParamValues(kept, units, at, *workers);
        kept.key = key;
        return kept;
    }
    TarvikEvent loop;
    for (std::size_t i = 0; i < included; ++i) {
        if (!mVchan.GetHostLoop(static_cast<std::int32_t>(i), loop))
            continue;
        kept.usable[i] = loop.state != TarvikEvent::Marked;
        for (std::size_t k = 0; k < n; ++k) {
            const double value = LoopDisplayValue(&mDocument, units, kept.ids[k], loop);
            ParamValues::Column& column = kept.columns[k];
            if (!column.wide.empty()) {
                column.wide[i] = value;
                continue;
            }
            if (PutNarrow(column.narrow.data(), i, value))
                continue;
            column.wide.assign(column.narrow.begin(), column.narrow.end());
            column.wide[i] = value;
            std::vector<float>().swap(column.narrow);
        }
    }
    kept.key = key;
    return kept;
}

const std::vector<std::int32_t>& TarvikData::StatsRows() {
    ParamValues& kept = mParamValues;
    const EventStats* stats = mVchan.GetStats();
    const std::pair<std::uint64_t, std::uint64_t> states{stats != nullptr ? stats->identity() : 0,
                                                         stats != nullptr ? stats->changes() : 0};
    if (kept.rowsOf == states)
        return kept.rows;
    kept.rows.clear();
    const std::size_t included = kept.usable.size();
    if (stats != nullptr)
        stats->ForEachIncluded([&kept, included](std::int32_t i, std::int32_t state) {
            const auto row = static_cast<std::size_t>(i);
            if (row < included && kept.usable[row] && state != TarvikEvent::Marked)
                kept.rows.push_back(i);
        });
    kept.rowsOf = states;
    return kept.rows;
}

// The statistics of id over the included loops the user did not mark, built on first request. The
// table asks column by column, for the columns on the screen: one reading of the loops takes the
// values of every column shown (of the same kind, loop or pressure-volume area). While the host's
// events are kept, so are the loop parameters' values, and each column's statistics are summed when
// it is asked for; otherwise every column shown is built in that reading.
const ParamStats& TarvikData::ParamStatsFor(std::int32_t id, bool pva) {
    auto& cache = pva ? mPvaParamStats : mLoopParamStats;
    const auto found = cache.find(id);
    if (found != cache.end())
        return found->second;
    std::vector<std::int32_t> ids{id};
    for (const std::int32_t shown : mVisibleParamIds)
        if (shown != id && IsPVAParam(shown) == pva)
            ids.push_back(shown);
    if (!pva && mVchan.EventsKept()) {
        // The columns after it in the table come next as it paints: built with it, they share its pass.
        LoopParamValues(ids);
        const auto at = std::find(mVisibleParamIds.begin(), mVisibleParamIds.end(), id);
        ids.resize(1);
        for (auto next = at == mVisibleParamIds.end() ? at : at + 1;
             next != mVisibleParamIds.end() && ids.size() < kColumnsSummedTogether; ++next)
            if (!IsPVAParam(*next) && cache.find(*next) == cache.end())
                ids.push_back(*next);
    }
    BuildParamStats(ids, pva, false);
    return cache[id];
}

void TarvikData::BuildParamStats(std::vector<std::int32_t> ids, bool pva, bool deviations) {
    auto& cache = pva ? mPvaParamStats : mLoopParamStats;
    std::erase_if(ids, [&](std::int32_t id) {
        const auto found = cache.find(id);
        return found != cache.end() && (found->second.deviated || !deviations);
    });
    if (ids.empty())
        return;
    std::vector<ParamStats> made(ids.size());
    // Column k's statistics from value(j), its j-th of count values taking part: the sums, and for
    // the deviations a second pass from the mean. A column's values are summed in the loops' order,
    // in a local (in made[k] every addition would go to memory, as SumColumnsOf says).
    const auto sumColumn = [&made, deviations](std::size_t k, std::size_t count, auto value) {
        ParamStats column = made[k];
        for (std::size_t j = 0; j < count; ++j)
            column.Add(value(j));
        if (deviations) {
            for (std::size_t j = 0; j < count; ++j)
                column.AddDeviation(value(j));
            column.deviated = true;
        }
        made[k] = column;
    };
    if (!pva) {
        const ParamValues& kept = LoopParamValues(ids);
        const std::vector<std::int32_t>& rows = StatsRows();
        // Each column's figures depend on its own values alone: the float columns are summed
        // together, and so are the double ones.
        std::vector<const float*> narrow;
        std::vector<const double*> wide;
        std::vector<ParamStats*> narrowMade, wideMade;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            const auto at = static_cast<std::size_t>(std::find(kept.ids.begin(), kept.ids.end(), ids[k]) -
                                                     kept.ids.begin());
            const ParamValues::Column& column = kept.columns[at];
            if (column.wide.empty()) {
                narrow.push_back(column.narrow.data());
                narrowMade.push_back(&made[k]);
            } else {
                wide.push_back(column.wide.data());
                wideMade.push_back(&made[k]);
            }
        }
        // The groups are summed on the workers too where there are many loops.
        const std::size_t narrowGroups = ColumnGroups(narrow), groups = narrowGroups + ColumnGroups(wide);
        const auto sumGroup = [&](std::size_t g) {
            if (g < narrowGroups)
                SumColumnGroup(narrow, narrowMade, g * kColumnsSummedTogether, rows, deviations);
            else
                SumColumnGroup(wide, wideMade, (g - narrowGroups) * kColumnsSummedTogether, rows, deviations);
        };
        Ovo::Workers* const workers =
            rows.size() >= kManyLoops && groups > 1 ? Ovo::ModuleWorkers() : nullptr;
        if (workers != nullptr)
            workers->Run(groups, sumGroup);
        else
            for (std::size_t g = 0; g < groups; ++g)
                sumGroup(g);
    } else {
        // The loops' values, read once for every column.
        const double pressureFactor = ChannelFactor(mDocument.GetPressureChannel());
        const double volumeFactor = ChannelFactor(mDocument.GetVolumeChannel());
        const std::int32_t included = IncludedCount();
        std::vector<double> values;
        TarvikEvent loop;
        PVAEvent event;
        for (std::int32_t i = 0; i < included; ++i)
            if (mVchan.GetLoop(i, loop) && loop.state != TarvikEvent::Marked && mVchan.GetPVA(i, event))
                for (const std::int32_t id : ids)
                    values.push_back(ScaledPVAParamValue(id, event, pressureFactor, volumeFactor));
        const std::size_t n = ids.size();
        for (std::size_t k = 0; k < n; ++k)
            sumColumn(k, values.size() / n, [&](std::size_t j) { return values[j * n + k]; });
    }
    for (std::size_t k = 0; k < ids.size(); ++k)
        cache[ids[k]] = made[k];
}

HRESULT TarvikData::GetParamStatistics(std::int32_t count, const std::int32_t* ids,
                                       LoopParamStatistics* statistics) {
    if (count < 0)
        return E_INVALIDARG;
    if (count > 0 && (ids == nullptr || statistics == nullptr))
        return E_POINTER;
    const std::span<const std::int32_t> asked(ids, static_cast<std::size_t>(count));
    const bool online = IsOnlineMode();
    // Each kind in one reading of the loops.
    for (const bool pva : {false, true}) {
        std::vector<std::int32_t> kind;
        for (const std::int32_t id : asked)
            if (id >= LP_First && id <= LP_Last && IsPVAParam(id) == pva && !(pva && online))
                kind.push_back(id);
        BuildParamStats(std::move(kind), pva, true);
    }
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 0; k < asked.size(); ++k) {
        const std::int32_t id = asked[k];
        const bool pva = IsPVAParam(id);
        LoopParamStatistics& out = statistics[k];
        out = {0, 0, kNaN, kNaN, kNaN, kNaN};
        if (id < LP_First || id > LP_Last || (pva && online))
            continue;
        const ParamStats& stats = (pva ? mPvaParamStats : mLoopParamStats).find(id)->second;
        out.count = stats.count;
        if (stats.count == 0)
            continue;
        out.mean = stats.Mean();
        out.sd = stats.SD();
        out.minimum = stats.minimum;
        out.maximum = stats.maximum;
    }
    return S_OK;
}

HRESULT TarvikData::GetLoopsLeftOut(std::int32_t capacity, std::int32_t* loops, std::int32_t* count) {
    if (capacity < 0)
        return E_INVALIDARG;
    if (count == nullptr || (capacity > 0 && loops == nullptr))
        return E_POINTER;
    // The states the loops carry, without reading their events.
    const EventStats* stats = mVchan.GetStats();
    std::int32_t found = 0;
    if (stats != nullptr)
        stats->ForEachIncluded([&](std::int32_t i, std::int32_t state) {
            if (state != TarvikEvent::Marked)
                return;
            if (found < capacity)
                loops[found] = i;
            ++found;
        });
    *count = found;
    return S_OK;
}

bool TarvikData::GetParamStats(std::int32_t id, double& minimum, double& maximum, double& mean,
                               std::int32_t& count) {
    WriteStats(ParamStatsFor(id, false), minimum, maximum, mean, count);
    return true;
}

bool TarvikData::GetPVAParamStats(std::int32_t id, double& minimum, double& maximum, double& mean,
                                  std::int32_t& count) {
    WriteStats(ParamStatsFor(id, true), minimum, maximum, mean, count);
    return true;
}

bool TarvikData::GetParamSummary(std::int32_t id, double& minimum, double& maximum, double& mean,
                                 std::int32_t& count) {
    if (!IsPVAParam(id))
        return GetParamStats(id, minimum, maximum, mean, count);
    if (IsOnlineMode()) {
        minimum = maximum = mean = std::numeric_limits<double>::quiet_NaN();
        count = 0;
        return false;
    }
    return GetPVAParamStats(id, minimum, maximum, mean, count);
}

Ovo::String TarvikData::GetParamColumnTitle(std::int32_t id) {
    std::wstring title = GetLoopParamName(mDocument.GetResourceModule(), id, false).ToWString();
    const std::wstring unit =
        GetLoopParamUnitText(id, mDocument.GetPressureUnit(), mDocument.GetVolumeUnit()).Text();
    if (!unit.empty())
        title += L" (" + unit + L")";
    return Ovo::String(title);
}

std::int32_t TarvikData::PrepareTableRows() {
    mVisibleParamIds.clear();
    const std::vector<std::int32_t> excluded = mDocument.GetExcludedParameterIds();
    for (std::int32_t id = kFirstTableId; id <= kLastTableId; ++id)
        if (std::find(excluded.begin(), excluded.end(), id) == excluded.end() &&
            mDocument.ShowsTableParameter(id))
            mVisibleParamIds.push_back(id);
    return static_cast<std::int32_t>(mVisibleParamIds.size());
}

} // namespace Tarvik
