/*
 * Tests how a document adds computed channels to a recording: formulas are assigned to named
 * channels, evaluated when events are read, and the events kept for later readers. The fixture
 * supplies a short sine recording and helpers that create a channel, assign a formula and read its
 * events, in that order. Two fake calculation classes stand beside them, and the log of one tells
 * a fresh computation from kept events. Dropping, refreshing, releasing and removing a channel are
 * checked for what they leave behind. A separate test runs the module's analyser over synthetic
 * rectangular loops, and the last one checks how units enter a formula.
 */
#include "host/engine/VirtualChannelDocument.h"

#include "analysis/CalcEnumClasses.h"
#include "analysis/OvoEventBase.h"
#include "analysis/TarvikData.h"
#include "analysis/VChanData.h"
#include "core/String.h"
#include "host/engine/CalcClassCatalog.h"
#include "host/engine/CalcObject.h"
#include "host/engine/ChannelObject.h"
#include "host/framework/UnitConversion.h"
#include "platform/vantrel/IOnlineDataSink.h"
#include "tests/support/FakeCalcClass.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

namespace Vantrel {
namespace {

constexpr DWORD kVirtualSource = kEventSourceFlag | kEventSourceVirtual;

BSTR Bstr(const char* text) {
    return Ovo::String(text).AllocBSTR();
}

/// ch1: sin(30 t) at 1000 Hz over 3 s (host peaks every 209.44 ticks from tick 52); ch2: zeros.
class VirtualChannelDocumentTest : public ::testing::Test {
protected:
    VirtualChannelDocumentTest()
        : recording(std::vector<ChannelInfo>{{"Pressure", "mmHg"}, {"Volume", "ul"}}) {
        std::vector<float> sine;
        for (int k = 0; k < 3000; ++k)
            sine.push_back(static_cast<float>(std::sin(30.0 * k / 1000)));
        recording.addRecord(Record(0.001, {sine, std::vector<float>(3000, 0.0f)}));
        auto catalog = ComPtr<CalcClassCatalog>::Adopt(new CalcClassCatalog);
        catalog->add(static_cast<ICalcEnumClass2*>(sampler.Get()));
        catalog->add(static_cast<ICalcEnumClass2*>(relay.Get()));
        // The document reads the recording live through DocumentData: a record that a test adds
        // later is found without building a new document.
        document = ComPtr<VirtualChannelDocument>::Adopt(new VirtualChannelDocument(
            ComPtr<DocumentData>::Adopt(new DocumentData(recording)), ComPtr<ICalcService>(catalog.Get())));
    }

    // CreateChannel answers an existing name with the same reference, so this also serves as a
    // lookup. Both strings are the caller's to free: the one passed in and the key handed back.
    VirtualChannelRef create(const char* name) {
        VirtualChannelRef ref;
        BSTR text = Bstr(name), key = nullptr;
        EXPECT_EQ(document->CreateChannel(text, &ref, &key), S_OK);
        SysFreeString(text);
        SysFreeString(key);
        return ref;
    }
    // Wraps the formula in a calculation object, gives it to the channel's own object and returns
    // the verdict, so a test can expect a refusal as well as success.
    HRESULT assign(VirtualChannelRef ref, const char* formula) {
        ComPtr<IUnknown> channel;
        document->GetChannel(static_cast<LONG>(ref.channel), kChannelObject, channel.Put());
        auto calc = ComPtr<CalcObject>::Adopt(new CalcObject);
        Ovo::String name("tarvik"), text(formula);
        IAutoOvoString* n = name.GetInterface();
        IAutoOvoString* f = text.GetInterface();
        calc->SetTexts(n, f, 0);
        // GetInterface gave out an owned reference for each text, so both are released here once
        // SetTexts has returned.
        n->Release();
        f->Release();
        return document->AssignCalculation(channel.Get(), static_cast<ICalcObject*>(calc.Get()), nullptr);
    }
    // Collects a channel's events in batches. When no enumerator can be made the list stays empty,
    // so a test that expects the failure passes `result` to tell it from a channel without events.
    std::vector<OvoEventBase> events(VirtualChannelRef ref, LONG fromTick = 0, HRESULT* result = nullptr) {
        ComPtr<IEnumEventEx> stream;
        const HRESULT hr = document->CreateEventEnumerator(kVirtualSource, ref.channel, kEventEnumeratorFlags,
                                                           fromTick, 0, INT_MAX, 0, stream.Put());
        if (result)
            *result = hr;
        std::vector<OvoEventBase> list;
        if (FAILED(hr))
            return list;
        OvoEventBase buffer[8];
        ULONG count = 0;
        LONG position = 0;
        // A batch of fewer than 8 events does not end the loop, only an empty one does. The
        // position must then have reached the end of the requested range, INT_MAX.
        do {
            stream->Next(sizeof(buffer), INT_MAX, buffer, &count, &position);
            list.insert(list.end(), buffer, buffer + count);
        } while (count > 0);
        EXPECT_EQ(position, INT_MAX);
        return list;
    }

