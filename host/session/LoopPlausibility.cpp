#include "host/session/LoopPlausibility.h"

#include "host/recording/ChannelInfo.h"
#include "host/recording/TextCells.h"
#include "host/recording/Workers.h"
#include "host/session/RelationReport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace Vantrel {

namespace {

// The rules in the order their doubts are written, with the words the warning groups loops under.
enum Rule {
    kRWave,
    kPremature,
    kEjection,
    kInterval,
    kJump,
    kContraction,
    kFilling,
    kRiseAgain,
    kMissing,
    kNegativeWork,
    kVolume,
    kRules
};
constexpr const char* kRuleNames[kRules] = {"R wave uncertain",
                                            "premature beat",
                                            "EF outside 1-100 %",
                                            "beat interval far from its neighbours'",
                                            "values far from their neighbours'",
                                            "dP/dt max outside the contraction",
                                            "end-diastole before the filling's end",
                                            "pressure rising again after its peak",
                                            "missing samples",
                                            "negative stroke work",
                                            "negative volume"};
// The values whose jumps from one beat to the next betray a spike or a gap in the samples, and how far
// from their neighbours' median they may lie. dP/dt max jumps with the noise of a derivative (up to
// half as much again with a noisy catheter) and with a premature beat's filling, but a spike's steep
// rise lifts it several times over.
struct JumpColumn {
    const char* name;
    double smallest, largest;
};
constexpr JumpColumn kJumpColumns[] = {
    {"Pmax", kSmallestJump, kLargestJump},
    {"Pes", kSmallestJump, kLargestJump},
    {"dP/dt max", 0.0, kLargestDerivativeJump},
};

std::optional<std::size_t> columnNamed(const LoopTable& table, const std::string& name) {
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        if (table.columns[c].name == name)
            return c;
    return std::nullopt;
}

double valueOf(const LoopTable& table, std::size_t row, std::optional<std::size_t> column) {
    return column ? table.value(row, *column) : std::nan("");
}

std::string shortText(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 3).ptr;
    return std::string(text, end);
}

// A value with its column's unit: "117 mmHg"; whole numbers from 1000 on ("10025 mmHg/s").
std::string valueText(double value, const NamedColumn& column) {
    const std::string text = std::abs(value) >= 1000.0 && std::abs(value) < 1e15
                                 ? std::to_string(std::llround(value))
                                 : shortText(value);
    return column.unit.empty() ? text : text + " " + column.unit;
}

// Seconds from one end-diastolic point to the next, from the heart rate.
double intervalOf(const LoopTable& table, std::size_t row, std::optional<std::size_t> hr) {
    const double rate = valueOf(table, row, hr);
    return rate > 0.0 && std::isfinite(rate) ? 60.0 / rate : std::nan("");
}

// The median of a value (of the row of an index) over the loop's neighbours in its record; NaN with
// fewer than two.
template <class Value> double neighboursMedian(const LoopTable& table, Value value, std::size_t at) {
    std::array<double, 2 * kNeighbours> around;
    std::size_t count = 0;
    const std::size_t first = at >= kNeighbours ? at - kNeighbours : 0;
    const std::size_t last = std::min(table.rows.size() - 1, at + kNeighbours);
    for (std::size_t i = first; i <= last; ++i)
        if (const double v = value(i);
            i != at && table.rows[i].record == table.rows[at].record && std::isfinite(v))
            around[count++] = v;
    if (count < 2)
        return std::nan("");
    std::sort(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(count));
    const std::size_t half = count / 2;
    return count % 2 == 1 ? around[half] : 0.5 * (around[half - 1] + around[half]);
}

// The row's record and its ticks [first, end) within it; none where the row names no stretch of a record.
struct LoopSpan {
    const Record* record = nullptr;
    std::size_t first = 0, end = 0;

    std::span<const float> samples(std::size_t channel) const {
        return record->samples(channel).subspan(first, end - first);
    }
};
std::optional<LoopSpan> loopSpan(const LoopRow& row, const Recording& recording) {
    if (row.record < 0 || row.record >= recording.recordCount() || row.endTick <= row.firstTick)
        return std::nullopt;
    const Record& record = recording.record(row.record);
    const auto clamped = [&](std::int64_t tick) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>(tick, 0, record.tickCount()));
    };
    return LoopSpan{&record, clamped(row.firstTick), clamped(row.endTick)};
}

