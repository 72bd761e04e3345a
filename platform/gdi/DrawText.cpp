// DrawTextW: lines, word breaks, alignment, mnemonic prefixes, tabs and the
// end ellipsis, measured with the same advances as GetTextExtentPoint32W.
//
// Layout: line height tmHeight (no external leading). Without DT_SINGLELINE,
// CR LF, CR and LF each end a line. DT_WORDBREAK breaks at blanks (which are
// dropped at the break); a word wider than the rectangle stays whole, and
// DT_CALCRECT then widens the rectangle to it. DT_CALCRECT sets right to
// left + the widest line and bottom to top + the lines' height and draws
// nothing. DT_VCENTER and DT_BOTTOM apply to single lines only. "&x" draws x
// underlined, "&&" draws "&", unless DT_NOPREFIX. DT_EXPANDTABS puts tab stops
// every 8 average character widths. DT_END_ELLIPSIS cuts a line that does not
// fit and ends it with "...". Unless DT_NOCLIP, output stays inside the
// rectangle. Empty text returns 0 and, with DT_CALCRECT, an empty rectangle
// at the top-left corner.

#include <algorithm>
#include <limits>

#include "platform/gdi/internal.h"
#include "platform/gdi/saturate.h"

using namespace gdi;

namespace {

// One laid-out line with its prefixes already removed. Both members have the same length, and code
// that cuts or extends one must do the same to the other.
struct Line {
    std::u16string text;
    std::vector<bool> underline; // per UTF-16 unit
};

// Removes the mnemonic prefixes and marks the units to underline: "&File" becomes "File" with F
// marked, and "A&&B" becomes "A&B" with no mark.
Line StripPrefixes(std::u16string_view in, bool prefixes) {
    Line out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        bool mark = false;
        if (prefixes && in[i] == u'&') {
            // A lone "&" at the very end has nothing to mark and is dropped.
            if (++i == in.size())
                break;
            mark = in[i] != u'&';
        }
        out.text.push_back(in[i]);
        out.underline.push_back(mark);
    }
    return out;
}

// Copies the half-open range [from, to) together with its marks, so they stay aligned.
Line Slice(const Line& l, std::size_t from, std::size_t to) {
    return Line{l.text.substr(from, to - from),
                std::vector<bool>(l.underline.begin() + static_cast<std::ptrdiff_t>(from),
                                  l.underline.begin() + static_cast<std::ptrdiff_t>(to))};
}

class Layout {
public:
    Layout(FontObject& font, UINT format) : mFont(font) {
        if (format & DT_EXPANDTABS)
            mTabStop = std::max(1, 8 * static_cast<int>(font.Metrics().tmAveCharWidth));
    }

    struct Piece {
        std::size_t start, end; // units of the line
        int pen;                // from the line's left
        int width;
    };
    std::vector<Piece> Pieces(std::u16string_view text) const;
    int Width(std::u16string_view text) const;
    // Draws with the cell's top-left at device (x, top).
    void Draw(DeviceContext& dc, Raster& raster, const Line& line, std::int64_t x, std::int64_t top) const;

    std::vector<std::pair<std::size_t, std::size_t>> Wrap(std::u16string_view p, int width) const;

private:
    FontObject& mFont;
    int mTabStop = 0;
};

// The runs between tabs: each one's start, end and pen offset from the line's left.
std::vector<Layout::Piece> Layout::Pieces(std::u16string_view text) const {
    std::vector<Piece> out;
    int pen = 0;
    std::size_t start = 0;
    // The test is <= so that text ending in a tab still gets a last, empty piece after it, which
    // makes the tab count towards the width. Empty text gives one empty piece for the same reason.
    while (start <= text.size()) {
        // Without tab stops the whole text is one run, tabs included.
        std::size_t end = mTabStop ? text.find(u'\t', start) : std::u16string_view::npos;
        if (end == std::u16string_view::npos)
            end = text.size();
        const GlyphRun run(mFont, text.substr(start, end - start));
        out.push_back(Piece{start, end, pen, run.Width()});
        pen += run.Width();
        if (end == text.size())
            break;
        // Moves to the next stop strictly to the right: with stops every 48 pixels, a pen at 50
        // goes to 96, and so does one at exactly 48. Only reached after a tab was found, so
        // mTabStop is not 0 here.
        pen = (pen / mTabStop + 1) * mTabStop;
        start = end + 1;
    }
    return out;
}

int Layout::Width(std::u16string_view text) const {
    const std::vector<Piece> pieces = Pieces(text);
    // The last piece ends furthest right, and Pieces returns at least one, so back() is valid.
    return pieces.back().pen + pieces.back().width;
}

