/*
 * Edits the slope and intercept of the cuvette calibration. The model holds both without unit
 * prefixes, and the fields show them in the chosen units, so each value is scaled on its way in
 * and by the inverse on its way out. The two factor methods read the units afresh at each call.
 */
#include "dialogs/CuvetteStep.h"

#include "controls/NumberFields.h"
#include "controls/QuietText.h"
#include "core/NumericHelpers.h"
#include "core/ScaledValue.h"
#include "module/ModuleInstance.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

// The header's message map repeats 1077 as a literal, so both must change together.
enum : int { kSlope = 1113, kIntercept = 1114, kConductanceLabel = 1111, kApply = 1077 };
constexpr UINT kConductanceText = 268;

const int kDescriptions[] = {1074};
const StepDlgResize kResize[] = {{1074, kSizeX}, {1072, kSizeX}};

} // namespace

StepDlgTables CuvetteStep::Tables() const {
    StepDlgTables tables;
    tables.descriptions = kDescriptions;
    tables.resize = kResize;
    return tables;
}

double CuvetteStep::VolumeFactor() {
    return MakeScaledValue(GetModelParam<ModelParam::CuvetteVolumeUnit>(StepModel()), 1.0).scale;
}

// The conductance unit belongs to another step's model, unlike the volume unit, which is in this
// one.
double CuvetteStep::ConductanceFactor() {
    return MakeScaledValue(GetModelParam<ModelParam::ConductanceUnit>(Document().GetModel(kConductanceModel)),
                           1.0)
        .scale;
}

void CuvetteStep::PrepareDialog() {
    InstallQuietText(GetDlgItem(kIntercept));
    InstallQuietText(GetDlgItem(kSlope));
    const std::wstring unit =
        GetModelParam<ModelParam::ConductanceUnit>(Document().GetModel(kConductanceModel)).Text();
    std::u16string text = LoadModuleString(kConductanceText).ToU16String();
    // Puts the unit in place of the first "%1", two characters long. A text without the
    // placeholder is shown as it is.
    if (const std::size_t at = text.find(u"%1"); at != std::u16string::npos)
        text.replace(at, 2, std::u16string(unit.begin(), unit.end()));
    ::SetDlgItemTextW(m_hWnd, kConductanceLabel, text.c_str());
}

void CuvetteStep::OnModelChanged(const ModelParamSet& changed) {
    Model& model = StepModel();
    if (changed.Test(ModelParam::ApplyCuvetteCalibration))
        CheckDlgButton(kApply, GetModelParam<ModelParam::ApplyCuvetteCalibration>(model) ? BST_CHECKED
                                                                                         : BST_UNCHECKED);
    // The check box is already up to date here; rewriting the fields during an update would
    // disturb the text being typed.
    if (IsUpdatingModel())
        return;
    // The slope is volume per conductance, so the conductance factor multiplies and the volume
    // factor divides. With factors of 1e-6 for volume and 1e-3 for conductance, a stored 0.002 is
    // shown as 2.
    if (changed.Test(ModelParam::CuvetteSlope))
        RefreshWindowTextFromDouble(
            GetDlgItem(kSlope),
            ScaleValue(GetModelParam<ModelParam::CuvetteSlope>(model), ConductanceFactor() / VolumeFactor()));
    if (changed.Test(ModelParam::CuvetteIntercept))
        RefreshWindowTextFromDouble(
            GetDlgItem(kIntercept),
            ScaleValue(GetModelParam<ModelParam::CuvetteIntercept>(model), 1.0 / VolumeFactor()));
}

bool CuvetteStep::CalibrationApplied() {
    return GetModelParam<ModelParam::ApplyCuvetteCalibration>(StepModel());
}

LRESULT CuvetteStep::OnEditChange(WORD, WORD id, HWND, BOOL&) {
    StoreFromEdit(id, [this, id] {
        Model& model = StepModel();
        const double value = GetEditValue(id);
        // A calibration with a missing coefficient cannot stay applied; the empty value is still
        // passed on to be stored.
        if (IsEmptyValue(value))
            SetModelParam<ModelParam::ApplyCuvetteCalibration>(model, false);
        // The inverse of the scaling in OnModelChanged; the two must change together. With a
        // volume factor of 1e-6, an intercept typed as 5 is stored as 0.000005.
        if (id == kIntercept)
            SetModelParam<ModelParam::CuvetteIntercept>(model, ScaleValue(value, VolumeFactor()));
        else if (id == kSlope)
            SetModelParam<ModelParam::CuvetteSlope>(model,
                                                    ScaleValue(value, VolumeFactor() / ConductanceFactor()));
    });
    return 0;
}

LRESULT CuvetteStep::OnApply(WORD, WORD, HWND, BOOL&) {
    OnApplyClicked(kApply, [this](bool apply) {
        SetModelParam<ModelParam::ApplyCuvetteCalibration>(StepModel(), apply);
    });
    return 0;
}

} // namespace Tarvik
