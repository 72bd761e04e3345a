#include "analysis/ExponFunc.h"
#include "analysis/FitFunction.h"
#include "analysis/LoopParameters.h"
#include "analysis/PVRelation.h"
#include "analysis/ParamStats.h"
#include "analysis/TarvikData.h"
#include "core/ModuleWorkers.h"
#include "tests/analysis/LoopDataFixture.h"
#include "tests/support/StrdDataset.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace {

using namespace LoopDataFixture;

TEST_F(LoopDataTest, BeforeAnAnalysisNothingIsThere) {
    EXPECT_EQ(data->GetLoopPosition(0), TickPosition::None());
    const TarvikData::PlotRanges prsw = data->GetPRSWPlotRanges();
    EXPECT_FALSE(prsw.drawable);
    EXPECT_EQ(prsw.y.minimum, FLT_MAX);
    EXPECT_EQ(prsw.y.maximum, -FLT_MAX);
    double b = 0, a = 0, r = 0, p = 0, v = 0;
    EXPECT_FALSE(data->FitPRSWLine(b, a, r));
    EXPECT_FALSE(data->FitLinearESPVR(b, a, r));
    std::vector<double> terms;
    EXPECT_FALSE(data->FitQuadraticRelation(terms, &r, true));
    EXPECT_FALSE(data->FitExponentialRelation(&a, &b, &r, true));
    EXPECT_FALSE(data->FitPressureVolumeRelations(p, v));
    EXPECT_FALSE(data->HasEnoughLoops());
    EXPECT_EQ(data->UsableToIncludedIndex(0), -1);
}

TEST_F(LoopDataTest, ExtentsCoverTheLoopsButNotTheTrailingEvents) {
    std::vector<TarvikEvent> record = Loops({{0, 100, 5, 40, 90, V}, {0, 120, 8, 60, 110, M}});
    TarvikEvent trailing = MakeLoop({0, 900, 900, 900, 900, L});
    record.push_back(trailing);
    Analyse({record});
    const TarvikData::Extents& x = data->GetExtents();
    EXPECT_EQ(x.ved.minimum, 100.0f);
    EXPECT_EQ(x.ved.maximum, 120.0f);
    EXPECT_EQ(x.pressure.maximum, 110.0f);
    EXPECT_EQ(x.pressure.minimum, 5.0f);
    // The marked loop widens the end-systolic volume but not its maximum over the valid loops.
    EXPECT_EQ(x.ves.maximum, 60.0f);
    EXPECT_EQ(x.validVes.maximum, 40.0f);
    const TarvikData::PlotRanges prsw = data->GetPRSWPlotRanges();
    EXPECT_TRUE(prsw.drawable);
    EXPECT_EQ(prsw.y.minimum, (100 - 40) * (90 - 5));
    EXPECT_EQ(prsw.y.maximum, (120 - 60) * (110 - 8));
    EXPECT_EQ(data->GetVChanData().GetStats()->total(), 4);
}

// Norris's certified line through (Ved, SW) of loops spread over three records, among marked loops,
// a loop without stroke work and trailing events, none of which may take part. Every value is rounded
// to single precision first: each moves by up to 2^-24 of its size (6e-5 near 1000), which moves the
// line by about that much at the data's centre and the slope by that over the spread of x (about 300):
// the intercept agrees to 6e-5 absolute, the slope to 2e-7 relative and r^2 to 1e-9.
TEST_F(LoopDataTest, PRSWLineMatchesTheCertifiedNorrisLine) {
    const StrdDataset norris = ReadStrd(TARVIK_TEST_DATA_DIR "/nist/Norris.dat");
    std::vector<std::vector<TarvikEvent>> records(3);
    for (std::size_t i = 0; i < norris.x.size(); ++i) {
        std::vector<TarvikEvent>& record = records[i % 3];
        TarvikEvent loop =
            MakeLoop({static_cast<std::int32_t>(100 * record.size()), norris.x[i], 5, 40, 90, V});
        loop.sw = norris.y[i];
        record.push_back(loop);
        if (i % 7 == 0) {
            TarvikEvent marked = MakeLoop({loop.tick + 50, 5000, 5, 40, 90, M});
            record.push_back(marked);
        }
    }
    TarvikEvent noWork = MakeLoop({5000, 300, 5, 40, 90, V});
    noWork.sw = kNaN;
    records[1].push_back(noWork);
    Analyse(records);
    double b0 = 0, b1 = 0, r2 = 0;
    ASSERT_TRUE(data->FitPRSWLine(b0, b1, r2));
    EXPECT_NEAR(b0, norris.estimates[0], 6e-5);
    EXPECT_NEAR(b1, norris.estimates[1], 2e-7 * norris.estimates[1]);
    EXPECT_NEAR(r2, norris.rSquared, 1e-9);
}

// A loop with the values of every straight line: (Ved, Ped, Ves, Pes, state), SW, dP/dt max and PVA.
struct LineLoop {
    LoopValues values;
    double sw, dPdtMax, pva;
};

// The loops of one record for the straight lines: their pressure-volume areas and uncorrected loops
// (Ves = 0.75 Ved + 2, the saline line's) given to the host, the loops returned.
std::vector<TarvikEvent> StraightLineRecord(HostData& host, const std::vector<LineLoop>& loops) {
    std::vector<TarvikEvent> record, uncorrected;
    std::vector<Tarvik::PVAEvent> pva;
    for (const LineLoop& line : loops) {
        TarvikEvent loop = MakeLoop(line.values);
        loop.sw = line.sw;
        loop.dPdtMax = line.dPdtMax;
        record.push_back(loop);
        TarvikEvent without = loop;
        without.ves = 0.75 * loop.ved + 2;
        uncorrected.push_back(without);
        Tarvik::PVAEvent e;
        e.tick = loop.tick;
        e.pva = line.pva;
        pva.push_back(e);
    }
    uncorrected.push_back(LastInBlock(record.empty() ? 0 : record.back().tick + 100));
    pva.push_back(Tarvik::PVAEvent{});
    host.SetEvents(FakeLoopHost::kLoopWithoutVPChannel, 0, uncorrected);
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, pva);
    return record;
}

// Each line takes its own pair of values: loop k has Ved = 60 + 5k and every other value on a line of
// Ved with its own intercept and slope, so that each fit recovers exactly its line.
TEST_F(LoopDataTest, EachStraightLineFitsItsOwnPairOfValues) {
    std::vector<LineLoop> loops;
    for (int k = 0; k < 8; ++k) {
        const double ved = 60 + 5 * k, ves = 0.5 * ved - 4;
        loops.push_back({{100 * k, ved, 0.25 * ved + 1, ves, 3 * ves - 20, k == 3 ? M : V},
                         2 * ved + 1,
                         30 * ved - 200,
                         4 * ved + 3});
    }
    Analyse({StraightLineRecord(host, loops)});
    // PVA = 4 Ved + 3 and Pes = 1.5 Ved - 32, so PVA = (8 / 3) Pes + 3 + 256 / 3.
    struct Case {
        const char* what;
        bool (*fit)(TarvikData&, double&, double&, double&);
        double intercept, slope;
    };
    using D = TarvikData;
    const std::vector<Case> cases{
        {"PRSW", [](D& d, double& b, double& a, double& r) { return d.FitPRSWLine(b, a, r); }, 1, 2},
        {"dP/dt max", [](D& d, double& b, double& a, double& r) { return d.FitdPdtMaxEDVLine(b, a, r); },
         -200, 30},
        {"saline", [](D& d, double& b, double& a, double& r) { return d.FitSalineLine(b, a, r); }, 2, 0.75},
        {"EDPVR", [](D& d, double& b, double& a, double& r) { return d.FitLinearEDPVR(b, a, r); }, 1, 0.25},
        {"ESPVR", [](D& d, double& b, double& a, double& r) { return d.FitLinearESPVR(b, a, r); }, -20, 3},
    };
    // Values near 100 rounded to single precision: a line good to 1e-5 relative.
    constexpr double kRounding = 1e-5;
    for (const Case& c : cases) {
        double b = 0, a = 0, r2 = 0;
        ASSERT_TRUE(c.fit(*data, b, a, r2)) << c.what;
        EXPECT_NEAR(a, c.slope, kRounding * std::fabs(c.slope)) << c.what;
        EXPECT_NEAR(b, c.intercept, kRounding * 300) << c.what;
        EXPECT_NEAR(r2, 1.0, kRounding) << c.what;
    }
    double b = 0, a = 0, r2 = 0;
    ASSERT_TRUE(data->FitPVALine(&TarvikData::LoopVed, b, a, r2));
    EXPECT_NEAR(a, 4, kRounding * 4);
    ASSERT_TRUE(data->FitPVALine(&TarvikData::LoopPes, b, a, r2));
    EXPECT_NEAR(a, 8.0 / 3, kRounding * 3);
    EXPECT_NEAR(b, 3 + 256.0 / 3, kRounding * 300);
}

// Loops of one filling (a steady recording) spread too little to define a relation: no fit puts a
// line or curve through their scatter, and no loop has a pressure-volume area. A tenth of their mean
// is enough. The saline line is a calibration's, not a relation of the loops: it is fitted still.
TEST_F(LoopDataTest, LoopsOfOneFillingDefineNoRelation) {
    struct Case {
        double step; // between the loops' end-diastolic volumes, from 100: every x spreads alike
        bool defined;
    };
    using D = TarvikData;
    using Fit = bool (*)(D&, double&, double&, double&);
    const std::pair<const char*, Fit> lines[] = {
        {"PRSW", [](D& d, double& b, double& a, double& r) { return d.FitPRSWLine(b, a, r); }},
        {"dP/dt max", [](D& d, double& b, double& a, double& r) { return d.FitdPdtMaxEDVLine(b, a, r); }},
        {"EDPVR", [](D& d, double& b, double& a, double& r) { return d.FitLinearEDPVR(b, a, r); }},
        {"ESPVR", [](D& d, double& b, double& a, double& r) { return d.FitLinearESPVR(b, a, r); }},
        {"PVA-EDV", [](D& d, double& b, double& a, double& r) { return d.FitPVALine(&D::LoopVed, b, a, r); }},
        {"PVA-ESP", [](D& d, double& b, double& a, double& r) { return d.FitPVALine(&D::LoopPes, b, a, r); }},
    };
    for (const Case c : {Case{1.2, false}, Case{1.6, true}}) { // spans 8.1 % and 10.6 % of the mean
        SCOPED_TRACE(c.step);
        std::vector<LineLoop> loops;
        for (int k = 0; k < 8; ++k) {
            const double ved = 100 + c.step * k, ves = 0.5 * ved, wobble = (k % 3 - 1) * 0.2;
            loops.push_back({{100 * k, ved, kA * std::exp(kK * ved) + wobble, ves, 3 * ves - wobble, V},
                             2 * ved + 1 + wobble,
                             30 * ved - 200 + wobble,
                             4 * ved + 3 + wobble});
        }
        std::vector<TarvikEvent> record = StraightLineRecord(host, loops);
        record.push_back(LastInBlock(800));
        TarvikData* fresh = new TarvikData(document);
        fresh->GetVChanData().DefineChannels();
        host.SetEvents(kLoopChannel, 0, record);
        ASSERT_TRUE(fresh->OpenEventSource(0, 0, kLoopChannel, kEventSourceVirtual));
        fresh->ReadRecordEvents(INT32_MAX);
        fresh->Recalculate();
        double b = 0, a = 0, r2 = 0;
        for (const auto& [what, fit] : lines)
            EXPECT_EQ(fit(*fresh, b, a, r2), c.defined) << what;
        EXPECT_TRUE(fresh->FitSalineLine(b, a, r2));
        std::vector<double> terms;
        EXPECT_EQ(fresh->FitQuadraticRelation(terms, &r2, true), c.defined);
        EXPECT_EQ(fresh->FitQuadraticRelation(terms, &r2, false), c.defined) << "in display units";
        double amplitude = 0, rate = 0;
        for (const bool raw : {true, false, true})
            EXPECT_EQ(fresh->FitExponentialRelation(&amplitude, &rate, nullptr, raw), c.defined) << raw;
        for (const std::int32_t edpvr : {0, 1}) {
            document.edpvrType = edpvr;
            double p = 0, v = 0;
            fresh->Recalculate();
            EXPECT_EQ(fresh->FitPressureVolumeRelations(p, v), c.defined) << edpvr;
        }
        document.edpvrType = 1;
        // The host reads the points a relation rests on also where it is not fitted.
        PvRelationFit fit;
        ASSERT_EQ(fresh->GetRelation(kPvEdpvr, &fit), S_OK);
        EXPECT_EQ(fit.fitted != 0, c.defined);
        EXPECT_EQ(fit.points, 8);
        EXPECT_NEAR(fit.highest - fit.lowest, 7 * c.step, 1e-4);
        fresh->Release();
    }
}

