// The analysis driver's commands and what it asks of the host: the region it fixes, the progress
// of a collection and its cancel, the enablers, the settings loaded once, reruns answered from the
// analysis manager's queue, the selection of a region, the channels' scaling and units.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "analysis/LoopParameters.h"
#include "document/DocumentUi.h"
#include "document/MergedEventReader.h"
#include "document/UnitUpdate.h"
#include "host/framework/Text.h"
#include "host/simulation/Simulation.h"
#include "platform/user/Desktop.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/window_api.h"
#include "platform/vantrel/EventRecords.h"
#include "tests/document/RecordingFixture.h"
#include "workflow/PressureCalibrator.h"

namespace {

using namespace Tarvik;
using TarvikTest::kDocumentData;
using TarvikTest::ReadBytes;

// A command-state object that keeps what an enabler set.
class State : public ICommandState {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetText(IAutoOvoString* value) override {
        text = Ovo::String(value);
        return S_OK;
    }
    HRESULT SetEnabled(VARIANT_BOOL value) override {
        enabled = value != VARIANT_FALSE;
        return S_OK;
    }

    Ovo::String text;
    bool enabled = false;
};

class DocumentDriver : public TarvikTest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        user::Desktop::Reset();
        recording = TarvikTest::InBlocks(*TarvikTest::ImportSample("mouse-occlusion"));
    }
    void TearDown() override {
        RecordingFixture::TearDown();
        user::Desktop::Reset();
    }

    TarvikDocument& OpenWithSetUp() {
        Open(*recording);
        recordingDocument->storeStream(0, ReadBytes(kDocumentData / "setup-stream0.bin"));
        recordingDocument->storeStream(1, ReadBytes(kDocumentData / "setup-stream1.bin"));
        return OpenModule();
    }

    bool Analyze() { return recordingDocument->sendMessage(DocMsgId<DocMsg::AnalyzeNow>()); }

    bool Dispatched(DWORD id) {
        const auto& all = Zar().Dispatcher().Dispatched();
        return std::any_of(all.begin(), all.end(), [id](const auto& m) { return m.id == id; });
    }

    State Enable(TarvikDocument& document, DocMsg command) {
        State state;
        document.OnCommandUpdate(DocMsgId(command), &state);
        return state;
    }

    std::unique_ptr<Vantrel::Recording> recording;
};

TEST_F(DocumentDriver, TheProgressNamesEachBlockOfThePressureChannel) {
    OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    const auto& progress = Zar().Progress().opened();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0]->caption, u"");
    EXPECT_EQ(progress[0]->texts,
              (std::vector<std::u16string>{u"Processing", u"Channel 1, Block 1", u"Channel 1, Block 2",
                                           u"Channel 1, Block 3"}));
    // 7998 ticks: less than 1000 a hundredth, so one step per record, 33, 66 and 100 percent.
    EXPECT_EQ(progress[0]->percents, (std::vector<LONG>{33, 66, 100}));
}

// What the views and the host read of an analysis, each figure written out in full: the region,
// the formulas the host computes, every loop's place and stroke volume, the loops the user marked,
// the relations' fits and a column's summary.
std::vector<std::string> AnalysisSeen(TarvikDocument& document, const std::string& loopsFormula,
                                      const std::string& pvaFormula) {
    std::vector<std::string> seen{loopsFormula, pvaFormula};
    const auto add = [&](const char* what, double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.17g", what, value);
        seen.emplace_back(text);
    };
    const ModelPtr setup = document.FindModel();
    const WordPair start = GetModelParam<ModelParam::AnalysisStart>(setup);
    const WordPair end = GetModelParam<ModelParam::AnalysisEnd>(setup);
    for (const std::uint32_t word : {start.first, start.second, end.first, end.second})
        add("region", word);
    add("exists", GetModelParam<ModelParam::AnalysisExists>(setup));
    TarvikData& data = document.LoopData();
    for (std::int32_t i = 0; !data.GetLoopPosition(i).IsNone(); ++i) {
        const TickPosition at = data.GetLoopPosition(i);
        add("loop at", at.record * 1e9 + at.tick);
        add("SV", data.GetLoopParamValue(LP_SV, i));
    }
    LoopIndexSet marked;
    data.MarkSelectedLoops(marked);
    for (const std::int32_t i : std::set<std::int32_t>(marked.begin(), marked.end()))
        add("marked", i);
    for (std::int32_t r = 0; r < kPvRelationCount; ++r) {
        PvRelationFit fit;
        data.GetRelation(r, &fit);
        for (const double term : fit.terms)
            add("term", term);
        add("r2", fit.rSquared);
    }
    double low = 0, high = 0, mean = 0;
    std::int32_t count = 0;
    data.GetParamStats(LP_Pmax, low, high, mean, count);
    for (const double value : {low, high, mean, static_cast<double>(count)})
        add("Pmax", value);
    return seen;
}