std::int64_t missingSamples(const LoopRow& row, const Recording& recording, const AnalysisChannels& channels,
                            const MissingSamples* known) {
    const std::optional<LoopSpan> loop = loopSpan(row, recording);
    if (!loop)
        return 0;
    if (known != nullptr)
        return known->count(row.record, static_cast<Tick>(loop->first), static_cast<Tick>(loop->end));
    const std::span<const float> pressure = loop->samples(channels.pressure);
    const std::span<const float> volume = loop->samples(channels.volume);
    std::int64_t missing = 0;
    for (std::size_t t = 0; t < pressure.size(); ++t)
        missing += std::isnan(pressure[t]) || std::isnan(volume[t]) ? 1 : 0;
    return missing;
}

// Whether the sample before the loop's first is missing in the pressure or the volume: end-diastole
// found from the pressure lands on the first sample after a gap wherever the gap ends, in the ejection
// too, so the loop's opening point may lie in the gap.
bool opensAfterMissing(const LoopRow& row, const Recording& recording, const AnalysisChannels& channels,
                       const MissingSamples* known) {
    const std::optional<LoopSpan> loop = loopSpan(row, recording);
    if (!loop || loop->first == 0)
        return false;
    const auto before = loop->first - 1;
    if (known != nullptr)
        return known->count(row.record, static_cast<Tick>(before), static_cast<Tick>(loop->first)) > 0;
    return std::isnan(loop->record->samples(channels.pressure)[before]) ||
           std::isnan(loop->record->samples(channels.volume)[before]);
}

// How far the pressure rises again after the loop's peak, over its averages across kRiseAverage (each
// rise from the lowest average before it), and the loop's range of them; none where the row gives no
// samples. Missing samples take no part. One pass: each new peak starts the rises afresh.
struct RiseAfterPeak {
    double rise = 0.0, range = 0.0;
};
std::optional<RiseAfterPeak> riseAfterPeak(const LoopRow& row, const Recording& recording,
                                           const AnalysisChannels& channels) {
    const std::optional<LoopSpan> loop = loopSpan(row, recording);
    if (!loop)
        return std::nullopt;
    const std::span<const float> pressure = loop->samples(channels.pressure);
    const auto width =
        static_cast<std::size_t>(std::max(1.0, std::round(kRiseAverage * loop->record->sampleRate())));
    double sum = 0.0, peak = -std::numeric_limits<double>::infinity(), lowest = -peak, least = 0.0,
           rise = 0.0;
    std::size_t count = 0, averages = 0;
    for (std::size_t t = 0; t < pressure.size(); ++t) {
        if (std::isfinite(pressure[t])) {
            sum += pressure[t];
            ++count;
        }
        if (t >= width && std::isfinite(pressure[t - width])) {
            sum -= pressure[t - width];
            --count;
        }
        if (count == 0)
            continue;
        const double average = sum / static_cast<double>(count);
        ++averages;
        lowest = std::min(lowest, average);
        if (average > peak) {
            peak = least = average;
            rise = 0.0;
        } else {
            least = std::min(least, average);
            rise = std::max(rise, average - least);
        }
    }
    if (averages < 3)
        return std::nullopt;
    return RiseAfterPeak{rise, peak - lowest};
}

// Where dP/dt max lies in its loop: the pressure rises fastest as the ventricle contracts about its
// largest volume, before it ejects. A dP/dt max where the volume has fallen by more than half the
// stroke from Vmax is another rise (a pressure spike in the loop's ejection or filling, a noisy
// catheter's derivative), and the EF, the stroke over the volume there, is off with it.
struct Contraction {
    std::optional<std::size_t> rate, volume, vmax, vmin, ved; // dP/dt max, V@dP/dt max, Vmax, Vmin, Ved

    // The row's doubt; empty where dP/dt max lies in the contraction or a column is missing.
    std::string doubt(const LoopTable& table, std::size_t row) const {
        if (!rate || !volume || !vmax || !vmin)
            return {};
        const double at = table.value(row, *volume), largest = table.value(row, *vmax);
        const double stroke = largest - table.value(row, *vmin);
        if (!(stroke > 0.0) || !(largest - at > kOutsideContraction * stroke))
            return {};
        return "dP/dt max (and the EF read at it) where the volume is " +
               valueText(at, table.columns[*volume]) + ", Vmax " + valueText(largest, table.columns[*vmax]);
    }

