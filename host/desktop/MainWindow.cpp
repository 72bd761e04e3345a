#include "host/desktop/MainWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "host/desktop/AnalysisManagerDialog.h"
#include "host/desktop/Chart.h"
#include "host/desktop/ChildFrame.h"
#include "host/desktop/DataPadWindow.h"
#include "host/desktop/HelpTopics.h"
#include "host/desktop/HostDialogs.h"
#include "host/desktop/MacroRecording.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/PrintDialog.h"
#include "host/desktop/RecordingFollower.h"
#include "host/desktop/Session.h"
#include "host/desktop/StatusLine.h"
#include "host/files/FileError.h"
#include "host/framework/Automation.h"
#include "host/framework/HostApplication.h"
#include "host/recording/TextCells.h"
#include "host/session/AnalysisFormulas.h"
#include "host/session/AnalysisNote.h"
#include "host/session/AnalysisReader.h"
#include "host/session/DialogScript.h"
#include "host/session/KeptLeftOut.h"
#include "host/session/LoopPlausibility.h"
#include "host/session/ModuleHost.h"
#include "host/session/SettingsChannels.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Desktop.h"
#include "platform/user/input_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/sysparams_api.h"
#include "platform/user/user.h"
#include "platform/vantrel/DocView.h"
#include "platform/vantrel/GraphService.h"
#include "platform/vantrel/HostViews.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr const char16_t* kMainClass = u"VantrelMain";
constexpr RECT kPlace{20, 20, 1220, 920};

// The main window's first place: kPlace, made smaller where the screen's work area would not hold it
// with kPlace's margin on every side and room for a window manager's frame (a laptop's 1366x768).
RECT FirstPlace() {
    constexpr LONG kFrame = 40; // a title bar and borders a window manager may add
    RECT work{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || work.right <= work.left ||
        work.bottom <= work.top)
        return kPlace;
    const LONG left = work.left + kPlace.left, top = work.top + kPlace.top;
    const LONG width = std::clamp<LONG>(work.right - left - kPlace.left, 1, kPlace.right - kPlace.left);
    const LONG height =
        std::clamp<LONG>(work.bottom - top - kPlace.top - kFrame, 1, kPlace.bottom - kPlace.top);
    return RECT{left, top, left + width, top + height};
}
constexpr int kPanelWidth = 330;
constexpr WORD kPanelNumber = 12; // the workflow panel's kind in the module's space
constexpr WORD kLoopViewNumber = 4;
constexpr int kCascadeStep = 26;
// The main window's own messages; WM_APP + 2 is the Data Pad's close (MainWindow.h).
constexpr UINT kCloseViewMessage = WM_APP + 1;       // wParam: the kind of the view the user closed
constexpr UINT kAnalysisChangedMessage = WM_APP + 3; // the analysis may have changed
// The status line's note where the settings changed and nothing is analysed (loops cleared, or a
// selection deleted), and what follows it on a device's recording.
constexpr const char16_t* kNotAnalysedNote =
    u"Not analysed yet: Tarvik > Settings..., OK analyses the recording";
constexpr const char16_t* kNotAnalysedWhileSampling = u" (settings accepted while sampling analyse nothing)";

// The records' sample rates for the status line, each once, from the least: "1000 Hz", "1000 and 2000
// Hz", "250, 1000 and 2000 Hz"; more than three as their range, "100 to 2000 Hz".
std::u16string RatesText(const Recording& recording) {
    std::vector<double> rates;
    for (std::int32_t r = 0; r < recording.recordCount(); ++r)
        rates.push_back(recording.record(r).sampleRate());
    if (rates.empty())
        rates.push_back(0.0);
    std::sort(rates.begin(), rates.end());
    std::vector<std::u16string> shown; // as printed: rates that print alike are one
    for (const double rate : rates) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", rate);
        if (shown.empty() || shown.back() != win32::Utf8ToUtf16(text))
            shown.push_back(win32::Utf8ToUtf16(text));
    }
    if (shown.size() > 3)
        return shown.front() + u" to " + shown.back() + u" Hz";
    std::u16string text;
    for (std::size_t i = 0; i < shown.size(); ++i)
        text += (i == 0 ? u"" : i + 1 == shown.size() ? u" and " : u", ") + shown[i];
    return text + u" Hz";
}

MainWindow* gShown = nullptr; // the window whose frames the mouse hook activates

// A press in a frame's content (a view, the chart) activates the frame as a press on its caption does.
LRESULT MouseHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && gShown != nullptr &&
        (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_LBUTTONDBLCLK)) {
        const HWND target = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->hwnd;
        if (target != nullptr)
            PostMessageW(gShown->Handle(), WM_APP, reinterpret_cast<WPARAM>(target), 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The title of a module view that gives none, by its number in the module's space.
std::u16string ViewTitle(WORD number) {
    switch (number) {
    case 2:
        return u"Hemodynamics Table";
    case kLoopViewNumber:
        return u"Loop View";
    case 5:
        return u"PRSW Plot";
    case 7:
        return u"dP/dt Max vs EDV Plot";
    case 8:
        return u"Saline Calibration";
    case 9:
        return u"PVA vs EDV Plot";
    case 10:
        return u"PVA vs ESP Plot";
    case 11:
        return u"Cuvette Calibration";
    case kPanelNumber:
        return u"Workflow";
    default:
        return u"View";
    }
}

std::u16string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", seconds);
    return win32::Utf8ToUtf16(text);
}

} // namespace

// The workspace: the grey area in which the chart and the views lie.
class Workspace : public HostWindow {
public:
    explicit Workspace(HWND parent) {
        Create(u"VantrelWorkspace", 0, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 10, 10},
               parent, COLOR_APPWORKSPACE);
    }
};

