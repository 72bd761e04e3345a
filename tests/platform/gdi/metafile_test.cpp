// Enhanced metafiles: a metafile context records what is drawn on it, and the
// picture played back onto its frame's size draws the very pixels the calls
// drew directly; scaled, it scales; as SVG and PDF it renders (rsvg-convert,
// pdftoppm) close to those pixels.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/gdi/Png.h"
#include "platform/gdi/bridge.h"
#include "platform/gdi/metafile.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gdi_test::Canvas;

// Size shared by recordings, canvases and the coordinates in the drawings. Playing a picture back
// onto a rectangle of this very size means a scale of one, which the pixel for pixel comparison
// needs.
constexpr int kWidth = 120, kHeight = 90;

// The frame of a picture kWidth x kHeight screen pixels, as the graph views compute it: w x HORZSIZE
// x 100 / HORZRES.
RECT ScreenFrame(int width, int height) {
    // The memory context made from null stands for the screen here and serves only to ask for its
    // measures, so it goes again before the frame is returned.
    HDC screen = CreateCompatibleDC(nullptr);
    // Frames are measured in hundredths of a millimetre. The multiplications come before the
    // integer division to keep precision: on a screen 508 mm and 1920 pixels wide, 120 pixels give
    // 120 * 508 * 100 / 1920 = 3175, while 508 / 1920 taken first would give 0.
    const RECT frame{0, 0, width * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES),
                     height * GetDeviceCaps(screen, VERTSIZE) * 100 / GetDeviceCaps(screen, VERTRES)};
    DeleteDC(screen);
    return frame;
}

// Runs draw on a fresh metafile context and returns the finished picture, which the caller must
// release with DeleteEnhMetaFile. The width and height only set the frame; draw itself has to keep
// its coordinates in step with them.
HENHMETAFILE Record(const std::function<void(HDC)>& draw, int width = kWidth, int height = kHeight) {
    const RECT frame = ScreenFrame(width, height);
    // The null reference device means the screen, matching the device ScreenFrame measured, and
    // the null file name keeps the picture in memory.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    draw(dc);
    // Closing uses up the context, so no DeleteDC follows.
    return CloseEnhMetaFile(dc);
}

