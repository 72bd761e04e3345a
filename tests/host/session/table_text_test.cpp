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
// in the table and left out of the summary. The last column says why a loop looks implausible.
TEST(TableText, SplitsTheTableFromTheSummaryAndLeavesExcludedLoopsOut) {
    LoopTable table = twoLoops();
    table.rows[1].excluded = true;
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

// Thousands of loops are written and summarised in parts at once: each row as a table of that row
// alone writes it, each column's summary as its values give it.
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
    // Each column's summary is over its included finite values, in the loops' order.
    const std::vector<ColumnSummary> summary = many.summary();
    ASSERT_EQ(summary.size(), many.columns.size());
    for (std::size_t c = 0; c < many.columns.size(); ++c) {
        std::vector<double> values;
        for (std::size_t r = 0; r < many.rows.size(); ++r)
            if (!many.rows[r].excluded && std::isfinite(many.value(r, c)))
                values.push_back(many.value(r, c));
        double sum = 0.0, squares = 0.0;
        for (const double v : values)
            sum += v;
        const double mean = sum / static_cast<double>(values.size());
        for (const double v : values)
            squares += (v - mean) * (v - mean);
        EXPECT_EQ(summary[c].count, values.size()) << c;
        EXPECT_EQ(summary[c].mean, mean) << c;
        EXPECT_EQ(summary[c].sd, std::sqrt(squares / static_cast<double>(values.size() - 1))) << c;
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

TEST(LoopTable, SummarisesOnlyTheFiniteValuesOfTheIncludedLoops) {
    LoopTable table;
    table.columns = {{"a", ""}, {"b", ""}, {"c", ""}};
    table.rows = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0, true}};
    table.values = LoopValues::fromRows({{1.0, kNaN, kNaN},
                                         {2.0, 4.0, std::numeric_limits<double>::infinity()},
                                         {3.0, 8.0, 1.0},
                                         {100.0, 100.0, 100.0}});
    const std::vector<ColumnSummary> summary = table.summary();
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[0].count, 3u);
    EXPECT_EQ(summary[0].mean, 2.0);
    EXPECT_EQ(summary[0].sd, 1.0);
    EXPECT_EQ(summary[1].count, 2u);
    EXPECT_EQ(summary[1].mean, 6.0);
    EXPECT_DOUBLE_EQ(summary[1].sd, std::sqrt(8.0));
    EXPECT_EQ(summary[2].count, 1u);
    EXPECT_EQ(summary[2].mean, 1.0);
    EXPECT_TRUE(std::isnan(summary[2].sd));
    EXPECT_EQ(table.includedCount(), 3u);
}

// A row short of values, a row beyond them and a column beyond them have none: empty cells, left out
// of the summary.
TEST(LoopTable, RowsAndColumnsBeyondTheValuesHaveNone) {
    LoopTable table = twoLoops();
    table.rows.push_back({3, 0, 0.3});
    table.values = LoopValues::fromRows({{1.0}, {2.0, 3.0}});
    EXPECT_EQ(formatLoopRows(table, TableFormat::Csv),
              "loop,record,time (s),SW (mmHg*uL),HR (bpm),CE,excluded,implausible\n"
              "1,1,0.05,1,,,,\n"
              "2,1,0.17,2,3,,,\n"
              "3,1,0.3,,,,,\n");
    const std::vector<ColumnSummary> summary = table.summary();
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[0].count, 2u);
    EXPECT_EQ(summary[1].count, 1u);
    EXPECT_EQ(summary[2].count, 0u);
}

} // namespace
} // namespace Vantrel
