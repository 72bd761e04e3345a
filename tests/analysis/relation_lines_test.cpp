#include "analysis/LineFit.h"
#include "analysis/PVRelation.h"
#include "tests/support/StrdDataset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Tarvik::IntersectRelations;
using Tarvik::LineFit;
using Tarvik::PVRelation;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Norris (36 points, x and y up to 1000) from the plain sums in double: the centred sums lose about
// one digit to cancellation, so the line agrees with the 15 certified digits to about 1e-13 relative;
// 1e-11 leaves margin.
constexpr double kNorrisTolerance = 1e-11;

TEST(LineFit, NorrisMatchesTheCertifiedLine) {
    const StrdDataset norris = ReadStrd(TARVIK_TEST_DATA_DIR "/nist/Norris.dat");
    ASSERT_EQ(norris.x.size(), 36u);
    LineFit line;
    for (std::size_t i = 0; i < norris.x.size(); ++i)
        line.Add(norris.x[i], norris.y[i]);
    double b0 = 0, b1 = 0, r2 = 0;
    ASSERT_TRUE(line.Solve(b0, b1, r2));
    EXPECT_NEAR(b0, norris.estimates[0],
                kNorrisTolerance * 1000); // the intercept is a difference of values near 1000
    EXPECT_NEAR(b1, norris.estimates[1], kNorrisTolerance * norris.estimates[1]);
    EXPECT_NEAR(r2, norris.rSquared, kNorrisTolerance);
}

TEST(LineFit, WritesNothingWithoutALine) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> points;
        bool ok;
    };
    const std::vector<Case> cases{
        {"no point", {}, false},
        {"one point", {{1, 2}}, false},
        {"every x equal", {{3, 1}, {3, 2}, {3, 4}}, false},
        {"every y equal", {{1, 5}, {2, 5}, {3, 5}}, false},
        {"the second point is not finite", {{1, 1}, {kNaN, 2}}, false},
        {"non-finite points take no part", {{1, 1}, {2, kInf}, {-kInf, 0}, {kNaN, kNaN}, {3, 5}}, true},
        {"sums that overflow", {{1e300, 1}, {-1e300, 2}, {1e300, 3}}, false},
    };
    for (const Case& c : cases) {
        LineFit line;
        for (const auto& [x, y] : c.points)
            line.Add(x, y);
        double b0 = 7, b1 = 7, r2 = 7;
        ASSERT_EQ(line.Solve(b0, b1, r2), c.ok) << c.what;
        if (!c.ok) {
            EXPECT_EQ(b0, 7) << c.what;
            EXPECT_EQ(b1, 7) << c.what;
            EXPECT_EQ(r2, 7) << c.what;
        } else {
            EXPECT_DOUBLE_EQ(b1, 2.0) << c.what;
            EXPECT_DOUBLE_EQ(b0, -1.0) << c.what;
            EXPECT_DOUBLE_EQ(r2, 1.0) << c.what;
        }
    }
}

// Sixty thousand loops of a steady recording: end-systolic volumes and pressures far from 0 whose
// spread is a few units of their last float digit. Sums of the plain values lose that spread to
// rounding (r^2 came out as 1.29 for points that do not correlate, and negative on recordings);
// the line keeps it.
TEST(LineFit, KeepsATinySpreadFarFromTheOrigin) {
    struct Case {
        const char* what;
        double (*x)(int i);
        double (*y)(int i);
        double slope, intercept, rSquared;
    };
    static const double kStep = std::ldexp(1.0, -19); // the float step at 30
    const Case cases[] = {
        {"uncorrelated", [](int i) { return i % 2 == 0 ? 30.0 : 30.0 + kStep; },
         [](int i) { return i % 3 == 0 ? 100.0 : 100.0 + 4 * kStep; }, 0.0, 100.0 + 8 * kStep / 3, 0.0},
        {"on a line", [](int i) { return 30.0 + (i % 10) * kStep; },
         [](int i) { return 100.0 + 4 * (i % 10) * kStep; }, 4.0, -20.0, 1.0},
    };
    for (const Case& c : cases) {
        LineFit line;
        for (int i = 0; i < 60000; ++i)
            line.Add(c.x(i), c.y(i));
        double b0 = 0, b1 = 0, r2 = 0;
        ASSERT_TRUE(line.Solve(b0, b1, r2)) << c.what;
        EXPECT_NEAR(b1, c.slope, 1e-6) << c.what;
        EXPECT_NEAR(b0, c.intercept, 1e-4) << c.what;
        EXPECT_NEAR(r2, c.rSquared, 1e-9) << c.what;
        EXPECT_GE(r2, 0.0) << c.what;
        EXPECT_LE(r2, 1.0) << c.what;
    }
}

// The x range and mean a line reports are those of the points it took.
TEST(LineFit, KnowsTheRangeOfTheXItTook) {
    LineFit line;
    EXPECT_TRUE(std::isnan(line.lowestX()));
    EXPECT_TRUE(std::isnan(line.meanX()));
    for (const auto& [x, y] :
         std::vector<std::pair<double, double>>{{4, 1}, {kNaN, 2}, {-2, 3}, {7, kInf}, {1, 4}})
        line.Add(x, y);
    EXPECT_EQ(line.count(), 3);
    EXPECT_EQ(line.lowestX(), -2);
    EXPECT_EQ(line.highestX(), 4);
    EXPECT_EQ(line.meanX(), 1);
}

using Tarvik::IntersectionRange;
using Tarvik::VolumeRange;

