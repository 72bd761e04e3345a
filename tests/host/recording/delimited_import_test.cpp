#include "host/recording/DelimitedImport.h"
#include "tests/support/TempPath.h"

#include "host/files/FileCalls.h"
#include "host/files/RegularFile.h"
#include "host/recording/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

using namespace Vantrel;

std::vector<float> column(const Recording& recording, std::size_t channel) {
    const auto samples = recording.record(0).samples(channel);
    return {samples.begin(), samples.end()};
}

ImportOptions withRate(double rate) {
    ImportOptions options;
    options.sampleRate = rate;
    return options;
}

struct GoodCase {
    const char* name;
    std::string text;
    ImportOptions options;
    double tickPeriod;
    double startTime = 0.0;
};

// Each case reads as pressure 1.5, -2.5, 30 and volume 10, 11, 12 in one record.
void expectPressureAndVolume(const GoodCase& c) {
    SCOPED_TRACE(c.name);
    const ImportResult result = importDelimitedText(c.text, c.options);
    ASSERT_TRUE(result.ok()) << result.error().text();
    const Recording& recording = result.recording();
    EXPECT_EQ(recording.channels(), (std::vector<ChannelInfo>{{"Pressure", "mmHg"}, {"Volume", "uL"}}));
    ASSERT_EQ(recording.recordCount(), 1);
    EXPECT_DOUBLE_EQ(recording.record(0).tickPeriod(), c.tickPeriod);
    EXPECT_DOUBLE_EQ(recording.record(0).startTime(), c.startTime);
    EXPECT_EQ(column(recording, 0), (std::vector<float>{1.5F, -2.5F, 30.0F}));
    EXPECT_EQ(column(recording, 1), (std::vector<float>{10.0F, 11.0F, 12.0F}));
}

TEST(DelimitedImport, ReadsEveryDelimiterUnitStyleAndTimeAxis) {
    ImportOptions namedTime;
    namedTime.timeColumn = "T";
    ImportOptions semicolons;
    semicolons.delimiter = Delimiter::Semicolon;
    const GoodCase cases[] = {
        {"commas, time in s",
         "Time (s),Pressure (mmHg),Volume [uL]\n0,1.5,10\n0.001,-2.5,11\n0.002,3e1,12\n",
         {},
         0.001},
        {"tabs",
         "Time (s)\tPressure (mmHg)\tVolume [uL]\n1.000\t1.5\t10\n1.002\t-2.5\t11\n1.004\t30\t12\n",
         {},
         0.002,
         1.0},
        {"semicolons, CRLF, BOM",
         "\xEF\xBB\xBFTime;Pressure (mmHg);Volume [uL]\r\n0;1.5;10\r\n0.5;-2.5;11\r\n1;30;12\r\n",
         {},
         0.5},
        {"no time column, rate given", "Pressure (mmHg),Volume [uL]\n1.5,10\n-2.5,11\n+30,12\n\n\n",
         withRate(250), 0.004},
        {"time in ms, named, last",
         "Pressure (mmHg)\tVolume [uL]\tT (ms)\n1.5\t10\t0\n-2.5\t11\t2\n30\t12\t4\n", namedTime, 0.002},
        {"quoted header, spaces, given delimiter",
         "\"Time (s)\"; \"Pressure (mmHg)\" ;Volume [uL]\n0; 1.5 ;10\n0.1;-2.5;11\n0.2;30;12", semicolons,
         0.1},
        {"a delimiter ending every line",
         "Time (s),Pressure (mmHg),Volume [uL],\n0,1.5,10,\n0.001,-2.5,11,\n0.002,30,12,\n",
         {},
         0.001},
        {"two delimiters ending every line, a spreadsheet's empty columns",
         "Time (s),Pressure (mmHg),Volume [uL],,\n0,1.5,10,,\n0.001,-2.5,11,,\n0.002,30,12,,\n",
         {},
         0.001},
        {"a delimiter ending some rows, one quoted, CRLF",
         "Time (s);Pressure (mmHg);Volume [uL]\r\n0;1,5;10;\r\n0,001;\"-2,5\";11;\r\n0,002;30;12\r\n",
         {},
         0.001},
    };
    for (const GoodCase& c : cases)
        expectPressureAndVolume(c);
}

TEST(DelimitedImport, OneColumnNeedsNoDelimiterAndAnIntegerRateIsExact) {
    std::string text = "Time (s)\tECG\n";
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i / 3000.0).substr(0, 8) + "\t0.5\n"; // times cut to 6 decimals
    const ImportResult result = importDelimitedText(text);
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ(result.recording().record(0).tickPeriod(), 1.0 / 3000.0);

    const ImportResult single = importDelimitedText("Volume (uL)\n1\n2\n", withRate(1000));
    ASSERT_TRUE(single.ok()) << single.error().text();
    EXPECT_EQ(column(single.recording(), 0), (std::vector<float>{1, 2}));
}

std::vector<float> samples(const Recording& recording, std::int32_t record, std::size_t channel) {
    const auto values = recording.record(record).samples(channel);
    return {values.begin(), values.end()};
}

// As acquisition software in many countries writes them: comment lines before the header,
// semicolons, a decimal comma, quoted cells, a clock that does not start at 0.
TEST(DelimitedImport, ReadsDecimalCommasCommentsQuotedNumbersAndTheRecordingsClock) {
    const GoodCase cases[] = {
        {"semicolons, decimal comma, comments, quotes, CRLF",
         "# Recorder export\r\n# subject 12\r\n\"Time (s)\";\"Pressure (mmHg)\";\"Volume (uL)\"\r\n"
         "\"0,548\";\"1,5\";\"10\"\r\n0,549;-2,5;11\r\n0,550;30;12\r\n",
         {},
         0.001,
         0.548},
        {"tabs, decimal comma",
         "Time (s)\tPressure (mmHg)\tVolume (uL)\n0,548\t1,5\t10\n0,549\t-2,5\t11\n0,55\t30\t12\n",
         {},
         0.001,
         0.548},
        {"commas, quoted decimal commas",
         "Time (s),Pressure (mmHg),Volume "
         "(uL)\n\"0,548\",\"1,5\",10\n\"0,549\",\"-2,5\",11\n\"0,55\",30,12\n",
         {},
         0.001,
         0.548},
        {"quoted numbers",
         "Time (s),Pressure (mmHg),Volume (uL)\n\"0.548\",\"1.5\",\"10\"\n0.549,-2.5,11\n0.550,30,12\n",
         {},
         0.001,
         0.548},
    };
    for (const GoodCase& c : cases)
        expectPressureAndVolume(c);
}

