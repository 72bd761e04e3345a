// The step models' change protocol: snapshots, commits and their notifications, rollback, copies,
// and the models' lifecycle with the document and the subject service.

#include <functional>

#include <gtest/gtest.h>

#include "core/NumericHelpers.h"
#include "tests/workflow/WorkflowFixture.h"
#include "workflow/ModelBaseNoTpl.h"

namespace {

using namespace Tarvik;
using TarvikTest::Recorder;
using TarvikTest::WorkflowTest;
using Strings = std::vector<std::string>;

// The tests edit step models through typed setters, commit the edits or roll them back, and
// compare the strings that collect in one ordered log. The fixture observes the pressure model and
// hands the document the same log, so settings updates and model messages show in the order they
// were sent. Edits gather in an open change, and a commit compares the model with the snapshot
// from before that change. The later tests cover copies between models, what a model hears from
// the models it observes, and how models are created, found and destroyed.
class ModelChange : public WorkflowTest {
protected:
    ModelChange() {
        pressure = Model<kPressureModel>();
        recorder.Observe(pressure);
        document->log = &recorder.log;
    }

    // Completes the set-up step (kind, two different channels), so that calibrations can apply.
    void CompleteSetup() {
        const ModelPtr setup = Model<kSetupModel>();
        SetModelParam<ModelParam::WorkflowKind>(setup, 1);
        SetModelParam<ModelParam::PressureChannel>(setup, 0u);
        SetModelParam<ModelParam::VolumeChannel>(setup, 1u);
        setup->CommitChange();
        // Drops all earlier entries, not just those of the set-up commit, so a check of the log
        // has to come before this call.
        recorder.log.clear();
    }

    // Commits all four pressure points, then forgets what was sent.
    void CommitPoints() {
        // With all four numbers filled in, no empty value is left to differ from its snapshot, so
        // later commits report just the ids a test changed. The recorded values must differ, since
        // equal ones are refused.
        SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 1.0);
        SetModelParam<ModelParam::PressureFirstKnown>(pressure, 0.0);
        SetModelParam<ModelParam::PressureSecondRecorded>(pressure, 2.0);
        SetModelParam<ModelParam::PressureSecondKnown>(pressure, 50.0);
        pressure->CommitChange();
        recorder.log.clear();
    }

    ModelBaseNoTpl& Base() { return dynamic_cast<ModelBaseNoTpl&>(*pressure); }

    void TearDown() override {
        // The fixture's members are destroyed only after TearDown returns, so the model reference
        // has to be given up by hand before the base class tears down.
        pressure.reset();
        WorkflowTest::TearDown();
    }

    ModelPtr pressure;
    Recorder recorder;
};

// In the log, 34 carries the changed ids, 36 says that the step applies and 37 that it does not.
// Ids 3 to 6 are the first recorded, first known, second recorded and second known value, and 7 is
// the apply flag.
TEST_F(ModelChange, ACommitSendsExactlyTheChangedIdsThenWhetherTheStepApplies) {
    ASSERT_TRUE(SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 1.0));
    ASSERT_TRUE(SetModelParam<ModelParam::PressureSecondRecorded>(pressure, 2.0));
    EXPECT_TRUE(pressure->CommitChange());
    // Ids 4 and 6 hold the empty value in the model and its snapshot: a NaN never equals itself.
    EXPECT_EQ(recorder.log, (Strings{"settings", "34 3,4,5,6", "37"})) << "the set-up step is not complete";
    EXPECT_FALSE(Base().HasOpenChange());

    CompleteSetup();
    SetModelParam<ModelParam::PressureFirstKnown>(pressure, 0.0);
    SetModelParam<ModelParam::PressureSecondKnown>(pressure, 100.0);
    SetModelParam<ModelParam::ApplyPressureCalibration>(pressure, true);
    EXPECT_TRUE(pressure->CommitChange());
    EXPECT_EQ(recorder.log, (Strings{"settings", "34 4,6,7", "36"}));

    recorder.log.clear();
    SetModelParam<ModelParam::PressureSecondRecorded>(
        pressure, 2.0 + 1e-14); // ApproxEqual to what it holds: no change opens
    EXPECT_FALSE(Base().HasOpenChange());
    // All four points now hold numbers, so only id 5 differs from the snapshot, and the
    // calibration is still applied, so 36 follows.
    SetModelParam<ModelParam::PressureSecondRecorded>(pressure, 3.0);
    EXPECT_TRUE(pressure->CommitChange());
    EXPECT_EQ(recorder.log, (Strings{"settings", "34 5", "36"}));
}

