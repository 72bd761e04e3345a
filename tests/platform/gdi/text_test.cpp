// Text with the pinned font: metrics and widths that layouts depend on,
// alignment, backgrounds, clipping and DrawTextW's layout rules.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gdi/FontFace.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gdi_test::Canvas;
using gdi_test::RectPoints;

using gdi_test::kBlack;
using gdi_test::kWhite;

// A font selected into a canvas for the test's life.
class WithFont {
public:
    // Creates the font, selects it and remembers the one it replaces. The context must outlive
    // this object, so tests declare the canvas first and the font after it.
    WithFont(HDC dc, int height, int weight = FW_NORMAL, BYTE underline = 0) : mDc(dc) {
        mFont = CreateFontW(height, 0, 0, 0, weight, 0, underline, 0, DEFAULT_CHARSET, 0, 0, 0, 0x22,
                            u"MS Shell Dlg 2");
        mOld = SelectObject(dc, mFont);
    }
    // The old font goes back before the deletion, because an object that is still selected cannot
    // be deleted.
    ~WithFont() {
        SelectObject(mDc, mOld);
        DeleteObject(mFont);
    }
    // Measures whatever font the context holds at the time, which is this one as long as nothing
    // else has been selected since.
    TEXTMETRICW Metrics() const {
        TEXTMETRICW tm{};
        GetTextMetricsW(mDc, &tm);
        return tm;
    }
    // The length is passed explicitly, so the width covers exactly the units of s. The height in
    // size is dropped here.
    int Width(const std::u16string& s) const {
        SIZE size{};
        GetTextExtentPoint32W(mDc, s.c_str(), static_cast<int>(s.size()), &size);
        return size.cx;
    }

private:
    // Borrowed from the caller and never deleted here, unlike mFont, which this object owns. mOld
    // is kept just to be put back.
    HDC mDc;
    HFONT mFont;
    HGDIOBJ mOld;
};

// Pinned Tahoma of fonts-wine 8.0, advances rounded per glyph at the em size. At 8 points (-11) it
// has Windows' Tahoma heights: 13 pixels, 11 above the baseline.
TEST(TextCharacterization, MetricsFollowGdiHeightRules) {
    // A negative height asks for the em size and a positive one for the whole cell. Height -16
    // gives a cell of 19 with 19 - 16 = 3 of internal leading, while 16 gives a cell of 16 and so
    // an em of 13. In every row the ascent and descent add up to tmHeight.
    struct Case {
        int height, weight, tmHeight, ascent, descent, internal, avg;
    } cases[] = {
        {-11, 400, 13, 11, 2, 2, 7}, {-12, 400, 14, 12, 2, 2, 7}, {-16, 400, 19, 16, 3, 3, 10},
        {13, 400, 13, 11, 2, 2, 7},  {16, 400, 16, 13, 3, 3, 8},  {-12, 700, 14, 12, 2, 2, 8},
    };
    Canvas c(4, 4);
    for (const Case& k : cases) {
        // Built anew for each case, so the previous font is deselected and deleted before the next
        // one is measured.
        WithFont f(c.dc(), k.height, k.weight);
        const TEXTMETRICW tm = f.Metrics();
        EXPECT_EQ(tm.tmHeight, k.tmHeight) << k.height;
        EXPECT_EQ(tm.tmAscent, k.ascent) << k.height;
        EXPECT_EQ(tm.tmDescent, k.descent) << k.height;
        EXPECT_EQ(tm.tmInternalLeading, k.internal) << k.height;
        EXPECT_EQ(tm.tmExternalLeading, 0) << k.height;
        EXPECT_EQ(tm.tmAveCharWidth, k.avg) << k.height;
        EXPECT_EQ(tm.tmWeight, k.weight);
    }
}

// These widths are exact, so a change in rounding, in the chosen face or in the emboldening shows
// up here. Weight alone moves "LV Pressure" from 57 to 66 pixels at height -11.
TEST(TextCharacterization, WidthsOfStringsLayoutsDependOn) {
    struct Case {
        int height, weight;
        std::u16string text;
        int width;
    } cases[] = {
        {-11, 400, u"Hello, World", 60},       {-11, 400, u"LV Pressure", 57},
        {-11, 400, u"10:00:00.0000 a.m.", 95}, {-11, 700, u"LV Pressure", 66},
        {-12, 400, u"Hello, World", 67},       {-16, 700, u"Hello, World", 100},
    };
    Canvas c(4, 4);
    for (const Case& k : cases) {
        WithFont f(c.dc(), k.height, k.weight);
        EXPECT_EQ(f.Width(k.text), k.width) << k.height << " " << k.weight;
        SIZE size{};
        GetTextExtentPoint32W(c.dc(), k.text.c_str(), static_cast<int>(k.text.size()), &size);
        // The extent's height is that of the font's cell and does not depend on which letters the
        // string has.
        EXPECT_EQ(size.cy, f.Metrics().tmHeight);
    }
}

