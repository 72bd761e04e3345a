// The settings preview as the set-up dialog shows it: the pressure and volume
// lanes with the end-diastolic points and pressure peaks the current settings
// find, evaluated by the host's calculation engine; an invalid equation.

#include <gtest/gtest.h>

#include "dialogs/TarvikSetupDialog.h"
#include "host/drawing/RecordingDrawSource.h"
#include "host/graph/GraphService.h"
#include "host/simulation/Simulation.h"
#include "library/DocumentUiInstall.h"
#include "panes/PreviewControls.h"
#include "panes/SettingsPreview.h"
#include "panes/TraceDrawer.h"
#include "platform/gdi/Png.h"
#include "platform/user/Input.h"
#include "platform/user/WindowSurfaces.h"
#include "platform/user/user.h"
#include "platform/win32/utf.h"
#include "tests/document/CommandFixture.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace Tarvik;

enum : int { kPeakHeight = 1006, kFromEcg = 1009, kWhole = 1004, kVolume = 1010, kPreviewArea = 1130 };

class SettingsPreviewTest : public TarvikTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        InstallDocumentUi();
        Vantrel::InstallGraphService(Zar(), *graphs.Get());
    }
    user::ScriptedDialogs& Dialogs() { return user::Desktop::Current().Dialogs(); }
    // The settings rest: the preview evaluates what changed.
    static void Settle() {
        user::Desktop::Current().Advance(kPreviewSettleMs + 10);
        user::Desktop::Current().Pump();
    }
    static TarvikSetupDialog& Dialog(HWND dialog) {
        return *dynamic_cast<TarvikSetupDialog*>(OWL::GetWindowPtr(dialog));
    }
    static SettingsPreview& Preview(HWND dialog) {
        return *dynamic_cast<SettingsPreview*>(Dialog(dialog).Preview());
    }
    // The event drawers of a lane.
    static int EventDrawers(StrevDraw::ChannelPane& lane) {
        int count = 0;
        for (std::uint32_t i = 0; i < lane.DrawerCount(); ++i) {
            DWORD kind = 0;
            lane.DrawerAt(i)->GetKind(&kind);
            count += kind == StrevDraw::kEventKind ? 1 : 0;
        }
        return count;
    }
    // Runs the Settings command with a script acting on the dialog, then cancels it.
    void InDialog(std::function<void(HWND)> script) {
        Dialogs().Script([script](HWND dialog) {
            user::Desktop::Current().Pump();
            Settle();
            script(dialog);
            user::Click(GetDlgItem(dialog, IDCANCEL), {3, 3});
            user::Desktop::Current().Pump();
        });
        const std::size_t shown = Dialogs().Shown().size();
        ASSERT_EQ(Zar().CommandUI().Execute(Id(13)), S_OK);
        ASSERT_EQ(Dialogs().Shown().size(), shown + 1);
    }

    ComPtr<Vantrel::GraphService> graphs = ComPtr<Vantrel::GraphService>::Adopt(new Vantrel::GraphService);
};

