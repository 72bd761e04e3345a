/*
 * Turns clicks in two rows of gadgets into commands on the owning PreviewDataPane and shows the
 * pane's state on the buttons. In the preview row a click goes to the pane first, then out as a
 * notice, and then the enablers run and read the pane's sampling state back. The trace row
 * remembers the last scaling chosen, so that it can be restored after the source trace was shown
 * alone. Button ids serve as the pane's command codes, and in the trace row also as option bits.
 */
#include "panes/PreviewControls.h"

#include "platform/user/window_api.h"
#include "resources/PaneImages.h"

namespace StrevDraw {

namespace {

constexpr UINT kRecordedViewHint = 304;
constexpr UINT kStartHint = 305;
constexpr UINT kPauseHint = 306;
constexpr UINT kNoHardwareHint = 311;
constexpr int kSpacerId = 30000;

PaneButton* MakeButton(int id, int image, UINT hint, OWL::TButtonGadget::TType type,
                       OWL::TButtonGadget::TState state = OWL::TButtonGadget::Up) {
    auto* button = new PaneButton(id, image, type, state);
    button->SetTipText(PaneString(hint));
    button->SetShrinkWrap(true, true);
    return button;
}

// A gap between buttons.
class Spacer : public OWL::TGadget {
public:
    // The gap comes from the borders alone, 3 on the left and 3 on the right; PaintBorder is empty
    // so that they stay blank.
    Spacer() : OWL::TGadget(kSpacerId) { mBorders = OWL::TRect(3, 0, 3, 0); }
    void PaintBorder(OWL::TDC&) override {}
};

} // namespace

void GadgetRow::MoveTo(const RECT& rect) {
    if (GetHandle())
        MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, true);
}

bool GadgetRow::IsEnabled() const {
    return GetHandle() && IsWindowEnabled();
}

// Disabling is applied to each gadget directly, while enabling leaves the choice to the enablers,
// so a button whose command is not possible stays disabled in an enabled row.
void GadgetRow::Enable(bool enable) {
    if (GetHandle())
        EnableWindow(enable);
    if (enable) {
        UpdateButtons(); // each button as its enabler says
        return;
    }
    for (OWL::TGadget* gadget : Gadgets())
        gadget->SetEnabled(false);
}

SIZE GadgetRow::GetSize() const {
    // GetDesiredSize is not const, hence the cast.
    const OWL::TSize size = const_cast<GadgetRow*>(this)->GetDesiredSize();
    return {size.cx, size.cy};
}

// --- The preview row ---------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(PreviewControlWin, FixedGadgetWindow)
EV_COMMAND(kShowRecorded, ShowRecorded), EV_COMMAND(kStartSampling, Start), EV_COMMAND(kPauseSampling, Pause),
    EV_COMMAND_ENABLE(kShowRecorded, CheckRecorded), EV_COMMAND_ENABLE(kStartSampling, EnableStart),
    EV_COMMAND_ENABLE(kPauseSampling, EnablePause), END_RESPONSE_TABLE;

PreviewControlWin::PreviewControlWin(HWND parent, PreviewDataPane& owner, DWORD style)
    : GadgetRow(parent), mOwner(owner) {
    // One button of the exclusive group starts pressed: the recorded view when it is offered,
    // otherwise the start button.
    const bool recordedView = !(style & kPreviewWithoutRecordedView);
    if (recordedView) {
        mRecorded = MakeButton(kShowRecorded, Tarvik::kRecordedViewPng, kRecordedViewHint,
                               OWL::TButtonGadget::Exclusive, OWL::TButtonGadget::Down);
        Insert(*mRecorded);
    }
    mStart = MakeButton(kStartSampling, Tarvik::kStartSamplingPng, kStartHint, OWL::TButtonGadget::Exclusive,
                        recordedView ? OWL::TButtonGadget::Up : OWL::TButtonGadget::Down);
    mPause = MakeButton(kPauseSampling, Tarvik::kPauseSamplingPng, kPauseHint, OWL::TButtonGadget::Exclusive);
    Insert(*mStart);
    Insert(*mPause);
}

// Null for an unknown command, and for kShowRecorded in a row made without that button.
PaneButton* PreviewControlWin::Button(int command) const {
    return command == kShowRecorded    ? mRecorded
           : command == kStartSampling ? mStart
           : command == kPauseSampling ? mPause
                                       : nullptr;
}

// The pane handles the command first, so that the notice reads the record source after the switch
// and the enablers see the new state. The notice goes out even when the pane ignored the command
// or could not carry it out.
void PreviewControlWin::Clicked(int command) {
    mOwner.OnSamplingCommand(command);
    PaneNoticeArgs notice{PaneNotice::SourceChanged};
    notice.mask = kSourceChangedNotice;
    notice.object = mOwner.RecordSource();
    mOwner.Notify(notice);
    UpdateButtons();
}

