// Editing cells in place: typing opens an edit field on the cell, Enter, Tab
// and a click elsewhere commit, Esc cancels; a choice cell opens a list.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include <gmock/gmock.h>

#include "platform/user/Screen.h"
#include "platform/user/combobox.h"
#include "tests/tableview/GridFixture.h"

namespace TarvikTest {
namespace {

using Lines = std::vector<std::string>;

class GridEditingTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        grid->SetStyle(0x1, true); // edit-as-text
        table.SetFlags(3, 2, 0x4); // opens on typing and on a double click
        table.SetFlags(4, 2, 0x4);
        table.SetText(3, 2, u"old");
    }
    HWND Editor() const { return Pane().EditorWindow(); }
    std::u16string EditorText() const {
        char16_t text[1024] = {};
        GetWindowTextW(Editor(), text, 1024);
        return text;
    }
    // Types A on cell (outer) 3:2.
    void OpenByTyping() {
        ClickCell(2, 1);
        Press('A');
        table.Take();
    }
};

TEST_F(GridEditingTest, TypingALetterOpensAnEditorOnTheCellHoldingTheLowerCaseLetter) {
    ClickCell(2, 1);
    EXPECT_EQ(Editor(), nullptr) << "a cell flagged 0x4 does not open on a click";
    Press('A');
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(EditorText(), u"a");
    EXPECT_EQ(GetFocus(), Editor());
    RECT r{};
    GetWindowRect(Editor(), &r);
    POINT corner{r.left, r.top};
    ScreenToClient(PaneWindow(), &corner);
    EXPECT_EQ(corner.x, Pane().Column(1).Left());
    EXPECT_EQ(corner.y, 2 * 16);
}

TEST_F(GridEditingTest, EnterAndTabCommitTheTextAndTheFocusReturnsToTheGrid) {
    OpenByTyping();
    user::TypeText(u"bc");
    Press(VK_RETURN);
    EXPECT_EQ(table.Take(), (Lines{"edited 8 3 2 abc"}));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(GetFocus(), PaneWindow());

    OpenByTyping();
    user::PressKey(VK_TAB);
    Pump();
    EXPECT_EQ(table.Take("edited"), (Lines{"edited 8 3 2 a"})) << "no tab character in the text";
    EXPECT_EQ(GetFocus(), PaneWindow());
}

// Tab ends an edit and moves on as it does from a cell not being edited (Shift+Tab back), so that the
// next value typed goes into the next cell instead of replacing the one just typed; Enter stays.
TEST_F(GridEditingTest, TabFromAnEditMovesToTheNextCellAndShiftTabBack) {
    table.SetFlags(3, 3, 0x4);
    OpenByTyping();
    Press(VK_TAB);
    EXPECT_EQ(Selected(), "[3,4) x [3,4)");
    Press('B');
    Press(VK_RETURN);
    EXPECT_EQ(table.Take("edited"), (Lines{"edited 8 3 2 a", "edited 8 3 3 b"}));
    EXPECT_EQ(Selected(), "[3,4) x [3,4)") << "Enter ends the edit where it is";

    Press('C');
    user::KeyDown(VK_LSHIFT);
    Press(VK_TAB);
    user::KeyUp(VK_LSHIFT);
    Pump();
    EXPECT_EQ(table.Take("edited"), (Lines{"edited 8 3 3 c"}));
    EXPECT_EQ(Selected(), "[3,4) x [2,3)");
}

TEST_F(GridEditingTest, EscLeavesTheCellAsItWasAlthoughDestroyingTheEditorTakesItsFocus) {
    OpenByTyping();
    user::TypeText(u"bc");
    Press(VK_ESCAPE);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(table.Take("edited"), Lines{});
    EXPECT_EQ(GetFocus(), PaneWindow());
}

