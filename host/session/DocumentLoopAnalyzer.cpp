#include "host/session/DocumentLoopAnalyzer.h"

#include "host/document/ChannelCalculations.h"
#include "host/document/RecordingDocument.h"
#include "host/framework/Automation.h"
#include "host/framework/HostApplication.h"
#include "host/framework/Text.h"
#include "host/recording/TextCells.h"
#include "host/session/AnalysisFormulas.h"
#include "host/session/AnalysisReader.h"
#include "host/session/DialogScript.h"
#include "host/session/LoopView.h"
#include "host/session/ModuleHost.h"
#include "host/session/SettingsChannels.h"
#include "platform/user/Desktop.h"
#include "platform/user/user.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace Vantrel {

namespace {

// Windows of the host while it runs: the main window, its client area and the recording's data window.
class HostWindows {
public:
    explicit HostWindows(HostApplication& application) : mApplication(application) {
        mMain = CreateWindowExW(0, u"Static", u"Vantrel", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 960, nullptr,
                                nullptr, nullptr, nullptr);
        mClient = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 1280, 900, mMain, nullptr,
                                  nullptr, nullptr);
        mData = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 1000, 700, mClient, nullptr,
                                nullptr, nullptr);
        mApplication.SetMainWindow(mMain);
        mApplication.SetClientWindow(mClient);
    }
    ~HostWindows() {
        mApplication.SetMainWindow(nullptr);
        mApplication.SetClientWindow(nullptr);
        DestroyWindow(mMain);
    }
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;
    HWND Data() const { return mData; }

private:
    HostApplication& mApplication;
    HWND mMain = nullptr, mClient = nullptr, mData = nullptr;
};

// Nobody sees the windows of an analysis: they paint only when a picture of them is asked for.
class PaintWhenAsked {
public:
    PaintWhenAsked() : mWas(user::Desktop::Current().PaintWhenAsked()) {
        user::Desktop::Current().SetPaintWhenAsked(true);
    }
    ~PaintWhenAsked() { user::Desktop::Current().SetPaintWhenAsked(mWas); }
    PaintWhenAsked(const PaintWhenAsked&) = delete;
    PaintWhenAsked& operator=(const PaintWhenAsked&) = delete;

private:
    bool mWas;
};

// The recording document with the module's document in it, closed however the analysis ends.
class OpenDocument {
public:
    OpenDocument(ModuleHost& module, Recording& recording)
        : mDocument(ComPtr<RecordingDocument>::Adopt(
              new RecordingDocument(module.framework(), recording, module.calcClasses(), 1))) {}
    ~OpenDocument() { mDocument->closeModuleDocument(); }
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;
    RecordingDocument* operator->() const { return mDocument.Get(); }
    RecordingDocument& operator*() const { return *mDocument.Get(); }

private:
    ComPtr<RecordingDocument> mDocument;
};

// The channels the document's analysis reads: those asked for, else those of its loop formula.
AnalysisChannels analysedChannelsOf(RecordingDocument& document, const AnalysisRequest& request) {
    if (request.channels)
        return *request.channels;
    const VirtualChannelDocument::Channel* loops = document.data().channel(u"tarvik");
    return analysedChannels(loops != nullptr ? loops->formula : std::u16string());
}

} // namespace

// Made while another thread reads the recording: what the Settings dialog opens once per process is
// opened here, off the way from the recording to the analysis.
DocumentLoopAnalyzer::DocumentLoopAnalyzer(ModuleHost& module) : mModule(module) {
    prepareDialogs();
}