TEST_F(ModelChange, AValueSetAndSetBackSendsNothing) {
    CommitPoints();
    SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 7.0);
    SetModelParam<ModelParam::ApplyPressureCalibration>(pressure, true);
    // Both values return to what the snapshot holds, 1.0 and false, so the commit finds no
    // difference although four setters ran. It returns false and still closes the change.
    SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 1.0);
    SetModelParam<ModelParam::ApplyPressureCalibration>(pressure, false);
    EXPECT_FALSE(pressure->CommitChange());
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_FALSE(Base().HasOpenChange());
    EXPECT_EQ(document->settingsUpdates, 1);
}

// A calibration's values change what the analysis is made of only while the calibration is applied
// (before or after the change): typed into a step, they mark the settings changed and ask for no new
// analysis until the calibration is applied.
TEST_F(ModelChange, ACalibrationsValuesAskForAnAnalysisOnlyWhileItIsApplied) {
    CompleteSetup();
    // An update that only marks the settings changed counts in both numbers, so the difference
    // leaves the updates that ask for a new analysis.
    const auto reruns = [this] { return document->settingsUpdates - document->settingsMarks; };
    using Set = std::function<void(const ModelPtr&, double)>;
    struct Case {
        std::int32_t model;
        Set value; // a value of the calibration (with the others, set at 1 and 2, a valid calibration)
        std::function<void(const ModelPtr&, bool)> apply;
    } const cases[] = {
        {kPressureModel,
         [](const ModelPtr& m, double v) {
             // Only the last value follows v, so calling this with 20 and then 30 changes one
             // parameter of an otherwise equal calibration.
             SetModelParam<ModelParam::PressureFirstRecorded>(m, 1.0);
             SetModelParam<ModelParam::PressureFirstKnown>(m, 0.0);
             SetModelParam<ModelParam::PressureSecondRecorded>(m, 2.0);
             SetModelParam<ModelParam::PressureSecondKnown>(m, v);
         },
         [](const ModelPtr& m, bool on) { SetModelParam<ModelParam::ApplyPressureCalibration>(m, on); }},
        {kConductanceModel,
         [](const ModelPtr& m, double v) {
             SetModelParam<ModelParam::ConductanceFirstRecorded>(m, 1.0);
             SetModelParam<ModelParam::ConductanceFirstKnown>(m, 0.0);
             SetModelParam<ModelParam::ConductanceSecondRecorded>(m, 2.0);
             SetModelParam<ModelParam::ConductanceSecondKnown>(m, v);
         },
         [](const ModelPtr& m, bool on) { SetModelParam<ModelParam::ApplyConductanceCalibration>(m, on); }},
        {kVolumeModel,
         [](const ModelPtr& m, double v) {
             SetModelParam<ModelParam::VolumeFirstRecorded>(m, 1.0);
             SetModelParam<ModelParam::VolumeFirstKnown>(m, 0.0);
             SetModelParam<ModelParam::VolumeSecondRecorded>(m, 2.0);
             SetModelParam<ModelParam::VolumeSecondKnown>(m, v);
         },
         [](const ModelPtr& m, bool on) { SetModelParam<ModelParam::ApplyVolumeCalibration>(m, on); }},
        {kCuvetteModel,
         [](const ModelPtr& m, double v) {
             SetModelParam<ModelParam::CuvetteIntercept>(m, -4e-6);
             SetModelParam<ModelParam::CuvetteSlope>(m, v);
         },
         [](const ModelPtr& m, bool on) { SetModelParam<ModelParam::ApplyCuvetteCalibration>(m, on); }},
        {kSalineModel,
         [](const ModelPtr& m, double v) {
             SetModelParam<ModelParam::SalineParallelConductance>(m, v * 1e-6);
         },
         [](const ModelPtr& m, bool on) { SetModelParam<ModelParam::ApplySalineCalibration>(m, on); }},
        {kAlphaModel,
         [](const ModelPtr& m, double v) {
             SetModelParam<ModelParam::AlphaSource>(m, 2);
             SetModelParam<ModelParam::ReferenceStrokeVolume>(m, 25.0);
             SetModelParam<ModelParam::CatheterStrokeVolume>(m, v);
         },
         [](const ModelPtr& m, bool on) { SetModelParam<ModelParam::ApplyAlpha>(m, on); }},
    };
    for (const Case& c : cases) {
        const ModelPtr model = document->GetModel(c.model);
        // The counters run on through all the cases, so each case measures from its own start and
        // expects +0, +1, +2 and +3.
        const int before = reruns();
        c.value(model, 20.0);
        model->CommitChange();
        EXPECT_EQ(reruns(), before) << "model " << c.model << ": values typed, not applied";
        c.apply(model, true);
        model->CommitChange();
        EXPECT_EQ(reruns(), before + 1) << "model " << c.model << ": applied";
        c.value(model, 30.0);
        model->CommitChange();
        EXPECT_EQ(reruns(), before + 2) << "model " << c.model << ": a value of the calibration applied";
        // The calibration was applied before this change, and that is enough to ask for an
        // analysis although it is off afterwards.
        c.apply(model, false);
        model->CommitChange();
        EXPECT_EQ(reruns(), before + 3) << "model " << c.model << ": turned off";
    }
}

