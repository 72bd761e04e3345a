/*
 * Switches a preview between the recorded data and live sampling, and scales its two traces.
 * Starting opens a sampling connection from the recorded source, attaches it to the controller and
 * shows the connection's own record source; going back detaches it and restores the recorded
 * source at the remembered position. mState holds the command in effect and is what the preview
 * row's buttons reflect. Options must be set before BindView, because the rows are made there.
 */
#include "panes/PreviewDataPane.h"

#include <algorithm>
#include <cmath>

#include "panes/PaneButtons.h"

namespace StrevDraw {

namespace {

constexpr UINT kCannotStartText = 314;
constexpr UINT kCaptionText = 315;

} // namespace

PreviewDataPane::PreviewDataPane(IRecordSource* source, DWORD ownerValue)
    : SimpleDataPane(source, ownerValue), mRecorded(source) {}

PreviewDataPane::~PreviewDataPane() {
    // The callback goes first so that nothing calls into the window during teardown. Detaching
    // needs both the controller and the connection, so it comes before either is released.
    mCallback = nullptr;
    if (mController && mConnection)
        mController->DetachConnection(mConnection.Get());
    mController.Reset();
    mConnection.Reset();
    mRecorded.Reset();
    mTrace.reset();
    mPreview.reset();
}

void PreviewDataPane::BindView(HWND parent, HWND window) {
    mParent = parent;
    mPreview = CreatePreviewControl(mOptions);
    // Bit 1 of the trace options asks for the row; setting the bit after this call makes none.
    if (mTraceOptions & 1)
        mTrace = CreateTraceControl(mTraceOptions);
    SimpleDataPane::BindView(parent, window);
}

void PreviewDataPane::DetachLanes() {
    if (mController)
        mController->Pause();
}

void PreviewDataPane::SetPaneRect(const RECT& rect) {
    // Without a preview row the call does nothing.
    if (!mPreview)
        return;
    // The rows sit in the label column left of the strips: the column makes room for both.
    LONG rows = mPreview->GetSize().cx;
    if (mTrace)
        rows = std::max(rows, mTrace->GetSize().cx);
    // The wider row counts: with rows 60 and 80 wide the column is at least kAxisLabelWidth + 85.
    SetMinimumLabelWidths(kAxisLabelWidth + rows + 5, 0);
    SimpleDataPane::SetPaneRect(rect);
}

void PreviewDataPane::SetClientSize(int width, int height) {
    SimpleDataPane::SetClientSize(width, height);
    const LONG top = mOrigin.y + VerticalMargin();
    // The rows are stacked with a gap of 2: if the first starts at 2 and is 24 high, the second
    // starts at 28.
    LONG y = top;
    for (PreviewControl* row : {mPreview.get(), mTrace.get()}) {
        if (!row)
            continue;
        const SIZE size = row->GetSize();
        // A label column narrower than a row leaves it cut rather than over the lanes.
        const LONG right = std::min<LONG>(mPaneRect.left + size.cx, mOrigin.x);
        row->MoveTo({mPaneRect.left, y, right, y + size.cy});
        y += size.cy + 2;
    }
}

HRESULT PreviewDataPane::SetRecordSource(DWORD flags, IRecordSource* source, const LONGLONG* start) {
    mRecorded = ComPtr<IRecordSource>(source);
    const HRESULT hr = SimpleDataPane::SetRecordSource(flags, source, start);
    // The connection was opened from the old source, so it is closed here. mState stays as it was;
    // kApplyAgain can then carry out that state on the new source.
    if (mConnection) {
        if (mController)
            mController->DetachConnection(mConnection.Get());
        mConnection.Reset();
    }
    return hr;
}

void PreviewDataPane::SetSamplingController(IRecordingController* controller) {
    // The first choice is made while the old controller is still held, because OnSamplingCommand
    // ignores every command without one.
    if (!controller && mState != kShowRecorded && mPreview)
        mPreview->SelectFirstChoice();
    // An open connection moves from the old controller to the new one without being reopened.
    if (mConnection) {
        if (mController)
            mController->DetachConnection(mConnection.Get());
        if (controller)
            controller->AttachConnection(mConnection.Get());
    }
    mController = ComPtr<IRecordingController>(controller);
    if (mPreview)
        mPreview->EnableButtons(0);
}

void PreviewDataPane::OnSamplingCommand(int code) {
    if (!mController)
        return;
    // Overwriting mState lets the current state pass the equality test below: in state 101, code
    // becomes 101 and mState 103, so the start runs again.
    if (code == kApplyAgain) {
        code = mState;
        mState = kApplyAgain;
    }
    if (code == mState)
        return;
    const int previous = mState;
    switch (code) {
    case kShowRecorded:
        ShowRecorded();
        break;
    case kStartSampling: {
        // Noted before StartSampling, so that a failed start undoes only a connection that was not
        // there before. A failed resume from pause keeps the connection it had.
        const bool opened = !mConnection;
        StartSampling();
        const HRESULT hr = mController->Start();
        // Sampling that already runs counts as a successful start.
        if (FAILED(hr) && hr != kSamplingAlreadyRunning) {
            BSTR text = nullptr;
            std::u16string message = PaneString(kCannotStartText);
            // The controller's own text replaces the general one only when it is not empty. It is
            // copied before the string is freed, and SysFreeString accepts null.
            if (mController->GetErrorText(hr, &text) == S_OK && text && SysStringLen(text) > 0)
                message.assign(text, SysStringLen(text));
            SysFreeString(text);
            ShowMessage(message, PaneString(kCaptionText));
            // Nothing samples: the pane goes back to what it showed, in the state it was in.
            if (opened)
                ShowRecorded();
            // kApplyAgain is only a marker that no button stands for, so it must not remain as the
            // state.
            mState = previous == kApplyAgain ? kShowRecorded : previous;
            if (mPreview)
                mPreview->EnableButtons(0);
            return;
        }
        break;
    }
    case kPauseSampling:
        mController->Pause();
        break;
    default:
        return;
    }
    mState = code;
    if (mPreview)
        mPreview->EnableButtons(0);
}

void PreviewDataPane::StartSampling() {
    // Resuming after a pause finds the connection still open and goes on with it.
    if (mConnection)
        return;
    const auto sampling = QueryInterfacePtr<ISamplingSource>(mRecorded.Get(), IID_ISamplingSource);
    if (!sampling || sampling->OpenConnection(mConnection.Put()) != S_OK || !mConnection)
        return;
    mController->AttachConnection(mConnection.Get());
    // The position is read while the recorded source is still shown; ShowRecorded scrolls back to
    // it.
    HostTickPosition start{0, 0}, end{};
    if (GetVisibleRange(&start, &end) == S_OK)
        mRemembered = start;
    ComPtr<IRecordSource> live;
    mConnection->GetRecordSource(live.Put());
    // The base version is called on purpose: this class's own SetRecordSource would take the live
    // source for the recorded one and close the connection just opened.
    SimpleDataPane::SetRecordSource(0, live.Get());
}

void PreviewDataPane::ShowRecorded() {
    if (mConnection) {
        // The controller is set here, as OnSamplingCommand returns early without one.
        mController->DetachConnection(mConnection.Get());
        mConnection.Reset();
    }
    SimpleDataPane::SetRecordSource(0, mRecorded.Get());
    ScrollToPosition(mRemembered.record, mRemembered.tick);
}

void PreviewDataPane::AutoScaleBoth() {
    if (ChannelPane* lane = Lane(0)) {
        lane->OnAutoScale(0x7F00u | 1);
        lane->OnAutoScale(0x7F00u | 2);
    }
}

void PreviewDataPane::Stack() {
    // Auto-scaling first gives each trace its own range, from which the halves are worked out. If
    // both span 0 to 10, the first gets -10 to 10 and so fills the upper half, the second 0 to 20
    // and so fills the lower. A range that is missing or not finite leaves that trace auto-scaled.
    AutoScaleBoth();
    ChannelPane* lane = Lane(0);
    double low = 0.0, high = 0.0;
    // The first trace takes the upper half of the lane, the second the lower.
    if (GetLaneUnitRange(1, low, high) && std::isfinite(low) && std::isfinite(high))
        lane->SetScaleRange(1, low - (high - low), high);
    if (GetLaneUnitRange(2, low, high) && std::isfinite(low) && std::isfinite(high))
        lane->SetScaleRange(2, low, high + (high - low));
}

void PreviewDataPane::OnTraceCommand(int flag, int value) {
    // Stacking uses lane 0 without a test, so it must not run without lanes. The source trace
    // command tests the lane itself and can rebuild the drawers without one.
    if (mLanes.empty() && flag != kSourceTraceOnly)
        return;
    switch (flag) {
    case kStackTraces:
        Stack();
        break;
    case kOverlayTraces:
        AutoScaleBoth();
        break;
    case kSourceTraceOnly:
        // Bit 1 shows the source trace alone, auto-scaled and without the hidden drawers; bit 2
        // rebuilds every drawer.
        if (value & 1) {
            if (ChannelPane* lane = Lane(0))
                lane->OnAutoScale(0x7F00u | 1);
            InvokeCallback(false);
        }
        if (value & 2)
            InvokeCallback(true);
        ResetLaneCaches();
        break;
    default:
        break;
    }
}

void PreviewDataPane::InvokeCallback(bool all) {
    if (mCallback)
        mCallback(all);
}

} // namespace StrevDraw
