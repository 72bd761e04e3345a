/*
 * Draws the grid drawer onto a 60 by 40 canvas and checks single pixels or the recorded GDI calls.
 * Fakes supply the lane's grid, the pane and the record source, and the value scale maps a value
 * straight to a pixel row, so limits can be read as rows. A drawer gets its bounds and then its
 * view rectangle with the grid before it draws. For grids per record it also needs its source, its
 * pane and a lane, and only after these are set does it take a grid source from the record source.
 */
#include "panes/GraticuleDrawer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PaneFixtures.h"
#include "host/com/ComObject.h"
#include "host/document/DocumentColours.h"
#include "panes/DataPane.h"
#include "panes/TimeAxis.h"
#include "platform/gdi/probe.h"
#include "platform/vantrel/GraphService.h"

namespace {

using namespace panes_test;
using StrevDraw::GraticuleDrawer;

// A channel's grid: rows 10 and 30 of a 40-pixel strip and its range limits.
struct Grid : Vantrel::ComObject<IScaleStripTicks> {
    // Makes GetTickCount fail. The count is still written as 2, so a drawer has to go by the
    // result code and not by the number.
    bool fails = false;
    // Both limits lie inside the 40 rows, leaving a band at the top and one at the bottom to
    // shade. The tests probe rows 2 and 3 in the upper band and row 37 in the lower.
    double low = 5, high = 35;
    // Not constant, because the per-record grids move the rows of their second record.
    LONG rows[2] = {10, 30};
    HRESULT GetTickCount(LONG* count) override {
        *count = 2;
        return fails ? E_FAIL : S_OK;
    }
    // The capacity must be at least 1, since the first tick is written without a check. A capacity
    // of 1 returns one tick, and 2 or more returns both.
    HRESULT GetTicks(LONG capacity, ScaleTick* ticks, LONG* returned) override {
        ticks[0] = {rows[0], 1};
        if (capacity > 1)
            ticks[1] = {rows[1], 0};
        *returned = std::min<LONG>(capacity, 2);
        return S_OK;
    }
    HRESULT GetStripRect(RECT*) override { return E_NOTIMPL; }
    HRESULT GetRangeLimits(double* l, double* h) override {
        *l = low;
        *h = high;
        return S_OK;
    }
    void* find(REFIID iid) override {
        return iid == IID_IScaleStripTicks ? static_cast<IScaleStripTicks*>(this) : nullptr;
    }
};

constexpr RECT kStrip{0, 0, 60, 40};
const double kRows[2] = {1.0, 0.0}; // values are rows

// Tests change the grid's limits or its failure flag before calling this, so the values are in
// place whichever call reads them.
ComPtr<GraticuleDrawer> MakeGrid(Grid* grid) {
    ComPtr<GraticuleDrawer> drawer{new GraticuleDrawer(0, 0)};
    drawer->SetBounds(0, &kStrip);
    drawer->SetViewRect(0, 0, kRows, grid);
    return drawer;
}

// Spans 60 data positions over 60 pixels, one a column, so position p lands in column p - from.
void DrawGrid(IStrevRecordDrawer* drawer, HDC dc, LONGLONG from = 0, const TimeAxisLayout* layout = nullptr) {
    drawer->Draw(dc, from, from + 60, 0, 0, 0, &kStrip, 0, layout, nullptr);
}

TEST(GraticuleTest, DotsAtTheGridRowsStayWithTheDataAndRangesAreShaded) {
    auto grid = ComPtr<Grid>::Adopt(new Grid);
    auto drawer = MakeGrid(grid.Get());
    // The second pass starts one position later. Column 2 then holds position 3 and column 5 holds
    // position 6, so the dots move with the data; dots tied to the window would still begin at
    // column 0.
    for (const LONGLONG from : {0LL, 1LL}) {
        Canvas canvas(60, 40);
        DrawGrid(drawer.Get(), canvas.dc, from);
        const COLORREF navy = RGB(0, 0, 128);
        // Pitch 3 with no pane: dots at the columns whose data position is a multiple of 3.
        const int first = from == 0 ? 0 : 2;
        EXPECT_EQ(GetPixel(canvas.dc, first, 10), navy) << from;
        EXPECT_EQ(GetPixel(canvas.dc, first + 1, 10), RGB(255, 255, 255)) << from;
        EXPECT_EQ(GetPixel(canvas.dc, first + 3, 30), navy) << from;
        EXPECT_EQ(GetPixel(canvas.dc, first, 20), RGB(255, 255, 255)) << "no dot between the rows";
        EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(245, 242, 230)) << "above the upper limit";
        EXPECT_EQ(GetPixel(canvas.dc, 1, 37), RGB(245, 242, 230)) << "below the lower limit";
    }
}

