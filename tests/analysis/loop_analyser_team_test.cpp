// The loop analyser with its loops computed together on the module's workers gives the events it gives
// computing them one at a time, byte for byte, however the host reads them: in buffers of any size,
// up to a tick limit, while the record grows, over a range, and seeking back.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/ModuleWorkers.h"
#include "host/simulation/Simulation.h"
#include "tests/support/MessyMouse.h"
#include "tests/support/PvRecording.h"

namespace {

using namespace PvRecording;

// A noisy mouse with an atrial kick, premature beats, pressure spikes and a dropout, cut at its R
// waves; two points doubled and one out of order give empty cycles among the loops.
Recording MessyRecording() {
    const PvSim::Simulation simulation = PvSim::simulate(Testing::MessyMouse(30.0));
    Recording r(0, 400, 0);
    const auto pressure = simulation.recording.record(0).samples(0);
    const auto volume = simulation.recording.record(0).samples(1);
    r.pressure.assign(pressure.begin(), pressure.end());
    r.volume.assign(volume.begin(), volume.end());
    for (const PvSim::BeatTruth& beat : simulation.beats) {
        OvoEventBase point;
        point.tick = static_cast<std::int32_t>(beat.edTick);
        r.points.push_back(point);
    }
    r.points.insert(r.points.begin() + 40, r.points[40]);
    r.points.insert(r.points.begin() + 90, r.points[90]);
    std::swap(r.points[150], r.points[151]);
    return r;
}

// How the host reads the events: the events read, in order.
using Reading = std::function<std::vector<TarvikEvent>(Analysis&)>;

std::vector<TarvikEvent> ReadWith(const Recording& r, Ovo::Workers* team, const Reading& read,
                                  const wchar_t* args = L"4 -1 -1 -1 -1", DWORD flags = 0) {
    const Ovo::ScopedModuleWorkers shared(team);
    Analysis a(r, args, flags);
    EXPECT_EQ(a.start, S_OK);
    return read(a);
}

void ExpectSameBytes(const std::vector<TarvikEvent>& got, const std::vector<TarvikEvent>& expected,
                     const char* reading) {
    ASSERT_EQ(got.size(), expected.size()) << reading;
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(std::memcmp(&got[k], &expected[k], sizeof(TarvikEvent)), 0) << reading << ", event " << k;
}

std::vector<TarvikEvent> Pull(Analysis& a, ULONG perCall, LONG limit = INT32_MAX) {
    return FakeEngine::Pull<TarvikEvent>(a.analyser, limit, perCall);
}

TEST(LoopAnalyserOnATeam, GivesTheEventsOfOneThreadHoweverTheHostReads) {
    const Recording r = MessyRecording();
    ASSERT_GT(r.points.size(), 200u);
    const std::int32_t loopTick = r.points[60].tick;
    const std::int32_t laterTick = r.points[170].tick;
    struct Case {
        const char* name;
        Reading read;
        const wchar_t* args = L"4 -1 -1 -1 -1";
        DWORD flags = 0;
    };
    const Case cases[] = {
        {"buffers of 64", [](Analysis& a) { return Pull(a, 64); }},
        {"buffers of 3", [](Analysis& a) { return Pull(a, 3); }},
        {"buffers of 500", [](Analysis& a) { return Pull(a, 500); }},
        {"up to a loop's tick, then on",
         [&](Analysis& a) {
             auto events = Pull(a, 64, loopTick);
             const auto rest = Pull(a, 64);
             events.insert(events.end(), rest.begin(), rest.end());
             return events;
         }},
        {"up to a tick inside a loop, then on",
         [&](Analysis& a) {
             auto events = Pull(a, 64, loopTick + 7);
             const auto rest = Pull(a, 64);
             events.insert(events.end(), rest.begin(), rest.end());
             return events;
         }},
        {"seeking back",
         [&](Analysis& a) {
             auto events = Pull(a, 64);
             a.analyser->Seek(loopTick);
             const auto again = Pull(a, 64);
             events.insert(events.end(), again.begin(), again.end());
             const auto stream = QueryInterfacePtr<IEnumEventEx>(a.analyser, IID_IEnumEventEx);
             TarvikEvent found;
             EXPECT_EQ(stream->Find(FALSE, laterTick, 0, INT32_MAX, sizeof found, &found), S_OK);
             events.push_back(found);
             const auto after = Pull(a, 64);
             events.insert(events.end(), after.begin(), after.end());
             return events;
         }},
        {"over a range", [](Analysis& a) { return Pull(a, 64); }, L"4 0 3000 0 20000"},
        {"while the record grows",
         [&](Analysis& a) {
             std::vector<TarvikEvent> events;
             for (std::size_t n = 0; n < r.pressure.size(); n += 997) {
                 a.Grow(false, n, static_cast<std::int32_t>(n));
                 const auto part = Pull(a, 64);
                 events.insert(events.end(), part.begin(), part.end());
             }
             a.Grow(true, SIZE_MAX, INT32_MAX);
             const auto rest = Pull(a, 64);
             events.insert(events.end(), rest.begin(), rest.end());
             return events;
         },
         L"4 -1 -1 -1 -1", kCalcStartOnline},
    };
    Ovo::Workers team(4);
    for (const Case& c : cases) {
        const auto alone = ReadWith(r, nullptr, c.read, c.args, c.flags);
        EXPECT_GT(alone.size(), 10u) << c.name;
        ExpectSameBytes(ReadWith(r, &team, c.read, c.args, c.flags), alone, c.name);
    }
}

} // namespace