    // The row's doubt of its end-diastole: the volume at dP/dt max above Ved by more than
    // kFillingAfterEndDiastole of the stroke, the ventricle still filling after it; empty where not or a
    // column is missing.
    std::string fillingDoubt(const LoopTable& table, std::size_t row) const {
        if (!volume || !vmax || !vmin || !ved)
            return {};
        const double at = table.value(row, *volume), end = table.value(row, *ved);
        const double stroke = table.value(row, *vmax) - table.value(row, *vmin);
        if (!(stroke > 0.0) || !(at - end > kFillingAfterEndDiastole * stroke))
            return {};
        return "Ved " + valueText(end, table.columns[*ved]) + ", the volume at dP/dt max " +
               valueText(at, table.columns[*volume]) + ": the ventricle fills after its end-diastole";
    }
};

// What the detector says of the R wave that opens a loop (within a tick of its first tick): the first
// doubt of its place, else a premature beat; none for neither.
std::optional<RWaveNote> rWaveNote(const LoopRow& row,
                                   std::span<const std::shared_ptr<const RWaveDetection>> rWaves) {
    if (row.record < 0 || static_cast<std::size_t>(row.record) >= rWaves.size() || !rWaves[row.record])
        return std::nullopt;
    const RWaveDetection& detection = *rWaves[static_cast<std::size_t>(row.record)];
    const auto at = std::lower_bound(detection.waves.begin(), detection.waves.end(), row.firstTick - 1,
                                     [](const EventSeries::Event& e, std::int64_t t) { return e.tick < t; });
    std::optional<RWaveNote> found;
    for (auto it = at; it != detection.waves.end() && it->tick <= row.firstTick + 1; ++it) {
        const auto k = static_cast<std::size_t>(it - detection.waves.begin());
        const RWaveNote note = k < detection.notes.size() ? detection.notes[k]
                               : detection.uncertain[k]   ? RWaveNote{RWaveNote::Kind::UnlikeQrs}
                                                          : RWaveNote{};
        if (note.uncertain())
            return note;
        if (note.kind == RWaveNote::Kind::Premature)
            found = note;
    }
    return found;
}

// Milliseconds as a person reads them: whole ones from 10 on, tenths below.
std::string msText(float ms) {
    const double rounded = ms >= 9.95f ? std::round(ms) : std::round(ms * 10.0) / 10.0;
    return shortText(rounded) + " ms";
}

// Why an R wave's place is in doubt, after "R wave uncertain: ".
std::string rWaveDoubtText(const RWaveNote& note, bool checkedAgainstPressure) {
    using Kind = RWaveNote::Kind;
    switch (note.kind) {
    case Kind::Unreadable:
        return checkedAgainstPressure ? "the ECG cannot be read there; the loop opens at the pressure's beat"
                                      : "the ECG cannot be read there";
    case Kind::NoRWave:
        return "the ECG shows no R wave at this pressure beat; the loop opens where the pressure puts it";
    case Kind::UnlikeQrs:
        return "its QRS is unlike the others";
    case Kind::BesideQrs:
        return "something beside its QRS makes the ECG's peak";
    case Kind::Noise:
        return "the ECG's noise may move its peak by " + msText(note.ms) + " or more";
    case Kind::PressureLater:
    case Kind::PressureEarlier:
        return "the pressure's beat comes " + msText(note.ms) +
               (note.kind == Kind::PressureLater ? " later" : " earlier") + " than its R wave's usual delay";
    case Kind::NoPressureBeat:
        return "the pressure shows no beat of its own";
    case Kind::Certain:
    case Kind::Premature:
        break;
    }
    return {};
}

