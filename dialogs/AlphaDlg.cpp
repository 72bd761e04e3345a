/*
 * Keeps the alpha step's controls and its model parameters in agreement. AlphaSource decides which
 * pair of values the two edit fields show and store, so the same controls serve both quantities.
 * User input goes into the model first, and ComputeAlpha then works from the model rather than
 * from the controls. OnModelChanged carries changed parameters back to the controls.
 */
#include "dialogs/AlphaDlg.h"

#include "analysis/LoopParamNames.h"
#include "controls/NumberFields.h"
#include "controls/QuietText.h"
#include "core/NumericHelpers.h"
#include "core/OStringStream.h"
#include "dialogs/SetupStep.h"
#include "module/ModuleInstance.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/StepLabels.h"

namespace Tarvik {

namespace {

// The header's message map repeats 1077 as a literal, so kApply and the map must change together.
enum : int {
    kSource = 1115,
    kCatheterName = 1116,
    kCatheter = 1117,
    kCatheterUnit = 1118,
    kReferenceName = 1120,
    kReference = 1121,
    kReferenceUnit = 1122,
    kAlpha = 1123,
    kApply = 1077,
};
// Values stored in AlphaSource. The combo box has them the other way round: index 0 is stroke
// volume and index 1 is cardiac output.
constexpr std::int32_t kCardiacOutput = 1;
constexpr std::int32_t kStrokeVolume = 2;

const StepDlgResize kResize[] = {{1115, kSizeX}, {1072, kSizeX}, {1116, kMoveX},
                                 {1117, kMoveX}, {1118, kMoveX}, {1119, kMoveX},
                                 {1120, kMoveX}, {1121, kMoveX}, {1122, kMoveX}};

void SetText(HWND dialog, int id, const std::u16string& text) {
    ::SetDlgItemTextW(dialog, id, text.c_str());
}

} // namespace

StepDlgTables AlphaDlg::Tables() const {
    StepDlgTables tables;
    tables.resize = kResize;
    return tables;
}

void AlphaDlg::PrepareDialog() {
    // The labels must come with stroke volume first, since the selection is translated by position
    // and not by text.
    FillCombo(m_hWnd, kSource, GetAlphaSourceLabels());
    InstallQuietText(GetDlgItem(kCatheter));
    InstallQuietText(GetDlgItem(kReference));
}

// Divides the catheter value by the reference of the chosen source: 4.5 over 5.0 gives 0.9. The
// result is empty for any other source.
double AlphaDlg::ComputeAlpha() {
    Model& model = StepModel();
    const std::int32_t mode = GetModelParam<ModelParam::AlphaSource>(model);
    double catheter = 0, reference = 0;
    if (mode == kCardiacOutput) {
        catheter = GetModelParam<ModelParam::CatheterCardiacOutput>(model);
        reference = GetModelParam<ModelParam::ReferenceCardiacOutput>(model);
    } else if (mode == kStrokeVolume) {
        catheter = GetModelParam<ModelParam::CatheterStrokeVolume>(model);
        reference = GetModelParam<ModelParam::ReferenceStrokeVolume>(model);
    } else {
        return EmptyValue();
    }
    // A reference of about zero gives an empty alpha instead of an infinite or huge quotient.
    return ApproxEqual(reference, 0.0) ? EmptyValue() : catheter / reference;
}

void AlphaDlg::OnModelChanged(const ModelParamSet& changed) {
    Model& model = StepModel();
    if (changed.Test(ModelParam::ApplyAlpha))
        CheckDlgButton(kApply, GetModelParam<ModelParam::ApplyAlpha>(model) ? BST_CHECKED : BST_UNCHECKED);
    const std::int32_t mode = GetModelParam<ModelParam::AlphaSource>(model);
    if (changed.Test(ModelParam::AlphaSource)) {
        // An index of -1 clears the selection when the source is neither of the two modes.
        SendDlgItemMessage(kSource, CB_SETCURSEL,
                           mode == kCardiacOutput  ? 1
                           : mode == kStrokeVolume ? 0
                                                   : static_cast<WPARAM>(-1));
        // These stay empty without a known source, which blanks the captions and units left from
        // an earlier one.
        std::u16string catheter, reference, unit;
        if (mode == kCardiacOutput || mode == kStrokeVolume) {
            catheter = LoadModuleString(mode == kStrokeVolume ? 449 : 451).ToU16String();
            reference = LoadModuleString(mode == kStrokeVolume ? 450 : 452).ToU16String();
            const std::wstring text =
                GetLoopParamUnitText(mode == kStrokeVolume ? 3 : 2, GetPressureChannelUnit(Document()),
                                     GetVolumeChannelUnit(Document()))
                    .Text();
            unit.assign(text.begin(), text.end());
        }
        SetText(m_hWnd, kCatheterName, catheter);
        SetText(m_hWnd, kReferenceName, reference);
        SetText(m_hWnd, kCatheterUnit, unit);
        SetText(m_hWnd, kReferenceUnit, unit);
    }
    if (changed.Test(ModelParam::Alpha)) {
        const double alpha = GetModelParam<ModelParam::Alpha>(model);
        std::u16string text;
        // False only for NaN, in which case the empty text clears the field.
        if (alpha == alpha) {
            Ovo::OStringStream out;
            out << alpha;
            text = u"= " + out.str().ToU16String();
        }
        SetText(m_hWnd, kAlpha, text);
    }
    // Captions, check box and alpha above are refreshed in either case. The edit fields are not
    // rewritten during an update, since that would replace the text being typed.
    if (IsUpdatingModel())
        return;
    // A new source shows its own pair of values.
    const bool all = changed.Test(ModelParam::AlphaSource);
    // Only the active source's pair is shown. A change to the other pair stays in the model until
    // AlphaSource changes, when both fields are refreshed whatever else changed.
    if (mode == kStrokeVolume) {
        if (all || changed.Test(ModelParam::CatheterStrokeVolume))
            RefreshWindowTextFromDouble(GetDlgItem(kCatheter),
                                        GetModelParam<ModelParam::CatheterStrokeVolume>(model));
        if (all || changed.Test(ModelParam::ReferenceStrokeVolume))
            RefreshWindowTextFromDouble(GetDlgItem(kReference),
                                        GetModelParam<ModelParam::ReferenceStrokeVolume>(model));
    } else if (mode == kCardiacOutput) {
        if (all || changed.Test(ModelParam::CatheterCardiacOutput))
            RefreshWindowTextFromDouble(GetDlgItem(kCatheter),
                                        GetModelParam<ModelParam::CatheterCardiacOutput>(model));
        if (all || changed.Test(ModelParam::ReferenceCardiacOutput))
            RefreshWindowTextFromDouble(GetDlgItem(kReference),
                                        GetModelParam<ModelParam::ReferenceCardiacOutput>(model));
    }
}

LRESULT AlphaDlg::OnSourceChange(WORD, WORD, HWND control, BOOL&) {
    const LRESULT index = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
    Model& model = StepModel();
    // Must come before ComputeAlpha, which reads the source back from the model. Any index other
    // than 1 selects stroke volume, including CB_ERR for no selection.
    SetModelParam<ModelParam::AlphaSource>(model, index == 1 ? kCardiacOutput : kStrokeVolume);
    // Alpha follows the values of the source chosen.
    SetModelParam<ModelParam::Alpha>(model, ComputeAlpha());
    SyncModel();
    return 0;
}

// Answers from the model, not the check box, so it reflects an edit that has just switched
// ApplyAlpha off.
bool AlphaDlg::CalibrationApplied() {
    return GetModelParam<ModelParam::ApplyAlpha>(StepModel());
}

// The message map sends EN_CHANGE here from any control, so the id decides what is stored; ids
// other than the two value fields store no value.
LRESULT AlphaDlg::OnEditChange(WORD, WORD id, HWND, BOOL&) {
    StoreFromEdit(id, [this, id] {
        Model& model = StepModel();
        const double value = GetEditValue(id);
        const bool strokeVolume = GetModelParam<ModelParam::AlphaSource>(model) == kStrokeVolume;
        // Alpha cannot stay applied once one of its values is missing. The empty value is still
        // stored below, so the model matches the field.
        if (IsEmptyValue(value))
            SetModelParam<ModelParam::ApplyAlpha>(model, false);
        if (id == kCatheter) {
            if (strokeVolume)
                SetModelParam<ModelParam::CatheterStrokeVolume>(model, value);
            else
                SetModelParam<ModelParam::CatheterCardiacOutput>(model, value);
        } else if (id == kReference) {
            if (strokeVolume)
                SetModelParam<ModelParam::ReferenceStrokeVolume>(model, value);
            else
                SetModelParam<ModelParam::ReferenceCardiacOutput>(model, value);
        }
        // Comes last because ComputeAlpha reads the value stored just above. Typing 6 as the
        // catheter value against a reference of 5 gives 1.2.
        SetModelParam<ModelParam::Alpha>(model, ComputeAlpha());
    });
    return 0;
}

LRESULT AlphaDlg::OnApply(WORD, WORD, HWND, BOOL&) {
    OnApplyClicked(kApply, [this](bool apply) { SetModelParam<ModelParam::ApplyAlpha>(StepModel(), apply); });
    return 0;
}

} // namespace Tarvik
