#pragma once
// The host's main window: the menu bar (File, Edit, View, the module's menu as
// the module builds it, Window, Help), the workspace where the recording's
// chart and the module's views lie as frames, the module's workflow panel
// docked at the right and the status line. It opens one recording at a time,
// with the module's document in it, and follows what the module asks of the
// host's windows: views opened, placed and tiled, the recording drawn again, a
// position shown, a stretch selected, a help topic shown.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/desktop/HostWindow.h"
#include "host/desktop/Printers.h"
#include "host/document/RecordingDocument.h"
#include "host/framework/OutputFiles.h"
#include "host/framework/ProgressService.h"
#include "host/sampling/Devices.h"
#include "host/session/AnalysisTypes.h"
#include "host/session/KeptAnalysis.h"
#include "host/session/LoopAnalyzer.h"
#include "host/session/PressureBeats.h"
#include "host/session/SettingsFile.h"
#include "platform/vantrel/HostDocObject.h"

struct IMessageHandler;
struct MSG;

namespace Vantrel {

class Chart;
class ChildFrame;
class DataPadWindow;
class MacroRecording;
class MenuBar;
class ModuleHost;
class ModuleView;
class RecordingFollower;
class Session;
class StatusLine;
class Workspace;

class MainWindow : public HostWindow, private RecordingDocumentListener, private ProgressDisplay {
public:
    // The window shows on the desktop's screen (or headless) at once; the module must outlive it.
    explicit MainWindow(ModuleHost& module);
    ~MainWindow() override;

    // Opens the recording in place of the one open, with the computed channels kept with the
    // settings; a message box says why when the module's document cannot be opened with the settings
    // (the recording is opened without them then) or a computed channel cannot be made again.
    void Open(const std::filesystem::path& path, Recording recording,
              const std::optional<SettingsStreams>& settings = std::nullopt,
              const std::vector<KeptCalculation>& calculations = {});
    // The same with the settings of a settings file, as the command line takes them: the recording's
    // channels taken in the order the settings number them (arrangementForSettings), and the loops the
    // settings leave out left aside on another recording; one message box says what was done so.
    // Settings whose pressure or volume the recording lacks, with no channel of its quantity at its
    // number (keptChannelUnfit), are refused: the recording opens without them, a box says why, and
    // the result is false.
    bool Open(const std::filesystem::path& path, Recording recording, const KeptSettings& settings,
              const std::filesystem::path& file);
    // What reading the open recording's file left out of it (readRecordingFile's notice: a last line
    // still being written), said on the status line beside the analysis; empty: nothing.
    void SayLeftOut(const std::filesystem::path& path, std::string notice);
    // Closes the recording with its views.
    void Close();
    // The open recording's settings came from file: only a save of the settings may replace it.
    void SettingsCameFrom(const std::filesystem::path& file);
    // Opens a new, empty recording that samples from the device (Sampling.cpp), the one a replay
    // plays read already or read here; a message box says why when the device cannot be made (its
    // recording cannot be read, say).
    void OpenDevice(const DeviceSpec& spec, const std::optional<SettingsStreams>& settings = std::nullopt,
                    std::shared_ptr<const Recording> replayed = {});
    // Whether the open recording has a device, and whether it samples now.
    bool HasDevice() const { return mDevice.has_value(); }
    bool Sampling() const;
    // Starts or stops sampling; switches the simulated catheter's occlusion.
    void ToggleSampling();
    void ToggleOcclusion();
    // F5 and F6 while the recording has a device; true when the key was taken.
    bool SamplingKey(int key);
    // Runs the desktop's messages until the window is closed; after each, what the module asked the
    // analysis manager for meanwhile.
    void Run();
    // Answers what the module asked the open recording's analysis manager for (a rerun after its
    // settings were loaded, say), as the host does once the command, load or notice that asked is done.
    void RunAnalysisQueue();

