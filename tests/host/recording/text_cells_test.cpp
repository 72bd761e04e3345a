#include "host/recording/TextCells.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {
namespace {

std::string toChars(double value, std::chars_format format, int precision) {
    char text[512];
    const auto result = std::to_chars(text, text + sizeof text, value, format, precision);
    return std::string(text, result.ptr);
}

// fixedNumberText as its contract gives it, from to_chars.
std::string fixedReference(double value, int decimals) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return toChars(value, std::chars_format::general, 6);
    std::string fixed(text, result.ptr);
    if (fixed.find('.') != std::string::npos) {
        fixed.erase(fixed.find_last_not_of('0') + 1);
        if (fixed.back() == '.')
            fixed.pop_back();
    }
    return fixed == "-0" ? "0" : fixed;
}

void expectToCharsTexts(double value) {
    EXPECT_EQ(roundedNumberText(value), toChars(value, std::chars_format::general, 6)) << value;
    for (int decimals = 0; decimals <= 9; ++decimals)
        EXPECT_EQ(fixedNumberText(value, decimals), fixedReference(value, decimals))
            << value << " " << decimals;
}

// Numbers are written without asking to_chars where the rounding is clear: the texts stay
// to_chars' at the edges of that, halves of the last digit, powers of ten, values that round up to
// the next power, zeros and signs, and far outside the range where it is done.
TEST(NumberText, RoundedAndFixedTextsAreThoseOfToChars) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,          -0.0,
                             1e-4,         9.999995e-5,
                             0.1,          0.09999999999999999,
                             1.0,          999999.4,
                             999999.5,     999999.6,
                             999995.0,     1e6,
                             123456.5,     1.234565,
                             0.0000123456, 2.5,
                             0.125,        1234.565,
                             1234.575,     -130.79,
                             0.00005,      0.00015,
                             2472.5,       -0.00001,
                             4.9e-324,     1.7976931348623157e308,
                             1e300,        -kInf,
                             kInf,         std::numeric_limits<double>::quiet_NaN(),
                             86390.169,    1799.9995,
                             0.0495,       9.999995,
                             99999.95,     0.0009999995,
                             9.995,        120000.0,
                             100.0,        0.00012,
                             1000.5,       -5e-5};
    for (const double value : values)
        expectToCharsTexts(value);
    // Each decade's first double and its neighbours, where the digit count changes.
    for (int e = -6; e <= 7; ++e) {
        const double start = std::stod("1e" + std::to_string(e));
        for (const double near : {std::nextafter(start, 0.0), start, std::nextafter(start, kInf)})
            expectToCharsTexts(near);
    }
    std::mt19937_64 random(40);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 8);
    for (int i = 0; i < 20000; ++i) {
        const double value = (i % 2 ? -1.0 : 1.0) * mantissa(random) * std::pow(10.0, exponent(random));
        expectToCharsTexts(value);
        // Decimals of a few digits, as recordings and their times have.
        expectToCharsTexts(std::round(value * 1000.0) / 1000.0);
    }
}

// A large stream is read a chunk ahead on another thread: its lines are those of the same text in
// memory, whatever their length (short rows, lines longer than the room kept before a chunk read
// ahead, CR LF ends, blank lines) and wherever the chunks end, with or without a final LF.
TEST(LineReader, AStreamReadAheadGivesTheLinesOfTheTextInMemory) {
    std::mt19937_64 random(43);
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<std::size_t> shortLength(0, 40), longLength(60000, 300000);
    std::string text;
    while (text.size() < (std::size_t{22} << 20)) {
        // Short lines first, over several chunks read ahead; long ones among them from 13 MB on.
        const int k = kind(random);
        const bool longLine = k < 2 && text.size() > (std::size_t{13} << 20);
        const std::size_t length = longLine ? longLength(random) : shortLength(random);
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('0' + (text.size() + i) % 10);
        text += k % 7 == 0 ? "\r\n" : "\n";
    }
    for (const bool finalLineEnd : {true, false}) {
        const std::string whole = finalLineEnd ? text : text + "0.5,1";
        std::istringstream in(whole);
        LineReader fromStream(in, whole.size());
        LineReader inMemory(whole);
        std::size_t lines = 0;
        for (;;) {
            const auto expected = inMemory.next();
            const auto line = fromStream.next();
            ASSERT_EQ(line.has_value(), expected.has_value()) << "line " << lines + 1;
            if (!line)
                break;
            ++lines;
            ASSERT_EQ(*line, *expected) << "line " << lines;
            ASSERT_EQ(fromStream.lineNumber(), inMemory.lineNumber());
        }
        EXPECT_GT(lines, std::size_t{500000});
        EXPECT_FALSE(fromStream.failed());
    }
}

