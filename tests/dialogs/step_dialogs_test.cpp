// The step dialogs as the workflow panel hosts them: made by their step-dialog
// id over the document's step model, showing the model's values, writing what
// the user enters into the model and redrawing from the model's notifications.

#include <cmath>
#include <functional>
#include <string_view>

#include "core/NumberText.h"
#include "core/NumericHelpers.h"
#include "platform/user/ScriptedMenus.h"
#include "platform/user/listview.h"
#include "platform/user/menu_api.h"
#include "platform/win32/utf.h"
#include "tests/dialogs/StepDialogFixture.h"

namespace {

using namespace Tarvik;
using TarvikTest::OpenBalloons;

class StepDialogs : public TarvikTest::StepDialogTest {
protected:
    void SetUp() override {
        StepDialogTest::SetUp();
        document = &OpenWithSetUp();
    }
    template <ModelParam P> void Commit(std::int32_t model, const ModelParamType<P>& value) {
        const ModelPtr m = document->GetModel(model);
        SetModelParam<P>(m, value);
        m->CommitChange();
        user::Desktop::Current().Pump();
    }
    static bool Has(const std::vector<std::u16string>& list, const std::u16string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    }
    // The saline calibration applied with Vp vp (in litres), and alpha 2 (a stroke volume of 20 over
    // 10) applied on it.
    void ApplySalineAndAlpha(double vp) {
        Commit<ModelParam::SalineParallelConductance>(kSalineModel, vp);
        Commit<ModelParam::ApplySalineCalibration>(kSalineModel, true);
        Commit<ModelParam::CatheterStrokeVolume>(kAlphaModel, 20.0);
        Commit<ModelParam::ReferenceStrokeVolume>(kAlphaModel, 10.0);
        Commit<ModelParam::Alpha>(kAlphaModel, 2.0);
        Commit<ModelParam::ApplyAlpha>(kAlphaModel, true);
    }
};

TEST_F(StepDialogs, AnIdWithoutADialogGivesNoWindow) {
    for (int id : {0, 10, -1})
        EXPECT_EQ(Open(id), nullptr) << id;
}

TEST_F(StepDialogs, TheSetupStepShowsAndChoosesTheWorkflowAndChannels) {
    const ModelPtr setup = document->FindModel();
    ASSERT_NE(Open(1), nullptr);
    EXPECT_EQ(GetParent(dialog), section->GetHandle());
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1005, CB_GETCOUNT, 0, 0), 3) << "every channel of the recording";
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1006, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(Selected(1005), 0);
    EXPECT_EQ(Selected(1006), 1);
    EXPECT_EQ(Selected(1070), GetModelParam<ModelParam::WorkflowKind>(setup) - 1);

    Choose(1070, 1);
    EXPECT_EQ(GetModelParam<ModelParam::WorkflowKind>(setup), 2) << "Large mammal";
    Choose(1006, 2);
    EXPECT_EQ(GetModelParam<ModelParam::VolumeChannel>(setup), 2u);
    EXPECT_EQ(GetModelParam<ModelParam::PressureChannel>(setup), 0u)
        << "the same channel twice is not refused here";

    // A change from elsewhere reaches the dialog through the model's notification.
    Commit<ModelParam::PressureChannel>(kSetupModel, 0x80000000u);
    EXPECT_EQ(Selected(1005), -1) << "no channel: no selection";
    Commit<ModelParam::WorkflowKind>(kSetupModel, 0);
    EXPECT_EQ(Selected(1070), -1);
}

// The recorded values' unit labels show the whole unit ("mmHg" was cut to "mm"): each is as wide as
// its text, and the arrow and the known value's field after it in its row stay clear of it.
TEST_F(StepDialogs, UnitLabelsAreAsWideAsTheirUnitAndOverlapNothing) {
    ASSERT_NE(Open(2), nullptr);
    const auto rectOf = [&](HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    for (const int id : {1109, 1110}) {
        SCOPED_TRACE(id);
        const HWND label = GetDlgItem(dialog, id);
        const std::u16string text = Text(id);
        ASSERT_EQ(text, u"mmHg");
        HDC dc = GetDC(label);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        const RECT at = rectOf(label);
        EXPECT_GE(at.right - at.left, extent.cx);
        for (HWND other = GetWindow(dialog, GW_CHILD); other != nullptr;
             other = GetWindow(other, GW_HWNDNEXT)) {
            const RECT r = rectOf(other);
            if (other != label && r.top < at.bottom && r.bottom > at.top && r.right > at.left)
                EXPECT_GE(r.left, at.right) << "control " << GetDlgCtrlID(other) << " overlaps the label";
        }
    }
}

TEST_F(StepDialogs, PressureBaseValuesAreStoredWithoutTheChannelPrefixAndTypingIsKept) {
    Commit<ModelParam::PressureChannel>(kSetupModel, 2u); // the ECG channel, in mV
    const ModelPtr pressure = document->GetModel(kPressureModel);
    ASSERT_NE(Open(2), nullptr);
    EXPECT_EQ(Text(1109), u"mV");
    EXPECT_EQ(Text(1110), u"mV");
    EXPECT_EQ(Text(1083), u"mmHg");

    Type(1079, u"5");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PressureFirstRecorded>(pressure), 0.005);
    EXPECT_EQ(Text(1079), u"5");
    Type(1078, u"1.");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PressureFirstKnown>(pressure), 1.0);
    EXPECT_EQ(Text(1078), u"1.") << "the notification of the user's own change leaves the text as typed";
    Type(1081, u"abc");
    EXPECT_TRUE(IsNotANumberValue(GetModelParam<ModelParam::PressureSecondRecorded>(pressure)));
    EXPECT_EQ(Text(1081), u"abc");

    // A change from elsewhere is shown in the channel's unit.
    Commit<ModelParam::PressureSecondRecorded>(kPressureModel, 0.25);
    EXPECT_EQ(Text(1081), u"250");
    Commit<ModelParam::PressureFirstKnown>(kPressureModel, 100.0);
    EXPECT_EQ(Text(1078), u"100");
}

