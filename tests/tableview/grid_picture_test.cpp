// What a grid over a client's table looks like: titles, row labels, cell
// flags and a selection, painted through WM_PAINT, compared with a reference
// picture and checked at decisive pixels.

#include "platform/user/WindowSurfaces.h"
#include "tests/support/GoldenImage.h"
#include "tests/tableview/GridFixture.h"

namespace TarvikTest {
namespace {

// Builds a small table with one example of each cell flag under test, selects two cells of one
// column and looks at the painted result. The first test compares the whole frame with a stored
// picture; the second reads single pixels, so that a wrong colour is tied to one element. Table
// cells are set with title row and label column counted, but the pixel checks count from the first
// data cell: table cell (5, 3) is pane cell (4, 2).
class GridPictureTest : public GridTest {
protected:
    GridPictureTest() : GridTest(6, 4) {}
    void SetUp() override {
        GridTest::SetUp();
        table.SetText(0, 1, u"Loop");
        table.SetText(0, 2, u"SW (mmHg*uL)");
        table.SetText(0, 3, u"Channel");
        table.SetText(1, 1, u"Mean");
        table.SetFlags(1, 1, 0x10);
        table.SetText(2, 1, u"Ves");
        table.SetFlags(2, 1, 0x1000);
        table.SetFlags(3, 0, 0x1000);
        table.SetText(3, 2, u"12.5");
        table.SetFlags(3, 2, 0x4000);
        // The text is the index of a choice, so with flags 0x8 and 0x2 the cell shows "Volume"
        // from the list below.
        table.SetText(4, 3, u"1");
        table.SetFlags(4, 3, 0x8 | 0x2);
        table.SetFlags(5, 3, 0x8 | 0x80);
        table.widths[3] = 110;
        grid->ChoiceList() = {{0, u"Pressure"}, {1, u"Volume"}};
        renderer->Refresh();
        ClickCell(0, 1);
        // The selection covers table rows 1 and 2 of column 2, which leaves pane row 2 as the
        // unselected one for the pixel checks.
        ClickCellWith(VK_LSHIFT, 1, 1);
        Pump();
    }
    // A pixel of a child window, in its client coordinates.
    static COLORREF At(const OWL::TWindow& w, int x, int y) {
        return user::WindowPicture(w.GetHandle()).Get(x, y) & 0xFFFFFF;
    }
    // Picture pixels have red in the high byte and a COLORREF has it in the low one, so the two
    // are swapped: 0xFF0000 becomes 0x0000FF, which is RGB(255, 0, 0).
    static COLORREF Rgb(COLORREF pixel) { return RGB(GetBValue(pixel), GetGValue(pixel), GetRValue(pixel)); }
    bool CellHas(int row, int col, COLORREF colour) const {
        const gdi::Surface picture = user::WindowPicture(PaneWindow());
        const TVF_Grid::GridColumn& column = Pane().Column(col);
        // Each row is 16 pixels high and its last line is the grid line, so only the first 15 are
        // searched. The formula holds while the grid is unscrolled.
        for (int y = row * 16; y < row * 16 + 15; ++y)
            for (int x = column.Left(); x < column.Right(); ++x)
                if (Rgb(picture.Get(x, y) & 0xFFFFFF) == colour)
                    return true;
        return false;
    }
};

TEST_F(GridPictureTest, ATablePaintsItsTitlesLabelsFlaggedCellsAndSelection) {
    EXPECT_TRUE(golden::Matches(user::WindowPicture(frame->GetHandle()), "grid-table"));
}

TEST_F(GridPictureTest, GridLinesAndHighlightsHaveTheirSystemColours) {
    const TVF_Grid::GridColumn& first = Pane().Column(0);
    EXPECT_EQ(Rgb(At(Pane(), first.Right(), 40)), GetSysColor(COLOR_3DLIGHT)) << "the line after a column";
    EXPECT_EQ(Rgb(At(Pane(), first.Left() + 40, 16 * 3 - 1)), GetSysColor(COLOR_3DLIGHT))
        << "the row's last line";
    const TVF_Grid::GridColumn& second = Pane().Column(1);
    // Rows are 16 pixels high, so y = 8 is in row 0, which is selected, and y = 40 in row 2, which
    // is not.
    EXPECT_EQ(Rgb(At(Pane(), second.Right() - 2, 8)), GetSysColor(COLOR_HIGHLIGHT)) << "a selected cell";
    EXPECT_EQ(Rgb(At(Pane(), second.Right() - 2, 40)), RGB(255, 255, 255)) << "an unselected cell";
    EXPECT_EQ(Rgb(At(grid->RowNumbers(), 2, 8)), GetSysColor(COLOR_BTNSHADOW)) << "a selected row's label";
    EXPECT_EQ(Rgb(At(grid->RowNumbers(), 2, 40)), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Rgb(At(grid->TitleBar(), second.Right() - 2, 1)), GetSysColor(COLOR_BTNSHADOW)) << "its title";
    EXPECT_TRUE(CellHas(2, 1, TVF_Renderer::kAccentColour)) << "flag 0x4000";
    EXPECT_TRUE(CellHas(4, 2, TVF_Renderer::kNoChoiceColour)) << "<Select Channel>";
    EXPECT_FALSE(CellHas(3, 2, TVF_Renderer::kNoChoiceColour));
}

} // namespace
} // namespace TarvikTest
