// The relations the front ends report: the module's figures as they are (none fitted here), the loops
// and span each rests on, no numbers where the loops cannot define a relation, where the ESPVR and
// EDPVR meet, and the words that say when a relation cannot be a heart's.

#include "host/session/RelationReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vantrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const RelationValue* find(const std::vector<RelationValue>& rows, const std::string& relation,
                          const std::string& parameter) {
    for (const RelationValue& row : rows)
        if (row.relation == relation && row.parameter.name == parameter)
            return &row;
    return nullptr;
}

const RelationValue& row(const std::vector<RelationValue>& rows, const std::string& relation,
                         const std::string& parameter) {
    const RelationValue* found = find(rows, relation, parameter);
    if (!found)
        throw std::runtime_error(relation + " has no " + parameter);
    return *found;
}

PvRelationFit fit(PvRelationForm form, int points, std::vector<double> terms, double r2, double lowest,
                  double highest, double mean, double xAtZero = kNaN) {
    PvRelationFit f;
    f.form = form;
    f.points = points;
    f.fitted = 1;
    std::copy(terms.begin(), terms.end(), f.terms);
    f.rSquared = r2;
    f.xAtZero = xAtZero;
    f.lowest = lowest;
    f.highest = highest;
    f.mean = mean;
    return f;
}

// An occlusion as the module gives it: ESPVR P = 5 (V - 1) over end-systolic volumes 8 to 11.5, the
// exponential EDPVR over end-diastolic volumes 24 to 38 (one loop left out for its pressure), and the
// lines of the relation plots.
ModuleRelations occlusion() {
    ModuleRelations r;
    r.fits[kPvEspvr] = fit(kPvLine, 8, {-5, 5}, 0.998, 8, 11.5, 9.75, 1);
    r.fits[kPvEdpvr] = fit(kPvExponential, 7, {2, 0.05}, 0.97, 24, 38, 31);
    r.fits[kPvPrsw] = fit(kPvLine, 8, {-900, 60}, 0.99, 24, 38, 31, 15);
    r.fits[kPvDpdtMaxEdv] = fit(kPvLine, 8, {100, 200}, 0.95, 24, 38, 31, -0.5);
    r.fits[kPvPvaEdv] = fit(kPvLine, 8, {-1500, 100}, 0.9, 24, 38, 31, 15);
    r.fits[kPvPvaEsp] = fit(kPvLine, 8, {-2300, 80}, 0.85, 40, 57.5, 48.75, 28.75);
    PvIntersection meet;
    meet.found = 1;
    meet.volume = 1.5;
    meet.pressure = 2.5;
    meet.searchedFrom = -30;
    meet.searchedTo = 76;
    r.meet = meet;
    return r;
}

TEST(RelationReport, PrintsTheModulesFiguresAsTheyAre) {
    const std::vector<RelationValue> rows = relationReport(occlusion(), "mmHg", "uL");
    EXPECT_EQ(row(rows, "ESPVR", "loops").value, 8);
    EXPECT_EQ(row(rows, "ESPVR", "volume span").value, 3.5);
    EXPECT_EQ(row(rows, "ESPVR", "volume span").parameter.unit, "uL");
    EXPECT_EQ(row(rows, "ESPVR", "Ees").value, 5);
    EXPECT_EQ(row(rows, "ESPVR", "Ees").parameter.unit, "mmHg/uL");
    EXPECT_EQ(row(rows, "ESPVR", "V0").value, 1);
    EXPECT_EQ(row(rows, "ESPVR", "r²").value, 0.998);
    EXPECT_EQ(row(rows, "EDPVR", "loops").value, 7);
    EXPECT_EQ(row(rows, "EDPVR", "A").value, 2);
    EXPECT_EQ(row(rows, "EDPVR", "k").value, 0.05);
    EXPECT_EQ(row(rows, "EDPVR", "k").parameter.unit, "1/uL");
    EXPECT_EQ(row(rows, "intersect", "Volume at intersect").value, 1.5);
    EXPECT_EQ(row(rows, "intersect", "Pressure at intersect").value, 2.5);
    struct Case {
        const char* relation;
        const char* slope;
        const char* slopeUnit;
        double slopeValue;
        const char* intercept;
        const char* interceptUnit;
        double interceptValue;
        const char* span;
        double spanValue;
    };
    for (const Case& c :
         {Case{"PRSW", "Mw", "mmHg", 60.0, "Vw", "uL", 15.0, "volume span", 14.0},
          Case{"dP/dt max-EDV", "slope", "mmHg/s/uL", 200.0, "intercept", "mmHg/s", 100.0, "volume span",
               14.0},
          Case{"PVA-EDV", "slope", "mmHg", 100.0, "intercept", "mmHg*uL", -1500.0, "volume span", 14.0},
          Case{"PVA-ESP", "slope", "uL", 80.0, "intercept", "mmHg*uL", -2300.0, "pressure span", 17.5}}) {
        SCOPED_TRACE(c.relation);
        EXPECT_EQ(row(rows, c.relation, "loops").value, 8);
        EXPECT_EQ(row(rows, c.relation, c.span).value, c.spanValue);
        EXPECT_EQ(row(rows, c.relation, c.slope).parameter.unit, c.slopeUnit);
        EXPECT_EQ(row(rows, c.relation, c.slope).value, c.slopeValue);
        EXPECT_EQ(row(rows, c.relation, c.intercept).parameter.unit, c.interceptUnit);
        EXPECT_EQ(row(rows, c.relation, c.intercept).value, c.interceptValue);
        EXPECT_FALSE(find(rows, c.relation, "note"));
    }
    EXPECT_TRUE(poorFits(rows).empty());
    EXPECT_TRUE(relationDoubts(occlusion(), "mmHg", "uL").empty());
}

