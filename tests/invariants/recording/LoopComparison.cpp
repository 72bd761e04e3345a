/*
 * Generates the recordings, analyses them and compares two loop tables for the invariant tests. A
 * test takes a case's parameters to generatedRecording(), may cut or convert the result, sends the
 * whole and the variant through analyzed(), and hands both tables to differences(). That function
 * pairs loops by their first tick and leaves the values of a pair to firstDifference(), which
 * scales the whole recording's value by the column's factor. Rows with a doubt are excused, so the
 * tables have to be judged before they are compared.
 */
#include "LoopComparison.h"

#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/LoopPlausibility.h"
#include "host/simulation/Simulation.h"
#include "tests/host/session/LoadedModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vantrel::Invariants {

namespace {

using Animal = PvSim::SimParams::Animal;

// As a catheter records: noise on every channel, an atrial kick (in the large animal ending before
// the R wave, so that the pressure rests on a plateau), a premature beat every few beats.
PvSim::SimParams realistic(Animal animal, double duration) {
    PvSim::SimParams params = PvSim::SimParams::occlusionPreset(animal);
    params.duration = duration;
    params.atrialKick = 4.0;
    params.pressureNoise = 0.4;
    params.volumeNoise = animal == Animal::LargeAnimal ? 500.0 : animal == Animal::Rat ? 1.0 : 0.3;
    params.ecgNoise = 0.03;
    params.ectopicBeat = 5;
    params.ectopicEvery = 9;
    if (animal == Animal::LargeAnimal) {
        // A lead of 0.12 and a duration of 0.1 leave 0.02 between the end of the kick and the R
        // wave.
        params.atrialKickLead = 0.12;
        params.atrialKickDuration = 0.1;
    }
    return params;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Gives the number of columns when no column has the name; callers have to test for that before
// using the index.
std::size_t columnNamed(const LoopTable& table, const std::string& name) {
    const auto found = std::find_if(table.columns.begin(), table.columns.end(),
                                    [&](const NamedColumn& c) { return c.name == name; });
    return static_cast<std::size_t>(found - table.columns.begin());
}

// NaN matches NaN and nothing else. The tolerance is relative to the expected value, but not to
// less than 1e-3: at 1e-4 an expected 70 may be off by 0.007, and an expected 0 by 1e-7.
bool near(double expected, double actual, double tolerance) {
    if (std::isnan(expected) || std::isnan(actual))
        return std::isnan(expected) && std::isnan(actual);
    return std::abs(actual - expected) <= tolerance * std::max(std::abs(expected), 1e-3);
}

// The first column whose value differs, as "Ped 70.5 where the whole recording has 6.62"; empty when
// none does.
std::string firstDifference(const LoopTable& whole, std::size_t w, const LoopTable& variant, std::size_t v,
                            const Comparison& how) {
    for (std::size_t c = 0; c < variant.columns.size(); ++c) {
        const std::optional<double> factor = how.factor(variant.columns[c]);
        const std::size_t wc = columnNamed(whole, variant.columns[c].name);
        // Skips a column that the factor rules out or that the whole recording's table lacks.
        if (!factor || wc == whole.columns.size())
            continue;
        // With volumes in mL instead of uL the factor of a volume is 0.001, so a stroke volume of
        // 20 is expected as 0.02.
        const double expected = whole.value(w, wc) * *factor;
        const double actual = variant.value(v, c);
        if (!near(expected, actual, how.tolerance))
            return variant.columns[c].name + " " + number(actual) + " where the whole recording has " +
                   number(expected);
    }
    return {};
}

} // namespace

const std::vector<GeneratedCase>& generatedCases() {
    // Built on the first call and kept, so the reference stays valid. The tests ask for more than
    // 8 loops from each case, which the durations have to allow.
    static const std::vector<GeneratedCase> cases{{"mouse", realistic(Animal::Mouse, 4.0)},
                                                  {"rat", realistic(Animal::Rat, 5.0)},
                                                  {"large animal", realistic(Animal::LargeAnimal, 14.0)}};
    return cases;
}

std::string caseName(const GeneratedCase& c) {
    std::string name = c.name;
    // Test names may not contain spaces: "large animal" becomes "largeanimal".
    std::erase(name, ' ');
    return name;
}

Recording generatedRecording(const PvSim::SimParams& params) {
    return PvSim::simulate(params).recording;
}

// Needs 0 <= first <= end <= the record's tick count, as the bounds go unchecked into the
// iterators. The samples are copied and the ticks count from 0 again, which is why a cut is
// compared with a shift of first, and a stretch, which keeps its ticks, with 0.
Recording cutRecording(const Recording& recording, Tick first, Tick end) {
    const Record& record = recording.record(0);
    std::vector<std::vector<float>> columns;
    for (std::size_t c = 0; c < recording.channelCount(); ++c) {
        const auto samples = record.samples(c);
        columns.emplace_back(samples.begin() + first, samples.begin() + end);
    }
    Recording cut(recording.channels());
    cut.addRecord(Record(record.tickPeriod(), columns));
    return cut;
}

Stretch stretchOf(Tick first, Tick end) {
    return {HostTickPosition{0, first}, HostTickPosition{0, end}};
}

LoopTable analyzed(Recording& recording, const std::optional<AnalysisChannels>& channels,
                   const std::optional<Stretch>& stretch) {
    DocumentLoopAnalyzer analyzer(Testing::loadedModule());
    AnalysisRequest request;
    request.channels = channels ? *channels : chooseChannels(recording, ChannelRequest{});
    request.selection = stretch;
    AnalysisOutcome outcome = analyzer.analyze(recording, request);
    judgeLoops(outcome.table, recording, outcome.channels, nullptr, outcome.rWaves);
    // The table is a member of a local, which a plain return would copy; hence the move.
    return std::move(outcome.table);
}

std::optional<double> sameValue(const NamedColumn& column) {
    if (column.name == "PVA" || column.name == "PE" || column.name == "CE")
        return std::nullopt;
    return 1.0;
}

// Works in two passes: first each loop of the variant looks for its counterpart, then the whole
// recording's loops that found none are searched for those that should have been there.
std::vector<std::string> differences(const LoopTable& whole, const LoopTable& variant,
                                     const Comparison& how) {
    std::vector<std::string> found;
    std::vector<bool> matched(whole.rows.size(), false);
    for (std::size_t v = 0; v < variant.rows.size(); ++v) {
        const LoopRow& row = variant.rows[v];
        // In a cut from tick 1200 a loop at tick 35 stands for tick 1235, and pairs with a loop
        // that starts at 1234 to 1236.
        const std::int64_t tick = row.firstTick + how.shift;
        const auto w = std::find_if(whole.rows.begin(), whole.rows.end(), [&](const LoopRow& candidate) {
            return std::abs(candidate.firstTick - tick) <= 1;
        });
        const std::string where = "loop " + std::to_string(row.loop) + " at tick " + std::to_string(tick);
        if (w == whole.rows.end()) {
            if (row.doubts.empty())
                found.push_back(where + ": no loop of the whole recording starts there, none named");
            continue;
        }
        const auto index = static_cast<std::size_t>(w - whole.rows.begin());
        // Set before the values are compared, so a loop that differs is reported for its values or
        // excused by its doubt, but not called missing as well.
        matched[index] = true;
        if (const std::string differs = firstDifference(whole, index, variant, v, how);
            !differs.empty() && row.doubts.empty())
            found.push_back(where + ": " + differs + ", not named");
    }
    std::vector<std::size_t> inside;
    // Takes loops that lie wholly within the variant's ticks; one whose end is not after its start
    // does not count.
    for (std::size_t w = 0; w < whole.rows.size(); ++w)
        if (whole.rows[w].firstTick >= how.first && whole.rows[w].endTick <= how.end &&
            whole.rows[w].endTick > whole.rows[w].firstTick)
            inside.push_back(w);
    // Of five loops inside, the middle three are checked. Writing k + 1 < size() rather than k <
    // size() - 1 keeps an empty list from wrapping the unsigned size around.
    for (std::size_t k = 1; k + 1 < inside.size(); ++k)
        if (!matched[inside[k]])
            found.push_back("the whole recording's loop " + std::to_string(whole.rows[inside[k]].loop) +
                            " at tick " + std::to_string(whole.rows[inside[k]].firstTick) + " is missing");
    return found;
}

} // namespace Vantrel::Invariants