TEST_F(SettingsPreviewTest, ShowsTheEndDiastolicPointsAndPeaksTheSettingsFindUnderTheChoices) {
    OpenWithSetUp();
    recordingDocument->setViewCompression(5.0);
    InDialog([&](HWND dialog) {
        SettingsPreview& preview = Preview(dialog);
        EXPECT_EQ(preview.Source(), static_cast<ISamplingSource*>(recordingDocument.Get()))
            << "the preview reads through the sampling source the host document hands out";
        ASSERT_EQ(preview.FormulaTexts().size(), 2u);
        EXPECT_EQ(preview.FormulaTexts()[0].ToU16String().rfind(u"PVEdpDet(ch1, CMPeakDet(ch1", 0), 0u);
        EXPECT_EQ(preview.FormulaTexts()[1].ToU16String(), u"PVMaxDet(vch1)");
        StrevDraw::PreviewDataWinWButtons& window = *preview.Window();
        ASSERT_EQ(window.ChannelPaneCount(), 2);
        EXPECT_EQ(window.Lane(0)->Title(), u"Pressure");
        EXPECT_EQ(window.Lane(1)->Title(), u"Volume");
        EXPECT_EQ(EventDrawers(*window.Lane(0)), 2) << "end-diastolic points and pressure peaks";
        EXPECT_EQ(EventDrawers(*window.Lane(1)), 0);
        EXPECT_EQ(window.GetCompression(), (StrevDraw::Ratio{5, 1})) << "the host view's compression";
        // One end-diastolic point a beat (500 beats/min, 8 s in three records) and one peak each.
        auto* source = dynamic_cast<Vantrel::RecordingDrawSource*>(preview.RecordSource());
        ASSERT_NE(source, nullptr);
        std::size_t points = 0, peaks = 0;
        for (const auto& ticks : source->ComputedChannels().at(preview.SourceChannels()[0]))
            points += ticks.size();
        for (const auto& ticks : source->ComputedChannels().at(preview.SourceChannels()[1]))
            peaks += ticks.size();
        EXPECT_GE(points, 55u);
        EXPECT_LE(points, 67u);
        EXPECT_EQ(peaks, points);
        EXPECT_TRUE(golden::Matches(user::WindowPicture(dialog), "setup-dialog-preview"));
    });
}

// With a selection the preview opens on its start, at the smallest ladder step that fits it into 400
// pixels; a selection of one position keeps the host view's compression.
TEST_F(SettingsPreviewTest, OpensOnTheSelectionAtItsStepOfTheLadder) {
    OpenWithSetUp();
    recordingDocument->setViewCompression(3.0); // no step of the ladder
    struct Case {
        LONG record, first, last;
        StrevDraw::Ratio compression;
    };
    for (const Case& c : {Case{0, 1000, 1400, {1, 1}}, Case{0, 1000, 1401, {2, 1}},
                          Case{1, 500, 2500, {5, 1}}, Case{1, 600, 600, {3, 1}}}) {
        recordingDocument->setSelection(
            std::pair{HostTickPosition{c.record, c.first}, HostTickPosition{c.record, c.last}});
        InDialog([&](HWND dialog) {
            StrevDraw::PreviewDataWinWButtons& window = *Preview(dialog).Window();
            EXPECT_EQ(window.GetCompression(), c.compression) << c.first << " to " << c.last;
            HostTickPosition start{}, end{};
            ASSERT_EQ(window.GetVisibleRange(&start, &end), S_OK);
            EXPECT_EQ(start.record, c.record);
            EXPECT_NEAR(start.tick, c.first, c.compression.numerator) << c.first << " to " << c.last;
        });
    }
}

// The preview draws a channel as the document shows it (its colour and width, the background) and
// takes its pane's style word from the host's preferences for the document.
TEST_F(SettingsPreviewTest, DrawsWithTheDocumentsColoursAndItsStyleWord) {
    OpenWithSetUp();
    Vantrel::DocumentColours& colours = recordingDocument->colours();
    colours.setTraceStyle(0, RGB(0, 150, 0), 2);
    DocumentDisplay display;
    display.background = RGB(250, 250, 230);
    colours.setDisplay(display);
    host->Application().Preferences().Set(static_cast<IHostDocument*>(recordingDocument.Get()), 0x800C000E,
                                          6);
    InDialog([&](HWND dialog) {
        StrevDraw::PreviewDataWinWButtons& window = *Preview(dialog).Window();
        EXPECT_EQ(window.StyleWord(), 6u);
        COLORREF background = 0;
        ASSERT_EQ(window.GetBackgroundColour(&background), S_OK);
        EXPECT_EQ(background, RGB(250, 250, 230));
        StrevDraw::ChannelPane& pressure = *window.Lane(0);
        const StrevDraw::PolyLineTraceDrawer* trace = nullptr;
        for (std::uint32_t i = 0; i < pressure.DrawerCount() && !trace; ++i)
            trace = dynamic_cast<const StrevDraw::PolyLineTraceDrawer*>(pressure.DrawerAt(i));
        ASSERT_NE(trace, nullptr);
        EXPECT_EQ(trace->Colour(), RGB(0, 150, 0));
        EXPECT_EQ(trace->LineWidth(), 2);
    });
}