TEST_F(ModelChange, ACommitRefusedByValidationSendsOnlyTheMessageAndKeepsTheChangeOpen) {
    SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 1.0);
    SetModelParam<ModelParam::PressureSecondRecorded>(pressure, 2.0);
    pressure->CommitChange();
    recorder.log.clear();

    // Both recorded values are now 1.0, which validation refuses. The log gets message 35 with its
    // title and text, and neither a settings update nor message 34.
    SetModelParam<ModelParam::PressureSecondRecorded>(pressure, 1.0);
    EXPECT_FALSE(pressure->CommitChange());
    EXPECT_EQ(recorder.log,
              (Strings{"35 Invalid Calibration Value | The base pressure values cannot be equal."}));
    EXPECT_TRUE(Base().HasOpenChange());
    // This edit joins the change that the refusal left open, so the snapshot stays at 1.0 and 2.0,
    // and the refused 1.0 stays in the model.
    SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 9.0);
    EXPECT_EQ(GetModelParam<ModelParam::PressureSecondRecorded>(pressure), 1.0);

    recorder.log.clear();
    pressure->RollbackChange();
    EXPECT_EQ(GetModelParam<ModelParam::PressureFirstRecorded>(pressure), 1.0);
    EXPECT_EQ(GetModelParam<ModelParam::PressureSecondRecorded>(pressure), 2.0);
    EXPECT_FALSE(Base().HasOpenChange());
    // The copy back reports what it restored (and the empty points, which never equal themselves).
    EXPECT_EQ(recorder.log, (Strings{"34 3,4,5,6"}));
}

TEST_F(ModelChange, ASuspendedCommitSendsNothingAndDropsTheChange) {
    pressure->SetSuspended(true);
    SetModelParam<ModelParam::ApplyPressureCalibration>(pressure, true);
    // False does not mean a refusal here: a refused commit keeps its change open, while a
    // suspended one closes it and drops the snapshot, leaving the new value in the model.
    EXPECT_FALSE(pressure->CommitChange());
    EXPECT_FALSE(Base().HasOpenChange());
    pressure->RollbackChange();
    EXPECT_TRUE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure)) << "nothing to roll back to";
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(document->settingsUpdates, 0);
}