void Layout::Draw(DeviceContext& dc, Raster& raster, const Line& line, std::int64_t x,
                  std::int64_t top) const {
    for (const Piece& p : Pieces(line.text)) {
        const GlyphRun run(mFont, std::u16string_view(line.text).substr(p.start, p.end - p.start));
        DrawTextCell(dc, raster, run, x + p.pen, top);
        // Unit(i) counts from the start of the piece, so p.start is added to find the mark in the
        // line. Underlines are placed from the baseline, tmAscent below the cell's top.
        for (std::size_t i = 0; i < run.Size(); ++i)
            if (line.underline[p.start + run.Unit(i)])
                run.Underline(raster, x + p.pen, top + mFont.Metrics().tmAscent, dc.State().textColor, i,
                              i + 1);
    }
}

// Lines [begin, end) of one paragraph broken at blanks to fit width.
std::vector<std::pair<std::size_t, std::size_t>> Layout::Wrap(std::u16string_view p, int width) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    std::size_t pos = 0;
    // The body runs at least once, so an empty paragraph still yields one empty line and keeps its
    // height.
    do {
        std::size_t lineEnd = pos;
        std::size_t next = p.size();
        // Set once the line has a word. The first word is taken without measuring, which is why a
        // too wide word stays whole and why each pass moves pos forward.
        bool any = false;
        for (std::size_t i = pos; i < p.size();) {
            std::size_t wordEnd = i;
            while (wordEnd < p.size() && p[wordEnd] != u' ')
                ++wordEnd;
            if (wordEnd > i) {
                // Measures from the line's start, so blanks and tabs between words count. For "aa
                // bb" in a width that holds only "aa", the second word fails here, the line is [0,
                // 2) and the next one starts at 3.
                if (any && Width(p.substr(pos, wordEnd - pos)) > width) {
                    next = i;
                    break;
                }
                any = true;
            }
            // lineEnd stops at the word while next skips the blanks after it, so blanks at a break
            // or at the paragraph's end belong to no line.
            lineEnd = wordEnd;
            i = wordEnd;
            while (i < p.size() && p[i] == u' ')
                ++i;
            next = i;
        }
        out.emplace_back(pos, lineEnd);
        pos = next;
    } while (pos < p.size());
    return out;
}

// Splits at line ends, keeping empty paragraphs. A single line is returned whole, with any CR or
// LF still in it.
std::vector<Line> Paragraphs(const Line& all, bool single) {
    std::vector<Line> out;
    if (single)
        return {all};
    std::size_t start = 0;
    // Goes one past the last unit so that the end of the text closes the last paragraph.
    for (std::size_t i = 0; i <= all.text.size(); ++i) {
        if (i < all.text.size() && all.text[i] != u'\r' && all.text[i] != u'\n')
            continue;
        out.push_back(Slice(all, start, i));
        // CR LF counts as one line end: "a\r\nb" gives two paragraphs, not three.
        if (i + 1 < all.text.size() && all.text[i] == u'\r' && all.text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return out;
}

void Ellipsize(const Layout& layout, Line& line, int width) {
    if (layout.Width(line.text) <= width)
        return;
    const int ellipsis = layout.Width(u"...");
    // Cuts from the end until the rest and the dots fit. In a width smaller than the dots
    // themselves, all text goes and "..." remains.
    while (!line.text.empty() && layout.Width(line.text) + ellipsis > width) {
        // A low surrogate at the end is removed with the unit before it, so no half of a pair is
        // left behind.
        const bool pair = line.text.size() >= 2 && line.text.back() >= 0xDC00 && line.text.back() <= 0xDFFF;
        const std::size_t cut = pair ? 2 : 1;
        line.text.resize(line.text.size() - cut);
        line.underline.resize(line.underline.size() - cut);
    }
    line.text += u"...";
    // The dots get marks of their own to keep both members equally long.
    line.underline.insert(line.underline.end(), 3, false);
}

// Turns the text into final lines for both DrawTextW and DrawTextPieces, so the two break and
// shorten alike. Prefixes go first, because the widths must be those of the characters drawn.
std::vector<Line> BuildLines(const Layout& layout, std::u16string_view text, const RECT& r, UINT format) {
    // An inverted rectangle counts as width 0, and a width beyond int is capped before narrowing.
    const int width =
        static_cast<int>(std::clamp<std::int64_t>(Width(r), 0, std::numeric_limits<int>::max()));
    const Line all = StripPrefixes(text, !(format & DT_NOPREFIX));
    std::vector<Line> lines;
    for (const Line& p : Paragraphs(all, format & DT_SINGLELINE)) {
        // DT_SINGLELINE wins over DT_WORDBREAK.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(p);
            continue;
        }
        for (auto [begin, end] : layout.Wrap(p.text, width))
            lines.push_back(Slice(p, begin, end));
    }
    // Applies to every line, and also under DT_CALCRECT, which therefore measures the shortened
    // text.
    if (format & DT_END_ELLIPSIS)
        for (Line& l : lines)
            Ellipsize(layout, l, width);
    return lines;
}

std::int64_t LineLeft(const RECT& r, int lineWidth, UINT format) {
    if (format & DT_CENTER)
        return r.left + (Width(r) - lineWidth) / 2;
    if (format & DT_RIGHT)
        return r.right - lineWidth;
    return r.left;
}

std::int64_t FirstTop(const RECT& r, int height, int lineHeight, UINT format) {
    if (!(format & DT_SINGLELINE))
        return r.top;
    // DT_VCENTER wins over DT_BOTTOM; a line taller than the rectangle starts above its top.
    if (format & DT_VCENTER)
        return r.top + (Height(r) - lineHeight) / 2;
    if (format & DT_BOTTOM)
        return r.bottom - lineHeight;
    return r.top;
}

} // namespace

