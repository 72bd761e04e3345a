// The main window's menus and what their commands do.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/desktop/Chart.h"
#include "host/desktop/ChildFrame.h"
#include "host/desktop/HostDialogs.h"
#include "host/desktop/MainWindow.h"
#include "host/desktop/MenuBar.h"
#include "host/desktop/ModuleView.h"
#include "host/desktop/SelfTestDialog.h"
#include "host/desktop/Session.h"
#include "host/desktop/StatusLine.h"
#include "host/files/FileError.h"
#include "host/framework/Framework.h"
#include "host/framework/HostApplication.h"
#include "host/recording/DelimitedExport.h"
#include "host/session/AnalysisReader.h"
#include "host/session/KeptLeftOut.h"
#include "host/session/ModuleHost.h"
#include "host/session/RecordingFile.h"
#include "host/session/SettingsChannels.h"
#include "host/session/TableText.h"
#include "platform/user/commdlg_api.h"
#include "platform/user/dialog_api.h"
#include "platform/user/input_api.h"
#include "platform/user/menu_api.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/user.h"
#include "platform/vantrel/HostCommands.h"
#include "platform/win32/utf.h"

namespace Vantrel {

namespace {

constexpr int kFileMenu = 0, kEditMenu = 1, kViewMenu = 2, kModuleMenu = 3, kWindowMenu = 4, kMacroMenu = 5,
              kHelpMenu = 6;
// The bits of a menu item's state the module sets while a command is offered in the workflow's step.
constexpr WORD kOfferedBits = 0x000A;
// The flag of a menu entry whose command fills a sub-menu of its own.
constexpr WORD kPopupEntry = 0x0200;
// The host's copy command, which views answer.

UINT Grey(bool enabled) {
    return enabled ? MF_ENABLED : MF_GRAYED;
}

} // namespace

void MainWindow::Failed(const std::u16string& what, const std::string& why) {
    MessageBoxW(Handle(), win32::Utf8ToUtf16(why).c_str(), what.c_str(), MB_OK | MB_ICONERROR);
}

void MainWindow::ShowMenu(int index, POINT at) {
    // While a modal dialog runs the menus wait for it: their commands close or open what it shows.
    if (!IsWindowEnabled(Handle()))
        return;
    std::vector<std::pair<UINT, HMENU>> popups; // the module's sub-menus: their command, the menu
    HMENU menu = BuildMenu(index, popups);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, 0, Handle(), nullptr));
    // A dialog the command opens shows the bar without the menu's title pressed.
    mMenuBar->Release();
    if (chosen != 0)
        Command(chosen, popups);
    DestroyMenu(menu);
}

