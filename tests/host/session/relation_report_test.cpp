// The relations the front end reports from the module's "pva" text: the parameters, the loops and
// volume span they rest on, r² over those loops, and no numbers where the loops cannot define them;
// the point where they meet; the straight lines of the relation plots.

#include "host/session/RelationReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vantrel {
namespace {

const RelationValue* find(const std::vector<RelationValue>& rows, const std::string& relation,
                          const std::string& parameter) {
    for (const RelationValue& row : rows)
        if (row.relation == relation && row.parameter.name == parameter)
            return &row;
    return nullptr;
}

TEST(RelationReport, ReadsThePvaTextTheModuleWrites) {
    const auto r = parsePvaFormula(u"PVACalc(tarvik, 0, 1, 12.5, 18.25, -2, 5.5, 0, 1.5, 0.05)");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->espvrType, 0);
    EXPECT_EQ(r->edpvrType, 1);
    EXPECT_EQ(r->volume, 18.25);
    EXPECT_DOUBLE_EQ(r->espvr(2.0), 9.0);
    EXPECT_DOUBLE_EQ(r->edpvr(20.0), 1.5 * std::exp(1.0));
    for (const char16_t* none :
         {u"PVACalc(tarvik, -1 , 0, 0, 0, 0, 0, 0, 0)", u"PVACalc(tarvik, 0, 1, 1, 2)",
          u"TarvikAnalyzer(ch1, ch2)", u"PVACalc(tarvik, 0, 1, 1, 2, 3, 4, 5, 6, x)", u""})
        EXPECT_FALSE(parsePvaFormula(none)) << std::u16string(none).size();
}

TEST(RelationReport, GivesEachRelationItsLoopsSpanAndRSquaredAgainstTheModulesRelation) {
    const auto r = parsePvaFormula(u"PVACalc(tarvik, 0, 1, 12.5, 18.25, 0, 5, 0, 2, 0.05)");
    LoopPoints points;
    points.ves = {10, 12, 14, 16};
    points.pes = {50, 61, 69, 80}; // against P = 5 V: residuals 0, 1, -1, 0
    points.ved = {30, 35, 40, std::nan("")};
    points.ped = {2 * std::exp(1.5), 2 * std::exp(1.75), 2 * std::exp(2.0), 9};
    const std::vector<RelationValue> rows = relationReport(r, points, "mmHg", "uL");
    EXPECT_EQ(find(rows, "ESPVR", "loops")->value, 4);
    EXPECT_EQ(find(rows, "ESPVR", "volume span")->value, 6);
    EXPECT_EQ(find(rows, "ESPVR", "volume span")->parameter.unit, "uL");
    EXPECT_EQ(find(rows, "ESPVR", "Ees")->value, 5);
    EXPECT_EQ(find(rows, "ESPVR", "Ees")->parameter.unit, "mmHg/uL");
    EXPECT_EQ(find(rows, "ESPVR", "V0")->value, 0);
    EXPECT_NEAR(find(rows, "ESPVR", "r²")->value, 1.0 - 2.0 / 482.0, 1e-12); // SS(tot) of 50, 61, 69, 80
    EXPECT_EQ(find(rows, "EDPVR", "loops")->value, 3) << "a point without a volume is left out";
    EXPECT_NEAR(find(rows, "EDPVR", "r²")->value, 1.0, 1e-12);
    // Where P = 5 V meets P = 2 e^(0.05 V), not the text's point (18.25).
    const double volume = find(rows, "intersect", "Volume at intersect")->value;
    EXPECT_NEAR(volume, 0.4 * std::exp(0.05 * volume), 1e-12);
    EXPECT_NEAR(find(rows, "intersect", "Pressure at intersect")->value, 5 * volume, 1e-11);
}

TEST(RelationReport, LoopsThatSpanTooLittleVolumeDefineNoRelation) {
    const auto r = parsePvaFormula(u"PVACalc(tarvik, 0, 1, 12.5, 18.25, 0, 5, 0, 2, 0.05)");
    LoopPoints steady;
    steady.ves = {20.0, 20.5, 21.0}; // a span of 1 in 20.5: under a tenth
    steady.pes = {100, 102, 105};
    steady.ved = {41.0, 43.0, 45.5}; // 4.5 in 43.2: over a tenth
    steady.ped = {8, 8.5, 9};
    const std::vector<RelationValue> rows = relationReport(r, steady, "mmHg", "uL");
    ASSERT_TRUE(find(rows, "ESPVR", "not defined"));
    EXPECT_EQ(find(rows, "ESPVR", "not defined")->note,
              "the loops' volumes span 4.88 % of their mean, less than 10 %");
    EXPECT_FALSE(find(rows, "ESPVR", "Ees"));
    EXPECT_TRUE(find(rows, "EDPVR", "A"));
    EXPECT_FALSE(find(rows, "intersect", "Volume at intersect"))
        << "the relations meet only when both are defined";

    const std::vector<RelationValue> none = relationReport(std::nullopt, steady, "mmHg", "uL");
    EXPECT_EQ(find(none, "EDPVR", "not defined")->note, "the module fitted no relation");
}

