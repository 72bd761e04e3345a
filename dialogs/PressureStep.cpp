/*
 * Keeps four number fields, the apply check box and the model's pressure calibration in step.
 * Typing goes through OnEditChange into the model, and OnModelChanged writes model changes back
 * into the controls. Recorded values are scaled by the pressure unit's prefix factor when stored
 * and by its reciprocal when shown, so both directions must use the same factor. Taking a value
 * from the selection and launching the control software change nothing here directly, but are sent
 * on as messages.
 */
#include "dialogs/PressureStep.h"

#include "controls/BalloonHelp.h"
#include "controls/NumberFields.h"
#include "controls/QuietText.h"
#include "core/NumericHelpers.h"
#include "core/ScaledValue.h"
#include "document/ControlSoftware.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

enum : int {
    kBase1 = 1079,
    kKnown1 = 1078,
    kBase2 = 1081,
    kKnown2 = 1080,
    kApply = 1077,
    kLaunch = 1104,
    kLaunchLabel = 1112,
};

const int kDescriptions[] = {1074, 1082};
const int kSelectionButtons[] = {1075, 1076};
const int kSamplingButtons[] = {1071};
const int kSamplingLabels[] = {1105};
const int kUnitLabels[] = {1109, 1110};
const StepDlgResize kResize[] = {{1074, kSizeX}, {1072, kSizeX}, {1073, kSizeX}, {1082, kSizeX},
                                 {1099, kSizeX}, {1071, kMoveX}, {1104, kMoveX}};

// Converts a dummy value of 1.0 just to read the scale chosen for the unit. With a factor of
// 0.001, a typed 250 is stored as 0.25, and 1.0 / 0.001 brings back 250.
double PrefixFactor(const Ovo::Unit& unit) {
    return MakeScaledValue(unit, 1.0).scale;
}

} // namespace

void EnableLaunchRow(HWND dialog) {
    const bool installed = IsControlSoftwareInstalled();
    EnableWindow(GetDlgItem(dialog, kLaunch), installed);
    EnableWindow(GetDlgItem(dialog, kLaunchLabel), installed);
}

// The tables are built from arrays with static storage, so they stay valid after the return even
// where they only refer to them.
StepDlgTables CalibrationStepTables(UnitLabelChannel channel) {
    StepDlgTables tables;
    tables.descriptions = kDescriptions;
    tables.selectionButtons = kSelectionButtons;
    tables.samplingButtons = kSamplingButtons;
    tables.samplingLabels = kSamplingLabels;
    tables.unitLabels = kUnitLabels;
    tables.unitChannel = channel;
    tables.resize = kResize;
    return tables;
}

StepDlgTables PressureStep::Tables() const {
    return CalibrationStepTables(UnitLabelChannel::kPressure);
}

void PressureStep::PrepareDialog() {
    for (int id : {1072, 1073, 1099})
        AlignSeparator(id);
    EnableLaunchRow(m_hWnd);
    for (int id : {kBase1, kBase2, kKnown1, kKnown2})
        InstallQuietText(GetDlgItem(id));
}

// Pairs each selection button with the recorded field it fills, 1075 with the first point and 1076
// with the second. OnSetFromSelection relies on the same pairing.
void PressureStep::SetUpControl(HWND, int id) {
    if (id == kLaunch)
        AddBitmapButton(kLaunch, 137);
    else if (id == 1075)
        AlignSelectionButton(1075, kBase1);
    else if (id == 1076)
        AlignSelectionButton(1076, kBase2);
}

