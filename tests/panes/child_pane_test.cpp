/*
 * Checks how a lane sorts drawers into layers, when it redraws or copies a cached layer, and how
 * ScrollLayer moves a layer's image and its ranges. LaneTest lays out a lane on a FakeOwner, adds
 * drawers, draws to a Canvas and compares the drawers' recorded calls with the pixels. The owner's
 * buffered field and the draw flags choose between the layer bitmaps and the window. ScrollTest
 * needs no lane and works on a bare Layer.
 */
#include "panes/ChildPaneBase.h"

#include <gtest/gtest.h>

#include "PaneFixtures.h"

namespace {

using namespace panes_test;
using StrevDraw::LaneDrawArgs;
using StrevDraw::Layer;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// 100 columns by 20 rows, away from zero on both axes, so that mixing up lane and window
// coordinates shows in the pixels.
constexpr RECT kLane{10, 5, 110, 25};

struct LaneTest : ::testing::Test {
    FakeOwner owner;
    // Built with the address of owner, which is declared first and so is destroyed after the lane.
    ComPtr<Lane> lane{new Lane(&owner, 0)};

    // The returned pointer is borrowed: it is good only while the lane keeps the drawer. In these
    // tests a cache of -1 gives the layer a bitmap of its own and 0 does not.
    FillDrawer* Add(DWORD kind, COLORREF colour, int cache = 0, LONG overhang = 0) {
        auto* drawer = new FillDrawer(kind, colour, overhang);
        lane->AddDrawer(cache, drawer, 255);
        return drawer;
    }
    LaneDrawArgs Args(DWORD flags = 0) const {
        LaneDrawArgs args;
        args.firstPosition = 1000;
        args.firstColumn = kLane.left;
        args.update = kLane;
        args.flags = flags;
        return args;
    }
};

TEST_F(LaneTest, DrawersAreLayeredByKindAndEqualKindsKeepTheirOrder) {
    lane->SetLayout(0, {}, kLane, 0, 0, 0);
    auto* trace = Add(0x201, kRed);
    auto* grid = Add(1, kBlue);
    auto* secondTrace = Add(0x201, kBlue);
    Add(2048, kRed, 0, 50); // no layer: never drawn, no overhang
    auto* events = Add(0x402, kRed, 0, 10);
    ASSERT_EQ(lane->DrawerCount(), 5u);
    EXPECT_EQ(lane->DrawerAt(0), grid);
    EXPECT_EQ(lane->DrawerAt(1), trace);
    EXPECT_EQ(lane->DrawerAt(2), secondTrace);
    EXPECT_EQ(lane->DrawerAt(3), events);
    // Half-open index ranges into the sorted list, one per layer, with -1 for an empty layer. The
    // layer is kind / 256: 1 gives 0, 0x201 (513) gives 2 and 0x402 (1026) gives 4, while 2048
    // gives 8, past the last layer.
    const std::pair<LONG, LONG> ranges[] = {{0, 1}, {-1, -1}, {1, 3}, {-1, -1}, {3, 4}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lane->LayerAt(i).first, ranges[i].first) << i;
        EXPECT_EQ(lane->LayerAt(i).end, ranges[i].second) << i;
    }
    LONG left = 0, right = 0;
    lane->GetUpdateExtent(nullptr, StrevDraw::kDrawAll, left, right);
    EXPECT_EQ(left, kLane.left - 10);
    EXPECT_EQ(right, kLane.right + 10);
}