// Builds a size x size bitmap of 3-pixel squares, white at the top left: (4, 1) gives 1 + 0, odd,
// so black; (4, 4) gives 1 + 1, even, so white. The caller owns the bitmap and deletes it.
HBITMAP Checker(int size, int bits) {
    HBITMAP b = CreateBitmap(size, size, 1, bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            SetPixel(dc, x, y, (x / 3 + y / 3) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    // One odd pixel inside the first white square. At 32 bits it is neither black nor white, so a
    // blit that leaves out white still has to draw it; at 1 bit it can only become one of the two
    // colours.
    SetPixel(dc, 1, 1, RGB(200, 30, 60));
    // A bitmap can be selected into one context at a time, so it has to leave this one before
    // FromBitmap can select it into another.
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

// Lends blit a source context holding the bitmap, valid only during the call. The old bitmap is
// put back before the context goes, so the caller's bitmap stays usable and can be deleted.
template <class F> void FromBitmap(HDC dc, HBITMAP bitmap, F&& blit) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    blit(source);
    SelectObject(source, old);
    DeleteDC(source);
}

// The length passed on counts UTF-16 units, not bytes or UTF-8 characters, which is what TextOutW
// expects.
void Text(HDC dc, int x, int y, const char16_t* text) {
    TextOutW(dc, x, y, text, static_cast<int>(std::char_traits<char16_t>::length(text)));
}

// Creates a font the caller must deselect and delete. A negative height asks for the height of the
// characters rather than of the cell, and the escapement is in tenths of a degree
// counterclockwise, so 900 makes text run upwards.
HFONT Font(LONG height, LONG weight = FW_NORMAL, LONG escapement = 0, BYTE underline = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = escapement;
    lf.lfUnderline = underline;
    std::u16string face = u"Tahoma";
    // The copy brings no terminator along; the zeroed LOGFONTW supplies it after the six letters.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// One case for the playback test. Its draw runs twice, once on a canvas and once into a recording,
// so it must draw the same each time and delete the objects it creates, since the test compares
// object counts.
struct Drawing {
    const char* name;
    std::function<void(HDC)> draw;
};

// The calls the views, the grid printout and the panes draw with, each in the ways they use it.
const Drawing kDrawings[] = {
    {"lines with cosmetic, dotted and wide pens",
     [](HDC dc) {
         MoveToEx(dc, 5, 5, nullptr);
         LineTo(dc, 110, 60);
         HPEN dotted = CreatePen(PS_DOT, 0, RGB(16, 16, 16));
         // Only this first SelectObject result is kept, because the later ones return pens made
         // here. Selecting it again at the end frees the last pen, as a pen still selected can't
         // be deleted.
         HGDIOBJ old = SelectObject(dc, dotted);
         MoveToEx(dc, 5, 80, nullptr);
         LineTo(dc, 115, 80);
         LineTo(dc, 115, 10);
         HPEN wide = CreatePen(PS_SOLID, 4, RGB(200, 0, 0));
         SelectObject(dc, wide);
         MoveToEx(dc, 20, 70, nullptr);
         LineTo(dc, 90, 20);
         const LOGBRUSH blue{BS_SOLID, RGB(0, 0, 255), 0};
         // A geometric pen's width is in logical units and its colour comes from the LOGBRUSH,
         // unlike the cosmetic dotted pen above.
         HPEN geometric = ExtCreatePen(PS_GEOMETRIC | PS_DOT, 3, &blue, 0, nullptr);
         SelectObject(dc, geometric);
         MoveToEx(dc, 10, 40, nullptr);
         LineTo(dc, 100, 45);
         // The stock DC_PEN has no colour of its own: the colour belongs to the context and is set
         // after the selection, so playback has to carry that state as well as the selected
         // object.
         SelectObject(dc, GetStockObject(DC_PEN));
         SetDCPenColor(dc, RGB(0, 150, 0));
         MoveToEx(dc, 60, 5, nullptr);
         LineTo(dc, 60, 85);
         SelectObject(dc, old);
         DeleteObject(dotted);
         DeleteObject(wide);
         DeleteObject(geometric);
     }},
    {"polylines, poly-polylines and polygons in both fill modes",
     [](HDC dc) {
         const POINT zigzag[] = {{5, 5}, {30, 40}, {55, 5}, {80, 40}, {105, 5}};
         Polyline(dc, zigzag, 5);
         const POINT pieces[] = {{5, 50}, {40, 60}, {70, 50}, {75, 70}, {110, 85}};
         // Splits the five points into a line through the first three and a separate one through
         // the last two, with nothing joining (70, 50) to (75, 70).
         const DWORD counts[] = {3, 2};
         PolyPolyline(dc, pieces, counts, 2);
         HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
         HGDIOBJ old = SelectObject(dc, red);
         // The points are ordered so that the edges cross and the middle is wound twice. WINDING
         // therefore fills the middle, while ALTERNATE leaves it empty, which tells the two modes
         // apart.
         const POINT star[] = {{60, 45}, {75, 88}, {38, 60}, {82, 60}, {45, 88}};
         SetPolyFillMode(dc, WINDING);
         Polygon(dc, star, 5);
         SetPolyFillMode(dc, ALTERNATE);
         // Shifts the second star by (40, -10) without touching its points: the tip at (60, 45)
         // lands on (100, 35), and the right arm at x = 82 lands on 122, past the canvas edge.
         SetViewportOrgEx(dc, 40, -10, nullptr);
         Polygon(dc, star, 5);
         SelectObject(dc, old);
         DeleteObject(red);
     }},
    {"rectangles, ellipses, fills and frames",
     [](HDC dc) {
         HBRUSH green = CreateSolidBrush(RGB(30, 160, 60));
         HGDIOBJ old = SelectObject(dc, green);
         Rectangle(dc, 5, 5, 45, 35);
         SelectObject(dc, GetStockObject(NULL_PEN));
         Rectangle(dc, 50, 5, 70, 35);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         // With the hollow brush the large ellipse is outline only; green has to be selected again
         // for the small one.
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         Ellipse(dc, 75, 5, 115, 35);
         SelectObject(dc, green);
         Ellipse(dc, 10, 40, 17, 47); // a marker as the loop view draws them
         const RECT fill{20, 50, 60, 70};
         // FillRect accepts a system colour in place of a brush handle if one is added to its
         // index, which keeps index 0 from looking like a null handle.
         FillRect(dc, &fill, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)));
         SetDCBrushColor(dc, RGB(250, 200, 0));
         const RECT dcFill{62, 50, 80, 70};
         FillRect(dc, &dcFill, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
         const RECT frame{85, 45, 115, 85};
         FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         SetPixel(dc, 3, 88, RGB(255, 0, 255));
         SelectObject(dc, old);
         DeleteObject(green);
     }},
    {"text aligned, opaque, clipped, turned and underlined",
     [](HDC dc) {
         HFONT normal = Font(-11);
         HFONT bold = Font(-13, FW_BOLD, 0, 1);
         HFONT turned = Font(-11, FW_NORMAL, 900);
         HGDIOBJ old = SelectObject(dc, normal);
         SetBkMode(dc, TRANSPARENT);
         Text(dc, 4, 4, u"Pes (mmHg) 5.5\u00b7Ves");
         // From here the point given to the text is no longer its top left corner: (60, 30) is the
         // middle of the baseline, and further down (116, 52) is the bottom right corner.
         SetTextAlign(dc, TA_CENTER | TA_BASELINE);
         SetTextColor(dc, RGB(0, 0, 200));
         Text(dc, 60, 30, u"centred µL");
         SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
         SelectObject(dc, bold);
         Text(dc, 116, 52, u"r\u00b2 = 0.99");
         SetTextAlign(dc, TA_LEFT | TA_TOP);
         SetBkMode(dc, OPAQUE);
         SetBkColor(dc, RGB(255, 255, 180));
         SelectObject(dc, normal);
         const RECT box{4, 56, 50, 68};
         // The box is filled with the background colour first and then cuts off the text, which
         // starts at x = 6 and may not pass x = 50. The 17 is the number of characters in the
         // string and must change with it.
         ExtTextOutW(dc, 6, 56, ETO_OPAQUE | ETO_CLIPPED, &box, u"clipped text here", 17, nullptr);
         SetBkMode(dc, TRANSPARENT);
         SelectObject(dc, turned);
         Text(dc, 100, 88, u"Volume");
         SelectObject(dc, old);
         DeleteObject(normal);
         DeleteObject(bold);
         DeleteObject(turned);
     }},
    {"text laid out by DrawText",
     [](HDC dc) {
         HFONT font = Font(-11);
         HGDIOBJ old = SelectObject(dc, font);
         // The -1 in these calls has DrawText find the end of the string itself. Words wrap within
         // the 66 pixels from 4 to 70, and each line is centred there.
         RECT wrap{4, 4, 70, 60};
         DrawTextW(dc, u"End-systolic pressure-volume relation over the loops", -1, &wrap,
                   DT_WORDBREAK | DT_CENTER);
         RECT cut{72, 4, 116, 20};
         DrawTextW(dc, u"a long title that is cut", -1, &cut, DT_SINGLELINE | DT_END_ELLIPSIS);
         RECT menu{72, 30, 116, 50};
         // The ampersand is not drawn but marks the C after it for underlining, and the tab
         // becomes space only because of DT_EXPANDTABS.
         DrawTextW(dc, u"&Copy\tCtrl+C", -1, &menu, DT_EXPANDTABS);
         RECT centred{0, 60, 120, 90};
         // DT_VCENTER takes effect only together with DT_SINGLELINE.
         DrawTextW(dc, u"centred", -1, &centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
         SelectObject(dc, old);
         DeleteObject(font);
     }},
    {"clips, saved states and origins",
     [](HDC dc) {
         const int saved = SaveDC(dc);
         // The two calls leave a clip from (10, 10) to (100, 70) with a hole from (40, 20) to (60,
         // 40), so the fill of the whole picture shows both edges.
         IntersectClipRect(dc, 10, 10, 100, 70);
         ExcludeClipRect(dc, 40, 20, 60, 40);
         HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
         const RECT all{0, 0, kWidth, kHeight};
         FillRect(dc, &all, blue);
         // Returns to the numbered state and so drops the clip; otherwise the steps below would be
         // cut by it.
         RestoreDC(dc, saved);
         SetViewportOrgEx(dc, 30, 20, nullptr);
         // Together the origins move drawing by (30 - 10, 20 - 5): logical (0, 0) lands on device
         // (20, 15).
         SetWindowOrgEx(dc, 10, 5, nullptr);
         // Clip regions are in device units, so this ellipse stays where its numbers say, while
         // the rectangle filled through it moves with the origins.
         HRGN region = CreateEllipticRgn(60, 50, 110, 85);
         SelectClipRgn(dc, region);
         FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         SelectClipRgn(dc, nullptr);
         SaveDC(dc);
         // Between BeginPath and EndPath the rectangle is collected, not drawn. SelectClipPath
         // then turns it into a clip, which in device units spans about (20, 65) to (50, 85), and
         // only the part of the slanted line inside it shows.
         BeginPath(dc);
         Rectangle(dc, 0, 50, 30, 70);
         EndPath(dc);
         SelectClipPath(dc, RGN_AND);
         MoveToEx(dc, -10, 40, nullptr);
         LineTo(dc, 60, 90);
         // The -1 undoes the latest SaveDC, taking the path clip away.
         RestoreDC(dc, -1);
         DeleteObject(region);
         DeleteObject(blue);
     }},
    {"blits from colour and monochrome bitmaps",
     [](HDC dc) {
         HBITMAP colour = Checker(12, 32);
         HBITMAP mono = Checker(12, 1);
         FromBitmap(dc, colour, [&](HDC source) {
             BitBlt(dc, 4, 4, 12, 12, source, 0, 0, SRCCOPY);
             StretchBlt(dc, 20, 4, 30, 20, source, 2, 2, 8, 8, SRCCOPY);
             TransparentBlt(dc, 55, 4, 24, 24, source, 0, 0, 12, 12, RGB(255, 255, 255));
             // A constant opacity of 128 out of 255, about half. The last field is 0, so alpha in
             // the source pixels is not used.
             const BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
             AlphaBlend(dc, 85, 4, 12, 12, source, 0, 0, 12, 12, half);
             // Starting at -5 in the source puts the bitmap's corner at (105, 85) on the target,
             // where only five of its twelve rows fit above the bottom edge at 90.
             BitBlt(dc, 100, 80, 30, 30, source, -5, -5, SRCCOPY); // partly off both surfaces
         });
         // A one-bit source has no colours of its own on a colour target: black pixels take the
         // text colour and white ones the background colour. The squares therefore come out red
         // and green, and playback must have both colours set by then.
         SetTextColor(dc, RGB(200, 0, 0));
         SetBkColor(dc, RGB(0, 200, 0));
         FromBitmap(dc, mono, [&](HDC source) { BitBlt(dc, 4, 40, 12, 12, source, 0, 0, SRCCOPY); });
         HBRUSH brush = CreateSolidBrush(RGB(0, 0, 180));
         HGDIOBJ old = SelectObject(dc, brush);
         FromBitmap(dc, mono, [&](HDC source) { BitBlt(dc, 20, 40, 12, 12, source, 0, 0, 0x00B8074A); });
         PatBlt(dc, 40, 40, 20, 10, PATCOPY);
         SelectObject(dc, old);
         DeleteObject(brush);
         // Gradient channels have 16 bits with the usual value in the high byte, so the fill runs
         // from (255, 255, 255) at y = 55 to (32, 64, 192) at y = 85. The GRADIENT_RECT holds
         // indices into this array, not coordinates.
         TRIVERTEX v[2] = {{60, 55, 0xFF00, 0xFF00, 0xFF00, 0}, {110, 85, 0x2000, 0x4000, 0xC000, 0}};
         GRADIENT_RECT g{0, 1};
         GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
         DeleteObject(colour);
         DeleteObject(mono);
     }},
    {"regions filled, framed and painted",
     [](HDC dc) {
         HRGN round = CreateRoundRectRgn(5, 5, 60, 45, 12, 12);
         HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
         FillRgn(dc, round, red);
         // The frame is 2 wide along vertical edges and 1 high along horizontal ones, so swapping
         // the two would show.
         FrameRgn(dc, round, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1);
         HRGN ellipse = CreateEllipticRgn(65, 10, 115, 80);
         HGDIOBJ old = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
         // PaintRgn takes the brush selected in the context, whereas FillRgn and FrameRgn are
         // handed theirs.
         PaintRgn(dc, ellipse);
         SelectObject(dc, old);
         DeleteObject(round);
         DeleteObject(ellipse);
         DeleteObject(red);
     }},
};

class MetafilePlayback : public ::testing::TestWithParam<Drawing> {};

TEST_P(MetafilePlayback, DrawsThePixelsOfTheDirectDrawing) {
    // Counted before the inner block so that both canvases and the picture are gone when the count
    // is compared after it.
    const int live = gdi::LiveObjectCount();
    {
        Canvas direct(kWidth, kHeight);
        GetParam().draw(direct.dc());
        HENHMETAFILE picture = Record(GetParam().draw);
        ASSERT_NE(picture, nullptr);
        Canvas played(kWidth, kHeight);
        const RECT all{0, 0, kWidth, kHeight};
        ASSERT_TRUE(PlayEnhMetaFile(played.dc(), picture, &all));
        EXPECT_EQ(played.Snapshot(), direct.Snapshot());
        // Guards against two blank canvases passing as equal: the direct drawing must change more
        // than 20 pixels from white.
        EXPECT_GT(direct.NotEqual(RGB(255, 255, 255)).size(), 20u) << "the drawing draws";

        // Played at an offset on a larger canvas, the same pixels stand offset.
        Canvas offset(kWidth + 20, kHeight + 10);
        const RECT moved{20, 10, kWidth + 20, kHeight + 10};
        ASSERT_TRUE(PlayEnhMetaFile(offset.dc(), picture, &moved));
        // Compared pixel by pixel because the canvases differ in size; the assertion stops at the
        // first mismatch and prints its place.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(offset.At(x + 20, y + 10), direct.At(x, y)) << x << "," << y;
        DeleteEnhMetaFile(picture);
    }
    EXPECT_EQ(gdi::LiveObjectCount(), live) << "recording and playing leave no objects behind";
}

// Test names may hold only letters, digits and underscores, so the index stands in for the
// descriptive text. Inserting a drawing in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(EveryPrimitive, MetafilePlayback, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<Drawing>& info) {
                             return "Drawing" + std::to_string(info.index);
                         });

// Checks both directions of independence: the picture does not depend on the caller's pen living
// on, and playback leaves no trace of the recorded text colour or pen in the target.
TEST(Metafile, KeepsObjectsAsTheyWereWhenDrawnWith) {
    HENHMETAFILE picture = Record([](HDC dc) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 0, 10, nullptr);
        LineTo(dc, 50, 10);
        SelectObject(dc, old);
        DeleteObject(pen); // deleted at once: the picture keeps the red line
        SetTextColor(dc, RGB(0, 0, 255));
    });
    Canvas played(kWidth, kHeight);
    const RECT all{0, 0, kWidth, kHeight};
    // Values the recording never uses, so a state that leaked or was reset to the defaults would
    // be noticed below.
    SetTextColor(played.dc(), RGB(1, 2, 3));
    SelectObject(played.dc(), GetStockObject(WHITE_PEN));
    PlayEnhMetaFile(played.dc(), picture, &all);
    EXPECT_EQ(played.At(20, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetTextColor(played.dc()), RGB(1, 2, 3)) << "the target's state comes back";
    // SelectObject returns what was selected before, which makes this swap a way to read the
    // current pen.
    EXPECT_EQ(SelectObject(played.dc(), GetStockObject(BLACK_PEN)), GetStockObject(WHITE_PEN));
    DeleteEnhMetaFile(picture);
}

