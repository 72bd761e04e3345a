/*
 * Shows a single start/stop button that mirrors whether the host is sampling. A click only sends a
 * request message to the host; the host's start and stop notifications reach the pane as a data
 * sink, and Refresh then asks the host again and updates text, pressed state and callback. The
 * sampling state is not stored here, so HostSamples and CanSample query the host on each call. The
 * sink is registered in the constructor and removed in the destructor.
 */
#include "panes/SamplingControlPane.h"

#include "module/ActiveDocumentMessages.h"
#include "module/HostServices.h"
#include "module/MessageIds.h"
#include "module/ZARMessageSender.h"
#include "platform/gdiplus/Image.h"
#include "platform/user/window_api.h"
#include "platform/vantrel/HostCommands.h"
#include "resources/PaneImages.h"

namespace StrevLib {

namespace {

constexpr UINT kStartText = 22040;
constexpr UINT kStopText = 22041;
constexpr UINT kNoHardwareText = 22042;
constexpr UINT kHintText = 22048;

// A picture of the host's start/stop sampling command (flags 0: the command; 0x400: the command in
// effect), or null when the host gives none.
std::unique_ptr<Gdiplus::Image> HostSamplingImage(DWORD flags) {
    IHostCommandUIService* service = Tarvik::GetHostCommandUIService();
    ComPtr<ICommandState> item;
    if (service == nullptr || service->FindItem(kHostSamplingCommandId, item.Put()) != S_OK || !item)
        return nullptr;
    HBITMAP bitmap = nullptr;
    if (FAILED(item->GetImage(flags, 1, 3, 0, 0, 4, &bitmap)) || bitmap == nullptr)
        return nullptr;
    // GDI+ makes its own copy of the pixels, so the host's bitmap is deleted right after.
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
    DeleteObject(bitmap);
    return image;
}

} // namespace

DEFINE_RESPONSE_TABLE1(SamplingControlPane, StrevDraw::FixedGadgetWindow)
EV_COMMAND(kStartStopCommand, Clicked),
    EV_COMMAND_ENABLE(kStartStopCommand, EnableButton), EV_WM_SIZE, END_RESPONSE_TABLE;

SamplingControlPane::SamplingControlPane(HWND parent, IUnknown* host, HFONT font)
    : StrevDraw::FixedGadgetWindow(parent, font), mHost(host) {
    mSource = QueryInterfacePtr<IRecordData>(host, IID_IRecordData);
    // A host without IRecordData gets no sink.
    if (mSource)
        mSource->AddSink(0, this);
    Attr.Style &= ~WS_BORDER;
    const bool sampling = HostSamples();
    // The host's pictures of its sampling command; the module's own where the host has none.
    if (std::unique_ptr<Gdiplus::Image> image = HostSamplingImage(0)) {
        mButton = new StrevDraw::PaneButton(kStartStopCommand, OWL::TButtonTextGadget::sBitmap,
                                            OWL::TButtonGadget::Command, true, OWL::TButtonGadget::Up, false,
                                            4, UxSizableButtonGadget::kButtonClass, std::move(image));
        mButton->SetImage(1, HostSamplingImage(0x400));
    } else {
        mButton = new StrevDraw::PaneButton(kStartStopCommand, Tarvik::kStartSamplingPng,
                                            OWL::TButtonGadget::Command);
    }
    // Set after both branches, so the button has text beside its picture wherever the picture came
    // from.
    mButton->SetStyle(OWL::TButtonTextGadget::sBitmapText);
    mButton->SetLayoutStyle(OWL::TButtonTextGadget::lTextRight);
    mButton->SetTipText(StrevDraw::PaneString(kHintText));
    mButton->SetText(StrevDraw::PaneString(sampling ? kStopText : kStartText));
    mButton->SetButtonState(sampling ? OWL::TButtonGadget::Down : OWL::TButtonGadget::Up);
    mButton->SetMargins(OWL::TRect(0, 0, 0, 0));
    Insert(*mButton);
}

SamplingControlPane::~SamplingControlPane() {
    // The sink is removed first, so that the host cannot notify a pane that is being torn down.
    // The callback is cleared before the window goes.
    if (mSource)
        mSource->RemoveSink(0, this);
    mCallback = nullptr;
    // The window may already be gone, for instance destroyed together with its parent, hence the
    // second test.
    if (GetHandle() && ::IsWindow(GetHandle()))
        DestroyWindow(GetHandle());
}

void SamplingControlPane::SetupWindow() {
    StrevDraw::FixedGadgetWindow::SetupWindow();
    // Tells the callback the state at the start, before any notification has come; it has to be
    // set before the window is created for this.
    if (mCallback)
        mCallback(HostSamples());
    UpdateButtons();
}

void SamplingControlPane::LayoutSession() {
    // The button takes the window's width; its height is its own.
    if (!GetHandle()) {
        StrevDraw::FixedGadgetWindow::LayoutSession();
        return;
    }
    OWL::TSize desired;
    // A fixed size of 0 is ignored by the button, so GetDesiredSize returns its natural size and
    // not one set earlier.
    mButton->SetFixedSize(OWL::TSize(0, 0));
    mButton->GetDesiredSize(desired);
    const OWL::TRect client = GetClientRect();
    // The button is never narrower than its content: with a natural size of 90 by 24, a client
    // width of 200 gives 200 by 24, and a width of 60 gives 90 by 24, cut off by the window.
    mButton->SetBounds(
        OWL::TRect(OWL::TPoint(0, 0), OWL::TSize(std::max(client.Width(), desired.cx), desired.cy)));
    Invalidate();
}

void SamplingControlPane::EvSize(UINT, const OWL::TSize&) {
    LayoutSession();
}

HRESULT SamplingControlPane::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = iid == IID_IUnknown || iid == IID_IOnlineDataSink ? static_cast<IOnlineDataSink*>(this) : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
}

