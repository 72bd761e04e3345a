#pragma once
// The loop data of a document whose host holds the loop events of each record, and loops made from
// their end-diastolic and end-systolic points: the fixture of the loop data's tests.

#include "analysis/TarvikData.h"
#include "tests/support/FakeLoopHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace LoopDataFixture {

using FakeLoopHost::Document;
using FakeLoopHost::HostData;
using FakeLoopHost::kLoopChannel;
using FakeLoopHost::LastInBlock;
using FakeLoopHost::LoopValues;
using FakeLoopHost::MakeLoop;
using Tarvik::TarvikData;
using Tarvik::TarvikEvent;

constexpr std::uint32_t V = TarvikEvent::Valid, M = TarvikEvent::Marked, L = TarvikEvent::LastInBlock;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The loop data of a document whose host holds the loop events of each record; Analyse reads them as
// the document does after an analysis.
class LoopDataTest : public testing::Test {
protected:
    void SetUp() override { data->GetVChanData().DefineChannels(); }
    void TearDown() override {
        data->Release();
        EXPECT_EQ(host.references, 1u) << "references handed out and not released";
        EXPECT_TRUE(host.ChannelObjectsReleased());
    }

    // records[r]: the events of record r (each record gets its trailing event appended).
    void Analyse(const std::vector<std::vector<TarvikEvent>>& records) {
        data->ResetRanges();
        for (std::size_t r = 0; r < records.size(); ++r) {
            std::vector<TarvikEvent> events = records[r];
            events.push_back(LastInBlock(events.empty() ? 0 : events.back().tick + 100));
            const auto record = static_cast<std::int32_t>(r);
            host.SetEvents(kLoopChannel, record, events);
            ASSERT_TRUE(data->OpenEventSource(record, 0, kLoopChannel, kEventSourceVirtual));
            ASSERT_EQ(data->ReadRecordEvents(INT32_MAX), static_cast<std::int32_t>(events.size()));
        }
        data->Recalculate();
    }

    HostData host;
    Document document{&host};
    TarvikData* data = new TarvikData(document);
};

// Loops at ticks 0, 100, ... of one record, from (Ved, Ped, Ves, Pes, state).
inline std::vector<TarvikEvent> Loops(const std::vector<LoopValues>& values, std::int32_t firstTick = 0) {
    std::vector<TarvikEvent> loops;
    for (LoopValues v : values) {
        v.tick = firstTick + 100 * static_cast<std::int32_t>(loops.size());
        loops.push_back(MakeLoop(v));
    }
    return loops;
}

// An occlusion: end-diastolic volumes falling from 120 to 75, end-systolic points on the linear
// ESPVR P = Ees (V - V0) and end-diastolic points on the exponential EDPVR P = A e^(k V).
constexpr double kEes = 2.5, kV0 = 10, kA = 1.5, kK = 0.03;

inline std::vector<TarvikEvent> Occlusion(int loops, double (*espvr)(double)) {
    std::vector<LoopValues> values;
    for (int i = 0; i < loops; ++i) {
        const double ved = 120 - 5 * i, ves = ved - 45 + i;
        values.push_back({0, ved, kA * std::exp(kK * ved), ves, espvr(ves), V});
    }
    return Loops(values);
}

inline double LinearEspvr(double v) {
    return kEes * (v - kV0);
}

// P = -40 + 3.5 V - 0.012 V^2, falling below its line at large volumes.
constexpr double kQ0 = -40, kQ1 = 3.5, kQ2 = -0.012;
inline double QuadraticEspvr(double v) {
    return kQ0 + kQ1 * v + kQ2 * v * v;
}

} // namespace LoopDataFixture
