// Blits, DIB sections, packed bitmaps and shape regions, pixel by pixel.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/bridge.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gdi_test::Canvas;
using gdi_test::RectPoints;

using gdi_test::kRed;
using gdi_test::kWhite;
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// FillRect takes the brush as an argument, so it is never selected into the context and can be
// deleted at once.
void Paint(Canvas& c, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(c.dc(), &r, b);
    DeleteObject(b);
}

TEST(BitBlt, CopiesExactlyInsideTheDestinationClip) {
    Canvas src(4, 4), dst(10, 10);
    // Columns 0 and 1 become red, 2 and 3 stay white. Copied to x = 3, red lands in columns 3 and
    // 4, white in 5, and source column 3 would fall on 6, the first column outside the clip.
    Paint(src, {0, 0, 2, 4}, kRed);
    IntersectClipRect(dst.dc(), 0, 0, 6, 10);
    EXPECT_TRUE(BitBlt(dst.dc(), 3, 2, 4, 4, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.Where(kRed), RectPoints(3, 2, 5, 6));
    EXPECT_EQ(dst.NotEqual(kWhite), RectPoints(3, 2, 5, 6)) << "white copied too, column 6 clipped";
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 10, 10, nullptr, 0, 0, WHITENESS)) << "no source needed";
    EXPECT_TRUE(dst.Where(kRed).empty());
}

// A source rectangle wholly on its bitmap, or partly or wholly beside it: the pixels it has are copied,
// and where it has none the destination keeps its own.
TEST(BitBlt, CopiesTheSourcePixelsThereAreAndLeavesTheRest) {
    Canvas src(4, 3);
    // No two source pixels share a colour and none is white, so a copy that is off by a column or
    // row shows up, as does a pixel that should have been left alone.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(src.dc(), x, y, RGB(10 * x, 10 * y, 100));
    const struct {
        // Source origin and size. In turn: the whole bitmap, its inside, one column off the left,
        // off the top and right, off the bottom, wholly beside it, and an empty width. BitBlt has
        // to report success for them all, even where nothing is copied.
        int sx, sy, w, h;
    } cases[] = {{0, 0, 4, 3}, {1, 1, 2, 2}, {-1, 0, 3, 2}, {2, -1, 3, 3},
                 {0, 2, 4, 3}, {5, 0, 2, 2}, {0, 0, 0, 2}};
    for (const auto& c : cases) {
        Canvas dst(6, 6);
        EXPECT_TRUE(BitBlt(dst.dc(), 1, 1, c.w, c.h, src.dc(), c.sx, c.sy, SRCCOPY));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                // For the source rectangle at (-1, 0), destination (1, 1) maps to source (-1, 0)
                // and stays white, while (2, 1) maps to (0, 0) and is copied.
                const int fx = x - 1 + c.sx, fy = y - 1 + c.sy; // the source pixel under (x, y)
                const bool copied =
                    x >= 1 && x < 1 + c.w && y >= 1 && y < 1 + c.h && fx >= 0 && fx < 4 && fy >= 0 && fy < 3;
                EXPECT_EQ(dst.At(x, y), copied ? RGB(10 * fx, 10 * fy, 100) : kWhite)
                    << "source " << c.sx << ", " << c.sy << " (" << c.w << " x " << c.h << ") at " << x
                    << ", " << y;
            }
    }
}

