#pragma once

#include "host/engine/EventSeries.h"
#include "host/engine/SampleExpression.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace Vantrel {

/// What the detector knows of one R wave beyond its place: why it may be off (the first reason found),
/// or that it is a premature beat, which is no doubt of its place.
struct RWaveNote {
    enum class Kind : std::uint8_t {
        Certain,
        Unreadable,      // in a stretch without a readable ECG: placed at its pressure beat, if any
        NoRWave,         // the ECG shows no R wave at a pressure beat: placed where the pressure puts it
        UnlikeQrs,       // its QRS is unlike the others (distorted, or another wave's)
        BesideQrs,       // something beside its QRS made the ECG's extreme
        Noise,           // the ECG's noise may move its peak by ms or more
        PressureLater,   // its pressure beat comes ms later than its usual delay from the R wave
        PressureEarlier, // its pressure beat comes ms earlier than that
        NoPressureBeat,  // no pressure beat of its own where the pressure shows its beats
        Premature,       // a premature beat: ms after the R wave before, usual ms the rhythm's interval
    };
    Kind kind = Kind::Certain;
    float ms = 0.0f;
    float usual = 0.0f;

    /// Whether the wave's place is in doubt.
    bool uncertain() const { return kind != Kind::Certain && kind != Kind::Premature; }
    bool operator==(const RWaveNote&) const = default;
};

/// The R waves of an ECG, one a beat, found in the manner of Pan and Tompkins (1985) on a
/// band-limited energy signal and placed on the recorded samples; the heart's time scale is taken
/// from the signal (and from the pressure's beats where they are given), so that one ECG of a mouse,
/// a rat, a pig or a human, at 250 Hz to 20 kHz and 40 to 800 beats a minute, needs no setting. Over
/// one record's samples:
///  1. Period: the heart's period P is the median interval of the pressure's beats where there are
///     kLeastBeats of them; otherwise, for each QRS width of kWidths, the energy of steps 2 and 3
///     over the first kPeriodStretch seconds, and the lag within a factor of two of the period that
///     width suggests (and within kShortestBeat .. kLongestBeat) at which its peaks of a like height
///     recur (recurringLag); of these the shortest that recurs nearly as well as the best. The QRS
///     width q is then kWidthPerPeriod of P, within kNarrowest .. kWidest.
///  2. Band: the samples (a missing one taken as the last before it) averaged down to about
///     kSamplesPerWidth a QRS width, mains hum (50 and 60 Hz) notched out forward and back where the
///     low pass does not span a cycle of it, and the band of a QRS of width q kept: two averages of
///     kLowPassWidth q, less two of kBaselineWidth q.
///  3. Energy: the band's slope squared, averaged over kIntegration q (the moving-window integral).
///  4. QRS: the energy's peaks taken in turn against adaptive signal and noise levels: a peak above
///     the noise level plus kThreshold of the gap between them is a QRS, unless it lies within the
///     refractory period (kRefractory q, at least kRefractoryPart of the expected interval) of the
///     QRS before, or within kTWaveReach q (at most kTWavePart of the interval) with a slope less
///     than kTWaveSlope of that one's (a T wave); each QRS moves the signal level (by no more than
///     kLevelCap times it), each other peak the noise level, kLevelStep of the way. When no QRS comes
///     for kSearchBack expected intervals (the mean of the last kRecentBeats of the rhythm), the
///     tallest peak since the last QRS above half the threshold is taken (search-back). The levels
///     start from the whole record: the median of each period's tallest peak, and at most
///     kNoiseStart of it the others'. A period few of the intervals lie near (within kNearPeriod)
///     is taken again from them, once, unless it came from the pressure.
///  5. R peak: the samples about each QRS less a straight baseline (and hum, where 50 or 60 Hz stands
///     out of the frequencies beside it over the first kPeriodStretch seconds) fitted to those farther
///     out; the extreme the way the lead shows its R waves (the way of the larger median extreme).
///     A complex unlike the typical QRS (the median one, by correlation), or far taller (kTallestWave) or
///     smaller (kSmallestWave) than the typical R wave, or far narrower (kNarrowestPart), that comes
///     early where the complexes about it keep the rhythm, is an artefact and dropped. A QRS whose
///     samples within 1.5 q of it run past the record's first or last sample gives no R wave
///     (its beat is not wholly recorded), though it still tells its samples from the quiet ones.
///  6. Doubt: the typical R wave at the recorded rate is made of the R peaks (RPeakShape). Where the
///     ECG's noise from sample to sample can lift a sample kOffTime or a sample (the larger) from the R
///     peak above it, each R peak is placed where the shape fits best within reach of its extreme (a
///     matched filter), with the chance, by the shape, that the noise put it off. An R wave is doubted
///     whose extreme lies off the band's own peak by more than kPlacementTolerance q beyond the typical
///     offset (something beside the QRS made the extreme; where the extreme holds), or whose QRS the
///     shape does not fit as it fits the others (likeTypical). Where the pressure's beats are given
///     (where each rise crosses its middle, between the samples), the R waves are checked against
///     them (checkAgainstPressure); on a noisy ECG the shape is first made again, kShapePasses times,
///     of the places the pressure gives the R waves (expectedRWaves, of the beats the shape takes); where
///     that shape is taller the other way (the noise hid the lead's way from the beats' extremes), the R
///     waves are found again that way. A wave beyond the pressure's beats keeps the ECG's own doubt.
///  7. Unreadable: a stretch of at least kUnreadableBeats periods whose every period is missing,
///     flat (its band's energy below kFlatEnergy of the QRS's) or noise (its energy outside the QRS
///     complexes above kNoiseEnergy of the QRS's) has no readable ECG; its R waves are uncertain. On
///     a noisy ECG a stretch whose R waves the shape and the pressure place after all is readable;
///     where the shape made of the pressure's places shows no R wave, no stretch is, and there are
///     no R waves.
///  8. Premature beats (notePrematureBeats) are noted as such.
/// Each R wave is at the tick of its sample, with that sample's value.
struct RWaveDetection {
    std::vector<EventSeries::Event> waves;
    /// For each wave, whether the ECG cannot place it with confidence (its note is uncertain()).
    std::vector<bool> uncertain;
    /// For each wave, why, or that it is a premature beat.
    std::vector<RWaveNote> notes;
    /// Stretches without a readable ECG, [first, end) ticks, in order.
    struct Stretch {
        Tick first = 0;
        Tick end = 0;
        bool operator==(const Stretch&) const = default;
    };
    std::vector<Stretch> unreadable;
    /// The heart's period the detector worked with, in seconds; 0 when none showed.
    double period = 0.0;
    /// Whether the R waves were checked against a pressure's beats.
    bool checkedAgainstPressure = false;
};

