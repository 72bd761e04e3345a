/*
 * Runs both calibration steps from one template, with a traits type supplying the model
 * parameters, control ids, messages and unit list. Typed numbers go through OnEditChange into the
 * model, and OnModelChanged brings changed parameters back to the controls. Values are scaled by a
 * unit's factor on the way in and by its reciprocal on the way out. The sampled pair uses the
 * recorded channel's unit, the known pair the unit chosen in the combo box.
 */
#include "dialogs/TwoPointStep.h"

#include "controls/BalloonHelp.h"
#include "controls/NumberFields.h"
#include "controls/QuietText.h"
#include "core/NumericHelpers.h"
#include "core/ScaledValue.h"
#include "core/UnitChoices.h"
#include "dialogs/PressureStep.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

enum : int {
    kSampledEdit1 = 1079,
    kSampledEdit2 = 1081,
    kUnitChoice = 1106,
    kUnitLabel = 1084,
    kApplyBox = 1077
};

// The scale that one of this unit has once its prefix is removed. With a factor of 0.001, a typed
// 25 is stored as 0.025.
double Factor(const Ovo::Unit& unit) {
    return MakeScaledValue(unit, 1.0).scale;
}

// Id 3 selects the conductance list and any other id the volume list, so a further traits type
// would silently get volume units.
template <class T> const std::vector<Ovo::Unit>& Choices() {
    if constexpr (T::kId == 3)
        return Ovo::GetConductanceUnitChoices();
    else
        return Ovo::GetVolumeUnitChoices();
}

// Must search the same list that Choices returns, because the index goes straight to the combo box
// as its selection.
template <class T> int FindChoice(const Ovo::Unit& unit) {
    if constexpr (T::kId == 3)
        return Ovo::FindConductanceUnitIndex(unit);
    else
        return Ovo::FindVolumeUnitIndex(unit);
}

std::u16string UnitText(const Ovo::Unit& unit) {
    const std::wstring text = unit.Text();
    return std::u16string(text.begin(), text.end());
}

} // namespace

template <class T> StepDlgTables TwoPointStep<T>::Tables() const {
    return CalibrationStepTables(UnitLabelChannel::kVolume);
}

