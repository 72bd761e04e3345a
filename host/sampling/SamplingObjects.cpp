/*
 * Puts the sampler behind COM interfaces that a pane can call. The controller owns the sampler and
 * turns its answers into result codes; a null sampler stands for a host with no device, which
 * shows in the device object, in Start and in the error text. Interfaces handed out carry a
 * reference that the caller releases.
 */
#include "host/sampling/SamplingObjects.h"

#include <algorithm>
#include <string>

namespace Vantrel {

HRESULT SamplingConnection::GetRecordSource(IRecordSource** source) {
    if (!source)
        return E_POINTER;
    *source = static_cast<IRecordSource*>(mSource.Get());
    (*source)->AddRef();
    return S_OK;
}

// mDevice is built from mReplay, so mReplay must stay declared before it in the class.
RecordingController::RecordingController(std::unique_ptr<Sampler> sampler)
    : mReplay(std::move(sampler)),
      mDevice(ComPtr<SamplingDevice>::Adopt(new SamplingDevice(mReplay != nullptr))) {}

HRESULT RecordingController::Prepare(DWORD, DWORD) {
    ++mPrepared;
    return S_OK;
}

// Attaching a connection twice keeps one entry and still succeeds, so a single detach removes it.
HRESULT RecordingController::AttachConnection(ISamplingConnection* connection) {
    if (!connection)
        return E_POINTER;
    if (std::none_of(mConnections.begin(), mConnections.end(),
                     [&](const auto& c) { return c.Get() == connection; }))
        mConnections.emplace_back(connection);
    return S_OK;
}

HRESULT RecordingController::DetachConnection(ISamplingConnection* connection) {
    const auto it = std::find_if(mConnections.begin(), mConnections.end(),
                                 [&](const auto& c) { return c.Get() == connection; });
    if (it == mConnections.end())
        return S_FALSE;
    mConnections.erase(it);
    return S_OK;
}

// E_FAIL covers both a missing device and a sampler that refuses to start; GetErrorText has words
// for the first alone.
HRESULT RecordingController::Start() {
    if (!mReplay)
        return E_FAIL;
    if (mReplay->Running())
        return kSamplingAlreadyRunning;
    return mReplay->Start() ? S_OK : E_FAIL;
}

// Ends the record through the sampler's Stop, so a later Start opens a new one. Succeeds also when
// nothing runs.
HRESULT RecordingController::Pause() {
    if (mReplay)
        mReplay->Stop();
    return S_OK;
}

HRESULT RecordingController::IsRunning(WORD* running) {
    if (!running)
        return E_POINTER;
    *running = mReplay && mReplay->Running() ? 0xFFFF : 0;
    return S_OK;
}

HRESULT RecordingController::GetErrorText(HRESULT code, BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    // With a device present, or for another code, the answer is S_FALSE and a null text.
    if (code != E_FAIL || mReplay)
        return S_FALSE;
    const std::u16string message = kNoDeviceText;
    *text = SysAllocStringLen(message.c_str(), static_cast<UINT>(message.size()));
    return S_OK;
}

HRESULT RecordingController::GetDevice(DWORD, ISamplingDevice** device) {
    if (!device)
        return E_POINTER;
    *device = mDevice.Get();
    (*device)->AddRef();
    return S_OK;
}

} // namespace Vantrel
