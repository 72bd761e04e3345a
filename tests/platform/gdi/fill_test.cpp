// Fills and rectangles: half-open rectangles, outline inside the box, ROP2
// for shapes but not for FillRect.

#include <gtest/gtest.h>

#include "platform/gdi/bridge.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gdi_test::Canvas;
using gdi_test::RectPoints;

using gdi_test::kBlack;
using gdi_test::kRed;
using gdi_test::kWhite;

// Each test paints on a small canvas of its own and compares the exact set of pixels holding a
// colour with a set worked out from coordinates, so one pixel too many or too few fails it.
// Outlines are found by erasing the inner rectangle from the outer one. Brushes and pens a test
// creates are swapped for stock objects before they are deleted if they were selected. Later tests
// cover raster operations, coordinates at the integer limits, gradients and a printer page backed
// by a surface.
TEST(FillRect, CoversLeftTopButNotRightBottom) {
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT r{1, 2, 4, 5};
    SetROP2(c.dc(), R2_NOT); // FillRect ignores it
    EXPECT_NE(FillRect(c.dc(), &r, red), 0);
    EXPECT_EQ(c.Where(kRed), RectPoints(1, 2, 4, 5));
    const RECT inverted{6, 6, 5, 8};
    FillRect(c.dc(), &inverted, red);
    // Still the 3 x 3 pixels of the first fill: a rectangle whose left (6) lies beyond its right
    // (5) adds none.
    EXPECT_EQ(c.Where(kRed).size(), 9u);
    DeleteObject(red);
}

