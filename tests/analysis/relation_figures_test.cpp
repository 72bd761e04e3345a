// What the loop data gives its host of the relations (IPvRelations): the fits its views draw, with
// the loops each rests on, the span of their x and the point where the ESPVR and EDPVR meet.

#include "tests/analysis/LoopDataFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace LoopDataFixture;

// The loop data as its host reads it.
IPvRelations& Relations(TarvikData* data) {
    return *data;
}

TEST_F(LoopDataTest, WithoutAnAnalysisTheHostReadsNoRelation) {
    PvRelationFit fit;
    fit.points = 7;
    EXPECT_EQ(Relations(data).GetRelation(kPvEspvr, &fit), S_FALSE);
    EXPECT_EQ(fit.points, 0);
    EXPECT_EQ(Relations(data).GetRelation(kPvRelationCount, &fit), E_INVALIDARG);
    EXPECT_EQ(Relations(data).GetRelation(kPvPrsw, nullptr), E_POINTER);
    PvIntersection meet;
    EXPECT_EQ(Relations(data).GetIntersection(&meet), S_FALSE);
    EXPECT_TRUE(std::isnan(meet.searchedFrom));
    void* answer = nullptr;
    ASSERT_EQ(data->QueryInterface(IID_IPvRelations, &answer), S_OK);
    static_cast<IPvRelations*>(answer)->Release();
}

// Each relation the host reads is the fit the views draw, with the count, range and mean of the x of
// the points it rests on: a marked loop and a trailing event take no part.
TEST_F(LoopDataTest, TheHostReadsTheRelationsTheViewsDraw) {
    std::vector<TarvikEvent> loops = Occlusion(10, LinearEspvr);
    loops[4].state = M;
    Analyse({loops});
    struct Case {
        PvRelationId id;
        bool (TarvikData::*line)(double&, double&, double&);
        double TarvikEvent::*x;
    };
    for (const Case& c : {Case{kPvEspvr, &TarvikData::FitLinearESPVR, &TarvikEvent::ves},
                          Case{kPvPrsw, &TarvikData::FitPRSWLine, &TarvikEvent::ved},
                          Case{kPvDpdtMaxEdv, &TarvikData::FitdPdtMaxEDVLine, &TarvikEvent::ved}}) {
        SCOPED_TRACE(c.id);
        PvRelationFit fit;
        ASSERT_EQ(Relations(data).GetRelation(c.id, &fit), S_OK);
        double b = 0, a = 0, r2 = 0;
        ASSERT_TRUE((data->*c.line)(b, a, r2));
        EXPECT_EQ(fit.form, kPvLine);
        EXPECT_EQ(fit.fitted, 1);
        EXPECT_EQ(fit.points, 9);
        EXPECT_EQ(fit.terms[0], b);
        EXPECT_EQ(fit.terms[1], a);
        EXPECT_EQ(fit.rSquared, r2);
        EXPECT_EQ(fit.xAtZero, -b / a);
        double low = INFINITY, high = -INFINITY, sum = 0;
        for (const TarvikEvent& loop : loops)
            if (loop.state == V) {
                low = std::fmin(low, loop.*c.x);
                high = std::fmax(high, loop.*c.x);
                sum += loop.*c.x;
            }
        EXPECT_EQ(fit.lowest, low);
        EXPECT_EQ(fit.highest, high);
        EXPECT_NEAR(fit.mean, sum / 9, 1e-12 * high);
    }
    EXPECT_EQ(Relations(data).GetRelation(kPvEspvr, nullptr), E_POINTER);
    PvRelationFit espvr;
    Relations(data).GetRelation(kPvEspvr, &espvr);
    EXPECT_NEAR(espvr.xAtZero, kV0, 1e-4) << "V0 of the generating line";
}