// After an analysis, what is typed into a calibration step one key at a time stays as typed, the host
// answering the module's requests between keys as its message loop does: a change of a calibration
// not applied asks for no new analysis, and applying it analyses once. Typed into a calibration that
// is applied, which asks for an analysis each time, the digits stay as typed too.
TEST_F(StepDialogs, DigitsTypedAfterAnAnalysisStayAsTypedAndOnlyApplyingAnalysesAgain) {
    SetKind(1);
    ASSERT_TRUE(recordingDocument->sendMessage(Id(257)));
    recordingDocument->runAnalysisQueue();
    user::Desktop::Current().Pump();
    const auto analyses = [this] { return Zar().Progress().opened().size(); };
    const std::size_t analysed = analyses();
    ASSERT_GE(analysed, 1u);
    const auto typeKeys = [&](int id, std::u16string_view keys) {
        SetFocus(Control(id));
        for (const char16_t key : keys) {
            user::TypeText(std::u16string_view(&key, 1));
            user::Desktop::Current().Pump();
            recordingDocument->runAnalysisQueue();
            user::Desktop::Current().Pump();
        }
    };
    struct Field {
        int step; // the step dialog: 2 pressure, 3 conductance, 5 cuvette, 8 alpha, 9 volume
        int edit;
        std::u16string_view typed;
    } const fields[] = {{2, 1079, u"123"}, {2, 1078, u"4.56"}, {2, 1081, u"100"}, {2, 1080, u"-7.5"},
                        {3, 1079, u"321"}, {3, 1107, u"12"},   {3, 1081, u"0.5"}, {9, 1079, u"10"},
                        {9, 1127, u"250"}, {9, 1128, u"99"},   {5, 1113, u"20"},  {5, 1114, u"-4"},
                        {8, 1117, u"20"},  {8, 1121, u"25"}};
    for (const Field& field : fields) {
        ASSERT_NE(Open(field.step), nullptr);
        if (field.step == 8)
            Choose(1115, 0); // stroke volume
        typeKeys(field.edit, field.typed);
        EXPECT_EQ(Text(field.edit), field.typed) << "step " << field.step << ", field " << field.edit;
        Close();
    }
    EXPECT_EQ(analyses(), analysed) << "values of calibrations not applied analyse nothing";

    const ModelPtr pressure = document->GetModel(kPressureModel);
    ASSERT_NE(Open(2), nullptr);
    Type(1079, u"0");
    Type(1078, u"0");
    Type(1081, u"100");
    Type(1080, u"200");
    recordingDocument->runAnalysisQueue();
    EXPECT_EQ(analyses(), analysed);
    Click(1077);
    ASSERT_TRUE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    recordingDocument->runAnalysisQueue();
    user::Desktop::Current().Pump();
    EXPECT_EQ(analyses(), analysed + 1) << "applied, the calibration analyses once";

    // The caret at the end of 200, and two more digits: taken once the field is left.
    SetFocus(Control(1080));
    SendMessageW(Control(1080), EM_SETSEL, 3, 3);
    typeKeys(1080, u"05");
    EXPECT_EQ(Text(1080), u"20005");
    SetFocus(Control(1078));
    user::Desktop::Current().Pump();
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PressureSecondKnown>(pressure), 20005.0);
    EXPECT_TRUE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
}