void PreviewControlWin::Check(OWL::TCommandEnabler& enabler, int command) {
    // The check follows the pane, not the click. If a start fails from the recorded view, the
    // state is still 100, so the start button (101) gets 0 and the recorded button gets 1 again.
    enabler.SetCheck(mOwner.SamplingState() == command ? 1 : 0);
}

void PreviewControlWin::EnableStart(OWL::TCommandEnabler& enabler) {
    const bool possible = mOwner.SamplingController() != nullptr;
    enabler.Enable(possible);
    // The tip explains a disabled button, so it is chosen again each time the enabler runs.
    mStart->SetTipText(possible ? PaneString(kStartHint) : NoHardwareText(kNoHardwareHint));
    Check(enabler, kStartSampling);
}

void PreviewControlWin::EnablePause(OWL::TCommandEnabler& enabler) {
    // The recorded view has nothing to pause, so its button must be up; in a row without that
    // button the controller alone decides.
    enabler.Enable(mOwner.SamplingController() != nullptr &&
                   (!mRecorded || mRecorded->GetButtonState() == OWL::TButtonGadget::Up));
    Check(enabler, kPauseSampling);
}

void PreviewControlWin::SelectFirstChoice() {
    PaneButton* first = mRecorded ? mRecorded : mStart;
    // The press only changes the button's look and its group; Clicked then carries out the
    // command, with the button's id as the code.
    first->SetButtonState(OWL::TButtonGadget::Down);
    Clicked(first->GetId());
}

// --- The trace row -----------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TraceControlWin, FixedGadgetWindow)
EV_COMMAND(kStackTraces, Stack), EV_COMMAND(kOverlayTraces, Overlay),
    EV_COMMAND(kSourceTraceOnly, SourceOnly), EV_COMMAND_ENABLE(kStackTraces, EnableStack),
    EV_COMMAND_ENABLE(kOverlayTraces, EnableOverlay),
    EV_COMMAND_ENABLE(kSourceTraceOnly, EnableSourceOnly), END_RESPONSE_TABLE;

TraceControlWin::TraceControlWin(HWND parent, PreviewDataPane& owner, DWORD available)
    : GadgetRow(parent), mOwner(owner), mAvailable(available) {
    mStack = MakeButton(kStackTraces, Tarvik::kStackTracesPng, 301, OWL::TButtonGadget::Command);
    mOverlay = MakeButton(kOverlayTraces, Tarvik::kOverlayTracesPng, 302, OWL::TButtonGadget::Command);
    mSource = MakeButton(kSourceTraceOnly, Tarvik::kSourceTracePng, 303, OWL::TButtonGadget::NonExclusive);
    Insert(*mStack);
    Insert(*mOverlay);
    // The gadget window takes over inserted gadgets and deletes them with itself, so the spacer
    // needs no pointer here.
    Insert(*new Spacer());
    Insert(*mSource);
}

PaneButton* TraceControlWin::Button(int command) const {
    return command == kStackTraces       ? mStack
           : command == kOverlayTraces   ? mOverlay
           : command == kSourceTraceOnly ? mSource
                                         : nullptr;
}

void TraceControlWin::Stack() {
    mOwner.OnTraceCommand(kStackTraces, 0);
    // Kept for SourceOnly, which applies this choice again when its button is released.
    mChoice = 1;
    UpdateButtons();
}

void TraceControlWin::Overlay() {
    mOwner.OnTraceCommand(kOverlayTraces, 0);
    mChoice = 0;
    UpdateButtons();
}

void TraceControlWin::SourceOnly() {
    // The button has already toggled when the command arrives, so its state is the new one. On
    // release, value 2 brings back the drawers of both traces before the remembered scaling is
    // applied to them. With stacking chosen before, press and release send source only 1, source
    // only 2, then stack.
    if (mSource->GetButtonState() == OWL::TButtonGadget::Down) {
        mOwner.OnTraceCommand(kSourceTraceOnly, 1);
    } else {
        mOwner.OnTraceCommand(kSourceTraceOnly, 2);
        mOwner.OnTraceCommand(mChoice == 1 ? kStackTraces : kOverlayTraces, 0);
    }
    UpdateButtons();
}

void TraceControlWin::EnableChoice(OWL::TCommandEnabler& enabler, DWORD bit) {
    // Stacking and overlaying need both traces, so they are disabled while the source trace is
    // shown alone. With available = 6 both are offered whenever the source button is up.
    enabler.Enable(mSource->GetButtonState() == OWL::TButtonGadget::Up && (mAvailable & bit) != 0);
}

void TraceControlWin::EnableButtons(DWORD flags) {
    // The ids 2, 4 and 8 are tested as bits: flags 6 enables stack and overlay and disables the
    // source button. This bypasses the enablers, which decide again at the next UpdateButtons.
    for (PaneButton* button : {mStack, mOverlay, mSource})
        button->SetEnabled((flags & static_cast<DWORD>(button->GetId())) != 0);
}

} // namespace StrevDraw