TEST_F(LaneTest, DrawingRightAfterARemovalUsesTheRemainingDrawersOnly) {
    owner.buffered = false;
    lane->SetLayout(0, {}, kLane, 0, 0, 0);
    Add(1, kBlue);
    Add(0x201, kRed);
    Add(0x402, kRed);
    lane->RemoveDrawers(0, {}); // every drawer
    EXPECT_EQ(lane->DrawerCount(), 0u);
    Canvas canvas(120, 30);
    // The list is empty now, so a layer range left from before the removal would index past its
    // end.
    lane->Draw(canvas.dc, Args());

    // The lane's reference goes with the removal; this one keeps the drawer alive for the check of
    // its calls.
    ComPtr<FillDrawer> kept(Add(1, kBlue));
    Add(0x201, kRed);
    lane->RemoveDrawers(0, {-1, StrevDraw::kNoSelector}); // the two drawers without a channel
    EXPECT_EQ(lane->DrawerCount(), 0u);
    lane->Draw(canvas.dc, Args());
    EXPECT_TRUE(kept->calls.empty());
}

TEST_F(LaneTest, ACachedLayerIsCopiedUntilItIsMarkedAgain) {
    lane->SetLayout(0, {}, kLane, 0, 0, 0);
    auto* grid = Add(1, kBlue, -1);
    Canvas canvas(120, 30);
    lane->Draw(canvas.dc, Args(StrevDraw::kDrawBuffered));
    ASSERT_EQ(grid->calls.size(), 1u);
    EXPECT_EQ(grid->calls[0].from, 1000);
    EXPECT_EQ(grid->calls[0].to, 1100);
    EXPECT_EQ(GetPixel(canvas.dc, 50, 10), RGB(255, 255, 255)) << "drawn into the bitmap only";
    // While the layer is marked, Draw paints its bitmap and leaves the window alone. Clearing the
    // mark is what makes the next Draw copy the bitmap to the window.
    lane->ClearDirty();
    lane->Draw(canvas.dc, Args(StrevDraw::kDrawBuffered));
    EXPECT_EQ(grid->calls.size(), 1u) << "copied, not redrawn";
    EXPECT_EQ(GetPixel(canvas.dc, 50, 10), kBlue);
    EXPECT_EQ(GetPixel(canvas.dc, 50, 4), RGB(255, 255, 255)) << "above the lane";
}

TEST_F(LaneTest, UncachedLayersDrawIntoTheCachedBaseWhenBuffered) {
    lane->SetLayout(0, {}, kLane, 0, 0, 0);
    Add(1, kBlue, -1);
    // This layer has no bitmap of its own, so its red is painted over the blue in the grid's
    // bitmap and reaches the window only when that is copied.
    auto* trace = Add(0x201, kRed);
    Canvas canvas(120, 30);
    lane->Draw(canvas.dc, Args(StrevDraw::kDrawBuffered));
    ASSERT_EQ(trace->calls.size(), 1u);
    EXPECT_EQ(GetPixel(canvas.dc, 50, 10), RGB(255, 255, 255)) << "into the bitmap only";
    lane->ClearDirty();
    lane->Draw(canvas.dc, Args(StrevDraw::kDrawBuffered));
    EXPECT_EQ(GetPixel(canvas.dc, 50, 6), kRed) << "the lane's first rows";
    EXPECT_EQ(GetPixel(canvas.dc, 50, 24), kRed) << "the lane's last row";
}

TEST_F(LaneTest, DirectDrawingGoesToTheLaneRowsOfTheWindow) {
    owner.buffered = false;
    lane->SetLayout(0, {}, kLane, 0, 0, 0);
    auto* trace = Add(0x201, kRed);
    Canvas canvas(120, 30);
    LaneDrawArgs args = Args();
    // Narrower than the lane in columns and taller in rows: columns 40 to 59 are to be drawn, but
    // only in the lane's rows 5 to 24.
    args.update = {40, 0, 60, 30};
    lane->Draw(canvas.dc, args);
    ASSERT_EQ(trace->calls.size(), 1u);
    EXPECT_EQ(trace->calls[0].x, 40);
    // Column 40 is 30 columns right of the lane's left edge, so drawing starts at position 1000 +
    // 30.
    EXPECT_EQ(trace->calls[0].from, 1030);
    EXPECT_EQ(GetPixel(canvas.dc, 45, 5), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 45, 4), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 60, 10), RGB(255, 255, 255));
}