HMENU MainWindow::BuildMenu(int index, std::vector<std::pair<UINT, HMENU>>& popups) {
    const bool open = mSession != nullptr;
    HMENU menu = CreatePopupMenu();
    switch (index) {
    case kFileMenu:
        AppendMenuW(menu, MF_STRING, kOpenRecording, u"&Open Recording...");
        AppendMenuW(menu, MF_STRING | Grey(open && !Sampling()), kOpenSettings, u"Open &Settings...");
        AppendMenuW(menu, MF_STRING | Grey(open), kSaveSettings, u"S&ave Settings...");
        AppendMenuW(menu, MF_STRING | Grey(open && !Sampling()), kNewSettings, u"&New Settings");
        AppendMenuW(menu, MF_STRING | Grey(open), kExportTable, u"&Export Table...");
        AppendSamplingItems(menu);
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendOutputCommands(menu, ActiveView());
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | Grey(open), kCloseRecording, u"&Close");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kExit, u"E&xit");
        break;
    case kEditMenu:
        AppendViewCommands(menu, ActiveView());
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | Grey(mSession && mSession->Document().canDeleteSelection()),
                    kDeleteSelection, u"&Delete Selection");
        break;
    case kViewMenu:
        AppendMenuW(menu, MF_STRING | Grey(open), kZoomIn, u"Zoom &In\t+");
        AppendMenuW(menu, MF_STRING | Grey(open), kZoomOut, u"Zoom &Out\t-");
        AppendMenuW(menu, MF_STRING | Grey(open), kWholeRecording, u"&Whole Recording");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | (mStatusShown ? MF_CHECKED : MF_UNCHECKED), kStatusLine,
                    u"&Status Line");
        AppendMenuW(menu, MF_STRING, kDataPadCommand, u"&Data Pad");
        AppendMenuW(menu, MF_STRING | Grey(open), kAnalysisManager, u"&Analysis Manager...");
        AppendMenuW(menu, MF_STRING | Grey(open && !Sampling()), kRecalculate, u"&Recalculate Channels");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendGridMenu(menu);
        break;
    case kModuleMenu:
        DestroyMenu(menu);
        return ModuleMenu(popups);
    case kWindowMenu: {
        const std::vector<ChildFrame*> frames = WindowList();
        AppendMenuW(menu, MF_STRING | Grey(!frames.empty()), kTile, u"&Tile");
        AppendMenuW(menu, MF_STRING | Grey(!frames.empty()), kCascade, u"&Cascade");
        if (!frames.empty())
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const bool hidden = !IsWindowVisible(frames[i]->Handle());
            const std::u16string text = u"&" + win32::Utf8ToUtf16(std::to_string(i + 1)) + u" " +
                                        frames[i]->Title() +
                                        (hidden ? u" (hidden by the workflow's step)" : u"");
            AppendMenuW(menu, MF_STRING | (frames[i] == mActive ? MF_CHECKED : MF_UNCHECKED),
                        kFirstWindow + static_cast<UINT>(i), text.c_str());
        }
        break;
    }
    case kMacroMenu:
        AppendMenuW(menu, MF_STRING | Grey(open && !mMacro), kRecordMacro, u"&Record");
        AppendMenuW(menu, MF_STRING | Grey(mMacro != nullptr), kStopMacro, u"&Stop Recording...");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | Grey(open && !mMacro), kRunMacro, u"R&un...");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kMacroCommands, u"&Commands...");
        break;
    case kHelpMenu:
        AppendMenuW(menu, MF_STRING, kSelfTests, u"Run &Self-Tests...");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, kAbout, u"&About Vantrel...");
        break;
    default:
        break;
    }
    return menu;
}

// The module's menu as it built it through the command service: its entries in order, each with the
// text, the enabled state and the check mark its enabler gives; an entry whose command the workflow's
// step does not offer is greyed; a separator between groups.
HMENU MainWindow::ModuleMenu(std::vector<std::pair<UINT, HMENU>>& popups) {
    HMENU menu = CreatePopupMenu();
    CommandUIService& commands = mModule.framework().CommandUI();
    bool separate = false;
    for (const MenuItem& item : commands.Items()) {
        // The views' commands announced for the Edit menu go there only (MainOutput.cpp).
        if (item.slot != 8 || item.path.starts_with(u"Edit|"))
            continue;
        if (item.path.ends_with(u"|-")) {
            separate = GetMenuItemCount(menu) > 0;
            continue;
        }
        if (item.commandId == 0)
            continue;
        if (separate)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        separate = false;
        const CommandUpdate update = commands.Update(item.commandId);
        const CommandState* state = commands.Item(item.commandId);
        const bool offered = state == nullptr || !state->stateSet || (state->stateBits & kOfferedBits) != 0;
        const bool enabled = mSession != nullptr && update.enabled.value_or(true) && offered;
        const std::u16string text = update.text.value_or(item.text);
        UINT flags = MF_STRING | Grey(enabled) | (update.checked.value_or(false) ? MF_CHECKED : MF_UNCHECKED);
        if ((item.flags & kPopupEntry) != 0) {
            HMENU popup = CreatePopupMenu();
            if (enabled && commands.FillPopup(item.commandId, popup)) {
                popups.emplace_back(item.commandId, popup);
                AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text.c_str());
                continue;
            }
            DestroyMenu(popup);
            flags = MF_STRING | MF_GRAYED;
        }
        AppendMenuW(menu, flags, item.commandId, text.c_str());
        if (HBITMAP image = commands.ItemImage(item))
            SetMenuItemBitmaps(menu, item.commandId, MF_BYCOMMAND, image, image);
    }
    return menu;
}

