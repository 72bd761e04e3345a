#include "host/session/AnalysisFormulas.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

// The channels whose R waves the host offers: an ECG by its title or by a unit of voltage.
TEST(AnalysisFormulas, OffersTheRWavesOfEveryChannelThatIsAnEcg) {
    const Recording recording(std::vector<ChannelInfo>{{"Pressure", "mmHg"},
                                                       {"Volume", "uL"},
                                                       {"ECG lead II", ""},
                                                       {"Lead I", "mV"},
                                                       {"ekg", "V"},
                                                       {"Flow", "mL/s"},
                                                       {"Surface", "\u00b5V"}});
    EXPECT_EQ(ecgChannels(recording), (std::vector<std::size_t>{2, 3, 4, 6}));
    const RWaveChannel waves = rWaveChannel(recording, 3);
    EXPECT_EQ(waves.name, u"rwaves4");
    EXPECT_EQ(waves.title, u"Lead I R waves");
    EXPECT_EQ(waves.formula, u"RWaveDet(ch4)");
}

} // namespace
} // namespace Vantrel
