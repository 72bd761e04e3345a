/*
 * Reduces the samples an analysis reads to a 64-bit mark, compares that mark with the one kept in
 * settings, and words the outcome for the user. The mark feeds both the choice of a fate for the
 * left-out loops and the note on a kept stretch, so the two agree on what counts as another
 * recording. The fate then selects the sentence. Nothing is stored here: each function works from
 * its arguments alone.
 */
#include "host/session/KeptLeftOut.h"

#include "host/recording/TextCells.h"
#include "host/session/LoopPlausibility.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Vantrel {

namespace {

// FNV-1a over 32-bit words: the offset basis and prime of its 64-bit form.
constexpr std::uint64_t kBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kPrime = 0x100000001b3ull;

// Running hash whose result depends on the order of the words added. It takes 32 bits per step
// where byte-wise FNV-1a takes 8, so its values differ from that hash's. A change to the step, the
// word order or the constants makes marks already kept compare as another recording.
class Mark {
public:
    void add(std::uint32_t word) { mValue = (mValue ^ word) * kPrime; }
    void add(std::uint64_t word) {
        // Low half first, by shifts and not by memory layout, so the mark does not depend on byte
        // order.
        add(static_cast<std::uint32_t>(word));
        add(static_cast<std::uint32_t>(word >> 32));
    }
    // A hash that happens to be 0 is given as 1.
    std::uint64_t value() const { return mValue == 0 ? 1 : mValue; }

private:
    std::uint64_t mValue = kBasis;
};

// Expands the ranges, both ends included, and lets loopListText join consecutive numbers again:
// 1-2 and 3-3 come out as "loops 1-3", a lone 5-5 as "loop 5".
std::string loopsText(const std::vector<LoopRange>& ranges) {
    std::vector<std::int64_t> loops;
    for (const LoopRange& range : ranges)
        for (std::int64_t loop = range.first; loop <= range.last; ++loop)
            loops.push_back(loop);
    return (loops.size() == 1 ? "loop " : "loops ") + loopListText(loops);
}

} // namespace

std::uint64_t recordingMark(const Recording& recording, const AnalysisChannels& channels) {
    // Records without samples at the end hold nothing a file keeps (Save Recording As leaves them out).
    std::int32_t records = recording.recordCount();
    while (records > 0 && recording.record(records - 1).tickCount() == 0)
        --records;
    Mark mark;
    // Pressure goes in whole before volume, by role and not by channel number; that is why
    // reordered channels leave the mark alone.
    for (const std::size_t channel : {channels.pressure, channels.volume}) {
        for (std::int32_t r = 0; r < records; ++r) {
            const Record& record = recording.record(r);
            // Period and count go in ahead of the samples, so equal samples at another rate, or
            // divided differently among records, are hashed as different input.
            mark.add(std::bit_cast<std::uint64_t>(record.tickPeriod()));
            mark.add(static_cast<std::uint64_t>(record.tickCount()));
            for (const float sample : record.samples(channel))
                mark.add(std::isnan(sample) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(sample));
        }
    }
    return mark.value();
}

KeptLeftOutFate keptLeftOutFate(std::optional<std::uint64_t> kept, std::uint64_t here, bool sameLoops) {
    // The recording is compared first: on another recording, loops that happen to match still
    // count for nothing. Without a kept mark this cannot be told, and sameLoops alone decides.
    if (kept && *kept != here)
        return KeptLeftOutFate::OtherRecording;
    if (!sameLoops)
        return KeptLeftOutFate::OtherLoops;
    return kept ? KeptLeftOutFate::LeftOut : KeptLeftOutFate::LeftOutUnmarked;
}

std::string keptLeftOutText(const std::vector<LoopRange>& loops, KeptLeftOutFate fate) {
    const std::string named = "the settings leave out " + loopsText(loops);
    const std::string leftOut =
        " (unchecked in the loop view when they were saved): marked excluded, and left out of the summary "
        "and the relations";
    switch (fate) {
    case KeptLeftOutFate::LeftOut:
        return named + leftOut;
    case KeptLeftOutFate::LeftOutUnmarked:
        return named + leftOut +
               "; the settings do not say which recording they were saved with (an earlier version "
               "saved them): check that it was this one";
    case KeptLeftOutFate::OtherLoops:
        return named + " of the loops they were saved with, but this analysis found other loops: every loop "
                       "is included";
    case KeptLeftOutFate::OtherRecording:
        break;
    }
    return named + " of the recording they were saved with, and this is another recording: every loop is "
                   "included";
}

std::optional<std::string>
keptStretchText(const Recording& recording,
                const std::optional<std::pair<HostTickPosition, HostTickPosition>>& region,
                std::optional<std::uint64_t> kept, std::uint64_t here) {
    // An empty recording must leave here: the clamp below would otherwise get an upper bound of
    // -1, under its lower one.
    if (!region || !kept || *kept == here || recording.recordCount() == 0)
        return std::nullopt;
    const std::int32_t records = recording.recordCount();
    if (region->first.record >= records)
        return "the settings analysed a stretch from record " + std::to_string(region->first.record + 1) +
               " of another recording, which this recording lacks (it has " +
               countedText(static_cast<std::size_t>(records), "record") + ")";
    const bool several = records > 1;
    std::string text =
        "the settings analysed a stretch of another recording: here it is taken at the same samples "
        "from the record's start, ";
    const auto at = [&](const HostTickPosition& position) {
        // The printed number is the one asked for, but a record beyond the last borrows the last
        // one's clock. With one record starting at 0 s and a period of 0.001 s, tick 4345 reads
        // "4.345 s".
        const Record& record = recording.record(std::clamp<std::int32_t>(position.record, 0, records - 1));
        return (several ? std::to_string(position.record + 1) + ":" : std::string()) +
               roundedNumberText(record.startTime() +
                                 static_cast<double>(position.tick) * record.tickPeriod()) +
               " s";
    };
    text += at(region->first) + " to " + at(region->second);
    // Returning here also keeps the lookup below within the records there are.
    if (region->second.record >= records)
        return text + ", in a record this recording lacks (it has " + std::to_string(records) + ")";
    const Record& last = recording.record(region->second.record);
    // The end tick is excluded, so one equal to the tick count still fits: of 1000 ticks, 1000
    // passes and 1001 gets the note.
    if (region->second.tick > static_cast<LONG>(last.tickCount()))
        text +=
            ", past the record's end at " +
            roundedNumberText(last.startTime() + static_cast<double>(last.tickCount()) * last.tickPeriod()) +
            " s";
    return text;
}

} // namespace Vantrel