TEST_F(SettingsPreviewTest, EvaluatesOnlyWhatChangedAndFollowsTheDetectionSource) {
    OpenWithSetUp();
    ASSERT_EQ(recordingDocument->data().defineChannel(u"ecgwaves", u"ECG R waves", u"CMPeakDet(ch3, 0.5, 0)"),
              S_OK);
    InDialog([&](HWND dialog) {
        SettingsPreview& preview = Preview(dialog);
        const int evaluations = preview.Evaluations();
        user::Click(GetDlgItem(dialog, kWhole), {3, 3});
        Settle();
        EXPECT_EQ(preview.Evaluations(), evaluations) << "the same texts and lanes stop nothing";
        SetDlgItemTextW(dialog, kPeakHeight, u"30");
        user::Click(GetDlgItem(dialog, kWhole), {3, 3}); // applies the controls
        Settle();
        EXPECT_EQ(preview.Evaluations(), evaluations + 1);
        EXPECT_NE(preview.FormulaTexts()[0].ToU16String().find(u"CMPeakDet(ch1, 30, "), std::u16string::npos);

        user::Click(GetDlgItem(dialog, kFromEcg), {3, 3});
        Settle();
        EXPECT_EQ(preview.FormulaTexts()[0].ToU16String().rfind(u"PVEcgEdpDet(ecgwaves", 0), 0u);
        EXPECT_TRUE(preview.FormulaTexts()[1].IsEmpty()) << "R waves have no peak";
        EXPECT_EQ(EventDrawers(*preview.Window()->Lane(0)), 1);
    });
}

// The volume lane shows the channel chosen as volume, whichever it is, and the pressure lane stays.
TEST_F(SettingsPreviewTest, TheVolumeLaneFollowsTheChannelChosenAsVolume) {
    OpenWithSetUp();
    InDialog([&](HWND dialog) {
        StrevDraw::PreviewDataWinWButtons& window = *Preview(dialog).Window();
        ASSERT_EQ(window.ChannelPaneCount(), 2);
        EXPECT_EQ(window.Lane(1)->ShownChannel().mChannel, 1);
        user::ChooseItem(GetDlgItem(dialog, kVolume), 2); // the ECG
        Settle();
        EXPECT_EQ(window.Lane(1)->ShownChannel().mChannel, 2);
        EXPECT_EQ(window.Lane(1)->Title(), u"Volume");
        // The lane opens on the ECG's range (a few millivolts), not on the volume's tens of microlitres.
        double low = 0, high = 0;
        ASSERT_TRUE(window.Lane(1)->GetScaleRange(1, low, high));
        EXPECT_LT(high - low, 10.0) << low << " to " << high;
        EXPECT_EQ(window.Lane(0)->ShownChannel().mChannel, 0);
        user::ChooseItem(GetDlgItem(dialog, kVolume), 1);
        Settle();
        EXPECT_EQ(window.Lane(1)->ShownChannel().mChannel, 1);
    });
}

// A parent for a preview of its own, with the placeholder it takes its place from.
class PreviewParent : public OWL::TWindow {
public:
    PreviewParent() : OWL::TWindow(static_cast<OWL::TWindow*>(nullptr), u"parent") {
        Attr = {WS_POPUP | WS_VISIBLE, 0, 0, 0, 600, 300, 0};
    }
};

