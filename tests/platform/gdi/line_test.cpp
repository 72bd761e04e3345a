// Lines as GDI draws them: end pixel left out, one fixed tie rule, pen styles,
// ROP2 and the current position; strokes gathered and written at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/StrokeGathering.h"
#include "platform/win32/workers.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gdi_test::Canvas;
using gdi_test::Points;

using gdi_test::kBlack;
using gdi_test::kWhite;

Points Line(int x0, int y0, int x1, int y1) {
    Canvas c(32, 32);
    MoveToEx(c.dc(), x0, y0, nullptr);
    LineTo(c.dc(), x1, y1);
    return c.Where(kBlack);
}

TEST(Line, LeavesOutTheEndPixelInEveryOctant) {
    const POINT ends[] = {{20, 12}, {18, 14}, {14, 18}, {12, 20}, {10, 20}, {6, 18}, {4, 14}, {2, 12},
                          {2, 10},  {4, 6},   {6, 2},   {10, 0},  {12, 0},  {14, 2}, {18, 6}, {20, 10}};
    for (const POINT& e : ends) {
        const Points lit = Line(11, 11, e.x, e.y);
        const int steps = std::max(std::abs(e.x - 11), std::abs(e.y - 11));
        EXPECT_EQ(lit.size(), static_cast<std::size_t>(steps)) << e.x << "," << e.y;
        EXPECT_TRUE(lit.count({11, 11})) << e.x << "," << e.y;
        EXPECT_FALSE(lit.count({e.x, e.y})) << e.x << "," << e.y;
    }
}

TEST(Line, LightsTheSamePixelsDrawnEitherWay) {
    const POINT pairs[][2] = {
        {{1, 1}, {9, 4}}, {{3, 17}, {12, 2}}, {{0, 0}, {7, 7}}, {{5, 2}, {6, 29}}, {{30, 3}, {1, 8}}};
    for (const auto& p : pairs) {
        Points forward = Line(p[0].x, p[0].y, p[1].x, p[1].y);
        Points backward = Line(p[1].x, p[1].y, p[0].x, p[0].y);
        forward.emplace(p[1].x, p[1].y);
        backward.emplace(p[0].x, p[0].y);
        EXPECT_EQ(forward, backward) << p[0].x << "," << p[0].y << " - " << p[1].x << "," << p[1].y;
    }
}

