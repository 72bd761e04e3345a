// The analysis driver on the bundled occlusion sample: the document opened with the golden set-up
// settings runs AnalyzeTarvikNow, writes its formula texts into the host's virtual channels and
// collects the loops vantrel prints, offline and while the host samples.

#include <cmath>
#include <tuple>

#include "analysis/TarvikEvent.h"
#include "host/sampling/Devices.h"
#include "platform/user/Desktop.h"
#include "platform/vantrel/EventRecords.h"
#include "tests/document/RecordingFixture.h"

namespace {

using namespace Tarvik;
using TarvikTest::kDocumentData;
using TarvikTest::ReadBytes;

constexpr std::string_view kAnalyzer =
    "TarvikAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, "
    "2147483647, 2147483647), 0, 0, 2147483647, 2147483647)";

// The loops of the loop data: record, tick and stroke volume of each included loop.
struct Loop {
    std::int32_t record;
    std::int32_t tick;
    double strokeVolume;
    friend bool operator==(const Loop&, const Loop&) = default;
};

std::vector<Loop> LoopsOf(TarvikData& data) {
    std::vector<Loop> loops;
    for (std::int32_t i = 0;; ++i) {
        const TickPosition at = data.GetLoopPosition(i);
        if (at.IsNone())
            return loops;
        loops.push_back({at.record, at.tick, data.GetLoopParamValue(3, i)});
    }
}

class DocumentAnalysis : public TarvikTest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        recording = TarvikTest::ImportSample("mouse-occlusion");
    }

    TarvikDocument& OpenWithSetUp(Vantrel::Recording& target) {
        Open(target);
        recordingDocument->storeStream(0, ReadBytes(kDocumentData / "setup-stream0.bin"));
        recordingDocument->storeStream(1, ReadBytes(kDocumentData / "setup-stream1.bin"));
        return OpenModule();
    }

    // The notices of message 33 with their flags.
    std::vector<std::uint32_t> ChangeNotices() {
        std::vector<std::uint32_t> flags;
        for (const auto& notice : recordingDocument->notices())
            if (notice.id == DocMsgId<DocMsg::DocumentChanged>())
                flags.push_back(static_cast<std::uint32_t>(notice.payload));
        return flags;
    }

    // What vantrel prints: the loops of the "tarvik" channel as the host's engine computes them, with
    // their stroke volumes through the module's selector: (record, tick, stroke volume).
    std::vector<std::tuple<std::int32_t, std::int32_t, double>> VantrelLoops() {
        Vantrel::VirtualChannelDocument& data = recordingDocument->data();
        const Vantrel::Calculation selector = data.compile(u"TarvikParamSelector(tarvik, 3, 1, 1)");
        std::vector<std::tuple<std::int32_t, std::int32_t, double>> loops;
        for (std::int32_t r = 0; r < recording->recordCount(); ++r) {
            const Vantrel::EventBytes events = data.channel(u"tarvik")->calculation->events(r);
            const Vantrel::EventBytes values = selector.events(r);
            for (std::size_t i = 0; i < events.size() / kLoopEventBytes; ++i) {
                const auto e = ReadEventRecord<LoopEventHead>(events.data() + i * kLoopEventBytes);
                if (e.state != LoopEventHead::LastInBlock)
                    loops.emplace_back(
                        r, e.tick,
                        ReadEventRecord<EventRecord>(values.data() + i * sizeof(EventRecord)).value);
            }
        }
        return loops;
    }

    // The loops AnalyzeTarvikNow finds in the target, the module's document closed again.
    std::vector<Loop> AnalysedLoops(Vantrel::Recording& target) {
        TarvikDocument& document = OpenWithSetUp(target);
        EXPECT_TRUE(recordingDocument->sendMessage(DocMsgId<DocMsg::AnalyzeNow>()));
        std::vector<Loop> loops = LoopsOf(document.LoopData());
        recordingDocument->closeModuleDocument();
        return loops;
    }
    // The module's document on the target analysing while the host samples into it.
    TarvikDocument& OpenOnline(Vantrel::Recording& target) {
        TarvikDocument& document = OpenWithSetUp(target);
        const ModelPtr setup = document.FindModel();
        SetModelParam<ModelParam::OnlineAnalysis>(setup, true);
        EXPECT_TRUE(setup->CommitChange());
        EXPECT_TRUE(recordingDocument->sendMessage(DocMsgId<DocMsg::AnalyzeNow>()));
        recordingDocument->notifyDataChanged(); // the host re-registers the online sink
        return document;
    }
    // Appends the source's samples to the record being sampled, 250 at a time.
    static void AppendInBlocks(Vantrel::Recording& sampled, const Vantrel::Record& source) {
        constexpr std::size_t kBlock = 250;
        for (std::size_t first = 0; first < static_cast<std::size_t>(source.tickCount()); first += kBlock) {
            std::vector<std::vector<float>> block;
            for (std::size_t c = 0; c < sampled.channelCount(); ++c) {
                const auto samples = source.samples(c);
                const std::size_t end = std::min(first + kBlock, samples.size());
                block.emplace_back(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                   samples.begin() + static_cast<std::ptrdiff_t>(end));
            }
            sampled.appendBlock(block);
        }
    }

    std::unique_ptr<Vantrel::Recording> recording;
};

