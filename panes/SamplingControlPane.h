#pragma once
// StrevLib::SamplingControlPane: the strip with one start/stop button that the
// workflow step dialogs show beside their "Start sampling:" label. The button
// mirrors whether the host samples (it hears the host's starts and stops as
// an online-data sink of the host document), asks the host to start or stop
// when pressed, and is disabled, with a tooltip that says why, when the host
// has no recording hardware.

#include <functional>

#include "panes/PaneButtons.h"
#include "platform/vantrel/IOnlineDataSink.h"
#include "platform/vantrel/IRecordData.h"
#include "platform/vantrel/ISampling.h"
#include "platform/win32/com_ptr.h"

namespace StrevLib {

inline constexpr int kStartStopCommand = 22048;

class SamplingControlPane : public StrevDraw::FixedGadgetWindow, public IOnlineDataSink {
public:
    // host: the host document object (ISamplingHost; its data interface is the online-data source).
    SamplingControlPane(HWND parent, IUnknown* host, HFONT font = nullptr);
    ~SamplingControlPane() override;

    // Called with the sampling state whenever the button is refreshed.
    void SetStateCallback(std::function<void(bool sampling)> callback) { mCallback = std::move(callback); }
    StrevDraw::PaneButton* Button() const { return mButton; }

    // IOnlineDataSink; the window owns the object: the count is not kept.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetSinkInfo(DWORD* kind, WORD* flags) override;
    HRESULT OnStartSampling(LONG) override;
    HRESULT OnNewRecord(LONG, double, const LONG*, WORD) override { return S_OK; }
    HRESULT OnNewData(LONG) override { return S_OK; }
    HRESULT OnRecordEnd(LONG, LONG) override { return S_OK; }
    HRESULT OnStopSampling(WORD) override;
    HRESULT OnSamplingNotice(LONG, LONG) override { return S_OK; }
    HRESULT GetRefreshInterval(LONG* milliseconds) override;
    HRESULT QueryPosition(LONG, LONG, LONG, LONG, LONG*) override { return S_OK; }

    void Clicked();
    void EnableButton(OWL::TCommandEnabler& enabler);
    void LayoutSession() override;
    void EvSize(UINT kind, const OWL::TSize& size);

    DECLARE_RESPONSE_TABLE(SamplingControlPane);

protected:
    void SetupWindow() override;

private:
    bool HostSamples() const;
    // 0 when the host's device may sample; S_FALSE without a controller.
    HRESULT CanSample() const;
    void Refresh();

    StrevDraw::PaneButton* mButton = nullptr;
    std::function<void(bool)> mCallback;
    ComPtr<IUnknown> mHost;
    ComPtr<IRecordData> mSource;
};

} // namespace StrevLib