    // What is on the screen, for those who look at it.
    Session* CurrentSession() { return mSession.get(); }
    MenuBar& Menus() { return *mMenuBar; }
    Chart* RecordingChart() { return mChart.get(); }
    ChildFrame* ChartFrame() { return mChartFrame.get(); }
    // The module's view of a kind (its number in the module's space) in the workspace, or null.
    ModuleView* View(WORD number) const;
    ModuleView* Panel() const { return mPanel.get(); }
    HWND WorkspaceWindow() const;
    StatusLine& Status() { return *mStatus; }
    ChildFrame* ActiveFrame() const { return mActive; }

    DataPadWindow* DataPad() const { return mDataPad.get(); }
    // How many times the status line's note read every loop of an analysis.
    std::size_t WholeAnalysisReadings() const { return mNoteAnalysis.wholeReadings(); }
    // A help button's or link's topic: the host has no help file, so the status line names the topic and
    // the guide's page that covers it, until another topic is asked for or the recording closes.
    void ShowHelp(std::u16string topic, std::u16string file);
    const std::u16string& HelpNote() const { return mHelpNote; }
    // Arranges the chart and the views side by side in the workspace; the tiles then follow the
    // workspace's size until a frame is moved or sized by hand.
    void Tile();
    // The window's own keys (the menu bar's, Ctrl+C and Ctrl+A, the zoom keys), which its message loop
    // offers each message first; true when the message was one of them and is done.
    bool PreTranslate(MSG& message);
    // Lays the frames over each other, each a step below and right of the one before.
    void Cascade();

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Closes the views, the workflow panel and the chart of the open recording and detaches the
    // module's commands from its document; the recording itself stays open.
    void CloseWindowsOfRecording();
    // The files no output may replace but their own saves: the open recording's and its settings'.
    std::vector<GuardedFile> GuardedFiles() const;
    // RecordingDocumentListener
    void viewMessage(const HostMessageRecord& message) override;
    void redraw() override;
    void calculationAssigned() override;
    void commentShown() override;
    void showPosition(HostTickPosition position) override;
    void selectionChanged() override;
    void channelShownChanged(LONG channel) override;
    void analysisManagerAsked() override;
    // ProgressDisplay: the status line shows it; while the module works, only the Cancel button and
    // Escape take input (other keys and clicks wait in the queue until it is done), and the status line
    // is painted.
    void progressBegun(const std::u16string& caption, const std::u16string& text) override;
    void progressText(const std::u16string& text) override;
    bool progressPercent(LONG percent) override;
    void progressEnded() override;

    // The region of the module's loop formula analysed anew, every loop included; a stretch is selected
    // again first.
    void AnalyseKeptRegionAgain(const std::u16string& loopFormula);
    // The same with end-diastole from the pressure of channels; false when the module's Settings
    // dialog did not take them.
    bool AnalyseKeptRegionFromPressure(const AnalysisChannels& channels);
    // Either of them: the Settings dialog answered with request's choices, the kept stretch analysed as
    // the selection where keptStretch.
    bool AnalyseKeptRegionWith(AnalysisRequest request, bool keptStretch);
    RecordingDocumentListener* Listener() { return this; }
    void Layout();
    // What the frames tell of being minimised, maximised, restored, moved or sized.
    std::function<void(bool)> Placement();
    // The minimised frames side by side at the workspace's bottom.
    void PlaceMinimised();
    void UpdateStatus();
    // "Strev View - rec.csv": the chart's frame, named after the recording's file.
    std::u16string ChartTitle() const;
    void UpdateTitle();
    void Activate(ChildFrame* frame);
    // The frames shown in the workspace: the chart, the views, the Data Pad.
    std::vector<ChildFrame*> Frames() const;
    // The Window menu's: the same, with the views the workflow's step hid (choosing one shows it).
    std::vector<ChildFrame*> WindowList() const;
    RECT NextViewRect() const;