MainWindow::MainWindow(ModuleHost& module) : mModule(module) {
    Create(kMainClass, 0, u"Vantrel", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, FirstPlace(),
           nullptr, COLOR_BTNFACE);
    std::vector<std::u16string> titles{u"&File",   u"&Edit",  u"&View", u"&Tarvik",
                                       u"&Window", u"&Macro", u"&Help"};
    mMenuBar =
        std::make_unique<MenuBar>(Handle(), titles, [this](int index, POINT at) { ShowMenu(index, at); });
    mWorkspace = std::make_unique<Workspace>(Handle());
    mStatus = std::make_unique<StatusLine>(Handle());
    mStatus->OnHeightChange([this] { Layout(); });
    mModule.application().SetMainWindow(Handle());
    mModule.application().SetHelpShower(
        [this](std::u16string topic, std::u16string file) { ShowHelp(std::move(topic), std::move(file)); });
    mModule.application().SetClientWindow(mWorkspace->Handle());
    mModule.framework().Progress().setDisplay(this);
    // Printed pages carry a header naming what they show and when they were printed.
    mModule.application().Printer().SetHeader(true);
    // A printout the module prints by itself (not through the File menu) goes where the user says.
    mModule.application().Printer().SetDeliver([this](const PrintJob& job) {
        if (const auto destination = AskPrintDestination(Handle(), job.title, PrintDestinations()))
            DeliverJobs({job}, *destination);
    });
    mModule.application().Outputs().SetGuarded([this] { return GuardedFiles(); });
    // The file dialogs start in the open recording's folder, and refuse a name no output may replace
    // before they ask whether to replace it.
    user::ScriptedFileDialogs& dialogs = user::Desktop::Current().FileDialogs();
    dialogs.SetStartFolder([this] {
        return mSession && mSession->File() ? mSession->File()->parent_path() : std::filesystem::path();
    });
    dialogs.SetSaveCheck([this](const std::filesystem::path& path) {
        try {
            mModule.application().Outputs().Check(path, SavingKind());
        } catch (const FileError& error) {
            return win32::Utf8ToUtf16(error.what());
        }
        return std::u16string();
    });
    gShown = this;
    static HHOOK hook = SetWindowsHookExW(WH_MOUSE, &MouseHook, nullptr, 0);
    static_cast<void>(hook);
    Layout();
    UpdateStatus();
}

MainWindow::~MainWindow() {
    user::Desktop::Current().FileDialogs().SetStartFolder({});
    user::Desktop::Current().FileDialogs().SetSaveCheck({});
    mModule.framework().Progress().setDisplay(nullptr);
    mModule.application().Printer().SetDeliver({});
    mModule.application().Outputs().SetGuarded({});
    mModule.application().Printer().SetHeader(false);
    Close();
    mDataPad.reset();
    mDataPadFrame.reset();
    if (gShown == this)
        gShown = nullptr;
    mModule.application().SetMainWindow(nullptr);
    mModule.application().SetClientWindow(nullptr);
    mModule.application().SetHelpShower({});
}

HWND MainWindow::WorkspaceWindow() const {
    return mWorkspace->Handle();
}

// --- The recording --------------------------------------------------------------------------------

void MainWindow::Open(const std::filesystem::path& path, Recording recording,
                      const std::optional<SettingsStreams>& settings,
                      const std::vector<KeptCalculation>& calculations) {
    Close();
    mDevice.reset();
    mRecordingChanged = false;
    mChannelsRenamed = false;
    mLeftOut.clear();
    mSettingsNote.clear();
    mMacroNote.clear();
    try {
        mSession = std::make_unique<Session>(mModule, path, std::move(recording), settings, Listener(),
                                             mWorkspace->Handle());
    } catch (const std::runtime_error& error) {
        if (!settings)
            throw;
        // The recording was given back when the settings were refused: it opens without them.
        Failed(u"Open Settings", path.string() + ": " + error.what());
        mSession = std::make_unique<Session>(mModule, path, std::move(recording), std::nullopt, Listener(),
                                             mWorkspace->Handle());
    }
    if (const int lost = mSession->Document().computed().restore(calculations); lost > 0)
        Failed(u"Open Settings", path.string() + ": " + std::to_string(lost) +
                                     (lost == 1 ? " computed channel" : " computed channels") +
                                     " of the settings cannot be made again");
    mModule.setCommandDocument(mSession->ModuleDocument());
    mSession->Document().views().SetShowHandler([this](DWORD kind, bool shown) { ShowView(kind, shown); });
    mSession->Document().setHelpShower(
        [this](std::u16string topic, std::u16string file) { ShowHelp(std::move(topic), std::move(file)); });
    RECT area{};
    GetClientRect(mWorkspace->Handle(), &area);
    mChartFrame = std::make_unique<ChildFrame>(
        mWorkspace->Handle(), area, ChartTitle(),
        ChildFrame::Events{[this] { Activate(mChartFrame.get()); }, {}, Placement()}, false);
    mChart = std::make_unique<Chart>(
        mChartFrame->Client(), RECT{0, 0, 10, 10}, mSession->GetRecording(), mSession->Document(),
        mModule.framework().Classes(), [this] { UpdateStatus(); }, [this] { mChannelsRenamed = true; });
    mChartFrame->SetContent(mChart->Handle());
    FollowRecording();
    Activate(mChartFrame.get());
    SetFocus(mChart->Handle());
    UpdateTitle();
    UpdateStatus();
}

void MainWindow::SayLeftOut(const std::filesystem::path& path, std::string notice) {
    // The file by its name, as the window's title names it.
    if (notice.starts_with(path.string()))
        notice.replace(0, path.string().size(), path.filename().string());
    mLeftOut = win32::Utf8ToUtf16(notice);
    UpdateStatus();
}