// judgeLoops over the rows from .. to - 1. The table, the recording, the missing samples and the R
// waves must outlive it.
using LoopRangeJudge = std::function<void(std::size_t from, std::size_t to)>;
LoopRangeJudge loopJudge(LoopTable& table, const Recording& recording, const AnalysisChannels& channels,
                         const MissingSamples* known,
                         std::span<const std::shared_ptr<const RWaveDetection>> rWaves) {
    // Missing samples found of other channels, or of other records, are looked for again.
    if (known != nullptr &&
        (known->channels.pressure != channels.pressure || known->channels.volume != channels.volume ||
         known->ticks.size() != static_cast<std::size_t>(recording.recordCount())))
        known = nullptr;
    const auto ef = columnNamed(table, "EF");
    const auto vmin = columnNamed(table, "Vmin");
    const auto hr = columnNamed(table, "HR");
    const auto sw = columnNamed(table, "SW");
    const Contraction contraction{columnNamed(table, "dP/dt max"), columnNamed(table, "V@dP/dt max"),
                                  columnNamed(table, "Vmax"), vmin, columnNamed(table, "Ved")};
    const auto pmax = columnNamed(table, "Pmax");
    const auto pmin = columnNamed(table, "Pmin");
    const auto ped = columnNamed(table, "Ped");
    const std::string pressureUnit = pmax ? table.columns[*pmax].unit : std::string();
    std::vector<std::pair<std::size_t, JumpColumn>> jumping;
    for (const JumpColumn& jump : kJumpColumns)
        if (const auto column = columnNamed(table, jump.name))
            jumping.emplace_back(*column, jump);
    // Each loop is judged on its own and its neighbours' values.
    return [&table, &recording, channels, known, ef, vmin, hr, sw, contraction, jumping, pmax, pmin, ped,
            pressureUnit, rWaves](std::size_t from, std::size_t to) {
        const auto seconds = [&](std::size_t i) { return intervalOf(table, i, hr); };
        for (std::size_t i = from; i < to; ++i) {
            LoopRow& row = table.rows[i];
            row.doubts.clear();
            if (const auto note = rWaveNote(row, rWaves)) {
                if (note->uncertain())
                    row.doubts.push_back(
                        {kRWave, std::string(kRuleNames[kRWave]) + ": " +
                                     rWaveDoubtText(*note, rWaves[static_cast<std::size_t>(row.record)]
                                                               ->checkedAgainstPressure)});
                else
                    row.doubts.push_back({kPremature, "premature beat " + shortText(note->ms / 1000.0) +
                                                          " s after the one before, its neighbours' " +
                                                          shortText(note->usual / 1000.0) + " s"});
            }
            const double ejection = valueOf(table, i, ef);
            if (ejection < kLeastEjection || ejection > 100.0)
                row.doubts.push_back({kEjection, "EF " + shortText(ejection) + " % outside 1-100 %"});
            const double median = neighboursMedian(table, seconds, i);
            const double ratio = seconds(i) / median;
            if (ratio < kShortestInterval || ratio > kLongestInterval)
                row.doubts.push_back({kInterval, "beat interval " + shortText(seconds(i)) +
                                                     " s, its neighbours' " + shortText(median) + " s"});
            std::string jumps;
            // A column's value far from its neighbours' median, as the warning names it.
            const auto jumped = [&](std::size_t c, double value, double around) {
                const NamedColumn& column = table.columns[c];
                jumps += (jumps.empty() ? "" : ", ") + column.name + " " + valueText(value, column) +
                         " against " + valueText(around, column);
            };
            for (const auto& entry : jumping) {
                const std::size_t c = entry.first;
                const JumpColumn& jump = entry.second;
                const auto value = [&](std::size_t j) { return table.value(j, c); };
                const double around = neighboursMedian(table, value, i);
                const double ratio = value(i) / around;
                if (!(ratio >= jump.smallest && ratio <= jump.largest) && std::isfinite(ratio))
                    jumped(c, value(i), around);
            }
            if (ped && pmax && pmin) {
                const auto value = [&](std::size_t j) { return table.value(j, *ped); };
                const double around = neighboursMedian(table, value, i);
                const double range = table.value(i, *pmax) - table.value(i, *pmin);
                if (value(i) - around > kLargestEndDiastolicJump * range)
                    jumped(*ped, value(i), around);
            }
            if (!jumps.empty())
                row.doubts.push_back({kJump, jumps + " around it"});
            if (std::string outside = contraction.doubt(table, i); !outside.empty())
                row.doubts.push_back({kContraction, std::move(outside)});
            if (std::string early = contraction.fillingDoubt(table, i); !early.empty())
                row.doubts.push_back({kFilling, std::move(early)});
            if (const auto again = riseAfterPeak(row, recording, channels);
                again && again->rise > kLargestRiseAgain * again->range) {
                row.doubts.push_back({kRiseAgain, "the pressure rises again by " + shortText(again->rise) +
                                                      (pressureUnit.empty() ? "" : " " + pressureUnit) +
                                                      " after the loop's peak: a spike or another beat"});
            }
            if (const std::int64_t missing = missingSamples(row, recording, channels, known); missing > 0)
                row.doubts.push_back(
                    {kMissing, countedText(static_cast<std::size_t>(missing), "missing sample") +
                                   " of pressure or volume"});
            else if (opensAfterMissing(row, recording, channels, known))
                row.doubts.push_back({kMissing, "opens right after missing samples of pressure or volume: "
                                                "its end-diastole may lie among them"});
            if (valueOf(table, i, sw) < 0.0)
                row.doubts.push_back({kNegativeWork, "negative stroke work"});
            if (const double volume = valueOf(table, i, vmin); volume < 0.0) {
                const std::string& unit = table.columns[*vmin].unit;
                row.doubts.push_back(
                    {kVolume, "Vmin " + shortText(volume) + (unit.empty() ? "" : " " + unit) + " below 0"});
            }
        }
    };
}