TEST(GraticuleTest, LimitsOutsideTheStripOrNotANumberShadeNothing) {
    // Value -5 lies above the first row and 100 lies below the last, so neither leaves a band
    // inside the strip. NaN has no row at all, and converting it to an integer is undefined in
    // C++, so its shading has to be skipped rather than computed.
    for (const double high : {100.0, double(NAN)}) {
        auto grid = ComPtr<Grid>::Adopt(new Grid);
        grid->low = -5;
        grid->high = high;
        auto drawer = MakeGrid(grid.Get());
        Canvas canvas(60, 40);
        DrawGrid(drawer.Get(), canvas.dc);
        EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RGB(255, 255, 255)) << high;
        EXPECT_EQ(GetPixel(canvas.dc, 1, 38), RGB(255, 255, 255)) << high;
    }
}

TEST(GraticuleTest, AChannelWithoutGridGetsTheLightBackgroundOnly) {
    // Lives for the whole test, because the calls drawn on the canvas are read back at the end
    // through its display list.
    const gdi::KeptDisplayLists drawingLog;
    auto grid = ComPtr<Grid>::Adopt(new Grid);
    grid->fails = true;
    auto drawer = MakeGrid(grid.Get());
    EXPECT_FALSE(drawer->HasGrid());
    Canvas canvas(60, 40);
    DrawGrid(drawer.Get(), canvas.dc);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 10), GetSysColor(COLOR_3DLIGHT));
    // Covers the whole strip, which a sampled pixel cannot: no dot bitmap was copied anywhere.
    EXPECT_TRUE(gdi::DisplayListOf(canvas.dc)->Named("BitBlt").empty());
}

TEST(GraticuleTest, VerticalDotsFollowTheTimeTicksAndBitmapsFollowTheHeight) {
    auto grid = ComPtr<Grid>::Adopt(new Grid);
    auto drawer = MakeGrid(grid.Get());
    // MakeGrid has already set the bounds once, so builds are compared with this starting count
    // and not with an absolute number.
    const int builds = drawer->ColumnBuilds();
    drawer->SetBounds(0, &kStrip);
    EXPECT_EQ(drawer->ColumnBuilds(), builds) << "same height, same bitmaps";
    const RECT taller{0, 0, 60, 50};
    drawer->SetBounds(0, &taller);
    EXPECT_EQ(drawer->ColumnBuilds(), builds + 1);
    // Back to 40 rows, so that the drawer's bounds agree with the strip that DrawGrid passes.
    drawer->SetBounds(0, &kStrip);

    TimeAxisLayout layout;
    layout.ComputeTimeGrid(0, 0.01, 4); // a minor tick every 20 pixels
    // Ticks fall at 5, 25 and 45; the next, 65, is outside the 60 columns.
    layout.firstTickPosition = 5;
    Canvas canvas(60, 40);
    DrawGrid(drawer.Get(), canvas.dc, 0, &layout);
    for (const int x : {5, 25, 45})
        EXPECT_EQ(GetPixel(canvas.dc, x, 3), RGB(0, 0, 128)) << x;
    // Column 15 lies midway between two ticks. Row 3 is above the limit at row 5, so the colour
    // without a dot is the shade and not white.
    EXPECT_EQ(GetPixel(canvas.dc, 15, 3), RGB(245, 242, 230));
}

