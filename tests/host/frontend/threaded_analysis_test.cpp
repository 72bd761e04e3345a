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

// A caller that releases the volume's samples once the analysis has read them (as `vantrel analyze`
// does) gets the same table and relations whether the loops are read side by side or one after
// another: the reading of the loops, their areas and relations reads no samples.
TEST(ThreadedAnalysis, GivesTheSameTableWithTheVolumeReleasedOnceRead) {
    PvSim::Simulation simulation = PvSim::simulate(::Testing::MessyMouse(270.0));
    Workers threads(4);
    for (Workers* const workers : {static_cast<Workers*>(nullptr), &threads}) {
        {
            SCOPED_TRACE(workers != nullptr ? "on workers" : "alone");
            const ScopedSharedWorkers shared(workers);
            DocumentLoopAnalyzer analyzer(Testing::loadedModule());
            AnalysisRequest request{AnalysisChannels{0, 1, std::nullopt}, std::nullopt, {}};
            const std::string kept =
                formatLoopTable(analyzer.analyze(simulation.recording, request).table, TableFormat::Tsv);
            Recording recording = simulation.recording;
            int calls = 0;
            request.samplesRead = [&] {
                ++calls;
                recording.releaseSamples(1);
            };
            const std::string released =
                formatLoopTable(analyzer.analyze(recording, request).table, TableFormat::Tsv);
            EXPECT_EQ(calls, 1);
            EXPECT_FALSE(recording.record(0).samplesKept(1));
            EXPECT_EQ(released, kept);
        }
    }
}

} // namespace
} // namespace Vantrel