// Cancel stops the loop collection at its first report, whether the Analyze command or an accepted
// Settings dialog started it. The first analysis cancelled leaves none: no region, no formulas. An
// analysis of another stretch cancelled leaves the one before it as it was, with the loops the user
// marked. Neither is followed by a rerun that collects the loops.
struct CancelCase {
    const char* name;
    bool earlier;  // an analysis ran to its end before
    bool settings; // the Settings dialog accepted starts it, else the Analyze command
};

class CancelledAnalysis : public DocumentDriver, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelledAnalysis, CancellingTheProgressLeavesTheEarlierAnalysis) {
    const bool earlier = GetParam().earlier;
    const DocumentUi saved = GetDocumentUi();
    DocumentUi accepting = saved;
    accepting.runSetupDialog = [](HWND__*, TarvikDocument&, const ModelPtr&) { return 1; };
    TarvikDocument& document = OpenWithSetUp();
    Vantrel::AnalysisManager& manager = recordingDocument->analysisManager();
    std::vector<std::string> before;
    if (earlier) {
        ASSERT_TRUE(Analyze());
        manager.runPending();
        document.LoopData().ApplyLoopSelection({2, 5});
        before = AnalysisSeen(document, Formula(u"tarvik"), Formula(u"pva"));
        ASSERT_GT(before.size(), 60u) << "too few loops to tell";
    }
    SetModelParam<ModelParam::AnalysisRegion>(document.FindModel(), kSelectionRegion);
    recordingDocument->setSelection(std::make_pair(HostTickPosition{1, 100}, HostTickPosition{2, 2000}));
    Zar().Progress().cancelAt(1);
    const std::size_t indicators = Zar().Progress().opened().size();
    if (GetParam().settings) {
        SetDocumentUi(accepting);
        document.OnOpenSettings();
        SetDocumentUi(saved);
    } else {
        ASSERT_TRUE(Analyze());
    }
    ASSERT_EQ(Zar().Progress().opened().size(), indicators + 1);
    EXPECT_EQ(Zar().Progress().opened().back()->percents.size(), 1u) << "the collection went on";
    EXPECT_EQ(Dispatched(DocMsgId<DocMsg::ClearAnalysis>()), !earlier);
    const std::size_t opened = Zar().Progress().opened().size();
    manager.runPending();
    EXPECT_EQ(Zar().Progress().opened().size(), opened) << "the loops were collected again after Cancel";
    EXPECT_EQ(Enable(document, DocMsg::ClearAnalysisCommand).enabled, earlier);
    EXPECT_EQ(Enable(document, DocMsg::ReselectCommand).enabled, earlier);
    if (earlier) {
        EXPECT_EQ(AnalysisSeen(document, Formula(u"tarvik"), Formula(u"pva")), before);
    } else {
        EXPECT_FALSE(GetModelParam<ModelParam::AnalysisExists>(document.FindModel()));
        EXPECT_EQ(Formula(u"tarvik"), "") << "the formulas were removed";
    }
}

INSTANTIATE_TEST_SUITE_P(Before, CancelledAnalysis,
                         ::testing::Values(CancelCase{"Nothing", false, false},
                                           CancelCase{"AnAnalysis", true, false},
                                           CancelCase{"NothingSettings", false, true},
                                           CancelCase{"AnAnalysisSettings", true, true}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST_F(DocumentDriver, WithoutAProgressIndicatorTheCollectionIsNeverCancelled) {
    TarvikDocument& document = OpenWithSetUp();
    Zar().Classes().RemoveService(
        (static_cast<DWORD>(Zar().MessageIds().NumberOf(kProgressClassGuid)) << 16) | kProgressClassNumber);
    ASSERT_TRUE(Analyze());
    EXPECT_FALSE(Dispatched(DocMsgId<DocMsg::ClearAnalysis>()));
    EXPECT_TRUE(GetModelParam<ModelParam::AnalysisExists>(document.FindModel()));
    EXPECT_FALSE(document.LoopData().GetLoopPosition(0).IsNone());
}

// A calibration change (here one that reads the loops again) keeps the loops the user selected.
TEST_F(DocumentDriver, ACalibrationChangeKeepsTheSelectedLoops) {
    TarvikDocument& document = OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    document.LoopData().ApplyLoopSelection({2, 5});
    const std::size_t notices = recordingDocument->notices().size();
    EXPECT_TRUE(document.ApplyCalibrationChange([&] {
        document.CollectLoops(0);
        return true;
    }));
    LoopIndexSet selected;
    document.LoopData().MarkSelectedLoops(selected);
    EXPECT_EQ(selected, (LoopIndexSet{2, 5}));
    const auto& after = recordingDocument->notices();
    ASSERT_GT(after.size(), notices);
    EXPECT_EQ(after.back().id, DocMsgId<DocMsg::DocumentChanged>());
    EXPECT_EQ(after.back().payload, 8u);
    recordingDocument->setBusy(true);
    EXPECT_FALSE(document.ApplyCalibrationChange([] { return true; }));
}

TEST_F(DocumentDriver, WithoutASelectionTheRegionIsEmptyAndNothingIsRead) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::AnalysisRegion>(setup, 0);
    ASSERT_TRUE(setup->CommitChange());
    ASSERT_TRUE(Analyze());
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisStart>(setup), (WordPair{0, 0}));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisEnd>(setup), (WordPair{0, 0}));
    EXPECT_TRUE(GetModelParam<ModelParam::AnalysisExists>(setup));
    ASSERT_EQ(Zar().Progress().opened().size(), 1u);
    EXPECT_TRUE(Zar().Progress().opened()[0]->percents.empty()) << "a region without ticks reports nothing";
    EXPECT_FALSE(Enable(document, DocMsg::ClearAnalysisCommand).enabled);
    EXPECT_EQ(document.LoopData().GetLoopPosition(0), TickPosition::None());

    recordingDocument->setSelection(std::make_pair(HostTickPosition{1, 100}, HostTickPosition{1, 2000}));
    ASSERT_TRUE(Analyze());
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisStart>(setup), (WordPair{100, 1}));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisEnd>(setup), (WordPair{2000, 1}));
    for (std::int32_t i = 0; !document.LoopData().GetLoopPosition(i).IsNone(); ++i)
        EXPECT_EQ(document.LoopData().GetLoopPosition(i).record, 1) << "nothing past the region's record";
    EXPECT_TRUE(Enable(document, DocMsg::ClearAnalysisCommand).enabled);
    EXPECT_TRUE(Enable(document, DocMsg::ReselectCommand).enabled);
}

