/*
 * Checks that a TimeColumn gives back the double each time's text stands for, times a scale,
 * whichever way the column was filled. Times start as text, which columnOf turns into a column;
 * the tests then compare it with from_chars, with a second column joined from parts, or with a
 * plain loop over its rows. The random engines have fixed seeds, so a failing row can be
 * reproduced.
 */
#include "host/recording/TimeColumn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Vantrel;

// Appends each time as the importer does: a plain decimal that plainDecimalValue reads as it is,
// anything else by value.
TimeColumn columnOf(const std::vector<std::string>& times, double scale) {
    TimeColumn column(scale);
    for (const std::string& time : times) {
        double value = 0.0;
        std::from_chars(time.data(), time.data() + time.size(), value);
        PlainDecimal number;
        const char* end = scanPlainDecimal(time.data(), time.data() + time.size(), '.', number);
        double exact = 0.0;
        // The scan must have used up the whole text: for "5.15e-2" it stops at the e with 5.15
        // read, and without the end check that would be pushed in place of 0.0515.
        if (end == time.data() + time.size() && plainDecimalValue(number, exact))
            column.push(number);
        else
            column.push(value);
    }
    return column;
}

// Every time reads back as the double its text gives, times the scale, in order and out of order.
void expectExact(const std::vector<std::string>& times, double scale = 1.0) {
    const TimeColumn column = columnOf(times, scale);
    ASSERT_EQ(column.size(), times.size());
    std::vector<std::size_t> rows(times.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    // The second pass jumps between distant rows, so a read that only works after its predecessor
    // was read would fail here.
    std::vector<std::size_t> shuffled = rows;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    for (const auto& order : {rows, shuffled})
        for (const std::size_t i : order) {
            double value = 0.0;
            std::from_chars(times[i].data(), times[i].data() + times[i].size(), value);
            // Compared without tolerance, but == takes -0.0 and 0.0 as equal, so the sign of a
            // zero is not checked here.
            ASSERT_EQ(column[i], value * scale) << "row " << i << ": " << times[i];
        }
}

std::vector<std::string> regular(int rows, int decimals, double start, double step) {
    std::vector<std::string> times;
    char text[64];
    for (int i = 0; i < rows; ++i) {
        // Each time is computed from its row and not by adding steps up, so rounding errors don't
        // build up; printing then cuts them off, as in 12.5 + 3 * 0.1 giving "12.8".
        std::snprintf(text, sizeof text, "%.*f", decimals, start + i * step);
        times.emplace_back(text);
    }
    return times;
}

TEST(TimeColumn, HoldsEveryTimeAsItsTextReads) {
    struct Case {
        const char* name;
        std::vector<std::string> times;
        double scale = 1.0;
    };
    std::vector<std::string> jittered;
    std::mt19937 random(7);
    // Adds 0 to 6 hundredths of a millisecond to a 1 ms grid: steps vary between 0.94 and 1.06 ms,
    // and the times still increase.
    for (int i = 0; i < 3000; ++i)
        jittered.push_back(std::to_string(i * 0.001 + 1e-5 * (random() % 7)));
    std::vector<std::string> mixed = regular(50, 3, 0.0, 0.001);
    // 0.0505 needs a fourth decimal after fifty rows with three, and 5.15e-2 repeats the value of
    // 0.0515 but is pushed as a double.
    mixed.insert(mixed.end(), {"0.0505", "0.051", "0.0515", "5.15e-2", "0.0525", "0.053"});
    // In the last case, counted in thousandths, 9007199254740.990 is 2 below 2^53
    // (9007199254740992) and 9007199254740.995 is 3 above it, where doubles no longer hold every
    // integer.
    const std::vector<Case> cases{
        {"regular, three decimals", regular(20000, 3, 0.0, 0.001)},
        {"regular, milliseconds", regular(5000, 1, 12.5, 0.1), 1e-3},
        {"finer decimals later", {"0", "0.5", "1", "1.25", "1.5", "1.625", "1.75", "1.875", "2"}},
        {"negative times", regular(300, 4, -0.0149, 0.0001)},
        {"a negative zero", {"-0.002", "-0.001", "-0.000", "0.001", "0.002"}},
        {"an exponent among decimals", mixed},
        {"irregular steps", jittered},
        {"too many digits", {"1234567890.12345678", "1234567890.12345679", "1234567890.1234568"}},
        {"units beyond exact doubles", {"9007199254740.99", "9007199254740.995", "9007199254741.0001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion returns from expectExact only, so the remaining cases still run.
        expectExact(c.times, c.scale);
    }
}

// Columns read in parts and appended in order read as the column of every time pushed in order;
// their times come out in blocks and their steps are searched as row by row.
TEST(TimeColumn, PartsAppendedReadAsOneColumn) {
    struct Case {
        const char* name;
        std::vector<std::string> times;
        std::vector<std::size_t> cuts; // where each part after the first starts
        double scale = 1.0;
    };
    // The step and the decimals change at row 400, from 3.99 to 4.0000; the cuts used below fall
    // before, at and just after that row.
    std::vector<std::string> finerLater = regular(400, 2, 0.0, 0.01);
    for (const std::string& t : regular(400, 4, 4.0, 0.0025))
        finerLater.push_back(t);
    std::vector<std::string> coarserLater = regular(400, 5, 0.0, 0.00025);
    for (const std::string& t : regular(300, 2, 0.1, 0.01))
        coarserLater.push_back(t);
    std::vector<std::string> jittered;
    std::mt19937 random(5);
    for (int i = 0; i < 4000; ++i)
        jittered.push_back(std::to_string(i * 0.001 + 1e-5 * (random() % 7)));
    const std::vector<Case> cases{
        {"one run cut anywhere", regular(5000, 3, 0.0, 0.001), {1, 2, 3, 1000, 4999}},
        {"milliseconds", regular(3000, 1, 12.5, 0.1), {1500}, 1e-3},
        {"finer decimals in a later part", finerLater, {200, 400, 401}},
        {"coarser decimals in a later part", coarserLater, {400, 500}},
        {"a negative zero in one part", {"-0.002", "-0.001", "-0.000", "0.001", "0.002", "0.003"}, {2, 4}},
        {"an exponent in the first part", {"0", "1e-3", "0.002", "0.003", "0.004"}, {3}},
        {"irregular steps, kept as doubles", jittered, {1000, 1001, 3000}},
        {"units beyond exact doubles in a later part",
         {"0.5", "1", "1.5", "9007199254740.99", "9007199254740.995", "9007199254741.0001"},
         {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeColumn whole = columnOf(c.times, c.scale);
        TimeColumn appended(c.scale);
        std::size_t from = 0;
        // Runs once more than there are cuts, for the part after the last one: cuts {2, 4} over
        // six rows give rows 0-1, 2-3 and 4-5. Cuts must ascend and stay within the rows.
        for (std::size_t k = 0; k <= c.cuts.size(); ++k) {
            const std::size_t to = k < c.cuts.size() ? c.cuts[k] : c.times.size();
            appended.append(columnOf({c.times.begin() + from, c.times.begin() + to}, c.scale));
            from = to;
        }
        ASSERT_EQ(appended.size(), whole.size());
        std::vector<double> block(whole.size());
        appended.copy(0, whole.size(), block.data());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // Bits are compared because == would let a negative zero that lost its sign pass.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(appended[i]), std::bit_cast<std::uint64_t>(whole[i]))
                << "row " << i;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(block[i]), std::bit_cast<std::uint64_t>(whole[i]))
                << "row " << i;
        }
    }
}

TEST(TimeColumn, FindsTheFirstStepAsRowByRowWithOrWithoutThreads) {
    // A long regular column with a few steps out of line.
    std::vector<std::string> times = regular(300000, 3, 0.0, 0.001);
    // Each of these rows repeats the time before it, so its step is zero: row 70001 reads "70.000"
    // like row 70000.
    for (const std::size_t row : {70001, 150000, 299999})
        times[row] = times[row - 1];
    const TimeColumn column = columnOf(times, 1.0);
    Workers workers(4);
    // Written as a negation so that an equal time counts as well as an earlier one.
    const auto flat = [](std::size_t, double time, double previous) { return !(time > previous); };
    // Ranges start at 1 or later because a step needs the row before it, and the end is excluded:
    // {1, 70001} stops just short of the first repeated time, while {70002, 300000} finds 150000.
    for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{1, 300000},
                                   {70002, 300000},
                                   {150001, 299999},
                                   {5, 7},
                                   {1, 70001}}) {
        // Starting at the range's end serves both as the answer when no step matches, 7 for {5,
        // 7}, and as the sign that the loop should go on.
        std::size_t expected = to;
        for (std::size_t i = from; i < to && expected == to; ++i)
            if (flat(i, column[i], column[i - 1]))
                expected = i;
        EXPECT_EQ(column.findStep(from, to, flat), expected) << from << " to " << to;
        // With workers it must still be the first match: the range from 1 to 300000 holds three,
        // and only 70001 is right.
        EXPECT_EQ(column.findStep(from, to, flat, &workers), expected) << from << " to " << to;
    }
}

} // namespace