// With the calibration applied, a value reruns the analysis: it is taken once the typing is complete
// (the field left, Enter, or a pause), not at each key ("1" of "15" drew the chart at 1/15 of its
// scale and analysed it). A decimal comma is no number here: the field's value is not taken as 2.
TEST_F(StepDialogs, AnAppliedCalibrationTakesATypedValueOnceTheTypingIsComplete) {
    SetKind(1);
    ASSERT_TRUE(recordingDocument->sendMessage(Id(257)));
    recordingDocument->runAnalysisQueue();
    user::Desktop::Current().Pump();
    const ModelPtr pressure = document->GetModel(kPressureModel);
    ASSERT_NE(Open(2), nullptr);
    Type(1079, u"0");
    Type(1078, u"0");
    Type(1081, u"100");
    Type(1080, u"200");
    Click(1077);
    ASSERT_TRUE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    const auto run = [&] {
        user::Desktop::Current().Pump();
        recordingDocument->runAnalysisQueue();
        user::Desktop::Current().Pump();
    };
    run();
    const auto analyses = [this] { return Zar().Progress().opened().size(); };
    const auto known = [&] { return GetModelParam<ModelParam::PressureSecondKnown>(pressure); };
    struct Way {
        const char* name;
        std::function<void()> complete;
    } const ways[] = {
        {"a pause", [] { user::Desktop::Current().Advance(1000); }},
        {"Enter", [] { user::PressKey(VK_RETURN); }},
        {"Tab", [] { user::PressKey(VK_TAB); }},
        {"a click on another field",
         [&] {
             user::Desktop::Current().Advance(1000);
             Click(1081);
         }},
    };
    double expected = 200.0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SetFocus(Control(1080));
        SendMessageW(Control(1080), EM_SETSEL, 0, -1);
        const std::size_t before = analyses();
        for (const char16_t key : std::u16string_view(u"15")) {
            user::TypeText(std::u16string_view(&key, 1));
            run();
            EXPECT_EQ(known(), expected) << "taken while typing";
            EXPECT_EQ(analyses(), before);
        }
        way.complete();
        run();
        EXPECT_EQ(Text(1080), u"15");
        EXPECT_EQ(known(), 15.0);
        EXPECT_EQ(analyses(), before + 1) << "analysed once";
        // Back to 200 for the next way.
        Type(1080, u"200");
        user::Desktop::Current().Advance(1000); // the clicks on 1081 are no double click
        Click(1081);
        run();
        ASSERT_EQ(known(), 200.0);
    }

    // "2,5": no number where the point is the decimal separator; the field keeps what was typed, the model
    // does not hold 2, and the step is marked.
    Type(1080, u"2,5");
    user::Desktop::Current().Advance(1000);
    Click(1081);
    run();
    EXPECT_EQ(Text(1080), u"2,5");
    EXPECT_NE(known(), 2.0);
    EXPECT_NE(known(), 200.0) << "nor the value before it";
    ASSERT_FALSE(section->messages.empty());
    EXPECT_EQ(section->messages.back(),
              u"Not A Number | The second converted pressure value is not a number.")
        << "the step's mark";
}

TEST_F(StepDialogs, ApplyingPressureCalibrationFollowsTheModelsChecks) {
    const ModelPtr pressure = document->GetModel(kPressureModel);
    ASSERT_NE(Open(2), nullptr);

    // Values missing: the model cannot apply; the box is unchecked again and the message shown.
    Click(1077);
    EXPECT_FALSE(Checked(1077));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    EXPECT_TRUE(Has(OpenBalloons(), u"Can't Apply Calibration"));

    // Equal base values: the validation refuses before anything is stored.
    Type(1079, u"1");
    Type(1081, u"1");
    Type(1078, u"0");
    Type(1080, u"100");
    Click(1077);
    EXPECT_FALSE(Checked(1077));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    EXPECT_TRUE(Has(OpenBalloons(), u"Invalid Calibration Value"));
    ASSERT_FALSE(section->messages.empty());
    EXPECT_EQ(section->messages.back(),
              u"Invalid Calibration Value | The base pressure values cannot be equal.");

    // An incomplete set-up step: stored, then taken back.
    Type(1081, u"2");
    Click(1077);
    EXPECT_FALSE(Checked(1077));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    EXPECT_TRUE(Has(OpenBalloons(), u"Can't Apply Calibration"));

    // Valid: applied, and the section turns ready.
    Commit<ModelParam::WorkflowKind>(kSetupModel, 1);
    Click(1077);

    EXPECT_TRUE(Checked(1077));
    EXPECT_TRUE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    ASSERT_FALSE(section->ready.empty());
    EXPECT_TRUE(section->ready.back());
    EXPECT_TRUE(section->messages.back().empty()) << "the message is cleared";

    // Emptying a value withdraws the calibration.
    Type(1080, u"");
    EXPECT_TRUE(IsEmptyValue(GetModelParam<ModelParam::PressureSecondKnown>(pressure)));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    EXPECT_FALSE(Checked(1077));
}

TEST_F(StepDialogs, ClosingADialogDiscardsValuesThatDoNotValidate) {
    const ModelPtr pressure = document->GetModel(kPressureModel);
    ASSERT_NE(Open(2), nullptr);
    Type(1079, u"3");
    Type(1081, u"3"); // equal base values: not published
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PressureSecondRecorded>(pressure), 3.0);
    Close();
    EXPECT_TRUE(IsEmptyValue(GetModelParam<ModelParam::PressureSecondRecorded>(pressure)))
        << "back to the last published state";
    ASSERT_NE(Open(2), nullptr);
    EXPECT_EQ(Text(1079), u"3");
    EXPECT_EQ(Text(1081), u"");
}