// No kerning or fractional carry may enter the result: measuring the characters one by one and
// adding them up must equal measuring the string at once.
TEST(Text, ExtentsAreSumsOfCharacterAdvances) {
    Canvas c(4, 4);
    WithFont f(c.dc(), -13);
    // Each character here fits one UTF-16 unit, so the loop over char16_t measures whole
    // characters.
    const std::u16string s = u"Ees 2.5 mmHg/\u00B5L \u00D7 10\u00B2";
    int sum = 0;
    for (char16_t ch : s)
        sum += f.Width(std::u16string(1, ch));
    EXPECT_EQ(f.Width(s), sum);
    EXPECT_GT(f.Width(u"\u00B5\u00B2\u00D7"), 0);
    EXPECT_EQ(f.Width(u""), 0);
}

TEST(Text, AlignmentMovesTheReferencePoint) {
    // Every call draws on a new canvas with the same font, so two equal snapshots mean that the
    // glyphs landed on the same pixels.
    auto draw = [](UINT align, int x, int y) {
        Canvas c(80, 40);
        WithFont f(c.dc(), -12);
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextAlign(c.dc(), align);
        TextOutW(c.dc(), x, y, u"Hg", 2);
        return c.Snapshot();
    };
    // The lambda's own font is gone when it returns, so a second one of the same height supplies
    // the width and metrics for the shifted points.
    Canvas probe(4, 4);
    WithFont f(probe.dc(), -12);
    const int w = f.Width(u"Hg");
    const TEXTMETRICW tm = f.Metrics();
    const auto reference = draw(TA_LEFT | TA_TOP, 20, 10);
    // At height -12 the ascent is 12 and the cell 14, so a baseline at 22 and a bottom at 24 both
    // put the top of the cell at 10, as in the reference.
    EXPECT_EQ(draw(TA_LEFT | TA_BASELINE, 20, 10 + tm.tmAscent), reference);
    EXPECT_EQ(draw(TA_LEFT | TA_BOTTOM, 20, 10 + tm.tmHeight), reference);
    EXPECT_EQ(draw(TA_RIGHT | TA_TOP, 20 + w, 10), reference);
    // For an odd width the half is rounded down here, and the drawing has to round the same way to
    // match.
    EXPECT_EQ(draw(TA_CENTER | TA_TOP, 20 + w / 2, 10), reference);
}

// Text and background share one colour, so the glyphs vanish into the fill and the changed pixels
// are exactly the background cell: the text's width by tmHeight.
TEST(Text, OpaqueModeFillsExactlyTheCell) {
    Canvas c(40, 30);
    WithFont f(c.dc(), -12);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    SetTextColor(c.dc(), RGB(0, 0, 255));
    TextOutW(c.dc(), 5, 6, u"ab", 2);
    EXPECT_EQ(c.NotEqual(kWhite), RectPoints(5, 6, 5 + f.Width(u"ab"), 6 + f.Metrics().tmHeight));
}

// Two separate renderings must agree pixel for pixel. Requiring both black and grey pixels shows
// that strokes are solid inside and softened at their edges.
TEST(Text, GlyphsAreGreyAntialiasedAndDeterministic) {
    auto render = [] {
        Canvas c(120, 30);
        WithFont f(c.dc(), -16);
        SetBkMode(c.dc(), TRANSPARENT);
        TextOutW(c.dc(), 2, 2, u"Pressure 10\u00B2", 11);
        return c.Snapshot();
    };
    const auto first = render();
    EXPECT_EQ(render(), first);
    int black = 0, grey = 0;
    for (gdi::Pixel p : first) {
        const COLORREF c = gdi::ColorFromPixel(p);
        black += c == kBlack;
        // Grey means three equal channels, so the coloured fringes of subpixel rendering would not
        // be counted.
        grey += c != kBlack && c != kWhite && GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
    }
    EXPECT_GT(black, 20);
    EXPECT_GT(grey, 20);
}

// The ETO_OPAQUE flag fills the rectangle by itself, even in TRANSPARENT mode and with no string.
// Without a rectangle there is nothing to fill and the call fails.
TEST(ExtTextOut, OpaqueFillsTheRectangleEvenWithoutText) {
    Canvas c(20, 20);
    SetBkMode(c.dc(), TRANSPARENT);
    SetBkColor(c.dc(), RGB(0, 0, 128));
    const RECT r{2, 3, 9, 7};
    EXPECT_TRUE(ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
    EXPECT_EQ(c.Where(RGB(0, 0, 128)), RectPoints(2, 3, 9, 7));
    EXPECT_FALSE(ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE, nullptr, nullptr, 0, nullptr));
}

