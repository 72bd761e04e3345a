/*
 * Puts the outcome of an analysis into one line of advice. analysisNote hands an outcome without
 * loops to noLoopsNote, which returns the first cause that applies; with loops it starts from
 * their number and appends, after semicolons, what the checks on beats, units, sampling,
 * plausibility and relations have to say. ecgUnreadable tells an ECG that could not be read from
 * one that merely shows no R waves. The functions work from the outcome and recording passed in
 * and change neither.
 */
#include "host/session/AnalysisNote.h"

#include "host/session/ChannelChoice.h"

#include "host/recording/TextCells.h"
#include "host/session/BeatAdvice.h"
#include "host/session/LoopPlausibility.h"
#include "host/session/RelationReport.h"

#include <algorithm>
#include <cmath>

namespace Vantrel {

namespace {

std::string namedChannel(const Recording& recording, std::size_t channel) {
    return "channel " + std::to_string(channel + 1) + " " +
           quotedForMessage(formatChannelHeader(recording.channels().at(channel)));
}

// The order of the tests matters: a recording without samples, an empty or short stretch and an
// unreadable ECG can all leave R waves or pressure peaks missing, so they are ruled out before
// those are blamed. The last return is what remains when end-diastole comes from the pressure.
std::string noLoopsNote(const AnalysisOutcome& outcome, const Recording& recording,
                        std::optional<std::size_t> rWaves) {
    const AnalysisChannels& channels = outcome.channels;
    // A new recording before (or just as) sampling starts: nothing to find loops in, whatever the
    // settings or the selection (there is nothing to select yet).
    if (!recording.holdsSamples())
        return recording.sampling()
                   ? "No loops yet: no samples have come in"
                   : "No loops: the recording has no samples yet; start sampling (File > Start Sampling), "
                     "with Tarvik > Analyze while sampling on to find the loops as they come in";
    // While sampling, the stretch analysed grows: its length says nothing yet.
    const decltype(outcome.region) region = recording.sampling() ? std::nullopt : outcome.region;
    // The workflow's Sampling step on a recording of its own analyses what sampling adds: from the
    // record after the last.
    if (region && region->first.record >= recording.recordCount())
        return "No loops yet: in the workflow's Sampling step the stretch analysed begins after the "
               "recording's end, where sampling adds its next record; go on to a later step to analyse "
               "what is recorded";
    if (region && region->first.record == region->second.record && region->first.tick == region->second.tick)
        return "No loops: the stretch analysed is empty, as nothing was selected on the Strev View; select "
               "the stretch to analyse, or analyse the whole channel (Tarvik > Settings...)";
    if (const std::optional<ShortStretch> stretch =
            region ? shortStretch(recording, channels.pressure, *region) : std::nullopt)
        return "No loops: the " + roundedNumberText(stretch->length) +
               " s selected holds less than two beats (" + roundedNumberText(stretch->period) +
               " s each); select a longer stretch, or analyse the whole channel (Tarvik > Settings...)";
    if (channels.ecg) {
        const std::string ecg = namedChannel(recording, *channels.ecg);
        // Asked before the R-wave count, as an unreadable ECG has no R waves either and would
        // otherwise be reported as simply showing none.
        if (const std::string why = ecgUnreadable(outcome, recording); !why.empty())
            return "No loops: " + ecg + " cannot be read: " + why +
                   "; find end-diastole from the pressure (Tarvik > Settings...)";
        // A count that was not given is taken as zero, so below this test *rWaves is set and not
        // zero.
        if (rWaves.value_or(0) == 0)
            return "No loops: no R waves were found in " + ecg +
                   "; check that it is this heart's ECG, or find end-diastole from the pressure "
                   "(Tarvik > Settings...)";
        // The ECG has R waves here, yet none opened a loop. A single one cannot, as no next R wave
        // closes the loop; several may lie outside the stretch, since rWaves counts over the whole
        // recording.
        const std::string waves = *rWaves == 1
                                      ? "the only R wave of " + ecg + " opens"
                                      : "the " + std::to_string(*rWaves) + " R waves of " + ecg + " open";
        return "No loops: " + waves +
               " no loop in the stretch analysed (a loop runs from one R wave to the next); analyse the "
               "whole channel or a longer selection";
    }
    return "No loops: " + namedChannel(recording, channels.pressure) +
           " rises less than the minimum peak height in its beats; check that it is the left-ventricular "
           "pressure and lower the minimum peak height (Tarvik > Settings...)";
}

// What to try where the loops are too few for the pressure's beats.
std::string fewLoopsAdvice(const AnalysisOutcome& outcome, const Recording& recording,
                           const PressureBeats& beats, std::int32_t records) {
    // With end-diastole from the pressure, a minimum period that skips beats is looked for first;
    // when skippingInterval gives none, the advice falls through to the peak height at the end.
    if (!outcome.channels.ecg)
        if (const std::optional<double> interval = skippingInterval(outcome.table, beats))
            return skippingText(*interval, beats) + "; a minimum period of " +
                   roundedNumberText(suggestedMinPeriod(beats)) + " s finds them (Tarvik > Settings...)";
    // A loop runs from one R wave to the next, so each record is reckoned to have one R wave more
    // than loops: 10 loops in 2 records make 12. "Of them" refers to the beats that analysisNote
    // names just before this text.
    if (outcome.channels.ecg)
        return namedChannel(recording, *outcome.channels.ecg) + " shows R waves at only " +
               std::to_string(outcome.table.rows.size() + static_cast<std::size_t>(records)) +
               " of them; check that it is this heart's ECG, or find end-diastole from the pressure "
               "(Tarvik > Settings...)";
    return "the pressure " + risesText(beats, recording.channels().at(outcome.channels.pressure).unit) +
           "; a minimum peak height of " + roundedNumberText(beats.suggestedPeakHeight()) +
           " finds them (Tarvik > Settings...)";
}

} // namespace

std::string ecgUnreadable(const AnalysisOutcome& outcome, const Recording& recording) {
    const std::optional<std::size_t> ecg = outcome.channels.ecg;
    // True only if each record's detection is there, without waves and with an unreadable stretch.
    // A record that readRWaves skipped holds a null pointer and makes this false. The test for an
    // empty list is needed because all_of is true for one.
    const bool unread =
        ecg && !outcome.rWaves.empty() &&
        std::all_of(outcome.rWaves.begin(), outcome.rWaves.end(),
                    [](const std::shared_ptr<const RWaveDetection>& detection) {
                        return detection && detection->waves.empty() && !detection->unreadable.empty();
                    });
    if (!unread)
        return {};
    // One finite sample in any record is enough to blame noise; NaN and infinity do not count. A
    // record with too few channels is passed over before its samples are asked for.
    for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
        const Record& record = recording.record(r);
        if (*ecg < record.channelCount() && record.samplesKept(*ecg)) {
            const std::span<const float> samples = record.samples(*ecg);
            if (std::any_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); }))
                return "no R wave stands out of its noise";
        }
    }
    return "it holds no samples";
}

