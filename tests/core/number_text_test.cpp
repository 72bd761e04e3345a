// Edit-field numbers: parsing with the empty and not-a-number markers, the
// display text by magnitude, and NumberToText's tidying, in the module locale
// with a point and with a comma as decimal separator.

#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <locale>

#include "core/LocaleInfo.h"
#include "core/NumericHelpers.h"
#include "platform/win32/locale.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Installs the module locale of a decimal separator as the global locale for
// the life of the object.
class ModuleLocale {
public:
    // The thousand separator is always the opposite of the decimal one, so the two cannot clash.
    // The user locale has to be set before MakeLocale runs, as the new global locale takes its
    // separators from it.
    explicit ModuleLocale(char16_t decimal) {
        UserLocale regional;
        regional.decimal = std::u16string(1, decimal);
        regional.thousand = decimal == u',' ? u"." : u",";
        regional.list = u";";
        SetUserLocale(regional);
        mPrevious = std::locale::global(LocaleInfo().MakeLocale());
    }
    // Puts the earlier global locale back so that later tests do not inherit the separator. The
    // user locale returns to its default-constructed state, not to whatever was set before.
    ~ModuleLocale() {
        std::locale::global(mPrevious);
        SetUserLocale(UserLocale());
    }

private:
    std::locale mPrevious;
};

// The text with every '.' replaced by the separator.
std::wstring With(const wchar_t* text, wchar_t separator) {
    std::wstring s(text);
    for (wchar_t& c : s)
        if (c == L'.')
            c = separator;
    return s;
}

// A NaN compares unequal even to itself, so the markers can only be checked through their bits.
std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The locale is a member, so it is in force from before a test body starts until the fixture is
// destroyed after it.
class NumberTextTest : public ::testing::TestWithParam<char16_t> {
protected:
    wchar_t Separator() const { return static_cast<wchar_t>(GetParam()); }
    ModuleLocale mLocale{GetParam()};
};

TEST_P(NumberTextTest, ParsingTellsAnEmptyFieldFromOneWithoutANumber) {
    // Both markers are quiet NaNs that differ only in their payload bits; a plain NaN test cannot
    // separate them.
    const std::uint64_t empty = 0x7FF8700000000000ull, notANumber = 0x7FF8600000000000ull;
    struct Case {
        const wchar_t* text;
        std::uint64_t bits;
    };
    // White space alone counts as empty. A number has to come first, which rules out "mV 3", and
    // an exponent that is begun must have digits, which rules out "3.5e". Overflow as in "1e400"
    // is also no number, while "1e-400" in the next table quietly becomes 0.
    const Case markers[] = {{L"", empty},          {L"   ", empty},        {L" \t\r\n ", empty},
                            {L"abc", notANumber},  {L"mV 3", notANumber},  {L"-", notANumber},
                            {L"3.5e", notANumber}, {L"3.5E+", notANumber}, {L"inf", notANumber},
                            {L"nan", notANumber},  {L"1e400", notANumber}};
    for (const Case& c : markers)
        EXPECT_EQ(Bits(GetWindowTextAsDouble(With(c.text, Separator()))), c.bits) << "\"" << c.text << "\"";

    struct Number {
        const wchar_t* text;
        double value;
    };
    // Text after the number is ignored, so "1e5x" is 1e5. Hexadecimal is not read: "0x10" stops at
    // the x and gives 0.
    const Number numbers[] = {{L"3.5", 3.5}, {L"  3.5  ", 3.5}, {L"3.5 mV", 3.5}, {L"3.5mV", 3.5},
                              {L"-12", -12}, {L".5", 0.5},      {L"1e5x", 1e5},   {L"1.5e-3", 1.5e-3},
                              {L"0x10", 0},  {L"+7", 7},        {L"1e-400", 0}};
    for (const Number& n : numbers)
        EXPECT_EQ(GetWindowTextAsDouble(With(n.text, Separator())), n.value) << "\"" << n.text << "\"";
}

// "2,5" where the separator is a point (or "2.5" where it is a comma) is not read as 2: the field would
// show one number and keep another. Nor is a number that goes on with its own separator again.
TEST_P(NumberTextTest, ANumberThatGoesOnWithASeparatorIsNoNumber) {
    // The other separator is the thousand separator of the installed locale, yet grouped input
    // such as "1,000" is refused rather than read as 1 or 1000.
    const wchar_t own = Separator(), other = own == L'.' ? L',' : L'.';
    const std::wstring notNumbers[] = {
        std::wstring(L"2") + other + L"5",    std::wstring(L"1") + other + L"000",
        std::wstring(L"0") + other + L"3 uL", std::wstring(L"2") + own + L"5" + own,
        std::wstring(L"-1e3") + other,        std::wstring(L"7") + own + own};
    for (const std::wstring& text : notNumbers)
        EXPECT_TRUE(IsNotANumberValue(GetWindowTextAsDouble(text))) << std::string(text.begin(), text.end());
    // One separator of the locale's own may end a number. After a blank, a separator belongs to
    // the trailing text and no longer spoils the number.
    EXPECT_EQ(GetWindowTextAsDouble(std::wstring(L"2") + own), 2.0) << "a separator ending the number";
    EXPECT_EQ(GetWindowTextAsDouble(std::wstring(L"2") + own + L"5 " + other), 2.5) << "after a blank";
}

