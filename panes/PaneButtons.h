#pragma once
// What the recording panes' gadget rows share: their texts (string-table
// entries, loaded once and kept for the life of the module), a themed button
// that can be given a fixed size, and the row window whose buttons' commands
// reach the row itself.

#include <string>

#include "controls/UxMenuGadget.h"
#include "controls/UxSizableButtonGadget.h"
#include "platform/owl/TGadgetWindow.h"

namespace StrevDraw {

// The text of a string-table entry of the module, loaded on first use.
const std::u16string& PaneString(UINT id);
// Entry id with "%1" replaced by the name of the recording hardware ("Fluxbay"), formatted once.
const std::u16string& NoHardwareText(UINT id);

// A gadget whose desired size is fixed once given one (the zoom control's buttons share the
// width of " 5000:1 ").
template <class Base> class FixedSizeGadget : public Base {
public:
    using Base::Base;
    void SetFixedSize(const OWL::TSize& size) { mFixed = size; }
    void GetDesiredSize(OWL::TSize& size) override {
        if (mFixed.cx > 0 && this->IsVisible())
            size = mFixed;
        else
            Base::GetDesiredSize(size);
    }

private:
    OWL::TSize mFixed{0, 0};
};

using PaneButton = FixedSizeGadget<UxSizableButtonGadget>;
using PaneMenuButton = FixedSizeGadget<Ovo::UxButtonMenuGadget>;

// A horizontal row of gadgets, a child of a window given by its handle, without a border; the
// commands its buttons send go to its own response table (not to its parent).
class FixedGadgetWindow : public OWL::TGadgetWindow {
public:
    // font: the row's font (null: the gadget windows' message font).
    FixedGadgetWindow(HWND parent, HFONT font = nullptr);
    void GadgetActivated(OWL::TGadget& gadget) override;
    bool EvEraseBkgnd(HDC dc);
    // No tip while a button is held down.
    void EvLButtonDown(UINT modKeys, const OWL::TPoint& point);
    void EvLButtonUp(UINT modKeys, const OWL::TPoint& point);
    // Runs the command enabling of every gadget (there is no idle loop to run it).
    void UpdateButtons() { IdleAction(0); }

    DECLARE_RESPONSE_TABLE(FixedGadgetWindow);
};

// The module's menu resource in the application's language, else in any; null when it has none.
HMENU LoadModuleMenu(LPCWSTR name);

// Fills a row's client area with the dialog face colour.
void EraseWithFace(HWND window, HDC dc);

} // namespace StrevDraw