// Exports as acquisition programs write them: labelled metadata lines and free text before the
// header, a row of units under the names, clock times, each giving the pressure and volume above.
TEST(DelimitedImport, ReadsMetadataBlocksUnitRowsAndClockTimes) {
    const GoodCase cases[] = {
        {"labelled metadata and a line without the delimiter",
         "Sampling interval=\t0.001 s\nSubject:\tmouse 12\nExperiment 12, after dobutamine\n\n"
         "Time (s)\tPressure (mmHg)\tVolume (uL)\n0\t1.5\t10\n0.001\t-2.5\t11\n0.002\t30\t12\n",
         {},
         0.001},
        {"metadata with semicolons and a decimal comma",
         "Recorded: 2024-05-02 10:15\nRate=;1000;Hz\nTime (s);Pressure (mmHg);Volume "
         "(uL)\n0;1,5;10\n0,001;-2,5;11\n"
         "0,002;30;12\n",
         {},
         0.001},
        {"a row of units",
         "Time,Pressure,Volume\ns,mmHg,uL\n0,1.5,10\n0.001,-2.5,11\n0.002,30,12\n",
         {},
         0.001},
        {"a row of bracketed units after metadata",
         "Date:\t2024-05-02\nTime\tPressure\tVolume\n(s)\t(mmHg)\t[uL]\n0\t1.5\t10\n0.001\t-2.5\t11\n0."
         "002\t30\t12\n",
         {},
         0.001},
        {"clock times",
         "Time (hh:mm:ss.sss),Pressure (mmHg),Volume (uL)\n10:15:02.548,1.5,10\n10:15:02.549,-2.5,11\n"
         "10:15:02.550,30,12\n",
         {},
         0.001,
         36902.548},
        {"clock times with a decimal comma",
         "Time;Pressure (mmHg);Volume (uL)\n9:15:02,5;1,5;10\n9:15:03,0;-2,5;11\n9:15:03,5;30;12\n",
         {},
         0.5,
         33302.5},
    };
    for (const GoodCase& c : cases)
        expectPressureAndVolume(c);

    // Past midnight the clock goes on counting.
    const ImportResult night =
        importDelimitedText("Time,P\n23:59:59.998,1\n23:59:59.999,2\n00:00:00.000,3\n");
    ASSERT_TRUE(night.ok()) << night.error().text();
    ASSERT_EQ(night.recording().recordCount(), 1);
    EXPECT_DOUBLE_EQ(night.recording().record(0).startTime(), 86399.998);
    EXPECT_DOUBLE_EQ(night.recording().record(0).tickPeriod(), 0.001);

    // A first row of missing samples under the names is data, not units.
    for (const char* text : {"P (mmHg)\nNaN\n-100\n-100\n", "P (mmHg),V (uL)\n-,NaN\n1,2\n3,4\n"}) {
        SCOPED_TRACE(text);
        const ImportResult missing = importDelimitedText(text, ImportOptions{.sampleRate = 1000.0});
        ASSERT_TRUE(missing.ok()) << missing.error().text();
        EXPECT_EQ(missing.recording().record(0).tickCount(), 3);
    }

    // A unit in Latin-1, as programs on Windows write "µ".
    const ImportResult latin = importDelimitedText("Time (s),Volume (\xB5L),T (\xB0"
                                                   "C)\n0,1,2\n0.001,1,2\n");
    ASSERT_TRUE(latin.ok()) << latin.error().text();
    EXPECT_EQ(latin.recording().channels(), (std::vector<ChannelInfo>{{"Volume", "\xC2\xB5L"},
                                                                      {"T", "\xC2\xB0"
                                                                            "C"}}));
}

// An export of several blocks that writes the header (and its units, and metadata) again before each.
TEST(DelimitedImport, AHeaderWrittenAgainStartsANewRecord) {
    const char* texts[] = {
        "Time (s),P (mmHg)\n0,1\n0.001,2\nTime (s),P (mmHg)\n0,3\n0.001,4\n0.002,5\n",
        ("Block=\t1\nTime\tP\ns\tmmHg\n5\t1\n5.001\t2\n"
         "Block=\t2\nTime\tP\ns\tmmHg\n0\t3\n0.001\t4\n0.002\t5\n"),
        "Time (s),P (mmHg)\n0,1\n0.001,2\n\nTime (s),P (mmHg)\n10,3\n10.001,4\n10.002,5\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const ImportResult result = importDelimitedText(text);
        ASSERT_TRUE(result.ok()) << result.error().text();
        const Recording& recording = result.recording();
        EXPECT_EQ(recording.channels(), (std::vector<ChannelInfo>{{"P", "mmHg"}}));
        ASSERT_EQ(recording.recordCount(), 2);
        EXPECT_EQ(samples(recording, 0, 0), (std::vector<float>{1, 2}));
        EXPECT_EQ(samples(recording, 1, 0), (std::vector<float>{3, 4, 5}));
        EXPECT_DOUBLE_EQ(recording.record(1).tickPeriod(), 0.001);
    }
}

TEST(DelimitedImport, ReadsEmptyDashAndNaNCellsAsMissingSamples) {
    const ImportResult result =
        importDelimitedText("Time (s)\tP\tV\n0\t1\t-\n0.001\tNaN\t2\n0.002\t-nan\t \n0.003\t4\t\"\"\n");
    ASSERT_TRUE(result.ok()) << result.error().text();
    const auto p = column(result.recording(), 0);
    const auto v = column(result.recording(), 1);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], 1.0F);
    EXPECT_TRUE(std::isnan(p[1]) && std::isnan(p[2]));
    EXPECT_EQ(p[3], 4.0F);
    EXPECT_TRUE(std::isnan(v[0]) && std::isnan(v[2]) && std::isnan(v[3]));
    EXPECT_EQ(v[1], 2.0F);
}

