#pragma once
// Numbers in edit fields (core/NumberText.h has the text rules).

#include <string_view>

#include "platform/user/handles.h"

// The empty value (its exact bit pattern) empties the field; any other NaN,
// the not-a-number value among them, leaves the field's text as the user
// typed it; every other value, infinities too, shows FormatDoubleForDisplay.
void SetWindowTextFromDouble(HWND window, double value);
// The same, but a field whose text already reads as value (GetWindowTextAsDouble: "4." and "4" read as
// 4, an empty field as the empty value) keeps its text, caret and selection: a notification that brings
// back the value the user is typing never rewrites what was typed.
void RefreshWindowTextFromDouble(HWND window, double value);

// The fields that read their text without the shared number reader:
// The number the text starts with, in the classic locale ("2.5 mmHg" gives 2.5), as the Settings
// dialog reads its height and period; false, value untouched, when it starts with none, with one
// beyond a double, or with one that goes on with a separator ("2,5": core/NumberText.h).
bool ReadLeadingNumber(std::u16string_view text, double& value);
// Whether the text is one decimal integer whole (blanks before it and a sign allowed), as a field of
// whole numbers takes it; one beyond a long is an integer still, for its range to refuse.
bool IsIntegerText(std::u16string_view text);
// The number the text starts with (0 for none) times factor, as a float field of the channel
// calculation keeps it: beyond a float's range, the largest float of its sign (a float cannot hold
// it, and converting it would be undefined); NaN stays NaN.
float ReadFloatField(std::u16string_view text, double factor);