// A channel's unit that the analysed range's start record cannot give (settings naming a record the
// recording lacks) is found at the document's selection; with neither, the unit service's default.
TEST_F(DocumentDriver, AChannelsUnitIsFoundAtTheSelectionWhenTheRangesRecordHasNone) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::AnalysisRegion>(setup, 0);
    SetModelParam<ModelParam::AnalysisStart>(setup, WordPair{0, 9});
    SetModelParam<ModelParam::AnalysisEnd>(setup, WordPair{100, 9});
    ASSERT_TRUE(setup->CommitChange());
    ComPtr<IUnknown> recorded, plain;
    ASSERT_EQ(recordingDocument->data().GetChannelUnit(0, 1, 0, recorded.Put()), S_OK);
    ASSERT_EQ(Zar().Units().GetDefaultConversion(plain.Put()), S_OK);
    ASSERT_TRUE(Ovo::ChannelUnitCache::UnitsDiffer(recorded.Get(), plain.Get()));
    struct Case {
        bool selected;
        IUnknown* expected;
    };
    for (const Case c : {Case{true, recorded.Get()}, Case{false, plain.Get()}}) {
        recordingDocument->setSelection(
            c.selected ? std::optional(std::make_pair(HostTickPosition{1, 100}, HostTickPosition{1, 2000}))
                       : std::nullopt);
        const auto elsewhere = ComPtr<IUnknown>::Adopt(document.FindUnitElsewhere(0, {9, 0}, {9, 100}));
        EXPECT_EQ(static_cast<bool>(elsewhere), c.selected);
        Ovo::ChannelUnitCache& cache = document.GetPressureCalibrator().Cache();
        ASSERT_TRUE(cache.Fetch(0));
        const auto unit = ComPtr<IUnknown>::Adopt(cache.Find(0));
        EXPECT_FALSE(Ovo::ChannelUnitCache::UnitsDiffer(unit.Get(), c.expected)) << c.selected;
    }
}

TEST_F(DocumentDriver, TheAnalyzeItemNamesItsRegionAndEveryItemWaitsWhileTheHostIsBusy) {
    TarvikDocument& document = OpenWithSetUp();
    State analyze = Enable(document, DocMsg::AnalyzeCommand);
    EXPECT_TRUE(analyze.enabled);
    EXPECT_EQ(analyze.text, Ovo::String(u"&Analyze Channel"));
    SetModelParam<ModelParam::AnalysisRegion>(document.FindModel(), 0);
    EXPECT_EQ(Enable(document, DocMsg::AnalyzeCommand).text, Ovo::String(u"&Analyze Selection"));
    document.FindModel()->RollbackChange();
    ASSERT_TRUE(Analyze());
    EXPECT_TRUE(Enable(document, DocMsg::ClearAnalysisCommand).enabled);

    recordingDocument->setBusy(true);
    EXPECT_FALSE(Enable(document, DocMsg::AnalyzeCommand).enabled);
    EXPECT_FALSE(Enable(document, DocMsg::ClearAnalysisCommand).enabled);
    const std::size_t opened = Zar().Progress().opened().size();
    ASSERT_TRUE(Analyze()) << "handled, whatever it did";
    EXPECT_TRUE(recordingDocument->sendMessage(DocMsgId<DocMsg::ClearAnalysis>()));
    EXPECT_EQ(Zar().Progress().opened().size(), opened);
    EXPECT_TRUE(GetModelParam<ModelParam::AnalysisExists>(document.FindModel()));
}