TEST(GraticuleTest, TheMetafileCloneDrawsDottedLines) {
    const gdi::KeptDisplayLists drawingLog;
    auto grid = ComPtr<Grid>::Adopt(new Grid);
    auto drawer = MakeGrid(grid.Get());
    ComPtr<IStrevRecordDrawer> clone;
    ASSERT_EQ(drawer->Clone(0x40000000u, clone.Put()), S_OK);
    // The clone is given bounds of its own but no view rectangle. It still draws both rows, so it
    // takes the scale and the grid over from the drawer it was cloned from.
    clone->SetBounds(0, &kStrip);
    Canvas canvas(60, 40);
    DrawGrid(clone.Get(), canvas.dc);
    const auto lines = gdi::DisplayListOf(canvas.dc)->Named("LineTo");
    // No time layout is passed, so there are no vertical lines and the two grid rows account for
    // both calls.
    ASSERT_EQ(lines.size(), 2u) << "one line a grid row";
    // The low four bits of a GDI pen style hold the line style; the mask drops the pen type, cap
    // and join bits.
    EXPECT_EQ(lines[0].penStyle & 0xF, PS_DOT);
    EXPECT_TRUE(gdi::DisplayListOf(canvas.dc)->Named("BitBlt").empty());
}

// The document's display settings: grid shown, dots only where grid lines cross (no row dots
// without vertical lines), and a document without colours changes nothing.
TEST(GraticuleTest, TheDocumentSaysWhetherAndHowTheGridIsShown) {
    struct Case {
        bool colours;
        DWORD shown, dots;
        COLORREF rowDot, shade;
    };
    const COLORREF white = RGB(255, 255, 255), navy = RGB(0, 0, 128), shade = RGB(245, 242, 230);
    // In order: without colours the settings are ignored, so dots and shade stay although the grid
    // is marked hidden; a shown grid has both; dots at crossings remove the row dots but keep the
    // shade; a hidden grid loses both.
    for (const Case c : {Case{false, 0, 1, navy, shade}, Case{true, 1, 0, navy, shade},
                         Case{true, 1, 1, white, shade}, Case{true, 0, 0, white, white}}) {
        auto grid = ComPtr<Grid>::Adopt(new Grid);
        auto drawer = MakeGrid(grid.Get());
        const auto document = ComPtr<Vantrel::DocumentColours>::Adopt(new Vantrel::DocumentColours);
        DocumentDisplay display;
        display.gridShown = c.shown;
        display.dotsAtCrossings = c.dots;
        // A value the drawer hands back through Option(), which shows that the settings were read.
        // Without colours it stays 0.
        display.gridOption = 5;
        document->setDisplay(display);
        drawer->UpdateColours(c.colours ? static_cast<IDocumentColours*>(document.Get()) : nullptr, 0, -1);
        EXPECT_EQ(drawer->Option(), c.colours ? 5u : 0u);
        Canvas canvas(60, 40);
        // Without a time layout there are no vertical lines and so no crossings, which is why the
        // third case shows no dot at all.
        DrawGrid(drawer.Get(), canvas.dc);
        EXPECT_EQ(GetPixel(canvas.dc, 0, 10), c.rowDot) << c.colours << c.shown << c.dots;
        EXPECT_EQ(GetPixel(canvas.dc, 1, 2), c.shade) << c.colours << c.shown << c.dots;
    }
}

