#pragma once
// StrevDraw::PreviewDataPane: the pane of the small preview windows. It shows
// the recorded data of its record source, or, through a sampling connection
// of the host's recording controller, what the host samples; the preview row
// (recorded view, start, pause) switches between them. A trace row (stack,
// overlay, source trace only) is made when the trace option word asks for it.

#include <functional>
#include <memory>

#include "panes/DataPane.h"
#include "platform/vantrel/ISampling.h"

namespace StrevDraw {

// Sampling commands of the preview row.
inline constexpr int kShowRecorded = 100;
inline constexpr int kStartSampling = 101;
inline constexpr int kPauseSampling = 102;
inline constexpr int kApplyAgain = 103;
// Trace commands of the trace row.
inline constexpr int kStackTraces = 2;
inline constexpr int kOverlayTraces = 4;
inline constexpr int kSourceTraceOnly = 8;

class PreviewDataPane : public SimpleDataPane {
public:
    PreviewDataPane(IRecordSource* source, DWORD ownerValue);
    ~PreviewDataPane() override;

    void BindView(HWND parent, HWND window) override;
    // Only pauses the sampling controller.
    void DetachLanes() override;
    void SetPaneRect(const RECT& rect) override;
    void SetClientSize(int width, int height) override;
    HRESULT SetRecordSource(DWORD flags, IRecordSource* source, const LONGLONG* start = nullptr) override;

    // Null: the pane cannot sample.
    void SetSamplingController(IRecordingController* controller);
    IRecordingController* SamplingController() const { return mController.Get(); }
    ISamplingConnection* Connection() const { return mConnection.Get(); }
    void OnSamplingCommand(int code);
    void OnTraceCommand(int flag, int value);
    int SamplingState() const { return mState; }
    DWORD TraceOptions() const { return mTraceOptions; }
    void SetTraceOptions(DWORD options) { mTraceOptions = options; }
    PreviewControl* PreviewRow() const { return mPreview.get(); }
    PreviewControl* TraceRow() const { return mTrace.get(); }
    // While set, the window paints only the background (the settings preview evaluates).
    bool BackgroundOnly() const { return mBackgroundOnly; }
    void SetBackgroundOnly(bool on) { mBackgroundOnly = on; }
    // The window's drawer rebuild (argument: every drawer, or without the hidden ones).
    void SetDrawerCallback(std::function<void(bool all)> callback) { mCallback = std::move(callback); }
    void InvokeCallback(bool all);
    HostTickPosition RememberedPosition() const { return mRemembered; }
    IRecordSource* RecordedSource() const { return mRecorded.Get(); }

    // Window factories of the rows (the data window with buttons fills them).
    virtual std::unique_ptr<PreviewControl> CreatePreviewControl(DWORD options) { return nullptr; }
    virtual std::unique_ptr<PreviewControl> CreateTraceControl(DWORD options) { return nullptr; }
    // A message box of the window (the failure to start sampling).
    virtual void ShowMessage(const std::u16string& text, const std::u16string& caption) = 0;

private:
    void StartSampling();
    void ShowRecorded();
    void Stack();
    void AutoScaleBoth();

    HostTickPosition mRemembered{0, 0};
    std::unique_ptr<PreviewControl> mPreview;
    std::unique_ptr<PreviewControl> mTrace;
    ComPtr<IRecordSource> mRecorded;
    ComPtr<ISamplingConnection> mConnection;
    ComPtr<IRecordingController> mController;
    int mState = kShowRecorded;
    DWORD mTraceOptions = 0;
    bool mBackgroundOnly = false;
    std::function<void(bool all)> mCallback;
};

} // namespace StrevDraw