TEST_P(NumberTextTest, DisplayChoosesNotationAndDigitsByMagnitude) {
    struct Case {
        double value;
        const wchar_t* text;
    };
    // The notation follows the value before rounding: 99999.6 lies below 1e5 and shows as 100000,
    // while 100000 itself shows as 1e5. Likewise 0.0099999 gives 1e-2 but 0.01 stays 0.01. A
    // longer exponent costs mantissa digits: up to three decimals at e9, two at e50, one at e100.
    const Case cases[] = {
        {0.0, L"0"},
        {-0.0, L"0"},
        {1e-33, L"0"},
        {-1e-40, L"0"},
        {1e-20, L"1e-20"},
        {12345.6, L"12346"},
        {99999.6, L"100000"},
        {-10000, L"-10000"},
        {100000, L"1e5"},
        {123456, L"1.235e5"},
        {9999.99, L"10000"},
        {1234.56, L"1234.6"},
        {10, L"10"},
        {2.5, L"2.5"},
        {-2.5, L"-2.5"},
        {9.99996, L"10"},
        {0.012345, L"0.01235"},
        {0.01, L"0.01"},
        {0.001234, L"1.234e-3"},
        {0.0099999, L"1e-2"},
        {9.87654321e9, L"9.877e9"},
        {1.5e10, L"1.5e10"},
        {-1.234e50, L"-1.23e50"},
        {1.25e100, L"1.2e100"},
        {3e200, L"3e200"},
        {kInf, L"inf"},
        {-kInf, L"-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDoubleForDisplay(c.value).ToWString(), With(c.text, Separator())) << c.value;
}

// Values just below 1e5 are left out: they show as "100000", which reads back
// as 100000, shown as "1e5".
TEST_P(NumberTextTest, DisplayedTextReadsBackToTheShownValue) {
    const double values[] = {0,       1e-33,   0.001234, 0.012345, 0.5,     2.5,
                             9.99996, 12.3456, 1234.56,  9999.99,  12345.6, 100000,
                             123456,  1.5e10,  -7.25e-7, 3e200,    -0.75};
    for (double v : values) {
        const std::wstring shown = FormatDoubleForDisplay(v).ToWString();
        // The absolute part of the bound below is for 1e-33, which shows as "0" and reads back as
        // 0; the relative part alone would allow only 5e-37.
        const double back = GetWindowTextAsDouble(shown);
        // Four significant digits are the fewest any row shows.
        EXPECT_LE(std::fabs(back - v), 5e-4 * std::fabs(v) + 1e-32) << v;
        // Showing the value read back must give the same text again, so a field does not drift
        // when it is read and rewritten.
        EXPECT_EQ(FormatDoubleForDisplay(back).ToWString(), shown) << v;
    }
}

TEST_P(NumberTextTest, NumberToTextTidiesExponentAndMantissa) {
    struct Case {
        std::uint32_t flags;
        int precision;
        double value;
        const wchar_t* text;
    };
    // Trailing zeros of the mantissa go, and so do the plus sign and leading zeros of the
    // exponent: 2.500e+07 becomes 2.5e7. Zeros that carry value must survive, as in 100, 2500 at
    // precision 0, and the exponent of -1.5e-70. With 15 decimals 4e-16 rounds to nothing but
    // zeros and ends as "0".
    const Case cases[] = {
        {kNumberTextScientific, 3, 25e6, L"2.5e7"},
        {kNumberTextScientific, 3, 1e7, L"1e7"},
        {kNumberTextScientific, 1, 1.5e-7, L"1.5e-7"},
        {kNumberTextScientific, 3, -1.5e-70, L"-1.5e-70"},
        {kNumberTextScientific, 3, 1.5, L"1.5e+00"}, // an exponent of zeros keeps its digits
        {kNumberTextScientific, 2, 0.0, L"0e+00"},
        {kNumberTextFixed, 15, 12.25, L"12.25"},
        {kNumberTextFixed, 15, 0.0, L"0"},
        {kNumberTextFixed, 15, 100, L"100"},
        {kNumberTextFixed, 15, 0.001, L"0.001"},
        {kNumberTextFixed, 15, 4e-16, L"0"},
        {kNumberTextFixed, 0, 2500, L"2500"},
        {kNumberTextFixed, 2, -0.5, L"-0.5"},
        {kNumberTextGeneral, 6, 0.123456789, L"0.123457"},
        {kNumberTextGeneral, 3, 1e-7, L"1e-7"},
        {kNumberTextGeneral, 3, 2.5e12, L"2.5e12"},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that the result replaces the old text instead of being
        // appended.
        std::wstring text = L"unchanged";
        ASSERT_TRUE(NumberToText(text, c.flags, c.value, c.precision));
        EXPECT_EQ(text, With(c.text, Separator())) << c.value;
    }
}

TEST_P(NumberTextTest, TheClassicFlagWritesAPointWhateverTheLocale) {
    std::wstring text;
    // The flag is combined with a notation flag. In the comma run this would give "1234,5" if the
    // global locale were still used.
    ASSERT_TRUE(NumberToText(text, kNumberTextClassicLocale | kNumberTextFixed, 1234.5, 15));
    EXPECT_EQ(text, L"1234.5");
    ASSERT_TRUE(NumberToText(text, kNumberTextClassicLocale | kNumberTextScientific, 0.00015, 3));
    EXPECT_EQ(text, L"1.5e-4");
}

INSTANTIATE_TEST_SUITE_P(Separators, NumberTextTest, ::testing::Values(u'.', u','),
                         [](const ::testing::TestParamInfo<char16_t>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so the separator itself cannot serve as one.
                             return info.param == u'.' ? std::string("Point") : std::string("Comma");
                         });

} // namespace
