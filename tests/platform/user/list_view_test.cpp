// The list view in report view: row states and the change notices they send (only for a real
// change), the keys that move and extend the selection, and rows that scroll once they do not fit.

#include "ProbeWindows.h"
#include "platform/user/Input.h"
#include "platform/user/listview.h"
#include "platform/user/scrollbar.h"

namespace {

// Each test gets a report list of 120 by 100 pixels in a popup whose hook records the change
// notices the list sends its parent. Rows are altered by LVM_SETITEMSTATE or by keys, then read
// back with LVM_GETNEXTITEM and compared, in some tests along with the recorded notices.
class ListView : public ProbeWindows {
protected:
    void SetUp() override {
        ProbeWindows::SetUp();
        hook = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            // The code is checked before the cast below, since lParam points to an NMLISTVIEW only
            // for certain notices. The fields are copied because the structure belongs to the
            // sender.
            if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
                changes.push_back({change->iItem, change->uOldState, change->uNewState});
                return 0;
            }
            return std::nullopt;
        };
        parent = Top(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
        list =
            CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 0,
                            0, 120, 100, parent, reinterpret_cast<HMENU>(std::intptr_t{7}), nullptr, nullptr);
        LVCOLUMNW column{LVCF_WIDTH, 0, 100, nullptr, 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    }
    void AddRows(int count) {
        for (int i = 0; i < count; ++i) {
            WCHAR text[] = u"row";
            // The index equals the number of rows already there when the list starts empty, so
            // each row is appended.
            LVITEMW item{LVIF_TEXT, i, 0, 0, 0, text, 0, 0, 0, 0};
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    // Pumping after each key lets the list act on it before the next key or check.
    static void Press(int key) {
        user::PressKey(key);
        user::Desktop::Current().Pump();
    }
    // The mask picks the bits to change and state gives their values; bits outside the mask stay
    // as they are. Row -1 means every row.
    void Set(int row, UINT state, UINT mask) {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    std::vector<int> Rows(UINT state) const {
        std::vector<int> rows;
        // The search begins after the given row, so -1 starts at the top and each find is the next
        // start. With rows 1 to 3 selected it runs -1, 1, 2, 3, and the final -1 ends the loop.
        for (int row = -1; (row = static_cast<int>(
                                SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), state))) >= 0;)
            rows.push_back(row);
        return rows;
    }

    struct Change {
        int row;
        UINT before, after;
        friend bool operator==(const Change&, const Change&) = default;
    };
    std::vector<Change> changes;
    HWND parent = nullptr, list = nullptr;
};

TEST_F(ListView, StatesChangeRowByRowAndOnlyARealChangeIsNoticed) {
    AddRows(3);
    Set(-1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(changes, (std::vector<Change>{{0, 0, 2}, {1, 0, 2}, {2, 0, 2}}));
    changes.clear();
    Set(-1, LVIS_SELECTED, LVIS_SELECTED);
    // The focus bit is outside the mask and row 1 is already selected, so nothing changes.
    Set(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED);
    EXPECT_TRUE(changes.empty()) << "nothing changed, so nothing is noticed";

    Set(1, LVIS_FOCUSED, LVIS_FOCUSED);
    Set(2, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(Rows(LVNI_FOCUSED), std::vector<int>{2}) << "one row at most has the focus";
    // Focus is bit 1 and selection bit 2. Row 1 gains the focus (2 to 3), then loses it (3 to 2)
    // before row 2 gains it (2 to 3).
    EXPECT_EQ(changes, (std::vector<Change>{{1, 2, 3}, {1, 3, 2}, {2, 2, 3}}));
    Set(-1, 0, LVIS_FOCUSED | LVIS_SELECTED);
    EXPECT_TRUE(Rows(LVNI_SELECTED).empty());
}

TEST_F(ListView, KeysMoveAndExtendTheSelectionAndRowsScrollOnceTheyDoNotFit) {
    AddRows(30);
    user::Desktop::Current().Pump();
    EXPECT_NE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL, 0) << "30 rows do not fit in 100 pixels";
    SetFocus(list);
    // No row has the focus yet, so the first Down lands on row 0.
    Press(VK_DOWN);
    EXPECT_EQ(Rows(LVNI_SELECTED), std::vector<int>{0});
    Press(VK_DOWN);
    // Row 1 is the anchor, and two Downs with Shift held extend the selection to rows 2 and 3.
    user::KeyDown(VK_SHIFT);
    user::Desktop::Current().Pump();
    Press(VK_DOWN);
    Press(VK_DOWN);
    user::KeyUp(VK_SHIFT);
    user::Desktop::Current().Pump();
    EXPECT_EQ(Rows(LVNI_SELECTED), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Rows(LVNI_FOCUSED), std::vector<int>{3});
    Press(VK_END);
    EXPECT_EQ(Rows(LVNI_SELECTED), std::vector<int>{29});
    const auto top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    EXPECT_EQ(top + SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0), 30) << "the last row is shown";
    // The scroll position counts rows, not pixels, so it equals the top index.
    EXPECT_EQ(GetScrollPos(list, SB_VERT), top);
}

} // namespace