TEST(DelimitedImport, ARowOfMissingSamplesBeforeABlankLineEndsItsBlock) {
    ImportOptions rate;
    rate.sampleRate = 1000.0;
    const ImportResult result = importDelimitedText("P\nNaN\n\n0\n\n1\n", rate);
    ASSERT_TRUE(result.ok()) << result.error().text();
    ASSERT_EQ(result.recording().recordCount(), 3);
    EXPECT_TRUE(std::isnan(samples(result.recording(), 0, 0).at(0)));
    EXPECT_EQ(samples(result.recording(), 2, 0), (std::vector<float>{1}));
}

// Each block of rows is a record: blocks end at blank lines, where the clock restarts and where
// it jumps ahead by more than a few sample periods. Each record keeps its own start time.
TEST(DelimitedImport, ASampleTooSmallForAFloatIsZeroAndOneTooLargeIsRefusedAsSuch) {
    const ImportResult tiny = importDelimitedText("Time (s);P\n0;1e-50\n0.5;-2e-60\n");
    ASSERT_TRUE(tiny.ok()) << tiny.error().text();
    EXPECT_EQ(samples(tiny.recording(), 0, 0), (std::vector<float>{0, 0}));
    for (const char* text : {"Time (s),P\n0,1\n1,1e308\n", "Time (s);P\n0;1\n1;1e308\n"}) {
        const ImportResult huge = importDelimitedText(text);
        ASSERT_FALSE(huge.ok());
        EXPECT_EQ(
            huge.error().text(),
            "line 3, column 2: \"1e308\" in \"P\" is beyond the range of a sample (3.4e38 in magnitude)");
    }
}

TEST(DelimitedImport, BlocksBetweenBlankLinesKeepTheirOwnRates) {
    // A 10 Hz block after a 1 kHz one: its steps are a hundred typical steps of the whole column,
    // but the typical step of its own rows.
    const ImportResult result =
        importDelimitedText("Time (s),P\n0,1\n0.001,2\n0.002,3\n0.003,4\n\n1,5\n1.1,6\n1.2,7\n");
    ASSERT_TRUE(result.ok()) << result.error().text();
    const Recording& recording = result.recording();
    ASSERT_EQ(recording.recordCount(), 2);
    EXPECT_DOUBLE_EQ(recording.record(0).tickPeriod(), 0.001);
    EXPECT_DOUBLE_EQ(recording.record(1).tickPeriod(), 0.1);
    EXPECT_EQ(samples(recording, 1, 0), (std::vector<float>{5, 6, 7}));
}

