// The formula texts the document writes, the ticks of a region and the chunks it is read in.

#include <functional>

#include "document/ChannelTicks.h"
#include "document/FormulaTexts.h"
#include "tests/document/RecordingFixture.h"

namespace {

using namespace Tarvik;

// GoogleTest builds a new fixture object for each test, so settings changed in one test cannot
// reach another. SetUp keeps a strict order: base fixture, recording, then the module, whose
// document the tests use.
class FormulaTexts : public TarvikTest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        recording = TarvikTest::ImportSample("mouse-steady");
        Open(*recording);
        document = &OpenModule();
    }

    // Held as a member because Open gets a reference to it; a local would be gone once SetUp
    // returned, before the test body runs.
    std::unique_ptr<Vantrel::Recording> recording;
    TarvikDocument* document = nullptr;
};

// One row of the table: set runs after Examples and so states just what differs from it, then
// build makes the text from the same model.
struct TextCase {
    const char* what;
    std::function<void(const ModelPtr&)> set;
    std::function<Ovo::String(const ModelPtr&)> build;
    std::string expected;
};

// The examples' settings: pressure channel index 0, volume 1, peak height 20 and 0.5, start at
// record 0 tick 1000, online.
void Examples(const ModelPtr& setup) {
    SetModelParam<ModelParam::PressureChannel>(setup, 0u);
    SetModelParam<ModelParam::VolumeChannel>(setup, 1u);
    SetModelParam<ModelParam::PeakMinHeight>(setup, 20.0);
    SetModelParam<ModelParam::PeakMinPeriod>(setup, 0.5);
    // The pair is tick first, record second, while the texts print the record first: {1000, 0}
    // comes out as "0, 1000".
    SetModelParam<ModelParam::AnalysisStart>(setup, WordPair{1000, 0});
    SetModelParam<ModelParam::AnalysisEnd>(setup, WordPair{500, 2});
    // With online set, the end is printed as "-1, -1" and the stored end {500, 2} does not appear.
    SetModelParam<ModelParam::OnlineAnalysis>(setup, true);
    SetModelParam<ModelParam::AnalysisRegion>(setup, 1);
    SetModelParam<ModelParam::EndDiastoleSource>(setup, 0);
}

TEST_F(FormulaTexts, TheTextsOfTheDetectorsAndTheAnalyser) {
    // Binds the first argument to false, which gives the text with the four region numbers that
    // MakeEdpDetectorFormula leaves out.
    const auto withLimits = [](const ModelPtr& s) { return BuildEdpDetectorFormula(false, s); };
    const auto none = [](const ModelPtr&) {};
    // The expected texts pin the number format too: six significant digits, with 0.0001 still
    // written plainly and 1e-5 as "1e-05". Channel index n is written as ch(n+1), so index 9 must
    // give "ch10".
    const TextCase cases[] = {
        {"detector, online", none, withLimits, "PVEdpDet(ch1, CMPeakDet(ch1, 20, 0.5), 20, 0, 1000, -1, -1)"},
        {"analyser on the volume channel", none, MakeAnalyzerFormula,
         "TarvikAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0.5), 20, 0, 1000, -1, -1), 0, 1000, -1, "
         "-1)"},
        {"analyser on the virtual volume", none, MakeAnalyzerFormulaOnVirtualVolume,
         "TarvikAnalyzer(ch1, pvvolumewithoutvp, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0.5), 20, 0, 1000, -1, "
         "-1), 0, "
         "1000, -1, -1)"},
        {"limits omitted", none, MakeEdpDetectorFormula, "PVEdpDet(ch1, CMPeakDet(ch1, 20, 0.5), 20)"},
        {"channel index 9", [](const ModelPtr& s) { SetModelParam<ModelParam::PressureChannel>(s, 9u); },
         MakeEdpDetectorFormula, "PVEdpDet(ch10, CMPeakDet(ch10, 20, 0.5), 20)"},
        {"the whole channel", [](const ModelPtr& s) { SetModelParam<ModelParam::OnlineAnalysis>(s, false); },
         withLimits, "PVEdpDet(ch1, CMPeakDet(ch1, 20, 0.5), 20, 0, 1000, 2147483647, 2147483647)"},
        {"a selection",
         [](const ModelPtr& s) {
             // Both settings are needed before the stored end is printed: offline with region 1
             // gives 2147483647 twice, offline with region 0 gives "2, 500" from {500, 2}.
             SetModelParam<ModelParam::OnlineAnalysis>(s, false);
             SetModelParam<ModelParam::AnalysisRegion>(s, 0);
             SetModelParam<ModelParam::AnalysisStart>(s, WordPair{0, 0});
         },
         withLimits, "PVEdpDet(ch1, CMPeakDet(ch1, 20, 0.5), 20, 0, 0, 2, 500)"},
        {"a small height", [](const ModelPtr& s) { SetModelParam<ModelParam::PeakMinHeight>(s, 0.0001); },
         MakeEdpDetectorFormula, "PVEdpDet(ch1, CMPeakDet(ch1, 0.0001, 0.5), 0.0001)"},
        {"a smaller height", [](const ModelPtr& s) { SetModelParam<ModelParam::PeakMinHeight>(s, 1e-5); },
         MakeEdpDetectorFormula, "PVEdpDet(ch1, CMPeakDet(ch1, 1e-05, 0.5), 1e-05)"},
        {"six significant digits",
         [](const ModelPtr& s) { SetModelParam<ModelParam::PeakMinHeight>(s, 123.456789); },
         MakeEdpDetectorFormula, "PVEdpDet(ch1, CMPeakDet(ch1, 123.457, 0.5), 123.457)"},
        {"ECG events",
         [](const ModelPtr& s) {
             // Source 1 replaces the whole peak detector text; the channel, height and period set
             // by Examples drop out, and the first string of the pair is written without quotes.
             SetModelParam<ModelParam::EndDiastoleSource>(s, 1);
             SetModelParam<ModelParam::EcgEventSource>(
                 s, StringPair{Ovo::String(u"ECG R waves"), Ovo::String()});
         },
         MakeEdpDetectorFormula, "PVEcgEdpDet(ECG R waves)"},
        {"maximum detector", none,
         [](const ModelPtr& s) { return BuildMaxDetectorFormula(Ovo::String(u"ch3"), s); }, "PVMaxDet(ch3)"},
    };
    for (const TextCase& c : cases) {
        const ModelPtr setup = document->FindModel();
        Examples(setup);
        c.set(setup);
        const std::wstring text = c.build(setup).ToWString();
        // Narrows character by character, which keeps the text intact only for ASCII; an expected
        // text with other characters would need a real conversion.
        EXPECT_EQ(std::string(text.begin(), text.end()), c.expected) << c.what;
        // Drops the case's settings. Examples does not set EcgEventSource, so without the rollback
        // that value would carry over into the next case.
        setup->RollbackChange();
    }
}

