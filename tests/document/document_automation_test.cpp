// The document's automation commands as an automation client calls them: their
// effects on the step models, each command recorded and replayed, online mode
// and the saline boluses.

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "host/framework/Automation.h"
#include "host/framework/Text.h"
#include "platform/user/msgbox_api.h"
#include "tests/document/CommandFixture.h"
#include "workflow/WorkflowSetup.h"

namespace {

using namespace Tarvik;
using Vantrel::Argument;

// Calls the module's automation commands by name and checks what they leave behind in the step
// models, the created messages, the formulas and the message boxes. Call hands a name and
// arguments to Vantrel::Automation, which makes a message and delivers it to the document's
// IMessageHandler; the tests then read the models with GetModelParam. OpenAndAnalyse must come
// before the first Call, because it creates the handler and the automation object. Reopen replaces
// both along with the document, so document references taken earlier must not be used after it.
class DocumentAutomation : public TarvikTest::CommandFixture {
protected:
    // The automation object refers to the handler, and the handler is an interface of the
    // document. They are let go in that order before the base class takes the document down.
    void TearDown() override {
        automation.reset();
        handler.Reset();
        CommandFixture::TearDown();
    }

    TarvikDocument& OpenAndAnalyse() {
        TarvikDocument& document = OpenWithSetUp();
        handler = QueryInterfacePtr<IMessageHandler>(document.Identity(), IID_IMessageHandler);
        // The recorder is attached here, so calls made through this object can be written out
        // later as a macro.
        automation = std::make_unique<Vantrel::Automation>(Zar(), *handler.Get(), &recorder);
        EXPECT_EQ(Call(u"AnalyzeTarvikNow").delivery, S_OK);
        return document;
    }
    // A new recording document for the same recording (or for one of the same channels without data), the
    // module's document opened and analysed in it.
    TarvikDocument& Reopen(bool empty = false) {
        // Everything that refers to the module's document is released before that document is
        // closed, and the recording document follows it. The desktop is reset as well, so message
        // boxes of the former document are not counted for the next one.
        automation.reset();
        handler.Reset();
        recordingDocument->closeModuleDocument();
        recordingDocument.Reset();
        command.Reset();
        Zar().MessageClasses().ReleaseClasses();
        user::Desktop::Reset();
        if (empty) {
            // The module's commands keep the earlier documents, and so their recording, until the module
            // unloads.
            auto next = std::make_unique<Vantrel::Recording>(recording->channels());
            // The former recording is moved aside, not destroyed. The new one was made beforehand,
            // because it takes its channels from the recording that is moved away here.
            earlierRecordings.push_back(std::move(recording));
            recording = std::move(next);
        }
        return OpenAndAnalyse();
    }
    // The result has two parts: creation tells whether the message could be made, delivery whether
    // it was handled. Delivery is S_OK for a handled command and S_FALSE for a refused
    // calibration.
    Vantrel::AutomationResult Call(std::u16string_view name, std::vector<Argument> arguments = {}) {
        return automation->Call(name, arguments);
    }

