// "PvaCalc" and the two parameter selectors over the analyser's loop events.

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/PVASelector.h"
#include "analysis/PvaCalcEnumerator.h"
#include "core/String.h"
#include "tests/support/PvRecording.h"

namespace {

using namespace PvRecording;
using Tarvik::PVAEvent;
using PvaCalcEnum = EEH3::EEH3Enumerator<Tarvik::PvaCalc::Enumerator>;

// An enumerator over a chain: started on one record with inner as its source.
struct Over {
    // Takes over the caller's reference to calc and drops it in the destructor. The inner source
    // is not released here, so a test that creates its own source releases it itself.
    ICalcEnum* calc;
    // Kept instead of checked in the constructor, so that each test can assert on the result of
    // starting.
    HRESULT start;
    Over(ICalcEnum* calc, const wchar_t* args, IUnknown* inner) : calc(calc) {
        start = FakeEngine::StartRecord(calc, args, {inner});
    }
    ~Over() { calc->Release(); }
};

TEST(PvaCalc, TheDefaultFormulaIsSwitchedOff) {
    const Recording r(4, 400, 50, 0);
    Analysis a(r);
    // The first number is the count of those that follow it. Formula numbers -1 and 2 and an empty
    // text each leave the calculation off: starting still succeeds, but the stream is empty and
    // ends with S_FALSE.
    for (const wchar_t* args : {L"8 -1 0 0 0 0 0 0 0", L"9 2 0 0 0 0 0 0 0 0", L""}) {
        Over pva(new PvaCalcEnum(nullptr), args, a.analyser);
        ASSERT_EQ(pva.start, S_OK);
        HRESULT last = S_OK;
        EXPECT_TRUE(FakeEngine::Pull<PVAEvent>(pva.calc, INT32_MAX, 4, &last).empty()) << args;
        EXPECT_EQ(last, S_FALSE);
    }
}

TEST(PvaCalc, OneEventPerLoopAtTheLoopsTick) {
    const Recording r(4, 400, 50, 0);
    Analysis a(r);
    Over pva(new PvaCalcEnum(nullptr), L"8 0 0 0 0 0 0 0 0", a.analyser); // the last term is left out
    const auto events = FakeEngine::Pull<PVAEvent>(pva.calc, INT32_MAX, 2);
    // Four loops of 400 ticks give four results plus a trailing event at tick 1600, which carries
    // no area. For each loop the area is 11000 + 110 * 50 / 2 = 13750.
    ASSERT_EQ(events.size(), 5u);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(events[k].tick, static_cast<std::int32_t>(k * 400));
        EXPECT_NEAR(events[k].sw, 11000, 1e-6);
        EXPECT_NEAR(events[k].pva, 13750, 1e-6);
        EXPECT_NEAR(events[k].pe, 2750, 1e-6);
    }
    EXPECT_EQ(events[4].tick, 1600);
    EXPECT_TRUE(IsNoValue(events[4].pva));
    EXPECT_TRUE(IsNoValue(events[4].pe));
    // Arguments are written back in full: the nine numbers read in come out as a count of 13
    // followed by 13 values, with the omitted ones filled in.
    EXPECT_EQ(FakeEngine::ArgsText(pva.calc), L"13 0 0 0 0 0 0 0 0 0 0 0 2147483647 2147483647");
}

std::vector<double> Values(const std::vector<OvoEventBase>& events) {
    std::vector<double> values;
    for (const auto& e : events)
        values.push_back(e.value);
    return values;
}

TEST(Selector, PicksOneScaledParameterPerLoop) {
    const Recording r(3);
    Analysis a(r);
    struct Case {
        const wchar_t* args;
        double expected;
    };
    // The arguments are the parameter id, the pressure factor and the volume factor. Ea, for
    // example, becomes 1.1 * 0.5 / 4 = 0.1375.
    const Case cases[] = {
        {L"1 0.5 4", 10000 * 0.5 * 4},        // SW: P x V
        {L"14 0.5 4", 150},                   // HR
        {L"16 0.5 4", 110.0 / 100 * 0.5 / 4}, // Ea: P / V
        {L"3 0.5 4", 100 * 4},                // SV
        {L"99 0.5 4", 0.0},                   // no such parameter
    };
    for (const Case& c : cases) {
        Over selector(new Tarvik::Enum::Selector(nullptr), c.args, a.analyser);
        ASSERT_EQ(selector.start, S_OK);
        // The cases share one analyser and each reads it to its end, so it has to be rewound
        // before the next pull.
        a.analyser->Seek(0);
        HRESULT last = S_OK;
        const auto values = Values(FakeEngine::Pull<OvoEventBase>(selector.calc, INT32_MAX, 2, &last));
        EXPECT_EQ(last, S_FALSE);
        ASSERT_EQ(values.size(), 4u) << c.args;
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(values[k], c.expected, 1e-9 * std::abs(c.expected) + 1e-12) << c.args;
        // Known parameters must be missing on the trailing event. Id 99 expects 0.0 on the loops,
        // so there either 0.0 or a missing value is accepted.
        EXPECT_TRUE(c.expected == 0.0 ? values[3] == 0.0 || IsNoValue(values[3]) : IsNoValue(values[3]))
            << "the trailing event has no values";
    }
}

