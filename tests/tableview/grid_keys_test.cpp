// The grid's keys: moving and extending the selection, paging, Tab, Delete.

#include "tests/tableview/GridFixture.h"

namespace TarvikTest {
namespace {

using Lines = std::vector<std::string>;

// Drives a grid of 30 data rows with simulated clicks and keys, then compares the selection, the
// top row or the calls the table recorded. Clicks use zero-based pane rows and columns, while
// Selected() answers in table numbers, where row 0 holds titles and column 0 labels; a click on
// (3, 1) therefore selects row 4, column 2. Ranges are half-open.
class GridKeysTest : public GridTest {
protected:
    // Shift is released again after the key, or the next plain press would still extend the
    // selection.
    void ShiftPress(int key) {
        user::KeyDown(VK_LSHIFT);
        Press(key);
        user::KeyUp(VK_LSHIFT);
        Pump();
    }
};

TEST_F(GridKeysTest, ArrowsMoveFromTheAnchorAndShiftArrowsGrowTheSelection) {
    ClickCell(3, 1);
    ShiftPress(VK_DOWN);
    ShiftPress(VK_DOWN);
    ShiftPress(VK_RIGHT);
    EXPECT_EQ(Selected(), "[4,7) x [2,4)");
    Press(VK_DOWN);
    EXPECT_EQ(Selected(), "[5,6) x [2,3)") << "one row below the anchor";
    Press(VK_LEFT);
    Press(VK_LEFT);
    EXPECT_EQ(Selected(), "[5,6) x [1,2)") << "not before the first column";
    // This grows the block up to row 4, yet the next plain arrow starts from the anchor in row 5.
    ShiftPress(VK_UP);
    Press(VK_RIGHT);
    EXPECT_EQ(Selected(), "[5,6) x [2,3)");
    Press(VK_ESCAPE);
    EXPECT_EQ(Selected(), "none");
}

TEST_F(GridKeysTest, HomeEndAndThePageKeysScrollByTheVisiblePage) {
    ClickCell(0, 0);
    const int visible = Pane().VisibleRows();
    const int lastTop = 30 - visible;
    Press(VK_END);
    EXPECT_EQ(Pane().TopRow(), lastTop);
    Press(VK_HOME);
    EXPECT_EQ(Pane().TopRow(), 0);

    // F = 16 and L = 16 + visible: PageUp goes to row 2F - L, PageDown to L.
    grid->ScrollToRow(16, 1);
    Press(VK_PRIOR);
    EXPECT_EQ(Pane().TopRow(), 16 - visible - 1);
    Press(VK_NEXT);
    EXPECT_EQ(Pane().TopRow(), 15);
    Press(VK_NEXT);
    EXPECT_EQ(Pane().TopRow(), lastTop) << "the last page stays full";
    Press(VK_PRIOR);
    Press(VK_PRIOR);
    Press(VK_PRIOR);
    EXPECT_EQ(Pane().TopRow(), 0) << "not above the first row";

    // The page keys have left the anchor in row 1, so the block spans all 30 rows.
    ShiftPress(VK_END);
    EXPECT_EQ(Selected(), "[1,31) x [1,2)") << "Shift extends the selection to the last row";
}

// Tab moves right, or down from a cell flagged so; Shift+Tab goes back the same way, one cell, rather
// than growing the selection as Shift and an arrow do.
TEST_F(GridKeysTest, TabMovesRightExceptOnACellFlaggedToMoveDownAndShiftTabBack) {
    // Table cell (3, 2) is pane cell (2, 1), the start of the second and fourth cases.
    table.SetFlags(3, 2, 0x800);
    const struct {
        int row, col; // the cell clicked (pane)
        bool shift;
        const char* selected;
    } cases[] = {
        {1, 1, false, "[2,3) x [3,4)"},
        {2, 1, false, "[4,5) x [2,3)"},
        {1, 2, true, "[2,3) x [2,3)"},
        {2, 1, true, "[2,3) x [2,3)"},
    };
    for (const auto& c : cases) {
        ClickCell(c.row, c.col);
        if (c.shift)
            ShiftPress(VK_TAB);
        else
            Press(VK_TAB);
        EXPECT_EQ(Selected(), c.selected) << "from " << c.row << ":" << c.col << (c.shift ? " back" : "");
    }
}

TEST_F(GridKeysTest, DeleteClearsEachSelectedCellWithItsPlaceInTheBlock) {
    ClickCell(1, 1);
    ClickCellWith(VK_LSHIFT, 2, 2);
    // Drops the reports of the two clicks, so that the next Take() holds only what Delete caused.
    table.Take();
    Press(VK_DELETE);
    // Cells come row by row. The first number is 8, plus 2 for the first cell and 4 for the last,
    // which gives 10 and 12; a lone cell gets 1, as below.
    EXPECT_EQ(table.Take(),
              (Lines{"chosen 10 1 2 2 0", "chosen 8 1 2 3 0", "chosen 8 1 3 2 0", "chosen 12 1 3 3 0"}));

    table.chosenAnswer = S_FALSE;
    ClickCell(4, 3);
    table.Take();
    Press(VK_BACK);
    EXPECT_EQ(table.Take(), (Lines{"chosen 1 1 5 4 0", "edited 8 5 4 "}))
        << "a non-zero answer empties the cell";
}

TEST_F(GridKeysTest, KeysOnAGridWithoutRowsAreSwallowed) {
    // The one stored row is the title row, so no data rows are left.
    table.storedRows = 1;
    renderer->Refresh();
    EXPECT_TRUE(grid->OnKeyDown(VK_DOWN, 1, 0));
    EXPECT_TRUE(grid->OnKeyDown(VK_NEXT, 1, 0));
    EXPECT_EQ(Pane().TopRow(), 0);
    EXPECT_EQ(table.Take(), Lines{});
}

} // namespace
} // namespace TarvikTest
