/*
 * Runs the settings preview as a cycle of settle, evaluate and draw. Refresh starts a short window
 * timer; when it fires, OnPaneNotice asks the derived class for formula texts and lanes and hands
 * them to SetFormulas. That stops the pane, evaluates the texts on the source the lanes draw from,
 * stores the resulting event channels and has CreateDrawers rebuild the lanes. Notices about
 * sampling and source changes feed the same cycle: they clear mTexts so that unchanged settings
 * are evaluated again on new data. Attach has to come first, since it makes the record source and
 * the window, and PlaceAtControl then starts the first evaluation.
 */
#include "panes/SettingsPreview.h"

#include <algorithm>
#include <sstream>

#include "controls/PreviewColours.h"
#include "core/NumericHelpers.h"
#include "document/FormulaTexts.h"
#include "module/HostServices.h"
#include "module/ModuleInstance.h"
#include "module/ModuleVersion.h"
#include "panes/GraticuleDrawer.h"
#include "panes/PaneButtons.h"
#include "panes/TraceDrawer.h"
#include "platform/user/msgbox_api.h"
#include "platform/user/window_api.h"
#include "platform/vantrel/HostApplication.h"
#include "platform/vantrel/HostDocObject.h"
#include "platform/vantrel/ICalcObject.h"
#include "platform/vantrel/IClassRegistry.h"
#include "platform/vantrel/ISampling.h"
#include "views/PreviewRange.h"
#include "workflow/ModelParamAccess.h"