TEST(Metafile, ContextAnswersAsItsReferenceDevice) {
    auto page = std::make_shared<gdi::Surface>(2400, 3150, 32, 0xFFFFFF);
    HDC printer = gdi::CreatePrinterPageDC(page, 300);
    // With neither a frame nor a file name given, the picture takes its extent from the printer
    // page.
    HDC dc = CreateEnhMetaFileW(printer, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), OBJ_ENHMETADC);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    RECT box{};
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 2400) << "the frame is the whole reference device: its clip box too";
    RECT inside{10, 10, 20, 20};
    EXPECT_TRUE(RectVisible(dc, &inside));
    HENHMETAFILE picture = CloseEnhMetaFile(dc);
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(picture, sizeof header, &header), sizeof header);
    // Header rectangles include their last unit, so a page 2400 pixels wide ends at 2399. Nothing
    // was drawn, yet the bounds cover the whole page.
    EXPECT_EQ(header.rclBounds.right, 2399);
    EXPECT_EQ(header.szlDevice.cx, 2400);
    // 2400 pixels at 300 dpi are 8 inches, or 203.2 mm; in whole millimetres that is 203, or 20300
    // hundredths, less one for the inclusive edge.
    EXPECT_EQ(header.rclFrame.right, 20300 - 1) << "203 mm at 300 dpi";
    // The copy has a handle of its own: deleting it must leave the original to be deleted
    // separately, and a second deletion of the original must report failure.
    HENHMETAFILE copy = CopyEnhMetaFileW(picture, nullptr);
    EXPECT_NE(copy, nullptr);
    EXPECT_TRUE(DeleteEnhMetaFile(copy));
    EXPECT_TRUE(DeleteEnhMetaFile(picture));
    EXPECT_FALSE(DeleteEnhMetaFile(picture));
    EXPECT_EQ(CloseEnhMetaFile(printer), nullptr) << "not a metafile's context";
    // The refused CloseEnhMetaFile did not use up the printer context, so it still has to be
    // deleted here.
    DeleteDC(printer);
}

