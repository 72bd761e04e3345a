// The devices the host samples from: their texts, the simulated catheter's occlusion, and samples
// arriving on the window layer's clock into records that follow each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <sstream>
#include <string>

#include "host/sampling/Devices.h"
#include "host/sampling/Sampler.h"
#include "platform/user/Desktop.h"

namespace {

using namespace Vantrel;

TEST(DeviceSpecs, TextsNameTheDevicesAndReadBackAsTheyWereWritten) {
    struct Case {
        const char* text;
        DeviceSpec spec;
    };
    const auto catheter = [](DeviceSpec::Animal animal, double rate, double noise) {
        DeviceSpec spec;
        spec.animal = animal;
        spec.heartRate = rate;
        spec.noise = noise;
        return spec;
    };
    const auto replay = [](const char* file, double speed) {
        DeviceSpec spec;
        spec.kind = DeviceSpec::Kind::Replay;
        spec.recording = file;
        spec.speed = speed;
        return spec;
    };
    for (const Case& c : {
             Case{"catheter", catheter(DeviceSpec::Animal::Mouse, 0, 0)},
             Case{"catheter:animal=rat", catheter(DeviceSpec::Animal::Rat, 0, 0)},
             Case{"catheter:rate=420,noise=0.5,animal=large", catheter(DeviceSpec::Animal::Large, 420, 0.5)},
             Case{"replay:rec.csv", replay("rec.csv", 1)},
             Case{"replay:10x:data/a:b.csv", replay("data/a:b.csv", 10)},
             Case{"replay:2x:rec.csv", replay("rec.csv", 2)},
             // A file whose name reads as a speed is written with its speed before it.
             Case{"replay:1x:2x:rec.csv", replay("2x:rec.csv", 1)},
             Case{"replay:1x:3x:rec.csv", replay("3x:rec.csv", 1)},
         }) {
        const DeviceSpec spec = parseDeviceSpec(c.text);
        EXPECT_EQ(spec, c.spec) << c.text;
        EXPECT_EQ(parseDeviceSpec(deviceSpecText(spec)), spec) << deviceSpecText(spec);
    }
}

TEST(DeviceSpecs, ADeviceTheHostCannotMakeIsRefusedSayingWhy) {
    struct Case {
        const char* text;
        const char* why;
    };
    for (const Case& c :
         {Case{"camera", "no device \"camera\""},
          Case{"catheter:animal=cat", "mouse, rat or large, not \"cat\""},
          Case{"catheter:rate=fast", "rate \"fast\" is not a number"},
          Case{"catheter:rate=5000", "20 to 1000 beats/min, not 5000"},
          Case{"catheter:noise=-1", "0 to 20 mmHg, not -1"}, Case{"catheter:volume=3", "not \"volume=3\""},
          // what the user typed is shown on one line
          Case{"\nsv", "no device \"?sv\""}, Case{"catheter:rate=1\n", "rate \"1?\" is not"},
          Case{"catheter:animal=\tcat", "not \"?cat\""}, Case{"catheter:x\r", "not \"x?\""},
          Case{"replay", "name the recording"}, Case{"replay:3x:rec.csv", "1x, 2x or 10x, not 3x"}}) {
        try {
            parseDeviceSpec(c.text);
            ADD_FAILURE() << c.text << " was taken";
        } catch (const DeviceSpecError& error) {
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos)
                << c.text << ": " << error.what();
        }
    }
}

// The largest volume of each beat-long stretch of the volume column from..to (ticks).
double MeanEndDiastolicVolume(const std::vector<float>& volume, std::size_t from, std::size_t to,
                              std::size_t beat) {
    double sum = 0.0;
    int beats = 0;
    for (std::size_t at = from; at + beat <= to; at += beat, ++beats)
        sum += *std::max_element(volume.begin() + static_cast<std::ptrdiff_t>(at),
                                 volume.begin() + static_cast<std::ptrdiff_t>(at + beat));
    return sum / beats;
}