TEST_F(DocumentDriver, TheEcgWarningIsShownOnceAndEndDiastoleComesFromThePressure) {
    TarvikDocument& document = OpenWithSetUp();
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::EndDiastoleSource>(setup, 1);
    SetModelParam<ModelParam::EcgEventSource>(setup, StringPair{Ovo::String(u"ECG"), Ovo::String()});
    ASSERT_TRUE(setup->CommitChange());
    document.OnEcgSourceLost();
    HWND main =
        CreateWindowExW(0, u"Static", u"main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    host->Application().SetMainWindow(main);
    user::Desktop::Current().MessageBoxes().SetDefault(IDOK);
    ASSERT_TRUE(Analyze());
    ASSERT_TRUE(Analyze());
    const auto& shown = user::Desktop::Current().MessageBoxes().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, main) << "owned by the host's main window";
    EXPECT_EQ(shown[0].caption, u"Tarvik");
    EXPECT_EQ(shown[0].text,
              u"An ECG event source that Tarvik was using has gone away.\n\nTarvik will now attempt "
              u"to determine end-diastole using the pressure signal.");
    EXPECT_EQ(shown[0].style, MB_ICONWARNING | MB_OK);
    EXPECT_EQ(GetModelParam<ModelParam::EndDiastoleSource>(setup), 0);
    EXPECT_EQ(Formula(u"tarvik").find("PVEdpDet(ch1"), 25u);
}

// A host that does not read the stored streams before attaching: the document reads them itself,
// once, at attach; a later Analyze keeps the region it fixed.
TEST_F(DocumentDriver, SettingsAreReadOnceAndNeverOverAnOpenChange) {
    Open(*recording);
    recordingDocument->storeStream(0, ReadBytes(kDocumentData / "setup-stream0.bin"));
    recordingDocument->storeStream(1, ReadBytes(kDocumentData / "setup-stream1.bin"));
    recordingDocument->setReadsSettingsAtOpening(false);
    TarvikDocument& document = OpenModule();
    EXPECT_EQ(recordingDocument->settingsReads(), 2);
    EXPECT_TRUE(document.SettingsLoaded());
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(document.FindModel()), 1u);
    ASSERT_TRUE(Analyze());
    EXPECT_EQ(recordingDocument->settingsReads(), 2);
    EXPECT_TRUE(GetModelParam<ModelParam::AnalysisExists>(document.FindModel()));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisEnd>(document.FindModel()), (WordPair{2666, 2}));
    recordingDocument->closeModuleDocument();

    OpenWithSetUp();
    EXPECT_EQ(recordingDocument->settingsReads(), 2) << "read by the host before attach, not again at attach";
}

TEST_F(DocumentDriver, ReanalysisRequestsAreAnsweredLaterFromTheHostsQueue) {
    OpenWithSetUp();
    Vantrel::AnalysisManager& manager = recordingDocument->analysisManager();
    ASSERT_EQ(manager.clients().size(), 1u);
    EXPECT_EQ(manager.clients()[0].name, u"Tarvik");
    EXPECT_EQ(manager.clients()[0].displayText, u"Tarvik");
    EXPECT_TRUE(manager.clients()[0].settings[0] && manager.clients()[0].settings[1]);
    EXPECT_TRUE(manager.clients()[0].loading[0]) << "the host read the stream before attach";

    ASSERT_TRUE(Analyze());
    EXPECT_GE(manager.clients()[0].runsAsked, 1);
    EXPECT_EQ(manager.pending(), 1u) << "asked, not yet answered";
    EXPECT_EQ(Zar().Progress().opened().size(), 1u);
    EXPECT_EQ(manager.runPending(), 1);
    EXPECT_EQ(Zar().Progress().opened().size(), 1u) << "the rerun read the loops just read again";
    EXPECT_EQ(manager.pending(), 0u) << "a rerun asks for no further rerun";
    const auto& notices = recordingDocument->notices();
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(),
                            [](const auto& n) { return n.id == DocMsgId<DocMsg::DocumentRecalibrated>(); }));

    manager.setActive(0, false);
    manager.requestClear(0);
    manager.runPending();
    EXPECT_EQ(Zar().Progress().opened().size(), 1u) << "an inactive client cleared or collected";
    manager.setActive(0, true);
    manager.requestRegion(0, 4);
    manager.requestClear(0);
    manager.runPending();
    EXPECT_EQ(manager.clients()[0].regionItem, 4);
    EXPECT_EQ(manager.clients()[0].regionEnd.record, 2);
    EXPECT_FALSE(GetModelParam<ModelParam::AnalysisExists>(
        dynamic_cast<TarvikDocument*>(recordingDocument->moduleDocument())->FindModel()));
}