TEST_F(ModelChange, ANestedCommitLeavesTheNotifyingFlagToTheOuterOne) {
    CommitPoints();

    bool innerCommitted = false, notifyingAfterInner = false;
    recorder.onNotify = [&](DWORD id, ULONG_PTR) {
        // innerCommitted is set only after the inner CommitChange returns, so the hook also runs
        // for the inner commit's own message 34. On that pass the value is already 100, the third
        // commit sends nothing, and the recursion ends there.
        if (id != ModelParamsChangedMsgId() || innerCommitted)
            return;
        EXPECT_TRUE(pressure->IsNotifying());
        SetModelParam<ModelParam::PressureSecondKnown>(pressure, 100.0);
        innerCommitted = pressure->CommitChange();
        notifyingAfterInner = pressure->IsNotifying();
    };
    SetModelParam<ModelParam::PressureFirstKnown>(pressure, 10.0);
    EXPECT_TRUE(pressure->CommitChange());
    EXPECT_TRUE(innerCommitted);
    EXPECT_TRUE(notifyingAfterInner) << "the outer commit is still notifying";
    EXPECT_FALSE(pressure->IsNotifying());
    // The inner commit runs to its end inside the outer message 34, so its settings update, its 34
    // and its 37 all come before the outer 37.
    EXPECT_EQ(recorder.log, (Strings{"settings", "34 4", "settings", "34 6", "37", "37"}));
}

TEST_F(ModelChange, CopiesTakeTheWholeStateOfAModelOfTheSameIdOnly) {
    // Created directly, because the document keeps one model per id and would hand back the
    // observed one.
    const ModelPtr other = MakeModelSharedPtr(CreateRegisteredObject(kPressureModel, document.get()));
    SetModelParam<ModelParam::PressureFirstRecorded>(*other, 4.0);
    SetModelParam<ModelParam::ApplyPressureCalibration>(*other, true);
    EXPECT_FALSE(pressure->CopyStateFrom(Model<kConductanceModel>().get()));
    EXPECT_FALSE(pressure->CopyStateFrom(nullptr));
    EXPECT_TRUE(recorder.log.empty());

    ASSERT_TRUE(pressure->CopyStateFrom(other.get()));
    EXPECT_EQ(GetModelParam<ModelParam::PressureFirstRecorded>(pressure), 4.0);
    EXPECT_TRUE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure));
    EXPECT_TRUE(IsNaN(GetModelParam<ModelParam::PressureFirstKnown>(pressure)));
    // Ids 3 and 7 changed, while 4, 5 and 6 are empty on both sides and so count as different. A
    // copy needs no commit and logs no settings update.
    EXPECT_EQ(recorder.log, (Strings{"34 3,4,5,6,7"}));

    // The remaining values are filled in so that two copies in a row can come out equal. With an
    // empty value left, the second would still list its id.
    SetModelParam<ModelParam::PressureFirstKnown>(*other, 1.0);
    SetModelParam<ModelParam::PressureSecondRecorded>(*other, 2.0);
    SetModelParam<ModelParam::PressureSecondKnown>(*other, 3.0);
    pressure->CopyStateFrom(other.get());
    recorder.log.clear();
    EXPECT_TRUE(pressure->CopyStateFrom(other.get()));
    EXPECT_EQ(recorder.log, (Strings{"34 "})) << "an equal copy still reports, with no ids";

    EXPECT_EQ(ModelBaseNoTpl::DiffModelParams(*pressure, *Model<kConductanceModel>()), ModelParamSet::All());
    EXPECT_EQ(ModelParamSet::All().Word(0), 0xFFFFFFFFu);
    // The ids run from 0 to 61: 32 of them fill the first word, and the other 30 set its low 30
    // bits here.
    EXPECT_EQ(ModelParamSet::All().Word(1), 0x3FFFFFFFu);
}

