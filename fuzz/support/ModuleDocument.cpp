/*
 * Runs work on the module's document, opened inside a recording document over a short simulated
 * recording. Each entry that needs a document builds an OpenDocument on its own stack, so setup
 * and teardown follow scope even when the work throws. What calls share is the loaded module, the
 * current desktop and the generated recordings; the records kept by the first two are cleared as
 * each document closes. Results are therefore copied into plain values before the document goes.
 */
#include "fuzz/support/ModuleDocument.h"

#include "host/document/RecordingDocument.h"
#include "host/framework/Framework.h"
#include "host/recording/DelimitedExport.h"
#include "host/session/DialogScript.h"
#include "host/session/LoopAnalyzer.h"
#include "host/simulation/Simulation.h"
#include "platform/user/Desktop.h"
#include "platform/user/msgbox_api.h"

namespace Fuzz {

namespace {

using namespace Vantrel;

// A recording document with the module's document open in it, closed however the work ends.
class OpenDocument {
public:
    OpenDocument(const std::array<std::optional<std::vector<std::uint8_t>>, 2>& streams)
        : mRecording(smallRecording()) {
        ModuleHost& module = loadedModule();
        InstallRecordingServices(module.framework());
        mDocument = ComPtr<RecordingDocument>::Adopt(
            new RecordingDocument(module.framework(), mRecording, module.calcClasses(), 1));
        // Streams are stored before the module document opens, so that it can load them. A missing
        // optional stores nothing, while a present but empty one is stored as an empty stream.
        for (int s = 0; s < 2; ++s)
            if (streams[static_cast<std::size_t>(s)])
                mDocument->storeStream(s, std::vector<BYTE>(streams[static_cast<std::size_t>(s)]->begin(),
                                                            streams[static_cast<std::size_t>(s)]->end()));
        mOpened = mDocument->openModuleDocument(module.documentClass().Get());
    }
    // The order matters: close, release, then forget. Left to the member's own destructor, the
    // release would come after forgetRecords, and anything it recorded would stay for the next
    // input.
    ~OpenDocument() {
        if (SUCCEEDED(mOpened))
            mDocument->closeModuleDocument();
        mDocument.Reset();
        forgetRecords(loadedModule());
    }
    // A copy would close the same module document a second time.
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    HRESULT opened() const { return mOpened; }
    RecordingDocument& operator*() const { return *mDocument.Get(); }
    RecordingDocument* operator->() const { return mDocument.Get(); }

private:
    // Declared before mDocument, which is constructed from it, and so destroyed after it.
    Recording mRecording;
    ComPtr<RecordingDocument> mDocument;
    HRESULT mOpened = E_FAIL;
};

} // namespace

// Never unloaded: LeakSanitizer's check at exit reads the library's thread-local block.
Vantrel::ModuleHost& loadedModule() {
    // The static is a reference to a heap object, so no destructor runs at exit, as it would for a
    // static object.
    static Vantrel::ModuleHost& module = *new Vantrel::ModuleHost;
    return module;
}

void forgetRecords(Vantrel::ModuleHost& module) {
    module.framework().ForgetRecords();
    user::Desktop& desktop = user::Desktop::Current();
    desktop.Dialogs().ForgetShown();
    desktop.MessageBoxes().ForgetShown();
    desktop.FileDialogs().ForgetShown();
}

const Vantrel::Recording& smallRecording() {
    // Simulated on the first call only; each OpenDocument then copies this one.
    static const Vantrel::Recording recording = [] {
        PvSim::SimParams params = PvSim::SimParams::steadyPreset();
        params.duration = 0.6;
        params.warmupBeats = 5;
        return PvSim::simulate(params).recording;
    }();
    return recording;
}

namespace {

std::string recordingText(const Vantrel::Recording& recording) {
    Vantrel::ExportOptions options;
    options.delimiter = Vantrel::Delimiter::Comma;
    options.timeColumn = true;
    // Samples are rounded in the text: 7.12345 is written as 7.123, so reading it back does not
    // give the exact recording.
    options.decimals = 3;
    return Vantrel::exportDelimitedText(recording, 0, options);
}

} // namespace

const std::string& smallRecordingText() {
    static const std::string text = recordingText(smallRecording());
    return text;
}

const std::string& loopRecordingText() {
    static const std::string text = [] {
        PvSim::SimParams params = PvSim::SimParams::steadyPreset();
        params.duration = 2.0;
        params.warmupBeats = 5;
        return recordingText(PvSim::simulate(params).recording);
    }();
    return text;
}

namespace {

// Both settings streams as the document saves them; none when it does not.
std::optional<Vantrel::SettingsStreams> savedStreams(Vantrel::RecordingDocument& document) {
    // saveSettings must run first, as the streams are read after it. S_FALSE counts as not saved;
    // otherwise streams that loadAndSave stored beforehand could pass for saved ones.
    if (document.saveSettings() != S_OK || !document.storedStream(0) || !document.storedStream(1))
        return std::nullopt;
    return Vantrel::SettingsStreams{
        std::vector<std::uint8_t>(document.storedStream(0)->begin(), document.storedStream(0)->end()),
        std::vector<std::uint8_t>(document.storedStream(1)->begin(), document.storedStream(1)->end())};
}

} // namespace

SettingsRoundTrip loadAndSave(const std::array<std::optional<std::vector<std::uint8_t>>, 2>& streams) {
    SettingsRoundTrip result;
    OpenDocument document(streams);
    // A document that does not open leaves the defaults: S_FALSE for both loads and nothing saved.
    if (FAILED(document.opened()))
        return result;
    for (int s = 0; s < 2; ++s)
        if (streams[static_cast<std::size_t>(s)])
            result.loaded[static_cast<std::size_t>(s)] = document->settingsLoadResult(s);
    result.saved = savedStreams(*document);
    return result;
}

std::u16string recordedMacro(const std::function<void(Vantrel::Automation&)>& calls) {
    OpenDocument document({});
    // Declared after document, so the handler, recorder and automation are gone before the module
    // document closes.
    const auto handler = QueryInterfacePtr<IMessageHandler>(document->moduleDocument(), IID_IMessageHandler);
    Vantrel::ScriptRecorder recorder;
    Vantrel::Automation automation(loadedModule().framework(), *handler.Get(), &recorder);
    // A call the document refuses is recorded all the same; its message box is answered.
    user::ScriptedMessageBoxes& boxes = user::Desktop::Current().MessageBoxes();
    boxes.SetDefault(IDOK);
    calls(automation);
    // The desktop outlives this call, so the IDOK answer must not stay set for later work.
    boxes.SetDefault(0);
    return recorder.Script();
}

// The reference given to work is valid only until work returns.
void withOpenDocument(const std::function<void(Vantrel::RecordingDocument&)>& work) {
    OpenDocument document({});
    work(*document);
}

MacroReplay replayOnFreshDocument(std::u16string_view macro) {
    MacroReplay replay;
    OpenDocument document({});
    const auto handler = QueryInterfacePtr<IMessageHandler>(document->moduleDocument(), IID_IMessageHandler);
    Vantrel::ScriptRecorder recorder;
    Vantrel::Automation automation(loadedModule().framework(), *handler.Get(), &recorder);
    Vantrel::leaveGuidedWorkflow(loadedModule(), document->moduleDocument());
    try {
        // Only MacroRefused is caught. After a refusal the steps below still run, so the result
        // shows what the calls made before it did.
        Vantrel::replayMacro(macro, automation);
    } catch (const Vantrel::MacroRefused& error) {
        replay.refusal = error.what();
    }
    // Queued analysis is run before saving, so the saved settings are those that follow it.
    document->runAnalysisQueue();
    replay.recorded = recorder.Script();
    replay.saved = savedStreams(*document);
    return replay;
}

} // namespace Fuzz