TEST(Line, BreaksTiesTowardsTheSmallerMinorCoordinate) {
    EXPECT_EQ(Line(0, 0, 4, 2), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Line(0, 0, 2, 4), (Points{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
}

TEST(Line, MovesTheCurrentPositionToTheEnd) {
    Canvas c(8, 8);
    POINT previous{};
    MoveToEx(c.dc(), 1, 2, nullptr);
    LineTo(c.dc(), 5, 6);
    MoveToEx(c.dc(), 0, 0, &previous);
    EXPECT_EQ(previous.x, 5);
    EXPECT_EQ(previous.y, 6);
}

TEST(Line, RopNotTwiceRestoresThePixels) {
    Canvas c(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            SetPixel(c.dc(), x, y, RGB(x * 10, y * 10, 77));
    const auto before = c.Snapshot();
    SetROP2(c.dc(), R2_NOT);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
    HGDIOBJ old = SelectObject(c.dc(), pen);
    const POINT path[] = {{2, 2}, {20, 9}, {4, 21}, {2, 2}};
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(c.dc(), 1, 20, nullptr);
        LineTo(c.dc(), 22, 3);
        Polyline(c.dc(), path, 4);
        if (pass == 0) {
            EXPECT_NE(c.Snapshot(), before);
        }
    }
    EXPECT_EQ(c.Snapshot(), before);
    SelectObject(c.dc(), old);
    DeleteObject(pen);
}

TEST(Line, PolylineTouchesEachPixelOnce) {
    // Under R2_NOT a pixel painted twice would turn white again.
    Canvas c(20, 20);
    SetROP2(c.dc(), R2_NOT);
    const POINT closed[] = {{2, 2}, {15, 2}, {15, 15}, {2, 15}, {2, 2}, {15, 15}, {15, 2}, {2, 15}};
    Polyline(c.dc(), closed, 8);
    EXPECT_TRUE(c.Where(kWhite).size() + c.Where(kBlack).size() == 400u);
    for (int i = 2; i <= 15; ++i) {
        EXPECT_EQ(c.At(i, 2), kBlack) << i;
        EXPECT_EQ(c.At(i, i), kBlack) << i;
        EXPECT_EQ(c.At(i, 17 - i), kBlack) << i;
    }
}

// PS_DOT: 3 pixels on, 3 off, going on across LineTo and restarting at MoveToEx.
TEST(Line, DottedPenRunsAFixedPattern) {
    Canvas c(24, 3);
    HPEN dot = CreatePen(PS_DOT, 0, kBlack);
    HGDIOBJ old = SelectObject(c.dc(), dot);
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 4, 0);
    LineTo(c.dc(), 20, 0);
    MoveToEx(c.dc(), 1, 1, nullptr);
    LineTo(c.dc(), 13, 1);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    MoveToEx(c.dc(), 0, 2, nullptr);
    LineTo(c.dc(), 12, 2);
    std::string rows[3];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 21; ++x)
            rows[y] += c.At(x, y) == kBlack ? '#' : c.At(x, y) == RGB(0, 0, 255) ? 'o' : '.';
    EXPECT_EQ(rows[0], "###...###...###...##.");
    EXPECT_EQ(rows[1], ".###...###...........");
    EXPECT_EQ(rows[2], "###ooo###ooo.........");
    SelectObject(c.dc(), old);
    DeleteObject(dot);
}

// Windows draws a dotted or dashed pen wider than one pixel solid.
TEST(Line, AWideDottedPenDrawsSolid) {
    Canvas c(24, 8);
    HPEN dot = CreatePen(PS_DOT, 4, kBlack);
    HGDIOBJ old = SelectObject(c.dc(), dot);
    SetBkMode(c.dc(), TRANSPARENT);
    MoveToEx(c.dc(), 2, 4, nullptr);
    LineTo(c.dc(), 22, 4);
    for (int x = 2; x < 22; ++x)
        EXPECT_EQ(c.At(x, 4), kBlack) << x;
    SelectObject(c.dc(), old);
    DeleteObject(dot);
}

TEST(Line, WidePenIsAsManyPixelsHighAsItsWidth) {
    for (int width = 2; width <= 7; ++width) {
        Canvas c(40, 30);
        HPEN pen = CreatePen(PS_SOLID, width, kBlack);
        HGDIOBJ old = SelectObject(c.dc(), pen);
        MoveToEx(c.dc(), 10, 15, nullptr);
        LineTo(c.dc(), 30, 15);
        int rows = 0;
        for (int y = 0; y < 30; ++y)
            rows += c.At(20, y) == kBlack;
        EXPECT_EQ(rows, width);
        EXPECT_EQ(c.At(30, 15), kBlack) << "round end reaches past the end point, width " << width;
        SelectObject(c.dc(), old);
        DeleteObject(pen);
    }
}

TEST(Line, NullPenDrawsNothingButMoves) {
    Canvas c(10, 10);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 9, 9);
    POINT p{};
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_TRUE(c.NotEqual(kWhite).empty());
    EXPECT_EQ(p.x, 9);
}

TEST(Line, FarEndpointsAreClippedNotWalked) {
    Canvas c(10, 10);
    MoveToEx(c.dc(), -2000000000, 5, nullptr);
    LineTo(c.dc(), 2000000000, 5);
    EXPECT_EQ(c.Where(kBlack), gdi_test::RectPoints(0, 5, 10, 6));
}

} // namespace

// Overlapping loops of several colours and pens, with pixels set, a fill, clip changes and reads in
// between, drawn onto a bitmap (where copied one-pixel strokes of one colour are gathered and written
// once) and onto a DIB section (whose handed-out pixels every stroke writes at once): the pictures, and
// what is read back on the way, are the same.
class GatheredStrokes : public ::testing::Test {
protected:
    static constexpr int kWidth = 150, kHeight = 110;