TEST_F(StepDialogs, SetFromSelectionNeedsASelectionOnThePressureChannel) {
    const ModelPtr pressure = document->GetModel(kPressureModel);
    ASSERT_NE(Open(2), nullptr);
    Click(1076);
    EXPECT_TRUE(Has(OpenBalloons(), u"No Pressure Selection"));
    EXPECT_TRUE(IsEmptyValue(GetModelParam<ModelParam::PressureSecondRecorded>(pressure)));

    recordingDocument->setSelection(std::make_pair(HostTickPosition{1, 100}, HostTickPosition{1, 400}));
    Click(1076);
    const double mean = GetModelParam<ModelParam::PressureSecondRecorded>(pressure);
    EXPECT_GT(mean, 5.0) << "the selection's mean in mmHg";
    EXPECT_LT(mean, 150.0);
    EXPECT_EQ(Text(1081), FormatDoubleForDisplay(mean).ToU16String());
}

// A point filled from the selection and the other typed as the step shows the first are one number
// to the calibration: the step refuses them as equal, as it refuses two equal typed points. The
// selection's mean is taken at the digits shown; a near-equal pair would give a line hundreds of
// thousands of mmHg steep.
TEST_F(StepDialogs, APointTypedAsTheSelectionsPointIsShownIsTheSamePoint) {
    const ModelPtr pressure = document->GetModel(kPressureModel);
    Commit<ModelParam::WorkflowKind>(kSetupModel, 1);
    ASSERT_NE(Open(2), nullptr);
    recordingDocument->setSelection(std::make_pair(HostTickPosition{1, 100}, HostTickPosition{1, 400}));
    Click(1075);
    const std::u16string shown = Text(1079);
    ASSERT_FALSE(shown.empty());
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PressureFirstRecorded>(pressure),
                     GetWindowTextAsDouble(std::wstring(shown.begin(), shown.end())))
        << "the number used is the number shown";
    Type(1081, shown);
    Type(1078, u"0");
    Type(1080, u"100");
    Click(1077);
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    ASSERT_FALSE(section->messages.empty());
    EXPECT_EQ(section->messages.back(),
              u"Invalid Calibration Value | The base pressure values cannot be equal.");
}

// A calibration shows the channel in another unit; the step's recorded values are the recorded
// numbers still, shown and taken in the recorded unit, as the selection's mean is.
TEST_F(StepDialogs, TheRecordedValuesStayInTheRecordedUnitWhenACalibrationShowsAnother) {
    Commit<ModelParam::PressureChannel>(kSetupModel, 2u); // the ECG channel, in mV
    Commit<ModelParam::WorkflowKind>(kSetupModel, 1);
    const ModelPtr pressure = document->GetModel(kPressureModel);
    ASSERT_NE(Open(2), nullptr);
    Type(1079, u"5");
    Type(1081, u"10");
    Type(1078, u"0");
    Type(1080, u"100");
    Click(1077);
    ASSERT_TRUE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    ASSERT_EQ(recordingDocument->data().shownChannel(2).unit, "mmHg") << "the channel shows mmHg now";
    Close();
    ASSERT_NE(Open(2), nullptr);
    EXPECT_EQ(Text(1109), u"mV");
    EXPECT_EQ(Text(1079), u"5");
    EXPECT_EQ(Text(1081), u"10");
    Type(1081, u"20");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::PressureSecondRecorded>(pressure), 0.02) << "volts";
}

TEST_F(StepDialogs, TheSamplingLabelFollowsTheHostAndTheLaunchRowNeedsTheControlSoftware) {
    ASSERT_NE(Open(2), nullptr);
    EXPECT_EQ(Text(1105), u"Start sampling:");
    EXPECT_FALSE(IsWindowEnabled(Control(1104)));
    EXPECT_FALSE(IsWindowEnabled(Control(1112)));
    Close();
    recordingDocument->setBusy(true);
    ASSERT_NE(Open(2), nullptr);
    EXPECT_EQ(Text(1105), u"Stop sampling:");
    recordingDocument->setBusy(false);
}

TEST_F(StepDialogs, ConductanceValuesFollowTheChannelAndTheChosenUnit) {
    Commit<ModelParam::VolumeChannel>(kSetupModel, 2u); // the second channel in mV
    const ModelPtr conductance = document->GetModel(kConductanceModel);
    ASSERT_NE(Open(3), nullptr);
    EXPECT_EQ(Text(1109), u"mV");
    EXPECT_EQ(Text(1084), u"mS");
    EXPECT_EQ(Selected(1106), 0);

    Type(1079, u"5");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::ConductanceFirstRecorded>(conductance), 0.005);
    Type(1107, u"2");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::ConductanceFirstKnown>(conductance), 0.002);
    Choose(1106, 1); // "RVU", without prefix: the number shown stays and now means RVU
    EXPECT_EQ(Text(1107), u"2");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::ConductanceFirstKnown>(conductance), 2.0);
    EXPECT_EQ(Text(1084), u"RVU");

    Type(1081, u"1");
    Type(1108, u"10");
    Commit<ModelParam::ApplyConductanceCalibration>(kConductanceModel, true);
    EXPECT_TRUE(Checked(1077));
    Type(1108, u"");
    EXPECT_TRUE(IsEmptyValue(GetModelParam<ModelParam::ConductanceSecondKnown>(conductance)));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyConductanceCalibration>(conductance))
        << "an emptied value withdraws the calibration";
    EXPECT_FALSE(Checked(1077));
    EXPECT_EQ(Text(1108), u"");
}