TEST_F(DocumentAnalysis, AnalyzeWritesTheFormulasAndCollectsTheLoopsVantrelPrints) {
    TarvikDocument& document = OpenWithSetUp(*recording);
    ASSERT_TRUE(recordingDocument->sendMessage(DocMsgId<DocMsg::AnalyzeNow>()));

    EXPECT_EQ(Formula(u"tarvik"), kAnalyzer);
    EXPECT_EQ(Formula(u"pvvolumewithoutvp"), "ch(2, \"base\")") << "the volume channel's unit was fetched";
    std::string onVirtual(kAnalyzer);
    onVirtual.replace(onVirtual.find("ch2"), 3, "pvvolumewithoutvp");
    EXPECT_EQ(Formula(u"pveventwithoutvp"), onVirtual);
    const std::string pva = Formula(u"pva");
    EXPECT_EQ(pva.rfind("PVACalc(tarvik, 0, 1, ", 0), 0u)
        << pva << ": the fitted linear ESPVR and exponential EDPVR";
    EXPECT_NE(pva, "PVACalc(tarvik, -1 , 0, 0, 0, 0, 0, 0, 0)");

    const auto printed = VantrelLoops();
    const std::vector<Loop> loops = LoopsOf(document.LoopData());
    ASSERT_EQ(loops.size(), printed.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        EXPECT_EQ(loops[i].record, std::get<0>(printed[i])) << i;
        EXPECT_EQ(loops[i].tick, std::get<1>(printed[i])) << i;
        EXPECT_EQ(loops[i].strokeVolume, std::get<2>(printed[i])) << i;
    }
    const std::vector<std::uint32_t> notices = ChangeNotices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.front() & (kAnalysisUpdated | kLoopListRebuilt | kInclusionApplied),
              kAnalysisUpdated | kLoopListRebuilt | kInclusionApplied);
    EXPECT_EQ(document.ChangeFlagsWord(), 0u) << "sent and cleared";
    const auto& progress = Zar().Progress().opened();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0]->texts, (std::vector<std::u16string>{u"Processing", u"Channel 1, Block 1"}));
    EXPECT_EQ(progress[0]->percents.back(), 100);
    EXPECT_TRUE(progress[0]->closed);
}

// Sampled block by block into an empty recording with online analysis on, the loops arrive as the
// data do, and are those the complete recording gives.
TEST_F(DocumentAnalysis, SampledOnlineInBlocksTheSameLoopsArrive) {
    const std::vector<Loop> expected = AnalysedLoops(*recording);

    Vantrel::Recording sampled(recording->channels());
    TarvikDocument& document = OpenOnline(sampled);

    const Vantrel::Record& source = recording->record(0);
    sampled.startSampling(1.0 / source.sampleRate());
    AppendInBlocks(sampled, source);
    const std::size_t whileSampling = LoopsOf(document.LoopData()).size();
    sampled.stopSampling();

    EXPECT_GT(whileSampling, expected.size() / 2) << "loops were read as the data arrived";
    EXPECT_EQ(LoopsOf(document.LoopData()), expected);
    recordingDocument->closeModuleDocument();
    recordingDocument.Reset(); // before the recording it reads
}

