#pragma once

#include "host/session/LoopTable.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The pressure-volume relations the module fitted over the loops, as it writes them into its "pva"
/// channel: "PVACalc(tarvik, espvrType, edpvrType, P, V, e0, e1, e2, d0, d1)". The ESPVR is the line
/// P = e0 + e1 V (type 0) or the parabola P = e0 + e1 V + e2 V^2 (type 1); the EDPVR the line
/// P = d0 + d1 V (type 0) or the exponential P = d0 e^(d1 V) (type 1); (P, V) is where they meet.
struct PvaRelations {
    int espvrType = 0;
    int edpvrType = 1;
    double pressure = 0.0;
    double volume = 0.0;
    double es[3] = {0.0, 0.0, 0.0};
    double ed[2] = {0.0, 0.0};

    /// The relations' pressures at a volume.
    double espvr(double v) const;
    double edpvr(double v) const;
};

/// The relations of a "pva" text; nullopt for the text the module writes when it has none (types -1)
/// and for a text that is not a pressure-volume-area calculation.
std::optional<PvaRelations> parsePvaFormula(std::u16string_view text);

/// Per included loop: the end-systolic (Ves, Pes) and end-diastolic (Ved, Ped) points, and the
/// stroke work, dP/dt max and pressure-volume area of the straight-line relations.
struct LoopPoints {
    std::vector<double> ves, pes, ved, ped;
    std::vector<double> sw, dpdtMax, pva;
};

/// The columns of LoopPoints over every loop, where they lie, and the rows of the loops (those whose
/// excluded flag is set are left out; none when rows is empty).
struct LoopColumns {
    std::span<const double> ves, pes, ved, ped;
    std::span<const double> sw, dpdtMax, pva;
    std::span<const LoopRow> rows;
};

/// A relation is defined over loops whose volumes span at least this fraction of their mean volume:
/// loops of a steady state differ by a few percent (breathing, noise) and cannot define a slope,
/// while an occlusion or another change of filling moves them by tens of percent. The relation of
/// PVA to end-systolic pressure asks the same of the loops' pressures.
inline constexpr double kMinimumVolumeSpan = 0.10;

/// A fit whose r^2 lies below this is reported with a note: over an occlusion the points of a
/// relation lie close to it (r^2 above 0.9); scattered points (implausible loops, noise, too little
/// change of filling) give a relation that does not describe the heart.
inline constexpr double kLowRSquared = 0.8;

/// The point where the ESPVR and the EDPVR meet, found on both curves: the crossing below the
/// loops' end-diastolic volumes (below vStart, the largest of them) where the ESPVR rises from
/// under the EDPVR to above it, within a relative 1e-12 of the volume. None when no such crossing
/// lies within three times vStart's magnitude below it.
struct PvPoint {
    double volume = 0.0;
    double pressure = 0.0;
};
std::optional<PvPoint> relationsMeet(const PvaRelations& relations, double vStart);

/// The rows of the relations: for each, the loops it rests on (end-diastolic points need a positive
/// pressure for the exponential), their volume span and, when the span defines it, the module's
/// parameters and r^2 = 1 - SS(res) / SS(tot) of the loops' points against the module's relation
/// (so that the fit can be judged), else a note saying why it is not defined; a note follows an r^2
/// below kLowRSquared. The point where the relations meet follows when both are defined. Then the
/// straight lines of the relation plots, fitted by least squares over the loops' finite points as
/// the module fits them (each value rounded to single precision first): PRSW (SW against Ved, as
/// Mw and its volume intercept Vw), dP/dt max against Ved, PVA against Ved and PVA against Pes,
/// each with its loops, span, r^2 and notes. Units: the channels' (pressure, volume).
std::vector<RelationValue> relationReport(const std::optional<PvaRelations>& relations,
                                          const LoopPoints& points, const std::string& pressureUnit,
                                          const std::string& volumeUnit);
/// The same over the loops of columns.
std::vector<RelationValue> relationReport(const std::optional<PvaRelations>& relations,
                                          const LoopColumns& points, const std::string& pressureUnit,
                                          const std::string& volumeUnit);

/// The relations among rows whose r^2 lies below kLowRSquared, with that r^2: "ESPVR (r² 0.32)".
std::vector<std::string> poorFits(const std::vector<RelationValue>& rows);

} // namespace Vantrel