// Dots only where grid lines cross: each vertical line is a dot on each grid row and nothing between
// them, on the screen and in the metafile clone that prints it.
TEST(GraticuleTest, DotsAtCrossingsFallOnlyWhereAVerticalLineCrossesAGridRow) {
    const gdi::KeptDisplayLists drawingLog;
    auto grid = ComPtr<Grid>::Adopt(new Grid);
    auto drawer = MakeGrid(grid.Get());
    const auto document = ComPtr<Vantrel::DocumentColours>::Adopt(new Vantrel::DocumentColours);
    DocumentDisplay display;
    // Only this field is changed; the grid being shown relies on the default of DocumentDisplay.
    display.dotsAtCrossings = 1;
    document->setDisplay(display);
    drawer->UpdateColours(static_cast<IDocumentColours*>(document.Get()), 0, -1);
    TimeAxisLayout layout;
    layout.ComputeTimeGrid(0, 0.01, 4); // a minor tick every 20 pixels
    layout.firstTickPosition = 5;
    Canvas canvas(60, 40);
    DrawGrid(drawer.Get(), canvas.dc, 0, &layout);
    const COLORREF navy = RGB(0, 0, 128), white = RGB(255, 255, 255);
    for (const int x : {5, 25, 45}) {
        EXPECT_EQ(GetPixel(canvas.dc, x, 10), navy) << x;
        EXPECT_EQ(GetPixel(canvas.dc, x, 30), navy) << x;
        // These rows are multiples of the 3-pixel pitch, where an ordinary dotted vertical line
        // could put its dots. They all lie between the limits 5 and 35, so the expected background
        // is white.
        for (const int y : {6, 9, 12, 15, 18, 21, 24, 27})
            EXPECT_EQ(GetPixel(canvas.dc, x, y), white) << x << ", " << y << ": no dotted line between rows";
    }
    // Column 0 holds position 0, a multiple of 3, so the ordinary row style would put a dot here.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 10), white) << "no row dots away from the lines";

    ComPtr<IStrevRecordDrawer> clone;
    // Cloned after UpdateColours and never given the document itself, so the crossing style has to
    // come over with the clone.
    ASSERT_EQ(drawer->Clone(0x40000000u, clone.Put()), S_OK);
    clone->SetBounds(0, &kStrip);
    Canvas printed(60, 40);
    DrawGrid(clone.Get(), printed.dc, 0, &layout);
    const auto lines = gdi::DisplayListOf(printed.dc)->Named("LineTo");
    // Three lines at 5, 25 and 45, each crossing rows 10 and 30, make six separate strokes.
    ASSERT_EQ(lines.size(), 6u) << "a dot a row on each of three lines";
    // The second argument of LineTo is the y coordinate, so each stroke has to end on a grid row.
    for (const auto& line : lines)
        EXPECT_TRUE(line.args[1] == 10 || line.args[1] == 30) << line.args[0] << ", " << line.args[1];
}

