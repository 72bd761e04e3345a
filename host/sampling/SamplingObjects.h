#pragma once
// The host's sampling objects over a document's recording: the device (present
// when the host has a device to sample from), the recording controller that
// starts and pauses it, and the connections through which a pane shows what is
// sampled (each a record source over the recording that hears it grow).

#include <memory>
#include <vector>

#include "host/com/ComObject.h"
#include "host/drawing/RecordingDrawSource.h"
#include "host/sampling/Sampler.h"
#include "platform/vantrel/ISampling.h"

namespace Vantrel {

class SamplingDevice : public ComObject<ISamplingDevice> {
public:
    explicit SamplingDevice(bool present) : mPresent(present) {}
    HRESULT CanSample(DWORD, DWORD) override { return mPresent ? S_OK : S_FALSE; }

private:
    void* find(REFIID iid) override {
        return iid == IID_ISamplingDevice ? static_cast<ISamplingDevice*>(this) : nullptr;
    }
    bool mPresent;
};

class SamplingConnection : public ComObject<ISamplingConnection> {
public:
    explicit SamplingConnection(Recording& recording)
        : mSource(ComPtr<RecordingDrawSource>::Adopt(new RecordingDrawSource(recording, 10, 1))) {}
    // The samples as they come in, through a source its owner made (one that computes what its
    // document's sources compute).
    explicit SamplingConnection(ComPtr<RecordingDrawSource> source) : mSource(std::move(source)) {}
    HRESULT GetRecordSource(IRecordSource** source) override;

private:
    void* find(REFIID iid) override {
        return iid == IID_ISamplingConnection ? static_cast<ISamplingConnection*>(this) : nullptr;
    }
    ComPtr<RecordingDrawSource> mSource;
};

// The text of the failure Start answers when no device can sample.
inline constexpr const char16_t* kNoDeviceText = u"No recording device is connected.";

class RecordingController : public ComObject<IRecordingController> {
public:
    // sampler: the device sampling; null: no device is present.
    explicit RecordingController(std::unique_ptr<Sampler> sampler);

    Sampler* Device() const { return mReplay.get(); }
    const std::vector<ComPtr<ISamplingConnection>>& Connections() const { return mConnections; }
    int Prepared() const { return mPrepared; }

    HRESULT Prepare(DWORD a, DWORD flags) override;
    HRESULT AttachConnection(ISamplingConnection* connection) override;
    HRESULT DetachConnection(ISamplingConnection* connection) override;
    HRESULT Start() override;
    HRESULT Pause() override;
    HRESULT IsRunning(WORD* running) override;
    HRESULT GetErrorText(HRESULT code, BSTR* text) override;
    HRESULT GetDevice(DWORD reserved, ISamplingDevice** device) override;

private:
    void* find(REFIID iid) override {
        return iid == IID_IRecordingController ? static_cast<IRecordingController*>(this) : nullptr;
    }
    std::unique_ptr<Sampler> mReplay;
    ComPtr<SamplingDevice> mDevice;
    std::vector<ComPtr<ISamplingConnection>> mConnections;
    int mPrepared = 0;
};

} // namespace Vantrel
