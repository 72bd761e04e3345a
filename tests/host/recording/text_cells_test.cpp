#include "host/recording/TextCells.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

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
                             0.0495};
    for (const double value : values)
        expectToCharsTexts(value);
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

} // namespace
} // namespace Vantrel