TEST(IntersectRelations, SearchesTheLoopsVolumesAndAsMuchAgainBeyond) {
    // Volumes 15 to 35: widened by the larger of their span (20) and the largest volume (35).
    const auto range = IntersectionRange(15, 35);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->low, -20);
    EXPECT_EQ(range->high, 70);
    // Loops far from zero volume (an offset calibration): by their span.
    EXPECT_EQ(IntersectionRange(-240, -200)->low, -440);
    EXPECT_FALSE(IntersectionRange(kNaN, 35));
    EXPECT_FALSE(IntersectionRange(0, 0)) << "nothing to search";
}

// A relation that meets another at (v, p): a line through it with slope s, a parabola through it
// with the terms a1 and a2, an exponential through it with rate k.
PVRelation LineThrough(double v, double p, double s) {
    return PVRelation::Line(p - s * v, s);
}
PVRelation ParabolaThrough(double v, double p, double a1, double a2) {
    return PVRelation::Quadratic(p - a1 * v - a2 * v * v, a1, a2);
}
PVRelation ExponentialThrough(double v, double p, double k) {
    return PVRelation::Exponential(p / std::exp(k * v), k);
}

// Bisection stops at a bracket 1e-14 of the searched range wide (1e-12 here); the curves' slopes of a
// few pressure units per volume unit keep the point within 1e-10 of both.
constexpr double kOnCurves = 1e-10;

// Every pair of kinds, with the crossing inside the range searched, outside it and nowhere, from
// relations built through a known point. The sought crossing is where the ESPVR rises through the
// EDPVR; a parabola's second, falling crossing at large volumes and an ESPVR that falls (a negative
// Ees) through the EDPVR give none.
TEST(IntersectRelations, FindsTheCrossingOnBothCurvesOrNone) {
    struct Case {
        const char* what;
        PVRelation es, ed;
        VolumeRange range;
        double volume; // NaN: none
    };
    const VolumeRange loops{-30, 80};
    const std::vector<Case> cases{
        {"lines", LineThrough(12, 5, 2.5), LineThrough(12, 5, 0.1), loops, 12},
        {"line and exponential", LineThrough(12, 5, 2.5), ExponentialThrough(12, 5, 0.03), loops, 12},
        {"parabola and line", ParabolaThrough(20, 25.2, 3.5, -0.012), LineThrough(20, 25.2, 0.2), loops, 20},
        {"parabola and exponential",
         ParabolaThrough(15, 9.8, 3.5, -0.012),
         ExponentialThrough(15, 9.8, 0.03),
         {-30, 200},
         15},
        {"a convex parabola and a line", ParabolaThrough(8, 10, 1, 0.01), LineThrough(8, 10, 0.2), loops, 8},
        {"a steep exponential", LineThrough(10, 10, 5), ExponentialThrough(10, 10, 0.3), loops, 10},
        {"lines meeting beyond the range", LineThrough(-100, 5, 2.5), LineThrough(-100, 5, 0.1), loops, kNaN},
        {"line and exponential beyond the range", LineThrough(150, 5, 2.5), ExponentialThrough(150, 5, 0.03),
         loops, kNaN},
        {"a parabola meeting a line beyond the range", ParabolaThrough(-60, 2, 3.5, -0.012),
         LineThrough(-60, 2, 0.2), loops, kNaN},
        {"an exponential above the line everywhere", PVRelation::Line(0, 0.1),
         PVRelation::Exponential(5, 0.01), loops, kNaN},
        {"parallel lines", PVRelation::Line(-25, 2.5), PVRelation::Line(2, 2.5), loops, kNaN},
        {"an ESPVR falling through the EDPVR", LineThrough(12, 5, -1.71), LineThrough(12, 5, 0.1), loops,
         kNaN},
        {"a parabola only falling through the exponential",
         PVRelation::Quadratic(86.34, -1.479, 0.0477),
         PVRelation::Exponential(1.2, 0.045),
         {-100, 200},
         kNaN},
    };
    for (const Case& c : cases) {
        const auto meet = IntersectRelations(c.es, c.ed, c.range);
        if (std::isnan(c.volume)) {
            EXPECT_FALSE(meet) << c.what << ": " << (meet ? meet->volume : 0.0);
            continue;
        }
        ASSERT_TRUE(meet) << c.what;
        EXPECT_NEAR(meet->volume, c.volume, 1e-9 * (1 + std::fabs(c.volume))) << c.what;
        EXPECT_EQ(meet->pressure, c.es.Pressure(meet->volume)) << c.what;
        EXPECT_NEAR(meet->pressure, c.ed.Pressure(meet->volume), kOnCurves * (1 + std::fabs(meet->pressure)))
            << c.what;
    }
}

// Of a parabola's two crossings with an exponential the rising one is taken, where the loops lie
// above the EDPVR and on the ESPVR; the falling one, above the loops, is where the parabola bends down.
TEST(IntersectRelations, TakesTheRisingCrossingOfAParabola) {
    const PVRelation es = ParabolaThrough(15, 9.8, 3.5, -0.012), ed = ExponentialThrough(15, 9.8, 0.03);
    const double high = 116.5; // the parabola falls under the exponential near this
    ASSERT_GT(es.Pressure(high - 20), ed.Pressure(high - 20));
    ASSERT_LT(es.Pressure(high + 20), ed.Pressure(high + 20));
    const auto meet = IntersectRelations(es, ed, {-30, 400});
    ASSERT_TRUE(meet);
    EXPECT_NEAR(meet->volume, 15, 1e-9);
}

} // namespace