// A line past the limit is refused as soon as it is read that far, from a stream as from memory: a
// line of 64 MB was read whole first (a sparse file of gigabytes took its size in memory). Lines up to
// the limit, with CR LF ends or none at the end, are lines.
TEST(LineReader, ALineBeyondTheLimitIsRefusedBeforeItIsReadWhole) {
    constexpr std::size_t kLongest = std::size_t{1} << 20;
    const std::string fits = "a,b\n" + std::string(kLongest, '7') + "\r\n" + std::string(kLongest, '8');
    const std::string beyond = "a,b\n" + std::string(kLongest, '7') + "\n" + std::string(64 << 20, '\0');
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "from a stream" : "in memory");
        std::istringstream fitsIn(fits), beyondIn(beyond);
        std::optional<LineReader> reader;
        const auto open = [&](const std::string& text, std::istringstream& in) -> LineReader& {
            reader.reset();
            stream ? reader.emplace(in, text.size()) : reader.emplace(text);
            reader->refuseLinesLongerThan(kLongest);
            return *reader;
        };
        LineReader& ok = open(fits, fitsIn);
        EXPECT_EQ(ok.next(), "a,b");
        EXPECT_EQ(ok.next()->size(), kLongest);
        EXPECT_EQ(ok.next()->size(), kLongest);
        EXPECT_EQ(ok.next(), std::nullopt);
        LineReader& refused = open(beyond, beyondIn);
        refused.next();
        refused.next();
        try {
            refused.next();
            ADD_FAILURE() << "a line of 64 MB was read";
        } catch (const LineTooLong& tooLong) {
            EXPECT_EQ(tooLong.line, 3);
            EXPECT_EQ(tooLong.longest, kLongest);
        }
        if (stream)
            EXPECT_LT(static_cast<std::size_t>(beyondIn.tellg()), 16 * kLongest) << "read far past the limit";
    }
}

// scanPlainDecimal's contract, a character at a time: its end (null for none) and its number.
const char* plainDecimalReference(std::string_view text, char point, PlainDecimal& number) {
    number = {};
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        number.negative = true;
        ++i;
    }
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            if (++digits > 19)
                return nullptr;
            number.digits = number.digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
            number.decimals += separator ? 1 : 0;
        } else if (text[i] == point && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    return digits > 0 ? text.data() + i : nullptr;
}

// The scanner reads numbers a word at a time where the text goes on for 16 bytes and a character at
// a time near its end: both ways give the contract's number and end, for cells of every length and
// whatever follows them.
void expectScannedAsReference(const std::string& cell, char point) {
    for (const std::size_t padding : {std::size_t{0}, std::size_t{3}, std::size_t{24}}) {
        const std::string text = cell + std::string(padding, 'x');
        PlainDecimal expected, scanned;
        const char* expectedEnd = plainDecimalReference(text, point, expected);
        const char* end = scanPlainDecimal(text.data(), text.data() + text.size(), point, scanned);
        ASSERT_EQ(end, expectedEnd) << '"' << cell << "\" with " << padding << " bytes after";
        if (end != nullptr) {
            EXPECT_EQ(scanned.digits, expected.digits) << cell;
            EXPECT_EQ(scanned.decimals, expected.decimals) << cell;
            EXPECT_EQ(scanned.negative, expected.negative) << cell;
        }
    }
}

TEST(PlainDecimal, ScannedAsTheContractReadsItCharacterByCharacter) {
    const char* cells[] = {"0",
                           "7",
                           "-0",
                           "-",
                           ".",
                           "-.",
                           "5.",
                           ".5",
                           "-.5",
                           "0.000",
                           "5.064",
                           "31.978",
                           "-12.345",
                           "123.456",
                           "1234.567",
                           "1799.999",
                           "1234567",
                           "12345678",
                           "1234567.",
                           ".1234567",
                           "1.234567",
                           "12.34567",
                           "1234567.1234567",
                           "1.2.3",
                           "1..2",
                           "--1",
                           "1-2",
                           "1,5",
                           "1;5",
                           "12345678901234567890",
                           "1234567890123456789",
                           "0.0000000000000000001",
                           "9999999",
                           "9.999999",
                           "1e5",
                           "+1",
                           " 1",
                           "1 ",
                           "1\r",
                           "1\n",
                           ":",
                           "/1",
                           "1:2",
                           "1/2"};
    for (const char* cell : cells)
        for (const char point : {'.', ','})
            expectScannedAsReference(cell, point);
    for (const std::string cell : {"5,064", "-0,5", ",5", "5,", "1,2,3", "1.5"})
        expectScannedAsReference(cell, ',');
    std::mt19937_64 random(41);
    const std::string alphabet = "0123456789012345678901234567890123456789..-,;\n/:";
    std::uniform_int_distribution<std::size_t> length(0, 22), letter(0, alphabet.size() - 1);
    for (int i = 0; i < 200000; ++i) {
        std::string cell(length(random), ' ');
        for (char& c : cell)
            c = alphabet[letter(random)];
        expectScannedAsReference(cell, '.');
    }
}

// A sample is the float nearest to its decimal, as from_chars reads the text: for plain decimals of
// every size a recording writes, near float rounding boundaries and away from them.
TEST(PlainDecimal, SampleValuesAreTheFloatsFromCharsReads) {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::uint64_t> digits(0, 99999999999);
    std::uniform_int_distribution<int> decimals(0, 12), width(1, 11);
    for (int i = 0; i < 300000; ++i) {
        const int shown = width(random);
        std::uint64_t limit = 1;
        for (int d = 0; d < shown; ++d)
            limit *= 10;
        const PlainDecimal number{digits(random) % limit, decimals(random), i % 3 == 0};
        std::string text = std::to_string(number.digits);
        if (number.decimals > 0) {
            text.insert(
                0, static_cast<std::size_t>(std::max(0, number.decimals + 1 - static_cast<int>(text.size()))),
                '0');
            text.insert(text.size() - static_cast<std::size_t>(number.decimals), ".");
        }
        if (number.negative)
            text.insert(0, "-");
        float expected = 0.0F, value = 0.0F;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), expected).ec, std::errc()) << text;
        // Refused (the text is parsed then) only near a float's rounding boundary.
        if (!plainDecimalValue(number, value))
            continue;
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
            << text << ": " << value << " " << expected;
    }
}

} // namespace
} // namespace Vantrel