    ComPtr<IMessageHandler> handler;
    Vantrel::ScriptRecorder recorder;
    // Declared after the handler and the recorder it refers to, so it is destroyed before them.
    std::unique_ptr<Vantrel::Automation> automation;
    std::vector<std::unique_ptr<Vantrel::Recording>> earlierRecordings;
};

// One row of a sequence: the command is called and holds is asked right afterwards, on the state
// that all rows before it have left.
struct Effect {
    const char16_t* command;
    std::vector<Argument> arguments;
    std::function<bool(TarvikDocument&)> holds;
};

// The rows run in order on a single document and build on each other: a bolus is added, then
// edited, then removed. Moving a row can break those after it.
TEST_F(DocumentAutomation, EachHandlerChangesItsModels) {
    recording =
        TarvikTest::WithChannelUnit(*recording, 1, "mS"); // a cuvette calibration converts conductance
    TarvikDocument& document = OpenAndAnalyse();
    SetModelParam<ModelParam::WorkflowInUse>(document.FindModel(),
                                             false); // without the workflow every calibration may apply
    document.FindModel()->CommitChange();
    // Ticks 100 to 400 of record 1, the range from which the commands ending in FromSel take their
    // values.
    recordingDocument->setSelection(std::make_pair(HostTickPosition{1, 100}, HostTickPosition{1, 400}));
    // Kept for the row that passes index 2 and must leave this value alone. It may be NaN at this
    // point.
    const double pressurePoint =
        GetModelParam<ModelParam::PressureFirstRecorded>(document.GetModel(kPressureModel));
    // Read beforehand, so the toggle is checked as a change from whatever the settings started
    // with.
    const bool markers = GetModelParam<ModelParam::ShowLoopMarkers>(document.FindModel());
    const auto cuvette = [&] { return document.GetModel(kCuvetteModel); };
    const auto saline = [&] { return document.GetModel(kSalineModel); };
    const auto loopView = [&] { return document.GetModel(kLoopViewModel); };
    const auto setup = [&] { return document.FindModel(); };
    // The loops, without the event that closes the record.
    const std::int32_t loops = document.LoopData().GetVChanData().GetStats()->included();
    // With at least one event left out, the index equal to loops still names an event but not a
    // loop. The SelectATarvik row with that index needs this to test the upper bound.
    ASSERT_LT(loops, document.LoopData().GetVChanData().GetStats()->total());
    // The tolerance is relative to b, so it suits values as small as 2e-6. NaN on either side
    // gives false.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-12 * std::abs(b); };
    // Loop indexes run from 0 to loops - 1. The index loops itself and -7 both end as -1, no
    // selection, and a valid index is selected before each of them, so that the change shows.
    const Effect effects[] = {
        {u"ApplyTarvikCuvetteCalibration",
         {Argument::Number(2), Argument::Number(3)},
         [&](TarvikDocument&) {
             // The command's numbers are stored multiplied by 1e-6: 2 becomes 2e-6 and 3 becomes
             // 3e-6. The scaling may round, hence near and not ==.
             return near(GetModelParam<ModelParam::CuvetteSlope>(cuvette()), 2e-6) &&
                    near(GetModelParam<ModelParam::CuvetteIntercept>(cuvette()), 3e-6) &&
                    GetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette());
         }},
        {u"DisableTarvikCuvetteCalibration",
         {},
         [&](TarvikDocument&) { return !GetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette()); }},
        {u"ApplyTarvikSalineCalibration",
         {Argument::Number(5e-6)},
         [&](TarvikDocument&) {
             // Unlike the cuvette values, this number is stored as it was given, so an exact
             // comparison holds.
             return GetModelParam<ModelParam::SalineParallelConductance>(saline()) == 5e-6 &&
                    GetModelParam<ModelParam::ApplySalineCalibration>(saline());
         }},
        {u"DisableTarvikSalineCalibration",
         {},
         [&](TarvikDocument&) { return !GetModelParam<ModelParam::ApplySalineCalibration>(saline()); }},
        {u"ShowESPVRegression",
         {Argument::Bool(true)},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::ShowEsRelation>(loopView()); }},
        {u"ShowEDPVRegression",
         {Argument::Bool(false)},
         [&](TarvikDocument&) { return !GetModelParam<ModelParam::ShowEdRelation>(loopView()); }},
        {u"SetESPVRegressionType",
         {Argument::Text(u"Quadratic")},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::EsRelationType>(loopView()) == 1; }},
        {u"SetESPVRegressionType",
         {Argument::Text(u"Lin")},
         [&](TarvikDocument&) {
             return GetModelParam<ModelParam::EsRelationType>(loopView()) == 1;
         }}, // an unknown text changes nothing
        {u"SetEDPVRegressionType",
         {Argument::Text(u"exponential")},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::EdRelationType>(loopView()) == 1; }},
        {u"SelectATarvik",
         {Argument::Long(2)},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::SelectedLoop>(setup()) == 2; }},
        {u"SelectATarvik",
         {Argument::Long(loops)},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::SelectedLoop>(setup()) == -1; }},
        {u"SelectATarvik",
         {Argument::Long(loops - 1)},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::SelectedLoop>(setup()) == loops - 1; }},
        {u"SelectATarvik",
         {Argument::Long(3)},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::SelectedLoop>(setup()) == 3; }},
        {u"SelectATarvik",
         {Argument::Long(-7)},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::SelectedLoop>(setup()) == -1; }},
        {u"TarvikTableRowSelected",
         {Argument::Long(0)},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::SelectedLoop>(setup()) == 0; }},
        {u"SetTarvikPressureValueFromSel",
         {Argument::Long(2)},
         [&](TarvikDocument& d) {
             const double point =
                 GetModelParam<ModelParam::PressureFirstRecorded>(d.GetModel(kPressureModel));
             // Index 0 sets the first point and index 1 the second, so 2 names neither and nothing
             // may change. NaN is unequal to itself, so two unset values need their own test.
             return point == pressurePoint || (std::isnan(point) && std::isnan(pressurePoint));
         }},
        {u"SetTarvikPressureValueFromSel",
         {Argument::Long(0)},
         [&](TarvikDocument& d) {
             const double mean = GetModelParam<ModelParam::PressureFirstRecorded>(d.GetModel(kPressureModel));
             return mean > 5.0 && mean < 150.0; // a mouse's ventricular pressure in mmHg
         }},
        {u"SetTarvikVolumeValueFromSel",
         {Argument::Long(1)},
         [&](TarvikDocument& d) {
             return std::isfinite(GetModelParam<ModelParam::VolumeSecondRecorded>(d.GetModel(kVolumeModel)));
         }},
        {u"AddAnalyzedParallelConductance",
         {},
         [&](TarvikDocument&) {
             const auto boluses = GetModelParam<ModelParam::SalineBoluses>(saline());
             // The added bolus becomes the one selected, so the parallel conductance is its value.
             // Its start tick, word1, is 0 because the analysed region begins at the start of the
             // recording.
             return boluses.size() == 1 &&
                    GetModelParam<ModelParam::SelectedBoluses>(saline()) == IntSet{0} &&
                    GetModelParam<ModelParam::SalineParallelConductance>(saline()) == boluses[0].value &&
                    boluses[0].word1 == 0;
         }},
        {u"EditParallelConductanceInList",
         {Argument::Long(1), Argument::Number(4.5)},
         [&](TarvikDocument&) {
             // The command counts boluses from 1, so its 1 is element 0 here; the later row that
             // removes number 0 therefore removes nothing. The edited bolus loses its start tick.
             const auto boluses = GetModelParam<ModelParam::SalineBoluses>(saline());
             // In the volume channel's unit, mS.
             return near(boluses.at(0).value, 4.5e-3) && boluses[0].word1 == BolusRecord::kUnset &&
                    near(GetModelParam<ModelParam::SalineParallelConductance>(saline()), 4.5e-3);
         }},
        {u"RemoveParallelConductanceFromList",
         {Argument::Long(0)},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::SalineBoluses>(saline()).size() == 1; }},
        {u"RemoveParallelConductanceFromList",
         {Argument::Long(1)},
         [&](TarvikDocument&) {
             // Without a bolus there is no value to apply: the conductance goes back to NaN and
             // the calibration is switched off.
             return GetModelParam<ModelParam::SalineBoluses>(saline()).empty() &&
                    std::isnan(GetModelParam<ModelParam::SalineParallelConductance>(saline())) &&
                    !GetModelParam<ModelParam::ApplySalineCalibration>(saline());
         }},
        {u"ToggleTarvikEventMarkers",
         {},
         [&](TarvikDocument&) { return GetModelParam<ModelParam::ShowLoopMarkers>(setup()) != markers; }},
    };
    for (const Effect& effect : effects) {
        // Narrowing character by character is enough here, since the command names are plain
        // ASCII.
        SCOPED_TRACE(
            std::string(effect.command, effect.command + std::char_traits<char16_t>::length(effect.command)));
        const Vantrel::AutomationResult result = Call(effect.command, effect.arguments);
        EXPECT_EQ(result.creation, S_OK);
        // This also holds for rows whose argument is ignored, such as the text "Lin" or the index
        // -7: an ignored value is not a refusal.
        EXPECT_EQ(result.delivery, S_OK) << "every automation message is handled";
        EXPECT_TRUE(effect.holds(document));
    }
}