TEST(Metafile, PlayedOntoADoubleRectangleDrawsTwiceAsLarge) {
    HENHMETAFILE picture = Record([](HDC dc) {
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        const RECT r{10, 10, 30, 20};
        FillRect(dc, &r, blue);
        DeleteObject(blue);
        HPEN wide = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, wide);
        MoveToEx(dc, 50, 40, nullptr);
        LineTo(dc, 100, 40);
        SelectObject(dc, old);
        DeleteObject(wide);
    });
    Canvas played(2 * kWidth, 2 * kHeight);
    const RECT all{0, 0, 2 * kWidth, 2 * kHeight};
    PlayEnhMetaFile(played.dc(), picture, &all);
    // Each coordinate doubles, so (10, 10) to (30, 20) becomes (20, 20) to (60, 40). Comparing the
    // full set of blue points also catches stray ones.
    EXPECT_EQ(played.Where(RGB(0, 0, 255)), gdi_test::RectPoints(20, 20, 60, 40));
    int redRows = 0;
    // Column 150 is x = 75 in the recording, midway along the line and away from its round ends.
    // The rows searched surround y = 80, where the recorded y = 40 lands.
    for (int y = 70; y < 90; ++y)
        redRows += played.At(150, y) == RGB(255, 0, 0) ? 1 : 0;
    EXPECT_EQ(redRows, 6) << "a 3-pixel pen becomes 6 pixels";
    DeleteEnhMetaFile(picture);
}

