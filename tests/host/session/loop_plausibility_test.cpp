// The rules that name a loop implausible, on constructed loop tables, and the warning line.

#include "host/session/LoopPlausibility.h"

#include "host/recording/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace Vantrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Twelve loops of one record at 60 beats/min (a second, 10 samples each), EF 50 %, SW 100, Pmax
// 100, Pes 90, Vmin 20, Vmax 40, a dP/dt max of 2000 mmHg/s at 39 uL, Ped 8, Pmin 4 and Ved 40, over
// a recording whose pressure and volume are complete.
struct Fixture {
    LoopTable table;
    Recording recording{{{"Pressure", "mmHg"}, {"Volume", "uL"}}};

    Fixture() {
        table.columns = {{"SW", "mmHg*uL"},     {"HR", "bpm"},   {"EF", "%"},      {"Pmax", "mmHg"},
                         {"Pes", "mmHg"},       {"Vmin", "uL"},  {"Vmax", "uL"},   {"dP/dt max", "mmHg/s"},
                         {"V@dP/dt max", "uL"}, {"Ped", "mmHg"}, {"Pmin", "mmHg"}, {"Ved", "uL"}};
        for (int i = 0; i < 12; ++i) {
            LoopRow row{i + 1, 0, i * 1.0};
            row.firstTick = i * 10;
            row.endTick = i * 10 + 10;
            table.rows.push_back(row);
        }
        table.values = LoopValues::fromRows(std::vector<std::vector<double>>(
            12, {100.0, 60.0, 50.0, 100.0, 90.0, 20.0, 40.0, 2000.0, 39.0, 8.0, 4.0, 40.0}));
        recording.addRecord(Record(0.1, {std::vector<float>(120, 5.0F), std::vector<float>(120, 30.0F)}));
    }
    std::vector<std::string> doubts(std::size_t row) {
        judgeLoops(table, recording, AnalysisChannels{0, 1, std::nullopt});
        std::vector<std::string> texts;
        for (const LoopDoubt& doubt : table.rows[row].doubts)
            texts.push_back(doubt.text);
        return texts;
    }
};

