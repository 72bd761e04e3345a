// The module's menu, the enablers of its commands and the refresh of command
// states that follows the workflow step, and the commands that open views and
// the set-up and workflow-mode dialogs.

#include "document/TarvikDocument.h"

#include <array>
#include <optional>

#include "core/MsgData.h"
#include "core/ResourceStrings.h"
#include "document/DocumentUi.h"
#include "module/HostCommands.h"
#include "module/HostServices.h"
#include "module/ModuleInstance.h"
#include "module/SendDocMessage.h"
#include "platform/user/menu_api.h"
#include "platform/user/window_api.h"
#include "platform/vantrel/HostViews.h"
#include "platform/vantrel/IHostViewService.h"
#include "workflow/ChannelQueries.h"
#include "workflow/ModelClassObjects.h"
#include "workflow/ModelParamAccess.h"
#include "workflow/WorkflowSteps.h"

namespace Tarvik {

namespace {

// One entry of the module's menu after its top menu. Separators and submenus have no command; a keyed
// entry has an image (a PNG of the module) and the host's flags.
struct MenuEntry {
    const char16_t* path;
    std::optional<DocMsg> command;
    UINT text;
    WORD image; // 0: not keyed
    WORD flags;
};

// clang-format off
constexpr MenuEntry kMenu[] = {
    {u"Tarvik^EXTENSION|", {}, 2010, 0, 0},
    {u"Tarvik|Workflow", DocMsg::WorkflowCommand, 2160, 0, 2},
    {u"Tarvik|-", {}, 0, 0, 0},
    {u"Tarvik|Settings...", DocMsg::SettingsCommand, 2020, 114, 10},
    {u"Tarvik|-", {}, 0, 0, 0},
    {u"Tarvik^EXTENSION|TarvikA^VIEWS", DocMsg::OpenLoopViewCommand, 2030, 117, 10},
    {u"Tarvik^EXTENSION|TarvikPlots^VIEWS", DocMsg::PlotsMenuCommand, 2150, 120, 0x208},
    {u"Tarvik^EXTENSION|TarvikH^VIEWS", DocMsg::OpenTableViewCommand, 2050, 115, 10},
    {u"Tarvik|-", {}, 0, 0, 0},
    {u"Tarvik^EXTENSION|TarvikSaline^CALIBRATIONS", DocMsg::OpenSalineViewCommand, 2110, 116, 2},
    {u"Tarvik^EXTENSION|TavrikCuvette^CALIBRATIONS", DocMsg::OpenCuvetteViewCommand, 140, 116, 2},
    {u"Tarvik|-", {}, 0, 0, 0},
    {u"Tarvik^EXTENSION|TarvikPRSW^PLOTS", DocMsg::OpenPrswPlotCommand, 2040, 116, 2},
    {u"Tarvik^EXTENSION|TarvikdPdT^PLOTS", DocMsg::OpenDpdtPlotCommand, 2120, 116, 2},
    {u"Tarvik^EXTENSION|TarvikPvaEdv^PLOTS", DocMsg::OpenPvaEdvPlotCommand, 2130, 116, 2},
    {u"Tarvik^EXTENSION|TarvikPvaEsp^PLOTS", DocMsg::OpenPvaEspPlotCommand, 2140, 116, 2},
    {u"Tarvik|-", {}, 0, 0, 0},
    {u"Tarvik|Show Loop Markers^ONLINE", DocMsg::ShowLoopMarkersCommand, 2070, 0, 2},
    {u"Tarvik|Online Mode^ONLINE", DocMsg::OnlineModeCommand, 2080, 0, 2},
    {u"Tarvik|-", {}, 0, 0, 0},
    {u"Tarvik|Reselect^ANALYZE", DocMsg::ReselectCommand, 2090, 0, 2},
    {u"Tarvik|Clear Analysis^ANALYZE", DocMsg::ClearAnalysisCommand, 2100, 0, 2},
    {u"Tarvik|Analyze^ANALYZE", DocMsg::AnalyzeCommand, 2060, 112, 10},
    {u"Tarvik|-", {}, 0, 0, 0},
    {u"Tarvik|Workflow Mode...", DocMsg::WorkflowModeCommand, 2170, 0, 2},
};
// clang-format on

// State bits of a host menu item: the command is offered in the current step (8), the view command is
// (2).
constexpr WORD kStepBit = 8;
constexpr WORD kViewStepBit = 2;

VARIANT_BOOL Bool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// Sends the host one message about a view: its parameter block starts with the view's kind.
template <class Record>
void SendViewMessage(TarvikDocument& document, Record record, DWORD flags, DWORD targetId = 0) {
    SendDocMessageTo(record, document, document.Target(), targetId, flags);
}

// The position and size of a floating view centred in the host's data window.
RECT CentredRect(HWND window, LONG width, LONG height) {
    RECT client{0, 0, 0, 0};
    if (window != nullptr)
        GetClientRect(window, &client);
    const LONG left = (client.right - width) / 2, top = (client.bottom - height) / 2;
    return RECT{left, top, left + width, top + height};
}

} // namespace

void TarvikDocument::AddMenuCommands(ICAFCommand* command) {
    static const Ovo::String kKey(u"Tarvik");
    AddHostTopMenu(Ovo::String(u"Tarvik"), kKey);
    const WORD space = MessageSpace(TarvikDocumentGUID);
    for (const MenuEntry& entry : kMenu) {
        const DWORD id = entry.command && space != 0 ? MakeMessageId(space, DocMsgNumber(*entry.command)) : 0;
        AddHostMenuEntry(command, ModuleInstance(), Ovo::String(entry.path), id, entry.text,
                         entry.image != 0 ? &kKey : nullptr, entry.image, entry.flags);
    }
}

// --- Enablers -------------------------------------------------------------------------------------

void TarvikDocument::EnableSettings(ICommandState& state) {
    LONG locked = 1;
    IHostDocObject* host = HostChildDocument();
    state.SetEnabled(Bool(host != nullptr && SUCCEEDED(host->GetEditLock(0, &locked)) && locked == 0));
}

void TarvikDocument::EnableWorkflowMode(ICommandState& state) {
    state.SetEnabled(Bool(!IsHostBusy()));
}

void TarvikDocument::EnableWorkflow(ICommandState& state) {
    state.SetEnabled(Bool(GetModelParam<ModelParam::WorkflowInUse>(FindModel())));
}

void TarvikDocument::EnableViewGroup(ICommandState& state) {
    state.SetEnabled(VARIANT_TRUE);
}

void TarvikDocument::EnableShowLoopMarkers(ICommandState& state) {
    state.SetEnabled(Bool(!IsHostBusy()));
    state.SetCheck(GetModelParam<ModelParam::ShowLoopMarkers>(FindModel()) ? 1 : 0, 3);
}

void TarvikDocument::EnableOnlineMode(ICommandState& state) {
    state.SetEnabled(Bool(!IsHostBusy()));
    state.SetCheck(GetModelParam<ModelParam::OnlineAnalysis>(FindModel()) ? 1 : 0, 3);
}

void TarvikDocument::RefreshCommandStates() {
    const auto update = [this](TarvikMessageId command, WORD bit) {
        const ComPtr<ICommandState> item = FindHostCommandItem(command);
        if (!item)
            return;
        if (IsCommandAllowedInStep(*this, command))
            item->ModifyState(bit, 0);
        else
            item->ModifyState(0, bit);
    };
    for (const TarvikMessageId command :
         {DocMsgId<DocMsg::OpenTableViewCommand>(), DocMsgId<DocMsg::AnalyzeCommand>(),
          DocMsgId<DocMsg::PlotsMenuCommand>()})
        update(command, kStepBit);
    for (const TarvikMessageId command :
         {DocMsgId<DocMsg::OpenPrswPlotCommand>(), DocMsgId<DocMsg::OpenDpdtPlotCommand>(),
          DocMsgId<DocMsg::OpenPvaEdvPlotCommand>(), DocMsgId<DocMsg::OpenPvaEspPlotCommand>(),
          DocMsgId<DocMsg::OpenSalineViewCommand>(), DocMsgId<DocMsg::OpenCuvetteViewCommand>()})
        update(command, kViewStepBit);
    NotifyHostCommandStatesChanged();
}

// --- Views ----------------------------------------------------------------------------------------

// With the workflow in use and "Automatically tile views" checked, the host tiles the views again
// once the view is open.
void TarvikDocument::OpenView(TarvikMessageId kind) {
    constexpr DWORD kOpenViewFlags = 4, kTileTarget = 0x100000;
    SendViewMessage(*this, Ovo::MakeMsgData1<std::uint32_t>(kOpenViewMessage, kind), kOpenViewFlags);
    if (GetModelParam<ModelParam::WorkflowInUse>(FindModel()) &&
        GetModelParam<ModelParam::AutoTileViews>(GetModel(kWorkflowViewModel)))
        SendViewMessage(*this, Ovo::MsgData0{kTileViewsMessage, 0}, 0, kTileTarget);
}

void TarvikDocument::OnOpenTableView() {
    OpenView(DocMsgId<DocMsg::HemoTableView>());
}

void TarvikDocument::OnOpenLoopView() {
    OpenView(DocMsgId<DocMsg::LoopView>());
}

void TarvikDocument::OnOpenPRSWPlot() {
    OpenView(DocMsgId<DocMsg::PrswPlotView>());
}

void TarvikDocument::OnOpenDpdtPlot() {
    OpenView(DocMsgId<DocMsg::DpdtMaxEdvPlotView>());
}

void TarvikDocument::OnOpenPvaEdvPlot() {
    OpenView(DocMsgId<DocMsg::PvaEdvPlotView>());
}

void TarvikDocument::OnOpenPvaEspPlot() {
    OpenView(DocMsgId<DocMsg::PvaEspPlotView>());
}

void TarvikDocument::OnOpenCuvetteView() {
    OpenView(DocMsgId<DocMsg::CuvetteCalibrationView>());
}

void TarvikDocument::PlaceView(TarvikMessageId kind, const RECT& rect, DWORD flags, DWORD targetId) {
    ViewPlacementBlock block;
    block.kind = kind;
    block.left = rect.left;
    block.top = rect.top;
    block.right = rect.right;
    block.bottom = rect.bottom;
    SendDocMessageBlock(kPlaceViewMessage, flags, &block, *this, Target(), nullptr, targetId);
}

HWND TarvikDocument::HostDataWindow() {
    HWND window = nullptr;
    const auto data = QueryInterfacePtr<IHostDataWindow>(HostDocumentObject(), IID_IHostDataWindow);
    if (data)
        data->GetWindow(&window);
    return window;
}

// A saline calibration view that is not open yet floats, 450 pixels square, centred in the data window.
void TarvikDocument::OnOpenSalineView() {
    constexpr LONG kSize = 450;
    constexpr DWORD kPlaceFlags = 0x814, kPlaceTarget = 0x100029;
    const TarvikMessageId kind = DocMsgId<DocMsg::SalineCalibrationView>();
    ComPtr<IUnknown> existing;
    OpenHostViewOfClass(kHostViewClassCode, kind, 0, existing.Put());
    if (!existing)
        PlaceView(kind, CentredRect(HostDataWindow(), kSize, kSize), kPlaceFlags, kPlaceTarget);
    OpenView(kind);
}

void TarvikDocument::OpenWorkflowPanel() {
    constexpr DWORD kPanelFlags = 0x14, kPanelTarget = 0x100020;
    SendViewMessage(
        *this, Ovo::MakeMsgData1<std::uint32_t>(kOpenPanelMessage, DocMsgId<DocMsg::WorkflowPanelView>()), 0);
    SendViewMessage(
        *this, Ovo::MakeMsgData1<std::uint32_t>(kPanelActionMessage, DocMsgId<DocMsg::WorkflowPanelView>()),
        kPanelFlags, kPanelTarget);
}

void TarvikDocument::OnWorkflow() {
    constexpr DWORD kTileTarget = 0x100000;
    OpenWorkflowPanel();
    if (GetModelParam<ModelParam::AutoTileViews>(GetModel(kWorkflowViewModel)))
        SendViewMessage(*this, Ovo::MsgData0{kTileViewsMessage, 0}, 0, kTileTarget);
}

// --- Dialogs --------------------------------------------------------------------------------------

void TarvikDocument::OnSettings() {
    OnOpenSettings();
}

// The set-up dialog edits a suspended copy of the set-up model; OK copies it back, commits, analyses
// with the new set-up and marks the settings to be saved.
HRESULT TarvikDocument::OnOpenSettings() {
    const DocumentUi& ui = GetDocumentUi();
    const ModelPtr setup = FindModel();
    if (ui.runSetupDialog == nullptr || !setup)
        return S_OK;
    const ModelPtr copy = MakeModelSharedPtr(CreateRegisteredObject(kSetupModel, this));
    if (!copy)
        return S_OK;
    copy->CopyStateFrom(setup.get());
    copy->SetSuspended(true);
    if (ui.runSetupDialog(HostDataWindow(), *this, copy) != 1)
        return S_OK;
    // The host keeps its other tasks off the document while the new set-up is applied.
    ComPtr<IUnknown> hold;
    ComPtr<IHostDocState> state;
    if (IHostDocObject* host = HostChildDocument();
        host != nullptr && SUCCEEDED(host->GetState(state.Put())) && state)
        state->HoldState(0, hold.Put());
    setup->CopyStateFrom(copy.get());
    WithoutRerun([&] { setup->CommitChange(); });
    ReregisterOnlineSink();
    mEcgSourceLost = 0;
    const bool analysed = AnalyzeNow();
    // The accepted set-up is the document's settings now: stored settings are never read over it.
    if (!mLoading) {
        mSettingsLoaded = true;
        MarkSettingsDirty();
    }
    // An analysis the user cancelled is not run again.
    if (analysed && !mBusy && !mRerunning)
        AskRerun();
    return S_OK;
}

void TarvikDocument::OnWorkflowMode() {
    const DocumentUi& ui = GetDocumentUi();
    const ModelPtr setup = FindModel();
    if (ui.runWorkflowModeDialog == nullptr || !setup)
        return;
    const bool wasInUse = GetModelParam<ModelParam::WorkflowInUse>(setup);
    bool inUse = wasInUse;
    if (ui.runWorkflowModeDialog(GetActiveWindow(), inUse) != 1)
        return;
    SetModelParam<ModelParam::WorkflowInUse>(setup, inUse);
    if (!inUse) {
        // Without the workflow the channels must be set: those the titles and units propose.
        ProposeUnsetSetupChannels(*this, setup);
        OpenWorkflowPanel();
    } else if (!wasInUse) {
        OnWorkflow();
    }
    setup->CommitChange();
}

// --- The Plots submenu ----------------------------------------------------------------------------

namespace {

// The choices of the Plots submenu, numbered from 1 in this order: each opens the view of a command.
struct PlotChoice {
    TarvikMessageId (*command)();
    UINT text;
};

constexpr PlotChoice kPlotChoices[] = {
    {&DocMsgId<DocMsg::OpenPrswPlotCommand>, 2040},   {&DocMsgId<DocMsg::OpenDpdtPlotCommand>, 2120},
    {&DocMsgId<DocMsg::OpenPvaEdvPlotCommand>, 2130}, {&DocMsgId<DocMsg::OpenPvaEspPlotCommand>, 2140},
    {&DocMsgId<DocMsg::OpenSalineViewCommand>, 2110}, {&DocMsgId<DocMsg::OpenCuvetteViewCommand>, 140}};

const Ovo::String& PlotChoiceText(std::size_t choice) {
    static const std::array<Ovo::String, std::size(kPlotChoices)> texts = [] {
        std::array<Ovo::String, std::size(kPlotChoices)> loaded;
        for (std::size_t i = 0; i < loaded.size(); ++i)
            loaded[i] = LoadModuleString(kPlotChoices[i].text);
        return loaded;
    }();
    return texts[choice];
}

} // namespace

// The choices the current workflow step allows, each with its choice number as its item id.
HRESULT TarvikDocument::OnFillPlotsMenu(ULONG_PTR handle) {
    const auto menu = reinterpret_cast<HMENU>(handle);
    if (menu == nullptr)
        return S_FALSE;
    while (GetMenuItemCount(menu) > 0)
        RemoveMenu(menu, 0, MF_BYPOSITION);
    for (std::size_t i = 0; i < std::size(kPlotChoices); ++i)
        if (IsCommandAllowedInStep(*this, kPlotChoices[i].command()))
            AppendMenuW(menu, MF_STRING, i + 1, PlotChoiceText(i).c_str());
    return S_OK;
}

HRESULT TarvikDocument::OnRunPlotsMenu(ULONG_PTR, ULONG_PTR chosen) {
    switch (chosen) {
    case 1:
        OnOpenPRSWPlot();
        break;
    case 2:
        OnOpenDpdtPlot();
        break;
    case 3:
        OnOpenPvaEdvPlot();
        break;
    case 4:
        OnOpenPvaEspPlot();
        break;
    case 5:
        OnOpenSalineView();
        break;
    case 6:
        OnOpenCuvetteView();
        break;
    default:
        break;
    }
    return S_OK;
}

ComPtr<IUnknown> TarvikDocument::HostViewTree() {
    ComPtr<IUnknown> root;
    if (IHostViewService* views = GetHostViewService())
        views->GetViewTree(Identity(), root.Put());
    return root;
}

} // namespace Tarvik
