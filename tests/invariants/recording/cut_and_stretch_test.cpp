// A recording cut anywhere in a beat, and a stretch of it analysed from anywhere in a beat, give the
// whole recording's loops: each loop starts where the whole recording's loop at that beat starts
// and has its values, or is named implausible; none of the whole recording's loops within it is
// lost but the first and the last.

#include "LoopComparison.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Vantrel::Invariants {
namespace {

constexpr int kOffsets = 10;

// The samples are the whole recording's, so are the values where the loop is the same: float
// rounding only (the loop's sums are taken in the same order).
constexpr double kSameSamples = 1e-9;

class AcrossABeat : public ::testing::TestWithParam<GeneratedCase> {
protected:
    void SetUp() override {
        recording.emplace(generatedRecording(GetParam().params));
        whole = analyzed(*recording, kChannels);
        ASSERT_GT(whole.rows.size(), 8u);
        // The beat a third of the way in, its systolic peak, and a stretch of half the recording.
        const LoopRow& beat = whole.rows[whole.rows.size() / 3];
        first = static_cast<Tick>(beat.firstTick);
        end = static_cast<Tick>(beat.endTick);
        const auto pressure = recording->record(0).samples(0);
        peak = static_cast<Tick>(std::max_element(pressure.begin() + first, pressure.begin() + end) -
                                 pressure.begin());
        length = recording->record(0).tickCount() / 2;
    }

    // The start of the k-th of kOffsets stretches across the beat: half of them on its upstroke, from
    // its foot to its peak, where a stretch cuts the beat's end-diastole away; the others from the
    // peak to the next foot.
    Tick offset(int k) const {
        constexpr int kHalf = kOffsets / 2;
        return k < kHalf ? first + (peak - first) * k / kHalf : peak + (end - peak) * (k - kHalf) / kHalf;
    }

    // Each variant's loops against the whole recording's, analysed with the same channels.
    void expectTheWholeRecordingsLoops(const AnalysisChannels& channels, bool cut) {
        const LoopTable wholeLoops = analyzed(*recording, channels);
        for (int k = 0; k < kOffsets; ++k) {
            const Tick start = offset(k), end = start + length;
            SCOPED_TRACE((cut ? "cut from tick " : "stretch from tick ") + std::to_string(start) + " to " +
                         std::to_string(end));
            LoopTable loops;
            if (cut) {
                Recording part = cutRecording(*recording, start, end);
                loops = analyzed(part, channels);
            } else {
                loops = analyzed(*recording, channels, stretchOf(start, end));
            }
            EXPECT_GT(loops.rows.size(), 2u);
            for (const std::string& difference :
                 differences(wholeLoops, loops, {cut ? start : 0, start, end, sameValue, kSameSamples}))
                ADD_FAILURE() << difference;
        }
    }

    static constexpr AnalysisChannels kChannels{0, 1, std::nullopt};
    static constexpr AnalysisChannels kFromTheEcg{0, 1, 2};
    std::optional<Recording> recording;
    LoopTable whole;
    Tick first = 0, peak = 0, end = 0, length = 0;
};

TEST_P(AcrossABeat, ARecordingCutThereGivesTheWholeRecordingsLoopsOrNamesThem) {
    expectTheWholeRecordingsLoops(kChannels, true);
}

TEST_P(AcrossABeat, AStretchStartingThereGivesTheWholeRecordingsLoopsOrNamesThem) {
    expectTheWholeRecordingsLoops(kChannels, false);
}

// With end-diastole from the ECG the loops open at the R waves, which a cut or a stretch must not move.
TEST_P(AcrossABeat, FromTheEcgACutOrAStretchStartingThereGivesTheWholeRecordingsLoopsOrNamesThem) {
    expectTheWholeRecordingsLoops(kFromTheEcg, true);
    expectTheWholeRecordingsLoops(kFromTheEcg, false);
}

INSTANTIATE_TEST_SUITE_P(Generated, AcrossABeat, ::testing::ValuesIn(generatedCases()),
                         [](const auto& info) { return caseName(info.param); });

} // namespace
} // namespace Vantrel::Invariants