void PressureStep::OnModelChanged(const ModelParamSet& changed) {
    Model& model = StepModel();
    if (changed.Test(ModelParam::ApplyPressureCalibration))
        CheckDlgButton(kApply, GetModelParam<ModelParam::ApplyPressureCalibration>(model) ? BST_CHECKED
                                                                                          : BST_UNCHECKED);
    // The check box above follows the model even during an update, for instance when OnEditChange
    // clears the flag. The fields below are left alone then, so that text being typed is not
    // rewritten.
    if (IsUpdatingModel())
        return;
    const double factor = PrefixFactor(GetPressureRecordedUnit(Document()));
    if (changed.Test(ModelParam::PressureFirstRecorded))
        RefreshWindowTextFromDouble(
            GetDlgItem(kBase1),
            ScaleValue(GetModelParam<ModelParam::PressureFirstRecorded>(model), 1.0 / factor));
    if (changed.Test(ModelParam::PressureSecondRecorded))
        RefreshWindowTextFromDouble(
            GetDlgItem(kBase2),
            ScaleValue(GetModelParam<ModelParam::PressureSecondRecorded>(model), 1.0 / factor));
    if (changed.Test(ModelParam::PressureFirstKnown))
        RefreshWindowTextFromDouble(GetDlgItem(kKnown1),
                                    GetModelParam<ModelParam::PressureFirstKnown>(model));
    if (changed.Test(ModelParam::PressureSecondKnown))
        RefreshWindowTextFromDouble(GetDlgItem(kKnown2),
                                    GetModelParam<ModelParam::PressureSecondKnown>(model));
}

// Only the recorded values depend on the channel's unit, so just these two are marked as changed
// and formatted again with the current factor.
void PressureStep::AfterStepMessage() {
    ModelParamSet bases;
    bases.Set(ModelParam::PressureFirstRecorded);
    bases.Set(ModelParam::PressureSecondRecorded);
    OnModelChanged(bases);
}

bool PressureStep::CalibrationApplied() {
    return GetModelParam<ModelParam::ApplyPressureCalibration>(StepModel());
}

// Reached by EN_CHANGE from any control, so the id decides which parameter is stored and whether
// the prefix factor applies.
LRESULT PressureStep::OnEditChange(WORD, WORD id, HWND, BOOL&) {
    StoreFromEdit(id, [this, id] {
        Model& model = StepModel();
        const double factor = PrefixFactor(GetPressureRecordedUnit(Document()));
        const double value = GetEditValue(id);
        // An emptied field switches the calibration off first. There is no return here, so the
        // empty value is then stored as well.
        if (IsEmptyValue(value))
            SetModelParam<ModelParam::ApplyPressureCalibration>(model, false);
        switch (id) {
        case kBase1:
            SetModelParam<ModelParam::PressureFirstRecorded>(model, ScaleValue(value, factor));
            break;
        case kBase2:
            SetModelParam<ModelParam::PressureSecondRecorded>(model, ScaleValue(value, factor));
            break;
        case kKnown1:
            SetModelParam<ModelParam::PressureFirstKnown>(model, value);
            break;
        case kKnown2:
            SetModelParam<ModelParam::PressureSecondKnown>(model, value);
            break;
        default:
            break;
        }
    });
    return 0;
}

LRESULT PressureStep::OnApply(WORD, WORD, HWND, BOOL&) {
    OnApplyClicked(kApply, [this](bool apply) {
        SetModelParam<ModelParam::ApplyPressureCalibration>(StepModel(), apply);
    });
    return 0;
}

LRESULT PressureStep::OnLaunch(WORD, WORD, HWND, BOOL&) {
    SendAutomation(DocMsg::OpenControlSoftware);
    return 0;
}

LRESULT PressureStep::OnSetFromSelection(WORD, WORD id, HWND button, BOOL&) {
    const ModelPtr setup = Document().FindModel();
    // Without a model the channel becomes -1. The "no channel" value 0x80000000 that SetupStep
    // stores also turns negative in the cast, so one test below catches both.
    const auto channel =
        setup ? static_cast<std::int32_t>(GetModelParam<ModelParam::PressureChannel>(setup)) : -1;
    // The sign is tested first, so the selection is never checked against a negative channel.
    if (channel < 0 || !SelectionIsWithinOneRecord(Document(), channel)) {
        ShowBalloonStringAtControl(button, 406, 407);
        return 0;
    }
    // The message counts points from zero: 1075 sends 0 and 1076 sends 1.
    const std::int32_t point = id == 1075 ? 0 : 1;
    SendToDocument(Ovo::MakeMsgData1<std::int32_t>(DocMsgId<DocMsg::PressureValueFromSelection>(), point));
    return 0;
}

} // namespace Tarvik