bool MainWindow::Open(const std::filesystem::path& path, Recording recording, const KeptSettings& settings,
                      const std::filesystem::path& file) {
    std::string said;
    const auto say = [&said](const std::filesystem::path& about, const std::string& sentence) {
        said += (said.empty() ? "" : "\n") + about.filename().string() + ": " + sentence;
    };
    // Settings whose pressure or volume channel the recording lacks, with no channel of that quantity
    // at its number to stand in for it, are refused as the command line refuses them: the module would
    // take whatever lies there for the pressure or volume.
    if (settings.channels)
        if (const std::optional<std::string> unfit = keptChannelUnfit(recording, *settings.channels)) {
            Open(path, std::move(recording));
            MessageBoxW(Handle(),
                        win32::Utf8ToUtf16(path.filename().string() + ": " + *unfit +
                                           ": the recording opens without the settings; choose its "
                                           "channels in Tarvik > Settings...")
                            .c_str(),
                        u"Open Settings", MB_OK | MB_ICONWARNING);
            return false;
        }
    // Settings that took end-diastole from an ECG the recording lacks take it from the pressure, as the
    // command line does: the module's settings would take it from whatever lies at the ECG's number.
    std::optional<AnalysisChannels> fromPressure;
    if (settings.channels) {
        if (const ChannelArrangement arrangement =
                arrangementForSettings(recording, *settings.channels, {}, true);
            !arrangement.order.empty()) {
            recording.reorderChannels(arrangement.order);
            say(path, arrangement.note);
        } else if (const std::optional<std::string> missing =
                       keptChannelMissing(recording, *settings.channels, {})) {
            say(path, *missing + ": the module takes the channels at the settings' numbers; choose them in "
                                 "Tarvik > Settings...");
        }
        if (const std::optional<std::string> lacking = keptEcgLacking(recording, *settings.channels);
            lacking && !keptChannelMissing(recording, *settings.channels, {})) {
            say(path, *lacking + " (choose an ECG in Tarvik > Settings...)");
            fromPressure =
                AnalysisChannels{settings.channels->pressure.number, settings.channels->volume.number};
        }
    }
    Open(path, std::move(recording), settings.streams, settings.calculations);
    // The loaded settings are analysed again as the host answers the module: the loops they leave out
    // are left out then, and put back here when they belong to another recording.
    RunAnalysisQueue();
    if (fromPressure && !AnalyseKeptRegionFromPressure(*fromPressure))
        say(path, "the module's Settings dialog did not take end-diastole from the pressure: choose the "
                  "channels and the beats in Tarvik > Settings...");
    const std::vector<LoopRange> leftOut = ExcludedLoops();
    const VirtualChannelDocument::Channel* loops = mSession->Document().data().channel(u"tarvik");
    if (loops != nullptr && settings.recordingMark) {
        try {
            const Recording& recording = mSession->GetRecording();
            if (const std::optional<std::string> stretch = keptStretchText(
                    recording, analysedRegion(loops->formula, recording), settings.recordingMark,
                    recordingMark(recording, analysedChannels(loops->formula))))
                say(file, *stretch + " (select the stretch on the Strev View and analyse it)");
        } catch (const std::runtime_error&) {
            // No channels analysed: no stretch either.
        }
    }
    if (!leftOut.empty() && loops != nullptr) {
        try {
            const KeptLeftOutFate fate = keptLeftOutFate(
                settings.recordingMark,
                recordingMark(mSession->GetRecording(), analysedChannels(loops->formula)), true);
            if (leftAside(fate))
                AnalyseKeptRegionAgain(loops->formula);
            // Said as the command line says it: a warning in the box, loops left out as the settings
            // keep them on the status line.
            if (isWarning(fate))
                say(file, keptLeftOutText(leftOut, fate));
            else
                mSettingsNote =
                    win32::Utf8ToUtf16(file.filename().string() + ": " + keptLeftOutText(leftOut, fate));
        } catch (const std::runtime_error&) {
            // No channels analysed: nothing the loops could belong to.
        }
    }
    UpdateStatus();
    if (!said.empty())
        MessageBoxW(Handle(), win32::Utf8ToUtf16(said).c_str(), u"Open Settings", MB_OK | MB_ICONWARNING);
    return true;
}

// The region the settings analysed (that of the module's loop formula) analysed anew, as Tarvik >
// Reselect Analyzed Data and Analyze do it: every loop is included. The whole recording is analysed
// without selecting it: the selection stays the one the settings left. A stretch is analysed as the
// selection (Settings... with Selection, OK): the whole channel of settings that analysed while
// sampling would take the records sampled before.
void MainWindow::AnalyseKeptRegionAgain(const std::u16string& loopFormula) {
    const auto document = QueryInterfacePtr<IMessageHandler>(mSession->ModuleDocument(), IID_IMessageHandler);
    if (!document)
        return;
    const bool whole = !analysedRegion(loopFormula, mSession->GetRecording());
    Automation automation(mModule.framework(), *document.Get());
    if (whole) {
        automation.Call(u"AnalyzeTarvikNow", {});
        RunAnalysisQueue();
        return;
    }
    AnalyseKeptRegionWith({}, true);
}

// The region the settings analysed selected again and analysed with end-diastole from the pressure:
// the module's Settings dialog answered with the channels and pressure detection, as the command line
// answers it. False when the dialog did not take them.
bool MainWindow::AnalyseKeptRegionFromPressure(const AnalysisChannels& channels) {
    AnalysisRequest request;
    request.channels = channels;
    return AnalyseKeptRegionWith(std::move(request),
                                 analysedStretch(mSession->Document(), mSession->GetRecording()).has_value());
}

