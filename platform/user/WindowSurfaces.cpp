/*
 * Hands out drawing contexts over one pixel surface per top-level window and reads those pixels
 * back as pictures. Acquire and AcquireWindow find the top-level window, get its surface from
 * SurfaceOf, work out an origin and a clip in surface coordinates, and note the context in mLive
 * until Release takes it back and raises the surface's version. Screen, surface (screen less the
 * top-level window's corner) and client coordinates meet here, so rectangles are shifted before
 * they are combined. Snapshot and ScreenPicture copy from the same surfaces, so they show what has
 * been painted by then.
 */
#include "platform/user/WindowSurfaces.h"

#include <algorithm>

#include "platform/gdi/Png.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/gdi.h"
#include "platform/user/Desktop.h"
#include "platform/user/metrics_api.h"
#include "platform/user/rect_math.h"
#include "platform/user/window_api.h"

namespace user {
namespace {

// Where a window's client corner lies on its top-level surface.
POINT SurfaceOrigin(const WindowTable& table, const Window& w, const Window& top) {
    // With the top-level window at (100, 100) and a client corner at screen (118, 140), the result
    // is (18, 40).
    const POINT screen = table.ClientOrigin(w);
    return POINT{screen.x - top.window.left, screen.y - top.window.top};
}

RECT ClientOnSurface(const Window& w, POINT origin) {
    return RECT{origin.x, origin.y, origin.x + w.ClientWidth(), origin.y + w.ClientHeight()};
}

// area (surface coordinates) less what the siblings above the window, and above each of its ancestors
// that clips its siblings, cover.
gdi::Region WithoutSiblingsAbove(const Window& w, gdi::Region area) {
    const WindowTable& table = Desktop::Current().Windows();
    const Window* top = &table.TopLevelOf(w);
    // Stops at the top-level window, whose siblings have surfaces of their own. A sibling's
    // rectangle is in the parent's client coordinates, hence the shift: with the parent's corner
    // at (8, 30), a sibling from (10, 10) to (50, 50) removes (18, 40) to (58, 80).
    for (const Window* a = &w; a != nullptr && a != top; a = table.Find(a->parent)) {
        const Window* parent = table.Find(a->parent);
        if (!(a->style & WS_CLIPSIBLINGS) || parent == nullptr)
            continue;
        const POINT p = SurfaceOrigin(table, *parent, *top);
        for (HWND h : parent->children) {
            if (h == a->handle)
                break; // the rest lie below
            const Window* s = table.Find(h);
            if (s != nullptr && (s->style & WS_VISIBLE))
                area = area.Subtract(gdi::Region(Offset(s->window, p.x, p.y)));
        }
    }
    return area;
}

} // namespace

std::shared_ptr<gdi::Surface> WindowSurfaces::SurfaceOf(const Window& top) {
    // Surfaces of windows no longer in the table are dropped here, on the next request for any
    // surface, and their counts with them.
    std::erase_if(mSurfaces,
                  [](const auto& entry) { return !Desktop::Current().Windows().Find(entry.first); });
    std::erase_if(mVersions,
                  [](const auto& entry) { return !Desktop::Current().Windows().Find(entry.first); });
    // At least one pixel a side, so an empty window still gets a surface, and at most kMaxSide, so
    // a surface can be smaller than its window.
    const int width = std::clamp<int>(Width(top.window), 1, gdi::Surface::kMaxSide);
    const int height = std::clamp<int>(Height(top.window), 1, gdi::Surface::kMaxSide);
    std::shared_ptr<gdi::Surface>& s = mSurfaces[top.handle];
    if (s && s->Width() == width && s->Height() == height)
        return s;
    ++mVersions[top.handle];
    auto resized = std::make_shared<gdi::Surface>(width, height);
    // Pixels common to both sizes are carried over, so a resize keeps what was painted in the
    // overlap.
    if (s && s->Allocated()) {
        for (int y = 0; y < std::min(height, s->Height()); ++y)
            for (int x = 0; x < std::min(width, s->Width()); ++x)
                resized->Set(x, y, s->Get(x, y));
    }
    s = resized;
    return s;
}

// The window rectangle's top-left corner on the surface, from its client corner.
static POINT WindowCorner(const Window& w, POINT clientOrigin) {
    return POINT{clientOrigin.x - (w.client.left - w.window.left),
                 clientOrigin.y - (w.client.top - w.window.top)};
}

gdi::Region WindowSurfaces::Confine(const Window& w, gdi::Region area) const {
    const WindowTable& table = Desktop::Current().Windows();
    const Window* top = &table.TopLevelOf(w);
    // Starts at the parent, as the window's own client area must not cut the frame out of the area
    // AcquireWindow passes.
    for (const Window* a = table.Find(w.parent); a != nullptr; a = table.Find(a->parent))
        area = area.Intersect(gdi::Region(ClientOnSurface(*a, SurfaceOrigin(table, *a, *top))));
    if (w.region) {
        const POINT corner = WindowCorner(w, SurfaceOrigin(table, w, *top));
        gdi::Region r = *w.region;
        r.Offset(corner.x, corner.y);
        area = area.Intersect(r);
    }
    return area;
}

gdi::Region WindowSurfaces::VisibleRegion(const Window& w, POINT origin, bool withChildren) const {
    const WindowTable& table = Desktop::Current().Windows();
    gdi::Region visible = Confine(w, gdi::Region(ClientOnSurface(w, origin)));
    if ((w.style & WS_CLIPCHILDREN) && !withChildren) {
        for (HWND h : w.children) {
            const Window* c = table.Find(h);
            if (c != nullptr && (c->style & WS_VISIBLE))
                visible = visible.Subtract(gdi::Region(Offset(c->window, origin.x, origin.y)));
        }
    }
    return WithoutSiblingsAbove(w, std::move(visible));
}

HDC WindowSurfaces::Acquire(HWND hwnd, const RECT& clip, bool withChildren) {
    gdi::SurfaceTarget target;
    const WindowTable& table = Desktop::Current().Windows();
    const Window* w = table.Find(hwnd);
    // A null or unknown handle draws on one screen surface, sized on first use and kept; its mLive
    // entry is null, so Release raises no version for it.
    if (w == nullptr) {
        if (!mScreen)
            mScreen =
                std::make_shared<gdi::Surface>(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        target.surface = mScreen;
        target.clip = gdi::Region(clip);
    } else {
        const Window* top = &table.TopLevelOf(*w);
        target.surface = SurfaceOf(*top);
        target.origin = SurfaceOrigin(table, *w, *top);
        target.clip = VisibleRegion(*w, target.origin, withChildren)
                          .Intersect(gdi::Region(Offset(clip, target.origin.x, target.origin.y)));
    }
    HDC dc = gdi::CreateSurfaceDC(std::move(target));
    if (dc != nullptr)
        mLive.emplace(dc, w != nullptr ? table.TopLevelOf(*w).handle : nullptr);
    return dc;
}

HDC WindowSurfaces::AcquireWindow(HWND hwnd) {
    const WindowTable& table = Desktop::Current().Windows();
    const Window* w = table.Find(hwnd);
    if (w == nullptr)
        return nullptr;
    const Window* top = &table.TopLevelOf(*w);
    gdi::SurfaceTarget target;
    target.surface = SurfaceOf(*top);
    target.origin = WindowCorner(*w, SurfaceOrigin(table, *w, *top));
    // Children are not taken out of this clip, even under WS_CLIPCHILDREN.
    const RECT whole =
        Offset(RECT{0, 0, Width(w->window), Height(w->window)}, target.origin.x, target.origin.y);
    // A frame or scroll bar drawn there stays under the windows above, as the client's painting does.
    target.clip = WithoutSiblingsAbove(*w, Confine(*w, gdi::Region(whole)));
    HDC dc = gdi::CreateSurfaceDC(std::move(target));
    if (dc != nullptr)
        mLive.emplace(dc, top->handle);
    return dc;
}

void WindowSurfaces::Release(HWND, HDC dc) {
    // mLive alone tells which surface was drawn on, so the window argument is ignored; an unknown
    // or already released context does nothing. The version rises whether or not anything was
    // drawn.
    const auto it = mLive.find(dc);
    if (it == mLive.end())
        return;
    if (it->second != nullptr)
        ++mVersions[it->second];
    mLive.erase(it);
    DeleteDC(dc);
}

std::shared_ptr<const gdi::Surface> WindowSurfaces::SurfaceOfTop(HWND top) {
    // A child's handle gives the surface of the top-level window it lies in. Asking may resize the
    // surface, which raises Version.
    const Window* w = Desktop::Current().Windows().Find(top);
    return w != nullptr ? SurfaceOf(Desktop::Current().Windows().TopLevelOf(*w)) : nullptr;
}

std::uint64_t WindowSurfaces::Version(HWND top) const {
    const auto it = mVersions.find(top);
    return it != mVersions.end() ? it->second : 0;
}

bool WindowSurfaces::EraseBackground(HWND hwnd, HDC dc, HBRUSH background) {
    const Window* w = Desktop::Current().Windows().Find(hwnd);
    if (w == nullptr || background == nullptr)
        return false;
    const RECT all{0, 0, w->ClientWidth(), w->ClientHeight()};
    FillRect(dc, &all, background);
    return true;
}

gdi::Surface WindowSurfaces::Snapshot(HWND hwnd) {
    const WindowTable& table = Desktop::Current().Windows();
    const Window* w = table.Find(hwnd);
    if (w == nullptr)
        return gdi::Surface(1, 1);
    const Window* top = &table.TopLevelOf(*w);
    const std::shared_ptr<gdi::Surface> s = SurfaceOf(*top);
    RECT onScreen;
    GetWindowRect(hwnd, &onScreen);
    // A child may reach past the surface: 50 wide from x = 80 on a surface 100 wide gives a
    // picture 20 wide. With nothing inside, no pixel is copied and the picture is still 1 x 1.
    const RECT r =
        Intersect(Offset(onScreen, -top->window.left, -top->window.top), RECT{0, 0, s->Width(), s->Height()});
    gdi::Surface out(std::max<int>(Width(r), 1), std::max<int>(Height(r), 1));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.Set(x - r.left, y - r.top, s->Get(x, y));
    return out;
}

gdi::Surface WindowPicture(HWND hwnd) {
    Desktop& d = Desktop::Current();
    if (d.PaintWhenAsked())
        d.PaintPending(hwnd);
    return d.Paint().Snapshot(hwnd);
}

bool SaveWindowPng(HWND hwnd, const std::string& path) {
    // Without this check an invalid handle would write a 1 x 1 picture.
    if (!IsWindow(hwnd))
        return false;
    gdi::SavePng(WindowPicture(hwnd), path);
    return true;
}

RECT ShownArea(const Window& top) {
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so a window with a border alone
    // does not count as captioned.
    if ((top.style & WS_CAPTION) != WS_CAPTION)
        return top.window;
    const POINT origin = Desktop::Current().Windows().ClientOrigin(top);
    return RECT{origin.x, origin.y, origin.x + top.ClientWidth(), origin.y + top.ClientHeight()};
}

gdi::Surface ScreenPicture(int width, int height) {
    Desktop& d = Desktop::Current();
    gdi::Surface screen(width, height, 32, 0);
    screen.Fill(0);
    const std::vector<HWND> tops = d.Windows().TopLevel();
    for (auto h = tops.rbegin(); h != tops.rend(); ++h) { // the bottom of the z-order first
        const Window* w = d.Windows().Find(*h);
        if (w == nullptr || w->destroyed || (w->style & WS_VISIBLE) == 0 || (w->style & WS_MINIMIZE) != 0)
            continue;
        const std::shared_ptr<const gdi::Surface> surface = d.Paint().SurfaceOfTop(w->handle);
        if (surface == nullptr)
            continue;
        const RECT shown = ShownArea(*w);
        // Pixels are looked up from the window's corner even when only the client area is shown: a
        // window at x = 100 with its client at 108 starts at surface column 8. Contains matters
        // where the window is larger than kMaxSide.
        for (LONG y = std::max<LONG>(shown.top, 0); y < std::min<LONG>(shown.bottom, height); ++y)
            for (LONG x = std::max<LONG>(shown.left, 0); x < std::min<LONG>(shown.right, width); ++x)
                if (surface->Contains(x - w->window.left, y - w->window.top))
                    screen.Set(x, y, surface->Get(x - w->window.left, y - w->window.top) & 0xFFFFFF);
    }
    return screen;
}

} // namespace user
