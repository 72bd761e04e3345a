// The detector framework driven through the host interfaces, with the ECG
// end-diastolic detector (which passes its input events on) as the detector.

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/EEH3Enumerator.h"
#include "analysis/EEH3FloatExWrapper.h"
#include "analysis/EcgEnumerator.h"
#include "core/String.h"
#include "tests/support/FakeCalcSources.h"

namespace {

using Tarvik::TarvikEdpEvent;
using EcgEnum = EEH3::EEH3Enumerator<Tarvik::EcgEnumerator>;

// Only the tick is required: the defaults suit tests that compare nothing but order and range,
// while the others set fraction and value to see them carried through.
OvoEventBase Ev(std::int32_t tick, float fraction = 0.0f, double value = 1.0) {
    OvoEventBase e;
    e.tick = tick;
    e.fraction = fraction;
    e.value = value;
    return e;
}

std::vector<std::int32_t> Ticks(const std::vector<TarvikEdpEvent>& events) {
    std::vector<std::int32_t> ticks;
    for (const auto& e : events)
        ticks.push_back(e.tick);
    return ticks;
}

// A detector already started on its input, so arguments, flags and record number must all be given
// at construction. It owns one reference each through calc, events and series and must not be
// copied, since both copies would release them. The event data stays shared with the series, which
// lets a test change what has arrived after the start.
struct Ecg {
    ICalcEnum* calc = new EcgEnum(nullptr);
    IEnumEventEx* events = nullptr;
    std::shared_ptr<FakeEngine::EventData> data;
    FakeEngine::EventSeries* series = nullptr;

    explicit Ecg(const std::vector<OvoEventBase>& input, const wchar_t* args = L"4 -1 -1 -1 -1",
                 DWORD flags = 0, LONG record = 0)
        : data(FakeEngine::Events(input)) {
        // QueryInterface adds a reference of its own to the detector, which is why the destructor
        // releases events as well as calc.
        calc->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(&events));
        series = new FakeEngine::EventSeries(data);
        start = FakeEngine::StartRecord(calc, args, {series}, 0.001, flags, record);
    }
    ~Ecg() {
        events->Release();
        calc->Release();
        series->Release();
    }
    // The result of StartRecord, stored without a check, so a failed start shows only in a test
    // that asserts it.
    HRESULT start;
};

// What a cursor hands out for reads of `step` samples from tick `from` until it gives fewer: the
// samples, then where it stands and whether its input has ended.
struct CursorRead {
    std::vector<float> samples;
    std::int32_t position = 0;
    bool ended = false;
    // Samples are compared exactly, so test data must hold no NaN: two identical reads would then
    // count as different.
    bool operator==(const CursorRead&) const = default;
};

// Each call makes a new channel and cursor over the shared data, so runs with different steps
// begin from the same state. The step must be above zero, because a read of 0 samples would
// otherwise never count as short and the loop would not end.
CursorRead ReadInSteps(const std::shared_ptr<FakeEngine::SampleData>& data, std::int32_t endTick,
                       std::int32_t from, std::int32_t step) {
    auto* channel = new FakeEngine::SampleChannel(data);
    EEH3::FloatExWrapper cursor(channel);
    // Gives back the reference from new; the cursor is used after this and so has to hold one
    // itself.
    channel->Release();
    cursor.SetEndTick(endTick);
    cursor.Seek(from);
    CursorRead got;
    std::vector<float> block(static_cast<std::size_t>(step));
    for (;;) {
        const std::int32_t n = cursor.Read(block.data(), step);
        // Only the first n samples are new; after a short read the rest of the block still holds
        // the previous one.
        got.samples.insert(got.samples.end(), block.begin(), block.begin() + n);
        // A full block leaves open whether more follows. 10000 samples in steps of 100 take 100
        // full reads and then one of 0, while steps of 4096 give 4096, 4096 and 1808.
        if (n < step)
            break;
    }
    got.position = cursor.Position();
    got.ended = cursor.InputEnded();
    return got;
}