// Every x alike, or every y alike, has no line: the lines answer false rather than a NaN or infinite
// slope, and a single usable loop among marked ones has none either.
TEST_F(LoopDataTest, LinesWithoutSpreadFail) {
    Analyse({Loops({{0, 100, 5, 40, 90, V}, {0, 100, 8, 40, 95, V}, {0, 100, 9, 40, 99, V}})});
    double b = 0, a = 0, r2 = 0;
    EXPECT_FALSE(data->FitPRSWLine(b, a, r2));
    EXPECT_FALSE(data->FitdPdtMaxEDVLine(b, a, r2));
    EXPECT_FALSE(data->FitLinearESPVR(b, a, r2));
    EXPECT_FALSE(data->FitLinearEDPVR(b, a, r2));
    EXPECT_EQ(b, 0.0);
}

TEST_F(LoopDataTest, OneUsableLoopHasNoLine) {
    Analyse({Loops({{0, 100, 5, 40, 90, V}, {0, 110, 8, 45, 95, M}, {0, 120, 9, 50, 99, M}})});
    double b = 0, a = 0, r2 = 0;
    EXPECT_FALSE(data->FitPRSWLine(b, a, r2));
    EXPECT_FALSE(data->FitLinearESPVR(b, a, r2));
}

// Noise-free data leave Levenberg-Marquardt a zero-residual problem, on which it converges
// quadratically: it stops within its relative step tolerance xtol = 1e-8 of the solution, in practice
// far closer. The lines see values rounded to single precision (1e-7 relative).
constexpr double kFitTolerance = 1e-8;
constexpr double kRoundedTolerance = 1e-6;

TEST_F(LoopDataTest, FitsRecoverTheRelationsOfNoiseFreeLoops) {
    Analyse({Occlusion(10, LinearEspvr)});
    double b = 0, a = 0, r2 = 0;
    ASSERT_TRUE(data->FitLinearESPVR(b, a, r2));
    EXPECT_NEAR(a, kEes, kRoundedTolerance * kEes);
    EXPECT_NEAR(-b / a, kV0, kRoundedTolerance * 100);
    double amplitude = 0, rate = 0;
    ASSERT_TRUE(data->FitExponentialRelation(&amplitude, &rate, &r2, true));
    EXPECT_NEAR(amplitude, kA, kFitTolerance * kA);
    EXPECT_NEAR(rate, kK, kFitTolerance * kK);
    EXPECT_NEAR(r2, 1.0, 1e-12);
}

TEST_F(LoopDataTest, QuadraticFitRecoversItsThreeTerms) {
    Analyse({Occlusion(6, QuadraticEspvr)});
    std::vector<double> p;
    double r2 = 0;
    ASSERT_TRUE(data->FitQuadraticRelation(p, &r2, true));
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0], kQ0, kFitTolerance * 100);
    EXPECT_NEAR(p[1], kQ1, kFitTolerance * kQ1);
    EXPECT_NEAR(p[2], kQ2, kFitTolerance * std::fabs(kQ2));
    EXPECT_NEAR(r2, 1.0, 1e-12);
}

// Display units: V' = sV (V + oV), P' = sP P. The exponential in display units is
// P' = sP A e^(-k oV) e^((k / sV) V').
TEST_F(LoopDataTest, FitsInDisplayUnitsUseTheChannelScaling) {
    const double sV = 1e-3, oV = 5, sP = 0.133322;
    document.scaling[document.volumeChannel] = {oV, sV};
    document.scaling[document.pressureChannel] = {0.0, sP};
    Analyse({Occlusion(10, LinearEspvr)});
    double amplitude = 0, rate = 0;
    ASSERT_TRUE(data->FitExponentialRelation(&amplitude, &rate, nullptr, false));
    EXPECT_NEAR(rate, kK / sV, kFitTolerance * kK / sV);
    const double expected = sP * kA * std::exp(-kK * oV);
    EXPECT_NEAR(amplitude, expected, kFitTolerance * expected);
}

TEST_F(LoopDataTest, TheRelationsMeetWhereBothHoldAndTheAnswerIsKept) {
    Analyse({Occlusion(10, LinearEspvr)});
    document.edpvrType = 1;
    double p = 0, v = 0;
    ASSERT_TRUE(data->FitPressureVolumeRelations(p, v));
    EXPECT_NEAR(p, LinearEspvr(v), 1e-5);
    EXPECT_NEAR(p, kA * std::exp(kK * v), 1e-5);
    EXPECT_GT(v, kV0);
    EXPECT_LT(v, 30.0);
    const int reads = host.NextCalls() + host.opens;
    double p2 = 0, v2 = 0;
    ASSERT_TRUE(data->FitPressureVolumeRelations(p2, v2));
    EXPECT_EQ(host.NextCalls() + host.opens, reads) << "the cached intersection reads no loop";
    EXPECT_EQ(p2, p);
    EXPECT_EQ(v2, v);
}

TEST_F(LoopDataTest, AQuadraticESPVRMeetsTheExponentialOnItsRisingLimb) {
    Analyse({Occlusion(6, QuadraticEspvr)});
    document.espvrType = 1;
    document.edpvrType = 1;
    double p = 0, v = 0;
    ASSERT_TRUE(data->FitPressureVolumeRelations(p, v));
    EXPECT_NEAR(p, QuadraticEspvr(v), 1e-5);
    EXPECT_NEAR(p, kA * std::exp(kK * v), 1e-5);
    EXPECT_LT(v, -kQ1 / (2 * kQ2));
}

TEST_F(LoopDataTest, IntersectionFailuresLeaveNothingCached) {
    // ESPVR and EDPVR parallel: P = 2 V - 50 and P = 2 V - 150.
    std::vector<LoopValues> values;
    for (int i = 0; i < 4; ++i)
        values.push_back(
            {0, 100.0 + 10 * i, 2 * (100.0 + 10 * i) - 150, 40.0 + 10 * i, 2 * (40.0 + 10 * i) - 50, V});
    Analyse({Loops(values)});
    double p = 0, v = 0;
    EXPECT_FALSE(data->FitPressureVolumeRelations(p, v));
    document.edpvrType = 5; // no such relation
    EXPECT_FALSE(data->FitPressureVolumeRelations(p, v));
    document.edpvrType = 0;
    document.espvrType = 2;
    EXPECT_FALSE(data->FitPressureVolumeRelations(p, v));
    // Nothing was cached: a relation that does meet is computed on the next call.
    document.espvrType = 0;
    document.edpvrType = 1;
    EXPECT_TRUE(data->FitPressureVolumeRelations(p, v));
}

TEST_F(LoopDataTest, RecalculatingForgetsTheIntersection) {
    Analyse({Occlusion(10, LinearEspvr)});
    double p = 0, v = 0;
    document.edpvrType = 1;
    ASSERT_TRUE(data->FitPressureVolumeRelations(p, v));
    data->Recalculate();
    document.edpvrType = 0;
    double p2 = 0, v2 = 0;
    ASSERT_TRUE(data->FitPressureVolumeRelations(p2, v2));
    EXPECT_NE(v2, v);
}

// With two usable loops the exponential has no degrees of freedom left for its statistics: it still
// fits (r^2 not written) and the intersection is found.
TEST_F(LoopDataTest, TwoLoopsFitAnExponentialWithoutStatistics) {
    Analyse({Loops({{0, 120, kA * std::exp(kK * 120), 75, LinearEspvr(75), V},
                    {0, 90, kA * std::exp(kK * 90), 48, LinearEspvr(48), V}})});
    double amplitude = 0, rate = 0, r2 = -7;
    ASSERT_TRUE(data->FitExponentialRelation(&amplitude, &rate, &r2, true));
    EXPECT_EQ(r2, -7);
    EXPECT_NEAR(rate, kK, kFitTolerance * kK);
    document.edpvrType = 1;
    double p = 0, v = 0;
    EXPECT_TRUE(data->FitPressureVolumeRelations(p, v));
    EXPECT_TRUE(data->HasEnoughLoops());
    document.espvrType = 1;
    EXPECT_FALSE(data->HasEnoughLoops());
}

TEST_F(LoopDataTest, ExponentialGuessUsesOnlyPositivePressures) {
    struct Case {
        const char* what;
        std::vector<double> peds; // at volumes 60, 70, ...
        bool ok;
    };
    const std::vector<Case> cases{
        {"a loop at zero pressure takes no part",
         {0.0, kA * std::exp(kK * 70), kA * std::exp(kK * 80), kA * std::exp(kK * 90)},
         true},
        {"one positive pressure is too few", {0.0, -1.0, 2.0}, false},
        {"no positive pressure", {0.0, -1.0, -2.0}, false},
    };
    for (const Case& c : cases) {
        std::vector<LoopValues> values;
        for (std::size_t i = 0; i < c.peds.size(); ++i)
            values.push_back({0, 60.0 + 10 * static_cast<double>(i), c.peds[i], 30, 60, V});
        TarvikData* fresh = new TarvikData(document);
        fresh->GetVChanData().DefineChannels();
        std::vector<TarvikEvent> record = Loops(values);
        record.push_back(LastInBlock(1000));
        host.SetEvents(kLoopChannel, 0, record);
        ASSERT_TRUE(fresh->OpenEventSource(0, 0, kLoopChannel, kEventSourceVirtual));
        fresh->ReadRecordEvents(INT32_MAX);
        double amplitude = 0, rate = 0;
        EXPECT_EQ(fresh->FitExponentialRelation(&amplitude, &rate, nullptr, true), c.ok) << c.what;
        if (c.ok) {
            EXPECT_GT(amplitude, 0.0) << c.what;
        }
        fresh->Release();
    }
}

// An exponential never reaches zero or a negative pressure: loops whose Ped lies there (noise about
// zero, a zero offset) take no part, and the fit is the one through the other loops alone, bit for bit.
TEST_F(LoopDataTest, LoopsAtOrBelowZeroPressureTakeNoPartInTheExponential) {
    std::vector<TarvikEvent> loops = Occlusion(10, LinearEspvr);
    std::vector<double> x, y, expected;
    for (const TarvikEvent& loop : loops) {
        x.push_back(loop.ved);
        y.push_back(loop.ped);
    }
    ASSERT_TRUE(ExtLib::FitFunction(Tarvik::ExponFunc(), x, y, expected));
    for (const double ped : {0.0, -1.0, -0.3}) {
        TarvikEvent low = loops.back();
        low.ped = ped;
        low.ved += 2.5 * static_cast<double>(loops.size() - 9);
        loops.push_back(low);
    }
    std::vector<LoopValues> values;
    for (const TarvikEvent& loop : loops)
        values.push_back({0, loop.ved, loop.ped, loop.ves, loop.pes, V});
    Analyse({Loops(values)});
    double amplitude = 0, rate = 0, r2 = 0;
    ASSERT_TRUE(data->FitExponentialRelation(&amplitude, &rate, &r2, true));
    EXPECT_EQ(rate, expected[0]);
    EXPECT_EQ(amplitude, expected[1]);
    EXPECT_NEAR(r2, 1.0, 1e-12) << "the loops taking part lie on the curve";
    double displayAmplitude = 0, displayRate = 0;
    ASSERT_TRUE(data->FitExponentialRelation(&displayAmplitude, &displayRate, nullptr, false));
    EXPECT_EQ(displayRate, rate) << "the loop view's fit (display units, no scaling) is the same";
    EXPECT_EQ(displayAmplitude, amplitude);
}

// An occlusion with scatter about both relations, so that leaving out any loop moves every fit.
std::vector<TarvikEvent> ScatteredOcclusion(int loops) {
    std::vector<LoopValues> values;
    for (int i = 0; i < loops; ++i) {
        const double ved = 120 - 5 * i, ves = ved - 45 + i, wobble = (i % 3 - 1) * 0.7;
        values.push_back({0, ved, kA * std::exp(kK * ved) + wobble, ves, LinearEspvr(ves) - wobble, V});
    }
    return Loops(values);
}

// The exponential EDPVR fitted afresh through the (Ved, Ped) of the loops not left out.
std::vector<double> ExponentialThrough(const std::vector<TarvikEvent>& loops, std::size_t leftOut) {
    std::vector<double> x, y, p;
    for (std::size_t i = 0; i < loops.size(); ++i)
        if (i != leftOut) {
            x.push_back(loops[i].ved);
            y.push_back(loops[i].ped);
        }
    EXPECT_TRUE(ExtLib::FitFunction(Tarvik::ExponFunc(), x, y, p));
    return p;
}

