// The module's loop formula as the host reads it: the channels it analyses, the ECG whose R waves
// give end-diastole, and the stretch it ends with.
#include "host/session/AnalysisReader.h"

#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

Recording twoRecords() {
    Recording recording(std::vector<ChannelInfo>{{"P", "mmHg"}, {"V", "uL"}, {"ECG", "mV"}});
    recording.addRecord(Record(0.001, std::vector<std::vector<float>>(3, std::vector<float>(500))));
    recording.addRecord(Record(0.001, std::vector<std::vector<float>>(3, std::vector<float>(700))));
    return recording;
}

TEST(LoopFormula, ChannelsAndRWavesAreReadFromTheFormulasOwnPlaces) {
    const struct {
        std::u16string formula;
        std::size_t pressure, volume;
        std::optional<std::size_t> ecg;
    } cases[] = {
        {u"TarvikAnalyzer(ch1, ch2, 0, 0, 0, 2147483647, 0)", 0, 1, std::nullopt},
        {u"TarvikAnalyzer(ch12, ch3, PVEcgEdpDet(rwaves7, ch12), 0, 0, 2147483647, 0)", 11, 2, 6},
        {u"TarvikAnalyzer(ch2, ch1, PVEcgEdpDet(rwaves4))", 1, 0, 3},
        // An R-wave name without its number or closing, then a whole one: the whole one counts.
        {u"TarvikAnalyzer(ch2, ch1, PVEcgEdpDet(rwavesX), PVEcgEdpDet(rwaves9x), PVEcgEdpDet(rwaves5,)", 1, 0,
         4},
        {u"TarvikAnalyzer(ch2, ch1, PVEcgEdpDet(rwaves), 0, 0, 0, 0)", 1, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const AnalysisChannels channels = analysedChannels(c.formula);
        EXPECT_EQ(channels.pressure, c.pressure) << std::string(c.formula.begin(), c.formula.end());
        EXPECT_EQ(channels.volume, c.volume);
        EXPECT_EQ(channels.ecg, c.ecg);
    }
}

TEST(LoopFormula, AFormulaWithoutRecordedChannelsIsRefusedByName) {
    for (const std::u16string formula :
         {u" TarvikAnalyzer(ch1, ch2,", u"TarvikAnalyzer(ch1, ch2)", u"TarvikAnalyzer(chA, ch2,",
          u"TarvikAnalyzer(ch1,ch2,", u"Other(ch1, ch2,",
          u"TarvikAnalyzer(ch99999999999999999999999, ch2,"}) {
        try {
            analysedChannels(formula);
            ADD_FAILURE() << "read: " << std::string(formula.begin(), formula.end());
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("loop formula"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(analysedChannels(u""), std::runtime_error);
}

TEST(LoopFormula, TheStretchIsTheFourNumbersItEndsWith) {
    const Recording recording = twoRecords();
    using Stretch = std::optional<std::array<LONG, 4>>; // start record and tick, end record and tick
    const auto stretch = [](LONG r0, LONG t0, LONG r1, LONG t1) {
        return Stretch(std::array{r0, t0, r1, t1});
    };
    const auto read = [&](const std::u16string& formula) -> Stretch {
        const auto region = analysedRegion(formula, recording);
        if (!region)
            return std::nullopt;
        return std::array{region->first.record, region->first.tick, region->second.record,
                          region->second.tick};
    };
    const struct {
        std::u16string formula;
        Stretch expected;
    } cases[] = {
        {u"TarvikAnalyzer(ch1, ch2, 9, 0, 120, 1, 300)", stretch(0, 120, 1, 300)},
        {u"TarvikAnalyzer(ch1, ch2, PVEcgEdpDet(rwaves3, ch1), 1, 20, 1, 650)", stretch(1, 20, 1, 650)},
        // To the end of the recording: the whole channel's end, and the online one.
        {u"TarvikAnalyzer(ch1, ch2, 0, 1, 5, 2147483647, 0)", stretch(1, 5, 1, 700)},
        {u"TarvikAnalyzer(ch1, ch2, 0, 0, 40, -1, -1)", stretch(0, 40, 1, 700)},
        // The whole recording.
        {u"TarvikAnalyzer(ch1, ch2, 0, 0, 0, 2147483647, 0)", std::nullopt},
        // Not a stretch: too few numbers, a closing missing, separators not the module's.
        {u"TarvikAnalyzer(ch1, ch2, 0, 1, 2)", std::nullopt},
        {u"TarvikAnalyzer(ch1, ch2, 0, 0, 1, 1, 2", std::nullopt},
        {u"TarvikAnalyzer(ch1, ch2, 0, 0,1, 1, 2)", std::nullopt},
        {u"TarvikAnalyzer(ch1, ch2, 0, 0, 1, 1, -)", std::nullopt},
        {u"TarvikAnalyzer(ch1, ch2, 0, 0, 1, 1--2)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.formula), c.expected) << std::string(c.formula.begin(), c.formula.end());
    EXPECT_THROW(analysedRegion(u"TarvikAnalyzer(ch1, ch2, 0, 0, 99999999999999999999, 1, 2)", recording),
                 std::runtime_error);
}

} // namespace
} // namespace Vantrel