// The stretches without a readable ECG where loops open, named in the table's ecgDoubts.
void nameUnreadableStretches(LoopTable& table, const Recording& recording, const AnalysisChannels& channels,
                             std::span<const std::shared_ptr<const RWaveDetection>> rWaves) {
    table.ecgDoubts.clear();
    if (!channels.ecg || *channels.ecg >= recording.channelCount())
        return;
    const std::string ecg = "channel " + std::to_string(*channels.ecg + 1) + " " +
                            quotedForMessage(formatChannelHeader(recording.channels()[*channels.ecg]));
    for (std::size_t r = 0; r < rWaves.size(); ++r) {
        if (!rWaves[r])
            continue;
        const Record& record = recording.record(static_cast<std::int32_t>(r));
        for (const RWaveDetection::Stretch& stretch : rWaves[r]->unreadable) {
            std::vector<std::int64_t> loops;
            for (const LoopRow& row : table.rows)
                if (row.record == static_cast<std::int32_t>(r) && row.firstTick >= stretch.first &&
                    row.firstTick < stretch.end)
                    loops.push_back(row.loop);
            if (loops.empty())
                continue;
            const auto time = [&](Tick tick) {
                return roundedNumberText(record.startTime() +
                                         static_cast<double>(tick) / record.sampleRate()) +
                       " s";
            };
            const bool one = loops.size() == 1;
            std::string text =
                ecg + " cannot be read from " + time(stretch.first) + " to " + time(stretch.end);
            if (recording.recordCount() > 1)
                text += " of record " + std::to_string(r + 1);
            text += std::string(": ") + (one ? "loop " : "loops ") + loopListText(loops);
            if (rWaves[r]->checkedAgainstPressure)
                text += std::string(one ? " opens" : " open") + " at the pressure's beats there";
            else
                text += std::string(" there ") + (one ? "has" : "have") + " uncertain R waves";
            table.ecgDoubts.push_back(std::move(text));
        }
    }
}

} // namespace

void judgeLoops(LoopTable& table, const Recording& recording, const AnalysisChannels& channels,
                const MissingSamples* known, std::span<const std::shared_ptr<const RWaveDetection>> rWaves) {
    nameUnreadableStretches(table, recording, channels, rWaves);
    const LoopRangeJudge judge = loopJudge(table, recording, channels, known, rWaves);
    constexpr std::size_t kManyLoops = 2048;
    const std::size_t loops = table.rows.size();
    Workers* const workers = loops >= kManyLoops ? sharedWorkers() : nullptr;
    if (workers == nullptr) {
        judge(0, loops);
    } else {
        const std::size_t parts = workers->Parts();
        workers->Run(parts, [&](std::size_t p) { judge(loops * p / parts, loops * (p + 1) / parts); });
    }
    undefineRelationsOfImplausibleLoops(table);
}

void undefineRelationsOfImplausibleLoops(LoopTable& table) {
    // A relation that only a spike's or a gap's loops spread far enough is no relation of the heart's.
    // An uncertain R wave or a premature beat leaves the loop's values a beat's.
    undefineRelationsOfDoubtfulLoops(table, [](const LoopRow& row) {
        return std::any_of(row.doubts.begin(), row.doubts.end(),
                           [](const LoopDoubt& doubt) { return doubt.rule >= kEjection; });
    });
}

std::string doubtsText(const LoopRow& row) {
    std::string text;
    for (const LoopDoubt& doubt : row.doubts)
        text += (text.empty() ? "" : "; ") + doubt.text;
    return text;
}

std::string loopListText(const std::vector<std::int64_t>& loops) {
    std::string text;
    for (std::size_t i = 0; i < loops.size();) {
        std::size_t j = i;
        while (j + 1 < loops.size() && loops[j + 1] == loops[j] + 1)
            ++j;
        text += (text.empty() ? "" : ",") + std::to_string(loops[i]);
        if (j > i)
            text += "-" + std::to_string(loops[j]);
        i = j + 1;
    }
    return text;
}