// The preview of the document's set-up model in the parent, placed (not yet evaluated).
void ShowPreview(SettingsPreview& preview, PreviewParent& parent, TarvikDocument& document) {
    ASSERT_TRUE(parent.Create());
    CreateWindowExW(0, u"Static", u"", WS_CHILD, 4, 4, 590, 290, parent.GetHandle(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPreviewArea)), nullptr, nullptr);
    preview.SetSettings(document.FindModel(), 0);
    preview.Attach(document.HostDocumentObject(), document.HostDocumentObject(), parent.GetHandle());
    preview.PlaceAtControl(0, kPreviewArea);
}

TEST_F(SettingsPreviewTest, RefusesAnInvalidEquationWithItsMessageAndGoesOnSampling) {
    TarvikDocument& document = OpenWithSetUp();
    recordingDocument->setSampledRecording(
        std::make_shared<const Vantrel::Recording>(PvSim::simulate(PvSim::SimParams{}).recording), 1.0, 50);
    PreviewParent parent;
    SettingsPreview preview;
    ShowPreview(preview, parent, document);
    const ModelPtr setup = document.FindModel();
    EXPECT_TRUE(preview.FormulaTexts().empty()) << "nothing is evaluated until the settings rest";
    Settle();
    const std::vector<Ovo::String> shown = preview.FormulaTexts();
    ASSERT_EQ(shown.size(), 2u);

    // Sampling through the preview's own row; a refused text does not end it.
    auto& row = dynamic_cast<StrevDraw::PreviewControlWin&>(*preview.Window()->PreviewRow());
    row.Start();
    ASSERT_TRUE(recording->sampling());
    user::Desktop::Current().MessageBoxes().Answer(IDOK);
    SetModelParam<ModelParam::PressureChannel>(setup, 7u); // a pressure channel the recording does not have
    preview.Refresh();
    Settle();
    const auto& boxes = user::Desktop::Current().MessageBoxes().Shown();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"The equation you entered is not valid");
    EXPECT_EQ(boxes[0].caption, u"Invalid Equation");
    EXPECT_EQ(preview.FormulaTexts(), shown) << "the last good settings stay";
    EXPECT_TRUE(preview.Window()->BackgroundOnly()) << "nothing of the refused text is shown";
    EXPECT_TRUE(recording->sampling()) << "sampling goes on";

    // End-diastole from the ECG before any R waves are chosen finds nothing, and says nothing.
    SetModelParam<ModelParam::PressureChannel>(setup, 0u);
    SetModelParam<ModelParam::EndDiastoleSource>(setup, 1);
    SetModelParam<ModelParam::EcgEventSource>(setup, StringPair{});
    preview.Refresh();
    Settle();
    EXPECT_EQ(boxes.size(), 1u) << "no \"Invalid Equation\" for an ECG source not chosen yet";
    EXPECT_TRUE(preview.FormulaTexts()[0].IsEmpty());

    SetModelParam<ModelParam::EndDiastoleSource>(setup, 0);
    SetModelParam<ModelParam::PeakMinHeight>(setup, 25.0);
    preview.Refresh();
    Settle();
    EXPECT_FALSE(preview.Window()->BackgroundOnly());
    EXPECT_NE(preview.FormulaTexts(), shown);
    row.Pause();
    EXPECT_FALSE(recording->sampling());
}

// A preview given a step model follows it: a change the model publishes is evaluated, with nothing
// else asking for a refresh.
TEST_F(SettingsPreviewTest, FollowsTheChangesTheModelPublishes) {
    TarvikDocument& document = OpenWithSetUp();
    PreviewParent parent;
    SettingsPreview preview;
    ShowPreview(preview, parent, document);
    const ModelPtr setup = document.FindModel();
    Settle();
    const int evaluations = preview.Evaluations();
    SetModelParam<ModelParam::PeakMinHeight>(setup, 30.0);
    setup->CommitChange();
    Settle();
    EXPECT_EQ(preview.Evaluations(), evaluations + 1);
    EXPECT_NE(preview.FormulaTexts()[0].ToU16String().find(u"CMPeakDet(ch1, 30, "), std::u16string::npos);
}

