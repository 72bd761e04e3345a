// The loop analyser "TarvikAnalyzer" over generated pressure-volume recordings,
// with end-diastolic points from ECG events ("PVEcgEdpDet").

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/support/PvRecording.h"

namespace {

using namespace PvRecording;

// Six cycles of 400 ticks need seven end-diastolic points, at 0, 400 up to 2400. Each point but
// the last opens a loop that the next one closes, so seven events are expected: six loops and the
// trailing one.
TEST(LoopAnalyser, EmitsOneLoopPerCycleAndATrailingEventAtTheLastPoint) {
    const Recording r(6);
    Analysis a(r);
    ASSERT_EQ(a.start, S_OK);
    HRESULT last = S_OK;
    const auto loops = a.All(INT32_MAX, &last);
    // S_FALSE tells the host that the events are over. While a record still grows, the same read
    // ends with S_OK instead, as the sampling test below checks.
    EXPECT_EQ(last, S_FALSE);
    ASSERT_EQ(loops.size(), 7u);
    for (std::size_t k = 0; k < 6; ++k) {
        const TarvikEvent& loop = loops[k];
        EXPECT_EQ(loop.tick, static_cast<std::int32_t>(k * 400));
        EXPECT_EQ(loop.loopStartTick, loop.tick);
        EXPECT_EQ(loop.state, TarvikEvent::Valid);
        EXPECT_DOUBLE_EQ(loop.sw, 100.0 * 100.0);
        // A cycle of 400 ticks at 1 ms lasts 0.4 s, hence 60 / 0.4 = 150 beats a minute.
        EXPECT_DOUBLE_EQ(loop.hr, 60.0 / 0.4);
        EXPECT_EQ(loop.value, loop.ped);
        EXPECT_EQ(loop.ped, 10.0);
    }
    // No later point closes the cycle that starts at 2400, so this event carries only its position
    // and state, with the measured values missing.
    const TarvikEvent& trailing = loops.back();
    EXPECT_EQ(trailing.state, TarvikEvent::LastInBlock);
    EXPECT_EQ(trailing.tick, 2400);
    EXPECT_EQ(trailing.loopStartTick, 2400);
    EXPECT_TRUE(IsNoValue(trailing.sw));
    EXPECT_TRUE(IsNoValue(trailing.hr));
}

TEST(LoopAnalyser, ReadsEverySampleOnceWhateverTheCycleLength) {
    // Cycles shorter and longer than the block the analyser reads at a time.
    for (const int length : {400, 2500}) {
        const Recording r(5, length);
        Analysis a(r);
        ASSERT_EQ(a.All().size(), 6u) << length;
        for (const auto& channel : {a.p, a.v}) {
            // The lower bound asks that all five cycles were read, the upper one that the count
            // never passes the samples there are, which a block read again could do.
            EXPECT_GE(channel->read, 5u * length) << length;
            EXPECT_LE(channel->read, channel->samples.size()) << length << ": a block read twice";
        }
    }
}

// Samples the host keeps in place are taken there, not copied, and give the very loops that copies
// give; while the record grows they are copied.
TEST(LoopAnalyser, SamplesInPlaceGiveTheLoopsThatCopiesGive) {
    const Recording r(7, 332);
    Analysis copied(r);
    const auto expected = copied.All();
    ASSERT_EQ(expected.size(), 8u);
    // The sizes are compared first because memcmp reads as many events from expected as loops
    // holds. Comparing bytes also lets a NaN match itself, which == would not.
    const auto same = [&](const std::vector<TarvikEvent>& loops) {
        return loops.size() == expected.size() &&
               std::memcmp(loops.data(), expected.data(), loops.size() * sizeof(TarvikEvent)) == 0;
    };
    Analysis offline(r, L"4 -1 -1 -1 -1", 0, 0.001, true);
    EXPECT_TRUE(same(offline.All()));
    // Exactly seven cycles of 332 samples: each is taken in place once.
    EXPECT_EQ(offline.p->readInPlace, 7u * 332);
    EXPECT_EQ(offline.v->read, 0u) << "no volume sample copied";

    Analysis online(r, L"4 -1 -1 -1 -1", kCalcStartOnline, 0.001, true);
    // 1000 samples hold three whole cycles (996 samples) and the start of a fourth, so reading
    // stops inside a loop that must be completed after the record ends.
    online.Grow(false, 1000, 1000);
    std::vector<TarvikEvent> got = online.All();
    EXPECT_EQ(online.p->readInPlace, 0u) << "the record still grows";
    online.Grow(true, SIZE_MAX, INT32_MAX);
    const auto rest = online.All();
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_TRUE(same(got));
    // Only a lower bound, since samples read before the record ended were copied.
    EXPECT_GT(online.p->readInPlace, 0u);
}

TEST(LoopAnalyser, LoopsOutsideTheRangeAreNotEmitted) {
    const Recording r(6);
    // The range runs from tick 500 to tick 1700, with both ends inside a cycle.
    Analysis a(r, L"4 0 500 0 1700");
    std::vector<std::int32_t> ticks;
    std::vector<std::uint32_t> states;
    for (const auto& loop : a.All()) {
        ticks.push_back(loop.tick);
        states.push_back(loop.state);
    }
    // The loop from 400 starts before the range. The cycle from 1600 closes past its end, so 1600
    // is the range's last point: its trailing event.
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{800, 1200, 1600}));
    EXPECT_EQ(states, (std::vector<std::uint32_t>{0, 0, TarvikEvent::LastInBlock}));
}