TEST(Metafile, PictureStaysInsideTheTargetsClip) {
    HENHMETAFILE picture = Record([](HDC dc) {
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Clears the recording's own clip. Replayed literally on the target it would lift the
        // target's clip too, and the grey fill would spill past the 40 x 30 corner.
        SelectClipRgn(dc, nullptr);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    });
    Canvas played(kWidth, kHeight);
    IntersectClipRect(played.dc(), 0, 0, 40, 30);
    const RECT all{0, 0, kWidth, kHeight};
    PlayEnhMetaFile(played.dc(), picture, &all);
    EXPECT_EQ(played.NotEqual(RGB(255, 255, 255)), gdi_test::RectPoints(0, 0, 40, 30));
    DeleteEnhMetaFile(picture);
}

// --- SVG and PDF, rendered by other programs ------------------------------------------------------

bool Installed(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A temporary directory for one test's files, removed with everything in it when the object goes
// out of scope. Files needed later must be copied out before then.
struct Folder {
    Folder() {
        // A writable array rather than a string literal, because mkdtemp replaces the six X
        // characters in place.
        char name[] = "/tmp/metafile-test-XXXXXX";
        path = mkdtemp(name);
        // The renderers find the pinned faces through a font configuration of their own.
        std::ofstream(path / "fonts.conf")
            << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
               "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
               "<dir>/usr/share/wine/fonts</dir><cachedir>"
            << (path / "cache").string() << "</cachedir></fontconfig>";
    }
    ~Folder() { std::filesystem::remove_all(path); }
    // Only builds the command line; the caller hands it to std::system. The variable in front
    // applies to that one command and leaves the test's own environment alone.
    std::string Run(const std::string& command) const {
        return "FONTCONFIG_FILE=" + (path / "fonts.conf").string() + " " + command;
    }
    std::filesystem::path path;
};

// The share of pixels where the two pictures, each smoothed over 3 x 3 pixels, differ by more than a
// quarter of the range in some channel, over the area they share (a renderer may round the page a
// pixel larger). A renderer smooths the edges of lines and glyphs where the pinned raster lights
// whole pixels; smoothed, those edges differ by little. A shape a pixel off, a line or a glyph
// missing, or text in another font differs by a third of the range or more along its whole length.
double FarOffShare(const gdi::Surface& a, const gdi::Surface& b) {
    const int w = std::min(a.Width(), b.Width()), h = std::min(a.Height(), b.Height());
    // Mean of channel c around (x, y). Neighbours outside the shared area are left out of both sum
    // and count, so a corner averages four pixels; the centre always counts, so n is never 0.
    const auto smoothed = [&](const gdi::Surface& s, int x, int y, int c) {
        int sum = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h) {
                    sum += static_cast<int>((s.Get(x + dx, y + dy) >> (8 * c)) & 0xFF);
                    ++n;
                }
        return sum / n;
    };
    int far = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(smoothed(a, x, y, c) - smoothed(b, x, y, c)) > 64) {
                    ++far;
                    // A pixel counts once, however many of its channels differ.
                    break;
                }
    return static_cast<double>(far) / (w * h);
}