TEST_F(LoopDataTest, TheFitsOfOneFormulaReadTheLoopsOnce) {
    Analyse({ScatteredOcclusion(40)});
    document.edpvrType = 1;
    const auto reads = [&] { return host.NextCalls() + host.opens; };
    double b = 0, a = 0, r2 = 0, amplitude = 0, rate = 0, p = 0, v = 0;
    int before = reads();
    ASSERT_TRUE(data->FitLinearESPVR(b, a, r2));
    const int onePass = reads() - before;
    ASSERT_GT(onePass, 0);
    data->Recalculate(); // forgets the intersection
    before = reads();
    {
        const TarvikData::RelationPointsKept kept(*data);
        ASSERT_TRUE(data->FitLinearESPVR(b, a, r2));
        ASSERT_TRUE(data->FitExponentialRelation(&amplitude, &rate, &r2, true));
        ASSERT_TRUE(data->FitPressureVolumeRelations(p, v));
    }
    EXPECT_EQ(reads() - before, onePass) << "four fits read the loops once";
    before = reads();
    ASSERT_TRUE(data->FitLinearESPVR(b, a, r2));
    EXPECT_EQ(reads() - before, onePass) << "the points are not kept past the scope";
}

// A fit asked again for the same points gives its kept answer; a marked loop, new loops or other units
// give other points, and so a new fit.
// A selection marks exactly its loops, also after the statistics changed elsewhere (a loop marked there,
// which the next selection unmarks), and the loops whose marks moved since a version are told.
TEST_F(LoopDataTest, ASelectionMarksExactlyItsLoopsAndTellsWhichMarksMoved) {
    Analyse({ScatteredOcclusion(12)});
    Tarvik::EventStats& stats = *data->GetVChanData().GetStats();
    const auto marked = [&] {
        std::set<std::int32_t> out;
        for (std::int32_t i = 0; i < stats.included(); ++i)
            if (stats.GetEventState(stats.IncludedToRow(i)) == TarvikEvent::Marked)
                out.insert(i);
        return out;
    };
    const auto movedSince = [&](std::uint64_t version) {
        std::vector<std::int32_t> loops;
        EXPECT_TRUE(data->LoopStatesChangedSince(version, loops));
        return std::set<std::int32_t>(loops.begin(), loops.end());
    };
    std::uint64_t version = data->GetLoopStatesVersion();
    data->ApplyLoopSelection({1, 4});
    EXPECT_EQ(marked(), (std::set<std::int32_t>{1, 4}));
    EXPECT_EQ(movedSince(version), (std::set<std::int32_t>{1, 4}));
    version = data->GetLoopStatesVersion();
    data->ApplyLoopSelection({4, 7});
    EXPECT_EQ(marked(), (std::set<std::int32_t>{4, 7}));
    EXPECT_EQ(movedSince(version), (std::set<std::int32_t>{1, 7}));
    version = data->GetLoopStatesVersion();
    data->ApplyLoopSelection({4, 7});
    EXPECT_EQ(data->GetLoopStatesVersion(), version) << "the same selection again moves no mark";
    stats.SetEventState(stats.IncludedToRow(2), TarvikEvent::Marked);
    data->ApplyLoopSelection({4, 7});
    EXPECT_EQ(marked(), (std::set<std::int32_t>{4, 7})) << "the loop marked elsewhere is unmarked";
    EXPECT_EQ(movedSince(version), (std::set<std::int32_t>{2}));
    data->ApplyLoopSelection({});
    EXPECT_EQ(marked(), (std::set<std::int32_t>{}));
    std::vector<std::int32_t> loops;
    EXPECT_FALSE(data->LoopStatesChangedSince(data->GetLoopStatesVersion() + 1, loops))
        << "a version to come";
}

TEST_F(LoopDataTest, ACurveIsFittedAnewWhenItsPointsChange) {
    const std::vector<TarvikEvent> first = ScatteredOcclusion(12), second = ScatteredOcclusion(9);
    Analyse({first});
    double amplitude = 0, rate = 0, r2 = 0;
    const auto fitted = [&] {
        EXPECT_TRUE(data->FitExponentialRelation(&amplitude, &rate, &r2, true));
        return std::vector<double>{rate, amplitude};
    };
    const std::size_t none = SIZE_MAX;
    EXPECT_EQ(fitted(), ExponentialThrough(first, none));
    const double firstR2 = r2;
    r2 = 0;
    EXPECT_EQ(fitted(), ExponentialThrough(first, none)) << "asked again";
    EXPECT_EQ(r2, firstR2);
    data->ApplyLoopSelection({4});
    EXPECT_EQ(fitted(), ExponentialThrough(first, 4)) << "a marked loop leaves the fit";
    EXPECT_NE(r2, firstR2);
    data->ApplyLoopSelection({});
    EXPECT_EQ(fitted(), ExponentialThrough(first, none)) << "unmarked again";
    Analyse({second});
    EXPECT_EQ(fitted(), ExponentialThrough(second, none)) << "new loops";
    document.scaling[document.volumeChannel] = {0.0, 1e-3};
    ASSERT_TRUE(data->FitExponentialRelation(&amplitude, &rate, nullptr, false));
    const double rawRate = ExponentialThrough(second, none)[0];
    EXPECT_NEAR(rate, rawRate * 1e3, 1e-6 * rawRate * 1e3) << "display units";
    EXPECT_EQ(fitted(), ExponentialThrough(second, none)) << "raw units again";
}

// With the host's events kept, the points stay between the askings of a check, and the exponential in raw
// units is asked for again without its points collected afresh: it still follows every loop left out
// and put back, down to too few points for a fit and back.
TEST_F(LoopDataTest, TheExponentialOfKeptPointsFollowsLoopsLeftOutAndPutBack) {
    const std::vector<TarvikEvent> loops = ScatteredOcclusion(4);
    Analyse({loops});
    data->KeepHostEvents();
    double amplitude = 0, rate = 0;
    const auto fitted = [&] {
        if (!data->FitExponentialRelation(&amplitude, &rate, nullptr, true))
            return std::vector<double>{};
        return std::vector<double>{rate, amplitude};
    };
    const std::vector<double> all = ExponentialThrough(loops, SIZE_MAX);
    for (int asked = 0; asked < 2; ++asked) {
        data->ApplyLoopSelection({});
        EXPECT_EQ(fitted(), all);
        data->ApplyLoopSelection({1});
        EXPECT_EQ(fitted(), ExponentialThrough(loops, 1));
        data->ApplyLoopSelection({0, 1, 2});
        EXPECT_EQ(fitted(), std::vector<double>{}) << "one point has no exponential";
        EXPECT_EQ(fitted(), std::vector<double>{}) << "asked again";
        data->ApplyLoopSelection({});
        EXPECT_EQ(fitted(), all) << "put back";
    }
}

// Three records of two loops each (ticks 1000 r and 1000 r + 100, Ved 100 + 10 i for included loop i),
// each followed by its trailing event.
std::vector<std::vector<TarvikEvent>> ThreeRecords(std::uint32_t secondState = V) {
    std::vector<std::vector<TarvikEvent>> records;
    for (int r = 0; r < 3; ++r) {
        std::vector<LoopValues> values;
        for (int k = 0; k < 2; ++k) {
            const double ved = 100 + 10 * (2 * r + k);
            values.push_back({0, ved, ved / 10, ved - 50, ved / 2, r == 1 && k == 1 ? secondState : V});
        }
        records.push_back(Loops(values, 1000 * r));
    }
    return records;
}

std::vector<float> Points(const float* values, std::int32_t count) {
    return values ? std::vector<float>(values, values + count) : std::vector<float>{};
}

// The end-diastolic and end-systolic points walk the same loops, each at its own position, in every
// record (a walk by global index would stop short of the last records' loops).
TEST_F(LoopDataTest, LoopPointsComeFromEveryRecord) {
    Analyse(ThreeRecords(M));
    std::int32_t count = 0, flag = 1;
    const float *volumes = nullptr, *pressures = nullptr;
    COLORREF colour = 0;
    data->GetAnalysisPlotPoints(Tarvik::kEndDiastolicPoints, count, volumes, pressures, flag, colour);
    EXPECT_EQ(Points(volumes, count), (std::vector<float>{100, 110, 120, 140, 150}));
    EXPECT_EQ(Points(pressures, count), (std::vector<float>{10, 11, 12, 14, 15}));
    EXPECT_EQ(colour, 0xFFCE0Cu);
    EXPECT_EQ(flag, 0);
    data->GetAnalysisPlotPoints(Tarvik::kEndSystolicPoints, count, volumes, pressures, flag, colour);
    EXPECT_EQ(Points(volumes, count), (std::vector<float>{50, 60, 70, 90, 100}));
    EXPECT_EQ(Points(pressures, count), (std::vector<float>{50, 55, 60, 70, 75}));
    EXPECT_EQ(colour, 0xFFu);
    // Only loops that start before the trace limit.
    data->SetTraceLimit({1, 1050});
    data->GetAnalysisPlotPoints(Tarvik::kEndSystolicPoints, count, volumes, pressures, flag, colour);
    EXPECT_EQ(Points(volumes, count), (std::vector<float>{50, 60, 70}));
    data->GetAnalysisPlotPoints(16, count, volumes, pressures, flag, colour);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(volumes, nullptr);
}

