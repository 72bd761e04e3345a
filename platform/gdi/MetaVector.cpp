/*
 * Turns a metafile's records into shapes, texts, pictures and gradients on a VecCanvas. The
 * records are played on a shadow device context, and a callback sees each one just before it takes
 * effect, so the pens, brushes, fonts, mapping and clip it reads are those the drawing call used.
 * State records need no handling of their own here, as the player applies them to the shadow.
 * Coordinates reach the canvas in pixels of the frame, its upper left corner at 0,0. The clip is
 * sent to the canvas only when it differs from the one sent last.
 */
#include "platform/gdi/MetaVector.h"

#include <cmath>
#include <numbers>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/MetaPlayer.h"
#include "platform/gdi/internal.h"

namespace gdi {
namespace {

constexpr DWORD kPatCopy = 0x00F00021;
constexpr DWORD kBlackness = 0x00000042;
constexpr DWORD kWhiteness = 0x00FF0062;
// Raster operation that puts the brush where the source is black and leaves the destination where
// it is white; BlitPicture expresses it with alpha.
constexpr DWORD kBrushWhereSourceBlack = 0x00B8074A;

// The on/off runs of a pen's style in pixels (see Stroke.h); empty for a solid pen.
std::vector<double> Dashes(const PenObject& pen) {
    // A wide or geometric pen scales its runs with its width, while a thin cosmetic one has fixed
    // runs: dots of a pen 4 pixels wide are 4 on and 4 off, those of a thin pen 3 on and 3 off.
    // PS_ALTERNATE is 1 and 1 at any width.
    const bool wide = pen.IsGeometric() || pen.PixelWidth() > 1;
    const double w = wide ? pen.PixelWidth() : 1;
    switch (pen.Style()) {
    case PS_DASH:
        return wide ? std::vector<double>{6 * w, 2 * w} : std::vector<double>{18, 6};
    case PS_DOT:
        return wide ? std::vector<double>{w, w} : std::vector<double>{3, 3};
    case PS_DASHDOT:
        return wide ? std::vector<double>{3 * w, 2 * w, w, 2 * w} : std::vector<double>{9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return wide ? std::vector<double>{3 * w, w, w, w, w, w} : std::vector<double>{9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    default:
        return {};
    }
}

// False for R2_NOP, which draws nothing, and for three modes whose result depends on the pixels
// already there, which a vector canvas cannot express. Pen and Brush then give none. Modes not
// listed here count as plain copying.
bool CopiesPen(int rop2) {
    return rop2 != R2_NOT && rop2 != R2_XORPEN && rop2 != R2_NOP && rop2 != R2_NOTXORPEN;
}

// Device coordinates name a pixel's upper left corner; a shift of 0.5 moves the point to the
// pixel's centre.
VecPoint Centre(const POINT& p, double shift) {
    return VecPoint{p.x + shift, p.y + shift};
}

// A rectangle as a closed figure.
std::vector<VecPoint> Box(double l, double t, double r, double b) {
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

// Holds references to the contents and the canvas, so both must outlive it. The drawing methods
// read the shadow context's state at the moment they are called, which is right only while Run is
// playing records.
class Walker {
public:
    Walker(const MetafileContents& contents, VecCanvas& canvas) : mContents(contents), mCanvas(canvas) {}

    void Run() {
        const RECT frame = FramePixels(mContents);
        const RECT size{0, 0, frame.right - frame.left, frame.bottom - frame.top};
        // The target rectangle has the frame's own size and starts at 0,0, so playing neither
        // scales nor shifts the picture by more than the frame's origin.
        auto shadow = std::make_shared<DeviceContext>(mContents.reference, nullptr, size);
        SelectDefaults(*shadow);
        // PlayRecords takes a handle, so the shadow is entered in the object table and removed
        // again by DeleteDC. mContext is a plain pointer: the local shared_ptr keeps the context
        // alive until Run returns.
        mDc = static_cast<HDC>(ObjectTable::Instance().Add(shadow));
        mContext = shadow.get();
        PlayRecords(mDc, mContents, size, [this](const MetaRecord& r) { Before(r); });
        DeleteDC(mDc);
    }

private:
    DeviceContext& Dc() { return *mContext; }
    const DcState& State() { return mContext->State(); }
    // Between BeginPath and EndPath a line or outline is added to the path and draws nothing, so
    // the methods that ask this return early.
    bool InPath() { return State().pathState == DcState::PathState::Open; }

    // To be called before output to the canvas, because records may change the context's clip at
    // any time. The comparison avoids a new clip for every shape; the first call always sends one,
    // as mClip is still unset.
    void SyncClip() {
        const Region& clip = Dc().EffectiveClip();
        if (mClip && *mClip == clip)
            return;
        mClip = clip;
        mCanvas.Clip(&*mClip);
    }

    // The stroke the selected pen gives now, or none when the pen is null or the raster mode does
    // not copy it. Widths are in pixels, and only pens wider than one pixel get round ends.
    std::optional<VecStroke> Pen() {
        const PenObject& pen = *State().pen.object;
        if (pen.IsNull() || !CopiesPen(State().rop2))
            return std::nullopt;
        VecStroke s;
        s.color = PenColor(Dc());
        s.width = pen.PixelWidth();
        s.dashes = Dashes(pen);
        s.roundEnds = pen.PixelWidth() > 1;
        return s;
    }

    // The fill of the selected brush, or none for a null brush or a non-copying raster mode. The
    // polygon fill mode goes with it: ALTERNATE is the even-odd rule, and otherwise the nonzero
    // rule applies.
    std::optional<VecFill> Brush() {
        const BrushObject& brush = *State().brush.object;
        if (brush.IsNull() || !CopiesPen(State().rop2))
            return std::nullopt;
        return VecFill{BrushColor(Dc(), brush), State().polyFillMode == ALTERNATE};
    }

    // A brush kept in a record (v4..v7) as its colour; none for a null brush.
    std::optional<COLORREF> RecordBrush(const MetaRecord& r) {
        // A system colour is looked up by its index at this moment, and the DC brush takes the
        // colour the context has when the record is reached; other brushes use the colour stored
        // in v5. The raster mode plays no part.
        switch (static_cast<BrushObject::Source>(r.v[6])) {
        case BrushObject::Source::SysColor:
            return GetSysColor(r.v[7]);
        case BrushObject::Source::DcBrush:
            return State().dcBrushColor;
        default:
            if (static_cast<UINT>(r.v[4]) == BS_NULL)
                return std::nullopt;
            return static_cast<COLORREF>(r.v[5]);
        }
    }

    // The device points of a path as the pen draws them: a one-pixel pen lights from the first point's
    // pixel up to the last one's, which it leaves out; a wide pen is centred on the points.
    std::vector<VecPoint> PenPath(const std::vector<POINT>& logical, bool closed) {
        const PenObject& pen = *State().pen.object;
        // An odd width centred on a pixel's centre covers whole pixels, and an even width does so
        // when centred on the pixel's corner, so only odd widths are shifted.
        const double shift = pen.PixelWidth() % 2 == 1 ? 0.5 : 0.0;
        std::vector<VecPoint> out;
        for (const POINT& p : logical)
            out.push_back(Centre(Dc().ToDevice(p), shift));
        // Example: a line from 2,3 to 10,3 is first centred to 2.5 and 10.5. Pulling by -0.5 moves
        // the start outwards to 2, and 0.5 moves the end back to 10, so pixels 2 to 9 are covered
        // and pixel 10 is left out. Closed figures have no ends to adjust.
        if (pen.PixelWidth() == 1 && !closed && out.size() >= 2) {
            auto pull = [](VecPoint& end, const VecPoint& toward, double by) {
                const double dx = toward.x - end.x, dy = toward.y - end.y;
                const double length = std::hypot(dx, dy);
                // Two equal points give no direction; the end stays where it is and a division by
                // zero is avoided.
                if (length > 0) {
                    end.x += dx / length * by;
                    end.y += dy / length * by;
                }
            };
            pull(out.front(), out[1], -0.5);
            pull(out.back(), out[out.size() - 2], 0.5);
        }
        return out;
    }

    // Draws one open figure with the selected pen and no fill. LineTo, Polyline and each part of a
    // PolyPolyline come through here.
    void Stroke(const std::vector<POINT>& logical) {
        if (InPath())
            return;
        if (const auto pen = Pen()) {
            SyncClip();
            mCanvas.Shape({PenPath(logical, false)}, false, std::nullopt, pen);
        }
    }

    // Takes device coordinates with right and bottom excluded, so the edges lie between pixels and
    // need no half-pixel shift: left 2 and right 5 cover pixels 2 to 4. Empty or reversed
    // rectangles are dropped, and neither pen nor raster mode is consulted.
    void FillDevice(const RECT& r, COLORREF color) {
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        SyncClip();
        mCanvas.Shape({Box(r.left, r.top, r.right, r.bottom)}, true, VecFill{color, true}, std::nullopt);
    }

    // Expects device coordinates, so callers pass their region through Logical first. All
    // rectangles become figures of a single shape.
    void FillRegion(const Region& device, COLORREF color) {
        if (device.IsEmpty())
            return;
        std::vector<std::vector<VecPoint>> figures;
        for (const RECT& r : device.Rects())
            figures.push_back(Box(r.left, r.top, r.right, r.bottom));
        SyncClip();
        mCanvas.Shape(figures, true, VecFill{color, false}, std::nullopt);
    }

    // Takes a region in logical coordinates and returns it in device coordinates. Adding the
    // offset is enough because the mapping has no scale: with an offset of 10,20 a corner at 5,5
    // goes to 15,25. The record's own region is shared and const, hence the copy.
    Region Logical(const Region& r) {
        Region device = r;
        const POINT d = Dc().DeviceOffset();
        device.Offset(d.x, d.y);
        return device;
    }

    void Rectangle(const MetaRecord& r) {
        if (InPath())
            return;
        // The corners may come in any order, so they are sorted before mapping; a rectangle
        // without width or height draws nothing.
        const RECT b = Dc().ToDevice(RECT{std::min(r.v[0], r.v[2]), std::min(r.v[1], r.v[3]),
                                          std::max(r.v[0], r.v[2]), std::max(r.v[1], r.v[3])});
        if (b.right == b.left || b.bottom == b.top)
            return;
        const auto pen = Pen();
        const auto fill = Brush();
        SyncClip();
        // Without a pen the filled area is one pixel smaller at the right and bottom, as GDI does
        // with a null pen: 0,0,10,10 fills 0 to 9.
        if (!pen) {
            if (fill)
                mCanvas.Shape({Box(b.left, b.top, b.right - 1, b.bottom - 1)}, true, fill, std::nullopt);
            return;
        }
        // The outline runs through the last pixel inside the rectangle, hence the -1. For
        // 0,0,10,10 and a one-pixel pen the box goes from 0.5 to 9.5 and the stroke covers exactly
        // 0 to 10.
        const double shift = State().pen.object->PixelWidth() % 2 == 1 ? 0.5 : 0.0;
        mCanvas.Shape({Box(b.left + shift, b.top + shift, b.right - 1 + shift, b.bottom - 1 + shift)}, true,
                      fill, pen);
    }

    void Ellipse(const MetaRecord& r) {
        const RECT b = Dc().ToDevice(RECT{std::min(r.v[0], r.v[2]), std::min(r.v[1], r.v[3]),
                                          std::max(r.v[0], r.v[2]), std::max(r.v[1], r.v[3])});
        if (b.right == b.left || b.bottom == b.top)
            return;
        auto pen = Pen();
        // The stroke is centred on the outline, so the radii shrink by half the pen width to keep
        // it within the rectangle. With a width of 20 and a 2-pixel pen rx is 9, and the stroke
        // lies between 8 and 10 from the centre. The max stops a pen wider than the ellipse from
        // giving a negative radius.
        const double inset = pen ? pen->width / 2.0 : 0.0;
        const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
        const double rx = std::max(0.0, (b.right - b.left) / 2.0 - inset);
        const double ry = std::max(0.0, (b.bottom - b.top) / 2.0 - inset);
        // The curve is approximated by a polygon with about four corners per pixel of the larger
        // radius: radius 9 gives 36 steps, radius 2 is raised to 16 and radius 100 held at 256.
        const int steps = std::clamp(static_cast<int>(std::max(rx, ry) * 4), 16, 256);
        std::vector<VecPoint> outline;
        for (int i = 0; i < steps; ++i) {
            const double a = 2 * std::numbers::pi * i / steps;
            outline.push_back(VecPoint{cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        // Round joins hide the polygon's corners, even for a thin pen that would otherwise get
        // mitred ones.
        if (pen)
            pen->roundEnds = true;
        SyncClip();
        mCanvas.Shape({outline}, true, Brush(), pen);
    }

    // A run of text with its cell's top-left at device (x, top), drawn as the context would.
    void TextCell(const GlyphRun& run, std::int64_t x, std::int64_t top, const std::vector<bool>* underlined,
                  int turns, POINT pivot) {
        FontObject& font = *State().font.object;
        const TEXTMETRICW& tm = font.Metrics();
        // The background has to go out before the glyphs or it would cover them. The cell is
        // computed unturned and Turned then brings it to where the turned text lies.
        if (State().bkMode == OPAQUE) {
            RECT cell =
                run.Turned(RECT{static_cast<LONG>(x), static_cast<LONG>(top),
                                static_cast<LONG>(x + run.Width()), static_cast<LONG>(top + tm.tmHeight)});
            FillDevice(cell, State().bkColor);
        }
        VecText t;
        // Position and baseline are given as if the text were not turned; the canvas applies the
        // turn about the pivot. With top 10 and an ascent of 11 the baseline is at 21.
        t.x = static_cast<double>(x);
        t.baseline = static_cast<double>(top + tm.tmAscent);
        for (std::size_t i = 0; i < run.Size(); ++i) {
            t.chars.push_back(run.Char(i));
            t.advances.push_back(run.Advance(i));
        }
        t.face = FontEngine::FaceFor(font.Requested());
        t.em = font.Em();
        t.color = State().textColor;
        // GDI turns the glyphs' pixels about the pivot's pixel: a turn of shapes about that pixel's centre.
        t.quarterTurns = turns;
        t.pivotX = pivot.x + 0.5;
        t.pivotY = pivot.y + 0.5;
        SyncClip();
        mCanvas.Text(t);
        if (turns != 0)
            return;
        // Bars under and through the text, as the font and the mnemonics ask.
        auto bar = [&](double from, double to, int offset, int thickness) {
            // Offsets count downwards from the baseline, y being the bar's upper edge.
            const double y = t.baseline + offset;
            mCanvas.Shape({Box(from, y, to, y + thickness)}, true, VecFill{t.color, true}, std::nullopt);
        };
        if (font.Requested().lfUnderline)
            bar(t.x, t.x + run.Width(), font.UnderlineOffset(), font.UnderlineThickness());
        // The strikeout offset is measured upwards from the baseline, the opposite of what bar
        // expects, so it is negated.
        if (font.Requested().lfStrikeOut)
            bar(t.x, t.x + run.Width(), -font.StrikeoutOffset(), font.StrikeoutThickness());
        if (underlined != nullptr) {
            double pen = t.x;
            for (std::size_t i = 0; i < run.Size(); ++i) {
                // The flags are indexed by code unit of the source text and not by character, as a
                // character may take two units; Unit gives the index. The pen position moves on
                // for every character, underlined or not.
                if ((*underlined)[run.Unit(i)])
                    bar(pen, pen + run.Advance(i), font.UnderlineOffset(), font.UnderlineThickness());
                pen += run.Advance(i);
            }
        }
    }

    // Keeps text inside a device rectangle for one call.
    template <class F> void ClippedTo(const RECT& device, F&& draw) {
        const Region clip = Dc().EffectiveClip().Intersect(Region(device));
        mCanvas.Clip(&clip);
        mClip = clip;
        draw();
        mClip.reset();
    }

    void TextOut(const MetaRecord& r) {
        FontObject& font = *State().font.object;
        const UINT options = static_cast<UINT>(r.v[2]);
        const RECT box = Dc().ToDevice(RECT{r.v[3], r.v[4], r.v[5], r.v[6]});
        // This comes before the check for empty text, because an opaque call with no characters is
        // a common way to fill a rectangle with the background colour.
        if (r.v[7] && (options & ETO_OPAQUE))
            FillDevice(box, State().bkColor);
        if (r.text.empty())
            return;
        // Spacing given by the caller replaces the font's own advances; with no dx the run uses
        // the font's.
        GlyphRun run(font, r.text, r.dx.empty() ? nullptr : r.dx.data());
        int turns = 0;
        const POINT pivot = Dc().ToDevice(POINT{r.v[0], r.v[1]});
        const LONG escapement = font.Requested().lfEscapement;
        // Escapement is in tenths of a degree, so 900 is a quarter turn. The double remainder
        // brings negative values into 0 to 3: -900 gives -1, then 3.
        if (escapement % 900 == 0)
            turns = static_cast<int>(((escapement / 900) % 4 + 4) % 4);
        run.SetTurn(turns, pivot.x, pivot.y);
        // The cell's origin depends on the run's width, so the run has to be built first.
        const POINT cell = TextCellOrigin(Dc(), POINT{r.v[0], r.v[1]}, run.Width());
        auto draw = [&] { TextCell(run, cell.x, cell.y, nullptr, turns, pivot); };
        if (r.v[7] && (options & ETO_CLIPPED))
            ClippedTo(box, draw);
        else
            draw();
    }

    void DrawText(const MetaRecord& r) {
        const RECT rect{r.v[0], r.v[1], r.v[2], r.v[3]};
        const UINT format = static_cast<UINT>(r.v[4]);
        FontObject& font = *State().font.object;
        // The layout is done in logical coordinates, and the device offset is added to each piece
        // when it is drawn: a piece at x 12 with an offset of 5 starts at 17. The pieces carry the
        // underline flags for mnemonics.
        const std::vector<TextPiece> pieces = DrawTextPieces(font, r.text, rect, format);
        const POINT d = Dc().DeviceOffset();
        auto draw = [&] {
            for (const TextPiece& p : pieces) {
                const GlyphRun run(font, p.text);
                TextCell(run, p.x + d.x, p.top + d.y, &p.underline, 0, POINT{});
            }
        };
        if (format & DT_NOCLIP)
            draw();
        else
            ClippedTo(Dc().ToDevice(rect), draw);
    }

    // The pixels a blit puts down, with alpha 0 where it leaves the destination as it was.
    std::optional<Surface> BlitPicture(const MetaRecord& r, DWORD rop) {
        const auto kind = static_cast<BlitKind>(r.v[9]);
        const int sx = r.v[4], sy = r.v[5];
        const int sw = std::abs(r.v[6]), sh = std::abs(r.v[7]);
        if (!r.image || sw == 0 || sh == 0)
            return std::nullopt;
        const Surface& from = *r.image;
        // Starts fully transparent, so pixels whose source lies outside the image stay that way
        // and leave the destination alone.
        Surface out(sw, sh, 32, 0);
        const bool mono = r.imageBits == 1;
        const COLORREF brush = Brush() ? Brush()->color : 0;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                // A negative source extent mirrors the picture while sx and sy stay its low
                // corner: with sx 4 and a width of -3, columns 0, 1, 2 read 6, 5, 4.
                const int fx = sx + (r.v[6] < 0 ? sw - 1 - x : x), fy = sy + (r.v[7] < 0 ? sh - 1 - y : y);
                if (!from.Contains(fx, fy))
                    continue;
                Pixel p = from.Get(fx, fy);
                // Taken from the source pixel before the colours below replace it, since the brush
                // operation further down still needs to know it.
                const bool white = (p & kRgbMask) != 0;
                unsigned alpha = 255;
                // GDI's rule for monochrome sources: black pixels take the text colour and the
                // others the background colour, both as they are when the record is reached.
                if (mono)
                    p = PixelFromColor(white ? State().bkColor : State().textColor);
                // The colour key is compared after the monochrome mapping, so it is matched
                // against the mapped colours.
                if (kind == BlitKind::Transparent &&
                    (p & kRgbMask) == PixelFromColor(static_cast<COLORREF>(r.v[8])))
                    alpha = 0;
                if (kind == BlitKind::Alpha) {
                    // v8 holds the constant alpha in its low byte and the format flags in the
                    // next. A constant of 128 with a pixel alpha of 128 gives 128 * 128 / 255 =
                    // 64.
                    const unsigned constant = static_cast<unsigned>(r.v[8] & 0xFF);
                    const unsigned own = (r.v[8] >> 8) & AC_SRC_ALPHA ? (p >> 24) & 0xFF : 255;
                    alpha = own * constant / 255;
                    // The output wants straight colours, so the pixel's own alpha is divided out:
                    // a channel of 64 at alpha 128 becomes 127. The min covers channels larger
                    // than their alpha. Alpha 0 would divide by zero, and 255 needs no change.
                    if (own != 0 && own != 255) { // premultiplied
                        Pixel straight = 0;
                        for (int c = 0; c < 3; ++c)
                            straight |= std::min<Pixel>(255, ((p >> (8 * c)) & 0xFF) * 255 / own) << (8 * c);
                        p = straight;
                    }
                }
                if (kind == BlitKind::Bit && rop == kBrushWhereSourceBlack) {
                    if (white)
                        alpha = 0;
                    p = PixelFromColor(brush);
                }
                out.Set(x, y, (p & kRgbMask) | (Pixel{alpha} << 24));
            }
        return out;
    }

    void Blit(const MetaRecord& r) {
        const auto kind = static_cast<BlitKind>(r.v[9]);
        const DWORD rop = static_cast<DWORD>(r.v[8]);
        const POINT d = Dc().DeviceOffset();
        const double x = r.v[0] + d.x, y = r.v[1] + d.y;
        const double w = r.v[2], h = r.v[3];
        // A negative extent means the destination reaches left or up from its origin: x 10 and
        // width -4 give left 6 and a width of 4.
        const double left = std::min(x, x + w), top = std::min(y, y + h);
        const RECT box{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + std::abs(w)),
                       static_cast<LONG>(top + std::abs(h))};
        // These blits have no source picture and come down to a filled box. Only the copy of the
        // brush, black and white are drawn; other operations put nothing on the canvas.
        if (kind == BlitKind::Pat || (kind == BlitKind::Bit && !r.image)) {
            if (rop == kPatCopy) {
                if (const auto fill = Brush())
                    FillDevice(box, fill->color);
            } else if (rop == kBlackness || rop == kWhiteness) {
                FillDevice(box, rop == kBlackness ? 0x000000 : 0xFFFFFF);
            }
            return;
        }
        const std::optional<Surface> picture = BlitPicture(r, rop);
        if (!picture)
            return;
        SyncClip();
        // The picture has the source's size, and the canvas stretches it to the destination box.
        mCanvas.Picture(left, top, std::abs(w), std::abs(h), *picture);
    }

    void MaskedPicture(const MetaRecord& r) {
        if (!r.image)
            return;
        const bool image = r.v[4] != 0, maskBits = r.v[5] != 0;
        const Surface& picture = *r.image;
        Surface out(picture.Width(), picture.Height(), 32, 0);
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                Pixel p = picture.Get(x, y);
                bool shown = true;
                // With both image and mask asked for, a pixel shows where the mask is black, and
                // is hidden outside the mask. Without a mask the image's own alpha decides, from
                // 128 up. With only the mask asked for, the mask's pixels are themselves the
                // picture; with only the image, every pixel is opaque.
                if (image && maskBits)
                    shown = r.mask ? (r.mask->Contains(x, y) && (r.mask->Get(x, y) & kRgbMask) == 0)
                                   : ((p >> 24) & 0xFF) >= 128;
                else if (!image && r.mask && r.mask->Contains(x, y))
                    p = r.mask->Get(x, y);
                out.Set(x, y, (p & kRgbMask) | (shown ? 0xFF000000u : 0));
            }
        const RECT box = Dc().ToDevice(RECT{r.v[0], r.v[1], r.v[2], r.v[3]});
        SyncClip();
        mCanvas.Picture(box.left, box.top, box.right - box.left, box.bottom - box.top, out);
    }

    void Gradient(const MetaRecord& r) {
        const POINT d = Dc().DeviceOffset();
        // Each pair of counts holds the vertex indices of two opposite corners. A leftover single
        // index is ignored, and a pair that points past the vertices is skipped.
        for (std::size_t i = 0; i + 1 < r.counts.size(); i += 2) {
            if (r.counts[i] >= r.vertices.size() || r.counts[i + 1] >= r.vertices.size())
                continue;
            const TRIVERTEX& a = r.vertices[r.counts[i]];
            const TRIVERTEX& b = r.vertices[r.counts[i + 1]];
            const double l = std::min(a.x, b.x) + d.x, t = std::min(a.y, b.y) + d.y;
            // Widened to 64 bits so that the difference of two far-apart coordinates cannot
            // overflow.
            const double w = std::abs(std::int64_t{b.x} - a.x), h = std::abs(std::int64_t{b.y} - a.y);
            SyncClip();
            // Vertex colours have 16 bits per channel and the high byte is the one kept: 0xFF00
            // becomes 0xFF.
            mCanvas.Gradient(l, t, w, h, RGB(a.Red >> 8, a.Green >> 8, a.Blue >> 8),
                             RGB(b.Red >> 8, b.Green >> 8, b.Blue >> 8), r.v[0] == GRADIENT_FILL_RECT_V);
        }
    }

    // Runs before the player makes the call, so nothing here may change the shadow context; the
    // record itself is applied to it afterwards.
    void Before(const MetaRecord& r) {
        const auto& v = r.v;
        switch (r.op) {
        case MetaOp::LineTo:
            // The line starts at the current position, which still is the old one because the
            // record has not been played yet.
            Stroke({State().position, POINT{v[0], v[1]}});
            break;
        case MetaOp::Polyline:
            Stroke(r.points);
            break;
        case MetaOp::PolyPolyline: {
            // Consecutive slices of the point list: counts of 2 and 3 take points 0 to 1 and then
            // 2 to 4. The counts must not add up to more than there are points.
            std::size_t at = 0;
            for (DWORD n : r.counts) {
                Stroke(std::vector<POINT>(r.points.begin() + static_cast<std::ptrdiff_t>(at),
                                          r.points.begin() + static_cast<std::ptrdiff_t>(at + n)));
                at += n;
            }
            break;
        }
        case MetaOp::Polygon:
            // A polygon is drawn if it has either a pen or a fill, with its outline closed back to
            // the first point.
            if (!InPath() && r.points.size() >= 2) {
                const auto pen = Pen();
                const auto fill = Brush();
                if (!pen && !fill)
                    break;
                SyncClip();
                mCanvas.Shape({PenPath(r.points, true)}, true, fill, pen);
            }
            break;
        case MetaOp::Rectangle:
            Rectangle(r);
            break;
        case MetaOp::Ellipse:
            Ellipse(r);
            break;
        case MetaOp::FillRect:
            if (const auto c = RecordBrush(r))
                FillDevice(Dc().ToDevice(RECT{v[0], v[1], v[2], v[3]}), *c);
            break;
        case MetaOp::FrameRect:
            if (const auto c = RecordBrush(r)) {
                const RECT b = Dc().ToDevice(RECT{v[0], v[1], v[2], v[3]});
                // Four one-pixel strips inside the rectangle. They overlap at the corners, which
                // does not show because the colour is opaque.
                if (b.right > b.left && b.bottom > b.top)
                    for (const RECT& side : {RECT{b.left, b.top, b.right, b.top + 1},
                                             RECT{b.left, b.bottom - 1, b.right, b.bottom},
                                             RECT{b.left, b.top, b.left + 1, b.bottom},
                                             RECT{b.right - 1, b.top, b.right, b.bottom}})
                        FillDevice(side, *c);
            }
            break;
        case MetaOp::SetPixel: {
            const POINT p = Dc().ToDevice(POINT{v[0], v[1]});
            // One pixel becomes a box of one by one, and the mask drops whatever the colour's high
            // byte holds.
            FillDevice(RECT{p.x, p.y, p.x + 1, p.y + 1}, static_cast<COLORREF>(v[2]) & kRgbMask);
            break;
        }
        case MetaOp::FillRegion:
            if (r.region)
                if (const auto c = RecordBrush(r))
                    FillRegion(Logical(*r.region), *c);
            break;
        case MetaOp::FrameRegion:
            // The border is worked out on the logical region, v8 wide and v9 high, and only then
            // moved to device coordinates.
            if (r.region)
                if (const auto c = RecordBrush(r))
                    FillRegion(Logical(RegionBorder(*r.region, v[8], v[9])), *c);
            break;
        case MetaOp::PaintRegion:
            // Unlike the two region records above, this one uses the selected brush, so a null
            // brush or a non-copying raster mode leaves it out.
            if (r.region)
                if (const auto fill = Brush())
                    FillRegion(Logical(*r.region), fill->color);
            break;
        case MetaOp::GradientFill:
            Gradient(r);
            break;
        case MetaOp::TextOut:
            TextOut(r);
            break;
        case MetaOp::DrawText:
            DrawText(r);
            break;
        case MetaOp::Blit:
            Blit(r);
            break;
        case MetaOp::MaskedPicture:
            MaskedPicture(r);
            break;
        default: // state, focus rectangles and frame controls
            break;
        }
    }

    const MetafileContents& mContents;
    VecCanvas& mCanvas;
    HDC mDc = nullptr;
    DeviceContext* mContext = nullptr;
    // The clip last sent to the canvas; unset means the next SyncClip sends one whatever it is.
    std::optional<Region> mClip;
};

} // namespace

// Completing the output is left to the caller, as EnhMetaFileSvg does with Finish.
void DrawAsVectors(const MetafileContents& contents, VecCanvas& canvas) {
    Walker(contents, canvas).Run();
}

} // namespace gdi