// Only the position and the heart rate are set. The tests read the rate back with id 14, which
// makes it a label for telling the events apart.
Tarvik::TarvikEvent LoopAt(std::int32_t tick, float fraction, double hr) {
    Tarvik::TarvikEvent e;
    e.tick = tick;
    e.fraction = fraction;
    e.hr = hr;
    return e;
}

TEST(Selector, PositionsRoundToTheNearestTick) {
    // Position 10.2 stays at tick 10 with fraction 0.2, while 10.7 moves to tick 11 with fraction
    // -0.3. The sum of tick and fraction is unchanged, but the fraction can be negative.
    auto data = std::make_shared<FakeEngine::EventData>();
    data->eventSize = sizeof(Tarvik::TarvikEvent);
    data->Add(LoopAt(10, 0.2f, 70));
    data->Add(LoopAt(10, 0.7f, 80));
    auto* source = new FakeEngine::EventSeries(data);
    Over selector(new Tarvik::Enum::Selector(nullptr), L"14", source);
    const auto out = FakeEngine::Pull<OvoEventBase>(selector.calc);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].tick, 10);
    EXPECT_FLOAT_EQ(out[0].fraction, 0.2f);
    EXPECT_EQ(out[1].tick, 11);
    EXPECT_NEAR(out[1].fraction, -0.3f, 1e-6);
    EXPECT_EQ(out[1].value, 80.0);

    OvoEventBase found;
    IEnumEventEx* events = nullptr;
    selector.calc->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(&events));
    // Find takes the size of the selector's own output record, although the events underneath are
    // larger loop events.
    ASSERT_EQ(events->Find(FALSE, 10, 0, 100, sizeof found, &found), S_OK); // a 16-byte record, not 264
    EXPECT_EQ(found.value, 70.0);
    // One byte less than a record, so Next cannot deliver even one and must reject the buffer.
    unsigned char small[15];
    ULONG count = 0;
    LONG position = 0;
    EXPECT_EQ(events->Next(sizeof small, INT32_MAX, small, &count, &position), E_INVALIDARG);
    events->Release();
    source->Release();
}

// Many records asked for at once are read from the source a few at a time: every one is given, in
// order, up to the tick limit asked for, and the end of the record is told as the source tells it.
TEST(Selector, GivesEveryRecordOfALongSourceWhateverTheCallsAskFor) {
    auto data = std::make_shared<FakeEngine::EventData>();
    data->eventSize = sizeof(Tarvik::TarvikEvent);
    constexpr int kLoops = 200;
    for (int k = 0; k < kLoops; ++k)
        data->Add(LoopAt(10 * k, 0.0f, k));
    // The counts lie just below, at and just above 32, with 1 as the smallest request and 500
    // asking for more than the 200 records there are. The limit of 645 falls between two events,
    // at 640 and 650.
    for (const ULONG perCall : {1u, 31u, 32u, 33u, 75u, 500u})
        for (const LONG limit : {LONG{INT32_MAX}, LONG{645}}) {
            auto* source = new FakeEngine::EventSeries(data);
            Over selector(new Tarvik::Enum::Selector(nullptr), L"14", source);
            HRESULT last = S_OK;
            const auto out = FakeEngine::Pull<OvoEventBase>(selector.calc, limit, perCall, &last);
            // Ticks 0, 10, ..., 640 lie within the limit, which makes 65 records.
            const std::size_t expected = limit == INT32_MAX ? kLoops : 65;
            ASSERT_EQ(out.size(), expected) << perCall << " " << limit;
            for (std::size_t k = 0; k < out.size(); ++k) {
                EXPECT_EQ(out[k].tick, static_cast<std::int32_t>(10 * k));
                EXPECT_EQ(out[k].value, static_cast<double>(k));
            }
            // S_FALSE means that the record has ended. Stopping at the tick limit leaves events
            // unread, so the last result must then be S_OK.
            EXPECT_EQ(last, limit == INT32_MAX ? S_FALSE : S_OK) << perCall;
            source->Release();
        }
}

