#pragma once
// A window inside the main window's workspace that holds one of the host's
// windows (the chart, a module view, the workflow panel): a caption with the
// title and a close box, a thin border, and the client window where the
// content goes. The caption moves the frame within its parent, the border
// and the bottom right corner size it; a press anywhere in it activates it. A
// movable frame also minimises to its caption and maximises to fill its
// parent (its buttons, or a double-click on the caption), and restores.

#include <functional>
#include <string>

#include "host/desktop/HostWindow.h"

namespace Vantrel {

class ChildFrame : public HostWindow {
public:
    static constexpr int kCaptionHeight = 20;
    static constexpr int kBorder = 3;

    struct Events {
        std::function<void()> activated; // a press in the frame
        std::function<void()> closing;   // the close box: the owner closes the frame
        // The user minimised, maximised or restored the frame (false), or moved or sized it (true).
        std::function<void(bool byHand)> placed;
    };
    enum class State { Normal, Minimised, Maximised };
    static constexpr int kMinimisedWidth = 180;

    // closable: with a close box; movable: the caption moves the frame and the border sizes it.
    ChildFrame(HWND parent, const RECT& rect, std::u16string title, Events events, bool closable = true,
               bool movable = true);

    // The window the content lies in, filling the frame below its caption.
    HWND Client() const { return mClient; }
    // A child of Client() that the frame keeps filling it.
    void SetContent(HWND content);
    const std::u16string& Title() const { return mTitle; }
    void SetTitle(std::u16string title);
    void SetActive(bool active);
    bool Active() const { return mActive; }
    // The close, maximise (or restore) and minimise (or restore) boxes, in the frame's client
    // coordinates; the last two are empty for a frame that is not movable.
    RECT CloseBox() const;
    RECT MaximiseBox() const;
    RECT MinimiseBox() const;
    State GetState() const { return mState; }
    // A maximised frame fills its parent's client area; a minimised one is its caption, which the
    // owner places (PlaceMinimised); Restore gives the frame the place it had before.
    void Maximise();
    void Minimise();
    void Restore();
    // Where a minimised frame lies: at the parent's bottom, slot frames from the left.
    void PlaceMinimised(int slot);
    // A maximised frame fills its parent again (after the parent was resized).
    void FitParent();
    // Places the frame (parent coordinates) so that its content gets the size given.
    static SIZE FrameSizeFor(SIZE content);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class Drag { None, Move, SizeRight, SizeBottom, SizeCorner };
    void Paint();
    void Layout();
    Drag HitDrag(POINT p) const;
    void Press(POINT p);
    void Follow(POINT screen);
    void DoubleClick(POINT p);
    void SetState(State state);
    void Placed(bool byHand);
    enum class Box { None, Close, Maximise, Minimise };
    Box BoxAt(POINT p) const;
    void PaintBox(HDC dc, Box box);

    std::u16string mTitle;
    Events mEvents;
    bool mClosable;
    bool mMovable;
    bool mActive = false;
    HWND mClient = nullptr;
    HWND mContent = nullptr;
    Drag mDrag = Drag::None;
    POINT mDragFrom{0, 0};
    RECT mRectFrom{0, 0, 0, 0};
    Box mPressed = Box::None;
    State mState = State::Normal;
    RECT mRestored{0, 0, 0, 0}; // the frame's place in its parent before it was minimised or maximised
};

} // namespace Vantrel