// The rerun a completed analysis asks for finds the loops it read: they are read again only when
// something changed between the two, or when the host asks for a rerun itself; hiding the loop markers
// changes nothing they are read from. Read
// again or not, the loops are those a fresh collection of the state reads, and the host hears that
// the calibrations were applied.
TEST_F(DocumentDriver, ARerunReadsTheLoopsAgainOnlyAfterAChange) {
    struct Case {
        const char* name;
        std::function<void(TarvikDocument&, Vantrel::AnalysisManager&)> between;
        bool readAgain;
    };
    const Case cases[] = {
        {"nothing changed", [](TarvikDocument&, Vantrel::AnalysisManager&) {}, false},
        {"a setting the analysis reads",
         [](TarvikDocument& document, Vantrel::AnalysisManager&) {
             SetModelParam<ModelParam::PeakMinHeight>(
                 document.FindModel(), GetModelParam<ModelParam::PeakMinHeight>(document.FindModel()) * 2.0);
             document.FindModel()->CommitChange();
         },
         true},
        {"a rerun the host asks for once the document's was answered",
         [](TarvikDocument&, Vantrel::AnalysisManager& manager) {
             manager.runPending();
             manager.RequestRun(0);
         },
         true},
        {"the host computed the loops afresh",
         [](TarvikDocument& document, Vantrel::AnalysisManager&) { document.OnDataRecalculated(0); }, true},
        {"settings being loaded",
         [](TarvikDocument& document, Vantrel::AnalysisManager&) {
             document.SetLoading(true);
             document.SetLoading(false);
         },
         true},
        {"the loop markers hidden once the rerun was answered",
         [](TarvikDocument& document, Vantrel::AnalysisManager& manager) {
             manager.runPending();
             ASSERT_EQ(document.OnToggleEventMarkers(), S_OK);
             ASSERT_FALSE(GetModelParam<ModelParam::ShowLoopMarkers>(document.FindModel()));
         },
         false},
        {"online analysis switched on, which collects at once",
         [](TarvikDocument& document, Vantrel::AnalysisManager&) {
             ASSERT_EQ(document.OnToggleOnlineMode(), S_OK);
             ASSERT_TRUE(GetModelParam<ModelParam::OnlineAnalysis>(document.FindModel()));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarvikDocument& document = OpenWithSetUp();
        Vantrel::AnalysisManager& manager = recordingDocument->analysisManager();
        manager.runPending(); // the rerun the settings' load asked for
        ASSERT_TRUE(Analyze());
        c.between(document, manager);
        const std::size_t read = Zar().Progress().opened().size();
        const auto recalibrated = [this] {
            const auto& notices = recordingDocument->notices();
            return std::count_if(notices.begin(), notices.end(), [](const auto& n) {
                return n.id == DocMsgId<DocMsg::DocumentRecalibrated>();
            });
        };
        const auto told = recalibrated();
        manager.runPending();
        EXPECT_EQ(Zar().Progress().opened().size(), read + (c.readAgain ? 1 : 0));
        EXPECT_EQ(recalibrated(), told + 1) << "the host was not told of the rerun";
        const std::vector<std::string> seen = AnalysisSeen(document, Formula(u"tarvik"), Formula(u"pva"));
        ASSERT_GT(seen.size(), 60u) << "too few loops to tell";
        document.UpdateAnalysis(true);
        EXPECT_EQ(AnalysisSeen(document, Formula(u"tarvik"), Formula(u"pva")), seen)
            << "the loops differ from those read afresh";
        recordingDocument->closeModuleDocument();
    }
}

TEST_F(DocumentDriver, ReselectSelectsTheRegionInBothChannels) {
    OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    ASSERT_TRUE(recordingDocument->sendMessage(DocMsgId<DocMsg::ReselectAnalyzedRegion>()));
    const auto& calls = recordingDocument->viewCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].slot, 17);
    EXPECT_EQ(calls[1].slot, 29);
    EXPECT_EQ(calls[1].start.record, 0);
    EXPECT_EQ(calls[1].end.record, 2);
    EXPECT_EQ(calls[1].end.tick, 2666);
    EXPECT_EQ(calls[2].slot, 20);
    EXPECT_EQ(calls[2].channel, 0);
    EXPECT_EQ(calls[2].range[0], 32000.0);
    EXPECT_EQ(calls[2].range[1], -32000.0);
    EXPECT_EQ(calls[4].channel, 1);
}

