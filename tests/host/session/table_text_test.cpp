#include "host/session/TableText.h"

#include "host/recording/Workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Vantrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

LoopTable twoLoops() {
    LoopTable table;
    table.columns = {{"SW", "mmHg*uL"}, {"HR", "bpm"}, {"CE", ""}};
    table.timeDecimals = 4;
    table.rows = {{1, 0, 0.05}, {2, 0, 0.170049999}};
    table.values = LoopValues::fromRows({{1234.5678, 500.0, kNaN}, {1000.0, 498.0, kNaN}});
    table.summary = {{2, 1117.2839, 165.86401}, {2, 499.0, std::sqrt(2.0)}, {0, kNaN, kNaN}};
    return table;
}

TEST(TableText, WritesLoopsThenTheSummaryAsTabs) {
    EXPECT_EQ(formatLoopTable(twoLoops(), TableFormat::Tsv),
              "loop\trecord\ttime (s)\tSW (mmHg*uL)\tHR (bpm)\tCE\texcluded\timplausible\n"
              "1\t1\t0.05\t1234.57\t500\t\t\t\n"
              "2\t1\t0.17\t1000\t498\t\t\t\n"
              "\n"
              "loops found\t2\n"
              "loops included\t2\n"
              "statistic\t\t\tSW (mmHg*uL)\tHR (bpm)\tCE\n"
              "mean\t\t\t1117.28\t499\t\n"
              "SD\t\t\t165.864\t1.41421\t\n"
              "n\t\t\t2\t2\t0\n");
}

// With --summary the loop table and the summary go to files of their own; an excluded loop is marked
// in the table (the module left it out of the summary). The last column says why a loop looks
// implausible.
TEST(TableText, SplitsTheTableFromTheSummaryAndLeavesExcludedLoopsOut) {
    LoopTable table = twoLoops();
    table.rows[1].excluded = true;
    table.summary = {{1, 1234.5678, kNaN}, {1, 500.0, kNaN}, {0, kNaN, kNaN}};
    table.rows[1].doubts = {{0, "EF 128 % outside 0-100 %"}, {3, "negative stroke work"}};
    EXPECT_EQ(formatLoopRows(table, TableFormat::Csv),
              "loop,record,time (s),SW (mmHg*uL),HR (bpm),CE,excluded,implausible\n"
              "1,1,0.05,1234.57,500,,,\n"
              "2,1,0.17,1000,498,,yes,EF 128 % outside 0-100 %; negative stroke work\n");
    EXPECT_EQ(formatSummary(table, TableFormat::Csv), "loops found,2\n"
                                                      "loops included,1\n"
                                                      "statistic,,,SW (mmHg*uL),HR (bpm),CE\n"
                                                      "mean,,,1234.57,500,\n"
                                                      "SD,,,,,\n"
                                                      "n,,,1,1,0\n");
}

std::string joined(const TextPieces& pieces) {
    std::string text;
    for (const std::string_view piece : pieces)
        text += piece;
    return text;
}

// Thousands of loops are written in parts at once: each row as a table of that row alone writes it.
TEST(TableText, ManyLoopsWriteAsEachLoopAlone) {
    LoopTable many = twoLoops();
    many.rows.clear();
    std::vector<std::vector<double>> rowValues;
    for (std::int64_t i = 0; i < 5003; ++i) {
        many.rows.push_back({i + 1, static_cast<std::int32_t>(i / 2000), 0.12 * static_cast<double>(i)});
        rowValues.push_back({1000.0 + 0.37 * static_cast<double>(i), 500.0 - 1e-3 * static_cast<double>(i),
                             i % 7 == 0 ? kNaN : 1.0 / static_cast<double>(i + 1)});
        many.rows.back().excluded = i % 11 == 0;
        if (i % 13 == 0)
            many.rows.back().doubts = {{0, "negative stroke work"}};
    }
    many.values = LoopValues::fromRows(rowValues);
    Workers threads(4);
    const ScopedSharedWorkers shared(&threads);
    for (const TableFormat format : {TableFormat::Tsv, TableFormat::Csv}) {
        std::string expected;
        LoopTable one = many;
        for (std::size_t i = 0; i < many.rows.size(); ++i) {
            one.rows = {many.rows[i]};
            one.values = LoopValues::fromRows({rowValues[i]});
            const std::string text = formatLoopRows(one, format);
            expected += expected.empty() ? text : text.substr(text.find('\n') + 1);
        }
        EXPECT_EQ(formatLoopRows(many, format), expected);
        // The pieces, one after another, are the same text.
        EXPECT_EQ(joined(loopRowsPieces(many, format)), expected);
        EXPECT_EQ(joined(loopTablePieces(many, format)), formatLoopTable(many, format));
        EXPECT_EQ(formatLoopTable(many, format), expected + "\n" + formatSummary(many, format));
    }
}