AnalysisOutcome DocumentLoopAnalyzer::analyze(Recording& recording, const AnalysisRequest& request) {
    InstallRecordingServices(mModule.framework());
    const PaintWhenAsked paintWhenAsked;
    HostWindows windows(mModule.application());
    OpenDocument document(mModule, recording);
    document->setDataWindow(windows.Data());
    // The R waves of the ECG asked for, before the module's document opens (as the desktop defines
    // them), so that settings that take end-diastole from them find them when they are loaded.
    std::u16string ecgTitle;
    if (request.channels && request.channels->ecg) {
        defineRWaveChannel(*document, recording, *request.channels->ecg, request.channels->pressure);
        ecgTitle = rWaveChannel(recording, *request.channels->ecg).title;
    }
    if (request.settings && request.settingsEcg &&
        (!request.channels || request.channels->ecg != request.settingsEcg))
        defineRWaveChannel(*document, recording, *request.settingsEcg,
                           request.channels ? std::optional(request.channels->pressure) : std::nullopt);
    if (request.settings)
        for (int s = 0; s < 2; ++s)
            document->storeStream(
                s, std::vector<BYTE>((*request.settings)[s].begin(), (*request.settings)[s].end()));
    if (const HRESULT hr = document->openModuleDocument(mModule.documentClass().Get()); FAILED(hr))
        throw std::runtime_error("the module's document cannot be opened");
    if (request.settings &&
        (document->settingsLoadResult(0) != S_OK || document->settingsLoadResult(1) != S_OK))
        throw SettingsRefused("the module refused the settings it holds");
    // Each step is answered as Vantrel answers it: then what the module asked the analysis manager for
    // meanwhile, first the rerun of loaded settings, which puts their calibrations on the channels.
    document->runAnalysisQueue();
    // The loops the settings leave out, and where the loops they were saved with begin: the analysis
    // below takes every loop again, and these are left out again when it finds the same loops.
    const std::vector<LoopRange> keptLeftOut =
        request.settings ? loopsLeftOut(*document) : std::vector<LoopRange>{};
    const auto keptLoops =
        keptLeftOut.empty() ? decltype(loopStarts(*document, recording)){} : loopStarts(*document, recording);
    const auto handler = QueryInterfacePtr<IMessageHandler>(document->moduleDocument(), IID_IMessageHandler);
    Automation automation(mModule.framework(), *handler.Get());
    const auto call = [&](std::u16string_view name) {
        const AutomationResult result = automation.Call(name, {});
        document->runAnalysisQueue();
        return result;
    };
    // Kept settings analyse the region they were saved with, selected again as a user does with
    // Reselect; otherwise the stretch asked for is the host's selection.
    document->setSelection(request.selection);
    std::optional<std::pair<HostTickPosition, HostTickPosition>> keptStretch;
    if (request.settings && !request.selection) {
        call(u"ReselectTarvikAnalyzedRegion");
        keptStretch = analysedStretch(*document, recording);
        // A stretch from a record this recording lacks would be analysed as some other stretch.
        if (keptStretch && keptStretch->first.record >= recording.recordCount())
            throw SettingsRefused("the settings analysed a stretch from record " +
                                  std::to_string(keptStretch->first.record + 1) +
                                  ", which the recording lacks (it has " +
                                  countedText(static_cast<std::size_t>(recording.recordCount()), "record") +
                                  "); give the stretch with --from and --to");
    }
    // Loops to leave out are unchecked in the loop view, opened before the analysis as a user with
    // that view open; the document's notices fill its list.
    std::optional<LoopView> loopView;
    if (!request.excluded.empty() || !keptLeftOut.empty())
        loopView.emplace(mModule, static_cast<IHostDocument*>(&*document));
    bool accepted = false;
    std::exception_ptr refused;
    answerSettings(request, ecgTitle, accepted, refused, keptStretch.has_value());
    call(u"OpenTarvikSettings");
    if (refused)
        std::rethrow_exception(refused);
    if (!accepted)
        throw std::runtime_error(
            request.peakHeight || request.minPeriod
                ? "the module's Settings dialog refused the channels, the peak height or the "
                  "period (the height must lie above 0 and at most 1000 of the pressure "
                  "unit's base, the period at most 10000 s)"
                : "the module's Settings dialog refused the channels");
    // Accepting the dialog analysed the recording with the set-up. The macro runs on the channels
    // chosen, as a user's macro after the set-up, and without the guided workflow, whose steps a
    // command line does not take: a calibration applies to the volume channel at once. Only then is
    // the recording analysed again.
    if (!request.macro.empty()) {
        leaveGuidedWorkflow(mModule, document->moduleDocument());
        replayMacro(request.macro, automation);
        document->runAnalysisQueue();
        if (call(u"AnalyzeTarvikNow").delivery != S_OK)
            throw std::runtime_error("the module did not analyse the recording");
    }
    // Settings that chose another pressure than the one the R waves were checked against.
    if (alignRWavesWithAnalysis(*document, recording))
        document->runAnalysisQueue();
    std::vector<LoopRange> leftOut = request.excluded;
    const KeptLeftOutFate fate =
        keptLeftOut.empty()
            ? KeptLeftOutFate::LeftOut
            : keptLeftOutFate(request.settingsMark,
                              recordingMark(recording, analysedChannelsOf(*document, request)),
                              loopStarts(*document, recording) == keptLoops);
    const bool keptApply = !keptLeftOut.empty() && !leftAside(fate);
    if (keptApply)
        leftOut.insert(leftOut.end(), keptLeftOut.begin(), keptLeftOut.end());
    if (loopView && !leftOut.empty()) {
        loopView->uncheck(leftOut);
        document->runAnalysisQueue();
    }
    if (request.samplesRead) {
        // The pressure-volume areas are computed from the samples on first use: now, once.
        for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
            try {
                document->data().channelEvents(u"pva", r);
            } catch (const std::exception&) {
                // Shows again where the areas are read.
            }
        }
        request.samplesRead();
    }
    AnalysisOutcome outcome = readAnalysis(mModule, *document, recording, loopsLeftOut(*document));
    outcome.settingsLeftOut = keptLeftOut;
    outcome.settingsLeftOutFate = fate;
    if (request.channels)
        outcome.channels.ecg = request.channels->ecg;
    if (request.whileOpen)
        request.whileOpen(static_cast<IHostDocument*>(&*document));
    const LoopTable& table = outcome.table;
    if (request.pictures && !table.rows.empty())
        outcome.pictures =
            drawViewPictures(mModule, static_cast<IHostDocument*>(&*document), *request.pictures);
    if (document->saveSettings() == S_OK && document->storedStream(0) && document->storedStream(1)) {
        outcome.settings =
            KeptSettings{SettingsStreams{std::vector<std::uint8_t>(document->storedStream(0)->begin(),
                                                                   document->storedStream(0)->end()),
                                         std::vector<std::uint8_t>(document->storedStream(1)->begin(),
                                                                   document->storedStream(1)->end())},
                         keptChannelsOf(recording, outcome.channels)};
        for (const KeptCalculation& calculation : request.calculations)
            outcome.settings->calculations.push_back(NamedCalculation(
                mModule.framework().Classes(), mModule.framework().MessageIds(), calculation));
        // The loops left out and the stretch analysed belong to this recording.
        if (!loopsLeftOut(*document).empty() || outcome.region)
            outcome.settings->recordingMark = recordingMark(recording, outcome.channels);
    }
    return outcome;
}

} // namespace Vantrel
