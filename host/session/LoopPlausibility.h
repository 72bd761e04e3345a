#pragma once

#include "host/engine/RWaveDetector.h"
#include "host/recording/Recording.h"
#include "host/session/AnalysisLimits.h"
#include "host/session/ChannelChoice.h"
#include "host/session/LoopTable.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Vantrel {

/// A loop's beat interval (60 / HR) is irregular when it lies outside these fractions of the median
/// interval of its neighbours (up to kNeighbours loops on either side in its record, at least two
/// in all): a premature beat comes a quarter of a beat early or more, its compensatory pause as
/// much late, and a spike or a gap splits or joins beats; breathing moves a heart's rhythm by less.
inline constexpr double kShortestInterval = 0.75;
inline constexpr double kLongestInterval = 1.25;
inline constexpr int kNeighbours = 5;

/// A loop's Pmax or Pes is out of line when it lies outside these fractions of the median of the
/// same neighbours: a pressure spike or a gap inside a beat moves them by tens of percent, while an
/// occlusion or breathing moves them by a few percent a beat, and noise by less.
inline constexpr double kSmallestJump = 0.75;
inline constexpr double kLargestJump = 1.25;
/// A loop's dP/dt max is out of line above this multiple of its neighbours' median: a catheter's
/// noise moves it by up to half as much again, a premature beat's filling and the beat after it by
/// less, and a pressure spike's steep rise lifts it several times over.
inline constexpr double kLargestDerivativeJump = 2.0;
/// A loop's Ped is out of line above its neighbours' median by more than this part of the loop's
/// pressure range (Pmax - Pmin): a loop that opens after its end-diastole, in the upstroke or the
/// ejection (where a spike or a gap split the beat), starts at half the range or more, while noise,
/// an atrial kick and an occlusion move Ped by less than a tenth of it (and a failing heart's Ped is
/// high in every loop).
inline constexpr double kLargestEndDiastolicJump = 0.25;

/// The part of the stroke the volume may have fallen from Vmax where dP/dt max lies: a heart's lies
/// in its contraction, where a conductance catheter's volume has fallen from its largest by about a
/// fifth of the stroke at most (a pig's occlusion: 0.07 to 0.22 as the stroke shrinks).
inline constexpr double kOutsideContraction = 0.5;

/// A loop's volume at dP/dt max lies above its Ved by at most this part of the stroke: the ventricle
/// contracts about its largest volume, and a conductance catheter's volume falls a little as it does
/// (a pig's occlusion: 7-20 % of the stroke). An end-diastole placed before the filling's end (an
/// atrial kick in a noisy pressure: the loop opens 8-11 samples early, Ved 10-13 % low) leaves the
/// filling after it: the volume at dP/dt max lies 0.1-0.25 of the stroke above Ved; on time, at most
/// 0.03 over 9 000 generated loops.
inline constexpr double kFillingAfterEndDiastole = 0.1;

/// After its peak a loop's pressure falls through relaxation and stays low as the ventricle fills; a
/// rise again by more than this part of the loop's pressure range (over averages across kRiseAverage
/// seconds) is a spike or a beat the loop holds besides its own, and its dP/dt max, EF and the values
/// read at them may be the spike's. An atrial kick raises it by a tenth or less, a catheter's noise
/// and a pig's conductance recording by up to 0.15, a 50 mmHg spike in a mouse's or a large animal's
/// filling by 0.5 or more (one in the ejection lifts Pmax or Pes instead).
inline constexpr double kLargestRiseAgain = 0.35;
inline constexpr double kRiseAverage = 0.004;

/// No heart ejects less than this percentage of its volume: a failing one still ejects a tenth or so.
/// Volumes a calibration left a litre off (its parallel volume given in the wrong unit) give loops
/// far smaller than their volumes, with an EF of thousandths of a percent.
inline constexpr double kLeastEjection = 1.0;