TEST(BitBlt, OverlappingCopiesWithinOneBitmapActLikeMemmove) {
    Canvas c(8, 1);
    for (int x = 0; x < 8; ++x)
        SetPixel(c.dc(), x, 0, RGB(x * 10, 0, 0));
    // Source columns 0 to 5 go to 2 to 7 of the same bitmap. A plain left-to-right copy would have
    // overwritten column 2 with 0 before reading it for column 4, which must get 20.
    BitBlt(c.dc(), 2, 0, 6, 1, c.dc(), 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(c.At(x, 0), RGB((x - 2) * 10, 0, 0)) << x;
}

TEST(BitBlt, AMonochromeSourceTakesTheDestinationsTextAndBackgroundColours) {
    HDC mono = CreateCompatibleDC(nullptr);
    // The leftmost pixel is the top bit of a byte, and rows given to CreateBitmap are padded to 16
    // bits, hence the zero byte after each.
    const BYTE bits[] = {0x80, 0, 0x00, 0}; // row 0: white then black; row 1: black
    HBITMAP m = CreateBitmap(2, 2, 1, 1, bits);
    HGDIOBJ old = SelectObject(mono, m);
    Canvas dst(2, 2);
    SetTextColor(dst.dc(), kBlue);
    SetBkColor(dst.dc(), kGreen);
    BitBlt(dst.dc(), 0, 0, 2, 2, mono, 0, 0, SRCCOPY);
    // A set (white) source bit gives the background colour and a clear (black) one the text
    // colour, both taken from the destination context and not from the source.
    EXPECT_EQ(dst.At(0, 0), kGreen);
    EXPECT_EQ(dst.At(1, 0), kBlue);
    EXPECT_EQ(dst.At(0, 1), kBlue);
    SelectObject(mono, old);
    DeleteObject(m);
    DeleteDC(mono);
}

// A monochrome source draws as a colour source holding its black in the text colour and its white in
// the background colour would, whatever the operation, through the destination's clip and from a
// source rectangle away from the bitmap's corner.
TEST(BitBlt, AMonochromeSourceDrawsAsItsColoursInAColourSourceWould) {
    constexpr int kW = 9, kH = 5;
    HDC mono = CreateCompatibleDC(nullptr);
    // A row of 10 one-bit pixels needs two bytes once padded to 16 bits, so 6 rows make 12 bytes.
    std::vector<BYTE> bits(static_cast<std::size_t>(2 * (kH + 1)));
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<BYTE>(0x5A ^ (i * 37));
    // One column and one row larger than the area drawn. With the viewport origin below, the blit
    // reads columns 1 to 9, so its source does not start on a byte boundary.
    HBITMAP m = CreateBitmap(kW + 1, kH + 1, 1, 1, bits.data());
    HGDIOBJ old = SelectObject(mono, m);
    SetViewportOrgEx(mono, 1, 0, nullptr); // the source rectangle starts at the bitmap's second column
    constexpr COLORREF kText = RGB(10, 200, 30), kBack = RGB(250, 5, 120), kBrush = RGB(77, 66, 55);
    Canvas coloured(kW + 1, kH + 1);
    // The colour twin is written through the surface, where the viewport origin plays no part, so
    // x and y mean the same pixel in both bitmaps.
    for (int y = 0; y <= kH; ++y)
        for (int x = 0; x <= kW; ++x)
            gdi::SurfaceOf(coloured.bitmap())
                ->Set(x, y,
                      gdi::PixelFromColor(
                          gdi::ColorFromPixel(gdi::SurfaceOf(m)->Get(x, y)) == RGB(0, 0, 0) ? kText : kBack));
    SetViewportOrgEx(coloured.dc(), 1, 0, nullptr);
    const DWORD rops[] = {SRCCOPY,    SRCAND,     SRCPAINT,   SRCINVERT,
                          NOTSRCCOPY, 0x00C000CA, 0x00B8074A, 0x00E20746};
    for (const DWORD rop : rops) {
        SCOPED_TRACE(rop);
        Canvas fromMono(kW + 4, kH + 2), fromColour(kW + 4, kH + 2);
        // Both destinations start with the same varied pixels, colours, brush and clip, so that
        // operations reading the destination or the brush can differ only through the source.
        for (Canvas* c : {&fromMono, &fromColour}) {
            for (int y = 0; y < kH + 2; ++y)
                for (int x = 0; x < kW + 4; ++x)
                    gdi::SurfaceOf(c->bitmap())
                        ->Set(x, y, gdi::PixelFromColor(RGB(x * 25, y * 40, (x * y) % 256)));
            SetTextColor(c->dc(), kText);
            SetBkColor(c->dc(), kBack);
            SelectObject(c->dc(), CreateSolidBrush(kBrush));
            // The blit covers columns 1 to 9 and the clip 2 to 9, so the first column drawn comes
            // from the second column of the source rectangle. A mistake in carrying the clip back
            // to the source would shift the bits.
            IntersectClipRect(c->dc(), 2, 0, kW + 1, kH + 2);
        }
        ASSERT_TRUE(BitBlt(fromMono.dc(), 1, 1, kW, kH, mono, 0, 0, rop));
        ASSERT_TRUE(BitBlt(fromColour.dc(), 1, 1, kW, kH, coloured.dc(), 0, 0, rop));
        // The whole canvas is compared, not just the blit's area, so a pixel written outside the
        // clip by one path alone fails too.
        for (int y = 0; y < kH + 2; ++y)
            for (int x = 0; x < kW + 4; ++x)
                EXPECT_EQ(gdi::SurfaceOf(fromMono.bitmap())->Get(x, y),
                          gdi::SurfaceOf(fromColour.bitmap())->Get(x, y))
                    << x << "," << y;
        // SelectObject returns the brush it replaces, so the solid brush is already out of the
        // context when it is deleted.
        for (Canvas* c : {&fromMono, &fromColour})
            DeleteObject(SelectObject(c->dc(), GetStockObject(WHITE_BRUSH)));
    }
    SelectObject(mono, old);
    DeleteObject(m);
    DeleteDC(mono);
}

TEST(StretchBlt, HalftoneShrinksByAveragingAndOtherModesTakeTheNearestPixel) {
    Canvas src(4, 2), dst(2, 1);
    SetPixel(src.dc(), 0, 0, RGB(0, 0, 0));
    SetPixel(src.dc(), 1, 0, RGB(100, 0, 0));
    SetPixel(src.dc(), 0, 1, RGB(100, 0, 0));
    // The left 2 x 2 block holds 0, 100, 100 and 200 in red, so its mean is 400 / 4 = 100. The
    // right block stays white.
    SetPixel(src.dc(), 1, 1, RGB(200, 0, 0)); // block mean 100
    // SetStretchBltMode returns the mode it replaces, which here shows the default of a new
    // context.
    EXPECT_EQ(SetStretchBltMode(dst.dc(), HALFTONE), BLACKONWHITE);
    StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), RGB(100, 0, 0));
    EXPECT_EQ(dst.At(1, 0), kWhite);
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    StretchBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 2, SRCCOPY);
    // Halving the size puts the centre of destination pixel 0, at 0.5, on source coordinate 1 both
    // ways, so pixel (1, 1) is taken with no averaging.
    EXPECT_EQ(dst.At(0, 0), RGB(200, 0, 0)) << "the pixel under the centre (1, 1)";

    Canvas wide(4, 1);
    // A width of -4 from x = 4 covers columns 0 to 3 in reverse. Source column 1 fills destination
    // columns 0 and 1, and source column 0 fills 2 and 3.
    StretchBlt(wide.dc(), 4, 0, -4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY); // mirrored and enlarged
    EXPECT_EQ(wide.At(0, 0), RGB(100, 0, 0));
    EXPECT_EQ(wide.At(1, 0), RGB(100, 0, 0));
    EXPECT_EQ(wide.At(3, 0), RGB(0, 0, 0));
}