// A channel given a unit conversion by the host is read through it by the analysis ("chN" of the
// host's engine): the loop data's values are those the channel shows, and the display scaling leaves
// them as they are, where applying the conversion again would calibrate them twice. The inverse
// scaling follows the host's line (value - offset) / scale.
TEST_F(DocumentDriver, TheAnalysisReadsTheChannelAsShownAndTheDisplayLeavesItsValues) {
    TarvikDocument& document = OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    const double recorded = document.LoopData().GetLoopParamValue(LP_Pmax, 0);
    UnitRawInfo raw;
    const auto text = [](const char16_t* t) { return ComPtr<IAutoOvoString>::Adopt(Vantrel::MakeString(t)); };
    ComPtr<IUnknown> line;
    ASSERT_EQ(Zar().Units().MakeTwoPointConversion(
                  0, &raw, text(u"mmHg").Get(), text(u"0").Get(), text(u"1").Get(), text(u"0.5").Get(),
                  text(u"2.5").Get(), text(u"mmHg").Get(), 1, 1, 0, line.Put(), nullptr, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(recordingDocument->data().applyUnit(0, line.Get()), S_OK);
    ASSERT_TRUE(Analyze());
    // The host's line: 2 * p + 0.5.
    EXPECT_NEAR(document.LoopData().GetLoopParamValue(LP_Pmax, 0), 2.0 * recorded + 0.5, 1e-4 * recorded);
    double value = 1.0;
    document.ApplyChannelScaling(0, value);
    EXPECT_DOUBLE_EQ(value, 1.0);
    value = 2.5;
    document.ApplyInverseChannelScaling(0, value);
    EXPECT_DOUBLE_EQ(value, 1.0);
    const auto scales =
        ComPtr<IUnknown>(document.Identity()).Query<ITarvikDocInterface>(IID_ITarvikDocInterface);
    ASSERT_TRUE(scales);
    double scale = 0.0;
    EXPECT_EQ(scales->GetPressureScale(0, &scale), S_OK);
    EXPECT_DOUBLE_EQ(scale, 1.0) << "the channel calculation reads the loops as shown too";
    EXPECT_EQ(scales->GetVolumeScale(0, &scale), S_OK);
    EXPECT_DOUBLE_EQ(scale, 1.0);
}

// Settings that keep an applied calibration, loaded with the recording: the host's analysis manager
// answers the rerun the load asks for, which gives the volume channel the calibration before the
// analysis, as it was when the settings were saved.
TEST_F(DocumentDriver, LoadedSettingsPutTheirCalibrationsOnTheChannelsBeforeTheAnalysis) {
    TarvikDocument& calibrated = OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    const double recorded = calibrated.LoopData().GetLoopParamValue(LP_Vmax, 0);
    ASSERT_EQ(calibrated.OnApplySalineCalibration(10e-6), S_OK);
    const double saved = calibrated.LoopData().GetLoopParamValue(LP_Vmax, 0);
    EXPECT_NEAR(saved, recorded - 10.0, 1e-3) << "microlitres";
    ASSERT_EQ(recordingDocument->saveSettings(), S_OK);
    std::vector<BYTE> streams[2] = {*recordingDocument->storedStream(0), *recordingDocument->storedStream(1)};
    recordingDocument->closeModuleDocument();

    Open(*recording);
    recordingDocument->storeStream(0, streams[0]);
    recordingDocument->storeStream(1, streams[1]);
    TarvikDocument& reloaded = OpenModule();
    EXPECT_EQ(recordingDocument->analysisManager().pending(), 1u) << "the load asked for a rerun";
    EXPECT_EQ(recordingDocument->runAnalysisQueue(), 1);
    EXPECT_NE(recordingDocument->data().appliedUnit(1), nullptr);
    ASSERT_TRUE(Analyze());
    EXPECT_NEAR(reloaded.LoopData().GetLoopParamValue(LP_Vmax, 0), saved, 1e-4);
}

// The user leaves loops out; a rerun the analysis manager answers later collects the loops again and
// marks them out again: the fits are made without them, as before the rerun, not over every loop.
TEST_F(DocumentDriver, ARerunFitsTheRelationsWithoutTheLoopsTheUserLeftOut) {
    PvSim::SimParams params = PvSim::SimParams::occlusionPreset();
    params.pressureNoise = 1.5; // mmHg: the loops' points scatter, so that leaving some out moves the fits
    params.volumeNoise = 0.4;   // µL
    params.seed = 7;
    recording = std::make_unique<Vantrel::Recording>(PvSim::simulate(params).recording);
    TarvikDocument& document = OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    recordingDocument->runAnalysisQueue(); // the rerun Analyze asked for
    double b = 0, all = 0, r2 = 0;
    ASSERT_TRUE(document.LoopData().FitLinearESPVR(b, all, r2));
    const ModelPtr loopView = document.GetModel(kLoopViewModel);
    SetModelParam<ModelParam::LoopInclusion>(loopView, IntSet{2, 3, 20, 21, 22, 40, 41});
    loopView->CommitChange();
    double some = 0;
    ASSERT_TRUE(document.LoopData().FitLinearESPVR(b, some, r2));
    ASSERT_GT(std::fabs(some - all), 1e-4 * std::fabs(all)) << "the loops left out move the ESPVR";
    // The loops left out are no input of the analysis: leaving them out asks for no rerun (one would
    // read every loop again on each click in the loop view's list). A rerun for another reason keeps
    // them out.
    EXPECT_EQ(recordingDocument->runAnalysisQueue(), 0) << "loops left out ask for no rerun";
    const std::size_t read = Zar().Progress().opened().size();
    document.RecalibrateAndReanalyse();
    ASSERT_EQ(Zar().Progress().opened().size(), read + 1) << "the rerun did not read the loops";
    // Choosing the current loop changes no input of the analysis: it asks for no rerun (one would
    // read every loop again on each click).
    SetModelParam<ModelParam::SelectedLoop>(document.FindModel(), 5);
    document.FindModel()->CommitChange();
    EXPECT_EQ(recordingDocument->runAnalysisQueue(), 0) << "a current loop asks for no rerun";
    double rerun = 0;
    ASSERT_TRUE(document.LoopData().FitLinearESPVR(b, rerun, r2));
    EXPECT_DOUBLE_EQ(rerun, some);
}

TEST_F(DocumentDriver, UnitsReachRecordedChannelsAtOnceAndComputedChannelsByMessage) {
    TarvikDocument& document = OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    const ModelPtr pressure = document.GetModel(kPressureModel);
    SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 0.0);
    SetModelParam<ModelParam::PressureFirstKnown>(pressure, 0.0);
    SetModelParam<ModelParam::PressureSecondRecorded>(pressure, 1.0);
    SetModelParam<ModelParam::PressureSecondKnown>(pressure, 100.0);
    SetModelParam<ModelParam::ApplyPressureCalibration>(pressure, true);
    Vantrel::VirtualChannelDocument& data = recordingDocument->data();
    ASSERT_TRUE(pressure->CommitChange()); // the document applies a calibration the model says applies
    ASSERT_NE(data.appliedUnit(0), nullptr) << "a recorded channel takes the unit at once";
    EXPECT_FALSE(UpdateChannelUnits(document.GetPressureCalibrator(), &data, 0, document)) << "shown already";
    EXPECT_FALSE(UpdateChannelUnits(document.GetPressureCalibrator(), &data,
                                    static_cast<std::int32_t>(0x80000000), document));

    const LONG tarvik = static_cast<LONG>(data.channel(u"tarvik")->ref.channel);
    ASSERT_TRUE(UpdateChannelUnits(document.GetPressureCalibrator(), &data, tarvik, document));
    EXPECT_EQ(recordingDocument->unitChanges(), 1) << "a computed channel gets a unit-change message";
    EXPECT_TRUE(Dispatched(kUnitChangeMessage));
    ComPtr<IUnknown> unit;
    ASSERT_EQ(data.GetChannelUnit(tarvik, 0, 0, unit.Put()), S_OK);
    UnitScalingInfo scaling;
    unit.Query<IUnitConversion>(IID_IUnitConversion)->GetConversionInfo(nullptr, nullptr, &scaling, nullptr);
    EXPECT_NE(scaling.hasScaling, 0);
    EXPECT_DOUBLE_EQ(scaling.scale, 100.0) << "the line through the message's two points";
}

// The channels the analysis reads do not depend on it (the set-up keeps them); the module's own
// channels and a channel computed from them do.
TEST_F(DocumentDriver, OnlyChannelsComputedFromTheAnalysisDependOnIt) {
    TarvikDocument& document = OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    Vantrel::VirtualChannelDocument& data = recordingDocument->data();
    for (std::uint32_t recorded : {0u, 1u, 2u})
        EXPECT_FALSE(document.IsChannelFlaggedAtPosition(recorded, 0xC0000000)) << recorded;
    EXPECT_FALSE(document.IsChannelFlaggedAtPosition(0x80000000, 0xC0000000));
    EXPECT_FALSE(document.IsChannelFlaggedAtPosition(40, 0xC0000000)) << "no such channel";
    const LONG loops = static_cast<LONG>(data.channel(u"tarvik")->ref.channel);
    EXPECT_TRUE(document.IsChannelFlaggedAtPosition(static_cast<std::uint32_t>(loops), 0xC0000000));
    ASSERT_EQ(data.defineChannel(u"sw", u"Stroke work", u"TarvikParamSelector(tarvik, 1, 1, 1)"), S_OK);
    ASSERT_EQ(data.defineChannel(u"peaks", u"Pressure peaks", u"CMPeakDet(ch1, 20, 0)"), S_OK);
    EXPECT_TRUE(document.IsChannelFlaggedAtPosition(data.channel(u"sw")->ref.channel, 0xC0000000));
    EXPECT_FALSE(document.IsChannelFlaggedAtPosition(data.channel(u"peaks")->ref.channel, 0xC0000000));
    const ModelPtr setup = document.FindModel();
    SetModelParam<ModelParam::PeakMinHeight>(setup, 25.0);
    EXPECT_TRUE(setup->CommitChange()) << "the analysed channels may stay in the set-up";
    data.failCalculationSources(true);
    EXPECT_TRUE(document.IsChannelFlaggedAtPosition(1, 0xC0000000)) << "the host cannot tell its sources";
}

TEST_F(DocumentDriver, NotificationsForAnotherDocumentChangeNothing) {
    Open(*recording);
    recordingDocument->setReadsSettingsAtOpening(false);
    TarvikDocument& document = OpenModule();
    const auto observer = ComPtr<IUnknown>(document.Identity()).Query<IObserver>(IID_IObserver);
    const DWORD other[] = {99, 0};
    const std::size_t clients = recordingDocument->analysisManager().clients().size();
    const std::size_t requests = Zar().Views().Requests().size();
    const int notices = Zar().CommandUI().StateChangeNotices();
    observer->Notify(nullptr, kHostDocumentAttached, 0, reinterpret_cast<ULONG_PTR>(other));
    observer->Notify(nullptr, kHostDocumentStateChanged, 0, reinterpret_cast<ULONG_PTR>(other));
    EXPECT_EQ(recordingDocument->analysisManager().clients().size(), clients);
    EXPECT_EQ(Zar().Views().Requests().size(), requests);
    EXPECT_EQ(Zar().CommandUI().StateChangeNotices(), notices);
}

// The attach notification gives the host the document's command handler for the actions of its
// views.
TEST_F(DocumentDriver, AttachingRegistersTheDocumentsViewActions) {
    TarvikDocument& document = OpenWithSetUp();
    const auto& requests = Zar().Views().Requests();
    const auto registered =
        std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.slot == 15; });
    ASSERT_NE(registered, requests.end());
    EXPECT_EQ(registered->values[0], ULONG_PTR{0x80010020});
    const auto handler = QueryInterfacePtr<ICAFCommandHandler>(document.Identity(), IID_ICAFCommandHandler);
    EXPECT_EQ(registered->values[1], reinterpret_cast<ULONG_PTR>(handler.Get()));
    EXPECT_EQ(registered->values[2], reinterpret_cast<ULONG_PTR>(document.HostDocumentObject()));
}