// The room for many rows is measured on a few of them: rows that come out longer than those (the
// sampled rows have no doubts, the others long ones) are written whole all the same.
TEST(TableText, RowsLongerThanTheirRoomAreWrittenWhole) {
    LoopTable table = twoLoops();
    table.rows.clear();
    std::vector<std::vector<double>> rowValues;
    for (std::int64_t i = 0; i < 3000; ++i) {
        table.rows.push_back({i + 1, 0, 0.1 * static_cast<double>(i)});
        rowValues.push_back({static_cast<double>(i), 1.0, kNaN});
    }
    table.values = LoopValues::fromRows(rowValues);
    LoopTable judged = table;
    for (std::size_t i = 0; i < judged.rows.size(); ++i)
        if (i % 3 != 0)
            judged.rows[i].doubts = {{0, std::string(300, 'x')}};
    std::string expected;
    {
        const ScopedSharedWorkers none(nullptr);
        expected = formatLoopTable(judged, TableFormat::Csv);
    }
    Workers threads(4);
    const ScopedSharedWorkers shared(&threads);
    EXPECT_EQ(joined(loopTablePieces(judged, TableFormat::Csv)), expected);
}

TEST(TableText, WritesRelationsAsCommasQuotingWhereNeeded) {
    LoopTable table = twoLoops();
    table.rows.clear();
    table.columns = {{"a,b", "\"q\""}};
    table.summary = {ColumnSummary{}}; // no loops
    table.relations = {{"ESPVR", {"Ees", "mmHg/uL"}, 5.5}, {"ESPVR", {"V0", "uL"}, -1.5e-7}};
    EXPECT_EQ(formatLoopTable(table, TableFormat::Csv),
              "loop,record,time (s),\"a,b (\"\"q\"\")\",excluded,implausible\n"
              "\n"
              "loops found,0\n"
              "loops included,0\n"
              "statistic,,,\"a,b (\"\"q\"\")\"\n"
              "mean,,,\n"
              "SD,,,\n"
              "n,,,0\n"
              "\n"
              "relation,parameter,value\n"
              "ESPVR,Ees (mmHg/uL),5.5\n"
              "ESPVR,V0 (uL),-1.5e-07\n");
}

// The summary is the module's figures as the table holds them, whatever the loops' values would give:
// the host computes none of its own. The loops included are those not excluded.
TEST(TableText, TheSummaryIsTheFiguresTheTableHolds) {
    LoopTable table;
    table.columns = {{"a", ""}, {"b", ""}, {"c", ""}};
    table.rows = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0, true}};
    table.values = LoopValues::fromRows({{1.0, kNaN, kNaN},
                                         {2.0, 4.0, std::numeric_limits<double>::infinity()},
                                         {3.0, 8.0, 1.0},
                                         {100.0, 100.0, 100.0}});
    table.summary = {{3, 2.0000001, 1.0000001}, {2, 6.0, std::sqrt(8.0)}};
    EXPECT_EQ(table.includedCount(), 3u);
    EXPECT_EQ(formatSummary(table, TableFormat::Csv), "loops found,4\n"
                                                      "loops included,3\n"
                                                      "statistic,,,a,b,c\n"
                                                      "mean,,,2,6,\n"
                                                      "SD,,,1,2.82843,\n"
                                                      "n,,,3,2,0\n")
        << "a column beyond the figures has none";
    table.summary[0] = {7, 1e5 + 1.0 / 64, 0.015625};
    EXPECT_EQ(formatSummary(table, TableFormat::Tsv), "loops found\t4\n"
                                                      "loops included\t3\n"
                                                      "statistic\t\t\ta\tb\tc\n"
                                                      "mean\t\t\t100000\t6\t\n"
                                                      "SD\t\t\t0.015625\t2.82843\t\n"
                                                      "n\t\t\t7\t2\t0\n");
}

// A row short of values, a row beyond them and a column beyond them have none: empty cells.
TEST(LoopTable, RowsAndColumnsBeyondTheValuesHaveNone) {
    LoopTable table = twoLoops();
    table.rows.push_back({3, 0, 0.3});
    table.values = LoopValues::fromRows({{1.0}, {2.0, 3.0}});
    EXPECT_EQ(formatLoopRows(table, TableFormat::Csv),
              "loop,record,time (s),SW (mmHg*uL),HR (bpm),CE,excluded,implausible\n"
              "1,1,0.05,1,,,,\n"
              "2,1,0.17,2,3,,,\n"
              "3,1,0.3,,,,,\n");
}

} // namespace
} // namespace Vantrel
