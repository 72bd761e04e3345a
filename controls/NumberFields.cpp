/*
 * Moves numbers between edit fields and doubles or floats. The refresh reads the field back first
 * and writes only on a real difference. The three readers below it widen the text and leave the
 * parsing to the standard library.
 */
#include "controls/NumberFields.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "platform/user/window_api.h"

void SetWindowTextFromDouble(HWND window, double value) {
    if (IsEmptyValue(value)) {
        SetWindowTextW(window, u"");
        return;
    }
    if (IsNaN(value))
        return;
    SetWindowTextW(window, FormatDoubleForDisplay(value).c_str());
}

namespace {

std::wstring Wide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

} // namespace

void RefreshWindowTextFromDouble(HWND window, double value) {
    // The extra character is for the terminating null that GetWindowTextW writes; the resize then
    // cuts the buffer to the characters copied.
    std::u16string text(static_cast<std::size_t>(std::max(GetWindowTextLengthW(window), 0)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    const double shown = GetWindowTextAsDouble(Wide(text));
    // The empty value is itself a NaN, so two empty sides are matched by their own test and not
    // left to the numeric comparison.
    if ((IsEmptyValue(shown) && IsEmptyValue(value)) || ApproxEqual(shown, value))
        return;
    SetWindowTextFromDouble(window, value);
}

bool ReadLeadingNumber(std::u16string_view text, double& value) {
    std::wistringstream in(Wide(text));
    in.imbue(std::locale::classic());
    double read = 0;
    if (!(in >> read) || GoesOnWithASeparator(in, std::locale::classic()))
        return false;
    value = read;
    return true;
}

bool IsIntegerText(std::u16string_view text) {
    const std::wstring wide = Wide(text.substr(0, text.find(u'\0')));
    wchar_t* end = nullptr;
    std::wcstol(wide.c_str(), &end, 10);
    // For "12" the scan ends at the null; for "12a" it stops at the a, and for an empty text it
    // never moves, so both are refused.
    return end != wide.c_str() && *end == 0;
}

float ReadFloatField(std::u16string_view text, double factor) {
    const std::wstring wide = Wide(text.substr(0, text.find(u'\0')));
    const double value = std::wcstod(wide.c_str(), nullptr) * factor;
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (IsNaN(value))
        return std::numeric_limits<float>::quiet_NaN();
    // Clamping comes before the conversion: 1e39 with factor 1 becomes the largest float, about
    // 3.4e38.
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}