TEST_F(LaneTest, ALaneOfZeroHeightDrawsAndComposesNothing) {
    owner.buffered = false;
    lane->SetLayout(0, {}, {10, 5, 110, 5}, 0, 0, 0);
    auto* trace = Add(0x201, kRed);
    Canvas canvas(120, 30);
    // Both calls ask for the full kLane rectangle, so it is the lane's own height of zero that
    // keeps the canvas white.
    lane->Draw(canvas.dc, Args());
    lane->ComposeTo(canvas.dc, kLane);
    EXPECT_TRUE(trace->calls.empty());
    EXPECT_EQ(GetPixel(canvas.dc, 50, 5), RGB(255, 255, 255));
}

TEST_F(LaneTest, ComposingBlendsATranslucentLayerOverItsRange) {
    lane->SetLayout(0, {}, kLane, 0, 0, 0);
    Add(1, kBlue, -1);
    auto* overlay = new FillDrawer(0x201, kRed);
    lane->AddDrawer(-1, overlay, 128);
    // Kind 0x201 lies in layer 2. Columns 20 to 39 are blended, so column 30 is mixed and column
    // 60 keeps the grid's blue.
    lane->LayerAt(2).translucent = RECT{20, 5, 40, 25};
    Canvas canvas(120, 30);
    lane->Draw(canvas.dc, Args(StrevDraw::kDrawBuffered));
    // Composing shows the bitmaps as they stand, without the ClearDirty that Draw needs before it
    // copies.
    lane->ComposeTo(canvas.dc, kLane);
    EXPECT_EQ(GetPixel(canvas.dc, 60, 10), kBlue) << "outside the translucent range";
    const COLORREF mixed = GetPixel(canvas.dc, 30, 10);
    // Red at 128 of 255 over blue leaves 128 red and 255 - 128 = 127 blue; the margin of 2 allows
    // for rounding.
    EXPECT_NEAR(GetRValue(mixed), 128, 2);
    EXPECT_NEAR(GetBValue(mixed), 127, 2);
}

// Scrolling a cached layer.
struct ScrollTest : ::testing::Test {
    RECT pane{0, 0, 100, 20};
    Layer layer;
    ScrollTest() {
        layer.first = 0;
        layer.end = 1;
        layer.flags = StrevDraw::kLayerCached;
        // The bitmap covers the pane exactly and the pane starts at zero, so pane columns and
        // bitmap columns are the same.
        layer.memory = std::make_shared<StrevDraw::LayerBitmap>(nullptr, pane);
    }
};