TEST_F(LoopDataTest, LoopTracesAreTheSamplesFromLoopStartToTheNextEvent) {
    Analyse(ThreeRecords(M));
    for (std::int32_t r = 0; r < 3; ++r) {
        std::vector<float> pressure(2300), volume(2300);
        for (std::size_t t = 0; t < pressure.size(); ++t) {
            pressure[t] = static_cast<float>(r * 10000 + static_cast<std::int32_t>(t));
            volume[t] = -pressure[t];
        }
        host.samples[{0, r}] = pressure;
        host.samples[{1, r}] = volume;
    }
    struct Case {
        const char* what;
        std::int32_t slot, highlighted;
        bool drawn;
        float firstPressure;
        std::int32_t count;
        COLORREF colour;
    };
    const std::vector<Case> cases{
        {"the newest loop", 19, -1, true, 22100, 100, 0},
        {"the loop before it", 20, -1, true, 22000, 100, 0},
        {"a marked loop", 21, -1, true, 11100, 100, 0xC0C0C0},
        {"the highlighted loop", 18, 2, true, 11000, 100, 0xC00000},
        {"the highlighted loop, marked", 18, 3, true, 11100, 100, 0xFFAAA0},
        {"no highlighted loop", 18, -1, false, 0, 0, 0},
        {"past the oldest loop", 25, -1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        document.highlightedLoop = c.highlighted;
        COLORREF colour = 0x123456;
        std::int32_t count = 0, flag = 0;
        const float *volumes = nullptr, *pressures = nullptr;
        data->GetAnalysisPlotPoints(c.slot, count, volumes, pressures, flag, colour);
        ASSERT_EQ(count > 0, c.drawn) << c.what;
        if (!c.drawn)
            continue;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(pressures[0], c.firstPressure) << c.what;
        EXPECT_EQ(volumes[count - 1], -(c.firstPressure + static_cast<float>(count - 1))) << c.what;
        EXPECT_EQ(colour, c.colour) << c.what;
    }
    // While sampling, the newest loops fade: grey 0xFF - (i - (count - 30)) * 7 for included loop i.
    document.sampling = document.analysingWhileSampling = true;
    COLORREF colour = 0;
    ASSERT_TRUE(data->GetLoopTrace(19, colour));
    EXPECT_EQ(colour, 0x343434u); // i = 5 of 6: 0xFF - 29 * 7 = 0x34
    // A trace limit inside the loop cuts it.
    data->SetTraceLimit({2, 2150});
    ASSERT_TRUE(data->GetLoopTrace(19, colour));
    std::int32_t count = 0, flag = 0;
    const float *volumes = nullptr, *pressures = nullptr;
    data->GetAnalysisPlotPoints(19, count, volumes, pressures, flag, colour);
    EXPECT_EQ(count, 50);
}

// The loop view draws every loop's trace, oldest first, then the end-diastolic and end-systolic
// points: one pass over the loop events each, not a pass from the record's start for every loop.
TEST_F(LoopDataTest, TracesDrawnInOrderReadEachLoopEventOnce) {
    constexpr std::int32_t kLoops = 400;
    std::vector<LoopValues> values;
    for (std::int32_t i = 0; i < kLoops; ++i)
        values.push_back({0, 100.0 + i % 7, 5, 40, 90, i % 5 == 3 ? M : V});
    Analyse({Loops(values)});
    host.samples[{0, 0}] = std::vector<float>(100 * kLoops + 100, 1.0f);
    host.samples[{1, 0}] = std::vector<float>(100 * kLoops + 100, 2.0f);
    const int opensBefore = host.opens, readsBefore = host.NextCalls();
    std::int32_t count = 0, flag = 0, drawn = 0;
    const float *volumes = nullptr, *pressures = nullptr;
    COLORREF colour = 0;
    for (std::int32_t k = kLoops; k >= 1; --k) {
        data->GetAnalysisPlotPoints(Tarvik::kHighlightedTrace + k, count, volumes, pressures, flag, colour);
        drawn += count == 100 ? 1 : 0;
    }
    EXPECT_EQ(drawn, kLoops);
    for (const std::int32_t plot : {Tarvik::kEndDiastolicPoints, Tarvik::kEndSystolicPoints})
        data->GetAnalysisPlotPoints(plot, count, volumes, pressures, flag, colour);
    EXPECT_EQ(count, kLoops - kLoops / 5);
    // Eight events a block: a pass is 51 blocks for the 401 events; three passes at most, each
    // perhaps opening its record once more.
    EXPECT_LE(host.opens - opensBefore, 3);
    EXPECT_LE(host.NextCalls() - readsBefore, 3 * 52);
}

// Samples of channels 0, 1 and 2 in three records of 2300 ticks: base + 100000 channel + 10000 record +
// tick.
void FillSamples(HostData& host, float base) {
    for (std::int32_t r = 0; r < 3; ++r)
        for (LONG channel : {0, 1, 2}) {
            std::vector<float> values(2300);
            for (std::size_t t = 0; t < values.size(); ++t)
                values[t] = base + static_cast<float>(channel * 100000 + r * 10000 + static_cast<int>(t));
            host.samples[{channel, r}] = values;
        }
}

// A loop trace's points, colour and kind, as the loop view draws it.
struct Trace {
    std::vector<float> volumes, pressures;
    COLORREF colour;
    bool highlighted;
    bool operator==(const Trace&) const = default;
};

// The traces of the six newest loops and the highlighted one, all at once.
std::vector<Trace> AllTraces(TarvikData& data) {
    std::vector<TarvikData::LoopTrace> traces;
    const float *volumes = nullptr, *pressures = nullptr;
    data.GetLoopTraces(6, traces, volumes, pressures);
    std::vector<Trace> out;
    for (const auto& t : traces)
        out.push_back({Points(volumes + t.first, t.count), Points(pressures + t.first, t.count), t.colour,
                       t.highlighted});
    return out;
}

// The same traces slot by slot.
std::vector<Trace> TracesSlotBySlot(TarvikData& data) {
    std::vector<Trace> out;
    for (std::int32_t slot : {24, 23, 22, 21, 20, 19, 18}) {
        COLORREF colour = 0;
        std::int32_t count = 0, flag = 0;
        const float *volumes = nullptr, *pressures = nullptr;
        data.GetAnalysisPlotPoints(slot, count, volumes, pressures, flag, colour);
        if (data.GetLoopTrace(slot, colour))
            out.push_back({Points(volumes, count), Points(pressures, count), colour, slot == 18});
    }
    return out;
}

// All traces at once are the traces slot by slot, in the loop view's order (oldest first, the
// highlighted loop last), over samples read from the host once and read again only when the
// analysis, the channels or the recording's data changed.
TEST_F(LoopDataTest, AllTracesAtOnceAreKeptUntilTheAnalysisOrTheDataChange) {
    const auto fill = [this](float base) { FillSamples(host, base); };
    fill(0);
    Analyse(ThreeRecords(M));
    document.highlightedLoop = 2;
    data->SetTraceLimit({2, 2150});
    const auto all = [this] { return AllTraces(*data); };
    const auto slotBySlot = [this] { return TracesSlotBySlot(*data); };
    const std::vector<Trace> first = all();
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first, slotBySlot());
    EXPECT_EQ(first[5].volumes.size(), 50u) << "the newest loop cut at the trace limit";
    EXPECT_EQ(first[6].pressures.front(), 11000.0f) << "the highlighted loop last";
    EXPECT_EQ(first[6].colour, 0xC00000u);
    const int reads = host.sampleReads;
    fill(0.5f);
    EXPECT_EQ(all(), first) << "kept";
    EXPECT_EQ(host.sampleReads, reads) << "nothing read again";

    data->ForgetTraces(); // the recording's data changed
    const std::vector<Trace> changed = all();
    EXPECT_EQ(changed, slotBySlot());
    EXPECT_EQ(changed[0].pressures.front(), 0.5f);
    fill(0.25f);
    data->GetVChanData().Reset(); // a new analysis, as the document starts one
    Analyse(ThreeRecords(V));
    EXPECT_EQ(all()[0].pressures.front(), 0.25f) << "a new analysis reads again";
    document.volumeChannel = 2;
    EXPECT_EQ(all()[0].volumes.front(), 200000.25f) << "another channel is read";
    EXPECT_EQ(all(), slotBySlot());
}

// The traces of the loops are found once for each state of the loops: drawn again they read no loop
// event but the highlighted loop's, and whatever changes a trace (a loop left out, the trace limit, the
// highlighted loop, a channel, sampling, the loops computed afresh) gives the traces found afresh.
TEST_F(LoopDataTest, AllTracesAreFoundOnceForEachStateOfTheLoops) {
    FillSamples(host, 0);
    Analyse(ThreeRecords());
    const std::vector<Trace> first = AllTraces(*data);
    ASSERT_EQ(first.size(), 6u);
    const int whole = host.NextCalls() + host.opens;
    ASSERT_EQ(AllTraces(*data), first);
    EXPECT_EQ(host.NextCalls() + host.opens, whole) << "no loop read again";
    // The highlighted loop's trace asked for alone (none here), as the loop view's current loop asks,
    // leaves the kept traces as they are.
    {
        std::vector<TarvikData::LoopTrace> alone;
        const float *volumes = nullptr, *pressures = nullptr;
        data->GetLoopTraces(0, alone, volumes, pressures);
        EXPECT_TRUE(alone.empty()) << "no loop is highlighted";
        const int reads = host.NextCalls() + host.opens;
        ASSERT_EQ(AllTraces(*data), first);
        EXPECT_EQ(host.NextCalls() + host.opens, reads) << "no loop read again after the highlighted alone";
    }

    // A loop left out or put back changes the marks and colours of the kept traces alone, and which of
    // the kept end-diastolic points are drawn: no loop is read, and the traces are those found afresh,
    // each with the colour it has while included.
    {
        std::int32_t count = 0, flag = 0;
        COLORREF colour = 0;
        const float *volumes = nullptr, *pressures = nullptr;
        data->GetAnalysisPlotPoints(Tarvik::kEndDiastolicPoints, count, volumes, pressures, flag, colour);
        ASSERT_EQ(count, 6) << "the points, read once";
    }
    for (const Tarvik::LoopIndexSet& leftOut :
         {Tarvik::LoopIndexSet{1, 4}, Tarvik::LoopIndexSet{4}, Tarvik::LoopIndexSet{}}) {
        data->ApplyLoopSelection(leftOut);
        const int reads = host.NextCalls() + host.opens;
        std::vector<TarvikData::LoopTrace> traces;
        const float *volumes = nullptr, *pressures = nullptr;
        data->GetLoopTraces(6, traces, volumes, pressures);
        std::int32_t count = 0, flag = 0;
        COLORREF colour = 0;
        data->GetAnalysisPlotPoints(Tarvik::kEndDiastolicPoints, count, volumes, pressures, flag, colour);
        std::vector<float> edvs;
        for (std::int32_t i = 0; i < 6; ++i)
            if (leftOut.count(i) == 0)
                edvs.push_back(100.0f + 10.0f * static_cast<float>(i));
        EXPECT_EQ(Points(volumes, count), edvs) << leftOut.size() << " left out";
        EXPECT_EQ(host.NextCalls() + host.opens, reads) << leftOut.size() << " left out";
        ASSERT_EQ(traces.size(), first.size());
        for (const TarvikData::LoopTrace& t : traces) {
            EXPECT_EQ(t.marked, leftOut.count(t.loop) > 0) << "loop " << t.loop;
            EXPECT_EQ(t.colour, t.marked ? 0xC0C0C0u : t.includedColour) << "loop " << t.loop;
            EXPECT_EQ(t.includedColour, first[0].colour) << "loop " << t.loop;
        }
        EXPECT_EQ(AllTraces(*data), TracesSlotBySlot(*data)) << leftOut.size() << " left out";
    }

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a loop left out", [this] { data->ApplyLoopSelection({1}); }},
        {"the trace limit",
         [this] {
             data->SetTraceLimit({2, 2050});
         }},
        {"the highlighted loop", [this] { document.highlightedLoop = 4; }},
        {"the loop put back", [this] { data->ApplyLoopSelection({}); }},
        {"the pressure channel", [this] { document.pressureChannel = 2; }},
        {"sampling", [this] { document.sampling = document.analysingWhileSampling = true; }},
        {"sampling ended", [this] { document.sampling = false; }},
    };
    std::vector<Trace> before = first;
    for (const auto& [change, apply] : changes) {
        apply();
        const std::vector<Trace> now = AllTraces(*data);
        EXPECT_NE(now, before) << change;
        EXPECT_EQ(now, TracesSlotBySlot(*data)) << change;
        EXPECT_EQ(AllTraces(*data), now) << change << ", drawn again";
        before = now;
    }

    // The pressure-volume areas computed anew leave the loops as they are; loops the host computed
    // afresh are found again.
    document.highlightedLoop = -1;
    before = AllTraces(*data);
    data->Recalculate();
    const int recalculated = host.NextCalls() + host.opens;
    EXPECT_EQ(AllTraces(*data), before);
    EXPECT_EQ(host.NextCalls() + host.opens, recalculated) << "no loop read again";
    data->GetVChanData().ForgetLoopPoints();
    EXPECT_EQ(AllTraces(*data), before);
    EXPECT_GT(host.NextCalls() + host.opens, recalculated) << "the loops read again";
}

TEST_F(LoopDataTest, RelationPlotsTakeTheUsableLoopsOfTheirRange) {
    Analyse(ThreeRecords(M));
    std::int32_t count = 0, flag = 0;
    const float *x = nullptr, *y = nullptr;
    COLORREF colour = 0;
    data->GetRelationPlotPoints(Tarvik::kPRSWPlot, 1, 4, count, x, y, flag, colour);
    // Included loops 1 to 4 but the marked loop 3; SW = (Ved - Ves) (Pes - Ped) = 50 (0.4 Ved).
    EXPECT_EQ(Points(x, count), (std::vector<float>{110, 120, 140}));
    EXPECT_EQ(Points(y, count), (std::vector<float>{2200, 2400, 2800}));
    EXPECT_EQ(colour, 0xE1u);
    data->GetRelationPlotPoints(Tarvik::kDPdtMaxPlot, 0, 100, count, x, y, flag, colour);
    EXPECT_EQ(count, 5);
    data->GetRelationPlotPoints(7, 0, 100, count, x, y, flag, colour);
    EXPECT_EQ(count, 0);
}

TEST_F(LoopDataTest, CuvettePointsAndRangeComeFromTheMeasuredWells) {
    document.cuvette = {{10, kNaN, 30, 40}, {{1.5, kNaN}, {9}, {4.5, 3.5}, {kNaN}}};
    std::int32_t count = 0, flag = 0;
    const float *x = nullptr, *y = nullptr;
    COLORREF colour = 0;
    data->GetRelationPlotPoints(Tarvik::kCuvettePlot, 0, 0, count, x, y, flag, colour);
    EXPECT_EQ(Points(x, count), (std::vector<float>{1.5, 4.5, 3.5}));
    EXPECT_EQ(Points(y, count), (std::vector<float>{10, 30, 30}));
    EXPECT_EQ(colour, 0xFFu);
    double v0 = 0, v1 = 0, c0 = 0, c1 = 0;
    ASSERT_TRUE(data->GetCuvetteAxisRange(&v0, &v1, &c0, &c1));
    EXPECT_EQ(v0, 10);
    EXPECT_EQ(v1, 30);
    EXPECT_EQ(c0, 1.5);
    EXPECT_EQ(c1, 4.5);
    document.cuvette = {{kNaN, 20}, {{1.0}, {kNaN}}};
    EXPECT_FALSE(data->GetCuvetteAxisRange(&v0, nullptr, nullptr, &c1));
    EXPECT_EQ(v0, FLT_MAX);
    EXPECT_EQ(c1, -FLT_MAX);
}

