#pragma once

#include "host/recording/Recording.h"
#include "host/session/LoopAnalyzer.h"
#include "host/session/PressureBeats.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Vantrel {

/// One line on an analysis for a window's status line, in words a physiologist acts on: the loops
/// found, the analysed channels whose units do not fit their role or that have none
/// (channelUnitWarnings), loops of too few samples (coarseSamplingNote), those that look implausible
/// (judgeLoops; unchecking them in the loop view leaves them out), what `vantrel analyze` warns of the
/// relations, in its words (relationNotes: those that cannot be a heart's, what the module notes about the
/// loops, a pressure's zero offset say, and the fits whose points scatter), and the relations the loops do
/// not define (undefinedRelations: the module's views draw them all the same). Without loops it says why:
/// with end-diastole from an ECG (rWaves: the R waves the host found in it over the recording), that it shows
/// none or that none opened a loop; from the pressure, what to look at in the Settings. With the beats the
/// pressure shows over the stretch analysed (findPressureBeats), loops too few for them (fewLoops) are named
/// after their number, with what to try.
std::string analysisNote(const AnalysisOutcome& outcome, const Recording& recording,
                         std::optional<std::size_t> rWaves, const PressureBeats* beats = nullptr);

/// Why the ECG that end-diastole came from could not be read anywhere, where every record's R-wave
/// detection finished with no R wave and a stretch it cannot read: "it holds no samples" where none of
/// its samples is there, else "no R wave stands out of its noise" (a lead whose R waves do not stand out
/// of its noise, or that shows none). Empty where it could be read.
std::string ecgUnreadable(const AnalysisOutcome& outcome, const Recording& recording);

} // namespace Vantrel