TEST_F(GridEditingTest, AClickElsewhereCommits) {
    OpenByTyping();
    ClickCell(5, 3);
    EXPECT_EQ(table.Take("edited"), (Lines{"edited 8 3 2 a"}));
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(GridEditingTest, ACommitTakesAtMost512Characters) {
    OpenByTyping();
    const std::u16string longText(600, u'x');
    SetWindowTextW(Editor(), longText.c_str());
    Press(VK_RETURN);
    EXPECT_EQ(table.Take(), (Lines{"edited 8 3 2 " + std::string(512, 'x')}));
}

TEST_F(GridEditingTest, ADoubleClickOpensTheCellWithItsText) {
    user::Click(PaneWindow(), CellPoint(2, 1));
    user::Click(PaneWindow(), CellPoint(2, 1));
    Pump();
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(EditorText(), u"old");
    EXPECT_THAT(table.Take("activated"), ::testing::Contains("activated 10 3 2"))
        << "a double click activates";
}

TEST_F(GridEditingTest, AChoiceCellOpensAListOnItsValueAndCommitsTheChosenIndex) {
    grid->ChoiceList() = {{0, u"zero"}, {1, u"one"}, {2, u"two"}};
    table.SetFlags(5, 3, 0xA);
    table.SetText(5, 3, u"1");
    ClickCell(4, 2);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(SendMessageW(Editor(), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(Editor(), CB_GETCOUNT, 0, 0), 3);
    table.Take();
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_EQ(table.Take("edited"), (Lines{"edited 8 5 3 2"}));
}

// A display: its text input gives each key's character after the key was handled.
class TextInputScreen : public user::Screen {
public:
    std::uint64_t Now() override { return 0; }
    void Poll() override {}
    void Present() override {}
    void Wait(std::optional<std::uint64_t>) override {}
    void SetClipboard(std::vector<user::ClipboardFormat>) override {}
    bool OwnsClipboard() override { return true; }
    std::optional<std::vector<std::uint8_t>> ClipboardBytes(const std::string&) override { return {}; }
};

// The key that opens the editor seeds it with its character; the same character from the display's
// text input must not be typed into that editor again (8, Enter, 9, Enter gave 99).
TEST_F(GridEditingTest, OnADisplayAKeyTypesItsCharacterOnceIntoTheEditorItOpened) {
    user::Desktop& desktop = user::Desktop::Current();
    desktop.Attach(std::make_unique<TextInputScreen>());
    struct Detach {
        user::Desktop& desktop;
        ~Detach() { desktop.Attach(nullptr); }
    } detach{desktop};
    const auto type = [](char16_t c) {
        user::KeyDown(c);
        Pump();
        user::TypeText(std::u16string(1, c));
        user::KeyUp(c);
        Pump();
    };
    ClickCell(2, 1);
    table.Take();
    for (const auto& [text, end, edited] :
         {std::tuple{u"8", VK_RETURN, "edited 8 3 2 8"}, std::tuple{u"9", VK_RETURN, "edited 8 3 2 9"},
          std::tuple{u"3", VK_RETURN, "edited 8 3 2 3"}, std::tuple{u"45", VK_TAB, "edited 8 3 2 45"}}) {
        for (const char16_t c : std::u16string_view(text))
            type(c);
        Press(end);
        EXPECT_EQ(table.Take("edited"), (Lines{edited}));
    }
}

// A client whose answer to an edit shows a message box: the box's modal loop dispatches the messages
// posted meanwhile before the answer returns to the grid.
class ModalClient : public TestTable {
public:
    ModalClient() : TestTable(0, 0) {}
    HRESULT OnCellTextEdited(DWORD tableId, DWORD row, DWORD column, IAutoOvoString* text) override {
        const HRESULT result = TestTable::OnCellTextEdited(tableId, row, column, text);
        user::Desktop::Current().Pump();
        return result;
    }
};

// The edit's end frees its editor later, by a posted message; a client's message box dispatches that
// message while the editor's own key or focus handler is still under way. The editor is freed only
// once that handler has returned, and the grid edits on.
TEST_F(GridEditingTest, AnEditCommittedToAClientThatShowsAMessageBoxEndsCleanly) {
    ModalClient client;
    grid->SetTableSources(8, &table, &table, &client, &table);
    const std::vector<std::pair<const char*, std::function<void()>>> commits = {
        {"Enter", [&] { Press(VK_RETURN); }},
        {"Tab", [&] { Press(VK_TAB); }},
        {"a click elsewhere", [&] { ClickCell(5, 3); }},
    };
    for (const auto& [name, commit] : commits) {
        SCOPED_TRACE(name);
        OpenByTyping();
        ASSERT_NE(Editor(), nullptr);
        commit();
        EXPECT_EQ(client.Take("edited"), (Lines{"edited 8 3 2 a"}));
        EXPECT_EQ(Editor(), nullptr);
        Pump();
    }
}

} // namespace
} // namespace TarvikTest