namespace {

// The included loops with doubts, in order.
std::vector<std::int64_t> doubtedLoops(const LoopTable& table) {
    std::vector<std::int64_t> loops;
    for (const LoopRow& row : table.rows)
        if (!row.excluded && !row.doubts.empty())
            loops.push_back(row.loop);
    return loops;
}

} // namespace

std::string coarseSamplingNote(const LoopTable& table, const Recording& recording) {
    std::vector<std::vector<std::int64_t>> spans(static_cast<std::size_t>(recording.recordCount()));
    for (const LoopRow& row : table.rows)
        if (row.endTick > row.firstTick && row.record >= 0 && row.record < recording.recordCount())
            spans[static_cast<std::size_t>(row.record)].push_back(row.endTick - row.firstTick);
    std::vector<std::int32_t> coarse;
    std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
    double slowest = std::numeric_limits<double>::infinity();
    for (std::size_t r = 0; r < spans.size(); ++r) {
        std::vector<std::int64_t>& loops = spans[r];
        if (loops.empty())
            continue;
        const auto middle = loops.begin() + static_cast<std::ptrdiff_t>(loops.size() / 2);
        std::nth_element(loops.begin(), middle, loops.end());
        if (*middle >= kFewestSamplesALoop)
            continue;
        coarse.push_back(static_cast<std::int32_t>(r));
        fewest = std::min(fewest, *middle);
        slowest = std::min(slowest, recording.record(static_cast<std::int32_t>(r)).sampleRate());
    }
    if (coarse.empty())
        return {};
    // A rate that gives the loops a hundred samples or more: 1, 2 or 5 times a power of ten.
    const double asked = slowest * 100.0 / static_cast<double>(fewest);
    const double decade = std::pow(10.0, std::floor(std::log10(asked)));
    double rate = 10.0 * decade;
    for (const double step : {5.0, 2.0, 1.0})
        if (step * decade >= asked)
            rate = step * decade;
    std::string where;
    if (recording.recordCount() > 1) {
        std::vector<std::int64_t> numbers;
        for (const std::int32_t r : coarse)
            numbers.push_back(r + 1);
        where = (coarse.size() == 1 ? "in record " : "in records ") + loopListText(numbers) + " ";
    }
    const std::string which = fewest < kFewestSamplesForPoints
                                  ? "every parameter is"
                                  : "dP/dt max and min, dV/dt max and min, PowMax and Tau are";
    return "the loops " + where + "span " + std::to_string(fewest) + " samples (" +
           roundedNumberText(slowest) + " a second): " + which + " coarse at so few; record at " +
           roundedNumberText(rate) + " a second or more";
}

std::string implausibleLoopsWarning(const LoopTable& table) {
    const std::string text = implausibleLoopsText(table);
    if (text.empty())
        return {};
    const std::vector<std::int64_t> loops = doubtedLoops(table);
    return text + "; --exclude " + loopListText(loops) + " leaves " + (loops.size() == 1 ? "it" : "them") +
           " out";
}

std::string implausibleLoopsText(const LoopTable& table) {
    const ImplausibleLoops found = implausibleLoops(table);
    return found.loops.empty() ? std::string() : found.loops + " (" + found.reasons + ")";
}

ImplausibleLoops implausibleLoops(const LoopTable& table) {
    std::vector<std::int64_t> loops;
    std::vector<std::int64_t> byRule[kRules];
    for (const LoopRow& row : table.rows) {
        if (row.excluded || row.doubts.empty())
            continue;
        loops.push_back(row.loop);
        for (const LoopDoubt& doubt : row.doubts)
            if (byRule[doubt.rule].empty() || byRule[doubt.rule].back() != row.loop)
                byRule[doubt.rule].push_back(row.loop);
    }
    if (loops.empty())
        return {};
    std::string reasons;
    for (int rule = 0; rule < kRules; ++rule)
        if (!byRule[rule].empty())
            reasons += (reasons.empty() ? "" : "; ") + std::string(kRuleNames[rule]) + ": " +
                       loopListText(byRule[rule]);
    std::string numbers = loopListText(loops);
    for (std::size_t comma = numbers.find(','); comma != std::string::npos;
         comma = numbers.find(',', comma + 2))
        numbers.insert(comma + 1, " ");
    const bool one = loops.size() == 1;
    return {(one ? "loop " : "loops ") + numbers + (one ? " looks" : " look") + " implausible", reasons};
}

} // namespace Vantrel
