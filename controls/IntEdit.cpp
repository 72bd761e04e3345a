/*
 * Ties the digits-only field to a range validator, which is exchanged whenever the error provider
 * changes.
 */
#include "controls/IntEdit.h"

#include "controls/LongRangeValidatorErrProv.h"
#include "controls/NumberFields.h"

IntEdit::IntEdit(OWL::TWindow* parent) : ValidatingEdit(parent) {
    SetValidator(new OvoControls::OvoRangeValidator(1, 10));
}

void IntEdit::SetupWindow() {
    ValidatingEdit::SetupWindow();
    // Comes after the base call because the style is changed on an existing window.
    ModifyStyle(0, ES_NUMBER);
}

bool IntEdit::IsTextValid() {
    WCHAR text[30] = {};
    GetWindowText(text, 30);
    return IsIntegerText(text);
}

void IntEdit::SetErrorProvider(OvoControls::ErrorProvider* provider) {
    ValidatingEdit::SetErrorProvider(provider);
    // The limits are read before SetValidator replaces their source; a validator of another type
    // gives 1 to 10.
    auto* current = dynamic_cast<OWL::TRangeValidator*>(GetValidator());
    const long minimum = current ? current->GetMin() : 1;
    const long maximum = current ? current->GetMax() : 10;
    if (provider != nullptr)
        SetValidator(new OvoControls::LongRangeValidatorErrProv(minimum, maximum, provider));
    else
        SetValidator(new OvoControls::OvoRangeValidator(minimum, maximum));
}