// The units beside the sampled values are the channel's also while the analysed region starts past
// the recording's last record (record 3 of three), where the host has no unit to tell.
TEST_F(StepDialogs, TheSampledValuesUnitIsTheChannelsWhereverTheRegionStarts) {
    Commit<ModelParam::AnalysisStart>(kSetupModel, WordPair{0u, 3u});
    ASSERT_NE(Open(9), nullptr);
    EXPECT_EQ(Text(1109), u"\u00B5L");
    EXPECT_EQ(Text(1110), u"\u00B5L");
}

TEST_F(StepDialogs, VolumeCalibrationKeepsItsOwnParameterOrder) {
    const ModelPtr volume = document->GetModel(kVolumeModel);
    ASSERT_NE(Open(9), nullptr);
    Choose(1106, 0);
    EXPECT_EQ(Text(1084), u"\u00B5L");
    Type(1127, u"250");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::VolumeFirstKnown>(volume), 0.00025);
    Choose(1106, 1); // mL
    EXPECT_EQ(Text(1127), u"250");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::VolumeFirstKnown>(volume), 0.25);

    Commit<ModelParam::VolumeSecondKnown>(kVolumeModel, 0.5);
    EXPECT_EQ(Text(1128), u"500");
    EXPECT_EQ(Text(1081), u"") << "parameter 53 is the second known volume, not the second sampled value";

    Click(1075);
    EXPECT_TRUE(Has(OpenBalloons(), u"No Volume Selection"));
}

TEST_F(StepDialogs, TheSamplingStepTellsWhatToSampleAndMarksSamplingComplete) {
    const ModelPtr sampling = document->GetModel(kSamplingModel);
    for (std::int32_t kind : {1, 2}) {
        Commit<ModelParam::WorkflowInUse>(kSetupModel, true);
        Commit<ModelParam::WorkflowKind>(kSetupModel, kind);
        ASSERT_NE(Open(4), nullptr);
        EXPECT_EQ(Text(1074).find(u"cuvette well") != std::u16string::npos, kind == 1) << kind;
        EXPECT_EQ(Text(1093), u"Start sampling:");
        Close();
    }
    ASSERT_NE(Open(4), nullptr);
    Click(1077);
    EXPECT_TRUE(GetModelParam<ModelParam::SamplingDone>(sampling));
    EXPECT_TRUE(Checked(1077));
    Click(1077);
    EXPECT_FALSE(GetModelParam<ModelParam::SamplingDone>(sampling));
}

TEST_F(StepDialogs, CuvetteSlopeAndInterceptAreScaledByTheirUnits) {
    const ModelPtr cuvette = document->GetModel(kCuvetteModel);
    Commit<ModelParam::CuvetteVolumeUnit>(kCuvetteModel, Ovo::Unit(L"L", L'\u00B5'));
    Commit<ModelParam::ConductanceUnit>(kConductanceModel, Ovo::Unit(L"S", L'm'));
    ASSERT_NE(Open(5), nullptr);
    EXPECT_EQ(Text(1111), u"\u00D7 1 mS +");
    Type(1113, u"2");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::CuvetteSlope>(cuvette), 0.002);
    Type(1114, u"3.");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::CuvetteIntercept>(cuvette), 3e-6);
    EXPECT_EQ(Text(1114), u"3.");
    Type(1114, u"xyz");
    EXPECT_TRUE(IsNotANumberValue(GetModelParam<ModelParam::CuvetteIntercept>(cuvette)));
    EXPECT_EQ(Text(1114), u"xyz");
    Click(1077);
    EXPECT_FALSE(Checked(1077));
    EXPECT_TRUE(Has(OpenBalloons(), u"Not A Number"));

    Commit<ModelParam::CuvetteSlope>(kCuvetteModel, 0.004);
    Commit<ModelParam::CuvetteIntercept>(kCuvetteModel, 5e-6);
    EXPECT_EQ(Text(1113), u"4");
    EXPECT_EQ(Text(1114), u"5");
}