// A source that fails part way through one call: the events it gave before failing are converted
// and counted, whichever batch of the selector's reads the failure falls in.
TEST(Selector, KeepsTheEventsReadBeforeTheSourceFails) {
    auto data = std::make_shared<FakeEngine::EventData>();
    data->eventSize = sizeof(Tarvik::TarvikEvent);
    for (int k = 0; k < 100; ++k)
        data->Add(LoopAt(10 * k, 0.0f, k));
    // Covers failure at the very first event, at 32 and 64, and at places in between. Each value
    // is below the 100 records requested, so the failure falls inside the single call.
    for (const std::size_t failFrom : {0u, 5u, 32u, 40u, 64u, 70u}) {
        data->failFrom = failFrom;
        auto* source = new FakeEngine::EventSeries(data);
        Over selector(new Tarvik::Enum::Selector(nullptr), L"14", source);
        IEnumEventEx* events = nullptr;
        selector.calc->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(&events));
        std::vector<OvoEventBase> out(100);
        // Starts at a wrong value on purpose: the call must overwrite it even when it fails,
        // including with 0 when nothing was read.
        ULONG count = 99;
        LONG position = 0;
        // The error code does not make the output void: the first count records are filled and
        // valid, and a caller may use them.
        EXPECT_EQ(events->Next(sizeof(OvoEventBase) * 100, INT32_MAX, out.data(), &count, &position), E_FAIL);
        ASSERT_EQ(count, failFrom);
        for (std::size_t k = 0; k < count; ++k)
            EXPECT_EQ(out[k].value, static_cast<double>(k)) << failFrom;
        events->Release();
        source->Release();
    }
}

TEST(Selector, ArgumentsCloneAndSources) {
    ICalcEnum* selector = new Tarvik::Enum::Selector(nullptr);
    // Index 3 with pressure factor 1 and volume factor 0.001.
    const Ovo::String text(L"3 1 0.001");
    IAutoOvoString* rep = text.GetInterface();
    DWORD flags = 0;
    ASSERT_EQ(selector->SetArgs(rep, &flags), S_OK);
    // GetInterface hands out a reference that the caller must release, which can be done once
    // SetArgs has returned.
    rep->Release();
    EXPECT_EQ(flags, 0x40000000u);
    // Only the index is written back, so the text cannot show whether the factors were kept; the
    // clone's scaled values have to prove that.
    EXPECT_EQ(FakeEngine::ArgsText(selector), L"3");
    DWORD capabilities = 0;
    selector->GetCapabilities(&capabilities);
    EXPECT_EQ(capabilities, 0x10000000u);

    // The clone keeps the index and the factors: SV of the loops at 0.001.
    ICalcEnum* clone = nullptr;
    ASSERT_EQ(selector->Clone(&clone), S_OK);
    const Recording r(2);
    Analysis a(r);
    // Started without arguments, so the clone must work from what it copied: a stroke volume of
    // 100 scaled by 0.001 gives 0.1.
    ASSERT_EQ(FakeEngine::StartRecord(clone, nullptr, {a.analyser}), S_OK);
    const auto values = Values(FakeEngine::Pull<OvoEventBase>(clone));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 100 * 0.001, 1e-12);

    // Loop events only: the end-diastolic points (32-byte records) do not fit.
    EXPECT_EQ(FakeEngine::StartRecord(selector, nullptr, {a.points}), E_FAIL);
    // Starting with no source at all is refused in the same way as a source of the wrong record
    // type.
    EXPECT_EQ(FakeEngine::StartRecord(selector, nullptr, {}), E_FAIL);
    clone->Release();
    selector->Release();
}

TEST(PvaSelector, PicksPvaPeAndEfficiency) {
    const Recording r(3, 400, 50, 0);
    Analysis a(r);
    // The chain runs from the analyser through the area calculation to the selector, which
    // therefore reads PVAEvent records and not loop events.
    Over pva(new PvaCalcEnum(nullptr), L"8 0 0 0 0 0 0 0 0", a.analyser);
    struct Case {
        const wchar_t* args;
        double expected;
    };
    // PVA and PE are scaled by 2 * 3 = 6, while the efficiency stays 0.8 whatever the factors. Id
    // 1, stroke work, is not served by this selector and gives 0.0.
    const Case cases[] = {
        {L"26 2 3", 13750 * 2 * 3},
        {L"27 2 3", 2750 * 2 * 3},
        {L"28 2 3", 11000.0 / 13750},
        {L"1 2 3", 0.0},
    };
    for (const Case& c : cases) {
        // Both stages keep their own position, so the calculation and the analyser beneath it are
        // each rewound before a case.
        pva.calc->Seek(0);
        a.analyser->Seek(0);
        Over selector(new Tarvik::Enum::PVASelector(nullptr), c.args, pva.calc);
        ASSERT_EQ(selector.start, S_OK);
        const auto values = Values(FakeEngine::Pull<OvoEventBase>(selector.calc));
        ASSERT_EQ(values.size(), 4u) << c.args;
        EXPECT_NEAR(values[0], c.expected, 1e-6) << c.args;
        // The trailing event is missing for id 1 as well, although that id gives 0.0 on the loops.
        EXPECT_TRUE(IsNoValue(values[3])) << c.args;
    }
}

} // namespace
