/*
 * Turns the module's fitted pressure-volume relations into report rows, doubts and notes.
 * readModuleRelations copies the fits, relationReport makes rows of them and relationDoubts names
 * results no heart could give. undefineRelationsOfDoubtfulLoops later edits a finished table,
 * finding rows by name and cutting those after a relation's span row, so it depends on the order
 * in which spanRows and its callers add them. undefinedRelations, poorFits and relationNotes then
 * put the rows and doubts into sentences. Row names such as "not defined" and "r²" are therefore
 * keys shared by these functions, not just labels.
 */
#include "host/session/RelationReport.h"

#include "host/session/LoopPlausibility.h"
#include "host/session/UnitText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

// The value of a row that carries only a note.
constexpr double kNotDefined = std::numeric_limits<double>::quiet_NaN();

// A number with a few significant digits: "0.8", "0.32".
std::string roundedText(double value, int digits = 3) {
    char text[32];
    // to_chars writes no terminating null, hence the end pointer. The general format changes to an
    // exponent for large numbers: 1234.5 at three digits gives "1.23e+03".
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

// Three significant digits: "4.88 %", "10 %".
std::string percentText(double fraction) {
    return roundedText(100.0 * fraction) + " %";
}

std::string withUnit(double value, const std::string& unit) {
    return roundedText(value) + (unit.empty() ? "" : " " + unit);
}

// What the span rule measures: the loops' volumes, or their end-systolic pressures.
struct SpanOf {
    // Also the key by which undefineRelationsOfDoubtfulLoops finds the span row again.
    const char* row;  // "volume span"
    const char* noun; // "volumes"
};
constexpr SpanOf kVolumes{"volume span", "volumes"};
constexpr SpanOf kPressures{"pressure span", "end-systolic pressures"};

// Why loops of a span about a mean define no relation: "the loops' volumes span 3.03 % of their mean",
// "the loops' volumes are all 0"; without: what follows the span, before "less than 10 %".
std::string narrowSpanText(const SpanOf& of, double span, double mean, const std::string& without = {}) {
    const std::string loops = std::string("the loops' ") + of.noun;
    // A mean of 0 (or NaN) allows no percentage. Values of -5 and 5 "average 0", while a span of 0
    // means they "are all 0".
    if (!(std::abs(mean) > 0.0))
        return loops + (span > 0.0 ? " average 0" : " are all 0") + without;
    // Volumes from 32.5 to 33.5 about a mean of 33 span 1 / 33, which is 3.03 %.
    return loops + " span " + percentText(span / std::abs(mean)) + " of their mean" + without +
           ", less than " + percentText(kMinimumVolumeSpan);
}

// The loop count and span rows; false (and a note row) when the loops do not define the relation.
// none: the note when the fit has fewer than two points.
bool spanRows(std::vector<RelationValue>& rows, const std::string& name,
              const std::optional<PvRelationFit>& fit, const std::string& unit, const SpanOf& of = kVolumes,
              const std::string& none = "fewer than two loops") {
    // A relation the module gave no fit for counts as one of 0 points. The tests below go from
    // loop count to span to fit, and the first that fails gives the one reason shown.
    const double points = fit ? fit->points : 0.0;
    rows.push_back({name, {"loops", ""}, points, {}});
    if (points < 2) {
        rows.push_back({name, {"not defined", ""}, kNotDefined, none});
        return false;
    }
    const double span = fit->highest - fit->lowest, mean = fit->mean;
    rows.push_back({name, {of.row, unit}, span, {}});
    // The span row stays ahead of the "not defined" row, so that the reader sees the figure the
    // reason rests on.
    if (!PvSpansEnough(fit->lowest, fit->highest, mean)) {
        rows.push_back({name, {"not defined", ""}, kNotDefined, narrowSpanText(of, span, mean)});
        return false;
    }
    if (fit->fitted == 0) {
        rows.push_back({name, {"not defined", ""}, kNotDefined, "the module fitted no relation"});
        return false;
    }
    return true;
}

// The r² row, and a note when it is low.
void rSquaredRows(std::vector<RelationValue>& rows, const std::string& name, double r2) {
    rows.push_back({name, {"r²", ""}, r2, {}});
    // An r² of NaN compares false and so adds no note.
    if (r2 < kLowRSquared)
        rows.push_back({name,
                        {"note", ""},
                        kNotDefined,
                        "r² is below " + roundedText(kLowRSquared) +
                            ": the loops' points scatter about the relation (implausible loops, noise, "
                            "or too little change of filling)"});
}

// One straight-line relation of the plots.
struct LineRelation {
    // A relation drawn as a straight line, with what lineRows needs to name its parameters and
    // their units. The name marks its rows in the report and must match the one in kRests further
    // down.
    const char* name;
    PvRelationId id;
    const SpanOf& span;
    const char* xUnit;     // patterns of composedUnit
    NamedColumn slope;     // its unit a pattern
    NamedColumn intercept; // its unit a pattern; the x intercept when its name is "Vw"
};

// PVA-ESP alone has pressure along its x axis, so its span is measured over pressures and its
// slope has the unit of a volume.
const LineRelation kLines[] = {
    {"PRSW", kPvPrsw, kVolumes, "V", {"Mw", "P"}, {"Vw", "V"}},
    {"dP/dt max-EDV", kPvDpdtMaxEdv, kVolumes, "V", {"slope", "P/s/V"}, {"intercept", "P/s"}},
    {"PVA-EDV", kPvPvaEdv, kVolumes, "V", {"slope", "P"}, {"intercept", "P*V"}},
    {"PVA-ESP", kPvPvaEsp, kPressures, "P", {"slope", "V"}, {"intercept", "P*V"}},
};

// Whether the ESPVR and EDPVR were fitted but do not meet: then no loop has a pressure-volume area.
bool noMeeting(const ModuleRelations& relations) {
    // Both relations must have been fitted; otherwise the missing fit, not the missing
    // intersection, is the reason to give.
    return relations.meet && relations.meet->found == 0 && relations.fits[kPvEspvr] &&
           relations.fits[kPvEspvr]->fitted != 0 && relations.fits[kPvEdpvr] &&
           relations.fits[kPvEdpvr]->fitted != 0;
}

// Why no loop has a pressure-volume area though the loops are two or more: the ESPVR or EDPVR that
// closes it is not defined, or the two do not meet. Empty where the loops are fewer.
std::string noAreaText(const ModuleRelations& relations) {
    if (noMeeting(relations))
        return "no loop has a PVA: the ESPVR and EDPVR do not meet near the loops";
    const std::optional<PvRelationFit>& es = relations.fits[kPvEspvr];
    const std::optional<PvRelationFit>& ed = relations.fits[kPvEdpvr];
    // With fewer than two loops the text stays empty, and lineRows falls back on "fewer than two
    // loops".
    if (!es || es->points < 2)
        return {};
    // es is known to be there by now, while ed may be missing and then counts as not fitted.
    const bool espvr = es->fitted == 0, edpvr = !ed || ed->fitted == 0;
    if (!espvr && !edpvr)
        return {};
    return std::string("no loop has a PVA: the ") +
           (espvr && edpvr ? "ESPVR and EDPVR are"
            : espvr        ? "ESPVR is"
                           : "EDPVR is") +
           " not defined";
}

void lineRows(std::vector<RelationValue>& rows, const LineRelation& relation,
              const ModuleRelations& relations, const std::string& p, const std::string& v) {
    const std::optional<PvRelationFit>& fit = relations.fits[relation.id];
    const bool area = relation.id == kPvPvaEdv || relation.id == kPvPvaEsp;
    // Only the two PVA relations need this. With three loops and no fitted EDPVR their points are
    // missing, and the row says "no loop has a PVA: the EDPVR is not defined" where "fewer than
    // two loops" would mislead.
    const std::string noArea = area ? noAreaText(relations) : std::string();
    const std::string none = noArea.empty() ? "fewer than two loops" : noArea;
    if (!spanRows(rows, relation.name, fit, composedUnit(relation.xUnit, p, v), relation.span, none))
        return;
    // In these fits terms[0] is the constant and terms[1] the slope.
    rows.push_back(
        {relation.name, {relation.slope.name, composedUnit(relation.slope.unit, p, v)}, fit->terms[1], {}});
    // PRSW is given by its slope and the volume at which the line reaches 0, so this row takes
    // xAtZero and not the constant term.
    const bool xIntercept = relation.intercept.name == "Vw";
    rows.push_back({relation.name,
                    {relation.intercept.name, composedUnit(relation.intercept.unit, p, v)},
                    xIntercept ? fit->xAtZero : fit->terms[0],
                    {}});
    rSquaredRows(rows, relation.name, fit->rSquared);
}

// The rows of the ESPVR, the EDPVR and where they meet.
void fittedRelationRows(std::vector<RelationValue>& rows, const ModuleRelations& relations,
                        const std::string& p, const std::string& v) {
    const std::optional<PvRelationFit>& es = relations.fits[kPvEspvr];
    const bool espvr = spanRows(rows, "ESPVR", es, v);
    if (espvr) {
        // A line is reported as its slope Ees and the volume V0 where its pressure is 0. A fit of
        // another form is written as the three coefficients a0, a1 and a2 of a parabola.
        if (es->form == kPvLine) {
            rows.push_back({"ESPVR", {"Ees", composedUnit("P/V", p, v)}, es->terms[1], {}});
            rows.push_back({"ESPVR", {"V0", v}, es->xAtZero, {}});
        } else {
            rows.push_back({"ESPVR", {"a0", p}, es->terms[0], {}});
            rows.push_back({"ESPVR", {"a1", composedUnit("P/V", p, v)}, es->terms[1], {}});
            rows.push_back({"ESPVR", {"a2", composedUnit("P/V^2", p, v)}, es->terms[2], {}});
        }
        rSquaredRows(rows, "ESPVR", es->rSquared);
    }
    const std::optional<PvRelationFit>& ed = relations.fits[kPvEdpvr];
    // Settled before spanRows, since the note for too few loops depends on it: the exponential
    // uses only loops with a positive pressure, so it may lack points although the table has loops
    // enough. A missing fit is treated as exponential.
    const bool exponential = !ed || ed->form == kPvExponential;
    const bool edpvr = spanRows(rows, "EDPVR", ed, v, kVolumes,
                                exponential ? "fewer than two loops with a positive end-diastolic pressure"
                                            : "fewer than two loops");
    if (edpvr) {
        if (exponential) {
            rows.push_back({"EDPVR", {"A", p}, ed->terms[0], {}});
            rows.push_back({"EDPVR", {"k", composedUnit("1/V", p, v)}, ed->terms[1], {}});
        } else {
            rows.push_back({"EDPVR", {"b0", p}, ed->terms[0], {}});
            rows.push_back({"EDPVR", {"b1", composedUnit("P/V", p, v)}, ed->terms[1], {}});
        }
        rSquaredRows(rows, "EDPVR", ed->rSquared);
    }
    // Without both relations there is no intersection to speak of, and the rows above already say
    // which is not defined and why.
    if (!espvr || !edpvr)
        return;
    if (relations.meet && relations.meet->found != 0) {
        rows.push_back({"intersect", {"Pressure at intersect", p}, relations.meet->pressure, {}});
        rows.push_back({"intersect", {"Volume at intersect", v}, relations.meet->volume, {}});
        return;
    }
    std::string note = "the ESPVR does not rise through the EDPVR";
    // The range is named only when the module gives a finite one.
    if (relations.meet && std::isfinite(relations.meet->searchedFrom))
        note += " between " + roundedText(relations.meet->searchedFrom) + " and " +
                withUnit(relations.meet->searchedTo, v) + " (the loops' volumes and as much again beyond)";
    rows.push_back({"intersect", {"not defined", ""}, kNotDefined, note + ": PVA, PE and CE are left empty"});
}

} // namespace

