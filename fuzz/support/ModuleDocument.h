#pragma once
// The module's document as the host opens it, over a small generated recording: its settings
// streams loaded and saved, and macros recorded from calls on it.

#include "host/document/RecordingDocument.h"
#include "host/framework/Automation.h"
#include "host/recording/Recording.h"
#include "host/session/ModuleHost.h"
#include "host/session/SettingsFile.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace Fuzz {

/// The analysis module, loaded once for the process.
Vantrel::ModuleHost& loadedModule();
/// Forgets what the module's host recorded of an input (the framework's records, the dialogs and
/// message boxes shown): kept for every input, they would grow with each.
void forgetRecords(Vantrel::ModuleHost& module);

/// 0.6 s of a steady mouse heart (pressure, volume, ECG): a few beats, quick to analyse.
const Vantrel::Recording& smallRecording();
/// smallRecording() as the comma-separated text `vantrel analyze` reads.
const std::string& smallRecordingText();
/// 2 s of the same heart, in which the analysis finds loops, as that text.
const std::string& loopRecordingText();

/// What the module's document did with settings streams stored with the recording document.
struct SettingsRoundTrip {
    std::array<HRESULT, 2> loaded{S_FALSE, S_FALSE}; // the load of each stream given; S_FALSE: none
    std::optional<Vantrel::SettingsStreams> saved;   // both streams as the document saved them
};

/// Runs work on a recording document of smallRecording() with a fresh module document open in it.
void withOpenDocument(const std::function<void(Vantrel::RecordingDocument&)>& work);

/// Opens the module's document in a recording document holding the streams given, then saves them.
SettingsRoundTrip loadAndSave(const std::array<std::optional<std::vector<std::uint8_t>>, 2>& streams);

/// The macro the host's script recorder writes for the calls made on a fresh module document.
std::u16string recordedMacro(const std::function<void(Vantrel::Automation&)>& calls);

/// What a macro replayed on a fresh module document did, as `vantrel analyze --run` replays it (the
/// guided workflow left): why it was refused (none: it was replayed), the macro the host's script
/// recorder wrote for the calls made, and the settings the document saved then.
struct MacroReplay {
    std::optional<std::string> refusal;
    std::u16string recorded;
    std::optional<Vantrel::SettingsStreams> saved;
};
MacroReplay replayOnFreshDocument(std::u16string_view macro);

} // namespace Fuzz