TEST(FillRect, TakesASystemColourIndexPlusOne) {
    Canvas c(4, 4);
    const RECT r{0, 0, 2, 2};
    // The brush argument carries a small integer instead of a handle; adding one keeps colour
    // index 0 apart from a null brush.
    FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(c.At(1, 1), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(c.At(2, 2), kWhite);
}

TEST(FrameRect, DrawsTheOnePixelBorderInside) {
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT r{1, 1, 6, 5};
    FrameRect(c.dc(), &r, red);
    auto expected = RectPoints(1, 1, 6, 5);
    // The box is 5 x 4 = 20 pixels; taking away the inner 3 x 2 leaves a border of 14.
    for (const auto& p : RectPoints(2, 2, 5, 4))
        expected.erase(p);
    EXPECT_EQ(c.Where(kRed), expected);
    DeleteObject(red);
}

TEST(Rectangle, OutlinesInsideTheBoxAndFillsWithTheBrush) {
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(c.dc(), red);
    Rectangle(c.dc(), 2, 2, 7, 6);
    EXPECT_EQ(c.Where(kRed), RectPoints(3, 3, 6, 5));
    auto outline = RectPoints(2, 2, 7, 6);
    for (const auto& p : RectPoints(3, 3, 6, 5))
        outline.erase(p);
    EXPECT_EQ(c.Where(kBlack), outline);
    // The brush has to leave the context first, since GDI does not delete an object that is still
    // selected.
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(Rectangle, WithANullPenFillsOnePixelLessEachWay) {
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(c.dc(), red);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Rectangle(c.dc(), 2, 2, 7, 6);
    // Without a pen the fill covers columns 2 to 5 and rows 2 to 4, 4 x 3 pixels, where the box
    // spans 5 x 4.
    EXPECT_EQ(c.Where(kRed), RectPoints(2, 2, 6, 5));
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

TEST(Rectangle, NullBrushLeavesTheInsideAndRopAppliesToTheOutline) {
    Canvas c(10, 10, kBlack);
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    SetROP2(c.dc(), R2_NOT);
    Rectangle(c.dc(), 0, 0, 5, 5);
    // The border of a 5 x 5 box is 25 - 9 = 16 pixels. Under R2_NOT a corner drawn twice would
    // turn black again and lower the count.
    EXPECT_EQ(c.Where(kWhite).size(), 16u);
    EXPECT_EQ(c.At(2, 2), kBlack);
}

TEST(SetPixel, RoundTripsTheExactColourAndIgnoresRop) {
    Canvas c(4, 4);
    SetROP2(c.dc(), R2_XORPEN);
    EXPECT_EQ(SetPixel(c.dc(), 1, 1, RGB(12, 206, 255)), RGB(12, 206, 255));
    EXPECT_EQ(GetPixel(c.dc(), 1, 1), RGB(12, 206, 255));
    // Column 4 is one past the last column of a canvas 4 wide.
    EXPECT_EQ(GetPixel(c.dc(), 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.dc(), -1, 0, kRed), CLR_INVALID);
}

TEST(Rop2, EveryCodeFollowsItsTruthTable) {
    // pen 0xF0 / destination 0xCC per channel give the table's bits directly.
    const std::uint8_t expected[16] = {0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F,
                                       0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF};
    for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
        Canvas c(3, 1, RGB(0xCC, 0xCC, 0xCC));
        HPEN pen = CreatePen(PS_SOLID, 0, RGB(0xF0, 0xF0, 0xF0));
        SelectObject(c.dc(), pen);
        SetROP2(c.dc(), rop);
        MoveToEx(c.dc(), 0, 0, nullptr);
        LineTo(c.dc(), 2, 0);
        // Codes start at 1, hence the shift. R2_XORPEN is 7 and picks entry 6, 0x3C, which is 0xF0
        // ^ 0xCC.
        const std::uint8_t want = expected[rop - 1];
        EXPECT_EQ(c.At(0, 0), RGB(want, want, want)) << "R2 code " << rop;
        SelectObject(c.dc(), GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

} // namespace

namespace {

// Coordinates at the ends of the 32-bit range, with origins added, saturate
// instead of wrapping, and no call walks the whole range.
TEST(ExtremeCoordinates, SaturateAndStayCheap) {
    constexpr int kMin = -0x7FFFFFFF - 1, kMax = 0x7FFFFFFF;
    Canvas c(8, 8);
    SetViewportOrgEx(c.dc(), kMax, kMax, nullptr);
    SetWindowOrgEx(c.dc(), kMin, kMin, nullptr); // device = logical + kMax (saturated)
    RECT huge{kMin, kMin, kMax, kMax};           // device [-1, kMax)
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(c.dc(), &huge, red);
    // The saturated rectangle starts at -1 and so covers all 8 x 8 pixels.
    EXPECT_EQ(c.Where(kRed).size(), 64u);
    // The drawing calls from here to the line have no expectation on their pixels; they have to
    // return without stepping through billions of coordinates.
    Rectangle(c.dc(), kMin, kMin, kMax, kMax);
    DrawTextW(c.dc(), u"x", 1, &huge, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawFocusRect(c.dc(), &huge);
    DrawFrameControl(c.dc(), &huge, DFC_BUTTON, DFCS_BUTTONCHECK);
    DrawFrameControl(c.dc(), &huge, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    MoveToEx(c.dc(), kMin, kMax, nullptr);
    LineTo(c.dc(), kMax, kMin);
    IntersectClipRect(c.dc(), kMin, kMin, kMax, kMax);
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);

    SetViewportOrgEx(c.dc(), 0, 0, nullptr);
    SetWindowOrgEx(c.dc(), 0, 0, nullptr);
    SelectClipRgn(c.dc(), nullptr);
    // With both origins at zero the width itself, kMax - kMin, no longer fits 32 bits. Refilling
    // is needed because Rectangle has painted over the red with the default white brush.
    FillRect(c.dc(), &huge, red);
    EXPECT_EQ(c.Where(kRed).size(), 64u);
    HRGN region = CreateRectRgn(0, 0, 4, 4);
    OffsetRgn(region, kMax, kMax);
    DeleteObject(region);
    DeleteObject(red);
}

} // namespace

namespace {

TEST(GradientFill, ShadesEachRowFromTheTopColourTowardsTheBottomOne) {
    gdi_test::Canvas c(4, 4);
    // Vertex channels are 16 bits wide, so 0xF000 shows up as 0xF0 in a pixel.
    TRIVERTEX v[2] = {{0, 0, 0xF000, 0x0000, 0x0000, 0}, {4, 4, 0x0000, 0x0000, 0xF000, 0}};
    GRADIENT_RECT r{0, 1};
    ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(GetPixel(c.dc(), 0, 0), RGB(0xF0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc(), 3, 2), RGB(0x78, 0, 0x78));
    // Row 3 of 4 keeps a quarter of the red, 0xF0 / 4 = 0x3C, and has three quarters of the blue,
    // 0xB4. The full bottom colour belongs to y = 4, outside the rectangle.
    EXPECT_EQ(GetPixel(c.dc(), 0, 3), RGB(0x3C, 0, 0xB4));
    ASSERT_TRUE(GradientFill(c.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetPixel(c.dc(), 2, 0), RGB(0x78, 0, 0x78));
    // Index 2 is past the end of the two vertices, so the call must fail.
    GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(GradientFill(c.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_V));
}

TEST(PrinterPage, APageContextAnswersItsOwnResolutionAndDrawsOnThePage) {
    auto page = std::make_shared<gdi::Surface>(850, 1100, 32, 0xFFFFFF);
    HDC dc = gdi::CreatePrinterPageDC(page, 100);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 100);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 850);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1100);
    SetPixel(dc, 849, 1099, RGB(1, 2, 3));
    // The test holds its own reference to the surface and reads it directly, so the COLORREF is
    // converted to the surface's pixel form first.
    EXPECT_EQ(page->Get(849, 1099), gdi::PixelFromColor(RGB(1, 2, 3)));
    DeleteDC(dc);
}

} // namespace