// The grid the module's previews draw behind their traces (the Settings preview, the sampling step's),
// from the document's display settings; taken by a preview as it opens.
void MainWindow::AppendGridMenu(HMENU menu) {
    const bool open = mSession != nullptr;
    const DocumentDisplay display = open ? mSession->Document().colours().display() : DocumentDisplay{};
    const UINT shown = display.gridShown == 0         ? kGridNone
                       : display.dotsAtCrossings != 0 ? kGridDots
                                                      : kGridLines;
    HMENU grid = CreatePopupMenu();
    for (const auto& [id, text] :
         {std::pair{kGridLines, u"&Dotted Lines"}, std::pair{kGridDots, u"Dots at &Crossings"},
          std::pair{kGridNone, u"&None"}})
        AppendMenuW(grid, MF_STRING | (id == shown ? MF_CHECKED : MF_UNCHECKED), id, text);
    AppendMenuW(menu, MF_STRING | MF_POPUP | Grey(open), reinterpret_cast<UINT_PTR>(grid), u"Preview &Grid");
}

void MainWindow::ChooseGrid(UINT id) {
    if (!mSession)
        return;
    DocumentColours& colours = mSession->Document().colours();
    DocumentDisplay display = colours.display();
    display.gridShown = id != kGridNone ? 1 : 0;
    display.dotsAtCrossings = id == kGridDots ? 1 : 0;
    colours.setDisplay(display);
}

void MainWindow::Command(UINT id, const std::vector<std::pair<UINT, HMENU>>& popups) {
    if (SamplingCommand(id) || RunViewCommand(id))
        return;
    switch (id) {
    case kOpenRecording:
        OpenRecordingFile();
        return;
    case kOpenSettings:
        OpenSettingsFile();
        return;
    case kSaveSettings:
        SaveSettingsFile();
        return;
    case kNewSettings:
        NewSettings();
        return;
    case kExportTable:
        ExportTable();
        return;
    case kCloseRecording:
        if (MaySetAside())
            Close();
        return;
    case kExit:
        PostMessageW(Handle(), WM_CLOSE, 0, 0);
        return;
    case kZoomIn:
    case kZoomOut:
    case kWholeRecording:
        if (mChart)
            id == kZoomIn ? mChart->ZoomIn() : id == kZoomOut ? mChart->ZoomOut() : mChart->ShowAll();
        return;
    case kStatusLine:
        mStatusShown = !mStatusShown;
        Layout();
        return;
    case kAnalysisManager:
        analysisManagerAsked();
        return;
    case kGridLines:
    case kGridDots:
    case kGridNone:
        ChooseGrid(id);
        return;
    case kDeleteSelection:
        DeleteSelection();
        return;
    case kRecalculate:
        if (mSession && mSession->Document().recalculate()) {
            if (mChart)
                mChart->Refresh();
            AnalysisMayHaveChanged();
        }
        return;
    case kTile:
        Tile();
        return;
    case kCascade:
        Cascade();
        return;
    case kAbout:
        About();
        return;
    case kSelfTests:
        RunSelfTestsDialog(Handle(), mModule.selfTests());
        return;
    case kRecordMacro:
        RecordMacro();
        return;
    case kStopMacro:
        StopMacro();
        return;
    case kMacroCommands:
        ShowMacroCommands();
        return;
    case kRunMacro:
        RunMacroFile();
        return;
    default:
        break;
    }
    if (id >= kFirstWindow && id < kAbout) {
        const std::vector<ChildFrame*> frames = WindowList();
        if (id - kFirstWindow < frames.size()) {
            ShowWindow(frames[id - kFirstWindow]->Handle(), SW_SHOW);
            Activate(frames[id - kFirstWindow]);
        }
        return;
    }
    // A command of the module: an entry of one of its sub-menus runs through that sub-menu's command.
    CommandUIService& commands = mModule.framework().CommandUI();
    for (const auto& [command, popup] : popups)
        if (GetMenuState(popup, id, MF_BYCOMMAND) != 0xFFFFFFFFu) {
            commands.RunPopup(command, popup, id);
            NoteSettingsWhileSampling();
            return;
        }
    if (commands.Update(id).text == u"&Analyze Selection" && !AskToAnalyzeWithoutSelection())
        return;
    commands.Execute(id);
    NoteSettingsWhileSampling();
    UpdateStatus();
}