// Going back to the conductance step and changing a point turns off the calibrations built on it:
// one box names them all, and the cuvette's wells, read through the old line, are refused until they
// are measured again.
TEST_F(StepDialogs, ChangingAnEarlierStepSaysWhichCalibrationsItTurnedOff) {
    SetKind(1);
    Commit<ModelParam::ConductanceFirstRecorded>(kConductanceModel, 0.001);
    Commit<ModelParam::ConductanceFirstKnown>(kConductanceModel, 0.002);
    Commit<ModelParam::ConductanceSecondRecorded>(kConductanceModel, 0.002);
    Commit<ModelParam::ConductanceSecondKnown>(kConductanceModel, 0.004);
    Commit<ModelParam::ApplyConductanceCalibration>(kConductanceModel, true);
    CuvetteTable wells;
    for (int well = 0; well < 3; ++well) {
        wells.SetCell(0, well, 10.0 * (well + 1));
        wells.SetCell(1, well, 1.4 + well);
    }
    Commit<ModelParam::CuvetteTable>(kCuvetteModel, wells);
    Commit<ModelParam::CuvetteSlope>(kCuvetteModel, 10.0);
    Commit<ModelParam::CuvetteIntercept>(kCuvetteModel, -4e-6);
    Commit<ModelParam::ApplyCuvetteCalibration>(kCuvetteModel, true);
    ApplySalineAndAlpha(1e-5);
    const auto applied = [this] {
        return std::string(
                   GetModelParam<ModelParam::ApplyCuvetteCalibration>(document->GetModel(kCuvetteModel))
                       ? "cuvette "
                       : "") +
               (GetModelParam<ModelParam::ApplySalineCalibration>(document->GetModel(kSalineModel))
                    ? "saline "
                    : "") +
               (GetModelParam<ModelParam::ApplyAlpha>(document->GetModel(kAlphaModel)) ? "alpha" : "");
    };
    ASSERT_EQ(applied(), "cuvette saline alpha");

    auto& boxes = user::Desktop::Current().MessageBoxes();
    boxes.ForgetShown();
    boxes.Answer(IDOK);
    ASSERT_NE(Open(3), nullptr);
    Type(1108, u"6");
    EXPECT_EQ(applied(), "");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, u"Calibrations Turned Off");
    EXPECT_EQ(
        boxes.Shown()[0].text,
        u"Conductance calibration changed, so these calibrations were turned off: cuvette calibration, "
        u"saline calibration, alpha calibration.\n\nApply them again in their steps.\n\nThe cuvette wells "
        u"were read before the change: measure them again before applying cuvette calibration.");
    Close();

    ASSERT_NE(Open(5), nullptr);
    Click(1077);
    EXPECT_FALSE(Checked(1077));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyCuvetteCalibration>(document->GetModel(kCuvetteModel)))
        << "the line of the wells read through the old conductance line";
    EXPECT_TRUE(Has(OpenBalloons(), u"Can't Apply Calibration"));
    EXPECT_EQ(boxes.Shown().size(), 1u) << "unticking its own step is no news";
}

TEST_F(StepDialogs, AlphaIsTheCatheterValueOverTheReference) {
    const ModelPtr alpha = document->GetModel(kAlphaModel);
    Commit<ModelParam::AlphaSource>(kAlphaModel, 0);
    ASSERT_NE(Open(8), nullptr);
    EXPECT_EQ(Selected(1115), -1) << "no source chosen";
    EXPECT_EQ(Text(1116), u"");

    Choose(1115, 1); // "Cardiac Output"
    EXPECT_EQ(GetModelParam<ModelParam::AlphaSource>(alpha), 1);
    EXPECT_EQ(Text(1116), u"CO[Corvane]:");
    EXPECT_EQ(Text(1120), u"CO[Ref]:");
    Type(1117, u"9");
    Type(1121, u"10");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::CatheterCardiacOutput>(alpha), 9.0);
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::ReferenceCardiacOutput>(alpha), 10.0);
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::Alpha>(alpha), 0.9);
    EXPECT_EQ(Text(1123), u"= 0.9");
    Type(1121, u"0");
    EXPECT_TRUE(IsEmptyValue(GetModelParam<ModelParam::Alpha>(alpha)));
    EXPECT_EQ(Text(1123), u"");

    // Another source shows its own values, and alpha follows them.
    Commit<ModelParam::CatheterStrokeVolume>(kAlphaModel, 3.0);
    Commit<ModelParam::ReferenceStrokeVolume>(kAlphaModel, 4.0);
    Choose(1115, 0); // "Stroke Volume"
    EXPECT_EQ(GetModelParam<ModelParam::AlphaSource>(alpha), 2);
    EXPECT_EQ(Text(1116), u"SV[Corvane]:");
    EXPECT_EQ(Text(1117), u"3");
    EXPECT_EQ(Text(1121), u"4");
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::Alpha>(alpha), 0.75);
}

// A value that is no number whole ("2,5" where the point is the decimal separator) gives no alpha to
// preview, as Apply refuses it: the preview kept "= 0.2", the alpha of the "2" typed on the way.
TEST_F(StepDialogs, AlphaOfAValueThatIsNoNumberWholeIsNotPreviewed) {
    const ModelPtr alpha = document->GetModel(kAlphaModel);
    ASSERT_NE(Open(8), nullptr);
    Choose(1115, 0); // "Stroke Volume"
    Type(1121, u"10");
    for (const std::u16string_view typed : {u"2,5", u"2.5.1", u"2,"}) {
        SCOPED_TRACE(win32::Utf16ToUtf8(typed));
        Type(1117, u"1");
        ASSERT_EQ(Text(1123), u"= 0.1");
        Type(1117, typed); // key by key: "2" gives alpha 0.2 on the way
        EXPECT_EQ(Text(1117), typed) << "the field keeps what was typed";
        EXPECT_TRUE(IsNotANumberValue(GetModelParam<ModelParam::Alpha>(alpha)));
        EXPECT_EQ(Text(1123), u"") << "no preview";
        Click(1077);
        EXPECT_FALSE(GetModelParam<ModelParam::ApplyAlpha>(alpha)) << "nor applied";
    }
    Type(1117, u"2.5");
    EXPECT_EQ(Text(1123), u"= 0.25");
}