// The values of a created message's parameter block: numbers as doubles, texts left out.
std::vector<double> BlockValues(const std::vector<std::uint8_t>& block) {
    // A block starts with a DWORD of four-bit type codes, the first parameter in the lowest bits,
    // and the values follow without padding. For a long and then a double, the long is read at
    // offset 4, the double at 8, and the block ends at 16.
    std::vector<double> values;
    DWORD codes = 0;
    std::memcpy(&codes, block.data(), sizeof codes);
    std::size_t at = sizeof codes;
    // Each round shifts one code out. Zeros move in from the top, so the loop ends after the last
    // code, at most eight of them.
    for (; codes != 0; codes >>= 4) {
        const DWORD code = codes & 0xF;
        if (code == kParamDouble) {
            double v = 0.0;
            // Copied and not read through a pointer, because a double can start at offset 4, where
            // it is not aligned.
            std::memcpy(&v, block.data() + at, sizeof v);
            values.push_back(v);
            at += sizeof v;
        } else if (code == kParamString) {
            // A text is held as a pointer. Its address says nothing about the text, so it is
            // stepped over to keep the following offsets right.
            at += sizeof(void*);
        } else {
            std::int32_t v = 0;
            std::memcpy(&v, block.data() + at, sizeof v);
            // The remaining codes take four bytes each. The same bits 0xFFFFFFFF count as -1 for a
            // long and as 4294967295 for the others.
            values.push_back(code == kParamLong ? v : static_cast<double>(static_cast<std::uint32_t>(v)));
            at += sizeof v;
        }
    }
    return values;
}