template <class T> void TwoPointStep<T>::PrepareDialog() {
    for (int id : {1072, 1073, 1099})
        this->AlignSeparator(id);
    EnableLaunchRow(this->m_hWnd);
    // The items must keep the order of Choices: OnUnitChange uses the combo box index to look up
    // the unit in that list.
    for (const Ovo::Unit& unit : Choices<T>()) {
        const std::u16string text = UnitText(unit);
        this->SendDlgItemMessage(kUnitChoice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The braces turn the enumerators into int, giving the list the single element type that the
    // loop needs.
    for (int id : {int{kSampledEdit1}, int{kSampledEdit2}, T::kKnownEdit1, T::kKnownEdit2})
        InstallQuietText(this->GetDlgItem(id));
}

template <class T> void TwoPointStep<T>::SetUpControl(HWND, int id) {
    if (id == 1104)
        this->AddBitmapButton(1104, 137);
    else if (id == 1075)
        this->AlignSelectionButton(1075, kSampledEdit1);
    else if (id == 1076)
        this->AlignSelectionButton(1076, kSampledEdit2);
}

template <class T> void TwoPointStep<T>::OnModelChanged(const ModelParamSet& changed) {
    Model& model = this->StepModel();
    if (changed.Test(T::kApply))
        this->CheckDlgButton(kApplyBox, GetModelParam<T::kApply>(model) ? BST_CHECKED : BST_UNCHECKED);
    // Read even when the unit itself has not changed, since the known values below need its
    // factor.
    const Ovo::Unit unit = GetModelParam<T::kUnit>(model);
    if (changed.Test(T::kUnit)) {
        ::SetDlgItemTextW(this->m_hWnd, kUnitLabel, UnitText(unit).c_str());
        this->SendDlgItemMessage(kUnitChoice, CB_SETCURSEL, static_cast<WPARAM>(FindChoice<T>(unit)), 0);
    }
    // While IsUpdatingModel holds, the four number fields keep their text, so typing is not
    // overwritten; the check box and unit controls are already refreshed by then.
    if (this->IsUpdatingModel())
        return;
    // Reciprocals, because this direction goes from stored to shown: with a factor of 0.001, a
    // stored 0.025 is scaled by 1000 and shows as 25.
    const double channel = 1.0 / Factor(GetVolumeRecordedUnit(this->Document()));
    const double known = 1.0 / Factor(unit);
    const auto show = [&](int id, double value, double factor) {
        RefreshWindowTextFromDouble(this->GetDlgItem(id), ScaleValue(value, factor));
    };
    if (changed.Test(T::kSampled1))
        show(kSampledEdit1, GetModelParam<T::kSampled1>(model), channel);
    if (changed.Test(T::kSampled2))
        show(kSampledEdit2, GetModelParam<T::kSampled2>(model), channel);
    if (changed.Test(T::kKnown1))
        show(T::kKnownEdit1, GetModelParam<T::kKnown1>(model), known);
    if (changed.Test(T::kKnown2))
        show(T::kKnownEdit2, GetModelParam<T::kKnown2>(model), known);
}

// Redraws both sampled values even if neither parameter changed, because the numbers shown also
// depend on the channel's recorded unit.
template <class T> void TwoPointStep<T>::AfterStepMessage() {
    ModelParamSet sampled;
    sampled.Set(T::kSampled1);
    sampled.Set(T::kSampled2);
    OnModelChanged(sampled);
}

template <class T> bool TwoPointStep<T>::CalibrationApplied() {
    return GetModelParam<T::kApply>(this->StepModel());
}

// The message map sends EN_CHANGE here from any control, so the id decides which parameter is
// stored; an unlisted id stores no value.
template <class T> LRESULT TwoPointStep<T>::OnEditChange(WORD, WORD id, HWND, BOOL&) {
    this->StoreFromEdit(id, [this, id] {
        Model& model = this->StepModel();
        const double value = this->GetEditValue(id);
        // Emptying a field switches the calibration off, yet the code carries on and stores the
        // empty value too.
        if (IsEmptyValue(value))
            SetModelParam<T::kApply>(model, false);
        const double channel = Factor(GetVolumeRecordedUnit(this->Document()));
        const double known = Factor(GetModelParam<T::kUnit>(model));
        if (id == kSampledEdit1)
            SetModelParam<T::kSampled1>(model, ScaleValue(value, channel));
        else if (id == kSampledEdit2)
            SetModelParam<T::kSampled2>(model, ScaleValue(value, channel));
        else if (id == T::kKnownEdit1)
            SetModelParam<T::kKnown1>(model, ScaleValue(value, known));
        else if (id == T::kKnownEdit2)
            SetModelParam<T::kKnown2>(model, ScaleValue(value, known));
    });
    return 0;
}

template <class T> LRESULT TwoPointStep<T>::OnApply(WORD, WORD, HWND, BOOL&) {
    this->OnApplyClicked(kApplyBox,
                         [this](bool apply) { SetModelParam<T::kApply>(this->StepModel(), apply); });
    return 0;
}

template <class T> LRESULT TwoPointStep<T>::OnLaunch(WORD, WORD, HWND, BOOL&) {
    this->SendAutomation(DocMsg::OpenControlSoftware);
    return 0;
}

template <class T> LRESULT TwoPointStep<T>::OnSetFromSelection(WORD, WORD id, HWND button, BOOL&) {
    const ModelPtr setup = this->Document().FindModel();
    // Without a set-up model the channel becomes -1, and the test below then stops before asking
    // about the selection.
    const auto channel =
        setup ? static_cast<std::int32_t>(GetModelParam<ModelParam::VolumeChannel>(setup)) : -1;
    if (channel < 0 || !SelectionIsWithinOneRecord(this->Document(), channel))
        ShowBalloonStringAtControl(button, T::kNoSelectionTitle, T::kNoSelectionText);
    const std::int32_t point = id == 1075 ? 0 : 1;
    this->SendToDocument(Ovo::MakeMsgData1<std::int32_t>(DocMsgId<T::kFromSelection>(), point));
    return 0;
}

// The shown numbers are worked out with the old factor before the new unit is stored. Going from
// factor 0.001 to 1, a stored 0.025 shows as 25 and is stored again as 25.
template <class T> LRESULT TwoPointStep<T>::OnUnitChange(WORD, WORD, HWND, BOOL&) {
    Model& model = this->StepModel();
    const double before = Factor(GetModelParam<T::kUnit>(model));
    const double shown1 = ScaleValue(GetModelParam<T::kKnown1>(model), 1.0 / before);
    const double shown2 = ScaleValue(GetModelParam<T::kKnown2>(model), 1.0 / before);
    const auto index = static_cast<int>(this->SendDlgItemMessage(kUnitChoice, CB_GETCURSEL));
    const std::vector<Ovo::Unit>& choices = Choices<T>();
    // With nothing selected the index is CB_ERR (-1); leaving here keeps the old unit and known
    // values together.
    if (index < 0 || index >= static_cast<int>(choices.size()))
        return 0;
    const double after = Factor(choices[static_cast<std::size_t>(index)]);
    SetModelParam<T::kUnit>(model, choices[static_cast<std::size_t>(index)]);
    SetModelParam<T::kKnown1>(model, ScaleValue(shown1, after));
    SetModelParam<T::kKnown2>(model, ScaleValue(shown2, after));
    this->SyncModel();
    return 0;
}

// The member bodies exist only in this source, and the header declares these instantiations
// extern, so another traits type needs a line in both places.
template class TwoPointStep<ConductanceTraits>;
template class TwoPointStep<VolumeTraits>;

} // namespace Tarvik