// Records that a jump of the clock starts keep their own rates too, in whichever order and share of
// the rows they come: the rows of a stretch sampled more slowly than most of the column, each more
// than four typical steps after the last, are one record, not a record each (which found no loop in
// it), and a rate that falls by more than that without a gap starts a record. A row between two gaps
// is still a record of its own.
TEST(DelimitedImport, RecordsAfterAJumpKeepTheirOwnRates) {
    struct Stretch {
        double start;
        double period;
        int rows;
    };
    struct Case {
        const char* name;
        std::vector<Stretch> stretches; // written one after another without a blank line
        std::vector<Stretch> records;   // read
    };
    const Case cases[] = {
        {"1 kHz, a gap, 200 Hz", {{0, 0.001, 40}, {20, 0.005, 10}}, {{0, 0.001, 40}, {20, 0.005, 10}}},
        {"200 Hz, a gap, 1 kHz", {{0, 0.005, 10}, {20, 0.001, 40}}, {{0, 0.005, 10}, {20, 0.001, 40}}},
        {"2 kHz, a gap, 250 Hz, a gap, 2 kHz",
         {{0, 0.0005, 30}, {5, 0.004, 12}, {9, 0.0005, 30}},
         {{0, 0.0005, 30}, {5, 0.004, 12}, {9, 0.0005, 30}}},
        {"1 kHz falling to 200 Hz without a gap",
         {{0, 0.001, 40}, {0.044, 0.005, 10}},
         {{0, 0.001, 40}, {0.044, 0.005, 10}}},
        {"a row between two gaps",
         {{0, 0.001, 20}, {5, 0.001, 1}, {9, 0.001, 20}},
         {{0, 0.001, 20}, {5, 0.001, 1}, {9, 0.001, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "Time (s),P\n";
        float value = 0;
        for (const Stretch& stretch : c.stretches)
            for (int i = 0; i < stretch.rows; ++i) {
                char row[64];
                std::snprintf(row, sizeof row, "%.4f,%g\n", stretch.start + i * stretch.period, value++);
                text += row;
            }
        const ImportResult result = importDelimitedText(text);
        ASSERT_TRUE(result.ok()) << result.error().text();
        const Recording& recording = result.recording();
        ASSERT_EQ(recording.recordCount(), static_cast<std::int32_t>(c.records.size()));
        for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
            const Stretch& expected = c.records[static_cast<std::size_t>(r)];
            EXPECT_DOUBLE_EQ(recording.record(r).startTime(), expected.start) << "record " << r;
            EXPECT_DOUBLE_EQ(recording.record(r).tickPeriod(), expected.period) << "record " << r;
            EXPECT_EQ(recording.record(r).tickCount(), expected.rows) << "record " << r;
        }
    }
}

TEST(DelimitedImport, ReadsARecordingInBlocksAsRecords) {
    struct Case {
        const char* name;
        std::string text;
        ImportOptions options;
        std::vector<std::vector<float>> records; // the pressure of each record
        std::vector<double> starts;
    };
    const Case cases[] = {
        {"blank line",
         "Time (s),P\n0,1\n0.001,2\n0.002,3\n\n\n0,4\n0.001,5\n\n",
         {},
         {{1, 2, 3}, {4, 5}},
         {0, 0}},
        {"clock restarts",
         "Time (s),P\n5.000,1\n5.001,2\n5.002,3\n0.000,4\n0.001,5\n",
         {},
         {{1, 2, 3}, {4, 5}},
         {5, 0}},
        {"clock jumps",
         "Time (ms),P\n0,1\n1,2\n2,3\n10000,4\n10001,5\n10002,6\n",
         {},
         {{1, 2, 3}, {4, 5, 6}},
         {0, 10}},
        {"one row blocks", "Time (s),P\n0,1\n0.001,2\n\n7,3\n\n9,4\n", {}, {{1, 2}, {3}, {4}}, {0, 7, 9}},
        {"no time column", "P\n1\n2\n\n3\n", withRate(1000), {{1, 2}, {3}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = importDelimitedText(c.text, c.options);
        ASSERT_TRUE(result.ok()) << result.error().text();
        const Recording& recording = result.recording();
        ASSERT_EQ(recording.recordCount(), static_cast<std::int32_t>(c.records.size()));
        for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
            EXPECT_EQ(samples(recording, r, 0), c.records[static_cast<std::size_t>(r)]) << "record " << r;
            EXPECT_DOUBLE_EQ(recording.record(r).startTime(), c.starts[static_cast<std::size_t>(r)]);
            EXPECT_DOUBLE_EQ(recording.record(r).tickPeriod(), 0.001);
        }
    }
}

struct BadCase {
    const char* name;
    std::string text;
    ImportOptions options;
    std::int64_t line;
    std::int32_t column;
    const char* message;
};

TEST(DelimitedImport, RefusesBadInputNamingLineAndColumn) {
    ImportOptions secondsColumn;
    secondsColumn.timeColumn = "Seconds";
    const std::string header = "Time (s),P (mmHg),V (uL)\n0,1,2\n";
    const std::string longName(1001, 'P');
    const std::string longUnit = "P (" + std::string(1001, 'u') + ")";
    std::string drifting = "Time (s),P\n";
    for (int i = 0; i < 40; ++i)
        drifting += std::to_string(i < 20 ? i * 0.001 : 0.019 + (i - 19) * 0.0014) + ",1\n";
    // A rate doubled within a record: the mean step lies between the two periods, and the times leave
    // its grid long before the line where the steps change.
    std::string halved = "Time (s),P\n";
    for (int i = 0; i < 48; ++i)
        halved += std::to_string(i < 40 ? i * 0.001 : 0.039 + (i - 39) * 0.0005) + ",1\n";
    const BadCase cases[] = {
        {"empty file", "", {}, 1, 0, "the file is empty"},
        {"blank file with BOM", "\xEF\xBB\xBF\r\n \n", {}, 1, 0, "the file is empty"},
        {"no data rows", "Time (s),P (mmHg)\r\n\r\n", {}, 2, 0, "no data rows"},
        {"rows that only repeat the header", "Time (s),P\n\nTime (s),P\n", {}, 2, 0, "no data rows"},
        {"unknown delimiter", "Time (s)|P\n0|1\n0.001|2\n", {}, 2, 0, "separated by \"|\""},
        {"spaces between values", "Time (s) P\n0 1\n0.001 2\n", {}, 2, 0, "separated by \" \""},
        {"non-numeric cell", header + "0.001,1,x2\n", {}, 3, 3, "\"x2\" is not a number in \"V\""},
        {"empty time", header + ",1,2\n", {}, 3, 1, "empty cell in \"Time\""},
        {"missing time", header + "NaN,1,2\n", {}, 3, 1, "\"NaN\" is not a number in \"Time\""},
        {"not a finite number", header + "0.001,inf,2\n", {}, 3, 2, "\"inf\" is not a number"},
        {"a point among decimal commas",
         "Time (s);P\n0;1,5\n0,001;2.5\n",
         {},
         3,
         2,
         "\"2.5\" is not a number in \"P\" (a finite number with a decimal comma is expected; an empty cell, "
         "NaN or - marks a missing sample)"},
        {"a comma among decimal points",
         "Time (s);P\n0;1.5\n0.001;2,5\n",
         {},
         3,
         2,
         "\"2,5\" is not a number"},
        {"unclosed quote in a row", header + "0.001,\"1,2\n", {}, 3, 2, "double quote"},
        {"bad header after comments", "# recorder\nTime (s),,V\n0,1,2\n", {}, 2, 2, "missing channel name"},
        {"irregular step in a later block",
         "Time (s),P\n0,1\n0.001,2\n0.002,3\n\n1,4\n1.001,5\n1.003,6\n1.004,7\n1.005,8\n",
         {},
         8,
         1,
         "irregular time column: 1.003 s follows 1.001 s, a step of 0.002 s where the sample period is 0.001 "
         "s"},
        {"only comments", "# exported by a recorder\n# 2 channels\n", {}, 2, 0, "no header row"},
        {"short row", header + "0.001,1\n", {}, 3, 3, "2 values where the header has 3 columns"},
        {"long row", header + "0.001,1,2,3\n", {}, 3, 4, "4 values where the header has 3 columns"},
        // The first row decides the decimal style: its cells with a thousands separator are named, not
        // the time cell read in the style they make.
        {"a thousands separator",
         "Time (s);Pressure (mmHg);Volume (uL)\n0,000;7,243;106.134,211\n0,001;7,3;106.2\n",
         {},
         2,
         3,
         "\"106.134,211\" holds both a point and a comma: a number with a thousands separator cannot be "
         "read"},
        {"long row ending in a delimiter",
         header + "0.001,1,2,3,\n",
         {},
         3,
         4,
         "4 values where the header has 3 columns"},
        {"a value under a delimiter ending the header",
         "Time (s),P,V,\n0,1,2,3\n",
         {},
         2,
         4,
         "4 values where the header has 3 columns"},
        {"time standing still", header + "0.001,1,2\n0.001,1,2\n", {}, 4, 1, "does not increase"},
        {"time with a gap",
         header + "0.001,1,2\n0.002,1,2\n0.004,1,2\n0.005,1,2\n",
         {},
         5,
         1,
         "irregular time column: 0.004 s follows 0.002 s, a step of 0.002 s where the sample period is "
         "0.001 s"},
        {"time drifting", drifting, {}, 8, 1, "irregular time column"},
        {"a rate doubled within a record",
         halved,
         {},
         42,
         1,
         "irregular time column: 0.0395 s follows 0.039 s, a step of 0.0005 s where the sample period is "
         "0.001 s"},
        {"steps too small beside the times",
         "Time (s),P\n0.0019999999999999998,1\n0.002,2\n",
         {},
         3,
         1,
         "too small beside its times"},
        {"one row gives no rate", "Time (s),P\n0,1\n", {}, 2, 1, "no sample rate"},
        {"missing channel name", "Time (s),,V (uL)\n0,1,2\n", {}, 1, 2, "missing channel name"},
        {"unit without a name", "Time (s), (mmHg)\n0,1\n", {}, 1, 2, "missing channel name"},
        {"numbers for a header", "0,1\n0.001,2\n", {}, 1, 0, "header row of channel names"},
        {"unclosed quote", "\"Time (s),P\n0,1\n", {}, 1, 1, "double quote"},
        {"binary data",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0\n\x03\0>\0",
                     16) +
             "\n",
         {},
         1,
         0,
         "the file holds binary data, not text"},
        {"binary after a text line", "Time (s),P\n\x1B\x02,\x01\n", {}, 2, 0, "binary data"},
        {"header neither UTF-8 nor Windows-1252",
         "Time (s),P\x81\n0,1\n0.001,2\n",
         {},
         1,
         2,
         "neither UTF-8 nor Windows-1252 text: save the file as UTF-8"},
        {"only metadata before the numbers",
         "Rate=,1000\nSubject:,12\n0,1,2\n",
         {},
         3,
         0,
         "no row of channel names before the numbers, only metadata lines"},
        {"a repeated header of other channels",
         header + "0.001,1,2\nTime (s),Q (mmHg),W (uL)\n0,1,2\n",
         {},
         4,
         0,
         "a header row whose channels differ from those of line 1"},
        {"not a clock time",
         "Time,P\n10:15:02.001,1\n10:61:02.002,2\n",
         {},
         3,
         1,
         "\"10:61:02.002\" is not a number in \"Time\" (a finite number with a decimal point or a clock time "
         "hh:mm:ss is expected)"},
        {"no time, no rate", "P,V\n1,2\n", {}, 1, 0, "no time column and no sample rate"},
        {"rate disagrees with time", header + "0.001,1,2\n", withRate(500), 1, 1,
         "the sample rate given is 500"},
        {"time unit", "Time (min),P\n0,1\n1,2\n", {}, 1, 1, "time unit \"min\""},
        {"named time column missing", header, secondsColumn, 1, 0, "no column named \"Seconds\""},
        {"only a time column", "Time (s)\n0\n0.001\n", {}, 1, 0, "no channel besides the time column"},
        {"bad rate option", "P\n1\n", withRate(-5), 0, 0, "sample rate must be a positive"},
        {"a name too long",
         "Time (s)," + longName + "\n0,1\n",
         {},
         1,
         2,
         "the channel name is 1001 characters long; at most 1000 are read"},
        {"a unit too long",
         "Time (s)," + longUnit + "\n0,1\n",
         {},
         1,
         2,
         "the unit is 1001 characters long; at most 1000 are read"},
        {"a header row too long",
         "# x\nTime (s)," + std::string(5'000'000, 'V') + "\n0,1\n",
         {},
         2,
         0,
         "the line has more than 4194304 bytes"},
        // Comments and rows were read whole however long; a file of zeros took minutes and its size in
        // memory before it was refused.
        {"a comment too long",
         "# " + std::string(5'000'000, 'x') + "\nTime (s),P\n0,1\n",
         {},
         1,
         0,
         "the line has more than 4194304 bytes"},
        {"a row too long",
         "Time (s),P\n0,1\n" + std::string(5'000'000, '\0') + "\n",
         {},
         3,
         0,
         "the line has more than 4194304 bytes"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = importDelimitedText(c.text, c.options);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().line, c.line);
        EXPECT_EQ(result.error().column, c.column);
        EXPECT_NE(result.error().message.find(c.message), std::string::npos) << result.error().message;
        EXPECT_THROW(result.recording(), std::logic_error);
    }
}

TEST(DelimitedImport, ErrorTextNamesLineAndColumn) {
    const ImportResult result = importDelimitedText("Time (s),P\n0,1\n0.001,abc\n");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text(),
              "line 3, column 2: \"abc\" is not a number in \"P\" (a finite number "
              "with a decimal point is expected; an empty cell, NaN or - marks a missing "
              "sample)");
    EXPECT_FALSE(result.error().needsRate);
    EXPECT_TRUE(importDelimitedText("P,V\n1,2\n").error().needsRate);
    EXPECT_TRUE(importDelimitedText("Time (s),P\n0,1\n0.001,1\n", withRate(50)).error().needsRate);
    EXPECT_EQ((ImportError{0, 0, "cannot read x"}).text(), "cannot read x");
}

// Cells the importer reads as it scans them and cells it parses: each sample is the float
// from_chars gives for its text, a decimal halfway between two floats among them.
TEST(DelimitedImport, ReadsEveryNumberAsItsTextSays) {
    std::vector<std::string> cells{"16777217",
                                   "16777219",
                                   "-16777217.0",
                                   "16777217.000000001",
                                   "16777216.999999999",
                                   "0.1",
                                   "-0",
                                   "-0.000",
                                   "1e-40",
                                   "3.4028234e38",
                                   "340282346638528859811704183484516925440",
                                   "123456789012345678901",
                                   "1234567890.123456789",
                                   "5.",
                                   ".5",
                                   "-.5",
                                   "007.25"};
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(random() % 10'000'000'000'000'000'000u);
        digits.resize(1 + random() % digits.size());
        if (const std::size_t point = random() % (digits.size() + 1); point < digits.size())
            digits.insert(point, ".");
        cells.push_back((random() % 3 == 0 ? "-" : "") + digits);
    }
    for (const char delimiter : {',', ';'}) {
        SCOPED_TRACE(delimiter);
        const auto written = [delimiter](std::string cell) {
            if (delimiter == ';')
                std::replace(cell.begin(), cell.end(), '.', ',');
            return cell;
        };
        std::string text = std::string("Time (s)") + delimiter + "A" + delimiter + "B\n";
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += written(std::to_string(i) + ".000") + delimiter + written(cells[i]) + delimiter +
                    written(cells[cells.size() - 1 - i]) + "\n";
        const ImportResult result = importDelimitedText(text);
        ASSERT_TRUE(result.ok()) << result.error().text();
        const std::vector<float> a = column(result.recording(), 0), b = column(result.recording(), 1);
        ASSERT_EQ(a.size(), cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string& cell = cells[i];
            float expected = 0.0F;
            std::from_chars(cell.data(), cell.data() + cell.size(), expected);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(a[i]), std::bit_cast<std::uint32_t>(expected)) << cell;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(b[cells.size() - 1 - i]),
                      std::bit_cast<std::uint32_t>(expected))
                << cell;
        }
    }
}

