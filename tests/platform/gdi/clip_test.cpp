// Clipping: surface bounds n the bridge's clip n the application clip, in the
// coordinates each is given in; regions in canonical form.

#include <gtest/gtest.h>

#include "platform/gdi/bridge.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using gdi_test::Canvas;
using gdi_test::Points;
using gdi_test::RectPoints;

using gdi_test::kRed;

// The rectangle reaches far beyond the small surfaces of these tests on every side, so the red
// pixels afterwards show the clip itself.
void FillAll(HDC dc) {
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, red);
    DeleteObject(red);
}

TEST(Clip, IntersectAndExcludeShapeTheApplicationClip) {
    Canvas c(20, 20);
    EXPECT_EQ(IntersectClipRect(c.dc(), 5, 5, 12, 10), SIMPLEREGION);
    // The hole lies wholly inside the clip, so one rectangle can no longer describe what is left.
    EXPECT_EQ(ExcludeClipRect(c.dc(), 7, 6, 9, 8), COMPLEXREGION);
    FillAll(c.dc());
    Points want = RectPoints(5, 5, 12, 10);
    for (const auto& p : RectPoints(7, 6, 9, 8))
        want.erase(p);
    EXPECT_EQ(c.Where(kRed), want);
    RECT box{};
    // The box encloses the whole clip and takes no notice of the hole.
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 10);
    // The first rectangle lies partly over the hole, but its column 6 is visible, and that is
    // enough. The second ends at 5, where the clip begins, so they share no pixel.
    const RECT inside{6, 6, 8, 8}, outside{0, 0, 5, 5};
    EXPECT_TRUE(RectVisible(c.dc(), &inside));
    EXPECT_FALSE(RectVisible(c.dc(), &outside));
}

TEST(Clip, IsSetInLogicalCoordinatesAndStaysWhenOriginsMoveLater) {
    Canvas c(20, 20);
    SetViewportOrgEx(c.dc(), 4, 0, nullptr);
    IntersectClipRect(c.dc(), 0, 0, 3, 3); // device [4, 7) x [0, 3)
    SetViewportOrgEx(c.dc(), 0, 0, nullptr);
    FillAll(c.dc());
    EXPECT_EQ(c.Where(kRed), RectPoints(4, 0, 7, 3));
    RECT box{};
    // With the window origin at 1, device column 4 reads as logical 4 + 1 = 5. The clip itself has
    // not moved.
    SetWindowOrgEx(c.dc(), 1, 0, nullptr);
    GetClipBox(c.dc(), &box);
    EXPECT_EQ(box.left, 5) << "the clip box is logical";
}

TEST(Clip, SelectingNoRegionDropsOnlyTheApplicationClip) {
    auto surface = std::make_shared<gdi::Surface>(30, 30, 32, gdi::PixelFromColor(RGB(255, 255, 255)));
    gdi::SurfaceTarget window;
    window.surface = surface;
    window.origin = POINT{10, 5};
    // Given in surface coordinates, not relative to the origin above.
    window.clip = gdi::Region(RECT{12, 7, 20, 15});
    HDC dc = gdi::CreateSurfaceDC(window);
    POINT org{};
    GetDCOrgEx(dc, &org);
    EXPECT_EQ(org.x, 10);
    IntersectClipRect(dc, 0, 0, 5, 5); // surface [10, 15) x [5, 10)
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, probe), 1);
    FillAll(dc);
    // Reads the surface itself, past any origin or clip. Red is never cleared between the fills,
    // so the clips have to be tested from the smallest to the largest.
    auto lit = [&] {
        Points out;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (gdi::ColorFromPixel(surface->Get(x, y)) == kRed)
                    out.emplace(x, y);
        return out;
    };
    // The application clip [10, 15) x [5, 10) and the window's [12, 20) x [7, 15) have this part
    // in common.
    EXPECT_EQ(lit(), RectPoints(12, 7, 15, 10));
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    // GetClipRgn answers 1 while an application clip is set and 0 without one; the window's clip
    // does not count.
    EXPECT_EQ(GetClipRgn(dc, probe), 0);
    FillAll(dc);
    EXPECT_EQ(lit(), RectPoints(12, 7, 20, 15)) << "the window's clip stays";
    gdi::SetSurfaceDCClip(dc, std::nullopt);
    FillAll(dc);
    EXPECT_EQ(lit(), RectPoints(0, 0, 30, 30)) << "no clip: the whole surface";
    DeleteObject(probe);
    DeleteDC(dc);
}

TEST(Clip, SaveAndRestoreBringBackTheClipExactly) {
    Canvas c(10, 10);
    IntersectClipRect(c.dc(), 1, 1, 9, 9);
    const int saved = SaveDC(c.dc());
    IntersectClipRect(c.dc(), 4, 4, 5, 5);
    RestoreDC(c.dc(), saved);
    FillAll(c.dc());
    EXPECT_EQ(c.Where(kRed), RectPoints(1, 1, 9, 9));
}