namespace Tarvik {

namespace {

// The preview window's style, handed to its lanes.
constexpr DWORD kPreviewWindowStyle = 0x2F30;
// The pane's style word when the document gives none.
constexpr DWORD kDefaultPaneStyle = 2;
// The host's preference ids of a document's previews: a palette index, the pane's style word, a flag.
constexpr DWORD kPreviewColourPreference = 0x800C000A;
constexpr DWORD kPreviewStylePreference = 0x800C000E;
constexpr DWORD kPreviewFlagPreference = 0x800C0009;
constexpr UINT kInvalidEquationText = 316;
constexpr UINT kInvalidEquationCaption = 317;
constexpr UINT kVolumeTitle = 22919;
constexpr UINT kPressureTitle = 22920;
// Same value as the default channel of PreviewLane, so a lane nobody filled in counts as having no
// channel.
constexpr std::uint32_t kNoChannel = 0x80000000u;
constexpr std::int32_t kFromEcg = 1;
// Id of the window timer that Refresh starts; OnPaneNotice compares it with the notice's mask to
// tell this timer from others.
constexpr UINT_PTR kSettleTimer = 0x5E77;

// Turns the unsigned "no channel" mark into -1, so callers can test for a negative number. Channel
// 3 stays 3, while 0x80000000 becomes -1.
LONG Signed(std::uint32_t channel) {
    return channel == kNoChannel ? -1 : static_cast<LONG>(channel);
}

} // namespace

// --- The data preview --------------------------------------------------------------------------------

DataPreviewBase::DataPreviewBase() = default;

// Unsubscribing comes first so that tearing down the window cannot send notices to an object that
// is half gone. The window goes before the record source because it was built on that source's raw
// pointer.
DataPreviewBase::~DataPreviewBase() {
    if (mWindow)
        mWindow->Unsubscribe(this);
    mLanes.clear();
    mTexts.clear();
    mSourceChannels.clear();
    mWindow.reset();
    mRecordSource.Reset();
}

// The order matters: CreatePreviewWindow reads mParent and mRecordSource, so both are set before
// it is called. If the source has no sampling interface or makes no record source, the window is
// still created, with whatever mRecordSource holds, which is null on a first call.
void DataPreviewBase::Attach(IUnknown* hostDocument, IUnknown* source, HWND parent) {
    mHostDocument = ComPtr<IUnknown>(hostDocument);
    mSource = ComPtr<IUnknown>(source);
    mParent = parent;
    if (const auto sampling = QueryInterfacePtr<ISamplingSource>(source, IID_ISamplingSource)) {
        ComPtr<IRecordSource> made;
        if (sampling->CreateRecordSource(0xC0000000u, made.Put()) == S_OK)
            mRecordSource = made;
    }
    CreatePreviewWindow(kPreviewWindowStyle);
    // Without a document, the window keeps the style word it was created with and mDisplay keeps
    // its defaults.
    if (hostDocument) {
        ReadDisplaySettings();
        mWindow->SetStyleWord(mDisplay.fromHost ? mDisplay.value : kDefaultPaneStyle);
    }
    // Sampling is offered when the host does not sample now and has a device.
    const auto host = QueryInterfacePtr<ISamplingHost>(hostDocument, IID_ISamplingHost);
    // The conditions below run left to right, and busy and devices are looked at after the call
    // that fills them has returned S_OK. A host that samples, or one that reports 0 devices,
    // leaves the window without a sampling controller.
    WORD busy = 0;
    LONG devices = 0;
    ComPtr<IRecordingController> controller;
    if (host && host->IsSampling(0, &busy) == S_OK && !busy && host->GetDeviceCount(&devices) == S_OK &&
        devices > 0 && host->GetRecordingController(controller.Put()) == S_OK && controller) {
        controller->Prepare(0, 0x80000000u);
        mWindow->SetSamplingController(controller.Get());
    }
}

// Can be called again to replace the window: the old one is unsubscribed and destroyed before the
// new one is made. The options are set before Create, and the subscription follows it, so notices
// raised during creation do not arrive here.
void DataPreviewBase::CreatePreviewWindow(DWORD style) {
    if (mWindow)
        mWindow->Unsubscribe(this);
    mWindow.reset();
    mWindow = std::make_unique<StrevDraw::PreviewDataWinWButtons>(mParent, mRecordSource.Get(), style);
    // The lanes' grids follow each record's own.
    mWindow->SetLaneOption(StrevDraw::kLaneGridPerRecord);
    // While it follows what the host samples, the preview shows the values coming in.
    mWindow->SetLiveReadouts(true);
    mWindow->Create();
    mWindow->Subscribe(this);
}

// Starts from the defaults and reads each preference on its own, so one that fails does not hinder
// the others. The source channel's flags depend on GetSourceChannel, and stay 0 while that gives
// no channel.
void DataPreviewBase::ReadDisplaySettings() {
    mDisplay = {};
    const auto preferences = QueryInterfacePtr<IHostPreferences>(GetHostApplication(), IID_IHostPreferences);
    if (!preferences)
        return;
    DWORD colour = 0, value = 0, flag = 0;
    if (SUCCEEDED(preferences->ReadPreference(mHostDocument.Get(), kPreviewColourPreference, &colour)))
        mDisplay.colour = GetPreviewColour(nullptr, static_cast<int>(colour));
    // Keeps "the host gave 0" apart from "the host gave nothing": value is 0 in both cases, and
    // Attach uses kDefaultPaneStyle in the second.
    mDisplay.fromHost =
        SUCCEEDED(preferences->ReadPreference(mHostDocument.Get(), kPreviewStylePreference, &value));
    mDisplay.value = value;
    if (SUCCEEDED(preferences->ReadPreference(mHostDocument.Get(), kPreviewFlagPreference, &flag)))
        mDisplay.flag = flag != 0;
    const auto host = QueryInterfacePtr<IHostDocObject>(mHostDocument.Get(), IID_IHostDocObject);
    DWORD shown = 0;
    if (const LONG channel = Signed(GetSourceChannel().channel);
        host && channel >= 0 && host->GetChannelDisplayFlags(channel, &shown) == S_OK)
        mDisplay.sourceChannel = shown;
}

// Does nothing when Attach has not made the window or the dialog has no such control. The first
// parameter is not used.
void DataPreviewBase::PlaceAtControl(DWORD, int controlId) {
    HWND control = GetDlgItem(mParent, controlId);
    if (!mWindow || !control)
        return;
    RECT rect{};
    GetWindowRect(control, &rect);
    // Converts the rectangle from screen to parent coordinates by treating it as two points. With
    // the parent's client origin at (280,150), a control at (300,200)-(500,350) becomes
    // (20,50)-(220,200).
    MapWindowPoints(nullptr, mParent, reinterpret_cast<POINT*>(&rect), 2);
    mWindow->SetPaneRect(rect);
    // The selected stretch at its step of the compression ladder, else what the host's view shows.
    TickPosition start{INT32_MAX, INT32_MAX}, end{INT32_MAX, INT32_MAX};
    double ticksPerPixel = 1.0;
    const auto host = QueryInterfacePtr<IHostDocObject>(mHostDocument.Get(), IID_IHostDocObject);
    GetPreviewRange(host.Get(), start, end, ticksPerPixel);
    // The compression is set as a fraction, so 2.5 ticks per pixel would be 5 over 2. A numerator
    // or denominator that is not positive leaves the window's compression as it was.
    std::int32_t numerator = 0, denominator = 1;
    ApproximateRational(ticksPerPixel, numerator, denominator);
    if (numerator > 0 && denominator > 0)
        mWindow->SetCompressionAt(numerator, denominator);
    mWindow->ScrollToPosition(start.record, start.tick);
    Refresh();
}

// The timer id is the same at every call, so a new change starts the wait again: changes at 0, 40
// and 80 ms lead to one evaluation at about 180 ms. Before the window has a handle the call is
// dropped, and PlaceAtControl makes its own later.
void DataPreviewBase::Refresh() {
    if (mWindow && mWindow->GetHandle())
        mWindow->SetTimer(kSettleTimer, kPreviewSettleMs);
}

void DataPreviewBase::OnPaneNotice(const StrevDraw::PaneNoticeArgs& notice) {
    switch (notice.kind) {
    case StrevDraw::PaneNotice::Timer:
        if (notice.mask != kSettleTimer)
            return;
        // A window timer repeats until it is killed. It is stopped before evaluating because
        // SetFormulas can open a message box, whose message loop would otherwise deliver the timer
        // again in the middle of the evaluation.
        mWindow->KillTimer(kSettleTimer);
        SetFormulas(BuildFormulaTexts(), BuildLanes());
        return;
    case StrevDraw::PaneNotice::Repaint:
        FollowNewData();
        return;
    case StrevDraw::PaneNotice::ScaleChanged:
        // Side 1 is the left scale, the one ShowViewRanges sets. A lane may be listed more than
        // once, which does no harm since the list is just searched and cleared.
        if (notice.side == 1)
            mScaledByHand.push_back(notice.lane);
        return;
    case StrevDraw::PaneNotice::SamplingStopped:
        FollowNewData();
        // What the texts find in the samples that arrived is shown now (not when the pause was the
        // evaluation's own: sampling runs on).
        if (mEvaluatedOnPartialData && !mPausedToEvaluate && RecordCount() > 0 && !ControllerRunning()) {
            // SetFormulas returns early when texts and lanes equal the stored ones. Emptying
            // mTexts makes the unchanged texts differ, so they are evaluated again on the complete
            // data.
            mTexts.clear();
            Refresh();
        }
        return;
    case StrevDraw::PaneNotice::SamplingStarted:
        // Samples come in that the texts have not seen.
        mEvaluatedOnPartialData = true;
        return;
    case StrevDraw::PaneNotice::SourceChanged:
        // The preview's start and pause buttons show the samples as they come in from a source of their
        // own, and the recorded ones again from the first: the texts' events belong to the source the
        // lanes draw from.
        if (notice.object == mEvaluatedOn.Get())
            return;
        // While the samples come in, they are evaluated once sampling stops: evaluating pauses
        // sampling, and each run is a record of its own.
        mEvaluatedOnPartialData = true;
        // While the controller runs, setting the flag is enough: the SamplingStopped case above
        // finds it and starts the evaluation.
        if (!ControllerRunning()) {
            mTexts.clear();
            Refresh();
        }
        return;
    default:
        return;
    }
}

// Runs at every repaint notice as well as when sampling stops, so lanes that already have their
// channel information are passed over. With no records there is nothing to read and it returns at
// once.
void DataPreviewBase::FollowNewData() {
    const LONG records = RecordCount();
    if (!mWindow || records == 0)
        return;
    for (LONG lane = 0; lane < mWindow->ChannelPaneCount(); ++lane)
        if (StrevDraw::ChannelPane* pane = mWindow->Lane(lane); pane != nullptr && !pane->FoundChannelInfo())
            pane->UpdateChannelInfo(0, records - 1);
    ShowViewRanges();
}

// Walks the segments and takes the record number of the last one plus one, since records count
// from 0. Segments lying in records 0, 0 and 1 give 1, 1 and then 2. Without a window, a buffer or
// a first segment the result is 0.
LONG DataPreviewBase::RecordCount() const {
    LONG records = 0;
    if (IDisplayBuffer* buffer = mWindow ? mWindow->Buffer() : nullptr) {
        DisplaySegment segment;
        if (buffer->FirstSegment(0, &segment, nullptr) == S_OK)
            for (records = segment.record + 1; buffer->NextSegment(&segment) == S_OK;)
                records = segment.record + 1;
    }
    return records;
}

// Expects mWindow to exist; FollowNewData and SetFormulas check that before they get here. Lanes
// scaled by hand, and channels for which GetChannelViewRange gives no range, are left as they are.
void DataPreviewBase::ShowViewRanges() {
    const auto host = QueryInterfacePtr<IHostDocObject>(mHostDocument.Get(), IID_IHostDocObject);
    for (LONG lane = 0; host && lane < mWindow->ChannelPaneCount(); ++lane) {
        StrevDraw::ChannelPane* pane = mWindow->Lane(lane);
        double low = 0.0, high = 0.0;
        if (pane == nullptr ||
            std::find(mScaledByHand.begin(), mScaledByHand.end(), lane) != mScaledByHand.end() ||
            !GetChannelViewRange(host.Get(), pane->ShownChannel().mChannel, low, high))
            continue;
        // The range is set when it differs from the one shown. As this runs at every repaint
        // notice, setting it regardless would repeat the scaling work each time.
        double shownLow = 0.0, shownHigh = 0.0;
        if (!pane->GetScaleRange(1, shownLow, shownHigh) || shownLow != low || shownHigh != high)
            SetVerticalRange(lane, 1, low, high);
    }
}

bool DataPreviewBase::ControllerRunning() const {
    WORD running = 0;
    IRecordingController* controller = mWindow ? mWindow->SamplingController() : nullptr;
    return controller != nullptr && controller->IsRunning(&running) == S_OK && running != 0;
}

bool DataPreviewBase::HostSampling() const {
    const auto host = QueryInterfacePtr<ISamplingHost>(mHostDocument.Get(), IID_ISamplingHost);
    WORD busy = 0;
    return host && host->IsSampling(0, &busy) == S_OK && busy != 0;
}

// Uses the source the window draws from, and falls back to the recorded one when the window has
// none. The result is null if that source offers no calculations, which Evaluate takes as "no
// events".
ComPtr<ISourceCalculations> DataPreviewBase::ShownCalculations() const {
    IRecordSource* shown = mWindow ? mWindow->RecordSource() : nullptr;
    return QueryInterfacePtr<ISourceCalculations>(shown != nullptr ? shown : mRecordSource.Get(),
                                                  IID_ISourceCalculations);
}

// Needs a window. wasSampling tells the caller what to hand to Resume, which has to follow on
// every path so that paused sampling goes on.
void DataPreviewBase::Stop(bool& wasSampling) {
    wasSampling = ControllerRunning();
    // Set before Pause, so that the SamplingStopped notice it causes is recognised as the
    // preview's own and does not ask for another evaluation.
    mPausedToEvaluate = wasSampling;
    if (wasSampling)
        mWindow->SamplingController()->Pause();
    mWindow->SetBackgroundOnly(true);
    for (StrevDraw::WindowBase* control : {static_cast<StrevDraw::WindowBase*>(mWindow->ZoomControlWindow()),
                                           static_cast<StrevDraw::WindowBase*>(mWindow->ScrollBarControl()),
                                           static_cast<StrevDraw::WindowBase*>(mWindow->PreviewRow())})
        if (control)
            control->Enable(false);
    // The event drawers refer to channels the calculations made, so they are removed before those
    // calculations are released. Both the source evaluated last and the one shown now are
    // released, because the two differ after a switch between live and recorded samples.
    mWindow->ClearDrawers();
    if (const auto calculations = mEvaluatedOn.Query<ISourceCalculations>(IID_ISourceCalculations))
        calculations->ReleaseCalculations();
    if (const auto calculations = ShownCalculations())
        calculations->ReleaseCalculations();
    mWindow->InvalidatePane(false);
}

void DataPreviewBase::Resume(bool wasSampling) {
    if (wasSampling)
        if (IRecordingController* controller = mWindow->SamplingController())
            controller->Start();
    mPausedToEvaluate = false;
}

// Returns false just for a text the engine refuses. An empty text, an engine that cannot be
// reached or another failure gives true with channel -1, so the preview shows no events and no
// message.
bool DataPreviewBase::Evaluate(const Ovo::String& text, LONG& channel) {
    channel = -1;
    const auto calculations = ShownCalculations();
    IClassRegistry* registry = GetClassRegistry();
    if (text.IsEmpty() || !calculations || !registry)
        return true;
    ComPtr<IUnknown> object;
    if (FAILED(registry->GetService(CalcObjectClassId(), IID_ICalcObject, object.PutVoid())) || !object)
        return true;
    const auto texts = object.Query<ICalcObjectText>(IID_ICalcObjectText);
    if (!texts)
        return true;
    const auto name = ComPtr<IAutoOvoString>::Adopt(Ovo::String(u"preview").GetInterface());
    const auto formula = ComPtr<IAutoOvoString>::Adopt(text.GetInterface());
    texts->SetTexts(name.Get(), formula.Get(), 0);
    BSTR error = nullptr;
    const HRESULT hr = calculations->Evaluate(
        object.Get(), {static_cast<LONG>(0x80000000u), static_cast<LONG>(0x80000000u)},
        {static_cast<LONG>(0xC0000000u), static_cast<LONG>(0xC0000000u)}, &channel, &error);
    // The engine's error string is not shown, but the caller has to free it; SysFreeString accepts
    // null when there was none.
    SysFreeString(error);
    // E_INVALIDARG is the one result treated as a refused text. For other failures the channel is
    // set back to -1, in case the call had written to it.
    if (hr == E_INVALIDARG)
        return false;
    if (FAILED(hr))
        channel = -1;
    return true;
}

// The new texts, lanes and channels are stored after the whole list has been accepted, so a
// refusal leaves the stored ones untouched. CreateDrawers reads those members and therefore runs
// after they are stored.
void DataPreviewBase::SetFormulas(const std::vector<Ovo::String>& texts,
                                  const std::vector<PreviewLane>& lanes) {
    if (!mWindow || (texts == mTexts && lanes == mLanes))
        return;
    bool wasSampling = false;
    Stop(wasSampling);
    ++mEvaluations;
    mWindow->SetChannelPaneCount(static_cast<LONG>(lanes.size()));
    std::vector<LONG> channels;
    // The order counts, since a later text may read the events of an earlier one, as the maximum
    // detector does. Every accepted text adds one entry, -1 included, so channels keep the
    // positions of their texts.
    for (const Ovo::String& text : texts) {
        LONG channel = -1;
        if (!Evaluate(text, channel)) {
            // Nothing of a refused text is shown; the settings shown stay the last good ones, and
            // sampling goes on as before.
            MessageBoxW(mParent, StrevDraw::PaneString(kInvalidEquationText).c_str(),
                        StrevDraw::PaneString(kInvalidEquationCaption).c_str(), MB_OK | MB_ICONEXCLAMATION);
            Resume(wasSampling);
            return;
        }
        channels.push_back(channel);
    }
    // Scales set by hand are remembered by lane number, which means nothing once the lanes change.
    // The comparison has to come before mLanes is overwritten.
    if (lanes != mLanes)
        mScaledByHand.clear();
    mTexts = texts;
    mLanes = lanes;
    mSourceChannels = channels;
    mEvaluatedOn = ComPtr<IRecordSource>(mWindow->RecordSource());
    // Stop has paused the controller by now, so asking it would say that nothing runs; wasSampling
    // holds the answer from before the pause. An empty recording counts as partial too, so its
    // first samples lead to an evaluation once sampling stops.
    mEvaluatedOnPartialData = RecordCount() == 0 || wasSampling || HostSampling();
    for (StrevDraw::WindowBase* control : {static_cast<StrevDraw::WindowBase*>(mWindow->ZoomControlWindow()),
                                           static_cast<StrevDraw::WindowBase*>(mWindow->ScrollBarControl()),
                                           static_cast<StrevDraw::WindowBase*>(mWindow->PreviewRow())})
        if (control)
            control->Enable(true);
    mWindow->SetBackgroundOnly(false);
    // Evaluated again at every stop of sampling, which a program held up comes to at every tick: the
    // lanes are drawn afresh no sooner after the last time than that took.
    mWindow->BeginDrawerRebuild();
    CreateDrawers();
    mWindow->EndDrawerRebuild();
    // Sampling starts again after the lanes are rebuilt, so new samples meet the finished drawers.
    Resume(wasSampling);
}

void DataPreviewBase::SetVerticalRange(LONG lane, LONG side, double low, double high) {
    if (StrevDraw::ChannelPane* pane = mWindow->Lane(lane)) {
        pane->SetScaleRange(side, low, high);
        pane->ApplyScaleRange(side, low, high, false, true);
    }
}

// --- The settings preview ----------------------------------------------------------------------------

ZARCommandTable& SettingsPreview::CommandTable() {
    // One table serves all instances. It is built at the first call and routes the
    // ModelParamsChanged message to OnModelParamsChanged.
    static ZARCommandTable table{TableRows<SettingsPreview>::Observer<&SettingsPreview::OnModelParamsChanged>(
        DocMsgId<DocMsg::ModelParamsChanged>)};
    return table;
}

// The link is cut before the model is let go, so no change message reaches this object while it is
// being destroyed. The base destructor then takes down the window.
SettingsPreview::~SettingsPreview() {
    mModelLink.Reset();
    mModel.reset();
}

// Does not refresh by itself: the settings show after the next Refresh, PlaceAtControl or model
// change. A null model ends the following.
void SettingsPreview::SetSettings(const ModelPtr& model, DWORD ownerWord) {
    mModel = model;
    mOwnerWord = ownerWord;
    mModelLink.Follow(mModel ? static_cast<ZARSubject*>(mModel.get()) : nullptr, Proxy()->ObserverPart());
}

void SettingsPreview::OnModelParamsChanged(const ModelParamsChangedData* data) {
    if (data != nullptr && data->model == mModel.get())
        Refresh();
}

// Gives two texts with a model and none without. A text that does not apply is left empty rather
// than dropped, so the count stays at two; with the ECG as source and no R waves chosen, both are
// empty and both channels become -1.
std::vector<Ovo::String> SettingsPreview::BuildFormulaTexts() {
    std::vector<Ovo::String> texts;
    if (!mModel)
        return texts;
    // End-diastole from the ECG with no R waves chosen yet finds nothing: the preview shows no events
    // rather than refusing the settings.
    const bool fromEcg = GetModelParam<ModelParam::EndDiastoleSource>(mModel) == kFromEcg;
    texts.push_back(fromEcg && GetEcgSourceText(mModel).IsEmpty() ? Ovo::String()
                                                                  : MakeEdpDetectorFormula(mModel));
    // The maximum detector reads the first text's events ("vch" and the pressure channel's number).
    std::wostringstream reference;
    // The classic locale writes numbers without digit grouping. Under a user's locale channel 1234
    // could become "vch1,234", which is a different formula.
    reference.imbue(std::locale::classic());
    // Formulas count channels from 1 and the model from 0, so channel 2 is written as "vch3".
    reference << L"vch" << Signed(GetModelParam<ModelParam::PressureChannel>(mModel)) + 1;
    texts.push_back(fromEcg ? Ovo::String() : BuildMaxDetectorFormula(Ovo::String(reference.str()), mModel));
    return texts;
}

// Has to name the same channel as the first lane of BuildLanes. ReadDisplaySettings may ask before
// a model is set, and then gets no channel.
PreviewLane SettingsPreview::GetSourceChannel() {
    return {{}, mModel ? GetModelParam<ModelParam::PressureChannel>(mModel) : kNoChannel, 0xC0000000u};
}

// Pressure has to stay first, because CreateDrawers puts the events on lane 0. Both lanes exist
// even without a model, with titles but no channel.
std::vector<PreviewLane> SettingsPreview::BuildLanes() {
    return {{LoadModuleString(kPressureTitle),
             mModel ? GetModelParam<ModelParam::PressureChannel>(mModel) : kNoChannel, 0xC0000000u},
            {LoadModuleString(kVolumeTitle),
             mModel ? GetModelParam<ModelParam::VolumeChannel>(mModel) : kNoChannel, 0xC0000000u}};
}

void SettingsPreview::CreateDrawers() {
    // What each lane showed: a lane given another channel opens on that channel's range.
    std::vector<LONG> shown;
    // Noted before new drawers are added, as the comparison further down needs the previous
    // channels. A missing pane adds -1 so that the indexes keep matching mLanes.
    for (std::size_t i = 0; i < mLanes.size(); ++i) {
        const StrevDraw::ChannelPane* pane = mWindow->Lane(static_cast<LONG>(i));
        shown.push_back(pane != nullptr ? pane->ShownChannel().mChannel : -1);
    }
    mWindow->ClearDrawers();
    for (std::size_t i = 0; i < mLanes.size(); ++i) {
        const LONG lane = static_cast<LONG>(i);
        // A lane without a channel gets no drawers, but still receives its title in the loop
        // below.
        const LONG channel = Signed(mLanes[i].channel);
        if (channel < 0)
            continue;
        const COLORREF colour = GetPreviewColour(nullptr, lane);
        mWindow->AddTraceDrawer(
            ComPtr<StrevDraw::GraticuleDrawer>(new StrevDraw::GraticuleDrawer(channel, 0)).Get(), lane);
        mWindow->AddTraceDrawer(
            ComPtr<StrevDraw::PolyLineTraceDrawer>(new StrevDraw::PolyLineTraceDrawer(channel, 0, colour))
                .Get(),
            lane);
        // The events the texts find are drawn over the pressure.
        if (lane == 0)
            for (const LONG events : mSourceChannels)
                if (events >= 0)
                    mWindow->AddTraceDrawer(
                        ComPtr<StrevDraw::EventDrawer>(new StrevDraw::EventDrawer(events, 0)).Get(), lane);
    }
    // With an empty recording the span passed on is 0 to -1. FollowNewData asks again, once
    // records exist, for lanes that have found no information by then.
    const LONG records = RecordCount();
    for (std::size_t i = 0; i < mLanes.size(); ++i)
        if (StrevDraw::ChannelPane* pane = mWindow->Lane(static_cast<LONG>(i))) {
            // A lane that showed channel 2 and now shows 4 gets the lowest bit of its state word
            // set, with the other bits kept. A lane on the same channel as before keeps its state.
            if (pane->ShownChannel().mChannel != shown[i])
                pane->SetStateWord(pane->StateWord() | 1);
            pane->SetTitle(mLanes[i].title.ToU16String());
            pane->UpdateChannelInfo(0, records - 1);
        }
    // A channel the document shows in its view's range opens on that range.
    ShowViewRanges();
    // The drawers take the document's colours.
    mWindow->OnDocumentChanged(mHostDocument.Get(), -1, -1);
}

// SettingsPreview also implements ITarvikSetupDlgPreview, so a caller holding this pointer needs a
// cast to that interface to call SetSettings.
std::unique_ptr<IDataPreview> CreateSettingsPreview() {
    return std::make_unique<SettingsPreview>();
}

} // namespace Tarvik