// What the recorder writes, replayed, makes the same messages, numbers exactly: the text of each is the
// shortest that reads back as it.
TEST_F(DocumentAutomation, EveryCommandRecordedAndReplayedReachesItsHandlerWithItsValues) {
    recording = TarvikTest::WithChannelUnit(*recording, 1, "mS");
    TarvikDocument& document = OpenAndAnalyse();
    SetModelParam<ModelParam::WorkflowInUse>(document.FindModel(),
                                             false); // no workflow step to complete before a calibration
    document.FindModel()->CommitChange();
    // Online mode is toggled twice, so the calls after it run with the mode off again. Indexes
    // such as 5 and 7 name no bolus in the list; what matters here is that they arrive as given.
    const std::pair<const char16_t*, std::vector<Argument>> calls[] = {
        {u"AddSelToTarvikCuvetteCalibration", {}},
        {u"ClearTarvikAnalysis", {}},
        {u"AnalyzeTarvikNow", {}},
        {u"ReselectTarvikAnalyzedRegion", {}},
        {u"ToggleTarvikOnlineMode", {}},
        {u"ToggleTarvikOnlineMode", {}},
        {u"ToggleTarvikEventMarkers", {}},
        {u"ApplyTarvikSalineCalibration", {Argument::Number(0.0012345678)}},
        {u"DisableTarvikSalineCalibration", {}},
        {u"ShowESPVRegression", {Argument::Bool(true)}},
        {u"ShowEDPVRegression", {Argument::Bool(false)}},
        {u"SetESPVRegressionType", {Argument::Text(u"Linear")}},
        {u"SetEDPVRegressionType", {Argument::Text(u"Exponential")}},
        {u"SelectATarvik", {Argument::Long(-1)}},
        {u"TarvikTableRowSelected", {Argument::Long(2)}},
        {u"ApplyTarvikCuvetteCalibration", {Argument::Number(0.001234567), Argument::Number(-2.5)}},
        {u"DisableTarvikCuvetteCalibration", {}},
        {u"CopyPVTableToDataPad", {}},
        {u"SetTarvikPressureValueFromSel", {Argument::Long(1)}},
        {u"SetTarvikConductanceValueFromSel", {Argument::Long(0)}},
        {u"OpenTarvikSettings", {}},
        {u"ArrangeTarvikViews", {}},
        {u"AddAnalyzedParallelConductance", {}},
        {u"RemoveParallelConductanceFromList", {Argument::Long(5)}},
        {u"SetTarvikVolumeValueFromSel", {Argument::Long(0)}},
        {u"OpenCVXControlSoftware", {}},
        {u"EditParallelConductanceInList", {Argument::Long(7), Argument::Number(98765.4321)}},
    };
    // The message a call makes is the first one made during it; handlers make further ones.
    std::vector<Vantrel::CreatedMessage> direct;
    for (const auto& [name, arguments] : calls) {
        // The count before the call is the index of the next message to be created; at() throws if
        // the call creates none.
        const std::size_t before = Zar().Messages().Created().size();
        EXPECT_EQ(Call(name, arguments).delivery, S_OK);
        direct.push_back(Zar().Messages().Created().at(before));
    }
    const std::u16string macro = recorder.Script();
    // Made without a recorder, so replaying adds nothing to the script.
    Vantrel::Automation replay(Zar(), *handler.Get());
    const std::size_t first = Zar().Messages().Created().size();
    ASSERT_NO_THROW(Vantrel::RunMacro(macro, replay));
    std::vector<Vantrel::CreatedMessage> replayed;
    // The upper half of an id names the message space, the lower half the message. Keeping the
    // document's space from 256 up leaves the commands and drops its notices, such as the change
    // notice 33.
    for (std::size_t i = first; i < Zar().Messages().Created().size(); ++i)
        if ((Zar().Messages().Created()[i].id >> 16) == MessageSpace(TarvikDocumentGUID) &&
            (Zar().Messages().Created()[i].id & 0xFFFF) >= 256)
            replayed.push_back(Zar().Messages().Created()[i]);
    // Messages the handlers send themselves (SelectATarvik from a row, ...) come between the calls.
    std::vector<Vantrel::CreatedMessage> replayedCalls;
    // Walks both lists in step: next moves on when the awaited id turns up, and other messages are
    // passed over. A command missing from the replay stops the walk there, which the size check
    // below reports.
    std::size_t next = 0;
    for (const auto& m : replayed)
        if (next < direct.size() && m.id == direct[next].id) {
            replayedCalls.push_back(m);
            ++next;
        }
    ASSERT_EQ(replayedCalls.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        SCOPED_TRACE(i);
        // Texts are left out of these values; the regression type is checked in the macro itself
        // further down.
        const std::vector<double> a = BlockValues(direct[i].data), b = BlockValues(replayedCalls[i].data);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(b, a) << "every value as it was given";
    }
    EXPECT_NE(macro.find(u"Call Doc.ApplyTarvikSalineCalibration(Vp:=0.0012345678)"), std::u16string::npos);
    EXPECT_NE(macro.find(u"Call Doc.SetEDPVRegressionType(RegressionType:=\"Exponential\")"),
              std::u16string::npos);
    EXPECT_EQ(GetModelParam<ModelParam::EdRelationType>(document.GetModel(kLoopViewModel)), 1);
}

} // namespace