// Reads of many blocks at once go from the channel straight into the caller's samples: they give
// what reads of a few samples at a time give, up to the end tick, the end of the record, or the
// samples that have arrived while the host samples.
TEST(DetectorFramework, ALongReadGivesTheSamplesOfShortOnes) {
    // The values repeat every 977 samples, and no step used here is a multiple of that, so a block
    // that is repeated, lost or shifted changes the values. Multiples of 0.25 this small are exact
    // in a float.
    std::vector<float> samples(10000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 977) * 0.25f;
    struct Case {
        const char* what;
        std::int32_t endTick, from;
        std::size_t available;
        bool complete;
    };
    const Case cases[] = {
        {"the whole record", INT32_MAX, 0, SIZE_MAX, true},
        {"from the middle of a block", INT32_MAX, 1500, SIZE_MAX, true},
        {"up to an end tick", 7777, 10, SIZE_MAX, true},
        {"while sampled", INT32_MAX, 3, 6543, false},
    };
    for (const Case& c : cases) {
        const auto data = FakeEngine::Samples(samples);
        data->available = c.available;
        data->complete = c.complete;
        const CursorRead shortReads = ReadInSteps(data, c.endTick, c.from, 100);
        // Without this, two reads that both gave nothing would pass as equal.
        EXPECT_FALSE(shortReads.samples.empty()) << c.what;
        EXPECT_EQ(ReadInSteps(data, c.endTick, c.from, 4096), shortReads) << c.what;
        // A step longer than the record asks for everything in one call, so the first read is
        // already short.
        EXPECT_EQ(ReadInSteps(data, c.endTick, c.from, 20000), shortReads) << c.what;
    }
}