TEST_F(LoopDataTest, TheUsersSelectionMarksLoopsInEveryRecord) {
    Analyse(ThreeRecords());
    data->ApplyLoopSelection({1, 4});
    EXPECT_EQ(document.settingsMarks, 2);
    Tarvik::LoopIndexSet marked{99};
    data->MarkSelectedLoops(marked);
    EXPECT_EQ(marked, (Tarvik::LoopIndexSet{1, 4}));
    EXPECT_EQ(data->UsableToIncludedIndex(1), 2);
    EXPECT_EQ(data->UsableToIncludedIndex(3), 5);
    EXPECT_EQ(data->UsableToIncludedIndex(4), -1);
    // Marked loops leave the lines: ESPVR through the four others.
    std::int32_t count = 0, flag = 0;
    const float *x = nullptr, *y = nullptr;
    COLORREF colour = 0;
    data->GetAnalysisPlotPoints(Tarvik::kEndSystolicPoints, count, x, y, flag, colour);
    EXPECT_EQ(Points(x, count), (std::vector<float>{50, 70, 80, 100}));
    data->ApplyLoopSelection({4});
    EXPECT_EQ(document.settingsMarks, 3);
    data->MarkSelectedLoops(marked);
    EXPECT_EQ(marked, (Tarvik::LoopIndexSet{4}));
    // The selection the settings keep, applied again to the loops read: no change of the settings.
    data->ApplyLoopSelection({1, 4}, false);
    EXPECT_EQ(document.settingsMarks, 3);
    data->MarkSelectedLoops(marked);
    EXPECT_EQ(marked, (Tarvik::LoopIndexSet{1, 4}));
    EXPECT_EQ(data->GetLoopPosition(4), (TickPosition{2, 2000}));
    EXPECT_EQ(data->GetLoopPosition(6), TickPosition::None());
}

// While the loops are kept, the passes of a loop collection (fits, selection, fits) take the loops
// counted then without reading them again, and read any other loop once; a mark set or cleared
// meanwhile is seen at once, and so are loops the host computed afresh (a new analysis, the data
// recalculated, a new loop calculation).
TEST_F(LoopDataTest, KeptLoopsAreReadOnceYetMarksAndNewLoopsAreSeen) {
    const auto reads = [&] { return host.NextCalls() + host.opens; };
    const auto espvrIntercept = [&] {
        double b = 0, a = 0, r2 = 0;
        EXPECT_TRUE(data->FitLinearESPVR(b, a, r2));
        EXPECT_NEAR(a, 0.5, 1e-12);
        return b;
    };
    // Every loop's Ves moved by dv in the host: Pes = (Ves - dv + 50) / 2.
    const auto moveInHost = [&](double dv) {
        std::vector<std::vector<TarvikEvent>> records = ThreeRecords();
        for (std::size_t r = 0; r < records.size(); ++r) {
            for (TarvikEvent& loop : records[r])
                loop.ves += dv;
            records[r].push_back(LastInBlock(records[r].back().tick + 100));
            host.SetEvents(kLoopChannel, static_cast<std::int32_t>(r), records[r]);
        }
    };
    Tarvik::LoopIndexSet marked;
    const TarvikData::LoopsKept kept(*data);
    Analyse(ThreeRecords()); // Pes = (Ves + 50) / 2
    int before = reads();
    EXPECT_NEAR(espvrIntercept(), 25.0, 1e-9);
    data->ApplyLoopSelection({1, 4});
    EXPECT_NEAR(espvrIntercept(), 25.0, 1e-9);
    data->MarkSelectedLoops(marked);
    EXPECT_EQ(reads(), before) << "the loops counted are not read again";
    EXPECT_EQ(marked, (Tarvik::LoopIndexSet{1, 4}));
    EXPECT_EQ(data->UsableToIncludedIndex(1), 2);
    data->ApplyLoopSelection({});
    data->MarkSelectedLoops(marked);
    EXPECT_TRUE(marked.empty()) << "unmarked again";
    EXPECT_EQ(data->UsableToIncludedIndex(4), 4);
    data->GetVChanData().ForgetLoopPoints();
    before = reads();
    EXPECT_NEAR(espvrIntercept(), 25.0, 1e-9);
    const int onePass = reads() - before;
    ASSERT_GT(onePass, 0);
    data->ApplyLoopSelection({2});
    EXPECT_NEAR(espvrIntercept(), 25.0, 1e-9);
    data->MarkSelectedLoops(marked);
    EXPECT_EQ(reads() - before, onePass) << "loops not counted while kept are read once";
    EXPECT_EQ(marked, (Tarvik::LoopIndexSet{2}));
    data->ApplyLoopSelection({});

    moveInHost(10);
    EXPECT_NEAR(espvrIntercept(), 25.0, 1e-9) << "still kept";
    data->GetVChanData().ForgetLoopPoints();
    EXPECT_NEAR(espvrIntercept(), 20.0, 1e-9) << "the data recalculated";
    moveInHost(20);
    data->GetVChanData().SetLoopCalculation("TarvikAnalyzer(ch1, ch2)", "ch2", "TarvikAnalyzer(ch1, ch2)");
    EXPECT_NEAR(espvrIntercept(), 15.0, 1e-9) << "a new loop calculation";
    data->GetVChanData().Reset();
    Analyse({Loops({{0, 100, 10, 40, 90, V}, {0, 120, 12, 60, 100, V}})});
    EXPECT_NEAR(espvrIntercept(), 70.0, 1e-9) << "a new analysis";
}

TEST_F(LoopDataTest, TheHostSeesChildDataThatItCanCopy) {
    Analyse(ThreeRecords());
    IUnknown* unknown = nullptr;
    ASSERT_EQ(data->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    unknown->Release();
    void* other = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IDocumentData, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    DWORD id = 0;
    ASSERT_EQ(data->GetTypeId(&id), S_OK);
    EXPECT_EQ(id, 0x00420005u);
    EXPECT_EQ(data->Reserved6(0, 0, 0, 0), E_NOTIMPL);
    IStrevDataChildData* copy = nullptr;
    ASSERT_EQ(data->Clone(static_cast<IDocumentData*>(&host), &copy), S_OK);
    auto* clone = static_cast<TarvikData*>(copy);
    EXPECT_EQ(clone->GetExtents().ved.maximum, 150.0f);
    EXPECT_EQ(clone->GetLoopPosition(3), (TickPosition{1, 1100}));
    EXPECT_EQ(data->GetLoopPosition(3), (TickPosition{1, 1100}));
    copy->Release();
}

struct Summary {
    double minimum = 0, maximum = 0, mean = 0;
    std::int32_t count = -1;
};

Summary Stats(TarvikData& data, std::int32_t id) {
    Summary s;
    EXPECT_TRUE(data.GetParamStats(id, s.minimum, s.maximum, s.mean, s.count));
    return s;
}

TEST_F(LoopDataTest, StatisticsCoverTheLoopsTheUserKept) {
    Summary none = Stats(*data, Tarvik::LP_Ved);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.minimum, DBL_MAX);
    EXPECT_EQ(none.maximum, -DBL_MAX);
    EXPECT_EQ(none.mean, 0.0);
    data->ClearLoopMap();
    // Included loops Ved 100, 110, 120, 130 (marked), 140, 150 over three records; the trailing
    // events (state 2) are no loops, and a loop without tau counts only where tau does not.
    Analyse(ThreeRecords(M));
    Summary ved = Stats(*data, Tarvik::LP_Ved);
    EXPECT_EQ(ved.count, 5);
    EXPECT_EQ(ved.minimum, 100);
    EXPECT_EQ(ved.maximum, 150);
    EXPECT_DOUBLE_EQ(ved.mean, 124);
    EXPECT_EQ(Stats(*data, Tarvik::LP_Tau).count, 0); // no loop has a tau
    // The cache stands until it is cleared, whatever the selection does meanwhile.
    data->ApplyLoopSelection({0, 3});
    EXPECT_EQ(Stats(*data, Tarvik::LP_Ved).count, 5);
    data->ClearLoopMap();
    EXPECT_EQ(Stats(*data, Tarvik::LP_Ved).count, 4);
    EXPECT_EQ(Stats(*data, Tarvik::LP_Ved).minimum, 110);
}

