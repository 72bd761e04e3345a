/*
 * Places windows: position, size, order among siblings, visibility, and the maximised, minimised
 * and restored states. SetWindowPos is the centre; MoveWindow and ChangePlacement turn their
 * requests into calls of it, while ShowWindow sets WS_VISIBLE itself before it asks for a
 * placement. A request is offered to the window, which may edit it; then the client area is worked
 * out, both rectangles are stored, and order, visibility and repainting follow from them. The
 * messages on the way run window procedures that may destroy the window, so the desktop is held
 * and destroyed is looked at before work goes on.
 */
#include <algorithm>

#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/window_api.h"
#include "platform/user/window_ops.h"

using user::Desktop;
using user::Window;

namespace {

// Puts the current values in place of the arguments that SWP_NOMOVE and SWP_NOSIZE say to ignore,
// so a WM_WINDOWPOSCHANGING handler reads real numbers and SetWindowPos can build the new
// rectangle without asking for these flags again.
WINDOWPOS Requested(const Window& w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS wp{w.handle, after, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        wp.x = w.window.left;
        wp.y = w.window.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = user::Width(w.window);
        wp.cy = user::Height(w.window);
    }
    return wp;
}

// How a reorder moved the window among its siblings.
enum class Restacked { Not, Raised, Lowered };

// The list runs from top to bottom, so a smaller index is higher. With A, B, C, putting A after B
// takes A out, finds B at 0, inserts at 1 and gives B, A, C: index 0 became 1, which is Lowered.
Restacked Reorder(Desktop& d, Window& w, HWND after) {
    std::vector<HWND>& siblings = d.Windows().Siblings(w);
    const auto was = std::find(siblings.begin(), siblings.end(), w.handle) - siblings.begin();
    const std::vector<HWND> before = siblings;
    const bool top = after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST;
    if (after == HWND_TOPMOST && !w.IsChild())
        w.exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST && !w.IsChild())
        w.exStyle &= ~WS_EX_TOPMOST;
    // Must come before the erase: a return after it would lose the window from the list, and a
    // window told to follow itself would no longer be found, so the + 1 below would step past the
    // end.
    if (!top && after != HWND_BOTTOM &&
        (after == w.handle || std::find(siblings.begin(), siblings.end(), after) == siblings.end()))
        return Restacked::Not; // not a sibling: the order stays
    std::erase(siblings, w.handle);
    auto position = top                    ? siblings.begin()
                    : after == HWND_BOTTOM ? siblings.end()
                                           : std::find(siblings.begin(), siblings.end(), after) + 1;
    // Taken before the insert, which may invalidate position.
    const auto now = position - siblings.begin();
    siblings.insert(position, w.handle);
    if (siblings == before)
        return Restacked::Not;
    return now < was ? Restacked::Raised : Restacked::Lowered;
}