    // Members are destroyed in reverse order, so the recording, declared first, outlives the
    // document that reads from it.
    Recording recording;
    // Sampler(signal, step): an event every step ticks; Relay(events, offset): each event moved up.
    ComPtr<Testing::FakeCalcClass> sampler =
        Testing::makeFake({"Sampler", "", {{"Tick Source", kCalcParamSamples}, {"Step", 0, 1, 1e6}}});
    ComPtr<Testing::FakeCalcClass> relay =
        Testing::makeFake({"Relay", "", {{"Event Source"}, {"Offset", 0, -DBL_MAX, DBL_MAX}}});
    ComPtr<VirtualChannelDocument> document;
};

TEST_F(VirtualChannelDocumentTest, ChannelsAreMadeByNameAndNumberedAfterTheRecordedOnes) {
    // The recording has channels 0 and 1, so the first virtual channel gets 2 and the next one 3.
    // Asking for "tarvik" again returns the first reference.
    const VirtualChannelRef loops = create("tarvik");
    EXPECT_EQ(loops, (VirtualChannelRef{2, 0xC0000000u}));
    EXPECT_EQ(create("pva").channel, 3u);
    EXPECT_EQ(create("tarvik"), loops);
    VirtualChannelRef ref;
    BSTR key = nullptr;
    EXPECT_EQ(document->CreateChannel(nullptr, &ref, &key), E_INVALIDARG);
    ComPtr<IUnknown> object;
    ASSERT_EQ(document->GetChannel(2, kChannelObject, object.Put()), S_OK);
    EXPECT_TRUE(object.Query<IChannelDataReset>(IID_IChannelDataReset));
    ASSERT_EQ(document->GetChannel(0, kChannelObject, object.Put()), S_OK);
    EXPECT_NE(dynamic_cast<ChannelObject*>(object.Query<IChannelInfo>(IID_IChannelInfo).Get()), nullptr);
    EXPECT_EQ(document->GetChannelKey({9, 0xC0000000u}, &key), E_INVALIDARG);
}

TEST_F(VirtualChannelDocumentTest, AnAssignedFormulaGivesTheChannelsEventsRecordByRecord) {
    const VirtualChannelRef loops = create("tarvik");
    HRESULT hr = S_OK;
    events(loops, 0, &hr);
    EXPECT_EQ(hr, E_FAIL) << "no calculation yet";
    ASSERT_EQ(assign(loops, "CMPeakDet(ch1, 0.3, 0.01)"), S_OK);
    std::vector<OvoEventBase> peaks = events(loops);
    // Crest n lies near tick 52.36 + 209.44 n. The one for n = 14 falls near 2984.5, and the sine
    // drops by less than 0.1 from there to the last sample at 2999, well short of 0.3, so 14 peaks
    // are expected and not 15.
    ASSERT_EQ(peaks.size(), 14u);
    EXPECT_EQ(peaks[0].tick, 52);
    // Starting at tick 100 leaves out the peak at 52, so 13 remain and the first is the former
    // second.
    std::vector<OvoEventBase> later = events(loops, 100);
    ASSERT_EQ(later.size(), 13u);
    EXPECT_EQ(later[0].tick, peaks[1].tick);
    // A formula the engine cannot evaluate is refused and the channel keeps its calculation.
    EXPECT_EQ(assign(loops, "CMPeakDet(ch9, 0.3)"), E_INVALIDARG);
    EXPECT_EQ(assign(loops, "CMPeakDet(nochannel, 0.3)"), E_INVALIDARG);
    EXPECT_EQ(events(loops).size(), 14u);
    ComPtr<IEnumEventEx> stream;
    EXPECT_EQ(document->CreateEventEnumerator(0x80000001u, loops.channel, kEventEnumeratorFlags, 0, 0,
                                              INT_MAX, 0, stream.Put()),
              E_INVALIDARG);
    EXPECT_EQ(document->CreateEventEnumerator(kVirtualSource, loops.channel, kEventEnumeratorFlags, 0, 1,
                                              INT_MAX, 0, stream.Put()),
              E_INVALIDARG);
}

// A channel of samples gives no events, but other formulas read it by its name, as if its formula
// stood there; ch(N, "base") is channel N.
TEST_F(VirtualChannelDocumentTest, FormulasReadOtherVirtualChannelsByName) {
    const VirtualChannelRef volume = create("pvvolumewithoutvp");
    const VirtualChannelRef loops = create("tarvik");
    ASSERT_EQ(assign(volume, "(2 * ch(1, \"base\") + 0)"), S_OK);
    HRESULT hr = S_OK;
    events(volume, 0, &hr);
    EXPECT_EQ(hr, E_FAIL) << "samples, not events";
    // The signal is the sine doubled, so the 0.3 of the earlier test becomes 0.6 to find the same
    // 14 peaks. The name is written in another case than at creation and still matches.
    ASSERT_EQ(assign(loops, "CMPeakDet(PvVolumeWithoutVP, 0.6, 0.01)"), S_OK);
    const std::vector<OvoEventBase> named = events(loops);
    ASSERT_EQ(assign(loops, "CMPeakDet(ch1 * 2, 0.6, 0.01)"), S_OK);
    const std::vector<OvoEventBase> written = events(loops);
    ASSERT_EQ(named.size(), 14u);
    ASSERT_EQ(named.size(), written.size());
    for (std::size_t i = 0; i < named.size(); ++i)
        EXPECT_EQ(named[i].tick, written[i].tick) << i;
    EXPECT_EQ(assign(volume, "tarvik2 + pvvolumewithoutvp"), E_INVALIDARG) << "not a channel, and itself";
}

TEST_F(VirtualChannelDocumentTest, ComputedEventsAreKeptUntilDroppedRefreshedOrReleased) {
    const VirtualChannelRef loops = create("tarvik");
    ASSERT_EQ(assign(loops, "CMPeakDet(ch1, 0.3, 0.01)"), S_OK);
    // Counts the entries kept for the channel. All the peaks of one read make a single entry, so 1
    // is expected after it and not 14.
    const auto cached = [&] { return document->channel(u"tarvik")->events.size(); };
    events(loops);
    EXPECT_EQ(cached(), 1u);
    ComPtr<IUnknown> object;
    document->GetChannel(2, kChannelObject, object.Put());
    object.Query<IChannelDataReset>(IID_IChannelDataReset)->DropData();
    EXPECT_EQ(cached(), 0u);
    events(loops);
    BSTR key = Bstr("tarvik");
    EXPECT_EQ(document->RefreshChannel(key), S_OK);
    SysFreeString(key);
    EXPECT_EQ(cached(), 0u);
    // Releasing takes away the formula as well as the events but leaves the channel in place, so
    // reading answers E_FAIL, as for a channel that never had a formula. A removed channel answers
    // E_INVALIDARG instead.
    EXPECT_EQ(document->ReleaseChannel(loops), S_OK);
    HRESULT hr = S_OK;
    events(loops, 0, &hr);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_TRUE(document->channel(u"tarvik")->formula.empty());
}

// One computation of a channel's events serves the channel and every formula that names it, until
// its data are dropped; a formula compiled when the channel had another formula computes its own.
TEST_F(VirtualChannelDocumentTest, FormulasNamingAChannelTakeTheEventsItKeeps) {
    const VirtualChannelRef loops = create("tarvik");
    const VirtualChannelRef shifted = create("pva");
    const VirtualChannelRef same = create("pvvolumewithoutvp");
    // Each start the fake logs is one computation, so an unchanged count shows that kept events
    // were served.
    const auto computations = [&] { return sampler->log()->starts.size(); };
    ASSERT_EQ(assign(loops, "Sampler(ch1, 100)"), S_OK);
    ASSERT_EQ(assign(shifted, "Relay(Tarvik, 0.5)"), S_OK);
    ASSERT_EQ(assign(same, "tarvik"), S_OK);
    // Reading pva first makes the sampler run on behalf of tarvik. Then tarvik itself and the
    // channel that merely names it find the events ready, and the count stays at 1.
    const std::vector<OvoEventBase> relayed = events(shifted);
    EXPECT_EQ(computations(), 1u);
    const std::vector<OvoEventBase> kept = events(loops);
    EXPECT_EQ(events(same).size(), kept.size());
    EXPECT_EQ(computations(), 1u);
    // 3000 ticks at one event every 100 give 30.
    ASSERT_EQ(kept.size(), 30u);
    ASSERT_EQ(relayed.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(relayed[i].value, kept[i].value + 0.5) << i;

    ComPtr<IUnknown> object;
    document->GetChannel(static_cast<LONG>(loops.channel), kChannelObject, object.Put());
    object.Query<IChannelDataReset>(IID_IChannelDataReset)->DropData();
    EXPECT_TRUE(document->channel(u"pva")->events.empty()) << "dropped with the channel it reads";
    events(shifted);
    EXPECT_EQ(computations(), 2u);

    ASSERT_EQ(assign(loops, "Sampler(ch1, 50)"), S_OK);
    // This drop also empties pva, forcing it to compute. Its formula was compiled while tarvik had
    // step 100, so it gives 30 events again, while tarvik, now with step 50, computes its own 60.
    object.Query<IChannelDataReset>(IID_IChannelDataReset)->DropData();
    const std::vector<OvoEventBase> again = events(shifted);
    EXPECT_EQ(computations(), 3u) << "computed through the formula it was compiled with";
    ASSERT_EQ(again.size(), relayed.size());
    EXPECT_EQ(events(loops).size(), 60u);
    EXPECT_EQ(computations(), 4u);
}

// Dropped events come back when the channel is given again what computed them (the same formula,
// however written), and only then: the module drops a channel's data before every assignment.
TEST_F(VirtualChannelDocumentTest, DroppedEventsServeACalculationThatComputesTheSame) {
    const VirtualChannelRef loops = create("tarvik");
    const auto computations = [&] { return sampler->log()->starts.size(); };
    ComPtr<IUnknown> object;
    document->GetChannel(static_cast<LONG>(loops.channel), kChannelObject, object.Put());
    // The drop has to come first: it is what sets the old events aside for the assignment to find.
    const auto dropThenAssign = [&](const char* formula) {
        object.Query<IChannelDataReset>(IID_IChannelDataReset)->DropData();
        EXPECT_EQ(assign(loops, formula), S_OK);
        return events(loops).size();
    };
    ASSERT_EQ(assign(loops, "Sampler(ch1, 100)"), S_OK);
    EXPECT_EQ(events(loops).size(), 30u);
    EXPECT_EQ(assign(loops, "Sampler(ch1, 100)"), S_OK);
    EXPECT_EQ(events(loops).size(), 30u);
    EXPECT_EQ(computations(), 1u) << "assigned again without a drop";
    // Letter case, spacing and the spelling of the number differ, but 1e2 is 100, so the events
    // set aside are taken back without a computation.
    EXPECT_EQ(dropThenAssign("sampler( CH1 , 1e2 )"), 30u);
    EXPECT_EQ(computations(), 1u);
    EXPECT_EQ(dropThenAssign("Sampler(ch1, 50)"), 60u);
    EXPECT_EQ(computations(), 2u);
    // The step-100 events were on offer to the step-50 assignment and not taken, so they are gone
    // and a third computation is needed.
    EXPECT_EQ(dropThenAssign("Sampler(ch1, 100)"), 30u);
    EXPECT_EQ(computations(), 3u) << "set aside for one assignment only";
    BSTR key = Bstr("tarvik");
    EXPECT_EQ(document->RefreshChannel(key), S_OK);
    SysFreeString(key);
    EXPECT_EQ(events(loops).size(), 30u);
    EXPECT_EQ(computations(), 4u);
}

// A calculation given to a channel is told to the document's listener; what is drawn changes only when
// it computes something else on a channel that is drawn (shown, linked, or read by one that is), and
// the channel's generation changes whenever the events it keeps do.
TEST_F(VirtualChannelDocumentTest, ACalculationChangesWhatIsDrawnOnlyWhenItComputesSomethingElseThere) {
    const VirtualChannelRef loops = create("tarvik");
    const VirtualChannelRef pva = create("pva");
    const VirtualChannelRef shown = create("pvvolumewithoutvp");
    int drawings = 0, assignments = 0;
    document->setDrawingChanged([&] { ++drawings; });
    document->setCalculationAssigned([&] { ++assignments; });
    ComPtr<IUnknown> object;
    document->GetChannel(static_cast<LONG>(pva.channel), kChannelObject, object.Put());
    const auto drop = [&] { object.Query<IChannelDataReset>(IID_IChannelDataReset)->DropData(); };
    const auto generation = [&] { return document->channel(u"pva")->generation; };
    ASSERT_EQ(assign(loops, "Sampler(ch1, 100)"), S_OK);
    ASSERT_EQ(assign(pva, "Relay(tarvik, 1)"), S_OK);
    events(pva);

    struct Case {
        const char* what;
        std::function<void()> before; // what makes the channel drawn, or drops its data
        const char* formula;
        int drawings;        // drawing changes the assignment gives
        bool sameGeneration; // the channel keeps the events it had before `before`
    };
    const EventDrawLink link{pva, kEventDrawLoopMarkers, 0};
    // The rows build on each other and must stay in this order. Each formula is judged against the
    // one the previous row assigned, the first against the Relay(tarvik, 1) above. A channel made
    // visible stays visible and a link stays in place, so from the sixth row on pva counts as
    // drawn.
    const Case cases[] = {
        {"the same formula", [] {}, "Relay(tarvik, 1)", 0, true},
        {"the same, written otherwise", [] {}, "relay( TARVIK , 1.0 )", 0, true},
        {"dropped, then the same", drop, "Relay(tarvik, 1)", 0, true},
        {"another, not drawn", [] {}, "Relay(tarvik, 2)", 0, false},
        {"dropped, then another", drop, "Relay(tarvik, 3)", 0, false},
        {"another, read by a channel shown",
         [&] {
             // A failing ASSERT in here leaves only the lambda, not the test, and it needs the
             // lambda to return nothing.
             ASSERT_EQ(assign(shown, "Relay(pva, 0)"), S_OK);
             BSTR key = Bstr("pvvolumewithoutvp");
             document->SetChannelVisible(key, 1);
             SysFreeString(key);
         },
         "Relay(tarvik, 4)", 1, false},
        {"the same, read by a channel shown", [] {}, "Relay(tarvik, 4)", 0, true},
        {"another, linked", [&] { ASSERT_EQ(document->LinkEvents(0, 0, kEventLinkFlags, &link), S_OK); },
         "Relay(tarvik, 5)", 1, false},
        {"the same, linked", [] {}, "Relay(tarvik, 5)", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills pva's kept events, since the previous row may have left none. The generation is
        // noted before `before` can drop them.
        events(pva);
        const std::uint64_t had = generation();
        c.before();
        // Cleared after `before`, whose own assignment to another channel would otherwise be
        // counted.
        drawings = assignments = 0;
        ASSERT_EQ(assign(pva, c.formula), S_OK);
        EXPECT_EQ(drawings, c.drawings);
        EXPECT_EQ(assignments, 1);
        EXPECT_EQ(generation() == had, c.sameGeneration);
        // The same computation leaves the events in place, or brings them back after a drop. A
        // different one leaves none until the next read.
        EXPECT_EQ(document->channel(u"pva")->events.empty(), !c.sameGeneration);
    }
    EXPECT_NE(document->channel(u"tarvik")->generation, generation()) << "each channel its own";
}

TEST_F(VirtualChannelDocumentTest, EventsAreDrawnOnChannelsUntilUnlinked) {
    const VirtualChannelRef loops = create("tarvik");
    const EventDrawLink link{loops, kEventDrawLoopMarkers, 0};
    ASSERT_EQ(document->LinkEvents(0, 0, kEventLinkFlags, &link), S_OK);
    ASSERT_EQ(document->links().size(), 1u);
    // Links are keyed by the channel drawn on, 0 here, not by the channel the events come from.
    EXPECT_EQ(document->links().begin()->first, 0);
    EXPECT_EQ(document->UnlinkEvents(0, loops), S_OK);
    EXPECT_EQ(document->UnlinkEvents(0, loops), S_FALSE);
    const EventDrawLink unknown{{7, 0xC0000000u}, 0, 0};
    EXPECT_EQ(document->LinkEvents(0, 0, kEventLinkFlags, &unknown), E_INVALIDARG);
}

// A channel taken out leaves nothing that names it: its name, its events and their drawings, those
// drawn on it, the events kept by a channel that reads it. Numbers are never handed out twice: not to a
// computed channel of the host, not to the channel made again under the same name.
TEST_F(VirtualChannelDocumentTest, ARemovedChannelLeavesNothingThatNamesIt) {
    const VirtualChannelRef loops = create("tarvik");
    const VirtualChannelRef waves = create("rwaves");
    ASSERT_EQ(assign(waves, "Sampler(ch1, 100)"), S_OK);
    ASSERT_EQ(assign(loops, "Relay(rwaves, 0.5)"), S_OK);
    ASSERT_EQ(events(loops).size(), 30u);
    const EventDrawLink drawnWaves{waves, kEventDrawLoopMarkers, 0},
        drawnLoops{loops, kEventDrawLoopMarkers, 0};
    // Three drawings: the waves on channel 0, the loops on the waves' channel and the loops on
    // channel 1. Removing rwaves must take the first because it is the source and the second
    // because it is the target.
    ASSERT_EQ(document->LinkEvents(0, 0, kEventLinkFlags, &drawnWaves), S_OK);
    ASSERT_EQ(document->LinkEvents(0, static_cast<LONG>(waves.channel), kEventLinkFlags, &drawnLoops), S_OK);
    ASSERT_EQ(document->LinkEvents(0, 1, kEventLinkFlags, &drawnLoops), S_OK);
    // tarvik has 2 and rwaves 3, so the next number is 4. Computed and virtual channels draw from
    // one count.
    const LONG computed = document->takeChannelNumber();
    EXPECT_EQ(computed, 4) << "a computed channel takes a number no virtual channel has";
    int drawingChanges = 0;
    // Set only after the links are made, so the count covers the removal alone. Two drawings
    // vanish and a refused second removal follows, yet one change is reported.
    document->setDrawingChanged([&] { ++drawingChanges; });

    ASSERT_EQ(document->removeChannel(u"rwaves"), S_OK);
    EXPECT_EQ(document->removeChannel(u"rwaves"), E_INVALIDARG);
    EXPECT_EQ(document->channel(u"rwaves"), nullptr);
    // Walks the indices until one is refused, so a gap in the numbering of names would cut the
    // list short. Each name is copied by its stored length and then freed.
    const auto names = [&] {
        std::vector<std::u16string> all;
        BSTR name = nullptr;
        for (ULONG i = 0; document->GetChannelName(i, &name) == S_OK; ++i) {
            all.emplace_back(name, SysStringLen(name));
            SysFreeString(name);
        }
        return all;
    };
    EXPECT_EQ(names(), std::vector<std::u16string>{u"tarvik"});
    BSTR key = nullptr;
    EXPECT_EQ(document->GetChannelKey(waves, &key), E_INVALIDARG);
    ComPtr<IUnknown> object;
    EXPECT_NE(document->GetChannel(static_cast<LONG>(waves.channel), kChannelObject, object.Put()), S_OK);
    HRESULT hr = S_OK;
    events(waves, 0, &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    ASSERT_EQ(document->links().size(), 1u) << "only the loops drawn on channel 1 stay";
    EXPECT_EQ(document->links().begin()->first, 1);
    EXPECT_TRUE(document->channel(u"tarvik")->events.empty()) << "the loops kept events read from it";
    EXPECT_EQ(drawingChanges, 1);

    const VirtualChannelRef again = create("rwaves");
    EXPECT_EQ(again.channel, 5u) << "neither its old number nor the computed channel's";
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"tarvik", u"rwaves"}));
    EXPECT_EQ(document->nextChannelNumber(), 6);
}

TEST_F(VirtualChannelDocumentTest, SampleBlocksReadZerosOutsideTheRecordAndNoReleasedSamples) {
    // Filled with 9, so a zero found later has to have been written by the call.
    float buffer[4] = {9, 9, 9, 9};
    LONG read = 0;
    // Ticks -2 to 1 are asked for. The first two lie before the record and read as zeros, and only
    // ticks 0 and 1 count towards `read`.
    ASSERT_EQ(document->ReadSamples(0, 0, -2, 4, buffer, &read), S_OK);
    EXPECT_EQ(read, 2);
    EXPECT_EQ(buffer[0], 0.0f);
    EXPECT_EQ(buffer[2], 0.0f); // sin(0)
    EXPECT_FLOAT_EQ(buffer[3], static_cast<float>(std::sin(0.03)));
    EXPECT_EQ(document->ReadSamples(2, 0, 0, 4, buffer, &read), E_INVALIDARG);
    EXPECT_EQ(document->ReadSamples(0, 1, 0, 4, buffer, &read), E_INVALIDARG);
    // A channel whose samples a run did not keep is refused, not read as zeros.
    recording.addRecord(Record::ofColumns(0.001, {{1, 2, 3, 4}, {}}, {false, true}));
    EXPECT_EQ(document->ReadSamples(1, 1, 0, 4, buffer, &read), E_FAIL);
    EXPECT_EQ(document->ReadSamples(0, 1, 0, 4, buffer, &read), S_OK);
}

TEST_F(VirtualChannelDocumentTest, TheModulesVirtualChannelsAreDefinedThroughIt) {
    IDocumentData* data = document.Get();
    Tarvik::VChanData vchan(data);
    // Makes the channels whose four names are checked next. With two recorded channels before them
    // they take numbers from 2 to 5, which fits the reference expected below.
    vchan.DefineChannels();
    for (const char16_t* name : {u"tarvik", u"pva", u"pvvolumewithoutvp", u"pveventwithoutvp"})
        EXPECT_NE(document->channel(name), nullptr);
    EXPECT_TRUE(document->channel(u"tarvik")->visible);
    EXPECT_EQ(document->channel(u"tarvik")->title, u"Tarvik");
    EXPECT_EQ(vchan.GetChannelRef(Tarvik::VChanData::LoopsWithoutVP).channel, 5u);
    // The document data's other interfaces answer through it.
    EXPECT_TRUE(ComPtr<IDocumentData>(data).Query<IOnlineDataSinkRegistry>(IID_IOnlineDataSinkRegistry));
}

/// The loop data's document with no settings beyond the channels: pressure ch1, volume ch2.
class PlainDocument : public Tarvik::ILoopDataDocument {
public:
    // Keeps a plain pointer without taking a reference, so the host data must outlive this object.
    explicit PlainDocument(IDocumentData* data) : mData(data) {}
    IDocumentData* GetHostData() override { return mData; }
    DWORD GetChildDataTypeId() override { return 5; }
    bool IsSampling() override { return false; }
    std::uint32_t GetPressureChannel() override { return 0; }
    std::uint32_t GetVolumeChannel() override { return 1; }
    bool IsAnalysingWhileSampling() override { return false; }
    std::int32_t GetHighlightedLoop() override { return -1; }
    std::int32_t GetEspvrType() override { return 0; }
    std::int32_t GetEdpvrType() override { return 0; }
    Tarvik::CuvettePoints GetCuvettePoints() override { return {}; }
    bool ShowsTableParameter(std::int32_t) override { return false; }
    std::vector<std::int32_t> GetExcludedParameterIds() override { return {}; }
    void ApplyChannelScaling(std::uint32_t, double&) override {}
    void MarkSettingsChanged() override {}
    Ovo::String BuildPvaCalcFormula() override { return Ovo::String(); }
    HMODULE GetResourceModule() override { return nullptr; }
    Ovo::Unit GetPressureUnit() override { return Ovo::Unit(); }
    Ovo::Unit GetVolumeUnit() override { return Ovo::Unit(); }
    IUnknown* CreateCalculationObject() override { return static_cast<ICalcObject*>(new CalcObject); }

private:
    IDocumentData* mData;
};

/// Rectangular loops (V 150 to 50, P 10 to 110, 400 ticks each) in two records, with an ECG event at
/// the start of every cycle and one after the last: the module's analyser runs in the "tarvik" channel
/// and the loop data reads its loops record by record.
TEST(VirtualChannelAnalysis, TheLoopDataReadsTheAnalysersLoopsFromTheHost) {
    Recording recording(std::vector<ChannelInfo>{{"Pressure", "mmHg"}, {"Volume", "ul"}, {"ECG", "mV"}});
    const int cycles[] = {3, 2};
    for (int r = 0; r < 2; ++r) {
        std::vector<float> p, v;
        // The 50 extra samples hold the starting point, pressure 10 and volume 150, so the event
        // after the last cycle still lies inside the record. Record 0 has 3 * 400 + 50 = 1250
        // samples and its last event at 1200.
        for (int i = 0; i < cycles[r] * 400 + 50; ++i) {
            // Four edges of 100 ticks each: pressure rises, volume falls, pressure falls, volume
            // rises. Tick 150 is edge 1 with k = 50, which gives pressure 110 and volume 100.
            const int edge = (i % 400) / 100, k = i % 100;
            const float pv[4][2] = {{10.0f + k, 150}, {110, 150.0f - k}, {110.0f - k, 50}, {10, 50.0f + k}};
            const bool tail = i >= cycles[r] * 400;
            p.push_back(tail ? 10.0f : pv[edge][0]);
            v.push_back(tail ? 150.0f : pv[edge][1]);
        }
        recording.addRecord(Record(0.001, {p, v, std::vector<float>(p.size(), 0.0f)}));
        for (int c = 0; c <= cycles[r]; ++c)
            recording.addEvent(r, 2, {c * 400, 1.0});
    }
    auto catalog = ComPtr<CalcClassCatalog>::Adopt(new CalcClassCatalog);
    for (ICalcEnumClass2* c : CalcEnums::CalcClassObjects())
        catalog->add(c);
    auto document = ComPtr<VirtualChannelDocument>::Adopt(new VirtualChannelDocument(
        ComPtr<DocumentData>::Adopt(new DocumentData(recording)), ComPtr<ICalcService>(catalog.Get())));
    PlainDocument owner(document.Get());
    auto* data = new Tarvik::TarvikData(owner);
    // Must come before the formulas are set, as the third one names pvvolumewithoutvp, which is
    // made here.
    data->GetVChanData().DefineChannels();
    const VirtualChannelRef loops = data->GetVChanData().GetChannelRef(Tarvik::VChanData::Loops);
    ASSERT_TRUE(
        data->GetVChanData().SetLoopCalculation("TarvikAnalyzer(ch1, ch2, PVEcgEdpDet(ch3))", "ch2",
                                                "TarvikAnalyzer(ch1, pvvolumewithoutvp, PVEcgEdpDet(ch3))"));
    EXPECT_EQ(document->dataEnds(), 1);

    data->ResetRanges();
    // Each record gives one event more than it has cycles, as the closing one is reported too: 4
    // for record 0 and 3 for record 1.
    for (LONG r = 0; r < 2; ++r) {
        ASSERT_TRUE(data->OpenEventSource(r, 0, loops.channel, kEventSourceVirtual));
        EXPECT_EQ(data->ReadRecordEvents(INT_MAX), cycles[r] + 1) << "record " << r;
    }
    const Tarvik::EventStats* stats = data->GetVChanData().GetStats();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->total(), 7);
    // Of the 4 + 3 events, the last in each record has no full cycle after it, which leaves 3 + 2
    // loops.
    EXPECT_EQ(stats->included(), 5);
    // Positions count the included loops. Record 0 supplies loops 0 to 2, so loop 3 starts record
    // 1 at tick 0 and loop 4 follows at 400.
    EXPECT_EQ(data->GetLoopPosition(3), (TickPosition{1, 0}));
    EXPECT_EQ(data->GetLoopPosition(4), (TickPosition{1, 400}));
    Tarvik::TarvikEvent loop;
    ASSERT_TRUE(data->GetVChanData().GetLoop(4, loop));
    EXPECT_NEAR(loop.ved, 150, 1e-9);
    EXPECT_NEAR(loop.pes, 110, 1e-9);
    EXPECT_FLOAT_EQ(data->GetExtents().volume.minimum, 50.0f);
    EXPECT_FLOAT_EQ(data->GetExtents().pressure.maximum, 110.0f);
    // Released before `owner` and `document` go out of scope, because the loop data was built on
    // them.
    data->Release();
}

} // namespace
} // namespace Vantrel