TEST(LoopAnalyser, SamplingGivesTheSameLoopsAsOffline) {
    const Recording r(8, 320);
    Analysis offline(r);
    const auto expected = offline.All();

    Analysis online(r, L"4 -1 -1 -1 -1", kCalcStartOnline);
    std::vector<TarvikEvent> got;
    // Steps of 97 do not divide the cycle of 320, so the record stops at changing places within
    // the loops. The first step offers no samples at all.
    for (std::size_t n = 0; n < r.pressure.size(); n += 97) {
        online.Grow(false, n, static_cast<std::int32_t>(n));
        HRESULT last = S_OK;
        const auto part = online.All(INT32_MAX, &last);
        EXPECT_EQ(last, S_OK);
        got.insert(got.end(), part.begin(), part.end());
    }
    // The loop above stops short of the full size, so the last samples and the end of the record
    // arrive only here.
    online.Grow(true, SIZE_MAX, INT32_MAX);
    const auto rest = online.All();
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(std::memcmp(&got[k], &expected[k], sizeof(TarvikEvent)), 0) << "loop " << k;
}

// The rate divides by the cycle's duration, which is zero here. Stroke work does not depend on
// time and must keep its full value.
TEST(LoopAnalyser, AZeroTickPeriodLeavesRateAndDerivativesUndefinedButNeverGarbage) {
    const Recording r(3);
    Analysis a(r, L"4 -1 -1 -1 -1", 0, 0.0);
    const auto loops = a.All();
    ASSERT_EQ(loops.size(), 4u);
    EXPECT_TRUE(IsNoValue(loops[0].hr));
    EXPECT_EQ(loops[0].state, TarvikEvent::Valid);
    EXPECT_EQ(loops[0].dPdtMax, 0.0);
    EXPECT_TRUE(IsNoValue(loops[0].tau));
    EXPECT_DOUBLE_EQ(loops[0].sw, 100.0 * 100.0);
}

TEST(LoopAnalyser, PointsAtTheSameTickGiveAnEmptyLoopWithMissingValues) {
    Recording r(3);
    r.points.insert(r.points.begin() + 1, r.points[1]); // a doubled point at 400
    Analysis a(r);
    const auto loops = a.All();
    ASSERT_GE(loops.size(), 3u);
    // Strictly rising ticks mean that the doubled point may not yield two events at 400.
    for (std::size_t k = 1; k < loops.size(); ++k)
        EXPECT_LT(loops[k - 1].tick, loops[k].tick);
    // Stroke work is either missing or that of a whole cycle, never a partial sum.
    for (const auto& loop : loops)
        EXPECT_TRUE(IsNoValue(loop.sw) || loop.sw == 100.0 * 100.0) << loop.tick;
}

TEST(LoopAnalyser, BadInputNeverCrashes) {
    struct Case {
        const char* name;
        std::vector<float> pressure;
        std::vector<std::int32_t> points;
    };
    // 900 samples reach past the last point at 800, so only the values are bad in this case, not
    // the length.
    const std::vector<float> nans(900, std::nanf(""));
    const Case cases[] = {
        {"empty record", {}, {0, 400, 800}},
        {"samples end early", std::vector<float>(500, 5.0f), {0, 400, 800}},
        {"NaN samples", nans, {0, 400, 800}},
        {"points out of order", std::vector<float>(900, 5.0f), {400, 0, 800, 200}},
        {"no points", std::vector<float>(900, 5.0f), {}},
    };
    for (const Case& c : cases) {
        Recording r(0, 400, 0);
        r.pressure = r.volume = c.pressure;
        r.points.clear();
        for (std::int32_t t : c.points) {
            OvoEventBase e;
            e.tick = t;
            r.points.push_back(e);
        }
        Analysis a(r);
        HRESULT last = S_OK;
        const auto loops = a.All(INT32_MAX, &last);
        // Every case must still come to a regular end of the events. How many there are is left
        // open, and none at all would pass the state check below.
        EXPECT_EQ(last, S_FALSE) << c.name;
        for (const auto& loop : loops)
            EXPECT_TRUE(loop.state == TarvikEvent::Valid || loop.state == TarvikEvent::LastInBlock) << c.name;
    }
}

} // namespace