// The whole figure of a relation plot: axes, ticks, labels, points, a fitted line, the equation.
void Figure(HDC dc) {
    const RECT all{0, 0, 320, 240};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = Font(-11);
    HFONT turned = Font(-11, FW_NORMAL, 900);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 50, 20, nullptr);
    LineTo(dc, 50, 200);
    LineTo(dc, 300, 200);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    for (int i = 0; i <= 5; ++i) {
        MoveToEx(dc, 50 + 50 * i, 200, nullptr);
        LineTo(dc, 50 + 50 * i, 205);
        wchar_t label[8];
        std::swprintf(label, 8, L"%d", 10 * i);
        // swprintf writes wchar_t, which need not be 16 bits wide, while TextOutW takes UTF-16.
        // Copying unit by unit is enough because the labels are plain digits, 0 to 50.
        std::u16string text(label, label + std::wcslen(label));
        TextOutW(dc, 50 + 50 * i, 207, text.c_str(), static_cast<int>(text.size()));
    }
    Text(dc, 175, 222, u"EDV (\u00b5L)");
    SelectObject(dc, turned);
    Text(dc, 12, 110, u"SW (mmHg*\u00b5L)");
    SelectObject(dc, font);
    HBRUSH dots = CreateSolidBrush(RGB(0, 0, 200));
    HGDIOBJ oldBrush = SelectObject(dc, dots);
    // Twelve markers of 7 x 7 climb from (60, 180) to (280, 37), close to the fitted line drawn
    // next.
    for (int i = 0; i < 12; ++i)
        Ellipse(dc, 60 + 20 * i, 180 - 13 * i, 67 + 20 * i, 187 - 13 * i);
    HPEN line = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, line);
    MoveToEx(dc, 55, 190, nullptr);
    LineTo(dc, 295, 30);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetTextColor(dc, RGB(200, 0, 0));
    Text(dc, 60, 24, u"SW = 67.1 * EDV - 1017, r\u00b2 = 0.98");
    // The original objects go back in before the deletions, as selected ones can't be deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    DeleteObject(line);
    DeleteObject(dots);
    DeleteObject(font);
    DeleteObject(turned);
}