/// The beats of a ventricular pressure as findPressureUpstrokes finds them (ticks), and where each
/// rise crosses its middle between the samples about it (at, in ticks: on the straight line between
/// the last sample below half the rise and the first at or above it).
struct PressureRises {
    std::vector<Tick> ticks;
    std::vector<double> at;
};

/// pressureBeats: the ticks of the pressure's beats (findPressureUpstrokes), or none.
RWaveDetection detectRWaves(std::span<const float> samples, double sampleRate,
                            std::span<const Tick> pressureBeats = {});
/// The same with the pressure's rises (findPressureRises): the check against them places a beat
/// between the samples.
RWaveDetection detectRWaves(std::span<const float> samples, double sampleRate, const PressureRises& pressure);
/// The waves alone.
std::vector<EventSeries::Event> findRWaves(std::span<const float> samples, double sampleRate);

/// The beats of a ventricular pressure: the tick where each beat's rise passes its middle (half way
/// from the trough to the peak), a beat being a rise of more than half the pressure's span (its 5th
/// to 95th percentile) from a trough to the next peak, on the pressure averaged down to at most 2 kHz
/// and its running median over kSpikeWidth (which keeps a rise where it is and takes out a spike that
/// rises and falls within half that time). Missing samples are passed over. A rise whose middle lies
/// within half that width of the record's ends is none (the median sees one side of it there); the
/// first beat's rise starts from the next beat's trough where its own lies there or before the record.
std::vector<Tick> findPressureUpstrokes(std::span<const float> pressure, double sampleRate);
/// The same beats with where each rise crosses its middle.
PressureRises findPressureRises(std::span<const float> pressure, double sampleRate);

