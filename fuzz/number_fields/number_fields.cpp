// The number fields that read their text without the shared number reader: the Settings dialog's
// height and period (the number a text starts with), the whole-number fields (one integer, whole) and
// the channel calculation's scale limits (a float). Any text gives a finite number or a refusal, an
// integer exactly when a plain reading of the rules says so, and a float limit that a float holds
// (converting a larger number was undefined); in time growing with the text.

#include "controls/NumberFields.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>
#include <string>

namespace {

std::string utf8(std::u16string_view text) {
    std::string narrow;
    for (char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// Blanks, a sign, one or more decimal digits and nothing else.
bool plainInteger(std::u16string_view text) {
    text = text.substr(0, text.find(u'\0'));
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    return i > digits && i == text.size();
}

void checkLeadingNumber(std::u16string_view text) {
    double value = 0.0;
    if (!ReadLeadingNumber(text, value))
        return;
    FUZZ_CHECK(std::isfinite(value), "a number read is finite: " + utf8(text));
    // A unit after the number changes nothing.
    double withUnit = 0.0;
    FUZZ_CHECK(ReadLeadingNumber(std::u16string(text) + u" mmHg", withUnit) && withUnit == value,
               "a unit after the number leaves it: " + utf8(text));
}

} // namespace

// The first byte: the unit's factor of the float field; the next eight a double whose shortest text
// must read back exactly; the rest the field's text, two bytes a character.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input in(data, size);
    constexpr double kFactors[] = {1.0, 1e-3, 1e3, 1e6, 1e-9, 1e-12, 1e9, -1.0};
    const double factor = in.pick(kFactors);
    const double number = in.raw<double>();
    const std::string_view rest = in.rest();
    std::u16string text;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        text += static_cast<char16_t>(static_cast<std::uint8_t>(rest[i]) |
                                      (static_cast<std::uint8_t>(rest[i + 1]) << 8));

    Fuzz::withinBudget("reading the fields", size, std::chrono::milliseconds(10),
                       std::chrono::microseconds(1), [&] {
                           checkLeadingNumber(text);
                           FUZZ_CHECK(IsIntegerText(text) == plainInteger(text),
                                      "an integer exactly when the rules say so: " + utf8(text));
                           const float limit = ReadFloatField(text, factor);
                           FUZZ_CHECK(!std::isinf(limit), "a float limit is never infinite: " + utf8(text));
                       });

    if (number == 0.0 || std::isnormal(number)) {
        char shortest[32];
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, number).ptr;
        const std::u16string shown(shortest, end);
        double read = 0.0;
        FUZZ_CHECK(ReadLeadingNumber(shown, read) && read == number,
                   "a number's shortest text reads back exactly: " + utf8(shown));
        const float limit = ReadFloatField(shown, factor);
        const double scaled = number * factor;
        if (std::abs(scaled) <= std::numeric_limits<float>::max())
            FUZZ_CHECK(limit == static_cast<float>(scaled), "a limit a float holds is kept: " + utf8(shown));
        else
            FUZZ_CHECK(std::abs(limit) == std::numeric_limits<float>::max(),
                       "a larger limit is the largest float: " + utf8(shown));
    }
    return 0;
}