TEST(ExtTextOut, ClippedKeepsGlyphsInsideTheRectangle) {
    Canvas c(60, 30);
    WithFont f(c.dc(), -16);
    SetBkMode(c.dc(), TRANSPARENT);
    const RECT r{10, 5, 25, 20};
    // The text starts at (4, 4), above and to the left of the rectangle, so the clipping has glyph
    // pixels to remove.
    ExtTextOutW(c.dc(), 4, 4, ETO_CLIPPED, &r, u"WWWW", 4, nullptr);
    const auto changed = c.NotEqual(kWhite);
    // Without this check the loop below would also pass if nothing at all had been drawn.
    EXPECT_FALSE(changed.empty());
    for (const auto& [x, y] : changed)
        EXPECT_TRUE(x >= 10 && x < 25 && y >= 5 && y < 20) << x << "," << y;
}

TEST(Text, UnderlinedFontDrawsABarUnderTheRun) {
    Canvas c(60, 30);
    WithFont f(c.dc(), -12, FW_NORMAL, 1);
    SetBkMode(c.dc(), TRANSPARENT);
    TextOutW(c.dc(), 5, 5, u"\u00A0\u00A0\u00A0", 3); // no-break spaces: only the bar shows
    const auto bar = c.Where(kBlack);
    ASSERT_FALSE(bar.empty());
    const int y = bar.begin()->second;
    // The cell starts at row 5 and the ascent covers 12 rows, 5 to 16, so the bar has to lie at
    // row 17 or lower.
    EXPECT_GT(y, 5 + f.Metrics().tmAscent - 1);
    // As many black pixels as the run is wide: a bar along the whole run is therefore one pixel
    // thick.
    EXPECT_EQ(static_cast<int>(bar.size()), f.Width(u"\u00A0\u00A0\u00A0"));
}

// The size and the hash are checked independently. Each of the first two calls has just one of
// them wrong, and the last one, with both right, shows that the file itself is acceptable.
TEST(FontPin, AFaceOfAnotherSizeOrHashIsRefused) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const std::string path = "/usr/share/wine/fonts/tahoma.ttf";
    EXPECT_THROW(gdi::FontFace(library, path, 1234, 0x624a8a4bd199baf3ull), std::runtime_error);
    EXPECT_THROW(gdi::FontFace(library, path, 145040, 1), std::runtime_error);
    EXPECT_NO_THROW(gdi::FontFace(library, path, 145040, 0x624a8a4bd199baf3ull));
    // Each FontFace was a temporary that ended with its own statement, so none is left when the
    // library closes.
    FT_Done_FreeType(library);
}

