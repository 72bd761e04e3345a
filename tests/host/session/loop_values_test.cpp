#include "host/session/LoopValues.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Vantrel::LoopValues;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// Every value comes back to the bit as it was written, a column in floats while floats hold every
// value of it, in doubles from the first they do not: written row after row into unwritten values,
// and in any order into values that start as NaN.
TEST(LoopValues, EveryValueComesBackAsWrittenWhereverItIsHeld) {
    const double payload = std::bit_cast<double>(std::uint64_t{0x7ff8000000000001}); // a NaN a float loses
    struct Column {
        const char* name;
        std::vector<double> values;
        bool narrow;
    };
    const std::vector<Column> columns = {
        {"floats all", {1.5, 500.0, -0.0, kInf, -kInf, kNaN, 0x1p100}, true},
        {"not a float from the first", {0.1, 2.5, 7.0, 1.0, 2.0, 3.0, 4.0}, false},
        {"not a float later", {1.0, 2.0, 3.0, 1.0e-3, 4.0, 5.0, 6.0}, false},
        {"beyond a float's range", {1.0, 1.0e300, 2.0, 3.0, 4.0, 5.0, 6.0}, false},
        {"below a float's smallest", {1.0, 2.0, 1.0e-300, 3.0, 4.0, 5.0, 6.0}, false},
        {"a NaN a float would change", {1.0, 2.0, 3.0, 4.0, 5.0, payload, 6.0}, false},
    };
    const std::size_t rows = columns[0].values.size();
    for (const bool unwritten : {true, false}) {
        SCOPED_TRACE(unwritten ? "unwritten, row after row" : "NaN, last row first");
        LoopValues values =
            unwritten ? LoopValues::unwritten(columns.size(), rows) : LoopValues(columns.size(), rows);
        for (std::size_t c = 0; c < columns.size(); ++c)
            for (std::size_t i = 0; i < rows; ++i) {
                const std::size_t r = unwritten ? i : rows - 1 - i;
                values.set(r, c, columns[c].values[r]);
            }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE(columns[c].name);
            EXPECT_EQ(values.narrow(c), columns[c].narrow);
            for (std::size_t r = 0; r < rows; ++r)
                EXPECT_EQ(bits(values.at(r, c)), bits(columns[c].values[r])) << "row " << r;
        }
        EXPECT_TRUE(std::isnan(values.at(rows, 0)));
        EXPECT_TRUE(std::isnan(values.at(0, columns.size())));
    }
}

// Values that start as NaN keep it where nothing is written, in floats and after a column turns to
// doubles.
TEST(LoopValues, ValuesNeverWrittenStayNaNAfterAColumnTurnsToDoubles) {
    LoopValues values(2, 5);
    values.set(3, 0, 0.1);
    values.set(1, 1, 2.0);
    EXPECT_FALSE(values.narrow(0));
    EXPECT_TRUE(values.narrow(1));
    for (std::size_t r = 0; r < 5; ++r) {
        EXPECT_EQ(std::isnan(values.at(r, 0)), r != 3) << "row " << r;
        EXPECT_EQ(std::isnan(values.at(r, 1)), r != 1) << "row " << r;
    }
    EXPECT_EQ(values.at(3, 0), 0.1);
    EXPECT_EQ(values.at(1, 1), 2.0);
}

} // namespace
