#include "host/recording/PlainRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <string>

namespace Vantrel {
namespace {

// A cell as recordings write them, or nearly: signs, points and digits of every count, and now and
// then a character no plain decimal holds.
std::string randomCell(std::mt19937_64& random, const RowShape& shape) {
    static const char* const kWritten[] = {"0",     "5",      "-7",     ".5",       "5.",     "-.5", "-0",
                                           "0.000", "-0.000", "31.978", "1234.567", "007.25", "1e5", "+1",
                                           "",      "-",      ".",      "-.",       "1..2",   "--1", "1-2"};
    std::uniform_int_distribution<int> kind(0, 9), count(1, 19);
    switch (kind(random)) {
    case 0:
        return kWritten[random() % std::size(kWritten)];
    case 1: {
        // A number with a stray character in it.
        std::string cell = std::to_string(random() % 100000);
        const char strays[] = {' ', 'x', '\r', '\t', '-', shape.point, '\0', '\x80'};
        cell.insert(random() % (cell.size() + 1), 1, strays[random() % std::size(strays)]);
        return cell;
    }
    default: {
        std::string cell;
        const int digits = count(random);
        for (int d = 0; d < digits; ++d)
            cell += static_cast<char>('0' + random() % 10);
        if (random() % 4 != 0)
            cell.insert(random() % (cell.size() + 1), 1, shape.point);
        if (random() % 3 == 0)
            cell.insert(0, "-");
        return cell;
    }
    }
}

// A row at the end of the text is read a cell at a time; with room after it, in words or vectors. Rows
// of every kind, plain or nearly, with delimiters after the last cell or none: what the row holds
// decides what is read, not how it is read.
TEST(PlainRows, ReadAsTheyAreAtTheEndOfTheText) {
    std::mt19937_64 random(44);
    const char delimiters[] = {',', ';', '\t', ' '};
    const std::string endings[] = {"\n", "\r\n", "\r\r\n", "", "\n\n"};
    std::size_t read = 0;
    for (int i = 0; i < 200000; ++i) {
        RowShape shape;
        shape.columns = 1 + random() % 8;
        shape.timeColumn =
            random() % 3 == 0 ? std::numeric_limits<std::size_t>::max() : random() % shape.columns;
        shape.delimiter = delimiters[random() % std::size(delimiters)];
        shape.point = shape.delimiter == ',' || random() % 2 == 0 ? '.' : ',';
        // Rows that end in delimiters, as a spreadsheet's empty columns end them: now and then more of
        // them than the readers that read a delimiter in a column's room take.
        shape.trailingDelimiters = random() % 4 != 0   ? 0
                                   : random() % 8 == 0 ? 9 + random() % 4
                                                       : 1 + random() % 3;
        // Now and then a cell too many or too few.
        const std::size_t cells = random() % 20 == 0 ? shape.columns + 1 - random() % 3 : shape.columns;
        std::string row;
        for (std::size_t c = 0; c < cells; ++c) {
            if (c > 0)
                row += shape.delimiter;
            row += randomCell(random, shape);
        }
        // The delimiters after the last cell the shape's rows end in, now and then one fewer or more.
        std::size_t trailing = shape.trailingDelimiters;
        if (random() % 10 == 0)
            trailing = random() % 2 == 0 && trailing > 0 ? trailing - 1 : trailing + 1;
        row += std::string(trailing, shape.delimiter);
        row += endings[random() % 8 < 5 ? 0 : random() % std::size(endings)];
        PlainRow expected;
        const char* const expectedEnd = readPlainRow(row.data(), row.data() + row.size(), shape, expected);
        if (expectedEnd != nullptr)
            ++read;
        for (const std::size_t room : {std::size_t{7}, std::size_t{400}}) {
            const std::string text = row + std::string(room, '9');
            PlainRow got;
            const char* const next = readPlainRow(text.data(), text.data() + text.size(), shape, got);
            ASSERT_EQ(next == nullptr, expectedEnd == nullptr)
                << '"' << row << "\" with " << room << " bytes after";
            if (next == nullptr)
                continue;
            ASSERT_EQ(next - text.data(), expectedEnd - row.data()) << row;
            for (std::size_t c = 0; c < shape.columns; ++c) {
                if (c == shape.timeColumn) {
                    EXPECT_EQ(got.time.digits, expected.time.digits) << row;
                    EXPECT_EQ(got.time.decimals, expected.time.decimals) << row;
                    EXPECT_EQ(got.time.negative, expected.time.negative) << row;
                } else {
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.samples[c]),
                              std::bit_cast<std::uint32_t>(expected.samples[c]))
                        << row << " cell " << c;
                }
            }
        }
    }
    // Enough of them are rows for the ways of reading them to have been compared.
    EXPECT_GT(read, std::size_t{30000});
}

} // namespace
} // namespace Vantrel
