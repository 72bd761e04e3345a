// A metafile as an SVG document.

#include <cstdio>
#include <sstream>

#include "platform/gdi/MetaVector.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/metafile.h"

namespace gdi {
namespace {

// Three decimals at most, with trailing zeros dropped to keep the document small: 12.500 becomes
// "12.5" and 10.000 becomes "10". The format always writes a decimal point, so the erase stops
// there at the latest and never eats zeros of the whole part.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    // A tiny negative such as -0.0004 prints as "-0.000" and is trimmed to "-0", so it is written
    // as plain 0.
    return s == "-0" ? "0" : s;
}

// A COLORREF keeps red in its low byte while SVG wants red first, so 0x000000FF gives "#ff0000".
// The buffer holds exactly the hash, six digits and the terminator.
std::string Colour(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
    return text;
}

// A character as XML text: markup characters escaped, control characters left out.
void AppendXml(std::string& out, char32_t c) {
    switch (c) {
    case U'<':
        out += "&lt;";
        return;
    case U'>':
        out += "&gt;";
        return;
    case U'&':
        out += "&amp;";
        return;
    default:
        // Such characters, tabs and line breaks included, turn into a space and are not dropped,
        // so a character still fills its own tspan. XML 1.0 rejects lone surrogates, U+FFFE and
        // U+FFFF even when escaped.
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            c = U' ';
        AppendUtf8(out, c);
    }
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // Three bytes make four digits. Bytes past the end count as zero in n and their digits become
    // '=': the single byte 0x4D gives n = 0x4D0000, digits 19 and 16, thus "TQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// Appends each canvas call to one stream as it arrives. SVG paints in document order, so later
// calls cover earlier ones as they did on the context. The only state between calls is whether a
// clip group is open and the counters that keep ids unique.
class SvgCanvas final : public VecCanvas {
public:
    // The size is given in millimetres and the viewBox in pixels, so all later coordinates are
    // plain frame pixels and the renderer does the scaling.
    SvgCanvas(double width, double height, double widthMm, double heightMm) : mWidth(width), mHeight(height) {
        mOut << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                "version=\"1.1\" width=\""
             << Number(widthMm) << "mm\" height=\"" << Number(heightMm) << "mm\" viewBox=\"0 0 "
             << Number(width) << ' ' << Number(height) << "\">\n";
    }

    // Ends the document, so it is called once, after the last drawing call. An open clip group has
    // to be closed before the root element.
    std::string Finish() {
        CloseGroup();
        mOut << "</svg>\n";
        return mOut.str();
    }

    // A new clip replaces the previous one: its group is closed first, because nested groups would
    // intersect their clips.
    void Clip(const Region* clip) override {
        CloseGroup();
        if (clip == nullptr || clip->IsEmpty())
            return;
        const RECT b = clip->Bounds();
        // One rectangle that covers the whole page cuts nothing off, so no group is written for
        // it.
        if (clip->Rects().size() == 1 && b.left <= 0 && b.top <= 0 && b.right >= mWidth &&
            b.bottom >= mHeight)
            return;
        // The group refers to the clip path by id, so each one needs a fresh number. Every
        // rectangle of the region is a closed subpath: 2,3,10,8 is written as "M2 3H10V8H2Z".
        const int id = ++mClips;
        mOut << "<clipPath id=\"c" << id << "\"><path d=\"";
        for (const RECT& r : clip->Rects())
            mOut << 'M' << r.left << ' ' << r.top << 'H' << r.right << 'V' << r.bottom << 'H' << r.left
                 << 'Z';
        mOut << "\"/></clipPath>\n<g clip-path=\"url(#c" << id << ")\">\n";
        mGroupOpen = true;
    }

    void Shape(const std::vector<std::vector<VecPoint>>& figures, bool closed,
               const std::optional<VecFill>& fill, const std::optional<VecStroke>& stroke) override {
        // All figures share one path element, so the fill rule works across them and an inner
        // figure can cut a hole in an outer one.
        mOut << "<path d=\"";
        for (const auto& figure : figures) {
            for (std::size_t i = 0; i < figure.size(); ++i)
                mOut << (i == 0 ? 'M' : 'L') << Number(figure[i].x) << ' ' << Number(figure[i].y);
            if (closed)
                mOut << 'Z';
        }
        // "none" is written out because SVG fills a path with black when the attribute is missing.
        // A missing stroke needs no such care, as its default is none.
        mOut << "\" fill=\"" << (fill ? Colour(fill->color) : "none") << '"';
        if (fill && !fill->evenOdd)
            mOut << " fill-rule=\"nonzero\"";
        else if (fill)
            mOut << " fill-rule=\"evenodd\"";
        if (stroke) {
            mOut << " stroke=\"" << Colour(stroke->color) << "\" stroke-width=\"" << Number(stroke->width)
                 << '"';
            mOut << (stroke->roundEnds ? " stroke-linecap=\"round\" stroke-linejoin=\"round\""
                                       : " stroke-linecap=\"butt\" stroke-linejoin=\"miter\"");
            if (!stroke->dashes.empty()) {
                mOut << " stroke-dasharray=\"";
                for (std::size_t i = 0; i < stroke->dashes.size(); ++i)
                    mOut << (i ? "," : "") << Number(stroke->dashes[i]);
                mOut << '"';
            }
        }
        mOut << "/>\n";
    }

    // Each character at the pen position the pinned face's advances give it (a tspan of its own: a
    // renderer's own advances would let the text drift from what the program drew), in one text
    // element, so that the text is found and copied whole.
    void Text(const VecText& t) override {
        mOut << "<text y=\"" << Number(t.baseline)
             << "\" font-family=\"Tahoma, 'DejaVu Sans', Verdana, sans-serif\" font-size=\"" << Number(t.em)
             << '"';
        // Bit 0 of the face number means bold and bit 1 italic, so 3 is both.
        if (t.face & 1)
            mOut << " font-weight=\"bold\"";
        if (t.face & 2)
            mOut << " font-style=\"italic\"";
        mOut << " fill=\"" << Colour(t.color) << '"';
        // SVG turns clockwise for positive angles, with y pointing down, and quarterTurns count
        // counter-clockwise, hence the minus: one turn gives rotate(-90 ...).
        if (t.quarterTurns != 0)
            mOut << " transform=\"rotate(" << -90 * t.quarterTurns << ' ' << Number(t.pivotX) << ' '
                 << Number(t.pivotY) << ")\"";
        // Without this, renderers collapse runs of spaces and drop leading ones.
        mOut << " xml:space=\"preserve\">";
        // advances must have an entry for each character. With x 10 and advances 6 and 7, the
        // first two characters stand at 10 and 16.
        double pen = t.x;
        for (std::size_t i = 0; i < t.chars.size(); ++i) {
            std::string c;
            AppendXml(c, t.chars[i]);
            mOut << "<tspan x=\"" << Number(pen) << "\">" << c << "</tspan>";
            pen += t.advances[i];
        }
        mOut << "</text>\n";
    }

    void Picture(double x, double y, double width, double height, const Surface& pixels) override {
        // The image is stretched to the given box without keeping its proportions, and pixelated
        // asks for hard pixel edges when scaling. The PNG is embedded, so the document needs no
        // other file.
        mOut << "<image x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" width=\"" << Number(width)
             << "\" height=\"" << Number(height)
             << "\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\" "
                "xlink:href=\"data:image/png;base64,"
             << Base64(EncodePngWithAlpha(pixels)) << "\"/>\n";
    }

    void Gradient(double x, double y, double width, double height, COLORREF from, COLORREF to,
                  bool vertical) override {
        const int id = ++mGradients;
        // The end points are fractions of the filled shape's box, SVG's default for gradients, so
        // 0 to 1 spans the rectangle whatever its size.
        mOut << "<linearGradient id=\"g" << id << "\" x1=\"0\" y1=\"0\" x2=\"" << (vertical ? 0 : 1)
             << "\" y2=\"" << (vertical ? 1 : 0) << "\"><stop offset=\"0\" stop-color=\"" << Colour(from)
             << "\"/><stop offset=\"1\" stop-color=\"" << Colour(to) << "\"/></linearGradient>\n";
        mOut << "<rect x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" width=\"" << Number(width)
             << "\" height=\"" << Number(height) << "\" fill=\"url(#g" << id << ")\"/>\n";
    }

private:
    // Does nothing when no group is open, so both Clip and Finish may call it freely.
    void CloseGroup() {
        if (mGroupOpen)
            mOut << "</g>\n";
        mGroupOpen = false;
    }

    std::ostringstream mOut;
    double mWidth;
    double mHeight;
    bool mGroupOpen = false;
    int mClips = 0;
    int mGradients = 0;
};

} // namespace

std::string EnhMetaFileSvg(HENHMETAFILE metafile) {
    // contents.frame is in hundredths of a millimetre, so a width of 21000 becomes 210 mm, while
    // FramePixels gives the same frame in pixels for the viewBox.
    const MetafileContents& contents = MetafileContentsOf(metafile);
    const RECT frame = FramePixels(contents);
    const RECT& mm = contents.frame;
    SvgCanvas canvas(frame.right - frame.left, frame.bottom - frame.top, (mm.right - mm.left) / 100.0,
                     (mm.bottom - mm.top) / 100.0);
    DrawAsVectors(contents, canvas);
    return canvas.Finish();
}

} // namespace gdi