// After loops are collected the host redraws its views when a channel draws the loop events (here
// the user's own drawing of them on channel 2).
TEST_F(DocumentDriver, TheViewsAreRedrawnWhenAChannelDrawsTheLoops) {
    TarvikDocument& document = OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    int before = recordingDocument->redraws();
    ASSERT_TRUE(Analyze());
    EXPECT_EQ(recordingDocument->redraws(), before) << "no channel draws them";
    EventDrawLink link{document.LoopData().GetVChanData().GetChannelRef(VChanData::Loops), 0, 0};
    ASSERT_EQ(recordingDocument->data().LinkEvents(0, 2, 0xC0000000, &link), S_OK);
    before = recordingDocument->redraws();
    ASSERT_TRUE(Analyze());
    EXPECT_GT(recordingDocument->redraws(), before);
}

// The loop events drawn on the pressure channel, read as one stream; two series with the same
// ticks give the first series' event first.
TEST_F(DocumentDriver, TheMergedReaderReadsTheSeriesDrawnOnAChannelInOrder) {
    OpenWithSetUp();
    ASSERT_TRUE(Analyze());
    Vantrel::VirtualChannelDocument& data = recordingDocument->data();
    const VirtualChannelRef second = data.channel(u"pveventwithoutvp")->ref;
    const EventDrawLink link{second, kEventDrawLoopMarkers, 0};
    ASSERT_EQ(data.LinkEvents(0, 0, kEventLinkFlags, &link), S_OK);
    MergedEventReader reader(static_cast<IDocumentData*>(&data), 1, 100, 0, 0xC0000000);
    ASSERT_EQ(reader.SourceCount(), 2u);
    std::vector<std::uint8_t> event;
    std::int32_t last = -1;
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(reader.Next(event), S_OK);
        const auto head = ReadEventRecord<EventRecord>(event.data());
        EXPECT_GE(head.tick, 100);
        EXPECT_GE(head.tick, last);
        ComPtr<IEnumEventEx> source;
        std::int32_t index = -1;
        EXPECT_EQ(reader.CurrentSource(source.Put(), &index), S_OK);
        EXPECT_EQ(index, i % 2) << "ties go to the first series";
        last = head.tick;
    }
    MergedEventReader nothing(static_cast<IDocumentData*>(&data), 0, 0, 2, 0xC0000000);
    EXPECT_EQ(nothing.Next(event), S_FALSE);
    ComPtr<IEnumEventEx> source;
    std::int32_t index = 5;
    EXPECT_EQ(nothing.CurrentSource(source.Put(), &index), S_OK);
    EXPECT_FALSE(source);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FormatRangeText(Ovo::String(u"1"), Ovo::String(u"3"), Ovo::String(u"2"), Ovo::String(u"4"),
                              Ovo::String(u"mL")),
              Ovo::String(u"1->3;2->4\nmL"));
}

