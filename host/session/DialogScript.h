#pragma once
// The script that answers the module's dialogs as a user would, with nobody at the screen: the
// Settings dialog, the Workflow Mode dialog and the message boxes a replayed macro raises.

#include "host/session/LoopAnalyzer.h"

#include <exception>
#include <span>
#include <string>
#include <string_view>

struct IUnknown;

namespace Vantrel {

class Argument;
class Automation;
class ModuleHost;

/// The controls of the module's Settings dialog the script sets.
enum class SettingsControl : int {
    PressureChannel = 1003,
    WholeChannel = 1004,
    Selection = 1005,
    PeakHeight = 1006,
    Period = 1007,
    PressureDetection = 1008,
    EcgDetection = 1009,
    VolumeChannel = 1010,
    QrsChannel = 1011,
    PeriodUnit = 1063,
};

/// Opens what the module's Settings dialog first needs of the platform (the desktop with its window
/// classes, the dialogs' font); called ahead, off the way from a recording to its analysis.
void prepareDialogs();

/// Answers the next Settings dialog: the channels of request, the whole channel or the selection,
/// the QRS source named ecgTitle (an ECG's R waves) or the pressure signal with the peak height and
/// period asked for; OK. A dialog that keeps itself open is cancelled; accepted tells which. What
/// request.beforeAnalysis throws cancels the dialog instead of OK and is kept in refused. With
/// keptStretch the settings' stretch, selected in the host, is analysed as the selection: their whole
/// channel would take every record where they analysed only those sampled since Analyze while sampling
/// was turned on.
void answerSettings(const AnalysisRequest& request, const std::u16string& ecgTitle, bool& accepted,
                    std::exception_ptr& refused, bool keptStretch = false);

/// Switches the module's guided workflow off as a user does: the document's command "Workflow
/// Mode...", its check box cleared, OK. Throws std::runtime_error when the command does not run.
void leaveGuidedWorkflow(ModuleHost& module, IUnknown* moduleDocument);

/// The refusal of a macro's call the module would take without a word: a relation's type it does not
/// know (SetESPVRegressionType "Cubic" leaves the type as it was), in the words of a line's refusal;
/// empty for every other call. Both front ends check each call of a macro with it.
std::string regressionTypeRefusal(std::u16string_view name, std::span<const Argument> arguments);

/// Replays a macro: a message box the module shows is answered as declined (No, else Cancel, else
/// OK) and its caption and text end the error of the line that was refused. Throws MacroRefused.
void replayMacro(std::u16string_view macro, Automation& automation);

} // namespace Vantrel