namespace {

using Tarvik::WordPair;

// Online mode's switches on the occlusion sample in three records (and on a document without data), as one
// table: each case prepares the document, switches (answering the question when one comes) and names what
// follows.
TEST_F(DocumentAutomation, OnlineModeStartsWhereSamplingWillContinueOrClearsAfterAsking) {
    // The sample has records 0 to 2, so the end of record 2 is the end of the data.
    const std::uint32_t ticks = static_cast<std::uint32_t>(recording->record(2).tickCount());
    // A WordPair holds the tick first and then the record. nextRecord {0, 3} is thus tick 0 of
    // record 3, where sampling goes on after records 0 to 2.
    const WordPair dataEnd{ticks, 2}, open{kOpenEnd, kOpenEnd}, nextRecord{0, 3};
    // Analyses ticks 100 to 2000 of record 1. That region stops short of the end of the data, so
    // new samples could not continue it.
    const auto analyseSelection = [this](TarvikDocument& d) {
        SetModelParam<ModelParam::AnalysisRegion>(d.FindModel(), kSelectionRegion);
        d.FindModel()->CommitChange();
        recordingDocument->setSelection(std::make_pair(HostTickPosition{1, 100}, HostTickPosition{1, 2000}));
        Call(u"AnalyzeTarvikNow");
    };
    struct Case {
        const char* name;
        std::function<void(TarvikDocument&)> prepare;
        int answer; // 0: no question expected
        bool empty; // a document without data
        bool online;
        WordPair start, end;
        std::int32_t region;
    };
    // In the fifth row prepare already switches online mode on, so the toggle under test switches
    // it off. The row answered with Cancel must still have the region from {100, 1} to {2000, 1}.
    const Case cases[] = {
        {"an analysis up to the end of the data goes on with an open end", [](TarvikDocument&) {}, 0, false,
         true, WordPair{0, 0}, open, kWholeChannel},
        {"an analysis that ends earlier is cleared after OK", analyseSelection, IDOK, false, true, nextRecord,
         open, kWholeChannel},
        {"Cancel changes nothing", analyseSelection, IDCANCEL, false, false, WordPair{100, 1},
         WordPair{2000, 1}, kSelectionRegion},
        {"without an analysis the region starts at the next record",
         [this](TarvikDocument&) { Call(u"ClearTarvikAnalysis"); }, 0, false, true, nextRecord, open,
         kWholeChannel},
        {"switching off ends the region at the data sampled so far",
         [this](TarvikDocument&) { Call(u"ToggleTarvikOnlineMode"); }, 0, false, false, WordPair{0, 0},
         dataEnd, kWholeChannel},
        {"in a document without data the region starts at the first record",
         [this](TarvikDocument&) { Call(u"ClearTarvikAnalysis"); }, 0, true, true, WordPair{0, 0}, open,
         kWholeChannel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row finds no recording document and opens one; the later rows replace the one
        // left by the row before.
        TarvikDocument& document = recordingDocument ? Reopen(c.empty) : OpenAndAnalyse();
        c.prepare(document);
        // Fetched after the document is opened, because Reopen resets the desktop that the message
        // boxes belong to.
        user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
        // The answer has to be queued before the call, as the question is asked and answered while
        // the command runs.
        if (c.answer != 0)
            boxes.Answer(c.answer);
        // Boxes shown during prepare are counted here and so do not pass for the question of the
        // toggle.
        const std::size_t asked = boxes.Shown().size();
        EXPECT_EQ(Call(u"ToggleTarvikOnlineMode").delivery, S_OK);
        EXPECT_EQ(boxes.Shown().size(), asked + (c.answer != 0 ? 1 : 0));
        const ModelPtr setup = document.FindModel();
        EXPECT_EQ(GetModelParam<ModelParam::OnlineAnalysis>(setup), c.online);
        EXPECT_EQ(GetModelParam<ModelParam::AnalysisStart>(setup), c.start);
        EXPECT_EQ(GetModelParam<ModelParam::AnalysisEnd>(setup), c.end);
        EXPECT_EQ(GetModelParam<ModelParam::AnalysisRegion>(setup), c.region);
    }
}

// Clearing in online mode leaves a new open-ended region from the next record, with its formulas written
// again: the next online data are analysed without another Analyze.
TEST_F(DocumentAutomation, ClearInOnlineModeStartsANewRegionWithItsFormulas) {
    TarvikDocument& document = OpenAndAnalyse();
    ASSERT_EQ(Call(u"ToggleTarvikOnlineMode").delivery, S_OK);
    const ModelPtr setup = document.FindModel();
    ASSERT_TRUE(GetModelParam<ModelParam::OnlineAnalysis>(setup));
    ASSERT_FALSE(Formula(u"tarvik").empty());
    EXPECT_EQ(Call(u"ClearTarvikAnalysis").delivery, S_OK);
    EXPECT_TRUE(GetModelParam<ModelParam::OnlineAnalysis>(setup));
    // Clearing does not end in a state without analysis here: the new, still empty region counts
    // as one.
    EXPECT_TRUE(GetModelParam<ModelParam::AnalysisExists>(setup));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisStart>(setup), (WordPair{0, 3}));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisEnd>(setup), (WordPair{kOpenEnd, kOpenEnd}));
    // The formula names the record before the tick, the other way round from WordPair, so {0, 3}
    // is written as 3, 0. The two -1 stand for the open end.
    EXPECT_NE(Formula(u"tarvik").find("), 3, 0, -1, -1)"), std::string::npos)
        << "the loop channel's formula reads from the next record on, open-ended: " << Formula(u"tarvik");
}