// A file is read a chunk of a megabyte at a time, lines longer than a chunk among them: it reads
// as its text does, to the same records or the same error.
TEST(DelimitedImport, ReadsAFileAsItsText) {
    std::string rows;
    for (int i = 0; i < 120000; ++i)
        rows += std::to_string(i) + ";" + std::to_string(i % 97) + ",5;-" + std::to_string(i % 13) + "\r\n";
    const std::string head =
        "\xEF\xBB\xBF# " + std::string(1'500'000, 'x') + "\r\nTime (ms);P (mmHg);V (uL)\r\n";
    const struct {
        std::string text;
        std::int32_t records; // 0: an error
    } cases[] = {
        {head + rows + "\r\n \t\r\n\t\n", 1},               // white space after a blank line ends the text
        {head + rows + "\n\t\n" + rows.substr(0, 100), 0},  // but not before a row: a row of one cell
        {head + "0;1;2\n\n \n\n1000;3;4\n1001;5;6\n\n", 2}, // blocks
    };
    const std::filesystem::path path = Testing::UniqueTempPath("tarvik-import-test.csv");
    for (const auto& [text, records] : cases) {
        {
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        const ImportResult fromFile = importDelimitedFile(path);
        const ImportResult fromText = importDelimitedText(text);
        ASSERT_EQ(fromText.ok(), records > 0) << (fromText.ok() ? "" : fromText.error().text());
        ASSERT_EQ(fromFile.ok(), fromText.ok());
        if (!fromText.ok()) {
            EXPECT_EQ(fromFile.error().text(), fromText.error().text());
            continue;
        }
        const Recording& file = fromFile.recording();
        const Recording& memory = fromText.recording();
        EXPECT_EQ(file.channels(), memory.channels());
        ASSERT_EQ(file.recordCount(), records);
        ASSERT_EQ(memory.recordCount(), records);
        for (std::int32_t r = 0; r < file.recordCount(); ++r)
            EXPECT_TRUE(file.record(r) == memory.record(r)) << "record " << r;
    }
    std::filesystem::remove(path);
    EXPECT_EQ(importDelimitedFile(std::filesystem::temp_directory_path()).error().line, 0) << "a directory";
}

// File calls under which no file can be mapped: a large file is then read a chunk at a time.
class NoMappings : public FileCalls {
public:
    void* mapForReading(int, std::size_t) override { return MAP_FAILED; }
};

// A large file is read where it is mapped, or a chunk at a time where it cannot be, its rows split
// among threads or read by one: rows that are no plain decimals deep inside it (a missing sample, a
// quoted cell, a line of 70 000 bytes, one longer than a thread's part of the text, CR LF ends, a new
// block) read as they do anywhere.
TEST(DelimitedImport, ALargeFileReadsAsEveryRowSays) {
    constexpr std::size_t kRows = 700000;
    constexpr std::size_t kNewBlock = 600000;
    std::string text = "Time (s),P (mmHg),V (uL)\n";
    std::vector<float> pressure, volume;
    char cell[32];
    for (std::size_t i = 0; i < kRows; ++i) {
        if (i == kNewBlock)
            text += "\nTime (s),P (mmHg),V (uL)\n";
        std::snprintf(cell, sizeof cell, "%.3f", static_cast<double>(i) * 0.001);
        text += cell;
        std::snprintf(cell, sizeof cell, "%.2f", static_cast<double>(i % 1000) * 0.25 - 40.0);
        std::string p = cell;
        float expected = 0.0F;
        std::from_chars(p.data(), p.data() + p.size(), expected);
        if (i == 150000) {
            p = "-";
            expected = NAN;
        } else if (i == 250000) {
            p = std::string(3 << 20, ' ') + p;
        } else if (i == 300000) {
            p = "\"" + p + "\"";
        } else if (i == 420000) {
            p = std::string(70000, ' ') + p;
        }
        text += "," + p;
        pressure.push_back(expected);
        std::snprintf(cell, sizeof cell, "%.1f", static_cast<double>(i % 77) + 0.5);
        text += std::string(",") + cell + (i >= 500000 && i < 520000 ? "\r\n" : "\n");
        volume.push_back(static_cast<float>(i % 77) + 0.5F);
    }
    const std::filesystem::path path = Testing::UniqueTempPath("tarvik-large-import-test.csv");
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    Workers threads(4);
    // More threads than the process keeps rooms for in a large page: some read into rooms of their own.
    Workers many(24);
    NoMappings noMappings;
    const struct {
        bool fromFile;
        bool mapped;
        Workers* workers;
    } ways[] = {{false, false, nullptr}, {false, false, &threads}, {true, true, nullptr},
                {true, true, &threads},  {true, true, &many},      {true, false, nullptr},
                {true, false, &threads}};
    for (const auto& [fromFile, mapped, workers] : ways) {
        SCOPED_TRACE(std::string(!fromFile ? "from the text"
                                 : mapped  ? "from the mapped file"
                                           : "from the file") +
                     (workers ? ", " + std::to_string(workers->Threads()) + " threads" : ", one thread"));
        const ScopedSharedWorkers shared(workers);
        std::optional<ScopedFileCalls> calls;
        if (!mapped)
            calls.emplace(noMappings);
        const ImportResult result = fromFile ? importDelimitedFile(path) : importDelimitedText(text);
        ASSERT_TRUE(result.ok()) << result.error().text();
        const Recording& recording = result.recording();
        ASSERT_EQ(recording.recordCount(), 2);
        EXPECT_EQ(recording.record(1).startTime(), 600.0);
        for (std::int32_t r = 0; r < 2; ++r) {
            const Record& record = recording.record(r);
            const std::size_t first = r == 0 ? 0 : kNewBlock;
            ASSERT_EQ(static_cast<std::size_t>(record.tickCount()), r == 0 ? kNewBlock : kRows - kNewBlock);
            EXPECT_EQ(record.tickPeriod(), 0.001);
            const auto p = record.samples(0), v = record.samples(1);
            for (std::size_t k = 0; k < p.size(); ++k) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(p[k]),
                          std::bit_cast<std::uint32_t>(pressure[first + k]))
                    << "row " << first + k;
                ASSERT_EQ(v[k], volume[first + k]) << "row " << first + k;
            }
        }
    }
    std::filesystem::remove(path);
}

