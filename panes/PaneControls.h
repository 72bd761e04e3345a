#pragma once
// The controls a data window makes for its pane: the horizontal scroll bar,
// the zoom control and the preview and trace rows. Each only turns clicks into
// calls on its owner and shows what the owner tells it; the pane places them
// in its control row and label column.

#include <cstdint>
#include <string>

#include "platform/user/scrollbar.h"
#include "platform/win32/types.h"

namespace StrevDraw {

class WindowBaseMin {
public:
    virtual ~WindowBaseMin() = default;
};

class WindowBase : public WindowBaseMin {
public:
    // Moves the control without repainting it.
    virtual void MoveTo(const RECT& rect) = 0;
    virtual bool IsEnabled() const = 0;
    // Enables or disables the control (its window only while it exists).
    virtual void Enable(bool enable) = 0;
    virtual HWND Window() const = 0;
};

class ScrollBar : public WindowBase {
public:
    virtual int GetPosition() const = 0;
    virtual void SetPosition(int position, bool repaint) = 0;
    virtual void GetInfo(SCROLLINFO& info) const = 0;
    virtual void SetInfo(const SCROLLINFO& info, bool repaint) = 0;
    // A step value the control keeps for its owner; it never uses it itself.
    virtual int GetStepValue() const = 0;
    virtual void SetStepValue(int value) = 0;
    virtual int GetPageSize() const = 0;
    virtual void SetPageSize(int page) = 0;
    virtual void Show(bool show) = 0;
    virtual void Invalidate() = 0;
};

// A compression: samples per column as a ratio.
struct Ratio {
    std::int64_t numerator = 10;
    std::int64_t denominator = 1;
    double Value() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
    friend bool operator==(const Ratio&, const Ratio&) = default;
};

class ZoomControl : public WindowBase {
public:
    // The text of a ratio: "2:1", "5k:1", "x2", "x?".
    virtual std::u16string RatioText(std::int64_t numerator, std::int64_t denominator) const = 0;
    virtual void SetRatio(std::int64_t numerator, std::int64_t denominator) = 0;
    // The window's size with the ratio button's height.
    virtual SIZE GetSize() const = 0;
    virtual void SetRatioButtonText(const std::u16string& text) = 0;
    // Pressed while the pane does not follow the newest data (only with that button).
    virtual void SetLiveFollow(bool follow) = 0;
    // The ratio of a ratio menu command (1130 .. 1146), normalised.
    virtual Ratio RatioOfCommand(int command) const = 0;
    virtual void Invalidate() = 0;
};

class PreviewControl : public WindowBase {
public:
    // Enables the buttons whose bits (2, 4, 8) are set (the trace row).
    virtual void EnableButtons(DWORD) {}
    // Presses the first button and carries out its click (the preview row).
    virtual void SelectFirstChoice() {}
    // The control's size.
    virtual SIZE GetSize() const = 0;
};

} // namespace StrevDraw