    struct Target {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = nullptr;
        HGDIOBJ old = nullptr;
        explicit Target(bool handedOut) {
            if (handedOut) {
                BITMAPINFO info{};
                info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                info.bmiHeader.biWidth = kWidth;
                info.bmiHeader.biHeight = -kHeight;
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 32;
                info.bmiHeader.biCompression = BI_RGB;
                void* bits = nullptr;
                bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            } else {
                bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
            }
            old = SelectObject(dc, bitmap);
            const RECT all{0, 0, kWidth, kHeight};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
        ~Target() {
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
        Target(const Target&) = delete;
        Target& operator=(const Target&) = delete;
        std::vector<gdi::Pixel> Pixels() const { return gdi::SurfaceOf(bitmap)->Pixels(); }
    };

    // A loop of n points around (cx, cy), its radii wobbling with k, in device pixels.
    static std::vector<POINT> Loop(int cx, int cy, int rx, int ry, int k, int n = 40) {
        std::vector<POINT> points;
        for (int i = 0; i <= n; ++i) {
            const double a = 6.283185307179586 * i / n;
            const double wobble = 1.0 + 0.15 * std::sin(3.0 * a + k);
            points.push_back(POINT{cx + static_cast<LONG>(std::lround(rx * wobble * std::cos(a))),
                                   cy + static_cast<LONG>(std::lround(ry * wobble * std::sin(a)))});
        }
        return points;
    }

    // Draws the script, writing what GetPixel answers on the way into reads.
    static void Draw(HDC dc, std::vector<COLORREF>& reads) {
        const struct {
            COLORREF colour;
            int style, width;
        } pens[] = {{RGB(0, 0, 0), PS_SOLID, 1},    {RGB(0, 0, 0), PS_SOLID, 1},
                    {RGB(200, 0, 0), PS_SOLID, 1},  {RGB(0, 0, 0), PS_SOLID, 1},
                    {RGB(0, 90, 200), PS_SOLID, 2}, {RGB(0, 0, 0), PS_DOT, 1},
                    {RGB(200, 0, 0), PS_SOLID, 1},  {RGB(200, 0, 0), PS_SOLID, 1}};
        for (int k = 0; k < 24; ++k) {
            const auto& p = pens[k % 8];
            HPEN pen = CreatePen(p.style, p.width, p.colour);
            HGDIOBJ was = SelectObject(dc, pen);
            // Loops overlapping each other, some reaching out of the bitmap.
            const std::vector<POINT> loop = Loop(60 + 3 * k, 50 + (k % 5), 30 + k * 2, 25 + k, k);
            Polyline(dc, loop.data(), static_cast<int>(loop.size()));
            if (k % 4 == 3) { // over itself, then a pixel to the right: strokes over lit pixels
                Polyline(dc, loop.data(), static_cast<int>(loop.size()));
                std::vector<POINT> moved = loop;
                for (POINT& point : moved)
                    ++point.x;
                Polyline(dc, moved.data(), static_cast<int>(moved.size()));
            }
            if (k % 3 == 0) {
                MoveToEx(dc, -20, 5 * k, nullptr);
                LineTo(dc, kWidth + 20, 100 - 3 * k);
            }
            if (k % 4 == 1)
                SetPixel(dc, 10 + k, 12, p.colour);
            if (k % 6 == 2)
                SetPixel(dc, 11 + k, 13, RGB(0, 160, 0));
            reads.push_back(GetPixel(dc, loop[k % loop.size()].x, loop[k % loop.size()].y));
            if (k == 9) {
                const RECT band{20, 40, 70, 48};
                FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
            }
            if (k == 12)
                IntersectClipRect(dc, 10, 8, 130, 100);
            if (k == 17) { // a clip of two rectangles
                HRGN two = CreateRectRgn(0, 0, 70, 110);
                HRGN right = CreateRectRgn(90, 0, 150, 110);
                CombineRgn(two, two, right, RGN_OR);
                SelectClipRgn(dc, two);
                DeleteObject(two);
                DeleteObject(right);
            }
            if (k == 20)
                SelectClipRgn(dc, nullptr);
            SelectObject(dc, was);
            DeleteObject(pen);
        }
    }
};

TEST_F(GatheredStrokes, DrawThePictureOfStrokesWrittenAtOnce) {
    Target gathered(false), direct(true);
    std::vector<COLORREF> readGathered, readDirect;
    Draw(gathered.dc, readGathered);
    Draw(direct.dc, readDirect);
    EXPECT_EQ(readGathered, readDirect);
    // A copy reads the strokes gathered so far.
    Target copy(false);
    BitBlt(copy.dc, 0, 0, kWidth, kHeight, gathered.dc, 0, 0, SRCCOPY);
    const std::vector<gdi::Pixel> expected = direct.Pixels();
    EXPECT_EQ(copy.Pixels(), expected);
    EXPECT_EQ(gathered.Pixels(), expected);
    // Something was drawn in each colour.
    for (COLORREF c : {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 90, 200), RGB(0, 160, 0)})
        EXPECT_NE(std::count(expected.begin(), expected.end(), gdi::PixelFromColor(c)), 0) << std::hex << c;
}

// Hundreds of noisy loops of one colour on one another, as a recording's loops lie, light whole tiles
// and runs of segments over lit pixels; loops of another colour over them come after, then black
// again: the picture is that of each stroke drawn by itself.
TEST_F(GatheredStrokes, ManyLoopsOnOneAnotherDrawThePictureOfEachStroke) {
    Target gathered(false), direct(true);
    for (const Target* target : {&gathered, &direct}) {
        // A tile lit but for its last column, which a line then lights.
        for (int y = 8; y < 16; ++y) {
            MoveToEx(target->dc, 8, y, nullptr);
            LineTo(target->dc, 15, y);
        }
        MoveToEx(target->dc, 15, 8, nullptr);
        LineTo(target->dc, 15, 15);
        std::uint32_t seed = 5;
        const auto noise = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) - 0.5;
        };
        for (int k = 0; k < 254; ++k) {
            const COLORREF colour = k >= 200 && k < 250 ? RGB(200, 0, 0) : RGB(0, 0, 0);
            HPEN pen = CreatePen(PS_SOLID, 1, colour);
            HGDIOBJ was = SelectObject(target->dc, pen);
            std::vector<POINT> loop;
            for (int i = 0; i <= 400; ++i) {
                const double a = 6.283185307179586 * i / 400;
                loop.push_back(POINT{70 + static_cast<LONG>((25 + k % 9) * std::cos(a) + 3 * noise()),
                                     55 + static_cast<LONG>((20 + k % 7) * std::sin(a) + 3 * noise())});
            }
            Polyline(target->dc, loop.data(), static_cast<int>(loop.size()));
            SelectObject(target->dc, was);
            DeleteObject(pen);
        }
    }
    const std::vector<gdi::Pixel> expected = direct.Pixels();
    EXPECT_EQ(gathered.Pixels(), expected);
    for (COLORREF c : {RGB(0, 0, 0), RGB(200, 0, 0)})
        EXPECT_GT(std::count(expected.begin(), expected.end(), gdi::PixelFromColor(c)), 300) << std::hex << c;
}