// A second sampling run goes on from where the loop events were read: the analysis is not brought up
// again although the first run found no loops, and the loops of the new record are read once, as the
// same two records give analysed afterwards.
TEST_F(DocumentAnalysis, ASecondSamplingRunReadsOnFromItsOwnRecord) {
    const Vantrel::Record& beating = recording->record(0);
    std::vector<std::vector<float>> level;
    for (std::size_t c = 0; c < recording->channelCount(); ++c)
        level.emplace_back(static_cast<std::size_t>(beating.tickCount()), 10.0f);
    const Vantrel::Record flat(beating.tickPeriod(), level);
    Vantrel::Recording both(recording->channels());
    both.addRecord(flat);
    both.addRecord(beating);
    const std::vector<Loop> expected = AnalysedLoops(both);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(expected.front().record, 1);

    Vantrel::Recording sampled(recording->channels());
    TarvikDocument& document = OpenOnline(sampled);
    EXPECT_EQ(document.LoopData().StoredPosition().record, TarvikData::kNoStoredRecord);
    sampled.startSampling(beating.tickPeriod());
    AppendInBlocks(sampled, flat);
    sampled.stopSampling();
    EXPECT_TRUE(LoopsOf(document.LoopData()).empty());
    EXPECT_EQ(document.LoopData().StoredPosition(), (TickPosition{0, 0}));

    const int analysed = recordingDocument->data().dataEnds();
    sampled.startSampling(beating.tickPeriod());
    EXPECT_EQ(recordingDocument->data().dataEnds(), analysed) << "the analysis was not written again";
    EXPECT_EQ(document.LoopData().StoredPosition(), (TickPosition{1, 0}));
    AppendInBlocks(sampled, beating);
    sampled.stopSampling();
    EXPECT_EQ(LoopsOf(document.LoopData()), expected);
    recordingDocument->closeModuleDocument();
    recordingDocument.Reset();
}

// Sampled from a device on the window layer's clock with online analysis on, the loops are those the
// same samples give analysed afterwards: the simulated catheter with noise and an occlusion switched
// on midway, and the sample replayed at 10x.
TEST_F(DocumentAnalysis, LoopsSampledFromADeviceAreThoseOfTheSameSamplesAnalysedAfterwards) {
    struct Case {
        const char* device;
        int milliseconds;  // of sampling
        std::size_t loops; // at least
    };
    for (const Case& c : {Case{"catheter:noise=0.3", 6000, 40}, Case{"replay:10x:sample", 800, 60}}) {
        SCOPED_TRACE(c.device);
        const Vantrel::DeviceSpec spec = Vantrel::parseDeviceSpec(c.device);
        std::unique_ptr<Vantrel::SampleFeed> feed =
            Vantrel::makeFeed(spec, std::make_shared<const Vantrel::Recording>(*recording));
        Vantrel::Recording live(feed->channels());
        TarvikDocument& document = OpenWithSetUp(live);
        const ModelPtr setup = document.FindModel();
        SetModelParam<ModelParam::OnlineAnalysis>(setup, true);
        ASSERT_TRUE(setup->CommitChange());
        ASSERT_TRUE(recordingDocument->sendMessage(DocMsgId<DocMsg::AnalyzeNow>()));
        recordingDocument->notifyDataChanged();
        recordingDocument->setDevice(std::move(feed), spec.speed, 50);
        auto* catheter =
            dynamic_cast<Vantrel::CatheterFeed*>(&recordingDocument->controller().Device()->Feed());

        ASSERT_EQ(recordingDocument->controller().Start(), S_OK);
        std::size_t whileSampling = 0;
        for (int t = 50; t <= c.milliseconds; t += 50) {
            user::Desktop::Current().Advance(50);
            if (catheter != nullptr && t == c.milliseconds / 3)
                catheter->setOccluded(true);
            if (t == c.milliseconds / 2)
                whileSampling = LoopsOf(document.LoopData()).size();
        }
        ASSERT_EQ(recordingDocument->controller().Pause(), S_OK);
        const std::vector<Loop> online = LoopsOf(document.LoopData());
        recordingDocument->closeModuleDocument();
        recordingDocument.Reset();

        Vantrel::Recording copy(live.channels());
        copy.addRecord(live.record(0));
        TarvikDocument& offline = OpenWithSetUp(copy);
        ASSERT_TRUE(recordingDocument->sendMessage(DocMsgId<DocMsg::AnalyzeNow>()));
        EXPECT_EQ(online, LoopsOf(offline.LoopData()));
        EXPECT_GE(online.size(), c.loops);
        EXPECT_GT(whileSampling, 0u) << "loops arrived while the device sampled";
        EXPECT_LT(whileSampling, online.size());
        recordingDocument->closeModuleDocument();
        recordingDocument.Reset();
    }
}

} // namespace