namespace gdi {

// Lays text out as DrawTextW does but returns the runs between tabs, with their underline marks,
// instead of drawing them. Positions stay in the rectangle's coordinates, with no device offset
// added.
std::vector<TextPiece> DrawTextPieces(FontObject& font, std::u16string_view text, const RECT& rect,
                                      UINT format) {
    std::vector<TextPiece> out;
    if (text.empty() || (format & DT_CALCRECT))
        return out;
    const int lineHeight = font.Metrics().tmHeight;
    const Layout layout(font, format);
    const std::vector<Line> lines = BuildLines(layout, text, rect, format);
    std::int64_t top = FirstTop(rect, static_cast<int>(lines.size()) * lineHeight, lineHeight, format);
    for (const Line& l : lines) {
        const std::int64_t left = LineLeft(rect, layout.Width(l.text), format);
        for (const Layout::Piece& p : layout.Pieces(l.text))
            out.push_back(
                TextPiece{left + p.pen, top, l.text.substr(p.start, p.end - p.start),
                          std::vector<bool>(l.underline.begin() + static_cast<std::ptrdiff_t>(p.start),
                                            l.underline.begin() + static_cast<std::ptrdiff_t>(p.end))});
        top += lineHeight;
    }
    return out;
}

} // namespace gdi

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
    DeviceContext* c = DcOf(dc);
    // A null text is accepted only with a count of 0.
    if (!c || !rect || (count != 0 && !text))
        return 0;
    const std::u16string_view chars = TextArg(text, count);
    // Measuring draws nothing, so it is not recorded. Empty text is, because recording comes
    // before the early return below.
    if (!(format & DT_CALCRECT)) {
        Record(*c, "DrawTextW", {rect->left, rect->top, rect->right, rect->bottom, format},
               std::u16string(chars));
        if (MetaRecord* r = Recorded(
                *c, MetaOp::DrawText,
                {rect->left, rect->top, rect->right, rect->bottom, static_cast<std::int32_t>(format)}))
            r->text = chars;
    }
    if (chars.empty()) {
        if (format & DT_CALCRECT)
            *rect = RECT{rect->left, rect->top, rect->left, rect->top};
        return 0;
    }
    FontObject& font = *c->State().font.object;
    const int lineHeight = font.Metrics().tmHeight;
    const Layout layout(font, format);
    const std::vector<Line> lines = BuildLines(layout, chars, *rect, format);
    const int height = static_cast<int>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        // The lines were already broken to the incoming width, so right can move inwards as well
        // as outwards. The left and top edges stay.
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, layout.Width(l.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    Raster raster(*c);
    // The limit has to be in device coordinates, like the positions passed to Draw below.
    if (!(format & DT_NOCLIP))
        raster.Limit(c->ToDevice(*rect));
    const POINT offset = c->DeviceOffset();
    std::int64_t top = FirstTop(*rect, height, lineHeight, format);
    // Kept because the loop moves top on, while the return value needs the starting position.
    const std::int64_t firstTop = top;
    for (const Line& l : lines) {
        layout.Draw(*c, raster, l, LineLeft(*rect, layout.Width(l.text), format) + offset.x, top + offset.y);
        top += lineHeight;
    }
    // For these alignments the result runs from the rectangle's top to the text's bottom: a 13
    // pixel line centred in a height of 50 starts at 18 and returns 31.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return static_cast<int>(firstTop - rect->top + height);
    return height;
}