TEST(MetafileAsSvg, RendersCloseToThePixelsDrawn) {
    if (!Installed("rsvg-convert"))
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    HENHMETAFILE picture = Record(Figure, 320, 240);
    const std::string svg = gdi::EnhMetaFileSvg(picture);
    // The search text leaves the quote open, so further family names may follow Tahoma.
    EXPECT_NE(svg.find("font-family=\"Tahoma"), std::string::npos);
    std::string text; // the characters of the equation's text element, without its markup
    // The equation is found by its first letter, which sits in a tspan of its own at x = 60.
    const std::size_t equation = svg.find("<tspan x=\"60\">S</tspan>");
    ASSERT_NE(equation, std::string::npos);
    // On an opening bracket the index jumps to the closing one and the loop steps past it, so only
    // characters between tags are collected, until the end of the text element.
    for (std::size_t at = equation; svg.compare(at, 7, "</text>") != 0; ++at)
        if (svg[at] == '<')
            at = svg.find('>', at);
        else
            text += svg[at];
    EXPECT_EQ(text, "SW = 67.1 * EDV - 1017, r\u00b2 = 0.98") << "text stays text, in UTF-8";
    // SVG turns clockwise for positive angles, so 90 degrees counterclockwise is -90. The centre
    // is the middle of pixel (12, 110), hence the halves.
    EXPECT_NE(svg.find("rotate(-90 12.5 110.5)"), std::string::npos)
        << "the turned label turns about its point";
    const Folder folder;
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // renderer reads it.
    std::ofstream(folder.path / "figure.svg") << svg;
    const std::string png = (folder.path / "figure.png").string();
    ASSERT_EQ(std::system(folder
                              .Run("rsvg-convert -w 320 -h 240 -b white -o " + png + " " +
                                   (folder.path / "figure.svg").string())
                              .c_str()),
              0);
    const gdi::Surface rendered = gdi::LoadPng(png);
    const gdi::Surface drawn = gdi::RenderEnhMetaFile(picture);
    ASSERT_EQ(rendered.Width(), drawn.Width());
    // Of the 320 x 240 = 76800 pixels, at most 153 may be far off.
    EXPECT_LT(FarOffShare(rendered, drawn), 0.002);
    // If the variable names a directory, the rendered and the drawn picture are kept there for
    // comparison by eye, since the temporary folder vanishes with the test.
    if (const char* keep = std::getenv("TARVIK_SCREENSHOTS")) {
        std::filesystem::copy_file(png, std::string(keep) + "/metafile-figure-svg.png",
                                   std::filesystem::copy_options::overwrite_existing);
        gdi::SavePng(drawn, std::string(keep) + "/metafile-figure-drawn.png");
    }
    DeleteEnhMetaFile(picture);
}