// The region the settings analysed selected again and the module's Settings dialog answered with
// request's choices; keptStretch analyses that region as the selection.
bool MainWindow::AnalyseKeptRegionWith(AnalysisRequest request, bool keptStretch) {
    const auto document = QueryInterfacePtr<IMessageHandler>(mSession->ModuleDocument(), IID_IMessageHandler);
    if (!document)
        return false;
    Automation automation(mModule.framework(), *document.Get());
    automation.Call(u"ReselectTarvikAnalyzedRegion", {});
    RunAnalysisQueue();
    request.settings = SettingsStreams{};
    bool accepted = false;
    std::exception_ptr refused;
    answerSettings(request, {}, accepted, refused, keptStretch);
    automation.Call(u"OpenTarvikSettings", {});
    RunAnalysisQueue();
    return accepted && !refused;
}

void MainWindow::CloseWindowsOfRecording() {
    // Sampling ends with the record complete; the recording no longer follows the windows.
    if (Sampling())
        mSession->Document().controller().Pause();
    StopFollowing();
    mAnalysisNote.clear();
    mSettingsWhileSampling = false;
    mActive = nullptr;
    for (const auto& view : mViews)
        if (mSession)
            mSession->Document().forgetObject(view->Kind());
    mViews.clear();
    mPanel.reset();
    mChart.reset();
    mChartFrame.reset();
    mActive = nullptr;
    mModule.setCommandDocument(nullptr);
}

void MainWindow::SettingsCameFrom(const std::filesystem::path& file) {
    if (mSession)
        mSession->SetSettingsFile(file);
}

std::vector<GuardedFile> MainWindow::GuardedFiles() const {
    std::vector<GuardedFile> files;
    if (mSession && mSession->File())
        files.push_back({*mSession->File(), OutputKind::Recording, "the open recording"});
    if (mSession && mSession->SettingsFile())
        files.push_back(
            {*mSession->SettingsFile(), OutputKind::Settings, "the open recording's settings file"});
    return files;
}

void MainWindow::Close() {
    if (!mSession)
        return;
    CloseWindowsOfRecording();
    mSession.reset();
    mHelpNote.clear();
    mCascade = 0;
    Layout();
    UpdateTitle();
    UpdateStatus();
}

