// The analysis of a long, messy recording gives the same table, digit for digit, whether its parts
// run side by side on worker threads or one after another.

#include "host/recording/Workers.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/TableText.h"
#include "host/simulation/Simulation.h"
#include "tests/host/session/LoadedModule.h"
#include "tests/support/MessyMouse.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

std::string analysedText(Recording& recording, Workers* workers) {
    const ScopedSharedWorkers shared(workers);
    DocumentLoopAnalyzer analyzer(Testing::loadedModule());
    const LoopTable table =
        analyzer.analyze(recording, {AnalysisChannels{0, 1, std::nullopt}, std::nullopt, {}}).table;
    EXPECT_GT(table.rows.size(), 2100u);
    return formatLoopTable(table, TableFormat::Tsv);
}

// A messy mouse at 500 beats/min for 270 s: more loops than the analysis reads one after another.
TEST(ThreadedAnalysis, GivesTheSameTableOnWorkersAsOnOneThread) {
    PvSim::Simulation simulation = PvSim::simulate(::Testing::MessyMouse(270.0));
    Workers threads(4);
    const std::string alone = analysedText(simulation.recording, nullptr);
    EXPECT_EQ(analysedText(simulation.recording, &threads), alone);
}

} // namespace
} // namespace Vantrel