ModuleRelations readModuleRelations(IPvRelations* source) {
    // A relation or intersection stays empty unless the module answers exactly S_OK, so other
    // success codes such as S_FALSE also mean there is none. A null source leaves everything
    // empty.
    ModuleRelations relations;
    if (source == nullptr)
        return relations;
    for (std::int32_t id = 0; id < kPvRelationCount; ++id) {
        PvRelationFit fit;
        if (source->GetRelation(id, &fit) == S_OK)
            relations.fits[id] = fit;
    }
    PvIntersection meet;
    if (source->GetIntersection(&meet) == S_OK)
        relations.meet = meet;
    return relations;
}

std::vector<RelationValue> relationReport(const ModuleRelations& relations, const std::string& p,
                                          const std::string& v) {
    std::vector<RelationValue> rows;
    // Each relation's rows are added together, one relation after the other;
    // undefineRelationsOfDoubtfulLoops relies on finding them in one unbroken run.
    fittedRelationRows(rows, relations, p, v);
    for (const LineRelation& line : kLines)
        lineRows(rows, line, relations, p, v);
    return rows;
}

std::vector<std::string> relationDoubts(const ModuleRelations& relations, const std::string& p,
                                        const std::string& v) {
    std::vector<std::string> doubts;
    const std::optional<PvRelationFit>& es = relations.fits[kPvEspvr];
    const std::optional<PvRelationFit>& ed = relations.fits[kPvEdpvr];
    // Only the line has an Ees and a V0 to judge; for another form terms[1] is not the slope of
    // the whole curve.
    if (es && es->fitted != 0 && es->form == kPvLine) {
        const double ees = es->terms[1];
        if (ees < 0.0)
            doubts.push_back("the ESPVR falls (Ees " + withUnit(ees, composedUnit("P/V", p, v)) +
                             "): end-systolic pressure cannot fall as the volume grows; check the loops' "
                             "end-systolic points and that the filling changed");
        // The ESPVR's fit gives end-systolic volumes only, so the upper end is taken from the
        // EDPVR, which must have points.
        if (ed && ed->points > 0) {
            // The loops' volumes: smallest end-systolic to largest end-diastolic.
            const double low = es->lowest, high = ed->highest, span = high - low;
            const double v0 = es->xAtZero;
            // For volumes from 20 to 40 the span is 20, and a V0 of 0 lies one span below them. It
            // is doubted only if that is more than kFarV0Spans spans. A V0 that is not finite is
            // passed over.
            if (std::isfinite(v0) && span > 0.0 &&
                (v0 < low - kFarV0Spans * span || v0 > high + kFarV0Spans * span))
                doubts.push_back("the ESPVR's V0 " + withUnit(v0, v) + " lies more than " +
                                 roundedText(kFarV0Spans) + " times the loops' volume span (" +
                                 roundedText(low) + " to " + withUnit(high, v) +
                                 ") away from them: no heart's V0 lies there");
        }
    }
    // A stiffening ventricle's end-diastolic pressure rises with its volume: A e^(kV) with A > 0 (it is
    // fitted over positive pressures) falls where k < 0, and a line where its slope b1 does.
    if (ed && ed->fitted != 0 && (ed->form == kPvExponential || ed->form == kPvLine) && ed->terms[1] < 0.0) {
        // terms[1] is k in the exponential and b1 in the line, with different units; the sign
        // means the same in both.
        const bool exponential = ed->form == kPvExponential;
        doubts.push_back(std::string("the EDPVR falls (") + (exponential ? "k " : "b1 ") +
                         withUnit(ed->terms[1], composedUnit(exponential ? "1/V" : "P/V", p, v)) +
                         "): end-diastolic pressure cannot fall as the volume grows; check the loops' "
                         "end-diastolic points and that the filling changed");
    }
    // noMeeting is true only where relations.meet has a value, so it may be read below without
    // another test.
    if (noMeeting(relations)) {
        std::string where;
        if (std::isfinite(relations.meet->searchedFrom))
            where = " between " + roundedText(relations.meet->searchedFrom) + " and " +
                    withUnit(relations.meet->searchedTo, v);
        doubts.push_back("the ESPVR and EDPVR do not meet near the loops" + where +
                         ": PVA, PE and CE are left empty");
    }
    return doubts;
}