TEST(RelationReport, TheCurvesPrintTheirOwnTerms) {
    ModuleRelations r = occlusion();
    r.fits[kPvEspvr] = fit(kPvQuadratic, 8, {-2, 4.5, 0.01}, 0.999, 8, 11.5, 9.75);
    r.fits[kPvEdpvr] = fit(kPvLine, 8, {-3, 0.4}, 0.95, 24, 38, 31, 7.5);
    const std::vector<RelationValue> rows = relationReport(r, "mmHg", "uL");
    EXPECT_EQ(row(rows, "ESPVR", "a0").value, -2);
    EXPECT_EQ(row(rows, "ESPVR", "a1").value, 4.5);
    EXPECT_EQ(row(rows, "ESPVR", "a2").value, 0.01);
    EXPECT_EQ(row(rows, "ESPVR", "a2").parameter.unit, "mmHg/uL^2");
    EXPECT_EQ(row(rows, "EDPVR", "b0").value, -3);
    EXPECT_EQ(row(rows, "EDPVR", "b1").value, 0.4);
}

TEST(RelationReport, LoopsThatSpanTooLittleOrTooFewDefineNoRelation) {
    ModuleRelations r = occlusion();
    r.fits[kPvEspvr]->lowest = 20;
    r.fits[kPvEspvr]->highest = 21;
    r.fits[kPvEspvr]->mean = 20.5; // a span of 1 in 20.5: under a tenth
    r.fits[kPvEdpvr]->points = 1;
    r.fits[kPvPrsw]->fitted = 0;
    // A channel of another quantity chosen as the volume (an ECG's zero line read at end-systole).
    r.fits[kPvDpdtMaxEdv]->lowest = r.fits[kPvDpdtMaxEdv]->highest = r.fits[kPvDpdtMaxEdv]->mean = 0.0;
    r.fits[kPvPvaEdv]->lowest = -0.5;
    r.fits[kPvPvaEdv]->highest = 0.5;
    r.fits[kPvPvaEdv]->mean = 0.0;
    const std::vector<RelationValue> rows = relationReport(r, "mmHg", "uL");
    EXPECT_EQ(row(rows, "dP/dt max-EDV", "not defined").note, "the loops' volumes are all 0");
    EXPECT_EQ(row(rows, "PVA-EDV", "not defined").note, "the loops' volumes average 0");
    EXPECT_EQ(row(rows, "ESPVR", "not defined").note,
              "the loops' volumes span 4.88 % of their mean, less than 10 %");
    EXPECT_FALSE(find(rows, "ESPVR", "Ees"));
    EXPECT_EQ(row(rows, "EDPVR", "not defined").note,
              "fewer than two loops with a positive end-diastolic pressure");
    EXPECT_EQ(row(rows, "PRSW", "not defined").note, "the module fitted no relation");
    EXPECT_FALSE(find(rows, "intersect", "Volume at intersect"))
        << "the relations meet only when both are defined";
    const std::vector<RelationValue> none = relationReport(ModuleRelations{}, "mmHg", "uL");
    EXPECT_EQ(row(none, "ESPVR", "loops").value, 0);
    EXPECT_EQ(row(none, "PVA-ESP", "not defined").note, "fewer than two loops");
}

