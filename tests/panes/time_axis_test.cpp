#include "panes/TimeAxis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PaneFixtures.h"
#include "ScaleDrawing.h"
#include "core/BinIStream.h"
#include "core/BinOStream.h"
#include "panes/TimeScale.h"
#include "platform/gdi/probe.h"
#include "platform/owl/TApplication.h"

namespace {

using namespace panes_test;
using StrevDraw::TimeValue;

TEST(TimeAxisTest, GridStepsAndMinorTicksForEachRangeOfScale) {
    struct Case {
        double s15; // seconds spanned by 15 mm
        double pixelsPerMm;
        double step;
        int minorTicks;
    };
    const Case cases[] = {
        {0.6, 4, 1, 5},        // 0.01 s a pixel: a second in five ticks of 0.2 s
        {14.9, 4, 20, 4},      // just below 15 s: the 2 of 1-2-5, in quarters
        {15, 4, 30, 6},        // minutes: half a minute in six ticks of 5 s
        {60 * 4.4, 4, 300, 2}, // five minutes; fifths would be narrower than 5 mm
        {900, 4, 3600, 6},     // an hour in six ticks of 10 min
        {3601, 4, 7200, 4},    // hours: 1-2-6-12-24 of an hour
        {6 * 3600, 4, 12 * 3600, 6},
        {64799, 4, 60 * 3600, 6},
        {64800, 4, 86400, 2}, // 18 hours and more: a day; its six 4-hour ticks would be narrower than 5 mm
        {86401, 4, 2 * 86400, 4}, // days in 1-2-5
    };
    for (const Case& c : cases) {
        TimeAxisLayout layout;
        const double p15 = static_cast<int>(15 * c.pixelsPerMm);
        layout.ComputeTimeGrid(0, c.s15 / p15, c.pixelsPerMm);
        ASSERT_TRUE(layout.HasTicks()) << c.s15;
        EXPECT_DOUBLE_EQ(layout.Step(), c.step) << c.s15;
        EXPECT_EQ(layout.minorTicksPerStep, c.minorTicks) << c.s15;
        EXPECT_DOUBLE_EQ(layout.pixelsPerMinorTick * layout.minorTicksPerStep, c.step / (c.s15 / p15))
            << c.s15;
    }
    TimeAxisLayout layout;
    layout.ComputeTimeGrid(0, 0.01, 4);
    EXPECT_DOUBLE_EQ(layout.pixelsPerMinorTick, 20.0);
    for (const double bad : {0.0, -1.0, double(NAN), HUGE_VAL}) {
        layout.ComputeTimeGrid(100, bad, 4);
        EXPECT_FALSE(layout.HasTicks()) << bad;
    }
}

TEST(TimeAxisTest, NiceStepsRoundToTheirMultipliers) {
    EXPECT_DOUBLE_EQ(NiceStep125(0.6).value, 1.0);
    EXPECT_DOUBLE_EQ(NiceStep125(1.4).value, 2.0);
    EXPECT_DOUBLE_EQ(NiceStep125(3).value, 5.0);
    EXPECT_EQ(NiceStep1261224(5).multiplier, 6);
    EXPECT_EQ(NiceStep1261224(20).value, 60.0) << "the multipliers scale with the power of ten";
}

// On the screen the time scale measures and draws its labels with the pane font: 12 points on a
// Chinese or Japanese user interface, else 10; a context given for drawing (a printer's) takes the
// GUI face at 10 points whatever the language.
TEST(TimeAxisTest, TheScreensLabelFontFollowsTheUserInterfacesLanguage) {
    const auto measured = [](LANGID language) {
        OWL::TApplication::Current().SetLangId(language);
        FakeOwner owner;
        ComPtr<StrevDraw::TimeScale> scale{new StrevDraw::TimeScale(&owner)};
        const LONG screen = scale->Height();
        Canvas canvas{100, 30};
        scale->MeasureLabelWidth(canvas.dc);
        return std::pair{screen, scale->Height()};
    };
    const auto english = measured(0x0409);
    for (const LANGID language : {LANGID{0x0411}, LANGID{0x0804}}) {
        const auto larger = measured(language);
        EXPECT_GT(larger.first, english.first) << std::hex << language;
        EXPECT_EQ(larger.second, english.second) << std::hex << language;
    }
    EXPECT_EQ(measured(0x040C).first, english.first) << "French keeps 10 points";
    OWL::TApplication::Current().SetLangId(0x0409);
}

TEST(TimeAxisTest, LabelsOfTheAxisForATableOfSpans) {
    struct Case {
        double secondsPerPixel;
        std::uint32_t display;
        RecordTime recordTime;
        std::vector<std::u16string> labels;
    };
    const Case cases[] = {
        {0.01, TimeValue::kWithinBlock, {}, {u"0", u"1", u"2", u"3"}},
        {0.0005, TimeValue::kWithinBlock, {}, {u"0", u"0.05", u"0.1", u"0.15"}},
        {1, TimeValue::kWithinBlock, {}, {u"0", u"1:00", u"2:00", u"3:00", u"4:00", u"5:00", u"6:00"}},
        {60, TimeValue::kWithinBlock, {}, {u"0", u"2:00:00", u"4:00:00", u"6:00:00"}},
        {180, TimeValue::kWithinBlock, {}, {u"0", u"6:00:00", u"12:00:00", u"18:00:00"}},
        {0.001, TimeValue::kWithinBlock | TimeValue::kMilliseconds, {}, {u"0", u"100", u"200", u"300"}},
        {0.01, TimeValue::kTimeOfDay, {43200.5, 0}, {u"12:00:01", u"12:00:02", u"12:00:03", u"12:00:04"}},
    };
    for (const Case& c : cases) {
        ScaleDrawing drawing;
        EXPECT_EQ(drawing.Labels(c.secondsPerPixel, c.display, c.recordTime), c.labels) << c.secondsPerPixel;
    }
}

TEST(TimeAxisTest, ALabelPastTheEndOfAFinishedRecordIsLeftOutButItsTickIsDrawn) {
    const gdi::KeptDisplayLists drawingLog;
    ScaleDrawing drawing;
    const auto labels =
        drawing.Labels(0.01, TimeValue::kWithinBlock, {}, 302, StrevDraw::kDrawFinishedRecord);
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"0", u"1", u"2"}));
    bool tickAt300 = false;
    for (const gdi::DrawCall& call : gdi::DisplayListOf(drawing.canvas.dc)->Named("LineTo"))
        tickAt300 |=
            call.args.size() == 4 && call.args[0] == 300 && call.args[3] == 2; // from (x, y) to (x, y)
    EXPECT_TRUE(tickAt300);
}

TEST(TimeAxisTest, MillisecondsGetTheirCaptionAndTheLaneStateHasAVersion) {
    const gdi::KeptDisplayLists drawingLog;
    ScaleDrawing drawing;
    drawing.Labels(0.001, TimeValue::kWithinBlock | TimeValue::kMilliseconds);
    const auto captions = gdi::DisplayListOf(drawing.canvas.dc)->Named("ExtTextOutW");
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0].text, u"(ms)");
    EXPECT_EQ(captions[0].textColor, RGB(255, 255, 255));
    EXPECT_EQ(captions[0].bkColor, RGB(0, 0, 0));

    EXPECT_GT(drawing.scale->ProbeTextWidth(), 0);
    LONG left = 0, right = 0;
    drawing.scale->GetUpdateExtent(nullptr, StrevDraw::kDrawAll, left, right);
    EXPECT_EQ(right - 400, drawing.scale->ProbeTextWidth() / 2)
        << "labels overhang their strip by half a label";
}

} // namespace