// The workflow's sampling step switches online mode on without a question, and not at all when the
// analysed region would not continue.
TEST_F(DocumentAutomation, TheSamplingStepSwitchesQuietly) {
    TarvikDocument& document = OpenAndAnalyse();
    SetModelParam<ModelParam::AnalysisRegion>(document.FindModel(), kSelectionRegion);
    recordingDocument->setSelection(std::make_pair(HostTickPosition{1, 100}, HostTickPosition{1, 2000}));
    Call(u"AnalyzeTarvikNow");
    // Step 4 is the sampling step. The analysed region ends inside record 1, so online mode stays
    // off, and the toggle command's question is not asked either.
    EnterStep(document, 4);
    EXPECT_FALSE(GetModelParam<ModelParam::OnlineAnalysis>(document.FindModel()));
    EXPECT_TRUE(user::Desktop::Current().MessageBoxes().Shown().empty());
    SetModelParam<ModelParam::AnalysisRegion>(document.FindModel(), kWholeChannel);
    document.FindModel()->CommitChange();
    Call(u"AnalyzeTarvikNow");
    // The document is still in step 4 from above. Going to step 7 first makes the next line a real
    // entry into the sampling step, now with the whole channel analysed.
    EnterStep(document, 7);
    EnterStep(document, 4);
    EXPECT_TRUE(GetModelParam<ModelParam::OnlineAnalysis>(document.FindModel()));
    EnterStep(document, 7);
    EXPECT_FALSE(GetModelParam<ModelParam::OnlineAnalysis>(document.FindModel()))
        << "leaving the sampling step switches it off";
}