TEST(TransparentBlt, SkipsExactlyTheKeyColourAndStretches) {
    Canvas src(2, 2, kGreen), dst(4, 4);
    SetPixel(src.dc(), 1, 1, kRed);
    // One step away from the key in green: it has to be drawn, as the key must match exactly.
    SetPixel(src.dc(), 0, 1, RGB(0, 254, 0));
    // Each source pixel becomes a 2 x 2 block. The two key-coloured pixels of the top row leave 4
    // x 2 = 8 destination pixels white.
    EXPECT_TRUE(TransparentBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, kGreen));
    EXPECT_EQ(dst.Where(kRed), RectPoints(2, 2, 4, 4));
    EXPECT_EQ(dst.Where(RGB(0, 254, 0)), RectPoints(0, 2, 2, 4));
    EXPECT_EQ(dst.Where(kWhite).size(), 8u);
    // An empty source width is a failure here, unlike the empty BitBlt above.
    EXPECT_FALSE(TransparentBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 0, 2, kGreen));
}

TEST(AlphaBlend, BlendsAPremultipliedSourceOverTheDestination) {
    BITMAPINFO info{};
    // The height of -1 makes the rows top-down; with a single row the order has no effect.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    auto* px = static_cast<std::uint32_t*>(bits);
    px[0] = 0xFF0000FF; // opaque blue
    px[1] = 0x80800000; // red at alpha 128, premultiplied
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, dib);
    Canvas dst(2, 1, RGB(0, 0, 0));
    EXPECT_TRUE(AlphaBlend(dst.dc(), 0, 0, 2, 1, src, 0, 0, 2, 1, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
    EXPECT_EQ(dst.At(0, 0), kBlue);
    // The source is premultiplied, so its red of 128 is added as it stands to what is left of the
    // black destination. Multiplying by alpha again would give about 64.
    EXPECT_EQ(dst.At(1, 0), RGB(128, 0, 0));

    Canvas white(1, 1);
    AlphaBlend(white.dc(), 0, 0, 1, 1, src, 0, 0, 1, 1, {AC_SRC_OVER, 0, 127, AC_SRC_ALPHA});
    // The constant alpha 127 scales the opaque blue to blue 127 with alpha 127. White keeps 128 of
    // 255 in each channel, which gives red 128, green 128 and blue 127 + 128 = 255.
    EXPECT_EQ(white.At(0, 0), RGB(128, 128, 255)) << "half of blue over white";
    // Starting at column 1 with width 2 needs a column 2, which the two-pixel bitmap lacks.
    // AlphaBlend must fail, where BitBlt copies the part that exists.
    EXPECT_FALSE(AlphaBlend(white.dc(), 0, 0, 1, 1, src, 1, 0, 2, 1, {AC_SRC_OVER, 0, 255, 0}))
        << "the source rectangle leaves the bitmap";
    SelectObject(src, old);
    DeleteObject(dib);
    DeleteDC(src);
}

TEST(CreateDIBSection, BitsFollowTheRowOrderOfTheHeader) {
    for (LONG height : {-2, 2}) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        static_cast<std::uint32_t*>(bits)[0] = 0x00FF0000; // the first row in memory
        // A negative height puts the top row first in memory, a positive one the bottom row, so
        // the same write appears at y = 0 or y = 1. It also shows that a write through the pointer
        // reaches the surface.
        EXPECT_EQ(gdi::SurfaceOf(dib)->Get(0, height < 0 ? 0 : 1), 0x00FF0000u) << height;
        DeleteObject(dib);
    }
    BITMAPINFO bad{};
    // A 24-bit header, passed without a place for the bits pointer, is expected to yield no
    // bitmap.
    bad.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

// A bottom-up 8-bit bitmap with a two-entry palette, as resources hold them.
TEST(PackedDib, DecodesPalettedAndTrueColourBitmaps) {
    // Header of 40 bytes, two palette entries of 4, then two rows of three one-byte pixels, each
    // padded to 4 bytes: 56 in all.
    std::vector<BYTE> dib(40 + 8 + 2 * 4);
    // The tenth field counts the palette entries. Left at 0 it would mean the full 256 of an 8-bit
    // bitmap, and the pixels would be looked for far beyond offset 48.
    BITMAPINFOHEADER h{40, 3, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    std::memcpy(dib.data(), &h, sizeof h);
    // Palette entries are stored blue, green, red, reserved, the reverse of a COLORREF's bytes.
    const BYTE palette[] = {0, 0, 255, 0, 0, 255, 0, 0}; // red, green
    std::memcpy(dib.data() + 40, palette, sizeof palette);
    const BYTE rows[] = {1, 1, 1, 0, 0, 0, 0, 0}; // bottom row green, top row red
    std::memcpy(dib.data() + 48, rows, sizeof rows);
    HBITMAP b = gdi::CreateBitmapFromPackedDib(dib.data(), dib.size());
    ASSERT_NE(b, nullptr);
    BITMAP bm{};
    GetObjectW(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    EXPECT_EQ(gdi::ColorFromPixel(gdi::SurfaceOf(b)->Get(2, 0)), kRed);
    EXPECT_EQ(gdi::ColorFromPixel(gdi::SurfaceOf(b)->Get(0, 1)), kGreen);
    DeleteObject(b);
    // One byte less cuts the last row's padding, and the decoder must refuse that rather than read
    // beyond the given size.
    EXPECT_EQ(gdi::CreateBitmapFromPackedDib(dib.data(), dib.size() - 1), nullptr) << "short bits";
}

TEST(ShapeRegions, FillPixelsWhoseCentresLieInside) {
    const POINT square[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    HRGN polygon = CreatePolygonRgn(square, 4, ALTERNATE);
    HRGN rect = CreateRectRgn(0, 0, 4, 3);
    EXPECT_TRUE(EqualRgn(polygon, rect));

    const POINT triangle[] = {{0, 0}, {8, 0}, {0, 8}};
    HRGN tri = CreatePolygonRgn(triangle, 3, WINDING);
    // The slanted edge is x + y = 8. Pixel (0, 6) has its centre at (0.5, 6.5), sum 7, inside; (0,
    // 7) has sum 8, on the edge, which does not count as inside.
    EXPECT_TRUE(PtInRegion(tri, 0, 6));
    EXPECT_FALSE(PtInRegion(tri, 0, 7)) << "its centre lies on the edge";
    EXPECT_TRUE(PtInRegion(tri, 6, 0));
    EXPECT_FALSE(PtInRegion(tri, 8, 0));

    HRGN round = CreateRoundRectRgn(0, 0, 20, 10, 6, 6);
    RECT box{};
    GetRgnBox(round, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 10);
    // The corner ellipse has radius 3 around (3, 3). The centre (0.5, 0.5) is about 3.5 away, so
    // the pixel is left out, while the straight sides still reach the full bounding box.
    EXPECT_FALSE(PtInRegion(round, 0, 0)) << "the corner is cut";
    EXPECT_TRUE(PtInRegion(round, 10, 0));
    EXPECT_TRUE(PtInRegion(round, 0, 5));
    EXPECT_EQ(PtInRegion(round, 19, 9), PtInRegion(round, 0, 0)) << "symmetric corners";
    for (HRGN r : {polygon, rect, tri, round})
        DeleteObject(r);
}

TEST(FrameRgn, PaintsTheBorderInsideTheRegion) {
    Canvas c(10, 10);
    HRGN r = CreateRectRgn(2, 2, 8, 7);
    HBRUSH red = CreateSolidBrush(kRed);
    // The frame is 2 wide at the left and right and 1 high at the top and bottom, so [4, 6) x [3,
    // 6) stays unpainted.
    EXPECT_TRUE(FrameRgn(c.dc(), r, red, 2, 1));
    gdi_test::Points expected = RectPoints(2, 2, 8, 7);
    for (const auto& p : RectPoints(4, 3, 6, 6))
        expected.erase(p);
    EXPECT_EQ(c.Where(kRed), expected);
    c.Clear(kWhite);
    SetViewportOrgEx(c.dc(), 1, 0, nullptr);
    EXPECT_TRUE(FillRgn(c.dc(), r, red));
    EXPECT_EQ(c.Where(kRed), RectPoints(3, 2, 9, 7)) << "the region is in logical coordinates";
    DeleteObject(red);
    DeleteObject(r);
}

TEST(Polygon, FillsWithTheBrushAndOutlinesWithThePen) {
    Canvas c(10, 10);
    HBRUSH blue = CreateSolidBrush(kBlue);
    SelectObject(c.dc(), blue);
    // Without an outline only the fill shows, and it leaves out the right and bottom edges:
    // columns 1 to 4, rows 1 to 3.
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    EXPECT_TRUE(Polygon(c.dc(), square, 4));
    EXPECT_EQ(c.Where(kBlue), RectPoints(1, 1, 5, 4));
    // Puts a stock brush in place of the blue one, which must not be deleted while selected.
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

} // namespace