// F6 on the desktop: the filling pressure falls from the moment the occlusion starts, so the
// end-diastolic volume falls beat by beat, and comes back once it is released.
TEST(CatheterFeed, AnOcclusionSwitchedOnEmptiesTheVentricleAndItsReleaseFillsItAgain) {
    CatheterFeed catheter(parseDeviceSpec("catheter"));
    ASSERT_EQ(catheter.tickPeriod(), 0.001);
    const std::size_t beat = 120; // 500 beats/min at 1 kHz
    std::vector<std::vector<float>> columns(3);
    catheter.next(2000, columns);
    catheter.setOccluded(true);
    EXPECT_TRUE(catheter.occluded());
    catheter.next(5000, columns);
    catheter.setOccluded(false);
    catheter.next(4000, columns);
    EXPECT_EQ(catheter.nextTime(), 11.0);
    const double steady = MeanEndDiastolicVolume(columns[1], 0, 2000, beat);
    const double occluded = MeanEndDiastolicVolume(columns[1], 6000, 7000, beat);
    const double released = MeanEndDiastolicVolume(columns[1], 10000, 11000, beat);
    EXPECT_LT(occluded, 0.85 * steady) << steady;
    EXPECT_NEAR(released, steady, 0.02 * steady) << occluded;
}

class SamplerOnTheClock : public testing::Test {
protected:
    void SetUp() override { user::Desktop::Reset(); }
    void TearDown() override { user::Desktop::Reset(); }
    static void Advance(int ms) { user::Desktop::Current().Advance(static_cast<std::uint32_t>(ms)); }
};

// Samples arrive as an acquisition card delivers them: what is due on the clock at the speed asked,
// each run into a record of its own that starts where the device's clock stood.
TEST_F(SamplerOnTheClock, AppendsWhatIsDueAtItsSpeedIntoRecordsThatFollowOnTheDevicesClock) {
    auto source = std::make_shared<Recording>(std::vector<ChannelInfo>{{"Pressure", "mmHg"}});
    std::vector<std::vector<float>> ramp(1);
    for (int i = 0; i < 500; ++i)
        ramp[0].push_back(static_cast<float>(i));
    source->addRecord(Record(0.01, std::move(ramp)));
    Recording target({{"Pressure", "mmHg"}, {"Volume", "uL"}});
    Sampler sampler(target, std::make_unique<ReplayFeed>(source), 2.0, 50);

    ASSERT_TRUE(sampler.Start());
    EXPECT_FALSE(sampler.Start()) << "it runs already";
    Advance(1000);
    EXPECT_EQ(sampler.Appended(), 200) << "1 s at 2x of 100 Hz";
    sampler.Stop();
    ASSERT_TRUE(sampler.Start());
    Advance(3000);
    sampler.Stop();

    ASSERT_EQ(target.recordCount(), 2);
    EXPECT_EQ(target.record(0).tickCount(), 200);
    EXPECT_EQ(target.record(1).tickCount(), 600);
    EXPECT_DOUBLE_EQ(target.record(1).startTime(), 2.0) << "the second run goes on from the first";
    EXPECT_EQ(target.record(1).samples(0)[299], 499.0f);
    EXPECT_EQ(target.record(1).samples(0)[300], 0.0f) << "the source starts again when it runs out";
    EXPECT_TRUE(std::isnan(target.record(1).samples(1)[0])) << "a channel the device lacks";
}

// A recording of one channel whose samples count up from 0, at rate samples a second.
std::shared_ptr<Recording> Counting(double rate, int samples, std::size_t channels = 1) {
    std::vector<ChannelInfo> names(channels, ChannelInfo{"Pressure", "mmHg"});
    auto source = std::make_shared<Recording>(names);
    std::vector<std::vector<float>> columns(channels);
    for (int i = 0; i < samples; ++i)
        for (std::vector<float>& column : columns)
            column.push_back(static_cast<float>(i));
    source->addRecord(Record(1.0 / rate, std::move(columns)));
    return source;
}

// A program too slow to take what is due (here the clock runs on without a tick) loses the oldest
// samples beyond what the device holds: they are counted, the record ends at the gap and the next one
// starts after it, and each tick takes at most its share, so that the program catches up.
TEST_F(SamplerOnTheClock, WhatASlowProgramCannotTakeIsDroppedAndCountedAtAGap) {
    Recording target({{"Pressure", "mmHg"}});
    Sampler sampler(target, std::make_unique<ReplayFeed>(Counting(1000, 100000)), 1.0, 50);
    ASSERT_TRUE(sampler.Start());
    Advance(100);
    EXPECT_EQ(sampler.Appended(), 100);
    user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + 10000); // 10 s stalled
    sampler.Catch();
    const std::int64_t tick = static_cast<std::int64_t>(kMostSecondsATick * 1000);
    const std::int64_t held = static_cast<std::int64_t>(kMostSecondsWaiting * 1000);
    EXPECT_EQ(sampler.Dropped(), 10000 - tick - held);
    ASSERT_EQ(target.recordCount(), 2) << "a record ends at the gap";
    EXPECT_EQ(target.record(0).tickCount(), 100);
    EXPECT_EQ(target.record(1).tickCount(), tick) << "a tick takes its share and no more";
    EXPECT_DOUBLE_EQ(target.record(1).startTime(), (100 + sampler.Dropped()) / 1000.0);
    EXPECT_EQ(target.record(1).samples(0)[0], static_cast<float>(100 + sampler.Dropped())) << "after the gap";
    for (int t = 0; t < 10; ++t)
        Advance(50);
    EXPECT_EQ(target.record(1).tickCount(), tick + held + 500) << "caught up: all that waited, then on time";
    EXPECT_EQ(target.recordCount(), 2);
    EXPECT_EQ(sampler.Dropped(), 10000 - tick - held) << "nothing more lost";
}