TEST_F(ModelChange, AModelHearsTheModelsItObservesExceptWhileSettingsLoad) {
    CompleteSetup();
    SetModelParam<ModelParam::PressureFirstRecorded>(pressure, 1.0);
    SetModelParam<ModelParam::PressureFirstKnown>(pressure, 0.0);
    SetModelParam<ModelParam::PressureSecondRecorded>(pressure, 2.0);
    SetModelParam<ModelParam::PressureSecondKnown>(pressure, 100.0);
    SetModelParam<ModelParam::ApplyPressureCalibration>(pressure, true);
    pressure->CommitChange();
    const ModelPtr setup = Model<kSetupModel>();

    document->loading = true;
    SetModelParam<ModelParam::PressureChannel>(setup, 2u);
    setup->CommitChange();
    EXPECT_TRUE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure))
        << "ignored during a settings load";

    document->loading = false;
    // This has to be yet another channel: setting 2 again would open no change, and the pressure
    // model would hear nothing.
    SetModelParam<ModelParam::PressureChannel>(setup, 3u);
    setup->CommitChange();
    EXPECT_FALSE(GetModelParam<ModelParam::ApplyPressureCalibration>(pressure))
        << "a new pressure channel switches the calibration off";
}

TEST_F(ModelChange, ADocumentKeepsOneModelPerIdAndFindsOnlyTheSetUpModel) {
    EXPECT_EQ(document->models.Count(), 2u) << "set-up, and pressure asked for by the fixture";
    const ModelPtr sampling = Model<kSamplingModel>();
    EXPECT_EQ(Model<kSamplingModel>(), sampling);
    EXPECT_EQ(sampling->GetModelId(), kSamplingModel);
    EXPECT_EQ(document->models.Count(), 5u) << "sampling observes conductance and volume, made with it";
    EXPECT_EQ(document->FindModel(), Model<kSetupModel>());
    // Twelve model classes are registered; 0 and 13 have none, and the document answers with an
    // empty pointer.
    EXPECT_FALSE(document->GetModel(13));
    EXPECT_FALSE(document->GetModel(0));
    EXPECT_EQ(CreateRegisteredObject(13, document.get()), nullptr);
    int classes = 0;
    for (const ModelClassObj* object = ModelClassObjects(); object != nullptr; object = object->next)
        ++classes;
    EXPECT_EQ(classes, 12);
}

TEST_F(ModelChange, AModelAnswersAsSubjectAndObserverAndLeavesTheServiceObserverFirst) {
    // The namespace is needed because the fixture's own Model template hides the class name here.
    Tarvik::Model* raw = pressure.get();
    void* subject = nullptr;
    void* observer = nullptr;
    ASSERT_EQ(raw->QueryInterface(IID_IUnknown, &subject), S_OK);
    EXPECT_EQ(subject, static_cast<ISubject*>(raw));
    // A successful QueryInterface adds a reference; left in place, it would keep the model alive
    // past the reset below.
    raw->Release();
    ASSERT_EQ(raw->QueryInterface(IID_IObserver, &observer), S_OK);
    raw->Release();
    void* other = nullptr;
    EXPECT_EQ(raw->QueryInterface(IID_IUnitName, &other), E_NOINTERFACE);

    const std::size_t before = Zar().Subjects().Departures().size();
    // The document and the fixture both hold a reference, and both must be dropped before the
    // model can leave the service.
    document->models.Clear();
    pressure.reset();
    const auto& departures = Zar().Subjects().Departures();
    // The saved addresses are only compared, not dereferenced, since the model is gone by now.
    auto at = [&](const void* p) { return std::find(departures.begin() + before, departures.end(), p); };
    ASSERT_NE(at(observer), departures.end());
    ASSERT_NE(at(subject), departures.end());
    EXPECT_LT(at(observer), at(subject)) << "dropped as observer before it is forgotten as subject";
}

} // namespace