    void OpenView(DWORD kind);
    void OpenPanel(DWORD kind);
    void CloseView(DWORD kind);
    void PlaceView(DWORD kind, const RECT& rect);
    // The module's system command for a view (SC_RESTORE when its workflow lays the views out).
    void RestoreView(DWORD kind, DWORD command);
    static constexpr DWORD kSystemRestore = 0xF120;
    // The kind the module names the chart (the Strev View) by, and the frame of a kind: the chart's or
    // a view's (not the workflow panel's), null when none is open.
    DWORD ChartKind() const;
    ChildFrame* FrameOfKind(DWORD kind) const;
    void ShowView(DWORD kind, bool shown);
    ModuleView* ViewOfKind(DWORD kind) const;

    // The host's menu commands, in one list so that no two share an id.
    enum HostCommand : UINT {
        kOpenRecording = 100,
        kOpenSettings,
        kSaveSettings,
        kNewSettings,
        kExportTable,
        kCloseRecording,
        kExit,
        kPrintView = 110, // what leaves the program from the active view (MainOutput.cpp)
        kPreviewView,
        kExportPicture,
        kChooseDevice = 120, // sampling (Sampling.cpp)
        kStartStop,
        kOcclusion,
        kSaveRecording,
        kViewCopy = 200,
        kViewSelectAll,
        kDeleteSelection = 210,
        kZoomIn = 300,
        kZoomOut,
        kWholeRecording,
        kStatusLine,
        kDataPadCommand,
        kAnalysisManager,
        kRecalculate,
        kGridLines, // the previews' grid: dotted lines, dots at their crossings, none
        kGridDots,
        kGridNone,
        kTile = 400,
        kCascade,
        kFirstWindow = 410, // then one a window of the Window menu
        kAbout = 500,
        kSelfTests,
        kRecordMacro = 600,
        kStopMacro,
        kRunMacro,
        kMacroCommands,
    };
    static constexpr UINT kFirstViewCommand = 0x1000;    // then the module's Edit commands, by item
    static constexpr UINT kCloseDataPadMessage = 0x8002; // WM_APP + 2
    struct ViewCommand {
        UINT menuId;
        DWORD commandId; // the module's, 0 for the host's own
        std::u16string text;
        bool enabled;
    };
    ModuleView* ActiveView() const;
    // Sends the view a host message (copy, print ...); true when it handled it.
    bool SendToView(ModuleView& view, DWORD messageId);
    std::vector<ViewCommand> ViewCommands(ModuleView& view);
    void AppendViewCommands(HMENU menu, ModuleView* view);
    void AppendOutputCommands(HMENU menu, ModuleView* view);
    void AppendGridMenu(HMENU menu);
    void ChooseGrid(UINT id);
    // A command of those menus; false for another.
    bool RunViewCommand(UINT id);
    void ShowViewMenu(ModuleView& view, POINT at);
    // Ctrl+C (command kViewCopy) or Ctrl+A (kViewSelectAll) pressed with the focus in focus; true when
    // the key is taken.
    bool EditShortcut(HWND focus, UINT command);
    // The + and - keys with the pointer over the chart and the focus elsewhere: View > Zoom In or Out;
    // true when the key is taken.
    bool ZoomShortcut(const MSG& message);
    void PrintView(bool preview);
    // Prints the jobs on the destination's printer, or saves them as a PDF, asking for its file
    // unless it was named already.
    void DeliverJobs(const std::vector<PrintJob>& jobs, const PrintDestination& destination,
                     std::optional<std::filesystem::path> pdfFile = std::nullopt);
    std::optional<std::filesystem::path> AskPdfFile();
    void ExportPicture();
    // Edit > Delete Selection: the recording loses the selected stretch.
    void DeleteSelection();
    void ShowDataPad();
    void CloseDataPad();

    // Macros (MainMacros.cpp).
    IMessageHandler* ModuleDocumentHandler() const;
    void RecordMacro();
    void StopMacro();
    void RunMacroFile();
    void ShowMacroCommands();

