// The step models' validation and completion messages, in their order and with their texts, and the
// rules by which a change of one model switches others off.

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "core/NumericHelpers.h"
#include "tests/workflow/WorkflowFixture.h"
#include "workflow/ModelBaseNoTpl.h"

namespace {

using namespace Tarvik;
using TarvikTest::WorkflowTest;

// "none", "silent" (a message without texts), or "caption | text".
std::string Text(const StepMessage& message) {
    if (!message.HasMessage())
        return "none";
    if (message.Caption().IsEmpty() && message.Message().IsEmpty())
        return "silent";
    return message.Caption().ToUtf8() + " | " + message.Message().ToUtf8();
}

// The cast throws std::bad_cast on a model of another kind, which fails the test at once. The
// reference does not own the model, so the document has to stay alive while it is used.
ModelBaseNoTpl& Base(const ModelPtr& model) {
    return dynamic_cast<ModelBaseNoTpl&>(*model);
}

// One row: what is done to a new document, and what the model with the given number then answers
// to the two questions, in the form Text gives. The change may touch other models than the one
// asked, as when a pressure row completes the set-up first.
struct MessageCase {
    const char* what;
    std::function<void(TarvikTest::TestModelDocument&)> set;
    std::int32_t model;
    std::string validate;
    std::string canApply;
};

class StepMessages : public WorkflowTest {
protected:
    // Each case on a new document: the change is made, then the model validated and asked whether it
    // can apply.
    void Check(const std::vector<MessageCase>& cases) {
        for (const MessageCase& c : cases) {
            // Replaces the document and its models, so a case starts from the defaults and cannot
            // lean on the one before it.
            document = std::make_unique<TarvikTest::TestModelDocument>();
            c.set(*document);
            ModelBaseNoTpl& model = Base(document->GetModel(c.model));
            // The two answers are independent: a value can be invalid while applying is not held
            // back, as in the row for the reference stroke volume. The change stays open unless
            // the case commits it, and the rows on calibrations being applied depend on that.
            EXPECT_EQ(Text(model.Validate()), c.validate) << c.what;
            EXPECT_EQ(Text(model.CheckCanApply()), c.canApply) << c.what;
        }
    }
};

// Sets parameter P of the document's model that owns it.
template <ModelParam P> auto Set(ModelParamType<P> value) {
    // The model is looked up when the step runs, not when the table is built, because each case
    // has a document of its own.
    return [value](TarvikTest::TestModelDocument& d) { SetModelParam<P>(d.GetModel(kParamModel<P>), value); };
}

// The steps run in the order written, so a case can begin with complete values and then spoil one:
// CompleteSetup followed by volume channel 0 ends with 0, not 1. The result is itself a step and
// can be nested.
template <class... Steps> auto All(Steps... steps) {
    return [=](TarvikTest::TestModelDocument& d) { (steps(d), ...); };
}

// Enough for the set-up step to be complete: a kind and two different channels. Without the volume
// channel the step is incomplete again, as a case below shows.
const auto CompleteSetup = All(Set<ModelParam::WorkflowKind>(1), Set<ModelParam::PressureChannel>(0u),
                               Set<ModelParam::VolumeChannel>(1u));
const auto Nothing = [](TarvikTest::TestModelDocument&) {};
// The change open on a model committed: what it holds then is settled, as settings loaded hold it.
auto Commit(std::int32_t model) {
    // Touches only the model with this number, and at its place among the steps, so it has to come
    // after the values it is to settle. It decides whether a set apply flag counts as applied or
    // as still being applied.
    return [model](TarvikTest::TestModelDocument& d) { d.GetModel(model)->CommitChange(); };
}
// Not the same as EmptyValue, which is a box left blank. For the peak height, Validate complains
// of this one and accepts the empty one, while CheckCanApply refuses both.
const double kNotANumber = NotANumberValue();

TEST_F(StepMessages, SetUpStep) {
    // CheckCanApply wants both channels chosen and the peak numbers filled in, but does not ask
    // whether the channels make sense: channel 4, or one the document flags, leaves it at none.
    // Validate takes those up, and speaks of the channels before the numbers: with the same
    // channel twice and a bad peak height it names the channels, while CheckCanApply names the
    // number.
    Check({
        {"fresh", Nothing, 1, "none", "silent"},
        {"kind and two channels", CompleteSetup, 1, "none", "none"},
        {"one channel not chosen",
         All(Set<ModelParam::WorkflowKind>(1), Set<ModelParam::PressureChannel>(0u)), 1, "none", "silent"},
        {"the same channel twice",
         All(CompleteSetup, Set<ModelParam::VolumeChannel>(0u), Set<ModelParam::PeakMinHeight>(kNotANumber)),
         1,
         "Invalid Channel Selection | The pressure and volume source channels are the same. You must select "
         "different source channels before continuing.",
         "Not A Number | The text entered is not a number."},
        {"a channel one past the last", All(CompleteSetup, Set<ModelParam::VolumeChannel>(4u)), 1, "silent",
         "none"},
        {"a channel the analysis computes",
         All(CompleteSetup, [](TarvikTest::TestModelDocument& d) { d.flagged = {1}; }), 1,
         "Tarvik | These settings will create a circular dependancy. Choose Pressure and Volume channels "
         "that "
         "don't depend on the PV analysis.",
         "none"},
        {"a peak height that is no number", All(CompleteSetup, Set<ModelParam::PeakMinHeight>(kNotANumber)),
         1, "Not A Number | The text entered is not a number.",
         "Not A Number | The text entered is not a number."},
        {"an empty peak height", All(CompleteSetup, Set<ModelParam::PeakMinHeight>(EmptyValue())), 1, "none",
         "Not A Number | The text entered is not a number."},
        {"a second argument that is no number",
         All(CompleteSetup, Set<ModelParam::PeakMinPeriod>(kNotANumber)), 1,
         "Not A Number | The text entered is not a number.",
         "Not A Number | The text entered is not a number."},
        {"sampling not done", Nothing, 4, "none", "silent"},
        {"sampling done", Set<ModelParam::SamplingDone>(true), 4, "none", "none"},
        {"the analyze step never completes", Set<ModelParam::AnalysisType>(1), 7, "none", "silent"},
    });
}

TEST_F(StepMessages, TwoPointCalibrations) {
    // Recorded 1 and 2 stand for 0 and 100. The values are complete and differ within each pair,
    // so a case that adds them leaves the answer to the set-up, the apply flag or the one value it
    // overrides.
    const auto Pressure =
        All(Set<ModelParam::PressureFirstRecorded>(1.0), Set<ModelParam::PressureFirstKnown>(0.0),
            Set<ModelParam::PressureSecondRecorded>(2.0), Set<ModelParam::PressureSecondKnown>(100.0));
    // Validate reports a bad second base value before a bad first converted one, and equal base
    // values before equal converted ones; base values only 1e-14 apart count as equal.
    // CheckCanApply asks for the set-up step first, then for filled boxes, and is silent while the
    // flag is off. It does not look for equal values, and with the workflow out of use it does not
    // ask for the set-up.
    Check({
        {"pressure in a new document", Nothing, 2, "none",
         "Can't Apply Calibration | Complete the setup step before applying pressure calibration."},
        {"pressure after set-up", CompleteSetup, 2, "none",
         "Can't Apply Calibration | Fill in all the pressure calibration boxes before applying."},
        {"pressure filled in", All(CompleteSetup, Pressure), 2, "none", "silent"},
        {"pressure applied", All(CompleteSetup, Pressure, Set<ModelParam::ApplyPressureCalibration>(true)), 2,
         "none", "none"},
        {"pressure with the workflow off", All(Set<ModelParam::WorkflowInUse>(false), Pressure), 2, "none",
         "silent"},
        {"first base pressure", All(Pressure, Set<ModelParam::PressureFirstRecorded>(kNotANumber)), 2,
         "Not A Number | The first base pressure value is not a number.",
         "Can't Apply Calibration | Complete the setup step before applying pressure calibration."},
        {"second base before first converted",
         All(Set<ModelParam::PressureSecondRecorded>(kNotANumber),
             Set<ModelParam::PressureFirstKnown>(kNotANumber)),
         2, "Not A Number | The second base pressure value is not a number.",
         "Can't Apply Calibration | Complete the setup step before applying pressure calibration."},
        {"first converted pressure", All(CompleteSetup, Set<ModelParam::PressureFirstKnown>(kNotANumber)), 2,
         "Not A Number | The first converted pressure value is not a number.",
         "Can't Apply Calibration | Fill in all the pressure calibration boxes before applying."},
        {"equal base pressures",
         All(CompleteSetup, Pressure, Set<ModelParam::PressureSecondRecorded>(1.0 + 1e-14),
             Set<ModelParam::PressureSecondKnown>(0.0)),
         2, "Invalid Calibration Value | The base pressure values cannot be equal.", "silent"},
        {"equal converted pressures", All(CompleteSetup, Pressure, Set<ModelParam::PressureSecondKnown>(0.0)),
         2, "Invalid Calibration Value | The converted pressure values cannot be equal.", "silent"},
        {"second converted conductance",
         All(CompleteSetup, Set<ModelParam::ConductanceSecondKnown>(kNotANumber)), 3,
         "Not A Number | The second converted conductance value is not a number.",
         "Can't Apply Calibration | Fill in all the conductance calibration boxes before applying."},
        {"conductance in a new document", Nothing, 3, "none",
         "Can't Apply Calibration | Complete the setup step before applying conductance calibration."},
        {"equal base conductances",
         All(Set<ModelParam::ConductanceFirstRecorded>(3.0), Set<ModelParam::ConductanceSecondRecorded>(3.0)),
         3, "Invalid Calibration Value | The base conductance values cannot be equal.",
         "Can't Apply Calibration | Complete the setup step before applying conductance calibration."},
        {"first base volume", Set<ModelParam::VolumeFirstRecorded>(kNotANumber), 11,
         "The text entered is not a number. | The first base volume value is not a number.",
         "Can't Apply Calibration | Complete the setup step before applying volume calibration."},
        {"volume keeps recorded, recorded, known, known",
         All(Set<ModelParam::VolumeFirstRecorded>(1.0), Set<ModelParam::VolumeSecondRecorded>(1.0)), 11,
         "Invalid Calibration Value | The base volume values cannot be equal.",
         "Can't Apply Calibration | Complete the setup step before applying volume calibration."},
        {"equal converted volumes",
         All(CompleteSetup, Set<ModelParam::VolumeFirstRecorded>(1.0),
             Set<ModelParam::VolumeSecondRecorded>(2.0), Set<ModelParam::VolumeFirstKnown>(5.0),
             Set<ModelParam::VolumeSecondKnown>(5.0)),
         11, "Invalid Calibration Value | The converted volume values cannot be equal.", "silent"},
    });
}

TEST_F(StepMessages, CuvetteSalineAndAlpha) {
    // Recorded 1 and 2 stand for 0.002 and 0.004. CompleteSetup is part of it because the
    // conductance step waits for the set-up itself. A cuvette case without this step is told to
    // complete the conductance step, unless the workflow is off or the cuvette calibration was
    // already committed as applied.
    const auto Conductance = All(
        CompleteSetup, Set<ModelParam::ConductanceFirstRecorded>(1.0),
        Set<ModelParam::ConductanceFirstKnown>(0.002), Set<ModelParam::ConductanceSecondRecorded>(2.0),
        Set<ModelParam::ConductanceSecondKnown>(0.004), Set<ModelParam::ApplyConductanceCalibration>(true));
    // Only the line, without the apply flag, so each case decides whether the calibration is idle,
    // being applied or already committed.
    const auto Cuvette = All(Set<ModelParam::CuvetteSlope>(1500.0), Set<ModelParam::CuvetteIntercept>(12.5));
    // The limits belong to the range: a slope of 100000 with an intercept of -100000 passes,
    // 100000.5 does not. A slope of 1e-40 counts as zero and 1e-15 does not, a much finer line
    // than the one for equal base pressures. Alpha's source decides which pair is reported: with
    // both catheter values bad, source 1 names the cardiac output and the source of a new document
    // names the stroke volume.
    Check({
        {"slope at the limit",
         All(Conductance, Set<ModelParam::CuvetteSlope>(100000.0),
             Set<ModelParam::CuvetteIntercept>(-100000.0)),
         5, "none", "silent"},
        {"slope beyond the limit", Set<ModelParam::CuvetteSlope>(100000.5), 5,
         "Out of Range | The slope must be between -100000 and 100000.",
         "Can't Apply Calibration | Complete the conductance calibration step before applying cuvette "
         "calibration."},
        {"slope zero below 1e-32",
         All(Conductance, Set<ModelParam::CuvetteSlope>(1e-40),
             Set<ModelParam::CuvetteIntercept>(EmptyValue())),
         5, "Invalid Slope | The slope can not be zero.",
         "Can't Apply Calibration | Fill in all the cuvette calibration boxes before applying."},
        {"slope 1e-15 is not zero",
         All(Conductance, Set<ModelParam::CuvetteSlope>(1e-15), Set<ModelParam::CuvetteIntercept>(0.0),
             Set<ModelParam::ApplyCuvetteCalibration>(true)),
         5, "none", "none"},
        {"slope that is no number", Set<ModelParam::CuvetteSlope>(kNotANumber), 5,
         "Not A Number | The slope entered is not a number.",
         "Can't Apply Calibration | Complete the conductance calibration step before applying cuvette "
         "calibration."},
        {"intercept that is no number",
         All(Set<ModelParam::CuvetteSlope>(0.0), Set<ModelParam::CuvetteIntercept>(kNotANumber)), 5,
         "Not A Number | The intercept entered is not a number.",
         "Can't Apply Calibration | Complete the conductance calibration step before applying cuvette "
         "calibration."},
        {"intercept beyond the limit",
         All(Set<ModelParam::WorkflowInUse>(false), Set<ModelParam::CuvetteSlope>(1.0),
             Set<ModelParam::CuvetteIntercept>(-100001.0)),
         5, "Out of Range | The intercept must be between -100000 and 100000.", "silent"},
        {"parallel conductance that is no number", Set<ModelParam::SalineParallelConductance>(kNotANumber), 6,
         "Not A Number | The parallel conductance value is not a number.",
         "Can't Apply Calibration | Enter a value for parallel conductance before applying."},
        {"parallel conductance beyond the limit",
         All(Set<ModelParam::WorkflowInUse>(false), Set<ModelParam::SalineParallelConductance>(1e10)), 6,
         "Out of Range | The parallel conductance must be between -1 and 1.", "silent"},
        {"parallel conductance infinitely negative",
         All(Set<ModelParam::WorkflowInUse>(false),
             Set<ModelParam::SalineParallelConductance>(-std::numeric_limits<double>::infinity())),
         6, "Out of Range | The parallel conductance must be between -1 and 1.", "silent"},
        {"saline before the cuvette step",
         All(CompleteSetup, Set<ModelParam::SalineParallelConductance>(0.00002)), 6, "none",
         "Can't Apply Calibration | Complete the cuvette calibration step before applying saline "
         "calibration."},
        {"saline after the cuvette step",
         All(Conductance, Cuvette, Set<ModelParam::ApplyCuvetteCalibration>(true)), 6, "none",
         "Can't Apply Calibration | Enter a value for parallel conductance before applying."},
        // A calibration applied before the workflow's steps before it were complete (with the workflow
        // off, or kept by settings) is complete; only applying one waits for them.
        {"cuvette being applied before the conductance step",
         All(CompleteSetup, Cuvette, Set<ModelParam::ApplyCuvetteCalibration>(true)), 5, "none",
         "Can't Apply Calibration | Complete the conductance calibration step before applying cuvette "
         "calibration."},
        {"cuvette applied before the conductance step",
         All(CompleteSetup, Cuvette, Set<ModelParam::ApplyCuvetteCalibration>(true), Commit(kCuvetteModel)),
         5, "none", "none"},
        {"saline being applied before the cuvette step",
         All(CompleteSetup, Set<ModelParam::SalineParallelConductance>(0.00002),
             Set<ModelParam::ApplySalineCalibration>(true)),
         6, "none",
         "Can't Apply Calibration | Complete the cuvette calibration step before applying saline "
         "calibration."},
        {"saline applied before the cuvette step",
         All(CompleteSetup, Set<ModelParam::SalineParallelConductance>(0.00002),
             Set<ModelParam::ApplySalineCalibration>(true), Commit(kSalineModel)),
         6, "none", "none"},
        {"saline in the large-mammal workflow", Set<ModelParam::WorkflowKind>(2), 6, "none",
         "Can't Apply Calibration | Complete the volume calibration step before applying saline "
         "calibration."},
        {"saline with the workflow off",
         All(Set<ModelParam::WorkflowInUse>(false), Set<ModelParam::SalineParallelConductance>(0.00002)), 6,
         "none", "silent"},
        {"saline applied",
         All(Set<ModelParam::WorkflowInUse>(false), Set<ModelParam::SalineParallelConductance>(0.00002),
             Set<ModelParam::ApplySalineCalibration>(true)),
         6, "none", "none"},
        {"alpha below zero", Set<ModelParam::Alpha>(-0.5), 10,
         "Out of Range | The alpha factor must be greater than 0", "silent"},
        {"alpha zero", Set<ModelParam::Alpha>(0.0), 10, "Out of Range | Alpha can not be exactly 0.0",
         "silent"},
        {"alpha that is no number", Set<ModelParam::Alpha>(kNotANumber), 10,
         "Not A Number | The alpha value is not a number.",
         "Can't Apply Calibration | Fill in all the alpha calibration boxes before applying."},
        {"empty alpha", Nothing, 10, "none",
         "Can't Apply Calibration | Fill in all the alpha calibration boxes before applying."},
        {"catheter cardiac output",
         All(Set<ModelParam::Alpha>(1.2), Set<ModelParam::AlphaSource>(1),
             Set<ModelParam::CatheterCardiacOutput>(kNotANumber),
             Set<ModelParam::CatheterStrokeVolume>(kNotANumber)),
         10, "Not A Number | The base cardiac output value is not a number.", "silent"},
        {"reference cardiac output",
         All(Set<ModelParam::Alpha>(1.2), Set<ModelParam::AlphaSource>(1),
             Set<ModelParam::ReferenceCardiacOutput>(kNotANumber)),
         10, "Not A Number | The scaled cardiac output value is not a number.", "silent"},
        {"catheter stroke volume",
         All(Set<ModelParam::Alpha>(1.2), Set<ModelParam::CatheterCardiacOutput>(kNotANumber),
             Set<ModelParam::CatheterStrokeVolume>(kNotANumber)),
         10, "Not A Number | The base stroke volume value is not a number.", "silent"},
        {"reference stroke volume",
         All(Set<ModelParam::Alpha>(1.2), Set<ModelParam::ReferenceStrokeVolume>(kNotANumber),
             Set<ModelParam::ApplyAlpha>(true)),
         10, "Not A Number | The scaled stroke volume value is not a number.", "none"},
    });
}

// A document whose every calibration is applied and whose sampling is done, before one change.
class SwitchOff : public WorkflowTest {
protected:
    // Sets each flag that Cleared looks at, together with the values behind it. The workflow kind
    // is 1 and the channels are 0 and 1, so going to kind 2 or channel 3 in the tests is a real
    // change.
    void ApplyEverything() {
        document = std::make_unique<TarvikTest::TestModelDocument>();
        document->loading = true; // models do not react while the flags are set
        All(CompleteSetup, Set<ModelParam::PressureFirstRecorded>(1.0),
            Set<ModelParam::PressureFirstKnown>(0.0), Set<ModelParam::PressureSecondRecorded>(2.0),
            Set<ModelParam::PressureSecondKnown>(100.0), Set<ModelParam::ApplyPressureCalibration>(true),
            Set<ModelParam::ConductanceFirstRecorded>(1.0), Set<ModelParam::ConductanceFirstKnown>(0.002),
            Set<ModelParam::ConductanceSecondRecorded>(2.0), Set<ModelParam::ConductanceSecondKnown>(0.004),
            Set<ModelParam::ApplyConductanceCalibration>(true), Set<ModelParam::VolumeFirstRecorded>(1.0),
            Set<ModelParam::VolumeSecondRecorded>(2.0), Set<ModelParam::VolumeFirstKnown>(0.5),
            Set<ModelParam::VolumeSecondKnown>(1.0), Set<ModelParam::ApplyVolumeCalibration>(true),
            Set<ModelParam::CuvetteSlope>(1500.0), Set<ModelParam::CuvetteIntercept>(12.5),
            Set<ModelParam::ApplyCuvetteCalibration>(true),
            Set<ModelParam::SalineParallelConductance>(0.00002),
            Set<ModelParam::ApplySalineCalibration>(true), Set<ModelParam::Alpha>(1.5),
            Set<ModelParam::CatheterStrokeVolume>(30.0), Set<ModelParam::ReferenceStrokeVolume>(20.0),
            Set<ModelParam::ApplyAlpha>(true), Set<ModelParam::SamplingDone>(true))(*document);
        // Settles the models one by one, so that the change a test makes afterwards is the only
        // open one. loading is still set here: the commit of the conductance points could
        // otherwise switch off cuvette, saline, alpha and sampling, which are already marked as
        // done.
        for (std::int32_t id = kFirstModelId; id <= kLastModelId; ++id)
            document->GetModel(id)->CommitChange();
        // Cleared only after the last commit. Left set, it would keep the models from reacting to
        // the change under test, and each case would look as though nothing had been switched off.
        document->loading = false;
    }