// A cursor that holds a block of samples takes those after its current one in place all the same,
// from where it stands; where the host keeps them not so it stands where it stood, and reads on from
// there through its block and past it.
TEST(DetectorFramework, ACursorTakesSamplesInPlaceFromWhereItStandsWhateverItHolds) {
    std::vector<float> samples(6000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(i % 613) * 0.5f;
    // Both outcomes of ReadInPlace are run with the same steps, so only the pointer and the
    // position may differ.
    for (const bool inPlace : {true, false}) {
        const auto data = FakeEngine::Samples(samples);
        data->inPlace = inPlace;
        auto* channel = new FakeEngine::SampleChannel(data);
        EEH3::FloatExWrapper cursor(channel);
        channel->Release();
        cursor.SetEndTick(INT32_MAX);
        cursor.Seek(100);
        for (int k = 0; k < 10; ++k)
            ASSERT_TRUE(cursor.Advance()); // a block from tick 100 on is held
        const float* kept = cursor.ReadInPlace(2000);
        // Ten advances from 100 lead to 110. Taking 2000 samples in place moves on to 2110, while
        // a refusal must leave the position at 110.
        const std::int32_t at = inPlace ? 2110 : 110;
        // Comparing with the address inside the channel's own storage shows that the samples were
        // not copied.
        EXPECT_EQ(kept, inPlace ? data->samples.data() + 110 : nullptr) << inPlace;
        EXPECT_EQ(cursor.Position(), at) << inPlace;
        std::vector<float> next(3000);
        // From 2110 this ends at 5110, still within the 6000 samples, so the full count is due in
        // both cases.
        ASSERT_EQ(cursor.Read(next.data(), 3000), 3000) << inPlace;
        EXPECT_TRUE(std::equal(next.begin(), next.end(), samples.begin() + at)) << inPlace;
    }
}

TEST(DetectorFramework, TheEcgDetectorFollowsItsEventsOnceEach) {
    Ecg ecg({Ev(100, 0.25f, 1.5), Ev(350), Ev(600, -0.5f, 2.0), Ev(900)});
    ASSERT_EQ(ecg.start, S_OK);
    HRESULT last = S_OK;
    const auto out = FakeEngine::Pull<TarvikEdpEvent>(ecg.calc, INT32_MAX, 3, &last);
    // S_FALSE tells that the input has ended; a record that is still growing gives S_OK instead.
    EXPECT_EQ(last, S_FALSE);
    ASSERT_EQ(Ticks(out), (std::vector<std::int32_t>{100, 350, 600, 900}));
    EXPECT_FLOAT_EQ(out[0].fraction, 0.25f);
    EXPECT_EQ(out[0].value, 1.5);
    EXPECT_FLOAT_EQ(out[2].fraction, -0.5f);
    // This detector passes on one point per event, so the fields of the second point must keep
    // their zeros.
    for (const auto& e : out) {
        EXPECT_EQ(e.secondTick, 0);
        EXPECT_EQ(e.secondFraction, 0.0f);
        EXPECT_EQ(e.secondValue, 0.0);
    }
}

TEST(DetectorFramework, LimitsKeepEventsInsideTheProcessingRange) {
    // The argument text starts with how many numbers follow, then gives start record, start tick,
    // end record and end tick.
    struct Case {
        const wchar_t* args;
        LONG record;
        std::vector<std::int32_t> ticks;
    };
    const std::vector<OvoEventBase> input = {Ev(100), Ev(350), Ev(600), Ev(900)};
    // A tick limit applies only in the record it is paired with. With "4 1 350 3 600", record 1
    // drops 100 but keeps 900, record 3 keeps 100 but drops 600, and record 2 is whole.
    const Case cases[] = {
        {L"4 0 350 0 900", 0, {350, 600}},           // start inclusive, end exclusive
        {L"4 -1 -1 -1 -1", 0, {100, 350, 600, 900}}, // not set: the whole record
        {L"0", 0, {100, 350, 600, 900}},             // no numbers: the defaults
        {L"4 1 350 3 600", 0, {}},                   // before the start record
        {L"4 1 350 3 600", 1, {350, 600, 900}},      // the start record
        {L"4 1 350 3 600", 2, {100, 350, 600, 900}}, // between
        {L"4 1 350 3 600", 3, {100, 350}},           // the end record
        {L"4 1 350 3 600", 4, {}},                   // after the end record
        {L"4 3e9 0 -1 -1", 0, {}},                   // a start record past the 32-bit range stays past
    };
    for (const Case& c : cases) {
        Ecg ecg(input, c.args, 0, c.record);
        EXPECT_EQ(Ticks(FakeEngine::Pull<TarvikEdpEvent>(ecg.calc)), c.ticks)
            << c.args << " record " << c.record;
    }
}

TEST(DetectorFramework, GetArgsWritesATextThatSetArgsReadsBack) {
    struct Case {
        const wchar_t* args;
        const wchar_t* text;
    };
    // Unset limits are written out as the widest range, 0 to 2147483647. Numbers beyond it are
    // clamped, so 1e12 becomes 2147483647 and -3e12 becomes 0, and numbers missing at the end take
    // their defaults.
    const Case cases[] = {
        {L"4 -1 -1 -1 -1", L"4 0 0 2147483647 2147483647"},
        {L"", L"4 0 0 2147483647 2147483647"},
        {L"4 2 150 7 1e12", L"4 2 150 7 2147483647"},
        {L"4 -3e12 5", L"4 0 5 2147483647 2147483647"},
    };
    for (const Case& c : cases) {
        Ecg ecg({}, c.args);
        const std::wstring text = FakeEngine::ArgsText(ecg.calc);
        EXPECT_EQ(text, c.text) << c.args;
        // The written text need not equal the original, but reading it back must reproduce it
        // unchanged.
        Ecg again({}, text.c_str());
        EXPECT_EQ(FakeEngine::ArgsText(again.calc), text);
    }
}

TEST(DetectorFramework, NewArgumentsAfterStartTakeEffect) {
    Ecg ecg({Ev(100), Ev(350), Ev(600)});
    // Reads to the end first, so the 350 expected below can come only if SetArgs takes the
    // detector back without a new start or a Seek.
    EXPECT_EQ(FakeEngine::Pull<TarvikEdpEvent>(ecg.calc).size(), 3u);
    const Ovo::String text(L"4 0 300 0 500");
    IAutoOvoString* rep = text.GetInterface();
    DWORD flags = 0;
    ecg.calc->SetArgs(rep, &flags);
    rep->Release();
    EXPECT_EQ(Ticks(FakeEngine::Pull<TarvikEdpEvent>(ecg.calc)), (std::vector<std::int32_t>{350}));
}

TEST(DetectorFramework, NextBelowTheCurrentPositionReturnsNothing) {
    Ecg ecg({Ev(100), Ev(350)});
    TarvikEdpEvent buffer[4];
    // A nonzero preset, so that a count Next failed to write would be noticed.
    ULONG count = 9;
    LONG position = 0;
    // S_OK although only one event fits below 200: the limit was reached, not the end of the
    // input, and position reports that limit.
    ASSERT_EQ(ecg.events->Next(sizeof buffer, 200, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(position, 200);
    EXPECT_EQ(ecg.events->Next(sizeof buffer, 101, buffer, &count, &position), S_OK);
    EXPECT_EQ(count, 0u);
    // The call with the lower limit must not have lost or repeated anything, so 350 is still to
    // come and 100 is not.
    EXPECT_EQ(ecg.events->Next(sizeof buffer, INT32_MAX, buffer, &count, &position), S_FALSE);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(buffer[0].tick, 350);
    EXPECT_EQ(position, INT32_MAX);
}

TEST(DetectorFramework, ABufferSmallerThanOneEventIsRefused) {
    Ecg ecg({Ev(100)});
    unsigned char small[sizeof(TarvikEdpEvent) - 1];
    ULONG count = 7;
    LONG position = 0;
    // Even a refused call must write the count, replacing the preset 7 with 0, so a caller never
    // reads stale events.
    EXPECT_EQ(ecg.events->Next(sizeof small, INT32_MAX, small, &count, &position), E_INVALIDARG);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ecg.events->Next(64, INT32_MAX, nullptr, &count, &position), E_INVALIDARG);
}

TEST(DetectorFramework, AnEventFoundIsDeliveredOnceByTheNextCall) {
    Ecg ecg({Ev(100), Ev(350), Ev(600)});
    TarvikEdpEvent found;
    // FALSE searches forwards from the given tick and TRUE backwards. Find also moves the
    // detector, so the Pull after it begins with the event found and leaves out 100.
    ASSERT_EQ(ecg.events->Find(FALSE, 200, 0, 1000, sizeof found, &found), S_OK);
    EXPECT_EQ(found.tick, 350);
    EXPECT_EQ(Ticks(FakeEngine::Pull<TarvikEdpEvent>(ecg.calc)), (std::vector<std::int32_t>{350, 600}));

    // The Pull before has used up every event, so this search must bring the detector back. From
    // 599 backwards, 600 is out of reach and 350 is the nearest.
    ASSERT_EQ(ecg.events->Find(TRUE, 599, 0, 1000, sizeof found, &found), S_OK);
    EXPECT_EQ(found.tick, 350);
    EXPECT_EQ(Ticks(FakeEngine::Pull<TarvikEdpEvent>(ecg.calc)), (std::vector<std::int32_t>{350, 600}));

    EXPECT_EQ(ecg.events->Find(FALSE, 700, 0, 1000, sizeof found, &found), S_FALSE);
    EXPECT_EQ(ecg.events->Find(FALSE, 5, 10, 10, sizeof found, &found), S_FALSE); // empty range
}

TEST(DetectorFramework, SeekingBackAcrossCheckpointsGivesTheSameEvents) {
    std::vector<OvoEventBase> input;
    for (std::int32_t tick = 500; tick < 450000; tick += 777)
        input.push_back(Ev(tick));
    Ecg ecg(input);
    const auto all = FakeEngine::Pull<TarvikEdpEvent>(ecg.calc, INT32_MAX, 64);
    ASSERT_EQ(all.size(), input.size());
    // Each Pull runs to the end, so every one of these seeks goes back. 250001 falls between
    // events at 249917 and 250694, so delivery must resume with the later one.
    for (LONG from : {320000, 120000, 0, 250001}) {
        ecg.calc->Seek(from);
        const auto again = FakeEngine::Pull<TarvikEdpEvent>(ecg.calc, INT32_MAX, 5);
        std::vector<std::int32_t> expected;
        for (const auto& e : input)
            if (e.tick >= from)
                expected.push_back(e.tick);
        EXPECT_EQ(Ticks(again), expected) << from;
    }
}

TEST(DetectorFramework, ASeekBackResumesFromTheNearestCheckpoint) {
    std::vector<OvoEventBase> input;
    for (std::int32_t tick = 500; tick < 450000; tick += 777)
        input.push_back(Ev(tick));
    Ecg ecg(input);
    FakeEngine::Pull<TarvikEdpEvent>(ecg.calc, INT32_MAX, 64);
    const int whole = ecg.series->nextCalls;
    // Reset after the whole pass, so that only the calls caused by the seek are counted below.
    ecg.series->nextCalls = 0;
    ecg.calc->Seek(320000);
    const auto tail = FakeEngine::Pull<TarvikEdpEvent>(ecg.calc, INT32_MAX, 64);
    ASSERT_FALSE(tail.empty());
    // Events between the checkpoint and the target are read again but must not be handed out.
    EXPECT_GE(tail.front().tick, 320000);
    // Resuming at the checkpoint of 300000 reads a third of the record's events again, not all.
    EXPECT_LT(ecg.series->nextCalls, whole / 2);
}

TEST(DetectorFramework, WhileSamplingEventsArriveAsTheRecordGrowsAndMatchOffline) {
    std::vector<OvoEventBase> input;
    // Values differ from event to event, so the comparison at the end would reveal one paired with
    // the wrong tick.
    for (std::int32_t tick = 40; tick < 5000; tick += 97)
        input.push_back(Ev(tick, 0.0f, tick * 0.5));
    Ecg offline(input);
    const auto expected = FakeEngine::Pull<TarvikEdpEvent>(offline.calc);

    Ecg online(input, L"4 -1 -1 -1 -1", kCalcStartOnline);
    online.data->complete = false;
    std::vector<TarvikEdpEvent> got;
    // The first round has nothing available and must still give S_OK. The last reaches 4995, past
    // the final event at 4987, so setting complete is all that remains to end the input.
    for (std::int32_t available = 0; available <= 5000; available += 333) {
        online.data->availableTick = available;
        HRESULT last = S_OK;
        const auto part = FakeEngine::Pull<TarvikEdpEvent>(online.calc, INT32_MAX, 4, &last);
        EXPECT_EQ(last, S_OK) << "the record is still growing";
        got.insert(got.end(), part.begin(), part.end());
    }
    online.data->complete = true;
    HRESULT last = S_OK;
    const auto rest = FakeEngine::Pull<TarvikEdpEvent>(online.calc, INT32_MAX, 4, &last);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(last, S_FALSE);
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the size of
    // one.
    ASSERT_EQ(Ticks(got), Ticks(expected));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].value, expected[i].value);
}

TEST(DetectorFramework, EventsOutOfOrderAreSkippedWithoutHarm) {
    // Both events at 350 come after 600 was delivered and are dropped, and 900 shows that reading
    // continues past them.
    Ecg ecg({Ev(100), Ev(600), Ev(350), Ev(350), Ev(900)});
    EXPECT_EQ(Ticks(FakeEngine::Pull<TarvikEdpEvent>(ecg.calc)), (std::vector<std::int32_t>{100, 600, 900}));
}

TEST(DetectorFramework, StartFailsWithoutAnEventSource) {
    ICalcEnum* calc = new EcgEnum(nullptr);
    auto* channel = new FakeEngine::SampleChannel(FakeEngine::Samples({1, 2, 3}));
    EXPECT_EQ(FakeEngine::StartRecord(calc, L"0", {}), E_FAIL);
    EXPECT_EQ(FakeEngine::StartRecord(calc, L"0", {channel}), E_FAIL);
    // Pulling after a failed start must simply give no events.
    const auto none = FakeEngine::Pull<TarvikEdpEvent>(calc);
    EXPECT_TRUE(none.empty());
    channel->Release();
    calc->Release();
}

} // namespace
