// The relations an analysis reports are the module's, on generated recordings: the exponential EDPVR
// over the loops with a positive end-diastolic pressure (the same number in the loop view), the
// relation plots following a change of the regression type, and an intersection that lies on both
// curves or none.

#include "LoadedModule.h"
#include "ModuleViewRegression.h"
#include "host/document/RecordingDocument.h"
#include "host/framework/Automation.h"
#include "host/framework/CommandService.h"
#include "host/framework/Framework.h"
#include "host/session/AnalysisNote.h"
#include "host/session/AnalysisReader.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/ModuleHost.h"
#include "host/simulation/Simulation.h"
#include "platform/vantrel/IMessageHandler.h"
#include "platform/win32/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Vantrel {
namespace {

using PvSim::SimParams;
using Animal = SimParams::Animal;

ModuleHost& module() {
    return Testing::loadedModule();
}

double relation(const LoopTable& table, const std::string& name, const std::string& parameter) {
    for (const RelationValue& value : table.relations)
        if (value.relation == name && value.parameter.name == parameter)
            return value.value;
    return std::nan("");
}

std::size_t column(const LoopTable& table, const std::string& name) {
    const auto found = std::find_if(table.columns.begin(), table.columns.end(),
                                    [&](const NamedColumn& c) { return c.name == name; });
    return static_cast<std::size_t>(found - table.columns.begin());
}

// The number after marker in a view's text ("PVA = 106.79 * Ved ...", marker "= "); NaN without it.
double numberAfter(const std::u16string& text, const std::u16string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::u16string::npos)
        return std::nan("");
    std::string digits;
    for (std::size_t i = at + marker.size();
         i < text.size() && std::u16string_view(u"0123456789.-e+").find(text[i]) != std::u16string_view::npos;
         ++i)
        digits += static_cast<char>(text[i]);
    return digits.empty() ? std::nan("") : std::stod(digits);
}

// A view's numbers have four or five significant digits.
constexpr double kShown = 2e-4;

// The graph views' classes announce Copy PV Regression to the host's command service once the host
// is up, with the command the views answer: the desktop's Edit and right-click menus are built from it.
TEST(ModuleRelations, TheGraphViewsAnnounceCopyPvRegressionForTheEditMenu) {
    const std::vector<MenuItem>& items = module().framework().CommandUI().Items();
    const DWORD copyRegression = module().viewKind(30);
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const MenuItem& item) {
        return item.slot == 8 && item.path.starts_with(u"Edit|Copy PV Regression") &&
               item.commandId == copyRegression;
    }));
}

// A rat's occlusion with 2 mmHg of noise on the pressure: at the lowest filling some end-diastolic
// pressures lie at or below 0, where no exponential reaches. The EDPVR is the exponential through the
// other loops alone (the same, to the last bit, as with those loops left out), the loop view shows the
// same k, and the report counts those loops.
PvSim::Simulation ratAtLowFilling() {
    SimParams params = SimParams::occlusionPreset(Animal::Rat);
    params.pressureNoise = 2.0;
    params.occludedVenousPressure = 1.0;
    params.seed = 4;
    return PvSim::simulate(params);
}

// The recording analysed, and what the loop view copies of its relations meanwhile.
std::pair<AnalysisOutcome, std::u16string> analysedWithLoopView(Recording& recording) {
    std::u16string loopView;
    AnalysisRequest request{AnalysisChannels{0, 1, std::nullopt}, std::nullopt, {}};
    request.whileOpen = [&](IUnknown* document) {
        loopView = Testing::ModuleViewRegression(module(), document, 4).Copied();
    };
    AnalysisOutcome outcome = DocumentLoopAnalyzer(module()).analyze(recording, request);
    return {std::move(outcome), loopView};
}