    // The apply flags (and sampling's done flag) that are now clear, as text: "7 14".
    std::string Cleared() {
        // The numbers follow the order of the calls below, neither their size nor the order in
        // which the flags went off: 7 pressure, 12 conductance, 54 volume, 17 cuvette, 19 saline,
        // 43 alpha, 14 sampling. Reordering the calls changes the texts the cases must expect.
        std::string text;
        AddIfClear<ModelParam::ApplyPressureCalibration>(text);
        AddIfClear<ModelParam::ApplyConductanceCalibration>(text);
        AddIfClear<ModelParam::ApplyVolumeCalibration>(text);
        AddIfClear<ModelParam::ApplyCuvetteCalibration>(text);
        AddIfClear<ModelParam::ApplySalineCalibration>(text);
        AddIfClear<ModelParam::ApplyAlpha>(text);
        AddIfClear<ModelParam::SamplingDone>(text);
        return text;
    }
    // The parameter fixes at compile time which model is read, so each flag needs its own call in
    // Cleared. A flag that is set adds nothing.
    template <ModelParam P> void AddIfClear(std::string& text) {
        if (!GetModelParam<P>(Model<kParamModel<P>>()))
            text += (text.empty() ? "" : " ") + std::to_string(ParamNumber(P));
    }
};

// The expected texts show what is built on what. Conductance points clear cuvette, saline, alpha
// and sampling; volume points clear the same without cuvette; a cuvette slope clears saline and
// alpha, and a parallel conductance clears alpha. A model whose own values change keeps its own
// flag. A channel also clears the calibrations made on it, which is why the volume channel gives
// the longest list.
TEST_F(SwitchOff, AChangeSwitchesOffTheCalibrationsBuiltOnIt) {
    struct Case {
        const char* what;
        std::function<void(TarvikTest::TestModelDocument&)> change;
        // The owner of the changed parameter. It is the model committed below, so naming another
        // would leave the change open.
        std::int32_t model;
        std::string cleared;
    } cases[] = {
        {"nothing changes", Nothing, kSetupModel, ""},
        {"pressure channel", Set<ModelParam::PressureChannel>(3u), kSetupModel, "7 14"},
        // Conductance and volume go, and each model built on them follows.
        {"volume channel", Set<ModelParam::VolumeChannel>(3u), kSetupModel, "12 54 17 19 43 14"},
        {"workflow kind", Set<ModelParam::WorkflowKind>(2), kSetupModel, "19 43 14"},
        // Cuvette and saline re-announce every parameter, which their observers take as a change.
        {"workflow in use", Set<ModelParam::WorkflowInUse>(false), kSetupModel, "19 43"},
        {"loop markers", Set<ModelParam::ShowLoopMarkers>(false), kSetupModel, ""},
        {"pressure points", Set<ModelParam::PressureFirstKnown>(10.0), kPressureModel, "14"},
        {"conductance points", Set<ModelParam::ConductanceFirstKnown>(0.001), kConductanceModel,
         "17 19 43 14"},
        {"volume points", Set<ModelParam::VolumeFirstKnown>(0.2), kVolumeModel, "19 43 14"},
        {"cuvette slope", Set<ModelParam::CuvetteSlope>(1400.0), kCuvetteModel, "19 43"},
        {"parallel conductance", Set<ModelParam::SalineParallelConductance>(0.00003), kSalineModel, "43"},
        {"alpha", Set<ModelParam::Alpha>(1.4), kAlphaModel, ""},
    };
    for (const Case& c : cases) {
        ApplyEverything();
        // A flag already clear at this point would be taken for an effect of the change, so the
        // test stops if the starting state is not whole.
        ASSERT_EQ(Cleared(), "") << c.what;
        c.change(*document);
        document->GetModel(c.model)->CommitChange();
        EXPECT_EQ(Cleared(), c.cleared) << c.what;
    }
}

// The document hears of every applied calibration a change turned off, then once that the change has
// run its course, with the model whose change began it: it names them all in one box.
TEST_F(SwitchOff, TheCalibrationsTurnedOffAreToldOnceTheChangeHasRunItsCourse) {
    // Keeps the order in which the document was told, so the comparison covers the order as well
    // as the models, with the settled line last.
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "" : ", ") + line;
        return text;
    };
    // These are model numbers, not the parameter numbers of Cleared: 5 is cuvette, 6 saline, 10
    // alpha. The lists differ too: conductance points also clear sampling's flag, yet model 4 is
    // not told here. The settled line names the model where the change began, so the volume
    // channel gives 1, the set-up, although other models pass the change on.
    struct Case {
        const char* what;
        std::function<void(TarvikTest::TestModelDocument&)> change;
        std::int32_t model;
        std::string told;
    } cases[] = {
        {"conductance points", Set<ModelParam::ConductanceFirstKnown>(0.001), kConductanceModel,
         "5, 6, 10, settled by 3"},
        {"volume channel", Set<ModelParam::VolumeChannel>(3u), kSetupModel, "5, 6, 10, settled by 1"},
        {"cuvette slope", Set<ModelParam::CuvetteSlope>(1400.0), kCuvetteModel, "6, 10, settled by 5"},
        {"parallel conductance", Set<ModelParam::SalineParallelConductance>(0.00003), kSalineModel,
         "10, settled by 6"},
        // Nothing applied is turned off: every change still settles.
        {"alpha", Set<ModelParam::Alpha>(1.4), kAlphaModel, "settled by 10"},
    };
    for (const Case& c : cases) {
        ApplyEverything();
        // Emptied after ApplyEverything, whose commits may have left lines of their own, and
        // before the change, so that only the lines of the change are compared.
        document->turnedOff.clear();
        c.change(*document);
        document->GetModel(c.model)->CommitChange();
        EXPECT_EQ(joined(document->turnedOff), c.told) << c.what;
    }
}

