#pragma once
// The rows of themed buttons beside a preview window's traces. The preview row
// chooses where the preview's data come from: the recorded data ("Strev
// View"), live sampling, or sampling paused (one exclusive group; the pane's
// sampling state follows the pressed button). The trace row chooses how the
// two traces are scaled: stacked, overlaid, or the source trace only.

#include "panes/PaneButtons.h"
#include "panes/PreviewDataPane.h"

namespace StrevDraw {

// Preview row style bit: no "Strev View" button; "Start Sampling" starts pressed.
inline constexpr DWORD kPreviewWithoutRecordedView = 0x40000000u;
// The notification after each click of a preview button (number 0 of the pane's notices).
inline constexpr DWORD kSourceChangedNotice = 0;

// What the two rows share: their place, their enabled state and their size.
class GadgetRow : public FixedGadgetWindow, public PreviewControl {
public:
    using FixedGadgetWindow::FixedGadgetWindow;
    // The row is drawn again at its new place (it may have had no size before).
    void MoveTo(const RECT& rect) override;
    bool IsEnabled() const override;
    // Disables each button, or enables those their enablers enable; the window too while it exists.
    void Enable(bool enable) override;
    HWND Window() const override { return GetHandle(); }
    SIZE GetSize() const override;
};

class PreviewControlWin : public GadgetRow {
public:
    PreviewControlWin(HWND parent, PreviewDataPane& owner, DWORD style);

    void EnableButtons(DWORD) override { UpdateButtons(); }
    void SelectFirstChoice() override;

    PaneButton* Button(int command) const;
    void ShowRecorded() { Clicked(kShowRecorded); }
    void Start() { Clicked(kStartSampling); }
    void Pause() { Clicked(kPauseSampling); }
    void EnableStart(OWL::TCommandEnabler& enabler);
    void EnablePause(OWL::TCommandEnabler& enabler);
    void CheckRecorded(OWL::TCommandEnabler& enabler) {
        enabler.Enable(true);
        Check(enabler, kShowRecorded);
    }

    DECLARE_RESPONSE_TABLE(PreviewControlWin);

private:
    void Clicked(int command);
    void Check(OWL::TCommandEnabler& enabler, int command);

    PreviewDataPane& mOwner;
    PaneButton* mRecorded = nullptr;
    PaneButton* mStart = nullptr;
    PaneButton* mPause = nullptr;
};

class TraceControlWin : public GadgetRow {
public:
    // available: the pane's trace option word (bit 1 stack, 2 overlay, 3 source only offered).
    TraceControlWin(HWND parent, PreviewDataPane& owner, DWORD available);

    void EnableButtons(DWORD flags) override;

    PaneButton* Button(int command) const;
    // The last of stack (1) and overlay (0) chosen.
    int RememberedChoice() const { return mChoice; }
    void Stack();
    void Overlay();
    void SourceOnly();
    void EnableStack(OWL::TCommandEnabler& enabler) { EnableChoice(enabler, 2); }
    void EnableOverlay(OWL::TCommandEnabler& enabler) { EnableChoice(enabler, 4); }
    void EnableSourceOnly(OWL::TCommandEnabler& enabler) { enabler.Enable((mAvailable & 8) != 0); }

    DECLARE_RESPONSE_TABLE(TraceControlWin);

private:
    void EnableChoice(OWL::TCommandEnabler& enabler, DWORD bit);

    PreviewDataPane& mOwner;
    DWORD mAvailable;
    int mChoice = 0;
    PaneButton* mStack = nullptr;
    PaneButton* mOverlay = nullptr;
    PaneButton* mSource = nullptr;
};

} // namespace StrevDraw
