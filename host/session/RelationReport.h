#pragma once

#include "host/session/LoopTable.h"
#include "platform/vantrel/IPvRelations.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The pressure-volume relations as the module's loop data gives them (IPvRelations): the ESPVR and
/// EDPVR of the regression types chosen, the straight lines of the relation plots, each with the
/// loops it rests on, and where the ESPVR and EDPVR meet. None where the module gives none (no
/// analysis). Nothing here is fitted by the host: these are the numbers the module's views draw.
struct ModuleRelations {
    std::optional<PvRelationFit> fits[kPvRelationCount];
    std::optional<PvIntersection> meet;
};

/// Reads the relations from the module's loop data (an object answering IPvRelations); all none for
/// a null one.
ModuleRelations readModuleRelations(IPvRelations* relations);

/// A relation is defined over loops whose volumes span at least this fraction of their mean volume:
/// loops of a steady state differ by a few percent (breathing, noise) and cannot define a slope,
/// while an occlusion or another change of filling moves them by tens of percent. The relation of
/// PVA to end-systolic pressure asks the same of the loops' pressures. The module fits no relation
/// over less (PvSpansEnough): the report says why.
inline constexpr double kMinimumVolumeSpan = kPvMinimumSpan;

/// A fit whose r^2 lies below this is reported with a note: over an occlusion the points of a
/// relation lie close to it (r^2 above 0.9); scattered points (implausible loops, noise, too little
/// change of filling) give a relation that does not describe the heart.
inline constexpr double kLowRSquared = 0.8;

/// A linear ESPVR's V0 cannot be a heart's when it lies further from the loops' volumes (smallest
/// end-systolic to largest end-diastolic) than this many times their span: V0 lies a little below a
/// heart's end-systolic volumes (about half a span over an occlusion), while a fit over scattered or
/// too few points can put it hundreds of millilitres away.
inline constexpr double kFarV0Spans = 2.0;

/// The rows of the relations: for each, the loops it rests on (the exponential EDPVR those with a
/// positive end-diastolic pressure), their span (volumes; end-systolic pressures for PVA-ESP) and,
/// when the span defines it, the module's parameters and r², else a note saying why it is not
/// defined; a note follows an r² below kLowRSquared. The point where the ESPVR and EDPVR meet follows
/// when both are defined, or a note that they do not meet near the loops. Then the straight lines of
/// the relation plots: PRSW (SW against Ved, as Mw and its volume intercept Vw), dP/dt max against
/// Ved, PVA against Ved and PVA against Pes; where two loops or more have no PVA, the note of the PVA
/// lines names what closes none (the ESPVR or EDPVR not defined, or the two not meeting) rather than
/// too few loops. Units: the channels' (pressure, volume).
std::vector<RelationValue> relationReport(const ModuleRelations& relations, const std::string& pressureUnit,
                                          const std::string& volumeUnit);

/// What makes the relations unlike a heart's, each in words a physiologist acts on, with the values:
/// a linear ESPVR with a negative slope (Ees); its V0 further from the loops' volumes than
/// kFarV0Spans of their span; an EDPVR whose pressure falls as the volume grows (an exponential's
/// negative k, a line's negative b1); an ESPVR and EDPVR that do not meet near the loops (PVA, PE and
/// CE missing). Only of relations the module fitted. Empty when there is nothing.
std::vector<std::string> relationDoubts(const ModuleRelations& relations, const std::string& pressureUnit,
                                        const std::string& volumeUnit);

/// Makes not defined each relation of the table's rows that its loops span enough for (see
/// relationReport) only with the included loops doubtful names (a spike's loop): the rows of the rest
/// span less than kMinimumVolumeSpan of their mean, or are fewer than two ("the loops' volumes span
/// 3.03 % of their mean without loop 34, which looks implausible, less than 10 %"). The loops' values
/// are the table's columns the relations rest on (Ves for the ESPVR, Ved for the EDPVR, PRSW, dP/dt
/// max-EDV and PVA-EDV, Pes for PVA-ESP); where the ESPVR or EDPVR is made not defined, where they meet
/// goes with it, and so do the table's relationDoubts that name it.
void undefineRelationsOfDoubtfulLoops(LoopTable& table, const std::function<bool(const LoopRow&)>& doubtful);

/// The relations of the rows that are not defined, those of one reason together, as the rows give
/// it: "ESPVR not defined: the loops' volumes span 3.59 % of their mean, less than 10 %", "EDPVR, PRSW
/// and dP/dt max-EDV not defined: ..."; where the ESPVR and EDPVR meet is left to relationDoubts.
std::vector<std::string> undefinedRelations(const std::vector<RelationValue>& rows);

/// The relations among rows whose r^2 lies below kLowRSquared, with that r^2: "ESPVR (r² 0.32)".
std::vector<std::string> poorFits(const std::vector<RelationValue>& rows);

/// What both front ends say of the table's relations, one sentence each, in this order: what makes them
/// unlike a heart's ("the relations cannot be a heart's: " and its relationDoubts, "; " between them),
/// what the module notes about the loops (moduleNotes), and the fits whose points scatter ("the loops'
/// points scatter about ESPVR (r² 0.32): r² below 0.8"). `vantrel analyze` warns of each; the desktop's
/// status line shows each after the loops. Empty when there is nothing to say.
std::vector<std::string> relationNotes(const LoopTable& table);

} // namespace Vantrel