// The relations are fitted once for the loops as they are, from one reading of them, and serve the host
// until a loop is left out or put back, the loops are read anew or the pressure-volume areas computed
// again; then each is the fit made afresh.
TEST_F(LoopDataTest, TheRelationsAreFittedOnceForEachStateOfTheLoops) {
    Analyse({Occlusion(10, LinearEspvr)});
    const auto reads = [&] { return host.NextCalls() + host.opens; };
    const auto all = [&] {
        std::vector<PvRelationFit> fits(kPvRelationCount);
        for (std::int32_t id = 0; id < kPvRelationCount; ++id)
            EXPECT_EQ(Relations(data).GetRelation(id, &fits[static_cast<std::size_t>(id)]), S_OK);
        return fits;
    };
    const auto same = [](const PvRelationFit& a, const PvRelationFit& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    int before = reads();
    double b = 0, a = 0, r2 = 0;
    ASSERT_TRUE(data->FitPRSWLine(b, a, r2));
    const int oneLine = reads() - before;
    ASSERT_GT(oneLine, 0);
    struct Change {
        const char* what;
        std::function<void()> make;
        int points; // of the ESPVR
    };
    const Change changes[] = {
        {"as analysed", [] {}, 10},
        {"a loop left out", [&] { data->ApplyLoopSelection({3}); }, 9},
        {"put back", [&] { data->ApplyLoopSelection({}); }, 10},
        {"the pressure-volume areas computed again", [&] { data->Recalculate(); }, 10},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        before = reads();
        const std::vector<PvRelationFit> fits = all();
        const int fitting = reads() - before;
        EXPECT_GT(fitting, 0);
        EXPECT_LE(fitting, 3 * oneLine) << "a reading of the loops for each relation";
        before = reads();
        const std::vector<PvRelationFit> again = all();
        EXPECT_EQ(reads(), before) << "fitted again for the same loops";
        for (std::int32_t id = 0; id < kPvRelationCount; ++id)
            EXPECT_TRUE(same(again[static_cast<std::size_t>(id)], fits[static_cast<std::size_t>(id)])) << id;
        // Each as fitted afresh.
        ASSERT_TRUE(data->FitLinearESPVR(b, a, r2));
        EXPECT_EQ(fits[kPvEspvr].terms[0], b);
        EXPECT_EQ(fits[kPvEspvr].terms[1], a);
        EXPECT_EQ(fits[kPvEspvr].points, change.points);
        ASSERT_TRUE(data->FitPRSWLine(b, a, r2));
        EXPECT_EQ(fits[kPvPrsw].terms[0], b);
        EXPECT_EQ(fits[kPvPrsw].rSquared, r2);
        ASSERT_TRUE(data->FitdPdtMaxEDVLine(b, a, r2));
        EXPECT_EQ(fits[kPvDpdtMaxEdv].terms[1], a);
        for (const auto& [id, x] :
             {std::pair{kPvPvaEdv, &TarvikData::LoopVed}, std::pair{kPvPvaEsp, &TarvikData::LoopPes}}) {
            const bool fitted = data->FitPVALine(x, b, a, r2);
            EXPECT_EQ(fits[id].fitted, fitted ? 1 : 0) << id;
            if (fitted)
                EXPECT_EQ(fits[id].terms[1], a) << id;
        }
    }
}

// The curves: the chosen types' fits, the exponential over the loops with a positive Ped only.
TEST_F(LoopDataTest, TheHostReadsTheCurvesOfTheChosenTypes) {
    std::vector<TarvikEvent> loops = Occlusion(8, QuadraticEspvr);
    TarvikEvent low = loops.back();
    low.ped = -0.5;
    low.ved -= 5;
    low.tick += 100;
    loops.push_back(low);
    Analyse({loops});
    document.espvrType = 1;
    document.edpvrType = 1;
    PvRelationFit es, ed;
    ASSERT_EQ(Relations(data).GetRelation(kPvEspvr, &es), S_OK);
    ASSERT_EQ(Relations(data).GetRelation(kPvEdpvr, &ed), S_OK);
    std::vector<double> terms;
    double r2 = 0;
    ASSERT_TRUE(data->FitQuadraticRelation(terms, &r2, true));
    EXPECT_EQ(es.form, kPvQuadratic);
    EXPECT_EQ(es.points, 9);
    EXPECT_EQ(std::vector<double>(es.terms, es.terms + 3), terms);
    EXPECT_EQ(es.rSquared, r2);
    EXPECT_TRUE(std::isnan(es.xAtZero));
    double amplitude = 0, rate = 0;
    ASSERT_TRUE(data->FitExponentialRelation(&amplitude, &rate, &r2, true));
    EXPECT_EQ(ed.form, kPvExponential);
    EXPECT_EQ(ed.points, 8) << "the loop at a negative pressure takes no part";
    EXPECT_EQ(ed.lowest, loops[7].ved);
    EXPECT_EQ(ed.terms[0], amplitude);
    EXPECT_EQ(ed.terms[1], rate);
    EXPECT_EQ(ed.rSquared, r2);
    PvIntersection meet;
    ASSERT_EQ(Relations(data).GetIntersection(&meet), S_OK);
    double p = 0, v = 0;
    ASSERT_TRUE(data->FitPressureVolumeRelations(p, v));
    EXPECT_EQ(meet.found, 1);
    EXPECT_EQ(meet.volume, v);
    EXPECT_EQ(meet.pressure, p);
    // From the smallest end-systolic to the largest end-diastolic volume, and as much again beyond.
    EXPECT_EQ(meet.searchedFrom, loops[8].ves - 120);
    EXPECT_EQ(meet.searchedTo, 240);
    document.espvrType = 5; // a type of no relation: points, nothing fitted
    ASSERT_EQ(Relations(data).GetRelation(kPvEspvr, &es), S_OK);
    EXPECT_EQ(es.fitted, 0);
    EXPECT_EQ(es.points, 9);
}

// Relations that do not meet in the volumes searched: no intersection, and so no pressure-volume
// area; the host is told where it was sought.
TEST_F(LoopDataTest, RelationsThatDoNotMeetNearTheLoopsGiveNoIntersection) {
    // An ESPVR falling with volume (Ees -1.71) through loops on a rising EDPVR.
    std::vector<LoopValues> values;
    for (int i = 0; i < 6; ++i) {
        const double ved = 120 - 5 * i, ves = ved - 45 + i;
        values.push_back({0, ved, kA * std::exp(kK * ved), ves, 200 - 1.71 * ves, V});
    }
    Analyse({Loops(values)});
    document.edpvrType = 0;
    PvIntersection meet;
    ASSERT_EQ(Relations(data).GetIntersection(&meet), S_OK);
    EXPECT_EQ(meet.found, 0);
    EXPECT_EQ(meet.searchedFrom, 55 - 120);
    EXPECT_EQ(meet.searchedTo, 240);
    double p = 0, v = 0;
    EXPECT_FALSE(data->FitPressureVolumeRelations(p, v));
}

} // namespace
