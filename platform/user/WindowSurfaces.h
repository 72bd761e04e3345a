#pragma once
// Window DCs over real pixels: every top-level window has a surface the size of
// its window rectangle, and a child draws into its top-level's surface through
// a DC whose origin is the child's client corner and whose clip is what of the
// child can be seen (inside every ancestor's client area; without its children
// under WS_CLIPCHILDREN and its higher overlapping siblings under
// WS_CLIPSIBLINGS). A picture of a window is therefore what the message flow
// painted into it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/user/fwd.h"
#include "platform/user/handles.h"

namespace user {

class WindowSurfaces {
public:
    // A DC over the window's client area (the screen for a null window),
    // clipped to a rectangle in client coordinates; Release gives it back.
    // withChildren keeps the children's pixels in the clip even under
    // WS_CLIPCHILDREN (for moving them with the window's own).
    HDC Acquire(HWND hwnd, const RECT& clip, bool withChildren = false);
    // A DC over the whole window (non-client area included), origin at its
    // top-left corner.
    HDC AcquireWindow(HWND hwnd);
    void Release(HWND hwnd, HDC dc);
    // Fills the DC's clip area with the class background brush; false when there
    // is no brush (the window stays unerased).
    bool EraseBackground(HWND hwnd, HDC dc, HBRUSH background);
    // DCs handed out and not yet released.
    int Outstanding() const { return static_cast<int>(mLive.size()); }

    // The surface of a top-level window, at the window's size.
    std::shared_ptr<const gdi::Surface> SurfaceOfTop(HWND top);
    // Counts the DCs released over the top-level window's surface and its
    // reallocations: a display shows the surface again when this changes.
    std::uint64_t Version(HWND top) const;

    // The window's rectangle cut out of its top-level surface; empty for an
    // invalid window.
    gdi::Surface Snapshot(HWND hwnd);

private:
    std::shared_ptr<gdi::Surface> SurfaceOf(const Window& top);
    gdi::Region VisibleRegion(const Window& w, POINT origin, bool withChildren = false) const;
    // What the window's own region and its ancestors' client areas leave of
    // an area (surface coordinates).
    gdi::Region Confine(const Window& w, gdi::Region area) const;

    std::map<HWND, std::shared_ptr<gdi::Surface>> mSurfaces;
    std::shared_ptr<gdi::Surface> mScreen;
    std::map<HDC, HWND> mLive; // the top-level window whose surface each DC draws on
    std::map<HWND, std::uint64_t> mVersions;
};

// The picture of a window from the desktop's surfaces, after what waits to be
// asked for is painted; a 1 x 1 picture when the window is invalid.
gdi::Surface WindowPicture(HWND hwnd);
// Writes WindowPicture as a PNG file; false when there is no such window.
bool SaveWindowPng(HWND hwnd, const std::string& path);

// What a display shows of a top-level window, in screen coordinates: the client area of a window with
// a caption (the window manager draws its frame), else the whole window.
RECT ShownArea(const Window& top);
// The screen of the given size as a display shows the visible top-level windows, each over those
// below it, on black.
gdi::Surface ScreenPicture(int width, int height);

} // namespace user
