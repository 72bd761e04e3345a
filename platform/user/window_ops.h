#pragma once
// Operations that several platform functions share: non-client layout, hiding,
// moving the focus out of a window, marking and painting update regions.

#include <string_view>

#include "platform/user/Desktop.h"
#include "platform/user/scrollbar.h"

namespace user {

// The window of the current desktop, or null.
Window* Lookup(HWND hwnd);
// Posts the leave notice of a tracked window the pointer is no longer over
// (after the capture was released).
void CheckTrackedLeave();
// {0, 0, client width, client height}.
RECT ClientArea(const Window& w);
// The client rectangle that the default non-client layout leaves of a window
// rectangle: frame (thick 4, dialog 3, border 1), caption 18, client edge 2,
// scroll bars 17.
RECT DefaultClientRect(const RECT& window, DWORD style, DWORD exStyle);
// Focus inside w (w or a descendant) goes to w's parent, or to nobody.
void MoveFocusOutOf(Desktop& d, const Window& w);
// Clears WS_VISIBLE, moves the focus out and repaints what the window uncovered
// (RepaintUncovered). Sends no WM_SHOWWINDOW.
void Hide(Desktop& d, Window& w);
// The child w no longer covers area (its parent's client coordinates): the parent
// repaints there, and so does, whole, each sibling in it though the parent clips its
// children (as a control paints its client at once); else w's old pixels stay drawn.
void RepaintUncovered(Desktop& d, const Window& w, const RECT& area);
// Whether the window has something to paint outside its client area: a
// non-client area or a region.
bool HasFrame(const Window& w);
// Invalidates or validates (RDW_INVALIDATE / RDW_VALIDATE, RDW_ERASE,
// RDW_NOERASE) area of w in client coordinates (null: all), and of its children
// as RDW_ALLCHILDREN / RDW_NOCHILDREN / WS_CLIPCHILDREN decide. Invalidating
// the whole window (or with RDW_FRAME) owes its frame a WM_NCPAINT.
void Mark(Desktop& d, Window& w, const RECT* area, UINT flags);
// Sends WM_PAINT now to hwnd and, as flags decide, its children, where there is
// something to paint.
void PaintNow(Desktop& d, HWND hwnd, UINT flags);

// The standard scroll bars (SB_HORZ, SB_VERT) of a window: their information is kept whatever
// the window's style; they are drawn in its frame while it has WS_HSCROLL or WS_VSCROLL. A
// window without the bar whose information was never set has none to give.
// SetStandardBarInfo returns the position after the change (0 when info is wrong).
int SetStandardBarInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw);
bool GetStandardBarInfo(HWND hwnd, int bar, SCROLLINFO* info);
// Draws the window's standard bars into a DC over the whole window (window coordinates).
void PaintStandardBars(const Window& w, HDC windowDc);
// HTVSCROLL or HTHSCROLL for a screen point on a bar; HTNOWHERE elsewhere.
LRESULT HitStandardBar(HWND hwnd, POINT screen);
// A press on a bar (WM_NCLBUTTONDOWN): reports to the window as its own scroll bar control
// reports to its parent (WM_VSCROLL or WM_HSCROLL with a null lParam), following the pointer
// until the button is released.
void TrackStandardBar(HWND hwnd, LRESULT hit, POINT screen);

// A list box's or open combo box list's row of text: in the highlight colours when selected.
void PaintTextRow(HDC dc, const RECT& row, std::u16string_view text, bool selected);

} // namespace user