TEST(MetafileAsPdf, PagesRenderCloseToThePixelsDrawnAndKeepTheirText) {
    if (!Installed("pdftoppm") || !Installed("pdftotext"))
        GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
    HENHMETAFILE first = Record(Figure, 320, 240);
    // A page of another size and with other text, so that the document has to hold two distinct
    // pictures.
    HENHMETAFILE second = Record([](HDC dc) { Text(dc, 10, 10, u"second page"); }, 200, 100);
    const HENHMETAFILE pages[] = {first, second};
    const std::vector<std::uint8_t> pdf = gdi::EnhMetaFilesPdf(pages);
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
    const Folder folder;
    const std::string file = (folder.path / "figure.pdf").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    // 320 screen pixels at 96 dpi.
    ASSERT_EQ(std::system(folder
                              .Run("pdftoppm -r 96 -png -f 1 -l 1 -singlefile " + file + " " +
                                   (folder.path / "page").string())
                              .c_str()),
              0);
    const gdi::Surface rendered = gdi::LoadPng((folder.path / "page.png").string());
    const gdi::Surface drawn = gdi::RenderEnhMetaFile(first);
    // Allows the page to be rounded by a pixel in each direction; FarOffShare then compares only
    // the shared area.
    ASSERT_LE(std::abs(rendered.Width() - drawn.Width()) + std::abs(rendered.Height() - drawn.Height()), 2);
    EXPECT_LT(FarOffShare(rendered, drawn), 0.002);
    if (const char* keep = std::getenv("TARVIK_SCREENSHOTS"))
        std::filesystem::copy_file(folder.path / "page.png", std::string(keep) + "/metafile-figure-pdf.png",
                                   std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(
        std::system(folder.Run("pdftotext " + file + " " + (folder.path / "text.txt").string()).c_str()), 0);
    std::ifstream in(folder.path / "text.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Finding the equation in the extracted text shows that it was stored as characters, not
    // merely as shapes that look right when rendered.
    EXPECT_NE(text.find("SW = 67.1 * EDV - 1017"), std::string::npos);
    EXPECT_NE(text.find("second page"), std::string::npos);
    EXPECT_NE(text.find("\f"), std::string::npos) << "two pages";
    DeleteEnhMetaFile(first);
    DeleteEnhMetaFile(second);
}

} // namespace
