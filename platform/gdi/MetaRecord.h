#pragma once
// One record of an enhanced metafile: a call made on a metafile context, with
// its arguments as the caller gave them (logical coordinates) and, for the
// objects a call uses, their values at the time of the call. Regions are kept
// in the device coordinates of the recording context, as GDI keeps them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/structs.h"

namespace gdi {

enum class MetaOp : std::uint8_t {
    // State. v: the call's arguments in order.
    SelectStock,      // v0 stock index
    SelectSysBrush,   // v0 system colour index
    SelectPen,        // v0 style (with its type bits), v1 width, v2 colour
    SelectBrush,      // v0 style, v1 colour
    SelectFont,       // font
    SetTextColor,     // v0
    SetBkColor,       // v0
    SetBkMode,        // v0
    SetRop2,          // v0
    SetTextAlign,     // v0
    SetDcPenColor,    // v0
    SetDcBrushColor,  // v0
    SetPolyFillMode,  // v0
    SetStretchMode,   // v0
    SetViewportOrg,   // v0 x, v1 y
    SetWindowOrg,     // v0 x, v1 y
    SaveDc,           //
    RestoreDc,        // v0 level as given (negative: counted back)
    MoveTo,           // v0 x, v1 y
    IntersectClip,    // v0..v3 rectangle
    ExcludeClip,      // v0..v3 rectangle
    SelectClipRegion, // v0 mode; region (device), none: drop the clip
    BeginPath,        //
    EndPath,          //
    AbortPath,        //
    SelectClipPath,   // v0 mode
    // Drawing.
    LineTo,        // v0 x, v1 y
    Polyline,      // points
    PolyPolyline,  // points, counts
    Polygon,       // points
    Rectangle,     // v0..v3
    Ellipse,       // v0..v3
    FillRect,      // v0..v3; brush in v4 style, v5 colour, v6 source, v7 system colour index
    FrameRect,     // the same
    SetPixel,      // v0 x, v1 y, v2 colour
    FocusRect,     // v0..v3
    FrameControl,  // v0..v3, v4 type, v5 state
    FillRegion,    // region (logical), brush as FillRect
    FrameRegion,   // region, brush as FillRect, v8 width, v9 height
    PaintRegion,   // region
    GradientFill,  // v0 mode; vertices and rectangles (counts: upper left, lower right, ...)
    TextOut,       // v0 x, v1 y, v2 options, v3..v6 rectangle (v7 1 when given); text, dx
    DrawText,      // v0..v3 rectangle, v4 format; text
    Blit,          // v0..v3 destination x, y, width, height, v4..v7 source, v8 rop, v9 kind; image
    MaskedPicture, // v0..v3 rectangle, v4 image, v5 mask bits; image, mask
};

// How a Blit record was drawn.
enum class BlitKind : std::int32_t { Bit, Pat, Stretch, Transparent, Alpha };

struct MetaRecord {
    MetaOp op;
    std::array<std::int32_t, 10> v{};
    std::vector<POINT> points;
    std::vector<DWORD> counts;
    std::u16string text;
    std::vector<INT> dx;
    std::shared_ptr<const LOGFONTW> font;
    std::shared_ptr<const Region> region;
    std::shared_ptr<const Surface> image; // blits: the source pixels the call read; v9 kind
    std::shared_ptr<const Surface> mask;
    int imageBits = 32; // the depth the source reported (1: a monochrome source)
    std::vector<TRIVERTEX> vertices;
};

} // namespace gdi