int gSetupAnswer = 1;
int gHoldsDuringDialog = -1;
const Vantrel::RecordingDocument* gHolder = nullptr;

int AnswerSetup(HWND__*, TarvikDocument&, const ModelPtr&) {
    gHoldsDuringDialog = gHolder->stateHolds().alive;
    return gSetupAnswer;
}

// An accepted set-up is applied while the host's state is held, and the hold goes with the handler; a
// cancelled one takes no hold.
TEST_F(DocumentDriver, AnAcceptedSetUpIsAppliedUnderAHoldOfTheHostsState) {
    TarvikDocument& document = OpenWithSetUp();
    const DocumentUi saved = GetDocumentUi();
    DocumentUi ui = saved;
    ui.runSetupDialog = &AnswerSetup;
    SetDocumentUi(ui);
    gHolder = recordingDocument.Get();
    for (const int answer : {2, 1}) {
        gSetupAnswer = answer;
        const int taken = recordingDocument->stateHolds().taken;
        document.OnOpenSettings();
        EXPECT_EQ(gHoldsDuringDialog, 0) << "none while the user chooses";
        EXPECT_EQ(recordingDocument->stateHolds().taken - taken, answer == 1 ? 1 : 0) << answer;
        EXPECT_EQ(recordingDocument->stateHolds().alive, 0) << answer;
    }
    SetDocumentUi(saved);
    gHolder = nullptr;
}

} // namespace