TEST(ModuleRelations, TheExponentialRestsOnTheLoopsWithAPositivePressure) {
    PvSim::Simulation simulation = ratAtLowFilling();
    const auto [outcome, loopView] = analysedWithLoopView(simulation.recording);
    const LoopTable& all = outcome.table;
    const std::size_t ped = column(all, "Ped");
    AnalysisRequest without{AnalysisChannels{0, 1, std::nullopt}, std::nullopt, {}};
    for (std::size_t i = 0; i < all.rows.size(); ++i)
        if (!(all.value(i, ped) > 0.0))
            without.excluded.push_back({all.rows[i].loop, all.rows[i].loop});
    ASSERT_GE(without.excluded.size(), 2u) << "the recording has loops at or below 0 mmHg";
    const LoopTable positive = DocumentLoopAnalyzer(module()).analyze(simulation.recording, without).table;
    EXPECT_EQ(relation(all, "EDPVR", "loops"),
              static_cast<double>(all.rows.size() - without.excluded.size()));
    EXPECT_EQ(relation(all, "EDPVR", "loops"), relation(positive, "EDPVR", "loops"));
    EXPECT_EQ(relation(all, "EDPVR", "k"), relation(positive, "EDPVR", "k"));
    EXPECT_EQ(relation(all, "EDPVR", "A"), relation(positive, "EDPVR", "A"));
    EXPECT_NE(relation(all, "ESPVR", "Ees"), relation(positive, "ESPVR", "Ees"))
        << "the loops did leave the ESPVR";
    const double shownK = numberAfter(loopView, u"exp(");
    EXPECT_NEAR(shownK, relation(all, "EDPVR", "k"), kShown * shownK);
}

// The same recording: the loop view's EDPVR says over how many of the loops it was fitted, and the
// module notes the end-diastolic pressures at or below 0 (a pressure's zero set too high) with the
// loops the exponential rests on; the status line's note and the command line's warnings carry its
// words. With a linear EDPVR, which takes every loop, the note names the pressures alone.
TEST(ModuleRelations, TheLoopViewAndTheModulesNoteCountTheLoopsOfTheExponential) {
    PvSim::Simulation simulation = ratAtLowFilling();
    const auto [outcome, loopView] = analysedWithLoopView(simulation.recording);
    const LoopTable& table = outcome.table;
    const std::size_t ped = column(table, "Ped");
    std::size_t notPositive = 0;
    double lowest = INFINITY;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        notPositive += table.value(i, ped) > 0.0 ? 0 : 1;
        lowest = std::min(lowest, table.value(i, ped));
    }
    ASSERT_GE(notPositive, 2u);
    const std::string loops = std::to_string(table.rows.size());
    const std::string fitted = std::to_string(table.rows.size() - notPositive);
    EXPECT_NE(loopView.find(u"(over " + win32::Utf8ToUtf16(fitted) + u" of " + win32::Utf8ToUtf16(loops) +
                            u" loops: Ped \u2264 0 in the others)"),
              std::u16string::npos)
        << win32::Utf16ToUtf8(loopView);
    ASSERT_EQ(table.moduleNotes.size(), 1u);
    const std::string& note = table.moduleNotes[0];
    EXPECT_EQ(note.rfind(std::to_string(notPositive) + " of " + loops +
                             " loops have an end-diastolic pressure of 0 or below (the lowest ",
                         0),
              0u)
        << note;
    EXPECT_NEAR(std::stod(note.substr(note.find("lowest ") + 7)), lowest, kShown * std::fabs(lowest)) << note;
    EXPECT_NE(note.find("the exponential EDPVR rests on the other " + fitted), std::string::npos) << note;
    EXPECT_NE(analysisNote(outcome, simulation.recording, std::nullopt).find(note), std::string::npos);

    AnalysisRequest linear{AnalysisChannels{0, 1, std::nullopt}, std::nullopt, {}};
    linear.macro = u"Call Doc.SetEDPVRegressionType(RegressionType:=\"Linear\")\n";
    const LoopTable straight = DocumentLoopAnalyzer(module()).analyze(simulation.recording, linear).table;
    ASSERT_EQ(straight.moduleNotes.size(), 1u);
    EXPECT_EQ(straight.moduleNotes[0].find("EDPVR"), std::string::npos) << straight.moduleNotes[0];
}

