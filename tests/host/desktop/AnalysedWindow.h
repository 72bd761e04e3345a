#pragma once
// The main window on a headless desktop with the bundled sample open and analysed as `vantrel analyze`
// analyses it (the settings of that analysis opened with the recording), and the loops it found.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "host/desktop/Chart.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/Session.h"
#include "host/session/ChannelChoice.h"
#include "host/session/DocumentLoopAnalyzer.h"
#include "host/session/RecordingFile.h"
#include "platform/user/Desktop.h"
#include "tests/host/session/LoadedModule.h"

namespace Vantrel::Testing {

class AnalysedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        user::Desktop::Reset();
        Recording recording = readRecordingFile(defaultSamplePath());
        AnalysisRequest request;
        request.channels = chooseChannels(recording, {});
        Recording analysed = recording;
        const AnalysisOutcome outcome = DocumentLoopAnalyzer(loadedModule()).analyze(analysed, request);
        ASSERT_TRUE(outcome.settings);
        mRows.assign(outcome.table.rows.begin(), outcome.table.rows.end());
        window = std::make_unique<MainWindow>(loadedModule());
        window->Open(defaultSamplePath(), std::move(recording), outcome.settings->streams);
        window->RunAnalysisQueue();
        user::Desktop::Current().Pump();
        ASSERT_NE(window->RecordingChart(), nullptr);
    }
    void TearDown() override {
        window.reset();
        user::Desktop::Reset();
    }

    RecordingDocument& Document() { return window->CurrentSession()->Document(); }
    Chart& TheChart() { return *window->RecordingChart(); }

    std::vector<LoopRow> mRows;
    std::unique_ptr<MainWindow> window;
};

} // namespace Vantrel::Testing