TEST(LoopPlausibility, EachRuleNamesWhatIsWrongWithTheLoop) {
    constexpr std::size_t kMissing = 99, kGapBefore = 98;
    struct Case {
        const char* name;
        std::size_t column; // of the value set, kMissing for missing samples, kGapBefore for a gap before
        double value;
        std::vector<std::string> doubts;
    };
    const Case cases[] = {
        {"EF above 100 %", 2, 127.7, {"EF 128 % outside 1-100 %"}},
        {"EF below 0 %", 2, -3.0, {"EF -3 % outside 1-100 %"}},
        // a litre of parallel volume added to a mouse's tens of microlitres
        {"EF below 1 %", 2, 0.00215, {"EF 0.00215 % outside 1-100 %"}},
        {"EF of 1 %", 2, 1.0, {}},
        {"EF of 100 %", 2, 100.0, {}},
        {"a negative volume", 5, -999948.0, {"Vmin -1e+06 uL below 0"}},
        {"a volume of 0", 5, 0.0, {}},
        {"EF unknown", 2, kNaN, {}},
        {"premature", 1, 60.0 / 0.7, {"beat interval 0.7 s, its neighbours' 1 s"}},
        {"a quarter early", 1, 60.0 / 0.75, {}},
        {"a quarter late", 1, 60.0 / 1.25, {}},
        {"compensatory pause", 1, 60.0 / 1.3, {"beat interval 1.3 s, its neighbours' 1 s"}},
        {"negative stroke work", 0, -5.0, {"negative stroke work"}},
        {"a spike's end-systole", 4, 117.0, {"Pes 117 mmHg against 90 mmHg around it"}},
        {"a pressure a fifth up", 3, 120.0, {}},
        {"a pressure a third down", 3, 66.0, {"Pmax 66 mmHg against 100 mmHg around it"}},
        // A spike's steep rise: dP/dt max several times its neighbours', where the volume may be anything.
        {"dP/dt max twice as high", 7, 4000.0, {}},
        {"a spike's dP/dt max", 7, 10025.0, {"dP/dt max 10025 mmHg/s against 2000 mmHg/s around it"}},
        {"a premature beat's dP/dt max", 7, 900.0, {}},
        {"dP/dt max in the ejection",
         8,
         29.0,
         {"dP/dt max (and the EF read at it) where the volume is 29 uL, Vmax 40 uL"}},
        {"dP/dt max as the ejection starts", 8, 31.0, {}},
        // A loop opening in the upstroke, after its end-diastole (a spike or a gap split the beat).
        {"Ped in the upstroke", 9, 60.0, {"Ped 60 mmHg against 8 mmHg around it"}},
        {"Ped an atrial kick higher", 9, 20.0, {}},
        {"Ped lower", 9, 2.0, {}},
        // End-diastole before the filling's end (an atrial kick in a noisy pressure): the volume grows
        // after it, to dP/dt max.
        {"Ved before the filling's end",
         11,
         36.0,
         {"Ved 36 uL, the volume at dP/dt max 39 uL: the ventricle fills after its end-diastole"}},
        {"Ved a tenth of the stroke below the volume at dP/dt max", 11, 37.0, {}},
        {"missing samples", kMissing, 2, {"2 missing samples of pressure or volume"}},
        {"a gap ending where the loop opens",
         kGapBefore,
         2,
         {"opens right after missing samples of pressure or volume: its end-diastole may lie among them"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.column == kGapBefore) {
            // The loop before ends where the gap begins.
            std::vector<std::vector<float>> columns{std::vector<float>(120, 5.0F),
                                                    std::vector<float>(120, 30.0F)};
            columns[0][58] = std::nanf("");
            columns[1][59] = std::nanf("");
            f.table.rows[5].endTick = 58;
            f.recording = Recording({{"Pressure", "mmHg"}, {"Volume", "uL"}});
            f.recording.addRecord(Record(0.1, std::move(columns)));
        } else if (c.column != kMissing) {
            f.table.values.set(6, c.column, c.value);
        } else {
            std::vector<std::vector<float>> columns{std::vector<float>(120, 5.0F),
                                                    std::vector<float>(120, 30.0F)};
            columns[0][63] = std::nanf("");
            columns[1][64] = std::nanf("");
            columns[0][70] = std::nanf(""); // the next loop's first sample
            f.recording = Recording({{"Pressure", "mmHg"}, {"Volume", "uL"}});
            f.recording.addRecord(Record(0.1, std::move(columns)));
        }
        EXPECT_EQ(f.doubts(6), c.doubts);
        EXPECT_TRUE(f.doubts(5).empty());
    }
}

TEST(LoopPlausibility, NeighboursAreTheLoopsOfTheSameRecord) {
    Fixture f;
    // A second record beating twice as fast from loop 7 on: its first loop is judged by loops 8 to 12.
    for (std::size_t i = 6; i < 12; ++i) {
        f.table.rows[i].record = 1;
        f.table.values.set(i, 1, 120.0);
        f.table.rows[i].endTick = f.table.rows[i].firstTick; // no samples to check
    }
    EXPECT_TRUE(f.doubts(6).empty());
    EXPECT_TRUE(f.doubts(5).empty());
    // A loop with fewer than two neighbours is not judged by its interval.
    Fixture lone;
    lone.table.rows.resize(2);
    lone.table.values.set(1, 1, 20.0);
    EXPECT_TRUE(lone.doubts(1).empty());
}

TEST(LoopPlausibility, TheWarningNamesTheIncludedLoopsInExcludeSyntax) {
    Fixture f;
    EXPECT_EQ(implausibleLoopsWarning(f.table), "");
    f.table.values.set(2, 2, 130.0);
    f.table.values.set(3, 2, 140.0);
    f.table.values.set(4, 0, -1.0);
    f.table.values.set(9, 0, -1.0);
    f.table.values.set(9, 2, 101.0);
    f.table.values.set(11, 2, 101.0);
    f.table.rows[11].excluded = true;
    judgeLoops(f.table, f.recording, {0, 1, std::nullopt});
    EXPECT_EQ(implausibleLoopsWarning(f.table),
              "loops 3-5, 10 look implausible (EF outside 1-100 %: 3-4,10; negative stroke work: 5,10); "
              "--exclude 3-5,10 leaves them out");
    for (std::size_t i : {2, 3, 4})
        f.table.rows[i].excluded = true;
    EXPECT_EQ(
        implausibleLoopsWarning(f.table),
        "loop 10 looks implausible (EF outside 1-100 %: 10; negative stroke work: 10); --exclude 10 leaves "
        "it out");
    EXPECT_EQ(loopListText({1, 2, 3, 5, 7, 8}), "1-3,5,7-8");
}

// A loop whose R wave's place the detector doubts is named first, whatever else it breaks, with why;
// a premature beat is named as one, by its interval, and its R wave not doubted; a stretch without a
// readable ECG names the loops that open in it and where their R waves came from.
TEST(LoopPlausibility, NamesTheLoopsOfUncertainRWavesWithWhyAndTheStretchesWithoutAnEcg) {
    Fixture f;
    f.recording = Recording({{"Pressure", "mmHg"}, {"Volume", "uL"}, {"ECG", "mV"}});
    f.recording.addRecord(Record(
        0.1, {std::vector<float>(120, 5.0F), std::vector<float>(120, 30.0F), std::vector<float>(120, 0.0F)}));
    f.table.values.set(7, 2, 130.0);
    using Kind = RWaveNote::Kind;
    auto detection = std::make_shared<RWaveDetection>();
    // Loop 3's pressure beat comes late, loop 5 is a premature beat, loop 6 opens a tick beside an R
    // wave unlike the others, loop 8's is noisy, and loops 9 to 11 lie in a stretch the ECG cannot be
    // read in, their R waves placed from the pressure's beats.
    const std::map<int, RWaveNote> notes = {
        {2, {Kind::PressureLater, 14.2f, 0.0f}}, {4, {Kind::Premature, 84.0f, 120.0f}},
        {5, {Kind::UnlikeQrs, 0.0f, 0.0f}},      {7, {Kind::Noise, 2.0f, 0.0f}},
        {8, {Kind::Unreadable, 0.0f, 0.0f}},     {9, {Kind::Unreadable, 0.0f, 0.0f}},
        {10, {Kind::Unreadable, 0.0f, 0.0f}}};
    for (int i = 0; i < 12; ++i) {
        detection->waves.push_back({i * 10 + (i == 5 ? 1 : 0), 0.0});
        detection->notes.push_back(notes.contains(i) ? notes.at(i) : RWaveNote{});
        detection->uncertain.push_back(detection->notes.back().uncertain());
    }
    detection->unreadable = {{78, 108}};
    detection->checkedAgainstPressure = true;
    const std::vector<std::shared_ptr<const RWaveDetection>> rWaves{detection};
    judgeLoops(f.table, f.recording, {0, 1, 2}, nullptr, rWaves);
    const std::string unreadable = "R wave uncertain: the ECG cannot be read there; the loop opens at the "
                                   "pressure's beat";
    const std::map<std::size_t, std::string> named = {
        {2, "R wave uncertain: the pressure's beat comes 14 ms later than its R wave's usual delay"},
        {4, "premature beat 0.084 s after the one before, its neighbours' 0.12 s"},
        {5, "R wave uncertain: its QRS is unlike the others"},
        {7, "R wave uncertain: the ECG's noise may move its peak by 2 ms or more"},
        {8, unreadable},
        {9, unreadable},
        {10, unreadable}};
    for (std::size_t row = 0; row < f.table.rows.size(); ++row) {
        SCOPED_TRACE("loop " + std::to_string(row + 1));
        if (named.contains(row)) {
            ASSERT_FALSE(f.table.rows[row].doubts.empty());
            EXPECT_EQ(f.table.rows[row].doubts.front().text, named.at(row));
        } else {
            EXPECT_EQ(f.table.rows[row].doubts, std::vector<LoopDoubt>{});
        }
    }
    EXPECT_EQ(f.table.rows[7].doubts.size(), 2u);
    EXPECT_EQ(
        implausibleLoopsWarning(f.table),
        "loops 3, 5-6, 8-11 look implausible (R wave uncertain: 3,6,8-11; premature beat: 5; EF outside "
        "1-100 %: 8); --exclude 3,5-6,8-11 leaves them out");
    EXPECT_EQ(f.table.ecgDoubts,
              (std::vector<std::string>{"channel 3 \"ECG (mV)\" cannot be read from 7.8 s to "
                                        "10.8 s: loops 9-11 open at the pressure's beats there"}));
    // Without the pressure, the R waves there are uncertain; without R waves nothing is named of them.
    detection->checkedAgainstPressure = false;
    judgeLoops(f.table, f.recording, {0, 1, 2}, nullptr, rWaves);
    EXPECT_EQ(f.table.rows[8].doubts.front().text, "R wave uncertain: the ECG cannot be read there");
    EXPECT_EQ(f.table.ecgDoubts,
              (std::vector<std::string>{"channel 3 \"ECG (mV)\" cannot be read from 7.8 s to "
                                        "10.8 s: loops 9-11 there have uncertain R waves"}));
    judgeLoops(f.table, f.recording, {0, 1, 2});
    EXPECT_TRUE(f.table.ecgDoubts.empty());
    EXPECT_EQ(f.table.rows[2].doubts, std::vector<LoopDoubt>{});
}

// Thousands of loops are judged in parts at once, as one thread judges them.
// After its peak a loop's pressure falls and stays low: a rise again by more than a third of its range is
// a spike in the filling (or a beat the loop holds besides its own), whose steep rise dP/dt max may
// be; an atrial kick's is small. Loop 7's ten samples at 10 Hz, each its own average.
TEST(LoopPlausibility, APressureRisingAgainAfterTheLoopsPeakIsNamed) {
    struct Case {
        const char* name;
        std::vector<float> pressure;
        std::vector<std::string> doubts;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"a beat", {5, 60, 100, 60, 10, 5, 5, 5, 6, 5}, {}},
        {"an atrial kick", {5, 60, 100, 60, 10, 5, 5, 6, 15, 8}, {}},
        {"a spike in the filling",
         {5, 60, 100, 60, 10, 5, 5, 50, 5, 5},
         {"the pressure rises again by 45 mmHg after the loop's peak: a spike or another beat"}},
        {"a spike's peak on the loop's last sample",
         {5, 60, 100, 60, 10, 5, 5, 5, 5, 70},
         {"the pressure rises again by 65 mmHg after the loop's peak: a spike or another beat"}},
        {"a missing sample in the filling",
         {5, 60, 100, 60, 10, 5, nan, 5, 6, 5},
         {"1 missing sample of pressure or volume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::vector<float> pressure(120, 5.0F);
        std::copy(c.pressure.begin(), c.pressure.end(), pressure.begin() + 60);
        f.recording = Recording({{"Pressure", "mmHg"}, {"Volume", "uL"}});
        f.recording.addRecord(Record(0.1, {pressure, std::vector<float>(120, 30.0F)}));
        EXPECT_EQ(f.doubts(6), c.doubts);
        EXPECT_TRUE(f.doubts(5).empty());
    }
}

// Loops of few samples (their median in each record): the slopes first, then every parameter; the
// records named where there are several, with a rate that gives the loops a hundred samples.
TEST(LoopPlausibility, LoopsOfFewSamplesAreNamedWithTheRateToRecordAt) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::vector<std::int64_t>>> records; // rate and the loops' samples
        std::string expected;
    };
    const std::string slopes = "dP/dt max and min, dV/dt max and min, PowMax and Tau are coarse at so few";
    const std::string every = "every parameter is coarse at so few";
    const Case cases[] = {
        {"a mouse at 1000 a second", {{1000.0, {120, 121, 119}}}, ""},
        {"a pig at 100 a second", {{100.0, {100, 100}}}, ""},
        {"as many as it takes", {{500.0, {50, 50, 49}}}, ""},
        {"one fewer",
         {{500.0, {49, 50, 49}}},
         "the loops span 49 samples (500 a second): " + slopes + "; record at 2000 a second or more"},
        {"the middle loop counts", {{400.0, {20, 60, 60}}}, ""},
        {"a mouse at 400 a second",
         {{400.0, {48, 48, 47}}},
         "the loops span 48 samples (400 a second): " + slopes + "; record at 1000 a second or more"},
        {"a mouse at 250 a second",
         {{250.0, {30, 30, 31}}},
         "the loops span 30 samples (250 a second): " + every + "; record at 1000 a second or more"},
        {"a fast heart at 2000 a second",
         {{2000.0, {40}}},
         "the loops span 40 samples (2000 a second): " + slopes + "; record at 5000 a second or more"},
        {"the second record of two",
         {{1000.0, {120, 120}}, {250.0, {30, 30}}},
         "the loops in record 2 span 30 samples (250 a second): " + every +
             "; record at 1000 a second or more"},
        {"two records of three",
         {{300.0, {36}}, {1000.0, {120}}, {300.0, {36}}},
         "the loops in records 1,3 span 36 samples (300 a second): " + slopes +
             "; record at 1000 a second or more"},
        {"a record without loops", {{1000.0, {120}}, {100.0, {}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording recording{{{"Pressure", "mmHg"}, {"Volume", "uL"}}};
        LoopTable table;
        for (std::size_t r = 0; r < c.records.size(); ++r) {
            const auto& [rate, spans] = c.records[r];
            std::int64_t tick = 0;
            for (const std::int64_t span : spans) {
                LoopRow row{static_cast<std::int64_t>(table.rows.size()) + 1, static_cast<std::int32_t>(r),
                            static_cast<double>(tick) / rate};
                row.firstTick = tick;
                row.endTick = tick += span;
                table.rows.push_back(row);
            }
            const auto ticks = static_cast<std::size_t>(tick + 10);
            recording.addRecord(
                Record(1.0 / rate, {std::vector<float>(ticks, 5.0F), std::vector<float>(ticks, 30.0F)}));
        }
        EXPECT_EQ(coarseSamplingNote(table, recording), c.expected);
    }
}

TEST(LoopPlausibility, ManyLoopsAreJudgedAsOneByOne) {
    Fixture f;
    f.table.rows.clear();
    constexpr int kLoops = 3000;
    std::vector<std::vector<double>> values;
    for (int i = 0; i < kLoops; ++i) {
        const double odd = i % 97 == 0 ? 2.0 : 1.0; // now and then a beat far from its neighbours
        LoopRow row{i + 1, i / 1000, i * 1.0};
        row.firstTick = (i % 1000) * 10;
        row.endTick = row.firstTick + 10;
        f.table.rows.push_back(row);
        values.push_back({i % 89 == 0 ? -5.0 : 100.0, 60.0 / odd, 50.0, 100.0 * odd, 90.0, 20.0});
    }
    f.table.values = LoopValues::fromRows(values);
    // Missing samples of pressure, of volume, of both at one tick, a loop's first and last ticks, and
    // a long gap.
    std::vector<float> pressure(10000, 5.0F), volume(10000, 30.0F);
    for (const std::size_t tick : {1234, 5555, 5559, 7000})
        pressure[tick] = NAN;
    for (const std::size_t tick : {1234, 3000, 5555, 9999})
        volume[tick] = NAN;
    std::fill(volume.begin() + 8100, volume.begin() + 8450, NAN);
    f.recording = Recording({{"Pressure", "mmHg"}, {"Volume", "uL"}});
    for (int r = 0; r < 3; ++r)
        f.recording.addRecord(Record(0.1, {pressure, volume}));
    const AnalysisChannels channels{0, 1, std::nullopt};
    LoopTable alone = f.table;
    {
        const ScopedSharedWorkers none(nullptr);
        judgeLoops(alone, f.recording, channels);
    }
    // As judged with the missing samples the check of the limits found, and of other channels.
    LoopTable known = f.table, otherChannels = f.table;
    const MissingSamples missing = checkAnalysisLimits(f.recording, channels);
    judgeLoops(known, f.recording, channels, &missing);
    const MissingSamples ofOthers = checkAnalysisLimits(f.recording, {1, 1, std::nullopt});
    judgeLoops(otherChannels, f.recording, channels, &ofOthers);
    Workers threads(4);
    const ScopedSharedWorkers shared(&threads);
    judgeLoops(f.table, f.recording, channels);
    std::size_t doubted = 0, missed = 0;
    for (std::size_t i = 0; i < alone.rows.size(); ++i)
        for (const LoopTable* judged : {&f.table, &known, &otherChannels}) {
            ASSERT_EQ(judged->rows[i].doubts, alone.rows[i].doubts) << "loop " << i + 1;
            doubted += alone.rows[i].doubts.empty() ? 0 : 1;
            for (const LoopDoubt& doubt : alone.rows[i].doubts)
                missed += doubt.text.find("missing sample") != std::string::npos ? 1 : 0;
        }
    EXPECT_GT(doubted, 3 * 60U);
    // 36 loops of the gap, 4 others, and 2 opening right after a missing sample, in each record
    EXPECT_EQ(missed, 3 * 3 * 42U);
}

} // namespace
} // namespace Vantrel