// The relation plots of PVA are drawn again when the ESPVR's type changes, from the areas computed at
// the new relations: what they show is what the report prints.
TEST(ModuleRelations, ThePvaPlotsFollowAChangeOfTheEspvrsType) {
    // Noise moves the end-systolic points off the generator's line, so that a parabola fits them
    // otherwise and the areas change by about 0.2 %.
    SimParams params = SimParams::occlusionPreset();
    params.pressureNoise = 1.0;
    params.volumeNoise = 0.3;
    PvSim::Simulation simulation = PvSim::simulate(params);
    std::u16string linear[2], quadratic[2];
    LoopTable after;
    AnalysisRequest request{AnalysisChannels{0, 1, std::nullopt}, std::nullopt, {}};
    request.whileOpen = [&](IUnknown* host) {
        Testing::ModuleViewRegression views[] = {{module(), host, 9}, {module(), host, 10}};
        for (int i = 0; i < 2; ++i)
            linear[i] = views[i].Copied();
        auto& document = dynamic_cast<RecordingDocument&>(*static_cast<IHostDocument*>(host));
        const auto handler =
            QueryInterfacePtr<IMessageHandler>(document.moduleDocument(), IID_IMessageHandler);
        Automation automation(module().framework(), *handler.Get());
        const Argument type = Argument::Text(u"Quadratic");
        ASSERT_EQ(automation.Call(u"SetESPVRegressionType", std::span(&type, 1)).delivery, S_OK);
        for (int i = 0; i < 2; ++i)
            quadratic[i] = views[i].Copied();
        after = readAnalysis(module(), document, simulation.recording, {}).table;
    };
    DocumentLoopAnalyzer(module()).analyze(simulation.recording, request);
    const char* names[] = {"PVA-EDV", "PVA-ESP"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const double slope = relation(after, names[i], "slope");
        ASSERT_TRUE(std::isfinite(slope));
        EXPECT_NEAR(numberAfter(quadratic[i], u"= "), slope, kShown * slope);
        EXPECT_NE(quadratic[i], linear[i]) << "the areas rest on the new relation";
    }
}

// A rat's noisy occlusion with a quadratic ESPVR: its intersection with the EDPVR lies on both curves,
// or there is none and no loop has a pressure-volume area; never a point on neither.
TEST(ModuleRelations, TheIntersectionLiesOnBothCurvesOrThereIsNone) {
    for (const int seed : {4, 5, 6}) {
        SCOPED_TRACE(seed);
        SimParams params = SimParams::occlusionPreset(Animal::Rat);
        params.pressureNoise = 2.0;
        params.volumeNoise = 1.0;
        params.atrialKick = 2.0;
        params.seed = seed;
        PvSim::Simulation simulation = PvSim::simulate(params);
        AnalysisRequest request{AnalysisChannels{0, 1, std::nullopt}, std::nullopt,
                                u"Call Doc.SetESPVRegressionType(RegressionType:=\"Quadratic\")\n"};
        const LoopTable table = DocumentLoopAnalyzer(module()).analyze(simulation.recording, request).table;
        const double volume = relation(table, "intersect", "Volume at intersect");
        const std::size_t pva = column(table, "PVA");
        if (std::isnan(volume)) {
            for (std::size_t i = 0; i < table.rows.size(); ++i)
                EXPECT_TRUE(std::isnan(table.value(i, pva))) << "loop " << i + 1;
            continue;
        }
        const double pressure = relation(table, "intersect", "Pressure at intersect");
        const double es = relation(table, "ESPVR", "a0") + relation(table, "ESPVR", "a1") * volume +
                          relation(table, "ESPVR", "a2") * volume * volume;
        const double ed = relation(table, "EDPVR", "A") * std::exp(relation(table, "EDPVR", "k") * volume);
        EXPECT_NEAR(es, pressure, 1e-6 * std::max(1.0, std::fabs(pressure)));
        EXPECT_NEAR(ed, pressure, 1e-6 * std::max(1.0, std::fabs(pressure)));
        EXPECT_TRUE(std::isfinite(table.value(0, pva)));
    }
}

} // namespace
} // namespace Vantrel