// The loops left out, by included index over records with trailing events between them: the host's
// own mark as read, then the user's choice; as many as the room given, and how many there are.
TEST_F(LoopDataTest, TheLoopsLeftOutAreTheMarkedOnesInOrder) {
    Analyse(ThreeRecords(M));
    const auto leftOut = [&](std::int32_t capacity) {
        std::vector<std::int32_t> loops(static_cast<std::size_t>(capacity), -1);
        std::int32_t count = -1;
        EXPECT_EQ(data->GetLoopsLeftOut(capacity, capacity > 0 ? loops.data() : nullptr, &count), S_OK);
        loops.push_back(count);
        return loops;
    };
    EXPECT_EQ(leftOut(2), (std::vector<std::int32_t>{3, -1, 1}));
    data->ApplyLoopSelection({0, 4, 5});
    EXPECT_EQ(leftOut(0), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(leftOut(2), (std::vector<std::int32_t>{0, 4, 3}));
    EXPECT_EQ(leftOut(4), (std::vector<std::int32_t>{0, 4, 5, -1, 3}));
    data->ApplyLoopSelection({});
    EXPECT_EQ(leftOut(1), (std::vector<std::int32_t>{-1, 0}));
    std::int32_t count = 0;
    EXPECT_EQ(data->GetLoopsLeftOut(-1, nullptr, &count), E_INVALIDARG);
    EXPECT_EQ(data->GetLoopsLeftOut(1, nullptr, &count), E_POINTER);
}

// The table asks for its columns' statistics one by one: the loops are read once for all the columns
// shown, and each column's figures are those of its own values over the loops the user kept, in the
// channels' units.
TEST_F(LoopDataTest, TheShownColumnsStatisticsComeFromOneReadingOfTheLoops) {
    const std::vector<std::int32_t> shown{Tarvik::LP_SW, Tarvik::LP_SV, Tarvik::LP_Ves, Tarvik::LP_Pes};
    document.tableIds = shown;
    document.scaling[document.volumeChannel] = {5, 1e-3};
    document.scaling[document.pressureChannel] = {-2, 0.5};
    Analyse(ThreeRecords(M));
    ASSERT_EQ(data->PrepareTableRows(), 4);
    data->GetVChanData().ForgetLoopPoints();
    data->ClearLoopMap();
    const auto reads = [&] { return host.NextCalls() + host.opens; };
    const int before = reads();
    std::vector<Summary> stats;
    for (const std::int32_t id : {Tarvik::LP_Ves, Tarvik::LP_SW, Tarvik::LP_SV, Tarvik::LP_Pes})
        stats.push_back(Stats(*data, id));
    const int onePass = reads() - before;
    data->GetVChanData().ForgetLoopPoints();
    data->ClearLoopMap();
    const int again = reads();
    Stats(*data, Tarvik::LP_Ved); // not shown: a pass of its own, the columns' with it
    ASSERT_GT(onePass, 0);
    EXPECT_EQ(reads() - again, onePass) << "the columns are built in the same pass";
    const int after = reads();
    for (const std::int32_t id : shown)
        Stats(*data, id);
    EXPECT_EQ(reads(), after) << "every shown column was built in one pass";
    // Each column's figures against its loops' values one by one.
    std::size_t k = 0;
    for (const std::int32_t id : {Tarvik::LP_Ves, Tarvik::LP_SW, Tarvik::LP_SV, Tarvik::LP_Pes}) {
        Summary expected;
        expected.count = 0;
        double sum = 0;
        expected.minimum = DBL_MAX;
        expected.maximum = -DBL_MAX;
        for (std::int32_t i = 0; i < data->GetVChanData().GetStats()->included(); ++i) {
            TarvikEvent loop;
            if (!data->GetVChanData().GetLoop(i, loop) || loop.state == TarvikEvent::Marked)
                continue;
            const double value = data->GetLoopParamValue(id, i);
            expected.minimum = std::min(expected.minimum, value);
            expected.maximum = std::max(expected.maximum, value);
            sum += value;
            expected.count += 1;
        }
        ASSERT_EQ(stats[k].count, expected.count) << id;
        EXPECT_EQ(stats[k].count, 5) << "six loops, one marked";
        EXPECT_DOUBLE_EQ(stats[k].minimum, expected.minimum) << id;
        EXPECT_DOUBLE_EQ(stats[k].maximum, expected.maximum) << id;
        EXPECT_DOUBLE_EQ(stats[k].mean, sum / expected.count) << id;
        ++k;
    }
}

// A volume conversion V' = (V + 5) 0.001 moves volume levels with the offset, while stroke volume, a
// difference, scales by 0.001 alone; stroke work scales by both channels' scales.
TEST_F(LoopDataTest, DisplayValuesFollowTheChannelsUnitConversions) {
    document.scaling[document.volumeChannel] = {5, 1e-3};
    document.scaling[document.pressureChannel] = {-2, 0.5};
    Analyse(ThreeRecords());
    EXPECT_DOUBLE_EQ(data->GetLoopParamValue(Tarvik::LP_Ved, 1), 0.115);
    EXPECT_DOUBLE_EQ(data->GetLoopParamValue(Tarvik::LP_SV, 1), 0.05); // Vmax - Vmin = 50
    EXPECT_DOUBLE_EQ(data->GetLoopParamValue(Tarvik::LP_Ped, 1), (11 - 2) * 0.5);
    EXPECT_DOUBLE_EQ(data->GetLoopParamValue(Tarvik::LP_SW, 1), 50 * 44 * 0.5e-3);
    EXPECT_TRUE(std::isnan(data->GetLoopParamValue(Tarvik::LP_Ved, 6)));
    EXPECT_DOUBLE_EQ(Stats(*data, Tarvik::LP_Ves).maximum, 0.105);
}

TEST_F(LoopDataTest, PressureVolumeAreaStatisticsComeFromThePVAEvents) {
    std::vector<Tarvik::PVAEvent> pva(4);
    for (std::size_t k = 0; k < 3; ++k) {
        pva[k].tick = 100 * static_cast<std::int32_t>(k);
        pva[k].pva = 1000.0 * static_cast<double>(k + 1);
        pva[k].pe = 100.0;
        pva[k].sw = 500.0;
    }
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, pva);
    Analyse({Loops({{0, 100, 5, 40, 90, V}, {0, 110, 5, 40, 90, M}, {0, 120, 5, 40, 90, V}})});
    // Recalculating handed the document's formula to the "pva" channel.
    EXPECT_EQ(host.calls.back(), "Assign 101 pva: PVACalc(tarvik, -1 , 0, 0, 0, 0, 0, 0, 0)");
    EXPECT_DOUBLE_EQ(data->GetLoopParamValue(Tarvik::LP_CE, 1), 0.25);
    double minimum = 0, maximum = 0, mean = 0;
    std::int32_t count = 0;
    ASSERT_TRUE(data->GetParamSummary(Tarvik::LP_PVA, minimum, maximum, mean, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(maximum, 3000);
    EXPECT_EQ(data->PvaExtent().maximum, 3000.0f);
    ASSERT_TRUE(data->GetParamSummary(Tarvik::LP_Ved, minimum, maximum, mean, count));
    EXPECT_EQ(count, 2);
    document.sampling = document.analysingWhileSampling = true;
    EXPECT_FALSE(data->GetParamSummary(Tarvik::LP_PE, minimum, maximum, mean, count));
    EXPECT_TRUE(std::isnan(mean));
    EXPECT_EQ(count, 0);
}

// The extent of PVA takes every event the "pva" channel holds, in every record; a record whose events
// end early (or that has none) is opened once, not once for each loop it lacks an event for.
TEST_F(LoopDataTest, ThePressureVolumeAreaExtentOpensEachRecordOnce) {
    const auto pvaEvents = [](std::vector<double> values) {
        std::vector<Tarvik::PVAEvent> events(values.size());
        for (std::size_t k = 0; k < values.size(); ++k) {
            events[k].tick = 100 * static_cast<std::int32_t>(k);
            events[k].pva = values[k];
        }
        return events;
    };
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, pvaEvents({10, 20}));
    host.SetEvents(FakeLoopHost::kPvaChannel, 1, pvaEvents({}));
    host.SetEvents(FakeLoopHost::kPvaChannel, 2, pvaEvents({5, 30, 25}));
    std::vector<std::vector<TarvikEvent>> records;
    for (int r = 0; r < 3; ++r) {
        std::vector<LoopValues> values(40, LoopValues{0, 100, 5, 40, 90, V});
        records.push_back(Loops(values, 10000 * r));
    }
    const int opensBefore = host.opens;
    Analyse(records);
    const int opensAnalysed = host.opens;
    const Tarvik::PlotExtent pva = data->PvaExtent();
    EXPECT_LE(host.opens - opensBefore, 3 + 3) << "each record's loops and PVA events opened once";
    EXPECT_GT(host.opens, opensAnalysed) << "the PVA events are read when their extent is asked for";
    EXPECT_EQ(pva.minimum, 5.0f);
    EXPECT_EQ(pva.maximum, 30.0f);
    const int opensRead = host.opens;
    EXPECT_EQ(data->PvaExtent().maximum, 30.0f);
    EXPECT_EQ(host.opens, opensRead) << "read once until the next recalculation";

    // A recalculation (a loop checked or unchecked) reads them again when next asked for.
    host.SetEvents(FakeLoopHost::kPvaChannel, 1, pvaEvents({2, 40}));
    data->Recalculate();
    EXPECT_EQ(host.opens, opensRead);
    EXPECT_EQ(data->PvaExtent().minimum, 2.0f);
    EXPECT_EQ(data->PvaExtent().maximum, 40.0f);
    // New loops read empty it until the next recalculation, as before any.
    data->ResetRanges();
    EXPECT_GT(data->PvaExtent().minimum, data->PvaExtent().maximum);
}

TEST_F(LoopDataTest, ColumnTitlesNameTheParameterAndItsUnit) {
    EXPECT_EQ(data->GetParamColumnTitle(Tarvik::LP_Ved).ToWString(), L"Ved (ul)");
    EXPECT_EQ(data->GetParamColumnTitle(Tarvik::LP_SW).ToWString(), L"SW (mmHg*ul)");
    EXPECT_EQ(data->GetParamColumnTitle(Tarvik::LP_CE).ToWString(), L"CE");
}

TEST_F(LoopDataTest, TableRowsAreTheShownParametersTheAnalysisKeeps) {
    document.tableIds = {29, 0, 7, 12, 26, 40};
    document.excludedIds = {12};
    EXPECT_EQ(data->PrepareTableRows(), 4);
    EXPECT_EQ(data->GetVisibleParamIds(), (std::vector<std::int32_t>{0, 7, 26, 29}));
}

// The PVA events of a record's loops: pva 1000 + 10 k for the k-th, at the loops' ticks; count of them.
std::vector<Tarvik::PVAEvent> PvaEvents(std::size_t count, std::int32_t firstTick = 0) {
    std::vector<Tarvik::PVAEvent> events(count);
    for (std::size_t k = 0; k < count; ++k) {
        events[k].tick = firstTick + 100 * static_cast<std::int32_t>(k);
        events[k].pva = 1000.0 + 10.0 * static_cast<double>(k);
        events[k].pe = 100.0 + static_cast<double>(k);
        events[k].sw = 500.0;
    }
    return events;
}

// Every figure a check of a loop makes anew: the statistics of a few columns and of the PVA events, the
// extent of the PVA the area views plot, the relations the host reads and the fits the loop view
// draws. Bit for bit, NaNs included.
std::vector<double> CheckFigures(TarvikData& data) {
    std::vector<double> figures;
    data.ClearLoopMap();
    data.Recalculate();
    const Tarvik::PlotExtent pva = data.PvaExtent();
    figures.insert(figures.end(), {pva.minimum, pva.maximum});
    for (const std::int32_t id :
         {Tarvik::LP_Ved, Tarvik::LP_Ped, Tarvik::LP_Vmin, Tarvik::LP_SW, Tarvik::LP_PVA}) {
        double minimum = 0, maximum = 0, mean = 0;
        std::int32_t count = 0;
        EXPECT_TRUE(data.GetParamSummary(id, minimum, maximum, mean, count));
        figures.insert(figures.end(), {minimum, maximum, mean, static_cast<double>(count)});
    }
    for (std::int32_t relation = 0; relation < kPvRelationCount; ++relation) {
        PvRelationFit fit;
        EXPECT_EQ(data.GetRelation(relation, &fit), S_OK);
        figures.insert(figures.end(), {static_cast<double>(fit.points), static_cast<double>(fit.fitted),
                                       fit.terms[0], fit.terms[1], fit.terms[2], fit.rSquared, fit.xAtZero,
                                       fit.lowest, fit.highest, fit.mean});
    }
    double b = kNaN, a = kNaN, r2 = kNaN, amplitude = kNaN, rate = kNaN;
    figures.push_back(data.FitLinearESPVR(b, a, r2));
    figures.insert(figures.end(), {b, a, r2});
    figures.push_back(data.FitExponentialRelation(&amplitude, &rate, &r2, false));
    figures.insert(figures.end(), {amplitude, rate, r2});
    return figures;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A loop left out or put back leaves the loops as the host holds them: with the host's events kept,
// every figure is made from the kept events without asking the host, and is exactly what a reading
// of the host's events afresh gives, for loops of several records, one of them without a PVA event;
// whether the host gives its events in place or the loop data copy them.
TEST_F(LoopDataTest, KeptEventsGiveExactlyWhatAFreshReadingGivesAsLoopsAreLeftOutAndPutBack) {
    document.edpvrType = 1;
    document.tableIds = {Tarvik::LP_Ved, Tarvik::LP_SW};
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, PvaEvents(11)); // the twelfth loop has none
    host.SetEvents(FakeLoopHost::kPvaChannel, 1, PvaEvents(9, 10000));
    Analyse({ScatteredOcclusion(12), Loops(
                                         [] {
                                             std::vector<LoopValues> values;
                                             for (int i = 0; i < 9; ++i)
                                                 values.push_back({0, 90.0 - 2 * i, 4.0 + 0.3 * i, 50.0 - i,
                                                                   95.0 - 1.5 * i, i == 3 ? M : V});
                                             return values;
                                         }(),
                                         10000)});
    ASSERT_EQ(data->PrepareTableRows(), 2);
    const auto reads = [&] { return host.NextCalls() + host.opens; };
    const std::vector<Tarvik::LoopIndexSet> steps{{}, {1, 4}, {1, 4, 15}, {0, 11, 12, 20}, {4}, {}};
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "events in place" : "events copied");
        host.eventsInPlace = inPlace;
        for (std::size_t k = 1; k < steps.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "step " << k);
            data->KeepHostEvents();
            data->ApplyLoopSelection(steps[k - 1]);
            CheckFigures(*data); // the events read, as the earlier check read them
            data->ApplyLoopSelection(steps[k]);
            const int before = reads();
            const std::vector<double> kept = CheckFigures(*data);
            EXPECT_EQ(reads(), before) << "the host is not asked again";
            Tarvik::LoopIndexSet out = steps[k];
            out.insert(15); // marked in the host
            EXPECT_EQ(kept[5], 21.0 - static_cast<double>(out.size()))
                << "the loops of the statistics of Ved";
            data->GetVChanData().KeepEventsWhile(nullptr);
            const std::vector<double> fresh = CheckFigures(*data);
            EXPECT_GT(reads(), before) << "read afresh";
            EXPECT_TRUE(SameBits(kept, fresh)) << testing::PrintToString(kept) << "\n"
                                               << testing::PrintToString(fresh);
        }
    }
}

