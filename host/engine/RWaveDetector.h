#pragma once

#include "host/engine/EventSeries.h"
#include "host/engine/SampleExpression.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vantrel {

/// The R waves of an ECG, one a beat, in the manner of Pan and Tompkins (1985): the QRS complexes
/// are told from the other waves and from artefacts by a baseline removed, an adaptive height and the
/// heart's own period, all taken from the signal, so that one ECG of a mouse, a rat, a pig or a human
/// needs no setting. Over one record's samples (sampleRate per second):
///  1. Baseline: the median of each kBaselineWindow seconds, joined by straight lines between the
///     windows' centres, is taken off (baseline wander; a spike or a burst of artefact moves no median).
///  2. Heights: the typical height above the baseline is the median over the windows of their largest
///     excursion above it; below it likewise; c is the larger.
///  3. Period: over the first kPeriodStretch seconds, the peaks either way (as in step 4) are events,
///     a run of them closer than kCluster seconds one event as high as its highest (a QRS complex, a
///     burst of artefact); the lags between events of a like height (within kLikeHeight times each
///     other) are counted in bins of 1 / kLagBinRate seconds and summed over kLagSpread seconds
///     either side; the period is the shortest lag, of kShortestBeat to kLongestBeat seconds, whose count
///     peaks at kPeriodPeak of the largest or more (a beat's waves recur at the period; an artefact
///     twice the R wave is not like it, and artefacts in a few beats recur only at multiples of it).
///  4. Candidates: the peaks of the host's peak detector over the excursion, with a height of
///     kCandidateRise times the typical height (the QRS, the other waves, artefacts); steps 4 to 6
///     run upward and downward, and the R waves point the way whose beats' tallest peaks (step 6's
///     typical R wave) are the taller: a lead that shows them downward is read turned over.
///  5. One a beat: of the candidates within kSeparation periods of each other one is kept (a T or
///     P wave lies closer to its R wave, a premature beat up to 45 % early further from the one
///     before).
///  6. Artefacts: of the candidates that recur a period later or earlier at a like height (within
///     kLikeHeight times each other: a beat's waves do, an artefact seldom), the tallest of each beat (as
///     step 5) give the typical R wave, their median height; a candidate taller than kTallest or smaller than
///     kSmallest times it is no R wave (an artefact twice the R wave, a T wave). Step 5 runs again over the
///     others, keeping of each beat's one that recurs, else the one nearest the typical R wave's height, so
///     that an R wave beside an artefact stays.
/// Each R wave is at the tick of its largest sample, with that sample's value. Samples that are not
/// finite are passed over. Without a period (fewer than about three beats) step 5 keeps every
/// candidate. Artefacts that recur with the heart's own period (one in every beat) are taken for R waves.
std::vector<EventSeries::Event> findRWaves(std::span<const float> samples, double sampleRate);

inline constexpr double kBaselineWindow = 1.0; // s
inline constexpr double kShortestBeat = 0.06;  // s: 1000 beats a minute
inline constexpr double kLongestBeat = 2.5;    // s: 24 beats a minute
inline constexpr double kLagBinRate = 250.0;   // per second
inline constexpr double kCluster = 0.010;      // s
inline constexpr double kLagSpread = 0.008;    // s
inline constexpr double kPeriodSpread = 0.04;
inline constexpr double kLikeHeight = 1.5;
inline constexpr double kPeriodStretch = 60.0; // s
inline constexpr double kPeriodPeak = 0.6;
inline constexpr double kCandidateRise = 0.2;
inline constexpr double kSeparation = 0.55;
inline constexpr double kTallest = 1.8;
inline constexpr double kSmallest = 0.4;

/// "RWaveDet(signal)" over one record: the R waves findRWaves finds in the signal, once the record
/// is complete (none while it is being sampled). The recording must outlive it.
class RWaveSeries : public EventSeries {
public:
    RWaveSeries(const Recording& recording, std::shared_ptr<const SampleExpression> signal,
                std::int32_t record);

    void update() override;
    Tick settledBefore() const override;

private:
    const Recording& mRecording;
    std::shared_ptr<const SampleExpression> mSignal;
    std::int32_t mRecord;
    bool mComplete = false;
};

} // namespace Vantrel