// Samples not kept (ImportOptions::keepSamples) are read and checked as the others: every record holds
// the channel with its samples released, the kept channels hold what they hold without it, on every
// path (rows read by threads, cells read one by one, blocks), and a bad cell among them is refused.
TEST(DelimitedImport, SamplesNotKeptAreCheckedButReleased) {
    std::string large = "Time (s),P (mmHg),ECG (mV),V (uL)\n";
    for (int i = 0; i < 300000; ++i)
        large += std::to_string(i / 1000) + "." + std::to_string(1000 + i % 1000).substr(1) + "," +
                 std::to_string(i % 97) + ".5," + std::to_string(i % 13) + ",-" + std::to_string(i % 61) +
                 (i == 200000 ? ".25\n\n" : ".75\n");
    const std::string small = "Time (s),P (mmHg),ECG (mV),V (uL)\n0,1.5,\"2\",10\n0.001,-2.5,-,11\n"
                              "0.002,30,NaN,12\n\n5,1,1,1\n5.001,2,2,2\n";
    const auto keepAllBut = [](std::size_t dropped) {
        return [dropped](const std::vector<ChannelInfo>& channels) {
            std::vector<bool> keep(channels.size(), true);
            keep[dropped] = false;
            return keep;
        };
    };
    Workers threads(4);
    const ScopedSharedWorkers shared(&threads);
    for (const auto& [name, text] :
         {std::pair<const char*, const std::string*>{"rows read by threads", &large},
          {"cells one by one", &small}}) {
        SCOPED_TRACE(name);
        const ImportResult all = importDelimitedText(*text);
        ASSERT_TRUE(all.ok()) << all.error().text();
        ImportOptions options;
        options.keepSamples = keepAllBut(1);
        const ImportResult some = importDelimitedText(*text, options);
        ASSERT_TRUE(some.ok()) << some.error().text();
        EXPECT_EQ(some.recording().channels(), all.recording().channels());
        ASSERT_EQ(some.recording().recordCount(), 2);
        for (std::int32_t r = 0; r < 2; ++r) {
            const Record& kept = some.recording().record(r);
            const Record& whole = all.recording().record(r);
            EXPECT_EQ(kept.tickCount(), whole.tickCount());
            EXPECT_EQ(kept.startTime(), whole.startTime());
            EXPECT_FALSE(kept.samplesKept(1));
            for (const std::size_t c : {0, 2}) {
                const auto a = kept.samples(c), b = whole.samples(c);
                EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end(),
                                       [](float x, float y) {
                                           return std::bit_cast<std::uint32_t>(x) ==
                                                  std::bit_cast<std::uint32_t>(y);
                                       }))
                    << "record " << r << ", channel " << c;
            }
        }
    }
    // A bad cell in a column not kept is refused where it is, in a row read by threads or alone.
    ImportOptions options;
    options.keepSamples = keepAllBut(1);
    std::string bad = large;
    const std::string row = "\n250.000,31.5,10,";
    ASSERT_NE(bad.find(row), std::string::npos);
    bad.replace(bad.find(row), row.size(), "\n250.000,31.5,x,");
    for (const std::string& text : {bad, std::string("Time,P,ECG,V\n0,1,2,3\n0.001,1,2 mV,3\n")}) {
        const ImportResult result = importDelimitedText(text, options);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().column, 3) << result.error().text();
    }
    // An answer that keeps no channel, or does not name each, keeps them all.
    for (const auto& keep : {std::vector<bool>{false, false, false}, std::vector<bool>{true}}) {
        options.keepSamples = [keep](const std::vector<ChannelInfo>&) { return keep; };
        const ImportResult result = importDelimitedText(small, options);
        ASSERT_TRUE(result.ok()) << result.error().text();
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_TRUE(result.recording().record(0).samplesKept(c));
    }
}