// Stopping a program held up takes what the device holds, as the ticks would have: all that waited up
// to the device's hold (the end of the record the person sampled), and after a longer hold-up what is
// left after the gap, in a record of its own. The next run goes on from the stop.
TEST_F(SamplerOnTheClock, StoppingTakesWhatTheDeviceHoldsAndDropsOnlyWhatWaitedLonger) {
    Recording target({{"Pressure", "mmHg"}});
    Sampler sampler(target, std::make_unique<ReplayFeed>(Counting(1000, 100000)), 1.0, 50);
    ASSERT_TRUE(sampler.Start());
    Advance(100);
    user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + 2000);
    sampler.Stop();
    EXPECT_EQ(target.record(0).tickCount(), 2100);
    EXPECT_EQ(sampler.Dropped(), 0);

    Recording late({{"Pressure", "mmHg"}});
    Sampler held(late, std::make_unique<ReplayFeed>(Counting(1000000, 1000)), 1.0, 50);
    ASSERT_TRUE(held.Start());
    user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + 3600 * 1000); // an hour
    held.Stop();
    const std::int64_t kept = static_cast<std::int64_t>((kMostSecondsATick + kMostSecondsWaiting) * 1000000);
    ASSERT_EQ(late.recordCount(), 1) << "the record held nothing before the gap";
    EXPECT_EQ(late.record(0).tickCount(), kept);
    EXPECT_DOUBLE_EQ(late.record(0).startTime(), 3600.0 - kept / 1e6);
    EXPECT_EQ(held.Dropped(), std::int64_t{3600} * 1000000 - kept);
    EXPECT_FALSE(late.sampling());
    ASSERT_TRUE(held.Start());
    EXPECT_DOUBLE_EQ(late.record(1).startTime(), 3600.0);
    held.Stop();
}

// What a busy machine brings about and a quiet one does not: the program held up (the clock runs on
// without a tick) at a record's first tick, between its start and its first sample, while it stops.
// Whatever happens, no record is left without samples before another, each record holds neighbouring
// samples of the device from the time it starts at, the records follow each other in time, and every
// sample appended is in them. A script: "start", "stop", "tick MS" (the clock and its timers run on),
// "hold MS" (the clock runs on without a tick).
TEST_F(SamplerOnTheClock, AProgramHeldUpAnywhereLeavesNoRecordWithoutSamplesNorJoinsSamplesApart) {
    struct Case {
        const char* what;
        const char* script;
        std::int32_t records;
    };
    for (const Case& c : {
             Case{"held up before its first tick", "start hold 3000 tick 50 stop", 1},
             Case{"held up twice soon after it started, then stopped",
                  "start hold 10 hold 3000 tick 50 hold 3000 tick 50 stop", 2},
             Case{"started again after a hold-up before its first tick",
                  "start tick 100 stop start hold 5000 tick 50 stop", 2},
             Case{"stopped before its first sample, started again", "start stop start tick 100 stop", 1},
             Case{"stopped before its first sample twice",
                  "start stop start stop start hold 4000 tick 50 stop", 1},
             Case{"stopped while held up before its first tick", "start hold 10000 stop", 1},
             Case{"stopped while held up", "start tick 100 hold 10000 stop", 2},
             Case{"held up at every tick", "start hold 3000 tick 50 hold 3000 tick 50 hold 3000 tick 50 stop",
                  3},
         }) {
        SCOPED_TRACE(c.what);
        user::Desktop::Reset();
        Recording target({{"Pressure", "mmHg"}});
        Sampler sampler(target, std::make_unique<ReplayFeed>(Counting(1000, 100000)), 1.0, 50);
        std::int64_t appended = 0;
        std::istringstream script(c.script);
        for (std::string step; script >> step;) {
            if (step == "start") {
                ASSERT_TRUE(sampler.Start());
            } else if (step == "stop") {
                sampler.Stop();
                appended += sampler.Appended();
            } else {
                int ms = 0;
                script >> ms;
                if (step == "tick")
                    Advance(ms);
                else
                    user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + ms);
            }
        }
        EXPECT_EQ(target.recordCount(), c.records);
        std::int64_t held = 0;
        double end = 0.0;
        for (std::int32_t r = 0; r < target.recordCount(); ++r) {
            const Record& record = target.record(r);
            held += record.tickCount();
            if (record.tickCount() == 0) {
                EXPECT_EQ(r, target.recordCount() - 1) << "record " << r + 1 << " holds no samples";
                continue;
            }
            const std::span<const float> samples = record.samples(0);
            EXPECT_DOUBLE_EQ(record.startTime(), samples[0] / 1000.0) << "record " << r + 1;
            EXPECT_GE(record.startTime(), end) << "record " << r + 1 << " starts before the one before ends";
            for (std::size_t i = 1; i < samples.size(); ++i)
                if (samples[i] != samples[i - 1] + 1.0f) {
                    ADD_FAILURE() << "record " << r + 1 << " joins samples " << samples[i - 1] << " and "
                                  << samples[i];
                    break;
                }
            end = record.startTime() + static_cast<double>(record.tickCount()) / 1000.0;
        }
        EXPECT_EQ(held, appended) << "every sample appended is in the records";
    }
}