// Examples is not applied here, so the text comes from the document as it was opened.
TEST_F(FormulaTexts, WithoutLoopsThePressureVolumeAreaTextIsTheDefault) {
    const std::wstring text = document->BuildPvaCalcFormula().ToWString();
    EXPECT_EQ(std::string(text.begin(), text.end()), "PVACalc(tarvik, -1 , 0, 0, 0, 0, 0, 0, 0)");
}

// 100000 ticks give 1000 and 1000000 give 10000, a hundredth each; 2000000 would give 20000 and is
// capped at 10000. For 99999 the hundredth falls below 1000, so the region is read in one piece,
// as are 500 and 0.
TEST(LoopReading, ChunksAreAHundredthOfTheRegionBetween1000And10000Ticks) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {{100000, 1000},   {99999, 99999}, {2000000, 10000},
                                                           {1000000, 10000}, {500, 500},     {0, 0}};
    for (const auto& [total, chunk] : cases)
        EXPECT_EQ(LoopReadChunk(total), chunk) << total;
}

TEST(LoopReading, TheTicksOfARegionCountItsRecordsFromStartToEnd) {
    Vantrel::Recording blocks({Vantrel::ChannelInfo{"P", "mmHg"}});
    // Records of 1000, 2000 and 3000 ticks: the different lengths show whether a count uses the
    // right record's length.
    for (int r = 0; r < 3; ++r) {
        std::vector<std::vector<float>> columns(blocks.channelCount(),
                                                std::vector<float>(1000 * (r + 1), 0.0f));
        blocks.addRecord(Vantrel::Record(0.001, std::move(columns)));
    }
    const auto data = ComPtr<Vantrel::VirtualChannelDocument>::Adopt(new Vantrel::VirtualChannelDocument(
        ComPtr<Vantrel::DocumentData>::Adopt(new Vantrel::DocumentData(blocks)), {}));
    ISampleBlocks* blocksData = data.Get();
    EXPECT_EQ(CountTicksBetween(blocksData, WordPair{100, 0}, WordPair{500, 0}), 400);
    // The rest of record 0 (1000 - 100 = 900), all of record 1 (2000) and the first 500 ticks of
    // record 2; the end tick itself is not counted.
    EXPECT_EQ(CountTicksBetween(blocksData, WordPair{100, 0}, WordPair{500, 2}), 900 + 2000 + 500);
    // A start behind the end counts as 0, not as -400.
    EXPECT_EQ(CountTicksBetween(blocksData, WordPair{500, 1}, WordPair{100, 1}), 0);
    EXPECT_EQ(CountTicksBetween(blocksData, WordPair{0, 0}, WordPair{0, 0}), 0);
}

} // namespace