// A moved child is repainted whole, its children with it (its pixels are not
// carried along); a resized window repaints the newly uncovered strips, its
// children's parts in them included, or everything when its class asks for
// CS_HREDRAW / CS_VREDRAW on that axis. The parent and its other children
// repaint where the window was.
void RedrawAfterMove(Desktop& d, Window& w, const RECT& oldWindow, const RECT& oldClient) {
    const bool moved = w.window.left != oldWindow.left || w.window.top != oldWindow.top;
    const bool wider = user::Width(w.client) != user::Width(oldClient);
    const bool taller = user::Height(w.client) != user::Height(oldClient);
    if (!moved && !wider && !taller && user::Equal(w.window, oldWindow))
        return;
    // The frame runs along the outer edges, so a new outer size makes it stale even where the
    // client size stayed the same.
    if (user::Width(w.window) != user::Width(oldWindow) || user::Height(w.window) != user::Height(oldWindow))
        w.frameDirty = w.frameDirty || user::HasFrame(w);
    user::RepaintUncovered(d, w, oldWindow);
    const UINT style = w.windowClass->style;
    // A moved child's children move with it, and a grown window uncovers parts of its children:
    // those are painted again too, whether or not the window clips its children.
    if (moved && w.IsChild()) {
        user::Mark(d, w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return;
    }
    if ((wider && (style & CS_HREDRAW)) || (taller && (style & CS_VREDRAW))) {
        user::Mark(d, w, nullptr, RDW_INVALIDATE | RDW_ERASE);
        return;
    }
    const LONG oldWidth = user::Width(oldClient);
    const LONG oldHeight = user::Height(oldClient);
    // A client area grown from 100 x 50 to 120 x 60 gives right {100, 0, 120, 60} and bottom {0,
    // 50, 120, 60}, which share the corner. An axis that kept its size gives an empty strip.
    const RECT right{oldWidth, 0, w.ClientWidth(), w.ClientHeight()};
    const RECT bottom{0, oldHeight, w.ClientWidth(), w.ClientHeight()};
    user::Mark(d, w, &right, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    user::Mark(d, w, &bottom, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Sends no WM_SHOWWINDOW, unlike ShowWindow. SWP_SHOWWINDOW alone on a window that already has
// WS_VISIBLE marks nothing.
void ApplyVisibility(Desktop& d, Window& w, UINT flags) {
    if ((flags & SWP_SHOWWINDOW) && (w.style & WS_VISIBLE) == 0) {
        w.style |= WS_VISIBLE;
        user::Mark(d, w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else if (flags & SWP_HIDEWINDOW) {
        user::Hide(d, w);
    }
}

// Tells WM_WINDOWPOSCHANGED handlers what stayed the same. A client area going from {0, 0, 100,
// 50} to {10, 0, 110, 50} keeps its size but not its corner, so only SWP_NOCLIENTSIZE is set.
UINT ClientChangeFlags(const RECT& oldClient, const RECT& newClient) {
    UINT flags = 0;
    if (user::Width(oldClient) == user::Width(newClient) &&
        user::Height(oldClient) == user::Height(newClient))
        flags |= SWP_NOCLIENTSIZE;
    if (oldClient.left == newClient.left && oldClient.top == newClient.top)
        flags |= SWP_NOCLIENTMOVE;
    return flags;
}

} // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Desktop& d = Desktop::Current();
    Desktop::Hold hold(d);
    Window* w = d.Windows().Find(hwnd);
    if (w == nullptr)
        return FALSE;
    WINDOWPOS wp = Requested(*w, insertAfter, x, y, cx, cy, flags);
    // The handler gets a pointer to wp and may change it, so from here on the numbers and flags in
    // wp count, not the arguments.
    if ((flags & SWP_NOSENDCHANGING) == 0)
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (w->destroyed)
        return FALSE;
    // Clamped after the message because the handler, too, may have written a negative size, which
    // would put the right edge before the left.
    wp.cx = std::max(wp.cx, 0);
    wp.cy = std::max(wp.cy, 0);
    const RECT oldWindow = w->window;
    const RECT oldClient = w->client;
    const RECT newWindow{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    // Where WM_NCCALCSIZE is not sent, the client area keeps its size and travels with the window.
    RECT newClient = user::Offset(oldClient, newWindow.left - oldWindow.left, newWindow.top - oldWindow.top);
    if ((wp.flags & SWP_NOSIZE) == 0 || (wp.flags & SWP_FRAMECHANGED) != 0) {
        // rgrc[0] carries the new window rectangle in and the new client rectangle out.
        NCCALCSIZE_PARAMS params{{newWindow, oldWindow, oldClient}, &wp};
        SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        if (w->destroyed)
            return FALSE;
        newClient = params.rgrc[0];
    }
    w->window = newWindow;
    w->client = newClient;
    // A child raised shows what siblings covered of it: it paints again, and the siblings it now covers
    // keep their pixels. One lowered uncovers theirs: its place is painted again, with what lies in it.
    const Restacked restacked =
        (wp.flags & SWP_NOZORDER) == 0 ? Reorder(d, *w, wp.hwndInsertAfter) : Restacked::Not;
    if (restacked != Restacked::Not && w->IsChild() && d.Windows().IsVisible(*w)) {
        if (restacked == Restacked::Raised)
            user::Mark(d, *w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        else if (Window* parent = d.Windows().Find(w->parent))
            user::Mark(d, *parent, &oldWindow, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    // Comes before the visibility test below, so a window hidden by this call is not repainted as
    // a moved one, while a window shown by it can be.
    ApplyVisibility(d, *w, wp.flags);
    if ((wp.flags & SWP_NOREDRAW) == 0 && d.Windows().IsVisible(*w))
        RedrawAfterMove(d, *w, oldWindow, oldClient);
    wp.flags |= ClientChangeFlags(oldClient, newClient);
    // Sent last, so a handler that asks for the rectangles or calls SetWindowPos again finds the
    // finished state. w is not touched afterwards, so destroyed needs no further check.
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // The null insertAfter equals HWND_TOP: without SWP_NOZORDER each move would also raise the
    // window.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL IsWindowVisible(HWND hwnd) {
    Desktop& d = Desktop::Current();
    Window* w = d.Windows().Find(hwnd);
    return w != nullptr && d.Windows().IsVisible(*w) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = user::Lookup(hwnd);
    return w != nullptr && (w->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = user::Lookup(hwnd);
    return w != nullptr && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

namespace {

// Maximised fills the parent's client area (a child) or the work area; restore
// returns to the rectangle the window had before.
void ChangePlacement(Desktop& d, HWND hwnd, int command) {
    Window* w = d.Windows().Find(hwnd);
    const bool maximise = command == SW_MAXIMIZE;
    const bool minimise =
        command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    const bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
    if (maximise && (w->style & WS_MAXIMIZE) == 0) {
        // Saved only when the window is in its normal state. A window at {10, 10, 210, 110} that
        // is maximised, then minimised, keeps that rectangle in restored, not the maximised one,
        // and SW_RESTORE brings it back to 200 x 100 at (10, 10).
        if ((w->style & WS_MINIMIZE) == 0)
            w->restored = w->window;
        // Set before SetWindowPos, so the handlers that run inside it already see the new style.
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        Window* parent = d.Windows().Find(w->parent);
        const RECT area = parent != nullptr ? user::ClientArea(*parent) : user::WorkArea();
        SetWindowPos(hwnd, nullptr, area.left, area.top, user::Width(area), user::Height(area),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else if (minimise && (w->style & WS_MINIMIZE) == 0) {
        if ((w->style & WS_MAXIMIZE) == 0)
            w->restored = w->window;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    } else if (restore && (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0) {
        w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        const RECT r = w->restored;
        SetWindowPos(hwnd, nullptr, r.left, r.top, user::Width(r), user::Height(r),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

} // namespace

BOOL ShowWindow(HWND hwnd, int command) {
    Desktop& d = Desktop::Current();
    Desktop::Hold hold(d);
    Window* w = d.Windows().Find(hwnd);
    if (w == nullptr)
        return FALSE;
    // The result of ShowWindow is this earlier state of the window's own bit, not success.
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (wasVisible) {
            SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
            if (!w->destroyed)
                user::Hide(d, *w);
        }
        return wasVisible ? TRUE : FALSE;
    }
    if (!wasVisible) {
        SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (w->destroyed)
            return FALSE;
        w->style |= WS_VISIBLE;
        user::Mark(d, *w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // Runs for windows that were already visible too. A command such as SW_SHOW matches no branch
    // there and leaves the placement alone.
    ChangePlacement(d, hwnd, command);
    return wasVisible ? TRUE : FALSE;
}
