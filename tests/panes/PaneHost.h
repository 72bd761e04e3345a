#pragma once
// The recording panes as the host drives them: a recording open in the host
// with the module's document, the host's graph service for the lanes' strips,
// and a window of the framework for the panes and their controls to live in.
// The replayed recording is a generated mouse ventricle (host/simulation).

#include <memory>

#include "host/graph/GraphService.h"
#include "host/simulation/Simulation.h"
#include "panes/DataWin.h"
#include "panes/GraticuleDrawer.h"
#include "panes/TraceDrawer.h"
#include "platform/owl/TWindow.h"
#include "platform/user/Desktop.h"
#include "tests/document/RecordingFixture.h"

namespace panes_test {

// The recording's channels: pressure (mmHg) and volume (µL) first.
constexpr LONG kPressure = 0;
constexpr LONG kVolume = 1;

inline std::shared_ptr<const Vantrel::Recording> Generated(double seconds, std::int64_t occlusion = 0) {
    PvSim::SimParams params;
    params.duration = seconds;
    params.sampleRate = 1000.0;
    params.occlusion = occlusion;
    PvSim::Simulation simulation = PvSim::simulate(params);
    return std::make_shared<const Vantrel::Recording>(std::move(simulation.recording));
}

// A recording of one record copied from another (the host samples into its own).
inline std::unique_ptr<Vantrel::Recording> CopyOf(const Vantrel::Recording& source) {
    auto copy = std::make_unique<Vantrel::Recording>(source.channels());
    for (std::int32_t r = 0; r < source.recordCount(); ++r)
        copy->addRecord(source.record(r));
    return copy;
}

class Frame : public OWL::TWindow {
public:
    Frame() : OWL::TWindow(static_cast<OWL::TWindow*>(nullptr), u"frame") {
        Attr = {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 640, 300, 0};
    }
    bool EvEraseBkgnd(HDC dc) {
        const OWL::TRect client = GetClientRect();
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }
    DECLARE_RESPONSE_TABLE(Frame);
};

class PaneHost : public TarvikTest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        user::Desktop::Reset();
        Vantrel::InstallGraphService(Zar(), *graphs.Get());
        frame = std::make_unique<Frame>();
        ASSERT_TRUE(frame->Create());
    }
    void TearDown() override {
        window.reset();
        frame.reset();
        RecordingFixture::TearDown();
        user::Desktop::Reset();
    }

    // The recording open in the host (not sampling yet).
    void OpenRecording(std::unique_ptr<Vantrel::Recording> recorded) {
        recording = std::move(recorded);
        Open(*recording);
    }
    // A record source of the host document, as a preview obtains it.
    ComPtr<IRecordSource> Source() {
        ComPtr<IRecordSource> source;
        recordingDocument->CreateRecordSource(0xC0000000u, source.Put());
        return source;
    }
    // A data window over the source in the frame, its lanes showing channel i in lane i, each
    // with a graticule and the channel's trace, at rect in the frame.
    // traceOptions: the pane's trace option word (bit 0: a trace row).
    StrevDraw::PreviewDataWinWButtons& MakeWindow(IRecordSource* source, LONG lanes,
                                                  RECT rect = {4, 4, 636, 296}, DWORD traceOptions = 0) {
        window = std::make_unique<StrevDraw::PreviewDataWinWButtons>(frame->GetHandle(), source, 0);
        window->SetTraceOptions(traceOptions);
        EXPECT_TRUE(window->Create());
        window->SetChannelPaneCount(lanes);
        static const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 128, 0)};
        for (LONG lane = 0; lane < lanes; ++lane) {
            window->AddTraceDrawer(
                ComPtr<StrevDraw::GraticuleDrawer>(new StrevDraw::GraticuleDrawer(lane, 0)).Get(), lane);
            window->AddTraceDrawer(ComPtr<StrevDraw::PolyLineTraceDrawer>(
                                       new StrevDraw::PolyLineTraceDrawer(lane, 0, colours[lane % 3]))
                                       .Get(),
                                   lane);
        }
        window->SetPaneRect(rect);
        window->OnDocumentChanged(nullptr, -1, -1);
        Pump();
        return *window;
    }
    static void Pump() { user::Desktop::Current().Pump(); }

    ComPtr<Vantrel::GraphService> graphs = ComPtr<Vantrel::GraphService>::Adopt(new Vantrel::GraphService);
    std::unique_ptr<Vantrel::Recording> recording;
    std::unique_ptr<Frame> frame;
    std::unique_ptr<StrevDraw::PreviewDataWinWButtons> window;
};

} // namespace panes_test
