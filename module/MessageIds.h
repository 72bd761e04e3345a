#pragma once
// TarvikMessageId: a 32-bit message or command id, the host's 16-bit number of
// a message-space GUID in the high word and a number n in the low word. The
// number of each space is asked of the host's GUID-to-number service once;
// each id is computed once. Until the service answers, a space has no number
// (0) and nothing is kept, so the next call asks again.

#include <atomic>
#include <cstdint>

#include "platform/vantrel/GraphService.h"
#include "platform/vantrel/HostMessageSpaces.h"
#include "platform/win32/guid.h"

namespace Tarvik {

using TarvikMessageId = DWORD;

// The module's own space (DocMsg).
inline constexpr GUID TarvikDocumentGUID = MakeGuid("{63A4A828-9A7F-4690-8267-4BA020CFC59B}");
// Spaces of the host's notifications and messages.
inline constexpr GUID HostMsgGuid3A7D = kRecordingNoticeSpace;
inline constexpr GUID HostMsgGuid4EC1 = kRecalculationNoticeSpace;
inline constexpr GUID HostMsgGuidDE25 = kMarkedPositionSpace;
inline constexpr GUID HostMsgGuid659C = MakeGuid("{659C39BA-EB97-4486-842E-10E185D5C17A}");
inline constexpr GUID HostMsgGuidC203 = kGraphSpaceGuid; // also names the graph service
// The space of the channel calculations' class ids.
inline constexpr GUID HostMsgGuidC9C5 = MakeGuid("{C9C5B31B-1B21-478B-ACBE-2DEEA85A996E}");
inline constexpr WORD kChannelCalculationClassNumber = 0;
inline constexpr WORD kChannelCalculationSettingsClassNumber = 1;
// The space of the module's own message objects' type id: the host's sampling
// state space.
inline constexpr GUID HostMsgGuid34A7 = MakeGuid("{34A74B90-0DBC-11D3-B870-008048C36FE8}");
inline constexpr WORD kActiveDocMessageTypeNumber = 1;
// The host's sampling requests (kStartSamplingRequest, kStopSamplingRequest).
inline constexpr GUID HostMsgGuid87D1 = kSamplingRequestSpace;

constexpr TarvikMessageId MakeMessageId(WORD space, WORD n) {
    return (static_cast<DWORD>(space) << 16) | n;
}

// The host's number of the space; 0 while the host cannot give one.
WORD MessageSpace(const GUID& space);
// Forgets every space number and id (the module's statics are torn down).
void ResetMessageIds();

namespace detail {
std::uint32_t IdGeneration();

// One computed id, valid for the generation it was computed in.
class CachedId {
public:
    template <class Compute> TarvikMessageId Get(Compute compute) {
        const std::uint64_t generation = IdGeneration();
        std::uint64_t value = mValue.load(std::memory_order_acquire);
        if ((value >> 32) == generation)
            return static_cast<TarvikMessageId>(value);
        TarvikMessageId id = compute();
        if ((id >> 16) != 0)
            mValue.store((generation << 32) | id, std::memory_order_release);
        return id;
    }

private:
    std::atomic<std::uint64_t> mValue{0};
};
} // namespace detail

// The id of number N in a space, computed once.
template <const GUID& Space, WORD N> struct MsgIdClass {
    static TarvikMessageId Id() {
        static detail::CachedId cache;
        return cache.Get([] { return MakeMessageId(MessageSpace(Space), N); });
    }
};

// The numbers of the module's own space (TarvikDocumentGUID). The values are fixed: the host keeps
// view kinds and menu commands, and recorded scripts name the automation messages by them.
enum class DocMsg : WORD {
    // Type ids: the module's document among a host document's objects, and its loop data among the
    // host document's child data (the same number as the PRSW plot's view kind).
    DocumentType = 0,
    LoopDataType = 5,

    // View kinds.
    HemoTableView = 2,
    LoopView = 4,
    PrswPlotView = 5,
    DpdtMaxEdvPlotView = 7,
    SalineCalibrationView = 8,
    PvaEdvPlotView = 9,
    PvaEspPlotView = 10,
    CuvetteCalibrationView = 11,
    WorkflowPanelView = 12,

    // Menu commands (execute and enable).
    SettingsCommand = 13,
    OpenTableViewCommand = 14,
    OpenLoopViewCommand = 15,
    ShowLoopMarkersCommand = 17,
    ReselectCommand = 18,
    OnlineModeCommand = 19,
    ClearAnalysisCommand = 20,
    AnalyzeCommand = 21,
    PlotsMenuCommand = 22, // the group of the view commands: the "Plots" menu and its enabler
    OpenPrswPlotCommand = 23,
    OpenDpdtPlotCommand = 24,
    OpenPvaEdvPlotCommand = 25,
    OpenPvaEspPlotCommand = 26,
    OpenSalineViewCommand = 27,
    OpenCuvetteViewCommand = 28,
    CopyRegressionCommand = 30, // the graph views' "Copy PV Regression"
    WorkflowCommand = 31,
    WorkflowModeCommand = 32,

    // Notifications.
    DocumentChanged = 33,      // to the views: the word of change flags
    ModelParamsChanged = 34,   // a model committed a change (ModelMessages.h)
    StepMessageRaised = 35,    // a model's validation gave a message
    ModelApplicable = 36,      // a model's step is complete
    ModelNotApplicable = 37,   // a model's step is not complete
    DocumentRecalibrated = 38, // the calibrations were applied again and the analysis re-run

    // Automation messages (module/AutomationMessageClasses.cpp gives their names and parameters).
    AddSelToCuvetteCalibration = 256,
    AnalyzeNow = 257,
    ClearAnalysis = 258,
    ReselectAnalyzedRegion = 259,
    ToggleOnlineMode = 260,
    ToggleEventMarkers = 261,
    ApplySalineCalibration = 262,
    DisableSalineCalibration = 263,
    ShowEspvRegression = 264,
    ShowEdpvRegression = 265,
    SetEspvRegressionType = 266,
    SetEdpvRegressionType = 267,
    SelectLoop = 268,
    TableRowSelected = 269,
    ApplyCuvetteCalibration = 270,
    DisableCuvetteCalibration = 271,
    CopyTableToDataPad = 272,
    PressureValueFromSelection = 273,
    ConductanceValueFromSelection = 274,
    OpenSettings = 276,
    ArrangeViews = 280,
    AddAnalyzedParallelConductance = 281,
    RemoveParallelConductance = 282,
    VolumeValueFromSelection = 283,
    OpenControlSoftware = 284,
    EditParallelConductance = 285,
};

constexpr WORD DocMsgNumber(DocMsg m) {
    return static_cast<WORD>(m);
}

// Ids in the module's own space: computed once, or (given at run time) each time.
template <DocMsg N> TarvikMessageId DocMsgId() {
    return MsgIdClass<TarvikDocumentGUID, DocMsgNumber(N)>::Id();
}
inline TarvikMessageId DocMsgId(DocMsg m) {
    return MakeMessageId(MessageSpace(TarvikDocumentGUID), DocMsgNumber(m));
}

} // namespace Tarvik
