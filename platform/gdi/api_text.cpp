// Text metrics, extents and output.

#include "platform/gdi/internal.h"
#include "platform/gdi/saturate.h"

using namespace gdi;

namespace gdi {

// Measures text and draws it from a reference point. Both output calls go through TextOutCore,
// which records the call, fills the optional rectangle, limits the raster, lays out a glyph run,
// asks TextCellOrigin for the cell's corner and ends here. The cell background must be painted
// before the glyphs, or it would cover them. Glyphs are placed on the baseline, tmAscent below the
// cell's top.
void DrawTextCell(DeviceContext& dc, Raster& raster, const GlyphRun& run, std::int64_t x, std::int64_t top) {
    const DcState& s = dc.State();
    FontObject& font = *s.font.object;
    const TEXTMETRICW& tm = font.Metrics();
    if (s.bkMode == OPAQUE)
        raster.FillRect(run.Turned(RECT{Saturate(x), Saturate(top), Saturate(x + run.Width()),
                                        Saturate(top + tm.tmHeight)}),
                        PixelFromColor(s.bkColor), R2_COPYPEN);
    run.Draw(raster, x, top + tm.tmAscent, s.textColor);
}

// Reference point (device) to the top-left corner of the text cell.
POINT TextCellOrigin(const DeviceContext& dc, POINT reference, int width) {
    const DcState& s = dc.State();
    const TEXTMETRICW& tm = s.font.object->Metrics();
    POINT p = dc.ToDevice(reference);
    // The masked value is compared as a whole because the settings share bits: TA_CENTER is 6 and
    // contains TA_RIGHT, which is 2. Testing single bits would take centred text for
    // right-aligned. An odd width rounds down, so a width of 7 moves the text 3 to the left.
    const UINT h = s.textAlign & TA_HORIZONTAL_MASK;
    if (h == TA_CENTER)
        p.x -= width / 2;
    else if (h == TA_RIGHT)
        p.x -= width;
    // With TA_BASELINE, a reference at 50 and an ascent of 12 put the cell's top at 38;
    // DrawTextCell adds the 12 again, so the baseline falls on 50.
    const UINT v = s.textAlign & TA_VERTICAL_MASK;
    if (v == TA_BASELINE)
        p.y -= tm.tmAscent;
    else if (v == TA_BOTTOM)
        p.y -= tm.tmHeight;
    return p;
}

} // namespace gdi

namespace {

BOOL TextOutCore(const char* name, HDC dc, int x, int y, UINT options, const RECT* rect,
                 std::u16string_view text, const INT* dx) {
    DeviceContext* c = DcOf(dc);
    // The rectangle is required only when an option uses it; otherwise it may be null.
    if (!c || ((options & (ETO_OPAQUE | ETO_CLIPPED)) && !rect))
        return FALSE;
    std::vector<std::int64_t> args{x, y, options};
    if (rect)
        args.insert(args.end(), {rect->left, rect->top, rect->right, rect->bottom});
    Record(*c, name, std::move(args), std::u16string(text));
    if (MetaRecord* r = Recorded(*c, MetaOp::TextOut, {x, y, static_cast<std::int32_t>(options)})) {
        if (rect) {
            r->v[3] = rect->left;
            r->v[4] = rect->top;
            r->v[5] = rect->right;
            r->v[6] = rect->bottom;
            // Marks that a rectangle was given, so a reader of the record can tell a missing one
            // from one made of zeros.
            r->v[7] = 1;
        }
        r->text = text;
        // One advance is read for each UTF-16 unit of the text, so the caller's array must be at
        // least that long.
        if (dx)
            r->dx.assign(dx, dx + text.size());
    }
    Raster raster(*c);
    if (options & ETO_OPAQUE)
        raster.FillRect(c->ToDevice(*rect), PixelFromColor(c->State().bkColor), R2_COPYPEN);
    if (text.empty())
        return TRUE;
    // The limit comes after the opaque fill and applies to the cell background as well as the
    // glyphs.
    if (options & ETO_CLIPPED)
        raster.Limit(c->ToDevice(*rect));
    FontObject& font = *c->State().font.object;
    GlyphRun run(font, text, dx);
    // Text at an escapement of a whole number of right angles turns about its
    // reference point.
    const LONG escapement = font.Requested().lfEscapement;
    // lfEscapement counts tenths of a degree: 2700 gives 3 turns and -900 gives -1. An angle such
    // as 450 sets no turn.
    if (escapement % 900 == 0) {
        const POINT pivot = c->ToDevice(POINT{x, y});
        run.SetTurn(static_cast<int>(escapement / 900), pivot.x, pivot.y);
    }
    // The cell is placed as if the text were level; the run's turn is applied when it is drawn.
    const POINT cell = TextCellOrigin(*c, POINT{x, y}, run.Width());
    DrawTextCell(*c, raster, run, cell.x, cell.y);
    return TRUE;
}

} // namespace

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    DeviceContext* c = DcOf(dc);
    if (!c || !metrics)
        return FALSE;
    *metrics = c->State().font.object->Metrics();
    return TRUE;
}

// Width: the sum of the characters' advances; height: tmHeight.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    DeviceContext* c = DcOf(dc);
    if (!c || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    FontObject& font = *c->State().font.object;
    // No advances are passed, so the extent does not reflect spacing given to ExtTextOutW.
    const GlyphRun run(font, TextArg(text, count));
    *size = SIZE{run.Width(), font.Metrics().tmHeight};
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    if (count < 0 || (count > 0 && !text))
        return FALSE;
    return TextOutCore("TextOutW", dc, x, y, 0, nullptr, TextArg(text, count), nullptr);
}

// ETO_OPAQUE fills the rectangle with the background colour, text or not;
// ETO_CLIPPED keeps the glyphs inside it.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
    if (count > 0 && !text)
        return FALSE;
    return TextOutCore("ExtTextOutW", dc, x, y, options, rect, TextArg(text, static_cast<int>(count)), dx);
}