// Bisection stops within a relative 1e-12 of the volume; the curves' pressures there agree to the
// same order times their slopes (a few mmHg per volume unit here).
constexpr double kMeet = 1e-9;

TEST(RelationReport, TheRelationsMeetOnBothCurvesWhereTheEspvrRisesAboveTheEdpvr) {
    // P = -5 + 3 V - 0.05 V^2 and P = A e^(0.05 V) with A = 20 / e^0.5 meet at (10, 20), rising, and
    // again near 22 where the parabola falls back under the exponential. The module's own point in
    // the text (87.3 at 31.7) lies on neither curve and is not used.
    PvaRelations quadratic;
    quadratic.espvrType = 1;
    quadratic.pressure = 87.3;
    quadratic.volume = 31.7;
    quadratic.es[0] = -5.0;
    quadratic.es[1] = 3.0;
    quadratic.es[2] = -0.05;
    quadratic.ed[0] = 20.0 / std::exp(0.5);
    quadratic.ed[1] = 0.05;
    // Linear ESPVR P = 5 (V - 2) against P = 2 + 0.5 V (linear EDPVR): (8 / 3, 10 / 3).
    PvaRelations lines;
    lines.espvrType = 0;
    lines.edpvrType = 0;
    lines.es[0] = -10.0;
    lines.es[1] = 5.0;
    lines.ed[0] = 2.0;
    lines.ed[1] = 0.5;
    struct Case {
        const PvaRelations& relations;
        double vStart, volume, pressure;
    };
    for (const Case& c : {Case{quadratic, 25.0, 10.0, 20.0}, Case{quadratic, 15.0, 10.0, 20.0},
                          Case{lines, 30.0, 8.0 / 3.0, 10.0 / 3.0}}) {
        const auto meet = relationsMeet(c.relations, c.vStart);
        ASSERT_TRUE(meet) << c.vStart;
        EXPECT_NEAR(meet->volume, c.volume, kMeet * c.volume);
        EXPECT_NEAR(meet->pressure, c.pressure, kMeet * c.pressure);
        EXPECT_NEAR(c.relations.edpvr(meet->volume), meet->pressure, kMeet * c.pressure);
    }
    EXPECT_FALSE(relationsMeet(quadratic, 5.0)) << "no rising crossing below 5";
    EXPECT_FALSE(relationsMeet(quadratic, 0.0));
}

LoopPoints occlusion() {
    // Eight loops over a halving of the filling: on P = 5 V and P = 2 e^(0.05 V), with SW = 60 (Ved -
    // 15), dP/dt max = 200 Ved + 100 and PVA = 100 Ved - 1500. Pes = 40 + 2.5 i and Ved = 24 + 2 i,
    // so Ved = 0.8 Pes - 8 and PVA = 80 Pes - 2300.
    LoopPoints points;
    for (int i = 0; i < 8; ++i) {
        const double ved = 24.0 + 2.0 * i, ves = 8.0 + 0.5 * i;
        points.ved.push_back(ved);
        points.ped.push_back(2.0 * std::exp(0.05 * ved));
        points.ves.push_back(ves);
        points.pes.push_back(5.0 * ves);
        points.sw.push_back(60.0 * (ved - 15.0));
        points.dpdtMax.push_back(200.0 * ved + 100.0);
        points.pva.push_back(100.0 * ved - 1500.0);
    }
    return points;
}

const RelationValue& row(const std::vector<RelationValue>& rows, const std::string& relation,
                         const std::string& parameter) {
    const RelationValue* found = find(rows, relation, parameter);
    if (!found)
        throw std::runtime_error(relation + " has no " + parameter);
    return *found;
}

// Values of eight loops in single precision, the lines' sums in double: exact to about 1e-12 here.
constexpr double kLine = 1e-9;

TEST(RelationReport, GivesTheStraightLinesOfTheRelationPlotsWithTheirLoopsSpanAndRSquared) {
    const auto r = parsePvaFormula(u"PVACalc(tarvik, 0, 1, 1, 1, 0, 5, 0, 2, 0.05)");
    const LoopPoints points = occlusion();
    const std::vector<RelationValue> rows = relationReport(r, points, "mmHg", "uL");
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
        EXPECT_DOUBLE_EQ(row(rows, c.relation, c.span).value, c.spanValue);
        EXPECT_EQ(row(rows, c.relation, c.slope).parameter.unit, c.slopeUnit);
        EXPECT_NEAR(row(rows, c.relation, c.slope).value, c.slopeValue, kLine * std::abs(c.slopeValue));
        EXPECT_EQ(row(rows, c.relation, c.intercept).parameter.unit, c.interceptUnit);
        EXPECT_NEAR(row(rows, c.relation, c.intercept).value, c.interceptValue,
                    kLine * std::abs(c.interceptValue) * 100);
        EXPECT_NEAR(row(rows, c.relation, "r²").value, 1.0, kLine);
        EXPECT_FALSE(find(rows, c.relation, "note"));
    }
    EXPECT_TRUE(poorFits(rows).empty());
}

