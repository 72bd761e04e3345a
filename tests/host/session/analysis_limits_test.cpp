#include "host/session/AnalysisLimits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

// A sample beyond the limit is found wherever it lies in a long channel, and named by its time;
// one at the limit, a missing one and those of other channels are taken.
TEST(AnalysisLimits, ASampleBeyondTheLimitIsNamedWhereverItLies) {
    constexpr std::size_t kTicks = 20000;
    const auto recordingWith = [](std::size_t tick, float value) {
        std::vector<float> pressure(kTicks, 80.0F), volume(kTicks, 30.0F), other(kTicks, 2e9F);
        pressure[3] = static_cast<float>(kLargestSample);
        pressure[5] = -static_cast<float>(kLargestSample);
        volume[7] = NAN;
        if (tick < kTicks)
            volume[tick] = value;
        Recording recording({{"P", "mmHg"}, {"V", "uL"}, {"X", ""}});
        recording.addRecord(Record(0.5, {pressure, volume, other}));
        return recording;
    };
    const AnalysisChannels channels{0, 1, std::nullopt};
    EXPECT_NO_THROW(checkAnalysisLimits(recordingWith(kTicks, 0.0F), channels));
    for (const auto& [tick, time] : {std::pair<std::size_t, const char*>{0, " 0 s "},
                                     {4095, " 2047.5 s "},
                                     {4096, " 2048 s "},
                                     {kTicks - 1, " 9999.5 s "}})
        for (const float value : {1.5e9F, -1e10F, INFINITY}) {
            try {
                checkAnalysisLimits(recordingWith(tick, value), channels);
                ADD_FAILURE() << "tick " << tick << ": " << value << " taken";
            } catch (const AnalysisLimitError& error) {
                EXPECT_NE(std::string(error.what()).find(time), std::string::npos) << error.what();
            }
        }
}

} // namespace
} // namespace Vantrel
