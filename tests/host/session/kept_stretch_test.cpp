// Settings saved while the module analysed only the records sampled since Analyze while sampling was
// turned on (the whole channel from a later record) analyse those records again: a recording of two
// records gives the loops of the second alone, those an analysis of that record gives; one that lacks
// the record is refused, naming it.

#include "LoadedModule.h"
#include "host/document/RecordingDocument.h"
#include "host/framework/Automation.h"
#include "host/session/AnalysisReader.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/KeptLeftOut.h"
#include "host/session/ModuleHost.h"
#include "host/session/TableText.h"
#include "host/simulation/Simulation.h"
#include "platform/vantrel/IMessageHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace Vantrel {
namespace {

using PvSim::SimParams;

Recording simulatedMouse(std::int64_t seed) {
    SimParams params = SimParams::steadyPreset();
    params.duration = 3.0;
    params.pressureNoise = 0.2;
    params.seed = seed;
    return PvSim::simulate(params).recording;
}

// The settings of a document of one record whose analysis was cleared and Analyze while sampling
// turned on, as the desktop leaves them when it is turned on after a record was sampled: they analyse
// from the next record on.
SettingsStreams settingsAnalysingWhileSampling() {
    Recording sampled = simulatedMouse(1);
    AnalysisRequest request{AnalysisChannels{0, 1, std::nullopt}, std::nullopt, {}};
    request.whileOpen = [](IUnknown* host) {
        auto& document = dynamic_cast<RecordingDocument&>(*static_cast<IHostDocument*>(host));
        const auto handler =
            QueryInterfacePtr<IMessageHandler>(document.moduleDocument(), IID_IMessageHandler);
        Automation automation(Testing::loadedModule().framework(), *handler.Get());
        for (const std::u16string_view command : {u"ClearTarvikAnalysis", u"ToggleTarvikOnlineMode"}) {
            ASSERT_EQ(automation.Call(command, {}).delivery, S_OK);
            document.runAnalysisQueue();
        }
    };
    const AnalysisOutcome outcome = DocumentLoopAnalyzer(Testing::loadedModule()).analyze(sampled, request);
    EXPECT_TRUE(outcome.settings);
    return outcome.settings ? outcome.settings->streams : SettingsStreams{};
}

TEST(KeptStretch, SettingsAnalysingWhileSamplingAnalyseTheRecordsSampledSince) {
    const SettingsStreams kept = settingsAnalysingWhileSampling();
    Recording two = simulatedMouse(1);
    Record second = simulatedMouse(2).record(0);
    second.setStartTime(two.record(0).startTime() + 10.0);
    two.addRecord(std::move(second));

    AnalysisRequest again;
    again.settings = kept;
    Recording analysed = two;
    const AnalysisOutcome outcome = DocumentLoopAnalyzer(Testing::loadedModule()).analyze(analysed, again);
    ASSERT_FALSE(outcome.table.rows.empty());
    EXPECT_EQ(std::count_if(outcome.table.rows.begin(), outcome.table.rows.end(),
                            [](const LoopRow& row) { return row.record != 1; }),
              0)
        << "loops of the record sampled before";

    AnalysisRequest secondRecord{AnalysisChannels{0, 1, std::nullopt}, std::nullopt, {}};
    secondRecord.selection = std::make_pair(
        HostTickPosition{1, 0}, HostTickPosition{1, static_cast<LONG>(two.record(1).tickCount())});
    Recording selected = two;
    const AnalysisOutcome reference =
        DocumentLoopAnalyzer(Testing::loadedModule()).analyze(selected, secondRecord);
    EXPECT_EQ(formatLoopTable(outcome.table, TableFormat::Tsv),
              formatLoopTable(reference.table, TableFormat::Tsv));

    // On a recording of one record: the command line refuses them, the desktop's note names the record.
    Recording one = simulatedMouse(1);
    try {
        DocumentLoopAnalyzer(Testing::loadedModule()).analyze(one, again);
        ADD_FAILURE() << "the settings analysed a record the recording lacks";
    } catch (const SettingsRefused& refused) {
        EXPECT_STREQ(refused.what(),
                     "the settings analysed a stretch from record 2, which the recording lacks "
                     "(it has 1 record); give the stretch with --from and --to");
    }
    const auto fromSecond = std::make_pair(HostTickPosition{1, 0},
                                           HostTickPosition{0, static_cast<LONG>(one.record(0).tickCount())});
    EXPECT_EQ(
        keptStretchText(one, fromSecond, 1, 2),
        "the settings analysed a stretch from record 2 of another recording, which this recording lacks "
        "(it has 1 record)");
}

// Settings saved after sampling stopped before a record's first sample were marked with that empty
// record, which Save Recording As leaves out of the file: `vantrel analyze FILE --settings` then said
// they analysed a stretch of another recording. Records without samples at the end leave the mark as
// it is; one between records, which moves the records after it, does not.
TEST(KeptStretch, TheMarkOfARecordingLeavesOutTheRecordsWithoutSamplesAtItsEnd) {
    const AnalysisChannels channels{0, 1, std::nullopt};
    const Recording recording = simulatedMouse(1);
    const double period = recording.record(0).tickPeriod();
    const std::uint64_t mark = recordingMark(recording, channels);
    const auto withRecords = [&](std::vector<Record> records) {
        Recording more = recording;
        for (Record& record : records)
            more.addRecord(std::move(record));
        return recordingMark(more, channels);
    };
    const std::size_t count = recording.channelCount();
    EXPECT_EQ(withRecords({Record(count, period)}), mark);
    EXPECT_EQ(withRecords({Record(count, period), Record(count, period)}), mark);
    EXPECT_NE(withRecords({Record(count, period), simulatedMouse(2).record(0)}),
              withRecords({simulatedMouse(2).record(0)}));
    EXPECT_NE(withRecords({simulatedMouse(2).record(0)}), mark);
}

} // namespace
} // namespace Vantrel