// Selecting one saline bolus of the step's list analyses its region (shown around its middle) and
// applies its loop map; an index that the stored settings made negative is ignored.
TEST_F(DocumentAutomation, OneSelectedBolusIsAnalysedAndABadIndexIgnored) {
    TarvikDocument& document = OpenAndAnalyse();
    SetModelParam<ModelParam::AnalysisRegion>(document.FindModel(), kSelectionRegion);
    document.FindModel()->CommitChange();
    // The bolus covers ticks 100 to 301 of record 1 and has loop 0 as its member. These numbers
    // come back below as the analysed region, the shown position and the included loops.
    BolusRecord bolus;
    bolus.value = 1e-6;
    bolus.word1 = 100; // start tick, record
    bolus.word2 = 1;
    bolus.word3 = 301; // end tick, record
    bolus.word4 = 1;
    bolus.members = {0};
    const ModelPtr saline = document.GetModel(kSalineModel);
    SetModelParam<ModelParam::SalineBoluses>(saline, std::vector<BolusRecord>{bolus});
    // The bad index is committed together with the list, so it meets a list that does hold a bolus
    // and is ignored for its own sake.
    SetModelParam<ModelParam::SelectedBoluses>(saline, IntSet{-3});
    saline->CommitChange();
    EXPECT_TRUE(recordingDocument->shownPositions().empty()) << "a negative index selects no bolus";
    SetModelParam<ModelParam::SelectedBoluses>(saline, IntSet{0});
    saline->CommitChange();
    ASSERT_EQ(recordingDocument->shownPositions().size(), 1u);
    EXPECT_EQ(recordingDocument->shownPositions()[0].record, 1);
    // The middle of 100 and 301 is 200.5, cut down to tick 200.
    EXPECT_EQ(recordingDocument->shownPositions()[0].tick, 200);
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisStart>(document.FindModel()), (WordPair{100, 1}));
    EXPECT_EQ(GetModelParam<ModelParam::AnalysisEnd>(document.FindModel()), (WordPair{301, 1}));
    // The loops included in the loop view are replaced by the bolus's members.
    EXPECT_EQ(GetModelParam<ModelParam::LoopInclusion>(document.GetModel(kLoopViewModel)), IntSet{0});
}

} // namespace