// Opened on a new recording before anything was sampled, the preview's lanes know no unit or range;
// as samples arrive they take the channels' names, units and ranges, show the newest values, and once
// sampling stops the texts find the loops in what was sampled. A lane whose channel the document shows
// in its view's range takes that range and follows it, until the user drags its scale.
TEST_F(SettingsPreviewTest, OpenedBeforeAnythingWasSampledItFillsAsSamplesArrive) {
    const PvSim::Simulation sim = PvSim::simulate(PvSim::SimParams{});
    recording = std::make_unique<Vantrel::Recording>(sim.recording.channels());
    TarvikDocument& document = OpenWithSetUp();
    recordingDocument->setSampledRecording(std::make_shared<const Vantrel::Recording>(sim.recording), 1.0,
                                           50);
    recordingDocument->setChannelViewRange(1, std::pair{-10.0, 90.0});
    PreviewParent parent;
    SettingsPreview preview;
    ShowPreview(preview, parent, document);
    Settle();
    EXPECT_EQ(preview.DisplaySettings().sourceChannel, 0u) << "the pressure takes the range of its data";
    StrevDraw::PreviewDataWinWButtons& window = *preview.Window();
    ASSERT_EQ(window.ChannelPaneCount(), 2);
    StrevDraw::ChannelPane& pressure = *window.Lane(0);
    StrevDraw::ChannelPane& volume = *window.Lane(1);
    EXPECT_FALSE(pressure.FoundChannelInfo());
    double low = 0, high = 0;
    ASSERT_TRUE(volume.GetScaleRange(1, low, high));
    EXPECT_EQ(std::pair(low, high), std::pair(-10.0, 90.0)) << "the volume opens on the view's range";

    auto& row = dynamic_cast<StrevDraw::PreviewControlWin&>(*window.PreviewRow());
    row.Start();
    ASSERT_TRUE(recording->sampling());
    recordingDocument->setChannelViewRange(1, std::pair{0.0, 60.0});
    for (int i = 0; i < 40; ++i) {
        user::Desktop::Current().Advance(50);
        user::Desktop::Current().Pump();
    }
    ASSERT_GT(recording->recordCount(), 0);
    EXPECT_TRUE(pressure.FoundChannelInfo());
    EXPECT_EQ(pressure.ReadoutText().empty(), false) << "the newest value shows";
    EXPECT_NE(pressure.ReadoutText().find(u"mmHg"), std::u16string::npos)
        << win32::Utf16ToUtf8(pressure.ReadoutText());
    ASSERT_TRUE(pressure.GetScaleRange(1, low, high));
    EXPECT_GT(high, 60.0) << "the pressure's range holds its beats";
    ASSERT_TRUE(volume.GetScaleRange(1, low, high));
    EXPECT_EQ(std::pair(low, high), std::pair(0.0, 60.0)) << "the volume follows the view's range";

    // The user's own scale stays.
    volume.SetScaleRange(1, 5.0, 45.0);
    volume.OnEndDrag(1, 0);
    recordingDocument->setChannelViewRange(1, std::pair{0.0, 70.0});
    for (int i = 0; i < 10; ++i) {
        user::Desktop::Current().Advance(50);
        user::Desktop::Current().Pump();
    }
    ASSERT_TRUE(volume.GetScaleRange(1, low, high));
    EXPECT_EQ(std::pair(low, high), std::pair(5.0, 45.0));

    EXPECT_TRUE(preview.SourceChannels().empty() || preview.SourceChannels()[0] < 0 ||
                dynamic_cast<Vantrel::RecordingDrawSource*>(preview.RecordSource())
                    ->ComputedChannels()
                    .at(preview.SourceChannels()[0])
                    .empty())
        << "nothing was evaluated over samples yet";
    // Stopped, the texts find the points in what was sampled, in the source the lanes draw from (while
    // the preview's own controls sample, the samples coming in: not the recorded data's source); so
    // they do again after a second run, a record of its own.
    for (const std::int32_t records : {1, 2}) {
        SCOPED_TRACE(records);
        if (records == 2) {
            row.Start();
            for (int i = 0; i < 40; ++i) {
                user::Desktop::Current().Advance(50);
                user::Desktop::Current().Pump();
            }
        }
        row.Pause();
        EXPECT_FALSE(recording->sampling());
        Settle();
        ASSERT_EQ(recording->recordCount(), records);
        ASSERT_EQ(preview.SourceChannels().size(), 2u);
        ASSERT_GE(preview.SourceChannels()[0], 0);
        const auto* drawn = dynamic_cast<Vantrel::RecordingDrawSource*>(window.RecordSource());
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->ComputedChannels().count(preview.SourceChannels()[0]), 1u);
        const auto& points = drawn->ComputedChannels().at(preview.SourceChannels()[0]);
        ASSERT_EQ(points.size(), static_cast<std::size_t>(records));
        for (const auto& ticks : points)
            EXPECT_GT(ticks.size(), 3u) << "the end-diastolic points of each record sampled";
    }
}

