// Metafiles as the pages of a PDF document, drawn with cairo: shapes as paths,
// text as the pinned faces' glyphs (embedded, with the characters they stand
// for, so that the text can be searched and copied), pictures as images. A
// library of its own (libplatform_gdi_pdf.so), loaded when a PDF is first made.

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/FontFace.h"
#include "platform/gdi/MetaPdfLibrary.h"
#include "platform/gdi/MetaVector.h"

namespace gdi {
namespace {

// A COLORREF holds red in its low byte, so 0x0000FF becomes (1, 0, 0).
void SetColour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// The cairo faces of the four pinned faces, made once.
cairo_font_face_t* CairoFace(int index) {
    // Kept for the life of the process and never released. The index must be 0 to 3, which Text
    // ensures by clamping.
    static cairo_font_face_t* faces[4] = {};
    if (faces[index] == nullptr) {
        FontFace& face = FontEngine::Instance().Face(index);
        // The cairo face refers to the FT_Face without owning it, so the FontFace has to stay
        // alive as long as this entry is used.
        cairo_font_face_t* made = cairo_ft_font_face_create_for_ft_face(face.Handle(), FT_LOAD_NO_HINTING);
        // Cairo loads the outlines itself and so misses the widening FontInstance applies to its
        // own glyphs; a thickened face has to ask for it here.
        if (face.Thickened())
            cairo_ft_font_face_set_synthesize(made, CAIRO_FT_SYNTHESIZE_BOLD);
        faces[index] = made;
    }
    return faces[index];
}

// Draws the vector form of a metafile on a cairo context it borrows. Coordinates are in the user
// space the caller has set up, and each drawing call sets its own colour or source, so nothing
// depends on what the call before it left there.
class CairoCanvas final : public VecCanvas {
public:
    explicit CairoCanvas(cairo_t* cr) : mCr(cr) {}