// The room for the samples is sized from the first row; rows a third as long as it, split among
// threads, still fill the columns in order.
TEST(DelimitedImport, RowsShorterThanTheFirstReadAsTheySay) {
    constexpr std::size_t kRows = 400000;
    std::string text = "Time (s),P (mmHg),V (uL)\n0.000,-1234.000001,1234.000001\n";
    std::vector<float> pressure{-1234.000001F}, volume{1234.000001F};
    char row[64];
    for (std::size_t i = 1; i < kRows; ++i) {
        const double p = static_cast<double>(i % 97) * 0.1 - 4.0;
        const double v = static_cast<double>(i % 31) * 0.3;
        const int length =
            std::snprintf(row, sizeof row, "%.3f,%.1f,%.1f\n", static_cast<double>(i) * 0.001, p, v);
        text.append(row, static_cast<std::size_t>(length));
        const char* cell = std::strchr(row, ',') + 1;
        float expected = 0.0F;
        cell = std::from_chars(cell, row + length, expected).ptr + 1;
        pressure.push_back(expected);
        std::from_chars(cell, row + length, expected);
        volume.push_back(expected);
    }
    Workers threads(4);
    for (Workers* workers : {static_cast<Workers*>(nullptr), &threads}) {
        SCOPED_TRACE(workers ? "four threads" : "one thread");
        const ScopedSharedWorkers shared(workers);
        const ImportResult result = importDelimitedText(text);
        ASSERT_TRUE(result.ok()) << result.error().text();
        ASSERT_EQ(result.recording().recordCount(), 1);
        EXPECT_EQ(column(result.recording(), 0), pressure);
        EXPECT_EQ(column(result.recording(), 1), volume);
    }
}