// A preview slow to draw its lanes afresh: each such paint takes a second of the clock.
TEST_F(SettingsPreviewTest, EvaluatedAgainAndAgainItDrawsAfreshAtMostHalfTheTimeAndShowsTheLast) {
    TarvikDocument& document = OpenWithSetUp();
    PreviewParent parent;
    SettingsPreview preview;
    ShowPreview(preview, parent, document);
    const ModelPtr setup = document.FindModel();
    Settle();
    StrevDraw::PreviewDataWinWButtons& window = *preview.Window();
    ASSERT_TRUE(window.DrawsBuffered());
    struct SlowPaint : StrevDraw::DataPaneObserver {
        explicit SlowPaint(StrevDraw::PreviewDataWinWButtons& pane) : pane(pane) {}
        void OnPaneNotice(const StrevDraw::PaneNoticeArgs& notice) override {
            if (notice.kind != StrevDraw::PaneNotice::PaintBegin || pane.ChannelPaneCount() == 0)
                return;
            const RECT& lane = pane.Lane(0)->Rect();
            const RECT& drawn = pane.Lane(0)->LayerAt(0).dirty;
            if (2 * (drawn.right - drawn.left) <= lane.right - lane.left)
                return;
            ++afreshPaints;
            user::Desktop::Current().Clock().Advance(1000); // busy: nothing delivered meanwhile
        }
        StrevDraw::PreviewDataWinWButtons& pane;
        int afreshPaints = 0;
    } slow(window);
    window.Subscribe(&slow);
    // Each stop of sampling evaluates the texts again; a program held up stops at every tick. Here the
    // settings change every 200 ms for 10 s.
    const std::uint64_t start = user::Desktop::Current().Clock().Now();
    int evaluations = preview.Evaluations();
    for (int change = 0; user::Desktop::Current().Clock().Now() - start < 10000; ++change) {
        SetModelParam<ModelParam::PeakMinHeight>(setup, change % 2 ? 30.0 : 25.0);
        preview.Refresh();
        Settle();
        user::Desktop::Current().Advance(90);
        user::Desktop::Current().Pump();
    }
    EXPECT_GE(preview.Evaluations() - evaluations, 8);
    EXPECT_GE(slow.afreshPaints, 4) << "nothing drawn afresh";
    EXPECT_LE(slow.afreshPaints * 1000, 5000 + 1000) << "drawn afresh most of the time";
    // Once the settings rest, the last evaluation's events are drawn.
    for (int i = 0; i < 30; ++i) {
        user::Desktop::Current().Advance(100);
        user::Desktop::Current().Pump();
    }
    window.Unsubscribe(&slow);
    const gdi::Surface shown = user::WindowPicture(window.GetHandle());
    window.ResetLaneCaches();
    window.InvalidatePane(true);
    user::Desktop::Current().Pump();
    EXPECT_EQ(gdi::DifferentPixels(shown, user::WindowPicture(window.GetHandle())), 0u)
        << "the picture misses the last evaluation";
}

} // namespace