// Marks as not defined each relation that holds only thanks to doubtful loops: those whose
// remaining loops are fewer than two or span too little. Nothing is fitted again, so a relation
// that still has loops enough keeps the module's parameters, doubtful loops included.
void undefineRelationsOfDoubtfulLoops(LoopTable& table, const std::function<bool(const LoopRow&)>& doubtful) {
    // Which column a relation's span is measured over. The relation and column names must be those
    // of the report rows and the table's columns; a relation whose names are not found is passed
    // over.
    struct Rests {
        const char* relation;
        const char* column;
        const SpanOf& span;
    };
    constexpr Rests kRests[] = {{"ESPVR", "Ves", kVolumes},   {"EDPVR", "Ved", kVolumes},
                                {"PRSW", "Ved", kVolumes},    {"dP/dt max-EDV", "Ved", kVolumes},
                                {"PVA-EDV", "Ved", kVolumes}, {"PVA-ESP", "Pes", kPressures}};
    std::vector<std::int64_t> doubted;
    // Excluded loops are left out here, so the reason given below does not name them.
    for (const LoopRow& row : table.rows)
        if (!row.excluded && doubtful(row))
            doubted.push_back(row.loop);
    if (doubted.empty())
        return;
    std::vector<RelationValue>& rows = table.relations;
    std::vector<std::string_view> undefined; // the ESPVR and the EDPVR, where made not defined
    for (const Rests& rests : kRests) {
        const auto named = [&](const RelationValue& row) { return row.relation == rests.relation; };
        // The relation's rows run from first up to end, as relationReport added them together.
        const auto first = std::find_if(rows.begin(), rows.end(), named);
        const auto end = std::find_if_not(first, rows.end(), named);
        const auto span = std::find_if(
            first, end, [&](const RelationValue& row) { return row.parameter.name == rests.span.row; });
        // No span row means the relation had fewer than two loops. That one, like one already
        // marked "not defined", keeps its earlier reason.
        if (span == end || std::any_of(first, end, [](const RelationValue& row) {
                return row.parameter.name == "not defined";
            }))
            continue;
        std::size_t column = 0;
        while (column < table.columns.size() && table.columns[column].name != rests.column)
            ++column;
        if (column == table.columns.size())
            continue;
        // The infinities give way to the first value found. With no value left they remain, but
        // the count is tested before the span is used.
        double lowest = std::numeric_limits<double>::infinity(), highest = -lowest, sum = 0.0;
        std::size_t count = 0;
        for (std::size_t r = 0; r < table.rows.size(); ++r)
            if (const double x = table.value(r, column);
                !table.rows[r].excluded && !doubtful(table.rows[r]) && std::isfinite(x)) {
                lowest = std::min(lowest, x);
                highest = std::max(highest, x);
                sum += x;
                ++count;
            }
        const bool one = doubted.size() == 1;
        const std::string without = (one ? " without loop " : " without loops ") + loopListText(doubted) +
                                    (one ? ", which looks implausible" : ", which look implausible");
        std::string note;
        const double mean = count > 0 ? sum / static_cast<double>(count) : 0.0;
        // Take volumes 30, 31 and 60 where the loop of 60 is doubtful: 30 and 31 are left, a span
        // of 1 about a mean of 30.5, or 3.28 %. That is less than the 10 % asked for, so the
        // relation is marked not defined.
        if (count < 2)
            note = "fewer than two loops" + without;
        else if (!PvSpansEnough(lowest, highest, mean))
            note = narrowSpanText(rests.span, highest - lowest, mean, without);
        else
            continue;
        // Keeps the loop count and span rows as the module gave them and replaces the parameters,
        // the r² row and its note by a single reason. Erasing and inserting invalidate the
        // iterators, which is why each relation searches the rows anew.
        rows.insert(rows.erase(span + 1, end), {rests.relation, {"not defined", ""}, kNotDefined, note});
        // The view refers to a string literal in kRests, so it stays valid after the loop.
        if (const std::string_view name = rests.relation; name == "ESPVR" || name == "EDPVR")
            undefined.push_back(name);
    }
    // The intersection and the doubts depend on the two fitted relations alone; losing one of the
    // straight lines leaves them as they are.
    if (undefined.empty())
        return;
    // Where they meet, and what was doubted of a relation not defined, go with it.
    std::erase_if(rows, [](const RelationValue& row) { return row.relation == "intersect"; });
    // Doubts are plain text and are matched by the relation's name in them, so the sentences of
    // relationDoubts must go on naming the relation they are about. The doubt that the two do not
    // meet names both and goes with either.
    std::erase_if(table.relationDoubts, [&](const std::string& doubt) {
        return std::any_of(undefined.begin(), undefined.end(),
                           [&](std::string_view name) { return doubt.find(name) != std::string::npos; });
    });
}