// A change to the feed made after the program was held up (the occlusion switched) acts from the sample
// due then: what waited is taken first, but what waited too long, which goes as at a tick.
TEST_F(SamplerOnTheClock, CatchingUpTakesAllThatIsDueSoThatAChangeActsFromNow) {
    Recording target({{"Pressure", "mmHg"}});
    auto feed = std::make_unique<ReplayFeed>(Counting(1000, 100000));
    SampleFeed& device = *feed;
    Sampler sampler(target, std::move(feed), 1.0, 50);
    ASSERT_TRUE(sampler.Start());
    Advance(1000);
    user::Desktop::Current().Clock().Set(user::Desktop::Current().Clock().Now() + 3000);
    sampler.CatchUp();
    EXPECT_DOUBLE_EQ(device.nextTime(), 4.0) << "the next sample is the one due now";
    const std::int64_t kept = static_cast<std::int64_t>((kMostSecondsATick + kMostSecondsWaiting) * 1000);
    EXPECT_EQ(sampler.Dropped(), 3000 - kept);
    ASSERT_EQ(target.recordCount(), 2);
    EXPECT_EQ(target.record(1).tickCount(), kept);
    EXPECT_EQ(target.record(1).samples(0).back(), 3999.0f);
    sampler.CatchUp();
    EXPECT_EQ(target.record(1).tickCount(), kept) << "nothing more was due";
    sampler.Stop();
}

// A device that would give more samples a second than the host takes is refused before it samples,
// saying how many it asks for; one within the bound samples.
TEST(DeviceRates, ADeviceGivingMoreThanTheHostTakesIsRefusedSayingHowMany) {
    DeviceSpec replay = parseDeviceSpec("replay:10x:fast.csv");
    try {
        makeFeed(replay, Counting(1000000, 100, 4));
        ADD_FAILURE() << "4 channels at 1 MHz, 10x, were taken";
    } catch (const DeviceSpecError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "Replay of fast.csv asks for 40000000 samples a second (4 channels at 1000000 Hz, 10x); this "
            "host takes at most 1000000 a second");
    }
    EXPECT_THROW(makeFeed(replay, Counting(1000, 100, 1000)), DeviceSpecError)
        << "1000 channels at 1 kHz, 10x";
    EXPECT_NO_THROW(makeFeed(replay, Counting(1000, 100, 4))) << "a 1 kHz recording at 10x";
    EXPECT_NO_THROW(makeFeed(parseDeviceSpec("catheter"), {}));

    Recording target({{"Pressure", "mmHg"}});
    Sampler refused(target, std::make_unique<ReplayFeed>(Counting(1000000, 100, 4)), 10.0);
    EXPECT_FALSE(refused.Start());
    EXPECT_EQ(target.recordCount(), 0);
}

} // namespace