void MainWindow::Run() {
    RunAnalysisQueue();
    MSG message;
    while (IsWindow(Handle()) && GetMessageW(&message, nullptr, 0, 0)) {
        // The module's filters give its modeless windows (the workflow panel's steps, the table) their
        // keyboard navigation.
        if (!PreTranslate(message) && !user::Desktop::Current().Filter(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        RunAnalysisQueue();
    }
}

// Edit > Delete Selection: there is no undo, so the user confirms first, told how much goes from where.
void MainWindow::DeleteSelection() {
    if (!mSession || !mSession->Document().canDeleteSelection())
        return;
    const RecordingDocument& document = mSession->Document();
    const Recording& recording = mSession->GetRecording();
    const auto [from, to] = *document.selection();
    double seconds = 0;
    for (LONG r = from.record; r <= to.record; ++r) {
        const auto [first, end] = document.selectedTicks(r);
        seconds += static_cast<double>(end - first) * recording.record(r).tickPeriod();
    }
    const auto number = [](LONG r) { return win32::Utf8ToUtf16(std::to_string(r + 1)); };
    std::u16string where;
    if (recording.recordCount() > 1)
        where = from.record == to.record
                    ? u" of record " + number(from.record)
                    : u" of records " + number(from.record) + u" to " + number(to.record);
    const std::u16string question =
        u"Delete the " + Seconds(seconds) + u" selected from every channel" + where +
        u"?\n\nWhat follows moves back, and the module's loops are cleared. This cannot be undone" +
        (mSession->File() ? u"; the recording's file keeps the samples until the recording is saved." : u".");
    if (MessageBoxW(Handle(), question.c_str(), u"Delete Selection", MB_OKCANCEL | MB_ICONWARNING) != IDOK ||
        !mSession->Document().deleteSelection())
        return;
    mRecordingChanged = true;
    if (mChart)
        mChart->Shrank();
    AnalysisMayHaveChanged();
    UpdateStatus();
}

void MainWindow::analysisManagerAsked() {
    if (mSession)
        ShowAnalysisManager(Handle(), mSession->Document(), mSession->GetRecording());
    if (mChart)
        mChart->Refresh();
}

void MainWindow::progressBegun(const std::u16string& caption, const std::u16string& text) {
    mStatus->BeginProgress(text.empty() ? caption : text);
    UpdateWindow(mStatus->Handle());
}

void MainWindow::progressText(const std::u16string& text) {
    mStatus->SetProgressText(text);
}

bool MainWindow::progressPercent(LONG percent) {
    mStatus->SetProgress(percent);
    HWND cancel = mStatus->CancelButton();
    MSG message;
    // Keys keep their place in the queue, so that a field typed into meanwhile gets every key in order
    // once the operation ends; only an Escape or a key for the Cancel button at the queue's head is
    // taken now.
    while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) {
        const bool escape = message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE;
        if (!escape && message.hwnd != cancel)
            break;
        PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
        if (escape)
            mStatus->CancelProgress();
        else
            DispatchMessageW(&message);
    }
    // Clicks elsewhere keep their place in the queue too, and reach their windows once the operation
    // ends (a Stop clicked in the File menu while the analysis follows the sampling); the Cancel
    // button's are taken now.
    while (PeekMessageW(&message, cancel, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        // A quit (SIGTERM) comes whatever the filter: the operation stops as on Cancel, and the quit
        // is posted again for the message loop, which ends the program.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            mStatus->CancelProgress();
            break;
        }
        DispatchMessageW(&message);
    }
    // Only the status line paints: the module's views would read an analysis half made.
    RedrawWindow(mStatus->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return mStatus->ProgressCancelled();
}

void MainWindow::progressEnded() {
    mStatus->EndProgress();
}

void MainWindow::RunAnalysisQueue() {
    if (mSession)
        mSession->Document().runAnalysisQueue();
}

// --- Layout ---------------------------------------------------------------------------------------

void MainWindow::Layout() {
    if (!mMenuBar || !mWorkspace || !mStatus)
        return; // still being made
    RECT client{};
    GetClientRect(Handle(), &client);
    const int statusHeight = mStatusShown ? mStatus->HeightAt(client.right) : 0;
    const int panelWidth = mPanel && IsWindowVisible(mPanel->Frame().Handle()) ? kPanelWidth : 0;
    MoveWindow(mMenuBar->Handle(), 0, 0, client.right, MenuBar::kHeight, TRUE);
    const int top = MenuBar::kHeight, bottom = std::max<int>(top, client.bottom - statusHeight);
    MoveWindow(mWorkspace->Handle(), 0, top, std::max<int>(0, client.right - panelWidth), bottom - top, TRUE);
    if (mPanel)
        MoveWindow(mPanel->Frame().Handle(), client.right - panelWidth, top, panelWidth, bottom - top, TRUE);
    ShowWindow(mStatus->Handle(), mStatusShown ? SW_SHOW : SW_HIDE);
    MoveWindow(mStatus->Handle(), 0, bottom, client.right, statusHeight, TRUE);
    // The chart alone fills the workspace; tiles, maximised and minimised frames follow its size.
    const std::vector<ChildFrame*> frames = Frames();
    if (frames.size() == 1 && frames[0] == mChartFrame.get() &&
        mChartFrame->GetState() == ChildFrame::State::Normal) {
        RECT area{};
        GetClientRect(mWorkspace->Handle(), &area);
        MoveWindow(mChartFrame->Handle(), 0, 0, area.right, area.bottom, TRUE);
    } else if (mTiled && std::none_of(frames.begin(), frames.end(), [](ChildFrame* frame) {
                   return frame->GetState() == ChildFrame::State::Maximised;
               })) {
        Tile();
    }
    for (ChildFrame* frame : frames)
        frame->FitParent();
    PlaceMinimised();
}

std::function<void(bool)> MainWindow::Placement() {
    return [this](bool byHand) {
        if (byHand)
            mTiled = false;
        PlaceMinimised();
        // What a frame uncovered shows again.
        RedrawWindow(mWorkspace->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    };
}

void MainWindow::PlaceMinimised() {
    int slot = 0;
    for (ChildFrame* frame : Frames())
        if (frame->GetState() == ChildFrame::State::Minimised)
            frame->PlaceMinimised(slot++);
}

std::u16string MainWindow::ChartTitle() const {
    return u"Strev View - " + win32::Utf8ToUtf16(mSession->Path().filename().string());
}

void MainWindow::UpdateTitle() {
    SetWindowTextW(Handle(),
                   mSession
                       ? (win32::Utf8ToUtf16(mSession->Path().filename().string()) + u" - Vantrel").c_str()
                       : u"Vantrel");
}

// "mouse-occlusion.csv   1 record, 4 channels, 1000 Hz   Selection 2.000 s to 5.000 s (3.000 s)"
void MainWindow::UpdateStatus() {
    if (!mSession) {
        mStatus->SetText(u"No recording open: File > Open Recording...");
        return;
    }
    const Recording& recording = mSession->GetRecording();
    std::u16string text = win32::Utf8ToUtf16(mSession->Path().filename().string());
    text += u"    " + win32::Utf8ToUtf16(std::to_string(recording.recordCount())) +
            (recording.recordCount() == 1 ? u" record, " : u" records, ") +
            win32::Utf8ToUtf16(std::to_string(recording.channelCount())) + u" channels, ";
    text += RatesText(recording) + u"    ";
    const auto& selection = mSession->Document().selection();
    if (!selection) {
        text += u"No selection";
    } else {
        const auto timeOf = [&](HostTickPosition p) {
            const Record& record = recording.record(p.record);
            return record.startTime() + p.tick * record.tickPeriod();
        };
        const double from = timeOf(selection->first), to = timeOf(selection->second);
        const auto named = [&](HostTickPosition p, double t) {
            return (recording.recordCount() > 1 ? win32::Utf8ToUtf16(std::to_string(p.record + 1)) + u":"
                                                : u"") +
                   Seconds(t);
        };
        text += u"Selection " + named(selection->first, from) + u" to " + named(selection->second, to);
        if (selection->first.record == selection->second.record)
            text += u" (" + Seconds(to - from) + u")";
    }
    if (!mAnalysisNote.empty())
        text += u"    " + mAnalysisNote;
    if (!mSettingsNote.empty() && !mSession->Document().settingsChanged())
        text += u"    " + mSettingsNote;
    if (!mLeftOut.empty())
        text += u"    " + mLeftOut;
    if (!mMacroNote.empty())
        text += u"    " + mMacroNote;
    if (!mHelpNote.empty())
        text = mHelpNote + u"    " + text;
    if (mMacro)
        text = u"Recording a macro    " + text;
    mStatus->SetText(text + SamplingStatus());
}

// --- Frames ---------------------------------------------------------------------------------------

std::vector<ChildFrame*> MainWindow::WindowList() const {
    std::vector<ChildFrame*> frames;
    if (mChartFrame)
        frames.push_back(mChartFrame.get());
    for (const auto& view : mViews)
        frames.push_back(&view->Frame());
    if (mDataPadFrame && IsWindowVisible(mDataPadFrame->Handle()))
        frames.push_back(mDataPadFrame.get());
    return frames;
}

std::vector<ChildFrame*> MainWindow::Frames() const {
    std::vector<ChildFrame*> frames = WindowList();
    std::erase_if(frames, [this](ChildFrame* frame) {
        return frame != mChartFrame.get() && !IsWindowVisible(frame->Handle());
    });
    return frames;
}

void MainWindow::Activate(ChildFrame* frame) {
    if (frame == mActive)
        return;
    mActive = frame;
    for (ChildFrame* f : Frames())
        f->SetActive(f == frame);
    if (mPanel)
        mPanel->Frame().SetActive(&mPanel->Frame() == frame);
    if (frame != nullptr && frame != (mPanel ? &mPanel->Frame() : nullptr))
        SetWindowPos(frame->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void MainWindow::Tile() {
    // Where every frame is and how it is shown: a Tile that changes nothing repaints nothing.
    const auto layout = [this] {
        std::vector<std::pair<RECT, ChildFrame::State>> places;
        for (ChildFrame* frame : Frames()) {
            RECT r{};
            GetWindowRect(frame->Handle(), &r);
            places.emplace_back(r, frame->GetState());
        }
        return places;
    };
    const auto before = layout();
    // Minimised frames stay at the bottom; maximised ones are restored into their tiles.
    std::vector<ChildFrame*> frames;
    for (ChildFrame* frame : Frames())
        if (frame->GetState() != ChildFrame::State::Minimised) {
            frame->Restore();
            frames.push_back(frame);
        }
    mTiled = true;
    if (frames.empty())
        return;
    RECT area{};
    GetClientRect(mWorkspace->Handle(), &area);
    const int n = static_cast<int>(frames.size());
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / columns, column = i % columns;
        // The last row's frames share its width.
        const int inRow = row == rows - 1 ? n - row * columns : columns;
        const LONG left = area.right * column / inRow, right = area.right * (column + 1) / inRow;
        const LONG top = area.bottom * row / rows, bottom = area.bottom * (row + 1) / rows;
        SetWindowPos(frames[static_cast<std::size_t>(i)]->Handle(), nullptr, left, top, right - left,
                     bottom - top, SWP_NOZORDER);
    }
    PlaceMinimised();
    const auto after = layout();
    const bool moved = !std::equal(
        before.begin(), before.end(), after.begin(), after.end(),
        [](const auto& a, const auto& b) { return EqualRect(&a.first, &b.first) && a.second == b.second; });
    if (moved)
        RedrawWindow(mWorkspace->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MainWindow::Cascade() {
    mTiled = false;
    RECT area{};
    GetClientRect(mWorkspace->Handle(), &area);
    const LONG width = std::max<LONG>(360, area.right * 3 / 5),
               height = std::max<LONG>(260, area.bottom * 3 / 5);
    int step = 0;
    for (ChildFrame* frame : Frames()) {
        if (frame->GetState() == ChildFrame::State::Minimised)
            continue;
        frame->Restore();
        const LONG at = kCascadeStep * step++;
        SetWindowPos(frame->Handle(), HWND_TOP, at, at, width, height, 0);
    }
    mCascade = step;
    if (mActive != nullptr)
        SetWindowPos(mActive->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(mWorkspace->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

RECT MainWindow::NextViewRect() const {
    RECT area{};
    GetClientRect(mWorkspace->Handle(), &area);
    const LONG width = std::max<LONG>(360, area.right * 3 / 5),
               height = std::max<LONG>(260, area.bottom * 3 / 5);
    const int steps = std::max<LONG>(1, std::min(area.right - width, area.bottom - height) / kCascadeStep);
    const int step = mCascade % std::max(1, steps);
    return RECT{kCascadeStep * step, kCascadeStep * step, kCascadeStep * step + width,
                kCascadeStep * step + height};
}

ModuleView* MainWindow::ViewOfKind(DWORD kind) const {
    for (const auto& view : mViews)
        if (view->Kind() == kind)
            return view.get();
    if (mPanel && mPanel->Kind() == kind)
        return mPanel.get();
    return nullptr;
}

ModuleView* MainWindow::View(WORD number) const {
    return ViewOfKind(mModule.viewKind(number));
}

std::vector<LoopRange> MainWindow::ExcludedLoops() const {
    return mSession ? loopsLeftOut(mSession->Document()) : std::vector<LoopRange>{};
}

void MainWindow::OpenView(DWORD kind) {
    if (ModuleView* open = ViewOfKind(kind)) {
        ShowWindow(open->Frame().Handle(), SW_SHOW);
        Activate(&open->Frame());
        return;
    }
    if (!mSession)
        return;
    const HostView* placed = mSession->Document().views().Find(kind);
    const RECT rect = placed != nullptr && placed->placed ? placed->rect : NextViewRect();
    // The close box asks for the view to close once its frame is done with the press.
    ChildFrame::Events events{[this, kind] {
                                  if (ModuleView* view = ViewOfKind(kind))
                                      Activate(&view->Frame());
                              },
                              [this, kind] { PostMessageW(Handle(), kCloseViewMessage, kind, 0); },
                              Placement()};
    try {
        mViews.push_back(std::make_unique<ModuleView>(mModule, mSession->HostDocument(), kind,
                                                      mWorkspace->Handle(), rect, std::move(events)));
    } catch (const std::runtime_error& error) {
        Failed(u"Open View", error.what());
        return;
    }
    // The document finds its open views by their kind (the cuvette view's Set From Selection).
    mSession->Document().keepObject(kind, ComPtr<IUnknown>(mViews.back()->Unknown()));
    ++mCascade;
    mTiled = false; // until the module asks for the views tiled again
    // The host names its frames by the view's kind: the title a view gives is its document's name.
    if (const std::u16string title = ViewTitle(static_cast<WORD>(kind & 0xFFFF)); title != u"View")
        mViews.back()->Frame().SetTitle(title);
    Activate(&mViews.back()->Frame());
}

void MainWindow::OpenPanel(DWORD kind) {
    if (mPanel) {
        ShowWindow(mPanel->Frame().Handle(), SW_SHOW);
        Layout();
        return;
    }
    if (!mSession)
        return;
    RECT client{};
    GetClientRect(Handle(), &client);
    ChildFrame::Events events{{}, [this, kind] { PostMessageW(Handle(), kCloseViewMessage, kind, 0); }};
    try {
        mPanel = std::make_unique<ModuleView>(mModule, mSession->HostDocument(), kind, Handle(),
                                              RECT{client.right - kPanelWidth, MenuBar::kHeight, client.right,
                                                   client.bottom - mStatus->HeightAt(client.right)},
                                              std::move(events), false);
    } catch (const std::runtime_error& error) {
        Failed(u"Open Workflow", error.what());
        return;
    }
    if (mPanel->Frame().Title() == u"View")
        mPanel->Frame().SetTitle(ViewTitle(kPanelNumber));
    Layout();
    RedrawWindow(mPanel->Frame().Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MainWindow::CloseView(DWORD kind) {
    if (mPanel && mPanel->Kind() == kind) {
        mPanel.reset();
        Layout();
    }
    for (auto it = mViews.begin(); it != mViews.end(); ++it)
        if ((*it)->Kind() == kind) {
            if (mSession)
                mSession->Document().forgetObject(kind);
            if (mActive == &(*it)->Frame())
                mActive = nullptr;
            mViews.erase(it);
            break;
        }
    if (mSession)
        mSession->Document().views().Close(kind);
    if (mActive == nullptr && mChartFrame)
        Activate(mChartFrame.get());
    // Tiled frames close ranks.
    if (mTiled)
        Tile();
    // What the view covered shows again.
    RedrawWindow(mWorkspace->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

DWORD MainWindow::ChartKind() const {
    return (static_cast<DWORD>(mModule.framework().MessageIds().NumberOf(kGraphSpaceGuid)) << 16) |
           kRecordingViewNumber;
}

ChildFrame* MainWindow::FrameOfKind(DWORD kind) const {
    if (kind == ChartKind())
        return mChartFrame.get();
    ModuleView* view = ViewOfKind(kind);
    return view != nullptr && view != mPanel.get() ? &view->Frame() : nullptr;
}

// The module lays the views out itself (its workflow's step): the tiles no longer follow the workspace.
void MainWindow::PlaceView(DWORD kind, const RECT& rect) {
    if (ChildFrame* frame = FrameOfKind(kind)) {
        mTiled = false;
        SetWindowPos(frame->Handle(), nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOZORDER);
    }
}

// A view the module restores (its workflow's step lays it out) is shown, in its normal state; one that
// is not open yet opens, so that the step's layout shows it where it leaves room for it.
void MainWindow::RestoreView(DWORD kind, DWORD command) {
    ChildFrame* frame = FrameOfKind(kind);
    if (frame == nullptr && command == kSystemRestore && kind != mModule.viewKind(kPanelNumber) &&
        mModule.viewClassOfKind(kind)) {
        OpenView(kind);
        frame = FrameOfKind(kind);
    }
    if (frame == nullptr)
        return;
    if (command == kSystemRestore && frame->GetState() != ChildFrame::State::Normal)
        frame->Restore();
    ShowWindow(frame->Handle(), SW_SHOW);
    Activate(frame);
}

void MainWindow::ShowView(DWORD kind, bool shown) {
    if (ModuleView* view = ViewOfKind(kind)) {
        ShowWindow(view->Frame().Handle(), shown ? SW_SHOW : SW_HIDE);
        if (view == mPanel.get())
            Layout();
    }
}

void MainWindow::ShowHelp(std::u16string topic, std::u16string) {
    mHelpNote = Vantrel::HelpNote(topic);
    UpdateStatus();
}

// --- What the module asks of the windows ----------------------------------------------------------

void MainWindow::viewMessage(const HostMessageRecord& message) {
    AnalysisMayHaveChanged();
    const DWORD kind = message.words.size() >= 2 ? message.words[1] : 0;
    switch (message.id) {
    case kOpenViewMessage:
        if (kind == mModule.viewKind(kPanelNumber))
            OpenPanel(kind);
        else
            OpenView(kind);
        break;
    case kOpenPanelMessage:
        OpenPanel(kind);
        break;
    case kPlaceViewMessage:
        if (const HostView* view = mSession ? mSession->Document().views().Find(kind) : nullptr)
            PlaceView(kind, view->rect);
        break;
    case kViewCommandMessage:
        RestoreView(kind, message.words.size() >= 3 ? message.words[2] : 0);
        break;
    case kTileViewsMessage:
        Tile();
        break;
    default:
        break;
    }
}

void MainWindow::redraw() {
    if (mChart)
        mChart->Refresh();
    AnalysisMayHaveChanged();
}

// Drawn or not, the channel's new calculation may change what the note says: the loops left out, the
// relations.
void MainWindow::calculationAssigned() {
    AnalysisMayHaveChanged();
}

// A comment shows where the current loop lies: the chart draws it; the analysis is unchanged.
void MainWindow::commentShown() {
    if (mChart)
        mChart->Refresh();
}

// --- The analysis ---------------------------------------------------------------------------------

void MainWindow::AnalysisMayHaveChanged() {
    if (mAnalysisNotePending || mReadingAnalysis || !mSession)
        return;
    mAnalysisNotePending = true;
    PostMessageW(Handle(), kAnalysisChangedMessage, 0, 0);
}

std::optional<AnalysisOutcome> MainWindow::ReadJudgedAnalysis() {
    if (!mSession)
        return std::nullopt;
    const bool reading = mReadingAnalysis;
    mReadingAnalysis = true; // reading computes channels, which asks for a redraw
    std::optional<AnalysisOutcome> outcome;
    try {
        outcome = readAnalysis(mModule, mSession->Document(), mSession->GetRecording(), ExcludedLoops());
        judgeLoops(outcome->table, mSession->GetRecording(), outcome->channels, nullptr, outcome->rWaves);
    } catch (const std::runtime_error&) {
        outcome.reset(); // not analysed
    }
    mReadingAnalysis = reading;
    return outcome;
}

void MainWindow::ReadAnalysisNote() {
    mAnalysisNotePending = false;
    if (!mSession)
        return;
    if (mSession->GetRecording().sampling()) {
        // While sampling the loops found so far are counted only: a whole reading computes the events of
        // the record being sampled afresh for each loop, and would hold the window for longer than the
        // samples take to arrive. Sampling stopped, the whole note is read.
        mNoteAnalysis.forget(); // the loops read before sampling are not those of the record sampled
        mNoteBeats.forget();
        mReadingAnalysis = true;
        const std::size_t loops = loopStarts(mSession->Document(), mSession->GetRecording()).size();
        mReadingAnalysis = false;
        mAnalysisNote = loops == 0 ? std::u16string() : win32::Utf8ToUtf16(countedText(loops, "loop"));
        UpdateStatus();
        return;
    }
    // R waves that give the analysis its end-diastole are checked against its own pressure channel:
    // defined again, the module collects its loops again and the note is read after it.
    try {
        if (alignRWavesWithAnalysis(mSession->Document(), mSession->GetRecording())) {
            AnalysisMayHaveChanged();
            return;
        }
    } catch (const std::runtime_error&) {
    }
    mReadingAnalysis = true; // reading computes channels, which asks for a redraw, and so may the R waves
    const AnalysisOutcome* outcome =
        mNoteAnalysis.read(mModule, mSession->Document(), mSession->GetRecording(), ExcludedLoops());
    std::vector<Chart::MarkedLoop> marked;
    mAnalysisNote.clear();
    if (outcome) {
        const Recording& recording = mSession->GetRecording();
        std::optional<std::size_t> rWaves;
        if (outcome->channels.ecg) {
            // The R waves the host found over the recording, for a note on why they gave no loops.
            const std::u16string name = rWaveChannel(recording, *outcome->channels.ecg).name;
            const VirtualChannelDocument::Channel* waves = mSession->Document().data().channel(name);
            if (waves != nullptr && waves->calculation && waves->calculation->eventSize() > 0) {
                rWaves = 0;
                for (std::int32_t r = 0; r < recording.recordCount(); ++r) {
                    try {
                        if (const auto bytes = mSession->Document().data().channelEvents(name, r))
                            *rWaves += bytes->size() / waves->calculation->eventSize();
                    } catch (const std::exception&) {
                    }
                }
            }
        }
        // The pressure's beats, for loops too few for them.
        const PressureBeats* beats = nullptr;
        if (!outcome->table.rows.empty() && outcome->channels.pressure < recording.channelCount())
            beats = &mNoteBeats.beats(recording, outcome->channels.pressure, outcome->region);
        mAnalysisNote = win32::Utf8ToUtf16(analysisNote(*outcome, recording, rWaves, beats));
        for (const LoopRow& row : outcome->table.rows)
            if (!row.excluded && !row.doubts.empty())
                marked.push_back({row.loop, row.record, row.firstTick, row.endTick, doubtsText(row)});
    } else if (mSession->GetRecording().holdsSamples() &&
               (mSettingsWhileSampling || mSession->Document().settingsChanged())) {
        // Settings changed with nothing analysed: loops cleared, a selection deleted, or settings
        // accepted while a device sampled, when the module analysed none.
        mAnalysisNote = kNotAnalysedNote;
        if (mSettingsWhileSampling)
            mAnalysisNote += kNotAnalysedWhileSampling;
    }
    if (outcome)
        mSettingsWhileSampling = false;
    // The computed channels show what the analysis gives now.
    if (mSession->Document().computed().size() > 0) {
        mSession->Document().computed().refresh();
        if (mChart)
            mChart->ComputedChanged();
    }
    mReadingAnalysis = false;
    if (mChart)
        mChart->MarkLoops(std::move(marked));
    UpdateStatus();
}

void MainWindow::showPosition(HostTickPosition position) {
    if (mChart)
        mChart->ShowPosition(position);
}

void MainWindow::selectionChanged() {
    if (mChart)
        mChart->Refresh();
    UpdateStatus();
}

void MainWindow::channelShownChanged(LONG channel) {
    if (mChart && channel >= 0)
        mChart->ShownChanged(static_cast<std::size_t>(channel));
}

// --- Messages -------------------------------------------------------------------------------------

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_APP: {
        // A press somewhere in a frame: the frame becomes the active one.
        for (HWND w = reinterpret_cast<HWND>(wParam); w != nullptr && IsWindow(w); w = GetParent(w)) {
            if (mChartFrame && w == mChartFrame->Handle())
                Activate(mChartFrame.get());
            for (const auto& view : mViews)
                if (w == view->Frame().Handle())
                    Activate(&view->Frame());
            if (mDataPadFrame && w == mDataPadFrame->Handle())
                Activate(mDataPadFrame.get());
        }
        return 0;
    }
    case kCloseViewMessage:
        CloseView(static_cast<DWORD>(wParam));
        return 0;
    case kAnalysisChangedMessage:
        ReadAnalysisNote();
        return 0;
    case kCloseDataPadMessage:
        CloseDataPad();
        return 0;
    case WM_CONTEXTMENU:
        // A right-click a view left to its parents: the view's menu.
        for (HWND w = reinterpret_cast<HWND>(wParam); w != nullptr && IsWindow(w); w = GetParent(w))
            for (const auto& view : mViews)
                if (w == view->Window()) {
                    ShowViewMenu(*view, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                    return 0;
                }
        return 0;
    case WM_CLOSE:
        // Closed by the window manager while a modal dialog runs (the window is disabled then): the
        // program ends as on a signal, the dialog cancelled by its loop first and the recording closed
        // after it, never under the dialog that shows it.
        if (!IsWindowEnabled(Handle())) {
            PostQuitMessage(0);
            return 0;
        }
        if (MaySetAside())
            DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        Close();
        PostQuitMessage(0);
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

} // namespace Vantrel