/// Checks every loop of the table against physiology and its neighbours and writes what is wrong
/// into its LoopRow::doubts, in this order:
///   - "R wave uncertain: " and why: the R wave that opens the loop is one whose place the host's
///     R-wave detector doubts (rWaves, record by record: what it said of the R waves that gave
///     end-diastole; not checked without them), as RWaveNote gives it ("the pressure's beat comes
///     14 ms later than its R wave's usual delay", "its QRS is unlike the others", "the ECG cannot be
///     read there; the loop opens at the pressure's beat", ...);
///   - "premature beat 0.084 s after the one before, its neighbours' 0.12 s": the R wave that opens
///     the loop is a premature beat, which is no doubt of its place;
///   - EF outside kLeastEjection-100 %;
///   - a beat interval outside kShortestInterval .. kLongestInterval of its neighbours' median;
///   - a Pmax or Pes outside kSmallestJump .. kLargestJump of its neighbours' median, a dP/dt max
///     above kLargestDerivativeJump of it, a Ped above it by more than kLargestEndDiastolicJump of the
///     loop's Pmax - Pmin;
///   - a dP/dt max where the volume lies below Vmax by more than kOutsideContraction of the stroke
///     (Vmax - Vmin): the pressure rises fastest as the ventricle contracts, about its largest volume;
///     a rise elsewhere in the loop is a spike;
///   - a volume at dP/dt max above Ved by more than kFillingAfterEndDiastole of the stroke: the
///     ventricle still filled after the loop's end-diastole;
///   - the pressure rising again after the loop's peak by more than kLargestRiseAgain of its range;
///   - missing samples (NaN) of the pressure or volume channel inside the loop's samples
///     [firstTick, endTick) of its record (not checked where the row gives no samples), or just before
///     them: a loop opening where a gap ends may have its end-diastole in the gap;
///   - a negative stroke work (a loop run clockwise: pressure and volume do not fit each other);
///   - a negative Vmin (a volume channel calibrated with the wrong offset or parallel volume).
/// Columns are found by name ("EF", "Vmin", "HR", "SW", "Pmax", "Pes", "dP/dt max", "V@dP/dt max",
/// "Vmax", "Ped", "Pmin", "Ved"); a rule whose column is missing is not applied.
/// Each stretch of rWaves without a readable ECG where loops open is named in the table's ecgDoubts
/// ("channel 3 "ECG (mV)" cannot be read from 2.31 s to 4.05 s: loops 5-9 open at the pressure's
/// beats there").
/// A relation that only the loops named for their values (a rule from the EF's on) spread far enough to
/// define is made not defined (undefineRelationsOfDoubtfulLoops).
/// Nothing is excluded: the rows' excluded flags stay as they are.
/// The missing samples, when known, are those checkAnalysisLimits found of the same channels. Many
/// loops are judged in parts at once (a loop is judged on its neighbours' values, not on their doubts).
void judgeLoops(LoopTable& table, const Recording& recording, const AnalysisChannels& channels,
                const MissingSamples* known = nullptr,
                std::span<const std::shared_ptr<const RWaveDetection>> rWaves = {});

/// Makes not defined each relation of the table that only its included loops judged implausible for their
/// values (a rule from the EF's on) spread far enough to define (undefineRelationsOfDoubtfulLoops), as
/// judgeLoops does: the relations read again over loops judged before need it again.
void undefineRelationsOfImplausibleLoops(LoopTable& table);

/// The fewest samples a record's loops may span (their median) before what the module takes from the
/// slopes of their samples is coarse: a mouse's dP/dt max and min come out 7-18 % low at 36-48 samples a
/// loop, and Tau not at all at 36 (pvsim at 300 and 400 a second against 4000).
inline constexpr std::int64_t kFewestSamplesALoop = 50;
/// Below this the end-systolic and end-diastolic points are coarse too: a mouse's EF came out 8 % high
/// at 30 samples a loop, and its stroke work 10 % low at 12.
inline constexpr std::int64_t kFewestSamplesForPoints = 32;

/// Where the loops of a record span fewer samples than kFewestSamplesALoop (their median), what that
/// does, in one sentence that names the records where the recording has more than one: "the loops span
/// 40 samples (333 a second): dP/dt max and min, dV/dt max and min, PowMax and Tau are coarse at so few;
/// record at 1000 a second or more" (below kFewestSamplesForPoints "every parameter is coarse at so
/// few"). Empty where every record's loops span enough.
std::string coarseSamplingNote(const LoopTable& table, const Recording& recording);

/// A row's doubts in one text, "; " between them, as its implausible cell shows them; empty for none.
std::string doubtsText(const LoopRow& row);

/// Loop numbers as --exclude takes them, runs joined: "5,13-15".
std::string loopListText(const std::vector<std::int64_t>& loops);

/// The warning of the included loops with doubts, without the "vantrel: warning: " prefix:
/// "loops 5, 13 look implausible (EF outside 1-100 %: 5; missing samples: 13); --exclude 5,13 leaves
/// them out", runs of loops joined ("loops 11-29"). Empty when there is none.
std::string implausibleLoopsWarning(const LoopTable& table);
/// The same without what leaves them out: "loops 5, 13 look implausible (EF outside 1-100 %: 5; ...)".
std::string implausibleLoopsText(const LoopTable& table);

/// That text in its two parts: which loops ("loops 5, 13 look implausible") and why ("EF outside
/// 1-100 %: 5; missing samples: 13"). Both empty when there is none.
struct ImplausibleLoops {
    std::string loops;
    std::string reasons;
};
ImplausibleLoops implausibleLoops(const LoopTable& table);

} // namespace Vantrel