// A relation over loops that span too little: the module fitted none.
void narrow(std::optional<PvRelationFit>& f) {
    f->fitted = 0;
    f->highest = f->lowest + 0.001;
}

// Loops enough whose ESPVR or EDPVR is not defined (a steady stretch, or the occlusion's loops left
// out) have no PVA: the PVA lines say what closes no area, as the plots do, not that the loops are
// too few; one loop is too few.
TEST(RelationReport, PvaLinesWithoutAreasSayWhichRelationClosesNone) {
    struct Case {
        const char* what;
        void (*change)(ModuleRelations&);
        const char* note;
    };
    const Case cases[] = {
        {"a steady ESPVR", [](ModuleRelations& r) { narrow(r.fits[kPvEspvr]); },
         "no loop has a PVA: the ESPVR is not defined"},
        {"no positive end-diastolic pressure",
         [](ModuleRelations& r) {
             r.fits[kPvEdpvr]->points = 1;
             r.fits[kPvEdpvr]->fitted = 0;
         },
         "no loop has a PVA: the EDPVR is not defined"},
        {"both steady",
         [](ModuleRelations& r) {
             narrow(r.fits[kPvEspvr]);
             narrow(r.fits[kPvEdpvr]);
         },
         "no loop has a PVA: the ESPVR and EDPVR are not defined"},
        {"one loop",
         [](ModuleRelations& r) {
             for (std::optional<PvRelationFit>& f : r.fits) {
                 f->points = 1;
                 f->fitted = 0;
             }
         },
         "fewer than two loops"},
    };
    for (const Case& c : cases) {
        ModuleRelations r = occlusion();
        c.change(r);
        r.meet->found = 0;
        for (const PvRelationId id : {kPvPvaEdv, kPvPvaEsp}) {
            r.fits[id]->points = 0;
            r.fits[id]->fitted = 0;
        }
        const std::vector<RelationValue> rows = relationReport(r, "mmHg", "uL");
        EXPECT_EQ(row(rows, "PVA-EDV", "not defined").note, c.note) << c.what;
        EXPECT_EQ(row(rows, "PVA-ESP", "not defined").note, c.note) << c.what;
        EXPECT_EQ(row(rows, "PVA-EDV", "loops").value, 0) << c.what;
        EXPECT_TRUE(relationDoubts(r, "mmHg", "uL").empty()) << c.what << ": not a heart's doubt";
        const std::vector<std::string> said = undefinedRelations(rows);
        const std::string pva = std::string("PVA-EDV and PVA-ESP not defined: ") + c.note;
        EXPECT_TRUE(
            std::any_of(said.begin(), said.end(), [&](const std::string& s) { return s.ends_with(pva); }))
            << c.what << ": " << ::testing::PrintToString(said);
    }
}

// Thirteen loops: eleven steady ones (Ves 20 to 20.5, Ved 36 to 42), loop 6 a spike's at Ves 30 and
// loop 9 left out. The ESPVR the module fitted through them is defined only by the spike's loop: it is
// not defined, and where it meets the EDPVR and what was doubted of it go with it; the EDPVR, which
// spans enough without the spike's loop, stays.
TEST(RelationReport, ARelationOnlyDoubtfulLoopsDefineIsNotDefined) {
    LoopTable table;
    table.columns = {{"Ves", "uL"}, {"Ved", "uL"}};
    std::vector<std::vector<double>> values;
    for (int i = 0; i < 13; ++i) {
        table.rows.push_back(LoopRow{i + 1, 0, 0.1 * i});
        values.push_back({20.0 + 0.04 * i, 36.0 + 0.5 * i});
    }
    values[5][0] = 30.0;
    table.rows[5].doubts.push_back({4, "Pmax 160 mmHg against 110 mmHg around it"});
    values[8][0] = 45.0; // left out: not read
    table.rows[8].excluded = true;
    table.values = LoopValues::fromRows(values);
    ModuleRelations r = occlusion();
    r.fits[kPvEspvr] = fit(kPvLine, 12, {-280, 15}, 0.9, 20, 30, 20.9, 18.7);
    table.relations = relationReport(r, "mmHg", "uL");
    table.relationDoubts = {"the ESPVR's V0 ...", "something of the EDPVR"};
    const auto doubtful = [](const LoopRow& loop) { return !loop.doubts.empty(); };
    undefineRelationsOfDoubtfulLoops(table, doubtful);
    EXPECT_EQ(row(table.relations, "ESPVR", "not defined").note,
              "the loops' volumes span 2.37 % of their mean without loop 6, which looks implausible, less "
              "than 10 %");
    EXPECT_FALSE(find(table.relations, "ESPVR", "Ees"));
    EXPECT_TRUE(find(table.relations, "ESPVR", "volume span"));
    EXPECT_TRUE(find(table.relations, "EDPVR", "A")) << "Ved spans 15 % without loop 6";
    EXPECT_FALSE(find(table.relations, "intersect", "Volume at intersect"));
    EXPECT_EQ(table.relationDoubts, std::vector<std::string>{"something of the EDPVR"});
    const std::vector<RelationValue> once = table.relations;
    undefineRelationsOfDoubtfulLoops(table, doubtful);
    EXPECT_EQ(table.relations.size(), once.size()) << "judged again, the same rows";
}

