#pragma once
// The host's sampling as the recording panes see it. The host document object
// answers ISamplingHost (whether it samples, its recording controller) and
// ISamplingSource (record sources over its recording, connections that follow
// its sampling). A controller starts and pauses sampling through a device; a
// pane that shows live data is attached to a connection, which the controller
// holds while the pane samples.
//
// Methods are named, in slot order, with the host's slot numbers beside them.

#include "platform/win32/bstr.h"
#include "platform/win32/unknown.h"

struct IRecordSource;

inline constexpr IID IID_ISamplingHost = MakeGuid("{2E7B14C1-91D3-4F6A-8C25-6A0D3E9B7F41}"); // our own id
inline constexpr IID IID_IRecordingController =
    MakeGuid("{2E7B14C2-91D3-4F6A-8C25-6A0D3E9B7F41}");                                        // our own id
inline constexpr IID IID_ISamplingDevice = MakeGuid("{2E7B14C3-91D3-4F6A-8C25-6A0D3E9B7F41}"); // our own id
inline constexpr IID IID_ISamplingSource = MakeGuid("{61E90691-D087-4454-A234-A132834C7D1C}");
inline constexpr IID IID_ISamplingConnection = MakeGuid("{53E49453-8EE6-11D2-8211-00C0DFE13362}");

// The code a controller answers when sampling cannot start because it already runs.
inline constexpr HRESULT kSamplingAlreadyRunning = static_cast<HRESULT>(0xA004820Fu);

struct ISamplingDevice : IUnknown {
    // 0 when hardware is present and sampling may start; anything else when it may not.
    virtual HRESULT CanSample(DWORD a, DWORD b) = 0; // slot 14

protected:
    ~ISamplingDevice() = default;
};

// The sampling connection's data interface: the record source a pane shows while it samples.
struct ISamplingConnection : IUnknown {
    virtual HRESULT GetRecordSource(IRecordSource** source) = 0; // slot 3

protected:
    ~ISamplingConnection() = default;
};

struct IRecordingController : IUnknown {
    // Readies the controller for a pane (flags 0, 0x80000000: every channel).
    virtual HRESULT Prepare(DWORD a, DWORD flags) = 0; // slot 7
    // The connection whose data the controller feeds from now on; null: none.
    virtual HRESULT AttachConnection(ISamplingConnection* connection) = 0; // slot 9
    // Lets go of a connection (S_FALSE when it was not attached).
    virtual HRESULT DetachConnection(ISamplingConnection* connection) = 0; // slot 10
    // Starts or resumes sampling; a failure code when it cannot.
    virtual HRESULT Start() = 0; // slot 12
    virtual HRESULT Pause() = 0; // slot 13
    // *running is non-zero between Start and Pause.
    virtual HRESULT IsRunning(WORD* running) = 0; // slot 14
    // The text the host shows for a failure code; S_FALSE and null when it has none.
    virtual HRESULT GetErrorText(HRESULT code, BSTR* text) = 0;              // slot 18
    virtual HRESULT GetDevice(DWORD reserved, ISamplingDevice** device) = 0; // slot 26

protected:
    ~IRecordingController() = default;
};

struct ISamplingHost : IUnknown {
    // The number of recording devices the host knows.
    virtual HRESULT GetDeviceCount(LONG* count) = 0; // slot 48
    // The recording controller, with one reference; E_FAIL and null when there is none.
    virtual HRESULT GetRecordingController(IRecordingController** controller) = 0; // slot 52
    // *sampling is non-zero while the host samples.
    virtual HRESULT IsSampling(DWORD reserved, WORD* sampling) = 0; // slot 55

protected:
    ~ISamplingHost() = default;
};

struct ISamplingSource : IUnknown {
    // A new record source over the document's recording; flags 0xC0000000: every channel.
    virtual HRESULT CreateRecordSource(DWORD flags, IRecordSource** source) = 0; // slot 3
    // A connection through which a pane follows the samples the host records.
    virtual HRESULT OpenConnection(ISamplingConnection** connection) = 0; // slot 4

protected:
    ~ISamplingSource() = default;
};