// Alpha is the catheter's value over the reference's: a reference of 0 is refused saying so, not
// with the request to fill in boxes that are filled.
TEST_F(StepDialogs, AlphaOverAReferenceOfZeroIsRefusedSayingSo) {
    const ModelPtr alpha = document->GetModel(kAlphaModel);
    struct Case {
        int source; // the combo box's item
        const char16_t* says;
    } const cases[] = {
        {0, u"Invalid Calibration Value | The reference stroke volume must not be 0: alpha is the catheter's "
            u"stroke volume divided by it."},
        {1,
         u"Invalid Calibration Value | The reference cardiac output must not be 0: alpha is the catheter's "
         u"cardiac output divided by it."},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Open(8), nullptr);
        Choose(1115, c.source);
        Type(1117, u"20");
        Type(1121, u"0");
        Click(1077);
        EXPECT_FALSE(GetModelParam<ModelParam::ApplyAlpha>(alpha));
        ASSERT_FALSE(section->messages.empty());
        EXPECT_EQ(section->messages.back(), c.says);
        Close();
    }
}

TEST_F(StepDialogs, TheAnalyseStepChoosesTheTypeAndAnalyses) {
    const ModelPtr analysis = document->GetModel(kAnalysisModel);
    Commit<ModelParam::AnalysisType>(kAnalysisModel, 7);
    ASSERT_NE(Open(7), nullptr);
    EXPECT_EQ(Selected(1095), -1);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1095, CB_GETCOUNT, 0, 0), 2);
    Choose(1095, 1);
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisType>(analysis), 1) << "Occlusion";
    Commit<ModelParam::AnalysisType>(kAnalysisModel, 0);
    EXPECT_EQ(Selected(1095), 0);

    EXPECT_FALSE(GetModelParam<ModelParam::AnalysisExists>(document->FindModel()));
    Click(1098);
    EXPECT_TRUE(GetModelParam<ModelParam::AnalysisExists>(document->FindModel())) << "the document analysed";
    Click(1094); // the stand-in host has no analysis manager: nothing happens
}

} // namespace

namespace {

using namespace Tarvik;

class SalineStepDialog : public StepDialogs {
protected:
    static constexpr int kList = 1100;
    static BolusRecord Bolus(double value) {
        BolusRecord bolus;
        bolus.value = value;
        return bolus;
    }
    HWND List() const { return Control(kList); }
    std::u16string Row(int row) const {
        WCHAR text[64] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (int row = 0; row < SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0); ++row)
            if (SendMessageW(List(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0)
                rows.push_back(row);
        return rows;
    }
    POINT RowCentre(int row) const {
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(List(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickRow(int row, int button = VK_LBUTTON) {
        user::Click(List(), RowCentre(row), button);
        user::Desktop::Current().Pump();
    }
    // The context menu of the list at a client point, answered with command; what it offered.
    std::vector<user::MenuItemShown> Menu(POINT at, UINT command) {
        user::Desktop::Current().Menus().Answer(command);
        user::Click(List(), at, VK_RBUTTON);
        user::Desktop::Current().Pump();
        return user::Desktop::Current().Menus().Shown().back().items;
    }
    std::vector<double> Boluses() const {
        std::vector<double> values;
        for (const BolusRecord& bolus :
             GetModelParam<ModelParam::SalineBoluses>(document->GetModel(kSalineModel)))
            values.push_back(bolus.value);
        return values;
    }
};

TEST_F(SalineStepDialog, SelectedRowsGiveTheirMeanAndOutsideChangesReselectTheList) {
    const ModelPtr saline = document->GetModel(kSalineModel);
    Commit<ModelParam::SalineBoluses>(kSalineModel, {Bolus(2e-6), Bolus(5e-6), Bolus(4e-6)});
    ASSERT_NE(Open(6), nullptr);
    ASSERT_EQ(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Row(0), u"2 \u00B5L");
    EXPECT_EQ(Row(2), u"4 \u00B5L");
    EXPECT_EQ(Text(1102), u"");
    EXPECT_TRUE(IsEmptyValue(GetModelParam<ModelParam::SalineParallelConductance>(saline)));

    ClickRow(0);
    user::KeyDown(VK_CONTROL);
    ClickRow(2);
    user::KeyUp(VK_CONTROL);
    EXPECT_EQ(GetModelParam<ModelParam::SelectedBoluses>(saline), (IntSet{0, 2}));
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::SalineParallelConductance>(saline), 3e-6);
    EXPECT_EQ(Text(1102), u"Parallel Conductance: 3 \u00B5L");

    // A selection set from outside is shown exactly, without being written back row by row.
    Commit<ModelParam::SelectedBoluses>(kSalineModel, IntSet{1, 2});
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(GetModelParam<ModelParam::SelectedBoluses>(saline), (IntSet{1, 2}));

    ClickRow(1); // alone
    EXPECT_EQ(GetModelParam<ModelParam::SelectedBoluses>(saline), (IntSet{1}));
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::SalineParallelConductance>(saline), 5e-6);
    Click(1077);
    EXPECT_TRUE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    EXPECT_TRUE(Checked(1077));
}

// A click on another Vp of the list turns off the saline calibration applied with the Vp before (the
// click leaves no row chosen on its way), and the alpha calibration built on it: one box names them, as
// a change of an earlier step does (the saline calibration went unsaid).
TEST_F(SalineStepDialog, ChoosingAnotherVpSaysWhichCalibrationsItTurnedOff) {
    const ModelPtr saline = document->GetModel(kSalineModel);
    Commit<ModelParam::SalineBoluses>(kSalineModel, {Bolus(2e-6), Bolus(5e-6), Bolus(4e-6)});
    Commit<ModelParam::SelectedBoluses>(kSalineModel, IntSet{0});
    ApplySalineAndAlpha(2e-6);
    ASSERT_TRUE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    auto& boxes = user::Desktop::Current().MessageBoxes();
    boxes.ForgetShown();
    boxes.SetDefault(IDOK);
    ASSERT_NE(Open(6), nullptr);
    ClickRow(1);
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::SalineParallelConductance>(saline), 5e-6);
    EXPECT_FALSE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    EXPECT_FALSE(Checked(1077));
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyAlpha>(document->GetModel(kAlphaModel)));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, u"Calibrations Turned Off");
    EXPECT_EQ(boxes.Shown()[0].text,
              u"Saline calibration changed, so these calibrations were turned off: saline "
              u"calibration, alpha calibration.\n\nApply them again in their steps.");