// The columns' statistics as loops are left out and put back, with the host's events kept (columns
// summed several at once, from whichever column the table asks for first) and without them: bit for bit
// each column's values added one by one in the loops' order, a column without values (Tau) and one of
// the areas among them; put back, the figures of the loops as first analysed.
TEST_F(LoopDataTest, ColumnStatisticsAreTheValuesAddedInTheLoopsOrderAsLoopsAreLeftOutAndPutBack) {
    document.tableIds = {Tarvik::LP_SW,  Tarvik::LP_SV,  Tarvik::LP_Ved, Tarvik::LP_Ped,
                         Tarvik::LP_PVA, Tarvik::LP_Pes, Tarvik::LP_Tau, Tarvik::LP_Ves};
    document.scaling[document.volumeChannel] = {5, 1e-3};
    document.scaling[document.pressureChannel] = {-2, 0.133322};
    Analyse({ScatteredOcclusion(12), ScatteredOcclusion(9)});
    ASSERT_EQ(data->PrepareTableRows(), 8);
    const std::vector<std::int32_t> loopColumns{Tarvik::LP_SW,  Tarvik::LP_SV,  Tarvik::LP_Ved,
                                                Tarvik::LP_Ped, Tarvik::LP_Pes, Tarvik::LP_Tau,
                                                Tarvik::LP_Ves};
    const auto added = [&] {
        std::vector<double> figures;
        for (const std::int32_t id : loopColumns) {
            Tarvik::ParamStats stats;
            for (std::int32_t i = 0; i < data->GetVChanData().GetStats()->included(); ++i) {
                TarvikEvent loop;
                if (data->GetVChanData().GetLoop(i, loop) && loop.state != TarvikEvent::Marked)
                    stats.Add(data->GetLoopParamValue(id, i));
            }
            figures.insert(figures.end(),
                           {stats.minimum, stats.maximum, stats.Mean(), static_cast<double>(stats.count)});
        }
        return figures;
    };
    // The columns asked in the table's order, backwards, and from the middle on.
    const std::vector<std::vector<std::int32_t>> orders{loopColumns,
                                                        {loopColumns.rbegin(), loopColumns.rend()},
                                                        {Tarvik::LP_Pes, Tarvik::LP_Ped, Tarvik::LP_Ves,
                                                         Tarvik::LP_SW, Tarvik::LP_Tau, Tarvik::LP_SV,
                                                         Tarvik::LP_Ved}};
    std::vector<double> first;
    for (const bool kept : {true, false}) {
        for (const Tarvik::LoopIndexSet& leftOut :
             std::vector<Tarvik::LoopIndexSet>{{}, {3}, {3, 14}, {0, 3, 20}, {}}) {
            SCOPED_TRACE(testing::Message() << (kept ? "events kept, " : "events read afresh, ")
                                            << leftOut.size() << " left out");
            data->ApplyLoopSelection(leftOut);
            const std::vector<double> expected = added();
            for (const std::vector<std::int32_t>& order : orders) {
                if (kept)
                    data->KeepHostEvents();
                else
                    data->GetVChanData().KeepEventsWhile(nullptr);
                data->ClearLoopMap();
                std::map<std::int32_t, Summary> asked;
                for (const std::int32_t id : order)
                    asked[id] = Stats(*data, id);
                std::vector<double> figures;
                for (const std::int32_t id : loopColumns)
                    figures.insert(figures.end(), {asked[id].minimum, asked[id].maximum, asked[id].mean,
                                                   static_cast<double>(asked[id].count)});
                EXPECT_TRUE(SameBits(figures, expected)) << testing::PrintToString(figures) << "\n"
                                                         << testing::PrintToString(expected);
            }
            if (first.empty())
                first = expected;
            else if (leftOut.empty())
                EXPECT_TRUE(SameBits(expected, first)) << "put back: the figures as first analysed";
        }
    }
    EXPECT_EQ(Stats(*data, Tarvik::LP_Tau).count, 0);
    EXPECT_EQ(Stats(*data, Tarvik::LP_Ved).count, 21);
}

// Columns whose values are all floats' (Ved and SV until the seventh loop, Ves throughout, Tau's "no
// value") are kept as floats, the others as doubles: the statistics and their deviations are still bit
// for bit those of each column's values added one by one as doubles, whichever of its loops are left
// out, for a column that turns to doubles after its first loops too.
TEST_F(LoopDataTest, ColumnsKeptAsFloatsGiveTheFiguresOfTheirValuesAsDoubles) {
    const std::vector<std::int32_t> ids{Tarvik::LP_Ved, Tarvik::LP_SV,  Tarvik::LP_Ves,    Tarvik::LP_Ped,
                                        Tarvik::LP_SW,  Tarvik::LP_Tau, Tarvik::LP_dPdtMax};
    document.tableIds = {ids.begin(), ids.end()};
    std::vector<TarvikEvent> loops = ScatteredOcclusion(12);
    for (std::size_t i = 6; i < loops.size(); ++i)
        loops[i].ved = loops[i].vMax = loops[i].ved + 0.1;
    Analyse({loops});
    data->KeepHostEvents();
    ASSERT_EQ(data->PrepareTableRows(), static_cast<std::int32_t>(ids.size()));
    for (const Tarvik::LoopIndexSet& leftOut : std::vector<Tarvik::LoopIndexSet>{{}, {2, 8}, {0, 7, 11}}) {
        SCOPED_TRACE(testing::Message() << leftOut.size() << " left out");
        data->ApplyLoopSelection(leftOut);
        std::vector<double> expected, figures;
        for (const std::int32_t id : ids) {
            std::vector<double> values;
            for (std::int32_t i = 0; i < data->GetVChanData().GetStats()->included(); ++i) {
                TarvikEvent loop;
                if (data->GetVChanData().GetLoop(i, loop) && loop.state != TarvikEvent::Marked)
                    values.push_back(data->GetLoopParamValue(id, i));
            }
            Tarvik::ParamStats stats;
            for (const double value : values)
                stats.Add(value);
            for (const double value : values)
                stats.AddDeviation(value);
            stats.deviated = true;
            expected.insert(expected.end(), {stats.minimum, stats.maximum, stats.Mean(),
                                             static_cast<double>(stats.count), stats.SD()});
        }
        data->ClearLoopMap();
        for (const std::int32_t id : ids) {
            const Summary table = Stats(*data, id);
            figures.insert(figures.end(),
                           {table.minimum, table.maximum, table.mean, static_cast<double>(table.count)});
            LoopParamStatistics asked;
            ASSERT_EQ(data->GetParamStatistics(1, &id, &asked), S_OK);
            figures.push_back(asked.sd);
            if (asked.count > 0)
                EXPECT_TRUE(SameBits({asked.minimum, asked.maximum, asked.mean},
                                     {table.minimum, table.maximum, table.mean}));
        }
        EXPECT_TRUE(SameBits(figures, expected)) << testing::PrintToString(figures) << "\n"
                                                 << testing::PrintToString(expected);
    }
    EXPECT_EQ(Stats(*data, Tarvik::LP_Tau).count, 0);
}

// The parameters' values of many loops whose events the host keeps in place are read on the module's
// workers, their statistics summed there and the points of the relations over every loop read there:
// the figures are bit for bit those of one thread, for columns that are doubles
// from the first loop (Ped), turn to doubles in the last of them (Ved) or stay floats (Ves), loops the host
// marked and loops left out; with the channels' units scaled they are read on one thread, and scaled.
TEST_F(LoopDataTest, ParameterValuesReadOnTheWorkersAreThoseOfOneThread) {
    const std::vector<std::int32_t> ids{Tarvik::LP_Ved, Tarvik::LP_Ped, Tarvik::LP_Ves, Tarvik::LP_Vmin,
                                        Tarvik::LP_SV,  Tarvik::LP_SW,  Tarvik::LP_Tau, Tarvik::LP_dPdtMax};
    document.tableIds = {ids.begin(), ids.end()};
    std::vector<TarvikEvent> first = ScatteredOcclusion(1500), second = ScatteredOcclusion(700);
    for (std::size_t i = 650; i < second.size(); ++i)
        second[i].ved = second[i].vMax = second[i].ved + 0.1;
    first[40].state = M;
    second[3].state = M;
    Ovo::Workers team(4);
    // The statistics of a fresh loop data's analysis.
    const auto statistics = [&](Ovo::Workers* workers, bool inPlace, bool scaled) {
        data->Release();
        data = new TarvikData(document);
        data->GetVChanData().DefineChannels();
        const Ovo::ScopedModuleWorkers shared(workers);
        host.eventsInPlace = inPlace;
        document.scaling.clear();
        if (scaled)
            document.scaling[document.pressureChannel] = {2.0, 1.5};
        Analyse({first, second});
        data->KeepHostEvents();
        data->ApplyLoopSelection({7, 1600, 2190});
        data->ClearLoopMap();
        std::vector<LoopParamStatistics> asked(ids.size());
        EXPECT_EQ(data->GetParamStatistics(static_cast<std::int32_t>(ids.size()), ids.data(), asked.data()),
                  S_OK);
        std::vector<double> figures;
        for (const LoopParamStatistics& s : asked)
            figures.insert(figures.end(), {static_cast<double>(s.count), s.mean, s.sd, s.minimum, s.maximum});
        for (std::int32_t relation = 0; relation < kPvRelationCount; ++relation) {
            PvRelationFit fit;
            EXPECT_EQ(data->GetRelation(relation, &fit), S_OK);
            figures.insert(figures.end(), {static_cast<double>(fit.points), fit.terms[0], fit.terms[1],
                                           fit.terms[2], fit.rSquared, fit.lowest, fit.highest, fit.mean});
        }
        return figures;
    };
    const std::vector<double> unscaled = statistics(nullptr, false, false);
    EXPECT_EQ(unscaled[0], 2200.0 - 5) << "the loops of Ved: two marked, three left out";
    for (const bool scaled : {false, true}) {
        const std::vector<double> one = scaled ? statistics(nullptr, false, true) : unscaled;
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (scaled ? "scaled, " : "") << (inPlace ? "in place" : "copied"));
            const std::vector<double> shared = statistics(&team, inPlace, scaled);
            EXPECT_TRUE(SameBits(shared, one)) << testing::PrintToString(shared) << "\n"
                                               << testing::PrintToString(one);
        }
    }
    EXPECT_NE(statistics(nullptr, true, true)[6], unscaled[6]) << "the mean of Ped, scaled";
}

// After a check, the areas computed anew and the relations fitted again each pass over every loop's
// area: the host is asked once a pass whether its events stay, not once a loop; and after a pass its
// answer is asked again, so that events the host may have changed are not taken from before.
TEST_F(LoopDataTest, APassOverTheAreasAsksOnceWhetherTheEventsAreKept) {
    constexpr int kLoops = 40;
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, PvaEvents(kLoops));
    Analyse({ScatteredOcclusion(kLoops)});
    int asked = 0;
    bool keep = true;
    data->GetVChanData().KeepEventsWhile([&] {
        ++asked;
        return keep;
    });
    const auto refit = [&](const Tarvik::LoopIndexSet& leftOut) {
        data->ApplyLoopSelection(leftOut);
        data->Recalculate();
        PvRelationFit fit;
        EXPECT_EQ(data->GetRelation(kPvPvaEdv, &fit), S_OK);
        return fit;
    };
    const PvRelationFit all = refit({});
    asked = 0;
    const PvRelationFit checked = refit({3});
    EXPECT_LT(asked, kLoops / 4) << "asked " << asked << " times for " << kLoops << " loops";
    EXPECT_EQ(checked.points, all.points - 1);
    // The host's areas changed while it says its events do not stay: the next pass reads them again.
    std::vector<Tarvik::PVAEvent> pva = PvaEvents(kLoops);
    for (Tarvik::PVAEvent& area : pva)
        area.pva *= 2;
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, pva);
    keep = false;
    const PvRelationFit doubled = refit({});
    EXPECT_EQ(doubled.points, all.points);
    EXPECT_DOUBLE_EQ(doubled.terms[1], 2 * all.terms[1]) << "the areas as the host has them now";
}

// Loops checked and unchecked in the loop view, one after another, and an undo that restores an earlier
// choice: after each, every figure is bit for bit that of a fresh analysis of loops that the host itself
// holds as left out, the statistics' deviations included.
TEST_F(LoopDataTest, ChecksUnchecksAndAnUndoGiveTheFiguresOfAFreshAnalysis) {
    document.edpvrType = 1;
    document.tableIds = {Tarvik::LP_Ved, Tarvik::LP_Ped, Tarvik::LP_SW};
    const std::vector<std::int32_t> asked{Tarvik::LP_Ved, Tarvik::LP_Ped, Tarvik::LP_Ves, Tarvik::LP_SW,
                                          Tarvik::LP_PVA};
    const auto figures = [&] {
        std::vector<double> all = CheckFigures(*data);
        std::vector<LoopParamStatistics> statistics(asked.size());
        EXPECT_EQ(data->GetParamStatistics(static_cast<std::int32_t>(asked.size()), asked.data(),
                                           statistics.data()),
                  S_OK);
        for (const LoopParamStatistics& s : statistics)
            all.insert(all.end(), {static_cast<double>(s.count), s.mean, s.sd, s.minimum, s.maximum});
        return all;
    };
    const std::vector<TarvikEvent> loops = ScatteredOcclusion(14);
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, PvaEvents(14));
    // Each step the whole choice of loops left out: 5 left out, put back, 5 and 9 left out, the undo.
    const std::vector<Tarvik::LoopIndexSet> steps{{}, {5}, {}, {5, 9}, {5}};
    for (std::size_t k = 1; k < steps.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k);
        Analyse({loops});
        data->KeepHostEvents();
        data->PrepareTableRows();
        for (std::size_t j = 0; j <= k; ++j) {
            data->ApplyLoopSelection(steps[j]);
            figures(); // as the views ask after each
        }
        const std::vector<double> checked = figures();
        std::vector<TarvikEvent> marked = loops;
        for (const std::int32_t i : steps[k])
            marked[static_cast<std::size_t>(i)].state = M;
        TarvikData* const checkedData = data;
        data = new TarvikData(document);
        data->GetVChanData().DefineChannels();
        Analyse({marked});
        data->PrepareTableRows();
        const std::vector<double> fresh = figures();
        data->Release();
        data = checkedData;
        EXPECT_TRUE(SameBits(checked, fresh)) << testing::PrintToString(checked) << "\n"
                                              << testing::PrintToString(fresh);
    }
}