// The canvas is declared before the font, so it is built first and destroyed last, as WithFont
// needs. At height -12 a line is 14 pixels high, which is where the 14s in the tests come from.
class DrawText : public ::testing::Test {
protected:
    DrawText() : mCanvas(200, 120), mFont(mCanvas.dc(), -12) {}
    // Adds DT_CALCRECT, so nothing is drawn and r is overwritten with the measured rectangle. A
    // test that reuses r therefore starts from the previous result unless it sets the field again.
    int Calc(const std::u16string& text, RECT& r, UINT format) {
        return DrawTextW(mCanvas.dc(), text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    }
    Canvas mCanvas;
    WithFont mFont;
};

TEST_F(DrawText, CalcRectOfOneLineBoundsItsExtent) {
    // The rectangle starts out as 1 x 1, so the call has to enlarge it. Left and top stay put
    // while right and bottom move.
    RECT r{10, 20, 11, 21};
    EXPECT_EQ(Calc(u"Volume", r, DT_SINGLELINE), 14);
    EXPECT_EQ(r.right, 10 + mFont.Width(u"Volume"));
    EXPECT_EQ(r.bottom, 20 + 14);
    EXPECT_TRUE(mCanvas.NotEqual(kWhite).empty()) << "DT_CALCRECT draws nothing";
    RECT empty{3, 4, 50, 60};
    // Empty text has no lines: the result is 0 and the rectangle shrinks to its top left corner.
    EXPECT_EQ(Calc(u"", empty, 0), 0);
    EXPECT_EQ(empty.right, 3);
    EXPECT_EQ(empty.bottom, 4);
}

TEST_F(DrawText, WordBreakWrapsAtBlanksAndKeepsLongWordsWhole) {
    // This is the wider of the two intended lines, so both just fit. One pixel less pushes a word
    // of the wider line down and makes three lines.
    const int w = std::max(mFont.Width(u"alpha beta"), mFont.Width(u"gamma delta"));
    RECT r{0, 0, w, 0};
    EXPECT_EQ(Calc(u"alpha beta gamma delta", r, DT_WORDBREAK), 2 * 14);
    EXPECT_EQ(r.right, w);
    r.right = w - 1;
    EXPECT_EQ(Calc(u"alpha beta gamma delta", r, DT_WORDBREAK), 3 * 14);
    // No word fits in 5 pixels, yet breaks happen at the blank and not inside a word, so there are
    // two lines.
    RECT narrow{0, 0, 5, 0};
    EXPECT_EQ(Calc(u"Pressure Volume", narrow, DT_WORDBREAK), 2 * 14);
    EXPECT_EQ(narrow.right, mFont.Width(u"Pressure")) << "the wider word widens the rectangle";
}

// A CR LF pair is one break, but two LFs leave an empty line between them that counts too, giving
// 3 x 14 = 42. DT_SINGLELINE ignores breaks altogether.
TEST_F(DrawText, LineBreaksCountOnceForCrLf) {
    RECT r{0, 0, 200, 0};
    EXPECT_EQ(Calc(u"a\r\nb", r, 0), 2 * 14);
    EXPECT_EQ(Calc(u"a\n\nb", r, 0), 3 * 14);
    EXPECT_EQ(Calc(u"a\r\nb", r, DT_SINGLELINE), 14);
}

// A single ampersand marks the next letter and takes no width, while a doubled one stands for a
// literal ampersand. DT_NOPREFIX measures the text as written.
TEST_F(DrawText, PrefixIsRemovedUnlessNoPrefix) {
    RECT r{0, 0, 200, 0};
    Calc(u"&Print", r, DT_SINGLELINE);
    EXPECT_EQ(r.right, mFont.Width(u"Print"));
    Calc(u"&Print", r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.right, mFont.Width(u"&Print"));
    Calc(u"A&&B", r, DT_SINGLELINE);
    EXPECT_EQ(r.right, mFont.Width(u"A&B"));
}

TEST_F(DrawText, EllipsisCutsTheLineToFit) {
    RECT r{0, 0, 60, 20};
    Calc(u"Left ventricular pressure", r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // The upper bound shows that the line was cut, the lower one that some of the text is left
    // besides the dots.
    EXPECT_LE(r.right, 60);
    EXPECT_GT(r.right, mFont.Width(u"..."));
}

// The combo-box item form: single line, vertically centred, ellipsis, clipped.
TEST_F(DrawText, SingleLineCentredWithEllipsisStaysInItsRectangle) {
    SetBkMode(mCanvas.dc(), TRANSPARENT);
    RECT r{10, 10, 70, 40};
    const int result = DrawTextW(mCanvas.dc(), u"  Left ventricular pressure", -1, &r, 0x8024);
    // The result runs from the rectangle's top to the bottom of the text: 8 pixels of centring
    // offset plus a line of 14 makes 22.
    EXPECT_EQ(result, (30 - 14) / 2 + 14);
    const auto changed = mCanvas.NotEqual(kWhite);
    ASSERT_FALSE(changed.empty());
    // Both start beyond the opposite end, so the first changed pixel replaces them.
    int top = 1000, bottom = 0;
    for (const auto& [x, y] : changed) {
        EXPECT_TRUE(x >= 10 && x < 70) << x;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // The line occupies rows 18 to 31: 10 + 8 = 18 is the first and 18 + 14 = 32 the first row
    // below it.
    EXPECT_GE(top, 10 + (30 - 14) / 2);
    EXPECT_LT(bottom, 10 + (30 - 14) / 2 + 14);
}

TEST_F(DrawText, CentreAndRightAlignLinesInTheRectangle) {
    SetBkMode(mCanvas.dc(), OPAQUE);
    // Same colour for text and background again, so the changed pixels are the whole text cell and
    // can be compared with a plain rectangle.
    SetBkColor(mCanvas.dc(), RGB(0, 0, 255));
    SetTextColor(mCanvas.dc(), RGB(0, 0, 255));
    const int w = mFont.Width(u"mid");
    RECT r{0, 0, 100, 14};
    DrawTextW(mCanvas.dc(), u"mid", -1, &r, DT_CENTER | DT_SINGLELINE);
    EXPECT_EQ(mCanvas.NotEqual(kWhite), RectPoints((100 - w) / 2, 0, (100 - w) / 2 + w, 14));
    // Without clearing, the centred cell would still be there and be counted with the
    // right-aligned one.
    mCanvas.Clear(kWhite);
    DrawTextW(mCanvas.dc(), u"mid", -1, &r, DT_RIGHT | DT_SINGLELINE);
    EXPECT_EQ(mCanvas.NotEqual(kWhite), RectPoints(100 - w, 0, 100, 14));
}

} // namespace