namespace {

// A calibration that cannot apply is refused: one message box says why, the message is not handled (a
// macro stops there) and the models keep what they held.
TEST_F(DocumentAutomation, ACalibrationThatCannotApplyIsRefusedWithItsMessage) {
    // The field says holds a fragment of the expected message, so its other wording may change.
    // Each row sets up one reason for a refusal.
    struct Case {
        const char* name;
        const char* volumeUnit;
        bool workflow;
        bool noVolumeChannel;
        const char16_t* command;
        std::vector<Argument> arguments;
        const char16_t* says;
    } cases[] = {
        {"a volume channel in volume units",
         "uL",
         false,
         false,
         u"ApplyTarvikCuvetteCalibration",
         {Argument::Number(2), Argument::Number(3)},
         u"channel 2 is in \u00B5L"},
        {"a slope of zero",
         "mS",
         false,
         false,
         u"ApplyTarvikCuvetteCalibration",
         {Argument::Number(0), Argument::Number(3)},
         u"The slope can not be zero."},
        {"the workflow's conductance step not done",
         "mS",
         true,
         false,
         u"ApplyTarvikCuvetteCalibration",
         {Argument::Number(2), Argument::Number(3)},
         u"Complete the conductance calibration step"},
        {"no volume channel",
         "mS",
         false,
         true,
         u"ApplyTarvikSalineCalibration",
         {Argument::Number(5e-6)},
         u"Choose the volume channel"},
        {"no volume channel",
         "mS",
         false,
         true,
         u"ApplyTarvikCuvetteCalibration",
         {Argument::Number(2), Argument::Number(3)},
         u"Choose the volume channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The documents opened before keep their recording until the module unloads.
        earlierRecordings.push_back(std::move(recording));
        // Copied from the recording just moved aside, since recording is empty at this point. The
        // unit is set anew in each row, so that of the row before does not carry over.
        recording = TarvikTest::WithChannelUnit(*earlierRecordings.back(), 1, c.volumeUnit);
        TarvikDocument& document = recordingDocument ? Reopen() : OpenAndAnalyse();
        const ModelPtr setup = document.FindModel();
        SetModelParam<ModelParam::WorkflowKind>(setup, 1);
        // Switched on in one row alone; there the conductance step has not been done, which is the
        // reason for the refusal.
        SetModelParam<ModelParam::WorkflowInUse>(setup, c.workflow);
        if (c.noVolumeChannel)
            SetModelParam<ModelParam::VolumeChannel>(setup, WorkflowSetup::kNoChannel);
        setup->CommitChange();
        const ModelPtr cuvette = document.GetModel(kCuvetteModel), saline = document.GetModel(kSalineModel);
        // Gathers the values a calibration would change as plain numbers, the two switches as 0 or
        // 1, so that before and after can be compared in one loop.
        const auto held = [&] {
            return std::vector<double>{
                GetModelParam<ModelParam::CuvetteSlope>(cuvette),
                GetModelParam<ModelParam::CuvetteIntercept>(cuvette),
                static_cast<double>(GetModelParam<ModelParam::ApplyCuvetteCalibration>(cuvette)),
                GetModelParam<ModelParam::SalineParallelConductance>(saline),
                static_cast<double>(GetModelParam<ModelParam::ApplySalineCalibration>(saline))};
        };
        const std::vector<double> before = held();
        user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
        const std::size_t shown = boxes.Shown().size();
        // The refusal shows its box during the call, so the answer that closes it is queued
        // beforehand.
        boxes.Answer(IDOK);
        // S_FALSE tells the caller that the message was not handled, although it was created and
        // delivered.
        EXPECT_EQ(Call(c.command, c.arguments).delivery, S_FALSE);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        // Looks for the fragment, not the whole text. The message writes the unit with the micro
        // sign where the channel was given "uL".
        EXPECT_NE(boxes.Shown().back().text.find(c.says), std::u16string::npos)
            << Vantrel::Utf16ToUtf8(boxes.Shown().back().text);
        const std::vector<double> after = held();
        // Values that were not set are NaN, which == does not match with itself, so NaN on both
        // sides counts as unchanged.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(after[i] == before[i] || (std::isnan(after[i]) && std::isnan(before[i]))) << i;
    }
}

} // namespace