TEST(RelationReport, SaysWhenAFitsRSquaredIsLowAndKeepsItsNumbers) {
    ModuleRelations r = occlusion();
    r.fits[kPvEspvr]->rSquared = 0.5;
    r.fits[kPvPrsw]->rSquared = 0.3;
    const std::vector<RelationValue> rows = relationReport(r, "mmHg", "uL");
    EXPECT_EQ(row(rows, "ESPVR", "Ees").value, 5) << "the numbers stay";
    EXPECT_NE(row(rows, "ESPVR", "note").note.find("r² is below 0.8"), std::string::npos);
    EXPECT_TRUE(find(rows, "PRSW", "note"));
    EXPECT_FALSE(find(rows, "EDPVR", "note"));
    EXPECT_EQ(poorFits(rows), (std::vector<std::string>{"ESPVR (r² 0.5)", "PRSW (r² 0.3)"}));
}

// Relations that cannot be a heart's keep their numbers and are named, each with the value that says
// so; where the ESPVR and EDPVR do not meet, the pressure-volume areas are missing and the report says
// why.
TEST(RelationReport, NamesRelationsThatCannotBeAHearts) {
    struct Case {
        const char* what;
        void (*change)(ModuleRelations&);
        std::vector<std::string> doubts;
    };
    const std::vector<Case> cases{
        {"a negative Ees",
         [](ModuleRelations& r) {
             r.fits[kPvEspvr]->terms[1] = -1.71;
             r.fits[kPvEspvr]->xAtZero = 9.5;
         },
         {"the ESPVR falls (Ees -1.71 mmHg/uL): end-systolic pressure cannot fall as the volume grows; check "
          "the loops' end-systolic points and that the filling changed"}},
        {"V0 far left of the loops: 8 to 38 uL, three spans below",
         [](ModuleRelations& r) { r.fits[kPvEspvr]->xAtZero = -83; },
         {"the ESPVR's V0 -83 uL lies more than 2 times the loops' volume span (8 to 38 uL) away from them: "
          "no "
          "heart's V0 lies there"}},
        {"V0 within two spans", [](ModuleRelations& r) { r.fits[kPvEspvr]->xAtZero = -51; }, {}},
        {"no intersection near the loops",
         [](ModuleRelations& r) { r.meet->found = 0; },
         {"the ESPVR and EDPVR do not meet near the loops between -30 and 76 uL: PVA, PE and CE are left "
          "empty"}},
        // A drifting pressure zero that rises through an occlusion lifts the smaller loops' Ped.
        {"an exponential EDPVR with a negative k",
         [](ModuleRelations& r) { r.fits[kPvEdpvr]->terms[1] = -0.0121; },
         {"the EDPVR falls (k -0.0121 1/uL): end-diastolic pressure cannot fall as the volume grows; check "
          "the loops' end-diastolic points and that the filling changed"}},
        {"a linear EDPVR with a negative b1",
         [](ModuleRelations& r) {
             r.fits[kPvEdpvr] = fit(kPvLine, 8, {40, -0.65}, 0.9, 24, 38, 31, 61.5);
         },
         {"the EDPVR falls (b1 -0.65 mmHg/uL): end-diastolic pressure cannot fall as the volume grows; "
          "check the loops' end-diastolic points and that the filling changed"}},
        {"a falling EDPVR the module did not fit",
         [](ModuleRelations& r) {
             r.fits[kPvEdpvr]->terms[1] = -0.0121;
             r.fits[kPvEdpvr]->fitted = 0;
         },
         {}},
        {"a flat linear EDPVR",
         [](ModuleRelations& r) {
             r.fits[kPvEdpvr] = fit(kPvLine, 8, {6, 0}, 0.1, 24, 38, 31);
         },
         {}},
        {"a quadratic ESPVR has no single Ees",
         [](ModuleRelations& r) {
             r.fits[kPvEspvr] = fit(kPvQuadratic, 8, {200, -1.7, 0.01}, 0.9, 8, 11.5, 9.75);
         },
         {}},
    };
    for (const Case& c : cases) {
        ModuleRelations r = occlusion();
        c.change(r);
        EXPECT_EQ(relationDoubts(r, "mmHg", "uL"), c.doubts) << c.what;
        const std::vector<RelationValue> rows = relationReport(r, "mmHg", "uL");
        EXPECT_TRUE(find(rows, "ESPVR", "r²")) << c.what << ": the values are still printed";
    }
    ModuleRelations apart = occlusion();
    apart.meet->found = 0;
    apart.fits[kPvPvaEdv]->points = 0;
    const std::vector<RelationValue> rows = relationReport(apart, "mmHg", "uL");
    EXPECT_EQ(
        row(rows, "intersect", "not defined").note,
        "the ESPVR does not rise through the EDPVR between -30 and 76 uL (the loops' volumes and as much "
        "again beyond): PVA, PE and CE are left empty");
    EXPECT_EQ(row(rows, "PVA-EDV", "not defined").note,
              "no loop has a PVA: the ESPVR and EDPVR do not meet near the loops");
}