TEST(RelationReport, SaysWhenAFitsRSquaredIsLowAndKeepsItsNumbers) {
    const auto r = parsePvaFormula(u"PVACalc(tarvik, 0, 1, 1, 1, 0, 5, 0, 2, 0.05)");
    LoopPoints points = occlusion();
    // End-systolic pressures 40 50 45 55 50 60 55 65 against P = 5 V (40 42.5 ... 57.5): residuals
    // 0 and 7.5 by turns, SS(res) 225; about their mean 52.5, SS(tot) 450: r² 0.5.
    points.pes = {40, 50, 45, 55, 50, 60, 55, 65};
    // Stroke work 900 above and below its line by turns: far below 0.8.
    for (std::size_t i = 0; i < points.sw.size(); ++i)
        points.sw[i] += i % 2 == 0 ? 900.0 : -900.0;
    const std::vector<RelationValue> rows = relationReport(r, points, "mmHg", "uL");
    EXPECT_NEAR(row(rows, "ESPVR", "r²").value, 0.5, 1e-12);
    EXPECT_EQ(row(rows, "ESPVR", "Ees").value, 5) << "the numbers stay";
    EXPECT_NE(row(rows, "ESPVR", "note").note.find("r² is below 0.8"), std::string::npos);
    EXPECT_LT(row(rows, "PRSW", "r²").value, 0.8);
    EXPECT_TRUE(find(rows, "PRSW", "note"));
    EXPECT_FALSE(find(rows, "EDPVR", "note"));
    EXPECT_FALSE(find(rows, "dP/dt max-EDV", "note"));
    const std::vector<std::string> poor = poorFits(rows);
    ASSERT_FALSE(poor.empty());
    EXPECT_EQ(poor[0], "ESPVR (r² 0.5)");
    EXPECT_NE(
        std::find_if(poor.begin(), poor.end(), [](const std::string& p) { return p.starts_with("PRSW"); }),
        poor.end());
}

TEST(RelationReport, ALineOverLoopsOfOneFillingIsNotDefined) {
    LoopPoints points = occlusion();
    points.ved = {40, 40.5, 41, 41.5, 42, 42.5, 43, 43.5}; // 3.5 in 41.75
    points.pes = {100, 101, 102, 103, 104, 105, 106, 107}; // 7 in 103.5
    const std::vector<RelationValue> rows = relationReport(std::nullopt, points, "mmHg", "uL");
    for (const char* relation : {"PRSW", "dP/dt max-EDV", "PVA-EDV"})
        EXPECT_EQ(row(rows, relation, "not defined").note,
                  "the loops' volumes span 8.38 % of their mean, less than 10 %");
    EXPECT_EQ(row(rows, "PVA-ESP", "not defined").note,
              "the loops' end-systolic pressures span 6.76 % of their mean, less than 10 %");
}

// Over columns of every loop with the table's rows, the excluded loops are left out as if they were
// not there, also from the largest volume the relations' meeting is sought below.
TEST(RelationReport, ColumnsLeaveOutTheExcludedLoops) {
    const auto r = parsePvaFormula(u"PVACalc(tarvik, 0, 1, 1, 1, 0, 5, 0, 2, 0.05)");
    const LoopPoints kept = occlusion();
    LoopPoints all = kept;
    std::vector<LoopRow> rows(kept.ved.size());
    for (const std::size_t at : {std::size_t{3}, std::size_t{9}}) { // loops far off every relation
        for (std::vector<double>* column :
             {&all.ves, &all.pes, &all.ved, &all.ped, &all.sw, &all.dpdtMax, &all.pva})
            column->insert(column->begin() + static_cast<std::ptrdiff_t>(at), 1000.0);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), LoopRow{0, 0, 0.0, true});
    }
    const LoopColumns columns{all.ves, all.pes, all.ved, all.ped, all.sw, all.dpdtMax, all.pva, rows};
    const std::vector<RelationValue> expected = relationReport(r, kept, "mmHg", "uL");
    const std::vector<RelationValue> got = relationReport(r, columns, "mmHg", "uL");
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].relation + " " + got[i].parameter.name + " " + got[i].note,
                  expected[i].relation + " " + expected[i].parameter.name + " " + expected[i].note);
        EXPECT_TRUE(got[i].value == expected[i].value ||
                    (std::isnan(got[i].value) && std::isnan(expected[i].value)))
            << got[i].relation << " " << got[i].parameter.name;
    }
}

} // namespace
} // namespace Vantrel