std::string analysisNote(const AnalysisOutcome& outcome, const Recording& recording,
                         std::optional<std::size_t> rWaves, const PressureBeats* beats) {
    const LoopTable& table = outcome.table;
    if (table.rows.empty())
        return noLoopsNote(outcome, recording, rWaves);
    std::string note = countedText(table.rows.size(), "loop");
    // Loops left out (unchecked, or by the settings) as the table's summary counts them.
    if (const std::size_t included = table.includedCount(); included < table.rows.size())
        note += ", " + std::to_string(included) + " included";
    // Without beats there is nothing to compare the loops with, and while sampling both are still
    // growing.
    if (beats != nullptr && !recording.sampling()) {
        // Both end records count: a stretch from record 1 to record 3 spans 3. fewLoopsAdvice
        // needs this number for its count of R waves.
        const std::int32_t records = outcome.region
                                         ? outcome.region->second.record - outcome.region->first.record + 1
                                         : recording.recordCount();
        if (fewLoops(table.rows.size(), *beats, records))
            note += "; only " + countedText(table.rows.size(), "loop") + " for " +
                    std::to_string(beats->count) +
                    " beats: " + fewLoopsAdvice(outcome, recording, *beats, records);
    }
    // A channel whose unit does not fit its role, or that has none, shows numbers in a unit they are not.
    for (const std::string& warning : channelUnitWarnings(recording, outcome.channels))
        note += "; " + warning;
    if (const std::string coarse = coarseSamplingNote(table, recording); !coarse.empty())
        note += "; " + coarse;
    // What to do comes before the reasons, which a narrow status line may cut.
    const ImplausibleLoops doubts = implausibleLoops(table);
    if (!doubts.loops.empty()) {
        // Chooses between "it" and "them" by the wording of the list, so a change to how
        // implausibleLoops begins its text must keep "loop " for a single loop.
        const bool one = doubts.loops.starts_with("loop ");
        note += "; " + doubts.loops +
                (one ? ", unchecking it in the loop view leaves it out"
                     : ", unchecking them in the loop view leaves them out");
    }
    for (const std::string& doubt : table.ecgDoubts)
        note += "; " + doubt;
    // The words `vantrel analyze` warns with.
    for (const std::string& relations : relationNotes(table))
        note += "; " + relations;
    // The relations the command line's table calls not defined, which the module's views still draw.
    for (const std::string& undefined : undefinedRelations(table.relations))
        note += "; " + undefined;
    if (!doubts.loops.empty())
        note += "; what looks implausible: " + doubts.reasons;
    return note;
}

} // namespace Vantrel