namespace Vantrel {
namespace {

// A recorded channel read by a formula: "chN" in the unit the module gave the channel (its two-point
// line from raw base units), ch(N, "base") in the recorded unit without prefix; a new unit makes a
// calculation that computes something else, so that kept events are not taken for it.
TEST_F(VirtualChannelDocumentTest, ChannelsReadThroughTheUnitTheyWereGiven) {
    recording.addRecord(Record(0.001, {std::vector<float>{1, 2}, std::vector<float>{3, 5}}));
    // Reads two values from tick 0 of record 1, the one just added. The formula is widened
    // character by character, so it must be plain ASCII.
    const auto read = [&](const char* formula) {
        const std::shared_ptr<const SampleExpression> samples =
            document->compile(std::u16string(formula, formula + std::strlen(formula))).samples();
        std::vector<double> values(2);
        samples->evaluate(recording, 1, 0, values);
        return values;
    };
    const std::string plain = document->compile(u"ch2").key();
    EXPECT_EQ(read("ch2"), (std::vector<double>{3, 5})) << "no unit given: as recorded";
    const auto base = [&] {
        const std::vector<double> values = read("ch(2, \"base\")");
        // Scaling by 1e-6 need not give exactly the literal, so the comparison allows a margin far
        // below the values themselves.
        return std::abs(values[0] - 3e-6) < 1e-18 && std::abs(values[1] - 5e-6) < 1e-18;
    };
    EXPECT_TRUE(base()) << "ul: micro";
    // 1 L raw shows as 20 mS, 10 L as 110 mS: 10 mS/L + 10 mS, so 3 µL shows as 10.00003 mS.
    ConversionRecord line;
    line.raw.prefixCode = 6;
    line.rawUnit = u"l";
    line.scaling = UnitScalingInfo{0.01, 0.01, 3, 7, 0, 0xFFFF};
    line.scaledUnit = u"S";
    // Channels are counted from 0 here and from 1 in formulas, so this gives the unit to ch2.
    ASSERT_EQ(document->applyUnit(1, static_cast<IUnitConversion*>(
                                         ComPtr<UnitConversion>::Adopt(new UnitConversion(line)).Get())),
              S_OK);
    const std::vector<double> shown = read("ch2");
    EXPECT_NEAR(shown[0], 10.00003, 1e-9);
    EXPECT_NEAR(shown[1], 10.00005, 1e-9);
    EXPECT_TRUE(base()) << "the base stays as recorded";
    EXPECT_NE(document->compile(u"ch2").key(), plain);
}

} // namespace
} // namespace Vantrel