// Settings the module took while the device samples analyse nothing until they are accepted again.
void MainWindow::NoteSettingsWhileSampling() {
    if (mSession && Sampling() && mSession->Document().settingsChanged())
        mSettingsWhileSampling = true;
}

// Analyze Selection with nothing selected says so, and offers the whole recording as the selection.
bool MainWindow::AskToAnalyzeWithoutSelection() {
    if (!mSession || mSession->Document().selection())
        return true;
    const Recording& recording = mSession->GetRecording();
    if (recording.recordCount() == 0)
        return true;
    if (MessageBoxW(Handle(),
                    u"Nothing is selected on the Strev View: drag across the chart to select the stretch to "
                    u"analyze.\n\nAnalyze the whole recording instead?",
                    u"Analyze Selection", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const std::int32_t last = recording.recordCount() - 1;
    mSession->Document().setSelection(
        std::make_pair(HostTickPosition{0, 0},
                       HostTickPosition{last, static_cast<LONG>(recording.record(last).tickCount())}));
    mSession->Document().notifySelectionChanged();
    return true;
}

void MainWindow::OpenRecordingFile() {
    const auto path = AskForFile(
        Handle(), false, u"Open Recording",
        FileFilter({u"Recordings (*.csv;*.tsv;*.txt)", u"*.csv;*.tsv;*.txt", u"All files", u"*"}), u"csv");
    if (!path || !MaySetAside())
        return;
    try {
        std::string notice;
        Open(*path, readRecordingFile(*path, 0.0, &notice));
        SayLeftOut(*path, std::move(notice));
    } catch (const std::runtime_error& error) {
        Failed(u"Open Recording", error.what());
    }
}

// File > New Settings: the module's settings start anew on the recording open, as a new document's do:
// every step model back to its defaults and the loops of the settings before gone. The recording, its
// device and computed channels stay. Settings not saved are asked about first.
void MainWindow::NewSettings() {
    if (!mSession || Sampling() || !MayReplaceSettings() || !mSession->Document().startSettingsAnew())
        return;
    RunAnalysisQueue();
    if (mChart)
        mChart->Refresh();
    AnalysisMayHaveChanged();
}

// File > Open Settings...: the recording opens again with the settings of a file. Settings not saved
// are asked about before the file is read (a save may write that very file); samples not saved stay
// unsaved, and File > Close asks for them still; a device samples on into the recording opened again.
// Not while sampling: the recording opens again.
void MainWindow::OpenSettingsFile() {
    if (!mSession || Sampling())
        return;
    const auto path = AskForFile(Handle(), false, u"Open Settings",
                                 FileFilter({u"Settings (*.vset)", u"*.vset", u"All files", u"*"}), u"vset");
    if (!path || !MayReplaceSettings())
        return;
    KeptSettings settings;
    try {
        settings = readSettingsFile(*path);
    } catch (const SettingsFileError& error) {
        Failed(u"Open Settings", error.what());
        return;
    }
    // Settings the recording's channels cannot take leave the recording and its settings as they are.
    if (settings.channels)
        if (const std::optional<std::string> unfit =
                keptChannelUnfit(mSession->GetRecording(), *settings.channels)) {
            Failed(u"Open Settings",
                   mSession->Path().filename().string() + ": " + *unfit + ": the settings are not opened");
            return;
        }
    // The recording opens again with the module's document made from the settings.
    const std::filesystem::path recordingPath = mSession->Path();
    const std::optional<std::filesystem::path> recordingFile = mSession->File();
    const bool recordingChanged = mRecordingChanged, channelsRenamed = mChannelsRenamed;
    const std::optional<DeviceSpec> device = mDevice;
    auto feed = device ? mSession->Document().takeDevice() : std::nullopt;
    CloseWindowsOfRecording();
    Recording recording = mSession->Close();
    mSession.reset();
    Open(recordingPath, std::move(recording), settings, *path);
    if (feed) {
        mSession->Document().setDevice(std::move(feed->first), feed->second);
        mDevice = device;
    }
    mSession->SetFile(recordingFile);
    mRecordingChanged = recordingChanged;
    mChannelsRenamed = channelsRenamed;
    mSession->SetSettingsFile(*path);
    UpdateStatus();
}

void MainWindow::SaveSettingsFile() {
    if (!mSession)
        return;
    const auto path = AskForFile(
        Handle(), true, u"Save Settings", FileFilter({u"Settings (*.vset)", u"*.vset", u"All files", u"*"}),
        u"vset", mSession->SettingsFile().value_or(std::filesystem::path()), OutputKind::Settings);
    if (!path)
        return;
    const std::optional<SettingsStreams> streams = mSession->Settings();
    if (!streams) {
        Failed(u"Save Settings", "The module's document did not save its settings.");
        return;
    }
    KeptSettings settings{*streams, std::nullopt, mSession->Document().computed().kept()};
    try {
        const AnalysisOutcome analysis =
            readAnalysis(mModule, mSession->Document(), mSession->GetRecording(), {});
        settings.channels = keptChannelsOf(mSession->GetRecording(), analysis.channels);
        // The loops left out and the stretch analysed belong to this recording.
        if (!ExcludedLoops().empty() || analysis.region)
            settings.recordingMark = recordingMark(mSession->GetRecording(), analysis.channels);
    } catch (const std::exception&) {
        // Not analysed yet: the settings keep no channels.
    }
    try {
        mModule.application().Outputs().Write(*path, settingsFileText(settings), OutputKind::Settings);
    } catch (const FileError& error) {
        // Nothing is kept: the settings stay unsaved, and File > Exit asks again.
        mSession->Document().settingsNotKept();
        Failed(u"Save Settings", error.what());
        return;
    }
    mSession->Document().settingsKept();
    mSession->SetSettingsFile(*path);
}

void MainWindow::ExportTable() {
    if (!mSession)
        return;
    const std::optional<AnalysisOutcome> analysis = ReadJudgedAnalysis();
    if (!analysis) {
        Failed(u"Export Table",
               "There are no loops to export: analyse the recording first (Tarvik > Analyze).");
        return;
    }
    if (analysis->table.rows.empty()) {
        // Nothing is written, as the command line writes no table without loops: the status line's
        // note says why there are none.
        if (mAnalysisNotePending)
            ReadAnalysisNote();
        constexpr std::string_view kNoLoops = "No loops: ";
        const std::string note = win32::Utf16ToUtf8(mAnalysisNote);
        Failed(u"Export Table", "There are no loops to export: " +
                                    (note.starts_with(kNoLoops) ? note.substr(kNoLoops.size())
                                                                : std::string("the analysis found none")));
        return;
    }
    const auto file = AskForTableFile(Handle(), u"Export Table");
    if (!file)
        return;
    try {
        mModule.application().Outputs().Write(
            file->path, formatLoopTable(analysis->table, file->csv ? TableFormat::Csv : TableFormat::Tsv));
    } catch (const FileError& error) {
        Failed(u"Export Table", error.what());
    }
}

// The recording as delimited text, which File > Open Recording reads back as the same records. A record
// without samples (sampling stopped before its first came, or none came yet) has nothing to write: it
// is left out, and the status line says so.
void MainWindow::SaveRecordingAs() {
    if (!mSession || mSession->GetRecording().recordCount() == 0)
        return;
    const auto path = AskForFile(
        Handle(), true, u"Save Recording As",
        FileFilter({u"Comma-separated text (*.csv)", u"*.csv", u"Tab-separated text (*.tsv)", u"*.tsv"}),
        u"csv", mSession->File().value_or(std::filesystem::path()), OutputKind::Recording);
    if (!path)
        return;
    ExportOptions options;
    if (path->extension() == ".tsv")
        options.delimiter = Delimiter::Tab;
    const Recording& recording = mSession->GetRecording();
    try {
        mModule.application().Outputs().Write(*path, exportDelimitedSamples(recording, options),
                                              OutputKind::Recording);
    } catch (const std::exception& error) {
        Failed(u"Save Recording As", error.what());
        return;
    }
    std::string empty; // "3", "2, 5"
    int emptyCount = 0;
    for (std::int32_t r = 0; r < recording.recordCount(); ++r)
        if (recording.record(r).tickCount() == 0)
            empty += (emptyCount++ > 0 ? ", " : "") + std::to_string(r + 1);
    mLeftOut = emptyCount == 0
                   ? std::u16string()
                   : win32::Utf8ToUtf16((emptyCount == 1 ? "record " : "records ") + empty + " not in " +
                                        path->filename().string() + ": it held no samples");
    mSession->SetPath(*path);
    mRecordingChanged = false;
    mChannelsRenamed = false;
    if (mChartFrame)
        mChartFrame->SetTitle(ChartTitle());
    // The module's views titled with the document's name follow it, as the chart does.
    if (mPanel)
        mPanel->FollowViewTitle();
    for (const auto& view : mViews)
        view->FollowViewTitle();
    UpdateTitle();
    UpdateStatus();
}

void MainWindow::About() {
    std::u16string text = u"Vantrel, the host of the pressure-volume analysis module.\n";
    const std::u16string module = mModule.application().ModuleText();
    if (!module.empty())
        text += u"\n" + module;
    MessageBoxW(Handle(), text.c_str(), u"About Vantrel", MB_OK | MB_ICONINFORMATION);
}

// The zoom keys act on the chart under the pointer, as the wheel does, unless the focus edits text.
bool MainWindow::ZoomShortcut(const MSG& message) {
    const int key = static_cast<int>(message.wParam);
    const bool in = key == VK_ADD || key == VK_OEM_PLUS, out = key == VK_SUBTRACT || key == VK_OEM_MINUS;
    if ((!in && !out) || !mChart || message.hwnd == mChart->Handle() ||
        (GetKeyState(VK_CONTROL) & 0x8000) != 0)
        return false;
    const LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam, 0);
    if ((code & (DLGC_HASSETSEL | DLGC_WANTMESSAGE)) != 0)
        return false;
    POINT pointer{};
    GetCursorPos(&pointer);
    HWND under = WindowFromPoint(pointer);
    if (under != mChart->Handle() && !IsChild(mChart->Handle(), under))
        return false;
    in ? mChart->ZoomIn() : mChart->ZoomOut();
    return true;
}

// The menu bar's keys: Alt with a title's letter opens that menu, F10 the first.
bool MainWindow::PreTranslate(MSG& message) {
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (message.message == WM_KEYDOWN && IsWindowEnabled(Handle())) {
        if (control && (message.wParam == 'C' || message.wParam == 'A'))
            return EditShortcut(message.hwnd, message.wParam == 'C' ? kViewCopy : kViewSelectAll);
        if (ZoomShortcut(message))
            return true;
    }
    if (message.message != WM_SYSKEYDOWN || !IsWindow(Handle()) || !IsWindowEnabled(Handle()))
        return false;
    const int key = static_cast<int>(message.wParam);
    if (key == VK_F10) {
        mMenuBar->Open(0);
        return true;
    }
    const int title = key >= 'A' && key <= 'Z' ? mMenuBar->TitleOfMnemonic(static_cast<char16_t>(key)) : -1;
    if (title < 0)
        return false;
    mMenuBar->Open(title);
    return true;
}

} // namespace Vantrel