// A pane whose one lane has an option; other lanes it does not have.
struct OptionPane : Vantrel::ComObject<IDrawerDataPane> {
    // Read at each call, so a test can change the option between drawers that share the pane.
    DWORD option = StrevDraw::kLaneGridPerRecord;
    HRESULT GetWindowValue(DWORD_PTR*) override { return E_NOTIMPL; }
    HRESULT GetPixelsPerMmX(double*) override { return E_NOTIMPL; }
    HRESULT GetPixelsPerMmY(double*) override { return E_NOTIMPL; }
    HRESULT GetDeviceScale(double*, double*) override { return E_NOTIMPL; }
    HRESULT GetOptionFlag(WORD*) override { return E_NOTIMPL; }
    HRESULT SetDrawerClip(LONG, LONG, const RECT*) override { return S_OK; }
    HRESULT SetDrawerValue(LONG, LONG, LONG) override { return S_OK; }
    HRESULT GetLaneRect(LONG, RECT*) override { return E_NOTIMPL; }
    HRESULT WindowHook(LONG, LONG) override { return S_OK; }
    HRESULT IsSampling12() override { return S_FALSE; }
    HRESULT IsSampling13() override { return S_FALSE; }
    // White, to match the white that the pixel checks expect between the dots.
    HRESULT GetBackgroundColour(COLORREF* colour) override {
        *colour = RGB(255, 255, 255);
        return S_OK;
    }
    // Hands the colour back unchanged, so the checks can compare with plain navy.
    HRESULT DeriveColour(COLORREF colour, COLORREF* derived) override {
        *derived = colour;
        return S_OK;
    }
    HRESULT GetLaneChannel(LONG, ChannelPair*) override { return E_NOTIMPL; }
    HRESULT GetLaneDragScale(LONG, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT ConvertLaneValue(LONG, double*) override { return E_NOTIMPL; }
    HRESULT GetLaneOption(LONG lane, DWORD* out) override {
        // A drawer that has not been given lane 0 gets an error and no option, and has to carry on
        // without one.
        if (lane != 0)
            return E_INVALIDARG;
        *out = option;
        return S_OK;
    }
    HRESULT GetPaneOptions(DWORD* laneOption, DWORD* word) override {
        *laneOption = option;
        *word = 0;
        return S_OK;
    }
    void* find(REFIID iid) override {
        return iid == IID_IDrawerDataPane ? static_cast<IDrawerDataPane*>(this) : nullptr;
    }
};

// A channel's grid in each of two records: the second record's rows lie elsewhere.
struct RecordGrids : Vantrel::ComObject<IRecordGridSource> {
    ComPtr<Grid> records[2] = {ComPtr<Grid>::Adopt(new Grid), ComPtr<Grid>::Adopt(new Grid)};
    ComPtr<IUnknown> channelGrid;
    std::vector<DWORD> modeRequests;
    RecordGrids() {
        // Rows 6 and 21 differ from the first record's 10 and 30 but stay within the limits 5 and
        // 35, so a row that belongs to the other record shows as white and not as shade.
        records[1]->rows[0] = 6;
        records[1]->rows[1] = 21;
    }
    HRESULT SetChannelGrid(IUnknown* grid) override {
        // Keeps a reference to the latest grid it was told of, so the test can compare its
        // identity afterwards.
        channelGrid = ComPtr<IUnknown>(grid);
        return S_OK;
    }
    HRESULT GetRecordGrid(LONG record, IUnknown** grid) override {
        // Only records 0 and 1 exist; for others the output pointer is left as it was.
        if (record < 0 || record > 1)
            return E_INVALIDARG;
        *grid = static_cast<IScaleStripTicks*>(records[record].Get());
        (*grid)->AddRef();
        return S_OK;
    }
    HRESULT UpdateGridMode(DWORD id, DWORD* mode) override {
        // Noted before the mode is checked, so a refused request would appear in the list as well.
        modeRequests.push_back(id);
        return *mode == 2 ? S_OK : E_INVALIDARG;
    }
    void* find(REFIID iid) override {
        return iid == IID_IRecordGridSource ? static_cast<IRecordGridSource*>(this) : nullptr;
    }
};

struct GridRecordSource : Vantrel::ComObject<IRecordSource> {
    // The one object handed out for each request, so the test can look inside the same grids that
    // the drawer uses.
    ComPtr<RecordGrids> grids = ComPtr<RecordGrids>::Adopt(new RecordGrids);
    std::vector<std::pair<DWORD, DWORD>> words;
    // Shows whether the drawer asks again for a source it already has: the later SetOrder and
    // SetBounds calls must leave the count at 1.
    int gridSources = 0;
    HRESULT GetDataObject(IUnknown** object) override {
        *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT ConfigureDrawer(DWORD key, DWORD value) override {
        words.emplace_back(key, value);
        return S_OK;
    }
    HRESULT CreateGridSource(LONG channel, DWORD, IUnknown** source) override {
        ++gridSources;
        *source = static_cast<IRecordGridSource*>(grids.Get());
        (*source)->AddRef();
        return channel == 0 ? S_OK : E_INVALIDARG;
    }
    void* find(REFIID iid) override {
        return iid == IID_IRecordSource ? static_cast<IRecordSource*>(this) : nullptr;
    }
};

// A lane whose option asks for each record's own grid: the drawer takes its channel's grid source
// from the record source, configures the source for it, and draws each record with that record's
// grid rows. A pane that does not know the drawer's lane, or gives no option, changes nothing.
TEST(GraticuleTest, ALaneOptionDrawsEachRecordWithItsOwnGrid) {
    auto source = ComPtr<GridRecordSource>::Adopt(new GridRecordSource);
    auto pane = ComPtr<OptionPane>::Adopt(new OptionPane);
    auto lane = ComPtr<Grid>::Adopt(new Grid);
    ComPtr<GraticuleDrawer> drawer{new GraticuleDrawer(0, 0)};
    drawer->SetSource(-1, static_cast<IRecordSource*>(source.Get()));
    drawer->SetScale(pane.Get()); // before the pane gave the drawer its lane
    EXPECT_EQ(drawer->GridMode(), 0u);
    EXPECT_TRUE(source->words.empty());
    // Lane 0 is the one lane the pane knows. Source and pane are already set, so by the end of the
    // next call the drawer can have its option and grid source.
    drawer->SetOrder(0, 0);
    drawer->SetBounds(0, &kStrip);
    EXPECT_EQ(drawer->GridMode(), 2u);
    EXPECT_EQ(drawer->LaneOption(), StrevDraw::kLaneGridPerRecord);
    EXPECT_TRUE(drawer->HasGridSource());
    EXPECT_EQ(source->gridSources, 1);
    EXPECT_EQ(source->grids->modeRequests, std::vector<DWORD>{10});
    // The vector comparison covers order and repeats, so an extra, missing or swapped
    // configuration call fails here.
    EXPECT_EQ(source->words,
              (std::vector<std::pair<DWORD, DWORD>>{{0, 0}, {0x80000001u, 7}, {0x80000002u, 7}}));
    // The lane's grid arrives after the grid source was created, so the drawer has to pass it on
    // at this point.
    drawer->SetViewRect(0, 0, kRows, lane.Get());
    EXPECT_EQ(source->grids->channelGrid.Get(),
              static_cast<IUnknown*>(static_cast<IScaleStripTicks*>(lane.Get())))
        << "the grid source knows the lane's grid";

    const COLORREF navy = RGB(0, 0, 128), white = RGB(255, 255, 255);
    // Going 1, 0, 1 makes the drawer change grids and return, so rows left over from the record
    // drawn before would be caught.
    for (const LONG record : {1, 0, 1}) {
        Canvas canvas(60, 40);
        drawer->Draw(canvas.dc, 0, 60, 0, record, 0, &kStrip, 0, nullptr, nullptr);
        const LONG* rows = source->grids->records[record]->rows;
        const LONG* other = source->grids->records[1 - record]->rows;
        EXPECT_EQ(GetPixel(canvas.dc, 0, rows[0]), navy) << record;
        EXPECT_EQ(GetPixel(canvas.dc, 0, rows[1]), navy) << record;
        // Column 0 gets a dot on each grid row in use, so white here means the other record's grid
        // was not drawn.
        EXPECT_EQ(GetPixel(canvas.dc, 0, other[0]), white) << record;
    }

    // Switched off before the second drawer first sees the pane; the source and the lane's grid
    // are shared with the first.
    pane->option = 0;
    auto plain = ComPtr<GraticuleDrawer>(new GraticuleDrawer(0, 0));
    plain->SetSource(-1, static_cast<IRecordSource*>(source.Get()));
    plain->SetScale(pane.Get());
    plain->SetOrder(0, 0);
    plain->SetBounds(0, &kStrip);
    plain->SetViewRect(0, 0, kRows, lane.Get());
    Canvas canvas(60, 40);
    // Draws record 1 on purpose: its own grid would put a dot at row 6, while record 0 has the
    // same rows as the lane's grid and could not tell the two apart.
    plain->Draw(canvas.dc, 0, 60, 0, 1, 0, &kStrip, 0, nullptr, nullptr);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 10), navy) << "without an option the lane's own grid";
    EXPECT_EQ(GetPixel(canvas.dc, 0, 6), white);
}

} // namespace
