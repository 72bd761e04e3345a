/*
 * Draws glyph records (arrows, lines and segments with labels) and function curves from the plot's
 * glyph data. Each OnDraw opens a DrawScope, which holds the pen, brush, raster operation and fill
 * mode for the whole pass and puts the old ones back at its end. Records choose their colour
 * through the scope and reach pixels through the axes' scale maps. Curves are sampled across the
 * plot's width and drawn in runs of short segments, while labels share one routine that can wrap
 * text to a width.
 */
#include "plot/GlyphPlotter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "controls/Fonts.h"
#include "core/NumericHelpers.h"
#include "platform/gdi/gdi.h"
#include "plot/LineClip.h"
#include "plot/XYCPlotter.h"

namespace ZOzuve1 {
namespace {

constexpr int kLabelPoints = 10;

// Points of a printed page or the screen, as device pixels.
int Scaled(HDC dc, double points) {
    // A point is 1/72 inch: 10 points at 96 pixels an inch give 960 / 72 = 13.3 before the cut to
    // whole pixels.
    return TruncateToInt32(points * GetDeviceCaps(dc, LOGPIXELSY) / 72.0);
}

int TextWidth(HDC dc, std::u16string_view text) {
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    return extent.cx;
}

// How many of the first units of text fit in width: at least one character, a surrogate pair kept
// whole.
std::size_t FittingPrefix(HDC dc, std::u16string_view text, int width) {
    const auto next = [&](std::size_t at) {
        return at + 1 < text.size() && text[at] >= 0xD800 && text[at] < 0xDC00 ? at + 2 : at + 1;
    };
    // The first character is taken unmeasured, so the prefix is never empty and the loop in
    // WrapPart always shortens its line.
    std::size_t fits = next(0);
    // n is the candidate and fits the last length accepted; each try measures the whole prefix,
    // and the loop stops once fits covers the text.
    for (std::size_t n = next(fits); fits < text.size() && TextWidth(dc, text.substr(0, n)) <= width;
         n = next(n))
        fits = n;
    return fits;
}

// Lays the words of part out in lines of at most width pixels.
void WrapPart(HDC dc, std::u16string_view part, int width, std::vector<std::u16string>& lines) {
    std::u16string line;
    std::size_t at = 0;
    // at passes the end by one after the last word, which ends the loop. With "ab " it goes 0, 3,
    // 4, the step at 3 giving an empty word.
    while (at <= part.size()) {
        std::size_t end = part.find(u' ', at);
        if (end == std::u16string_view::npos)
            end = part.size();
        const std::u16string_view word = part.substr(at, end - at);
        at = end + 1;
        // Runs of spaces and spaces at either end give empty words, so lines hold single spaces
        // between words.
        if (word.empty())
            continue;
        const std::u16string joined =
            line.empty() ? std::u16string(word) : line + u' ' + std::u16string(word);
        if (TextWidth(dc, joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        line = word;
        // A word too wide by itself is cut by characters. If four fit, "abcdefghij" gives "abcd"
        // and "efgh", and "ij" stays in line, where the next word may join it.
        while (line.size() > 1 && TextWidth(dc, line) > width) {
            const std::size_t n = FittingPrefix(dc, line, width);
            // What is left is a single surrogate pair, which can't be cut and goes out too wide.
            if (n >= line.size())
                break;
            lines.push_back(line.substr(0, n));
            line.erase(0, n);
        }
    }
    if (!line.empty())
        lines.push_back(line);
}

// Writes a label in the user-interface font turned by angle, in colour; unturned, in lines of at most
// width pixels.
void Label(HDC dc, int x, int y, UINT align, int angle, COLORREF colour, const std::u16string& text,
           int width = 0) {
    if (text.empty())
        return;
    HFONT font = nullptr;
    if (!CreateRotatedFont(&font, dc, kLabelPoints, angle, false))
        return;
    HGDIOBJ old = SelectObject(dc, font);
    const UINT oldAlign = SetTextAlign(dc, align);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    // The metrics must be read after the font is selected, since tmHeight is the step from one
    // line down to the next.
    if (width > 0 && angle == 0) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        for (const std::u16string& line : FitLines(dc, text, width)) {
            TextOutW(dc, x, y, line.c_str(), static_cast<int>(line.size()));
            y += tm.tmHeight;
        }
    } else {
        TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SetTextAlign(dc, oldAlign);
    // The font must leave the device context before it is deleted; GDI does not free a selected
    // object properly.
    SelectObject(dc, old);
    DeleteObject(font);
}

// The edges themselves are excluded, and a value that is not a number fails both tests, so it
// never reaches the casts to int in DrawGlyph.
bool StrictlyBetween(double v, LONG low, LONG high) {
    return low < v && v < high;
}

} // namespace

// Text that fits stays one line, even when empty. Otherwise each part after a comma and space
// starts a new line, and WrapPart breaks the parts that are still too wide.
std::vector<std::u16string> FitLines(HDC dc, std::u16string_view text, int width) {
    std::vector<std::u16string> lines;
    if (TextWidth(dc, text) <= width) {
        lines.emplace_back(text);
        return lines;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(u", ", at);
        // The comma stays with the part before it and the space goes to the next, where WrapPart
        // drops it: "x=1, y=2" splits into "x=1," and " y=2".
        end = end == std::u16string_view::npos ? text.size() : end + 1;
        WrapPart(dc, text.substr(at, end - at), width, lines);
        at = end;
    }
    return lines;
}

GlyphPlotter::DrawScope::DrawScope(HDC dc, const GlyphPlotter& plotter, int rop)
    : mDc(dc), mPlotter(plotter) {
    // Selecting a stock object returns the caller's one for the destructor to restore. The brush
    // stays black for the whole scope, as Use changes the pen alone.
    mOldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    mOldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    mOldRop = SetROP2(dc, rop);
    mOldFill = SetPolyFillMode(dc, WINDING);
    mPen = plotter.MakePen(dc, 0xFFFF00);
    // Must match the pen just made, because Use compares with it to decide whether a new pen is
    // needed.
    mColour = 0xFFFF00;
    SelectObject(dc, mPen);
}

GlyphPlotter::DrawScope::~DrawScope() {
    // The old pen goes back first, so that mPen is no longer selected when it is deleted.
    SelectObject(mDc, mOldPen);
    SelectObject(mDc, mOldBrush);
    SetROP2(mDc, mOldRop);
    SetPolyFillMode(mDc, mOldFill);
    DeleteObject(mPen);
}

void GlyphPlotter::DrawScope::Use(COLORREF colour) {
    if (colour == mColour)
        return;
    HPEN pen = mPlotter.MakePen(mDc, colour);
    // The new pen takes the old one's place before the old is deleted. Neighbouring records of one
    // colour share a pen.
    SelectObject(mDc, pen);
    DeleteObject(mPen);
    mPen = pen;
    mColour = colour;
}

void GlyphPlotter::OnXExtentChanged() {
    CopyExtentTo(GetGlyphPlotData(), Axis::X);
}

void GlyphPlotter::OnYExtentChanged() {
    CopyExtentTo(GetGlyphPlotData(), Axis::Y);
}

void GlyphPlotter::OnDraw(HDC dc, HDC, const RECT& plot, const RECT&) {
    DrawScope scope(dc, *this, rasterOp);
    GlyphPlotData* data = GetGlyphPlotData();
    int count = 0;
    const GlyphRecord* records = nullptr;
    if (data != nullptr && data->GetGlyphs(static_cast<int>(mSeries), &count, &records) && records != nullptr)
        for (int i = 0; i < count; ++i) {
            scope.Use(records[i].colour);
            DrawGlyph(dc, records[i], plot);
        }
    mAlwaysRedraw = false;
}

void GlyphPlotter::DrawGlyph(HDC dc, const GlyphRecord& g, const RECT& plot) const {
    const ScaleMap* xm = Map(Axis::X);
    const ScaleMap* ym = Map(Axis::Y);
    if (xm == nullptr || ym == nullptr)
        return;
    // Each kind tests just the coordinates it uses: an arrow or vertical line ignores y, a
    // horizontal line ignores x.
    const double px = xm->ToPixel(g.x, plot.left);
    const double py = ym->ToPixel(g.y, plot.top);
    switch (g.kind) {
    case kGlyphArrow:
        if (StrictlyBetween(px, plot.left, plot.right)) {
            const int x = static_cast<int>(px);
            const int t = plot.top;
            // The arrow hangs from the plot's top edge and points down. With x = 100 and t = 20
            // the tip is at (100, 30), the head spans 95 to 105 at y 25, and the shaft 97 to 103
            // up to y 20.
            const POINT arrow[] = {{x, t + 10}, {x + 5, t + 5}, {x + 3, t + 5}, {x + 3, t},
                                   {x - 3, t},  {x - 3, t + 5}, {x - 5, t + 5}, {x, t + 10}};
            Polygon(dc, arrow, 8);
        }
        break;
    case kGlyphHorizontal:
        if (StrictlyBetween(py, plot.top, plot.bottom)) {
            const int y = static_cast<int>(py);
            MoveToEx(dc, plot.left, y, nullptr);
            LineTo(dc, plot.right, y);
            Label(dc, plot.left + 2, y - 1, TA_LEFT | TA_BOTTOM, 0, g.colour, g.label);
        }
        break;
    case kGlyphVertical:
        if (StrictlyBetween(px, plot.left, plot.right)) {
            const int x = static_cast<int>(px);
            MoveToEx(dc, x, plot.top, nullptr);
            LineTo(dc, x, plot.bottom);
            Label(dc, x - 1, plot.bottom - 2, TA_LEFT | TA_BOTTOM, 900, g.colour, g.label);
        }
        break;
    case kGlyphHorizontalSegment: {
        const double a = xm->ToPixel(std::min(g.x, g.x2), plot.left);
        const double b = xm->ToPixel(std::max(g.x, g.x2), plot.left);
        if (StrictlyBetween(py, plot.top, plot.bottom) &&
            (StrictlyBetween(a, plot.left, plot.right) || StrictlyBetween(b, plot.left, plot.right))) {
            const int y = static_cast<int>(py);
            // The line is cut to the plot, and its label starts at the cut: a = -40 with plot.left
            // = 10 gives from = 10.
            const int from = static_cast<int>(std::max<double>(a, plot.left));
            MoveToEx(dc, from, y, nullptr);
            LineTo(dc, static_cast<int>(std::min<double>(b, plot.right)), y);
            Label(dc, from + 2, y - 1, TA_LEFT | TA_BOTTOM, 0, g.colour, g.label);
        }
        break;
    }
    case kGlyphSegment: {
        const double px2 = xm->ToPixel(g.x2, plot.left);
        const double py2 = ym->ToPixel(g.y2, plot.top);
        // Drawn before the clip test, so the guide can show where the segment itself lies outside
        // the plot.
        if (g.ruled)
            DrawGuide(dc, plot, px, py, px2, py2);
        if (!DrawClippedSegment(dc, px, py, px2, py2, plot))
            break;
        const int x = plot.left + Scaled(dc, 5);
        // The label stands in the plot's top left corner, not at the segment. The width is kept at
        // 1 or more because 0 would turn wrapping off in Label: with x = 6, a right edge of 10 and
        // a margin of 6, it is -2 and becomes 1.
        Label(dc, x, plot.top + Scaled(dc, 1), TA_LEFT | TA_TOP, 0, g.colour, g.label,
              std::max<int>(1, plot.right - x - Scaled(dc, 5)));
        break;
    }
    default:
        break;
    }
}

// The segment's line across the plot, as strokes 16 points long with gaps
// twice as long.
void GlyphPlotter::DrawGuide(HDC dc, const RECT& plot, double x0, double y0, double x1, double y1) const {
    const double length = std::hypot(x1 - x0, y1 - y0);
    // Two equal ends give no direction, and an infinite or undefined length would spoil the
    // divisions below.
    if (!std::isfinite(length) || length == 0.0)
        return;
    const double ux = (x1 - x0) / length;
    const double uy = (y1 - y0) / length;
    // Far enough to leave the plot on both sides from a first end inside it: a plot 300 by 400 has
    // a diagonal of 500, so a segment of length 100 gives 1100 each way.
    const double reach = 2.0 * std::hypot(plot.right - plot.left, plot.bottom - plot.top) + length;
    LineClipRecord across =
        MakeClipRecord(x0 - ux * reach, y0 - uy * reach, x0 + ux * reach, y0 + uy * reach, plot);
    if (!ClipLine(across))
        return;
    // At least one pixel, since a dash of 0 would keep the loop below from advancing.
    const double dash = std::max(1, Scaled(dc, 16));
    const double total = std::hypot(across.x1 - across.x0, across.y1 - across.y0);
    // One dash drawn, two left out: a dash of 21 starts strokes at 0, 63 and 126. The last is cut
    // at total.
    for (double s = 0.0; s < total; s += 3.0 * dash) {
        const double e = std::min(total, s + dash);
        MoveToEx(dc, static_cast<int>(across.x0 + ux * s), static_cast<int>(across.y0 + uy * s), nullptr);
        LineTo(dc, static_cast<int>(across.x0 + ux * e), static_cast<int>(across.y0 + uy * e));
    }
}

void FunctionGlyphPlotterBase::OnDraw(HDC dc, HDC, const RECT& plot, const RECT&) {
    DrawScope scope(dc, *this, rasterOp);
    auto* data = GetGlyphPlotData();
    int count = 0;
    const FunctionRecord* records = nullptr;
    const ScaleMap* xm = Map(Axis::X);
    if (data != nullptr && xm != nullptr && data->GetFunctions(static_cast<int>(mSeries), &count, &records) &&
        records != nullptr) {
        // The range handed to the functions is in axis values times the origin's scale, or plain
        // axis values where the axis has no origin.
        const double scale = Origin(Axis::X) != nullptr ? Origin(Axis::X)->scale : 1.0;
        const double x0 = xm->ToValue(plot.left, plot.left) * scale;
        // Both edges are converted relative to plot.left, the pixel the map counts from.
        const double x1 = xm->ToValue(plot.right, plot.left) * scale;
        for (int i = 0; i < count; ++i) {
            const FunctionRecord& f = records[i];
            scope.Use(f.colour);
            {
                // The inner block ends the clip before the label is written, so the label is not
                // cut by it.
                ClipScope clip(dc, true);
                clip.Intersect(plot);
                DrawFunction(dc, f, plot, x0, x1);
            }
            Label(dc, plot.left + Scaled(dc, f.labelX), plot.top + Scaled(dc, f.labelY), f.labelFlags, 0,
                  f.colour, f.label);
        }
    }
    mAlwaysRedraw = false;
}

// Samples fn across the plot and joins neighbouring samples by separate two-point segments, so
// that a gap in the curve needs no special polyline. The width is worked through in runs of at
// most kRunColumns samples, which lets the buffers have a fixed size.
template <class F>
void FunctionGlyphPlotterBase::PlotSegments(HDC dc, const FunctionRecord& f, const RECT& plot, double x0,
                                            double x1, F fn) {
    const ScaleMap* xm = Map(Axis::X);
    const ScaleMap* ym = Map(Axis::Y);
    if (xm == nullptr || ym == nullptr)
        return;
    if (f.flags & kClipToXMin)
        x0 = std::max(x0, f.xMin);
    if (f.flags & kClipToXMax)
        x1 = std::min(x1, f.xMax);
    const int n = plot.right - plot.left;
    // Written as a negation so that limits that are not numbers are refused too, along with a
    // range the clip flags left empty.
    if (n <= 0 || !(x0 <= x1))
        return;
    const double dx = (x1 - x0) / n;
    const auto pixel = [](double v, LONG edge) {
        // The clamp comes before the cast, as a steep curve can exceed what a LONG holds. Adding
        // 0.5 and taking the floor rounds halves upwards: 2.5 gives 3 and -2.5 gives -2.
        return static_cast<LONG>(std::clamp(std::floor(v + 0.5), -kFarPixel, kFarPixel)) + edge;
    };
    // A run of c samples has at most c - 1 segments, each with two points of its own.
    std::array<POINT, 2 * (kRunColumns - 1)> points;
    std::array<DWORD, kRunColumns - 1> counts;
    counts.fill(2);
    double start = x0;
    for (int remaining = n; remaining > 0;) {
        const int c = std::min(remaining, kRunColumns);
        const double end = start + c * dx;
        // Spreads the samples so that the last falls on end, where the next run starts, and the
        // runs meet. With c = 5, dx = 1 and start = 0 they are at 0, 1.25, 2.5, 3.75 and 5.
        const double step = c > 1 ? (end - start) / (c - 1) : 0.0;
        std::size_t segments = 0;
        bool previous = false;
        POINT last{0, 0};
        for (int k = 0; k < c; ++k) {
            const double x = start + k * step;
            const double y = fn(f, x);
            const double py = (y + ym->offset) * ym->scale;
            if (!std::isfinite(py)) {
                // The next finite sample starts a new stretch, so no line crosses a pole or an
                // undefined range.
                previous = false;
                continue;
            }
            const POINT p{pixel((x + xm->offset) * xm->scale, plot.left), pixel(py, plot.top)};
            // Drops a segment with both ends above the plot or both below it; one that goes from
            // above to below is kept, since it crosses the plot.
            const bool touches =
                !(p.y < plot.top && last.y < plot.top) && !(p.y >= plot.bottom && last.y >= plot.bottom);
            if (previous && touches) {
                points[2 * segments] = last;
                points[2 * segments + 1] = p;
                ++segments;
            }
            // A plot one pixel wide has a single sample and so no segment; the point is set
            // directly.
            if (c == 1 && n == 1 && plot.top <= p.y && p.y < plot.bottom)
                SetPixel(dc, p.x, p.y, f.colour);
            last = p;
            previous = true;
        }
        // One call draws the whole run, and the buffers are filled anew for the next.
        if (segments > 0)
            PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(segments));
        start = end;
        remaining -= c;
    }
}

double PolynomialFunctionPolicy::Evaluate(const FunctionRecord& f, double x) {
    const std::vector<double>& c = f.coefficients;
    if (c.empty())
        return 0.0;
    // Horner over t = powerScale * x: c1 + c2 t + c3 t^2 + ..., times x.
    const double t = f.powerScale * x;
    // With c = {1, 2, 3}, powerScale = 0.5 and x = 4, t is 2, sum goes 3, then 3 * 2 + 2 = 8, and
    // the result is 1 + 4 * 8 = 33. A single coefficient skips the loop and gives a constant.
    double sum = 0.0;
    for (std::size_t k = c.size() - 1; k >= 1; --k)
        sum = sum * t + c[k];
    return c[0] + x * sum;
}

double ExponentialFunctionPolicy::Evaluate(const FunctionRecord& f, double x) {
    // Reads two coefficients without checking their count; DrawFunction gets here only after
    // Policy::Drawable has accepted the record.
    return f.coefficients[0] * std::exp(f.coefficients[1] * x);
}

template <class Policy>
void FunctionGlyphPlotter<Policy>::DrawFunction(HDC dc, const FunctionRecord& f, const RECT& plot, double x0,
                                                double x1) {
    if (Policy::Drawable(f))
        PlotSegments(dc, f, plot, x0, x1, &Policy::Evaluate);
}

// DrawFunction is defined in this source file, so the policies used elsewhere are instantiated
// here; a new policy needs its own line.
template class FunctionGlyphPlotter<PolynomialFunctionPolicy>;
template class FunctionGlyphPlotter<ExponentialFunctionPolicy>;

} // namespace ZOzuve1