TEST(DelimitedImport, NamesOfAThousandCharactersAreRead) {
    // 1000 characters of two bytes each in UTF-8.
    std::string name;
    for (int i = 0; i < 1000; ++i)
        name += "\xC2\xB5";
    const ImportResult result = importDelimitedText("Time (s)," + name + " (" + name + ")\n0,1\n0.001,2\n");
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ(result.recording().channels()[0].unit, name);
}

// A recording still being written: the file is read up to the size it had when it was opened, and a
// last line there without its line end ("0." of "0.121") is left out, whether the writer has written
// more since or pauses, however long: it read as 0 before. The stream says what it left out. Lines
// ending in "\r" alone are lines too.
TEST(DelimitedImport, ARecordingThatGrowsWhileReadIsNeverHalfRead) {
    const std::filesystem::path path = Testing::UniqueTempPath("tarvik-growing-test.csv");
    const std::string complete = "Time (s),P (mmHg)\n0,0.5\n0.001,0.25\n";
    // Comment lines before it make the file large enough to be mapped.
    std::string comments;
    std::optional<std::string> dropped;
    const auto lastPressure = [&](const std::string& then) {
        {
            std::ofstream out(path, std::ios::binary);
            out << comments << complete << "0.002,0.";
        }
        RegularFileStream file(path);
        std::ofstream(path, std::ios::binary | std::ios::app) << then;
        const ImportResult result = importDelimitedStream(file);
        EXPECT_TRUE(result.ok()) << result.error().text();
        dropped = file.droppedLine();
        return result.ok() ? column(result.recording(), 0).back() : NAN;
    };
    EXPECT_EQ(lastPressure("121\n0.003,0.5\n"), 0.25F) << "the cut line is left out";
    EXPECT_EQ(dropped, std::optional<std::string>("0.002,0."));
    EXPECT_EQ(lastPressure(""), 0.25F) << "a writer that pauses mid-line: the cut line is left out too";
    for (int i = 0; i < 5000; ++i)
        comments += "# " + std::string(1000, 'x') + "\n";
    EXPECT_EQ(lastPressure("121\n0.003,0.5\n"), 0.25F) << "the cut line of a mapped file is left out";
    EXPECT_EQ(lastPressure(""), 0.25F) << "and of a mapped file whose writer pauses";
    // A last line of more than a mebibyte without its line end is refused rather than looked through.
    {
        std::ofstream out(path, std::ios::binary);
        out << "Time (s),P (mmHg)\n0,1\n" << std::string(RegularFileStream::kLongestLastLine + 1, ' ');
    }
    EXPECT_THROW(RegularFileStream{path}, FileError);
    // Old Macintosh line ends: "no data rows" before.
    {
        std::ofstream out(path, std::ios::binary);
        out << "Time (s),P (mmHg)\r0,0.5\r0.001,0.25\r";
    }
    RegularFileStream mac(path);
    const ImportResult result = importDelimitedStream(mac);
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ(column(result.recording(), 0), (std::vector<float>{0.5F, 0.25F}));
    std::filesystem::remove(path);
}

// A recording large enough to be mapped, of 400 000 rows.
void writeLargeRecording(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "Time (s),P (mmHg)\n";
    for (int i = 0; i < 400000; ++i)
        out << i << ".000," << i % 100 << ".25\n";
}

// A large file is read where it is mapped: one shortened by another program meanwhile is an error
// that says so, not a crash on the pages past its new end.
TEST(DelimitedImport, AFileShortenedWhileItsMappingIsReadIsAnError) {
    const std::filesystem::path path = Testing::UniqueTempPath("tarvik-shortened-test.csv");
    writeLargeRecording(path);
    RegularFileStream file(path);
    ASSERT_FALSE(file.map().empty());
    std::filesystem::resize_file(path, 100000);
    try {
        const ImportResult result = importDelimitedStream(file);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("shortened while it was read"), std::string::npos)
            << error.what();
    }
    std::filesystem::remove(path);
    // The next large file is mapped and read as before.
    {
        std::ofstream out(path, std::ios::binary);
        out << "Time (s),P (mmHg)\n0,1\n0.5,2\n" << std::string(5'000'000, '\n');
    }
    const ImportResult again = importDelimitedFile(path);
    ASSERT_TRUE(again.ok()) << again.error().text();
    EXPECT_EQ(again.recording().record(0).tickCount(), 2);
    std::filesystem::remove(path);
}

// File calls under which every read at an offset fails once `failing` is set.
class FailingReadsAt : public FileCalls {
public:
    bool failing = false;
    ssize_t readAt(int fd, void* buffer, std::size_t size, off_t offset) override {
        if (!failing)
            return FileCalls::readAt(fd, buffer, size, offset);
        errno = EIO;
        return -1;
    }
};

// The threads reading a mapped file's rows read copies of it: a copy that fails is an error that says
// why, whatever rows the mapping gave meanwhile.
TEST(DelimitedImport, AFailedReadOfAMappedFilesRowsIsAnError) {
    const std::filesystem::path path = Testing::UniqueTempPath("tarvik-failing-reads-test.csv");
    writeLargeRecording(path);
    Workers threads(4);
    const ScopedSharedWorkers shared(&threads);
    FailingReadsAt failing;
    const ScopedFileCalls calls(failing);
    RegularFileStream file(path); // which reads its last line's end
    failing.failing = true;
    try {
        static_cast<void>(importDelimitedStream(file));
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find(std::strerror(EIO)), std::string::npos) << error.what();
    }
    std::filesystem::remove(path);
}

TEST(DelimitedImport, AMissingFileIsAnErrorOfNoLine) {
    const ImportResult result = importDelimitedFile("/nonexistent/recording.csv");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().line, 0);
    EXPECT_NE(result.error().message.find("cannot read"), std::string::npos);
}

} // namespace