    // Menus (MainMenus.cpp).
    void ShowMenu(int index, POINT at);
    HMENU BuildMenu(int index, std::vector<std::pair<UINT, HMENU>>& popups);
    HMENU ModuleMenu(std::vector<std::pair<UINT, HMENU>>& popups);
    void Command(UINT id, const std::vector<std::pair<UINT, HMENU>>& popups);
    void OpenRecordingFile();
    // Sampling (Sampling.cpp): the File menu's items and the commands and keys they run.
    void AppendSamplingItems(HMENU menu);
    bool SamplingCommand(UINT id);
    void ChooseDevice();
    void SaveRecordingAs();
    // Follows the recording while it grows: the chart and the status line.
    void FollowSampling();
    void FollowRecording();
    void StopFollowing();
    std::u16string SamplingStatus() const;
    // Before the open recording goes (Unsaved.cpp): asks whether to save the module's settings and
    // the sampled recording when either is not saved; false when the user cancelled, or cancelled a
    // save.
    bool MaySetAside();
    // Before the module's settings are replaced on the open recording: asks whether to save them when
    // they are not saved; false when the user cancelled, or cancelled the save.
    bool MayReplaceSettings();
    void OpenSettingsFile();
    void SaveSettingsFile();
    void NewSettings();
    void ExportTable();
    void About();
    void Failed(const std::u16string& what, const std::string& why);
    // Before Analyze Selection: true to go on (a selection, or the whole recording selected now).
    bool AskToAnalyzeWithoutSelection();
    void NoteSettingsWhileSampling();
    // The loops the module left out: unchecked in its loop view, open or closed, or by the settings.
    std::vector<LoopRange> ExcludedLoops() const;
    // The module's analysis as the command line reads it, the loops judged; none before an analysis.
    std::optional<AnalysisOutcome> ReadJudgedAnalysis();
    // The analysis may have changed: its note and the chart's marks are read again once the messages
    // waiting have been handled.
    void AnalysisMayHaveChanged();
    // Reads the analysis into the status line's note and the chart's marks.
    void ReadAnalysisNote();

    ModuleHost& mModule;
    std::unique_ptr<MenuBar> mMenuBar;
    std::unique_ptr<Workspace> mWorkspace;
    std::unique_ptr<StatusLine> mStatus;
    std::unique_ptr<Session> mSession;
    std::unique_ptr<ChildFrame> mChartFrame;
    std::unique_ptr<Chart> mChart;
    std::vector<std::unique_ptr<ModuleView>> mViews;
    std::unique_ptr<ModuleView> mPanel;
    std::unique_ptr<ChildFrame> mDataPadFrame;
    std::unique_ptr<DataPadWindow> mDataPad;
    std::unique_ptr<MacroRecording> mMacro;
    ChildFrame* mActive = nullptr;
    std::u16string mAnalysisNote; // what the status line says of the analysis (analysisNote)
    std::u16string mHelpNote;     // the help topic last asked for (HelpNote)
    // What the settings opened with the recording did that is no warning (the loops they leave out),
    // said on the status line while the settings stand as opened.
    std::u16string mSettingsNote;
    // The refusal of the last macro run, when a box of the module has given its reason already.
    std::u16string mMacroNote;
    KeptAnalysis mNoteAnalysis;   // the analysis the note was last made of
    PressureBeatsMemo mNoteBeats; // the pressure's beats over the stretch it analysed
    bool mAnalysisNotePending = false;
    bool mReadingAnalysis = false;
    // Settings were accepted while the device sampled and nothing is analysed since: the module analysed
    // none, saved or not.
    bool mSettingsWhileSampling = false;
    bool mStatusShown = true;
    std::optional<DeviceSpec> mDevice; // the device of the open recording
    DeviceSpec mLastDevice;            // what File > Sampling... offers first
    std::unique_ptr<RecordingFollower> mFollower;
    bool mRecordingChanged = false; // samples arrived or were deleted since the recording was opened or saved
    bool mChannelsRenamed = false;  // a channel was renamed since then
    std::u16string mLeftOut;        // what the last Save Recording As left out of its file, and why
    ULONGLONG mNoteReadWhileSampling = 0; // when the note was last read again while sampling (ms)
    int mCascade = 0;
    bool mTiled = false; // the frames lie as Tile laid them
};

} // namespace Vantrel