// What both front ends say of the relations, from the table's doubts, the module's notes and its r²
// rows: one sentence each, in one order, the same words for `vantrel analyze`'s warnings and the
// desktop's status line. A falling EDPVR is named, never passed as an ordinary fit.
TEST(RelationReport, RelationNotesGiveTheFrontEndsOneSetOfWords) {
    const std::string pedNote = "3 of 46 loops have an end-diastolic pressure of 0 or below (the lowest -0.4 "
                                "mmHg): check the pressure's zero";
    const std::string falls = "the EDPVR falls (k -0.0121 1/uL): end-diastolic pressure cannot fall as the "
                              "volume grows; check the loops' end-diastolic points and that the filling "
                              "changed";
    struct Case {
        const char* what;
        void (*change)(ModuleRelations&);
        std::vector<std::string> moduleNotes;
        std::vector<std::string> notes;
    };
    const std::vector<Case> cases{
        {"an occlusion's relations", [](ModuleRelations&) {}, {}, {}},
        {"a falling EDPVR",
         [](ModuleRelations& r) { r.fits[kPvEdpvr]->terms[1] = -0.0121; },
         {},
         {"the relations cannot be a heart's: " + falls}},
        {"a falling EDPVR whose points scatter, beside a far V0",
         [](ModuleRelations& r) {
             r.fits[kPvEdpvr]->terms[1] = -0.0121;
             r.fits[kPvEdpvr]->rSquared = 0.412;
             r.fits[kPvEspvr]->xAtZero = -83;
         },
         {},
         {"the relations cannot be a heart's: the ESPVR's V0 -83 uL lies more than 2 times the loops' volume "
          "span (8 to 38 uL) away from them: no heart's V0 lies there; " +
              falls,
          "the loops' points scatter about EDPVR (r² 0.41): r² below 0.8"}},
        {"the module's note and two poor fits",
         [](ModuleRelations& r) {
             r.fits[kPvEspvr]->rSquared = 0.5;
             r.fits[kPvPrsw]->rSquared = 0.3;
         },
         {pedNote},
         {pedNote, "the loops' points scatter about ESPVR (r² 0.5), PRSW (r² 0.3): r² below 0.8"}},
        {"relations the loops do not define: the table's rows say so",
         [](ModuleRelations& r) {
             for (std::optional<PvRelationFit>& f : r.fits)
                 f->highest = f->lowest;
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        ModuleRelations r = occlusion();
        c.change(r);
        LoopTable table;
        table.relations = relationReport(r, "mmHg", "uL");
        table.relationDoubts = relationDoubts(r, "mmHg", "uL");
        table.moduleNotes = c.moduleNotes;
        EXPECT_EQ(relationNotes(table), c.notes) << c.what;
    }
}

} // namespace
} // namespace Vantrel