TEST_F(ScrollTest, ScrollingLeftMarksTheUncoveredColumnsAndMovesTheImage) {
    HDC dc = layer.memory->Dc();
    const RECT white{0, 0, 100, 20}, mark{50, 0, 51, 20};
    FillRect(dc, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    layer.dirty = {30, 0, 45, 20};
    // The mark goes from 50 to 40 and the dirty range 30 to 45 becomes 20 to 35. Columns 90 to 100
    // are uncovered, and as a layer keeps a single dirty rectangle, the two join into 20 to 100.
    StrevDraw::ScrollLayer(layer, pane, -10, true);
    EXPECT_EQ(GetPixel(dc, 40, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 50, 5), RGB(255, 255, 255));
    EXPECT_EQ(layer.dirty.left, 20) << "the earlier range moved with the image";
    EXPECT_EQ(layer.dirty.right, 100) << "joined with the 10 new columns";
    EXPECT_TRUE(layer.flags & StrevDraw::kLayerNeedsRedraw);

    // With no bitmap and nothing dirty, the uncovered columns are all there is to mark.
    Layer fresh;
    fresh.first = 0;
    fresh.end = 1;
    StrevDraw::ScrollLayer(fresh, pane, -10, true);
    EXPECT_EQ(fresh.dirty.left, 90);
    EXPECT_EQ(fresh.dirty.right, 100);
    // The range 90 to 100 would move to 185 to 195, outside the pane, while the shift to the right
    // uncovers columns 0 to 95.
    StrevDraw::ScrollLayer(fresh, pane, 95, true);
    EXPECT_EQ(fresh.dirty.left, 0) << "the moved range left the pane; only the new columns remain";
    EXPECT_EQ(fresh.dirty.right, 95);
}

TEST_F(ScrollTest, NoShiftAddsNothingAndTranslucentLayersOnlyMoveTheirRanges) {
    StrevDraw::ScrollLayer(layer, pane, 0, true);
    EXPECT_EQ(layer.dirty.left, layer.dirty.right);

    layer.alpha = 100;
    layer.translucent = RECT{10, 0, 30, 20};
    HDC dc = layer.memory->Dc();
    const RECT mark{50, 0, 51, 20};
    FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // With an alpha of 100 the image stays where it is, so the mark is still at 50, but the
    // translucent range moves from 10 to 30 to 5 to 25.
    StrevDraw::ScrollLayer(layer, pane, -5, true);
    EXPECT_EQ(GetPixel(dc, 50, 5), RGB(0, 0, 0)) << "not copied";
    EXPECT_EQ(layer.translucent->left, 5);
    EXPECT_EQ(layer.translucent->right, 25);

    Layer empty;
    StrevDraw::ScrollLayer(empty, pane, -10, true);
    EXPECT_EQ(empty.dirty.right, 0) << "a layer without drawers is left alone";
}

// New data while sampling: the view already shows them at the lane's right edge (position p at
// column p + 10, so columns 90..99 are new); the lane's picture moves left by their number and the
// strip from the first column not drawn yet is marked, or, unbuffered, the window's pixels move.
TEST_F(LaneTest, NewDataWhileSamplingMoveThePictureAndMarkTheStripToDraw) {
    // A count of 10 sends positions 90 to 99, which stand at columns 100 to 109. Buffered, the
    // strip starts one column earlier, at 99, and a trace drawn only up to 85 pulls it back to 85
    // + 10 = 95. A count of 150 exceeds the lane's 100 columns, so the strip is the whole lane
    // from 10 and nothing is scrolled.
    const struct {
        bool buffered;
        LONGLONG count;
        LONGLONG drawnTo; // the trace's extent; -1: it does not say
        LONG dirtyFrom;   // the grid layer's dirty columns from here to the lane's right edge
        std::vector<int> scrolled;
        LONG invalidFrom;       // the last invalidated rectangle's left
        COLORREF markMovedTo50; // what stands at column 50 (a mark drawn at 60)
    } cases[] = {
        {true, 10, -1, 99, {}, 10, kRed},                // and the column that stood at the edge
        {true, 10, 85, 95, {}, 10, kRed},                // a lagging drawer widens the strip
        {true, 150, -1, 10, {}, 10, RGB(255, 255, 255)}, // more than the lane: all of it is redrawn
        {false, 10, -1, 100, {-10}, 100, 0},             // the window's pixels move
        {false, 150, -1, 10, {}, 10, 0},
    };
    for (const auto& c : cases) {
        // Assigned in place, so the address the lane holds stays good while the calls and the
        // shift of the previous case are wiped.
        owner = FakeOwner();
        owner.buffered = c.buffered;
        lane = ComPtr<Lane>(new Lane(&owner, 0));
        lane->SetLayout(0, {}, kLane, 0, 0, 0);
        Add(1, kBlue, -1);
        Add(0x201, kRed)->extent = c.drawnTo;
        // Adding drawers leaves their layers marked; cleared here, the ranges checked below come
        // from UpdateNewData alone.
        lane->ClearDirty();
        if (HDC image = lane->LayerAt(0).memory ? lane->LayerAt(0).memory->Dc() : nullptr) {
            // The bitmap shares the window's columns but counts its rows from the lane's top,
            // hence kLane.left together with row 0.
            const RECT all{kLane.left, 0, kLane.right, 20}, mark{60, 0, 61, 20};
            FillRect(image, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            HBRUSH red = CreateSolidBrush(kRed);
            FillRect(image, &mark, red);
            DeleteObject(red);
        }
        owner.invalidated.clear();
        owner.sampling = true;
        owner.columnShift = 10;
        LONGLONG latest = 0;
        lane->UpdateNewData(100 - c.count, c.count, latest, -1);
        const Layer& grid = lane->LayerAt(0);
        EXPECT_EQ(grid.dirty.left, c.dirtyFrom) << c.buffered << " " << c.count << " " << c.drawnTo;
        EXPECT_EQ(grid.dirty.right, kLane.right);
        EXPECT_EQ(lane->LayerAt(2).dirty.left, c.dirtyFrom) << "the trace's layer too";
        EXPECT_EQ(owner.scrolled, c.scrolled);
        ASSERT_FALSE(owner.invalidated.empty());
        EXPECT_EQ(owner.invalidated.front().left, c.invalidFrom);
        // Ten new columns bring the mark from 60 to 50; with 150 of them column 50 is white.
        if (c.buffered)
            EXPECT_EQ(GetPixel(grid.memory->Dc(), 50, 5), c.markMovedTo50) << c.count;
        // latest starts at 0 and takes the trace's extent, 85 in the second case; a drawer that
        // does not say leaves it at 0.
        EXPECT_EQ(latest, std::max<LONGLONG>(c.drawnTo, 0));
    }
}

} // namespace

namespace {

// A drawer that notes the broadcasts it hears.
class NotingDrawer : public FillDrawer {
public:
    NotingDrawer(DWORD kind, std::vector<std::string>& log) : FillDrawer(kind, kRed), mLog(log) {}
    HRESULT SetHighlight(DWORD flag) override {
        mLog.push_back(std::to_string(Kind()) + " highlight " + std::to_string(flag));
        // A failing drawer must neither stop the broadcast nor change the lane's answer, so each
        // handler here fails.
        return E_FAIL;
    }
    HRESULT Notify(LONG a, LONG b) override {
        mLog.push_back(std::to_string(Kind()) + " notify " + std::to_string(a) + "," + std::to_string(b));
        return E_FAIL;
    }
    HRESULT Reserved28(LONG a) override {
        mLog.push_back(std::to_string(Kind()) + " 28 " + std::to_string(a));
        return E_FAIL;
    }

private:
    std::vector<std::string>& mLog;
};

TEST_F(LaneTest, BroadcastsReachEveryDrawerInListOrderAndAnswerSuccess) {
    std::vector<std::string> log;
    lane->AddDrawer(0, new NotingDrawer(0x201, log), 255);
    lane->AddDrawer(0, new NotingDrawer(1, log), 255);
    EXPECT_EQ(lane->BroadcastHighlight(true), S_OK);
    EXPECT_EQ(lane->BroadcastNotify(4, 5), S_OK);
    EXPECT_EQ(lane->Broadcast28(7), S_OK);
    // Kind 1 was added last but is heard first, as the list is sorted by layer. 0x201 is logged as
    // 513, and true arrives as 65535.
    EXPECT_EQ(log, (std::vector<std::string>{"1 highlight 65535", "513 highlight 65535", "1 notify 4,5",
                                             "513 notify 4,5", "1 28 7", "513 28 7"}));
    // A made-up non-null pointer, so that the null check below proves GetLeftStrip wrote to it.
    IScaleStrip* strip = reinterpret_cast<IScaleStrip*>(1);
    EXPECT_EQ(lane->GetLeftStrip(0, &strip), S_FALSE) << "a lane of the base has no strips";
    EXPECT_EQ(strip, nullptr);
}

} // namespace