TEST(Clip, ExtSelectClipRgnCombinesInDeviceCoordinates) {
    Canvas c(10, 10);
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    SelectClipRgn(c.dc(), a);
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), b, RGN_OR), COMPLEXREGION);
    // A null region is accepted with RGN_COPY only. The failed call must leave the clip alone, as
    // the count below shows: two 4 x 4 squares sharing 2 x 2 give 16 + 16 - 4 = 28.
    EXPECT_EQ(ExtSelectClipRgn(c.dc(), nullptr, RGN_AND), ERROR);
    FillAll(c.dc());
    EXPECT_EQ(c.Where(kRed).size(), 28u);
    DeleteObject(a);
    DeleteObject(b);
}

TEST(Regions, EqualSetsCompareEqualHoweverTheyWereBuilt) {
    HRGN left = CreateRectRgn(0, 0, 5, 10);
    HRGN right = CreateRectRgn(5, 0, 10, 10);
    // The corners are given in reverse and have to be put in order to make the same square.
    HRGN whole = CreateRectRgn(10, 10, 0, 0);
    // CombineRgn writes into an existing region, so an empty one is made first to receive the
    // result.
    HRGN joined = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(joined, whole));
    HRGN top = CreateRectRgn(0, 0, 10, 4);
    HRGN bottom = CreateRectRgn(0, 4, 10, 10);
    HRGN stacked = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(stacked, bottom, top, RGN_OR);
    EXPECT_TRUE(EqualRgn(stacked, joined));
    // The result replaces one of its own operands, so the operand must be read before it is
    // overwritten.
    EXPECT_EQ(CombineRgn(stacked, stacked, left, RGN_DIFF), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(stacked, right));
    EXPECT_EQ(OffsetRgn(stacked, -5, 0), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(stacked, left));
    // Right and bottom edges are exclusive, so two regions that meet at x = 5 have no pixel in
    // common.
    EXPECT_EQ(CombineRgn(stacked, left, right, RGN_AND), NULLREGION);
    EXPECT_TRUE(PtInRegion(whole, 9, 9));
    EXPECT_FALSE(PtInRegion(whole, 10, 9));
    for (HRGN r : {left, right, whole, joined, top, bottom, stacked})
        DeleteObject(r);
}

} // namespace

namespace {

TEST(Clip, AClipPathOfARectangleClipsToThatRectangleAndEndsThePath) {
    Canvas c(20, 20);
    EXPECT_FALSE(SelectClipPath(c.dc(), RGN_AND)); // no path
    ASSERT_TRUE(BeginPath(c.dc()));
    Rectangle(c.dc(), 3, 4, 9, 12); // into the path: nothing drawn
    ASSERT_TRUE(EndPath(c.dc()));
    EXPECT_TRUE(c.Where(RGB(0, 0, 0)).empty());
    ASSERT_TRUE(SelectClipPath(c.dc(), RGN_AND));
    FillAll(c.dc());
    EXPECT_EQ(c.Where(kRed), RectPoints(3, 4, 9, 12));
    EXPECT_FALSE(SelectClipPath(c.dc(), RGN_AND)); // the path was used up
    // A null region with RGN_COPY removes the clip, so the next fill reaches all 20 x 20 = 400
    // pixels.
    ExtSelectClipRgn(c.dc(), nullptr, RGN_COPY);
    FillAll(c.dc());
    EXPECT_EQ(c.Where(kRed).size(), 400u);
}

TEST(Clip, APathOfLinesClipsToTheFilledPolygonAndAnAbortedPathDrawsNothing) {
    Canvas c(20, 20);
    BeginPath(c.dc());
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 10, 0);
    LineTo(c.dc(), 10, 10);
    // The fourth side is never drawn; turning the path into a region closes the figure from (0,
    // 10) back to (0, 0).
    LineTo(c.dc(), 0, 10);
    EndPath(c.dc());
    SelectClipPath(c.dc(), RGN_COPY);
    FillAll(c.dc());
    EXPECT_EQ(c.Where(kRed), RectPoints(0, 0, 10, 10));
    BeginPath(c.dc());
    AbortPath(c.dc());
    // AbortPath has discarded the open path, so there is none left to end.
    EXPECT_FALSE(EndPath(c.dc()));
}

// Polylines drawn together into an open path draw nothing and add a figure each, as each drawn alone does.
TEST(Clip, PolylinesDrawnTogetherIntoAPathAddAFigureEach) {
    // Two open outlines of four points each, 7 x 6 and 7 x 8 pixels when closed. Joined into one
    // figure, they would enclose a different area than the sum checked at the end.
    const POINT points[] = {{1, 1}, {8, 1}, {8, 7}, {1, 7}, {11, 9}, {18, 9}, {18, 17}, {11, 17}};
    const DWORD counts[] = {4, 4};
    Canvas together(20, 20), alone(20, 20);
    BeginPath(together.dc());
    ASSERT_TRUE(PolyPolyline(together.dc(), points, counts, 2));
    EndPath(together.dc());
    EXPECT_TRUE(together.Where(RGB(0, 0, 0)).empty());
    BeginPath(alone.dc());
    Polyline(alone.dc(), points, 4);
    Polyline(alone.dc(), points + 4, 4);
    EndPath(alone.dc());
    for (Canvas* c : {&together, &alone}) {
        ASSERT_TRUE(SelectClipPath(c->dc(), RGN_COPY));
        FillAll(c->dc());
    }
    EXPECT_EQ(together.Where(kRed), alone.Where(kRed));
    EXPECT_EQ(together.Where(kRed).size(), 7u * 6 + 7 * 8);
}

} // namespace
