#pragma once
// The reading of an analysis the module's document holds: its loops (the events of the module's loop
// channel), each loop parameter through the module's selectors, the channels and the stretch the
// module analysed, and the relations its loop data fitted.

#include "host/session/LoopAnalyzer.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Vantrel {

class ModuleHost;
class RecordingDocument;

/// The channels of the module's loop formula "TarvikAnalyzer(chP, chV, ...": those it analyses, and the
/// ECG whose R waves give end-diastole when it reads them. Throws std::runtime_error for a formula
/// that reads no recorded channels.
AnalysisChannels analysedChannels(const std::u16string& loopFormula);

/// The stretch a loop formula analyses (end tick excluded); none: the whole recording.
std::optional<std::pair<HostTickPosition, HostTickPosition>> analysedRegion(const std::u16string& loopFormula,
                                                                            const Recording& recording);

/// The stretch of the analysis the document holds when it is not the whole recording: a selection, or
/// the records sampled since Analyze while sampling was turned on; none for the whole recording or
/// without an analysis.
std::optional<std::pair<HostTickPosition, HostTickPosition>> analysedStretch(RecordingDocument& document,
                                                                             const Recording& recording);

/// The loops, their parameters, the module's summary of them and the relations of the analysis the
/// module's document holds, its channels and stretch (no settings, no pictures); the loops of
/// excluded are marked. Without summary the table's summary stays empty: a reading for the loops and
/// their doubts alone spares the module's pass over the loops (readSummary). Throws
/// std::runtime_error when the document holds no analysis that can be read.
AnalysisOutcome readAnalysis(ModuleHost& module, RecordingDocument& document, const Recording& recording,
                             const std::vector<LoopRange>& excluded, bool summary = true);
/// The same, the parameters named by namer (ModuleHost::parameterNamer).
AnalysisOutcome readAnalysis(const LoopParameterNamer& namer, RecordingDocument& document,
                             const Recording& recording, const std::vector<LoopRange>& excluded,
                             bool summary = true);
/// Reads what the host's R-wave detector said of the R waves that gave the analysis its end-diastole
/// (the detections its R-wave channel keeps) into outcome, its channels read; nothing without an ECG.
void readRWaves(RecordingDocument& document, const Recording& recording, AnalysisOutcome& outcome);
/// Marks the rows of the loops of excluded (numbers from 1) excluded, and no other.
void markExcluded(LoopTable& table, const std::vector<LoopRange>& excluded);
/// Reads the module's figures of each column over the included loops (its loop data's
/// ILoopStatistics, over the loops it has not left out) into table's summary; none where it gives none.
void readSummary(RecordingDocument& document, LoopTable& table);
/// Where each loop of the analysis the document holds begins (record, tick), in the table's order; as
/// far as they can be read, none without an analysis.
std::vector<std::pair<std::int32_t, std::int64_t>> loopStarts(RecordingDocument& document,
                                                              const Recording& recording);
/// The loops the module's loop data has left out (unchecked in its loop view, open or closed, or by
/// the settings it loaded), numbered from 1 as the table numbers them, runs of neighbours joined into
/// one range; none when the document holds no analysis.
std::vector<LoopRange> loopsLeftOut(RecordingDocument& document);
/// Reads the relations of the module's loop data into outcome's table, in the units of its channels,
/// and what the loop data notes about its loops (IAnalysisNotes).
void readRelations(RecordingDocument& document, const Recording& recording, AnalysisOutcome& outcome);

} // namespace Vantrel
