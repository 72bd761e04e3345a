#pragma once
// A metafile as vector drawing: its records played on a context that draws
// nowhere, each drawing call turned into the shapes, text and pictures it
// draws, in the frame's pixels (its top-left at 0, 0) with the state the call
// found. Coordinates are pixel-centred, so that a one-pixel line through
// (x, y) covers the pixel GDI lights. What has no meaning on paper is left out:
// raster operations other than copying the pen (XOR rubber bands), focus
// rectangles and frame controls.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Metafile.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace gdi {

struct VecPoint {
    double x;
    double y;
};

struct VecStroke {
    COLORREF color = 0;
    double width = 1;
    std::vector<double> dashes; // on, off, ... lengths; empty: solid
    bool roundEnds = false;     // wide pens end and join round
};

struct VecFill {
    COLORREF color = 0;
    bool evenOdd = true;
};

struct VecText {
    double x = 0;        // the pen's start on the baseline
    double baseline = 0; // before the turn
    std::u16string text;
    std::vector<char32_t> chars;
    std::vector<double> advances; // per character
    int face = 0;                 // the pinned face: 1 bold, 2 italic, 3 both
    double em = 0;                // pixels
    COLORREF color = 0;
    int quarterTurns = 0; // counter-clockwise, about (pivotX, pivotY)
    double pivotX = 0;
    double pivotY = 0;
};

class VecCanvas {
public:
    virtual ~VecCanvas() = default;
    // The area drawing is kept inside from now on (frame pixels); none: the whole frame.
    virtual void Clip(const Region* clip) = 0;
    // Figures (each a list of points; closed ones are joined back to their first point) filled, then
    // stroked, each when given.
    virtual void Shape(const std::vector<std::vector<VecPoint>>& figures, bool closed,
                       const std::optional<VecFill>& fill, const std::optional<VecStroke>& stroke) = 0;
    virtual void Text(const VecText& text) = 0;
    // Pixels (straight alpha: 0 where nothing is drawn) stretched over a rectangle.
    virtual void Picture(double x, double y, double width, double height, const Surface& pixels) = 0;
    // A rectangle shaded from one colour to another, left to right or top to bottom.
    virtual void Gradient(double x, double y, double width, double height, COLORREF from, COLORREF to,
                          bool vertical) = 0;
};

// Appends a character as UTF-8.
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Draws the picture's records onto canvas.
void DrawAsVectors(const MetafileContents& contents, VecCanvas& canvas);

} // namespace gdi