// The loops' values the statistics sum are kept with the host's events, and follow what else gives
// them: the channels' units and the columns shown (and columns asked for that are not shown).
TEST_F(LoopDataTest, KeptLoopValuesFollowTheUnitsAndTheColumns) {
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the volume's scaling",
         [this] {
             document.scaling[document.volumeChannel] = {5.0, 1e-3};
         }},
        {"the pressure's scaling",
         [this] {
             document.scaling[document.pressureChannel] = {0.0, 7.5};
         }},
        {"other columns shown",
         [this] {
             document.tableIds = {Tarvik::LP_Ped, Tarvik::LP_Vmin, Tarvik::LP_Ves};
             data->PrepareTableRows();
         }},
    };
    for (const auto& [change, apply] : changes) {
        SCOPED_TRACE(change);
        document.scaling.clear();
        document.tableIds = {Tarvik::LP_Ved, Tarvik::LP_SW};
        Analyse({ScatteredOcclusion(12)});
        data->KeepHostEvents();
        data->PrepareTableRows();
        data->ApplyLoopSelection({2, 7});
        const std::vector<double> before = CheckFigures(*data);
        apply();
        const std::vector<double> kept = CheckFigures(*data);
        data->GetVChanData().KeepEventsWhile(nullptr);
        const std::vector<double> fresh = CheckFigures(*data);
        EXPECT_TRUE(SameBits(kept, fresh)) << testing::PrintToString(kept) << "\n"
                                           << testing::PrintToString(fresh);
        if (document.scaling.empty())
            EXPECT_TRUE(SameBits(kept, before)) << "the same values";
        else
            EXPECT_FALSE(SameBits(kept, before)) << "new units, new values";
    }
    document.scaling.clear();
}

// The kept events go whenever the host's may have changed: its loops computed afresh (the loop points
// forgotten), a new loop calculation, or the host sampling (nothing is kept then); the events of the
// pressure-volume areas also with a new formula of theirs. Without any of these the kept events stand,
// though the host's changed.
TEST_F(LoopDataTest, KeptEventsGoWhenTheHostsEventsMayHaveChanged) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool seen;
    };
    const std::vector<Case> cases{
        {"nothing said", [] {}, false},
        {"loop points forgotten", [this] { data->GetVChanData().ForgetLoopPoints(); }, true},
        {"a new loop calculation",
         [this] {
             data->GetVChanData().SetLoopCalculation("TarvikAnalyzer(ch1, ch2)", "ch2",
                                                     "TarvikAnalyzer(ch1, ch2)");
         },
         true},
        {"sampling", [this] { document.sampling = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.sampling = false;
        Analyse(ThreeRecords());
        data->KeepHostEvents();
        double b = 0, a = 0, r2 = 0;
        ASSERT_TRUE(data->FitLinearESPVR(b, a, r2));
        EXPECT_NEAR(b, 25.0, 1e-9);
        // Every loop's Ves moved by 10 in the host: Pes = (Ves - 10 + 50) / 2.
        std::vector<std::vector<TarvikEvent>> records = ThreeRecords();
        for (std::size_t r = 0; r < records.size(); ++r) {
            for (TarvikEvent& loop : records[r])
                loop.ves += 10;
            records[r].push_back(LastInBlock(records[r].back().tick + 100));
            host.SetEvents(kLoopChannel, static_cast<std::int32_t>(r), records[r]);
        }
        c.change();
        ASSERT_TRUE(data->FitLinearESPVR(b, a, r2));
        EXPECT_NEAR(b, c.seen ? 20.0 : 25.0, 1e-9);
    }
    // A new formula of the pressure-volume areas: their events are read again, the loops' stay.
    document.sampling = false;
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, PvaEvents(2));
    Analyse(ThreeRecords());
    data->KeepHostEvents();
    double pvaMin = 0, pvaMax = 0, mean = 0;
    std::int32_t count = 0;
    data->ClearLoopMap();
    ASSERT_TRUE(data->GetPVAParamStats(Tarvik::LP_PVA, pvaMin, pvaMax, mean, count));
    std::vector<Tarvik::PVAEvent> pva = PvaEvents(2);
    pva[1].pva = 5000;
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, pva);
    data->Recalculate();
    data->ClearLoopMap();
    ASSERT_TRUE(data->GetPVAParamStats(Tarvik::LP_PVA, pvaMin, pvaMax, mean, count));
    EXPECT_EQ(pvaMax, 1010.0) << "the same formula";
    document.pvaFormula = "PVACalc(tarvik, 1 , 0, 0, 0, 0, 0, 0, 0)";
    data->Recalculate();
    data->ClearLoopMap();
    ASSERT_TRUE(data->GetPVAParamStats(Tarvik::LP_PVA, pvaMin, pvaMax, mean, count));
    EXPECT_EQ(pvaMax, 5000.0) << "a new formula";
}

// What the host reads through ILoopStatistics: count, mean, sample SD, minimum and maximum of a
// parameter over the loops the user kept, values that are not finite left out; the mean is the one
// the table shows, bit for bit, and the deviation keeps its digits where the values lie far from 0
// and close together (volumes of about 1e5, say), where a sum of squares less the square of the sum
// loses them all.
TEST_F(LoopDataTest, TheHostReadsTheStatisticsTheTableShowsWithTheirDeviation) {
    struct Case {
        const char* name;
        std::vector<double> veds;
        Tarvik::LoopIndexSet leftOut; // by the user
        std::int32_t count;
        double mean, sd; // NaN: none
    };
    const double sdOfTen = std::sqrt(82.5 / 9); // of 0, 1, ..., 9
    std::vector<double> closeTogether, farOut;
    for (int k = 0; k < 10; ++k) {
        closeTogether.push_back(1e5 + k / 64.0);
        farOut.push_back(1e9 + k / 4.0);
    }
    const Case cases[] = {
        {"no loops", {}, {}, 0, kNaN, kNaN},
        {"one loop", {120}, {}, 1, 120, kNaN},
        {"two loops", {100, 110}, {}, 2, 105, std::sqrt(50.0)},
        {"values that are not finite", {1, kNaN, 2, INFINITY, 3}, {}, 3, 2, 1},
        {"loops left out", {1, 100, 2, 3, -50}, {1, 4}, 3, 2, 1},
        {"every loop left out", {1, 2}, {0, 1}, 0, kNaN, kNaN},
        {"one loop kept", {1, 2, 7}, {0, 1}, 1, 7, kNaN},
        {"volumes of 1e5 close together", closeTogether, {}, 10, 1e5 + 4.5 / 64, sdOfTen / 64},
        {"volumes of 1e9 close together", farOut, {}, 10, 1e9 + 4.5 / 4, sdOfTen / 4},
        {"a left-out loop far from the others", {1e5, 1e5 + 0.25, 1e12, 1e5 + 0.5}, {2}, 3, 1e5 + 0.25, 0.25},
    };
    ILoopStatistics* source = nullptr;
    ASSERT_EQ(data->QueryInterface(IID_ILoopStatistics, reinterpret_cast<void**>(&source)), S_OK);
    // The table's figures, made without the deviation, asked for before or after the host's.
    for (const bool tableFirst : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(tableFirst ? "the table asked first" : "the host asked first");
            data->GetVChanData().Reset();
            data->ClearLoopMap();
            std::vector<LoopValues> values;
            for (const double ved : c.veds)
                values.push_back({0, ved, 5, 40, 90, V});
            Analyse({Loops(values)});
            data->ApplyLoopSelection(c.leftOut);
            data->ClearLoopMap(); // as the document does once the user left loops out
            if (tableFirst)
                Stats(*data, Tarvik::LP_Ved);
            const std::int32_t id = Tarvik::LP_Ved;
            LoopParamStatistics ved;
            ASSERT_EQ(source->GetParamStatistics(1, &id, &ved), S_OK);
            EXPECT_EQ(ved.count, c.count);
            if (std::isnan(c.mean)) {
                EXPECT_TRUE(std::isnan(ved.mean) && std::isnan(ved.minimum) && std::isnan(ved.maximum));
            } else {
                EXPECT_NEAR(ved.mean, c.mean, std::fabs(c.mean) * 1e-15);
                const Summary shown = Stats(*data, Tarvik::LP_Ved);
                EXPECT_EQ(ved.mean, shown.mean) << "the table's mean";
                EXPECT_EQ(ved.minimum, shown.minimum);
                EXPECT_EQ(ved.maximum, shown.maximum);
            }
            if (std::isnan(c.sd))
                EXPECT_TRUE(std::isnan(ved.sd)) << ved.sd;
            else
                EXPECT_NEAR(ved.sd, c.sd, c.sd * 1e-12);
        }
    source->Release();
}

// Every parameter the host asks for at once comes from one reading of the loops, the pressure-volume
// areas from one of theirs; what the module cannot give has count 0 and NaNs.
TEST_F(LoopDataTest, TheHostsStatisticsOfEveryParameterComeFromOneReading) {
    host.SetEvents(FakeLoopHost::kPvaChannel, 0, PvaEvents(3));
    Analyse({Loops({{0, 100, 5, 40, 90, V}, {0, 110, 6, 45, 95, V}, {0, 120, 7, 50, 99, V}})});
    data->GetVChanData().ForgetLoopPoints();
    data->ClearLoopMap();
    std::vector<std::int32_t> ids{0};
    for (std::int32_t id = Tarvik::LP_First; id <= Tarvik::LP_Last + 1; ++id)
        ids.push_back(id);
    std::vector<LoopParamStatistics> figures(ids.size());
    const auto reads = [&] { return host.NextCalls() + host.opens; };
    const auto ask = [&] {
        return data->GetParamStatistics(static_cast<std::int32_t>(ids.size()), ids.data(), figures.data());
    };
    int before = reads();
    ASSERT_EQ(ask(), S_OK);
    const int all = reads() - before;
    data->GetVChanData().ForgetLoopPoints();
    data->ClearLoopMap();
    data->Recalculate();
    before = reads();
    Stats(*data, Tarvik::LP_Ved);
    double minimum = 0, maximum = 0, mean = 0;
    std::int32_t count = 0;
    data->GetPVAParamStats(Tarvik::LP_PVA, minimum, maximum, mean, count);
    EXPECT_EQ(reads() - before, all) << "one reading of the loops, one of the pressure-volume areas";
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] < Tarvik::LP_First || ids[k] > Tarvik::LP_Last) {
            EXPECT_EQ(figures[k].count, 0) << ids[k];
            EXPECT_TRUE(std::isnan(figures[k].mean) && std::isnan(figures[k].sd)) << ids[k];
            continue;
        }
        ASSERT_TRUE(data->GetParamSummary(ids[k], minimum, maximum, mean, count));
        EXPECT_EQ(figures[k].count, count) << ids[k];
        if (count > 0)
            EXPECT_EQ(figures[k].mean, mean) << ids[k];
    }
    EXPECT_EQ(figures[Tarvik::LP_PVA].count, 3);
    EXPECT_EQ(figures[Tarvik::LP_Ved].mean, 110);
    EXPECT_EQ(figures[Tarvik::LP_Ved].sd, 10);
    EXPECT_EQ(figures[Tarvik::LP_Ved].minimum, 100);
    EXPECT_EQ(figures[Tarvik::LP_Ved].maximum, 120);
    // While the host samples, the pressure-volume areas are not computed: none.
    document.sampling = document.analysingWhileSampling = true;
    ASSERT_EQ(ask(), S_OK);
    for (const std::int32_t id : {Tarvik::LP_PVA, Tarvik::LP_PE, Tarvik::LP_CE})
        EXPECT_EQ(figures[static_cast<std::size_t>(id)].count, 0) << id;
    EXPECT_EQ(figures[Tarvik::LP_Ved].count, 3);
    EXPECT_EQ(data->GetParamStatistics(0, nullptr, nullptr), S_OK);
    EXPECT_EQ(data->GetParamStatistics(1, nullptr, figures.data()), E_POINTER);
    EXPECT_EQ(data->GetParamStatistics(1, ids.data(), nullptr), E_POINTER);
    EXPECT_EQ(data->GetParamStatistics(-1, ids.data(), figures.data()), E_INVALIDARG);
}

} // namespace
