#pragma once

#include "host/recording/Recording.h"
#include "host/session/LoopTable.h"
#include "host/session/PressureBeats.h"
#include "platform/vantrel/HostDocObject.h"

#include <optional>
#include <string>
#include <utility>

namespace Vantrel {

/// Why fewer loops than beats may be found other than the detection height, each with what to try.

/// How the pressure rises in its beats, each amount to three digits in unit: "rises 62.5 mmHg to
/// 109 mmHg in its beats (typically 64.8 mmHg)".
std::string risesText(const PressureBeats& beats, const std::string& unit);

/// Whether the loops found over records are too few for the pressure's beats: fewer than 95 % of them,
/// each record's first and last beat aside (they open or close no loop).
bool fewLoops(std::size_t loops, const PressureBeats& beats, std::int32_t records);

/// A --min-period longer than three quarters of the pressure's typical beat makes the peak detector
/// pass over beats (a beat may come a quarter early): "--min-period 0.2 s is longer than three
/// quarters of the pressure's beat (typically 0.12 s); try --min-period 0.06", half the beat rounded
/// down to two significant digits. Empty when the period is not at fault or the beat is not known.
std::string minPeriodAdvice(const PressureBeats& beats, std::optional<double> minPeriod);

/// The loops' shortest interval (from one loop's start to the next in its record) where it is half as
/// long again as the pressure's typical beat or longer: the peak detector passes over every beat that
/// follows a found one, as a minimum period between peaks longer than three quarters of the beat makes
/// it. Where the pressure's smaller beats are not found for their height, some loops still follow each
/// other a beat apart. None otherwise, or where the beat is not known.
std::optional<double> skippingInterval(const LoopTable& table, const PressureBeats& beats);

/// The minimum period between peaks that finds every beat: half the pressure's typical beat, rounded
/// down to two significant digits (seconds).
double suggestedMinPeriod(const PressureBeats& beats);

/// What says loops skip beats (skippingInterval): "the loops come 0.24 s apart or more where the
/// pressure beats every 0.12 s: a minimum period between peaks passes over beats", for the caller's
/// remedy to follow.
std::string skippingText(double interval, const PressureBeats& beats);

/// A stretch of one record too short to hold a loop: where it begins and ends on the recording's
/// clock, its length and the pressure's typical beat (seconds).
struct ShortStretch {
    double begin = 0.0;
    double end = 0.0;
    double length = 0.0;
    double period = 0.0;
};

/// The stretch when it is shorter than two of the pressure's beats over the whole recording; none for
/// a longer stretch, one over several records, or without beats.
std::optional<ShortStretch> shortStretch(const Recording& recording, std::size_t pressure,
                                         const std::pair<HostTickPosition, HostTickPosition>& stretch);

/// A stretch of one record shorter than two of the pressure's beats (over the whole recording)
/// cannot hold a loop, which runs from one end-diastolic point to the next inside it: "the stretch
/// from 1 s to 1.1 s lasts 0.1 s, less than two beats of the pressure (typically 0.12 s a beat), and
/// a loop runs from one end-diastole to the next inside it", for the caller's remedy to follow. Empty
/// for a longer stretch, one over several records, or without beats.
std::string shortStretchText(const Recording& recording, std::size_t pressure,
                             const std::pair<HostTickPosition, HostTickPosition>& stretch);

} // namespace Vantrel