// Groups the relations that share a reason, in the order the reasons first appear, into sentences
// such as "PRSW and PVA-EDV not defined: fewer than two loops". The intersection is left out, as
// it is no relation of its own.
std::vector<std::string> undefinedRelations(const std::vector<RelationValue>& rows) {
    std::vector<std::pair<std::string, std::vector<std::string>>> byReason;
    for (const RelationValue& row : rows) {
        if (row.parameter.name != "not defined" || row.relation == "intersect")
            continue;
        auto reason = std::find_if(byReason.begin(), byReason.end(),
                                   [&](const auto& group) { return group.first == row.note; });
        // insert returns the place of the new group; the iterator from the search is invalid once
        // the vector grows.
        if (reason == byReason.end())
            reason = byReason.insert(byReason.end(), {row.note, {}});
        reason->second.push_back(row.relation);
    }
    std::vector<std::string> texts;
    for (const auto& [reason, names] : byReason) {
        std::string text;
        for (std::size_t i = 0; i < names.size(); ++i)
            text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        texts.push_back(text + " not defined: " + reason);
    }
    return texts;
}

std::vector<std::string> poorFits(const std::vector<RelationValue>& rows) {
    std::vector<std::string> poor;
    // The same comparison as in rSquaredRows, so a relation is listed here exactly when its rows
    // carry the note on scatter. An entry reads like "PRSW (r² 0.42)".
    for (const RelationValue& row : rows)
        if (row.parameter.name == "r²" && row.value < kLowRSquared)
            poor.push_back(row.relation + " (r² " + roundedText(row.value, 2) + ")");
    return poor;
}

std::vector<std::string> relationNotes(const LoopTable& table) {
    std::vector<std::string> notes;
    // The doubts come first, as one note joined by semicolons, then the module's own notes, then
    // the poor fits in a single note.
    if (!table.relationDoubts.empty()) {
        std::string doubts;
        for (const std::string& doubt : table.relationDoubts)
            doubts += (doubts.empty() ? "" : "; ") + doubt;
        notes.push_back("the relations cannot be a heart's: " + doubts);
    }
    notes.insert(notes.end(), table.moduleNotes.begin(), table.moduleNotes.end());
    if (const std::vector<std::string> poor = poorFits(table.relations); !poor.empty()) {
        std::string fits;
        for (const std::string& fit : poor)
            fits += (fits.empty() ? "" : ", ") + fit;
        notes.push_back("the loops' points scatter about " + fits + ": r² below " +
                        roundedText(kLowRSquared));
    }
    return notes;
}

} // namespace Vantrel