// Strokes over pixels lit already, short segments and long ones: each case drawn gathered and drawn
// stroke by stroke gives one picture.
TEST_F(GatheredStrokes, StrokesOverLitPixelsDrawThePictureOfEachStroke) {
    // From (40, 40): segments of 7, 8 and 9 pixels every way round, each from the end of the one before.
    std::vector<POINT> fan{{40, 40}};
    for (int length : {7, 8, 9})
        for (const POINT d : {POINT{1, 0}, POINT{1, 1}, POINT{0, 1}, POINT{-1, 1}, POINT{-1, 0},
                              POINT{-1, -1}, POINT{0, -1}, POINT{1, -1}, POINT{1, 0}})
            fan.push_back(POINT{fan.back().x + d.x * length, fan.back().y + (d.y * length * 2) / 3});
    // Short steps around a loop, every point on a new pixel.
    std::vector<POINT> ring;
    for (int i = 0; i <= 90; ++i) {
        const double a = 6.283185307179586 * i / 90;
        ring.push_back(POINT{75 + static_cast<LONG>(std::lround(40 * std::cos(a) + 9 * std::cos(3 * a))),
                             55 + static_cast<LONG>(std::lround(35 * std::sin(a)))});
    }
    // The rows of a tile lit by short segments but for its last pixel, then a path over the tile that
    // goes on past it.
    std::vector<std::vector<POINT>> tile;
    for (LONG y = 16; y < 24; ++y)
        tile.push_back({{16, y}, {19, y}, {23, y}});
    tile.push_back({{16, 16}, {23, 23}, {22, 17}, {17, 22}, {30, 22}});
    std::vector<POINT> shifted = ring;
    for (POINT& p : shifted)
        p.y += 1;
    const struct {
        const char* name;
        std::vector<std::vector<POINT>> paths;
    } cases[] = {
        {"the same loop many times", std::vector<std::vector<POINT>>(40, ring)},
        {"a loop, a pixel lower, then the first again", {ring, shifted, ring, shifted}},
        {"segments about the short length every way round, twice", {fan, fan}},
        {"a tile lit but for a pixel, then a path over it", tile},
        {"the tile's path first", {tile.back(), tile.front(), tile.back()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Target gathered(false), direct(true);
        for (const Target* target : {&gathered, &direct})
            for (const std::vector<POINT>& path : c.paths)
                Polyline(target->dc, path.data(), static_cast<int>(path.size()));
        const std::vector<gdi::Pixel> expected = direct.Pixels();
        EXPECT_EQ(gathered.Pixels(), expected);
        EXPECT_GT(std::count(expected.begin(), expected.end(), gdi::PixelFromColor(kBlack)), 20);
    }
}

// A bitmap only filled has no pixel memory yet; strokes gathered on it are pixels to whoever asks, such as
// a window's surface copied over when it grows.
TEST_F(GatheredStrokes, OnAnUntouchedBitmapAreItsPixels) {
    Canvas c(20, 20);
    const POINT path[] = {{2, 2}, {15, 2}, {15, 15}};
    Polyline(c.dc(), path, 3);
    EXPECT_TRUE(gdi::SurfaceOf(c.bitmap())->Allocated());
    EXPECT_EQ(c.At(2, 2), kBlack);
    EXPECT_EQ(c.At(15, 14), kBlack);
    EXPECT_EQ(c.At(15, 15), kWhite) << "the end pixel is left out";
}

// Polylines given together, gathered at once (on the calling thread alone, or shared out among
// workers, each lighting a copy of the mask), draw what each polyline stroked by itself onto handed-out
// pixels draws: every direction and length, joins, polylines on one another, cut by the bitmap's edges
// and by a clip that starts off a row of tiles, moved by the viewport's origin, in several colours.
TEST_F(GatheredStrokes, PolylinesDrawnTogetherDrawThePictureOfEachStroke) {
    struct Batch {
        COLORREF colour;
        std::vector<std::vector<POINT>> lines;
    };
    // From the middle, segments to every point of a ring of radius r, each its own polyline, and a
    // polyline joining the ring's points.
    const auto fan = [](int r) {
        std::vector<std::vector<POINT>> lines;
        std::vector<POINT> ring;
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy)
                if (std::max(std::abs(dx), std::abs(dy)) == r) {
                    lines.push_back({{75, 55}, {75 + dx, 55 + dy}});
                    ring.push_back(POINT{75 + dx, 55 + dy});
                }
        lines.push_back(ring);
        return lines;
    };
    // n noisy loops of 120 points: enough of them are shared out among the workers.
    const auto loops = [](int n, int cx, int cy, int rx, int ry) {
        std::uint32_t seed = 3;
        std::vector<std::vector<POINT>> lines;
        for (int k = 0; k < n; ++k) {
            std::vector<POINT> loop;
            for (int i = 0; i <= 120; ++i) {
                const double a = 6.283185307179586 * i / 120;
                seed = seed * 1664525u + 1013904223u;
                loop.push_back(POINT{cx + static_cast<LONG>(std::lround(rx * std::cos(a))) +
                                         static_cast<LONG>(seed >> 30),
                                     cy + static_cast<LONG>(std::lround(ry * std::sin(a))) +
                                         static_cast<LONG>((seed >> 28) & 3) - 1});
            }
            lines.push_back(loop);
        }
        return lines;
    };
    const std::vector<POINT> ring = Loop(75, 55, 40, 30, 1, 90);
    const std::vector<std::vector<POINT>> outside{{{-30, 20}, {200, 90}},
                                                  {{40, -1000000}, {60, 1000000}, {-5000, 60}},
                                                  {{-10, -10}, {0, 0}, {3, 9}, {149, 109}, {170, 130}}};
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 90, 200);
    const struct {
        const char* name;
        std::vector<Batch> batches;
        RECT clip; // empty: none
        POINT viewport;
    } cases[] = {
        {"every direction and length from a point", {{kBlack, fan(6)}, {kBlack, fan(37)}}, {}, {}},
        {"joined segments and the same loop again",
         {{kBlack, {ring, ring, Loop(75, 55, 41, 30, 2, 7)}}},
         {},
         {}},
        {"cut at the bitmap's edges, far ends", {{kBlack, outside}}, {}, {}},
        {"in a clip off the rows of tiles, moved",
         {{kBlack, outside}, {kBlack, fan(50)}},
         {3, 5, 141, 99},
         {-4, 7}},
        {"colours over one another",
         {{kBlack, {ring}},
          {red, loops(3, 70, 50, 40, 30)},
          {kBlack, loops(4, 72, 52, 40, 30)},
          {blue, {ring}}},
         {},
         {}},
        {"many loops shared out, cut by the edges and a clip",
         {{kBlack, loops(700, 70, 52, 60, 30)}, {red, loops(600, 80, 60, 40, 55)}},
         {5, 11, 130, 90},
         {2, -3}},
    };
    win32::Workers three(3);
    for (win32::Workers* workers : {static_cast<win32::Workers*>(nullptr), &three}) {
        win32::SharedWorkers::Scoped scoped(gdi::StrokeWorkers(), workers);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (workers ? ", shared out" : ""));
            Target gathered(false), direct(true);
            for (const Target* target : {&gathered, &direct}) {
                SetViewportOrgEx(target->dc, c.viewport.x, c.viewport.y, nullptr);
                if (c.clip.right > c.clip.left)
                    IntersectClipRect(target->dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
            }
            for (const Batch& batch : c.batches) {
                std::vector<POINT> points;
                std::vector<DWORD> counts;
                for (const std::vector<POINT>& line : batch.lines) {
                    points.insert(points.end(), line.begin(), line.end());
                    counts.push_back(static_cast<DWORD>(line.size()));
                }
                HPEN pen = CreatePen(PS_SOLID, 1, batch.colour);
                HGDIOBJ was[] = {SelectObject(gathered.dc, pen), SelectObject(direct.dc, pen)};
                EXPECT_TRUE(PolyPolyline(gathered.dc, points.data(), counts.data(),
                                         static_cast<DWORD>(counts.size())));
                for (const std::vector<POINT>& line : batch.lines)
                    Polyline(direct.dc, line.data(), static_cast<int>(line.size()));
                SelectObject(gathered.dc, was[0]);
                SelectObject(direct.dc, was[1]);
                DeleteObject(pen);
            }
            const std::vector<gdi::Pixel> expected = direct.Pixels();
            EXPECT_EQ(gathered.Pixels(), expected);
            for (const Batch& batch : c.batches)
                EXPECT_GT(std::count(expected.begin(), expected.end(), gdi::PixelFromColor(batch.colour)),
                          20);
        }
    }
}
