#pragma once

#include "host/engine/RPeakShape.h"
#include "host/engine/RWaveDetector.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Vantrel {

/// An R wave as the ECG places it, with what the ECG alone says of it.
struct EcgWave {
    Tick tick = 0;
    RWaveNote note;      // Certain, or the ECG's own doubt
    bool unlike = false; // unlike the typical QRS: an artefact where the pressure shows no beat for it
    double off = 0.0;    // the chance, by the shape of the R wave, that the ECG's noise put it off
    bool paired = false; // whether a pressure beat is its own
};

/// What the check of the R waves against the pressure needs of the ECG besides its waves.
struct EcgEvidence {
    const RPeakShape* shape = nullptr; // the typical R wave, where made
    /// Whether the samples' own extreme does not hold (RPeakShape::extremeHolds): the waves were placed
    /// by the shape, and how sure each place is comes from it.
    bool noisy = false;
    /// How the shape typically fits the R waves it places sharply: their median scale and sum of
    /// squares left (RPeakShape::Fit). On a noisy ECG checkAgainstPressure takes them at the pressure's
    /// places instead.
    double typicalScale = 1.0;
    double typicalSquares = 0.0;
    std::size_t within = 1;  // samples from which an R wave is off (kOffTime or a sample)
    std::size_t reach = 1;   // samples either side of a place the shape is tried at
    double beat = 0.0;       // the heart's period, samples
    double sampleRate = 0.0; // samples a second
    Tick end = 0;            // the record's ticks
    /// Stretches without a readable ECG, in order.
    std::span<const RWaveDetection::Stretch> unreadable;
};

/// Whether the shape fits a QRS as it fits the others: a scale within kSmallestWave .. kTallestWave of
/// the typical one (or within kSure spreads of what the noise makes of it), and at most kMisfit times
/// the squares typically left (at least the noise's own, and a ten-thousandth of the typical R wave's
/// energy) or at most kUnlikePart of that energy, or of its own where it is taller (a correlation of
/// about 0.8), left: a real ECG's QRS changes a little from beat to beat. A window beyond the record's
/// ends is not judged.
bool likeTypical(const RPeakShape::Fit& fit, const EcgEvidence& ecg);

/// Sets the typical fit of ecg to the median scale and the median squares of the fits (those beyond the
/// record's ends left out; none: unchanged).
void setTypicalFit(EcgEvidence& ecg, std::span<const RPeakShape::Fit> fits);

/// Where the typical delay puts the pressure beats' R waves (none where no R wave is placed well
/// enough); on a noisy ECG made more exact by the shape over the beats about each at once. Of every
/// n-th beat from the first, n the beats over most (at least 1): the places a shape of at most most
/// beats takes (RPeakShape), and only those searched.
std::vector<double> expectedRWaves(const std::vector<EcgWave>& waves, std::span<const double> pressureBeats,
                                   const EcgEvidence& ecg, std::size_t most = SIZE_MAX);

/// The R waves checked against the places of the pressure's beats (PressureRises::at).
///  - Each pressure beat is the beat of the R wave nearest where the typical delay puts it, within
///    kPressureReach of half a period; the typical delay is the median of the kDelayNeighbours delays
///    either side from the R waves the ECG places without doubt to their pressure beats. The
///    recording's own spread of the delay is the root mean square of their deviations from the typical
///    one, less the kOutlying largest, at least kTickSpread.
///  - Where the ECG shows a wave without doubt and its own extreme holds, the wave stays. It is named
///    when its pressure beat comes off its usual delay by more than kDelaySpreads spreads and by 2 ms
///    or a sample, and by more than half a sample (the extreme's rounding to a sample, the whole of
///    its error) and kDelaySpreads of the pressure's own part of the spread (the spread less
///    kTickSpread, that rounding's); it moves only where that is kFarOff such tolerances and the shape
///    of the R wave shows better where the pressure puts it. A wave the ECG doubts goes where the
///    pressure puts it when they disagree.
///  - On a noisy ECG each wave goes where the shape (its log-likelihood) and the pressure (a normal
///    about where it puts the wave of that place's spread: its own standard error, made of its
///    neighbours' ECG, with the pressure's own spread, the one among kPressureSpreads that makes the R
///    waves likeliest in all) make it likeliest together, and is named when its QRS is
///    unlike the others there, when the ECG's own peak there and the pressure disagree beyond both
///    their spreads, or when a chance of kOffChance or more of being off is left.
///  - A pressure beat without an R wave gets one where the pressure puts it, named. An R wave without a
///    pressure beat where the pressure shows its beats is dropped when the ECG doubts it, it is unlike
///    the typical QRS, or it comes within kEarly of a period after the beat before or before the
///    pressure's next beat (the R waves of the pressure's beats count, those placed where the pressure
///    puts them too; so is an early one after the pressure's last beat), and named otherwise.
/// The waves come back in order.
std::vector<EcgWave> checkAgainstPressure(const std::vector<EcgWave>& waves,
                                          std::span<const double> pressureBeats, const EcgEvidence& ecg);

/// Names the premature beats among waves in order: a wave that comes less than kPrematureInterval of
/// the rhythm's interval (the median of the kRecentBeats intervals either side) after the wave before
/// and that the ECG shows: placed without doubt, or whose only doubt is its pressure beat's delay (a
/// premature beat's pressure rises otherwise), or unlike the others with a pressure beat of its own (a
/// ventricular one).
void notePrematureBeats(std::vector<EcgWave>& waves, double sampleRate);

inline constexpr double kOffTime = 0.002; // s: an R wave this far or a sample off, the larger, is off
inline constexpr double kMisfit = 4.0;
inline constexpr double kUnlikePart = 0.36;
inline constexpr double kEarly = 0.75;
inline constexpr double kTickSpread = 0.29; // samples: the spread of a place rounded to a tick
inline constexpr double kOffChance = 0.05;
inline constexpr double kPrematureInterval = 0.85;
inline constexpr double kDelaySpreads = 3.5;
inline constexpr double kOutlying = 0.01;
inline constexpr double kFarOff = 3.0;
inline constexpr double kPressureReach = 0.6;
inline constexpr std::size_t kDelayNeighbours = 5;
/// On a noisy ECG, the pressure beats either side whose R waves place a beat's at once (refineExpected).
inline constexpr std::size_t kPlaceNeighbours = 7;
inline constexpr double kPressureSpreads[] = {0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.55,
                                              0.75, 1.0, 1.4,  2.0, 3.0, 4.0};
/// On a noisy ECG: how often the shape is made again of the pressure's places (expectedRWaves), the
/// places a sample the delay is tried at, how far either side (of the period), how far below a beat's
/// best its log-likelihood counts, and how far (samples) about the likeliest delay its standard error
/// is taken.
inline constexpr int kShapePasses = 2;
inline constexpr std::size_t kProfileSteps = 10;
inline constexpr double kDelaySearch = 0.15;
inline constexpr double kClipped = 8.0;
inline constexpr double kErrorReach = 2.0;

} // namespace Vantrel
