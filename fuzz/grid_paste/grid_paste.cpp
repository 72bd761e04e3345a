// Text pasted into a grid cell's editor with Ctrl+V, whatever the clipboard holds, as a user pastes it:
// a cell is selected, a letter typed opens its editor, Ctrl+V, then Enter. Text that holds cells (a
// tab, or a line break before its last line) ends the edit without a commit and asks the table's
// client to paste at that cell, once; any other text goes into the editor as a single-line edit field
// takes it (up to its first line break, control characters left out, within the field's limit) and
// the commit gives the client that cell's text, cut to 512 characters: exactly one cell, nothing else.

#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"
#include "host/loader/Host.h"
#include "platform/user/Desktop.h"
#include "platform/user/Input.h"
#include "platform/user/clipboard_api.h"
#include "platform/user/user.h"
#include "platform/win32/global.h"
#include "platform/win32/utf.h"
#include "tableview/EventGridControl.h"
#include "tableview/GridPane.h"
#include "tableview/TVF_Renderer.h"
#include "tests/support/TestTable.h"

#include <algorithm>

namespace {

constexpr DWORD kTable = 8;

// A grid over a table of editable cells in a frame on the desktop, made once.
struct Grid {
    Vantrel::Host host;
    TarvikTest::TestTable table{12, 5};
    OWL::TWindow* frame = new OWL::TWindow(nullptr, u"frame");
    TVF_Grid::EventGridControl* grid = nullptr;
    TVF_Renderer* renderer = nullptr;

    Grid() {
        frame->Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
        frame->Attr.W = 400;
        frame->Attr.H = 220;
        frame->Create();
        grid = new TVF_Grid::EventGridControl(frame);
        grid->Create();
        grid->SetRowNumberWidth(30);
        table.FillDefault();
        for (DWORD c = 0; c < table.columnCount; ++c)
            table.widths[c] = 60;
        for (DWORD row = 1; row <= 6; ++row)
            for (DWORD column = 1; column <= 3; ++column)
                table.SetFlags(row, column, 0x4); // opens on typing
        renderer = new TVF_Renderer(*grid);
        renderer->AddRef();
        grid->Pane().SetRenderer(renderer);
        grid->SetStyle(0x1, true); // edit-as-text
        grid->SetTableSources(kTable, &table, &table, &table, &table);
        renderer->SetData(kTable, &table, &table, &table);
        grid->MoveWindow(0, 0, 400, 220, true);
        renderer->Refresh();
        user::Desktop::Current().Pump();
    }
    TVF_Grid::GridPane& Pane() const { return grid->Pane(); }
    // The middle of a cell (inner row and column) in the cell pane.
    POINT CellPoint(int row, int col) const {
        const TVF_Grid::GridColumn& column = Pane().Column(col);
        return {column.Left() - Pane().HOffset() + column.Width() / 2,
                (row - Pane().TopRow()) * Pane().RowHeight() + 8};
    }
};

Grid& theGrid() {
    static Grid& grid = *new Grid; // lives as long as the process
    return grid;
}

void putOnClipboard(const std::u16string& text) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto* units = static_cast<char16_t*>(GlobalLock(block));
    std::copy(text.begin(), text.end(), units);
    units[text.size()] = 0;
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

} // namespace

// The first byte: the cell (of rows 1 to 6 and columns 1 to 3); the rest is the clipboard's text, two
// bytes a unit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Grid& g = theGrid();
    Fuzz::Input in(data, size);
    const std::size_t cell = in.below(18);
    const DWORD row = 1 + static_cast<DWORD>(cell / 3), column = 1 + static_cast<DWORD>(cell % 3);
    const std::string_view bytes = in.rest();
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    putOnClipboard(text);

    const auto pump = [] { user::Desktop::Current().Pump(); };
    user::Click(g.Pane().GetHandle(), g.CellPoint(static_cast<int>(row) - 1, static_cast<int>(column) - 1));
    pump();
    user::PressKey('A');
    pump();
    const HWND editor = g.Pane().EditorWindow();
    FUZZ_CHECK(editor != nullptr, "a letter typed opens the cell's editor");
    const auto limit = static_cast<std::size_t>(SendMessageW(editor, EM_GETLIMITTEXT, 0, 0));
    g.table.Take();
    user::KeyDown(VK_LCONTROL);
    user::PressKey('V');
    pump();
    user::KeyUp(VK_LCONTROL);
    pump();
    if (g.Pane().EditorWindow() != nullptr) {
        user::PressKey(VK_RETURN);
        pump();
    }
    const std::vector<std::string> told = g.table.Take();
    FUZZ_CHECK(g.Pane().EditorWindow() == nullptr, "the edit ends");

    // What the clipboard holds as text: up to its first NUL.
    const std::u16string held = text.substr(0, text.find(u'\0'));
    std::u16string lines = held;
    lines.erase(lines.find_last_not_of(u"\r\n") + 1);
    const std::string cellName =
        std::to_string(kTable) + " " + std::to_string(row) + " " + std::to_string(column);
    if (lines.find_first_of(u"\t\r\n") != std::u16string::npos) {
        FUZZ_CHECK(told ==
                       std::vector<std::string>{"chosen " + std::to_string(kTable) + " 3 " +
                                                std::to_string(row) + " " + std::to_string(column) + " 0"},
                   "cells are pasted at the cell, once, and nothing edited");
        return 0;
    }
    std::u16string pasted = held.substr(0, held.find_first_of(u"\r\n"));
    std::erase_if(pasted, [](char16_t c) { return c < 0x20; });
    std::u16string edited = (u"a" + pasted).substr(0, std::max<std::size_t>(limit, 1));
    edited.resize(std::min<std::size_t>(edited.size(), 512));
    FUZZ_CHECK(told.size() == 1 && told[0] == "edited " + cellName + " " + win32::Utf16ToUtf8(edited),
               "the text goes into the cell, and only into it: " +
                   (told.empty() ? std::string("nothing") : told[0].substr(0, 200)));
    return 0;
}
