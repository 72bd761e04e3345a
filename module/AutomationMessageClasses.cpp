/*
 * Defines the module's automation messages as a table and turns each row into a class object
 * linked on a shared list. MakeDefs builds the table once, the constructor walks it in order, and
 * Find searches the resulting objects by number. The objects belong to mClasses while the list
 * only links them, so the list has to be emptied before this owner is destroyed, as
 * TeardownModuleStatics does.
 */
#include "module/AutomationMessageClasses.h"

namespace Ovo {

namespace {

using Tarvik::DocMsg;

// These small makers pair a parameter type with its text. By convention the text is the
// parameter's name, then a dash and an explanation, though a bare name such as ShowESPVR also
// occurs. Long is signed, which the loop index needs because -1 deselects all loops.
Param Long(const char16_t* text) {
    return {ParamType::Long, String(text)};
}
// Used for the table row index, which starts from zero and has no negative special value.
Param Unsigned(const char16_t* text) {
    return {ParamType::UnsignedLong, String(text)};
}
Param Double(const char16_t* text) {
    return {ParamType::Double, String(text)};
}
Param Bool(const char16_t* text) {
    return {ParamType::Bool, String(text)};
}
Param Text(const char16_t* text) {
    return {ParamType::String, String(text)};
}

// A row gives the number, name, description and parameters, then up to two optional trailing
// values; rows that omit them take the defaults of MessageClassDef. Parameters are listed in
// order, so the cuvette calibration takes the slope first and the intercept second.
std::vector<MessageClassDef> MakeDefs() {
    // Index bases and units differ between rows. Loop and table row indexes start from 0, while
    // positions in the parallel conductance list start from 1. ApplySalineCalibration takes its
    // conductance in unprefixed units, but EditParallelConductance takes prefixed volume units, so
    // a value cannot be passed from one to the other unconverted.
    return {
        {DocMsg::AddSelToCuvetteCalibration,
         u"AddSelToTarvikCuvetteCalibration",
         u"Adds the current Strev View selection to Cuvette Calibration in Tarvik.",
         {}},
        {DocMsg::AnalyzeNow,
         u"AnalyzeTarvikNow",
         u"Performs the analysis currently set up in the Tarvik module",
         {}},
        {DocMsg::ClearAnalysis, u"ClearTarvikAnalysis", u"Clears the last analysis performed by Tarvik", {}},
        {DocMsg::ReselectAnalyzedRegion,
         u"ReselectTarvikAnalyzedRegion",
         u"Reselects the data that was used in the last Tarvik analysis",
         {}},
        {DocMsg::ToggleOnlineMode,
         u"ToggleTarvikOnlineMode",
         u"Enables/disables Tarvik from analyzing while sampling",
         {}},
        {DocMsg::ToggleEventMarkers,
         u"ToggleTarvikEventMarkers",
         u"Enables/disables the event markers appearing on Tarvik events",
         {}},
        {DocMsg::ApplySalineCalibration,
         u"ApplyTarvikSalineCalibration",
         u"Uses Vp as the parallel conductance to use in Tarvik calculations, and reanalyzes",
         {Double(u"Vp - parallel conductance; in unprefixed units")}},
        {DocMsg::DisableSalineCalibration,
         u"DisableTarvikSalineCalibration",
         u"Disables saline calibration, and reanalyzes",
         {}},
        {DocMsg::ApplyCuvetteCalibration,
         u"ApplyTarvikCuvetteCalibration",
         u"Sets the values for the cuvette calibration, and reanalyzes",
         {Double(u"slope - coefficient of linear conversion; in uL per unprefixed conductance unit"),
          Double(u"intercept - intercept of linear conversion; in uL")}},
        {DocMsg::DisableCuvetteCalibration,
         u"DisableTarvikCuvetteCalibration",
         u"Disables cuvette calibration, and reanalyzes",
         {}},
        {DocMsg::SelectLoop,
         u"SelectATarvik",
         u"Selects specified loop in the Loop View and Hemodynamics Table",
         {Long(u"LoopIdx - loop index, starting from zero. -1 will deselect all loops")}},
        {DocMsg::TableRowSelected,
         u"TarvikTableRowSelected",
         u"Message for special handling for when the table row being selected",
         {Unsigned(u"RowIdx - row index, starting from zero")},
         true},
        {DocMsg::ShowEspvRegression,
         u"ShowESPVRegression",
         u"Enables or disables showing the end-systolic pressure-volume relation in Loop view.",
         {Bool(u"ShowESPVR")}},
        {DocMsg::ShowEdpvRegression,
         u"ShowEDPVRegression",
         u"Enables or disables showing the end-diastolic pressure-volume relation in Loop view.",
         {Bool(u"ShowEDPVR")}},
        {DocMsg::SetEspvRegressionType,
         u"SetESPVRegressionType",
         u"Sets the type of the end-systolic pressure-volume relation fitted in Loop view, and reanalyzes",
         {Text(u"RegressionType - Can be one of: \"Linear\" or \"Quadratic\"")}},
        {DocMsg::SetEdpvRegressionType,
         u"SetEDPVRegressionType",
         u"Sets the type of the end-diastolic pressure-volume relation fitted in Loop view, and reanalyzes",
         {Text(u"RegressionType - Can be one of: \"Linear\" or \"Exponential\"")}},
        {DocMsg::CopyTableToDataPad,
         u"CopyPVTableToDataPad",
         u"Copies data from the Hemodynamics Table to the Data Pad.",
         {}},
        {DocMsg::PressureValueFromSelection,
         u"SetTarvikPressureValueFromSel",
         u"Sets the base values for the pressure calibration from the selection",
         {Long(u"pointIdx - 0 for the first point or 1 for the second point")},
         true},
        {DocMsg::ConductanceValueFromSelection,
         u"SetTarvikConductanceValueFromSel",
         u"Sets the values for conductance calibration",
         {Long(u"pointIdx - boxes are indexed from left to right")},
         true},
        {DocMsg::OpenSettings, u"OpenTarvikSettings", u"Opens the Tarvik settings dialog", {}, false, 4},
        {DocMsg::ArrangeViews,
         u"ArrangeTarvikViews",
         u"Arranges the views according to the current step in the workflow",
         {}},
        {DocMsg::AddAnalyzedParallelConductance,
         u"AddAnalyzedParallelConductance",
         u"Adds the currently analyzed parallel conductance to the workflow view",
         {}},
        {DocMsg::RemoveParallelConductance,
         u"RemoveParallelConductanceFromList",
         u"Removes the specified parallel conductance from the list in the saline calibration step",
         {Long(u"position - position in the list (starting from 1) of the parallel conductance to remove")}},
        {DocMsg::VolumeValueFromSelection,
         u"SetTarvikVolumeValueFromSel",
         u"Sets the values for volume calibration",
         {Long(u"pointIdx - boxes are indexed from left to right")},
         true},
        {DocMsg::OpenControlSoftware,
         u"OpenCVXControlSoftware",
         u"Launches Corvane Instruments' CVX Station Control Interface",
         {}},
        {DocMsg::EditParallelConductance,
         u"EditParallelConductanceInList",
         u"Edits the value of a parallel conductance which is currently in the list in the saline "
         u"calibration step",
         {Long(u"position - position in the list (starting from 1) of the parallel conductance to edit"),
          Double(u"parallelConductance - the new parallel conductance in prefixed volume units")}},
    };
}

} // namespace

const std::vector<MessageClassDef>& AutomationMessageDefs() {
    // Built on the first call and kept for the rest of the module's life, so references to the
    // rows stay valid after the constructor returns.
    static const std::vector<MessageClassDef> defs = MakeDefs();
    return defs;
}

// The list must outlive its use of these nodes, and each object is stored in mClasses before it is
// linked, so it has an owner from the start.
AutomationMessageClasses::AutomationMessageClasses(MessageClassList& list) {
    for (const MessageClassDef& def : AutomationMessageDefs()) {
        mClasses.push_back(std::make_unique<MsgIdMessageClassObject>(def, String(u"Tarvik")));
        // The list gets the raw pointer. Growth of mClasses moves the unique_ptrs but not the
        // objects, so earlier links stay good. Pushing at the front reverses the table:
        // EditParallelConductance, the last row, ends up at the head, and
        // AddSelToCuvetteCalibration, the first, behind the other 25.
        list.PushFront(mClasses.back().get());
    }
}

AutomationMessageClasses::~AutomationMessageClasses() {
    // The standard does not fix the order in which a vector destroys its elements, so popping from
    // the back makes it last made, first destroyed.
    while (!mClasses.empty())
        mClasses.pop_back();
}

// A linear scan in table order, so the first match would win if two rows shared a number. The
// pointer returned stays owned by mClasses.
MsgIdMessageClassObject* AutomationMessageClasses::Find(WORD number) const {
    for (const auto& cls : mClasses)
        if (cls->Number() == number)
            return cls.get();
    return nullptr;
}

} // namespace Ovo
