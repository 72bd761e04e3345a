/*
 * Geometry, focus and repaint work shared by the window functions. Mark only notes damage, in each
 * window's update region and its frame and erase flags; PaintNow later turns the update regions
 * into WM_PAINT. Hide makes a window invisible, moves the focus out, and then either presents the
 * screen or has RepaintUncovered mark what lay beneath. A child's window and client rectangles are
 * in its parent's client coordinates, while its update region is in its own.
 */
#include "platform/user/window_ops.h"

#include <algorithm>

#include "platform/user/message_api.h"
#include "platform/user/messages.h"
#include "platform/user/metrics_api.h"
#include "platform/user/paint_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/window_api.h"

namespace user {

Window* Lookup(HWND hwnd) {
    return Desktop::Current().Windows().Find(hwnd);
}

RECT ClientArea(const Window& w) {
    return RECT{0, 0, w.ClientWidth(), w.ClientHeight()};
}

// Takes one frame width off each side, chosen by the first matching style, then the caption and
// scroll bars. With a frame of 4 and a caption of 20, the window 0,0,100,80 has the client area
// 4,24,96,76.
RECT DefaultClientRect(const RECT& window, DWORD style, DWORD exStyle) {
    RECT r = window;
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if (style & WS_DLGFRAME)
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        frame += GetSystemMetrics(SM_CXEDGE);
    r = {r.left + frame, r.top + frame, r.right - frame, r.bottom - frame};
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the full mask is compared; a
    // plain border must not gain a caption.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL)
        r.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window smaller than its frame gets an empty client area rather than an inverted one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

void MoveFocusOutOf(Desktop& d, const Window& w) {
    if (d.focus == nullptr || (d.focus != w.handle && !d.Windows().IsDescendant(w.handle, d.focus)))
        return;
    // Some window holds the focus here, so a null answer from SetFocus means the parent could not
    // take it, for instance because it is disabled. The focus is then cleared.
    if (w.parent == nullptr || SetFocus(w.parent) == nullptr)
        SetFocus(nullptr);
}

void Hide(Desktop& d, Window& w) {
    if ((w.style & WS_VISIBLE) == 0)
        return;
    // Cleared first, so the window no longer counts as visible while the focus moves and the area
    // beneath it is marked.
    w.style &= ~WS_VISIBLE;
    MoveFocusOutOf(d, w);
    if (w.parent == nullptr) {
        // Windows shows what a top-level window uncovers at once, from the pixels the windows below
        // already hold, even while the program is busy and paints nothing.
        if (Screen* screen = d.Display())
            screen->Present();
        return;
    }
    RepaintUncovered(d, w, w.window);
}

void RepaintUncovered(Desktop& d, const Window& w, const RECT& area) {
    Window* parent = d.Windows().Find(w.parent);
    if (parent == nullptr)
        return;
    Mark(d, *parent, &area, RDW_INVALIDATE | RDW_ERASE);
    // Without WS_CLIPCHILDREN, marking the parent has already reached its children. With it, Mark
    // stops at the parent, so the overlapping siblings are marked here, whole.
    if ((parent->style & WS_CLIPCHILDREN) == 0)
        return;
    for (HWND h : parent->children)
        if (Window* sibling = d.Windows().Find(h);
            sibling != nullptr && sibling != &w && !IsEmpty(Intersect(sibling->window, area)))
            Mark(d, *sibling, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

namespace {

// RDW_ALLCHILDREN outranks RDW_NOCHILDREN; with neither, the window's WS_CLIPCHILDREN style
// decides.
bool ChildrenIncluded(const Window& w, UINT flags) {
    if (flags & RDW_ALLCHILDREN)
        return true;
    return (flags & RDW_NOCHILDREN) == 0 && (w.style & WS_CLIPCHILDREN) == 0;
}

void MarkSelf(Window& w, const RECT& r, bool whole, UINT flags) {
    if ((flags & RDW_INVALIDATE) && (whole || (flags & RDW_FRAME)) && HasFrame(w))
        w.frameDirty = true;
    if ((flags & RDW_INVALIDATE) && !IsEmpty(r)) {
        w.update.Add(r);
        if (flags & RDW_ERASE)
            w.erasePending = true;
    }
    if (flags & RDW_VALIDATE) {
        if (whole)
            w.update.Clear();
        else
            w.update.Subtract(r);
    }
    // An erase stays pending only while there is something left to paint.
    if ((flags & RDW_NOERASE) || w.update.IsEmpty())
        w.erasePending = false;
}

} // namespace

// A window region counts as a frame even when the client area fills the window.
bool HasFrame(const Window& w) {
    return !Equal(w.window, w.client) || w.region.has_value();
}

void Mark(Desktop& d, Window& w, const RECT* area, UINT flags) {
    if (!d.Windows().IsVisible(w))
        return;
    const RECT client = ClientArea(w);
    const RECT r = area != nullptr ? Intersect(*area, client) : client;
    MarkSelf(w, r, area == nullptr, flags);
    if (!ChildrenIncluded(w, flags) || IsEmpty(r))
        return;
    for (HWND h : std::vector<HWND>(w.children)) {
        Window* c = d.Windows().Find(h);
        if (c == nullptr)
            continue;
        // The overlap is found in this window's client coordinates, then shifted into the child's.
        // Marking 0,0,50,50 over a frameless child at 30,30,80,80 gives the overlap 30,30,50,50,
        // which the child receives as 0,0,20,20.
        const RECT over = Intersect(r, c->window);
        const RECT covered = Offset(over, -c->client.left, -c->client.top);
        // A child whose frame the parent repaints over is painted again whole, its frame with it.
        const bool frame = (flags & RDW_INVALIDATE) != 0 && !IsEmpty(over) && HasFrame(*c) &&
                           !Equal(Intersect(over, c->client), over);
        if (frame)
            Mark(d, *c, nullptr, flags);
        else if (!IsEmpty(covered))
            Mark(d, *c, &covered, flags);
    }
}

// Paints a window before its children, so that theirs lands on top.
void PaintNow(Desktop& d, HWND hwnd, UINT flags) {
    Window* w = d.Windows().Find(hwnd);
    if (w == nullptr || !d.Windows().IsVisible(*w) || d.PaintDeferred())
        return;
    if (!w->update.IsEmpty())
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    // Looked up again because the WM_PAINT handler may have destroyed the window.
    w = d.Windows().Find(hwnd);
    if (w == nullptr || !ChildrenIncluded(*w, flags))
        return;
    for (HWND h : std::vector<HWND>(w->children))
        PaintNow(d, h, flags);
}

} // namespace user
