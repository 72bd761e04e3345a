#pragma once
// The two controls under a data window's traces: the horizontal scroll bar and
// the zoom control (compress, a ratio button that shows the compression and
// opens the menu of seventeen ratios, expand, and optionally scroll while
// sampling and fit all). Both are children of the window the data window lies
// in, and only turn clicks into calls on their owner, the data pane.

#include "controls/UxGadgetWindow.h"
#include "panes/DataPane.h"
#include "panes/PaneButtons.h"
#include "platform/owl/TScrollBar.h"

namespace StrevDraw {

// The zoom control's commands and the ratio menu's.
inline constexpr int kCompressCommand = 109;
inline constexpr int kExpandCommand = 103;
inline constexpr int kRatioCommand = 214;
inline constexpr int kLiveFollowCommand = 102;
inline constexpr int kFitAllCommand = 213;
inline constexpr int kFirstRatioCommand = 1130;
inline constexpr int kLastRatioCommand = 1146;
// Zoom control style bits: the optional buttons.
inline constexpr DWORD kZoomLiveFollowButton = 0x10000000u;
inline constexpr DWORD kZoomFitAllButton = 0x20000000u;

// "5k:1", "2:1", "x2", "x?": three significant digits.
std::u16string RatioText(std::int64_t numerator, std::int64_t denominator);
// The ratio menu, the module's "XCOMPRESSEXPAND": seventeen items, ids 1130 to 1146.
HMENU MakeRatioMenu();

class ScrollBarWin : public OWL::TScrollBar, public ScrollBar {
public:
    ScrollBarWin(HWND parent, DataPane& owner);

    void MoveTo(const RECT& rect) override;
    bool IsEnabled() const override;
    void Enable(bool enable) override;
    HWND Window() const override { return GetHandle(); }
    int GetPosition() const override { return OWL::TScrollBar::GetPosition(); }
    void SetPosition(int position, bool repaint) override { OWL::TScrollBar::SetPosition(position, repaint); }
    void GetInfo(SCROLLINFO& info) const override;
    void SetInfo(const SCROLLINFO& info, bool repaint) override;
    int GetStepValue() const override { return mStep; }
    void SetStepValue(int value) override { mStep = value; }
    int GetPageSize() const override { return mPage; }
    void SetPageSize(int page) override { mPage = page; }
    void Show(bool show) override;
    void Invalidate() override;

    void EvHScroll(UINT code, UINT thumbPos, HWND bar);

    DECLARE_RESPONSE_TABLE(ScrollBarWin);

private:
    DataPane& mOwner;
    int mStep = 1;
    int mPage = 1;
};

class ZoomControlWin : public OvoControls::UxBorderlessGadgetWindow, public ZoomControl {
public:
    ZoomControlWin(HWND parent, DataPane& owner, DWORD style);

    void MoveTo(const RECT& rect) override;
    bool IsEnabled() const override;
    void Enable(bool enable) override;
    HWND Window() const override { return GetHandle(); }
    std::u16string RatioText(std::int64_t numerator, std::int64_t denominator) const override;
    void SetRatio(std::int64_t numerator, std::int64_t denominator) override;
    SIZE GetSize() const override;
    void SetRatioButtonText(const std::u16string& text) override;
    void SetLiveFollow(bool follow) override;
    Ratio RatioOfCommand(int command) const override;
    void Invalidate() override;

    PaneMenuButton* RatioButton() const { return mRatio; }
    void GadgetActivated(OWL::TGadget& gadget) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void Compress() { mOwner.ZoomStep(false); }
    void Expand() { mOwner.ZoomStep(true); }
    void ToggleLiveFollow();
    void FitAll() { mOwner.FitAll(0); }
    void EnableWithOwner(OWL::TCommandEnabler& enabler);
    bool EvEraseBkgnd(HDC dc);
    // A press puts away the tip shown (the tooltip deactivated and at once activated again).
    void EvLButtonDown(UINT modKeys, const OWL::TPoint& point);
    void EvLButtonUp(UINT modKeys, const OWL::TPoint& point);

    DECLARE_RESPONSE_TABLE(ZoomControlWin);

protected:
    void SetupWindow() override;

private:
    DataPane& mOwner;
    [[maybe_unused]] DWORD mStyle;
    PaneMenuButton* mRatio = nullptr;
    PaneButton* mCompress = nullptr;
    PaneButton* mExpand = nullptr;
    PaneButton* mLive = nullptr;
    PaneButton* mFit = nullptr;
};

} // namespace StrevDraw