    void Clip(const Region* clip) override {
        // cairo_clip can only narrow the present clip, so the old one is dropped first. A null
        // region then leaves drawing unclipped, while a region without rectangles gives an empty
        // path that hides everything.
        cairo_reset_clip(mCr);
        if (clip == nullptr)
            return;
        cairo_new_path(mCr);
        for (const RECT& r : clip->Rects())
            cairo_rectangle(mCr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(mCr);
    }

    // All figures go into one path, so the fill rule can cut holes where they overlap. The fill is
    // painted first and the stroke on top of it.
    void Shape(const std::vector<std::vector<VecPoint>>& figures, bool closed,
               const std::optional<VecFill>& fill, const std::optional<VecStroke>& stroke) override {
        cairo_new_path(mCr);
        for (const auto& figure : figures) {
            for (std::size_t i = 0; i < figure.size(); ++i)
                (i == 0 ? cairo_move_to : cairo_line_to)(mCr, figure[i].x, figure[i].y);
            // Closing joins the last point to the first with a proper line join instead of two
            // line ends.
            if (closed)
                cairo_close_path(mCr);
        }
        if (fill) {
            SetColour(mCr, fill->color);
            cairo_set_fill_rule(mCr, fill->evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            // The preserving call keeps the path for the stroke that may follow.
            cairo_fill_preserve(mCr);
        }
        if (stroke) {
            SetColour(mCr, stroke->color);
            cairo_set_line_width(mCr, stroke->width);
            cairo_set_line_cap(mCr, stroke->roundEnds ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(mCr, stroke->roundEnds ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
            // An empty list sets zero dashes, which makes the line solid again after an earlier
            // dashed stroke.
            cairo_set_dash(mCr, stroke->dashes.data(), static_cast<int>(stroke->dashes.size()), 0);
            cairo_stroke_preserve(mCr);
        }
        // The preserving calls leave the path in place, so it is dropped here.
        cairo_new_path(mCr);
    }

    void Text(const VecText& t) override {
        if (t.chars.empty())
            return;
        // Limits the turn, font and colour set below to this text.
        cairo_save(mCr);
        if (t.quarterTurns != 0) {
            // Moves the pivot to the origin, turns and moves back. With y growing downwards a
            // positive cairo angle is clockwise, hence the minus sign for counter-clockwise turns.
            cairo_translate(mCr, t.pivotX, t.pivotY);
            cairo_rotate(mCr, -t.quarterTurns * M_PI / 2);
            cairo_translate(mCr, -t.pivotX, -t.pivotY);
        }
        const int index = std::clamp(t.face, 0, 3);
        cairo_set_font_face(mCr, CairoFace(index));
        // Glyph space has y growing downwards too, so the factor is negative: at em 20 a point 0.7
        // em above the baseline moves 0.2 * 0.7 * 20 = 2.8 to the right.
        cairo_matrix_t m;
        // The oblique faces slant the upright glyphs: x += 0.2 y.
        cairo_matrix_init(&m, t.em, 0, FontEngine::Instance().Face(index).Slanted() ? -0.2 * t.em : 0, t.em,
                          0, 0);
        cairo_set_font_matrix(mCr, &m);
        SetColour(mCr, t.color);
        FontFace& face = FontEngine::Instance().Face(index);
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> clusters;
        std::string utf8;
        double pen = t.x;
        for (std::size_t i = 0; i < t.chars.size(); ++i) {
            // Each glyph is placed by the advances that came with the text and not by cairo's own,
            // so the line keeps the width it was laid out with.
            glyphs.push_back(cairo_glyph_t{face.GlyphIndex(t.chars[i]), pen, t.baseline});
            const std::size_t before = utf8.size();
            AppendUtf8(utf8, t.chars[i]);
            // Each character is a cluster of its UTF-8 bytes and one glyph: U+00E9 gives two bytes
            // and one glyph. The clusters have to cover the whole string and all glyphs, or cairo
            // reports an error.
            clusters.push_back(cairo_text_cluster_t{static_cast<int>(utf8.size() - before), 1});
            pen += t.advances[i];
        }
        cairo_show_text_glyphs(mCr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(),
                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
        cairo_restore(mCr);
    }

    // Copies the pixels into a cairo image, then paints that image stretched over the target
    // rectangle.
    void Picture(double x, double y, double width, double height, const Surface& pixels) override {
        cairo_surface_t* image =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.Width(), pixels.Height());
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        // Rows may be padded, so they are stepped by cairo's stride and not by the width.
        const int stride = cairo_image_surface_get_stride(image);
        for (int row = 0; row < pixels.Height(); ++row) {
            auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
            for (int col = 0; col < pixels.Width(); ++col) {
                const Pixel p = pixels.Get(col, row);
                const std::uint32_t a = (p >> 24) & 0xFF;
                // ARGB32 wants colours already multiplied by alpha. A component of 200 at alpha
                // 128 gives (25600 + 127) / 255 = 100; at alpha 255 it stays as it is.
                auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
                out[col] =
                    (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
            }
        }
        // Tells cairo that the pixels were changed behind its back.
        cairo_surface_mark_dirty(image);
        cairo_save(mCr);
        cairo_translate(mCr, x, y);
        // From here one unit is one source pixel: 10 pixels drawn 50 wide are scaled by 5, so the
        // rectangle below is given in image pixels.
        cairo_scale(mCr, width / pixels.Width(), height / pixels.Height());
        cairo_set_source_surface(mCr, image, 0, 0);
        // Enlarged pixels keep hard edges instead of being blended with their neighbours.
        cairo_pattern_set_filter(cairo_get_source(mCr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(mCr, 0, 0, pixels.Width(), pixels.Height());
        cairo_fill(mCr);
        cairo_restore(mCr);
        cairo_surface_destroy(image);
    }

    void Gradient(double x, double y, double width, double height, COLORREF from, COLORREF to,
                  bool vertical) override {
        cairo_pattern_t* p =
            cairo_pattern_create_linear(x, y, vertical ? x : x + width, vertical ? y + height : y);
        cairo_pattern_add_color_stop_rgb(p, 0, (from & 0xFF) / 255.0, ((from >> 8) & 0xFF) / 255.0,
                                         ((from >> 16) & 0xFF) / 255.0);
        cairo_pattern_add_color_stop_rgb(p, 1, (to & 0xFF) / 255.0, ((to >> 8) & 0xFF) / 255.0,
                                         ((to >> 16) & 0xFF) / 255.0);
        cairo_set_source(mCr, p);
        cairo_rectangle(mCr, x, y, width, height);
        cairo_fill(mCr);
        cairo_pattern_destroy(p);
    }

private:
    cairo_t* mCr;
};

// Cairo calls this repeatedly with pieces of the document, up to and including
// cairo_surface_finish; closure is the caller's output vector.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

} // namespace
} // namespace gdi

// The entry point platform_gdi loads this library for (see MetaPdfLibrary.h).
extern "C" bool TarvikMetafilesPdf(const gdi::PdfPage* pages, std::size_t count, const std::string* title,
                                   std::vector<std::uint8_t>* out, std::string* error) {
    using namespace gdi;
    const auto points = [](LONG hundredths) { return hundredths * kPointsPerHundredthMm; };
    out->clear();
    // Only the starting size: each page sets its own in the loop.
    const RECT& first = pages[0].paper;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        &Append, out, points(first.right - first.left), points(first.bottom - first.top));
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Vantrel");
    if (!title->empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title->c_str());
    cairo_t* cr = cairo_create(surface);
    for (std::size_t i = 0; i < count; ++i) {
        const MetafileContents& c = *pages[i].contents;
        const RECT& paper = pages[i].paper;
        // The size has to be set before anything is drawn on the page.
        cairo_pdf_surface_set_size(surface, points(paper.right - paper.left),
                                   points(paper.bottom - paper.top));
        const RECT frame = FramePixels(c);
        // Each page starts from the untouched matrix; without the save and restore the transforms
        // would pile up.
        cairo_save(cr);
        // The paper is measured from the frame's corner, so a left of -1000 moves the picture 28.3
        // points in from the page edge.
        cairo_translate(cr, points(-paper.left), points(-paper.top));
        // Maps frame pixels to points: a frame 2540 wide covering 96 pixels gives 72 / 96 = 0.75
        // point per pixel. The divisor is at least 1 for a frame of no width.
        cairo_scale(cr, points(c.frame.right - c.frame.left) / std::max<LONG>(1, frame.right - frame.left),
                    points(c.frame.bottom - c.frame.top) / std::max<LONG>(1, frame.bottom - frame.top));
        CairoCanvas canvas(cr);
        DrawAsVectors(c, canvas);
        cairo_restore(cr);
        // Ends the page; what is drawn next goes on a new one.
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Writes the rest of the document through Append, so out is complete only after this call. The
    // status is read afterwards to include errors from that writing, and before the surface is
    // released.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        return true;
    *error = std::string("the PDF could not be made: ") + cairo_status_to_string(status);
    return false;
}