// Both values are reported as 0, and either pointer may be null.
HRESULT SamplingControlPane::GetSinkInfo(DWORD* kind, WORD* flags) {
    if (kind)
        *kind = 0;
    if (flags)
        *flags = 0;
    return S_OK;
}

// The argument is not used: Refresh asks the host for the state, so start and stop are handled
// alike.
HRESULT SamplingControlPane::OnStartSampling(LONG) {
    Refresh();
    return S_OK;
}

HRESULT SamplingControlPane::OnStopSampling(WORD) {
    Refresh();
    return S_OK;
}

HRESULT SamplingControlPane::GetRefreshInterval(LONG* milliseconds) {
    if (milliseconds)
        *milliseconds = 0;
    return S_OK;
}

bool SamplingControlPane::HostSamples() const {
    const auto host = QueryInterfacePtr<ISamplingHost>(mHost.Get(), IID_ISamplingHost);
    WORD sampling = 0;
    // A missing interface and a failed call both count as not sampling, so the button then offers
    // to start.
    return host && host->IsSampling(0, &sampling) == S_OK && sampling != 0;
}

// S_OK alone means that sampling is possible. S_FALSE, given when the host, controller or device
// is missing, is a success code too, so callers must compare with S_OK and not use SUCCEEDED.
HRESULT SamplingControlPane::CanSample() const {
    const auto host = QueryInterfacePtr<ISamplingHost>(mHost.Get(), IID_ISamplingHost);
    ComPtr<IRecordingController> controller;
    if (!host || host->GetRecordingController(controller.Put()) != S_OK || !controller)
        return S_FALSE;
    ComPtr<ISamplingDevice> device;
    if (controller->GetDevice(0, device.Put()) != S_OK || !device)
        return S_FALSE;
    return device->CanSample(0, 0);
}

// The state is read once, so the text, the pressed look and the callback agree with each other.
// The enablers run last and choose the enabled state and the tip.
void SamplingControlPane::Refresh() {
    const bool sampling = HostSamples();
    mButton->SetText(StrevDraw::PaneString(sampling ? kStopText : kStartText));
    mButton->SetButtonState(sampling ? OWL::TButtonGadget::Down : OWL::TButtonGadget::Up);
    if (mCallback)
        mCallback(sampling);
    UpdateButtons();
}

void SamplingControlPane::Clicked() {
    const auto handler = QueryInterfacePtr<IMessageHandler>(mHost.Get(), IID_IMessageHandler);
    // Requests travel through the host's message handler; without one a click has no effect.
    if (!handler)
        return;
    const auto host = QueryInterfacePtr<ISamplingHost>(mHost.Get(), IID_ISamplingHost);
    ComPtr<IRecordingController> controller;
    // The click is dropped when there is a controller but CanSample does not answer S_OK. If no
    // controller is obtained, the request is still sent.
    if (host && host->GetRecordingController(controller.Put()) == S_OK && controller && CanSample() != S_OK)
        return;
    // The request number counts only within the message space looked up for this GUID, so the
    // message id is made from both.
    const WORD space = Tarvik::MessageSpace(Tarvik::HostMsgGuid87D1);
    // The host is asked at the moment of the click, so the request is the opposite of what it is
    // doing then, whatever the button shows.
    const WORD request = HostSamples() ? kStopSamplingRequest : kStartSamplingRequest;
    ComPtr<Ovo::ActiveDocSpecificMessage> message(
        new Ovo::ActiveDocSpecificMessage(Tarvik::MakeMessageId(space, request), 0));
    Tarvik::ZARMessageSender sender;
    Tarvik::ZARMessageSender::Deliver(sender, message.Get(), handler.Get());
    // The button follows the host's notifications, not the click.
}

void SamplingControlPane::EnableButton(OWL::TCommandEnabler& enabler) {
    // Every run of the enabler asks the device again, so the button and its tip follow a change in
    // the hardware at the next update.
    const bool possible = CanSample() == S_OK;
    enabler.Enable(possible);
    mButton->SetTipText(possible ? StrevDraw::PaneString(kHintText)
                                 : StrevDraw::NoHardwareText(kNoHardwareText));
}

} // namespace StrevLib