    // Applied again with the average of two boluses: Ctrl and a click on a row add it, and the Vp
    // applied follows; nothing else was on to turn off.
    Click(1077);
    ASSERT_TRUE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    user::KeyDown(VK_CONTROL);
    ClickRow(2);
    user::KeyUp(VK_CONTROL);
    EXPECT_DOUBLE_EQ(GetModelParam<ModelParam::SalineParallelConductance>(saline), 4.5e-6);
    EXPECT_TRUE(GetModelParam<ModelParam::ApplySalineCalibration>(saline));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    boxes.SetDefault(0);
}

// A value that is no number (typed in the saline view) is refused by the model's check, yet it is the
// value the model holds: the label no longer shows the one it replaced.
TEST_F(SalineStepDialog, AParallelConductanceThatIsNoNumberEmptiesTheValueShown) {
    const ModelPtr saline = document->GetModel(kSalineModel);
    Commit<ModelParam::SalineParallelConductance>(kSalineModel, 3e-6);
    ASSERT_NE(Open(6), nullptr);
    EXPECT_EQ(Text(1102), u"Parallel Conductance: 3 \u00B5L");
    SetModelParam<ModelParam::SalineParallelConductance>(saline, NotANumberValue());
    EXPECT_FALSE(saline->CommitChange());
    user::Desktop::Current().Pump();
    EXPECT_EQ(Text(1102), u"");
    saline->RollbackChange();
    EXPECT_EQ(Text(1102), u"Parallel Conductance: 3 \u00B5L") << "the value kept is shown again";
}

TEST_F(SalineStepDialog, TheMenuEditsAndDeletesTheRowUnderThePointerAndNoneAwayFromTheRows) {
    Commit<ModelParam::SalineBoluses>(kSalineModel, {Bolus(2e-6), Bolus(5e-6), Bolus(4e-6)});
    ASSERT_NE(Open(6), nullptr);
    RECT client{};
    GetClientRect(List(), &client);

    // Below the rows nothing is focused: Edit and Delete are greyed and delete nothing.
    const auto offered = Menu(POINT{10, client.bottom - 3}, 40007);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].text, u"&Edit");
    EXPECT_NE(offered[1].flags & MF_GRAYED, 0u);
    EXPECT_EQ(Boluses(), (std::vector<double>{2e-6, 5e-6, 4e-6}));

    Menu(RowCentre(1), 40007);
    EXPECT_EQ(Boluses(), (std::vector<double>{2e-6, 4e-6}));

    // Edit: Cancel changes nothing, OK stores the value typed in the unit shown.
    user::Desktop::Current().Dialogs().Script(
        [](HWND edit) { SendMessageW(GetDlgItem(edit, IDCANCEL), BM_CLICK, 0, 0); });
    Menu(RowCentre(0), 40008);
    EXPECT_EQ(Boluses(), (std::vector<double>{2e-6, 4e-6}));
    user::Desktop::Current().Dialogs().Script([](HWND edit) {
        SetDlgItemTextW(edit, 1131, u"7.5");
        SendMessageW(GetDlgItem(edit, IDOK), BM_CLICK, 0, 0);
    });
    Menu(RowCentre(0), 40008);
    ASSERT_EQ(Boluses().size(), 2u);
    EXPECT_DOUBLE_EQ(Boluses()[0], 7.5e-6);
    EXPECT_EQ(Row(0), u"7.5 \u00B5L");
}

TEST_F(SalineStepDialog, WithoutSalineLoopsThereIsNothingToAdd) {
    ASSERT_NE(Open(6), nullptr);
    EXPECT_EQ(Text(1135), u"Nothing to add");
    EXPECT_FALSE(IsWindowEnabled(Control(1134)));
    EXPECT_EQ(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0), 0);
}

} // namespace