// Wells read through a conductance calibration, or from a volume channel, that has changed since
// give a stale line: applying it is refused until the wells or the line change.
TEST_F(SwitchOff, ACuvetteLineFromWellsReadBeforeTheConductanceChangedIsRefused) {
    const std::string stale =
        "Can't Apply Calibration | The wells were read through the conductance calibration or "
        "the volume channel as they were before they changed: measure the wells again, or "
        "type the line, before applying cuvette calibration.";
    // Two rows by two columns, a column for each well: 10.0 with 1.4, and 20.0 with 2.4. Row 1
    // holds the value that a later case measures again. This step sets only the table, not the
    // slope or the intercept.
    const auto withWells = [](TarvikTest::TestModelDocument& d) {
        CuvetteTable table;
        table.SetCell(0, 0, 10.0);
        table.SetCell(1, 0, 1.4);
        table.SetCell(0, 1, 20.0);
        table.SetCell(1, 1, 2.4);
        SetModelParam<ModelParam::CuvetteTable>(d.GetModel(kCuvetteModel), table);
    };
    // Sets the flag, commits, and reads the step's message before the flag is taken back, since
    // the message describes the model as it is at that moment. The model is fetched on each call
    // because each case has a new document.
    const auto applyCuvette = [this] {
        const ModelPtr cuvette = Model<kCuvetteModel>();
        SetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette, true);
        cuvette->CommitChange();
        const std::string text = Text(cuvette->GetStepStatusMessage());
        SetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette, false);
        cuvette->CommitChange();
        return text;
    };
    // Three steps in time: the wells are entered, something they may depend on changes, and then
    // the wells or the line may be renewed. model is the owner of the middle change only. The
    // first and last steps are committed on the cuvette model, so they must not set parameters of
    // another.
    struct Case {
        const char* what;
        std::function<void(TarvikTest::TestModelDocument&)> before, change, after;
        std::int32_t model;
        std::string message;
    } cases[] = {
        {"conductance points", withWells, Set<ModelParam::ConductanceSecondKnown>(0.006), Nothing,
         kConductanceModel, stale},
        {"volume channel", withWells, Set<ModelParam::VolumeChannel>(3u), Nothing, kSetupModel, stale},
        {"a well measured again", withWells, Set<ModelParam::ConductanceSecondKnown>(0.006),
         [](TarvikTest::TestModelDocument& d) {
             // The table is read and written as a whole, so changing a copy keeps the other three
             // cells. One well going from 1.4 to 0.8 is enough to lift the refusal; the line need
             // not be typed.
             CuvetteTable table = GetModelParam<ModelParam::CuvetteTable>(d.GetModel(kCuvetteModel));
             table.SetCell(1, 0, 0.8);
             SetModelParam<ModelParam::CuvetteTable>(d.GetModel(kCuvetteModel), table);
         },
         kConductanceModel, "none"},
        {"a line typed", withWells, Set<ModelParam::ConductanceSecondKnown>(0.006),
         Set<ModelParam::CuvetteSlope>(1200.0), kConductanceModel, "none"},
        // A change that leaves the conductance alone leaves the wells good.
        {"pressure points", withWells, Set<ModelParam::PressureFirstKnown>(10.0), Nothing, kPressureModel,
         "none"},
    };
    for (const Case& c : cases) {
        ApplyEverything();
        // The wells go in while the models do not react, so entering them switches nothing off.
        // They are committed before loading is cleared; left open, they would be settled later,
        // together with the well or slope that the last step sets.
        document->loading = true;
        c.before(*document);
        Model<kCuvetteModel>()->CommitChange();
        document->loading = false;
        c.change(*document);
        // Committed with loading off, so that the cuvette model can take notice. The new pressure
        // points do not touch the conductance, and the same wells may then still be applied.
        document->GetModel(c.model)->CommitChange();
        c.after(*document);
        Model<kCuvetteModel>()->CommitChange();
        EXPECT_EQ(applyCuvette(), c.message) << c.what;
    }
}

} // namespace