inline constexpr std::size_t kLeastBeats = 4;
inline constexpr double kWidths[] = {0.1, 0.05, 0.025, 0.0125}; // s
inline constexpr double kShortestBeat = 60.0 / 800.0;           // s
inline constexpr double kLongestBeat = 60.0 / 40.0;             // s
inline constexpr double kPeriodStretch = 20.0;                  // s
inline constexpr double kLikeEnergy = 2.25;                     // 1.5 times the amplitude
inline constexpr double kLagSpread = 0.04;
inline constexpr double kPeriodPeak = 0.6;
inline constexpr double kNearlyAsWell = 0.8;
inline constexpr double kNearPeriod = 0.2;
inline constexpr double kWidthPerPeriod = 0.12;
inline constexpr double kNarrowest = 0.008; // s
inline constexpr double kWidest = 0.1;      // s
inline constexpr double kSamplesPerWidth = 24.0;
inline constexpr double kLowPassWidth = 0.2;
inline constexpr double kBaselineWidth = 0.8;
inline constexpr double kIntegration = 1.2;
inline constexpr double kRefractory = 2.0;
inline constexpr double kRefractoryPart = 0.3;
inline constexpr double kTWavePart = 0.45;
inline constexpr double kNoiseStart = 0.5;
inline constexpr double kLevelCap = 3.0;
inline constexpr double kThreshold = 0.25;
inline constexpr double kTWaveReach = 3.6;
inline constexpr double kTWaveSlope = 0.5;
inline constexpr double kLevelStep = 0.125;
inline constexpr double kSearchBack = 1.66;
inline constexpr std::size_t kRecentBeats = 8;
inline constexpr double kTallestWave = 1.8;
inline constexpr double kSmallestWave = 0.4;
inline constexpr double kNarrowestPart = 0.5;
inline constexpr double kQuiet = 0.15;
inline constexpr double kPlacementTolerance = 0.25;
inline constexpr double kUnreadableBeats = 3.0;
inline constexpr double kFlatEnergy = 0.02;
inline constexpr double kNoiseEnergy = 0.5;
inline constexpr double kSpikeWidth = 0.02; // s

/// The R-wave searches of records this process has finished, for work beside them that would only
/// slow them down: on a machine of few processors, a thread that takes one from the searches' pieces
/// holds up every piece of the job after it.
class RWaveSearches {
public:
    /// How many have finished so far.
    static std::size_t finished();
    /// Waits until more than seen have finished, or released() says so; released is asked again
    /// whenever wake() is called.
    static void awaitAfter(std::size_t seen, const std::function<bool()>& released);
    /// Has those waiting ask their released() again.
    static void wake();
};

/// The detections of an R-wave formula record by record, kept so that the host can read what the
/// detector said of the R waves it gave (the uncertain ones, the stretches without a readable ECG)
/// without finding them again. A record's detection is made for its samples as they are: once the
/// record has grown or shrunk, it is made anew.
class RWaveMemo {
public:
    /// The R waves of a complete record of signal, checked against the beats of pressure (none: null).
    std::shared_ptr<const RWaveDetection> detection(const Recording& recording,
                                                    const SampleExpression& signal,
                                                    const SampleExpression* pressure, std::int32_t record);

private:
    std::mutex mMutex;
    std::map<std::int32_t, std::pair<Tick, std::shared_ptr<const RWaveDetection>>> mRecords;
};

/// "RWaveDet(signal)" or "RWaveDet(signal, pressure)" over one record: the R waves detectRWaves
/// finds in the signal (with the pressure's beats, findPressureUpstrokes, where a pressure is
/// given), once the record is complete (none while it is being sampled). The recording must outlive it.
class RWaveSeries : public EventSeries {
public:
    /// memo: where the formula keeps its detections; null: none kept.
    RWaveSeries(const Recording& recording, std::shared_ptr<const SampleExpression> signal,
                std::shared_ptr<const SampleExpression> pressure, std::shared_ptr<RWaveMemo> memo,
                std::int32_t record);

    void update() override;
    Tick settledBefore() const override;

private:
    const Recording& mRecording;
    std::shared_ptr<const SampleExpression> mSignal;
    std::shared_ptr<const SampleExpression> mPressure;
    std::shared_ptr<RWaveMemo> mMemo;
    std::int32_t mRecord;
    bool mComplete = false;
};

} // namespace Vantrel
